/*
 * Asks CUPS for printers, their capabilities and the state of their queues, and spools PDF files
 * as jobs. A printer string "name/instance" is split and looked up as a destination; ReadCaps then
 * fills TDeviceCaps from the queue's PPD or, failing that, from IPP, with papers, bins and media
 * types numbered through PrintNumbers. The numbers come back in TJobSettings, and Spool looks them
 * up in the caps it is given to find the key to send to CUPS. A job therefore has to be submitted
 * with the caps its settings were chosen from.
 */
#include "platform/printing/TCupsPrintDevice.h"

#include "platform/printing/PrintNumbers.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cups/cups.h>
#include <cups/ppd.h>

// The PPD interface is the one place CUPS gives the drivers' own names of
// bins and media types and the imageable areas; it is marked deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// Null becomes a null QString, so results of CUPS calls that may have no text can be passed in
// unchecked and tested with isEmpty().
QString Local(const char* Text)
{
    return Text ? QString::fromUtf8(Text) : QString();
}

// Splits "name/instance" as CUPS destinations are written.
void SplitName(const QString& Printer, QByteArray& Name, QByteArray& Instance)
{
    // Only the first slash splits: "Office/draft" gives "Office" and "draft", while plain "Office"
    // gives an empty Instance.
    const qsizetype Slash = Printer.indexOf(QLatin1Char('/'));
    Name = (Slash < 0 ? Printer : Printer.left(Slash)).toUtf8();
    Instance = Slash < 0 ? QByteArray() : Printer.mid(Slash + 1).toUtf8();
}

// The destination "name/instance" (to be freed with cupsFreeDests(1, ...)),
// nullptr when CUPS knows none; Name gets the queue's name.
cups_dest_t* GetNamedDest(const QString& Printer, QByteArray& Name)
{
    QByteArray Instance;
    SplitName(Printer, Name, Instance);
    // CUPS takes a null instance as the queue itself, which an empty string would not say.
    return cupsGetNamedDest(CUPS_HTTP_DEFAULT, Name.constData(), Instance.isEmpty() ? nullptr : Instance.constData());
}

// Holds the destination list for one scope. cupsFreeDests needs List and Count together, and names
// have to be copied out before the destructor runs.
struct TDests
{
    cups_dest_t* List = nullptr;
    int Count = 0;
    TDests() { Count = cupsGetDests2(CUPS_HTTP_DEFAULT, &List); }
    ~TDests() { cupsFreeDests(Count, List); }
};

// Reads "600dpi" as 600 by 600 and "600x1200dpi" as 600 by 1200. Text of another form, or a value
// outside 36 to 9600, leaves X and Y as they were, so the caps keep their preset 300. A number too
// large for int comes back from toInt() as 0 and fails the same range test.
void ParseResolution(const QString& Text, int& X, int& Y)
{
    static const QRegularExpression Re(QStringLiteral("^(\\d+)(?:x(\\d+))?dpi$"));
    const auto M = Re.match(Text.trimmed().toLower());
    if (!M.hasMatch())
        return;
    const int RX = M.captured(1).toInt();
    const int RY = M.captured(2).isEmpty() ? RX : M.captured(2).toInt();
    if (RX >= 36 && RX <= 9600 && RY >= 36 && RY <= 9600) {
        X = RX;
        Y = RY;
    }
}

// Turns the choices of one PPD option into numbered entries. The keys are gathered first because
// AssignNumbers takes the whole list, and its result is then read index by index beside them.
// Without the option the list is empty and Default stays untouched.
QList<TDeviceChoice> ChoicesOf(ppd_file_t* Ppd, const char* Keyword, PrintNumbers::TKind Kind, int& Default)
{
    QList<TDeviceChoice> Result;
    ppd_option_t* Option = ppdFindOption(Ppd, Keyword);
    if (!Option)
        return Result;
    QList<QString> Keys;
    for (int i = 0; i < Option->num_choices; ++i)
        Keys.append(Local(Option->choices[i].choice));
    const QList<int> Numbers = PrintNumbers::AssignNumbers(Kind, Keys);
    for (int i = 0; i < Option->num_choices; ++i) {
        TDeviceChoice C;
        C.Number = Numbers[i];
        C.Key = Keys[i];
        C.Name = Local(Option->choices[i].text);
        if (C.Name.isEmpty())
            C.Name = C.Key;
        if (C.Key == Local(Option->defchoice))
            Default = C.Number;
        Result.append(C);
    }
    // Zero here means that no choice matched the PPD's default, so the first one stands in.
    if (Default == 0 && !Result.isEmpty())
        Default = Result.first().Number;
    return Result;
}

// Fills Caps from the queue's PPD. It returns false only before Caps is touched, when there is no
// PPD or it cannot be parsed; an option the PPD lacks leaves the preset values of TDeviceCaps.
bool ReadFromPpd(const QByteArray& Name, TDeviceCaps& Caps)
{
    const char* File = cupsGetPPD2(CUPS_HTTP_DEFAULT, Name.constData());
    if (!File)
        return false;
    ppd_file_t* Ppd = ppdOpenFile(File);
    // cupsGetPPD2 leaves a temporary file to its caller. ppdOpenFile has read it into memory by
    // now, and removing it ahead of the null check keeps a PPD that fails to parse from staying on
    // disk.
    QFile::remove(QString::fromLocal8Bit(File));
    if (!Ppd)
        return false;
    ppdMarkDefaults(Ppd);

    ppd_option_t* PageSize = ppdFindOption(Ppd, "PageSize");
    QList<QString> Keys;
    QList<ppd_size_t*> Sizes;
    for (int i = 0; i < Ppd->num_sizes; ++i) {
        ppd_size_t* S = &Ppd->sizes[i];
        // A custom size has no fixed dimensions to report. Keys and Sizes grow only together, so
        // one index fits both of them and Numbers, though it may differ from the index in
        // Ppd->sizes.
        if (qstrnicmp(S->name, "Custom", 6) == 0 || S->width <= 0 || S->length <= 0)
            continue;
        Keys.append(Local(S->name));
        Sizes.append(S);
    }
    const QList<int> Numbers = PrintNumbers::AssignNumbers(PrintNumbers::TKind::Paper, Keys);
    const QString DefaultSize = PageSize ? Local(PageSize->defchoice) : QString();
    for (qsizetype i = 0; i < Sizes.size(); ++i) {
        const ppd_size_t* S = Sizes[i];
        TDevicePaper P;
        P.Number = Numbers[i];
        P.Key = Keys[i];
        // The size record carries only the key; the readable text sits with the PageSize choice of
        // the same name, and the key serves when that is missing or blank.
        ppd_choice_t* Choice = PageSize ? ppdFindChoice(PageSize, S->name) : nullptr;
        P.Name = Choice && Choice->text[0] ? Local(Choice->text) : P.Key;
        P.Width = S->width;
        P.Height = S->length;
        // The PPD gives the edges of the imageable area, counted from the lower left corner of the
        // page, so the right and top margins are what remains beyond them: a width of 595 with
        // right at 577 leaves 18 points. qMax turns an area that reaches past the sheet into a
        // margin of 0.
        P.MarginLeft = qMax(0.0f, S->left);
        P.MarginBottom = qMax(0.0f, S->bottom);
        P.MarginRight = qMax(0.0f, S->width - S->right);
        P.MarginTop = qMax(0.0f, S->length - S->top);
        if (P.Key == DefaultSize)
            Caps.DefaultPaper = P.Number;
        Caps.Papers.append(P);
    }
    if (Caps.DefaultPaper == 0 && !Caps.Papers.isEmpty())
        Caps.DefaultPaper = Caps.Papers.first().Number;

    Caps.Bins = ChoicesOf(Ppd, "InputSlot", PrintNumbers::TKind::Bin, Caps.DefaultBin);
    Caps.MediaTypes = ChoicesOf(Ppd, "MediaType", PrintNumbers::TKind::MediaType, Caps.DefaultMediaType);
    // The PPD gives the turn by its sign; a negative one becomes 270, the value for which
    // DeviceMetrics moves the top margin to the left.
    Caps.LandscapeAngle = Ppd->landscape < 0 ? 270 : 90;
    if (ppd_option_t* Res = ppdFindOption(Ppd, "Resolution"))
        ParseResolution(Local(Res->defchoice), Caps.DpiX, Caps.DpiY);
    if (ppd_option_t* Duplex = ppdFindOption(Ppd, "Duplex")) {
        Caps.CanDuplex = Duplex->num_choices > 1;
        const QString Def = Local(Duplex->defchoice);
        // A default other than the two tumble keywords, such as "None", falls through to 1,
        // one-sided.
        Caps.DefaultDuplex = Def == QLatin1String("DuplexNoTumble") ? 2 : Def == QLatin1String("DuplexTumble") ? 3 : 1;
    }
    Caps.CanCopy = true;
    Caps.CanCollate = true;
    Caps.PpdOptions = true;
    if (ppd_attr_t* Renderer = ppdFindAttr(Ppd, "pdftops-renderer", nullptr))
        Caps.PdfRenderer = Local(Renderer->value).trimmed();
    // The options, choices and sizes used above belong to Ppd and go with it; Caps holds only
    // copies of their texts and numbers.
    ppdClose(Ppd);
    return true;
}

// The IPP counterpart of ChoicesOf, with the same rules for Default and for a missing attribute.
// The attributes found here belong to Info, so they are not freed and are good only until
// ReadFromIpp frees Info.
QList<TDeviceChoice> IppChoices(cups_dest_t* Dest, cups_dinfo_t* Info, const char* Attribute,
                                PrintNumbers::TKind Kind, int& Default)
{
    QList<TDeviceChoice> Result;
    ipp_attribute_t* Supported = cupsFindDestSupported(CUPS_HTTP_DEFAULT, Dest, Info, Attribute);
    if (!Supported)
        return Result;
    QList<QString> Keys;
    for (int i = 0; i < ippGetCount(Supported); ++i)
        Keys.append(Local(ippGetString(Supported, i, nullptr)));
    const QList<int> Numbers = PrintNumbers::AssignNumbers(Kind, Keys);
    ipp_attribute_t* Def = cupsFindDestDefault(CUPS_HTTP_DEFAULT, Dest, Info, Attribute);
    const QString DefKey = Def ? Local(ippGetString(Def, 0, nullptr)) : QString();
    for (qsizetype i = 0; i < Keys.size(); ++i) {
        TDeviceChoice C;
        C.Number = Numbers[i];
        C.Key = Keys[i];
        const QByteArray K = Keys[i].toUtf8();
        // The localized text is for display only; matching the default and submitting a job go by
        // the key.
        C.Name = Local(cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, Dest, Info, Attribute, K.constData()));
        if (C.Name.isEmpty())
            C.Name = C.Key;
        if (C.Key == DefKey)
            Default = C.Number;
        Result.append(C);
    }
    if (Default == 0 && !Result.isEmpty())
        Default = Result.first().Number;
    return Result;
}

// Fills Caps from what the printer reports over IPP. Unlike the PPD reader it counts a printer
// without one usable paper as a failure, though Caps may then already hold bins, media types or a
// resolution.
bool ReadFromIpp(cups_dest_t* Dest, TDeviceCaps& Caps)
{
    cups_dinfo_t* Info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, Dest);
    if (!Info)
        return false;
    const int Count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, Dest, Info, 0);
    QList<QString> Keys;
    QList<cups_size_t> Sizes;
    for (int i = 0; i < Count; ++i) {
        cups_size_t S;
        // A size that cannot be fetched or has no area is left out of both lists, which keeps
        // Keys, Sizes and Numbers in step.
        if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, Dest, Info, i, 0, &S) && S.width > 0 && S.length > 0) {
            Keys.append(Local(S.media));
            Sizes.append(S);
        }
    }
    // The queue's own default first; the library's guess follows the locale.
    QString DefaultKey;
    if (ipp_attribute_t* Def = cupsFindDestDefault(CUPS_HTTP_DEFAULT, Dest, Info, "media"))
        DefaultKey = Local(ippGetString(Def, 0, nullptr));
    cups_size_t DefSize;
    if (DefaultKey.isEmpty() && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, Dest, Info, 0, &DefSize))
        DefaultKey = Local(DefSize.media);
    const QList<int> Numbers = PrintNumbers::AssignNumbers(PrintNumbers::TKind::Paper, Keys);
    // IPP sizes are hundredths of a millimetre.
    const double ToPoints = 72.0 / 2540.0;
    for (qsizetype i = 0; i < Sizes.size(); ++i) {
        cups_size_t& S = Sizes[i];
        TDevicePaper P;
        P.Number = Numbers[i];
        P.Key = Keys[i];
        P.Name = Local(cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, Dest, Info, 0, &S));
        if (P.Name.isEmpty())
            P.Name = P.Key;
        // A sheet of 21000 by 29700 becomes about 595.3 by 841.9 points. CUPS gives left, bottom,
        // right and top here as margins, not as edges as in a PPD, so nothing is subtracted.
        P.Width = S.width * ToPoints;
        P.Height = S.length * ToPoints;
        P.MarginLeft = S.left * ToPoints;
        P.MarginBottom = S.bottom * ToPoints;
        P.MarginRight = S.right * ToPoints;
        P.MarginTop = S.top * ToPoints;
        if (P.Key == DefaultKey)
            Caps.DefaultPaper = P.Number;
        Caps.Papers.append(P);
    }
    if (Caps.DefaultPaper == 0 && !Caps.Papers.isEmpty())
        Caps.DefaultPaper = Caps.Papers.first().Number;
    Caps.Bins = IppChoices(Dest, Info, "media-source", PrintNumbers::TKind::Bin, Caps.DefaultBin);
    Caps.MediaTypes = IppChoices(Dest, Info, "media-type", PrintNumbers::TKind::MediaType, Caps.DefaultMediaType);
    // "one-sided" alone makes a count of 1; a second value means the printer can turn the sheet.
    if (ipp_attribute_t* Sides = cupsFindDestSupported(CUPS_HTTP_DEFAULT, Dest, Info, "sides"))
        Caps.CanDuplex = ippGetCount(Sides) > 1;
    if (ipp_attribute_t* Res = cupsFindDestDefault(CUPS_HTTP_DEFAULT, Dest, Info, "printer-resolution")) {
        ipp_res_t Units;
        int Y = 0;
        const int X = ippGetResolution(Res, 0, &Y, &Units);
        // A resolution in dots per centimetre or outside the range ParseResolution also uses is
        // passed over, and the preset 300 stays.
        if (Units == IPP_RES_PER_INCH && X >= 36 && X <= 9600 && Y >= 36 && Y <= 9600) {
            Caps.DpiX = X;
            Caps.DpiY = Y;
        }
    }
    Caps.LandscapeAngle = 90;
    Caps.PpdOptions = false;
    // Has to come after the last use of Sides, Res and Def, which point into Info.
    cupsFreeDestInfo(Info);
    return !Caps.Papers.isEmpty();
}

// Whether the job asks cups-filters to make the PostScript of a PostScript
// queue with pdftocairo. Qt writes every font of the job as a CID-keyed
// TrueType font; cups-filters' default, Ghostscript's ps2write, draws the
// letters of such fonts as 1-bit pictures at the queue's resolution and drops
// their character map, so a PDF printer's file has ragged letters and no
// text to search or copy. pdftocairo keeps them as TrueType fonts with their
// character map. A queue or printer description that names a renderer of its
// own keeps it, and the choice is made only where the filters run on this
// machine and pdftocairo is installed here.
bool AskForPdftocairo(cups_dest_t* Dest, const TDeviceCaps& Caps)
{
    if (!Caps.PdfRenderer.isEmpty())
        return false;
    if (Dest && cupsGetOption("pdftops-renderer", Dest->num_options, Dest->options))
        return false;
    // Matches a socket path such as "/run/cups/cups.sock" and the loopback names with or without a
    // port, as in "localhost:631" or "[::1]:631". The anchors at both ends keep a host such as
    // "localhost.example" from matching.
    static const QRegularExpression LocalServer(
        QStringLiteral("^(/.*|localhost|127\\.0\\.0\\.1|::1|\\[::1\\])(:\\d+)?$"));
    if (!LocalServer.match(Local(cupsServer())).hasMatch())
        return false;
    return !QStandardPaths::findExecutable(QStringLiteral("pdftocairo")).isEmpty();
}

} // namespace

QStringList TCupsPrintDevice::PrinterNames()
{
    QStringList Names;
    TDests Dests;
    for (int i = 0; i < Dests.Count; ++i) {
        QString Name = Local(Dests.List[i].name);
        // An instance is listed as a printer of its own, in the form SplitName takes apart again.
        if (Dests.List[i].instance)
            Name += QLatin1Char('/') + Local(Dests.List[i].instance);
        Names.append(Name);
    }
    return Names;
}

QString TCupsPrintDevice::DefaultPrinterName()
{
    // A null name asks CUPS for the default destination. Its texts are copied into Name before the
    // destination is freed.
    if (cups_dest_t* Dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr)) {
        QString Name = Local(Dest->name);
        if (Dest->instance)
            Name += QLatin1Char('/') + Local(Dest->instance);
        cupsFreeDests(1, Dest);
        return Name;
    }
    const QStringList Names = PrinterNames();
    return Names.isEmpty() ? QString() : Names.first();
}

bool TCupsPrintDevice::ReadCaps(const QString& Printer, TDeviceCaps& Caps)
{
    Caps = TDeviceCaps();
    QByteArray Name;
    cups_dest_t* Dest = GetNamedDest(Printer, Name);
    if (!Dest)
        return false;
    // The PPD is asked for by the queue's name alone, as instances share it. Once it has been read
    // its result stands, even without papers; IPP is tried only when ReadFromPpd fails.
    bool Ok = ReadFromPpd(Name, Caps);
    if (!Ok) {
        Caps = TDeviceCaps();
        Ok = ReadFromIpp(Dest, Caps);
    }
    cupsFreeDests(1, Dest);
    return Ok;
}

// Collects the state in two passes: the options of the destination give a first answer, and a
// direct request to the scheduler overwrites what it can. If the request fails, or leaves an
// attribute out, the first answer stands.
TQueueState TCupsPrintDevice::QueueState(const QString& Printer)
{
    TQueueState State;
    QByteArray Name;
    cups_dest_t* Dest = GetNamedDest(Printer, Name);
    if (!Dest) {
        State.Known = false;
        return State;
    }
    // What the destination list tells, then the queue's own attributes,
    // which also hold its message (the list leaves it out).
    const char* Accepting = cupsGetOption("printer-is-accepting-jobs", Dest->num_options, Dest->options);
    // A missing option counts as accepting, and only the word "false" as refusing.
    State.Accepting = !Accepting || qstrcmp(Accepting, "false") != 0;
    const char* Printing = cupsGetOption("printer-state", Dest->num_options, Dest->options);
    State.Stopped = Printing && qstrcmp(Printing, "5") == 0;
    const char* Uri = cupsGetOption("printer-uri-supported", Dest->num_options, Dest->options);
    // Declared outside the if because Uri may point into it until the request has been built.
    char Assembled[HTTP_MAX_URI];
    if (!Uri) {
        httpAssembleURIf(HTTP_URI_CODING_ALL, Assembled, sizeof Assembled, "ipp", nullptr, "localhost", 0,
                         "/printers/%s", Name.constData());
        Uri = Assembled;
    }
    ipp_t* Request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(Request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, Uri);
    static const char* const Wanted[] = {"printer-is-accepting-jobs", "printer-state", "printer-state-message"};
    // The 3 is the length of Wanted and has to change with it.
    ippAddStrings(Request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, Wanted);
    // cupsDoRequest frees Request whether it succeeds or not, so only the response is deleted
    // here.
    if (ipp_t* Response = cupsDoRequest(CUPS_HTTP_DEFAULT, Request, "/")) {
        // The successful IPP status codes are the lowest ones and end with this value; with a
        // higher one the attributes are not read.
        if (ippGetStatusCode(Response) <= IPP_STATUS_OK_CONFLICTING) {
            if (ipp_attribute_t* A = ippFindAttribute(Response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
                State.Accepting = ippGetBoolean(A, 0) != 0;
            if (ipp_attribute_t* A = ippFindAttribute(Response, "printer-state", IPP_TAG_ENUM))
                State.Stopped = ippGetInteger(A, 0) == IPP_PSTATE_STOPPED;
            if (ipp_attribute_t* A = ippFindAttribute(Response, "printer-state-message", IPP_TAG_TEXT))
                State.Message = Local(ippGetString(A, 0, nullptr)).trimmed();
        }
        ippDelete(Response);
    }
    cupsFreeDests(1, Dest);
    return State;
}

// Gives IPP keywords as keys even for a queue that has a PPD. PpdOptions is then false, so Spool
// sends bins and media types under their IPP names.
bool TCupsPrintDevice::ReadIppCaps(const QString& Printer, TDeviceCaps& Caps)
{
    Caps = TDeviceCaps();
    QByteArray Name;
    cups_dest_t* Dest = GetNamedDest(Printer, Name);
    if (!Dest)
        return false;
    const bool Ok = ReadFromIpp(Dest, Caps);
    cupsFreeDests(1, Dest);
    return Ok;
}

// Passes no stop flag, so Spool sends the whole file or throws.
int TCupsPrintDevice::SubmitJob(const QString& Printer, const QString& PdfFile, const QString& Title,
                                const TDeviceCaps& Caps, const TJobSettings& Settings)
{
    return Spool(Printer, PdfFile, Title, Caps, Settings, nullptr);
}

// Spool reads Stop through a pointer until it returns, so the flag has to live as long as the
// call.
int TCupsPrintDevice::SubmitJobUnlessStopped(const QString& Printer, const QString& PdfFile, const QString& Title,
                                             const TDeviceCaps& Caps, const TJobSettings& Settings,
                                             const std::atomic<bool>& Stop)
{
    return Spool(Printer, PdfFile, Title, Caps, Settings, &Stop);
}

// The connection of CUPS_HTTP_DEFAULT and the last error belong to the
// calling thread, so a worker may spool while the interface goes on.
int TCupsPrintDevice::Spool(const QString& Printer, const QString& PdfFile, const QString& Title,
                            const TDeviceCaps& Caps, const TJobSettings& Settings, const std::atomic<bool>* Stop)
{
    QByteArray Name, Instance;
    SplitName(Printer, Name, Instance);
    int NumOptions = 0;
    // cupsAddOption copies name and value but may move the array, hence the address of Options and
    // the new count taken from each call.
    cups_option_t* Options = nullptr;
    // The pages come at the paper's size and upright, so nothing may be
    // scaled or turned on the way.
    NumOptions = cupsAddOption("print-scaling", "none", NumOptions, &Options);
    // A number the caps do not know, such as 0, finds nothing; the option is then left out and the
    // queue's own default applies. The same holds for bin and media type below.
    if (const TDevicePaper* P = Caps.FindPaper(Settings.Paper))
        NumOptions = cupsAddOption("media", P->Key.toUtf8().constData(), NumOptions, &Options);
    // The option name has to match the source of the key: a PPD choice means nothing under
    // "media-source", nor an IPP keyword under "InputSlot".
    if (const TDeviceChoice* B = Caps.FindBin(Settings.Bin))
        NumOptions = cupsAddOption(Caps.PpdOptions ? "InputSlot" : "media-source", B->Key.toUtf8().constData(),
                                   NumOptions, &Options);
    if (const TDeviceChoice* M = Caps.FindMediaType(Settings.MediaType))
        NumOptions = cupsAddOption(Caps.PpdOptions ? "MediaType" : "media-type", M->Key.toUtf8().constData(),
                                   NumOptions, &Options);
    if (Settings.Copies > 1) {
        NumOptions = cupsAddOption("copies", QByteArray::number(Settings.Copies).constData(), NumOptions, &Options);
        NumOptions = cupsAddOption("collate", Settings.Collate ? "true" : "false", NumOptions, &Options);
    }
    // One-sided is sent outright as well, or a queue set to duplex by default would print on both
    // sides.
    if (Caps.CanDuplex)
        NumOptions = cupsAddOption("sides",
                                   Settings.Duplex == 2   ? "two-sided-long-edge"
                                   : Settings.Duplex == 3 ? "two-sided-short-edge"
                                                          : "one-sided",
                                   NumOptions, &Options);
    {
        // The destination is fetched for its stored options, which may name a renderer.
        // AskForPdftocairo accepts a null one, so an unknown queue does not end the job here.
        QByteArray Queue;
        cups_dest_t* Dest = GetNamedDest(Printer, Queue);
        if (AskForPdftocairo(Dest, Caps))
            NumOptions = cupsAddOption("pdftops-renderer", "pdftocairo", NumOptions, &Options);
        if (Dest)
            cupsFreeDests(1, Dest);
    }
    // One job of one document, as cupsPrintFile2 makes it, sent in blocks
    // over a connection of its own, so that a stop can cancel the job on its
    // way (through another connection) and abandon the document.
    const auto Stopped = [Stop] { return Stop && Stop->load(); };
    // Closes the connection and frees the options on every way out, the throws included. It holds
    // the same array as the local Options, so no option may be added once Request exists: the
    // array could move and leave it with the old address.
    struct TRequest
    {
        int NumOptions;
        cups_option_t* Options;
        http_t* Http = nullptr;
        ~TRequest()
        {
            if (Http)
                httpClose(Http);
            cupsFreeOptions(NumOptions, Options);
        }
    } Request{NumOptions, Options};
    // Opened before the job is created, so that an unreadable file leaves no empty job in the
    // queue.
    QFile File(PdfFile);
    if (!File.open(QIODevice::ReadOnly))
        throw EPrintDevice(File.errorString());
    // The 1 asks for a blocking connection and 30000 is the time allowed for connecting, in
    // milliseconds.
    Request.Http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!Request.Http)
        throw EPrintDevice(Local(cupsLastErrorString()));
    // Job ids are positive; since anything else throws, the 0 returned for a stopped job cannot be
    // mistaken for one.
    const int Job = cupsCreateJob(Request.Http, Name.constData(), Title.toUtf8().constData(), NumOptions, Options);
    if (Job <= 0)
        throw EPrintDevice(Local(cupsLastErrorString()));
    const char* Format = cupsGetOption("document-format", NumOptions, Options);
    const QByteArray DocumentName = QFile::encodeName(QFileInfo(PdfFile).fileName());
    // The closing 1 marks this as the last document, so the scheduler waits for no more and can
    // print the job once the data is complete.
    http_status_t Status = cupsStartDocument(Request.Http, Name.constData(), Job, DocumentName.constData(),
                                             Format ? Format : CUPS_FORMAT_AUTO, 1);
    // Blocks of 65536 bytes, with the stop flag looked at before each one. A file of 150000 bytes
    // goes out as 65536, 65536 and 18928; the next read gives 0 and ends the loop.
    QByteArray Block(1 << 16, Qt::Uninitialized);
    while (Status == HTTP_STATUS_CONTINUE && !Stopped()) {
        const qint64 Read = File.read(Block.data(), Block.size());
        // Both the end of the file (0) and a read error (-1) leave the loop here; atEnd() tells
        // them apart below.
        if (Read <= 0)
            break;
        Status = cupsWriteRequestData(Request.Http, Block.constData(), size_t(Read));
    }
    // Asked again after the loop, so a stop set during the last block still cancels. A stop that
    // comes after this test is not seen, and the job goes through with its id returned.
    if (Stopped()) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, Name.constData(), Job, 0);
        return 0;
    }
    const bool Whole = Status == HTTP_STATUS_CONTINUE && File.atEnd();
    // The document is finished only when the whole file went out; otherwise the test ends early
    // and the job is cancelled.
    if (!Whole || cupsFinishDocument(Request.Http, Name.constData()) != IPP_STATUS_OK) {
        // Taken before the cancel, which would replace the last CUPS error. The file's own message
        // is used only when CUPS was still willing to take data, which means that reading failed.
        const QString Error = Whole || Status != HTTP_STATUS_CONTINUE ? Local(cupsLastErrorString()) : File.errorString();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, Name.constData(), Job, 0);
        throw EPrintDevice(Error);
    }
    return Job;
}

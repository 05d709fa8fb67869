/*
 * Prints by drawing with a QPainter into a temporary PDF file and then handing that file to the
 * print device as a job. Selecting a printer loads its capabilities and, unless given, its default
 * settings; the page metrics come from those, and the margins in units and the painter's mapping
 * come from the metrics. While a job is open the selection and settings are locked, and drawing
 * goes through the canvas, which first carries out a page break left pending. The set-up dialog
 * edits a separate state record, filled from the shared printer beforehand and written back on OK.
 */
#include "foundation/printer/TPrinter.h"
#include "foundation/runtime/HelpContexts.h"
#include "foundation/runtime/TWaitCursor.h"

#include "foundation/runtime/RtlFunctions.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace {

// Sides in 0.1 mm, with the sheet upright.
struct TPaperKind
{
    int Width, Height;
};
// The position in this table is the kind's number less one (2100 x 2970 is kind 2), so reordering
// or inserting entries renumbers the kinds.
const TPaperKind PaperKinds[17] = {
    {1480, 2100}, {2100, 2970}, {2970, 4200}, {4200, 5940}, {5940, 8410}, {8410, 11890},
    {2150, 3050}, {3050, 4300}, {4300, 6100}, {6100, 8600}, {8600, 12200},
    {2250, 3200}, {3200, 4500}, {4500, 6400}, {6400, 9000}, {9000, 12800},
    {3050, 4570},
};

int ComparePaper(const TPaperEntry* Item, const void* Key)
{
    // The search key is itself a TPaperEntry of which just the number is read, so a lookup needs
    // no other field filled.
    const int K = static_cast<const TPaperEntry*>(Key)->Number;
    return Item->Number < K ? -1 : (Item->Number > K ? 1 : 0);
}

QString PaperText(const TPaperEntry* Item) { return Item->Name; }

// A driver size in points (1/72 inch) in 0.1 mm.
int PointsToTenthMM(double Points)
{
    // 595 points give 595 / 72 * 254 = 2099.03, so 2099. Whole points rarely hit a metric size
    // exactly, which is why FindPaperKind allows a tolerance.
    return Round(Points / 72.0 * 254.0);
}

// Names as the driver's slots hold them: bins at most 24 characters,
// papers and media types at most 64.
QString BinName(const QString& Name) { return Name.left(24); }
QString ListName(const QString& Name) { return Name.left(64); }

// Device pixels fall to the default of 1; the conversions test for that unit first and do not
// scale by this value.
int UnitsPerInchOf(int Unit)
{
    switch (Unit) {
    case puThousandthInch: return 1000;
    case puTenthMM: return 254;
    case puHundredthMM: return 2540;
    default: return 1;
    }
}

// Made by SharedPrinter on first use and destroyed by FreeSharedPrinter, after which references
// obtained earlier are no longer valid.
std::unique_ptr<TPrinter> TheSharedPrinter;

} // namespace

int FindPaperKind(int Width, int Height)
{
    // Two tenths of a millimetre of play take up the rounding from points: 2099 x 2970 still gives
    // kind 2. The sides are not swapped, so 2970 x 2100 gives 0, the value for an unknown kind.
    for (int i = 0; i < 17; ++i)
        if (std::abs(Width - PaperKinds[i].Width) <= 2 && std::abs(Height - PaperKinds[i].Height) <= 2)
            return i + 1;
    return 0;
}

// ---------------------------------------------------------------------------
// TPrinterCanvas

void TPrinterCanvas::Changing()
{
    // Throws outside a job, so the drawing methods below need no check of their own before they
    // use the painter.
    FPrinter->CheckPrinting(true);
    if (FPrinter->FPendingBreak) {
        // The pen position is carried across the break: a LineTo that triggers it starts at the
        // same coordinates on the new page.
        const QPoint Pen = FPenPos;
        FPrinter->NewPage(true);
        FPenPos = Pen;
    }
}

QPainter* TPrinterCanvas::Painter()
{
    // A caller that takes the painter to draw by itself also gets the pending page break first.
    // The pointer is valid until the job is dropped.
    Changing();
    return FPrinter->FJobPainter.get();
}

void TPrinterCanvas::MoveTo(int X, int Y)
{
    // Moving the pen counts as drawing: it starts a pending page even when nothing else follows.
    Changing();
    FPenPos = QPoint(X, Y);
}

namespace {
QPen CanvasPen(int Width)
{
    // Widths above 0 are in the current units and scale with the mapping. Width 0 is cosmetic and
    // stays one device pixel wide in any unit. Flat caps end a line at its end points instead of
    // half a pen width beyond.
    QPen Pen(Qt::black, Width);
    Pen.setCapStyle(Qt::FlatCap);
    Pen.setCosmetic(Width == 0);
    return Pen;
}
} // namespace

void TPrinterCanvas::LineTo(int X, int Y)
{
    QPainter* P = Painter();
    P->setPen(CanvasPen(PenWidth));
    P->drawLine(FPenPos, QPoint(X, Y));
    FPenPos = QPoint(X, Y);
}

void TPrinterCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    QPainter* P = Painter();
    P->setPen(CanvasPen(PenWidth));
    P->setBrush(Qt::white);
    // QRect counts its bottom right corner as inside, so the minus one makes the width X2 - X1:
    // from 10 to 50 it is 40. The white brush covers what was drawn underneath.
    P->drawRect(QRect(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1)));
}

void TPrinterCanvas::TextOut(int X, int Y, const QString& Text)
{
    QPainter* P = Painter();
    P->setFont(FFont);
    P->setPen(Qt::black);
    // Y is the top of the text, while drawText wants the baseline; the ascent is therefore added,
    // measured on the painter after the font has been set.
    P->drawText(QPointF(X, Y + P->fontMetrics().ascent()), Text);
}

// ---------------------------------------------------------------------------
// TPrinter: creation and selection

TPrinter::TPrinter(TPrintDevice* Device)
    : FDevice(Device ? Device : &PrintDevice()), FPapers(&ComparePaper, true, {}, &PaperText)
{
    // Without any printer the object exists with an empty printer list;
    // everything that needs a printer fails with the default-printer text.
    if (!GetPrinters().isEmpty())
        ReadDeviceCapabilities();
}

TPrinter::~TPrinter()
{
    // A job still open is finished and submitted, not thrown away. Exceptions must not leave a
    // destructor, so they end here. EndDoc clears FPrinting before its hand-off, so DropJob below
    // passes its check even after a failure.
    if (FPrinting) {
        try {
            EndDoc();
        } catch (...) {
        }
    }
    DropJob();
}

QString QueueStateText(const TQueueState& State)
{
    // An empty result means that the queue accepts and prints jobs; EndDoc then puts a general
    // sentence in its place.
    if (!State.Known)
        return QStringLiteral("Der Drucker ist nicht mehr eingerichtet.");
    if (State.Accepting && !State.Stopped)
        return QString();
    QString Line = !State.Accepting ? (State.Stopped ? QStringLiteral("Die Warteschlange nimmt keine Aufträge an und ist angehalten")
                                                     : QStringLiteral("Die Warteschlange nimmt keine Aufträge an"))
                                    : QStringLiteral("Die Warteschlange ist angehalten");
    // The queue's own message follows after a colon; without one the sentence ends with a full
    // stop.
    return State.Message.isEmpty() ? Line + QLatin1Char('.') : Line + QStringLiteral(": ") + State.Message;
}

void TPrinter::Fail(const char* Text) const
{
    // Never returns. The index is checked because a failure may come before any printer is
    // selected (index -1); the exception then carries an empty name.
    const QString Name = FPrinterIndex >= 0 && FPrinterIndex < FPrinterNames.size() ? FPrinterNames[FPrinterIndex] : QString();
    throw EPrinter(QString::fromUtf8(Text), Name);
}

void TPrinter::EnsurePrinters()
{
    // The list is read once. The flag is set after the loop, so when the device throws, both lists
    // are emptied and the next call tries again.
    if (FPrintersRead)
        return;
    FPrinterNames.clear();
    FPrinterDevices.Clear();
    try {
        for (const QString& Name : FDevice->PrinterNames()) {
            // Names and devices are filled in step, since one index serves both lists.
            FPrinterNames.append(Name);
            FPrinterDevices.Add(std::make_unique<TPrinterDevice>(QString(), Name, QString()));
        }
    } catch (...) {
        FPrinterNames.clear();
        FPrinterDevices.Clear();
        throw;
    }
    FPrintersRead = true;
}

const QStringList& TPrinter::GetPrinters()
{
    EnsurePrinters();
    return FPrinterNames;
}

const TPrinterDevice* TPrinter::PrinterDevice(int Index)
{
    EnsurePrinters();
    // The entry still belongs to the list; an index out of range, -1 included, gives null.
    return Index >= 0 && Index < FPrinterDevices.Count() ? FPrinterDevices[Index] : nullptr;
}

void TPrinter::ResolveSelection()
{
    // -1 means that nothing has been selected yet. Without a default printer this throws, and so
    // do the methods that start with it.
    if (FPrinterIndex == -1)
        SetToDefaultPrinter();
}

int TPrinter::GetPrinterIndex()
{
    ResolveSelection();
    return FPrinterIndex;
}

QString TPrinter::GetPrinterName()
{
    const int Index = GetPrinterIndex();
    return Index >= 0 && Index < FPrinterNames.size() ? FPrinterNames[Index] : QString();
}

void TPrinter::SetToDefaultPrinter()
{
    EnsurePrinters();
    const QString Name = FDevice->DefaultPrinterName();
    if (Name.isEmpty())
        Fail(PrinterText::NoDefault);
    for (int i = 0; i < FPrinterDevices.Count(); ++i) {
        const TPrinterDevice* Entry = FPrinterDevices[i];
        // The name must match exactly, upper and lower case included, unlike in SetPrinterName.
        if (Entry->Device == Name) {
            SetPrinter(Entry->Device, Entry->Driver, Entry->Port, nullptr);
            FPrinterIndex = i;
            return;
        }
    }
    Fail(PrinterText::NoDefault);
}

void TPrinter::SetPrinter(const QString& Device, const QString& Driver, const QString& Port, const TDevMode* DevMode)
{
    // Changing the printer under an open job would pull the page size and resolution away from
    // pages already drawn, so this throws before anything is altered.
    CheckPrinting(false);
    EnsurePrinters();
    // A record handed in replaces the held one; without one the driver's defaults are loaded below.
    FHasDevMode = DevMode != nullptr;
    if (DevMode)
        FDevMode = *DevMode;
    DropJob();

    int Index = -1;
    for (int i = 0; i < FPrinterDevices.Count(); ++i)
        if (FPrinterDevices[i]->Matches(Device, Port)) {
            Index = i;
            break;
        }
    // A device not in the list is added to it as "Device an Port". Name and device are appended
    // together to keep the indexes equal.
    if (Index < 0) {
        FPrinterNames.append(QString::fromUtf8("%1 an %2").arg(Device, Port));
        Index = FPrinterDevices.Add(std::make_unique<TPrinterDevice>(Driver, Device, Port));
    }
    const bool Changed = Index != FPrinterIndex;
    // Must be set before ReadDeviceCapabilities below: its ResolveSelection would find -1 on the
    // first selection and come back here through SetToDefaultPrinter.
    FPrinterIndex = Index;

    // Opening the printer: its capabilities, and its default settings when none were given.
    FHasCaps = FDevice->ReadCaps(Device, FCaps);
    // Without capabilities even a record handed in is given up, as nothing could check it. The
    // printer stays selected, but HasDevMode is false and BeginDoc fails.
    if (!FHasCaps) {
        FCaps = TDeviceCaps();
        FHasDevMode = false;
    } else if (!FHasDevMode) {
        FDevMode = TDevMode();
        // Orientation is 1 for portrait and 2 for landscape throughout.
        FDevMode.Orientation = FCaps.DefaultLandscape ? 2 : 1;
        FDevMode.PaperSize = FCaps.DefaultPaper;
        FDevMode.DefaultSource = FCaps.DefaultBin;
        FDevMode.MediaType = FCaps.DefaultMediaType;
        FDevMode.Duplex = FCaps.DefaultDuplex;
        FDevMode.PrintQuality = FCaps.DpiX;
        // Orientation, paper and source are marked for each printer; the flags below are added
        // just where the driver offers the feature.
        FDevMode.Fields = TDevMode::fOrientation | TDevMode::fPaperSize | TDevMode::fDefaultSource;
        if (FCaps.CanCopy)
            FDevMode.Fields |= TDevMode::fCopies;
        if (FCaps.CanCollate)
            FDevMode.Fields |= TDevMode::fCollate;
        if (FCaps.CanDuplex)
            FDevMode.Fields |= TDevMode::fDuplex;
        if (!FCaps.MediaTypes.isEmpty())
            FDevMode.Fields |= TDevMode::fMediaType;
        if (const TDevicePaper* P = FCaps.FindPaper(FDevMode.PaperSize)) {
            FDevMode.PaperWidth = PointsToTenthMM(P->Width);
            FDevMode.PaperLength = PointsToTenthMM(P->Height);
        }
        FHasDevMode = true;
    }
    // The lists are read again here only if the printer changed and lists were already loaded.
    // During the first selection they are empty, and ReadDeviceCapabilities, which started it,
    // goes on to fill them itself.
    if (Changed && FPapers.Count() > 0)
        ReadDeviceCapabilities();
}

void TPrinter::GetPrinter(QString& Device, QString& Driver, QString& Port, TDevMode* DevMode)
{
    ResolveSelection();
    const TPrinterDevice* Entry = PrinterDevice(FPrinterIndex);
    Device = Entry ? Entry->Device : QString();
    Driver = Entry ? Entry->Driver : QString();
    Port = Entry ? Entry->Port : QString();
    // Without settings the caller's record is left as it was, so HasDevMode has to be asked before
    // it is used.
    if (DevMode && FHasDevMode)
        *DevMode = FDevMode;
}

void TPrinter::SetPrinterIndex(int Index)
{
    CheckPrinting(false);
    if (Index == -1) {
        SetToDefaultPrinter();
    } else {
        ResolveSelection();
        // Checked before the index is stored: a wrong number leaves the former selection in place.
        if (Index < 0 || Index >= FPrinterDevices.Count())
            Fail(PrinterText::IndexOutOfRange);
        FPrinterIndex = Index;
    }
    const TPrinterDevice* Entry = FPrinterDevices[FPrinterIndex];
    // Runs even when the index is the one already selected, so choosing the same printer again
    // puts its settings back to the driver's defaults. As FPrinterIndex is already set, SetPrinter
    // normally sees no change and leaves reading the lists to the call below.
    SetPrinter(Entry->Device, Entry->Driver, Entry->Port, nullptr);
    DropJob();
    ReadDeviceCapabilities();
}

void TPrinter::SetPrinterName(const QString& Name)
{
    EnsurePrinters();
    // A name that is not found stays at -1, which SetPrinterIndex takes as the default printer; an
    // unknown name is not an error.
    int Index = -1;
    for (int i = 0; i < FPrinterNames.size(); ++i)
        if (FPrinterNames[i].compare(Name, Qt::CaseInsensitive) == 0) {
            Index = i;
            break;
        }
    SetPrinterIndex(Index);
}

// ---------------------------------------------------------------------------
// Capabilities and metrics

void TPrinter::ReadDeviceCapabilities()
{
    TWaitCursor Wait;
    ResolveSelection();
    FLandscapeAngle = FHasCaps ? FCaps.LandscapeAngle : 90;

    FBins.clear();
    for (const TDeviceChoice& B : FCaps.Bins)
        FBins.append(TNamedNumber{BinName(B.Name), B.Number});

    // The entries belong to this list, so pointers handed out by GetPaperNames must not be used
    // after it is read again.
    FPapers.Clear();
    for (const TDevicePaper& P : FCaps.Papers) {
        auto Entry = std::make_unique<TPaperEntry>();
        Entry->Number = P.Number;
        Entry->Name = ListName(P.Name);
        Entry->Width = PointsToTenthMM(P.Width);
        Entry->Height = PointsToTenthMM(P.Height);
        Entry->Kind = FindPaperKind(Entry->Width, Entry->Height);
        FPapers.Add(std::move(Entry));
    }

    FMediaTypes.clear();
    for (const TDeviceChoice& M : FCaps.MediaTypes)
        FMediaTypes.append(TNamedNumber{ListName(M.Name), M.Number});

    // Without capabilities the former resolution is kept, so the divisions by it in the metrics go
    // on with the last values.
    if (FHasCaps) {
        FPpiX = FCaps.DpiX;
        FPpiY = FCaps.DpiY;
    }
    ReadPageMetrics();
}

const TDevicePaper* TPrinter::CurrentPaper() const
{
    // Tries the paper in the settings, then the driver's default, then the first in the list; null
    // means no capabilities or no papers. The pointer leads into FCaps and ends when another
    // printer's capabilities are read.
    if (!FHasCaps)
        return nullptr;
    if (FHasDevMode)
        if (const TDevicePaper* P = FCaps.FindPaper(FDevMode.PaperSize))
            return P;
    if (const TDevicePaper* P = FCaps.FindPaper(FCaps.DefaultPaper))
        return P;
    return FCaps.Papers.isEmpty() ? nullptr : &FCaps.Papers.first();
}

void TPrinter::ReadMetricsFromDevice()
{
    // The information context: the selected printer's page for its current settings.
    ResolveSelection();
    TDeviceMetrics M;
    if (const TDevicePaper* P = CurrentPaper())
        M = DeviceMetrics(*P, FHasDevMode && FDevMode.Orientation == 2, FLandscapeAngle, FPpiX, FPpiY);
    FPhysWidth = M.PhysicalWidth;
    FPhysHeight = M.PhysicalHeight;
    FHorzRes = M.HorzRes;
    FVertRes = M.VertRes;
    FOffsetX = M.OffsetX;
    FOffsetY = M.OffsetY;
}

void TPrinter::ComputeUnitMargins()
{
    // Rounds to the nearest unit: 100 pixels at 600 dpi are 42.33 tenths of a millimetre, so 42.
    auto ToUnitX = [&](int Px) { return FUnits == puDevicePixels ? Px : Round(double(Px) / FPpiX * FUnitsPerInch); };
    auto ToUnitY = [&](int Px) { return FUnits == puDevicePixels ? Px : Round(double(Px) / FPpiY * FUnitsPerInch); };
    FUnprintable[0] = ToUnitX(FUnprintablePx[0]);
    FUnprintable[1] = ToUnitY(FUnprintablePx[1]);
    FUnprintable[2] = ToUnitX(FUnprintablePx[2]);
    FUnprintable[3] = ToUnitY(FUnprintablePx[3]);
    const int W = ToUnitX(FPhysWidth);
    const int H = ToUnitY(FPhysHeight);
    // Right and bottom are edges measured from the paper's corner, not margins: a width of 2100
    // with an unprintable 42 on the right gives 2058.
    FPrintableArea = Rect(FUnprintable[0], FUnprintable[1], W - FUnprintable[2], H - FUnprintable[3]);
}

void TPrinter::ReadPageMetrics()
{
    TWaitCursor Wait;
    ReadMetricsFromDevice();
    // In 0.1 mm whatever unit is set: 4960 pixels at 600 dpi give 2099.73, so 2100.
    FPaperWidth10 = Round(double(FPhysWidth) / FPpiX * 254.0);
    FPaperHeight10 = Round(double(FPhysHeight) / FPpiY * 254.0);
    // A printer without device settings (a queue without a printer
    // description) has no page: its metrics stay zero, and it stays
    // selectable so that another printer can be chosen.
    const bool Landscape = FHasDevMode && FDevMode.Orientation == 2;

    // Order is left, top, right, bottom. The right and bottom strips are what offset and printable
    // size leave over: 4960 - 100 - 4760 = 100.
    FUnprintablePx[0] = FOffsetX;
    FUnprintablePx[1] = FOffsetY;
    FUnprintablePx[2] = FPhysWidth - FOffsetX - FHorzRes;
    FUnprintablePx[3] = FPhysHeight - FOffsetY - FVertRes;
    // For a page turned by 270 degrees the top and bottom strips change places.
    if (Landscape && FLandscapeAngle == 270) {
        FUnprintablePx[1] = FPhysHeight - FOffsetY - FVertRes;
        FUnprintablePx[3] = FOffsetY;
    }
    ComputeUnitMargins();
    FPixelsPerMmX = FPpiX / 25.4;
    FPixelsPerMmY = FPpiY / 25.4;
    // These two edges depend on the page size and must follow each new reading; left and top equal
    // their margins and need no update.
    FMarginRect.Right = (GetPageWidth() - FMarginRight);
    FMarginRect.Bottom = (GetPageHeight() - FMarginBottom);
}

int TPrinter::DevToUnitsX(int N) const
{
    if (FUnits == puDevicePixels)
        return N;
    // Multiplies in 64 bits before dividing, so large pixel counts do not overflow. It cuts off
    // where ComputeUnitMargins rounds: 115 pixels at 600 dpi are 48.68 tenths of a millimetre and
    // give 48 here.
    return static_cast<int>(qint64(N) * FUnitsPerInch / FPpiX);
}

int TPrinter::DevToUnitsY(int N) const
{
    if (FUnits == puDevicePixels)
        return N;
    return static_cast<int>(qint64(N) * FUnitsPerInch / FPpiY);
}

double TPrinter::UnitsToDevX(double N) const
{
    // Stays fractional, leaving it to the caller when to round.
    return FUnits == puDevicePixels ? N : N * FPpiX / FUnitsPerInch;
}

double TPrinter::UnitsToDevY(double N) const
{
    return FUnits == puDevicePixels ? N : N * FPpiY / FUnitsPerInch;
}

// Independent of the set unit: 10 mm at 600 dpi are 236 pixels.
int TPrinter::MmToDevX(double Mm) const { return Round(Mm * FPixelsPerMmX); }
int TPrinter::MmToDevY(double Mm) const { return Round(Mm * FPixelsPerMmY); }

void TPrinter::SetMarginLeft(int V)
{
    FMarginLeft = V;
    FMarginRect.Left = (V);
}

void TPrinter::SetMarginTop(int V)
{
    FMarginTop = V;
    FMarginRect.Top = (V);
}

void TPrinter::SetMarginRight(int V)
{
    FMarginRight = V;
    // The margin itself is kept as well, because the edge has to be worked out again when the page
    // size changes.
    FMarginRect.Right = (GetPageWidth() - V);
}

void TPrinter::SetMarginBottom(int V)
{
    FMarginBottom = V;
    FMarginRect.Bottom = (GetPageHeight() - V);
}

void TPrinter::SetMargins(int Left, int Top, int Right, int Bottom)
{
    // Read first, since the right and bottom edges are taken from the page size.
    ReadPageMetrics();
    SetMarginLeft(Left);
    SetMarginTop(Top);
    SetMarginRight(Right);
    SetMarginBottom(Bottom);
}

void TPrinter::SetUnits(int Unit)
{
    // During a job, for the unit already set and for an unknown unit the call does nothing and
    // raises no error.
    if (FPrinting || Unit == FUnits || Unit < puDevicePixels || Unit > puHundredthMM)
        return;
    // What can fail (resolving the selection, reading the page) runs before
    // anything changes; should it fail later all the same, the old unit and
    // margins come back.
    ReadPageMetrics();
    const int OldUnit = FUnits;
    const int OldMargins[4] = {FMarginLeft, FMarginTop, FMarginRight, FMarginBottom};
    // Must run while FUnits is still the old unit. The margins travel through whole device pixels:
    // 100 tenths of a millimetre at 600 dpi become 236 pixels and then 999 hundredths, not 1000,
    // so repeated changes of unit can shift them slightly.
    const double L = UnitsToDevX(FMarginLeft), T = UnitsToDevY(FMarginTop);
    const double R = UnitsToDevX(FMarginRight), B = UnitsToDevY(FMarginBottom);
    FUnits = Unit;
    FUnitsPerInch = UnitsPerInchOf(Unit);
    try {
        ComputeUnitMargins();
        SetMargins(DevToUnitsX(Round(L)), DevToUnitsY(Round(T)), DevToUnitsX(Round(R)), DevToUnitsY(Round(B)));
    } catch (...) {
        // Unit and factor go back first, as the calls after them work with both. The margins come
        // from the saved integers and are therefore exact.
        FUnits = OldUnit;
        FUnitsPerInch = UnitsPerInchOf(OldUnit);
        ComputeUnitMargins();
        SetMarginLeft(OldMargins[0]);
        SetMarginTop(OldMargins[1]);
        SetMarginRight(OldMargins[2]);
        SetMarginBottom(OldMargins[3]);
        throw;
    }
}

// ---------------------------------------------------------------------------
// Device settings

TPrinterOrientation TPrinter::GetOrientation()
{
    ResolveSelection();
    if (!FHasDevMode)
        Fail(PrinterText::NoDevMode);
    return FDevMode.Orientation == 1 ? TPrinterOrientation::Portrait : TPrinterOrientation::Landscape;
}

namespace {
// Frame for the setters below: the change is made only with no job open and with settings present,
// and UpdateDevMode follows it. A number the driver does not offer is therefore no error; it is
// replaced by the driver's default.
template <typename F>
void ChangeDevMode(TPrinter& P, bool HasDevMode, F&& Change)
{
    P.CheckPrinting(false);
    P.GetPrinterIndex();
    if (!HasDevMode)
        throw EPrinter(QString::fromUtf8(PrinterText::NoDevMode), P.GetPrinterName());
    Change();
    P.UpdateDevMode();
}
} // namespace

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    ChangeDevMode(*this, FHasDevMode, [&] { FDevMode.Orientation = Value == TPrinterOrientation::Portrait ? 1 : 2; });
}

void TPrinter::SetPaperSize(int Number)
{
    ChangeDevMode(*this, FHasDevMode, [&] { FDevMode.PaperSize = Number; });
}

void TPrinter::SetPaperBin(int Number)
{
    ChangeDevMode(*this, FHasDevMode, [&] { FDevMode.DefaultSource = Number; });
}

void TPrinter::SetMediaType(int Number)
{
    ChangeDevMode(*this, FHasDevMode, [&] { FDevMode.MediaType = Number; });
}

int TPrinter::GetDuplex()
{
    ResolveSelection();
    // Without settings the answer is 1, the value UpdateDevMode also gives a printer that cannot
    // print on both sides.
    return FHasDevMode ? FDevMode.Duplex : 1;
}

void TPrinter::UpdateDevMode()
{
    // Throws while a job is open, before the record is touched.
    DropJob();
    if (FHasDevMode && FHasCaps) {
        // The driver checks the record: values it does not offer fall back to its defaults.
        if (!FCaps.FindPaper(FDevMode.PaperSize))
            FDevMode.PaperSize = FCaps.DefaultPaper;
        // After the paper number has been corrected, so the sides belong to the paper really used.
        if (const TDevicePaper* P = FCaps.FindPaper(FDevMode.PaperSize)) {
            FDevMode.PaperWidth = PointsToTenthMM(P->Width);
            FDevMode.PaperLength = PointsToTenthMM(P->Height);
        }
        if (!FCaps.FindBin(FDevMode.DefaultSource))
            FDevMode.DefaultSource = FCaps.DefaultBin;
        if (!FCaps.FindMediaType(FDevMode.MediaType))
            FDevMode.MediaType = FCaps.DefaultMediaType;
        if (FDevMode.Orientation != 1 && FDevMode.Orientation != 2)
            FDevMode.Orientation = 1;
        if (!FCaps.CanDuplex || FDevMode.Duplex < 1 || FDevMode.Duplex > 3)
            FDevMode.Duplex = 1;
    }
    // Paper and orientation decide the page size, so metrics and margin edges are worked out anew.
    ReadPageMetrics();
}

void TPrinter::GetPaperNames(TStringObjects& Strings, bool OnlyKnown) const
{
    Strings.clear();
    // Each string carries a pointer to its entry in FPapers, valid until the list is read again.
    // Kind 0 marks a size missing from PaperKinds.
    for (TPaperEntry* P : FPapers)
        if (!OnlyKnown || P->Kind != 0)
            Strings.append(TStringObject{P->Name, P});
}

// ---------------------------------------------------------------------------
// Jobs

void TPrinter::CheckPrinting(bool Value) const
{
    // Value is the state the caller needs: true asks for an open job, false for none.
    if (FPrinting != Value)
        Fail(Value ? PrinterText::NotPrinting : PrinterText::Printing);
}

TPrinterCanvas* TPrinter::GetCanvas()
{
    // The canvas outlives the single job, so its pen position, pen width and font carry over to
    // the next one.
    if (!FCanvas)
        FCanvas = std::make_unique<TPrinterCanvas>(this);
    return FCanvas.get();
}

void TPrinter::DropJob()
{
    // A running job must be ended by EndDoc or Abort, which clear FPrinting first; otherwise this
    // throws.
    if (FPrinting)
        CheckPrinting(false);
    // The order matters: the painter works on the printer and has to go before it, and the printer
    // writes to the file, which QTemporaryFile deletes when it is destroyed.
    FJobPainter.reset();
    FJobPrinter.reset();
    FJobFile.reset();
}

TJobSettings TPrinter::JobSettings() const
{
    TJobSettings S;
    // Without a settings record the job goes out with the defaults of TJobSettings.
    if (FHasDevMode) {
        S.Paper = FDevMode.PaperSize;
        S.Bin = FDevMode.DefaultSource;
        S.MediaType = FDevMode.MediaType;
        S.Landscape = FDevMode.Orientation == 2;
        S.Copies = FDevMode.Copies;
        S.Collate = FDevMode.Collate != 0;
        S.Duplex = FDevMode.Duplex;
    }
    return S;
}

void TPrinter::BeginDoc()
{
    ReadPageMetrics();
    if (!FHasDevMode)
        Fail(PrinterText::NoDevMode);
    CheckPrinting(false);
    const TDevicePaper* Paper = CurrentPaper();
    if (!Paper)
        Fail(PrinterText::Invalid);

    // The device context: the pages go upright at the paper's size into a PDF file.
    DropJob();
    // File, printer and painter stay local until the painter has started; a failure before that
    // destroys them and leaves no half-open job behind.
    auto File = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/mervalo-job-XXXXXX.pdf"));
    if (!File->open())
        Fail(PrinterText::Invalid);
    // Closed but not deleted: the name stays reserved, and QPrinter writes to the file by that
    // name.
    File->close();
    auto Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    Printer->setOutputFormat(QPrinter::PdfFormat);
    Printer->setOutputFileName(File->fileName());
    Printer->setResolution(FPpiX);
    Printer->setFullPage(true);
    Printer->setPageSize(QPageSize(QSizeF(Paper->Width, Paper->Height), QPageSize::Point, Paper->Name,
                                   QPageSize::ExactMatch));
    // Upright for landscape too, as ApplyMapping turns the drawing. Setting landscape here as well
    // would turn it twice.
    Printer->setPageOrientation(QPageLayout::Portrait);
    Printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    Printer->setDocName(Title);
    Printer->setCreator(QStringLiteral("Mervalo"));
    auto Painter = std::make_unique<QPainter>();
    if (!Painter->begin(Printer.get()))
        Fail(PrinterText::Invalid);
    FJobFile = std::move(File);
    FJobPrinter = std::move(Printer);
    FJobPainter = std::move(Painter);

    TPrinterCanvas* C = GetCanvas();
    // Set before SetFontSize below, which throws outside a job.
    FPrinting = true;
    FPageNumber = 1;
    FPendingBreak = false;
    ApplyMapping();
    // pointSize gives -1 for a font set in pixels, as SetFontSize does for units other than device
    // pixels; such a font starts the next job at 10 points.
    const int Points = C->FFont.pointSize() > 0 ? C->FFont.pointSize() : 10;
    SetFontSize(Points);
    FMarginRect.Right = (GetPageWidth() - FMarginRight);
    FMarginRect.Bottom = (GetPageHeight() - FMarginBottom);
}

void TPrinter::MappingExtents(int& WindowX, int& ViewportX, int& WindowY, int& ViewportY) const
{
    if (FUnits == puDevicePixels) {
        WindowX = ViewportX = WindowY = ViewportY = 100;
        return;
    }
    // Window to viewport is units to pixels over ten inches.
    WindowX = 10 * FUnitsPerInch;
    ViewportX = 10 * FPpiX;
    WindowY = 10 * FUnitsPerInch;
    ViewportY = 10 * FPpiY;
    // Both values are halved together, which keeps their ratio apart from integer rounding: tenths
    // of a millimetre at 4800 dpi start as 2540 to 48000 and end as 1270 to 24000.
    while (WindowX > 32767 || ViewportX > 32767) {
        WindowX /= 2;
        ViewportX /= 2;
    }
    while (WindowY > 32767 || ViewportY > 32767) {
        WindowY /= 2;
        ViewportY /= 2;
    }
}

void TPrinter::ApplyMapping()
{
    if (!FJobPainter)
        return;
    int WX, VX, WY, VY;
    MappingExtents(WX, VX, WY, VY);
    // Device pixels of the job start at the paper corner, so the mapping needs
    // no shift by the unprintable margins. In landscape the page is turned
    // onto the upright sheet.
    QTransform Turn;
    // At 270 degrees the page's origin lies in the sheet's top right corner and X runs downwards;
    // otherwise it lies in the bottom left corner and X runs upwards.
    if (FHasDevMode && FDevMode.Orientation == 2) {
        const QRect Sheet = FJobPrinter->paperRect(QPrinter::DevicePixel).toRect();
        if (FLandscapeAngle == 270)
            Turn = QTransform(0, 1, -1, 0, Sheet.width(), 0);
        else
            Turn = QTransform(0, -1, 1, 0, 0, Sheet.height());
    }
    // The job's pages have one resolution for both axes (the horizontal one);
    // a printer with another vertical resolution gets its pixels stretched.
    const QTransform Square = QTransform::fromScale(1.0, double(FPpiX) / FPpiY);
    // Qt applies the factors from left to right: units to printer pixels, then the vertical
    // stretch (0.5 for 600 x 1200 dpi), then the turn. The stretch belongs to the page's own Y
    // axis and so must come before the turn. The call replaces the old transform, so repeated
    // calls do not add up.
    FJobPainter->setWorldTransform(QTransform::fromScale(double(VX) / WX, double(VY) / WY) * Square * Turn);
}

void TPrinter::NewPage(bool Immediate)
{
    CheckPrinting(true);
    // The stop flag is looked at between pages: the job is dropped without being submitted, and
    // EPrintStopped tells the caller.
    if (Stop && *Stop) {
        Abort();
        throw EPrintStopped();
    }
    // A pending break has already been counted. NewPage(false) on page 1 makes it 2, and the first
    // drawing then calls NewPage(true), which leaves it at 2. Two delayed breaks in a row give one
    // new page.
    if (!FPendingBreak)
        ++FPageNumber;
    if (Immediate) {
        FPendingBreak = false;
        FJobPrinter->newPage();
        ApplyMapping();
    } else {
        // The sheet is not begun until something is drawn, so a delayed break at the very end
        // leaves no empty last page.
        FPendingBreak = true;
    }
}

void TPrinter::EndDoc()
{
    CheckPrinting(true);
    if (Stop && *Stop) {
        Abort();
        throw EPrintStopped();
    }
    // Finishes the PDF; it has to be complete before the device reads it.
    FJobPainter->end();
    // Cleared before the hand-off, because DropJob on the paths below throws while a job counts as
    // open.
    FPrinting = false;
    FPageNumber = 0;
    FPendingBreak = false;
    const QString File = FJobFile->fileName();
    const TJobSettings Settings = JobSettings();
    const QString Name = GetPrinterName();
    // The hand-off may run on a worker: it works on copies and reports back
    // through these.
    int Job = 0;
    bool Refused = false;
    {
        // Without a stop flag a fresh one set to false takes its place, so the device has a flag
        // to read in either case.
        const std::shared_ptr<std::atomic<bool>> Stopped = Stop ? Stop : std::make_shared<std::atomic<bool>>(false);
        TPrintDevice* Device = FDevice;
        // Job and Refused are captured by reference and live in this call, so HandOff may return
        // only once Work has finished. The rest is copied, or shared in the case of the flag.
        const std::function<void()> Work = [&Job, &Refused, Stopped, Device, Name, File, Title = Title,
                                            Caps = FCaps, Settings] {
            try {
                Job = Device->SubmitJobUnlessStopped(Name, File, Title, Caps, Settings, *Stopped);
            } catch (...) {
                // The exception is turned into a flag here, so none leaves Work on a worker's
                // thread.
                Refused = true;
            }
            // The printer system has its own copy: a job of hundreds of
            // megabytes is let go here too.
            QFile::remove(File);
        };
        if (HandOff)
            HandOff(Work);
        else
            Work();
    }
    // No exception but no job number either: the job was stopped before it was submitted, which is
    // not reported as a printer error.
    if (!Refused && Job <= 0) {
        DropJob();
        throw EPrintStopped();
    }
    if (Refused) {
        DropJob();
        // Why, on a second line: the queue's state as it is now, in German
        // with its own message; the spooler's own words are English.
        TQueueState State;
        try {
            State = FDevice->QueueState(Name);
        } catch (...) {
            // If the question about the queue fails as well, the printer counts as no longer set
            // up, and the user gets that text.
            State.Known = false;
        }
        QString Reason = QueueStateText(State);
        if (Reason.isEmpty())
            Reason = QStringLiteral("Das Drucksystem hat den Druckauftrag nicht angenommen.");
        throw EPrinter(QString::fromUtf8(PrinterText::Invalid) + QLatin1Char('\n') + Reason, Name);
    }
    // Changed by an accepted job alone; after a stop or a refusal the former number remains.
    FLastJobId = Job;
    DropJob();
}

void TPrinter::Abort()
{
    // Without a job this does nothing, so it can be called at any time.
    if (!FPrinting)
        return;
    FJobPainter->end();
    // Before DropJob, which would throw otherwise. The unfinished file is deleted there and
    // nothing reaches the printer.
    FPrinting = false;
    FPageNumber = 0;
    FPendingBreak = false;
    DropJob();
}

void TPrinter::SetFontSize(int Points)
{
    CheckPrinting(true);
    QFont& F = GetCanvas()->FFont;
    if (FUnits == puDevicePixels) {
        FFontHeight = 0;
        F.setPointSize(std::abs(Points) > 0 ? std::abs(Points) : 1);
    } else {
        // Negative, as a character height in units: 10 points in tenths of a millimetre are 254 *
        // -10 / 72 = -35. The font gets 35 as its pixel size, which the mapping scales to real
        // pixels. At least 1 is set, as QFont takes no size of 0.
        FFontHeight = FUnitsPerInch * -Points / 72;
        F.setPixelSize(std::abs(FFontHeight) > 0 ? std::abs(FFontHeight) : 1);
    }
}

QPainter* TPrinter::JobPainter()
{
    // By way of the canvas, so a pending page break is carried out before the caller draws.
    return GetCanvas()->Painter();
}

QPrinter* TPrinter::JobPrinter()
{
    // Does not carry out a pending page break, unlike JobPainter.
    CheckPrinting(true);
    return FJobPrinter.get();
}

// ---------------------------------------------------------------------------
// Shared instance

TPrinter& SharedPrinter()
{
    // If the constructor throws, for instance without a default printer, the pointer stays empty
    // and the next call tries again.
    if (!TheSharedPrinter)
        TheSharedPrinter = std::make_unique<TPrinter>();
    return *TheSharedPrinter;
}

void FreeSharedPrinter()
{
    // A job still open is ended and submitted by the destructor.
    TheSharedPrinter.reset();
}

bool PrinterHasDevMode()
{
    TPrinter& P = SharedPrinter();
    // Asked first, because GetPrinterIndex throws when there is no default printer.
    if (P.GetPrinters().isEmpty())
        return false;
    P.GetPrinterIndex();
    return P.HasDevMode();
}

// The first printer that can print: device settings, a name without "fax",
// and it takes and prints jobs (a queue set to refuse them would fail the
// print, a stopped one would keep it).
bool HasNonFaxPrinter()
{
    TPrinter& P = SharedPrinter();
    const int Count = P.GetPrinters().size();
    for (int i = 0; i < Count; ++i) {
        // Really selects each printer in turn: the one found stays selected, and without a match
        // the last one tried does. Earlier settings are lost, and during a job this throws.
        P.SetPrinterIndex(i);
        const QString Name = P.GetPrinters()[i];
        if (P.HasDevMode() && !Name.toLower().contains(QStringLiteral("fax")) && P.Device().PrintsNow(Name))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Set-up dialog

TPrinterSetupState& VclPrinter()
{
    // One record for the whole program, through which the two copy functions and the dialog pass
    // the settings.
    static TPrinterSetupState State;
    return State;
}

void CopySettingsToVclPrinter()
{
    TPrinter& P = SharedPrinter();
    TPrinterSetupState& V = VclPrinter();
    V.PrinterIndex = P.GetPrinterIndex();
    // DevMode is left unfilled for a printer without settings; the flag below says whether it
    // counts.
    P.GetPrinter(V.Device, V.Driver, V.Port, &V.DevMode);
    V.HasDevMode = P.HasDevMode();
}

void CopySettingsFromVclPrinter()
{
    TPrinter& P = SharedPrinter();
    const TPrinterSetupState& V = VclPrinter();
    // The switch must come before SetPrinter, since SetPrinterIndex loads the driver's defaults
    // and would overwrite the settings handed over.
    if (V.PrinterIndex != P.GetPrinterIndex())
        P.SetPrinterIndex(V.PrinterIndex);
    P.SetPrinter(V.Device, V.Driver, V.Port, V.HasDevMode ? &V.DevMode : nullptr);
    // Replaces values the printer does not offer and reads the page metrics for the new settings.
    P.UpdateDevMode();
}

bool TVarnPrinterSetup::Execute()
{
    // Fetches the current state each time, so choices from an earlier run of the dialog do not
    // linger.
    CopySettingsToVclPrinter();
    TPrinterSetupState& V = VclPrinter();
    TPrinter& P = SharedPrinter();

    QDialog Dialog(FParent);
    Dialog.setObjectName(QStringLiteral("DlgPrinterSetup"));
    Dialog.setWindowTitle(QString::fromUtf8("Druckereinrichtung"));
    SetHelpContext(&Dialog, 601);
    auto* Layout = new QVBoxLayout(&Dialog);

    auto* PrinterBox = new QGroupBox(QString::fromUtf8("Drucker"), &Dialog);
    auto* PrinterForm = new QFormLayout(PrinterBox);
    auto* CBPrinter = new QComboBox(PrinterBox);
    CBPrinter->setObjectName(QStringLiteral("CBPrinter"));
    CBPrinter->addItems(P.GetPrinters());
    CBPrinter->setCurrentIndex(V.PrinterIndex);
    PrinterForm->addRow(QString::fromUtf8("&Name:"), CBPrinter);
    Layout->addWidget(PrinterBox);

    auto* PaperBox = new QGroupBox(QString::fromUtf8("Papier"), &Dialog);
    auto* PaperForm = new QFormLayout(PaperBox);
    auto* CBPaper = new QComboBox(PaperBox);
    CBPaper->setObjectName(QStringLiteral("CBPaper"));
    auto* CBBin = new QComboBox(PaperBox);
    CBBin->setObjectName(QStringLiteral("CBBin"));
    auto* CBMedia = new QComboBox(PaperBox);
    CBMedia->setObjectName(QStringLiteral("CBMediaType"));
    PaperForm->addRow(QString::fromUtf8("&Größe:"), CBPaper);
    PaperForm->addRow(QString::fromUtf8("&Quelle:"), CBBin);
    PaperForm->addRow(QString::fromUtf8("&Medientyp:"), CBMedia);
    Layout->addWidget(PaperBox);

    auto* OrientBox = new QGroupBox(QString::fromUtf8("Ausrichtung"), &Dialog);
    auto* OrientLayout = new QVBoxLayout(OrientBox);
    auto* RBPortrait = new QRadioButton(QString::fromUtf8("&Hochformat"), OrientBox);
    RBPortrait->setObjectName(QStringLiteral("RBPortrait"));
    auto* RBLandscape = new QRadioButton(QString::fromUtf8("Q&uerformat"), OrientBox);
    RBLandscape->setObjectName(QStringLiteral("RBLandscape"));
    OrientLayout->addWidget(RBPortrait);
    OrientLayout->addWidget(RBLandscape);
    Layout->addWidget(OrientBox);

    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QObject::connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
    QObject::connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    Layout->addWidget(Buttons);

    // The lists of the printer chosen in the dialog, read without touching the shared printer.
    TDeviceCaps Caps;
    // Reads the chosen printer's capabilities into Caps, which is used again after OK. UseDefaults
    // selects the driver's values; otherwise the held settings are shown.
    auto FillLists = [&](bool UseDefaults) {
        Caps = TDeviceCaps();
        const TPrinterDevice* Entry = P.PrinterDevice(CBPrinter->currentIndex());
        const bool Ok = Entry && P.Device().ReadCaps(Entry->Device, Caps);
        CBPaper->clear();
        CBBin->clear();
        CBMedia->clear();
        for (const TDevicePaper& Paper : Caps.Papers)
            CBPaper->addItem(ListName(Paper.Name), Paper.Number);
        for (const TDeviceChoice& B : Caps.Bins)
            CBBin->addItem(BinName(B.Name), B.Number);
        for (const TDeviceChoice& M : Caps.MediaTypes)
            CBMedia->addItem(ListName(M.Name), M.Number);
        const bool Landscape = UseDefaults ? Caps.DefaultLandscape : V.DevMode.Orientation == 2;
        // findData gives -1 for a number not in the list, and the box then shows no choice.
        CBPaper->setCurrentIndex(CBPaper->findData(UseDefaults ? Caps.DefaultPaper : V.DevMode.PaperSize));
        CBBin->setCurrentIndex(CBBin->findData(UseDefaults ? Caps.DefaultBin : V.DevMode.DefaultSource));
        CBMedia->setCurrentIndex(CBMedia->findData(UseDefaults ? Caps.DefaultMediaType : V.DevMode.MediaType));
        (Landscape ? RBLandscape : RBPortrait)->setChecked(true);
        PaperBox->setEnabled(Ok);
        OrientBox->setEnabled(Ok);
        // A printer whose capabilities cannot be read can be looked at but not accepted.
        Buttons->button(QDialogButtonBox::Ok)->setEnabled(Ok);
    };
    FillLists(false);
    // Connected after the first filling, so presetting the printer above does not replace the held
    // settings with defaults.
    QObject::connect(CBPrinter, &QComboBox::currentIndexChanged, &Dialog, [&](int) { FillLists(true); });

    if (Dialog.exec() != QDialog::Accepted)
        return false;

    const int Index = CBPrinter->currentIndex();
    const TPrinterDevice* Entry = P.PrinterDevice(Index);
    // No printer is chosen, as with an empty list; the shared printer stays as it was.
    if (!Entry)
        return false;
    // Settings of another printer do not carry over; duplex, which the dialog does not show, comes
    // from the new printer's default. With the same printer, copies, collation and duplex are
    // kept.
    if (Index != V.PrinterIndex) {
        V.DevMode = TDevMode();
        V.DevMode.Duplex = Caps.DefaultDuplex;
    }
    V.PrinterIndex = Index;
    V.Device = Entry->Device;
    V.Driver = Entry->Driver;
    V.Port = Entry->Port;
    V.HasDevMode = true;
    // An empty choice gives 0 here; UpdateDevMode replaces it by the default unless the driver
    // offers that number.
    V.DevMode.PaperSize = CBPaper->currentData().toInt();
    V.DevMode.DefaultSource = CBBin->currentData().toInt();
    V.DevMode.MediaType = CBMedia->currentData().toInt();
    V.DevMode.Orientation = RBLandscape->isChecked() ? 2 : 1;
    CopySettingsFromVclPrinter();
    return true;
}

/*
 * Builds the program-wide state the rest of the program reads: product names, folder paths,
 * cursors, sample pictures, the symbol font list and the list of files to back up. CentralStartup
 * fills the folder globals and then copies the shared files into them; ProductStartup fills the
 * names and extensions that the layout path and backup functions put together. Fonts and family
 * pictures are collected on first request and dropped by CentralStartup and CentralShutdown. The
 * remaining functions keep no state of their own: they sort file names, pick contrasting
 * backgrounds, stream small values and turn printer faults and exceptions into dialog texts.
 */
#include "foundation/startup/ProductConstants.h"

#include "foundation/runtime/Basics.h"
#include "foundation/settings/RegistryHelpers.h"
#include "foundation/services/ShellServices.h"
#include "foundation/services/TDataID.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/textpaths/TGPFontInfo.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/paradox/TMyTable.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <new>

// These strings are empty until ProductStartup assigns them, and ProductShutdown leaves them set.
// Functions that append LayoutExtension or list SettingsFileName therefore need ProductStartup to
// have run.
QString ProductName;
QString ProductInternalName;
QString ProductAbbreviation;
QString LayoutExtension;
QString VersionText;
QString ProductTitle;
QString SettingsFileName;
QString BackupExtension;
QString BackupFilter;
QString NoticeLine;

bool LowMemory = false;
// These paths are joined to file names by plain concatenation, so each has to end in "/".
// CentralStartup sets them and CentralShutdown empties them again.
QString SharedFilesFolder;
QString CommonFilesFolder;
QString PatternFolder;
QString StructureFolder;
QString FrameSymbolFolder;
namespace {
// A static inside a function is created on first use, so code running during static initialisation
// cannot meet an unconstructed list.
QStringList& StoredSymbolFonts()
{
    static QStringList Fonts;
    return Fonts;
}
// Kept apart from the list because an empty list is also a valid result; testing the list for
// emptiness would repeat the search on every call.
bool& SymbolFontsListed()
{
    static bool Listed = false;
    return Listed;
}
} // namespace
std::function<void(QStringList&)> BackupFileListProvider;
// The default only asks the event loop to end with code 1 and then returns, so code after the call
// still runs. It can be replaced or emptied, which is why the caller tests it first.
std::function<void()> ProgramTerminator = [] { QCoreApplication::exit(1); };

// The plain colours hold red in the lowest byte: 0x0000FF is "Rot" and 0xFF0000 is "Blau".
// ContrastBackgroundARGB expects red in bits 16 to 23, so these values cannot be passed to it
// unchanged. The last two entries lie outside the 24-bit range. IndexOfStdColor returns positions
// in this table, so reordering it changes those results.
const TColorEntry StdColors[StdColorCount] = {
    {0x000000, "Schwarz"},   {0x000080, "Dunkelrot"},  {0x008000, "Dunkelgrün"}, {0x008080, "Ocker"},
    {0x800000, "Dunkelblau"}, {0x800080, "Purpurrot"}, {0x808000, "Blaugrün"},   {0x808080, "Grau"},
    {0xC0C0C0, "Hellgrau"},  {0x0000FF, "Rot"},        {0x00FF00, "Grün"},       {0x00FFFF, "Gelb"},
    {0xFF0000, "Blau"},      {0xFF00FF, "Lila"},       {0xFFFF00, "Aquamarin"},  {0xFFFFFF, "Weiß"},
    {0x1FFFFFFF, "Vorgabe"}, {0xFF000008, "Windows"},
};

namespace {

// ---- cursor and font-family pictures of our own

QImage NewPicture(int Size)
{
    QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without this fill, random colours would show around the
    // drawing.
    Image.fill(Qt::transparent);
    return Image;
}

// The arrow pointer with a small control-point square and a mark beside it.
QCursor ControlPointCursor(QChar Mark)
{
    QImage Image = NewPicture(32);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    QPainterPath Arrow;
    Arrow.moveTo(1, 1);
    Arrow.lineTo(1, 17);
    Arrow.lineTo(5, 13);
    Arrow.lineTo(8, 20);
    Arrow.lineTo(10, 19);
    Arrow.lineTo(7, 12);
    Arrow.lineTo(12, 12);
    Arrow.closeSubpath();
    P.setPen(QPen(Qt::white, 1));
    P.setBrush(Qt::black);
    P.drawPath(Arrow);
    P.setBrush(Qt::white);
    P.setPen(QPen(Qt::black, 1));
    // The half-pixel offset centres the one-pixel pen on whole pixels, which keeps the edges of
    // the square sharp despite antialiasing.
    P.drawRect(QRectF(16.5, 16.5, 6, 6));
    P.setPen(QPen(Qt::black, 2));
    // The marks share strokes: "-" takes the horizontal line alone, and "+" adds the vertical one
    // below.
    if (Mark == QLatin1Char('+') || Mark == QLatin1Char('-'))
        P.drawLine(QPointF(24, 27), QPointF(31, 27));
    if (Mark == QLatin1Char('+'))
        P.drawLine(QPointF(27.5, 23.5), QPointF(27.5, 30.5));
    // "|" becomes a vertical double arrow, and "x" adds the horizontal one to it, giving a
    // four-way arrow. Any other mark leaves just the pointer and the square.
    if (Mark == QLatin1Char('x') || Mark == QLatin1Char('|')) {
        P.drawLine(QPointF(27.5, 22), QPointF(27.5, 31));
        P.drawLine(QPointF(25, 24.5), QPointF(27.5, 22));
        P.drawLine(QPointF(30, 24.5), QPointF(27.5, 22));
        P.drawLine(QPointF(25, 28.5), QPointF(27.5, 31));
        P.drawLine(QPointF(30, 28.5), QPointF(27.5, 31));
    }
    if (Mark == QLatin1Char('x')) {
        P.drawLine(QPointF(23, 26.5), QPointF(32, 26.5));
        P.drawLine(QPointF(25.5, 24), QPointF(23, 26.5));
        P.drawLine(QPointF(25.5, 29), QPointF(23, 26.5));
        P.drawLine(QPointF(29.5, 24), QPointF(32, 26.5));
        P.drawLine(QPointF(29.5, 29), QPointF(32, 26.5));
    }
    // The hot spot (1, 1) is the point where the arrow path starts; moving the path means moving
    // both.
    return QCursor(QPixmap::fromImage(Image), 1, 1);
}

// A pipette whose tip is the hot spot (bottom left).
QCursor PipetteCursor()
{
    QImage Image = NewPicture(32);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the tip and the x axis is turned to point up and right, so the pipette
    // can be drawn as a straight row of shapes from x = 0 to x = 32. Its far end lands near (25,
    // 6), inside the picture. The hot spot below must stay equal to this origin.
    P.translate(2, 29);
    P.rotate(-45);
    P.setPen(QPen(Qt::black, 1));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(3, -2.5, 16, 5));
    P.setBrush(Qt::black);
    P.drawRect(QRectF(19, -4.5, 4, 9));
    P.drawRoundedRect(QRectF(23, -3.5, 9, 7), 3, 3);
    P.drawLine(QPointF(0, 0), QPointF(3, 0));
    return QCursor(QPixmap::fromImage(Image), 2, 29);
}

// This vector owns the bitmaps; clearing it destroys them, so a pointer taken from it must not
// outlive the next CentralStartup or CentralShutdown.
std::vector<std::unique_ptr<TGPBitmap>>& StoredFontFamilyPictures()
{
    static std::vector<std::unique_ptr<TGPBitmap>> Pictures;
    return Pictures;
}

// A sample letter of a generic font family.
std::unique_ptr<TGPBitmap> FontFamilyPicture(const QString& Family, QFont::StyleHint Hint, const QString& Sample, bool Italic)
{
    QImage Image = NewPicture(16);
    QPainter P(&Image);
    P.setRenderHint(QPainter::TextAntialiasing);
    QFont Font(Family);
    // The hint guides Qt to a similar font when the named family is not installed.
    Font.setStyleHint(Hint);
    // A size in pixels keeps the letter within the 16-pixel picture whatever the screen
    // resolution; a point size would grow with it.
    Font.setPixelSize(13);
    Font.setItalic(Italic);
    Font.setBold(Hint == QFont::Decorative);
    P.setFont(Font);
    P.setPen(QColor(0x20, 0x40, 0x90));
    P.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, Sample);
    P.end();
    // Drawing used premultiplied colours; the bitmap is given plain ARGB, where the colour values
    // are independent of alpha.
    return std::make_unique<TGPBitmap>(Image.convertToFormat(QImage::Format_ARGB32));
}

// SubFolder needs its own trailing "/", and SharedFilesFolder must already be set, because the
// source path is simply the two joined.
void CopyFolder(const QString& SubFolder, const QString& Target)
{
    QDir().mkpath(Target);
    CopyFiles(SharedFilesFolder + SubFolder, Target, QStringLiteral("*.*"));
}

} // namespace

// Qt on Windows recognises this MIME form and maps it to the native clipboard format registered
// under the quoted name, which lets data be exchanged with programs that do not use Qt.
QString NamedClipboardFormat(const QString& Name)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(Name);
}

// ---------------------------------------------------------------------------

void CentralStartup()
{
    // A reported size of zero does not count as little memory. The limit is inclusive: 512 sets
    // the flag, 513 does not.
    LowMemory = GetTotalPhysMemMB() > 0 && GetTotalPhysMemMB() <= 512;

    SharedFilesFolder = IncludeTrailingStr(GetSharedDataFolder(), QStringLiteral("/"));
    // The folder name is appended directly, so this relies on GetCommonDataFolder returning a path
    // with a trailing separator.
    CommonFilesFolder = GetCommonDataFolder() + QStringLiteral("Gemeinsame Dateien/");
    PatternFolder = CommonFilesFolder + QStringLiteral("Füllmuster/");
    StructureFolder = CommonFilesFolder + QStringLiteral("Strukturen/");
    FrameSymbolFolder = CommonFilesFolder + QStringLiteral("R-Symbole/");
    // Has to follow the assignments above, since it reads SharedFilesFolder and the three target
    // folders.
    InstallCommonFiles();

    // The cursors are made from pixmaps, which Qt allows only once the application object exists,
    // so CentralStartup must not run before that.
    RegisterProgramCursor(200, PipetteCursor());
    RegisterProgramCursor(202, ControlPointCursor(QLatin1Char('+')));
    RegisterProgramCursor(203, ControlPointCursor(QLatin1Char('-')));
    RegisterProgramCursor(204, ControlPointCursor(QLatin1Char('x')));
    RegisterProgramCursor(205, ControlPointCursor(QLatin1Char('|')));

    SetDataFolder();
    QDir().mkpath(DataFolder);

    // Clearing the list and the flag together makes the next SymbolFonts call search again, also
    // after a second startup.
    StoredSymbolFonts().clear();
    SymbolFontsListed() = false;

    StoredFontFamilyPictures().clear();
}

const std::vector<std::unique_ptr<TGPBitmap>>& FontFamilyPictures()
{
    auto& Pictures = StoredFontFamilyPictures();
    // The pictures are told apart by position alone, so their order here is part of what callers
    // rely on. After a clear, the next call draws all of them again.
    if (Pictures.empty()) {
        Pictures.push_back(FontFamilyPicture(QStringLiteral("Liberation Serif"), QFont::Decorative, QStringLiteral("D"), true));
        Pictures.push_back(FontFamilyPicture(QStringLiteral("Liberation Mono"), QFont::TypeWriter, QStringLiteral("M"), false));
        Pictures.push_back(FontFamilyPicture(QStringLiteral("Liberation Serif"), QFont::Serif, QStringLiteral("R"), false));
        Pictures.push_back(FontFamilyPicture(QStringLiteral("Liberation Serif"), QFont::Cursive, QStringLiteral("S"), true));
        Pictures.push_back(FontFamilyPicture(QStringLiteral("Liberation Sans"), QFont::SansSerif, QStringLiteral("W"), false));
        Pictures.push_back(FontFamilyPicture(QStringLiteral("Liberation Serif"), QFont::AnyStyle, QString(QChar(0x03A9)), false));
        Pictures.push_back(FontFamilyPicture(QStringLiteral("Liberation Sans"), QFont::AnyStyle, QStringLiteral("?"), false));
    }
    return Pictures;
}

// Emptied folder names have an effect of their own: ListBackupFiles skips a source whose folder is
// empty.
void CentralShutdown()
{
    StoredFontFamilyPictures().clear();
    StoredSymbolFonts().clear();
    SymbolFontsListed() = false;
    SharedFilesFolder.clear();
    CommonFilesFolder.clear();
    PatternFolder.clear();
    StructureFolder.clear();
    FrameSymbolFolder.clear();
}

void ProductStartup()
{
    ProductName = QStringLiteral("Mervalo");
    ProductInternalName = QStringLiteral("VarnMervalo");
    ProductAbbreviation = QStringLiteral("MVL");
    LayoutExtension = QStringLiteral(".mvk");
    // The minor number is padded to two digits: major 4 and minor 7 would give "4.07".
    VersionText = QStringLiteral("%1.%2").arg(VersionMajor).arg(IntToStrZeroPad(VersionMinor, 2));
    // ProductTitle, SettingsFileName and the backup strings are composed from values set above
    // them, so those assignments must stay first. The filter, for example, becomes
    // "MVL-Backup-Datei|*.MVL".
    ProductTitle = ProductName + QLatin1Char(' ') + VersionText;
    NoticeLine = QStringLiteral("© Varno. Alle Rechte vorbehalten.");
    SettingsFileName = GetLocalDataFolder() + ProductAbbreviation + QStringLiteral(".opt");
    BackupExtension = ProductAbbreviation;
    BackupFilter = ProductAbbreviation + QStringLiteral("-Backup-Datei|*.") + ProductAbbreviation;
    BackupFileListProvider = ListBackupFiles;
    // The option symbols are drawn when a symbol field first asks for them
    // (OptionSymbols).
    // Documents resolve the data fields of their text fields, collection
    // fields and table columns through the catalogue, so it exists before any
    // document is read; connecting the data sources builds it again.
    BuildDataFieldCatalogue();
    SelectProductRegistryKey(ProductCode);
}

void ProductShutdown()
{
    BackupFileListProvider = nullptr;
}

// ---------------------------------------------------------------------------

void InstallCommonFiles()
{
    // PatternFolder stands for all three folders: when it exists nothing is copied, so files
    // already in place are not overwritten at each start.
    if (FolderExists(PatternFolder))
        return;
    CopyFolder(QStringLiteral("Füllmuster/"), PatternFolder);
    CopyFolder(QStringLiteral("Strukturen/"), StructureFolder);
    CopyFolder(QStringLiteral("R-Symbole/"), FrameSymbolFolder);
}

// Adds to the list it is given and then sorts the whole of it, including entries that were there
// before.
void EnumerateSymbolFonts(QStringList& Fonts)
{
    // The font database needs a GUI application, and a screen is required too. The check comes
    // first, so the list is untouched when this throws.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QGuiApplication::primaryScreen())
        throw EOutOfResources(QStringLiteral("Systemressourcen erschöpft."));
    for (const QString& Family : QFontDatabase::families(QFontDatabase::Symbol)) {
        if (!QFontDatabase::isSmoothlyScalable(Family))
            continue;
        // Names are cut to 32 characters before they are compared, so two families that differ
        // only after that point become one entry.
        const QString Name = Family.left(32);
        // Catches repeats that directly follow each other, ignoring case; identical names further
        // apart are removed after the sort.
        if (!Fonts.isEmpty() && Fonts.last().compare(Name, Qt::CaseInsensitive) == 0)
            continue;
        Fonts.append(Name);
    }
    Fonts.sort(Qt::CaseInsensitive);
    Fonts.removeDuplicates();
}

const QStringList& SymbolFonts()
{
    if (!SymbolFontsListed()) {
        // Set before the search, so a failed attempt is not repeated on every call; the list then
        // stays as it is until CentralStartup or CentralShutdown resets the flag.
        SymbolFontsListed() = true;
        // Must come before the search, so that fonts it adds to the database can be found.
        RegisterProgramFonts();
        try {
            EnumerateSymbolFonts(StoredSymbolFonts());
        } catch (const EOutOfResources&) {
            // Without a screen there are no fonts to offer; the dialogs show none.
        }
    }
    return StoredSymbolFonts();
}

// Appends without clearing, so entries the caller already has are kept. The settings file is added
// without a check that it exists.
void ListBackupFiles(QStringList& List)
{
    List.append(SettingsFileName);
    const struct
    {
        // Points at the global, so the folder valid at the time of the call is used.
        const QString* Folder;
        const char* Masks;
    } Sources[] = {
        {&MediumDataFolder, "*.pvd *.txt *.doc"}, {&LayoutsFolder, "*.pvl *.mvk"},
        {&PicturesFolder, "*.bmp *.jpg *.png *.vgf"}, {&GraphicsFolder, "*.wmf *.emf"},
        {&CommonFilesFolder, "*.mvl"},
    };
    for (const auto& S : Sources) {
        // Without this test the mask would be searched with no folder in front of it.
        if (S.Folder->isEmpty())
            continue;
        // Files whose names are no UTF-8 text are listed too: the backup
        // cannot take them and names them.
        for (const QString& Mask : QString::fromLatin1(S.Masks).split(QLatin1Char(' '))) {
            AddMatchingFiles(List, *S.Folder, Mask);
            AddUndecodableFiles(List, *S.Folder, Mask);
        }
    }
}

// "Fest" becomes LayoutsFolder + "Fest.mvk", while "a/Fest.PVL" comes back unchanged: the
// extension test ignores case, and a "/" marks a name that already has its folder. Nothing is
// looked up on disk.
QString MakeLayoutPath(const QString& Name)
{
    // A name that already names a layout document or its backup keeps its
    // extension, so that no name gets the extension twice; any other name
    // gets the extension added, never in place of what follows its last dot
    // ("Fest.2026" is a document named "Fest.2026", not "Fest").
    const QStringList Kept = {LayoutExtension, QStringLiteral(".pvl"), QStringLiteral(".mvbak"),
                              QStringLiteral(".pvbak")};
    const bool HasKept = std::any_of(Kept.cbegin(), Kept.cend(), [&Name](const QString& Extension) {
        return Name.endsWith(Extension, Qt::CaseInsensitive);
    });
    const QString Named = HasKept ? Name : Name + LayoutExtension;
    return Name.contains(QLatin1Char('/')) ? Named : LayoutsFolder + Named;
}

// Removes at most one extension. With Backups set, "Fest.mvk.mvbak" gives "Fest.mvk"; "Fest.2026"
// is returned unchanged.
QString LayoutBasePath(const QString& FileName, bool Backups)
{
    // The extensions the document's own save appends and its reader takes,
    // also before the product constants are set.
    QStringList Extensions = {QStringLiteral(".mvk"), QStringLiteral(".pvl")};
    if (Backups)
        Extensions << QStringLiteral(".mvbak") << QStringLiteral(".pvbak");
    // A file named only ".mvk" keeps its name: no base path is empty.
    const qsizetype NameLength = FileName.size() - (FileName.lastIndexOf(QLatin1Char('/')) + 1);
    // The length is that of the name after the last "/". For "x/.mvk" it is 4, no more than the
    // extension itself, so the path is kept whole.
    for (const QString& Extension : Extensions)
        if (FileName.endsWith(Extension, Qt::CaseInsensitive) && NameLength > Extension.size())
            return FileName.left(FileName.size() - Extension.size());
    return FileName;
}

QString HistoryEntryPath(const QString& Entry)
{
    const QString Path = Entry.contains(QLatin1Char('/')) ? Entry : LayoutsFolder + Entry;
    // "Fest.2026" is first the document "Fest.2026.mvk", and only then a
    // file of that very name.
    if (QFileInfo(Path + LayoutExtension).isFile())
        return Path + LayoutExtension;
    if (QFileInfo(Path).isFile())
        return Path;
    // Reached when neither file exists; the result is where the document would be, so the caller
    // has to expect a path that cannot be opened.
    return MakeLayoutPath(Entry);
}

bool MoveFolderFiles(const QString& Source, const QString& Target)
{
    QDir().mkpath(Target);
    int Count = 0;
    CountFiles(Source, QStringLiteral("*.*"), Count);
    if (Count > 0) {
        // The status window may not exist; the files are moved without progress then.
        if (FrmStatus)
            FrmStatus->ResetProgress(Count);
        MoveFiles(Source, Target, QStringLiteral("*.*"));
    }
    // rmdir removes only an empty folder, so true means that nothing was left behind. A file that
    // could not be moved, a subfolder or a missing Source gives false.
    return QDir().rmdir(Source);
}

bool SplitPictureFiles(const QStringList& Files, QStringList& Pictures, QStringList& Metafiles)
{
    // Both results are emptied before Files is read, so neither may be the same list as Files.
    Pictures.clear();
    Metafiles.clear();
    // The program's own VGF pictures load like the others.
    static const QString PictureExts = QStringLiteral(".jpg.jpeg.png.tif.tiff.bmp.vgf");
    static const QString MetafileExts = QStringLiteral(".wmf.emf");
    // Runs from the last file to the first, so both results are in reverse order of Files. Files
    // of neither kind are left out.
    for (qsizetype I = Files.size() - 1; I >= 0; --I) {
        const QString Ext = ExtractFileExt(Files.at(I)).toLower();
        // An empty text is contained in every string, so a file without an extension would
        // otherwise count as a picture.
        if (Ext.isEmpty())
            continue;
        if (PictureExts.contains(Ext))
            Pictures.append(Files.at(I));
        else if (MetafileExts.contains(Ext))
            Metafiles.append(Files.at(I));
    }
    return !Pictures.isEmpty() || !Metafiles.isEmpty();
}

void FillFontStyleList(const QString& FamilyName, TStringObjects& List)
{
    List.clear();
    const TGPFontFamily Family(FamilyName);
    // Styles 0 to 3 are the combinations of bold (1) and italic (2), as in ReadBoldItalic. The
    // number itself is stored in the pointer field, so it must never be dereferenced or freed.
    for (int Style = 0; Style <= 3; ++Style)
        if (Family.IsStyleAvailable(Style))
            List.append({FontStyleName(Style), reinterpret_cast<void*>(quintptr(Style))});
    // Keeps the list from being empty when no style is available; the null pointer reads back as
    // style 0.
    if (List.isEmpty())
        List.append({QStringLiteral("Standard"), nullptr});
}

void SetContrastPanelColor(QWidget* Panel)
{
    if (!Panel)
        return;
    const QColor Font = Panel->palette().color(QPalette::WindowText);
    // The weights add up to 1, so the result lies between 0 and 255. Pure green text gives 153 and
    // a white panel; light grey text (192, 192, 192) gives 192 and a grey one. Rounding keeps a
    // small floating-point error from pushing that 192 below the limit.
    const int Brightness = int(std::lround(0.3 * Font.red() + 0.6 * Font.green() + 0.1 * Font.blue()));
    QPalette Palette = Panel->palette();
    Palette.setColor(QPalette::Window, Brightness < 192 ? QColor(Qt::white) : QColor(0x80, 0x80, 0x80));
    // Without this a plain child widget would not paint the Window colour set in its palette.
    Panel->setAutoFillBackground(true);
    Panel->setPalette(Palette);
}

// Applies the rule of SetContrastPanelColor to a colour given as a number; weights and limit
// should be changed in both together. The alpha byte of Color is ignored and the result is opaque.
quint32 ContrastBackgroundARGB(quint32 Color)
{
    const int Red = (Color >> 16) & 0xFF;
    const int Green = (Color >> 8) & 0xFF;
    const int Blue = Color & 0xFF;
    const long Brightness = std::lround(0.3 * Red + 0.6 * Green + 0.1 * Blue);
    return Brightness < 192 ? 0xFFFFFFFFu : 0xFF808080u;
}

int IndexOfStdColor(quint32 Color)
{
    // The whole 32-bit value is compared: 0x0000FF is found at position 9, but the same colour
    // with an alpha byte, 0xFF0000FF, gives -1.
    for (int I = 0; I < StdColorCount; ++I)
        if (StdColors[I].Color == Color)
            return I;
    return -1;
}

int ReadBoldItalic(TReader& Reader)
{
    // Two separate statements fix the reading order; within one expression C++ could evaluate the
    // calls in either order and swap the flags. False followed by true gives 2, italic only.
    const bool Bold = Reader.ReadBoolean();
    const bool Italic = Reader.ReadBoolean();
    return int(Bold) + 2 * int(Italic);
}

// The counterpart of ReadBoldItalic, with bold written first. Only the two lowest bits are kept:
// style 7 reads back as 3.
void WriteBoldItalic(TWriter& Writer, int Style)
{
    Writer.WriteBoolean((Style & 1) != 0);
    Writer.WriteBoolean((Style & 2) != 0);
}

void ReadSingleArray(TReader& Reader, QList<float>& Values)
{
    const qint32 Count = Reader.ReadInteger();
    // Checked before the list is cleared, so a negative count leaves Values as it was. A read
    // error inside the loop leaves the values read so far.
    if (Count < 0)
        throw EReadError();
    Values.clear();
    // Every value takes at least its type byte: the count cannot exceed the
    // bytes left, which the reader checks as it goes.
    for (qint32 I = 0; I < Count; ++I)
        Values.append(float(Reader.ReadFloat()));
}

// The count has to come first, because ReadSingleArray uses it to know how many values follow.
void WriteSingleArray(TWriter& Writer, const QList<float>& Values)
{
    Writer.WriteInteger(qint32(Values.size()));
    for (float V : Values)
        Writer.WriteFloat(V);
}

// ---------------------------------------------------------------------------

void ReportUnusablePrinter(TExtDialog& Dialog, bool SelectAnother)
{
    // A printer that can print has device settings and takes and prints jobs.
    if (PrinterHasDevMode() && SharedPrinter().Device().PrintsNow(SharedPrinter().GetPrinterName()))
        return;
    QString PrinterName;
    // Asking for the name can itself throw; the message is then shown with an empty name instead
    // of failing.
    try {
        PrinterName = SharedPrinter().GetPrinterName();
    } catch (const Exception&) {
    }
    const QChar Quote = QLatin1Char('"');
    QString Reason;
    if (SelectAnother) {
        if (HasNonFaxPrinter()) {
            QString NewName;
            try {
                // Read a second time, after HasNonFaxPrinter: the message names the printer found
                // unusable and the one selected now, and these may differ.
                NewName = SharedPrinter().GetPrinterName();
            } catch (const Exception&) {
            }
            Reason = QStringLiteral("Es wurde automatisch der Drucker ") + Quote + NewName + Quote + QStringLiteral(" ausgewählt.");
        } else {
            Reason = QStringLiteral("Aus diesem Grund kann das Dialog-Fenster ") + Quote + QStringLiteral("Drucker einrichten") + Quote
                     + QStringLiteral(" nicht angezeigt werden!");
        }
    } else {
        Reason = QStringLiteral("Es wird empfohlen einen anderen, verfügbaren Drucker auszuwählen!\r"
                                "(Einige Funktionen des Programms könnten sonst fehlerhaft\r"
                                "oder überhaupt nicht funktionieren!)");
    }
    Dialog.ExecuteFmtArgs(PrinterName, Reason);
}

// Returns true only for an EOSError, after the terminator has been called where one is set. The
// tests run in order and the first match wins, so a class derived from another one tested here
// must come before it.
bool ShowExceptionMessage(TExtDialog& Dialog, const std::exception& E)
{
    const auto* Own = dynamic_cast<const Exception*>(&E);
    // Exceptions from outside the program's own hierarchy offer just what(), which is read as
    // UTF-8.
    const QString Message = Own ? Own->Message() : QString::fromUtf8(E.what());
    const QChar CR = QLatin1Char('\r');

    if (dynamic_cast<const EOutOfResources*>(&E)) {
        Dialog.ExecuteFmtArgs(Message + CR + QStringLiteral("Grund: Die in Windows verfügbaren Ressourcen sind erschöpft."),
                              QStringLiteral("Beenden Sie ggf. andere Programme,\rdamit verwendete Ressourcen wieder freigegeben werden!"));
    } else if (dynamic_cast<const EOutOfMemory*>(&E) || dynamic_cast<const std::bad_alloc*>(&E)) {
        // The what() text of std::bad_alloc depends on the standard library, so a fixed German
        // text takes its place.
        const QString Text = Own ? Message : QStringLiteral("Zu wenig Arbeitsspeicher");
        Dialog.ExecuteFmtArgs(Text + CR + QStringLiteral("Grund: Kein Arbeitsspeicher mehr verfügbar."),
                              QStringLiteral("Es wird empfohlen, das Programm zu beenden!"));
    } else if (dynamic_cast<const ETabError*>(&E)) {
        Dialog.ExecuteFmtArgs(QStringLiteral("Der Zugriff auf die Datenbank erzeugte folgenden Fehler:") + CR + Message,
                              QStringLiteral("Die gewünschten Daten werden vermutlich nicht\roder nicht vollständig zur Verfügung stehen!"));
    } else if (const auto* Failed = dynamic_cast<const EPrinter*>(&E)) {
        // The printer the failure happened on: a print puts the printer
        // selected before it back before this message shows.
        QString PrinterName = Failed->PrinterName();
        // Falls back to the current printer when the exception carries no name; if that fails too,
        // the name stays empty and the message still appears.
        try {
            if (PrinterName.isEmpty())
                PrinterName = SharedPrinter().GetPrinterName();
        } catch (const Exception&) {
        }
        QString Hint;
        // The hint is chosen by comparing message texts, so an EPrinter raised with different
        // wording is shown without it.
        if (Message == QString::fromUtf8(PrinterText::Invalid) || Message == QString::fromUtf8(PrinterText::NoDevMode))
            Hint = QStringLiteral("\r\rVermutlich ist der ausgewählte Drucker ein Netzwerk-Drucker\r"
                                  "und derzeit wegen Netzproblemen nicht verfügbar!\r\r"
                                  "Eventuell kann das Problem dadurch gelöst werden,\r"
                                  "dass über \"Systemsteuerung/Drucker\" ein anderer\r"
                                  "(verfügbarer) Drucker als Standard-Drucker ausgewählt\r"
                                  "und dieses Programm neu gestartet wird.");
        Dialog.ExecuteFmtArgs(PrinterName, Message, Hint);
    } else if (const auto* OS = dynamic_cast<const EOSError*>(&E)) {
        QString Second = QStringLiteral("Das Programm wird automatisch beendet!");
        if (OS->ErrorCode == 87)
            Second = QStringLiteral("\rDie System-Ressourcen sind erschöpft!\rVermutlich sind zu viele Programme aktiv.\r\r") + Second;
        // The dialog comes before the terminator, so the user can read the reason before the
        // program is asked to end.
        Dialog.ExecuteFmtArgs(Message, Second);
        if (ProgramTerminator)
            ProgramTerminator();
        return true;
    } else {
        Dialog.ExecuteFmtArgs(Message, QStringLiteral("Es wird empfohlen, das Programm zu beenden!"));
    }
    return false;
}

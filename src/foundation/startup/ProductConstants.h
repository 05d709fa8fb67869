// Product constants and the central start-up of the foundation: the values
// every part of the program reads (product name, version, file extensions,
// format numbers, clipboard formats, the settings file, the shared data
// folders, symbol fonts), the first-run copy of the shared data, and the
// small program-wide helpers that the dialogs and the main window share: the
// exception message, the unusable-printer notice, contrast colours, file
// helpers, the standard colour names and stream helpers for older font data.
#pragma once

#include "foundation/runtime/ContentVersion.h"
#include "foundation/runtime/TList.h"
#include "platform/base/Exception.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TExtDialog;
class TGPBitmap;
class TReader;
class TWriter;

// The system's resources are exhausted ("Systemressourcen erschöpft.").
MV_DECLARE_EXCEPTION(EOutOfResources, Exception)
// No memory is left.
MV_DECLARE_EXCEPTION(EOutOfMemory, Exception)

// A failure of the operating system with its error code.
class EOSError : public Exception
{
public:
    EOSError(const QString& Message, int ErrorCode) : Exception(Message), ErrorCode(ErrorCode) {}
    int ErrorCode;
};

// ---------------------------------------------------------------------------
// Product constants, set by ProductStartup.

inline constexpr int ProductCode = 29;
inline constexpr int VersionMajor = 2;
inline constexpr int VersionMinor = 2;
extern QString ProductName;         // "Mervalo"
extern QString ProductInternalName; // "VarnMervalo"
extern QString ProductAbbreviation; // "MVL"
extern QString LayoutExtension;     // ".mvk"
extern QString VersionText;         // "2.02"
extern QString ProductTitle;        // "Mervalo 2.02"
extern QString SettingsFileName;    // GetLocalDataFolder + "MVL.opt"
extern QString BackupExtension;     // "MVL"
extern QString BackupFilter;        // "MVL-Backup-Datei|*.MVL"
extern QString NoticeLine;

// The clipboard type of a named clipboard format of the platform.
QString NamedClipboardFormat(const QString& Name);

// ---------------------------------------------------------------------------
// Central values, set by CentralStartup.

extern bool LowMemory;              // 512 MB of memory or less
extern QString SharedFilesFolder;   // the shipped read-only data
extern QString CommonFilesFolder;   // the writable copy shared by all documents
extern QString PatternFolder;       // CommonFilesFolder + "Füllmuster/"
extern QString StructureFolder;     // CommonFilesFolder + "Strukturen/"
extern QString FrameSymbolFolder;   // CommonFilesFolder + "R-Symbole/"
// "BM_FONT_DECORATIVE", "BM_FONT_MODERN", "BM_FONT_ROMAN", "BM_FONT_SCRIPT",
// "BM_FONT_SWISS", "BM_FONT_SYMBOL", "BM_FONT_DONTCARE" in this order. Only
// the font lists of the dialogs show them, so they are drawn on first use
// (drawing their letters loads five font faces) and kept until
// CentralShutdown.
const std::vector<std::unique_ptr<TGPBitmap>>& FontFamilyPictures();

// The provider of the files a backup archives; ProductStartup sets it to
// ListBackupFiles.
extern std::function<void(QStringList&)> BackupFileListProvider;

// Start-up before any window exists: memory, folders, first-run copies of the
// shared data, cursors, the data folder, symbol fonts and the sibling
// clipboard format. The texture and structure catalogues are
// loaded from PatternFolder and StructureFolder by the fill model afterwards.
void CentralStartup();
void CentralShutdown();
// Product constants, the field clipboard format, the settings file name, the
// backup file list provider, the data-field catalogue and the product
// registry key.
void ProductStartup();
void ProductShutdown();

// ---------------------------------------------------------------------------
// Routines

// When PatternFolder does not exist: creates it and copies the shipped
// pattern, structure and frame-symbol files into the three folders. Failures
// are not reported.
void InstallCommonFiles();
// The installed scalable fonts of the symbol character set, sorted and
// without duplicates; EOutOfResources without a screen.
void EnumerateSymbolFonts(QStringList& Fonts);
// The same list, the program's own fonts included, asked for once at the
// first use (only the symbol dialogs offer it); empty without a screen.
const QStringList& SymbolFonts();
// The settings file and the user's data files that a backup archives.
void ListBackupFiles(QStringList& List);
// Name + LayoutExtension, in LayoutsFolder when Name has no folder. A name
// that ends in a layout document's or backup's extension keeps it; any
// other dot in the name stays part of it.
QString MakeLayoutPath(const QString& Name);
// The base path of a layout document's file, to which ".mvk", ".~mvk" and
// ".mvbak" are appended: the name whole, only a trailing ".mvk" or ".pvl"
// (any case) taken off, with Backups also ".mvbak" and ".pvbak"
// ("Fest.2026" stays "Fest.2026", "a.b.mvk" becomes "a.b").
QString LayoutBasePath(const QString& FileName, bool Backups = false);
// The file a history entry (a document's base path, or its name alone in
// LayoutsFolder; another file by its full name) opens: the layout document
// of that name first, then a file named exactly so; when neither exists,
// MakeLayoutPath of the entry.
QString HistoryEntryPath(const QString& Entry);
// Moves the files of Source into Target (created) with the status window's
// progress; true when Source could then be removed.
bool MoveFolderFiles(const QString& Source, const QString& Target);
// Sorts dropped files into pictures and metafiles, last to first; true when
// either list is not empty.
bool SplitPictureFiles(const QStringList& Files, QStringList& Pictures, QStringList& Metafiles);
// The German names of the styles the family offers (object: the style
// number); "Standard" alone when it offers none.
void FillFontStyleList(const QString& FamilyName, TStringObjects& List);
// White behind a dark font colour, grey behind a light one.
void SetContrastPanelColor(QWidget* Panel);
quint32 ContrastBackgroundARGB(quint32 Color);

struct TColorEntry
{
    quint32 Color; // 0x00BBGGRR
    const char* Name;
};
inline constexpr int StdColorCount = 18;
extern const TColorEntry StdColors[StdColorCount];
// Position 0 .. 17 in the standard colours, -1 when absent.
int IndexOfStdColor(quint32 Color);

// Older font styles: two Booleans, bold first; style = bold + 2 × italic.
int ReadBoldItalic(TReader& Reader);
void WriteBoldItalic(TWriter& Writer, int Style);
// An Integer count, then each value as an extended float.
void ReadSingleArray(TReader& Reader, QList<float>& Values);
void WriteSingleArray(TWriter& Writer, const QList<float>& Values);

// Tells the user that the selected printer cannot be used (nothing when it
// can): Dialog gets the printer's name and the reason.
void ReportUnusablePrinter(TExtDialog& Dialog, bool SelectAnother);
// Fills Dialog by the class of E and shows it. After an operating-system
// error the program ends (ProgramTerminator); true then.
bool ShowExceptionMessage(TExtDialog& Dialog, const std::exception& E);
// Ends the program after an operating-system error; by default it leaves
// the application's event loop with exit code 1.
extern std::function<void()> ProgramTerminator;

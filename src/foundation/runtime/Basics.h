// Program folders, the command line, the debug protocol and the small file,
// string, number and rectangle helpers that every part of the program uses.
//
// Folder values end in "/". The maker's folder below the user's data folder
// (XDG data home) is "Varno/"; the settings file "MVL.opt" lies there.
// Shared read-only data (textures, structures, the default sheet schemas)
// comes from the installed share/mervalo folder, or from data/ of the source
// tree when the program runs from a build tree (GetSharedDataFolder).
#pragma once

#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/TRect.h"

#include <QByteArrayView>
#include <QCursor>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

MV_DECLARE_EXCEPTION(EFOpenError, Exception)

// ---------------------------------------------------------------------------
// Program-wide values, set by InitBasics and read-only afterwards.

extern bool DebugMode;             // a parameter begins with "-Debug"
extern QString ProgramName;        // file name of the program without folder and extension
extern QString ProgramFolder;      // folder of the program file
extern QString LocalAppDataFolder; // GetLocalAppDataFolder
extern QString DocumentsFolder;    // GetPersonalFolder
extern QString TempFolder;         // GetSystemFolder(2)
extern QString DataFolder;         // set by SetDataFolder
extern TFormatSettings EnglishFormatSettings; // "," thousands and "." decimals

// Lets writes past the file-size limit fail instead of ending the program
// (every call); determines the values above from the application object
// (which must exist) and opens the debug protocol in debug mode. Runs once;
// later calls do nothing more.
void InitBasics();
// Closes the debug protocol and clears the cached folders.
void DoneBasics();

// The maker's folder name below the data folders.
inline constexpr char MakerFolderName[] = "Varno/";

// ---------------------------------------------------------------------------
// Folders (each result ends in "/"; folders named "created" are made with
// all missing parents).

// The folder for a shell folder number of the old system: 0x05 documents,
// 0x1A and 0x1C the user's data folder, 0x23 the common data folder (the
// user's data folder too: FindCommonDataFolder is it plus "Varno/"), 0x26
// the program's installed files; empty for other numbers.
QString GetShellFolderPath(int Csidl);
// The user's data folder plus "Varno/", created every time.
QString GetAppDataFolder();
// The folder shared by all documents and data of the maker ("Varno/" below
// the user's data folder); Folder receives it; false when it cannot be made.
bool FindCommonDataFolder(QString& Folder);
// FindCommonDataFolder, determined on first use and cached.
QString GetCommonDataFolder();
// The user's data folder (XDG data home), created.
QString GetLocalAppDataFolder();
// GetLocalAppDataFolder plus "Varno/", created.
QString FindLocalDataFolder();
// FindLocalDataFolder, determined on first use and cached.
QString GetLocalDataFolder();
// The user's documents folder; the home folder when there is none; created.
QString GetPersonalFolder();
// 0 the system's shared data folder, 1 the system's library folder, 2 the
// temporary folder.
QString GetSystemFolder(int Kind);
// DataFolder := GetAppDataFolder + SubFolder + "/" (or GetAppDataFolder alone).
void SetDataFolder(const QString& SubFolder = QString());
// The program's shipped read-only data: the installed share/mervalo folder,
// or data/ of the source tree when the program runs from its build tree.
QString GetSharedDataFolder();

// ---------------------------------------------------------------------------
// Debug protocol: "@DebugProt-<user>.txt" next to the program file, or in
// GetLocalDataFolder when the program's folder cannot be written.

void OpenDebugProtocol();
// Writes one line (CR LF) and flushes; nothing unless DebugMode.
void WriteDebugProtocol(const QString& Text);
void CloseDebugProtocol();
// The file the protocol is written to (empty while it is closed).
QString DebugProtocolFileName();

// ---------------------------------------------------------------------------
// Command line (the parameters after the program name).

// The parameters; InitBasics takes them from the application object.
const QStringList& CmdLineParams();
void SetCmdLineParams(const QStringList& Params);
// True when a parameter begins with Prefix (case-insensitive).
bool HasCmdLineSwitch(const QString& Prefix);
// The first parameter beginning with Prefix, without it, at most 255
// characters, trimmed; empty when none matches.
QString GetCmdLineParamValue(const QString& Prefix);
// The first parameter that is no switch ("-Name..." or "/NAME=..."): the
// document to open; empty when there is none.
QString GetCmdLineDocumentName();

// ---------------------------------------------------------------------------
// Memory and system

qint64 GetAvailPhysMemMB();
qint64 GetTotalPhysMemMB();
// Program files carry no version resource here: all four numbers are 0 and
// the result is the system's code for missing version data (1813).
int GetFileVersionNumbers(const QString& FileName, int& Major, int& Minor, int& Release, int& Build);
// The logged-on user's name; empty when it cannot be found.
QString GetWindowsUserName();

// Shift state bits, in the old order.
enum TShiftStateBit : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using TShiftState = unsigned;
TShiftState GetCurrentShiftState();

// ---------------------------------------------------------------------------
// Files. Searches find normal, read-only and hidden files, no folders. Masks
// use "*" and "?" and compare without regard to case; "*.*" matches every
// name.

// Extension from the last "." of the file name on ("" when there is none).
QString ExtractFileExt(const QString& FileName);
QString ExtractFileName(const QString& FileName);
// Folder part including the final "/".
QString ExtractFilePath(const QString& FileName);
QString ReplaceFileExt(const QString& FileName, const QString& NewExt);
QString ExtractFileBaseName(const QString& Path);
// The last N folder names of the file's folder, each followed by "/".
QString ExtractLastFolders(const QString& FileName, int N);
bool FolderExists(const QString& Path);
bool FolderIsEmpty(const QString& Folder);
void CountFiles(const QString& Folder, const QString& Mask, int& Count);
// Copies (overwriting) / moves every matching file and steps the progress
// line once per file. A moved file whose name exists in Target stays.
void CopyFiles(const QString& Source, const QString& Target, const QString& Mask);
void MoveFiles(const QString& Source, const QString& Target, const QString& Mask);
// Copies a file into TargetFolder (ending in "/"); a taken name gets 1, 2, 3
// ... after its base name. UsedName is the name used; true when it had to be
// changed. A failing copy is ignored.
bool CopyFileUniqueName(const QString& SourceFile, const QString& TargetFolder, QString& UsedName);
// The file's size; 0 on any failure.
qint64 GetFileSizeByName(const QString& FileName);
// A UTF-16LE file without its first two bytes (the byte-order mark).
// Throws EFOpenError when the file cannot be read; files above MaxBytes are
// refused the same way.
QString ReadUnicodeTextFile(const QString& FileName, qint64 MaxBytes = 64 * 1024 * 1024);
// Full path of every matching entry of Folder that is no folder: files, and
// pipes, sockets, device files and broken links.
void AddMatchingFiles(QStringList& List, const QString& Folder, const QString& Mask);
// Full path of every such entry of Folder matching Mask whose name the file
// system holds in bytes that are no UTF-8 text: AddMatchingFiles cannot see
// them, as no path of the program names them. Each path carries the
// replacement character (U+FFFD) for those bytes.
void AddUndecodableFiles(QStringList& List, const QString& Folder, const QString& Mask);

// The progress line steps through this hook, which the progress unit sets.
extern std::function<void()> ProgressLineStepHook;

// ---------------------------------------------------------------------------
// Strings and numbers

QString IncludeTrailingStr(const QString& S, const QString& Ch);
QString ExcludeTrailingStr(const QString& S, const QString& Ch);
// Character at the 1-based Pos, or character 0 outside S.
QChar CharAtPos(const QString& S, int Pos);
bool IsDigitChar(QChar C);
bool IsAllDigits(const QString& S);
// The number formed by the digits at the end of S (0 when there are none;
// limited to the integer range).
int GetTrailingNumber(const QString& S);
// S without every character (code point) that occurs in Chars.
QString RemoveChars(const QString& S, const QString& Chars);
// The N-th part (1-based) of S split at Sep. Only the first character of a
// longer Sep is cut before the next part, as the old routine did.
QString GetDelimitedItem(const QString& S, int N, const QString& Sep);
// "|" becomes LF CR (in this order).
QString PipesToLineBreaks(const QString& S);
// With a CR LF pair: CR becomes a blank and LF is dropped; otherwise "|"
// becomes a blank.
QString LineBreaksToSpaces(const QString& S);
QString IntToStrZeroPad(qint64 Value, int Digits);
// Digits grouped by three with the locale's thousands separator.
QString IntToStrThousands(qint64 Value);
// From the 1-based Start: "-" and digits, skipping thousands separators,
// up to the first other character.
QString ExtractDigits(const QString& Text, int Start);
int GroupedStrToIntDef(const QString& S, int Default);
// Sorts in place, case-insensitively in the locale's order.
void SortStrings(QStringList& List);
inline QString IfThenStr(bool Flag, const QString& A, const QString& B) { return Flag ? A : B; }
inline int IfThenInt(bool Flag, int A, int B) { return Flag ? A : B; }
inline int MaxInteger(int A, int B) { return A > B ? A : B; }
inline int MinInteger(int A, int B) { return A < B ? A : B; }
inline void IncSingle(float& V, float X) { V += X; }
inline void DecSingle(float& V, float X) { V -= X; }
inline bool DecrementAndTest(int& N) { return --N <= 0; }
// Unsigned division with 16-bit results. A zero divisor throws EDivByZero;
// a quotient above 65535 is limited to 65535 (the remainder stays the true
// remainder) instead of the old processor fault.
void DivModWord(quint32 Dividend, quint16 Divisor, quint16& Quotient, quint16& Remainder);
// Wrapping sum of the 32-bit little-endian words (a trailing 1 to 3 bytes
// are ignored).
quint32 StreamChecksum(QByteArrayView Data);
// A text of N + 1 characters, one per number of Values (missing numbers
// end the text early).
QString BuildHiddenString(const QList<int>& Values, int N);

// ---------------------------------------------------------------------------
// Rectangles and points (div 2 truncates toward zero)

inline int RectWidth(const TRect& R) { return R.Right - R.Left; }
inline int RectHeight(const TRect& R) { return R.Bottom - R.Top; }
TRect NormalizeRect(const TRect& R);
bool RectInsideRect(const TRect& A, const TRect& B);
TRect CenterRectIn(const TRect& R, const TRect& Container);
// HCode 0 left, 1 right, 2 centre; VCode 0 top, 1 centre, 2 bottom.
TRect AlignRectIn(const TRect& R, const TRect& Container, int HCode, int VCode);
TRect AlignedSquareInRect(const TRect& R, int HCode, int VCode);
TRect FitRectProportional(const TRect& Source, const TRect& Container);
// 0 outside R grown by Grow; else 1..9, the nine zones row by row.
int HitTestRectZone(const TRect& R, int X, int Y, int Edge, int Grow);
void RotatePoint(int& X, int& Y, int CX, double Angle, int CY);
void RotatePointCosSin(int& X, int& Y, int CX, double Cos, double Sin, int CY);

// ---------------------------------------------------------------------------
// Forms and cursors

// The program's main window; set by the main window when it is created.
extern QWidget* MainForm;
// 1 screen, 2 main window, 3 the form's owner (parent), 4 the active window.
void CenterFormOn(QWidget* Form, int Mode);
void CenterFormOnMainForm(QWidget* Form);
// Keeps a window on its screen's work area with its frame: a larger one
// shrinks as far as its minimum size allows (its TFitScrollArea parts give
// way and scroll where that minimum is larger than the screen), one reaching
// past an edge moves in. Nothing changes for a window that lies inside
// already.
void FitFormOnScreen(QWidget* Form);

// The page view's cursors by their numbers 98 to 106 ("CR_HANDZU",
// "CR_HAND", "CR_MOVE", "CR_ROTATE", "CR_ADDOBJ", "CR_CENTER", "CR_ZOOMIN",
// "CR_ZOOMOUT", "CR_EDITCROSS"); the arrow for other numbers.
QCursor ProgramCursor(int Number);
// Registers a further cursor under its number (the central start-up adds
// 200 and 202 to 205); ProgramCursor then returns it.
void RegisterProgramCursor(int Number, const QCursor& Cursor);

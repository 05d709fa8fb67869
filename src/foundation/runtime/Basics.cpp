/*
 * Holds the program's basic services: start-up state, folder paths, the debug log, command-line
 * lookup, memory figures, file and string helpers, rectangle arithmetic, and placing of forms and
 * cursors. InitBasics fills the globals that much of the rest reads, in a fixed order: parameters
 * first, then the program folder, then the debug log that depends on both. Folder functions pass
 * through MadeFolder or WithSlash where callers append a name directly, and two of them cache
 * their answer until DoneBasics. File functions share one mask and listing pair, so they agree on
 * which names match. Form placement settles the size of a window before its position, because the
 * position is worked out from the framed size.
 */
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/FitScrollArea.h"
#include "platform/base/Utf16.h"

#include <QApplication>
#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <QtEndian>
#include <cmath>
#include <csignal>
#include <dirent.h>
#include <sys/stat.h>
#include <limits>
#include <pwd.h>
#include <unistd.h>

bool DebugMode = false;
QString ProgramName;
QString ProgramFolder;
QString LocalAppDataFolder;
QString DocumentsFolder;
QString TempFolder;
QString DataFolder;
TFormatSettings EnglishFormatSettings;
// May be null: the centring functions then fall back to the work area, and FrameMargins looks at
// other windows.
QWidget* MainForm = nullptr;
std::function<void()> ProgressLineStepHook;

namespace {

bool Initialised = false;
// The two cached folders are looked up on first use; an empty string means not yet looked up.
QString CachedCommonDataFolder;
QString CachedLocalDataFolder;
QStringList Params;
// Owned here; not null only while the log file is open. OpenDebugProtocol sets it and
// CloseDebugProtocol deletes it.
QFile* DebugProtocol = nullptr;

// An empty folder would become "/", the root, so callers whose path may be empty test for that
// first.
QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The folder, created with its parents; empty when it cannot be made.
QString MadeFolder(const QString& folder)
{
    // Without this test an empty path would come back as "/".
    if (folder.isEmpty())
        return QString();
    QDir().mkpath(folder);
    return WithSlash(folder);
}

QString XdgDataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void StepProgressLine()
{
    // Calling an empty std::function throws, so a program without a progress display needs this
    // test.
    if (ProgressLineStepHook)
        ProgressLineStepHook();
}

// The wildcard is converted to an anchored expression, so the whole name has to match, in either
// case. An empty mask and "*.*" both become "*": a name without a dot, such as "README", matches
// "*.*" too.
QRegularExpression MaskPattern(const QString& mask)
{
    const QString m = mask.isEmpty() || mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(m),
                              QRegularExpression::CaseInsensitiveOption);
}

// Names of the matching files (no folders) of Folder, in name order.
QStringList MatchingFiles(const QString& folder, const QString& mask)
{
    QStringList result;
    if (folder.isEmpty())
        return result;
    const QRegularExpression re = MaskPattern(mask);
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // isFile() follows links, so a link to a file is listed while a broken link is not.
    for (const QFileInfo& fi : entries)
        if (fi.isFile() && re.match(fi.fileName()).hasMatch())
            result << fi.fileName();
    return result;
}

// Moves or copies one file, replacing the target when Overwrite is set.
bool CopyOne(const QString& from, const QString& to, bool overwrite)
{
    // QFile::copy refuses an existing target, so the old file has to go first. Without overwrite
    // an existing target stays untouched and the result is false.
    if (QFileInfo::exists(to)) {
        if (!overwrite)
            return false;
        QFile::remove(to);
    }
    return QFile::copy(from, to);
}

// Draws a 32 x 32 cursor image. The hot spots in ProgramCursor depend on this geometry: the rotate
// circle is centred at (16, 16), the lens at 3 + 16 / 2 = 11 in both directions.
QPixmap CursorPicture(int number)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen outline(Qt::white, 3);
    QPen ink(Qt::black, 1.5);
    // Strokes the same shape twice, a wide white line under a thin black one, so that the cursor
    // stays visible on light and dark backgrounds.
    auto both = [&](const std::function<void()>& draw) {
        p.setPen(outline);
        draw();
        p.setPen(ink);
        draw();
    };
    if (number == 101) { // rotate: an open circle with an arrow head
        both([&] {
            // Qt counts arc angles in sixteenths of a degree: the arc starts at 30 degrees and
            // spans 300, which leaves a gap of 60 degrees on the right for the arrow head.
            p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 300 * 16);
            p.drawLine(QPointF(24, 8), QPointF(26, 14));
            p.drawLine(QPointF(26, 14), QPointF(20, 13));
        });
    } else { // zoom in / out: a magnifier with "+" or "-"
        both([&] {
            p.drawEllipse(QRectF(3, 3, 16, 16));
            p.drawLine(QPointF(17, 17), QPointF(28, 28));
            p.drawLine(QPointF(7, 11), QPointF(15, 11));
            // The horizontal bar is shared; only 104 gets the upright one that turns "-" into "+".
            if (number == 104)
                p.drawLine(QPointF(11, 7), QPointF(11, 15));
        });
    }
    return pm;
}

} // namespace

// ---------------------------------------------------------------------------
// Start-up

void InitBasics()
{
    // A file that grows past the process's file-size limit fails its write
    // with EFBIG, which the writer reports with its reason like a full disk;
    // the signal's default would end the program with the user's work.
    std::signal(SIGXFSZ, SIG_IGN);
    // Later calls only repeat the signal setting above; globals changed since the first call keep
    // their values.
    if (Initialised)
        return;
    Initialised = true;
    const QStringList args = QCoreApplication::arguments();
    // The first argument is the program itself. Params must be set before the switch test below,
    // which searches it.
    Params = args.mid(1);
    DebugMode = HasCmdLineSwitch(QStringLiteral("-Debug"));
    TempFolder = GetSystemFolder(2);
    const QString exe = QCoreApplication::applicationFilePath();
    ProgramName = QFileInfo(exe).completeBaseName();
    // Falls back to the name the program was started with when its file path is not known.
    if (ProgramName.isEmpty() && !args.isEmpty())
        ProgramName = QFileInfo(args.first()).completeBaseName();
    ProgramFolder = WithSlash(QCoreApplication::applicationDirPath());
    LocalAppDataFolder = GetLocalAppDataFolder();
    DocumentsFolder = GetPersonalFolder();
    // Needs ProgramFolder, set above, because the log goes there by preference.
    if (DebugMode)
        OpenDebugProtocol();
    // Starts from a copy of the current settings, so only the two separators differ from them.
    EnglishFormatSettings = FormatSettings();
    EnglishFormatSettings.ThousandSeparator = QLatin1Char(',');
    EnglishFormatSettings.DecimalSeparator = QLatin1Char('.');
}

// Clearing the cached folders makes the next request look them up again. The globals and the
// parameters stay as they are.
void DoneBasics()
{
    CloseDebugProtocol();
    CachedCommonDataFolder.clear();
    CachedLocalDataFolder.clear();
}

// ---------------------------------------------------------------------------
// Folders

QString GetShellFolderPath(int Csidl)
{
    switch (Csidl) {
    case 0x05: {
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return docs.isEmpty() ? QString() : WithSlash(docs);
    }
    case 0x1A:
    case 0x1C:
    case 0x23: {
        // The common data (shared by all documents, written by the program) lie in the user's
        // data folder, like FindCommonDataFolder's; the installed files are read only.
        const QString data = XdgDataHome();
        return data.isEmpty() ? QString() : WithSlash(data);
    }
    case 0x26:
        return GetSharedDataFolder();
    default:
        return QString();
    }
}

// Without a data location of the user, a "Data" folder beside the program takes its place.
// ProgramFolder must be set by then, as InitBasics does.
QString GetAppDataFolder()
{
    const QString base = XdgDataHome();
    if (base.isEmpty())
        return MadeFolder(ProgramFolder + QStringLiteral("Data"));
    return MadeFolder(WithSlash(base) + QLatin1String(MakerFolderName));
}

// Folder is filled in even when the result is false, and no slash is added after the maker's name,
// unlike the paths from MadeFolder.
bool FindCommonDataFolder(QString& Folder)
{
    const QString base = GetShellFolderPath(0x23);
    Folder = (base.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share/") : base) + QLatin1String(MakerFolderName);
    QDir().mkpath(Folder);
    // Checks the folder itself rather than the result of mkpath, so a plain file of that name
    // counts as a failure.
    return QFileInfo(Folder).isDir();
}

// Keeps the path whatever FindCommonDataFolder reports, so callers that must know whether the
// folder exists ask that function directly.
QString GetCommonDataFolder()
{
    if (CachedCommonDataFolder.isEmpty())
        FindCommonDataFolder(CachedCommonDataFolder);
    return CachedCommonDataFolder;
}

QString GetLocalAppDataFolder()
{
    const QString base = XdgDataHome();
    return MadeFolder(base.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : base);
}

QString FindLocalDataFolder()
{
    return MadeFolder(GetLocalAppDataFolder() + QLatin1String(MakerFolderName));
}

// An empty result is not kept, so the lookup runs again at the next call.
QString GetLocalDataFolder()
{
    if (CachedLocalDataFolder.isEmpty())
        CachedLocalDataFolder = FindLocalDataFolder();
    return CachedLocalDataFolder;
}

QString GetPersonalFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return MadeFolder(docs);
}

// 0 and 1 are fixed system folders; other numbers give the temporary folder, which InitBasics asks
// for with 2.
QString GetSystemFolder(int Kind)
{
    switch (Kind) {
    case 0: return QStringLiteral("/usr/share/");
    case 1: return QStringLiteral("/usr/lib/");
    default: return WithSlash(QDir::tempPath());
    }
}

void SetDataFolder(const QString& SubFolder)
{
    // GetAppDataFolder ends in a slash, so SubFolder is appended directly and must not begin with
    // a separator of its own.
    DataFolder = SubFolder.isEmpty() ? GetAppDataFolder() : MadeFolder(GetAppDataFolder() + SubFolder);
}

QString GetSharedDataFolder()
{
    // An installed program finds its data in ../share/mervalo beside bin/.
    const QString relocated =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/mervalo")).canonicalPath();
    // canonicalPath() is empty for a path that does not exist, so this doubles as the test for an
    // installed layout. The build tree comes next, and the compiled-in install folder is returned
    // last without being tested.
    if (!relocated.isEmpty())
        return WithSlash(relocated);
    const QString build = QStringLiteral(MV_BUILD_DATA_DIR);
    if (QFileInfo(build).isDir())
        return WithSlash(build);
    return WithSlash(QStringLiteral(MV_INSTALL_DATA_DIR));
}

// ---------------------------------------------------------------------------
// Debug protocol

void OpenDebugProtocol()
{
    // Closes a log that is still open, which would otherwise leak, and allows reopening. The file
    // is truncated, so a log holds only what was written since its last opening.
    CloseDebugProtocol();
    const QString name = QStringLiteral("@DebugProt-") + GetWindowsUserName() + QStringLiteral(".txt");
    // Next to the program file where that folder can be written, else in the
    // user's data folder of the maker.
    QStringList folders;
    // Being writable is only a hint; the open in the loop below decides, and a failure there moves
    // on to the user's folder.
    if (!ProgramFolder.isEmpty() && QFileInfo(ProgramFolder).isWritable())
        folders << ProgramFolder;
    folders << GetLocalDataFolder();
    for (const QString& folder : folders) {
        auto* file = new QFile(folder + name);
        if (file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            DebugProtocol = file;
            return;
        }
        delete file;
    }
}

void WriteDebugProtocol(const QString& Text)
{
    if (!DebugMode)
        return;
    // Opens the log on demand, for the case that DebugMode was switched on after start-up or an
    // earlier open failed.
    if (!DebugProtocol)
        OpenDebugProtocol();
    if (!DebugProtocol)
        return;
    DebugProtocol->write(Text.toUtf8() + "\r\n");
    // Hands the line to the system at once, so that it is not lost in the buffer if the program
    // ends abnormally.
    DebugProtocol->flush();
}

void CloseDebugProtocol()
{
    if (DebugProtocol) {
        DebugProtocol->close();
        delete DebugProtocol;
        DebugProtocol = nullptr;
    }
}

QString DebugProtocolFileName()
{
    return DebugProtocol ? DebugProtocol->fileName() : QString();
}

// ---------------------------------------------------------------------------
// Command line

const QStringList& CmdLineParams()
{
    return Params;
}

// Replaces the list searched by the functions below. DebugMode is not worked out again from it.
void SetCmdLineParams(const QStringList& ParamList)
{
    Params = ParamList;
}

// A prefix test, so "-Debug" also accepts "-debugging". Params is empty until InitBasics or
// SetCmdLineParams fills it.
bool HasCmdLineSwitch(const QString& Prefix)
{
    for (const QString& p : Params)
        if (p.startsWith(Prefix, Qt::CaseInsensitive))
            return true;
    return false;
}

// The first parameter with the prefix wins: for the prefix "-File=" the parameter "-file= a.txt"
// gives "a.txt". At most 255 characters are taken, and a missing parameter cannot be told from one
// without a value.
QString GetCmdLineParamValue(const QString& Prefix)
{
    for (const QString& p : Params)
        if (p.startsWith(Prefix, Qt::CaseInsensitive))
            return p.mid(Prefix.size(), 255).trimmed();
    return QString();
}

QString GetCmdLineDocumentName()
{
    // Absolute paths also begin with a slash, so only "/word" alone or "/word=..." counts as a
    // switch. "/home/a.txt" is a document, because a slash and not "=" or the end follows the
    // first word.
    static const QRegularExpression slashSwitch(QStringLiteral("^/[A-Za-z]+(=|$)"));
    for (const QString& p : Params) {
        if (p.isEmpty() || p.startsWith(QLatin1Char('-')) || slashSwitch.match(p).hasMatch())
            continue;
        return p;
    }
    return QString();
}

// ---------------------------------------------------------------------------
// Memory and system

namespace {

// Returns the figure of one entry in kB, or -1 when the file, the entry or its number cannot be
// read. The key is compared with its colon, so a longer key with the same beginning does not
// match.
qint64 MemInfoKb(const char* key)
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray k(key);
    while (!f.atEnd()) {
        const QByteArray line = f.readLine(256);
        if (line.startsWith(k + ':')) {
            // "MemTotal:   16000 kB" leaves "16000 kB" after simplified(), and the first part is
            // the number.
            const QList<QByteArray> parts = line.mid(k.size() + 1).simplified().split(' ');
            bool ok = false;
            const qint64 v = parts.value(0).toLongLong(&ok);
            return ok ? v : -1;
        }
    }
    return -1;
}

} // namespace

qint64 GetAvailPhysMemMB()
{
    // MemAvailable also counts cache the kernel can give back; the fallback below sees free pages
    // only and so tends to report less.
    const qint64 kb = MemInfoKb("MemAvailable");
    if (kb >= 0)
        return kb / 1024;
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long size = sysconf(_SC_PAGESIZE);
    // Widened before multiplying, so the byte count does not overflow where long has 32 bits.
    // 2000000 pages of 4096 bytes give 7812 MB.
    return pages > 0 && size > 0 ? static_cast<qint64>(pages) * size / 1048576 : 0;
}

qint64 GetTotalPhysMemMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && size > 0)
        return static_cast<qint64>(pages) * size / 1048576;
    const qint64 kb = MemInfoKb("MemTotal");
    return kb > 0 ? kb / 1024 : 0;
}

// Reads nothing from the file: the four parts are zero and the result is the same constant for any
// name.
int GetFileVersionNumbers(const QString& FileName, int& Major, int& Minor, int& Release, int& Build)
{
    Q_UNUSED(FileName);
    Major = Minor = Release = Build = 0;
    return 1813;
}

QString GetWindowsUserName()
{
    // Asks for the effective user, and uses the environment only when the user database has no
    // entry.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

TShiftState GetCurrentShiftState()
{
    TShiftState s = 0;
    // Asks the platform for the keys held at this moment; the mouse buttons below are those known
    // from the events received so far.
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    const Qt::MouseButtons b = QGuiApplication::mouseButtons();
    if (b & Qt::LeftButton)
        s |= ssLeft;
    if (b & Qt::RightButton)
        s |= ssRight;
    if (b & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// ---------------------------------------------------------------------------
// Files

QString ExtractFileExt(const QString& FileName)
{
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
    return dot > slash ? FileName.mid(dot) : QString();
}

// Without a slash lastIndexOf gives -1, so the cut is at 0 and the whole text is the name.
// ExtractFilePath relies on the same sum and gives an empty path.
QString ExtractFileName(const QString& FileName)
{
    return FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExtractFilePath(const QString& FileName)
{
    return FileName.left(FileName.lastIndexOf(QLatin1Char('/')) + 1);
}

// NewExt brings its own dot. A name without an extension gets NewExt appended.
QString ReplaceFileExt(const QString& FileName, const QString& NewExt)
{
    return FileName.left(FileName.size() - ExtractFileExt(FileName).size()) + NewExt;
}

QString ExtractFileBaseName(const QString& Path)
{
    const QString name = ExtractFileName(Path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

// Walks up from the file, putting each folder in front: "/a/b/c/x.txt" with N = 2 gives "c/" and
// then "b/c/". Fewer folders than N give what there is.
QString ExtractLastFolders(const QString& FileName, int N)
{
    QString folder = ExtractFilePath(FileName);
    QString result;
    for (int i = 0; i < N; ++i) {
        // ExtractFileName would return an empty name for a path that ends in a slash.
        while (folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        if (folder.isEmpty())
            break;
        const QString name = ExtractFileName(folder);
        // A drive ("X:") ends the walk, as does the root.
        if (name.isEmpty() || (name.size() == 2 && name[1] == QLatin1Char(':')))
            break;
        result.prepend(name + QLatin1Char('/'));
        folder = ExtractFilePath(folder);
    }
    return result;
}

bool FolderExists(const QString& Path)
{
    return !Path.isEmpty() && QFileInfo(Path).isDir();
}

// Only files count: a folder that holds nothing but subfolders is empty here, and so is one that
// does not exist.
bool FolderIsEmpty(const QString& Folder)
{
    return MatchingFiles(Folder, QStringLiteral("*")).isEmpty();
}

// Adds to Count, so several folders can be summed; the caller sets the starting value.
void CountFiles(const QString& Folder, const QString& Mask, int& Count)
{
    Count += static_cast<int>(MatchingFiles(Folder, Mask).size());
}

void CopyFiles(const QString& Source, const QString& Target, const QString& Mask)
{
    const QString src = WithSlash(Source);
    const QString dst = WithSlash(Target);
    // The list is complete before the first copy, so files created during the loop are not picked
    // up.
    for (const QString& name : MatchingFiles(src, Mask)) {
        CopyOne(src + name, dst + name, true);
        StepProgressLine();
    }
}

// A file whose name already exists in the target stays in the source folder; the progress still
// steps for it, which keeps the step count equal to the number of matches.
void MoveFiles(const QString& Source, const QString& Target, const QString& Mask)
{
    const QString src = WithSlash(Source);
    const QString dst = WithSlash(Target);
    for (const QString& name : MatchingFiles(src, Mask)) {
        if (!QFileInfo::exists(dst + name)) {
            // Across file systems a rename fails: copy, then remove.
            if (!QFile::rename(src + name, dst + name) && CopyOne(src + name, dst + name, false))
                QFile::remove(src + name);
        }
        StepProgressLine();
    }
}

// Puts a number after the base name until it is free: with "a.txt" and "a1.txt" present the copy
// is "a2.txt". TargetFolder must end in a slash. The result says whether the name was changed, not
// whether the copy succeeded.
bool CopyFileUniqueName(const QString& SourceFile, const QString& TargetFolder, QString& UsedName)
{
    const QString name = ExtractFileName(SourceFile);
    const QString ext = ExtractFileExt(name);
    const QString base = name.left(name.size() - ext.size());
    UsedName = name;
    bool changed = false;
    for (int i = 1; QFileInfo::exists(TargetFolder + UsedName); ++i) {
        UsedName = base + QString::number(i) + ext;
        changed = true;
    }
    QFile::copy(SourceFile, TargetFolder + UsedName);
    return changed;
}

// Zero stands for an empty file as well as for one that cannot be opened.
qint64 GetFileSizeByName(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const qint64 size = f.size();
    return size < 0 ? 0 : size;
}

QString ReadUnicodeTextFile(const QString& FileName, qint64 MaxBytes)
{
    QFile f(FileName);
    // The size is checked before reading, so a file over the limit is not loaded into memory. It
    // raises the same error as one that cannot be opened.
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxBytes)
        throw EFOpenError(Format("Datei %s kann nicht geöffnet werden", FileName));
    const QByteArray bytes = f.readAll();
    // The first two bytes, the place of the byte order mark, are dropped without being examined. A
    // shorter file counts as empty text.
    return bytes.size() < 2 ? QString() : DecodeUtf16LE(QByteArrayView(bytes).sliced(2));
}

void AddMatchingFiles(QStringList& List, const QString& Folder, const QString& Mask)
{
    if (Folder.isEmpty())
        return;
    const QString folder = WithSlash(Folder);
    const QRegularExpression re = MaskPattern(Mask);
    // Every entry but a folder: pipes, sockets, device files and broken
    // links are listed too, so that whoever takes the list names them.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // Unlike MatchingFiles this tests for "not a folder", and it appends full paths to what List
    // already holds.
    for (const QFileInfo& fi : entries)
        if (!fi.isDir() && re.match(fi.fileName()).hasMatch())
            List << folder + fi.fileName();
}

// Finds files whose name bytes are not valid in the file name encoding. The directory is read
// through the system calls, since the raw bytes are needed to reach such files. The paths added to
// List are decoded text that does not turn back into the original bytes, so they can name a file
// but not open it.
void AddUndecodableFiles(QStringList& List, const QString& Folder, const QString& Mask)
{
    if (Folder.isEmpty())
        return;
    const QRegularExpression re = MaskPattern(Mask);
    const QByteArray folder = QFile::encodeName(WithSlash(Folder));
    DIR* d = ::opendir(folder.constData());
    if (!d)
        return;
    QStringList found;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray bytes(e->d_name);
        const QString name = QFile::decodeName(bytes);
        // Every entry but a folder (a link counts as what it leads to).
        struct stat st;
        // A name that survives decoding and encoding unchanged is ordinary and skipped, which also
        // removes "." and "..". lstat describes a link itself, so the second stat follows it: a
        // link to a folder is skipped, while a broken link fails that stat and is kept.
        if (QFile::encodeName(name) == bytes || !re.match(name).hasMatch()
            || ::lstat((folder + bytes).constData(), &st) != 0 || S_ISDIR(st.st_mode)
            || (S_ISLNK(st.st_mode) && ::stat((folder + bytes).constData(), &st) == 0 && S_ISDIR(st.st_mode)))
            continue;
        found << name;
    }
    ::closedir(d);
    // readdir gives entries in no particular order.
    found.sort(Qt::CaseInsensitive);
    for (const QString& name : found)
        List << QFile::decodeName(folder) + name;
}

// ---------------------------------------------------------------------------
// Strings and numbers

QString IncludeTrailingStr(const QString& S, const QString& Ch)
{
    return S.endsWith(Ch) ? S : S + Ch;
}

// Removes one occurrence only: "a//" without "/" is "a/".
QString ExcludeTrailingStr(const QString& S, const QString& Ch)
{
    return !Ch.isEmpty() && S.endsWith(Ch) ? S.left(S.size() - Ch.size()) : S;
}

// Positions count from 1; outside the text the result is the null character.
QChar CharAtPos(const QString& S, int Pos)
{
    return Pos >= 1 && Pos <= S.size() ? S[Pos - 1] : QChar(0);
}

// Accepts ASCII digits only. GetTrailingNumber subtracts '0' from what passes here, which would go
// wrong with digits of other scripts.
bool IsDigitChar(QChar C)
{
    return C >= QLatin1Char('0') && C <= QLatin1Char('9');
}

// True for an empty text.
bool IsAllDigits(const QString& S)
{
    for (QChar c : S)
        if (!IsDigitChar(c))
            return false;
    return true;
}

// "Plan12" gives 12, and a text without digits at its end gives 0.
int GetTrailingNumber(const QString& S)
{
    qsizetype start = S.size();
    while (start > 0 && IsDigitChar(S[start - 1]))
        --start;
    qint64 value = 0;
    for (qsizetype i = start; i < S.size(); ++i) {
        value = value * 10 + (S[i].unicode() - '0');
        // Tested after each digit, so value is at most the int maximum before the next
        // multiplication and the 64-bit sum cannot overflow. Larger numbers are held at that
        // maximum.
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

QString RemoveChars(const QString& S, const QString& Chars)
{
    // Whole code points: a character outside the basic plane is two UTF-16
    // units, and removing one such character must not take the first half
    // of another that shares it.
    // A lone half counts as a character of its own.
    const auto lengthAt = [](const QString& T, qsizetype I) -> qsizetype {
        return I + 1 < T.size() && T[I].isHighSurrogate() && T[I + 1].isLowSurrogate() ? 2 : 1;
    };
    QList<QStringView> remove;
    for (qsizetype i = 0; i < Chars.size(); i += lengthAt(Chars, i))
        remove.append(QStringView(Chars).mid(i, lengthAt(Chars, i)));
    QString out;
    out.reserve(S.size());
    for (qsizetype i = 0; i < S.size();) {
        // One character as a view of one or two units; contains() compares the contents of the
        // views, so a pair matches only as a whole.
        const QStringView c = QStringView(S).mid(i, lengthAt(S, i));
        if (!remove.contains(c))
            out += c;
        i += c.size();
    }
    return out;
}

// Items count from 1: "a;b;c" with N = 2 and ";" cuts off "a;" and returns "b". Too few items give
// an empty string, and N below 1 acts like 1.
QString GetDelimitedItem(const QString& S, int N, const QString& Sep)
{
    if (Sep.isEmpty())
        return N == 1 ? S : QString();
    QString rest = S;
    for (int i = 1; i < N; ++i) {
        const qsizetype p = rest.indexOf(Sep);
        if (p < 0)
            return QString();
        rest = rest.mid(p + 1);
    }
    const qsizetype p = rest.indexOf(Sep);
    return p < 0 ? rest : rest.left(p);
}

QString PipesToLineBreaks(const QString& S)
{
    QString out = S;
    out.replace(QLatin1Char('|'), QStringLiteral("\n\r"));
    return out;
}

QString LineBreaksToSpaces(const QString& S)
{
    QString out = S;
    // A CR LF pair becomes a single space, since CR is replaced and LF removed. Pipes are replaced
    // only in a text without such pairs.
    if (out.contains(QStringLiteral("\r\n"))) {
        out.replace(QLatin1Char('\r'), QLatin1Char(' '));
        out.remove(QLatin1Char('\n'));
    } else {
        out.replace(QLatin1Char('|'), QLatin1Char(' '));
    }
    return out;
}

QString IntToStrZeroPad(qint64 Value, int Digits)
{
    return Format("%.*d", Digits, Value);
}

QString IntToStrThousands(qint64 Value)
{
    // Negated as unsigned, because the smallest qint64 has no positive counterpart and a signed
    // negation would overflow.
    const QString digits = QString::number(Value < 0 ? 0ULL - static_cast<quint64>(Value) : static_cast<quint64>(Value));
    const QChar sep = FormatSettings().ThousandSeparator;
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        out += digits[i];
        const qsizetype left = digits.size() - 1 - i;
        // A separator follows a digit when a multiple of three digits remains: in 1234567 six
        // remain after "1" and three after "4", giving 1.234.567 with a point. The last digit gets
        // none.
        if (left > 0 && left % 3 == 0)
            out += sep;
    }
    return Value < 0 ? QLatin1Char('-') + out : out;
}

// Start counts from 1, and lower values act like 1. Thousand separators are skipped and other
// characters end the scan: with a point as separator "1.234 mm" gives "1234". Minus signs are kept
// wherever they stand.
QString ExtractDigits(const QString& Text, int Start)
{
    const QChar sep = FormatSettings().ThousandSeparator;
    QString out;
    for (qsizetype i = qMax(1, Start) - 1; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QChar(0))
            break;
        if (c == QLatin1Char('-') || IsDigitChar(c))
            out += c;
        else if (c != sep)
            break;
    }
    return out;
}

int GroupedStrToIntDef(const QString& S, int Default)
{
    return StrToIntDef(ExtractDigits(S, 1), Default);
}

void SortStrings(QStringList& List)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so entries that differ only in case keep their previous order.
    std::stable_sort(List.begin(), List.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

void DivModWord(quint32 Dividend, quint16 Divisor, quint16& Quotient, quint16& Remainder)
{
    if (Divisor == 0)
        throw EDivByZero(QStringLiteral("Division durch Null"));
    const quint32 q = Dividend / Divisor;
    // A quotient too large for 16 bits is held at 65535: 200000 / 2 gives 65535 and remainder 0.
    // The remainder always fits, being smaller than the divisor.
    Quotient = static_cast<quint16>(q > 0xFFFF ? 0xFFFF : q);
    Remainder = static_cast<quint16>(Dividend % Divisor);
}

// Adds little-endian 32-bit words, wrapping at 2^32, with the same result on any machine. One to
// three bytes left at the end do not count: of 10 bytes the last two are ignored.
quint32 StreamChecksum(QByteArrayView Data)
{
    quint32 sum = 0;
    const qsizetype words = Data.size() / 4;
    for (qsizetype i = 0; i < words; ++i)
        sum += qFromLittleEndian<quint32>(Data.data() + 4 * i);
    return sum;
}

QString BuildHiddenString(const QList<int>& Values, int N)
{
    QString out;
    // N is the last index, not a count: N = 2 takes up to three characters, and a negative N gives
    // an empty string.
    for (int i = 0; i <= N && i < Values.size(); ++i)
        out += QChar(static_cast<char16_t>(Values[i]));
    return out;
}

// ---------------------------------------------------------------------------
// Rectangles and points

TRect NormalizeRect(const TRect& R)
{
    TRect r = R;
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    return r;
}

// Shared edges count as inside. Both rectangles are expected with Left <= Right and Top <= Bottom.
bool RectInsideRect(const TRect& A, const TRect& B)
{
    return A.Left >= B.Left && A.Top >= B.Top && A.Right <= B.Right && A.Bottom <= B.Bottom;
}

// Keeps the size of R and uses only that. A width of 10 in 0..25 starts at (0 + 25 - 10) / 2 = 7;
// a rectangle larger than the container sticks out on both sides.
TRect CenterRectIn(const TRect& R, const TRect& Container)
{
    const int w = RectWidth(R);
    const int h = RectHeight(R);
    const int left = (Container.Left + Container.Right - w) / 2;
    const int top = (Container.Top + Container.Bottom - h) / 2;
    return {left, top, left + w, top + h};
}

// The two codes are numbered differently: horizontally 0 is left, 1 right and 2 centred,
// vertically 0 is top, 1 centred and 2 bottom. Other codes keep the position of R in that
// direction.
TRect AlignRectIn(const TRect& R, const TRect& Container, int HCode, int VCode)
{
    const int w = RectWidth(R);
    const int h = RectHeight(R);
    const TRect centred = CenterRectIn(R, Container);
    int left = R.Left;
    int top = R.Top;
    switch (HCode) {
    case 0: left = Container.Left; break;
    case 1: left = Container.Right - w; break;
    case 2: left = centred.Left; break;
    default: break;
    }
    switch (VCode) {
    case 0: top = Container.Top; break;
    case 1: top = centred.Top; break;
    case 2: top = Container.Bottom - h; break;
    default: break;
    }
    return {left, top, left + w, top + h};
}

TRect AlignedSquareInRect(const TRect& R, int HCode, int VCode)
{
    const int side = qMin(RectWidth(R), RectHeight(R));
    // Centred first, so a code AlignRectIn does not know leaves the square in the middle.
    const TRect square = CenterRectIn(TRect{0, 0, side, side}, R);
    return AlignRectIn(square, R, HCode, VCode);
}

TRect FitRectProportional(const TRect& Source, const TRect& Container)
{
    const int sw = RectWidth(Source);
    const int sh = RectHeight(Source);
    const int cw = RectWidth(Container);
    const int ch = RectHeight(Container);
    // Empty or reversed sizes have no usable ratio and would lead to a division by zero; the
    // result is then the smaller size, not below 0, in the middle.
    if (sw <= 0 || sh <= 0 || cw <= 0 || ch <= 0)
        return CenterRectIn(TRect{0, 0, qMax(0, qMin(sw, cw)), qMax(0, qMin(sh, ch))}, Container);
    const double ratio = static_cast<double>(sw) / sh;
    int w = cw;
    int h = ch;
    // The relatively wider container limits by height, the other by width. 400 x 200 in 100 x 100
    // has ratio 2 against 1, so the width stays 100 and the height becomes 50.
    if (static_cast<double>(cw) / ch >= ratio)
        w = Round(ch * ratio);
    else
        h = Round(cw / ratio);
    return CenterRectIn(TRect{0, 0, w, h}, Container);
}

// Numbers the zones 1 to 9 row by row from the top left; 0 is outside the grown rectangle. For
// 0..100 both ways with Edge 5 and Grow 2, the point (101, 50) lies in the right column and middle
// row: 1 * 3 + 2 + 1 = 6. In a rectangle narrower than two edges left and top win.
int HitTestRectZone(const TRect& R, int X, int Y, int Edge, int Grow)
{
    const TRect r{R.Left - Grow, R.Top - Grow, R.Right + Grow, R.Bottom + Grow};
    if (X < r.Left || X > r.Right || Y < r.Top || Y > r.Bottom)
        return 0;
    const int col = X <= r.Left + Edge ? 0 : (X >= r.Right - Edge ? 2 : 1);
    const int row = Y <= r.Top + Edge ? 0 : (Y >= r.Bottom - Edge ? 2 : 1);
    return row * 3 + col + 1;
}

// Angle is in radians. The centre is split in the parameter list: CX stands before the angle, CY
// after it.
void RotatePoint(int& X, int& Y, int CX, double Angle, int CY)
{
    RotatePointCosSin(X, Y, CX, std::cos(Angle), std::sin(Angle), CY);
}

void RotatePointCosSin(int& X, int& Y, int CX, double Cos, double Sin, int CY)
{
    // Both distances are taken before X is overwritten, since the new Y needs the old X as well. A
    // quarter turn (Cos 0, Sin 1) about the origin takes (10, 0) to (0, 10), which is clockwise
    // where Y points down.
    const double dx = X - CX;
    const double dy = Y - CY;
    X = CX + Round(Cos * dx - Sin * dy);
    Y = CY + Round(Sin * dx + Cos * dy);
}

// ---------------------------------------------------------------------------
// Forms and cursors

namespace {

// The frame a window manager puts round a window: the form's own once it
// shows, else that of the main window or of another shown window (one
// manager frames them alike); none before any window was framed and on
// platforms without frames.
QMargins FrameMargins(const QWidget* Form)
{
    const auto Of = [](const QWidget* W) {
        return W && W->isVisible() && W->windowHandle() ? W->windowHandle()->frameMargins() : QMargins();
    };
    if (Form->windowFlags() & Qt::FramelessWindowHint)
        return {};
    // A visible form gives its own margins even when they are zero; the guesses below serve only a
    // form not yet shown.
    if (Form->isVisible())
        return Of(Form);
    QMargins Margins = Of(MainForm);
    if (!Margins.isNull())
        return Margins;
    for (const QWidget* W : QApplication::topLevelWidgets()) {
        const Qt::WindowType Type = W->windowType();
        if (W != Form && (Type == Qt::Window || Type == Qt::Dialog) && !(W->windowFlags() & Qt::FramelessWindowHint)) {
            Margins = Of(W);
            if (!Margins.isNull())
                return Margins;
        }
    }
    return {};
}

// The part of the form's screen that windows may take (without task bars
// and docks).
QRect WorkArea(const QWidget* Form)
{
    // The fixed rectangle keeps the arithmetic of the callers meaningful when there is no screen.
    const QScreen* Screen = Form->screen() ? Form->screen() : QGuiApplication::primaryScreen();
    return Screen ? Screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The size of the form with its frame.
QSize FramedSize(const QWidget* Form)
{
    const QMargins Frame = FrameMargins(Form);
    return Form->size().grownBy(Frame);
}

// Moves the form with its frame to the middle of Area.
void CenterOn(QWidget* Form, const QRect& Area)
{
    // The size the form shows at on this screen first, then its place.
    FitFormOnScreen(Form);
    // Measured after the fit, which may have changed the size.
    const QSize Framed = FramedSize(Form);
    Form->move(Area.left() + (Area.width() - Framed.width()) / 2, Area.top() + (Area.height() - Framed.height()) / 2);
    // Area can be the frame of a window near a screen edge, so the centred place may reach beyond
    // the work area and is corrected here.
    FitFormOnScreen(Form);
}

} // namespace

// Shrinks a window to the room its screen offers, then shifts it into the work area. It begins
// with the scrolling parts whole at each call, so a form that once gave way can be whole again
// where there is more room.
void FitFormOnScreen(QWidget* Form)
{
    // Child widgets have no place on the screen of their own, and maximised or full-screen windows
    // get their size from the window manager.
    if (!Form || !Form->isWindow() || (Form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect Area = WorkArea(Form);
    const QMargins Frame = FrameMargins(Form);
    // Form sizes exclude the frame, so the frame is taken off the work area before comparing.
    const QSize Room = Area.size().shrunkBy(Frame);
    // The minimum size the form's layout gives it, also before it first
    // shows; where it is larger than the room, the form's scrolling parts
    // give way.
    const auto Settle = [Form] {
        if (QLayout* Layout = Form->layout()) {
            Layout->invalidate();
            Layout->activate();
        }
    };
    const QList<TFitScrollArea*> Scrolling = Form->findChildren<TFitScrollArea*>();
    if (Scrolling.isEmpty()) {
        Settle();
    } else {
        // The minimum with the scrolling parts whole, asked of the layout
        // without applying it: applied, it would grow a shown form past the
        // screen until the parts give way, and a window manager that answers
        // that growth late can leave the form there.
        for (TFitScrollArea* Part : Scrolling) {
            Part->SetShrinkable(false);
            // Each parent up to the form is told as well, since nested layouts would otherwise
            // answer with sizes they remembered.
            for (QWidget* W = Part; W && W != Form; W = W->parentWidget())
                W->updateGeometry();
        }
        QSize Minimum = Form->minimumSize();
        if (QLayout* Layout = Form->layout()) {
            Layout->invalidate();
            Minimum = Minimum.expandedTo(Layout->totalMinimumSize());
        }
        if (Minimum.width() > Room.width() || Minimum.height() > Room.height()) {
            for (TFitScrollArea* Part : Scrolling)
                Part->SetShrinkable(true);
            Settle();
            // As large as the screen lets it be: a part that scrolls one way
            // only keeps its whole size the other way.
            Form->resize(Form->size().expandedTo(Form->sizeHint()).boundedTo(Room).expandedTo(Form->minimumSize()));
        } else {
            Settle();
        }
    }
    // The minimum size is applied last and so wins over the room: a form that cannot get smaller
    // stays larger than the work area.
    if (Form->width() > Room.width() || Form->height() > Room.height())
        Form->resize(Form->size().boundedTo(Room).expandedTo(Form->minimumSize()));
    // The frame's rectangle (a top-level form's position is its frame's),
    // kept inside the work area, its top-left corner first: a form that is
    // larger still shows its title bar and its left edge.
    const QSize Framed = Form->size().grownBy(Frame);
    const QPoint Was = Form->pos();
    QPoint At = Was;
    // The inner min pulls the right edge in, the outer max then protects the left one. In an area
    // 0..1000 a frame of 300 at 900 moves to 700; a frame of 1200 would get -200 and stays at 0.
    At.setX(std::max(Area.left(), std::min(At.x(), Area.left() + Area.width() - Framed.width())));
    At.setY(std::max(Area.top(), std::min(At.y(), Area.top() + Area.height() - Framed.height())));
    // Moved only when it has to: a move places the frame, where a window put
    // by its stored bounds is placed by its inner rectangle.
    if (At != Was)
        Form->move(At);
}

// Mode 1 centres in the work area, 2 on the main form, 3 on the window of the parent, 4 on the
// active window; 3 and 4 fall back to the main form. Other modes do nothing.
void CenterFormOn(QWidget* Form, int Mode)
{
    if (!Form || Mode < 1 || Mode > 4)
        return;
    QWidget* on = nullptr;
    switch (Mode) {
    case 2: on = MainForm; break;
    case 3: on = Form->parentWidget() ? Form->parentWidget()->window() : MainForm; break;
    case 4: on = QApplication::activeWindow() ? QApplication::activeWindow() : MainForm; break;
    default: break;
    }
    // A form cannot be centred on itself; like a missing target this leads to the work area.
    if (on == Form)
        on = nullptr;
    if (on)
        CenterOn(Form, on->frameGeometry());
    else
        CenterOn(Form, WorkArea(Form));
}

void CenterFormOnMainForm(QWidget* Form)
{
    if (!Form)
        return;
    const QRect Area = WorkArea(Form);
    // On a narrow screen, or without another main form, the code below fills the work area
    // instead.
    if (Area.width() >= 700 && MainForm && MainForm != Form) {
        CenterOn(Form, MainForm->frameGeometry());
        return;
    }
    // A sizeable form takes the whole work area with its frame.
    if (Form->minimumSize() != Form->maximumSize())
        Form->resize(Area.size().shrunkBy(FrameMargins(Form)).expandedTo(Form->minimumSize()));
    CenterOn(Form, Area);
}

namespace {
QHash<int, QCursor>& RegisteredCursors()
{
    // Created at the first call, so registering does not depend on the order in which globals are
    // initialised.
    static QHash<int, QCursor> Cursors;
    return Cursors;
}
} // namespace

// A second registration of a number replaces the first. The numbers ProgramCursor handles itself,
// 98 to 106, are not looked up here, so registering them has no effect.
void RegisterProgramCursor(int Number, const QCursor& Cursor)
{
    RegisteredCursors().insert(Number, Cursor);
}

QCursor ProgramCursor(int Number)
{
    switch (Number) {
    case 98: return QCursor(Qt::ClosedHandCursor);
    case 99: return QCursor(Qt::OpenHandCursor);
    case 100: return QCursor(Qt::SizeAllCursor);
    // The hot spot is the centre of the drawn circle; for 104 and 105 it is the centre of the lens
    // and not of the image.
    case 101: return QCursor(CursorPicture(101), 16, 16);
    case 102: return QCursor(Qt::CrossCursor);
    case 103: return QCursor(Qt::CrossCursor);
    case 104: return QCursor(CursorPicture(104), 11, 11);
    case 105: return QCursor(CursorPicture(105), 11, 11);
    case 106: return QCursor(Qt::CrossCursor);
    default: return RegisteredCursors().value(Number, QCursor(Qt::ArrowCursor));
    }
}

#include "backup/RestoreStage.h"

#include "backup/AutoBackup.h"
#include "backup/BackupErrors.h"
#include "foundation/runtime/Basics.h"
#include "foundation/settings/SettingsStore.h"
#include "platform/base/WorkControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

std::function<void()> RestoreStepHook;

namespace {

const QString StageName = QStringLiteral(".Wiederherstellung");
const QString ListName = QStringLiteral("Liste");
const QString CommittedName = QStringLiteral("Fertig");
const QString StagedSuffix = QStringLiteral(".~wh");
// A folder staged beside the folder it replaces, and the replaced one.
const QString StagedFolderSuffix = QStringLiteral(".~wh-neu");
const QString ReplacedFolderSuffix = QStringLiteral(".~wh-alt");

QByteArray Native(const QString& Path)
{
    return QFile::encodeName(Path);
}

void Stepped()
{
    if (RestoreStepHook)
        RestoreStepHook();
}

// Whether Path names anything, a link (even a broken one) included.
bool Present(const QString& Path)
{
    struct stat St;
    return ::lstat(Native(Path).constData(), &St) == 0;
}

QString SystemError()
{
    return SystemErrorText(errno);
}

QString StageOf(const QString& Root)
{
    return IncludeTrailingStr(QDir::cleanPath(Root), QStringLiteral("/")) + StageName;
}

void SyncFileSystemOf(const QString& Path)
{
    const int Fd = ::open(Native(Path).constData(), O_RDONLY | O_CLOEXEC);
    if (Fd >= 0) {
        ::syncfs(Fd);
        ::close(Fd);
    }
}

// Removes the file or folder Path, never following a link; folders whose
// mode keeps their owner out are opened for the owner first.
void RemoveTree(const QByteArray& Path)
{
    struct stat St;
    if (::lstat(Path.constData(), &St) != 0)
        return;
    if (!S_ISDIR(St.st_mode)) {
        ::unlink(Path.constData());
        return;
    }
    if ((St.st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(Path.constData(), (St.st_mode & 07777) | S_IRWXU);
    if (DIR* D = ::opendir(Path.constData())) {
        QList<QByteArray> Names;
        while (const dirent* E = ::readdir(D))
            if (std::strcmp(E->d_name, ".") != 0 && std::strcmp(E->d_name, "..") != 0)
                Names << QByteArray(E->d_name);
        ::closedir(D);
        for (const QByteArray& Name : Names)
            RemoveTree(Path + '/' + Name);
    }
    ::rmdir(Path.constData());
}

// Writes Bytes as the new file Path. It takes the mode of Like when that
// exists (the file it will replace), else the usual mode of a new file.
void WriteBytes(const QString& Path, const QByteArray& Bytes, const QString& Like)
{
    ::unlink(Native(Path).constData());
    const int Fd = ::open(Native(Path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd < 0)
        throw EBackupError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden (%2).").arg(Path, SystemError()));
    struct stat LikeSt;
    if (::stat(Native(Like).constData(), &LikeSt) == 0 && S_ISREG(LikeSt.st_mode))
        ::fchmod(Fd, LikeSt.st_mode & 07777);
    qint64 Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t N = ::write(Fd, Bytes.constData() + Done, size_t(Bytes.size() - Done));
        if (N <= 0) {
            const QString Error = N < 0 ? SystemError() : SystemErrorText(ENOSPC);
            ::close(Fd);
            throw EBackupError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden (%2).").arg(Path, Error));
        }
        Done += N;
    }
    const bool Synced = ::fsync(Fd) == 0;
    const QString Error = SystemError();
    ::close(Fd);
    if (!Synced)
        throw EBackupError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden (%2).").arg(Path, Error));
}

// Builds To as a copy of the folder From made of hard links: folders are
// made anew with the mode of theirs, links are copied as links (never
// followed), every other entry (files, pipes, sockets, devices) is linked,
// or made anew where the file system cannot link it. The names are taken as
// the file system's bytes, whatever their encoding. To itself is left open
// to its owner (the restore writes into it); its mode is set when the stage
// is put in place.
void LinkTree(const QByteArray& From, const QByteArray& To, bool Top)
{
    const auto Fail = [](const char* What, const QByteArray& Path) {
        return EBackupError(QString::fromUtf8(What).arg(QFile::decodeName(Path), SystemError()));
    };
    struct stat FromSt;
    if (::lstat(From.constData(), &FromSt) != 0)
        throw Fail("Der Ordner \"%1\" kann nicht gelesen werden (%2).", From);
    if (::mkdir(To.constData(), 0700) != 0)
        throw Fail("Der Ordner \"%1\" kann nicht angelegt werden (%2).", To);
    DIR* D = ::opendir(From.constData());
    if (!D)
        throw Fail("Der Ordner \"%1\" kann nicht gelesen werden (%2).", From);
    QList<QByteArray> Names;
    errno = 0;
    while (const dirent* E = ::readdir(D)) {
        if (std::strcmp(E->d_name, ".") != 0 && std::strcmp(E->d_name, "..") != 0)
            Names << QByteArray(E->d_name);
        errno = 0;
    }
    const int ReadError = errno;
    ::closedir(D);
    if (ReadError != 0) {
        errno = ReadError;
        throw Fail("Der Ordner \"%1\" kann nicht gelesen werden (%2).", From);
    }
    for (const QByteArray& Name : Names) {
        const QByteArray Source = From + '/' + Name;
        const QByteArray Target = To + '/' + Name;
        struct stat St;
        if (::lstat(Source.constData(), &St) != 0) {
            // Gone since the folder was read: nothing to take over.
            if (errno == ENOENT)
                continue;
            throw Fail("Die Datei \"%1\" kann nicht übernommen werden (%2).", Source);
        }
        bool Done = true;
        if (S_ISLNK(St.st_mode)) {
            QByteArray Link(St.st_size > 0 ? St.st_size + 1 : 4096, '\0');
            const ssize_t N = ::readlink(Source.constData(), Link.data(), size_t(Link.size()));
            Done = N >= 0 && ::symlink(Link.left(N).constData(), Target.constData()) == 0;
        } else if (S_ISDIR(St.st_mode)) {
            LinkTree(Source, Target, false);
        } else {
            Done = ::link(Source.constData(), Target.constData()) == 0;
            // Where the file system cannot link, the entry is made anew; a
            // full disk is reported as it is.
            if (!Done) {
                const int LinkError = errno;
                int Error = LinkError;
                if (LinkError != ENOSPC && LinkError != EDQUOT) {
                    if (S_ISREG(St.st_mode)) {
                        Done = QFile::copy(QFile::decodeName(Source), QFile::decodeName(Target))
                            && ::chmod(Target.constData(), St.st_mode & 07777) == 0;
                    } else {
                        Done = ::mknod(Target.constData(), St.st_mode, St.st_rdev) == 0;
                        Error = errno;
                    }
                }
                errno = Error;
            }
        }
        if (!Done)
            throw Fail("Die Datei \"%1\" kann nicht übernommen werden (%2).", Source);
    }
    if (!Top && ::chmod(To.constData(), FromSt.st_mode & 07777) != 0)
        throw Fail("Der Ordner \"%1\" kann nicht angelegt werden (%2).", To);
}

// The stage's list: one move a line, its fields separated by tabs, each
// path percent-encoded (a path may hold any byte but "/" and NUL).
QString EncodePath(const QString& Path)
{
    return QString::fromLatin1(Native(Path).toPercentEncoding("/"));
}

QString DecodePath(const QString& Field)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(Field.toLatin1()));
}

QStringList ReadList(const QString& Path)
{
    QFile F(Path);
    if (!F.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(F.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void Move(const QString& From, const QString& To)
{
    if (::rename(Native(From).constData(), Native(To).constData()) != 0)
        throw EBackupError(QStringLiteral("\"%1\" kann nicht nach \"%2\" verschoben werden (%3).")
                               .arg(From, To, SystemError()));
    Stepped();
}

// Makes the moves of a committed stage; each is skipped when it was made
// already, so that a stage can be completed again after a stop.
void Apply(const QString& Stage, const QStringList& Lines)
{
    for (const QString& Line : Lines) {
        const QStringList Parts = Line.split(QLatin1Char('\t'));
        if (Parts.value(0) == QLatin1String("D") && (Parts.size() == 2 || Parts.size() == 3)) {
            const QString Target = DecodePath(Parts[1]);
            const QString Name = QFileInfo(Target).fileName();
            const QString New = Stage + QStringLiteral("/neu/") + Name;
            const QString Old = Stage + QStringLiteral("/alt/") + Name;
            if (Present(New)) {
                if (Present(Target) && !Present(Old)) {
                    // Moving a folder to another parent needs its owner's
                    // right to write it; the old folder is going anyway.
                    struct stat St;
                    if (::lstat(Native(Target).constData(), &St) == 0 && S_ISDIR(St.st_mode)
                        && !(St.st_mode & S_IWUSR))
                        ::chmod(Native(Target).constData(), (St.st_mode & 07777) | S_IWUSR);
                    Move(Target, Old);
                }
                Move(New, Target);
            }
            // The folder gets the mode of the one it replaces (again, when
            // a stop came between the move and this).
            bool Ok = false;
            const uint Mode = Parts.value(2).toUInt(&Ok, 8);
            if (Ok && ::chmod(Native(Target).constData(), mode_t(Mode & 07777)) != 0)
                throw EBackupError(QStringLiteral("Die Rechte des Ordners \"%1\" können nicht gesetzt werden (%2).")
                                       .arg(Target, SystemError()));
        } else if (Parts.value(0) == QLatin1String("F") && Parts.size() == 3) {
            const QString Staged = DecodePath(Parts[1]);
            if (Present(Staged))
                Move(Staged, DecodePath(Parts[2]));
        } else if (Parts.value(0) == QLatin1String("E") && Parts.size() == 5) {
            // A folder staged beside the one it replaces (the folder a data
            // folder's link leads to): swapped there, on its file system.
            const QString Staged = DecodePath(Parts[1]);
            const QString Target = DecodePath(Parts[2]);
            const QString Old = DecodePath(Parts[3]);
            if (Present(Staged)) {
                if (Present(Target) && !Present(Old))
                    Move(Target, Old);
                Move(Staged, Target);
            }
            bool Ok = false;
            const uint Mode = Parts[4].toUInt(&Ok, 8);
            if (Ok && ::chmod(Native(Target).constData(), mode_t(Mode & 07777)) != 0)
                throw EBackupError(QStringLiteral("Die Rechte des Ordners \"%1\" können nicht gesetzt werden (%2).")
                                       .arg(Target, SystemError()));
            if (Present(Old)) {
                RemoveTree(Native(Old));
                Stepped();
            }
        }
    }
}

void RemoveStage(const QString& Stage)
{
    RemoveTree(Native(Stage));
    Stepped();
}

// The mount points of this process's view of the file systems, from
// /proc/self/mountinfo (the fifth field of each line, with space, tab,
// newline and backslash written as octal escapes). A bind mount of a folder
// of the same file system is among them, though it shares the device number
// of its parent.
QStringList MountPoints()
{
    QStringList Points;
    QFile F(QStringLiteral("/proc/self/mountinfo"));
    if (!F.open(QIODevice::ReadOnly))
        return Points;
    for (const QByteArray& Line : F.readAll().split('\n')) {
        const QList<QByteArray> Fields = Line.split(' ');
        if (Fields.size() < 5)
            continue;
        const QByteArray& Field = Fields[4];
        QByteArray Path;
        for (qsizetype I = 0; I < Field.size(); ++I) {
            if (Field[I] == '\\' && I + 3 < Field.size()) {
                bool Ok = false;
                const int Code = Field.mid(I + 1, 3).toInt(&Ok, 8);
                if (Ok) {
                    Path += char(Code);
                    I += 3;
                    continue;
                }
            }
            Path += Field[I];
        }
        Points << QFile::decodeName(Path);
    }
    return Points;
}

// A swapped folder's real path within another's, or the same: a swap of the
// outer one would carry the inner one's stage away with it.
bool Within(const QString& Inner, const QString& Outer)
{
    return Inner == Outer || Inner.startsWith(Outer + QLatin1Char('/'));
}

} // namespace

void FinishInterruptedRestore(const QString& Root)
{
    if (Root.isEmpty())
        return;
    const QString Stage = StageOf(Root);
    if (!Present(Stage))
        return;
    if (Present(Stage + QLatin1Char('/') + CommittedName)) {
        Apply(Stage, ReadList(Stage + QLatin1Char('/') + CommittedName));
        SyncFileSystemOf(Root);
    } else {
        // Not committed: the old data is whole; the staged files go.
        for (const QString& Line : ReadList(Stage + QLatin1Char('/') + ListName)) {
            const QStringList Parts = Line.split(QLatin1Char('\t'));
            const QString Staged = DecodePath(Parts.value(1));
            if (Parts.value(0) == QLatin1String("F") && Parts.size() == 3 && Staged.endsWith(StagedSuffix))
                ::unlink(Native(Staged).constData());
            else if (Parts.value(0) == QLatin1String("E") && Parts.size() == 5 && Staged.endsWith(StagedFolderSuffix))
                RemoveTree(Native(Staged));
        }
    }
    RemoveStage(Stage);
}

void FinishInterruptedRestoreOf(const QString& SettingsFile)
{
    QString Root;
    try {
        Root = StoredRootPath(TMyMemIniFile(SettingsFile));
    } catch (const Exception&) {
        return;
    }
    FinishInterruptedRestore(Root);
}

TRestoreStage::TRestoreStage(const QString& Root)
    : FRoot(QDir::cleanPath(Root)), FStage(StageOf(Root))
{
    FinishInterruptedRestore(FRoot);
    if (!QDir().mkpath(FStage + QStringLiteral("/neu")) || !QDir().mkpath(FStage + QStringLiteral("/alt")))
        throw EBackupError(
            QStringLiteral("Der Ordner \"%1\" für die Wiederherstellung kann nicht angelegt werden.").arg(FStage));
    WriteList(ListName);
}

TRestoreStage::~TRestoreStage()
{
    if (FCommitted)
        return;
    for (const QString& Line : FList) {
        const QStringList Parts = Line.split(QLatin1Char('\t'));
        if (Parts.value(0) == QLatin1String("F"))
            ::unlink(Native(DecodePath(Parts.value(1))).constData());
        else if (Parts.value(0) == QLatin1String("E"))
            RemoveTree(Native(DecodePath(Parts.value(1))));
    }
    RemoveTree(Native(FStage));
}

void TRestoreStage::WriteList(const QString& Name) const
{
    const QString Temp = FStage + QStringLiteral("/Liste.neu");
    WriteBytes(Temp, FList.join(QLatin1Char('\n')).toLatin1() + '\n', QString());
    Move(Temp, FStage + QLatin1Char('/') + Name);
}

void TRestoreStage::CheckFreeSpace(qint64 Bytes, int Files) const
{
    struct statvfs Fs;
    if (::statvfs(Native(FStage).constData(), &Fs) != 0)
        return;
    const qint64 Free = qint64(Fs.f_bavail) * qint64(Fs.f_frsize);
    // Each file takes up to a block more, and the stage's list and folders some.
    const qint64 Needed = Bytes + qint64(Files) * qint64(Fs.f_frsize) + 1024 * 1024;
    if (Free < Needed)
        throw EBackupError(QStringLiteral("Für die Wiederherstellung ist auf dem Datenträger zu wenig Platz frei "
                                          "(benötigt: %1 MB, frei: %2 MB).")
                               .arg((Needed + 1048575) / 1048576)
                               .arg(Free / 1048576));
}

QString TRestoreStage::StageFolder(const QString& Target)
{
    const QString Folder = QDir::cleanPath(Target);
    if (const auto It = FStaged.constFind(Folder); It != FStaged.constEnd())
        return It.value();
    const QString Name = QFileInfo(Folder).fileName();
    const QString Staged = FStage + QStringLiteral("/neu/") + Name;
    const QString Line = QStringLiteral("D\t") + EncodePath(Folder);
    // Only a folder right below the root is replaced, never what a link
    // among the root's own folders leads to.
    const QString RealRoot = QFileInfo(FRoot).canonicalFilePath();
    const QString RealParent = QFileInfo(QFileInfo(Folder).absolutePath()).canonicalFilePath();
    struct stat St, StageSt;
    const bool Exists = ::lstat(Native(Folder).constData(), &St) == 0;
    if (RealRoot.isEmpty() || RealParent != RealRoot)
        throw EBackupError(QStringLiteral("Der Ordner \"%1\" liegt nicht im Datenordner \"%2\" (er ist eine "
                                          "Verknüpfung); die Wiederherstellung schreibt nicht dorthin.")
                               .arg(Folder, FRoot));
    // A data folder that is a link: the folder it leads to is restored, on
    // its own file system; the link stays.
    if (Exists && S_ISLNK(St.st_mode)) {
        const QString Real = QFileInfo(Folder).canonicalFilePath();
        struct stat RealSt;
        if (Real.isEmpty() || ::stat(Native(Real).constData(), &RealSt) != 0 || !S_ISDIR(RealSt.st_mode))
            throw EBackupError(QStringLiteral("Der Ordner \"%1\" ist eine Verknüpfung, die zu keinem Ordner führt; "
                                              "die Wiederherstellung schreibt nicht dorthin.")
                                   .arg(Folder));
        CheckApart(Folder, Real);
        const QString Made = StageBeside(Folder, Real, RealSt);
        FStaged.insert(Folder, Made);
        FSwapped.insert(Folder, Real);
        return Made;
    }
    if (Exists && !S_ISDIR(St.st_mode))
        throw EBackupError(QStringLiteral("Der Ordner \"%1\" im Datenordner \"%2\" ist kein Ordner; die "
                                          "Wiederherstellung schreibt nicht dorthin.")
                               .arg(Folder, FRoot));
    if (Exists) {
        const QString Problem = MountedFolderProblem(Folder);
        if (!Problem.isEmpty())
            throw EBackupError(Problem);
        if (::stat(Native(FStage).constData(), &StageSt) != 0 || StageSt.st_dev != St.st_dev)
            throw EBackupError(QStringLiteral("Der Ordner \"%1\" liegt auf einem anderen Datenträger als der "
                                              "Datenordner \"%2\"; die Wiederherstellung schreibt nicht dorthin.")
                                   .arg(Folder, FRoot));
    }
    CheckApart(Folder, RealRoot + QLatin1Char('/') + Name);
    FStaged.insert(Folder, Staged);
    FSwapped.insert(Folder, RealRoot + QLatin1Char('/') + Name);
    // A replaced folder keeps its mode; a new one gets the usual mode of a
    // new folder.
    FList << (Exists ? Line + QLatin1Char('\t') + QString::number(St.st_mode & 07777, 8) : Line);
    WriteList(ListName);
    if (Exists)
        LinkTree(Native(Folder), Native(Staged), true);
    else if (!QDir().mkpath(Staged))
        throw EBackupError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(Staged));
    Stepped();
    return Staged;
}

QString MountedFolderProblem(const QString& Folder)
{
    // The folder itself, or the folder its link leads to.
    const QString Real = QFileInfo(Folder).canonicalFilePath();
    struct stat St, ParentSt;
    if (Real.isEmpty() || ::stat(Native(Real).constData(), &St) != 0 || !S_ISDIR(St.st_mode))
        return QString();
    // A mount point by the list of mounts (a bind mount shares its parent's
    // device), or by a device of its own.
    const QStringList Points = MountPoints();
    const QString Parent = QFileInfo(Real).absolutePath();
    if (Real == Parent || Points.contains(Real)
        || (::stat(Native(Parent).constData(), &ParentSt) == 0 && ParentSt.st_dev != St.st_dev))
        return QStringLiteral("Der Ordner \"%1\" ist ein eigener Datenträger (eingehängt); die Wiederherstellung "
                              "kann ihn nicht als Ganzes ersetzen.")
            .arg(Folder);
    // A file system mounted inside it would be moved, and its old contents
    // removed with the old folder.
    for (const QString& Point : Points)
        if (Point.startsWith(Real + QLatin1Char('/')))
            return QStringLiteral("Im Ordner \"%1\" ist ein eigener Datenträger eingehängt (\"%2\"); die "
                                  "Wiederherstellung kann den Ordner nicht als Ganzes ersetzen.")
                .arg(Folder, Point);
    return QString();
}

QString TRestoreStage::StageBeside(const QString& Folder, const QString& Real, const struct stat& RealSt)
{
    const QString Parent = QFileInfo(Real).absolutePath();
    const QString Base = QFileInfo(Real).fileName();
    // The root of a file system of its own cannot be swapped by a rename.
    if (const QString Problem = MountedFolderProblem(Folder); !Problem.isEmpty() || Base.isEmpty())
        throw EBackupError(Problem);
    const QString Staged = Parent + QStringLiteral("/.") + Base + StagedFolderSuffix;
    const QString Old = Parent + QStringLiteral("/.") + Base + ReplacedFolderSuffix;
    // What an earlier restore left there went with its stage: these are
    // folders of someone else.
    for (const QString& Taken : {Staged, Old})
        if (Present(Taken))
            throw EBackupError(QStringLiteral("Neben dem Ordner \"%1\" gibt es bereits \"%2\"; die "
                                              "Wiederherstellung schreibt nicht dorthin.")
                                   .arg(Real, Taken));
    FList << QStringLiteral("E\t%1\t%2\t%3\t%4")
                 .arg(EncodePath(Staged), EncodePath(Real), EncodePath(Old))
                 .arg(RealSt.st_mode & 07777, 0, 8);
    WriteList(ListName);
    LinkTree(Native(Real), Native(Staged), true);
    Stepped();
    return Staged;
}

void TRestoreStage::CheckApart(const QString& Folder, const QString& Real) const
{
    // Two data folders of which one lies within the other (by a link) are
    // swapped one after the other: the first swap would carry the other's
    // stage away, and that folder would stay as it was.
    for (auto It = FSwapped.cbegin(); It != FSwapped.cend(); ++It)
        if (Within(Real, It.value()) || Within(It.value(), Real))
            throw EBackupError(QStringLiteral("Der Datenordner \"%1\" liegt im Datenordner \"%2\" oder dieser in "
                                              "ihm (durch eine Verknüpfung); die Wiederherstellung kann nicht beide "
                                              "zugleich ersetzen.")
                                   .arg(Folder, It.key()));
}

void TRestoreStage::CheckBeforeCommit() const
{
    for (const QString& Line : FList) {
        const QStringList Parts = Line.split(QLatin1Char('\t'));
        const QString Kind = Parts.value(0);
        QString Staged, Target;
        if (Kind == QLatin1String("D")) {
            Target = DecodePath(Parts.value(1));
            Staged = FStage + QStringLiteral("/neu/") + QFileInfo(Target).fileName();
        } else {
            Staged = DecodePath(Parts.value(1));
            Target = DecodePath(Parts.value(2));
        }
        // A folder mounted there since it was staged cannot be swapped.
        if (Kind != QLatin1String("F") && Present(Target))
            if (const QString Problem = MountedFolderProblem(Target); !Problem.isEmpty())
                throw EBackupError(Problem);
        if (!Present(Staged))
            throw EBackupError(QStringLiteral("Die Wiederherstellung von \"%1\" ist unvollständig (\"%2\" fehlt).")
                                   .arg(Target, Staged));
    }
}

QString TRestoreStage::StageFile(const QString& Target, const QByteArray& Bytes)
{
    const QString Staged = Target + StagedSuffix;
    FList << QStringLiteral("F\t") + EncodePath(Staged) + QLatin1Char('\t') + EncodePath(Target);
    WriteList(ListName);
    QDir().mkpath(QFileInfo(Target).absolutePath());
    WriteBytes(Staged, Bytes, Target);
    Stepped();
    return Staged;
}

void TRestoreStage::Commit()
{
    // Whatever cannot be put in place is found now, while the restore can
    // still be given up whole.
    CheckBeforeCommit();
    SyncFileSystemOf(FStage);
    if (TWorkScope::StopAsked())
        return;
    // The one step after which the restore counts as made.
    WriteList(CommittedName);
    FCommitted = true;
    Apply(FStage, FList);
    SyncFileSystemOf(FRoot);
    RemoveStage(FStage);
}

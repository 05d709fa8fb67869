#include "backup/RestoreStage.h"

#include "backup/AutoBackup.h"
#include "foundation/runtime/Basics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const QString StageName = QStringLiteral(".Wiederherstellung");
const QString ListName = QStringLiteral("Liste");
const QString CommittedName = QStringLiteral("Fertig");
const QString StagedSuffix = QStringLiteral(".~wh");

QByteArray Native(const QString& Path)
{
    return QFile::encodeName(Path);
}

// Whether Path names anything, a link (even a broken one) included.
bool Present(const QString& Path)
{
    struct stat St;
    return ::lstat(Native(Path).constData(), &St) == 0;
}

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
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

void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    ::unlink(Native(Path).constData());
    const int Fd = ::open(Native(Path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (Fd < 0)
        throw EBackupError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden (%2).").arg(Path, SystemError()));
    qint64 Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t N = ::write(Fd, Bytes.constData() + Done, size_t(Bytes.size() - Done));
        if (N <= 0) {
            const QString Error = SystemError();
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
// made anew, links are copied as links (never followed), files are linked
// (copied where the file system cannot link them).
void LinkTree(const QString& From, const QString& To)
{
    if (::mkdir(Native(To).constData(), 0755) != 0)
        throw EBackupError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden (%2).").arg(To, SystemError()));
    const QStringList Names =
        QDir(From).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& Name : Names) {
        const QString Source = From + QLatin1Char('/') + Name;
        const QString Target = To + QLatin1Char('/') + Name;
        struct stat St;
        if (::lstat(Native(Source).constData(), &St) != 0)
            continue;
        bool Done = true;
        if (S_ISLNK(St.st_mode)) {
            QByteArray Link(St.st_size > 0 ? St.st_size + 1 : 4096, '\0');
            const ssize_t N = ::readlink(Native(Source).constData(), Link.data(), size_t(Link.size()));
            Done = N >= 0 && ::symlink(Link.left(N).constData(), Native(Target).constData()) == 0;
        } else if (S_ISDIR(St.st_mode)) {
            LinkTree(Source, Target);
        } else if (S_ISREG(St.st_mode)) {
            Done = ::link(Native(Source).constData(), Native(Target).constData()) == 0;
            // Where the file system cannot link, the file is copied; a full
            // disk is reported as it is.
            const int LinkError = errno;
            if (!Done && LinkError != ENOSPC && LinkError != EDQUOT)
                Done = QFile::copy(Source, Target);
            errno = LinkError;
        }
        if (!Done)
            throw EBackupError(
                QStringLiteral("Die Datei \"%1\" kann nicht übernommen werden (%2).").arg(Source, SystemError()));
    }
}

QStringList ReadList(const QString& Path)
{
    QFile F(Path);
    if (!F.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(F.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void Move(const QString& From, const QString& To)
{
    if (::rename(Native(From).constData(), Native(To).constData()) != 0)
        throw EBackupError(QStringLiteral("\"%1\" kann nicht nach \"%2\" verschoben werden (%3). Die "
                                          "Wiederherstellung wird beim nächsten Start abgeschlossen.")
                               .arg(From, To, SystemError()));
}

// Makes the moves of a committed stage; each is skipped when it was made
// already, so that a stage can be completed again after a stop.
void Apply(const QString& Stage, const QStringList& Lines)
{
    for (const QString& Line : Lines) {
        const QStringList Parts = Line.split(QLatin1Char('\t'));
        if (Parts.value(0) == QLatin1String("D") && Parts.size() == 2) {
            const QString Target = Parts[1];
            const QString Name = QFileInfo(Target).fileName();
            const QString New = Stage + QStringLiteral("/neu/") + Name;
            const QString Old = Stage + QStringLiteral("/alt/") + Name;
            if (!Present(New))
                continue;
            if (Present(Target) && !Present(Old))
                Move(Target, Old);
            Move(New, Target);
        } else if (Parts.value(0) == QLatin1String("F") && Parts.size() == 3) {
            if (Present(Parts[1]))
                Move(Parts[1], Parts[2]);
        }
    }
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
            if (Parts.value(0) == QLatin1String("F") && Parts.size() == 3 && Parts[1].endsWith(StagedSuffix))
                ::unlink(Native(Parts[1]).constData());
        }
    }
    QDir(Stage).removeRecursively();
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
            ::unlink(Native(Parts.value(1)).constData());
    }
    QDir(FStage).removeRecursively();
}

void TRestoreStage::WriteList(const QString& Name) const
{
    const QString Temp = FStage + QStringLiteral("/Liste.neu");
    WriteBytes(Temp, FList.join(QLatin1Char('\n')).toUtf8() + '\n');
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
    const QString Name = QFileInfo(Folder).fileName();
    const QString Staged = FStage + QStringLiteral("/neu/") + Name;
    if (FList.contains(QStringLiteral("D\t") + Folder))
        return Staged;
    // Only a real folder right below the root is replaced: never a link,
    // nor what a link among its folders leads to.
    const QString RealRoot = QFileInfo(FRoot).canonicalFilePath();
    const QString RealParent = QFileInfo(QFileInfo(Folder).absolutePath()).canonicalFilePath();
    struct stat St, StageSt;
    const bool Exists = ::lstat(Native(Folder).constData(), &St) == 0;
    if (RealRoot.isEmpty() || RealParent != RealRoot || (Exists && !S_ISDIR(St.st_mode)))
        throw EBackupError(QStringLiteral("Der Ordner \"%1\" liegt nicht im Datenordner \"%2\" (er ist eine "
                                          "Verknüpfung); die Wiederherstellung schreibt nicht dorthin.")
                               .arg(Folder, FRoot));
    if (Exists && (::stat(Native(FStage).constData(), &StageSt) != 0 || StageSt.st_dev != St.st_dev))
        throw EBackupError(QStringLiteral("Der Ordner \"%1\" liegt auf einem anderen Datenträger als der "
                                          "Datenordner \"%2\"; die Wiederherstellung schreibt nicht dorthin.")
                               .arg(Folder, FRoot));
    FList << QStringLiteral("D\t") + Folder;
    WriteList(ListName);
    if (Exists)
        LinkTree(Folder, Staged);
    else if (!QDir().mkpath(Staged))
        throw EBackupError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(Staged));
    return Staged;
}

QString TRestoreStage::StageFile(const QString& Target, const QByteArray& Bytes)
{
    const QString Staged = Target + StagedSuffix;
    FList << QStringLiteral("F\t") + Staged + QLatin1Char('\t') + Target;
    WriteList(ListName);
    QDir().mkpath(QFileInfo(Target).absolutePath());
    WriteBytes(Staged, Bytes);
    return Staged;
}

void TRestoreStage::Commit()
{
    SyncFileSystemOf(FStage);
    // The one step after which the restore counts as made.
    WriteList(CommittedName);
    FCommitted = true;
    Apply(FStage, FList);
    SyncFileSystemOf(FRoot);
    QDir(FStage).removeRecursively();
}

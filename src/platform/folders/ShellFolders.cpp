#include "platform/folders/ShellFolders.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

QString WithSlash(const QString& Path)
{
    return Path.endsWith(QLatin1Char('/')) ? Path : Path + QLatin1Char('/');
}

TDriveType TypeOf(const QStorageInfo& Volume)
{
    const QByteArray Type = Volume.fileSystemType();
    static const char* const Network[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p",
                                          "fuse.sshfs", "sshfs", "davfs", "fuse.davfs", "fuse.gvfsd-fuse"};
    for (const char* N : Network)
        if (Type == N)
            return dtNetwork;
    if (Type == "iso9660" || Type == "udf")
        return dtCDROM;
    if (Type == "tmpfs" || Type == "ramfs")
        return dtRAM;
    const QString Root = WithSlash(Volume.rootPath());
    if (Root.startsWith(QStringLiteral("/media/")) || Root.startsWith(QStringLiteral("/run/media/")))
        return dtFloppy;
    return dtFixed;
}

// The C locale's collator compares code points and ignores the case
// setting, so there the case-folded names are compared.
bool PlainOrder()
{
    return QLocale().language() == QLocale::C;
}

const QCollator& NameCollator()
{
    thread_local const QCollator Collator = [] {
        QCollator C{QLocale()};
        C.setCaseSensitivity(Qt::CaseInsensitive);
        return C;
    }();
    return Collator;
}

} // namespace

int CompareFolderNames(const QString& A, const QString& B)
{
    if (PlainOrder()) {
        const int Folded = A.toCaseFolded().compare(B.toCaseFolded());
        return Folded != 0 ? Folded : A.compare(B);
    }
    return NameCollator().compare(A, B);
}

void SortFolderNames(QStringList& Names)
{
    if (PlainOrder()) {
        std::vector<std::pair<QString, QString>> Keys;
        Keys.reserve(Names.size());
        for (const QString& Name : Names)
            Keys.emplace_back(Name.toCaseFolded(), Name);
        std::sort(Keys.begin(), Keys.end());
        for (qsizetype I = 0; I < Names.size(); ++I)
            Names[I] = Keys[I].second;
        return;
    }
    std::vector<std::pair<QCollatorSortKey, QString>> Keys;
    Keys.reserve(Names.size());
    for (const QString& Name : Names)
        Keys.emplace_back(NameCollator().sortKey(Name), Name);
    std::sort(Keys.begin(), Keys.end(), [](const auto& A, const auto& B) {
        const int Order = A.first.compare(B.first);
        return Order != 0 ? Order < 0 : A.second < B.second;
    });
    for (qsizetype I = 0; I < Names.size(); ++I)
        Names[I] = Keys[I].second;
}

QString ComputerDisplayName()
{
    return QStringLiteral("Computer");
}

QList<TShellDrive> ListDrives()
{
    QList<TShellDrive> Drives;
    const QString Home = WithSlash(QDir::homePath());
    if (Home != QStringLiteral("/") && QFileInfo(Home).isDir())
        Drives.append({Home, QStringLiteral("Persönlicher Ordner"), dtFixed});
    Drives.append({QStringLiteral("/"), QStringLiteral("Dateisystem"), dtFixed});
    QList<TShellDrive> Volumes;
    for (const QStorageInfo& Volume : QStorageInfo::mountedVolumes()) {
        const QString Root = WithSlash(Volume.rootPath());
        if (Root == QStringLiteral("/") || Root == Home || !QFileInfo(Root).isDir())
            continue;
        const TDriveType Type = TypeOf(Volume);
        const bool Mounted = Root.startsWith(QStringLiteral("/media/")) || Root.startsWith(QStringLiteral("/run/media/"))
                             || Root.startsWith(QStringLiteral("/mnt/"));
        if (!Mounted && Type != dtNetwork)
            continue;
        const QString Label = Volume.name();
        const QString Shown = Label.isEmpty() ? QDir(Root).dirName() : Label;
        Volumes.append({Root, Shown + QStringLiteral(" (") + Root.chopped(1) + QLatin1Char(')'), Type});
    }
    std::sort(Volumes.begin(), Volumes.end(), [](const TShellDrive& A, const TShellDrive& B) { return A.Path < B.Path; });
    return Drives + Volumes;
}

QStringList ListSubFolders(const QString& Folder, const std::atomic<bool>* Cancel)
{
    QStringList Names;
    const QByteArray Path = QFile::encodeName(WithSlash(Folder));
    DIR* Dir = opendir(Path.constData());
    if (!Dir)
        return Names;
    while (const dirent* Entry = readdir(Dir)) {
        if (Cancel && Cancel->load(std::memory_order_relaxed))
            break;
        const char* Name = Entry->d_name;
        if (Name[0] == '.' && (Name[1] == 0 || (Name[1] == '.' && Name[2] == 0)))
            continue;
        bool IsDir = Entry->d_type == DT_DIR;
        // Links and file systems that give no type need a look at the entry.
        if (Entry->d_type == DT_LNK || Entry->d_type == DT_UNKNOWN) {
            struct stat Info;
            IsDir = stat((Path + Name).constData(), &Info) == 0 && S_ISDIR(Info.st_mode);
        }
        if (IsDir)
            Names.append(QFile::decodeName(Name));
    }
    closedir(Dir);
    return Names;
}

QString FolderDisplayName(const QString& Name)
{
    return Name;
}

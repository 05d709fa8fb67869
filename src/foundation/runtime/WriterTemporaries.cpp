#include "foundation/runtime/WriterTemporaries.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary file unchanged for this long is no longer being made.
constexpr time_t QuietSeconds = 60;

} // namespace

bool HoldAsWriter(int Fd)
{
    return Fd >= 0 && ::flock(Fd, LOCK_EX | LOCK_NB) == 0;
}

void RemoveLeftTemporaries(const QString& Folder, const QRegularExpression& Pattern)
{
    const QStringList Names = QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    const time_t Now = ::time(nullptr);
    for (const QString& Name : Names) {
        if (!Pattern.match(Name).hasMatch())
            continue;
        const QByteArray Path = QFile::encodeName(QDir(Folder).filePath(Name));
        // Never through a link: only a plain file of this folder is opened.
        const int Fd = ::open(Path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (Fd < 0)
            continue;
        struct stat St;
        // The lock stays taken until the file is gone, so that no writer
        // starts on it in between.
        if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && Now - St.st_mtime >= QuietSeconds
            && HoldAsWriter(Fd)) {
            // Still the same file under that name.
            struct stat Named;
            if (::lstat(Path.constData(), &Named) == 0 && Named.st_ino == St.st_ino && Named.st_dev == St.st_dev)
                ::unlink(Path.constData());
        }
        ::close(Fd);
    }
}

// The log of the automatic backups, a text file in the backup folder that
// the user or another program may change: whatever it holds, a backup adds
// its lines at the end and the log is written again as UTF-8 with CR LF line
// ends, holding at most the last 500 lines, the old ones in their order and
// nothing else. Never a crash.
#include "backup/AutoBackup.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir Dir;
    const QString Path = Dir.filePath(AutoBackupLogName);
    const QByteArray Old(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile F(Path);
        if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate) || F.write(Old) != Old.size())
            return 0;
    }
    const QStringList Details{QStringLiteral("\"Bilder/Gr\u00f6\u00dfe.png\": nicht lesbar")};
    WriteAutoBackupLog(Dir.path(), 46000.5, QStringLiteral("Sicherung erstellt."), Details);

    QFile F(Path);
    if (!F.open(QIODevice::ReadOnly))
        __builtin_trap();
    const QByteArray Written = F.readAll();
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString Text = Utf8.decode(Written);
    if (Utf8.hasError() || !Written.endsWith("\r\n"))
        __builtin_trap();
    const QStringList Lines = Text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (Lines.size() > 500 || Lines.size() < 2 || Lines.last() != QStringLiteral("    ") + Details.first()
        || !Lines[Lines.size() - 2].endsWith(QStringLiteral(" Sicherung erstellt.")))
        __builtin_trap();
    // The lines kept from before are the last lines of the old log.
    const QStringList Before = QString::fromUtf8(Old.left(1024 * 1024)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList Kept = Lines.mid(0, Lines.size() - 2);
    if (Kept.size() > Before.size() || Before.mid(Before.size() - Kept.size()) != Kept)
        __builtin_trap();
    return 0;
}

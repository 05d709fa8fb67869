/*
 * Turns an exception from a backup or restore into the German sentence the user reads. The type is
 * tried by dynamic_cast in a fixed order and the first match gives the text. File failures also
 * carry the path and, through WithReason, the system's reason.
 */
#include "backup/BackupErrors.h"

#include "backup/ZipCompress.h"

#include <cerrno>

namespace {

// The German text with the system's reason behind it, when one is known.
QString WithReason(const QString& Text, const EYCWithPath& E)
{
    // The callers pass the sentence without its full stop, as the reason goes in front of it: "...
    // geöffnet werden (reason)." with an error number, "... geöffnet werden." when SystemError is
    // 0.
    return E.SystemError != 0 ? Text + QStringLiteral(" (") + SystemErrorText(E.SystemError) + QStringLiteral(").")
                              : Text + QLatin1Char('.');
}

} // namespace

// The cast also matches derived types, so a special type has to be tested before its base. The
// test for Exception stands near the end for that reason: moved up, it would catch the archive
// failures and show their own messages instead. A new archive exception needs its line above it.
QString BackupErrorText(const std::exception& E)
{
    if (const auto* X = dynamic_cast<const EYCCouldNotOpenCompressedFile*>(&E))
        return WithReason(QStringLiteral("Die Sicherungs-Datei \"%1\" kann nicht geöffnet werden").arg(X->Path), *X);
    if (const auto* X = dynamic_cast<const EYCCouldNotOpenFile*>(&E))
        return WithReason(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden").arg(X->Path), *X);
    if (const auto* X = dynamic_cast<const EYCCouldNotCreateFile*>(&E))
        return WithReason(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden").arg(X->Path), *X);
    if (const auto* X = dynamic_cast<const EYCWrongDecompressedSize*>(&E))
        return QStringLiteral("Die entpackte Datei \"%1\" hat nicht die gespeicherte Größe; die Sicherungs-Datei ist "
                              "beschädigt.").arg(X->Path);
    if (dynamic_cast<const EYCCannotCreateTemp*>(&E))
        return QStringLiteral("Eine temporäre Datei zum Packen kann nicht angelegt oder gelesen werden.");
    if (dynamic_cast<const EYCDiskFull*>(&E))
        return QStringLiteral("Der Datenträger ist voll.");
    if (dynamic_cast<const EYCArchiveFull*>(&E))
        return QStringLiteral("Die Sicherungs-Datei würde größer als 2 GB.");
    if (dynamic_cast<const EYCNotEnoughSpace*>(&E) || dynamic_cast<const EYCNewDiskEventNotAssigned*>(&E))
        return QStringLiteral("Auf dem Datenträger ist zu wenig Platz frei.");
    if (dynamic_cast<const EYCStop*>(&E))
        return QStringLiteral("Der Vorgang wurde abgebrochen.");
    if (dynamic_cast<const EYCFHInvalidNewFileHeader*>(&E))
        return QStringLiteral("Eine Datei ohne Namen kann nicht gesichert werden.");
    if (dynamic_cast<const EYCFHCannotWriteHeaders*>(&E))
        return QStringLiteral("Die Sicherungs-Datei kann nicht geschrieben werden.");
    if (const auto* X = dynamic_cast<const EYCDamagedArchive*>(&E))
        return X->Message();
    if (dynamic_cast<const EYCFHCannotReadHeaders*>(&E) || dynamic_cast<const EYCFHCannotReadHeaderCount*>(&E))
        return QStringLiteral("Die Sicherungs-Datei kann nicht gelesen werden; sie ist vermutlich beschädigt.");
    if (const auto* X = dynamic_cast<const EYCMissingDisk*>(&E))
        return QStringLiteral("Die Datei des Datenträgers %1 der Sicherung ist nicht zu finden.").arg(X->DiskNumber);
    if (dynamic_cast<const EYCFileDate*>(&E))
        return QStringLiteral("Das Datum der eben entpackten Datei kann nicht gesetzt werden.");
    // An EBackupError arrives here and keeps its message. A text that was already translated and
    // thrown again as EBackupError therefore passes a second call unchanged.
    if (const auto* X = dynamic_cast<const Exception*>(&E))
        return X->Message();
    // Reached by standard exceptions such as std::bad_alloc, which offer only what().
    return QString::fromLocal8Bit(E.what());
}

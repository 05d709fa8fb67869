#include "backup/BackupErrors.h"

#include "backup/ZipCompress.h"

#include <cerrno>

QString SystemErrorText(int Error)
{
    switch (Error) {
    case ENOSPC:
        return QStringLiteral("Kein Platz mehr auf dem Datenträger");
    case EDQUOT:
        return QStringLiteral("Der zugeteilte Speicherplatz ist erschöpft");
    case EACCES:
        return QStringLiteral("Keine Berechtigung");
    case EPERM:
        return QStringLiteral("Die Aktion ist nicht erlaubt");
    case ENOENT:
        return QStringLiteral("Die Datei oder der Ordner ist nicht vorhanden");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt");
    case EIO:
        return QStringLiteral("Lese- oder Schreibfehler des Datenträgers");
    case EEXIST:
        return QStringLiteral("Die Datei ist bereits vorhanden");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist kein Ordner");
    case EISDIR:
        return QStringLiteral("Das ist ein Ordner");
    case ENAMETOOLONG:
        return QStringLiteral("Der Name ist zu lang");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Zu viele Dateien sind geöffnet");
    case EXDEV:
        return QStringLiteral("Die Dateien liegen auf verschiedenen Datenträgern");
    case EBUSY:
        return QStringLiteral("Die Datei oder der Ordner wird gerade benutzt");
    case ENOTEMPTY:
        return QStringLiteral("Der Ordner ist nicht leer");
    case ELOOP:
        return QStringLiteral("Zu viele Verknüpfungen hintereinander");
    case EFBIG:
    case EOVERFLOW:
        return QStringLiteral("Die Datei ist zu groß");
    case ETXTBSY:
        return QStringLiteral("Die Datei wird gerade ausgeführt");
    case ENOMEM:
        return QStringLiteral("Nicht genügend Arbeitsspeicher");
    case EINVAL:
        return QStringLiteral("Ungültige Angabe");
    case EAGAIN:
        return QStringLiteral("Die Datei ist vorübergehend nicht verfügbar");
    case ESTALE:
        return QStringLiteral("Die Datei auf dem Netzlaufwerk ist nicht mehr gültig");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("Das Gerät ist nicht vorhanden");
    case EMLINK:
        return QStringLiteral("Zu viele Verweise auf die Datei");
    case EINTR:
        return QStringLiteral("Der Zugriff wurde unterbrochen");
    case ETIMEDOUT:
        return QStringLiteral("Zeitüberschreitung beim Zugriff");
    case ENOTCONN:
    case ECONNRESET:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
        return QStringLiteral("Die Verbindung zum Netzlaufwerk ist unterbrochen");
    case EBADF:
        return QStringLiteral("Ungültiger Dateizugriff");
    case 0:
        return QStringLiteral("Unbekannter Fehler");
    default:
        return QStringLiteral("Systemfehler %1").arg(Error);
    }
}

namespace {

// The German text with the system's reason behind it, when one is known.
QString WithReason(const QString& Text, const EYCWithPath& E)
{
    return E.SystemError != 0 ? Text + QStringLiteral(" (") + SystemErrorText(E.SystemError) + QStringLiteral(").")
                              : Text + QLatin1Char('.');
}

} // namespace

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
    if (const auto* X = dynamic_cast<const Exception*>(&E))
        return X->Message();
    return QString::fromLocal8Bit(E.what());
}

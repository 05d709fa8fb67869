/*
 * Turns an errno value into a German sentence for the user. A single switch does the mapping and
 * keeps no state, so the result depends on the number passed in alone. Neither function reads
 * errno itself: the caller must save it right after the failed call, before another library call
 * can overwrite it. The second function wraps the first one's text in a message about writing.
 */
#include "foundation/runtime/SystemErrors.h"

#include <cerrno>

QString SystemErrorText(int Error)
{
    // Two labels with the same value do not compile. On Linux EWOULDBLOCK equals EAGAIN, for
    // example, so it is already covered and cannot get a case of its own.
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
    // The limit of the process and that of the whole system share one text.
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
    // A failure reported without an errno value arrives as 0 and would otherwise read
    // "Systemfehler 0".
    case 0:
        return QStringLiteral("Unbekannter Fehler");
    // Keeps the number visible for values without a text, so 9999 gives "Systemfehler 9999".
    default:
        return QStringLiteral("Systemfehler %1").arg(Error);
    }
}

// ENOSPC gives "Fehler beim Schreiben der Datei! (Kein Platz mehr auf dem Datenträger)".
QString WriteErrorText(int Error)
{
    return QStringLiteral("Fehler beim Schreiben der Datei! (%1)").arg(SystemErrorText(Error));
}

// The system's reasons for failed file operations, in German, as the user
// reads them in messages: a full disk, a missing right, a read-only folder.
#pragma once

#include <QString>

// The system's reason for the error number Error (errno), in German.
QString SystemErrorText(int Error);

// "Fehler beim Schreiben der Datei!" with the system's reason for Error.
QString WriteErrorText(int Error);

// A generator of hostile archives: each case is an archive file made byte by
// byte, independent of the program's writer, that tries to leave the target
// folder, claims impossible sizes or counts, or carries a broken stream. Each
// starts with a well-formed entry "Daten\keep.txt" holding GoodContent, so a
// reader that extracts entry by entry would change that file before it meets
// the fault.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

struct THostileArchive
{
    const char* Name;
    QByteArray Bytes;
    // False for names the archive reader accepts inside its target folder
    // and only the restore refuses (a folder the backup does not own).
    bool RefusedByReader = true;
};

inline const QByteArray GoodContent = QByteArrayLiteral("neuer Inhalt aus dem Archiv\n");

// One raw entry: header fields as given, data appended behind it.
struct TRawEntry
{
    QByteArray Name; // Windows-1252 bytes as stored
    QByteArray Data; // the stored (compressed) bytes
    qint64 UncompressedSize = -1; // -1: the real size of Plain
    QByteArray Plain;
    int NameLength = -1;          // -1: Name.size()
    qint64 CompressedSize = -1;   // -1: Data.size()
    qint64 NextHeaderDelta = 0;   // added to the correct NextHeader
};

// The archive of the entries in order; Count -1 writes the real count.
QByteArray BuildArchive(const std::vector<TRawEntry>& Entries, qint64 Count = -1, int Spanned = 0);
// A well-formed entry holding Plain under Name.
TRawEntry GoodEntry(const QByteArray& Name, const QByteArray& Plain);
std::vector<THostileArchive> HostileArchives();

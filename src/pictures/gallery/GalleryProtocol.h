// The protocol of the online picture gallery "Varno's Lumirex", as client
// and server share it: the scrambling of command queries and replies, the
// fixed names (command words, catalogue file, suffixes, magic strings), the
// picture names, the checks on names the server gives, and the largest
// sizes the client takes from the server.
#pragma once

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

namespace GalleryProtocol {

// The command that tests the connection; the server echoes it as the value
// of the reply key.
inline const QString TestCommand = QStringLiteral("LMXTST");
// The gallery script below the server address.
inline const QString ScriptName = QStringLiteral("galerie.php");
// The folder of the downloads below the server address.
inline const QString DownloadFolder = QStringLiteral("daten/");
inline const QString CatalogueFileName = QStringLiteral("katalog.lmx");
inline const QString ThumbnailSuffix = QStringLiteral(".jpg");
inline const QString PictureSuffix = QStringLiteral(".lmp");
inline const QString CatalogueMagic = QStringLiteral("LMX-KATLG");
inline const QString PictureMagic = QStringLiteral("LMXPI");
inline constexpr int CatalogueVersion = 1;
inline constexpr int PictureVersion = 1;

// The smallest download that counts as a success.
inline constexpr qsizetype MinDownloadBytes = 11;

// Largest sizes taken from the server: each download as it arrives and each
// inflated catalogue or picture.
inline constexpr qint64 MaxReplyBytes = 64 * 1024;
inline constexpr qint64 MaxCatalogueBytes = 4 * 1024 * 1024;
inline constexpr qint64 MaxCatalogueInflatedBytes = 32 * 1024 * 1024;
inline constexpr qint64 MaxThumbnailBytes = 2 * 1024 * 1024;
inline constexpr qint64 MaxPictureDownloadBytes = 64 * 1024 * 1024;
inline constexpr qint64 MaxPictureBytes = 96 * 1024 * 1024;
// Largest counts in a catalogue: pictures of one theme, and themes and
// pictures together.
inline constexpr int MaxThemePictures = 5000;
inline constexpr int MaxCatalogueEntries = 50000;
// Longest name, title or text of a catalogue, in UTF-16 units: longer ones
// are cut (between whole characters) as they are read; a theme's path, which
// names a folder, may not be longer.
inline constexpr int MaxNameChars = 255;
// Most pixels a thumbnail may take while it is decoded (a JPEG decodes at a
// fraction of its size, any other picture whole): 64 MB, far more than a
// cell shows.
inline constexpr qint64 MaxThumbnailPixels = 4096LL * 4096;

// The 512 bytes of the scrambling table.
const std::array<quint8, 512>& ScrambleTable();

// "CMD=" + Command, and "&" + Arguments when there are any.
QString BuildCommandQuery(const QString& Command, const QString& Arguments);
// "%" + the start index as two upper-case hex digits, then "%" + each byte
// XOR the table, the index running on from Start and wrapping from 511 to
// 0. The first form chooses Start at random from 0 to 255.
QString ScrambleQuery(const QString& Text);
QString ScrambleQuery(const QString& Text, int Start);
// The reverse of ScrambleQuery: the start index from characters 2 and 3
// (0 when no hex number), then a hex pair at every third position from
// character 5 while the pair's first character lies before the last one.
QString UnscrambleReply(const QString& Text);
// Every blank becomes "%20".
QString EscapeSpaces(const QString& Url);

// "LMX" and the number with at least 6 digits, zero-padded.
QString PictureName(int Number);
// The number of a picture name: the name from its 4th character on; -1
// when that is no number.
int PictureNumber(const QString& Name);

// A name that the server gives for a part of a download path, percent-
// encoded for the URL. An empty name, "." or "..", a name with a separator
// ("/" or "\") or a control character is refused with EReadError, so that no
// server can make the client ask for anything outside the gallery's folders;
// so is a name of more than MaxNameChars characters.
QString CheckedPathSegment(const QString& Name);
// A name or title of the catalogue cut to MaxNameChars, between whole
// characters.
QString CappedName(const QString& Name);

} // namespace GalleryProtocol

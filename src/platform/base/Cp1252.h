// The one Windows-1252 codec of the program. Every reader and writer of
// 8-bit text (document strings, ini files, Paradox tables, archives) uses it.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Decodes Windows-1252 bytes. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the control characters of the same
// number, as the Windows conversion does, so every byte string round-trips.
QString DecodeCp1252(QByteArrayView bytes);

// Encodes text as Windows-1252. Characters the code page cannot hold become
// '?'; when Lossless is given it tells whether every character was kept.
QByteArray EncodeCp1252(QStringView text, bool* Lossless = nullptr);

// True when every character of Text can be written in Windows-1252.
bool IsCp1252(QStringView text);

// Inside the program a conditional hyphenation point of a field text is the
// soft hyphen U+00AD and a protected space is U+00A0. Older documents store
// texts in Windows-1252, where the byte 0xA6 ("¦") marks the soft hyphen.
constexpr QChar SoftHyphenChar = QChar(0x00AD);
constexpr QChar ProtectedSpaceChar = QChar(0x00A0);
// A field text decoded from Windows-1252 with its "¦" marks turned into soft
// hyphens.
QString SoftHyphensFromCp1252(QString Text);

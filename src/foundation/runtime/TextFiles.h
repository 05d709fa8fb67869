// Text files from outside whose encoding nobody states.
#pragma once
#include <QByteArrayView>
#include <QString>

// The text of a text file: UTF-16 (either byte order) when it starts with
// the byte-order mark, else UTF-8 (with or without the mark) when it is
// valid UTF-8, else Windows-1252. Line breaks become CR LF, and line breaks
// at the end are dropped. Bytes that do not decode become U+FFFD.
QString DecodeTextFile(QByteArrayView Bytes);

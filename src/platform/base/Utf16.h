// The one UTF-16LE codec of the program (registry export files, their
// string values, the settings' Unicode text files). Byte pairs, low byte
// first; no byte-order mark is read or written here.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The characters of the byte pairs; an odd last byte is ignored.
QString DecodeUtf16LE(QByteArrayView Bytes);
QByteArray EncodeUtf16LE(QStringView Text);

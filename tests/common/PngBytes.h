// A picture as the bytes of a PNG file, for tests that hand pictures over as
// file contents.
#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray PngBytes(const QImage& Image)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Bytes;
}

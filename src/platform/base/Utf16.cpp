#include "platform/base/Utf16.h"

QString DecodeUtf16LE(QByteArrayView Bytes)
{
    const qsizetype count = Bytes.size() / 2;
    QString text(count, Qt::Uninitialized);
    QChar* out = text.data();
    const auto* in = reinterpret_cast<const uchar*>(Bytes.data());
    for (qsizetype i = 0; i < count; ++i)
        out[i] = QChar(static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
    return text;
}

QByteArray EncodeUtf16LE(QStringView Text)
{
    QByteArray bytes(Text.size() * 2, Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        out[2 * i] = static_cast<char>(c & 0xFF);
        out[2 * i + 1] = static_cast<char>(c >> 8);
    }
    return bytes;
}

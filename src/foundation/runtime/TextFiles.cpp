#include "foundation/runtime/TextFiles.h"
#include "platform/base/Cp1252.h"

#include <QStringDecoder>

QString DecodeTextFile(QByteArrayView Bytes)
{
    QString Text;
    const bool Le = Bytes.startsWith("\xFF\xFE"), Be = Bytes.startsWith("\xFE\xFF");
    if (Le || Be) {
        // Each call decodes the whole file: a sequence cut off at its end
        // is no character either.
        QStringDecoder Utf16(Le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        Text = Utf16.decode(Bytes);
        // The decoder passes half a surrogate pair through; it is no character.
        for (qsizetype I = 0; I < Text.size(); ++I) {
            if (Text[I].isHighSurrogate() && I + 1 < Text.size() && Text[I + 1].isLowSurrogate())
                ++I;
            else if (Text[I].isSurrogate())
                Text[I] = QChar::ReplacementCharacter;
        }
    } else {
        QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        Text = Utf8.decode(Bytes);
        if (Utf8.hasError())
            Text = DecodeCp1252(Bytes);
    }
    if (Text.startsWith(QChar(0xFEFF)))
        Text.remove(0, 1);
    Text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (Text.endsWith(QLatin1Char('\n')))
        Text.chop(1);
    Text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return Text;
}

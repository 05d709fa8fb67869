#include "platform/crypto/TCryptClass.h"

#include "platform/base/Cp1252.h"

#include <QCryptographicHash>

#include <array>
#include <utility>

namespace {

// The default RC4 key length of the provider, in bytes, and the full key
// length that the zero salt fills up to.
constexpr int DerivedKeyBytes = 5;
constexpr int SaltedKeyBytes = 16;

} // namespace

TCryptClass::TCryptClass(const QString& PassPhrase) : FPassPhrase(PassPhrase)
{
    bool Lossless = true;
    const QByteArray Bytes = EncodeCp1252(PassPhrase, &Lossless);
    if (Bytes.isEmpty() || !Lossless)
        throw ECryptError(QStringLiteral("Der Schlüssel zum Entschlüsseln der Daten kann nicht gebildet werden."));
    FKey = DeriveKey(Bytes);
}

QByteArray TCryptClass::DeriveKey(QByteArrayView PassPhraseBytes)
{
    const QByteArray Hash = QCryptographicHash::hash(PassPhraseBytes, QCryptographicHash::Md5);
    QByteArray Key = Hash.left(DerivedKeyBytes);
    Key.append(SaltedKeyBytes - DerivedKeyBytes, '\0');
    return Key;
}

void TCryptClass::Rc4(QByteArrayView Key, char* Data, qsizetype Count)
{
    if (Key.isEmpty() || Key.size() > 256)
        throw ECryptError(QStringLiteral("Der Schlüssel zum Entschlüsseln der Daten ist ungültig."));
    std::array<quint8, 256> S;
    for (int i = 0; i < 256; ++i)
        S[i] = quint8(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = quint8(j + S[i] + quint8(Key[i % Key.size()]));
        std::swap(S[i], S[j]);
    }
    quint8 i = 0;
    j = 0;
    for (qsizetype n = 0; n < Count; ++n) {
        i = quint8(i + 1);
        j = quint8(j + S[i]);
        std::swap(S[i], S[j]);
        Data[n] = char(quint8(Data[n]) ^ S[quint8(S[i] + S[j])]);
    }
}

void TCryptClass::DecryptStream(QByteArray& Data) const
{
    if (Data.isEmpty())
        return;
    Rc4(FKey, Data.data(), Data.size());
}

// Decryption of downloaded gallery pictures: RC4 with a key derived from a
// pass phrase through MD5, as the Windows crypto provider derives an RC4 key
// from an MD5 hash with its default key length of 40 bits: the first five
// bytes of the hash followed by eleven zero bytes of salt, 16 key bytes in
// all. The pass phrase comes from the caller; this unit holds no key.
#pragma once

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The key cannot be made or the data cannot be deciphered; German message.
MV_DECLARE_EXCEPTION(ECryptError, Exception)

class TCryptClass
{
public:
    // Derives the key from the Windows-1252 bytes of PassPhrase (no
    // terminator). An empty pass phrase, or one with characters outside
    // Windows-1252, throws ECryptError: it cannot be the phrase of a picture.
    explicit TCryptClass(const QString& PassPhrase);

    // Deciphers the whole contents in place as one final block; the size
    // stays (RC4 is a stream cipher).
    void DecryptStream(QByteArray& Data) const;
    // The same operation enciphers, since RC4 is its own inverse.
    void EncryptStream(QByteArray& Data) const { DecryptStream(Data); }

    const QByteArray& Key() const { return FKey; }

    // The 16 key bytes of a pass phrase's bytes.
    static QByteArray DeriveKey(QByteArrayView PassPhraseBytes);
    // RC4 with a key of 1 to 256 bytes over Count bytes of Data, in place.
    static void Rc4(QByteArrayView Key, char* Data, qsizetype Count);

private:
    QString FPassPhrase;
    QByteArray FKey;
};

// The decryption of downloaded data against OpenSSL's RC4 and MD5: the
// openssl program enciphers with the key we derive, and we must get the
// plain bytes back.
#include "platform/base/Cp1252.h"
#include "platform/crypto/TCryptClass.h"

#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Runs openssl with Args on Input; the output, or an empty array with a
// failure recorded.
QByteArray OpenSsl(const QStringList& Args, const QByteArray& Input)
{
    QProcess P;
    P.start(QStringLiteral("openssl"), Args);
    if (!P.waitForStarted(10000)) {
        ADD_FAILURE() << "openssl cannot be started";
        return {};
    }
    P.write(Input);
    // Gives openssl its end of input; without it openssl would wait for more until the timeout
    // below.
    P.closeWriteChannel();
    P.waitForFinished(60000);
    EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().constData();
    return P.readAllStandardOutput();
}

QByteArray OpenSslRc4(const QByteArray& Key, const QByteArray& Plain)
{
    // RC4 mixes the key's length into its state, so a 5-byte key needs the 40-bit cipher; the
    // other keys used here have 16 bytes.
    const QString Cipher = Key.size() == 5 ? QStringLiteral("-rc4-40") : QStringLiteral("-rc4");
    // RC4 lives in OpenSSL's legacy provider. Naming one provider stops the default one from
    // loading by itself, so both are named. Without a salt header the output is as long as the
    // input.
    return OpenSsl({QStringLiteral("enc"), Cipher, QStringLiteral("-provider"), QStringLiteral("legacy"),
                    QStringLiteral("-provider"), QStringLiteral("default"), QStringLiteral("-nosalt"),
                    QStringLiteral("-K"), QString::fromLatin1(Key.toHex())},
                   Plain);
}

// A fixed seed gives the same bytes on each run, so a failure can be repeated.
QByteArray RandomBytes(qsizetype Count, quint32 Seed)
{
    QRandomGenerator Random(Seed);
    QByteArray Bytes(Count, Qt::Uninitialized);
    for (char& B : Bytes)
        B = char(Random.bounded(256));
    return Bytes;
}

} // namespace

TEST(TCryptClass, DeciphersWhatOpenSslEnciphersWithTheDerivedKey)
{
    const QStringList Phrases = {QStringLiteral("x"), QStringLiteral("Lumirex-Bilder 2004!"),
                                 QStringLiteral("Grüße aus Köln – ÄÖÜß"), QString(300, QLatin1Char('k'))};
    // RC4 permutes a table of 256 entries with indexes that wrap; 255, 256 and 257 lie around that
    // wrap.
    const qsizetype Lengths[] = {1, 17, 255, 256, 257, 4096, 100003};
    for (const QString& Phrase : Phrases) {
        const QByteArray Md5 =
            OpenSsl({QStringLiteral("dgst"), QStringLiteral("-md5"), QStringLiteral("-binary")}, EncodeCp1252(Phrase));
        const TCryptClass Crypt(Phrase);
        // The key has 16 bytes: the first five of the phrase's MD5, then eleven zeros. The zeros
        // count as key bytes, so OpenSslRc4 takes the 16-byte cipher.
        ASSERT_EQ(Crypt.Key(), Md5.left(5) + QByteArray(11, '\0')) << Phrase.toStdString();
        for (const qsizetype Length : Lengths) {
            const QByteArray Plain = RandomBytes(Length, quint32(Length + Phrase.size()));
            QByteArray Data = OpenSslRc4(Crypt.Key(), Plain);
            ASSERT_EQ(Data.size(), Length);
            // Keeps the comparison below from passing on data that was never enciphered. A new
            // phrase or seed could make the single byte encipher to itself and fail here.
            ASSERT_NE(Data, Plain);
            // Works in place. One Crypt serves all the lengths, so each call has to start the key
            // stream afresh.
            Crypt.DecryptStream(Data);
            EXPECT_EQ(Data, Plain) << Phrase.toStdString() << ", " << Length << " bytes";
        }
    }
}

TEST(TCryptClass, RawRc4EqualsOpenSslForKeysOfFiveAndSixteenBytes)
{
    const QByteArray Keys[] = {QByteArray::fromHex("0102030405"), QByteArray::fromHex("ffffffffff"),
                               QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"),
                               QByteArray::fromHex("deadbeef00000000000000000000c0de")};
    for (const QByteArray& Key : Keys)
        for (const qsizetype Length : {1, 31, 1000, 65537}) {
            const QByteArray Plain = RandomBytes(Length, quint32(Length));
            QByteArray Ours = Plain;
            // RC4 is the same XOR in both directions, so enciphering the plain bytes tests
            // deciphering as well.
            TCryptClass::Rc4(Key, Ours.data(), Ours.size());
            EXPECT_EQ(Ours, OpenSslRc4(Key, Plain)) << Key.toHex().constData() << ", " << Length << " bytes";
        }
}

TEST(TCryptClass, AKeyThatCannotBeMadeIsReportedNotIgnored)
{
    EXPECT_THROW(TCryptClass{QString()}, ECryptError);
    // These characters have no Cp1252 byte, and the phrase is hashed in that encoding.
    EXPECT_THROW(TCryptClass{QStringLiteral("日本")}, ECryptError);
    char Byte = 'a';
    // The one-byte buffer is valid, so only the key can cause the error: RC4 takes 1 to 256 key
    // bytes, and 0 and 257 lie just outside.
    EXPECT_THROW(TCryptClass::Rc4(QByteArray(), &Byte, 1), ECryptError);
    EXPECT_THROW(TCryptClass::Rc4(QByteArray(257, 'k'), &Byte, 1), ECryptError);
    QByteArray Empty;
    TCryptClass(QStringLiteral("x")).DecryptStream(Empty);
    EXPECT_TRUE(Empty.isEmpty());
}

/*
 * Sends scrambled commands to the gallery script, downloads files into byte arrays and takes a
 * downloaded picture apart. SendCommand and GetToStream both go through the client's Http member
 * and clear and set the same FLastError, so a caller must read the reason before it starts another
 * transfer. GetInflated adds the inflating to GetToStream. UnpackGalleryPicture needs no
 * connection: it works on bytes at hand and turns exceptions into result codes.
 */
#include "pictures/gallery/GalleryClient.h"

#include "foundation/runtime/Compression.h"
#include "foundation/services/TransferStatus.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/gallery/GalleryProtocol.h"
#include "pictures/gallery/GallerySettings.h"
#include "platform/base/Cp1252.h"
#include "platform/crypto/TCryptClass.h"

#include <QBuffer>
#include <QUrl>


using namespace GalleryProtocol;

QUrl GalleryUrl(const QString& Url)
{
    return QUrl(EscapeSpaces(Url));
}

bool THTTPClient::SendCommand(const QString& Command, const QString& Arguments, TTransferStatus* Status)
{
    FReplyLines.clear();
    FLastError.clear();
    try {
        const QString Query = ScrambleQuery(BuildCommandQuery(Command, Arguments));
        THttpRequest Request{QUrl(GalleryBaseUrl() + QLatin1Char('?') + Query), MaxReplyBytes, Deadlines.Command, {}};
        const QByteArray Body = Http.Get(Request, CancelOf(Status));
        // Trimmed first because UnscrambleReply finds its hex pairs by position: one leading line
        // break would shift them all.
        const QString Reply = UnscrambleReply(DecodeCp1252(Body.trimmed()));
        for (const QString& Line : Reply.split(QLatin1Char('\n'))) {
            QString L = Line;
            if (L.endsWith(QLatin1Char('\r')))
                L.chop(1);
            if (!L.isEmpty())
                FReplyLines.append(L);
        }
    } catch (const Exception& E) {
        FLastError = E.Message();
        return false;
    }
    // The first line that starts with the key decides. With the key "ACK", "ACK=LMXTST" confirms
    // the test command. A reply without such a line gives false while LastError stays empty, which
    // is how a caller tells a wrong answer from a failed transfer.
    const QString Key = GallerySettings().ReplyKey + QLatin1Char('=');
    for (const QString& Line : FReplyLines)
        if (Line.startsWith(Key))
            return Line.mid(Key.size()) == Command;
    return false;
}

bool THTTPClient::TestConnection(TTransferStatus* Status)
{
    return SendCommand(TestCommand, QString(), Status);
}

bool THTTPClient::GetToStream(const QString& Url, QByteArray& Stream, qint64 MaxBytes, int DeadlineMs,
                              TTransferStatus* Status)
{
    Stream.clear();
    FLastError.clear();
    QBuffer Buffer(&Stream);
    Buffer.open(QIODevice::WriteOnly);
    THttpRequest Request{GalleryUrl(Url), MaxBytes, DeadlineMs, {}};
    try {
        Http.Get(Status ? Status->Watched(Request) : Request, Buffer, CancelOf(Status));
    } catch (const EHttpError& E) {
        FLastError = E.Message();
        throw;
    }
    // A body that is too short gives false without an exception, and LastError stays empty.
    return Stream.size() >= MinDownloadBytes;
}

bool THTTPClient::GetInflated(const QString& Url, QByteArray& Stream, qint64 MaxBytes, qint64 MaxInflated,
                              int DeadlineMs, TTransferStatus* Status)
{
    QByteArray Packed;
    const bool Ok = GetToStream(Url, Packed, MaxBytes, DeadlineMs, Status);
    // Cleared only after the transfer, so a download that is too short or cannot be inflated
    // leaves Stream empty, while a transfer that throws leaves its former content.
    Stream.clear();
    if (Ok)
        Stream = DecompressBuf(Packed, 0, MaxInflated);
    return Ok;
}

THTTPClient& GalleryClient()
{
    static THTTPClient Client;
    return Client;
}

TGalleryResult UnpackGalleryPicture(QByteArray& Enciphered, QByteArray& Target)
{
    try {
        // Changes the caller's bytes, so the same array cannot be unpacked a second time.
        TCryptClass(GallerySettings().PassPhrase).DecryptStream(Enciphered);
    } catch (const Exception&) {
        return grDecipherFailed;
    }
    try {
        // The extra 64 KB leave room for the magic, version and size ahead of the picture. A
        // picture of exactly 96 MB would otherwise break the limit here, although the size check
        // below accepts it.
        QByteArray Plain = DecompressBuf(Enciphered, 0, MaxPictureBytes + MaxReplyBytes);
        QBuffer Buffer(&Plain);
        Buffer.open(QIODevice::ReadOnly);
        TReader Reader(Buffer, 1024);
        if (Reader.ReadString() != PictureMagic)
            return grWrongMagic;
        if (Reader.ReadInteger() > PictureVersion)
            return grNewerVersion;
        const qint64 Size = Reader.ReadInt64();
        // Checked before ReadBytes, so that a wrong size is never used to read. Target is assigned
        // only after this, hence a failure leaves it as it was.
        if (Size < 0 || Size > MaxPictureBytes || Size > Reader.Remaining())
            return grReadFailed;
        Target = Reader.ReadBytes(Size);
        return grSuccess;
    } catch (const Exception&) {
        return grReadFailed;
    }
}

#include "pictures/gallery/GalleryClient.h"

#include "foundation/runtime/Compression.h"
#include "foundation/services/ShellServices.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/gallery/GalleryProtocol.h"
#include "pictures/gallery/GallerySettings.h"
#include "platform/base/Cp1252.h"
#include "platform/crypto/TCryptClass.h"

#include <QBuffer>
#include <QUrl>

#include <cmath>

using namespace GalleryProtocol;

namespace {

// The smallest download that counts as a success.
constexpr qsizetype MinDownloadBytes = 11;

void ShowTransferProgress(qint64 Received, qint64 Total)
{
    if (FrmStatus && Total > 0)
        FrmStatus->SetProgress(int(std::lround(double(Received) / double(Total) * 100.0)));
}

} // namespace

bool THTTPClient::SendCommand(const QString& Command, const QString& Arguments)
{
    FReplyLines.clear();
    try {
        const QString Query = ScrambleQuery(BuildCommandQuery(Command, Arguments));
        const QByteArray Body = Http.Get(QUrl(GalleryBaseUrl() + QLatin1Char('?') + Query), MaxReplyBytes);
        const QString Reply = UnscrambleReply(DecodeCp1252(Body.trimmed()));
        for (const QString& Line : Reply.split(QLatin1Char('\n'))) {
            QString L = Line;
            if (L.endsWith(QLatin1Char('\r')))
                L.chop(1);
            if (!L.isEmpty())
                FReplyLines.append(L);
        }
    } catch (const Exception&) {
        return false;
    }
    const QString Key = GallerySettings().ReplyKey + QLatin1Char('=');
    for (const QString& Line : FReplyLines)
        if (Line.startsWith(Key))
            return Line.mid(Key.size()) == Command;
    return false;
}

bool THTTPClient::TestConnection()
{
    return SendCommand(TestCommand, QString());
}

bool THTTPClient::GetToStream(const QString& Url, QByteArray& Stream, qint64 MaxBytes)
{
    Stream.clear();
    QBuffer Buffer(&Stream);
    Buffer.open(QIODevice::WriteOnly);
    Http.Get(QUrl(EscapeSpaces(Url)), Buffer, MaxBytes, ShowTransferProgress);
    return Stream.size() >= MinDownloadBytes;
}

bool THTTPClient::GetInflated(const QString& Url, QByteArray& Stream, qint64 MaxBytes, qint64 MaxInflated)
{
    QByteArray Packed;
    const bool Ok = GetToStream(Url, Packed, MaxBytes);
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
        TCryptClass(GallerySettings().PassPhrase).DecryptStream(Enciphered);
    } catch (const Exception&) {
        return grDecipherFailed;
    }
    try {
        QByteArray Plain = DecompressBuf(Enciphered, 0, MaxPictureBytes + MaxReplyBytes);
        QBuffer Buffer(&Plain);
        Buffer.open(QIODevice::ReadOnly);
        TReader Reader(Buffer, 1024);
        if (Reader.ReadString() != PictureMagic)
            return grWrongMagic;
        if (Reader.ReadInteger() > PictureVersion)
            return grNewerVersion;
        const qint64 Size = Reader.ReadInt64();
        if (Size < 0 || Size > MaxPictureBytes || Size > Reader.Remaining())
            return grReadFailed;
        Target = Reader.ReadBytes(Size);
        return grSuccess;
    } catch (const Exception&) {
        return grReadFailed;
    }
}

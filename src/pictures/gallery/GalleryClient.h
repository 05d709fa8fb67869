// The client side of the online picture gallery: scrambled command queries
// with their checked replies, downloads into memory (optionally inflated)
// and the unpacking of a downloaded picture. Transfers run over HTTPS with
// the server's certificate checked and block the caller; the status window
// follows a transfer that announces its size.
#pragma once

#include "platform/http/THttpClient.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Result codes of a picture download.
enum TGalleryResult
{
    grSuccess = 0,
    grTransferFailed = 1, // the transfer failed or gave 10 bytes or fewer
    grDecipherFailed = 2,
    grReadFailed = 3,     // the deciphered data cannot be inflated or read
    grWrongMagic = 4,
    grNewerVersion = 5,
};

class THTTPClient
{
public:
    // The HTTPS transfers; tests add the authority of their own server.
    THttpClient Http;

    // Sends the scrambled query of Command and Arguments to the gallery
    // script; true exactly when the reply key's value in the unscrambled
    // reply equals Command (case counts). Never throws.
    bool SendCommand(const QString& Command, const QString& Arguments);
    bool TestConnection();

    // GETs Url (blanks as "%20") into Stream, at most MaxBytes. True when
    // more than 10 bytes arrived. Transfer failures throw EHttpError.
    bool GetToStream(const QString& Url, QByteArray& Stream, qint64 MaxBytes);
    // As GetToStream, then inflates the download into Stream, at most
    // MaxInflated bytes; a damaged or oversize stream throws
    // EDecompressionError.
    bool GetInflated(const QString& Url, QByteArray& Stream, qint64 MaxBytes, qint64 MaxInflated);

    // The last reply as name=value lines.
    const QStringList& ReplyLines() const { return FReplyLines; }

private:
    QStringList FReplyLines;
};

// The program-wide client.
THTTPClient& GalleryClient();

// Deciphers Enciphered in place with the pass phrase of the settings,
// inflates it and reads magic, version, size and the picture bytes into
// Target. A size beyond the bytes received or beyond the limit of a picture
// is a read failure.
TGalleryResult UnpackGalleryPicture(QByteArray& Enciphered, QByteArray& Target);

// The client side of the online picture gallery: scrambled command queries
// with their checked replies, downloads into memory (optionally inflated)
// and the unpacking of a downloaded picture. Transfers run over HTTPS with
// the server's certificate checked, each kind with its deadline. A caller
// that waits for a transfer passes its transfer status, which shows the
// progress and lets the user cancel.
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
    grCancelled = 6,      // the user cancelled the download: no message
};

class TTransferStatus;

// The longest time each kind of transfer may take, in milliseconds.
struct TGalleryDeadlines
{
    int Command = 30 * 1000;
    int Catalogue = 2 * 60 * 1000;
    int Thumbnail = 30 * 1000;
    int Picture = 10 * 60 * 1000;
};

class THTTPClient
{
public:
    // The HTTPS transfers; tests add the authority of their own server.
    THttpClient Http;
    // Tests shorten them.
    TGalleryDeadlines Deadlines;

    // Sends the scrambled query of Command and Arguments to the gallery
    // script; true exactly when the reply key's value in the unscrambled
    // reply equals Command (case counts). Never throws: a failed transfer
    // leaves its reason in LastError.
    bool SendCommand(const QString& Command, const QString& Arguments, TTransferStatus* Status = nullptr);
    bool TestConnection(TTransferStatus* Status = nullptr);

    // GETs Url (blanks as "%20") into Stream, at most MaxBytes within
    // DeadlineMs. True when more than 10 bytes arrived. Transfer failures
    // throw EHttpError (and leave their reason in LastError), a cancelled
    // transfer EHttpCancelled.
    bool GetToStream(const QString& Url, QByteArray& Stream, qint64 MaxBytes, int DeadlineMs,
                     TTransferStatus* Status = nullptr);
    // As GetToStream, then inflates the download into Stream, at most
    // MaxInflated bytes; a damaged or oversize stream throws
    // EDecompressionError.
    bool GetInflated(const QString& Url, QByteArray& Stream, qint64 MaxBytes, qint64 MaxInflated, int DeadlineMs,
                     TTransferStatus* Status = nullptr);

    // The last reply as name=value lines.
    const QStringList& ReplyLines() const { return FReplyLines; }
    // The German reason of the last failed transfer; empty when the last
    // transfer did not fail.
    const QString& LastError() const { return FLastError; }

private:
    QStringList FReplyLines;
    QString FLastError;
};

// Url with blanks as "%20".
QUrl GalleryUrl(const QString& Url);

// The program-wide client.
THTTPClient& GalleryClient();

// Deciphers Enciphered in place with the pass phrase of the settings,
// inflates it and reads magic, version, size and the picture bytes into
// Target. A size beyond the bytes received or beyond the limit of a picture
// is a read failure.
TGalleryResult UnpackGalleryPicture(QByteArray& Enciphered, QByteArray& Target);

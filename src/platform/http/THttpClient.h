// Transfers over HTTPS on Qt Network, made synchronously for the caller (the
// event loop runs while a transfer waits). Only HTTPS addresses are asked,
// the server's certificate is checked against the system's authorities (and
// any the caller adds), a redirect may lead to HTTPS addresses only, every
// answer has a limit in bytes, and a transfer that stalls ends after a time.
#pragma once

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <functional>

class QIODevice;

// A failed transfer; the message is German and names the reason.
MV_DECLARE_EXCEPTION(EHttpError, Exception)

class THttpClient
{
public:
    // Authorities trusted besides the system's.
    QList<QSslCertificate> ExtraCaCertificates;
    // A transfer that receives nothing for this long ends with a failure.
    int TimeoutMs = 30000;

    // GETs Url into Target. More than MaxBytes (announced or received) ends
    // the transfer with a failure. Progress(received, total) follows the
    // transfer; total is -1 while the server has not told the size.
    void Get(const QUrl& Url, QIODevice& Target, qint64 MaxBytes,
             const std::function<void(qint64 Received, qint64 Total)>& Progress = {}) const;
    // GETs Url into memory.
    QByteArray Get(const QUrl& Url, qint64 MaxBytes) const;
};

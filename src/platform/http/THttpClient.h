// Transfers over HTTPS on Qt Network. Only HTTPS addresses are asked, the
// server's certificate is checked against the system's authorities (and any
// the caller adds), a redirect may lead to HTTPS addresses only, and every
// answer has a limit in bytes. Every transfer has two limits in time: it
// ends when nothing arrives for a while (the idle time of the client) and
// when it has not finished by its deadline, however steadily bytes trickle
// in. A transfer can be cancelled at any time.
//
// All transfers of one client share one network access manager, so that
// they share its connections. They run in the background (Start) or wait
// for the caller (Get); a waiting transfer runs the event loop with every
// event, user input included, so the interface stays responsive: the caller
// keeps the rest of the program from starting other work meanwhile (the
// program's status window is modal while it shows a transfer).
#pragma once

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>

#include <functional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

// A failed transfer; the message is German and names the reason.
MV_DECLARE_EXCEPTION(EHttpError, Exception)
// A transfer the user cancelled: nothing is wrong, no message is due.
MV_DECLARE_EXCEPTION(EHttpCancelled, EHttpError)
// An answer beyond its limit in bytes: the server's data is at fault, not
// the connection.
MV_DECLARE_EXCEPTION(EHttpTooLarge, EHttpError)

// One GET with its limits.
struct THttpRequest
{
    QUrl Url;
    // More bytes (announced or received) end the transfer with a failure.
    qint64 MaxBytes = 0;
    // The whole transfer ends with a failure after this many milliseconds.
    int DeadlineMs = 60000;
    // Follows the transfer: bytes received and the total, -1 while the
    // server has not told the size.
    std::function<void(qint64 Received, qint64 Total)> Progress;
};

// Lets the user end a transfer that the caller waits for: Cancel ends the
// running transfer at once (and any later one asked with this object).
class THttpCancel
{
public:
    void Cancel();
    bool Cancelled() const { return FCancelled; }

private:
    friend class THttpClient;
    bool FCancelled = false;
    std::function<void()> FAbort;
};

// One transfer. Finished is emitted once, never from within the call that
// started the transfer; deleting a running transfer ends it quietly.
class THttpTransfer : public QObject
{
    Q_OBJECT

public:
    ~THttpTransfer() override;

    // Ends the transfer at once; Finished follows with Cancelled() set.
    void Cancel();
    bool IsFinished() const { return FFinished; }
    bool Cancelled() const { return FCancelled; }
    bool TooLarge() const { return FTooLarge; }
    // Empty after a success, else the German reason.
    const QString& Failure() const { return FFailure; }
    // The answer of a transfer started without a target device.
    const QByteArray& Data() const { return FData; }

signals:
    void Finished();

private:
    friend class THttpClient;
    THttpTransfer(QNetworkAccessManager& Manager, const THttpRequest& Request, QIODevice* Target,
                  const QList<QSslCertificate>& ExtraCa, int IdleMs, QObject* Parent);
    void Receive();
    void Fail(const QString& Text);
    void FailTooLarge(const QString& Text);
    void ReplyFinished();
    void End();

    THttpRequest FRequest;
    QIODevice* FTarget;
    QPointer<QNetworkReply> FReply;
    QTimer FDeadline;
    QByteArray FData;
    QString FFailure;
    // The first certificate error of the handshake.
    QString FCertificateError;
    qint64 FReceived = 0;
    bool FFinished = false;
    bool FCancelled = false;
    bool FTooLarge = false;
};

class THttpClient
{
public:
    // Authorities trusted besides the system's.
    QList<QSslCertificate> ExtraCaCertificates;
    // A transfer that receives nothing for this long ends with a failure.
    int TimeoutMs = 30000;

    // Starts a transfer in the background, into Target (which must live
    // until Finished) or, without one, into the transfer's Data(). The
    // transfer is a child of Owner.
    THttpTransfer* Start(const THttpRequest& Request, QObject* Owner, QIODevice* Target = nullptr);
    // GETs the request into Target and waits for it with the event loop
    // running. Failures throw EHttpError, a cancelled transfer
    // EHttpCancelled, an answer beyond its limit EHttpTooLarge.
    void Get(const THttpRequest& Request, QIODevice& Target, THttpCancel* Cancel = nullptr);
    // GETs the request into memory.
    QByteArray Get(const THttpRequest& Request, THttpCancel* Cancel = nullptr);

private:
    // The manager all transfers share; made on first use and freed as the
    // application object ends.
    QNetworkAccessManager& Manager();

    QPointer<QNetworkAccessManager> FManager;
    // The authorities the manager's open connections were checked against.
    QList<QSslCertificate> FTrusted;
};

/*
 * Fetches a file by HTTPS within a size limit, an idle limit and a deadline for the whole
 * transfer, and words failures as German messages. THttpClient::Start returns a running
 * THttpTransfer that reports through its Finished signal; the Get methods wait in an event loop of
 * their own and throw instead. In a transfer, Receive passes arriving bytes to the target, and a
 * failure noticed on the way goes through Fail, which keeps the first text and aborts the reply.
 * ReplyFinished judges how the reply ended, and End emits Finished. A client's transfers share one
 * network manager.
 */
#include "platform/http/THttpClient.h"

#include "platform/base/Graphemes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <utility>

namespace {

constexpr int MaxRedirects = 5;

QString SizeText(qint64 Bytes)
{
    // Sizes are rounded down, so 5000000 bytes show as "4 MB", but never below "1 KB", so that a
    // few bytes do not show as nothing.
    if (Bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(Bytes / (1024 * 1024));
    return QStringLiteral("%1 KB").arg(qMax<qint64>(1, Bytes / 1024));
}

// "1 Sekunde", "30 Sekunden"; parts of a second count as a whole one.
QString SecondsText(int Ms)
{
    const int Seconds = qMax(1, (Ms + 999) / 1000);
    return Seconds == 1 ? QStringLiteral("1 Sekunde") : QStringLiteral("%1 Sekunden").arg(Seconds);
}

const QString CancelledText = QStringLiteral("Die Übertragung wurde abgebrochen.");

// Text from outside (the network library's description of a failure, which
// may quote the server) as a message shows it: at most MaxQuotedChars, the
// middle left out, between whole characters.
constexpr qsizetype MaxQuotedChars = 120;

QString Quoted(const QString& Text)
{
    if (Text.size() <= MaxQuotedChars)
        return Text;
    const qsizetype Half = MaxQuotedChars / 2;
    const QString Head = LeftWhole(Text.left(Half + 1), Half);
    // Only the characters around each cut are looked at, however long the
    // text is.
    const qsizetype From = Text.size() - Half - 16;
    // The text is longer than 120 here, so From is at least 45 and never negative. For a length of
    // 200, From is 124 and the wanted cut lies 16 further on, at 140, which leaves 60 for the
    // tail.
    const qsizetype TailStart = From + GraphemeCutAtOrBefore(QStringView(Text).mid(From), 16);
    return Head + QStringLiteral("…") + Text.mid(TailStart);
}

// Whether a handshake failed because the server answered in plain text: its
// first bytes are no TLS record (OpenSSL names their version field wrong).
bool PlainTextAnswer(const QString& ErrorText)
{
    // OpenSSL's wording differs between its versions. A wording not listed here only leads to the
    // general handshake message in ReplyFinished.
    return ErrorText.contains(QLatin1String("wrong version number"), Qt::CaseInsensitive)
        || ErrorText.contains(QLatin1String("unknown protocol"), Qt::CaseInsensitive)
        || ErrorText.contains(QLatin1String("http request"), Qt::CaseInsensitive);
}

// The managers of all clients. They go while the application object still
// exists: their network thread closes its kept connections as it ends, which
// needs the application.
QList<QPointer<QNetworkAccessManager>>& Managers()
{
    static QList<QPointer<QNetworkAccessManager>> List;
    return List;
}

void FreeManagers()
{
    // The exchange leaves the list empty, which makes Manager() register this routine again for a
    // manager made later. A manager already deleted elsewhere is a null QPointer, and deleting
    // null does nothing.
    for (const QPointer<QNetworkAccessManager>& Manager : std::exchange(Managers(), {}))
        delete Manager.data();
}

} // namespace

void THttpCancel::Cancel()
{
    // The flag is set even when no transfer runs, since Get looks at it before starting. FAbort is
    // set only while Get waits.
    FCancelled = true;
    if (FAbort)
        FAbort();
}

THttpTransfer::THttpTransfer(QNetworkAccessManager& Manager, const THttpRequest& Request, QIODevice* Target,
                             const QList<QSslCertificate>& ExtraCa, int IdleMs, QObject* Parent)
    : QObject(Parent), FRequest(Request), FTarget(Target)
{
    const QUrl& Url = Request.Url;
    if (!Url.isValid() || Url.scheme() != QLatin1String("https")) {
        FFailure = QStringLiteral("Die Adresse \"%1\" ist keine sichere (HTTPS-)Adresse.").arg(Url.toDisplayString());
        FFinished = true;
        // The signal is queued because nobody can be connected to an object still under
        // construction. With Start, the caller gets the transfer first and hears of the refusal
        // from the event loop.
        QMetaObject::invokeMethod(this, [this] { emit Finished(); }, Qt::QueuedConnection);
        return;
    }

    QNetworkRequest Get(Url);
    QSslConfiguration Ssl = QSslConfiguration::defaultConfiguration();
    Ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!ExtraCa.isEmpty())
        Ssl.addCaCertificates(ExtraCa);
    Get.setSslConfiguration(Ssl);
    Get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    Get.setMaximumRedirectsAllowed(MaxRedirects);
    // This limit starts anew whenever bytes move, so a server that sends a little now and then
    // never reaches it. FDeadline below limits the whole transfer for that case.
    Get.setTransferTimeout(IdleMs);

    FReply = Manager.get(Get);
    QNetworkReply* Reply = FReply;
    connect(Reply, &QNetworkReply::redirected, this, [this](const QUrl& To) {
        if (To.scheme() != QLatin1String("https"))
            Fail(QStringLiteral("Der Server leitet auf die unsichere Adresse \"%1\" um.").arg(To.toDisplayString()));
    });
    // The handshake's certificate check refused the server; without such
    // errors a failed handshake has another cause.
    connect(Reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& Errors) {
        // Only noted here: as the errors are not ignored, Qt fails the handshake, and
        // ReplyFinished puts this text into its message.
        if (!Errors.isEmpty() && FCertificateError.isEmpty())
            FCertificateError = Errors.first().errorString();
    });
    connect(Reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!FReply)
            return;
        const QVariant Length = FReply->header(QNetworkRequest::ContentLengthHeader);
        // Refuses an announced size before the body is loaded. An answer without a length is
        // caught by the count in Receive.
        if (Length.isValid() && Length.toLongLong() > FRequest.MaxBytes)
            FailTooLarge(QStringLiteral("Die Datei ist zu groß (%1, erlaubt sind höchstens %2).")
                     .arg(SizeText(Length.toLongLong()), SizeText(FRequest.MaxBytes)));
    });
    connect(Reply, &QNetworkReply::readyRead, this, &THttpTransfer::Receive);
    connect(Reply, &QNetworkReply::finished, this, &THttpTransfer::ReplyFinished);

    FDeadline.setSingleShot(true);
    connect(&FDeadline, &QTimer::timeout, this, [this] {
        Fail(QStringLiteral("Die Übertragung wurde nach %1 beendet: der Server antwortet zu langsam.")
                 .arg(SecondsText(FRequest.DeadlineMs)));
    });
    FDeadline.start(qMax(0, Request.DeadlineMs));
}

THttpTransfer::~THttpTransfer()
{
    if (FReply) {
        // abort() emits finished at once, so the connections must go first, or the signal would
        // reach a transfer that is being destroyed.
        FReply->disconnect(this);
        FReply->abort();
        FReply->deleteLater();
    }
}

void THttpTransfer::Cancel()
{
    if (FFinished)
        return;
    // Set before Fail, which can emit Finished before it returns; whoever handles that signal must
    // already see the transfer as cancelled.
    FCancelled = true;
    Fail(CancelledText);
}

void THttpTransfer::Receive()
{
    if (!FReply || !FFailure.isEmpty())
        return;
    const QByteArray Chunk = FReply->readAll();
    FReceived += Chunk.size();
    // Checked before writing, so the target never gets more than MaxBytes. With a limit of 1000,
    // 900 bytes received and a chunk of 200, the whole chunk is dropped and the target keeps 900.
    // A failed transfer can therefore leave a partial file behind.
    if (FReceived > FRequest.MaxBytes) {
        FailTooLarge(QStringLiteral("Die Datei ist zu groß (erlaubt sind höchstens %1).").arg(SizeText(FRequest.MaxBytes)));
        return;
    }
    if (!FTarget) {
        FData += Chunk;
    } else if (FTarget->write(Chunk) != Chunk.size()) {
        Fail(QStringLiteral("Die Datei kann nicht geschrieben werden: %1").arg(FTarget->errorString()));
        return;
    }
    if (FRequest.Progress) {
        const QVariant Length = FReply->header(QNetworkRequest::ContentLengthHeader);
        FRequest.Progress(FReceived, Length.isValid() ? Length.toLongLong() : -1);
    }
}

void THttpTransfer::Fail(const QString& Text)
{
    // The first failure is kept, as later ones tend to follow from it. The text must be set before
    // abort(): ReplyFinished runs inside that call and would otherwise take the abort for an idle
    // timeout.
    if (FFailure.isEmpty())
        FFailure = Text;
    if (FReply && !FReply->isFinished())
        FReply->abort(); // finishes the reply at once
    else if (!FFinished)
        End();
}

void THttpTransfer::FailTooLarge(const QString& Text)
{
    // The flag is tied to the first failure, so that it matches the text that is kept.
    if (FFailure.isEmpty())
        FTooLarge = true;
    Fail(Text);
}

void THttpTransfer::ReplyFinished()
{
    if (!FReply || FFinished)
        return;
    // What arrived with the end of the answer.
    if (FFailure.isEmpty() && FReply->bytesAvailable() > 0)
        Receive();
    const QNetworkReply::NetworkError Error = FReply->error();
    const int Status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString ErrorText = FReply->errorString();
    if (FFailure.isEmpty()) {
        switch (Error) {
        case QNetworkReply::NoError:
            // Only 200 counts as a complete file; other successful codes, such as 204 or 206, are
            // refused too.
            if (Status != 200)
                FFailure = QStringLiteral("Der Server meldet den Fehler %1.").arg(Status);
            break;
        case QNetworkReply::SslHandshakeFailedError:
            if (!FCertificateError.isEmpty())
                FFailure = QStringLiteral("Die Verbindung ist nicht sicher: das Zertifikat des Servers wurde nicht "
                                          "anerkannt (%1).")
                               .arg(Quoted(FCertificateError));
            else if (PlainTextAnswer(ErrorText))
                FFailure = QStringLiteral("Die Verbindung ist nicht sicher: der Server antwortet unverschlüsselt "
                                          "(HTTP statt HTTPS).");
            else
                FFailure = QStringLiteral("Die sichere Verbindung zum Server kam nicht zustande (%1).")
                               .arg(Quoted(ErrorText));
            break;
        case QNetworkReply::InsecureRedirectError:
            FFailure = QStringLiteral("Der Server leitet auf eine unsichere Adresse um.");
            break;
        case QNetworkReply::TooManyRedirectsError:
            FFailure = QStringLiteral("Der Server leitet zu oft um.");
            break;
        case QNetworkReply::OperationCanceledError:
        // Qt reports its transfer timeout as a cancelled operation. The transfer's own aborts do
        // not get here, because Fail has set FFailure by then.
        case QNetworkReply::TimeoutError:
            // The idle time ran out.
            FFailure = QStringLiteral("Der Server antwortet nicht.");
            break;
        case QNetworkReply::ConnectionRefusedError:
            FFailure = QStringLiteral("Die Verbindung zum Server ist gescheitert: der Server nimmt keine "
                                      "Verbindung an.");
            break;
        case QNetworkReply::HostNotFoundError:
            FFailure = QStringLiteral("Die Verbindung zum Server ist gescheitert: der Server \"%1\" wurde nicht "
                                      "gefunden.")
                           .arg(Quoted(FRequest.Url.host()));
            break;
        case QNetworkReply::RemoteHostClosedError:
            FFailure = QStringLiteral("Die Verbindung zum Server ist gescheitert: der Server hat sie vorzeitig "
                                      "beendet.");
            break;
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            FFailure = QStringLiteral("Die Verbindung zum Server ist gescheitert: es besteht keine "
                                      "Netzwerkverbindung.");
            break;
        default:
            // The library's own description may quote the server's reason.
            FFailure = Status >= 400
                ? QStringLiteral("Der Server meldet den Fehler %1.").arg(Status)
                : QStringLiteral("Die Verbindung zum Server ist gescheitert (%1).").arg(Quoted(ErrorText));
            break;
        }
    }
    End();
}

void THttpTransfer::End()
{
    // The state is settled before the signal goes out, so a slot sees a finished transfer. The
    // reply is released with deleteLater because this can run inside one of its own signals.
    FDeadline.stop();
    FFinished = true;
    if (FReply) {
        FReply->disconnect(this);
        FReply->deleteLater();
        FReply = nullptr;
    }
    emit Finished();
}

QNetworkAccessManager& THttpClient::Manager()
{
    if (!FManager) {
        FManager = new QNetworkAccessManager(QCoreApplication::instance());
        FTrusted = ExtraCaCertificates;
        // An empty list means that no routine is registered yet, so several clients share one
        // registration.
        if (Managers().isEmpty())
            qAddPostRoutine(FreeManagers);
        Managers().append(FManager);
    }
    // Open connections were checked against the authorities of their time:
    // when those change, no connection is used again unchecked.
    if (FTrusted != ExtraCaCertificates) {
        FManager->clearConnectionCache();
        FTrusted = ExtraCaCertificates;
    }
    return *FManager;
}

THttpTransfer* THttpClient::Start(const THttpRequest& Request, QObject* Owner, QIODevice* Target)
{
    // Target is kept as a pointer only and must outlive the transfer. TimeoutMs is the idle limit;
    // the deadline for the whole transfer comes with the request.
    return new THttpTransfer(Manager(), Request, Target, ExtraCaCertificates, TimeoutMs, Owner);
}

void THttpClient::Get(const THttpRequest& Request, QIODevice& Target, THttpCancel* Cancel)
{
    if (Cancel && Cancel->Cancelled())
        throw EHttpCancelled(CancelledText);
    THttpTransfer Transfer(Manager(), Request, &Target, ExtraCaCertificates, TimeoutMs, nullptr);
    if (Cancel)
        Cancel->FAbort = [&Transfer] { Transfer.Cancel(); };
    // A refused address is finished already and needs no waiting. Otherwise the loop keeps
    // handling events, so a slot may call Cancel() meanwhile, and other code of the program can
    // run before this method returns.
    if (!Transfer.IsFinished()) {
        QEventLoop Loop;
        QObject::connect(&Transfer, &THttpTransfer::Finished, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    // The function refers to the local Transfer, so it must not outlast this call.
    if (Cancel)
        Cancel->FAbort = nullptr;
    // A cancelled or oversized transfer has a failure text as well, so these two are asked first;
    // the general check would otherwise hide them.
    if (Transfer.Cancelled())
        throw EHttpCancelled(Transfer.Failure());
    if (Transfer.TooLarge())
        throw EHttpTooLarge(Transfer.Failure());
    if (!Transfer.Failure().isEmpty())
        throw EHttpError(Transfer.Failure());
}

QByteArray THttpClient::Get(const THttpRequest& Request, THttpCancel* Cancel)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    // Throws on failure, so bytes are returned only for a complete answer and a partial one is
    // dropped.
    Get(Request, Buffer, Cancel);
    return Bytes;
}

#include "platform/http/THttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <QBuffer>

namespace {

constexpr int MaxRedirects = 5;

QString SizeText(qint64 Bytes)
{
    if (Bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(Bytes / (1024 * 1024));
    return QStringLiteral("%1 KB").arg(qMax<qint64>(1, Bytes / 1024));
}

} // namespace

void THttpClient::Get(const QUrl& Url, QIODevice& Target, qint64 MaxBytes,
                      const std::function<void(qint64, qint64)>& Progress) const
{
    if (!Url.isValid() || Url.scheme() != QLatin1String("https"))
        throw EHttpError(QStringLiteral("Die Adresse \"%1\" ist keine sichere (HTTPS-)Adresse.")
                             .arg(Url.toDisplayString()));

    QNetworkAccessManager Manager;
    QNetworkRequest Request(Url);
    QSslConfiguration Ssl = QSslConfiguration::defaultConfiguration();
    Ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!ExtraCaCertificates.isEmpty())
        Ssl.addCaCertificates(ExtraCaCertificates);
    Request.setSslConfiguration(Ssl);
    Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    Request.setMaximumRedirectsAllowed(MaxRedirects);
    Request.setTransferTimeout(TimeoutMs);

    QNetworkReply* Reply = Manager.get(Request);
    QString Failure;
    auto Fail = [&](const QString& Text) {
        if (Failure.isEmpty())
            Failure = Text;
        Reply->abort();
    };
    qint64 Received = 0;
    QObject::connect(Reply, &QNetworkReply::redirected, Reply, [&](const QUrl& To) {
        if (To.scheme() != QLatin1String("https"))
            Fail(QStringLiteral("Der Server leitet auf die unsichere Adresse \"%1\" um.").arg(To.toDisplayString()));
    });
    QObject::connect(Reply, &QNetworkReply::metaDataChanged, Reply, [&] {
        const QVariant Length = Reply->header(QNetworkRequest::ContentLengthHeader);
        if (Length.isValid() && Length.toLongLong() > MaxBytes)
            Fail(QStringLiteral("Die Datei ist zu groß (%1, erlaubt sind höchstens %2).")
                     .arg(SizeText(Length.toLongLong()), SizeText(MaxBytes)));
    });
    QObject::connect(Reply, &QNetworkReply::readyRead, Reply, [&] {
        if (!Failure.isEmpty())
            return;
        const QByteArray Chunk = Reply->readAll();
        Received += Chunk.size();
        if (Received > MaxBytes) {
            Fail(QStringLiteral("Die Datei ist zu groß (erlaubt sind höchstens %1).").arg(SizeText(MaxBytes)));
            return;
        }
        if (Target.write(Chunk) != Chunk.size()) {
            Fail(QStringLiteral("Die Datei kann nicht geschrieben werden: %1").arg(Target.errorString()));
            return;
        }
        if (Progress) {
            const QVariant Length = Reply->header(QNetworkRequest::ContentLengthHeader);
            Progress(Received, Length.isValid() ? Length.toLongLong() : -1);
        }
    });
    QEventLoop Loop;
    QObject::connect(Reply, &QNetworkReply::finished, &Loop, &QEventLoop::quit);
    if (!Reply->isFinished())
        Loop.exec(QEventLoop::ExcludeUserInputEvents);

    const QNetworkReply::NetworkError Error = Reply->error();
    const int Status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString ErrorText = Reply->errorString();
    Reply->deleteLater();
    if (!Failure.isEmpty())
        throw EHttpError(Failure);
    switch (Error) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::SslHandshakeFailedError:
        throw EHttpError(QStringLiteral("Die Verbindung ist nicht sicher: das Zertifikat des Servers wurde nicht "
                                        "anerkannt (%1).")
                             .arg(ErrorText));
    case QNetworkReply::InsecureRedirectError:
        throw EHttpError(QStringLiteral("Der Server leitet auf eine unsichere Adresse um."));
    case QNetworkReply::TooManyRedirectsError:
        throw EHttpError(QStringLiteral("Der Server leitet zu oft um."));
    case QNetworkReply::OperationCanceledError:
        throw EHttpError(QStringLiteral("Der Server antwortet nicht."));
    default:
        if (Status >= 400)
            throw EHttpError(QStringLiteral("Der Server meldet den Fehler %1 (%2).").arg(Status).arg(ErrorText));
        throw EHttpError(QStringLiteral("Die Verbindung zum Server ist gescheitert (%1).").arg(ErrorText));
    }
    if (Status != 200)
        throw EHttpError(QStringLiteral("Der Server meldet den Fehler %1.").arg(Status));
}

QByteArray THttpClient::Get(const QUrl& Url, qint64 MaxBytes) const
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Get(Url, Buffer, MaxBytes);
    return Bytes;
}

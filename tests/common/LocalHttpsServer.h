// A small HTTPS server of the tests' own on 127.0.0.1, whose certificate is
// made when the test runs (openssl) and trusted only by the test's client:
// each request target (path and query) answers with a status, extra header
// lines and a body, or with what Handler makes of it; the targets asked for
// are kept in order.
#pragma once

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class TLocalHttpsServer
{
public:
    struct TAnswer
    {
        int Status = 200;
        QByteArray Headers; // extra lines, each ending in CR LF
        QByteArray Body;
        bool AnnounceLength = true;
    };

    explicit TLocalHttpsServer(const QTemporaryDir& Dir)
    {
        const QString Key = Dir.filePath(QStringLiteral("key.pem"));
        const QString Cert = Dir.filePath(QStringLiteral("cert.pem"));
        QProcess OpenSsl;
        OpenSsl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), Key, QStringLiteral("-out"), Cert,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
        OpenSsl.waitForFinished(60000);
        QFile KeyFile(Key), CertFile(Cert);
        if (!KeyFile.open(QIODevice::ReadOnly) || !CertFile.open(QIODevice::ReadOnly))
            return;
        Certificate = QSslCertificate(CertFile.readAll(), QSsl::Pem);
        QSslConfiguration Config = QSslConfiguration::defaultConfiguration();
        Config.setLocalCertificate(Certificate);
        Config.setPrivateKey(QSslKey(KeyFile.readAll(), QSsl::Ec, QSsl::Pem));
        Config.setPeerVerifyMode(QSslSocket::VerifyNone);
        Server.setSslConfiguration(Config);
        QObject::connect(&Server, &QSslServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* Socket = Server.nextPendingConnection())
                Serve(Socket);
        });
        Server.listen(QHostAddress::LocalHost);
    }

    bool Ready() const { return !Certificate.isNull() && Server.isListening(); }
    QString Base() const { return QStringLiteral("https://127.0.0.1:%1/").arg(Server.serverPort()); }

    QSslCertificate Certificate;
    QMap<QString, TAnswer> Answers;
    // Asked first for every target; no answer: Answers, else 404.
    std::function<std::optional<TAnswer>(const QString& Target)> Handler;
    QStringList Asked;

private:
    void Serve(QTcpSocket* Socket)
    {
        auto Request = std::make_shared<QByteArray>();
        QObject::connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
        QObject::connect(Socket, &QTcpSocket::readyRead, Socket, [this, Socket, Request] {
            Request->append(Socket->readAll());
            if (!Request->contains("\r\n\r\n"))
                return;
            const QString Path = QString::fromLatin1(Request->split(' ').value(1));
            Request->clear();
            Asked.append(Path);
            std::optional<TAnswer> Found = Handler ? Handler(Path) : std::nullopt;
            const TAnswer A = Found ? *Found : Answers.value(Path, TAnswer{404, {}, "nicht da", true});
            QByteArray Head = "HTTP/1.1 " + QByteArray::number(A.Status) + " X\r\n" + A.Headers;
            if (A.AnnounceLength)
                Head += "Content-Length: " + QByteArray::number(A.Body.size()) + "\r\n";
            Head += "Connection: close\r\n\r\n";
            Socket->write(Head + A.Body);
            Socket->disconnectFromHost();
        });
    }

    QSslServer Server;
};

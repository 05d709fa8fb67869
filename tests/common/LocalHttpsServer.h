// A small HTTPS server of the tests' own on 127.0.0.1, whose certificate is
// made when the test runs (openssl) and trusted only by the test's client:
// each request target (path and query) answers with a status, extra header
// lines and a body, or with what Handler makes of it; the targets asked for
// are kept in order. A body may trickle in one byte at a time, and answers
// may be held back until the test releases them. TSilentServer accepts
// connections and never answers; TPlainHttpServer answers without TLS.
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
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QPointer>

#include <algorithm>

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
        // > 0: the head at once, then one byte of the body every TrickleMs.
        int TrickleMs = 0;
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
            while (QTcpSocket* Socket = Server.nextPendingConnection()) {
                MaxOpen = std::max(MaxOpen, ++Open);
                QObject::connect(Socket, &QTcpSocket::disconnected, Socket, [this] { --Open; });
                Serve(Socket);
            }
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
    // Whether the answer to a target waits for ReleaseHeld.
    std::function<bool(const QString& Target)> Hold;
    // Connections open now and at most at once.
    int Open = 0;
    int MaxOpen = 0;
    // Body bytes written so far by trickling answers.
    qint64 Trickled = 0;

    int HeldCount() const { return int(Held.size()); }
    // Answers up to Count held requests (all with -1) in the order they
    // came; returns how many.
    int ReleaseHeld(int Count = -1)
    {
        int Released = 0;
        while (!Held.isEmpty() && (Count < 0 || Released < Count)) {
            const auto [Socket, Path] = Held.takeFirst();
            if (Socket)
                Answer(Socket, Path);
            ++Released;
        }
        return Released;
    }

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
            if (Hold && Hold(Path))
                Held.append({Socket, Path});
            else
                Answer(Socket, Path);
        });
    }

    void Answer(QTcpSocket* Socket, const QString& Path)
    {
        std::optional<TAnswer> Found = Handler ? Handler(Path) : std::nullopt;
        const TAnswer A = Found ? *Found : Answers.value(Path, TAnswer{404, {}, "nicht da", true});
        QByteArray Head = "HTTP/1.1 " + QByteArray::number(A.Status) + " X\r\n" + A.Headers;
        if (A.AnnounceLength)
            Head += "Content-Length: " + QByteArray::number(A.Body.size()) + "\r\n";
        Head += "Connection: close\r\n\r\n";
        if (A.TrickleMs <= 0) {
            Socket->write(Head + A.Body);
            Socket->disconnectFromHost();
            return;
        }
        Socket->write(Head);
        auto* Tick = new QTimer(Socket);
        auto Left = std::make_shared<QByteArray>(A.Body);
        QObject::connect(Tick, &QTimer::timeout, Socket, [this, Socket, Tick, Left] {
            if (Socket->state() != QAbstractSocket::ConnectedState) {
                Tick->stop();
                return;
            }
            if (Left->isEmpty()) {
                Tick->stop();
                Socket->disconnectFromHost();
                return;
            }
            Socket->write(Left->left(1));
            Left->remove(0, 1);
            ++Trickled;
        });
        Tick->start(A.TrickleMs);
    }

    QSslServer Server;
    QList<std::pair<QPointer<QTcpSocket>, QString>> Held;
};

// Accepts connections on 127.0.0.1 and never answers.
class TSilentServer
{
public:
    TSilentServer()
    {
        QObject::connect(&Server, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* Socket = Server.nextPendingConnection()) {
                ++Accepted;
                Sockets.append(Socket);
            }
        });
        Server.listen(QHostAddress::LocalHost);
    }
    QString Base() const { return QStringLiteral("https://127.0.0.1:%1/").arg(Server.serverPort()); }
    int Accepted = 0;

private:
    QTcpServer Server;
    QList<QPointer<QTcpSocket>> Sockets;
};

// Answers every request on 127.0.0.1 in plain HTTP ("400 Bad Request", as a
// web server does to the greeting of a secure connection), whatever
// address the client uses.
class TPlainHttpServer
{
public:
    TPlainHttpServer()
    {
        QObject::connect(&Server, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* Socket = Server.nextPendingConnection()) {
                QObject::connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
                QObject::connect(Socket, &QTcpSocket::readyRead, Socket, [Socket] {
                    Socket->readAll();
                    Socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 11\r\nConnection: close\r\n\r\n"
                                  "Bad Request");
                    Socket->disconnectFromHost();
                });
            }
        });
        Server.listen(QHostAddress::LocalHost);
    }
    // The server's address as an HTTPS address.
    QString Base() const { return QStringLiteral("https://127.0.0.1:%1/").arg(Server.serverPort()); }

private:
    QTcpServer Server;
};

// An address on 127.0.0.1 where nothing listens: every connection is
// refused, as without a network.
inline QString UnreachableBase()
{
    QTcpServer Probe;
    Probe.listen(QHostAddress::LocalHost);
    const quint16 Port = Probe.serverPort();
    Probe.close();
    return QStringLiteral("https://127.0.0.1:%1/").arg(Port);
}

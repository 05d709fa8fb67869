// Transfers against servers of the test's own on 127.0.0.1: one that
// trickles its answer, one that accepts and never answers, an address where
// nothing listens; the user's cancel; background transfers; and, on a real X
// server, the user's input served while a transfer is waited for.
#include "common/LocalHttpsServer.h"
#include "platform/http/THttpClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct HttpTransfer_ : ::testing::Test
{
    QTemporaryDir Dir;
    std::unique_ptr<TLocalHttpsServer> Server;
    THttpClient Client;

    void SetUp() override
    {
        Server = std::make_unique<TLocalHttpsServer>(Dir);
        ASSERT_TRUE(Server->Ready()) << "no local HTTPS server (openssl and Qt's TLS backend are needed)";
        Client.ExtraCaCertificates = {Server->Certificate};
        Client.TimeoutMs = 10000;
    }
    QUrl Url(const QString& Path) const { return QUrl(Server->Base() + Path); }
};

// The reason of a failed GET; empty when it succeeded.
QString FailureOf(THttpClient& Client, const THttpRequest& Request, THttpCancel* Cancel = nullptr)
{
    try {
        Client.Get(Request, Cancel);
    } catch (const EHttpError& E) {
        return E.Message();
    }
    return QString();
}

} // namespace

TEST_F(HttpTransfer_, SlowSilentAndUnreachableServersEndWithTheirGermanReason)
{
    // 200 bytes, one every 100 ms: steady enough for the idle time, far too
    // slow for the deadline.
    Server->Answers.insert(QStringLiteral("/langsam"), {200, {}, QByteArray(200, 't'), true, 100});
    TSilentServer Silent;
    const QString Nowhere = UnreachableBase();
    const struct
    {
        const char* Case;
        QUrl Url;
        int DeadlineMs;
        int IdleMs;
        QString Reason;
    } Cases[] = {
        {"trickling server, deadline", Url(QStringLiteral("langsam")), 700, 10000,
         QStringLiteral("Die Übertragung wurde nach 1 Sekunde beendet: der Server antwortet zu langsam.")},
        {"silent server, deadline", QUrl(Silent.Base() + QStringLiteral("x")), 700, 10000,
         QStringLiteral("Die Übertragung wurde nach 1 Sekunde beendet: der Server antwortet zu langsam.")},
        {"silent server, idle time", QUrl(Silent.Base() + QStringLiteral("x")), 60000, 500,
         QStringLiteral("Der Server antwortet nicht.")},
        {"nothing listens", QUrl(Nowhere + QStringLiteral("x")), 60000, 10000,
         QStringLiteral("Die Verbindung zum Server ist gescheitert: der Server nimmt keine Verbindung an.")},
    };
    for (const auto& C : Cases) {
        Client.TimeoutMs = C.IdleMs;
        const qint64 Trickled = Server->Trickled;
        const QString Failure = FailureOf(Client, {C.Url, 1000, C.DeadlineMs, {}});
        EXPECT_TRUE(Failure.startsWith(C.Reason)) << C.Case << ": " << Failure.toStdString();
        // The slow answer was given up long before its end.
        EXPECT_LT(Server->Trickled - Trickled, 100) << C.Case;
    }
    EXPECT_GE(Silent.Accepted, 1);
}

// What went wrong on the way to a secure connection is named as it was: a
// server that answers in plain text is no certificate failure.
TEST_F(HttpTransfer_, AFailedConnectionNamesWhatReallyHappened)
{
    TPlainHttpServer Plain;
    THttpClient Untrusting;
    const struct
    {
        const char* Case;
        THttpClient& Client;
        QUrl Url;
        QString Reason;
        QString NotSaid;
    } Cases[] = {
        {"plain HTTP on an HTTPS address", Client, QUrl(Plain.Base() + QStringLiteral("x")),
         QStringLiteral("Die Verbindung ist nicht sicher: der Server antwortet unverschlüsselt (HTTP statt HTTPS)."),
         QStringLiteral("Zertifikat")},
        {"untrusted certificate", Untrusting, Url(QStringLiteral("x")),
         QStringLiteral("Die Verbindung ist nicht sicher: das Zertifikat des Servers wurde nicht anerkannt ("),
         QStringLiteral("unverschlüsselt")},
    };
    for (const auto& C : Cases) {
        const QString Failure = FailureOf(C.Client, {C.Url, 1000, 10000, {}});
        EXPECT_TRUE(Failure.startsWith(C.Reason)) << C.Case << ": " << Failure.toStdString();
        EXPECT_FALSE(Failure.contains(C.NotSaid)) << C.Case << ": " << Failure.toStdString();
    }
}

TEST_F(HttpTransfer_, CancelEndsTheTransferBeforeTheServerSendsMore)
{
    Server->Answers.insert(QStringLiteral("/langsam"), {200, {}, QByteArray(100, 't'), true, 300});
    THttpCancel Cancel;
    qint64 SentAtCancel = -1;
    // The user cancels right after the third byte arrived: the next one is
    // 300 ms away.
    THttpRequest Request{Url(QStringLiteral("langsam")), 1000, 60000, [&](qint64 Received, qint64) {
                             if (Received == 3)
                                 QTimer::singleShot(0, [&] {
                                     SentAtCancel = Server->Trickled;
                                     Cancel.Cancel();
                                 });
                         }};
    QByteArray Data;
    try {
        Data = Client.Get(Request, &Cancel);
        ADD_FAILURE() << "the cancelled transfer succeeded";
    } catch (const EHttpCancelled& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Die Übertragung wurde abgebrochen."));
    }
    EXPECT_EQ(SentAtCancel, 3);
    EXPECT_EQ(Server->Trickled, SentAtCancel);
    // A cancelled object cancels what follows at once.
    Server->Answers.insert(QStringLiteral("/da"), {200, {}, "da", true});
    const qsizetype Asked = Server->Asked.size();
    EXPECT_THROW(Client.Get({Url(QStringLiteral("da")), 1000, 60000, {}}, &Cancel), EHttpCancelled);
    EXPECT_EQ(Server->Asked.size(), Asked);
}

TEST_F(HttpTransfer_, BackgroundTransfersReportOnceAndEndWithTheirOwner)
{
    Server->Answers.insert(QStringLiteral("/da"), {200, {}, "angekommen", true});
    Server->Answers.insert(QStringLiteral("/langsam"), {200, {}, QByteArray(100, 't'), true, 200});
    QObject Owner;
    int Reports = 0;
    THttpTransfer* Done = Client.Start({Url(QStringLiteral("da")), 1000, 60000, {}}, &Owner);
    QObject::connect(Done, &THttpTransfer::Finished, [&] { ++Reports; });
    // A plain HTTP address fails, but only once the caller listens.
    THttpTransfer* Refused = Client.Start({QUrl(QStringLiteral("http://127.0.0.1:9/")), 1000, 60000, {}}, &Owner);
    QObject::connect(Refused, &THttpTransfer::Finished, [&] { ++Reports; });
    auto Slow = std::make_unique<QObject>();
    Client.Start({Url(QStringLiteral("langsam")), 1000, 60000, {}}, Slow.get());
    QElapsedTimer Clock;
    Clock.start();
    while ((Reports < 2 || Server->Trickled < 2) && Clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Reports, 2);
    EXPECT_EQ(Done->Data(), QByteArray("angekommen"));
    EXPECT_TRUE(Done->Failure().isEmpty());
    EXPECT_TRUE(Refused->Failure().contains(QStringLiteral("keine sichere")));
    // The slow one goes with its owner: the server sees the connection
    // closed.
    Slow.reset();
    Clock.restart();
    while (Server->Open > 0 && Clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Server->Open, 0);
    EXPECT_LT(Server->Trickled, 50);
}

namespace {

// A window that notes when each key press reaches it.
class TProbe : public QWidget
{
public:
    QElapsedTimer* Clock = nullptr;
    std::vector<qint64> Arrivals;

protected:
    void keyPressEvent(QKeyEvent*) override { Arrivals.push_back(Clock->elapsed()); }
};

using XServerHttpTransfer = HttpTransfer_;

} // namespace

// Key presses go through the X server and the platform's input queue, as a
// user's do; while the program waits for a transfer of three seconds, each
// is served long before the transfer ends. A wait that blocked the input
// would hold key presses for nearly the whole transfer; the bound leaves a
// loaded machine room for its own stalls.
TEST_F(XServerHttpTransfer, AWaitedTransferServesTheUsersInputThroughout)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server (the test_platform_http_xserver run)";
    auto* X11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(X11);
    xcb_connection_t* Connection = X11->connection();
    QElapsedTimer Clock;
    Clock.start();
    TProbe Probe;
    Probe.Clock = &Clock;
    Probe.resize(200, 100);
    Probe.show();
    Probe.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Probe));
    const xcb_window_t Window = xcb_window_t(Probe.winId());
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;

    // 30 bytes, one every 100 ms.
    constexpr int Bytes = 30;
    Server->Answers.insert(QStringLiteral("/langsam"), {200, {}, QByteArray(Bytes, 't'), true, 100});
    std::vector<qint64> Sent;
    QTimer Keys;
    QObject::connect(&Keys, &QTimer::timeout, [&] {
        xcb_key_press_event_t Event{};
        Event.response_type = XCB_KEY_PRESS;
        Event.detail = 38; // "a"
        Event.time = XCB_CURRENT_TIME;
        Event.root = Root;
        Event.event = Window;
        Event.same_screen = 1;
        xcb_send_event(Connection, 0, Window, XCB_EVENT_MASK_KEY_PRESS, reinterpret_cast<const char*>(&Event));
        xcb_flush(Connection);
        Sent.push_back(Clock.elapsed());
    });
    Keys.start(20);
    const QByteArray Data = Client.Get({Url(QStringLiteral("langsam")), 1000, 60000, {}});
    Keys.stop();
    EXPECT_EQ(Data, QByteArray(Bytes, 't'));
    const qint64 Ended = Clock.elapsed();
    // Stragglers arrive once the wait is over.
    while (Probe.Arrivals.size() < Sent.size() && Clock.elapsed() < Ended + 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    ASSERT_GE(Sent.size(), 40u) << "the test's timer ran while the transfer was waited for";
    ASSERT_EQ(Probe.Arrivals.size(), Sent.size());
    qint64 Longest = 0;
    for (size_t I = 0; I < Sent.size(); ++I)
        Longest = std::max(Longest, Probe.Arrivals[I] - Sent[I]);
    EXPECT_LT(Longest, 1000) << "a key press waited " << Longest << " ms";
}

// The gallery protocol and client against a gallery server of the test's
// own on 127.0.0.1 (HTTPS, a certificate made for the test).
#include "common/GalleryServer.h"
#include "foundation/settings/SettingsStore.h"
#include "pictures/PictureFormats.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace GalleryProtocol;

namespace {

// Checks the gallery's wire format and the client built on it, from single functions up to whole
// HTTPS transfers. The protocol tests scramble queries and read replies without a server, the
// fixture's tests send commands and downloads to a server made for each of them, and the unpacking
// tests take picture files built in memory. GallerySettings() and GalleryClient() hand out shared
// objects, so a change made in one step is still there in the next and is put back where later
// steps need the old value.
struct GalleryClient_ : ::testing::Test
{
    // Outlives Server, which is built on this folder, because members are destroyed in reverse
    // order.
    QTemporaryDir Dir;
    std::unique_ptr<TGalleryServer> Server;

    void SetUp() override
    {
        // Nothing is published here: each test serves the files it needs.
        Server = std::make_unique<TGalleryServer>(Dir);
        ASSERT_TRUE(Server->Ready()) << "no local HTTPS server (openssl and Qt's TLS backend are needed)";
    }
};

QByteArray Text(const char* Bytes)
{
    // Stops at the first zero byte, so it suits only texts without one.
    return QByteArray(Bytes);
}

} // namespace

TEST(GalleryProtocol, ScrambledQueriesComeBackWhole)
{
    // An empty query still carries its start index. The rows starting at 255 run past the end of
    // the table, and the longest query goes round it more than twice.
    const struct
    {
        int Start;
        int Length;
    } Cases[] = {{0, 0}, {0, 1}, {200, 40}, {255, 256}, {255, 600}, {17, 1100}};
    for (const auto& C : Cases) {
        QString Query;
        // Twelve characters repeated, among them the separators & and =, the percent sign itself
        // and an umlaut.
        for (int i = 0; i < C.Length; ++i)
            Query += QChar(u"CMD=aZ&9ü %/"[i % 12]);
        const QString Scrambled = ScrambleQuery(Query, C.Start);
        // Each character becomes a percent sign and two hex digits, with the start index in front
        // in the same form: 40 characters give 3 x 41 = 123.
        EXPECT_EQ(Scrambled.size(), 3 * (C.Length + 1)) << C.Start << "/" << C.Length;
        // In "%%1" the first percent sign stays and %1 is replaced, so a start of 200 gives %C8.
        EXPECT_EQ(Scrambled.left(3), QStringLiteral("%%1").arg(C.Start, 2, 16, QLatin1Char('0')).toUpper());
        EXPECT_EQ(UnscrambleReply(Scrambled), Query) << C.Start << "/" << C.Length;
    }
    // The index wraps from 511 to 0: byte 257 of a query started at 255 is
    // scrambled with the table's first entry.
    const QString Long(300, QLatin1Char('A'));
    const QString Scrambled = ScrambleQuery(Long, 255);
    // Group 0 is the start index, so byte 257, counted from zero, is in group 258; the + 1 steps
    // over its percent sign. Its table index is 255 + 257 = 512, which wraps to 0.
    EXPECT_EQ(Scrambled.mid(3 * 258 + 1, 2).toInt(nullptr, 16), 'A' ^ ScrambleTable()[0]);
}

TEST(GalleryProtocol, DamagedRepliesReadAsZeroBytesNotAsFailures)
{
    const auto& T = ScrambleTable();
    const struct
    {
        QString Reply;
        QByteArray Expected;
    } Cases[] = {
        // No hex start: index 0.
        {QStringLiteral("%zz%%1").arg(T[0] ^ 'Q', 2, 16, QLatin1Char('0')), Text("Q")},
        // A non-hex pair gives 0 XOR the table.
        {QStringLiteral("%01%qq"), QByteArray(1, char(T[1]))},
        // A last lone character starts no pair.
        {QStringLiteral("%00%") + QString::number(T[0] ^ 'x', 16).rightJustified(2, QLatin1Char('0')) +
             QStringLiteral("%4"),
         Text("x")},
        {QString(), QByteArray()},
    };
    // Latin-1 turns each character up to 255 into one byte, so the result can be compared with raw
    // table values.
    for (const auto& C : Cases)
        EXPECT_EQ(UnscrambleReply(C.Reply).toLatin1(), C.Expected) << C.Reply.toStdString();
}

TEST(GalleryProtocol, NamesAndServerGivenPaths)
{
    EXPECT_EQ(BuildCommandQuery(QStringLiteral("LMXTST"), QString()), QStringLiteral("CMD=LMXTST"));
    EXPECT_EQ(BuildCommandQuery(QStringLiteral("X"), QStringLiteral("A=1")), QStringLiteral("CMD=X&A=1"));
    EXPECT_EQ(PictureName(42), QStringLiteral("LMX000042"));
    // Six digits are a minimum: a longer number is not cut.
    EXPECT_EQ(PictureName(1234567), QStringLiteral("LMX1234567"));
    // The way back needs no leading zeros. Without a number it gives -1, which no picture can
    // have, as a catalogue with negative numbers is refused.
    for (const auto& [Name, Number] : {std::pair{"LMX000042", 42}, {"LMX7", 7}, {"LMXabc", -1}, {"LMX", -1}})
        EXPECT_EQ(PictureNumber(QString::fromLatin1(Name)), Number) << Name;
    EXPECT_EQ(CheckedPathSegment(QStringLiteral("natur")), QStringLiteral("natur"));
    // Left as they are, ? and # would end the path and begin a query or a fragment.
    EXPECT_EQ(CheckedPathSegment(QStringLiteral("Blumen & Gräser?#")),
              QStringLiteral("Blumen%20%26%20Gr%C3%A4ser%3F%23"));
    // Two dots are refused only as the whole segment, not at the start of a longer name.
    EXPECT_EQ(CheckedPathSegment(QStringLiteral("..x")), QStringLiteral("..x"));
    // Either kind of slash would make more than one segment. The line break stands for the control
    // characters, which have no place in an address.
    for (const char* Bad : {"", ".", "..", "a/b", "../x", "a\\b", "..\\..", "x\ny", "/"})
        EXPECT_THROW(CheckedPathSegment(QString::fromLatin1(Bad)), EReadError) << Bad;
}

TEST_F(GalleryClient_, TheConnectionHoldsOnlyWhenTheServerEchoesTheCommandExactly)
{
    EXPECT_TRUE(GalleryClient().TestConnection());
    // The reply key, an equals sign and the command sent make up the line that TestConnection
    // looks for.
    EXPECT_TRUE(GalleryClient().ReplyLines().contains(QStringLiteral("ACK=LMXTST")));
    EXPECT_TRUE(Server->Asked.last().startsWith(QStringLiteral("/galerie.php?")));
    // Differs from the command only in case, which is enough to fail.
    Server->Echo = QStringLiteral("lmxtst");
    EXPECT_FALSE(GalleryClient().TestConnection());
    // With Echo empty the server answers with the command again, as the next check needs.
    Server->Echo.clear();
    // The reply key comes from the settings.
    GallerySettings().ReplyKey = QStringLiteral("OK");
    EXPECT_TRUE(GalleryClient().TestConnection());
    GallerySettings().ReplyKey = DefaultGallerySettings().ReplyKey;
    // A server whose certificate nobody vouches for is not spoken to.
    GalleryClient().Http.ExtraCaCertificates.clear();
    // The count must not move: the connection has to fail before a command gets through.
    const int Asked = Server->CommandsAsked;
    EXPECT_FALSE(GalleryClient().TestConnection());
    EXPECT_EQ(Server->CommandsAsked, Asked);
    // The certificate is accepted again, so the next refusal can only come from the plain address.
    GalleryClient().Http.ExtraCaCertificates = {Server->Certificate};
    // Nor one at a plain HTTP address.
    GallerySettings().Server.replace(QStringLiteral("https:"), QStringLiteral("http:"));
    EXPECT_FALSE(GalleryClient().TestConnection());
    EXPECT_EQ(Server->CommandsAsked, Asked);
}

TEST_F(GalleryClient_, DownloadsNeedMoreThanTenBytesAndStayWithinTheirLimit)
{
    Server->Serve(QStringLiteral("zehn"), QByteArray(10, 'x'));
    Server->Serve(QStringLiteral("elf"), QByteArray(11, 'x'));
    Server->Serve(QStringLiteral("mit%20Leerzeichen"), QByteArray(20, 'y'));
    Server->Serve(QStringLiteral("gross"), QByteArray(2000, 'z'));
    const QString Prefix = GalleryDownloadPrefix();
    QByteArray Stream;
    // A body that is too short gives false; one over the limit of 1000 bytes or a missing file
    // throws instead.
    EXPECT_FALSE(GalleryClient().GetToStream(Prefix + QStringLiteral("zehn"), Stream, 1000, 10000));
    EXPECT_TRUE(GalleryClient().GetToStream(Prefix + QStringLiteral("elf"), Stream, 1000, 10000));
    EXPECT_EQ(Stream, QByteArray(11, 'x'));
    EXPECT_TRUE(GalleryClient().GetToStream(Prefix + QStringLiteral("mit Leerzeichen"), Stream, 1000, 10000));
    // The caller passes a plain blank and the client encodes it.
    EXPECT_EQ(Server->Asked.last(), QStringLiteral("/daten/mit%20Leerzeichen"));
    EXPECT_THROW(GalleryClient().GetToStream(Prefix + QStringLiteral("gross"), Stream, 1000, 10000), EHttpError);
    EXPECT_THROW(GalleryClient().GetToStream(Prefix + QStringLiteral("fehlt"), Stream, 1000, 10000), EHttpError);
    // Inflating stops at its own limit.
    Server->Serve(QStringLiteral("gepackt"), CompressBuf(QByteArray(5000, 'p')));
    // 1000 bounds the packed bytes and 5000 the inflated ones. Exactly 5000 passes, while a limit
    // of 4999 throws.
    EXPECT_TRUE(GalleryClient().GetInflated(Prefix + QStringLiteral("gepackt"), Stream, 1000, 5000, 10000));
    EXPECT_EQ(Stream, QByteArray(5000, 'p'));
    EXPECT_THROW(GalleryClient().GetInflated(Prefix + QStringLiteral("gepackt"), Stream, 1000, 4999, 10000),
                 EDecompressionError);
}

TEST(GalleryUnpack, EveryDamageHasItsResultCode)
{
    const QByteArray Picture = TGalleryServer::Png(Qt::blue, {8, 6});
    const QString Phrase = GallerySettings().PassPhrase;
    // A sound file with its cipher taken off. Unpacking deciphers it once more, which garbles the
    // header.
    const QByteArray Deciphered = [&] {
        QByteArray D = TGalleryServer::PictureFile(Picture);
        TCryptClass(Phrase).DecryptStream(D);
        return D;
    }();
    // The sizes are false statements inside otherwise sound files: one byte too many, 2 to the
    // power of 40, and a negative number.
    const struct
    {
        const char* Case;
        QByteArray File;
        TGalleryResult Result;
    } Cases[] = {
        {"sound", TGalleryServer::PictureFile(Picture), grSuccess},
        {"another pass phrase", TGalleryServer::PictureFile(Picture, QStringLiteral("falsches Kennwort")),
         grReadFailed},
        {"not enciphered", Deciphered, grReadFailed},
        {"cut short", TGalleryServer::PictureFile(Picture).left(30), grReadFailed},
        {"wrong magic", TGalleryServer::PictureFile(Picture, Phrase, 1, std::nullopt, QStringLiteral("LMXPX")), grWrongMagic},
        {"newer version", TGalleryServer::PictureFile(Picture, Phrase, 2), grNewerVersion},
        {"size beyond the bytes", TGalleryServer::PictureFile(Picture, Phrase, 1, Picture.size() + 1), grReadFailed},
        {"size beyond every picture", TGalleryServer::PictureFile(Picture, Phrase, 1, qint64(1) << 40), grReadFailed},
        {"negative size", TGalleryServer::PictureFile(Picture, Phrase, 1, -5), grReadFailed},
    };
    for (const auto& C : Cases) {
        // Unpacking gets a copy, so the rows stay as they are.
        QByteArray File = C.File;
        QByteArray Target;
        EXPECT_EQ(UnpackGalleryPicture(File, Target), C.Result) << C.Case;
        // A failure has to leave the target empty, so that half-read bytes are not taken for a
        // picture.
        EXPECT_EQ(Target, C.Result == grSuccess ? Picture : QByteArray()) << C.Case;
    }
    // A pass phrase that gives no key is reported as a deciphering failure.
    GallerySettings().PassPhrase.clear();
    // Built with the saved phrase and therefore sound: the failure comes from the emptied setting
    // alone.
    QByteArray File = TGalleryServer::PictureFile(Picture, Phrase);
    QByteArray Target;
    EXPECT_EQ(UnpackGalleryPicture(File, Target), grDecipherFailed);
    // The settings are shared, so later tests need the phrase back.
    GallerySettings().PassPhrase = Phrase;
}

TEST(GallerySettings, TheBuiltInValuesAreTheDefaultsOfTheSettings)
{
    const TGallerySettings D = DefaultGallerySettings();
    EXPECT_TRUE(D.Server.startsWith(QStringLiteral("https://")));
    EXPECT_EQ(D.ReplyKey.size(), 3);
    EXPECT_EQ(D.PassPhrase.size(), 20);
    // The parts are simply joined, so Server has to end with a slash.
    EXPECT_EQ(GalleryBaseUrl(), GallerySettings().Server + QStringLiteral("galerie.php"));
}

TEST(GallerySettings, ComeFromTheSettingsFileWhichGetsTheDefaultsWhenItHasNone)
{
    QTemporaryDir Dir;
    // LoadGallerySettings overwrites the shared settings; this copy puts them back at the end.
    const TGallerySettings Saved = GallerySettings();
    OpenSettings(Dir.filePath(QStringLiteral("MVL.opt")));
    TMyMemIniFile* Ini = SettingsStore();
    ASSERT_TRUE(Ini);
    // Only the server is written, without its final slash. The other keys are missing from the new
    // file.
    Ini->WriteString(QStringLiteral("Galerie"), QStringLiteral("Server"), QStringLiteral("https://bilder.example.org"));
    LoadGallerySettings();
    // The slash is added on loading, because paths are appended directly.
    EXPECT_EQ(GallerySettings().Server, QStringLiteral("https://bilder.example.org/"));
    EXPECT_EQ(GalleryDownloadPrefix(), QStringLiteral("https://bilder.example.org/daten/"));
    EXPECT_EQ(GallerySettings().PassPhrase, DefaultGallerySettings().PassPhrase);
    // The fallback given here is empty, so a match shows that the default was written to the store
    // and not merely used.
    EXPECT_EQ(Ini->ReadString(QStringLiteral("Galerie"), QStringLiteral("Kennwort"), QString()),
              DefaultGallerySettings().PassPhrase);
    EXPECT_EQ(Ini->ReadString(QStringLiteral("Galerie"), QStringLiteral("Antwort"), QString()), QStringLiteral("ACK"));
    // Closed while the folder still exists; Dir removes it when the test ends.
    CloseSettings();
    GallerySettings() = Saved;
}

// The gallery catalogue as the client loads it from a gallery server of the
// test's own: themes and pictures, thumbnails, picture downloads, and every
// kind of bad answer a server can give.
#include "common/GalleryServer.h"
#include "foundation/runtime/RtlFunctions.h"
#include "pictures/PictureFormats.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/TThumbnailLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Gallery;
using namespace GalleryProtocol;

namespace {

// Runs the catalogue classes against a gallery server that each test gets afresh. The fixture
// publishes these three themes, so a test starts from a sound catalogue and then replaces single
// answers. TBilderInfos turns the catalogue into themes and pictures; thumbnails then come in
// through TThumbnailLoader and whole pictures through GetDownload. The server's Asked list records
// the requested targets and so shows what was fetched, what was kept and what was never asked for.
// The sorting and path checks rely on the mixed order and case here, on the empty theme and on the
// folder that needs encoding.
const std::vector<TGalleryServer::TTheme> CatalogueThemes = {
    {QStringLiteral("Tiere"), QStringLiteral("tiere"),
     {{12, QStringLiteral("Katze"), 897, Qt::red}, {7, QStringLiteral("Hund"), 896, Qt::green}}},
    {QStringLiteral("blumen & Gräser"), QStringLiteral("Blumen & Gräser"), {{3, QStringLiteral("Rose"), 40, Qt::blue}}},
    {QStringLiteral("Autos"), QStringLiteral("autos"), {}},
};

// Every file below the test's private home and XDG folders.
QStringList FilesOfTheUser()
{
    QStringList Files;
    // Roots may lie inside one another, such as XDG folders below the home, and then list a file
    // twice. That does no harm, because the two lists compared are built the same way.
    for (const QString& Root : {QDir::homePath(), qEnvironmentVariable("XDG_DATA_HOME"),
                                qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("XDG_CACHE_HOME")}) {
        // An unset variable comes back as an empty string and adds no root.
        if (Root.isEmpty())
            continue;
        QDirIterator It(Root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (It.hasNext())
            Files.append(It.next());
    }
    // A directory is walked in no fixed order; sorting lets two snapshots be compared with ==.
    Files.sort();
    return Files;
}

// Fetches the thumbnail of Picture through Loader and waits for it.
void Fetch(TThumbnailLoader& Loader, TBildInfo* Picture)
{
    bool Arrived = false;
    // Set before the request so that no arrival is missed. Arrivals of other pictures do not end
    // the wait, and once true, Arrived stays true.
    Loader.OnArrived = [&](TBildInfo* P) { Arrived = Arrived || P == Picture; };
    Loader.Request(Picture);
    QElapsedTimer Clock;
    Clock.start();
    // Keeps the event loop turning so that the answer can be delivered. After 20 seconds the wait
    // ends and the check below fails, instead of the test hanging.
    while (!Arrived && Clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The callback refers to the local Arrived, while the loader lives on in the caller, so it has
    // to be taken off before returning.
    Loader.OnArrived = nullptr;
    EXPECT_TRUE(Arrived);
}

struct GalleryCatalogue_ : ::testing::Test
{
    // Declared before Server and so destroyed after it: the server is built on this folder.
    QTemporaryDir Dir;
    std::unique_ptr<TGalleryServer> Server;

    void SetUp() override
    {
        Server = std::make_unique<TGalleryServer>(Dir);
        // A fatal failure in SetUp keeps the test body from running, so the tests use Server
        // without checking it.
        ASSERT_TRUE(Server->Ready()) << "no local HTTPS server (openssl and Qt's TLS backend are needed)";
        Server->Publish(CatalogueThemes);
    }
};

} // namespace

TEST_F(GalleryCatalogue_, LoadsSortedThemesWithThumbnailsAndPictures)
{
    TBilderInfos Catalogue;
    ASSERT_EQ(Catalogue.LoadResult(), crSuccess);
    // The order ignores case: compared by character code, the lower-case blumen would come after
    // Tiere. The number in brackets is the count of pictures.
    EXPECT_EQ(Catalogue.GetThemeNames(), (QStringList{QStringLiteral("Autos (0)"), QStringLiteral("blumen & Gräser (1)"),
                                                      QStringLiteral("Tiere (2)")}));
    TBilderThema* Tiere = Catalogue.FindTheme(QStringLiteral("tiere"));
    ASSERT_TRUE(Tiere);
    EXPECT_EQ(Tiere->Path(), QStringLiteral("tiere/"));
    ASSERT_EQ(Tiere->Pictures().size(), 2u);
    // Published as 12 and then 7, so finding 7 in front shows that the pictures are sorted too.
    EXPECT_EQ(Tiere->Pictures()[0]->Number(), 7);
    // The name is matched by its number: LMX000012 is picture 12, at index 1. No picture has the
    // number 13 and LMXabc holds none, so both give null.
    EXPECT_EQ(Tiere->FindPicture(QStringLiteral("LMX000012")), Tiere->Pictures()[1].get());
    EXPECT_EQ(Tiere->FindPicture(QStringLiteral("LMX000013")), nullptr);
    EXPECT_EQ(Tiere->FindPicture(QStringLiteral("LMXabc")), nullptr);
    EXPECT_EQ(Catalogue.FindTheme(QStringLiteral("Pflanzen")), nullptr);

    // 896 KB in KB, 897 KB in MB with two decimals of the locale.
    EXPECT_EQ(Tiere->Pictures()[0]->GetDisplayText(), QStringLiteral("Hund  (ca. 896 KB)"));
    // 897 / 1024 is 0.876, rounded to 0.88. The separator is taken from the settings so that the
    // check holds in each locale.
    EXPECT_EQ(Tiere->Pictures()[1]->GetDisplayText(),
              QStringLiteral("Katze  (ca. 0") + FormatSettings().DecimalSeparator + QStringLiteral("88 MB)"));

    // A thumbnail is asked for once, below the theme's encoded path.
    TBildInfo* Rose = Catalogue.FindTheme(QStringLiteral("Blumen & gräser"))->Pictures()[0].get();
    EXPECT_FALSE(Rose->HasThumbnail());
    TThumbnailLoader Loader;
    Fetch(Loader, Rose);
    EXPECT_EQ(Rose->GetThumbnailRect(), QRect(0, 0, 20, 15));
    EXPECT_EQ(Rose->GetThumbnail().pixelColor(15, 10), QColor(Qt::blue));
    // The request uses the folder, with its capital B, not the theme's name blumen. Blank,
    // ampersand and umlaut are percent-encoded, the umlaut as its two UTF-8 bytes.
    EXPECT_TRUE(Server->Asked.contains(QStringLiteral("/daten/Blumen%20%26%20Gr%C3%A4ser/LMX000003.jpg")));
    // Requests made so far. Asking again for a thumbnail that is already there must neither start
    // a transfer nor raise this number.
    const qsizetype Asked = Server->Asked.size();
    Loader.Request(Rose);
    QCoreApplication::processEvents();
    EXPECT_EQ(Loader.Running(), 0);
    EXPECT_EQ(Server->Asked.size(), Asked);

    // The picture is downloaded once, deciphered, unpacked and kept until
    // the downloads are released.
    const QByteArray* Picture = nullptr;
    ASSERT_EQ(Rose->GetDownload(Picture), grSuccess);
    const QImage Image = DecodePicture(*Picture);
    EXPECT_EQ(Image.size(), QSize(40, 30));
    EXPECT_EQ(Image.pixelColor(30, 20), QColor(Qt::blue));
    ASSERT_EQ(Rose->GetDownload(Picture), grSuccess);
    // Two calls but one request: the second was answered from the kept bytes.
    EXPECT_EQ(Server->Asked.size(), Asked + 1);
    Catalogue.ReleaseDownloads();
    EXPECT_FALSE(Rose->HasDownload());
    // Releasing the downloads leaves the thumbnails alone.
    EXPECT_EQ(Rose->GetThumbnailRect(), QRect(0, 0, 20, 15));

    // A thumbnail the server does not have shows as an empty picture.
    Server->Serve(QStringLiteral("tiere/LMX000007.jpg"), "nicht da", 404);
    // Fetch returns only on an arrival, so this also shows that a failed request is reported to
    // OnArrived.
    Fetch(Loader, Tiere->Pictures()[0].get());
    // True although the answer was a 404: the null image and the empty rectangle tell it from a
    // thumbnail that loaded.
    EXPECT_TRUE(Tiere->Pictures()[0]->HasThumbnail());
    EXPECT_EQ(Tiere->Pictures()[0]->GetThumbnailRect(), QRect());
    EXPECT_TRUE(Tiere->Pictures()[0]->GetThumbnail().isNull());
}

// Beyond its bound the store drops the thumbnails shown longest ago, never
// those still wanted; a thumbnail larger than the cells show it is kept at
// that size and keeps its decoded size for the fitting.
TEST_F(GalleryCatalogue_, TheThumbnailStoreDropsTheThumbnailsShownLongestAgo)
{
    TBilderInfos Catalogue;
    ASSERT_EQ(Catalogue.LoadResult(), crSuccess);
    TBilderThema* Tiere = Catalogue.FindTheme(QStringLiteral("Tiere"));
    TBildInfo* Hund = Tiere->Pictures()[0].get();
    TBildInfo* Katze = Tiere->Pictures()[1].get();
    TBildInfo* Rose = Catalogue.FindTheme(QStringLiteral("blumen & Gräser"))->Pictures()[0].get();
    TThumbnailStore& Store = Catalogue.Thumbnails();
    // One decoded thumbnail takes 20 x 15 pixels of 4 bytes, 1200 bytes.
    const qint64 One = 20 * 15 * 4;
    // Room for two, 2400 bytes, so that the third one forces a choice.
    Store.MaxBytes = 2 * One;
    TThumbnailLoader Loader;
    Fetch(Loader, Hund);
    Fetch(Loader, Katze);
    // Hund was fetched first and would be the next to go. Showing it again makes Katze the one
    // shown longest ago.
    Store.Shown(Hund);
    // Three thumbnails would take 3600 bytes against a bound of 2400, so Katze has to make room.
    Fetch(Loader, Rose);
    EXPECT_TRUE(Hund->HasThumbnail());
    EXPECT_FALSE(Katze->HasThumbnail());
    EXPECT_TRUE(Rose->HasThumbnail());
    EXPECT_EQ(Store.Bytes(), 2 * One);

    // With every picture still wanted nothing may be dropped, and the store goes over its bound:
    // 3600 bytes against 2400.
    Loader.StillWanted = [](TBildInfo*) { return true; };
    Fetch(Loader, Katze);
    EXPECT_TRUE(Hund->HasThumbnail() && Katze->HasThumbnail() && Rose->HasThumbnail());
    EXPECT_EQ(Store.Bytes(), 3 * One);

    // Raised to what is held now, so that from here on only the scaling changes the figures.
    Store.MaxBytes = 3 * One;
    // 20 x 15 fitted into 12 x 12 with its proportions kept is scaled by 0.6, which gives 12 x 9.
    Loader.ShownSize = QSize(12, 12);
    // Needed before fetching again, since a picture that has its thumbnail is not requested a
    // second time. The store gives back its 1200 bytes at once.
    Rose->DropThumbnail();
    EXPECT_EQ(Store.Bytes(), 2 * One);
    Fetch(Loader, Rose);
    EXPECT_EQ(Rose->GetThumbnail().size(), QSize(12, 9));
    EXPECT_EQ(Rose->GetThumbnailRect(), QRect(0, 0, 20, 15));
    EXPECT_EQ(Rose->GetThumbnail().pixelColor(10, 7), QColor(Qt::blue));
    // The store counts the size kept, not the size decoded: 2400 + 12 x 9 x 4 = 2832 bytes.
    EXPECT_EQ(Store.Bytes(), 2 * One + 12 * 9 * 4);
}

TEST_F(GalleryCatalogue_, BadCataloguesAreReadFailuresAndAskForNothingOutsideTheGallery)
{
    // Compared with a second snapshot at the end: reading bad catalogues must neither add nor
    // remove a file below these roots.
    const QStringList Before = FilesOfTheUser();
    // The catalogue is well formed apart from the folder name of its one theme, so a refusal is
    // due to that name.
    auto Escaping = [](const char* Path) {
        return TGalleryServer::Catalogue({{QStringLiteral("Böse"), QString::fromUtf8(Path), {{1, "x", 1, Qt::red}}}});
    };
    const QByteArray Sound = TGalleryServer::Catalogue(CatalogueThemes);
    // Themes of Count pictures each.
    auto Crowded = [](int ThemeCount, int Count) {
        std::vector<TGalleryServer::TTheme> Many;
        for (int T = 0; T < ThemeCount; ++T) {
            Many.push_back({QStringLiteral("Thema %1").arg(T), QStringLiteral("t%1").arg(T), {}});
            for (int N = 0; N < Count; ++N)
                Many.back().Pictures.push_back({N, QStringLiteral("B"), 1, Qt::red});
        }
        return TGalleryServer::Catalogue(Many);
    };
    // Each row is a body served as the catalogue and the result it must give. "Cut short after
    // inflating" is packed again after the cut, so it inflates well and the reader runs out of
    // data; "cut short" damages the packed bytes themselves. Ten bytes count as no download at
    // all, which is a success without themes.
    const struct
    {
        const char* Case;
        QByteArray Body;
        TCatalogueResult Result;
    } Cases[] = {
        {"wrong magic", TGalleryServer::Catalogue(CatalogueThemes, 1, QStringLiteral("LMX-KATLX")), crWrongMagic},
        {"newer version", TGalleryServer::Catalogue(CatalogueThemes, 2), crWrongVersion},
        {"cut short after inflating", CompressBuf(DecompressBuf(Sound).chopped(3)), crReadFailed},
        {"cut short", Sound.left(Sound.size() / 2), crReadFailed},
        {"not compressed", QByteArray(500, 'k'), crReadFailed},
        {"inflates beyond its limit", CompressBuf(QByteArray(MaxCatalogueInflatedBytes + 1, '\0')), crReadFailed},
        {"parent folder", Escaping(".."), crReadFailed},
        {"folder with separator", Escaping("../../etc"), crReadFailed},
        {"backslash", Escaping("..\\..\\x"), crReadFailed},
        {"empty folder", Escaping(""), crReadFailed},
        {"folder name beyond 255 characters", Escaping(QByteArray(256, 'o').constData()), crReadFailed},
        {"negative picture number",
         TGalleryServer::Catalogue({{QStringLiteral("T"), QStringLiteral("t"), {{-3, "x", 1, Qt::red}}}}),
         crReadFailed},
        {"ten bytes: no catalogue, no themes", QByteArray(10, 'x'), crSuccess},
        {"a theme beyond its pictures", Crowded(1, MaxThemePictures + 1), crReadFailed},
        {"a catalogue beyond its entries", Crowded(10, MaxThemePictures), crReadFailed},
    };
    // A new TBilderInfos for each row, made after the body is in place, so that nothing carries
    // over from the row before.
    for (const auto& C : Cases) {
        Server->Serve(CatalogueFileName, C.Body);
        TBilderInfos Catalogue;
        EXPECT_EQ(Catalogue.LoadResult(), C.Result) << C.Case;
        // A failure halfway through must not leave the themes read up to then.
        EXPECT_TRUE(Catalogue.Themes().empty()) << C.Case;
    }
    // Up to the limits the catalogue loads.
    Server->Serve(CatalogueFileName, Crowded(10, MaxThemePictures - 1));
    // Ten themes of MaxThemePictures pictures were refused above; with one picture fewer in each
    // they load. The limit for the whole catalogue lies between these two totals.
    EXPECT_EQ(TBilderInfos().LoadResult(), crSuccess);
    // Oversize downloads end at the limit, whether announced or not.
    Server->Answers.insert(QStringLiteral("/daten/") + CatalogueFileName,
                           {200, "Content-Length: 999999999\r\n", QByteArray(100, 'x'), false});
    // Only the header claims a huge size here, the body has 100 bytes. The next answer goes over
    // MaxCatalogueBytes by a single byte.
    EXPECT_EQ(TBilderInfos().LoadResult(), crReadFailed);
    Server->Answers.insert(QStringLiteral("/daten/") + CatalogueFileName,
                           {200, {}, QByteArray(MaxCatalogueBytes + 1, 'x'), false});
    EXPECT_EQ(TBilderInfos().LoadResult(), crReadFailed);
    // No folder name from the rows, such as ../../etc, ever became part of a request.
    for (const QString& Target : Server->Asked)
        EXPECT_TRUE(Target == QStringLiteral("/daten/katalog.lmx")) << Target.toStdString();
    EXPECT_EQ(FilesOfTheUser(), Before);
}

// Names and titles of any length are cut to 255 characters as they are
// read, never inside a character: a theme name of eight million characters
// (a download of a few kilobytes) takes no more room than that.
TEST_F(GalleryCatalogue_, NamesAndTitlesAreCutAsTheyAreRead)
{
    // 8000000 / 12 gives 666666 repeats of the twelve characters, 7999992 in all.
    const QString Huge = QStringLiteral("Sommerwiese ").repeated(8000000 / 12);
    // Exactly at the limit, so it has to come back uncut.
    const QString Whole = QString(MaxNameChars, QLatin1Char('t'));
    // QString counts UTF-16 units and the emoji takes two of them, a surrogate pair. A plain cut
    // at the limit would keep half of the pair.
    const QString Emoji = QString(MaxNameChars - 1, QLatin1Char('x')) + QStringLiteral("😀") + QString(1000, QLatin1Char('y'));
    const QByteArray Body = TGalleryServer::Catalogue(
        {{Huge, QStringLiteral("wiese"), {{1, Whole, 10, Qt::red}, {2, Emoji, 10, Qt::red}, {3, Huge, 10, Qt::red}}}});
    // Holds the premise of the test: the long texts pack so well that the size of the download
    // does not give them away.
    EXPECT_LT(Body.size(), 100 * 1024);
    Server->Serve(CatalogueFileName, Body);
    TBilderInfos Catalogue;
    ASSERT_EQ(Catalogue.LoadResult(), crSuccess);
    ASSERT_EQ(Catalogue.Themes().size(), 1u);
    const TBilderThema& Theme = *Catalogue.Themes()[0];
    EXPECT_EQ(Theme.Name(), Huge.left(MaxNameChars));
    // The count is added after the cut, so this text may be longer than MaxNameChars.
    EXPECT_EQ(Catalogue.GetThemeNames(), QStringList{Huge.left(MaxNameChars) + QStringLiteral(" (3)")});
    ASSERT_EQ(Theme.Pictures().size(), 3u);
    EXPECT_EQ(Theme.Pictures()[0]->Title(), Whole);
    // The emoji would need the 255th and 256th place: it is left out whole.
    EXPECT_EQ(Theme.Pictures()[1]->Title(), QString(MaxNameChars - 1, QLatin1Char('x')));
    EXPECT_EQ(Theme.Pictures()[2]->Title(), Huge.left(MaxNameChars));
}

TEST_F(GalleryCatalogue_, BadPictureDownloadsGiveTheirCodeAndKeepNothing)
{
    TBilderInfos Catalogue;
    ASSERT_EQ(Catalogue.LoadResult(), crSuccess);
    TBildInfo* Rose = Catalogue.FindTheme(QStringLiteral("Blumen & Gräser"))->Pictures()[0].get();
    const QByteArray Png = TGalleryServer::Png(Qt::blue, {40, 30});
    // Passed on only to reach the parameters behind it: version, size and magic.
    const QString Phrase = GallerySettings().PassPhrase;
    const QString File = QStringLiteral("LMX000003.lmp");
    // The code tells how far a download came. A 404, a body of ten bytes and an oversize one fail
    // as transfers; bytes that arrive but cannot be deciphered, unpacked or decoded fail as reads;
    // a wrong magic and a newer version have codes of their own.
    const struct
    {
        const char* Case;
        TLocalHttpsServer::TAnswer Answer;
        TGalleryResult Result;
    } Cases[] = {
        {"missing", {404, {}, "nicht da", true}, grTransferFailed},
        {"ten bytes", {200, {}, QByteArray(10, 'x'), true}, grTransferFailed},
        {"announced oversize", {200, "Content-Length: 999999999\r\n", QByteArray(100, 'x'), false}, grTransferFailed},
        {"wrongly keyed", {200, {}, TGalleryServer::PictureFile(Png, QStringLiteral("anderer Schlüssel")), true},
         grReadFailed},
        {"cut short", {200, {}, TGalleryServer::PictureFile(Png).chopped(8), true}, grReadFailed},
        {"size beyond the bytes", {200, {}, TGalleryServer::PictureFile(Png, Phrase, 1, Png.size() + 100), true},
         grReadFailed},
        {"no picture", {200, {}, TGalleryServer::PictureFile(QByteArray(300, 'q')), true}, grReadFailed},
        {"picture beyond the decoder's limit",
         {200, {}, TGalleryServer::PictureFile(TGalleryServer::Png(Qt::red, {70000, 1})), true}, grReadFailed},
        {"wrong magic", {200, {}, TGalleryServer::PictureFile(Png, Phrase, 1, std::nullopt, QStringLiteral("XXXXX")), true},
         grWrongMagic},
        {"newer version", {200, {}, TGalleryServer::PictureFile(Png, Phrase, 2), true}, grNewerVersion},
    };
    for (const auto& C : Cases) {
        // Rose is the same object in each row. Since a failure keeps nothing, the next call asks
        // the server again and meets the new answer.
        Server->Answers.insert(QStringLiteral("/daten/") + File, C.Answer);
        const QByteArray* Picture = nullptr;
        EXPECT_EQ(Rose->GetDownload(Picture), C.Result) << C.Case;
        // Still null, so a caller is not handed bytes of a failed download.
        EXPECT_EQ(Picture, nullptr) << C.Case;
        EXPECT_FALSE(Rose->HasDownload()) << C.Case;
    }
}

// Sheet types and their pool: the sheet-type record (also of version-1
// schema files), the rules of landscape and two-sided printing, the kind
// names, the outline preview, and the sheet-schema file with its result
// codes, the built-in disc trays and the shipped default file.
#include "common/StreamTestSupport.h"
#include "common/TestSupport.h"

#include "document/TBlaetterPool.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Typed values assembled byte by byte, independent of TWriter.
class TBytes
{
public:
    // Writes type byte 4, then the value in four bytes, lowest byte first: 300 becomes 04 2C 01 00
    // 00. The cast to quint32 lets negative values be shifted as plain bits, so -1 gives four
    // bytes FF.
    TBytes& Int(qint32 v)
    {
        B.append(char(4));
        for (int i = 0; i < 4; ++i)
            B.append(char(quint32(v) >> (8 * i)));
        return *this;
    }
    // Writes type byte 5, then the ten bytes of an extended-precision number. The compiler's long
    // double must hold that format in its first ten bytes; bytes after them are padding and are
    // not written. Where long double is only eight bytes wide the static_assert stops the build.
    TBytes& Float(long double v)
    {
        static_assert(sizeof(long double) >= 10);
        unsigned char raw[sizeof(long double)] = {};
        std::memcpy(raw, &v, sizeof v);
        B.append(char(5));
        B.append(reinterpret_cast<const char*>(raw), 10);
        return *this;
    }
    // A Boolean has no value byte after its type byte: the type itself, 9 or 8, is the value.
    TBytes& Bool(bool v)
    {
        B.append(char(v ? 9 : 8));
        return *this;
    }
    // Writes type byte 6, one length byte and the text. The length is counted in bytes, not
    // characters, and has to stay at 255 or below to fit its single byte.
    TBytes& Str(const QByteArray& s)
    {
        B.append(char(6));
        B.append(char(s.size()));
        B.append(s);
        return *this;
    }
    // A sheet-type record with the given identifier and kind and otherwise
    // distinct values; the disc geometry only when Disc is set.
    TBytes& Sheet(qint32 id, qint32 kind, bool disc)
    {
        // The order is the file's order: the first of the two sizes is the height (2970), the
        // second the width (2100), and the last integer here is the item count.
        Int(id).Str("Typ " + QByteArray::number(id)).Int(kind).Int(2).Float(2970).Float(2100).Int(0).Int(1);
        // Three positions as pairs of x and y. All three are stored although the count above is 1,
        // so a reader must not take the count as the number of pairs that follow.
        Float(11).Float(12).Float(13).Float(14).Float(15).Float(16);
        Float(1160).Float(410);                                  // label
        Float(1510).Float(1175).Float(65).Float(66).Int(2);      // inlay
        Float(1210).Float(1190).Bool(true);                      // cover
        Float(1300).Float(1400).Bool(true);                      // booklet
        Float(1260).Float(1270).Float(140).Int(2).Int(0);        // sleeve
        if (disc)
            Int(1).Float(780).Float(220); // type, outer, inner
        return *this;
    }
    QByteArray B;
};

// Must return void because ASSERT_TRUE leaves the function with a plain return. That ends only
// this helper: the calling test goes on, with the failure recorded. The file is closed on return,
// so the test can read it at once.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened gives empty bytes, the same as an empty file. Comparing with known
// non-empty bytes therefore also checks that the file exists.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a whole schema file: signature, version, next identifier, number of records, then the
// records. The next identifier is written as given and not checked against the records, so a test
// can choose one well above them.
TBytes SchemaFile(int version, qint32 nextId, std::initializer_list<std::pair<qint32, qint32>> sheets)
{
    TBytes b;
    b.Str("@@VBI@@").Int(version).Int(nextId).Int(qint32(sheets.size()));
    // Records of version 1 end before the disc geometry; it is stored from version 2 on.
    for (auto [id, kind] : sheets)
        b.Sheet(id, kind, version >= 2);
    return b;
}

int CountKind(const TBlaetterPool& pool, int kind)
{
    int n = 0;
    // Starts at 1 because slot 0 holds the pool's empty default. Its kind is 0, so it would
    // otherwise be counted as a label type.
    for (int i = 1; i < pool.Count(); ++i)
        n += pool.Items(i)->Kind == kind;
    return n;
}

} // namespace

// Neighbouring values of the record mostly differ, so a reader that swaps two members or skips one
// gives a wrong value in at least one check below.
TEST(SheetTypeTest, RecordReadsEveryMemberInOrderAndWritesItBack)
{
    TBytes b;
    b.Sheet(7, skKombi, true);
    TBlattInfo info;
    ReadTyped(b.B, [&](TReader& r) { info.ReadFrom(r, 2); });
    EXPECT_EQ(info.Id, 7);
    EXPECT_EQ(info.Name, QStringLiteral("Typ 7"));
    EXPECT_EQ(info.Kind, skKombi);
    EXPECT_EQ(info.PaperFormat, 2);
    EXPECT_EQ(info.Height, 2970);
    EXPECT_EQ(info.Width, 2100);
    EXPECT_EQ(info.Count, 1);
    EXPECT_EQ(info.Positions[2], TGPPointF(15, 16));
    EXPECT_EQ(info.Label, (TLabelInfo{1160, 410}));
    EXPECT_EQ(info.Inlay, (TInlayCardInfo{1510, 1175, 65, 66, 2}));
    EXPECT_EQ(info.Cover, (TCoverCardInfo{1210, 1190, true}));
    EXPECT_EQ(info.Booklet, (TBookletInfo{1300, 1400, true}));
    EXPECT_EQ(info.Sleeve, (TPappHuelleInfo{1260, 1270, 140, 2, 0}));
    EXPECT_EQ(info.Disc, (TDruckCDInfo{1, 780, 220}));

    const QByteArray written = WriteTyped([&](TWriter& w) { info.WriteTo(w); });
    TBlattInfo again;
    ReadTyped(written, [&](TReader& r) { again.ReadFrom(r, 2); });
    EXPECT_EQ(again, info);
    // Compared with a second writing and not with b.B, so that the writer is free to choose other
    // encodings for the same values than TBytes does.
    EXPECT_EQ(WriteTyped([&](TWriter& w) { again.WriteTo(w); }), written);
}

TEST(SheetTypeTest, VersionOneRecordKeepsTheDefaultDiscGeometry)
{
    TBytes b;
    // The 99 marks the end of the record. A reader that looked for disc geometry in a version-1
    // record would swallow it as the disc type, and the integer read afterwards would no longer be
    // 99.
    b.Sheet(3, skDisc, false).Int(99);
    TBlattInfo info;
    qint32 after = 0;
    ReadTyped(b.B, [&](TReader& r) {
        info.ReadFrom(r, 1);
        after = r.ReadInteger();
    });
    EXPECT_EQ(info.Disc, (TDruckCDInfo{0, 1180, 240}));
    EXPECT_EQ(after, 99);
}

TEST(SheetTypeTest, DamagedRecordsAreRefused)
{
    // Each pair has just one value out of range: the kinds run from 0 to 6, and a record has room
    // for three positions, so a count of 4 would point past them.
    for (auto [kind, count] : {std::pair{7, 1}, std::pair{-1, 1}, std::pair{0, 4}, std::pair{0, -1}}) {
        TBlattInfo bad;
        bad.Kind = kind;
        bad.Count = count;
        // Writing does not check the values, which is what makes a damaged record possible here.
        // It stands outside EXPECT_THROW so that only an exception from reading counts.
        const QByteArray bytes = WriteTyped([&](TWriter& w) { bad.WriteTo(w); });
        TBlattInfo info;
        EXPECT_THROW(ReadTyped(bytes, [&](TReader& r) { info.ReadFrom(r, 2); }), EReadError)
            << kind << " " << count;
    }
}

TEST(SheetTypeTest, LandscapeAndTwoSidedRules)
{
    struct Case
    {
        int Kind;
        std::function<void(TBlattInfo&)> Set;
        bool Landscape, TwoSided;
    };
    // Each case changes only the member that decides. An inlay is two-sided with InnerSideMode 1
    // but not 2; the combined sheet is two-sided when either its inlay or its cover is. A booklet
    // is landscape in both cases, a sleeve for opening sides 0 and 2 but not 1.
    const Case cases[] = {
        {skLabel, [](TBlattInfo&) {}, false, false},
        {skInlay, [](TBlattInfo& t) { t.Inlay.InnerSideMode = 1; }, false, true},
        {skInlay, [](TBlattInfo& t) { t.Inlay.InnerSideMode = 2; }, false, false},
        {skCover, [](TBlattInfo& t) { t.Cover.BackSide = true; }, false, true},
        {skKombi, [](TBlattInfo& t) { t.Inlay.InnerSideMode = 1; }, false, true},
        {skKombi, [](TBlattInfo& t) { t.Cover.BackSide = true; }, false, true},
        {skKombi, [](TBlattInfo& t) { t.Inlay.InnerSideMode = 2; }, false, false},
        {skBooklet, [](TBlattInfo&) {}, true, false},
        {skBooklet, [](TBlattInfo& t) { t.Booklet.InnerPages = true; }, true, true},
        {skSleeve, [](TBlattInfo& t) { t.Sleeve.OpeningSide = 1; }, false, false},
        {skSleeve, [](TBlattInfo& t) { t.Sleeve.OpeningSide = 0; }, true, false},
        {skSleeve, [](TBlattInfo& t) { t.Sleeve.OpeningSide = 2; }, true, false},
        {skDisc, [](TBlattInfo&) {}, false, false},
    };
    for (const Case& c : cases) {
        // A new object for each case, so no setting is carried over from the case before.
        auto info = TBlattInfo::CreateForKind(c.Kind);
        c.Set(*info);
        EXPECT_EQ(info->IsLandscape(), c.Landscape) << c.Kind;
        EXPECT_EQ(info->IsTwoSided(), c.TwoSided) << c.Kind;
    }
}

TEST(SheetTypeTest, KindDefaultsTraysAndKindNames)
{
    auto disc = TBlattInfo::CreateForKind(skDisc);
    EXPECT_EQ(disc->PaperFormat, 0);
    EXPECT_EQ(disc->Width, 1310);
    EXPECT_EQ(disc->Height, 2540);
    // 655 is half of the width 1310. A disc's position is its centre: taken as a left edge, a disc
    // of 1180 would reach 1835 and leave the sheet. A label's position, in contrast, is its top
    // left corner.
    EXPECT_EQ(disc->Positions[0], TGPPointF(655, 1500));
    auto kombi = TBlattInfo::CreateForKind(skKombi);
    EXPECT_EQ(kombi->Count, 1);
    // The second position is set although Count is 1, so for the combined sheet Count does not
    // tell how many positions are in use.
    EXPECT_EQ(kombi->Positions[1], TGPPointF(300, 1590));
    EXPECT_EQ(TBlattInfo::CreateForKind(skLabel)->Count, 2);

    // The arguments after the name are width, height and then the x and y of the disc position.
    auto tray = TBlattInfo::CreateTray(QStringLiteral("Fach"), 1350, 2525, 650, 1505);
    EXPECT_EQ(tray->Kind, skDisc);
    EXPECT_EQ(tray->Count, 1);
    EXPECT_EQ(tray->Width, 1350);
    EXPECT_EQ(tray->Positions[0], TGPPointF(650, 1505));
    EXPECT_EQ(tray->Disc, TDruckCDInfo());

    // The old entry must be gone after the call: ListKindNames replaces the contents of the list
    // and does not append.
    std::vector<TKindListItem> list{{QStringLiteral("alt"), 3}};
    // Bit k of the mask selects kind k, so bits 0 and 6 ask for labels and printable discs.
    ListKindNames(list, (1u << 0) | (1u << 6));
    EXPECT_EQ(list, (std::vector<TKindListItem>{{QStringLiteral("CD/DVD-Etiketten"), 0},
                                                {QStringLiteral("Bedruckare CD/DVD/BluRay"), 6}}));
    // 0x7F sets the bits 0 to 6, which is all seven kinds. The list has its own order, not that of
    // the numbers: labels (0) come next to last, so index 4 below is kind 5, the sleeve.
    ListKindNames(list, 0x7F);
    std::vector<int> order;
    for (const auto& item : list)
        order.push_back(item.Kind);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 0, 6}));
    EXPECT_EQ(list[4].Name, QStringLiteral("CD/DVD-Papphülle"));
}

// All three positions are filled in both rounds. With a count of 2 the third must stay undrawn,
// which shows that Count decides and not the contents of Positions.
TEST(SheetTypeTest, LabelPreviewDrawsOnlyTheCountedPositions)
{
    for (int count : {2, 3}) {
        TBlattInfo info;
        info.Kind = skLabel;
        info.Count = count;
        info.Label = {100, 40};
        info.Positions = {TGPPointF{10, 10}, TGPPointF{150, 10}, TGPPointF{290, 10}};
        QImage image(400, 120, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the drawing before the pixels of the image are read.
            TGPGraphics g(&image);
            // With pixels as page unit one unit is one pixel, so the sizes and positions above can
            // be looked up directly in the image.
            g.SetPageUnit(TGPUnit::Pixel);
            info.DrawPreview(g);
        }
        // Looks one pixel to each side as well, because a thin line may be rounded or smoothed
        // into the neighbouring column.
        auto dark = [&](int x, int y) {
            for (int dx = -1; dx <= 1; ++dx)
                if (qGray(image.pixel(x + dx, y)) < 128)
                    return true;
            return false;
        };
        for (int i = 0; i < 3; ++i) {
            // Row 60 runs through the centres (10 + 100 / 2). There the outer circle starts at x
            // and the hole at x + (100 - 40) / 2 = x + 30. The point x + 15 lies halfway between
            // and must stay light, since the preview draws outlines and no filled ring.
            const int x = 10 + 140 * i;
            EXPECT_EQ(dark(x, 60), i < count) << "outer circle " << i << " count " << count;
            EXPECT_EQ(dark(x + 30, 60), i < count) << "hole " << i << " count " << count;
            EXPECT_FALSE(dark(x + 15, 60)) << i;
        }
    }
}

// --- pool and file ---------------------------------------------------------------------

class SheetSchemaFileTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a usable directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The default name contains an umlaut, so the tests that use it also cover a path outside
    // ASCII.
    QString Path(const QString& name = QStringLiteral("MVL-Blätter.mvl")) const
    {
        return dir.path() + QLatin1Char('/') + name;
    }
    QTemporaryDir dir;
};

TEST_F(SheetSchemaFileTest, FileWithoutDiscTypesGainsTheTraysOnceAndIsRewritten)
{
    WriteFile(Path(), SchemaFile(1, 5, {{4, skLabel}}).B);
    TBlaetterPool pool;
    EXPECT_EQ(ReadSheetSchemaFile(pool, Path()), ssOk);
    // The empty default, the one label type of the file and the seven added trays.
    ASSERT_EQ(pool.Count(), 1 + 1 + 7);
    EXPECT_EQ(pool.Items(1)->Id, 4);
    const struct
    {
        const char* Name;
        float W, H, X, Y;
    } trays[] = {{"Canon CD-Fach A", 1350, 2525, 650, 1505},     {"Canon CD-Fach B", 1300, 2380, 650, 1455},
                 {"Canon CD-Fach C", 1310, 2380, 655, 1455},     {"Canon CD-Fach F", 1310, 2430, 655, 1500},
                 {"Canon CD-Fach G", 1310, 2540, 655, 1500},     {"Epson Tray Type 1", 2100, 2970, 1410, 1390},
                 {"Epson Tray Type 2", 2100, 2970, 750, 675}};
    // The trays take the identifiers from the file's next identifier on, here 5 to 11, which
    // leaves 12 as the next one. They follow the label type because its identifier 4 is lower.
    for (int i = 0; i < 7; ++i) {
        const TBlattInfo* t = pool.Items(2 + i);
        EXPECT_EQ(t->Id, 5 + i);
        EXPECT_EQ(t->Name, QString::fromUtf8(trays[i].Name));
        EXPECT_EQ(t->Kind, skDisc);
        EXPECT_EQ(t->PaperFormat, 0);
        EXPECT_EQ(t->Count, 1);
        EXPECT_EQ(t->Width, trays[i].W);
        EXPECT_EQ(t->Height, trays[i].H);
        EXPECT_EQ(t->Positions[0], TGPPointF(trays[i].X, trays[i].Y));
        EXPECT_EQ(t->Disc, TDruckCDInfo());
    }
    EXPECT_EQ(pool.NextId, 12);

    // The file was written again at once, in version 2, and brings no
    // further trays.
    const QByteArray rewritten = ReadAll(Path());
    // A second pool reads the rewritten file. It now holds disc types, so the condition for adding
    // trays is no longer met, and the file must keep its bytes.
    TBlaetterPool again;
    EXPECT_EQ(ReadSheetSchemaFile(again, Path()), ssOk);
    EXPECT_EQ(again.Count(), pool.Count());
    EXPECT_EQ(CountKind(again, skDisc), 7);
    EXPECT_EQ(ReadAll(Path()), rewritten);
}

TEST_F(SheetSchemaFileTest, FileWithADiscTypeGetsNoTrays)
{
    // One disc type is enough to keep the trays away. The unchanged bytes below also show that
    // reading alone does not alter a file that needs no additions.
    const QByteArray bytes = SchemaFile(2, 3, {{0, skLabel}, {1, skDisc}}).B;
    WriteFile(Path(), bytes);
    TBlaetterPool pool;
    EXPECT_EQ(ReadSheetSchemaFile(pool, Path()), ssOk);
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_EQ(pool.Items(2)->Disc, (TDruckCDInfo{1, 780, 220}));
    EXPECT_EQ(ReadAll(Path()), bytes);
}

TEST_F(SheetSchemaFileTest, RoundTripKeepsIdentifiersOrderAndNextIdentifier)
{
    // Written out of order: the pool sorts by identifier.
    WriteFile(Path(), SchemaFile(2, 40, {{30, skCover}, {2, skDisc}, {17, skInlay}}).B);
    TBlaetterPool pool;
    ASSERT_EQ(ReadSheetSchemaFile(pool, Path()), ssOk);
    std::vector<int> ids;
    for (int i = 0; i < pool.Count(); ++i)
        ids.push_back(pool.Items(i)->Id);
    // The -1 in front is the empty default, which stays at index 0 ahead of the sorted types.
    EXPECT_EQ(ids, (std::vector<int>{-1, 2, 17, 30}));
    // Taken from the file header and not worked out from the highest identifier, which would give
    // 31. Numbers given out earlier are thus not used again.
    EXPECT_EQ(pool.NextId, 40);

    EXPECT_EQ(pool.FindById(17)->Kind, skInlay);
    EXPECT_EQ(pool.FindById(-1), pool.EmptyDefault());
    // An unknown identifier gives the empty default and not a null pointer.
    EXPECT_EQ(pool.FindById(99), pool.EmptyDefault());
    std::vector<TBlattListItem> list;
    pool.ListByKind(list, skLabel);
    EXPECT_TRUE(list.empty()); // the empty default is kind 0 but never listed
    pool.ListByKind(list, skCover);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Info, pool.FindById(30));

    // The pool takes over the object, gives it NextId (40) as its identifier and moves NextId on
    // to 41. The returned pointer refers to the pool's entry.
    TBlattInfo* added = pool.Add(TBlattInfo::CreateForKind(skBooklet));
    EXPECT_EQ(added->Id, 40);
    WriteSheetSchemaFile(pool, Path(QStringLiteral("b.mvl")));
    const QByteArray first = ReadAll(Path(QStringLiteral("b.mvl")));
    TBlaetterPool again;
    ASSERT_EQ(ReadSheetSchemaFile(again, Path(QStringLiteral("b.mvl"))), ssOk);
    EXPECT_EQ(again.NextId, 41);
    ASSERT_EQ(again.Count(), 5);
    // Identifier 40 is the highest, so the new type comes last: -1, 2, 17, 30, 40. The comparison
    // is by value because the two pools hold separate objects.
    EXPECT_EQ(*again.Items(4), *added);
    WriteSheetSchemaFile(again, Path(QStringLiteral("c.mvl")));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("c.mvl"))), first);
}

TEST_F(SheetSchemaFileTest, ResultCodesAndTheirMessages)
{
    // One pool serves all refused files. Its count stays 1, the empty default, because none of
    // them may leave a sheet type behind.
    TBlaetterPool pool;
    EXPECT_EQ(ReadSheetSchemaFile(pool, Path(QStringLiteral("fehlt.mvl"))), ssCannotOpen);
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(SheetSchemaErrorText(ssCannotOpen, QStringLiteral("/x/y.mvl")),
              QStringLiteral("Die Datei \"/x/y.mvl\"\nkonnte nicht gefunden werden."));

    // Well-formed typed values with the signature of layout documents, so the refusal is due to
    // the signature and not to a read error.
    WriteFile(Path(QStringLiteral("fremd.mvl")), TBytes().Str("@@MVL-MVK@@").Int(2).B);
    EXPECT_EQ(ReadSheetSchemaFile(pool, Path(QStringLiteral("fremd.mvl"))), ssNoSchemaFile);
    EXPECT_EQ(SheetSchemaErrorText(ssNoSchemaFile, QString()), QStringLiteral("Datei ist keine Datei mit Blatt-Schemas"));

    WriteFile(Path(QStringLiteral("neu.mvl")), TBytes().Str("@@VBI@@").Int(3).Int(0).Int(0).B);
    EXPECT_EQ(ReadSheetSchemaFile(pool, Path(QStringLiteral("neu.mvl"))), ssNewerVersion);
    // The 3 is the version of the file read just before and is not passed in, so this check has to
    // stay behind that read.
    EXPECT_EQ(SheetSchemaErrorText(ssNewerVersion, QString()),
              QStringLiteral("Datei hat eine Versions-Nummer von 3,\n"
                             "dieses Programm kann aber nur Datei bis zur Version 2 verarbeiten."));
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(SheetSchemaErrorText(ssReadError, QString()),
              QStringLiteral("Lesefehler!\nEs könnte sein, dass die Datei beschädigt ist."));
    EXPECT_TRUE(SheetSchemaErrorText(ssOk, QString()).isEmpty());
}

TEST_F(SheetSchemaFileTest, SchemaReadWithErrorsIsNotOverwritten)
{
    // Two complete sheet types, then the third breaks off.
    QByteArray damaged = SchemaFile(2, 9, {{1, skLabel}, {2, skCover}, {3, skInlay}}).B;
    // The disc geometry at the end takes 5 + 11 + 11 = 27 bytes. Cutting off 20 leaves 7, so the
    // data ends two bytes into the outer diameter of the third type.
    damaged.chop(20);
    // A string that announces seven bytes but has only three, so the data ends within the
    // signature.
    const QByteArray tooShort("\x06\x07@@V", 5);
    for (const QByteArray& bytes : {damaged, tooShort}) {
        WriteFile(Path(), bytes);
        TBlaetterPool pool;
        // Damage within the signature comes out as an exception, later damage as a result code. A
        // caller has to handle both.
        if (bytes == tooShort) {
            EXPECT_THROW(ReadSheetSchemaFile(pool, Path()), EReadError);
        } else {
            EXPECT_EQ(ReadSheetSchemaFile(pool, Path()), ssReadError);
            // What was read before the damage stays available.
            ASSERT_EQ(pool.Count(), 3);
            // Index 2 is the last entry: the half-read third type was not taken into the pool.
            EXPECT_EQ(pool.Items(2)->Id, 2);
        }
        // A sheet type added in the dialog cannot be saved over the file.
        pool.Add(TBlattInfo::CreateForKind(skBooklet));
        // A try block instead of EXPECT_THROW because the message is checked too. The failure line
        // is reached only when the write went through.
        try {
            WriteSheetSchemaFile(pool, Path());
            ADD_FAILURE() << "the damaged file was overwritten";
        } catch (const ESheetSchemaKept& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("nicht überschrieben"))) << e.what();
        }
        EXPECT_EQ(ReadAll(Path()), bytes);
        // Another file (a new one) can still be written.
        EXPECT_NO_THROW(WriteSheetSchemaFile(pool, Path(QStringLiteral("neu.mvl"))));
    }
}

TEST_F(SheetSchemaFileTest, StartUpCopiesTheShippedFileOnlyWhenMissing)
{
    const QString shared = dir.path() + QStringLiteral("/share/");
    const QString common = dir.path() + QStringLiteral("/common/");
    // Only the shared directory is created. The common one does not exist yet, so the start-up
    // itself has to make it before it can copy.
    QDir().mkpath(shared);
    // Identifiers no other test gives to the program's pool.
    const QByteArray shipped = SchemaFile(2, 502, {{500, skLabel}, {501, skDisc}}).B;
    WriteFile(shared + SheetSchemaFileName(), shipped);
    // An empty text means that loading had no error to report.
    EXPECT_EQ(LoadSheetSchemas(shared, common), QString());
    EXPECT_EQ(SheetSchemaPath, common + SheetSchemaFileName());
    EXPECT_EQ(ReadAll(SheetSchemaPath), shipped);
    EXPECT_EQ(BlaetterPool().FindById(501)->Kind, skDisc);

    // The user's own file stays.
    const QByteArray own = SchemaFile(2, 8, {{7, skDisc}}).B;
    // This file has a disc type of its own, so no trays are added to it. Any change of its bytes
    // could then only come from copying the shipped file over it.
    WriteFile(SheetSchemaPath, own);
    LoadSheetSchemas(shared, common);
    EXPECT_EQ(ReadAll(SheetSchemaPath), own);
}

TEST(ShippedSheetSchemaTest, DefaultFileHoldsRealPaperStockAndTheTraysOnce)
{
    const QString path = QStringLiteral(MV_SOURCE_DIR "/data/") + SheetSchemaFileName();
    const QByteArray shipped = ReadAll(path);
    ASSERT_FALSE(shipped.isEmpty());
    QTemporaryDir dir;
    // Reading can rewrite a file by adding trays, so the test works on a copy and the file in the
    // source tree stays as it is.
    const QString copy = dir.path() + QStringLiteral("/s.mvl");
    WriteFile(copy, shipped);
    TBlaetterPool pool;
    ASSERT_EQ(ReadSheetSchemaFile(pool, copy), ssOk);
    EXPECT_EQ(ReadAll(copy), shipped); // no trays had to be added
    for (int kind = 0; kind < BlattKindCount; ++kind)
        EXPECT_GT(CountKind(pool, kind), 0) << kind;
    // Seven is also the number of built-in trays; a higher count would mean that they are in the
    // file twice.
    EXPECT_EQ(CountKind(pool, skDisc), 7);

    // Gives the first matching type or null, and skips the empty default in slot 0. The return
    // type is written out because the two return statements would otherwise be deduced
    // differently.
    auto find = [&](auto pred) -> const TBlattInfo* {
        for (int i = 1; i < pool.Count(); ++i)
            if (pred(*pool.Items(i)))
                return pool.Items(i);
        return nullptr;
    };
    for (float hole : {410.0f, 170.0f}) {
        const TBlattInfo* t = find([&](const TBlattInfo& t) {
            return t.Kind == skLabel && t.Label.OuterDiameter == 1170 && t.Label.HoleDiameter == hole;
        });
        ASSERT_TRUE(t) << hole;
        EXPECT_EQ(t->Count, 2);
        // The position is the label's top edge, so adding the diameter gives its lower edge, which
        // must not leave the sheet.
        EXPECT_LE(t->Positions[1].Y + 1170, t->Height);
    }
    EXPECT_TRUE(find([](const TBlattInfo& t) {
        return t.Kind == skInlay && t.Inlay.Width == 1500 && t.Inlay.Height == 1175 && t.Inlay.SpineLeft == 65
               && t.Inlay.SpineRight == 65;
    }));
    EXPECT_TRUE(find([](const TBlattInfo& t) {
        return t.Kind == skCover && t.Cover.Width == 1200 && t.Cover.Height == 1200;
    }));
    // The DVD case cover is a cover card on a landscape sheet.
    EXPECT_TRUE(find([](const TBlattInfo& t) {
        return t.Kind == skCover && t.Cover.Width == 2730 && t.Cover.Height == 1830 && t.Landscape == 1;
    }));

    // Writing the pool back gives the shipped bytes.
    WriteSheetSchemaFile(pool, dir.path() + QStringLiteral("/w.mvl"));
    // This holds only while the shipped file is in the writer's own form, with its types sorted by
    // identifier. A file edited by hand has to be read and written once to pass.
    EXPECT_EQ(ReadAll(dir.path() + QStringLiteral("/w.mvl")), shipped);
}

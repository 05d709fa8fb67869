// The collection field: the layout codes of its items (one case each), the
// captions, draft drawing, frames and fills, copying, and its record: byte
// for byte, with unknown data fields and fonts kept, the colour and length
// units of every format, older records and damaged counts.
#include "DocumentTestSupport.h"

#include "datasources/MediumData.h"
#include "document/TFeldSammel.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/services/TDataID.h"
#include "platform/base/Cp1252.h"
#include "text/TFontInfo.h"

#include <gtest/gtest.h>

namespace {

constexpr int Titel = 0xF201, Kategorie = 0xF202, Laenge = 0xF206, Inhalt = 0xF233;

struct TSammelFixture : ::testing::Test
{
    TTestBereich Area{0, 0, QRectF(0, 0, 1200, 800)};
    int SavedFormat = LoadedFormatVersion, SavedContent = LoadedContentVersion;

    void SetUp() override
    {
        RegisterStandardFeldKinds();
        BuildDataFieldCatalogue();
        CurrentMedium = TMediumData();
        CurrentMedium.AufnAnzahl = 2;
        for (int i = 0; i < 2; ++i) {
            TAufnInfo& a = CurrentMedium.AufnInfos[size_t(i)];
            a.Titel = QStringLiteral("Alpha%1").arg(i);
            a.Kategorie = QStringLiteral("Krimi");
            a.Laenge = QStringLiteral("90min");
            a.Inhalt = QStringLiteral("eins zwei drei vier fuenf sechs sieben acht neun zehn elf zwoelf dreizehn "
                                      "vierzehn fuenfzehn sechzehn siebzehn achtzehn neunzehn zwanzig")
                           .repeated(2);
        }
    }
    void TearDown() override
    {
        CurrentMedium = TMediumData();
        FeldDraftMode = false;
        SetLoadedVersions(SavedFormat, SavedContent);
    }
    // Fields of records that are read back stand outside any area, as the
    // read ones do.
    std::unique_ptr<TFeldSammel> Make(float w = 1000, float h = 600, bool inArea = true)
    {
        auto f = std::make_unique<TFeldSammel>(inArea ? &Area : nullptr, nullptr, 100, 100);
        PlaceFeld(*f, 100, 100, w, h);
        return f;
    }
    static void Add(TFeldSammel& f, int code, const QString& separator, int maxWidth = 0, const QString& caption = {})
    {
        f.AddItem(FindDataField(code), 0, maxWidth, separator, 0, caption);
    }
    // Lays out and draws the content into a white bitmap (0.1 mm a pixel)
    // and returns what was placed where.
    static std::vector<TSammelPlaced> Placed(TFeldSammel& f, QImage* out = nullptr)
    {
        TTenthMmSurface surface(1200, 800);
        std::vector<TSammelPlaced> placed;
        f.DrawContent(*surface.G, QRectF(0, 0, f.Width, f.Height), &placed);
        if (out)
            *out = surface.Done();
        return placed;
    }
};

const TSammelPlaced* Find(const std::vector<TSammelPlaced>& placed, const QString& text, int nth = 0)
{
    for (const TSammelPlaced& p : placed)
        if (p.Text == text && nth-- == 0)
            return &p;
    return nullptr;
}

} // namespace

// Three items: Titel (separator "|"), Kategorie with the code under test
// (its separator text "#"), Laenge with a blank. The right end of the first
// value is where its value rectangle ends less the two blanks it is wider.
TEST_F(TSammelFixture, EveryLayoutCodePlacesTheItemsAsItSays)
{
    enum TGap { None, Blank, SepDirect, SepBlanks };
    struct TCase
    {
        const char* Name;
        int Code;
        TGap Gap;
        bool SecondOnNewLine, ThirdOnNewLine, EmptySecond;
    };
    const TCase cases[] = {
        {"blank", ' ', Blank, false, false, false},
        {"comma", ',', SepDirect, false, false, false},
        {"colon", ':', SepDirect, false, false, false},
        {"semicolon", ';', SepDirect, false, false, false},
        {"any other", '-', SepBlanks, false, false, false},
        {"no gap, break unless empty (182)", 182, None, false, true, false},
        {"no gap, break (234)", 234, None, false, true, false},
        {"empty value still breaks (234)", 234, None, false, true, true},
        {"fixed width (220)", 220, None, false, false, false},
        {"three lines (131)", 131, None, true, true, false},
        {"unlimited lines (180)", 180, None, true, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.EmptySecond)
            CurrentMedium.AufnInfos[0].Kategorie.clear();
        const bool multi = c.Code == 131 || c.Code == 180;
        const int second = multi ? Inhalt : Kategorie;
        auto f = Make();
        f->AufnAnz = 1;
        Add(*f, Titel, QStringLiteral("|"));
        Add(*f, second, DecodeCp1252(QByteArray(1, char(c.Code))) + QStringLiteral("#"), c.Code == 220 ? 300 : 0);
        Add(*f, Laenge, QStringLiteral(" "));
        ASSERT_EQ(f->Infos[1]->LayoutCode(), c.Code);
        const std::vector<TSammelPlaced> placed = Placed(*f);
        const TSammelPlaced* first = Find(placed, QStringLiteral("Alpha0"));
        const TSammelPlaced* third = Find(placed, QStringLiteral("90min"));
        ASSERT_TRUE(first && third);
        const float space = f->SpaceWidth, line = f->LineHeight;
        ASSERT_GT(space, 0);
        ASSERT_GT(line, 0);
        const double end1 = first->Rect.right() - 2 * space;
        EXPECT_DOUBLE_EQ(first->Rect.x(), 10); // the inner rectangle starts at Abstand
        const TSammelPlaced* sep = Find(placed, QStringLiteral("|"));
        EXPECT_EQ(sep != nullptr, c.Gap == SepDirect || c.Gap == SepBlanks);
        if (c.EmptySecond) {
            EXPECT_EQ(Find(placed, QStringLiteral("Krimi")), nullptr);
            EXPECT_NEAR(third->Rect.y(), first->Rect.y() + line, 0.01);
            EXPECT_NEAR(third->Rect.x(), 10, 0.01);
            CurrentMedium.AufnInfos[0].Kategorie = QStringLiteral("Krimi");
            continue;
        }
        const TSammelPlaced* mid = multi ? &placed[sep ? 2 : 1] : Find(placed, QStringLiteral("Krimi"));
        ASSERT_TRUE(mid);
        if (c.SecondOnNewLine) {
            EXPECT_NEAR(mid->Rect.x(), 10, 0.01);
            EXPECT_NEAR(mid->Rect.y(), first->Rect.y() + line, 0.01);
            // wrapped into several lines, at most three for code 131
            EXPECT_GT(mid->Rect.height(), 1.5 * line);
            if (c.Code == 131) {
                EXPECT_LE(mid->Rect.height(), 3 * line + 0.01);
            } else {
                EXPECT_GT(mid->Rect.height(), 3 * line + 0.01);
            }
        } else {
            EXPECT_NEAR(mid->Rect.y(), first->Rect.y(), 0.01);
            double expected = end1;
            if (c.Gap == Blank)
                expected += space;
            if (sep) {
                const double sepStart = c.Gap == SepDirect ? end1 : end1 + space;
                EXPECT_NEAR(sep->Rect.x(), sepStart, 1.0);
                EXPECT_NEAR(sep->Rect.y(), first->Rect.y(), 0.01);
                expected = sep->Rect.x() + (sep->Rect.width() - 2 * space) + space;
            }
            EXPECT_NEAR(mid->Rect.x(), expected, 1.0);
        }
        if (c.ThirdOnNewLine) {
            EXPECT_NEAR(third->Rect.x(), 10, 0.01);
            EXPECT_NEAR(third->Rect.y(), mid->Rect.y() + (multi ? mid->Rect.height() : line), 0.01);
        } else {
            EXPECT_NEAR(third->Rect.y(), mid->Rect.y(), 0.01);
            // the fixed width item takes its maximum width, whatever its text
            const double midEnd = c.Code == 220 ? mid->Rect.x() + 300 : mid->Rect.right() - 2 * space;
            EXPECT_NEAR(third->Rect.x(), midEnd + space, 1.0);
        }
    }
}

TEST_F(TSammelFixture, CaptionsDraftTextAndCutItems)
{
    // "auto" takes the data field's caption; ":" puts the caption after the
    // value; an item wider than the line is cut to it
    auto f = Make(600, 600);
    f->AufnAnz = 1;
    Add(*f, Titel, QStringLiteral(" "), 0, QStringLiteral("auto: "));
    Add(*f, Laenge, QStringLiteral(" "), 0, QStringLiteral(":Minuten"));
    Add(*f, Inhalt, QStringLiteral(" "));
    std::vector<TSammelPlaced> placed = Placed(*f);
    const TSammelPlaced* caption = Find(placed, QStringLiteral("Titel: "));
    const TSammelPlaced* value = Find(placed, QStringLiteral("Alpha0"));
    ASSERT_TRUE(caption && value);
    EXPECT_LT(caption->Rect.x(), value->Rect.x());
    const TSammelPlaced* after = Find(placed, QStringLiteral(" Minuten"));
    const TSammelPlaced* length = Find(placed, QStringLiteral("90min"));
    ASSERT_TRUE(after && length);
    EXPECT_NEAR(after->Rect.x(), length->Rect.right(), 0.01);
    const TSammelPlaced* inhalt = Find(placed, CurrentMedium.AufnInfos[0].Inhalt);
    ASSERT_TRUE(inhalt);
    EXPECT_NEAR(inhalt->Rect.x(), 10, 0.01);
    EXPECT_LE(inhalt->Rect.right(), 590.01);

    // draft mode: the short names in guillemets, and no fills or frames
    f->FuellArt = 3;
    f->RahmenArt = 3;
    FeldDraftMode = true;
    QImage image;
    placed = Placed(*f, &image);
    EXPECT_TRUE(Find(placed, QStringLiteral("»Aufn-Titel«")));
    EXPECT_EQ(image.pixel(300, 590), qRgb(255, 255, 255));
}

TEST_F(TSammelFixture, RecordingsFramesFillsAndSeparators)
{
    auto f = Make(1000, 700);
    Add(*f, Titel, QStringLiteral(" "));
    f->RahmenArt = 1;
    f->RahmenDicke = 4;
    f->RahmenFarbe = 0xFF0000FFu;
    f->FuellArt = 1;
    f->Fuellung->SetSolidColor(0xFF00FF00u);
    f->Trenner = true;
    f->TrennerDicke = 4;
    f->TrennerFarbe = 0xFFFF0000u;
    f->TrennerLaenge = 0.5f;
    f->AufnAbst = 60;
    QImage image;
    const std::vector<TSammelPlaced> placed = Placed(*f, &image);
    const TSammelPlaced* r0 = Find(placed, QStringLiteral("Alpha0"));
    const TSammelPlaced* r1 = Find(placed, QStringLiteral("Alpha1"));
    ASSERT_TRUE(r0 && r1);
    // the next recording starts below the first's bottom by the spacing
    // and twice the inner distance
    EXPECT_NEAR(r1->Rect.y(), r0->Rect.y() + f->LineHeight + 60 + 20, 0.01);
    // a separator of half the inner width, centred, between the two
    const int sepY = int(r0->Rect.y() + f->LineHeight + 10 + 30);
    EXPECT_GT(qRed(image.pixel(500, sepY)), 200);
    EXPECT_LT(qGreen(image.pixel(500, sepY)), 60);
    EXPECT_EQ(image.pixel(200, sepY), qRgb(255, 255, 255));
    // each recording filled and framed in its padded rectangle
    EXPECT_EQ(image.pixel(900, int(r0->Rect.y() + 5)), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(1, int(r0->Rect.y() + 5)), qRgb(0, 0, 255));

    // twelve recordings of one line each in a field's centred drawing
    // rectangle, as Draw lays them out: each one line further down
    CurrentMedium.AufnAnzahl = 12;
    for (int i = 0; i < 12; ++i)
        CurrentMedium.AufnInfos[size_t(i)].Titel = QStringLiteral("T%1").arg(i);
    f->RahmenArt = 0;
    f->FuellArt = 0;
    f->AufnAbst = 20;
    f->Height = 1200;
    std::vector<TSammelPlaced> centred;
    {
        TTenthMmSurface surface(10, 10);
        f->DrawContent(*surface.G, QRectF(-500, -600, 1000, 1200), &centred);
    }
    ASSERT_EQ(centred.size(), 12u);
    for (size_t i = 1; i < centred.size(); ++i)
        EXPECT_NEAR(centred[i].Rect.y() - centred[i - 1].Rect.y(), f->LineHeight + 40, 0.01) << i;

    // no recordings: with AufnAnz 0 only the field's own fill and frame
    CurrentMedium.AufnAnzahl = 0;
    f->FuellArt = 3;
    f->RahmenArt = 0;
    EXPECT_TRUE(Placed(*f, &image).empty());
    EXPECT_EQ(image.pixel(500, 300), qRgb(0, 255, 0));
}

TEST_F(TSammelFixture, CopyingLeavesExactlyTheSourcesItems)
{
    auto source = Make();
    Add(*source, Titel, QStringLiteral(" "));
    Add(*source, Laenge, QStringLiteral(";"));
    auto target = Make();
    Add(*target, Kategorie, QStringLiteral(" "));
    Add(*target, Titel, QStringLiteral(" "));
    Add(*target, Inhalt, QStringLiteral(" "));
    source->TrennerLaenge = 0.3f;
    target->Assign(*source);
    ASSERT_EQ(target->Infos.size(), 2u);
    EXPECT_EQ(target->Infos[1]->Code, Laenge);
    EXPECT_NE(target->Infos[0].get(), source->Infos[0].get());
    EXPECT_EQ(FeldRecordBytes(*target), FeldRecordBytes(*source));
}

// A record with an item of a data field this run does not know, a font that
// is not installed and a transparent separator: read and written again byte
// for byte, the unknown item kept and shown as missing.
TEST_F(TSammelFixture, RecordRoundTripsByteForByteKeepingUnknownsAndColours)
{
    auto f = Make(1000, 600, false);
    Add(*f, Titel, QStringLiteral("- "), 120, QStringLiteral("auto"));
    auto unknown = std::make_unique<TSammelInfo>();
    unknown->Code = 0xF3F0;
    unknown->Separator = QStringLiteral(" ");
    f->Infos.push_back(std::move(unknown));
    f->BereichsSchrift = false;
    f->Font->SetName(QStringLiteral("Nirgends Installiert Sans"));
    f->Font->OverrideName = true;
    f->TrennerFarbe = 0; // transparent
    f->RahmenFarbe = 0x80123456u;
    f->TrennerLaenge = 0.25f;
    f->AufnAbst = 33.5f;
    f->RahmenArt = 2;
    f->Fuellung->SetFirstLayer(MissingTextureFill());
    SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    const QByteArray bytes = FeldRecordBytes(*f);
    auto back = ReadFeldBytes(bytes);
    auto* s = dynamic_cast<TFeldSammel*>(back.get());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Infos.size(), 2u);
    EXPECT_EQ(s->Infos[1]->Code, 0xF3F0);
    EXPECT_EQ(s->Infos[1]->DataField, nullptr);
    EXPECT_EQ(s->Font->GetName(), QStringLiteral("Nirgends Installiert Sans"));
    EXPECT_EQ(s->TrennerFarbe, 0u);
    EXPECT_EQ(s->RahmenFarbe, 0x80123456u);
    EXPECT_FLOAT_EQ(s->TrennerLaenge, 0.25f);
    ExpectMissingTextureKept(s->Fuellung->FirstLayer());
    EXPECT_EQ(FeldRecordBytes(*s), bytes);
    EXPECT_TRUE(Find(Placed(*s), QStringLiteral("<? Datenfeld fehlt ?>")));
    ExpectEveryCutIsAReadError(bytes);
}

namespace {

// A collection record as a document of Format writes it; the values are
// chosen so that every member can be told apart.
QByteArray OldRecord(int format, quint32 separatorColour = 0x0000FF, double separatorLength = 80,
                     quint32 frameColour = 0x00FF0000)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter w(buffer);
        w.WriteInteger(FeldTagOf(ftSammel));
        if (format >= 13) {
            auto base = std::make_unique<TTestFeld>(nullptr, nullptr, 0, 0);
            base->PosX = 100;
            base->Width = 500;
            base->Height = 400;
            base->TFeldBasis::WriteTo(w);
            w.WriteBoolean(false);
            w.WriteInteger(3);
            w.WriteFloat(44);
            w.WriteBoolean(true);
            w.WriteFloat(2);
            w.WriteFloat(separatorLength);
            w.WriteInt64(separatorColour);
            w.WriteInteger(2);
            w.WriteInteger(0);
            w.WriteInteger(1);
            w.WriteFloat(6);
            w.WriteInt64(frameColour);
            w.WriteInteger(2);
            TFillInfo fill(true, 1);
            fill.SetSolidColor(0xFF336699u);
            fill.WriteTo(w);
            w.WriteBoolean(false);
            w.WriteFloat(12);
            TFontInfo font(QStringLiteral("DejaVu Sans"), 12, 0xFF000000u);
            font.WriteTo(w);
        } else {
            w.WriteInteger(-1); // area
            for (int v : {100, 0, 500, 400})
                w.WriteInteger(v);
            w.WriteBoolean(false);
            w.WriteBoolean(false);
            w.WriteInteger(0);
            w.WriteInteger(0);
            if (format > 7)
                w.WriteExtended(0);
            if (format > 8)
                w.WriteBoolean(true);
            w.WriteBoolean(false);
            w.WriteInteger(3);
            w.WriteInteger(44);
            if (format >= 9) {
                w.WriteBoolean(true);
                w.WriteInteger(2);
                w.WriteInteger(int(separatorLength));
                w.WriteInteger(qint32(separatorColour));
                w.WriteInteger(2);
                w.WriteInteger(0);
            }
            w.WriteInteger(1);
            w.WriteInteger(6);
            w.WriteInteger(qint32(frameColour));
            w.WriteInteger(2);
            w.WriteInteger(0x00996633); // fill colour, platform order
            if (format >= 10)
                w.WriteInteger(128);
            w.WriteInteger(12);
            const int skipped = (format <= 2 ? 4 : 0) + (format < 9 ? 2 : 0);
            for (int i = 0; i < skipped; ++i)
                w.WriteInteger(7777);
            w.WriteString(QStringLiteral("DejaVu Sans"));
            w.WriteInteger(12);
            w.WriteInteger(0);
            w.WriteBoolean(true);
            w.WriteBoolean(false);
        }
        w.WriteInteger(2);
        for (int code : {Titel, 0xF3F1}) {
            w.WriteInteger(code);
            w.WriteInteger(1);
            w.WriteString(QStringLiteral("auto"));
            w.WriteInteger(2);
            w.WriteString(QStringLiteral(", "));
            w.WriteInteger(0);
        }
    }
    return buffer.data();
}

} // namespace

TEST_F(TSammelFixture, OlderRecordsReadToTheFieldsValues)
{
    struct TCase
    {
        int Format;
        bool Separators;
        quint32 FillColour;
    };
    const TCase cases[] = {{2, false, 0xFF336699u}, {8, false, 0xFF336699u}, {10, true, 0x80336699u},
                           {12, true, 0x80336699u}, {13, true, 0xFF336699u}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Format);
        SetLoadedVersions(c.Format, c.Format < 13 ? c.Format : ContentVersion);
        auto back = ReadFeldBytes(OldRecord(c.Format));
        auto* s = dynamic_cast<TFeldSammel*>(back.get());
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->BereichsSchrift);
        EXPECT_EQ(s->AufnAnz, 3);
        EXPECT_FLOAT_EQ(s->AufnAbst, 44);
        EXPECT_EQ(s->Trenner, c.Separators);
        EXPECT_FLOAT_EQ(s->TrennerDicke, c.Separators ? 2 : 1);
        EXPECT_FLOAT_EQ(s->TrennerLaenge, 0.8f);
        EXPECT_EQ(s->TrennerFarbe, 0xFFFF0000u); // red, from the platform's 0x0000FF
        EXPECT_EQ(s->TrennerStil, c.Separators ? 2 : 0);
        EXPECT_EQ(s->TrennerAusr, c.Separators ? 0 : 1);
        EXPECT_EQ(s->RahmenArt, 1);
        EXPECT_FLOAT_EQ(s->RahmenDicke, 6);
        EXPECT_EQ(s->RahmenFarbe, 0xFF0000FFu); // blue, from the platform's 0xFF0000
        EXPECT_EQ(s->FuellArt, 2);
        EXPECT_EQ(s->FuellEinzeln, c.Format < 13);
        auto* blend = dynamic_cast<TFillBlending*>(s->Fuellung->FirstLayer());
        ASSERT_NE(blend, nullptr);
        EXPECT_EQ(blend->Blend.Color1, c.FillColour);
        EXPECT_FLOAT_EQ(s->Abstand, 12);
        EXPECT_EQ(s->Font->GetName(), QStringLiteral("DejaVu Sans"));
        ASSERT_EQ(s->Infos.size(), 2u);
        EXPECT_EQ(s->Infos[0]->DataField, FindDataField(Titel));
        EXPECT_EQ(s->Infos[1]->Code, 0xF3F1);
        EXPECT_EQ(s->Infos[1]->Separator, QStringLiteral(", "));
        EXPECT_FLOAT_EQ(s->Width, 500);
    }
    // format 13 records of the field's earlier dialog: a percentage and a
    // platform colour, taken into a fraction and ARGB once
    SetLoadedVersions(13, ContentVersion);
    auto back = ReadFeldBytes(OldRecord(13, 0xFF00FF00u, 0.4));
    auto* s = dynamic_cast<TFeldSammel*>(back.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->TrennerFarbe, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(s->TrennerLaenge, 0.4f);
}

TEST_F(TSammelFixture, ItemCountsAreCheckedAgainstTheBytesLeft)
{
    SetLoadedVersions(13, ContentVersion);
    const QByteArray bytes = OldRecord(13);
    // the item count is the Integer right before the first item's code
    const QByteArray count = [] {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        {
            TWriter w(b);
            w.WriteInteger(2);
            w.WriteInteger(Titel);
        }
        return b.data();
    }();
    const qsizetype at = bytes.lastIndexOf(count);
    ASSERT_GT(at, 0);
    for (qint32 bad : {-1, 100000, 40}) {
        SCOPED_TRACE(bad);
        QByteArray damaged = bytes;
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        {
            TWriter w(b);
            w.WriteInteger(bad);
        }
        damaged.replace(at, 2, b.data());
        EXPECT_THROW(ReadFeldBytes(damaged), EReadError);
    }
}

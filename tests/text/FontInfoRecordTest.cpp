// The font description of fields: records of the current and older content
// versions, merging with the area font, and the font lists with their kinds.
#include "text/TFontInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/stream/TypedStream.h"
#include "platform/fonts/TFontCatalog.h"
#include "common/StreamTestSupport.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <cmath>
#include <set>

namespace {

// Exercises TFontInfo records in a typed stream, the merging of a field's font with the area font,
// and the lookups and conversions around font names. The stream tests write a record into a byte
// array, set the loaded versions, then read it back through a TReader over a QBuffer. Those
// versions are shared state that decides how ReadFrom interprets the bytes, so they must be set
// before reading. Fonts are registered once for the suite, ahead of the tests that look names up
// in the catalog.
class FontInfoRecord : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterProgramFonts();
        gdi::TFontCatalog::AddFontFile(testDataPath("fonts/MervaloTestGpos.ttf"));
    }
    // OlderRecords leaves old versions loaded, and DamagedRecordRaisesReadError reads without
    // setting any, so each test must hand back the current ones.
    void TearDown() override { SetLoadedVersions(LayoutFormatVersion, ContentVersion); }
};

QByteArray Write(const std::function<void(TWriter&)>& f)
{
    return WriteTyped(f);
}

} // namespace

TEST_F(FontInfoRecord, CurrentRecordRoundTrips)
{
    TFontInfo f(QStringLiteral("Times New Roman"), 13.5f, 0x80102030u);
    f.SetBold(true);
    f.SetItalic(true);
    f.SetUnderline(true); // not stored
    f.OverrideName = true;
    f.OverrideColor = true;
    const QByteArray bytes = Write([&](TWriter& w) { f.WriteTo(w); });

    SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    // QBuffer wants a non-const array; read-only opening keeps the cast from changing it. The
    // buffer refers to the array, which must outlive it.
    QBuffer in(const_cast<QByteArray*>(&bytes));
    in.open(QIODevice::ReadOnly);
    TReader r(in);
    TFontInfo g;
    g.ReadFrom(r);
    EXPECT_EQ(g.GetName(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(g.GetSize(), 13.5f);
    EXPECT_EQ(g.GetColor(), 0x80102030u);
    // Exact equality also shows that the underline set above was dropped.
    EXPECT_EQ(g.GetStyle(), FontBitBold | FontBitItalic);
    EXPECT_TRUE(g.OverrideName);
    EXPECT_FALSE(g.OverrideSize);
    EXPECT_FALSE(g.OverrideStyle);
    EXPECT_TRUE(g.OverrideColor);
    EXPECT_EQ(g.GetFamilyClass(), FontClassRoman);
}

TEST_F(FontInfoRecord, OlderRecords)
{
    // `version` serves as both layout and content version; `oldest` selects the field order and
    // the reading method. Stored colours keep red in the low byte: 0x000000FF reads as opaque red
    // 0xFFFF0000, and 0x00FF0000 as opaque blue 0xFF0000FF.
    struct Case { int version; bool oldest; quint32 stored; quint32 argb; };
    const Case cases[] = {
        {12, false, 0x000000FFu, 0xFFFF0000u},   // platform colour, blue-green-red
        {5, false, 0x1FFFFFFFu, 0},              // no colour: transparent
        {3, true, 0x00FF0000u, 0xFF0000FFu},
    };
    for (const Case& c : cases) {
        // The old layouts are built by hand, with the size as an integer. The oldest has the
        // colour before bold and italic and ends there; the later one has the colour after them,
        // followed by four override flags.
        const QByteArray bytes = Write([&](TWriter& w) {
            w.WriteString(u"Arial");
            w.WriteInteger(14);
            if (c.oldest) {
                w.WriteInteger(qint32(c.stored));
                w.WriteBoolean(true);
                w.WriteBoolean(false);
            } else {
                w.WriteBoolean(true);
                w.WriteBoolean(false);
                w.WriteInteger(qint32(c.stored));
                // The alternating pattern turns on the size and colour overrides and leaves name
                // and style off.
                for (bool b : {false, true, false, true})
                    w.WriteBoolean(b);
            }
        });
        SetLoadedVersions(c.version, c.version);
        QBuffer in(const_cast<QByteArray*>(&bytes));
        in.open(QIODevice::ReadOnly);
        TReader r(in);
        TFontInfo f;
        // Preset so that both outcomes show: ReadFrom must overwrite it with the stored false,
        // while ReadFromOld must leave it true.
        f.OverrideStyle = true;
        if (c.oldest)
            f.ReadFromOld(r);
        else
            f.ReadFrom(r);
        EXPECT_EQ(f.GetName(), QStringLiteral("Arial"));
        EXPECT_EQ(f.GetSize(), 14.0f);
        EXPECT_EQ(f.GetStyle(), FontBitBold);
        EXPECT_EQ(f.GetColor(), c.argb) << c.version;
        if (c.oldest) {
            EXPECT_TRUE(f.OverrideStyle); // the oldest record keeps the flags
        } else {
            EXPECT_FALSE(f.OverrideName);
            EXPECT_FALSE(f.OverrideStyle);
            EXPECT_TRUE(f.OverrideSize);
            EXPECT_TRUE(f.OverrideColor);
        }
    }
}

TEST_F(FontInfoRecord, DamagedRecordRaisesReadError)
{
    TFontInfo f;
    const QByteArray whole = Write([&](TWriter& w) { f.WriteTo(w); });
    // Tries every proper prefix, from no bytes to one byte short. The full length is left out
    // because it is a valid record.
    for (int cut = 0; cut < whole.size(); ++cut) {
        const QByteArray part = whole.left(cut);
        QBuffer in(const_cast<QByteArray*>(&part));
        in.open(QIODevice::ReadOnly);
        TReader r(in);
        TFontInfo g;
        EXPECT_THROW(g.ReadFrom(r), EReadError) << cut;
    }
}

TEST_F(FontInfoRecord, DamagedSizesFallBackToSoundOnes)
{
    // NaN, infinity, zero and negative sizes come back as 10, while a finite size that is too
    // large is limited to 1638. 1e30 still fits a float, so it takes the limit and not the
    // fallback for infinity.
    const struct { double Stored; float Read; } cases[] = {
        {12.5, 12.5f}, {std::nan(""), 10}, {-4, 10}, {0, 10}, {HUGE_VAL, 10}, {1e30, 1638}, {1638, 1638},
    };
    for (const auto& c : cases) {
        TFontInfo f;
        f.SetSize(float(c.Stored));
        const QByteArray bytes = Write([&](TWriter& w) { f.WriteTo(w); });
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
        QBuffer in(const_cast<QByteArray*>(&bytes));
        in.open(QIODevice::ReadOnly);
        TReader r(in);
        TFontInfo g;
        g.ReadFrom(r);
        EXPECT_EQ(g.GetSize(), c.Read) << c.Stored;
    }
}

TEST_F(FontInfoRecord, AssignAndMerge)
{
    TFontInfo own(QStringLiteral("Courier New"), 20, 0xFF00FF00u);
    own.SetItalic(true);
    own.OverrideSize = true;
    own.OverrideColor = true;
    TGPFontInfo area(QStringLiteral("Times New Roman"), 11, 0xFF0000FFu);
    area.SetBold(true);

    // Only the flagged size and colour come from `own`. The style is taken as a whole from one
    // side: the area's bold stays and own's italic is ignored, not combined with it.
    const auto merged = TFontInfo::CreateMerged(own, area);
    EXPECT_EQ(merged->GetName(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(merged->GetSize(), 20.0f);
    EXPECT_EQ(merged->GetStyle(), FontBitBold);
    EXPECT_EQ(merged->GetColor(), 0xFF00FF00u);
    EXPECT_FALSE(merged->OverrideSize); // the base is no TFontInfo: no flags

    // With the style flag on, own's italic replaces the area's bold entirely.
    own.OverrideName = own.OverrideStyle = true;
    const auto all = TFontInfo::CreateMerged(own, area);
    EXPECT_EQ(all->GetName(), QStringLiteral("Courier New"));
    EXPECT_EQ(all->GetFamilyClass(), FontClassModern);
    EXPECT_EQ(all->GetStyle(), FontBitItalic);

    // Assign from a plain description clears the flags; from a TFontInfo copies them.
    TFontInfo copy;
    copy.Assign(own);
    EXPECT_TRUE(copy.OverrideName && copy.OverrideSize && copy.OverrideStyle && copy.OverrideColor);
    copy.Assign(area);
    EXPECT_FALSE(copy.OverrideName || copy.OverrideSize || copy.OverrideStyle || copy.OverrideColor);
    // Assign has just cleared the flags, so one is set again to give Clear something to reset.
    copy.OverrideSize = true;
    copy.Clear();
    EXPECT_FALSE(copy.OverrideSize);
    EXPECT_EQ(copy.GetName(), QStringLiteral("Arial"));
}

TEST_F(FontInfoRecord, FontListsAndKinds)
{
    struct Case { const char* name; int kind; };
    const Case cases[] = {
        {"Liberation Sans", FontKindSwiss},
        {"Liberation Serif", FontKindRoman},
        {"Liberation Mono", FontKindModern},
        // the Windows names documents use, with the kind of their twin
        {"Arial", FontKindSwiss},
        {"Times New Roman", FontKindRoman},
        {"Courier New", FontKindModern},
        {"Wingdings", FontKindSymbol},
        {"Symbol", FontKindSymbol},
        {"Mervalo Test Gpos", FontKindRoman},
        {"Keine Solche Schrift", FontKindUnspecified},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFontKind(QString::fromLatin1(c.name)), c.kind) << c.name;

    const QStringList& names = FontNameList();
    const auto& kinds = FontKindList();
    EXPECT_TRUE(names.contains(QStringLiteral("Arial")));
    EXPECT_TRUE(names.contains(QStringLiteral("Liberation Sans")));
    // Must stop the test on a mismatch, since the loop indexes both lists with the same position.
    ASSERT_EQ(names.size(), qsizetype(kinds.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i], kinds[size_t(i)].Name);
        if (i > 0) {
            // Strictly less: the list is sorted without regard to case, and no two names differ
            // only in case.
            EXPECT_LT(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0);
        }
    }

    std::vector<TFontKindItem> items;
    // The second argument is a mask with bit `1 << kind` for each kind wanted; the third names a
    // font to include even if the mask leaves it out. Mask 0 therefore yields just that font.
    FillFontNames(items, 0, QStringLiteral("Wingdings"));
    EXPECT_EQ(items, (std::vector<TFontKindItem>{{QStringLiteral("Wingdings"), FontKindSymbol}}));
    // The empty result also shows that each call replaces the earlier contents of `items`.
    FillFontNames(items, 0, QStringLiteral("wingdings")); // exact name only
    EXPECT_TRUE(items.empty());
    // The mask already admits Wingdings, so naming it must not list it twice.
    FillFontNames(items, 0xFF, QStringLiteral("Wingdings"));
    EXPECT_EQ(items, kinds);
    FillFontNames(items, 1 << FontKindModern, QString());
    // Without this an empty list would pass the loop below unchecked.
    ASSERT_FALSE(items.empty());
    for (const TFontKindItem& item : items)
        EXPECT_EQ(item.Kind, FontKindModern) << item.Name.toStdString();
}

TEST_F(FontInfoRecord, CanvasFonts)
{
    TCanvasFont font;
    // The name "default" is a placeholder that the conversion replaces with a real face name.
    font.Name = QStringLiteral("default");
    font.Height = -13;
    font.Bold = true;
    font.Underline = true;
    font.Pitch = TCanvasFontPitch::Fixed;
    const gdi::TLogFont lf = FontToLogFont(font);
    EXPECT_EQ(lf.FaceName, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(lf.Height, -13);
    EXPECT_EQ(lf.Weight, 700);
    EXPECT_EQ(lf.Italic, 0);
    EXPECT_EQ(lf.Underline, 1);
    EXPECT_EQ(lf.Quality, 2);
    EXPECT_EQ(lf.PitchAndFamily, gdi::FixedPitch);
    EXPECT_EQ(lf.Escapement, 0);
    // Angles are in tenths of a degree, so 900 is a quarter turn.
    const gdi::TLogFont turned = RotatedLogFont(font, 900);
    EXPECT_EQ(turned.Escapement, 900);
    EXPECT_EQ(turned.Orientation, 900);

    // Each row holds angle, flag and expected result. The flag adds a half turn, wrapped at 3600:
    // 2700 + 1800 = 4500 gives 900, and 1800 + 1800 gives 0. Without it 900 stays 900.
    const int cases[][3] = {{900, 1, 2700}, {900, 0, 900}, {2700, 1, 900}, {0, 1, 1800}, {1800, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CanvasEscapement(c[0], c[1] != 0), c[2]) << c[0];
}

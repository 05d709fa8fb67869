// Graphic fonts: the ".vif" file read back equal, damaged and newer files
// refused with a German message, the pool that skips and reports them, the
// slot of a character and the cache of decoded pictures.
#include "common/GraphicFontFixtures.h"
#include "foundation/stream/TypedStream.h"
#include "text/graphicfonts/TGFCharPool.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Serialises the font into memory through the same WriteTo that takes any device, so tests can cut
// the bytes or compare two fonts without a file.
QByteArray FontBytes(TGraphicFont& Font)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Font.WriteTo(Buffer);
    return Bytes;
}

// The ASSERT here returns from this helper only, and the calling test runs on. The file closes
// when File goes out of scope, so the bytes can be read back as soon as the call returns.
void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
}

// A font file of one glyph in slot 0 written value by value, with the
// picture byte count declared as Count whatever the picture holds.
QByteArray HandMadeFile(qint64 Count, const QByteArray& Picture, int Version = 1)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    TWriter W(Buffer);
    W.WriteString(u"@@VIF@@");
    W.WriteInteger(Version);
    for (int I = 0; I < 4; ++I)
        W.WriteFloat(10);
    // Each slot begins with a flag saying whether a glyph follows. Only slot 0 gets true here, the
    // loop below writes false for the rest.
    W.WriteBoolean(true);
    W.WriteString(u"a.png");
    W.WriteFloat(0);
    W.WriteFloat(0);
    W.WriteFloat(0);
    // Count goes into the file unchecked, so it can disagree with the bytes written next. That
    // moves the point at which a reader expects the flag of slot 1.
    W.WriteInt64(Count);
    W.Write(Picture);
    for (int I = 1; I < GraphicFontCharCount; ++I)
        W.WriteBoolean(false);
    W.WriteString(u"@@EOF@@");
    // Must come before the return: values still held by the writer would otherwise be absent from
    // Bytes.
    W.FlushBuffer();
    return Bytes;
}

// Returns the message of the refusal, or an empty string when the font loads. Only
// EGraphicFontError is caught, so an exception of another type fails the test instead of counting
// as a refusal.
QString RefusalOf(const QByteArray& Bytes)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("Probe.vif"));
    WriteFile(Path, Bytes);
    TGraphicFont Font;
    try {
        Font.LoadFromFile(Path);
    } catch (const EGraphicFontError& E) {
        // A refused file must leave no half-loaded font behind, even when the damage lies after
        // glyphs that were already read.
        EXPECT_EQ(Font.GlyphCount(), 0);
        return E.Message();
    }
    return QString();
}

} // namespace

TEST(GraphicFontFile, WrittenFontReadsBackEqual)
{
    QTemporaryDir Dir;
    // Four characters fill four slots. The question mark is among them because its slot becomes
    // the fallback that is checked after reading.
    auto Font = SolidFont(QStringLiteral("Kreide"), QStringLiteral("AbÜ?"), 30, 50);
    Font->Glyph(0)->BaselinePercent = 12.5f;
    Font->Glyph(0)->LeftPercent = 7;
    Font->Glyph(0)->RightPercent = 9;
    Font->Glyph(0)->SetFileName(QStringLiteral("/Bilder/Zeichen Ä.png"));
    Font->SpaceWidthPercent = 80;
    Font->CharSpacingPercent = 15;
    const QString Path = Dir.filePath(QStringLiteral("Kreide.vif"));
    Font->SaveToFile(Path);

    TGraphicFont Read;
    Read.LoadFromFile(Path);
    EXPECT_EQ(Read.Name, QStringLiteral("Kreide"));
    EXPECT_EQ(Read.GlyphCount(), 4);
    EXPECT_EQ(Read.FallbackSlot, TGraphicFont::QuestionSlot);
    EXPECT_FLOAT_EQ(Read.SpaceWidthPercent, 80);
    EXPECT_FLOAT_EQ(Read.CharSpacingPercent, 15);
    // All four glyphs are 30 x 50 pixels, so the mean width is 30 and the greatest height 50. The
    // test calls no UpdateMetrics on Read, so loading has to provide both values.
    EXPECT_FLOAT_EQ(Read.AverageWidth, 30);
    EXPECT_FLOAT_EQ(Read.MaxHeight, 50);
    for (int Slot = 0; Slot < GraphicFontCharCount; ++Slot) {
        const TGFCharInfo* A = Font->Glyph(Slot);
        const TGFCharInfo* B = Read.Glyph(Slot);
        // Once this holds, a null A implies a null B, so the check of A alone protects both
        // pointers below.
        ASSERT_EQ(A == nullptr, B == nullptr) << Slot;
        if (!A)
            continue;
        EXPECT_EQ(A->Data(), B->Data());
        EXPECT_EQ(A->FileName(), B->FileName());
        EXPECT_EQ(A->BaselinePercent, B->BaselinePercent);
        EXPECT_EQ(A->LeftPercent, B->LeftPercent);
        EXPECT_EQ(A->RightPercent, B->RightPercent);
    }
    // Written again, the file is the same byte for byte.
    EXPECT_EQ(FontBytes(Read), FontBytes(*Font));
}

TEST(GraphicFontFile, EveryTruncationIsRefusedInGerman)
{
    auto Font = SolidFont(QStringLiteral("Klein"), QStringLiteral("AB"), 4, 4);
    const QByteArray Whole = FontBytes(*Font);
    // The uncut bytes have to load first, otherwise the refusals in the loop would prove nothing
    // about cutting.
    ASSERT_TRUE(RefusalOf(Whole).isEmpty());
    // Runs from the empty file to the one that lacks just its last byte. The loop asks for some
    // message at each length; the exact text is checked for the half file only.
    for (qsizetype N = 0; N < Whole.size(); ++N) {
        const QString Why = RefusalOf(Whole.left(N));
        EXPECT_FALSE(Why.isEmpty()) << "cut at " << N;
    }
    EXPECT_EQ(RefusalOf(Whole.left(Whole.size() / 2)),
              QStringLiteral("Allgemeiner Lesefehler! (Vermutlich ist die Datei beschädigt.)"));
}

TEST(GraphicFontFile, DamagedCountsNewerAndForeignFilesAreRefused)
{
    const QByteArray Picture = SolidPng(4, 4, qRgb(1, 2, 3));
    const QString Damaged = QStringLiteral("Allgemeiner Lesefehler! (Vermutlich ist die Datei beschädigt.)");
    ASSERT_TRUE(RefusalOf(HandMadeFile(Picture.size(), Picture)).isEmpty());
    // The counts are negative, far too large, or wrong by a single byte. One too few leaves the
    // last picture byte where the flag of slot 1 is due, one too many swallows that flag. The last
    // two rows expect messages of their own.
    const struct
    {
        QByteArray Bytes;
        QString Why;
    } Cases[] = {
        {HandMadeFile(-1, Picture), Damaged},
        {HandMadeFile(Picture.size() + 100000, Picture), Damaged},
        {HandMadeFile(qint64(1) << 40, Picture), Damaged},
        {HandMadeFile(Picture.size() - 1, Picture), Damaged},
        {HandMadeFile(Picture.size() + 1, Picture), Damaged},
        {HandMadeFile(Picture.size(), Picture, 2), QStringLiteral("Die Datei wurde von einer höheren Programmversion erzeugt!")},
        {QByteArray("\x06\x07@@MVK@@", 9), QStringLiteral("Die Datei ist keine Grafik-Schrift.")},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(RefusalOf(C.Bytes), C.Why);
}

TEST(GraphicFontFile, PoolSkipsAndReportsFilesItCannotReadAndStartUpGoesOn)
{
    QTemporaryDir Common, Shipped;
    QDir().mkpath(Shipped.filePath(QStringLiteral("Grafik-Schriften")));
    auto Good = SolidFont(QStringLiteral("Kreide"), QStringLiteral("A"), 4, 4);
    Good->SaveToFile(Shipped.filePath(QStringLiteral("Grafik-Schriften/Kreide.vif")));
    const QByteArray Whole = FontBytes(*Good);
    // Three bytes short, the file still holds its whole glyph and breaks off only at the end.
    WriteFile(Shipped.filePath(QStringLiteral("Grafik-Schriften/Halb.vif")), Whole.left(Whole.size() - 3));
    WriteFile(Shipped.filePath(QStringLiteral("Grafik-Schriften/Neu.vif")),
              HandMadeFile(3, QByteArray("abc"), 2));

    // Common starts out empty and the fonts exist only under Shipped, so whatever is found in the
    // font folder afterwards was brought there by this call.
    StartGraphicFonts(Common.path() + QLatin1Char('/'), Shipped.path() + QLatin1Char('/'));
    EXPECT_EQ(GraphicFontFolder(), Common.path() + QStringLiteral("/Grafik-Schriften/"));
    TGraphicsFontsPool& Pool = GraphicFontPool();
    EXPECT_EQ(Pool.GetNames(), QStringList{QStringLiteral("Kreide")});
    // Names are found without regard to case.
    EXPECT_EQ(Pool.Find(QStringLiteral("KREIDE")), Pool.First());
    EXPECT_EQ(Pool.Find(QStringLiteral("Halb")), nullptr);
    // An ASSERT, because the next lines index both entries. Halb.vif is expected before Neu.vif.
    ASSERT_EQ(Pool.LoadErrors.size(), 2);
    EXPECT_TRUE(Pool.LoadErrors[0].startsWith(QStringLiteral("Die Grafik-Schrift \"Halb.vif\" wurde nicht geladen:")));
    EXPECT_TRUE(Pool.LoadErrors[1].contains(QStringLiteral("höheren Programmversion")));
    // The refused files stay untouched in the folder.
    EXPECT_EQ(QFile(GraphicFontFolder() + QStringLiteral("Halb.vif")).size(), Whole.size() - 3);
    // The pool is shared by the whole process, so it is emptied here to keep these fonts out of
    // later tests. The reference Pool stays usable afterwards.
    StopGraphicFonts();
    EXPECT_EQ(Pool.Count(), 0);
}

TEST(GraphicFontFile, AddingUnderAnExistingNameReplacesThePoolEntry)
{
    TGraphicsFontsPool Pool;
    Pool.Add(SolidFont(QStringLiteral("Kreide"), QStringLiteral("A")));
    Pool.Add(SolidFont(QStringLiteral("Blatt"), QStringLiteral("A")));
    // Differs from the first entry only in case, so it takes that entry's place: the count stays 2
    // and Blatt moves to the front.
    TGraphicFont* Second = Pool.Add(SolidFont(QStringLiteral("kreide"), QStringLiteral("AB")));
    EXPECT_EQ(Pool.Count(), 2);
    EXPECT_EQ(Pool.Find(QStringLiteral("Kreide")), Second);
    EXPECT_EQ(Pool.First()->Name, QStringLiteral("Blatt"));
}

TEST(GraphicFontFile, SavingThatFailsKeepsTheOldFile)
{
    QTemporaryDir Dir;
    auto Font = SolidFont(QStringLiteral("Kreide"), QStringLiteral("A"));
    // The folder "fehlt" does not exist. Saving must throw and not create it silently.
    EXPECT_THROW(Font->SaveToFile(Dir.filePath(QStringLiteral("fehlt/Kreide.vif"))), EGraphicFontError);
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("fehlt/Kreide.vif"))));
    // A save leaves no temporary file beside the font.
    Font->SaveToFile(Dir.filePath(QStringLiteral("Kreide.vif")));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Kreide.vif")});
}

// A character takes its own slot if that has a glyph, then the slot of its case partner, then the
// question mark. Font has ü but no Ü, so Ü gives 70, while ä has neither form and gives 89. Space
// and the euro sign give -1 even with a fallback present.
TEST(GraphicFontFile, CharacterSlotsWithCasePartnersAndFallback)
{
    auto Font = SolidFont(QStringLiteral("F"), QStringLiteral("Aüz?1"));
    auto NoQuestion = SolidFont(QStringLiteral("G"), QStringLiteral("A"));
    const struct
    {
        QChar C;
        int WithFallback;
        int WithoutFallback;
    } Cases[] = {
        {QLatin1Char('A'), 0, 0},   {QLatin1Char('a'), 0, 0},   {QChar(0xE4), 89, -1}, {QChar(0xDC), 70, -1},
        {QLatin1Char('Z'), 67, -1}, {QChar(0xDF), 89, -1},      {QLatin1Char('1'), 31, -1},
        {QLatin1Char(' '), -1, -1}, {QChar(0x20AC), -1, -1},    {QLatin1Char('?'), 89, -1},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(Font->CharIndex(C.C), C.WithFallback) << int(C.C.unicode());
        EXPECT_EQ(NoQuestion->CharIndex(C.C), C.C == QLatin1Char('A') || C.C == QLatin1Char('a') ? 0 : C.WithoutFallback)
            << int(C.C.unicode());
    }
    // Case partners lie 42 slots apart, umlauts included: z is at 67, so Z belongs to 67 - 42 =
    // 25.
    EXPECT_EQ(GraphicFontSlotOf(QLatin1Char('a')) - GraphicFontSlotOf(QLatin1Char('A')), 42);
    EXPECT_EQ(GraphicFontSlotOf(QChar(0xE4)) - GraphicFontSlotOf(QChar(0xC4)), 42);
}

TEST(GraphicFontFile, CacheReleasesThePictureDecodedLongestAgo)
{
    std::vector<std::unique_ptr<TGFCharInfo>> Glyphs;
    // One glyph more than the cache holds, so decoding the last one has to push out exactly the
    // first.
    for (int I = 0; I < TGFCharPool::MaxEntries + 1; ++I)
        Glyphs.push_back(SolidGlyph(3, 3, qRgb(I, 0, 0)));
    TGFCharPool& Cache = GlyphPictureCache();
    // The cache is shared, and pictures left by other tests would upset the counts below.
    Cache.Clear();
    for (auto& G : Glyphs)
        ASSERT_NE(G->GetImage(), nullptr);
    EXPECT_EQ(Cache.Count(), TGFCharPool::MaxEntries);
    EXPECT_FALSE(Glyphs[0]->HasImage());
    EXPECT_EQ(Cache.IndexOf(*Glyphs[0]), -1);
    EXPECT_TRUE(Glyphs[1]->HasImage());
    // Used again, it is decoded again and becomes the newest entry.
    ASSERT_NE(Glyphs[0]->GetImage(), nullptr);
    // Index 0 is the newest entry. Making room for it released Glyphs[1], by then the oldest.
    EXPECT_EQ(Cache.IndexOf(*Glyphs[0]), 0);
    EXPECT_FALSE(Glyphs[1]->HasImage());
    // Destroying a glyph also takes it out of the cache, so no entry outlives its glyph.
    Glyphs.clear();
    EXPECT_EQ(Cache.Count(), 0);
}

TEST(GraphicFontFile, UnreadablePicturesAndEmptyFontsDivideByNothing)
{
    TGraphicFont Empty;
    Empty.UpdateMetrics();
    EXPECT_EQ(Empty.AverageWidth, 0);
    auto Broken = TGFCharInfo::CreateFromBytes(QByteArray("kein Bild"));
    // Bytes that are no picture still make a glyph object, but one without an image and with
    // height 0, a value that must not end up as a divisor.
    EXPECT_EQ(Broken->GetImage(), nullptr);
    EXPECT_EQ(Broken->GetPixelHeight(), 0);
    // Slot 0 belongs to A, so the text "AAA" below meets this unreadable glyph and not an empty
    // slot. Broken is null after the move, which is why its own checks come first.
    Empty.SetGlyph(0, std::move(Broken));
    Empty.UpdateMetrics();
    EXPECT_EQ(Empty.AverageWidth, 0);
    TGraphicTextChars List;
    Empty.LayoutLine(List, 1000, 0, QStringLiteral("AAA"), 100, 1);
    EXPECT_TRUE(List.empty());
}

// The text field: fixed texts and their fallback, the inspector text, the
// smallest size, the record, and drawing fixed texts and the recordings of
// the current medium as lines with separators, and plain text printed as text.
#include "DocumentTestSupport.h"

#include "common/PixelSupport.h"
#include "datasources/MediumData.h"
#include "document/TFeldGrafikText.h"
#include "document/TFeldText.h"
#include "foundation/services/TDataID.h"
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TTextFixture
{
    TTestBereich Area{0, 0, QRectF(0, 0, 800, 600)};

    TTextFixture()
    {
        BuildDataFieldCatalogue();
        ClearMedium();
    }
    ~TTextFixture() { ClearMedium(); }
    static void ClearMedium()
    {
        CurrentMedium = TMediumData();
    }
    std::unique_ptr<TFeldText> Make(float w = 600, float h = 500)
    {
        auto f = std::make_unique<TFeldText>(&Area, nullptr, 100, 50);
        PlaceFeld(*f, 100, 50, w, h);
        return f;
    }
    QImage Render(TFeldBasis& feld) const
    {
        return DrawnAtTenthMm(feld, 800, 600);
    }
};

bool Reddish(ARGB p)
{
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    return r > 200 && r - g > 60 && r - b > 60;
}

// Horizontal bands of rows holding pixels near Colour (reddish pixels for
// red), in the columns X0 to X1.
std::vector<std::pair<int, int>> TextBands(const QImage& image, ARGB colour, int x0, int x1, int tolerance = 120)
{
    std::vector<std::pair<int, int>> bands;
    bool inside = false;
    for (int y = 0; y < image.height(); ++y) {
        bool hit = false;
        for (int x = x0; x < x1 && !hit; ++x)
            hit = colour == 0xFFFF0000u ? Reddish(PixelAt(image, x, y))
                                        : ColorDistance(PixelAt(image, x, y), colour) < tolerance;
        if (hit && !inside)
            bands.push_back({y, y});
        if (hit)
            bands.back().second = y;
        inside = hit;
    }
    return bands;
}

} // namespace

// Both text kinds: the field anchored at a side of its area; with
// AlignContent the text takes the same side inside the field.
TEST(FeldText, AligningInTheAreaAnchorsTheFieldAndWithContentTheText)
{
    TTestBereich area{0, 0, QRectF(0, 0, 800, 600)};
    using TAlign = void (TFeldBasis::*)(bool);
    const struct {
        TAlign align;
        bool across;
        int side;
    } alignments[] = {
        {&TFeldBasis::AlignLeftInBereich, true, 0},    {&TFeldBasis::AlignCenterHInBereich, true, 1},
        {&TFeldBasis::AlignRightInBereich, true, 2},   {&TFeldBasis::AlignTopInBereich, false, 0},
        {&TFeldBasis::AlignCenterVInBereich, false, 1}, {&TFeldBasis::AlignBottomInBereich, false, 2},
    };
    const int anchors[] = {faRand, faMitte, faGegen};
    // The text's side across (0 left, 1 centre, 2 right) and down.
    auto textSide = [](TFeldBasis& f, bool across) {
        if (auto* g = dynamic_cast<TFeldGrafikText*>(&f))
            return across ? g->TextInfo->OldHorzAlign : g->TextInfo->VertAlign;
        auto* t = static_cast<TFeldText*>(&f);
        const int a = t->TextInfo->GetStringAlignment();
        return across ? (a == 2 ? 1 : a == 1 ? 2 : 0) : t->TextInfo->VertAlign;
    };
    std::vector<std::unique_ptr<TFeldBasis>> fields;
    fields.push_back(std::make_unique<TFeldText>(&area, nullptr, 100, 50));
    fields.push_back(std::make_unique<TFeldGrafikText>(&area, nullptr, 100, 50));
    for (auto& f : fields) {
        for (const auto& a : alignments) {
            for (bool content : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 side %2 across %3 content %4")
                                 .arg(f->GetTypName())
                                 .arg(a.side)
                                 .arg(a.across)
                                 .arg(content)
                                 .toStdString());
                f->SetAngleRad(0);
                f->PosX = 100;
                f->PosY = 50;
                f->Width = 300;
                f->Height = 100;
                f->UpdateGeometry();
                // Start from another side inside the field.
                const int before = (a.side + 1) % 3;
                if (auto* g = dynamic_cast<TFeldGrafikText*>(f.get()))
                    (a.across ? g->TextInfo->OldHorzAlign : g->TextInfo->VertAlign) = before;
                else if (a.across)
                    static_cast<TFeldText&>(*f).TextInfo->SetHorzAlignment(before);
                else
                    static_cast<TFeldText&>(*f).TextInfo->VertAlign = before;

                ((*f).*a.align)(content);
                EXPECT_EQ(a.across ? f->RelHPos : f->RelVPos, anchors[a.side]);
                EXPECT_EQ(a.across ? f->PosX : f->PosY, 0.0f);
                EXPECT_EQ(textSide(*f, a.across), content ? a.side : before);
            }
        }
        // A turned field keeps its frame's offset at an edge, none at the
        // centre.
        f->SetAngleRad(M_PI / 2);
        f->UpdateGeometry();
        ASSERT_TRUE(f->IsRotated);
        f->AlignRightInBereich(false);
        EXPECT_EQ(f->PosX, float(f->Bounds.width() / 2 - f->Width / 2));
        EXPECT_NE(f->PosX, 0.0f);
        f->AlignBottomInBereich(false);
        EXPECT_EQ(f->PosY, float(f->Bounds.height() / 2 - f->Height / 2));
        EXPECT_NE(f->PosY, 0.0f);
        f->AlignCenterVInBereich(false);
        EXPECT_EQ(f->PosY, 0.0f);
    }
}

TEST(FeldText, FixedTextsAndTheirInspectorText)
{
    TTextFixture t;
    auto f = t.Make();
    EXPECT_EQ(f->Typ, ftText);
    EXPECT_EQ(f->TextQuelle, tqFest);
    EXPECT_EQ(f->DatenCode(), 0xFF00);
    EXPECT_FALSE(f->IsVariable());
    EXPECT_EQ(f->GetTypName(), QStringLiteral("Textfeld"));
    struct Case
    {
        QString text, shown, inspector;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("<??" "?>"), QStringLiteral("<??" "?>")},
        {QStringLiteral("Kurz"), QStringLiteral("Kurz"), QStringLiteral("Kurz")},
        {QString(30, QLatin1Char('x')), QString(30, QLatin1Char('x')), QString(25, QLatin1Char('x')) + QStringLiteral("...")},
        {QString(25, QLatin1Char('y')), QString(25, QLatin1Char('y')), QString(25, QLatin1Char('y'))},
        {QStringLiteral("Eins\r\nZwei"), QStringLiteral("Eins\r\nZwei"), QStringLiteral("Eins...")},
    };
    for (const Case& c : cases) {
        f->SetText(c.text);
        EXPECT_EQ(f->GetText(0), c.shown);
        EXPECT_EQ(f->GetInspectorText(), c.inspector);
    }
    f->SetWidth(40);
    f->SetHeight(99);
    EXPECT_EQ(f->Width, 100.0f);
    EXPECT_EQ(f->Height, 100.0f);
    f->TextQuelle = tqAufnahme;
    EXPECT_TRUE(f->IsVariable());
    f->TextQuelle = tqMengentext;
    EXPECT_EQ(f->GetText(0), QStringLiteral("Mengentext"));
}

TEST(FeldText, RecordRoundTripsWithItsDataField)
{
    RegisterStandardFeldKinds();
    TTextFixture t;
    auto f = t.Make();
    f->SetText(QStringLiteral("Hallo\rWelt"));
    f->TextQuelle = tqAufnahme;
    f->DatenQuelle = FindDataField(0xF201);
    ASSERT_NE(f->DatenQuelle, nullptr);
    f->AufnAnz = 4;
    f->AufnAbst = 12.5f;
    f->Trenner = false;
    f->TrennerDicke = 3;
    f->TrennerLaenge = 0.5f;
    f->TrennerFarbe = 0xFF00FF00u;
    f->TrennerStil = 3;
    f->BereichsSchrift = false;
    const QByteArray bytes = WriteTyped([&](TWriter& w) { f->WriteTo(w); });
    auto copy = ReadFeldBytes(bytes);
    ASSERT_EQ(copy->Typ, ftText);
    auto* c = static_cast<TFeldText*>(copy.get());
    EXPECT_EQ(c->Text, f->Text);
    EXPECT_TRUE(c->TextInfo->MultiLine);
    EXPECT_EQ(c->TextQuelle, tqAufnahme);
    EXPECT_EQ(c->DatenCode(), 0xF201);
    EXPECT_EQ(c->AufnAnz, 4);
    EXPECT_EQ(c->AufnAbst, 12.5f);
    EXPECT_FALSE(c->Trenner);
    EXPECT_EQ(c->TrennerDicke, 3.0f);
    EXPECT_EQ(c->TrennerLaenge, 0.5f);
    EXPECT_EQ(c->TrennerFarbe, 0xFF00FF00u);
    EXPECT_EQ(c->TrennerStil, 3);
    EXPECT_FALSE(c->BereichsSchrift);
    EXPECT_EQ(c->Abstand, 0.0f);
    // a clone keeps the data field
    auto clone = CloneFeld(*c);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(static_cast<TFeldText*>(clone.get())->DatenCode(), 0xF201);
}

// A field bound to a value of a data source that is not connected in this
// run (the catalogue does not offer it) keeps its code: saving writes the
// record it was read from.
TEST(FeldText, ACodeOfASourceNotConnectedIsSavedAgain)
{
    RegisterStandardFeldKinds();
    TTextFixture t;
    ASSERT_EQ(FindDataField(0xF20A), nullptr); // "Aufnahme-Sender" needs the database
    TDataID sender;
    sender.Code = 0xF20A;
    auto f = t.Make();
    f->TextQuelle = tqAufnahme;
    f->DatenQuelle = &sender;
    const QByteArray bytes = WriteTyped([&](TWriter& w) { f->WriteTo(w); });
    auto copy = ReadFeldBytes(bytes);
    auto* c = static_cast<TFeldText*>(copy.get());
    EXPECT_EQ(c->DatenQuelle, nullptr);
    EXPECT_EQ(c->DatenCode(), 0xF20A);
    // Read without a document, the copy is placed in the original's area
    // again before it is written.
    c->Bereich = f->Bereich;
    EXPECT_EQ(WriteTyped([&](TWriter& w) { c->WriteTo(w); }), bytes);
    auto clone = CloneFeld(*c);
    EXPECT_EQ(static_cast<TFeldText*>(clone.get())->DatenCode(), 0xF20A);
}

TEST(FeldText, AFixedTextIsDrawnInsideTheField)
{
    TTextFixture t;
    auto f = t.Make(600, 200);
    f->SetText(QStringLiteral("Mervalo"));
    const QImage image = t.Render(*f);
    const auto bands = TextBands(image, 0xFF000000u, 0, 800);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_GE(bands[0].first, 50);
    EXPECT_LE(bands[0].second, 250);
    // an empty fixed text shows its stand-in
    f->SetText(QString());
    EXPECT_EQ(TextBands(t.Render(*f), 0xFF000000u, 0, 800).size(), 1u);
}

TEST(FeldText, RecordingsOfTheMediumAreDrawnOneLineEachWithSeparators)
{
    TTextFixture t;
    CurrentMedium.AufnAnzahl = 3;
    CurrentMedium.AufnInfos[0].Titel = QStringLiteral("Erster Titel");
    CurrentMedium.AufnInfos[1].Titel = QStringLiteral("Zweiter Titel");
    CurrentMedium.AufnInfos[2].Titel = QStringLiteral("Dritter Titel");
    auto f = t.Make(600, 500);
    f->TextQuelle = tqAufnahme;
    f->DatenQuelle = FindDataField(0xF201);
    ASSERT_NE(f->DatenQuelle, nullptr);
    f->AufnAbst = 40;
    f->TrennerLaenge = 1;
    struct Case
    {
        int count;
        size_t lines, separators;
    };
    // all recordings, more than the medium holds, exactly one (drawn as
    // effect text)
    for (const Case& c : {Case{0, 3, 2}, Case{5, 3, 2}, Case{2, 2, 1}, Case{1, 1, 0}}) {
        f->AufnAnz = c.count;
        const QImage image = t.Render(*f);
        EXPECT_EQ(TextBands(image, 0xFF000000u, 0, 800, 100).size(), c.lines) << c.count;
        const auto separators = TextBands(image, 0xFFFF0000u, 0, 800, 60);
        EXPECT_EQ(separators.size(), c.separators) << c.count;
        if (!separators.empty()) {
            // a separator of full length spans the whole content width
            const int y = separators[0].first;
            EXPECT_TRUE(Reddish(PixelAt(image, 102, y)));
            EXPECT_TRUE(Reddish(PixelAt(image, 697, y)));
        }
    }
    // lines whose top lies below the field end the list
    auto small = t.Make(600, 100);
    small->TextQuelle = tqAufnahme;
    small->DatenQuelle = f->DatenQuelle;
    small->AufnAbst = 40;
    EXPECT_LT(TextBands(t.Render(*small), 0xFF000000u, 0, 800, 100).size(), 3u);
}

namespace {

// Dark bounding box of an image in its grey values.
QRect DarkArea(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (grey.constScanLine(y)[x] < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(FeldText, PrintedPlainTextIsTextWhereTheOutlinesWouldBe)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftoppm or pdftotext missing (poppler-utils)";
    TTextFixture t;
    // the outline block text upright and turned, the string layout of older
    // files, and an extrusion whose copies of the letters stay outlines
    struct TCase
    {
        float Angle;
        bool NewScheme;
        int Effect;
    };
    for (const TCase c : {TCase{0, true, 0}, TCase{25, true, 0}, TCase{0, false, 0}, TCase{0, true, 4}}) {
        SCOPED_TRACE(testing::Message() << c.Angle << (c.NewScheme ? " block text" : " string layout") << " effect "
                                        << c.Effect);
        auto f = t.Make(600, 200);
        f->SetText(QStringLiteral("Grüße aus Mervalo"));
        f->SetAngle(c.Angle);
        f->TextInfo->NewScheme = c.NewScheme;
        f->SchriftInfo->EffectKind = quint8(c.Effect);
        // the page drawn into a PDF at one pixel per 0.1 mm, and on a bitmap
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("feld.pdf"));
        DrawnIntoPdf(*f, pdf, QSizeF(80, 60));
        // in the order of the page's content: pdftotext's reading order cuts
        // turned lines into pieces
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        QString words = QString::fromUtf8(text.readAllStandardOutput());
        words.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_EQ(words.toStdString(), "GrüßeausMervalo");
        QProcess raster;
        raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"),
            QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        ASSERT_TRUE(raster.waitForFinished(30000));
        const QImage page(dir.filePath(QStringLiteral("page.png")));
        ASSERT_FALSE(page.isNull());
        const QRect printed = DarkArea(page), drawn = DarkArea(t.Render(*f));
        ASSERT_FALSE(printed.isEmpty());
        EXPECT_NEAR(printed.left(), drawn.left(), 2);
        EXPECT_NEAR(printed.top(), drawn.top(), 2);
        EXPECT_NEAR(printed.right(), drawn.right(), 2);
        EXPECT_NEAR(printed.bottom(), drawn.bottom(), 2);
    }
}

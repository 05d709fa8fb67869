// A collection field and a data-bound table over a medium of 12 recordings,
// printed through the CUPS PDF queue of the private scheduler that
// scripts/test runs: pdftotext finds every item and every cell text as text,
// in reading order, where the layout put it.
#include "CupsTestSupport.h"

#include "datasources/MediumData.h"
#include "document/TFeldSammel.h"
#include "document/TMVL_FeldTabelle.h"
#include "foundation/services/TDataID.h"
#include "foundation/textpaths/TGPFontInfo.h"
#include "text/TFontInfo.h"

#include <gtest/gtest.h>

namespace {

constexpr int TitelId = 0xF201, LaengeId = 0xF206;

// An expected word: its text and where its text starts, in millimetres on
// the page.
struct TExpected
{
    QString Text;
    double Left, Top;
};

// The words inside a page rectangle (mm), in pdftotext's order.
std::vector<TPdfWord> WordsIn(const std::vector<TPdfWord>& words, const QRectF& box)
{
    std::vector<TPdfWord> out;
    for (const TPdfWord& w : words)
        if (box.contains(QPointF((w.Left + w.Right) / 2, (w.Top + w.Bottom) / 2)))
            out.push_back(w);
    return out;
}

// Each expected word in order, its left edge within 0.2 mm of the text
// start the layout gives, and its top near the line's top.
void ExpectWords(const std::vector<TPdfWord>& found, const std::vector<TExpected>& expected, double topSlack)
{
    QStringList seen;
    for (const TPdfWord& w : found)
        seen.append(QStringLiteral("%1@%2/%3").arg(w.Text).arg(w.Left, 0, 'f', 2).arg(w.Top, 0, 'f', 2));
    ASSERT_EQ(found.size(), expected.size()) << seen.join(QLatin1Char(' ')).toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].Text.toStdString());
        EXPECT_EQ(found[i].Text, expected[i].Text);
        EXPECT_NEAR(found[i].Left, expected[i].Left, 0.2);
        EXPECT_NEAR(found[i].Top, expected[i].Top, topSlack);
    }
}

} // namespace

TEST(CupsSammelTabelle, ItemsAndCellsPrintInOrderWhereTheLayoutPutsThem)
{
    const QString queue = CupsTestQueue();
    if (queue.isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING(NoCupsTestQueue);
    if (!HaveTool("pdftotext"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftotext missing (poppler-utils)");
    BuildDataFieldCatalogue();
    CurrentMedium = TMediumData();
    CurrentMedium.AufnAnzahl = 12;
    for (int i = 0; i < 12; ++i) {
        CurrentMedium.AufnInfos[size_t(i)].Titel = QStringLiteral("Titel%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        CurrentMedium.AufnInfos[size_t(i)].Laenge = QStringLiteral("%1min").arg(40 + i);
    }
    TTestBereich area{0, 0, QRectF(0, 0, 2100, 2970)};
    const TFontInfo font(QStringLiteral("DejaVu Sans"), 10, 0xFF000000u);

    // the collection field: 90 x 120 mm at (20 mm, 20 mm); title, "-",
    // length, one recording a line
    TFeldSammel sammel(&area, nullptr, 200, 200);
    PlaceFeld(sammel, 200, 200, 900, 1200);
    sammel.BereichsSchrift = false;
    sammel.Font->Assign(font);
    sammel.AufnAbst = 20;
    sammel.AddItem(FindDataField(TitelId), 0, 0, QStringLiteral("-"), 0, QString());
    sammel.AddItem(FindDataField(LaengeId), 0, 0, QStringLiteral("-"), 0, QString());

    // the table: 150 x 110 mm at (20 mm, 150 mm), two bound columns
    TMVL_FeldTabelle table(&area, nullptr, 200, 1500);
    PlaceFeld(table, 200, 1500, 1500, 1100);
    table.UseAreaFont = false;
    table.TableFont->Assign(font);
    table.AddSpalte();
    table.GetSpalte(0).Caption = QStringLiteral("Titel");
    table.GetSpalte(0).SetDataCode(TitelId);
    table.GetSpalte(0).WidthMode = twmAuto;
    table.GetSpalte(1).Caption = QString::fromUtf8("Länge");
    table.GetSpalte(1).SetDataCode(LaengeId);
    table.GetSpalte(1).WidthMode = twmRelative;
    table.GetSpalte(1).RelativeWidth = 0;
    for (int i = 0; i < 2; ++i) {
        *table.GetSpalte(i).CellFont = TFontInfo();
        *table.GetSpalte(i).HeadFont = TFontInfo();
    }

    // where the layout puts every text, measured on a bitmap
    TTenthMmSurface m(10, 10);
    std::vector<TSammelPlaced> placed;
    {
        const TGPGraphicsState s = sammel.BeginDraw(*m.G);
        sammel.DrawContent(*m.G, sammel.DrawRect, &placed);
        m.G->Restore(s);
    }
    table.DrawRect = QRectF(-table.Width / 2, -table.Height / 2, table.Width, table.Height);
    const TTabLayout layout = table.Layout(*m.G, table.TableArea());
    ASSERT_EQ(layout.RowH.size(), 12u);

    const QString pdf = PrintedPdf(queue, QStringLiteral("SammelTabelle"), [&](TMyGraphics& g, int) {
        sammel.Draw(g);
        table.Draw(g);
    });
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file";
    const std::vector<TPdfWord> words = PdfWords(pdf);
    QFile::remove(pdf);

    // the collection field's texts start a sixth of the font's em inside
    // their rectangles, the table's cell texts right at their distances
    const double lead = PointsToTenthMM(10) / 6 / 10;
    std::vector<TExpected> expected;
    for (const TSammelPlaced& p : placed)
        expected.push_back({p.Text, (p.Rect.x() + 650) / 10 + lead, (p.Rect.y() + 800) / 10});
    ASSERT_EQ(expected.size(), 36u);
    EXPECT_EQ(expected[0].Text, QStringLiteral("Titel01"));
    EXPECT_EQ(expected[35].Text, QStringLiteral("51min"));
    {
        SCOPED_TRACE("collection field");
        ExpectWords(WordsIn(words, QRectF(20, 20, 90, 120)), expected, 1.0);
    }

    expected.clear();
    const QPointF centre(200 + 750, 1500 + 550);
    const auto textAt = [&](const QRectF& cell, const QString& text) {
        expected.push_back({text, (cell.x() + centre.x() + table.TextDistH) / 10,
                            (cell.y() + centre.y() + table.TextDistV) / 10});
    };
    textAt(layout.HeadRect(0, table.ColSpacing), QStringLiteral("Titel"));
    textAt(layout.HeadRect(1, table.ColSpacing), QString::fromUtf8("Länge"));
    for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 2; ++i)
            textAt(layout.CellRect(i, j, table.ColSpacing, table.RowSpacing, true),
                   i == 0 ? CurrentMedium.AufnInfos[size_t(j)].Titel : CurrentMedium.AufnInfos[size_t(j)].Laenge);
    {
        SCOPED_TRACE("table");
        // the cell texts are centred vertically in their rows
        ExpectWords(WordsIn(words, QRectF(20, 150, 150, 110)), expected, layout.RowH[0] / 10);
    }
    CurrentMedium = TMediumData();
}

// Every numeric value of the generated patterns' records at the values no
// dialog makes (no number, the infinities, huge, none, negative, the
// smallest positive float, the integer limits), alone and, for sizes and
// counts, two at once, read back through its record and drawn into a
// field on an A4 page at 300 dpi and on a PDF page: nothing crashes and
// the PDF comes out whole. (How long each takes is in the pattern
// benchmark's generated rows.)
#include "FillTestSupport.h"
#include "fills/FillsStartup.h"
#include "fills/PatternRanges.h"
#include "fills/TPatternBasic.h"

#include <QBuffer>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The field: 80 x 50 mm at 10 mm from the page's corner.
const TGPRectF Field(100, 100, 800, 500);

void SetUpPage(TGPGraphics& G)
{
    G.SetDeviceResolution(300, 300);
    G.SetPageUnit(TGPUnit::Millimeter);
    G.SetPageScale(0.1f);
}

} // namespace

TEST(PatternValueRanges, EveryValueAtEveryExtremeDrawsThroughItsRecord)
{
    InitFills();
    QImage Page(2480, 3508, QImage::Format_ARGB32_Premultiplied);
    for (const TPatternValueRow& Row : PatternValueRows()) {
        SCOPED_TRACE(Row.Label);
        const std::unique_ptr<TPatternBasic> P = Row.Make();
        ASSERT_TRUE(P);
        {
            TGPGraphics G(&Page);
            SetUpPage(G);
            P->Draw(G, Field);
        }
        const QByteArray Pdf = A4PdfAt300([&](TGPGraphics& G) {
            SetUpPage(G);
            P->Draw(G, Field);
        });
        EXPECT_TRUE(Pdf.startsWith("%PDF"));
        EXPECT_TRUE(Pdf.trimmed().endsWith("%%EOF"));
    }
}

// Lengths and angles of the ring patterns and the grid that are no finite
// number read as their defaults; finite values read as they are.
TEST(PatternValueRanges, ValuesOfNoNumberReadAsTheirDefaults)
{
    InitFills();
    for (const TPatternValue& Value : PatternValues()) {
        if (Value.Kind != ptFlower && Value.Kind != ptCircles && Value.Kind != ptStripes)
            continue;
        if (std::string(Value.Name) == "Anzahl")
            continue;
        SCOPED_TRACE(std::to_string(Value.Kind) + " " + Value.Name);
        for (const double V : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            // The record of the value at V reads as the record of the value
            // at its default.
            const auto RecordWith = [&](double X) {
                std::unique_ptr<TPatternBasic> P = NewPatternOfKind(Value.Kind);
                Value.Set(*P, X);
                return WriteBytes([&](TWriter& W) { P->WriteTo(W); });
            };
            std::unique_ptr<TPatternBasic> Read;
            ReadBytes(RecordWith(V), [&](TReader& R) { Read.reset(TPatternBasic::ReadPattern(R).release()); });
            ASSERT_TRUE(Read);
            EXPECT_EQ(WriteBytes([&](TWriter& W) { Read->WriteTo(W); }), RecordWith(Value.Range.Default));
        }
    }
}

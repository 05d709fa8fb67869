// Every listed numeric value of the table, line field, area outline, text
// field, frame and form field records at the values no dialog makes: no
// number, the infinities, huge, none, negative, the smallest positive float
// and the integer limits. Each field is written with that value, read back
// through the field factory and drawn on an A4 page at 300 dpi and on a PDF
// page: nothing crashes and the PDF comes out whole. A value stored as a
// float that is no number reads as its default.
#include "DocumentTestSupport.h"

#include "common/PdfPage.h"
#include "datasources/MediumData.h"
#include "document/FieldValueRanges.h"
#include "fills/FillsStartup.h"

#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct TFieldValueFixture : ::testing::Test
{
    // The A4 page the read fields are placed on.
    TTestBereich A4{0, 0, QRectF(0, 0, 2100, 2970)};
    int SavedFormat = LoadedFormatVersion, SavedContent = LoadedContentVersion;
    void SetUp() override
    {
        InitFills();
        RegisterStandardFeldKinds();
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
        // three recordings for the recordings list of the text field
        CurrentMedium = TMediumData();
        CurrentMedium.AufnAnzahl = 3;
        for (int i = 0; i < 3; ++i)
            CurrentMedium.AufnInfos[size_t(i)].Titel = QStringLiteral("Titel %1").arg(i + 1);
    }
    void TearDown() override
    {
        CurrentMedium = TMediumData();
        SetLoadedVersions(SavedFormat, SavedContent);
    }
};

// The field on a painter mapped as the printer's: 0.1 mm per world unit at
// 300 dpi.
void DrawAt300(TFeldBasis& Field, QPaintDevice& Device)
{
    QPainter Painter(&Device);
    const auto G = TMyGraphics::CreateForPrinter(&Painter, false);
    Field.Draw(*G);
}

} // namespace

TEST_F(TFieldValueFixture, EveryValueAtEveryExtremeDrawsThroughItsRecord)
{
    QImage Page(2480, 3508, QImage::Format_ARGB32_Premultiplied);
    Page.setDotsPerMeterX(11811);
    Page.setDotsPerMeterY(11811);
    for (const TFieldValueRow& Row : FieldValueRows()) {
        SCOPED_TRACE(Row.Label);
        const std::unique_ptr<TFeldBasis> Field = Row.Make();
        ASSERT_NE(Field, nullptr);
        Field->SetBereich(&A4);
        Page.fill(Qt::white);
        DrawAt300(*Field, Page);
        const QByteArray Pdf = A4PdfPage([&](QPdfWriter& Writer) { DrawAt300(*Field, Writer); });
        EXPECT_TRUE(Pdf.startsWith("%PDF"));
        EXPECT_TRUE(Pdf.trimmed().endsWith("%%EOF"));
    }
}

// A float that is no number reads as the value's default; the infinities
// read as a finite value.
TEST_F(TFieldValueFixture, FloatsOfNoNumberReadAsTheirDefaults)
{
    for (const TFieldValue& Value : FieldValues()) {
        if (!Value.Float)
            continue;
        for (const double V : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            SCOPED_TRACE(std::to_string(Value.Kind) + " " + Value.Name + " = " + std::to_string(V));
            const std::unique_ptr<TFeldBasis> Model = NewFieldOfKind(Value.Kind);
            Value.Set(*Model, V);
            const std::unique_ptr<TFeldBasis> Read = FieldThroughRecord(*Model);
            ASSERT_NE(Read, nullptr);
            const double Got = Value.Get(*Read);
            if (std::isnan(V))
                EXPECT_EQ(float(Got), float(Value.Range.Default));
            else
                EXPECT_TRUE(std::isfinite(Got)) << Got;
        }
    }
}

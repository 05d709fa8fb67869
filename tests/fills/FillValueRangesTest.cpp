// Every numeric value of the fill and shadow records (the gradient's mode,
// the hatch's style, the outline fill's active kind, the shadow's kind,
// direction and width) at the values no dialog makes: no number, the
// infinities, huge, none, negative, the smallest positive float and the
// integer limits. Each record is written as a damaged file would hold it,
// read back and drawn into a field on an A4 page at 300 dpi and on a PDF
// page: nothing crashes and the PDF comes out whole. So does every gradient
// mode in a field at the farthest places a field record is read with.
#include "FillTestSupport.h"
#include "fills/FillsStartup.h"
#include "fills/PatternRanges.h"
#include "fills/TFeldSchatten.h"
#include "fills/TFillInfo.h"
#include "fills/TStrukturen.h"
#include "foundation/stream/StoredRanges.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QBuffer>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <sstream>

namespace {

// The field: 80 x 50 mm at 10 mm from the page's corner.
const TGPRectF FillField(100, 100, 800, 500);

// A value as an Integer of a record: the integer limits for values beyond
// them, 0 for no number.
qint32 AsInteger(double V)
{
    return V >= double(INT_MAX) ? INT_MAX : V <= double(INT_MIN) ? INT_MIN : V == V ? qint32(V) : 0;
}

// The fill info of a first layer whose record Layer writes.
QByteArray FillInfoRecord(const std::function<void(TWriter&)>& Layer)
{
    return WriteBytes([&](TWriter& W) {
        W.WriteBoolean(true);
        W.WriteBoolean(false);
        Layer(W);
        NoFill()->WriteTo(W);
        NoPattern()->WriteTo(W);
        NoStructure()->WriteRef(W);
    });
}

QByteArray GradientRecord(qint32 Mode)
{
    return FillInfoRecord([&](TWriter& W) {
        W.WriteInteger(fkBlending);
        W.WriteColor(0xFFFF0000);
        W.WriteColor(0x800000FF);
        W.WriteInteger(Mode);
    });
}

QByteArray HatchRecord(qint32 Style)
{
    return FillInfoRecord([&](TWriter& W) {
        W.WriteInteger(fkHatch);
        W.WriteInteger(Style);
        W.WriteColor(0xFF000000);
        W.WriteColor(0xFFFFFF00);
    });
}

// An outline fill of that active kind with a gradient and a hatch.
QByteArray OutlineFillRecord(qint32 Active)
{
    return WriteBytes([&](TWriter& W) {
        W.WriteInteger(Active);
        W.WriteBoolean(true);
        TFillBlending::CreateBlend(bfCircular, 0xFFFF0000, 0xFF00FF00)->WriteTo(W);
        NoFill()->WriteTo(W);
        TFillHatch().WriteTo(W);
    });
}

QByteArray ShadowRecord(qint32 Kind, qint32 Direction, double Size, bool Hard)
{
    return WriteBytes([&](TWriter& W) {
        W.WriteInteger(Kind);
        W.WriteInteger(Direction);
        W.WriteFloat(Size);
        W.WriteColor(0xCC808080);
        W.WriteColor(0xCCC0C0C0);
        W.WriteColor(0xFF0000FF);
        W.WriteBoolean(Hard);
    });
}

// A record holding one value, and how what it reads draws into the field.
struct TRecordRow
{
    std::string Label;
    QByteArray Record;
    enum { FillInfo, OutlineFill, Shadow } Kind;
    TGPRectF Rect = FillField;
};

std::string ShownValue(double V)
{
    std::ostringstream S;
    S << V;
    return S.str();
}

std::vector<TRecordRow> FillRecordRows()
{
    std::vector<TRecordRow> L;
    for (const double V : ExtremeValues()) {
        const std::string At = " = " + ShownValue(V);
        L.push_back({"Verlauf" + At, GradientRecord(AsInteger(V)), TRecordRow::FillInfo});
        L.push_back({"Schraffur" + At, HatchRecord(AsInteger(V)), TRecordRow::FillInfo});
        L.push_back({"Umrissfüllung" + At, OutlineFillRecord(AsInteger(V)), TRecordRow::OutlineFill});
        L.push_back({"Schattenart" + At, ShadowRecord(AsInteger(V), 0, 20, false), TRecordRow::Shadow});
        L.push_back({"Richtung" + At, ShadowRecord(fsShadow, AsInteger(V), 20, false), TRecordRow::Shadow});
        for (const int Kind : {fsShadow, fsGlow, fsFade})
            for (const bool Hard : {false, true})
                L.push_back({"Breite (Art " + std::to_string(Kind) + (Hard ? ", hart)" : ")") + At,
                             ShadowRecord(Kind, 0, V, Hard), TRecordRow::Shadow});
    }
    // Every gradient mode in a field at the farthest places a field is read
    // with, one of them of the largest width. (A field of the largest size
    // on the page takes about half a second to PDF per mode; it is left to
    // the benchmarks.)
    const float Far = float(FieldRanges::Place.Max);
    const float Large = float(FieldRanges::Size.Max);
    for (int Mode = 0; Mode < BlendModeCount; ++Mode)
        for (const TGPRectF Rect : {TGPRectF(Far, Far, 1900, 1200), TGPRectF(-Far, -Far, 1900, 1200),
                                    TGPRectF(-Far, 100, Large, 1200)})
            L.push_back({"Verlauf " + std::to_string(Mode) + " bei " + ShownValue(Rect.X) + ", " + ShownValue(Rect.Y) +
                             " (" + ShownValue(Rect.Width) + " x " + ShownValue(Rect.Height) + ")",
                         GradientRecord(Mode), TRecordRow::FillInfo, Rect});
    return L;
}

void DrawRow(const TRecordRow& Row, TGPGraphics& G)
{
    G.SetPageUnit(TGPUnit::Millimeter);
    G.SetPageScale(0.1f);
    ReadBytes(Row.Record, [&](TReader& R) {
        switch (Row.Kind) {
        case TRecordRow::FillInfo: {
            TFillInfo Fill(false, 1);
            Fill.ReadFrom(R);
            TGPGraphicsPath Ellipse;
            Ellipse.AddEllipse(Row.Rect);
            Fill.Draw(G, Row.Rect, 0);
            Fill.DrawInPath(G, Row.Rect, Ellipse);
            break;
        }
        case TRecordRow::OutlineFill:
            TFillLine::CreateFromReader(R)->Draw(G, FillField, 0);
            break;
        case TRecordRow::Shadow: {
            TFeldSchatten Shadow;
            Shadow.ReadFrom(R);
            TGPGraphicsPath Outline;
            Outline.AddRectangle(FillField);
            Shadow.DrawShadow(G, Outline, 0);
            Shadow.DrawShadow(G, Outline, 30);
            break;
        }
        }
    });
}

} // namespace

TEST(FillValueRanges, EveryValueAtEveryExtremeDrawsThroughItsRecord)
{
    InitFills();
    QImage Page(2480, 3508, QImage::Format_ARGB32_Premultiplied);
    for (const TRecordRow& Row : FillRecordRows()) {
        SCOPED_TRACE(Row.Label);
        {
            TGPGraphics G(&Page);
            G.SetDeviceResolution(300, 300);
            DrawRow(Row, G);
        }
        const QByteArray Pdf = A4PdfAt300([&](TGPGraphics& G) { DrawRow(Row, G); });
        EXPECT_TRUE(Pdf.startsWith("%PDF"));
        EXPECT_TRUE(Pdf.trimmed().endsWith("%%EOF"));
    }
}

// A shadow width that is no finite number reads as the default; a finite
// width beyond the dialog's range is kept as the file holds it.
TEST(FillValueRanges, ShadowWidthsOfNoNumberReadAsTheDefault)
{
    const struct
    {
        double Stored;
        float Read;
    } Cases[] = {
        {std::nan(""), 20},
        {HUGE_VAL, 20},
        {-HUGE_VAL, 20},
        {1e300, 20},
        {1e30, 1e30f},
        {-1, -1},
        {0, 0},
        {35, 35},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(ShownValue(Case.Stored));
        TFeldSchatten Shadow;
        ReadBytes(ShadowRecord(fsGlow, 1, Case.Stored, true), [&](TReader& R) { Shadow.ReadFrom(R); });
        EXPECT_EQ(Shadow.Size, Case.Read);
        EXPECT_EQ(Shadow.Kind, fsGlow);
        EXPECT_EQ(Shadow.Direction, 1);
        EXPECT_TRUE(Shadow.HardShadow);
    }
}

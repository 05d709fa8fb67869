// Every drawing record of a metafile with one value at every extreme a
// damaged file may hold (common/ExtremeMetafiles.h), played into an 80 x
// 50 mm place on an A4 page at 300 dpi and on a PDF page: nothing crashes,
// the PDF comes out whole and the near part of the drawing shows.
#include "common/ExtremeMetafiles.h"
#include "common/PdfPage.h"
#include "platform/gdiplus/TGPMetafile.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <sstream>

TEST(MetafileExtremes, EveryRecordValueAtEveryExtremePlays)
{
    QImage Page(2480, 3508, QImage::Format_ARGB32_Premultiplied);
    const QRectF Place(236, 236, 945, 591);
    for (const ExtremeMetafiles::TRow& Row : ExtremeMetafiles::Rows())
        for (const double V : ExtremeMetafiles::Extremes()) {
            std::ostringstream Label;
            Label << Row.Name << " = " << V;
            SCOPED_TRACE(Label.str());
            const TGPMetafile Meta(Row.Make(V));
            ASSERT_EQ(Meta.GetLastStatus(), TGPStatus::Ok);
            Page.fill(Qt::white);
            {
                QPainter Painter(&Page);
                Meta.Play(Painter, Place);
            }
            // the red polygon at the left of the drawing, or the record
            // over it, unless a world transform or the mapping moved it
            if (Row.Name.rfind("Welt", 0) != 0 && Row.Name.rfind("Fenster", 0) != 0 &&
                Row.Name.rfind("Darstellungsfeld", 0) != 0 && Row.Name.rfind("Skalierung", 0) != 0) {
                EXPECT_NE(Page.pixel(QPointF(Place.left() + 60 * Place.width() / 400, Place.center().y()).toPoint()),
                          qRgb(255, 255, 255));
            }
            const QByteArray Pdf = A4PdfPage([&](QPdfWriter& Writer) {
                QPainter Painter(&Writer);
                Meta.Play(Painter, Place);
            });
            EXPECT_TRUE(Pdf.startsWith("%PDF"));
            EXPECT_TRUE(Pdf.trimmed().endsWith("%%EOF"));
        }
}

// Every shipped paper sheet type printed by the print command through the
// CUPS queue of the private scheduler: the page comes out on the sheet
// type's own paper although the printer was left on another one, and the
// items with their bleed, cut marks and fold lines lie where the sheet
// type's drawers put them, within 0.2 mm.
#include "MainWindowFixture.h"
#include "PrintCommandSupport.h"
#include "common/ModalWindow.h"
#include "common/PrintingRequired.h"
#include "document/ShippedStockSupport.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/PaperOfSize.h"
#include "foundation/printer/TPrinter.h"
#include "shell/PrintCommand.h"

#include <QAction>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Width and height of the first page in points.
QSizeF PdfPageSize(const QString& File)
{
    QProcess P;
    P.start(QStringLiteral("pdfinfo"), {File});
    if (!P.waitForFinished(20000))
        return {};
    const auto M = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                       .match(QString::fromUtf8(P.readAllStandardOutput()));
    return M.hasMatch() ? QSizeF(M.captured(1).toDouble(), M.captured(2).toDouble()) : QSizeF();
}

struct CupsShippedStock : TMainWindowFixture
{
};

} // namespace

TEST_F(CupsShippedStock, EveryPaperSheetTypePrintsOnItsPaperWithItemsAndMarksInPlace)
{
    const QString Queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (Queue.isEmpty() || !SharedPrinter().GetPrinters().contains(Queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftoppm") || !HaveTool("pdfinfo"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm or pdfinfo missing (poppler-utils)");
    ASSERT_TRUE(Main->WasShown());
    TBlaetterPool Shipped;
    ASSERT_TRUE(ReadShippedStock(Shipped));
    const float LetterW = 2159, LetterH = 2794, A4W = 2100, A4H = 2970;

    for (int I = 1; I < Shipped.Count(); ++I) {
        const TBlattInfo& Type = *Shipped.Items(I);
        if (Type.Kind == skDisc)
            continue;
        SCOPED_TRACE(Type.Name.toStdString());
        const int Kind = Type.Kind;

        // What the sheet type's drawers put on the sheet: items filled black
        // with a 3 mm bleed, outside cut marks and fold lines of 10 mm.
        TStockSheet Expected(Type);
        Expected.FillAreas([](int) { return true; });
        UseStockLines(Expected.S.Lines, true);
        // Masks of strong ink and of any ink, so that a thin line that
        // anti-aliasing greys on one side is still found on the other.
        QImage Drawn = Expected.Draw(0, 0);
        if (Kind == skLabel || Kind == skInlay || Kind == skCover)
            for (int P = 1; P < Type.ItemCount(); ++P) {
                const QImage More = Expected.Draw(0, P);
                QPainter Over(&Drawn);
                Over.setCompositionMode(QPainter::CompositionMode_Darken);
                Over.drawImage(0, 0, More);
            }
        const QImage Want = DarkMask(Drawn), WantAny = DarkMask(Drawn, 230);

        // The same in the document of the main window.
        TBlattInfo* Info = BlaetterPool().Add(TBlattInfo::CreateCopy(&Type));
        TLayoutBlatt& Layout = Main->Document().Layout();
        Layout.SetBlattInfo(Kind, Info);
        Layout.ApplyBlattInfo(*Info);
        Layout.SetZugabe(Kind, StockBleed);
        UseStockLines(*Layout.GetBlattLinien(Kind), true);
        for (int A = 0; Layout.GetBereich(Kind, A); ++A) {
            TFillInfo& Fill = Layout.GetBereich(Kind, A)->GetFill();
            Fill.SetSolidColor(0xFF000000u);
            Fill.Filled = true;
        }
        CurrentBlattInfo = Info;
        Main->ResetDocumentView();
        ASSERT_EQ(Main->CurrentBlattArt(), Kind);

        // The printer is left on the other paper.
        const bool Letter = Type.PaperFormat == 0;
        TPrinter& Printer = SharedPrinter();
        Printer.SetPrinterName(Queue);
        const int Other = Letter ? FindPaperOfSize(Printer, A4W, A4H) : FindPaperOfSize(Printer, LetterW, LetterH);
        ASSERT_NE(Other, 0);
        Printer.SetPaperSize(Other);

        // One full sheet; a two-sided type stops after its front.
        const int Positions = Kind == skLabel || Kind == skInlay || Kind == skCover ? Type.ItemCount() : 1;
        const QString Pdf = PrintThroughCommand(*Main, Positions);
        ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file";

        // The sheet type's paper, upright.
        const QSizeF Page = PdfPageSize(Pdf);
        const QSizeF Paper = Letter ? QSizeF(612, 792) : QSizeF(595.3, 841.9);
        EXPECT_NEAR(Page.width(), Paper.width(), 1.5);
        EXPECT_NEAR(Page.height(), Paper.height(), 1.5);
        const QImage Image = PdfPageImage(Pdf, 1, 300);
        QFile::remove(Pdf);
        ASSERT_FALSE(Image.isNull());
        const QImage Got = DarkMask(Image), GotAny = DarkMask(Image, 230);

        // Sheet point (tenths of a mm) to page pixel: landscape sheets lie
        // turned on the upright page as the printer turns them.
        const double PxPerUnit = 300 / 254.0;
        const bool Turned = Type.Landscape != 0;
        const int Angle = Printer.LandscapeAngle();
        auto ToPage = [&](double X, double Y) {
            if (!Turned)
                return QPointF(X * PxPerUnit, Y * PxPerUnit);
            if (Angle == 270)
                return QPointF(Image.width() - Y * PxPerUnit, X * PxPerUnit);
            return QPointF(Y * PxPerUnit, Image.height() - X * PxPerUnit);
        };
        // Compared within the printer's printable area of the sheet (the
        // printer object reports it for the orientation printed).
        const TRect Area = Printer.PrintableArea();
        const QRectF Printable(Area.Left, Area.Top, Area.Right - Area.Left, Area.Bottom - Area.Top);
        // 0.2 mm and a pixel of each grid.
        const QImage WantNear = Grown(WantAny, 3);
        const QImage GotNear = Grown(GotAny, 3);
        int Missing = 0, Stray = 0, Dark = 0;
        const QRect Sheet = Expected.SheetRect();
        for (int Y = Sheet.top(); Y <= Sheet.bottom(); ++Y)
            for (int X = Sheet.left(); X <= Sheet.right(); ++X) {
                const double SX = X - Expected.Border + 0.5, SY = Y - Expected.Border + 0.5;
                if (!Printable.adjusted(5, 5, -5, -5).contains(SX, SY))
                    continue;
                const QPoint P = ToPage(SX, SY).toPoint();
                if (!Got.rect().contains(P))
                    continue;
                const bool W = Want.constScanLine(Y)[X];
                Dark += W;
                if (W && !GotNear.constScanLine(P.y())[P.x()])
                    ++Missing;
                if (Got.constScanLine(P.y())[P.x()] && !WantNear.constScanLine(Y)[X])
                    ++Stray;
            }
        EXPECT_GT(Dark, 0);
        EXPECT_EQ(Missing, 0) << "drawn but not printed";
        EXPECT_EQ(Stray, 0) << "printed where nothing is drawn";
    }
    FreeSharedPrinter();
}

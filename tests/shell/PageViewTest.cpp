// The page view: paper geometry and the conversions between pixels and
// logical units, scroll bars, rulers and their markers, inverted marks, the
// main window's painting, zoom, tabs with their zoom memory and the dispatch
// of field dialogs.
#include "MainWindowFixture.h"
#include "dialogs/fields/FeldDialogList.h"
#include "dialogs/framework/FeldDialogs.h"
#include "common/ModalWindow.h"
#include "common/Screenshot.h"
#include "common/PixelSupport.h"
#include "controls/TZoomTrackBar.h"
#include "document/TBlaetterPool.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldText.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "document/TUndoList.h"
#include "fills/TFillInfo.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/settings/SettingsStore.h"
#include "shell/TFrmMain.h"
#include "shell/TFrmStatus.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"
#include "shell/TScrollBar95.h"
#include "platform/gdiplus/TGPImage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Independent reference of the paper geometry and the pixel mapping for a
// user page of W x H mm in a control of Cw x Ch pixels.
struct TReference
{
    // Page100W and Page100H are the paper's size in pixels at zoom 100, kept as doubles so that no
    // rounding gets into PxX and PxY, the pixels per millimetre. Only the offset of the paper is
    // rounded.
    double Page100W, Page100H, PxX, PxY, Zf;
    int PageLeft, PageTop;
    TReference(int Cw, int Ch, int W, int H, int Zoom, bool Centered)
    {
        // The paper keeps its aspect ratio and fits into the control less 8 pixels each way; the
        // side that runs out first sets the scale. For 600 x 400 pixels and 220 x 140 mm, 592 /
        // 392 = 1.51 is below 1.57, so the width limits: 592 x 376.7 pixels. The casts keep both
        // quotients from being integer divisions.
        const double A = double(W) / H;
        if (double(Cw - 8) / (Ch - 8) >= A) {
            Page100H = Ch - 8;
            Page100W = A * Page100H;
        } else {
            Page100W = Cw - 8;
            Page100H = Page100W / A;
        }
        Zf = Zoom / 100.0;
        PxX = Page100W / W;
        PxY = Page100H / H;
        // lrint rounds halves to the even number in the default rounding mode, and the cases do
        // hit a half: 300 pixels less 0.75 * 292 leaves 81, half of that is 40.5, and the paper's
        // top is expected at 40.
        const long OffX = Centered ? std::lrint((Cw - Zf * Page100W) / 2) : 0;
        const long OffY = Centered ? std::lrint((Ch - Zf * Page100H) / 2) : 0;
        // Paper larger than the control gives a negative offset, which is clamped to 0; from there
        // on only the scroll position moves it. At 800 x 300 pixels, 120 x 120 mm and zoom 150 the
        // paper measures 438 pixels each way, so the left is 181 and the top 0 instead of -69.
        PageLeft = int(std::max(0L, OffX));
        PageTop = int(std::max(0L, OffY));
    }
    // The product is still an integer; the division by the doubles follows and one rounding ends
    // it. Pixels left of the paper give negative units: in the first case pixel 0 lies 4 pixels
    // before the paper, and -4 * 10 / 2.691 becomes -15.
    long X(int Px, int ScrollX, int U) const { return std::lrint((Px + ScrollX - PageLeft) * U / PxX / Zf); }
    long Y(int Py, int ScrollY, int U) const { return std::lrint((Py + ScrollY - PageTop) * U / PxY / Zf); }
};

// Takes the page as width, then height, although SetUserPage wants the height first. The borders
// are 0, so the print area equals the paper, and the preview is neither shown nor given a parent.
std::unique_ptr<TPreview> MakePreview(int Cw, int Ch, int W, int H, int U)
{
    auto P = std::make_unique<TPreview>();
    P->SetPrinterPage(false);
    P->LogicalUnitsPerMM = U;
    P->resize(Cw, Ch);
    P->SetUserPage(H, W, 0, 0);
    return P;
}

} // namespace

TEST(PreviewGeometry, PixelToLogicalMatchesAnIndependentComputation)
{
    // The cases mix papers limited by width and by height, centred and not, zooms that leave room
    // around the paper and zooms that overflow the control, and 100 units per mm beside 10. A
    // mistake in one branch of the geometry thus can't hide behind the others.
    const struct
    {
        int Cw, Ch, W, H, Zoom, U, ScrollX, ScrollY;
        bool Centered;
    } Cases[] = {
        {600, 400, 220, 140, 100, 10, 0, 0, true},   {600, 400, 220, 140, 200, 10, 37, 11, true},
        {800, 300, 120, 120, 150, 10, 0, 5, true},   {500, 700, 297, 210, 300, 100, 120, 80, false},
        {640, 480, 151, 118, 100, 10, 0, 0, false},  {1024, 768, 210, 297, 400, 10, 900, 1300, true},
        {300, 300, 50, 300, 75, 10, 0, 0, true},
    };
    for (const auto& C : Cases) {
        auto P = MakePreview(C.Cw, C.Ch, C.W, C.H, C.U);
        P->SetCentered(C.Centered);
        P->SetZoom(C.Zoom);
        P->SetScrollX(C.ScrollX);
        P->SetScrollY(C.ScrollY);
        // The reference gets only the case's inputs and nothing read from the preview, so an error
        // in the preview's geometry can't turn up on both sides of the comparison.
        const TReference R(C.Cw, C.Ch, C.W, C.H, C.Zoom, C.Centered);
        SCOPED_TRACE(testing::Message() << C.Cw << "x" << C.Ch << " page " << C.W << "x" << C.H << " zoom " << C.Zoom);
        EXPECT_EQ(P->PageRect().left(), R.PageLeft);
        EXPECT_EQ(P->PageRect().top(), R.PageTop);
        // The pixels include 0 and the control's last one, which lie outside the paper in the
        // centred cases with a margin; the conversion must go on linearly there and not clamp.
        for (int Px : {0, 1, 17, C.Cw / 3, C.Cw / 2, C.Cw - 1})
            EXPECT_EQ(P->PixelToLogicalX(Px), R.X(Px, C.ScrollX, C.U)) << "x " << Px;
        for (int Py : {0, 3, C.Ch / 4, C.Ch / 2, C.Ch - 1})
            EXPECT_EQ(P->PixelToLogicalY(Py), R.Y(Py, C.ScrollY, C.U)) << "y " << Py;
    }
}

TEST(PreviewGeometry, EdgeCasesOfZoomUserSizeAndSmallControls)
{
    auto P = MakePreview(400, 300, 120, 120, 10);
    // Zoom has a lower limit of 50, and a smaller request is raised to it. A user width of 0
    // likewise becomes 1, which keeps the aspect ratio and the pixels per millimetre finite.
    P->SetZoom(10);
    EXPECT_EQ(P->Zoom(), 50);
    P->SetUserWidth(0);
    EXPECT_EQ(P->UserWidth(), 1);
    // Brings back the square page and zoom 100, because the checks below rest on both.
    P->SetUserPage(120, 120, 0, 0);
    P->SetZoom(100);

    // A 120 x 120 mm page: logical (1200, 1200) is the paper's bottom-right
    // corner.
    const QRect Page = P->PageRect();
    // In 400 x 300 pixels the height limits the square page to 292 x 292, placed at (54, 4), so
    // the corner is expected near (346, 296). PageMapping includes that offset of the paper, while
    // LogicalToPixels gives the bare distance (292, 292).
    const QPoint Corner = P->PageMapping().map(QPoint(1200, 1200));
    EXPECT_NEAR(Corner.x(), Page.left() + Page.width(), 1);
    EXPECT_NEAR(Corner.y(), Page.top() + Page.height(), 1);
    EXPECT_EQ(P->LogicalToPixels(QPoint(1200, 1200)), QPoint(Page.width(), Page.height()));

    // A control 8 pixels high keeps its previous geometry.
    const double Scale = P->Scale();
    // At a height of 8 nothing remains after the 8 pixels are taken off, and a scale worked out
    // from it would be 0. The old rectangle and scale must therefore survive such a resize.
    P->resize(400, 8);
    EXPECT_EQ(P->PageRect(), Page);
    EXPECT_DOUBLE_EQ(P->Scale(), Scale);

    // Not centred: the paper starts at pixel (0, 0).
    P->resize(400, 300);
    P->SetCentered(false);
    P->SetScrollX(30);
    EXPECT_EQ(P->PageRect().topLeft(), QPoint(0, 0));
    // Scrolling shifts the conversion but not PageRect. Pixel 0 with a scroll of 30 is 30 * 10 /
    // 2.433 = 123 logical units into the paper.
    EXPECT_EQ(P->PixelToLogicalX(0), std::lrint(30 * 10 / P->PxPerMmX() / P->ZoomFactor()));
}

TEST(PreviewGeometry, FitZoomAndPrintRectOfUserBorders)
{
    TLayoutWindow W;
    W.resize(700, 500);
    W.SetPrinterPage(false);
    W.SetLogicalUnitsPerMM(10);
    // The arguments are height, width, then the border at the left and right and the one at the
    // top and bottom. The print area is therefore 300 - 2 * 10 = 280 mm wide and 200 - 2 * 20 =
    // 160 mm high.
    W.SetUserPage(200, 300, 10, 20);
    TPreview* P = W.Preview();
    EXPECT_EQ(P->PrintWidth(), 280);
    EXPECT_EQ(P->PrintHeight(), 160);
    EXPECT_EQ(P->PrintRect().left(), P->PageRect().left() + std::lrint(10 * P->Scale()));
    // The zoom that fits an object is the smaller of the two ratios, so that neither side sticks
    // out: 280 / 140 gives 200 and 160 / 40 gives 400, hence 200.
    EXPECT_EQ(W.FitZoom(140, 40), std::min(std::lrint(280.0 / 140 * 100), std::lrint(160.0 / 40 * 100)));
}

TEST(PreviewDrop, ADropAtThePaperCornerArrivesAtTheScrolledOrigin)
{
    auto P = MakePreview(500, 400, 220, 140, 10);
    // At zoom 300 the paper is larger than the control in both directions, so its corner sits at
    // pixel (0, 0) and the scroll position alone decides where the drop lands.
    P->SetZoom(300);
    P->SetScrollX(120);
    P->SetScrollY(45);
    QStringList Got;
    QPoint At(-1, -1);
    bool Asked = false;
    // Copies the flag without setting it: Asked becomes true only if the handler is called and
    // Accept comes in as true. Accepting is thus the default, and a handler has to refuse
    // actively.
    P->OnAcceptFiles = [&](TPreview*, const QStringList&, bool& Accept) { Asked = Accept; };
    P->OnDropFiles = [&](TPreview*, const QStringList& Files, QPoint Pos) {
        Got = Files;
        At = Pos;
    };
    P->DeliverDrop({QStringLiteral("/tmp/a.png")}, P->PageRect().topLeft());
    EXPECT_TRUE(Asked);
    EXPECT_EQ(Got, QStringList{QStringLiteral("/tmp/a.png")});
    // The position is handed over in logical units, not in pixels. With 492 / 220 = 2.236 pixels
    // per mm, a scroll of 120 at zoom 300 arrives as 179 and one of 45 as 67.
    EXPECT_EQ(At.x(), std::lrint(120 * 10 / P->PxPerMmX() / P->ZoomFactor()));
    EXPECT_EQ(At.y(), std::lrint(45 * 10 / P->PxPerMmY() / P->ZoomFactor()));

    // A refusal passes nothing on.
    P->OnAcceptFiles = [](TPreview*, const QStringList&, bool& Accept) { Accept = false; };
    // Without clearing, the list of the accepted drop would still be there and the check below
    // would fail for the wrong reason.
    Got.clear();
    P->DeliverDrop({QStringLiteral("/tmp/b.png")}, QPoint(10, 10));
    EXPECT_TRUE(Got.isEmpty());
}

TEST(PreviewPainting, ContentIsDrawnInLogicalUnitsAndInvertedMarksToggle)
{
    auto P = MakePreview(400, 300, 220, 140, 10);
    P->OnPaint = [](TPreview*, QPainter& C) { C.fillRect(QRect(100, 100, 500, 300), Qt::red); };
    const QImage Shot = P->grab().toImage();
    // (350, 250) is the centre of the red rectangle and (800, 900) lies on bare paper below it.
    // Both go through PageMapping, so the test holds for whatever pixel offset the centred paper
    // has. The mask drops the alpha byte before comparing.
    const QPoint In = P->PageMapping().map(QPoint(350, 250));
    const QPoint Out = P->PageMapping().map(QPoint(800, 900));
    EXPECT_EQ(PixelAt(Shot, In.x(), In.y()) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(Shot, Out.x(), Out.y()) & 0xFFFFFF, 0xFFFFFFu);

    // A rubber band is inverted over the picture; the second call erases it.
    auto Differing = [](const QImage& A, const QImage& B) {
        // Counts differing pixels, each comparison adding 0 or 1. B must be at least as large as
        // A, which holds here because both are grabs of the same preview at one size.
        int N = 0;
        for (int Y = 0; Y < A.height(); ++Y)
            for (int X = 0; X < A.width(); ++X)
                N += A.pixel(X, Y) != B.pixel(X, Y);
        return N;
    };
    // The band starts inside the red rectangle and ends on white paper, so its outline is inverted
    // over both colours, and the sample point (350, 250) lies well inside it.
    const QRect Band(200, 200, 1000, 600);
    P->DrawRubberBandBlack(Band);
    const QImage Marked = P->grab().toImage();
    const QRect Device = P->PageMapping().mapRect(Band);
    // The band is about 178 x 107 pixels on screen. Requiring more changed pixels than its width
    // rules out a mark of which only one horizontal edge was drawn.
    EXPECT_GT(Differing(Marked, Shot), Device.width());
    // Only the outline changes: the inside keeps the content.
    EXPECT_EQ(Marked.pixel(In), Shot.pixel(In));
    // Marks work in pairs: the same rectangle again removes the entry from the overlay, and the
    // picture must match the unmarked one pixel for pixel. Whoever draws a band has to repeat the
    // call with identical coordinates to get rid of it.
    P->DrawRubberBandBlack(Band);
    EXPECT_TRUE(P->Overlay().empty());
    EXPECT_EQ(Differing(P->grab().toImage(), Shot), 0);
}

TEST(ScrollBars, BarsFollowTheZoomedPaperAndAFullPageScrollsToZero)
{
    TLayoutWindow W;
    W.SetPrinterPage(false);
    W.SetLogicalUnitsPerMM(10);
    W.resize(600, 450);
    W.SetUserPage(140, 220, 0, 0);
    // At zoom 100 the whole paper fits the preview by construction, so there is nothing to scroll,
    // and ScrollBy on the disabled bar must leave the position at 0.
    EXPECT_FALSE(W.HorzBar()->isEnabled());
    W.HorzBar()->ScrollBy(50);
    EXPECT_EQ(W.Preview()->ScrollX(), 0);

    W.SetZoom(300);
    TScrollBar95* H = W.HorzBar();
    EXPECT_TRUE(H->isEnabled());
    // The bar counts in pixels of the zoomed print area, and its page is the visible width. With
    // borders of 0 the print area is the whole paper.
    EXPECT_EQ(H->Max(), W.Preview()->PrintRect().width());
    EXPECT_EQ(H->PageSize(), W.Preview()->width());
    EXPECT_EQ(H->SmallChange(), H->PageSize() / 10);
    H->ScrollBy(1000000);
    // A bar with a page size stops at Max - PageSize + 1, the convention of Windows scroll bars,
    // and not at Max. The oversized step must be clamped to that value.
    EXPECT_EQ(W.Preview()->ScrollX(), H->Max() - H->PageSize() + 1);

    // Shift scrolls horizontally by the small change, otherwise vertically.
    H->ScrollBy(-1000000);
    // The bar was sent back to 0 just before, so one step forward must land exactly on the small
    // change. The vertical position has not been moved yet, which makes the second check equally
    // exact.
    W.ScrollForward(Qt::ShiftModifier);
    EXPECT_EQ(W.Preview()->ScrollX(), H->SmallChange());
    W.ScrollForward(Qt::NoModifier);
    EXPECT_EQ(W.Preview()->ScrollY(), W.VertBar()->SmallChange());
}

TEST(Rulers, TicksSitOnThePaperAndMarkersFollowTheMouse)
{
    TLayoutWindow W;
    W.SetPrinterPage(false);
    W.SetLogicalUnitsPerMM(10);
    W.resize(700, 500);
    W.SetUserPage(140, 220, 0, 0);
    (void)W.grab();
    TPreview* P = W.Preview();
    // front() on an empty vector is undefined, so the test stops here if no ticks were produced.
    ASSERT_FALSE(W.HorzLongTicks().empty());
    // The 0 and 10 cm ticks of the horizontal ruler lie over the paper's
    // left edge and its 100 mm line.
    const int Left = P->x() + P->PageRect().left();
    EXPECT_EQ(W.HorzLongTicks().front().Pixel, Left);
    for (const auto& T : W.HorzLongTicks()) {
        if (T.Mm == 100) {
            EXPECT_NEAR(T.Pixel, Left + P->LogicalToPixels(QPoint(1000, 0)).x(), 1);
        }
    }
    EXPECT_TRUE(W.HorzLongTicks().front().Labelled);
    EXPECT_EQ(W.VertLongTicks().front().Pixel, P->y() + P->PageRect().top());

    // Inside the print area both markers show; outside they hide; leaving
    // the surface hides them.
    bool Left0 = false;
    // Left0 records that the leave event is passed on to the window's handler; Left above is a
    // pixel position and has nothing to do with it.
    W.OnLayoutMouseLeaving = [&](TLayoutWindow*) { Left0 = true; };
    // The handler takes logical units: 500 and 300 are 50 and 30 mm at 10 units per mm, which is
    // why RulerX is asked for 50.0.
    P->OnMouseMove(P, Qt::NoModifier, 500, 300);
    EXPECT_EQ(W.MarkerX(), P->RulerX(50.0) + Left);
    EXPECT_GE(W.MarkerY(), 0);
    EXPECT_TRUE(P->MouseCaptured());
    // 2500 units are 250 mm, beyond the 220 mm wide page. The vertical position is still valid,
    // yet both markers go to -1, the value for hidden.
    P->OnMouseMove(P, Qt::NoModifier, 2500, 300);
    EXPECT_EQ(W.MarkerX(), -1);
    EXPECT_EQ(W.MarkerY(), -1);
    // Moves back inside first so that the markers show again; otherwise the -1 after leaving would
    // only be left over from the move before.
    P->OnMouseMove(P, Qt::NoModifier, 500, 300);
    P->OnMouseLeaving(P);
    EXPECT_TRUE(Left0);
    EXPECT_EQ(W.MarkerX(), -1);
}

// ---------------------------------------------------------------------------
// The main window's page view

namespace {

struct TPageViewFixture : TMainWindowFixture
{

    QStringList TabTexts(QTabBar* Bar) const
    {
        QStringList L;
        for (int I = 0; I < Bar->count(); ++I)
            L << Bar->tabText(I);
        return L;
    }
};

} // namespace

TEST_F(TPageViewFixture, SheetTabsFollowTheirOrderAndBookletsHaveNoCompleteSheet)
{
    // The kinds are handed over unsorted, and the tabs still come in their fixed order. UseKinds
    // adds to the kinds already in use, so the calls below extend this set up to all seven.
    UseKinds({4, 1, 6, 2, 3});
    EXPECT_EQ(TabTexts(Main->SheetTabs()),
              (QStringList{"Inlaycards", "Covercards", "Kombi (Inlay- + Covercard)", "Booklets",
                           "Bedruckare CD/DVD/BluRay", "Neue Blattart hinzufügen ..."}));
    // Labels come after sleeves and before printable discs; with all seven
    // kinds there is no tab that adds one.
    UseKinds({0});
    EXPECT_EQ(TabTexts(Main->SheetTabs()).at(4), QStringLiteral("CD/DVD-Etiketten"));
    EXPECT_EQ(TabTexts(Main->SheetTabs()).last(), QStringLiteral("Neue Blattart hinzufügen ..."));
    UseKinds({5});
    EXPECT_EQ(Main->SheetTabs()->count(), 7);
    EXPECT_EQ(Main->SheetTabs()->tabText(4), QStringLiteral("CD/DVD-Papphülle"));
    EXPECT_EQ(Main->SheetTabs()->tabText(5), QStringLiteral("CD/DVD-Etiketten"));

    // The tab index is not the kind's number: index 3 shows kind 4, and kind 0 sits between kinds
    // 5 and 6. Code that needs the kind has to ask CurrentBlattArt.
    Main->SheetTabs()->setCurrentIndex(3);
    EXPECT_EQ(Main->CurrentBlattArt(), 4);
    EXPECT_FALSE(TabTexts(Main->AreaTabs()).contains(QStringLiteral("Komplettes Blatt")));
    Main->SheetTabs()->setCurrentIndex(0);
    EXPECT_EQ(TabTexts(Main->AreaTabs()).last(), QStringLiteral("Komplettes Blatt"));
}

TEST_F(TPageViewFixture, RemovingTheFirstSheetKindShowsTheNextTabAfterAskingWithDefaultNo)
{
    UseKinds({1, 2});
    AddArea(100, 100, 300, 200, 0xFFFF0000u);
    QString Text;
    // "No" keeps everything.
    WhenShown([&](QDialog* W) {
        Text = W->findChild<QWidget*>(QStringLiteral("Text"))->property("text").toString();
        W->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    });
    Main->RemoveSheetKind();
    EXPECT_TRUE(Text.contains(QStringLiteral("\"Inlaycards\"")));
    EXPECT_EQ(Main->Document().Felder(1).Count(), 1);

    WhenShown([&](QDialog* W) { W->findChild<QPushButton*>(QStringLiteral("Button1"))->click(); });
    Main->RemoveSheetKind();
    // After the confirmation the fields of kind 1 are gone and its sheet entry is back at the
    // pool's empty default. The tab at index 0 now belongs to kind 2, so the current kind has to
    // change although the index stays the same.
    EXPECT_EQ(Main->Document().Felder(1).Count(), 0);
    EXPECT_EQ(Main->Document().Layout().GetBlattInfo(1), Main->Document().Layout().Pool().EmptyDefault());
    EXPECT_EQ(Main->SheetTabs()->tabText(0), QStringLiteral("Covercards"));
    EXPECT_EQ(Main->CurrentBlattArt(), 2);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Inlaycards entfernen"));
}

TEST_F(TPageViewFixture, SwitchingAreasAndKindsRestoresEachZoom)
{
    UseKinds({1, 2});
    QTabBar* Areas = Main->AreaTabs();
    // With a single area tab the first and the last would be the same, and the test could not tell
    // two remembered zooms apart.
    ASSERT_GE(Areas->count(), 2);
    const int InlayW = Main->PageView()->UserWidth();
    Main->ZoomBar()->SetPosition(250);
    EXPECT_EQ(Main->ZoomText()->text(), QStringLiteral("250%"));
    EXPECT_EQ(Main->PageView()->Zoom(), 250);

    // The complete sheet has its own size and zoom.
    Areas->setCurrentIndex(Areas->count() - 1);
    // The complete sheet has no current area, so code using CurrentBereich has to expect null
    // there. Its width of 210 mm is that of an A4 sheet.
    EXPECT_EQ(Main->CurrentBereich(), nullptr);
    EXPECT_EQ(Main->PageView()->Zoom(), 100);
    EXPECT_EQ(Main->PageView()->UserWidth(), 210);
    Main->ZoomBar()->SetPosition(150);

    // Another kind and back: each tab returns with its zoom.
    Main->SheetTabs()->setCurrentIndex(1);
    EXPECT_EQ(Main->CurrentBlattArt(), 2);
    EXPECT_EQ(Main->PageView()->Zoom(), 100);
    // Coming back to the first kind restores the chosen area tab as well as the zoom: the complete
    // sheet with 150, then the first area with its 250 and its old width. Zoom is remembered per
    // area tab and not per kind.
    Main->SheetTabs()->setCurrentIndex(0);
    EXPECT_EQ(Main->AreaTabs()->currentIndex(), Main->AreaTabs()->count() - 1);
    EXPECT_EQ(Main->PageView()->Zoom(), 150);
    Main->AreaTabs()->setCurrentIndex(0);
    EXPECT_EQ(Main->PageView()->Zoom(), 250);
    EXPECT_EQ(Main->PageView()->UserWidth(), InlayW);
}

TEST_F(TPageViewFixture, WheelZoomsOrScrollsAndTheEmptyDocumentInvites)
{
    // Without a sheet kind only the invitation is drawn.
    const QImage Empty = Main->PageView()->Preview()->grab().toImage();
    EXPECT_EQ(Main->AreaTabs()->count(), 0);
    // Any pixel of the exact grey 0x808080 counts as the invitation, wherever it is drawn; both
    // loops end at the first hit.
    bool Grey = false;
    for (int Y = 0; Y < Empty.height() && !Grey; ++Y)
        for (int X = 0; X < Empty.width() && !Grey; ++X)
            Grey = (PixelAt(Empty, X, Y) & 0xFFFFFF) == 0x808080u;
    EXPECT_TRUE(Grey);

    UseKinds({2});
    // The first argument gives the direction: false zooms in from 100 to 125, true goes back by
    // the same step. With Shift the wheel scrolls sideways and leaves the zoom alone.
    Main->MouseWheel(false, Qt::NoModifier);
    EXPECT_EQ(Main->ZoomBar()->Position(), 125);
    Main->MouseWheel(true, Qt::NoModifier);
    EXPECT_EQ(Main->ZoomBar()->Position(), 100);
    // Zoom 300 makes the paper wider than the view; at 100 there would be no way to scroll and the
    // check below could not succeed.
    Main->ZoomBar()->SetPosition(300);
    Main->MouseWheel(true, Qt::ShiftModifier);
    EXPECT_EQ(Main->PageView()->Preview()->ScrollX(), Main->PageView()->HorzBar()->SmallChange());
}

TEST_F(TPageViewFixture, AreaFieldsArePaintedAndScrollToFieldCentresThem)
{
    UseKinds({2});
    TFeldFlaeche* F = AddArea(600, 500, 300, 200, 0xFF0000FFu);
    TPreview* P = Main->PageView()->Preview();
    P->InvalidatePage();
    QImage Shot = P->grab().toImage();
    // The field starts at (600, 500) and measures 300 x 200 units, so (750, 600) is its centre.
    // The colour is compared with a tolerance because the page passes through rendering and
    // scaling.
    QPoint C = P->PageMapping().map(QPoint(750, 600));
    EXPECT_LT(ColorDistance(PixelAt(Shot, C.x(), C.y()), 0xFF0000FFu), 40);

    Main->SetCurrentFeld(F);
    // At zoom 100 the paper is in full view and the command for scrolling to the field is off; it
    // comes on at 400, when only part of the paper shows.
    EXPECT_FALSE(Main->Action(QStringLiteral("AcAnzeigeFeld"))->isEnabled());
    Main->ZoomBar()->SetPosition(400);
    EXPECT_TRUE(Main->Action(QStringLiteral("AcAnzeigeFeld"))->isEnabled());
    // The field lies in the print area: zooming in centres it.
    C = P->PageMapping().map(QPoint(750, 600));
    EXPECT_NEAR(C.x(), P->PageRect().center().x(), P->width() / 10);
    EXPECT_NEAR(C.y(), P->PageRect().center().y(), P->height() / 10);
    Shot = P->grab().toImage();
    EXPECT_LT(ColorDistance(PixelAt(Shot, C.x(), C.y()), 0xFF0000FFu), 40);

    // The selection panel shows the one field in millimetres.
    EXPECT_EQ(Main->SelectionPanel()->currentIndex(), 0);
    // Position and size are shown in millimetres with a decimal comma: 600 and 500 units become
    // 60,0 and 50,0. Once a second field joins the selection the panel turns to its other page and
    // the position stays empty.
    EXPECT_EQ(Main->SelectionTexts().at(2), QStringLiteral("60,0 / 50,0"));
    EXPECT_EQ(Main->SelectionTexts().at(3), QStringLiteral("30,0 × 20,0"));
    Main->SetCurrentFeld(AddArea(100, 100, 50, 50, 0xFF00FF00u), true);
    EXPECT_EQ(Main->SelectionPanel()->currentIndex(), 1);
    EXPECT_TRUE(Main->SelectionTexts().at(2).isEmpty());
}

TEST_F(TPageViewFixture, FieldDialogsRunInsideOneUndoStep)
{
    UseKinds({2});
    TFeldFlaeche* F = AddArea(100, 100, 300, 200, 0xFFFF0000u);
    Main->SetCurrentFeld(F);
    // Without a dialog for the kind the command stays off.
    RegisterFeldDialog(ftFlaeche, {});
    Main->UpdateActions();
    EXPECT_FALSE(Main->Action(QStringLiteral("AcFelderEigenschaft"))->isEnabled());
    RegisterFeldDialogs();

    bool Confirm = false;
    // Starts at -2 because -1 is itself a page number passed to the dialog; a value of -1
    // afterwards proves that the dialog was called.
    int Pages = -2;
    // This replaces the dialog registered just before. The first function stands in for the modal
    // dialog and returns whether it was confirmed, the second names the pages for the submenu.
    TFrmMain::RegisterFieldDialog(ftFlaeche, {[&](TFeldBasis*, TLayoutWindow*, int Page) {
                                                   Pages = Page;
                                                   return Confirm;
                                               },
                                               [] { return QStringList{"Position", "Rahmen", "Füllung"}; }});
    Main->UpdateActions();
    EXPECT_TRUE(Main->Action(QStringLiteral("AcFelderEigenschaft"))->isEnabled());

    // Cancelled on an existing field: the undo list is as before.
    const int Before = Main->Undo()->Count();
    Main->EditFieldProperties(-1);
    EXPECT_EQ(Pages, -1);
    EXPECT_EQ(Main->Undo()->Count(), Before);
    // Confirmed: one step with the kind's caption.
    Confirm = true;
    Main->EditFieldProperties(2);
    EXPECT_EQ(Main->Undo()->Count(), Before + 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Änderung Fläche"));

    // The properties submenu lists the dialog's pages below the first item;
    // the third entry opens page 2.
    Main->PrepareFieldPopup();
    QMenu* Sub = Main->FieldPopup()->findChild<QMenu*>(QStringLiteral("MIFeldEigenschaften"));
    ASSERT_NE(Sub, nullptr);
    // Three page names plus the entry for the last chosen property make four, so an entry's index
    // is its page number plus 1. Preparing the menu a second time must rebuild these entries and
    // not append to them.
    ASSERT_EQ(Sub->actions().size(), 4);
    EXPECT_EQ(Sub->actions().at(0)->text(), QStringLiteral("Zuletzt ausgewählte &Eigenschaft"));
    Sub->actions().at(3)->trigger();
    EXPECT_EQ(Pages, 2);
    Main->PrepareFieldPopup();
    EXPECT_EQ(Sub->actions().size(), 4);

    // Cancelled on a newly drawn field: the field goes in a deletion step.
    Confirm = false;
    TFeldFlaeche* Fresh = AddArea(500, 500, 100, 100, 0xFF00FF00u);
    // IsNew is what separates the two ways of cancelling: an existing field stays untouched, a new
    // one is removed again.
    Fresh->IsNew = true;
    Main->SetCurrentFeld(Fresh);
    const int Count = Main->Document().Felder(2).Count();
    // Count and steps are read afresh here, since the confirmed call from the submenu and the
    // added field came after the earlier reading.
    const int Steps = Main->Undo()->Count();
    Main->EditFieldProperties(-1);
    EXPECT_EQ(Main->Document().Felder(2).Count(), Count - 1);
    EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
    EXPECT_TRUE(Main->Undo()->LastCaption().endsWith(QStringLiteral(" löschen")));
    EXPECT_EQ(Main->CurrentFeld(), nullptr);
    // The registered functions hold references to this test's local variables, so the registration
    // has to go before those end.
    TFrmMain::RegisterFieldDialog(ftFlaeche, {});
}

// Screenshots of the page view at zoom 100 and 200 for looking at, into the
// folder MV_SCREENSHOT_DIR names (run with --gtest_also_run_disabled_tests).
TEST_F(TPageViewFixture, DISABLED_Screenshots)
{
    UseKinds({1, 2});
    AddArea(100, 100, 400, 300, 0xFF3060C0u);
    AddArea(600, 400, 500, 250, 0xFFE0A020u);
    Main->SetCurrentFeld(AddArea(300, 700, 300, 300, 0xFF20A040u));
    for (int Zoom : {100, 200}) {
        Main->ZoomBar()->SetPosition(Zoom);
        Main->PageView()->Preview()->InvalidatePage();
        SaveScreenshotFile(Main->grab().toImage(), QStringLiteral("pageview-%1.png").arg(Zoom));
    }
    // The last area tab is the complete sheet, captured once after the two zoom levels of the
    // single area.
    Main->AreaTabs()->setCurrentIndex(Main->AreaTabs()->count() - 1);
    SaveScreenshotFile(Main->grab().toImage(), QStringLiteral("pageview-sheet.png"));
}

TEST_F(TPageViewFixture, ToolModesShowTheFadedPageRenderedOnce)
{
    UseKinds({2});
    AddArea(200, 200, 600, 600, 0xFF0000FFu);
    TPreview* P = Main->PageView()->Preview();
    Main->SetToolMode(false, true);
    QImage Shot = P->grab().toImage();
    TGPBitmap* Faded = Main->FadedPage();
    ASSERT_NE(Faded, nullptr);
    // The field shows pale and grey.
    const QPoint C = P->PageMapping().map(QPoint(500, 500));
    const ARGB Pixel = PixelAt(Shot, C.x(), C.y());
    // Nearly equal channels mean grey. Pure blue turned to grey alone would be very dark, at about
    // 29 of 255, so a red value above 100 shows that the picture was lightened too.
    const int R = (Pixel >> 16) & 0xFF, G = (Pixel >> 8) & 0xFF, B = Pixel & 0xFF;
    EXPECT_LE(std::max({R, G, B}) - std::min({R, G, B}), 8);
    EXPECT_GT(R, 100);
    // Repainting keeps the faded copy; scrolling or leaving the mode drops it.
    P->InvalidatePage();
    (void)P->grab();
    // The same pointer after another grab means that the faded copy was reused and not rendered
    // again.
    EXPECT_EQ(Main->FadedPage(), Faded);
    Main->SetToolMode(false, false);
    EXPECT_EQ(Main->FadedPage(), nullptr);
    Shot = P->grab().toImage();
    EXPECT_LT(ColorDistance(PixelAt(Shot, C.x(), C.y()), 0xFF0000FFu), 40);
}

TEST_F(TPageViewFixture, TheSheetPopupOffersTheSideUnderTheMouse)
{
    UseKinds({1, 4});
    ASSERT_EQ(Main->CurrentBlattArt(), 1);
    QAction* Item = Main->SheetPopup()->findChild<QAction*>(QStringLiteral("MIEigenBereich"));
    ASSERT_NE(Item, nullptr);
    // The points are logical units, so 30, 700 and 1480 are 3, 70 and 148 mm from the left: the
    // left spine, the back and the right spine. The captions contain the & of their keyboard
    // shortcut and are UTF-8 because of the umlaut.
    const struct
    {
        int X;
        const char* Caption;
    } Rows[] = {{30, "Schalseite &links"}, {700, "&Rückseite"}, {1480, "Schmalseite &rechts"}};
    for (const auto& Row : Rows) {
        Main->PrepareSheetPopup(QPoint(Row.X, 500));
        EXPECT_TRUE(Item->isVisible()) << Row.X;
        EXPECT_EQ(Item->text(), QString::fromUtf8(Row.Caption)) << Row.X;
    }
    // The complete sheet offers no side.
    Main->AreaTabs()->setCurrentIndex(Main->AreaTabs()->count() - 1);
    Main->PrepareSheetPopup(QPoint(30, 500));
    EXPECT_FALSE(Item->isVisible());
}

TEST_F(TPageViewFixture, TextAlignmentItemsShowOnlyForTextFieldsAndRecordAStep)
{
    UseKinds({2});
    auto T = std::make_unique<TFeldText>(Main->CurrentBereich(), Main->PageView()->Preview(), 100.0f, 100.0f);
    T->IsNew = false;
    // The document takes ownership of the field, so the test goes on with the plain pointer
    // AddFeld returns, and T is empty from here on.
    TFeldText* Text = static_cast<TFeldText*>(Main->Document().Felder(2).AddFeld(std::move(T)));
    Main->SetCurrentFeld(Text);
    Main->PrepareFieldPopup();
    QAction* Right = Main->FieldPopup()->findChild<QAction*>(QStringLiteral("MITextAlign2"));
    ASSERT_NE(Right, nullptr);
    EXPECT_TRUE(Right->isVisible());
    const int Steps = Main->Undo()->Count();
    Right->trigger();
    EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), Text->GetTypName() + QStringLiteral(" - Text-Ausrichtung"));
    // The check mark is set while the menu is prepared, so the popup has to be prepared again
    // before the new alignment shows in it.
    Main->PrepareFieldPopup();
    EXPECT_TRUE(Right->isChecked());
    EXPECT_TRUE(Main->DocumentModified());

    // On an area field the items are hidden.
    Main->SetCurrentFeld(AddArea(500, 500, 100, 100, 0xFF00FF00u));
    Main->PrepareFieldPopup();
    EXPECT_FALSE(Right->isVisible());
}

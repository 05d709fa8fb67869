// The paragraph-format ruler: its scale and snapping, default-tab marks,
// adding, moving and deleting tab stops with the mouse, indent markers that
// write to the edit and keep their limits, and greyed markers.
#include "controls/TMyRichEdit.h"
#include "controls/TRichParaFormat.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Shared setup for the tests: a shown edit with two paragraphs and a ruler attached to it. Members
// are destroyed in reverse order, so the ruler goes before the edit it points to, and the
// destructor detaches it even before that.
struct TRulerFixture
{
    TMyRichEdit Edit;
    TRichParaFormat Ruler;
    TRulerFixture()
    {
        Edit.resize(400, 200);
        Edit.show();
        Edit.setPlainText(QStringLiteral("Absatz eins\nAbsatz zwei"));
        Ruler.resize(420, 30);
        Ruler.SetAssociate(&Edit);
        Ruler.show();
        Ruler.Reload();
    }
    ~TRulerFixture() { Ruler.SetAssociate(nullptr); }
    // Takes a point in ruler coordinates and derives the global one. A release reports no buttons
    // still held, while a press or move reports its button as held. sendEvent delivers
    // synchronously, so a test can check the edit as soon as this returns.
    void Mouse(QEvent::Type Type, QPoint At, Qt::MouseButton Button = Qt::LeftButton)
    {
        QMouseEvent e(Type, QPointF(At), Ruler.mapToGlobal(QPointF(At)), Type == QEvent::MouseButtonRelease ? Button : Button,
                      Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Button), Qt::NoModifier);
        QApplication::sendEvent(&Ruler, &e);
    }
    // One press, a single move straight to the target, then the release there. With From equal to
    // To it acts as a click.
    void Drag(QPoint From, QPoint To, Qt::MouseButton Button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, From, Button);
        Mouse(QEvent::MouseMove, To, Button);
        Mouse(QEvent::MouseButtonRelease, To, Button);
    }
    double Dpi() const { return Edit.ScreenLogPixels(); }
    // 1440 twips make an inch, so at 96 pixels per inch 720 twips give 48 pixels and 1000 give
    // 66.67, rounded to 67.
    int Px(int Twips) const { return int(std::lround(Twips / 1440.0 * Dpi())); }
};

} // namespace

TEST(RichParaFormat, ScaleSnapsToQuarterCentimetres)
{
    TRulerFixture f;
    const QRect band = f.Ruler.Band();
    EXPECT_EQ(band.width(), f.Edit.viewport()->width());
    const auto& snap = f.Ruler.SnapPositions();
    ASSERT_GT(snap.size(), 8u);
    // Kept as a double so that rounding happens once per mark: at 96 per inch a step is about 9.45
    // pixels, and four steps give 37.8, hence 38.
    const double q = f.Dpi() / 2.54 / 4;
    EXPECT_EQ(snap[0], band.left());
    EXPECT_EQ(snap[4], int(std::lround(band.left() + 4 * q))); // 38 pixels at 96 per inch
    // Offsets of 2 and 3 pixels stay under half a step at 96 per inch, about 4.7, so the same mark
    // is still the nearest from either side.
    EXPECT_EQ(f.Ruler.SnapToScale(snap[4] + 2), snap[4]);
    EXPECT_EQ(f.Ruler.SnapToScale(snap[4] - 3), snap[4]);
    // Positions beyond either end clamp to the first or last mark.
    EXPECT_EQ(f.Ruler.SnapToScale(-5), band.left());
    EXPECT_EQ(f.Ruler.SnapToScale(100000), snap.back());
}

TEST(RichParaFormat, DefaultTabMarksFollowTheLastTabStop)
{
    TRulerFixture f;
    const int left = f.Ruler.TabArea().left();
    std::vector<int> marks = f.Ruler.DefaultTabMarks();
    ASSERT_GE(marks.size(), 3u);
    EXPECT_EQ(marks[0], left + f.Px(720));
    EXPECT_EQ(marks[1], left + f.Px(1440));
    EXPECT_EQ(marks[2], left + f.Px(2160));
    EXPECT_LT(marks.back(), f.Ruler.RightX());
    f.Edit.SetTabStops({{1000, 0, 0}});
    f.Ruler.Reload();
    marks = f.Ruler.DefaultTabMarks();
    ASSERT_FALSE(marks.empty());
    // The stop at 1000 twips suppresses the default mark at 720; the next multiple of 720 after it
    // is 1440.
    EXPECT_EQ(marks[0], left + f.Px(1440));
    // a first-line indent hides the marks before it
    f.Edit.SetTabStops({});
    // The indent is given in pixels, so the twips are converted first. The custom stop was cleared
    // above, which leaves the indent as the only cause of the missing 720 mark.
    f.Edit.SetFirstIndent(f.Px(1000));
    f.Ruler.Reload();
    EXPECT_EQ(f.Ruler.DefaultTabMarks().front(), left + f.Px(1440));
}

TEST(RichParaFormat, TabStopsAreAddedMovedAndDeletedWithTheMouse)
{
    TRulerFixture f;
    const QRect area = f.Ruler.TabArea();
    const int left = area.left();
    const int y = area.top() + 2;
    const int at = f.Ruler.SnapPositions()[8];
    // a click adds a left tab without leader at the mark
    f.Drag(QPoint(at + 1, y), QPoint(at + 1, y));
    std::vector<TRtfTabStop> stops = f.Edit.TabStops();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].Kind, 0);
    EXPECT_EQ(stops[0].Leader, 0);
    // The stop is stored in twips. The click landed one pixel beside the mark, which is 15 twips
    // at 96 per inch, so a tolerance of 1 passes only if the position was snapped.
    EXPECT_NEAR(stops[0].Position, (at - left) / f.Dpi() * 1440, 1);
    // the middle button steps the alignment
    f.Drag(QPoint(at, y), QPoint(at, y), Qt::MiddleButton);
    EXPECT_EQ(f.Edit.TabStops().at(0).Kind, 1);
    // dragged along, it moves; dragged out of the strip, it is deleted
    const int to = f.Ruler.SnapPositions()[12];
    f.Drag(QPoint(at, y), QPoint(to, y));
    stops = f.Edit.TabStops();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0].Position, (to - left) / f.Dpi() * 1440, 1);
    // Only the height changes here: the release lies 20 pixels below the strip, at the stop's own
    // x.
    f.Drag(QPoint(to, y), QPoint(to, area.bottom() + 20));
    EXPECT_TRUE(f.Edit.TabStops().empty());
    // a tab released on another one is deleted
    f.Drag(QPoint(at, y), QPoint(at, y));
    f.Drag(QPoint(to, y), QPoint(to, y));
    ASSERT_EQ(f.Edit.TabStops().size(), 2u);
    f.Drag(QPoint(to, y), QPoint(at, y));
    EXPECT_EQ(f.Edit.TabStops().size(), 1u);
}

TEST(RichParaFormat, IndentMarkersWriteToTheEditWithinTheirLimits)
{
    TRulerFixture f;
    const QRect band = f.Ruler.Band();
    // QRect::bottom() is the last row inside the rectangle, so 1 is added before halving. The
    // first-line marker is grabbed above the band, the left and right markers just below this
    // middle.
    const int mid = (band.top() + band.bottom() + 1) / 2;
    const auto& snap = f.Ruler.SnapPositions();
    // the first-line marker
    f.Drag(QPoint(f.Ruler.FirstX(), band.top() - 2), QPoint(snap[4], band.top() - 2));
    EXPECT_EQ(f.Edit.FirstIndent(), snap[4] - band.left());
    // The left indent is relative to the first-line indent, so their sum is where the following
    // lines start. Moving the first line to 38 pixels must therefore set the left indent to -38.
    EXPECT_EQ(f.Edit.FirstIndent() + f.Edit.LeftIndent(), 0); // the following lines stay
    // the left marker
    f.Drag(QPoint(f.Ruler.LeftX(), mid + 3), QPoint(snap[8], mid + 3));
    EXPECT_EQ(f.Edit.FirstIndent() + f.Edit.LeftIndent(), snap[8] - band.left());
    // the right marker stops at the band's end
    f.Drag(QPoint(f.Ruler.RightX(), mid + 3), QPoint(band.right() + 50, mid + 3));
    EXPECT_EQ(f.Edit.RightIndent(), 0);
    f.Drag(QPoint(f.Ruler.RightX(), mid + 3), QPoint(snap[snap.size() - 5], mid + 3));
    // Measured from left plus width, since QRect::right() would be one pixel short.
    EXPECT_EQ(f.Edit.RightIndent(), band.left() + band.width() - snap[snap.size() - 5]);
    // the left marker cannot come within half an inch of the right one
    f.Drag(QPoint(f.Ruler.LeftX(), mid + 3), QPoint(f.Ruler.RightX() - 5, mid + 3));
    // The target is only 5 pixels from the right marker, so the move is refused and the indent
    // keeps its earlier value instead of going to the nearest allowed place.
    EXPECT_EQ(f.Edit.FirstIndent() + f.Edit.LeftIndent(), snap[8] - band.left());
}

TEST(RichParaFormat, MarkersAreGreyedForParagraphsThatDiffer)
{
    TRulerFixture f;
    f.Edit.SetFirstIndent(30); // the first paragraph only
    QTextCursor c = f.Edit.textCursor();
    c.select(QTextCursor::Document);
    // textCursor() returns a copy, so the selection takes effect only once it is set back.
    f.Edit.setTextCursor(c);
    f.Ruler.Reload();
    EXPECT_FALSE(f.Ruler.FirstIndentConsistent());
    EXPECT_TRUE(f.Ruler.RightIndentConsistent());
    QStringList captions;
    // Separators become "-" so that the comparison covers grouping and order as well as the
    // captions with their mnemonics.
    for (QAction* a : f.Ruler.TabPopup()->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Tabstop &links"), QStringLiteral("Tabstop &zentriert"),
                                     QStringLiteral("Tabstop &rechts"), QStringLiteral("Tabstop &dezimal"),
                                     QStringLiteral("-"), QStringLiteral("Füllzeichen: &Keine"),
                                     QStringLiteral("Füllzeichen: &Punkte"), QStringLiteral("Füllzeichen: &Striche"),
                                     QStringLiteral("Füllzeichen: L&inie"), QStringLiteral("Füllzeichen: Di&cke Linie"),
                                     QStringLiteral("Füllzeichen: D&oppelte Linie")}));
}

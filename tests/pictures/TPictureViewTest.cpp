// The picture view as the gallery uses it: cells laid out in rows with a
// scroll range for all rows, clicks that hit pictures but not the space
// between them, selection confirmed on release, extended selection with
// Shift and Ctrl, the empty text, and the insertion marker with automatic
// scrolling while something is dragged over the view.
#include "common/Screenshot.h"
#include "pictures/TPictureView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TViewScene
{
    TPictureView View;
    int Numbers[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QList<int> Confirmed;  // indexes reported by OnSelectItem

    TViewScene()
    {
        View.SetPictureSize(40);
        // Four columns of 48 pixels next to the scroll bar.
        View.resize(4 * 48 + 4 + View.ScrollBar()->sizeHint().width(), 110);
        QList<void*> Items;
        for (int& N : Numbers)
            Items += &N;
        View.SetItems(Items);
        View.OnPaintItem = [](TPictureView*, QPainter& P, const QRect& Cell, void* Item, bool Selected) {
            P.fillRect(Cell, Selected ? QColor(200, 0, 0) : QColor(0, 0, 200));
            P.setPen(Qt::white);
            P.drawText(Cell, Qt::AlignCenter, QString::number(*static_cast<int*>(Item)));
        };
        View.OnSelectItem = [this](TPictureView*, int Index, void*) { Confirmed += Index; };
        View.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&View));
    }
    void Click(int Index, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        QTest::mouseClick(&View, Qt::LeftButton, Mods, View.CellRect(Index).center());
    }
    QList<int> SelectedIndexes() const
    {
        QList<int> Result;
        for (int I = 0; I < View.Items().size(); ++I)
            if (View.IsSelected(I))
                Result += I;
        return Result;
    }
};

} // namespace

TEST(PictureView, CellsRowsAndHits)
{
    TViewScene S;
    EXPECT_EQ(S.View.Columns(), 4);
    EXPECT_EQ(S.View.Rows(), 3);
    EXPECT_EQ(S.View.ScrollMaximum(), 3 * 48 + 8);
    EXPECT_EQ(S.View.ItemAt(8 + 48 + 10, 8 + 10), 1);
    // The 8 pixels between two cells and above the first row hit nothing.
    EXPECT_EQ(S.View.ItemAt(8 + 40 + 4, 8 + 10), -1);
    EXPECT_EQ(S.View.ItemAt(20, 4), -1);
    // Cells 10 and 11 do not exist.
    EXPECT_EQ(S.View.ItemAt(8 + 2 * 48 + 10, 8 + 2 * 48 + 10), -1);
    QTest::mouseClick(&S.View, Qt::LeftButton, Qt::NoModifier, QPoint(8 + 40 + 4, 20));
    EXPECT_TRUE(S.Confirmed.isEmpty());
    EXPECT_EQ(S.View.CurrentItem(), nullptr);
}

TEST(PictureView, SingleSelectionConfirmsOnRelease)
{
    TViewScene S;
    QTest::mousePress(&S.View, Qt::LeftButton, Qt::NoModifier, S.View.CellRect(5).center());
    EXPECT_TRUE(S.View.IsSelected(5));
    EXPECT_TRUE(S.Confirmed.isEmpty());
    QTest::mouseRelease(&S.View, Qt::LeftButton, Qt::NoModifier, S.View.CellRect(5).center());
    EXPECT_EQ(S.Confirmed, QList<int>{5});
    EXPECT_EQ(S.View.CurrentItem(), &S.Numbers[5]);
    S.Click(5);  // already selected: confirmed again
    EXPECT_EQ(S.Confirmed, (QList<int>{5, 5}));
    S.Click(2);
    EXPECT_EQ(S.SelectedIndexes(), QList<int>{2});
    const QImage Picture = SaveScreenshot(&S.View, QStringLiteral("picture-view"));
    EXPECT_EQ(Picture.pixelColor(S.View.CellRect(2).center() + QPoint(12, 12)), QColor(200, 0, 0));
    EXPECT_EQ(Picture.pixelColor(S.View.CellRect(5).center() + QPoint(12, 12)), QColor(0, 0, 200));

    // The wheel scrolls by rows.
    QWheelEvent Wheel(QPointF(20, 20), S.View.mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&S.View, &Wheel);
    EXPECT_EQ(S.View.ScrollBar()->value(), std::min(48, S.View.ScrollBar()->maximum()));
}

TEST(PictureView, ExtendedSelectionWithShiftAndCtrl)
{
    TViewScene S;
    S.View.SetMultiSelect(true);
    S.Click(1);
    S.Click(6, Qt::ShiftModifier);
    EXPECT_EQ(S.SelectedIndexes(), (QList<int>{1, 2, 3, 4, 5, 6}));
    S.Click(8, Qt::ControlModifier);
    EXPECT_EQ(S.SelectedIndexes(), (QList<int>{1, 2, 3, 4, 5, 6, 8}));
    S.Click(3, Qt::ControlModifier);
    EXPECT_EQ(S.SelectedIndexes(), (QList<int>{1, 2, 4, 5, 6, 8}));
    S.Click(7);
    EXPECT_EQ(S.SelectedIndexes(), QList<int>{7});
    S.View.SetMultiSelect(false);
    EXPECT_TRUE(S.SelectedIndexes().isEmpty());
}

TEST(PictureView, EmptyTextIsCentred)
{
    TPictureView View;
    View.resize(200, 120);
    View.SetEmptyText(QStringLiteral("Keine Bilder vorhanden"));
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    EXPECT_EQ(View.Columns(), 0);
    const QImage Picture = SaveScreenshot(&View, QStringLiteral("picture-view-empty"));
    // Some dark text pixels near the centre of the client area, none near
    // the top.
    auto DarkIn = [&](const QRect& R) {
        int N = 0;
        for (int Y = R.top(); Y <= R.bottom(); ++Y)
            for (int X = R.left(); X <= R.right(); ++X)
                N += qGray(Picture.pixel(X, Y)) < 128;
        return N;
    };
    const QRect Client = View.ClientRect();
    EXPECT_GT(DarkIn(QRect(Client.center() - QPoint(40, 6), QSize(80, 12))), 10);
    EXPECT_EQ(DarkIn(QRect(0, 0, Client.width(), 20)), 0);
}

TEST(PictureView, DraggingOverShowsTheMarkerAndScrolls)
{
    TViewScene S;
    S.View.resize(S.View.width(), 70);
    QList<int> Dropped;
    S.View.OnDragOver = [](TPictureView*, const QMimeData* Data, const QPoint&) { return Data->hasText(); };
    S.View.OnDragDrop = [&](TPictureView*, const QMimeData*, int Index) { Dropped += Index; };
    QMimeData Data;
    Data.setText(QStringLiteral("bild"));
    auto Move = [&](QPoint At) {
        QDragMoveEvent Event(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&S.View, &Event);
        return Event.isAccepted();
    };
    QDragEnterEvent Enter(S.View.CellRect(1).center(), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&S.View, &Enter);
    EXPECT_TRUE(Enter.isAccepted());
    EXPECT_TRUE(Move(S.View.CellRect(2).center()));
    EXPECT_EQ(S.View.MarkerCell(), QPoint(2, 0));
    EXPECT_EQ(S.View.AutoScrollDirection(), 0);
    // Near the bottom edge the view scrolls down by rows.
    EXPECT_TRUE(Move(QPoint(30, S.View.ClientRect().bottom() - 2)));
    EXPECT_EQ(S.View.AutoScrollDirection(), 1);
    QElapsedTimer Clock;
    Clock.start();
    while (S.View.ScrollBar()->value() < 48 && Clock.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_GE(S.View.ScrollBar()->value(), 48);
    // Past the last item the marker stands after it.
    EXPECT_TRUE(Move(QPoint(8 + 3 * 48 + 10, 30)));
    QDropEvent Drop(QPointF(8 + 3 * 48 + 10, 30), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&S.View, &Drop);
    EXPECT_EQ(S.View.MarkerCell(), QPoint(-1, -1));
    EXPECT_EQ(S.View.AutoScrollDirection(), 0);
    ASSERT_EQ(Dropped.size(), 1);

    QMimeData Other;
    Other.setData(QStringLiteral("application/octet-stream"), "x");
    QDragEnterEvent Refused(S.View.CellRect(1).center(), Qt::CopyAction, &Other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&S.View, &Refused);
    EXPECT_FALSE(Refused.isAccepted());
    EXPECT_EQ(S.View.MarkerCell(), QPoint(-1, -1));
}

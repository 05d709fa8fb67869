/*
 * Draws a paragraph ruler for an associated rich edit and lets the mouse move its indents and tab
 * stops. Reload copies the edit's indents and tabs into pixel positions, paintEvent draws them,
 * and the mouse handlers change only these copies until the button is released, when the result is
 * written to the edit and read back. While a drag runs, Reload leaves the copies alone, so FDrag
 * must be None before the edit's values can show again. Marker and tab positions are pixels of the
 * unscrolled ruler: painting subtracts FScrollOffset and mouse positions have it added.
 */
#include "controls/TRichParaFormat.h"
#include "controls/TMyRichEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace {

// The alignment glyphs: a stem in columns 3 and 4 and a foot in rows 4 and 5.
void DrawTabGlyph(QPainter& P, int X, int Top, int Alignment)
{
    // The stem's left column lands on X itself, so X is the tab's exact position and the foot
    // shows which way the text runs from it.
    const int left = X - 3;
    P.fillRect(left + 3, Top, 2, 4, Qt::black);
    // First and last column of the foot for each alignment, both included: 0 reaches right of the
    // stem, 2 left of it, 1 and 3 to both sides; 3 gets a dot as well.
    static const int feet[4][2] = {{3, 7}, {0, 7}, {0, 4}, {0, 7}};
    const int a = std::clamp(Alignment, 0, 3);
    P.fillRect(left + feet[a][0], Top + 4, feet[a][1] - feet[a][0] + 1, 2, Qt::black);
    if (a == 3)
        P.fillRect(left + 6, Top + 1, 2, 2, Qt::black);
}

} // namespace

TRichParaFormat::TRichParaFormat(QWidget* Parent) : QWidget(Parent)
{
    resize(width(), 30);
    setMinimumHeight(30);
}

TRichParaFormat::~TRichParaFormat()
{
    // The edit keeps a plain link back to its ruler, which must not outlive the ruler.
    if (FEdit)
        FEdit->ParaRuler = nullptr;
    // The guide is a child of the edit's viewport, not of the ruler, so Qt does not delete it
    // along with the ruler's children.
    delete FGuide;
}

// Pixels per inch for every conversion here: the edit's own value when there is one, so that ruler
// and text share a scale, else the primary screen's, else 96.
double TRichParaFormat::Dpi() const
{
    if (FEdit)
        return FEdit->ScreenLogPixels();
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchY() : 96.0;
}

// A twip is 1/1440 inch. At 96 pixels per inch a pixel is 15 twips, so 1000 twips become 67
// pixels, and ToTwips turns 67 pixels into 1005: a round trip lands on whole pixels.
int TRichParaFormat::ToPixels(int Twips) const
{
    return int(std::lround(Twips / 1440.0 * Dpi()));
}

int TRichParaFormat::ToTwips(int Pixels) const
{
    return int(std::lround(Pixels / Dpi() * 1440));
}

void TRichParaFormat::SetAssociate(TMyRichEdit* Edit)
{
    if (FEdit == Edit)
        return;
    if (FEdit) {
        // Drops both connections made below, so the former edit can neither reload this ruler nor
        // clear FEdit after it points to another edit.
        disconnect(FEdit, nullptr, this, nullptr);
        FEdit->ParaRuler = nullptr;
    }
    FEdit = Edit;
    if (FEdit) {
        FEdit->ParaRuler = this;
        FTextWidth = FEdit->viewport()->width();
        connect(FEdit, &TMyRichEdit::SelectionChangedForRuler, this, [this] {
            Reload();
            repaint();
        });
        // Without this the ruler would go on using the edit after its destruction; with FEdit null
        // the methods fall back or return early.
        connect(FEdit, &QObject::destroyed, this, [this] { FEdit = nullptr; });
    }
    Reload();
    update();
}

void TRichParaFormat::SetTextWidth(int Value)
{
    if (Value == FTextWidth)
        return;
    FTextWidth = Value;
    Reload();
    update();
}

void TRichParaFormat::SetScrollOffset(int Value)
{
    // How far the text width with a margin on both sides exceeds the widget; the offset is held
    // between 0 and this.
    const int limit = FTextWidth + 2 * Margin - width();
    if (limit <= 0)
        return;
    const int v = std::clamp(Value, 0, limit);
    if (v != FScrollOffset) {
        FScrollOffset = v;
        update();
    }
}

// The white scale strip, centred vertically. With an edit it is as wide as the text and may reach
// past the widget, which is what scrolling is for; without one it fits the widget.
QRect TRichParaFormat::Band() const
{
    const int w = FEdit ? FTextWidth : width() - 2 * Margin;
    return QRect(Margin, (height() - BandHeight) / 2, std::max(0, w), BandHeight);
}

// The strip below the scale where tab stops lie. It shares the band's left and right edges, so a
// tab's distance from its left is the distance from the text's left edge.
QRect TRichParaFormat::TabArea() const
{
    const QRect b = Band();
    return QRect(QPoint(b.left(), b.bottom() + 2), QPoint(b.right(), height() - 1));
}

// Fills FSnap with the places a dragged marker can snap to, a quarter of a centimetre apart: about
// 9.45 pixels at 96 per inch. The sum runs in fractions and only each mark is rounded, so errors
// do not add up. The first entry is the band's left edge; its right edge is not included, which
// mouseMoveEvent makes up for.
void TRichParaFormat::BuildSnap()
{
    const QRect b = Band();
    const double q = Dpi() / 2.54 / 4;
    FSnap.assign(1, b.left());
    const int right = b.left() + b.width();
    for (double d = b.left() + q; std::lround(d) < right; d += q)
        FSnap.push_back(int(std::lround(d)));
}

// Returns the nearest mark; halfway between two, the right one wins, as the comparison is strict
// (marks 20 and 30 turn 25 into 30). Left of the scale gives its first mark, right of it the last.
int TRichParaFormat::SnapToScale(int X) const
{
    if (FSnap.empty() || X < 0)
        return Band().left();
    if (FSnap.size() == 1)
        return FSnap.front();
    for (size_t i = 0; i + 1 < FSnap.size(); ++i)
        if (X < FSnap[i + 1])
            return (X - FSnap[i] < FSnap[i + 1] - X) ? FSnap[i] : FSnap[i + 1];
    return FSnap.back();
}

// Takes the indents and tabs over from the edit. During a drag only the scale is rebuilt, since
// reading the edit then would throw away the dragged position and the index in FSelectedTab.
void TRichParaFormat::Reload()
{
    BuildSnap();
    if (!FEdit || FDrag != TRulerDrag::None)
        return;
    const QRect b = Band();
    FFirstX = b.left() + FEdit->FirstIndent();
    // The edit's left indent counts from the first line's edge, not from the text's edge, so the
    // first marker has to be placed before this one.
    FLeftX = FFirstX + FEdit->LeftIndent();
    FRightX = b.left() + b.width() - FEdit->RightIndent();
    // the markers are greyed when the selected paragraphs differ
    FFirstOk = FLeftOk = FRightOk = true;
    const QTextCursor c = FEdit->textCursor();
    const QTextBlockFormat f0 = c.blockFormat();
    // The bound is inclusive: a selection ending right at a paragraph's start counts that
    // paragraph too, and without a selection the caret's paragraph is still compared.
    for (QTextBlock blk = FEdit->document()->findBlock(c.selectionStart());
         blk.isValid() && blk.position() <= c.selectionEnd(); blk = blk.next()) {
        const QTextBlockFormat f = blk.blockFormat();
        // The first line's edge is margin plus text indent, while the left marker is judged by the
        // text indent alone, its distance from the first. Paragraphs with margins 20 and 40 and no
        // text indent grey only the first marker.
        FFirstOk &= f.leftMargin() + f.textIndent() == f0.leftMargin() + f0.textIndent();
        FLeftOk &= f.textIndent() == f0.textIndent();
        FRightOk &= f.rightMargin() == f0.rightMargin();
    }
    FTabs.clear();
    const int left = TabArea().left();
    for (const TRtfTabStop& t : FEdit->TabStops())
        FTabs.push_back({left + ToPixels(t.Position), t.Kind, t.Leader});
}

// Gives the positions of the default stops, every 720 twips (half an inch), that lie between the
// first line's marker and the right indent.
std::vector<int> TRichParaFormat::DefaultTabMarks() const
{
    std::vector<int> marks;
    const int left = TabArea().left();
    int twips = 720;
    if (!FTabs.empty()) {
        // Default stops resume at the first multiple of 720 beyond the last tab: 1000 gives 1440,
        // and exactly 720 gives 1440 as well. This takes the last entry as the rightmost, so FTabs
        // has to be sorted.
        const int last = ToTwips(FTabs.back().Position - left);
        twips = (last / 720 + 1) * 720;
    }
    for (int n = 0; n < 1000; ++n, twips += 720) {
        const int x = left + ToPixels(twips);
        if (x >= FRightX)
            break;
        if (x > FFirstX)
            marks.push_back(x);
    }
    return marks;
}

void TRichParaFormat::paintEvent(QPaintEvent*)
{
    // Outside a drag each paint reads the edit afresh; during one the dragged positions must
    // survive the repaint.
    if (FDrag == TRulerDrag::None)
        Reload();
    else
        BuildSnap();
    const QRect b = Band();
    // The whole ruler is drawn unscrolled into this pixmap, and its visible part is copied at the
    // end. The size is kept at 1 or more because a painter cannot work on an empty pixmap. The
    // inner block ends the painter before the pixmap is read.
    QPixmap bitmap(std::max(1, b.width() + 2 * Margin), std::max(1, height()));
    bitmap.fill(palette().color(QPalette::Window));
    {
        QPainter p(&bitmap);
        const bool active = FEdit && isEnabled();
        // the scale
        p.fillRect(b, active ? QColor(Qt::white) : palette().color(QPalette::Disabled, QPalette::Text));
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(8);
        p.setFont(font);
        p.setPen(Qt::black);
        for (size_t i = 1; i < FSnap.size(); ++i) {
            const int x = FSnap[i];
            // Four marks make a centimetre: every fourth carries its number (mark 8 shows 2), the
            // half gets a longer stroke and the quarters a shorter one.
            const int phase = int(i % 4);
            if (phase == 0)
                p.drawText(QRect(x - 10, b.top(), 20, b.height()), Qt::AlignCenter | Qt::TextDontClip,
                           QString::number(i / 4));
            else if (phase == 2)
                p.drawLine(x, b.top() + 5, x, b.bottom() - 4);
            else
                p.drawLine(x, b.top() + 7, x, b.bottom() - 6);
        }
        if (active) {
            const QRect area = TabArea();
            // A tab dragged out of the strip has position -1 and is left out until the pointer
            // comes back.
            for (const TRulerTab& t : FTabs)
                if (t.Position >= 0)
                    DrawTabGlyph(p, t.Position, area.top(), t.Alignment);
            if (FDrag == TRulerDrag::None) {
                p.setPen(palette().color(QPalette::Dark));
                for (int x : DefaultTabMarks())
                    p.drawLine(x, area.top(), x, area.top() + 2);
            }
            // mousePressEvent works out the same middle and bottom for its hit areas; a change to
            // the shapes here needs the same change there.
            const int mid = (b.top() + b.bottom() + 1) / 2;
            auto marker = [&](const QPolygon& shape, bool ok) {
                p.setBrush(palette().color(QPalette::Button));
                p.setPen(ok ? palette().color(QPalette::Dark) : palette().color(QPalette::Disabled, QPalette::Text));
                p.drawPolygon(shape);
            };
            // While dragging no marker is greyed, even where the selected paragraphs differ.
            const bool dragging = FDrag != TRulerDrag::None;
            marker(QPolygon({QPoint(FFirstX, mid - 3), QPoint(FFirstX - 4, b.top()), QPoint(FFirstX - 4, b.top() - 4),
                             QPoint(FFirstX + 4, b.top() - 4), QPoint(FFirstX + 4, b.top())}),
                   dragging || FFirstOk);
            const int bottom = b.bottom() + 1;
            auto lower = [&](int x) {
                return QPolygon({QPoint(x, mid - 1), QPoint(x + 4, bottom - 4), QPoint(x + 4, bottom), QPoint(x - 4, bottom),
                                 QPoint(x - 4, bottom - 4)});
            };
            marker(lower(FLeftX), dragging || FLeftOk);
            marker(QPolygon(QRect(FLeftX - 4, bottom + 1, 8, 4)), dragging || FLeftOk);
            marker(lower(FRightX), dragging || FRightOk);
        }
    }
    QPainter w(this);
    w.drawPixmap(0, 0, bitmap, FScrollOffset, 0, width(), height());
}

// Builds the menu on first use and keeps it. Each action group is exclusive, so checking one entry
// clears its neighbours; an entry's index is the alignment or leader value it sets.
QMenu* TRichParaFormat::TabPopup()
{
    if (FPopup)
        return FPopup;
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("RichParaFormatTabPopup"));
    auto* aligns = new QActionGroup(FPopup);
    static const char* const alignNames[] = {"Tabstop &links", "Tabstop &zentriert", "Tabstop &rechts",
                                             "Tabstop &dezimal"};
    for (int i = 0; i < 4; ++i) {
        FAlignItems[i] = FPopup->addAction(QString::fromUtf8(alignNames[i]), this, [this, i] { ChooseAlignment(i); });
        FAlignItems[i]->setCheckable(true);
        aligns->addAction(FAlignItems[i]);
    }
    FPopup->addSeparator();
    auto* leaders = new QActionGroup(FPopup);
    static const char* const leaderNames[] = {"Füllzeichen: &Keine", "Füllzeichen: &Punkte", "Füllzeichen: &Striche",
                                              "Füllzeichen: L&inie", "Füllzeichen: Di&cke Linie",
                                              "Füllzeichen: D&oppelte Linie"};
    for (int i = 0; i < 6; ++i) {
        FLeaderItems[i] = FPopup->addAction(QString::fromUtf8(leaderNames[i]), this, [this, i] { ChooseLeader(i); });
        FLeaderItems[i]->setCheckable(true);
        leaders->addAction(FLeaderItems[i]);
    }
    return FPopup;
}

// Changes the selected tab and writes it to the edit at once; with no tab selected, the choice
// becomes the preset for tabs added later.
void TRichParaFormat::ChooseAlignment(int Value)
{
    if (!FEdit)
        return;
    if (FSelectedTab < 0 || FSelectedTab >= int(FTabs.size())) {
        NewTabAlignment = Value;
        return;
    }
    FTabs[size_t(FSelectedTab)].Alignment = Value;
    WriteTabs();
    update();
}

void TRichParaFormat::ChooseLeader(int Value)
{
    if (!FEdit)
        return;
    if (FSelectedTab < 0 || FSelectedTab >= int(FTabs.size())) {
        NewTabLeader = Value;
        return;
    }
    FTabs[size_t(FSelectedTab)].Leader = Value;
    WriteTabs();
    update();
}

// Checks the entries for the given values and runs the menu, returning only once it is closed; the
// choice arrives through ChooseAlignment or ChooseLeader. X is a ruler position, so the scroll
// offset is taken off before mapping it to the screen.
void TRichParaFormat::OpenPopup(int X, int Alignment, int Leader)
{
    QMenu* menu = TabPopup();
    FAlignItems[std::clamp(Alignment, 0, 3)]->setChecked(true);
    FLeaderItems[std::clamp(Leader, 0, 5)]->setChecked(true);
    menu->exec(mapToGlobal(QPoint(X - FScrollOffset + 5, TabArea().bottom() + 2)));
}

// Hands the tabs to the edit in twips from the text's left edge. Tabs dragged out of the strip are
// left out, and those beyond MaxTabs are dropped.
void TRichParaFormat::WriteTabs()
{
    if (!FEdit)
        return;
    std::vector<TRtfTabStop> stops;
    const int left = TabArea().left();
    for (const TRulerTab& t : FTabs) {
        if (t.Position < 0 || stops.size() >= size_t(MaxTabs))
            continue;
        stops.push_back({ToTwips(t.Position - left), quint8(t.Alignment), quint8(t.Leader)});
    }
    FEdit->SetTabStops(stops);
}

// Shows or hides the dotted line over the text at the dragged position. It is created on first use
// and lets mouse events through to the text; taking off the band's left edge turns the ruler
// position into one in the viewport.
void TRichParaFormat::MoveGuide(bool Show)
{
    if (!FEdit)
        return;
    if (!FGuide) {
        FGuide = new QWidget(FEdit->viewport());
        FGuide->setAttribute(Qt::WA_TransparentForMouseEvents);
        FGuide->setStyleSheet(QStringLiteral("border-left: 1px dotted black;"));
    }
    FGuide->setGeometry(FDragX - Band().left(), 0, 1, FEdit->viewport()->height());
    FGuide->setVisible(Show);
}

void TRichParaFormat::mousePressEvent(QMouseEvent* Event)
{
    // A second button pressed during a drag is ignored, so the running drag keeps its kind and its
    // tab.
    if (!FEdit || FDrag != TRulerDrag::None)
        return;
    const QPoint pt(int(Event->position().x()) + FScrollOffset, int(Event->position().y()));
    const QRect b = Band();
    const int mid = (b.top() + b.bottom() + 1) / 2;
    const int bottom = b.bottom() + 1;
    // The box under the left marker moves both indents. It lies within the tab strip's rows, so it
    // must be tested before the strip, or a click on it would add a tab.
    if (QRect(FLeftX - 4, bottom + 1, 9, 5).contains(pt)) {
        FDrag = TRulerDrag::BothIndents;
        FDragX = FLeftX;
    } else if (QRect(QPoint(FFirstX - 4, b.top() - 4), QPoint(FFirstX + 4, mid - 3)).contains(pt)) {
        FDrag = TRulerDrag::FirstIndent;
        FDragX = FFirstX;
    } else if (QRect(QPoint(FLeftX - 4, mid - 1), QPoint(FLeftX + 4, bottom)).contains(pt)) {
        FDrag = TRulerDrag::LeftIndent;
        FDragX = FLeftX;
    } else if (QRect(QPoint(FRightX - 4, mid - 1), QPoint(FRightX + 4, bottom)).contains(pt)) {
        FDrag = TRulerDrag::RightIndent;
        FDragX = FRightX;
    } else if (TabArea().contains(pt)) {
        const int top = TabArea().top();
        FSelectedTab = -1;
        for (size_t i = 0; i < FTabs.size(); ++i)
            if (QRect(QPoint(FTabs[i].Position - 3, top), QPoint(FTabs[i].Position + 4, top + 6)).contains(pt)) {
                FSelectedTab = int(i);
                break;
            }
        if (FSelectedTab < 0) {
            FDragX = SnapToScale(pt.x());
            // The menu runs before the tab is added: with FSelectedTab at -1 a choice goes into
            // the presets, which the new tab then takes. A repaint while the menu is open reloads
            // FTabs and would drop a tab not yet written to the edit.
            if (Event->button() == Qt::RightButton)
                OpenPopup(FDragX, NewTabAlignment, NewTabLeader);
            FTabs.push_back({FDragX, NewTabAlignment, NewTabLeader});
            FSelectedTab = int(FTabs.size() - 1);
            if (Event->button() == Qt::RightButton) {
                std::stable_sort(FTabs.begin(), FTabs.end(),
                                 [](const TRulerTab& a, const TRulerTab& b) { return a.Position < b.Position; });
                WriteTabs();
                update();
                return;
            }
            // The new tab stays last in the list, unsorted, while it is dragged, so that
            // FSelectedTab keeps pointing at it; the release sorts and writes.
            FDrag = TRulerDrag::Tab;
        } else if (Event->button() == Qt::RightButton) {
            const TRulerTab& t = FTabs[size_t(FSelectedTab)];
            OpenPopup(t.Position, t.Alignment, t.Leader);
            return;
        } else {
            TRulerTab& t = FTabs[size_t(FSelectedTab)];
            FDragX = t.Position;
            // The middle button steps through the four alignments, from 3 back to 0, and the
            // release writes the change.
            if (Event->button() == Qt::MiddleButton)
                t.Alignment = (t.Alignment + 1) % 4;
            FDrag = TRulerDrag::Tab;
        }
        update();
    }
    if (FDrag != TRulerDrag::None)
        MoveGuide(true);
}

void TRichParaFormat::mouseMoveEvent(QMouseEvent* Event)
{
    if (FDrag == TRulerDrag::None)
        return;
    const QPoint pt(int(Event->position().x()) + FScrollOffset, int(Event->position().y()));
    const QRect b = Band();
    // Half an inch, the least distance kept between the right marker and the others: 48 pixels at
    // 96 per inch, so with the further marker at 100 the right one is refused at 148 and accepted
    // at 149.
    const int half = int(Dpi()) / 2;
    int a = SnapToScale(pt.x());
    switch (FDrag) {
    case TRulerDrag::FirstIndent:
    case TRulerDrag::LeftIndent:
    case TRulerDrag::BothIndents:
        if (a + half >= FRightX)
            a = FDragX; // not within half an inch of the right indent
        break;
    case TRulerDrag::RightIndent:
        // The scale has no mark at the text's right edge, so a pointer beyond it is taken to the
        // edge itself; otherwise a right indent of 0 could not be reached by dragging.
        if (pt.x() > b.left() + b.width())
            a = b.left() + b.width();
        else if (std::max(FFirstX, FLeftX) >= a - half)
            a = FDragX;
        break;
    default: break;
    }
    // A tab goes on even at an unchanged x, because the pointer may have left or entered the strip
    // vertically, which hides or shows it.
    if (a == FDragX && FDrag != TRulerDrag::Tab)
        return;
    FDragX = a;
    switch (FDrag) {
    case TRulerDrag::FirstIndent: FFirstX = a; break;
    case TRulerDrag::LeftIndent: FLeftX = a; break;
    case TRulerDrag::BothIndents:
        // The first marker moves by the same distance and needs the left marker's old place, so it
        // goes first: 30 and 50 dragged to 60 become 40 and 60.
        FFirstX += a - FLeftX;
        FLeftX = a;
        break;
    case TRulerDrag::RightIndent: FRightX = a; break;
    case TRulerDrag::Tab:
        if (FSelectedTab >= 0 && FSelectedTab < int(FTabs.size()))
            FTabs[size_t(FSelectedTab)].Position = TabArea().contains(pt) ? a : -1;
        break;
    default: break;
    }
    repaint();
    MoveGuide(true);
}

void TRichParaFormat::mouseReleaseEvent(QMouseEvent* Event)
{
    if (FDrag == TRulerDrag::None || !FEdit) {
        FDrag = TRulerDrag::None;
        return;
    }
    MoveGuide(false);
    const QPoint pt(int(Event->position().x()) + FScrollOffset, int(Event->position().y()));
    const int left = Band().left();
    const TRulerDrag drag = FDrag;
    // Cleared before the edit is written to, since Reload does not read the edit's values while a
    // drag is on.
    FDrag = TRulerDrag::None;
    // the positions as dragged (writing to the edit reloads the ruler)
    const int firstX = FFirstX, leftX = FLeftX, dragX = FDragX;
    switch (drag) {
    case TRulerDrag::FirstIndent: {
        const int first = dragX - left;
        FEdit->SetFirstIndent(first);
        // The left indent counts from the first line, so it is set anew to keep the left edge in
        // place: with the text at 10, the first marker dropped at 50 and the left one at 70, the
        // indents become 40 and 20.
        FEdit->SetLeftIndent(leftX - left - first);
        break;
    }
    case TRulerDrag::LeftIndent: FEdit->SetLeftIndent(dragX - firstX); break;
    case TRulerDrag::BothIndents:
        FEdit->SetFirstIndent(firstX - left);
        FEdit->SetLeftIndent(leftX - firstX);
        break;
    case TRulerDrag::RightIndent: FEdit->SetRightIndent(FTextWidth + left - dragX); break;
    case TRulerDrag::Tab: {
        // A tab released outside the strip is removed, and so is one dropped exactly on another
        // tab; the other one stays.
        bool remove = !TabArea().contains(pt);
        for (size_t i = 0; i < FTabs.size() && !remove; ++i)
            remove = int(i) != FSelectedTab && FTabs[i].Position == FDragX;
        if (FSelectedTab >= 0 && FSelectedTab < int(FTabs.size())) {
            if (remove)
                FTabs.erase(FTabs.begin() + FSelectedTab);
            std::stable_sort(FTabs.begin(), FTabs.end(),
                             [](const TRulerTab& a, const TRulerTab& b) { return a.Position < b.Position; });
        }
        WriteTabs();
        break;
    }
    default: break;
    }
    // Shows what the edit holds now, which may differ from the dragged pixels by the rounding to
    // twips.
    Reload();
    update();
}

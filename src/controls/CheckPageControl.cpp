/*
 * Draws a strip of tabs that can scroll, and shows one page of child widgets for the selected tab.
 * The base control keeps captions in FTabs and lays them out as unscrolled rectangles in
 * FTabRects; painting and hit tests read these back through GetTabRect, which applies the scroll
 * position FLeftTab. The page control keeps its pages in FPages, and the n-th page whose tab is
 * showing belongs to tab n, so both lists have to change together. A page reports changes of
 * caption, visibility or check state to its page control, which edits the strip and then lets
 * SyncActivePage bring the visible page in line with FTabIndex. FChangingActive suspends that last
 * step while SetActivePage itself chooses the page.
 */
#include "controls/CheckPageControl.h"

#include "foundation/drawing/PlatformColors.h"

#include "controls/Panels.h"
#include "controls/RepeatTimer.h"
#include "controls/TMyImageList.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/TList.h"

#include <algorithm>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionButton>

namespace {

// A held scroll button of the tab strip repeats after a longer first pause
// than the other held buttons.
constexpr int ScrollRepeatDelay = 600;

// Draws two nested one-pixel frames, light at the top and left and dark at the bottom and right. R
// is a copy and shrinks by one pixel on every side after the first ring.
void DrawRaisedEdge(QPainter& Painter, QRect R, const QPalette& Pal)
{
    for (int i = 0; i < 2; ++i) {
        Painter.setPen(i == 0 ? Pal.color(QPalette::Light) : Pal.color(QPalette::Midlight));
        Painter.drawLine(R.topLeft(), R.topRight());
        Painter.drawLine(R.topLeft(), R.bottomLeft());
        Painter.setPen(i == 0 ? Pal.color(QPalette::Shadow) : Pal.color(QPalette::Dark));
        Painter.drawLine(R.bottomLeft(), R.bottomRight());
        Painter.drawLine(R.topRight(), R.bottomRight());
        R.adjust(1, 1, -1, -1);
    }
}

} // namespace

// ---------------------------------------------------------------- TVarnCustomTabControl

TVarnCustomTabControl::TVarnCustomTabControl(QWidget* Parent) : QWidget(Parent)
{
    resize(289, 193);
    setFocusPolicy(Qt::StrongFocus);
}

// Has to follow every change of FTabs, because FTabRects and the shortcuts are both built from it.
// An index past the end falls back to the last tab, or to -1 when no tab is left, without calling
// OnChanging or OnChange.
void TVarnCustomTabControl::Relayout()
{
    if (FTabIndex >= FTabs.size())
        FTabIndex = FTabs.size() - 1;
    LayoutTabs();
    UpdateAccelerators();
    update();
}

// The shortcuts are rebuilt as a whole because each one captures its tab number, which an
// insertion or removal in front of it would make wrong. Captions without an & mnemonic get none.
void TVarnCustomTabControl::UpdateAccelerators()
{
    qDeleteAll(FAccelerators);
    FAccelerators.clear();
    for (int i = 0; i < FTabs.size(); ++i) {
        const QKeySequence key = QKeySequence::mnemonic(FTabs[i]);
        if (key.isEmpty())
            continue;
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, i] {
            // The accelerator of a tab selects it when its page is enabled
            // and the control can take the focus.
            if (i >= FTabs.size() || !IsTabEnabled(i) || !isEnabled() || focusPolicy() == Qt::NoFocus)
                return;
            SetTabIndex(i);
            setFocus(Qt::ShortcutFocusReason);
        });
        FAccelerators.append(shortcut);
    }
}

void TVarnCustomTabControl::SetTabs(const QStringList& Value)
{
    FTabs = Value;
    Relayout();
}

void TVarnCustomTabControl::InsertTab(int Index, const QString& Caption)
{
    FTabs.insert(std::clamp(Index, 0, int(FTabs.size())), Caption);
    Relayout();
}

// FTabIndex keeps its number unless it now lies past the end. When the remaining tabs no longer
// reach the right border, asking SetLeftTab for the last tab scrolls back just far enough to close
// the gap.
void TVarnCustomTabControl::DeleteTab(int Index)
{
    if (Index < 0 || Index >= FTabs.size())
        return;
    FTabs.removeAt(Index);
    Relayout();
    if (FScrollMode && !FTabRects.isEmpty() && GetTabRect(int(FTabRects.size()) - 1).right() < width())
        SetLeftTab(int(FTabRects.size()) - 1);
}

void TVarnCustomTabControl::SetTabCaption(int Index, const QString& Caption)
{
    if (Index < 0 || Index >= FTabs.size())
        return;
    FTabs[Index] = Caption;
    Relayout();
}

// OnChanging may refuse the change by clearing its flag, and then nothing is altered. Value is not
// checked against the number of tabs; -1 stands for no selection. FTabIndex is set before
// Changed() so that handlers read the new tab.
void TVarnCustomTabControl::SetTabIndex(int Value)
{
    if (Value == FTabIndex)
        return;
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow)
        return;
    FTabIndex = Value;
    Changed();
    update();
}

void TVarnCustomTabControl::Changed()
{
    if (OnChange)
        OnChange(this);
}

// The strip is 22 pixels high, or the image height plus 8 if that is more: 24-pixel images give
// 32. The list is kept as a plain pointer.
void TVarnCustomTabControl::SetImages(TMyImageList* Value)
{
    FImages = Value;
    FTabHeight = Value ? std::max(22, Value->Height() + 8) : 22;
    LayoutTabs();
    // A changed strip height also changes the page area. Calling the virtual resize handler makes
    // a page control fit its pages again; the event may be null because no handler here reads it.
    resizeEvent(nullptr);
    update();
}

int TVarnCustomTabControl::ImageSlot() const
{
    return FImages ? FImages->Width() + 4 : 0;
}

// Without a handler, tab i uses image i; OnGetImageIndex receives that number and may replace it.
int TVarnCustomTabControl::GetTabImageIndex(int Index) const
{
    int image = Index;
    if (OnGetImageIndex)
        OnGetImageIndex(const_cast<TVarnCustomTabControl*>(this), Index, image);
    return image;
}

void TVarnCustomTabControl::contextMenuEvent(QContextMenuEvent* Event)
{
    if (FTabsPopupMenu && StripRect().contains(Event->pos())) {
        FTabsPopupMenu->popup(Event->globalPos());
        return;
    }
    QWidget::contextMenuEvent(Event);
}

void TVarnCustomTabControl::SetTabsBottom(bool Value)
{
    FTabsBottom = Value;
    LayoutTabs();
    resizeEvent(nullptr);
    update();
}

void TVarnCustomTabControl::SetTabsBkgrColor(quint32 Value)
{
    FTabsBkgrColor = Value;
    update();
}

QRect TVarnCustomTabControl::StripRect() const
{
    return FTabsBottom ? QRect(0, height() - FTabHeight, width(), FTabHeight) : QRect(0, 0, width(), FTabHeight);
}

// Places the tabs side by side from x = 2, ignoring the scroll position. A caption 40 pixels wide
// without image or check box gives 40 + 4 + 6 = 50, so such tabs start at 2, 52, 102. The & is
// removed just as in drawing, so that the measured text matches the drawn one.
void TVarnCustomTabControl::LayoutTabs()
{
    const QFontMetrics metrics(font());
    const int top = FTabsBottom ? height() - FTabHeight - 2 : 1;
    FTabRects.clear();
    int left = 2;
    for (int i = 0; i < FTabs.size(); ++i) {
        QString caption = FTabs[i];
        caption.remove(QLatin1Char('&'));
        const int captionWidth = metrics.horizontalAdvance(caption) + 4;
        // The cap of width() - 30 keeps a single long caption from filling the whole strip;
        // DrawTab shortens the text to fit.
        const int w = std::min(captionWidth + ImageSlot() + CheckSlot(i) + 6, width() - 30);
        FTabRects.append(QRect(left, top, std::max(w, 1), FTabHeight));
        left += w;
    }
    // QRect::right() is one less than left() + width(), hence the sum. Once everything fits there
    // are no scroll buttons, so the scroll position has to return to 0.
    FScrollMode = !FTabRects.isEmpty() && FTabRects.last().left() + FTabRects.last().width() > width();
    if (!FScrollMode)
        FLeftTab = 0;
}

// Shifts the stored rectangle so that tab FLeftTab begins at x = 2. With tabs at 2, 52 and 102 and
// FLeftTab = 1 the shift is 50: tab 1 lands at 2 and tab 0 at -48. An index out of range gives an
// empty rectangle, which contains no point.
QRect TVarnCustomTabControl::GetTabRect(int Index) const
{
    if (Index < 0 || Index >= FTabRects.size())
        return QRect();
    QRect r = FTabRects[Index];
    if (FScrollMode && FLeftTab > 0 && FLeftTab < FTabRects.size())
        r.translate(-(FTabRects[FLeftTab].left() - 2), 0);
    return r;
}

// The two 18-pixel scroll buttons take the last 36 pixels of the strip. In a control 300 wide the
// left one starts at 264 and the right one at 282. ScrollTabs and the clipping in paintEvent use
// the same 36.
QRect TVarnCustomTabControl::LeftButtonRect() const
{
    const QRect strip = StripRect();
    return QRect(strip.right() + 1 - 36, FTabsBottom ? strip.top() : strip.top() + 2, 18, 18);
}

QRect TVarnCustomTabControl::RightButtonRect() const
{
    return LeftButtonRect().translated(18, 0);
}

// Starts at FLeftTab, since tabs before it are scrolled out. Returns -1 when no tab is hit.
int TVarnCustomTabControl::TabAtPos(const QPoint& Point) const
{
    for (int i = FLeftTab; i < FTabRects.size(); ++i)
        if (GetTabRect(i).contains(Point))
            return i;
    return -1;
}

// Scrolls to Value, but not further than needed to show the last tab. With five 50-pixel tabs (2
// to 252) in a width of 200 the limit is 172: k = 1 leaves the end at 202, k = 2 at 152, so a
// request for 3 becomes 2.
void TVarnCustomTabControl::SetLeftTab(int Value)
{
    if (!FScrollMode)
        return;
    const int last = int(FTabRects.size()) - 1;
    if (Value < 0)
        Value = 0;
    if (Value > 0) {
        Value = std::min(Value, last - 1);
        for (int k = 1; k <= Value; ++k) {
            const int shift = FTabRects[k].left() - 2;
            if (FTabRects[last].left() + FTabRects[last].width() - shift <= width() - 28) {
                Value = k;
                break;
            }
        }
        // With a single tab last - 1 is -1, so the value has to be lifted back to 0.
        Value = std::max(Value, 0);
    }
    if (Value != FLeftTab) {
        FLeftTab = Value;
        update();
    }
}

// Positive steps scroll towards the last tab and stop once it ends before the scroll buttons;
// negative steps stop at the first tab. The limits are tested anew for each step.
void TVarnCustomTabControl::ScrollTabs(int Steps)
{
    if (!FScrollMode)
        return;
    const int last = int(FTabRects.size()) - 1;
    for (int i = 0; i < std::abs(Steps); ++i) {
        if (Steps > 0) {
            const QRect r = GetTabRect(last);
            if (r.left() + r.width() > width() - 36 && FLeftTab < last)
                ++FLeftTab;
        } else if (FLeftTab > 0) {
            --FLeftTab;
        }
        update();
    }
}

// Leaves the scroll position alone if the tab already lies within the control. A tab to the left
// becomes the first one shown; for one to the right the smallest sufficient shift is searched.
// With 50-pixel tabs from x = 2 and a width of 200, tab 4 would end at 202 for k = 1 and at 152
// for k = 2, so FLeftTab becomes 2.
void TVarnCustomTabControl::MakeTabVisible(int Index)
{
    if (Index < 0 || Index >= FTabRects.size())
        return;
    const QRect r = GetTabRect(Index);
    if (r.left() > 0 && r.left() + r.width() < width())
        return;
    if (Index < FLeftTab) {
        FLeftTab = Index;
        update();
        return;
    }
    const int last = int(FTabRects.size()) - 1;
    for (int k = FLeftTab + 1; k < last; ++k) {
        const int shift = FTabRects[k].left() - 2;
        const QRect moved = FTabRects[Index].translated(-shift, 0);
        if (moved.left() > 0 && moved.left() + moved.width() < width()) {
            FLeftTab = k;
            update();
            return;
        }
    }
}

// Called by the repeat timer while a scroll button is held. FScrollButtonState is 2 for the left
// button, 4 for the right one and 0 for none; paintEvent uses the same values to draw the button
// sunken.
void TVarnCustomTabControl::RepeatTick()
{
    if (FScrollButtonState == 2)
        ScrollTabs(-1);
    else if (FScrollButtonState == 4)
        ScrollTabs(1);
}

void TVarnCustomTabControl::mousePressEvent(QMouseEvent* Event)
{
    const QPoint p = Event->position().toPoint();
    if (!StripRect().contains(p)) {
        QWidget::mousePressEvent(Event);
        return;
    }
    // The scroll buttons are tested before the tabs, because the rectangles of tabs may continue
    // beneath them. The first step is made at once and the timer adds the further ones.
    if (FScrollMode && LeftButtonRect().contains(p)) {
        FScrollButtonState = 2;
        ScrollTabs(-1);
        TRepeatTimer::Instance().Start(this, [this] { RepeatTick(); }, ScrollRepeatDelay);
        update();
        return;
    }
    if (FScrollMode && RightButtonRect().contains(p)) {
        FScrollButtonState = 4;
        ScrollTabs(1);
        TRepeatTimer::Instance().Start(this, [this] { RepeatTick(); }, ScrollRepeatDelay);
        update();
        return;
    }
    const int tab = TabAtPos(p);
    if (tab < 0)
        return;
    // The tab is selected before TabClicked, because the check box of the selected tab sits 2
    // pixels further out and CheckBoxRect depends on FTabIndex. A click that toggled a check box
    // does not scroll the strip.
    SetTabIndex(tab);
    if (!TabClicked(tab, p.x(), p.y()))
        MakeTabVisible(FTabIndex);
}

// The timer started by the press must be stopped here, or the strip would go on scrolling after
// the release.
void TVarnCustomTabControl::mouseReleaseEvent(QMouseEvent* Event)
{
    if (FScrollButtonState == 2 || FScrollButtonState == 4) {
        TRepeatTimer::Instance().StopFor(this);
        FScrollButtonState = 0;
        update();
    }
    QWidget::mouseReleaseEvent(Event);
}

void TVarnCustomTabControl::keyPressEvent(QKeyEvent* Event)
{
    if ((Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab) && (Event->modifiers() & Qt::ControlModifier) &&
        !FTabs.isEmpty()) {
        const int step = (Event->key() == Qt::Key_Backtab || (Event->modifiers() & Qt::ShiftModifier)) ? -1 : 1;
        // Adding the number of tabs keeps the left side of % from going negative: with 3 tabs, one
        // step back from tab 0 gives (0 - 1 + 3) % 3 = 2. No selection counts as tab 0.
        SetTabIndex((std::max(FTabIndex, 0) + step + int(FTabs.size())) % int(FTabs.size()));
        return;
    }
    QWidget::keyPressEvent(Event);
}

// Tab widths are capped by the control width and bottom tabs hang on its height, so each resize
// needs a new layout.
void TVarnCustomTabControl::resizeEvent(QResizeEvent*)
{
    LayoutTabs();
    update();
}

void TVarnCustomTabControl::DrawTab(QPainter&, int) {}

void TVarnCustomTabControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    QRect page = rect();
    if (!FTabs.isEmpty()) {
        if (FTabsBottom)
            page.setBottom(height() - FTabHeight - 1);
        else
            page.setTop(FTabHeight);
    }
    DrawRaisedEdge(painter, page, palette());
    if (FTabs.isEmpty())
        return;
    const QRect strip = StripRect();
    // The value 0x1FFFFFFF means the window colour of the parent; without a parent, 0x8000000F is
    // resolved instead.
    const QColor back = FTabsBkgrColor == 0x1FFFFFFFu && parentWidget()
                            ? parentWidget()->palette().color(QPalette::Window)
                            : PlatformQColor(FTabsBkgrColor == 0x1FFFFFFFu ? 0x8000000Fu : FTabsBkgrColor);
    painter.fillRect(strip, back);
    painter.save();
    // Keeps tabs from being painted into the area of the scroll buttons. The clip is undone by
    // restore() before the buttons themselves are drawn.
    if (FScrollMode)
        painter.setClipRect(QRect(strip.left(), strip.top(), strip.width() - 36, strip.height() + 1));
    painter.setFont(font());
    for (int i = FLeftTab; i < FTabRects.size(); ++i) {
        if (GetTabRect(i).left() >= width())
            break;
        if (i != FTabIndex)
            DrawTab(painter, i);
    }
    // The selected tab comes last because it is wider than its rectangle and has to cover the
    // borders of its neighbours. It is left out when scrolled away to the left.
    if (FTabIndex >= FLeftTab)
        DrawTab(painter, FTabIndex);
    painter.restore();
    if (FScrollMode) {
        const bool enabled = isEnabled();
        for (int b = 0; b < 2; ++b) {
            const QRect r = b == 0 ? LeftButtonRect() : RightButtonRect();
            const bool pressed = FScrollButtonState == (b == 0 ? 2 : 4);
            QStyleOptionButton option;
            option.initFrom(this);
            option.rect = r;
            option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
            style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
            QStyleOption arrow;
            arrow.initFrom(this);
            arrow.rect = r.adjusted(4, 4, -4, -4);
            if (!enabled)
                arrow.state &= ~QStyle::State_Enabled;
            style()->drawPrimitive(b == 0 ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowRight, &arrow,
                                   &painter, this);
        }
    }
}

// ---------------------------------------------------------------- TCheckTabSheet

TCheckTabSheet::TCheckTabSheet(QWidget* Parent) : QWidget(Parent)
{
    // An explicitly hidden child stays hidden when its parent is shown, so a page appears only
    // once ShowPage makes it visible.
    setVisible(false);
}

// Takes the page out of the control's list and strip, so that no pointer to it stays behind. If
// the control goes first, its destructor has already cleared FPageControl.
TCheckTabSheet::~TCheckTabSheet()
{
    if (FPageControl)
        FPageControl->DetachPage(this);
}

void TCheckTabSheet::SetCaption(const QString& Value)
{
    FCaption = Value;
    if (FPageControl && TabShowing())
        FPageControl->RefreshPageTab(this);
}

// DetachPage and AttachPage set FPageControl themselves. Null just detaches the page; it does not
// delete it or change its parent widget.
void TCheckTabSheet::SetPageControl(TCheckPageControl* Value)
{
    if (Value == FPageControl)
        return;
    if (FPageControl)
        FPageControl->DetachPage(this);
    if (Value)
        Value->AttachPage(this);
}

void TCheckTabSheet::SetTabVisible(bool Value)
{
    if (Value == FTabVisible)
        return;
    // The tab number must be read before the flag changes, since TabIndexOfPage gives -1 for a
    // page without a tab.
    const int oldTab = TabIndexOfPage();
    const bool was = TabShowing();
    FTabVisible = Value;
    if (!FPageControl)
        return;
    if (!was && TabShowing())
        FPageControl->AddPageTab(this);
    else if (was && !TabShowing())
        FPageControl->RemovePageTab(this, oldTab);
}

void TCheckTabSheet::SetAutoEnable(bool Value)
{
    FAutoEnable = Value;
    if (Value)
        EnableChildren();
}

// The check box takes room in the tab, so the tab is laid out again and not merely repainted.
void TCheckTabSheet::SetShowCheckbox(bool Value)
{
    FShowCheckbox = Value;
    if (FPageControl && TabShowing())
        FPageControl->RefreshPageTab(this);
}

// Sets the state from code: OnClickCheck is not called, but with FAutoEnable the contents of the
// page follow the new state.
void TCheckTabSheet::SetCheckBoxState(TCheckBoxState Value)
{
    if (Value == FState)
        return;
    FState = Value;
    if (FPageControl && TabShowing() && FShowCheckbox)
        FPageControl->RefreshPageTab(this);
    if (FAutoEnable)
        EnableChildren();
}

void TCheckTabSheet::SetImageIndex(int Value)
{
    FImageIndex = Value;
    if (FPageControl && TabShowing())
        FPageControl->RefreshPageTab(this);
}

int TCheckTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    for (int i = 0; i < FPageControl->PageCount(); ++i)
        if (FPageControl->Page(i) == this)
            return i;
    return -1;
}

// Counts all pages, also those without a tab. Does nothing without a page control and throws
// EListError for a position outside 0 to PageCount() - 1.
void TCheckTabSheet::SetPageIndex(int Value)
{
    if (!FPageControl)
        return;
    const int last = FPageControl->PageCount() - 1;
    if (Value < 0 || Value > last)
        throw EListError(QStringLiteral("%1 ist ein ungültiger Wert für PageIndex. PageIndex muß zwischen 0 und %2 liegen")
                             .arg(Value)
                             .arg(last));
    FPageControl->MovePage(this, Value);
}

// Counts the showing tabs in front of this page. With pages A, B, C and the tab of B hidden, C has
// page index 2 but tab index 1. PageOfTab is the reverse mapping, so both must skip the same
// pages.
int TCheckTabSheet::TabIndexOfPage() const
{
    if (!TabShowing())
        return -1;
    int index = 0;
    for (int i = 0; i < FPageControl->PageCount(); ++i) {
        TCheckTabSheet* page = FPageControl->Page(i);
        if (page == this)
            return index;
        if (page->TabShowing())
            ++index;
    }
    return -1;
}

namespace {
// Works from the innermost widgets outwards and leaves out child windows such as dialogs. It does
// not descend into panels that pass the state on, as SetControlEnabled on the panel reaches their
// contents.
void EnableTree(QWidget* Parent, bool Value)
{
    for (QObject* child : Parent->children()) {
        QWidget* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        // The panels of the library pass Enabled on to their contents themselves.
        const bool passesOn = qobject_cast<TVarnPanel*>(widget) || qobject_cast<TVarnGroupBox*>(widget) ||
                              qobject_cast<TVarnCheckPanel*>(widget);
        if (!passesOn)
            EnableTree(widget, Value);
        SetControlEnabled(widget, Value);
    }
}
} // namespace

void TCheckTabSheet::EnableChildren()
{
    EnableTree(this, Checked());
}

// Steps from unchecked to checked and back, with grayed in between on the way up if FAllowGrayed
// is set. OnClickCheck runs last, when the state and the contents are already up to date.
void TCheckTabSheet::ToggleCheck()
{
    TCheckBoxState next = cbUnchecked;
    switch (FState) {
    case cbUnchecked: next = FAllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: next = cbUnchecked; break;
    case cbGrayed: next = cbChecked; break;
    }
    SetCheckBoxState(next);
    if (FAutoEnable)
        EnableChildren();
    if (OnClickCheck)
        OnClickCheck(this);
}

void TCheckTabSheet::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (OnShow)
        OnShow(this);
}

void TCheckTabSheet::hideEvent(QHideEvent* Event)
{
    QWidget::hideEvent(Event);
    if (OnHide)
        OnHide(this);
}

// ---------------------------------------------------------------- TCheckPageControl

TCheckPageControl::TCheckPageControl(QWidget* Parent) : TVarnCustomTabControl(Parent) {}

// Qt deletes the child widgets after this body has run. The pages lose their back pointer first,
// so that their destructors do not call DetachPage on a control that is half destroyed.
TCheckPageControl::~TCheckPageControl()
{
    const QList<TCheckTabSheet*> pages = FPages;
    FPages.clear();
    for (TCheckTabSheet* page : pages)
        page->FPageControl = nullptr;
}

TCheckTabSheet* TCheckPageControl::PageOfTab(int TabIndex) const
{
    int index = 0;
    for (TCheckTabSheet* page : FPages)
        if (page->TabShowing()) {
            if (index == TabIndex)
                return page;
            ++index;
        }
    return nullptr;
}

TCheckTabSheet* TCheckPageControl::AddPage(const QString& Caption)
{
    auto* page = new TCheckTabSheet(this);
    // The caption is set before attaching, because attaching copies it into the strip. The control
    // is the parent widget of the page and so owns it.
    page->SetCaption(Caption);
    page->SetPageControl(this);
    return page;
}

// Leaves 2 pixels for the raised edge and, if there are tabs, the strip. A control of 289 x 193
// with a 22-pixel strip at the top gives a page of 285 x 167 at (2, 24).
QRect TCheckPageControl::PageRect() const
{
    QRect r = rect().adjusted(2, 2, -2, -2);
    if (!FTabs.isEmpty()) {
        if (FTabsBottom)
            r.setBottom(r.bottom() - FTabHeight);
        else
            r.setTop(r.top() + FTabHeight);
    }
    return r;
}

void TCheckPageControl::resizeEvent(QResizeEvent* Event)
{
    TVarnCustomTabControl::resizeEvent(Event);
    for (TCheckTabSheet* page : FPages)
        page->setGeometry(PageRect());
}

// The page must be in FPages and know its control before AddPageTab runs, because the tab number
// is found by searching that list. Attaching a page twice has no effect.
void TCheckPageControl::AttachPage(TCheckTabSheet* Page)
{
    if (FPages.contains(Page))
        return;
    FPages.append(Page);
    if (Page->parentWidget() != this)
        Page->setParent(this);
    Page->setGeometry(PageRect());
    Page->FPageControl = this;
    if (Page->TabShowing())
        AddPageTab(Page);
}

void TCheckPageControl::DetachPage(TCheckTabSheet* Page)
{
    const int index = FPages.indexOf(Page);
    if (index < 0)
        return;
    // The page that follows, cycling, among those with a visible tab.
    TCheckTabSheet* next = nullptr;
    for (int k = 1; k < FPages.size(); ++k) {
        TCheckTabSheet* candidate = FPages[(index + k) % FPages.size()];
        if (candidate->TabShowing()) {
            next = candidate;
            break;
        }
    }
    // Noted in advance, because RemovePageTab may already switch FActivePage. That call also needs
    // the page still listed, to find its tab number.
    const bool wasActive = FActivePage == Page;
    if (Page->TabShowing())
        RemovePageTab(Page, Page->TabIndexOfPage());
    Page->FPageControl = nullptr;
    FPages.removeAt(index);
    // PageOfTab counts the leaving page until it is out of FPages, so the successor is activated
    // only after the removal. Without a successor, null clears the selection.
    if (wasActive) {
        FActivePage = nullptr;
        SetActivePage(next);
    }
}

// FTabIndex keeps its number when a tab is inserted, so SyncActivePage shows whichever page that
// number now stands for.
void TCheckPageControl::AddPageTab(TCheckTabSheet* Page)
{
    InsertTab(Page->TabIndexOfPage(), Page->Caption());
    SyncActivePage();
}

// OldTabIndex comes from the caller because a page whose tab was just hidden no longer has a
// number. If the active page goes, the tab that moves into its place is selected, or the new last
// one: removing tab 2 of 3 selects tab 1, and removing the only tab gives -1.
void TCheckPageControl::RemovePageTab(TCheckTabSheet* Page, int OldTabIndex)
{
    DeleteTab(OldTabIndex);
    if (Page == FActivePage) {
        const int index = OldTabIndex >= FTabs.size() ? int(FTabs.size()) - 1 : OldTabIndex;
        // SetTabIndex ignores an unchanged number, yet here the same number can mean a different
        // page. As -2 is no possible target, OnChanging and OnChange are called as well.
        FTabIndex = -2; // forces the change
        SetTabIndex(index);
    }
    SyncActivePage();
}

// Sets the caption again even if it is unchanged, since SetTabCaption also measures the tab anew
// for its check box.
void TCheckPageControl::RefreshPageTab(TCheckTabSheet* Page)
{
    const int index = Page->TabIndexOfPage();
    if (index >= 0)
        SetTabCaption(index, Page->Caption());
}

// NewIndex must be valid; SetPageIndex checks it. The tab number is looked up again after the
// move: moving A to 2 in A, B, C gives B, C, A and tab 2. If the moved page is active, FTabIndex
// follows it directly, without change events.
void TCheckPageControl::MovePage(TCheckTabSheet* Page, int NewIndex)
{
    const int oldTab = Page->TabIndexOfPage();
    FPages.move(FPages.indexOf(Page), NewIndex);
    if (oldTab >= 0) {
        const QString caption = FTabs.value(oldTab);
        FTabs.removeAt(oldTab);
        FTabs.insert(Page->TabIndexOfPage(), caption);
        if (Page == FActivePage)
            FTabIndex = Page->TabIndexOfPage();
        Relayout();
    }
}

// Ignores pages of other controls; null hides the active page and deselects its tab. A page
// without a tab can be shown too: its index is -1, and FChangingActive keeps the tab change from
// replacing it.
void TCheckPageControl::SetActivePage(TCheckTabSheet* Page)
{
    if (Page && Page->PageControl() != this)
        return;
    FChangingActive = true;
    ShowPage(Page);
    if (!Page)
        SetTabIndex(-1);
    else if (FActivePage == Page)
        SetTabIndex(Page->TabIndexOfPage());
    FChangingActive = false;
}

// The new page is laid out again because the strip may have appeared since it was attached. It is
// raised and shown before the old one is hidden, so the area is not bare in between. FActivePage
// changes last, so OnShow and OnHide handlers still find the previous page there.
void TCheckPageControl::ShowPage(TCheckTabSheet* Page)
{
    if (Page == FActivePage)
        return;
    TCheckTabSheet* old = FActivePage;
    if (Page) {
        Page->setGeometry(PageRect());
        Page->raise();
        Page->setVisible(true);
    }
    if (old)
        old->setVisible(false);
    FActivePage = Page;
}

// Looks up the page by FTabIndex and not by Value, so that a change refused in OnChanging leaves
// the old page in place.
void TCheckPageControl::SetTabIndex(int Value)
{
    TVarnCustomTabControl::SetTabIndex(Value);
    if (!FChangingActive) {
        TCheckTabSheet* page = PageOfTab(FTabIndex);
        if (page && page->TabVisible())
            ShowPage(page);
    }
}

// The page is switched before OnChange is called, so the handler already finds the new active
// page.
void TCheckPageControl::Changed()
{
    if (!FChangingActive && FTabIndex >= 0)
        SyncActivePage();
    TVarnCustomTabControl::Changed();
}

void TCheckPageControl::SyncActivePage()
{
    ShowPage(FTabIndex >= 0 ? PageOfTab(FTabIndex) : nullptr);
    if (FActivePage)
        FActivePage->update();
}

// A handler takes precedence over the image numbers of the pages and is offered the tab number
// first. A tab without a page has no image, -1.
int TCheckPageControl::GetTabImageIndex(int Index) const
{
    if (OnGetImageIndex)
        return TVarnCustomTabControl::GetTabImageIndex(Index);
    TCheckTabSheet* page = PageOfTab(Index);
    return page ? page->ImageIndex() : -1;
}

bool TCheckPageControl::IsTabEnabled(int Index) const
{
    TCheckTabSheet* page = PageOfTab(Index);
    return page && page->isEnabled();
}

// The width reserved here must equal the amount by which DrawTab moves the caption to the right of
// the check box.
int TCheckPageControl::CheckSlot(int Index) const
{
    TCheckTabSheet* page = PageOfTab(Index);
    return page && page->ShowCheckbox() ? CheckBoxWidth + 6 : 0;
}

// Used for drawing and for the hit test alike, so both follow the 2-pixel shift of the selected
// tab.
QRect TCheckPageControl::CheckBoxRect(int TabIndex) const
{
    QRect r = GetTabRect(TabIndex);
    if (TabIndex == FTabIndex)
        r.translate(0, FTabsBottom ? 2 : -2);
    return QRect(r.left() + 4, r.top() + 6, CheckBoxWidth, CheckBoxHeight);
}

// X and Y are in control coordinates, as CheckBoxRect is. True tells mousePressEvent that the
// click toggled the box; a disabled page does not react.
bool TCheckPageControl::TabClicked(int Index, int X, int Y)
{
    TCheckTabSheet* page = PageOfTab(Index);
    if (!page || !page->ShowCheckbox() || !page->isEnabled())
        return false;
    if (!CheckBoxRect(Index).contains(X, Y))
        return false;
    page->ToggleCheck();
    update();
    return true;
}

// Draws one tab: first its body and border for the strip at the top or bottom, then image, check
// box and caption from left to right, each moving the next one along.
void TCheckPageControl::DrawTab(QPainter& Painter, int Index)
{
    QRect r = GetTabRect(Index);
    const bool selected = Index == FTabIndex;
    const QPalette pal = palette();
    // The shape: the selected tab is wider and reaches into the page.
    int top = r.top(), bottom = r.top() + r.height() - 1;
    int left = r.left(), right = r.left() + r.width();
    if (selected) {
        left -= 2;
        right += 2;
    }
    if (!FTabsBottom) {
        if (!selected)
            top += 2;
        // The selected tab runs over the edge of the page so that both look joined. With a
        // 22-pixel strip its rectangle starts at 1 and its bottom is 1 + 22 + 2 = 25, which covers
        // the edge lines in rows 22 and 23.
        bottom = selected ? r.top() + r.height() + 2 : r.top() + r.height() - 1;
        Painter.fillRect(QRect(QPoint(left + 1, top + 1), QPoint(right - 2, bottom)), pal.color(QPalette::Button));
        const int b2 = selected ? bottom - 3 : bottom;
        Painter.setPen(pal.color(QPalette::Light));
        Painter.drawPolyline(QPolygon({QPoint(left, b2), QPoint(left, top + 2), QPoint(left + 2, top),
                                       QPoint(right - 1, top)}));
        Painter.setPen(pal.color(QPalette::Dark));
        Painter.drawLine(right - 2, top + 1, right - 2, selected ? b2 + 1 : b2);
        Painter.setPen(pal.color(QPalette::Shadow));
        Painter.drawLine(right - 1, top + 2, right - 1, selected ? b2 + 1 : b2);
    } else {
        if (!selected) {
            top += 0;
            bottom -= 2;
        }
        Painter.fillRect(QRect(QPoint(left + 1, top), QPoint(right - 2, bottom - 1)), pal.color(QPalette::Button));
        Painter.setPen(pal.color(QPalette::Light));
        Painter.drawPolyline(QPolygon({QPoint(left, top), QPoint(left, bottom - 2), QPoint(left + 2, bottom)}));
        Painter.setPen(pal.color(QPalette::Dark));
        Painter.drawLine(left + 2, bottom - 1, right - 2, bottom - 1);
        Painter.drawLine(right - 2, bottom - 1, right - 2, top);
        Painter.setPen(pal.color(QPalette::Shadow));
        Painter.drawPolyline(QPolygon({QPoint(left + 2, bottom), QPoint(right - 2, bottom), QPoint(right, bottom - 2),
                                       QPoint(right, top)}));
    }
    // The content, in the tab moved out by 2 pixels when selected.
    if (selected)
        r.translate(0, FTabsBottom ? 2 : -2);
    TCheckTabSheet* page = PageOfTab(Index);
    if (FImages)
        FImages->Draw(Painter, r.left() + 3, (r.top() + r.top() + r.height() - FImages->Height()) / 2,
                      GetTabImageIndex(Index), !page || page->isEnabled());
    int captionLeft = r.left() + ImageSlot() + 3;
    if (page && page->ShowCheckbox()) {
        QStyleOptionButton box;
        box.initFrom(this);
        box.rect = CheckBoxRect(Index);
        box.state &= ~QStyle::State_HasFocus;
        box.state |= page->CheckBoxState() == cbChecked ? QStyle::State_On
                     : page->CheckBoxState() == cbGrayed ? QStyle::State_NoChange
                                                          : QStyle::State_Off;
        if (!page->isEnabled())
            box.state &= ~QStyle::State_Enabled;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &Painter, this);
        captionLeft += CheckBoxWidth + 6;
    }
    QString caption = FTabs.value(Index);
    caption.remove(QLatin1Char('&'));
    // The text width is held at 0 or more, as a tab in a narrow control can be smaller than its
    // image and check box. Longer captions end in an ellipsis.
    const QRect textRect(captionLeft, r.top() + 4, std::max(r.left() + r.width() - 3 - captionLeft, 0),
                         FTabHeight - 8);
    Painter.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    Painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     Painter.fontMetrics().elidedText(caption, Qt::ElideRight, textRect.width()));
}

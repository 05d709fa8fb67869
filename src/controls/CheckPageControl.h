// A tab control that draws its own row of tabs above (or below) a framed
// page area, scrolls tabs that do not fit with two arrow buttons, and a page
// control on it whose pages can show a check box on their tab. Ticking the
// box switches the page's contents on, clearing it switches them off, so a
// dialog can offer optional groups of settings as pages whose tab says
// whether the group is in use.
#pragma once

#include "controls/TMyImageList.h"

#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class TCheckPageControl;

// Size of the check box drawn on a tab.
constexpr int CheckBoxWidth = 13;
constexpr int CheckBoxHeight = 13;

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TVarnCustomTabControl : public QWidget
{
    Q_OBJECT

public:
    explicit TVarnCustomTabControl(QWidget* Parent = nullptr);

    // The tab captions; every change relays out the tabs.
    const QStringList& Tabs() const { return FTabs; }
    void SetTabs(const QStringList& Value);
    void InsertTab(int Index, const QString& Caption);
    void DeleteTab(int Index);
    void SetTabCaption(int Index, const QString& Caption);

    int TabIndex() const { return FTabIndex; }
    virtual void SetTabIndex(int Value);
    int LeftTab() const { return FLeftTab; }
    void SetLeftTab(int Value);
    bool TabsBottom() const { return FTabsBottom; }
    void SetTabsBottom(bool Value);
    int TabHeight() const { return FTabHeight; }
    // A platform colour (0x00BBGGRR); the no-colour marker means the parent's colour.
    quint32 TabsBkgrColor() const { return FTabsBkgrColor; }
    void SetTabsBkgrColor(quint32 Value);

    // Pictures on the tabs; the tab height grows to fit them.
    TMyImageList* Images() const { return FImages; }
    void SetImages(TMyImageList* Value);
    // Opened by a right-button click on the tab strip.
    QMenu* TabsPopupMenu() const { return FTabsPopupMenu; }
    void SetTabsPopupMenu(QMenu* Value) { FTabsPopupMenu = Value; }

    bool ScrollMode() const { return FScrollMode; }
    // Tab i in window coordinates, shifted when scrolled.
    QRect GetTabRect(int Index) const;
    QRect StripRect() const;
    QRect LeftButtonRect() const;
    QRect RightButtonRect() const;
    int TabAtPos(const QPoint& Point) const;
    void ScrollTabs(int Steps);
    void MakeTabVisible(int Index);
    // One tick of the held scroll button (the program's repeat timer: the
    // first 600 ms after the press, then every 100 ms).
    void RepeatTick();
    // 0 none, 1 left hot, 2 left pressed, 3 right hot, 4 right pressed.
    int ScrollButtonState() const { return FScrollButtonState; }

    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender, bool& AllowChange)> OnChanging;
    // The picture of a tab; ImageIndex comes preset.
    std::function<void(QObject* Sender, int TabIndex, int& ImageIndex)> OnGetImageIndex;
    virtual int GetTabImageIndex(int Index) const;

protected:
    virtual bool IsTabEnabled(int) const { return true; }
    virtual bool TabClicked(int, int, int) { return false; }
    virtual void DrawTab(QPainter& Painter, int Index);
    // The extra width of a tab's check box (0 without).
    virtual int CheckSlot(int) const { return 0; }
    virtual void LayoutTabs();
    virtual void Changed();
    void Relayout();
    // One window shortcut per tab caption with an "&" accelerator.
    void UpdateAccelerators();
    QList<QObject*> FAccelerators;

    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    int ImageSlot() const;

    QStringList FTabs;
    QPointer<TMyImageList> FImages;
    QPointer<QMenu> FTabsPopupMenu;
    QVector<QRect> FTabRects;
    int FTabIndex = -1;
    int FLeftTab = 0;
    bool FTabsBottom = false;
    int FTabHeight = 22;
    quint32 FTabsBkgrColor = 0x8000000Fu;
    bool FScrollMode = false;
    int FScrollButtonState = 0;
};

class TCheckTabSheet : public QWidget
{
    Q_OBJECT

public:
    explicit TCheckTabSheet(QWidget* Parent = nullptr);
    ~TCheckTabSheet() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TCheckPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TCheckPageControl* Value);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    bool TabShowing() const { return FPageControl && FTabVisible; }
    bool AutoEnable() const { return FAutoEnable; }
    void SetAutoEnable(bool Value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    bool ShowCheckbox() const { return FShowCheckbox; }
    void SetShowCheckbox(bool Value);
    TCheckBoxState CheckBoxState() const { return FState; }
    void SetCheckBoxState(TCheckBoxState Value);
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool Value) { SetCheckBoxState(Value ? cbChecked : cbUnchecked); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int PageIndex() const;
    // Raises EListError for a value beyond the last page.
    void SetPageIndex(int Value);
    int TabIndexOfPage() const;

    // Every control on the page gets Enabled = Checked.
    void EnableChildren();
    // Unchecked → grayed (with AllowGrayed) or checked, checked → unchecked,
    // grayed → checked; then the contents and OnClickCheck.
    void ToggleCheck();

    std::function<void(TCheckTabSheet* Sender)> OnClickCheck;
    std::function<void(TCheckTabSheet* Sender)> OnShow;
    std::function<void(TCheckTabSheet* Sender)> OnHide;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    friend class TCheckPageControl;
    QString FCaption;
    QPointer<TCheckPageControl> FPageControl;
    bool FTabVisible = true;
    bool FAutoEnable = true;
    bool FAllowGrayed = false;
    bool FShowCheckbox = true;
    TCheckBoxState FState = cbUnchecked;
    int FImageIndex = 0;
};

class TCheckPageControl : public TVarnCustomTabControl
{
    Q_OBJECT

public:
    explicit TCheckPageControl(QWidget* Parent = nullptr);
    ~TCheckPageControl() override;

    int PageCount() const { return int(FPages.size()); }
    TCheckTabSheet* Page(int Index) const { return FPages.value(Index); }
    TCheckTabSheet* PageOfTab(int TabIndex) const;
    // A new page on this control, appended.
    TCheckTabSheet* AddPage(const QString& Caption);

    TCheckTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TCheckTabSheet* Page);
    void SetTabIndex(int Value) override;
    int GetTabImageIndex(int Index) const override;
    // The box of the tab of Page as drawn, in window coordinates.
    QRect CheckBoxRect(int TabIndex) const;
    QRect PageRect() const;

    // Used by the pages.
    void AttachPage(TCheckTabSheet* Page);
    void DetachPage(TCheckTabSheet* Page);
    void AddPageTab(TCheckTabSheet* Page);
    void RemovePageTab(TCheckTabSheet* Page, int OldTabIndex);
    void RefreshPageTab(TCheckTabSheet* Page);
    void MovePage(TCheckTabSheet* Page, int NewIndex);

protected:
    bool IsTabEnabled(int Index) const override;
    bool TabClicked(int Index, int X, int Y) override;
    void DrawTab(QPainter& Painter, int Index) override;
    int CheckSlot(int Index) const override;
    void Changed() override;
    void resizeEvent(QResizeEvent* Event) override;
    void SyncActivePage();
    void ShowPage(TCheckTabSheet* Page);

private:
    QList<TCheckTabSheet*> FPages;
    QPointer<TCheckTabSheet> FActivePage;
    bool FChangingActive = false;
};

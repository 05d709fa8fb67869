// TRichParaFormat: the paragraph-format ruler over a TMyRichEdit. It shows a
// centimetre scale as wide as the edit's text area, the first-line, left and
// right indents of the paragraph under the selection as draggable markers
// (greyed when the selected paragraphs differ) and its tab stops with their
// alignment; clicks into the strip below the scale add tab stops, drags move
// them or, out of the strip, delete them, the middle button steps a stop's
// alignment and the right button opens a menu of alignments and leaders.
// Every change goes to the edit's paragraphs at once.
#pragma once
#include <QPointer>
#include <QWidget>

#include <vector>

class QMenu;
class QAction;
class TMyRichEdit;

struct TRulerTab
{
    int Position = 0;  // bitmap x; -1 while dragged out of the tab strip
    int Alignment = 0; // 0 left, 1 centred, 2 right, 3 decimal
    int Leader = 0;    // 0 none, 1 dots, 2 dashes, 3 line, 4 thick line, 5 double line
};

enum class TRulerDrag { None = 0, FirstIndent = 1, LeftIndent = 2, BothIndents = 3, RightIndent = 4, Tab = 5 };

class TRichParaFormat : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Margin = 6;
    static constexpr int BandHeight = 16;
    static constexpr int MaxTabs = 32;

    explicit TRichParaFormat(QWidget* Parent = nullptr);
    ~TRichParaFormat() override;

    TMyRichEdit* Associate() const { return FEdit; }
    void SetAssociate(TMyRichEdit* Edit);
    // The width of the scale (the edit's text area).
    int TextWidth() const { return FTextWidth; }
    void SetTextWidth(int Value);
    int ScrollOffset() const { return FScrollOffset; }
    void SetScrollOffset(int Value);

    // ---- geometry, in ruler (bitmap) coordinates
    QRect Band() const;
    QRect TabArea() const;
    // x positions of the quarter-centimetre marks, the band's left edge first
    const std::vector<int>& SnapPositions() const { return FSnap; }
    int SnapToScale(int X) const;
    // Default-tab marks shown: x positions of the marks every 720 twips
    // after the last tab stop, beyond the first-line and left of the right
    // indent.
    std::vector<int> DefaultTabMarks() const;
    const std::vector<TRulerTab>& Tabs() const { return FTabs; }
    int FirstX() const { return FFirstX; }
    int LeftX() const { return FLeftX; }
    int RightX() const { return FRightX; }
    // Whether the marker shows one value for all selected paragraphs.
    bool FirstIndentConsistent() const { return FFirstOk; }
    bool LeftIndentConsistent() const { return FLeftOk; }
    bool RightIndentConsistent() const { return FRightOk; }

    int NewTabAlignment = 0;
    int NewTabLeader = 0;
    QMenu* TabPopup();
    // Re-reads the paragraph format of the edit (done on every paint and
    // selection change).
    void Reload();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QPointer<TMyRichEdit> FEdit;
    int FTextWidth = 0;
    int FScrollOffset = 0;
    std::vector<int> FSnap;
    std::vector<TRulerTab> FTabs;
    int FFirstX = 0, FLeftX = 0, FRightX = 0;
    bool FFirstOk = true, FLeftOk = true, FRightOk = true;
    TRulerDrag FDrag = TRulerDrag::None;
    int FDragX = 0;
    int FSelectedTab = -1;
    QMenu* FPopup = nullptr;
    QAction* FAlignItems[4] = {};
    QAction* FLeaderItems[6] = {};
    QWidget* FGuide = nullptr;

    double Dpi() const;
    void BuildSnap();
    int ToPixels(int Twips) const;
    int ToTwips(int Pixels) const;
    void WriteTabs();
    void ChooseAlignment(int Value);
    void ChooseLeader(int Value);
    void OpenPopup(int X, int Alignment, int Leader);
    void MoveGuide(bool Show);
};

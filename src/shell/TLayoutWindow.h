// The page view of the main window: a frame with bevels, a horizontal and a
// vertical ruler in centimetres, two scroll bars and the drawing surface
// (TPreview) inside. The rulers follow zoom and scrolling and show where the
// mouse is with a dotted marker that is inverted over the ruler; the
// surface's mouse, paint and drop events are passed on with the window as
// sender.
#pragma once

#include "controls/TZoomTrackBar.h"
#include "shell/TPreview.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class TScrollBar95;

class TLayoutWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TLayoutWindow(QWidget* Parent = nullptr);
    ~TLayoutWindow() override;

    TPreview* Preview() const { return FPreview; }
    TScrollBar95* HorzBar() const { return FHorz; }
    TScrollBar95* VertBar() const { return FVert; }

    // --- forwarded to the surface
    bool AcceptFiles() const;
    void SetAcceptFiles(bool Value);
    bool Centered() const;
    void SetCentered(bool Value);
    bool PrinterPage() const;
    void SetPrinterPage(bool Value);
    QColor SheetColor() const;
    void SetSheetColor(const QColor& Value);
    bool ShowPrintRect() const;
    void SetShowPrintRect(bool Value);
    bool Transparent() const;
    void SetTransparent(bool Value);
    int UserWidth() const;
    int UserHeight() const;
    int UserBorderX() const;
    int UserBorderY() const;
    void SetUserWidth(int Value);
    void SetUserHeight(int Value);
    void SetUserBorderX(int Value);
    void SetUserBorderY(int Value);
    // Forwards in the same order, then updates the scroll bars.
    void SetUserPage(int Height, int Width, int BorderX, int BorderY);
    void SetLogicalUnitsPerMM(int Value);

    // --- frame and rulers
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel Value);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    int RulerHeight() const { return FRulerHeight; }
    void SetRulerHeight(int Value);
    int RulerWidth() const { return FRulerWidth; }
    void SetRulerWidth(int Value);
    bool ShowRuler() const { return FShowRuler; }
    void SetShowRuler(bool Value);
    bool ShowScrollBars() const { return FShowScrollBars; }
    void SetShowScrollBars(bool Value);
    QString UnitText() const { return FUnitText; }
    void SetUnitText(const QString& Value);
    // Rulers follow every scroll step, not only the end of a scroll.
    bool UpdateRuler = false;
    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value);

    int Zoom() const;
    // Values below 50 become 50.
    void SetZoom(int Value);

    // --- operations
    // The preview's page picture; InvalidatePage draws only the surface again.
    QImage& GetPageCanvas();
    void InvalidatePage();
    void DrawRubberBand(const QRect& Logical);
    // The zoom at which a rectangle of that size in millimetres fills the
    // printable area.
    int FitZoom(double WidthMM, double HeightMM) const;
    // Moves the horizontal (with Shift) or vertical bar by its small change.
    void ScrollForward(Qt::KeyboardModifiers Shift);
    void ScrollBackward(Qt::KeyboardModifiers Shift);
    // The inner content rectangle: what bevels, rulers and bars leave.
    QRect GetClientRect() const { return FContent; }
    QRect HorzRulerBand() const { return FHorzBand; }
    QRect VertRulerBand() const { return FVertBand; }
    // The positions of the ruler markers in window pixels, -1 when hidden.
    int MarkerX() const { return FMarkerX; }
    int MarkerY() const { return FMarkerY; }
    // The long ticks of the rulers drawn at the last paint: window pixel and
    // millimetre value of each.
    struct TRulerTick
    {
        int Pixel;
        int Mm;
        bool Labelled;
    };
    const std::vector<TRulerTick>& HorzLongTicks() const { return FHorzTicks; }
    const std::vector<TRulerTick>& VertLongTicks() const { return FVertTicks; }
    // The scroll bars take the preview's sizes.
    void UpdateScrollBars();

    // --- events (the window as sender; positions in logical units)
    std::function<void(TLayoutWindow* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>
        OnLayoutMouseDown, OnLayoutMouseUp;
    std::function<void(TLayoutWindow* Sender, Qt::KeyboardModifiers Shift, int X, int Y)> OnLayoutMouseMove;
    std::function<void(TLayoutWindow* Sender)> OnLayoutDblClick, OnLayoutMouseLeaving, OnClick;
    std::function<void(TLayoutWindow* Sender, QPainter& Canvas)> OnPaint;
    std::function<void(TLayoutWindow* Sender, const QStringList& Files, bool& Accept)> OnAcceptFiles;
    std::function<void(TLayoutWindow* Sender, const QStringList& Files, QPoint DropPos)> OnDropFiles;
    TScrollEvent OnHorzScroll, OnVertScroll;
    std::function<void(TLayoutWindow* Sender)> OnResize;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void LayoutControls();
    void PreviewMouseMove(int X, int Y, Qt::KeyboardModifiers Shift);
    void PreviewMouseLeaving();
    void HideMarkers();
    void Scrolled(bool Horizontal, TScrollCode Code, int Pos);
    void DrawBevel(QPainter& P, QRect& R, TPanelBevel Cut);
    void DrawHorzRuler(QPainter& P);
    void DrawVertRuler(QPainter& P);
    int HorzRulerOffset() const;
    int VertRulerOffset() const;

    TPreview* FPreview;
    TScrollBar95* FHorz;
    TScrollBar95* FVert;
    TPanelBevel FBevelInner = bvNone;
    TPanelBevel FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    int FRulerHeight = 24;
    int FRulerWidth = 24;
    bool FShowRuler = true;
    bool FShowScrollBars = true;
    QString FUnitText = QStringLiteral("cm");
    QColor FColor;
    int FMarkerX = -1, FMarkerY = -1;
    QRect FInner, FContent, FHorzBand, FVertBand;
    QPoint FOrigin;
    std::vector<TRulerTick> FHorzTicks, FVertTicks;
};

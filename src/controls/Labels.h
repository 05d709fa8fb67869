// Small controls for showing text and one kind of picker: a label filled
// from a format text, a read-only value display that looks like an edit
// field (with a path ellipsis for file names), a box with a long wrapped
// text and a vertical scroll bar, a scroll box with scroll events and
// panning by the right mouse button, and an owner-drawn box with a drop-down
// button that opens a popup editor.
#pragma once

#include "controls/Panels.h"
#include "controls/TZoomTrackBar.h"
#include "foundation/runtime/RtlFunctions.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <functional>

class TImgSpeedBtn;

class TFormatLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TFormatLabel(QWidget* Parent = nullptr);

    QString Format() const { return FFormat; }
    // Shows the format text itself until arguments are given.
    void SetFormat(const QString& Value);
    // The caption becomes the format filled with Args; a conversion error
    // shows its message, any other failure "?FEH?".
    void SetArgs(const QList<TFormatArg>& Args);

private:
    QString FFormat;
};

// Shortens a text to Width: a path loses the folders in its middle, keeping
// its head and its file name: an absolute path ("/home/...") and a
// home-relative one ("~/Daten/...") keep their first folder, a drive-letter
// path its drive ("C:\"), a server path its server ("\\server\"); any other
// text is cut at its end.
QString ShortenInfoText(const QString& Text, const QFontMetrics& Metrics, int Width);

class TInfoLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TInfoLabel(QWidget* Parent = nullptr);

    int Indent() const { return FIndent; }
    void SetIndent(int Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // The text as painted (shortened when AutoSize is off).
    QString ShownText() const;

    // The text's room with the frame and the indent on both sides.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int FIndent = 2;
    bool FAutoSize = false;
};

class TTextBox : public QScrollArea
{
    Q_OBJECT

public:
    explicit TTextBox(QWidget* Parent = nullptr);

    QString Text() const;
    void SetText(const QString& Value);
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment Value);
    bool BorderSingle() const { return frameShape() != QFrame::NoFrame; }
    void SetBorderSingle(bool Value);
    QLabel* InnerLabel() const { return FLabel; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void AdjustTextHeight();
    QLabel* FLabel;
};

using TVarnScrollEvent = std::function<void(QObject* Sender, TScrollCode Code, int& Position)>;

class TVarnScrollBox : public QScrollArea
{
    Q_OBJECT

public:
    explicit TVarnScrollBox(QWidget* Parent = nullptr);

    TVarnScrollEvent OnScrollHorz;
    TVarnScrollEvent OnScrollVert;

    // Panning with the right button; the points are in the box's viewport
    // coordinates, or in Control's when a child is panned.
    void BeginPan(QWidget* Control, int X, int Y);
    void PanMove(int X, int Y);
    void EndPan(int X, int Y);
    bool Panning() const { return !FSnapshot.isNull(); }
    // The picture of the viewport while a pan runs.
    QImage PanPicture() const { return FPanPicture; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QImage FSnapshot;
    QImage FPanPicture;
    QPoint FStart;
    QPointer<QWidget> FPanned;
};

class TExpandBox : public TCustomVarnPanel
{
    Q_OBJECT

public:
    explicit TExpandBox(QWidget* Parent = nullptr);

    bool Opened() const { return FOpened; }
    // Toggles between closed and open; opening fires OnOpen.
    void Click();
    // Closes when the mouse cursor is outside the box.
    void CloseIfMouseOutside();
    void CloseIfOutside(const QPoint& GlobalCursor);
    TImgSpeedBtn* Button() const { return FButton; }
    // The arrow the button shows: down closed, up open.
    bool ButtonShowsOpen() const { return FOpened; }

    std::function<void(QWidget* Sender, QPainter& Canvas, const QRect& Rect)> OnDraw;
    std::function<void(QWidget* Sender)> OnOpen;
    std::function<void(QWidget* Sender)> OnClick;

protected:
    virtual void DrawContent(QPainter& Painter);
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    void Arrange();
    void UpdateGlyph();
    bool FOpened = false;
    TImgSpeedBtn* FButton = nullptr;
};

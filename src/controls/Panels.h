// The panel family on which most of the program's controls and dialog pages
// are built. A panel has bevelled edges, a border band, an inner indent for
// its children, a flat and a transparent look, mouse enter and leave
// notifications and, above all, an Enabled of its own that is passed down to
// every child control, so that a whole group of inputs is switched by one
// assignment. The panel's own window stays enabled: it keeps receiving the
// mouse. Built on it: TVarnPanel, TVarnCheckPanel (a check box in the caption
// enables the contents) and TDropFilesPanel (accepts dropped files).
// TVarnGroupBox gives the group box the same Enabled; TRadioGroupBox maps the
// checked radio button inside it to the button's "Tag" property.
#pragma once

#include "controls/ButtonControls.h"
#include "foundation/messages/TExtDialog.h"

#include <QColor>
#include <QGroupBox>
#include <QStringList>
#include <QWidget>

enum TBevelEdge : unsigned { beLeft = 1, beTop = 2, beRight = 4, beBottom = 8 };
using TBevelEdges = unsigned;
inline constexpr TBevelEdges AllBevelEdges = beLeft | beTop | beRight | beBottom;
enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
enum TPanelBevelKind { bvkNone, bvkTile, bvkSoft, bvkFlat };

// Sets the Enabled of Control as the panels do: a panel or group box of this
// family through its own flag, any other control through the platform's.
void SetControlEnabled(QWidget* Control, bool Value);
// The Enabled that a control reports: the own flag of panels and group boxes.
bool ControlEnabled(const QWidget* Control);

class TCustomVarnPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TCustomVarnPanel(QWidget* Parent = nullptr);

    // The own Enabled flag; setting it passes the value to every child.
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    TBevelEdges BevelEdges() const { return FBevelEdges; }
    void SetBevelEdges(TBevelEdges Value);
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor& Value);
    int ClientIndent() const { return FClientIndent; }
    void SetClientIndent(int Value);
    bool Flat() const { return FFlat; }
    virtual void SetFlat(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel Value);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    TPanelBevelKind BevelKind() const { return FBevelKind; }
    void SetBevelKind(TPanelBevelKind Value);
    bool CtlThreeD() const { return FCtl3D; }
    void SetCtlThreeD(bool Value);
    QString Caption() const { return FCaption; }
    virtual void SetCaption(const QString& Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value);
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool Value);

    virtual QRect GetFrameRect() const;
    virtual QRect GetCaptionRect() const;

signals:
    void Change();
    void Paint();
    void MouseEnter();
    void MouseLeave();

protected:
    virtual void PaintFrame(QPainter& Painter);
    virtual void PaintCaption(QPainter& Painter);
    virtual void MouseEntered() {}
    virtual void MouseLeft() {}
    virtual void DrawCaptionText(QPainter& Painter, const QRect& Rect, int Flags);
    // Fires Paint; the paints of descendants end with it.
    void DoPaint() { emit Paint(); }
    // Sets the own flag and passes Value to the children.
    void ApplyEnabled(bool Value);

    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    bool FEnabled = true;
    TBevelEdges FBevelEdges = AllBevelEdges;
    QColor FBorderColor;
    int FClientIndent = 0;
    bool FFlat = false;
    bool FTransparent = false;
    TPanelBevel FBevelInner = bvNone;
    TPanelBevel FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TPanelBevelKind FBevelKind = bvkNone;
    bool FCtl3D = true;
    QString FCaption;
    TAlignment FAlignment = taCenter;
    QColor FColor;
    bool FParentBackground = false;
};

class TVarnPanel : public TCustomVarnPanel
{
    Q_OBJECT
public:
    using TCustomVarnPanel::TCustomVarnPanel;
};

// A panel framed like a group box whose caption is a check box: the
// contents are enabled only while the box is checked.
class TVarnCheckPanel : public TCustomVarnPanel
{
    Q_OBJECT

public:
    explicit TVarnCheckPanel(QWidget* Parent = nullptr);

    void SetEnabled(bool Value) override;
    bool Checked() const;
    void SetChecked(bool Value);
    int Indent() const { return FIndent; }
    void SetIndent(int Value);
    bool GroupBoxFrame() const { return FGroupBoxFrame; }
    void SetGroupBoxFrame(bool Value);
    void SetCaption(const QString& Value) override;
    TMyCheckBox* CheckBox() const { return FCheckBox; }

    QRect GetFrameRect() const override;

signals:
    void CheckedChanged();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void CheckBoxClicked();
    void ResizeCheckBox();

    TMyCheckBox* FCheckBox;
    int FIndent = 8;
    bool FGroupBoxFrame = true;
    bool FFromCheckBox = false;
};

// A panel that accepts files dropped from the desktop: DroppedFiles holds
// the full paths the last drop accepted, filtered by AllowedFileExt.
class TDropFilesPanel : public TVarnPanel
{
    Q_OBJECT

public:
    explicit TDropFilesPanel(QWidget* Parent = nullptr);

    const QStringList& DroppedFiles() const { return FDroppedFiles; }
    const QStringList& AllowedFileExt() const { return FAllowedFileExt; }
    // Empty entries are dropped; the others become "." + lower case.
    void SetAllowedFileExt(const QStringList& Value);
    // True when the path ends with an allowed extension (or none is set).
    bool ExtensionAllowed(const QString& Path) const;
    // Takes the local files of a drop; fires DropFiles when any passed.
    void AcceptFiles(const QStringList& Paths);

signals:
    void DropFiles();

protected:
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    QStringList FDroppedFiles;
    QStringList FAllowedFileExt;
};

// The group box with the panels' own Enabled.
class TVarnGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit TVarnGroupBox(QWidget* Parent = nullptr);
    explicit TVarnGroupBox(const QString& Title, QWidget* Parent = nullptr);

    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

signals:
    void Change();

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    bool FEnabled = true;
};

// Reads and writes the checked child radio button by its "Tag" property.
class TRadioGroupBox : public TVarnGroupBox
{
    Q_OBJECT

public:
    using TVarnGroupBox::TVarnGroupBox;
    // The Tag of the first checked child radio button; -1 when none is.
    int ItemIndex() const;
    // Above 0: checks the child whose Tag equals Value; 0 or below: unchecks
    // the checked child.
    void SetItemIndex(int Value);
};

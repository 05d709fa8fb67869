// The field inspector: a dockable tool window with the tree of the fields of
// the current sheet kind, grouped by field kind. It sits on the left of the
// main window or floats above it; it cannot be closed. A click on a field's
// node selects the field (Shift adds it to the selection or takes it out),
// a double click opens the field's property dialog.
#pragma once

#include <QDockWidget>
#include <QIcon>
#include <QTreeWidget>

#include <functional>
#include <memory>

class QCloseEvent;
class QMainWindow;
class QMouseEvent;
class TFeldBasis;
class TFeldTree;
class TFrmMain;

// The picture of an image index of the inspector tree: the field kinds'
// categories, the areas of the sheet kinds and the mark of a selected field.
// An empty icon for an index the inspector does not use.
QIcon InspectorImage(int Image);

// The inspector's tree view. It keeps the keyboard state of the last press
// and reports the release of a single click and a double click on a node.
class TInspectorTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TInspectorTree(QWidget* Parent = nullptr);

    // Wide enough for a field's position in millimetres.
    QSize sizeHint() const override { return QSize(210, 300); }

    // The modifiers held at the last press.
    Qt::KeyboardModifiers PressShift() const { return FPressShift; }

    // The release of a press that was not part of a double click, with the
    // node under the mouse (or none).
    std::function<void(QTreeWidgetItem* Node)> OnMouseUp;
    // A double click with the node under the mouse (or none).
    std::function<void(QTreeWidgetItem* Node)> OnDblClick;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    Qt::KeyboardModifiers FPressShift = Qt::NoModifier;
    bool FDoubleClick = false;
};

class TFrmFeldInspektor : public QDockWidget
{
    Q_OBJECT

public:
    // Docks on the left of Panel, the main window's inspector panel, and
    // becomes the program's field inspector (FeldInspector).
    TFrmFeldInspektor(TFrmMain* Main, QMainWindow* Panel);
    // The program has no field inspector afterwards.
    ~TFrmFeldInspektor() override;
    TFrmFeldInspektor(const TFrmFeldInspektor&) = delete;
    TFrmFeldInspektor& operator=(const TFrmFeldInspektor&) = delete;

    TInspectorTree* TVFelder() const { return FTree; }
    TFeldTree& Tree() const { return *FFeldTree; }
    // Whether the window floated when its docking state was last seen.
    bool WasFloating() const { return FWasFloating; }

    // Fills the tree anew from the current sheet kind's field list.
    void RefillTree();
    // The field of a field node; none for a category node or no node.
    static TFeldBasis* FeldOfNode(const QTreeWidgetItem* Node);
    // Makes the field's node the tree's selected node and shows it; none
    // (or a field without node) leaves no node selected.
    void ShowFeldNode(const TFeldBasis* Feld);

protected:
    // Refused always; a floating inspector docks back first.
    void closeEvent(QCloseEvent* Event) override;

private:
    // The window floated or docked: when that changed, the tree is refilled.
    void FormEndDock();
    void TVFelderMouseUp(QTreeWidgetItem* Node);
    void TVFelderDblClick(QTreeWidgetItem* Node);

    TFrmMain* FMain;
    QMainWindow* FPanel;
    TInspectorTree* FTree;
    std::unique_ptr<TFeldTree> FFeldTree;
    bool FWasFloating = false;
};

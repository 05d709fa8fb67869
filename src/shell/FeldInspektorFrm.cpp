// The field inspector: the tree of the fields of the current sheet kind, and
// the selection of a field chosen there.
#include "shell/FeldInspektorFrm.h"

#include "document/EditCommands.h"
#include "document/TFeldBasis.h"
#include "document/TFeldInspector.h"
#include "document/TFelder.h"
#include "document/TLayoutBasis.h"
#include "document/TLayoutDocument.h"
#include "shell/ShellIcons.h"
#include "shell/TFrmMain.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// Pictures of the tree

namespace {

const QColor InspectorInk(0x30, 0x30, 0x30);
const QColor InspectorPaper(0xFF, 0xFF, 0xFF);
const QColor Marked(0x2A, 0x6F, 0xC9);
const QColor Dimmed(0xC8, 0xD8, 0xEE);

// A sheet side: the paper with the part Part (in 20-unit icon coordinates)
// filled, and an optional number on it.
void DrawSide(QPainter& P, const QRectF& Part, const QString& Number = QString(), const QColor& Fill = Marked)
{
    P.setPen(QPen(InspectorInk, 1));
    P.setBrush(InspectorPaper);
    P.drawRect(QRectF(2.5, 3.5, 15, 13));
    P.setPen(Qt::NoPen);
    P.setBrush(Fill);
    P.drawRect(Part);
    if (!Number.isEmpty()) {
        QFont F(QStringLiteral("Liberation Sans"));
        F.setPixelSize(10);
        F.setBold(true);
        P.setFont(F);
        P.setPen(InspectorPaper);
        P.drawText(QRectF(2.5, 3.5, 15, 13), Qt::AlignCenter, Number);
    }
}

// The mark of a selected field: a frame with its eight handles.
void DrawSelected(QPainter& P)
{
    P.setPen(QPen(Marked, 1, Qt::DashLine));
    P.setBrush(Dimmed);
    P.drawRect(QRectF(4.5, 4.5, 11, 11));
    P.setPen(Qt::NoPen);
    P.setBrush(InspectorInk);
    for (double X : {3.0, 8.5, 14.0})
        for (double Y : {3.0, 8.5, 14.0})
            if (X != 8.5 || Y != 8.5)
                P.drawRect(QRectF(X, Y, 3, 3));
}

// Images drawn here; the categories of the field kinds show the pictures of
// their new-field commands.
QIcon DrawnImage(int Image)
{
    const double Inner = 3.5, Full = 13;
    std::function<void(QPainter&)> Draw;
    switch (Image) {
    case SelectedFeldImage: Draw = DrawSelected; break;
    case 163: Draw = [=](QPainter& P) { DrawSide(P, QRectF(14.5, Inner, 3, Full)); }; break; // right spine
    case 164: Draw = [=](QPainter& P) { DrawSide(P, QRectF(2.5, Inner, 3, Full)); }; break;  // left spine
    case 165: Draw = [=](QPainter& P) { DrawSide(P, QRectF(5.5, Inner, 9, Full)); }; break;  // back
    case 166: Draw = [=](QPainter& P) { DrawSide(P, QRectF(2.5, Inner, 15, Full)); }; break; // front
    case 167: Draw = [=](QPainter& P) { DrawSide(P, QRectF(2.5, Inner, 15, Full), QString(), Dimmed); }; break;
    case 168: Draw = [=](QPainter& P) { DrawSide(P, QRectF(4.5, 5.5, 11, 9), QString(), Dimmed); }; break;
    case 169: Draw = [=](QPainter& P) { DrawSide(P, QRectF(2.5, Inner, 15, Full), QStringLiteral("R")); }; break;
    case 77: case 78: case 79: case 80:
        Draw = [=](QPainter& P) { DrawSide(P, QRectF(2.5, Inner, 15, Full), QString::number(Image - 76)); };
        break;
    default: return QIcon();
    }
    QPixmap Pixmap(32, 32);
    Pixmap.fill(Qt::transparent);
    {
        QPainter P(&Pixmap);
        P.setRenderHint(QPainter::Antialiasing);
        P.setRenderHint(QPainter::TextAntialiasing);
        P.scale(32 / 20.0, 32 / 20.0);
        Draw(P);
    }
    return QIcon(Pixmap);
}

} // namespace

QIcon InspectorImage(int Image)
{
    static const QHash<int, QString> CategoryKeys = {
        {120, QStringLiteral("group")},        {53, QStringLiteral("text")},      {54, QStringLiteral("collection")},
        {55, QStringLiteral("picture")},       {65, QStringLiteral("area")},      {66, QStringLiteral("form")},
        {67, QStringLiteral("line")},          {68, QStringLiteral("graphic")},   {69, QStringLiteral("object")},
        {81, QStringLiteral("frame")},         {149, QStringLiteral("table")},    {154, QStringLiteral("barcode")},
        {217, QStringLiteral("quantitytext")}, {197, QStringLiteral("shape")},    {222, QStringLiteral("graphictext")},
    };
    static QHash<int, QIcon> Cache;
    if (const auto It = Cache.constFind(Image); It != Cache.constEnd())
        return It.value();
    const QIcon Icon = CategoryKeys.contains(Image) ? ShellIcon(CategoryKeys.value(Image)) : DrawnImage(Image);
    Cache.insert(Image, Icon);
    return Icon;
}

// ---------------------------------------------------------------------------
// The tree view

TInspectorTree::TInspectorTree(QWidget* Parent) : QTreeWidget(Parent)
{
    setObjectName(QStringLiteral("TVFelder"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    setUniformRowHeights(true);
    header()->setStretchLastSection(true);
    // The selected node stays marked while the tree has no focus.
    QPalette Pal = palette();
    Pal.setColor(QPalette::Inactive, QPalette::Highlight, Pal.color(QPalette::Active, QPalette::Highlight));
    Pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 Pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(Pal);
}

void TInspectorTree::mousePressEvent(QMouseEvent* Event)
{
    FPressShift = Event->modifiers();
    FDoubleClick = false;
    QTreeWidget::mousePressEvent(Event);
}

void TInspectorTree::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // The second press of a double click: its release selects nothing.
    FPressShift = Event->modifiers();
    FDoubleClick = true;
    QTreeWidget::mouseDoubleClickEvent(Event);
    if (Event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(itemAt(Event->position().toPoint()));
}

void TInspectorTree::mouseReleaseEvent(QMouseEvent* Event)
{
    QTreeWidget::mouseReleaseEvent(Event);
    if (FDoubleClick) {
        FDoubleClick = false;
        return;
    }
    if (Event->button() == Qt::LeftButton && OnMouseUp)
        OnMouseUp(itemAt(Event->position().toPoint()));
}

// ---------------------------------------------------------------------------
// The inspector window

TFrmFeldInspektor::TFrmFeldInspektor(TFrmMain* Main, QMainWindow* Panel)
    : QDockWidget(QStringLiteral("Feldinspektor"), Panel), FMain(Main), FPanel(Panel), FTree(new TInspectorTree(this))
{
    setObjectName(QStringLiteral("FrmFeldInspektor"));
    // It docks only into the inspector panel, on the left of the page view;
    // floating, it stays above the main window.
    setAllowedAreas(Qt::LeftDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setWidget(FTree);
    setMinimumWidth(150);

    FFeldTree = std::make_unique<TFeldTree>(FTree);
    FFeldTree->IconForImage = InspectorImage;
    FeldInspector = FFeldTree.get();
    FWasFloating = false;

    FTree->OnMouseUp = [this](QTreeWidgetItem* Node) { TVFelderMouseUp(Node); };
    FTree->OnDblClick = [this](QTreeWidgetItem* Node) { TVFelderDblClick(Node); };
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool) { FormEndDock(); });

    Panel->addDockWidget(Qt::LeftDockWidgetArea, this);
}

TFrmFeldInspektor::~TFrmFeldInspektor()
{
    // The tree model goes before its tree view and clears FeldInspector.
    FFeldTree.reset();
}

TFeldBasis* TFrmFeldInspektor::FeldOfNode(const QTreeWidgetItem* Node)
{
    if (!Node || !Node->parent())
        return nullptr;
    return static_cast<TFeldBasis*>(Node->data(0, TFeldTree::FeldRole).value<void*>());
}

void TFrmFeldInspektor::ShowFeldNode(const TFeldBasis* Feld)
{
    auto* Node = Feld ? static_cast<QTreeWidgetItem*>(Feld->TreeNode) : nullptr;
    if (Node && Node->treeWidget() != FTree)
        Node = nullptr;
    if (Node == FTree->currentItem())
        return;
    if (!Node) {
        FTree->setCurrentItem(nullptr);
        FTree->clearSelection();
        return;
    }
    FTree->setCurrentItem(Node);
    FTree->scrollToItem(Node);
}

void TFrmFeldInspektor::RefillTree()
{
    FMain->Document().Felder(FMain->CurrentBlattArt()).BuildInspectorTree();
    ShowFeldNode(FMain->CurrentFeld());
}

void TFrmFeldInspektor::FormEndDock()
{
    const bool Floating = isFloating();
    // Only a floating window offers closing, which docks it back.
    setFeatures(Floating ? features() | QDockWidget::DockWidgetClosable
                         : features() & ~QDockWidget::DockWidgetClosable);
    if (Floating == FWasFloating)
        return;
    FWasFloating = Floating;
    RefillTree();
}

void TFrmFeldInspektor::closeEvent(QCloseEvent* Event)
{
    Event->ignore();
    if (isFloating()) {
        setFloating(false);
        FormEndDock();
    }
}

void TFrmFeldInspektor::TVFelderMouseUp(QTreeWidgetItem* Node)
{
    if (TFeldBasis* Feld = FeldOfNode(Node))
        FMain->SelectFromInspector(Feld, !(FTree->PressShift() & Qt::ShiftModifier), true);
}

void TFrmFeldInspektor::TVFelderDblClick(QTreeWidgetItem* Node)
{
    TFeldBasis* Feld = FeldOfNode(Node);
    if (!Feld)
        return;
    FMain->SelectFromInspector(Feld, true, true);
    FMain->EditFieldProperties(-1);
}

// ---------------------------------------------------------------------------
// The main window's side

QWidget* TFrmMain::CreateInspectorPanel(QWidget* Parent)
{
    // A main window only for its dock area: a plain child of Parent.
    PnFeldInspektor = new QMainWindow(Parent);
    PnFeldInspektor->setWindowFlags(Qt::Widget);
    PnFeldInspektor->setObjectName(QStringLiteral("PnFeldInspektor"));
    PnFeldInspektor->setDockOptions(QMainWindow::AnimatedDocks);
    auto* Page = new QWidget(PnFeldInspektor);
    auto* Layout = new QVBoxLayout(Page);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(TCBlaetter);
    Layout->addWidget(LWPreview, 1);
    Layout->addWidget(TCBereiche);
    PnFeldInspektor->setCentralWidget(Page);
    return PnFeldInspektor;
}

void TFrmMain::ConnectInspector()
{
    FFeldInspektor = new TFrmFeldInspektor(this, PnFeldInspektor);
}

void TFrmMain::SelectFromInspector(TFeldBasis* Feld, bool Exclusive, bool ShowMarks)
{
    if (!Feld)
        return;
    TEditCommands& Edit = EditCommands();
    Edit.Felder = &FDocument->Felder(FCurrentBlattArt);
    const auto InCurrentArea = [this](const TFeldBasis* F) {
        return FCurrentBereich && FCurrentBereich->Contains(F->Bereich);
    };
    const auto ShowArea = [this](const TFeldBasis* F) {
        if (auto* Area = dynamic_cast<TLayoutBereich*>(F->Bereich))
            SelectArea(Area);
    };

    // The current field chosen again: only its area is shown. With further
    // fields selected it is made the only one below, as any plain click.
    if (Exclusive && Feld == FCurrentFeld && Edit.SelectionCount() == 1 && Edit.IsSelected(Feld)) {
        if (!InCurrentArea(Feld))
            ShowArea(Feld);
        return;
    }

    // Shift on a selected field takes it out of the selection. The current
    // field is always selected: the first of the others takes its place.
    if (!Exclusive && Edit.IsSelected(Feld)) {
        Edit.DeselectFeld(Feld);
        if (FCurrentFeld == Feld) {
            FCurrentFeld = Edit.Selection().empty() ? nullptr : Edit.Selection().front();
            Edit.SetFocused(FCurrentFeld);
        }
        if (ShowMarks && InCurrentArea(Feld))
            LWPreview->Preview()->update();
        UpdateSelectionInfo();
        UpdateActions();
        return;
    }

    Edit.SelectFeld(Feld, Exclusive);
    FCurrentFeld = Feld;
    // The current field is the reference of the alignment commands.
    Edit.SetFocused(Feld);
    if (!InCurrentArea(Feld))
        ShowArea(Feld);
    if (FFeldInspektor)
        FFeldInspektor->ShowFeldNode(Feld);
    if (ShowMarks && InCurrentArea(Feld))
        LWPreview->Preview()->update();
    UpdateSelectionInfo();
    UpdateActions();
}

void TFrmMain::ShowCurrentFeldInInspector()
{
    if (FFeldInspektor)
        FFeldInspektor->ShowFeldNode(FCurrentFeld);
}

void TFrmMain::FocusNextFeld()
{
    SelectFromInspector(FDocument->Felder(FCurrentBlattArt).NextFeld(FCurrentFeld), true, true);
}

void TFrmMain::FocusPreviousFeld()
{
    SelectFromInspector(FDocument->Felder(FCurrentBlattArt).PriorFeld(FCurrentFeld), true, true);
}

#include "controls/TDirTreeView.h"

#include "foundation/runtime/Basics.h"
#include "foundation/runtime/OutsideText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <thread>

// One folder being read: the worker lists and sorts its sub-folders; the
// tree then puts them in, a part at a time, among the children it already
// has.
struct TFolderLoad
{
    std::mutex Mutex;
    QObject* Receiver = nullptr;  // cleared when the tree goes
    std::atomic<bool> Cancel{false};
    QString Path;
    bool Listed = false;
    QStringList Names;  // sorted
    qsizetype Next = 0;
    int Pos = 0;
    QSet<QString> Present;
};

namespace {

constexpr int NodeDataRole = Qt::UserRole;
constexpr int StateRole = Qt::UserRole + 1;
// How long one step of putting folders into the tree may take.
constexpr qint64 StepBudgetNs = 8'000'000;

const QIcon& FolderIcon()
{
    static const QIcon Icon = [] {
        QFileIconProvider Provider;
        QIcon Result;
        const QIcon Closed = Provider.icon(QAbstractFileIconProvider::Folder);
        const QIcon Open = qApp->style()->standardIcon(QStyle::SP_DirOpenIcon);
        Result.addPixmap(Closed.pixmap(16, 16), QIcon::Normal);
        Result.addPixmap(Open.pixmap(16, 16), QIcon::Selected);
        return Result;
    }();
    return Icon;
}

QIcon DriveIcon(TDriveType Type)
{
    QFileIconProvider Provider;
    switch (Type) {
    case dtNetwork: return Provider.icon(QAbstractFileIconProvider::Network);
    default: return Provider.icon(QAbstractFileIconProvider::Drive);
    }
}

int Level(const QTreeWidgetItem* Node)
{
    int L = 0;
    for (const QTreeWidgetItem* P = Node ? Node->parent() : nullptr; P; P = P->parent())
        ++L;
    return L;
}

} // namespace

TDirTreeView::TDirTreeView(QWidget* Parent)
    : QTreeWidget(Parent),
      FDriveTypes(DriveTypeBit(dtFloppy) | DriveTypeBit(dtFixed) | DriveTypeBit(dtNetwork) | DriveTypeBit(dtCDROM)
                  | DriveTypeBit(dtRAM))
{
    setObjectName(QStringLiteral("DirTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(20);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    FInsertTimer = new QTimer(this);
    FInsertTimer->setInterval(0);
    connect(FInsertTimer, &QTimer::timeout, this, &TDirTreeView::InsertStep);
    connect(this, &QTreeWidget::itemExpanded, this, &TDirTreeView::Expanding);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Current, QTreeWidgetItem* Previous) {
        // Only nodes below the computer node can be chosen.
        if (Current && Current == FComputer && Previous && Previous != FComputer) {
            QTimer::singleShot(0, this, [this, Node = Previous] {
                if (indexFromItem(Node).isValid())
                    setCurrentItem(Node);
            });
            return;
        }
        Change(Current);
    });
}

TDirTreeView::~TDirTreeView()
{
    for (const auto& Load : std::as_const(FLoads)) {
        const std::lock_guard Lock(Load->Mutex);
        Load->Receiver = nullptr;
        Load->Cancel = true;
    }
}

void TDirTreeView::showEvent(QShowEvent* Event)
{
    if (!FLoaded && LoadOnCreate)
        LoadDrives();
    QTreeWidget::showEvent(Event);
}

int TDirTreeView::Compare(const QString& A, const QString& B) const
{
    return CompareFolderNames(A, B);
}

QString TDirTreeView::FileName(const QTreeWidgetItem* Node) const
{
    const int Data = Node->data(0, NodeDataRole).toInt();
    return Data > 0 && Data <= FFileNames.size() ? FFileNames.at(Data - 1) : Node->text(0);
}

QString TDirTreeView::NodePath(const QTreeWidgetItem* Node) const
{
    if (!Node || Node == FComputer)
        return {};
    if (Node->parent() == FComputer)
        return FileName(Node);
    return NodePath(Node->parent()) + FileName(Node) + QLatin1Char('/');
}

QTreeWidgetItem* TDirTreeView::FindChildNode(QTreeWidgetItem* Node, const QString& Name) const
{
    if (!Node)
        return nullptr;
    for (int I = 0; I < Node->childCount(); ++I) {
        QTreeWidgetItem* Child = Node->child(I);
        if (Child->text(0) == Name || FileName(Child) == Name)
            return Child;
    }
    return nullptr;
}

bool TDirTreeView::IsLoading(const QTreeWidgetItem* Node) const
{
    return FLoads.contains(const_cast<QTreeWidgetItem*>(Node));
}

void TDirTreeView::LoadDrives()
{
    if (FLoadingDrives)
        return;
    FLoadingDrives = true;
    for (const auto& Load : std::as_const(FLoads)) {
        const std::lock_guard Lock(Load->Mutex);
        Load->Receiver = nullptr;
        Load->Cancel = true;
    }
    FLoads.clear();
    FInsertTimer->stop();
    UpdateCursor();
    setUpdatesEnabled(false);
    clear();
    FFileNames.clear();
    FComputer = new QTreeWidgetItem(this, {ComputerDisplayName()});
    FComputer->setIcon(0, QFileIconProvider().icon(QAbstractFileIconProvider::Computer));
    FComputer->setFlags(Qt::ItemIsEnabled);
    FComputer->setData(0, StateRole, lsLoaded);
    for (const TShellDrive& Drive : ListDrives()) {
        if (Drive.Type > dtRAM || !(FDriveTypes & DriveTypeBit(Drive.Type)))
            continue;
        FFileNames.append(Drive.Path);
        auto* Node = new QTreeWidgetItem(FComputer, {Drive.DisplayName});
        Node->setData(0, NodeDataRole, int(FFileNames.size()));
        Node->setIcon(0, DriveIcon(Drive.Type));
        Node->setChildIndicatorPolicy(FDrivesOnly ? QTreeWidgetItem::DontShowIndicator
                                                  : QTreeWidgetItem::ShowIndicator);
        Node->setData(0, StateRole, FDrivesOnly ? lsLoaded : lsNone);
    }
    FComputer->setExpanded(true);
    setUpdatesEnabled(true);
    FLoaded = true;
    FLoadingDrives = false;
}

void TDirTreeView::Reload()
{
    FFileNames.clear();
    LoadDrives();
    if (!FDirectory.isEmpty())
        SelectPath(FComputer, FDirectory);
}

void TDirTreeView::SetDrivesOnly(bool Value)
{
    if (Value == FDrivesOnly)
        return;
    FDrivesOnly = Value;
    Reload();
}

void TDirTreeView::SetDriveTypes(unsigned Value)
{
    if (Value == FDriveTypes)
        return;
    FDriveTypes = Value;
    Reload();
}

void TDirTreeView::SetDirLabel(QLabel* Label)
{
    if (Label == FDirLabel)
        return;
    FDirLabel = Label;
    if (Label)
        SetPlainText(Label, FDirectory);
}

void TDirTreeView::SetDirectory(const QString& Value)
{
    if (Value == FDirectory)
        return;
    if (!FLoaded)
        LoadDrives();
    FDirectory = Value;
    if (Value.isEmpty()) {
        setCurrentItem(FComputer);
        scrollToItem(FComputer);
        Change(FComputer);
        return;
    }
    SelectPath(FComputer, Value);
}

void TDirTreeView::Change(QTreeWidgetItem* Node)
{
    if (!Node)
        return;
    FDirectory = Level(Node) > 0 ? NodePath(Node) : QString();
    if (FDirLabel) {
        const QString Shown = ExcludeTrailingStr(FDirectory, QStringLiteral("/"));
        SetPlainText(FDirLabel, Shown.isEmpty() && !FDirectory.isEmpty() ? FDirectory : Shown);
    }
    emit Changed(Node);
}

bool TDirTreeView::SelectPath(QTreeWidgetItem* Node, const QString& Path)
{
    if (!Node)
        return false;
    QTreeWidgetItem* Child = nullptr;
    QString Rest;
    if (Node == FComputer) {
        // The drive whose path is the longest head of the path.
        const QString Full = IncludeTrailingStr(Path, QStringLiteral("/"));
        for (int I = 0; I < Node->childCount(); ++I) {
            const QString Drive = FileName(Node->child(I));
            if (Full.startsWith(Drive) && (!Child || Drive.size() > FileName(Child).size()))
                Child = Node->child(I);
        }
        if (!Child)
            return false;
        Rest = Full.mid(FileName(Child).size());
    } else {
        const QString First = Path.section(QLatin1Char('/'), 0, 0);
        Rest = Path.section(QLatin1Char('/'), 1);
        if (First.isEmpty())
            return SelectPath(Node, Rest);
        Child = FindChildNode(Node, First);
        if (!Child)
            Child = AddFolderNode(Node, First);
        if (!Child)
            return false;
    }
    while (Rest.startsWith(QLatin1Char('/')))
        Rest.remove(0, 1);
    if (!Rest.isEmpty() && Child->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator && SelectPath(Child, Rest))
        return true;
    const bool WasCurrent = currentItem() == Child;
    setCurrentItem(Child);
    scrollToItem(Child);
    if (WasCurrent)
        Change(Child);
    return true;
}

QTreeWidgetItem* TDirTreeView::MakeFolderItem(const QString& Name)
{
    const QString Shown = FolderDisplayName(Name);
    auto* Item = new QTreeWidgetItem(QStringList{Shown});
    if (Shown.compare(Name, Qt::CaseInsensitive) != 0) {
        FFileNames.append(Name);
        Item->setData(0, NodeDataRole, int(FFileNames.size()));
    }
    Item->setIcon(0, FolderIcon());
    Item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return Item;
}

QTreeWidgetItem* TDirTreeView::AddFolderNode(QTreeWidgetItem* Node, const QString& Name)
{
    if (FDrivesOnly && Node->parent() == FComputer)
        return nullptr;
    if (!QFileInfo(NodePath(Node) + Name).isDir())
        return nullptr;
    QTreeWidgetItem* Item = MakeFolderItem(Name);
    int At = 0;
    while (At < Node->childCount() && Compare(Node->child(At)->text(0), Item->text(0)) < 0)
        ++At;
    Node->insertChild(At, Item);
    if (const auto Load = FLoads.value(Node)) {
        Load->Present.insert(Name);
        if (At < Load->Pos)
            ++Load->Pos;
    }
    return Item;
}

void TDirTreeView::Expanding(QTreeWidgetItem* Node)
{
    if (Level(Node) > 0 && Node->data(0, StateRole).toInt() == lsNone)
        StartLoad(Node);
}

void TDirTreeView::StartLoad(QTreeWidgetItem* Node)
{
    auto Load = std::make_shared<TFolderLoad>();
    Load->Receiver = this;
    Load->Path = NodePath(Node);
    Node->setData(0, StateRole, lsLoading);
    FLoads.insert(Node, Load);
    UpdateCursor();
    std::thread([this, Node, Load] {
        QStringList Names = ListSubFolders(Load->Path, &Load->Cancel);
        SortFolderNames(Names);
        const std::lock_guard Lock(Load->Mutex);
        if (!Load->Receiver)
            return;
        QMetaObject::invokeMethod(
            Load->Receiver,
            [this, Node, Load, Names] {
                if (FLoads.value(Node) != Load)
                    return;
                Load->Names = Names;
                Load->Listed = true;
                for (int I = 0; I < Node->childCount(); ++I)
                    Load->Present.insert(FileName(Node->child(I)));
                FInsertTimer->start();
            },
            Qt::QueuedConnection);
    }).detach();
}

void TDirTreeView::InsertStep()
{
    QElapsedTimer Clock;
    Clock.start();
    QList<QTreeWidgetItem*> Finished;
    for (auto It = FLoads.begin(); It != FLoads.end() && Clock.nsecsElapsed() < StepBudgetNs; ++It) {
        QTreeWidgetItem* Node = It.key();
        TFolderLoad& Load = *It.value();
        if (!Load.Listed)
            continue;
        QList<QTreeWidgetItem*> Pending;
        int At = Load.Pos;
        auto Flush = [&] {
            if (Pending.isEmpty())
                return;
            Node->insertChildren(At, Pending);
            At += int(Pending.size());
            Pending.clear();
        };
        while (Load.Next < Load.Names.size()) {
            if ((Load.Next & 63) == 0 && Clock.nsecsElapsed() >= StepBudgetNs)
                break;
            const QString& Name = Load.Names.at(Load.Next++);
            if (Load.Present.contains(Name))
                continue;
            QTreeWidgetItem* Item = MakeFolderItem(Name);
            // Children that were there before the listing keep their place
            // in the order.
            while (At < Node->childCount() && Compare(Node->child(At)->text(0), Item->text(0)) < 0) {
                Flush();
                ++At;
            }
            Pending.append(Item);
            Load.Present.insert(Name);
        }
        Flush();
        Load.Pos = At;
        if (Load.Next >= Load.Names.size())
            Finished.append(Node);
    }
    for (QTreeWidgetItem* Node : Finished)
        LoadFinished(Node);
    bool Waiting = false;
    for (const auto& Load : std::as_const(FLoads))
        Waiting = Waiting || Load->Listed;
    if (!Waiting)
        FInsertTimer->stop();
}

void TDirTreeView::LoadFinished(QTreeWidgetItem* Node)
{
    FLoads.remove(Node);
    Node->setData(0, StateRole, lsLoaded);
    if (Node->childCount() == 0)
        Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    UpdateCursor();
}

void TDirTreeView::UpdateCursor()
{
    if (FLoads.isEmpty())
        viewport()->unsetCursor();
    else
        viewport()->setCursor(Qt::BusyCursor);
}

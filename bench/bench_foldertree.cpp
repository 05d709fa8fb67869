// Opening a folder of 20,000 folders in the folder tree: the tree reads the
// folder on a worker thread and puts the nodes in by steps, so the window's
// event loop keeps running. Measured: the longest time the event loop was
// blocked from the click that opens the folder until every node is in the
// tree ("max_block_ms"), and that whole time ("load_ms", the reported
// time). The reference reads and puts in the same folder in one go on the
// user-interface thread, as a plain tree would.
// Goal: no block above 100 ms.
#include "controls/TDirTreeView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int FolderCount = 20000;

// The big folder, made once: folders "Ordner 00001" to "Ordner 20000",
// every third in lower case.
const QString& BigFolder()
{
    static QTemporaryDir Root;
    static const QString Path = [] {
        const QString P = Root.path() + QStringLiteral("/Gross");
        QDir().mkpath(P);
        for (int I = 1; I <= FolderCount; ++I) {
            const QString Name = QStringLiteral("%1 %2")
                                     .arg(I % 3 ? QStringLiteral("Ordner") : QStringLiteral("ordner"))
                                     .arg(I, 5, 10, QLatin1Char('0'));
            QDir().mkdir(P + QLatin1Char('/') + Name);
        }
        return P;
    }();
    return Path;
}

void Background(benchmark::State& State)
{
    const QString Folder = BigFolder();
    double MaxBlock = 0;
    for (auto _ : State) {
        TDirTreeView Tree;
        Tree.resize(400, 600);
        Tree.show();
        Tree.SetDirectory(Folder);
        QTreeWidgetItem* Node = Tree.currentItem();
        while (Tree.IsLoading())
            QCoreApplication::processEvents();
        QElapsedTimer Total;
        QElapsedTimer Step;
        Total.start();
        Step.start();
        Tree.expandItem(Node);
        double Longest = Step.nsecsElapsed() / 1e6;
        while (Tree.IsLoading()) {
            Step.restart();
            QCoreApplication::processEvents();
            Longest = std::max(Longest, Step.nsecsElapsed() / 1e6);
        }
        State.SetIterationTime(Total.nsecsElapsed() / 1e9);
        MaxBlock = std::max(MaxBlock, Longest);
        if (Node->childCount() != FolderCount)
            State.SkipWithError("not every folder arrived");
    }
    State.counters["max_block_ms"] = MaxBlock;
}

// The reference: listed, sorted and put into a tree in one go.
void AllAtOnce(benchmark::State& State)
{
    const QString Folder = BigFolder();
    for (auto _ : State) {
        QTreeWidget Tree;
        Tree.resize(400, 600);
        Tree.show();
        auto* Node = new QTreeWidgetItem(&Tree, {QStringLiteral("Gross")});
        QCoreApplication::processEvents();
        QElapsedTimer Total;
        Total.start();
        QStringList Names = ListSubFolders(Folder);
        SortFolderNames(Names);
        QList<QTreeWidgetItem*> Items;
        Items.reserve(Names.size());
        for (const QString& Name : Names)
            Items.append(new QTreeWidgetItem(QStringList{Name}));
        Node->addChildren(Items);
        Tree.expandItem(Node);
        QCoreApplication::processEvents();
        State.SetIterationTime(Total.nsecsElapsed() / 1e9);
        State.counters["max_block_ms"] = Total.nsecsElapsed() / 1e6;
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    std::fprintf(stderr, "making %d folders ...\n", FolderCount);
    BigFolder();
    benchmark::RegisterBenchmark("Ordnerbaum/20000/Hintergrund", Background)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("Ordnerbaum/20000/Referenz_auf_einmal", AllAtOnce)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

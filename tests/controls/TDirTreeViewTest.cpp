// The folder tree as the data-folder dialogs use it: drives below the
// computer node, folders read when a node opens (in the background, then put
// in sorted), a path selected as deep as its folders exist, the computer
// node never chosen, and the chosen path shown in a label.
#include "common/Screenshot.h"
#include "controls/TDirTreeView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

void WaitLoaded(TDirTreeView& Tree)
{
    QElapsedTimer Clock;
    Clock.start();
    while (Tree.IsLoading() && Clock.elapsed() < 10000)
        QTest::qWait(5);
    EXPECT_FALSE(Tree.IsLoading());
}

QStringList ChildTexts(QTreeWidgetItem* Node)
{
    QStringList Texts;
    for (int I = 0; I < Node->childCount(); ++I)
        Texts += Node->child(I)->text(0);
    return Texts;
}

struct TTreeScene
{
    QTemporaryDir Root{QDir::homePath() + QStringLiteral("/baum-XXXXXX")};
    QWidget Window;
    TDirTreeView* Tree;
    QLabel* Label;

    TTreeScene()
    {
        for (const char* Folder : {"Alpha/Beta/Gamma", "alpha2", "Zeta", "beta", ".versteckt", "Musik/Rock"})
            QDir(Root.path()).mkpath(QString::fromLatin1(Folder));
        QFile File(Root.filePath(QStringLiteral("datei.txt")));
        (void)File.open(QIODevice::WriteOnly);
        auto* Layout = new QVBoxLayout(&Window);
        Tree = new TDirTreeView(&Window);
        Label = new QLabel(&Window);
        Layout->addWidget(Tree);
        Layout->addWidget(Label);
        Tree->SetDirLabel(Label);
        Window.resize(360, 420);
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    QString Path(const QString& Sub) const { return Root.path() + QLatin1Char('/') + Sub; }
    QTreeWidgetItem* Node(const QString& Sub)
    {
        Tree->SetDirectory(Path(Sub));
        return Tree->currentItem();
    }
};

} // namespace

TEST(DirTreeView, ADeepPathIsSelectedAndShownWithoutTheTrailingSlash)
{
    TTreeScene S;
    QTreeWidgetItem* Computer = S.Tree->ComputerNode();
    ASSERT_NE(Computer, nullptr);
    // The home folder is a drive of its own, shown by its display name.
    ASSERT_GE(Computer->childCount(), 2);
    EXPECT_EQ(Computer->child(0)->text(0), QString::fromUtf8("Persönlicher Ordner"));
    EXPECT_EQ(S.Tree->NodePath(Computer->child(0)), QDir::homePath() + QLatin1Char('/'));

    S.Tree->SetDirectory(S.Path(QStringLiteral("Alpha/Beta/Gamma")));
    EXPECT_EQ(S.Tree->Directory(), S.Path(QStringLiteral("Alpha/Beta/Gamma/")));
    EXPECT_EQ(S.Label->text(), S.Path(QStringLiteral("Alpha/Beta/Gamma")));
    QTreeWidgetItem* Gamma = S.Tree->currentItem();
    ASSERT_NE(Gamma, nullptr);
    EXPECT_EQ(Gamma->text(0), QStringLiteral("Gamma"));
    for (QTreeWidgetItem* P = Gamma->parent(); P; P = P->parent())
        EXPECT_TRUE(P->isExpanded()) << P->text(0).toStdString();
    WaitLoaded(*S.Tree);

    // A last folder that does not exist: its deepest existing parent.
    S.Tree->SetDirectory(S.Path(QStringLiteral("Alpha/Beta/Fehlt/Auch")));
    EXPECT_EQ(S.Tree->Directory(), S.Path(QStringLiteral("Alpha/Beta/")));
    EXPECT_EQ(S.Tree->currentItem()->text(0), QStringLiteral("Beta"));
    WaitLoaded(*S.Tree);
    SaveScreenshot(&S.Window, QStringLiteral("folder-tree"));
}

TEST(DirTreeView, OpeningAFolderReadsItsFoldersSortedWithoutCase)
{
    TTreeScene S;
    QTreeWidgetItem* Base = S.Node(QString());
    ASSERT_NE(Base, nullptr);
    WaitLoaded(*S.Tree);
    // Opened by a click on its expansion mark, as a user does.
    const QRect Row = S.Tree->visualItemRect(Base);
    QTest::mouseClick(S.Tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(Row.left() - S.Tree->indentation() / 2, Row.center().y()));
    EXPECT_TRUE(Base->isExpanded());
    WaitLoaded(*S.Tree);
    EXPECT_EQ(ChildTexts(Base), (QStringList{QStringLiteral(".versteckt"), QStringLiteral("Alpha"),
                                              QStringLiteral("alpha2"), QStringLiteral("beta"), QStringLiteral("Musik"),
                                              QStringLiteral("Zeta")}))
        << ChildTexts(Base).join(QLatin1Char(' ')).toStdString();
    // Keys move through the folders and the label follows.
    S.Tree->setFocus();
    QTest::keyClick(S.Tree, Qt::Key_Down);
    QTest::keyClick(S.Tree, Qt::Key_Down);
    EXPECT_EQ(S.Tree->Directory(), S.Path(QStringLiteral("Alpha/")));
    EXPECT_EQ(S.Label->text(), S.Path(QStringLiteral("Alpha")));
    QTest::keyClick(S.Tree, Qt::Key_Right);  // opens Alpha
    WaitLoaded(*S.Tree);
    EXPECT_EQ(ChildTexts(S.Tree->currentItem()), QStringList{QStringLiteral("Beta")});
    // An empty folder loses its expansion mark once read.
    QTreeWidgetItem* Beta = S.Node(QStringLiteral("beta"));
    S.Tree->expandItem(Beta);
    WaitLoaded(*S.Tree);
    EXPECT_EQ(Beta->childCount(), 0);
    EXPECT_EQ(Beta->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);

    // A folder made after its parent was read is found by its path.
    QDir(S.Root.path()).mkpath(QStringLiteral("Neu"));
    S.Tree->SetDirectory(S.Path(QStringLiteral("Neu")));
    EXPECT_EQ(S.Tree->Directory(), S.Path(QStringLiteral("Neu/")));
    EXPECT_EQ(ChildTexts(Base).indexOf(QStringLiteral("Neu")), 5);
}

TEST(DirTreeView, TheComputerNodeCannotBeChosen)
{
    TTreeScene S;
    S.Tree->SetDirectory(S.Path(QStringLiteral("Zeta")));
    const QString Chosen = S.Tree->Directory();
    S.Tree->scrollToItem(S.Tree->ComputerNode());
    QTest::mouseClick(S.Tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      S.Tree->visualItemRect(S.Tree->ComputerNode()).center());
    QTest::qWait(20);
    EXPECT_EQ(S.Tree->Directory(), Chosen);
    EXPECT_FALSE(S.Tree->ComputerNode()->isSelected());
}

TEST(DirTreeView, DriveKindsAndDrivesOnly)
{
    TTreeScene S;
    S.Tree->SetDrivesOnly(true);
    QTreeWidgetItem* Computer = S.Tree->ComputerNode();
    for (int I = 0; I < Computer->childCount(); ++I)
        EXPECT_EQ(Computer->child(I)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    S.Tree->SetDirectory(S.Path(QStringLiteral("Alpha")));
    EXPECT_EQ(S.Tree->Directory(), QDir::homePath() + QLatin1Char('/'));
    EXPECT_EQ(S.Tree->currentItem()->childCount(), 0);
    S.Tree->SetDrivesOnly(false);
    // Only network drives: neither the home folder nor the root is listed.
    S.Tree->SetDriveTypes(TDirTreeView::DriveTypeBit(dtNetwork));
    for (int I = 0; I < S.Tree->ComputerNode()->childCount(); ++I)
        EXPECT_NE(S.Tree->ComputerNode()->child(I)->text(0), QStringLiteral("Dateisystem"));
    EXPECT_EQ(S.Tree->ComputerNode()->childCount() == 0 || S.Tree->ComputerNode()->child(0)->text(0)
                                                               != QString::fromUtf8("Persönlicher Ordner"),
              true);
}

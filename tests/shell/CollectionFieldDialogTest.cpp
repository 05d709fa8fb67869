// The collection field's dialog on the main window as the program starts
// it: a drawn collection field opens it, a double click on a placed one
// opens it again, and what was changed there (separator, frame, contents) is one
// undo step that gives the field back as before; "Eigenschaften" opens it
// too. Driven by mouse and keys.
#include "FieldPageFixture.h"
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "dialogs/fields/TDlgFeldSInhalte.h"
#include "dialogs/fields/TDlgFeldSammel.h"
#include "document/TFeldSammel.h"
#include "document/TUndoList.h"
#include "foundation/services/TDataID.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

using TCollectionFieldFixture = TFieldPageFixture;

} // namespace

TEST_F(TCollectionFieldFixture, ADrawnCollectionFieldOpensItsDialog)
{
    const int Count = List().Count();
    bool Accepted = false;
    WhenDialogShown<TDlgFeldSammel>(
        [&](TDlgFeldSammel* Dialog) {
            EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Eigenschaften des Sammelfeldes:"));
            // A new field can be taken as it is.
            EXPECT_TRUE(Dialog->FraDlgButtons->BtnUebernehmen->isEnabled());
            Accepted = true;
            Click(Dialog->FraDlgButtons->BtnUebernehmen);
        },
        10000, QStringLiteral("DlgFeldSammel"));
    DrawField(QStringLiteral("AcFelderSammel"), 100, 100, 300, 200, 600, 400);
    RunUntilClosed(Accepted);
    ASSERT_TRUE(Accepted);
    ASSERT_EQ(List().Count(), Count + 1);
    auto* Feld = List().Items(List().Count() - 1);
    EXPECT_EQ(Feld->Typ, int(ftSammel));
    EXPECT_FALSE(Feld->IsNew);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Neues Sammelfeld"));
}

TEST_F(TCollectionFieldFixture, DoubleClickChangeSeparatorFrameAndContentsAcceptThenUndoLeavesTheFieldAsBefore)
{
    auto Placed = std::make_unique<TFeldSammel>(Main->CurrentBereich(), View(), 200, 200);
    Placed->AddItem(FindDataField(0xF201), 0, 0, QStringLiteral(" "), 0, QString());
    auto* Feld = Place(std::move(Placed), 500, 300);
    const QByteArray Before = FeldRecord(*Feld);
    const int Steps = Main->Undo()->Count();

    bool Done = false;
    WhenDialogShown<TDlgFeldSammel>(
        [&](TDlgFeldSammel* Dialog) {
            ShowTab(Dialog->PageControl1, TDlgFeldSammel::pgSammelInfos);
            Click(Dialog->CBTrennLinie);
            ShowTab(Dialog->PageControl1, TDlgFeldSammel::pgRahmenFuellung);
            Click(Dialog->RBRahmen[2]);
            ShowTab(Dialog->PageControl1, TDlgFeldSammel::pgSammelInfos);
            bool Contents = false;
            WhenShown(
                [&](QDialog* C) {
                    auto* Inhalte = qobject_cast<TDlgFeldSInhalte*>(C);
                    ASSERT_NE(Inhalte, nullptr);
                    Click(Inhalte->BtnInfosFilm);
                    Contents = true;
                    Click(Inhalte->BtnUebernehmen);
                },
                10000, nullptr, QStringLiteral("DlgFeldSInhalte"));
            Click(Dialog->BtnInhalte);
            RunUntil([&] { return Contents && Dialog->isVisible(); });
            Done = true;
            Click(Dialog->FraDlgButtons->BtnUebernehmen);
        },
        10000, QStringLiteral("DlgFeldSammel"));
    ClickAt(400, 300);
    ASSERT_EQ(Main->CurrentFeld(), Feld);
    DoubleClickAt(400, 300);
    RunUntilClosed(Done);
    ASSERT_TRUE(Done);
    EXPECT_TRUE(Feld->Trenner);
    EXPECT_EQ(Feld->RahmenArt, 2);
    EXPECT_GT(Feld->Infos.size(), 10u);
    EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Änderung Sammelfeld"));
    SaveScreenshot(Main.get(), QStringLiteral("hauptfenster-sammelfeld"));

    Main->activateWindow();
    ASSERT_TRUE(Main->Action(QStringLiteral("AcEditUndo"))->isEnabled());
    Main->Action(QStringLiteral("AcEditUndo"))->trigger();
    ASSERT_EQ(List().Count(), 1);
    EXPECT_EQ(FeldRecord(*List().Items(0)), Before);
    EXPECT_EQ(Main->Undo()->Count(), Steps);

    // "Eigenschaften" opens the dialog of the selected collection field.
    // A click near the field's middle, wherever the view now maps it.
    const QPoint Middle = View()->PageMapping().map(QPoint(400, 300));
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, Middle);
    ASSERT_EQ(Main->CurrentFeld(), List().Items(0));
    bool Opened = false;
    WhenShown(
        [&](QDialog* D) {
            Opened = qobject_cast<TDlgFeldSammel*>(D) != nullptr;
            Click(static_cast<TFeldDialog*>(D)->FraDlgButtons->BtnVerwerfen);
        },
        10000, nullptr, QStringLiteral("DlgFeldSammel"));
    Main->Action(QStringLiteral("AcFelderEigenschaft"))->trigger();
    RunUntilClosed(Opened);
    EXPECT_TRUE(Opened);
    EXPECT_EQ(FeldRecord(*List().Items(0)), Before);
}

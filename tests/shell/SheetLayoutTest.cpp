// The sheet-layout dialog on the real main window, driven by mouse and keys:
// a new user's first sheet kind at start, the invitation of an empty
// document, the new-document command, adding a kind and changing the page
// of the current kind.
#include "MainWindowFixture.h"
#include "common/ModalWindow.h"
#include "controls/NumInputs.h"
#include "controls/TImgButton.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/frames/TDlgSchriften.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattLinien.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "document/TUndoList.h"
#include "foundation/runtime/RtlFunctions.h"
#include "shell/TDlgLayoutBlatt.h"
#include "shell/TFrmMain.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"
#include "text/TFontInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A dialog of another class gives nullptr, so a handler can assert on the result before it touches
// any control.
TDlgLayoutBlatt* SheetDialog(QDialog* W)
{
    return qobject_cast<TDlgLayoutBlatt*>(W);
}

// Steps through the kind list with the arrow keys to the kind.
void ChooseKind(TDlgLayoutBlatt* D, int Kind)
{
    // Home has to come before the loop. With no entry current, currentData() is invalid and its
    // toInt() gives 0, which would pass for kind 0 without anything being chosen.
    QComboBox* Box = D->CBBlattTyp;
    Box->setFocus();
    QTest::keyClick(Box, Qt::Key_Home);
    for (int I = 0; I < Box->count() && Box->currentData().toInt() != Kind; ++I)
        QTest::keyClick(Box, Qt::Key_Down);
}

// Gives the names in list order, so a comparison with the result checks the order of the entries
// as well as their wording.
QStringList KindNames(const TDlgLayoutBlatt* D)
{
    QStringList Names;
    for (int I = 0; I < D->CBBlattTyp->count(); ++I)
        Names << D->CBBlattTyp->itemText(I);
    return Names;
}

// Clicks the first sheet type of that name in the list.
bool ClickSheet(TDlgLayoutBlatt* D, const QString& Name)
{
    // The match is exact and case-sensitive. Without a hit nothing is clicked and the caller gets
    // false.
    const auto Found = D->LBBlaetter->findItems(Name, Qt::MatchExactly);
    if (Found.isEmpty())
        return false;
    // visualItemRect() is relative to the viewport, so a row scrolled out of view would put the
    // click outside the visible list. Scrolling first brings the row's centre under the mouse.
    D->LBBlaetter->scrollToItem(Found.first());
    QTest::mouseClick(D->LBBlaetter->viewport(), Qt::LeftButton, {},
                      D->LBBlaetter->visualItemRect(Found.first()).center());
    return true;
}

void SaveShot(QWidget* W, const char* Name)
{
    // Pictures are written only when the variable names a folder. The folder must exist already,
    // since QPixmap::save() creates none.
    const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR");
    if (!Folder.isEmpty())
        W->grab().save(QDir(Folder).filePath(QString::fromLatin1(Name)));
}

// Has to equal the list entry letter for letter: ClickSheet looks it up by exact match, and the
// start test also compares it with the Name of the sheet in use.
const QString LabelSheet = QStringLiteral("CD/DVD-Etiketten A4, 2 je Blatt (117 mm, Loch 41 mm)");

} // namespace

// A new user starts the program with a new document and chooses a disc
// label sheet in the dialog the start shows.
TEST(NewUserStart, ChoosesADiscLabelSheetInTheStartupDialog)
{
    // Declared before the window, so the folder is removed only after the window is destroyed.
    QTemporaryDir Dir;
    TFrmStatus Status;
    ResetShellSettings(Dir.path());
    auto Main = std::make_unique<TFrmMain>();
    // An empty callback takes the place of ending the program. The wait below also watches
    // Terminated(), so a start that gives up ends the wait and fails at the WasShown() check.
    Main->Terminate = [] {};
    // Answers the start window's question without showing one: the choice is a new layout, and the
    // start goes on to the sheet dialog.
    Main->StartWindow = [](const QString&, int& Choice, const std::function<void()>&) {
        Choice = scNewLayout;
        return true;
    };
    int Dialogs = 0;
    QString Caption;
    QStringList Offered;
    bool Disabled = false;
    // The handler must be registered before the event loop runs, because the modal dialog opens
    // during the start. It copies what it sees into the locals above, so the checks need no access
    // to the dialog after it closes.
    WhenShown([&](QDialog* W) {
        ++Dialogs;
        TDlgLayoutBlatt* D = SheetDialog(W);
        // An ASSERT in a lambda leaves only the lambda, not the test. The checks further down
        // still run, on the values stored up to that point.
        ASSERT_NE(D, nullptr);
        Caption = D->windowTitle();
        Offered = KindNames(D);
        // Nothing chosen yet: no preview, nothing to take over.
        Disabled = !D->BtnUebernehmen->isEnabled() && !D->Preview->isVisible();
        // The kind comes first because the sheet list depends on it; the label sheet can be found
        // only after this step.
        ChooseKind(D, skLabel);
        ASSERT_TRUE(ClickSheet(D, LabelSheet));
        SaveShot(D, "new-user-sheet-dialog.png");
        QTest::mouseClick(D->BtnUebernehmen, Qt::LeftButton);
    });
    RunUntil([&] { return Main->WasShown() || Main->Terminated(); });
    SizeAsOnALargeScreen(Main.get());
    QCoreApplication::processEvents();

    ASSERT_TRUE(Main->WasShown());
    EXPECT_EQ(Dialogs, 1); // the added kind's step finds a kind already
    EXPECT_EQ(Caption, QStringLiteral("Wählen Sie die gewünschte Blattart aus:"));
    EXPECT_EQ(Offered, (QStringList{"Inlaycards", "Covercards", "Kombi (Inlay- + Covercard)", "Booklets",
                                    "CD/DVD-Papphülle", "CD/DVD-Etiketten", "Bedruckare CD/DVD/BluRay"}));
    EXPECT_TRUE(Disabled);
    EXPECT_EQ(Main->CurrentBlattArt(), skLabel);
    ASSERT_NE(CurrentBlattInfo, nullptr);
    EXPECT_EQ(CurrentBlattInfo->Name, LabelSheet);
    TLayoutBlatt& Layout = Main->Document().Layout();
    // Starts at 1 and expects every kind it visits to be empty, so this check relies on skLabel
    // being kind 0.
    for (int Kind = 1; Kind < BlattKindCount; ++Kind)
        EXPECT_EQ(Layout.GetBlattInfo(Kind), Layout.Pool().EmptyDefault()) << Kind;
    EXPECT_EQ(Main->SheetTabs()->tabText(0), QStringLiteral("CD/DVD-Etiketten"));
    EXPECT_EQ(Main->AreaTabs()->tabText(0), QStringLiteral("Etikett"));
    ASSERT_NE(Main->CurrentBereich(), nullptr);
    EXPECT_FLOAT_EQ(Main->CurrentBereich()->Width, CurrentBlattInfo->Label.OuterDiameter);
    // The kind chosen during the start belongs to the new document: it neither marks it as
    // modified nor leaves an undo step, unlike a kind added later through the invitation.
    EXPECT_FALSE(Main->DocumentModified());
    EXPECT_TRUE(Main->Undo()->IsEmpty());
    EXPECT_TRUE(Main->Action(QStringLiteral("AcFelderText"))->isEnabled());
    SaveShot(Main.get(), "new-user-label-sheet.png");
}

using TSheetLayout = TMainWindowFixture;

// The empty document's invitation reads at a normal text size, and a click
// on it adds a sheet kind in one undo step.
TEST_F(TSheetLayout, TheInvitationReadsAndItsClickAddsASheetKind)
{
    TPreview* View = Main->PageView()->Preview();
    const QImage Shot = View->grab().toImage();
    // The grey text's height in pixels.
    int Top = Shot.height(), Bottom = -1;
    for (int Y = 0; Y < Shot.height(); ++Y)
        for (int X = 0; X < Shot.width(); ++X) {
            const QColor C = Shot.pixelColor(X, Y);
            // Counts only pure greys whose level is less than 40 away from 0x80 (128), that is 89
            // to 167. A pixel of 100, 100, 100 counts; 128, 130, 128 does not, nor do black and
            // white.
            if (std::abs(C.red() - 0x80) < 40 && C.red() == C.green() && C.green() == C.blue()) {
                Top = std::min(Top, Y);
                Bottom = std::max(Bottom, Y);
            }
        }
    // Bottom keeps its start value of -1 when no pixel matched, and the height below would then be
    // meaningless.
    ASSERT_GE(Bottom, 0) << "no invitation drawn";
    // Both end rows count, hence the + 1: grey from row 300 to row 313 gives 14. With several
    // lines of text the gaps between them are included.
    EXPECT_GE(Bottom - Top + 1, 14);
    SaveShot(Main.get(), "empty-document-invitation.png");

    QString Caption;
    WhenShown([&](QDialog* W) {
        TDlgLayoutBlatt* D = SheetDialog(W);
        ASSERT_NE(D, nullptr);
        Caption = D->windowTitle();
        ChooseKind(D, skLabel);
        ASSERT_TRUE(ClickSheet(D, LabelSheet));
        QTest::mouseClick(D->BtnUebernehmen, Qt::LeftButton);
    });
    QTest::mouseClick(View, Qt::LeftButton, {}, View->rect().center());
    // A filled Caption shows that the handler ran; the other two conditions wait until the main
    // window has taken over the kind and has a current area.
    RunUntil([&] { return !Caption.isEmpty() && Main->CurrentBlattArt() == skLabel && Main->CurrentBereich(); });
    EXPECT_EQ(Caption, QStringLiteral("Wählen Sie die gewünschte Blattart aus:"));
    EXPECT_EQ(Main->SheetTabs()->tabText(0), QStringLiteral("CD/DVD-Etiketten"));
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("CD/DVD-Etiketten hinzufügen"));
    EXPECT_TRUE(Main->DocumentModified());
    // Undo returns to the empty document.
    Main->Action(QStringLiteral("AcEditUndo"))->trigger();
    // A document without a sheet points to the pool's shared empty default, not to null, so the
    // comparison is by address.
    EXPECT_EQ(CurrentBlattInfo, Main->Document().Layout().Pool().EmptyDefault());
}

// "Neu": cancelling the sheet choice keeps the open document; choosing a
// kind gives an empty document of that kind.
TEST_F(TSheetLayout, NewCommandChoosesTheFirstKindAndCancelKeepsTheDocument)
{
    UseKinds({skInlay});
    AddArea(100, 100, 200, 200, 0xFFFF0000u);
    ASSERT_EQ(List().Count(), 1);
    // The New command starts from an unmodified document, as the handlers below take the dialog
    // that appears to be the sheet dialog.
    Main->SetDocumentModified(false);

    // Ctrl+N is a shortcut of the window, and Qt delivers window shortcuts only while their window
    // is active.
    QApplication::setActiveWindow(Main.get());
    (void)QTest::qWaitForWindowActive(Main.get());
    WhenShown([](QDialog* W) { QTest::mouseClick(SheetDialog(W)->BtnVerwerfen, Qt::LeftButton); });
    QTest::keyClick(Main.get(), Qt::Key_N, Qt::ControlModifier);
    RunUntil([&] { return !QApplication::activeModalWidget(); });
    EXPECT_EQ(Main->CurrentBlattArt(), skInlay);
    EXPECT_EQ(List().Count(), 1);

    bool Chosen = false;
    WhenShown([&](QDialog* W) {
        TDlgLayoutBlatt* D = SheetDialog(W);
        ChooseKind(D, skBooklet);
        // item(0) is null for an empty list, so the count is checked before the row's rectangle is
        // asked for.
        ASSERT_GT(D->LBBlaetter->count(), 0);
        QTest::mouseClick(D->LBBlaetter->viewport(), Qt::LeftButton, {},
                          D->LBBlaetter->visualItemRect(D->LBBlaetter->item(0)).center());
        QTest::mouseClick(D->BtnUebernehmen, Qt::LeftButton);
        Chosen = true;
    });
    // The closed dialog hands the focus back to the main window.
    QApplication::setActiveWindow(Main.get());
    (void)QTest::qWaitForWindowActive(Main.get());
    QTest::keyClick(Main.get(), Qt::Key_N, Qt::ControlModifier);
    // The absence of a modal dialog alone would also hold before one has opened; Chosen ties the
    // wait to a handler that has finished.
    RunUntil([&] { return Chosen && !QApplication::activeModalWidget(); });
    EXPECT_EQ(Main->CurrentBlattArt(), skBooklet);
    TLayoutBlatt& Layout = Main->Document().Layout();
    EXPECT_EQ(Layout.GetBlattInfo(skInlay), Layout.Pool().EmptyDefault());
    EXPECT_NE(Layout.GetBlattInfo(skBooklet), Layout.Pool().EmptyDefault());
    for (int Kind = 0; Kind < BlattKindCount; ++Kind)
        EXPECT_EQ(Main->Document().Felder(Kind).Count(), 0) << Kind;
    EXPECT_FALSE(Main->DocumentModified());
    EXPECT_TRUE(Main->Undo()->IsEmpty());
    EXPECT_EQ(Main->SheetTabs()->tabText(0), QStringLiteral("Booklets"));
}

// Adding a kind offers only the kinds without a sheet type; with all seven
// the command is off.
TEST_F(TSheetLayout, AddingAKindOffersOnlyTheEmptyKinds)
{
    // Fills six of the seven kinds and leaves skDisc as the only one to offer. The handler can
    // therefore click a sheet without choosing a kind first.
    UseKinds({skInlay, skCover, skKombi, skBooklet, skSleeve, skLabel});
    QAction* Add = Main->Action(QStringLiteral("AcBlattNeu"));
    ASSERT_TRUE(Add->isEnabled());
    QStringList Offered;
    bool BleedOff = false, NoLines = false;
    WhenShown([&](QDialog* W) {
        TDlgLayoutBlatt* D = SheetDialog(W);
        Offered = KindNames(D);
        // Printable discs take no bleed and no sheet lines.
        BleedOff = !D->FIZugabe->isEnabled();
        NoLines = !D->CBSLPaint->isEnabled() && !D->CBSMPaint->isEnabled() && !D->CBKLPaint->isEnabled();
        ASSERT_GT(D->LBBlaetter->count(), 0);
        QTest::mouseClick(D->LBBlaetter->viewport(), Qt::LeftButton, {},
                          D->LBBlaetter->visualItemRect(D->LBBlaetter->item(0)).center());
        QTest::mouseClick(D->BtnUebernehmen, Qt::LeftButton);
    });
    Add->trigger();
    EXPECT_EQ(Offered, QStringList{QStringLiteral("Bedruckare CD/DVD/BluRay")});
    EXPECT_TRUE(BleedOff);
    EXPECT_TRUE(NoLines);
    EXPECT_EQ(Main->CurrentBlattArt(), skDisc);
    EXPECT_EQ(Main->SheetTabs()->count(), 7);
    EXPECT_FALSE(Add->isEnabled());
}

// "Komplettes Blatt": the page of the current kind takes another sheet
// type, the bleed and the sheet lines; "Verwerfen" changes nothing and
// leaves no undo step.
TEST_F(TSheetLayout, TheWholeSheetCommandChangesThePageOfTheCurrentKind)
{
    UseKinds({skInlay});
    QAction* Blatt = Main->Action(QStringLiteral("AcLayoutBlatt"));
    ASSERT_TRUE(Blatt->isEnabled());
    TLayoutBlatt& Layout = Main->Document().Layout();
    TBlattInfo* Before = Layout.GetBlattInfo(skInlay);
    // Inlay cards come with cut marks.
    ASSERT_TRUE(Layout.GetBlattLinien(skInlay)->CutMarksOn);

    // The marks are on at this point, so the click switches them off in the dialog. Finding them
    // still on afterwards shows that the discarded change never reached the document.
    WhenShown([](QDialog* W) {
        TDlgLayoutBlatt* D = SheetDialog(W);
        QTest::mouseClick(D->CBSMPaint, Qt::LeftButton);
        QTest::mouseClick(D->BtnVerwerfen, Qt::LeftButton);
    });
    Blatt->trigger();
    EXPECT_EQ(Layout.GetBlattInfo(skInlay), Before);
    EXPECT_TRUE(Layout.GetBlattLinien(skInlay)->CutMarksOn);
    EXPECT_TRUE(Main->Undo()->IsEmpty());

    QString Caption;
    bool KindFixed = false, MarksOffLines = false;
    QString Chosen;
    WhenShown([&](QDialog* W) {
        TDlgLayoutBlatt* D = SheetDialog(W);
        Caption = D->windowTitle();
        KindFixed = !D->CBBlattTyp->isEnabled() && D->CBBlattTyp->currentData().toInt() == skInlay;
        // The order matters. The first click turns the lines on and the marks off, the second
        // turns the marks on and the lines off again. Without the first, the second click would
        // switch the marks off.
        QTest::mouseClick(D->CBSLPaint, Qt::LeftButton);
        QTest::mouseClick(D->CBSMPaint, Qt::LeftButton);
        // Cut lines and cut marks exclude each other.
        MarksOffLines = D->CBSMPaint->isChecked() && !D->CBSLPaint->isChecked() && !D->PnSL->isEnabled();
        // Typed with a decimal comma; the document keeps ten times the dialog's figure, so 2,5 is
        // expected as 25 below.
        TypeInto(D->FIZugabe, QStringLiteral("2,5"));
        QListWidgetItem* Last = D->LBBlaetter->item(D->LBBlaetter->count() - 1);
        Chosen = Last->text();
        QTest::mouseClick(D->LBBlaetter->viewport(), Qt::LeftButton, {}, D->LBBlaetter->visualItemRect(Last).center());
        QTest::mouseClick(D->BtnUebernehmen, Qt::LeftButton);
    });
    Blatt->trigger();
    EXPECT_EQ(Caption, QStringLiteral("Informationen zum kompletten Blatt:"));
    EXPECT_TRUE(KindFixed);
    EXPECT_TRUE(MarksOffLines);
    EXPECT_EQ(Layout.GetBlattInfo(skInlay)->Name, Chosen);
    EXPECT_EQ(CurrentBlattInfo, Layout.GetBlattInfo(skInlay));
    EXPECT_FLOAT_EQ(Layout.GetZugabe(skInlay), 25);
    EXPECT_TRUE(Layout.GetBlattLinien(skInlay)->CutMarksOn);
    EXPECT_FALSE(Layout.GetBlattLinien(skInlay)->CutLinesOn);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Änderungen Blatt"));
    EXPECT_TRUE(Main->DocumentModified());
}

// "Schrift ..." opens the font chooser on the sheet's standard font at the
// size the dialog shows; what the user chooses there shows in the dialog
// and becomes the kind's font with "&Übernehmen".
TEST_F(TSheetLayout, TheFontButtonChoosesTheStandardFontInTheFontChooser)
{
    UseKinds({skInlay});
    QAction* Blatt = Main->Action(QStringLiteral("AcLayoutBlatt"));
    ASSERT_TRUE(Blatt->isEnabled());
    bool Enabled = false, Chooser = false;
    QString Title, ShownFamily;
    double ShownSize = 0, ChooserSize = 0;
    WhenShown([&](QDialog* W) {
        TDlgLayoutBlatt* D = SheetDialog(W);
        Enabled = D->BtnSchrift->isEnabled();
        TypeInto(D->FIFontSize, QStringLiteral("12"));
        // Tab leaves the field, so the typed size is complete before the font button is pressed.
        // The chooser is expected to open with this 12, although the document hasn't taken it over
        // yet.
        QTest::keyClick(D->FIFontSize->Edit(), Qt::Key_Tab);
        // Registered from inside the outer handler and before the click on the button, because the
        // chooser opens on top of the sheet dialog while that handler is still running.
        WhenShown(
            [&](QDialog* C) {
                auto* Fonts = qobject_cast<TDlgSchriften*>(C);
                if (!Fonts) {
                    // Closing an unexpected dialog lets the outer handler go on; Chooser stays
                    // false and the test fails at its assertion instead of waiting.
                    C->done(QDialog::Rejected);
                    return;
                }
                Chooser = true;
                Title = Fonts->windowTitle();
                ChooserSize = Fonts->FIFontSize->Value();
                Fonts->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(Fonts, 2000));
                QTest::mouseClick(Fonts->GBFontFamilies->BtnAllFamilies, Qt::LeftButton);
                QComboBox* Families = Fonts->CBFontname;
                // The search ignores case and gives -1 when the family isn't listed. The loop
                // below is then skipped, and the check of the shown family fails.
                const int Serif = Families->findText(QStringLiteral("Liberation Serif"), Qt::MatchFixedString);
                Families->setFocus();
                // Moves one row at a time towards the target from either side: from row 3 to row 5
                // takes two Down keys, from row 7 two Up keys.
                while (Serif >= 0 && Families->currentIndex() != Serif)
                    QTest::keyClick(Families, Families->currentIndex() < Serif ? Qt::Key_Down : Qt::Key_Up);
                // A radio button reacts only on its indicator and text. The click goes near the
                // left edge, because the centre of a wide button can lie beyond both.
                QTest::mouseClick(Fonts->RBFett, Qt::LeftButton, Qt::NoModifier, QPoint(8, Fonts->RBFett->height() / 2));
                TypeInto(Fonts->FIFontSize, QStringLiteral("14"));
                QTest::keyClick(Fonts->FIFontSize->Edit(), Qt::Key_Tab);
                QTest::mouseClick(Fonts->BtnOK, Qt::LeftButton);
            },
            5000, D);
        QTest::mouseClick(D->BtnSchrift, Qt::LeftButton);
        // The sheet dialog is the active modal window again only after the chooser has closed; its
        // fields are read after that.
        RunUntil([&] { return QApplication::activeModalWidget() == D; });
        ShownFamily = D->CBFontName->currentText();
        ShownSize = D->FIFontSize->Value();
        SaveShot(D, "sheet-layout-after-font-chooser.png");
        QTest::mouseClick(D->BtnUebernehmen, Qt::LeftButton);
    });
    Blatt->trigger();
    EXPECT_TRUE(Enabled);
    ASSERT_TRUE(Chooser);
    EXPECT_EQ(Title, QStringLiteral("Standardschrift für alle Blatttypen auswählen:"));
    EXPECT_DOUBLE_EQ(ChooserSize, 12.0);
    EXPECT_EQ(ShownFamily, QStringLiteral("Liberation Serif"));
    EXPECT_DOUBLE_EQ(ShownSize, 14.0);
    const TFontInfo* Font = Main->Document().Layout().GetSeitenFont(skInlay);
    ASSERT_NE(Font, nullptr);
    EXPECT_EQ(Font->GetName(), QStringLiteral("Liberation Serif"));
    EXPECT_FLOAT_EQ(Font->GetSize(), 14.0f);
    EXPECT_TRUE(Font->GetBold());
}

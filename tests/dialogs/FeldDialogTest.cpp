// The framework of the field property dialogs on a real area field: backup
// and discard, accept on a new field, apply then discard, the remembered
// page and position, automatic refresh, the delayed preview, the range
// message and the close guard, the tab popup and the properties submenu.
// A small dialog of the framework stands in for a kind's dialog here.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/ImageButtons.h"
#include "controls/NumInputs.h"
#include "document/TBlaetterPool.h"
#include "document/TFeldFlaeche.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "fills/TFillInfo.h"
#include "foundation/settings/SettingsStore.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Passed to the constructor of every TTestFlaecheDialog, so the remembered page and position
// outlive one opening. TearDown puts a fresh object in its place; without that, the page and place
// left by one test would decide where the next one opens.
TFeldDialogMemory TestDialogMemory;

// Three pages: a check box and a width input (1 mm to the area's width) on
// the first, a memo with the delayed preview on the second.
class TTestFlaecheDialog : public TFeldDialog
{
public:
    // Builds the pages first and the tab menu last, then wires the controls. The handlers return
    // early while Loading() holds, so the values that FillControls writes do not count as the
    // user's changes.
    explicit TTestFlaecheDialog(QWidget* Parent) : TFeldDialog(TestDialogMemory, Parent)
    {
        setWindowTitle(QStringLiteral("Test"));
        auto* First = new QWidget;
        CBMitDrehen = new QCheckBox(QStringLiteral("Rahmen und Füllung mit dem Feld drehen"), First);
        FIWidth = new TFloatInput(First);
        FIWidth->setObjectName(QStringLiteral("FIWidth"));
        FIWidth->SetPrecision(1);
        FIWidth->SetMin(1);
        auto* Column = new QVBoxLayout(First);
        Column->addWidget(CBMitDrehen);
        Column->addWidget(FIWidth);
        // The last argument is the help context that HelpContext() returns while this page is
        // current: 88 here, 10 for the memo page, 2 for the third.
        AddPage(First, QStringLiteral("Rahmen + Füllung"), 88);
        Memo = new QPlainTextEdit;
        AddPage(Memo, QStringLiteral("Text"), 10);
        AddPage(new QWidget, QStringLiteral("Lage + Größe des Feldes"), 2);
        BuildTabMenu();
        resize(444, 344);

        // clicked comes from the user's click and not from setChecked(), unlike toggled, so
        // loading the box does not run this handler.
        connect(CBMitDrehen, &QCheckBox::clicked, this, [this](bool On) {
            if (Loading())
                return;
            Feld()->MitDrehen = On;
            Changed(ProgramSettings.DlgAutoUpdate);
        });
        // The input works in millimetres and the field in tenths of them: a typed 45,5 is stored
        // as 455. The setting handed to Changed decides between a repaint at once and one that
        // waits for the preview button.
        FIWidth->OnChangeValue = [this](QObject*) {
            if (Loading())
                return;
            Feld()->SetWidth(float(FIWidth->Value() * 10));
            Changed(ProgramSettings.DlgAutoUpdate);
        };
        // Typed text switches the button bar on before the value is taken. The range test relies
        // on it: it clicks "Zuweisen" while 0,5 is still plain text, and a disabled button would
        // swallow that click.
        FIWidth->OnChangeText = [this](QObject*) {
            if (!Loading())
                FraDlgButtons->SetState(true);
        };
        FIWidth->OnRangeError = [this](QObject* S, const QString& Min, const QString& Max, const QString& V) {
            RangeError(S, Min, Max, V);
        };
        // The memo's text is not written to the field. It serves to start the delayed preview, so
        // a test can count repaints while the record stays the same.
        connect(Memo, &QPlainTextEdit::textChanged, this, [this] {
            if (!Loading())
                StartDelayedPreview();
        });
    }

    QCheckBox* CBMitDrehen;
    TFloatInput* FIWidth;
    QPlainTextEdit* Memo;

protected:
    // Gives the framework a blank object of the edited kind, with nothing of Feld() copied here.
    // The kind has to match the one FillControls casts to.
    std::unique_ptr<TFeldBasis> CreateBackup() const override
    {
        return std::make_unique<TFeldFlaeche>(nullptr, nullptr, 0, 0);
    }
    // Turns model units back into control values, the reverse of the handlers: a Width of 400
    // shows as 40. The maximum is set before the value, so the value meets the range of this
    // field's own area. A field without an area gets 100 mm as its limit.
    void FillControls() override
    {
        auto* F = static_cast<TFeldFlaeche*>(Feld());
        CBMitDrehen->setChecked(F->MitDrehen);
        FIWidth->SetMax(F->Bereich ? F->Bereich->GetRect().width() / 10 : 100);
        FIWidth->SetValue(F->Width / 10);
    }
};

struct TFeldDialogFixture : ::testing::Test, TAreaFieldScene
{
    // The scene is a base class, so Main exists before this initialiser runs. Members also die
    // before bases, so the dialog is deleted before its parent window, which would otherwise
    // delete it as a child.
    std::unique_ptr<TTestFlaecheDialog> Dialog = std::make_unique<TTestFlaecheDialog>(&Main);

    void TearDown() override
    {
        // The dialog goes before the memory it was given is overwritten. The setting is reset as
        // well, because it is global and the refresh test ends with it switched off.
        Dialog.reset();
        TestDialogMemory = TFeldDialogMemory();
        ProgramSettings.DlgAutoUpdate = true;
    }
};

} // namespace

TEST_F(TFeldDialogFixture, DiscardLeavesTheFieldAsItWasAndAcceptWaitsForAChange)
{
    const QByteArray Before = FeldRecord(*Feld);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    TFraDlgButtons* Bar = Dialog->FraDlgButtons;
    EXPECT_FALSE(Bar->BtnUebernehmen->isEnabled());
    EXPECT_FALSE(Bar->BtnZuweisen->isEnabled());
    EXPECT_FALSE(Bar->BtnReset->isEnabled());
    EXPECT_TRUE(Bar->BtnVerwerfen->isEnabled());
    EXPECT_TRUE(Bar->BtnHilfe->isEnabled());

    Click(Dialog->CBMitDrehen);
    TypeInto(Dialog->FIWidth, QStringLiteral("45,5"));
    // The click turned the mark off, so the field started with MitDrehen set. Both edits reach the
    // field while the dialog is open; discarding has to take them back.
    EXPECT_FALSE(Feld->MitDrehen);
    EXPECT_EQ(Feld->Width, 455.0f);
    EXPECT_TRUE(Bar->BtnUebernehmen->isEnabled());
    EXPECT_FALSE(Open.End(Bar->BtnVerwerfen));
    EXPECT_EQ(FeldRecord(*Feld), Before);
    EXPECT_EQ(Dialog->Feld(), nullptr);

    // The close box discards as well; "Zurücksetzen" goes back to the
    // opening state without closing.
    TOpenFeldDialog Again(*Dialog, Feld.get(), &View, 0);
    Click(Dialog->CBMitDrehen);
    Click(Bar->BtnReset);
    EXPECT_TRUE(Feld->MitDrehen);
    EXPECT_TRUE(Dialog->CBMitDrehen->isChecked());
    EXPECT_FALSE(Bar->BtnUebernehmen->isEnabled());
    // Changes the field once more after the reset, so that the close box has something to discard.
    Click(Dialog->CBMitDrehen);
    EXPECT_FALSE(Again.CloseBox());
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

TEST_F(TFeldDialogFixture, ANewFieldCanBeAcceptedAtOnce)
{
    Feld->IsNew = true;
    int Modified = 0;
    const auto OldHook = FeldHooks.DocumentModified;
    static int* Counter = nullptr;
    // The hook's lambda captures nothing and reaches the local count through the static pointer.
    // The old hook has to be put back at the end, since the pointer would otherwise lead later
    // calls to a variable that is gone.
    Counter = &Modified;
    FeldHooks.DocumentModified = [] { ++*Counter; };
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View);
    EXPECT_TRUE(Dialog->FraDlgButtons->BtnUebernehmen->isEnabled());
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    EXPECT_FALSE(Feld->IsNew);
    EXPECT_GE(Modified, 1);
    FeldHooks.DocumentModified = OldHook;
}

TEST_F(TFeldDialogFixture, ApplyThenDiscardKeepsTheAppliedStateAndReportsIt)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    TFraDlgButtons* Bar = Dialog->FraDlgButtons;
    TypeInto(Dialog->FIWidth, QStringLiteral("40"));
    Click(Bar->BtnZuweisen);
    EXPECT_FALSE(Bar->BtnZuweisen->isEnabled());
    const QByteArray Applied = FeldRecord(*Feld);
    Click(Dialog->CBMitDrehen);
    TypeInto(Dialog->FIWidth, QStringLiteral("20"));
    // Shows that the second round of edits really reached the field. Without it, the comparison
    // after "Verwerfen" would also pass if those edits had been lost on the way.
    EXPECT_NE(FeldRecord(*Feld), Applied);
    // The applied change stays, so the dialog reports a change: the main
    // window keeps the undo step of this opening.
    EXPECT_TRUE(Open.End(Bar->BtnVerwerfen));
    EXPECT_EQ(FeldRecord(*Feld), Applied);
    EXPECT_EQ(Feld->Width, 400.0f);
}

TEST_F(TFeldDialogFixture, PageAndPositionAreRememberedForTheDialogClass)
{
    {
        TOpenFeldDialog Open(*Dialog, Feld.get(), &View, -1);
        // The first opening: centred on the main window, first page.
        EXPECT_EQ(Dialog->PageControl1->currentIndex(), 0);
        const QPoint Centre = Dialog->frameGeometry().center();
        // Allows for frames and rounding: the horizontal and vertical distances of the centres are
        // added, so 25 and 10 pixels off make 35 and pass.
        EXPECT_LE((Centre - Main.frameGeometry().center()).manhattanLength(), 40);
        Dialog->PageControl1->setCurrentIndex(2);
        Dialog->move(30, 40);
        // Discarding the field's changes does not discard the page and the position; the next
        // opening with -1 finds them again.
        Open.End(Dialog->FraDlgButtons->BtnVerwerfen);
    }
    {
        TOpenFeldDialog Open(*Dialog, Feld.get(), &View, -1);
        EXPECT_EQ(Dialog->PageControl1->currentIndex(), 2);
        EXPECT_EQ(Dialog->pos(), QPoint(30, 40));
        EXPECT_EQ(Dialog->HelpContext(), 2);
        Open.End(Dialog->FraDlgButtons->BtnVerwerfen);
    }
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 1);
    EXPECT_EQ(Dialog->PageControl1->currentIndex(), 1);
    // A page given by number wins over the remembered one. Here the help context 10 differs from
    // the page index 1, so the two cannot be mixed up as they could be on page 2.
    EXPECT_EQ(Dialog->HelpContext(), 10);
}

TEST_F(TFeldDialogFixture, AutomaticRefreshRepaintsAtOnceOrOnlyByThePreviewButton)
{
    for (const bool Auto : {true, false}) {
        SCOPED_TRACE(Auto);
        ProgramSettings.DlgAutoUpdate = Auto;
        // Counted afresh in both rounds, since the scene's view is shared. The count of 1 after
        // the click also means that opening the dialog adds no repaint of its own.
        View.Repaints = 0;
        TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
        TFraDlgButtons* Bar = Dialog->FraDlgButtons;
        Click(Dialog->CBMitDrehen);
        EXPECT_EQ(View.Repaints, Auto ? 1 : 0);
        EXPECT_EQ(Bar->BtnVorschau->isEnabled(), !Auto);
        if (!Auto) {
            Click(Bar->BtnVorschau);
            EXPECT_EQ(View.Repaints, 1);
        }
        Open.End(Bar->BtnVerwerfen);
    }
}

TEST_F(TFeldDialogFixture, TypingRepaintsHalfASecondAfterTheLastKey)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 1);
    Dialog->Memo->setFocus();
    for (const char* Key : {"a", "b", "c"}) {
        QTest::keyClicks(Dialog->Memo, QString::fromLatin1(Key));
        QTest::qWait(150);
    }
    // The last key is 150 ms old here, less than the half second. After the next 600 ms the three
    // keys together have caused a single repaint.
    EXPECT_EQ(View.Repaints, 0);
    QTest::qWait(600);
    EXPECT_EQ(View.Repaints, 1);
    EXPECT_TRUE(Dialog->FraDlgButtons->BtnUebernehmen->isEnabled());

    // Closed right after typing: the preview runs before the field is
    // restored and the dialog lets go of it; nothing fires later.
    QTest::keyClicks(Dialog->Memo, QStringLiteral("d"));
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    EXPECT_EQ(View.Repaints, 2);
    EXPECT_FALSE(Dialog->Timer1->isActive());
    EXPECT_EQ(Dialog->Feld(), nullptr);
    QTest::qWait(600);
    EXPECT_EQ(View.Repaints, 2);
}

TEST_F(TFeldDialogFixture, AValueOutOfRangeIsReportedAndKeepsTheDialogOpen)
{
    const QByteArray Before = FeldRecord(*Feld);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    TFraDlgButtons* Bar = Dialog->FraDlgButtons;
    const QString Max = FormatFloat(QStringLiteral("0.0"), Dialog->FIWidth->Max());

    // "Zuweisen" with the value still typed: the message, nothing applied.
    TypeInto(Dialog->FIWidth, QStringLiteral("0,5"), false);
    QString Message, Title;
    // Set up before the click, because the message window is modal and the click may not come back
    // until that window is accepted.
    WhenShownOver(Dialog.get(), [&](QDialog* M) {
        Title = M->windowTitle();
        Message = MessageWindowText(M);
        M->accept();
    });
    Click(Bar->BtnZuweisen);
    RunEventsUntil([&] { return !Message.isEmpty(); });
    EXPECT_EQ(Title, QStringLiteral("Fehlerhafter Wert!"));
    EXPECT_TRUE(Message.contains(QStringLiteral("Der eingegeben Wert muss"))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(Decimal(QStringLiteral("zwischen 1,0 und ")) + Max + QStringLiteral(" liegen!"))) << Message.toStdString();
    EXPECT_FALSE(Dialog->Applied());
    EXPECT_EQ(FeldRecord(*Feld), Before);

    // "Übernehmen" and the close box are refused while the value is wrong.
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        SCOPED_TRACE(Attempt);
        TypeInto(Dialog->FIWidth, QStringLiteral("0,5"), false);
        // Emptied in both rounds, as RunEventsUntil would otherwise return at once on the text of
        // the message before.
        Message.clear();
        WhenShownOver(Dialog.get(), [&](QDialog* M) {
            Message = MessageWindowText(M);
            M->accept();
        });
        // Press gives back an empty optional while the dialog stays open; CloseBox answers false.
        if (Attempt == 0)
            EXPECT_FALSE(Open.Press(Bar->BtnUebernehmen).has_value());
        else
            EXPECT_FALSE(Open.CloseBox());
        RunEventsUntil([&] { return !Message.isEmpty(); });
        EXPECT_TRUE(Message.contains(Decimal(QStringLiteral("zwischen 1,0")))) << Message.toStdString();
        EXPECT_TRUE(Dialog->isVisible());
    }
    // "Verwerfen" always closes.
    EXPECT_FALSE(Open.End(Bar->BtnVerwerfen));
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

TEST_F(TFeldDialogFixture, PagesAreListedInTheTabPopupAndThePropertiesSubmenu)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    QStringList Listed;
    for (QAction* A : Dialog->PMTabSheets->actions())
        Listed << A->text();
    EXPECT_EQ(Listed, Dialog->PageCaptions());
    Dialog->PMTabSheets->actions().at(2)->trigger();
    EXPECT_EQ(Dialog->PageControl1->currentIndex(), 2);

    QMenu Submenu;
    Submenu.addAction(QStringLiteral("Zuletzt ausgewählte &Eigenschaft"));
    Submenu.addAction(QStringLiteral("alt"));
    // Neither a page index nor the -1 of the remembered page, so a callback that did not run shows
    // up.
    int Opened = -2;
    TFeldDialog::BuildPropertiesMenu(&Submenu, Dialog->PageCaptions(), [&](int Page) { Opened = Page; });
    // The first entry stays and the stale "alt" makes way for the three pages: 1 + 3 = 4. Item 3
    // therefore stands for page 2.
    ASSERT_EQ(Submenu.actions().size(), 4);
    EXPECT_EQ(Submenu.actions().at(0)->text(), QStringLiteral("Zuletzt ausgewählte &Eigenschaft"));
    // Every item has an accelerator of its own.
    QSet<QChar> Keys;
    for (QAction* A : Submenu.actions()) {
        const int At = A->text().indexOf(QLatin1Char('&'));
        ASSERT_GE(At, 0) << A->text().toStdString();
        Keys.insert(A->text().at(At + 1).toLower());
    }
    EXPECT_EQ(Keys.size(), 4);
    EXPECT_EQ(QString(Submenu.actions().at(3)->text()).remove(QLatin1Char('&')),
              QStringLiteral("Lage + Größe des Feldes"));
    Submenu.actions().at(3)->trigger();
    EXPECT_EQ(Opened, 2);
}

TEST_F(TFeldDialogFixture, TheCornerButtonsShowArrowsInAFontThatHasThem)
{
    // Without the Wingdings font installed, its byte codes would show as
    // Latin letters; each button's sign must be one its font draws.
    for (TImgSpeedBtn* B : {Dialog->FraDlgButtons->BtnTopLeft, Dialog->FraDlgButtons->BtnTopRight,
                            Dialog->FraDlgButtons->BtnButtomLeft, Dialog->FraDlgButtons->BtnButtonRight}) {
        // Counted in code points, so a sign outside the basic plane, stored as two QChars, still
        // counts as one.
        const QList<uint> Code = B->Caption().toUcs4();
        ASSERT_EQ(Code.size(), 1) << B->objectName().toStdString();
        EXPECT_TRUE(QFontMetrics(B->font()).inFontUcs4(Code.front())) << B->objectName().toStdString();
        // QFontInfo names the font really in use, while QFont would repeat the one asked for. Only
        // a genuine Wingdings may carry a letter code.
        if (QFontInfo(B->font()).family().compare(QStringLiteral("Wingdings"), Qt::CaseInsensitive) != 0) {
            EXPECT_FALSE(QChar::isLetter(char32_t(Code.front()))) << B->objectName().toStdString();
        }
    }
}

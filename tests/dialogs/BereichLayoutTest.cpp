// The area layout dialog driven by keys and clicks: margins, fill and font
// reach the area only on "&Übernehmen", "&Verwerfen" leaves its record byte
// for byte, margins are refused beyond 30 mm with the dialog's own spelling
// of the range message, and "wie Blatt" makes the area follow the page.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/NumInputs.h"
#include "controls/Panels.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraSchrift.h"
#include "dialogs/layout/TDlgBereichLayout.h"
#include "document/TLayoutBasis.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "fills/TFillInfo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Compares an area by the bytes it writes about itself, so a change in any value that is part of
// the record is noticed without naming it here.
QByteArray AreaRecord(const TLayoutBereich& Area)
{
    return WriteTyped([&](TWriter& W) { Area.WriteTo(W); });
}

// Execute runs the dialog and returns only when it has closed. Whatever a test does inside the
// dialog is therefore armed with WhenShown beforehand, and the result is checked after Execute.
struct TBereichLayoutFixture : ::testing::Test
{
    TLayoutDocument Doc;
    // Belongs to Doc; the fixture only points at it.
    TLayoutBereich* Area = nullptr;
    TDlgBereichLayout Dialog;

    void SetUp() override
    {
        Area = Doc.Layout().Seite(1)->GetBereich(1);
        ASSERT_NE(Area, nullptr);
        // The start values differ from what the rows below set: the left margin of 50 shows as 5.0
        // and is changed to 12,5, the top margin of 20 to 0. Fill and own font start off, so that
        // one click turns them on.
        Area->MarginLeft = 50;
        Area->MarginTop = 20;
        Area->GetFill().Filled = false;
        Area->FollowsParentFont = true;
    }

    // The typed text refused: the message's title and text.
    QString Refused(TFloatInput* Input, const QString& Text)
    {
        // Filled by the callback while events run. The function returns once it is no longer
        // empty, so the caller gets the finished text.
        QString Message;
        WhenShownOver(&Dialog, [&](QDialog* M) {
            Message = M->windowTitle() + QLatin1Char('|') + MessageWindowText(M);
            M->accept();
        });
        // The value is typed without leaving the input; the Tab key then leaves it, and that is
        // what sets off the check.
        TypeInto(Input, Text, false);
        QTest::keyClick(Input->Edit(), Qt::Key_Tab);
        RunEventsUntil([&] { return !Message.isEmpty(); });
        return Message;
    }
};

// Do works on the open dialog, Reached looks at the area after the dialog was accepted.
struct TAreaCase
{
    const char* Name;
    std::function<void(TDlgBereichLayout&)> Do;
    std::function<bool(const TLayoutBereich&)> Reached;
};

} // namespace

// Each row runs twice, first discarded and then accepted, so the same action is shown to have no
// effect in one case and its full effect in the other.
TEST_F(TBereichLayoutFixture, ChangesReachTheAreaOnlyWhenAcceptedAndVerwerfenLeavesItByteForByte)
{
    const std::vector<TAreaCase> Cases = {
        {"left margin", [](TDlgBereichLayout& D) { TypeInto(D.FILinks, QStringLiteral("12,5")); },
         [](const TLayoutBereich& A) { return qFuzzyCompare(A.MarginLeft, 125.0f); }},
        {"right margin", [](TDlgBereichLayout& D) { TypeInto(D.FIRechts, QStringLiteral("30")); },
         [](const TLayoutBereich& A) { return qFuzzyCompare(A.MarginRight, 300.0f); }},
        {"top margin", [](TDlgBereichLayout& D) { TypeInto(D.FIOben, QStringLiteral("0")); },
         [](const TLayoutBereich& A) { return A.MarginTop == 0.0f; }},
        {"bottom margin", [](TDlgBereichLayout& D) { TypeInto(D.FIUnten, QStringLiteral("7,3")); },
         [](const TLayoutBereich& A) { return qFuzzyCompare(A.MarginBottom, 73.0f); }},
        {"fill on", [](TDlgBereichLayout& D) { Click(D.FraFuellung->CPFuellung->CheckBox()); },
         [](const TLayoutBereich& A) { return A.GetFill().Filled; }},
        {"own font", [](TDlgBereichLayout& D) {
             // Two steps in one row: the area stops following the page's font, and only then gets
             // a size of its own.
             Click(D.FraSchrift->RBFontDefined);
             TypeInto(D.FraSchrift->FIFontSize, QStringLiteral("23"));
         },
         [](const TLayoutBereich& A) { return !A.FollowsParentFont && A.Font.GetSize() == 23.0f; }},
    };
    // Accepted changes stay in the area from row to row. That is harmless because every row sets a
    // value of its own and takes a fresh record before it starts.
    for (const TAreaCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QByteArray Before = AreaRecord(*Area);
        // Execute would also return false if the actions had never run; this flag tells the two
        // apart.
        bool Seen = false;
        WhenShown([&](QDialog*) {
            Seen = true;
            Case.Do(Dialog);
            Click(Dialog.BtnVerwerfen);
        });
        EXPECT_FALSE(Dialog.Execute(*Area));
        EXPECT_TRUE(Seen);
        EXPECT_EQ(AreaRecord(*Area), Before);

        WhenShown([&](QDialog*) {
            Case.Do(Dialog);
            Click(Dialog.BtnUebernehmen);
        });
        EXPECT_TRUE(Dialog.Execute(*Area));
        EXPECT_TRUE(Case.Reached(*Area));
        // The record must differ as well, otherwise a row whose target was already there would
        // pass without changing anything.
        EXPECT_NE(AreaRecord(*Area), Before);
    }
}

TEST_F(TBereichLayoutFixture, MarginsUpTo30MillimetresAreTakenAndBeyondAreRefused)
{
    QString Message;
    bool StillOpen = false;
    const QByteArray Before = AreaRecord(*Area);
    WhenShown([&](QDialog*) {
        EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Eigenschaften: ") + Area->Name);
        EXPECT_EQ(Dialog.GBRaender->title(), QStringLiteral(" Ränder: "));
        EXPECT_EQ(Dialog.FraSchrift->RBFontParent->text(), QStringLiteral("wie Blatt"));
        // Margins are stored in tenths of a millimetre, so the 50 from the fixture shows as 5.0.
        EXPECT_DOUBLE_EQ(Dialog.FILinks->Value(), 5.0);
        // The smallest step above the limit: 30,1 would be stored as 301.
        Message = Refused(Dialog.FIOben, QStringLiteral("30,1"));
        // Leaving with "&Verwerfen" while the refused value is still typed.
        StillOpen = Dialog.isVisible();
        // The message box had taken the activation. The dialog must be the active window again
        // before the click on "Verwerfen" is sent.
        Dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Dialog, 2000));
        Click(Dialog.BtnVerwerfen);
    });
    EXPECT_FALSE(Dialog.Execute(*Area));
    EXPECT_TRUE(StillOpen);
    EXPECT_TRUE(Message.startsWith(QStringLiteral("Fehlerhafter Wert!|"))) << Message.toStdString();
    // This dialog spells the line "eingegebene", unlike the field dialogs.
    EXPECT_TRUE(Message.contains(QStringLiteral("Der eingegebene Wert muss"))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(Decimal(QStringLiteral("zwischen 0,0 und 30,0 liegen!")))) << Message.toStdString();
    EXPECT_EQ(AreaRecord(*Area), Before);

    // The same dialog once more with exactly the limit, which is allowed and stored as 300.
    WhenShown([&](QDialog*) {
        TypeInto(Dialog.FIOben, QStringLiteral("30,0"));
        Click(Dialog.BtnUebernehmen);
    });
    EXPECT_TRUE(Dialog.Execute(*Area));
    EXPECT_FLOAT_EQ(Area->MarginTop, 300.0f);
}

TEST_F(TBereichLayoutFixture, WieBlattMakesTheAreaFollowThePageFont)
{
    // Undoes the fixture's setting, so that clicking "wie Blatt" is a real change.
    Area->FollowsParentFont = false;
    WhenShown([&](QDialog*) {
        EXPECT_FALSE(Dialog.FraSchrift->RBFontParent->isChecked());
        Click(Dialog.FraSchrift->RBFontParent);
        Click(Dialog.BtnUebernehmen);
    });
    EXPECT_TRUE(Dialog.Execute(*Area));
    EXPECT_TRUE(Area->FollowsParentFont);
}

TEST_F(TBereichLayoutFixture, Screenshot)
{
    // Taken from inside the callback, because the dialog is on screen only while Execute runs.
    WhenShown([&](QDialog*) {
        ExpectShotShows(SaveScreenshot(&Dialog, QStringLiteral("bereich-layout")), &Dialog, &Dialog,
                        QStringLiteral("bereich-layout"));
        Click(Dialog.BtnVerwerfen);
    });
    EXPECT_FALSE(Dialog.Execute(*Area));
}

// The clone, paste-target and object-layout dialogs of the main window,
// driven by keys and clicks as a user would.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/ColorStuff.h"
#include "controls/NumInputs.h"
#include "controls/Panels.h"
#include "dialogs/layout/TDlgEinfuegen.h"
#include "dialogs/layout/TDlgKlonen.h"
#include "dialogs/layout/TDlgObjektLayout.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraSchrift.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "fills/TBlendInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/messages/TExtDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

// Checks three modal dialogs and one fill frame for what they accept, refuse and hand back. In the
// dialog tests, Execute returns only once a button has ended the dialog, so the input is queued
// beforehand with WhenShown and runs while the dialog is up. A message window expected on the way
// gets its own nested WhenShown, placed before the key or click that raises it. Results are read
// after Execute returns, and the same dialog object is then run again to show what a second run
// keeps or reloads.
TEST(CloneDialog, AcceptsNineCopiesWithoutSpacingAndRefusesTen)
{
    TDlgKlonen D;
    EXPECT_EQ(D.windowTitle(), QStringLiteral("Klonen ..."));
    WhenShown([&](QDialog*) {
        EXPECT_TRUE(D.RBHorizontal->isChecked());
        EXPECT_EQ(D.IIKopien->Value(), 1);
        TypeInto(D.IIKopien, QStringLiteral("9"), false);
        TypeInto(D.FIAbstand, QStringLiteral("0"), false);
        D.BtnOK->click();
    });
    ASSERT_TRUE(D.Execute());
    EXPECT_EQ(D.Count, 9);
    EXPECT_EQ(D.Distance, 0);
    EXPECT_TRUE(D.Horizontal);

    // Ten copies cannot be typed: the input takes one digit. A count below
    // the range gets the range message on leaving the input, and OK keeps
    // the dialog open.
    QString Message, Typed;
    // Starts as false, so the later check also fails if the handler never gets as far as reading
    // the window's state.
    bool StillOpen = false;
    WhenShown([&](QDialog*) {
        TypeInto(D.IIKopien, QStringLiteral("10"), false);
        Typed = D.IIKopien->Text();
        // Typing the 0 raises no message yet. That comes with the Tab below, once the handler that
        // answers it is in place.
        TypeInto(D.IIKopien, QStringLiteral("0"), false);
        WhenShown([&](QDialog* M) {
            Message = MessageWindowText(M);
            EXPECT_EQ(M->windowTitle(), QStringLiteral("Fehlerhafter Wert!"));
            M->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        // The message is answered inside this call, so the next line sees the dialog as it stands
        // after the refusal.
        QTest::keyClick(D.IIKopien->Edit(), Qt::Key_Tab);
        StillOpen = D.isVisible();
        D.BtnAbbruch->click();
    });
    // Refusal alone never ends Execute. The handler has to press BtnAbbruch, which is why the
    // result is false here.
    EXPECT_FALSE(D.Execute());
    EXPECT_EQ(Typed, QStringLiteral("1"));
    EXPECT_TRUE(StillOpen);
    EXPECT_TRUE(Message.contains(QStringLiteral("Der eingegebene Wert muss")));
    EXPECT_TRUE(Message.contains(QStringLiteral("zwischen 1 und 9 liegen!"))) << Message.toStdString();

    // OK with a refused value typed: the message, and the dialog stays.
    Message.clear();
    // The same refusal by another way: the 0 is still in the input when OK is clicked, with no Tab
    // before it.
    WhenShown([&](QDialog*) {
        TypeInto(D.IIKopien, QStringLiteral("0"), false);
        WhenShown([&](QDialog* M) {
            Message = MessageWindowText(M);
            M->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        D.BtnOK->click();
        // Lets pending events run, so that a close still under way after OK would show in the
        // visibility read next.
        QTest::qWait(50);
        StillOpen = D.isVisible();
        D.BtnAbbruch->click();
    });
    EXPECT_FALSE(D.Execute());
    EXPECT_TRUE(StillOpen);
    EXPECT_TRUE(Message.contains(QStringLiteral("zwischen 1 und 9 liegen!"))) << Message.toStdString();
    // Cancelled: the last results stay.
    EXPECT_EQ(D.Count, 9);
}

TEST(CloneDialog, SpacingIsPassedInTenthsOfAMillimetre)
{
    TDlgKlonen D;
    WhenShown([&](QDialog*) {
        TypeInto(D.IIKopien, QStringLiteral("2"), false);
        TypeInto(D.FIAbstand, QStringLiteral("2,5"), false);
        D.RBVertikal->click();
        D.BtnOK->click();
    });
    ASSERT_TRUE(D.Execute());
    EXPECT_EQ(D.Count, 2);
    // The input is in millimetres and the result a whole number of tenths: 2,5 mm gives 25.
    EXPECT_EQ(D.Distance, 25);
    EXPECT_FALSE(D.Horizontal);

    // More than 50 mm is refused like the count.
    QString Message;
    WhenShown([&](QDialog*) {
        // One tenth above the upper bound of 50,0 mm, so a limit that is off by a single step is
        // noticed.
        TypeInto(D.FIAbstand, QStringLiteral("50,1"), false);
        WhenShown([&](QDialog* M) {
            Message = MessageWindowText(M);
            M->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        QTest::keyClick(D.FIAbstand->Edit(), Qt::Key_Tab);
        D.BtnAbbruch->click();
    });
    EXPECT_FALSE(D.Execute());
    // The message writes its bounds with the program's decimal separator, so the expected text is
    // built with it too; with a comma it reads "zwischen 0,0 und 50,0 liegen!".
    const QChar Sep = FormatSettings().DecimalSeparator;
    EXPECT_TRUE(Message.contains(QStringLiteral("zwischen 0") + Sep + QStringLiteral("0 und 50") + Sep + QStringLiteral("0 liegen!"))) << Message.toStdString();
}

TEST(PasteTargetDialog, OffersTheSubAreasAndNamesOneOrSeveralFields)
{
    TLayoutDocument Doc;
    TLayoutBereich* Outer = Doc.Layout().Seite(1)->GetBereich(3);
    TLayoutBereich* Back = Doc.Layout().Seite(1)->GetBereich(1);
    ASSERT_NE(Outer, nullptr);
    TDlgEinfuegen D;
    EXPECT_EQ(D.windowTitle(), QStringLiteral("Einfügen ..."));

    // One field, no current field: no choice yet, OK off until one is made.
    TLayoutBereich* Chosen = nullptr;
    WhenShown([&](QDialog*) {
        EXPECT_EQ(D.LbZiel->text(), QStringLiteral("Das Feld in den folgenden Bereich kopieren:"));
        EXPECT_EQ(D.CBZiel->count(), 3);
        EXPECT_EQ(D.CBZiel->currentIndex(), -1);
        EXPECT_FALSE(D.BtnOK->isEnabled());
        // OK has to become enabled within this call, since the next line checks it without running
        // the event loop.
        D.CBZiel->setCurrentIndex(2);
        EXPECT_TRUE(D.BtnOK->isEnabled());
        D.BtnOK->click();
    });
    // The null argument means there is no current area to preselect, true asks for the wording for
    // one field, and Chosen receives the result. Entry 2 of the list stands for area 2 of the
    // page.
    ASSERT_TRUE(D.Execute(*Outer, nullptr, true, Chosen));
    EXPECT_EQ(Chosen, Doc.Layout().Seite(1)->GetBereich(2));

    // Several fields, the current field's area preselected.
    WhenShown([&](QDialog*) {
        EXPECT_EQ(D.LbZiel->text(), QStringLiteral("Die Felder in den folgenden Bereich kopieren:"));
        EXPECT_EQ(D.CBZiel->currentText(), Back->Name);
        EXPECT_TRUE(D.BtnOK->isEnabled());
        D.BtnAbbruch->click();
    });
    // Still holds area 2 from the first run. Cleared here, it shows that a cancelled run writes
    // nothing, not even the preselected area.
    Chosen = nullptr;
    EXPECT_FALSE(D.Execute(*Outer, Back, false, Chosen));
    EXPECT_EQ(Chosen, nullptr);
}

TEST(ObjectLayoutDialog, DiscardLeavesTheAreaAndAcceptStoresFillAndFontMode)
{
    TLayoutDocument Doc;
    TLayoutBereich* Area = Doc.Layout().Seite(2)->GetBereich(0);
    ASSERT_NE(Area, nullptr);
    // A known start: one click on the check box then means switching the fill on, in both runs
    // below.
    Area->GetFill().Filled = false;
    // The address is kept because discarding must leave the very same fill object in the area, not
    // an equal copy put in its place.
    TFillInfo* Original = &Area->GetFill();
    TDlgObjektLayout D;

    WhenShown([&](QDialog*) {
        EXPECT_EQ(D.windowTitle(), QStringLiteral("Eigenschaften: ") + Area->Name);
        EXPECT_EQ(D.FraSchrift->RBFontParent->text(), QStringLiteral("wie Blatt"));
        EXPECT_EQ(D.FraSchrift->BtnBereich->text(), QStringLiteral("Übernehme Blattschrift"));
        EXPECT_FALSE(D.CBAlleSeiten->isVisible());
        EXPECT_EQ(D.BtnVerwerfen->text(), QStringLiteral("&Verwerfen"));
        // The user switches the fill on, picks a gradient and an own font.
        D.FraFuellung->CPFuellung->CheckBox()->click();
        // Queued before the click on BtnFuellung below, which opens the fill window this handler
        // works in and closes with OK.
        WhenShown([](QDialog* F) {
            QWidget* Layer = F->findChild<QWidget*>(QStringLiteral("FraBGFuellung"));
            Layer->findChild<QRadioButton*>(QStringLiteral("RBFarbe"))->click();
            auto* Blend = Layer->findChild<TColorBlend*>(QStringLiteral("CBFarbe"));
            Blend->LoadBlend(0xFF102030u, 0xFFFFFFFFu, bfHorz);
            Blend->List()->setFocus();
            QTest::keyClick(Blend->List(), Qt::Key_Down);
            F->findChild<QPushButton*>(QStringLiteral("BtnOK"))->click();
        });
        D.FraFuellung->BtnFuellung->Click();
        D.FraSchrift->RBFontDefined->click();
        D.BtnVerwerfen->click();
    });
    EXPECT_FALSE(D.Execute(*Area, false));
    EXPECT_EQ(&Area->GetFill(), Original);
    EXPECT_FALSE(Area->GetFill().Filled);
    // The handler had chosen an own font, so a dialog that wrote the font mode into the area
    // straight away would fail here.
    EXPECT_TRUE(Area->FollowsParentFont);

    // Shown on request; "&Übernehmen" stores the fill and the font mode.
    WhenShown([&](QDialog*) {
        EXPECT_TRUE(D.CBAlleSeiten->isVisible());
        // The first run had switched this box on before discarding. Finding it off shows that
        // Execute loads the controls afresh from the area.
        EXPECT_FALSE(D.FraFuellung->CPFuellung->Checked());
        D.FraFuellung->CPFuellung->CheckBox()->click();
        D.FraSchrift->RBFontDefined->click();
        // The font inputs are open only while an own font is chosen, so the size is typed after
        // that click.
        EXPECT_TRUE(D.FraSchrift->PnFontInfos->isEnabled());
        TypeInto(D.FraSchrift->FIFontSize, QStringLiteral("23"));
        D.BtnUebernehmen->click();
    });
    EXPECT_TRUE(D.Execute(*Area, true));
    EXPECT_TRUE(Area->GetFill().Filled);
    EXPECT_FALSE(Area->FollowsParentFont);
    // Exact comparison is fine here, as 23 has an exact float value.
    EXPECT_EQ(Area->Font.GetSize(), 23.0f);
}

TEST(ObjectLayoutDialog, TheFillFrameKeepsLayersWhenSwitchedOffAndOn)
{
    auto Fill = TFillInfo::CreateBlend(bfHorz, 0xFF0000FFu, 0xFFFF0000u, true, 1);
    TFraFuellung3 Frame;
    int Changes = 0;
    // Set before LoadFill, so that a notification sent during loading would be counted; loading
    // must not pass for a change by the user.
    Frame.OnChange = [&](QObject*) { ++Changes; };
    // The frame works on this fill itself, without OK or a copy: each click below shows in
    // Fill->Filled at once. Fill is declared before Frame and so outlives it.
    Frame.LoadFill(Fill.get(), true);
    EXPECT_EQ(Changes, 0);
    EXPECT_TRUE(Frame.CPFuellung->Checked());
    Frame.CPFuellung->CheckBox()->click();
    EXPECT_FALSE(Fill->Filled);
    Frame.CPFuellung->CheckBox()->click();
    EXPECT_TRUE(Fill->Filled);
    EXPECT_EQ(Changes, 2);
    // The cast gives null if the first layer is no longer a blend. Mode and first colour unchanged
    // after off and on mean that switching touches the Filled flag and leaves the layer alone.
    const auto* Blend = dynamic_cast<const TFillBlending*>(Fill->FirstLayer());
    ASSERT_NE(Blend, nullptr);
    EXPECT_EQ(Blend->Blend.Mode, bfHorz);
    EXPECT_EQ(Blend->Blend.Color1, 0xFF0000FFu);
}

// The text layout frame and the text effects frame with its per-character
// lists on real text fields, driven by clicks and keys: every control writes
// back into the field (compared through the field's record with the same
// change made on the model), loading shows the stored values, and the
// panels follow the chosen kinds.
#include "common/FeldDialogKit.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/ImageButtons.h"
#include "controls/Panels.h"
#include "controls/TCharListBox.h"
#include "common/ModalWindow.h"
#include "dialogs/frames/CharListEditors.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/frames/TDlgSonderzeichen.h"
#include "dialogs/frames/TFraSchriftEffekte.h"
#include "dialogs/frames/TFraTextInfos.h"
#include "document/TFeldText.h"
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Walks from the current entry to Index with one arrow key per row, so going from 0 to 3 sends
// three Down keys and the box reacts as it does to a user. If Index is already current no key is
// sent, and the box has nothing to report.
void ChooseComboEntry(QComboBox* Box, int Index)
{
    Box->setFocus();
    const int Steps = Index - Box->currentIndex();
    for (int I = 0; I < std::abs(Steps); ++I)
        QTest::keyClick(Box, Steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    // A failed assertion returns only from this helper; the calling case runs on, so its record
    // comparison may fail as well.
    ASSERT_EQ(Box->currentIndex(), Index);
}

// Clicks 8 pixels from the left edge at half height, because check boxes and radio buttons react
// on their indicator and label, and the centre of a wide one can be empty space. A control on a
// hidden page fails by object name and gets no click, so a case must turn to the right page first.
void ClickOn(QAbstractButton* B)
{
    ASSERT_TRUE(B->isVisible()) << B->objectName().toStdString();
    QTest::mouseClick(B, Qt::LeftButton, Qt::NoModifier, QPoint(8, B->height() / 2));
}

void ClickFrameTab(QTabWidget* Tabs, int Index)
{
    // tabRect() is in the tab bar's own coordinates, so the click has to go to the bar and not to
    // the tab widget.
    QTest::mouseClick(Tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, Tabs->tabBar()->tabRect(Index).center());
}

// Speed buttons are hit in the middle, as the whole face reacts. Unlike ClickOn this does not
// check that the button is visible.
void ClickSpeed(TCustomSpeedBtn* B)
{
    QTest::mouseClick(B, Qt::LeftButton, Qt::NoModifier, B->rect().center());
}

// Puts both frames into one shown window, since clicks and visibility checks need real, visible
// widgets. Host owns the frames as their parent and is declared before them because their
// initialisers take its address.
struct TTextFramesFixture : ::testing::Test, TAreaFieldScene
{
    QWidget Host;
    TFraTextInfos* Layout = new TFraTextInfos(&Host);
    TFraSchriftEffekte* Effects = new TFraSchriftEffekte(&Host);
    // Counts the notifications of both frames together. The tests set it back to 0 after loading,
    // so that only what the controls report is counted.
    int Changes = 0;

    TTextFramesFixture()
    {
        auto* L = new QVBoxLayout(&Host);
        L->addWidget(Layout);
        L->addWidget(Effects);
        Layout->OnChange = [this](QObject*) { ++Changes; };
        Effects->OnChange = [this](QObject*) { ++Changes; };
        Host.setGeometry(40, 40, 900, 980);
        Host.show();
        // EXPECT and not ASSERT, because an ASSERT returns from its function with a value-less
        // return, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Host));
    }
    // Two calls with the same arguments give fields with equal records, which the comparisons
    // build on: one field is edited through the frame, the other directly.
    std::unique_ptr<TFeldText> MakeText(bool NewScheme, quint8 Mode)
    {
        auto F = std::make_unique<TFeldText>(Area, nullptr, 0, 0);
        F->Text = QStringLiteral("Text");
        F->TextInfo->NewScheme = NewScheme;
        F->TextInfo->LayoutMode = Mode;
        // Three different colours make a change of order visible, and the single angle below gives
        // the rotation table an entry to overwrite.
        F->SchriftInfo->OutlineColors = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
        F->SchriftInfo->CharAngles = {5.0f};
        return F;
    }
};

// One change described twice: Act makes it with clicks and keys in the frame, Expect makes it
// directly on a second field. Both must lead to the same record.
struct TCase
{
    const char* Name;
    std::function<void(TTextFramesFixture&)> Act;
    std::function<void(TFeldText&)> Expect;
};

} // namespace

// Runs each case from both alignment schemes and from two layout modes, with a fresh pair of
// fields but the same frame. State left over from the case before would therefore show up as a
// difference after loading.
TEST_F(TTextFramesFixture, EveryLayoutControlWritesBackIntoTheField)
{
    const TCase Cases[] = {
        {"rotated by -45",
         [](TTextFramesFixture& T) {
             ClickOn(T.Layout->RBRichtung[tlmRotated]);
             TypeInto(T.Layout->FIGedreht, QStringLiteral("-45"));
             EXPECT_TRUE(T.Layout->FIGedreht->isEnabled());
             EXPECT_EQ(T.Layout->FIGedreht->Value(), -45.0);
         },
         [](TFeldText& F) {
             F.TextInfo->LayoutMode = tlmRotated;
             // The edit goes on showing -45 while the field holds the same angle as a positive
             // one: 360 - 45 = 315.
             F.TextInfo->Rotation = 315;
         }},
        {"stacked", [](TTextFramesFixture& T) { ClickOn(T.Layout->RBRichtung[tlmStacked]); },
         [](TFeldText& F) { F.TextInfo->LayoutMode = tlmStacked; }},
        {"full circle, counter-clockwise, from 30",
         [](TTextFramesFixture& T) {
             ClickOn(T.Layout->RBRichtung[tlmArc]);
             ClickOn(T.Layout->RBVollkreis);
             ClickOn(T.Layout->RBUmgekehrt);
             TypeInto(T.Layout->FIVonWinkel, QStringLiteral("30"));
         },
         [](TFeldText& F) {
             F.TextInfo->LayoutMode = tlmArc;
             F.TextInfo->ArcMode = 0;
             F.TextInfo->ArcCounterClockwise = true;
             F.TextInfo->ArcStart = 30;
         }},
        {"old scheme right, wrapped",
         [](TTextFramesFixture& T) {
             // Turning the page is itself the switch of scheme; no other control here sets
             // NewScheme to false. For a text loaded with the old scheme this page is already
             // current, and the change count comes from the later steps.
             ClickFrameTab(T.Layout->PCAusrichtung, 1);
             ChooseComboEntry(T.Layout->CBAHorzAusrichtung, 2);
             ClickOn(T.Layout->RBUmbrechen);
         },
         [](TFeldText& F) {
             F.TextInfo->NewScheme = false;
             F.TextInfo->OldHorzAlign = 2;
             F.TextInfo->WordWrap = true;
         }},
        {"new scheme justified at the bottom, repeated",
         [](TTextFramesFixture& T) {
             ClickFrameTab(T.Layout->PCAusrichtung, 0);
             ChooseComboEntry(T.Layout->CBNHorzAusrichtung, 3);
             ChooseComboEntry(T.Layout->CBNVertAusrichtung, 2);
             // The vertical alignment is one value shown on both pages, so the box of the old
             // scheme has to follow. The horizontal one is stored per scheme, in Alignment and
             // OldHorzAlign.
             EXPECT_EQ(T.Layout->CBAVertAusrichtung->GetValue(), 2);
             ClickOn(T.Layout->CBTextFill);
             ClickOn(T.Layout->CBVarCharWidth);
             ClickOn(T.Layout->CBAddDescent);
         },
         [](TFeldText& F) {
             F.TextInfo->NewScheme = true;
             F.TextInfo->Alignment = 3;
             F.TextInfo->VertAlign = 2;
             // A click flips whatever value was loaded, so the expected side negates the flags and
             // does not depend on their defaults.
             F.TextInfo->RepeatText = !F.TextInfo->RepeatText;
             F.TextInfo->ScaleJustify = !F.TextInfo->ScaleJustify;
             F.TextInfo->DescentCompensation = !F.TextInfo->DescentCompensation;
         }},
        {"path of kind 5",
         [](TTextFramesFixture& T) {
             ClickOn(T.Layout->RBRichtung[tlmPath]);
             ChooseComboEntry(T.Layout->CBTextPfadTyp, 5);
             ClickOn(T.Layout->CBRotateChars);
         },
         [](TFeldText& F) {
             F.TextInfo->LayoutMode = tlmPath;
             F.TextInfo->PathKind = 5;
             F.TextInfo->RotateChars = !F.TextInfo->RotateChars;
         }},
        {"filling the shape with a separator of blanks and Þ",
         [](TTextFramesFixture& T) {
             ClickOn(T.Layout->RBRichtung[tlmFillShape]);
             EXPECT_FALSE(T.Layout->PCAusrichtung->isTabVisible(1));
             T.Layout->EdtLFChars->setFocus();
             T.Layout->EdtLFChars->selectAll();
             // A blank at the start and a no-break space at the end: trimming the input would lose
             // one or both and break the comparison.
             QTest::keyClicks(T.Layout->EdtLFChars, QString::fromUtf8(" Þ\u00A0"));
         },
         [](TFeldText& F) {
             F.TextInfo->LayoutMode = tlmFillShape;
             // Filling a shape hides the page of the old scheme, so a text loaded with the old
             // scheme must be moved to the new one by the same click.
             F.TextInfo->NewScheme = true;
             F.TextInfo->Separator = QString::fromUtf8(" Þ\u00A0");
         }},
    };
    for (bool NewScheme : {true, false}) {
        for (quint8 Mode : {quint8(tlmNormal), quint8(tlmRotated)}) {
            for (const TCase& C : Cases) {
                SCOPED_TRACE(std::string(C.Name) + (NewScheme ? " / new" : " / old") + " / mode " + std::to_string(Mode));
                auto Edited = MakeText(NewScheme, Mode);
                auto Expected = MakeText(NewScheme, Mode);
                // The frame edits the text info it is handed directly, without a step that saves,
                // so Edited has to outlive Act.
                Layout->LoadTextInfo(Edited->TextInfo.get(), tioArc | tioPath | tioFillShape | tioTall);
                // The frame learns the text separately, and its number of lines decides whether
                // stacked letters and a path can be chosen.
                Layout->SetText(Edited->Text);
                // Checked before the first click: loading alone must not write anything back into
                // the field.
                EXPECT_EQ(FeldRecord(*Edited), FeldRecord(*Expected));
                EXPECT_EQ(Layout->PCAusrichtung->currentIndex(), NewScheme ? 0 : 1);
                EXPECT_TRUE(Layout->RBRichtung[Mode]->isChecked());
                Changes = 0;
                C.Act(*this);
                C.Expect(*Expected);
                EXPECT_EQ(FeldRecord(*Edited), FeldRecord(*Expected));
                EXPECT_EQ(Edited->TextInfo->Rotation, Expected->TextInfo->Rotation);
                EXPECT_EQ(Edited->TextInfo->LayoutMode, Expected->TextInfo->LayoutMode);
                // At least one, not an exact number, because a case works several controls and
                // typing may report more than once.
                EXPECT_GE(Changes, 1);
            }
        }
    }
}

TEST_F(TTextFramesFixture, LayoutFrameShowsRotationsAndSingleLineChoices)
{
    auto F = MakeText(true, tlmRotated);
    // The edit covers -90 to 90. A stored 270 is the same turn as -90; 200 is -160 and stops at
    // -90; 100 stops at 90; 45 is shown as it is.
    for (auto [Stored, Shown] : {std::pair{270.0f, -90.0}, {200.0f, -90.0}, {100.0f, 90.0}, {45.0f, 45.0}}) {
        F->TextInfo->Rotation = Stored;
        Layout->LoadTextInfo(F->TextInfo.get(), 0x60);
        EXPECT_EQ(Layout->FIGedreht->Value(), Shown) << Stored;
    }
    // Without the shape bit the shape choices are not offered.
    EXPECT_FALSE(Layout->RBRichtung[tlmFillShape]->isVisible());
    EXPECT_FALSE(Layout->RBRichtung[tlmWarpShape]->isVisible());
    EXPECT_TRUE(Layout->RBRichtung[tlmArc]->isVisible());
    // A text of two lines allows neither stacked letters nor a path.
    Layout->SetText(QStringLiteral("eins\r\nzwei"));
    EXPECT_FALSE(Layout->RBRichtung[tlmStacked]->isEnabled());
    EXPECT_FALSE(Layout->RBRichtung[tlmPath]->isEnabled());
    Layout->SetText(QStringLiteral("eins"));
    EXPECT_TRUE(Layout->RBRichtung[tlmStacked]->isEnabled());
    SaveScreenshot(Layout, QStringLiteral("text-layout-frame"));

    // The separator edit takes a special character of its own font.
    Layout->LoadTextInfo(F->TextInfo.get(), tioArc | tioPath | tioFillShape | tioTall);
    ClickOn(Layout->RBRichtung[tlmFillShape]);
    // setText() leaves the cursor at the end, so the character picked in the dialog lands behind
    // the hyphen.
    Layout->EdtLFChars->setText(QStringLiteral("-"));
    WhenShown([](QDialog* W) {
        auto* D = static_cast<TDlgSonderzeichen*>(W);
        EXPECT_FALSE(D->CBFontname->isEnabled());
        // 0xBB is the code of », which the separator must end with afterwards.
        QTest::mouseDClick(D->CharListBox1, Qt::LeftButton, Qt::NoModifier, D->CharListBox1->CellRect(0xBB).center());
    });
    // The handler above has to be in place before this click, because the click opens the dialog
    // and the next line already expects its result.
    QTest::mouseClick(Layout->BtnSonderzeichen, Qt::LeftButton, Qt::NoModifier, Layout->BtnSonderzeichen->rect().center());
    EXPECT_EQ(F->TextInfo->Separator, QString::fromUtf8("-»"));
    SaveScreenshot(Layout, QStringLiteral("text-layout-fill-shape"));
}

// Runs each case from kinds 0 and 2. The cases turn to their page by index first, since ClickOn
// refuses controls that are not visible.
TEST_F(TTextFramesFixture, EveryEffectControlWritesBackIntoTheField)
{
    const TCase Cases[] = {
        {"glow 2.5 mm",
         [](TTextFramesFixture& T) {
             T.Effects->PCSchriftEffekte->setCurrentIndex(0);
             ClickOn(T.Effects->RBEffekt[5]);
             TypeInto(T.Effects->FIGluehen, QStringLiteral("2,5"));
         },
         [](TFeldText& F) {
             F.SchriftInfo->EffectKind = 5;
             // Widths are stored in tenths of a millimetre: 2.5 mm typed gives 25, and likewise
             // 1.0 gives 10 and 0.7 gives 7.
             F.SchriftInfo->GlowWidth = 25;
         }},
        {"extruded 1.0 mm, up-left, hard edge",
         [](TTextFramesFixture& T) {
             T.Effects->PCSchriftEffekte->setCurrentIndex(0);
             ClickOn(T.Effects->RBEffekt[4]);
             TypeInto(T.Effects->FIExtruiert, QStringLiteral("1,0"));
             ClickSpeed(T.Effects->BtnRichtung[2]);
             ClickOn(T.Effects->CBHarterRand);
         },
         [](TFeldText& F) {
             F.SchriftInfo->EffectKind = 4;
             F.SchriftInfo->ExtrusionDepth = 10;
             F.SchriftInfo->EffectDirection = 2;
             // The box says hard edge and the field stores a soft one, yet one click flips both
             // senses, so negating still holds.
             F.SchriftInfo->SoftEdge = !F.SchriftInfo->SoftEdge;
         }},
        {"double line",
         [](TTextFramesFixture& T) {
             T.Effects->PCSchriftEffekte->setCurrentIndex(1);
             ClickOn(T.Effects->RBUmriss[2]);
             TypeInto(T.Effects->FIBreiteUL2, QStringLiteral("0,7"));
             ClickOn(T.Effects->CBAbgerundet);
         },
         [](TFeldText& F) {
             F.SchriftInfo->OutlineKind = 2;
             F.SchriftInfo->InnerLineWidth = 7;
             F.SchriftInfo->RoundJoins = !F.SchriftInfo->RoundJoins;
         }},
        {"fill turned with the field",
         [](TTextFramesFixture& T) {
             T.Effects->PCSchriftEffekte->setCurrentIndex(2);
             ClickOn(T.Effects->RBFuellungArt[4]);
             ChooseComboEntry(T.Effects->CBRotFuellung, 1);
         },
         [](TFeldText& F) {
             F.SchriftInfo->FillKind = 4;
             F.SchriftInfo->FillRotation = 1;
         }},
        {"background area with bulging sides",
         [](TTextFramesFixture& T) {
             T.Effects->PCSchriftEffekte->setCurrentIndex(3);
             ClickOn(T.Effects->RBHintergrund[3]);
             // The form comes first, because form 5 brings up the bulge size that is typed next.
             ChooseComboEntry(T.Effects->CBHGPolygonForm, 5);
             TypeInto(T.Effects->FIHGBulgeSize, QStringLiteral("30"));
             TypeInto(T.Effects->FIHGPolySizeX, QStringLiteral("15"));
             ClickOn(T.Effects->CBHGPolyKomplett);
         },
         [](TFeldText& F) {
             F.SchriftInfo->BackgroundKind = 3;
             F.SchriftInfo->BackgroundForm = 5;
             // The edits take percent and the field stores fractions: 30 becomes 0.3, and 15
             // becomes 0.15.
             F.SchriftInfo->BulgeSize = 0.3f;
             F.SchriftInfo->BackgroundOverhangX = 0.15f;
             F.SchriftInfo->BackgroundAllLines = !F.SchriftInfo->BackgroundAllLines;
         }},
        {"dancing rotation, current value",
         [](TTextFramesFixture& T) {
             T.Effects->PCSchriftEffekte->setCurrentIndex(4);
             QTest::mouseClick(T.Effects->Rotations->Panel->CheckBox(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
             // The current value can be typed only while the table is in use.
             EXPECT_EQ(T.Effects->Rotations->FIAkt->isEnabled(), T.Effects->Rotations->Panel->Checked());
             // Starting from kind 0 the click switches the table on and the angle is typed.
             // Starting from kind 2 it switches the table off, the edit is locked, and the stored
             // angle must stay at 5.
             if (T.Effects->Rotations->Panel->Checked())
                 TypeInto(T.Effects->Rotations->FIAkt, QStringLiteral("-12,5"));
         },
         [](TFeldText& F) {
             F.SchriftInfo->RotateChars = !F.SchriftInfo->RotateChars;
             if (F.SchriftInfo->RotateChars)
                 F.SchriftInfo->CharAngles[0] = -12.5f;
         }},
    };
    // With kind 2 the double line is already chosen, so there the typed width and the check box
    // have to write back on their own.
    for (quint8 Kind : {quint8(0), quint8(2)}) {
        for (const TCase& C : Cases) {
            SCOPED_TRACE(std::string(C.Name) + " / kinds " + std::to_string(Kind));
            auto Edited = MakeText(true, 0);
            auto Expected = MakeText(true, 0);
            for (TFeldText* F : {Edited.get(), Expected.get()}) {
                F->SchriftInfo->EffectKind = Kind;
                F->SchriftInfo->OutlineKind = Kind;
                F->SchriftInfo->RotateChars = Kind != 0;
            }
            Effects->LoadEffects(Edited->SchriftInfo.get());
            EXPECT_EQ(FeldRecord(*Edited), FeldRecord(*Expected));
            Changes = 0;
            C.Act(*this);
            C.Expect(*Expected);
            EXPECT_EQ(FeldRecord(*Edited), FeldRecord(*Expected));
            EXPECT_GE(Changes, 1);
        }
    }
}

TEST_F(TTextFramesFixture, EffectPanelsFollowTheKinds)
{
    auto F = MakeText(true, 0);
    F->SchriftInfo->GlowWidth = 25;
    F->SchriftInfo->ExtrusionDepth = 10;
    Effects->LoadEffects(F->SchriftInfo.get());
    EXPECT_EQ(Effects->FIGluehen->Text(), Decimal(QStringLiteral("2,5")));
    // The trailing zero stays: a stored 10 is shown with one decimal place, not as a bare 1.
    EXPECT_EQ(Effects->FIExtruiert->Text(), Decimal(QStringLiteral("1,0")));
    ClickOn(Effects->RBEffekt[3]);
    EXPECT_TRUE(Effects->PnRelief->isEnabled());
    EXPECT_FALSE(Effects->PnSchatten->isEnabled());
    SaveScreenshot(Effects, QStringLiteral("text-effects-effects"));
    Effects->PCSchriftEffekte->setCurrentIndex(2);
    ClickOn(Effects->RBFuellungArt[5]);
    EXPECT_TRUE(Effects->PnMehrfFuellung->isEnabled());
    EXPECT_FALSE(Effects->PnFuellung->isEnabled());
    SaveScreenshot(Effects, QStringLiteral("text-effects-fill"));
    Effects->PCSchriftEffekte->setCurrentIndex(1);
    ClickOn(Effects->RBUmriss[4]);
    EXPECT_TRUE(Effects->PnLinie1->isEnabled());
    // With outline kind 4 the colours come from the list, so the single colour box is locked
    // although the rest of its panel stays in use.
    EXPECT_FALSE(Effects->CBFarbeUl1->isEnabled());
    EXPECT_TRUE(Effects->PnMehrfLinie->isEnabled());
    SaveScreenshot(Effects, QStringLiteral("text-effects-outline"));
    Effects->PCSchriftEffekte->setCurrentIndex(3);
    ClickOn(Effects->RBHintergrund[3]);
    ChooseComboEntry(Effects->CBHGPolygonForm, 4);
    EXPECT_EQ(Effects->PCFormSize->currentIndex(), 0);
    // Going from form 4 to form 5 has to change the size page and set the lower limit of the bulge
    // size to 5.
    ChooseComboEntry(Effects->CBHGPolygonForm, 5);
    EXPECT_EQ(Effects->FIHGBulgeSize->Min(), 5.0);
    EXPECT_TRUE(Effects->FIHGBulgeSize->isVisible());
    SaveScreenshot(Effects, QStringLiteral("text-effects-background"));
    // Help follows the page.
    EXPECT_EQ(HelpContextOf(Effects), 55);
}

TEST_F(TTextFramesFixture, ColourListsAndTablesEditTheirEntries)
{
    auto F = MakeText(true, 0);
    F->SchriftInfo->OutlineKind = 4;
    F->SchriftInfo->RotateChars = true;
    F->SchriftInfo->MaxRotation = 20;
    // Supplies the number of characters that the count buttons of the lists use, so colours and
    // angles both grow to 6 entries below.
    Effects->OnCharCount = [](QObject*) { return 6; };
    Effects->LoadEffects(F->SchriftInfo.get());
    Effects->PCSchriftEffekte->setCurrentIndex(1);
    TColorListEditor* List = Effects->PnMehrfLinie;
    EXPECT_EQ(List->Grid->columnCount(), 3);
    EXPECT_EQ(List->CBCurrentColor->GetARGB(), 0xFFFF0000u);
    // Dragging the third colour onto the first gives 3, 1, 2.
    const QRect Third = List->Grid->visualRect(List->Grid->model()->index(0, 2));
    const QRect First = List->Grid->visualRect(List->Grid->model()->index(0, 0));
    // The grid's cell rectangles are in viewport coordinates, so press and release go to the
    // viewport. The entry is moved, not swapped: a swap would give 3, 2, 1.
    QTest::mousePress(List->Grid->viewport(), Qt::LeftButton, Qt::NoModifier, Third.center());
    QTest::mouseRelease(List->Grid->viewport(), Qt::LeftButton, Qt::NoModifier, First.center());
    EXPECT_EQ(F->SchriftInfo->OutlineColors, (std::vector<ARGB>{0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u}));
    // The selection follows the moved entry to its new place.
    EXPECT_EQ(List->Grid->Current(), 0);
    // Count = characters; the new colours are opaque.
    List->BtnAnzahl->click();
    ASSERT_EQ(F->SchriftInfo->OutlineColors.size(), 6u);
    for (ARGB C : F->SchriftInfo->OutlineColors)
        EXPECT_EQ(C >> 24, 0xFFu);
    // Deleting down to one entry; the last one cannot be deleted.
    for (int I = 0; I < 5; ++I)
        ClickSpeed(List->BtnDelete);
    // Six entries less five deletions leave one.
    EXPECT_EQ(F->SchriftInfo->OutlineColors.size(), 1u);
    EXPECT_FALSE(List->BtnDelete->isEnabled());
    // Appending asks for a colour.
    List->OnChooseColour = [](ARGB& C) {
        // Answers in place of a colour dialog, true meaning accepted. The alpha of 0x80 must reach
        // the list unchanged.
        C = 0x80123456u;
        return true;
    };
    ClickSpeed(List->BtnAppend);
    EXPECT_EQ(F->SchriftInfo->OutlineColors.back(), 0x80123456u);
    EXPECT_EQ(List->Grid->Current(), 1);

    // Random turns lie in -20.0 .. 19.9 in steps of 0.1.
    Effects->PCSchriftEffekte->setCurrentIndex(4);
    Effects->Rotations->BtnAnzahl->click();
    ASSERT_EQ(F->SchriftInfo->CharAngles.size(), 6u);
    Effects->Rotations->BtnZufall->click();
    for (float A : F->SchriftInfo->CharAngles) {
        EXPECT_GE(A, -20.0f);
        EXPECT_LE(A, 19.91f);
        // Ten times an angle must be a whole number, as 12.3 gives 123; the tolerance only absorbs
        // float rounding.
        EXPECT_NEAR(A * 10, std::round(A * 10), 1e-3);
    }
    // An inserted move shows its own values.
    F->SchriftInfo->OffsetChars = true;
    // The flag was set directly on the field, which the frame does not notice, so it is loaded
    // again before the moves can be edited.
    Effects->LoadEffects(F->SchriftInfo.get());
    const size_t Moves = F->SchriftInfo->CharOffsets.size();
    EXPECT_TRUE(Effects->Offsets->FIAkt->isEnabled());
    ClickSpeed(Effects->Offsets->BtnInsert);
    ASSERT_EQ(F->SchriftInfo->CharOffsets.size(), Moves + 1);
    // The inserted entry becomes the current one, so the grid's index leads to the values that
    // both edits must show.
    const TGPPointF Inserted = F->SchriftInfo->CharOffsets[size_t(Effects->Offsets->Grid->Current())];
    EXPECT_NEAR(Effects->Offsets->FIAkt->Value(), Inserted.X, 1e-4);
    EXPECT_NEAR(Effects->Offsets->FIAktY->Value(), Inserted.Y, 1e-4);
    SaveScreenshot(Effects, QStringLiteral("text-effects-dancing"));
    // Repeated because the result is random: a single draw could be 0 by chance even with a spread
    // that is not.
    for (int I = 0; I < 50; ++I)
        EXPECT_EQ(RandomSpread(0), 0.0f);
}

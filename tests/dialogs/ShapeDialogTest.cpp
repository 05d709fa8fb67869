// The shape field's dialog on a real shape field: the outline chosen in the
// grid, the adjustment values and every frame reach the field and
// "Verwerfen" gives it back byte for byte (the former outline with its
// values included); the adjustments follow the outline's layout; the
// common and separate values exclude each other.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/TBitmapGrid.h"
#include "dialogs/fields/TDlgFeldShape.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraSchrift.h"
#include "dialogs/frames/TFraShape.h"
#include "dialogs/frames/TFraText.h"
#include "dialogs/frames/TFraTextInfos.h"
#include "dialogs/frames/TTextMemo.h"
#include "document/TFeldShape.h"
#include "shapes/TGPExtPolygons.h"
#include "shapes/TGPPolygonBitmaps.h"
#include "shapes/catalogue/ShapeCatalogue.h"
#include "text/TTextInfo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

// Members are destroyed in reverse order: the dialog goes first, then the field, then the scene
// whose area and main window they were built on. Keep the scene declared first.
struct TShapeDialogFixture : ::testing::Test
{
    TAreaFieldScene Scene;
    std::unique_ptr<TFeldShape> Feld;
    std::unique_ptr<TDlgFeldShape> Dialog;

    void SetUp() override
    {
        // The catalogue is registered before each test, the shape model is set up just when no
        // polygon bitmaps exist yet. The catalogue comes first in either case.
        RegisterShapeCatalogue();
        if (!PolygonBitmaps())
            InitShapeModel();
        Feld = std::make_unique<TFeldShape>(Scene.Area, nullptr, 0, 0);
        PlaceField(*Feld, 500, 300);
        Feld->SetText(QStringLiteral("Shape"));
        Feld->IsNew = false;
        Dialog = std::make_unique<TDlgFeldShape>(&Scene.Main);
    }
};

// The first catalogue type with the adjust layout, 0 when none has it.
int TypeWithLayout(int Layout)
{
    // Type numbers are tried from 1 to 411, so 0 is free to mean that no type was found. A caller
    // that passes the result on unchecked would set outline 0.
    for (int Type = 1; Type <= 411; ++Type)
        if (TGPExtPolygons::GetAdjustLayout(Type) == Layout)
            return Type;
    return 0;
}

// A click on the grid cell of the type, scrolled into view.
void ChooseOutline(TBitmapGrid* Grid, int Type)
{
    const auto& Order = ShapePickerOrder();
    // The grid shows the types in picker order, not by number, so the cell comes from the position
    // in that list. With 10 columns, position 23 is column 3 of row 2. A type missing from the
    // list yields the position after the last one, and the click then chooses nothing meaningful.
    const int Index = int(std::find(Order.begin(), Order.end(), quint16(Type)) - Order.begin());
    const int Col = Index % Grid->ColCount(), Row = Index / Grid->ColCount();
    // Scrolling comes before CellRect is asked, because the click needs the place the cell has
    // after the scroll.
    Grid->SetTopRow(Row);
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, Grid->CellRect(Col, Row).center());
}

using TShapeCase = TPageCase<TDlgFeldShape, TFeldShape>;

} // namespace

TEST_F(TShapeDialogFixture, EverySettingReachesTheFieldAndVerwerfenGivesItBackByteForByte)
{
    using D = TDlgFeldShape;
    using F = const TFeldShape&;
    // Layout 7 is the one with four corner values. The field starts with such an outline so that
    // the common and the separate values can both be typed.
    const int Corners = TypeWithLayout(7);
    ASSERT_GT(Corners, 0);
    Feld->SetOuterShape(Corners);
    // Each case names its page, makes one change in the dialog and reads the result from the
    // field, not from the controls. Lengths are held as ten times the number typed, so width 61 is
    // expected as 610, while adjustment values are taken over as typed.
    const std::vector<TShapeCase> Cases = {
        {"outline", D::pgOuterForm, [](D& Dlg) { ChooseOutline(Dlg.BGOuterForm, 5); },
         [](F f) { return f.GetOuterShape() == 5; }},
        {"common value", D::pgOuterForm, [](D& Dlg) { TypeInto(Dlg.FraOFShape->FIGleich, QStringLiteral("35")); },
         [](F f) { return f.OuterShape->CommonAdjust() == 35.0f; }},
        {"separate values", D::pgOuterForm, [](D& Dlg) {
             // The choice of separate values comes first, since their group is disabled as long as
             // the common value is chosen. Inputs 0 and 3 feed Adjust1 and Adjust4; 10 and 45
             // differ, so SameValues must turn false.
             Click(Dlg.FraOFShape->RBVerschieden);
             TypeInto(Dlg.FraOFShape->FIValue[0], QStringLiteral("10"));
             TypeInto(Dlg.FraOFShape->FIValue[3], QStringLiteral("45"));
         },
         [](F f) {
             return !f.OuterShape->SameValues() && f.OuterShape->Adjust1() == 10.0f && f.OuterShape->Adjust4() == 45.0f;
         }},
        {"text", D::pgTextSchrift, [](D& Dlg) {
             // End puts the caret behind the existing "Shape", whatever selection the focus
             // brought, so that the typed character is appended and replaces nothing.
             Dlg.FraText->MmText->setFocus();
             QTest::keyClick(Dlg.FraText->MmText, Qt::Key_End);
             QTest::keyClicks(Dlg.FraText->MmText, QStringLiteral("!"));
         },
         [](F f) { return f.Text == QStringLiteral("Shape!"); }},
        {"own font", D::pgTextSchrift, [](D& Dlg) { Click(Dlg.FraSchrift->RBFontDefined); },
         [](F f) { return !f.BereichsSchrift; }},
        {"layout", D::pgTextFormat, [](D& Dlg) { Click(Dlg.FraTextInfos->RBRichtung[tlmTopToBottom]); },
         [](F f) { return f.TextInfo->LayoutMode == tlmTopToBottom; }},
        {"width", D::pgLageGroesse, [](D& Dlg) { TypeInto(Dlg.FraLageGroesse->FIWidth, QStringLiteral("61")); },
         [](F f) { return f.Width == 610.0f; }},
    };
    ExpectEachChangeThenDiscard(*Dialog, *Feld, Scene.View, Cases);
}

TEST_F(TShapeDialogFixture, TheAdjustmentsFollowTheOutlineAndTheTwoChoicesExcludeEachOther)
{
    // Outline 1 has nothing to adjust, which gives the disabled group and hidden frame to start
    // from.
    Feld->SetOuterShape(1);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    EXPECT_FALSE(Dialog->GBOFAnpassungen->isEnabled());
    EXPECT_FALSE(Dialog->FraOFShape->isVisible());
    // Remembered for the second opening at the end of the test, which must find the same number
    // although the dialog has become wider.
    const int Columns = Dialog->BGOuterForm->ColCount();
    EXPECT_GT(Columns, 1);

    ChooseOutline(Dialog->BGOuterForm, TypeWithLayout(7));
    EXPECT_TRUE(Dialog->GBOFAnpassungen->isEnabled());
    TFraShape* Frame = Dialog->FraOFShape;
    EXPECT_EQ(Frame->PCVerschieden->currentIndex(), int(TFraShape::tsCorners));
    // isVisibleTo asks whether the input would show if the frame did, so the answer depends on the
    // layout page and the input's own state, not on what is shown around the frame.
    for (TFloatInput* Value : Frame->FIValue)
        EXPECT_TRUE(Value->isVisibleTo(Frame));
    Click(Frame->RBVerschieden);
    EXPECT_FALSE(Frame->FIGleich->isEnabled());
    EXPECT_TRUE(Frame->GBVerschieden->isEnabled());
    Click(Frame->RBGleicheWerte);
    EXPECT_TRUE(Frame->FIGleich->isEnabled());
    EXPECT_FALSE(Frame->GBVerschieden->isEnabled());
    // The outline changes while the dialog stays open, so the frame must switch its page and its
    // inputs by itself. With this layout input 0 disappears and input 3 remains.
    ChooseOutline(Dialog->BGOuterForm, TypeWithLayout(2));
    EXPECT_EQ(Frame->PCVerschieden->currentIndex(), int(TFraShape::tsLeftRight));
    EXPECT_FALSE(Frame->FIValue[0]->isVisibleTo(Frame));
    EXPECT_TRUE(Frame->FIValue[3]->isVisibleTo(Frame));
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));

    // The grid's columns were set at the first opening only.
    Dialog->resize(Dialog->width() + 200, Dialog->height());
    TOpenFeldDialog Again(*Dialog, Feld.get(), &Scene.View, 0);
    EXPECT_EQ(Dialog->BGOuterForm->ColCount(), Columns);
}

TEST_F(TShapeDialogFixture, ScreenshotsOfEveryPage)
{
    // An outline with corner values is set so that the first page's picture contains the
    // adjustment inputs too.
    Feld->SetOuterShape(TypeWithLayout(7));
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    // The names stand in page order and are indexed by the page number. A page added to the dialog
    // needs its name here and a higher bound in the loop below.
    const char* Names[] = {"shape-aeussere-form", "shape-text-schrift", "shape-textformat", "shape-effekte",
                           "shape-rahmen-fuellung", "shape-schatten", "shape-lage-groesse"};
    for (int Page = 0; Page < 7; ++Page) {
        ShowPage(*Dialog, Page);
        ExpectShotShows(SaveScreenshot(Dialog.get(), QString::fromLatin1(Names[Page])), Dialog.get(),
                        Dialog->PageControl1->currentWidget(), QString::fromLatin1(Names[Page]));
    }
}

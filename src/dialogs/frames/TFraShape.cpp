/*
 * Builds six stacked pages, one per arrangement of adjustment values, and shares four float inputs
 * among them by moving them to the page in use. LoadShape binds a shape and fills the inputs, then
 * LayOut picks the page from the shape's adjust layout and seats the inputs that the place table
 * names. After that a committed input or a radio click writes straight into the bound shape and
 * ends in DoChange. FLoading mutes the input handlers while the frame sets values itself, so that
 * loading is not reported as an edit.
 */
#include "dialogs/frames/TFraShape.h"

#include "controls/NumInputs.h"
#include "dialogs/frames/FrameControls.h"
#include "shapes/TGPExtPolygons.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Per page of PCVerschieden: which input (1 to 4) stands in each of the
// four places, with its caption; 0 leaves the place empty.
struct TPlace
{
    int Input;
    const char* Caption;
};
// Rows are in the order of the page enum, tsLeftRight to tsCorners, and LayOut indexes them by it,
// so both must change together. Inputs count from 1 like the shape's adjust values; the index into
// FIValue is one less.
const TPlace PagePlaces[6][4] = {
    {{4, "Links:"}, {2, "Rechts:"}, {0, ""}, {0, ""}},
    {{1, "Oben:"}, {3, "Unten:"}, {0, ""}, {0, ""}},
    {{1, "Oben/links:"}, {3, "Unten/rechts:"}, {0, ""}, {0, ""}},
    {{2, "Oben/rechts:"}, {4, "Unten/links:"}, {0, ""}, {0, ""}},
    {{1, "Oben:"}, {2, "Rechts:"}, {3, "Unten:"}, {4, "Links:"}},
    {{1, "Oben/links:"}, {2, "Oben/rechts:"}, {3, "Unten/rechts:"}, {4, "Unten/links:"}},
};

} // namespace

TFraShape::TFraShape(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FraShape"));
    RBGleicheWerte = new QRadioButton(QStringLiteral("Gleiche Werte:"), this);
    RBGleicheWerte->setObjectName(QStringLiteral("RBGleicheWerte"));
    FIGleich = MakeFloatInput(this, "FIGleich", 0, 100, 5, 1);
    RBVerschieden = new QRadioButton(QStringLiteral("Unterschiedliche Werte:"), this);
    RBVerschieden->setObjectName(QStringLiteral("RBVerschieden"));
    GBVerschieden = new QGroupBox(this);
    GBVerschieden->setObjectName(QStringLiteral("GBVerschieden"));
    PCVerschieden = new QStackedWidget(GBVerschieden);
    PCVerschieden->setObjectName(QStringLiteral("PCVerschieden"));
    const char* const PageNames[6] = {"TSLeftRight", "TSTopBottom", "TS_TL_BR", "TS_TR_BL", "TSSides", "TSCorners"};
    for (int P = 0; P < 6; ++P) {
        FPages[P] = new QWidget;
        FPages[P]->setObjectName(QString::fromLatin1(PageNames[P]));
        auto* Grid = new QGridLayout(FPages[P]);
        Grid->setContentsMargins(0, 0, 0, 0);
        for (int I = 0; I < 4; ++I) {
            FLabels[P][I] = new QLabel(QString::fromUtf8(PagePlaces[P][I].Caption), FPages[P]);
            // A place takes three columns (caption, input, percent sign) and two places share a
            // row. Place 3 has its caption in row 1, column 3 and its sign in column 5; column 4
            // is left for the input that LayOut adds.
            Grid->addWidget(FLabels[P][I], I / 2, (I % 2) * 3);
            Grid->addWidget(new QLabel(PagePlaces[P][I].Input ? QStringLiteral("%") : QString(), FPages[P]), I / 2,
                            (I % 2) * 3 + 2);
        }
        Grid->setColumnStretch(6, 1);
        PCVerschieden->addWidget(FPages[P]);
    }
    // The first page is just a starting parent. LayOut moves these same four inputs from page to
    // page, so their handlers are connected once.
    for (int I = 0; I < 4; ++I)
        FIValue[I] = MakeFloatInput(FPages[0], QStringLiteral("FIValue%1").arg(I + 1).toLatin1().constData(), 0, 100, 5, 1);
    (new QVBoxLayout(GBVerschieden))->addWidget(PCVerschieden);
    auto* SameRow = new QHBoxLayout;
    SameRow->addWidget(RBGleicheWerte);
    SameRow->addWidget(FIGleich);
    SameRow->addWidget(new QLabel(QStringLiteral("%"), this));
    SameRow->addStretch(1);
    auto* Column = new QVBoxLayout(this);
    Column->setContentsMargins(0, 0, 0, 0);
    Column->addLayout(SameRow);
    Column->addWidget(RBVerschieden, 0, Qt::AlignLeft);
    Column->addWidget(GBVerschieden);
    Column->addStretch(1);

    // Qt emits clicked for a user's click but not for setChecked, so LayOut can set the radio
    // buttons without running SameClicked.
    connect(RBGleicheWerte, &QRadioButton::clicked, this, [this] { SameClicked(true); });
    connect(RBVerschieden, &QRadioButton::clicked, this, [this] { SameClicked(false); });
    const auto Typing = [this](QObject*) {
        if (!FLoading && OnTextInput)
            OnTextInput(this);
    };
    FIGleich->OnChangeText = Typing;
    FIGleich->OnChangeValue = [this](QObject*) {
        if (FLoading || !FShape)
            return;
        FShape->SetCommonAdjustValue(float(FIGleich->Value()));
        DoChange();
    };
    // Each handler below captures its own setter by value, because this local table is gone once
    // the constructor returns. The order must match the Adjust1 to Adjust4 order in LoadShape.
    void (TGPExtPolygons::*const Setters[4])(float) = {&TGPExtPolygons::SetAdjustValue1, &TGPExtPolygons::SetAdjustValue2,
                                                       &TGPExtPolygons::SetAdjustValue3, &TGPExtPolygons::SetAdjustValue4};
    for (int I = 0; I < 4; ++I) {
        FIValue[I]->OnChangeText = Typing;
        FIValue[I]->OnChangeValue = [this, I, Setter = Setters[I]](QObject*) {
            if (FLoading || !FShape)
                return;
            (FShape->*Setter)(float(FIValue[I]->Value()));
            DoChange();
        };
    }
}

// Shape must not be null, as its values are read at once. Only the pointer is kept, so the
// handlers edit the caller's object.
void TFraShape::LoadShape(TGPExtPolygons* Shape)
{
    FShape = Shape;
    FLoading = true;
    FIGleich->SetValue(Shape->CommonAdjust());
    const float Values[4] = {Shape->Adjust1(), Shape->Adjust2(), Shape->Adjust3(), Shape->Adjust4()};
    for (int I = 0; I < 4; ++I)
        FIValue[I]->SetValue(Values[I]);
    LayOut();
    FLoading = false;
}

void TFraShape::LayOut()
{
    const int Layout = FShape ? FShape->GetAdjustLayout() : 0;
    // Without a shape Layout is 0 and the method ends here, so FShape is valid below. Any other
    // value outside 2 to 7 leaves the page and inputs as they were.
    if (Layout < 2 || Layout > 7)
        return;
    // LoadShape calls this with the flag already set, so the old state is restored at the end
    // instead of plain false.
    const bool Was = FLoading;
    FLoading = true;
    const bool Same = FShape->SameValues();
    RBGleicheWerte->setChecked(Same);
    RBVerschieden->setChecked(!Same);
    FIGleich->setEnabled(Same);
    GBVerschieden->setEnabled(!Same);
    // Layouts 2 to 7 show left/right, top/bottom, the two diagonals, the
    // sides and the corners.
    const int Pages[6] = {tsLeftRight, tsTopBottom, tsTLBR, tsTRBL, tsSides, tsCorners};
    const int Page = Pages[Layout - 2];
    PCVerschieden->setCurrentIndex(Page);
    auto* Grid = static_cast<QGridLayout*>(FPages[Page]->layout());
    // Inputs 1 and 3 begin on the left/right page, which only uses 4 and 2; left visible, they
    // would lie there outside the grid.
    for (int I = 0; I < 4; ++I)
        FIValue[I]->hide();
    for (int Place = 0; Place < 4; ++Place) {
        const int Input = PagePlaces[Page][Place].Input;
        if (Input == 0)
            continue;
        TFloatInput* Value = FIValue[Input - 1];
        // Changing the parent hides a widget in Qt, hence the show after it is placed. On the
        // left/right page, place 0 names input 4, so FIValue[3] goes to row 0, column 1, and
        // FIValue[1] goes to column 4.
        Value->setParent(FPages[Page]);
        Grid->addWidget(Value, Place / 2, (Place % 2) * 3 + 1);
        Value->show();
    }
    FLoading = Was;
}

void TFraShape::SameClicked(bool Same)
{
    if (FLoading || !FShape)
        return;
    RBGleicheWerte->setChecked(Same);
    RBVerschieden->setChecked(!Same);
    FIGleich->setEnabled(Same);
    GBVerschieden->setEnabled(!Same);
    // The mode is stored before DoChange, so an OnChange handler already finds it in the shape.
    FShape->SetSameValues(Same);
    DoChange();
}

void TFraShape::DoChange()
{
    if (OnChange)
        OnChange(this);
}

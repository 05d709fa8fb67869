/*
 * Builds and runs the property dialog of a form field, whose parameter panel changes with the kind
 * of form. The constructor creates all panels and pages and ties each input to a small function
 * that writes one member of the field. Those functions go through Edit, which stores the change,
 * has the outlines rebuilt where needed and reports it. FillControls takes the opposite way, from
 * field to controls, and leaves the parts that depend on the kind to ShowKindPage. Handlers test
 * Loading() and Feld() so that filling the controls does not write back into the field.
 */
#include "dialogs/fields/TDlgFeldForm.h"

#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "dialogs/fields/DialogWidgets.h"
#include "dialogs/frames/FrameControls.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "dialogs/frames/TFraSchrift.h"
#include "dialogs/frames/TFraSchriftEffekte.h"
#include "dialogs/frames/TFraText.h"
#include "dialogs/frames/TFraTextInfos.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "document/TFeldForm.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/settings/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One object serves every instance of this dialog, so what the base class keeps in it outlives a
// single dialog.
TFeldDialogMemory FormMemory;

// The position in this list is the value stored in FormKind: picking "Stern" stores 9. The order
// must therefore match the fk constants and the entries of FormHelp. The texts are read as UTF-8.
const char* const FormTypeNames[FormKindCount] = {
    "Rechteck",          "Abgerundestes Rechteck", "Abgefl. Rechteck (Achteck)", "Oval",
    "Ellipse",           "Raute",                  "Sechseck, liegend ",         "Sechseck, stehend",
    "Polygon",           "Stern",                  "Polygon als Stern",          "Kreuz (eckig)",
    "Kreuz (konkav)",    "Kreuz (abgerundet)",     "Parallelogramm",             "Trapez",
    "Tafel, erhöht",     "Tafel, vertieft",        "Diagonaler Streifen"};

// The help context of the first page and of the dialog, by form kind.
constexpr int FormHelp[FormKindCount] = {18, 21, 14, 18, 18, 18, 18, 18, 32, 36, 33, 28, 29, 27, 30, 39, 37, 38, 39};

// The text layout modes a diagonal stripe cannot offer.
constexpr int StripeModes = tioArc | tioPath | tioFillShape;

// Lays the four corner choices of Box out as its two rows: top left, top
// right, bottom left, bottom right.
void LayOutCorners(QWidget* Box, QWidget* TopLeft, QWidget* TopRight, QWidget* BottomLeft, QWidget* BottomRight)
{
    auto* Grid = new QGridLayout(Box);
    Grid->addWidget(TopLeft, 0, 0);
    Grid->addWidget(TopRight, 0, 1);
    Grid->addWidget(BottomLeft, 1, 0);
    Grid->addWidget(BottomRight, 1, 1);
}

// The rotation radio button of a parallelogram or trapezoid: 0 "Keine",
// 1 "90° ", 2 "180°", 3 "-90°".
int QuarterOf(int Rotation)
{
    // Each quarter covers the angles nearest to it, 45 degrees or less to either side, and
    // negative angles are folded in: 100 gives 1, 200 gives 2, and both 270 and -90 give 3.
    // Whatever is left, such as 30 or 340, counts as no turn. In-between angles occur because
    // polygons and stars store free angles in the same Rotation member.
    if (Rotation >= 46 && Rotation <= 135)
        return 1;
    if ((Rotation >= 136 && Rotation <= 225) || (Rotation >= -180 && Rotation <= -136))
        return 2;
    if ((Rotation >= 226 && Rotation <= 315) || (Rotation >= -135 && Rotation <= -46))
        return 3;
    return 0;
}

} // namespace

TDlgFeldForm::TDlgFeldForm(QWidget* Parent) : TFramePagesDialog(FormMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldForm"));
    setWindowTitle(QStringLiteral("Eigenschaften des Formfeldes:"));

    TSFormInfos = new QWidget;
    TSFormInfos->setObjectName(QStringLiteral("TSFormInfos"));
    auto* GBArt = new QGroupBox(QStringLiteral(" Art der Form: "), TSFormInfos);
    CBFormType = new QComboBox(GBArt);
    CBFormType->setObjectName(QStringLiteral("CBFormType"));
    for (const char* Name : FormTypeNames)
        CBFormType->addItem(QString::fromUtf8(Name));
    NBArt = new QStackedWidget(GBArt);
    NBArt->setObjectName(QStringLiteral("NBArt"));

    // "SimplyForm": equal sides, the corners and their rounding.
    auto* Simply = Panel(nullptr, "SimplyForm");
    CBGleichseitig = Check(QStringLiteral("Alle Seiten sind gleich lang"), Simply, "CBGleichseitig");
    PnRundung = Panel(Simply, "PnRundung");
    // Kept as a member because ShowKindPage swaps the caption between rounding and flattening;
    // both kinds share this panel.
    LbRundung = Caption(QStringLiteral("Rundung:"), PnRundung);
    RBRundungG = Radio(QStringLiteral("Gleichmäßig:"), PnRundung, "RBRundungG");
    FIRundungG = MakeFloatInput(PnRundung, "FIRundungG", 0, 30, 0.1, 1);
    RBRundungU = Radio(QStringLiteral("Unterschiedlich:"), PnRundung, "RBRundungU");
    PnRundungU = Panel(PnRundung, "PnRundungU");
    FIRundungH = MakeFloatInput(PnRundungU, "FIRundungH", 0, 30, 0.1, 1);
    FIRundungV = MakeFloatInput(PnRundungU, "FIRundungV", 0, 30, 0.1, 1);
    auto* SeparateGrid = new QGridLayout(PnRundungU);
    SeparateGrid->setContentsMargins(0, 0, 0, 0);
    SeparateGrid->addWidget(Caption(QStringLiteral("horizontal:"), PnRundungU), 0, 0);
    SeparateGrid->addWidget(FIRundungH, 0, 1);
    SeparateGrid->addWidget(Caption(QStringLiteral("mm"), PnRundungU), 0, 2);
    SeparateGrid->addWidget(Caption(QStringLiteral("vertikal:"), PnRundungU), 1, 0);
    SeparateGrid->addWidget(FIRundungV, 1, 1);
    SeparateGrid->addWidget(Caption(QStringLiteral("mm"), PnRundungU), 1, 2);
    auto* RoundGrid = new QGridLayout(PnRundung);
    RoundGrid->setContentsMargins(0, 0, 0, 0);
    RoundGrid->addWidget(LbRundung, 0, 0, 1, 3);
    RoundGrid->addWidget(RBRundungG, 1, 0);
    RoundGrid->addWidget(FIRundungG, 1, 1);
    RoundGrid->addWidget(Caption(QStringLiteral("mm"), PnRundung), 1, 2);
    RoundGrid->addWidget(RBRundungU, 2, 0, Qt::AlignTop);
    RoundGrid->addWidget(PnRundungU, 2, 1, 1, 2);
    // Column 3 is empty and takes the spare width, which keeps captions and inputs together on the
    // left.
    RoundGrid->setColumnStretch(3, 1);
    GBEcken = new QGroupBox(QStringLiteral("Rundung an den Ecken:"), Simply);
    GBEcken->setObjectName(QStringLiteral("GBEcken"));
    CBEckeOL = Check(QStringLiteral("oben links"), GBEcken, "CBEckeOL");
    CBEckeOR = Check(QStringLiteral("oben rechts"), GBEcken, "CBEckeOR");
    CBEckeUL = Check(QStringLiteral("unten links"), GBEcken, "CBEckeUL");
    CBEckeUR = Check(QStringLiteral("unten rechts"), GBEcken, "CBEckeUR");
    LayOutCorners(GBEcken, CBEckeOL, CBEckeOR, CBEckeUL, CBEckeUR);
    auto* SimplyRow = new QHBoxLayout;
    SimplyRow->addWidget(PnRundung, 1);
    SimplyRow->addWidget(GBEcken, 0, Qt::AlignTop);
    auto* SimplyColumn = new QVBoxLayout(Simply);
    SimplyColumn->setContentsMargins(0, 0, 0, 0);
    SimplyColumn->addWidget(CBGleichseitig, 0, Qt::AlignLeft);
    SimplyColumn->addLayout(SimplyRow);
    SimplyColumn->addStretch(1);

    // "PolygonForm": corners, turn and sharpness.
    auto* Polygon = Panel(nullptr, "PolygonForm");
    LbEcken = Caption(QStringLiteral("Anzahl der Ecken:"), Polygon);
    // The lower limit of 3 is only the starting value. ShowKindPage raises it to 5 for a star and
    // sets it back to 3 for the other polygon kinds.
    IIEcken = MakeIntInput(Polygon, "IIEcken", 3, 50, 1);
    IIDrehung = MakeIntInput(Polygon, "IIDrehung", -180, 360, 1);
    PnSchaerfe = Panel(Polygon, "PnSchaerfe");
    IISchaerfe = MakeIntInput(PnSchaerfe, "IISchaerfe", 0, 99, 1);
    auto* SharpRow = new QHBoxLayout(PnSchaerfe);
    SharpRow->setContentsMargins(0, 0, 0, 0);
    SharpRow->addWidget(Caption(QStringLiteral("Schärfe:"), PnSchaerfe));
    SharpRow->addWidget(IISchaerfe);
    SharpRow->addStretch(1);
    auto* PolygonGrid = new QGridLayout(Polygon);
    PolygonGrid->setContentsMargins(0, 0, 0, 0);
    PolygonGrid->addWidget(LbEcken, 0, 0);
    PolygonGrid->addWidget(IIEcken, 0, 1);
    PolygonGrid->addWidget(Caption(QStringLiteral("Drehung (in °):"), Polygon), 1, 0);
    PolygonGrid->addWidget(IIDrehung, 1, 1);
    PolygonGrid->addWidget(PnSchaerfe, 2, 0, 1, 2);
    PolygonGrid->setColumnStretch(2, 1);
    PolygonGrid->setRowStretch(3, 1);

    // "KreuzForm": relative or fixed indentation.
    auto* Kreuz = Panel(nullptr, "KreuzForm");
    RBKrRelativ = Radio(QStringLiteral("Relativ:"), Kreuz, "RBKrRelativ");
    PnKrRelativ = Panel(Kreuz, "PnKrRelativ");
    IIKrRelativ = MakeIntInput(PnKrRelativ, "IIKrRelativ", 0, 45, 1);
    auto* RelativeRow = new QHBoxLayout(PnKrRelativ);
    RelativeRow->setContentsMargins(0, 0, 0, 0);
    RelativeRow->addWidget(IIKrRelativ);
    RelativeRow->addWidget(Caption(QStringLiteral("% der kürzeren Seite"), PnKrRelativ));
    RelativeRow->addStretch(1);
    RBKrFest = Radio(QStringLiteral("Fest:"), Kreuz, "RBKrFest");
    PnKrFest = Panel(Kreuz, "PnKrFest");
    FIKrFest = MakeFloatInput(PnKrFest, "FIKrFest", 0, 30, 0.1, 1);
    auto* FixedRow = new QHBoxLayout(PnKrFest);
    FixedRow->setContentsMargins(0, 0, 0, 0);
    FixedRow->addWidget(FIKrFest);
    FixedRow->addWidget(Caption(QStringLiteral("mm"), PnKrFest));
    FixedRow->addStretch(1);
    auto* KreuzGrid = new QGridLayout(Kreuz);
    KreuzGrid->setContentsMargins(0, 0, 0, 0);
    KreuzGrid->addWidget(Caption(QStringLiteral("Einbuchtung:"), Kreuz), 0, 0, 1, 2);
    KreuzGrid->addWidget(RBKrRelativ, 1, 0);
    KreuzGrid->addWidget(PnKrRelativ, 1, 1);
    KreuzGrid->addWidget(RBKrFest, 2, 0);
    KreuzGrid->addWidget(PnKrFest, 2, 1);
    KreuzGrid->setColumnStretch(2, 1);
    KreuzGrid->setRowStretch(3, 1);

    // "ParalellForm": the length of the opposite side and the turn.
    auto* Paralell = Panel(nullptr, "ParalellForm");
    LbRelBasis1 = Caption(QString(), Paralell);
    LbRelBasis2 = Caption(QString(), Paralell);
    // Accepts more than the field will hold: the store function below caps the percentage at 100,
    // so an entry of 250 is stored as 100.
    IIRelBasis = MakeIntInput(Paralell, "IIRelBasis", 0, 999, 1);
    auto* GBDrehung = new QGroupBox(QStringLiteral("Drehung:"), Paralell);
    RBDeg0 = Radio(QStringLiteral("Keine"), GBDrehung, "RBDeg0");
    RBDeg90 = Radio(QStringLiteral("90° "), GBDrehung, "RBDeg90");
    RBDeg180 = Radio(QStringLiteral("180°"), GBDrehung, "RBDeg180");
    RBDeg270 = Radio(QStringLiteral("-90°"), GBDrehung, "RBDeg270");
    auto* TurnRow = new QHBoxLayout(GBDrehung);
    for (QRadioButton* B : {RBDeg0, RBDeg90, RBDeg180, RBDeg270})
        TurnRow->addWidget(B);
    auto* LengthRow = new QHBoxLayout;
    LengthRow->addWidget(IIRelBasis);
    LengthRow->addWidget(LbRelBasis2, 1);
    auto* ParalellColumn = new QVBoxLayout(Paralell);
    ParalellColumn->setContentsMargins(0, 0, 0, 0);
    ParalellColumn->addWidget(LbRelBasis1);
    ParalellColumn->addLayout(LengthRow);
    ParalellColumn->addWidget(GBDrehung, 0, Qt::AlignLeft);
    ParalellColumn->addStretch(1);

    // "RahmenForm": the panel's frame and its lines.
    auto* Rahmen = Panel(nullptr, "RahmenForm");
    FIRahmenBreite = MakeFloatInput(Rahmen, "FIRahmenBreite", 0, 30, 0.1, 1);
    auto* GBRahmenFuellung = new QGroupBox(QStringLiteral("Rahmen-Füllung:"), Rahmen);
    RBRaAuto = Radio(QStringLiteral("Automatisch"), GBRahmenFuellung, "RBRaAuto");
    RBRaAngabe = Radio(QStringLiteral("wie angegeben:"), GBRahmenFuellung, "RBRaAngabe");
    PnRahmenFarben = Panel(GBRahmenFuellung, "PnRahmenFarben");
    // Makes the change callback for one of the two bevel colours. The box is passed as a pointer
    // to member and looked up only when the callback runs, because the callback is built before
    // MakePlainColourBox has returned the box. Capturing the box pointer itself would capture
    // null.
    const auto BevelColour = [this](TVarnColorBox* TDlgFeldForm::*Box, quint32 TFeldForm::*Member) {
        return [this, Box, Member] {
            if (Loading() || !Feld())
                return;
            const quint32 Colour = (this->*Box)->InnerColor();
            Edit([Member, Colour](TFeldForm& F) { F.*Member = Colour; }, false);
        };
    };
    CBRahmenHell = MakePlainColourBox(PnRahmenFarben, "CBRahmenHell", false,
                                      BevelColour(&TDlgFeldForm::CBRahmenHell, &TFeldForm::LightColour));
    CBRahmenDunkel = MakePlainColourBox(PnRahmenFarben, "CBRahmenDunkel", false,
                                        BevelColour(&TDlgFeldForm::CBRahmenDunkel, &TFeldForm::DarkColour));
    auto* ColourGrid = new QGridLayout(PnRahmenFarben);
    ColourGrid->setContentsMargins(20, 0, 0, 0);
    ColourGrid->addWidget(Caption(QStringLiteral("Helle Seite:"), PnRahmenFarben), 0, 0);
    ColourGrid->addWidget(CBRahmenHell, 0, 1);
    ColourGrid->addWidget(Caption(QStringLiteral("Dunkle Seite:"), PnRahmenFarben), 1, 0);
    ColourGrid->addWidget(CBRahmenDunkel, 1, 1);
    auto* BevelColumn = new QVBoxLayout(GBRahmenFuellung);
    BevelColumn->addWidget(RBRaAuto);
    BevelColumn->addWidget(RBRaAngabe);
    BevelColumn->addWidget(PnRahmenFarben);
    CPTafelLinien = Check(QStringLiteral("Linien:"), Rahmen, "CPTafelLinien");
    PnTafelLinien = Panel(Rahmen, "PnTafelLinien");
    FITLDicke = MakeFloatInput(PnTafelLinien, "FITLDicke", 0.1, 10, 0.1, 1);
    // Captures this rather than the box for the same reason: CBTLFarbe is assigned only after the
    // callback has been handed over.
    CBTLFarbe = MakeColourBox(PnTafelLinien, "CBTLFarbe", [this] {
        if (Loading() || !Feld())
            return;
        const quint32 Colour = CBTLFarbe->GetARGB();
        Edit([Colour](TFeldForm& F) { F.EdgeLineColour = Colour; }, false);
    });
    CBTLStil = MakeDashStyleBox(PnTafelLinien, "CBTLStil");
    auto* LinesGrid = new QGridLayout(PnTafelLinien);
    LinesGrid->setContentsMargins(20, 0, 0, 0);
    LinesGrid->addWidget(Caption(QStringLiteral("Dicke: "), PnTafelLinien), 0, 0);
    LinesGrid->addWidget(FITLDicke, 0, 1);
    LinesGrid->addWidget(Caption(QStringLiteral("mm"), PnTafelLinien), 0, 2);
    LinesGrid->addWidget(Caption(QStringLiteral("Farbe:"), PnTafelLinien), 1, 0);
    LinesGrid->addWidget(CBTLFarbe, 1, 1, 1, 2);
    LinesGrid->addWidget(Caption(QStringLiteral("Stil:"), PnTafelLinien), 2, 0);
    LinesGrid->addWidget(CBTLStil, 2, 1, 1, 2);
    auto* WidthRow = new QHBoxLayout;
    WidthRow->addWidget(Caption(QStringLiteral("Rahmen-Breite:"), Rahmen));
    WidthRow->addWidget(FIRahmenBreite);
    WidthRow->addWidget(Caption(QStringLiteral("mm"), Rahmen));
    WidthRow->addStretch(1);
    auto* LinesColumn = new QVBoxLayout;
    LinesColumn->addWidget(CPTafelLinien, 0, Qt::AlignLeft);
    LinesColumn->addWidget(PnTafelLinien);
    LinesColumn->addStretch(1);
    auto* RahmenRow = new QHBoxLayout;
    RahmenRow->addWidget(GBRahmenFuellung, 0, Qt::AlignTop);
    RahmenRow->addLayout(LinesColumn, 1);
    auto* RahmenColumn = new QVBoxLayout(Rahmen);
    RahmenColumn->setContentsMargins(0, 0, 0, 0);
    RahmenColumn->addLayout(WidthRow);
    RahmenColumn->addLayout(RahmenRow);
    RahmenColumn->addStretch(1);

    // "StreifenForm": the stripe's height and corner.
    auto* Streifen = Panel(nullptr, "StreifenForm");
    IIDStrHoehe = MakeIntInput(Streifen, "IIDStrHoehe", 0, 999, 1);
    auto* GBPosition = new QGroupBox(QStringLiteral("Position:"), Streifen);
    RBDStrObenLinks = Radio(QStringLiteral("Oben-links"), GBPosition, "RBDStrObenLinks");
    RBDStrObenRechts = Radio(QStringLiteral("Oben-rechts"), GBPosition, "RBDStrObenRechts");
    RBDStrUntenLinks = Radio(QStringLiteral("Unten-links"), GBPosition, "RBDStrUntenLinks");
    RBDStrUntenRechts = Radio(QStringLiteral("Unten-rechts"), GBPosition, "RBDStrUntenRechts");
    LayOutCorners(GBPosition, RBDStrObenLinks, RBDStrObenRechts, RBDStrUntenLinks, RBDStrUntenRechts);
    auto* StripeRow = new QHBoxLayout;
    StripeRow->addWidget(Caption(QStringLiteral("Der Streifen hat eine Höhe von"), Streifen));
    StripeRow->addWidget(IIDStrHoehe);
    StripeRow->addWidget(Caption(QStringLiteral("% der kleinsten Seitenlänge."), Streifen));
    StripeRow->addStretch(1);
    auto* StripeColumn = new QVBoxLayout(Streifen);
    StripeColumn->setContentsMargins(0, 0, 0, 0);
    StripeColumn->addLayout(StripeRow);
    StripeColumn->addWidget(GBPosition, 0, Qt::AlignLeft);
    StripeColumn->addStretch(1);

    // The order must match the nb enum in the header, since ShowKindPage selects a panel by that
    // index.
    for (QWidget* Page : {Simply, Polygon, Kreuz, Paralell, Rahmen, Streifen})
        NBArt->addWidget(Page);
    auto* ArtColumn = new QVBoxLayout(GBArt);
    ArtColumn->addWidget(CBFormType, 0, Qt::AlignLeft);
    ArtColumn->addWidget(NBArt);

    FraText = new TFraText(TSFormInfos);
    auto* First = new QVBoxLayout(TSFormInfos);
    First->addWidget(GBArt);
    First->addWidget(FraText, 1);
    // The pages must be added in the order of the pg enum, because ConnectFrames addresses the
    // position tab by its number. The help number given here is provisional; ShowKindPage replaces
    // it with that of the field's kind.
    AddPage(TSFormInfos, QStringLiteral("Eigenschaften der Form"), FormHelp[0]);

    FraTextInfos = new TFraTextInfos;
    TSTextFormat = MakeFramePage("TSTextFormat", FraTextInfos);
    AddPage(TSTextFormat, QStringLiteral("Textformatierung"), 62);
    FraSchriftEffekte = new TFraSchriftEffekte;
    TSEffekte = MakeFramePage("TSEffekte", FraSchriftEffekte);
    AddPage(TSEffekte, QStringLiteral("Schrifteffekte"), 98);
    FraSchrift = new TFraSchrift;
    TSSchrift = MakeFramePage("TSSchrift", FraSchrift);
    // The cast relies on MakeFramePage giving the page a QVBoxLayout. The stretch takes up the
    // height below the font frame.
    static_cast<QVBoxLayout*>(TSSchrift->layout())->addStretch(1);
    AddPage(TSSchrift, QStringLiteral("Schrift"), 8);
    FOutline = MakeOutlineFillPage(*this);
    // A form's outline follows its form: only the fill can stay upright.
    FOutline.CBMitDrehen->setText(QStringLiteral("Füllung mit dem Feld drehen"));
    AddFramePages(FOutline, MakeShadowPositionPages(true), QStringLiteral("Formschatten"));
    // Collects the four text frames for the shared helpers in ConnectFrames and FillControls, so
    // it has to come after all of them have been created.
    FText = {FraText, FraSchrift, FraSchriftEffekte, FraTextInfos};
    BuildTabMenu();
    resize(980, 640);

    // Typing in a parameter input only offers the buttons.
    for (TCustomInput* Input : std::initializer_list<TCustomInput*>{
             FIRundungG, FIRundungH, FIRundungV, IIEcken, IIDrehung, IISchaerfe, IIKrRelativ, FIKrFest, IIRelBasis,
             FIRahmenBreite, FITLDicke, IIDStrHoehe}) {
        ReportRange(Input, &MsgRangeError());
        // The field is not touched here; the value is stored later by OnChangeValue. The Loading()
        // test keeps the buttons from being enabled while the dialog fills its own inputs.
        Input->OnChangeText = [this](QObject*) {
            if (!Loading())
                FraDlgButtons->SetState(true);
        };
    }
    // Ties a finished value to the function that stores it. Store is copied into the callback
    // because the callback outlives this constructor. Outlines is false for values that change
    // only the look, not the shape.
    const auto OnValue = [this](TCustomInput* Input, std::function<void(TFeldForm&)> Store, bool Outlines = true) {
        Input->OnChangeValue = [this, Store, Outlines](QObject*) {
            if (!Loading() && Feld())
                Edit(Store, Outlines);
        };
    };
    // Lengths are shown in millimetres but stored as whole tenths: 2.5 becomes 25. Rounding is
    // needed because most decimal tenths have no exact binary form, and a plain conversion would
    // cut a product just below a whole number down by one.
    const auto Tenths = [](TFloatInput* Input) { return qint32(Round(Input->Value() * 10)); };
    OnValue(FIRundungG, [this, Tenths](TFeldForm& F) { F.Rounding = Tenths(FIRundungG); });
    OnValue(FIRundungH, [this, Tenths](TFeldForm& F) { F.RoundingH = Tenths(FIRundungH); });
    OnValue(FIRundungV, [this, Tenths](TFeldForm& F) { F.RoundingV = Tenths(FIRundungV); });
    OnValue(IIEcken, [this](TFeldForm& F) { F.CornerCount = IIEcken->Value(); });
    OnValue(IIDrehung, [this](TFeldForm& F) { F.Rotation = IIDrehung->Value(); });
    OnValue(IISchaerfe, [this](TFeldForm& F) { F.Sharpness = IISchaerfe->Value(); });
    // Percent is shared between the crosses, capped at 45 here, and the parallelogram and
    // trapezoid, capped at 100 below.
    OnValue(IIKrRelativ, [this](TFeldForm& F) { F.Percent = std::min(45, IIKrRelativ->Value()); });
    // The fixed indentation of a cross lives in the same member as the equal corner rounding, so
    // editing one also changes the value the other kind uses.
    OnValue(FIKrFest, [this, Tenths](TFeldForm& F) { F.Rounding = Tenths(FIKrFest); });
    OnValue(IIRelBasis, [this](TFeldForm& F) { F.Percent = std::min(100, IIRelBasis->Value()); });
    OnValue(FIRahmenBreite, [this, Tenths](TFeldForm& F) { F.BevelWidth = float(Tenths(FIRahmenBreite)); }, false);
    // Also in tenths of a millimetre, but kept as a fraction instead of being rounded: 0.5 is
    // stored as 5.0.
    OnValue(FITLDicke, [this](TFeldForm& F) { F.EdgeLineWidth = float(FITLDicke->Value() * 10); });
    OnValue(IIDStrHoehe, [this](TFeldForm& F) { F.StripeHeight = std::min(100, IIDStrHoehe->Value()); });

    connect(CBFormType, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (Loading() || !Feld() || Index < 0)
            return;
        // The kind has to be stored first, since ShowKindPage reads it back from the field to
        // choose the panel. Index is -1 when the box has no selection, which is why negative
        // values are turned away above.
        Edit([Index](TFeldForm& F) { F.FormKind = quint8(Index); });
        ShowKindPage();
    });
    // Uses clicked rather than toggled: it is not emitted by setChecked, so showing a value never
    // stores it, and of a radio group only the button that was pressed reports. The radio handlers
    // can therefore ignore the Checked argument.
    const auto OnClick = [this](QAbstractButton* Button, std::function<void(TFeldForm&, bool)> Store,
                                bool Outlines = true) {
        connect(Button, &QAbstractButton::clicked, this, [this, Store, Outlines](bool Checked) {
            // Capturing by reference works because Edit calls the function before it returns,
            // while Store and Checked still exist.
            if (!Loading() && Feld())
                Edit([&](TFeldForm& F) { Store(F, Checked); }, Outlines);
        });
    };
    OnClick(CBGleichseitig, [this](TFeldForm& F, bool On) {
        F.KeepSquare = On;
        // Switching on makes the height follow the width, so 100 by 60 becomes 100 by 100;
        // switching off leaves the height as it is. The position frame is reloaded to show the new
        // height, but only with an area, as it is not connected otherwise.
        if (On) {
            F.SetHeight(F.Width);
            if (F.Bereich)
                FraLageGroesse->LoadFromField(&F, false);
        }
        // Reads the check box, which already has its new state when clicked is emitted.
        UpdateHeightLock();
    });
    OnClick(CBEckeOL, [](TFeldForm& F, bool On) { F.CornerTL = On; });
    OnClick(CBEckeOR, [](TFeldForm& F, bool On) { F.CornerTR = On; });
    OnClick(CBEckeUL, [](TFeldForm& F, bool On) { F.CornerBL = On; });
    OnClick(CBEckeUR, [](TFeldForm& F, bool On) { F.CornerBR = On; });
    // Stores the choice and enables only the inputs that belong to it. FillControls sets the same
    // enabled states on loading, so the two places must agree.
    const auto Rounding = [this](TFeldForm& F, bool Equal) {
        F.EqualRounding = Equal;
        FIRundungG->setEnabled(Equal);
        PnRundungU->setEnabled(!Equal);
    };
    OnClick(RBRundungG, [Rounding](TFeldForm& F, bool) { Rounding(F, true); });
    OnClick(RBRundungU, [Rounding](TFeldForm& F, bool) { Rounding(F, false); });
    const auto Indent = [this](TFeldForm& F, bool Relative) {
        F.IndentRelative = Relative;
        PnKrRelativ->setEnabled(Relative);
        PnKrFest->setEnabled(!Relative);
    };
    OnClick(RBKrRelativ, [Indent](TFeldForm& F, bool) { Indent(F, true); });
    OnClick(RBKrFest, [Indent](TFeldForm& F, bool) { Indent(F, false); });
    // The "-90°" button stores 270, not -90. QuarterOf maps both to the same button, so the choice
    // is shown again correctly on the next load.
    const std::pair<QRadioButton*, int> Turns[] = {{RBDeg0, 0}, {RBDeg90, 90}, {RBDeg180, 180}, {RBDeg270, 270}};
    // Degrees is copied by an init capture because C++17 does not let a lambda capture a
    // structured binding directly.
    for (const auto& [Button, Degrees] : Turns)
        OnClick(Button, [Degrees = Degrees](TFeldForm& F, bool) { F.Rotation = Degrees; });
    const auto Bevel = [this](TFeldForm& F, bool Auto) {
        F.BevelAuto = Auto;
        PnRahmenFarben->setEnabled(!Auto);
    };
    OnClick(RBRaAuto, [Bevel](TFeldForm& F, bool) { Bevel(F, true); }, false);
    OnClick(RBRaAngabe, [Bevel](TFeldForm& F, bool) { Bevel(F, false); }, false);
    // Switching the lines on or off, like changing their width, rebuilds the outlines; their
    // colour and style do not.
    OnClick(CPTafelLinien, [this](TFeldForm& F, bool On) {
        F.EdgeLines = On;
        PnTafelLinien->setEnabled(On);
    });
    connect(CBTLStil, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (!Loading() && Feld() && Index >= 0)
            Edit([Index](TFeldForm& F) { F.EdgeLineStyle = quint8(Index); }, false);
    });
    // The numbers are the values of StripePosition and must keep the order of the button array in
    // FillControls.
    const std::pair<QRadioButton*, quint8> Stripes[] = {
        {RBDStrObenLinks, 0}, {RBDStrObenRechts, 1}, {RBDStrUntenLinks, 2}, {RBDStrUntenRechts, 3}};
    for (const auto& [Button, Corner] : Stripes)
        OnClick(Button, [Corner = Corner](TFeldForm& F, bool) { F.StripePosition = Corner; });
}

TDlgFeldForm::~TDlgFeldForm()
{
    // Takes the focus away while this object is still complete. The child widgets are deleted
    // later by the QWidget destructor, when the members their callbacks use would already be gone.
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

TFeldForm* TDlgFeldForm::Form() const
{
    // Unchecked cast: this dialog must only be given a TFeldForm. Without a field the result is
    // null, so callers test Feld() before using it.
    return static_cast<TFeldForm*>(Feld());
}

void TDlgFeldForm::Edit(const std::function<void(TFeldForm&)>& Change, bool Outlines)
{
    // Needs a field. The order matters: the outlines are rebuilt from the new value, and only then
    // is the change reported, so whoever reacts to the report finds both up to date.
    Change(*Form());
    if (Outlines)
        Form()->TextChanged();
    Changed(ProgramSettings.DlgAutoUpdate);
}

std::unique_ptr<TFeldBasis> TDlgFeldForm::CreateBackup() const
{
    // Only creates an empty field of the matching type; nothing is copied from the edited field
    // here.
    return std::make_unique<TFeldForm>(nullptr, nullptr, 0, 0);
}

void TDlgFeldForm::FlushDelayedPreview()
{
    // The text frame goes first, so that a change it still holds back is handed over before the
    // base class deals with its own delayed preview.
    FraText->FlushChange();
    TFeldDialog::FlushDelayedPreview();
}

int TDlgFeldForm::OpeningPage(int Page) const
{
    return VisibleOpeningPage(*this, Page);
}

void TDlgFeldForm::ConnectFrames()
{
    ConnectTextFrames(*this, FText);
    // Explains why a control is greyed out. The hint is replaced only for a disabled control and
    // only while the form is a diagonal stripe; in other cases it stays as it came in.
    FraTextInfos->OnHintText = [this](QObject*, QWidget* Control, QString& Hint) {
        if (Feld() && Form()->FormKind == fkStreifen && Control && !Control->isEnabled())
            Hint = QStringLiteral("Option ist bei der Form\n\"Digonaler Streifen\" nicht verfügbar!");
    };
    ConnectOutlineFillPage(*this, FOutline);
    FraSchatten->OnChange = [this](QObject*) {
        if (Feld())
            Changed(ProgramSettings.DlgAutoUpdate);
    };
    const bool InArea = Feld() && Feld()->Bereich;
    // Without an area the position tab is hidden. The tab menu was already built in the
    // constructor, before the field was known, and is built again to match.
    PageControl1->setTabVisible(pgLageGroesse, InArea);
    BuildTabMenu();
    if (!InArea)
        return;
    ConnectTextPositionFrame(*this, *FraLageGroesse, *FraSchrift, *FraText);
    // Set after the shared connection, so this handler is the one that stays. Going through Edit
    // rebuilds the outlines, which a new size requires.
    FraLageGroesse->OnSizeChange = [this](QObject*) {
        if (Feld())
            Edit([this](TFeldForm& F) { FraLageGroesse->StoreToField(&F); });
    };
}

void TDlgFeldForm::FillControls()
{
    TFeldForm* F = Form();
    // Offers the full set of text layouts first; ShowKindPage at the end of the loading disables
    // these three again for a diagonal stripe.
    LoadTextFrames(FText, *F, tioArc | tioPath | tioFillShape);
    LoadOutlineFillPage(FOutline, *F);
    FraSchatten->LoadShadow(&F->Schatten);
    if (F->Bereich)
        FraLageGroesse->LoadFromField(F, false);

    // An unknown kind is shown as the first entry without changing the field. This call can emit
    // currentIndexChanged, so Loading() has to be true during the whole method, or the handler
    // would store the value.
    CBFormType->setCurrentIndex(F->FormKind < FormKindCount ? F->FormKind : 0);
    CBGleichseitig->setChecked(F->KeepSquare);
    (F->EqualRounding ? RBRundungG : RBRundungU)->setChecked(true);
    FIRundungG->setEnabled(F->EqualRounding);
    PnRundungU->setEnabled(!F->EqualRounding);
    // Turns tenths back into millimetres: 25 is shown as 2.5. Rounding also feeds the cross input
    // below, as both edit the same member.
    FIRundungG->SetValue(F->Rounding / 10.0);
    FIRundungH->SetValue(F->RoundingH / 10.0);
    FIRundungV->SetValue(F->RoundingV / 10.0);
    FIKrFest->SetValue(F->Rounding / 10.0);
    IIEcken->SetValue(F->CornerCount);
    IIDrehung->SetValue(F->Rotation);
    IISchaerfe->SetValue(F->Sharpness);
    FIRahmenBreite->SetValue(F->BevelWidth / 10);
    (F->BevelAuto ? RBRaAuto : RBRaAngabe)->setChecked(true);
    PnRahmenFarben->setEnabled(!F->BevelAuto);
    CBRahmenHell->SetInnerColor(F->LightColour);
    CBRahmenDunkel->SetInnerColor(F->DarkColour);
    (F->IndentRelative ? RBKrRelativ : RBKrFest)->setChecked(true);
    PnKrRelativ->setEnabled(F->IndentRelative);
    PnKrFest->setEnabled(!F->IndentRelative);
    IIDStrHoehe->SetValue(F->StripeHeight);
    QRadioButton* const StripeButtons[] = {RBDStrObenLinks, RBDStrObenRechts, RBDStrUntenLinks, RBDStrUntenRechts};
    // A position above 3 is shown as bottom right, which keeps the index inside the array.
    StripeButtons[F->StripePosition < 4 ? F->StripePosition : 3]->setChecked(true);
    CBEckeOL->setChecked(F->CornerTL);
    CBEckeOR->setChecked(F->CornerTR);
    CBEckeUL->setChecked(F->CornerBL);
    CBEckeUR->setChecked(F->CornerBR);
    // Has to follow the general loading: it reads CBGleichseitig for the height lock and corrects
    // the corner count loaded above. It also fills what is not set here, namely the percentage
    // inputs and the turn buttons.
    ShowKindPage();
    CPTafelLinien->setChecked(F->EdgeLines);
    PnTafelLinien->setEnabled(F->EdgeLines);
    FITLDicke->SetValue(F->EdgeLineWidth / 10);
    CBTLFarbe->SetARGB(F->EdgeLineColour);
    CBTLStil->setCurrentIndex(F->EdgeLineStyle < DashStyleCount ? F->EdgeLineStyle : 0);
}

void TDlgFeldForm::UpdateHeightLock()
{
    const int Kind = Form()->FormKind;
    // Relies on the kinds with this choice coming first in the fk order. A polygon keeps a free
    // height even if the hidden box is still ticked from an earlier kind.
    const bool SidesChoice = Kind <= fkSechseckStehend;
    FraLageGroesse->SetHeightEnabled(!(SidesChoice && CBGleichseitig->isChecked()));
}

void TDlgFeldForm::ShowKindPage()
{
    TFeldForm* F = Form();
    // An unknown kind is treated as the first one. The branches below test upper limits one after
    // another, so both their order and the numbering of the fk constants matter.
    const int Kind = F->FormKind < FormKindCount ? F->FormKind : 0;
    if (Kind == fkAbgerundet || Kind == fkAchteck) {
        const bool Round = Kind == fkAbgerundet;
        LbRundung->setText(Round ? QStringLiteral("Rundung:") : QStringLiteral("Abflachung:"));
        GBEcken->setTitle(Round ? QStringLiteral("Rundung an den Ecken:") : QStringLiteral("Abflachung an den Ecken:"));
        PnRundung->show();
        GBEcken->show();
        NBArt->setCurrentIndex(nbSimply);
    } else if (Kind <= fkSechseckStehend) {
        // These kinds share the panel with the rounded and flattened rectangles but have only the
        // equal-sides choice, so the corner parts are hidden.
        PnRundung->hide();
        GBEcken->hide();
        NBArt->setCurrentIndex(nbSimply);
    } else if (Kind <= fkSternPolygon) {
        const int Least = Kind == fkStern ? 5 : 3;
        LbEcken->setText(Kind == fkPolygon ? QStringLiteral("Anzahl der Ecken:") : QStringLiteral("Anzahl der Spitzen:"));
        // The limit moves before the value, so that a polygon with 3 corners is not measured
        // against the star's minimum of 5. A star whose field holds 3 is shown with 5.
        IIEcken->SetMin(Least);
        IIEcken->SetValue(std::max(F->CornerCount, Least));
        IIDrehung->SetValue(F->Rotation);
        PnSchaerfe->setVisible(Kind == fkSternPolygon);
        NBArt->setCurrentIndex(nbPolygon);
    } else if (Kind <= fkKreuzRund) {
        // The member may hold up to 100 from a parallelogram or trapezoid; 80, for example, is
        // shown here as 45.
        IIKrRelativ->SetValue(std::min(45, F->Percent));
        NBArt->setCurrentIndex(nbKreuz);
    } else if (Kind <= fkTrapez) {
        if (Kind == fkParallelogramm) {
            LbRelBasis1->setText(QStringLiteral("Die Basisseite hat eine Länge"));
            LbRelBasis2->setText(QStringLiteral("von                      % der entsprechenden Feldseite."));
        } else {
            LbRelBasis1->setText(QStringLiteral("Die der Basisseite gegenüberliegende Seite hat eine Länge"));
            LbRelBasis2->setText(QStringLiteral("von                      % der Basisseite."));
        }
        QRadioButton* const Turns[] = {RBDeg0, RBDeg90, RBDeg180, RBDeg270};
        // Shows the nearest quarter turn only. A stored angle of 200 marks "180°" but stays 200
        // until a button is clicked.
        Turns[QuarterOf(F->Rotation)]->setChecked(true);
        IIRelBasis->SetValue(F->Percent);
        NBArt->setCurrentIndex(nbParalell);
    } else if (Kind <= fkTafelVertieft) {
        NBArt->setCurrentIndex(nbRahmen);
    } else {
        NBArt->setCurrentIndex(nbStreifen);
    }
    // The lock acts on the position frame, which is used only when the field lies in an area.
    if (F->Bereich)
        UpdateHeightLock();
    // The form's topic is that of its first page and of the dialog.
    SetPageHelpContext(TSFormInfos, FormHelp[Kind]);
    SetHelpContext(this, FormHelp[Kind]);
    // Passing 0 for the other kinds lifts the restriction again after a change away from the
    // stripe.
    FraTextInfos->DisableModes(Kind == fkStreifen ? StripeModes : 0);
}

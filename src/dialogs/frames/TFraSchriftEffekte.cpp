/*
 * Edits the lettering effects held in one TSchriftInfo on five tab pages: effect, outline, fill,
 * text background and dancing characters. The constructor builds the pages and collects number
 * inputs and colour boxes in FInputs and FColours, each paired with the member it edits; loops at
 * its end give them their handlers, and LoadInputs fills them from the same lists. LoadEffects
 * binds the record and must run before edits have any effect, as the handlers return while FInfo
 * is null. A user's change is written straight into the record, then the dependent panels are
 * enabled or disabled, then DoChange tells the owner.
 */
#include "dialogs/frames/TFraSchriftEffekte.h"

#include "controls/ButtonPictures.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/ImageButtons.h"
#include "controls/NumInputs.h"
#include "dialogs/fill/TDlgFuellung.h"
#include "dialogs/frames/CharListEditors.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/frames/FrameControls.h"
#include "fills/TFillInfo.h"
#include "text/TSchriftInfo.h"
#include "foundation/runtime/HelpContexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

// The letters' fill is edited in the program's fill dialog unless another
// editor is set.
std::function<bool(TFillInfo& Fill, QWidget* Parent)> TFraSchriftEffekte::EditFill =
    [](TFillInfo& Fill, QWidget* Parent) { return TDlgFuellung::Execute(Fill, nullptr, Parent); };

namespace {

// Captions contain umlauts and are read as UTF-8, so the source has to stay in that encoding. The
// object names are plain ASCII, for which Latin-1 is enough.
QRadioButton* EffectRadio(QWidget* Parent, const char* Name, const char* Caption)
{
    auto* B = new QRadioButton(QString::fromUtf8(Caption), Parent);
    B->setObjectName(QString::fromLatin1(Name));
    return B;
}

// A bare container for the settings of one choice. Disabling it disables the controls inside, so
// the Update methods need only one call for a whole group.
QWidget* EffectPanel(QWidget* Parent, const char* Name)
{
    auto* P = new QWidget(Parent);
    P->setObjectName(QString::fromLatin1(Name));
    return P;
}

QLabel* Label(QWidget* Parent, const char* Text)
{
    return new QLabel(QString::fromUtf8(Text), Parent);
}

// A row "Stärke: [input] mm  [colour]" in a grid.
void AddStrengthRow(QGridLayout* G, int Row, QWidget* Parent, const char* Caption, QWidget* Input, const char* Unit,
                    QWidget* Colour = nullptr, const char* ColourCaption = "Farbe:")
{
    G->addWidget(Label(Parent, Caption), Row, 0);
    G->addWidget(Input, Row, 1);
    G->addWidget(Label(Parent, Unit), Row, 2);
    // Without a colour, columns 3 and 4 of the row stay empty; the page for the text background
    // uses column 3 as its stretching column.
    if (Colour) {
        G->addWidget(Label(Parent, ColourCaption), Row, 3);
        G->addWidget(Colour, Row, 4);
    }
}

// Checks the button at Index. setChecked emits no clicked, so the handlers of the radio buttons do
// not run. Qt does not let the checked button of such a group be unchecked directly, so an Index
// that matches no button leaves the earlier choice standing.
template <size_t N>
void CheckIndex(const std::array<QRadioButton*, N>& Buttons, int Index)
{
    for (size_t I = 0; I < N; ++I)
        Buttons[I]->setChecked(int(I) == Index);
}

} // namespace

// Makes an input for 0.1 to 6.0 mm and ties it to Field. The field holds tenths of a millimetre,
// as the factor 0.1 shows: 2.5 in the input is stored as 2.5 / 0.1 = 25, and 25 is shown again as
// 25 * 0.1 = 2.5.
TFloatInput* TFraSchriftEffekte::MillimetreInput(QWidget* Parent, const char* Name, float TSchriftInfo::*Field)
{
    TFloatInput* Input = MakeFloatInput(Parent, Name, 0.1, 6.0, 0.1, 1);
    FInputs.push_back({Input, Field, 0.1});
    return Input;
}

// Makes an input for Min to 100 percent and ties it to Field, which holds a fraction: 35 in the
// input is stored as 35 / 100 = 0.35. Min is 0 where the setting may be absent, such as an
// overhang.
TFloatInput* TFraSchriftEffekte::PercentInput(QWidget* Parent, const char* Name, int Min, float TSchriftInfo::*Field)
{
    TFloatInput* Input = MakeFloatInput(Parent, Name, Min, 100, 1, 0);
    FInputs.push_back({Input, Field, 100});
    return Input;
}

// No callback is passed here, because the loop over FColours at the end of the constructor sets
// OnChanged for each box.
TVarnColorBox* TFraSchriftEffekte::ColourInput(QWidget* Parent, const char* Name, quint32 TSchriftInfo::*Field)
{
    TVarnColorBox* Box = MakeColourBox(Parent, Name, nullptr);
    FColours.push_back({Box, Field});
    return Box;
}

// Inputs and colour boxes must be created through the three helpers above, and before the loops
// near the end, or they get no handler and are not filled by LoadInputs. The order of the addTab
// calls must match the table of help topics at the end.
TFraSchriftEffekte::TFraSchriftEffekte(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FraSchriftEffekte"));
    SetHelpContext(this, 98);
    PCSchriftEffekte = new QTabWidget(this);
    PCSchriftEffekte->setObjectName(QStringLiteral("PCSchriftEffekte"));
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    Outer->addWidget(PCSchriftEffekte);

    // ---- Effekte
    auto* Effects = new QWidget(PCSchriftEffekte);
    {
        auto* G = new QGridLayout(Effects);
        // The position in these tables is the number stored in EffectKind: 0 none, 1 shadow, 2
        // relief, 3 engraving, 4 extruded, 5 glow. Reordering them would change the meaning of
        // stored records and break the tests in UpdateEffectPanels.
        const char* Names[6] = {"RBOhneEffekt", "RBSchatten", "RBRelief", "RBGravur", "RBExtruiert", "RBGluehen"};
        const char* Captions[6] = {"Ohne", "Schattiert:", "Relief:", "Gravur:", "Extruiert:", "Glühen:"};
        for (int I = 0; I < 6; ++I)
            RBEffekt[size_t(I)] = EffectRadio(Effects, Names[I], Captions[I]);
        PnSchatten = EffectPanel(Effects, "PnSchatten");
        FISchatten = MillimetreInput(PnSchatten, "FISchatten", &TSchriftInfo::ShadowStrength);
        CBSchatten = ColourInput(PnSchatten, "CBSchatten", &TSchriftInfo::ShadowColor);
        AddStrengthRow(new QGridLayout(PnSchatten), 0, PnSchatten, "Stärke:", FISchatten, "mm", CBSchatten);
        PnRelief = EffectPanel(Effects, "PnRelief");
        FIRelief = MillimetreInput(PnRelief, "FIRelief", &TSchriftInfo::ReliefStrength);
        CBReliefHell = ColourInput(PnRelief, "CBReliefHell", &TSchriftInfo::ReliefLightColor);
        CBReliefDunkel = ColourInput(PnRelief, "CBReliefDunkel", &TSchriftInfo::ReliefDarkColor);
        {
            auto* R = new QGridLayout(PnRelief);
            AddStrengthRow(R, 0, PnRelief, "Stärke:", FIRelief, "mm", CBReliefHell, "\"Helle\" Farbe:");
            // The second colour goes below the first, in the same columns that AddStrengthRow uses
            // for a colour and its caption.
            R->addWidget(Label(PnRelief, "\"Dunkle\" Farbe:"), 1, 3);
            R->addWidget(CBReliefDunkel, 1, 4);
        }
        PnExtruiert = EffectPanel(Effects, "PnExtruiert");
        FIExtruiert = MillimetreInput(PnExtruiert, "FIExtruiert", &TSchriftInfo::ExtrusionDepth);
        CBExtruiert = ColourInput(PnExtruiert, "CBExtruiert", &TSchriftInfo::ExtrusionColor);
        AddStrengthRow(new QGridLayout(PnExtruiert), 0, PnExtruiert, "Stärke:", FIExtruiert, "mm", CBExtruiert);
        PnGluehen = EffectPanel(Effects, "PnGluehen");
        FIGluehen = MillimetreInput(PnGluehen, "FIGluehen", &TSchriftInfo::GlowWidth);
        CBGluehen = ColourInput(PnGluehen, "CBGluehen", &TSchriftInfo::GlowColor);
        AddStrengthRow(new QGridLayout(PnGluehen), 0, PnGluehen, "Stärke:", FIGluehen, "mm", CBGluehen);
        auto* More = new QGroupBox(QStringLiteral("Weitere Angaben:"), Effects);
        More->setObjectName(QStringLiteral("GBEffekte"));
        GBEffekte = More;
        {
            auto* M = new QHBoxLayout(More);
            M->addWidget(Label(More, "Effekt-Richtung:"));
            // The position is the number stored in EffectDirection, clockwise from the lower
            // right: 0 lower right, 1 lower left, 2 upper left, 3 upper right.
            const char* Hints[4] = {"Schatten unten-rechts", "Schatten unten-links", "Schatten oben-links",
                                    "Schatten oben-rechts"};
            const TImgButtonKind Pictures[4] = {bkArrowRight, bkArrowLeft, bkArrowUp, bkArrowDown};
            for (int I = 0; I < 4; ++I) {
                auto* B = MakeGroupButton(More, "", 1, &DefaultImages18(true), Pictures[I] - 1,
                                          QString::fromUtf8(Hints[I]));
                B->setObjectName(QStringLiteral("BtnRichtung%1").arg(I));
                BtnRichtung[size_t(I)] = B;
                M->addWidget(B);
                connect(B, &TCustomSpeedBtn::Clicked, this, [this, I] {
                    if (FLoading || !FInfo)
                        return;
                    FInfo->EffectDirection = quint8(I);
                    DoChange();
                });
            }
            CBHarterRand = new QCheckBox(QStringLiteral("Harter Rand"), More);
            CBHarterRand->setObjectName(QStringLiteral("CBHarterRand"));
            M->addSpacing(16);
            M->addWidget(CBHarterRand);
            M->addStretch(1);
        }
        // One entry per effect kind. Kind 0 has no settings, and kind 3, engraving, has no panel
        // of its own because it shares the relief panel.
        QWidget* Panels[6] = {nullptr, PnSchatten, PnRelief, nullptr, PnExtruiert, PnGluehen};
        for (int I = 0; I < 6; ++I) {
            G->addWidget(RBEffekt[size_t(I)], I, 0, Qt::AlignTop);
            if (Panels[I])
                G->addWidget(Panels[I], I, 1);
        }
        G->addWidget(More, 6, 0, 1, 2);
        // The empty row below the content takes up spare height, so the rows above stay together
        // at the top.
        G->setRowStretch(7, 1);
        G->setColumnStretch(1, 1);
        for (int I = 0; I < 6; ++I)
            connect(RBEffekt[size_t(I)], &QRadioButton::clicked, this, [this, I] {
                if (FLoading || !FInfo)
                    return;
                // The kind has to be stored first, because UpdateEffectPanels reads it from the
                // record and not from the buttons.
                FInfo->EffectKind = quint8(I);
                UpdateEffectPanels();
                DoChange();
            });
        connect(CBHarterRand, &QCheckBox::clicked, this, [this](bool On) {
            if (FLoading || !FInfo)
                return;
            // The box asks for a hard edge while the record holds a soft one, so the value is
            // inverted here and again in LoadEffects.
            FInfo->SoftEdge = !On;
            DoChange();
        });
    }
    PCSchriftEffekte->addTab(Effects, QStringLiteral("Effekte"));

    // ---- Umrisslinien
    auto* Outline = new QWidget(PCSchriftEffekte);
    {
        auto* G = new QGridLayout(Outline);
        // The position is the number stored in OutlineKind: 0 none, 1 single line, 2 double line,
        // 3 glowing line, 4 single line in several colours.
        const char* Names[5] = {"RBOhneUmriss", "RBEinfLinie", "RBDoppelLinie", "RBGluehLinie", "RBMehrfLinie"};
        const char* Captions[5] = {"Ohne", "Einfarbige Linie", "Doppelte Linie", "Glühende Linie",
                                   "Einfache Linie,  unterschiedliche Farben:"};
        for (int I = 0; I < 5; ++I)
            RBUmriss[size_t(I)] = EffectRadio(Outline, Names[I], Captions[I]);
        CBAbgerundet = new QCheckBox(QStringLiteral("Linien werden abgerundet"), Outline);
        CBAbgerundet->setObjectName(QStringLiteral("CBAbgerundet"));
        // This panel serves three kinds: the single line, the outer line of the double one, and
        // the line in several colours, which takes its width from here but its colours from
        // PnMehrfLinie.
        PnLinie1 = EffectPanel(Outline, "PnLinie1");
        FIBreiteUL1 = MillimetreInput(PnLinie1, "FIBreiteUL1", &TSchriftInfo::OutlineWidth);
        CBFarbeUl1 = ColourInput(PnLinie1, "CBFarbeUl1", &TSchriftInfo::OutlineColor);
        {
            auto* L = new QGridLayout(PnLinie1);
            L->addWidget(Label(PnLinie1, "Äußere Linie:"), 0, 0, 1, 5);
            AddStrengthRow(L, 1, PnLinie1, "Stärke:", FIBreiteUL1, "mm", CBFarbeUl1);
        }
        PnLinie2 = EffectPanel(Outline, "PnLinie2");
        FIBreiteUL2 = MillimetreInput(PnLinie2, "FIBreiteUL2", &TSchriftInfo::InnerLineWidth);
        CBFarbeUL2 = ColourInput(PnLinie2, "CBFarbeUL2", &TSchriftInfo::InnerLineColor);
        {
            auto* L = new QGridLayout(PnLinie2);
            L->addWidget(Label(PnLinie2, "Innere Linie:"), 0, 0, 1, 5);
            AddStrengthRow(L, 1, PnLinie2, "Stärke:", FIBreiteUL2, "mm", CBFarbeUL2);
        }
        PnGluehLinie = EffectPanel(Outline, "PnGluehLinie");
        FIBreiteGL1 = MillimetreInput(PnGluehLinie, "FIBreiteGL1", &TSchriftInfo::GlowLineWidth);
        CBFarbeGL1 = ColourInput(PnGluehLinie, "CBFarbeGL1", &TSchriftInfo::GlowLineColor);
        FIBreiteGL2 = MillimetreInput(PnGluehLinie, "FIBreiteGL2", &TSchriftInfo::GlowLineHaloWidth);
        CBFarbeGL2 = ColourInput(PnGluehLinie, "CBFarbeGL2", &TSchriftInfo::GlowLineHaloColor);
        {
            auto* L = new QGridLayout(PnGluehLinie);
            L->addWidget(Label(PnGluehLinie, "Linie:"), 0, 0, 1, 5);
            AddStrengthRow(L, 1, PnGluehLinie, "Stärke:", FIBreiteGL1, "mm", CBFarbeGL1);
            L->addWidget(Label(PnGluehLinie, "Glüheffekt:"), 2, 0, 1, 5);
            AddStrengthRow(L, 3, PnGluehLinie, "Stärke:", FIBreiteGL2, "mm", CBFarbeGL2);
        }
        // The list editor is not part of FInputs or FColours. It gets its callbacks in a loop of
        // its own below and its data through Load in LoadEffects.
        PnMehrfLinie = new TColorListEditor(Outline, "PnMehrfLinie", QStringLiteral("MUL"));
        G->addWidget(RBUmriss[0], 0, 0);
        G->addWidget(CBAbgerundet, 0, 1);
        G->addWidget(RBUmriss[1], 1, 0);
        G->addWidget(RBUmriss[2], 2, 0);
        // Spans the rows of the single and the double line, as both use it.
        G->addWidget(PnLinie1, 1, 1, 2, 1);
        G->addWidget(PnLinie2, 3, 1);
        G->addWidget(RBUmriss[3], 4, 0, Qt::AlignTop);
        G->addWidget(PnGluehLinie, 4, 1);
        G->addWidget(RBUmriss[4], 5, 0, 1, 2);
        G->addWidget(PnMehrfLinie, 6, 0, 1, 2);
        G->setRowStretch(7, 1);
        G->setColumnStretch(1, 1);
        for (int I = 0; I < 5; ++I)
            connect(RBUmriss[size_t(I)], &QRadioButton::clicked, this, [this, I] {
                if (FLoading || !FInfo)
                    return;
                // Stored before UpdateOutlinePanels, which takes the kind from the record.
                FInfo->OutlineKind = quint8(I);
                UpdateOutlinePanels();
                DoChange();
            });
        connect(CBAbgerundet, &QCheckBox::clicked, this, [this](bool On) {
            if (FLoading || !FInfo)
                return;
            FInfo->RoundJoins = On;
            DoChange();
        });
    }
    PCSchriftEffekte->addTab(Outline, QStringLiteral("Umrisslinien"));

    // ---- Füllung
    auto* Fill = new QWidget(PCSchriftEffekte);
    {
        auto* G = new QGridLayout(Fill);
        // The position is the number stored in FillKind: 0 field background, 1 field fill, 2 none,
        // 3 font colour, 4 own fill, 5 several colours. Kinds 4 and 5 are the ones with settings,
        // so UpdateFillPanels tests for these two.
        const char* Names[6] = {"RBMaske", "RBHintergrund", "RBOhneFuellung", "RBSchriftfarbe", "RBFuellung",
                                "RBMehrfarbig"};
        const char* Captions[6] = {"Feldhintergrund", "Feldfüllung", "Ohne", "Schriftfarbe", "Füllung:",
                                   "Mehrfarbig:"};
        for (int I = 0; I < 6; ++I)
            RBFuellungArt[size_t(I)] = EffectRadio(Fill, Names[I], Captions[I]);
        PnFuellung = EffectPanel(Fill, "PnFuellung");
        PBPreview = new TPaintBox(PnFuellung, "PBPreview");
        PBPreview->setFixedSize(120, 40);
        // Looks up the record at each paint, so binding another one needs no new callback. The
        // page can be painted before a record is bound, and a record may have no LetterFill; both
        // leave the box empty.
        PBPreview->OnPaint = [this](TPaintBox* Box, QPainter& P) {
            if (FInfo && FInfo->LetterFill)
                FInfo->LetterFill->DrawPreview(P, Box->rect());
        };
        BtnFuellung = new TImgSpeedBtn(PnFuellung);
        BtnFuellung->setObjectName(QStringLiteral("BtnFuellung"));
        BtnFuellung->SetEnabledImages(&DefaultImages18(true));
        BtnFuellung->SetEnabledIndex(bkEdit - 1);
        BtnFuellung->setFixedSize(26, 24);
        CBRotFuellung = new TDataComboBox(PnFuellung);
        CBRotFuellung->setObjectName(QStringLiteral("CBRotFuellung"));
        CBRotFuellung->SetStyle(csDropDownList);
        // Value numbers the entries from 0 to 3 in the order of the list, and this number is what
        // FillRotation stores. New entries belong at the end, or stored values would point to
        // other texts.
        int Value = 0;
        for (const char* Item : {"Die Füllung wird nicht gedreht", "Die Füllung hat die gleiche Drehung wie das Feld",
                                 "Die Füllung hat die gleiche Drehung wie der Text",
                                 "Jedes Zeichen wird einzeln gefüllt und entsprechend gedreht"})
            CBRotFuellung->AddItem(QString::fromUtf8(Item), Value++);
        {
            auto* L = new QGridLayout(PnFuellung);
            L->addWidget(PBPreview, 0, 0);
            L->addWidget(BtnFuellung, 0, 1, Qt::AlignLeft);
            L->addWidget(CBRotFuellung, 1, 0, 1, 3);
            L->setColumnStretch(2, 1);
        }
        PnMehrfFuellung = new TColorListEditor(Fill, "PnMehrfFuellung", QStringLiteral("MFF"));
        for (int I = 0; I < 4; ++I)
            G->addWidget(RBFuellungArt[size_t(I)], I, 0);
        G->addWidget(RBFuellungArt[4], 4, 0, Qt::AlignTop);
        G->addWidget(PnFuellung, 4, 1);
        G->addWidget(RBFuellungArt[5], 5, 0, 1, 2);
        G->addWidget(PnMehrfFuellung, 6, 0, 1, 2);
        G->setRowStretch(7, 1);
        G->setColumnStretch(1, 1);
        for (int I = 0; I < 6; ++I)
            connect(RBFuellungArt[size_t(I)], &QRadioButton::clicked, this, [this, I] {
                if (FLoading || !FInfo)
                    return;
                FInfo->FillKind = quint8(I);
                UpdateFillPanels();
                DoChange();
            });
        connect(BtnFuellung, &TCustomSpeedBtn::Clicked, this, [this] {
            // The tests run from left to right, so the editor is called only with a record, a fill
            // and an editor present; calling an empty std::function would throw. A false result
            // counts as no change. The fill is edited in place, so nothing is copied back
            // afterwards.
            if (!FInfo || !FInfo->LetterFill || !EditFill || !EditFill(*FInfo->LetterFill, window()))
                return;
            PBPreview->update();
            DoChange();
        });
        // Connected after the entries are added, because the first entry of an empty combo box
        // becomes the current one and would emit this signal.
        connect(CBRotFuellung, &QComboBox::currentIndexChanged, this, [this] {
            if (FLoading || !FInfo)
                return;
            FInfo->FillRotation = quint8(CBRotFuellung->GetValue());
            DoChange();
        });
    }
    PCSchriftEffekte->addTab(Fill, QStringLiteral("Füllung"));

    // ---- Texthintergrund
    auto* Back = new QWidget(PCSchriftEffekte);
    {
        auto* G = new QGridLayout(Back);
        // The position is the number stored in BackgroundKind: 0 none, 1 glow, 2 oversized, 3
        // area.
        const char* Names[4] = {"RBHGOhne", "RBHGGluehen", "RBHGOversized", "RBHGPolygon"};
        const char* Captions[4] = {"Ohne", "Glühen:", "Übergröße:", "Fläche:"};
        for (int I = 0; I < 4; ++I)
            RBHintergrund[size_t(I)] = EffectRadio(Back, Names[I], Captions[I]);
        PnHGGluehen = EffectPanel(Back, "PnHGGluehen");
        FIHGGluehen = PercentInput(PnHGGluehen, "FIHGGluehen", 1, &TSchriftInfo::BackgroundGlowStrength);
        CBHGGluehen = ColourInput(PnHGGluehen, "CBHGGluehen", &TSchriftInfo::BackgroundGlowColor);
        AddStrengthRow(new QGridLayout(PnHGGluehen), 0, PnHGGluehen, "Rel. Stärke:", FIHGGluehen, "%", CBHGGluehen);
        PnHGOversized = EffectPanel(Back, "PnHGOversized");
        FIHGOversized = PercentInput(PnHGOversized, "FIHGOversized", 1, &TSchriftInfo::OversizeStrength);
        CBHGOversized = ColourInput(PnHGOversized, "CBHGOversized", &TSchriftInfo::OversizeColor);
        AddStrengthRow(new QGridLayout(PnHGOversized), 0, PnHGOversized, "Rel. Stärke:", FIHGOversized, "%",
                       CBHGOversized);
        PnHGPolygon = EffectPanel(Back, "PnHGPolygon");
        CBHGPolygon = ColourInput(PnHGPolygon, "CBHGPolygon", &TSchriftInfo::BackgroundColor);
        CBHGPolygonForm = new TDataComboBox(PnHGPolygon);
        CBHGPolygonForm->setObjectName(QStringLiteral("CBHGPolygonForm"));
        CBHGPolygonForm->SetStyle(csDropDownList);
        // The number given to each entry, 0 to 5, is stored in BackgroundForm and also indexes the
        // page table in ShowShapeSizePage, so a new shape needs an entry in both places.
        int Value = 0;
        for (const char* Item : {"Normales Rechteck", "Abgerundetes Rechteck", "Rechteck mit abgeflachen Ecken",
                                 "Sechseck, die vertikalen Seiten laufen spitz zusammen",
                                 "Oval, die vertikalen Seiten sind halbrund", "Seiten links und rechts sind Rundungen"})
            CBHGPolygonForm->AddItem(QString::fromUtf8(Item), Value++);
        FIHGPolySizeX = PercentInput(PnHGPolygon, "FIHGPolySizeX", 0, &TSchriftInfo::BackgroundOverhangX);
        FIHGPolySizeY = PercentInput(PnHGPolygon, "FIHGPolySizeY", 0, &TSchriftInfo::BackgroundOverhangY);
        FIHGPolyVerlauf = PercentInput(PnHGPolygon, "FIHGPolyVerlauf", 0, &TSchriftInfo::BackgroundGradientWidth);
        CBHGPolyKomplett = new QCheckBox(QStringLiteral("Fläche umfasst den kompletten (mehrzeiligen)Text"), PnHGPolygon);
        CBHGPolyKomplett->setObjectName(QStringLiteral("CBHGPolyKomplett"));
        PCFormSize = new QStackedWidget(PnHGPolygon);
        PCFormSize->setObjectName(QStringLiteral("PCFormSize"));
        // Page 0 stays empty for the shapes that have no size setting. The stack shows one page at
        // a time, so the size inputs share one place in the layout.
        PCFormSize->addWidget(new QWidget(PCFormSize));
        // Adds a page with caption, input and unit to the stack. The input was created as a child
        // of the stack, since its page did not exist yet, and moves to the new page here.
        const auto SizePage = [this](const char* Caption, TFloatInput* Input, const char* Unit) {
            auto* Page = new QWidget(PCFormSize);
            auto* L = new QHBoxLayout(Page);
            L->setContentsMargins(0, 0, 0, 0);
            L->addWidget(Label(Page, Caption));
            Input->setParent(Page);
            L->addWidget(Input);
            L->addWidget(Label(Page, Unit));
            L->addStretch(1);
            PCFormSize->addWidget(Page);
        };
        // These four go through PercentInput like the others, so they are loaded and written even
        // while their page is hidden; each shape keeps its own size when the user switches between
        // shapes.
        FIHGRoundSize = PercentInput(PCFormSize, "FIHGRoundSize", 1, &TSchriftInfo::RoundSize);
        FIHGLevelSize = PercentInput(PCFormSize, "FIHGLevelSize", 1, &TSchriftInfo::CutSize);
        FIHGHexaSize = PercentInput(PCFormSize, "FIHGHexaSize", 1, &TSchriftInfo::HexaSize);
        FIHGBulgeSize = PercentInput(PCFormSize, "FIHGBulgeSize", 5, &TSchriftInfo::BulgeSize);
        // The order of the calls fixes the page numbers: rounding 1, cut corners 2, hexagon 3,
        // bulge 4. ShowShapeSizePage relies on them.
        SizePage("Größe der Rundung:", FIHGRoundSize, "% der kleinsten Flächenseite");
        SizePage("Größe der Ablachung:", FIHGLevelSize, "% der kleinsten Seitenlänge");
        SizePage("Größe der Ausbuchtung:", FIHGHexaSize, "% der halben Formhöhe");
        SizePage("Größe der Ausbuchtung:", FIHGBulgeSize, "% zur Flächenhöhe");
        {
            auto* L = new QGridLayout(PnHGPolygon);
            L->addWidget(Label(PnHGPolygon, "Farbe:"), 0, 0);
            L->addWidget(CBHGPolygon, 0, 1, 1, 2);
            L->addWidget(Label(PnHGPolygon, "Form:"), 1, 0);
            L->addWidget(CBHGPolygonForm, 1, 1, 1, 3);
            AddStrengthRow(L, 2, PnHGPolygon, "Horizotaler Überstand:", FIHGPolySizeX, "%");
            AddStrengthRow(L, 3, PnHGPolygon, "Vertikaler Überstand:", FIHGPolySizeY, "%");
            AddStrengthRow(L, 4, PnHGPolygon, "Verlaufsbreite:", FIHGPolyVerlauf, "%");
            L->addWidget(PCFormSize, 5, 0, 1, 4);
            L->addWidget(CBHGPolyKomplett, 6, 0, 1, 4);
            L->setColumnStretch(3, 1);
        }
        G->addWidget(Label(Back, "(Alle Angaben relativ zur aktuellen Schriftgröße)"), 0, 0, 1, 2);
        G->addWidget(RBHintergrund[0], 1, 0);
        G->addWidget(RBHintergrund[1], 2, 0, Qt::AlignTop);
        G->addWidget(PnHGGluehen, 2, 1);
        G->addWidget(RBHintergrund[2], 3, 0, Qt::AlignTop);
        G->addWidget(PnHGOversized, 3, 1);
        G->addWidget(RBHintergrund[3], 4, 0, Qt::AlignTop);
        G->addWidget(PnHGPolygon, 4, 1);
        G->setRowStretch(5, 1);
        G->setColumnStretch(1, 1);
        for (int I = 0; I < 4; ++I)
            connect(RBHintergrund[size_t(I)], &QRadioButton::clicked, this, [this, I] {
                if (FLoading || !FInfo)
                    return;
                // Stored before UpdateBackgroundPanels, which reads it from the record.
                FInfo->BackgroundKind = quint8(I);
                UpdateBackgroundPanels();
                DoChange();
            });
        connect(CBHGPolygonForm, &QComboBox::currentIndexChanged, this, [this] {
            if (FLoading || !FInfo)
                return;
            // The shape must be in the record before ShowShapeSizePage runs, because the page is
            // chosen from there and not from the combo box.
            FInfo->BackgroundForm = quint8(CBHGPolygonForm->GetValue());
            ShowShapeSizePage();
            DoChange();
        });
        connect(CBHGPolyKomplett, &QCheckBox::clicked, this, [this](bool On) {
            if (FLoading || !FInfo)
                return;
            FInfo->BackgroundAllLines = On;
            DoChange();
        });
    }
    PCSchriftEffekte->addTab(Back, QStringLiteral("Texthintergrund"));

    // ---- Tanzende Zeichen
    auto* Dance = new QWidget(PCSchriftEffekte);
    {
        // Two editors of the same class, one for the angles and one for the offsets of single
        // characters. LoadEffects hands them pointers to the record's fields, so the callbacks
        // below write nothing and just pass the change on.
        Rotations = new TCharTableEditor(Dance, false, 1, QStringLiteral("Aktuell:"));
        Offsets = new TCharTableEditor(Dance, true, 1, QStringLiteral("Aktuell:"));
        auto* L = new QVBoxLayout(Dance);
        L->addWidget(Rotations);
        L->addWidget(Offsets);
        L->addStretch(1);
        for (TCharTableEditor* E : {Rotations, Offsets}) {
            E->OnChange = [this] { DoChange(); };
            E->OnMaxChange = [this] { DoChange(); };
            E->OnTextInput = [this] {
                if (OnTextInput)
                    OnTextInput(this);
            };
            // Goes through CharCount at the time of the question, so the owner may set its own
            // OnCharCount after the frame has been built.
            E->OnCharCount = [this] { return CharCount(); };
        }
    }
    PCSchriftEffekte->addTab(Dance, QStringLiteral("Tanzende Zeichen"));

    // The two colour lists get the same treatment: they work on the fields given to them by Load,
    // and only the report to the owner is added here.
    for (TColorListEditor* E : {PnMehrfLinie, PnMehrfFuellung}) {
        E->OnChange = [this] { DoChange(); };
        E->OnCharCount = [this] { return CharCount(); };
    }

    // Numeric inputs and colour boxes write their field whenever they
    // report a value.
    for (const TBinding& B : FInputs) {
        // The binding is captured by value, so the handler keeps its own input, member pointer and
        // factor and does not depend on the loop variable.
        B.Input->OnChangeValue = [this, B](QObject*) {
            if (FLoading || !FInfo)
                return;
            // Reverses the multiplication in LoadInputs; if one of the two changes, the other has
            // to follow, or values would drift with each load and edit.
            FInfo->*B.Field = float(B.Input->Value() / B.Factor);
            DoChange();
        };
        B.Input->OnChangeText = [this](QObject*) {
            if (OnTextInput)
                OnTextInput(this);
        };
    }
    // The same pattern for colours, which are stored just as the box returns them, without a
    // factor.
    for (const TColourBinding& C : FColours)
        C.Box->OnChanged = [this, C](TVarnColorBox*) {
            if (FLoading || !FInfo)
                return;
            FInfo->*C.Field = C.Box->GetARGB();
            DoChange();
        };

    // Every page has its topic; help on the frame and on the page of the
    // host dialog that holds it shows the page shown.
    const int Contexts[5] = {45, 56, 46, 55, 49};
    // Pages are numbered in the order of the addTab calls, so a page inserted in between shifts
    // the topics after it unless the table and the loop bound are changed too.
    for (int Page = 0; Page < 5; ++Page)
        SetHelpContext(PCSchriftEffekte->widget(Page), Contexts[Page]);
    SetHelpPages(this, PCSchriftEffekte);
}

// Asks the owner for the number of characters; without a callback the editors work with 4.
int TFraSchriftEffekte::CharCount()
{
    return OnCharCount ? OnCharCount(this) : 4;
}

// Only informs the owner. PBPreview is not repainted here because it shows nothing but LetterFill,
// and the handler of BtnFuellung repaints it after an edit.
void TFraSchriftEffekte::DoChange()
{
    if (OnChange)
        OnChange(this);
}

// Fills each bound input and colour box from the record. FInfo is used without a test, so it has
// to be set first. A stored 0.35 with factor 100 is shown as 35.
void TFraSchriftEffekte::LoadInputs()
{
    for (const TBinding& B : FInputs)
        B.Input->SetValue(double(FInfo->*B.Field) * B.Factor);
    for (const TColourBinding& C : FColours)
        C.Box->SetARGB(FInfo->*C.Field);
}

// Binds the frame to Effects and shows its values. The pointer must not be null, as it is
// dereferenced at once, and the record must stay alive while it is bound, because later edits
// write into it directly.
void TFraSchriftEffekte::LoadEffects(TSchriftInfo* Effects)
{
    FLoading = true;
    // Clears FLoading on every way out, also when a call below throws; otherwise the handlers
    // would go on ignoring the user. The flag is set to false and not to its former value, so
    // loads must not be nested.
    struct TReset
    {
        bool& Flag;
        ~TReset() { Flag = false; }
    } Reset{FLoading};
    // Set before anything else, because LoadInputs and the Update methods below read the record
    // through FInfo.
    FInfo = Effects;
    TSchriftInfo& S = *Effects;
    LoadInputs();
    CheckIndex(RBEffekt, S.EffectKind);
    for (int I = 0; I < 4; ++I)
        BtnRichtung[size_t(I)]->SetDown(I == S.EffectDirection);
    CBHarterRand->setChecked(!S.SoftEdge);
    // Called directly, since CheckIndex does not trigger the click handlers that would otherwise
    // do this.
    UpdateEffectPanels();
    CheckIndex(RBUmriss, S.OutlineKind);
    CBAbgerundet->setChecked(S.RoundJoins);
    // The editor receives the addresses of the list and its three options inside the record, so a
    // change of record needs a new Load.
    PnMehrfLinie->Load(&S.OutlineColors, &S.OutlineColorsOscillate, &S.OutlineColorRange, &S.OutlineGreyAllowed);
    UpdateOutlinePanels();
    CheckIndex(RBFuellungArt, S.FillKind);
    CBRotFuellung->SetValue(S.FillRotation);
    PnMehrfFuellung->Load(&S.FillColors, &S.FillColorsOscillate, &S.FillColorRange, &S.FillGreyAllowed);
    UpdateFillPanels();
    CheckIndex(RBHintergrund, S.BackgroundKind);
    CBHGPolygonForm->SetValue(S.BackgroundForm);
    CBHGPolyKomplett->setChecked(S.BackgroundAllLines);
    UpdateBackgroundPanels();
    // Needed here because the handler of CBHGPolygonForm, which otherwise changes the page,
    // returns while FLoading is set.
    ShowShapeSizePage();
    // Rotations have one maximum, while offsets have one for each direction.
    Rotations->LoadRotations(&S.CharAngles, &S.RotateChars, &S.MaxRotation);
    Offsets->LoadOffsets(&S.CharOffsets, &S.OffsetChars, &S.MaxOffsetX, &S.MaxOffsetY);
    // The fill may be another one now, and no handler repaints the preview during loading.
    PBPreview->update();
}

// Enables the settings that belong to the chosen effect. Kind 3, engraving, uses the relief panel
// as kind 2 does. Direction and hard edge in GBEffekte apply to kinds 1 to 4, so they are off for
// no effect and for glow. Without a record the kind counts as 0 and the panels are off.
void TFraSchriftEffekte::UpdateEffectPanels()
{
    const int K = FInfo ? FInfo->EffectKind : 0;
    PnSchatten->setEnabled(K == 1);
    PnRelief->setEnabled(K == 2 || K == 3);
    PnExtruiert->setEnabled(K == 4);
    PnGluehen->setEnabled(K == 5);
    GBEffekte->setEnabled(K >= 1 && K <= 4);
}

// Enables the settings that belong to the chosen outline. With kind 4, for example, PnLinie1 is on
// for the width, its colour box is off, and PnMehrfLinie supplies the colours; with kind 2 both
// line panels are on.
void TFraSchriftEffekte::UpdateOutlinePanels()
{
    const int K = FInfo ? FInfo->OutlineKind : 0;
    CBAbgerundet->setEnabled(K != 0);
    PnLinie1->setEnabled(K == 1 || K == 2 || K == 4);
    // Set apart from its panel, because kind 4 needs the width next to it but not this colour.
    CBFarbeUl1->setEnabled(K == 1 || K == 2);
    PnLinie2->setEnabled(K == 2);
    PnGluehLinie->setEnabled(K == 3);
    PnMehrfLinie->setEnabled(K == 4);
}

// Kinds 0 to 3 have nothing to set, so both panels are off for them. The values in the disabled
// controls stay in the record and return when the kind is chosen again.
void TFraSchriftEffekte::UpdateFillPanels()
{
    const int K = FInfo ? FInfo->FillKind : 0;
    PnFuellung->setEnabled(K == 4);
    PnMehrfFuellung->setEnabled(K == 5);
}

// Each kind but 0 has exactly one panel, so at most one of the three is on.
void TFraSchriftEffekte::UpdateBackgroundPanels()
{
    const int K = FInfo ? FInfo->BackgroundKind : 0;
    PnHGGluehen->setEnabled(K == 1);
    PnHGOversized->setEnabled(K == 2);
    PnHGPolygon->setEnabled(K == 3);
}

// Shows the size input that fits the shape of the text background, or the empty page for a shape
// without one.
void TFraSchriftEffekte::ShowShapeSizePage()
{
    const int Shape = FInfo ? FInfo->BackgroundForm : 0;
    // Shapes 1, 2, 3 and 5 have a size; 0 and 4 none.
    static const int Pages[6] = {0, 1, 2, 3, 0, 4};
    // Shape 5 leads to page 4, because shape 4 has no page of its own and goes to page 0. The
    // range test keeps a number outside 0 to 5 from reading past the table; it gets the empty page
    // too.
    PCFormSize->setCurrentIndex(Shape >= 0 && Shape < 6 ? Pages[Shape] : 0);
}

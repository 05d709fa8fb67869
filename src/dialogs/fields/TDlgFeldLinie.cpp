/*
 * Edits a line field: its kind, thickness, colours, background and an optional pattern, plus its
 * position on a second page. Handlers write a new value into the bound field and then call Edited;
 * where the look of the pattern depends on the value, RepaintPatterns runs in between. It redraws
 * the samples in the pattern list from the field itself, so the field must be up to date first.
 * FillControls goes the other way, from field to widgets, with the handlers' Loading checks
 * keeping it from writing back.
 */
#include "dialogs/fields/TDlgFeldLinie.h"

#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "dialogs/fields/DialogWidgets.h"
#include "dialogs/fields/FeldDialogFrames.h"
#include "dialogs/frames/FrameControls.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "document/TFeldLinie.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/TRect.h"
#include "foundation/settings/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

TFeldDialogMemory LinieMemory;

// Must equal the number of names put into CBMusterType, since the list index is stored as the
// pattern kind; index 0 is the kind without a pattern.
constexpr int PatternKindCount = 7;
// Used both as the icon size of the list and as the size of the drawn samples, so the icons need
// no scaling.
const QSize PatternSampleSize(150, 18);

// Inverse of RecOf: Mode travels as BlendFill and Valid as Enabled. A member added to one function
// has to be added to the other, or it is lost between loading and storing.
TColorBlendSettings SettingsOf(const TBlendRec& Rec)
{
    TColorBlendSettings S;
    S.Color1 = Rec.Color1;
    S.Alpha1 = Rec.Alpha1;
    S.Color2 = Rec.Color2;
    S.Alpha2 = Rec.Alpha2;
    S.BlendFill = Rec.Mode;
    S.Enabled = Rec.Valid;
    return S;
}

TBlendRec RecOf(const TColorBlendSettings& S)
{
    // The values are assigned by position, so their order has to match the members of TBlendRec.
    return TBlendRec{S.Color1, S.Alpha1, S.Color2, S.Alpha2, S.BlendFill, S.Enabled};
}

// A blend control whose colour buttons open the colour chooser with
// opacity.
TColorBlend* MakeBlend(QWidget* Parent, const char* Name)
{
    auto* Blend = new TColorBlend(Parent);
    Blend->setObjectName(QString::fromLatin1(Name));
    Blend->setMinimumHeight(24);
    // Goes through pointers to members to give both colour boxes the same handler.
    for (auto Box : {&TColorBlend::OnColorBox1Click, &TColorBlend::OnColorBox2Click})
        Blend->*Box = [Blend](QObject*, quint32& Color, quint8& Alpha, bool& Chosen) {
            // The chooser works on the caller's colour and opacity through the references; Chosen
            // tells the control whether the user accepted.
            Chosen = TDlgColors::ExecuteWithAlpha(Color, Alpha, Blend->window());
        };
    return Blend;
}

} // namespace

TDlgFeldLinie::TDlgFeldLinie(QWidget* Parent) : TFeldDialog(LinieMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldLinie"));
    setWindowTitle(QStringLiteral("Eigenschaften des Linie-Feldes:"));
    SetHelpContext(this, 25);

    TSLinienInfos = new QWidget;
    TSLinienInfos->setObjectName(QStringLiteral("TSLinienInfos"));
    auto* GBLinie = new QGroupBox(QStringLiteral(" Linie / Hintergrund: "), TSLinienInfos);
    RBRahmen = new QRadioButton(QStringLiteral("Rahmen"), GBLinie);
    RBRahmen->setObjectName(QStringLiteral("RBRahmen"));
    RBHorizontal = new QRadioButton(QStringLiteral("Horizontal"), GBLinie);
    RBHorizontal->setObjectName(QStringLiteral("RBHorizontal"));
    RBVertikal = new QRadioButton(QStringLiteral("Vertikal"), GBLinie);
    RBVertikal->setObjectName(QStringLiteral("RBVertikal"));
    // A thickness of 0 would leave nothing to draw: the least is 0.1 mm.
    FIDicke = MakeFloatInput(GBLinie, "FIDicke", 0.1, 50, 1, 1);
    CBFarbe = MakeBlend(GBLinie, "CBFarbe");
    CBOhneHintergrund = new QCheckBox(QStringLiteral("Ohne Hintergrund"), GBLinie);
    CBOhneHintergrund->setObjectName(QStringLiteral("CBOhneHintergrund"));
    auto* LineGrid = new QGridLayout(GBLinie);
    auto* Kinds = new QHBoxLayout;
    Kinds->addWidget(RBRahmen);
    Kinds->addWidget(RBHorizontal);
    Kinds->addWidget(RBVertikal);
    Kinds->addStretch(1);
    LineGrid->addLayout(Kinds, 0, 0, 1, 4);
    LineGrid->addWidget(Caption(QStringLiteral("Dicke: "), GBLinie), 1, 0);
    LineGrid->addWidget(FIDicke, 1, 1);
    LineGrid->addWidget(Caption(QStringLiteral("mm"), GBLinie), 1, 2);
    LineGrid->addWidget(CBOhneHintergrund, 1, 3, Qt::AlignLeft);
    LineGrid->addWidget(CBFarbe, 2, 0, 1, 4);
    LineGrid->setColumnStretch(3, 1);

    CBMuster = new QCheckBox(QStringLiteral("Muster:"), TSLinienInfos);
    CBMuster->setObjectName(QStringLiteral("CBMuster"));
    PnMuster = new QWidget(TSLinienInfos);
    PnMuster->setObjectName(QStringLiteral("PnMuster"));
    CBMusterType = new QComboBox(PnMuster);
    CBMusterType->setObjectName(QStringLiteral("CBMusterType"));
    CBMusterType->setIconSize(PatternSampleSize);
    // The item texts name the kinds; the list shows only their samples.
    for (const char* Name : {"mtKeins", "mtRechteck", "mtOval", "mtRaute", "mtSechseck", "mtSchraeg1", "mtSchraeg2"})
        CBMusterType->addItem(QIcon(), QString(), QString::fromLatin1(Name));
    CBMusterFarbe = MakeBlend(PnMuster, "CBMusterFarbe");
    IIMusterDicke = MakeIntInput(PnMuster, "IIMusterDicke", 10, 100, 1);
    // Lies inside PnMuster, so switching the pattern off disables it too, while kind 0 disables
    // length and gap alone.
    PnMuster2 = new QWidget(PnMuster);
    PnMuster2->setObjectName(QStringLiteral("PnMuster2"));
    IIMusterLaenge = MakeIntInput(PnMuster2, "IIMusterLaenge", 10, 400, 1);
    IIMusterAbstand = MakeIntInput(PnMuster2, "IIMusterAbstand", 10, 400, 1);
    auto* Pattern2Grid = new QGridLayout(PnMuster2);
    Pattern2Grid->setContentsMargins(0, 0, 0, 0);
    Pattern2Grid->addWidget(Caption(QStringLiteral("Länge in % der Muster-Dicke:"), PnMuster2), 0, 0);
    Pattern2Grid->addWidget(IIMusterLaenge, 0, 1);
    Pattern2Grid->addWidget(Caption(QStringLiteral("Abstand in % der Muster-Dicke:"), PnMuster2), 1, 0);
    Pattern2Grid->addWidget(IIMusterAbstand, 1, 1);
    Pattern2Grid->setColumnStretch(2, 1);
    auto* PatternGrid = new QGridLayout(PnMuster);
    PatternGrid->setContentsMargins(20, 0, 0, 0);
    PatternGrid->addWidget(CBMusterType, 0, 0);
    PatternGrid->addWidget(CBMusterFarbe, 0, 1);
    auto* ThicknessRow = new QHBoxLayout;
    ThicknessRow->addWidget(Caption(QStringLiteral("Dicke in % der Linien-Dicke:"), PnMuster));
    ThicknessRow->addWidget(IIMusterDicke);
    ThicknessRow->addStretch(1);
    PatternGrid->addLayout(ThicknessRow, 1, 0, 1, 2);
    PatternGrid->addWidget(PnMuster2, 2, 0, 1, 2);

    auto* First = new QVBoxLayout(TSLinienInfos);
    First->addWidget(GBLinie);
    First->addWidget(CBMuster, 0, Qt::AlignLeft);
    First->addWidget(PnMuster);
    First->addStretch(1);
    AddPage(TSLinienInfos, QStringLiteral("Eigenschaften der Linie"), 25);
    // The line group and the pattern have topics of their own.
    SetHelpContext(GBLinie, 148);
    SetHelpContext(CBMuster, 147);
    SetHelpContext(PnMuster, 147);

    // Created without a parent here; MakeFramePage puts it on its page.
    FraLageGroesse = new TFraLageGroesse;
    TSLageGroesse = MakeFramePage("TSLageGroesse", FraLageGroesse);
    // A line field has no text to keep from its border.
    FraLageGroesse->PnAbstand->setVisible(false);
    AddPage(TSLageGroesse, QStringLiteral("Lage + Größe des Feldes"), 2);
    BuildTabMenu();
    resize(640, 480);

    const std::pair<QRadioButton*, quint8> KindButtons[] = {
        {RBRahmen, lkRahmen}, {RBHorizontal, lkHorizontal}, {RBVertikal, lkVertikal}};
    // The clicked signal comes from the user and not from setChecked, so filling the dialog does
    // not run KindClicked. Kind is copied into the handler because the table ends with the
    // constructor.
    for (const auto& [Button, Kind] : KindButtons)
        connect(Button, &QRadioButton::clicked, this, [this, Kind = Kind] { KindClicked(Kind); });
    // The list names the base class because it mixes float and integer inputs, which share the
    // range report and the text handler.
    for (TCustomInput* Input :
         std::initializer_list<TCustomInput*>{FIDicke, IIMusterDicke, IIMusterLaenge, IIMusterAbstand}) {
        ReportRange(Input, &MsgRangeError());
        Input->OnChangeText = [this](QObject*) {
            if (!Loading())
                FraDlgButtons->SetState(true);
        };
    }
    FIDicke->OnChangeValue = [this](QObject*) {
        if (Loading() || !Feld())
            return;
        // Millimetres to whole tenths: 2.5 is stored as 25, and the least input, 0.1, as 1.
        // Rounding keeps a product just below a whole number from losing a tenth.
        Linie()->Thickness = qint32(Round(FIDicke->Value() * 10));
        // The samples are drawn from the field, so the value has to be stored before this call.
        RepaintPatterns();
        Edited();
    };
    // Ties a percentage input to the member it edits. Input and Member are captured by value,
    // since the handler outlives this constructor.
    const auto Percent = [this](TIntInput* Input, qint32 TFeldLinie::*Member) {
        Input->OnChangeValue = [this, Input, Member](QObject*) {
            if (Loading() || !Feld())
                return;
            Linie()->*Member = Input->Value();
            RepaintPatterns();
            Edited();
        };
    };
    Percent(IIMusterDicke, &TFeldLinie::PatternHeight);
    Percent(IIMusterLaenge, &TFeldLinie::ElementLength);
    Percent(IIMusterAbstand, &TFeldLinie::ElementGap);
    // The colour controls write only what the user changed, never while the
    // dialog is being filled.
    const auto Colours = [this](TColorBlend* Blend, TBlendRec TFeldLinie::*Member) {
        Blend->OnChange = [this, Blend, Member](TColorBlend*) {
            if (Loading() || !Feld() || !isVisible())
                return;
            // The control writes its complete state into S, and the record is replaced as a whole,
            // so both colours, opacities and the mode stay in step.
            TColorBlendSettings S;
            Blend->StoreSettings(S);
            Linie()->*Member = RecOf(S);
            RepaintPatterns();
            Edited();
        };
    };
    Colours(CBFarbe, &TFeldLinie::LineBlend);
    Colours(CBMusterFarbe, &TFeldLinie::PatternBlend);
    connect(CBOhneHintergrund, &QCheckBox::clicked, this, [this](bool Checked) {
        if (Loading() || !Feld())
            return;
        // The box says "without", the field stores "with", so the value is inverted here and again
        // in FillControls.
        Linie()->ShowBackground = !Checked;
        RepaintPatterns();
        Edited();
    });
    connect(CBMuster, &QCheckBox::clicked, this, [this](bool Checked) {
        if (Loading() || !Feld())
            return;
        PnMuster->setEnabled(Checked);
        Linie()->PatternOn = Checked;
        // With the pattern off the list is disabled, so its samples are left alone until it is
        // switched on again.
        if (Checked)
            RepaintPatterns();
        Edited();
    });
    // Unlike clicked, this signal also comes from setCurrentIndex. The panel state and the samples
    // therefore follow during loading too, while writing to the field waits for the test further
    // down.
    connect(CBMusterType, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // Length and gap mean nothing without a pattern, so kind 0 and an empty selection (-1)
        // disable them.
        PnMuster2->setEnabled(Index > 0);
        if (Feld())
            RepaintPatterns();
        // The test for a negative index also protects the cast: quint8(-1) would store 255 as the
        // kind.
        if (Loading() || !Feld() || Index < 0)
            return;
        Linie()->PatternKind = quint8(Index);
        Edited();
    });
}

TDlgFeldLinie::~TDlgFeldLinie()
{
    // A focused input could still deliver a value on losing the focus; here its handler finds the
    // dialog whole, which it would not once the base destructor deletes the widgets.
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

TFeldLinie* TDlgFeldLinie::Linie() const
{
    // Unchecked cast that passes null through; callers test Feld() first.
    return static_cast<TFeldLinie*>(Feld());
}

void TDlgFeldLinie::Edited()
{
    Changed(ProgramSettings.DlgAutoUpdate);
}

std::unique_ptr<TFeldBasis> TDlgFeldLinie::CreateBackup() const
{
    // An empty line field, so that the backup has the same class as the field being edited.
    return std::make_unique<TFeldLinie>(nullptr, nullptr, 0, 0);
}

void TDlgFeldLinie::ConnectFrames()
{
    ConnectPositionFrame(*this, *FraLageGroesse);
}

void TDlgFeldLinie::FillControls()
{
    TFeldLinie* F = Linie();
    // Without an area there is no position to load, so the frame is skipped.
    if (F->Bereich)
        FraLageGroesse->LoadFromField(F, false);
    (F->LineKind == lkRahmen ? RBRahmen : F->LineKind == lkVertikal ? RBVertikal : RBHorizontal)->setChecked(true);
    // The divisor is 10.0 because Thickness is an integer: 25 gives 2.5, where 25 / 10 would give
    // 2.
    FIDicke->SetValue(F->Thickness / 10.0);
    CBFarbe->LoadSettings(SettingsOf(F->LineBlend));
    CBMuster->setChecked(F->PatternOn);
    PnMuster->setEnabled(F->PatternOn);
    // Kinds run from 0 to 6; a stored 7 or more has no entry in the list and shows as 0.
    CBMusterType->setCurrentIndex(F->PatternKind < PatternKindCount ? F->PatternKind : 0);
    CBOhneHintergrund->setChecked(!F->ShowBackground);
    IIMusterDicke->SetValue(F->PatternHeight);
    IIMusterLaenge->SetValue(F->ElementLength);
    IIMusterAbstand->SetValue(F->ElementGap);
    CBMusterFarbe->LoadSettings(SettingsOf(F->PatternBlend));
    // Set here as well, because an index that does not change sends no signal and the handler
    // would not run.
    PnMuster2->setEnabled(F->PatternKind > 0);
    // Comes last and is needed even if the kind stayed the same, as thickness and colours may
    // differ from the previous field.
    RepaintPatterns();
}

void TDlgFeldLinie::KindClicked(quint8 Kind)
{
    if (Loading() || !Feld())
        return;
    // No samples are redrawn: they are drawn with a fixed direction and do not depend on the kind
    // of line.
    Linie()->LineKind = Kind;
    Edited();
}

QImage TDlgFeldLinie::PatternSample(int Kind, QSize Size) const
{
    // Draws the bound field's band with the given pattern kind in place of its own, so the list
    // can show kinds the field does not use. Without a field the sample stays white.
    QImage Sample(Size, QImage::Format_ARGB32_Premultiplied);
    Sample.fill(Qt::white);
    const TFeldLinie* F = Feld() ? Linie() : nullptr;
    // The band inside a one-pixel border; a band too thin to hold a pattern
    // step is left empty.
    const QRect Band(2, 2, Size.width() - 4, Size.height() - 4);
    if (F && Band.height() > 0 && Band.width() > 0) {
        QPainter P(&Sample);
        const TRect R = TRect::FromQRect(Band);
        DrawLineBandGdi(*F, P, R, false, Kind, R);
    }
    return Sample;
}

void TDlgFeldLinie::RepaintPatterns()
{
    // The item index doubles as the pattern kind, so the order of the entries decides which sample
    // each one gets.
    for (int Kind = 0; Kind < CBMusterType->count(); ++Kind) {
        QImage Sample = PatternSample(Kind, PatternSampleSize);
        QPainter P(&Sample);
        // The selected kind gets a black frame; a white one vanishes against the white ground, so
        // the others look unframed.
        P.setPen(Kind == CBMusterType->currentIndex() ? Qt::black : Qt::white);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size.
        // Shrinking 150 by 18 to 149 by 17 keeps them on the last column and row.
        P.drawRect(Sample.rect().adjusted(0, 0, -1, -1));
        // Painting has to be finished before the image is read for the icon.
        P.end();
        CBMusterType->setItemIcon(Kind, QIcon(QPixmap::fromImage(Sample)));
    }
}

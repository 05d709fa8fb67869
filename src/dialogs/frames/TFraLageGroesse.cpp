/*
 * Edits where a field lies and how large it is, holding the values in the controls until the host
 * stores them; only the area and the fixed flag go into the field at once. LoadFromField takes
 * over the area's geometry, sets the input ranges and fills the controls while FLoading silences
 * the handlers. Afterwards each user action runs a handler that keeps anchor kind, offset, size
 * and the automatic/fixed buttons consistent and then fires an event. An automatic size goes with
 * a centred anchor and offset zero, so changing the anchor or the offset turns it into a fixed
 * one. FHKind and FVKind hold the kinds the present offsets are measured by.
 */
#include "dialogs/frames/TFraLageGroesse.h"

#include "controls/NumInputs.h"
#include "dialogs/frames/FrameControls.h"
#include "document/TFeldBasis.h"
#include "document/TLayoutBasis.h"
#include "document/TLayoutBlatt.h"
#include "foundation/messages/TExtDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr int FrameHelpContext = 2;
// The three tables share one index. Angles past 180 are listed as negative ones, so BtnGrad270
// stands for -90 and BtnGrad315 for -45, which fits the input's range of -180 to 180.
constexpr float AngleButtonValues[6] = {0, 45, 90, 180, -90, -45};
const char* const AngleButtonNames[6] = {"BtnGrad000", "BtnGrad045", "BtnGrad090",
                                         "BtnGrad180", "BtnGrad270", "BtnGrad315"};
const char* const AngleButtonCaptions[6] = {"0°", "45°", "90°", "180°", "-90°", "-45°"};

// Turns an anchor kind into its list position; a kind that is not in the order shows as the entry
// at index 3.
int IndexOfKind(int Kind)
{
    const auto It = std::find(AnchorKindOrder.begin(), AnchorKindOrder.end(), Kind);
    return It == AnchorKindOrder.end() ? 3 : int(It - AnchorKindOrder.begin());
}

// The reverse way; an index outside the list, such as -1 for no selection, gives kind 0.
int KindOfIndex(int Index)
{
    return Index >= 0 && Index < int(AnchorKindOrder.size()) ? AnchorKindOrder[size_t(Index)] : 0;
}

// Millimetres in the input become tenths for the field: 12.5 gives 125.
float Tenths(const TFloatInput* Input)
{
    return float(Input->Value() * 10);
}

QLabel* LageCaption(const char* Text, QWidget* Parent)
{
    return new QLabel(QString::fromUtf8(Text), Parent);
}

// One size row on a panel of its own: caption, "Automatisch", "Fest:" and
// the input with its unit on a panel of its own (names in that order).
QWidget* SizeRow(QWidget* Parent, const char* Name, const char* Text, const std::array<const char*, 4>& Names,
                 QRadioButton*& Auto, QRadioButton*& Fixed, QWidget*& InputPanel, TFloatInput*& Input)
{
    // Radio buttons with the same parent exclude each other in Qt. The row of its own therefore
    // keeps the width pair apart from the height pair; on a shared parent only one of the four
    // could be checked.
    auto* Row = new QWidget(Parent);
    Row->setObjectName(QString::fromLatin1(Name));
    Auto = new QRadioButton(QStringLiteral("Automatisch"), Row);
    Auto->setObjectName(QString::fromLatin1(Names[0]));
    Fixed = new QRadioButton(QStringLiteral("Fest:"), Row);
    Fixed->setObjectName(QString::fromLatin1(Names[1]));
    // The panel lets the input and its unit be disabled together while the two buttons stay
    // usable.
    InputPanel = new QWidget(Row);
    InputPanel->setObjectName(QString::fromLatin1(Names[2]));
    // The maximum of 100 is provisional; LoadFromField replaces it with one taken from the area.
    Input = MakeFloatInput(InputPanel, Names[3], 1, 100, 1, 1);
    auto* InputRow = new QHBoxLayout(InputPanel);
    InputRow->setContentsMargins(0, 0, 0, 0);
    InputRow->addWidget(Input);
    InputRow->addWidget(LageCaption("mm", InputPanel));
    auto* Layout = new QHBoxLayout(Row);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(LageCaption(Text, Row));
    Layout->addWidget(Auto);
    Layout->addWidget(Fixed);
    Layout->addWidget(InputPanel);
    Layout->addStretch(1);
    return Row;
}

} // namespace

TFraLageGroesse::TFraLageGroesse(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FraLageGroesse"));
    SetHelpContext(this, FrameHelpContext);
    FMsgRangeError = MakeFrameRangeMessage(this);

    GBPosition = new QGroupBox(QStringLiteral(" Lage des Feldes: "), this);
    GBPosition->setObjectName(QStringLiteral("GBPosition"));
    CBRelHPos = new QComboBox(GBPosition);
    CBRelHPos->setObjectName(QStringLiteral("CBRelHPos"));
    CBRelHPos->addItems(HorzAnchorTexts());
    CBRelVPos = new QComboBox(GBPosition);
    CBRelVPos->setObjectName(QStringLiteral("CBRelVPos"));
    CBRelVPos->addItems(VertAnchorTexts());
    // Both offset ranges are provisional too, until SetXRange and SetYRange derive them from the
    // area's size.
    FIPosX = MakeFloatInput(GBPosition, "FIPosX", -100, 100, 1, 1);
    FIPosY = MakeFloatInput(GBPosition, "FIPosY", -100, 100, 1, 1);
    CBBereich = new QComboBox(GBPosition);
    CBBereich->setObjectName(QStringLiteral("CBBereich"));
    PnDrehung = new QWidget(GBPosition);
    PnDrehung->setObjectName(QStringLiteral("PnDrehung"));
    FIDrehung = MakeFloatInput(PnDrehung, "FIDrehung", -180, 180, 1, 1);
    auto* AngleRow = new QHBoxLayout(PnDrehung);
    AngleRow->setContentsMargins(0, 0, 0, 0);
    AngleRow->addWidget(LageCaption("Drehung: ", PnDrehung));
    AngleRow->addWidget(FIDrehung);
    for (int I = 0; I < 6; ++I) {
        BtnGrad[I] = new QPushButton(QString::fromUtf8(AngleButtonCaptions[I]), PnDrehung);
        BtnGrad[I]->setObjectName(QString::fromLatin1(AngleButtonNames[I]));
        BtnGrad[I]->setFixedWidth(40);
        AngleRow->addWidget(BtnGrad[I]);
    }
    AngleRow->addStretch(1);
    auto* Grid = new QGridLayout(GBPosition);
    Grid->addWidget(LageCaption("Horiz. Position: ", GBPosition), 0, 0);
    Grid->addWidget(FIPosX, 0, 1);
    Grid->addWidget(LageCaption("mm", GBPosition), 0, 2);
    Grid->addWidget(CBRelHPos, 0, 3);
    Grid->addWidget(LageCaption("Vert. Position: ", GBPosition), 1, 0);
    Grid->addWidget(FIPosY, 1, 1);
    Grid->addWidget(LageCaption("mm", GBPosition), 1, 2);
    Grid->addWidget(CBRelVPos, 1, 3);
    Grid->addWidget(LageCaption("Übergeordneter Bereich:", GBPosition), 2, 0, 1, 2);
    Grid->addWidget(CBBereich, 2, 3);
    Grid->addWidget(PnDrehung, 3, 0, 1, 4);
    Grid->setColumnStretch(3, 1);

    GBGroesse = new QGroupBox(QStringLiteral(" Größe des Feldes: "), this);
    GBGroesse->setObjectName(QStringLiteral("GBGroesse"));
    PnBreite = SizeRow(GBGroesse, "PnBreite", "Breite: ", {"RBAutoBreite", "RBFesteBreite", "PnWidth", "FIWidth"},
                       RBAutoBreite, RBFesteBreite, PnWidth, FIWidth);
    PnHoehe = SizeRow(GBGroesse, "PnHoehe", "Höhe:", {"RBAutoHoehe", "RBFesteHoehe", "PnHeight", "FIHeight"},
                      RBAutoHoehe, RBFesteHoehe, PnHeight, FIHeight);
    PnAbstand = new QWidget(GBGroesse);
    PnAbstand->setObjectName(QStringLiteral("PnAbstand"));
    FIAbstand = MakeFloatInput(PnAbstand, "FIAbstand", 0, 20, 1, 1);
    auto* AbstandRow = new QHBoxLayout(PnAbstand);
    AbstandRow->setContentsMargins(0, 0, 0, 0);
    AbstandRow->addWidget(LageCaption("Abstand des Textes zum Rand: ", PnAbstand));
    AbstandRow->addWidget(FIAbstand);
    AbstandRow->addWidget(LageCaption("mm", PnAbstand));
    AbstandRow->addStretch(1);
    auto* SizeColumn = new QVBoxLayout(GBGroesse);
    SizeColumn->addWidget(PnBreite);
    SizeColumn->addWidget(PnHoehe);
    SizeColumn->addWidget(PnAbstand);

    CBFixiert = new QCheckBox(QStringLiteral("Feld fixieren (kann nicht mehr mit der Maus verschoben werden)"), this);
    CBFixiert->setObjectName(QStringLiteral("CBFixiert"));
    auto* Outer = new QVBoxLayout(this);
    Outer->addWidget(GBPosition);
    Outer->addWidget(GBGroesse);
    Outer->addWidget(CBFixiert, 0, Qt::AlignLeft);
    Outer->addStretch(1);

    for (TFloatInput* Input : {FIPosX, FIPosY, FIDrehung, FIWidth, FIHeight, FIAbstand}) {
        ReportRange(Input, FMsgRangeError.get());
        Input->OnChangeText = [this](QObject*) { TextInput(); };
    }
    // currentIndexChanged also comes when code changes the index, so these handlers need FLoading
    // or a signal blocker. The clicked signal of the radio buttons comes from the user only; code
    // that calls setChecked has to call the matching handler itself.
    connect(CBRelHPos, &QComboBox::currentIndexChanged, this, [this] { HorzKindChosen(); });
    connect(CBRelVPos, &QComboBox::currentIndexChanged, this, [this] { VertKindChosen(); });
    connect(CBBereich, &QComboBox::currentIndexChanged, this, [this] { BereichChosen(); });
    connect(RBAutoBreite, &QRadioButton::clicked, this, [this] { AutoWidthClicked(); });
    connect(RBAutoHoehe, &QRadioButton::clicked, this, [this] { AutoHeightClicked(); });
    connect(RBFesteBreite, &QRadioButton::clicked, this, [this] { FixedWidthClicked(); });
    connect(RBFesteHoehe, &QRadioButton::clicked, this, [this] { FixedHeightClicked(); });
    FIPosX->OnChangeValue = [this](QObject*) {
        if (FLoading)
            return;
        // An offset from the centre makes an automatic width fixed.
        if (RBAutoBreite->isChecked() && FIPosX->Value() != 0) {
            // Checking the button emits no clicked, so the handler is called by hand. The host
            // hears OnSizeChange first and OnPositionChange after it.
            RBFesteBreite->setChecked(true);
            FixedWidthClicked();
        }
        Fire(OnPositionChange);
    };
    // The same rule for the height: an offset of 0 leaves it automatic, one of 5 makes it fixed.
    FIPosY->OnChangeValue = [this](QObject*) {
        if (FLoading)
            return;
        if (RBAutoHoehe->isChecked() && FIPosY->Value() != 0) {
            RBFesteHoehe->setChecked(true);
            FixedHeightClicked();
        }
        Fire(OnPositionChange);
    };
    FIWidth->OnChangeValue = [this](QObject*) {
        if (!FLoading)
            Fire(OnSizeChange);
    };
    FIHeight->OnChangeValue = [this](QObject*) {
        if (!FLoading)
            Fire(OnSizeChange);
    };
    // The distance goes to the host as a value in tenths; the field itself gets it in
    // StoreToField.
    FIAbstand->OnChangeValue = [this](QObject*) {
        if (!FLoading && OnAbstandChange)
            OnAbstandChange(this, Tenths(FIAbstand));
    };
    FIDrehung->OnChangeValue = [this](QObject*) {
        if (!FLoading && OnAngleChange)
            OnAngleChange(this, float(FIDrehung->Value()));
    };
    for (int I = 0; I < 6; ++I)
        connect(BtnGrad[I], &QPushButton::clicked, this, [this, I] {
            if (FLoading)
                return;
            // The direct call below reports the angle on each click, even if the input already
            // shows that value.
            FIDrehung->SetValue(AngleButtonValues[I]);
            if (OnAngleChange)
                OnAngleChange(this, AngleButtonValues[I]);
        });
    connect(CBFixiert, &QCheckBox::clicked, this, [this](bool Checked) {
        if (FLoading || !FFeld)
            return;
        // Written into the bound field at once, unlike sizes and offsets, and reported through
        // OnTextInput.
        FFeld->Fixiert = Checked;
        TextInput();
    });
}

TFraLageGroesse::~TFraLageGroesse() = default;

void TFraLageGroesse::LoadFromField(TFeldBasis* Feld, bool LockSize)
{
    // Filling the controls sets off their change handlers; with this flag up they return at once,
    // so loading neither alters the field nor fires events.
    FLoading = true;
    try {
        FFeld = Feld;
        // Only a TLayoutBereich has a parent area to ask for; for another kind of area, or none,
        // the cast gives null and the area's own size is the limit.
        const auto* Bereich = dynamic_cast<const TLayoutBereich*>(Feld->Bereich);
        if (Feld->Bereich) {
            FOrigin = Feld->Bereich->GetDrawRect().topLeft();
            FContent = Feld->Bereich->GetContentRect();
            FAreaWidth = float(Feld->Bereich->GetRect().width());
            FAreaHeight = float(Feld->Bereich->GetRect().height());
        }
        // A sub-area's fields may be as large as its parent area.
        const QRectF Top = Bereich && Bereich->Parent ? Bereich->Parent->GetRect() : QRectF(0, 0, FAreaWidth, FAreaHeight);
        // Tenths become millimetres, so an area 2100 wide allows 210. The lower bound of 1 keeps
        // the maximum from falling below the input's minimum of 1.
        FIWidth->SetMax(std::max(1.0, Top.width() / 10));
        FIHeight->SetMax(std::max(1.0, Top.height() / 10));
        // The kinds come before the ranges, which depend on them, and the ranges before the values
        // set further down, so that these meet the limits of this field and not those of the one
        // loaded before.
        FHKind = Feld->RelHPos;
        FVKind = Feld->RelVPos;
        SetXRange();
        SetYRange();
        RBAutoBreite->setChecked(Feld->AutoBreite);
        RBFesteBreite->setChecked(!Feld->AutoBreite);
        PnWidth->setEnabled(!Feld->AutoBreite);
        RBAutoHoehe->setChecked(Feld->AutoHoehe);
        RBFesteHoehe->setChecked(!Feld->AutoHoehe);
        // The height input needs both a fixed height and an enabled row; a row switched off by
        // SetHeightEnabled stays off across a load.
        PnHeight->setEnabled(!Feld->AutoHoehe && PnHoehe->isEnabled());

        CBBereich->clear();
        std::vector<TBereichListItem> Bereiche;
        // Without a layout sheet or an area the list stays empty, and the box is disabled below
        // because there is no choice to make.
        if (GetLayoutBlatt() && Feld->Bereich)
            GetLayoutBlatt()->ListFeldBereiche(Feld->Bereich->GetSheetKind(), Bereiche);
        std::sort(Bereiche.begin(), Bereiche.end(),
                  [](const TBereichListItem& A, const TBereichListItem& B) { return A.Name < B.Name; });
        for (const TBereichListItem& Item : Bereiche) {
            // The entry holds a bare pointer that has passed through void*, so BereichChosen must
            // cast it back to the same type, and the area must outlive the entry.
            CBBereich->addItem(Item.Name, QVariant::fromValue(static_cast<void*>(Item.Bereich)));
            if (static_cast<TFeldBereich*>(Item.Bereich) == Feld->Bereich)
                CBBereich->setCurrentIndex(CBBereich->count() - 1);
        }
        CBBereich->setEnabled(CBBereich->count() > 1);

        FIPosX->SetValue(Feld->PosX / 10);
        FIPosY->SetValue(Feld->PosY / 10);
        FIWidth->SetValue(Feld->Width / 10);
        FIHeight->SetValue(Feld->Height / 10);
        CBRelHPos->setCurrentIndex(IndexOfKind(FHKind));
        CBRelVPos->setCurrentIndex(IndexOfKind(FVKind));
        FIAbstand->SetValue(Feld->Abstand / 10);
        FIDrehung->SetValue(Feld->GetAngle());
        PnDrehung->setEnabled(Feld->CanRotate());
        // LockSize fixes the choice between automatic and fixed only; the number inputs keep the
        // state set above.
        for (QRadioButton* B : {RBAutoBreite, RBAutoHoehe, RBFesteBreite, RBFesteHoehe})
            B->setEnabled(!LockSize);
        CBFixiert->setChecked(Feld->Fixiert);
        // Computes the automatic size without showing it: the inputs keep the size stored in the
        // field until UpdateAutoSize runs.
        ComputeAutoSize();
    } catch (...) {
        // If the flag stayed set after an exception, the handlers would ignore the user from then
        // on.
        FLoading = false;
        throw;
    }
    FLoading = false;
}

// The area is not written here, because BereichChosen has already moved the bound field to it.
void TFraLageGroesse::StoreToField(TFeldBasis* Feld) const
{
    StorePosition(Feld);
    StoreSize(Feld);
    Feld->Abstand = Tenths(FIAbstand);
    Feld->SetAngle(float(FIDrehung->Value()));
    Feld->Fixiert = CBFixiert->isChecked();
}

void TFraLageGroesse::StoreSize(TFeldBasis* Feld) const
{
    // The numbers are stored for an automatic size too; the two flags then tell how they came
    // about.
    Feld->SetWidth(Tenths(FIWidth));
    Feld->SetHeight(Tenths(FIHeight));
    Feld->AutoBreite = RBAutoBreite->isChecked();
    Feld->AutoHoehe = RBAutoHoehe->isChecked();
}

void TFraLageGroesse::StorePosition(TFeldBasis* Feld) const
{
    // The offsets in the inputs count from the anchor kinds chosen in the lists, so kinds and
    // offsets are stored together.
    Feld->SetHorzAnchor(KindOfIndex(CBRelHPos->currentIndex()));
    Feld->SetVertAnchor(KindOfIndex(CBRelVPos->currentIndex()));
    Feld->SetX(Tenths(FIPosX));
    Feld->SetY(Tenths(FIPosY));
}

// The enabled state of PnHoehe doubles as the mark that the height is free. While it is off,
// ComputeAutoSize makes both sizes equal and the width's buttons pull the height's buttons along.
// Qt also reports a widget as disabled when one of its parents is, so disabling the whole frame
// has the same effect on these checks.
void TFraLageGroesse::SetHeightEnabled(bool Enabled)
{
    PnHoehe->setEnabled(Enabled);
    PnHeight->setEnabled(Enabled && RBFesteHoehe->isChecked());
}

// A centred field is offset from the middle, so half the area's width reaches the edge: 2100
// tenths allow 105 mm either way, and 210 mm for the other kinds. It reads FHKind, which must be
// up to date before the call.
void TFraLageGroesse::SetXRange()
{
    const double Max = FHKind == faMitte ? FAreaWidth / 20.0 : FAreaWidth / 10.0;
    FIPosX->SetMin(-Max);
    FIPosX->SetMax(Max);
}

void TFraLageGroesse::SetYRange()
{
    const double Max = FVKind == faMitte ? FAreaHeight / 20.0 : FAreaHeight / 10.0;
    FIPosY->SetMin(-Max);
    FIPosY->SetMax(Max);
}

// The automatic size is the area's content size in tenths, never negative. With the height row
// disabled both become the smaller side: a content of 1900 by 2770 gives 1900 by 1900.
void TFraLageGroesse::ComputeAutoSize()
{
    FAutoWidth = float(std::max(0.0, FContent.width()));
    FAutoHeight = float(std::max(0.0, FContent.height()));
    if (!PnHoehe->isEnabled())
        FAutoWidth = FAutoHeight = std::min(FAutoWidth, FAutoHeight);
}

// Shows the computed size in the inputs whose button is on automatic; a fixed width or height is
// left alone.
void TFraLageGroesse::UpdateAutoSize()
{
    if (!RBAutoBreite->isChecked() && !RBAutoHoehe->isChecked())
        return;
    ComputeAutoSize();
    if (RBAutoBreite->isChecked())
        FIWidth->SetValue(FAutoWidth / 10);
    if (RBAutoHoehe->isChecked())
        FIHeight->SetValue(FAutoHeight / 10);
}

void TFraLageGroesse::HorzKindChosen()
{
    if (FLoading)
        return;
    // The field stays where it is: its left edge by the old kind becomes an
    // offset by the new one, and the width becomes fixed.
    const float Width = RBAutoBreite->isChecked() ? FAutoWidth : Tenths(FIWidth);
    const float Left = AnchorToAbsX(FHKind, FOrigin, FContent, Width, Tenths(FIPosX));
    // The switch of kind has to fall between the two conversions: the one above still reads the
    // offset by the old kind, the one below writes it by the new kind. The range follows first,
    // since the new offset may lie outside the old limits.
    FHKind = KindOfIndex(CBRelHPos->currentIndex());
    SetXRange();
    FIPosX->SetValue(AbsToAnchorX(FHKind, FOrigin, FContent, Width, Left) / 10);
    // Has to come before the next step, which unchecks the automatic button; the width that was in
    // force thus becomes the fixed one and the field does not change its size.
    if (RBAutoBreite->isChecked())
        FIWidth->SetValue(Width / 10);
    RBFesteBreite->setChecked(true);
    FixedWidthClicked();
    Fire(OnPositionChange);
}

void TFraLageGroesse::VertKindChosen()
{
    if (FLoading)
        return;
    // The same steps as in HorzKindChosen, with the top edge held in place and the height made
    // fixed.
    const float Height = RBAutoHoehe->isChecked() ? FAutoHeight : Tenths(FIHeight);
    const float Top = AnchorToAbsY(FVKind, FOrigin, FContent, Height, Tenths(FIPosY));
    FVKind = KindOfIndex(CBRelVPos->currentIndex());
    SetYRange();
    FIPosY->SetValue(AbsToAnchorY(FVKind, FOrigin, FContent, Height, Top) / 10);
    if (RBAutoHoehe->isChecked())
        FIHeight->SetValue(Height / 10);
    RBFesteHoehe->setChecked(true);
    FixedHeightClicked();
    Fire(OnPositionChange);
}

void TFraLageGroesse::AutoWidthClicked()
{
    if (FLoading)
        return;
    if (RBAutoBreite->isChecked()) {
        // An automatic width is centred.
        {
            // Without the blocker the new index would run HorzKindChosen, which would turn the
            // width back to fixed. As that handler is skipped, kind and range are brought up to
            // date by hand below.
            const QSignalBlocker Quiet(CBRelHPos);
            CBRelHPos->setCurrentIndex(IndexOfKind(faMitte));
        }
        FHKind = faMitte;
        SetXRange();
        // Zero is the one offset that the handler of FIPosX accepts without making the width
        // fixed.
        FIPosX->SetValue(0);
        UpdateAutoSize();
    }
    PnWidth->setEnabled(false);
    // With the height row disabled the height follows the width, so it becomes automatic too.
    // AutoHeightClicked fires OnSizeChange itself, so the host hears it twice.
    if (!PnHoehe->isEnabled() && !RBAutoHoehe->isChecked()) {
        RBAutoHoehe->setChecked(true);
        AutoHeightClicked();
    }
    Fire(OnSizeChange);
}

void TFraLageGroesse::AutoHeightClicked()
{
    if (FLoading)
        return;
    // Mirrors AutoWidthClicked for the vertical direction, but never changes the width's buttons;
    // only the width leads.
    if (RBAutoHoehe->isChecked()) {
        {
            const QSignalBlocker Quiet(CBRelVPos);
            CBRelVPos->setCurrentIndex(IndexOfKind(faMitte));
        }
        FVKind = faMitte;
        SetYRange();
        FIPosY->SetValue(0);
        UpdateAutoSize();
    }
    PnHeight->setEnabled(false);
    Fire(OnSizeChange);
}

void TFraLageGroesse::FixedWidthClicked()
{
    if (FLoading)
        return;
    PnWidth->setEnabled(true);
    // The counterpart to the coupling in AutoWidthClicked: a height that follows the width becomes
    // fixed with it. FixedHeightClicked does not call back, so the two cannot loop.
    if (!PnHoehe->isEnabled() && !RBFesteHoehe->isChecked()) {
        RBFesteHoehe->setChecked(true);
        FixedHeightClicked();
    }
    Fire(OnSizeChange);
}

void TFraLageGroesse::FixedHeightClicked()
{
    if (FLoading)
        return;
    // A fixed height that follows the width stays closed to typing, because its row is disabled.
    PnHeight->setEnabled(PnHoehe->isEnabled());
    Fire(OnSizeChange);
}

void TFraLageGroesse::BereichChosen()
{
    // The index is -1 when the list is empty or has no selection.
    if (FLoading || !FFeld || CBBereich->currentIndex() < 0)
        return;
    auto* Bereich = static_cast<TLayoutBereich*>(CBBereich->currentData().value<void*>());
    if (!Bereich)
        return;
    // The field changes its area right away, before the host is told, so OnBereichChange finds it
    // already moved.
    FFeld->SetBereich(Bereich);
    UpdateAutoSize();
    if (OnBereichChange)
        OnBereichChange(this, Bereich);
}

void TFraLageGroesse::TextInput()
{
    // Reports typing in the inputs and clicks on CBFixiert; loading stays silent.
    if (!FLoading)
        Fire(OnTextInput);
}

// An event the host has not set is skipped, as calling an empty std::function would throw.
void TFraLageGroesse::Fire(const std::function<void(QObject*)>& Event)
{
    if (Event)
        Event(this);
}

/*
 * Shows one fill and writes the user's choices straight into it. FFill is the fill being edited;
 * FOwned holds it too when the host handed over a copy, and is empty for a borrowed fill. Both
 * load methods end in ShowFill, which sets the controls under FLoading so that their handlers do
 * not write back. A user's change runs through CheckedChanged or BlendChanged into the fill and
 * then through DoChange to the preview and the host.
 */
#include "dialogs/TFraFuellung3.h"

#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "controls/Panels.h"
#include "document/TLayoutBasis.h"
#include "fills/TBlendInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The preview box: the fill at 0.4 pixels per model unit over a
// checkerboard.
class TFillPreview : public QWidget
{
public:
    TFillPreview(QWidget* Parent, const TFraFuellung3* Frame) : QWidget(Parent), FFrame(Frame) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter Canvas(this);
        // The fill is fetched from the frame at each paint, so after a new fill is bound an
        // update() is enough.
        TFillInfo::DrawPreview(FFrame->Fill(), Canvas, rect());
    }

private:
    const TFraFuellung3* FFrame;
};

// Colour boxes open the colour dialog with its alpha choice.
void ChooseColour(QWidget* Parent, quint32& Color, quint8& Alpha, bool& Changed)
{
    Changed = TDlgColors::ExecuteWithAlpha(Color, Alpha, Parent);
}

} // namespace

TFraFuellung3::TFraFuellung3(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FraFuellung"));
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    CPFuellung = new TVarnCheckPanel(this);
    CPFuellung->setObjectName(QStringLiteral("CPFuellung"));
    CPFuellung->SetCaption(QStringLiteral("Füllung:"));
    CPFuellung->SetChecked(true);
    Outer->addWidget(CPFuellung);
    auto* Inner = new QVBoxLayout(CPFuellung);
    Inner->setContentsMargins(6, 20, 6, 6);
    Inner->setSpacing(4);
    PBPreview = new TFillPreview(CPFuellung, this);
    PBPreview->setObjectName(QStringLiteral("PBPreview"));
    PBPreview->setMinimumSize(200, 70);
    Inner->addWidget(PBPreview, 1);
    CBFarben = new TColorBlend(CPFuellung);
    CBFarben->setObjectName(QStringLiteral("CBFarben"));
    CBFarben->setMinimumHeight(24);
    Inner->addWidget(CBFarben);
    CBFarben->OnColorBox1Click = [this](QObject*, quint32& C, quint8& A, bool& Changed) {
        ChooseColour(this, C, A, Changed);
    };
    CBFarben->OnColorBox2Click = [this](QObject*, quint32& C, quint8& A, bool& Changed) {
        ChooseColour(this, C, A, Changed);
    };
    CBFarben->OnChange = [this](TColorBlend*) { BlendChanged(); };
    // Connected after the SetChecked above, so the initial state is not reported as a change.
    connect(CPFuellung, &TVarnCheckPanel::CheckedChanged, this, &TFraFuellung3::CheckedChanged);
}

TFraFuellung3::~TFraFuellung3() = default;

void TFraFuellung3::SetCaption(const QString& Caption)
{
    CPFuellung->SetCaption(Caption);
}

void TFraFuellung3::LoadFill(TFillInfo* Fill, bool Flag, void* Owner)
{
    // Loading the very fill the frame owns must not free it, or FFill would dangle; any other fill
    // ends the life of the old copy.
    if (FOwned && FOwned.get() != Fill)
        FOwned.reset();
    FFill = Fill;
    FFlag = Flag;
    FOwner = Owner;
    ShowFill();
}

void TFraFuellung3::LoadFillCopy(std::unique_ptr<TFillInfo> Fill, void* Owner)
{
    // The move frees a copy still held from an earlier load; FFill then only points into FOwned.
    FOwned = std::move(Fill);
    FFill = FOwned.get();
    FFlag = true;
    FOwner = Owner;
    ShowFill();
}

void TFraFuellung3::StoreFill(TLayoutBereich& Bereich)
{
    // A borrowed fill was edited in place, so there is nothing to hand over.
    if (!FOwned)
        return;
    FFill = nullptr;
    Bereich.SetFill(std::move(FOwned));
}

void TFraFuellung3::DiscardFill()
{
    // A borrowed fill is only forgotten here, not freed, because FOwned is empty then.
    FOwned.reset();
    FFill = nullptr;
    PBPreview->update();
}

void TFraFuellung3::SetFrameEnabled(bool Enabled)
{
    setEnabled(Enabled);
    CPFuellung->SetEnabled(Enabled);
}

void TFraFuellung3::ShowFill()
{
    // Without this guard a control that reports its new value would write it back: a picture
    // layer, shown as the default gradient, could be replaced by that gradient just by loading it.
    FLoading = true;
    CPFuellung->SetChecked(FFill && FFill->Filled);
    // The gradient of the first layer; another kind shows the default
    // gradient and stays until a colour or gradient is chosen.
    const auto* Blend = FFill ? dynamic_cast<const TFillBlending*>(FFill->FirstLayer()) : nullptr;
    const TBlendInfo Shown = Blend ? Blend->Blend : TBlendInfo();
    CBFarben->LoadBlend(Shown.Color1, Shown.Color2, Shown.Mode);
    FLoading = false;
    PBPreview->update();
}

void TFraFuellung3::CheckedChanged()
{
    if (FLoading || !FFill)
        return;
    // Only the flag: layers, pattern and structure stay for switching back.
    FFill->Filled = CPFuellung->Checked();
    DoChange();
}

void TFraFuellung3::BlendChanged()
{
    // Without a fill the colour controls have no effect.
    if (FLoading || !FFill)
        return;
    ARGB Color1 = 0, Color2 = 0;
    int Kind = 0;
    CBFarben->StoreBlend(Color1, Color2, Kind);
    auto Chosen = TFillBlending::CreateBlend(quint8(Kind), Color1, Color2);
    FFill->SetBlending(*Chosen);
    DoChange();
}

void TFraFuellung3::DoChange()
{
    PBPreview->update();
    // Calling an empty std::function would throw, so a host may leave OnChange unset.
    if (OnChange)
        OnChange(this);
}

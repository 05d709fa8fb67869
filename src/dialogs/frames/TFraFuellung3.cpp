/*
 * Keeps one bound fill and draws it in a preview that also takes the double click. FFill is the
 * fill being shown and edited; FOwned is set only when the frame holds a copy of its own, and
 * FFill then points into it. Loading binds a fill and refreshes the controls silently, while user
 * edits change the fill directly and end in DoChange, which repaints and tells the host. After
 * StoreFill or DiscardFill nothing is bound, and edits do nothing until the next load.
 */
#include "dialogs/frames/TFraFuellung3.h"

#include "controls/ImageButtons.h"
#include "controls/Panels.h"
#include "dialogs/fill/TDlgFuellung.h"
#include "document/TLayoutBasis.h"
#include "fills/TFillInfo.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The preview box: the fill at 0.4 pixels per model unit over a
// checkerboard; a double click opens the fill dialog.
class TFill3Preview : public QWidget
{
public:
    TFill3Preview(QWidget* Parent, TFraFuellung3* Frame) : QWidget(Parent), FFrame(Frame) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter Canvas(this);
        // Fill() is null before the first load and after a store or discard, so DrawPreview has to
        // accept null.
        TFillInfo::DrawPreview(FFrame->Fill(), Canvas, rect());
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { FFrame->EditFill(); }

private:
    TFraFuellung3* FFrame;
};

} // namespace

TFraFuellung3::TFillDialog& TFraFuellung3::FillDialog()
{
    // One function shared by all frames, created on first use, so it can be assigned through the
    // reference at any time.
    static TFillDialog Dialog;
    return Dialog;
}

TFraFuellung3::TFraFuellung3(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FraFuellung"));
    resize(400, 120);
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    CPFuellung = new TVarnCheckPanel(this);
    CPFuellung->setObjectName(QStringLiteral("CPFuellung"));
    CPFuellung->SetCaption(QStringLiteral("Füllung:"));
    CPFuellung->SetChecked(true);
    Outer->addWidget(CPFuellung);
    auto* Inner = new QVBoxLayout(CPFuellung);
    Inner->setContentsMargins(4, 19, 7, 6);
    PBPreview = new TFill3Preview(CPFuellung, this);
    PBPreview->setObjectName(QStringLiteral("PBPreview"));
    PBPreview->setMinimumSize(120, 60);
    Inner->addWidget(PBPreview, 1);
    // The button lies over the preview's top left corner.
    BtnFuellung = new TImgSpeedBtn(PBPreview);
    BtnFuellung->setObjectName(QStringLiteral("BtnFuellung"));
    BtnFuellung->SetDefaultImages(true);
    BtnFuellung->SetDefaultSize(dsImages18);
    BtnFuellung->SetEnabledIndex(15);
    BtnFuellung->SetDisabledIndex(15);
    BtnFuellung->SetAutoRepeat(false);
    BtnFuellung->setGeometry(0, 0, 25, 25);
    connect(BtnFuellung, &TCustomSpeedBtn::Clicked, this, &TFraFuellung3::EditFill);
    connect(CPFuellung, &TVarnCheckPanel::CheckedChanged, this, &TFraFuellung3::CheckedChanged);
}

TFraFuellung3::~TFraFuellung3() = default;

void TFraFuellung3::SetCaption(const QString& Caption)
{
    CPFuellung->SetCaption(Caption);
}

void TFraFuellung3::LoadFill(TFillInfo* Fill, bool Flag, void* Owner)
{
    // Loading the very fill the frame owns must not free it, or FFill would point at a dead
    // object.
    if (FOwned && FOwned.get() != Fill)
        FOwned.reset();
    FFill = Fill;
    FFlag = Flag;
    FOwner = Owner;
    ShowFill();
}

void TFraFuellung3::LoadFillCopy(std::unique_ptr<TFillInfo> Fill, void* Owner)
{
    FOwned = std::move(Fill);
    FFill = FOwned.get();
    FFlag = true;
    FOwner = Owner;
    ShowFill();
}

void TFraFuellung3::StoreFill(TLayoutBereich& Bereich)
{
    if (!FOwned)
        return;
    // Cleared first, because the area owns the fill from the next line on and may free it.
    FFill = nullptr;
    Bereich.SetFill(std::move(FOwned));
}

void TFraFuellung3::DiscardFill()
{
    FOwned.reset();
    FFill = nullptr;
    PBPreview->update();
}

void TFraFuellung3::SetEnabled(bool Enabled)
{
    setEnabled(Enabled);
    CPFuellung->SetEnabled(Enabled);
}

void TFraFuellung3::ShowFill()
{
    // Setting the check box can run CheckedChanged; the flag keeps a mere load from writing to the
    // fill or firing OnChange.
    FLoading = true;
    CPFuellung->SetChecked(FFill && FFill->Filled);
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

void TFraFuellung3::EditFill()
{
    if (!FFill || !isEnabled())
        return;
    // The conditional makes a temporary copy, which the const reference keeps alive until the end
    // of the method.
    const TFillDialog& Dialog = FillDialog() ? FillDialog() : TFillDialog(&TDlgFuellung::Execute);
    if (Dialog(*FFill, FOwner, window()))
        DoChange();
}

void TFraFuellung3::DoChange()
{
    PBPreview->update();
    if (OnChange)
        OnChange(this);
}

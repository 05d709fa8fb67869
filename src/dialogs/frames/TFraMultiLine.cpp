/*
 * Shows one stripe of a compound line as a row of controls and writes edits straight into it.
 * LoadLine binds the row to a stripe and its place in the list, and must run before edits have an
 * effect. A change of colour, position or width is stored first and then announced through
 * OnChange. The move and delete buttons only report the row's index.
 */
#include "dialogs/frames/TFraMultiLine.h"

#include "controls/ColorStuff.h"
#include "controls/ImageButtons.h"
#include "controls/NumInputs.h"
#include "dialogs/frames/FrameControls.h"
#include "fills/TLineInfo.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/messages/TExtDialog.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

TImgSpeedBtn* RowButton(QWidget* Parent, const char* Name, int Image)
{
    auto* B = new TImgSpeedBtn(Parent);
    B->setObjectName(QString::fromLatin1(Name));
    B->SetDefaultImages(true);
    B->SetEnabledIndex(Image);
    B->SetDisabledIndex(Image);
    B->setFixedSize(24, 24);
    return B;
}

} // namespace

TFraMultiLine::TFraMultiLine(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("TFraMultiLine"));
    FMsgRangeError = MakeFrameRangeMessage(this);
    PnMultiLine = new QWidget(this);
    PnMultiLine->setObjectName(QStringLiteral("PnMultiLine"));
    CBLineColor = MakeColourBox(PnMultiLine, "CBLineColor", [this] {
        if (FLoading || !FStripe)
            return;
        FStripe->SetColor(CBLineColor->GetARGB());
        DoChange();
    });
    IILinePos = MakeIntInput(PnMultiLine, "IILinePos", 0, 100, 5);
    IILineWidth = MakeIntInput(PnMultiLine, "IILineWidth", 10, 90, 5);
    ReportRange(IILinePos, FMsgRangeError.get());
    ReportRange(IILineWidth, FMsgRangeError.get());
    BtnMoveUp = RowButton(PnMultiLine, "BtnMoveUp", 22);
    BtnMoveDown = RowButton(PnMultiLine, "BtnMoveDown", 23);
    BtnDelete = RowButton(PnMultiLine, "BtnDelete", 13);

    auto* Row = new QHBoxLayout(PnMultiLine);
    Row->setContentsMargins(2, 1, 2, 1);
    Row->addWidget(CBLineColor);
    Row->addWidget(new QLabel(QStringLiteral("Pos.:"), PnMultiLine));
    Row->addWidget(IILinePos);
    Row->addWidget(new QLabel(QStringLiteral("%"), PnMultiLine));
    Row->addWidget(new QLabel(QStringLiteral("Dicke:"), PnMultiLine));
    Row->addWidget(IILineWidth);
    Row->addWidget(new QLabel(QStringLiteral("%"), PnMultiLine));
    Row->addWidget(BtnMoveUp);
    Row->addWidget(BtnMoveDown);
    Row->addWidget(BtnDelete);
    Row->addStretch(1);
    auto* Outer = new QHBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    Outer->addWidget(PnMultiLine);

    IILinePos->OnChangeValue = [this](QObject*) {
        if (FLoading || !FStripe)
            return;
        // The input holds whole percent and the stripe a fraction, so 35 is stored as 0.35.
        FStripe->SetPosition(float(IILinePos->Value()) / 100);
        DoChange();
    };
    IILineWidth->OnChangeValue = [this](QObject*) {
        if (FLoading || !FStripe)
            return;
        FStripe->SetWidth(float(IILineWidth->Value()) / 100);
        DoChange();
    };
    // The index passed on is the one from the last LoadLine, so the host must load the rows again
    // after it reorders the list.
    connect(BtnMoveUp, &TCustomSpeedBtn::Clicked, this, [this] {
        if (OnMoveUp)
            OnMoveUp(this, FIndex);
    });
    connect(BtnMoveDown, &TCustomSpeedBtn::Clicked, this, [this] {
        if (OnMoveDown)
            OnMoveDown(this, FIndex);
    });
    connect(BtnDelete, &TCustomSpeedBtn::Clicked, this, [this] {
        if (OnDelete)
            OnDelete(this, FIndex);
    });
}

// Defined here because the unique_ptr member needs the complete TExtDialog, which the header only
// declares.
TFraMultiLine::~TFraMultiLine() = default;

void TFraMultiLine::LoadLine(TMultiLineInfo* Stripe, int Index, int Count)
{
    // While the flag is set, the change handlers return early. Otherwise loading could write
    // rounded values back: a position of 0.333 shows as 33 and would come back as 0.33.
    FLoading = true;
    FStripe = Stripe;
    FIndex = Index;
    FCount = Count;
    CBLineColor->SetARGB(Stripe->GetColor());
    IILinePos->SetValue(Round(Stripe->GetPosition() * 100));
    IILineWidth->SetValue(Round(Stripe->GetWidth() * 100));
    FLoading = false;
    UpdateButtons();
}

void TFraMultiLine::SetEnabled(bool Enabled)
{
    setEnabled(Enabled);
    PnMultiLine->setEnabled(Enabled);
    UpdateButtons();
}

void TFraMultiLine::UpdateButtons()
{
    // With three stripes, index 0 can only move down and index 2 only up. A single stripe can
    // neither move nor be deleted.
    const bool On = PnMultiLine->isEnabled();
    BtnMoveUp->setEnabled(On && FIndex > 0);
    BtnMoveDown->setEnabled(On && FIndex < FCount - 1);
    BtnDelete->setEnabled(On && FCount > 1);
}

void TFraMultiLine::DoChange()
{
    if (OnChange)
        OnChange(this);
}

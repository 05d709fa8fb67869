#include "dialogs/fill/TFraFuellung.h"

#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/DlgColors.h"
#include "controls/TImgButton.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "fills/TFillBasic.h"
#include "fills/TGPMusterBox.h"
#include "foundation/startup/ProductConstants.h"
#include "pictures/TBildBasis.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TFraFuellung::TPictureDialog& TFraFuellung::PictureDialog()
{
    // The picture dialog on the fill's picture; a fill's picture has no
    // frame line of its own.
    static TPictureDialog Dialog = [](TFillImage& Fill, QWidget*) { TDlgBilder::Execute(&Fill.Picture(), false); };
    return Dialog;
}

TFraFuellung::TFraFuellung(QWidget* Parent)
    : TFillKindFrame(Parent, QStringLiteral("FraFuellung"), QSize(400, 125))
{
    // The hatch colours, shown in the style list too.
    const auto HatchColour = [this](TVarnColorBox* Box, std::function<void(ARGB)> Take) {
        Box->OnChanged = [this, Take](TVarnColorBox* Sender) {
            if (FUpdating || !FHatch)
                return;
            Take(Sender->GetARGB());
            DoChange();
        };
    };
    HatchColour(CBVGFarbe, [this](ARGB Color) {
        CBSchraffur->SetForeARGB(Color);
        FHatch->Hatch.ForeColor = Color;
    });
    HatchColour(CBHGFarbe, [this](ARGB Color) {
        CBSchraffur->SetBackARGB(Color);
        FHatch->Hatch.BackColor = Color;
    });

    const std::pair<QRadioButton*, int> Kinds[] = {
        {RBKeine, fkNone}, {RBBild, fkImage}, {RBFarbe, fkBlending}, {RBMuster, fkTexture}, {RBSchraffur, fkHatch}};
    for (const auto& [Button, Kind] : Kinds)
        connect(Button, &QRadioButton::clicked, this, [this, Kind = Kind] { KindClicked(Kind); });
    connect(BtnBild, &QPushButton::clicked, this, &TFraFuellung::EditPicture);
    CBFarbe->OnChange = [this](TColorBlend*) {
        if (FUpdating || !FBlending)
            return;
        ARGB Color1 = 0, Color2 = 0;
        int Mode = 0;
        CBFarbe->StoreBlend(Color1, Color2, Mode);
        FBlending->Blend = TBlendInfo(quint8(Mode), Color1, Color2);
        DoChange();
    };
    MBMuster->OnChange = [this](TGPMusterBox*) {
        if (FUpdating || !FTexture)
            return;
        TakeTexture();
        DoChange();
    };
    connect(CBSchraffur, &QComboBox::currentIndexChanged, this, [this] {
        if (FUpdating || !FHatch)
            return;
        FHatch->Hatch.HatchStyle = CBSchraffur->GetHatchStyle();
        DoChange();
    });
    UpdateEnabled(true);
}

void TFraFuellung::LoadFill(int Kind, TFillImage* Image, bool PicturesAllowed, TFillHatch* Hatch,
                            TFillTexture* Texture, TFillBlending* Blending)
{
    FUpdating = true;
    FFillKind = Kind;
    FImage = Image;
    FHatch = Hatch;
    FTexture = Texture;
    FBlending = Blending;
    Owner = nullptr;
    RBBild->setVisible(PicturesAllowed);
    BtnBild->setVisible(PicturesAllowed);
    if (FFillKind == fkImage && !PicturesAllowed)
        FFillKind = fkNone;
    QRadioButton* const Buttons[] = {RBKeine, RBBild, RBFarbe, RBMuster, RBSchraffur};
    Buttons[FFillKind >= fkNone && FFillKind <= fkHatch ? FFillKind : fkNone]->setChecked(true);
    UpdateEnabled(GBFuellung->isEnabled());
    CBFarbe->LoadBlend(Blending->Blend.Color1, Blending->Blend.Color2, Blending->Blend.Mode);
    MBMuster->SetTargetFolder(PatternFolder);
    MBMuster->ReloadItems();
    MBMuster->SelectTextureName(Texture->GetTextureName());
    TakeTexture();
    CBSchraffur->AssignHatch(Hatch->Hatch.BackColor, Hatch->Hatch.ForeColor, Hatch->Hatch.HatchStyle);
    CBVGFarbe->SetARGB(Hatch->Hatch.ForeColor);
    CBHGFarbe->SetARGB(Hatch->Hatch.BackColor);
    FUpdating = false;
}

TFillBasic* TFraFuellung::SelectedFill() const
{
    switch (FFillKind) {
    case fkImage:
        return FImage;
    case fkBlending:
        return FBlending;
    case fkTexture:
        return FTexture;
    case fkHatch:
        return FHatch;
    default:
        return nullptr;
    }
}

void TFraFuellung::UpdateEnabled(bool Enabled)
{
    GBFuellung->setEnabled(Enabled);
    BtnBild->setEnabled(Enabled && RBBild->isChecked());
    CBFarbe->SetEnabled(Enabled && RBFarbe->isChecked());
    MBMuster->setEnabled(Enabled && RBMuster->isChecked());
    PnSchraffur->setEnabled(Enabled && RBSchraffur->isChecked());
}

void TFraFuellung::KindClicked(int Kind)
{
    if (FUpdating)
        return;
    FFillKind = Kind;
    UpdateEnabled(GBFuellung->isEnabled());
    // A picture fill without a picture asks for one at once.
    if (Kind == fkImage && FImage && FImage->Picture().IsEmpty()) {
        EditPicture();
        return;
    }
    DoChange();
}

void TFraFuellung::EditPicture()
{
    if (!FImage)
        return;
    PictureDialog()(*FImage, window());
    if (FImage->Picture().IsEmpty()) {
        // Nothing chosen: back to no fill.
        FUpdating = true;
        FFillKind = fkNone;
        RBKeine->setChecked(true);
        UpdateEnabled(GBFuellung->isEnabled());
        FUpdating = false;
    }
    DoChange();
}

void TFraFuellung::TakeTexture()
{
    if (FTexture)
        FTexture->Texture = MBMuster->GetTexture();
}

void TFraFuellung::DoChange()
{
    if (OnChange)
        OnChange(this);
}

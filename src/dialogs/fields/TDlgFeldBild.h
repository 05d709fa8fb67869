// The picture field's property dialog ("Eigenschaften des Bildfeldes:"):
// the picture and its vignette, the alignment of the picture inside the
// field, the field's shadow and its position and size, in the framework of
// TFeldDialog. A newly drawn picture field asks for its picture before the
// dialog shows. Without an area the field has neither shadow nor position.
#pragma once

#include "dialogs/framework/TFeldDialog.h"

#include <memory>

class QCheckBox;
class QRadioButton;
class TExtDialog;
class TFraBild;
class TFraLageGroesse;
class TFraSchatten;

class TDlgFeldBild : public TFeldDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldBild(QWidget* Parent = nullptr);
    ~TDlgFeldBild() override;

    // As TFeldDialog::Execute; a new field first asks for its picture.
    bool Execute(TFeldBasis* Feld, TFeldDialogView* View, int StartPage);
    // The picture choice: an open dialog on the picture folders; the chosen
    // file becomes the field's picture. True when a picture was taken; a
    // file that is no picture is reported and changes nothing.
    bool ChooseBild();

    QWidget* TSBildInfos = nullptr;
    QWidget* TSBildLage = nullptr;
    QWidget* TSSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;
    TFraBild* FraBild = nullptr;
    QRadioButton* RBHAlign[3] = {};
    QRadioButton* RBVAlign[3] = {};
    QCheckBox* CBAlignPic = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void ConnectFrames() override;
    void FillControls() override;

private:
    void AlignClicked(bool Horizontal, int Value);

};

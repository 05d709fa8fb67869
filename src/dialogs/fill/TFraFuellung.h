// The fill-kind selector: chooses and edits one layer of a composite fill,
// as no fill, a picture, a colour gradient, a texture or a hatch. It does
// not own the fills it edits: it is handed one working fill of each kind,
// edits the one of the selected kind and remembers the kind, so that the
// user can switch kinds and back without losing the settings of any.
#pragma once

#include "dialogs/fill/TFillKindFrame.h"

#include <functional>

class TFillBasic;
class TFillBlending;
class TFillHatch;
class TFillImage;
class TFillTexture;

class TFraFuellung : public TFillKindFrame
{
    Q_OBJECT

public:
    // Edits the picture of a picture fill; the default asks for a picture
    // file and loads it.
    using TPictureDialog = std::function<void(TFillImage& Fill, QWidget* Parent)>;
    static TPictureDialog& PictureDialog();

    explicit TFraFuellung(QWidget* Parent = nullptr);

    // Binds the frame to the four working fills and shows them; no OnChange.
    void LoadFill(int Kind, TFillImage* Image, bool PicturesAllowed, TFillHatch* Hatch, TFillTexture* Texture,
                  TFillBlending* Blending);
    // The working fill of the selected kind; nullptr for no fill.
    TFillBasic* SelectedFill() const;
    int FillKind() const { return FFillKind; }
    // Enables the group and, within it, only the controls of the checked kind.
    void UpdateEnabled(bool Enabled);

    // The fill dialog's owner object; no effect here.
    void* Owner = nullptr;
    std::function<void(QObject* Sender)> OnChange;

private:
    void KindClicked(int Kind);
    void EditPicture();
    void TakeTexture();
    void DoChange();

    int FFillKind = 0;
    TFillImage* FImage = nullptr;
    TFillBlending* FBlending = nullptr;
    TFillTexture* FTexture = nullptr;
    TFillHatch* FHatch = nullptr;
    bool FUpdating = false;
};

/*
 * Registers a factory that turns the message component's button description into an image push
 * button and reports its picture size back.
 */
#include "controls/ControlsStartup.h"

#include "controls/TImgButton.h"
#include "foundation/messages/TExtDialog.h"

void InitControls()
{
    SetExtDialogButtonFactory([](const TExtDlgButtonSpec& Spec, QWidget* Parent, int& PictureWidth, int& PictureHeight) {
        // The message window decides the default and the cancelling button
        // and the results itself: a kind only gives picture and caption.
        auto* Button = new TImgButton(Parent);
        Button->setFont(Spec.Font);
        Button->SetDefaultSize(Spec.Large ? dsImages22 : dsImages18);
        if (Spec.Kind != bkCustom) {
            Button->setText(ImgButtonKindCaption(Spec.Kind));
            Button->SetDefaultImages(true);
            // The picture index is the kind's value less one, so a kind of value 3 shows picture
            // 2.
            Button->SetEnabledIndex(int(Spec.Kind) - 1);
        } else {
            Button->setText(Spec.Caption);
            // An image list given by the caller takes precedence over the default pictures.
            Button->SetDefaultImages(Spec.DefaultImages && !Spec.EnabledImages);
            Button->SetEnabledImages(Spec.EnabledImages);
            Button->SetDisabledImages(Spec.DisabledImages);
            Button->SetEnabledIndex(Spec.EnabledIndex);
            Button->SetDisabledIndex(Spec.DisabledIndex);
        }
        // Read last, after the size, image lists and indexes above have been set.
        PictureWidth = Button->GetImageWidth();
        PictureHeight = Button->GetImageHeight();
        return static_cast<QPushButton*>(Button);
    });
}

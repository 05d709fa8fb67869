// The push button of every dialog: it shows a picture and a caption and takes
// from its Kind a standard picture, its German caption, the default or
// cancelling role and the modal result it hands to its dialog. bkHelp opens
// the nearest help context; bkClose closes its window.
#pragma once

#include "controls/ImageButtons.h"

#include <QPointer>
#include <QPushButton>

enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };

class TImgButton : public QPushButton, public TButtonImages
{
    Q_OBJECT

public:
    explicit TImgButton(QWidget* Parent = nullptr);
    ~TImgButton() override;

    // A kind other than bkCustom reads back as bkCustom as soon as Default,
    // Cancel or ModalResult no longer match it.
    TImgButtonKind Kind() const;
    // Sets caption, Default, Cancel and the modal result of the kind (only
    // stored for bkCustom). While loading, an existing caption is kept.
    void SetKind(TImgButtonKind Value);
    // Marks the button as being loaded with its form.
    void SetLoading(bool Value) { FLoading = Value; }

    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    // The cancelling button is pressed by Escape anywhere in its window.
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TButtonStyle ButtonStyle() const { return FStyle; }
    void SetButtonStyle(TButtonStyle Value);

    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value); // -1 or more

    // Setting an image list or EnabledIndex (TButtonImages) makes the button
    // a custom one.

    // Size of the picture the button shows (0 without one).
    int GetImageWidth() const;
    int GetImageHeight() const;
    TButtonPicture CurrentPicture() const;

    QSize sizeHint() const override;

    // Links an action: enabled, hint and visibility follow it, the click
    // triggers it, its "ImageIndex" property sets both picture indexes.
    void SetAction(QAction* Action);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void ImagesChanged(TButtonImageChange Change) override;

private:
    void UpdateCancelFilter();
    void HandleClick();

    TImgButtonKind FKind = bkCustom;
    bool FLoading = false;
    int FModalResult = 0;
    bool FCancel = false;
    bool FWordWrap = false;
    TButtonStyle FStyle = bsAutoDetect;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;
    QPointer<QWidget> FFilteredWindow;
};

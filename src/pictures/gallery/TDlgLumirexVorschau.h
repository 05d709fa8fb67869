// The preview window of the online gallery: one gallery picture large,
// fitted into 80 % of the screen.
#pragma once

#include "pictures/gallery/GalleryClient.h"

#include <QDialog>
#include <QImage>

class QWidget;
namespace Gallery {
class TBildInfo;
}

class TDlgLumirexVorschau : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgLumirexVorschau(QWidget* Parent = nullptr);

    // Downloads the picture (once), shows it modally and returns success; a
    // failed download returns its code and shows nothing.
    static TGalleryResult ShowPicture(Gallery::TBildInfo& Picture, QWidget* Parent = nullptr);

    QWidget* PBVorschau;
    const QImage& Picture() const { return FPicture; }

    // Fades the window out in 200 ms before it closes when the system
    // animates its tooltips.
    void done(int Result) override;

private:
    void PBVorschauPaint(QPainter& Canvas);

    QImage FPicture;
};

// The gallery dialog: the themes of the catalogue, the thumbnails of the
// chosen theme (fetched for the cells in view as they come into view, each
// shown as it arrives), a preview and the download of the chosen picture.
#pragma once

#include "pictures/gallery/GalleryClient.h"

#include <QByteArray>
#include <QDialog>

class QFontMetrics;
class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class TPictureView;
class TThumbnailLoader;
namespace Gallery {
class TBildInfo;
class TBilderThema;
}

class TDlgLumirex : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgLumirex(QWidget* Parent = nullptr);

    // Shows the themes of the program's catalogue with the given theme and
    // picture chosen (when they exist). On "Laden" Stream gets the picture
    // bytes, ThemeName and PictureName the new choice, and true returns.
    static bool Execute(QByteArray& Stream, QString& ThemeName, QString& PictureName, QWidget* Parent = nullptr);

    QListWidget* LBThemen;
    TPictureView* PVBilder;
    QLabel* TxtAktuell;
    QPushButton* BtnVorschau;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;
    QPushButton* BtnHilfe;

    Gallery::TBilderThema* CurrentTheme() const { return FCurrentTheme; }
    Gallery::TBildInfo* CurrentPicture() const;
    // The picture downloaded by "Laden".
    const QByteArray& Downloaded() const { return FDownloaded; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate();
    void LBThemenClick();
    void PVBilderPaintItem(QPainter& Canvas, const QRect& Cell, void* Item, bool Selected);
    // Item is the picture the view selected (and makes its current item).
    void PVBilderSelectItem(void* Item);
    // TxtAktuell shows the chosen picture's display text, cut to its width.
    void ShowAktuell();
    void BtnOKClick();
    void BtnVorschauClick();
    void ShowTheme(Gallery::TBilderThema* Theme);

    Gallery::TBilderThema* FCurrentTheme = nullptr;
    Gallery::TBildInfo* FAktuell = nullptr;
    TThumbnailLoader* FThumbnails = nullptr;
    QByteArray FDownloaded;
};

// A picture's display text within Width: the title cut with "…" where it
// does not fit, the size behind it kept whole.
QString FittedDisplayText(const Gallery::TBildInfo& Picture, const QFontMetrics& Metrics, int Width);

// The messages of a failed picture download: "Falsche Dateiversion!" for a
// newer version, else "Fehler beim Download!" with the code.
void ShowGalleryDownloadFailure(TGalleryResult Result, QWidget* Parent);

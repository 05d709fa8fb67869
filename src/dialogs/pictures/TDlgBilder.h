// The picture dialog "Informationen zum Bild:": edits one picture object —
// where its picture comes from (a file, the clipboard, a scanner, the
// Kestrova database, the online gallery), the part of it that is used,
// colour corrections, an effect, opacity, a transparent colour, the picture
// format, a frame line and what is drawn when the picture is missing. It
// works on copies of every setting and of the source picture, shows the
// result live on five preview pages and writes everything back only when
// the user confirms with "Übernehmen". The previews of a large picture are
// built from one copy scaled down to screen size; the full-size picture is
// processed only where the view needs its own pixels. One form serves the
// whole program run.
#pragma once

#include "pictures/PictureFormats.h"
#include "pictures/TMemImages.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QRect>

#include <atomic>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTabWidget;
class TBildBasis;
class TExtDialog;
class TFloatInput;
class TImgButton;
class TIntInput;
class TVarnColorBox;
class TBilderBox;

class TDlgBilder : public QDialog
{
    Q_OBJECT

public:
    // Shows the dialog modally on Picture; true when the user confirmed with
    // "Übernehmen" (the picture object then holds every setting), false
    // otherwise (the picture object is untouched). FrameEditable enables the
    // frame group.
    static bool Execute(TBildBasis* Picture, bool FrameEditable);
    // The one form, made on first use.
    static TDlgBilder& Instance();

    // The two halves of Execute around the modal loop: Open loads the
    // working state from the picture and fills the controls; Finish writes
    // back when Result is 6 and always releases the working pictures.
    void Open(TBildBasis* Picture, bool FrameEditable);
    bool Finish(int Result);

    // ---- internal operations
    void LoadFromSource();
    void RebuildPreview();
    void ResetCrop();
    void UpdateOriginalZoom();
    void UpdateTransparentZoom();
    // Fills the menu of sources once they are known (looked for on the
    // scanner's worker with the status window); false when the user broke
    // the search off.
    bool FillScannerMenu();
    void ScannerSourceClick(int Index);
    void ScanDone();

    // ---- the working state, as tests and painters read it
    // The source picture at its own size, decoded when first asked for (a
    // photo chosen from a file shows as its preview until then).
    const QImage& SourcePicture() const;
    QSize SourceSize() const { return FSourceSize; }
    // Whether the source is decoded at its own size yet.
    bool SourceDecoded() const { return !FSource.isNull(); }
    // The picture the previews are made from: fitted into the screen.
    const QImage& PreviewSource() const { return FPreviewSource; }
    const QImage& ProcessedPicture() const { return FProcessed; }
    const TImageInfo& Settings() const { return *FWork; }
    QRect CropRect() const;
    // The rectangle of the drawn source on "Original-Bild" (box pixels).
    QRect OriginalDrawRect() const { return FOrgRect; }
    int ActiveSourceKind() const;

    // ---- controls (the names of the form)
    QTabWidget* PCBildQuelle = nullptr;
    QWidget* TSDatei = nullptr;
    QWidget* TSKSV = nullptr;
    QWidget* TSSerDruck = nullptr;
    QWidget* TSLMX = nullptr;
    QPushButton* BtnBQDatei = nullptr;
    QPushButton* BtnBQZwAblage = nullptr;
    QPushButton* BtnBQScanner = nullptr;
    QMenu* PMScanner = nullptr;
    QLabel* TxtBQDatei = nullptr;
    TIntInput* NUDBQAufnNr = nullptr;
    TIntInput* NUDBQBildNr = nullptr;
    QPushButton* BtnLMXDatei = nullptr;
    QLabel* TxtBQLMX = nullptr;
    QGroupBox* RGBildFormat = nullptr;
    QRadioButton* RBBildFormat[5] = {};
    QGroupBox* GBKeinBild = nullptr;
    QRadioButton* RBFuellen = nullptr;
    TVarnColorBox* CBFuellung = nullptr;
    QRadioButton* RBNichts = nullptr;
    QGroupBox* GBRahmen = nullptr;
    QRadioButton* RBRahmenOhne = nullptr;
    QRadioButton* RBRahmenMit = nullptr;
    QWidget* PnRahmen = nullptr;
    TFloatInput* FIRahmenDicke = nullptr;
    TVarnColorBox* CBRahmenFarbe = nullptr;
    QGroupBox* GBStreifen = nullptr;
    QRadioButton* RBStreifen = nullptr;
    QWidget* PnStreifen = nullptr;

    QTabWidget* PCBild = nullptr;
    QWidget* TSVorschau = nullptr;
    QWidget* TSTransparent = nullptr;
    QWidget* TSEffekte = nullptr;
    QWidget* TSFarbe = nullptr;
    QWidget* TSOriginal = nullptr;
    TBilderBox* PBVorschauBild = nullptr;
    TBilderBox* PBTransparentBild = nullptr;
    TBilderBox* PBEffektBild = nullptr;
    TBilderBox* PBFarbeBild = nullptr;
    TBilderBox* PBOriginalBild = nullptr;
    QScrollArea* SBOriginal = nullptr;
    QScrollArea* SBTransparent = nullptr;

    QCheckBox* CBTransparent = nullptr;
    QWidget* PnTransparent = nullptr;
    QRadioButton* RBTransAuto = nullptr;
    QRadioButton* RBTransFarbe = nullptr;
    QWidget* PnTransFarbe = nullptr;
    TVarnColorBox* CBTransFarbe = nullptr;
    QPushButton* BtnTransFarbe = nullptr;
    QSlider* TBSchwelle = nullptr;
    TIntInput* IISchwelle = nullptr;
    QSpinBox* UDTransZoom = nullptr;
    QLabel* LblTransZoom = nullptr;

    QComboBox* CBBildEffekt = nullptr;
    QWidget* PnEffektStaerke = nullptr;
    TIntInput* IIEffektStaerke = nullptr;
    QSlider* TBDeckungsgrad = nullptr;
    TIntInput* IIDeckungsgrad = nullptr;

    QCheckBox* CBGraustufen = nullptr;
    QGroupBox* GBFarbanteile = nullptr;
    QSlider* TBRot = nullptr;
    QSlider* TBGruen = nullptr;
    QSlider* TBBlau = nullptr;
    QSlider* TBHelligkeit = nullptr;
    QSlider* TBKontrast = nullptr;
    QSlider* TBSaettigung = nullptr;
    QPushButton* BtnReset = nullptr;

    QRadioButton* RBBildKomplett = nullptr;
    QRadioButton* RBBildAusschnitt = nullptr;
    QSpinBox* UDOrgZoom = nullptr;
    QLabel* LblOrgZoom = nullptr;

    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TImgButton* BtnHilfe = nullptr;

    // Whether a picture is being read or decoded on a worker.
    bool Loading() const { return FLoadsRunning > 0; }
    // Closes the dialog; with "Übernehmen" (6) a file shown as its preview
    // is decoded whole first, on a worker.
    void done(int Result) override;

protected:
    // The box of "Original-Bild" follows its scroll area's size, which the
    // area takes only once its page shows.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    explicit TDlgBilder(QWidget* Parent = nullptr);
    ~TDlgBilder() override;

    QWidget* BuildSourcePages();
    QWidget* BuildOptions();
    QWidget* BuildPreviewPages();
    QWidget* BuildTransparentPage();
    QWidget* BuildEffectPage();
    QWidget* BuildColourPage();
    QWidget* BuildOriginalPage();

    // Settings handlers.
    void ColourScroll(QSlider* Bar);
    void TBDeckungsgradScroll();
    void TBSchwelleScroll();
    void BtnResetClick();
    void CBTransparentClick();
    void PnTransparentChange();
    void TransFarbeButtonUp();
    void BtnBQDateiClick();
    void BtnBQZwAblageClick();
    void BtnBQScannerClick();
    void BtnLMXDateiClick();
    void ClipboardChanged();
    void RebuildAndRepaint(QWidget* Page);
    void RepaintAll();

    // A picture from the clipboard or a scanner beyond the decoder's limits
    // is reported; true then, and it must not be taken.
    bool RefusedBeyondLimits(const QImage& Picture);
    // A new source picture from a scan or the clipboard; Preview, when
    // given, is the picture the previews are built from (made on a worker).
    void TakeReplacedPicture(const QImage& Picture, const QString& Name, const QImage& Preview = QImage());
    // Loads a picture file as the file page's source.
    void TakeFile(const QString& Path);
    // A picture loaded from the current source page becomes the source (a
    // null one, or one beyond the decoder's limits, leaves none).
    void TakeLoaded(QImage Loaded);
    // A picture file read for the file page becomes the source; the file
    // is kept with it for "Übernehmen". A photo whose preview was decoded at
    // a fraction of its size is decoded whole only where that is needed.
    void TakeReadFile(TPictureFilePreview File);
    // What follows a new source: the crop reset, the previews made again.
    void SourceTaken();
    // The source picture and, made once from it, the picture the previews
    // are built from: scaled down to PreviewBound, the source itself when
    // it is not larger (Preview, when given, is that picture). The file
    // read before is let go.
    void SetSource(const QImage& Picture, const QImage& Preview = QImage());
    // Whether there is a source picture (decoded, or its preview).
    bool HasSource() const { return !FSourceSize.isEmpty(); }
    QSize PreviewBound() const;
    // The size the pictures are shown at in the dialog's boxes now.
    QSize ShownBound() const;
    // True while what is shown needs the processed picture at full size.
    bool NeedsFullSize() const;
    // The part of the source the settings use, in source pixels.
    QRect UsedPart() const;
    bool EffectShown() const;
    QColor TransparentKey() const;

    // Painters and the mouse on the previews.
    void PaintFitted(TBilderBox* Box, bool WithTransparency);
    void PaintOriginal();
    void PaintTransparent();
    void OriginalMouseDown(QMouseEvent* E);
    void OriginalMouseMove(QMouseEvent* E);
    void OriginalMouseUp(QMouseEvent* E);
    void TransparentMouseMove(QMouseEvent* E);
    void TransparentMouseUp(QMouseEvent* E);
    void EndCapture(TBilderBox* Box);
    // The crop band in box pixels.
    QRect BandRect() const;
    // Which of the 3 x 3 zones of the band the point is in (1..9), 0 outside.
    int BandZone(const QPoint& P) const;
    QPoint ToSource(const QPoint& P) const;

    TBildBasis* FPicture = nullptr;
    std::unique_ptr<TImageInfo> FWork;
    // The source at its own size; null while only its preview is decoded.
    mutable QImage FSource;
    QSize FSourceSize;
    // The picture file the source was read from, while it is the source:
    // "Übernehmen" hands it to the picture object as it is.
    mutable TPictureFile FSourceFile;
    QImage FPreviewSource;
    // The source run through the settings, from the preview-sized picture
    // unless NeedsFullSize.
    QImage FProcessed;
    int FQuellArt = 0;
    int FOpenQuellArt = 0;
    bool FEingebettet = true;
    QString FVerzeichnis;
    QString FDateiName;
    QString FLastFolder;
    QString FGalleryTheme;
    QString FGalleryName;
    QByteArray FGalleryStream;
    bool FPictureChanged = false;
    bool FPictureReplaced = false;
    // Loads on workers: running, and the number of the last one begun (a
    // load whose number is not the last was superseded).
    int FLoadsRunning = 0;
    int FLoadGeneration = 0;
    // Set when the load that runs is superseded or the dialog is left: its
    // decoders give up.
    std::shared_ptr<std::atomic<bool>> FLoadStop = std::make_shared<std::atomic<bool>>(false);
    // Begins a load, with "Übernehmen" waiting; EndLoad ends it and tells
    // whether it is still the last one begun.
    int BeginLoad();
    bool EndLoad(int Load);
    // Reads a file for the dialog as one load; false when superseded.
    bool ReadFileOffThread(const QString& Path, TPictureFilePreview& Read, QString& Error);
    // Reads picture bytes (a gallery download) for the dialog as one load;
    // false when superseded.
    bool ReadBytesOffThread(const QByteArray& Bytes, TPictureFilePreview& Read, bool Upright = true);
    // Counts the changes of the source picture, and of the processed
    // picture asked for: work done on a worker for an earlier one is
    // dropped.
    int FSourceGeneration = 0;
    int FProcessGeneration = 0;
    // Whether processing the source at its own size takes long enough to
    // be done on a worker.
    bool LargeSource() const;
    // Decodes the source at its own size on a worker (the dialog answers
    // meanwhile), when only its preview is decoded.
    void DecodeSourceOffThread();
    // Whether "Original-Bild" shows the source larger than its preview.
    bool OriginalNeedsSource() const;
    // The source of the picture object the dialog opens with; a large one
    // is read for its preview on a worker once the dialog runs
    // (ReadOpenedSource).
    void OpenSource(const TBildBasis& Picture);
    void ReadOpenedSource();
    // The settings "Übernehmen" gives the picture object.
    void ConfirmedSettings(TImageInfo& Settings) const;
    // The bitmap the picture object shows, made on a worker before the
    // dialog closes with "Übernehmen", and the settings it was made with.
    QImage FBuilt;
    std::shared_ptr<TImageInfo> FBuiltSettings;
    bool FRecompute = true;
    bool FLoading = false;
    bool FHasDatabasePage = false;
    // A series-print source kept while the user leaves the source pages alone.
    bool FSeriesPrint = false;
    bool FClipboardWatched = false;
    int FOrgZoom = 1;
    int FTransZoom = 1;
    QRect FOrgRect;
    double FScaleX = 1.0;
    double FScaleY = 1.0;
    // The crop band's drag: the zone grabbed and the last mouse point.
    int FDragZone = 0;
    QPoint FDragLast;
    bool FBandDrawing = false;
    std::unique_ptr<TExtDialog> FMsgRangeError;
    std::unique_ptr<TExtDialog> FMsgLoadError;
};

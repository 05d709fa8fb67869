// The picture object of the document model. Every place that shows a picture
// owns one: the picture field, the picture fill, the picture frames. It holds
// where the picture comes from, a counted use of the encoded picture in the
// picture store and of the processed picture in the cache, the processing
// settings it inherits from TImageInfo, and how the picture is presented:
// picture format, vignette, frame line and the fill shown when the picture is
// missing.
#pragma once
#include "pictures/TMemImages.h"
#include "platform/gdiplus/GPTypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class TReader;
class TWriter;
class TGPGraphics;
struct TPictureFile;

// Picture formats (BildFormat).
enum : quint8 {
    bfOriginal = 0,    // "Original Größe"
    bfHoehe = 1,       // "Höhe wie Ausgabe-Bereich"
    bfBreite = 2,      // "Breite wie Ausgabe-Bereich"
    bfOptimal = 3,     // "Optimale Größe"
    bfAusfuellend = 4, // "Komplett ausfüllend"
};

// Where a picture of PicW x PicH pixels goes in Target by a picture format:
// the part of the picture drawn (pixels), where it is drawn and whether the
// picture is relatively wider than the target. A picture without width or
// height yields Ziel = Target and no source part.
struct TBildLayout
{
    TGPRectF Quell;
    TGPRectF Ziel;
    bool BreitePasst = false;
    bool HasQuell = false;
};
TBildLayout LayoutBild(int format, float picW, float picH, const TGPRectF& target, int hAlign, int vAlign);

// Paints the vignette mask into a 32-bit bitmap: a gradient of the blend
// mode from the surround colour at the edge to the centre colour, with the
// focus scales. The fill model, which owns the gradients, sets it at start.
using TVignetteMaskPainter =
    std::function<void(QImage& mask, int blendMode, ARGB surround, ARGB centre, float scaleX, float scaleY)>;
void SetVignetteMaskPainter(TVignetteMaskPainter painter);

// A picture file or a pasted picture decoded elsewhere (on a worker), for
// TBildBasis::LoadBildFile and AssignBitmap: the picture as decoding gives
// it and, when not empty, the PNG that EncodePicturePNG makes of it. The
// picture store then keeps that PNG at once, instead of encoding the
// picture on the interface thread when an undo step or the save first
// needs its bytes.
struct TDecodedPicture
{
    QImage Picture;
    QByteArray Png;
};
// The decoded picture with its PNG when it is large (more than
// LargePicturePixels, the size whose encoding takes seconds), else without;
// for a worker.
TDecodedPicture PrepareDecodedPicture(QImage picture);

class TBildBasis : public TImageInfo
{
public:
    TBildBasis();
    ~TBildBasis() override;
    TBildBasis(const TBildBasis&) = delete;
    TBildBasis& operator=(const TBildBasis&) = delete;

    // ---- virtual operations
    virtual int RefreshBild(bool dataSourceMode);
    virtual void ReadFrom(TReader& reader, int contentVersion, bool withEffects);
    virtual void WriteTo(TWriter& writer, bool withEffects) const;
    virtual void Assign(const TBildBasis& source);
    virtual void Clear();
    virtual QString GetBildName() const;

    // ---- taking a picture (each ends with ApplyEffects)
    bool LoadStream(const QByteArray& data);
    // 0 when the path is no regular file or its bytes are no picture the
    // decoder accepts (nothing changes; LoadError says why), else 1.
    int LoadFile(const QString& path);
    bool LoadGPBitmap(const QImage& bitmap);
    // Takes a picture file: name and folder are kept (the folder cleared when
    // it is the standard picture folder), the picture decoded and stored as
    // PNG, the crop rectangle set to the whole picture. False when the file
    // is no regular file or no picture (nothing changes then; LoadError says
    // why). Decoded, when given, is the file as its caller has decoded it
    // already (LoadPictureFile, e.g. on a worker), taken instead of decoding
    // the file again.
    bool LoadBildFile(const QString& path, const TDecodedPicture* decoded = nullptr);
    // The German text why the last LoadFile, LoadBildFile or refresh from a
    // file failed; empty after success.
    const QString& LoadError() const { return FLoadError; }
    // A pasted bitmap: no folder, the name "(über Zwischenablage)". PNG, when
    // not empty, is the bitmap's as TDecodedPicture has it.
    void AssignBitmap(const QImage& bitmap, const QByteArray& png = QByteArray());
    // With a value as LoadGPBitmap / LoadStream; a null value gives the
    // picture up and returns false.
    bool SetBitmap(const QImage* bitmap);
    bool SetStream(const QByteArray* data);
    // A new decoded copy of the encoded picture, or a null image.
    QImage GetSourceBitmap() const;
    QString GetFullPath() const;

    // ---- refreshing from the source
    // Loads the picture file the object names. Read, when it is that file
    // as its caller has read and decoded it already (ReadPictureFile), is
    // taken instead of reading the file, and its decoded picture is shown
    // first instead of decoding the bytes again.
    int RefreshFromFile(const TPictureFile* read = nullptr);
    int Refresh(bool dataSourceMode) { return RefreshBild(dataSourceMode); }

    // ---- settings with derived values
    void SetDeckung(int percent);
    void SetTransparenz(int percent);

    // ---- the shown picture
    void ApplyEffects();
    bool ReacquireImage();
    void InvalidateBitmap();
    // Sets Bitmap to the picture shown, building it (and the vignette copy
    // when asked) where needed. Within the page view's drawing
    // (TDeferLargePictures) a large picture, or the vignette copy of one, is
    // made on a worker and Bitmap stays null until it is ready
    // (PictureComing). ForLayout asks only for the size: a large picture
    // not built yet is not built then, its declared size laid out.
    void UpdateDisplayBitmap(bool withVignette, bool forLayout = false);
    bool IsEmpty() const { return !MemBild; }
    // True while a worker makes the picture or its vignette copy for the
    // page view.
    bool PictureComing() const { return (Image && Image->Building()) || FVignetteJob; }
    // Applies the vignette mask to a 32-bit copy of the picture.
    void ApplyVignette(QImage& bitmap) const;
    // The settings the vignette mask is made from.
    struct TVignetteLook
    {
        quint8 Form = 0;
        quint32 DeckungMaske = 0;
        quint32 TransparenzMaske = 0;
        float Gleich = 0;
        float Horz = 0;
        float Vert = 0;
        bool Anders = false;
        bool operator==(const TVignetteLook&) const = default;
    };
    TVignetteLook VignetteLook() const;
    // ApplyVignette with these settings; touches no picture object, so that
    // it can run on a worker.
    static void ApplyVignette(QImage& bitmap, const TVignetteLook& look);

    // ---- layout (results in QuellRect, ZielRect, BreitePasst)
    // Lays out the shown picture, the sample picture of a preview or the
    // placeholder in Target. PixelUnit tells whether the target is in pixels
    // (for the size of the placeholder's text).
    void CalcDrawRects(const TGPRectF& target, int hAlign, int vAlign, bool pixelUnit = false);
    // The same for drawing on Graphics (pixel unit when its page unit is the
    // pixel).
    void CalcDrawRects(TGPGraphics& graphics, const TGPRectF& target, int hAlign, int vAlign);
    TGPRectF CalcBildRect(const TGPRectF& target);

    // ---- drawing
    // Draws the picture into Target: laid out by its format and aligned,
    // turned by Angle degrees (the world transform stays turned; the caller
    // restores the graphics state), with the vignette's background and the
    // frame line. A missing picture shows the preview sample, the
    // placeholder (embedded pictures) or the fill.
    void DrawEx(TGPGraphics& graphics, const TGPRectF& target, int hAlign, int vAlign, float angle);
    // Centred, not turned.
    void Draw(TGPGraphics& graphics, const TGPRectF& target) { DrawEx(graphics, target, 1, 1, 0); }

    // ---- members (defaults of the constructor)
    quint8 BildFormat = bfOptimal;
    bool Streifen = false;
    int StreifenNr = 0;
    bool Vignette = false;
    quint8 AusblendenNach = 0;
    ARGB AusblendFarbe = 0xFFFF0000;
    int VignetteParam = 5;
    quint8 VignettenForm = 17;
    quint8 Deckung = 0;
    quint8 Transparenz = 0;
    quint32 DeckungMaske = 0;
    quint32 TransparenzMaske = 0;
    float VerlaufGleich = 0.25f;
    float VerlaufHorz = 0.25f;
    float VerlaufVert = 0.25f;
    bool VerlaufAnders = true;
    bool MitRahmen = false;
    float RahmenDicke = 0;
    quint32 RahmenFarbe = 0; // platform colour
    bool Fuellen = false;
    quint32 FuellFarbe = 0;  // platform colour
    TGPRectF QuellRect;
    TGPRectF ZielRect;
    bool BreitePasst = false;
    quint8 QuellArt = 0;
    QString Verzeichnis;
    QString DateiName;
    bool Eingebettet = true;
    TMemImagePtr Image;
    // The processed picture with the vignette applied; its pixels may be
    // given up (a null image) when the copies of all objects exceed their
    // budget, and are made again when next shown.
    std::unique_ptr<QImage> VignetteBitmap;
    // When the vignette copy was last shown (an ever-growing count).
    quint64 VignetteUse() const { return FVignetteUse; }

protected:
    QString FLoadError;
    quint64 FVignetteUse = 0;
    // The vignette copy a worker makes for the page view, of the processed
    // picture with that cache key and that look; the key of a copy that
    // could not be made is not tried on a worker again.
    std::shared_ptr<struct TPictureJob> FVignetteJob;
    qint64 FVignetteJobKey = 0;
    TVignetteLook FVignetteJobLook;
    qint64 FVignetteFailedKey = 0;
    // Makes the vignette copy now, or starts a worker on it within the page
    // view's drawing when the picture is large.
    void MakeVignetteBitmap();
    // Shows the cache's entry of the picture with the object's settings as
    // it stands: its bitmap, built already for another object, is kept.
    void ShowEntryOfSettings();
    // Notes a failed load in the debug protocol.
    void ReportLoadError(const QString& path);
    // Gives up the uses of the processed and the encoded picture.
    void ReleasePicture();
    // Takes a new encoded picture (already counted) in place of the old one.
    void TakePicture(TMemBildPtr bild);
    // LoadGPBitmap, or with a PNG of the bitmap (TDecodedPicture) the PNG
    // stored and the bitmap handed over for the first display.
    void TakeBitmap(const QImage& bitmap, const QByteArray& png);
    // Size of what is laid out when no picture is shown: the preview sample
    // or the placeholder.
    QSize StandInSize(const TGPRectF& target) const;
};

// True when Folder is the standard picture folder as the file system
// resolves both (links, "." and ".."; case counts).
bool IsStandardPictureFolder(const QString& folder);

// Every picture object alive, in creation order (not owning).
const std::vector<TBildBasis*>& BildObjekte();
// Refreshes every picture object of that source kind in data-source mode.
void ReloadBilder(int quellArt);

// Program-wide switches of the field clipboard and the layout preview.
extern bool WriteFullPictures;
extern bool ReadFullPictures;
extern bool PreviewRendering;

// The shared placeholder bitmap for a missing embedded picture: a grey cross
// in a frame and the text "Hier fehlt Ihr Bild". Owned by the unit; replaced
// by the next call.
const QImage& MakePlaceholder(const TGPRect& rect, bool pixelUnit);
// The placeholder's pixel rectangle for a target: the target rounded to
// whole units.
TGPRect PlaceholderRect(const TGPRectF& target);
// Draws the part Source (in the placeholder's pixels) of the placeholder of
// Rect's size into Dest on Graphics, as lines and text: what drawing
// MakePlaceholder's bitmap there shows, without the bitmap.
void DrawPlaceholder(TGPGraphics& graphics, const TGPRectF& dest, const TGPRectF& source, const TGPRect& rect,
                     bool pixelUnit);
// Size of the placeholder's text: in pixels for a pixel rendering, else in
// millimetres.
int PlaceholderFontSize(const TGPRect& rect, bool pixelUnit);
// The sample pictures drawn in place of missing pictures while a document's
// preview picture is made (landscape and portrait).
const QImage& PreviewSampleLandscape();
const QImage& PreviewSamplePortrait();

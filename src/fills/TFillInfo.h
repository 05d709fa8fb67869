// The composite fill of everything that has an inside: a first fill layer,
// a generated pattern over it and a structure overlay over that. The second
// layer is not drawn by itself: it paints the pattern's elements when the
// pattern asks for it. Filled switches the whole fill off without losing its
// settings.
//
// Current record (StreamLayout 1 or 2 tells where Filled stands):
//   [layout 1: Boolean Filled] Boolean StructureOn, first layer (fill
//   record), second layer (fill record), pattern record, structure
//   reference [layout 2: Boolean Filled].
// Any other layout carries no Filled flag.
#pragma once
#include "fills/TFillBasic.h"
#include "fills/TPatternBasic.h"

#include <QString>

#include <memory>

class QPainter;
class QRect;
class TReader;
class TWriter;
class TGPGraphics;
class TGPGraphicsPath;
class TStruktur;

class TFillInfo
{
public:
    TFillInfo(bool Filled, quint8 StreamLayout);
    // A gradient first layer of that mode and ARGB colours.
    static std::unique_ptr<TFillInfo> CreateBlend(quint8 Mode, ARGB Color1, ARGB Color2, bool Filled,
                                                  quint8 StreamLayout);
    // Clones of both layers and the pattern; the other fields copied.
    static std::unique_ptr<TFillInfo> CreateCopy(const TFillInfo& Source);
    ~TFillInfo();
    TFillInfo(const TFillInfo&) = delete;
    TFillInfo& operator=(const TFillInfo&) = delete;

    // As the copy; nullptr resets to no layers, no pattern, no structure,
    // not filled, layout 1.
    void Assign(const TFillInfo* Source);

    TFillBasic* FirstLayer() const { return FFirstLayer.get(); }
    TFillBasic* SecondLayer() const { return FSecondLayer.get(); }
    TPatternBasic* Pattern() const { return FPattern.get(); }

    // Take over the fill (nullptr stands for NoFill()).
    void SetFirstLayer(TFillPtr Fill);
    void SetSecondLayer(TFillPtr Fill);
    // Stores a copy of the pattern (nullptr stands for NoPattern()); the
    // pattern already stored is left as it is.
    void SetPattern(const TPatternBasic* Pattern);

    // A layer of the argument's kind takes its data in place; any other is
    // replaced by a new fill of that kind made from the argument.
    void SetImage(const TFillBasic& Source);
    void SetBlending(const TFillBasic& Source);
    void SetTexture(const TFillBasic& Source);
    void SetHatch(const TFillBasic& Source);
    void SetSecondImage(const TFillBasic& Source);
    void SetSecondBlending(const TFillBasic& Source);
    void SetSecondTexture(const TFillBasic& Source);
    void SetSecondHatch(const TFillBasic& Source);
    // Decoded as for TFillImage::SetImageFile.
    void SetImageFile(const QString& FileName, const TDecodedPicture* Decoded = nullptr);
    void SetSolidColor(ARGB Color);

    // First layer, pattern and structure, clipped to Rect; nothing when not
    // Filled. Option is handed to the first layer.
    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect, quint8 Option);
    void DrawInPath(TGPGraphics& Graphics, const TGPRectF& Rect, const TGPGraphicsPath& Path);
    // For outlined shapes: Mode 0 clips to Path; 1 adds the band of the
    // outline of that Width to the clip and grows Rect by Width / 2; 2 takes
    // the band away and shrinks Rect by Width / 2.
    void DrawInPathAdjusted(TGPGraphics& Graphics, const TGPRectF& Rect, const TGPGraphicsPath& Path, float Width,
                            int Mode);
    // The preview of a dialog's paint box at scale 0.4 over a checkerboard;
    // for no fill at all (nullptr) white with "Kein Füllung".
    static void DrawPreview(const TFillInfo* Fill, QPainter& Canvas, const QRect& ClientRect);
    void DrawPreview(QPainter& Canvas, const QRect& ClientRect) { DrawPreview(this, Canvas, ClientRect); }

    void ReadFrom(TReader& Reader);
    void WriteTo(TWriter& Writer) const;
    // The older records, for documents of older content versions.
    void ReadOldWithPicture(TReader& Reader);
    void ReadOldValues(TReader& Reader);
    void ReadOldBlend(TReader& Reader);

    void ClearImageFolders();
    // Marks the structure as used when the fill is on and shows it.
    void MarkStructureUsed();

    bool StructureOn = false;
    TStruktur* Structure; // not owned; NoStructure() when none
    bool Filled = false;
    quint8 StreamLayout = 1;

private:
    TFillPtr FFirstLayer;
    TFillPtr FSecondLayer;
    TPatternPtr FPattern;
};

// The copy of a fill info.
std::unique_ptr<TFillInfo> CloneFillInfo(const TFillInfo& Source);

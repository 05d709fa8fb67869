// The paint of the elements of a generated pattern. One paint holds all of
// its possibilities at once and Kind selects the active one: 0 no paint,
// 1 a gradient, 2 a texture, 3 a hatch, 4 a list of plain colours taken in
// a cycle, at random or always the same.
//
// Record: Integer Kind; the gradient (Int64 colour 1, Int64 colour 2,
// Integer mode); the texture reference (Int64 checksum, Int64 byte size);
// the hatch (Integer style, Int64 fore, Int64 back); Integer colour count
// and each colour as Int64; Boolean RandomOrder, HoldColor, Turned. All
// five parts are written whatever the kind; the indexes are not stored.
#pragma once
#include "fills/TBlendInfo.h"
#include "fills/TGPHatchInfo.h"
#include "fills/TMissingTextureRef.h"
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPBrush.h"

#include <QRect>

#include <memory>
#include <vector>

class QPainter;
class TReader;
class TWriter;
class TGPGraphics;
class TGPGraphicsPath;
class TGPTexture;

enum : quint8 {
    pfNone = 0,
    pfGradient = 1,
    pfTexture = 2,
    pfHatch = 3,
    pfColors = 4,
};

class TPatternFill
{
public:
    // Kind 1, gradient mode 2 from 0xFF0000FF to 0xFF00FFFF, no texture,
    // hatch style 3 (0xFFBFBF00 on 0xFFF0E68C), the colours 0xFFBA55D3 and
    // 0xFFFFE4E1.
    TPatternFill();
    static std::unique_ptr<TPatternFill> CreateColor(ARGB Color);
    // The settings of Source with brushes of its own, its cycle at 0.
    static std::unique_ptr<TPatternFill> CreateCopy(const TPatternFill& Source);
    static std::unique_ptr<TPatternFill> CreateFromReader(TReader& Reader);
    TPatternFill(const TPatternFill&) = delete;
    TPatternFill& operator=(const TPatternFill&) = delete;

    // ---- colour list (indexes outside the list change nothing)
    int ColorCount() const { return int(Colors.size()); }
    // Transparent white outside the list.
    ARGB GetListColor(int Index) const;
    void SetListColor(int Index, ARGB Color);
    void AddColor(ARGB Color);
    // Index 0 to ColorCount.
    void InsertColor(int Index, ARGB Color);
    // Both indexes return to 0.
    void DeleteColor(int Index);
    void MoveColor(int FromIndex, int ToIndex);
    void RebuildBrushes();
    const TGPSolidBrush* BrushAt(int Index) const;

    // ---- colour sequence. An empty list gives no brush (nothing is
    // painted) and transparent white.
    const TGPSolidBrush* NextBrush();
    ARGB NextColor();
    void SetIndex(int Index);
    void ResetIndexes() { ColorIndex = StartIndex = 0; }
    void RestartCycle() { ColorIndex = StartIndex; }
    void ShiftStart(int Step);
    int ElementColorCount() const { return Kind == pfColors ? ColorCount() : 1; }
    bool IsRandom() const { return Kind == pfColors && RandomOrder; }

    bool CanTurn() const { return Kind == pfTexture || Kind == pfHatch; }
    bool IsOpaque() const;

    // ---- painting (Brush may be nullptr: kind 4 then takes NextBrush)
    void FillRect(TGPGraphics& Graphics, const TGPRectF& Rect, const TGPBrush* Brush, bool AsTexture);
    void FillRectInPath(TGPGraphics& Graphics, const TGPRectF& Rect, const TGPGraphicsPath& Path, bool AsTexture,
                        const TGPBrush* Brush);
    void FillPath(TGPGraphics& Graphics, const TGPGraphicsPath& Path, const TGPBrush* Brush, bool AsTexture);
    void FillPathAt(TGPGraphics& Graphics, const TGPGraphicsPath& Path, const TGPBrush* Brush, bool AsTexture,
                    const TGPPointF& Offset);
    void FillRectGradient(TGPGraphics& Graphics, const TGPRectF& Rect);
    void FillPathGradient(TGPGraphics& Graphics, const TGPGraphicsPath& Path, const TGPRectF& Rect);
    void FillRectTexture(TGPGraphics& Graphics, const TGPRectF& Rect);
    void FillPathTexture(TGPGraphics& Graphics, const TGPGraphicsPath& Path);
    void FillRectHatch(TGPGraphics& Graphics, const TGPRectF& Rect, bool AsTexture);
    void FillPathHatch(TGPGraphics& Graphics, const TGPGraphicsPath& Path, bool AsTexture);
    void FillRectColor(TGPGraphics& Graphics, const TGPRectF& Rect, const TGPBrush* Brush);
    void FillPathColor(TGPGraphics& Graphics, const TGPGraphicsPath& Path, const TGPBrush* Brush);

    // The preview of the pattern dialogs, in pixels.
    void DrawPreview(QPainter& Canvas, const QRect& Rect);
    // Strips of kind 4 in a preview Width pixels wide: strip width and count.
    static int PreviewStripWidth(int Width, int Count);
    static int PreviewStripCount(int Width, int Count);

    void ReadFrom(TReader& Reader);
    void WriteTo(TWriter& Writer) const;

    quint8 Kind = pfGradient;
    TBlendInfo Blend;
    TGPTexture* Texture; // not owned
    TMissingTextureRef MissingTexture;
    TGPHatchInfo Hatch;
    std::vector<ARGB> Colors;
    bool RandomOrder = false;
    bool HoldColor = false;
    bool Turned = false;
    int ColorIndex = 0;
    int StartIndex = 0;

private:
    std::vector<std::unique_ptr<TGPSolidBrush>> FBrushes;
};

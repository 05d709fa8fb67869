// How the letters of a text-bearing field are painted: an effect around them
// (shadow, relief, engraving, extrusion, glow), the letter fill, the outline,
// a text background and dancing letters; the stream record of these
// settings; and the two steps of drawing a field's text: building the text
// outline (block, stacked, arc, path and envelope text) with its per-glyph
// list, and painting it with the effects in a fixed order.
//
// Lengths are model units (0.1 mm), relative sizes fractions of the font
// size in points, colours 32-bit ARGB, angles degrees turning clockwise on
// the page. Everything is drawn in the field's own frame, whose origin is
// the field's centre.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TFillInfo;
class TFontInfo;
class TGPGraphicsPath;
class TGPTextCharPaths;
class TMyGraphics;
class TReader;
class TTextInfo;
class TWriter;

// Paints what lies under the text of a field (its area or its shape):
// (graphics, field rectangle, field angle).
using TBackgroundPainter = std::function<void(TMyGraphics&, const TGPRectF&, float)>;

class TSchriftInfo
{
public:
    explicit TSchriftInfo(TBackgroundPainter Painter = {});
    virtual ~TSchriftInfo();
    TSchriftInfo(const TSchriftInfo&) = delete;
    TSchriftInfo& operator=(const TSchriftInfo&) = delete;

    // Every setting, the letter fill and the four lists; not the painter.
    void Assign(const TSchriftInfo& Other);

    // The current record; ReadFrom reads the older record (ReadFromOld) for
    // content versions up to 22.
    void WriteTo(TWriter& Writer) const;
    void ReadFrom(TReader& Reader);
    void ReadFromOld(TReader& Reader);

    // Marks the structure of the letter fill as used when it is shown.
    void MarkStructureUsed();

    // ---- list operations of the effect dialog
    void AddFillColor(ARGB Color) { AddColor(FillColors, Color); }
    void SetFillColorCount(int Count) { SetColorCount(FillColors, Count); }
    void DeleteFillColor(int Index) { DeleteColor(FillColors, Index); }
    void InsertFillColor(int Index, ARGB Color) { InsertColor(FillColors, Index, Color); }
    void MoveFillColor(int From, int To) { MoveColor(FillColors, From, To); }
    void AddOutlineColor(ARGB Color) { AddColor(OutlineColors, Color); }
    void SetOutlineColorCount(int Count) { SetColorCount(OutlineColors, Count); }
    void DeleteOutlineColor(int Index) { DeleteColor(OutlineColors, Index); }
    void InsertOutlineColor(int Index, ARGB Color) { InsertColor(OutlineColors, Index, Color); }
    void MoveOutlineColor(int From, int To) { MoveColor(OutlineColors, From, To); }
    void AddOffset(const TGPPointF& Offset);
    void SetOffsetCount(int Count);
    void DeleteOffset(int Index);
    void InsertOffset(int Index, const TGPPointF& Offset);
    void MoveOffset(int From, int To);
    void AddAngle(float Angle);
    void SetAngleCount(int Count);
    void DeleteAngle(int Index);
    void InsertAngle(int Index, float Angle);
    void MoveAngle(int From, int To);
    // The colour lists share these. Indexes outside the list change nothing;
    // a count below 0 counts as 0; new entries are 0.
    static void AddColor(std::vector<ARGB>& List, ARGB Color);
    static void SetColorCount(std::vector<ARGB>& List, int Count);
    static void DeleteColor(std::vector<ARGB>& List, int Index);
    static void InsertColor(std::vector<ARGB>& List, int Index, ARGB Color);
    static void MoveColor(std::vector<ARGB>& List, int From, int To);

    // ---- building the text outline
    // The outline of Text in Path and the glyph list (owned by the caller):
    // arc text for layout mode 5; a single-line text stacked for mode 4, on
    // the guide path for mode 6, else block text; multi-line texts always
    // as block text. Overlapping glyphs are merged into one outline unless
    // FillKind is 5 or OutlineKind is 4. FillBounds receives the rectangle
    // the letter fill is drawn into.
    std::unique_ptr<TGPTextCharPaths> MakeTextPath(TMyGraphics& Graphics, const QString& Text, TGPRectF& FillBounds,
        const TGPPointF& RotationCentre, const TGPPointF& FieldCentre, TGPGraphicsPath& Path, float FieldAngle,
        TTextInfo& TextInfo, const TFontInfo& Font, const TGPRectF& TextRect);
    // Block text only, with the given angles; no merging.
    std::unique_ptr<TGPTextCharPaths> MakeTextPathPlain(TMyGraphics& Graphics, const QString& Text,
        TGPRectF& FillBounds, const TGPPointF& RotationCentre, const TGPPointF& FieldCentre, TGPGraphicsPath& Path,
        float TextAngle, float FieldAngle, TTextInfo& TextInfo, const TFontInfo& Font, const TGPRectF& TextRect);
    // The text flowed into ShapePath (layout mode 7).
    std::unique_ptr<TGPTextCharPaths> MakeEnvelopeTextPath(TMyGraphics& Graphics, const QString& Text,
        TGPRectF& FillBounds, TGPGraphicsPath& Path, float FieldAngle, const TTextInfo& TextInfo, const TFontInfo& Font,
        const TGPGraphicsPath& ShapePath, const TGPRectF& TextRect);

    // Paints a built outline with the effects, in this order: knock-out of
    // the field background, text background, effect, letter fill, outline.
    // FillRect is the FillBounds of the builder; ExtraAngle a further text
    // angle of the caller.
    void DrawTextPath(TMyGraphics& Graphics, TGPTextCharPaths* Glyphs, const TGPPointF& RotationCentre,
        float ExtraAngle, float FieldAngle, const TTextInfo& TextInfo, const TFontInfo& Font, const TGPRectF& TextRect,
        const TGPRectF& FieldRect, const TGPRectF& FillRect, const TGPGraphicsPath& Path);

    // Runs after every build, before the outline merge; does nothing here.
    virtual void AfterBuildPath(TGPGraphicsPath& Path);

    // ---- settings
    quint8 EffectKind = 0;
    quint8 FillKind = 3;
    quint8 OutlineKind = 0;
    quint8 BackgroundKind = 0;
    quint8 BackgroundForm = 4;
    bool BackgroundAllLines = false;
    quint8 FillRotation = 2;
    quint8 EffectDirection = 0;

    ARGB ShadowColor = 0x80000000u;
    float ShadowStrength = 2.0f;
    ARGB ReliefLightColor = 0x80FFFFFFu;
    ARGB ReliefDarkColor = 0x80000000u;
    float ReliefStrength = 2.0f;
    ARGB ExtrusionColor = 0xFF000000u;
    float ExtrusionDepth = 4.0f;
    ARGB GlowColor = 0xFFC0C0C0u;
    float GlowWidth = 10.0f;
    bool SoftEdge = false;

    std::unique_ptr<TFillInfo> LetterFill;
    std::vector<ARGB> FillColors;
    bool FillColorsOscillate = false;
    quint8 FillColorRange = 4;
    bool FillGreyAllowed = false;

    ARGB OutlineColor = 0xFFFFFF00u;
    float OutlineWidth = 1.0f;
    ARGB InnerLineColor = 0xFFFF0000u;
    float InnerLineWidth = 2.0f;
    ARGB GlowLineColor = 0xFF00FA9Au;
    float GlowLineWidth = 1.0f;
    ARGB GlowLineHaloColor = 0xFFFFFF00u;
    float GlowLineHaloWidth = 3.0f;
    std::vector<ARGB> OutlineColors;
    bool OutlineColorsOscillate = false;
    quint8 OutlineColorRange = 2;
    bool OutlineGreyAllowed = false;
    bool RoundJoins = false;

    bool RotateChars = false;
    float MaxRotation = 10.0f;
    std::vector<float> CharAngles;
    bool OffsetChars = false;
    float MaxOffsetX = 9.9f;
    float MaxOffsetY = 9.9f;
    std::vector<TGPPointF> CharOffsets;

    ARGB BackgroundGlowColor = 0xFFC0C0C0u;
    float BackgroundGlowStrength = 0.5f;
    ARGB OversizeColor = 0xFFFF0000u;
    float OversizeStrength = 0.25f;
    ARGB BackgroundColor = 0xFFC0C0C0u;
    float BackgroundOverhangX = 0.5f;
    float BackgroundOverhangY = 0.5f;
    float BackgroundGradientWidth = 0.7f;
    float RoundSize = 0.25f;
    float CutSize = 0.25f;
    float HexaSize = 0.5f;
    float BulgeSize = 0.2f;

    TBackgroundPainter BackgroundPainter;

private:
    std::unique_ptr<TGPTextCharPaths> MakeBlockPath(TMyGraphics& Graphics, const QString& Text, TGPRectF& FillBounds,
        const TGPPointF& RotationCentre, const TGPPointF& FieldCentre, TGPGraphicsPath& Path, float TextAngle,
        float FieldAngle, TTextInfo& TextInfo, const TFontInfo& Font, const TGPRectF& TextRect);
    void MakeOutlineBlockPath(const QString& Text, TGPGraphicsPath& Path, const TTextInfo& TextInfo,
        const TFontInfo& Font, const TGPRectF& Rect);
    void MakeStringPath(TMyGraphics& Graphics, const QString& Text, TGPGraphicsPath& Path, TTextInfo& TextInfo,
        const TFontInfo& Font, const TGPRectF& Rect);
    std::unique_ptr<TGPTextCharPaths> MakeArcPath(TMyGraphics& Graphics, const QString& Text, TGPRectF& FillBounds,
        TGPGraphicsPath& Path, float FieldAngle, const TTextInfo& TextInfo, const TFontInfo& Font,
        const TGPRectF& TextRect);
    std::unique_ptr<TGPTextCharPaths> MakePathTextPath(TMyGraphics& Graphics, const QString& Text,
        TGPRectF& FillBounds, TGPGraphicsPath& Path, float FieldAngle, const TTextInfo& TextInfo,
        const TFontInfo& Font, const TGPRectF& TextRect);
    std::unique_ptr<TGPTextCharPaths> MakeEnvelopePath(const QString& Text, TGPRectF& FillBounds,
        TGPGraphicsPath& Path, float FieldAngle, const TTextInfo& TextInfo, const TFontInfo& Font,
        const TGPGraphicsPath& ShapePath, const TGPRectF& TextRect);

    void DrawBackgroundGlow(TMyGraphics& Graphics, TGPTextCharPaths* Glyphs, const TGPPointF& RotationCentre,
        float TextAngle, float FieldAngle, const TGPRectF& TextRect, float Size);
    void DrawBackgroundOversize(TMyGraphics& Graphics, const TGPGraphicsPath& Path, float Size);
    void DrawBackgroundPolygons(TMyGraphics& Graphics, TGPTextCharPaths* Glyphs, const TGPPointF& RotationCentre,
        float TextAngle, float FieldAngle, const TGPRectF& FieldRect, float Size);
    void DrawEffect(TMyGraphics& Graphics, const TGPGraphicsPath& Path);
    void FillText(TMyGraphics& Graphics, TGPTextCharPaths* Glyphs, const TGPGraphicsPath& Path, const TFontInfo& Font,
        const TGPRectF& FillRect, float TextAngle, float FieldAngle);
    void FillWithFillInfo(TMyGraphics& Graphics, const TGPGraphicsPath& Path, const TGPRectF& Rect, float Angle);
    void FillPerChar(TMyGraphics& Graphics, TGPTextCharPaths* Glyphs, float Angle);
    void DrawOutline(TMyGraphics& Graphics, const TGPGraphicsPath& Path);
    void DrawSingleOutline(TMyGraphics& Graphics, const TGPGraphicsPath& Path);
    void DrawMultiColorOutline(TMyGraphics& Graphics, const TGPGraphicsPath& Path);
};

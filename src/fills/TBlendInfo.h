// Gradients: every colour fill of the program, the plain ones included, is a
// TBlendInfo of two ARGB colours and one of 31 gradient modes. DrawBlend
// paints a mode into a rectangle through the GDI+ layer; the records of the
// older document formats and the colour runs of frames live here too.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QList>
#include <QString>

#include <array>

class TReader;
class TWriter;
class TGPGraphics;
class TGPGraphicsPath;
class TGPBitmap;

// The gradient modes.
enum TBlendFillType : quint8 {
    bfColor1 = 0,
    bfColor2 = 1,
    bfVert = 2,
    bfVertM = 3,
    bfHorz = 4,
    bfHorzM = 5,
    bfSquareM = 6,
    bfSquareTL = 7,
    bfSquareTR = 8,
    bfSquareBL = 9,
    bfSquareBR = 10,
    bfRectM = 11,
    bfRectTL = 12,
    bfRectTR = 13,
    bfRectBL = 14,
    bfRectBR = 15,
    bfCircular = 16,
    bfElliptic = 17,
    bfRounded = 18,
    bfOval = 19,
    bfConic = 20,
    bfDiagTL = 21,
    bfDiagTR = 22,
    bfDiagBL = 23,
    bfDiagBR = 24,
    bfVertR = 25,
    bfHorzR = 26,
    bfToOuter = 27,
    bfToInner = 28,
    bfDiagForew = 29,
    bfDiagBackw = 30,
};

inline constexpr int BlendModeCount = 31;

// German name of a mode ("einfarbig 1", ...); empty outside 0..30.
QString BlendModeName(int Mode);
// The order in which choosers list the modes.
extern const std::array<int, BlendModeCount> BlendModeOrder;

// Gradient record of the older formats: platform colours (0x00BBGGRR) with
// separate alphas.
struct TBlendRec
{
    quint32 Color1 = 0;
    quint8 Alpha1 = 255;
    quint32 Color2 = 0;
    quint8 Alpha2 = 255;
    quint8 Mode = 0;
    bool Valid = false;
};

// Oldest form: colour 1, colour 2 (opaque), old mode number (0..7 mapped to
// the current modes; other numbers give mode 0).
TBlendRec ReadOldBlendRec(TReader& Reader);
// Colour 1, colour 2, mode; 0x10FFFFFF becomes transparent white, every
// other colour is opaque.
TBlendRec ReadBlendRecNoAlpha(TReader& Reader);
// Colour 1, colour 2, alpha 1, alpha 2, mode.
TBlendRec ReadBlendRecAlpha(TReader& Reader);

class TBlendInfo
{
public:
    TBlendInfo() = default;
    TBlendInfo(quint8 Mode, ARGB Color1, ARGB Color2) : Color1(Color1), Color2(Color2), Mode(Mode) {}

    void Assign(const TBlendInfo& Source) { *this = Source; }
    void SetFromRec(const TBlendRec& Rec);
    bool IsOpaque() const { return GetAlpha(Color1) == 255 && GetAlpha(Color2) == 255; }

    // Int64 colour 1, Int64 colour 2, Integer mode.
    void ReadFrom(TReader& Reader);
    void WriteTo(TWriter& Writer) const;
    void ReadOldRec(TReader& Reader) { SetFromRec(ReadOldBlendRec(Reader)); }
    void ReadRecNoAlpha(TReader& Reader) { SetFromRec(ReadBlendRecNoAlpha(Reader)); }
    void ReadRecAlpha(TReader& Reader) { SetFromRec(ReadBlendRecAlpha(Reader)); }

    friend bool operator==(const TBlendInfo&, const TBlendInfo&) = default;

    ARGB Color1 = 0xFF0000FF;
    ARGB Color2 = 0xFF00FFFF;
    // A TBlendFillType; numbers outside 0..30 read from a file paint nothing.
    quint8 Mode = bfVert;
};

// Paints a mode into Rect, clipped to it. Path modes (6 to 19) have
// Color2 in the centre and Color1 at the edge; with UseFocus the centre
// colour fills the shape scaled by FocusX, FocusY.
void DrawBlend(TGPGraphics& Graphics, const TGPRectF& Rect, ARGB Color1, ARGB Color2, int Mode, bool UseFocus = false,
               float FocusX = 0, float FocusY = 0);
void DrawBlendInfo(TGPGraphics& Graphics, const TGPRectF& Rect, const TBlendInfo& Blend);
// Fills Path with the gradient laid over Rect (not clipped to Rect).
void DrawBlendInfoInPath(TGPGraphics& Graphics, const TGPGraphicsPath& Path, const TGPRectF& Rect,
                         const TBlendInfo& Blend);
void DrawBlendInPath(TGPGraphics& Graphics, const TGPGraphicsPath& Path, const TGPRectF& Rect, ARGB Color1,
                     ARGB Color2, int Mode);
void DrawBlendRecInPath(TGPGraphics& Graphics, const TGPGraphicsPath& Path, const TGPRectF& Rect,
                        const TBlendRec& Rec);
void DrawBlendClipped(TGPGraphics& Graphics, const TGPRectF& ClipRect, const TGPRectF& Rect, ARGB Color1,
                      ARGB Color2, int Mode);
void DrawBlendRecClipped(TGPGraphics& Graphics, const TGPRectF& ClipRect, const TGPRectF& Rect, const TBlendRec& Rec);

// The conical fan: Color2 right of the centre, Color1 left of it, mirrored
// about the horizontal line through the centre. Clipped to ClipPath when
// one is given, else to Rect.
void DrawConic(TGPGraphics& Graphics, const TGPRectF& Rect, ARGB Color1, ARGB Color2,
               const TGPGraphicsPath* ClipPath = nullptr);

// Colour runs of frames: Count segments of SegmentLength over Rect, each a
// linear gradient from one colour of Colors (platform colours) to the next.
// Index is the position in Colors and continues from run to run.
void PaintRunLeftToRight(TGPGraphics& Graphics, const TGPRectF& Rect, const QList<quint32>& Colors,
                         float SegmentLength, int Count, int& Index);
void PaintRunTopToBottom(TGPGraphics& Graphics, const TGPRectF& Rect, const QList<quint32>& Colors,
                         float SegmentLength, int Count, int& Index);
void PaintRunRightToLeft(TGPGraphics& Graphics, const TGPRectF& Rect, const QList<quint32>& Colors,
                         float SegmentLength, int Count, int& Index);
void PaintRunBottomToTop(TGPGraphics& Graphics, const TGPRectF& Rect, const QList<quint32>& Colors,
                         float SegmentLength, int Count, int& Index);
// The same on a bitmap (pixel units).
void BlendRunLeftToRight(TGPBitmap& Bitmap, const TGPRectF& Rect, const QList<quint32>& Colors, float SegmentLength,
                         int Count, int& Index);
void BlendRunTopToBottom(TGPBitmap& Bitmap, const TGPRectF& Rect, const QList<quint32>& Colors, float SegmentLength,
                         int Count, int& Index);
void BlendRunRightToLeft(TGPBitmap& Bitmap, const TGPRectF& Rect, const QList<quint32>& Colors, float SegmentLength,
                         int Count, int& Index);
void BlendRunBottomToTop(TGPBitmap& Bitmap, const TGPRectF& Rect, const QList<quint32>& Colors, float SegmentLength,
                         int Count, int& Index);

// Hands the gradient painter to the picture objects for their vignette
// masks; done once by InitFills.
void RegisterVignettePainter();

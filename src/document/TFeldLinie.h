// TFeldLinie: the line field. It draws a straight band of a given thickness
// across its rectangle (horizontal or vertical, centred) or four bands
// along its edges (a frame), each filled with a two-colour gradient, and
// optionally a pattern inside the band: a narrower inner band or a row of
// repeated elements (rectangles, ovals, rhombi, hexagons, slanted
// parallelograms) with a gradient of its own.
#pragma once
#include "document/TFeldBasis.h"
#include "fills/TBlendInfo.h"

class QPainter;
class TGPGraphicsPath;

// Line kinds.
enum : quint8 {
    lkRahmen = 0,
    lkHorizontal = 1,
    lkVertikal = 2,
};

// Pattern kinds of the band.
enum : quint8 {
    mtKeins = 0,
    mtRechteck = 1,
    mtOval = 2,
    mtRaute = 3,
    mtSechseck = 4,
    mtSchraeg1 = 5,
    mtSchraeg2 = 6,
};

// Most elements one band draws; a damaged record cannot make it draw more.
inline constexpr int MaxBandElements = 10000;

class TFeldLinie : public TFeldBasis
{
public:
    TFeldLinie(TFeldBereich* bereich, TPreview* view, float x, float y);

    QString GetTypName() const override;
    void ReadFrom(TReader& reader) override;
    void ReadMemberFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    void Draw(TMyGraphics& graphics) override;
    void Assign(const TFeldBasis& other) override;

    // The bands of the line kind in R with thickness T.
    void DrawLine(TGPGraphics& graphics, const TGPRectF& R, float thickness);
    // One band B clipped to the field rectangle R; Reverse runs the
    // elements from the far end.
    void DrawHBand(TGPGraphics& graphics, const TGPRectF& R, bool reverse, int kind, const TGPRectF& B);
    void DrawVBand(TGPGraphics& graphics, const TGPRectF& R, bool reverse, int kind, const TGPRectF& B);

    quint8 LineKind = lkHorizontal;
    qint32 Thickness = 50;
    bool ShowBackground = true;
    TBlendRec LineBlend{0x0000FF, 255, 0x00FFFF, 255, 4, true};
    bool PatternOn = false;
    quint8 PatternKind = mtKeins;
    TBlendRec PatternBlend{0x00FFFF, 255, 0x0000FF, 255, 4, true};
    qint32 PatternHeight = 100;
    qint32 ElementLength = 200;
    qint32 ElementGap = 200;
    // The elements of the pattern the last draw placed: those of each band
    // that can show on the surface.
    int PlacedElements = 0;

private:
    // The elements of a band in the pattern's gradient laid over R,
    // clipped to R.
    void DrawElements(TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPRectF& R);
    // Bounds the dialog keeps, applied to values read from a file.
    void ClampValues();
};

// The horizontal band of the field as the line dialog's pattern samples
// draw it: integer device units on a painter, the band with the line's
// gradient, the elements as one region in the pattern's gradient.
void DrawLineBandGdi(const TFeldLinie& feld, QPainter& canvas, const TRect& fieldRect, bool reverse, int kind,
                     const TRect& band);

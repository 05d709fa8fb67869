// The cut marks, cut lines and fold lines of one sheet kind: switches,
// colours, pen styles, lengths and kinds, with the pens made from them.
#pragma once
#include "foundation/drawing/TGPExtPen.h"
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPPen.h"

class TGPGraphics;
class TGPGraphicsPath;
class TReader;
class TWriter;

// Corners of a cut mark.
enum TCutCorner : int {
    ccTopLeft = 0,
    ccBottomLeft = 1,
    ccTopRight = 2,
    ccBottomRight = 3,
};

// Pen style numbers of the settings (0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot; anything else solid) become dash styles through the
// foundation's PenStyleToDashStyle.

class TBlattLinien
{
public:
    // The defaults, with the switches of the sheet kind.
    explicit TBlattLinien(int kind);

    // Colours, styles, lengths and kinds back to their defaults (the
    // switches stay); the pens follow.
    void SetDefaults();
    // Colour and dash style of each pen from the settings.
    void UpdatePens();
    void Assign(const TBlattLinien& other);

    // Record of the read format number: older formats store platform
    // colours and integer lengths. Writing always uses the current form.
    void ReadFrom(TReader& reader);
    void WriteTo(TWriter& writer) const;

    // The item's outline with the cut-line pen.
    void DrawCutRect(TGPGraphics& graphics, const TGPRectF& rect) const;
    void DrawCutPath(TGPGraphics& graphics, const TGPGraphicsPath& path) const;
    // A cut mark at each corner of Rect (top-left, bottom-left, top-right,
    // bottom-right) of the cut-mark kind; outside marks keep the bleed
    // free.
    void DrawCutMarks(TGPGraphics& graphics, const TGPRectF& rect, float bleed) const;
    // One cut mark of Kind (0 outside, 1 inside, 2 cross) at the corner
    // (X, Y) with the cut-mark pen.
    void DrawCutMark(TGPGraphics& graphics, float x, float y, int corner, int kind, float bleed) const;
    // A fold line at X along the item's edge from YStart to YEnd (the H form
    // along Y from XStart to XEnd), of the fold-line kind: outside two
    // pieces beyond the item and its bleed, inside across the item and its
    // bleed, protruding across both.
    void DrawFoldLineV(TGPGraphics& graphics, float bleed, float yEnd, float yStart, float x) const;
    void DrawFoldLineH(TGPGraphics& graphics, float bleed, float y, float xEnd, float xStart) const;

    bool CutLinesOn = false;
    ARGB CutLineColor = 0xFF808080u;
    quint8 CutLineStyle = 2;
    bool CutMarksOn = false;
    ARGB CutMarkColor = 0xFF000000u;
    quint8 CutMarkStyle = 0;
    float CutMarkLength = 100;
    quint8 CutMarkKind = 0; // 0 outside, 1 inside, 2 cross
    bool FoldLinesOn = false;
    ARGB FoldLineColor = 0xFFFF0000u;
    quint8 FoldLineStyle = 1;
    float FoldLineLength = 100;
    quint8 FoldLineKind = 0; // 0 outside, 1 inside, 2 protruding

    TGPPen CutLinePen{aclBlack, 1};
    TGPPen CutMarkPen{aclBlack, 1};
    TGPPen FoldLinePen{aclBlack, 1};
};

/*
 * Draws the items of a paper sheet (labels, inlays, covers, booklets, sleeves, discs) for the page
 * view and for printing. DrawSheetView paints the sheet colour and calls DrawItem, which picks the
 * drawer by Kind; a drawer moves the origin to the item's position, clips, paints the area's
 * background and fields, and mostly adds cut and fold lines last. The graphics state and the
 * global DrawingForOutput are changed through scope guards, so each item starts from the state its
 * caller set. A shared path serves as scratch space and is reset around each use.
 * AdvanceSerialMedium has to run before an item is drawn, since it loads the medium whose data
 * that item shows.
 */
#include "document/BlattDrawing.h"

#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TBlattLinien.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/services/DataSourceServices.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/printer/TPrinter.h"
#include "pictures/TBildBasis.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPHatchBrush.h"
#include "platform/gdiplus/TGPPen.h"

#include <cmath>
#include <utility>

// Off by default, and then AdvanceSerialMedium returns at once, so every item shows the same
// contents.
bool VariableContentsOption = false;
// Hooks may stay unset: each one is tested before it is called, and a missing SelectionCount
// counts as an empty selection.
TSerialMediaHooks SerialMediaHooks;

namespace {

// Saves the graphics state and restores it when leaving the scope, also by
// an exception.
class TStateGuard
{
public:
    // Guards must end in the reverse order of their creation, because restoring an outer state
    // also drops the states saved after it. Block scopes give that order by themselves.
    explicit TStateGuard(TGPGraphics& graphics) : FGraphics(graphics), FState(graphics.Save()) {}
    ~TStateGuard() { FGraphics.Restore(FState); }
    // A copy would restore the same saved state a second time.
    TStateGuard(const TStateGuard&) = delete;
    TStateGuard& operator=(const TStateGuard&) = delete;

private:
    TGPGraphics& FGraphics;
    TGPGraphicsState FState;
};

// Printing never shows the draft placeholders of the page view.
class TOutputGuard
{
public:
    // Sets the global flag for printing but never clears it for the screen: a screen drawing
    // nested in an output keeps the flag as it found it. The destructor puts back the old value,
    // not false, so nesting works.
    explicit TOutputGuard(bool screen) : FOld(DrawingForOutput)
    {
        if (!screen)
            DrawingForOutput = true;
    }
    ~TOutputGuard() { DrawingForOutput = FOld; }
    TOutputGuard(const TOutputGuard&) = delete;
    TOutputGuard& operator=(const TOutputGuard&) = delete;

private:
    bool FOld;
};

// Grows the rectangle by d on all four sides, so each dimension gains 2 * d: (0, 0, 1200, 1200)
// with d = 30 becomes (-30, -30, 1260, 1260). A negative d shrinks it.
TGPRectF Inflated(const TGPRectF& r, float d)
{
    return TGPRectF(r.X - d, r.Y - d, r.Width + 2 * d, r.Height + 2 * d);
}

// Background (with the bleed) and fields of one area of the document's page
// of Kind.
void DrawAreaContent(TMyGraphics& g, const TLayoutDocument& doc, int kind, int index, float bleed)
{
    // The layout may have no area for this kind and index; then nothing is drawn and the white of
    // the screen view stays.
    TLayoutBereich* bereich = doc.Layout().GetBereich(kind, index);
    if (!bereich)
        return;
    // The background comes first because the fields lie on top of it. It alone is told the bleed.
    bereich->DrawBackground(g, bleed);
    doc.Felder(kind).DrawFelder(g, bereich);
}

// The common item steps 2 to 5: clip to R grown by the bleed, white on
// screen, area background and fields; the clip is given back afterwards.
void DrawItemArea(TMyGraphics& g, const TLayoutDocument& doc, int kind, int index, float bleed, bool screen,
                  const TGPRectF& r)
{
    TStateGuard clip(g);
    // Intersect keeps a clip the caller has already set; replacing it would let the item paint
    // outside that region.
    g.SetClip(Inflated(r, bleed), TGPCombineMode::Intersect);
    if (screen)
        g.FillRectangle(SharedWhiteBrush(), r);
    DrawAreaContent(g, doc, kind, index, bleed);
}

// Clips to the ring between the ellipse of R and the ellipse of R shrunk by
// Ring on every side, built in the shared path.
void ClipToRing(TGPGraphics& g, const TGPRectF& r, float ring)
{
    // The path is shared by the drawers, so it is reset before use, in case it still holds
    // figures, and again afterwards. Nothing may keep geometry in it across a call.
    TGPGraphicsPath& path = SharedBlattPath();
    path.Reset();
    path.AddEllipse(r);
    g.SetClip(path, TGPCombineMode::Intersect);
    path.Reset();
    path.AddEllipse(r.X + ring, r.Y + ring, r.Width - 2 * ring, r.Height - 2 * ring);
    // The order matters: the outer ellipse narrows the clip first, then the inner one is cut out
    // of it. With r 1170 wide and ring 380, the hole is 1170 - 2 * 380 = 410 wide.
    g.SetClip(path, TGPCombineMode::Exclude);
    path.Reset();
}

float Bleed(const TLayoutDocument& doc, int kind)
{
    return doc.Layout().GetZugabe(kind);
}

// Cut marks, cut rectangle (when Rect is wanted) and the two spine folds of
// an inlay card at the origin.
void DrawInlayLines(TGPGraphics& g, const TInlayCardInfo& inlay, const TBlattLinien& lines, float b, bool cutRect)
{
    // Expects the origin at the card's top left corner and the area clip already given back, so
    // that marks can reach beyond the bleed.
    const TGPRectF r(0, 0, inlay.Width, inlay.Height);
    if (lines.CutMarksOn)
        lines.DrawCutMarks(g, r, b);
    if (lines.CutLinesOn && cutRect)
        lines.DrawCutRect(g, r);
    if (lines.FoldLinesOn) {
        lines.DrawFoldLineV(g, b, inlay.Height, 0, inlay.SpineLeft);
        // The right spine is measured from the right edge: a card 1500 wide with SpineRight 65
        // folds at 1435.
        lines.DrawFoldLineV(g, b, inlay.Height, 0, inlay.Width - inlay.SpineRight);
    }
}

// Turns the drawing by Angle degrees about the centre of Box, so that the
// box's own coordinates (0, 0, width, height) land on it.
void RotateInBox(TGPGraphics& g, const TGPRectF& box, float angle)
{
    // The calls act on a point in reverse order: the box's centre is moved to the origin, turned
    // there and then moved into place. For a box at (0, h) of size w by h and 180 degrees, the
    // local point (0, 0) lands on (w, 2 * h).
    g.TranslateTransform(box.X + box.Width / 2, box.Y + box.Height / 2);
    if (angle != 0)
        g.RotateTransform(angle);
    g.TranslateTransform(-box.Width / 2, -box.Height / 2);
}

} // namespace

// --- the drawers -------------------------------------------------------------------------

void TBlattInfo::DrawLabel(TMyGraphics& g, const TLayoutDocument& doc, const TBlattLinien& lines, bool screen,
                           int position) const
{
    TOutputGuard output(screen);
    TStateGuard state(g);
    const float b = Bleed(doc, skLabel);
    const float d = Label.OuterDiameter;
    const TGPRectF r(0, 0, d, d);
    // Width of the printed band between rim and hole: (1170 - 410) / 2 = 380 for a diameter of
    // 1170 and a hole of 410.
    const float ring = (d - Label.HoleDiameter) / 2;
    const TGPPointF p = GetPosition(position);
    g.TranslateTransform(p.X, p.Y);
    {
        // The clip ends with this block, so the cut circles below are drawn whole and are not
        // halved along the clip's edge.
        TStateGuard clip(g);
        // On screen the label shows as the ring it is; printing clips to the
        // disc grown by the bleed, so that the bleed reaches beyond the edge
        // but never onto a neighbour lying closer than the square around it
        // (staggered sheets of three).
        if (screen) {
            ClipToRing(g, r, ring);
        } else {
            TGPGraphicsPath& path = SharedBlattPath();
            path.Reset();
            path.AddEllipse(Inflated(r, b));
            g.SetClip(path, TGPCombineMode::Intersect);
            path.Reset();
        }
        if (screen)
            g.FillRectangle(SharedWhiteBrush(), r);
        // The same bleed is passed for the screen, but the ring clip hides whatever goes past the
        // rim.
        DrawAreaContent(g, doc, skLabel, 0, b);
    }
    if (lines.CutLinesOn) {
        g.DrawEllipse(lines.CutLinePen, r);
        // The hole's circle is the outer one moved in by ring, so its diameter d - 2 * ring is
        // HoleDiameter again.
        g.DrawEllipse(lines.CutLinePen, TGPRectF(ring, ring, d - 2 * ring, d - 2 * ring));
    }
}

// Draws the card's side 0 (area 3) or its other side (area 4). With InnerSideMode 2, side 0 also
// carries area 4, turned and placed below the card.
void TBlattInfo::DrawInlay(TMyGraphics& g, const TLayoutDocument& doc, const TBlattLinien& lines, bool screen,
                           int side, int position) const
{
    TOutputGuard output(screen);
    TStateGuard state(g);
    const float b = Bleed(doc, skInlay);
    const float w = Inlay.Width, h = Inlay.Height;
    const TGPPointF p = GetPosition(position);
    {
        // Undone before the inner side is placed, because the transform further down starts again
        // from the sheet's origin and not from the card's.
        TStateGuard item(g);
        g.TranslateTransform(p.X, p.Y);
        DrawItemArea(g, doc, skInlay, side == 0 ? 3 : 4, b, screen, TGPRectF(0, 0, w, h));
        // In mode 2 the plain cut rectangle is left out: it would cut along the bottom edge, where
        // the two panels must stay joined. The outline around both replaces it.
        if (side == 0)
            DrawInlayLines(g, Inlay, lines, b, Inlay.InnerSideMode != 2);
    }
    if (side != 0 || Inlay.InnerSideMode != 2)
        return;
    // The inner side printed below the outer side, upside down, to be folded
    // over along the bottom edge of the outer card.
    g.TranslateTransform(p.X + w / 2, p.Y + 1.5f * h);
    // After the half turn a local point (x, y) lies on the sheet at (p.X + w - x, p.Y + 2 * h -
    // y). Local y = h is therefore the card's bottom edge, the fold, and y = 2 * h its top edge.
    g.RotateTransform(180);
    g.TranslateTransform(-w / 2, -h / 2);
    // The inner panel leaves out both spines, so it is narrower than the outer card whenever a
    // spine has a width.
    const float left = Inlay.SpineLeft, right = w - Inlay.SpineRight, bottom = h;
    const TGPRectF inner(left, 0, right - left, h);
    {
        TStateGuard clip(g);
        // Bleed on the far side and the two ends, not across the fold.
        const TGPRectF c = b != 0 ? TGPRectF(inner.X - b, inner.Y - b, inner.Width + 2 * b, inner.Height + b) : inner;
        // The clip starts at -b and is h + b high, so it ends exactly at h: with h = 1180 and b =
        // 30 it runs from -30 to 1180. Beyond that the inner side would print over the outer one.
        g.SetClip(c, TGPCombineMode::Intersect);
        if (screen)
            g.FillRectangle(SharedWhiteBrush(), inner);
        DrawAreaContent(g, doc, skInlay, 4, b);
    }
    if (lines.CutMarksOn) {
        lines.DrawCutMark(g, left, 0, ccTopLeft, lines.CutMarkKind, b);
        lines.DrawCutMark(g, right, 0, ccTopRight, lines.CutMarkKind, b);
        lines.DrawCutMark(g, left, bottom, ccTopLeft, 0, b);
        lines.DrawCutMark(g, right, bottom, ccTopRight, 0, b);
    }
    if (lines.CutLinesOn) {
        // The inner panel and the outer card seen from this turned frame.
        const TGPPointF outline[] = {{left, 0},     {right, 0}, {right, bottom}, {w, bottom},
                                     {w, 2 * h},    {0, 2 * h}, {0, bottom},     {left, bottom}};
        // The outline runs round the narrow panel (y from 0 to h) and the full card (y from h to 2
        // * h) as one figure. It has no edge between left and right at y = h, since that stretch
        // is folded and not cut.
        TGPGraphicsPath& path = SharedBlattPath();
        path.Reset();
        path.AddPolygon(outline);
        lines.DrawCutPath(g, path);
        path.Reset();
    }
    if (lines.FoldLinesOn)
        lines.DrawFoldLineH(g, b, bottom, right, left);
}

void TBlattInfo::DrawCover(TMyGraphics& g, const TLayoutDocument& doc, const TBlattLinien& lines, bool screen,
                           int side, int position) const
{
    TOutputGuard output(screen);
    TStateGuard state(g);
    const float b = Bleed(doc, skCover);
    const TGPRectF r(0, 0, Cover.Width, Cover.Height);
    const TGPPointF p = GetPosition(position);
    g.TranslateTransform(p.X, p.Y);
    // Side 0 shows area 0 and the other side area 1. Marks and cut lines follow for side 0 alone.
    DrawItemArea(g, doc, skCover, side == 0 ? 0 : 1, b, screen, r);
    if (side != 0)
        return;
    if (lines.CutMarksOn)
        lines.DrawCutMarks(g, r, b);
    if (lines.CutLinesOn)
        lines.DrawCutRect(g, r);
}

// Two items on one sheet: position 0 holds the inlay (areas 3 and 4), position 1 the cover (areas
// 5 and 6).
void TBlattInfo::DrawKombi(TMyGraphics& g, const TLayoutDocument& doc, const TBlattLinien& lines, bool screen,
                           int side) const
{
    TOutputGuard output(screen);
    TStateGuard state(g);
    const float b = Bleed(doc, skKombi);
    {
        // Without this guard the inlay's translation would still apply when the cover is moved to
        // its own position.
        TStateGuard item(g);
        const TGPPointF p = GetPosition(0);
        g.TranslateTransform(p.X, p.Y);
        DrawItemArea(g, doc, skKombi, side == 0 ? 3 : 4, b, screen, TGPRectF(0, 0, Inlay.Width, Inlay.Height));
        // The cut rectangle is always wanted here, because this drawer never puts an inner side
        // below the card.
        if (side == 0)
            DrawInlayLines(g, Inlay, lines, b, true);
    }
    const TGPRectF r(0, 0, Cover.Width, Cover.Height);
    const TGPPointF p = GetPosition(1);
    g.TranslateTransform(p.X, p.Y);
    DrawItemArea(g, doc, skKombi, side == 0 ? 5 : 6, b, screen, r);
    if (side != 0)
        return;
    if (lines.CutMarksOn)
        lines.DrawCutMarks(g, r, b);
    if (lines.CutLinesOn)
        lines.DrawCutRect(g, r);
}

void TBlattInfo::DrawBooklet(TMyGraphics& g, const TLayoutDocument& doc, const TBlattLinien& lines, bool screen,
                             int side) const
{
    TOutputGuard output(screen);
    TStateGuard state(g);
    const float b = Bleed(doc, skBooklet);
    // One area covers the open spread of two pages, which is why the fold lies at PageWidth, half
    // of its width.
    const TGPRectF r(0, 0, 2 * Booklet.PageWidth, Booklet.PageHeight);
    const TGPPointF p = GetPosition(0);
    g.TranslateTransform(p.X, p.Y);
    DrawItemArea(g, doc, skBooklet, side == 0 ? 4 : 5, b, screen, r);
    if (side != 0)
        return;
    if (lines.CutMarksOn)
        lines.DrawCutMarks(g, r, b);
    if (lines.FoldLinesOn)
        lines.DrawFoldLineV(g, b, Booklet.PageHeight, 0, Booklet.PageWidth);
    if (lines.CutLinesOn)
        lines.DrawCutRect(g, r);
}

void TBlattInfo::DrawSleeve(TMyGraphics& g, const TLayoutDocument& doc, const TBlattLinien& lines,
                            bool screen) const
{
    TOutputGuard output(screen);
    TStateGuard state(g);
    const float b = Bleed(doc, skSleeve);
    const float w = Sleeve.Width, h = Sleeve.Height;
    const int o = Sleeve.OpeningSide;
    // The turn comes before the translation, so the position of the sleeve is taken in the already
    // turned frame.
    if (o == 0)
        RotateAboutSheetCentre(g, -90);
    else if (o == 2)
        RotateAboutSheetCentre(g, 90);
    const TGPPointF p = GetPosition(0);
    g.TranslateTransform(p.X, p.Y);
    TGPGraphicsPath outline;
    BuildSleevePath(outline, TGPPointF(0, 0), Sleeve.FlapCorners, Sleeve.GlueFlapWidth, h, w);
    // The whole outline, flaps included, is made white once, so the panels need no white fill of
    // their own.
    if (screen)
        g.FillPath(SharedWhiteBrush(), outline);
    auto panel = [&](int index, const TGPRectF& box, float angle) {
        TStateGuard panelState(g);
        RotateInBox(g, box, angle);
        const TLayoutBereich* bereich = doc.Layout().GetBereich(skSleeve, index);
        // The clip follows the area's own size; the panel size stands in when the layout has no
        // such area, and then nothing is drawn inside.
        const TGPRectF area(0, 0, bereich ? bereich->Width : w, bereich ? bereich->Height : h);
        g.SetClip(Inflated(area, b), TGPCombineMode::Intersect);
        DrawAreaContent(g, doc, skSleeve, index, b);
    };
    // The panel angle cancels the turn of the sheet: -90 and 90 add up to 0 for opening side 0, 90
    // and -90 for side 2, so the contents stay upright on the sheet.
    panel(0, TGPRectF(0, 0, w, h), o == 0 ? 90.0f : o == 2 ? -90.0f : 0.0f);
    // The second panel lies below the first, from h to 2 * h. For the other opening sides it is
    // turned by 180 degrees, so that it reads upright once folded over.
    panel(1, TGPRectF(0, h, w, h), o == 0 ? 90.0f : o == 2 ? -90.0f : 180.0f);
    if (lines.CutLinesOn)
        lines.DrawCutPath(g, outline);
    if (lines.FoldLinesOn) {
        // One fold joins the two panels at y = h; the two vertical ones run along the left and
        // right edges of the first panel.
        lines.DrawFoldLineH(g, b, h, w, 0);
        lines.DrawFoldLineV(g, b, h, 0, 0);
        lines.DrawFoldLineV(g, b, h, 0, w);
    }
}

void TBlattInfo::DrawDisc(TMyGraphics& g, const TLayoutDocument& doc, const TBlattLinien&, bool screen) const
{
    TOutputGuard output(screen);
    TStateGuard state(g);
    const float d = Disc.OuterDiameter;
    const TGPRectF r(0, 0, d, d);
    const TGPPointF c = GetPosition(0);
    // For a disc the position is its centre, unlike the other items, so half the diameter is taken
    // off to reach the corner of r.
    g.TranslateTransform(c.X - d / 2, c.Y - d / 2);
    if (screen) {
        ClipToRing(g, r, (d - Disc.InnerDiameter) / 2);
        g.FillRectangle(SharedWhiteBrush(), r);
    } else {
        // Output is clipped to the square around the disc and not to the ring; no bleed is added.
        g.SetClip(r, TGPCombineMode::Intersect);
    }
    DrawAreaContent(g, doc, skDisc, 0, 0);
}

// Position counts for labels, inlays and covers only, and side has no meaning for labels, sleeves
// and discs. A kind without a case draws nothing.
void TBlattInfo::DrawItem(TMyGraphics& g, const TLayoutDocument& doc, const TBlattLinien& lines, bool screen,
                          int side, int position) const
{
    switch (Kind) {
    case skLabel:
        DrawLabel(g, doc, lines, screen, position);
        break;
    case skInlay:
        DrawInlay(g, doc, lines, screen, side, position);
        break;
    case skCover:
        DrawCover(g, doc, lines, screen, side, position);
        break;
    case skKombi:
        DrawKombi(g, doc, lines, screen, side);
        break;
    case skBooklet:
        DrawBooklet(g, doc, lines, screen, side);
        break;
    case skSleeve:
        DrawSleeve(g, doc, lines, screen);
        break;
    case skDisc:
        DrawDisc(g, doc, lines, screen);
        break;
    default:
        break;
    }
}

// Draws a cross through the disc's centre and a scale of short arcs around its rim, from which the
// offset of a test print can be read.
void TBlattInfo::DrawDiscTestPattern(TGPGraphics& g) const
{
    TStateGuard state(g);
    const float d = Disc.OuterDiameter;
    const TGPPointF c = GetPosition(0);
    g.TranslateTransform(c.X - d / 2, c.Y - d / 2);
    const TGPPen blue(0xFF0000FFu, 1);
    g.DrawLine(blue, d / 2, 0, d / 2, d);
    g.DrawLine(blue, 0, d / 2, d, d / 2);
    const TGPPen black(0xFF000000u, 1);
    // Starts 50 units outside the rim and moves in by 10 per pass: the sixth arc lies on the rim,
    // the tenth 40 units inside it.
    TGPRectF square(-50, -50, d + 100, d + 100);
    for (int pass = 0; pass < 10; ++pass) {
        // A very small disc would shrink the square to nothing before the ten passes are done.
        if (square.Width <= 0 || square.Height <= 0)
            break;
        // Each arc sweeps 10 degrees from 5 degrees before an axis, so it is centred on an arm of
        // the cross.
        for (float start : {-5.0f, 85.0f, 175.0f, 265.0f})
            g.DrawArc(black, square, start, 10);
        square = Inflated(square, -10);
    }
}

// --- whole-sheet view ------------------------------------------------------------------

void AdvanceSerialMedium(const TLayoutDocument& doc, int& index, TKassInfo*& medium)
{
    // Loads the current medium for the item about to be drawn, then moves index and medium on to
    // the next selected one. Both are the caller's variables, so one call per item walks through
    // the selection.
    const int source = doc.Layout().DataSourceKind;
    if (!VariableContentsOption || source == 0 || !medium)
        return;
    if (SerialMediaHooks.LoadMedium)
        SerialMediaHooks.LoadMedium(source, medium);
    // Pictures taken from the home-video-library database follow the medium.
    if (source == 1)
        ReloadBilder(1);
    // With three media selected, the calls load items 0, 1 and 2. The third finds index 2 not
    // below 3 - 1 and sets medium to null, so later calls return early and load nothing more.
    const int count = SerialMediaHooks.SelectionCount ? SerialMediaHooks.SelectionCount() : 0;
    if (index < count - 1 && SerialMediaHooks.SelectionItem) {
        ++index;
        medium = SerialMediaHooks.SelectionItem(index);
    } else {
        medium = nullptr;
    }
}

// Index and medium come in by value, so walking through the selection here leaves the caller's own
// position unchanged.
void DrawSheetView(const TBlattInfo& info, TMyGraphics& g, const TLayoutDocument& doc, const TBlattLinien& lines,
                   TKassInfo* medium, int index)
{
    g.FillRectangle(TGPSolidBrush(info.Kind == skLabel ? 0xFFE0FFFFu : 0xFFDCDCDCu),
                    TGPRectF(0, 0, info.Width, info.Height));
    if (info.Kind == skLabel || info.Kind == skInlay || info.Kind == skCover) {
        // These kinds repeat on the sheet, and each position takes its own medium. The loading has
        // to come before DrawItem, which reads the loaded data.
        for (int i = 0; i < info.ItemCount(); ++i) {
            AdvanceSerialMedium(doc, index, medium);
            info.DrawItem(g, doc, lines, true, 0, i);
        }
    } else {
        // The other kinds take one medium for the whole sheet.
        AdvanceSerialMedium(doc, index, medium);
        info.DrawItem(g, doc, lines, true, 0, 0);
    }
}

// --- page view marks -----------------------------------------------------------------------

void DrawFoldMarks(const TLayoutBereich& bereich, TGPGraphics& g)
{
    // Does nothing for an area whose page is not a sheet page or has no sheet data.
    const auto* seite = dynamic_cast<const TLayoutBlattTyp*>(bereich.Seite);
    if (!seite || !seite->BlattInfo)
        return;
    const TBlattInfo& info = *seite->BlattInfo;
    TGPPen light(0xFFFFFF00u, 1);
    TGPPen dark(0xFF000080u, 1);
    dark.SetDashPattern({10, 10});
    // The solid yellow line lies under the dashed dark blue one and shows through its gaps, so the
    // fold can be seen on light and dark backgrounds.
    auto line = [&](float x, float y1, float y2) {
        g.DrawLine(light, x, y1, x, y2);
        g.DrawLine(dark, x, y1, x, y2);
    };
    const int kind = bereich.SheetKind;
    // In a combined sheet only the inlay areas have spines; the cover areas 5 and 6 get no mark. A
    // spine of width 0 has no fold either.
    if ((kind == skInlay || kind == skKombi) && (bereich.Index == 3 || bereich.Index == 4)) {
        const TInlayCardInfo& inlay = info.Inlay;
        if (inlay.SpineLeft > 0)
            line(inlay.SpineLeft, 0, inlay.Height);
        if (inlay.SpineRight > 0)
            line(inlay.Width - inlay.SpineRight, 0, inlay.Height);
    } else if (kind == skBooklet) {
        line(info.Booklet.PageWidth, 0, info.Booklet.PageHeight);
    }
}

void DrawUnprintableMargins(const TBlattInfo& info, TGPGraphics& g, const TPrinter& printer)
{
    float sw = std::round(info.Width), sh = std::round(info.Height);
    // The strips are laid out in the paper's orientation, so a landscape sheet has its sides
    // swapped before it is compared with the printer's paper size.
    if (info.Landscape == 1)
        std::swap(sw, sh);
    const float pw = float(printer.PaperWidth10()), ph = float(printer.PaperHeight10());
    const float left = float(printer.UnprintableLeft()), top = float(printer.UnprintableTop());
    const float right = float(printer.UnprintableRight()), bottom = float(printer.UnprintableBottom());
    // The hatch background is fully transparent, so the sheet stays visible between the yellow
    // lines.
    const TGPHatchBrush hatch(TGPHatchStyle::DiagonalCross, 0xFFFFFF00u, 0x00000000u);
    if (left > 0)
        g.FillRectangle(hatch, TGPRectF(0, 0, left, sh));
    if (top > 0)
        g.FillRectangle(hatch, TGPRectF(0, 0, sw, top));
    // The strip is measured from the paper's edge, not the sheet's: paper 2100 wide with a margin
    // of 50 gives a strip from 2050. A sheet 2000 wide ends before it and gets none.
    if (pw - right < sw)
        g.FillRectangle(hatch, TGPRectF(pw - right, 0, right, sh));
    if (ph - bottom < sh)
        g.FillRectangle(hatch, TGPRectF(0, ph - bottom, sw, bottom));
}

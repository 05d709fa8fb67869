#include "foundation/textpaths/TGPTextCharPaths.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/PictureEffects.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/textpaths/SoftRegionPaint.h"
#include "foundation/drawing/TMyGraphics.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphicsPathIterator.h"
#include "platform/gdiplus/TGPPen.h"
#include "platform/gdiplus/TGPStringFormat.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// The budget of the soft background: pixels of its bitmap, and pixels times
// blur passes.
constexpr double MaxSoftPixels = 4.0 * 1024 * 1024;
constexpr double MaxSoftWork = 32.0 * 1024 * 1024;
// How many times over the painter may fill the bitmap's pixels with the
// region's pieces before the region is painted pixel by pixel instead.
constexpr double MaxSoftOverlap = 8;

TGPRectF Bounds(const TGPGraphicsPath& Path)
{
    return Path.GetBounds();
}

TGPPointF RectCenter(const TGPRectF& r)
{
    return TGPPointF(r.X + r.Width / 2, r.Y + r.Height / 2);
}

void RotateAbout(TGPGraphicsPath& Path, const TGPPointF& Center, float Angle)
{
    TGPMatrix m;
    m.RotateAt(Angle, Center);
    Path.Transform(m);
}

void Translate(TGPGraphicsPath& Path, float Dx, float Dy)
{
    Path.Transform(TGPMatrix(1, 0, 0, 1, Dx, Dy));
}

// A polyline walked by distance: points, cumulative distances and total.
struct TGuide
{
    std::vector<TGPPointF> Points;
    std::vector<double> Dist;
    double Total = 0;

    explicit TGuide(const TGPGraphicsPath& Path)
    {
        TGPGraphicsPath flat(Path);
        flat.Flatten(nullptr, 0.01f);
        Points = flat.GetPathPoints();
        Dist.resize(Points.size());
        for (size_t i = 1; i < Points.size(); ++i) {
            const double dx = Points[i].X - Points[i - 1].X, dy = Points[i].Y - Points[i - 1].Y;
            Total += std::sqrt(dx * dx + dy * dy);
            Dist[i] = Total;
        }
    }
    bool Usable() const { return Points.size() >= 2; }

    // The segment that holds distance D (the first whose end lies at or
    // beyond it, skipping segments of zero length), or none outside the line.
    std::optional<size_t> SegmentAt(double D) const
    {
        if (!Usable() || D < 0 || D > Total)
            return std::nullopt;
        auto it = std::lower_bound(Dist.begin() + 1, Dist.end(), D);
        size_t k = size_t(it - Dist.begin()) - 1;
        while (k + 1 < Points.size() && Dist[k + 1] == Dist[k] && k + 2 < Points.size())
            ++k;
        return k;
    }

    TGPPointF PointAt(size_t k, double D) const
    {
        const double len = Dist[k + 1] - Dist[k];
        const double t = len > 0 ? (D - Dist[k]) / len : 0;
        return TGPPointF(float(Points[k].X + t * (Points[k + 1].X - Points[k].X)),
                         float(Points[k].Y + t * (Points[k + 1].Y - Points[k].Y)));
    }

    // Minus the segment's direction in degrees; vertical segments are ±90.
    float AngleAt(size_t k) const
    {
        const double dx = Points[k + 1].X - Points[k].X, dy = Points[k + 1].Y - Points[k].Y;
        double dir;
        if (dx == 0)
            dir = dy > 0 ? 90 : (dy < 0 ? -90 : 0);
        else
            dir = std::atan2(dy, dx) * 180 / std::numbers::pi;
        return float(-dir);
    }
};

// The collision shape of a character: its straight-text outline widened by
// the pen (round joins), placed at a point and turned.
class TCollider
{
public:
    explicit TCollider(float PenWidth) : FPen(aclBlack, PenWidth) { FPen.SetLineJoin(TGPLineJoin::Round); }
    QPainterPath Widened(const TGPGraphicsPath& Straight) const
    {
        TGPGraphicsPath w(Straight);
        w.Widen(FPen, nullptr, 0.25f);
        QPainterPath p = w.ToQPainterPath();
        p.setFillRule(Qt::WindingFill);
        return p;
    }
    static QPainterPath Place(const QPainterPath& Widened, const TGPPointF& Center, const TGPPointF& Point, float Angle)
    {
        QTransform t;
        // move by Point - Center, then turn about Point by -Angle
        t.translate(Point.X, Point.Y);
        if (Angle != 0)
            t.rotate(-Angle);
        t.translate(-Center.X, -Center.Y);
        return t.map(Widened);
    }

private:
    TGPPen FPen;
};

// The text set as outlines at the origin with the program-wide alignment
// format: left-aligned, centred vertically on the origin, a marker after each
// character.
TGPGraphicsPath TextOutline(const QString& Text, const QString& Family, int Style, float Size)
{
    TGPStringFormat& format = SharedAlignFormat();
    format.SetAlignment(TGPStringAlignment::Near);
    format.SetLineAlignment(TGPStringAlignment::Center);
    TGPGraphicsPath path;
    path.AddString(Text, TGPFontFamily(ResolveFontFamilyName(Family)), Style, Size, TGPPointF(0, 0), &format);
    return path;
}

// Whether two collision shapes share any area.
bool Overlap(const QPainterPath& A, const QPainterPath& B)
{
    if (A.isEmpty() || B.isEmpty())
        return false;
    if (!A.controlPointRect().intersects(B.controlPointRect()))
        return false;
    return A.intersects(B);
}

} // namespace

// ---------------------------------------------------------------- TGPTextCharInfo

std::unique_ptr<TGPTextCharInfo> TGPTextCharInfo::CreateTransformed(TGPGraphicsPath& Path, const TGPPointF& Offset, float Angle)
{
    auto c = std::make_unique<TGPTextCharInfo>();
    c->Box = Bounds(Path);
    if (Angle != 0)
        RotateAbout(Path, RectCenter(c->Box), -Angle);
    Translate(Path, Offset.X, Offset.Y);
    c->Box.X += Offset.X;
    c->Box.Y += Offset.Y;
    c->Angle = Angle;
    c->Path = Path;
    c->Path.SetFillMode(TGPFillMode::Winding);
    return c;
}

std::unique_ptr<TGPTextCharInfo> TGPTextCharInfo::CreateAt(const TGPGraphicsPath& Path, const TGPRectF& Rect, float Angle,
                                                           const TGPPointF& Point)
{
    auto c = std::make_unique<TGPTextCharInfo>();
    c->Angle = Angle;
    c->Path = Path;
    c->Box = Bounds(c->Path);
    c->Box.Y = Rect.Y;
    c->Box.Height = Rect.Height;
    c->PlaceAt(Point, Angle);
    return c;
}

std::unique_ptr<TGPTextCharInfo> TGPTextCharInfo::CreateFromBox(const TGPGraphicsPath& Path, const TGPRectF& Box)
{
    auto c = std::make_unique<TGPTextCharInfo>();
    c->Path = Path;
    c->Box = Box;
    c->Center = RectCenter(Box);
    return c;
}

void TGPTextCharInfo::PlaceAt(const TGPPointF& Point, float NewAngle)
{
    Translate(Path, Point.X - Center.X, Point.Y - Center.Y);
    if (NewAngle != 0)
        RotateAbout(Path, Point, -NewAngle);
    Box.X = Point.X - Box.Width / 2;
    Box.Y = Point.Y - Box.Height / 2;
    Angle = NewAngle;
}

// ---------------------------------------------------------------- TGPTextCharPaths

std::unique_ptr<TGPTextCharPaths> TGPTextCharPaths::CreateFromTextPath(const TGPGraphicsPath& TextPath, TGPGraphicsPath& OutputPath,
    const std::vector<TGPPointF>& Offsets, const std::vector<float>& Angles, bool UseOffsets, bool UseAngles)
{
    auto list = std::make_unique<TGPTextCharPaths>();
    list->SplitTextPath(TextPath, OutputPath, Offsets, Angles, UseOffsets, UseAngles);
    return list;
}

std::unique_ptr<TGPTextCharPaths> TGPTextCharPaths::CreateOnPath(int Alignment, bool FollowDirection, int FontStyle, float Size,
    const QString& FontFamily, const QString& Text, const TGPGraphicsPath& GuidePath)
{
    auto list = std::make_unique<TGPTextCharPaths>();
    list->LayOnPath(Alignment, FollowDirection, FontStyle, Size, FontFamily, Text, GuidePath);
    return list;
}

void TGPTextCharPaths::AddChar(const TGPGraphicsPath& Path, const TGPPointF& Point, const TGPRectF& Rect, float Angle)
{
    FChars.push_back(TGPTextCharInfo::CreateAt(Path, Rect, Angle, Point));
}

std::vector<TGPGraphicsPath> SplitAtMarkers(const TGPGraphicsPath& Path)
{
    std::vector<TGPGraphicsPath> sections;
    TGPGraphicsPathIterator it(Path);
    TGPGraphicsPath section;
    while (it.NextMarker(section)) {
        if (section.GetPointCount() > 0)
            sections.push_back(section);
        section.Reset();
    }
    return sections;
}

void TGPTextCharPaths::SplitTextPath(const TGPGraphicsPath& TextPath, TGPGraphicsPath& OutputPath,
                                     const std::vector<TGPPointF>& Offsets, const std::vector<float>& Angles,
                                     bool UseOffsets, bool UseAngles)
{
    OutputPath.Reset();
    const TGPRectF bounds = Bounds(TextPath);
    float prevCenterX = bounds.X;
    float prevBottom = bounds.Y + bounds.Height;
    size_t angleIndex = 0, offsetIndex = 0;
    for (TGPGraphicsPath& section : SplitAtMarkers(TextPath)) {
        float angle = 0;
        TGPPointF offset;
        if (UseAngles && !Angles.empty()) {
            angle = Angles[angleIndex];
            angleIndex = (angleIndex + 1) % Angles.size();
        }
        if (UseOffsets && !Offsets.empty()) {
            offset = Offsets[offsetIndex];
            offsetIndex = (offsetIndex + 1) % Offsets.size();
        }
        auto c = TGPTextCharInfo::CreateTransformed(section, offset, angle);
        const float centerX = c->Box.X + c->Box.Width / 2;
        c->NewLine = centerX <= prevCenterX || c->Box.Y > prevBottom;
        prevCenterX = centerX;
        prevBottom = c->Box.Y + c->Box.Height;
        OutputPath.AddPath(section, false);
        FChars.push_back(std::move(c));
    }
}

void TGPTextCharPaths::LayOnPath(int Alignment, bool FollowDirection, int FontStyle, float Size, const QString& FontFamily,
                                 const QString& Text, const TGPGraphicsPath& GuidePath)
{
    if (Text.trimmed().isEmpty())
        return;
    const TGPGraphicsPath textPath = TextOutline(Text, FontFamily, FontStyle, Size);
    const TGPGraphicsPath barPath = TextOutline(QStringLiteral("|"), FontFamily, FontStyle, Size);
    const TGPRectF textBounds = Bounds(textPath);
    const TGPRectF barBounds = Bounds(barPath);
    const float top = barBounds.Y;
    const float penWidth = barBounds.Width;
    const float height = std::max(textBounds.Height, barBounds.Height);

    std::vector<TGPGraphicsPath> sections = SplitAtMarkers(textPath);
    std::vector<QPainterPath> widened;
    const TCollider collider(penWidth);
    for (const TGPGraphicsPath& section : sections) {
        const TGPRectF b = Bounds(section);
        FChars.push_back(TGPTextCharInfo::CreateFromBox(section, TGPRectF(b.X, top, b.Width, height)));
        widened.push_back(collider.Widened(section));
    }
    const int n = Count();
    const TGuide guide(GuidePath);
    if (n == 0 || !guide.Usable()) {
        Truncate(0);
        return;
    }

    QPainterPath previous;
    // Places character i at distance D, pushing it on by Step while it
    // touches the previous one; false when the line runs out.
    auto place = [&](int i, double& d, double step) -> bool {
        for (;;) {
            const auto k = guide.SegmentAt(d);
            if (!k)
                return false;
            const TGPPointF point = guide.PointAt(*k, d);
            const float angle = FollowDirection ? guide.AngleAt(*k) : 0.0f;
            QPainterPath region = TCollider::Place(widened[size_t(i)], FChars[size_t(i)]->Center, point, angle);
            if (Overlap(region, previous)) {
                d += step;
                continue;
            }
            previous = std::move(region);
            FChars[size_t(i)]->PlaceAt(point, angle);
            return true;
        }
    };
    auto centerX = [&](int i) { return double(FChars[size_t(i)]->Center.X); };
    auto halfWidth = [&](int i) { return double(FChars[size_t(i)]->Box.Width) / 2; };

    // Forward from character First at distance D; returns the last placed.
    auto forward = [&](int first, double d) -> int {
        int last = first - 1;
        for (int i = first; i < n; ++i) {
            if (!place(i, d, 0.1))
                break;
            last = i;
            if (d > guide.Total)
                break;
            if (i + 1 < n)
                d += centerX(i + 1) - centerX(i);
        }
        return last;
    };
    // Backward from character First at distance D; returns the first placed.
    // Every character after the first one must fit: its distance minus half
    // its width may not be below the start of the line.
    auto backward = [&](int first, double d) -> int {
        int placed = first + 1;
        for (int i = first; i >= 0; --i) {
            if (i != first && d - halfWidth(i) < 0)
                break;
            if (!place(i, d, -0.1))
                break;
            placed = i;
            if (i > 0)
                d -= centerX(i) - centerX(i - 1);
        }
        return placed;
    };

    if (Alignment == 1) {
        const int lastIndex = n - 1;
        const TGPTextCharInfo& lastChar = *FChars.back();
        const double d = guide.Total - (double(lastChar.Box.X + lastChar.Box.Width) - lastChar.Center.X);
        const int firstPlaced = backward(lastIndex, d);
        FChars.erase(FChars.begin(), FChars.begin() + firstPlaced);
    } else if (Alignment == 2) {
        const double middle = guide.Total / 2;
        const double f = textBounds.Width / 2.0;
        double h = FChars[0]->LeftToCenter();
        int mid = 0;
        double m = 0;
        for (int i = 0; i + 1 < n; ++i) {
            if (FChars[size_t(i)]->LeftToCenter() + h >= f) {
                mid = i;
                m = f - h;
                break;
            }
            const double u = centerX(i + 1) - centerX(i);
            if (h + u > f) {
                mid = i + 1;
                const double d = f - centerX(i);
                m = u != 0 ? d * (u - d) / u : 0;
                break;
            }
            h += u;
        }
        const int lastPlaced = forward(mid, middle + m);
        if (lastPlaced < mid) {
            Truncate(0);
            return;
        }
        FChars.erase(FChars.begin() + lastPlaced + 1, FChars.end());
        if (mid > 0) {
            // the previous region is the middle character's as placed
            previous = TCollider::Place(widened[size_t(mid)], FChars[size_t(mid)]->Center, RectCenter(FChars[size_t(mid)]->Box),
                                        FChars[size_t(mid)]->Angle);
            const double d = middle + m - (centerX(mid) - centerX(mid - 1));
            if (d - halfWidth(mid - 1) < 0) {
                FChars.erase(FChars.begin(), FChars.begin() + mid);
            } else {
                const int firstPlaced = backward(mid - 1, d);
                FChars.erase(FChars.begin(), FChars.begin() + firstPlaced);
            }
        }
    } else {
        const int lastPlaced = forward(0, FChars[0]->LeftToCenter());
        FChars.erase(FChars.begin() + (lastPlaced + 1), FChars.end());
    }
}

void TGPTextCharPaths::BuildPath(TGPGraphicsPath& Path) const
{
    Path.Reset();
    for (const auto& c : FChars)
        Path.AddPath(c->Path, false);
}

void TGPTextCharPaths::TransformChars(bool UseAngles, bool UseOffsets, const std::vector<TGPPointF>& Offsets,
                                      const std::vector<float>& Angles)
{
    size_t angleIndex = 0, offsetIndex = 0;
    for (auto& c : FChars) {
        if (UseAngles && !Angles.empty()) {
            const float a = Angles[angleIndex];
            angleIndex = (angleIndex + 1) % Angles.size();
            if (a != 0)
                RotateAbout(c->Path, RectCenter(c->Box), -a);
            c->Angle += a;
        }
        if (UseOffsets && !Offsets.empty()) {
            const TGPPointF o = Offsets[offsetIndex];
            offsetIndex = (offsetIndex + 1) % Offsets.size();
            Translate(c->Path, o.X, o.Y);
            c->Box.X += o.X;
            c->Box.Y += o.Y;
        }
    }
}

bool TGPTextCharPaths::GetLineRects(std::vector<TGPRectF>& Rects, bool Merge) const
{
    Rects.clear();
    if (FChars.empty())
        return false;
    TGPGraphicsPath collected;
    for (const auto& c : FChars) {
        if (c->NewLine) {
            Rects.push_back(Bounds(collected));
            collected.Reset();
        }
        collected.AddPath(c->Path, false);
    }
    Rects.push_back(Bounds(collected));
    if (Merge && !Rects.empty()) {
        float l = Rects[0].X, t = Rects[0].Y, r = Rects[0].X + Rects[0].Width, b = Rects[0].Y + Rects[0].Height;
        for (const TGPRectF& x : Rects) {
            l = std::min(l, x.X);
            t = std::min(t, x.Y);
            r = std::max(r, x.X + x.Width);
            b = std::max(b, x.Y + x.Height);
        }
        Rects.assign(1, TGPRectF(l, t, r - l, b - t));
    }
    return !Rects.empty();
}

void TGPTextCharPaths::Truncate(int NewCount)
{
    if (NewCount < 0)
        NewCount = 0;
    if (NewCount < Count())
        FChars.erase(FChars.begin() + NewCount, FChars.end());
}

const std::vector<TSoftPolygon>& TGPTextCharPaths::SoftRegion(float Margin, const TGPRectF* Clip)
{
    if (FSoftBuilt)
        return FSoftRegion;
    FSoftBuilt = true;
    std::optional<TGlyphScan> previous;
    for (const auto& c : FChars) {
        TGlyphScan scan = GlyphScanRegion(c->Path, Margin, Clip);
        for (const TGPRectF& r : scan.Rects)
            FSoftRegion.push_back({TGPPointF(r.X, r.Y), TGPPointF(r.X + r.Width, r.Y), TGPPointF(r.X + r.Width, r.Y + r.Height),
                                   TGPPointF(r.X, r.Y + r.Height)});
        if (previous && !c->NewLine && !scan.Empty && !previous->Empty)
            FSoftRegion.push_back({scan.TopLeft, previous->TopRight, previous->BottomRight, scan.BottomLeft});
        previous = std::move(scan);
    }
    // One turning sense for all, so that overlapping pieces never cancel
    // under the winding rule.
    for (TSoftPolygon& poly : FSoftRegion) {
        double area = 0;
        for (size_t i = 0; i < poly.size(); ++i) {
            const TGPPointF& a = poly[i];
            const TGPPointF& b = poly[(i + 1) % poly.size()];
            area += double(a.X) * b.Y - double(b.X) * a.Y;
        }
        if (area < 0)
            std::reverse(poly.begin(), poly.end());
    }
    return FSoftRegion;
}

void TGPTextCharPaths::DrawSoftBackground(TGPGraphics& Graphics, const TGPRectF& Rect, float Shift, float Margin, ARGB Color)
{
    const float grow = 5 * Margin;
    const TGPRectF grown(Rect.X - grow, Rect.Y - grow, Rect.Width + 2 * grow, Rect.Height + 2 * grow);
    // Sizes from a damaged document can be anything, NaN too: checked as
    // floating values before they become whole pixels.
    if (!std::isfinite(grown.X) || !std::isfinite(grown.Y) || !(grown.Width > 0) || !(grown.Height > 0)
        || grown.Width > 16384 || grown.Height > 16384)
        return;
    const int width = int(std::ceil(grown.Width)), height = int(std::ceil(grown.Height));
    // Only what lands on the bitmap is scanned: a character far outside (a
    // damaged document can put one anywhere) costs nothing.
    const std::vector<TSoftPolygon>& region = SoftRegion(Margin, &grown);
    // The bitmap has a pixel per world unit, blurred in Margin + 2 passes
    // that each reach three pixels (a little more where a pass takes up
    // what it has already moved). It needs to cover only the region and
    // the reach of its blur, within the grown rectangle, on that
    // rectangle's grid of whole units.
    const double passes = std::max(0.0, std::round(double(Margin)) + 2) + 1;
    const double reach = 3 * passes + 16;
    double left = grown.X + grown.Width, top = grown.Y + grown.Height, right = grown.X, bottom = grown.Y;
    for (const TSoftPolygon& poly : region)
        for (const TGPPointF& p : poly) {
            left = std::min(left, p.X - reach);
            right = std::max(right, p.X + reach);
            top = std::min(top, p.Y - reach);
            bottom = std::max(bottom, p.Y + reach);
        }
    left = grown.X + std::max(0.0, std::floor(left - grown.X));
    top = grown.Y + std::max(0.0, std::floor(top - grown.Y));
    right = std::min(right, double(grown.X) + width);
    bottom = std::min(bottom, double(grown.Y) + height);
    if (!(right > left) || !(bottom > top))
        return;
    const double areaWidth = std::ceil(right - left), areaHeight = std::ceil(bottom - top);
    // A large region or a wide margin would still make that cost without
    // bound, so the bitmap is made coarser (Coarse world units a pixel)
    // until it and its blur stay within a fixed budget, and scaled up when
    // drawn: the background is soft, so it looks the same. The passes'
    // spread grows with the square root of their count, so on a bitmap
    // Coarse times coarser a Coarse² share of them spreads as far.
    const double pixels = areaWidth * areaHeight;
    double coarse = 1;
    auto work = [&](double C) { return pixels / (C * C) * std::max(1.0, passes / (C * C)); };
    if (pixels > MaxSoftPixels)
        coarse = std::sqrt(pixels / MaxSoftPixels);
    while (work(coarse) > MaxSoftWork)
        coarse *= 1.125;
    const int bitmapWidth = std::max(1, int(std::ceil(areaWidth / coarse)));
    const int bitmapHeight = std::max(1, int(std::ceil(areaHeight / coarse)));
    const int blurPasses = std::max(1, int(std::lround(passes / (coarse * coarse)))) - 1;
    TGPBitmap bitmap(bitmapWidth, bitmapHeight);
    bitmap.GetQImageRef().fill(QColor(GetRed(Color), GetGreen(Color), GetBlue(Color), 0));
    // Each piece of the region reaches a margin beyond its letter: large
    // letters make thousands of pieces that overlap each other many times
    // over, and the painter would fill each one whole. Then the union is
    // painted once, each pixel of the bitmap written once.
    if (SoftRegionFillWork(region, coarse) > MaxSoftOverlap * double(bitmapWidth) * bitmapHeight) {
        PaintSoftRegionOnce(bitmap.GetQImageRef(), region, left, top, coarse, Color);
    } else {
        TMyGraphics surface(&bitmap);
        surface.SetPageUnit(TGPUnit::Millimeter);
        surface.SetPageScale(surface.Scale);
        surface.SetSmoothingMode(TGPSmoothingMode::HighQuality);
        surface.ScaleTransform(float(1 / coarse), float(1 / coarse));
        surface.TranslateTransform(float(-left), float(-top));
        TGPGraphicsPath area(TGPFillMode::Winding);
        for (const TSoftPolygon& poly : region)
            area.AddPolygon(poly);
        SharedBrush().SetColor(Color);
        surface.FillPath(SharedBrush(), area);
    }
    ImageGaussBlur(bitmap.GetQImageRef(), blurPasses);
    const TGPGraphicsState state = Graphics.Save();
    Graphics.SetSmoothingMode(TGPSmoothingMode::HighQuality);
    Graphics.SetCompositingQuality(TGPCompositingQuality::GammaCorrected);
    Graphics.DrawImage(bitmap, TGPRectF(float(left + Shift), float(top), float(bitmapWidth * coarse),
                                        float(bitmapHeight * coarse)));
    Graphics.Restore(state);
}

void FillPathColorCycle(TGPGraphics& Graphics, const TGPGraphicsPath& Path, bool BackAndForth, const std::vector<ARGB>& Colors)
{
    if (Colors.empty())
        return;
    const std::vector<TGPGraphicsPath> sections = SplitAtMarkers(Path);
    const std::vector<int> indices = ColorCycleIndices(int(sections.size()), int(Colors.size()), BackAndForth);
    for (size_t i = 0; i < sections.size(); ++i) {
        SharedBrush().SetColor(Colors[size_t(indices[i])]);
        Graphics.FillPath(SharedBrush(), sections[i]);
    }
}

// ---------------------------------------------------------------- free functions

std::vector<int> ColorCycleIndices(int Count, int ColorCount, bool BackAndForth)
{
    std::vector<int> indices;
    if (ColorCount <= 0 || Count <= 0)
        return indices;
    int index = 0, step = 1;
    for (int i = 0; i < Count; ++i) {
        indices.push_back(index);
        if (ColorCount == 1)
            continue;
        if (!BackAndForth) {
            index = (index + 1) % ColorCount;
        } else {
            if (index + step < 0 || index + step >= ColorCount)
                step = -step;
            index += step;
        }
    }
    return indices;
}

QString MakeStackedText(const QString& Text)
{
    QString out;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("\r\n");
        out += Text[i];
    }
    return out;
}

namespace {

// Calls F(x1, y1, x2, y2) for every segment of a flattened path, closing
// segments of closed figures included.
template <typename F>
void ForEachSegment(const TGPGraphicsPath& Flat, F&& f)
{
    const auto& pts = Flat.GetPathPoints();
    const auto& types = Flat.GetPathTypes();
    size_t figure = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        if ((types[i] & PathPointTypePathTypeMask) == PathPointTypeStart)
            figure = i;
        else
            f(pts[i - 1].X, pts[i - 1].Y, pts[i].X, pts[i].Y);
        if (types[i] & PathPointTypeCloseSubpath)
            f(pts[i].X, pts[i].Y, pts[figure].X, pts[figure].Y);
    }
}

bool ExtentAt(const TGPGraphicsPath& Flat, float V, float& Min, float& Max, bool Horizontal)
{
    bool any = false;
    ForEachSegment(Flat, [&](float x1, float y1, float x2, float y2) {
        if (!Horizontal) {
            std::swap(x1, y1);
            std::swap(x2, y2);
        }
        if ((V >= y1 && V < y2) || (V >= y2 && V < y1)) {
            const float x = x1 + (V - y1) * (x2 - x1) / (y2 - y1);
            if (!any) {
                Min = Max = x;
                any = true;
            } else {
                Min = std::min(Min, x);
                Max = std::max(Max, x);
            }
        }
    });
    return any;
}

} // namespace

bool HorizontalExtentAt(const TGPGraphicsPath& Flat, float V, float& Min, float& Max)
{
    return ExtentAt(Flat, V, Min, Max, true);
}

bool VerticalExtentAt(const TGPGraphicsPath& Flat, float V, float& Min, float& Max)
{
    return ExtentAt(Flat, V, Min, Max, false);
}

TGlyphScan GlyphScanRegion(const TGPGraphicsPath& Path, float Margin, const TGPRectF* Clip)
{
    TGlyphScan scan;
    TGPGraphicsPath flat(Path);
    flat.Flatten(nullptr, 0.25f);
    if (flat.GetPointCount() == 0)
        return scan;
    const TGPRectF b = flat.GetBounds();
    const float c = Margin;
    if (!std::isfinite(b.X) || !std::isfinite(b.Y) || !std::isfinite(b.Width) || !std::isfinite(b.Height)
        || !std::isfinite(c))
        return scan;
    // The scanned span of each axis: the bounds, cut to the clip grown by
    // the margin. Positions are counted in whole steps from the span's start,
    // so that the scan ends however far from the origin the character lies.
    double x0 = b.X, x1 = double(b.X) + b.Width;
    double y0 = double(b.Y) + c, y1 = double(b.Y) + b.Height - c;
    if (Clip) {
        x0 = std::max(x0, double(Clip->X) - c);
        x1 = std::min(x1, double(Clip->X) + Clip->Width + c);
        y0 = std::max(y0, double(Clip->Y) - c);
        y1 = std::min(y1, double(Clip->Y) + Clip->Height + c);
        if (x1 < x0 || double(b.Y) > double(Clip->Y) + Clip->Height + c || double(b.Y) + b.Height < double(Clip->Y) - c)
            return scan;
    }
    const int64_t columns = int64_t(std::floor(x1 - x0));
    const int64_t rows = y1 >= y0 ? int64_t(std::floor(y1 - y0)) : -1;

    // Column bands, grown by the margin, and the extreme points at their starts.
    struct TBand { bool Has = false; float Lo = 0, Hi = 0; float Start = 0; };
    TBand band;
    bool first = true;
    auto noteExtremes = [&](float x, float topY, float bottomY) {
        if (first) {
            scan.TopLeft = scan.TopRight = TGPPointF(x, topY);
            scan.BottomLeft = scan.BottomRight = TGPPointF(x, bottomY);
            first = false;
            scan.Empty = false;
            return;
        }
        if (topY < scan.TopLeft.Y)
            scan.TopLeft = TGPPointF(x, topY);
        if (topY <= scan.TopRight.Y)
            scan.TopRight = TGPPointF(x, topY);
        if (bottomY > scan.BottomLeft.Y)
            scan.BottomLeft = TGPPointF(x, bottomY);
        if (bottomY >= scan.BottomRight.Y)
            scan.BottomRight = TGPPointF(x, bottomY);
    };
    auto finishColumnBand = [&](float x) {
        if (band.Has)
            scan.Rects.push_back(TGPRectF(band.Start - c, band.Lo - c, x - band.Start + 2 * c, band.Hi - band.Lo + 2 * c));
    };
    float x = float(x0);
    for (int64_t i = 0; i <= columns; ++i) {
        x = float(x0 + double(i));
        TBand now;
        now.Has = VerticalExtentAt(flat, x, now.Lo, now.Hi);
        const bool same = now.Has == band.Has && (!now.Has || (now.Lo == band.Lo && now.Hi == band.Hi));
        if (i == 0 || !same) {
            if (i != 0)
                finishColumnBand(x);
            band = now;
            band.Start = x;
            if (now.Has)
                noteExtremes(x, now.Lo, now.Hi);
        }
    }
    finishColumnBand(float(x0 + double(columns + 1)));

    // Row bands, as they are.
    TBand row;
    float y = float(y0);
    bool firstRow = true;
    auto finishRowBand = [&](float yy) {
        if (row.Has)
            scan.Rects.push_back(TGPRectF(row.Lo, row.Start, row.Hi - row.Lo, yy - row.Start));
    };
    for (int64_t i = 0; i <= rows; ++i) {
        y = float(y0 + double(i));
        TBand now;
        now.Has = HorizontalExtentAt(flat, y, now.Lo, now.Hi);
        const bool same = now.Has == row.Has && (!now.Has || (now.Lo == row.Lo && now.Hi == row.Hi));
        if (firstRow || !same) {
            if (!firstRow)
                finishRowBand(y);
            row = now;
            row.Start = y;
            firstRow = false;
        }
    }
    if (!firstRow)
        finishRowBand(float(y0 + double(rows + 1)));
    return scan;
}

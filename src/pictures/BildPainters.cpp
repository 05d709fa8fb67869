// The stand-in pictures of missing pictures: the placeholder and the sample
// pictures of layout previews.
#include "pictures/TBildBasis.h"

#include "foundation/drawing/TMyGraphics.h"

#include <algorithm>
#include <cmath>

namespace {

// Holds the one placeholder image that MakePlaceholder hands out by reference; each new
// placeholder replaces its content.
QImage& PlaceholderStore()
{
    static QImage placeholder;
    return placeholder;
}

// A simple landscape scene: sky fading to the horizon, a sun and a green
// hill, computed per pixel.
QImage MakeSample(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // The sun is placed in fractions of the size, so one routine serves both formats: at 160 by
    // 120 its centre is (115.2, 33.6) and its radius 14.4.
    const double sunX = w * 0.72;
    const double sunY = h * 0.28;
    const double sunR = std::min(w, h) * 0.12;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double t = double(y) / h;
            // The edge of the hill swings by 0.08 of the height around 0.62, in 1.3 waves across
            // the width; at height 120 it stays between 64.8 and 84.
            const double hill = h * (0.62 + 0.08 * std::sin(x * 6.2831853 / w * 1.3));
            quint32 c;
            if (y >= hill) {
                const int g = int(150 - 60 * (y - hill) / h);
                c = MakeRGB(60, quint8(std::max(g, 60)), 50);
            } else if (std::hypot(x - sunX, y - sunY) <= sunR) {
                c = MakeRGB(255, 220, 80);
            } else {
                c = MakeRGB(quint8(120 + 120 * t), quint8(170 + 70 * t), 250);
            }
            row[x] = c;
        }
    }
    return image;
}

} // namespace

const QImage& PreviewSampleLandscape()
{
    // Computed on the first call only; the returned reference stays valid because the image is
    // static.
    static const QImage sample = MakeSample(160, 120);
    return sample;
}

const QImage& PreviewSamplePortrait()
{
    static const QImage sample = MakeSample(120, 160);
    return sample;
}

TGPRect PlaceholderRect(const TGPRectF& target)
{
    // A damaged field may hold any number; the placeholder needs none of it
    // as memory, only as a size.
    const auto whole = [](float v) {
        // The clamp comes before the conversion because a value outside the range of int has no
        // defined result there: 3e9 becomes 100000000, NaN and infinity become 0. Negative sizes
        // pass through, so users of the rectangle must raise them.
        return std::isfinite(v) ? int(std::lround(std::clamp(v, -1e8f, 1e8f))) : 0;
    };
    return TGPRect(whole(target.X), whole(target.Y), whole(target.Width), whole(target.Height));
}

void DrawPlaceholder(TGPGraphics& g, const TGPRectF& dest, const TGPRectF& source, const TGPRect& rect,
                     bool pixelUnit)
{
    // Written as a negated condition so that NaN is turned away too; the scale below divides by
    // the source size.
    if (!(dest.Width > 0 && dest.Height > 0 && source.Width > 0 && source.Height > 0))
        return;
    const float w = float(std::max(rect.Width, 1));
    const float h = float(std::max(rect.Height, 1));
    const TGPGraphicsState state = g.Save();
    // Clipped before the transforms, while dest is still in the caller's coordinates.
    g.IntersectClip(dest);
    // From the placeholder's pixels to the target, as its bitmap would be drawn.
    g.TranslateTransform(dest.X, dest.Y);
    // A source 100 wide from X 10, drawn into a target 50 wide at X 200, puts pixel 30 at (30 -
    // 10) * 0.5 + 200 = 210.
    g.ScaleTransform(dest.Width / source.Width, dest.Height / source.Height);
    g.TranslateTransform(-source.X, -source.Y);
    const TGPRectF inner(4, 4, w - 8, h - 8);
    PrepareSharedPen(0x808080, TGPDashStyle::Solid, 3);
    g.DrawLine(SharedPen(), inner.GetLeft(), inner.GetBottom(), inner.GetRight(), inner.GetTop());
    g.DrawLine(SharedPen(), inner.GetLeft(), inner.GetTop(), inner.GetRight(), inner.GetBottom());
    g.DrawRectangle(SharedPen(), inner);
    const int size = PlaceholderFontSize(rect, pixelUnit);
    if (size > 0) {
        // The bitmap's text size: pixels, or millimetres at its 96 dpi.
        const float pixels = pixelUnit ? float(size) : float(size * 96 / 25.4);
        // The size is in world units, so the text is scaled by the same transform as the lines.
        const TGPFont font(SharedArialFamily(), pixels, FontStyleRegular, TGPUnit::World);
        const QString text = QStringLiteral("Hier fehlt Ihr Bild");
        const TGPRectF bounds = g.MeasureString(text, font, inner, &SharedCenterFormat());
        g.FillRectangle(TGPSolidBrush(0xFFFFFFFF), bounds);
        g.DrawString(text, font, inner, &SharedCenterFormat(), TGPSolidBrush(0xFFFF0000));
    }
    g.Restore(state);
}

int PlaceholderFontSize(const TGPRect& rect, bool pixelUnit)
{
    // The shorter side inside the 4-pixel margins decides. 300 by 200 leaves 192, giving 38 pixels
    // or, capped, 12 millimetres; 12 by 12 leaves 4, giving 0, and both callers then leave out the
    // text.
    const int inner = std::min(rect.Width - 8, rect.Height - 8);
    return pixelUnit ? std::min(50, inner / 5) : std::min(12, inner / 10);
}

const QImage& MakePlaceholder(const TGPRect& rect, bool pixelUnit)
{
    // A reference into the store: whoever still holds the result of an earlier call sees the new
    // picture, and must copy the image to keep the old one.
    QImage& image = PlaceholderStore();
    image = QImage(); // the previous placeholder is given up first
    TGPBitmap bitmap(std::max(rect.Width, 1), std::max(rect.Height, 1));
    {
        // The inner block ends the drawing surface's life before the bitmap's image is taken
        // below.
        TMyGraphics g(&bitmap);
        const TGPRectF inner(4, 4, float(bitmap.GetWidth() - 8), float(bitmap.GetHeight() - 8));
        PrepareSharedPen(0x808080, TGPDashStyle::Solid, 3);
        g.DrawLine(SharedPen(), inner.GetLeft(), inner.GetBottom(), inner.GetRight(), inner.GetTop());
        g.DrawLine(SharedPen(), inner.GetLeft(), inner.GetTop(), inner.GetRight(), inner.GetBottom());
        g.DrawRectangle(SharedPen(), inner);
        const int size = PlaceholderFontSize(rect, pixelUnit);
        if (size > 0) {
            const TGPFont font(SharedArialFamily(), float(size), FontStyleRegular,
                               pixelUnit ? TGPUnit::Pixel : TGPUnit::Millimeter);
            g.DrawTextOnBackground(QStringLiteral("Hier fehlt Ihr Bild"), font, SharedCenterFormat(), inner,
                                   0xFFFFFFFF, 0xFFFF0000);
        }
    }
    image = bitmap.GetQImage();
    return image;
}

// The stand-in pictures of missing pictures: the placeholder and the sample
// pictures of layout previews.
#include "pictures/TBildBasis.h"

#include <cmath>

namespace {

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
    const double sunX = w * 0.72;
    const double sunY = h * 0.28;
    const double sunR = std::min(w, h) * 0.12;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double t = double(y) / h;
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

void Plot(QImage& image, int x, int y, quint32 colour, int width)
{
    const int r = width / 2;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height())
                reinterpret_cast<quint32*>(image.scanLine(py))[px] = colour;
        }
}

void Line(QImage& image, int x0, int y0, int x1, int y1, quint32 colour, int width)
{
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        const double t = steps ? double(i) / steps : 0;
        Plot(image, int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), colour, width);
    }
}

} // namespace

const QImage& PreviewSampleLandscape()
{
    static const QImage sample = MakeSample(160, 120);
    return sample;
}

const QImage& PreviewSamplePortrait()
{
    static const QImage sample = MakeSample(120, 160);
    return sample;
}

const QImage& MakePlaceholder(const TGPRect& rect, bool pixelUnit)
{
    Q_UNUSED(pixelUnit);
    QImage& image = PlaceholderStore();
    image = QImage(std::max(rect.Width, 1), std::max(rect.Height, 1), QImage::Format_ARGB32);
    image.fill(0u);
    const int l = 4;
    const int t = 4;
    const int r = 4 + (image.width() - 8);
    const int b = 4 + (image.height() - 8);
    if (r > l && b > t) {
        const quint32 grey = 0xFF808080u;
        Line(image, l, b, r, t, grey, 3);
        Line(image, l, t, r, b, grey, 3);
        Line(image, l, t, r, t, grey, 3);
        Line(image, r, t, r, b, grey, 3);
        Line(image, r, b, l, b, grey, 3);
        Line(image, l, b, l, t, grey, 3);
    }
    return image;
}

/*
 * Changes the pixels of 32-bit images in place: colour effects, blurs, noise, ripples and work on
 * the alpha byte. Apart from the marking functions near the end, which leave other formats alone,
 * the image is first brought to four-byte pixels, then walked row by row with the small helpers.
 * ApplyPictureEffect turns an effect number and a percentage into one effect call in that effect's
 * own units. Several effects read the image they are writing, so their loop directions are part of
 * the result. The noises and the random ripple advance a generator state, the caller's or the
 * shared RandSeed. GaussBlurPlane works on plain floats instead.
 */
#include "foundation/drawing/PictureEffects.h"

#include "foundation/runtime/RandomStep.h"
#include "foundation/runtime/RtlFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// For effects that leave alpha alone or average it. An RGB32 image may stay as it is, because its
// fourth byte is carried along and not given a new meaning.
void EnsureColourFormat(QImage& bitmap)
{
    if (bitmap.format() != QImage::Format_ARGB32 && bitmap.format() != QImage::Format_RGB32)
        bitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
}

// For operations that write alpha. RGB32 has to be converted here too, since an alpha stored in
// that format would not count when the image is drawn.
void EnsureAlphaFormat(QImage& bitmap)
{
    if (bitmap.format() != QImage::Format_ARGB32)
        bitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
}

// The non-const scanLine detaches an image that shares its data, so the first call may copy the
// pixels. Later calls on the same image then point into that one buffer, which lets callers hold
// pointers to two rows at once.
inline quint32* Row(QImage& bitmap, int y) { return reinterpret_cast<quint32*>(bitmap.scanLine(y)); }
inline int R(quint32 c) { return int((c >> 16) & 0xFF); }
inline int G(quint32 c) { return int((c >> 8) & 0xFF); }
inline int B(quint32 c) { return int(c & 0xFF); }
inline int A(quint32 c) { return int(c >> 24); }
inline int Clamp(int v) { return std::clamp(v, 0, 255); }
inline quint32 Make(int a, int r, int g, int b)
{
    return (quint32(a) << 24) | (quint32(r) << 16) | (quint32(g) << 8) | quint32(b);
}
inline quint32 WithRgb(quint32 c, int r, int g, int b) { return Make(A(c), r, g, b); }


// Moves the colours of each column down by an offset that next produces from the previous offset,
// the limit b and a state of its own. Offset and state restart at 0 in every row, so a next
// without randomness shifts a given column by the same amount in all rows. next must return values
// from 0 to b, or the write leaves the image.
template <typename NextOffset>
void Ripple(QImage& bitmap, int strength, NextOffset next)
{
    EnsureColourFormat(bitmap);
    const int h = bitmap.height();
    const int w = bitmap.width();
    // The limit is at most half the height, and a negative strength counts as 0. With height 100
    // and strength 30 the loop starts at row 69, so the lowest row written is 69 + 30 = 99.
    const int b = std::max(0, std::min(strength, h / 2));
    // Going upwards matters: row y is written to y or below, so the rows still to be read hold
    // their original colours. Going downwards would copy colours that were already moved.
    for (int y = h - b - 1; y >= 0; --y) {
        int o = 0;
        int state = 0;
        for (int x = 0; x < w; ++x) {
            const quint32 src = Row(bitmap, y)[x];
            quint32& dst = Row(bitmap, y + o)[x];
            dst = WithRgb(dst, R(src), G(src), B(src));
            o = next(o, b, state);
        }
    }
}

} // namespace

// The weights add up to 1, so the grey stays within a byte: (100, 100, 200) gives 30 + 59 + 22 =
// 111. Alpha is lowered to maxAlpha where it is higher and otherwise kept.
void ImageGrayscale(QImage& bitmap, int maxAlpha)
{
    EnsureAlphaFormat(bitmap);
    for (int y = 0; y < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x) {
            const int g = int(std::lround(0.3 * R(p[x]) + 0.59 * G(p[x]) + 0.11 * B(p[x])));
            p[x] = Make(std::min(A(p[x]), maxAlpha), g, g, g);
        }
    }
}

void ImageLimitAlpha(QImage& bitmap, int maxAlpha)
{
    EnsureAlphaFormat(bitmap);
    // Keeps the value within the one byte it is shifted into below. A negative limit makes the
    // image fully transparent, and 255 or more changes nothing.
    maxAlpha = Clamp(maxAlpha);
    for (int y = 0; y < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x)
            if (A(p[x]) > maxAlpha)
                p[x] = (p[x] & 0x00FFFFFFu) | (quint32(maxAlpha) << 24);
    }
}

// Stretches each channel's distance from 128 by the factor 1 + amount / 256. With amount 128, 200
// becomes 200 + 36 = 236 and 100 becomes 100 - 14 = 86. Negative amounts pull towards 128, and
// -256 turns every value into 128.
void ImageContrast(QImage& bitmap, int amount)
{
    EnsureColourFormat(bitmap);
    int table[256];
    for (int v = 0; v < 256; ++v) {
        // The 64-bit product keeps a very large amount from overflowing before the result is
        // clamped.
        const qint64 d = qint64(std::abs(v - 128)) * amount / 256;
        table[v] = int(std::clamp<qint64>(v < 128 ? v - d : v + d, 0, 255));
    }
    for (int y = 0; y < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x)
            p[x] = WithRgb(p[x], table[R(p[x])], table[G(p[x])], table[B(p[x])]);
    }
}

// Tints by raising red by twice the strength and green by the strength while blue stays: grey 100
// with strength 40 becomes (180, 140, 100). Just the upper end is capped, so strength must not be
// negative.
void ImageSepia(QImage& bitmap, int strength, bool greyFirst)
{
    EnsureColourFormat(bitmap);
    for (int y = 0; y < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x) {
            int r = R(p[x]), g = G(p[x]), b = B(p[x]);
            if (greyFirst) {
                const int grey = int(std::lround(0.3 * r + 0.59 * g + 0.11 * b));
                r = g = b = grey;
            }
            p[x] = WithRgb(p[x], std::min(r + 2 * strength, 255), std::min(g + strength, 255), b);
        }
    }
}

// Averages each pixel with the inverse of the one three columns right and one row below. Even
// areas come out as (255 - v + v) / 2 = 127, and edges stand out lighter or darker. Working
// downwards keeps the neighbour row unchanged until it is read. The last row and the last three
// columns have no such neighbour and keep their colours.
void ImageRelief(QImage& bitmap)
{
    EnsureColourFormat(bitmap);
    for (int y = 0; y + 1 < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        const quint32* n = Row(bitmap, y + 1);
        for (int x = 0; x <= bitmap.width() - 4; ++x) {
            const quint32 nb = n[x + 3];
            p[x] = WithRgb(p[x], ((255 - R(nb)) + R(p[x])) / 2, ((255 - G(nb)) + G(p[x])) / 2,
                           ((255 - B(nb)) + B(p[x])) / 2);
        }
    }
}

// Replaces each pixel, alpha included, by the mean of the four pixels dist away on its diagonals.
// The work is in place: the row above already holds averaged values while the row below is still
// original, so another loop order would give another picture.
void ImageShake(QImage& bitmap, int dist)
{
    if (dist <= 0)
        return;
    EnsureColourFormat(bitmap);
    const int w = bitmap.width();
    const int h = bitmap.height();
    for (int y = 0; y < h; ++y) {
        // Rows outside the picture are replaced by row y itself.
        const int up = y - dist >= 0 ? y - dist : y;
        const int down = y + dist < h ? y + dist : y;
        quint32* p = Row(bitmap, y);
        const quint32* pu = Row(bitmap, up);
        const quint32* pd = Row(bitmap, down);
        // The right neighbour has no substitute, unlike the left one, which falls back on column
        // x. The last dist columns therefore keep their pixels, and an image no wider than dist is
        // not changed.
        for (int x = 0; x <= w - dist - 1; ++x) {
            const int left = x - dist >= 0 ? x - dist : x;
            const int right = x + dist;
            const quint32 s[4] = {pu[left], pd[left], pu[right], pd[right]};
            int sum[4] = {0, 0, 0, 0};
            for (quint32 c : s) {
                sum[0] += A(c);
                sum[1] += R(c);
                sum[2] += G(c);
                sum[3] += B(c);
            }
            p[x] = Make(sum[0] / 4, sum[1] / 4, sum[2] / 4, sum[3] / 4);
        }
    }
}

void ImageGaussBlur(QImage& bitmap, int passes)
{
    // The bound is inclusive, so this makes passes + 1 rounds and blurs once even for 0.
    for (int i = 0; i <= passes; ++i)
        ImageShake(bitmap, 3);
}

// Variance 10 in 3 passes has the ideal width sqrt(12 * 10 / 3 + 1), about 6.4, so Lower is 5.
// Narrow comes out as -24 / -24 = 1: one box of width 5 and two of width 7, with the variance (24
// + 48 + 48) / 12 = 10. The radii returned are 2, 3, 3.
std::vector<int> GaussBoxRadii(double Variance, int Passes)
{
    std::vector<int> Radii(size_t(std::max(Passes, 0)), 0);
    // Written as a negated comparison so that NaN is caught as well. The zero radii returned here
    // make GaussBlurPlane leave its values as they are.
    if (Passes <= 0 || !(Variance > 0) || !std::isfinite(Variance))
        return Radii;
    // A box of odd width w spreads with the variance (w² - 1) / 12. The
    // widths are the odd width just below the ideal one and the next, as
    // many of each as bring the sum nearest the variance.
    const double N = Passes;
    // The cap is applied while the value is still a double, because converting a larger one to int
    // could overflow.
    int Lower = int(std::min(std::floor(std::sqrt(12 * Variance / N + 1)), 1e6));
    if (Lower % 2 == 0)
        --Lower;
    Lower = std::max(Lower, 1);
    const double L = Lower;
    const int Narrow =
        std::clamp(int(std::lround((12 * Variance - N * L * L - 4 * N * L - 3 * N) / (-4 * L - 4))), 0, Passes);
    for (int I = 0; I < Passes; ++I)
        Radii[size_t(I)] = (I < Narrow ? Lower : Lower + 2) / 2;
    return Radii;
}

void GaussBlurPlane(std::vector<float>& Plane, int W, int H, double Variance, int Passes)
{
    if (W <= 0 || H <= 0 || Plane.size() < size_t(W) * size_t(H))
        return;
    const std::vector<int> Radii = GaussBoxRadii(Variance, Passes);
    // Along the rows, each row through every box while it is at hand.
    std::vector<float> Padded;
    for (int Y = 0; Y < H; ++Y) {
        float* Row = Plane.data() + size_t(Y) * size_t(W);
        for (const int R : Radii) {
            if (R <= 0)
                continue;
            // The row is copied with R repeated edge values on each side, because the averages are
            // written back over the row while the window still needs the old values.
            Padded.resize(size_t(W) + 2 * size_t(R));
            for (int I = 0; I < W + 2 * R; ++I)
                Padded[size_t(I)] = Row[std::clamp(I - R, 0, W - 1)];
            const double Scale = 1.0 / (2 * R + 1);
            double Sum = 0;
            for (int I = 0; I <= 2 * R; ++I)
                Sum += Padded[size_t(I)];
            Row[0] = float(Sum * Scale);
            for (int X = 1; X < W; ++X) {
                // The window slides by one: the value entering on the right is added and the one
                // leaving on the left is dropped. That is why the cost does not depend on R. The
                // sum is kept in double so that rounding errors from many steps stay small.
                Sum += double(Padded[size_t(X + 2 * R)]) - double(Padded[size_t(X - 1)]);
                Row[X] = float(Sum * Scale);
            }
        }
    }
    // Down the columns: running sums of whole rows, so that every row is
    // read and written in one sweep.
    std::vector<float> Other(Plane.size());
    std::vector<double> Sums(static_cast<size_t>(W));
    for (const int R : Radii) {
        if (R <= 0)
            continue;
        // Clamping the row number repeats the first and last rows beyond the edges, as the padding
        // does along the rows.
        const auto RowOf = [&](int Y) { return Plane.data() + size_t(std::clamp(Y, 0, H - 1)) * size_t(W); };
        const double Scale = 1.0 / (2 * R + 1);
        std::fill(Sums.begin(), Sums.end(), 0.0);
        // Fills the sums with the window around row 0. For later rows one row is added and one
        // dropped.
        for (int K = -R; K <= R; ++K) {
            const float* In = RowOf(K);
            for (int X = 0; X < W; ++X)
                Sums[size_t(X)] += In[X];
        }
        for (int Y = 0; Y < H; ++Y) {
            if (Y > 0) {
                const float* Add = RowOf(Y + R);
                const float* Drop = RowOf(Y - 1 - R);
                for (int X = 0; X < W; ++X)
                    Sums[size_t(X)] += double(Add[X]) - double(Drop[X]);
            }
            float* Out = Other.data() + size_t(Y) * size_t(W);
            for (int X = 0; X < W; ++X)
                Out[X] = float(Sums[size_t(X)] * Scale);
        }
        // The output becomes the input of the next box without a copy. The old buffer is then
        // overwritten, which works because the window never reads from Other.
        Plane.swap(Other);
    }
}

void ImageGrayNoise(QImage& bitmap, int range)
{
    ImageGrayNoise(bitmap, range, RandSeed);
}

void ImageGrayNoise(QImage& bitmap, int range, quint32& seed)
{
    EnsureColourFormat(bitmap);
    for (int y = 0; y < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x) {
            // One draw shifts all three channels, so the noise is in brightness. Draws below range
            // / 2 darken the pixel and draws above it lighten it.
            const int o = RandomStep(seed, range) - range / 2;
            p[x] = WithRgb(p[x], Clamp(R(p[x]) + o), Clamp(G(p[x]) + o), Clamp(B(p[x]) + o));
        }
    }
}

void ImageColorNoise(QImage& bitmap, int range)
{
    ImageColorNoise(bitmap, range, RandSeed);
}

void ImageColorNoise(QImage& bitmap, int range, quint32& seed)
{
    EnsureColourFormat(bitmap);
    for (int y = 0; y < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x) {
            // Three draws per pixel, one for each channel. They stand in separate statements
            // because the order in which call arguments are evaluated is not fixed, and another
            // order would give another picture for the same seed.
            const int r = Clamp(R(p[x]) + RandomStep(seed, range) - range / 2);
            const int g = Clamp(G(p[x]) + RandomStep(seed, range) - range / 2);
            const int b = Clamp(B(p[x]) + RandomStep(seed, range) - range / 2);
            p[x] = WithRgb(p[x], r, g, b);
        }
    }
}

// Gives every block the colour of its top left pixel: with size 4, the pixel in column 6, row 9
// takes that of column 4, row 8. Working in place is possible because a corner pixel copies its
// own colour and so is still original when the rest of its block reads it. Each pixel keeps its
// own alpha.
void ImageMosaic(QImage& bitmap, int size)
{
    if (size <= 1)
        return;
    EnsureColourFormat(bitmap);
    for (int y = 0; y < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        const quint32* top = Row(bitmap, y - y % size);
        for (int x = 0; x < bitmap.width(); ++x) {
            const quint32 c = top[x - x % size];
            p[x] = WithRgb(p[x], R(c), G(c), B(c));
        }
    }
}

// Repeats a pixel to the right until the next column where a fresh one is taken. Those columns
// depend on two periods, d and e, which rise and fall with the row and give the streaks their
// changing lengths. Whole pixels are carried, alpha included.
void ImageSmear(QImage& bitmap, int strength)
{
    EnsureColourFormat(bitmap);
    int s = std::max(strength, 5);
    // Makes s odd, raising an even value by one: 6 becomes 7. As s is at least 5, h is at least 2,
    // so e is at least 2 and can be used as a divisor.
    s = (s / 2) * 2 + 1;
    const int h = s / 2;
    for (int y = 0; y < bitmap.height(); ++y) {
        int d = y % (s - 1);
        if (d > h)
            d = 2 * h - d;
        // d would be a zero divisor in rows that are multiples of s - 1. With s = 5, row 0 gets d
        // = 5 and e = 4, so fresh pixels are taken at columns 0, 1, 5, 9, 10 and so on.
        if (d == 0)
            d = s;
        const int e = std::abs(h - y % s) + h;
        quint32* p = Row(bitmap, y);
        if (bitmap.width() == 0)
            continue;
        quint32 carried = p[0];
        for (int x = 0; x < bitmap.width(); ++x) {
            if (x % d == 0 || x % e == 1)
                carried = p[x];
            p[x] = carried;
        }
    }
}

// The offset climbs by one per column to b and then falls back to 0: for b = 3 it runs 0, 1, 2, 3,
// 2, 1, 0. The state is needed because an offset between the ends does not tell the direction.
void ImageTriangleRipple(QImage& bitmap, int strength)
{
    // state 0 rising, 1 falling
    Ripple(bitmap, strength, [](int o, int b, int& state) {
        // Without room to move, as in an image one row high, the rising branch would return 1 and
        // go past the limit.
        if (b == 0)
            return 0;
        if (state == 0) {
            if (o + 1 >= b)
                state = 1;
            return o + 1;
        }
        if (o - 1 <= 0)
            state = 0;
        return o - 1;
    });
}

// Climbs by one per column and drops to 0 after b: for b = 3 it runs 0, 1, 2, 3, 0, 1.
void ImageSawtoothRipple(QImage& bitmap, int strength)
{
    Ripple(bitmap, strength, [](int o, int b, int&) { return o + 1 > b ? 0 : o + 1; });
}

void ImageRandomRipple(QImage& bitmap, int strength)
{
    ImageRandomRipple(bitmap, strength, RandSeed);
}

void ImageRandomRipple(QImage& bitmap, int strength, quint32& seed)
{
    // The generator is re-seeded from the clock for every call.
    seed = ClockSeed();
    // The remainder keeps offsets below 256 where b is larger, as with strength 511 in an image
    // 1200 rows high. Column 0 is not moved, since Ripple starts each row at 0.
    Ripple(bitmap, strength, [&seed](int, int b, int&) { return RandomStep(seed, b) % 256; });
}

void ImagePosterize(QImage& bitmap, int step)
{
    if (step <= 0)
        return;
    EnsureColourFormat(bitmap);
    // Goes to the nearest multiple of step: with step 100, 130 becomes 100 and 170 becomes 200.
    // The cap is needed at the top, where 255 would become 300.
    auto post = [step](int v) { return std::min(255, step * Round(double(v) / step)); };
    for (int y = 0; y < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x)
            p[x] = WithRgb(p[x], post(R(p[x])), post(G(p[x])), post(B(p[x])));
    }
}

// Inverts the pixels whose mean of red, green and blue is above the threshold. At 255 none
// qualifies; at 0 all do except those whose mean, rounded down, is 0.
void ImageSolarize(QImage& bitmap, int threshold)
{
    EnsureColourFormat(bitmap);
    for (int y = 0; y < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x)
            if ((R(p[x]) + G(p[x]) + B(p[x])) / 3 > threshold)
                p[x] = WithRgb(p[x], 255 - R(p[x]), 255 - G(p[x]), 255 - B(p[x]));
    }
}

// The three channels are tested separately, so low and high span a box of colours, and nothing
// matches if low exceeds high in any channel. Matching pixels lose just their alpha; their colour
// bytes stay.
bool MakeColorRangeTransparent(QImage& bitmap, quint32 low, quint32 high)
{
    if (bitmap.isNull())
        return false;
    EnsureAlphaFormat(bitmap);
    for (int y = 0; y < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x) {
            const quint32 c = p[x];
            if (R(c) >= R(low) && R(c) <= R(high) && G(c) >= G(low) && G(c) <= G(high) && B(c) >= B(low)
                && B(c) <= B(high))
                p[x] = c & 0x00FFFFFFu;
        }
    }
    return true;
}

// Both sides shrink by the same factor. A mask of 4000 x 4000 takes 64,000,000 bytes, so f is
// 0.16384 and the tile is 656 x 656. Rounding up and the minimum of 1 give the loops of
// ApplyAlphaMask a step they can advance by.
QSize AlphaMaskTileSize(int width, int height)
{
    constexpr double Limit = 10485760.0;
    // Calculated in double because the product of the sides and 4 can exceed an int.
    const double bytes = double(width) * double(height) * 4.0;
    if (bytes <= Limit || width <= 0 || height <= 0)
        return QSize(std::max(width, 0), std::max(height, 0));
    const double f = Limit / bytes;
    return QSize(std::max(1, int(std::ceil(width * f))), std::max(1, int(std::ceil(height * f))));
}

// Taking the smaller value means a mask can lower alpha but not raise it. Where the sizes differ,
// just the common top left part is worked and the rest of the target keeps its alpha.
void ApplyAlphaMask(const QImage& mask, QImage& target)
{
    EnsureAlphaFormat(target);
    const QImage m = mask.format() == QImage::Format_ARGB32 || mask.format() == QImage::Format_RGB32
        ? mask
        : mask.convertToFormat(QImage::Format_ARGB32);
    const int w = std::min(m.width(), target.width());
    const int h = std::min(m.height(), target.height());
    const QSize tile = AlphaMaskTileSize(m.width(), m.height());
    if (tile.isEmpty())
        return;
    // Tile by tile, row by row of tiles, so that large masks are worked in
    // bounded pieces.
    for (int ty = 0; ty < h; ty += tile.height())
        for (int tx = 0; tx < w; tx += tile.width()) {
            const int yEnd = std::min(h, ty + tile.height());
            const int xEnd = std::min(w, tx + tile.width());
            for (int y = ty; y < yEnd; ++y) {
                const auto* mp = reinterpret_cast<const quint32*>(m.constScanLine(y));
                quint32* p = Row(target, y);
                for (int x = tx; x < xEnd; ++x) {
                    const int a = std::min(A(p[x]), R(mp[x]));
                    p[x] = (p[x] & 0x00FFFFFFu) | (quint32(a) << 24);
                }
            }
        }
}

// The colour is kept under alpha 0 because ImageShake averages the channels without weighting them
// by alpha. Transparent black would darken the edges of whatever is painted here and then blurred.
void FillTransparentColor(QImage& bitmap, quint32 argb)
{
    EnsureAlphaFormat(bitmap);
    bitmap.fill(argb & 0x00FFFFFFu);
}

bool MakeColorRangeTransparentGray(QImage& bitmap, quint32 low, quint32 high, bool grey)
{
    if (bitmap.isNull())
        return false;
    EnsureAlphaFormat(bitmap);
    for (int y = 0; y < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x) {
            const quint32 c = p[x];
            if (R(c) >= R(low) && R(c) <= R(high) && G(c) >= G(low) && G(c) <= G(high) && B(c) >= B(low)
                && B(c) <= B(high)) {
                p[x] = c & 0x00FFFFFFu;
            } else if (grey) {
                // The weights add up to 1.03 and each product is rounded by itself, so the cap is
                // needed: white gives 84 + 150 + 28 = 262.
                const int g = std::min(Round(0.33 * R(c)) + Round(0.59 * G(c)) + Round(0.11 * B(c)), 255);
                p[x] = WithRgb(c, g, g, g);
            }
        }
    }
    return true;
}

// Pixels with alpha 0 keep their old colour bytes, and pixels beyond the source's width or height
// are not touched.
void CopyColorsKeepAlpha(const QImage& source, QImage& dest)
{
    EnsureAlphaFormat(dest);
    const QImage s = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
        ? source
        : source.convertToFormat(QImage::Format_ARGB32);
    const int w = std::min(s.width(), dest.width());
    const int h = std::min(s.height(), dest.height());
    for (int y = 0; y < h; ++y) {
        const auto* sp = reinterpret_cast<const quint32*>(s.constScanLine(y));
        quint32* p = Row(dest, y);
        for (int x = 0; x < w; ++x)
            if (A(p[x]) != 0)
                p[x] = WithRgb(p[x], R(sp[x]), G(sp[x]), B(sp[x]));
    }
}

namespace {

// The functions below use the fourth byte as a mark of what was painted. Converting another format
// would fill that byte anew, so they test the format and leave others as they are.
bool Is32Bit(const QImage& bitmap)
{
    return bitmap.format() == QImage::Format_ARGB32 || bitmap.format() == QImage::Format_RGB32;
}

} // namespace

void BitmapSetOpaque(QImage& bitmap)
{
    if (!Is32Bit(bitmap))
        return;
    for (int y = 0; y < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x)
            p[x] |= 0xFF000000u;
    }
}

// Belongs after BitmapSetOpaque and the painting, when a fourth byte of 255 means that nothing was
// painted there. The green written here keeps that byte at 255, so ClearAlphaWhereMarked can still
// read the result.
void BitmapMarkUntouched(QImage& bitmap)
{
    if (!Is32Bit(bitmap))
        return;
    for (int y = 0; y < bitmap.height(); ++y) {
        quint32* p = Row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x)
            if (A(p[x]) == 255)
                p[x] = 0xFF00FF00u;
    }
}

void ClearAlphaWhereMarked(const QImage& marked, QImage& target)
{
    if (!Is32Bit(marked))
        return;
    // A target in RGB32 comes out of the conversion opaque, so the pixels painted stay visible and
    // the marked ones alone become transparent.
    EnsureAlphaFormat(target);
    const int w = std::min(marked.width(), target.width());
    const int h = std::min(marked.height(), target.height());
    for (int y = 0; y < h; ++y) {
        const auto* mp = reinterpret_cast<const quint32*>(marked.constScanLine(y));
        quint32* p = Row(target, y);
        for (int x = 0; x < w; ++x)
            if (A(mp[x]) == 255)
                p[x] &= 0x00FFFFFFu;
    }
}

void ApplyPictureEffect(QImage& bitmap, int effekt, int effektStaerke)
{
    ApplyPictureEffect(bitmap, effekt, effektStaerke, RandSeed);
}

void ApplyPictureEffect(QImage& bitmap, int effekt, int effektStaerke, quint32& seed)
{
    // The strength is a percentage; a damaged document may hold any number.
    const int percent = std::clamp(effektStaerke, 0, 100);
    // The integer division rounds down: to(30) is 15 at 50 percent but 0 at 3 percent, where
    // ImageShake and ImageMosaic do nothing.
    const auto to = [percent](int n) { return percent * n / 100; };
    // The remainder makes 129 the same as 1. A negative number leaves a negative remainder or 0
    // and, like 128, ends in the default branch without any change.
    switch (effekt % 128) {
    case 1: ImageSepia(bitmap, to(127), true); break;
    case 2: ImageSepia(bitmap, to(127), false); break;
    case 3: ImageRelief(bitmap); break;
    case 4: ImageShake(bitmap, to(30)); break;
    case 5: ImageGaussBlur(bitmap, to(30)); break;
    case 6: ImageGrayNoise(bitmap, to(511), seed); break;
    case 7: ImageColorNoise(bitmap, to(511), seed); break;
    case 8: ImageMosaic(bitmap, to(30)); break;
    case 9: ImageSmear(bitmap, to(30) + 1); break;
    case 10: ImageTriangleRipple(bitmap, to(30) + 1); break;
    case 11: ImageSawtoothRipple(bitmap, to(30) + 1); break;
    case 12: ImageRandomRipple(bitmap, to(511), seed); break;
    case 13: ImagePosterize(bitmap, to(255) + 1); break;
    case 14: ImageSolarize(bitmap, 255 - to(255)); break;
    // Turned round because a lower threshold inverts more pixels: 0 percent gives 255 and no
    // change, 100 percent gives 0.
    default: break;
    }
}

// Must follow the numbering in ApplyPictureEffect. The numbers outside 3 to 12, the sepias,
// posterizing and solarizing, work out each pixel from its own colour alone.
bool EffectDependsOnScale(int effekt)
{
    const int e = effekt % 128;
    return e >= 3 && e <= 12;
}

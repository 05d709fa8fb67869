// Value types and enumerations of the program's GDI+ layer. The numeric
// values of the enumerations are those GDI+ uses, because stored documents
// and settings keep them as numbers.
#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- points

struct TGPPointF
{
    float X = 0;
    float Y = 0;

    constexpr TGPPointF() = default;
    constexpr TGPPointF(float x, float y) : X(x), Y(y) {}
    // Explicit because narrowing double to float can lose digits: 16777217.0 becomes 16777216. The
    // way back through ToQPointF is exact.
    explicit TGPPointF(const QPointF& p) : X(float(p.x())), Y(float(p.y())) {}

    QPointF ToQPointF() const { return QPointF(X, Y); }
    // Compares exactly, with no tolerance, so two points reached by different arithmetic may
    // differ in the last bit. A NaN coordinate makes a point unequal even to itself.
    bool Equals(const TGPPointF& o) const { return X == o.X && Y == o.Y; }
    friend bool operator==(const TGPPointF& a, const TGPPointF& b) { return a.X == b.X && a.Y == b.Y; }
    friend TGPPointF operator+(const TGPPointF& a, const TGPPointF& b) { return {a.X + b.X, a.Y + b.Y}; }
    friend TGPPointF operator-(const TGPPointF& a, const TGPPointF& b) { return {a.X - b.X, a.Y - b.Y}; }
};

struct TGPPoint
{
    int X = 0;
    int Y = 0;

    constexpr TGPPoint() = default;
    constexpr TGPPoint(int x, int y) : X(x), Y(y) {}

    // Whole numbers beyond 16777216 in magnitude may be rounded here, since a float keeps 24
    // significant bits.
    TGPPointF ToPointF() const { return TGPPointF(float(X), float(Y)); }
    friend bool operator==(const TGPPoint& a, const TGPPoint& b) { return a.X == b.X && a.Y == b.Y; }
    friend TGPPoint operator+(const TGPPoint& a, const TGPPoint& b) { return {a.X + b.X, a.Y + b.Y}; }
    friend TGPPoint operator-(const TGPPoint& a, const TGPPoint& b) { return {a.X - b.X, a.Y - b.Y}; }
};

// ---------------------------------------------------------------- sizes

struct TGPSizeF
{
    float Width = 0;
    float Height = 0;

    constexpr TGPSizeF() = default;
    constexpr TGPSizeF(float w, float h) : Width(w), Height(h) {}

    // True only when both extents are zero. A size of 0 by 5 is not Empty, although a rectangle of
    // that size has an empty area by IsEmptyArea.
    bool Empty() const { return Width == 0 && Height == 0; }
    friend bool operator==(const TGPSizeF& a, const TGPSizeF& b) { return a.Width == b.Width && a.Height == b.Height; }
};

struct TGPSize
{
    int Width = 0;
    int Height = 0;

    constexpr TGPSize() = default;
    constexpr TGPSize(int w, int h) : Width(w), Height(h) {}
    friend bool operator==(const TGPSize& a, const TGPSize& b) { return a.Width == b.Width && a.Height == b.Height; }
};

// ---------------------------------------------------------------- rectangles

// Rectangle as origin and extent. The right and bottom edges are exclusive
// for Contains, as in GDI+.
struct TGPRectF
{
    float X = 0;
    float Y = 0;
    // No constructor normalizes the extents, so Width and Height may be negative. Right then lies
    // left of Left, and the tests below treat such a rectangle as having no area.
    float Width = 0;
    float Height = 0;

    constexpr TGPRectF() = default;
    constexpr TGPRectF(float x, float y, float w, float h) : X(x), Y(y), Width(w), Height(h) {}
    TGPRectF(const TGPPointF& location, const TGPSizeF& size)
        : X(location.X), Y(location.Y), Width(size.Width), Height(size.Height) {}
    explicit TGPRectF(const QRectF& r)
        : X(float(r.x())), Y(float(r.y())), Width(float(r.width())), Height(float(r.height())) {}

    float GetLeft() const { return X; }
    float GetTop() const { return Y; }
    // Computed anew from the origin and the extent, so it is rounded to float: X = 16777216 with
    // Width = 1 gives a right edge equal to the left one.
    float GetRight() const { return X + Width; }
    float GetBottom() const { return Y + Height; }
    TGPPointF GetLocation() const { return {X, Y}; }
    TGPSizeF GetSize() const { return {Width, Height}; }
    TGPPointF GetCenter() const { return {X + Width / 2, Y + Height / 2}; }
    // One extent at or below zero is enough. A NaN extent fails both comparisons and so does not
    // count as empty.
    bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }

    // Half-open on both axes: with X = 0 and Width = 10, x = 0 is inside and x = 10 is not.
    // Rectangles laid edge to edge therefore never both claim a point on the shared edge, and a
    // zero or negative extent contains nothing.
    bool Contains(float x, float y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    bool Contains(const TGPPointF& p) const { return Contains(p.X, p.Y); }
    bool Contains(const TGPRectF& r) const
    {
        // The far edges may coincide here, unlike in the point test, so a rectangle contains
        // itself. The area of r is not checked: (0, 0, 10, 10) contains the empty (10, 10, 0, 0).
        return X <= r.X && r.GetRight() <= GetRight() && Y <= r.Y && r.GetBottom() <= GetBottom();
    }
    bool IntersectsWith(const TGPRectF& r) const
    {
        // Strict comparisons, so rectangles that merely touch do not intersect. A zero-width
        // rectangle strictly inside another still passes, although Intersect returns false for
        // that pair.
        return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft()
            && GetBottom() > r.GetTop();
    }
    // Intersection of a and b; false (and an empty c) when they do not overlap.
    static bool Intersect(TGPRectF& c, const TGPRectF& a, const TGPRectF& b)
    {
        // All four edges are taken before c is written, because c may be the same object as a or
        // b; the member Intersect passes *this as both.
        const float right = std::min(a.GetRight(), b.GetRight());
        const float bottom = std::min(a.GetBottom(), b.GetBottom());
        const float left = std::max(a.GetLeft(), b.GetLeft());
        const float top = std::max(a.GetTop(), b.GetTop());
        // For (0, 0, 10, 10) and (6, 4, 10, 10) the edges are left 6, top 4, right 10, bottom 10,
        // giving (6, 4, 4, 6). Rectangles that lie apart give a negative extent, which the next
        // test catches.
        c = TGPRectF(left, top, right - left, bottom - top);
        if (c.IsEmptyArea()) {
            c = TGPRectF();
            return false;
        }
        return true;
    }
    // Overwrites this rectangle even on failure: without an overlap it becomes all zeros and its
    // position is lost.
    bool Intersect(const TGPRectF& r) { return Intersect(*this, *this, r); }
    // Smallest rectangle around a and b; false when it has no area.
    static bool Union(TGPRectF& c, const TGPRectF& a, const TGPRectF& b)
    {
        // Empty inputs are not skipped. A default rectangle joined with (5, 5, 2, 2) gives (0, 0,
        // 7, 7), so bounds gathered in a loop must start from the first real rectangle, not from a
        // default one.
        const float right = std::max(a.GetRight(), b.GetRight());
        const float bottom = std::max(a.GetBottom(), b.GetBottom());
        const float left = std::min(a.GetLeft(), b.GetLeft());
        const float top = std::min(a.GetTop(), b.GetTop());
        c = TGPRectF(left, top, right - left, bottom - top);
        // Unlike Intersect, c keeps its value when the result is false, so the bounds of a purely
        // horizontal or vertical run remain usable.
        return !c.IsEmptyArea();
    }
    void Inflate(float dx, float dy)
    {
        X -= dx;
        Y -= dy;
        // Twice the amount, since the origin has moved by dx as well; the centre stays in place.
        // Negative amounts shrink without a lower limit: a width of 4 inflated by -3 becomes -2.
        Width += 2 * dx;
        Height += 2 * dy;
    }
    void Offset(float dx, float dy)
    {
        X += dx;
        Y += dy;
    }

    QRectF ToQRectF() const { return QRectF(X, Y, Width, Height); }
    friend bool operator==(const TGPRectF& a, const TGPRectF& b)
    {
        return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
    }
};

struct TGPRect
{
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    constexpr TGPRect() = default;
    constexpr TGPRect(int x, int y, int w, int h) : X(x), Y(y), Width(w), Height(h) {}

    int GetLeft() const { return X; }
    int GetTop() const { return Y; }
    // One past the last column, whereas QRect::right() gives the last column itself: for X = 0 and
    // Width = 10 this is 10, and ToQRect().right() is 9.
    int GetRight() const { return X + Width; }
    int GetBottom() const { return Y + Height; }
    bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    bool Contains(int x, int y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    bool IntersectsWith(const TGPRect& r) const
    {
        return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft()
            && GetBottom() > r.GetTop();
    }
    TGPRectF ToRectF() const { return TGPRectF(float(X), float(Y), float(Width), float(Height)); }
    QRect ToQRect() const { return QRect(X, Y, Width, Height); }
    friend bool operator==(const TGPRect& a, const TGPRect& b)
    {
        return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
    }
};

// ---------------------------------------------------------------- colours

// 32-bit colour, alpha in the top byte, then red, green, blue.
using ARGB = quint32;

constexpr ARGB MakeARGB(quint8 a, quint8 r, quint8 g, quint8 b)
{
    // Each channel is widened to the unsigned ARGB before shifting; a plain quint8 would be
    // promoted to int, where 255 << 24 does not fit. Channels are stored as given, not multiplied
    // by alpha: (0x80, 0xFF, 0, 0x10) gives 0x80FF0010.
    return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
}
constexpr ARGB MakeRGB(quint8 r, quint8 g, quint8 b) { return MakeARGB(255, r, g, b); }
constexpr quint8 GetAlpha(ARGB c) { return quint8(c >> 24); }
// The narrowing cast drops the alpha bits left above red: 0x80FF0010 >> 16 is 0x80FF, and its low
// byte is 0xFF.
constexpr quint8 GetRed(ARGB c) { return quint8(c >> 16); }
constexpr quint8 GetGreen(ARGB c) { return quint8(c >> 8); }
constexpr quint8 GetBlue(ARGB c) { return quint8(c); }

constexpr ARGB aclBlack = 0xFF000000u;
constexpr ARGB aclWhite = 0xFFFFFFFFu;
// Its colour channels are white, so it differs from MakeARGB(0, 0, 0, 0), which is just as
// transparent. Test for transparency with GetAlpha, not by comparing with this constant.
constexpr ARGB aclTransparent = 0x00FFFFFFu;

// ---------------------------------------------------------------- enumerations

enum class TGPStatus {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20
};

// Alternate fills by the even-odd rule, Winding by the non-zero rule: of two nested outlines
// running the same way, Alternate leaves the inner one as a hole and Winding fills it.
enum class TGPFillMode { Alternate = 0, Winding = 1 };

// Prepend applies the new transformation to points before the existing one, Append after it. The
// two differ as soon as, say, a scale meets a translation.
enum class TGPMatrixOrder { Prepend = 0, Append = 1 };

enum class TGPUnit { World = 0, Display = 1, Pixel = 2, Point = 3, Inch = 4, Document = 5, Millimeter = 6 };

enum class TGPSmoothingMode {
    Invalid = -1,
    Default = 0,
    HighSpeed = 1,
    HighQuality = 2,
    None = 3,
    AntiAlias = 4,
    AntiAlias8x8 = 5
};

enum class TGPTextRenderingHint {
    SystemDefault = 0,
    SingleBitPerPixelGridFit = 1,
    SingleBitPerPixel = 2,
    AntiAliasGridFit = 3,
    AntiAlias = 4,
    ClearTypeGridFit = 5
};

enum class TGPInterpolationMode {
    Invalid = -1,
    Default = 0,
    LowQuality = 1,
    HighQuality = 2,
    Bilinear = 3,
    Bicubic = 4,
    NearestNeighbor = 5,
    HighQualityBilinear = 6,
    HighQualityBicubic = 7
};

enum class TGPCompositingMode { SourceOver = 0, SourceCopy = 1 };

enum class TGPCompositingQuality {
    Invalid = -1,
    Default = 0,
    HighSpeed = 1,
    HighQuality = 2,
    GammaCorrected = 3,
    AssumeLinear = 4
};

enum class TGPPixelOffsetMode { Invalid = -1, Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, Half = 4 };

enum class TGPDashStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Custom = 5 };

// The value 1 is left out, so a TGPLineCap cannot be cast here blindly: Square has no counterpart,
// while Flat, Round and Triangle share their numbers.
enum class TGPDashCap { Flat = 0, Round = 2, Triangle = 3 };

enum class TGPLineCap {
    Flat = 0,
    Square = 1,
    Round = 2,
    Triangle = 3,
    NoAnchor = 0x10,
    SquareAnchor = 0x11,
    RoundAnchor = 0x12,
    DiamondAnchor = 0x13,
    ArrowAnchor = 0x14,
    Custom = 0xff
};

enum class TGPLineJoin { Miter = 0, Bevel = 1, Round = 2, MiterClipped = 3 };

enum class TGPPenAlignment { Center = 0, Inset = 1 };

enum class TGPWrapMode { Tile = 0, TileFlipX = 1, TileFlipY = 2, TileFlipXY = 3, Clamp = 4 };

// Exclude and Complement mirror each other: Exclude keeps the existing region without the new one,
// Complement the new region without the existing one.
enum class TGPCombineMode { Replace = 0, Intersect = 1, Union = 2, Xor = 3, Exclude = 4, Complement = 5 };

enum class TGPWarpMode { Perspective = 0, Bilinear = 1 };

// Font style bits; combine with |.
enum TGPFontStyle : int {
    // Zero, so it cannot be tested with &; compare the whole value instead. Combining styles with
    // | gives an int, which needs a cast to become a TGPFontStyle again.
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};

enum class TGPStringAlignment { Near = 0, Center = 1, Far = 2 };

enum class TGPStringTrimming {
    None = 0,
    Character = 1,
    Word = 2,
    EllipsisCharacter = 3,
    EllipsisWord = 4,
    EllipsisPath = 5
};

enum class TGPHotkeyPrefix { None = 0, Show = 1, Hide = 2 };

// String format flag bits; combine with |.
enum TGPStringFormatFlags : int {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsDisplayFormatControl = 0x0020,
    StringFormatFlagsNoFontFallback = 0x0400,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000
};

// Type bytes of path points: the low three bits give the kind, the high
// bits are flags.
enum TGPPathPointType : quint8 {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    // Shares a bit with PathPointTypeLine, so the kind must be masked and compared, not tested bit
    // by bit: 0x83 & 0x07 is 3, a Bezier point that also closes its subpath, yet 0x83 &
    // PathPointTypeLine is non-zero too.
    PathPointTypeBezier = 3,
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeDashMode = 0x10,
    PathPointTypePathMarker = 0x20,
    PathPointTypeCloseSubpath = 0x80
};

// Count is the number of categories before it, Default to Text. An array of that size can be
// indexed by those five, but not by Any, which lies beyond it.
enum class TGPColorAdjustType { Default = 0, Bitmap = 1, Brush = 2, Pen = 3, Text = 4, Count = 5, Any = 6 };

enum class TGPColorMatrixFlags { Default = 0, SkipGrays = 1, AltGray = 2 };

enum class TGPRotateFlipType {
    // The low two bits count clockwise quarter turns and the bit of value 4 adds the horizontal
    // flip. A vertical flip needs no value of its own: it equals Rotate180FlipX.
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7
};

// Access flags of LockBits.
enum TGPImageLockMode : int { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };

// Pixel formats the layer knows (GDI+'s numbers).
enum class TGPPixelFormat : int {
    Undefined = 0,
    // The second-lowest byte of each format holds its bits per pixel: 0x01 here, 0x18 (24) in
    // Format24bppRGB, 0x40 (64) in Format64bppARGB.
    Format1bppIndexed = 0x00030101,
    Format4bppIndexed = 0x00030402,
    Format8bppIndexed = 0x00030803,
    Format16bppRGB555 = 0x00021005,
    Format16bppRGB565 = 0x00021006,
    Format16bppARGB1555 = 0x00061007,
    Format24bppRGB = 0x00021808,
    Format32bppRGB = 0x00022009,
    Format32bppARGB = 0x0026200A,
    // Colour channels are premultiplied by alpha, unlike in Format32bppARGB, so pixels cannot be
    // copied between the two without conversion unless they are opaque.
    Format32bppPARGB = 0x000E200B,
    Format48bppRGB = 0x0010300C,
    Format64bppARGB = 0x0034400D
};

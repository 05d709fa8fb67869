/*
 * Converts between platform colours, with red in the low byte, and ARGB, with blue there, and
 * holds the drawing objects shared by the program. System colours are resolved through
 * PlatformColorRGB before their channels are swapped. The resolution and each shared object are
 * function-local statics, built on first request and handed out by reference, so a change made by
 * one caller is seen by the next.
 */
#include "foundation/drawing/GdiPStuff.h"
#include "platform/base/SystemColors.h"
#include <QGuiApplication>
#include <QScreen>

// ---------------------------------------------------------------- colours

quint32 SystemColorRGB(int Index)
{
    return PlatformColorRGB(0x80000000u | quint32(Index & 0xFF));
}

ARGB ColorToARGB(quint32 Color)
{
    // The markers must be caught before the lookup, since the sum below makes any colour opaque.
    if (Color == clNone || Color == clTransparentMarker)
        return 0;
    const quint32 rgb = PlatformColorRGB(Color);
    // Swaps red and blue: 0x000000FF (red) becomes 0xFFFF0000.
    return 0xFF000000u + (rgb & 0xFFu) * 65536u + ((rgb >> 8) & 0xFFu) * 256u + ((rgb >> 16) & 0xFFu);
}

int ARGBBrightness(ARGB Color)
{
    // The weights add up to 256, so white gives exactly 255 and pure red 76 (19635 / 256,
    // truncated).
    return (77 * GetRed(Color) + 151 * GetGreen(Color) + 28 * GetBlue(Color)) / 256;
}

quint32 ARGBToColor(ARGB Color)
{
    return quint32(GetRed(Color)) | (quint32(GetGreen(Color)) << 8) | (quint32(GetBlue(Color)) << 16);
}

ARGB MakeARGBFromColor(quint8 Alpha, quint32 Color)
{
    const quint32 rgb = PlatformColorRGB(Color);
    return MakeARGB(Alpha, quint8(rgb & 0xFF), quint8((rgb >> 8) & 0xFF), quint8((rgb >> 16) & 0xFF));
}

namespace {

struct TScreenResolution
{
    bool Read = false;
    float X = 96.0f;
    float Y = 96.0f;
};

TScreenResolution& ScreenResolution()
{
    static TScreenResolution resolution;
    return resolution;
}

} // namespace

void ReadScreenResolution()
{
    TScreenResolution& r = ScreenResolution();
    // Without a GUI application this returns with Read still false, so a later call tries again
    // and callers get 96 until then.
    if (r.Read || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const double x = s->logicalDotsPerInchX(), y = s->logicalDotsPerInchY();
        if (x > 0)
            r.X = float(x);
        if (y > 0)
            r.Y = float(y);
    }
    // Set even when no screen was found; 96 then stays for the rest of the run.
    r.Read = true;
}

float ScreenPixelsPerInch()
{
    ReadScreenResolution();
    return ScreenResolution().X;
}

float ScreenPixelsPerInchY()
{
    ReadScreenResolution();
    return ScreenResolution().Y;
}

// ---------------------------------------------------------------- shared objects

TGPColorMatrix GreyColorMatrix()
{
    // Rows are input channels and columns outputs, so the three colour outputs get the same
    // weighted sum. The weights add up to 1, which keeps white white.
    TGPColorMatrix m{};
    for (size_t j = 0; j < 3; ++j) {
        m[0][j] = 0.3f;
        m[1][j] = 0.59f;
        m[2][j] = 0.11f;
    }
    m[3][3] = 1;
    m[4][4] = 1;
    return m;
}

TGPPen& SharedPen()
{
    static TGPPen pen(aclBlack, 1);
    return pen;
}

TGPSolidBrush& SharedBrush()
{
    static TGPSolidBrush brush(aclBlack);
    return brush;
}

TGPSolidBrush& SharedWhiteBrush()
{
    static TGPSolidBrush brush(aclWhite);
    return brush;
}

TGPSolidBrush& SharedBlackBrush()
{
    // A separate object from SharedBrush, so recolouring that one leaves this black.
    static TGPSolidBrush brush(aclBlack);
    return brush;
}

TGPSolidBrush& SharedGreyBrush()
{
    static TGPSolidBrush brush(0xFF808080u);
    return brush;
}

TGPHatchBrush& SharedCheckerBrush()
{
    static TGPHatchBrush brush(TGPHatchStyle::LargeCheckerBoard, 0xFFA9A9A9u, 0xFFC0C0C0u);
    return brush;
}

TGPStringFormat& SharedTrimWordFormat()
{
    static TGPStringFormat format = [] {
        TGPStringFormat f;
        f.SetTrimming(TGPStringTrimming::Word);
        return f;
    }();
    return format;
}

TGPStringFormat& SharedCenterFormat()
{
    static TGPStringFormat format = [] {
        TGPStringFormat f;
        f.SetAlignment(TGPStringAlignment::Center);
        f.SetLineAlignment(TGPStringAlignment::Center);
        return f;
    }();
    return format;
}

TGPStringFormat& SharedAlignFormat()
{
    static TGPStringFormat format = TGPStringFormat::GenericTypographic();
    return format;
}

TGPFontFamily& SharedArialFamily()
{
    static TGPFontFamily family(QStringLiteral("Arial"));
    return family;
}

TGPImageAttributes& SharedGreyAttributes()
{
    static TGPImageAttributes attributes = [] {
        TGPImageAttributes a;
        a.SetColorMatrix(GreyColorMatrix());
        return a;
    }();
    return attributes;
}

// ---------------------------------------------------------------- helpers

void FillPathTranslated(TGPGraphics& Graphics, const TGPBrush& Brush, const TGPGraphicsPath& Path, const TGPPointF& Offset)
{
    // Moving a copy leaves both the caller's path and the world transform of Graphics as they
    // were.
    TGPGraphicsPath copy = Path;
    TGPMatrix m;
    m.Translate(Offset.X, Offset.Y);
    copy.Transform(m);
    Graphics.FillPath(Brush, copy);
}

void RotateAroundPoint(TGPGraphics& Graphics, const TGPPointF& Centre, float AngleDegrees)
{
    if (AngleDegrees == 0)
        return;
    // Each call is prepended, so points meet the last one first: Centre moves to the origin, the
    // turn follows, then the move back. The result stays in the world transform until the caller
    // restores it.
    Graphics.TranslateTransform(Centre.X, Centre.Y);
    Graphics.RotateTransform(AngleDegrees);
    Graphics.TranslateTransform(-Centre.X, -Centre.Y);
}

void PrepareSharedPenARGB(ARGB Color, TGPDashStyle DashStyle, float Width)
{
    TGPPen& pen = SharedPen();
    // Other pen settings, such as alignment, are left as they stand.
    pen.SetColor(Color);
    pen.SetWidth(Width);
    pen.SetDashStyle(DashStyle);
    pen.SetDashCap(TGPDashCap::Flat);
}

void PrepareSharedPen(quint32 Color, TGPDashStyle DashStyle, float Width)
{
    PrepareSharedPenARGB(ColorToARGB(Color), DashStyle, Width);
}

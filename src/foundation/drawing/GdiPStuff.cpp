#include "foundation/drawing/GdiPStuff.h"
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

// ---------------------------------------------------------------- colours

quint32 SystemColorRGB(int Index)
{
    QPalette palette;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        palette = QGuiApplication::palette();
    QPalette::ColorRole role = QPalette::Window;
    QPalette::ColorGroup group = QPalette::Active;
    switch (Index) {
    case 0: role = QPalette::Mid; break;               // scroll bar
    case 1: role = QPalette::Window; break;            // desktop
    case 2: role = QPalette::Highlight; break;         // active caption
    case 3: role = QPalette::Mid; break;               // inactive caption
    case 4: role = QPalette::Window; break;            // menu
    case 5: role = QPalette::Base; break;              // window
    case 6: role = QPalette::Shadow; break;            // window frame
    case 7: role = QPalette::WindowText; break;        // menu text
    case 8: role = QPalette::Text; break;              // window text
    case 9: role = QPalette::HighlightedText; break;   // caption text
    case 10: case 11: role = QPalette::Mid; break;     // borders
    case 12: role = QPalette::Dark; break;             // application workspace
    case 13: role = QPalette::Highlight; break;
    case 14: role = QPalette::HighlightedText; break;
    case 15: role = QPalette::Button; break;           // button face
    case 16: role = QPalette::Dark; break;             // button shadow
    case 17: role = QPalette::Text; group = QPalette::Disabled; break; // grey text
    case 18: role = QPalette::ButtonText; break;
    case 19: role = QPalette::WindowText; group = QPalette::Inactive; break;
    case 20: role = QPalette::Light; break;            // button highlight
    case 21: role = QPalette::Shadow; break;           // 3-D dark shadow
    case 22: role = QPalette::Midlight; break;         // 3-D light
    case 23: role = QPalette::ToolTipText; break;
    case 24: role = QPalette::ToolTipBase; break;
    case 26: role = QPalette::Link; break;             // hot light
    case 27: case 28: role = QPalette::Highlight; break;
    case 29: role = QPalette::Highlight; break;        // menu highlight
    case 30: role = QPalette::Window; break;           // menu bar
    default: role = QPalette::Window; break;
    }
    const QColor c = palette.color(group, role);
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

ARGB ColorToARGB(quint32 Color)
{
    if (Color == clNone || Color == clTransparentMarker)
        return 0;
    quint32 rgb = Color;
    if (Color & 0x80000000u)
        rgb = SystemColorRGB(int(Color & 0xFFu));
    return 0xFF000000u + (rgb & 0xFFu) * 65536u + ((rgb >> 8) & 0xFFu) * 256u + ((rgb >> 16) & 0xFFu);
}

int ARGBBrightness(ARGB Color)
{
    return (77 * GetRed(Color) + 151 * GetGreen(Color) + 28 * GetBlue(Color)) / 256;
}

quint32 ARGBToColor(ARGB Color)
{
    return quint32(GetRed(Color)) | (quint32(GetGreen(Color)) << 8) | (quint32(GetBlue(Color)) << 16);
}

ARGB MakeARGBFromColor(quint8 Alpha, quint32 Color)
{
    quint32 rgb = Color;
    if (Color & 0x80000000u)
        rgb = SystemColorRGB(int(Color & 0xFFu));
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
    if (r.Read || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const double x = s->logicalDotsPerInchX(), y = s->logicalDotsPerInchY();
        if (x > 0)
            r.X = float(x);
        if (y > 0)
            r.Y = float(y);
    }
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
    Graphics.TranslateTransform(Centre.X, Centre.Y);
    Graphics.RotateTransform(AngleDegrees);
    Graphics.TranslateTransform(-Centre.X, -Centre.Y);
}

void PrepareSharedPenARGB(ARGB Color, TGPDashStyle DashStyle, float Width)
{
    TGPPen& pen = SharedPen();
    pen.SetColor(Color);
    pen.SetWidth(Width);
    pen.SetDashStyle(DashStyle);
    pen.SetDashCap(TGPDashCap::Flat);
}

void PrepareSharedPen(quint32 Color, TGPDashStyle DashStyle, float Width)
{
    PrepareSharedPenARGB(ColorToARGB(Color), DashStyle, Width);
}

/*
 * Sets up a drawing surface for screen, bitmap or printer and draws pictures and text on it. The
 * constructors and CreateForPrinter fix the page unit and Scale, the millimetres in one page unit,
 * and the font helpers build on these later. Most text methods set up the shared format and brush,
 * draw, and return the measured bounds. The shared objects keep whatever the last call left in
 * them, so each method sets what it needs before drawing.
 */
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/printer/TPrinter.h"
#include <cmath>

namespace {

// Serves both directions: Near is left or top, Far is right or bottom for left-to-right text.
// Unknown codes count as Near.
TGPStringAlignment Alignment(int Code)
{
    switch (Code) {
    case 1: return TGPStringAlignment::Center;
    case 2: return TGPStringAlignment::Far;
    default: return TGPStringAlignment::Near;
    }
}

} // namespace

// ---------------------------------------------------------------- construction

void TMyGraphics::SetUpCanvas(bool Clear, bool PixelUnit)
{
    // At 96 pixels per inch this is 0.2646 mm. Used as the page scale in millimetres, it makes one
    // page unit as large as one screen pixel. It is set in pixel mode too, since font sizes are
    // computed from it.
    Scale = 25.4f / ScreenPixelsPerInch();
    if (PixelUnit) {
        SetPageUnit(TGPUnit::Pixel);
    } else {
        SetPageUnit(TGPUnit::Millimeter);
        SetPageScale(Scale);
    }
    SetTextRenderingHint(TGPTextRenderingHint::AntiAlias);
    SetSmoothingMode(TGPSmoothingMode::AntiAlias);
    // The parameter hides the method of the same name, hence the qualified call below.
    if (Clear)
        TGPGraphics::Clear(aclWhite);
}

TMyGraphics::TMyGraphics(QPainter* Canvas, bool Clear, bool PixelUnit) : TGPGraphics(Canvas)
{
    SetUpCanvas(Clear, PixelUnit);
}

TMyGraphics::TMyGraphics(QPaintDevice* Device, bool Clear, bool PixelUnit) : TGPGraphics(Device)
{
    SetUpCanvas(Clear, PixelUnit);
}

// The cast selects the base constructor for images. Nothing is cleared here, so the bitmap keeps
// its content, and text hint and smoothing are left as the base class sets them.
TMyGraphics::TMyGraphics(TGPBitmap* Bitmap) : TGPGraphics(static_cast<TGPImage*>(Bitmap))
{
    Scale = 25.4f / ScreenPixelsPerInch();
    SetPageUnit(TGPUnit::Pixel);
}

std::unique_ptr<TMyGraphics> TMyGraphics::CreateForPrinter(QPainter* PrinterPainter, bool Clear)
{
    // Built in pixel units and without clearing; SetUpPrinterPage then sets the final unit and
    // scale and does the clearing.
    auto g = std::make_unique<TMyGraphics>(PrinterPainter, false, true);
    g->SetUpPrinterPage(Clear);
    return g;
}

std::unique_ptr<TMyGraphics> TMyGraphics::CreateForPrinter(TPrinter& Printer, bool Clear)
{
    QPainter* painter = Printer.JobPainter();
    auto g = std::make_unique<TMyGraphics>(painter, false, true);
    // Must come before SetUpPrinterPage, which derives Scale from GetDpiX.
    g->SetDeviceResolution(float(Printer.PixelsPerInchX()), float(Printer.PixelsPerInchY()));
    g->SetUpPrinterPage(Clear);
    return g;
}

void TMyGraphics::SetUpPrinterPage(bool Clear)
{
    // The printer's horizontal resolution takes the place of the screen's: 600 dpi gives 0.0423 mm
    // per unit.
    Scale = 25.4f / GetDpiX();
    SetPageUnit(TGPUnit::Millimeter);
    SetPageScale(Scale);
    if (Clear)
        TGPGraphics::Clear(aclWhite);
}

// ---------------------------------------------------------------- fonts

std::unique_ptr<TGPFont> MakePointSizeFont(const TMyGraphics& Graphics, const QString& FamilyName, int StyleBits, float SizePoints)
{
    // Only bold and italic pass; other style bits, such as underline, are dropped.
    const int style = StyleBits & FontStyleBoldItalic;
    if (Graphics.GetPageUnit() == TGPUnit::Millimeter)
        return std::make_unique<TGPFont>(FamilyName, SizePoints * 254.0f / 72.0f * Graphics.Scale, style, TGPUnit::Millimeter);
    // 12 points at 96 pixels per inch make 16 pixels.
    return std::make_unique<TGPFont>(FamilyName, SizePoints * ScreenPixelsPerInch() / 72.0f, style, TGPUnit::Pixel);
}

// Size is in page units and becomes millimetres through Scale: 16 units at 0.2646 give 4.23 mm.
std::unique_ptr<TGPFont> TMyGraphics::MakeFamilyFont(const TGPFontFamily& Family, int Style, float Size) const
{
    return std::make_unique<TGPFont>(Family, Size * Scale, Style, TGPUnit::Millimeter);
}

std::unique_ptr<TGPFont> TMyGraphics::MakeNearestStyleFont(const QString& FamilyName, bool Bold, bool Italic, float SizePixels) const
{
    const TGPFontFamily family(FamilyName);
    const int wanted = (Bold ? FontStyleBold : 0) | (Italic ? FontStyleItalic : 0);
    // The wanted style; then bold italic for italic, bold otherwise; then
    // bold italic for bold, italic otherwise; regular; bold; italic.
    const int order[] = {wanted, Italic ? FontStyleBoldItalic : FontStyleBold,
        Bold ? FontStyleBoldItalic : FontStyleItalic, FontStyleRegular, FontStyleBold, FontStyleItalic};
    // Stays as wanted if the family offers none of the styles. The list may repeat a style, which
    // does no harm because it has already failed. For bold alone the search runs bold, bold
    // italic, regular, italic.
    int style = wanted;
    for (int s : order) {
        if (family.IsStyleAvailable(s)) {
            style = s;
            break;
        }
    }
    return std::make_unique<TGPFont>(family, SizePixels, style, TGPUnit::Pixel);
}

// ---------------------------------------------------------------- pictures

void TMyGraphics::DrawBitmapRect(TGPBitmap& Bitmap, const TGPRectF& Rect, bool TransparentWhite, bool Grey, bool InPlace)
{
    const TGPRectF source = Bitmap.GetBounds();
    // In place, the caller's bitmap itself is changed, and its near-white pixels stay transparent
    // for later draws. The other way leaves the bitmap alone and lets the attributes do the work
    // while drawing.
    if (InPlace) {
        if (TransparentWhite) {
            QImage& img = Bitmap.GetQImageRef();
            for (int y = 0; y < img.height(); ++y) {
                // Walks the line as 32-bit pixels, so the bitmap must have 32 bits per pixel.
                quint32* line = reinterpret_cast<quint32*>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x) {
                    const quint32 c = line[x];
                    // All three channels must reach 0xF0: 0xFFF5F5F5 becomes 0x00F5F5F5, while
                    // 0xFFF5EFF5 stays opaque because of its green. Only the alpha is cleared.
                    if (GetRed(c) >= 0xF0 && GetGreen(c) >= 0xF0 && GetBlue(c) >= 0xF0)
                        line[x] = c & 0x00FFFFFFu;
                }
            }
        }
        DrawImage(Bitmap, Rect, source, Grey ? &SharedGreyAttributes() : nullptr);
        return;
    }
    TGPImageAttributes attributes;
    if (Grey)
        attributes.SetColorMatrix(GreyColorMatrix());
    // The key range covers the same near-white colours as the loop above.
    if (TransparentWhite)
        attributes.SetColorKey(0xFFF0F0F0u, 0xFFFFFFFFu);
    DrawImage(Bitmap, Rect, source, &attributes);
}

// Returns the area the picture really covers, which can be smaller than Rect when the proportions
// differ.
TGPRectF TMyGraphics::DrawImageFitRect(const TGPImage& Image, const TGPRectF& Rect)
{
    const TGPRectF r = FitPictureProportional(Image.GetBounds(), Rect);
    DrawImage(Image, r, Image.GetBounds(), nullptr);
    return r;
}

void TMyGraphics::DrawImageFit(const TGPImage& Image, const TGPRectF& Rect)
{
    DrawImageFitRect(Image, Rect);
}

// ---------------------------------------------------------------- text

TGPRectF TMyGraphics::DrawAlignedText(const QString& Text, const TGPFont& Font, int HAlign, int VAlign,
    const TGPRectF& Layout, ARGB Color)
{
    // Both alignments are set on each call, because the shared format still holds those of the
    // previous text.
    TGPStringFormat& format = SharedAlignFormat();
    format.SetAlignment(Alignment(HAlign));
    format.SetLineAlignment(Alignment(VAlign));
    SharedBrush().SetColor(Color);
    DrawString(Text, Font, Layout, &format, SharedBrush());
    // Measured with the same font, layout and format as the drawing, so the bounds belong to the
    // text just drawn.
    return MeasureString(Text, Font, Layout, &format);
}

TGPRectF TMyGraphics::DrawAlignedTextAt(const QString& Text, const TGPFont& Font, int HAlign, int VAlign,
    const TGPPointF& Point, ARGB Color)
{
    // A layout without size sets no wrapping width, and the alignment works around the point:
    // centred text lies evenly on both sides of it.
    return DrawAlignedText(Text, Font, HAlign, VAlign, TGPRectF(Point.X, Point.Y, 0, 0), Color);
}

TGPRectF TMyGraphics::DrawAlignedTextAtOnBackground(const QString& Text, const TGPFont& Font, int HAlign, int VAlign,
    const TGPPointF& Point, ARGB BackColor, ARGB TextColor)
{
    TGPStringFormat& format = SharedAlignFormat();
    format.SetAlignment(Alignment(HAlign));
    format.SetLineAlignment(Alignment(VAlign));
    const TGPRectF layout(Point.X, Point.Y, 0, 0);
    // Measured before drawing, since the background must be filled first or it would cover the
    // text. The one shared brush is recoloured between the two steps.
    const TGPRectF bounds = MeasureString(Text, Font, layout, &format);
    SharedBrush().SetColor(BackColor);
    FillRectangle(SharedBrush(), bounds);
    SharedBrush().SetColor(TextColor);
    DrawString(Text, Font, layout, &format, SharedBrush());
    return bounds;
}

TGPRectF TMyGraphics::DrawFamilyText(const QString& Text, const TGPFontFamily& Family, int Style, float Size, int HAlign,
    int VAlign, const TGPRectF& Layout, ARGB Color)
{
    const auto font = MakeFamilyFont(Family, Style, Size);
    return DrawAlignedText(Text, *font, HAlign, VAlign, Layout, Color);
}

TGPRectF TMyGraphics::DrawFamilyTextPt(const QString& Text, const TGPFontFamily& Family, int Style, float SizePoints,
    int HAlign, int VAlign, const TGPRectF& Layout, ARGB Color)
{
    // The size comes in points and is converted by PointsToEmMM, not through Scale as in
    // DrawFamilyText.
    const TGPFont font(Family, PointsToEmMM(SizePoints), Style, TGPUnit::Millimeter);
    return DrawAlignedText(Text, font, HAlign, VAlign, Layout, Color);
}

// Uses the caller's format as it is and leaves the shared alignment format untouched.
TGPRectF TMyGraphics::DrawFormattedFamilyText(const QString& Text, const TGPFontFamily& Family, int Style,
    float SizePoints, const TGPStringFormat& Format, const TGPRectF& Layout, ARGB Color)
{
    const TGPFont font(Family, PointsToEmMM(SizePoints), Style, TGPUnit::Millimeter);
    SharedBrush().SetColor(Color);
    DrawString(Text, font, Layout, &Format, SharedBrush());
    return MeasureString(Text, font, Layout, &Format);
}

TGPRectF TMyGraphics::DrawTextOnBackground(const QString& Text, const TGPFont& Font, const TGPStringFormat& Format,
    const TGPRectF& Layout, ARGB BackColor, ARGB TextColor)
{
    const TGPRectF bounds = MeasureString(Text, Font, Layout, &Format);
    SharedBrush().SetColor(BackColor);
    FillRectangle(SharedBrush(), bounds);
    SharedBrush().SetColor(TextColor);
    DrawString(Text, Font, Layout, &Format, SharedBrush());
    return bounds;
}

TGPRectF TMyGraphics::DrawLabelText(const QString& Text, const TGPRectF& Layout, float SizePixels, ARGB Color)
{
    const TGPFontFamily family = TGPFontFamily::GenericSansSerif();
    // SizePixels counts only in pixel units. Otherwise the size is 10 / Scale points, about 37.8
    // at a Scale of 0.2646.
    const TGPFont font = GetPageUnit() == TGPUnit::Pixel ? TGPFont(family, SizePixels, FontStyleRegular, TGPUnit::Pixel)
                                                         : TGPFont(family, 10.0f / Scale, FontStyleRegular, TGPUnit::Point);
    const TGPStringFormat& format = SharedCenterFormat();
    const TGPRectF bounds = MeasureString(Text, font, Layout, &format);
    FillRectangle(SharedWhiteBrush(), bounds);
    SharedBrush().SetColor(Color);
    DrawString(Text, font, Layout, &format, SharedBrush());
    return bounds;
}

TGPRectF TMyGraphics::DrawLabelTextRect(const QString& Text, const TRect& Rect, float SizePixels, ARGB Color)
{
    // Turns edges into position and size: left 10 and right 30 give a width of 20.
    const TGPRectF layout(float(Rect.Left), float(Rect.Top), float(Rect.Right - Rect.Left), float(Rect.Bottom - Rect.Top));
    return DrawLabelText(Text, layout, SizePixels, Color);
}

TGPRectF TMyGraphics::DrawCenteredNote(const QString& Text, const TGPRectF& Rect, ARGB Color)
{
    const TGPFont font(TGPFontFamily::GenericSansSerif(), 10.0f / Scale, FontStyleRegular, TGPUnit::Point);
    // With its own format and brushes, this method leaves the shared ones as they were.
    TGPStringFormat format;
    format.SetAlignment(TGPStringAlignment::Center);
    format.SetLineAlignment(TGPStringAlignment::Center);
    const TGPRectF bounds = MeasureString(Text, font, Rect, &format);
    const TGPSolidBrush white(aclWhite);
    FillRectangle(white, bounds);
    const TGPSolidBrush brush(Color);
    DrawString(Text, font, Rect, &format, brush);
    return bounds;
}

// ---------------------------------------------------------------- measuring

TGPSizeF TMyGraphics::MeasureTextSize(const QString& Text, const TGPFont& Font) const
{
    // The typographic format leaves out the padding GDI+ otherwise adds around text, so the result
    // is tighter than with a default format.
    const TGPStringFormat format = TGPStringFormat::GenericTypographic();
    const TGPRectF r = MeasureString(Text, Font, TGPPointF(0, 0), &format);
    return TGPSizeF(r.Width, r.Height);
}

TGPRectF TMyGraphics::MeasureFamilyText(const QString& Text, const TGPFontFamily& Family, int Style, float Size,
    const TGPRectF& Layout) const
{
    // Builds the font just as DrawFamilyText does, so equal Size values measure and draw at the
    // same size; the format differs, though.
    const auto font = MakeFamilyFont(Family, Style, Size);
    return MeasureString(Text, *font, Layout, &SharedTrimWordFormat());
}

TGPSizeF TMyGraphics::MeasureFamilyTextSize(const QString& Text, const TGPFontFamily& Family, int Style, float Size) const
{
    // The empty layout sets no limit, so the text is measured without wrapping.
    const TGPRectF r = MeasureFamilyText(Text, Family, Style, Size, TGPRectF(0, 0, 0, 0));
    return TGPSizeF(r.Width, r.Height);
}

TGPSize TMyGraphics::MeasureFamilyTextSizePt(const QString& Text, const TGPFontFamily& Family, int Style, float SizePoints) const
{
    const TGPFont font(Family, PointsToEmMM(SizePoints), Style, TGPUnit::Millimeter);
    const TGPRectF r = MeasureString(Text, font, TGPRectF(0, 0, 0, 0), &SharedTrimWordFormat());
    // Rounded up, so that a box of the returned size is never smaller than the measured text: a
    // width of 41.2 becomes 42.
    return TGPSize(int(std::ceil(r.Width)), int(std::ceil(r.Height)));
}

// The program's drawing surface: a GDI+ graphics with one field of its own,
// Scale (millimetres per world unit on this target), through which font
// sizes in points get their physical size. When a caller maps one world
// unit to 0.1 mm, a 10-point font comes out 35.28 world units (3.528 mm)
// high in em.
//
// Targets: a canvas (an active painter whose transform is the caller's
// mapping; page unit pixel, or millimetre with page scale Scale so that one
// world unit is one logical unit of the canvas), the printer of a running
// job (millimetre, page scale Scale) and a bitmap (pixel).
#pragma once
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/TRect.h"
#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPImage.h"
#include <memory>

class QPrinter;
class TPrinter;

class TMyGraphics : public TGPGraphics
{
public:
    // On a canvas: Scale = 25.4 / screen dpi; with PixelUnit the page unit
    // is pixel, otherwise millimetre with page scale Scale. Anti-aliased
    // text and lines; Clear fills with opaque white.
    TMyGraphics(QPainter* Canvas, bool Clear, bool PixelUnit);
    // The same on a paint device with a painter of its own (a widget in its
    // paint event, a QImage).
    TMyGraphics(QPaintDevice* Device, bool Clear, bool PixelUnit);
    // On a GDI+ bitmap: page unit pixel, Scale = 25.4 / screen dpi, quality
    // settings at their defaults.
    explicit TMyGraphics(TGPBitmap* Bitmap);

    static std::unique_ptr<TMyGraphics> Create(QPainter* Canvas, bool Clear, bool PixelUnit)
    {
        return std::make_unique<TMyGraphics>(Canvas, Clear, PixelUnit);
    }
    // On the painter of a running print job: Scale = 25.4 / the printer's
    // horizontal dpi, page unit millimetre, page scale Scale.
    static std::unique_ptr<TMyGraphics> CreateForPrinter(QPainter* PrinterPainter, bool Clear);
    // On the running job of the program's printer: its page painter (whose
    // transform is the job's mapping) with the printer's resolution. Without
    // a running job the printer's "not printing" failure is raised.
    static std::unique_ptr<TMyGraphics> CreateForPrinter(TPrinter& Printer, bool Clear);
    static std::unique_ptr<TMyGraphics> CreateForBitmap(TGPBitmap* Bitmap)
    {
        return std::make_unique<TMyGraphics>(Bitmap);
    }

    // Millimetres per world unit.
    float Scale = 25.4f / 96.0f;

    // ---- fonts
    // Unit millimetre, em size Size * Scale (Size in model units).
    std::unique_ptr<TGPFont> MakeFamilyFont(const TGPFontFamily& Family, int Style, float Size) const;
    // Pixel font of the family in the wanted style or the nearest it has.
    std::unique_ptr<TGPFont> MakeNearestStyleFont(const QString& FamilyName, bool Bold, bool Italic, float SizePixels) const;

    // ---- pictures
    // The whole bitmap stretched into Rect; TransparentWhite leaves out
    // near-white pixels (0xF0..0xFF in red, green and blue), Grey draws it
    // grey; InPlace makes the near-white pixels of the bitmap itself
    // transparent instead of using a colour key.
    void DrawBitmapRect(TGPBitmap& Bitmap, const TGPRectF& Rect, bool TransparentWhite, bool Grey, bool InPlace);
    void DrawImageFit(const TGPImage& Image, const TGPRectF& Rect);
    TGPRectF DrawImageFitRect(const TGPImage& Image, const TGPRectF& Rect);

    // ---- text (alignments 0 near, 1 centre, 2 far; results are the
    // bounds GDI+ measures for the same text, format and layout)
    TGPRectF DrawAlignedText(const QString& Text, const TGPFont& Font, int HAlign, int VAlign, const TGPRectF& Layout, ARGB Color);
    TGPRectF DrawAlignedTextAt(const QString& Text, const TGPFont& Font, int HAlign, int VAlign, const TGPPointF& Point, ARGB Color);
    TGPRectF DrawAlignedTextAtOnBackground(const QString& Text, const TGPFont& Font, int HAlign, int VAlign,
        const TGPPointF& Point, ARGB BackColor, ARGB TextColor);
    TGPRectF DrawFamilyText(const QString& Text, const TGPFontFamily& Family, int Style, float Size, int HAlign, int VAlign,
        const TGPRectF& Layout, ARGB Color);
    TGPRectF DrawFamilyTextPt(const QString& Text, const TGPFontFamily& Family, int Style, float SizePoints, int HAlign,
        int VAlign, const TGPRectF& Layout, ARGB Color);
    TGPRectF DrawFormattedFamilyText(const QString& Text, const TGPFontFamily& Family, int Style, float SizePoints,
        const TGPStringFormat& Format, const TGPRectF& Layout, ARGB Color);
    TGPRectF DrawTextOnBackground(const QString& Text, const TGPFont& Font, const TGPStringFormat& Format,
        const TGPRectF& Layout, ARGB BackColor, ARGB TextColor);
    TGPRectF DrawLabelText(const QString& Text, const TGPRectF& Layout, float SizePixels, ARGB Color);
    TGPRectF DrawLabelTextRect(const QString& Text, const TRect& Rect, float SizePixels, ARGB Color);
    TGPRectF DrawCenteredNote(const QString& Text, const TGPRectF& Rect, ARGB Color);

    // ---- measuring
    TGPSizeF MeasureTextSize(const QString& Text, const TGPFont& Font) const;
    TGPRectF MeasureFamilyText(const QString& Text, const TGPFontFamily& Family, int Style, float Size, const TGPRectF& Layout) const;
    TGPSizeF MeasureFamilyTextSize(const QString& Text, const TGPFontFamily& Family, int Style, float Size) const;
    TGPSize MeasureFamilyTextSizePt(const QString& Text, const TGPFontFamily& Family, int Style, float SizePoints) const;

    // Em size in millimetres of a point size on this surface.
    float PointsToEmMM(float SizePoints) const { return SizePoints * 254.0f / 72.0f * Scale; }

private:
    void SetUpCanvas(bool Clear, bool PixelUnit);
    // Millimetres at the device resolution, the page cleared white when asked.
    void SetUpPrinterPage(bool Clear);
};

// A font of the family at a point size for Graphics: unit millimetre, em
// SizePoints * 254 / 72 * Scale, when the page unit is millimetre;
// otherwise unit pixel, em SizePoints * screen dpi / 72. Only the bold and
// italic bits of StyleBits are used.
std::unique_ptr<TGPFont> MakePointSizeFont(const TMyGraphics& Graphics, const QString& FamilyName, int StyleBits, float SizePoints);

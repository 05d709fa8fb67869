// The font description as the model stores it: family name, size in points,
// style bits and ARGB colour, plus what the family offers (its styles and its
// family class). It makes GDI+ fonts for a surface and a logical font for the
// outline text code.
#pragma once
#include "platform/gdi/GdiTypes.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class TGPFont;
class TGPFontFamily;
class TMyGraphics;

// Style bits of a font description.
constexpr quint8 FontBitBold = 1;
constexpr quint8 FontBitItalic = 2;
constexpr quint8 FontBitUnderline = 4;
constexpr quint8 FontBitStrikeout = 8;

// Family classes: the GDI family of a face, 6 for symbol fonts.
constexpr quint8 FontClassDontCare = 0;
constexpr quint8 FontClassRoman = 1;
constexpr quint8 FontClassSwiss = 2;
constexpr quint8 FontClassModern = 3;
constexpr quint8 FontClassScript = 4;
constexpr quint8 FontClassDecorative = 5;
constexpr quint8 FontClassSymbol = 6;

// Which of the four GDI+ styles (0 regular, 1 bold, 2 italic, 3 bold italic)
// a family has.
struct TFontStyleAvailability
{
    bool Regular = false;
    bool Bold = false;
    bool Italic = false;
    bool BoldItalic = false;
    bool Has(int Style) const;
};

// The styles of an installed family; a family that is not installed answers
// with the styles of the font that stands in for it.
TFontStyleAvailability FamilyStyleAvailability(const QString& Family);

// The family class of a family (FontClassDontCare .. FontClassSymbol).
quint8 FamilyClassOf(const QString& Family);

// A style the family has: Style itself, else the first available of two
// alternatives (regular: bold, italic; bold: regular, bold italic; italic:
// regular, bold italic; bold italic: bold, italic), else the fourth style;
// 0 for a value outside 0..3.
int GetAvailableFontStyle(const TFontStyleAvailability& Family, int Style);
int GetAvailableFontStyle(const QString& Family, int Style);
int GetAvailableFontStyle(const TGPFontFamily& Family, int Style);

// German name of a style value: "Fett" (1), "Kursiv" (2), "Fett Kursiv" (3),
// "Unterstrichen" (4), "Durchgestrichen" (8), otherwise "Standard".
QString FontStyleName(int Style);

// Points to tenths of a millimetre (points × 254 / 72).
inline double PointsToTenthMM(double Points) { return Points * 254.0 / 72.0; }
// Points to pixels of a screen with the given resolution.
inline double PointsToScreenPixels(double Points, double PixelsPerInch) { return Points * PixelsPerInch / 72.0; }

class TGPFontInfo
{
public:
    // "Arial", 10 points, opaque black, no style bits.
    TGPFontInfo();
    TGPFontInfo(const QString& Name, float SizePoints, quint32 Color);
    TGPFontInfo(const TGPFontInfo& Other);
    TGPFontInfo& operator=(const TGPFontInfo& Other);
    virtual ~TGPFontInfo() = default;

    static TGPFontInfo CreateWith(const QString& Name, float SizePoints, quint32 Color)
    {
        return TGPFontInfo(Name, SizePoints, Color);
    }

    // Name, size, style bits, colour, family class and the four flags.
    virtual void Assign(const TGPFontInfo& Source);
    // Back to "Arial", 10 points, opaque black, no style bits.
    virtual void Clear();

    const QString& GetName() const { return FName; }
    // Stores a changed name and looks at what the family offers.
    void SetName(const QString& Name);
    float GetSize() const { return FSize; }
    void SetSize(float Points) { FSize = Points; }
    quint32 GetColor() const { return FColor; }
    void SetColor(quint32 Color) { FColor = Color; }
    quint8 GetStyle() const { return FStyle; }
    void SetStyle(quint8 Style) { FStyle = Style; }
    // The family's class, looked up when first asked for (the lookup opens
    // the family's font file).
    quint8 GetFamilyClass() const;

    bool GetBold() const { return FStyle & FontBitBold; }
    bool GetItalic() const { return FStyle & FontBitItalic; }
    bool GetUnderline() const { return FStyle & FontBitUnderline; }
    bool GetStrikeout() const { return FStyle & FontBitStrikeout; }
    // The setters change one bit; they do not look at the family again.
    void SetBold(bool On) { SetBit(FontBitBold, On); }
    void SetItalic(bool On) { SetBit(FontBitItalic, On); }
    void SetUnderline(bool On) { SetBit(FontBitUnderline, On); }
    void SetStrikeout(bool On) { SetBit(FontBitStrikeout, On); }

    bool HasRegular() const { return FHasRegular; }
    bool HasBold() const { return FHasBold; }
    bool HasItalic() const { return FHasItalic; }
    bool HasBoldItalic() const { return FHasBoldItalic; }
    TFontStyleAvailability Availability() const { return {FHasRegular, FHasBold, FHasItalic, FHasBoldItalic}; }

    // The bold and italic part of the style bits (the GDI+ style index).
    int GetFamilyStyle() const { return FStyle & 3; }
    double GetSizeTenthMM() const { return PointsToTenthMM(FSize); }

    // Logical font for the outline text code: height minus the size in 0.1 mm
    // (rounded), weight 700 when bold, the italic bit, no underline or
    // strikeout, default character set, outline precision, variable pitch.
    gdi::TLogFont GetLogFont() const;

    // Takes the styles of the named family (its class is looked up again
    // when next asked for); makes the style bits fit a family that lacks a
    // style.
    void UpdateFamilyInfo();

    // A GDI+ font of the description's family, style and size for Graphics
    // (a family that is not installed is replaced by its substitute).
    std::unique_ptr<TGPFont> MakeGPFont(const TMyGraphics& Graphics) const;
    // The same with another family name.
    std::unique_ptr<TGPFont> MakeGPFontNamed(const TMyGraphics& Graphics, const QString& OtherName) const;

protected:
    void SetBit(quint8 Bit, bool On) { FStyle = On ? quint8(FStyle | Bit) : quint8(FStyle & ~Bit); }

    QString FName;
    float FSize = 10;
    quint8 FStyle = 0;
    quint32 FColor = 0xFF000000u;
    static constexpr quint8 FamilyClassUnknown = 0xFF;
    mutable quint8 FFamilyClass = FamilyClassUnknown;
    bool FHasRegular = false;
    bool FHasBold = false;
    bool FHasItalic = false;
    bool FHasBoldItalic = false;
};

// Fonts kept by callers between paints. EnsureGPFontStyle frees a held font
// whose style differs from Style and makes one when none is held;
// EnsureGPFont does that for the description's own style; ReplaceGPFontFamily
// makes the font anew with another family.
void EnsureGPFontStyle(const TMyGraphics& Graphics, std::unique_ptr<TGPFont>& Font, const TGPFontInfo& FontInfo, int Style);
void EnsureGPFont(const TMyGraphics& Graphics, std::unique_ptr<TGPFont>& Font, const TGPFontInfo& FontInfo);
void ReplaceGPFontFamily(const TMyGraphics& Graphics, std::unique_ptr<TGPFont>& Font, const TGPFontInfo& FontInfo,
                         const QString& Name);

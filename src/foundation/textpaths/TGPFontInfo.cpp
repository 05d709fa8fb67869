/*
 * Finds out which styles and which class a font family offers, keeps a font description in step
 * with that, and turns the description into GDI+ or logical fonts. Family questions pass through
 * static caches shared by all descriptions and tied to the generation of the font catalogue. A
 * description copies the style answers into its own flags when its name is set, but asks for the
 * class only on demand. The helpers at the end manage a font that the caller owns and keeps
 * between paints.
 */
#include "foundation/textpaths/TGPFontInfo.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/drawing/TMyGraphics.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/gdi/TGdiFont.h"

#include <QHash>

namespace {

// The answer for a family from Cache (by its name without regard to case), or
// Compute's answer, kept; the cache is emptied when the font catalogue changes.
template <class T, class F>
T CachedForFamily(QHash<QString, T>& Cache, int& Generation, const QString& Family, const F& Compute)
{
    // This check must come before the lookup, or an answer from an earlier state of the catalogue
    // could be returned.
    if (Generation != gdi::TFontCatalog::Generation()) {
        Cache.clear();
        Generation = gdi::TFontCatalog::Generation();
    }
    const QString key = Family.toLower();
    if (auto it = Cache.constFind(key); it != Cache.constEnd())
        return *it;
    const T result = Compute();
    Cache.insert(key, result);
    return result;
}

} // namespace

bool TFontStyleAvailability::Has(int Style) const
{
    switch (Style) {
    case 0: return Regular;
    case 1: return Bold;
    case 2: return Italic;
    case 3: return BoldItalic;
    default: return false;
    }
}

// An installed name is resolved directly and only an unresolved one goes through substitution. If
// no catalogue entry is found either, all four flags stay false, and that answer is cached too.
TFontStyleAvailability FamilyStyleAvailability(const QString& Family)
{
    static QHash<QString, TFontStyleAvailability> cache;
    static int generation = -1;
    return CachedForFamily(cache, generation, Family, [&] {
        QString name = gdi::TFontCatalog::ResolveFamily(Family);
        if (name.isEmpty()) {
            gdi::TFontMatch match;
            if (gdi::TFontCatalog::Match(Family, false, false, match))
                name = match.Family;
        }
        TFontStyleAvailability result;
        gdi::TFontFamilyEntry e;
        if (gdi::TFontCatalog::FamilyEntry(name, e))
            result = {e.Regular, e.Bold, e.Italic, e.BoldItalic};
        return result;
    });
}

quint8 FamilyClassOf(const QString& Family)
{
    static QHash<QString, quint8> cache;
    static int generation = -1;
    return CachedForFamily(cache, generation, Family, [&] {
        quint8 result = FontClassDontCare;
        gdi::TLogFont lf;
        // The font is opened only to read its metrics; 10 points give 35.28 tenths of a
        // millimetre, so the height is -35.
        lf.Height = -Round(PointsToTenthMM(10));
        lf.FaceName = Family;
        if (auto font = gdi::TGdiFont::Create(lf)) {
            const gdi::TTextMetric tm = font->GetTextMetrics();
            // The family sits in the high four bits of PitchAndFamily, so 0x22 gives 2 (Swiss).
            // The symbol character set is tested first and overrides those bits.
            result = tm.CharSet == gdi::SymbolCharset ? FontClassSymbol : quint8(tm.PitchAndFamily >> 4);
        }
        return result;
    });
}

int GetAvailableFontStyle(const TFontStyleAvailability& Family, int Style)
{
    if (Style < 0 || Style > 3)
        return 0;
    if (Family.Has(Style))
        return Style;
    static const int alternatives[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 3, 1}, {1, 2, 0}};
    for (int i = 0; i < 2; ++i)
        if (Family.Has(alternatives[Style][i]))
            return alternatives[Style][i];
    // The last candidate is returned untested: bold italic in a family with only regular fails on
    // 1 and 2 and ends at 0.
    return alternatives[Style][2];
}

int GetAvailableFontStyle(const QString& Family, int Style)
{
    return GetAvailableFontStyle(FamilyStyleAvailability(Family), Style);
}

int GetAvailableFontStyle(const TGPFontFamily& Family, int Style)
{
    // The flags come from the GDI+ family object itself, so this overload bypasses the cache by
    // name.
    return GetAvailableFontStyle(TFontStyleAvailability{Family.IsStyleAvailable(0), Family.IsStyleAvailable(1),
                                                        Family.IsStyleAvailable(2), Family.IsStyleAvailable(3)},
                                 Style);
}

QString FontStyleName(int Style)
{
    // Whole values are compared, not bits, so a combination such as 5 (bold and underlined) yields
    // "Standard".
    switch (Style) {
    case 1: return QStringLiteral("Fett");
    case 2: return QStringLiteral("Kursiv");
    case 3: return QStringLiteral("Fett Kursiv");
    case 4: return QStringLiteral("Unterstrichen");
    case 8: return QStringLiteral("Durchgestrichen");
    default: return QStringLiteral("Standard");
    }
}

TGPFontInfo::TGPFontInfo() : FName(QStringLiteral("Arial"))
{
    UpdateFamilyInfo();
}

TGPFontInfo::TGPFontInfo(const QString& Name, float SizePoints, quint32 Color)
    : FName(Name), FSize(SizePoints), FColor(Color)
{
    UpdateFamilyInfo();
}

TGPFontInfo::TGPFontInfo(const TGPFontInfo& Other)
{
    TGPFontInfo::Assign(Other);
}

TGPFontInfo& TGPFontInfo::operator=(const TGPFontInfo& Other)
{
    // Assign is virtual, so assigning to a derived object runs its override.
    if (this != &Other)
        Assign(Other);
    return *this;
}

void TGPFontInfo::Assign(const TGPFontInfo& Source)
{
    FName = Source.FName;
    FSize = Source.FSize;
    FStyle = Source.FStyle;
    FColor = Source.FColor;
    // The class may still be unknown here; the copy then looks it up itself when asked.
    FFamilyClass = Source.FFamilyClass;
    FHasRegular = Source.FHasRegular;
    FHasBold = Source.FHasBold;
    FHasItalic = Source.FHasItalic;
    FHasBoldItalic = Source.FHasBoldItalic;
}

void TGPFontInfo::Clear()
{
    FName = QStringLiteral("Arial");
    FSize = 10;
    FColor = 0xFF000000u;
    // The style must be reset before UpdateFamilyInfo, which reads it and may set a bit again.
    FStyle = 0;
    UpdateFamilyInfo();
}

void TGPFontInfo::SetName(const QString& Name)
{
    if (Name == FName)
        return;
    FName = Name;
    UpdateFamilyInfo();
}

gdi::TLogFont TGPFontInfo::GetLogFont() const
{
    gdi::TLogFont lf;
    // A negative height asks for the em size rather than the cell height; 12 points give -42.
    lf.Height = -Round(PointsToTenthMM(FSize));
    lf.Weight = GetBold() ? gdi::WeightBold : gdi::WeightNormal;
    lf.Italic = GetItalic() ? 1 : 0;
    lf.CharSet = gdi::DefaultCharset;
    lf.OutPrecision = gdi::OutTtPrecis;
    lf.PitchAndFamily = gdi::VariablePitch;
    lf.FaceName = FName;
    return lf;
}

void TGPFontInfo::UpdateFamilyInfo()
{
    const TFontStyleAvailability styles = FamilyStyleAvailability(FName);
    FHasRegular = styles.Regular;
    FHasBold = styles.Bold;
    FHasItalic = styles.Italic;
    FHasBoldItalic = styles.BoldItalic;
    // Without a regular face a plain style moves to italic, or else to bold. If the family has no
    // styles at all, the bold bit set here is cleared again by the next step, leaving a plain
    // style.
    if (!FHasRegular && (FStyle & (FontBitBold | FontBitItalic)) == 0) {
        if (FHasItalic)
            SetItalic(true);
        else
            SetBold(true);
    }
    // With only regular and bold present, style 3 loses its italic bit and becomes 1. Underline
    // and strikeout are untouched.
    if (!FHasBoldItalic) {
        if (!FHasBold)
            SetBold(false);
        if (!FHasItalic)
            SetItalic(false);
    }
    FFamilyClass = FamilyClassUnknown;
}

quint8 TGPFontInfo::GetFamilyClass() const
{
    // FamilyClassOf yields at most 15, so its answer never equals the 0xFF marker and the lookup
    // is not repeated until the name's data is renewed.
    if (FFamilyClass == FamilyClassUnknown)
        FFamilyClass = FamilyClassOf(FName);
    return FFamilyClass;
}

std::unique_ptr<TGPFont> TGPFontInfo::MakeGPFont(const TMyGraphics& Graphics) const
{
    return MakeGPFontNamed(Graphics, FName);
}

std::unique_ptr<TGPFont> TGPFontInfo::MakeGPFontNamed(const TMyGraphics& Graphics, const QString& OtherName) const
{
    // Only the font made uses the substitute family; the stored name stays as it was.
    return MakePointSizeFont(Graphics, ResolveFontFamilyName(OtherName), FStyle, FSize);
}

void EnsureGPFontStyle(const TMyGraphics& Graphics, std::unique_ptr<TGPFont>& Font, const TGPFontInfo& FontInfo, int Style)
{
    // Style alone decides whether a held font is kept, so after a change of name or size the
    // caller has to reset Font.
    if (Font && Font->GetStyle() != Style)
        Font.reset();
    if (!Font)
        Font = FontInfo.MakeGPFont(Graphics);
}

void EnsureGPFont(const TMyGraphics& Graphics, std::unique_ptr<TGPFont>& Font, const TGPFontInfo& FontInfo)
{
    EnsureGPFontStyle(Graphics, Font, FontInfo, FontInfo.GetFamilyStyle());
}

void ReplaceGPFontFamily(const TMyGraphics& Graphics, std::unique_ptr<TGPFont>& Font, const TGPFontInfo& FontInfo,
                         const QString& Name)
{
    // The new font is made before the old one is released.
    Font = FontInfo.MakeGPFontNamed(Graphics, Name);
}

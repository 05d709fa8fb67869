#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/fonts/TFontCatalog.h"

#include <QFontDatabase>
#include <algorithm>

TGPFontFamily::TGPFontFamily(const QString& Name) : FName(Name)
{
    FFace = gdi::TFontCatalog::ResolveFamily(Name);
    FStatus = FFace.isEmpty() ? TGPStatus::FontFamilyNotFound : TGPStatus::Ok;
}

namespace {

// A family of the catalogue's own choice for a generic name (the face
// fontconfig substitutes).
TGPFontFamily Substitute(const QString& Generic)
{
    gdi::TFontMatch match;
    if (gdi::TFontCatalog::Match(Generic, false, false, match))
        return TGPFontFamily(match.Family);
    return TGPFontFamily();
}

} // namespace

TGPFontFamily TGPFontFamily::GenericSansSerif()
{
    TGPFontFamily f(QStringLiteral("Arial"));
    if (!f.IsAvailable())
        f = Substitute(QStringLiteral("sans-serif"));
    f.FName = QStringLiteral("Microsoft Sans Serif");
    return f;
}

TGPFontFamily TGPFontFamily::GenericSerif()
{
    TGPFontFamily f(QStringLiteral("Times New Roman"));
    if (!f.IsAvailable())
        f = Substitute(QStringLiteral("serif"));
    f.FName = QStringLiteral("Times New Roman");
    return f;
}

TGPFontFamily TGPFontFamily::GenericMonospace()
{
    TGPFontFamily f(QStringLiteral("Courier New"));
    if (!f.IsAvailable())
        f = Substitute(QStringLiteral("monospace"));
    f.FName = QStringLiteral("Courier New");
    return f;
}

bool TGPFontFamily::IsStyleAvailable(int Style) const
{
    gdi::TFontFamilyEntry e;
    if (!IsAvailable() || !gdi::TFontCatalog::FamilyEntry(FFace, e))
        return false;
    const bool bold = (Style & FontStyleBold) != 0;
    const bool italic = (Style & FontStyleItalic) != 0;
    return bold ? (italic ? e.BoldItalic : e.Bold) : (italic ? e.Italic : e.Regular);
}

QFont TGPFontFamily::MakeQFont(int Style, int PixelSize) const
{
    QFont f(FFace.isEmpty() ? FName : FFace);
    f.setPixelSize(std::max(1, PixelSize));
    f.setBold((Style & FontStyleBold) != 0);
    f.setItalic((Style & FontStyleItalic) != 0);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoSubpixelAntialias));
    // GDI+ text uses the plain advance widths: no kerning and no ligatures
    // (the program kerns its effect text itself). Qt's shaper leaves
    // ligatures out when the letter spacing is not zero, so a spacing of
    // one 64th of a pixel is set.
    f.setKerning(false);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64.0);
    return f;
}

QRawFont TGPFontFamily::MakeRawFont(int Style, double PixelSize) const
{
    QRawFont raw = QRawFont::fromFont(MakeQFont(Style, 100));
    if (raw.isValid())
        raw.setPixelSize(PixelSize);
    return raw;
}

std::shared_ptr<const gdi::TFontFace> TGPFontFamily::Face(int Style) const
{
    if (!IsAvailable())
        return nullptr;
    gdi::TFontMatch match;
    if (!gdi::TFontCatalog::Match(FFace, (Style & FontStyleBold) != 0, (Style & FontStyleItalic) != 0, match))
        return nullptr;
    return gdi::TFontFace::Open(match.FilePath, match.Index);
}

QString TGPFontFamily::TextForFace(const QString& Text, int Style) const
{
    const auto face = Face(Style);
    return face && face->IsSymbol() ? face->TextForCharacterMap(Text) : Text;
}

TGPFontFamily::TMetrics TGPFontFamily::Metrics(int Style) const
{
    TMetrics m;
    const auto face = Face(Style);
    if (!face)
        return m;
    m.EmHeight = face->UnitsPerEm();
    const int winAsc = face->WinAscent(), winDesc = face->WinDescent();
    m.Ascent = winAsc;
    m.Descent = winDesc;
    m.LineSpacing = std::max(winAsc + winDesc, face->HheaAscender() - face->HheaDescender() + face->HheaLineGap());
    return m;
}

int TGPFontFamily::GetEmHeight(int Style) const { return Metrics(Style).EmHeight; }
int TGPFontFamily::GetCellAscent(int Style) const { return Metrics(Style).Ascent; }
int TGPFontFamily::GetCellDescent(int Style) const { return Metrics(Style).Descent; }
int TGPFontFamily::GetLineSpacing(int Style) const { return Metrics(Style).LineSpacing; }

#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/fonts/FaceRawFont.h"
#include "platform/fonts/SymbolSigns.h"
#include "platform/fonts/TFontCatalog.h"

#include <algorithm>
#include <array>

TGPFontFamily::TGPFontFamily(const QString& Name) : FName(Name)
{
    FFace = gdi::TFontCatalog::ResolveFamily(Name);
    // A Windows symbol font that is not installed keeps its name; its signs
    // are drawn from an installed font that has them (TextForFace).
    if (FFace.isEmpty() && IsWindowsSymbolFamily(Name)) {
        FFace = StandInFace();
        FSignsFromStandIn = !FFace.isEmpty();
    }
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

TGPFontFamily TGPFontFamily::OfDocumentFont(const QString& Name)
{
    TGPFontFamily f(Name);
    return f.IsAvailable() ? f : GenericSansSerif();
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

QRawFont TGPFontFamily::MakeRawFont(int Style, double PixelSize) const
{
    const auto face = Face(Style);
    return face ? gdi::RawFontOfFace(*face, PixelSize) : QRawFont();
}

std::shared_ptr<const gdi::TFontFace> TGPFontFamily::Face(int Style) const
{
    if (!IsAvailable())
        return nullptr;
    // One text asks for its face many times (metrics, character map, glyph
    // outlines): the last faces found on this thread are kept, as long as
    // the catalogue stays as it was.
    struct TKept
    {
        QString Family;
        int Style = 0;
        int Generation = -1;
        std::shared_ptr<const gdi::TFontFace> Face;
    };
    thread_local std::array<TKept, 8> Kept;
    thread_local size_t Next = 0;
    const int generation = gdi::TFontCatalog::Generation();
    const int style = Style & (FontStyleBold | FontStyleItalic);
    for (const TKept& k : Kept)
        if (k.Generation == generation && k.Style == style && k.Face && k.Family == FFace)
            return k.Face;
    auto face = FindFace(style);
    if (face)
        Kept[Next++ % Kept.size()] = TKept{FFace, style, generation, face};
    return face;
}

std::shared_ptr<const gdi::TFontFace> TGPFontFamily::FindFace(int Style) const
{
    gdi::TFontMatch match;
    if (!gdi::TFontCatalog::Match(FFace, (Style & FontStyleBold) != 0, (Style & FontStyleItalic) != 0, match))
        return nullptr;
    return gdi::TFontFace::Open(match.FilePath, match.Index);
}

QString TGPFontFamily::TextForFace(const QString& Text, int Style) const
{
    if (!FSignsFromStandIn) {
        const auto face = Face(Style);
        return face && face->IsSymbol() ? face->TextForCharacterMap(Text) : Text;
    }
    // Drawn in the stand-in: every sign becomes its Unicode character.
    QString out;
    out.reserve(Text.size());
    for (const QChar ch : Text) {
        const char32_t sign = gdi::WindowsSymbolSign(FName, SymbolByte(ch.unicode()));
        out += sign ? QString::fromUcs4(&sign, 1) : QString(ch);
    }
    return out;
}

TGPFontFamily TGPFontFamily::ForText(const QString& Text, int Style) const
{
    if (FSignsFromStandIn || !IsWindowsSymbolFamily(FName))
        return *this;
    // The installed symbol font draws the text when it has all of its signs;
    // otherwise the stand-in draws all of them, so that one text never mixes
    // two designs and never shows an empty box.
    const auto face = Face(Style);
    if (face && face->IsSymbol()) {
        bool complete = true;
        for (const QChar ch : Text) {
            const uint8_t byte = SymbolByte(ch.unicode());
            if (byte && gdi::WindowsSymbolSign(FName, byte) && !face->HasGlyphFor(0xF000u + byte))
                complete = false;
        }
        if (complete)
            return *this;
    }
    TGPFontFamily standIn = *this;
    standIn.FFace = StandInFace();
    standIn.FSignsFromStandIn = !standIn.FFace.isEmpty();
    if (!standIn.FSignsFromStandIn)
        return *this;
    standIn.FStatus = TGPStatus::Ok;
    return standIn;
}

uint8_t TGPFontFamily::SymbolByte(char16_t Code)
{
    if (Code >= 0xF020 && Code <= 0xF0FF)
        return uint8_t(Code - 0xF000);
    return Code >= 0x20 && Code <= 0xFF ? uint8_t(Code) : 0;
}

QString TGPFontFamily::StandInFace()
{
    for (const QString& StandIn : gdi::SymbolSignFamilies())
        if (const QString Face = gdi::TFontCatalog::ResolveFamily(StandIn); !Face.isEmpty())
            return Face;
    return {};
}

bool TGPFontFamily::IsWindowsSymbolFamily(const QString& Name)
{
    // Every Windows symbol font the program names has a sign for 'J'.
    return gdi::WindowsSymbolSign(Name, 'J') != 0;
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

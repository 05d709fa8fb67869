// One face of a TrueType/OpenType font file, read from its tables: character
// map, glyph outlines in font units, advances, kerning pairs ('kern' table or
// GPOS pair positioning through HarfBuzz) and the metric tables. Every length
// read from the file is checked before use; a damaged table gives empty data.
#pragma once
#include <QByteArray>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct hb_font_t;

namespace gdi {

struct TContourPoint
{
    double X = 0;
    double Y = 0;
    bool OnCurve = true;
};
using TContour = std::vector<TContourPoint>;

// A kerning pair in font units, keyed by Unicode code units.
struct TCodeKern
{
    uint16_t First = 0;
    uint16_t Second = 0;
    int32_t Value = 0;
};

// A glyph of a shaped run, in font units: its cluster is the index of the
// first UTF-16 code unit of the characters it belongs to.
struct TShapedGlyph
{
    uint32_t Glyph = 0;
    uint32_t Cluster = 0;
    double Advance = 0;
    double OffsetX = 0, OffsetY = 0; // y up
};

class TFontFace
{
public:
    // Opens face Index of a font file; faces are kept and shared, so each
    // file is read once. nullptr when the file is no usable font.
    static std::shared_ptr<const TFontFace> Open(const QString& FilePath, int Index = 0);
    // Reads a face from memory (not shared).
    static std::shared_ptr<const TFontFace> FromData(const QByteArray& Data, int Index = 0);

    ~TFontFace();
    TFontFace(const TFontFace&) = delete;
    TFontFace& operator=(const TFontFace&) = delete;

    const QString& FilePath() const { return FPath; }
    int FaceIndex() const { return FIndex; }
    const QString& FamilyName() const { return FFamily; }
    const QString& StyleName() const { return FStyle; }
    const QString& FullName() const { return FFull; }

    uint16_t UnitsPerEm() const { return FUnitsPerEm; }
    uint16_t GlyphCount() const { return FNumGlyphs; }
    bool IsCff() const { return FIsCff; }

    // Symbol fonts: a (3,0) character map or the symbol code page bit.
    bool IsSymbol() const { return FIsSymbol; }
    // The character map has entries in U+F020..U+F0FF.
    bool UsesSymbolRange() const { return FUsesSymbolRange; }

    // The one mapping of text onto symbol fonts, used by every text path:
    // a character is addressed by its Windows-1252 byte (characters without
    // one keep their code when it is below 0x100), and symbol fonts keep the
    // glyph of byte B at U+F000 + B. Other characters come back unchanged.
    static uint32_t SymbolCharCode(uint32_t Char);

    // Glyph of a Unicode code unit; symbol fonts map the character through
    // SymbolCharCode (or through the byte map of a symbol font without the
    // U+F0xx range). 0 when the font has no glyph for it.
    uint16_t GlyphIndex(uint32_t Code) const;
    // Text whose characters reach, through the face's own character map,
    // the glyphs GlyphIndex gives the characters of Text, so that text laid
    // out by another engine draws the same glyphs. Only symbol fonts change
    // anything; the length stays the same.
    QString TextForCharacterMap(QStringView Text) const;
    bool HasGlyphFor(uint32_t Code) const { return GlyphIndex(Code) != 0; }

    int AdvanceWidth(uint16_t Glyph) const;
    int LeftSideBearing(uint16_t Glyph) const;

    // Quadratic contours of a TrueType glyph in font units (y up), composite
    // glyphs resolved. False for CFF fonts and damaged glyphs.
    bool GlyphContours(uint16_t Glyph, std::vector<TContour>& Contours) const;
    // Cubic outline of a CFF glyph in font units (y up).
    QPainterPath CffGlyphPath(uint16_t Glyph) const;

    // The bytes of a table of the face (empty when it has none).
    QByteArray TableData(const char* Tag) const;

    bool HasKernTable() const { return !FKernGlyphPairs.empty(); }
    // Kerning pairs among the given characters, in font units: from the
    // 'kern' table when there is one, else from GPOS pair positioning.
    std::vector<TCodeKern> KerningPairs(const std::vector<uint16_t>& Characters) const;

    // head
    int16_t XMin() const { return FXMin; }
    int16_t YMin() const { return FYMin; }
    int16_t XMax() const { return FXMax; }
    int16_t YMax() const { return FYMax; }
    uint16_t MacStyle() const { return FMacStyle; }
    // Whether the face itself is bold or italic (weight class or style bits);
    // other requests are simulated.
    bool IsBoldFace() const { return (FHasOs2 ? FWeightClass >= 600 : false) || (FMacStyle & 1); }
    bool IsItalicFace() const { return (FFsSelection & 1) || (FMacStyle & 2); }
    // hhea
    int16_t HheaAscender() const { return FHheaAscender; }
    int16_t HheaDescender() const { return FHheaDescender; }
    int16_t HheaLineGap() const { return FHheaLineGap; }
    // OS/2 (zero when the table is missing)
    bool HasOs2() const { return FHasOs2; }
    int16_t XAvgCharWidth() const { return FXAvgCharWidth; }
    uint16_t WeightClass() const { return FWeightClass; }
    int16_t FamilyClass() const { return FFamilyClass; }
    const std::array<uint8_t, 10>& Panose() const { return FPanose; }
    uint16_t FsSelection() const { return FFsSelection; }
    int16_t TypoAscender() const { return FTypoAscender; }
    int16_t TypoDescender() const { return FTypoDescender; }
    int16_t TypoLineGap() const { return FTypoLineGap; }
    uint16_t WinAscent() const { return FWinAscent; }
    uint16_t WinDescent() const { return FWinDescent; }
    uint32_t CodePageRange1() const { return FCodePageRange1; }
    int16_t XHeight() const { return FXHeight; }
    int16_t CapHeight() const { return FCapHeight; }
    int16_t StrikeoutSize() const { return FStrikeoutSize; }
    int16_t StrikeoutPosition() const { return FStrikeoutPosition; }
    // post
    bool IsFixedPitch() const { return FFixedPitch; }
    double ItalicAngle() const { return FItalicAngle; }
    int16_t UnderlinePosition() const { return FUnderlinePosition; }
    int16_t UnderlineThickness() const { return FUnderlineThickness; }

    // Windows-style family kind (FamilyRoman .. FamilyDecorative) from the
    // pitch, the PANOSE numbers and the IBM family class.
    uint8_t FamilyKind() const { return FamilyKindOf(FFixedPitch, FPanose, FFamilyClass); }
    static uint8_t FamilyKindOf(bool FixedPitch, const std::array<uint8_t, 10>& Panose, int16_t FamilyClass);

    // Reads only the tables that tell a face's family kind and whether it is
    // a symbol font, without loading the whole file. False when the file is
    // no usable font.
    static bool ProbeKind(const QString& FilePath, int Index, uint8_t& FamilyKind, bool& Symbol);

    // Text shaped by HarfBuzz (joining forms, ligatures, marks), glyphs in
    // visual order from the left; right to left for right-to-left text.
    std::vector<TShapedGlyph> ShapeRun(QStringView Text, bool RightToLeft) const;

    // Every code unit of the Basic Multilingual Plane that has a glyph.
    std::vector<uint16_t> MappedCodes() const;

private:
    TFontFace() = default;
    bool Load(const QByteArray& Data, int Index);
    bool LoadGlyph(uint16_t Glyph, std::vector<TContour>& Contours, int Depth, uint32_t& Budget) const;
    int GlyphXMin(uint16_t Glyph) const;

    QByteArray FData;
    QString FPath;
    int FIndex = 0;
    QString FFamily, FStyle, FFull;

    // table spans inside FData
    struct TSpan { uint32_t Offset = 0; uint32_t Length = 0; };
    TSpan FGlyf, FLoca, FHmtx, FCff;
    std::vector<std::pair<uint32_t, TSpan>> FTables;

    uint16_t FUnitsPerEm = 1000;
    uint16_t FNumGlyphs = 0;
    uint16_t FNumHMetrics = 0;
    bool FLongLoca = false;
    bool FIsCff = false;
    bool FIsSymbol = false;
    bool FUsesSymbolRange = false;
    std::vector<uint16_t> FBmpMap;   // code unit -> glyph
    std::vector<uint16_t> FByteMap;  // (1,0) byte map of symbol fonts without the F0xx range

    int16_t FXMin = 0, FYMin = 0, FXMax = 0, FYMax = 0;
    uint16_t FMacStyle = 0;
    int16_t FHheaAscender = 0, FHheaDescender = 0, FHheaLineGap = 0;
    bool FHasOs2 = false;
    int16_t FXAvgCharWidth = 0;
    uint16_t FWeightClass = 400;
    int16_t FFamilyClass = 0;
    std::array<uint8_t, 10> FPanose{};
    uint16_t FFsSelection = 0;
    int16_t FTypoAscender = 0, FTypoDescender = 0, FTypoLineGap = 0;
    uint16_t FWinAscent = 0, FWinDescent = 0;
    uint32_t FCodePageRange1 = 0;
    int16_t FXHeight = 0, FCapHeight = 0;
    int16_t FStrikeoutSize = 0, FStrikeoutPosition = 0;
    bool FFixedPitch = false;
    double FItalicAngle = 0;
    int16_t FUnderlinePosition = 0, FUnderlineThickness = 0;

    struct TGlyphKern { uint16_t Left; uint16_t Right; int16_t Value; };
    std::vector<TGlyphKern> FKernGlyphPairs;

    // GPOS pairs are found by shaping; the result for one character set is kept.
    mutable std::mutex FKernMutex;
    mutable std::vector<uint16_t> FKernCacheChars;
    mutable std::vector<TCodeKern> FKernCache;

    mutable std::once_flag FGlyphCodesOnce;
    mutable std::vector<uint16_t> FGlyphCodes; // glyph -> a character that maps to it

    // The HarfBuzz font that shapes runs, made on first use and kept: its
    // substitution and positioning tables are read once, not per run.
    mutable std::once_flag FShaperOnce;
    mutable hb_font_t* FShaper = nullptr;

    // CFF outlines come from one raw font of the face, made on first use.
    mutable std::mutex FCffMutex;
    mutable std::unique_ptr<QRawFont> FCffFont;
};

} // namespace gdi

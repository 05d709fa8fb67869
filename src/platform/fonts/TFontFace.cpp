/*
 * Turns TrueType and OpenType data into metrics, character maps, outlines, kerning pairs and
 * shaped runs. Open and FromData both go through Load, which fills the fields once; the const
 * methods then work from FData and the table positions that Load kept. Open also shares faces
 * through a cache under one mutex. GlyphContours parses glyf outlines itself, while CffGlyphPath
 * leaves CFF outlines to QRawFont. What is built later on demand (CFF font, kerning cache, reverse
 * character map, shaper) has its own mutex or once flag. ProbeKind stands apart: it reads a few
 * tables from disk and makes no face.
 */
#include "platform/fonts/TFontFace.h"
#include "platform/base/Cp1252.h"
#include "platform/fonts/FontKinds.h"

#include <QFile>
#include <QHash>
#include <QRawFont>
#include <QFont>
#include <hb.h>
#include <hb-ot.h>
#include <algorithm>
#include <cmath>
#include <map>

namespace gdi {
namespace {

// Bounds-checked big-endian reads on the font data.
class TBE
{
public:
    // Keeps a bare pointer into the byte array, so the array must outlive the reader and must not
    // be reassigned while the reader is in use.
    TBE(const QByteArray& d) : P(reinterpret_cast<const uint8_t*>(d.constData())), N(uint32_t(d.size())) {}
    // Written as a subtraction so that a huge Off plus Len cannot wrap round; Off <= N is tested
    // first to keep N - Off from going below zero. With N = 100 and Off = 96, a Len of 4 passes
    // and 5 fails.
    bool Has(uint64_t Off, uint64_t Len) const { return Off <= N && Len <= N - Off; }
    // Like the wider reads below, this gives 0 outside the data. A caller that must tell a missing
    // value from a real zero has to ask Has or check the table length first.
    uint8_t U8(uint64_t o) const { return Has(o, 1) ? P[o] : 0; }
    uint16_t U16(uint64_t o) const { return Has(o, 2) ? uint16_t(P[o] << 8 | P[o + 1]) : 0; }
    int16_t S16(uint64_t o) const { return int16_t(U16(o)); }
    uint32_t U32(uint64_t o) const
    {
        return Has(o, 4) ? (uint32_t(P[o]) << 24 | uint32_t(P[o + 1]) << 16 | uint32_t(P[o + 2]) << 8 | P[o + 3]) : 0;
    }
    const uint8_t* P;
    uint32_t N;
};

// Walks all records with the wanted id and keeps the one with the highest rank: Windows US English
// 4, other Windows languages 3, Macintosh Roman 2, platform 0 1. An absent table arrives with Len
// 0 and gives an empty string.
QString NameString(const TBE& be, uint32_t Off, uint32_t Len, uint16_t NameId)
{
    if (!be.Has(Off, 6) || Len < 6)
        return {};
    const uint16_t count = be.U16(Off + 2);
    const uint32_t strings = Off + be.U16(Off + 4);
    QString best;
    int bestRank = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t r = Off + 6 + i * 12;
        if (!be.Has(r, 12))
            break;
        const uint16_t platform = be.U16(r), encoding = be.U16(r + 2), language = be.U16(r + 4), id = be.U16(r + 6);
        const uint16_t length = be.U16(r + 8), offset = be.U16(r + 10);
        if (id != NameId || !be.Has(uint64_t(strings) + offset, length))
            continue;
        const uint8_t* s = be.P + strings + offset;
        int rank = 0;
        QString text;
        if (platform == 3 && (encoding == 1 || encoding == 0 || encoding == 10)) {
            rank = language == 0x409 ? 4 : 3;
            // The test on k + 1 drops an odd last byte instead of reading past the record.
            for (uint32_t k = 0; k + 1 < length; k += 2)
                text += QChar(char16_t(s[k] << 8 | s[k + 1]));
        } else if (platform == 1 && encoding == 0) {
            rank = 2;
            text = QString::fromLatin1(reinterpret_cast<const char*>(s), length);
        } else if (platform == 0) {
            rank = 1;
            for (uint32_t k = 0; k + 1 < length; k += 2)
                text += QChar(char16_t(s[k] << 8 | s[k + 1]));
        }
        // The comparison is strict, so among records of equal rank the first one stays.
        if (rank > bestRank) {
            bestRank = rank;
            best = text;
        }
    }
    return best;
}

// Fills Map (code -> glyph, BMP only) from one character-map subtable.
void ReadCmapSubtable(const TBE& be, uint32_t Off, uint16_t NumGlyphs, std::vector<uint16_t>& Map)
{
    // The map gets its full 65536 entries before anything can return, so callers may index it with
    // any 16-bit code even when the format is unsupported or the subtable is cut short.
    Map.assign(0x10000, 0);
    const uint16_t format = be.U16(Off);
    // A sound table maps each code once; overlapping ranges of a damaged one
    // could ask for billions of steps, so the work is capped.
    uint32_t work = 0;
    constexpr uint32_t MaxWork = 1u << 20;
    // Drops codes above the BMP and glyphs the font does not have, yet counts them as work.
    // Formats 0 and 6 ignore the result because they cannot exceed 256 and 65535 steps.
    auto put = [&](uint32_t code, uint32_t glyph) {
        if (code < 0x10000 && glyph < NumGlyphs)
            Map[code] = uint16_t(glyph);
        return ++work < MaxWork;
    };
    if (format == 0) {
        for (uint32_t c = 0; c < 256; ++c)
            put(c, be.U8(Off + 6 + c));
    } else if (format == 4) {
        const uint16_t segX2 = be.U16(Off + 6);
        // Format 4 holds four parallel arrays of segX2 bytes, with two padding bytes after the end
        // codes. For Off = 0 and segX2 = 8 they start at 14, 24, 32 and 40. Checking that the last
        // array fits covers the earlier ones too.
        const uint32_t ends = Off + 14, starts = ends + segX2 + 2, deltas = starts + segX2, ranges = deltas + segX2;
        if (!be.Has(ranges, segX2))
            return;
        for (uint32_t s = 0; s < segX2 / 2u; ++s) {
            const uint16_t end = be.U16(ends + 2 * s), start = be.U16(starts + 2 * s);
            const uint16_t delta = be.U16(deltas + 2 * s), rangeOffset = be.U16(ranges + 2 * s);
            if (start > end)
                continue;
            // The counter is 32 bits wide because a 16-bit one would wrap at an end of 0xFFFF and
            // never leave the loop.
            for (uint32_t c = start; c <= end && work < MaxWork; ++c) {
                // 0xFFFF belongs to the segment that closes the table and is no character, so it
                // stays unmapped.
                if (c == 0xFFFF)
                    break;
                uint32_t glyph;
                if (rangeOffset == 0) {
                    // The delta works modulo 65536, which lets it be negative: code 65 with delta
                    // 65507 gives 65572, and the mask leaves glyph 36.
                    glyph = (c + delta) & 0xFFFF;
                } else {
                    // rangeOffset counts bytes from its own place in the ranges array, hence the 2
                    // * s. With s = 1, rangeOffset = 4 and the fourth code of the segment, the
                    // glyph is read at ranges + 2 + 4 + 6.
                    const uint64_t at = uint64_t(ranges) + 2 * s + rangeOffset + 2 * (c - start);
                    glyph = be.U16(at);
                    // Zero means no glyph here; adding the delta to it would turn a missing
                    // character into some real glyph.
                    if (glyph != 0)
                        glyph = (glyph + delta) & 0xFFFF;
                }
                put(c, glyph);
            }
        }
    } else if (format == 6) {
        const uint16_t first = be.U16(Off + 6), count = be.U16(Off + 8);
        for (uint32_t i = 0; i < count; ++i)
            put(first + i, be.U16(Off + 10 + 2 * i));
    } else if (format == 12) {
        const uint32_t groups = be.U32(Off + 12);
        // The product is taken in 64 bits, since a large group count times 12 would wrap in 32
        // bits and pass the check.
        if (!be.Has(uint64_t(Off) + 16, uint64_t(groups) * 12))
            return;
        for (uint32_t g = 0; g < groups; ++g) {
            const uint32_t r = Off + 16 + g * 12;
            // Clipping the end to 0xFFFF makes a group that lies wholly above the BMP empty: a
            // start of 0x1F600 is already past the end, so the loop does not run.
            const uint32_t start = be.U32(r), end = std::min<uint32_t>(be.U32(r + 4), 0xFFFF), glyph = be.U32(r + 8);
            for (uint32_t c = start; c <= end && c < 0x10000; ++c)
                if (!put(c, glyph + (c - start)))
                    return;
        }
    }
}

// What the OS/2 table says of a face's kind: IBM family class, PANOSE
// numbers and the code page bits (zero where the table is too short).
struct TOs2Kind
{
    int16_t FamilyClass = 0;
    std::array<uint8_t, 10> Panose{};
    uint32_t CodePages = 0;
};

// Works on a whole font with the table's offset, as Load calls it, or on a table read by itself
// with Off = 0, as ProbeKind does. Below 78 bytes all values stay zero; from 78 to 85 bytes only
// the code page bits do.
TOs2Kind ReadOs2Kind(const TBE& be, uint32_t Off, uint32_t Len)
{
    TOs2Kind k;
    if (Len < 78)
        return k;
    k.FamilyClass = be.S16(Off + 30);
    for (uint32_t i = 0; i < 10; ++i)
        k.Panose[i] = be.U8(Off + 32 + i);
    if (Len >= 86)
        k.CodePages = be.U32(Off + 78);
    return k;
}

std::mutex& FaceCacheMutex()
{
    // A function-local static is built on first use and under the language's own lock, so Open may
    // be called early or from several threads. This mutex guards FaceCache.
    static std::mutex m;
    return m;
}

// Faces stay loaded for the program run: documents use a handful of fonts and
// reading a font file again for every font object would be slow.
std::map<std::pair<QString, int>, std::shared_ptr<const TFontFace>>& FaceCache()
{
    static std::map<std::pair<QString, int>, std::shared_ptr<const TFontFace>> cache;
    return cache;
}

} // namespace

// FShaper is null unless ShapeRun has made it. It reads FData in place, and it can be released
// here because members are destroyed only after the destructor body.
TFontFace::~TFontFace()
{
    if (FShaper)
        hb_font_destroy(FShaper);
}

// The lock is held while the file is read, so two threads asking for the same face load it once,
// at the price that requests for other files wait too. A failed load is not remembered and is
// tried again on the next call.
std::shared_ptr<const TFontFace> TFontFace::Open(const QString& FilePath, int Index)
{
    std::lock_guard lock(FaceCacheMutex());
    auto& cache = FaceCache();
    const auto key = std::make_pair(FilePath, Index);
    // A hit does not look at the file again, so a font file replaced on disk keeps its old face.
    // The key is the path as spelled: two spellings of one file give two faces.
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    QFile file(FilePath);
    // Files above 256 MiB are refused before any of their content is read into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > (256 << 20))
        return nullptr;
    std::shared_ptr<TFontFace> face(new TFontFace);
    if (!face->Load(file.readAll(), Index))
        return nullptr;
    face->FPath = FilePath;
    cache[key] = face;
    return face;
}

// Makes a new face on every call and does not touch the cache, so a caller that needs the same
// data repeatedly should keep the pointer.
std::shared_ptr<const TFontFace> TFontFace::FromData(const QByteArray& Data, int Index)
{
    std::shared_ptr<TFontFace> face(new TFontFace);
    if (!face->Load(Data, Index))
        return nullptr;
    return face;
}

// Expects a freshly made object, because FTables and FKernGlyphPairs are only appended to. When it
// returns false the fields may be half filled, and both callers then drop the object.
bool TFontFace::Load(const QByteArray& Data, int Index)
{
    FData = Data;
    FIndex = Index;
    const TBE be(FData);
    uint32_t dir = 0;
    // A collection has its face count at byte 8 and a list of directory offsets from byte 12, so
    // index 2 is read at byte 20. Table offsets inside a collection still count from the start of
    // the file.
    if (be.U32(0) == 0x74746366) { // 'ttcf'
        const uint32_t faces = be.U32(8);
        if (Index < 0 || uint32_t(Index) >= faces)
            return false;
        dir = be.U32(12 + 4 * uint32_t(Index));
    } else if (Index != 0) {
        // A file with a single font has only index 0.
        return false;
    }
    const uint32_t version = be.U32(dir);
    // The accepted tags are TrueType 1.0, 'OTTO' for CFF outlines and 'true'.
    if (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565)
        return false;
    const uint16_t numTables = be.U16(dir + 4);
    // Checks the whole directory at once, so the record reads below need no test of their own.
    if (!be.Has(uint64_t(dir) + 12, uint64_t(numTables) * 16))
        return false;
    // A table that is missing or reaches past the data gives an empty span, so the length checks
    // further down also serve as the test for presence.
    auto table = [&](const char* tag) -> TSpan {
        const uint32_t want = uint32_t(uint8_t(tag[0])) << 24 | uint32_t(uint8_t(tag[1])) << 16
            | uint32_t(uint8_t(tag[2])) << 8 | uint8_t(tag[3]);
        for (uint32_t i = 0; i < numTables; ++i) {
            const uint32_t r = dir + 12 + i * 16;
            if (be.U32(r) == want) {
                const uint32_t off = be.U32(r + 8), len = be.U32(r + 12);
                if (be.Has(off, len))
                    return {off, len};
                return {};
            }
        }
        return {};
    };

    for (uint32_t i = 0; i < numTables; ++i) {
        const uint32_t r = dir + 12 + i * 16;
        const uint32_t off = be.U32(r + 8), len = be.U32(r + 12);
        if (be.Has(off, len))
            FTables.push_back({be.U32(r), TSpan{off, len}});
    }

    const TSpan head = table("head"), hhea = table("hhea"), maxp = table("maxp"), cmap = table("cmap");
    // Each limit covers the furthest field read from that table: for hhea the metric count at byte
    // 34 needs 36 bytes, for maxp the glyph count at byte 4 needs 6.
    if (head.Length < 54 || hhea.Length < 36 || maxp.Length < 6 || cmap.Length < 4)
        return false;
    FUnitsPerEm = be.U16(head.Offset + 18);
    // The value later serves as the scale for QRawFont and HarfBuzz, so zero or an absurd size has
    // to stop here.
    if (FUnitsPerEm < 16 || FUnitsPerEm > 16384)
        return false;
    FXMin = be.S16(head.Offset + 36);
    FYMin = be.S16(head.Offset + 38);
    FXMax = be.S16(head.Offset + 40);
    FYMax = be.S16(head.Offset + 42);
    FMacStyle = be.U16(head.Offset + 44);
    // Decides how loca is read everywhere else: four-byte offsets, or two-byte values that hold
    // half the offset.
    FLongLoca = be.S16(head.Offset + 50) != 0;
    FHheaAscender = be.S16(hhea.Offset + 4);
    FHheaDescender = be.S16(hhea.Offset + 6);
    FHheaLineGap = be.S16(hhea.Offset + 8);
    FNumHMetrics = be.U16(hhea.Offset + 34);
    FNumGlyphs = be.U16(maxp.Offset + 4);

    FHmtx = table("hmtx");
    // Cuts the count to what hmtx really holds, so 100 claimed metrics in 200 bytes become 50.
    // AdvanceWidth and LeftSideBearing rely on this; a missing table leaves 0.
    if (uint64_t(FNumHMetrics) * 4 > FHmtx.Length)
        FNumHMetrics = uint16_t(FHmtx.Length / 4);

    FGlyf = table("glyf");
    FLoca = table("loca");
    FCff = table("CFF ");
    // If both outline tables are present, glyf wins.
    FIsCff = FCff.Length > 0 && FGlyf.Length == 0;
    if (!FIsCff) {
        // The loca table has one entry more than there are glyphs, because a glyph ends where the
        // next begins. For 100 glyphs with short offsets it needs 202 bytes; with only 120 there
        // are 60 entries and so 59 usable glyphs. Without any loca the count becomes 0 and Load
        // fails at its end.
        const uint64_t need = (uint64_t(FNumGlyphs) + 1) * (FLongLoca ? 4 : 2);
        if (FLoca.Length < need)
            FNumGlyphs = uint16_t(std::min<uint64_t>(FNumGlyphs, FLoca.Length / (FLongLoca ? 4 : 2) > 0 ? FLoca.Length / (FLongLoca ? 4 : 2) - 1 : 0));
    }

    const TSpan os2 = table("OS/2");
    if (os2.Length >= 78) {
        FHasOs2 = true;
        const uint32_t o = os2.Offset;
        FXAvgCharWidth = be.S16(o + 2);
        FWeightClass = be.U16(o + 4);
        FStrikeoutSize = be.S16(o + 26);
        FStrikeoutPosition = be.S16(o + 28);
        const TOs2Kind kind = ReadOs2Kind(be, o, os2.Length);
        FFamilyClass = kind.FamilyClass;
        FPanose = kind.Panose;
        FCodePageRange1 = kind.CodePages;
        FFsSelection = be.U16(o + 62);
        FTypoAscender = be.S16(o + 68);
        FTypoDescender = be.S16(o + 70);
        FTypoLineGap = be.S16(o + 72);
        FWinAscent = be.U16(o + 74);
        FWinDescent = be.U16(o + 76);
        // These two heights exist only from table version 2 on, so both the version and the length
        // are checked.
        if (os2.Length >= 96 && be.U16(o) >= 2) {
            FXHeight = be.S16(o + 86);
            FCapHeight = be.S16(o + 88);
        }
    }
    // Replaces the Windows metrics only when both are zero. The hhea descender is normally
    // negative while the Windows one counts downwards as positive, so -400 becomes 400; the wrong
    // sign is clamped to 0.
    if (FWinAscent == 0 && FWinDescent == 0) {
        FWinAscent = uint16_t(std::max<int>(0, FHheaAscender));
        FWinDescent = uint16_t(std::max<int>(0, -FHheaDescender));
    }
    if (FTypoAscender == 0 && FTypoDescender == 0) {
        FTypoAscender = FHheaAscender;
        FTypoDescender = FHheaDescender;
        FTypoLineGap = FHheaLineGap;
    }

    const TSpan post = table("post");
    if (post.Length >= 16) {
        // The angle is a signed 16.16 fixed-point number: 0xFFF40000 is -786432, and divided by
        // 65536 it gives -12 degrees.
        FItalicAngle = int32_t(be.U32(post.Offset + 4)) / 65536.0;
        FUnderlinePosition = be.S16(post.Offset + 8);
        FUnderlineThickness = be.S16(post.Offset + 10);
        FFixedPitch = be.U32(post.Offset + 12) != 0;
    }

    const TSpan name = table("name");
    // Ids 16 and 17 carry the typographic family and style, which keep all weights under one
    // family; fonts without them have only the older ids 1 and 2.
    FFamily = NameString(be, name.Offset, name.Length, 16);
    if (FFamily.isEmpty())
        FFamily = NameString(be, name.Offset, name.Length, 1);
    FStyle = NameString(be, name.Offset, name.Length, 17);
    if (FStyle.isEmpty())
        FStyle = NameString(be, name.Offset, name.Length, 2);
    FFull = NameString(be, name.Offset, name.Length, 4);

    // Character map: prefer the Unicode tables, then the symbol table.
    const uint16_t subtables = be.U16(cmap.Offset + 2);
    // Ranks run from 5 for the full Windows Unicode table through 4 for the Windows BMP table and
    // 3 for platform 0 down to 2 for the symbol table. The Macintosh table gets no rank and is
    // used only when nothing else is found.
    int bestRank = 0;
    uint32_t bestOffset = 0, macOffset = 0, symbolOffset = 0;
    for (uint32_t i = 0; i < subtables; ++i) {
        const uint32_t r = cmap.Offset + 4 + i * 8;
        if (!be.Has(r, 8))
            break;
        const uint16_t platform = be.U16(r), encoding = be.U16(r + 2);
        const uint32_t off = cmap.Offset + be.U32(r + 4);
        if (!be.Has(off, 4))
            continue;
        const uint16_t format = be.U16(off);
        int rank = 0;
        if (platform == 3 && encoding == 10 && format == 12)
            rank = 5;
        else if (platform == 3 && encoding == 1)
            rank = 4;
        else if (platform == 0)
            rank = 3;
        else if (platform == 3 && encoding == 0) {
            rank = 2;
            // Remembered even when a better table wins, because it marks the face as a symbol font
            // and may fill gaps in the map later.
            symbolOffset = off;
        } else if (platform == 1 && encoding == 0)
            macOffset = off;
        if (rank > bestRank) {
            bestRank = rank;
            bestOffset = off;
        }
    }
    if (bestRank == 0 && macOffset == 0)
        return false;
    ReadCmapSubtable(be, bestRank ? bestOffset : macOffset, FNumGlyphs, FBmpMap);
    // The top bit of the code page field declares a symbol character set, so a font can count as
    // one without having a symbol table.
    FIsSymbol = symbolOffset != 0 || (FCodePageRange1 & 0x80000000u) != 0;
    if (symbolOffset != 0 && symbolOffset != bestOffset) {
        // A font with both: the symbol table still serves the F0xx range.
        std::vector<uint16_t> sym;
        ReadCmapSubtable(be, symbolOffset, FNumGlyphs, sym);
        // Only codes still without a glyph are filled, so the chosen Unicode table keeps
        // precedence.
        for (uint32_t c = 0xF000; c <= 0xF0FF; ++c)
            if (FBmpMap[c] == 0)
                FBmpMap[c] = sym[c];
    }
    // The range starts at 0xF020 because SymbolCharCode yields nothing lower. The loop stops at
    // the first mapped code.
    for (uint32_t c = 0xF020; c <= 0xF0FF && !FUsesSymbolRange; ++c)
        FUsesSymbolRange = FBmpMap[c] != 0;
    // FByteMap stays empty in every other case, and GlyphIndex takes that as the sign that there
    // is no byte lookup to try.
    if (FIsSymbol && !FUsesSymbolRange && macOffset != 0)
        ReadCmapSubtable(be, macOffset, FNumGlyphs, FByteMap);

    // 'kern': version 0 format 0 horizontal subtables.
    const TSpan kern = table("kern");
    if (kern.Length >= 4 && be.U16(kern.Offset) == 0) {
        const uint16_t nTables = be.U16(kern.Offset + 2);
        uint32_t at = kern.Offset + 4;
        for (uint32_t t = 0; t < nTables && be.Has(at, 6); ++t) {
            const uint16_t length = be.U16(at + 2), coverage = be.U16(at + 4);
            const bool horizontal = coverage & 1, minimum = coverage & 2, cross = coverage & 4;
            // The high byte of coverage is the subtable format. Minimum values and cross-stream
            // kerning are not plain pair adjustments, so those subtables are skipped.
            if ((coverage >> 8) == 0 && horizontal && !minimum && !cross) {
                const uint16_t pairs = be.U16(at + 6);
                // The pairs follow a 6-byte subtable header and 8 bytes of pair count and search
                // fields.
                const uint32_t first = at + 14;
                // overlapping subtables of a damaged table must not read without end
                for (uint32_t p = 0; p < pairs && be.Has(first + p * 6, 6) && FKernGlyphPairs.size() < (1u << 20); ++p) {
                    const uint32_t r = first + p * 6;
                    FKernGlyphPairs.push_back({be.U16(r), be.U16(r + 2), be.S16(r + 4)});
                }
            }
            // A length shorter than the header cannot lead to the next subtable; zero would read
            // the same one again and double its pairs.
            if (length < 6)
                break;
            at += length;
        }
    }
    return FNumGlyphs > 0;
}

// Maps a character to the 0xF000 block where symbol fonts keep their glyphs. 'A' (0x41) becomes
// 0xF041; the bullet U+2022 is byte 0x95 in code page 1252 and becomes 0xF095. Control codes and
// characters without such a byte come back unchanged.
uint32_t TFontFace::SymbolCharCode(uint32_t Char)
{
    if (Char >= 0xF020 && Char <= 0xF0FF)
        return Char;
    uint32_t byte = Char;
    if (Char >= 0x100 || (Char >= 0x80 && Char <= 0x9F)) {
        const char16_t c = char16_t(Char);
        bool lossless = false;
        // Codes above the BMP do not fit the single char16_t and bypass the encoder. When encoding
        // fails, byte keeps Char: 0x80 to 0x9F then still land in the symbol block, while larger
        // codes fail the range test below.
        const QByteArray b = Char < 0x10000 ? EncodeCp1252(QStringView(&c, 1), &lossless) : QByteArray();
        if (lossless && b.size() == 1)
            byte = uint8_t(b[0]);
    }
    return byte >= 0x20 && byte <= 0xFF ? 0xF000 + byte : Char;
}

// Returns 0 when there is no glyph. A symbol font is tried through its 0xF0xx codes, then through
// the Macintosh byte table, and last through the plain map as in other fonts.
uint16_t TFontFace::GlyphIndex(uint32_t Code) const
{
    if (FIsSymbol) {
        const uint32_t symbol = SymbolCharCode(Code);
        // Past this test symbol lies between 0xF020 and 0xF0FF, which makes the subtraction of
        // 0xF000 below a valid byte index.
        if (symbol != Code || (Code >= 0xF020 && Code <= 0xF0FF)) {
            if (FUsesSymbolRange && FBmpMap[symbol] != 0)
                return FBmpMap[symbol];
            if (!FByteMap.empty() && FByteMap[symbol - 0xF000] != 0)
                return FByteMap[symbol - 0xF000];
        }
    }
    return Code < 0x10000 ? FBmpMap[Code] : 0;
}

// Rewrites text for a consumer that looks characters up directly in the font's map and lacks the
// detours of GlyphIndex. Each UTF-16 unit is replaced by at most one other, so length and
// positions stay the same.
QString TFontFace::TextForCharacterMap(QStringView Text) const
{
    if (!FIsSymbol)
        return Text.toString();
    std::call_once(FGlyphCodesOnce, [this] {
        FGlyphCodes.assign(FNumGlyphs, 0);
        auto symbolRange = [](uint32_t c) { return c >= 0xF000 && c <= 0xF0FF; };
        // Starts at 1 because 0 in FGlyphCodes means that no code reaches the glyph.
        for (uint32_t c = 1; c < 0x10000; ++c) {
            const uint16_t g = FBmpMap[c];
            if (g == 0 || g >= FGlyphCodes.size())
                continue;
            // Codes come in rising order, so the lowest one outside the symbol range stays. A
            // glyph reached by 0x41 and 0xF041 keeps 0x41; one reached by 0xF041 and 0xFB01
            // changes to 0xFB01.
            uint16_t& code = FGlyphCodes[g];
            // A code outside the symbol range reaches the glyph through a
            // Unicode table too, so it is preferred.
            if (code == 0 || (symbolRange(code) && !symbolRange(c)))
                code = uint16_t(c);
        }
    });
    QString result = Text.toString();
    for (QChar& ch : result) {
        const uint16_t c = ch.unicode();
        const uint16_t g = GlyphIndex(c);
        // Leaves a character alone if it has no glyph, if the direct lookup already finds the same
        // glyph, or if no code leads there, as can happen for a glyph found through FByteMap.
        if (g == 0 || FBmpMap[c] == g || g >= FGlyphCodes.size() || FGlyphCodes[g] == 0)
            continue;
        ch = QChar(FGlyphCodes[g]);
    }
    return result;
}

// Gives the codes in rising order. Characters reached only through FByteMap or the symbol shift in
// GlyphIndex are not listed under their own codes.
std::vector<uint16_t> TFontFace::MappedCodes() const
{
    std::vector<uint16_t> codes;
    for (uint32_t c = 0; c < 0x10000; ++c)
        if (FBmpMap[c] != 0)
            codes.push_back(uint16_t(c));
    return codes;
}

int TFontFace::AdvanceWidth(uint16_t Glyph) const
{
    if (FNumHMetrics == 0)
        return 0;
    const TBE be(FData);
    // Glyphs beyond the last full metric share its advance, which is how a monospaced font can
    // store a single width.
    const uint32_t i = std::min<uint32_t>(Glyph, FNumHMetrics - 1u);
    return be.U16(FHmtx.Offset + 4 * i);
}

// Returns true with no contours for a blank glyph such as a space, and false for CFF faces, which
// go through CffGlyphPath. After a false result Contours may hold some components and should not
// be used.
bool TFontFace::GlyphContours(uint16_t Glyph, std::vector<TContour>& Contours) const
{
    Contours.clear();
    if (FIsCff || Glyph >= FNumGlyphs)
        return false;
    // Composite glyphs may nest; a damaged font could make them multiply, so
    // the points and components of one glyph are limited.
    uint32_t budget = 1u << 18;
    if (!LoadGlyph(Glyph, Contours, 0, budget))
        return false;
    // Rasterisers place the outline so that its left edge lies at the left
    // side bearing of the horizontal metrics (the glyph's own xMin may say
    // otherwise in a careless font).
    const double shift = LeftSideBearing(Glyph) - GlyphXMin(Glyph);
    // With a bearing of 50 and an xMin of 30, every point moves 20 to the right. This is done once
    // for the finished glyph and not in LoadGlyph, where it would move the components of a
    // composite against each other.
    if (shift != 0 && !Contours.empty())
        for (TContour& contour : Contours)
            for (TContourPoint& p : contour)
                p.X += shift;
    return true;
}

int TFontFace::LeftSideBearing(uint16_t Glyph) const
{
    const TBE be(FData);
    if (Glyph < FNumHMetrics)
        return be.S16(FHmtx.Offset + 4u * Glyph + 2);
    // After the four-byte pairs of advance and bearing comes a list of bare two-byte bearings.
    // With 10 pairs, glyph 12 is read at 40 + 4 = 44. If the list is too short, the glyph's own
    // xMin is returned, which makes the shift in GlyphContours zero.
    const uint64_t at = uint64_t(FHmtx.Offset) + 4u * FNumHMetrics + 2u * (Glyph - FNumHMetrics);
    return at + 2 <= uint64_t(FHmtx.Offset) + FHmtx.Length ? be.S16(at) : GlyphXMin(Glyph);
}

// Means something only for a glyph with an outline. For a blank one the offset already points at
// the data of a following glyph; GlyphContours applies no shift then, as there are no contours.
int TFontFace::GlyphXMin(uint16_t Glyph) const
{
    const TBE be(FData);
    const uint32_t start = FLongLoca ? be.U32(FLoca.Offset + 4u * Glyph) : 2u * be.U16(FLoca.Offset + 2u * Glyph);
    return start + 10 <= FGlyf.Length ? be.S16(FGlyf.Offset + start + 2) : 0;
}

// Appends the glyph's contours in font units, calling itself for components. Budget is passed by
// reference, so one allowance covers the whole tree: each glyph costs 1 and each point 1. The
// depth limit ends a composite that contains itself.
bool TFontFace::LoadGlyph(uint16_t Glyph, std::vector<TContour>& Contours, int Depth, uint32_t& Budget) const
{
    if (Depth > 8 || Glyph >= FNumGlyphs || Budget == 0)
        return false;
    --Budget;
    const TBE be(FData);
    uint32_t start, end;
    if (FLongLoca) {
        start = be.U32(FLoca.Offset + 4u * Glyph);
        // The entry after the glyph's own always exists, because Load trimmed FNumGlyphs to the
        // size of loca.
        end = be.U32(FLoca.Offset + 4u * Glyph + 4);
    } else {
        start = 2u * be.U16(FLoca.Offset + 2u * Glyph);
        end = 2u * be.U16(FLoca.Offset + 2u * Glyph + 2);
    }
    if (end <= start)
        return true; // no contours
    if (end > FGlyf.Length || end - start < 10)
        return false;
    const uint32_t g = FGlyf.Offset + start, gEnd = FGlyf.Offset + end;
    const int16_t numContours = be.S16(g);
    if (numContours >= 0) {
        const uint32_t endPts = g + 10;
        if (uint64_t(endPts) + 2u * uint32_t(numContours) + 2 > gEnd)
            return false;
        std::vector<uint16_t> ends(static_cast<size_t>(numContours));
        int32_t last = -1;
        for (int i = 0; i < numContours; ++i) {
            ends[size_t(i)] = be.U16(endPts + 2u * uint32_t(i));
            // End points must not go backwards; this keeps every index used below under nPoints.
            // Two equal values are accepted and yield a contour without points.
            if (int32_t(ends[size_t(i)]) < last)
                return false;
            last = ends[size_t(i)];
        }
        const uint32_t nPoints = numContours ? uint32_t(last + 1) : 0;
        if (nPoints > Budget)
            return false;
        Budget -= nPoints;
        const uint32_t instrLen = be.U16(endPts + 2u * uint32_t(numContours));
        // Steps over the hinting instructions. The position may now lie past the glyph, which the
        // checks against gEnd catch before the next read.
        uint64_t at = uint64_t(endPts) + 2u * uint32_t(numContours) + 2 + instrLen;
        std::vector<uint8_t> flags;
        flags.reserve(nPoints);
        while (flags.size() < nPoints) {
            if (at >= gEnd)
                return false;
            const uint8_t f = be.U8(at++);
            flags.push_back(f);
            // Bit 8 says that the next byte counts further points with the same flags: flag 9
            // followed by 3 covers four points. Repeats beyond nPoints are dropped.
            if (f & 8) {
                if (at >= gEnd)
                    return false;
                uint8_t repeat = be.U8(at++);
                while (repeat-- && flags.size() < nPoints)
                    flags.push_back(f);
            }
        }
        std::vector<int32_t> xs(nPoints), ys(nPoints);
        // Coordinates are stored as differences, so v runs on from point to point: +100, -30 and
        // "same" give 100, 70, 70. For a one-byte value sameBit is the sign, set meaning positive;
        // otherwise a set sameBit means no change and no stored bytes.
        auto readCoords = [&](std::vector<int32_t>& out, uint8_t shortBit, uint8_t sameBit) {
            int32_t v = 0;
            for (uint32_t i = 0; i < nPoints; ++i) {
                const uint8_t f = flags[i];
                if (f & shortBit) {
                    if (at + 1 > gEnd)
                        return false;
                    const int32_t d = be.U8(at++);
                    v += (f & sameBit) ? d : -d;
                } else if (!(f & sameBit)) {
                    if (at + 2 > gEnd)
                        return false;
                    v += be.S16(at);
                    at += 2;
                }
                out[i] = v;
            }
            return true;
        };
        // Both calls advance the same position, and the y values begin where the x values end, so
        // the order is fixed.
        if (!readCoords(xs, 2, 16) || !readCoords(ys, 4, 32))
            return false;
        uint32_t first = 0;
        for (int c = 0; c < numContours; ++c) {
            TContour contour;
            // The end index is inclusive. Flag bit 1 marks a point on the curve; the others are
            // control points.
            for (uint32_t i = first; i <= ends[size_t(c)]; ++i)
                contour.push_back({double(xs[i]), double(ys[i]), (flags[i] & 1) != 0});
            first = ends[size_t(c)] + 1u;
            Contours.push_back(std::move(contour));
        }
        return true;
    }

    // Composite glyph.
    uint64_t at = uint64_t(g) + 10;
    // One component per pass, until flag 0x20 no longer announces another. Each pass moves forward
    // by at least 6 bytes, so the check against gEnd ends a damaged list.
    for (;;) {
        if (at + 4 > gEnd)
            return false;
        const uint16_t flags = be.U16(at), component = be.U16(at + 2);
        at += 4;
        double dx = 0, dy = 0;
        if (flags & 1) {
            if (at + 4 > gEnd)
                return false;
            // Only with bit 2 are the two values x and y offsets. Otherwise they are point
            // numbers, which are stepped over, leaving dx and dy at 0.
            if (flags & 2) {
                dx = be.S16(at);
                dy = be.S16(at + 2);
            }
            at += 4;
        } else {
            if (at + 2 > gEnd)
                return false;
            if (flags & 2) {
                dx = int8_t(be.U8(at));
                dy = int8_t(be.U8(at + 1));
            }
            at += 2;
        }
        double a = 1, b = 0, c = 0, d = 1;
        // A signed 2.14 number: 0x4000 is 1.0 and 0xE000 is -0.5.
        auto f2dot14 = [&](uint64_t o) { return be.S16(o) / 16384.0; };
        if (flags & 8) {
            if (at + 2 > gEnd)
                return false;
            a = d = f2dot14(at);
            at += 2;
        } else if (flags & 0x40) {
            if (at + 4 > gEnd)
                return false;
            a = f2dot14(at);
            d = f2dot14(at + 2);
            at += 4;
        } else if (flags & 0x80) {
            if (at + 8 > gEnd)
                return false;
            a = f2dot14(at);
            b = f2dot14(at + 2);
            c = f2dot14(at + 4);
            d = f2dot14(at + 6);
            at += 8;
        }
        // The component is loaded into its own list so that the transform below touches only its
        // points and not those of earlier components.
        std::vector<TContour> part;
        if (!LoadGlyph(component, part, Depth + 1, Budget))
            return false;
        for (TContour& contour : part) {
            for (TContourPoint& p : contour) {
                const double x = p.X, y = p.Y;
                p.X = a * x + c * y + dx;
                p.Y = b * x + d * y + dy;
            }
            Contours.push_back(std::move(contour));
        }
        if (!(flags & 0x20))
            break;
    }
    return true;
}

// The lock covers the path lookup as well as the creation, since all callers share the one
// QRawFont. Its pixel size equals the units per em, so one pixel is one font unit. An unusable
// font gives an empty path, just as a blank glyph does.
QPainterPath TFontFace::CffGlyphPath(uint16_t Glyph) const
{
    std::lock_guard lock(FCffMutex);
    if (!FCffFont)
        FCffFont = std::make_unique<QRawFont>(FData, FUnitsPerEm);
    if (!FCffFont->isValid())
        return {};
    // QRawFont gives y down; turn it back to font units with y up.
    return QTransform(1, 0, 0, -1, 0, 0).map(FCffFont->pathForGlyph(Glyph));
}

// Tag must have at least four characters, so shorter names need their trailing space, as in "CFF
// ". An absent table gives an empty array; if a tag occurs twice, the first record counts.
QByteArray TFontFace::TableData(const char* Tag) const
{
    const uint32_t want = uint32_t(uint8_t(Tag[0])) << 24 | uint32_t(uint8_t(Tag[1])) << 16
        | uint32_t(uint8_t(Tag[2])) << 8 | uint8_t(Tag[3]);
    for (const auto& [tag, span] : FTables)
        if (tag == want)
            return FData.mid(qsizetype(span.Offset), qsizetype(span.Length));
    return {};
}

// Returns pairs of characters with adjustments in font units. The kern table is used when it gave
// any pairs; otherwise GPOS is measured by shaping.
std::vector<TCodeKern> TFontFace::KerningPairs(const std::vector<uint16_t>& Characters) const
{
    std::lock_guard lock(FKernMutex);
    // Only the last character set is remembered, and it must match in order as well as content.
    // Callers that alternate between sets pay for the full work each time.
    if (!FKernCache.empty() || !FKernCacheChars.empty()) {
        if (FKernCacheChars == Characters)
            return FKernCache;
    }
    std::vector<TCodeKern> result;
    // glyph -> characters of the set that map to it
    std::vector<std::pair<uint16_t, uint16_t>> glyphChars;
    for (uint16_t ch : Characters)
        if (uint16_t glyph = GlyphIndex(ch))
            glyphChars.push_back({glyph, ch});
    // Puts characters of the same glyph side by side; both equal_range and the building of unique
    // below depend on it.
    std::sort(glyphChars.begin(), glyphChars.end());

    if (!FKernGlyphPairs.empty()) {
        auto charsOf = [&](uint16_t glyph) {
            return std::equal_range(glyphChars.begin(), glyphChars.end(), std::make_pair(glyph, uint16_t(0)),
                [](const auto& l, const auto& r) { return l.first < r.first; });
        };
        for (const TGlyphKern& k : FKernGlyphPairs) {
            if (k.Value == 0)
                continue;
            const auto left = charsOf(k.Left);
            const auto right = charsOf(k.Right);
            // Kerning is stored per glyph, so each pair is repeated for every character that
            // shares the glyph: two characters on the left and one on the right give two results.
            for (auto l = left.first; l != left.second; ++l)
                for (auto r = right.first; r != right.second; ++r)
                    result.push_back({l->second, r->second, k.Value});
        }
    } else {
        // GPOS pair positioning, found by shaping every pair of characters
        // with kerning only.
        hb_blob_t* blob = hb_blob_create(FData.constData(), unsigned(FData.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t* face = hb_face_create(blob, unsigned(FIndex));
        // HarfBuzz objects are reference counted and the face holds the blob, so the local
        // reference can go at once. The blob reads FData in place without copying it.
        hb_blob_destroy(blob);
        if (hb_ot_layout_has_positioning(face)) {
            hb_font_t* font = hb_font_create(face);
            // With this scale, positions come out in font units and can be compared with
            // AdvanceWidth.
            hb_font_set_scale(font, FUnitsPerEm, FUnitsPerEm);
            hb_buffer_t* buffer = hb_buffer_create();
            // Ligatures and contextual forms are off so that two characters stay two glyphs, and
            // mark positioning is off so that it cannot pass for kerning.
            const hb_feature_t features[] = {
                {HB_TAG('k', 'e', 'r', 'n'), 1, 0, ~0u}, {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u},
                {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u}, {HB_TAG('c', 'a', 'l', 't'), 0, 0, ~0u},
                {HB_TAG('m', 'a', 'r', 'k'), 0, 0, ~0u}, {HB_TAG('m', 'k', 'm', 'k'), 0, 0, ~0u},
            };
            // one character per glyph is enough to shape; repeat the result
            // for every character of that glyph
            std::vector<std::pair<uint16_t, uint16_t>> unique;
            for (const auto& gc : glyphChars)
                if (unique.empty() || unique.back().first != gc.first)
                    unique.push_back(gc);
            // The work grows with the square of the glyph count: 200 glyphs mean 40000 shaping
            // calls. That is why shared glyphs were merged first and the result is cached.
            for (const auto& left : unique) {
                for (const auto& right : unique) {
                    hb_buffer_clear_contents(buffer);
                    const uint32_t text[2] = {left.second, right.second};
                    hb_buffer_add_utf32(buffer, text, 2, 0, 2);
                    // Clearing the buffer also resets its direction and script, so they are set
                    // again for each pair.
                    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
                    hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
                    hb_shape(font, buffer, features, sizeof features / sizeof features[0]);
                    unsigned n = 0;
                    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
                    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
                    // If shaping merged or replaced glyphs, the distance does not belong to this
                    // pair and is not recorded.
                    if (n != 2 || info[0].codepoint != left.first || info[1].codepoint != right.first)
                        continue;
                    // Kerning is how far the second glyph moves from its normal place. A plain
                    // advance of 600 shaped to 560 with no offsets gives -40.
                    const int32_t value = pos[0].x_advance - AdvanceWidth(left.first) + pos[1].x_offset - pos[0].x_offset;
                    if (value == 0)
                        continue;
                    for (const auto& l : glyphChars)
                        if (l.first == left.first)
                            for (const auto& r : glyphChars)
                                if (r.first == right.first)
                                    result.push_back({l.second, r.second, value});
                }
            }
            hb_buffer_destroy(buffer);
            hb_font_destroy(font);
        }
        hb_face_destroy(face);
    }
    // An empty result is remembered too, so a font without kerning is not shaped again for the
    // same set.
    FKernCacheChars = Characters;
    FKernCache = result;
    return result;
}

// Tells the family kind and symbol property without loading the whole font, which suits going
// through many files. The two outputs are set only when it returns true.
bool TFontFace::ProbeKind(const QString& FilePath, int Index, uint8_t& FamilyKind, bool& Symbol)
{
    QFile file(FilePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    auto readAt = [&](qint64 offset, qint64 length) -> QByteArray {
        // Limits each read to 1 MiB and gives an empty array for an impossible position. A read
        // near the end of the file may come back shorter than asked.
        if (offset < 0 || length < 0 || length > (1 << 20) || !file.seek(offset))
            return {};
        return file.read(length);
    };
    QByteArray head = readAt(0, 16);
    TBE be(head);
    qint64 dir = 0;
    if (be.U32(0) == 0x74746366) {
        if (Index < 0 || uint32_t(Index) >= be.U32(8))
            return false;
        const QByteArray entry = readAt(12 + 4 * qint64(Index), 4);
        dir = TBE(entry).U32(0);
        head = readAt(dir, 12);
        // The reader still points into the old array after head is replaced, so it has to be made
        // anew.
        be = TBE(head);
    }
    const uint16_t numTables = be.U16(4);
    const QByteArray records = readAt(dir + 12, qint64(numTables) * 16);
    if (records.size() != qint64(numTables) * 16 || numTables == 0)
        return false;
    const TBE rb(records);
    auto table = [&](uint32_t tag, qint64 maxLength) -> QByteArray {
        for (uint32_t i = 0; i < numTables; ++i)
            if (rb.U32(i * 16) == tag)
                return readAt(rb.U32(i * 16 + 8), std::min<qint64>(rb.U32(i * 16 + 12), maxLength));
        return {};
    };
    // The limits cover just the fields needed; for cmap that is the header and the first 64
    // subtable records, 516 bytes. A missing table reads as zeros.
    const QByteArray os2 = table(0x4F532F32, 96), post = table(0x706F7374, 16), cmap = table(0x636D6170, 4 + 8 * 64);
    const TBE ob(os2), pb(post), cb(cmap);
    const TOs2Kind kind = ReadOs2Kind(ob, 0, uint32_t(os2.size()));
    const bool fixed = post.size() >= 16 && pb.U32(12) != 0;
    bool symbolMap = false;
    for (uint32_t i = 0; i < cb.U16(2) && cb.Has(4 + i * 8, 8); ++i)
        symbolMap = symbolMap || (cb.U16(4 + i * 8) == 3 && cb.U16(6 + i * 8) == 0);
    FamilyKind = FamilyKindOf(fixed, kind.Panose, kind.FamilyClass);
    Symbol = symbolMap || (kind.CodePages & 0x80000000u) != 0;
    return true;
}

// Checks the strongest evidence first: fixed pitch, then PANOSE, then the IBM class. PANOSE 2, 11
// gives FamilySwiss and 2, 2 gives FamilyRoman; if its second number is outside 2 to 13, the class
// decides.
uint8_t TFontFace::FamilyKindOf(bool FixedPitch, const std::array<uint8_t, 10>& p, int16_t FamilyClass)
{
    if (FixedPitch || (p[0] == 2 && p[3] == 9))
        return FamilyModern;
    switch (p[0]) {
    case 2:
        if (p[1] >= 11 && p[1] <= 13)
            return FamilySwiss;
        if (p[1] >= 2 && p[1] <= 10)
            return FamilyRoman;
        break;
    case 3:
        return FamilyScript;
    case 4:
    case 5:
        return FamilyDecorative;
    default:
        break;
    }
    // The class is the high byte and the subclass the low one, so 0x0805 is class 8 and gives
    // FamilySwiss.
    switch (FamilyClass >> 8) {
    case 1: case 2: case 3: case 4: case 5: case 7:
        return FamilyRoman;
    case 8:
        return FamilySwiss;
    case 9: case 12:
        return FamilyDecorative;
    case 10:
        return FamilyScript;
    default:
        return FamilyDontCare;
    }
}

// Returns glyphs in visual order from left to right, in font units. The cluster is an index into
// the UTF-16 text, so in a right-to-left run it falls as the glyphs advance. Empty or overlong
// text gives an empty result.
std::vector<TShapedGlyph> TFontFace::ShapeRun(QStringView Text, bool RightToLeft) const
{
    std::vector<TShapedGlyph> result;
    if (Text.isEmpty() || FData.isEmpty() || Text.size() > (1 << 20))
        return result;
    std::call_once(FShaperOnce, [this] {
        hb_blob_t* blob =
            hb_blob_create(FData.constData(), unsigned(FData.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t* face = hb_face_create(blob, unsigned(FIndex));
        hb_blob_destroy(blob);
        FShaper = hb_font_create(face);
        hb_face_destroy(face);
        hb_font_set_scale(FShaper, FUnitsPerEm, FUnitsPerEm);
        // The font is shared by all later calls on this face, so it is frozen once its scale is
        // set; after that, calls only read it. Each call has its own buffer.
        hb_font_make_immutable(FShaper);
    });
    hb_font_t* font = FShaper;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(Text.utf16()), int(Text.size()), 0, int(Text.size()));
    // The guess supplies script and language from the text. The direction is then set by the
    // caller, since text of digits or punctuation alone does not reveal it.
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    result.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        result.push_back({info[i].codepoint, info[i].cluster, double(pos[i].x_advance), double(pos[i].x_offset),
                          double(pos[i].y_offset)});
    // info and pos point into the buffer, so it may be released only after the glyphs have been
    // copied out.
    hb_buffer_destroy(buffer);
    return result;
}

} // namespace gdi

#include "platform/fonts/TFontCatalog.h"
#include "platform/fonts/TFontFace.h"

#include <QFileInfo>
#include <QHash>
#include <QPolygonF>
#include <fontconfig/fontconfig.h>
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace gdi {
namespace {

std::mutex& CatalogMutex()
{
    static std::mutex m;
    return m;
}

// A family name as asked for (names that differ only in case are asked for
// apart, which costs a second look-up but no new text for every question)
// with the bold and italic bits.
struct TMatchKey
{
    QString Family;
    quint8 Style = 0;
    bool operator==(const TMatchKey&) const = default;
};

size_t qHash(const TMatchKey& Key, size_t Seed = 0)
{
    return qHashMulti(Seed, Key.Family, Key.Style);
}

// A character the face of a family lacks, with the bold and italic bits.
struct TCharacterKey
{
    QString Family;
    quint8 Style = 0;
    char32_t Code = 0;
    bool operator==(const TCharacterKey&) const = default;
};

size_t qHash(const TCharacterKey& Key, size_t Seed = 0)
{
    return qHashMulti(Seed, Key.Family, Key.Style, Key.Code);
}

struct TCatalogCache
{
    QHash<TMatchKey, TFontMatch> Matches;
    // The face that draws a character in place of a family's (empty file:
    // none has it), and fontconfig's order of the faces for a family and
    // style, asked for once.
    QHash<TCharacterKey, TFontMatch> Characters;
    QHash<TMatchKey, std::shared_ptr<FcFontSet>> FallbackOrders;
    std::optional<std::vector<TFontFamilyEntry>> Families;
};

TCatalogCache& Cache()
{
    static TCatalogCache cache;
    return cache;
}

int& GenerationCounter()
{
    static int generation = 0;
    return generation;
}

FcConfig* Config()
{
    static bool initialised = FcInit();
    (void)initialised;
    return FcConfigGetCurrent();
}

QString PatternString(FcPattern* p, const char* object, int n = 0)
{
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, n, &s) == FcResultMatch && s)
        return QString::fromUtf8(reinterpret_cast<const char*>(s));
    return {};
}

int PatternInt(FcPattern* p, const char* object, int fallback)
{
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : fallback;
}

bool IsOutlineFormat(FcPattern* p)
{
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
        return false;
    const QString format = PatternString(p, FC_FONTFORMAT);
    return format == QLatin1String("TrueType") || format == QLatin1String("CFF");
}

// The outline of a glyph in font units (y up): TrueType contours with their
// quadratic curves, or the CFF outline.
QPainterPath GlyphOutline(const TFontFace& Face, uint16_t Glyph)
{
    if (Face.IsCff())
        return Face.CffGlyphPath(Glyph);
    QPainterPath path;
    std::vector<TContour> contours;
    if (!Face.GlyphContours(Glyph, contours))
        return path;
    for (const TContour& c : contours) {
        const size_t n = c.size();
        if (n < 2)
            continue;
        auto pt = [&](size_t i) { return QPointF(c[i % n].X, c[i % n].Y); };
        auto on = [&](size_t i) { return c[i % n].OnCurve; };
        // start on an on-curve point, or between two off-curve ones
        size_t first = 0;
        while (first < n && !on(first))
            ++first;
        const QPointF start = first < n ? pt(first) : (pt(0) + pt(1)) / 2;
        const size_t from = first < n ? first : 0;
        path.moveTo(start);
        for (size_t k = 1; k <= n; ++k) {
            const size_t i = from + k;
            if (on(i)) {
                path.lineTo(pt(i));
                continue;
            }
            const QPointF end = on(i + 1) ? pt(i + 1) : (pt(i) + pt(i + 1)) / 2;
            path.quadTo(pt(i), end);
            if (on(i + 1))
                ++k;
        }
        path.closeSubpath();
    }
    return path;
}

// The width of a face's upright strokes in ems: the inked length across the
// middle of "l" (or "I"); 0 when the face has neither.
double StemWidth(const TFontFace& Face)
{
    for (const char16_t c : {u'l', u'I'}) {
        const uint16_t glyph = Face.GlyphIndex(c);
        if (glyph == 0)
            continue;
        const QPainterPath outline = GlyphOutline(Face, glyph);
        const QRectF box = outline.boundingRect();
        if (box.isEmpty())
            continue;
        const double y = box.center().y();
        std::vector<std::pair<double, int>> crossings; // x, direction
        for (const QPolygonF& poly : outline.toSubpathPolygons()) {
            for (qsizetype i = 0; i + 1 < poly.size(); ++i) {
                const QPointF a = poly[i], b = poly[i + 1];
                if ((a.y() <= y && y < b.y()) || (b.y() <= y && y < a.y()))
                    crossings.emplace_back(a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()), a.y() < b.y() ? 1 : -1);
            }
        }
        std::sort(crossings.begin(), crossings.end());
        double inked = 0;
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].second;
            if (winding != 0)
                inked += crossings[i + 1].first - crossings[i].first;
        }
        return inked / std::max<double>(1, Face.UnitsPerEm());
    }
    return 0;
}

// A face found for a bold request is taken as the family's bold only when it
// is bold: its weight says so and, beside the family's regular face, its
// strokes are clearly wider. A face that only calls itself bold (a partial
// family whose bold file repeats the regular outlines) is not.
bool IsRealBold(const TFontMatch& Bold, const TFontMatch& Regular)
{
    const std::shared_ptr<const TFontFace> face = TFontFace::Open(Bold.FilePath, Bold.Index);
    if (!face || !face->IsBoldFace())
        return false;
    if (Bold.FilePath == Regular.FilePath && Bold.Index == Regular.Index)
        return true;
    const std::shared_ptr<const TFontFace> regular = TFontFace::Open(Regular.FilePath, Regular.Index);
    if (!regular || regular->IsBoldFace())
        return true;
    const double stem = StemWidth(*face), regularStem = StemWidth(*regular);
    // Bold faces have strokes a third to a half wider than their regular
    // ones; without a stroke to measure the weight decides.
    return stem <= 0 || regularStem <= 0 || stem >= 1.15 * regularStem;
}

// The Windows families documents name, each with its metric twin.
const std::pair<const char*, const char*> kTwins[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
};

} // namespace

bool TFontCatalog::IsScalableFontFile(const QString& File)
{
    const QByteArray path = QFile::encodeName(File);
    FcFontSet* set = FcFontSetCreate();
    bool scalable = false;
    if (FcFileScan(set, nullptr, nullptr, nullptr, reinterpret_cast<const FcChar8*>(path.constData()), FcTrue))
        for (int i = 0; i < set->nfont && !scalable; ++i)
            scalable = IsOutlineFormat(set->fonts[i]);
    FcFontSetDestroy(set);
    return scalable;
}

bool TFontCatalog::AddFontFile(const QString& File)
{
    if (!IsScalableFontFile(File))
        return false;
    std::lock_guard lock(CatalogMutex());
    const QByteArray path = QFile::encodeName(File);
    const bool ok = FcConfigAppFontAddFile(Config(), reinterpret_cast<const FcChar8*>(path.constData()));
    Cache() = {};
    ++GenerationCounter();
    return ok;
}

void TFontCatalog::Invalidate()
{
    std::lock_guard lock(CatalogMutex());
    Cache() = {};
    ++GenerationCounter();
}

int TFontCatalog::Generation()
{
    std::lock_guard lock(CatalogMutex());
    return GenerationCounter();
}

bool TFontCatalog::Match(const QString& Family, bool Bold, bool Italic, TFontMatch& Result)
{
    std::lock_guard lock(CatalogMutex());
    const TMatchKey key{Family, quint8((Bold ? 1 : 0) | (Italic ? 2 : 0))};
    if (auto it = Cache().Matches.constFind(key); it != Cache().Matches.constEnd()) {
        Result = *it;
        return true;
    }
    FcConfig* config = Config();
    auto tryMatch = [&](const QString& name, bool WantBold) -> bool {
        FcPattern* pattern = FcPatternCreate();
        const QByteArray utf8 = name.toUtf8();
        if (!name.isEmpty())
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
        FcPatternAddInteger(pattern, FC_WEIGHT, WantBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult res = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &res);
        FcPatternDestroy(pattern);
        if (!match)
            return false;
        TFontMatch m;
        m.FilePath = QFile::decodeName(PatternString(match, FC_FILE).toUtf8());
        m.Index = PatternInt(match, FC_INDEX, 0) & 0xFFFF;
        m.Family = PatternString(match, FC_FAMILY);
        const bool ok = IsOutlineFormat(match) && QFileInfo::exists(m.FilePath);
        FcPatternDestroy(match);
        if (ok)
            Result = m;
        return ok;
    };
    // A family that is installed, or has an installed twin, is asked for by
    // that name; anything else goes through fontconfig's substitutes.
    const QString resolved = ResolveFamilyLocked(Family);
    auto matchFamily = [&](bool WantBold) {
        return tryMatch(resolved.isEmpty() ? Family : resolved, WantBold)
            || tryMatch(QStringLiteral("sans-serif"), WantBold) || tryMatch(QString(), WantBold);
    };
    if (!matchFamily(Bold))
        return false;
    if (Bold) {
        // A face that is not really bold gives way to the regular one, whose
        // bold is then simulated as for a family without a bold face.
        const TFontMatch bold = Result;
        if (matchFamily(false) && !IsRealBold(bold, Result)) {
            // Result holds the regular face
        } else {
            Result = bold;
        }
    }
    Cache().Matches.insert(key, Result);
    return true;
}

bool TFontCatalog::MatchCharacter(const QString& Family, bool Bold, bool Italic, char32_t Code, TFontMatch& Result)
{
    std::lock_guard lock(CatalogMutex());
    TCatalogCache& cache = Cache();
    const TCharacterKey key{Family, quint8((Bold ? 1 : 0) | (Italic ? 2 : 0)), Code};
    if (auto it = cache.Characters.constFind(key); it != cache.Characters.constEnd()) {
        Result = *it;
        return !Result.FilePath.isEmpty();
    }
    // fontconfig's order of the installed faces for the family (its own or
    // its twin's name) and the style, as a text layout falls back for a
    // character its font lacks: the first outline face of that order that
    // has the character
    std::shared_ptr<FcFontSet>& order = cache.FallbackOrders[TMatchKey{Family, key.Style}];
    if (!order) {
        FcConfig* config = Config();
        const QString resolved = ResolveFamilyLocked(Family);
        const QByteArray utf8 = (resolved.isEmpty() ? Family : resolved).toUtf8();
        FcPattern* pattern = FcPatternCreate();
        if (!utf8.isEmpty())
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
        FcPatternAddInteger(pattern, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult res = FcResultNoMatch;
        FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &res);
        FcPatternDestroy(pattern);
        order = std::shared_ptr<FcFontSet>(sorted ? sorted : FcFontSetCreate(), FcFontSetDestroy);
    }
    TFontMatch found;
    for (int i = 0; i < order->nfont; ++i) {
        FcPattern* p = order->fonts[i];
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(p, FC_CHARSET, 0, &has) != FcResultMatch || !has || !FcCharSetHasChar(has, FcChar32(Code))
            || !IsOutlineFormat(p))
            continue;
        TFontMatch m;
        m.FilePath = QFile::decodeName(PatternString(p, FC_FILE).toUtf8());
        m.Index = PatternInt(p, FC_INDEX, 0) & 0xFFFF;
        m.Family = PatternString(p, FC_FAMILY);
        if (!QFileInfo::exists(m.FilePath))
            continue;
        found = m;
        break;
    }
    if (cache.Characters.size() > 65536 || cache.FallbackOrders.size() > 1024) {
        cache.Characters.clear();
        cache.FallbackOrders.clear();
    }
    cache.Characters.insert(key, found);
    Result = found;
    return !found.FilePath.isEmpty();
}

QString TFontCatalog::ResolveFamily(const QString& Family)
{
    std::lock_guard lock(CatalogMutex());
    return ResolveFamilyLocked(Family);
}

std::vector<std::pair<QString, QString>> TFontCatalog::TwinFamilies()
{
    std::lock_guard lock(CatalogMutex());
    std::vector<std::pair<QString, QString>> result;
    for (const auto& [windows, twin] : kTwins) {
        const QString name = QString::fromLatin1(windows);
        if (FindFamilyLocked(name))
            continue;
        if (const TFontFamilyEntry* e = FindFamilyLocked(QString::fromLatin1(twin)))
            result.push_back({name, e->Family});
    }
    return result;
}

bool TFontCatalog::FamilyEntry(const QString& Family, TFontFamilyEntry& Entry)
{
    std::lock_guard lock(CatalogMutex());
    const TFontFamilyEntry* e = FindFamilyLocked(Family);
    if (e)
        Entry = *e;
    return e != nullptr;
}

QString TFontCatalog::ResolveFamilyLocked(const QString& Family)
{
    if (Family.isEmpty())
        return {};
    if (const TFontFamilyEntry* e = FindFamilyLocked(Family))
        return e->Family;
    for (const auto& [windows, twin] : kTwins)
        if (Family.compare(QLatin1String(windows), Qt::CaseInsensitive) == 0)
            if (const TFontFamilyEntry* e = FindFamilyLocked(QString::fromLatin1(twin)))
                return e->Family;
    return {};
}

const TFontFamilyEntry* TFontCatalog::FindFamilyLocked(const QString& Family)
{
    const std::vector<TFontFamilyEntry>& families = OutlineFamiliesLocked();
    const auto it = std::lower_bound(families.begin(), families.end(), Family,
        [](const TFontFamilyEntry& e, const QString& name) { return e.Family.compare(name, Qt::CaseInsensitive) < 0; });
    return it != families.end() && it->Family.compare(Family, Qt::CaseInsensitive) == 0 ? &*it : nullptr;
}

bool TFontCatalog::HasFamily(const QString& Family)
{
    std::lock_guard lock(CatalogMutex());
    return FindFamilyLocked(Family) != nullptr;
}

std::vector<TFontFamilyEntry> TFontCatalog::OutlineFamilies()
{
    std::lock_guard lock(CatalogMutex());
    return OutlineFamiliesLocked();
}

const std::vector<TFontFamilyEntry>& TFontCatalog::OutlineFamiliesLocked()
{
    if (Cache().Families)
        return *Cache().Families;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_SCALABLE,
                                            FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(Config(), pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::map<QString, TFontFamilyEntry> byKey;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* p = set->fonts[i];
            if (!IsOutlineFormat(p))
                continue;
            const QString family = PatternString(p, FC_FAMILY);
            if (family.isEmpty() || family.startsWith(QLatin1Char('@')))
                continue;
            const bool bold = PatternInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_DEMIBOLD;
            const bool italic = PatternInt(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
            TFontFamilyEntry& e = byKey[family.toLower()];
            const bool firstFace = e.Family.isEmpty();
            if (firstFace)
                e.Family = family;
            if (firstFace || (!bold && !italic && !e.Regular)) {
                e.FilePath = QFile::decodeName(PatternString(p, FC_FILE).toUtf8());
                e.Index = PatternInt(p, FC_INDEX, 0) & 0xFFFF;
            }
            (bold ? (italic ? e.BoldItalic : e.Bold) : (italic ? e.Italic : e.Regular)) = true;
        }
        FcFontSetDestroy(set);
    }
    std::vector<TFontFamilyEntry> families;
    for (auto& [key, entry] : byKey)
        families.push_back(entry);
    std::sort(families.begin(), families.end(), [](const TFontFamilyEntry& a, const TFontFamilyEntry& b) {
        return a.Family.compare(b.Family, Qt::CaseInsensitive) < 0;
    });
    Cache().Families = std::move(families);
    return *Cache().Families;
}

} // namespace gdi

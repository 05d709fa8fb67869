/*
 * Answers font queries from fontconfig and keeps the answers in one process-wide cache. Match asks
 * for a single best face, while OutlineFamilies lists the faces once and folds them into one entry
 * per family; HasFamily searches that list. Adding fonts or calling Invalidate empties the cache
 * and raises the generation number. One mutex covers the cache, the counter and the fontconfig
 * calls, so the public methods take it before they touch any of these.
 */
#include "platform/gdi/TFontCatalog.h"

#include <QFileInfo>
#include <QHash>
#include <fontconfig/fontconfig.h>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

namespace gdi {
namespace {

// Not recursive: a method that holds it must not call another public method that locks it.
std::mutex& CatalogMutex()
{
    static std::mutex m;
    return m;
}

struct TCatalogCache
{
    QHash<QString, TFontMatch> Matches;
    // Unset means not listed yet, which differs from a list that came out empty.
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

// The static makes FcInit run once, on first use; the current configuration is fetched anew on
// each call.
FcConfig* Config()
{
    static bool initialised = FcInit();
    (void)initialised;
    return FcConfigGetCurrent();
}

// Reads value n of a property, by default the first. The text belongs to the pattern, so it is
// copied into a QString that outlives FcPatternDestroy.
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

// Bitmap fonts and formats other than TrueType and CFF are turned away, even when fontconfig calls
// them scalable.
bool IsOutlineFormat(FcPattern* p)
{
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
        return false;
    const QString format = PatternString(p, FC_FONTFORMAT);
    return format == QLatin1String("TrueType") || format == QLatin1String("CFF");
}

} // namespace

bool TFontCatalog::AddFontFolder(const QString& Folder)
{
    std::lock_guard lock(CatalogMutex());
    const QByteArray path = QFile::encodeName(Folder);
    const bool ok = FcConfigAppFontAddDir(Config(), reinterpret_cast<const FcChar8*>(path.constData()));
    // Done even when fontconfig reports failure, so callers that compare Generation refresh in
    // that case too.
    Cache() = {};
    ++GenerationCounter();
    return ok;
}

bool TFontCatalog::AddFontFile(const QString& File)
{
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

// Result is written only on success. A failed search is not cached, so the next call tries again.
bool TFontCatalog::Match(const QString& Family, bool Bold, bool Italic, TFontMatch& Result)
{
    std::lock_guard lock(CatalogMutex());
    // Arial in bold upright gives the key "arial|10"; the case of the name does not matter.
    const QString key = Family.toLower() + QLatin1Char('|') + QChar(Bold ? '1' : '0') + QChar(Italic ? '1' : '0');
    if (auto it = Cache().Matches.constFind(key); it != Cache().Matches.constEnd()) {
        Result = *it;
        return true;
    }
    FcConfig* config = Config();
    // An empty name leaves the family out of the pattern, so fontconfig picks by style and its own
    // defaults.
    auto tryMatch = [&](const QString& name) -> bool {
        FcPattern* pattern = FcPatternCreate();
        const QByteArray utf8 = name.toUtf8();
        if (!name.isEmpty())
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
        FcPatternAddInteger(pattern, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Both substitutions must come before FcFontMatch: the first applies the configured
        // aliases, the second fills in properties still unset.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult res = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &res);
        FcPatternDestroy(pattern);
        if (!match)
            return false;
        TFontMatch m;
        m.FilePath = QFile::decodeName(PatternString(match, FC_FILE).toUtf8());
        // fontconfig puts the named instance of a variable font in the upper 16 bits; the mask
        // keeps the face number, so 0x00020001 becomes 1.
        m.Index = PatternInt(match, FC_INDEX, 0) & 0xFFFF;
        m.Family = PatternString(match, FC_FAMILY);
        // Semi-bold faces count as bold, medium ones do not. This describes the face found, which
        // may differ from the style asked for.
        m.Bold = PatternInt(match, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_DEMIBOLD;
        m.Italic = PatternInt(match, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
        // fontconfig may answer with a format not handled here or a file that is gone; refusing it
        // lets the next fallback name be tried.
        const bool ok = IsOutlineFormat(match) && QFileInfo::exists(m.FilePath);
        FcPatternDestroy(match);
        if (ok)
            Result = m;
        return ok;
    };
    if (!tryMatch(Family) && !tryMatch(QStringLiteral("sans-serif")) && !tryMatch(QString()))
        return false;
    // Stored under the requested name, so a fallback face is also remembered for that name.
    Cache().Matches.insert(key, Result);
    return true;
}

bool TFontCatalog::HasFamily(const QString& Family)
{
    // Called without the lock, because OutlineFamilies takes it itself.
    const auto families = OutlineFamilies();
    return std::any_of(families.begin(), families.end(),
        [&](const TFontFamilyEntry& e) { return e.Family.compare(Family, Qt::CaseInsensitive) == 0; });
}

std::vector<TFontFamilyEntry> TFontCatalog::OutlineFamilies()
{
    std::lock_guard lock(CatalogMutex());
    if (Cache().Families)
        return *Cache().Families;
    // An empty pattern restricts nothing, so the listing covers the whole configuration.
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
            // Names that differ only in case share one entry, which keeps the spelling of the
            // first face seen.
            TFontFamilyEntry& e = byKey[family.toLower()];
            const bool firstFace = e.Family.isEmpty();
            if (firstFace)
                e.Family = family;
            // The first face supplies the file until a regular one replaces it. The test relies on
            // the style flag being set afterwards: for bold, regular, regular, the file of the
            // first regular face stays.
            if (firstFace || (!bold && !italic && !e.Regular)) {
                e.FilePath = QFile::decodeName(PatternString(p, FC_FILE).toUtf8());
                e.Index = PatternInt(p, FC_INDEX, 0) & 0xFFFF;
            }
            (bold ? (italic ? e.BoldItalic : e.Bold) : (italic ? e.Italic : e.Regular)) = true;
        }
        // Frees the listed patterns too, so nothing taken from them may be a bare pointer.
        FcFontSetDestroy(set);
    }
    std::vector<TFontFamilyEntry> families;
    for (auto& [key, entry] : byKey)
        families.push_back(entry);
    std::sort(families.begin(), families.end(), [](const TFontFamilyEntry& a, const TFontFamilyEntry& b) {
        return a.Family.compare(b.Family, Qt::CaseInsensitive) < 0;
    });
    Cache().Families = families;
    return families;
}

} // namespace gdi

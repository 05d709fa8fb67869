// The installed fonts, found through fontconfig: which file serves a family
// name in a weight and slant (the Windows families that documents name are
// answered by their metric-compatible twins), the list of outline font
// families, and extra font folders registered at start-up.
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace gdi {

struct TFontMatch
{
    QString FilePath;
    int Index = 0;
    QString Family;     // the family that was found
    bool Bold = false;  // the face found is bold / italic
    bool Italic = false;
};

struct TFontFamilyEntry
{
    QString Family;
    QString FilePath;   // a face of the family, the regular one when there is one
    int Index = 0;
    bool Regular = false, Bold = false, Italic = false, BoldItalic = false;
};

class TFontCatalog
{
public:
    // Adds every font file of a folder to the fonts the program sees.
    static bool AddFontFolder(const QString& Folder);
    static bool AddFontFile(const QString& File);

    // The best face for a family name; falls back to the default sans-serif
    // face. False only when no font at all can be found.
    static bool Match(const QString& Family, bool Bold, bool Italic, TFontMatch& Result);

    // True when an installed family has exactly this name (case-insensitive),
    // without going through substitutes.
    static bool HasFamily(const QString& Family);

    // The outline (TrueType or OpenType) font families, sorted by name,
    // each with the styles it has.
    static std::vector<TFontFamilyEntry> OutlineFamilies();

    // Drops what was cached, after fonts were added.
    static void Invalidate();
    // Counts the changes of the installed fonts; callers that keep answers
    // derived from the catalog compare it to know when to drop them.
    static int Generation();
};

} // namespace gdi

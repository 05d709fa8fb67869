// The installed fonts, found through fontconfig: the one answer to which
// file serves a family name in a weight and slant, for every text path of the
// program (outline text, the GDI+ layer's families, font kinds and the font
// lists). Only scalable outline faces (TrueType and CFF) count. The Windows
// families that documents name are answered by their metric-compatible twins
// (Arial, Helvetica and MS Sans Serif by Liberation Sans, Times New Roman and
// Times by Liberation Serif, Courier New and Courier by Liberation Mono).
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
    // Adds a font file to the fonts the program sees, when it holds a
    // scalable outline face; bitmap-only files are refused (false).
    static bool AddFontFile(const QString& File);
    // True when File holds at least one scalable outline face.
    static bool IsScalableFontFile(const QString& File);

    // The installed family that serves a family name without falling back:
    // the family itself, or its metric twin. Empty when neither is installed.
    static QString ResolveFamily(const QString& Family);
    // The Windows family names that are answered by an installed twin, each
    // with the twin's name (for the font lists).
    static std::vector<std::pair<QString, QString>> TwinFamilies();
    // The styles of an installed family (found without regard to case);
    // false when it is not installed.
    static bool FamilyEntry(const QString& Family, TFontFamilyEntry& Entry);

    // The best face for a family name; falls back to the default sans-serif
    // face. False only when no font at all can be found.
    static bool Match(const QString& Family, bool Bold, bool Italic, TFontMatch& Result);

    // The face that draws a character the face of a family lacks: the first
    // installed outline face that has it, in fontconfig's order for the
    // family and style (the order a text layout falls back in). False when
    // no installed face has the character.
    static bool MatchCharacter(const QString& Family, bool Bold, bool Italic, char32_t Code, TFontMatch& Result);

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

private:
    static QString ResolveFamilyLocked(const QString& Family);
    static const TFontFamilyEntry* FindFamilyLocked(const QString& Family);
    static const std::vector<TFontFamilyEntry>& OutlineFamiliesLocked();
};

} // namespace gdi

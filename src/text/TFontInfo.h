// The font description of fields, table columns and page layouts: the base
// description plus four flags that say which values a field sets itself
// instead of taking them from its area's font. Also the program-wide lists
// of the installed outline font families with their kinds, for the font
// pickers.
#pragma once
#include "foundation/textpaths/TGPFontInfo.h"
#include "platform/gdi/GdiTypes.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TWriter;
class TReader;

class TFontInfo : public TGPFontInfo
{
public:
    TFontInfo() = default;
    TFontInfo(const QString& Name, float SizePoints, quint32 Color) : TGPFontInfo(Name, SizePoints, Color) {}
    TFontInfo(const TFontInfo& Other) : TGPFontInfo(Other) { TFontInfo::Assign(Other); }
    TFontInfo& operator=(const TFontInfo& Other)
    {
        if (this != &Other)
            Assign(Other);
        return *this;
    }

    // A description with Base's values, then the name, size, style bits and
    // colour of Overrides wherever Overrides' flag for them is set.
    static std::unique_ptr<TFontInfo> CreateMerged(const TFontInfo& Overrides, const TGPFontInfo& Base);

    // The base copy; the four flags from a TFontInfo source, else cleared.
    void Assign(const TGPFontInfo& Source) override;
    // The base reset, then the four flags cleared.
    void Clear() override;

    // The current record (name, size, bold and italic, colour, the flags);
    // ReadFrom reads records of older content versions too.
    void WriteTo(TWriter& Writer) const;
    void ReadFrom(TReader& Reader);
    // The oldest record of the field readers: name, integer size, platform
    // colour, bold and italic; the flags keep their values.
    void ReadFromOld(TReader& Reader);

    bool OverrideName = false;
    bool OverrideSize = false;
    bool OverrideStyle = false;
    bool OverrideColor = false;
};

// Family kinds of the font lists.
enum TFontKind : int {
    FontKindUnspecified = 0,
    FontKindRoman = 1,       // serif
    FontKindSwiss = 2,       // sans-serif
    FontKindModern = 3,      // fixed pitch
    FontKindScript = 4,
    FontKindDecorative = 5,
    FontKindSymbol = 6,
};

struct TFontKindItem
{
    QString Name;
    int Kind = FontKindUnspecified;
    bool operator==(const TFontKindItem&) const = default;
};

// Sorted names of the installed outline font families.
const QStringList& FontNameList();
// The same names, each with its kind.
const std::vector<TFontKindItem>& FontKindList();

// The fonts of the kind list whose kind k has bit k set in Kinds, plus the
// font named exactly Name; in list order, each once.
void FillFontNames(std::vector<TFontKindItem>& Items, quint8 Kinds, const QString& Name);

// The kind of an installed family, 0 when it is not in the list.
int GetFontKind(const QString& Name);

// What rotated canvas text (the VGF pictures' text) takes of a canvas font.
enum class TCanvasFontPitch { Default, Variable, Fixed };
struct TCanvasFont
{
    QString Name = QStringLiteral("Arial");
    int Height = 0;            // < 0: character height
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    quint8 CharSet = gdi::DefaultCharset;
    TCanvasFontPitch Pitch = TCanvasFontPitch::Default;
    quint32 Color = 0;         // platform colour 0x00BBGGRR
};

// The logical font of a canvas font: its height, no rotation, weight 700 when
// bold else 400, italic, underline and strikeout, its character set and face
// name ("Default", in any case, becomes "MS Sans Serif"), proof quality and
// the pitch (variable 2, fixed 1, default 0).
gdi::TLogFont FontToLogFont(const TCanvasFont& Font);
// The same with escapement and orientation both Escapement (tenths of a
// degree).
gdi::TLogFont RotatedLogFont(const TCanvasFont& Font, int Escapement);
// The escapement rotated canvas text uses: on a canvas whose viewport
// extents are both negative (a mapping turned by 180 degrees) it is
// (Escapement + 1800) mod 3600.
int CanvasEscapement(int Escapement, bool BothViewportExtentsNegative);

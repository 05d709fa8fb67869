// The font description of fields, table columns and page layouts: the base
// description plus four flags that say which values a field sets itself
// instead of taking them from its area's font. Also the program-wide lists
// of the installed outline font families with their kinds, for the font
// pickers.
#pragma once
#include "foundation/TGPFontInfo.h"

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

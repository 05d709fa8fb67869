/*
 * Reads, writes and merges font descriptions, keeps sorted lists of the installed font families
 * and turns canvas fonts into logical fonts. A description inherits its values from a base and
 * replaces those whose flag is set; the flags travel with copies and records. The family lists
 * live in one static object that is rebuilt when the font catalog's generation number changes, and
 * the list and kind queries all go through it. Record fields are read strictly in the order they
 * were written, so writer and reader have to change together.
 */
#include "text/TFontInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"
#include "foundation/drawing/GdiPStuff.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/fonts/TFontFace.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// A size read from a record: a damaged value (not a number, not positive,
// or beyond the largest size a font can be set to, 1638 points) becomes the
// default size or that largest size, so that no text is laid out at an
// absurd scale.
float SizeFromRecord(double Size)
{
    // The check for finite values has to be explicit: NaN fails the test Size <= 0 and would also
    // come back out of std::min. Infinity gives 10 here as well, while a size of 2000 passes and
    // is cut to 1638.
    if (!std::isfinite(Size) || Size <= 0)
        return 10;
    return float(std::min(Size, 1638.0));
}

} // namespace

std::unique_ptr<TFontInfo> TFontInfo::CreateMerged(const TFontInfo& Overrides, const TGPFontInfo& Base)
{
    auto merged = std::make_unique<TFontInfo>();
    // When Base is itself a TFontInfo its four flags arrive with this copy. The flags of Overrides
    // only steer the merge and are not copied.
    merged->Assign(Base);
    if (Overrides.OverrideName) {
        // The family class and the four face flags go with the name, otherwise the new name would
        // be paired with the family data of Base.
        merged->FName = Overrides.FName;
        merged->FFamilyClass = Overrides.FFamilyClass;
        merged->FHasRegular = Overrides.FHasRegular;
        merged->FHasBold = Overrides.FHasBold;
        merged->FHasItalic = Overrides.FHasItalic;
        merged->FHasBoldItalic = Overrides.FHasBoldItalic;
    }
    if (Overrides.OverrideSize)
        merged->FSize = Overrides.FSize;
    if (Overrides.OverrideStyle)
        merged->FStyle = Overrides.FStyle;
    if (Overrides.OverrideColor)
        merged->FColor = Overrides.FColor;
    return merged;
}

void TFontInfo::Assign(const TGPFontInfo& Source)
{
    TGPFontInfo::Assign(Source);
    // The parameter is the base type, so only the dynamic type tells whether the source has flags
    // to copy.
    if (const auto* other = dynamic_cast<const TFontInfo*>(&Source)) {
        OverrideName = other->OverrideName;
        OverrideSize = other->OverrideSize;
        OverrideStyle = other->OverrideStyle;
        OverrideColor = other->OverrideColor;
    } else {
        OverrideName = OverrideSize = OverrideStyle = OverrideColor = false;
    }
}

void TFontInfo::Clear()
{
    TGPFontInfo::Clear();
    OverrideName = OverrideSize = OverrideStyle = OverrideColor = false;
}

// The order and types must match the branch of ReadFrom for content version 13 and later. Of the
// style bits only bold and italic are stored.
void TFontInfo::WriteTo(TWriter& Writer) const
{
    Writer.WriteString(FName);
    Writer.WriteFloat(FSize);
    Writer.WriteBoolean(GetBold());
    Writer.WriteBoolean(GetItalic());
    Writer.WriteColor(FColor);
    Writer.WriteBoolean(OverrideName);
    Writer.WriteBoolean(OverrideSize);
    Writer.WriteBoolean(OverrideStyle);
    Writer.WriteBoolean(OverrideColor);
}

void TFontInfo::ReadFrom(TReader& Reader)
{
    // The name first: looking at the family may adjust the style bits, which
    // are then set as stored.
    SetName(Reader.ReadString());
    // LoadedContentVersion must be set before a record is read. Records before 13 hold the size as
    // an integer and a platform colour that is converted to ARGB; newer ones hold a float and the
    // colour as it is kept here.
    if (LoadedContentVersion >= 13) {
        FSize = SizeFromRecord(Reader.ReadFloat());
        FStyle = 0;
        SetBold(Reader.ReadBoolean());
        SetItalic(Reader.ReadBoolean());
        FColor = Reader.ReadColor();
    } else {
        FSize = SizeFromRecord(Reader.ReadInteger());
        FStyle = 0;
        SetBold(Reader.ReadBoolean());
        SetItalic(Reader.ReadBoolean());
        FColor = ColorToARGB(quint32(Reader.ReadInteger()));
    }
    OverrideName = Reader.ReadBoolean();
    OverrideSize = Reader.ReadBoolean();
    OverrideStyle = Reader.ReadBoolean();
    OverrideColor = Reader.ReadBoolean();
}

// The colour stands before bold and italic here, unlike in ReadFrom. The version is not looked at,
// so the caller has to know which record it has.
void TFontInfo::ReadFromOld(TReader& Reader)
{
    SetName(Reader.ReadString());
    FSize = SizeFromRecord(Reader.ReadInteger());
    FColor = ColorToARGB(quint32(Reader.ReadInteger()));
    FStyle = 0;
    SetBold(Reader.ReadBoolean());
    SetItalic(Reader.ReadBoolean());
}

namespace {

struct TFontLists
{
    // Generation of the catalog the lists were built from; -1 stands for not built yet.
    int Generation = -1;
    QStringList Names;
    std::vector<TFontKindItem> Kinds;
};

// Returns the static lists, refilled first when the catalog has moved on. References stay valid,
// but a refill replaces the contents, so iterators and elements must not be held across calls.
TFontLists& Lists()
{
    static TFontLists lists;
    const int generation = gdi::TFontCatalog::Generation();
    if (lists.Generation != generation) {
        lists = {};
        lists.Generation = generation;
        std::vector<TFontKindItem> items;
        QHash<QString, int> kindOf;
        for (const gdi::TFontFamilyEntry& e : gdi::TFontCatalog::OutlineFamilies()) {
            uint8_t family = 0;
            bool symbol = false;
            // A face that cannot be probed is missing from kindOf too, so a Windows name answered
            // by it is not listed either.
            if (!gdi::TFontFace::ProbeKind(e.FilePath, e.Index, family, symbol))
                continue;
            // The family sits in the high four bits: 0x20 >> 4 gives 2, FontKindSwiss. A symbol
            // font overrides whatever family it reports.
            const int kind = symbol ? int(FontKindSymbol) : family >> 4;
            items.push_back({e.Family, kind});
            kindOf.insert(e.Family, kind);
        }
        // The Windows names documents use, answered by installed twins, are
        // listed under their own names with the kind of the twin's face.
        for (const auto& [windows, twin] : gdi::TFontCatalog::TwinFamilies())
            if (kindOf.contains(twin))
                items.push_back({windows, kindOf.value(twin)});
        std::stable_sort(items.begin(), items.end(), [](const TFontKindItem& a, const TFontKindItem& b) {
            return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
        });
        // Both lists are filled in one pass, so the same index means the same font in each.
        for (const TFontKindItem& item : items) {
            lists.Names << item.Name;
            lists.Kinds.push_back(item);
        }
    }
    return lists;
}

} // namespace

const QStringList& FontNameList()
{
    return Lists().Names;
}

const std::vector<TFontKindItem>& FontKindList()
{
    return Lists().Kinds;
}

// Kinds has eight bits, so a kind of 8 or more can only enter by its name. Kinds = 6 has bits 1
// and 2 set and admits roman and swiss fonts. Unlike GetFontKind, the name comparison here
// respects case.
void FillFontNames(std::vector<TFontKindItem>& Items, quint8 Kinds, const QString& Name)
{
    Items.clear();
    for (const TFontKindItem& item : FontKindList())
        if ((item.Kind < 8 && (Kinds >> item.Kind) & 1) || item.Name == Name)
            Items.push_back(item);
}

int GetFontKind(const QString& Name)
{
    for (const TFontKindItem& item : FontKindList())
        if (item.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return item.Kind;
    return FontKindUnspecified;
}

gdi::TLogFont FontToLogFont(const TCanvasFont& Font)
{
    gdi::TLogFont lf;
    lf.Height = Font.Height;
    lf.Weight = Font.Bold ? gdi::WeightBold : gdi::WeightNormal;
    lf.Italic = Font.Italic ? 1 : 0;
    lf.Underline = Font.Underline ? 1 : 0;
    lf.StrikeOut = Font.StrikeOut ? 1 : 0;
    lf.CharSet = Font.CharSet;
    lf.FaceName = Font.Name.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0 ? QStringLiteral("MS Sans Serif")
                                                                                         : Font.Name;
    lf.OutPrecision = 0;
    lf.ClipPrecision = 0;
    lf.Quality = 2;
    switch (Font.Pitch) {
    case TCanvasFontPitch::Variable: lf.PitchAndFamily = gdi::VariablePitch; break;
    case TCanvasFontPitch::Fixed: lf.PitchAndFamily = gdi::FixedPitch; break;
    default: lf.PitchAndFamily = gdi::DefaultPitch; break;
    }
    return lf;
}

gdi::TLogFont RotatedLogFont(const TCanvasFont& Font, int Escapement)
{
    gdi::TLogFont lf = FontToLogFont(Font);
    lf.Escapement = Escapement;
    lf.Orientation = Escapement;
    return lf;
}

// For example 2700 becomes 4500 mod 3600 = 900. The remainder keeps its sign, so -2700 becomes
// -900.
int CanvasEscapement(int Escapement, bool BothViewportExtentsNegative)
{
    return BothViewportExtentsNegative ? (Escapement + 1800) % 3600 : Escapement;
}

/*
 * Creates the layout's pages, gives them their areas from a fixed table and turns a sheet type's
 * measurements into area rectangles. Pages do not own their sheet types: they point into a pool,
 * and a page without a choice points to the pool's empty default instead of null. Construction and
 * reading both end by laying out the pages again, because the rectangles must follow the sheet
 * types then in place. The free functions at the end pass calls on to one registered layout and do
 * nothing, or return null, while none is registered.
 */
#include "document/TLayoutBlatt.h"

#include "document/TBlaetterPool.h"
#include "fills/TFillInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <utility>

int CurrentBlattKind = 0;

namespace {

// Not owned. SetLayoutBlatt only stores the pointer, and the destructor of the registered layout
// clears it.
TLayoutBlatt* TheLayoutBlatt = nullptr;

struct TBereichDef
{
    // The slot number that SetArea looks up, not the position in the list: "Außenseiten" of the
    // inlay comes first but has slot 3.
    int Index;
    const char* Name;
    int Parent; // slot of the container, -1 none
    int ImageIndex;
    float MarginLR, MarginTB;
    // False for the areas that only contain others; ListFeldBereiche leaves those out.
    bool HoldsFields;
};

// The areas of every sheet kind in creation order; areas without parent
// get a tab.
const std::vector<TBereichDef>& BereichDefs(int kind)
{
    // The position in this array is the sheet kind. Containers stand before the areas that name
    // them as parent, and the slot numbers are the ones ApplyBlattInfo sizes, so both places have
    // to change together.
    static const std::vector<TBereichDef> defs[BlattKindCount] = {
        {{0, "Etikett", -1, 166, 0, 0, true}},
        {{3, "Außenseiten", -1, 167, 0, 0, false},
         {0, "SchmalS. - links", 3, 164, 10, 50, true},
         {1, "Rückseite", 3, 165, 50, 50, true},
         {2, "SchmalS. - rechts", 3, 163, 10, 50, true},
         {4, "Innenseite", -1, 168, 50, 50, true}},
        {{0, "Vorderseite", -1, 166, 50, 50, true}, {1, "Rückseite", -1, 169, 50, 50, true}},
        {{3, "Inlaycard: Außenseiten", -1, 167, 0, 0, false},
         {0, "Inlay: Seite-links", 3, 164, 10, 50, true},
         {1, "Inlay: Rückseite", 3, 165, 50, 50, true},
         {2, "Inlay: Seite-rechts", 3, 163, 10, 50, true},
         {4, "Inlay: Innenseite", -1, 168, 50, 50, true},
         {5, "Cover: Vorderseite", -1, 166, 50, 50, true},
         {6, "Cover: Rückseite", -1, 169, 50, 50, true}},
        {{4, "Außenseiten", -1, 167, 0, 0, false},
         {0, "Seite 1", 4, 77, 50, 50, true},
         {3, "Seite 4", 4, 80, 50, 50, true},
         {5, "Innenseiten", -1, 168, 0, 0, false},
         {1, "Seite 2", 5, 78, 50, 50, true},
         {2, "Seite 3", 5, 79, 50, 50, true}},
        {{0, "Vorderseite", -1, 166, 50, 50, true}, {1, "Rückseite", -1, 169, 50, 50, true}},
        {{0, "Bedruckbare CD/DVD/BluRay", -1, 166, 0, 0, true}},
    };
    // Not range-checked: kind must lie between 0 and BlattKindCount - 1.
    return defs[kind];
}

void SetArea(TLayoutSeite& page, int index, bool inUse, float x, float y, float w, float h)
{
    // A slot the page does not have is skipped silently.
    if (TLayoutBereich* b = page.GetBereich(index))
        b->SetRect(inUse, x, y, w, h);
}

void ApplyInlay(TLayoutSeite& page, const TInlayCardInfo& g)
{
    SetArea(page, 0, true, 0, 0, g.SpineLeft, g.Height);
    // The back takes what the two spines leave. With Width 150 and spines of 6 each, it starts at
    // 6 and is 138 wide, and the right spine starts at 144.
    SetArea(page, 1, true, g.SpineLeft, 0, g.Width - g.SpineLeft - g.SpineRight, g.Height);
    SetArea(page, 2, true, g.Width - g.SpineRight, 0, g.SpineRight, g.Height);
    SetArea(page, 3, true, 0, 0, g.Width, g.Height);
    // Without an inner side the area still gets its size and is only marked as not in use.
    SetArea(page, 4, g.InnerSideMode != 0, 0, 0, g.Width, g.Height);
}

} // namespace

// --- TLayoutBlattTyp ---------------------------------------------------------------------

TLayoutBlattTyp::TLayoutBlattTyp(TLayoutBasis* layout, int kind, TBlattInfo* emptyDefault)
    : TLayoutSeite(layout, kind, QString()), BlattInfo(emptyDefault), Linien(std::make_unique<TBlattLinien>(kind))
{
    SheetKind = kind;
    for (const TBereichDef& d : BereichDefs(kind))
        AddBereich(d.Index, d.Parent, QString::fromUtf8(d.Name), d.ImageIndex, d.MarginLR, d.MarginTB, d.Parent < 0,
                   d.HoldsFields);
}

TLayoutBlattTyp::~TLayoutBlattTyp() = default;

void TLayoutBlattTyp::ReadFrom(TReader& reader)
{
    TLayoutSeite::ReadFrom(reader);
    // The cast needs a TLayoutBlatt as owner. Swap keeps Layout up to date, so the identifier is
    // looked up in the pool of the layout that now holds the page. The order of reads must match
    // WriteTo.
    BlattInfo = static_cast<TLayoutBlatt*>(Layout)->Pool().FindById(reader.ReadInteger());
    Linien->ReadFrom(reader);
    Zugabe = float(reader.ReadFloat());
}

void TLayoutBlattTyp::WriteTo(TWriter& writer) const
{
    TLayoutSeite::WriteTo(writer);
    writer.WriteInteger(BlattInfo->Id);
    Linien->WriteTo(writer);
    writer.WriteFloat(Zugabe);
}

void TLayoutBlattTyp::ClipToSheetShape(TGPGraphics& graphics, bool exact, const TGPRectF& rect) const
{
    // A negative value means no ring and selects the plain rectangle below.
    float ring = -1;
    // Width of the printable ring: diameters of 118 and 18 give 50. The hole is later found by
    // insetting rect by this amount, so rect must be in the same unit as the diameters.
    if (exact && SheetKind == skLabel)
        ring = (BlattInfo->Label.OuterDiameter - BlattInfo->Label.HoleDiameter) / 2;
    else if (exact && SheetKind == skDisc)
        ring = (BlattInfo->Disc.OuterDiameter - BlattInfo->Disc.InnerDiameter) / 2;
    if (ring >= 0) {
        TGPGraphicsPath outer;
        outer.AddEllipse(rect);
        // The outer ellipse must come first, because Replace discards any earlier clip and would
        // bring the hole back.
        graphics.SetClip(outer, TGPCombineMode::Replace);
        TGPGraphicsPath hole;
        hole.AddEllipse(rect.X + ring, rect.Y + ring, rect.Width - 2 * ring, rect.Height - 2 * ring);
        graphics.SetClip(hole, TGPCombineMode::Exclude);
    } else {
        graphics.SetClip(rect, TGPCombineMode::Replace);
    }
    // The fill is limited by the clip just set, so for a ring the hole stays unpainted. The clip
    // remains in force for the caller's further drawing.
    graphics.FillRectangle(SharedWhiteBrush(), rect);
}

// --- TLayoutBlatt ------------------------------------------------------------------------

TLayoutBlatt::TLayoutBlatt(TBlaetterPool* pool) : FPool(pool ? pool : &BlaetterPool())
{
    for (int kind = 0; kind < BlattKindCount; ++kind)
        Seiten.push_back(std::make_unique<TLayoutBlattTyp>(this, kind, FPool->EmptyDefault()));
    // Needs the complete page list, since it goes through every kind.
    ApplyOwnBlattInfos();
}

// Relies on BlattInfo never being null; SetBlattInfo keeps to this by storing the empty default in
// place of null.
void TLayoutBlatt::ApplyOwnBlattInfos()
{
    for (int kind = 0; kind < int(Seiten.size()); ++kind) {
        const TBlattInfo* info = GetSeite(kind)->BlattInfo;
        // A page without a sheet type of its own kind (the empty default
        // is a label type) keeps its areas as they are.
        if (info->Kind == kind)
            ApplyBlattInfoAll(*info);
    }
}

TLayoutBlatt::~TLayoutBlatt()
{
    // Only the registered layout clears the pointer, so destroying a second layout that was read
    // apart leaves the registration alone.
    if (TheLayoutBlatt == this)
        TheLayoutBlatt = nullptr;
}

TLayoutBlattTyp* TLayoutBlatt::GetSeite(int kind) const
{
    return static_cast<TLayoutBlattTyp*>(Seite(kind));
}

TLayoutBereich* TLayoutBlatt::GetCurrentBereich(int number)
{
    // ReadingListIndex is -1 while no field list is being read. Numbers count from 1, so 1 means
    // slot 0.
    return ReadingListIndex >= 0 ? GetBereich(ReadingListIndex, number - 1) : nullptr;
}

TBlattInfo* TLayoutBlatt::GetBlattInfo(int kind) const
{
    TLayoutBlattTyp* s = GetSeite(kind);
    return s ? s->BlattInfo : FPool->EmptyDefault();
}

// Changes only the pointer. The areas keep their old rectangles until ApplyBlattInfo is called.
void TLayoutBlatt::SetBlattInfo(int kind, TBlattInfo* info)
{
    if (TLayoutBlattTyp* s = GetSeite(kind))
        s->BlattInfo = info ? info : FPool->EmptyDefault();
}

TBlattLinien* TLayoutBlatt::GetBlattLinien(int kind) const
{
    TLayoutBlattTyp* s = GetSeite(kind);
    return s ? s->Linien.get() : nullptr;
}

TFontInfo* TLayoutBlatt::GetSeitenFont(int kind) const
{
    TLayoutBlattTyp* s = GetSeite(kind);
    return s ? &s->Font : nullptr;
}

float TLayoutBlatt::GetZugabe(int kind) const
{
    TLayoutBlattTyp* s = GetSeite(kind);
    return s ? s->Zugabe : 0;
}

void TLayoutBlatt::SetZugabe(int kind, float value)
{
    if (TLayoutBlattTyp* s = GetSeite(kind))
        s->Zugabe = value;
}

void TLayoutBlatt::ListFeldBereiche(int kind, std::vector<TBereichListItem>& list) const
{
    list.clear();
    // Slots may be empty, hence the null test. The listed pointers stay owned by the page.
    if (TLayoutBlattTyp* s = GetSeite(kind))
        for (const auto& b : s->Bereiche)
            if (b && b->HoldsFields)
                list.push_back({b->Name, b.get()});
}

unsigned TLayoutBlatt::GetEmptyKinds() const
{
    unsigned kinds = 0;
    // Compares pointers, so the default must come from this layout's own pool. If only kinds 1 and
    // 4 are without a choice, the result is 2 + 16 = 18.
    for (int kind = 0; kind < int(Seiten.size()); ++kind)
        if (GetSeite(kind)->BlattInfo == FPool->EmptyDefault())
            kinds |= 1u << kind;
    return kinds;
}

// The page is chosen by info.Kind alone, and info is not stored as that page's sheet type.
void TLayoutBlatt::ApplyBlattInfo(const TBlattInfo& info)
{
    TLayoutBlattTyp* page = GetSeite(info.Kind);
    if (!page)
        return;
    switch (info.Kind) {
    case skLabel: {
        const float d = info.Label.OuterDiameter;
        SetArea(*page, 0, true, 0, 0, d, d);
        break;
    }
    case skInlay:
        ApplyInlay(*page, info.Inlay);
        break;
    case skCover:
        SetArea(*page, 0, true, 0, 0, info.Cover.Width, info.Cover.Height);
        SetArea(*page, 1, info.Cover.BackSide, 0, 0, info.Cover.Width, info.Cover.Height);
        break;
    case skKombi:
        ApplyInlay(*page, info.Inlay);
        SetArea(*page, 5, true, 0, 0, info.Cover.Width, info.Cover.Height);
        SetArea(*page, 6, info.Cover.BackSide, 0, 0, info.Cover.Width, info.Cover.Height);
        break;
    case skBooklet: {
        const float w = info.Booklet.PageWidth, h = info.Booklet.PageHeight;
        // Positions on the unfolded sheet: slots 0 and 2 lie on the right half, slots 3 and 1 on
        // the left. With a page width of 120, slot 0 starts at 120 and its container is 240 wide.
        SetArea(*page, 0, true, w, 0, w, h);
        SetArea(*page, 1, true, 0, 0, w, h);
        SetArea(*page, 2, true, w, 0, w, h);
        SetArea(*page, 3, true, 0, 0, w, h);
        SetArea(*page, 4, true, 0, 0, 2 * w, h);
        // Only the container carries the InnerPages flag; slots 1 and 2 are marked in use either
        // way.
        SetArea(*page, 5, info.Booklet.InnerPages, 0, 0, 2 * w, h);
        break;
    }
    case skSleeve:
        SetArea(*page, 0, true, 0, 0, info.Sleeve.Width, info.Sleeve.Height);
        SetArea(*page, 1, true, 0, 0, info.Sleeve.Width, info.Sleeve.Height);
        break;
    case skDisc: {
        const float d = info.Disc.OuterDiameter;
        SetArea(*page, 0, true, 0, 0, d, d);
        break;
    }
    default:
        break;
    }
}

void TLayoutBlatt::ApplyBlattInfoAll(const TBlattInfo& info)
{
    ApplyBlattInfo(info);
}

void TLayoutBlatt::ReadLayout(TReader& reader)
{
    // LoadedFormatVersion must already be set from the file's header, as ReadDocument does before
    // it reads the layout.
    if (LoadedFormatVersion >= 13) {
        TLayoutBasis::ReadLayout(reader);
    } else {
        // Six pages (kinds 0 to 5): first their sheet types and lines, then
        // per page an old area record with its fill and font and the
        // records of its areas.
        constexpr int oldPages = 6;
        // All sheet types and lines come before the first area record, so the two loops cannot be
        // merged. The page of kind 6 is not touched by these formats.
        for (int kind = 0; kind < oldPages; ++kind) {
            TLayoutBlattTyp* page = GetSeite(kind);
            page->BlattInfo = FPool->FindById(reader.ReadInteger());
            page->Linien->ReadFrom(reader);
        }
        for (int kind = 0; kind < oldPages; ++kind) {
            TLayoutBlattTyp* page = GetSeite(kind);
            auto temp = TLayoutBereich::CreateTemp(0, QString(), 0, page);
            temp->ReadOld(reader);
            // The record of the label page also supplies the two layout-wide values and the
            // standard font.
            if (kind == 0) {
                Value1 = temp->Width;
                Value2 = temp->Height;
                StandardFont.Assign(temp->Font);
            }
            page->GetFill().Assign(&temp->GetFill());
            page->Font.Assign(temp->Font);
            // Empty slots consume nothing from the stream. An area added to the table for kinds 0
            // to 5 would therefore shift everything read after it in old files.
            for (auto& b : page->Bereiche)
                if (b)
                    b->ReadOld(reader);
        }
    }
    DataSourceKind = reader.ReadInteger();
    DataFileName = reader.ReadString();
    MediumKey = reader.ReadInteger();
    // Comes last, so that the sheet types just looked up decide the rectangles, whatever the area
    // records held.
    ApplyOwnBlattInfos();
}

void TLayoutBlatt::WriteLayout(TWriter& writer) const
{
    TLayoutBasis::WriteLayout(writer);
    writer.WriteInteger(DataSourceKind);
    writer.WriteString(DataFileName);
    writer.WriteInteger(MediumKey);
}

// Exchanges member by member, so a new field of the layout has to be added here too. The
// registration in TheLayoutBlatt stays with the object, which lets the registered layout take over
// new content.
void TLayoutBlatt::Swap(TLayoutBlatt& other)
{
    using std::swap;
    swap(Value1, other.Value1);
    swap(Value2, other.Value2);
    swap(StandardFont, other.StandardFont);
    swap(PrintMarginFlag, other.PrintMarginFlag);
    swap(PrintMargins, other.PrintMargins);
    swap(OptionA, other.OptionA);
    swap(OptionB, other.OptionB);
    swap(LayoutColor, other.LayoutColor);
    swap(OptionC, other.OptionC);
    swap(PreferredPrinter, other.PreferredPrinter);
    swap(PrinterOption1, other.PrinterOption1);
    swap(PrinterOption2, other.PrinterOption2);
    swap(Seiten, other.Seiten);
    swap(Path, other.Path);
    swap(DataSourceKind, other.DataSourceKind);
    swap(DataFileName, other.DataFileName);
    swap(MediumKey, other.MediumKey);
    // The pool goes along with the pages, because their BlattInfo pointers lead into it.
    swap(FPool, other.FPool);
    // The pages changed owner but still name the old one; left so, they would use the wrong pool
    // and could outlive the layout they point to.
    for (auto& s : Seiten)
        s->Layout = this;
    for (auto& s : other.Seiten)
        s->Layout = &other;
}

// --- program-wide --------------------------------------------------------------------------

TLayoutBlatt* GetLayoutBlatt()
{
    return TheLayoutBlatt;
}

void SetLayoutBlatt(TLayoutBlatt* layout)
{
    TheLayoutBlatt = layout;
}

TLayoutBereich* GetLayoutBereich(int kind, int index)
{
    return TheLayoutBlatt ? TheLayoutBlatt->GetBereich(kind, index) : nullptr;
}

void ApplyBlattInfo(const TBlattInfo& info)
{
    if (TheLayoutBlatt)
        TheLayoutBlatt->ApplyBlattInfo(info);
}

void ApplyBlattInfoAll(const TBlattInfo& info)
{
    if (TheLayoutBlatt)
        TheLayoutBlatt->ApplyBlattInfoAll(info);
}

// A booklet page holding the empty default, a label type, fails the kind test and counts as
// landscape; an inlay page in the same state does not.
bool IsCurrentBlattLandscape()
{
    // The sheet type's own rule; a page without its sheet type is landscape
    // only as a booklet.
    if (CurrentBlattInfo && CurrentBlattInfo->Kind == CurrentBlattKind)
        return CurrentBlattInfo->IsLandscape();
    return CurrentBlattKind == skBooklet;
}

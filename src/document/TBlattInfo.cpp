/*
 * Holds what one sheet type consists of: its default values, its stored record, the questions
 * asked about its layout and its preview. Reading and writing take the general values first and
 * then pass the stream to the geometry records, whose member lists serve both directions, so the
 * two cannot drift apart in order. The geometry records are stored whatever the kind is; Kind then
 * decides which of them count for paper direction, second side and preview. The preview is drawn
 * in the same units as the positions and sizes, and the graphics gets its state back afterwards.
 */
#include "document/TBlattInfo.h"

#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPPen.h"

#include <algorithm>

QString BlattKindName(int kind)
{
    static const std::array<QString, BlattKindCount> names = {
        QStringLiteral("CD/DVD-Etiketten"), QStringLiteral("Inlaycards"),
        QStringLiteral("Covercards"),       QStringLiteral("Kombi (Inlay- + Covercard)"),
        QStringLiteral("Booklets"),         QStringLiteral("CD/DVD-Papphülle"),
        QStringLiteral("Bedruckare CD/DVD/BluRay")};
    // The range is checked before the cast, as -1 would turn into a huge index.
    return kind >= 0 && kind < BlattKindCount ? names[size_t(kind)] : QString();
}

const std::array<int, BlattKindCount>& BlattKindDisplayOrder()
{
    // ListKindNames walks this list, so a kind missing here would not be offered even when its bit
    // is set.
    static const std::array<int, BlattKindCount> order = {1, 2, 3, 4, 5, 0, 6};
    return order;
}

// Bit k of Kinds selects kind k. With 5 (bits 0 and 2) the list holds kind 2 first and then kind
// 0, as the display order has it.
void ListKindNames(std::vector<TKindListItem>& list, unsigned kinds)
{
    list.clear();
    for (int kind : BlattKindDisplayOrder())
        if (kinds & (1u << kind))
            list.push_back({BlattKindName(kind), kind});
}

// Format 2 gives 2100 x 1485, and turned 1485 x 2100. Other values, 0 included, give 2100 x 2970.
TGPSizeF PaperFormatSize(int paper, bool landscape)
{
    const TGPSizeF portrait = paper == 2 ? TGPSizeF(2100, 1485) : TGPSizeF(2100, 2970);
    return landscape ? TGPSizeF(portrait.Height, portrait.Width) : portrait;
}

// --- geometry records ------------------------------------------------------------

namespace {

float ReadSingle(TReader& reader)
{
    return float(reader.ReadFloat());
}

// Each record lists its members once, in stored order, for a visitor that
// reads them (TMemberReader) or writes them (TMemberWriter): floats as
// floats, small numbers as integers, flags as booleans.
struct TMemberReader {
    TReader& Reader;
    // The member's type picks the overload, so changing the type of a member can change how it is
    // stored.
    void operator()(float& value) const { value = ReadSingle(Reader); }
    void operator()(int& value) const { value = Reader.ReadInteger(); }
    // Stored as a full integer, of which only the low eight bits are kept: 257 would become 1.
    void operator()(quint8& value) const { value = quint8(Reader.ReadInteger()); }
    void operator()(bool& value) const { value = Reader.ReadBoolean(); }
};

// Mirrors the overloads of TMemberReader; a change to one side needs the same change on the other,
// or written files no longer read back.
struct TMemberWriter {
    TWriter& Writer;
    void operator()(float value) const { Writer.WriteFloat(value); }
    void operator()(int value) const { Writer.WriteInteger(value); }
    void operator()(quint8 value) const { Writer.WriteInteger(value); }
    void operator()(bool value) const { Writer.WriteBoolean(value); }
};

// Visits the members in the order given.
void VisitInOrder(auto visit, auto&... members)
{
    (visit(members), ...);
}

// The members of each record in stored order.
void LabelMembers(auto& r, auto visit) { VisitInOrder(visit, r.OuterDiameter, r.HoleDiameter); }
// The fold in VisitInOrder runs from left to right, so the order of the names is the order in the
// file. Moving or inserting one shifts what is read after it from files already written.
void InlayCardMembers(auto& r, auto visit)
{
    VisitInOrder(visit, r.Width, r.Height, r.SpineLeft, r.SpineRight, r.InnerSideMode);
}
void CoverCardMembers(auto& r, auto visit) { VisitInOrder(visit, r.Width, r.Height, r.BackSide); }
void BookletMembers(auto& r, auto visit) { VisitInOrder(visit, r.PageWidth, r.PageHeight, r.InnerPages); }
void PappHuelleMembers(auto& r, auto visit)
{
    VisitInOrder(visit, r.Width, r.Height, r.GlueFlapWidth, r.OpeningSide, r.FlapCorners);
}
void DruckCDMembers(auto& r, auto visit) { VisitInOrder(visit, r.DiscType, r.OuterDiameter, r.InnerDiameter); }

} // namespace

void TLabelInfo::ReadFrom(TReader& reader) { LabelMembers(*this, TMemberReader{reader}); }
// The object is const here, so the member list binds to const members, which the writer takes by
// value.
void TLabelInfo::WriteTo(TWriter& writer) const { LabelMembers(*this, TMemberWriter{writer}); }
void TInlayCardInfo::ReadFrom(TReader& reader) { InlayCardMembers(*this, TMemberReader{reader}); }
void TInlayCardInfo::WriteTo(TWriter& writer) const { InlayCardMembers(*this, TMemberWriter{writer}); }
void TCoverCardInfo::ReadFrom(TReader& reader) { CoverCardMembers(*this, TMemberReader{reader}); }
void TCoverCardInfo::WriteTo(TWriter& writer) const { CoverCardMembers(*this, TMemberWriter{writer}); }
void TBookletInfo::ReadFrom(TReader& reader) { BookletMembers(*this, TMemberReader{reader}); }
void TBookletInfo::WriteTo(TWriter& writer) const { BookletMembers(*this, TMemberWriter{writer}); }
void TPappHuelleInfo::ReadFrom(TReader& reader) { PappHuelleMembers(*this, TMemberReader{reader}); }
void TPappHuelleInfo::WriteTo(TWriter& writer) const { PappHuelleMembers(*this, TMemberWriter{writer}); }
void TDruckCDInfo::ReadFrom(TReader& reader) { DruckCDMembers(*this, TMemberReader{reader}); }
void TDruckCDInfo::WriteTo(TWriter& writer) const { DruckCDMembers(*this, TMemberWriter{writer}); }

// --- TBlattInfo ----------------------------------------------------------------------

TBlattInfo::TBlattInfo() = default;

std::unique_ptr<TBlattInfo> TBlattInfo::CreateForKind(int kind)
{
    auto info = std::make_unique<TBlattInfo>();
    info->Kind = kind;
    // Per kind: how many items a sheet carries and where the first two lie
    // (for the kombi sheet the inlay card, then the cover card; for a disc
    // tray the centre of the disc).
    struct TKindDefaults {
        int Count;
        TGPPointF First, Second;
    };
    // Indexed by kind, so the rows must stay in the order of the kind constants.
    static constexpr std::array<TKindDefaults, BlattKindCount> defaults = {{
        {2, {460, 215}, {460, 1580}}, // skLabel
        {2, {300, 210}, {300, 1590}}, // skInlay
        {2, {450, 190}, {450, 1580}}, // skCover
        {1, {450, 190}, {300, 1590}}, // skKombi
        {1, {285, 450}, {}},          // skBooklet
        {1, {425, 235}, {}},          // skSleeve
        {1, {655, 1500}, {}},         // skDisc
    }};
    // An unknown kind keeps its number in Kind, but the other values stay as constructed. The
    // check must come before the table is indexed.
    if (kind < 0 || kind >= BlattKindCount)
        return info;
    const TKindDefaults& d = defaults[size_t(kind)];
    info->Count = d.Count;
    info->Positions[0] = d.First;
    info->Positions[1] = d.Second;
    // A tray has its own measures instead of a paper format, hence format 0 with explicit width
    // and height.
    if (kind == skDisc) {
        info->PaperFormat = 0;
        info->Width = 1310;
        info->Height = 2540;
    }
    return info;
}

// Null gives a fresh default sheet type. The copy carries the identifier of the original as well,
// until TBlaetterPool::Add gives it a new one.
std::unique_ptr<TBlattInfo> TBlattInfo::CreateCopy(const TBlattInfo* other)
{
    auto info = std::make_unique<TBlattInfo>();
    if (other)
        info->Assign(*other);
    return info;
}

// Builds on the disc defaults, so the count of one stays, while size and disc centre are replaced.
// The position is the centre of the disc, not a corner.
std::unique_ptr<TBlattInfo> TBlattInfo::CreateTray(const QString& name, float width, float height, float centreX,
                                                   float centreY)
{
    auto info = CreateForKind(skDisc);
    info->Name = name;
    info->PaperFormat = 0;
    info->Width = width;
    info->Height = height;
    info->Positions[0] = {centreX, centreY};
    return info;
}

// Copies member by member, so a new member must be added here as well as in ReadFrom and WriteTo.
void TBlattInfo::Assign(const TBlattInfo& other)
{
    if (this == &other)
        return;
    Id = other.Id;
    Kind = other.Kind;
    Name = other.Name;
    PaperFormat = other.PaperFormat;
    Width = other.Width;
    Height = other.Height;
    Landscape = other.Landscape;
    Count = other.Count;
    Positions = other.Positions;
    Label.Assign(other.Label);
    Inlay.Assign(other.Inlay);
    Cover.Assign(other.Cover);
    Booklet.Assign(other.Booklet);
    Sleeve.Assign(other.Sleeve);
    Disc.Assign(other.Disc);
}

// Members are filled as they are read, so a throw leaves the object partly changed;
// TBlaetterPool::ReadFrom reads into a new entry and drops it then.
void TBlattInfo::ReadFrom(TReader& reader, int schemaVersion)
{
    Id = reader.ReadInteger();
    Name = reader.ReadString();
    const qint32 kind = reader.ReadInteger();
    // Kind is later used as an index and a case, so a number outside the known kinds counts as
    // damaged data.
    if (kind < 0 || kind >= BlattKindCount)
        throw EReadError();
    Kind = kind;
    PaperFormat = quint8(reader.ReadInteger());
    // Height is stored before width, here and in WriteTo.
    Height = ReadSingle(reader);
    Width = ReadSingle(reader);
    Landscape = quint8(reader.ReadInteger());
    const qint32 count = reader.ReadInteger();
    if (count < 0 || count > qint32(Positions.size()))
        throw EReadError();
    Count = count;
    // All positions are stored whatever Count says, which keeps the records in step.
    for (TGPPointF& p : Positions) {
        p.X = ReadSingle(reader);
        p.Y = ReadSingle(reader);
    }
    Label.ReadFrom(reader);
    Inlay.ReadFrom(reader);
    Cover.ReadFrom(reader);
    Booklet.ReadFrom(reader);
    Sleeve.ReadFrom(reader);
    // Files below version 2 hold no disc record; reading one would eat into the next sheet type.
    // Disc then keeps its constructed values.
    if (schemaVersion >= 2)
        Disc.ReadFrom(reader);
}

// Writes the disc record unconditionally, which fits SheetSchemaVersion 2 in the file head. The
// order must match ReadFrom.
void TBlattInfo::WriteTo(TWriter& writer) const
{
    writer.WriteInteger(Id);
    writer.WriteString(Name);
    writer.WriteInteger(Kind);
    writer.WriteInteger(PaperFormat);
    writer.WriteFloat(Height);
    writer.WriteFloat(Width);
    writer.WriteInteger(Landscape);
    writer.WriteInteger(Count);
    for (const TGPPointF& p : Positions) {
        writer.WriteFloat(p.X);
        writer.WriteFloat(p.Y);
    }
    Label.WriteTo(writer);
    Inlay.WriteTo(writer);
    Cover.WriteTo(writer);
    Booklet.WriteTo(writer);
    Sleeve.WriteTo(writer);
    Disc.WriteTo(writer);
}

// An index out of range gives a default point instead of an error; the two setters ignore such an
// index.
TGPPointF TBlattInfo::GetPosition(int index) const
{
    return index >= 0 && index < int(Positions.size()) ? Positions[size_t(index)] : TGPPointF();
}

void TBlattInfo::SetPositionX(int index, float x)
{
    if (index >= 0 && index < int(Positions.size()))
        Positions[size_t(index)].X = x;
}

void TBlattInfo::SetPositionY(int index, float y)
{
    if (index >= 0 && index < int(Positions.size()))
        Positions[size_t(index)].Y = y;
}

// Worked out from the kind and its geometry; the stored Landscape value is not consulted.
bool TBlattInfo::IsLandscape() const
{
    if (Kind == skBooklet)
        return true;
    // Opening sides other than 1 need turned paper; DrawPreview turns sides 0 and 2 by a quarter
    // to match.
    if (Kind == skSleeve)
        return Sleeve.OpeningSide != 1;
    // A cover card that would not fit upright lies on turned paper.
    if (Kind == skCover)
        return Cover.Width > PaperFormatSize(1, false).Width;
    return false;
}

// Only inner side mode 1 needs the back of the paper. Mode 2 does not count, as its second panel
// lies on the same side, below the first (see DrawPreview).
bool TBlattInfo::IsTwoSided() const
{
    switch (Kind) {
    case skInlay:
        return Inlay.InnerSideMode == 1;
    case skCover:
        return Cover.BackSide;
    case skKombi:
        return Cover.BackSide || Inlay.InnerSideMode == 1;
    case skBooklet:
        return Booklet.InnerPages;
    default:
        return false;
    }
}

// Keeps loops over Positions inside the array even when Count was set to something else: -1 gives
// 0.
int TBlattInfo::ItemCount() const
{
    return std::clamp(Count, 0, int(Positions.size()));
}

// Each call acts before the ones already made, so a point is first moved by minus half the sheet,
// then turned, then moved back. On a 2100 x 2970 sheet the point (1050, 1485) therefore stays
// where it is.
void TBlattInfo::RotateAboutSheetCentre(TGPGraphics& graphics, float angle) const
{
    graphics.TranslateTransform(Width / 2, Height / 2);
    graphics.RotateTransform(angle);
    graphics.TranslateTransform(-Width / 2, -Height / 2);
}

namespace {

const TGPPen& OutlinePen()
{
    static const TGPPen pen(aclBlack, 1);
    return pen;
}

const TGPPen& FoldPen()
{
    // The dash style is set inside the lambda because the shared pen is const afterwards.
    static const TGPPen pen = [] {
        TGPPen p(0xFF808080u, 1);
        p.SetDashStyle(TGPDashStyle::Dash);
        return p;
    }();
    return pen;
}

void DrawInlayPreview(TGPGraphics& g, const TInlayCardInfo& inlay, TGPPointF pos)
{
    const float x = pos.X, y = pos.Y;
    g.DrawLine(FoldPen(), x + inlay.SpineLeft, y, x + inlay.SpineLeft, y + inlay.Height);
    // The right spine is measured from the right edge: at x 300, with width 1510 and spine 65, the
    // fold lies at 1745.
    g.DrawLine(FoldPen(), x + inlay.Width - inlay.SpineRight, y, x + inlay.Width - inlay.SpineRight,
               y + inlay.Height);
    g.DrawRectangle(OutlinePen(), x, y, inlay.Width, inlay.Height);
}

} // namespace

void TBlattInfo::DrawPreview(TGPGraphics& g) const
{
    // Sleeve and disc turn the graphics, so each case must leave by break and reach Restore; a
    // return in between would leave the caller's drawing turned.
    const TGPGraphicsState state = g.Save();
    switch (Kind) {
    case skLabel:
        for (int i = 0; i < ItemCount(); ++i) {
            const TGPPointF p = Positions[size_t(i)];
            const float d = Label.OuterDiameter, h = Label.HoleDiameter;
            g.DrawEllipse(OutlinePen(), TGPRectF(p.X, p.Y, d, d));
            // The position is the corner of the disc's box, so the hole is moved in by half the
            // difference: diameters 1180 and 200 give 490.
            g.DrawEllipse(OutlinePen(), TGPRectF(p.X + (d - h) / 2, p.Y + (d - h) / 2, h, h));
        }
        break;
    case skInlay:
        // Mode 2 is one unfolded piece, so only the first position is used, whatever the count.
        if (Inlay.InnerSideMode == 2) {
            const float x = Positions[0].X, y = Positions[0].Y;
            const float w = Inlay.Width, h = Inlay.Height, l = Inlay.SpineLeft, r = Inlay.SpineRight;
            g.DrawLine(FoldPen(), x + l, y, x + l, y + h);
            g.DrawLine(FoldPen(), x + w - r, y, x + w - r, y + h);
            g.DrawLine(FoldPen(), x + l, y + h, x + w - r, y + h);
            // The lower panel leaves out both spines: it runs from x + l to x + w - r, and the
            // whole piece is 2 * h high.
            const TGPPointF outline[] = {{x, y},         {x + w, y},         {x + w, y + h},     {x + w - r, y + h},
                                        {x + w - r, y + 2 * h}, {x + l, y + 2 * h}, {x + l, y + h}, {x, y + h}};
            TGPGraphicsPath path;
            path.AddPolygon(outline);
            g.DrawPath(OutlinePen(), path);
        } else {
            for (int i = 0; i < ItemCount(); ++i)
                DrawInlayPreview(g, Inlay, Positions[size_t(i)]);
        }
        break;
    case skCover:
        for (int i = 0; i < ItemCount(); ++i)
            g.DrawRectangle(OutlinePen(), Positions[size_t(i)].X, Positions[size_t(i)].Y, Cover.Width, Cover.Height);
        break;
    case skKombi:
        // Both positions are used whatever Count holds, as the kombi default counts the pair as
        // one item.
        DrawInlayPreview(g, Inlay, Positions[0]);
        g.DrawRectangle(OutlinePen(), Positions[1].X, Positions[1].Y, Cover.Width, Cover.Height);
        break;
    case skBooklet: {
        const float x = Positions[0].X, y = Positions[0].Y;
        g.DrawLine(FoldPen(), x + Booklet.PageWidth, y, x + Booklet.PageWidth, y + Booklet.PageHeight);
        // PageWidth is a single page; the open sheet is two pages wide with the fold in the
        // middle, so 1200 gives a width of 2400.
        g.DrawRectangle(OutlinePen(), x, y, 2 * Booklet.PageWidth, Booklet.PageHeight);
        break;
    }
    case skSleeve: {
        // The turn must come before the drawing; the coordinates below are those of the unturned
        // sheet.
        if (Sleeve.OpeningSide == 0)
            RotateAboutSheetCentre(g, -90);
        else if (Sleeve.OpeningSide == 2)
            RotateAboutSheetCentre(g, 90);
        const float x = Positions[0].X, y = Positions[0].Y, w = Sleeve.Width, h = Sleeve.Height;
        TGPGraphicsPath path;
        // BuildSleevePath takes the height before the width.
        BuildSleevePath(path, Positions[0], Sleeve.FlapCorners, Sleeve.GlueFlapWidth, h, w);
        g.DrawPath(OutlinePen(), path);
        g.DrawLine(FoldPen(), x, y + h, x + w, y + h);
        g.DrawLine(FoldPen(), x, y, x, y + h);
        g.DrawLine(FoldPen(), x + w, y, x + w, y + h);
        break;
    }
    case skDisc: {
        // The tray goes into the printer head first: turned by 180 degrees.
        g.TranslateTransform(Width, Height);
        // Together with the shift before it, this puts a point at (Width - x, Height - y). On a
        // 1310 x 2540 tray the centre (655, 1500) shows at (655, 1040). The turn alone would throw
        // the tray to negative coordinates.
        g.RotateTransform(180);
        const float cx = Positions[0].X, cy = Positions[0].Y;
        const TGPPen cross(0xFF808080u, 1);
        g.DrawLine(cross, cx - 20, cy - 20, cx + 20, cy + 20);
        g.DrawLine(cross, cx + 20, cy - 20, cx - 20, cy + 20);
        const TGPPen arrow(0xFFFF0000u, 30);
        // The arrow is set in tray coordinates, so after the half turn it stands near the left
        // edge and points up: with width 1310 it lies at 1048 and shows at 262.
        const float ax = 0.8f * Width;
        g.DrawLine(arrow, ax, 100, ax, 400);
        const TGPPointF head[] = {{ax - 150, 250}, {ax, 400}, {ax + 150, 250}};
        g.DrawLines(arrow, head);
        const float di = Disc.InnerDiameter, d = Disc.OuterDiameter;
        // Unlike on a label sheet, the position is the centre, so each box starts half a diameter
        // before it.
        g.DrawEllipse(OutlinePen(), TGPRectF(cx - di / 2, cy - di / 2, di, di));
        g.DrawEllipse(OutlinePen(), TGPRectF(cx - d / 2, cy - d / 2, d, d));
        break;
    }
    default:
        break;
    }
    g.Restore(state);
}

// Runs clockwise round the unfolded sleeve: top edge, right flap, second panel below, left flap,
// back to the origin. The flaps sit beside the upper panel only, so the outline is width + 2 * f
// wide and 2 * height high. The path is not reset here, so the caller must pass an empty one. Each
// piece has to start where the last one ended, or a stray line joins them.
void BuildSleevePath(TGPGraphicsPath& path, TGPPointF origin, int flapCorners, float f, float height, float width)
{
    const float x = origin.X, y = origin.Y;
    path.AddLine(x, y, x + width, y);
    switch (flapCorners) {
    case 0: {
        const TGPPointF pts[] = {{x + width, y}, {x + width + f, y}, {x + width + f, y + height}, {x + width, y + height}};
        path.AddLines(pts);
        break;
    }
    case 1: {
        // The corners are cut at 45 degrees, so with f 100 the outer edge is 200 shorter than the
        // panel. The height must exceed 2 * f, or the edge turns back on itself.
        const TGPPointF pts[] = {
            {x + width, y}, {x + width + f, y + f}, {x + width + f, y + height - f}, {x + width, y + height}};
        path.AddLines(pts);
        break;
    }
    default:
        // Quarter circles of radius f, whose boxes are 2 * f wide and centred on the fold, so the
        // arc starts exactly at the corner of the panel.
        path.AddArc(x + width - f, y, 2 * f, 2 * f, -90, 90);
        path.AddLine(x + width + f, y + f, x + width + f, y + height - f);
        path.AddArc(x + width - f, y + height - 2 * f, 2 * f, 2 * f, 0, 90);
        break;
    }
    // Goes down, across and up again, ending at the lower left corner of the upper panel, where
    // the left flap begins.
    const TGPPointF back[] = {
        {x + width, y + height}, {x + width, y + 2 * height}, {x, y + 2 * height}, {x, y + height}};
    path.AddLines(back);
    switch (flapCorners) {
    case 0: {
        // The left flap runs from bottom to top to keep the direction of the outline, the reverse
        // of the right one.
        const TGPPointF pts[] = {{x, y + height}, {x - f, y + height}, {x - f, y}, {x, y}};
        path.AddLines(pts);
        break;
    }
    case 1: {
        const TGPPointF pts[] = {{x, y + height}, {x - f, y + height - f}, {x - f, y + f}, {x, y}};
        path.AddLines(pts);
        break;
    }
    default:
        // Angles grow clockwise from the right: 90 to 180 leads from the panel's lower corner to
        // the flap's outer edge, and 180 to 270 below leads back to the origin.
        path.AddArc(x - f, y + height - 2 * f, 2 * f, 2 * f, 90, 90);
        path.AddLine(x - f, y + height - f, x - f, y + f);
        path.AddArc(x - f, y, 2 * f, 2 * f, 180, 90);
        break;
    }
}

/*
 * Keeps, copies, stores and paints a frame field whose look FrameKind selects. ReadFrom picks the
 * current or an older record layout by LoadedContentVersion, and both layouts share the block
 * readers for the single kinds; WriteTo produces the current layout, so its order has to match
 * ReadCurrent value for value. Draw leads to DrawFrame, which insets the rectangle, may fit it to
 * the picture and passes it to the painter of the kind. The line and pattern painters work on
 * limited copies from Drawable, so damaged values survive loading and saving. Where fill and
 * picture are painted before or after the frame depends on FillInnerOnly and the kind.
 */
#include "document/TFeldRahmen.h"

#include "document/FieldPainting.h"
#include "document/FrameCorners.h"
#include "document/FramePatterns.h"
#include "document/FrameSymbols.h"
#include "fills/FillSupport.h"
#include "fills/TBlendInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "fills/TGPHatchInfo.h"
#include "fills/TGPTextures.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/TBild.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/base/Cp1252.h"
#include "platform/gdiplus/TGPPen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

// Smallest stored sizes of the records that a count announces: every
// Integer takes at least two bytes, every Boolean one.
constexpr qint64 MinIntegerBytes = 2;
// The 22 Integers are seven single values up to Length, eight parts, PartRest, four rises, the
// colour count and ColourSpacing; the 3 are the Booleans. That makes 47 bytes for a band without
// colours. A value added to the pattern record has to be counted here too.
constexpr qint64 MinPatternBytes = 22 * MinIntegerBytes + 3;

// A corner size or thickness for drawing on r: beyond the rectangle's size
// they look no different at that size, and would only cost time.
float Limited(qint32 value, const TGPRectF& r)
{
    // The absolute values keep the limit from going negative when a shrunk rectangle has turned
    // inside out; std::clamp needs its lower bound not above its upper one. On a 100 by 40
    // rectangle 500 becomes 100 and -500 becomes -100.
    const float limit = std::max(std::abs(r.Width), std::abs(r.Height));
    return std::clamp(float(value), -limit, limit);
}

// A line or a band as the frame dialog lets a user make it: values beyond
// its ranges (only a damaged record has them) draw as the nearest it allows,
// so every line advances and every band stays within the time the densest
// band the dialogs make takes. The record keeps its values.
TRLinienInfo Drawable(const TRLinienInfo& l)
{
    // Colour, alpha and corner kind pass through as stored. The least thickness of 1 matters most:
    // with thickness 0 and distance 0 the next line would lie on the same rectangle.
    TRLinienInfo d = l;
    d.Thickness = std::clamp(l.Thickness, 1, 50);    // 0.1 to 5 mm
    d.Distance = std::clamp(l.Distance, 0, 100);     // 0 to 10 mm
    d.CornerSize = std::clamp(l.CornerSize, 10, 500); // 1 to 50 mm
    return d;
}

// The same for a pattern band. PartRest, the rises, the flags and the colour list are copied
// unlimited.
TRMusterInfo Drawable(const TRMusterInfo& b)
{
    // The parts' inputs of the pattern dialog, in percent of the period.
    static constexpr std::array<std::pair<qint32, qint32>, 8> PartRanges = {
        {{0, 50}, {-90, 150}, {-50, 70}, {-90, 150}, {-50, 70}, {-90, 150}, {-50, 70}, {-90, 150}}};
    TRMusterInfo d = b;
    d.Thickness = std::clamp(b.Thickness, 1, 20); // 0.1 to 2 mm
    d.Distance = std::clamp(b.Distance, 0, 100);  // 0 to 10 mm
    d.HeightOut = std::clamp(b.HeightOut, 0, 100);
    d.HeightIn = std::clamp(b.HeightIn, 0, 100);
    // The lower bound keeps the period above zero, also for a band just added by AddMusterInfos,
    // whose Length is still 0.
    d.Length = std::clamp(b.Length, MinPatternLength, 500); // 1 to 50 mm
    // Part i is held to the range at the same index, so a first part of 60 percent draws as 50,
    // while 60 is allowed for the second. The table has to keep the order of Parts.
    for (size_t i = 0; i < d.Parts.size(); ++i)
        d.Parts[i] = std::clamp(b.Parts[i], PartRanges[i].first, PartRanges[i].second);
    d.ColourSpacing = std::clamp(b.ColourSpacing, 10, 500); // 1 to 50 mm
    return d;
}

// Strokes the closed figures of the path with the stroke inside them: a
// pen of twice the width, clipped to the figures.
void DrawInset(TGPGraphics& graphics, ARGB colour, float width, const TGPGraphicsPath& path)
{
    // Restores the clip on return; otherwise the next figure would be cut to this one as well.
    // Intersect keeps a clip that was set before.
    TGraphicsStateSaver state(graphics);
    graphics.SetClip(path, TGPCombineMode::Intersect);
    // The pen is centred on the path, so half of it falls outside and is clipped away: for a width
    // of 4 a pen of 8 leaves 4 visible inside the edge.
    graphics.DrawPath(TGPPen(colour, 2 * width), path);
}

// The line's colour with its own alpha byte; the transparent markers of
// platform colours do not apply here.
ARGB LineArgb(const TRLinienInfo& line)
{
    const quint32 c = line.Colour;
    // Red and blue change places because the stored order is 0x00BBGGRR: 0xFF0000 with alpha 255
    // becomes 0xFF0000FF, an opaque blue. The alpha is widened before the shift so that its top
    // bit stays unsigned.
    return (ARGB(line.Alpha) << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A one-character string as its Windows-1252 byte. Records of this
// program's earlier versions wrote characters above 127 in UTF-8: those
// come back as the byte of the same character. Longer strings are a read
// error.
quint8 ReadCharByte(TReader& reader)
{
    const QString c = reader.ReadString();
    if (c.size() > 1)
        throw EReadError();
    // An empty string is accepted and gives the character 0.
    if (c.isEmpty())
        return 0;
    bool lossless = false;
    const QByteArray byte = EncodeCp1252(c, &lossless);
    // A character without a Windows-1252 byte loads as a question mark and does not fail the whole
    // record.
    return lossless && byte.size() == 1 ? quint8(byte[0]) : quint8('?');
}

// Reads one optional metafile symbol: a presence flag, then the bytes, the height and the width.
// An absent symbol clears what the field held before.
void ReadMeta(TReader& reader, std::unique_ptr<TRSMetaInfo>& meta)
{
    if (!reader.ReadBoolean()) {
        meta.reset();
        return;
    }
    // Filled aside and handed over at the end, so a read error halfway leaves the old symbol in
    // place.
    auto m = std::make_unique<TRSMetaInfo>();
    reader.ReadBinaryValue([&](QIODevice& data) { m->Metafile = data.readAll(); });
    m->Height = reader.ReadInteger();
    m->Width = reader.ReadInteger();
    meta = std::move(m);
}

// Counterpart of ReadMeta with height before width; a null symbol is stored as the flag alone.
void WriteMeta(TWriter& writer, const TRSMetaInfo* meta)
{
    writer.WriteBoolean(meta != nullptr);
    if (!meta)
        return;
    writer.WriteBinary(meta->Metafile);
    writer.WriteInteger(meta->Height);
    writer.WriteInteger(meta->Width);
}

// A deep copy, since both fields own their symbols and may replace or drop them separately.
std::unique_ptr<TRSMetaInfo> CopyMeta(const std::unique_ptr<TRSMetaInfo>& meta)
{
    return meta ? std::make_unique<TRSMetaInfo>(*meta) : nullptr;
}

// Fits one side of the frame (start, extent) to the picture's span plus
// the frame thickness t on both ends: kept at the start (0), around the
// picture (1) or kept at the end (2).
void FitSpan(float& start, float& extent, float pictureStart, float pictureExtent, float t, int align)
{
    // With a frame from 0 to 100, a picture from 30 to 70 and t = 5, the new extent is 50.
    // Alignment 0 gives 0 to 50, 1 gives 25 to 75 and 2 gives 50 to 100. Other values leave the
    // side as it is.
    const float e = pictureExtent + 2 * t;
    switch (align) {
    case 0: extent = e; break;
    case 1:
        start = pictureStart - t;
        extent = e;
        break;
    case 2:
        // The start has to be moved first, because it needs the old extent to find the fixed end.
        start = start + extent - e;
        extent = e;
        break;
    default: break;
    }
}

} // namespace

// Gives a new field usable settings for lines and patterns at once, so that switching FrameKind
// has something to draw. ReadFrom later replaces just the settings its record holds.
TFeldRahmen::TFeldRahmen(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldBasis(bereich, view, x, y), Fill(TFillInfo::CreateBlend(2, 0xFFFFFF00, 0xFF008000, false, 1)),
      Picture(std::make_unique<TBild>())
{
    Typ = ftRahmen;
    // The values are colour, alpha, thickness, distance, corner kind and corner size. In platform
    // colour order this is a blue, a thicker red and another blue line, which take up 2+5 + 4+5 +
    // 2+5 = 23 units.
    Lines = {{0xFF0000, 255, 2, 5, 0, 20}, {0x0000FF, 255, 4, 5, 0, 20}, {0xFF0000, 255, 2, 5, 0, 20}};
    TRMusterInfo band;
    band.Colour = 0x008000;
    band.Thickness = 2;
    band.Distance = 50;
    band.HeightOut = 25;
    band.HeightIn = 25;
    band.Length = 100;
    // The parts add up to 87 percent of the period, and the rest of 13 below completes the 100.
    band.Parts = {12, 0, 25, 0, 25, 0, 25, 0};
    band.PartRest = 13;
    band.Oscillating = true;
    // Red, yellow and green in platform colour order. UseColourSequence stays off, so the list is
    // just a prepared choice.
    band.Colours = {0x0000FF, 0x00FFFF, 0x008000};
    band.ColourSpacing = 100;
    Patterns = {band};
}

// Defined here because the header only declares TFillInfo and TBild; their unique pointers need
// the complete types to delete them.
TFeldRahmen::~TFeldRahmen() = default;

// FrameKind comes unchecked from the record, so a value outside the known kinds is possible and
// yields an empty name.
QString TFeldRahmen::GetTypName() const
{
    switch (FrameKind) {
    case rkLinien: return QStringLiteral("Linien-Rahmen");
    case rkBilder: return QStringLiteral("Bilder-Rahmen");
    case rkSymbol: return QStringLiteral("Symbol-Rahmen");
    case rkMuster: return QStringLiteral("Muster-Rahmen");
    case rkSchmuck: return QStringLiteral("Schmuck-Rahmen");
    default: return QString();
    }
}

void TFeldRahmen::Assign(const TFeldBasis& other)
{
    TFeldBasis::Assign(other);
    // From another kind of field only the base part is taken over. The test for self-assignment
    // comes with it.
    const auto* o = dynamic_cast<const TFeldRahmen*>(&other);
    if (!o || o == this)
        return;
    FrameKind = o->FrameKind;
    FillInnerOnly = o->FillInnerOnly;
    // Fill and picture are assigned into the existing objects, which stay owned by this field; the
    // pointers themselves do not change.
    Fill->Assign(o->Fill.get());
    Picture->Assign(*o->Picture);
    PictureShown = o->PictureShown;
    FitToPicture = o->FitToPicture;
    PictureAlignH = o->PictureAlignH;
    PictureAlignV = o->PictureAlignV;
    Lines = o->Lines;
    Patterns = o->Patterns;
    BevelKind = o->BevelKind;
    BandWidth = o->BandWidth;
    BandFillKind = o->BandFillKind;
    BandColour = o->BandColour;
    TextureName = o->TextureName;
    // Copying the bare pointer is enough, as the texture list holds the image and neither field
    // deletes it.
    TextureImage = o->TextureImage;
    SymbolSource = o->SymbolSource;
    SymbolChar = o->SymbolChar;
    SymbolHorz = CopyMeta(o->SymbolHorz);
    SymbolVert = CopyMeta(o->SymbolVert);
    SymbolTurn = o->SymbolTurn;
    SymbolDistance = o->SymbolDistance;
    SymbolFixedDistance = o->SymbolFixedDistance;
    SymbolVariation = o->SymbolVariation;
    SymbolMinPercent = o->SymbolMinPercent;
}

// Appends lines with default values, among them thickness 0, for the caller to fill in. Zero and
// negative counts do nothing. MaxFrameLines is not enforced here, and WriteTo stores no lines
// beyond it.
void TFeldRahmen::AddLinienInfos(int count)
{
    if (count > 0)
        Lines.resize(Lines.size() + size_t(count));
}

// Works like AddLinienInfos, with MaxFrameBands as the limit in WriteTo.
void TFeldRahmen::AddMusterInfos(int count)
{
    if (count > 0)
        Patterns.resize(Patterns.size() + size_t(count));
}

void TFeldRahmen::SetSymbolHorz(const QByteArray& metafile, qint32 width, qint32 height)
{
    // TRSMetaInfo lists Height before Width, the reverse of the parameters, so the two change
    // places in the initializer.
    SymbolHorz = std::make_unique<TRSMetaInfo>(TRSMetaInfo{metafile, height, width});
}

void TFeldRahmen::SetSymbolVert(const QByteArray& metafile, qint32 width, qint32 height)
{
    SymbolVert = std::make_unique<TRSMetaInfo>(TRSMetaInfo{metafile, height, width});
}

void TFeldRahmen::ClearSymbolVert()
{
    SymbolVert.reset();
}

void TFeldRahmen::SetBildDatei(const QString& name)
{
    // An unchanged name is skipped only when it is empty or its image was found. A name that had
    // no image is looked up again, so a texture that has since become known is picked up.
    if (name == TextureName && (name.isEmpty() || TextureImage))
        return;
    TextureName = name;
    if (name.isEmpty()) {
        TextureImage = nullptr;
        return;
    }
    // A name the texture list lacks is kept: the band then draws without
    // its texture, and the document keeps the name for where it is
    // installed.
    TextureImage = TextureImageByName(name);
}

// Adds the symbol font whatever FrameKind is, and leaves out a name already in the list.
void TFeldRahmen::CollectFonts(QStringList& fonts) const
{
    if (!fonts.contains(SymbolChar.FontName))
        fonts.append(SymbolChar.FontName);
}

// Reports the fill alone; the extra picture under PictureShown does not count.
bool TFeldRahmen::HasFuellung() const
{
    return Fill->Filled;
}

void TFeldRahmen::SetFuellungBild(const QString& fileName, const TDecodedPicture* decoded)
{
    Fill->SetImageFile(fileName, decoded);
    // Setting the image does not rely on the fill being switched on already: HasFuellung and
    // DrawLinien go by this flag.
    Fill->Filled = true;
}

void TFeldRahmen::FlagUsedStrukturen()
{
    Fill->MarkStructureUsed();
}

// --- record ------------------------------------------------------------------------------------

void TFeldRahmen::WriteTo(TWriter& writer)
{
    // The tag stands before the base part, while ReadFrom begins with the base part, so the tag
    // has to be consumed before ReadFrom is called.
    writer.WriteInteger(FeldTagOf(ftRahmen));
    TFeldBasis::WriteTo(writer);
    writer.WriteInteger(FrameKind);
    Fill->WriteTo(writer);
    Picture->WriteTo(writer, false);
    writer.WriteBoolean(PictureShown);
    writer.WriteBoolean(FitToPicture);
    writer.WriteInteger(PictureAlignH);
    writer.WriteInteger(PictureAlignV);
    writer.WriteBoolean(FillInnerOnly);
    // Only the block of the current kind is stored. Settings made for the other kinds are not in
    // the record and do not survive saving and loading.
    switch (FrameKind) {
    case rkLinien: {
        // No more lines than the reader takes.
        const size_t count = std::min(Lines.size(), size_t(MaxFrameLines));
        writer.WriteInteger(qint32(count));
        for (const TRLinienInfo& l : std::span(Lines).first(count)) {
            writer.WriteInteger(qint32(l.Colour));
            writer.WriteInteger(l.Thickness);
            writer.WriteInteger(l.Distance);
            writer.WriteInteger(l.CornerKind);
            writer.WriteInteger(l.CornerSize);
            writer.WriteInteger(l.Alpha);
        }
        break;
    }
    case rkBilder:
        writer.WriteInteger(BevelKind);
        writer.WriteInteger(BandWidth);
        writer.WriteInteger(BandFillKind);
        writer.WriteInteger(qint32(BandColour));
        writer.WriteString(TextureName);
        break;
    case rkSymbol:
        writer.WriteInteger(SymbolSource);
        // Announces the character settings that follow; ReadSymbolBlock skips them when this flag
        // is false.
        writer.WriteBoolean(true);
        writer.WriteString(SymbolChar.FontName);
        writer.WriteInteger(SymbolChar.Size);
        writer.WriteInteger(qint32(SymbolChar.Colour));
        // The character as the one Windows-1252 byte it is, so that every
        // byte is written back as it was read.
        writer.WriteValue(vaString);
        // The 1 is the length byte of the short string, followed by its single character.
        // ReadCharByte reads it back.
        writer.Write(std::array<quint8, 2>{1, SymbolChar.Character}.data(), 2);
        WriteMeta(writer, SymbolHorz.get());
        WriteMeta(writer, SymbolVert.get());
        writer.WriteBoolean(SymbolTurn);
        writer.WriteInteger(SymbolDistance);
        writer.WriteBoolean(SymbolFixedDistance);
        writer.WriteInteger(SymbolVariation);
        writer.WriteInteger(SymbolMinPercent);
        break;
    case rkMuster: {
        // Bands past the limit are left out, as ReadPatternBlock rejects a record with more than
        // MaxFrameBands.
        const size_t count = std::min(Patterns.size(), size_t(MaxFrameBands));
        writer.WriteInteger(qint32(count));
        for (const TRMusterInfo& p : std::span(Patterns).first(count)) {
            writer.WriteInteger(p.PatternType);
            writer.WriteInteger(qint32(p.Colour));
            writer.WriteInteger(p.Thickness);
            writer.WriteInteger(p.Distance);
            writer.WriteBoolean(p.Dynamic);
            writer.WriteInteger(p.HeightOut);
            writer.WriteInteger(p.HeightIn);
            writer.WriteInteger(p.Length);
            for (qint32 part : p.Parts)
                writer.WriteInteger(part);
            writer.WriteInteger(p.PartRest);
            for (quint8 rise : p.Rises)
                writer.WriteInteger(rise);
            writer.WriteBoolean(p.UseColourSequence);
            writer.WriteBoolean(p.Oscillating);
            // The colours carry their own count, so an empty sequence is stored as a 0 and takes
            // no further space.
            writer.WriteInteger(qint32(p.Colours.size()));
            for (quint32 c : p.Colours)
                writer.WriteInteger(qint32(c));
            writer.WriteInteger(p.ColourSpacing);
        }
        break;
    }
    default: break;
    }
}

void TFeldRahmen::ReadFrom(TReader& reader)
{
    TFeldBasis::ReadFrom(reader);
    // LoadedContentVersion belongs to the document being loaded and has to be set before its
    // fields are read.
    if (LoadedContentVersion >= 13)
        ReadCurrent(reader);
    else
        ReadOld(reader);
}

void TFeldRahmen::ReadMemberFrom(TReader& reader)
{
    ReadFrom(reader);
}

// Mirrors WriteTo after the base part. The narrow fields keep just the low byte of the stored
// Integer, and an unknown FrameKind reads no block, just as WriteTo stores none for it.
void TFeldRahmen::ReadCurrent(TReader& reader)
{
    FrameKind = quint8(reader.ReadInteger());
    Fill->ReadFrom(reader);
    Picture->ReadFrom(reader, LoadedContentVersion, false);
    PictureShown = reader.ReadBoolean();
    FitToPicture = reader.ReadBoolean();
    PictureAlignH = quint8(reader.ReadInteger());
    PictureAlignV = quint8(reader.ReadInteger());
    FillInnerOnly = reader.ReadBoolean();
    switch (FrameKind) {
    case rkLinien: ReadLines(reader, true, true); break;
    case rkBilder: ReadBandBlock(reader); break;
    case rkSymbol: ReadSymbolBlock(reader); break;
    case rkMuster: ReadPatternBlock(reader); break;
    default: break;
    }
}

// Reads records before content version 13. They hold one fill kind with the data of several kinds
// side by side, so all of it has to be read to stay in step, even though at most one part is used.
void TFeldRahmen::ReadOld(TReader& reader)
{
    FrameKind = quint8(reader.ReadInteger());
    // The old number is mapped first, because both the choice of the fill layer and the picture
    // rule further down compare it with the present kinds.
    const quint8 fillKind = MapOldFillKind(reader.ReadInteger());
    const TBlendRec blend = LoadedContentVersion < 10 ? ReadBlendRecNoAlpha(reader) : ReadBlendRecAlpha(reader);
    const QString texture = reader.ReadString();
    THatchRec hatch;
    // Hatch data exists from version 10 on, the same version that brought alpha values to the
    // blend.
    if (LoadedContentVersion >= 10)
        ReadHatchRec(reader, hatch);
    switch (fillKind) {
    case fkBlending: Fill->SetFirstLayer(TFillPtr(TFillBlending::CreateFromRec(blend).release())); break;
    case fkTexture: Fill->SetFirstLayer(TFillPtr(TFillTexture::CreateNamed(texture).release())); break;
    case fkHatch: Fill->SetFirstLayer(TFillPtr(TFillHatch::CreateFromRec(hatch).release())); break;
    default: Fill->SetFirstLayer(NoFillPtr()); break;
    }
    // The old record has no separate flag for this, so it follows from whether a real layer was
    // set above.
    Fill->Filled = Fill->FirstLayer() != NoFill();
    Picture->ReadFrom(reader, LoadedContentVersion, false);
    // This depends on the format version, not the content version. Older records have no picture
    // switches: with an image as fill kind, which gets no layer above, the image appears as the
    // shown picture instead.
    if (LoadedFormatVersion > 7) {
        PictureShown = reader.ReadBoolean();
        FitToPicture = reader.ReadBoolean();
        PictureAlignH = quint8(reader.ReadInteger());
        PictureAlignV = quint8(reader.ReadInteger());
    } else if (fillKind == fkImage) {
        PictureShown = true;
    }
    FillInnerOnly = reader.ReadBoolean();
    switch (FrameKind) {
    // Before version 9 a line has three values, in version 9 five with the corners, and from 10 on
    // six with the alpha.
    case rkLinien: ReadLines(reader, LoadedContentVersion >= 9, LoadedContentVersion >= 10); break;
    case rkBilder: ReadBandBlock(reader); break;
    case rkSymbol:
        // Before version 9 no symbol or pattern block follows, and the field keeps the settings it
        // had.
        if (LoadedContentVersion >= 9)
            ReadSymbolBlock(reader);
        break;
    case rkMuster:
        if (LoadedContentVersion >= 9)
            ReadPatternBlock(reader);
        break;
    default: break;
    }
}

void TFeldRahmen::ReadLines(TReader& reader, bool corners, bool alpha)
{
    // A count needs its records in the bytes left: a damaged count is a
    // read error, not a huge array.
    const int perLine = 3 + (corners ? 2 : 0) + (alpha ? 1 : 0);
    // A line takes at least 6 bytes in the oldest layout and 12 in the current one.
    const qint32 count = reader.ReadListCount(MinIntegerBytes * perLine);
    if (count > MaxFrameLines)
        throw EReadError();
    // Built aside and moved in at the end, so a read error does not leave a half-read list in
    // Lines.
    TRLinienInfos lines(static_cast<size_t>(count));
    for (TRLinienInfo& l : lines) {
        l.Colour = quint32(reader.ReadInteger());
        l.Thickness = reader.ReadInteger();
        l.Distance = reader.ReadInteger();
        l.CornerKind = corners ? quint8(reader.ReadInteger()) : 0;
        // Layouts without corners or alpha get the corner size 20 and full opacity, the same as a
        // new field.
        l.CornerSize = corners ? reader.ReadInteger() : 20;
        l.Alpha = alpha ? quint8(reader.ReadInteger()) : 255;
    }
    Lines = std::move(lines);
}

void TFeldRahmen::ReadBandBlock(TReader& reader)
{
    BevelKind = quint8(reader.ReadInteger());
    BandWidth = reader.ReadInteger();
    BandFillKind = quint8(reader.ReadInteger());
    BandColour = quint32(reader.ReadInteger());
    // Goes through the setter so that TextureImage is looked up together with the name.
    SetBildDatei(reader.ReadString());
}

void TFeldRahmen::ReadSymbolBlock(TReader& reader)
{
    SymbolSource = quint8(reader.ReadInteger());
    // Without the flag no character settings follow, and SymbolChar keeps its present values.
    if (reader.ReadBoolean()) {
        SymbolChar.FontName = reader.ReadString();
        SymbolChar.Size = reader.ReadInteger();
        SymbolChar.Colour = quint32(reader.ReadInteger());
        SymbolChar.Character = ReadCharByte(reader);
    }
    ReadMeta(reader, SymbolHorz);
    ReadMeta(reader, SymbolVert);
    SymbolTurn = reader.ReadBoolean();
    SymbolDistance = reader.ReadInteger();
    SymbolFixedDistance = reader.ReadBoolean();
    SymbolVariation = quint8(reader.ReadInteger());
    SymbolMinPercent = reader.ReadInteger();
}

void TFeldRahmen::ReadPatternBlock(TReader& reader)
{
    const qint32 count = reader.ReadListCount(MinPatternBytes);
    // The bytes left may allow far more bands than this, so the limit is checked separately and
    // before the array is made.
    if (count > MaxFrameBands)
        throw EReadError();
    TRMusterInfos patterns(static_cast<size_t>(count));
    for (TRMusterInfo& p : patterns) {
        p.PatternType = quint8(reader.ReadInteger());
        p.Colour = quint32(reader.ReadInteger());
        p.Thickness = reader.ReadInteger();
        p.Distance = reader.ReadInteger();
        p.Dynamic = reader.ReadBoolean();
        p.HeightOut = reader.ReadInteger();
        p.HeightIn = reader.ReadInteger();
        p.Length = reader.ReadInteger();
        for (qint32& part : p.Parts)
            part = reader.ReadInteger();
        p.PartRest = reader.ReadInteger();
        for (quint8& rise : p.Rises)
            rise = quint8(reader.ReadInteger());
        p.UseColourSequence = reader.ReadBoolean();
        p.Oscillating = reader.ReadBoolean();
        // This count is checked against the bytes left as well, at two bytes a colour, before the
        // list grows.
        p.Colours.resize(size_t(reader.ReadListCount(MinIntegerBytes)));
        for (quint32& c : p.Colours)
            c = quint32(reader.ReadInteger());
        p.ColourSpacing = reader.ReadInteger();
    }
    Patterns = std::move(patterns);
}

// --- drawing -----------------------------------------------------------------------------------

void TFeldRahmen::Draw(TMyGraphics& graphics)
{
    // Undoes changes to the graphics state on both ways out, the early return of the draft mode
    // included.
    TGraphicsStateSaver restore(graphics);
    BeginDraw(graphics);
    DrawBase(graphics);
    if (FeldDraftMode) {
        DrawDraftName(graphics, DrawRect, GetTypName());
        return;
    }
    DrawFrame(graphics, TGPRectF(DrawRect));
}

float TFeldRahmen::FrameThickness() const
{
    // Without FillInnerOnly the fill and the picture lie under the frame, which then needs no room
    // around the picture.
    if (!FillInnerOnly)
        return 0;
    float t = 0;
    switch (FrameKind) {
    case rkLinien:
        // The distance after the last line counts too, as DrawLinien also steps over it: a new
        // field's lines give 23.
        for (const TRLinienInfo& l : Lines)
            t += float(l.Thickness) + float(l.Distance);
        return t;
    case rkBilder: return float(BandWidth);
    case rkMuster:
        if (Patterns.empty())
            return 0;
        // The first band's thickness counts once extra, matching the inset DrawMuster makes before
        // its first band. A new field's band gives 2 + 50 + 2 = 54.
        t = float(Patterns.front().Thickness);
        for (const TRMusterInfo& p : Patterns)
            t += float(p.Distance) + float(p.Thickness);
        return t;
    default: return 0;
    }
}

void TFeldRahmen::DrawFrame(TGPGraphics& graphics, const TGPRectF& rect)
{
    TGPRectF R = Shrunk(rect, Abstand);
    // Symbol frames are left out: FrameThickness has no value for them but 0.
    if (PictureShown && FitToPicture && FrameKind != rkSymbol) {
        const float t = FrameThickness();
        // The picture is placed in the room inside the frame, then the thickness is added back. In
        // a frame 200 wide with t = 23 there is room for 154; a picture 100 wide shrinks the frame
        // to 146, while one of 154 gives 200 again and changes nothing. A picture rectangle of
        // width 0 leaves R alone.
        const TGPRectF P = Picture->CalcBildRect(Shrunk(R, t));
        if (P.Width != 0) {
            if (P.Width < R.Width)
                FitSpan(R.X, R.Width, P.X, P.Width, t, PictureAlignH);
            if (R.Height > P.Height)
                FitSpan(R.Y, R.Height, P.Y, P.Height, t, PictureAlignV);
        }
    }
    switch (FrameKind) {
    case rkLinien: DrawLinien(graphics, R); break;
    case rkBilder: DrawBilderRahmen(graphics, R); break;
    case rkSymbol: DrawSymbole(graphics, R); break;
    case rkMuster: DrawMuster(graphics, R); break;
    // Kinds without a painter draw neither frame nor fill.
    default: InnerRect = R; break;
    }
}

void TFeldRahmen::DrawFill(TGPGraphics& graphics, const TGPRectF& rect)
{
    Fill->Draw(graphics, rect, 0);
    if (PictureShown)
        Picture->Draw(graphics, rect);
}

void TFeldRahmen::DrawLinien(TGPGraphics& graphics, const TGPRectF& R)
{
    // The clip shapes below are taken from the first or the last line, so a frame without lines
    // paints no fill and no picture.
    const bool fills = !Lines.empty() && (PictureShown || Fill->Filled);
    TGPGraphicsPath path;
    if (fills && !FillInnerOnly) {
        const TRLinienInfo first = Drawable(Lines.front());
        TGraphicsStateSaver state(graphics);
        const float t = Limited(first.Thickness, R);
        // The clip starts half a thickness inside R, under the outer line, so the fill does not
        // show beyond the line's outer edge. For a thickness of 4 it is inset by 2.
        AddFrameClipPath(path, Shrunk(R, t / 2), first.CornerKind, Limited(first.CornerSize, R), t);
        graphics.SetClip(path, TGPCombineMode::Intersect);
        DrawFill(graphics, R);
    }
    if (fills && FillInnerOnly) {
        TGPRectF Q = R;
        for (const TRLinienInfo& line : Lines) {
            const TRLinienInfo l = Drawable(line);
            // Steps inwards just as the drawing loop further down does; the two have to stay alike
            // for the fill to meet the frame.
            Q = Shrunk(Q, float(l.Thickness) + float(l.Distance));
        }
        const TRLinienInfo last = Drawable(Lines.back());
        const float t = Limited(last.Thickness, R);
        // The negative amount enlarges the rectangle by half the last line's thickness. With a new
        // field's lines the inset goes from 23 back to 22.
        Q = Shrunk(Q, -t / 2);
        TGraphicsStateSaver state(graphics);
        AddFrameClipPath(path, Q, last.CornerKind, Limited(last.CornerSize, R), t);
        graphics.SetClip(path, TGPCombineMode::Intersect);
        DrawFill(graphics, Q);
    }
    TGPRectF r = R;
    for (const TRLinienInfo& line : Lines) {
        const TRLinienInfo l = Drawable(line);
        // A line whose rectangle has closed up lies inside the ones drawn
        // before it and would only draw them over again, mirrored.
        if (!r.IsEmptyArea()) {
            const ARGB colour = LineArgb(l);
            // Limited against the present rectangle and not R, since the lines further in have
            // less room.
            const float s = Limited(l.CornerSize, r);
            const float width = Limited(l.Thickness, r);
            if (l.CornerKind == 12) {
                // Corner kind 12 puts a circle of diameter s in the corners and joins them by
                // straight sides through the circles' middles. For a rectangle of 100 by 60 and s
                // = 20 the top side runs from x = 20 to 80 at y = 10.
                const TGPRectF e = Shrunk(r, s);
                const float h = s / 2;
                TGPGraphicsPath sides;
                sides.AddLine(e.GetLeft(), r.GetTop() + h, e.GetRight(), r.GetTop() + h);
                // Begins a new figure; without it the path would join the four sides by slanting
                // lines.
                sides.StartFigure();
                sides.AddLine(r.GetRight() - h, e.GetTop(), r.GetRight() - h, e.GetBottom());
                sides.StartFigure();
                sides.AddLine(e.GetRight(), r.GetBottom() - h, e.GetLeft(), r.GetBottom() - h);
                sides.StartFigure();
                sides.AddLine(r.GetLeft() + h, e.GetBottom(), r.GetLeft() + h, e.GetTop());
                graphics.DrawPath(TGPPen(colour, width), sides);
                for (TGPPointF at : {TGPPointF(r.GetLeft(), r.GetTop()), TGPPointF(r.GetRight() - s, r.GetTop()),
                                     TGPPointF(r.GetRight() - s, r.GetBottom() - s), TGPPointF(r.GetLeft(), r.GetBottom() - s)}) {
                    // The circles are stroked one by one with an emptied path, so that DrawInset
                    // clips to the present circle alone.
                    path.Reset();
                    path.AddEllipse(at.X, at.Y, s, s);
                    DrawInset(graphics, colour, width, path);
                }
            } else {
                AddFramePath(path, r, l.CornerKind, s);
                DrawInset(graphics, colour, width, path);
            }
            if (l.CornerKind == 8 || l.CornerKind == 9)
                FillCornerMarks(graphics, r, TGPSolidBrush(colour), l.CornerKind == 9, s);
        }
        // Advances after a skipped line too, so the rectangle stays closed and InnerRect ends up
        // past the whole set of lines.
        r = Shrunk(r, float(l.Thickness) + float(l.Distance));
    }
    InnerRect = r;
}

void TFeldRahmen::DrawBilderRahmen(TGPGraphics& graphics, const TGPRectF& R)
{
    // A band wider than the frame looks no different at the frame's size.
    const float limit = std::max(std::abs(R.Width), std::abs(R.Height));
    // The inner rectangle comes first because the fill is confined to it here, whatever
    // FillInnerOnly says.
    InnerRect = Shrunk(R, std::clamp(float(BandWidth), -limit, limit));
    DrawFrameBand(graphics, R, *this);
    DrawFill(graphics, InnerRect);
}

void TFeldRahmen::DrawSymbole(TGPGraphics& graphics, const TGPRectF& R)
{
    // Has to precede the symbols, which the fill would otherwise cover.
    if (!FillInnerOnly)
        DrawFill(graphics, R);
    // Metafile symbols need both the source 1 and a horizontal metafile; in other cases the
    // character is drawn. Both functions return the area inside the symbols, so an inner fill can
    // only follow them.
    InnerRect = SymbolSource == 1 && SymbolHorz ? DrawMetaSymbols(graphics, R, *this) : DrawCharSymbols(graphics, R, *this);
    if (FillInnerOnly)
        DrawFill(graphics, InnerRect);
}

void TFeldRahmen::DrawMuster(TGPGraphics& graphics, const TGPRectF& R)
{
    if (!FillInnerOnly)
        DrawFill(graphics, R);
    // The first band starts one thickness inside R; without bands the whole of R is left for the
    // fill.
    TGPRectF Q = Patterns.empty() ? R : Shrunk(R, float(Drawable(Patterns.front()).Thickness));
    for (const TRMusterInfo& record : Patterns) {
        const TRMusterInfo band = Drawable(record);
        // Bands past the closed-up middle add nothing.
        if (Q.IsEmptyArea())
            break;
        // A colour sequence that does not go round once is left out and
        // leaves its rectangle to the next band.
        if (!DrawPatternBand(graphics, Q, band))
            continue;
        // Reached only for a band that was drawn, so just such a band uses up room.
        const float t = float(band.Thickness);
        Q = Shrunk(Q, float(band.Distance) + t);
        Q.X += t;
        Q.Y += t;
    }
    // The inner fill needs the rectangle left over by the bands and therefore comes last.
    if (FillInnerOnly)
        DrawFill(graphics, Q);
}

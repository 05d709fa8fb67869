/*
 * Implements the fills that cover a rectangle, from "no fill" to picture, gradient, texture, hatch
 * and the outline's combined fill. A stored fill enters through ReadFill, which consumes the kind
 * code and leaves the rest to the class's ReadFrom; WriteTo puts the code back in front of the
 * data. Copies are made by building a default object and calling AssignFill on it, so a new data
 * member must be added there to survive Clone. Reading relies on the global LoadedContentVersion
 * being set beforehand for pictures and gradient records.
 */
#include "fills/TFillBasic.h"

#include "fills/FillSupport.h"
#include "fills/TGPTextures.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/TBildBasis.h"
#include "platform/gdiplus/TGPGraphics.h"

void TFillDeleter::operator()(TFillBasic* Fill) const
{
    if (Fill != NoFill())
        delete Fill;
}

TFillBasic* NoFill()
{
    // Never freed: every holder compares against it.
    static TFillBasic* const None = new TFillBasic;
    return None;
}

// The old numbers are permuted, not merely shifted: old 1 becomes 2, old 2 becomes 3 and old 3
// becomes 1. The top bit of the low byte is masked off, so 0x83 gives 3 and thus a picture.
quint8 MapOldFillKind(qint32 Value)
{
    switch (Value & 0x7F) {
    case 1: return fkBlending;
    case 2: return fkTexture;
    case 3: return fkImage;
    case 4: return fkHatch;
    default: return fkNone;
    }
}

namespace {

// A unique_ptr with the default deleter does not convert to one with TFillDeleter, so ownership is
// released and wrapped again. Deleting through TFillBasic later is correct because its destructor
// is virtual.
template <typename T>
TFillPtr Owned(std::unique_ptr<T> Fill)
{
    return TFillPtr(Fill.release());
}

} // namespace

// ---------------------------------------------------------------- TFillBasic

TFillBasic::~TFillBasic() = default;

TFillPtr TFillBasic::ReadFill(TReader& Reader)
{
    // Only the low byte counts: 0x102 reads as kind 2. The code is consumed here, so the ReadFrom
    // of the class created below must start with the first value after it.
    const qint32 Code = Reader.ReadInteger();
    switch (quint8(Code & 0xFF)) {
    case fkNone: return NoFillPtr();
    case fkImage: return Owned(TFillImage::CreateFromReader(Reader));
    case fkBlending: return Owned(TFillBlending::CreateFromReader(Reader));
    case fkTexture: return Owned(TFillTexture::CreateFromReader(Reader));
    case fkHatch: return Owned(TFillHatch::CreateFromReader(Reader));
    default:
        // Nothing tells how many values an unknown kind wrote; reading on
        // would take them for the fields that follow.
        throw EReadError();
    }
}

void TFillBasic::ReadFrom(TReader&) {}

TFillPtr TFillBasic::Clone() const
{
    return NoFillPtr();
}

void TFillBasic::AssignFill(const TFillBasic&) {}

void TFillBasic::Draw(TGPGraphics&, const TGPRectF&, quint8) {}

bool TFillBasic::IsSingleColor() const
{
    return false;
}

void TFillBasic::ClearImageFolder() {}

void TFillBasic::WriteTo(TWriter& Writer) const
{
    // The overrides for kinds 1 to 4 call this first, which gives ReadFill the code it needs to
    // choose the class.
    Writer.WriteInteger(Kind);
}

void TFillBasic::FillPath(TGPGraphics& G, const TGPRectF& Rect, const TGPGraphicsPath& Path)
{
    // A plain colour fills the path itself within the rectangle: a path of
    // many figures (the elements of a pattern over this layer) is filled far
    // quicker than the painter clips to it.
    if (const auto* Blending = dynamic_cast<const TFillBlending*>(this); Blending && Blending->IsSingleColor()) {
        // An outline fill with a plain gradient also reports a single colour, but it is no
        // TFillBlending and therefore takes the clipping route below, where its own Draw respects
        // Filled.
        const TBlendInfo& B = Blending->Blend;
        TGraphicsStateSaver State(G);
        // Keeps the parts of the path outside the rectangle unpainted, as Draw does on the other
        // route.
        G.IntersectClip(Rect);
        G.FillPath(TGPSolidBrush(B.Mode == bfColor2 ? B.Color2 : B.Color1), Path);
        return;
    }
    TGraphicsStateSaver State(G);
    // Intersect keeps a clip the caller has already set in force; replacing it would let the fill
    // spill out.
    G.SetClip(Path, TGPCombineMode::Intersect);
    Draw(G, Rect, 0);
}

// ---------------------------------------------------------------- TFillImage

TFillImage::TFillImage() : FPicture(std::make_unique<TBildBasis>())
{
    Kind = fkImage;
}

TFillImage::~TFillImage() = default;

std::unique_ptr<TFillImage> TFillImage::CreateFromFill(const TFillBasic& Source)
{
    auto F = std::make_unique<TFillImage>();
    // A source of another kind is ignored by AssignFill, so the result is then a fill with an
    // empty default picture rather than a failure.
    F->AssignFill(Source);
    return F;
}

std::unique_ptr<TFillImage> TFillImage::CreateFromBild(const TBildBasis& Picture)
{
    auto F = std::make_unique<TFillImage>();
    F->FPicture->Assign(Picture);
    return F;
}

std::unique_ptr<TFillImage> TFillImage::CreateFromFile(const QString& FileName, const TDecodedPicture* Decoded)
{
    auto F = std::make_unique<TFillImage>();
    F->SetImageFile(FileName, Decoded);
    return F;
}

std::unique_ptr<TFillImage> TFillImage::CreateFromReader(TReader& Reader)
{
    auto F = std::make_unique<TFillImage>();
    F->ReadFrom(Reader);
    return F;
}

void TFillImage::SetImageFile(const QString& FileName, const TDecodedPicture* Decoded)
{
    FPicture->LoadBildFile(FileName, Decoded);
}

void TFillImage::ReadFrom(TReader& Reader)
{
    // The version is the global one of the content being read, so it must be set before any fill
    // is read.
    FPicture->ReadFrom(Reader, LoadedContentVersion, false);
}

TFillPtr TFillImage::Clone() const
{
    return Owned(CreateFromFill(*this));
}

void TFillImage::AssignFill(const TFillBasic& Source)
{
    // Copies the picture's contents into the object this fill already owns, so references obtained
    // from Picture() remain valid. Assigning a fill to itself is skipped.
    if (Source.Kind == fkImage && &Source != this)
        if (const auto* S = dynamic_cast<const TFillImage*>(&Source))
            FPicture->Assign(*S->FPicture);
}

void TFillImage::Draw(TGPGraphics& G, const TGPRectF& Rect, quint8)
{
    FPicture->Draw(G, Rect);
}

void TFillImage::ClearImageFolder()
{
    FPicture->Verzeichnis.clear();
}

void TFillImage::WriteTo(TWriter& Writer) const
{
    TFillBasic::WriteTo(Writer);
    // The false pairs with the one in ReadFrom: both sides must agree on whether the effect block
    // is in the record, or the values after it would be misread.
    FPicture->WriteTo(Writer, false);
}

// ---------------------------------------------------------------- TFillBlending

TFillBlending::TFillBlending()
{
    Kind = fkBlending;
}

std::unique_ptr<TFillBlending> TFillBlending::CreateFromFill(const TFillBasic& Source)
{
    auto F = std::make_unique<TFillBlending>();
    F->AssignFill(Source);
    return F;
}

std::unique_ptr<TFillBlending> TFillBlending::CreateBlend(quint8 Mode, ARGB Color1, ARGB Color2)
{
    auto F = std::make_unique<TFillBlending>();
    F->Blend = TBlendInfo(Mode, Color1, Color2);
    return F;
}

std::unique_ptr<TFillBlending> TFillBlending::CreateSolid(ARGB Color)
{
    // Both colours are set alike, so the fill keeps its colour if the mode is switched between
    // bfColor1 and bfColor2.
    return CreateBlend(bfColor1, Color, Color);
}

std::unique_ptr<TFillBlending> TFillBlending::CreateFromRec(const TBlendRec& Rec)
{
    auto F = std::make_unique<TFillBlending>();
    F->Blend.SetFromRec(Rec);
    return F;
}

std::unique_ptr<TFillBlending> TFillBlending::CreateFromReader(TReader& Reader)
{
    auto F = std::make_unique<TFillBlending>();
    F->ReadFrom(Reader);
    return F;
}

void TFillBlending::SetSolid(ARGB Color)
{
    // Replaces the whole blend, so its other settings go back to what the TBlendInfo constructor
    // gives.
    Blend = TBlendInfo(bfColor1, Color, Color);
}

void TFillBlending::ReadFromOldRec(TReader& Reader)
{
    Blend.ReadOldRec(Reader);
}

void TFillBlending::ReadFromRec(TReader& Reader)
{
    if (LoadedContentVersion < 10)
        Blend.ReadRecNoAlpha(Reader);
    else
        Blend.ReadRecAlpha(Reader);
}

void TFillBlending::ReadFrom(TReader& Reader)
{
    Blend.ReadFrom(Reader);
}

TFillPtr TFillBlending::Clone() const
{
    return Owned(CreateFromFill(*this));
}

void TFillBlending::AssignFill(const TFillBasic& Source)
{
    // Kind alone does not prove the type: a TFillLine whose gradient is active also carries kind
    // 2. The cast keeps it from being read as a TFillBlending.
    if (Source.Kind == fkBlending)
        if (const auto* S = dynamic_cast<const TFillBlending*>(&Source))
            Blend = S->Blend;
}

void TFillBlending::Draw(TGPGraphics& G, const TGPRectF& Rect, quint8)
{
    DrawBlendInfo(G, Rect, Blend);
}

bool TFillBlending::IsSingleColor() const
{
    return Blend.Mode == bfColor1 || Blend.Mode == bfColor2;
}

void TFillBlending::WriteTo(TWriter& Writer) const
{
    TFillBasic::WriteTo(Writer);
    Blend.WriteTo(Writer);
}

// ---------------------------------------------------------------- TFillTexture

TFillTexture::TFillTexture() : Texture(NoTexture())
{
    Kind = fkTexture;
}

std::unique_ptr<TFillTexture> TFillTexture::CreateFromFill(const TFillBasic& Source)
{
    auto F = std::make_unique<TFillTexture>();
    F->AssignFill(Source);
    return F;
}

std::unique_ptr<TFillTexture> TFillTexture::CreateNamed(const QString& Name)
{
    auto F = std::make_unique<TFillTexture>();
    F->Texture = Textures().FindByName(Name);
    return F;
}

std::unique_ptr<TFillTexture> TFillTexture::CreateFromReader(TReader& Reader)
{
    auto F = std::make_unique<TFillTexture>();
    F->ReadFrom(Reader);
    return F;
}

QString TFillTexture::GetTextureName() const
{
    // Texture is dereferenced unchecked here and in SetTextureName. The constructor starts it at
    // NoTexture(), and code that sets the public field must not store null.
    return Texture->Name;
}

void TFillTexture::SetTextureName(const QString& Name)
{
    // Setting the current name again keeps the pointer and a stored missing reference alike. With
    // a new name the old reference is cleared, because it belongs to a texture that is no longer
    // chosen.
    if (Name != Texture->Name) {
        Texture = Textures().FindByName(Name);
        MissingTexture = {};
    }
}

void TFillTexture::ReadFrom(TReader& Reader)
{
    // Pointer and missing reference are set from the same stored reference and belong together;
    // WriteTo hands both on, so a texture the catalogue lacks need not be lost on saving.
    Texture = Textures().ReadRef(Reader, MissingTexture);
}

TFillPtr TFillTexture::Clone() const
{
    return Owned(CreateFromFill(*this));
}

void TFillTexture::AssignFill(const TFillBasic& Source)
{
    if (Source.Kind == fkTexture)
        if (const auto* S = dynamic_cast<const TFillTexture*>(&Source))
        {
            // Only the pointer is copied, since the catalogue owns the texture. Without the
            // missing reference beside it, a clone could not write back a texture that was not
            // found.
            Texture = S->Texture;
            MissingTexture = S->MissingTexture;
        }
}

void TFillTexture::Draw(TGPGraphics& G, const TGPRectF& Rect, quint8)
{
    TGPTexture::FillRect(Texture, G, Rect, false);
}

void TFillTexture::WriteTo(TWriter& Writer) const
{
    TFillBasic::WriteTo(Writer);
    WriteTextureRef(Writer, Texture, MissingTexture);
}

// ---------------------------------------------------------------- TFillHatch

TFillHatch::TFillHatch()
{
    Kind = fkHatch;
}

std::unique_ptr<TFillHatch> TFillHatch::CreateFromFill(const TFillBasic& Source)
{
    auto F = std::make_unique<TFillHatch>();
    F->AssignFill(Source);
    return F;
}

std::unique_ptr<TFillHatch> TFillHatch::CreateFromRec(const THatchRec& Rec)
{
    auto F = std::make_unique<TFillHatch>();
    F->Hatch = TGPHatchInfo::FromRec(Rec);
    return F;
}

std::unique_ptr<TFillHatch> TFillHatch::CreateFromReader(TReader& Reader)
{
    auto F = std::make_unique<TFillHatch>();
    F->ReadFrom(Reader);
    return F;
}

void TFillHatch::ReadFrom(TReader& Reader)
{
    Hatch.ReadFrom(Reader);
}

TFillPtr TFillHatch::Clone() const
{
    return Owned(CreateFromFill(*this));
}

void TFillHatch::AssignFill(const TFillBasic& Source)
{
    if (Source.Kind == fkHatch)
        if (const auto* S = dynamic_cast<const TFillHatch*>(&Source))
            Hatch = S->Hatch;
}

void TFillHatch::Draw(TGPGraphics& G, const TGPRectF& Rect, quint8)
{
    FillRectHatchInfo(G, Rect, Hatch, false, false);
}

void TFillHatch::WriteTo(TWriter& Writer) const
{
    TFillBasic::WriteTo(Writer);
    Hatch.WriteTo(Writer);
}

// ---------------------------------------------------------------- TFillLine

TFillLine::TFillLine()
    : GradientFill(std::make_unique<TFillBlending>()), TextureFill(std::make_unique<TFillTexture>()),
      HatchFill(std::make_unique<TFillHatch>())
{
    // Here Kind names the active sub-fill, so fkNone means that none of them paints. All three
    // sub-fills are created up front and used without null checks; a holder must not reset them.
    Kind = fkNone;
}

std::unique_ptr<TFillLine> TFillLine::CreateBlend(quint8 Mode, ARGB Color1, ARGB Color2, bool Filled)
{
    auto F = std::make_unique<TFillLine>();
    F->Kind = fkBlending;
    F->Filled = Filled;
    F->GradientFill->Blend = TBlendInfo(Mode, Color1, Color2);
    return F;
}

std::unique_ptr<TFillLine> TFillLine::CreateFromReader(TReader& Reader)
{
    auto F = std::make_unique<TFillLine>();
    F->ReadFrom(Reader);
    return F;
}

void TFillLine::ReadFrom(TReader& Reader)
{
    // All five values are read into locals first. If ReadFill throws at an unknown kind, this fill
    // still has its former settings.
    const qint32 Active = Reader.ReadInteger();
    const bool IsFilled = Reader.ReadBoolean();
    const TFillPtr Gradient = ReadFill(Reader);
    const TFillPtr Tex = ReadFill(Reader);
    const TFillPtr Hat = ReadFill(Reader);
    // The active kind is not checked against the three sub-fills; any other value is kept and
    // written back, but Draw paints nothing for it.
    Kind = quint8(Active);
    Filled = IsFilled;
    GradientFill->AssignFill(*Gradient);
    TextureFill->AssignFill(*Tex);
    HatchFill->AssignFill(*Hat);
}

TFillPtr TFillLine::Clone() const
{
    auto F = std::make_unique<TFillLine>();
    F->AssignFill(*this);
    return Owned(std::move(F));
}

void TFillLine::AssignFill(const TFillBasic& Source)
{
    // The type decides here, not Kind, because two outline fills may differ in their active kind
    // and must still be assignable.
    const auto* S = dynamic_cast<const TFillLine*>(&Source);
    if (!S || S == this)
        return;
    Kind = S->Kind;
    Filled = S->Filled;
    GradientFill->AssignFill(*S->GradientFill);
    TextureFill->AssignFill(*S->TextureFill);
    HatchFill->AssignFill(*S->HatchFill);
}

void TFillLine::Draw(TGPGraphics& G, const TGPRectF& Rect, quint8)
{
    if (!Filled)
        return;
    switch (Kind) {
    case fkBlending: GradientFill->Draw(G, Rect, 0); break;
    case fkTexture: TextureFill->Draw(G, Rect, 0); break;
    case fkHatch: HatchFill->Draw(G, Rect, 0); break;
    default: break;
    }
}

bool TFillLine::IsSingleColor() const
{
    // Filled is not consulted: an unfilled outline with an active plain gradient still answers
    // true.
    return Kind == fkBlending && GradientFill->IsSingleColor();
}

void TFillLine::WriteTo(TWriter& Writer) const
{
    // This integer is the active kind, and ReadFill cannot read the record: with 2 it would build
    // a TFillBlending and take the Boolean for gradient data. TFillLine::ReadFrom therefore reads
    // the leading integer itself, unlike the other classes.
    Writer.WriteInteger(Kind);
    Writer.WriteBoolean(Filled);
    GradientFill->WriteTo(Writer);
    TextureFill->WriteTo(Writer);
    HatchFill->WriteTo(Writer);
}

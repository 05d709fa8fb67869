/*
 * Combines up to four coverings of an area: a first layer, a pattern that may paint with a second
 * layer, and a structure on top. The layers and the pattern are owned and deep-copied, while the
 * structure is only pointed to. Setters either change the first or second layer in place or
 * replace it, and the Draw variants set up a clip before ending in Draw. StreamLayout must be
 * right before reading or writing, since it fixes where Filled sits in the record; the readers of
 * old records turn their values into a first layer.
 */
#include "fills/TFillInfo.h"

#include "fills/FillSupport.h"
#include "fills/TGPTextures.h"
#include "fills/TStrukturen.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/TBildBasis.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPPen.h"

#include <QPainter>
#include <QRect>

namespace {

template <typename T>
TFillPtr OwnedFill(std::unique_ptr<T> Fill)
{
    return TFillPtr(Fill.release());
}

// The layer takes Source's data when it is of kind K, else it is replaced
// by a fill of that kind made from Source.
template <typename TKind>
void SetLayerKind(TFillPtr& Layer, quint8 K, const TFillBasic& Source)
{
    // With a source of another kind the two branches differ: SetBlending given a hatch leaves an
    // existing gradient alone, but replaces a texture layer by a default gradient. Source may be
    // the layer itself, because the new fill is built before the old one is released.
    if (Layer->Kind == K && dynamic_cast<TKind*>(Layer.get()) != nullptr)
        Layer->AssignFill(Source);
    else
        Layer = OwnedFill(TKind::CreateFromFill(Source));
}

} // namespace

// Empty layers hold NoFill() and an empty pattern holds NoPattern(), not null, so the methods
// below call through them without checks. Every setter has to keep it that way.
TFillInfo::TFillInfo(bool Filled, quint8 StreamLayout)
    : Structure(NoStructure()), Filled(Filled), StreamLayout(StreamLayout), FFirstLayer(NoFillPtr()),
      FSecondLayer(NoFillPtr()), FPattern(NoPatternPtr())
{
}

std::unique_ptr<TFillInfo> TFillInfo::CreateBlend(quint8 Mode, ARGB Color1, ARGB Color2, bool Filled,
                                                  quint8 StreamLayout)
{
    auto F = std::make_unique<TFillInfo>(Filled, StreamLayout);
    F->FFirstLayer = OwnedFill(TFillBlending::CreateBlend(Mode, Color1, Color2));
    return F;
}

std::unique_ptr<TFillInfo> TFillInfo::CreateCopy(const TFillInfo& Source)
{
    auto F = std::make_unique<TFillInfo>(Source.Filled, Source.StreamLayout);
    F->Assign(&Source);
    return F;
}

std::unique_ptr<TFillInfo> CloneFillInfo(const TFillInfo& Source)
{
    return TFillInfo::CreateCopy(Source);
}

TFillInfo::~TFillInfo() = default;

void TFillInfo::Assign(const TFillInfo* Source)
{
    if (Source == this)
        return;
    if (Source == nullptr) {
        FFirstLayer = NoFillPtr();
        FSecondLayer = NoFillPtr();
        FPattern = NoPatternPtr();
        StructureOn = false;
        Structure = NoStructure();
        Filled = false;
        // A null source also resets the layout, so a record written afterwards has Filled in
        // front, whatever layout this fill had before.
        StreamLayout = 1;
        return;
    }
    // Layers and pattern are cloned, so later edits of one fill do not reach the other. Structure
    // is copied as a pointer and stays shared, and the source's StreamLayout comes along with its
    // contents.
    FFirstLayer = Source->FFirstLayer->Clone();
    FSecondLayer = Source->FSecondLayer->Clone();
    FPattern = TPatternBasic::Clone(Source->FPattern.get());
    StructureOn = Source->StructureOn;
    Structure = Source->Structure;
    Filled = Source->Filled;
    StreamLayout = Source->StreamLayout;
}

// ---------------------------------------------------------------- setters

void TFillInfo::SetFirstLayer(TFillPtr Fill)
{
    if (!Fill)
        Fill = NoFillPtr();
    // Moving the same pointer in would delete the object and then leave FFirstLayer pointing at
    // freed memory. NoFill() given to an empty layer also ends up here.
    if (Fill.get() == FFirstLayer.get()) {
        (void)Fill.release(); // the same object: it stays held once
        return;
    }
    FFirstLayer = std::move(Fill);
}

void TFillInfo::SetSecondLayer(TFillPtr Fill)
{
    if (!Fill)
        Fill = NoFillPtr();
    // Released for the same reason as in SetFirstLayer: two owners of one object would free it
    // twice.
    if (Fill.get() == FSecondLayer.get()) {
        (void)Fill.release();
        return;
    }
    FSecondLayer = std::move(Fill);
}

void TFillInfo::SetPattern(const TPatternBasic* Pattern)
{
    // Unlike the layer setters this one takes no ownership: the caller keeps its pattern and a
    // clone is stored. Only the shared NoPattern() is held as it is.
    if (Pattern == nullptr)
        Pattern = NoPattern();
    if (Pattern == FPattern.get())
        return;
    FPattern = Pattern == NoPattern() ? NoPatternPtr() : TPatternBasic::Clone(Pattern);
}

void TFillInfo::SetImage(const TFillBasic& Source) { SetLayerKind<TFillImage>(FFirstLayer, fkImage, Source); }
void TFillInfo::SetBlending(const TFillBasic& Source) { SetLayerKind<TFillBlending>(FFirstLayer, fkBlending, Source); }
void TFillInfo::SetTexture(const TFillBasic& Source) { SetLayerKind<TFillTexture>(FFirstLayer, fkTexture, Source); }
void TFillInfo::SetHatch(const TFillBasic& Source) { SetLayerKind<TFillHatch>(FFirstLayer, fkHatch, Source); }
void TFillInfo::SetSecondImage(const TFillBasic& Source) { SetLayerKind<TFillImage>(FSecondLayer, fkImage, Source); }
void TFillInfo::SetSecondBlending(const TFillBasic& Source)
{
    SetLayerKind<TFillBlending>(FSecondLayer, fkBlending, Source);
}
void TFillInfo::SetSecondTexture(const TFillBasic& Source)
{
    SetLayerKind<TFillTexture>(FSecondLayer, fkTexture, Source);
}
void TFillInfo::SetSecondHatch(const TFillBasic& Source) { SetLayerKind<TFillHatch>(FSecondLayer, fkHatch, Source); }

void TFillInfo::SetImageFile(const QString& FileName, const TDecodedPicture* Decoded)
{
    // An existing picture fill loads the new file into its own picture object, so references to
    // that object stay valid; a layer of another kind is replaced.
    if (auto* Image = dynamic_cast<TFillImage*>(FFirstLayer.get()))
        Image->SetImageFile(FileName, Decoded);
    else
        FFirstLayer = OwnedFill(TFillImage::CreateFromFile(FileName, Decoded));
}

void TFillInfo::SetSolidColor(ARGB Color)
{
    if (auto* Blend = dynamic_cast<TFillBlending*>(FFirstLayer.get()))
        Blend->SetSolid(Color);
    else
        FFirstLayer = OwnedFill(TFillBlending::CreateSolid(Color));
}

// ---------------------------------------------------------------- drawing

void TFillInfo::Draw(TGPGraphics& G, const TGPRectF& Rect, quint8 Option)
{
    if (!Filled)
        return;
    TGraphicsStateSaver State(G);
    // Intersecting, not replacing, preserves the path clip that DrawInPath and DrawInPathAdjusted
    // set before they call Draw.
    G.SetClip(Rect, TGPCombineMode::Intersect);
    FFirstLayer->Draw(G, Rect, Option);
    // The second layer paints only through the pattern. If the pattern does not ask for it, or the
    // layer is empty, the pattern draws with its own settings.
    if (FPattern->UseSecondLayer && FSecondLayer->Kind != fkNone)
        FPattern->DrawWithFill(G, Rect, *FSecondLayer);
    else
        FPattern->Draw(G, Rect);
    // Comes last so that the structure lies over both the layer and the pattern.
    if (StructureOn)
        TStruktur::FillRect(Structure, G, Rect, false);
}

void TFillInfo::DrawInPath(TGPGraphics& G, const TGPRectF& Rect, const TGPGraphicsPath& Path)
{
    TGraphicsStateSaver State(G);
    G.SetClip(Path, TGPCombineMode::Intersect);
    Draw(G, Rect, 0);
}

void TFillInfo::DrawInPathAdjusted(TGPGraphics& G, const TGPRectF& Rect, const TGPGraphicsPath& Path, float Width,
                                   int Mode)
{
    TGraphicsStateSaver State(G);
    G.SetClip(Path, TGPCombineMode::Intersect);
    TGPRectF R = Rect;
    // Mode 1 grows the area by half the line width, mode 2 shrinks it by as much, and other modes
    // leave it alone. With Width 4 a rectangle 100 wide becomes 104 or 96, as Inflate moves each
    // side by 2.
    if (Mode == 1 || Mode == 2) {
        // Widen turns a path into the outline of its stroke, hence the copy. The band reaches half
        // the width to either side of the original line, which is why adding or removing it moves
        // the edge by that half.
        TGPGraphicsPath Band(Path);
        // The pen is shared, so its width is set right before use and must not be assumed
        // elsewhere.
        SharedPen().SetWidth(Width);
        Band.Widen(SharedPen(), nullptr, 0.25f);
        if (Mode == 1) {
            G.SetClip(Band, TGPCombineMode::Union);
            R.Inflate(Width / 2, Width / 2);
        } else {
            G.SetClip(Band, TGPCombineMode::Exclude);
            R.Inflate(-Width / 2, -Width / 2);
        }
    }
    Draw(G, R, 0);
}

void TFillInfo::DrawPreview(const TFillInfo* Fill, QPainter& Canvas, const QRect& ClientRect)
{
    if (Fill == nullptr) {
        Canvas.save();
        Canvas.fillRect(ClientRect, Qt::white);
        // The cross needs more than 250 by 50 pixels: at 251 by 51 it appears, at 250 by 60 it
        // does not.
        if (ClientRect.width() > 250 && ClientRect.height() > 50) {
            Canvas.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 5));
            Canvas.drawLine(ClientRect.topLeft(), ClientRect.bottomRight());
            Canvas.drawLine(ClientRect.bottomLeft(), ClientRect.topRight());
        }
        Canvas.setPen(QColor(0x80, 0x80, 0x80));
        Canvas.drawText(ClientRect, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Kein Füllung"));
        Canvas.restore();
        return;
    }
    // Model units at 0.4 pixels each, from the paint box's corner.
    Canvas.save();
    Canvas.translate(ClientRect.topLeft());
    Canvas.scale(0.4, 0.4);
    {
        // The inner block ends the graphics object's life before the painter it draws on is
        // restored.
        TMyGraphics G(&Canvas, false, true);
        // The size is converted back to model units: 100 pixels give 250 units, which the scale
        // maps to 100 pixels again.
        const TGPRectF R(0, 0, float(Round(ClientRect.width() / 0.4)), float(Round(ClientRect.height() / 0.4)));
        // The checkerboard shows through translucent colours, and is all that appears when the
        // fill is not Filled.
        G.FillRectangle(SharedCheckerBrush(), R);
        const_cast<TFillInfo*>(Fill)->Draw(G, R, 0);
    }
    Canvas.restore();
}

// ---------------------------------------------------------------- records

void TFillInfo::ReadFrom(TReader& Reader)
{
    // Layout 1 has Filled first and layout 2 has it last. With any other value the record holds no
    // such flag and Filled keeps its current value.
    if (StreamLayout == 1)
        Filled = Reader.ReadBoolean();
    StructureOn = Reader.ReadBoolean();
    // Members are replaced as they are read. If the second layer has an unknown kind, the
    // exception leaves the new first layer beside the old second one.
    FFirstLayer = TFillBasic::ReadFill(Reader);
    FSecondLayer = TFillBasic::ReadFill(Reader);
    FPattern = TPatternBasic::ReadPattern(Reader);
    Structure = Strukturen().ReadRef(Reader);
    if (StreamLayout == 2)
        Filled = Reader.ReadBoolean();
}

void TFillInfo::WriteTo(TWriter& Writer) const
{
    if (StreamLayout == 1)
        Writer.WriteBoolean(Filled);
    Writer.WriteBoolean(StructureOn);
    FFirstLayer->WriteTo(Writer);
    FSecondLayer->WriteTo(Writer);
    FPattern->WriteTo(Writer);
    // A reference is written even for a null structure, because ReadFrom expects one in every
    // record.
    if (Structure != nullptr)
        Structure->WriteRef(Writer);
    else
        NoStructure()->WriteRef(Writer);
    if (StreamLayout == 2)
        Writer.WriteBoolean(Filled);
}

void TFillInfo::ReadOldWithPicture(TReader& Reader)
{
    if (StreamLayout == 1)
        Filled = Reader.ReadBoolean();
    // This record carries the settings of all kinds, whichever is active. Everything must be read
    // before the switch, or the reader would stop short of the record's end.
    const quint8 Kind = MapOldFillKind(Reader.ReadInteger());
    const bool WithAlphas = LoadedContentVersion >= 10;
    const TBlendRec Blend = WithAlphas ? ReadBlendRecAlpha(Reader) : ReadBlendRecNoAlpha(Reader);
    const QString TextureName = Reader.ReadString();
    THatchRec Hatch;
    bool HasHatch = false;
    if (WithAlphas) {
        ReadHatchRec(Reader, Hatch);
        HasHatch = true;
    }
    // Read into a local even when another kind is active; only old kind 3 copies it into the
    // layer. The second layer, pattern and structure are not touched.
    TBildBasis Picture;
    Picture.ReadFrom(Reader, LoadedContentVersion, false);
    if (StreamLayout == 2)
        Filled = Reader.ReadBoolean();
    switch (Kind) {
    case fkImage: FFirstLayer = OwnedFill(TFillImage::CreateFromBild(Picture)); break;
    case fkBlending: FFirstLayer = OwnedFill(TFillBlending::CreateFromRec(Blend)); break;
    case fkTexture: FFirstLayer = OwnedFill(TFillTexture::CreateNamed(TextureName)); break;
    case fkHatch:
        // Records before content version 10 carry no hatch: the default one.
        FFirstLayer = HasHatch ? OwnedFill(TFillHatch::CreateFromRec(Hatch)) : OwnedFill(std::make_unique<TFillHatch>());
        break;
    default: FFirstLayer = NoFillPtr(); break;
    }
}

void TFillInfo::ReadOldValues(TReader& Reader)
{
    const qint32 OldKind = Reader.ReadInteger();
    const quint8 Kind = MapOldFillKind(OldKind);
    TBlendRec Blend;
    Blend.Color1 = quint32(Reader.ReadInteger());
    Blend.Color2 = quint32(Reader.ReadInteger());
    if (LoadedContentVersion >= 10) {
        Blend.Alpha1 = quint8(Reader.ReadInteger());
        Blend.Alpha2 = quint8(Reader.ReadInteger());
    } else {
        // Below content version 10 the record has no alphas: a marker colour stands for full
        // transparency and becomes white with alpha 0, while other colours become opaque.
        const auto Take = [](quint32& Color, quint8& Alpha) {
            if (Color == clTransparentMarker) {
                Color = 0x00FFFFFF;
                Alpha = 0;
            } else {
                Alpha = 255;
            }
        };
        Take(Blend.Color1, Blend.Alpha1);
        Take(Blend.Color2, Blend.Alpha2);
    }
    Blend.Mode = quint8(Reader.ReadInteger());
    Blend.Valid = true;
    THatchRec Hatch;
    // Here the hatch is present at every content version, unlike in ReadOldWithPicture.
    ReadHatchRec(Reader, Hatch);
    const QString TextureName = Reader.ReadString();
    switch (Kind) {
    case fkBlending: FFirstLayer = OwnedFill(TFillBlending::CreateFromRec(Blend)); break;
    case fkTexture: FFirstLayer = OwnedFill(TFillTexture::CreateNamed(TextureName)); break;
    case fkHatch: FFirstLayer = OwnedFill(TFillHatch::CreateFromRec(Hatch)); break;
    default: FFirstLayer = NoFillPtr(); break; // this record holds no picture
    }
    // The record has no flag of its own, so the old kind supplies it: 0x80 masks to 0 and gives
    // false. Old kind 3 gives true although its layer is empty.
    Filled = (OldKind & 0x7F) != 0;
}

void TFillInfo::ReadOldBlend(TReader& Reader)
{
    // Only the first layer changes; Filled and the rest stay as the caller set them.
    FFirstLayer = OwnedFill(TFillBlending::CreateFromRec(ReadOldBlendRec(Reader)));
}

// ---------------------------------------------------------------- housekeeping

void TFillInfo::ClearImageFolders()
{
    // No test of the kind is needed, as fills without a picture inherit an empty ClearImageFolder.
    FFirstLayer->ClearImageFolder();
    FSecondLayer->ClearImageFolder();
}

void TFillInfo::MarkStructureUsed()
{
    // Filled and StructureOn are the conditions under which Draw paints the structure, so one that
    // is switched off is not marked. The mark sits on the shared structure, not on this fill.
    if (Filled && StructureOn && Structure != nullptr)
        Structure->Used = true;
}

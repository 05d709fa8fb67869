/*
 * Holds an embedded OLE object as stored bytes and draws its presentation picture inside a filled
 * area. The field record carries only a flag for the object; the bytes travel in an appendix, so
 * ReadFrom has to run before ReadAppendix. The object is built from the bytes on first use and
 * dropped whenever they are replaced.
 */
#include "document/TFeldObjekt.h"

#include "document/FeldFactory.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPMetafile.h"
#include "platform/ole/TOleObject.h"

TFeldObjekt::TFeldObjekt(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldFlaeche(bereich, view, x, y, false)
{
    Typ = ftObjekt;
    Drehbar = true;
}

TFeldObjekt::~TFeldObjekt() = default;

QString KeinObjektText()
{
    return QStringLiteral("Kein Objekt verfügbar!");
}

QString TFeldObjekt::GetTypName() const
{
    return FeldTypName(ftObjekt);
}

// The field owns the result. The pointer goes stale once ClearPicture, a read or Assign resets the
// object, so callers should not hold on to it.
const TOleObject* TFeldObjekt::Object() const
{
    if (!HasObject())
        return nullptr;
    if (!FObject)
        FObject = std::make_unique<TOleObject>(Storage.Data);
    return FObject.get();
}

// Storage stays, so the next call of Object builds it again.
void TFeldObjekt::ClearPicture()
{
    FObject.reset();
}

void TFeldObjekt::ReadFrom(TReader& reader)
{
    TFeldFlaeche::ReadFrom(reader);
    Stretch = reader.ReadBoolean();
    Abstand = LoadedContentVersion < 13 ? float(reader.ReadInteger()) : float(reader.ReadFloat());
    HasStorage = reader.ReadBoolean();
    // Drops the data of an earlier read; until ReadAppendix has run, the flag may be set with no
    // bytes behind it.
    Storage = TOleStorage();
    FObject.reset();
}

void TFeldObjekt::WriteTo(TWriter& writer)
{
    writer.WriteInteger(FeldTagOf(ftObjekt));
    TFeldFlaeche::WriteTo(writer);
    writer.WriteBoolean(Stretch);
    writer.WriteFloat(Abstand);
    // The same test decides in WriteAppendix, so the flag and the appendix agree.
    writer.WriteBoolean(HasObject());
}

void TFeldObjekt::WriteAppendix(QIODevice& stream)
{
    if (HasObject())
        WriteOleStorage(stream, Storage);
}

void TFeldObjekt::ReadAppendix(QIODevice& stream)
{
    // Without the flag nothing was appended, and the stream must stay where it is.
    if (!HasStorage)
        return;
    Storage = ReadOleStorage(stream);
    FObject.reset();
}

void TFeldObjekt::Draw(TMyGraphics& graphics)
{
    TFeldFlaeche::Draw(graphics);
    const TGPGraphicsState state = BeginDraw(graphics);
    if (!FeldDraftMode) {
        const QRectF c = AdjustContentRect(DrawRect);
        const TGPRectF r(float(c.x()), float(c.y()), float(c.width()), float(c.height()));
        if (AngleDeg != 0)
            graphics.RotateTransform(-AngleDeg);
        const TOleObject* object = Object();
        const TGPImage* picture = object ? object->Presentation() : nullptr;
        if (!picture) {
            graphics.DrawCenteredNote(KeinObjektText(), r, 0xFF000000);
        } else {
            // The stored extent gives the aspect of a fitted object.
            const QSizeF extent = object->ExtentHimetric();
            // An extent of 4000 by 2000 gives a 2 to 1 source; if either side is zero, the
            // picture's own bounds serve instead.
            const TGPRectF source = extent.width() > 0 && extent.height() > 0
                ? TGPRectF(0, 0, float(extent.width()), float(extent.height()))
                : picture->GetBounds();
            const TGPRectF into = Stretch ? r : FitRectFProportional(source, r);
            // Draws the picture and returns false for a metafile that reports it played on the
            // background, true for other images.
            const auto play = [picture, &into](TGPGraphics& on) {
                on.DrawImage(*picture, into);
                const auto* meta = dynamic_cast<const TGPMetafile*>(picture);
                return !meta || !meta->PlayedOnBackground();
            };
            // Played once per zoom on screen, its stored bytes being what it
            // shows.
            if (!FPlayed.Draw(graphics, r, Storage.Data, Stretch ? 1 : 0, play))
                play(graphics);
        }
    }
    graphics.Restore(state);
}

void TFeldObjekt::Assign(const TFeldBasis& other)
{
    TFeldFlaeche::Assign(other);
    if (const auto* o = dynamic_cast<const TFeldObjekt*>(&other)) {
        Storage = o->Storage;
        Stretch = o->Stretch;
        Abstand = o->Abstand;
        // The object was built from the former bytes and must not outlive them.
        FObject.reset();
    }
}

void RegisterObjektFeld()
{
    RegisterFeldKind(ftObjekt, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldObjekt>(bereich, view, x, y);
    });
}

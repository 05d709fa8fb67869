/*
 * Keeps a rich text as an RTF string inside a filled area, stores it in the document record and
 * paints it. Draw lays the area first, measures the text, and then shows it through a kept picture
 * or, when that does not work out, draws it straight onto the surface. Measuring and both ways of
 * drawing share one text cache. Text fields of older documents reach the same class through a
 * converter that has to be registered first.
 */
#include "document/TFeldMengenText.h"

#include "document/FeldFactory.h"
#include "document/FieldPainting.h"
#include "document/PlayedPicture.h"
#include "document/TFeldText.h"
#include "fills/TFillInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/StoredRanges.h"
#include "foundation/stream/TypedStream.h"
#include "text/RtfLayout.h"
#include "platform/fonts/TFontCatalog.h"
#include "text/TTextInfo.h"

#include <QDataStream>

namespace {

// Takes ownership and hands the same field back unless it is an old quantity text; a null pointer
// fails the cast and comes back too. The old field lives until the return, so the new one can
// still copy from it.
std::unique_ptr<TFeldBasis> ConvertOldText(std::unique_ptr<TFeldBasis> feld)
{
    const auto* old = dynamic_cast<const TFeldText*>(feld.get());
    if (!old || !old->IsMengentext())
        return feld;
    return std::make_unique<TFeldMengenText>(*old, old->TextInfo->VertAlign, old->Text);
}

} // namespace

TFeldMengenText::TFeldMengenText(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldFlaeche(bereich, view, x, y, false), RtfText(DefaultRtfText()), FTextCache(std::make_unique<TRtfTextCache>()),
      FPlayed(std::make_unique<TPlayedPicture>())
{
    Typ = ftMengenText;
}

// Defined here because the header only declares the cache and picture types, and unique_ptr needs
// them complete to delete them.
TFeldMengenText::~TFeldMengenText() = default;

TFeldMengenText::TFeldMengenText(const TFeldText& old, int vertAlign, const QString& rtfText)
    : TFeldMengenText(nullptr, old.View, old.PosX, old.PosY)
{
    Bereich = old.Bereich;
    // The base version is called by name: the source is no TFeldMengenText, so the text and
    // alignment follow by hand and Inset keeps its 0.
    TFeldFlaeche::Assign(old);
    // Set again after Assign, so the kind is right whatever the old field brought along.
    Typ = ftMengenText;
    RtfText = rtfText;
    VertAlign = vertAlign;
}

QString TFeldMengenText::DefaultRtfText()
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Arial;}}"
                          "\\viewkind4\\uc1\\pard\\f0\\fs20\\par}");
}

QString TFeldMengenText::GetTypName() const
{
    return QStringLiteral("Mengentextfeld");
}

QRectF TFeldMengenText::AdjustContentRect(const QRectF& rect) const
{
    return TFeldFlaeche::AdjustContentRect(rect.adjusted(Inset, Inset, -Inset, -Inset));
}

// Reads in the order WriteTo writes, but without the leading tag, which must already have been
// consumed.
void TFeldMengenText::ReadFrom(TReader& reader)
{
    TFeldFlaeche::ReadFrom(reader);
    RtfText = reader.ReadString();
    Inset = QuantityTextRanges::Inset.Finite(float(reader.ReadFloat()));
    const qint32 align = reader.ReadInteger();
    // older documents: the low seven bits through the table 0, 1, 2; values
    // outside it are read as top
    const int value = LoadedContentVersion >= 22 ? align : (align & 0x7F);
    // A stored 130 gives 130 & 127 = 2, bottom, before version 22; from 22 on it is out of range
    // and becomes 0.
    VertAlign = value >= 0 && value <= 2 ? value : 0;
}

void TFeldMengenText::ReadMemberFrom(TReader& reader)
{
    ReadFrom(reader);
}

void TFeldMengenText::WriteTo(TWriter& writer)
{
    writer.WriteInteger(FeldTagOf(ftMengenText));
    TFeldFlaeche::WriteTo(writer);
    writer.WriteString(RtfText);
    writer.WriteFloat(Inset);
    writer.WriteInteger(VertAlign);
}

void TFeldMengenText::Draw(TMyGraphics& graphics)
{
    TFeldFlaeche::Draw(graphics);
    // Puts back the state on each way out, the early return in draft mode included.
    TRestore restore(graphics, BeginDraw(graphics));
    if (FeldDraftMode) {
        DrawDraftName(graphics, DrawRect, GetTypName());
        return;
    }
    const QRectF r = AdjustContentRect(DrawRect);
    const TGPRectF rect(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
    // On the screen the text is drawn once for the zoom and shown again
    // from that picture; printers and documents get the text itself.
    QString error;
    const QRectF device = RtfTextDeviceExtent(graphics, RtfText, rect, VertAlign, -AngleDeg, *FTextCache, error);
    const QTransform toDevice = graphics.WorldToDevice();
    bool drawn = false;
    // The extent is in device units and has to go back to world units, which needs an invertible
    // transform; otherwise the text is drawn directly below.
    if (error.isEmpty() && device.isValid() && toDevice.isInvertible()) {
        QByteArray way;
        // Collects what changes the look of the text besides the RTF and its box. A new setting
        // that affects the drawing belongs in here, or a stale picture could be shown.
        QDataStream(&way, QIODevice::WriteOnly) << VertAlign << AngleDeg << graphics.GetDpiX() << graphics.GetDpiY()
                                                << gdi::TFontCatalog::Generation();
        const QRectF world = toDevice.inverted().mapRect(device);
        drawn = FPlayed->DrawText(graphics, TGPRectF(float(world.x()), float(world.y()), float(world.width()),
                                                     float(world.height())),
                                  RtfText, way, [&](TGPGraphics& g) {
                                      DrawRtfText(g, RtfText, rect, VertAlign, -AngleDeg, nullptr, FTextCache.get());
                                      return true;
                                  });
    }
    // Also reached when measuring failed; the message from this call then replaces the earlier
    // one.
    if (!drawn)
        error = DrawRtfText(graphics, RtfText, rect, VertAlign, -AngleDeg, nullptr, FTextCache.get());
    // The text routines take the angle as an argument, so the surface is still unturned here; the
    // note has no such argument and needs the rotation first.
    if (!error.isEmpty()) {
        // a text beyond the reader's limits stays as it is stored; the field
        // says why it shows nothing
        if (AngleDeg != 0)
            graphics.RotateTransform(-AngleDeg);
        graphics.DrawCenteredNote(error, rect, aclBlack);
    }
}

bool TFeldMengenText::DrewPlayedText() const
{
    return FPlayed->Reused();
}

void TFeldMengenText::Assign(const TFeldBasis& other)
{
    TFeldFlaeche::Assign(other);
    // Another kind of field passes on its area data only. The cache and the picture are not
    // copied, each field keeping its own.
    if (const auto* o = dynamic_cast<const TFeldMengenText*>(&other)) {
        RtfText = o->RtfText;
        Inset = o->Inset;
        VertAlign = o->VertAlign;
    }
}

void RegisterMengenTextFeld()
{
    RegisterFeldKind(ftMengenText, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldMengenText>(bereich, view, x, y);
    });
    SetOldTextConverter(&ConvertOldText);
}

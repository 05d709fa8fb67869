#include "document/TFeldStrichcode.h"
#include "document/Barcodes.h"
#include "document/TLayoutBasis.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/textpaths/TextMeasuring.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPFont.h"

QStringList StrichcodeArtNames()
{
    return {QStringLiteral("EAN-Code 13"),
            QStringLiteral("EAN-Code 8"),
            QStringLiteral("2 of 5 Industrial "),
            QStringLiteral("2 of 5 Interleaved"),
            QStringLiteral("Code 39"),
            QStringLiteral("Code 39 Extended"),
            QStringLiteral("Code 128 Charset B"),
            QStringLiteral("Code 128 Charset C"),
            QStringLiteral("Code 128 Charset B, bei nur Ziffern autom. Charset C")};
}

TFeldStrichcode::TFeldStrichcode(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldBasis(bereich, view, x, y)
{
    Typ = ftStrichcode;
    Drehbar = true;
    BarcodeFont = GetBereichFont();
}

QString TFeldStrichcode::GetTypName() const
{
    return QStringLiteral("Strichcode");
}

bool TFeldStrichcode::UsesDatenFelder() const
{
    return true;
}

const TFontInfo& TFeldStrichcode::GetBereichFont() const
{
    if (const auto* area = dynamic_cast<const TLayoutBereich*>(Bereich))
        return area->GetFont();
    static const TFontInfo standard;
    return standard;
}

const TFontInfo& TFeldStrichcode::GetFont() const
{
    return UseAreaFont ? GetBereichFont() : BarcodeFont;
}

void TFeldStrichcode::CollectFonts(QStringList& fonts) const
{
    if (!UseAreaFont && !fonts.contains(BarcodeFont.GetName()))
        fonts << BarcodeFont.GetName();
}

void TFeldStrichcode::Assign(const TFeldBasis& other)
{
    AssignBase(other);
    const auto* o = dynamic_cast<const TFeldStrichcode*>(&other);
    if (!o)
        return;
    CodeText = o->CodeText;
    Symbology = o->Symbology;
    EANStandardHeight = o->EANStandardHeight;
    EANVertAlign = o->EANVertAlign;
    RemoveSpaces = o->RemoveSpaces;
    StripChars = o->StripChars;
    MarginH = o->MarginH;
    MarginV = o->MarginV;
    ShowText = o->ShowText;
    TextAbove = o->TextAbove;
    TextDistance = o->TextDistance;
    TextAlign = o->TextAlign;
    BarColour = o->BarColour;
    BackColour = o->BackColour;
    BarcodeFont = o->BarcodeFont;
    UseAreaFont = o->UseAreaFont;
}

void TFeldStrichcode::ReadFrom(TReader& reader)
{
    TFeldBasis::ReadFrom(reader);
    const bool old = LoadedFormatVersion < 13;
    CodeText = reader.ReadString();
    // a symbology outside the nine is damage: the first one stands in
    Symbology = reader.ReadInteger();
    if (Symbology < scEAN13 || Symbology > scCode128Auto)
        Symbology = scEAN13;
    EANStandardHeight = reader.ReadBoolean();
    EANVertAlign = reader.ReadInteger();
    RemoveSpaces = reader.ReadBoolean();
    StripChars = reader.ReadString();
    MarginH = old ? float(reader.ReadInteger()) : float(reader.ReadFloat());
    MarginV = old ? float(reader.ReadInteger()) : float(reader.ReadFloat());
    ShowText = reader.ReadBoolean();
    TextAbove = reader.ReadBoolean();
    TextDistance = old ? float(reader.ReadInteger()) : float(reader.ReadFloat());
    TextAlign = reader.ReadInteger();
    if (old) {
        BarColour = ColorToARGB(quint32(reader.ReadInteger()));
        BackColour = ColorToARGB(quint32(reader.ReadInteger()));
        BarcodeFont.ReadFromOld(reader);
    } else {
        BarColour = reader.ReadColor();
        BackColour = reader.ReadColor();
        BarcodeFont.ReadFrom(reader);
    }
    UseAreaFont = reader.ReadBoolean();
}

void TFeldStrichcode::WriteTo(TWriter& writer)
{
    writer.WriteInteger(FeldTagOf(ftStrichcode));
    WriteBase(writer);
    writer.WriteString(CodeText);
    writer.WriteInteger(Symbology);
    writer.WriteBoolean(EANStandardHeight);
    writer.WriteInteger(EANVertAlign);
    writer.WriteBoolean(RemoveSpaces);
    writer.WriteString(StripChars);
    writer.WriteFloat(MarginH);
    writer.WriteFloat(MarginV);
    writer.WriteBoolean(ShowText);
    writer.WriteBoolean(TextAbove);
    writer.WriteFloat(TextDistance);
    writer.WriteInteger(TextAlign);
    writer.WriteColor(BarColour);
    writer.WriteColor(BackColour);
    BarcodeFont.WriteTo(writer);
    writer.WriteBoolean(UseAreaFont);
}

QString TFeldStrichcode::EncodedCode() const
{
    QString code = CodeText;
    if (RemoveSpaces)
        code.remove(QLatin1Char(' '));
    if (!StripChars.isEmpty())
        code = RemoveChars(code, StripChars);
    return code;
}

void TFeldStrichcode::Draw(TMyGraphics& graphics)
{
    const TGPGraphicsState state = BeginDraw(graphics);
    DrawBase(graphics);
    if (FeldDraftMode)
        DrawDraftName(graphics, DrawRect, GetTypName());
    else
        DrawBarcode(graphics, DrawRect);
    graphics.Restore(state);
}

void TFeldStrichcode::DrawBarcode(TMyGraphics& graphics, const QRectF& D)
{
    const QString display = CodeText;
    const QString code = EncodedCode();
    if (AngleDeg != 0)
        graphics.RotateTransform(-AngleDeg);
    graphics.FillRectangle(TGPSolidBrush(BackColour), TGPRectF(D));
    TGPRectF b(float(D.x()) + MarginH, float(D.y()) + MarginV, float(D.width()) - 2 * MarginH,
               float(D.height()) - 2 * MarginV);
    const TGPSolidBrush bars(BarColour);
    const TFontInfo& font = GetFont();
    TGPRectF out;
    if (Symbology >= sc2of5Industrial) {
        const bool text = ShowText && !display.isEmpty();
        std::unique_ptr<TGPFont> gpFont;
        TGPRectF t;
        if (text) {
            gpFont = font.MakeGPFont(graphics);
            if (gpFont)
                t = MeasureTextBounds(graphics, display, *gpFont);
            b.Height -= t.Height + TextDistance;
            if (TextAbove) {
                t.Y = b.Y;
                b.Y = b.Y + t.Height + TextDistance;
            } else {
                t.Y = b.Y + b.Height + TextDistance;
            }
        }
        const TGPGraphicsState saved = graphics.Save();
        graphics.SetSmoothingMode(TGPSmoothingMode::None);
        switch (Symbology) {
        case sc2of5Industrial: Paint2of5(graphics, bars, out, false, code, b, font); break;
        case sc2of5Interleaved: Paint2of5(graphics, bars, out, true, code, b, font); break;
        case scCode39: PaintCode39(graphics, bars, out, false, code, b, font); break;
        case scCode39Extended: PaintCode39(graphics, bars, out, true, code, b, font); break;
        case scCode128B: PaintCode128(graphics, bars, out, false, code, b, font); break;
        case scCode128C: PaintCode128(graphics, bars, out, true, code, b, font); break;
        default: PaintCode128(graphics, bars, out, Code128UsesCharsetC(code), code, b, font); break;
        }
        graphics.Restore(saved);
        if (text && gpFont) {
            t.X = out.X;
            t.Width = out.Width;
            const TGPStringFormat format = BarcodeTextFormat(
                TextAlign == 0 ? TGPStringAlignment::Near
                               : (TextAlign == 1 ? TGPStringAlignment::Far : TGPStringAlignment::Center),
                TGPStringAlignment::Center);
            graphics.DrawString(display, *gpFont, t, &format, TGPSolidBrush(font.GetColor()));
        }
        return;
    }
    // EAN: the standard height for the width, placed in the height
    if (EANStandardHeight) {
        // never taller than the room the field has
        const float top = float(D.y()) + MarginV, room = float(D.height()) - 2 * MarginV;
        const float height = std::min(b.Width * (Symbology == scEAN8 ? 0.7972f : 0.6948f), room);
        if (EANVertAlign == 1)
            b.Y = top + (room - height) / 2;
        else if (EANVertAlign == 2)
            b.Y = top + room - height;
        b.Height = height;
    }
    if (Symbology == scEAN8)
        PaintEAN8(graphics, bars, out, code, b, font, 2 * MarginH);
    else
        PaintEAN13(graphics, bars, out, code, b, font, 2 * MarginH);
}

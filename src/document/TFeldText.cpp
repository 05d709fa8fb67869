/*
 * Shows, saves and loads a field that holds a fixed text or a value of the current medium. GetText
 * supplies the value according to TextQuelle, and DatenQuelle and FUnknownCode together give the
 * code it is looked up by. DrawContent then takes one of two ways: a single value is drawn from
 * glyph outlines that stay cached until the text or layout changes, a list of recordings is
 * measured and drawn afresh each time. Loading chooses a reader by format version, because the
 * older records hold the settings in another order, and ends by dropping the cached outlines.
 */
#include "document/TFeldText.h"

#include "datasources/MediumData.h"
#include "document/FieldPainting.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/PictureRecords.h"
#include "foundation/services/TDataID.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/StoredRanges.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPPen.h"
#include "platform/gdiplus/TGPStringFormat.h"
#include "text/TFontInfo.h"
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"

#include <algorithm>
#include <vector>

namespace {

// Reported, and so also saved, when the field has neither a catalogue entry nor a kept unknown
// code.
constexpr int ConstantTextCode = 0xFF00;
// A list with this code is set in Wingdings outside draft mode; see DrawRecordLines.
constexpr int TextRatingCode = 0xF232;

// A style outside 1 to 4 gives a solid line, so a stored 0 or 9 still yields a usable pen.
TGPDashStyle DashStyleOf(int style)
{
    switch (style) {
    case 1:
        return TGPDashStyle::Dash;
    case 2:
        return TGPDashStyle::Dot;
    case 3:
        return TGPDashStyle::DashDot;
    case 4:
        return TGPDashStyle::DashDotDot;
    default:
        return TGPDashStyle::Solid;
    }
}

TGPPointF Centre(const QRectF& r)
{
    return TGPPointF(float(r.center().x()), float(r.center().y()));
}

// The recordings and separator settings as the records before format 13
// store them: whole numbers, the separator's length in percent.
void ReadOldRecordingLines(TReader& reader, TFeldText& feld)
{
    feld.AufnAnz = reader.ReadInteger();
    feld.AufnAbst = float(reader.ReadInteger());
    feld.Trenner = reader.ReadBoolean();
    feld.TrennerDicke = float(reader.ReadInteger());
    // The cast comes before the division to keep the fraction: a stored 80 becomes 0.8, the share
    // of the width DrawSeparator multiplies with.
    feld.TrennerLaenge = float(reader.ReadInteger()) / 100;
    feld.TrennerFarbe = ColorToARGB(quint32(reader.ReadInteger()));
}

} // namespace

TFeldText::TFeldText(TFeldBereich* bereich, TPreview* view, float x, float y) : TFeldTextBasis(bereich, view, x, y)
{
    Typ = ftText;
    // Replaces the margin of 10 the base constructor sets.
    Abstand = 0;
    DatenQuelle = ConstantTextField;
}

QString TFeldText::GetTypName() const
{
    return QStringLiteral("Textfeld");
}

void TFeldText::SetHeight(float value)
{
    TFeldTextBasis::SetHeight(std::max(value, 100.0f));
}

void TFeldText::SetWidth(float value)
{
    TFeldTextBasis::SetWidth(std::max(value, 100.0f));
}

bool TFeldText::UsesDatenFelder() const
{
    return true;
}

// True where the text comes from the medium; fixed text and quantity text stay the same whichever
// medium is current.
bool TFeldText::IsVariable() const
{
    return TextQuelle == tqMedium || TextQuelle == tqAufnahme;
}

// The catalogue entry wins over the kept code. WriteTo saves this result, which is how an unknown
// code gets back into the record.
int TFeldText::DatenCode() const
{
    if (DatenQuelle)
        return DatenQuelle->Code;
    return FUnknownCode ? FUnknownCode : ConstantTextCode;
}

void TFeldText::SetDatenCode(int code)
{
    // A code the catalogue does not know leaves the field without data
    // field, but the code stays with the field and is saved again.
    DatenQuelle = FindDataField(code);
    // Cleared once a code is found, so that an earlier unknown code does not linger beside the new
    // entry.
    FUnknownCode = DatenQuelle ? 0 : code;
}

QString TFeldText::GetText(int index) const
{
    switch (TextQuelle) {
    case tqMedium:
        return GetKassInfoStr(DatenCode(), true);
    case tqAufnahme:
        if (DatenQuelle && DatenQuelle->IsSymbol)
            return DatenQuelle->ShortName;
        return GetAufnInfoStr(DatenCode(), index, true);
    case tqFest:
        return Text.isEmpty() ? QStringLiteral("<??" "?>") : Text;
    case tqMengentext:
        return QStringLiteral("Mengentext");
    default:
        return QStringLiteral("???");
    }
}

QString TFeldText::GetInspectorText() const
{
    const QString text = GetText(0);
    // A line break decides before the length does. Without one, 25 characters are returned whole
    // and 26 become the first 25 plus the dots. The base outlines this shortened text too when it
    // draws the path handles.
    const qsizetype p = text.indexOf(QLatin1Char('\r'));
    if (p >= 0)
        return text.left(p) + QStringLiteral("...");
    if (text.size() >= 26)
        return text.left(25) + QStringLiteral("...");
    return text;
}

void TFeldText::Assign(const TFeldBasis& other)
{
    TFeldTextBasis::Assign(other);
    // A source of another field kind hands over only the base part; the members below then keep
    // their values.
    if (const auto* o = dynamic_cast<const TFeldText*>(&other)) {
        TextQuelle = o->TextQuelle;
        DatenQuelle = o->DatenQuelle;
        FUnknownCode = o->FUnknownCode;
        AufnAnz = o->AufnAnz;
        AufnAbst = o->AufnAbst;
        Trenner = o->Trenner;
        TrennerDicke = o->TrennerDicke;
        TrennerLaenge = o->TrennerLaenge;
        TrennerFarbe = o->TrennerFarbe;
        TrennerStil = o->TrennerStil;
        Text2 = o->Text2;
    }
}

// --- record -----------------------------------------------------------------------------

void TFeldText::WriteTo(TWriter& writer)
{
    writer.WriteInteger(FeldTagOf(ftText));
    TFeldTextBasis::WriteTo(writer);
    // From here on, order and types have to match ReadCurrent, which reads the values without any
    // marks between them.
    writer.WriteInteger(TextQuelle);
    writer.WriteInteger(DatenCode());
    writer.WriteInteger(AufnAnz);
    writer.WriteFloat(AufnAbst);
    writer.WriteBoolean(Trenner);
    writer.WriteFloat(TrennerDicke);
    writer.WriteFloat(TrennerLaenge);
    writer.WriteColor(TrennerFarbe);
    writer.WriteInteger(TrennerStil);
}

void TFeldText::ReadFrom(TReader& reader)
{
    // Versions from 13 use the current layout, 3 to 12 the older one, and those below 3 the
    // oldest.
    if (LoadedFormatVersion >= 13)
        ReadCurrent(reader);
    else if (LoadedFormatVersion >= 3)
        ReadOlder(reader);
    else
        ReadOldest(reader);
    // ReadOlder and ReadOldest fill font, text and layout without the base's ReadText, so outlines
    // built earlier are dropped here for all three.
    TextChanged();
}

void TFeldText::ReadCurrent(TReader& reader)
{
    TFeldTextBasis::ReadFrom(reader);
    TextQuelle = quint8(reader.ReadInteger());
    SetDatenCode(reader.ReadInteger());
    AufnAnz = reader.ReadInteger();
    // Lengths that are no finite number are the dialog's defaults.
    AufnAbst = RecordingListRanges::Distance.Finite(float(reader.ReadFloat()));
    Trenner = reader.ReadBoolean();
    TrennerDicke = RecordingListRanges::SeparatorThickness.Finite(float(reader.ReadFloat()));
    TrennerLaenge = RecordingListRanges::SeparatorLength.Finite(float(reader.ReadFloat()));
    TrennerFarbe = reader.ReadColor();
    TrennerStil = quint8(reader.ReadInteger());
}

void TFeldText::ReadOlder(TReader& reader)
{
    ReadBaseOld(reader);
    UpdateGeometry();
    ReadOld2(reader);
    TextQuelle = quint8(reader.ReadInteger());
    SetDatenCode(reader.ReadInteger());
    Font->ReadFromOld(reader);
    BereichsSchrift = reader.ReadBoolean();
    SchriftInfo->ReadFrom(reader);
    Text = reader.ReadFieldText();
    // Versions 3 to 8 have no second text and no separator style in the record; reading either
    // there would shift every value after it.
    if (LoadedFormatVersion >= 9)
        Text2 = reader.ReadFieldText();
    TextInfo->ReadFrom(reader);
    Abstand = float(reader.ReadInteger());
    ReadOldRecordingLines(reader, *this);
    TrennerStil = LoadedFormatVersion >= 9 ? quint8(reader.ReadInteger()) : 0;
}

void TFeldText::ReadOldest(TReader& reader)
{
    ReadBaseOld(reader);
    UpdateGeometry();
    TextQuelle = quint8(reader.ReadInteger());
    SetDatenCode(reader.ReadInteger());
    // The oldest records number two of the alignments the other way round: 1 becomes 2 and 2
    // becomes 1. A value outside 0 to 2 becomes 0.
    static const int horz[] = {0, 2, 1};
    const qint32 h = reader.ReadInteger();
    TextInfo->SetHorzAlignment(h >= 0 && h <= 2 ? horz[h] : 0);
    TextInfo->VertAlign = reader.ReadInteger();
    Font->ReadFromOld(reader);
    BereichsSchrift = reader.ReadBoolean();
    // The layout is filled value by value here, so SetText derives its MultiLine flag from the
    // text.
    SetText(reader.ReadFieldText());
    TextInfo->WordWrap = reader.ReadBoolean();
    ReadOldRecordingLines(reader, *this);
    TextInfo->Rotation = float(reader.ReadInteger());
    // Only version 2 has the margin at this place; for lower versions the field keeps the one it
    // has.
    if (LoadedFormatVersion == 2)
        Abstand = float(reader.ReadInteger());
    ReadOld1(reader);
}

// --- drawing ------------------------------------------------------------------------------

void TFeldText::DrawContent(TMyGraphics& graphics, const QRectF& drawRect, const QRectF& contentRect)
{
    // The outlines are laid out inside the margin: a content width of 300 with a margin of 20
    // leaves 260. The recording list gets the content rectangle itself.
    TextRect = TGPRectF(contentRect.adjusted(Abstand, Abstand, -Abstand, -Abstand));
    // A count of exactly 1 is drawn as a single value with effects, while 0 stands for all
    // recordings and leads to the list. The exception is a stacked layout without line breaks,
    // which shows the first recording only.
    if (TextQuelle == tqAufnahme && AufnAnz != 1) {
        if (TextInfo->LayoutMode == tlmStacked && !TextInfo->MultiLine)
            DrawEffectText(graphics, drawRect, MakeStackedText(GetText(0)), contentRect);
        else
            DrawRecordLines(graphics, contentRect);
    } else {
        DrawEffectText(graphics, drawRect, GetText(0), contentRect);
    }
}

void TFeldText::DrawEffectText(TMyGraphics& graphics, const QRectF& drawRect, const QString& text,
                               const QRectF& contentRect)
{
    // A change of medium alters the value without any call to this field, so the text is compared
    // on each drawing. This comes before the test for blank text, so that a value that became
    // empty also drops its old outlines.
    if (text != PathText) {
        TextChanged();
        PathText = text;
    }
    if (text.trimmed().isEmpty())
        return;
    const TFontInfo& font = GetFont();
    if (!GlyphPaths)
        GlyphPaths = SchriftInfo->MakeTextPath(graphics, ShownText(text, TGPRectF(contentRect), *TextInfo, font), GlyphBounds,
                                               Centre(TextRect.ToQRectF()),
                                               Centre(drawRect), *TextPath, GetAngle(), *TextInfo, font, TextRect);
    if (GlyphPaths)
        SchriftInfo->DrawTextPath(graphics, GlyphPaths.get(), TGPPointF(0, 0), 0, GetAngle(), *TextInfo, font,
                                  TextRect, TGPRectF(contentRect), GlyphBounds, *TextPath);
}

void TFeldText::DrawRecordLines(TMyGraphics& graphics, const QRectF& rect)
{
    // Saved before the turn, as the function can return early after it.
    TRestore restore(graphics, graphics.Save());
    const float a = GetAngle() + TextInfo->RotationAngle();
    if (a != 0)
        graphics.RotateTransform(-a);
    // Keeps the recording index below MaxAufnahmen. With 3 recordings, AufnAnz 5 and AufnAnz 0
    // both give 3 lines.
    const int count = std::clamp(CurrentMedium.AufnAnzahl, 0, MaxAufnahmen);
    const int n = AufnAnz > 0 ? std::min(AufnAnz, count) : count;
    if (n <= 0)
        return;
    const TFontInfo& fontInfo = GetFont();
    const std::unique_ptr<TGPFont> font = !FeldDraftMode && DatenCode() == TextRatingCode
                                              ? fontInfo.MakeGPFontNamed(graphics, QStringLiteral("Wingdings"))
                                              : fontInfo.MakeGPFont(graphics);
    if (!font)
        return;
    const TGPSolidBrush brush(fontInfo.GetColor());
    TGPStringFormat format = TextInfo->GetStringFormat();
    // Each line is placed by its top edge; the vertical alignment is worked out below for the list
    // as a whole.
    format.SetLineAlignment(TGPStringAlignment::Near);
    const bool symbols = DatenQuelle && DatenQuelle->IsSymbol && !FeldDraftMode;
    const TGPRectF r(rect);
    // One line's height in this font. It serves blank values, which still take up a line, and is
    // the side length of the square symbols.
    const float xyHeight = graphics.MeasureTextSize(QStringLiteral("Xy"), *font).Height;

    std::vector<QString> texts(static_cast<size_t>(n), QString());
    std::vector<float> heights(size_t(n), xyHeight);
    for (int i = 0; i < n; ++i) {
        if (symbols)
            continue;
        texts[size_t(i)] = GetText(i);
        // Measured in the full rectangle, so a value that wraps gets its real height and pushes
        // the following ones down.
        if (!texts[size_t(i)].trimmed().isEmpty())
            heights[size_t(i)] = graphics.MeasureString(texts[size_t(i)], *font, r, &format).Height;
    }
    float top = r.Y;
    // 1 centres the list and 2 puts it at the bottom. Three lines of 40 with gaps of 10 make 140;
    // in a height of 200 they start 30 or 60 below the top. A list that does not fit starts at the
    // top, so its first recordings stay visible.
    if (TextInfo->VertAlign == 1 || TextInfo->VertAlign == 2) {
        float total = float(n - 1) * AufnAbst;
        for (float h : heights)
            total += h;
        if (total < r.Height)
            top = TextInfo->VertAlign == 1 ? r.Y + (r.Height - total) / 2 : r.Y + r.Height - total;
    }
    const int align = TextInfo->GetStringAlignment();
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // The line runs through the middle of the gap, so it is drawn before top moves past
            // it.
            if (Trenner)
                DrawSeparator(graphics, top + AufnAbst / 2, rect);
            top += AufnAbst;
        }
        const float h = heights[size_t(i)];
        if (symbols) {
            QImage picture;
            // A recording without a picture leaves its place empty; top still advances, which
            // keeps the others in position.
            if (GetAufnahmeSymbol(DatenCode(), i, &picture) && !picture.isNull()) {
                const float x = align == 0 ? r.X : align == 1 ? r.X + r.Width - h : r.X + (r.Width - h) / 2;
                DrawBitmapInRect(graphics, picture, TGPRectF(x, top, h, h));
            }
        } else if (!texts[size_t(i)].trimmed().isEmpty()) {
            graphics.DrawString(texts[size_t(i)], *font, TGPRectF(r.X, top, r.Width, r.Height), &format, brush);
        }
        top += h;
        // The line that crosses the bottom edge is still drawn, those after it are skipped.
        if (top > r.Y + r.Height)
            break;
    }
}

void TFeldText::DrawSeparator(TMyGraphics& graphics, float y, const QRectF& rect)
{
    TGPPen pen(TrennerFarbe, TrennerDicke);
    pen.SetDashStyle(DashStyleOf(TrennerStil));
    const float w = float(rect.width());
    // With a width of 300 and a length of 0.8 the line is 240 long and starts at 0, at 60 for
    // alignment 1, or at 30 when centred.
    const float d = w * TrennerLaenge;
    const int align = TextInfo->GetStringAlignment();
    const float x = align == 0 ? float(rect.x()) : align == 1 ? float(rect.x()) + w - d : float(rect.x()) + (w - d) / 2;
    graphics.DrawLine(pen, x, y, x + d, y);
}

// ---------------------------------------------------------------------------
// Alignment in the area

void TFeldText::AlignContentInBereich(bool across, int side)
{
    if (!TextInfo)
        return;
    if (across)
        TextInfo->SetHorzAlignment(side);
    else
        TextInfo->VertAlign = side;
    // DrawEffectText compares only the text, so without this it would go on drawing outlines laid
    // out for the former side.
    TextChanged();
}

#include "document/TFeldSammel.h"

#include "datasources/MediumData.h"
#include "document/FeldFactory.h"
#include "document/TFeldTextBasis.h"
#include "fills/FillSupport.h"
#include "fills/TFillInfo.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/PictureRecords.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/services/TDataID.h"
#include "foundation/stream/TypedStream.h"
#include "foundation/textpaths/TextMeasuring.h"
#include "platform/base/Cp1252.h"
#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "text/TFontInfo.h"

#include <algorithm>
#include <array>

namespace {

constexpr int RatingCode = 0xF232;
constexpr int CodeFixedWidth = 220;      // "Ü"
constexpr int CodeUnlimitedLines = 180;  // "´"
constexpr int CodeBreakUnlessEmpty = 182; // "¶"
constexpr int CodeBreak = 234;           // "ê"

bool IsMultiLine(int code)
{
    return (code >= 129 && code <= 137) || code == CodeUnlimitedLines;
}

// Codes after which the previous separator text stands directly after the
// previous item.
bool IsPunctuation(int code)
{
    return code == ',' || code == ':' || code == ';';
}

// Codes whose previous separator text is drawn in the symbol font.
bool TakesSymbolSeparator(int code)
{
    static constexpr std::array<char, 10> letters{'l', 'n', 'o', 's', 't', 'u', 'v', 'w', 'z', char(0xA7)};
    if (std::find(letters.begin(), letters.end(), char(code)) != letters.end())
        return true;
    return (code >= 169 && code <= 181) || code == 195 || code == CodeFixedWidth || code == CodeBreak ||
           (code >= 129 && code <= 137);
}

int StyleBits(const TGPFontInfo& font, int style)
{
    switch (style) {
    case 1:
        return 0;
    case 2:
        return FontStyleBold;
    case 3:
        return FontStyleItalic;
    case 4:
        return FontStyleBoldItalic;
    default:
        return font.GetFamilyStyle();
    }
}

// A colour of a current record: ARGB, or a platform colour when its top
// byte is 0 (the property dialog of earlier versions stored those); the
// markers clNone and clTransparentMarker are transparent.
ARGB ARGBFromStored(quint32 value)
{
    return (value >> 24) == 0 || value == clNone || value == clTransparentMarker ? ColorToARGB(value) : value;
}

// A fully transparent ARGB colour has a top byte of 0 and would read back
// as a platform colour: it is stored as clNone.
quint32 ARGBToStored(ARGB value)
{
    return (value >> 24) == 0 ? clNone : value;
}

} // namespace

QString TSammelInfo::MissingFieldText()
{
    return QStringLiteral("<? Datenfeld fehlt ?>");
}

int TSammelInfo::LayoutCode() const
{
    if (Separator.isEmpty())
        return 0;
    const QByteArray b = EncodeCp1252(QStringView(Separator).left(1));
    return b.isEmpty() ? 0 : int(quint8(b[0]));
}

// Fonts, brush and format of one drawing.
struct TFeldSammel::TDrawState
{
    TMyGraphics& Graphics;
    TFontInfo FontInfo;
    std::array<std::unique_ptr<TGPFont>, 5> Styled; // by value style
    std::unique_ptr<TGPFont> Symbol;
    std::unique_ptr<TGPSolidBrush> Brush;
    TGPStringFormat Format;
    std::vector<TSammelPlaced>* Placed = nullptr;

    TDrawState(TMyGraphics& graphics, const TFontInfo& font) : Graphics(graphics), FontInfo(font)
    {
        Brush = std::make_unique<TGPSolidBrush>(font.GetColor());
        Format.SetTrimming(TGPStringTrimming::EllipsisCharacter);
    }
    const TGPFont& StyledFont(int style)
    {
        const size_t i = size_t(std::clamp(style, 0, 4));
        if (!Styled[i]) {
            TGPFontInfo f(FontInfo);
            f.SetStyle(quint8((f.GetStyle() & ~3) | StyleBits(FontInfo, int(i))));
            Styled[i] = f.MakeGPFont(Graphics);
        }
        return *Styled[i];
    }
    const TGPFont& SymbolFont()
    {
        if (!Symbol)
            Symbol = FontInfo.MakeGPFontNamed(Graphics, QStringLiteral("Wingdings"));
        return *Symbol;
    }
    TGPSizeF Measure(const QString& text, const TGPFont& font) const { return Graphics.MeasureTextSize(text, font); }
    void Text(const QString& text, const TGPFont& font, const TGPRectF& r, bool separator = false)
    {
        Graphics.DrawString(text, font, r, &Format, *Brush);
        if (Placed)
            Placed->push_back(TSammelPlaced{text, r.ToQRectF(), separator});
    }
};

struct TFeldSammel::TMeasure
{
    TGPRectF C, V, T;
    bool Content = false;
    bool Symbol = false;
    QString Caption, Value;
    bool CaptionAfter = false;
};

TFeldSammel::TFeldSammel(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldBasis(bereich, view, x, y), Font(std::make_unique<TFontInfo>()),
      Fuellung(TFillInfo::CreateBlend(2, 0xFFFAFAD2u, 0xFFFFE4E1u, true, 1))
{
    Typ = ftSammel;
    Abstand = 10;
    if (bereich)
        Font->Assign(GetBereichFont());
}

TFeldSammel::~TFeldSammel() = default;

void TFeldSammel::AddItem(TDataID* dataField, int valueStyle, int maxWidth, const QString& separator,
                          int captionStyle, const QString& caption)
{
    if (!dataField)
        return;
    auto item = std::make_unique<TSammelInfo>();
    item->DataField = dataField;
    item->Code = dataField->Code;
    item->ValueStyle = valueStyle;
    item->MaxWidth = maxWidth;
    item->Separator = separator;
    item->CaptionStyle = captionStyle;
    item->Caption = caption;
    Infos.push_back(std::move(item));
}

void TFeldSammel::AddItemCopy(const TSammelInfo& item)
{
    // An item whose data field is unknown in this run is copied as it is,
    // so that it is kept.
    Infos.push_back(std::make_unique<TSammelInfo>(item));
}

void TFeldSammel::ClearItems()
{
    Infos.clear();
}

const TFontInfo& TFeldSammel::GetBereichFont() const
{
    return BereichFontOf(Bereich);
}

const TFontInfo& TFeldSammel::GetFont() const
{
    return BereichsSchrift ? GetBereichFont() : *Font;
}

QString TFeldSammel::GetAutoCaption(int code, const QString& caption, int index)
{
    if (!caption.left(4).compare(QStringLiteral("auto"), Qt::CaseInsensitive)) {
        const QString label = GetAufnInfoLabel(code, index);
        return label.isEmpty() ? QString() : label + caption.mid(4);
    }
    return caption;
}

QString TFeldSammel::GetTypName() const
{
    return QStringLiteral("Sammelfeld");
}

void TFeldSammel::DrawShadow(TMyGraphics& graphics)
{
    DrawRectShadow(graphics, DrawRect);
}

QString TFeldSammel::GetInspectorText() const
{
    return QString();
}

bool TFeldSammel::UsesDatenFelder() const
{
    return true;
}

bool TFeldSammel::IsVariable() const
{
    return true;
}

void TFeldSammel::CollectFonts(QStringList& fonts) const
{
    const QString name = GetFont().GetName();
    if (!fonts.contains(name))
        fonts.append(name);
}

void TFeldSammel::Assign(const TFeldBasis& other)
{
    AssignBase(other);
    const auto* o = dynamic_cast<const TFeldSammel*>(&other);
    if (!o)
        return;
    Font->Assign(*o->Font);
    BereichsSchrift = o->BereichsSchrift;
    AufnAnz = o->AufnAnz;
    AufnAbst = o->AufnAbst;
    RahmenArt = o->RahmenArt;
    RahmenDicke = o->RahmenDicke;
    RahmenFarbe = o->RahmenFarbe;
    FuellArt = o->FuellArt;
    Fuellung->Assign(o->Fuellung.get());
    FuellEinzeln = o->FuellEinzeln;
    Abstand = o->Abstand;
    Trenner = o->Trenner;
    TrennerDicke = o->TrennerDicke;
    TrennerLaenge = o->TrennerLaenge;
    TrennerFarbe = o->TrennerFarbe;
    TrennerStil = o->TrennerStil;
    TrennerAusr = o->TrennerAusr;
    if (o == this)
        return;
    ClearItems();
    for (const auto& item : o->Infos)
        AddItemCopy(*item);
}

// --- record ---------------------------------------------------------------------

void TFeldSammel::WriteTo(TWriter& writer)
{
    writer.WriteInteger(FeldTagOf(ftSammel));
    TFeldBasis::WriteTo(writer);
    writer.WriteBoolean(BereichsSchrift);
    writer.WriteInteger(AufnAnz);
    writer.WriteFloat(AufnAbst);
    writer.WriteBoolean(Trenner);
    writer.WriteFloat(TrennerDicke);
    writer.WriteFloat(TrennerLaenge);
    writer.WriteColor(ARGBToStored(TrennerFarbe));
    writer.WriteInteger(TrennerStil);
    writer.WriteInteger(TrennerAusr);
    writer.WriteInteger(RahmenArt);
    writer.WriteFloat(RahmenDicke);
    writer.WriteColor(ARGBToStored(RahmenFarbe));
    writer.WriteInteger(FuellArt);
    Fuellung->WriteTo(writer);
    writer.WriteBoolean(FuellEinzeln);
    writer.WriteFloat(Abstand);
    Font->WriteTo(writer);
    writer.WriteInteger(qint32(Infos.size()));
    for (const auto& item : Infos) {
        writer.WriteInteger(item->Code);
        writer.WriteInteger(item->ValueStyle);
        writer.WriteString(item->Caption);
        writer.WriteInteger(item->CaptionStyle);
        writer.WriteString(item->Separator);
        writer.WriteInteger(item->MaxWidth);
    }
}

void TFeldSammel::ReadFrom(TReader& reader)
{
    if (LoadedFormatVersion >= 13)
        ReadCurrent(reader);
    else
        ReadOlder(reader);
}

void TFeldSammel::ReadCurrent(TReader& reader)
{
    TFeldBasis::ReadFrom(reader);
    BereichsSchrift = reader.ReadBoolean();
    AufnAnz = reader.ReadInteger();
    AufnAbst = float(reader.ReadFloat());
    Trenner = reader.ReadBoolean();
    TrennerDicke = float(reader.ReadFloat());
    // Records of this format were also written with the separator length
    // as a percentage and the frame colour as a platform colour; both are
    // taken into the field's own units here, once.
    TrennerLaenge = float(reader.ReadFloat());
    if (TrennerLaenge > 1)
        TrennerLaenge /= 100;
    TrennerFarbe = ARGBFromStored(reader.ReadColor());
    TrennerStil = quint8(reader.ReadInteger());
    TrennerAusr = quint8(reader.ReadInteger());
    RahmenArt = quint8(reader.ReadInteger());
    RahmenDicke = float(reader.ReadFloat());
    RahmenFarbe = ARGBFromStored(reader.ReadColor());
    FuellArt = quint8(reader.ReadInteger());
    Fuellung->ReadFrom(reader);
    FuellEinzeln = reader.ReadBoolean();
    Abstand = float(reader.ReadFloat());
    Font->ReadFrom(reader);
    ReadItems(reader);
}

void TFeldSammel::ReadOlder(TReader& reader)
{
    ReadBaseOld(reader);
    UpdateGeometry();
    BereichsSchrift = reader.ReadBoolean();
    AufnAnz = reader.ReadInteger();
    AufnAbst = float(reader.ReadInteger());
    if (LoadedFormatVersion >= 9) {
        Trenner = reader.ReadBoolean();
        TrennerDicke = float(reader.ReadInteger());
        TrennerLaenge = float(reader.ReadInteger()) / 100;
        TrennerFarbe = ColorToARGB(quint32(reader.ReadInteger()));
        TrennerStil = quint8(reader.ReadInteger());
        TrennerAusr = quint8(reader.ReadInteger());
    } else {
        Trenner = false;
        TrennerDicke = 1;
        TrennerLaenge = 0.8f;
        TrennerFarbe = ColorToARGB(255);
        TrennerStil = 0;
        TrennerAusr = 1;
    }
    RahmenArt = quint8(reader.ReadInteger());
    RahmenDicke = float(reader.ReadInteger());
    RahmenFarbe = ColorToARGB(quint32(reader.ReadInteger()));
    FuellArt = quint8(reader.ReadInteger());
    const ARGB colour = ColorToARGB(quint32(reader.ReadInteger()));
    const qint32 alpha = LoadedFormatVersion >= 10 ? reader.ReadInteger() : 255;
    Fuellung->SetSolidColor(colour == 0 ? 0 : (quint32(std::clamp(alpha, 0, 255)) << 24) | (colour & 0xFFFFFFu));
    FuellEinzeln = true;
    Abstand = float(reader.ReadInteger());
    if (LoadedFormatVersion <= 2)
        for (int i = 0; i < 4; ++i)
            reader.ReadInteger();
    if (LoadedFormatVersion < 9)
        for (int i = 0; i < 2; ++i)
            reader.ReadInteger();
    Font->ReadFromOld(reader);
    ReadItems(reader);
}

void TFeldSammel::ReadItems(TReader& reader)
{
    // six values of at least one byte each per item
    const qint32 count = reader.ReadListCount(6);
    ClearItems();
    for (qint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<TSammelInfo>();
        item->Code = reader.ReadInteger();
        item->DataField = FindDataField(item->Code);
        item->ValueStyle = reader.ReadInteger();
        item->Caption = reader.ReadString();
        item->CaptionStyle = reader.ReadInteger();
        item->Separator = reader.ReadString();
        item->MaxWidth = reader.ReadInteger();
        Infos.push_back(std::move(item));
    }
}

// --- layout and drawing ---------------------------------------------------------------

TFeldSammel::TMeasure TFeldSammel::MeasureItem(TDrawState& state, const TSammelInfo& item, int index,
                                               float available)
{
    TMeasure m;
    const int code = item.LayoutCode();
    const TDataID* field = item.DataField;
    if (!FeldDraftMode && field && field->IsSymbol) {
        m.Symbol = true;
        m.Content = GetAufnahmeSymbol(item.Code, index, nullptr);
        if (m.Content)
            m.V = TGPRectF(0, 0, LineHeight, LineHeight);
        m.T = m.V;
        return m;
    }
    m.Caption = GetAutoCaption(item.Code, item.Caption, index);
    if (m.Caption.startsWith(QLatin1Char(':'))) {
        m.Caption[0] = QLatin1Char(' ');
        m.CaptionAfter = true;
    }
    if (!field)
        m.Value = TSammelInfo::MissingFieldText();
    else if (FeldDraftMode)
        m.Value = QStringLiteral("»") + field->ShortName + QStringLiteral("«");
    else
        m.Value = GetAufnInfoStr(item.Code, index, false);
    if (m.Value.isEmpty())
        return m;
    m.Content = true;
    if (!m.Caption.trimmed().isEmpty()) {
        const TGPSizeF s = state.Measure(m.Caption, state.StyledFont(item.CaptionStyle));
        m.C = TGPRectF(0, 0, s.Width, s.Height);
    }
    if (!FeldDraftMode && item.Code == RatingCode) {
        const TGPSizeF s = state.Measure(m.Value + QLatin1Char('_'), state.SymbolFont());
        m.V = TGPRectF(0, 0, s.Width, s.Height);
    } else if (IsMultiLine(code)) {
        const float w = item.MaxWidth > 0 ? std::min(float(item.MaxWidth), available) : available;
        TGPSizeF s = MeasureTextForWidth(state.Graphics, m.Value + QLatin1Char('_'), state.StyledFont(item.ValueStyle),
                                         &state.Format, std::max(0.0f, w - m.C.Width));
        if (code != CodeUnlimitedLines)
            s.Height = std::min(s.Height, float(code - 128) * LineHeight);
        m.V = TGPRectF(0, 0, s.Width, s.Height);
        m.T = TGPRectF(0, 0, m.C.Width + m.V.Width, m.V.Height);
        return m;
    } else {
        const TGPSizeF s = state.Measure(m.Value + QLatin1Char('_'), state.StyledFont(item.ValueStyle));
        m.V = TGPRectF(0, 0, s.Width, LineHeight);
    }
    if (item.MaxWidth > 0 && float(item.MaxWidth) < m.V.Width)
        m.V.Width = float(item.MaxWidth);
    m.T = TGPRectF(0, 0, m.C.Width + m.V.Width, m.V.Height);
    m.V.Width += 2 * SpaceWidth;
    return m;
}

QRectF TFeldSammel::LayoutRecording(TDrawState& state, int index, bool draw, float y, const QRectF& inner)
{
    const int count = std::clamp(CurrentMedium.AufnAnzahl, 0, MaxAufnahmen);
    if (index >= count)
        return QRectF();
    const float left = float(inner.left()), right = float(inner.right()), bottom = float(inner.bottom());
    QRectF result(left, y, inner.width(), 0);
    if (bottom < y + LineHeight)
        return result;
    float x = left;
    const TSammelInfo* previous = Infos.empty() ? nullptr : Infos.front().get();
    TGPRectF lastV;
    auto newLine = [&](float step) {
        x = left;
        y += step;
        return bottom >= y + LineHeight;
    };
    auto separatorFont = [&](int code) -> const TGPFont& {
        return TakesSymbolSeparator(code) ? state.SymbolFont() : state.StyledFont(0);
    };
    for (size_t i = 0; i < Infos.size(); ++i) {
        const TSammelInfo& item = *Infos[i];
        const int code = item.LayoutCode();
        TMeasure m = MeasureItem(state, item, index, right - left);
        if (m.Content || m.Symbol)
            lastV = m.V;
        if (m.Content) {
            float g = 0;
            if (code == CodeFixedWidth) {
                m.T.Width = float(item.MaxWidth) + m.C.Width;
            } else if (i > 0 && x > left) {
                if (IsMultiLine(code)) {
                    if (!newLine(LineHeight))
                        return result;
                } else if (code != CodeBreakUnlessEmpty && code != CodeBreak) {
                    g = SpaceWidth;
                    if (code != ' ' && !IsPunctuation(code))
                        g += SpaceWidth;
                    if (code != ' ')
                        g += state.Measure(previous->Separator, separatorFont(code)).Width;
                }
            }
            if (x <= left)
                g = 0;
            if (x + g + m.T.Width > right) {
                if (x > left && !newLine(LineHeight))
                    return result;
                if (m.T.Width > right - x) {
                    m.T.Width = right - x;
                    m.V.Width = right - x - m.C.Width;
                }
                g = 0;
            }
            if (IsMultiLine(code)) {
                m.V.Height = std::min(m.V.Height, bottom - y);
                result.setBottom(y + m.V.Height);
                lastV = m.V;
            } else {
                result.setBottom(y + LineHeight);
            }
            if (draw) {
                if (g > 0 && code != CodeFixedWidth) {
                    if (!IsPunctuation(code))
                        x += SpaceWidth;
                    if (code != ' ') {
                        const TGPFont& font = separatorFont(code);
                        const float w = state.Measure(previous->Separator, font).Width;
                        state.Text(previous->Separator, font, TGPRectF(x, y, w + 2 * SpaceWidth, LineHeight), true);
                        x += w + SpaceWidth;
                    }
                }
                const TGPFont& captionFont = state.StyledFont(item.CaptionStyle);
                if (m.Symbol) {
                    QImage picture;
                    if (GetAufnahmeSymbol(item.Code, index, &picture) && !picture.isNull())
                        DrawBitmapInRect(state.Graphics, picture, TGPRectF(x, y, m.V.Width, m.V.Height));
                } else {
                    if (!m.CaptionAfter && m.C.Width > 0)
                        state.Text(m.Caption, captionFont, TGPRectF(x, y, m.C.Width + 2 * SpaceWidth, m.C.Height));
                    const TGPRectF v(x + m.C.Width, y, m.V.Width, m.V.Height);
                    const bool rating = !FeldDraftMode && item.Code == RatingCode;
                    state.Text(m.Value, rating ? state.SymbolFont() : state.StyledFont(item.ValueStyle), v);
                    if (m.CaptionAfter && m.C.Width > 0)
                        state.Text(m.Caption, captionFont,
                                   TGPRectF(v.X + v.Width, y, m.C.Width + 2 * SpaceWidth, m.C.Height));
                }
                x += float(Round(m.T.Width));
            } else {
                x += float(Round(g + m.T.Width));
            }
            previous = &item;
        }
        if (IsMultiLine(code) || code == CodeBreak || (code == CodeBreakUnlessEmpty && x > left))
            if (!newLine(lastV.Height))
                return result;
    }
    return result;
}

void TFeldSammel::DrawSeparator(TMyGraphics& graphics, float y, const QRectF& inner)
{
    TGPPen pen(TrennerFarbe, TrennerDicke);
    pen.SetDashStyle(TGPDashStyle(std::clamp(int(TrennerStil), 0, 4)));
    const float w = float(inner.width());
    const float d = w * TrennerLaenge;
    const float x = TrennerAusr == 0   ? float(inner.x())
                    : TrennerAusr == 2 ? float(inner.x()) + w - d
                                       : float(inner.x()) + (w - d) / 2;
    graphics.DrawLine(pen, x, y, x + d, y);
}

void TFeldSammel::DrawContent(TMyGraphics& graphics, const QRectF& r, std::vector<TSammelPlaced>* placed)
{
    const QRectF inner = r.adjusted(Abstand, Abstand, -Abstand, -Abstand);
    const TGPPen framePen(RahmenFarbe, RahmenDicke);
    TDrawState state(graphics, GetFont());
    state.Placed = placed;
    if (!FeldDraftMode && FuellArt == 3)
        Fuellung->Draw(graphics, TGPRectF(r), 0);
    // The typographic measure leaves trailing blanks out and would make a
    // blank nothing wide: the blank is measured with them.
    TGPStringFormat blank = TGPStringFormat::GenericTypographic();
    blank.SetFormatFlags(blank.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
    SpaceWidth = graphics.MeasureString(QStringLiteral(" "), state.StyledFont(0), TGPPointF(0, 0), &blank).Width;
    LineHeight = state.Measure(QStringLiteral("Xy"), state.StyledFont(0)).Height;

    const int count = std::clamp(CurrentMedium.AufnAnzahl, 0, MaxAufnahmen);
    const int n = AufnAnz > 0 ? std::min(AufnAnz, count) : count;
    const auto padded = [this](const QRectF& rect) { return rect.adjusted(-Abstand, -Abstand, Abstand, Abstand); };
    // Lays out the recordings from the top; Visit sees each counted one.
    const auto forRecordings = [&](bool draw, const auto& visit) {
        float y = float(inner.y());
        for (int i = 0; i < n; ++i) {
            const QRectF rect = LayoutRecording(state, i, draw, y, inner);
            // A recording of one line is LineHeight high up to the rounding
            // of its bottom; it counts.
            if (rect.height() >= LineHeight * (1 - 1e-4f)) {
                y = float(rect.bottom()) + AufnAbst + 2 * Abstand;
                visit(i, rect, inner.bottom() > y);
            }
            if (inner.bottom() <= y)
                break;
        }
    };
    const auto separator = [&](int i, const QRectF& rect, bool goesOn) {
        if (goesOn && Trenner && i < n - 1)
            DrawSeparator(graphics, float(rect.bottom()) + Abstand + AufnAbst / 2, inner);
    };
    if (n >= 1) {
        if (!FeldDraftMode && FuellArt == 1 && !FuellEinzeln) {
            TGPGraphicsPath path;
            forRecordings(false, [&](int, const QRectF& rect, bool) { path.AddRectangle(TGPRectF(padded(rect))); });
            Fuellung->DrawInPath(graphics, path.GetBounds(), path);
        }
        if (RahmenArt == 1 || RahmenArt == 2 || FuellArt == 1 || FuellArt == 2) {
            std::vector<QRectF> rects;
            float last = float(inner.y());
            forRecordings(false, [&](int i, const QRectF& rect, bool goesOn) {
                rects.push_back(padded(rect));
                last = float(rect.bottom());
                if (!FeldDraftMode && FuellArt == 1 && FuellEinzeln)
                    Fuellung->Draw(graphics, TGPRectF(padded(rect)), 0);
                if (RahmenArt == 1)
                    graphics.DrawRectangle(framePen, TGPRectF(padded(rect)));
                separator(i, rect, goesOn);
            });
            if (!FeldDraftMode) {
                const TGPRectF whole(float(r.x()), float(r.y()), float(r.width()), last + Abstand - float(r.y()));
                if (FuellArt == 2)
                    Fuellung->Draw(graphics, whole, 0);
                if (RahmenArt == 2)
                    graphics.DrawRectangle(framePen, whole);
                if (RahmenArt == 1 && FuellArt == 2)
                    for (const QRectF& rect : rects)
                        graphics.DrawRectangle(framePen, TGPRectF(rect));
            }
        }
    }
    if (!FeldDraftMode && RahmenArt == 3)
        graphics.DrawRectangle(framePen, TGPRectF(r));
    forRecordings(true, separator);
}

void TFeldSammel::Draw(TMyGraphics& graphics)
{
    TGraphicsStateSaver restore(graphics, BeginDraw(graphics));
    TFeldBasis::Draw(graphics);
    DrawContent(graphics, DrawRect);
}

void RegisterSammelFeld()
{
    RegisterFeldKind(ftSammel, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldSammel>(bereich, view, x, y);
    });
}

#include "document/TLayoutBasis.h"

#include <algorithm>

#include "document/TFelder.h"
#include "fills/TBlendInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "fills/TGPHatchInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/TBild.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPPen.h"

#include <cmath>

namespace {

QString SharedPrinterName()
{
    try {
        return SharedPrinter().GetPrinterName();
    } catch (const Exception&) {
        return QString();
    }
}

// Areas and pages keep their fill with the Filled flag first in the record.
constexpr quint8 LayoutFillStreamLayout = 1;

std::unique_ptr<TFillInfo> NewFill()
{
    return std::make_unique<TFillInfo>(false, LayoutFillStreamLayout);
}

// Fill switched off with a gradient of Mode from cyan to blue kept ready.
void ResetFill(TFillInfo& fill, quint8 mode)
{
    fill.Assign(nullptr);
    fill.StreamLayout = LayoutFillStreamLayout;
    fill.SetFirstLayer(TFillPtr(TFillBlending::CreateBlend(mode, 0xFF00FFFFu, 0xFF0000FFu).release()));
    fill.Filled = false;
}

float ReadLayoutSingle(TReader& reader)
{
    return float(reader.ReadFloat());
}

} // namespace

QString (*DefaultPrinterName)() = SharedPrinterName;

// --- TLayoutBereich -----------------------------------------------------------------

TLayoutBereich::TLayoutBereich(int index, TLayoutBereich* parent, const QString& name, int imageIndex,
                               float marginTopBottom, float marginLeftRight, bool hasTab, bool holdsFields,
                               int sheetKind, TLayoutSeite* seite)
    : Index(index), Seite(seite), SheetKind(sheetKind), Name(name), ImageIndex(imageIndex), Parent(parent),
      HoldsFields(holdsFields), HasTab(hasTab), Fill(NewFill())
{
    if (parent)
        parent->SubBereiche.push_back(this);
    Reset();
    MarginLeft = MarginRight = marginLeftRight;
    MarginTop = MarginBottom = marginTopBottom;
}

std::unique_ptr<TLayoutBereich> TLayoutBereich::CreateTemp(int index, const QString& name, int imageIndex,
                                                           TLayoutSeite* seite)
{
    auto b = std::make_unique<TLayoutBereich>(index, nullptr, name, imageIndex, 0.0f, 0.0f, false, false,
                                              seite ? seite->SheetKind : 0, seite);
    b->Reset();
    return b;
}

TLayoutBereich::~TLayoutBereich() = default;

void TLayoutBereich::Reset()
{
    ResetFill(*Fill, 4);
    Font.Clear();
    FollowsParentFont = true;
    MarginLeft = MarginRight = MarginTop = MarginBottom = 100.0f;
}

void TLayoutBereich::SetRect(bool inUse, float x, float y, float width, float height)
{
    InUse = inUse;
    X = x;
    Y = y;
    Width = width;
    Height = height;
    Rect = TGPRectF(width < 0 ? x + width : x, height < 0 ? y + height : y, std::fabs(width), std::fabs(height));
    DrawRect = Rect;
}

QRectF TLayoutBereich::GetRect() const
{
    return QRectF(Rect.X, Rect.Y, Rect.Width, Rect.Height);
}

QRectF TLayoutBereich::GetDrawRect() const
{
    return QRectF(DrawRect.X, DrawRect.Y, DrawRect.Width, DrawRect.Height);
}

QRectF TLayoutBereich::GetContentRect() const
{
    // Margins that together exceed the area (30 mm on each side of a narrow
    // spine) share its size in their proportion, so the content rectangle
    // shrinks to a line instead of turning inside out.
    const auto Bound = [](float& Before, float& After, float Size) {
        const float Sum = Before + After;
        if (Sum > Size && Sum > 0) {
            Before = std::max(0.0f, Size) * Before / Sum;
            After = std::max(0.0f, Size) - Before;
        }
    };
    float Left = MarginLeft, Right = MarginRight, Top = MarginTop, Bottom = MarginBottom;
    Bound(Left, Right, DrawRect.Width);
    Bound(Top, Bottom, DrawRect.Height);
    return QRectF(DrawRect.X + Left, DrawRect.Y + Top, DrawRect.Width - Left - Right,
                  DrawRect.Height - Top - Bottom);
}

bool TLayoutBereich::Contains(const TFeldBereich* other) const
{
    if (other == this)
        return true;
    for (const TLayoutBereich* sub : SubBereiche)
        if (sub == other)
            return true;
    return false;
}

float TLayoutBereich::GetMaxFieldWidth() const
{
    return Parent ? Parent->Width : Width;
}

float TLayoutBereich::GetMaxFieldHeight() const
{
    return Parent ? Parent->Height : Height;
}

const TFontInfo& TLayoutBereich::GetFont() const
{
    if (!FollowsParentFont)
        return Font;
    return GetParentFont();
}

const TFontInfo& TLayoutBereich::GetParentFont() const
{
    if (Parent)
        return Parent->GetFont();
    return Seite->GetFont();
}

void TLayoutBereich::SetFill(std::unique_ptr<TFillInfo> fill)
{
    if (fill)
        Fill = std::move(fill);
}

bool TLayoutBereich::ContainsPoint(TGPPointF p) const
{
    return p.X >= DrawRect.X && p.X <= DrawRect.GetRight() && p.Y >= DrawRect.Y && p.Y <= DrawRect.GetBottom();
}

TLayoutBereich* TLayoutBereich::SubBereichAt(float x, float y)
{
    for (TLayoutBereich* sub : SubBereiche)
        if (sub->ContainsPoint({x, y}))
            return sub;
    return this;
}

void TLayoutBereich::ListSubBereiche(std::vector<TBereichListItem>& list) const
{
    list.clear();
    for (TLayoutBereich* sub : SubBereiche)
        list.push_back({sub->Name, sub});
}

void TLayoutBereich::DrawFill(TGPGraphics& graphics) const
{
    Fill->Draw(graphics, DrawRect, 0);
}

void TLayoutBereich::DrawBackground(TGPGraphics& graphics, float bleed) const
{
    if (Fill->Filled) {
        TGPRectF r(DrawRect.X - bleed, DrawRect.Y - bleed, DrawRect.Width + 2 * bleed, DrawRect.Height + 2 * bleed);
        if (bleed > 0 && (Parent || SheetKind == 5)) {
            // No bleed towards a neighbouring area of the same item.
            switch (SheetKind) {
            case 1:
            case 3:
                if (Index == 0) {
                    r.Width -= bleed;
                } else if (Index == 1) {
                    r.X += bleed;
                    r.Width -= 2 * bleed;
                } else if (Index == 2) {
                    r.X += bleed;
                    r.Width -= bleed;
                }
                break;
            case 4:
                if (Index == 0 || Index == 2) {
                    r.X += bleed;
                    r.Width -= bleed;
                } else if (Index == 1 || Index == 3) {
                    r.Width -= bleed;
                }
                break;
            case 5: {
                const int opening = Seite ? Seite->GetSleeveOpeningSide() : 1;
                if (opening == 1) {
                    if (Index == 0 || Index == 1)
                        r.Height -= bleed;
                } else if ((opening == 0 && Index == 0) || (opening == 2 && Index == 1)) {
                    r.Width -= bleed;
                } else if ((opening == 2 && Index == 0) || (opening == 0 && Index == 1)) {
                    r.X += bleed;
                    r.Width -= bleed;
                }
                break;
            }
            default:
                break;
            }
        }
        Fill->Draw(graphics, r, 0);
    }
    for (const TLayoutBereich* sub : SubBereiche)
        sub->DrawBackground(graphics, bleed);
}

void TLayoutBereich::DrawMarginLines(TGPGraphics& graphics, bool offset, bool mirrored) const
{
    if (!HoldsFields) {
        for (const TLayoutBereich* sub : SubBereiche)
            sub->DrawMarginLines(graphics, offset, mirrored);
        return;
    }
    TGPRectF r = DrawRect;
    if (offset) {
        r.X += X;
        r.Y += Y;
    }
    float left, right, top, bottom;
    if (!mirrored) {
        left = r.X + MarginLeft;
        right = r.X + r.Width - MarginRight;
        top = r.Y + MarginTop;
        bottom = r.Y + r.Height - MarginBottom;
    } else {
        left = r.X + r.Width - MarginLeft;
        right = r.X + MarginRight;
        top = r.Y + r.Height - MarginTop;
        bottom = r.Y + MarginBottom;
    }
    TGPPen pen(0xFFFF0000u, 0.01f);
    pen.SetDashStyle(TGPDashStyle::Dash);
    if (MarginLeft > 0)
        graphics.DrawLine(pen, left, top, left, bottom);
    if (MarginTop > 0)
        graphics.DrawLine(pen, left, top, right, top);
    if (MarginRight > 0)
        graphics.DrawLine(pen, right, top, right, bottom);
    if (MarginBottom > 0)
        graphics.DrawLine(pen, left, bottom, right, bottom);
}

void TLayoutBereich::DrawSheetShape(TGPGraphics& graphics, bool exact) const
{
    Seite->ClipToSheetShape(graphics, exact, TGPRectF(X, Y, Width, Height));
}

void TLayoutBereich::MarkStructuresUsed() const
{
    Fill->MarkStructureUsed();
    for (const TLayoutBereich* sub : SubBereiche)
        sub->MarkStructuresUsed();
}

void TLayoutBereich::ReadFrom(TReader& reader)
{
    if (LoadedContentVersion <= 2) {
        ReadOldest(reader);
        return;
    }
    if (LoadedContentVersion < 13) {
        ReadOld(reader);
        return;
    }
    Width = ReadLayoutSingle(reader);
    Height = ReadLayoutSingle(reader);
    reader.ReadFloat();
    reader.ReadFloat();
    Flag1 = reader.ReadBoolean();
    Flag2 = reader.ReadBoolean();
    MarginLeft = ReadLayoutSingle(reader);
    MarginRight = ReadLayoutSingle(reader);
    MarginTop = ReadLayoutSingle(reader);
    MarginBottom = ReadLayoutSingle(reader);
    FollowsParentFont = reader.ReadBoolean();
    Fill->ReadFrom(reader);
    Font.ReadFrom(reader);
    SetRect(InUse, X, Y, Width, Height);
}

void TLayoutBereich::ReadOld(TReader& reader)
{
    Width = float(reader.ReadInteger());
    Height = float(reader.ReadInteger());
    reader.ReadInteger();
    reader.ReadInteger();
    Flag1 = reader.ReadBoolean();
    Flag2 = reader.ReadBoolean();
    MarginLeft = float(reader.ReadInteger());
    MarginRight = float(reader.ReadInteger());
    MarginTop = float(reader.ReadInteger());
    MarginBottom = float(reader.ReadInteger());
    const quint8 kind = MapOldFillKind(reader.ReadInteger());
    const TBlendRec blend = LoadedContentVersion < 10 ? ReadBlendRecNoAlpha(reader) : ReadBlendRecAlpha(reader);
    const QString texture = reader.ReadString();
    FollowsParentFont = reader.ReadBoolean();
    THatchRec hatch;
    const bool hasHatch = LoadedContentVersion >= 10;
    if (hasHatch)
        ReadHatchRec(reader, hatch);
    Font.ReadFromOld(reader);
    TBild picture;
    picture.ReadFrom(reader, LoadedContentVersion, false);
    switch (kind) {
    case fkImage:
        Fill->SetFirstLayer(TFillPtr(TFillImage::CreateFromBild(picture).release()));
        break;
    case fkBlending:
        Fill->SetFirstLayer(TFillPtr(TFillBlending::CreateFromRec(blend).release()));
        break;
    case fkTexture:
        Fill->SetFirstLayer(TFillPtr(TFillTexture::CreateNamed(texture).release()));
        break;
    case fkHatch:
        Fill->SetFirstLayer(hasHatch ? TFillPtr(TFillHatch::CreateFromRec(hatch).release())
                                     : TFillPtr(new TFillHatch));
        break;
    default:
        Fill->SetFirstLayer(NoFillPtr());
        break;
    }
    Fill->Filled = kind != fkNone;
    SetRect(InUse, X, Y, Width, Height);
}

void TLayoutBereich::ReadOldest(TReader& reader)
{
    MarginLeft = float(reader.ReadInteger());
    MarginRight = float(reader.ReadInteger());
    MarginTop = float(reader.ReadInteger());
    MarginBottom = float(reader.ReadInteger());
    const bool fillOn = reader.ReadBoolean();
    const TBlendRec blend = ReadOldBlendRec(reader);
    const bool pictureFill = reader.ReadBoolean();
    FollowsParentFont = reader.ReadBoolean();
    Font.ReadFromOld(reader);
    TBild picture;
    picture.ReadFrom(reader, LoadedContentVersion, false);
    if (pictureFill)
        Fill->SetFirstLayer(TFillPtr(TFillImage::CreateFromBild(picture).release()));
    else if (fillOn)
        Fill->SetFirstLayer(TFillPtr(TFillBlending::CreateFromRec(blend).release()));
    else
        Fill->SetFirstLayer(NoFillPtr());
    Fill->Filled = fillOn || pictureFill;
}

void TLayoutBereich::WriteTo(TWriter& writer) const
{
    writer.WriteFloat(Width);
    writer.WriteFloat(Height);
    writer.WriteFloat(0.0);
    writer.WriteFloat(0.0);
    writer.WriteBoolean(Flag1);
    writer.WriteBoolean(Flag2);
    writer.WriteFloat(MarginLeft);
    writer.WriteFloat(MarginRight);
    writer.WriteFloat(MarginTop);
    writer.WriteFloat(MarginBottom);
    writer.WriteBoolean(FollowsParentFont);
    Fill->WriteTo(writer);
    Font.WriteTo(writer);
}

// --- TLayoutSeite --------------------------------------------------------------------

TLayoutSeite::TLayoutSeite(TLayoutBasis* layout, int number, const QString& name)
    : Layout(layout), Number(number), Name(name), Fill(NewFill())
{
    ResetFill(*Fill, 3);
}

TLayoutSeite::~TLayoutSeite()
{
    // Sub-area arrays refer to areas of this page only: free children first.
    for (int i = BereichSlotCount - 1; i >= 0; --i)
        if (Bereiche[size_t(i)] && Bereiche[size_t(i)]->Parent)
            Bereiche[size_t(i)].reset();
    for (auto& b : Bereiche)
        b.reset();
}

TLayoutBereich* TLayoutSeite::AddBereich(int index, int parent, const QString& name, int imageIndex,
                                         float marginLeftRight, float marginTopBottom, bool hasTab, bool holdsFields)
{
    TLayoutBereich* p = parent >= 0 ? Bereiche[size_t(parent)].get() : nullptr;
    Bereiche[size_t(index)] = std::make_unique<TLayoutBereich>(index, p, name, imageIndex, marginTopBottom,
                                                               marginLeftRight, hasTab, holdsFields, SheetKind, this);
    return Bereiche[size_t(index)].get();
}

TLayoutBereich* TLayoutSeite::GetBereich(int index) const
{
    index %= 128;
    if (index < 0 || index >= BereichSlotCount)
        return nullptr;
    return Bereiche[size_t(index)].get();
}

void TLayoutSeite::Reset()
{
    ResetFill(*Fill, 3);
    PageFlag = true;
    Font.Clear();
    for (auto& b : Bereiche)
        if (b)
            b->Reset();
}

void TLayoutSeite::MarkStructuresUsed() const
{
    Fill->MarkStructureUsed();
    for (const auto& b : Bereiche)
        if (b)
            b->MarkStructuresUsed();
}

void TLayoutSeite::ReadFrom(TReader& reader)
{
    Fill->ReadFrom(reader);
    Font.ReadFrom(reader);
    PageFlag = reader.ReadBoolean();
    for (auto& b : Bereiche)
        if (b)
            b->ReadFrom(reader);
}

void TLayoutSeite::WriteTo(TWriter& writer) const
{
    Fill->WriteTo(writer);
    Font.WriteTo(writer);
    writer.WriteBoolean(PageFlag);
    for (const auto& b : Bereiche)
        if (b)
            b->WriteTo(writer);
}

void TLayoutSeite::Assign(const TLayoutSeite& other)
{
    if (this == &other)
        return;
    Fill->Assign(other.Fill.get());
    Font.Assign(other.Font);
    PageFlag = other.PageFlag;
    SheetRect = other.SheetRect;
    FillRect = other.FillRect;
}

void TLayoutSeite::ListBereiche(std::vector<TBereichListItem>& list) const
{
    list.clear();
    for (const auto& b : Bereiche)
        if (b)
            list.push_back({b->Name, b.get()});
}

void TLayoutSeite::DrawBackground(TGPGraphics& graphics) const
{
    if (DraftViewOption)
        return;
    Fill->Draw(graphics, FillRect, 0);
    for (const auto& b : Bereiche)
        if (b)
            b->DrawFill(graphics);
}

void TLayoutSeite::DrawBackgroundIn(TGPGraphics& graphics, const TGPRectF& rect) const
{
    Fill->Draw(graphics, rect, 0);
}

void TLayoutSeite::DrawBackgroundClipped(TGPGraphics& graphics, const TLayoutBereich& bereich) const
{
    if (!Fill->Filled || DraftViewOption)
        return;
    const TGPGraphicsState state = graphics.Save();
    graphics.TranslateTransform(-bereich.X, -bereich.Y);
    graphics.SetClip(bereich.Rect);
    Fill->Draw(graphics, FillRect, 0);
    graphics.Restore(state);
}

void TLayoutSeite::ClipToSheetShape(TGPGraphics&, bool, const TGPRectF&) const {}

// --- TLayoutBasis --------------------------------------------------------------------

TLayoutBasis::TLayoutBasis() : Path(std::make_unique<TGPGraphicsPath>())
{
    SetDefaults();
}

TLayoutBasis::~TLayoutBasis() = default;

void TLayoutBasis::SetDruckerOption(quint8 value)
{
    if (value != PrinterOption1)
        PrinterOption1 = PrinterOption2 = value;
}

bool TLayoutBasis::ReadFrom(TReader& reader)
{
    try {
        if (LoadedContentVersion <= 2)
            ReadOldest(reader);
        else
            ReadLayout(reader);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TLayoutSeite* TLayoutBasis::Seite(int kind) const
{
    kind %= 128;
    if (kind < 0 || kind >= int(Seiten.size()))
        return nullptr;
    return Seiten[size_t(kind)].get();
}

TLayoutBereich* TLayoutBasis::GetBereich(int kind, int index)
{
    TLayoutSeite* s = Seite(kind);
    return s ? s->GetBereich(index) : nullptr;
}

void TLayoutBasis::SetDefaults()
{
    StandardFont.Clear();
    PrintMarginFlag = false;
    PrintMargins = {50, 50, 50, 50};
    OptionA = OptionB = true;
    LayoutColor = 0xFFC0C0C0u;
    OptionC = true;
    PreferredPrinter = DefaultPrinterName ? DefaultPrinterName() : QString();
    PrinterOption1 = 0;
}

void TLayoutBasis::ResetSeiten()
{
    for (auto& s : Seiten)
        s->Reset();
}

void TLayoutBasis::ReadOldest(TReader&) {}

void TLayoutBasis::ReadLayout(TReader& reader)
{
    const int cv = LoadedContentVersion;
    if (cv >= 13) {
        Value1 = ReadLayoutSingle(reader);
        Value2 = ReadLayoutSingle(reader);
        StandardFont.ReadFrom(reader);
        if (cv >= 20) {
            PrintMarginFlag = reader.ReadBoolean();
            for (float& m : PrintMargins)
                m = ReadLayoutSingle(reader);
        }
        if (cv >= 21)
            OptionA = reader.ReadBoolean();
        if (cv >= 24) {
            OptionC = cv >= 27 ? reader.ReadBoolean() : false;
            PreferredPrinter = reader.ReadString();
            PrinterOption1 = quint8(reader.ReadInteger());
            PrinterOption2 = quint8(reader.ReadInteger());
            OptionB = reader.ReadBoolean();
            LayoutColor = reader.ReadColor();
        }
        for (auto& s : Seiten)
            s->ReadFrom(reader);
        return;
    }
    // Content versions 3 to 12: one old area record carries the layout's
    // values and the first page's fill and font.
    TLayoutSeite* first = Seite(0);
    if (!first)
        return;
    auto temp = TLayoutBereich::CreateTemp(0, QString(), 0, first);
    temp->ReadOld(reader);
    Value1 = temp->Width;
    Value2 = temp->Height;
    StandardFont.Assign(temp->Font);
    first->Font.Assign(temp->Font);
    first->GetFill().Assign(&temp->GetFill());
    for (auto& b : first->Bereiche)
        if (b)
            b->ReadOld(reader);
}

void TLayoutBasis::WriteLayout(TWriter& writer) const
{
    writer.WriteFloat(Value1);
    writer.WriteFloat(Value2);
    StandardFont.WriteTo(writer);
    writer.WriteBoolean(PrintMarginFlag);
    for (float m : PrintMargins)
        writer.WriteFloat(m);
    writer.WriteBoolean(OptionA);
    writer.WriteBoolean(OptionC);
    writer.WriteString(PreferredPrinter);
    writer.WriteInteger(PrinterOption1);
    writer.WriteInteger(PrinterOption2);
    writer.WriteBoolean(OptionB);
    writer.WriteColor(LayoutColor);
    for (const auto& s : Seiten)
        s->WriteTo(writer);
}

void TLayoutBasis::MarkStructuresUsed() const
{
    for (const auto& s : Seiten)
        s->MarkStructuresUsed();
}

#include "document/TFeldBild.h"

#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/TBild.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

namespace {

class TRestore
{
public:
    TRestore(TGPGraphics& graphics, TGPGraphicsState state) : FGraphics(graphics), FState(state) {}
    ~TRestore() { FGraphics.Restore(FState); }
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    TGPGraphics& FGraphics;
    TGPGraphicsState FState;
};

} // namespace

TFeldBild::TFeldBild(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldBasis(bereich, view, x, y), Bild(std::make_unique<TBildInfo>())
{
    Typ = ftBild;
    Drehbar = true;
    UpdateGeometry();
    UpdateBildRect(EditRect);
}

TFeldBild::~TFeldBild() = default;

std::unique_ptr<TFeldBild> TFeldBild::CreateFromFile(const QString& fileName, TFeldBereich* bereich, TPreview* view,
                                                     float x, float y)
{
    auto feld = std::make_unique<TFeldBild>(bereich, view, x, y);
    feld->Bild->LoadBildFile(fileName);
    feld->IsNew = false;
    feld->UpdateBildRect(feld->EditRect);
    return feld;
}

std::unique_ptr<TFeldBild> TFeldBild::CreateFromBitmap(const QImage& bitmap, TFeldBereich* bereich, TPreview* view,
                                                       float x, float y)
{
    auto feld = std::make_unique<TFeldBild>(bereich, view, x, y);
    feld->Bild->AssignBitmap(bitmap);
    feld->IsNew = false;
    feld->UpdateBildRect(feld->EditRect);
    return feld;
}

bool TFeldBild::HasBild() const
{
    return !Bild->IsEmpty();
}

bool TFeldBild::LoadFile(const QString& fileName)
{
    const bool ok = Bild->LoadBildFile(fileName);
    UpdateBildRect(EditRect);
    return ok;
}

// --- picture placement ---------------------------------------------------------------

void TFeldBild::UpdateBildRect(const QRectF& rect)
{
    const TGPRectF r(rect);
    // The size of the shown picture: processed on demand.
    if (!Bild->IsEmpty() && !Bild->Bitmap)
        Bild->UpdateDisplayBitmap(false);
    const TGPRectF picture = Bild->CalcBildRect(r);
    FPictureSized = picture.Width > 0 && picture.Height > 0;
    if (!FPictureSized)
        BildRect = rect;
    else
        BildRect = AlignRectFIn(r, picture, HAlign, VAlign).ToQRectF();
}

void TFeldBild::LayoutPicture(TMyGraphics& graphics, const QRectF& rect)
{
    Bild->CalcDrawRects(graphics, TGPRectF(rect), HAlign, VAlign);
}

void TFeldBild::DrawPicture(TMyGraphics& graphics, const QRectF& rect, float angle)
{
    Bild->Draw(graphics, TGPRectF(rect), HAlign, VAlign, angle);
}

// --- geometry of the visible picture ---------------------------------------------------

float TFeldBild::GetBottom() const
{
    return AlignPic ? float(BildRect.y() + BildRect.height()) : TFeldBasis::GetBottom();
}

float TFeldBild::GetCenterX() const
{
    return AlignPic ? float(BildRect.x() + BildRect.width() / 2) : TFeldBasis::GetCenterX();
}

float TFeldBild::GetCenterY() const
{
    return AlignPic ? float(BildRect.y() + BildRect.height() / 2) : TFeldBasis::GetCenterY();
}

float TFeldBild::GetBoundsHeight() const
{
    return AlignPic ? float(BildRect.height()) : TFeldBasis::GetBoundsHeight();
}

float TFeldBild::GetLeft() const
{
    return AlignPic ? float(BildRect.x()) : TFeldBasis::GetLeft();
}

float TFeldBild::GetRight() const
{
    return AlignPic ? float(BildRect.x() + BildRect.width()) : TFeldBasis::GetRight();
}

float TFeldBild::GetTop() const
{
    return AlignPic ? float(BildRect.y()) : TFeldBasis::GetTop();
}

float TFeldBild::GetBoundsWidth() const
{
    return AlignPic ? float(BildRect.width()) : TFeldBasis::GetBoundsWidth();
}

void TFeldBild::SetBottom(float value)
{
    if (AlignPic)
        value -= GetBottom() - TFeldBasis::GetBottom();
    TFeldBasis::SetBottom(value);
    UpdateBildRect(EditRect);
}

void TFeldBild::SetCenterX(float value)
{
    if (AlignPic)
        value -= GetCenterX() - TFeldBasis::GetCenterX();
    TFeldBasis::SetCenterX(value);
    UpdateBildRect(EditRect);
}

void TFeldBild::SetCenterY(float value)
{
    if (AlignPic)
        value -= GetCenterY() - TFeldBasis::GetCenterY();
    TFeldBasis::SetCenterY(value);
    UpdateBildRect(EditRect);
}

void TFeldBild::SetRight(float value)
{
    if (AlignPic)
        value -= GetRight() - TFeldBasis::GetRight();
    TFeldBasis::SetRight(value);
    UpdateBildRect(EditRect);
}

void TFeldBild::SetLeft(float value)
{
    if (AlignPic)
        SetAbsX(value - (float(BildRect.x()) - GetAbsX()));
    else
        TFeldBasis::SetLeft(value);
    UpdateBildRect(EditRect);
}

void TFeldBild::SetTop(float value)
{
    if (AlignPic)
        SetAbsY(value - (float(BildRect.y()) - GetAbsY()));
    else
        TFeldBasis::SetTop(value);
    UpdateBildRect(EditRect);
}

void TFeldBild::SetBoundsHeight(float value)
{
    if (!AlignPic) {
        TFeldBasis::SetBoundsHeight(value);
        UpdateBildRect(EditRect);
        return;
    }
    // The proportions of the picture before the change.
    const QRectF before = BildRect;
    SetHeight(value);
    const int format = Bild->BildFormat;
    const bool tied = format == bfBreite || (format == bfOptimal && Bild->BreitePasst)
        || (format == bfAusfuellend && !Bild->BreitePasst);
    if (tied && FPictureSized && before.height() > 0)
        SetWidth(float(value * before.width() / before.height()));
    UpdateBildRect(EditRect);
}

void TFeldBild::SetBoundsWidth(float value)
{
    if (!AlignPic) {
        TFeldBasis::SetBoundsWidth(value);
        UpdateBildRect(EditRect);
        return;
    }
    const QRectF before = BildRect;
    SetWidth(value);
    const int format = Bild->BildFormat;
    const bool tied = format == bfHoehe || (format == bfOptimal && !Bild->BreitePasst)
        || (format == bfAusfuellend && Bild->BreitePasst);
    if (tied && FPictureSized && before.width() > 0)
        SetHeight(float(value * before.height() / before.width()));
    UpdateBildRect(EditRect);
}

void TFeldBild::MoveBy(float dx, float dy)
{
    TFeldBasis::MoveBy(dx, dy);
    UpdateBildRect(EditRect);
}

void TFeldBild::ResizeBy(int handle, float dx, float dy)
{
    TFeldBasis::ResizeBy(handle, dx, dy);
    UpdateBildRect(EditRect);
}

void TFeldBild::AlignHInBereich(int side, bool setPictureAlign)
{
    if (side == 0)
        TFeldBasis::AlignLeftInBereich();
    else if (side == 1)
        TFeldBasis::AlignCenterHInBereich();
    else
        TFeldBasis::AlignRightInBereich();
    if (setPictureAlign)
        HAlign = side;
    UpdateBildRect(EditRect);
    if (!AlignPic)
        return;
    UpdateGeometry();
    UpdateBildRect(EditRect);
    if (side == 0)
        SetLeft(float(EditRect.left()));
    else if (side == 1)
        SetCenterX(float(EditRect.center().x()));
    else
        SetRight(float(EditRect.right()));
}

void TFeldBild::AlignVInBereich(int side, bool setPictureAlign)
{
    if (side == 0)
        TFeldBasis::AlignTopInBereich();
    else if (side == 1)
        TFeldBasis::AlignCenterVInBereich();
    else
        TFeldBasis::AlignBottomInBereich();
    if (setPictureAlign)
        VAlign = side;
    UpdateBildRect(EditRect);
    if (!AlignPic)
        return;
    UpdateGeometry();
    UpdateBildRect(EditRect);
    if (side == 0)
        SetTop(float(EditRect.top()));
    else if (side == 1)
        SetCenterY(float(EditRect.center().y()));
    else
        SetBottom(float(EditRect.bottom()));
}

void TFeldBild::AlignLeftInBereich(bool AlignContent) { AlignHInBereich(0, AlignContent); }
void TFeldBild::AlignCenterHInBereich(bool AlignContent) { AlignHInBereich(1, AlignContent); }
void TFeldBild::AlignRightInBereich(bool AlignContent) { AlignHInBereich(2, AlignContent); }
void TFeldBild::AlignTopInBereich(bool AlignContent) { AlignVInBereich(0, AlignContent); }
void TFeldBild::AlignCenterVInBereich(bool AlignContent) { AlignVInBereich(1, AlignContent); }
void TFeldBild::AlignBottomInBereich(bool AlignContent) { AlignVInBereich(2, AlignContent); }

// --- drawing ------------------------------------------------------------------------------

void TFeldBild::DrawShadow(TMyGraphics& graphics)
{
    LayoutPicture(graphics, DrawRect);
    if (Schatten.Kind == fsNone)
        return;
    // The shadow has the shape of the visible picture, not of the field.
    TGPGraphicsPath outline;
    outline.AddRectangle(Bild->ZielRect);
    Schatten.DrawShadow(graphics, outline, AngleDeg);
}

void TFeldBild::Draw(TMyGraphics& graphics)
{
    {
        TRestore restore(graphics, BeginDraw(graphics));
        DrawBase(graphics);
        if (FeldDraftMode)
            DrawDraftName(graphics, DrawRect, QStringLiteral("<Bild: ") + Bild->GetBildName() + QStringLiteral(">"));
        else
            DrawPicture(graphics, DrawRect, AngleDeg);
    }
    UpdateBildRect(EditRect);
}

void TFeldBild::ReleaseBitmaps()
{
    // The processed picture is made again when the field is next shown.
    Bild->InvalidateBitmap();
}

void TFeldBild::ClearFileFolders()
{
    TFeldBasis::ClearFileFolders();
    Bild->Verzeichnis.clear();
}

QString TFeldBild::GetInspectorText() const
{
    return Bild->GetBildName();
}

void TFeldBild::Assign(const TFeldBasis& other)
{
    AssignBase(other);
    if (const auto* o = dynamic_cast<const TFeldBild*>(&other)) {
        Bild->Assign(*o->Bild);
        HAlign = o->HAlign;
        VAlign = o->VAlign;
        AlignPic = o->AlignPic;
    }
    UpdateBildRect(EditRect);
}

// --- record ------------------------------------------------------------------------------------

void TFeldBild::ReadFrom(TReader& reader)
{
    TFeldBasis::ReadFrom(reader);
    Bild->ReadFrom(reader, LoadedContentVersion);
    HAlign = 1;
    VAlign = 1;
    AlignPic = true;
    if (LoadedContentVersion >= 13) {
        HAlign = reader.ReadInteger();
        VAlign = reader.ReadInteger();
        AlignPic = LoadedContentVersion >= 22 ? reader.ReadBoolean() : false;
    }
    UpdateBildRect(EditRect);
}

void TFeldBild::ReadMemberFrom(TReader& reader)
{
    ReadFrom(reader);
}

void TFeldBild::WriteTo(TWriter& writer)
{
    writer.WriteInteger(FeldTagOf(ftBild));
    TFeldBasis::WriteTo(writer);
    Bild->WriteTo(writer);
    writer.WriteInteger(HAlign);
    writer.WriteInteger(VAlign);
    writer.WriteBoolean(AlignPic);
}

/*
 * Keeps a picture field's visible picture and its surrounding frame in step. Loading, moving,
 * resizing, aligning and reading end in UpdateBildRect, which derives BildRect from EditRect, the
 * picture's size and the two alignments. With AlignPic the getters answer from BildRect, and the
 * position setters turn a wanted picture position into a frame position, so BildRect has to be
 * current before a setter runs. Painting works on DrawRect instead and leaves the picture's layout
 * to Bild. Reading supplies alignment values that older content versions do not hold.
 */
#include "document/TFeldBild.h"

#include "document/FieldPainting.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/TBild.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

TFeldBild::TFeldBild(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldBasis(bereich, view, x, y), Bild(std::make_unique<TBildInfo>())
{
    Typ = ftBild;
    Drehbar = true;
    UpdateGeometry();
    // BildRect depends on EditRect, so it comes last; Bild is still empty here.
    UpdateBildRect(EditRect);
}

TFeldBild::~TFeldBild() = default;

std::unique_ptr<TFeldBild> TFeldBild::CreateFromFile(const QString& fileName, TFeldBereich* bereich, TPreview* view,
                                                     float x, float y, const TDecodedPicture* decoded)
{
    auto feld = std::make_unique<TFeldBild>(bereich, view, x, y);
    feld->Bild->LoadBildFile(fileName, decoded);
    feld->IsNew = false;
    // The constructor placed an empty picture, so BildRect has to be worked out again now that the
    // file is loaded. The field is returned even if loading failed.
    feld->UpdateBildRect(feld->EditRect);
    return feld;
}

std::unique_ptr<TFeldBild> TFeldBild::CreateFromBitmap(const QImage& bitmap, TFeldBereich* bereich, TPreview* view,
                                                       float x, float y, const QByteArray& png)
{
    auto feld = std::make_unique<TFeldBild>(bereich, view, x, y);
    feld->Bild->AssignBitmap(bitmap, png);
    feld->IsNew = false;
    feld->UpdateBildRect(feld->EditRect);
    return feld;
}

bool TFeldBild::HasBild() const
{
    return !Bild->IsEmpty();
}

bool TFeldBild::LoadFile(const QString& fileName, const TDecodedPicture* decoded)
{
    const bool ok = Bild->LoadBildFile(fileName, decoded);
    // Runs on failure too, so that BildRect matches whatever Bild holds after the attempt.
    UpdateBildRect(EditRect);
    return ok;
}

// --- picture placement ---------------------------------------------------------------

void TFeldBild::UpdateBildRect(const QRectF& rect)
{
    // CalcBildRect supplies the picture's size and AlignRectFIn its place: centred, a 100 by 50
    // picture in a 100 by 100 field at 0,0 covers y 25 to 75. A width or height of zero or less
    // counts as no picture, which also clears FPictureSized and so stops SetBoundsExtent from
    // scaling by it.
    const TGPRectF r(rect);
    // The size of the shown picture: processed on demand (a large picture
    // only when it is drawn).
    if (!Bild->IsEmpty() && !Bild->Bitmap)
        Bild->UpdateDisplayBitmap(false, true);
    const TGPRectF picture = Bild->CalcBildRect(r);
    FPictureSized = picture.Width > 0 && picture.Height > 0;
    if (!FPictureSized)
        BildRect = rect;
    else
        BildRect = AlignRectFIn(r, picture, HAlign, VAlign).ToQRectF();
}

void TFeldBild::LayoutPicture(TMyGraphics& graphics, const QRectF& rect)
{
    // Fills the rectangles that DrawShadow reads from Bild afterwards; BildRect is not touched.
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
    // Value is meant for the picture's edge, but the base class works on the frame, so the
    // distance between the two is taken out. With the frame's bottom at 100 and the picture's at
    // 75, a wanted 200 becomes 200 - (75 - 100) = 225. SetCenterX, SetCenterY and SetRight convert
    // in the same way.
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
    // Here the picture's inset from the field's absolute position is subtracted: with the field at
    // 10 and the picture at 30, a wanted 50 places the field at 30. SetTop does the same
    // downwards.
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

void TFeldBild::SetBoundsExtent(bool across, float value)
{
    // Without AlignPic the size is the frame's own and no proportions are kept.
    if (!AlignPic) {
        if (across)
            TFeldBasis::SetBoundsWidth(value);
        else
            TFeldBasis::SetBoundsHeight(value);
        UpdateBildRect(EditRect);
        return;
    }
    // The proportions of the picture before the change.
    const QRectF before = BildRect;
    // Along is the side being set, other the one that may follow it; both must be taken before the
    // frame changes, since BildRect is recomputed later.
    const double along = across ? before.width() : before.height();
    const double other = across ? before.height() : before.width();
    if (across)
        SetWidth(value);
    else
        SetHeight(value);
    // The other side follows with the format fixed by the height (width
    // changes) or by the width (height changes), and with the optimal or the
    // filling format as BreitePasst says (the one the reverse of the other,
    // and both reversed between width and height changes).
    const int format = Bild->BildFormat;
    // For a width change the optimal format ties when BreitePasst is false and the filling format
    // when it is true; for a height change it is the other way round.
    const bool optimalTies = across ? !Bild->BreitePasst : Bild->BreitePasst;
    const bool tied = format == (across ? bfHoehe : bfBreite) || (format == bfOptimal && optimalTies)
        || (format == bfAusfuellend && !optimalTies);
    if (tied && FPictureSized && along > 0) {
        const float scaled = float(value * other / along);
        if (across)
            SetHeight(scaled);
        else
            SetWidth(scaled);
    }
    UpdateBildRect(EditRect);
}

void TFeldBild::SetBoundsHeight(float value)
{
    SetBoundsExtent(false, value);
}

void TFeldBild::SetBoundsWidth(float value)
{
    SetBoundsExtent(true, value);
}

void TFeldBild::MoveBy(float dx, float dy)
{
    TFeldBasis::MoveBy(dx, dy);
    // The frame has moved, so the picture's rectangle must follow before a getter is asked again.
    UpdateBildRect(EditRect);
}

void TFeldBild::ResizeBy(int handle, float dx, float dy)
{
    TFeldBasis::ResizeBy(handle, dx, dy);
    UpdateBildRect(EditRect);
}

void TFeldBild::AlignInBereich(bool across, int side, bool setPictureAlign)
{
    using TStep = void (*)(TFeldBild&);
    // The area aligns the field's frame at the side (top, centre, bottom
    // down; left, centre, right across).
    static constexpr TStep FrameToArea[2][3] = {
        {[](TFeldBild& f) { f.TFeldBasis::AlignTopInBereich(); },
         [](TFeldBild& f) { f.TFeldBasis::AlignCenterVInBereich(); },
         [](TFeldBild& f) { f.TFeldBasis::AlignBottomInBereich(); }},
        {[](TFeldBild& f) { f.TFeldBasis::AlignLeftInBereich(); },
         [](TFeldBild& f) { f.TFeldBasis::AlignCenterHInBereich(); },
         [](TFeldBild& f) { f.TFeldBasis::AlignRightInBereich(); }}};
    // With AlignPic the picture goes where the area put the frame's side.
    static constexpr TStep PictureToFrame[2][3] = {
        {[](TFeldBild& f) { f.SetTop(float(f.EditRect.top())); },
         [](TFeldBild& f) { f.SetCenterY(float(f.EditRect.center().y())); },
         [](TFeldBild& f) { f.SetBottom(float(f.EditRect.bottom())); }},
        {[](TFeldBild& f) { f.SetLeft(float(f.EditRect.left())); },
         [](TFeldBild& f) { f.SetCenterX(float(f.EditRect.center().x())); },
         [](TFeldBild& f) { f.SetRight(float(f.EditRect.right())); }}};
    // Limits the table index to 0..2: a side other than 0 or 1 counts as right or bottom.
    const int at = side == 0 ? 0 : side == 1 ? 1 : 2;
    // Across selects the row, false being vertical. The steps name TFeldBasis explicitly because a
    // virtual call would come back through this class's overrides into AlignInBereich and never
    // end.
    FrameToArea[across][at](*this);
    if (setPictureAlign)
        (across ? HAlign : VAlign) = side;
    // The new alignment can shift the picture inside an unmoved frame, so this is needed even when
    // AlignPic is off.
    UpdateBildRect(EditRect);
    if (!AlignPic)
        return;
    // The last step measures the picture's offset from the frame, so EditRect and BildRect must be
    // fresh. If the frame was put at left 0 and the picture starts at 25, SetLeft(0) moves the
    // frame to -25 and the picture touches the edge.
    UpdateGeometry();
    UpdateBildRect(EditRect);
    PictureToFrame[across][at](*this);
}

void TFeldBild::AlignHInBereich(int side, bool setPictureAlign)
{
    AlignInBereich(true, side, setPictureAlign);
}

void TFeldBild::AlignVInBereich(int side, bool setPictureAlign)
{
    AlignInBereich(false, side, setPictureAlign);
}

// The side numbers passed by these six are the values that HAlign and VAlign store.
void TFeldBild::AlignLeftInBereich(bool AlignContent) { AlignHInBereich(0, AlignContent); }
void TFeldBild::AlignCenterHInBereich(bool AlignContent) { AlignHInBereich(1, AlignContent); }
void TFeldBild::AlignRightInBereich(bool AlignContent) { AlignHInBereich(2, AlignContent); }
void TFeldBild::AlignTopInBereich(bool AlignContent) { AlignVInBereich(0, AlignContent); }
void TFeldBild::AlignCenterVInBereich(bool AlignContent) { AlignVInBereich(1, AlignContent); }
void TFeldBild::AlignBottomInBereich(bool AlignContent) { AlignVInBereich(2, AlignContent); }

// --- drawing ------------------------------------------------------------------------------

void TFeldBild::DrawShadow(TMyGraphics& graphics)
{
    // Must come before ZielRect is read below, as the layout computes it for the current DrawRect.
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
        // The inner block makes the graphics state come back before BildRect is refreshed.
        TRestore restore(graphics, BeginDraw(graphics));
        DrawBase(graphics);
        if (FeldDraftMode)
            DrawDraftName(graphics, DrawRect, QStringLiteral("<Bild: ") + Bild->GetBildName() + QStringLiteral(">"));
        else
            DrawPicture(graphics, DrawRect, AngleDeg);
    }
    // Painting used DrawRect, which may differ from EditRect; the geometry getters need the
    // position based on EditRect.
    UpdateBildRect(EditRect);
}

// BildRect keeps its last value, so positions can still be asked for; the next UpdateBildRect
// makes a missing bitmap again if there is a picture.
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
    // The common part is taken from a field of whatever kind; picture and alignments only from
    // another picture field. Bild->Assign fills this field's own object, so the two fields do not
    // share one.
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
    // The tag that WriteTo puts first is not read here. The order of the reads must match the
    // order of the writes.
    TFeldBasis::ReadFrom(reader);
    Bild->ReadFrom(reader, LoadedContentVersion);
    // Records below version 13 hold none of these three values and keep the defaults set here.
    HAlign = 1;
    VAlign = 1;
    AlignPic = true;
    if (LoadedContentVersion >= 13) {
        HAlign = reader.ReadInteger();
        VAlign = reader.ReadInteger();
        // Versions 13 to 21 store the alignments but not this flag: a version 20 record gives
        // false, whereas a version 12 record keeps true.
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
    // The layout written matches the branch for version 22 and later in ReadFrom; a value added
    // here needs a version test there.
    writer.WriteInteger(FeldTagOf(ftBild));
    TFeldBasis::WriteTo(writer);
    Bild->WriteTo(writer);
    writer.WriteInteger(HAlign);
    writer.WriteInteger(VAlign);
    writer.WriteBoolean(AlignPic);
}

// TFeldBild: the picture field. It shows one picture inside its field
// rectangle, laid out by the picture's format, aligned by a horizontal and a
// vertical alignment and turned with the field, with the picture's shadow,
// frame, vignette and missing-picture behaviour. With AlignPic the field's
// geometry (position, size, alignment in the area) refers to the visible
// picture instead of the surrounding field rectangle.
#pragma once
#include "document/TFeldBasis.h"

#include <QImage>

#include <memory>

class TBildInfo;

class TFeldBild : public TFeldBasis
{
public:
    TFeldBild(TFeldBereich* bereich, TPreview* view, float x, float y);
    ~TFeldBild() override;

    // A field showing the picture file (nothing loaded when the file is no
    // picture: Bild->LoadError() says why) or the pasted bitmap; both count
    // as read fields when their first edit is finished. Decoded, when given,
    // is the file as its caller has decoded it, and Png the bitmap's PNG
    // (TDecodedPicture).
    static std::unique_ptr<TFeldBild> CreateFromFile(const QString& fileName, TFeldBereich* bereich, TPreview* view,
                                                     float x, float y, const TDecodedPicture* decoded = nullptr);
    static std::unique_ptr<TFeldBild> CreateFromBitmap(const QImage& bitmap, TFeldBereich* bereich, TPreview* view,
                                                       float x, float y, const QByteArray& png = QByteArray());

    float GetBottom() const override;
    float GetCenterX() const override;
    float GetCenterY() const override;
    float GetBoundsHeight() const override;
    float GetLeft() const override;
    float GetRight() const override;
    float GetTop() const override;
    float GetBoundsWidth() const override;
    void DrawShadow(TMyGraphics& graphics) override;
    void SetBottom(float value) override;
    void SetCenterX(float value) override;
    void SetCenterY(float value) override;
    void SetBoundsHeight(float value) override;
    void SetLeft(float value) override;
    void SetRight(float value) override;
    void SetTop(float value) override;
    void SetBoundsWidth(float value) override;
    void ReadFrom(TReader& reader) override;
    void ReadMemberFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    QString GetInspectorText() const override;
    void MoveBy(float dx, float dy) override;
    void ResizeBy(int handle, float dx, float dy) override;
    void ReleaseBitmaps() override;
    // The field aligned in its area; the picture is also aligned at that
    // side of the field.
    void AlignLeftInBereich(bool AlignContent = false) override;
    void AlignCenterHInBereich(bool AlignContent = false) override;
    void AlignRightInBereich(bool AlignContent = false) override;
    void AlignTopInBereich(bool AlignContent = false) override;
    void AlignCenterVInBereich(bool AlignContent = false) override;
    void AlignBottomInBereich(bool AlignContent = false) override;
    void Draw(TMyGraphics& graphics) override;
    void ClearFileFolders() override;
    void Assign(const TFeldBasis& other) override;

    // The field aligned in its area at a side (0 left/top, 1 centre, 2
    // right/bottom); with SetPictureAlign the picture takes the same
    // alignment within the field. With AlignPic the picture, not the field,
    // then touches the area's edge or centre.
    void AlignHInBereich(int side, bool setPictureAlign);
    void AlignVInBereich(int side, bool setPictureAlign);

    bool HasBild() const;
    // Decoded as for CreateFromFile.
    bool LoadFile(const QString& fileName, const TDecodedPicture* decoded = nullptr);

    // BildRect := where the picture lies in Rect (absolute page units). A
    // field without a picture shows its stand-in over the whole rectangle,
    // so BildRect is then Rect itself.
    void UpdateBildRect(const QRectF& rect);
    // The picture's draw rectangles for Rect (Bild's QuellRect, ZielRect).
    void LayoutPicture(TMyGraphics& graphics, const QRectF& rect);
    void DrawPicture(TMyGraphics& graphics, const QRectF& rect, float angle);

    std::unique_ptr<TBildInfo> Bild;
    int HAlign = 1; // 0 "am linken Rand", 1 "zentriert", 2 "am rechten Rand"
    int VAlign = 1; // 0 "am oberen Rand", 1 "zentriert", 2 "am unteren Rand"
    QRectF BildRect;
    bool AlignPic = true;

private:
    // AlignHInBereich when across, else AlignVInBereich.
    void AlignInBereich(bool across, int side, bool setPictureAlign);
    // SetBoundsWidth when across, else SetBoundsHeight. With AlignPic a
    // picture whose format ties the other side to this one keeps its
    // proportions.
    void SetBoundsExtent(bool across, float value);
    // The last BildRect came from a picture (not the stand-in of a missing
    // one, whose size is the field's and ties no proportions).
    bool FPictureSized = false;
};

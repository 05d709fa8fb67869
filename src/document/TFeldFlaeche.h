// TFeldFlaeche: the area field, a rectangle with a fill, an optional outline
// and the field shadow. It is also the base of every field kind with a fill
// and an outline; derived kinds start unfilled.
#pragma once
#include "document/TFeldBasis.h"

#include <memory>

class TFillInfo;
class TLineInfo;

class TFeldFlaeche : public TFeldBasis
{
public:
    TFeldFlaeche(TFeldBereich* bereich, TPreview* view, float x, float y);
    ~TFeldFlaeche() override;

    QString GetTypName() const override;
    void DrawShadow(TMyGraphics& graphics) override;
    // With the outline on, the rectangle shrunk by the line width on every
    // side.
    QRectF AdjustContentRect(const QRectF& rect) const override;
    void ReadFrom(TReader& reader) override;
    void ReadMemberFrom(TReader& reader) override;
    // The tag (area fields only), the base record, then the area part.
    void WriteTo(TWriter& writer) override;
    bool HasFuellung() const override;
    // A picture fill of the file, switched on.
    void SetFuellungBild(const QString& fileName, const TDecodedPicture* decoded) override;
    void Draw(TMyGraphics& graphics) override;
    void ClearFileFolders() override;
    void FlagUsedStrukturen() override;
    void Assign(const TFeldBasis& other) override;

    // False for kinds that draw their own background.
    virtual bool DrawsBackground() const;

    float GetContentWidth() const;
    // The fill into the rectangle (upright and clipped to the turned
    // rectangle when the fill does not turn with the field), then the
    // outline, for a field turned by Angle degrees.
    void DrawArea(TMyGraphics& graphics, const QRectF& rect, float angle);

    // The area part of the record by the read content version: 13 on,
    // 3 to 12, below 3.
    void ReadArea(TReader& reader);
    void ReadNew(TReader& reader);
    void ReadOld2(TReader& reader);
    void ReadOld1(TReader& reader);
    void WriteArea(TWriter& writer) const;
    // A line width read from a damaged record kept within what the line
    // dialog allows (at most High; one that is no number is Fallback, the
    // field's own, a negative one none).
    void KeepLineWidthWithin(float Fallback, float High = 200);

    bool LinieAn = false;
    std::unique_ptr<TLineInfo> Linie;
    std::unique_ptr<TFillInfo> Fuellung;

protected:
    // For derived kinds, which start unfilled.
    TFeldFlaeche(TFeldBereich* bereich, TPreview* view, float x, float y, bool filled);
};

// TFeldMengenText: the quantity text field, an area field (fill, outline,
// shadow) that shows a rich text, stored as RTF, laid out and drawn into its
// rectangle with a vertical alignment of its own.
#pragma once
#include "document/TFeldFlaeche.h"

#include <memory>

class TFeldText;
class TPlayedPicture;
class TRtfTextCache;

class TFeldMengenText : public TFeldFlaeche
{
public:
    TFeldMengenText(TFeldBereich* bereich, TPreview* view, float x, float y);
    // A quantity text field in place of a text field of an older document:
    // its area, offsets, view and area data, with the given RTF text and
    // vertical alignment.
    TFeldMengenText(const TFeldText& old, int vertAlign, const QString& rtfText);
    ~TFeldMengenText() override;

    QString GetTypName() const override;
    // Shrunk by the inner margin on every side, then by the outline.
    QRectF AdjustContentRect(const QRectF& rect) const override;
    void ReadFrom(TReader& reader) override;
    void ReadMemberFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    void Draw(TMyGraphics& graphics) override;
    void Assign(const TFeldBasis& other) override;

    // One empty paragraph in Arial, 10 points.
    static QString DefaultRtfText();

    QString RtfText;
    float Inset = 0;   // inner margin
    int VertAlign = 0; // 0 top, 1 centred, 2 bottom

    // The parsed text and its lines, kept from one paint to the next until
    // the text, the size or the zoom changes.
    const TRtfTextCache& TextCache() const { return *FTextCache; }
    // Whether the last paint on the screen showed the text drawn before.
    bool DrewPlayedText() const;

private:
    std::unique_ptr<TRtfTextCache> FTextCache;
    // The text drawn for the screen's zoom, shown again while nothing changes.
    std::unique_ptr<TPlayedPicture> FPlayed;
};

// Makes the field kind known to the field factory, and the reading of older
// documents turn their quantity texts into quantity text fields.
void RegisterMengenTextFeld();

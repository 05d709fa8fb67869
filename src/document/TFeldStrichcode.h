// TFeldStrichcode: the barcode field. It shows a fixed code text as one of
// nine barcode symbologies on a background colour, inside margins of the
// field rectangle, optionally with the text as a line above or below the
// bars. EAN symbols draw their own figures.
#pragma once
#include "document/TFeldBasis.h"
#include "text/TFontInfo.h"

// The symbologies, in the order the property dialog lists them.
enum TStrichcodeArt : int
{
    scEAN13 = 0,
    scEAN8 = 1,
    sc2of5Industrial = 2,
    sc2of5Interleaved = 3,
    scCode39 = 4,
    scCode39Extended = 5,
    scCode128B = 6,
    scCode128C = 7,
    scCode128Auto = 8,
};

// The names of the symbologies 0 to 8.
QStringList StrichcodeArtNames();

class TFeldStrichcode : public TFeldBasis
{
public:
    TFeldStrichcode(TFeldBereich* bereich, TPreview* view, float x, float y);

    QString GetTypName() const override;
    void ReadFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    bool UsesDatenFelder() const override;
    void Draw(TMyGraphics& graphics) override;
    void Assign(const TFeldBasis& other) override;
    void CollectFonts(QStringList& fonts) const override;

    // The font in effect: the area's when UseAreaFont, else BarcodeFont.
    const TFontInfo& GetFont() const;
    // The font of the field's area (a default font without one).
    const TFontInfo& GetBereichFont() const;
    // The code to encode: CodeText without blanks (RemoveSpaces) and without
    // the characters of StripChars.
    QString EncodedCode() const;
    // Draws background, bars and text line into D.
    void DrawBarcode(TMyGraphics& graphics, const QRectF& D);

    QString CodeText;
    int Symbology = scEAN13;
    bool EANStandardHeight = true;
    int EANVertAlign = 1; // 0 top, 1 middle, 2 bottom
    bool RemoveSpaces = false;
    QString StripChars;
    float MarginH = 25.0f, MarginV = 25.0f;
    bool ShowText = true;
    bool TextAbove = false;
    float TextDistance = 25.0f;
    int TextAlign = 2; // 0 start, 1 end, 2 middle of the bars
    quint32 BarColour = 0xFF000000u;
    quint32 BackColour = 0xFFFFFFFFu;
    TFontInfo BarcodeFont;
    bool UseAreaFont = true;
};

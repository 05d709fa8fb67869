// TFeldGrafikText: the graphic-text field (kind 20), an area field whose
// text is set with a graphic font, a font whose characters are pictures. It
// uses the alignments, stacked letters and text path of its text layout,
// lays its glyphs out with the graphic-font layout and can turn and shift
// them in turn from two lists ("Tanzende Zeichen").
//
// The field names its font; the font is looked up in the program-wide pool
// on use, so a font the pool replaces or drops never leaves the field with a
// dangling reference, and the name of a font missing on this computer is
// kept and written back unchanged. Missing fonts are resolved once per
// document load, after the document is read (ResolveMissingGraphicFonts).
#pragma once
#include "document/TFeldFlaeche.h"
#include "platform/gdiplus/GPTypes.h"
#include "text/graphicfonts/TGraphicFont.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainterPath;
class TGPGraphicsPath;
class TGraphicFont;
class TLayoutDocument;
class TTextInfo;

class TFeldGrafikText : public TFeldFlaeche
{
public:
    TFeldGrafikText(TFeldBereich* bereich, TPreview* view, float x, float y);
    ~TFeldGrafikText() override;

    QString GetTypName() const override;
    void ReadFrom(TReader& reader) override;
    void ReadMemberFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    bool CanEditTextPath() const override;
    // The layout of the graphic text.
    TTextInfo* EditableTextLayout() override;
    QString GetInspectorText() const override;
    void DrawTextPathHandles(TMyGraphics& graphics, bool drawText, float zoom) override;
    bool TextPathClick(QPointF point, int flags) override;
    int TextPathHitTest(QPointF point, int flags) override;
    void TextPathDrag(QPointF point) override;
    // The text takes the same side (0, 1, 2) in the field.
    void AlignContentInBereich(bool across, int side) override;
    void Draw(TMyGraphics& graphics) override;
    void TextChanged() override;
    void Assign(const TFeldBasis& other) override;

    // The field's font from the pool; none when it has no font or the font
    // is missing here.
    TGraphicFont* GetFont() const;
    void SetFont(const TGraphicFont* font);

    // Draws the text into the field's drawing rectangle.
    void DrawGraphicText(TMyGraphics& graphics, const QRectF& drawRect);
    // The placed glyphs of the last layout (none before the first drawing).
    const TGraphicTextChars* PlacedGlyphs() const { return Glyphs ? &*Glyphs : nullptr; }
    // The rectangles of the placed glyphs on the page, turned as the text
    // and the field are turned: the drag frame shows them while the field
    // moves. Empty before the first drawing.
    QPainterPath DragFrameOutline() const;

    // Editing of the two lists of dancing letters.
    void AddOffset(QPointF point);
    void SetOffsetCount(int n);
    void DeleteOffset(int index);
    void InsertOffset(QPointF point, int index);
    void MoveOffset(int from, int to);
    void AddRotation(float angle);
    void SetRotationCount(int n);
    void DeleteRotation(int index);
    void InsertRotation(int index, float angle);
    void MoveRotation(int from, int to);

    QString Text;
    // The name of the font; empty for none.
    QString FontName;
    float TextHeight = 200;
    float LineGap = 10;
    std::unique_ptr<TTextInfo> TextInfo;
    bool RotationsOn = false;
    float MaxRotation = 10;
    std::vector<float> Rotations{-5, 5};
    bool OffsetsOn = false;
    float MaxOffsetX = 9.9f;
    float MaxOffsetY = 9.9f;
    std::vector<QPointF> Offsets{QPointF(0, 2), QPointF(0, -2)};
    // The rectangles of the placed glyphs, around the field's centre.
    std::unique_ptr<TGPGraphicsPath> GlyphOutline;

private:
    // The glyphs of the text laid out in the content rectangle.
    TGraphicTextChars LayoutGlyphs(TGraphicFont& font, const QRectF& content, bool onPathOnly);
    void Changed();

    std::optional<TGraphicTextChars> Glyphs;
    // The pool's state the glyph list was made for.
    int FGlyphsGeneration = -1;
    QRectF ContentRect;
    int PathHit = -2;
    float FHandleZoom = 1;
};

// Asks, once for every font name that the document's graphic-text fields
// use and the pool lacks, which font to use instead (Choose gets the name
// and the text of the first such field and may return none), and gives the
// answer to all those fields. Returns the number of names asked about.
using TGraphicFontChooser = std::function<TGraphicFont*(const QString& missing, const QString& text)>;
int ResolveMissingGraphicFonts(TLayoutDocument& document, const TGraphicFontChooser& choose);

// Makes the field kind known to the field factory.
void RegisterGrafikTextFeld();

// TFeldTextBasis: the base of the field kinds that carry a text drawn as
// outlines (text fields, basic forms, shapes): the text with its own or the
// area's font, the text effects and the text layout, the cached glyph paths
// of the text as last laid out, and the editing of the text's guide path on
// the page. It draws the area part and leaves the text to DrawContent.
#pragma once
#include "document/TFeldFlaeche.h"
#include "platform/gdiplus/GPTypes.h"

#include <memory>

class TFontInfo;
class TGPGraphicsPath;
class TGPTextCharPaths;
class TSchriftInfo;
class TTextInfo;

// Flags of TextPathHitTest and TextPathClick: adding a curve point is
// allowed (Ctrl), deleting one is allowed (Shift).
enum : int {
    tpfAdd = 1,
    tpfDelete = 2,
};

// Cursor codes TextPathHitTest gives the page view.
enum : int {
    tpcNone = 0,
    tpcAddPoint = 202,
    tpcDeletePoint = 203,
    tpcMovePoint = 204,
    tpcMoveEndPoint = 205,
};

// The font of the field's area; the standard font for fields outside a
// layout area.
const TFontInfo& BereichFontOf(const TFeldBereich* bereich);

class TFeldTextBasis : public TFeldFlaeche
{
public:
    TFeldTextBasis(TFeldBereich* bereich, TPreview* view, float x, float y);
    ~TFeldTextBasis() override;

    // Stores a changed text; the layout's line-break flag follows whether
    // it holds a carriage return.
    void SetText(const QString& text);
    // The font in effect: the area's (BereichsSchrift) or the own one.
    const TFontInfo& GetFont() const;
    const TFontInfo& GetBereichFont() const;

    void ReadFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    bool CanEditTextPath() const override;
    TTextInfo* EditableTextLayout() override;
    QString GetInspectorText() const override;
    void DrawTextPathHandles(TMyGraphics& graphics, bool drawText, float zoom) override;
    bool TextPathClick(QPointF point, int flags) override;
    int TextPathHitTest(QPointF point, int flags) override;
    void TextPathDrag(QPointF point) override;
    void CollectFonts(QStringList& fonts) const override;
    void Draw(TMyGraphics& graphics) override;
    void TextChanged() override;
    void FlagUsedStrukturen() override;
    void Assign(const TFeldBasis& other) override;

    // The text of derived kinds, drawn in the centred frame: D the field's
    // drawing rectangle, C the content rectangle inside the outline.
    virtual void DrawContent(TMyGraphics& graphics, const QRectF& drawRect, const QRectF& contentRect);

    // Builds GlyphPaths (when none are cached and the text is not blank):
    // flowed into Envelope in layout mode 7, else the text outline of the
    // layout. The Ex form builds plain block text turned by TextAngle
    // degrees (single-line text stacked in layout mode 4).
    void BuildTextPaths(TMyGraphics& graphics, const TGPGraphicsPath* envelope);
    void BuildTextPathsEx(TMyGraphics& graphics, const TGPGraphicsPath* envelope, float textAngle);

    // The part of Text that can show in Rect (model units): as many
    // characters as lines of the smallest text fill it, each line as many
    // as narrow characters of that text take across it (and at least a
    // line around the rectangle, for text along a path). A longer text is
    // cut there before it is laid out; a shorter one is Text itself.
    static QString ShownText(const QString& Text, const TGPRectF& Rect);
    // The same for a text laid out in Info's mode with Font: where the lines
    // keep the font's size (block text, turned, stacked, along a path), as
    // many lines of that size as fill a square on the rectangle's width and
    // height together (the layout of a turned text stands in such a square),
    // of as many characters a quarter of that size wide; text fitted into
    // or warped with a shape and text on an arc are cut as above.
    static QString ShownText(const QString& Text, const TGPRectF& Rect, const TTextInfo& Info, const TFontInfo& Font);

    // The text part of the record (after the area part).
    void ReadText(TReader& reader);
    void WriteText(TWriter& writer) const;

    // The control point found by the last TextPathHitTest (0 the first,
    // above 0 an inner one, -1 the last, -2 none).
    int PathHit = -2;
    std::unique_ptr<TFontInfo> Font;
    bool BereichsSchrift = true;
    std::unique_ptr<TSchriftInfo> SchriftInfo;
    QString Text;
    std::unique_ptr<TTextInfo> TextInfo;
    TGPRectF TextRect;
    float Inset = 0;
    std::unique_ptr<TGPGraphicsPath> TextPath;
    std::unique_ptr<TGPTextCharPaths> GlyphPaths;
    TGPRectF GlyphBounds;
    TGPPointF GlyphCentre;

protected:
    // Handle size of the guide path editor: 50 / zoom of the last drawing
    // of the handles.
    float HandleSize() const { return 50.0f / (FHandleZoom > 0 ? FHandleZoom : 1.0f); }

private:
    float FHandleZoom = 1;
};

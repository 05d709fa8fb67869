// TGraphicFont: a font whose 90 characters are pictures (TGFCharInfo), with
// its ".vif" file and its layout operations. A graphic-font file is a typed
// value stream: "@@VIF@@", version 1, four floats, 90 glyph entries in slot
// order (a Boolean presence flag; then the source file name, three
// percents, the picture's byte count and that many raw picture bytes), and
// "@@EOF@@". Damaged, foreign and newer files are refused with a German
// message (EGraphicFontError), never half read.
#pragma once
#include "platform/base/Exception.h"

#include <QChar>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QIODevice;
class TGFCharInfo;
class TGPGraphics;
class TGPGraphicsPath;
class TGraphicTextChar;
class TReader;
class TWriter;

MV_DECLARE_EXCEPTION(EGraphicFontError, Exception)

// The 90 characters of a graphic font in slot order; an upper-case letter
// and its lower-case partner lie 42 slots apart.
inline constexpr int GraphicFontCharCount = 90;
const std::array<QChar, GraphicFontCharCount>& GraphicFontChars();
// The slot of a character, -1 for a character without one (space too).
int GraphicFontSlotOf(QChar C);

// A list of placed glyphs, in text order.
using TGraphicTextChars = std::vector<std::unique_ptr<TGraphicTextChar>>;

class TGraphicFont
{
public:
    static constexpr int FileVersion = 1;
    // Slot of "?", the fallback of a font that has that glyph.
    static constexpr int QuestionSlot = 89;

    TGraphicFont();
    ~TGraphicFont();
    TGraphicFont(const TGraphicFont&) = delete;
    TGraphicFont& operator=(const TGraphicFont&) = delete;

    // The slot to draw for a character: its own glyph, else its case
    // partner's, else the fallback slot; -1 for none.
    int CharIndex(QChar C) const;

    // Reads the font from a file; EGraphicFontError with a German text when
    // it cannot be opened or is no complete graphic font of a known
    // version. Name and fallback slot are set only on success.
    void LoadFromFile(const QString& FileName);
    // Writes the font through a temporary file that replaces FileName only
    // when it is complete (EGraphicFontError otherwise; the old file stays).
    void SaveToFile(const QString& FileName);
    // The VIF format on a device at its position.
    void ReadFrom(QIODevice& Stream);
    void WriteTo(QIODevice& Stream);
    // Recomputes AverageWidth and MaxHeight from the present glyphs.
    void UpdateMetrics();
    // The fallback slot from the present glyphs.
    void UpdateFallback();

    TGFCharInfo* Glyph(int Slot) const;
    // Takes the glyph into the slot (none empties it), freeing the old one.
    void SetGlyph(int Slot, std::unique_ptr<TGFCharInfo> Glyph);
    std::unique_ptr<TGFCharInfo> TakeGlyph(int Slot);
    int GlyphCount() const;

    // --- layout ----------------------------------------------------------------
    // The glyph's drawn size, offsets and advance for text height Height; on
    // the first glyph of a line also the space width and spacing.
    void PrepareGlyph(TGFCharInfo& Glyph, float Height);
    // Appends a glyph whose left guide line lies at PenX; its advance.
    float PlaceGlyph(TGraphicTextChars& List, TGFCharInfo& Glyph, float PenX, float LineY);
    // Appends the glyphs of one line, aligned 0 left, 1 centre, 2 right in
    // a rectangle of width RectWidth.
    void LayoutLine(TGraphicTextChars& List, float RectWidth, float LineY, const QString& Text, float Height,
                    int HAlign);
    // All lines of Text in a rectangle of the size, aligned vertically 0
    // top, 1 centre, 2 bottom, with LineGap percent of the height between.
    TGraphicTextChars LayoutText(float RectWidth, float RectHeight, const QString& Text, float Height, int HAlign,
                                 int VAlign, float LineGap);
    // One line along Path (in the coordinates of the layout rectangle Rect),
    // starting (0), centred (1) or ending (2) on it, glyphs turned with the
    // path when Rotate; glyphs beyond the path are dropped.
    TGraphicTextChars LayoutOnPath(const TGPGraphicsPath& Path, float RectLeft, float RectTop, float RectWidth,
                                   float RectHeight, const QString& Text, float Height, bool Rotate, int PathAlign);

    QString Name;
    float AverageWidth = 0;
    float MaxHeight = 0;
    float SpaceWidthPercent = 100;
    float CharSpacingPercent = 10;
    // Working values of the layout, model units.
    float SpaceWidth = 0;
    float CharSpacing = 0;
    int FallbackSlot = -1;

private:
    std::array<std::unique_ptr<TGFCharInfo>, GraphicFontCharCount> FGlyphs;
};

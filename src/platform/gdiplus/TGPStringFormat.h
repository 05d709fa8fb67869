// Layout settings of text: alignment along and across the lines, flags,
// trimming and the character ranges to measure.
//
// Measuring: the default format keeps a margin of 1/6 em on the left and on
// the right of every line, so its layout box is a third of an em wider than
// the text, and trims by character. The typographic format has no margins,
// does not measure trailing spaces (unless MeasureTrailingSpaces is set),
// lays out only whole lines, does not clip and does not trim.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include <memory>
#include <vector>

struct TGPCharacterRange
{
    int First = 0;
    int Length = 0;
};

class TGPStringFormat
{
public:
    explicit TGPStringFormat(int Flags = 0) : FFlags(Flags) {}

    static TGPStringFormat GenericDefault();
    static TGPStringFormat GenericTypographic();
    std::unique_ptr<TGPStringFormat> Clone() const { return std::make_unique<TGPStringFormat>(*this); }

    int GetFormatFlags() const { return FFlags; }
    void SetFormatFlags(int Flags) { FFlags = Flags; }
    TGPStringAlignment GetAlignment() const { return FAlign; }
    void SetAlignment(TGPStringAlignment A) { FAlign = A; }
    TGPStringAlignment GetLineAlignment() const { return FLineAlign; }
    void SetLineAlignment(TGPStringAlignment A) { FLineAlign = A; }
    TGPStringTrimming GetTrimming() const { return FTrimming; }
    void SetTrimming(TGPStringTrimming T) { FTrimming = T; }
    TGPHotkeyPrefix GetHotkeyPrefix() const { return FHotkey; }
    void SetHotkeyPrefix(TGPHotkeyPrefix H) { FHotkey = H; }
    // Whether lines get the 1/6 em margins (the default format's measuring).
    bool GetTypographic() const { return FTypographic; }
    // Whether a character the face lacks is drawn from the face the font
    // catalogue falls back to for it, as the rich edit's text layout shows
    // it (rich text on the page). Off, the face's own default glyph stands
    // for it, so that every text path of the program draws the same.
    bool GetFaceFallback() const { return FFaceFallback; }
    void SetFaceFallback(bool On) { FFaceFallback = On; }

    void SetMeasurableCharacterRanges(const std::vector<TGPCharacterRange>& Ranges) { FRanges = Ranges; }
    const std::vector<TGPCharacterRange>& GetMeasurableCharacterRanges() const { return FRanges; }
    int GetMeasurableCharacterRangeCount() const { return int(FRanges.size()); }

private:
    int FFlags = 0;
    TGPStringAlignment FAlign = TGPStringAlignment::Near;
    TGPStringAlignment FLineAlign = TGPStringAlignment::Near;
    TGPStringTrimming FTrimming = TGPStringTrimming::Character;
    TGPHotkeyPrefix FHotkey = TGPHotkeyPrefix::None;
    bool FTypographic = false;
    bool FFaceFallback = false;
    std::vector<TGPCharacterRange> FRanges;
};

// The barcode symbologies: EAN-13, EAN-8, 2 of 5 industrial and interleaved,
// Code 39 plain and extended (full ASCII), Code 128 with set B, set C or an
// automatic choice. Each encoder checks the code text, adds the check digits
// the symbology has and gives the symbol as a run of modules; each painter
// scales the modules to the rectangle it is given and draws the bars, or a
// red error panel with the German text of what is wrong. They keep no state.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPStringFormat.h"

#include <QString>
#include <vector>

class TMyGraphics;
class TGPBrush;
class TFontInfo;

// A symbol: signed module counts (positive a bar, negative a space), the
// characters it encodes, and the error text when the code cannot be
// encoded (the elements are empty then).
struct TBarcodeSymbol
{
    std::vector<int> Elements;
    QString Text;  // the encoded characters (with computed check characters)
    QString Error; // empty when the code could be encoded
    int Modules() const;
};

// GS1 modulo-10 check digit over the digits but the last (the check
// position); -1 when there are not 8, 12, 13 or 14 digits.
int EANCheckDigit(const std::vector<int>& Digits);
int Code128CheckValue(const std::vector<int>& Values);
int Code39CheckValue(const std::vector<int>& Values);
// N characters, the first N - 1 digits; a last "?" is replaced by the check
// digit, otherwise it must be the right one. False for a wrong code.
bool ParseEANDigits(const QString& Code, std::vector<int>& Digits, int N);

// The encoders. EAN symbols run from the left guard to the right guard.
TBarcodeSymbol EncodeEAN13(const QString& Code);
TBarcodeSymbol EncodeEAN8(const QString& Code);
TBarcodeSymbol Encode2of5(const QString& Code, bool Interleaved);
TBarcodeSymbol EncodeCode39(const QString& Code, bool Extended);
// An empty code is a wrong code; interleaved 2 of 5 pads an odd count of
// digits with a leading "0".
// Without quiet zones; the stop pattern ends with its final 2-module bar.
// Set C with an odd count of digits encodes the first digit in set B and
// switches to set C for the rest. Every symbol scans to exactly its Text.
TBarcodeSymbol EncodeCode128(const QString& Code, bool CharsetC);
// The automatic choice: set C for digits only (also an empty code), else B.
bool Code128UsesCharsetC(const QString& Code);

// The error texts. The size error names Width (model units) in tenths of a
// millimetre: a minimum rounded up, a maximum rounded down.
QString BarcodeSizeError(bool TooSmall, double Width);
QString BarcodeCodeError(const QString& Code);
QString BarcodeSpaceError(const QString& Code);
// Names the character the user sees at Index of Code: both halves of one
// outside the basic plane, a letter with its combining marks.
QString BarcodeCharError(const QString& Code, qsizetype Index);

// The format of the text under and beside bars: one line, never cut, free
// to stand out of its box.
TGPStringFormat BarcodeTextFormat(TGPStringAlignment Align, TGPStringAlignment LineAlign);

// The painters: the bars in Brush inside R (model units of 0.1 mm); Out
// receives the rectangle the bars occupy. Margins is the width a field adds
// to R (its left and right margins): the size errors of EAN name the width
// the field itself must have.
void PaintEAN13(TMyGraphics& Graphics, const TGPBrush& Brush, TGPRectF& Out, const QString& Code, const TGPRectF& R,
                const TFontInfo& Font, float Margins = 0);
void PaintEAN8(TMyGraphics& Graphics, const TGPBrush& Brush, TGPRectF& Out, const QString& Code, const TGPRectF& R,
               const TFontInfo& Font, float Margins = 0);
void Paint2of5(TMyGraphics& Graphics, const TGPBrush& Brush, TGPRectF& Out, bool Interleaved, const QString& Code,
               const TGPRectF& R, const TFontInfo& Font);
void PaintCode39(TMyGraphics& Graphics, const TGPBrush& Brush, TGPRectF& Out, bool Extended, const QString& Code,
                 const TGPRectF& R, const TFontInfo& Font);
void PaintCode128(TMyGraphics& Graphics, const TGPBrush& Brush, TGPRectF& Out, bool CharsetC, const QString& Code,
                  const TGPRectF& R, const TFontInfo& Font);

// The error panel: the rectangle grown by 10 units outlined and crossed in
// red, the text centred on white in red.
void DrawBarcodeError(TMyGraphics& Graphics, const TFontInfo& Font, const TGPRectF& Rect, const QString& Text);

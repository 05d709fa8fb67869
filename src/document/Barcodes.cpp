#include "document/Barcodes.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/drawing/TMyGraphics.h"
#include "platform/base/Graphemes.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPPen.h"
#include "platform/gdiplus/TGPStringFormat.h"
#include "text/TFontInfo.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// EAN digit codes as four module counts; set A ("L") starts with a space,
// set C ("R") is set A with bars and spaces exchanged, set B ("G") is set C
// reversed.
constexpr std::array<std::array<int, 4>, 10> kEanA = {{
    {-3, 2, -1, 1}, {-2, 2, -2, 1}, {-2, 1, -2, 2}, {-1, 4, -1, 1}, {-1, 1, -3, 2},
    {-1, 2, -3, 1}, {-1, 1, -1, 4}, {-1, 3, -1, 2}, {-1, 2, -1, 3}, {-3, 1, -1, 2},
}};

std::array<int, 4> EanC(int Digit)
{
    std::array<int, 4> c = kEanA[size_t(Digit)];
    for (int& e : c)
        e = -e;
    return c;
}

std::array<int, 4> EanB(int Digit)
{
    std::array<int, 4> c = EanC(Digit);
    std::reverse(c.begin(), c.end());
    return c;
}

// Which of the six left-hand digits of EAN-13 use set B, by the first digit
// (bit 5 for the first of them).
constexpr std::array<int, 10> kEan13Parity = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};

// 2 of 5: the five elements of each digit, 1 for wide.
constexpr std::array<std::array<int, 5>, 10> k2of5 = {{
    {0, 0, 1, 1, 0}, {1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {1, 1, 0, 0, 0}, {0, 0, 1, 0, 1},
    {1, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 0, 1, 1}, {1, 0, 0, 1, 0}, {0, 1, 0, 1, 0},
}};

// Code 39: the nine elements (bar, space, ...) of the 44 characters, 'w'
// wide and 'n' narrow, values 0 to 43 in the order of kCode39Alphabet, then
// the start/stop character.
constexpr const char* kCode39Patterns[44] = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw",
    "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn", "nnwnwwnnn",
    "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww",
    "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw",
    "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn", "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn",
    "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn", "nwnnwnwnn",
};
const QString kCode39Alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
constexpr int kCode39Star = 43;

// Code 128: the six elements (bar first) of the values 0 to 106; the stop
// (106) ends with a further 2-module bar that the encoder adds.
constexpr const char* kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "233111",
};

void Append(std::vector<int>& Out, std::initializer_list<int> Elements)
{
    Out.insert(Out.end(), Elements);
}

void AppendPattern(std::vector<int>& Out, const char* Pattern, bool WideNarrow)
{
    int sign = 1;
    for (const char* p = Pattern; *p; ++p, sign = -sign)
        Out.push_back(sign * (WideNarrow ? (*p == 'w' ? 3 : 1) : (*p - '0')));
}

QString Quoted(const QString& Code)
{
    return QLatin1Char('"') + Code + QLatin1Char('"');
}

TBarcodeSymbol Failed(const QString& Error)
{
    TBarcodeSymbol s;
    s.Error = Error;
    return s;
}

// Fills the bars of Elements from X with Module per module, Height high
// from Top; returns the x after the last element.
float FillElements(TMyGraphics& G, const TGPBrush& Brush, const std::vector<int>& Elements, float X, float Module,
                   float Top, float Height)
{
    for (int e : Elements) {
        const float w = std::abs(e) * Module;
        if (e > 0)
            G.FillRectangle(Brush, X, Top, w, Height);
        X += w;
    }
    return X;
}

// EAN figures and the first digit: the font of the description in the bar
// brush, aligned as asked. A figure is never cut: at the nominal size a
// digit is about as wide as its 7 modules and stands out of its box.
void DrawFigure(TMyGraphics& G, const TGPBrush& Brush, const TFontInfo& Font, const QString& Text, const TGPRectF& Box,
                TGPStringAlignment Align)
{
    const auto font = Font.MakeGPFont(G);
    if (!font)
        return;
    const TGPStringFormat format = BarcodeTextFormat(Align, TGPStringAlignment::Near);
    G.DrawString(Text, *font, Box, &format, Brush);
}

// How far (model units) a width may lie beyond a limit of EAN and still
// keep to it: float arithmetic on the field's width and margins.
constexpr float kLimitTolerance = 0.01f;

// The EAN painters share their scheme: nominal width with both quiet zones,
// the quiet zones, the symbol height and the number of modules.
struct TEanScheme
{
    float Nominal, QuietLeft, QuietRight, Height;
    int Modules;
};

void PaintEAN(TMyGraphics& G, const TGPBrush& Brush, TGPRectF& Out, const QString& Code, const TGPRectF& R,
              const TFontInfo& Font, const TEanScheme& S, bool Thirteen, float Margins)
{
    Out = R;
    const float minimum = std::round(S.Nominal * 0.8f * 10) / 10, maximum = std::round(S.Nominal * 2.0f * 10) / 10;
    // The texts name the width the field must have, margins included. A
    // width within a thousandth of a millimetre of a limit keeps to it, so
    // that a field of exactly the width a text names draws its bars whatever
    // the margins add in float arithmetic.
    if (R.Width < minimum - kLimitTolerance) {
        DrawBarcodeError(G, Font, R, BarcodeSizeError(true, minimum + Margins));
        return;
    }
    if (R.Width > maximum + kLimitTolerance) {
        DrawBarcodeError(G, Font, R, BarcodeSizeError(false, maximum + Margins));
        return;
    }
    const TBarcodeSymbol symbol = Thirteen ? EncodeEAN13(Code) : EncodeEAN8(Code);
    if (!symbol.Error.isEmpty()) {
        DrawBarcodeError(G, Font, R, symbol.Error);
        return;
    }
    const float m = R.Width / S.Nominal;
    const float ql = std::max(S.QuietLeft * m, S.QuietLeft), qr = std::max(S.QuietRight * m, S.QuietRight);
    TGPRectF sym(R.X + ql, 0, R.Width - ql - qr, std::min(R.Height, S.Height * m));
    sym.Y = R.Y + (R.Height - sym.Height) / 2;
    const float x = sym.Width / float(S.Modules);
    const float figureTop = sym.Y + sym.Height - 10 * x;
    if (Thirteen)
        DrawFigure(G, Brush, Font, symbol.Text.left(1), TGPRectF(sym.X - ql, figureTop, ql, 10 * x),
                   TGPStringAlignment::Near);
    // guards reach 5 modules further down than the digit bars
    const int digitsPerHalf = Thirteen ? 6 : 4;
    const int first = Thirteen ? 1 : 0;
    float cx = sym.X;
    size_t e = 0;
    auto guard = [&](int count) {
        for (int i = 0; i < count; ++i, ++e) {
            const float w = std::abs(symbol.Elements[e]) * x;
            if (symbol.Elements[e] > 0)
                G.FillRectangle(Brush, cx, sym.Y, w, sym.Height - 5 * x);
            cx += w;
        }
    };
    auto digits = [&](int from) {
        for (int d = 0; d < digitsPerHalf; ++d) {
            const float start = cx;
            for (int i = 0; i < 4; ++i, ++e) {
                const float w = std::abs(symbol.Elements[e]) * x;
                if (symbol.Elements[e] > 0)
                    G.FillRectangle(Brush, cx, sym.Y, w, sym.Height - 10 * x);
                cx += w;
            }
            DrawFigure(G, Brush, Font, symbol.Text.mid(from + d, 1), TGPRectF(start, figureTop, 7 * x, 10 * x),
                       TGPStringAlignment::Center);
        }
    };
    guard(3);
    digits(first);
    guard(5);
    digits(first + digitsPerHalf);
    guard(3);
}

} // namespace

int TBarcodeSymbol::Modules() const
{
    int n = 0;
    for (int e : Elements)
        n += std::abs(e);
    return n;
}

int EANCheckDigit(const std::vector<int>& Digits)
{
    const size_t n = Digits.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return -1;
    int sum = 0, weight = 3;
    for (size_t i = n - 1; i-- > 0;) {
        sum += Digits[i] * weight;
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

int Code128CheckValue(const std::vector<int>& Values)
{
    if (Values.empty())
        return 0;
    int sum = Values[0];
    for (size_t i = 1; i < Values.size(); ++i)
        sum += int(i) * Values[i];
    return sum % 103;
}

int Code39CheckValue(const std::vector<int>& Values)
{
    int sum = 0;
    for (int v : Values)
        sum += v;
    return sum % 43;
}

bool ParseEANDigits(const QString& Code, std::vector<int>& Digits, int N)
{
    Digits.assign(size_t(std::max(N, 0)), 0);
    if (Code.size() != N || N < 2)
        return false;
    for (int i = 0; i < N - 1; ++i) {
        if (Code[i].unicode() < '0' || Code[i].unicode() > '9')
            return false;
        Digits[size_t(i)] = Code[i].unicode() - '0';
    }
    // the check position counts as a digit for the weights
    Digits[size_t(N - 1)] = 0;
    const int check = EANCheckDigit(Digits);
    if (check < 0)
        return false;
    const QChar last = Code[N - 1];
    if (last == QLatin1Char('?')) {
        Digits[size_t(N - 1)] = check;
        return true;
    }
    if (last.unicode() < '0' || last.unicode() > '9')
        return false;
    Digits[size_t(N - 1)] = last.unicode() - '0';
    return Digits[size_t(N - 1)] == check;
}

TBarcodeSymbol EncodeEAN13(const QString& Code)
{
    std::vector<int> d;
    if (!ParseEANDigits(Code, d, 13))
        return Failed(BarcodeCodeError(Code));
    TBarcodeSymbol s;
    for (int v : d)
        s.Text += QChar(u'0' + v);
    Append(s.Elements, {1, -1, 1});
    const int parity = kEan13Parity[size_t(d[0])];
    for (int i = 0; i < 6; ++i) {
        const auto code = (parity >> (5 - i)) & 1 ? EanB(d[size_t(1 + i)]) : kEanA[size_t(d[size_t(1 + i)])];
        s.Elements.insert(s.Elements.end(), code.begin(), code.end());
    }
    Append(s.Elements, {-1, 1, -1, 1, -1});
    for (int i = 7; i < 13; ++i) {
        const auto code = EanC(d[size_t(i)]);
        s.Elements.insert(s.Elements.end(), code.begin(), code.end());
    }
    Append(s.Elements, {1, -1, 1});
    return s;
}

TBarcodeSymbol EncodeEAN8(const QString& Code)
{
    std::vector<int> d;
    if (!ParseEANDigits(Code, d, 8))
        return Failed(BarcodeCodeError(Code));
    TBarcodeSymbol s;
    for (int v : d)
        s.Text += QChar(u'0' + v);
    Append(s.Elements, {1, -1, 1});
    for (int i = 0; i < 4; ++i) {
        const auto code = kEanA[size_t(d[size_t(i)])];
        s.Elements.insert(s.Elements.end(), code.begin(), code.end());
    }
    Append(s.Elements, {-1, 1, -1, 1, -1});
    for (int i = 4; i < 8; ++i) {
        const auto code = EanC(d[size_t(i)]);
        s.Elements.insert(s.Elements.end(), code.begin(), code.end());
    }
    Append(s.Elements, {1, -1, 1});
    return s;
}

TBarcodeSymbol Encode2of5(const QString& Code, bool Interleaved)
{
    if (Code.isEmpty())
        return Failed(BarcodeCodeError(Code));
    for (qsizetype i = 0; i < Code.size(); ++i) {
        if (Code[i] == QLatin1Char(' '))
            return Failed(BarcodeSpaceError(Code));
        if (Code[i].unicode() < '0' || Code[i].unicode() > '9')
            return Failed(BarcodeCharError(Code, i));
    }
    TBarcodeSymbol s;
    // Interleaved pairs need an even count of digits: an odd count gets a
    // leading "0", as this symbology is commonly padded.
    s.Text = Interleaved && Code.size() % 2 ? QLatin1Char('0') + Code : Code;
    auto wide = [](int w) { return w ? 3 : 1; };
    if (Interleaved) {
        Append(s.Elements, {1, -1, 1, -1});
        for (qsizetype i = 0; i + 1 < s.Text.size(); i += 2) {
            const auto& a = k2of5[size_t(s.Text[i].unicode() - '0')];
            const auto& b = k2of5[size_t(s.Text[i + 1].unicode() - '0')];
            for (int k = 0; k < 5; ++k) {
                s.Elements.push_back(wide(a[size_t(k)]));
                s.Elements.push_back(-wide(b[size_t(k)]));
            }
        }
        Append(s.Elements, {3, -1, 1});
    } else {
        Append(s.Elements, {3, -1, 3, -1, 1, -1});
        for (QChar c : s.Text)
            for (int w : k2of5[size_t(c.unicode() - '0')]) {
                s.Elements.push_back(wide(w));
                s.Elements.push_back(-1);
            }
        Append(s.Elements, {3, -1, 1, -1, 3});
    }
    return s;
}

TBarcodeSymbol EncodeCode39(const QString& Code, bool Extended)
{
    // Without data (nothing, or only the check request) there is nothing to scan.
    if (Code.isEmpty() || (!Extended && Code == QLatin1String("?")))
        return Failed(BarcodeCodeError(Code));
    std::vector<int> values;
    QString text;
    if (Extended) {
        // full ASCII: pairs of a shift character and a character
        static const QString punctuation = QStringLiteral("ABCDEFGHIJKLMNO"); // 33 .. 47
        for (qsizetype i = 0; i < Code.size(); ++i) {
            const QChar c = Code[i];
            const char16_t u = c.unicode();
            QString pair;
            if (u == ' ' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))
                pair = QString(c);
            else if (u >= 33 && u <= 47)
                pair = QStringLiteral("/") + punctuation[u - 33];
            else if (u == 58)
                pair = QStringLiteral("/Z");
            else if (u >= 'a' && u <= 'z')
                pair = QStringLiteral("+") + QChar(u - 32);
            else if (u >= 59 && u <= 63)
                pair = QStringLiteral("%") + QChar(u'F' + (u - 59));
            else if (u == 64)
                pair = QStringLiteral("%V");
            else if (u >= 91 && u <= 95)
                pair = QStringLiteral("%") + QChar(u'K' + (u - 91));
            else if (u == 96)
                pair = QStringLiteral("%W");
            else if (u >= 123 && u <= 126)
                pair = QStringLiteral("%") + QChar(u'P' + (u - 123));
            else
                return Failed(BarcodeCharError(Code, i));
            for (QChar p : pair)
                values.push_back(int(kCode39Alphabet.indexOf(p)));
        }
        text = Code;
    } else {
        QString data = Code;
        const bool check = data.endsWith(QLatin1Char('?'));
        if (check)
            data.chop(1);
        // Only a to z become capitals: a full Unicode upper-casing would turn
        // "ß" into "SS" and other letters into characters of the alphabet,
        // so the symbol would hold other data than the user typed.
        for (qsizetype i = 0; i < data.size(); ++i) {
            const QChar c = data[i];
            const char16_t u = c.unicode();
            const QChar upper = u >= 'a' && u <= 'z' ? QChar(u - 32) : c;
            const qsizetype v = kCode39Alphabet.indexOf(upper);
            if (v < 0)
                return Failed(BarcodeCharError(Code, i));
            values.push_back(int(v));
            text += upper;
        }
        if (check) {
            const int v = Code39CheckValue(values);
            values.push_back(v);
            text += kCode39Alphabet[v];
        }
    }
    TBarcodeSymbol s;
    s.Text = text;
    values.insert(values.begin(), kCode39Star);
    values.push_back(kCode39Star);
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            s.Elements.push_back(-1); // the gap between characters
        AppendPattern(s.Elements, kCode39Patterns[values[i]], true);
    }
    return s;
}

bool Code128UsesCharsetC(const QString& Code)
{
    return std::all_of(Code.begin(), Code.end(), [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; });
}

TBarcodeSymbol EncodeCode128(const QString& Code, bool CharsetC)
{
    if (Code.isEmpty())
        return Failed(BarcodeCodeError(Code));
    std::vector<int> values;
    QString text = Code;
    if (CharsetC) {
        for (qsizetype i = 0; i < Code.size(); ++i) {
            if (Code[i] == QLatin1Char(' '))
                return Failed(BarcodeSpaceError(Code));
            if (Code[i].unicode() < '0' || Code[i].unicode() > '9')
                return Failed(BarcodeCharError(Code, i));
        }
        // An odd count of digits starts in set B with its first digit and
        // switches to set C for the pairs, so the symbol holds exactly the
        // digits (a leading "0" would change the data).
        qsizetype first = 0;
        if (text.size() % 2) {
            values.push_back(104);
            values.push_back(text[0].unicode() - 32);
            values.push_back(99);
            first = 1;
        } else {
            values.push_back(105);
        }
        for (qsizetype i = first; i + 1 < text.size(); i += 2)
            values.push_back((text[i].unicode() - '0') * 10 + (text[i + 1].unicode() - '0'));
    } else {
        values.push_back(104);
        for (qsizetype i = 0; i < Code.size(); ++i) {
            if (Code[i].unicode() < 32 || Code[i].unicode() > 126)
                return Failed(BarcodeCharError(Code, i));
            values.push_back(Code[i].unicode() - 32);
        }
    }
    values.push_back(Code128CheckValue(values));
    values.push_back(106);
    TBarcodeSymbol s;
    s.Text = text;
    for (int v : values)
        AppendPattern(s.Elements, kCode128[v], false);
    s.Elements.push_back(2); // the final bar of the stop
    return s;
}

QString BarcodeSizeError(bool TooSmall, double Width)
{
    // Shown in tenths of a millimetre (one model unit): a minimum rounded
    // up and a maximum rounded down, so that a field of the width shown
    // draws its bars.
    const double shown = TooSmall ? std::ceil(Width - kLimitTolerance) : std::floor(Width + kLimitTolerance);
    return TooSmall ? QStringLiteral("Feld zu klein\n\r") + Format("Mind. Breite: %.1f mm", shown / 10)
                    : QStringLiteral("Feld zu groß\n\r") + Format("Max. Breite: %.1f mm", shown / 10);
}

QString BarcodeCodeError(const QString& Code)
{
    return QStringLiteral("Falscher Code:\n\r") + Quoted(Code);
}

QString BarcodeSpaceError(const QString& Code)
{
    return QStringLiteral("Leerzeichen sind bei\n\rGS1-128 nicht erlaubt!\n\r") + Quoted(Code);
}

QString BarcodeCharError(const QString& Code, qsizetype Index)
{
    // The whole character the user sees: both halves of one outside the
    // basic plane, a letter with its marks, an emoji sequence.
    return QStringLiteral("Falsches Zeichen (") + GraphemeAt(Code, Index).toString() + QStringLiteral(") in:\n\r")
        + Quoted(Code);
}

TGPStringFormat BarcodeTextFormat(TGPStringAlignment Align, TGPStringAlignment LineAlign)
{
    TGPStringFormat format = TGPStringFormat::GenericDefault();
    format.SetAlignment(Align);
    format.SetLineAlignment(LineAlign);
    format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
    format.SetTrimming(TGPStringTrimming::None);
    return format;
}

void DrawBarcodeError(TMyGraphics& Graphics, const TFontInfo& Font, const TGPRectF& Rect, const QString& Text)
{
    const TGPRectF r(Rect.X - 10, Rect.Y - 10, Rect.Width + 20, Rect.Height + 20);
    const TGPPen red(0xFFFF0000u, 10);
    Graphics.DrawRectangle(red, r);
    Graphics.DrawLine(red, r.X, r.Y, r.X + r.Width, r.Y + r.Height);
    Graphics.DrawLine(red, r.X + r.Width, r.Y, r.X, r.Y + r.Height);
    const auto font = Font.MakeGPFont(Graphics);
    if (!font)
        return;
    TGPStringFormat format = TGPStringFormat::GenericDefault();
    format.SetAlignment(TGPStringAlignment::Center);
    format.SetLineAlignment(TGPStringAlignment::Center);
    const TGPRectF bounds = Graphics.MeasureString(Text, *font, r, &format);
    Graphics.FillRectangle(TGPSolidBrush(0xFFFFFFFFu), bounds);
    Graphics.DrawString(Text, *font, r, &format, TGPSolidBrush(0xFFFF0000u));
}

void PaintEAN13(TMyGraphics& Graphics, const TGPBrush& Brush, TGPRectF& Out, const QString& Code, const TGPRectF& R,
                const TFontInfo& Font, float Margins)
{
    PaintEAN(Graphics, Brush, Out, Code, R, Font, TEanScheme{372.9f, 36.3f, 23.1f, 259.1f, 95}, true, Margins);
}

void PaintEAN8(TMyGraphics& Graphics, const TGPBrush& Brush, TGPRectF& Out, const QString& Code, const TGPRectF& R,
               const TFontInfo& Font, float Margins)
{
    PaintEAN(Graphics, Brush, Out, Code, R, Font, TEanScheme{267.3f, 23.1f, 23.1f, 213.1f, 67}, false, Margins);
}

namespace {

// The bars of a symbol across R with Quiet modules of quiet zone on either
// side (bars the full height of R), or the error panel.
void PaintSymbol(TMyGraphics& Graphics, const TGPBrush& Brush, TGPRectF& Out, const TBarcodeSymbol& Symbol,
                 const TGPRectF& R, const TFontInfo& Font, int Quiet)
{
    Out = R;
    if (!Symbol.Error.isEmpty()) {
        DrawBarcodeError(Graphics, Font, R, Symbol.Error);
        return;
    }
    const float x = R.Width / float(Symbol.Modules() + 2 * Quiet);
    Out = TGPRectF(R.X + Quiet * x, R.Y, R.Width - 2 * Quiet * x, R.Height);
    FillElements(Graphics, Brush, Symbol.Elements, Out.X, x, R.Y, R.Height);
}

} // namespace

void Paint2of5(TMyGraphics& Graphics, const TGPBrush& Brush, TGPRectF& Out, bool Interleaved, const QString& Code,
               const TGPRectF& R, const TFontInfo& Font)
{
    PaintSymbol(Graphics, Brush, Out, Encode2of5(Code, Interleaved), R, Font, 0);
}

void PaintCode39(TMyGraphics& Graphics, const TGPBrush& Brush, TGPRectF& Out, bool Extended, const QString& Code,
                 const TGPRectF& R, const TFontInfo& Font)
{
    PaintSymbol(Graphics, Brush, Out, EncodeCode39(Code, Extended), R, Font, 0);
}

void PaintCode128(TMyGraphics& Graphics, const TGPBrush& Brush, TGPRectF& Out, bool CharsetC, const QString& Code,
                  const TGPRectF& R, const TFontInfo& Font)
{
    // quiet zones of 10 modules on both sides
    PaintSymbol(Graphics, Brush, Out, EncodeCode128(Code, CharsetC), R, Font, 10);
}

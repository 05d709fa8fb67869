#include "text/RtfLayout.h"
#include "foundation/textpaths/TGPFontInfo.h"
#include "foundation/textpaths/TTextLine.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPMatrix.h"
#include "platform/gdiplus/TGPPen.h"
#include "platform/gdiplus/TGPStringFormat.h"
#include "platform/richedit/RtfReader.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr float kDefaultTab = 720;

// The renderer's font: the GDI+ font of a run with its metrics in twips.
class TRtfFont
{
public:
    TRtfFont(TGPGraphics& Graphics, const TRtfDocument& Doc, const TGPStringFormat& Format, float Zoom)
        : G(Graphics), D(Doc), F(Format), FZoom(Zoom)
    {
    }

    void SetFont(int Index, int Style, int Script, float Size)
    {
        if (Font && Index == FontIndex && Style == FStyleAsked && Script == FScript && Size == FSizeAsked)
            return;
        FontIndex = Index;
        ++Generation;
        FStyleAsked = Style;
        FScript = Script;
        FSizeAsked = Size;
        Family = std::make_unique<TGPFontFamily>(D.FontNameAt(Index));
        if (!Family->IsAvailable())
            Family = std::make_unique<TGPFontFamily>(TGPFontFamily::GenericSansSerif());
        // the face of the bold and italic bits; strike-out is drawn as a line
        const int style = GetAvailableFontStyle(*Family, Style & (FontStyleBold | FontStyleItalic));
        const float size = Script != 0 ? Size * 0.6f : Size;
        Font = std::make_unique<TGPFont>(*Family, std::max(0.1f, size * FZoom), style, TGPUnit::Point);
        const float em = float(std::max(1, Family->GetEmHeight(style)));
        CellAscent = Family->GetCellAscent(style) * size / em * 20;
        CellDescent = Family->GetCellDescent(style) * size / em * 20;
        LineHeight = Font->GetHeight(G);
        LineThickness = LineHeight / 14;
        if (Script != 0)
            LineHeight /= 0.6f;
        TGPStringFormat spaces = F;
        spaces.SetFormatFlags(spaces.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
        SpaceWidth = G.MeasureString(QStringLiteral(" "), *Font, TGPPointF(0, 0), &spaces).Width;
    }

    bool IsSet() const { return Font != nullptr; }

    float Measure(const QString& Text) const
    {
        return Text.isEmpty() ? 0 : G.MeasureString(Text, *Font, TGPPointF(0, 0), &F).Width;
    }

    std::unique_ptr<TGPFontFamily> Family;
    std::unique_ptr<TGPFont> Font;
    int FontIndex = -1;
    int Generation = 0; // counts the fonts set
    float CellAscent = 0, CellDescent = 0, LineHeight = 0, LineThickness = 0, SpaceWidth = 0;

private:
    TGPGraphics& G;
    const TRtfDocument& D;
    const TGPStringFormat& F;
    float FZoom;
    int FStyleAsked = 0, FScript = 0;
    float FSizeAsked = 0;
};

struct TPiece
{
    float X = 0;
    int FontIndex = 0;
    float Size = 12;
    int Color = 0, Highlight = 0;
    quint8 Flags = 0;
    QString Text;
    float Width = 0;
    int Underline = 0; // 0 none, 1 single, 2 dotted
    float UnderlineThickness = 0;
    int Script = 0;
    bool RightAligned = false; // a tab leader, drawn right-aligned in its width
};

struct TLine
{
    float Width = 0; // the right end of the line's text
    float Height = 0;
    float Baseline = 0;
    std::vector<TPiece> Pieces;
    bool HasTab = false, HasHighlight = false, First = false;
};

class TRtfRenderer
{
public:
    TRtfRenderer(TGPGraphics& Graphics, const TRtfDocument& Doc, float Zoom, float W)
        : G(Graphics), D(Doc), FW(W), Font(Graphics, Doc, Format, Zoom)
    {
        // no wrapping inside a measured run: the renderer breaks lines itself
        Format.SetFormatFlags(Format.GetFormatFlags() | StringFormatFlagsNoWrap);
        Format.SetTrimming(TGPStringTrimming::Character);
    }

    // Where the text was moved down by the vertical alignment (reported with
    // the lines).
    float Shift = 0;

    // One pass over the document; returns the height laid out.
    float LayoutDocument(bool Draw, std::vector<TRtfLaidLine>* Lines)
    {
        FDraw = Draw;
        FLines = Lines;
        Y = 0;
        size_t count = D.Paragraphs.size();
        // the paragraph opened by a closing \par holds nothing to draw
        if (count > 1 && IsEmpty(D.Paragraphs.back()))
            --count;
        for (size_t i = 0; i < count; ++i)
            LayoutParagraph(D.Paragraphs[i]);
        return Y;
    }

private:
    TGPGraphics& G;
    const TRtfDocument& D;
    float FW;
    TGPStringFormat Format = TGPStringFormat::GenericTypographic();
    TRtfFont Font;
    bool FDraw = false;
    std::vector<TRtfLaidLine>* FLines = nullptr;
    float X = 0, Y = 0, Width = 0;
    const TRtfParagraph* P = nullptr;
    TLine L;
    QHash<char16_t, float> FAdvances;
    int FAdvancesFont = -1;

    static bool IsEmpty(const TRtfParagraph& Para)
    {
        if (!Para.BulletText.isEmpty())
            return false;
        return std::all_of(Para.Runs.begin(), Para.Runs.end(), [](const TRtfRun& r) { return r.Text.isEmpty(); });
    }

    void SetRunFont(const TRtfRun& R) { Font.SetFont(R.FontIndex, RtfFontStyle(R.Flags), RtfScript(R.Flags), R.Size); }

    // The advance of one character in the current font, measured once per
    // font.
    float Advance(QChar C)
    {
        if (FAdvancesFont != Font.Generation) {
            FAdvances.clear();
            FAdvancesFont = Font.Generation;
        }
        const auto it = FAdvances.constFind(C.unicode());
        if (it != FAdvances.constEnd())
            return *it;
        const float a = C == QLatin1Char(' ') ? Font.SpaceWidth : Font.Measure(QString(C));
        FAdvances.insert(C.unicode(), a);
        return a;
    }

    // The largest count of leading characters of Text within Avail. The sum
    // of single advances finds the count near the end of the line, so that a
    // long word is never measured as a whole; measuring the line itself then
    // settles it (kerning and shaping can move it by a character or two).
    int FitCount(const QString& Text, float Avail)
    {
        const int n = int(Text.size());
        auto fits = [&](int Count) { return Count == 0 || Font.Measure(Text.left(Count)) <= Avail; };
        float sum = 0;
        int k = 0;
        for (; k < n; ++k) {
            const float a = Advance(Text[k]);
            if (sum + a > Avail)
                break;
            sum += a;
        }
        int lo, hi; // the answer lies in [lo, hi]
        if (fits(k)) {
            if (k == n || !fits(k + 1))
                return k;
            lo = k + 1;
            hi = std::min(n, 2 * k + 16);
            if (fits(hi))
                return hi == n ? n : FitCountFrom(Text, Avail, hi, n);
            --hi;
        } else {
            lo = 0;
            hi = k - 1;
        }
        return FitCountFrom(Text, Avail, lo, hi);
    }

    // The largest count in [Lo, Hi] whose leading characters fit (Lo fits).
    int FitCountFrom(const QString& Text, float Avail, int Lo, int Hi) const
    {
        while (Lo < Hi) {
            const int mid = (Lo + Hi + 1) / 2;
            if (Font.Measure(Text.left(mid)) <= Avail)
                Lo = mid;
            else
                Hi = mid - 1;
        }
        return Lo;
    }

    void LayoutParagraph(const TRtfParagraph& Para)
    {
        P = &Para;
        Width = FW - Para.RightIndent;
        X = float(Para.LeftIndent + Para.FirstIndent);
        L = TLine();
        L.First = true;
        if (!Para.BulletText.isEmpty()) {
            Font.SetFont(Para.BulletFont, 0, 0, 8);
            const float bw = Font.Measure(Para.BulletText);
            if (Para.LeftIndent >= X + bw)
                X = float(Para.LeftIndent);
            else
                X += bw + Font.SpaceWidth;
        }
        float thickness = 0;
        for (size_t i = 0; i < Para.Runs.size(); ++i) {
            const TRtfRun& run = Para.Runs[i];
            if (run.Text.isEmpty())
                continue;
            SetRunFont(run);
            if (run.HighlightIndex > 0)
                L.HasHighlight = true;
            TPiece base;
            base.FontIndex = run.FontIndex;
            base.Size = run.Size;
            base.Color = run.ColorIndex;
            base.Highlight = run.HighlightIndex;
            base.Flags = run.Flags;
            base.Underline = (run.Flags & rfUnderline) ? 1 : ((run.Flags & rfDottedUnderline) ? 2 : 0);
            thickness = base.Underline ? std::max(thickness, Font.LineThickness) : 0;
            base.UnderlineThickness = thickness;
            base.Script = RtfScript(run.Flags);
            if (run.Text == QLatin1String("\t")) {
                TPiece piece = base;
                piece.X = X;
                QString next;
                if (i + 1 < Para.Runs.size() && Para.Runs[i + 1].Text != QLatin1String("\t")
                    && Para.Runs[i + 1].Text != QLatin1String("\n"))
                    next = Para.Runs[i + 1].Text;
                ApplyTab(piece, next, i + 1 < Para.Runs.size() ? &Para.Runs[i + 1] : nullptr, run);
                L.Width = std::max(L.Width, piece.X + piece.Width);
                L.Pieces.push_back(piece);
                L.HasTab = true;
                continue;
            }
            if (run.Text == QLatin1String("\n")) {
                GrowLine();
                FlushLine(false);
                continue;
            }
            QString rest = run.Text;
            while (!rest.isEmpty()) {
                TPiece piece = base;
                piece.X = X;
                GrowLine();
                const int fit = FitCount(rest, Width - X);
                if (fit == rest.size()) {
                    piece.Text = rest;
                    piece.Width = Font.Measure(rest);
                    L.Width = X + piece.Width;
                    int trailing = 0;
                    while (trailing < rest.size() && rest[rest.size() - 1 - trailing] == QLatin1Char(' '))
                        ++trailing;
                    X += piece.Width + trailing * Font.SpaceWidth;
                    L.Pieces.push_back(piece);
                    rest.clear();
                    if (X >= Width)
                        FlushLine(false);
                    break;
                }
                QString part = rest.left(fit);
                while (part.endsWith(QLatin1Char(' ')))
                    part.chop(1);
                const int at = FindLastBreakPos(part);
                int take = 0;
                if (at > 0) {
                    take = at;
                } else if (FitCount(rest, Width - float(P->LeftIndent)) < rest.size() || X <= float(P->LeftIndent)) {
                    // too long for a whole line: cut at the last character that fits
                    take = std::max(fit, L.Pieces.empty() ? 1 : 0);
                }
                piece.Text = rest.left(take);
                piece.Width = Font.Measure(piece.Text);
                rest = rest.mid(take);
                if (take > 0)
                    while (rest.startsWith(QLatin1Char(' ')))
                        rest.remove(0, 1);
                if (!piece.Text.isEmpty()) {
                    L.Width = X + piece.Width;
                    L.Pieces.push_back(piece);
                }
                FlushLine(false);
            }
        }
        if (L.Height <= 0) {
            if (!Font.IsSet() && !Para.Runs.empty())
                SetRunFont(Para.Runs.front());
            L.Height = Font.LineHeight;
            L.Baseline = std::max(L.Baseline, Y + Font.CellAscent);
        }
        FlushLine(true);
    }

    void GrowLine()
    {
        L.Height = std::max(L.Height, Font.LineHeight);
        L.Baseline = std::max(L.Baseline, Y + Font.CellAscent);
    }

    // The next tab stop after X with its kind and leader.
    float NextTabStop(int& Kind, int& Leader) const
    {
        Kind = Leader = 0;
        const float left = float(P->LeftIndent);
        if (L.First && P->FirstIndent < 0) {
            if (P->TabStops.empty()) {
                if (left > X)
                    return left;
            } else {
                for (const TRtfTabStop& t : P->TabStops) {
                    const float s = float(t.Position);
                    if (s > X && (X > left || (X < left && s < left))) {
                        Kind = t.Kind;
                        Leader = t.Leader;
                        return s;
                    }
                    if (X < left)
                        return left;
                }
            }
        } else {
            for (const TRtfTabStop& t : P->TabStops)
                if (float(t.Position) > X) {
                    Kind = t.Kind;
                    Leader = t.Leader;
                    return float(t.Position);
                }
        }
        return float((int(std::lround(X)) / int(kDefaultTab) + 1) * int(kDefaultTab));
    }

    void ApplyTab(TPiece& Piece, const QString& Next, const TRtfRun* NextRun, const TRtfRun& TabRun)
    {
        int kind = 0, leader = 0;
        float stop = NextTabStop(kind, leader);
        if (!Next.isEmpty() && kind != 0 && NextRun) {
            // the following text is measured in its own font
            SetRunFont(*NextRun);
            const int whole = int(std::lround(Font.Measure(Next)));
            if (kind == 1) {
                stop -= float(whole / 2);
            } else if (kind == 2) {
                stop -= float(whole);
            } else {
                const int n = RtfNumberPrefixLength(Next);
                stop -= n > 0 ? float(std::lround(Font.Measure(Next.left(n)))) : float(whole);
            }
            SetRunFont(TabRun);
        }
        Piece.Width = std::max(stop - Piece.X, 0.0f);
        if (stop > X && Piece.Width > 0) {
            static const char16_t leaders[] = {u'.', u'-', u'_', u'~', u'='};
            if (leader >= 1 && leader <= 5) {
                Piece.Text = QString(255, QChar(leaders[leader - 1]));
                Piece.RightAligned = true;
            }
            X = stop;
        }
    }

    void SetPieceFont(const TPiece& Piece) { Font.SetFont(Piece.FontIndex, RtfFontStyle(Piece.Flags), Piece.Script, Piece.Size); }

    void FlushLine(bool Last)
    {
        if (!L.Pieces.empty()) {
            const float top = Y;
            if (L.First && FDraw && !P->BulletText.isEmpty()) {
                Font.SetFont(P->BulletFont, 0, 0, 8);
                G.DrawString(P->BulletText, *Font.Font,
                             TGPPointF(float(P->LeftIndent + P->FirstIndent), L.Baseline - Font.CellAscent), &Format,
                             TGPSolidBrush(aclBlack));
            }
            // justification: the room left is shared out between the pieces
            if (P->Alignment == 3 && !Last && !L.HasTab) {
                const float extra = Width - L.Width;
                const int withText = int(std::count_if(L.Pieces.begin(), L.Pieces.end(),
                                                       [](const TPiece& p) { return !p.Text.isEmpty(); }));
                if (extra > 0 && withText >= 2) {
                    const float share = extra / float(withText - 1);
                    float added = 0;
                    for (TPiece& p : L.Pieces) {
                        p.X += added;
                        if (!p.Text.isEmpty())
                            added += share;
                    }
                    L.Width = Width;
                }
            }
            float offset = 0;
            if (P->Alignment == 1)
                offset = Width - L.Width;
            else if (P->Alignment == 2)
                offset = (Width + L.Pieces.front().X - L.Width) / 2;
            if (FDraw) {
                if (L.HasHighlight)
                    DrawHighlights(top, offset);
                DrawTexts(top, offset);
                DrawUnderlines(offset);
                DrawStrikeouts(top, offset);
            }
            if (FLines) {
                TRtfLaidLine laid{top + Shift, L.Height, L.Baseline + Shift, {}};
                for (const TPiece& p : L.Pieces)
                    laid.Pieces.push_back({p.Text, p.X + offset, p.Width});
                FLines->push_back(std::move(laid));
            }
        }
        Y += std::round(L.Height);
        X = float(P->LeftIndent);
        L = TLine();
    }

    void DrawHighlights(float Top, float Offset)
    {
        size_t i = 0;
        while (i < L.Pieces.size()) {
            size_t j = i;
            while (j + 1 < L.Pieces.size() && L.Pieces[j + 1].Highlight == L.Pieces[i].Highlight)
                ++j;
            if (L.Pieces[i].Highlight > 0) {
                const float x0 = L.Pieces[i].X, x1 = L.Pieces[j].X + L.Pieces[j].Width;
                G.FillRectangle(TGPSolidBrush(D.HighlightColorAt(L.Pieces[i].Highlight)),
                                TGPRectF(x0 + Offset, Top, x1 - x0, L.Height));
            }
            i = j + 1;
        }
    }

    // The top of a piece's text (its font set).
    float TextTop(const TPiece& Piece, float Top) const
    {
        if (Piece.Script == 1)
            return Top;
        if (Piece.Script == 2)
            return L.Baseline - Font.CellAscent + Font.CellDescent;
        return L.Baseline - Font.CellAscent;
    }

    void DrawTexts(float Top, float Offset)
    {
        for (const TPiece& p : L.Pieces) {
            if (p.Text.isEmpty())
                continue;
            SetPieceFont(p);
            const TGPSolidBrush brush(D.TextColorAt(p.Color));
            const float y = TextTop(p, Top);
            if (p.RightAligned) {
                TGPStringFormat right = Format;
                right.SetAlignment(TGPStringAlignment::Far);
                G.DrawString(p.Text, *Font.Font, TGPRectF(p.X + Offset, y, p.Width, 1440), &right, brush);
            } else {
                G.DrawString(p.Text, *Font.Font, TGPPointF(p.X + Offset, y), &Format, brush);
            }
        }
    }

    // A line through each stretch of struck-out pieces of one colour and
    // script, at a third of the letters' ascent above their baseline.
    void DrawStrikeouts(float Top, float Offset)
    {
        size_t i = 0;
        while (i < L.Pieces.size()) {
            const TPiece& a = L.Pieces[i];
            const bool struck = (a.Flags & rfStrikeout) != 0 && !a.RightAligned;
            size_t j = i;
            while (j + 1 < L.Pieces.size() && ((L.Pieces[j + 1].Flags & rfStrikeout) != 0) == struck
                   && !L.Pieces[j + 1].RightAligned && L.Pieces[j + 1].Color == a.Color
                   && L.Pieces[j + 1].Script == a.Script)
                ++j;
            if (struck) {
                const TPiece& b = L.Pieces[j];
                SetPieceFont(a);
                const float y = TextTop(a, Top) + Font.CellAscent * (2.0f / 3.0f);
                TGPPen pen(D.TextColorAt(a.Color), std::max(Font.LineThickness, 1.0f));
                G.DrawLine(pen, a.X + Offset, y, b.X + b.Width + Offset, y);
            }
            i = j + 1;
        }
    }

    void DrawUnderlines(float Offset)
    {
        size_t i = 0;
        while (i < L.Pieces.size()) {
            const TPiece& a = L.Pieces[i];
            size_t j = i;
            while (j + 1 < L.Pieces.size() && L.Pieces[j + 1].Underline == a.Underline
                   && L.Pieces[j + 1].Color == a.Color && (L.Pieces[j + 1].Script == 2) == (a.Script == 2))
                ++j;
            if (a.Underline != 0) {
                const TPiece& b = L.Pieces[j];
                float y;
                float width = b.UnderlineThickness;
                if (b.Script == 2) {
                    SetPieceFont(b);
                    y = L.Baseline + Font.CellDescent + 1.5f * Font.LineThickness;
                } else {
                    y = L.Baseline + 1.5f * width;
                }
                TGPPen pen(D.TextColorAt(a.Color), std::max(width, 1.0f));
                if (a.Underline == 2)
                    pen.SetDashStyle(TGPDashStyle::Dot);
                G.DrawLine(pen, a.X + Offset, y, b.X + b.Width + Offset, y);
            }
            i = j + 1;
        }
    }
};

} // namespace

float RtfToTwips(const TGPGraphics& Graphics, float Length)
{
    switch (Graphics.GetPageUnit()) {
    case TGPUnit::Point: return Length * 20;
    case TGPUnit::Inch: return Length * 1440;
    case TGPUnit::Document: return Length * 1440 / 300;
    case TGPUnit::Millimeter: return Length * 1440 / 254;
    default: return Length * 1440 / std::max(1.0f, Graphics.GetDpiX());
    }
}

int RtfNumberPrefixLength(const QString& Text)
{
    static const QString signs = QStringLiteral("+-0123456789.");
    int n = 0;
    while (n < Text.size() && signs.contains(Text[n]))
        ++n;
    return n;
}

void DrawRtfText(TGPGraphics& Graphics, const QString& Rtf, const TGPRectF& Rect, int VerticalAlignment, float Angle,
                 std::vector<TRtfLaidLine>* Lines)
{
    const qsizetype open = Rtf.indexOf(QLatin1Char('{'));
    if (open < 0)
        return;
    const TGPGraphicsState state = Graphics.Save();
    const float zoom = Graphics.GetPageScale() * 10;
    const std::array<float, 6> m = Graphics.GetTransform().GetElements();
    const float x0 = RtfToTwips(Graphics, m[4] + Rect.X);
    const float y0 = RtfToTwips(Graphics, m[5] + Rect.Y);
    const float w = RtfToTwips(Graphics, Rect.Width);
    const float h = RtfToTwips(Graphics, Rect.Height);
    Graphics.ResetTransform();
    Graphics.SetPageUnit(TGPUnit::Point);
    Graphics.SetPageScale(zoom * 0.05f);
    Graphics.TranslateTransform(x0, y0);
    if (m[0] == -1 && m[3] == -1)
        Angle += 180; // a surface turned upside down keeps the text readable
    if (std::fmod(Angle, 360.0f) != 0) {
        Graphics.TranslateTransform(w / 2, h / 2);
        Graphics.RotateTransform(Angle);
        Graphics.TranslateTransform(-w / 2, -h / 2);
    }
    const TRtfDocument doc = ParseRtf(Rtf.mid(open));
    TRtfRenderer renderer(Graphics, doc, zoom, w);
    if (VerticalAlignment == 1 || VerticalAlignment == 2) {
        const float total = renderer.LayoutDocument(false, nullptr);
        if (total < h) {
            renderer.Shift = VerticalAlignment == 1 ? (h - total) / 2 : h - total;
            Graphics.TranslateTransform(0, renderer.Shift);
        }
    }
    renderer.LayoutDocument(true, Lines);
    Graphics.Restore(state);
}

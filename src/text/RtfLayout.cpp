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
#include "platform/fonts/TFontCatalog.h"
#include "platform/richedit/RtfReader.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace {

constexpr float kDefaultTab = 720;

// The renderer's font: the GDI+ font of a run with its metrics in twips.
// Every font a paint sets is made once and kept for the rest of the paint,
// with the advances of the characters measured in it.
class TRtfFont
{
public:
    TRtfFont(TGPGraphics& Graphics, const TRtfDocument& Doc, const TGPStringFormat& Format, float Zoom)
        : G(Graphics), D(Doc), F(Format), FZoom(Zoom)
    {
    }

    void SetFont(int Index, int Style, int Script, float Size)
    {
        const TKey key{Index, Style, Script, Size};
        if (FCurrent && key == FKey)
            return;
        FKey = key;
        std::unique_ptr<TState>& state = FStates[key];
        if (!state)
            state = Make(Index, Style, Script, Size);
        FCurrent = state.get();
        Font = FCurrent->Font.get();
        CellAscent = FCurrent->CellAscent;
        CellDescent = FCurrent->CellDescent;
        LineHeight = FCurrent->LineHeight;
        LineThickness = FCurrent->LineThickness;
        SpaceWidth = FCurrent->SpaceWidth;
    }

    bool IsSet() const { return Font != nullptr; }

    float Measure(const QString& Text) const
    {
        return Text.isEmpty() ? 0 : G.MeasureString(Text, *Font, TGPPointF(0, 0), &F).Width;
    }

    // The advance of one character in the current font, measured once.
    float Advance(QChar C)
    {
        QHash<char16_t, float>& advances = FCurrent->Advances;
        const auto it = advances.constFind(C.unicode());
        if (it != advances.constEnd())
            return *it;
        const float a = C == QLatin1Char(' ') ? SpaceWidth : Measure(QString(C));
        advances.insert(C.unicode(), a);
        return a;
    }

    const TGPFont* Font = nullptr;
    float CellAscent = 0, CellDescent = 0, LineHeight = 0, LineThickness = 0, SpaceWidth = 0;

private:
    using TKey = std::tuple<int, int, int, float>;
    struct TState
    {
        std::unique_ptr<TGPFontFamily> Family;
        std::unique_ptr<TGPFont> Font;
        float CellAscent = 0, CellDescent = 0, LineHeight = 0, LineThickness = 0, SpaceWidth = 0;
        QHash<char16_t, float> Advances;
    };

    std::unique_ptr<TState> Make(int Index, int Style, int Script, float Size) const
    {
        auto s = std::make_unique<TState>();
        s->Family = std::make_unique<TGPFontFamily>(TGPFontFamily::OfDocumentFont(D.FontNameAt(Index)));
        // the bold and italic bits: the face the catalogue matches for them,
        // with what it lacks simulated (as the edit shows it); strike-out is
        // drawn as a line
        const int style = Style & (FontStyleBold | FontStyleItalic);
        const float size = Script != 0 ? Size * 0.6f : Size;
        s->Font = std::make_unique<TGPFont>(*s->Family, std::max(0.1f, size * FZoom), style, TGPUnit::Point);
        const float em = float(std::max(1, s->Family->GetEmHeight(style)));
        s->CellAscent = s->Family->GetCellAscent(style) * size / em * 20;
        s->CellDescent = s->Family->GetCellDescent(style) * size / em * 20;
        s->LineHeight = s->Font->GetHeight(G);
        s->LineThickness = s->LineHeight / 14;
        if (Script != 0)
            s->LineHeight /= 0.6f;
        TGPStringFormat spaces = F;
        spaces.SetFormatFlags(spaces.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
        s->SpaceWidth = G.MeasureString(QStringLiteral(" "), *s->Font, TGPPointF(0, 0), &spaces).Width;
        return s;
    }

    TGPGraphics& G;
    const TRtfDocument& D;
    const TGPStringFormat& F;
    float FZoom;
    std::map<TKey, std::unique_ptr<TState>> FStates;
    TState* FCurrent = nullptr;
    TKey FKey;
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

// One laid-out line, ready to be drawn: its pieces, where it stands and the
// offset of its alignment.
struct TLine
{
    float Top = 0;
    float Width = 0; // the right end of the line's text
    float Height = 0;
    float Baseline = 0;
    float Offset = 0;
    std::vector<TPiece> Pieces;
    const TRtfParagraph* Para = nullptr;
    bool HasTab = false, HasHighlight = false, First = false;
};

// The words of a run's text as the layout takes them: each ends after a
// space, so that a word keeps its trailing space and a run of spaces gives
// one piece per space.
template <typename TOnWord>
void ForEachWord(const QString& Text, TOnWord&& OnWord)
{
    qsizetype from = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i)
        if (Text[i] == QLatin1Char(' ')) {
            OnWord(Text.mid(from, i + 1 - from));
            from = i + 1;
        }
    if (from < n)
        OnWord(from == 0 ? Text : Text.mid(from));
}

// The first word of a text (see ForEachWord).
QString FirstWord(const QString& Text)
{
    const qsizetype space = Text.indexOf(QLatin1Char(' '));
    return space < 0 ? Text : Text.left(space + 1);
}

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

    // Lays the document out into Lines as far as the lines start above
    // Height; returns whether every paragraph was laid out (the height then
    // is the text's whole height).
    bool LayoutDocument(float Height, std::vector<TLine>& Lines, float& TotalHeight)
    {
        FOut = &Lines;
        FHeight = Height;
        FStop = !(Height > 0);
        Y = 0;
        size_t count = D.Paragraphs.size();
        // the paragraph opened by a closing \par holds nothing to draw
        if (count > 1 && IsEmpty(D.Paragraphs.back()))
            --count;
        for (size_t i = 0; i < count && !FStop; ++i)
            LayoutParagraph(D.Paragraphs[i]);
        TotalHeight = Y;
        return !FStop;
    }

    void DrawLines(const std::vector<TLine>& Lines)
    {
        for (const TLine& line : Lines)
            DrawLine(line);
    }

private:
    TGPGraphics& G;
    const TRtfDocument& D;
    float FW;
    TGPStringFormat Format = TGPStringFormat::GenericTypographic();
    TRtfFont Font;
    std::vector<TLine>* FOut = nullptr;
    float FHeight = 0;
    bool FStop = false;
    float X = 0, Y = 0, Width = 0;
    // The current line starts where a full line was broken.
    bool FAtBreak = false;
    const TRtfParagraph* P = nullptr;
    TLine L;

    static bool IsEmpty(const TRtfParagraph& Para)
    {
        if (!Para.BulletText.isEmpty())
            return false;
        return std::all_of(Para.Runs.begin(), Para.Runs.end(), [](const TRtfRun& r) { return r.Text.isEmpty(); });
    }

    void SetRunFont(const TRtfRun& R) { Font.SetFont(R.FontIndex, RtfFontStyle(R.Flags), RtfScript(R.Flags), R.Size); }

    float Advance(QChar C) { return Font.Advance(C); }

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

    void StartLine()
    {
        L = TLine();
        L.Para = P;
    }

    void LayoutParagraph(const TRtfParagraph& Para)
    {
        P = &Para;
        FAtBreak = false;
        Width = FW - Para.RightIndent;
        X = float(Para.LeftIndent + Para.FirstIndent);
        StartLine();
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
        for (size_t i = 0; i < Para.Runs.size() && !FStop; ++i) {
            const TRtfRun& run = Para.Runs[i];
            if (run.Text.isEmpty())
                continue;
            SetRunFont(run);
            TPiece base;
            base.FontIndex = run.FontIndex;
            base.Size = run.Size;
            base.Color = run.ColorIndex;
            base.Highlight = run.HighlightIndex;
            base.Flags = run.Flags;
            base.Underline = (run.Flags & rfUnderline) ? 1 : ((run.Flags & rfDottedUnderline) ? 2 : 0);
            base.Script = RtfScript(run.Flags);
            if (run.Text == QLatin1String("\t")) {
                thickness = base.Underline ? std::max(thickness, Font.LineThickness) : 0;
                base.UnderlineThickness = thickness;
                TPiece piece = base;
                piece.X = X;
                QString next;
                if (i + 1 < Para.Runs.size() && Para.Runs[i + 1].Text != QLatin1String("\t")
                    && Para.Runs[i + 1].Text != QLatin1String("\n"))
                    next = FirstWord(Para.Runs[i + 1].Text);
                ApplyTab(piece, next, i + 1 < Para.Runs.size() ? &Para.Runs[i + 1] : nullptr, run);
                L.Width = std::max(L.Width, piece.X + piece.Width);
                AddPiece(piece);
                L.HasTab = true;
                continue;
            }
            if (run.Text == QLatin1String("\n")) {
                thickness = base.Underline ? std::max(thickness, Font.LineThickness) : 0;
                GrowLine();
                FlushLine(false);
                continue;
            }
            ForEachWord(run.Text, [&](const QString& Word) {
                if (FStop)
                    return;
                // a run that moved on to a new line keeps its font
                SetRunFont(run);
                thickness = base.Underline ? std::max(thickness, Font.LineThickness) : 0;
                base.UnderlineThickness = thickness;
                LayoutWord(Word, base);
            });
        }
        if (FStop)
            return;
        if (L.Height <= 0) {
            if (!Font.IsSet() && !Para.Runs.empty())
                SetRunFont(Para.Runs.front());
            L.Height = Font.LineHeight;
            L.Baseline = std::max(L.Baseline, Y + Font.CellAscent);
        }
        FlushLine(true);
    }

    // One word with its trailing space in the run's font: on the line when
    // it fits, else broken at a break character or, when it is too long for
    // a whole line, at the last character that fits.
    void LayoutWord(const QString& Word, const TPiece& Base)
    {
        // spaces where a line was broken belong to no line
        const bool spaces = IsSpaces(Word);
        if (spaces && FAtBreak && L.Pieces.empty())
            return;
        QString rest = Word;
        while (!rest.isEmpty() && !FStop) {
            TPiece piece = Base;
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
                AddPiece(piece);
                if (X >= Width)
                    BreakLine();
                return;
            }
            if (spaces && !L.Pieces.empty()) {
                BreakLine();
                return;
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
                AddPiece(piece);
            }
            BreakLine();
        }
    }

    static bool IsSpaces(const QString& Text)
    {
        return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), [](QChar C) { return C == QLatin1Char(' '); });
    }

    // Ends a line that is full: the spaces it ends in and those that follow
    // the break stand on neither line, so that the line's alignment ends it
    // at its last word.
    void BreakLine()
    {
        bool dropped = false;
        while (L.Pieces.size() > 1 && IsSpaces(L.Pieces.back().Text)) {
            L.Pieces.pop_back();
            dropped = true;
        }
        if (dropped) {
            L.Width = 0;
            for (const TPiece& p : L.Pieces)
                L.Width = std::max(L.Width, p.X + p.Width);
        }
        FlushLine(false);
        FAtBreak = true;
    }

    // A piece joins the current line; a highlighted one marks it.
    void AddPiece(const TPiece& Piece)
    {
        FAtBreak = false;
        if (Piece.Highlight > 0)
            L.HasHighlight = true;
        L.Pieces.push_back(Piece);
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

    // Ends the current line: its justification and alignment offset are
    // settled and it joins the laid-out lines. Layout stops once the next
    // line would start below the rectangle.
    void FlushLine(bool Last)
    {
        if (!L.Pieces.empty()) {
            L.Top = Y;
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
            if (P->Alignment == 1)
                L.Offset = Width - L.Width;
            else if (P->Alignment == 2)
                L.Offset = (Width + L.Pieces.front().X - L.Width) / 2;
            FOut->push_back(std::move(L));
        }
        Y += std::round(L.Height);
        X = float(P->LeftIndent);
        StartLine();
        if (Y >= FHeight)
            FStop = true;
    }

    void DrawLine(const TLine& Line)
    {
        if (Line.First && !Line.Para->BulletText.isEmpty()) {
            Font.SetFont(Line.Para->BulletFont, 0, 0, 8);
            G.DrawString(Line.Para->BulletText, *Font.Font,
                         TGPPointF(float(Line.Para->LeftIndent + Line.Para->FirstIndent),
                                   Line.Baseline - Font.CellAscent),
                         &Format, TGPSolidBrush(aclBlack));
        }
        if (Line.HasHighlight)
            DrawHighlights(Line);
        DrawTexts(Line);
        DrawUnderlines(Line);
        DrawStrikeouts(Line);
    }

    void DrawHighlights(const TLine& Line)
    {
        const std::vector<TPiece>& pieces = Line.Pieces;
        size_t i = 0;
        while (i < pieces.size()) {
            size_t j = i;
            while (j + 1 < pieces.size() && pieces[j + 1].Highlight == pieces[i].Highlight)
                ++j;
            if (pieces[i].Highlight > 0) {
                const float x0 = pieces[i].X, x1 = pieces[j].X + pieces[j].Width;
                G.FillRectangle(TGPSolidBrush(D.HighlightColorAt(pieces[i].Highlight)),
                                TGPRectF(x0 + Line.Offset, Line.Top, x1 - x0, Line.Height));
            }
            i = j + 1;
        }
    }

    // The top of a piece's text (its font set).
    float TextTop(const TLine& Line, const TPiece& Piece) const
    {
        if (Piece.Script == 1)
            return Line.Top;
        if (Piece.Script == 2)
            return Line.Baseline - Font.CellAscent + Font.CellDescent;
        return Line.Baseline - Font.CellAscent;
    }

    void DrawTexts(const TLine& Line)
    {
        for (const TPiece& p : Line.Pieces) {
            if (p.Text.isEmpty())
                continue;
            SetPieceFont(p);
            const TGPSolidBrush brush(D.TextColorAt(p.Color));
            const float y = TextTop(Line, p);
            if (p.RightAligned) {
                TGPStringFormat right = Format;
                right.SetAlignment(TGPStringAlignment::Far);
                G.DrawString(p.Text, *Font.Font, TGPRectF(p.X + Line.Offset, y, p.Width, 1440), &right, brush);
            } else {
                G.DrawString(p.Text, *Font.Font, TGPPointF(p.X + Line.Offset, y), &Format, brush);
            }
        }
    }

    // A line through each stretch of struck-out pieces of one colour and
    // script, at a third of the letters' ascent above their baseline.
    void DrawStrikeouts(const TLine& Line)
    {
        const std::vector<TPiece>& pieces = Line.Pieces;
        size_t i = 0;
        while (i < pieces.size()) {
            const TPiece& a = pieces[i];
            const bool struck = (a.Flags & rfStrikeout) != 0 && !a.RightAligned;
            size_t j = i;
            while (j + 1 < pieces.size() && ((pieces[j + 1].Flags & rfStrikeout) != 0) == struck
                   && !pieces[j + 1].RightAligned && pieces[j + 1].Color == a.Color
                   && pieces[j + 1].Script == a.Script)
                ++j;
            if (struck) {
                const TPiece& b = pieces[j];
                SetPieceFont(a);
                const float y = TextTop(Line, a) + Font.CellAscent * (2.0f / 3.0f);
                TGPPen pen(D.TextColorAt(a.Color), std::max(Font.LineThickness, 1.0f));
                G.DrawLine(pen, a.X + Line.Offset, y, b.X + b.Width + Line.Offset, y);
            }
            i = j + 1;
        }
    }

    void DrawUnderlines(const TLine& Line)
    {
        const std::vector<TPiece>& pieces = Line.Pieces;
        size_t i = 0;
        while (i < pieces.size()) {
            const TPiece& a = pieces[i];
            size_t j = i;
            while (j + 1 < pieces.size() && pieces[j + 1].Underline == a.Underline
                   && pieces[j + 1].Color == a.Color && (pieces[j + 1].Script == 2) == (a.Script == 2))
                ++j;
            if (a.Underline != 0) {
                const TPiece& b = pieces[j];
                float y;
                float width = b.UnderlineThickness;
                if (b.Script == 2) {
                    SetPieceFont(b);
                    y = Line.Baseline + Font.CellDescent + 1.5f * Font.LineThickness;
                } else {
                    y = Line.Baseline + 1.5f * width;
                }
                TGPPen pen(D.TextColorAt(a.Color), std::max(width, 1.0f));
                if (a.Underline == 2)
                    pen.SetDashStyle(TGPDashStyle::Dot);
                G.DrawLine(pen, a.X + Line.Offset, y, b.X + b.Width + Line.Offset, y);
            }
            i = j + 1;
        }
    }
};

// What the lines of a cache were laid out for.
struct TLayoutKey
{
    float W = 0, H = 0, Zoom = 0, DpiX = 0, DpiY = 0;
    int VerticalAlignment = 0;
    int FontGeneration = 0;
    bool operator==(const TLayoutKey&) const = default;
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

struct TRtfTextCache::TData
{
    QString Rtf;                        // the text parsed
    bool Parsed = false;
    std::unique_ptr<TRtfDocument> Doc;  // none when the text is beyond the limits
    QString Error;
    TLayoutKey Key;
    bool Laid = false;
    std::vector<TLine> Lines;
    float Shift = 0;
    int Parses = 0, Layouts = 0;
};

TRtfTextCache::TRtfTextCache() : F(std::make_unique<TData>()) {}
TRtfTextCache::~TRtfTextCache() = default;

int TRtfTextCache::Parses() const
{
    return F->Parses;
}

int TRtfTextCache::Layouts() const
{
    return F->Layouts;
}

namespace {

bool SameText(const QString& A, const QString& B)
{
    return (A.constData() == B.constData() && A.size() == B.size()) || A == B;
}

// Parses the text into the cache unless it holds this text already.
void ParseInto(TRtfTextCache::TData& C, const QString& Rtf, qsizetype Open)
{
    if (C.Parsed && SameText(C.Rtf, Rtf))
        return;
    C.Rtf = Rtf;
    C.Parsed = true;
    C.Laid = false;
    C.Lines.clear();
    C.Doc.reset();
    C.Error.clear();
    ++C.Parses;
    try {
        C.Doc = std::make_unique<TRtfDocument>(ParseRtf(Open == 0 ? Rtf : Rtf.mid(Open)));
    } catch (const ERtfTooLarge& e) {
        C.Error = e.Message();
    }
}

} // namespace

QString DrawRtfText(TGPGraphics& Graphics, const QString& Rtf, const TGPRectF& Rect, int VerticalAlignment,
                    float Angle, std::vector<TRtfLaidLine>* Lines, TRtfTextCache* Cache)
{
    const qsizetype open = Rtf.indexOf(QLatin1Char('{'));
    if (open < 0)
        return {};
    TRtfTextCache local;
    TRtfTextCache::TData& c = Cache ? *Cache->F : *local.F;
    ParseInto(c, Rtf, open);
    if (!c.Doc)
        return c.Error;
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
    TRtfRenderer renderer(Graphics, *c.Doc, zoom, w);
    const TLayoutKey key{w, h, zoom, Graphics.GetDpiX(), Graphics.GetDpiY(), VerticalAlignment,
                         gdi::TFontCatalog::Generation()};
    if (!c.Laid || !(c.Key == key)) {
        c.Lines.clear();
        float total = 0;
        const bool whole = renderer.LayoutDocument(h, c.Lines, total);
        // a text lower than the rectangle moves down by the vertical
        // alignment; one that fills it (its layout stopped) stays at the top
        c.Shift = 0;
        if (whole && total < h && (VerticalAlignment == 1 || VerticalAlignment == 2))
            c.Shift = VerticalAlignment == 1 ? (h - total) / 2 : h - total;
        c.Key = key;
        c.Laid = true;
        ++c.Layouts;
    }
    if (c.Shift != 0)
        Graphics.TranslateTransform(0, c.Shift);
    renderer.DrawLines(c.Lines);
    if (Lines)
        for (const TLine& line : c.Lines) {
            TRtfLaidLine laid{line.Top + c.Shift, line.Height, line.Baseline + c.Shift, {}};
            for (const TPiece& p : line.Pieces)
                laid.Pieces.push_back({p.Text, p.X + line.Offset, p.Width});
            Lines->push_back(std::move(laid));
        }
    Graphics.Restore(state);
    return {};
}

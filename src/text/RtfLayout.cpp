#include "text/RtfLayout.h"
#include "foundation/textpaths/TGPFontInfo.h"
#include "foundation/textpaths/TTextLine.h"
#include "platform/base/Cp1252.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPMatrix.h"
#include "platform/gdiplus/TGPPen.h"
#include "platform/gdiplus/TGPStringFormat.h"
#include "platform/gdiplus/TGPTextPieces.h"
#include "platform/gdiplus/GlyphShaping.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/richedit/RichTextDocument.h"
#include "platform/richedit/RtfReader.h"

#include <QCoreApplication>
#include <QImage>
#include <QTextBoundaryFinder>
#include <QTextBlock>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace {

constexpr float kDefaultTab = 720;

// The renderer's font: the GDI+ font of a run with its metrics in twips.
// Every font a paint sets is made once and kept for the rest of the paint,
// with the glyphs and advances of the characters measured in it.
class TRtfFont
{
    struct TState;

public:
    // Fonts kept from one layout to the next by font name, style, script,
    // size and zoom: for layouts on the same measuring surface and with the
    // same string format that only measure (their pieces are never drawn).
    using TShared = std::map<std::tuple<QString, int, int, float, float>, std::unique_ptr<TState>>;

    TRtfFont(TGPGraphics& Graphics, const TRtfDocument& Doc, const TGPStringFormat& Format, float Zoom,
             TShared* Shared = nullptr)
        : G(Graphics), D(Doc), F(Format), FZoom(Zoom), FShared(Shared)
    {
    }

    void SetFont(int Index, int Style, int Script, float Size)
    {
        const TKey key{Index, Style, Script, Size};
        if (FCurrent && key == FKey)
            return;
        FKey = key;
        TState*& state = FStates[key];
        if (!state) {
            if (FShared) {
                std::unique_ptr<TState>& shared = (*FShared)[{D.FontNameAt(Index), Style, Script, Size, FZoom}];
                if (!shared)
                    shared = Make(Index, Style, Script, Size);
                state = shared.get();
            } else {
                FOwned.push_back(Make(Index, Style, Script, Size));
                state = FOwned.back().get();
            }
        }
        FCurrent = state;
        Font = FCurrent->Font.get();
        CellAscent = FCurrent->CellAscent;
        CellDescent = FCurrent->CellDescent;
        LineHeight = FCurrent->LineHeight;
        LineThickness = FCurrent->LineThickness;
        SpaceWidth = FCurrent->SpaceWidth;
    }
    void SetFont(const TRtfCharFormat& Format)
    {
        SetFont(Format.FontIndex, RtfFontStyle(Format.Flags), RtfScript(Format.Flags), Format.Size);
    }

    bool IsSet() const { return Font != nullptr; }

    // The width GDI+ measures for Text in the current font.
    float Measure(QStringView Text) const { return Text.isEmpty() ? 0 : FCurrent->Pieces->Width(Text); }

    // The advance of one character in the current font.
    float Advance(QChar C) const { return C == QLatin1Char(' ') ? SpaceWidth : Measure(QStringView(&C, 1)); }

    // The pieces of text of the current font waiting to be drawn.
    TGPTextPieces& Pieces() const { return *FCurrent->Pieces; }
    // Whether the current font is the one of Other's pieces.
    bool Is(const TGPTextPieces& Other) const { return FCurrent && FCurrent->Pieces.get() == &Other; }

    const TGPFont* Font = nullptr;
    float CellAscent = 0, CellDescent = 0, LineHeight = 0, LineThickness = 0, SpaceWidth = 0;

private:
    using TKey = std::tuple<int, int, int, float>;
    struct TState
    {
        std::unique_ptr<TGPFontFamily> Family;
        std::unique_ptr<TGPFont> Font;
        std::unique_ptr<TGPTextPieces> Pieces;
        float CellAscent = 0, CellDescent = 0, LineHeight = 0, LineThickness = 0, SpaceWidth = 0;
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
        s->Pieces = std::make_unique<TGPTextPieces>(G, *s->Font, F);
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
    TShared* FShared;
    std::map<TKey, TState*> FStates;
    std::vector<std::unique_ptr<TState>> FOwned;
    TState* FCurrent = nullptr;
    TKey FKey;
};

// One piece of a laid-out line: a word (or the part of one that fits), or a
// tab. Its text lies in the document's text; its format is the format of
// the run that holds it.
struct TPiece
{
    float X = 0;
    float Width = 0;
    quint32 Start = 0;       // the text's place in the document's text
    quint32 Length : 24 = 0; // 0 for a tab
    quint32 Leader : 8 = 0;  // a tab's leader 1 to 5, drawn as a row of its signs
};

// The pieces of all lines one after the other, kept in blocks: a text of
// many short pieces grows by a block at a time and is never copied.
class TPieceStore
{
public:
    size_t size() const { return FSize; }
    TPiece& operator[](size_t I) { return FBlocks[I >> kShift][I & kMask]; }
    const TPiece& operator[](size_t I) const { return FBlocks[I >> kShift][I & kMask]; }
    void push_back(const TPiece& P)
    {
        if ((FSize >> kShift) == FBlocks.size())
            FBlocks.push_back(std::make_unique<TPiece[]>(size_t(1) << kShift));
        (*this)[FSize++] = P;
    }
    TPiece& back() { return (*this)[FSize - 1]; }
    void pop_back() { --FSize; }
    void clear()
    {
        FBlocks.clear();
        FSize = 0;
    }
    // Empties the store but keeps its first block for the next text.
    void Reuse()
    {
        if (FBlocks.size() > 1)
            FBlocks.resize(1);
        FSize = 0;
    }

private:
    static constexpr int kShift = 12;
    static constexpr size_t kMask = (size_t(1) << kShift) - 1;
    std::vector<std::unique_ptr<TPiece[]>> FBlocks;
    size_t FSize = 0;
};

// One laid-out line, ready to be drawn: where it stands, the offset of its
// alignment and its pieces (FirstPiece up to the next line's).
struct TLine
{
    float Top = 0;
    float Height = 0;
    float Baseline = 0;
    float Offset = 0;
    float Thickness = 0; // the underline thickness carried into the line
    quint32 FirstPiece = 0;
    quint32 Para = 0;
    bool HasTab = false, HasHighlight = false, First = false;
};

// The laid-out lines and their pieces.
struct TLaidText
{
    std::vector<TLine> Lines;
    TPieceStore Pieces;

    size_t EndPiece(size_t Line) const
    {
        return Line + 1 < Lines.size() ? Lines[Line + 1].FirstPiece : Pieces.size();
    }
    void clear()
    {
        Lines.clear();
        Pieces.clear();
    }
};

// The words of a text as the layout takes them: each ends after a space,
// so that a word keeps its trailing space and a run of spaces gives one
// piece per space. OnWord gets the word and its place in Text.
template <typename TOnWord>
void ForEachWord(QStringView Text, TOnWord&& OnWord)
{
    qsizetype from = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i)
        if (Text[i] == QLatin1Char(' ')) {
            OnWord(Text.mid(from, i + 1 - from), from);
            from = i + 1;
        }
    if (from < n)
        OnWord(Text.mid(from), from);
}

// The first word of a text (see ForEachWord).
QStringView FirstWord(QStringView Text)
{
    const qsizetype space = Text.indexOf(QLatin1Char(' '));
    return space < 0 ? Text : Text.left(space + 1);
}

// The end of the cluster of characters shown as one (a letter with its
// marks, a pair of surrogates, an emoji joined of several) that holds the
// character before Count: Count itself where it ends a cluster, else the
// cluster's start, or with Whole (a line's first piece) the cluster's end
// when that start is the text's.
int ClusterEdge(QStringView Text, int Count, bool Whole)
{
    if (Count <= 0 || Count >= Text.size())
        return Count;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, Text.data(), int(Text.size()));
    clusters.setPosition(Count);
    if (clusters.isAtBoundary())
        return Count;
    const int before = int(clusters.toPreviousBoundary());
    if (before > 0 || !Whole)
        return std::max(0, before);
    clusters.setPosition(Count);
    const int after = int(clusters.toNextBoundary());
    return after > 0 ? after : int(Text.size());
}

bool EndsInSoftHyphen(QStringView Text)
{
    return Text.endsWith(SoftHyphenChar);
}

// A piece of text as it is shown: its optional hyphens show nothing (they
// take no room), but one that ends a line (AtLineEnd) shows as a hyphen.
QString ShownText(QStringView Text, bool AtLineEnd)
{
    QString shown = Text.toString();
    const bool hyphen = AtLineEnd && EndsInSoftHyphen(shown);
    shown.remove(SoftHyphenChar);
    if (hyphen)
        shown += QLatin1Char('-');
    return shown;
}

bool IsTab(QStringView Text)
{
    return Text.size() == 1 && Text[0] == QLatin1Char('\t');
}

bool IsLineBreak(QStringView Text)
{
    return Text.size() == 1 && Text[0] == QLatin1Char('\n');
}

int UnderlineOf(quint8 Flags)
{
    return (Flags & rfUnderline) ? 1 : ((Flags & rfDottedUnderline) ? 2 : 0);
}

// The text of a tab's leader: 255 of its signs.
QString LeaderText(int Leader)
{
    static const char16_t signs[] = {u'.', u'-', u'_', u'~', u'='};
    return Leader >= 1 && Leader <= 5 ? QString(255, QChar(signs[Leader - 1])) : QString();
}

class TRtfRenderer
{
public:
    TRtfRenderer(TGPGraphics& Graphics, const TRtfDocument& Doc, float Zoom, float W,
                 TRtfFont::TShared* SharedFonts = nullptr)
        : G(Graphics), D(Doc), R(Doc.Paragraphs), FW(W), Font(Graphics, Doc, Format, Zoom, SharedFonts)
    {
        // no wrapping inside a measured run: the renderer breaks lines itself
        Format.SetFormatFlags(Format.GetFormatFlags() | StringFormatFlagsNoWrap);
        Format.SetTrimming(TGPStringTrimming::Character);
        // a character a face lacks shows in the face the edit shows it in
        Format.SetFaceFallback(true);
    }

    // Lays the document out into Out as far as the lines start above
    // Height; returns whether every paragraph was laid out (the height then
    // is the text's whole height).
    bool LayoutDocument(float Height, TLaidText& Out, float& TotalHeight)
    {
        FOut = &Out;
        FHeight = Height;
        FStop = !(Height > 0);
        Y = 0;
        size_t count = R.size();
        // the paragraph opened by a closing \par holds nothing to draw
        if (count > 1 && IsEmpty(count - 1))
            --count;
        for (size_t i = 0; i < count && !FStop; ++i)
            LayoutParagraph(i);
        TotalHeight = Y;
        return !FStop;
    }

    void DrawLines(const TLaidText& Laid)
    {
        for (size_t i = 0; i < Laid.Lines.size(); ++i)
            DrawLine(Laid, i);
    }

private:
    TGPGraphics& G;
    const TRtfDocument& D;
    const TRtfParagraphs& R;
    float FW;
    TGPStringFormat Format = TGPStringFormat::GenericTypographic();
    TRtfFont Font;
    TLaidText* FOut = nullptr;
    float FHeight = 0;
    bool FStop = false;
    float X = 0, Y = 0, Width = 0;
    size_t PIndex = 0;
    const TRtfParaFormat* P = nullptr;
    float Thickness = 0; // of the underline of the pieces laid out last
    // The current line starts where a full line was broken.
    bool FAtBreak = false;
    // The line being laid out: its pieces go to the store as they come.
    TLine L;
    float LWidth = 0; // the right end of the line's text
    // Reused while drawing a line: each piece's underline thickness.
    std::vector<float> FThickness;

    bool IsEmpty(size_t Para) const
    {
        if (!R.Format(Para).BulletText.isEmpty())
            return false;
        for (size_t r = R.FirstRun(Para); r < R.EndRun(Para); ++r)
            if (R.RunEnd(r) > R.RunStart(r))
                return false;
        return true;
    }

    // The run that holds a piece, found from the run of the piece before.
    size_t RunOf(const TPiece& Piece, size_t& Cursor) const
    {
        const qsizetype at = Piece.Start;
        if (Cursor >= R.RunCount() || R.RunStart(Cursor) > at)
            Cursor = R.RunAt(at);
        while (Cursor + 1 < R.RunCount() && R.RunStart(Cursor + 1) <= at)
            ++Cursor;
        return Cursor;
    }

    // The largest count of leading characters of Text within Avail. The sum
    // of single advances finds the count near the end of the line, so that a
    // long word is never measured as a whole; measuring the line itself then
    // settles it.
    // Where Whole is given and all of Text fits, it gets Text's width.
    int FitCount(QStringView Text, float Avail, float* Whole = nullptr) const
    {
        const int n = int(Text.size());
        auto fits = [&](int Count) {
            if (Count == 0)
                return true;
            const float width = Font.Measure(Text.left(Count));
            if (Whole && Count == n)
                *Whole = width;
            return width <= Avail;
        };
        float sum = 0;
        int k = 0;
        for (; k < n; ++k) {
            const float a = Font.Advance(Text[k]);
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
    int FitCountFrom(QStringView Text, float Avail, int Lo, int Hi) const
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
        L.Para = quint32(PIndex);
        L.FirstPiece = quint32(FOut->Pieces.size());
        L.Thickness = Thickness;
        LWidth = 0;
    }

    void LayoutParagraph(size_t Index)
    {
        PIndex = Index;
        P = &R.Format(Index);
        FAtBreak = false;
        // a paragraph read right to left starts at the right: its first
        // line's indent takes room there
        Width = FW - P->RightIndent - (P->RightToLeft ? P->FirstIndent : 0);
        X = float(P->LeftIndent + (P->RightToLeft ? 0 : P->FirstIndent));
        Thickness = 0;
        StartLine();
        L.First = true;
        if (!P->BulletText.isEmpty()) {
            Font.SetFont(P->BulletFont, 0, 0, 8);
            const float bw = Font.Measure(P->BulletText);
            if (P->LeftIndent >= X + bw)
                X = float(P->LeftIndent);
            else
                X += bw + Font.SpaceWidth;
        }
        const size_t first = R.FirstRun(Index), end = R.EndRun(Index);
        for (size_t r = first; r < end && !FStop; ++r) {
            const QStringView text = R.RunText(r);
            if (text.isEmpty())
                continue;
            const TRtfCharFormat& format = R.RunFormat(r);
            Font.SetFont(format);
            const bool underlined = UnderlineOf(format.Flags) != 0;
            if (format.HighlightIndex > 0)
                L.HasHighlight = true;
            if (IsTab(text)) {
                Thickness = underlined ? std::max(Thickness, Font.LineThickness) : 0;
                TPiece piece;
                piece.X = X;
                piece.Start = quint32(R.RunStart(r));
                QStringView next;
                const size_t n = r + 1;
                if (n < end && !IsTab(R.RunText(n)) && !IsLineBreak(R.RunText(n)))
                    next = FirstWord(R.RunText(n));
                ApplyTab(piece, next, n < end ? &R.RunFormat(n) : nullptr, format);
                LWidth = std::max(LWidth, piece.X + piece.Width);
                AddPiece(piece);
                L.HasTab = true;
                continue;
            }
            if (IsLineBreak(text)) {
                Thickness = underlined ? std::max(Thickness, Font.LineThickness) : 0;
                GrowLine();
                FlushLine(false);
                continue;
            }
            const qsizetype start = R.RunStart(r);
            ForEachWord(text, [&](QStringView Word, qsizetype From) {
                if (FStop)
                    return;
                // a run that moved on to a new line keeps its font
                Font.SetFont(format);
                if (format.HighlightIndex > 0)
                    L.HasHighlight = true;
                Thickness = underlined ? std::max(Thickness, Font.LineThickness) : 0;
                LayoutWord(Word, start + From, format);
            });
        }
        if (FStop)
            return;
        if (L.Height <= 0) {
            if (!Font.IsSet() && first < end)
                Font.SetFont(R.RunFormat(first));
            L.Height = Font.LineHeight;
            L.Baseline = std::max(L.Baseline, Y + Font.CellAscent);
        }
        FlushLine(true);
    }

    // One word with its trailing space in the run's font: on the line when
    // it fits, else broken at a break character or, when it is too long for
    // a whole line, at the last character that fits.
    void LayoutWord(QStringView Word, qsizetype Start, const TRtfCharFormat& Format)
    {
        // spaces where a line was broken belong to no line
        const bool spaces = IsSpaces(Word);
        if (spaces && FAtBreak && LineIsEmpty())
            return;
        QStringView rest = Word;
        qsizetype at = Start;
        while (!rest.isEmpty() && !FStop) {
            if (Format.HighlightIndex > 0)
                L.HasHighlight = true;
            TPiece piece;
            piece.X = X;
            piece.Start = quint32(at);
            GrowLine();
            // the whole word's width, where finding the fit measured it
            float whole = -1;
            const int fit = FitCount(rest, Width - X, &whole);
            if (fit == rest.size()) {
                piece.Length = quint32(rest.size());
                piece.Width = whole >= 0 ? whole : Font.Measure(rest);
                LWidth = X + piece.Width;
                int trailing = 0;
                while (trailing < rest.size() && rest[rest.size() - 1 - trailing] == QLatin1Char(' '))
                    ++trailing;
                X += piece.Width + trailing * Font.SpaceWidth;
                AddPiece(piece);
                if (X >= Width)
                    BreakLine();
                return;
            }
            if (spaces && !LineIsEmpty()) {
                BreakLine();
                return;
            }
            QStringView part = rest.left(fit);
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            // an optional hyphen lets the line end after it, where the
            // hyphen shown there fits too
            const int breakAt = std::max(FindLastBreakPos(part), SoftHyphenBreak(rest, fit, Width - X));
            int take = 0;
            if (breakAt > 0) {
                take = breakAt;
            } else {
                const float line = Width - float(P->LeftIndent);
                const int fitLine = FitCount(rest, line);
                const bool startsLine = X <= float(P->LeftIndent);
                // a word too long for a line but with a hyphen (or an
                // optional one) after a part that fits one starts the next
                // line (as does a word that fits one)
                if (startsLine || (fitLine < rest.size() && FindLastBreakPos(rest.left(fitLine)) <= 0 &&
                                   SoftHyphenBreak(rest, fitLine, line) <= 0)) {
                    // too long for a whole line: cut at the last character
                    // that fits
                    take = std::max(fit, FOut->Pieces.size() == L.FirstPiece ? 1 : 0);
                }
            }
            // a line never ends inside a character (a pair of surrogates, a
            // letter and its marks, an emoji joined of several)
            take = ClusterEdge(rest, take, FOut->Pieces.size() == L.FirstPiece);
            // a word cut right after an optional hyphen whose hyphen does not
            // fit is cut before it (the line shows no hyphen then)
            if (take > 1 && take > breakAt && EndsInSoftHyphen(rest.left(take)) &&
                Font.Measure(rest.left(take)) + HyphenWidth() > Width - X)
                --take;
            piece.Length = quint32(take);
            piece.Width = Font.Measure(rest.left(take)) + (EndsInSoftHyphen(rest.left(take)) ? HyphenWidth() : 0);
            rest = rest.mid(take);
            at += take;
            if (take > 0)
                while (rest.startsWith(QLatin1Char(' '))) {
                    rest = rest.mid(1);
                    ++at;
                }
            if (take > 0) {
                LWidth = X + piece.Width;
                AddPiece(piece);
            }
            BreakLine();
        }
    }

    // The width of the hyphen shown where a line ends after an optional
    // hyphen.
    float HyphenWidth() const { return Font.Measure(u"-"); }

    // Where a line may end after the last optional hyphen among the Fit
    // leading characters of Text whose text with the hyphen shown there
    // fits Avail (0 for none).
    int SoftHyphenBreak(QStringView Text, int Fit, float Avail) const
    {
        const float hyphen = HyphenWidth();
        for (qsizetype i = std::min<qsizetype>(Fit, Text.size()) - 1; i > 0; --i)
            if (Text[i] == SoftHyphenChar && Font.Measure(Text.left(i + 1)) + hyphen <= Avail)
                return int(i + 1);
        return 0;
    }

    static bool IsSpaces(QStringView Text)
    {
        return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), [](QChar C) { return C == QLatin1Char(' '); });
    }

    bool LineIsEmpty() const { return FOut->Pieces.size() == L.FirstPiece; }

    // Ends a line that is full: the spaces it ends in and those that follow
    // the break stand on neither line, so that the line's alignment ends it
    // at its last word.
    void BreakLine()
    {
        TPieceStore& pieces = FOut->Pieces;
        bool dropped = false;
        while (pieces.size() > L.FirstPiece + 1 && pieces.back().Length > 0
               && IsSpaces(QStringView(R.Text()).mid(pieces.back().Start, pieces.back().Length))) {
            pieces.pop_back();
            dropped = true;
        }
        if (dropped) {
            LWidth = 0;
            for (size_t i = L.FirstPiece; i < pieces.size(); ++i)
                LWidth = std::max(LWidth, pieces[i].X + pieces[i].Width);
        }
        FlushLine(false);
        FAtBreak = true;
    }

    void AddPiece(const TPiece& Piece)
    {
        FAtBreak = false;
        FOut->Pieces.push_back(Piece);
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
        if (L.First && P->FirstIndent < 0 && !P->RightToLeft) {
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

    void ApplyTab(TPiece& Piece, QStringView Next, const TRtfCharFormat* NextFormat, const TRtfCharFormat& TabFormat)
    {
        int kind = 0, leader = 0;
        float stop = NextTabStop(kind, leader);
        if (!Next.isEmpty() && kind != 0 && NextFormat) {
            // the following text is measured in its own font
            Font.SetFont(*NextFormat);
            const int whole = int(std::lround(Font.Measure(Next)));
            if (kind == 1) {
                stop -= float(whole / 2);
            } else if (kind == 2) {
                stop -= float(whole);
            } else {
                const int n = RtfNumberPrefixLength(Next.toString());
                stop -= n > 0 ? float(std::lround(Font.Measure(Next.left(n)))) : float(whole);
            }
            Font.SetFont(TabFormat);
        }
        Piece.Width = std::max(stop - Piece.X, 0.0f);
        if (stop > X && Piece.Width > 0) {
            if (leader >= 1 && leader <= 5)
                Piece.Leader = quint32(leader);
            X = stop;
        }
    }

    // Ends the current line: its justification and alignment offset are
    // settled and it joins the laid-out lines. Layout stops once the next
    // line would start below the rectangle.
    void FlushLine(bool Last)
    {
        TPieceStore& pieces = FOut->Pieces;
        const size_t first = L.FirstPiece, end = pieces.size();
        if (end > first) {
            L.Top = Y;
            // justification: the room left is shared out between the pieces
            if (P->Alignment == 3 && !Last && !L.HasTab) {
                const float extra = Width - LWidth;
                int withText = 0;
                for (size_t i = first; i < end; ++i)
                    withText += HasText(pieces[i]);
                if (extra > 0 && withText >= 2) {
                    const float share = extra / float(withText - 1);
                    float added = 0;
                    for (size_t i = first; i < end; ++i) {
                        pieces[i].X += added;
                        if (HasText(pieces[i]))
                            added += share;
                    }
                    LWidth = Width;
                }
            }
            // a paragraph read right to left aligns from the right: its left
            // alignment (and the last line of justified text) stands right,
            // its right alignment left
            const bool fromRight = P->RightToLeft ? (P->Alignment == 0 || (P->Alignment == 3 && (Last || L.HasTab)))
                                                  : P->Alignment == 1;
            if (fromRight)
                L.Offset = Width - LWidth;
            else if (P->Alignment == 2)
                L.Offset = (Width + pieces[first].X - LWidth) / 2;
            FOut->Lines.push_back(L);
        }
        Y += std::round(L.Height);
        X = float(P->LeftIndent);
        Width = FW - P->RightIndent;
        StartLine();
        if (Y >= FHeight)
            FStop = true;
    }

    static bool HasText(const TPiece& Piece) { return Piece.Length > 0 || Piece.Leader > 0; }

    // The font of a piece's run.
    void SetPieceFont(const TPiece& Piece, size_t& Cursor) { Font.SetFont(R.RunFormat(RunOf(Piece, Cursor))); }

    void DrawLine(const TLaidText& Laid, size_t Index)
    {
        const TLine& line = Laid.Lines[Index];
        const size_t first = line.FirstPiece, end = Laid.EndPiece(Index);
        const TRtfParaFormat& para = R.Format(line.Para);
        if (line.First && !para.BulletText.isEmpty()) {
            Font.SetFont(para.BulletFont, 0, 0, 8);
            G.DrawString(para.BulletText, *Font.Font,
                         TGPPointF(float(para.LeftIndent + para.FirstIndent), line.Baseline - Font.CellAscent),
                         &Format, TGPSolidBrush(aclBlack));
        }
        // each piece's underline thickness: the largest line thickness of
        // the underlined pieces before it, as far back as the last piece
        // without underline
        FThickness.resize(end - first);
        size_t cursor = R.RunCount();
        float thickness = line.Thickness;
        for (size_t i = first; i < end; ++i) {
            const TPiece& p = Laid.Pieces[i];
            const TRtfCharFormat& format = R.RunFormat(RunOf(p, cursor));
            if (UnderlineOf(format.Flags) != 0) {
                Font.SetFont(format);
                thickness = std::max(thickness, Font.LineThickness);
            } else {
                thickness = 0;
            }
            FThickness[i - first] = thickness;
        }
        if (line.HasHighlight)
            DrawHighlights(Laid, line, first, end);
        DrawTexts(Laid, line, first, end);
        DrawUnderlines(Laid, line, first, end);
        DrawStrikeouts(Laid, line, first, end);
    }

    void DrawHighlights(const TLaidText& Laid, const TLine& Line, size_t First, size_t End)
    {
        size_t cursor = R.RunCount();
        size_t i = First;
        while (i < End) {
            const int highlight = R.RunFormat(RunOf(Laid.Pieces[i], cursor)).HighlightIndex;
            size_t j = i;
            while (j + 1 < End && R.RunFormat(RunOf(Laid.Pieces[j + 1], cursor)).HighlightIndex == highlight)
                ++j;
            if (highlight > 0) {
                const float x0 = Laid.Pieces[i].X, x1 = Laid.Pieces[j].X + Laid.Pieces[j].Width;
                G.FillRectangle(TGPSolidBrush(D.HighlightColorAt(highlight)),
                                TGPRectF(x0 + Line.Offset, Line.Top, x1 - x0, Line.Height));
            }
            i = j + 1;
        }
    }

    // The top of a piece's text (its font set).
    float TextTop(const TLine& Line, int Script) const
    {
        if (Script == 1)
            return Line.Top;
        if (Script == 2)
            return Line.Baseline - Font.CellAscent + Font.CellDescent;
        return Line.Baseline - Font.CellAscent;
    }

    // A piece's stretch of one embedding level, drawn at X.
    struct TVisualPart
    {
        size_t Piece = 0;
        quint32 Start = 0, Length = 0;
        quint8 Level = 0;
        float X = 0, Width = 0;
    };

    // Where the pieces of a line holding text written right to left, or of
    // a paragraph read right to left, are drawn: each piece in stretches of
    // one level of the bidirectional algorithm (over the line's text, the
    // paragraph read in its direction),
    // and every run of stretches read right to left mirrored within the
    // room they take, from the highest level down, so that the words of a
    // Hebrew or Arabic phrase stand from right to left and the numbers
    // inside it from left to right again. Empty when the line holds no such
    // text.
    std::vector<TVisualPart> VisualParts(const TLaidText& Laid, size_t First, size_t End, bool RightToLeft)
    {
        std::vector<TVisualPart> parts;
        const QString& text = R.Text();
        quint32 from = std::numeric_limits<quint32>::max(), to = 0;
        for (size_t i = First; i < End; ++i)
            if (Laid.Pieces[i].Length > 0) {
                from = std::min(from, Laid.Pieces[i].Start);
                to = std::max(to, quint32(Laid.Pieces[i].Start + Laid.Pieces[i].Length));
            }
        if (from >= to || (!RightToLeft && !NeedsBidi(QStringView(text).mid(from, to - from))))
            return parts;
        const std::vector<quint8> levels = BidiLevels(QStringView(text).mid(from, to - from), RightToLeft);
        size_t cursor = R.RunCount();
        quint8 highest = 0;
        for (size_t i = First; i < End; ++i) {
            const TPiece& p = Laid.Pieces[i];
            if (p.Length == 0) {
                parts.push_back({i, p.Start, 0, 0, p.X, p.Width});
                continue;
            }
            Font.SetFont(R.RunFormat(RunOf(p, cursor)));
            const QStringView piece = QStringView(text).mid(p.Start, p.Length);
            for (quint32 a = 0; a < p.Length;) {
                const quint8 level = levels[p.Start + a - from];
                quint32 b = a + 1;
                while (b < p.Length && levels[p.Start + b - from] == level)
                    ++b;
                const QStringView part = piece.mid(a, b - a);
                qsizetype trailing = 0;
                while (trailing < part.size() && part[part.size() - 1 - trailing] == QLatin1Char(' '))
                    ++trailing;
                const float x = a == 0 ? p.X : p.X + Font.Measure(piece.left(a)) + TrailingSpaces(piece.left(a));
                parts.push_back({i, p.Start + a, b - a, level, x, Font.Measure(part) + float(trailing) * Font.SpaceWidth});
                highest = std::max(highest, level);
                a = b;
            }
        }
        for (int level = highest; level >= 1; --level)
            for (size_t i = 0; i < parts.size();) {
                if (parts[i].Level < level) {
                    ++i;
                    continue;
                }
                size_t j = i;
                float lo = parts[i].X, hi = parts[i].X + parts[i].Width;
                for (; j < parts.size() && parts[j].Level >= level; ++j) {
                    lo = std::min(lo, parts[j].X);
                    hi = std::max(hi, parts[j].X + parts[j].Width);
                }
                for (size_t k = i; k < j; ++k)
                    parts[k].X = lo + hi - (parts[k].X + parts[k].Width);
                i = j;
            }
        return parts;
    }

    // The room the blanks at the end of Text take after its measured width.
    float TrailingSpaces(QStringView Text) const
    {
        qsizetype n = 0;
        while (n < Text.size() && Text[Text.size() - 1 - n] == QLatin1Char(' '))
            ++n;
        return float(n) * Font.SpaceWidth;
    }

    // The pieces in turn; pieces that follow each other in one font and
    // colour go to the surface together.
    void DrawTexts(const TLaidText& Laid, const TLine& Line, size_t First, size_t End)
    {
        const std::vector<TVisualPart> parts = VisualParts(Laid, First, End, R.Format(Line.Para).RightToLeft);
        if (!parts.empty()) {
            DrawVisualParts(Laid, Line, parts);
            return;
        }
        const QString& text = R.Text();
        // the line's last piece of text, which shows a hyphen where the line
        // ends after an optional one (kept until its pieces are drawn)
        size_t last = End;
        for (size_t i = First; i < End; ++i)
            if (HasText(Laid.Pieces[i]) && Laid.Pieces[i].Leader == 0)
                last = i;
        std::deque<QString> shownTexts; // kept until their pieces are drawn
        TGPTextPieces* waiting = nullptr;
        int waitingColor = 0;
        auto flush = [&] {
            if (waiting)
                G.DrawTextPieces(*waiting, TGPSolidBrush(D.TextColorAt(waitingColor)));
            waiting = nullptr;
        };
        size_t cursor = R.RunCount();
        for (size_t i = First; i < End; ++i) {
            const TPiece& p = Laid.Pieces[i];
            if (!HasText(p))
                continue;
            const TRtfCharFormat& format = R.RunFormat(RunOf(p, cursor));
            Font.SetFont(format);
            const float y = TextTop(Line, RtfScript(format.Flags));
            if (p.Leader > 0) {
                flush();
                TGPStringFormat right = Format;
                right.SetAlignment(TGPStringAlignment::Far);
                G.DrawString(LeaderText(int(p.Leader)), *Font.Font, TGPRectF(p.X + Line.Offset, y, p.Width, 1440),
                             &right, TGPSolidBrush(D.TextColorAt(format.ColorIndex)));
                continue;
            }
            if (waiting && (!Font.Is(*waiting) || waitingColor != format.ColorIndex))
                flush();
            waiting = &Font.Pieces();
            waitingColor = format.ColorIndex;
            QStringView shown = QStringView(text).mid(p.Start, p.Length);
            if (shown.contains(SoftHyphenChar))
                shown = shownTexts.emplace_back(ShownText(shown, i == last));
            waiting->Add(shown, TGPPointF(p.X + Line.Offset, y));
        }
        flush();
    }

    // A line's pieces in stretches of one level where VisualParts placed
    // them: those read right to left are drawn as text of that direction.
    void DrawVisualParts(const TLaidText& Laid, const TLine& Line, const std::vector<TVisualPart>& Parts)
    {
        const QString& text = R.Text();
        // where the line's text ends (a hyphen shows for an optional one there)
        quint32 lineEnd = 0;
        for (const TVisualPart& part : Parts)
            if (HasText(Laid.Pieces[part.Piece]) && Laid.Pieces[part.Piece].Leader == 0)
                lineEnd = std::max(lineEnd, quint32(part.Start + part.Length));
        TGPStringFormat rightToLeft = Format;
        rightToLeft.SetFormatFlags(rightToLeft.GetFormatFlags() | StringFormatFlagsDirectionRightToLeft);
        size_t cursor = R.RunCount();
        for (const TVisualPart& part : Parts) {
            const TPiece& p = Laid.Pieces[part.Piece];
            if (!HasText(p))
                continue;
            const TRtfCharFormat& format = R.RunFormat(RunOf(p, cursor));
            Font.SetFont(format);
            const float y = TextTop(Line, RtfScript(format.Flags));
            const TGPSolidBrush brush(D.TextColorAt(format.ColorIndex));
            if (p.Leader > 0) {
                TGPStringFormat right = Format;
                right.SetAlignment(TGPStringAlignment::Far);
                G.DrawString(LeaderText(int(p.Leader)), *Font.Font, TGPRectF(p.X + Line.Offset, y, p.Width, 1440),
                             &right, brush);
                continue;
            }
            const QString piece = ShownText(QStringView(text).mid(part.Start, part.Length),
                                            quint32(part.Start + part.Length) == lineEnd);
            if (IsSpaces(piece))
                continue;
            G.DrawString(piece, *Font.Font, TGPPointF(part.X + Line.Offset, y),
                         part.Level % 2 == 1 ? &rightToLeft : &Format, brush);
        }
    }

    // A line through each stretch of struck-out pieces of one colour and
    // script, at a third of the letters' ascent above their baseline.
    void DrawStrikeouts(const TLaidText& Laid, const TLine& Line, size_t First, size_t End)
    {
        size_t cursor = R.RunCount();
        auto formatOf = [&](size_t I) -> const TRtfCharFormat& { return R.RunFormat(RunOf(Laid.Pieces[I], cursor)); };
        size_t i = First;
        while (i < End) {
            const TRtfCharFormat a = formatOf(i);
            const bool struck = (a.Flags & rfStrikeout) != 0 && Laid.Pieces[i].Leader == 0;
            size_t j = i;
            while (j + 1 < End) {
                const TRtfCharFormat& b = formatOf(j + 1);
                if (((b.Flags & rfStrikeout) != 0) != struck || Laid.Pieces[j + 1].Leader != 0
                    || b.ColorIndex != a.ColorIndex || RtfScript(b.Flags) != RtfScript(a.Flags))
                    break;
                ++j;
            }
            if (struck) {
                const TPiece& first = Laid.Pieces[i];
                const TPiece& last = Laid.Pieces[j];
                Font.SetFont(a);
                const float y = TextTop(Line, RtfScript(a.Flags)) + Font.CellAscent * (2.0f / 3.0f);
                TGPPen pen(D.TextColorAt(a.ColorIndex), std::max(Font.LineThickness, 1.0f));
                G.DrawLine(pen, first.X + Line.Offset, y, last.X + last.Width + Line.Offset, y);
            }
            i = j + 1;
        }
    }

    void DrawUnderlines(const TLaidText& Laid, const TLine& Line, size_t First, size_t End)
    {
        size_t cursor = R.RunCount();
        auto formatOf = [&](size_t I) -> const TRtfCharFormat& { return R.RunFormat(RunOf(Laid.Pieces[I], cursor)); };
        size_t i = First;
        while (i < End) {
            const TRtfCharFormat a = formatOf(i);
            const int kind = UnderlineOf(a.Flags);
            const bool sub = RtfScript(a.Flags) == 2;
            size_t j = i;
            while (j + 1 < End) {
                const TRtfCharFormat& b = formatOf(j + 1);
                if (UnderlineOf(b.Flags) != kind || b.ColorIndex != a.ColorIndex || (RtfScript(b.Flags) == 2) != sub)
                    break;
                ++j;
            }
            if (kind != 0) {
                const TPiece& first = Laid.Pieces[i];
                const TPiece& last = Laid.Pieces[j];
                const TRtfCharFormat b = formatOf(j);
                float y;
                const float width = FThickness[j - First];
                if (RtfScript(b.Flags) == 2) {
                    Font.SetFont(b);
                    y = Line.Baseline + Font.CellDescent + 1.5f * Font.LineThickness;
                } else {
                    y = Line.Baseline + 1.5f * width;
                }
                TGPPen pen(D.TextColorAt(a.ColorIndex), std::max(width, 1.0f));
                if (kind == 2)
                    pen.SetDashStyle(TGPDashStyle::Dot);
                G.DrawLine(pen, first.X + Line.Offset, y, last.X + last.Width + Line.Offset, y);
            }
            i = j + 1;
        }
    }
};

// The surface every text is laid out on, whatever surface it is drawn on:
// 96 dots per inch turned to twips at zoom 1, with the fonts measured on
// it, kept (per thread) until the installed fonts change. A text's lines so
// are the same on the screen at every zoom, in a PDF and on a printer of
// any resolution, and in the rich edit, which asks where the page breaks.
struct TMeasuring
{
    QImage Surface{1, 1, QImage::Format_ARGB32};
    std::unique_ptr<TGPGraphics> Graphics;
    TRtfFont::TShared Fonts;
    int Generation = 0;
    // the lines of the paragraph the edit asked about last: their store
    // is used again
    TLaidText Laid;
};

TMeasuring& Measuring()
{
    static thread_local std::unique_ptr<TMeasuring> measuring;
    static bool cleared = false;
    if (!cleared && QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        // the fonts go before the application that made them
        qAddPostRoutine([] { measuring.reset(); });
        cleared = true;
    }
    const int generation = gdi::TFontCatalog::Generation();
    if (!measuring || measuring->Generation != generation || measuring->Fonts.size() > 256) {
        measuring.reset();
        measuring = std::make_unique<TMeasuring>();
        measuring->Generation = generation;
        measuring->Surface.setDotsPerMeterX(3780);
        measuring->Surface.setDotsPerMeterY(3780);
        measuring->Graphics = std::make_unique<TGPGraphics>(&measuring->Surface);
        measuring->Graphics->SetPageUnit(TGPUnit::Point);
        measuring->Graphics->SetPageScale(0.05f);
    }
    return *measuring;
}

// What the lines of a cache were laid out for (they are the same at every
// zoom and resolution).
struct TLayoutKey
{
    float W = 0, H = 0;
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
    TLaidText Layout;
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
    C.Layout.clear();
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

namespace {

// The surface set up for one call: turned to twips at the rectangle's
// corner (and about its centre by the angle), the text parsed and laid out
// into the cache, moved down by its vertical alignment; the surface's state
// comes back at the end.
class TSetUp
{
public:
    TSetUp(TGPGraphics& Graphics, TRtfTextCache::TData& C, const TGPRectF& Rect, int VerticalAlignment, float Angle)
        : G(Graphics), State(Graphics.Save())
    {
        const float zoom = Graphics.GetPageScale() * 10;
        const std::array<float, 6> m = Graphics.GetTransform().GetElements();
        const float x0 = RtfToTwips(Graphics, m[4] + Rect.X);
        const float y0 = RtfToTwips(Graphics, m[5] + Rect.Y);
        W = RtfToTwips(Graphics, Rect.Width);
        H = RtfToTwips(Graphics, Rect.Height);
        Graphics.ResetTransform();
        Graphics.SetPageUnit(TGPUnit::Point);
        Graphics.SetPageScale(zoom * 0.05f);
        Graphics.TranslateTransform(x0, y0);
        if (m[0] == -1 && m[3] == -1)
            Angle += 180; // a surface turned upside down keeps the text readable
        if (std::fmod(Angle, 360.0f) != 0) {
            Graphics.TranslateTransform(W / 2, H / 2);
            Graphics.RotateTransform(Angle);
            Graphics.TranslateTransform(-W / 2, -H / 2);
        }
        Renderer = std::make_unique<TRtfRenderer>(Graphics, *C.Doc, zoom, W);
        const TLayoutKey key{W, H, VerticalAlignment, gdi::TFontCatalog::Generation()};
        if (!C.Laid || !(C.Key == key)) {
            C.Layout.clear();
            float total = 0;
            // laid out in twips on the one measuring surface, drawn on this
            TMeasuring& measuring = Measuring();
            TRtfRenderer layout(*measuring.Graphics, *C.Doc, 1, W, &measuring.Fonts);
            const bool whole = layout.LayoutDocument(H, C.Layout, total);
            // a text lower than the rectangle moves down by the vertical
            // alignment; one that fills it (its layout stopped) stays at the
            // top
            C.Shift = 0;
            if (whole && total < H && (VerticalAlignment == 1 || VerticalAlignment == 2))
                C.Shift = VerticalAlignment == 1 ? (H - total) / 2 : H - total;
            C.Key = key;
            C.Laid = true;
            ++C.Layouts;
        }
        if (C.Shift != 0)
            Graphics.TranslateTransform(0, C.Shift);
    }
    ~TSetUp() { G.Restore(State); }
    TSetUp(const TSetUp&) = delete;
    TSetUp& operator=(const TSetUp&) = delete;

    TGPGraphics& G;
    const TGPGraphicsState State;
    float W = 0, H = 0;
    std::unique_ptr<TRtfRenderer> Renderer;
};

// The cache's parsed text for Rtf, or the reader's message in Error.
TRtfTextCache::TData* Parsed(const QString& Rtf, TRtfTextCache::TData& C, QString& Error)
{
    const qsizetype open = Rtf.indexOf(QLatin1Char('{'));
    if (open < 0)
        return nullptr;
    ParseInto(C, Rtf, open);
    if (!C.Doc) {
        Error = C.Error;
        return nullptr;
    }
    return &C;
}

} // namespace

QString DrawRtfText(TGPGraphics& Graphics, const QString& Rtf, const TGPRectF& Rect, int VerticalAlignment,
                    float Angle, std::vector<TRtfLaidLine>* Lines, TRtfTextCache* Cache)
{
    TRtfTextCache local;
    QString error;
    TRtfTextCache::TData* c = Parsed(Rtf, Cache ? *Cache->F : *local.F, error);
    if (!c)
        return error;
    const TSetUp setUp(Graphics, *c, Rect, VerticalAlignment, Angle);
    setUp.Renderer->DrawLines(c->Layout);
    if (Lines) {
        const QString& text = c->Doc->Paragraphs.Text();
        for (size_t i = 0; i < c->Layout.Lines.size(); ++i) {
            const TLine& line = c->Layout.Lines[i];
            TRtfLaidLine laid{line.Top + c->Shift, line.Height, line.Baseline + c->Shift, {}};
            for (size_t k = line.FirstPiece; k < c->Layout.EndPiece(i); ++k) {
                const TPiece& p = c->Layout.Pieces[k];
                laid.Pieces.push_back({p.Leader > 0 ? LeaderText(int(p.Leader)) : text.mid(p.Start, p.Length),
                                       p.X + line.Offset, p.Width});
            }
            Lines->push_back(std::move(laid));
        }
    }
    return {};
}

QRectF RtfTextDeviceExtent(TGPGraphics& Graphics, const QString& Rtf, const TGPRectF& Rect, int VerticalAlignment,
                           float Angle, TRtfTextCache& Cache, QString& Error)
{
    TRtfTextCache::TData* c = Parsed(Rtf, *Cache.F, Error);
    if (!c)
        return {};
    const TSetUp setUp(Graphics, *c, Rect, VerticalAlignment, Angle);
    // the rectangle, every line's box from its bullet to its last piece,
    // and a line's height around it all for what reaches beyond a box
    // (slanted letters, underlines, descenders)
    QRectF box(0, -c->Shift, setUp.W, setUp.H);
    float tallest = 0;
    for (size_t i = 0; i < c->Layout.Lines.size(); ++i) {
        const TLine& line = c->Layout.Lines[i];
        const TRtfParaFormat& para = c->Doc->Paragraphs.Format(line.Para);
        float left = float(para.LeftIndent + para.FirstIndent), right = left;
        for (size_t k = line.FirstPiece; k < c->Layout.EndPiece(i); ++k) {
            const TPiece& p = c->Layout.Pieces[k];
            left = std::min(left, p.X + line.Offset);
            right = std::max(right, p.X + line.Offset + p.Width);
        }
        box |= QRectF(left, line.Top, right - left, line.Height);
        tallest = std::max(tallest, line.Height);
    }
    box.adjust(-tallest, -tallest, tallest, tallest);
    return Graphics.WorldToDevice().mapRect(box);
}

namespace {

// Where the page starts the lines of the paragraph's characters from From
// up to To (positions in the paragraph) after the first: the characters
// laid out alone, from a line's start (From 0: the paragraph's own start
// with its first-line indent and bullet).
qint64 LineBreakCharacters = 0;

std::vector<int> LineStartsIn(const QTextBlock& Block, qreal Width, int From, int To)
{
    LineBreakCharacters += To - From;
    std::vector<int> starts;
    const TRtfDocument doc = RichBlockToModel(Block, From, To);
    const TRtfParagraphs& paragraphs = doc.Paragraphs;
    if (paragraphs.size() == 0 || paragraphs.FirstRun(0) >= paragraphs.EndRun(0))
        return starts;
    TMeasuring& measuring = Measuring();
    TRtfRenderer renderer(*measuring.Graphics, doc, 1, float(Width * TwipsPerPixel), &measuring.Fonts);
    TLaidText& laid = measuring.Laid;
    laid.Lines.clear();
    if (laid.Lines.capacity() > 4096) // not held on to after a very long paragraph
        laid.Lines.shrink_to_fit();
    laid.Pieces.Reuse();
    float height = 0;
    renderer.LayoutDocument(std::numeric_limits<float>::max(), laid, height);
    const qsizetype origin = paragraphs.RunStart(paragraphs.FirstRun(0));
    for (size_t i = 1; i < laid.Lines.size(); ++i) {
        const TLine& line = laid.Lines[i];
        if (line.Para != 0 || line.FirstPiece >= laid.Pieces.size())
            continue;
        const int at = From + int(laid.Pieces[line.FirstPiece].Start - origin);
        if (at > From && at < Block.length() && (starts.empty() || at > starts.back()))
            starts.push_back(at);
    }
    return starts;
}

} // namespace

qint64 RtfLineBreakCharacters()
{
    return LineBreakCharacters;
}

std::vector<int> RtfBlockLineStarts(const QTextBlock& Block, qreal Width, const TRichLineEdit* Edit)
{
    if (Edit && Edit->Settled)
        Edit->Settled->clear();
    if (!Block.isValid() || Block.length() <= 2 || !(Width > 0))
        return {};
    const int length = Block.length();
    if (!Edit || !Edit->Old || Edit->From < 0 || Edit->Removed < 0 || Edit->Added < 0 || Edit->From + Edit->Added > length)
        return LineStartsIn(Block, Width, 0, length);

    // The lines are broken again from two lines above the change (further up
    // while a line starts inside a word: a long word cut over several lines
    // may fit otherwise), in a growing stretch of text, until a line starts
    // where an old line started after the change: the lines below it are
    // the old ones, moved by the change's length.
    const std::vector<int>& old = *Edit->Old;
    const QString text = Block.text();
    std::size_t line = std::size_t(std::upper_bound(old.begin(), old.end(), Edit->From) - old.begin());
    line = line >= 2 ? line - 2 : 0;
    auto startsInWord = [&](std::size_t Line) {
        const int at = old[Line - 1];
        return at > 0 && at <= text.size() && text[at - 1] != QLatin1Char(' ') && text[at - 1] != QLatin1Char('\t')
               && text[at - 1] != QChar::LineSeparator;
    };
    while (line > 0 && startsInWord(line))
        --line;
    const int from = line == 0 ? 0 : old[line - 1];
    const int delta = Edit->Added - Edit->Removed;
    const int changeEnd = Edit->From + Edit->Added;
    std::vector<int> result(old.begin(), old.begin() + std::ptrdiff_t(line));
    // the old lines after a position of the new text, moved by the change
    auto appendOldAfter = [&](int After) {
        for (const int at : old) {
            const int moved = at <= Edit->From ? at : at >= Edit->From + Edit->Removed ? at + delta : -1;
            if (moved > After && moved < length)
                result.push_back(moved);
        }
    };
    for (int stretch = 2048;; stretch *= 2) {
        const int to = changeEnd + stretch >= length ? length : changeEnd + stretch;
        const std::vector<int> fresh = LineStartsIn(Block, Width, from, to);
        if (to >= length) {
            result.insert(result.end(), fresh.begin(), fresh.end());
            return result;
        }
        // the last line of the stretch may end where the stretch cuts a word
        for (std::size_t i = 0; i + 1 < fresh.size(); ++i) {
            const int at = fresh[i];
            if (at < changeEnd || at - delta < Edit->From + Edit->Removed)
                continue;
            const auto same = std::lower_bound(old.begin(), old.end(), at - delta);
            if (same == old.end() || *same != at - delta)
                continue;
            // a line an earlier budget cut short does not end where the page
            // ends it: the lines are not met there
            if (Edit->Unsettled && std::binary_search(Edit->Unsettled->begin(), Edit->Unsettled->end(), *same))
                continue;
            result.insert(result.end(), fresh.begin(), fresh.begin() + std::ptrdiff_t(i));
            for (auto k = same; k != old.end(); ++k)
                result.push_back(*k + delta);
            // the lines cut short after the one met stay so
            if (Edit->Settled && Edit->Unsettled)
                for (const int cut : *Edit->Unsettled)
                    if (cut > *same)
                        Edit->Settled->push_back(cut + delta);
            return result;
        }
        // Out of budget: the page's lines up to the stretch's last whole
        // line, then the old ones, which the next call breaks again from
        // there.
        if (Edit->Budget > 0 && stretch >= Edit->Budget && fresh.size() >= 2 && fresh[fresh.size() - 2] > changeEnd) {
            const int last = fresh[fresh.size() - 2];
            result.insert(result.end(), fresh.begin(), fresh.end() - 1);
            appendOldAfter(last);
            if (Edit->Settled) {
                Edit->Settled->push_back(last);
                if (Edit->Unsettled)
                    for (const int cut : *Edit->Unsettled)
                        if (cut >= Edit->From + Edit->Removed && cut + delta > last)
                            Edit->Settled->push_back(cut + delta);
            }
            return result;
        }
    }
}

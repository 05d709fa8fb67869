// The program's RTF reader: rich text as the rich-text editor writes it (and
// as other programs write it) becomes a document of paragraphs, runs and tab
// stops with a font table and a colour table, which the rich-text layout
// draws. It understands the control words the program's rich text uses and
// ignores every other one. Lengths are twips, font sizes points.
#pragma once
#include "platform/base/Exception.h"
#include "platform/gdiplus/GPTypes.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

struct TRtfTabStop
{
    qint32 Position = 0;
    quint8 Kind = 0;   // 0 left, 1 centre, 2 right, 3 decimal
    quint8 Leader = 0; // 0 none, 1 dots, 2 hyphens, 3 underscores, 4 tildes, 5 equals signs
    bool operator==(const TRtfTabStop&) const = default;
};

// The tab stops of a paragraph. Paragraphs share one list until one of them
// changes it, so that a long text whose paragraphs carry many stops keeps
// one copy of them.
class TRtfTabStops
{
public:
    TRtfTabStops() = default;
    TRtfTabStops(std::initializer_list<TRtfTabStop> Stops) : TRtfTabStops(std::vector<TRtfTabStop>(Stops)) {}
    TRtfTabStops(std::vector<TRtfTabStop> Stops)
    {
        if (!Stops.empty())
            F = std::make_shared<const std::vector<TRtfTabStop>>(std::move(Stops));
    }

    size_t size() const { return F ? F->size() : 0; }
    bool empty() const { return size() == 0; }
    const TRtfTabStop& operator[](size_t Index) const { return (*F)[Index]; }
    const TRtfTabStop* begin() const { return F ? F->data() : nullptr; }
    const TRtfTabStop* end() const { return F ? F->data() + F->size() : nullptr; }
    void push_back(const TRtfTabStop& Stop)
    {
        std::vector<TRtfTabStop> stops = F ? *F : std::vector<TRtfTabStop>();
        stops.push_back(Stop);
        F = std::make_shared<const std::vector<TRtfTabStop>>(std::move(stops));
    }
    void clear() { F.reset(); }
    // Whether two paragraphs share the very same list.
    bool SharesWith(const TRtfTabStops& Other) const { return F == Other.F; }

    bool operator==(const TRtfTabStops& Other) const
    {
        return F == Other.F || std::equal(begin(), end(), Other.begin(), Other.end());
    }
    bool operator==(const std::vector<TRtfTabStop>& Other) const
    {
        return std::equal(begin(), end(), Other.begin(), Other.end());
    }

private:
    std::shared_ptr<const std::vector<TRtfTabStop>> F;
};

// Run flags.
enum : quint8
{
    rfBold = 1,
    rfItalic = 2,
    rfUnderline = 4,
    rfDottedUnderline = 8,
    rfStrikeout = 16,
    rfSuperscript = 32,
    rfSubscript = 64,
};

// The format of a stretch of text.
struct TRtfCharFormat
{
    qint32 FontIndex = 0;
    float Size = 12;
    qint32 ColorIndex = 0;
    qint32 HighlightIndex = 0;
    quint8 Flags = 0;
    bool operator==(const TRtfCharFormat&) const = default;
};

// One stretch of text with one format; a single line feed is a line break,
// a single tab a tab. Text of one format that runs on is one run, however
// many words and groups it holds.
struct TRtfRun : TRtfCharFormat
{
    QString Text;
};

// The format of a paragraph.
struct TRtfParaFormat
{
    quint8 Alignment = 0; // 0 left, 1 right, 2 centre, 3 justified
    // The paragraph reads right to left ("\rtlpar"): its text is ordered
    // from the right, its first line's indent stands at the right and its
    // alignment counts from where it starts (left is the right side, right
    // the left side, the last line of justified text at the right); the
    // left and right indents keep their sides.
    bool RightToLeft = false;
    qint32 FirstIndent = 0, LeftIndent = 0, RightIndent = 0;
    TRtfTabStops TabStops;
    qint32 BulletFont = 0;
    QString BulletText;
    bool operator==(const TRtfParaFormat&) const = default;
};

// A paragraph as a value of its own, with copies of its runs.
struct TRtfParagraph : TRtfParaFormat
{
    std::vector<TRtfRun> Runs;
};

// The paragraphs of a document. Their text lies in one buffer, each run is
// a place in it with the number of its format, each paragraph the number of
// its first run and of its format, and every format is kept once: a long
// text of tiny groups, paragraphs or format changes costs a few bytes per
// run and paragraph, not a string and a vector each.
//
// Read like a vector of TRtfParagraph (each paragraph given as a copy), or
// without copies through the paragraph and run numbers below.
class TRtfParagraphs
{
public:
    size_t size() const { return FParas.size(); }
    bool empty() const { return FParas.empty(); }
    TRtfParagraph operator[](size_t Index) const;
    TRtfParagraph front() const { return (*this)[0]; }
    TRtfParagraph back() const { return (*this)[size() - 1]; }
    void push_back(const TRtfParagraph& Paragraph);
    void emplace_back() { push_back(TRtfParagraph()); }
    void clear();

    class const_iterator
    {
    public:
        using value_type = TRtfParagraph;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const TRtfParagraphs* Owner, size_t Index) : FOwner(Owner), FIndex(Index) {}
        TRtfParagraph operator*() const { return (*FOwner)[FIndex]; }
        const_iterator& operator++()
        {
            ++FIndex;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++FIndex;
            return was;
        }
        bool operator==(const const_iterator& Other) const = default;

    private:
        const TRtfParagraphs* FOwner = nullptr;
        size_t FIndex = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // ---- without copies
    const TRtfParaFormat& Format(size_t Paragraph) const { return FParaFormats[FParas[Paragraph].Format]; }
    // The paragraph's runs are the runs FirstRun to EndRun - 1.
    size_t FirstRun(size_t Paragraph) const { return FParas[Paragraph].FirstRun; }
    size_t EndRun(size_t Paragraph) const
    {
        return Paragraph + 1 < FParas.size() ? FParas[Paragraph + 1].FirstRun : FRuns.size();
    }
    size_t RunCount() const { return FRuns.size(); }
    const TRtfCharFormat& RunFormat(size_t Run) const { return FCharFormats[FRuns[Run].Format]; }
    // The run's place in Text().
    qsizetype RunStart(size_t Run) const { return FRuns[Run].Start; }
    qsizetype RunEnd(size_t Run) const;
    QStringView RunText(size_t Run) const
    {
        return QStringView(FText).mid(RunStart(Run), RunEnd(Run) - RunStart(Run));
    }
    // The run that holds the character at Position of Text() (of the runs
    // that end at it, the last).
    size_t RunAt(qsizetype Position) const;
    // The text of all runs, one after the other.
    const QString& Text() const { return FText; }

    // ---- building: a paragraph is opened, runs are added to it, and it
    // takes its format when it is closed (or another is opened).
    void Reserve(qsizetype TextLength, size_t Runs, size_t Paragraphs);
    void OpenParagraph();
    // Text goes into the buffer; AddRun makes the text added since the last
    // run a run of Format (or, when the run before has that format and
    // neither is a tab or a line break, adds it to that run).
    void AddText(QChar C) { FText += C; }
    void AddText(QStringView Text) { FText += Text; }
    qsizetype PendingLength() const;
    void AddRun(const TRtfCharFormat& Format, bool Join);
    // Takes the last run of the open paragraph away with its text, when no
    // text is pending after it.
    void DropLastRun();
    void SetParagraphFormat(const TRtfParaFormat& Format);

private:
    struct TRun
    {
        quint32 Start;
        quint32 Format;
    };
    struct TPara
    {
        quint32 FirstRun;
        quint32 Format;
    };
    quint32 CharFormatIndex(const TRtfCharFormat& Format);
    quint32 ParaFormatIndex(const TRtfParaFormat& Format);

    QString FText;
    qsizetype FPendingStart = 0; // where the text not yet in a run begins
    std::vector<TRun> FRuns;
    std::vector<TPara> FParas;
    std::vector<TRtfCharFormat> FCharFormats;
    std::vector<TRtfParaFormat> FParaFormats;
    // Open hash tables of the format numbers (UINT32_MAX: free).
    std::vector<quint32> FCharSlots, FParaSlots;
};

struct TRtfDocument
{
    QStringList FontTable; // font names, entry n is font index n
    std::vector<ARGB> ColorTable;
    TRtfParagraphs Paragraphs;

    // Colour of a run: black outside the table; highlight: white outside it.
    ARGB TextColorAt(int Index) const;
    ARGB HighlightColorAt(int Index) const;
    // The font name of an index: the first font outside the table ("Arial"
    // without any).
    QString FontNameAt(int Index) const;
    // The paragraphs' text without formats, paragraphs separated by "\n".
    QString PlainText() const;
};

// A rich text beyond what the reader takes; Message() says which limit.
MV_DECLARE_EXCEPTION(ERtfTooLarge, Exception)

// What the reader takes at most: the whole text in characters, paragraphs,
// runs, tab stops of one paragraph, entries of the font and colour tables.
inline constexpr qsizetype RtfMaxTextLength = 4 * 1024 * 1024;
inline constexpr size_t RtfMaxParagraphs = 100000;
inline constexpr size_t RtfMaxRuns = 500000;
inline constexpr size_t RtfMaxTabStops = 256;
inline constexpr qsizetype RtfMaxFonts = 5000;
inline constexpr size_t RtfMaxColors = 5000;
// Groups nested in each other, the outermost one included.
inline constexpr int RtfMaxGroupDepth = 1024;

// Reads RTF text from its first "{". A text without "{" gives a document of
// one empty paragraph. Groups restore the character format of their opening
// brace when they close; numbers are limited to the 32-bit range. A raw tab
// in the text is a tab; a list item given only by the paragraph numbering
// ("\pn") takes the numbering's bullet or its number. A table row is one
// paragraph whose cells stand apart at tab stops of the cell positions.
// Throws ERtfTooLarge for a text beyond the limits.
TRtfDocument ParseRtf(const QString& Text);

// The reason the reader would not take Text whole (the message of the limit
// it passes), or an empty string when it takes it: what a text box checks
// before it stores a rich text.
QString RtfBeyondLimits(const QString& Text);

// Run flags to a GDI+ font style (bold, italic, strikeout; underlines are
// drawn as lines) and to the script: 1 superscript, 2 subscript, else 0.
int RtfFontStyle(quint8 Flags);
int RtfScript(quint8 Flags);

#include "platform/richedit/HtmlSubset.h"

#include <QImage>
#include <QList>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// ---------------------------------------------------------------- scanner

struct TToken
{
    enum TKind { Text, StartTag, EndTag, Other };
    TKind Kind = Text;
    qsizetype Begin = 0;
    qsizetype End = 0; // one past the token's last character
    QString Name;      // lower case, for tags
    bool SelfClosing = false;
};

bool IsAsciiLetter(QChar C)
{
    return (C >= QLatin1Char('a') && C <= QLatin1Char('z')) || (C >= QLatin1Char('A') && C <= QLatin1Char('Z'));
}

bool IsNameChar(QChar C)
{
    return IsAsciiLetter(C) || (C >= QLatin1Char('0') && C <= QLatin1Char('9'));
}

// Splits HTML into text, tags and the rest (comments, declarations) in one
// pass: a tag ends at the first ">" after it. For the notes a "<" that opens
// nothing is text. Read as Qt's importer reads it (AsQt), every "<" opens
// markup: blanks after it are skipped, "!" begins a comment or declaration,
// "/" an end tag, anything else a start tag whose name is what follows up
// to a blank, "=", "<", ">" or "/>" (it may be empty, "?x" or "3"), and a
// tag without ">" runs to the end of the text. Qt's importer makes an
// element of every such start tag; its tags end at the first ">" outside
// quotes, never before the first ">", so a count made here is never below
// its own.
class THtmlScanner
{
public:
    explicit THtmlScanner(QStringView Html, bool AsQt = false) : FHtml(Html), FAsQt(AsQt) {}

    bool Next(TToken& T)
    {
        const qsizetype Size = FHtml.size();
        if (FPos >= Size)
            return false;
        T = TToken();
        T.Begin = FPos;
        if (FHtml[FPos] == QLatin1Char('<') && Markup(T)) {
            FPos = T.End;
            return true;
        }
        // Text up to the next "<" that is not this one.
        qsizetype End = FHtml.indexOf(QLatin1Char('<'), FPos + 1);
        T.Kind = TToken::Text;
        T.End = End < 0 ? Size : End;
        FPos = T.End;
        return true;
    }

private:
    // The position of the first ">" at or after From, or -1; remembered, so
    // that a text with many "<" and no ">" is scanned once.
    qsizetype CloseAt(qsizetype From)
    {
        if (FClose != -2 && (FClose == -1 || FClose >= From))
            return FClose;
        FClose = FHtml.indexOf(QLatin1Char('>'), From);
        return FClose;
    }

    bool Markup(TToken& T)
    {
        if (FAsQt) {
            MarkupAsQt(T);
            return true;
        }
        const qsizetype Size = FHtml.size();
        const qsizetype P = FPos;
        if (FHtml.mid(P, 4) == QLatin1String("<!--")) {
            const qsizetype End = FHtml.indexOf(QLatin1String("-->"), P + 4);
            T.Kind = TToken::Other;
            T.End = End < 0 ? Size : End + 3;
            return true;
        }
        if (P + 1 >= Size)
            return false;
        const QChar C = FHtml[P + 1];
        qsizetype NameAt = P + 1;
        if (C == QLatin1Char('!') || C == QLatin1Char('?')) {
            const qsizetype Close = CloseAt(P + 2);
            if (Close < 0)
                return false;
            T.Kind = TToken::Other;
            T.End = Close + 1;
            return true;
        }
        if (C == QLatin1Char('/')) {
            T.Kind = TToken::EndTag;
            ++NameAt;
        } else {
            T.Kind = TToken::StartTag;
        }
        if (NameAt >= Size || !IsAsciiLetter(FHtml[NameAt]))
            return false;
        const qsizetype Close = CloseAt(NameAt);
        if (Close < 0)
            return false;
        qsizetype NameEnd = NameAt;
        while (NameEnd < Close && IsNameChar(FHtml[NameEnd]))
            ++NameEnd;
        T.Name = FHtml.mid(NameAt, NameEnd - NameAt).toString().toLower();
        T.SelfClosing = T.Kind == TToken::StartTag && FHtml[Close - 1] == QLatin1Char('/');
        T.End = Close + 1;
        return true;
    }

    void MarkupAsQt(TToken& T)
    {
        const qsizetype Size = FHtml.size();
        qsizetype P = FPos + 1;
        while (P < Size && FHtml[P].isSpace() && FHtml[P] != QChar::ParagraphSeparator)
            ++P;
        const auto EndAt = [&](qsizetype Close) { T.End = Close < 0 ? Size : Close + 1; };
        if (P < Size && FHtml[P] == QLatin1Char('!')) {
            T.Kind = TToken::Other;
            if (FHtml.mid(P + 1, 2) == QLatin1String("--")) {
                const qsizetype End = FHtml.indexOf(QLatin1String("-->"), P + 3);
                T.End = End < 0 ? Size : End + 3;
            } else {
                EndAt(CloseAt(P + 1));
            }
            return;
        }
        const bool EndTag = P < Size && FHtml[P] == QLatin1Char('/');
        T.Kind = EndTag ? TToken::EndTag : TToken::StartTag;
        if (EndTag)
            ++P;
        qsizetype NameEnd = P;
        while (NameEnd < Size) {
            const QChar C = FHtml[NameEnd];
            if (C == QLatin1Char('>') || C == QLatin1Char('<') || C == QLatin1Char('=') || C.isSpace()
                || (C == QLatin1Char('/') && NameEnd + 1 < Size && FHtml[NameEnd + 1] == QLatin1Char('>')))
                break;
            ++NameEnd;
        }
        T.Name = FHtml.mid(P, NameEnd - P).toString().toLower();
        const qsizetype Close = CloseAt(NameEnd);
        EndAt(Close);
        if (!EndTag) {
            const qsizetype Last = Close < 0 ? Size : Close;
            T.SelfClosing = FHtml.mid(NameEnd, Last - NameEnd).contains(QLatin1Char('/'));
        }
    }

    QStringView FHtml;
    bool FAsQt = false;
    qsizetype FPos = 0;
    qsizetype FClose = -2; // not looked for yet
};

// ---------------------------------------------------------------- entities

struct TEntity
{
    const char* Name;
    char16_t Code;
};

// The named character references such notes use: the markup characters and
// the Latin-1 letters and signs of German texts.
constexpr std::array<TEntity, 48> Entities{{
    {"amp", u'&'},      {"lt", u'<'},       {"gt", u'>'},       {"quot", u'"'},     {"apos", u'\''},
    {"nbsp", 0x00A0},   {"auml", 0x00E4},   {"ouml", 0x00F6},   {"uuml", 0x00FC},   {"Auml", 0x00C4},
    {"Ouml", 0x00D6},   {"Uuml", 0x00DC},   {"szlig", 0x00DF},  {"euro", 0x20AC},   {"copy", 0x00A9},
    {"reg", 0x00AE},    {"trade", 0x2122},  {"deg", 0x00B0},    {"sect", 0x00A7},   {"para", 0x00B6},
    {"middot", 0x00B7}, {"bull", 0x2022},   {"hellip", 0x2026}, {"ndash", 0x2013},  {"mdash", 0x2014},
    {"laquo", 0x00AB},  {"raquo", 0x00BB},  {"bdquo", 0x201E},  {"ldquo", 0x201C},  {"rdquo", 0x201D},
    {"sbquo", 0x201A},  {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"times", 0x00D7},  {"divide", 0x00F7},
    {"eacute", 0x00E9}, {"egrave", 0x00E8}, {"ecirc", 0x00EA},  {"aacute", 0x00E1}, {"agrave", 0x00E0},
    {"acirc", 0x00E2},  {"ccedil", 0x00E7}, {"oacute", 0x00F3}, {"iacute", 0x00ED}, {"uacute", 0x00FA},
    {"plusmn", 0x00B1}, {"micro", 0x00B5},  {"shy", 0x00AD},
}};

// The longest reference looked at ("&#x10FFFF;" and the names above).
constexpr qsizetype MaxEntityChars = 10;

// The character of the reference at Text[At] ("&..."), and its length in
// Length; none for a text that is no known reference.
std::optional<char32_t> EntityAt(QStringView Text, qsizetype At, qsizetype& Length)
{
    const qsizetype Semi = Text.mid(At, MaxEntityChars + 1).indexOf(QLatin1Char(';'));
    if (Semi < 2)
        return std::nullopt;
    const QStringView Body = Text.mid(At + 1, Semi - 1);
    Length = Semi + 1;
    if (Body.startsWith(QLatin1Char('#'))) {
        bool Ok = false;
        const bool Hex = Body.size() > 1 && (Body[1] == QLatin1Char('x') || Body[1] == QLatin1Char('X'));
        const uint Code = Body.mid(Hex ? 2 : 1).toUInt(&Ok, Hex ? 16 : 10);
        if (!Ok)
            return std::nullopt;
        // Control characters, surrogates and what lies beyond Unicode show
        // as the replacement character.
        if ((Code < 0x20 && Code != u'\t' && Code != u'\n') || (Code >= 0x7F && Code < 0xA0) || Code > 0x10FFFF
            || (Code >= 0xD800 && Code < 0xE000))
            return char32_t(0xFFFD);
        return char32_t(Code);
    }
    for (const TEntity& E : Entities)
        if (Body == QLatin1String(E.Name))
            return char32_t(E.Code);
    return std::nullopt;
}

// Text of the notes with its references resolved; control characters
// other than line breaks and tabs become blanks.
QString ResolvedText(QStringView Text)
{
    QString Plain;
    Plain.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (C == QLatin1Char('&')) {
            qsizetype Length = 0;
            if (const auto Code = EntityAt(Text, I, Length)) {
                Plain += QString::fromUcs4(&*Code, 1);
                I += Length - 1;
                continue;
            }
        }
        Plain += (C.unicode() < 0x20 && C != QLatin1Char('\n') && C != QLatin1Char('\t')) ? QLatin1Char(' ') : C;
    }
    return Plain;
}

// ---------------------------------------------------------------- notes

// The elements of the subset, each written as itself.
enum TNoteElement { neP, neB, neI, neUl, neOl, neLi };

const char* const ElementTags[] = {"p", "b", "i", "ul", "ol", "li"};

std::optional<TNoteElement> NoteElement(const QString& Name)
{
    if (Name == QLatin1String("p"))
        return neP;
    if (Name == QLatin1String("b") || Name == QLatin1String("strong"))
        return neB;
    if (Name == QLatin1String("i") || Name == QLatin1String("em"))
        return neI;
    if (Name == QLatin1String("ul"))
        return neUl;
    if (Name == QLatin1String("ol"))
        return neOl;
    if (Name == QLatin1String("li"))
        return neLi;
    return std::nullopt;
}

bool IsInline(TNoteElement E)
{
    return E == neB || E == neI;
}

bool IsList(TNoteElement E)
{
    return E == neUl || E == neOl;
}

// Writes the subset: every element it opens it closes, in order, so that
// what comes out is well formed whatever came in.
class TNotesWriter
{
public:
    explicit TNotesWriter(QString& Out) : FOut(Out) {}

    // False when the tag is none the subset takes here: it is then shown as
    // text.
    bool Start(TNoteElement E)
    {
        // A block ends the bold and italic runs and the paragraph around it,
        // an item the item before it; nothing closes for a tag that the
        // subset does not take here.
        qsizetype Keep = FOpen.size();
        if (!IsInline(E)) {
            while (Keep > 0 && (IsInline(FOpen[Keep - 1]) || FOpen[Keep - 1] == neP))
                --Keep;
            if (E == neLi && Keep > 0 && FOpen[Keep - 1] == neLi)
                --Keep;
            if (E == neLi && (Keep == 0 || !IsList(FOpen[Keep - 1])))
                return false;
        }
        if (Keep >= MaxNotesDepth)
            return false;
        if (IsList(E) && std::count_if(FOpen.cbegin(), FOpen.cbegin() + Keep, IsList) >= MaxNotesListDepth)
            return false;
        while (FOpen.size() > Keep)
            Close();
        FOpen.append(E);
        ++FElements;
        if (E == neLi)
            ++FItems;
        FOut += QLatin1Char('<') + QLatin1String(ElementTags[E]) + QLatin1Char('>');
        if (!IsInline(E))
            FRun = 0;
        return true;
    }

    // False when no such element is open (or a list lies between): the end
    // tag is then shown as text.
    bool End(TNoteElement E)
    {
        for (qsizetype I = FOpen.size() - 1; I >= 0; --I) {
            if (FOpen[I] == E) {
                while (FOpen.size() > I)
                    Close();
                return true;
            }
            // An end tag does not reach out of a list or item it is in,
            // nor does an inline one out of its paragraph.
            if (IsList(FOpen[I]) || (FOpen[I] == neLi && !IsList(E)) || (IsInline(E) && !IsInline(FOpen[I])))
                return false;
        }
        return false;
    }

    void LineBreak()
    {
        FOut += QStringLiteral("<br>");
        FRun = 0;
        ++FElements;
    }

    // Whether the notes written so far hold as many elements or list items
    // as are shown.
    bool Full() const { return FElements >= MaxNotesElements || FItems >= MaxNotesListItems; }

    // Plain text, every character of markup escaped. A run without a blank
    // gets a break opportunity (an invisible zero-width space) every
    // MaxUnbrokenChars characters: Qt's layout of one unbroken run takes a
    // time that grows with the square of its length.
    void Text(QStringView Plain)
    {
        for (const QChar C : Plain) {
            if (C.isSpace())
                FRun = 0;
            else if (!C.isLowSurrogate() && ++FRun > MaxUnbrokenChars) {
                FOut += QChar(0x200B);
                FRun = 1;
            }
            switch (C.unicode()) {
            case '<': FOut += QLatin1String("&lt;"); break;
            case '>': FOut += QLatin1String("&gt;"); break;
            case '&': FOut += QLatin1String("&amp;"); break;
            case '"': FOut += QLatin1String("&quot;"); break;
            default: FOut += C;
            }
        }
    }

    void Finish()
    {
        while (!FOpen.isEmpty())
            Close();
    }

private:
    void Close()
    {
        FOut += QStringLiteral("</") + QLatin1String(ElementTags[FOpen.takeLast()]) + QLatin1Char('>');
    }

    static constexpr int MaxUnbrokenChars = 64;
    QString& FOut;
    QList<TNoteElement> FOpen;
    int FRun = 0; // characters since the last blank or line break
    qsizetype FElements = 0, FItems = 0;
};

// ---------------------------------------------------------------- nesting

bool IsVoidElement(const QString& Name)
{
    static const char* const Void[] = {"area", "base", "br",   "col",   "embed",  "hr",    "img", "input",
                                       "link", "meta", "param", "source", "track", "wbr", "basefont", "frame"};
    return std::any_of(std::begin(Void), std::end(Void), [&](const char* V) { return Name == QLatin1String(V); });
}

// Whether an open Top ends where an element Name starts (the end tags that
// HTML lets one leave out).
bool EndsAtStartOf(const QString& Top, const QString& Name)
{
    const auto Is = [](const QString& S, std::initializer_list<const char*> Names) {
        return std::any_of(Names.begin(), Names.end(), [&](const char* N) { return S == QLatin1String(N); });
    };
    if (Top == QLatin1String("p"))
        return !Is(Name, {"a", "b", "i", "u", "s", "em", "strong", "span", "font", "small", "big", "sub", "sup", "code",
                          "tt", "br", "img", "abbr", "cite", "q", "kbd", "var", "samp", "mark", "label"});
    if (Name == QLatin1String("li"))
        return Top == QLatin1String("li");
    if (Name == QLatin1String("dt") || Name == QLatin1String("dd"))
        return Is(Top, {"dt", "dd"});
    if (Name == QLatin1String("tr"))
        return Is(Top, {"tr", "td", "th"});
    if (Name == QLatin1String("td") || Name == QLatin1String("th"))
        return Is(Top, {"td", "th"});
    if (Name == QLatin1String("option"))
        return Top == QLatin1String("option");
    return false;
}

// ---------------------------------------------------------------- paste

// A document that never loads a resource: an empty answer of the
// resource's kind, since on no answer at all a document reads a local file
// of that name itself.
class TNoLoadDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int Type, const QUrl&) override
    {
        if (Type == QTextDocument::ImageResource)
            return QImage();
        return QString();
    }
};

// Properties of formats that name something to load or show beyond the
// text.
constexpr int OutsideProperties[] = {QTextFormat::BackgroundImageUrl, QTextFormat::TextToolTip,
                                     QTextFormat::AnchorHref, QTextFormat::AnchorName, QTextFormat::IsAnchor};

template <typename F>
bool WithoutOutsideProperties(F& Format)
{
    bool Changed = false;
    for (const int Property : OutsideProperties)
        if (Format.hasProperty(Property)) {
            Format.clearProperty(Property);
            Changed = true;
        }
    return Changed;
}

void CleanFrames(QTextFrame* Frame)
{
    QTextFrameFormat Format = Frame->frameFormat();
    if (WithoutOutsideProperties(Format))
        Frame->setFrameFormat(Format);
    for (QTextFrame* Child : Frame->childFrames())
        CleanFrames(Child);
}

} // namespace

QString NotesToHtml(const QString& Notes)
{
    bool Cut = Notes.size() > MaxNotesChars;
    const QStringView Html = QStringView(Notes).left(MaxNotesChars);
    QString Out;
    Out.reserve(Html.size() + Html.size() / 4);
    TNotesWriter Writer(Out);
    THtmlScanner Scanner(Html);
    TToken T;
    while (Scanner.Next(T)) {
        const QStringView Source = Html.mid(T.Begin, T.End - T.Begin);
        bool Taken = false;
        // Past the elements shown the rest is left out, as a long text is.
        if ((T.Kind == TToken::StartTag) && Writer.Full()) {
            Cut = true;
            break;
        }
        if (T.Kind == TToken::StartTag && T.Name == QLatin1String("br")) {
            Writer.LineBreak();
            Taken = true;
        } else if (T.Kind == TToken::StartTag || T.Kind == TToken::EndTag) {
            if (const auto E = NoteElement(T.Name))
                Taken = T.Kind == TToken::StartTag ? Writer.Start(*E) : Writer.End(*E);
        }
        // Text, and markup outside the subset shown as it is written.
        if (Taken)
            continue;
        if (T.Kind == TToken::Text)
            Writer.Text(ResolvedText(Source));
        else
            Writer.Text(Source);
    }
    Writer.Finish();
    if (Cut)
        Out += QStringLiteral("<p><i>Weitere Änderungen werden hier nicht angezeigt.</i></p>");
    return Out;
}

THtmlNesting MeasureHtmlNesting(const QString& Html, int Cap)
{
    THtmlNesting Deepest;
    QList<QString> Open;
    int Tables = 0;
    THtmlScanner Scanner(Html, true);
    TToken T;
    while (Scanner.Next(T)) {
        if (T.Kind == TToken::StartTag) {
            ++Deepest.Tags;
            if (T.Name == QLatin1String("li"))
                ++Deepest.ListItems;
            else if (T.Name == QLatin1String("td") || T.Name == QLatin1String("th"))
                ++Deepest.Cells;
            while (!Open.isEmpty() && EndsAtStartOf(Open.last(), T.Name)) {
                if (Open.takeLast() == QLatin1String("table"))
                    --Tables;
            }
            if (T.SelfClosing || IsVoidElement(T.Name))
                continue;
            Open.append(T.Name);
            if (T.Name == QLatin1String("table"))
                ++Tables;
            Deepest.Elements = std::max(Deepest.Elements, int(Open.size()));
            Deepest.Tables = std::max(Deepest.Tables, Tables);
            // Past the cap the answer is known: no deeper scan is needed.
            if (Deepest.Elements > Cap)
                break;
        } else if (T.Kind == TToken::EndTag) {
            const qsizetype At = Open.lastIndexOf(T.Name);
            if (At < 0)
                continue;
            while (Open.size() > At) {
                if (Open.takeLast() == QLatin1String("table"))
                    --Tables;
            }
        }
    }
    return Deepest;
}

bool PastedHtmlWithinBounds(const QString& Html)
{
    if (Html.size() > MaxPastedHtmlChars)
        return false;
    const THtmlNesting Nesting = MeasureHtmlNesting(Html, MaxPastedHtmlDepth);
    return Nesting.Elements <= MaxPastedHtmlDepth && Nesting.Tables <= MaxPastedTableDepth
        && Nesting.Tags <= MaxPastedHtmlTags && Nesting.ListItems <= MaxPastedHtmlListItems
        && Nesting.Cells <= MaxPastedHtmlCells;
}

std::optional<QTextDocumentFragment> PastedHtmlFragment(const QString& Html)
{
    if (!PastedHtmlWithinBounds(Html))
        return std::nullopt;
    // read straight into the document that is cleaned, not into a fragment
    // copied into it
    TNoLoadDocument Document;
    Document.setHtml(Html);
    // Pictures go (the edit keeps none); the other characters lose what
    // would load or show something beyond the text. The changes are
    // gathered first, as they join and split the pieces walked over.
    struct TRange
    {
        int Position, Length;
        QTextCharFormat Format;
    };
    QList<TRange> Cleaned;
    QList<TRange> Pictures;
    QList<std::pair<int, QTextBlockFormat>> Blocks;
    // A block's own character format is what text typed into it while it
    // is empty (or pasted there as plain text) takes.
    QList<std::pair<int, QTextCharFormat>> BlockChars;
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
        if (QTextBlockFormat Format = Block.blockFormat(); WithoutOutsideProperties(Format))
            Blocks.append({Block.position(), Format});
        if (QTextCharFormat Format = Block.charFormat(); WithoutOutsideProperties(Format))
            BlockChars.append({Block.position(), Format});
        for (auto It = Block.begin(); !It.atEnd(); ++It) {
            const QTextFragment Piece = It.fragment();
            QTextCharFormat Format = Piece.charFormat();
            if (Format.isImageFormat())
                Pictures.append({Piece.position(), Piece.length(), {}});
            else if (WithoutOutsideProperties(Format))
                Cleaned.append({Piece.position(), Piece.length(), Format});
        }
    }
    const auto Select = [&Document](int Position, int Length) {
        QTextCursor Range(&Document);
        Range.setPosition(Position);
        Range.setPosition(Position + Length, QTextCursor::KeepAnchor);
        return Range;
    };
    for (const auto& [Position, Format] : Blocks)
        Select(Position, 0).setBlockFormat(Format);
    for (const auto& [Position, Format] : BlockChars)
        Select(Position, 0).setBlockCharFormat(Format);
    for (const TRange& R : Cleaned)
        Select(R.Position, R.Length).setCharFormat(R.Format);
    // From the end, so that the positions before each stay.
    for (auto It = Pictures.crbegin(); It != Pictures.crend(); ++It)
        Select(It->Position, It->Length).removeSelectedText();
    CleanFrames(Document.rootFrame());
    return QTextDocumentFragment(&Document);
}

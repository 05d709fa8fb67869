#include "platform/richedit/RichFaces.h"
#include "platform/fonts/FaceRawFont.h"
#include "platform/fonts/SimulatedStyle.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/gdiplus/TGPFontFamily.h"

#include <QFontInfo>
#include <QHash>
#include <QRawFont>
#include <QSet>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>


Q_GUI_EXPORT int qt_defaultDpiY();

namespace {

// Set on a document whose text the highlighter shows at the sizes' own pixels.
constexpr const char* ExactSizesProperty = "mvExactSizes";

} // namespace

namespace {


struct TFaceCache
{
    int Generation = -1;
    QHash<QString, TRichFace> Faces; // family name and two style letters
};

TRichFace Resolve(const QString& Family, bool Bold, bool Italic)
{
    TRichFace r;
    const TGPFontFamily family = TGPFontFamily::OfDocumentFont(Family);
    const int style = (Bold ? FontStyleBold : 0) | (Italic ? FontStyleItalic : 0);
    const auto face = family.Face(style);
    if (!face) {
        r.Font = QFont(Family);
        r.Font.setBold(Bold);
        r.Font.setItalic(Italic);
        return r;
    }
    r.FilePath = face->FilePath();
    r.Index = face->FaceIndex();
    const gdi::TSimulatedStyle simulated = gdi::SimulatedStyleOf(*face, Bold, Italic);
    r.SimulatedBold = simulated.Bold;
    r.SimulatedItalic = simulated.Italic;
    r.Font = gdi::QtFontOfFace(*face);
    // The style name picks the face; a bold or italic request on a face that
    // is neither makes Qt embolden or slant it, as the page does, and a face
    // that is bold or italic itself is taken as it is.
    r.Font.setWeight(simulated.Bold || face->IsBoldFace() ? QFont::Bold : QFont::Normal);
    r.Font.setItalic(simulated.Italic || face->IsItalicFace());
    return r;
}

} // namespace

const TRichFace& RichFaceOf(const QString& Family, bool Bold, bool Italic)
{
    // the interface thread's edits ask; one cache serves them all
    static TFaceCache cache;
    const int generation = gdi::TFontCatalog::Generation();
    if (cache.Generation != generation || cache.Faces.size() > 1024) {
        cache.Faces.clear();
        cache.Generation = generation;
    }
    const QString key = Family + QChar(Bold ? u'B' : u'-') + QChar(Italic ? u'I' : u'-');
    auto it = cache.Faces.find(key);
    if (it == cache.Faces.end())
        it = cache.Faces.insert(key, Resolve(Family, Bold, Italic));
    return *it;
}

namespace {

// Whether Qt shows Asked in the face and with the simulated bits that Shown
// asks for: then the text's own format shows the face without a format laid
// over it.
bool QtShowsItAlike(const QFont& Asked, const QFont& Shown)
{
    const QFontInfo asked(Asked), shown(Shown);
    if (asked.weight() != shown.weight() || asked.style() != shown.style())
        return false;
    // The face's own head table first: at a size no face can be made at
    // (pasted HTML may ask for any) Qt draws boxes from a font of no file,
    // whose names are not to be asked for.
    const QRawFont rawAsked = QRawFont::fromFont(Asked), rawShown = QRawFont::fromFont(Shown);
    if (!rawAsked.isValid() || !rawShown.isValid())
        return false;
    const QByteArray head = rawAsked.fontTable("head");
    return !head.isEmpty() && head == rawShown.fontTable("head") && rawAsked.familyName() == rawShown.familyName()
           && rawAsked.styleName() == rawShown.styleName() && rawAsked.weight() == rawShown.weight()
           && rawAsked.style() == rawShown.style();
}

// The stretches of Text (start and end) the edit has Qt shape as the page
// shapes them: letters written right to left (Hebrew and Arabic) with the
// marks and joiners among them, and any character with the marks, variation
// selectors, skin tones and joined characters that follow it (a decomposed
// "é", an emoji joined of several). The edit sets the rest of the text
// letter by letter as the page does; left so, Qt drew Arabic letters apart,
// each in its isolated form, and gave marks and joined emoji advances of
// their own, wider than the page's.
std::vector<std::pair<int, int>> ShapedStretches(QStringView Text)
{
    const int size = int(Text.size());
    auto codeAt = [&](int I) -> char32_t {
        if (Text[I].isHighSurrogate() && I + 1 < size && Text[I + 1].isLowSurrogate())
            return QChar::surrogateToUcs4(Text[I], Text[I + 1]);
        return Text[I].unicode();
    };
    auto length = [](char32_t C) { return C > 0xFFFF ? 2 : 1; };
    auto rightToLeft = [](char32_t C) {
        const QChar::Direction d = QChar::direction(C);
        return d == QChar::DirR || d == QChar::DirAL;
    };
    // what attaches to the character before it
    auto attached = [](char32_t C) {
        return QChar::direction(C) == QChar::DirNSM || C == 0x200D || C == 0x200C || (C >= 0xFE00 && C <= 0xFE0F) ||
               (C >= 0x1F3FB && C <= 0x1F3FF) || (C >= 0xE0100 && C <= 0xE01EF);
    };
    std::vector<std::pair<int, int>> stretches;
    // nothing before the combining marks is written right to left or
    // attaches to the character before it: such text is passed over at once
    const char16_t* const units = reinterpret_cast<const char16_t*>(Text.data());
    for (int i = 0; i < size;) {
        while (i + 1 < size && units[i] < 0x300 && units[i + 1] < 0x300)
            ++i;
        const char32_t c = codeAt(i);
        int end = i + length(c);
        const bool rtl = rightToLeft(c);
        bool joined = false;
        while (end < size) {
            const char32_t n = codeAt(end);
            if (attached(n)) {
                joined = true;
                end += length(n);
                // a joiner takes the character after it along
                if (n == 0x200D && end < size)
                    end += length(codeAt(end));
            } else if (rtl && rightToLeft(n)) {
                end += length(n);
            } else {
                break;
            }
        }
        if (rtl || joined) {
            if (!stretches.empty() && stretches.back().second == i)
                stretches.back().second = end;
            else
                stretches.push_back({i, end});
        }
        i = end;
    }
    return stretches;
}

// The letter spacing, in percent of the advances, that sets a font's text
// as wide as its size in points gives on the screen: Qt makes a face at the
// size rounded to whole pixels (9.5 points, 12.67 pixels at 96 dpi, are made
// at 13 pixels, every line 2.6 % wider than the page's).
qreal ExactSizeSpacing(const QFont& Font)
{
    if (Font.letterSpacingType() == QFont::AbsoluteSpacing && Font.letterSpacing() != 0)
        return 100;
    const qreal points = Font.pointSizeF();
    if (points <= 0)
        return 100; // a size in pixels is made as it is
    const qreal exact = points * qt_defaultDpiY() / 72;
    const int made = QFontInfo(Font).pixelSize();
    if (made <= 0 || std::abs(exact - made) < 1e-4)
        return 100;
    return 100 * exact / made;
}

// Qt keeps a letter spacing in steps of 1/64 percent.
constexpr qreal SpacingStep = 1.0 / 64;

// The letter spacing a font's text is set with, in percent (no spacing
// set is none: 100).
qreal SpacingOf(const QFont& Font)
{
    return Font.letterSpacingType() == QFont::PercentageSpacing && Font.letterSpacing() != 0 ? Font.letterSpacing()
                                                                                              : 100;
}

} // namespace

QFont AtExactSize(const QFont& Font, qreal Points)
{
    QFont sized = Font;
    if (Points > 0)
        sized.setPointSizeF(Points);
    QFont font = Font;
    const qreal spacing = ExactSizeSpacing(sized);
    if (std::abs(spacing - SpacingOf(Font)) > SpacingStep)
        font.setLetterSpacing(QFont::PercentageSpacing, spacing);
    return font;
}

bool SetsExactSizes(const QTextDocument& Document)
{
    return Document.property(ExactSizesProperty).toBool();
}

namespace {

// The length from which a change within a paragraph is shown in its faces
// by the highlighter itself rather than through Qt's highlighting.
constexpr int LongParagraph = 4096;

} // namespace

TRichFaceHighlighter::TRichFaceHighlighter(QTextDocument* Document) : QSyntaxHighlighter(Document)
{
    // unhinted advances, as the page measures them, for all the text: where
    // Qt shows a format's face by itself no format needs to be laid over it;
    // and as the page sets it, each letter its own glyph (no ligatures) at
    // its own advance (no kerning), so that a line ends after any letter
    // the page ends it after ("Schif|ffahrt"), where a ligature would hold
    // "ffi" as one glyph. Scripts that need shaping are shaped still.
    QFont font = Document->defaultFont();
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    font.setKerning(false);
    Document->setDefaultFont(AtExactSize(font));
    Document->setProperty(ExactSizesProperty, true);
    // a change within a long paragraph is shown in its faces here
    if (QObject::disconnect(Document, SIGNAL(contentsChange(int,int,int)), this, SLOT(_q_reformatBlocks(int,int,int))))
    {
        connect(Document, &QTextDocument::contentsChange, this,
                [this](int From, int Removed, int Added) { Reformat(From, Removed, Added); });
        // Qt's highlighting of the whole text, which it would run once
        // later, runs now: later it would go through every paragraph
        // character by character, long ones too
        rehighlight();
    }
}

void TRichFaceHighlighter::Reformat(int From, int Removed, int Added)
{
    QTextDocument* doc = document();
    QTextBlock block = doc ? doc->findBlock(From) : QTextBlock();
    if (!block.isValid())
        return;
    // The paragraphs the change reached, as Qt's highlighting takes them:
    // a long one is shown in its faces here, the others in runs through
    // Qt's highlighting, which goes through a paragraph character by
    // character (a text opened whole reaches every paragraph).
    const QTextBlock last = doc->findBlock(From + Added + (Removed > 0 ? 1 : 0));
    const int end = last.isValid() ? last.position() + last.length() : doc->characterCount();
    auto qtRun = [this](int RunFrom, int RunEnd) {
        QMetaObject::invokeMethod(this, "_q_reformatBlocks", Qt::DirectConnection, Q_ARG(int, RunFrom), Q_ARG(int, 0),
                                  Q_ARG(int, RunEnd - 1 - RunFrom));
    };
    int runFrom = -1;
    for (; block.isValid() && block.position() < end; block = block.next()) {
        if (block.length() <= LongParagraph) {
            if (runFrom < 0)
                runFrom = block.position();
            continue;
        }
        if (runFrom >= 0)
            qtRun(runFrom, block.position());
        runFrom = -1;
        ShowLongBlockInFaces(block);
    }
    if (runFrom >= 0)
        qtRun(runFrom, block.isValid() ? block.position() : end);
}

void TRichFaceHighlighter::ShowLongBlockInFaces(const QTextBlock& Block)
{
    QTextLayout* layout = Block.layout();
    if (!layout || !layout->preeditAreaText().isEmpty())
        return; // the formats belong to the text being composed now
    CheckShownTable();
    // the formats laid over the pieces, neighbours of the same format as one
    // (as Qt's highlighting gives them)
    QList<QTextLayout::FormatRange> ranges;
    int end = -1;
    // a format checked once in this pass is taken from the table after
    // (a long paragraph has many pieces of few formats); the last range's
    // format index, to join its neighbours without comparing formats
    QSet<int> checked;
    int lastKey = -1; // the format index, twice, and whether shaped
    const QString text = Block.text();
    const std::vector<std::pair<int, int>> shaped = ShapedStretches(text);
    auto stretch = shaped.begin();
    auto lay = [&](int Start, int Length, const QTextCharFormat& Format, int Key) {
        if (!ranges.isEmpty() && ranges.back().start + ranges.back().length == Start &&
            ((Key >= 0 && lastKey == Key) || ranges.back().format == Format))
            ranges.back().length += Length;
        else
            ranges.append({Start, Length, Format});
        lastKey = Key;
    };
    for (auto it = Block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const int length = f.length();
        const int start = end < 0 ? f.position() - Block.position() : end;
        end = start + length;
        const int index = f.charFormatIndex();
        const TShown* shown = nullptr;
        if (checked.contains(index))
            shown = &*FShown.constFind(index);
        else
            shown = &ShownFor(f), checked.insert(index);
        // the fragment in pieces outside and inside the stretches written
        // right to left
        for (int at = start; at < end;) {
            while (stretch != shaped.end() && stretch->second <= at)
                ++stretch;
            const bool inside = stretch != shaped.end() && stretch->first <= at;
            const int to = inside ? std::min(end, stretch->second)
                                  : std::min(end, stretch != shaped.end() ? stretch->first : end);
            if (inside)
                lay(at, to - at, ShapedFor(*shown, QStringView(text).mid(at, to - at)), -1);
            else if (shown->Needed)
                lay(at, to - at, shown->Format, 2 * index);
            at = to;
        }
    }
    if (layout->formats() == ranges)
        return;
    layout->setFormats(ranges);
    document()->markContentsDirty(Block.position(), Block.length());
}

void TRichFaceHighlighter::CheckShownTable()
{
    const QFont defaultFont = document()->defaultFont();
    const int generation = gdi::TFontCatalog::Generation();
    if (FShownGeneration != generation || FShownDefault != defaultFont) {
        FShown.clear();
        FShownGeneration = generation;
        FShownDefault = defaultFont;
    }
}

const TRichFaceHighlighter::TShown& TRichFaceHighlighter::ShownFor(const QTextFragment& Fragment)
{
    const QFont& defaultFont = FShownDefault;
    const bool unhinted = defaultFont.hintingPreference() == QFont::PreferNoHinting;
    // a document's pieces share few formats: each is resolved once
    const QTextCharFormat cf = Fragment.charFormat();
    auto shown = FShown.find(Fragment.charFormatIndex());
    if (shown == FShown.end() || shown->Source != cf) {
        const QFont font = cf.font().resolve(defaultFont);
        const QStringList families = cf.fontFamilies().toStringList();
        const QString family = families.isEmpty() ? defaultFont.family() : families.front();
        const TRichFace& face = RichFaceOf(family, font.bold(), font.italic());
        QTextCharFormat format;
        format.setFontFamilies(QStringList{face.Font.family()});
        format.setFontStyleName(face.Font.styleName());
        format.setFontWeight(face.Font.weight());
        format.setFontItalic(face.Font.italic());
        // unhinted advances, as the page measures them
        format.setFontHintingPreference(QFont::PreferNoHinting);
        // at the size the page measures in: Qt makes a face at whole pixels
        // only, so its advances are scaled to the size's own pixels
        // (the document's default font is set so for its own size: text of
        // that size needs no format for it)
        const qreal spacing = ExactSizeSpacing(font);
        format.setFontLetterSpacingType(QFont::PercentageSpacing);
        format.setFontLetterSpacing(spacing);
        // a long paragraph's layout costs with each format laid over
        // it: none where Qt shows the face by itself
        QFont shownFont = font;
        shownFont.setFamilies(format.fontFamilies().toStringList());
        shownFont.setStyleName(face.Font.styleName());
        shownFont.setWeight(face.Font.weight());
        shownFont.setItalic(face.Font.italic());
        const bool needed =
            !unhinted || face.FilePath.isEmpty() || std::abs(spacing - SpacingOf(font)) > SpacingStep ||
            !QtShowsItAlike(font, shownFont);
        QTextCharFormat shaped = needed ? format : QTextCharFormat();
        shaped.setFontStyleStrategy(QFont::StyleStrategy(defaultFont.styleStrategy() & ~QFont::PreferNoShaping));
        TShown made;
        made.Source = cf;
        made.Format = format;
        made.Needed = needed;
        made.Shaped = shaped;
        made.Family = TGPFontFamily::OfDocumentFont(family).GetFamilyName();
        made.Bold = font.bold();
        made.Italic = font.italic();
        made.FaceFile = face.FilePath;
        made.FaceIndex = face.Index;
        shown = FShown.insert(Fragment.charFormatIndex(), made);
    }
    return *shown;
}

const QTextCharFormat& TRichFaceHighlighter::ShapedFor(const TShown& Shown, QStringView Stretch)
{
    if (Stretch.isEmpty() || Shown.FaceFile.isEmpty())
        return Shown.Shaped;
    const char32_t code = Stretch.front().isHighSurrogate() && Stretch.size() > 1
                              ? QChar::surrogateToUcs4(Stretch[0], Stretch[1])
                              : char32_t(Stretch.front().unicode());
    auto known = Shown.Fallbacks.constFind(code);
    if (known != Shown.Fallbacks.constEnd())
        return *known;
    QTextCharFormat format = Shown.Shaped;
    gdi::TFontMatch match;
    if (gdi::TFontCatalog::MatchCharacter(Shown.Family, Shown.Bold, Shown.Italic, code, match) &&
        !(match.FilePath == Shown.FaceFile && match.Index == Shown.FaceIndex)) {
        if (const auto face = gdi::TFontFace::Open(match.FilePath, match.Index)) {
            const gdi::TSimulatedStyle simulated = gdi::SimulatedStyleOf(*face, Shown.Bold, Shown.Italic);
            const QFont qt = gdi::QtFontOfFace(*face);
            format.setFontFamilies(QStringList{qt.family()});
            format.setFontStyleName(qt.styleName());
            format.setFontWeight(simulated.Bold || face->IsBoldFace() ? QFont::Bold : QFont::Normal);
            format.setFontItalic(simulated.Italic || face->IsItalicFace());
            format.setFontHintingPreference(QFont::PreferNoHinting);
        }
    }
    // a text has few characters its faces lack; the table stays small
    if (Shown.Fallbacks.size() > 256)
        Shown.Fallbacks.clear();
    return *Shown.Fallbacks.insert(code, format);
}

void TRichFaceHighlighter::highlightBlock(const QString&)
{
    const QTextBlock block = currentBlock();
    CheckShownTable();
    const QString text = block.text();
    const std::vector<std::pair<int, int>> shaped = ShapedStretches(text);
    auto stretch = shaped.begin();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const TShown& shown = ShownFor(f);
        const int start = f.position() - block.position(), end = start + f.length();
        if (shown.Needed)
            setFormat(start, f.length(), shown.Format);
        for (; stretch != shaped.end() && stretch->first < end; ++stretch) {
            const int a = std::max(start, stretch->first), b = std::min(end, stretch->second);
            if (b > a)
                setFormat(a, b - a, ShapedFor(shown, QStringView(text).mid(a, b - a)));
            if (stretch->second > end)
                break; // it goes on in the next fragment
        }
    }
}

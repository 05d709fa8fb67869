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

} // namespace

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
    Document->setDefaultFont(font);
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
    int lastIndex = -1;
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
        if (!shown->Needed)
            continue;
        if (!ranges.isEmpty() && ranges.back().start + ranges.back().length == start &&
            (lastIndex == index || ranges.back().format == shown->Format))
            ranges.back().length += length;
        else
            ranges.append({start, length, shown->Format});
        lastIndex = index;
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
        // a long paragraph's layout costs with each format laid over
        // it: none where Qt shows the face by itself
        QFont shownFont = font;
        shownFont.setFamilies(format.fontFamilies().toStringList());
        shownFont.setStyleName(face.Font.styleName());
        shownFont.setWeight(face.Font.weight());
        shownFont.setItalic(face.Font.italic());
        const bool needed = !unhinted || face.FilePath.isEmpty() || !QtShowsItAlike(font, shownFont);
        shown = FShown.insert(Fragment.charFormatIndex(), {cf, format, needed});
    }
    return *shown;
}

void TRichFaceHighlighter::highlightBlock(const QString&)
{
    const QTextBlock block = currentBlock();
    CheckShownTable();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const TShown& shown = ShownFor(f);
        if (shown.Needed)
            setFormat(f.position() - block.position(), f.length(), shown.Format);
    }
}

/*
 * Carries rich text between a Qt text document, the RTF model and the format records of a rich
 * edit control, and reads or writes the whole text through a device. On the way out each block
 * becomes a paragraph whose runs name fonts and colours by index into tables that grow while the
 * blocks are read; on the way in one cursor rebuilds the blocks, lists and runs in a cleared
 * document. What Qt's formats have no field for (tab leaders, bullet text and font, charset,
 * protection) travels as custom properties, so the reading and the writing side must keep to the
 * same ones. Lengths are pixels in the document and twips in the model and the records. A format
 * record pairs values with a mask: reading a selection drops the mask bits of attributes that
 * differ within it, and applying a record touches just what its mask names.
 */
#include "platform/richedit/RichTextDocument.h"
#include "platform/richedit/RichFaces.h"
#include "platform/base/Cp1252.h"
#include "platform/base/SystemColors.h"
#include "platform/richedit/RtfWriter.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QIODevice>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <map>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace {

// Rounds to the nearest twip, halves away from zero, so a hanging (negative) indent rounds just as
// a positive one does.
qint32 ToTwips(double Pixels)
{
    return qint32(std::lround(Pixels * TwipsPerPixel));
}

double ToPixels(qint32 Twips)
{
    return Twips / TwipsPerPixel;
}

// Finds the name by exact comparison, case included, or appends it. Runs already read hold indexes
// into the table, so entries may be added at the end but not moved or removed.
int IndexIn(QStringList& Table, const QString& Name)
{
    const qsizetype i = Table.indexOf(Name);
    if (i >= 0)
        return int(i);
    Table << Name;
    return int(Table.size() - 1);
}

// The search starts at 1 because entry 0 is the automatic colour. Text set to black on purpose in
// a fresh table therefore gets entry 1, although entry 0 has the same value, and stays black
// rather than automatic. The table must hold entry 0 beforehand, or the first colour would land
// there and be read as automatic. The alpha of Color is dropped.
int ColorIndex(std::vector<ARGB>& Table, const QColor& Color)
{
    const ARGB c = 0xFF000000u | (Color.rgb() & 0xFFFFFFu);
    for (size_t i = 1; i < Table.size(); ++i)
        if (Table[i] == c)
            return int(i);
    Table.push_back(c);
    return int(Table.size() - 1);
}

// An empty result means the block is in no list, and BlockToModel relies on that. Numbers are not
// stored anywhere: they follow from the item's place, so the third item gives "3.".
QString ListText(const QTextBlock& Block)
{
    QTextList* list = Block.textList();
    if (!list)
        return QString();
    if (list->format().style() == QTextListFormat::ListDecimal)
        return QStringLiteral("%1.").arg(list->itemNumber(Block) + 1);
    // A list made in the edit has the bullet of the Symbol font: its byte
    // 0xB7, the character the font layer maps onto that byte of a symbol font.
    const QString own = list->format().stringProperty(RichBulletTextProperty);
    return own.isEmpty() ? QString(QChar(0x00B7)) : own;
}

} // namespace

namespace {

// The format of a piece of a block in the model, its font and colours
// added to the model's tables.
TRtfCharFormat RunFormatOf(const QTextCharFormat &Format,
                           const QTextDocument &Document,
                           const QTextCharFormat *Defaults,
                           TRtfDocument &doc) {
  // Defaults lies underneath: whatever Format sets itself wins over it, and the document's default
  // font fills in what both leave open.
  QTextCharFormat cf = Defaults ? *Defaults : QTextCharFormat();
  cf.merge(Format);
  const QFont font = cf.font().resolve(Document.defaultFont());
  TRtfCharFormat run;
  const QStringList families = cf.fontFamilies().toStringList();
  run.FontIndex = IndexIn(doc.FontTable, families.isEmpty()
                                             ? Document.defaultFont().family()
                                             : families.front());
  // The point size reads as 0 where the format sets none, and the default font's size is used
  // then.
  run.Size = cf.fontPointSize() > 0
                 ? float(cf.fontPointSize())
                 : float(Document.defaultFont().pointSizeF());
  // A format without a brush has no colour of its own. The index is left alone and no table entry
  // is made, which keeps the text in the automatic colour.
  if (cf.foreground().style() != Qt::NoBrush)
    run.ColorIndex = ColorIndex(doc.ColorTable, cf.foreground().color());
  if (cf.background().style() != Qt::NoBrush)
    run.HighlightIndex = ColorIndex(doc.ColorTable, cf.background().color());
  if (font.bold())
    run.Flags |= rfBold;
  if (font.italic())
    run.Flags |= rfItalic;
  if (font.strikeOut())
    run.Flags |= rfStrikeout;
  // An underline style set in the format decides, even when it is "none"; the default font's
  // underline counts only where the format is silent. The dotted line is asked for first, as
  // fontUnderline() is true for the single line alone.
  if (cf.underlineStyle() == QTextCharFormat::DotLine)
    run.Flags |= rfDottedUnderline;
  else if (cf.hasProperty(QTextFormat::TextUnderlineStyle)
               ? cf.fontUnderline()
               : font.underline())
    run.Flags |= rfUnderline;
  if (cf.verticalAlignment() == QTextCharFormat::AlignSuperScript)
    run.Flags |= rfSuperscript;
  else if (cf.verticalAlignment() == QTextCharFormat::AlignSubScript)
    run.Flags |= rfSubscript;
  return run;
}

// One block as a paragraph of the model, its fonts and colours added to the
// model's tables.
TRtfParagraph BlockToModel(const QTextBlock &b, const QTextDocument &Document,
                           const QTextCharFormat *Defaults, TRtfDocument &doc,
                           int From = 0, int To = INT_MAX) {
  // From and To are offsets within the block, To not included. They limit the runs only: indents,
  // tabs and bullet are those of the whole paragraph, and RichBlockToModel takes back what does
  // not suit a later part.
  TRtfParagraph p;
  const QTextBlockFormat bf = b.blockFormat();
  const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
  // The model counts left 0, right 1, centre 2, justified 3. The array of alignments in
  // RichModelToDocument has the same order and must change together with this.
  p.Alignment = (a & Qt::AlignJustify)   ? 3
                : (a & Qt::AlignHCenter) ? 2
                                         : ((a & Qt::AlignRight) ? 1 : 0);
  p.RightToLeft = bf.layoutDirection() == Qt::RightToLeft;
  p.LeftIndent = ToTwips(bf.leftMargin());
  p.RightIndent = ToTwips(bf.rightMargin());
  p.FirstIndent = ToTwips(bf.textIndent());
  // The leaders are a list parallel to the tabs, matched by position. It may be shorter, or absent
  // where the tabs were not set by RichModelToDocument; a tab without an entry gets leader 0.
  const QList<QVariant> leaders = bf.property(RichTabLeadersProperty).toList();
  const QList<QTextOption::Tab> tabs = bf.tabPositions();
  for (qsizetype i = 0; i < tabs.size(); ++i) {
    TRtfTabStop t;
    t.Position = ToTwips(tabs[i].position);
    switch (tabs[i].type) {
    case QTextOption::CenterTab:
      t.Kind = 1;
      break;
    case QTextOption::RightTab:
      t.Kind = 2;
      break;
    case QTextOption::DelimiterTab:
      t.Kind = 3;
      break;
    default:
      t.Kind = 0;
      break;
    }
    t.Leader =
        quint8(i < leaders.size() ? std::clamp(leaders[i].toInt(), 0, 5) : 0);
    p.TabStops.push_back(t);
  }
  p.BulletText = ListText(b);
  // A text from ListText implies a list, so textList() is not null here. Numbers need no bullet
  // font.
  if (!p.BulletText.isEmpty() &&
      b.textList()->format().style() != QTextListFormat::ListDecimal) {
    const QString font =
        b.textList()->format().stringProperty(RichBulletFontProperty);
    p.BulletFont = IndexIn(doc.FontTable,
                           font.isEmpty() ? QStringLiteral("Symbol") : font);
  }
  const int blockStart = b.position();
  // a paragraph's pieces share few formats: each is read once
  std::unordered_map<int, TRtfCharFormat> read;
  // the pieces follow each other: only the first one's place is looked up,
  // and none after the stretch is read
  int fragmentEnd = -1;
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    const int fragmentStart = fragmentEnd < 0 ? f.position() - blockStart : fragmentEnd;
    fragmentEnd = fragmentStart + f.length();
    if (fragmentStart >= To)
      break;
    if (fragmentEnd <= From)
      continue;
    // Format indexes are numbers of this one document, so they serve as keys while the block is
    // read. Reading a format once also spares the searches through the font and colour tables.
    auto known = read.find(f.charFormatIndex());
    if (known == read.end())
      known = read.emplace(f.charFormatIndex(),
                           RunFormatOf(f.charFormat(), Document, Defaults, doc))
                  .first;
    TRtfRun run;
    static_cast<TRtfCharFormat &>(run) = known->second;
    // tabs and line breaks are runs of their own
    const int takeFrom = std::max(fragmentStart, From);
    // Cuts the fragment to the wanted stretch. With a fragment at 10 to 20, From 12 and To 15,
    // takeFrom is 12 and three characters are taken from offset 2.
    const QString text = f.text().mid(takeFrom - fragmentStart,
                                      std::min(fragmentEnd, To) - takeFrom);
    auto add = [&](const QString &Piece) {
      if (Piece.isEmpty())
        return;
      TRtfRun r = run;
      r.Text = Piece;
      p.Runs.push_back(std::move(r));
    };
    qsizetype pieceStart = 0;
    // "a", tab, "b" becomes three runs with the same format. A line separator becomes a run of
    // "\n", which RichModelToDocument turns back into a separator.
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (c == QLatin1Char('\t') || c == QChar::LineSeparator) {
        add(text.mid(pieceStart, i - pieceStart));
        add(c == QLatin1Char('\t') ? QStringLiteral("\t")
                                   : QStringLiteral("\n"));
        pieceStart = i + 1;
      }
    }
    // The rest after the last tab or break. It is empty when the text ends with one, and add drops
    // it then.
    add(pieceStart == 0 ? text : text.mid(pieceStart));
  }
  return p;
}

// Entry 0 of both tables has to be there before the first run is read: the font table begins with
// the default family, and ColorIndex never hands out colour 0.
TRtfDocument EmptyModel(const QTextDocument &Document) {
  TRtfDocument doc;
  doc.FontTable << Document.defaultFont().family();
  doc.ColorTable.push_back(0xFF000000u); // entry 0: the automatic colour
  return doc;
}

} // namespace

// Defaults may be null; otherwise it lies under the format of each piece. The tables fill in the
// order in which fonts and colours first occur in the text.
TRtfDocument RichDocumentToModel(const QTextDocument& Document, const QTextCharFormat* Defaults)
{
    TRtfDocument doc = EmptyModel(Document);
    for (QTextBlock b = Document.begin(); b.isValid(); b = b.next())
        doc.Paragraphs.push_back(BlockToModel(b, Document, Defaults, doc));
    // as the reader gives it: the paragraph after the last paragraph end, so
    // that a last empty block stays a paragraph of the text
    doc.Paragraphs.emplace_back();
    return doc;
}

// Block must belong to a document. The model holds this one paragraph and, unlike that of
// RichDocumentToModel, no closing empty one.
TRtfDocument RichBlockToModel(const QTextBlock& Block, int From, int To)
{
    TRtfDocument doc = EmptyModel(*Block.document());
    TRtfParagraph paragraph = BlockToModel(Block, *Block.document(), nullptr, doc, From, To);
    if (From > 0) {
        // text from within the paragraph starts as its later lines do
        paragraph.FirstIndent = 0;
        // The bullet or number stands before the first line only, so a part taken from further on
        // must not repeat it.
        paragraph.BulletText.clear();
    }
    doc.Paragraphs.push_back(paragraph);
    return doc;
}

// Replaces the whole content of Document. The paragraphs are then inserted in one edit block, so
// that they count as a single change.
void RichModelToDocument(const TRtfDocument& Model, QTextDocument& Document)
{
    Document.clear();
    if (SetsExactSizes(Document)) {
        // the default font is set for the text's commonest size: its pieces
        // then need no format laid over them for it (a long paragraph's
        // every key costs with each format laid over it)
        std::map<float, qsizetype> sizes;
        // Sizes are weighed by characters, not by runs: one run of 500 characters at 10 points
        // outweighs twenty runs of 5 characters at 12.
        for (const TRtfParagraph& p : Model.Paragraphs)
            for (const TRtfRun& r : p.Runs)
                sizes[r.Size] += r.Text.size();
        // Of sizes with equally many characters the smallest is taken, as the map is sorted and
        // max_element returns the first of equals. A model without runs leaves the map empty and
        // the default font as it is. AtExactSize changes the letter spacing only, not the font's
        // own size.
        const auto commonest = std::max_element(sizes.begin(), sizes.end(),
                                                [](const auto& A, const auto& B) { return A.second < B.second; });
        if (commonest != sizes.end())
            Document.setDefaultFont(AtExactSize(Document.defaultFont(), commonest->first));
    }
    QTextCursor cursor(&Document);
    cursor.beginEditBlock();
    QTextList* list = nullptr;
    bool listIsNumbered = false;
    const size_t count = RtfTextParagraphCount(Model);
    for (size_t i = 0; i < count; ++i) {
        const TRtfParagraph& p = Model.Paragraphs[i];
        QTextBlockFormat bf;
        static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
        // A value beyond the array is taken as justified instead of reading past its end.
        bf.setAlignment(aligns[std::min<int>(p.Alignment, 3)]);
        if (p.RightToLeft)
            bf.setLayoutDirection(Qt::RightToLeft);
        bf.setLeftMargin(ToPixels(p.LeftIndent));
        bf.setRightMargin(ToPixels(p.RightIndent));
        bf.setTextIndent(ToPixels(p.FirstIndent));
        QList<QTextOption::Tab> tabs;
        QList<QVariant> leaders;
        for (const TRtfTabStop& t : p.TabStops) {
            static const QTextOption::TabType types[] = {QTextOption::LeftTab, QTextOption::CenterTab,
                                                         QTextOption::RightTab, QTextOption::DelimiterTab};
            // Kind 3 lines the text up at a comma. The model has no field for the delimiter, so a
            // tab set in the document with another one comes back with a comma.
            tabs << QTextOption::Tab(ToPixels(t.Position), types[std::min<int>(t.Kind, 3)],
                                     t.Kind == 3 ? QChar(QLatin1Char(',')) : QChar());
            leaders << int(t.Leader);
        }
        bf.setTabPositions(tabs);
        if (!leaders.isEmpty())
            bf.setProperty(RichTabLeadersProperty, leaders);
        // A cleared document still has one empty block. The first paragraph takes that one over;
        // inserting a block for it would leave an empty line at the top.
        if (i == 0)
            cursor.setBlockFormat(bf);
        else
            cursor.insertBlock(bf);
        if (!p.BulletText.isEmpty()) {
            // The first character tells the kind: "1." is a numbered item, while "-" or "a)" is a
            // bullet that keeps its own text.
            const bool numbered = p.BulletText.front().isDigit();
            // Neighbouring items share a list while their kind and, for bullets, their text agree.
            // The digits of a number are not compared or kept, since Qt counts the items:
            // neighbours written "1.", "2.", "7." show as 1, 2, 3.
            if (list && listIsNumbered == numbered
                && (numbered || list->format().stringProperty(RichBulletTextProperty) == p.BulletText)) {
                list->add(cursor.block());
            } else {
                // The disc style stands for any bullet here. The real character and its font are
                // in the two properties, where ListText and BlockToModel look for them.
                QTextListFormat lf;
                lf.setStyle(numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
                if (!numbered) {
                    lf.setProperty(RichBulletTextProperty, p.BulletText);
                    lf.setProperty(RichBulletFontProperty, Model.FontNameAt(p.BulletFont));
                }
                list = cursor.createList(lf);
                listIsNumbered = numbered;
            }
            // the list's own indent stays out of the paragraph's margins
            QTextBlockFormat again = cursor.blockFormat();
            // The format is read from the cursor again rather than taken from bf: it now holds the
            // block's tie to the list, and setting bf would take the block out of it.
            again.setIndent(0);
            again.setLeftMargin(ToPixels(p.LeftIndent));
            cursor.setBlockFormat(again);
        } else {
            // A paragraph without a bullet ends the list, so numbered items after it start from 1
            // again.
            list = nullptr;
        }
        for (const TRtfRun& r : p.Runs) {
            if (r.Text.isEmpty())
                continue;
            QTextCharFormat cf;
            cf.setFontFamilies({Model.FontNameAt(r.FontIndex)});
            cf.setFontPointSize(r.Size);
            // Index 0 is the automatic colour. Setting no brush keeps it so, and RunFormatOf
            // recognises it by that on the way back.
            if (r.ColorIndex > 0)
                cf.setForeground(QColor::fromRgba(Model.TextColorAt(r.ColorIndex)));
            if (r.HighlightIndex > 0)
                cf.setBackground(QColor::fromRgba(Model.HighlightColorAt(r.HighlightIndex)));
            // Weight, slant and strike-out are set even when they are off, or a bold or italic
            // default font would show through.
            cf.setFontWeight((r.Flags & rfBold) ? QFont::Bold : QFont::Normal);
            cf.setFontItalic((r.Flags & rfItalic) != 0);
            cf.setFontStrikeOut((r.Flags & rfStrikeout) != 0);
            if (r.Flags & rfUnderline)
                cf.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            else if (r.Flags & rfDottedUnderline)
                cf.setUnderlineStyle(QTextCharFormat::DotLine);
            if (r.Flags & rfSuperscript)
                cf.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            else if (r.Flags & rfSubscript)
                cf.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            QString text = r.Text;
            // insertText would start a new block at a "\n"; the line separator keeps the break
            // within the paragraph.
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            cursor.insertText(text, cf);
        }
    }
    cursor.endEditBlock();
}

QString RichDocumentToRtf(const QTextDocument& Document, const QTextCharFormat* Defaults)
{
    return WriteRtf(RichDocumentToModel(Document, Defaults));
}

// Text that does not start as RTF, leading blanks aside, is taken as plain text. What ParseRtf
// throws reaches the caller, and does so before the document is cleared.
void RichDocumentFromRtf(QTextDocument& Document, const QString& Rtf)
{
    if (!Rtf.trimmed().startsWith(QLatin1String("{\\rtf"))) {
        Document.setPlainText(Rtf);
        return;
    }
    RichModelToDocument(ParseRtf(Rtf), Document);
}

// ---------------------------------------------------------------- formats

namespace {

// More kinds are read than can be set: RichApplyCharFormat makes a dotted line of 4 and a single
// line of any other type that is on.
quint8 UnderlineTypeOf(QTextCharFormat::UnderlineStyle Style)
{
    switch (Style) {
    case QTextCharFormat::NoUnderline: return 0;
    case QTextCharFormat::SingleUnderline: return 1;
    case QTextCharFormat::DotLine: return 4;
    case QTextCharFormat::DashUnderline: return 5;
    case QTextCharFormat::DashDotLine: return 6;
    case QTextCharFormat::DashDotDotLine: return 7;
    default: return 8; // wave and spell-check lines
    }
}

// Clears the mask bits of A whose attributes B has with another value.
void ClearDiffering(TRichCharFormat& A, const TRichCharFormat& B)
{
    // A bit set here is an effect that one of the two has and the other lacks. The loop depends on
    // the mask bit and the effect bit of an attribute having the same value.
    const quint32 effects = A.Effects ^ B.Effects;
    for (quint32 bit : {CFM_BOLD, CFM_ITALIC, CFM_STRIKEOUT, CFM_PROTECTED})
        if (effects & bit)
            A.Mask &= ~bit;
    // The two scripts have a mask bit each. If A is subscript and B is plain, only the subscript
    // bit goes; the superscript bit stays, since neither text is superscript.
    if (effects & CFE_SUBSCRIPT)
        A.Mask &= ~quint32(0x10000);
    if (effects & CFE_SUPERSCRIPT)
        A.Mask &= ~quint32(0x20000);
    // Single and dotted text both have the underline effect and differ only in type, so the type
    // is compared too, and the two mask bits go together.
    if ((effects & CFE_UNDERLINE) || A.UnderlineType != B.UnderlineType)
        A.Mask &= ~(CFM_UNDERLINE | CFM_UNDERLINETYPE);
    // The colours themselves count only when neither side is automatic, as an automatic one leaves
    // its colour field unset. The background below follows the same rule.
    if ((effects & CFE_AUTOCOLOR) || (!(A.Effects & CFE_AUTOCOLOR) && A.TextColor != B.TextColor))
        A.Mask &= ~CFM_COLOR;
    if ((effects & CFE_AUTOBACKCOLOR) || (!(A.Effects & CFE_AUTOBACKCOLOR) && A.BackColor != B.BackColor))
        A.Mask &= ~CFM_BACKCOLOR;
    if (A.FaceName != B.FaceName)
        A.Mask &= ~CFM_FACE;
    if (A.Charset != B.Charset)
        A.Mask &= ~CFM_CHARSET;
    if (A.Height != B.Height)
        A.Mask &= ~CFM_SIZE;
}

// Calls Visit for each piece of text of one format within [Start, End).
template <typename F> void ForEachPiece(const QTextDocument& Document, int Start, int End, F Visit)
{
    // Positions count from the start of the document. A selection from 5 to 12 over fragments at 0
    // to 8 and 8 to 20 is visited as 5 to 8 and 8 to 12. Paragraph ends belong to no fragment, so
    // an empty paragraph gives no call.
    for (QTextBlock b = Document.findBlock(Start); b.isValid() && b.position() < End; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const int from = std::max(fr.position(), Start);
            const int to = std::min(fr.position() + fr.length(), End);
            if (from < to)
                Visit(from, to, fr.charFormat());
        }
}

} // namespace

TRichCharFormat RichCharFormatOf(const QTextCharFormat& Format, const QFont& DefaultFont)
{
    TRichCharFormat r;
    // The mask is full because a single format answers for each attribute; RichSelectionCharFormat
    // removes bits where pieces disagree.
    r.Mask = CFM_ALL2;
    QFont font = DefaultFont;
    font = Format.font().resolve(font);
    if (font.bold())
        r.Effects |= CFE_BOLD;
    if (font.italic())
        r.Effects |= CFE_ITALIC;
    if (font.strikeOut())
        r.Effects |= CFE_STRIKEOUT;
    // the dotted and the other lines are formats of their own; the font's
    // underline is the single one
    QTextCharFormat::UnderlineStyle ul = Format.underlineStyle();
    // A format that says nothing of underlining takes the default font's, which can only be a
    // single line. A format that says "none" keeps none.
    if (!Format.hasProperty(QTextFormat::TextUnderlineStyle) && DefaultFont.underline())
        ul = QTextCharFormat::SingleUnderline;
    r.UnderlineType = UnderlineTypeOf(ul);
    if (r.UnderlineType != 0)
        r.Effects |= CFE_UNDERLINE;
    if (Format.boolProperty(RichProtectedProperty))
        r.Effects |= CFE_PROTECTED;
    if (Format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        r.Effects |= CFE_SUBSCRIPT;
    else if (Format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        r.Effects |= CFE_SUPERSCRIPT;
    if (Format.foreground().style() == Qt::NoBrush)
        r.Effects |= CFE_AUTOCOLOR;
    else
        r.TextColor = QColorToPlatformColor(Format.foreground().color());
    if (Format.background().style() == Qt::NoBrush)
        r.Effects |= CFE_AUTOBACKCOLOR;
    else
        r.BackColor = QColorToPlatformColor(Format.background().color());
    const QStringList families = Format.fontFamilies().toStringList();
    // 31 characters are what a face name field of 32 holds besides its closing null.
    r.FaceName = (families.isEmpty() ? DefaultFont.family() : families.front()).left(31);
    const double points = Format.fontPointSize() > 0 ? Format.fontPointSize() : DefaultFont.pointSizeF();
    // Heights are twentieths of a point: 9.5 points give 190. A default font sized in pixels
    // reports a point size of -1, which becomes 0.
    r.Height = qint32(std::lround(std::max(0.0, points) * 20));
    r.Charset = Format.hasProperty(RichCharsetProperty) ? quint8(Format.intProperty(RichCharsetProperty)) : 1;
    r.PitchAndFamily = QFontDatabase::isFixedPitch(r.FaceName) ? 1 : 2;
    return r;
}

// The values are those of the first piece; the mask tells which of them hold for the whole
// selection. Callers must look at the mask before they trust a value. Without a selection
// CaretFormat answers, the format the next typed character would have.
TRichCharFormat RichSelectionCharFormat(const QTextCursor& Cursor, const QTextCharFormat& CaretFormat,
                                        const QFont& DefaultFont)
{
    if (!Cursor.hasSelection() || !Cursor.document())
        return RichCharFormatOf(CaretFormat, DefaultFont);
    bool first = true;
    TRichCharFormat r;
    ForEachPiece(*Cursor.document(), Cursor.selectionStart(), Cursor.selectionEnd(),
                 [&](int, int, const QTextCharFormat& F) {
                     const TRichCharFormat f = RichCharFormatOf(F, DefaultFont);
                     if (first)
                         r = f;
                     else
                         ClearDiffering(r, f);
                     first = false;
                 });
    // a selection of paragraph ends only: the format at its start
    return first ? RichCharFormatOf(Cursor.charFormat(), DefaultFont) : r;
}

// Attributes the mask leaves out stay as they are in T, so a record from a mixed selection can be
// applied without evening out what differed.
void RichApplyCharFormat(const TRichCharFormat& F, QTextCharFormat& T)
{
    if (F.Mask & CFM_BOLD)
        T.setFontWeight((F.Effects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (F.Mask & CFM_ITALIC)
        T.setFontItalic((F.Effects & CFE_ITALIC) != 0);
    if (F.Mask & CFM_STRIKEOUT)
        T.setFontStrikeOut((F.Effects & CFE_STRIKEOUT) != 0);
    if (F.Mask & CFM_PROTECTED) {
        // The property is removed rather than set to false, so the format equals one that was
        // never protected.
        if (F.Effects & CFE_PROTECTED)
            T.setProperty(RichProtectedProperty, true);
        else
            T.clearProperty(RichProtectedProperty);
    }
    if (F.Mask & CFM_UNDERLINETYPE) {
        // When the mask names both, the effect bit decides and the type only picks the line: type
        // 4 without the effect means no underline. When it names the type alone, any type but 0
        // switches the line on.
        const bool on = (F.Mask & CFM_UNDERLINE) ? (F.Effects & CFE_UNDERLINE) != 0 : F.UnderlineType != 0;
        T.setUnderlineStyle(!on ? QTextCharFormat::NoUnderline
                            : F.UnderlineType == 4 ? QTextCharFormat::DotLine
                                                   : QTextCharFormat::SingleUnderline);
    } else if (F.Mask & CFM_UNDERLINE) {
        T.setUnderlineStyle((F.Effects & CFE_UNDERLINE) ? QTextCharFormat::SingleUnderline
                                                        : QTextCharFormat::NoUnderline);
    }
    if (F.Mask & CFM_SUBSCRIPT) {
        // the script bits that the mask names decide; a bit left out keeps
        // the other script
        const bool sub = (F.Mask & 0x10000) && (F.Effects & CFE_SUBSCRIPT);
        const bool super = (F.Mask & 0x20000) && (F.Effects & CFE_SUPERSCRIPT);
        const QTextCharFormat::VerticalAlignment now = T.verticalAlignment();
        // Subscript wins if both are asked for. Switching one off affects only text that has it: a
        // mask of 0x10000 without the effect leaves superscript text raised.
        if (sub)
            T.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        else if (super)
            T.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (((F.Mask & 0x10000) && now == QTextCharFormat::AlignSubScript)
                 || ((F.Mask & 0x20000) && now == QTextCharFormat::AlignSuperScript))
            T.setVerticalAlignment(QTextCharFormat::AlignNormal);
    }
    if (F.Mask & CFM_COLOR) {
        // Removing the brush makes the colour automatic again, as RichCharFormatOf reads a missing
        // brush.
        if (F.Effects & CFE_AUTOCOLOR)
            T.clearForeground();
        else
            T.setForeground(PlatformColorToQColor(F.TextColor));
    }
    if (F.Mask & CFM_BACKCOLOR) {
        if (F.Effects & CFE_AUTOBACKCOLOR)
            T.clearBackground();
        else
            T.setBackground(PlatformColorToQColor(F.BackColor));
    }
    if (F.Mask & CFM_FACE)
        T.setFontFamilies(QStringList{F.FaceName.left(31)});
    // Keeps the size between 1 and 1638 points; a height of 190 gives 9.5 points, and 0 or less
    // gives 1.
    if (F.Mask & CFM_SIZE)
        T.setFontPointSize(std::clamp(F.Height, 20, 1638 * 20) / 20.0);
    if (F.Mask & CFM_CHARSET)
        T.setProperty(RichCharsetProperty, int(F.Charset));
}

TRichParagraphFormat RichBlockFormatOf(const QTextBlock& Block)
{
    TRichParagraphFormat r;
    r.Mask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS | PFM_NUMBERING;
    const QTextBlockFormat f = Block.blockFormat();
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    // Counted from 1 here (left, right, centre, justified), one more than the same alignment in
    // the RTF model.
    r.Alignment = (a & Qt::AlignJustify) ? 4 : (a & Qt::AlignHCenter) ? 3 : (a & Qt::AlignRight) ? 2 : 1;
    // The record measures the first line from the margin and the later lines from the first, while
    // Qt measures the first line from the later ones. A left margin of 40 pixels with a text
    // indent of -20 puts the start at 20 pixels and the offset at +20, given in twips.
    r.StartIndent = ToTwips(f.leftMargin() + f.textIndent());
    r.Offset = ToTwips(-f.textIndent());
    r.RightIndent = ToTwips(f.rightMargin());
    if (const QTextList* list = Block.textList())
        r.Numbering = list->format().style() == QTextListFormat::ListDecimal ? 2 : 1;
    const QList<QVariant> leaders = f.property(RichTabLeadersProperty).toList();
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        TRtfTabStop t;
        t.Position = ToTwips(tabs[i].position);
        t.Kind = tabs[i].type == QTextOption::CenterTab      ? 1
                 : tabs[i].type == QTextOption::RightTab     ? 2
                 : tabs[i].type == QTextOption::DelimiterTab ? 3
                                                             : 0;
        t.Leader = quint8(i < leaders.size() ? std::clamp(leaders[i].toInt(), 0, 5) : 0);
        r.Tabs.push_back(t);
    }
    return r;
}

TRichParagraphFormat RichSelectionParaFormat(const QTextCursor& Cursor)
{
    const QTextDocument* doc = Cursor.document();
    if (!doc)
        return {};
    TRichParagraphFormat r = RichBlockFormatOf(Cursor.block());
    const int start = Cursor.selectionStart(), end = Cursor.selectionEnd();
    bool first = true;
    // The comparison includes end, so that a caret in an empty last paragraph still finds its
    // block. It also means that a paragraph counts when the selection ends right at its start.
    for (QTextBlock b = doc->findBlock(start); b.isValid() && (b.position() <= end); b = b.next()) {
        const TRichParagraphFormat f = RichBlockFormatOf(b);
        if (first) {
            r = f;
            first = false;
            continue;
        }
        // As with characters, the first paragraph's values stay and a difference only takes the
        // mask bit away. A bit once cleared does not come back, so the order of the later
        // paragraphs does not matter.
        if (f.Alignment != r.Alignment)
            r.Mask &= ~PFM_ALIGNMENT;
        if (f.StartIndent != r.StartIndent)
            r.Mask &= ~PFM_STARTINDENT;
        if (f.Offset != r.Offset)
            r.Mask &= ~PFM_OFFSET;
        if (f.RightIndent != r.RightIndent)
            r.Mask &= ~PFM_RIGHTINDENT;
        if (f.Numbering != r.Numbering)
            r.Mask &= ~PFM_NUMBERING;
        if (f.Tabs != r.Tabs)
            r.Mask &= ~PFM_TABSTOPS;
    }
    return r;
}

// ---------------------------------------------------------------- text

QString NormalizeLineBreaks(const QString& Text)
{
    // Each of "\r\n", a lone "\r" and a lone "\n" becomes one "\r\n". Only a "\n" right after a
    // "\r" is joined with it, so "\n\r" counts as two breaks. The extra eighth reserved leaves
    // room for the added characters.
    QString out;
    out.reserve(Text.size() + Text.size() / 8);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
            if (c == QLatin1Char('\r') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString RichControlText(const QString& DocumentText)
{
    // Each separator is replaced by exactly one character, so positions in the result are still
    // positions in the document.
    QString s = DocumentText;
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
    s.replace(QChar::LineSeparator, QLatin1Char('\v'));
    return s;
}

// The stream is read to its end before Document is touched, so a read error or too many bytes
// leave the old text in place.
bool RichStreamIn(QTextDocument& Document, QIODevice& Stream, bool Rtf)
{
    if (!Stream.isOpen() || !Stream.isReadable())
        return false;
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = Stream.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        // Checked before the block is appended, so the collected bytes never exceed the limit; a
        // stream of exactly that length is accepted.
        if (bytes.size() + n > RichMaxStreamBytes)
            return false;
        bytes.append(buffer, n);
    }
    if (Rtf) {
        const QString text = DecodeCp1252(bytes);
        // Unlike RichDocumentFromRtf, a caller that asks for RTF gets a failure for other text,
        // not a plain text reading of it.
        if (!text.trimmed().startsWith(QLatin1String("{\\rtf")))
            return false;
        try {
            // ParseRtf runs to its end before RichModelToDocument clears the document, so a text
            // it refuses changes nothing.
            RichModelToDocument(ParseRtf(text), Document);
        } catch (const ERtfTooLarge&) {
            return false;
        }
        return true;
    }
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call. Bytes that are not valid UTF-8, such as a lone 0xE9 for "é", are then read as code
    // page 1252 as a whole.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = DecodeCp1252(bytes);
    else if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Two steps bring the three kinds of break down to "\n": "a\r\nb\rc" becomes "a\nb\nc", which
    // setPlainText makes three paragraphs of.
    text = NormalizeLineBreaks(text);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Document.setPlainText(text);
    return true;
}

// Defaults matters for RTF only. As plain text, line breaks and paragraph ends are both written as
// "\r\n", so reading the text back makes paragraphs of them all.
bool RichStreamOut(const QTextDocument& Document, QIODevice& Stream, bool Rtf, const QTextCharFormat* Defaults)
{
    if (!Stream.isOpen() || !Stream.isWritable())
        return false;
    QByteArray bytes;
    if (Rtf) {
        bytes = EncodeCp1252(RichDocumentToRtf(Document, Defaults));
    } else {
        QStringList lines;
        for (QTextBlock b = Document.begin(); b.isValid(); b = b.next())
            lines << b.text();
        QString text = lines.join(QLatin1String("\r\n"));
        text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
        // This character holds the place of an embedded object such as a picture, which plain text
        // cannot show.
        text.remove(QChar::ObjectReplacementCharacter);
        bytes = text.toUtf8();
    }
    // A device that takes only part of the bytes counts as failed too, though that part may have
    // been written.
    return Stream.write(bytes) == bytes.size();
}

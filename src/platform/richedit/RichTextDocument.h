// The rich-text stand-in layer: Qt's text document holds the rich text an
// edit control shows, and this layer moves it to and from RTF through the
// program's RTF reader and writer. Character formats: font, size, colour,
// background colour, bold, italic, single and dotted underline, strike-out,
// sub- and superscript; paragraph formats: four alignments, first, left and
// right indents, tab stops with alignment and leader, bullet and numbered
// lists. Lengths on the document are pixels of 96 per inch (15 twips).
#pragma once
#include "platform/richedit/RtfReader.h"

#include <QString>

#include <climits>
#include <vector>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;

// Property of a block format that holds the leaders of its tab stops (Qt's
// tab stops have none): a list of integers in the tab stops' order.
inline constexpr int RichTabLeadersProperty = 0x100000 + 0x35;

// Properties of a bullet list's format: the bullet's text and font as the
// RTF gave them (Qt draws its own disc).
inline constexpr int RichBulletTextProperty = 0x100000 + 0x36;
inline constexpr int RichBulletFontProperty = 0x100000 + 0x37;

constexpr double TwipsPerPixel = 15.0;

// The document's content as the reader's model, and back. Text takes what
// its format leaves open from the document's default font and, when given,
// from the default format Defaults (colours, underline kind, script).
TRtfDocument RichDocumentToModel(const QTextDocument& Document, const QTextCharFormat* Defaults = nullptr);
void RichModelToDocument(const TRtfDocument& Model, QTextDocument& Document);
// One paragraph of the document as a model of that paragraph alone, or of
// its characters from From up to To (positions in the paragraph); from
// within it (From above 0) without first-line indent and bullet, as its
// later lines stand.
TRtfDocument RichBlockToModel(const QTextBlock& Block, int From = 0, int To = INT_MAX);

// What changed in a paragraph since its lines were last broken: the
// characters from From on, Removed of them, were replaced by Added others
// (or took other formats); Old holds where its lines after the first
// started before (positions in the paragraph).
struct TRichLineEdit
{
    const std::vector<int>* Old = nullptr;
    int From = 0, Removed = 0, Added = 0;
    // Where Old is not the page's (none when empty or not given): the start
    // of each line an earlier edit's Budget cut short, in Old's text; the
    // lines after one are the page's as they follow from its end.
    const std::vector<int>* Unsettled = nullptr;
    // At most about this many characters after the change are broken again
    // (0: as many as it takes): where the lines have not met the old ones
    // by then, the old lines follow. Settled, when given, receives the
    // starts of the lines cut short in the new text (empty when all lines
    // are the page's).
    int Budget = 0;
    std::vector<int>* Settled = nullptr;
};

// The whole content as RTF text, and back: a text that is not RTF (it does
// not start with "{\rtf") is loaded as plain text. An RTF text beyond the
// reader's limits throws ERtfTooLarge and leaves the document as it was.
QString RichDocumentToRtf(const QTextDocument& Document, const QTextCharFormat* Defaults = nullptr);
void RichDocumentFromRtf(QTextDocument& Document, const QString& Rtf);

class QIODevice;
class QTextBlock;
class QTextCursor;
class QFont;

// ---------------------------------------------------------------- formats

// Character format records: Mask tells which members hold one value (for a
// selection: the same value over all of it), Effects the on/off attributes.
enum : quint32
{
    CFM_BOLD = 0x1,
    CFM_ITALIC = 0x2,
    CFM_UNDERLINE = 0x4,
    CFM_STRIKEOUT = 0x8,
    CFM_PROTECTED = 0x10,
    CFM_SUBSCRIPT = 0x30000, // both script bits
    CFM_UNDERLINETYPE = 0x00800000,
    CFM_BACKCOLOR = 0x04000000,
    CFM_CHARSET = 0x08000000,
    CFM_FACE = 0x20000000,
    CFM_COLOR = 0x40000000,
    CFM_SIZE = 0x80000000,
    CFM_ALL2 = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_SUBSCRIPT
               | CFM_UNDERLINETYPE | CFM_BACKCOLOR | CFM_CHARSET | CFM_FACE | CFM_COLOR | CFM_SIZE,
};
enum : quint32
{
    CFE_BOLD = 0x1,
    CFE_ITALIC = 0x2,
    CFE_UNDERLINE = 0x4,
    CFE_STRIKEOUT = 0x8,
    CFE_PROTECTED = 0x10,
    CFE_SUBSCRIPT = 0x10000,
    CFE_SUPERSCRIPT = 0x20000,
    CFE_AUTOBACKCOLOR = 0x04000000,
    CFE_AUTOCOLOR = 0x40000000,
};

struct TRichCharFormat
{
    quint32 Mask = 0;
    quint32 Effects = 0;
    qint32 Height = 0;       // twips
    quint32 TextColor = 0;   // 0x00BBGGRR, or a system colour 0x800000nn
    quint32 BackColor = 0;   // 0x00BBGGRR, or a system colour 0x800000nn
    quint8 Charset = 1;      // the default set unless one was given
    quint8 PitchAndFamily = 0; // low two bits: 1 fixed, 2 variable pitch
    quint8 UnderlineType = 0;  // 0 none, 1 single, 4 dotted, others as the underline kind
    QString FaceName;
};

// Qt properties of a character format that Qt has no member for: the
// character set byte and the protection of the text.
inline constexpr int RichCharsetProperty = 0x100000 + 0x38;
inline constexpr int RichProtectedProperty = 0x100000 + 0x39;

// The record of one piece of text's format (every mask bit set); what the
// format leaves open comes from the document's default font.
TRichCharFormat RichCharFormatOf(const QTextCharFormat& Format, const QFont& DefaultFont);
// The record of a selection: the format of its first piece, with the mask
// bits of the attributes that change within it cleared. Without a selection
// the caret's format.
TRichCharFormat RichSelectionCharFormat(const QTextCursor& Cursor, const QTextCharFormat& CaretFormat,
                                        const QFont& DefaultFont);
// Sets the members that Format's mask names on a Qt format.
void RichApplyCharFormat(const TRichCharFormat& Format, QTextCharFormat& Target);

// Paragraph format records, lengths in twips.
enum : quint32
{
    PFM_STARTINDENT = 0x1,
    PFM_RIGHTINDENT = 0x2,
    PFM_OFFSET = 0x4,
    PFM_ALIGNMENT = 0x8,
    PFM_TABSTOPS = 0x10,
    PFM_NUMBERING = 0x20,
    PFM_OFFSETINDENT = 0x80000000,
};

struct TRichParagraphFormat
{
    quint32 Mask = 0;
    quint16 Numbering = 0; // 0 none, 1 bullet, 2 number
    qint32 StartIndent = 0, RightIndent = 0, Offset = 0;
    quint16 Alignment = 1; // 1 left, 2 right, 3 centred, 4 justified
    std::vector<TRtfTabStop> Tabs;
};

// The record of one paragraph (every mask bit set), and of the paragraphs
// under a selection (bits of differing attributes cleared).
TRichParagraphFormat RichBlockFormatOf(const QTextBlock& Block);
TRichParagraphFormat RichSelectionParaFormat(const QTextCursor& Cursor);

// ---------------------------------------------------------------- text

// Every CR, every LF and every CR LF becomes CR LF.
QString NormalizeLineBreaks(const QString& Text);

// The document as text the way an edit control hands it out: a paragraph end
// is CR, a line break within a paragraph VT.
QString RichControlText(const QString& DocumentText);

// Moves the document's content through a byte stream: RTF (8-bit
// Windows-1252 text, as RTF is written) or plain text (read as UTF-8 when the
// bytes are valid UTF-8, else as Windows-1252; written as UTF-8 with CR LF
// between paragraphs; every CR, LF and CR LF read is a paragraph end).
// Reading takes the rest of the stream and fails, leaving the document as it
// was, when the stream cannot be read, holds more than MaxStreamBytes or,
// read as RTF, does not start with "{\rtf" or is beyond the reader's limits. Writing fails when the stream
// does not take every byte.
inline constexpr qint64 RichMaxStreamBytes = 256 * 1024 * 1024;
bool RichStreamIn(QTextDocument& Document, QIODevice& Stream, bool Rtf);
bool RichStreamOut(const QTextDocument& Document, QIODevice& Stream, bool Rtf,
                   const QTextCharFormat* Defaults = nullptr);

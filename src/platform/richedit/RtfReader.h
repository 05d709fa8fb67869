// The program's RTF reader: rich text as the rich-text editor writes it (and
// as other programs write it) becomes a document of paragraphs, runs and tab
// stops with a font table and a colour table, which the rich-text layout
// draws. It understands the control words the program's rich text uses and
// ignores every other one. Lengths are twips, font sizes points.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TRtfTabStop
{
    qint32 Position = 0;
    quint8 Kind = 0;   // 0 left, 1 centre, 2 right, 3 decimal
    quint8 Leader = 0; // 0 none, 1 dots, 2 hyphens, 3 underscores, 4 tildes, 5 equals signs
    bool operator==(const TRtfTabStop&) const = default;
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

// One stretch of text with one format; a single line feed is a line break,
// a single tab a tab.
struct TRtfRun
{
    qint32 FontIndex = 0;
    float Size = 12;
    qint32 ColorIndex = 0;
    qint32 HighlightIndex = 0;
    quint8 Flags = 0;
    QString Text;
};

struct TRtfParagraph
{
    quint8 Alignment = 0; // 0 left, 1 right, 2 centre, 3 justified
    qint32 FirstIndent = 0, LeftIndent = 0, RightIndent = 0;
    float Width = 0; // set by the layout
    std::vector<TRtfTabStop> TabStops;
    qint32 BulletFont = 0;
    QString BulletText;
    std::vector<TRtfRun> Runs;
};

struct TRtfDocument
{
    QStringList FontTable; // font names, entry n is font index n
    std::vector<ARGB> ColorTable;
    std::vector<TRtfParagraph> Paragraphs;

    // Colour of a run: black outside the table; highlight: white outside it.
    ARGB TextColorAt(int Index) const;
    ARGB HighlightColorAt(int Index) const;
    // The font name of an index: the first font outside the table ("Arial"
    // without any).
    QString FontNameAt(int Index) const;
    // The paragraphs' text without formats, paragraphs separated by "\n".
    QString PlainText() const;
};

// Reads RTF text from its first "{". A text without "{" gives a document of
// one empty paragraph. Groups restore the character format of their opening
// brace when they close; nesting beyond 1024 groups is skipped; numbers are
// limited to the 32-bit range.
TRtfDocument ParseRtf(const QString& Text);

// Run flags to a GDI+ font style (bold, italic, strikeout; underlines are
// drawn as lines) and to the script: 1 superscript, 2 subscript, else 0.
int RtfFontStyle(quint8 Flags);
int RtfScript(quint8 Flags);

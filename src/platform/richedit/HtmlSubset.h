// HTML from outside, read by a small reader of our own before Qt's rich-text
// engine sees any of it: Qt's engine lays deeply nested markup out in a time
// that grows without bound and loads the files and addresses it names.
//
// The change notes of the update server keep a flat subset: paragraphs, line
// breaks, bold, italic and lists to a small depth. Everything else (tables,
// pictures, links, styles, comments, any other element and any tag beyond
// the bounds) is shown as the text it is written as; what comes out is rich
// text of our own making that names no resource.
//
// HTML pasted into the rich edit is measured first: a text beyond the size,
// nesting or count bounds is pasted as plain text.
#pragma once

#include <QString>

#include <optional>

class QTextDocumentFragment;

// The most characters of the notes that are read; what follows is left out
// and a line says so.
inline constexpr qsizetype MaxNotesChars = 64 * 1024;
// How deep lists may nest in the notes.
inline constexpr int MaxNotesListDepth = 3;
// How many elements may be open at once in the notes (lists, their items, a
// paragraph, bold and italic).
inline constexpr int MaxNotesDepth = 12;
// How many elements (line breaks included) and list items of the notes are
// shown: Qt's layout of list items takes a time that grows faster than their
// number. What follows is left out as beyond the size.
inline constexpr qsizetype MaxNotesElements = 3000;
inline constexpr qsizetype MaxNotesListItems = 500;

// The notes as rich text of the subset. A long run of text without a blank
// gets invisible break opportunities, so that it lays out in lines quickly.
QString NotesToHtml(const QString& Notes);

// The deepest nesting of elements in Html and of tables among them, looked
// at until the elements nest deeper than Cap; tags are read as Qt's importer
// reads them; an element whose end tag HTML lets one leave out ends where a
// browser would end it, other elements stay open until their end tag or the
// end tag of one around them. Besides, how many start tags (each an element
// of the importer's), list items and table cells were read up to there.
struct THtmlNesting
{
    int Elements = 0;
    int Tables = 0;
    qsizetype Tags = 0;
    qsizetype ListItems = 0;
    qsizetype Cells = 0;
};
THtmlNesting MeasureHtmlNesting(const QString& Html, int Cap);

// Bounds of HTML pasted into the rich edit.
inline constexpr qsizetype MaxPastedHtmlChars = 2 * 1024 * 1024;
inline constexpr int MaxPastedHtmlDepth = 64;
inline constexpr int MaxPastedTableDepth = 4;
// What Qt's importer and the edit take at a cost that grows faster than the
// text: elements (every start tag: paragraphs, line breaks, format runs),
// list items and table cells. Within these bounds the paste of the most of
// any of them takes a fraction of a second.
inline constexpr qsizetype MaxPastedHtmlTags = 6000;
inline constexpr qsizetype MaxPastedHtmlListItems = 1000;
inline constexpr qsizetype MaxPastedHtmlCells = 2000;
// Whether Html lies within those bounds.
bool PastedHtmlWithinBounds(const QString& Html);

// Pasted HTML as the rich edit takes it: Qt's importer reads it into a
// document that loads nothing (no file, no address, no style sheet), then
// pictures, tool tips, links and background pictures are left out, as the
// edit keeps none of them. None for a text beyond the bounds above.
std::optional<QTextDocumentFragment> PastedHtmlFragment(const QString& Html);

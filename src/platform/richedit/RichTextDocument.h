// The rich-text stand-in layer: Qt's text document holds the rich text an
// edit control shows, and this layer moves it to and from RTF through the
// program's RTF reader and writer. Character formats: font, size, colour,
// background colour, bold, italic, single and dotted underline, strike-out,
// sub- and superscript; paragraph formats: four alignments, first, left and
// right indents, tab stops with alignment and leader, bullet and numbered
// lists. Lengths on the document are pixels of 96 per inch (15 twips).
#pragma once
#include "text/RtfReader.h"

#include <QString>

class QTextDocument;

// Property of a block format that holds the leaders of its tab stops (Qt's
// tab stops have none): a list of integers in the tab stops' order.
inline constexpr int RichTabLeadersProperty = 0x100000 + 0x35;

// Properties of a bullet list's format: the bullet's text and font as the
// RTF gave them (Qt draws its own disc).
inline constexpr int RichBulletTextProperty = 0x100000 + 0x36;
inline constexpr int RichBulletFontProperty = 0x100000 + 0x37;

constexpr double TwipsPerPixel = 15.0;

// The document's content as the reader's model, and back.
TRtfDocument RichDocumentToModel(const QTextDocument& Document);
void RichModelToDocument(const TRtfDocument& Model, QTextDocument& Document);

// The whole content as RTF text, and back: a text that is not RTF (it does
// not start with "{\rtf") is loaded as plain text.
QString RichDocumentToRtf(const QTextDocument& Document);
void RichDocumentFromRtf(QTextDocument& Document, const QString& Rtf);

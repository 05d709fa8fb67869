#pragma once
// Reaches into the text engine behind a paragraph's own Qt text layout.

class QTextBlock;

// Gives the paragraph's own text layout its text without analysing it.
// Qt's text cursor and control ask that layout for the caret's line after
// every edit; on a layout whose text changed, that question first runs the
// script and bidi analysis over the whole paragraph, only to find the line
// missing (a long paragraph's lines are kept by the edit's layout, not by
// Qt's). With the text in place the question is answered at once, and
// anything that needs the analysis still runs it when it asks.
void KeepParagraphTextAtHand(const QTextBlock& Block);

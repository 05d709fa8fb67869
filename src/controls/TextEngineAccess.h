#pragma once
// Reaches into the text engine behind a paragraph's own Qt text layout.

class QTextBlock;
class QTextCursor;
class QTextLayout;

// Gives the paragraph's own text layout its text without analysing it.
// Qt's text cursor and control ask that layout for the caret's line after
// every edit; on a layout whose text changed, that question first runs the
// script and bidi analysis over the whole paragraph, only to find the line
// missing (a long paragraph's lines are kept by the edit's layout, not by
// Qt's). With the text in place the question is answered at once, and
// anything that needs the analysis still runs it when it asks.
void KeepParagraphTextAtHand(const QTextBlock& Block);

// The column a text cursor keeps over moves up and down, to the fraction
// as Qt's own moves keep and use it (the cursor's accessor gives it in
// whole pixels, which can land the caret a character beside Qt's); -1 where
// it keeps none.
double CursorColumn(QTextCursor& Cursor);
void SetCursorColumn(QTextCursor& Cursor, double X);

// Sets the width a laid-out line is aligned and justified in, keeping its
// characters (Qt's own setting lays the line out again and may end it
// elsewhere).
void SetLineWidth(QTextLayout& Layout, int Line, double Width);

// Leaves a line of a justified paragraph unjustified, at its start: the
// page does not stretch a line that holds a tab (its text after the tab
// stands at the tab's stop).
void KeepLineUnjustified(QTextLayout& Layout, int Line);

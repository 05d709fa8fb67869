// What the program's own editors of long texts share: which keys type text,
// the caret's steps over characters and words found in a few hundred
// characters around it, and a line of text laid out unwrapped.
#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

class QFont;
class QKeyEvent;

// Typed text that goes into the text: printable, with no Ctrl (but AltGr).
bool IsTypedCharacter(QKeyEvent* Event);
// Position moved off the second half of a surrogate pair, within the text.
qsizetype WholeCharacter(const QString& Text, qsizetype Position);
// The caret position one step (a character, keeping surrogate pairs and
// composed characters whole, or a word) after or before Position.
qsizetype NextCaretPosition(const QString& Text, qsizetype Position, QTextLayout::CursorMode Mode);
qsizetype PreviousCaretPosition(const QString& Text, qsizetype Position, QTextLayout::CursorMode Mode);
// Text on one line that is not wrapped; an input method's text being
// composed shows at PreeditAt, formatted by Formats.
void LayOutSingleLine(QTextLayout& Layout, const QString& Text, const QFont& Font, Qt::LayoutDirection Direction,
                      int PreeditAt = -1, const QString& Preedit = QString(),
                      const QList<QTextLayout::FormatRange>& Formats = {});

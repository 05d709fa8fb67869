// Text the program did not write itself (names of files, folders, fonts and
// printers, gallery themes and pictures, texts of servers, databases and the
// print spooler) is shown as text: Qt never looks for markup in it, never
// lays it out as rich text and never loads what it names. Every label, tool
// tip, window title and caption that shows such a text goes through these.
#pragma once

#include <QString>

class QLabel;
class QWidget;

// Shows Text in Label as plain text.
void SetPlainText(QLabel* Label, const QString& Text);
// A new label that shows Text as plain text.
QLabel* NewPlainLabel(const QString& Text, QWidget* Parent = nullptr);

// The tool tip that shows Text as it is. Qt looks for markup in every tool
// tip, so this one is rich text beyond doubt: one paragraph that keeps line
// breaks and blanks, holding Text with every character of markup escaped.
QString ToolTipHtml(const QString& Text);
// Whether Tip has the form ToolTipHtml gives: it then holds no markup of its
// own and is shown as it is.
bool IsToolTipHtml(const QString& Tip);
// The tool tip shown for Tip: Tip itself when it has the form of
// ToolTipHtml or when Qt finds no sign of markup in it (it then shows it as
// plain text), else ToolTipHtml(Tip).
QString ShownToolTip(const QString& Tip);

// Text in a window title: Qt's placeholder "[*]" is shown as it is.
QString TitleText(const QString& Text);
// Text in a caption that may mark a shortcut key (buttons, check boxes,
// menu items, tabs, group boxes): "&" is shown as it is.
QString CaptionText(const QString& Text);

// From here on every label shows its text as plain text unless it was given
// a text format of its own (the tool tip's label excepted): the net below
// the places that show text from outside, for a label none of them reached.
// The program's start calls it once.
void KeepLabelsPlain();

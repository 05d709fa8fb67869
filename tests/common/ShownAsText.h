// Checks that a text from outside is shown as the text it is: what a label
// and a tool tip show to the eye, and names full of markup to put into them.
#pragma once

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>

// Tables nested Depth deep around a word: markup whose layout time grows
// without bound in Qt's rich-text engine.
inline QString NestedTables(int Depth)
{
    return QStringLiteral("<table><tr><td>").repeated(Depth) + QStringLiteral("Tief");
}

// Whether Label shows its text as plain text: set so, or left to Qt's guess
// with nothing Qt would take for markup.
inline bool ShowsAsText(const QLabel* Label)
{
    return Label->textFormat() == Qt::PlainText
        || (Label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(Label->text()));
}

// What a tool tip shows to the eye: its text laid out as Qt lays out a tool
// tip (rich text when Qt takes it for it), line breaks as "\n".
inline QString ShownTipText(const QString& Tip)
{
    if (!Qt::mightBeRichText(Tip))
        return Tip;
    QTextDocument Document;
    Document.setHtml(Tip);
    return Document.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// The tool tip that shows when the mouse rests at At over W.
inline QString TipShownOver(QWidget* W, QPoint At)
{
    QToolTip::hideText();
    QHelpEvent Help(QEvent::ToolTip, At, W->mapToGlobal(At));
    QApplication::sendEvent(W, &Help);
    const QString Text = QToolTip::text();
    QToolTip::hideText();
    return Text;
}

// A caption as a button, menu item or tab shows it: "&&" is one "&", a lone
// "&" marks the shortcut key and is not shown.
inline QString ShownCaption(const QString& Text)
{
    QString Shown;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I] == QLatin1Char('&') && I + 1 < Text.size())
            ++I;
        Shown += Text[I];
    }
    return Shown;
}

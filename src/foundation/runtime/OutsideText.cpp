#include "foundation/runtime/OutsideText.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTextDocument>

namespace {

// The frame of ToolTipHtml: "pre" keeps line breaks and blanks as plain text
// shows them and does not wrap, as a plain tool tip does not.
const QLatin1String TipHead("<p style=\"white-space:pre\">");
const QLatin1String TipTail("</p>");

// Gives every label that is still left to Qt's guess at its first showing
// the plain format (see KeepLabelsPlain).
class TPlainLabels : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::Polish)
            return false;
        auto* Label = qobject_cast<QLabel*>(Watched);
        // The tool tip's own label shows the rich text of ToolTipHtml.
        if (Label && Label->textFormat() == Qt::AutoText && Label->windowType() != Qt::ToolTip)
            Label->setTextFormat(Qt::PlainText);
        return false;
    }
};

} // namespace

void SetPlainText(QLabel* Label, const QString& Text)
{
    Label->setTextFormat(Qt::PlainText);
    Label->setText(Text);
}

QLabel* NewPlainLabel(const QString& Text, QWidget* Parent)
{
    auto* Label = new QLabel(Parent);
    SetPlainText(Label, Text);
    return Label;
}

QString ToolTipHtml(const QString& Text)
{
    if (Text.isEmpty())
        return QString();
    QString Tip = Text;
    // A Windows line end is one line break.
    Tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return TipHead + Tip.toHtmlEscaped() + TipTail;
}

bool IsToolTipHtml(const QString& Tip)
{
    if (!Tip.startsWith(TipHead) || !Tip.endsWith(TipTail))
        return false;
    // Escaped text holds neither angle bracket: what lies between the frame
    // cannot open an element of its own.
    const QStringView Inner = QStringView(Tip).mid(TipHead.size(), Tip.size() - TipHead.size() - TipTail.size());
    return !Inner.contains(QLatin1Char('<')) && !Inner.contains(QLatin1Char('>'));
}

QString ShownToolTip(const QString& Tip)
{
    // The same test as the tool tip's label makes.
    return IsToolTipHtml(Tip) || !Qt::mightBeRichText(Tip) ? Tip : ToolTipHtml(Tip);
}

QString TitleText(const QString& Text)
{
    // Qt shows "[*][*]" as "[*]" and takes a lone one as the placeholder.
    QString Title = Text;
    return Title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

QString CaptionText(const QString& Text)
{
    QString Caption = Text;
    return Caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void KeepLabelsPlain()
{
    static TPlainLabels* Filter = nullptr;
    if (!Filter && qApp) {
        Filter = new TPlainLabels(qApp);
        qApp->installEventFilter(Filter);
    }
}

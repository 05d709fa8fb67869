/*
 * Keeps hint texts under short keys and shows tool tips through an application-wide event filter.
 * A widget's tip goes through HintForDisplay, which looks up a "#" key in the shared pool and
 * turns the line marks into line breaks; the tip of an item in a view bypasses the pool.
 * ApplyHintSettings has to run with an application object present before the filter works.
 */
#include "foundation/messages/TTextPool.h"

#include "foundation/runtime/OutsideText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QWidget>
#include <QPalette>
#include <QToolTip>
#include <algorithm>

// Returns the first position whose key is not less than Key, or the list size if there is none.
// Relies on FItems being sorted without regard to case.
qsizetype TTextPool::LowerBound(const QString& Key) const
{
    const auto it = std::lower_bound(FItems.cbegin(), FItems.cend(), Key, [](const TItem& item, const QString& key) {
        return QString::compare(item.Key, key, Qt::CaseInsensitive) < 0;
    });
    return it - FItems.cbegin();
}

void TTextPool::AddText(const QString& Key, const QString& Text)
{
    // Inserting at the lower bound keeps the order the search needs. A key that already exists is
    // not replaced: the new entry lands before the old one and is the one GetText finds.
    FItems.insert(LowerBound(Key), TItem{Key, Text});
}

QString TTextPool::GetText(const QString& Key) const
{
    const qsizetype i = LowerBound(Key);
    if (i < FItems.size() && QString::compare(FItems[i].Key, Key, Qt::CaseInsensitive) == 0)
        return FItems[i].Text;
    // Shown for an unknown key. The backslashes keep the question marks from being read as a
    // trigraph.
    return QStringLiteral("<\?\?\?>");
}

void TTextPool::Resolve(QString& S) const
{
    if (S.isEmpty())
        return;
    // The lookup comes before the replacement, so that a "~" in the fetched text becomes a line
    // break as well.
    if (S.startsWith(QLatin1Char('#')))
        S = GetText(S);
    S.replace(QLatin1Char('~'), QLatin1Char('\r'));
}

// Filled once on the first call and never deleted, so the reference stays valid until the program
// ends.
TTextPool& HintTexts()
{
    static TTextPool* pool = [] {
        auto* p = new TTextPool;
        const char* const texts[][2] = {
            {"#Ende", "Programm beenden!"},
            {"#Zurück", "Aktuelles Fenster verlassen~Zurück zum vorherigen Fenster"},
            {"#Hilfe", "Zeigt Hilfe an"},
            {"#BtnOK", "Übernimmt die Änderungen/Eingaben"},
            {"#BtnNein", "Verwirft die Änderungen/Eingaben"},
            {"#KassNeu", "Es wird eine neue Datei mit Medium-Informationen angelegt"},
            {"#KassOeffnen", "Öffnen einer vorhandenen Datei mit Medium-Informationen"},
            {"#KassEdit", "Ändern der aktuellen Medium-Informationen"},
            {"#KassLoechen", "Löscht die Datei der aktuellen Medium-Informationen"},
            {"#NavKasNrFirst", "Zeigt das Medium mit der kleinsten Nummer an."},
            {"#NavKasNrPrior", "Zeigt das Medium mit der nächst niedrigen Nummer an."},
            {"#NavKasNrNext", "Zeigt das Medium mit der nächst höheren Nummer an."},
            {"#NavKasNrLast", "Zeigt das Medium mit der höchsten Nummer an."},
            {"#NavKasPraeFirst", "Zeigt das Medium mit der kleinsten Nummer~innerhalb des angezeigten Präfix an."},
            {"#NavKasPraeLast", "Zeigt das Medium mit der höchsten Nummer~innerhalb des angezeigten Präfix an."},
        };
        for (const auto& t : texts)
            p->AddText(QString::fromUtf8(t[0]), QString::fromUtf8(t[1]));
        return p;
    }();
    return *pool;
}

QString HintForDisplay(const QString& Hint)
{
    QString text = Hint;
    HintTexts().Resolve(text);
    // A Windows line end ("\r\n") is one line break, as a lone "\r" is.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

namespace {

// Shows every widget's hint itself, so that it stays up for the hint hide
// pause rather than the tool tip's own time. This is the one place where hint
// texts are resolved: controls and actions keep the text as written.
class THintShow : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true ends the event, so Qt does not show the tip a second time; false leaves it to
    // the normal handling.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::ToolTip || !Watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(Watched);
        const auto* help = static_cast<QHelpEvent*>(Event);
        QString text;
        // An item view receives tool tip events on its viewport, so the view is the parent of the
        // watched widget.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget->parentWidget());
            view && view->viewport() == widget) {
            // The tip of an item is the item's own text (a name), never a
            // key of the pool.
            text = view->indexAt(help->pos()).data(Qt::ToolTipRole).toString();
            if (text.isEmpty())
                return false;
            text = ShownToolTip(text);
        } else {
            const QString tip = widget->toolTip();
            // A tip recognised as HTML is shown as written, without key lookup or changed line
            // breaks.
            text = IsToolTipHtml(tip) ? tip : ShownToolTip(HintForDisplay(tip));
        }
        if (text.isEmpty())
            return false;
        QToolTip::showText(help->globalPos(), text, widget, QRect(), HintHidePause);
        return true;
    }
};

} // namespace

void ApplyHintSettings()
{
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor::fromRgb(HintColorRgb));
    palette.setColor(QPalette::Window, QColor::fromRgb(HintColorRgb));
    QToolTip::setPalette(palette);
    static THintShow* filter = nullptr;
    // Repeated calls renew the colours but install only one filter.
    if (!filter && qApp) {
        filter = new THintShow(qApp);
        qApp->installEventFilter(filter);
    }
}

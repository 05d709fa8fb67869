// What a window shows, checked control by control: every label, button,
// group title and tab is measured with its own font against the room it
// gets, no two controls side by side overlap, no label shows an "&" meant
// as an underlined letter, every control lies inside the window, and the
// window's picture shows something where each text control is.
#pragma once

#include "common/Screenshot.h"
#include "controls/Labels.h"
#include "controls/NumInputs.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The text a control shows: mnemonic markers of a control that has them
// gone, "&&" as "&".
inline QString ShownText(const QString& Text, bool Mnemonics)
{
    if (!Mnemonics)
        return Text;
    QString Result;
    for (int I = 0; I < Text.size(); ++I) {
        if (Text[I] == QLatin1Char('&') && I + 1 < Text.size())
            ++I;
        Result += Text[I];
    }
    return Result;
}

// The width of the widest line of Text in Metrics.
inline int TextWidth(const QFontMetrics& Metrics, const QString& Text)
{
    int Widest = 0;
    for (const QString& Line : QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n')))
        Widest = std::max(Widest, Metrics.horizontalAdvance(Line));
    return Widest;
}

inline int LineCount(const QString& Text)
{
    return int(QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).count(QLatin1Char('\n'))) + 1;
}

inline QString Name(const QWidget* W)
{
    return QString::fromLatin1(W->metaObject()->className()) + QLatin1Char(' ') + W->objectName();
}

// The faults found in a window, each named once.
struct TFindings
{
    std::set<std::string> Faults;
    void Add(const QString& Where, const QWidget* W, const QString& What)
    {
        Faults.insert((Where + QStringLiteral(": ") + Name(W) + QStringLiteral(": ") + What).toStdString());
    }
};

inline void CheckLabel(const QString& Where, QLabel* Label, TFindings& Found)
{
    const QString Text = Label->text();
    if (Text.isEmpty() || !Label->pixmap().isNull() || Label->textFormat() == Qt::RichText ||
        (Label->textFormat() == Qt::AutoText && Qt::mightBeRichText(Text)))
        return;
    if (Label->textFormat() != Qt::PlainText && !Label->buddy() &&
        Text.contains(QRegularExpression(QStringLiteral("&[^&\\s]"))))
        Found.Add(Where, Label, QStringLiteral("shows \"&\" of \"%1\" (a label without its input)").arg(Text));
    if (auto* Info = qobject_cast<TInfoLabel*>(Label)) {
        if (!Info->AutoSize() && Info->ShownText() != Text)
            Found.Add(Where, Label, QStringLiteral("\"%1\" is shortened to \"%2\"").arg(Text, Info->ShownText()));
        return;
    }
    const QString Shown = ShownText(Text, Label->buddy() != nullptr && Label->textFormat() != Qt::PlainText);
    const QRect Room = Label->contentsRect().adjusted(Label->margin(), Label->margin(), -Label->margin(),
                                                      -Label->margin());
    const QFontMetrics Metrics = Label->fontMetrics();
    if (Label->wordWrap()) {
        if (Label->heightForWidth(Label->width()) > Label->height() + 1)
            Found.Add(Where, Label,
                      QStringLiteral("\"%1\" needs %2 pixels in height, has %3")
                          .arg(Text)
                          .arg(Label->heightForWidth(Label->width()))
                          .arg(Label->height()));
        return;
    }
    const int Width = TextWidth(Metrics, Shown);
    const int Height = LineCount(Shown) * Metrics.height();
    if (Width > Room.width() || Height > Room.height() + 1)
        Found.Add(Where, Label,
                  QStringLiteral("\"%1\" needs %2 x %3, has %4 x %5")
                      .arg(Text)
                      .arg(Width)
                      .arg(Height)
                      .arg(Room.width())
                      .arg(Room.height()));
}

inline void CheckButton(const QString& Where, QAbstractButton* Button, TFindings& Found)
{
    const QString Shown = ShownText(Button->text(), true);
    if (Shown.trimmed().isEmpty())
        return;
    const QFontMetrics Metrics = Button->fontMetrics();
    const int Width = TextWidth(Metrics, Shown) + (Button->icon().isNull() ? 0 : Button->iconSize().width() + 4);
    QStyleOptionButton Option;
    Option.initFrom(Button);
    Option.text = Button->text();
    Option.icon = Button->icon();
    Option.iconSize = Button->iconSize();
    int Room = Button->width();
    if (qobject_cast<QCheckBox*>(Button))
        Room = Button->style()->subElementRect(QStyle::SE_CheckBoxContents, &Option, Button).width();
    else if (qobject_cast<QRadioButton*>(Button))
        Room = Button->style()->subElementRect(QStyle::SE_RadioButtonContents, &Option, Button).width();
    else if (qobject_cast<QPushButton*>(Button))
        Room = Button->style()->subElementRect(QStyle::SE_PushButtonContents, &Option, Button).width();
    else if (qobject_cast<QToolButton*>(Button))
        Room = Button->width() - 4;
    if (Width > Room)
        Found.Add(Where, Button,
                  QStringLiteral("\"%1\" needs %2 pixels, has %3").arg(Button->text()).arg(Width).arg(Room));
    const int Height = LineCount(Shown) * Metrics.height();
    if (Height > Button->height() + 1)
        Found.Add(Where, Button,
                  QStringLiteral("\"%1\" needs %2 pixels in height, has %3")
                      .arg(Button->text())
                      .arg(Height)
                      .arg(Button->height()));
}

inline void CheckGroupTitle(const QString& Where, QGroupBox* Group, TFindings& Found)
{
    const QString Shown = ShownText(Group->title(), true).trimmed();
    if (Shown.isEmpty())
        return;
    int Width = Group->fontMetrics().horizontalAdvance(Shown) + 2 * 8;
    if (Group->isCheckable())
        Width += Group->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                 Group->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    if (Width > Group->width())
        Found.Add(Where, Group,
                  QStringLiteral("title \"%1\" needs %2 pixels, has %3").arg(Group->title()).arg(Width).arg(Group->width()));
}

inline void CheckTabs(const QString& Where, QTabBar* Bar, TFindings& Found)
{
    for (QToolButton* Arrow : Bar->findChildren<QToolButton*>())
        if (Arrow->isVisible()) {
            Found.Add(Where, Bar, QStringLiteral("tabs hide behind scroll arrows"));
            break;
        }
    for (int I = 0; I < Bar->count(); ++I) {
        if (!Bar->isTabVisible(I))
            continue;
        const QRect Tab = Bar->tabRect(I);
        const int Width = Bar->fontMetrics().horizontalAdvance(ShownText(Bar->tabText(I), true));
        if (Tab.right() >= Bar->width() || Tab.left() < 0 || Width > Tab.width())
            Found.Add(Where, Bar, QStringLiteral("tab \"%1\" is cut").arg(Bar->tabText(I)));
    }
}

// Controls that show a text or take a value; two of them with one parent
// never overlap.
inline bool IsLeafControl(const QWidget* W)
{
    return qobject_cast<const QLabel*>(W) || qobject_cast<const QAbstractButton*>(W) ||
           qobject_cast<const QAbstractSpinBox*>(W) || qobject_cast<const TCustomInput*>(W) ||
           qobject_cast<const QComboBox*>(W) || qobject_cast<const QLineEdit*>(W);
}

inline void CheckOverlaps(const QString& Where, QWidget* Parent, TFindings& Found)
{
    std::vector<QWidget*> Leaves;
    for (QObject* Child : Parent->children()) {
        auto* W = qobject_cast<QWidget*>(Child);
        if (W && !W->isWindow() && W->isVisible() && IsLeafControl(W) && !W->size().isEmpty())
            Leaves.push_back(W);
    }
    for (size_t I = 0; I < Leaves.size(); ++I)
        for (size_t J = I + 1; J < Leaves.size(); ++J)
            if (Leaves[I]->geometry().intersects(Leaves[J]->geometry()))
                Found.Add(Where, Leaves[I], QStringLiteral("overlaps %1").arg(Name(Leaves[J])));
}

// Checks every shown control of Window below Scope.
inline void CheckShown(const QString& Where, QWidget* Window, QWidget* Scope, TFindings& Found)
{
    QApplication::processEvents();
    QList<QWidget*> All = Scope->findChildren<QWidget*>();
    All.prepend(Scope);
    for (QWidget* W : All) {
        if (W->window() != Window || !W->isVisible() || W->size().isEmpty())
            continue;
        // Parts of Qt's own composite controls are Qt's; a tab widget's bar
        // shows the dialog's page names.
        if (W->objectName().startsWith(QLatin1String("qt_")) && !qobject_cast<QTabBar*>(W))
            continue;
        if (auto* Label = qobject_cast<QLabel*>(W))
            CheckLabel(Where, Label, Found);
        else if (auto* Button = qobject_cast<QAbstractButton*>(W))
            CheckButton(Where, Button, Found);
        else if (auto* Group = qobject_cast<QGroupBox*>(W))
            CheckGroupTitle(Where, Group, Found);
        else if (auto* Bar = qobject_cast<QTabBar*>(W))
            CheckTabs(Where, Bar, Found);
        if (!qobject_cast<QTabBar*>(W))
            CheckOverlaps(Where, W, Found);
    }
}

// Controls that reach past the edge of Scope (a window or a part of one)
// and so show cut off; controls in a scrolled area count only against the
// area.
inline void CheckInside(const QString& Where, QWidget* Scope, TFindings& Found)
{
    for (QWidget* W : Scope->findChildren<QWidget*>()) {
        if (W->window() != Scope->window() || !W->isVisible() || W->size().isEmpty() || !IsLeafControl(W))
            continue;
        bool Scrolled = false;
        for (QWidget* Up = W->parentWidget(); Up && Up != Scope && !Scrolled; Up = Up->parentWidget())
            Scrolled = qobject_cast<QAbstractScrollArea*>(Up) != nullptr;
        if (Scrolled)
            continue;
        const QRect InScope(W->mapTo(Scope, QPoint(0, 0)), W->size());
        if (!Scope->rect().contains(InScope))
            Found.Add(Where, W, QStringLiteral("reaches past the edge of %1").arg(Name(Scope)));
    }
}

// Text controls whose place in Picture (the grab of Scope) is one flat
// colour: their text was not drawn.
inline void CheckPainted(const QString& Where, QWidget* Scope, const QImage& Picture, TFindings& Found)
{
    const qreal Scale = Picture.devicePixelRatio();
    for (QWidget* W : Scope->findChildren<QWidget*>()) {
        if (W->window() != Scope->window() || !W->isVisible() || W->size().isEmpty())
            continue;
        QString Text;
        if (auto* Label = qobject_cast<QLabel*>(W); Label && Label->pixmap().isNull())
            Text = Label->text();
        else if (auto* Button = qobject_cast<QAbstractButton*>(W))
            Text = Button->text();
        if (Text.trimmed().isEmpty())
            continue;
        const QRect InScope(W->mapTo(Scope, QPoint(0, 0)), W->size());
        const QRect Pixels = QRect(QPoint(int(InScope.left() * Scale), int(InScope.top() * Scale)),
                                   QPoint(int(InScope.right() * Scale), int(InScope.bottom() * Scale)))
                                 .intersected(Picture.rect());
        if (Pixels.isEmpty())
            continue;
        const QRgb First = Picture.pixel(Pixels.topLeft());
        bool Drawn = false;
        for (int Y = Pixels.top(); Y <= Pixels.bottom() && !Drawn; ++Y)
            for (int X = Pixels.left(); X <= Pixels.right() && !Drawn; ++X)
                Drawn = Picture.pixel(X, Y) != First;
        if (!Drawn)
            Found.Add(Where, W, QStringLiteral("\"%1\" is not drawn").arg(Text));
    }
}

inline void ReportFindings(const TFindings& Found)
{
    for (const std::string& Fault : Found.Faults)
        ADD_FAILURE() << Fault;
}

// Checks Scope (a window or a part of one) as Picture, its grab, shows it
// now: the texts fit, nothing overlaps or reaches past the edge, every text
// is drawn.
inline void ExpectShowsItsControls(QWidget* Scope, const QImage& Picture, const QString& Where)
{
    ASSERT_FALSE(Picture.isNull()) << Where.toStdString();
    TFindings Found;
    CheckShown(Where, Scope->window(), Scope, Found);
    CheckInside(Where, Scope, Found);
    CheckPainted(Where, Scope, Picture, Found);
    ReportFindings(Found);
}

// Grabs Scope as the screen shows it (saved as Name.png with
// MV_SCREENSHOT_DIR set) and checks what the picture shows.
inline void ExpectScreenshotShowsItsControls(QWidget* Scope, const QString& Name)
{
    ExpectShowsItsControls(Scope, SaveScreenshot(Scope, Name), Name);
}

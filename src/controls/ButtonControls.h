// Refinements of the platform's check boxes, radio buttons, radio groups,
// edits and memos that the dialogs use instead of the plain ones: a handler
// may rewrite the hint text right before it is shown (OnGetHintStr), the
// multi-line variants wrap their caption, TMultilineCheckBox can refuse the
// user's clicks (DontUncheck), TMyRadioButton ignores Checked changes while
// its form is being shown, and the prompt edits show a grey italic prompt
// while they are empty.
#pragma once

#include "foundation/messages/TExtDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <functional>

// Receives the hint about to be shown and may change it.
using TOnGetHintStr = std::function<void(QWidget* Sender, QString& HintStr)>;

// Shows the tool tip of Control through Handler; false when there is none.
bool ShowHintThrough(QWidget* Control, const TOnGetHintStr& Handler, QEvent* Event);

class TMyCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    TOnGetHintStr OnGetHintStr;

protected:
    bool event(QEvent* Event) override;
};

// Radio buttons of a panel that holds further radio buttons in panels inside
// it get an exclusive button group of their own: Qt counts a panel's radio
// buttons together with those of all panels inside it, so that checking one
// would uncheck a button of an inner panel, and Tab would reach one button
// of them all. Safe to call more than once.
void GroupNestedRadioButtons(QWidget* Root);
// Unchecks a radio button, also the checked one of an exclusive group.
void UncheckRadioButton(QAbstractButton* Button);

// Marks a form as being shown: radio buttons keep their state meanwhile.
void SetFormShowing(QWidget* Form, bool Showing);

class TMyRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;
    TOnGetHintStr OnGetHintStr;
    // Ignored while the form is being shown (SetFormShowing).
    void SetChecked(bool Value);

protected:
    bool event(QEvent* Event) override;
};

// A group box of radio buttons, one per item.
class TMyRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TMyRadioGroup(QWidget* Parent = nullptr);
    const QStringList& Items() const { return FItems; }
    void SetItems(const QStringList& Items);
    // -1 when no item is checked.
    int ItemIndex() const;
    void SetItemIndex(int Value);

signals:
    void Clicked();

private:
    QStringList FItems;
    QList<QRadioButton*> FButtons;
};

// A check box whose caption wraps within its width. Checked set by code
// fires no click; DontUncheck makes the box refuse the user's clicks.
class TMultilineCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TMultilineCheckBox(QWidget* Parent = nullptr);
    TOnGetHintStr OnGetHintStr;
    bool DontUncheck() const { return FDontUncheck; }
    void SetDontUncheck(bool Value) { FDontUncheck = Value; }
    void SetChecked(bool Value);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override;

protected:
    bool event(QEvent* Event) override;
    bool hitButton(const QPoint& Pos) const override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    bool FDontUncheck = false;
};

// A radio button whose caption wraps within its width.
class TMultilineRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit TMultilineRadioButton(QWidget* Parent = nullptr);
    TOnGetHintStr OnGetHintStr;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override;

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
};

// An edit that shows Prompt in grey italic Arial 9 while it is empty and
// does not have the focus (or also with the focus when PromptFocused).
class TPromptEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TPromptEdit(QWidget* Parent = nullptr);
    const QString& Prompt() const { return FPrompt; }
    void SetPrompt(const QString& Value);
    bool PromptFocused() const { return FPromptFocused; }
    void SetPromptFocused(bool Value);
    bool ShowPrompt() const;

signals:
    // Key or mouse release: the selection may have changed.
    void SelChanged();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QString FPrompt;
    bool FPromptFocused = false;
};

// The memo with a prompt, wrapped and aligned by Alignment. Tab moves the
// focus on and puts no tab into the text.
class TPromptMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TPromptMemo(QWidget* Parent = nullptr);
    const QString& Prompt() const { return FPrompt; }
    void SetPrompt(const QString& Value);
    bool PromptFocused() const { return FPromptFocused; }
    void SetPromptFocused(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool ShowPrompt() const;

signals:
    void SelChanged();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QString FPrompt;
    bool FPromptFocused = false;
    TAlignment FAlignment = taLeftJustify;
};

// The font of the prompts: Arial, 9 points, italic; their colour.
QFont PromptFont();
QColor PromptColor();

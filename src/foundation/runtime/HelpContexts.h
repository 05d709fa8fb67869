// The help topic of what the user looks at. Every window, dialog page and
// control that has a help topic of its own names its help context here, in
// one place; F1 and every "Hilfe" button ask the same question of it: the
// context of the control (the focused one for F1, the button for a click),
// else that of the nearest of its parents. A page without a context of its
// own thus shows its dialog's topic.
//
// Pages: a tab widget met from outside its pages (its tab bar) answers with
// the context of the page it shows, and a window, frame or page whose
// controls lie outside its pages (a button bar beside them) follows them
// when SetHelpPages names them. The page shown answers with the context of
// the innermost page shown inside it, or its own.
#pragma once

#include <functional>

class QAbstractButton;
class QWidget;

// The control's own help context (0: none, its parents' counts).
void SetHelpContext(QWidget* Control, int Context);
// Host answers with the context of the page that Pages (a QTabWidget or
// QStackedWidget below Host) shows, wherever that page has one.
void SetHelpPages(QWidget* Host, QWidget* Pages);
// The help context for Control as described above; 0 when nothing names one.
int HelpContextOf(const QWidget* Control);

// The help request: the help viewer installs itself as the handler.
void SetHelpContextHandler(std::function<void(int Context)> Handler);
void ShowHelpContext(int Context);
// Shows the help topic of Control (a "Hilfe" button: the topic F1 shows
// for it).
void ShowHelpOf(const QWidget* Control);
// Makes Button a "Hilfe" button: a click shows its help topic.
void ConnectHelpButton(QAbstractButton* Button);

// Small makers of the named controls the field dialogs lay out by hand.
#pragma once

#include <QString>

class QCheckBox;
class QLabel;
class QRadioButton;
class QWidget;

// A caption on Parent.
QLabel* Caption(const QString& Text, QWidget* Parent);

// Widget with the object name Name.
template <class T>
T* Named(T* Widget, const char* Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

// An empty panel on Parent.
QWidget* Panel(QWidget* Parent, const char* Name);
QRadioButton* Radio(const QString& Text, QWidget* Parent, const char* Name);
QCheckBox* Check(const QString& Text, QWidget* Parent, const char* Name);

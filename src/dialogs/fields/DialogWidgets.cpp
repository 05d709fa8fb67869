/*
 * Builds plain controls for hand-laid dialogs; makers that take a name pass the new widget through
 * Named, captions stay unnamed, and a given Parent owns the result.
 */
#include "dialogs/fields/DialogWidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

QLabel* Caption(const QString& Text, QWidget* Parent)
{
    return new QLabel(Text, Parent);
}

QWidget* Panel(QWidget* Parent, const char* Name)
{
    return Named(new QWidget(Parent), Name);
}

QRadioButton* Radio(const QString& Text, QWidget* Parent, const char* Name)
{
    return Named(new QRadioButton(Text, Parent), Name);
}

QCheckBox* Check(const QString& Text, QWidget* Parent, const char* Name)
{
    return Named(new QCheckBox(Text, Parent), Name);
}

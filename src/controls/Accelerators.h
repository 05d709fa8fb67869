// The underlined letters (accelerators) of menu items: each letter once in a
// menu or a menu bar, so that Alt + letter, or the letter in an open menu,
// always reaches one item.
#pragma once

#include <QChar>
#include <QString>

class QWidget;

// The accelerator of a caption in lower case ("&&" is an ampersand), or a
// null character when it has none.
QChar AcceleratorOf(const QString& Caption);

// Items of Menu (a QMenu or a QMenuBar) whose letter an earlier item took
// get the first free letter or digit of their caption; with AddMissing, so
// do items without one. Items that keep their letter are left as they are.
void MakeAcceleratorsUnique(QWidget* Menu, bool AddMissing = false);

// Keeps the accelerators of Window's menu bar unique now, and those of every
// menu below Window whenever it opens (with the items it shows then).
void KeepMenuAcceleratorsUnique(QWidget* Window);

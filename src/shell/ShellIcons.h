// The pictures of the main window's commands, drawn by the program itself in
// a small flat style so that they are sharp at every scale.
#pragma once

#include <QIcon>
#include <QString>

// The picture of a command by its key ("new", "open", "text", ...); an empty
// icon for an unknown key.
QIcon ShellIcon(const QString& Key);

// Temporary files that a writer keeps beside its target until the finished
// file replaces the target: the writer holds a lock on its temporary file
// for as long as it writes, so that the temporary files a killed writer left
// are told from those another running instance still writes.
#pragma once

#include <QRegularExpression>
#include <QString>

// Marks the open file Fd as being written (an exclusive lock on it, held
// while any descriptor of this opening stays open); false when another
// holds it.
bool HoldAsWriter(int Fd);

// Removes the plain files of Folder whose names match Pattern (the writer's
// own naming) that no writer holds and that were not changed for a minute:
// what writers left that were ended before they finished. A file just made
// whose writer has not taken its lock yet is thus never removed. Links,
// folders and other files stay; failures are ignored.
void RemoveLeftTemporaries(const QString& Folder, const QRegularExpression& Pattern);

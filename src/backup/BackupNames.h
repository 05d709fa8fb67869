// Which names a backup holds: the one rule that decides both which data
// files a backup takes and which entries a restore puts back, so that a
// backup never holds a file that its restore cannot place.
//
// A data file is stored as its folder's name, "\" and its own name
// ("Bilder\Urlaub.jpg"); archives of older versions store the full path
// with its drive ("C:\MVL-Daten\Bilder\Urlaub.jpg"). The folder must be
// one of the folders a backup holds, and the name must be one the archive
// can store: Windows-1252, no control character, no ":" and no "\" (each of
// which would change what the stored name says), at most 103 bytes in all.
#pragma once

#include <QString>
#include <QStringList>

// The data folders below the data root that a backup holds, as they are
// spelt: "Daten", "Layouts", "Bilder", "Grafik".
const QStringList& BackupDataFolders();

// Whether Name is one of the folders a backup holds: "Daten", "Layouts",
// "Bilder", "Grafik" and the common files folder (compared without case).
bool IsBackupFolderName(const QString& Name);

// Why the data file stored under StoredName cannot be put back into its
// folder by a restore (German), empty when it can.
QString BackupNameProblem(const QString& StoredName);

// Path as messages and logs show it: each control character (a tab, a line
// break) as "?".
QString ShownFileName(const QString& Path);

// The program's own medium data files: every medium in a file of its own,
// "K_" + prefix + digits + ".pvd" in the medium folder, a typed value stream
// with the seven medium texts and the recordings. Reading fills the current
// medium; writing and deleting work on the current medium's file.
#pragma once
#include "datasources/MediumData.h"

#include <QString>

// The folder of the medium data files (the "Daten" folder of the user's
// data root, or the folder the user picked a medium from).
extern QString MediumFolder;

// "K_" + Prefix + Digits + ".pvd", or empty when prefix or digits hold a
// character that could take the name out of its folder or that a file name
// cannot hold (a separator, "..", a control character).
QString MediumFileName(const QString& Prefix, const QString& Digits);

// Reads MediumFolder + FileName into the current medium. False (and Error
// set to the read-error text) for a missing, foreign, newer, damaged or
// over-full file; the current medium is then unchanged.
bool ReadMediumFile(const QString& FileName, QString* Error = nullptr);
// Reads a medium file into Medium without touching the current medium.
bool ReadMediumFileInto(const QString& Path, TMediumData& Medium, QString* Error = nullptr);
// Writes the current medium to its file, replacing an old one in one step.
// Raises EWriteError when the file cannot be written (the old file stays),
// or when prefix and digits make no safe file name.
void WriteMediumFile();
// Deletes the current medium's file; the outcome is not reported.
void DeleteMediumFile();

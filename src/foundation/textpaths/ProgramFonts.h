// Start-up step that makes the fonts the program relies on visible: the
// symbol fonts (Wingdings, Symbol, Marlett, ...) that live in a folder the
// system's font configuration does not scan are registered with both the
// outline font layer and Qt's font database.
#pragma once
#include <QStringList>

// The extra font folders looked at by RegisterProgramFonts.
QStringList ProgramFontFolders();

// Registers one font file with the outline font layer and with Qt's font
// database; false when neither takes it.
bool RegisterFontFile(const QString& File);

// The installed family that serves a family name: the name itself when it is
// installed (directly or through a metric twin), else the family the font
// configuration substitutes for it.
QString ResolveFontFamilyName(const QString& Family);

// Registers the outline fonts of ProgramFontFolders(); safe to call more than
// once (later calls do nothing). Returns the number of font files added by
// this call.
int RegisterProgramFonts();

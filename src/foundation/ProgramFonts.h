// Start-up step that makes the fonts the program relies on visible: the
// symbol fonts (Wingdings, Symbol, Marlett, ...) that live in a folder the
// system's font configuration does not scan are registered with both the
// outline font layer and Qt's font database.
#pragma once
#include <QStringList>

// The extra font folders looked at by RegisterProgramFonts.
QStringList ProgramFontFolders();

// Registers the outline fonts of ProgramFontFolders(); safe to call more than
// once (later calls do nothing). Returns the number of font files added by
// this call.
int RegisterProgramFonts();

// The length limit of a one-line input in whole characters: what is typed,
// pasted or set beyond the limit is left out before the cursor, a character
// outside the basic plane or a letter with its marks never halved (the
// edit's own maximum length cuts between UTF-16 units).
#pragma once

class QLineEdit;

// Limits Edit to MaxLength UTF-16 units; 0 or less: no limit.
void LimitLineEdit(QLineEdit* Edit, int MaxLength);

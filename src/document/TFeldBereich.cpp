/*
 * Defines the two globals, starting with no layout and no reading.
 */
#include "document/TFeldBereich.h"

TFeldLayout* FeldLayout = nullptr;
int ReadingListIndex = -1;

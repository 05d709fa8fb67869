// Cutting user text only between the characters the user sees: a letter
// with its combining marks, a character outside the basic plane (two UTF-16
// units) and an emoji sequence each stay whole (grapheme clusters).
#pragma once
#include <QString>
#include <QStringView>

// The last place at or before Position (a UTF-16 index, clamped to the
// text) where Text may be cut.
qsizetype GraphemeCutAtOrBefore(QStringView Text, qsizetype Position);
// The character the user sees that covers the UTF-16 unit at Index (empty
// outside the text).
QStringView GraphemeAt(QStringView Text, qsizetype Index);
// At most Max UTF-16 units from the start of Text, never half a character.
QString LeftWhole(const QString& Text, qsizetype Max);
// Text without its last character (all of it).
void ChopLastGrapheme(QString& Text);

// Colour functions shared by the colour boxes, the colour dialog, the numeric
// inputs and the field dialogs: the table of named colours with their German
// names, a brightness measure, random colours of a brightness class, a blend
// of two colours and conversions between colour values, their red, green and
// blue bytes and hue, saturation and value.
//
// Colours here are platform colour values: red in the lowest byte, then green,
// then blue; values with the top bit set are system colours, resolved to the
// current RGB where a function needs the channels.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

// No colour and automatic colour (the markers of the drawing surface too).
constexpr quint32 NamedNoColor = 0x1FFFFFFFu;
constexpr quint32 NamedAutoColor = 0x20000000u;

struct TNamedColor
{
    const char* Name; // UTF-8
    quint32 Color;    // 0x00BBGGRR
};

// The 144 named colours in table order.
const TNamedColor* NamedColorTable();
int NamedColorCount();

// The German name of a colour: "(keine)" and "Automatisch" for the markers,
// the first table row with the colour, else "<Ohne Namen>" or, when HexWhenUnnamed,
// "#RRGGBB".
QString ColorToName(quint32 Color, bool HexWhenUnnamed = false);
// The colour of a German name from the table; false when unknown.
bool NameToColor(const QString& Name, quint32& Color);

// 0..255: (77 red + 151 green + 28 blue) div 256, system colours resolved.
int ColorBrightness(quint32 Color);

// The brightness range of a class (its low seven bits): 1 192..255, 2 128..255,
// 3 64..192, 4 0..128, 5 0..64, any other 0..255 (bounds included).
void BrightnessClassRange(int BrightnessClass, int& Low, int& High);
// A random colour of the class from the program's generator; unless
// AllowGrey, no two channels lie within 32 of each other.
quint32 RandomColor(int BrightnessClass, bool AllowGrey);
// The six classes for a selection box, with the class number as object.
void FillBrightnessFilterList(QList<QPair<QString, int>>& List);

// Per channel C1 + Percent × ((C2 − C1) / 100); 0 gives C1, 100 gives C2.
quint32 BlendColors(quint32 C1, quint32 C2, int Percent);

void ColorToRGBBytes(quint32 Color, quint8& Red, quint8& Green, quint8& Blue);
quint32 MakeColor(quint8 Red, quint8 Green, quint8 Blue);
// Hue, saturation and value each 0..255.
void RGBToHSV(quint8 Red, quint8 Green, quint8 Blue, quint8& Hue, quint8& Sat, quint8& Val);
void HSVToRGB(quint8 Hue, quint8 Sat, quint8 Val, quint8& Red, quint8& Green, quint8& Blue);
quint32 HSVToColor(quint8 Hue, quint8 Sat, quint8 Val);
// The largest of the three channels.
int ColorHSVValue(quint32 Color);

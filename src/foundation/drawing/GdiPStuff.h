// The colour rule between platform colours and ARGB, the program-wide GDI+
// objects that the drawing code reconfigures before each use, and small
// helpers for any GDI+ surface.
//
// The shared objects live from their first use to the end of the program;
// all drawing runs on the user-interface thread, so they need no lock.
// Every user sets colour, width, dash or alignment right before drawing and
// relies on nothing a previous user left.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPHatchBrush.h"
#include "platform/gdiplus/TGPImageAttributes.h"
#include "platform/gdiplus/TGPPen.h"
#include "platform/gdiplus/TGPStringFormat.h"

// ---------------------------------------------------------------- colours

// Platform colour markers.
constexpr quint32 clNone = 0x1FFFFFFFu;
constexpr quint32 clTransparentMarker = 0x10FFFFFFu;
constexpr quint32 clAutomatic = 0x20000000u;

// A platform colour (0x00BBGGRR, or a system colour 0x800000nn) as opaque
// ARGB; clNone and the transparency marker give 0.
ARGB ColorToARGB(quint32 Color);
// The current RGB of a system colour index (0x00BBGGRR).
quint32 SystemColorRGB(int Index);
// Brightness 0..255: (77 red + 151 green + 28 blue) div 256.
int ARGBBrightness(ARGB Color);
// ARGB -> platform colour: alpha dropped, channels as 0x00BBGGRR.
quint32 ARGBToColor(ARGB Color);
// Alpha and platform colour -> ARGB (system colours resolved).
ARGB MakeARGBFromColor(quint8 Alpha, quint32 Color);

// The screen resolution: pixels per inch, horizontal and vertical. It is
// read once, when the program starts (ReadScreenResolution) or at the first
// question after the application object exists, and every caller uses this
// one value; 96 without a screen.
float ScreenPixelsPerInch();
float ScreenPixelsPerInchY();
void ReadScreenResolution();

// ---------------------------------------------------------------- shared objects

TGPPen& SharedPen();                      // opaque black, width 1
TGPSolidBrush& SharedBrush();             // opaque black
TGPSolidBrush& SharedWhiteBrush();        // opaque white
TGPSolidBrush& SharedBlackBrush();        // opaque black
TGPSolidBrush& SharedGreyBrush();         // opaque 0x808080
TGPHatchBrush& SharedCheckerBrush();      // large checkerboard 0xFFA9A9A9 on 0xFFC0C0C0
TGPStringFormat& SharedTrimWordFormat();  // default flags, trimming by word
TGPStringFormat& SharedCenterFormat();    // centred both ways
TGPStringFormat& SharedAlignFormat();     // generic typographic; alignment set per call
TGPFontFamily& SharedArialFamily();       // "Arial"
TGPImageAttributes& SharedGreyAttributes(); // the grey colour matrix

// Rows R, G, B: 0.3, 0.59, 0.11 into each colour output; alpha unchanged.
TGPColorMatrix GreyColorMatrix();

// ---------------------------------------------------------------- helpers

// Fills a copy of Path moved by Offset.
void FillPathTranslated(TGPGraphics& Graphics, const TGPBrush& Brush, const TGPGraphicsPath& Path, const TGPPointF& Offset);
// Turns the world about Centre by AngleDegrees (prepended); nothing for 0.
void RotateAroundPoint(TGPGraphics& Graphics, const TGPPointF& Centre, float AngleDegrees);
// Colour, width and dash style of SharedPen, flat dash caps.
void PrepareSharedPenARGB(ARGB Color, TGPDashStyle DashStyle, float Width);
void PrepareSharedPen(quint32 Color, TGPDashStyle DashStyle, float Width);

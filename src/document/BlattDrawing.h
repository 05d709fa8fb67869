// Drawing a sheet kind on the sheet of its sheet type: the drawers of the
// seven kinds (members of TBlattInfo, defined here), the whole-sheet view
// with serial contents, the on-screen fold marks of an area, the hatching of
// the printer's unprintable margins and the disc tray's centring pattern.
#pragma once

class TBlattInfo;
class TBlattLinien;
class TGPGraphics;
class TLayoutBereich;
class TLayoutDocument;
class TMyGraphics;
class TPrinter;
struct TKassInfo;

// The view option "Datenquelle: variable Inhalte" (setting "DQVariabel"):
// in the whole-sheet view each item position shows the next medium of the
// data source's selection list.
extern bool VariableContentsOption;

// What serial contents need of the data sources; the data-source module
// sets these at start-up. Each may be left empty (no serial contents).
struct TSerialMediaHooks
{
    // Number of media in the selection list and the entry at an index.
    int (*SelectionCount)() = nullptr;
    TKassInfo* (*SelectionItem)(int index) = nullptr;
    // Loads a medium of a sibling database (data source kind 1 or 2) into
    // the print data, by the configured database version.
    void (*LoadMedium)(int dataSourceKind, TKassInfo* medium) = nullptr;
};
extern TSerialMediaHooks SerialMediaHooks;

// The whole-sheet view: the sheet filled (light cyan for labels, light grey
// otherwise), then every item of the sheet type (labels, inlays, covers) or
// the one drawing of the other kinds, each with the next serial medium.
// Medium and Index: the current medium of the selection list and its index,
// or none and -1.
void DrawSheetView(const TBlattInfo& info, TMyGraphics& graphics, const TLayoutDocument& document,
                   const TBlattLinien& lines, TKassInfo* medium, int index);

// Serial contents per item: unless the variable-contents option is off, the
// document uses its own medium files or no medium is given, loads Medium
// into the print data and moves Index and Medium on to the next entry of
// the selection list (none after the last one).
void AdvanceSerialMedium(const TLayoutDocument& document, int& index, TKassInfo*& medium);

// The fold marks of an area in the page view (view option "&Knicklinien"):
// the spine folds of inlay areas 3 and 4, the middle fold of booklets;
// each line yellow, then dashed navy on top.
void DrawFoldMarks(const TLayoutBereich& bereich, TGPGraphics& graphics);

// Yellow diagonal cross hatching of the strips of the sheet that the
// printer cannot print on (its unprintable margins and whatever lies beyond
// its paper).
void DrawUnprintableMargins(const TBlattInfo& info, TGPGraphics& graphics, const TPrinter& printer);

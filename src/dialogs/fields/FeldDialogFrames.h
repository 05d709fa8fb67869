// What several field dialogs do alike with their shared frames.
#pragma once

#include "controls/ColorStuff.h"
#include "dialogs/framework/RangeMessage.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QRadioButton;
class QString;
class QWidget;
class TFeldBasis;
class TFeldDialog;
class TExtDialog;
class TFeldFlaeche;
class TFeldTextBasis;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;
class TFraSchatten;
class TFraSchrift;
class TFraSchriftEffekte;
class TFraText;
class TFraTextInfos;
class TFloatInput;
class TFontInfo;
class TIntInput;
class TVarnColorBox;

// Connects the position and size frame to the dialog's field: the area,
// the angle, the size and the position are written into the field as they
// change, each followed by Changed (DlgAutoUpdate); typing only enables the
// button bar.
void ConnectPositionFrame(TFeldDialog& Dialog, TFraLageGroesse& Frame);
// Connects the position frame as ConnectPositionFrame and writes its inner
// margin into the field; with Relayout the field then lays its text out
// again. Each change ends in Changed (DlgAutoUpdate).
void ConnectMarginPositionFrame(TFeldDialog& Dialog, TFraLageGroesse& Frame, bool Relayout);
// Connects the position frame as ConnectMarginPositionFrame for a field
// whose font can follow its area's: a new area gives the font frame the
// area's font (AreaFont) and then runs AreaChanged (where set) before the
// change is reported.
void ConnectFontPositionFrame(TFeldDialog& Dialog, TFraLageGroesse& Frame, bool Relayout, TFraSchrift& Font,
                              const std::function<const TFontInfo&()>& AreaFont,
                              const std::function<void()>& AreaChanged = {});
// Connects the position frame as ConnectFontPositionFrame for a field that
// sets a text (a TFeldTextBasis): a changed margin lays the text out again,
// and a new area also renews the text frame's style buttons and memo font.
void ConnectTextPositionFrame(TFeldDialog& Dialog, TFraLageGroesse& Frame, TFraSchrift& Font, TFraText& Text);

// A page of the object name Name showing Frame alone.
QWidget* MakeFramePage(const char* Name, QWidget* Frame);

// The page "Rahmen + Füllung" of the fields with outline and fill: the check
// box "Rahmen und Füllung mit dem Feld drehen" above the outline and the
// fill frame. A click on the check box writes the field's flag.
struct TOutlineFillPage
{
    QWidget* Page = nullptr;
    QCheckBox* CBMitDrehen = nullptr;
    TFraRahmen3* FraRahmen = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
};
TOutlineFillPage MakeOutlineFillPage(TFeldDialog& Dialog);
// Connects the outline and fill frames of the page to the dialog's field:
// the outline flag follows the outline frame, and a changed outline lets
// the field lay out its text again; each change ends in Changed
// (DlgAutoUpdate).
void ConnectOutlineFillPage(TFeldDialog& Dialog, const TOutlineFillPage& Page);
// Loads the page from the field: outline, fill and the turn flag.
void LoadOutlineFillPage(const TOutlineFillPage& Page, TFeldFlaeche& Feld);

// The three last pages of the fields that show a text in an area:
// "Rahmen + Füllung" (help 88), "Feldschatten" (255) and "Lage + Größe des
// Feldes" (2), which the dialog adds in this order.
struct TAreaTextPages
{
    TOutlineFillPage Outline;
    QWidget* TSSchatten = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;
};
TAreaTextPages MakeAreaTextPages(TFeldDialog& Dialog);
// Connects the pages to the dialog's field: outline and fill as
// ConnectOutlineFillPage, the shadow's changes end in Changed, the position
// frame writes into the field and its inner margin goes to SetMargin, which
// reports the change itself.
void ConnectAreaTextPages(TFeldDialog& Dialog, const TAreaTextPages& Pages,
                          const std::function<void(float Margin)>& SetMargin);
// Loads outline, fill, turn flag, shadow, and position and size.
void LoadAreaTextPages(const TAreaTextPages& Pages, TFeldFlaeche& Feld);

// The text frames of the fields that set a text inside their outline (form
// and shape): the text entry frame with the font and layout frames it works
// with, and the text effects.
struct TTextFrames
{
    TFraText* FraText = nullptr;
    TFraSchrift* FraSchrift = nullptr;
    TFraSchriftEffekte* FraSchriftEffekte = nullptr;
    TFraTextInfos* FraTextInfos = nullptr;
};
// Connects the frames to the dialog's field: the font frame stores the font
// mode, the effects and layout frames let the field lay its text out again
// (the memo takes the layout's alignment), each ending in Changed
// (DlgAutoUpdate); the effects count the field's characters above the
// blank (at least 4); typing only enables the button bar.
void ConnectTextFrames(TFeldDialog& Dialog, const TTextFrames& Frames);
// Loads the frames from the field: the font with "Feldschrift auswählen:"
// and the text as sample, the effects, the layout with the offered modes of
// Options, and the text.
void LoadTextFrames(const TTextFrames& Frames, TFeldTextBasis& Feld, int Options);

// The pages "Feldschatten" and "Lage + Größe des Feldes" of a field that
// shows a metafile or an object. A field outside an area has neither: its
// pages are hidden and left out of the tab popup. In an area the position
// frame writes into the field; the shadow frame's changes end in Changed.
struct TShadowPositionPages
{
    QWidget* TSSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;
};
// Makes both pages; the position frame offers the inner margin of a text
// only with Margin (a metafile or an object fills its field).
TShadowPositionPages MakeShadowPositionPages(bool Margin = false);
// Connects the frames for the dialog's field and shows or hides the pages
// (the dialog then lists its pages in the tab popup again); true when the
// field belongs to an area.
bool ConnectShadowPositionPages(TFeldDialog& Dialog, const TShadowPositionPages& Pages);
// Loads the shadow and, for a field in an area, the position frame.
void LoadShadowPositionPages(const TShadowPositionPages& Pages, TFeldBasis& Feld);
// The page an opening shows: a hidden page gives way to the first.
int VisibleOpeningPage(const TFeldDialog& Dialog, int Page);

// The group of how a picture fills its field: "Seitenverhältnis
// beibehalten" or filling it completely (captioned StretchCaption). A click
// on either writes the field's stretch flag through Store and ends in
// Changed.
struct TScaleGroup
{
    QGroupBox* Group = nullptr;
    QRadioButton* RBScale = nullptr;
    QRadioButton* RBStretch = nullptr;
};
TScaleGroup MakeScaleGroup(TFeldDialog& Dialog, QWidget* Parent, const QString& Title, const QString& StretchCaption,
                           const std::function<void(bool Stretch)>& Store);

// Readies an open dialog for one existing metafile (EMF or WMF): the
// program's own dialog, read-only, with its German filters and buttons.
void PrepareMetafileDialog(QFileDialog& Dialog);

// The five dash styles of separator lines.
inline constexpr int DashStyleCount = 5;
// A list of the dash styles, each drawn as a sample line (grey while the
// list is disabled); the item's index is the style.
QComboBox* MakeDashStyleBox(QWidget* Parent, const char* Name);

// The row "nur die ersten" Count "Aufnahmen berücksichtigen" of the dialogs
// that list recordings.
QHBoxLayout* MakeRecordingCountRow(QWidget* Parent, TIntInput* Count);
// Lays out the settings of a separator line on Panel: thickness and colour,
// length (captioned LengthCaption) and dash style.
QGridLayout* LayOutSeparatorSettings(QWidget* Panel, TFloatInput* Thickness, TVarnColorBox* Colour,
                                     const QString& LengthCaption, TFloatInput* Length, QComboBox* Style);


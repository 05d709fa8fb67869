/*
 * Copies the widgets of ready-made pages into the dialog's members and adds those pages in a fixed
 * order.
 */
#include "dialogs/fields/FramePagesDialog.h"

TFramePagesDialog::TFramePagesDialog(TFeldDialogMemory& Memory, QWidget* Parent) : TFeldDialog(Memory, Parent) {}

void TFramePagesDialog::AddFramePages(const TOutlineFillPage& Outline, const TShadowPositionPages& Pages,
                                      const QString& ShadowCaption, int ShadowHelp)
{
    // Only pointers are copied, and until this runs the members are null, so a derived dialog must
    // call it before it uses FraRahmen, FraSchatten or the others.
    TSRahmenFuellung = Outline.Page;
    CBMitDrehen = Outline.CBMitDrehen;
    FraRahmen = Outline.FraRahmen;
    FraFuellung = Outline.FraFuellung;
    AddPage(TSRahmenFuellung, QStringLiteral("Rahmen + Füllung"), 88);
    TSSchatten = Pages.TSSchatten;
    FraSchatten = Pages.FraSchatten;
    AddPage(TSSchatten, ShadowCaption, ShadowHelp);
    TSLageGroesse = Pages.TSLageGroesse;
    FraLageGroesse = Pages.FraLageGroesse;
    AddPage(TSLageGroesse, QStringLiteral("Lage + Größe des Feldes"), 2);
}

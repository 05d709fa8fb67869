// The common part of the dialogs of fields that show a metafile or an object
// inside their outline: how the content fills the field ("Seitenverhältnis
// beibehalten" or filling it), the page "Rahmen + Füllung" and, for a field
// in an area, the pages "Feldschatten" and "Lage + Größe des Feldes".
#pragma once

#include "dialogs/fields/FramePagesDialog.h"

class QGroupBox;
class QRadioButton;
class TFeldFlaeche;

class TFramedFieldDialog : public TFramePagesDialog
{
    Q_OBJECT

public:
    QRadioButton* RBScale = nullptr;
    QRadioButton* RBStretch = nullptr;

protected:
    TFramedFieldDialog(TFeldDialogMemory& Memory, QWidget* Parent);

    // The group of how the content fills the field (as MakeScaleGroup),
    // whose buttons become RBScale and RBStretch.
    QGroupBox* MakeScale(QWidget* Parent, const QString& Title, const QString& StretchCaption,
                         const std::function<void(bool Stretch)>& Store);
    // Adds "Rahmen + Füllung", "Feldschatten" and "Lage + Größe des
    // Feldes" after the dialog's own pages (as AddFramePages).
    void BuildFramePages();
    // Loads outline, fill, shadow, position and the stretch choice.
    void LoadFramePages(TFeldFlaeche& Feld, bool Stretch);

    void ConnectFrames() override;
    int OpeningPage(int Page) const override;

private:
    TOutlineFillPage FOutline;
    TShadowPositionPages FAreaPages;
};

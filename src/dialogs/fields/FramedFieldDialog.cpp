/*
 * Gathers what dialogs share when their field's content is either scaled or stretched. A derived
 * dialog makes the choice with MakeScale, appends the frame pages with BuildFramePages and fills
 * everything with LoadFramePages. MakeScale has to run before LoadFramePages, which checks RBScale
 * or RBStretch, and both are null until then.
 */
#include "dialogs/fields/FramedFieldDialog.h"

#include "document/TFeldFlaeche.h"

#include <QRadioButton>

TFramedFieldDialog::TFramedFieldDialog(TFeldDialogMemory& Memory, QWidget* Parent) : TFramePagesDialog(Memory, Parent)
{
}

QGroupBox* TFramedFieldDialog::MakeScale(QWidget* Parent, const QString& Title, const QString& StretchCaption,
                                         const std::function<void(bool Stretch)>& Store)
{
    const TScaleGroup Scale = MakeScaleGroup(*this, Parent, Title, StretchCaption, Store);
    RBScale = Scale.RBScale;
    RBStretch = Scale.RBStretch;
    return Scale.Group;
}

void TFramedFieldDialog::BuildFramePages()
{
    FOutline = MakeOutlineFillPage(*this);
    FAreaPages = MakeShadowPositionPages();
    AddFramePages(FOutline, FAreaPages);
    BuildTabMenu();
}

void TFramedFieldDialog::LoadFramePages(TFeldFlaeche& Feld, bool Stretch)
{
    LoadOutlineFillPage(FOutline, Feld);
    LoadShadowPositionPages(FAreaPages, Feld);
    (Stretch ? RBStretch : RBScale)->setChecked(true);
}

void TFramedFieldDialog::ConnectFrames()
{
    ConnectOutlineFillPage(*this, FOutline);
    ConnectShadowPositionPages(*this, FAreaPages);
    // The tab menu is built again here, after both page groups are connected.
    BuildTabMenu();
}

int TFramedFieldDialog::OpeningPage(int Page) const
{
    return VisibleOpeningPage(*this, Page);
}

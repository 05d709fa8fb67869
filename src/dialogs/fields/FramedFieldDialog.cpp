#include "dialogs/fields/FramedFieldDialog.h"

#include "document/TFeldFlaeche.h"

#include <QRadioButton>

TFramedFieldDialog::TFramedFieldDialog(TFeldDialogMemory& Memory, QWidget* Parent) : TFeldDialog(Memory, Parent) {}

QGroupBox* TFramedFieldDialog::MakeScale(QWidget* Parent, const QString& Title, const QString& StretchCaption,
                                         const std::function<void(bool Stretch)>& Store)
{
    const TScaleGroup Scale = MakeScaleGroup(*this, Parent, Title, StretchCaption, Store);
    RBScale = Scale.RBScale;
    RBStretch = Scale.RBStretch;
    return Scale.Group;
}

void TFramedFieldDialog::AddFramePages()
{
    FOutline = MakeOutlineFillPage(*this);
    TSRahmenFuellung = FOutline.Page;
    CBMitDrehen = FOutline.CBMitDrehen;
    FraRahmen = FOutline.FraRahmen;
    FraFuellung = FOutline.FraFuellung;
    AddPage(TSRahmenFuellung, QStringLiteral("Rahmen + Füllung"), 88);
    FAreaPages = MakeShadowPositionPages();
    TSSchatten = FAreaPages.TSSchatten;
    TSLageGroesse = FAreaPages.TSLageGroesse;
    FraSchatten = FAreaPages.FraSchatten;
    FraLageGroesse = FAreaPages.FraLageGroesse;
    AddPage(TSSchatten, QStringLiteral("Feldschatten"), 255);
    AddPage(TSLageGroesse, QStringLiteral("Lage + Größe des Feldes"), 2);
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
    BuildTabMenu();
}

int TFramedFieldDialog::OpeningPage(int Page) const
{
    return VisibleOpeningPage(*this, Page);
}

#include "dialogs/fill/TFillKindFrame.h"

#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/DlgColors.h"
#include "controls/TImgButton.h"
#include "fills/TGPMusterBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TFillKindFrame::TFillKindFrame(QWidget* Parent, const QString& Name, QSize Size) : QWidget(Parent)
{
    setObjectName(Name);
    resize(Size);
    GBFuellung = new QGroupBox(QStringLiteral(" Füllung: "), this);
    GBFuellung->setObjectName(QStringLiteral("GBFuellung"));
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    Outer->addWidget(GBFuellung);

    RBKeine = MakeRadio(QStringLiteral("Keine"), "RBKeine");
    RBKeine->setChecked(true);
    RBBild = MakeRadio(QStringLiteral("Bild:"), "RBBild");
    BtnBild = new TImgButton(GBFuellung);
    BtnBild->setObjectName(QStringLiteral("BtnBild"));
    BtnBild->setText(QStringLiteral("Bild-Infos"));
    RBFarbe = MakeRadio(QStringLiteral("Farbe:"), "RBFarbe");
    CBFarbe = new TColorBlend(GBFuellung);
    CBFarbe->setObjectName(QStringLiteral("CBFarbe"));
    CBFarbe->SetBtnWidths(85);
    CBFarbe->setMinimumHeight(24);
    for (auto Box : {&TColorBlend::OnColorBox1Click, &TColorBlend::OnColorBox2Click})
        CBFarbe->*Box = [this](QObject*, quint32& Color, quint8& Alpha, bool& Chosen) {
            Chosen = TDlgColors::ExecuteWithAlpha(Color, Alpha, window());
        };
    RBMuster = MakeRadio(QStringLiteral("Textur:"), "RBMuster");
    MBMuster = new TGPMusterBox(GBFuellung);
    MBMuster->setObjectName(QStringLiteral("MBMuster"));
    MBMuster->SetBtnWidth(85);
    MBMuster->setMinimumHeight(24);
    RBSchraffur = MakeRadio(QStringLiteral("Schraffur:"), "RBSchraffur");
    PnSchraffur = new QWidget(GBFuellung);
    PnSchraffur->setObjectName(QStringLiteral("PnSchraffur"));
    CBVGFarbe = MakeColourBox(PnSchraffur, "CBVGFarbe");
    CBSchraffur = new TGPHatchStyleBox(PnSchraffur);
    CBSchraffur->setObjectName(QStringLiteral("CBSchraffur"));
    CBSchraffur->FillItems();
    CBHGFarbe = MakeColourBox(PnSchraffur, "CBHGFarbe");
    auto* HatchRow = new QHBoxLayout(PnSchraffur);
    HatchRow->setContentsMargins(0, 0, 0, 0);
    HatchRow->addWidget(CBVGFarbe);
    HatchRow->addWidget(CBSchraffur, 1);
    HatchRow->addWidget(CBHGFarbe);

    FGrid = new QGridLayout(GBFuellung);
    FGrid->setContentsMargins(6, 4, 6, 4);
    FGrid->setVerticalSpacing(2);
    FGrid->addWidget(RBKeine, 0, 0);
    FGrid->addWidget(RBBild, 0, 1, Qt::AlignRight);
    FGrid->addWidget(BtnBild, 0, 2);
    FGrid->addWidget(RBFarbe, 1, 0);
    FGrid->addWidget(CBFarbe, 1, 1, 1, 2);
    FGrid->addWidget(RBMuster, 2, 0);
    FGrid->addWidget(MBMuster, 2, 1, 1, 2);
    FGrid->addWidget(RBSchraffur, 3, 0);
    FGrid->addWidget(PnSchraffur, 3, 1, 1, 2);
    FGrid->setColumnStretch(1, 1);
}

QRadioButton* TFillKindFrame::MakeRadio(const QString& Caption, const char* Name)
{
    auto* B = new QRadioButton(Caption, GBFuellung);
    B->setObjectName(QString::fromLatin1(Name));
    return B;
}

TVarnColorBox* TFillKindFrame::MakeColourBox(QWidget* Parent, const char* Name)
{
    auto* Box = new TVarnColorBox(Parent);
    Box->setObjectName(QString::fromLatin1(Name));
    Box->setMinimumSize(70, 24);
    Box->OnBtnClick = [Box](QObject*, quint32& Color, quint8& Alpha, bool& Chosen) {
        Chosen = TDlgColors::ExecuteWithAlpha(Color, Alpha, Box->window());
    };
    return Box;
}

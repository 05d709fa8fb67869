#include "shell/TFrmInfobox.h"

#include "foundation/runtime/Basics.h"
#include "foundation/startup/ProductConstants.h"
#include "shell/TFrmWillkommen.h"
#include "shell/TLabel3D.h"
#include "foundation/runtime/HelpContexts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFrmInfobox::TFrmInfobox(QWidget* Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmInfobox"));
    setWindowTitle(ProductName);
    SetHelpContext(this, 603);
    setModal(true);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(12, 12, 12, 12);
    auto* Picture = new QLabel(this);
    Picture->setObjectName(QStringLiteral("ImgProgram"));
    Picture->setPixmap(ProgramPicture());
    Layout->addWidget(Picture);
    LbVersion = new TLabel3D(QStringLiteral("Version ") + VersionText, this);
    LbVersion->setObjectName(QStringLiteral("LbVersion"));
    LbNotice = new TLabel3D(NoticeLine, this);
    LbNotice->setObjectName(QStringLiteral("LbNotice"));
    Layout->addWidget(LbVersion);
    Layout->addWidget(LbNotice);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    auto* Row = new QHBoxLayout;
    Row->addStretch(1);
    Row->addWidget(BtnOK);
    Row->addStretch(1);
    Layout->addLayout(Row);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(sizeHint());
}

void ShowInfoBox()
{
    TFrmInfobox Box(QApplication::activeWindow());
    if (QApplication::activeWindow())
        CenterFormOnMainForm(&Box);
    else if (const QScreen* Screen = QGuiApplication::primaryScreen())
        Box.move(Screen->availableGeometry().center() - Box.rect().center());
    Box.exec();
}

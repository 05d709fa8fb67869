#include "shell/TFrmWillkommen.h"

#include "foundation/startup/ProductConstants.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmWillkommen::TFrmWillkommen(const QString& Proposal, int StartChoice, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmWillkommen"));
    setWindowTitle(ProductName);
    setModal(true);

    auto* Border = new QFrame(this);
    Border->setFrameShape(QFrame::Box);
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    Outer->addWidget(Border);

    auto* Layout = new QVBoxLayout(Border);
    Layout->setContentsMargins(20, 16, 20, 16);
    Layout->setSpacing(10);
    auto* Title = new QLabel(ProductName, Border);
    QFont TitleFont = Title->font();
    TitleFont.setPointSizeF(TitleFont.pointSizeF() * 2.2);
    TitleFont.setBold(true);
    Title->setFont(TitleFont);
    auto* LbVersion = new QLabel(QStringLiteral("Version ") + VersionText, Border);
    LbVersion->setObjectName(QStringLiteral("LbVersion"));
    auto* Notice = new QLabel(NoticeLine, Border);
    Notice->setWordWrap(true);
    Layout->addWidget(Title);
    Layout->addWidget(LbVersion);
    Layout->addWidget(Notice);
    auto* Question = new QLabel(QStringLiteral("Möchten Sie ..."), Border);
    Layout->addSpacing(6);
    Layout->addWidget(Question);

    RBLastLayout = new QRadioButton(Border);
    RBLastLayout->setObjectName(QStringLiteral("RBLastLayout"));
    RBOldLayout = new QRadioButton(
        QStringLiteral("... eine vorhandene Layout-Datei auswählen und das Programm damit starten?"), Border);
    RBOldLayout->setObjectName(QStringLiteral("RBOldLayout"));
    RBNewLayout = new QRadioButton(QStringLiteral("... das Programm mit einem neuen (leeren) Layout starten?"), Border);
    RBNewLayout->setObjectName(QStringLiteral("RBNewLayout"));

    // The last document: its caption names the file; a long name goes on a
    // line of its own, shortened in the middle.
    const QString Path = Proposal.isEmpty() ? QString() : MakeLayoutPath(Proposal);
    if (Proposal.isEmpty() || !QFileInfo::exists(Path)) {
        RBLastLayout->setText(QStringLiteral("... das Programm mit der zuletzt gespeicherten Layout-Datei starten?"));
        RBLastLayout->setEnabled(false);
        if (StartChoice == 0)
            StartChoice = 1;
    } else if (Proposal.size() < 15) {
        RBLastLayout->setText(QStringLiteral("... mit der zuletzt gespeicherten Layout-Datei \"%1\" starten?").arg(Proposal));
    } else {
        const QString Short = QFontMetrics(font()).elidedText(Proposal, Qt::ElideMiddle, 400);
        RBLastLayout->setText(
            QStringLiteral("... mit der zuletzt gespeicherten Layout-Datei\n\"%1\" starten?").arg(Short));
    }
    for (QRadioButton* B : {RBLastLayout, RBOldLayout, RBNewLayout})
        Layout->addWidget(B);
    (StartChoice == 0 ? RBLastLayout : StartChoice == 1 ? RBOldLayout : RBNewLayout)->setChecked(true);

    BtnStart = new QPushButton(QStringLiteral("&Starten"), Border);
    BtnStart->setObjectName(QStringLiteral("BtnStart"));
    BtnStart->setDefault(true);
    BtnBeenden = new QPushButton(QStringLiteral("&Beenden"), Border);
    BtnBeenden->setObjectName(QStringLiteral("BtnBeenden"));
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(BtnStart);
    Buttons->addWidget(BtnBeenden);
    Layout->addSpacing(8);
    Layout->addLayout(Buttons);

    connect(BtnStart, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnBeenden, &QPushButton::clicked, this, &QDialog::reject);
    // A click on a choice starts at once.
    for (QRadioButton* B : {RBLastLayout, RBOldLayout, RBNewLayout})
        connect(B, &QRadioButton::clicked, this, &QDialog::accept);
}

int TFrmWillkommen::StartChoice() const
{
    if (RBLastLayout->isChecked())
        return 0;
    if (RBOldLayout->isChecked())
        return 1;
    return 2;
}

bool ShowStartWindow(const QString& Proposal, int& StartChoice)
{
    TFrmWillkommen Window(Proposal, StartChoice);
    Window.adjustSize();
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        Window.move(Screen->availableGeometry().center() - Window.rect().center());
    if (Window.exec() != QDialog::Accepted)
        return false;
    StartChoice = Window.StartChoice();
    return true;
}

#include "shell/TFrmEditTextRect.h"

#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "shapes/TGPExtPolygons.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmEditTextRect::TFrmEditTextRect(QWidget* Parent) : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmEditTextRect"));
    setWindowTitle(QStringLiteral("Ausgaberechteck für die Textausgabe bearbeiten:"));
    SetHelpContext(this, 116);
    auto Make = [this](const char* Name, const QString& Caption, const QString& Hint,
                       void (TGPExtPolygons::*Operation)()) {
        auto* B = new QPushButton(Caption, this);
        B->setObjectName(QString::fromLatin1(Name));
        B->setToolTip(Hint);
        if (Operation)
            connect(B, &QPushButton::clicked, this, [this, Operation] {
                if (!FPolygons)
                    return;
                (FPolygons->*Operation)();
                if (FRepaint)
                    FRepaint();
            });
        return B;
    };
    const QString InStandard = QStringLiteral("\ninnerhalb des Standard-Rechtecks.");
    const QString OnStandard = QStringLiteral("\nauf den Rand des Standard-Rechtecks.");
    BtnMoveLeft = Make("BtnMoveLeft", QStringLiteral("←"), QStringLiteral("Verschiebt den linken Rand") + OnStandard,
                       &TGPExtPolygons::SnapTextRectLeft);
    BtnMoveUp = Make("BtnMoveUp", QStringLiteral("↑"), QStringLiteral("Verschiebt den oberen Rand") + OnStandard,
                     &TGPExtPolygons::SnapTextRectTop);
    BtnMoveDown = Make("BtnMoveDown", QStringLiteral("↓"), QStringLiteral("Verschiebt den unteren Rand") + OnStandard,
                       &TGPExtPolygons::SnapTextRectBottom);
    BtnMoveRight = Make("BtnMoveRight", QStringLiteral("→"),
                        QStringLiteral("Verschiebt den rechten Rand") + OnStandard, &TGPExtPolygons::SnapTextRectRight);
    BtnCenter = Make("BtnCenter", QStringLiteral("+"), QStringLiteral("Zentriert das Ausgaberechteck") + InStandard,
                     &TGPExtPolygons::CenterTextRect);
    BtnHCenter = Make("BtnHCenter", QStringLiteral("↔"),
                      QStringLiteral("Zentriert das Ausgaberechteck horizontal") + InStandard,
                      &TGPExtPolygons::CenterTextRectH);
    BtnVCenter = Make("BtnVCenter", QStringLiteral("↕"),
                      QStringLiteral("Zentriert das Ausgaberechteck vertikal") + InStandard,
                      &TGPExtPolygons::CenterTextRectV);
    BtnStandard = Make("BtnStandard", QStringLiteral("Standard-Rechteck"),
                       QStringLiteral("Setzt das Ausgaberechteck\nauf das Standard-Rechteck"),
                       &TGPExtPolygons::ResetTextRect);
    BtnFeldRand = Make("BtnFeldRand", QStringLiteral("Äußerer Feldrand"),
                       QStringLiteral("Setzt das Ausgaberechteck\nauf die Feldränder."),
                       &TGPExtPolygons::SetTextRectToField);
    BtnUebernehmen = Make("BtnUebernehmen", QStringLiteral("Übernehmen"), QStringLiteral("Übernehmen und\nFenster schließen"),
                          nullptr);
    BtnVerwerfen = Make("BtnVerwerfen", QStringLiteral("Verwerfen"), QStringLiteral("Verwerfen und\nFenster schließen"),
                        nullptr);
    BtnHilfe = Make("BtnHilfe", QStringLiteral("Hilfe"), QString(), nullptr);

    auto* Outer = new QVBoxLayout(this);
    Outer->addWidget(
        new QLabel(QStringLiteral("Die (roten) Ränder des Ausgaberechtecks können mit der Maus verschoben werden."), this));
    auto* Pad = new QGridLayout;
    Pad->addWidget(BtnMoveUp, 0, 1);
    Pad->addWidget(BtnMoveLeft, 1, 0);
    Pad->addWidget(BtnCenter, 1, 1);
    Pad->addWidget(BtnMoveRight, 1, 2);
    Pad->addWidget(BtnMoveDown, 2, 1);
    Pad->addWidget(BtnHCenter, 0, 3);
    Pad->addWidget(BtnVCenter, 1, 3);
    Pad->addWidget(BtnStandard, 0, 4);
    Pad->addWidget(BtnFeldRand, 1, 4);
    Outer->addLayout(Pad);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(BtnUebernehmen);
    Buttons->addWidget(BtnVerwerfen);
    Buttons->addWidget(BtnHilfe);
    Outer->addLayout(Buttons);

    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] { Finish(true); });
    connect(BtnVerwerfen, &QPushButton::clicked, this, [this] { Finish(false); });
    ConnectHelpButton(BtnHilfe);
}

void TFrmEditTextRect::Execute(TGPExtPolygons* Polygons, std::function<void()> Repaint)
{
    FPolygons = Polygons;
    Accepted = false;
    FRepaint = std::move(Repaint);
    if (Polygons) {
        FBackupRect = Polygons->TextRect;
        FBackupDefault = Polygons->DefaultTextRect();
    }
    if (parentWidget())
        move(parentWidget()->mapToGlobal(QPoint(412, 0)));
    // A main window near an edge of the screen would push it past the edge.
    FitFormOnScreen(this);
    show();
    raise();
}

void TFrmEditTextRect::Finish(bool Keep)
{
    Accepted = Keep;
    if (FPolygons && !Keep) {
        FPolygons->TextRect = FBackupRect;
        FPolygons->SetDefaultTextRect(FBackupDefault);
    }
    hide();
}

void TFrmEditTextRect::closeEvent(QCloseEvent* Event)
{
    if (isVisible())
        Finish(false);
    Event->accept();
}

void TFrmEditTextRect::hideEvent(QHideEvent* Event)
{
    QWidget::hideEvent(Event);
    if (OnHide)
        OnHide();
    FPolygons = nullptr;
}

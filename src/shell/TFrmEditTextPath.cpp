#include "shell/TFrmEditTextPath.h"

#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "text/TTextInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmEditTextPath::TFrmEditTextPath(QWidget* Parent) : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmEditTextPath"));
    setWindowTitle(QStringLiteral("Verlauf des geschwungenen Textes bearbeiten:"));
    SetHelpContext(this, 121);
    CBTextPfadTyp = new QComboBox(this);
    CBTextPfadTyp->setObjectName(QStringLiteral("CBTextPfadTyp"));
    for (int Kind = 4; Kind <= 8; ++Kind)
        CBTextPfadTyp->addItem(PathKindName(Kind), Kind);
    CBRotateChars = new QCheckBox(QStringLiteral("Zeichen werden entsprechend dem Pfadverlauf gedreht"), this);
    CBRotateChars->setObjectName(QStringLiteral("CBRotateChars"));
    PnAnkerpunkte = new QWidget(this);
    PnAnkerpunkte->setObjectName(QStringLiteral("PnAnkerpunkte"));
    BtnPointAdd = new QPushButton(QStringLiteral("+"), PnAnkerpunkte);
    BtnPointAdd->setObjectName(QStringLiteral("BtnPointAdd"));
    BtnPointAdd->setToolTip(QStringLiteral("Fügt einen neuen Kontrollpunkt ein.\n(<Umschalttaste> + Mausklick)"));
    BtnPointDel = new QPushButton(QStringLiteral("−"), PnAnkerpunkte);
    BtnPointDel->setObjectName(QStringLiteral("BtnPointDel"));
    BtnPointDel->setToolTip(QStringLiteral("Löscht den angeklickten Kontrollpunkt\n(<Strg-/Ctrl-Taste> + Mausklick)"));
    for (QPushButton* B : {BtnPointAdd, BtnPointDel}) {
        B->setCheckable(true);
        B->setFixedSize(28, 24);
        B->setFocusPolicy(Qt::NoFocus);
    }
    {
        auto* Row = new QHBoxLayout(PnAnkerpunkte);
        Row->setContentsMargins(0, 0, 0, 0);
        Row->addWidget(BtnPointAdd);
        Row->addWidget(BtnPointDel);
        Row->addStretch(1);
    }
    BtnUebernehmen = new QPushButton(QStringLiteral("Übernehmen"), this);
    BtnUebernehmen->setObjectName(QStringLiteral("BtnUebernehmen"));
    BtnUebernehmen->setToolTip(QStringLiteral("Übernehmen und\nFenster schließen"));
    BtnVerwerfen = new QPushButton(QStringLiteral("Verwerfen"), this);
    BtnVerwerfen->setObjectName(QStringLiteral("BtnVerwerfen"));
    BtnVerwerfen->setToolTip(QStringLiteral("Verwerfen und\nFenster schließen"));
    BtnHilfe = new QPushButton(QStringLiteral("Hilfe"), this);
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));

    auto* Outer = new QVBoxLayout(this);
    Outer->addWidget(new QLabel(QStringLiteral("Mit der Maus können die Anker- und Kontrollpunkte verschoben werden."),
                                this));
    Outer->addWidget(new QLabel(QStringLiteral("Der Verlauf des Textes wird bestimmt durch:"), this));
    Outer->addWidget(CBTextPfadTyp);
    Outer->addWidget(CBRotateChars);
    Outer->addWidget(PnAnkerpunkte);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(BtnUebernehmen);
    Buttons->addWidget(BtnVerwerfen);
    Buttons->addWidget(BtnHilfe);
    Outer->addLayout(Buttons);

    connect(CBTextPfadTyp, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (FUpdating || Index < 0 || !FTextInfo)
            return;
        FTextInfo->PathKind = quint8(CBTextPfadTyp->itemData(Index).toInt());
        PnAnkerpunkte->setEnabled(FTextInfo->PathKind == 4);
        if (FRepaint)
            FRepaint();
    });
    connect(CBRotateChars, &QCheckBox::toggled, this, [this](bool On) {
        if (FUpdating || !FTextInfo)
            return;
        FTextInfo->RotateChars = On;
        if (FRepaint)
            FRepaint();
    });
    // The two point buttons exclude each other; the page view's cursor
    // follows them at once.
    connect(BtnPointAdd, &QPushButton::toggled, this, [this](bool On) {
        if (On)
            BtnPointDel->setChecked(false);
        if (OnModeChanged)
            OnModeChanged();
    });
    connect(BtnPointDel, &QPushButton::toggled, this, [this](bool On) {
        if (On)
            BtnPointAdd->setChecked(false);
        if (OnModeChanged)
            OnModeChanged();
    });
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] { Finish(true); });
    connect(BtnVerwerfen, &QPushButton::clicked, this, [this] { Finish(false); });
    ConnectHelpButton(BtnHilfe);
    // The keys reach the window whichever of its controls has the focus.
    for (QWidget* W : findChildren<QWidget*>())
        W->installEventFilter(this);
}

TFrmEditTextPath::~TFrmEditTextPath() = default;

void TFrmEditTextPath::Execute(TTextInfo* TextInfo, std::function<void()> Repaint)
{
    FTextInfo = TextInfo;
    Accepted = false;
    FRepaint = std::move(Repaint);
    FBackup = TextInfo ? std::make_unique<TTextInfo>(*TextInfo) : nullptr;
    Fill();
    if (parentWidget())
        move(parentWidget()->mapToGlobal(QPoint(412, 0)));
    // A main window near an edge of the screen would push it past the edge.
    FitFormOnScreen(this);
    show();
    raise();
}

void TFrmEditTextPath::Fill()
{
    FUpdating = true;
    BtnPointAdd->setChecked(false);
    BtnPointDel->setChecked(false);
    if (FTextInfo) {
        CBTextPfadTyp->setItemText(0, PathKindName(4, int(FTextInfo->CurvePoints.size())));
        CBTextPfadTyp->setCurrentIndex(CBTextPfadTyp->findData(int(FTextInfo->PathKind)));
        CBRotateChars->setChecked(FTextInfo->RotateChars);
        PnAnkerpunkte->setEnabled(FTextInfo->PathKind == 4);
    }
    FUpdating = false;
}

bool TFrmEditTextPath::AddMode() const
{
    return BtnPointAdd->isChecked();
}

bool TFrmEditTextPath::DeleteMode() const
{
    return BtnPointDel->isChecked();
}

void TFrmEditTextPath::PointsChanged()
{
    if (BtnPointAdd->isChecked())
        BtnPointAdd->setChecked(false);
    else
        BtnPointDel->setChecked(false);
    if (FTextInfo)
        CBTextPfadTyp->setItemText(0, PathKindName(4, int(FTextInfo->CurvePoints.size())));
}

void TFrmEditTextPath::Finish(bool Keep)
{
    Accepted = Keep;
    if (FTextInfo && FBackup && !Keep)
        FTextInfo->Assign(*FBackup);
    FBackup.reset();
    hide();
}

void TFrmEditTextPath::closeEvent(QCloseEvent* Event)
{
    if (isVisible())
        Finish(false);
    Event->accept();
}

void TFrmEditTextPath::hideEvent(QHideEvent* Event)
{
    QWidget::hideEvent(Event);
    FBackup.reset();
    if (OnHide)
        OnHide();
    FTextInfo = nullptr;
}

bool TFrmEditTextPath::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress)
        keyPressEvent(static_cast<QKeyEvent*>(Event));
    else if (Event->type() == QEvent::KeyRelease)
        keyReleaseEvent(static_cast<QKeyEvent*>(Event));
    return QWidget::eventFilter(Watched, Event);
}

void TFrmEditTextPath::keyPressEvent(QKeyEvent* Event)
{
    // Shift presses the add button, Ctrl the delete button.
    if (Event->key() == Qt::Key_Shift) {
        BtnPointAdd->setChecked(true);
    } else if (Event->key() == Qt::Key_Control && !(Event->modifiers() & Qt::ShiftModifier)) {
        BtnPointDel->setChecked(true);
    }
    QWidget::keyPressEvent(Event);
}

void TFrmEditTextPath::keyReleaseEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Shift)
        BtnPointAdd->setChecked(false);
    else if (Event->key() == Qt::Key_Control)
        BtnPointDel->setChecked(false);
    QWidget::keyReleaseEvent(Event);
}

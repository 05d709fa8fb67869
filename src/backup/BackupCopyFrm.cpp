/*
 * Shows the progress of a backup or restore and holds a TLongOperation from its first showing
 * until the program hides it. ShowForBackup and ShowForRestore set Mode and hand the two labels to
 * ShowWith in opposite roles; ShowStatus later picks the label of the current file by that same
 * Mode. One of them must therefore run before the first ShowStatus. Closing is passed on to the
 * owning dialog, which decides whether the work stops.
 */
#include "backup/BackupCopyFrm.h"

#include "backup/Win7Animate.h"
#include "controls/Labels.h"
#include "controls/TExtProgressBar.h"
#include "foundation/runtime/TLongOperation.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QVBoxLayout>

TFrmBackupCopy::TFrmBackupCopy(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmBackupCopy"));
    QFont F(QStringLiteral("Arial"));
    F.setPixelSize(12);
    setFont(F);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(8, 4, 8, 8);
    Layout->setSpacing(4);
    Animate1 = new TWin7Animate(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->SetCommonAVI(TCommonAVI::aviCopyFiles);
    Animate1->Open(true);
    Animate1->SetStopFrame(31);
    Layout->addWidget(Animate1, 0, Qt::AlignHCenter);
    ProgressBar1 = new TExtProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->SetSmooth(true);
    ProgressBar1->SetRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(16);
    Layout->addWidget(ProgressBar1);
    auto* Grid = new QGridLayout;
    Grid->setHorizontalSpacing(6);
    Grid->addWidget(new QLabel(QStringLiteral("Quelle:"), this), 0, 0);
    Grid->addWidget(new QLabel(QStringLiteral("Ziel:"), this), 1, 0);
    LbQuelle = new TInfoLabel(this);
    LbQuelle->setObjectName(QStringLiteral("LbQuelle"));
    LbZiel = new TInfoLabel(this);
    LbZiel->setObjectName(QStringLiteral("LbZiel"));
    for (TInfoLabel* L : {LbQuelle, LbZiel})
        L->SetAutoSize(false);
    Grid->addWidget(LbQuelle, 0, 1);
    Grid->addWidget(LbZiel, 1, 1);
    Grid->setColumnStretch(1, 1);
    Layout->addLayout(Grid);
    resize(423, 136);
    setFixedSize(423, 136);
}

TFrmBackupCopy::~TFrmBackupCopy() = default;

// Archive gets the fixed path in grey. Current is emptied and waits for ShowStatus. Both palettes
// are set on each call because a label changes its role between backup and restore.
void TFrmBackupCopy::ShowWith(const QString& Caption, TInfoLabel* Archive, TInfoLabel* Current, const QString& Path)
{
    setWindowTitle(Caption);
    QPalette Grey = Archive->palette();
    Grey.setColor(QPalette::WindowText, Qt::gray);
    Archive->setPalette(Grey);
    Archive->setText(Path);
    QPalette Black = Current->palette();
    Black.setColor(QPalette::WindowText, Qt::black);
    Current->setPalette(Black);
    Current->clear();
    ProgressBar1->SetPosition(0);
    // Centred on the screen.
    if (const QScreen* S = screen())
        move(S->availableGeometry().center() - rect().center());
    // An operation still held from an earlier showing is kept, so calling this twice does not nest
    // two. hideEvent releases it.
    if (!FOperation)
        FOperation = std::make_unique<TLongOperation>(std::initializer_list<QWidget*>{this});
    show();
    StartAnimation();
    // Lets the window paint before the caller starts work that may keep this thread busy.
    QCoreApplication::processEvents();
}

void TFrmBackupCopy::ShowForBackup(const QString& Target)
{
    // Set before ShowWith, which serves events; from here on ShowStatus writes file names to
    // LbQuelle.
    Mode = 0;
    ShowWith(QStringLiteral("Sichern der Daten ..."), LbZiel, LbQuelle, Target);
}

void TFrmBackupCopy::ShowForRestore(const QString& Source)
{
    // With mode 1 the file names go to LbZiel, as LbQuelle holds the archive.
    Mode = 1;
    ShowWith(QStringLiteral("Wiederherstellen der Daten ..."), LbQuelle, LbZiel, Source);
}

void TFrmBackupCopy::StartAnimation()
{
    Animate1->SetActive(true);
}

void TFrmBackupCopy::StopAnimation()
{
    Animate1->SetActive(false);
}

void TFrmBackupCopy::ShowStatus(const QString& FileName, int TotalPercent)
{
    (Mode == 0 ? LbQuelle : LbZiel)->setText(FileName);
    ProgressBar1->SetPosition(TotalPercent);
}

// For a window owned by the backup dialog this ends in TDlgDatensicherung::reject, which raises
// the stop flag and leaves both windows open.
void TFrmBackupCopy::reject()
{
    // The window stays while the work runs; the owning dialog decides
    // (it stops a running archive).
    if (auto* Owner = qobject_cast<QDialog*>(parentWidget()))
        Owner->reject();
    else
        QDialog::reject();
}

void TFrmBackupCopy::hideEvent(QHideEvent* Event)
{
    // A spontaneous hide comes from the window system, for example when the window is minimised;
    // the work still runs then and the operation has to stay.
    QDialog::hideEvent(Event);
    // Hidden by the program: the work has ended; a close asked for
    // meanwhile is asked again.
    if (!Event->spontaneous())
        FOperation.reset();
}

void TFrmBackupCopy::changeEvent(QEvent* Event)
{
    QDialog::changeEvent(Event);
    // The animation plays only while the window is active. The visibility test keeps an activation
    // change of a hidden window from starting it again.
    if (Event->type() == QEvent::ActivationChange && isVisible()) {
        if (isActiveWindow())
            StartAnimation();
        else
            StopAnimation();
    }
}

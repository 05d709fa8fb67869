// The progress window of a backup or restore: the archive, the file being
// processed, the overall progress and an animation of flying documents.
// While it shows, a long operation runs (TLongOperation): the user's input
// reaches only this window and the windows opened meanwhile; its Escape and
// its close button stop the work through the owning dialog's reject.
#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class TExtProgressBar;
class TInfoLabel;
class TLongOperation;
class TWin7Animate;

class TFrmBackupCopy : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmBackupCopy(QWidget* Parent = nullptr);
    ~TFrmBackupCopy() override;

    TWin7Animate* Animate1;
    TExtProgressBar* ProgressBar1;
    TInfoLabel* LbQuelle;
    TInfoLabel* LbZiel;
    // 0 backup, 1 restore.
    int Mode = 0;

    // "Sichern der Daten ...": the archive greyed in "Ziel:", the current
    // file in "Quelle:".
    void ShowForBackup(const QString& Target);
    // "Wiederherstellen der Daten ...": the archive greyed in "Quelle:", the
    // current file in "Ziel:".
    void ShowForRestore(const QString& Source);
    void StartAnimation();
    void StopAnimation();
    // The current file in the line of the mode and the total percent.
    void ShowStatus(const QString& FileName, int TotalPercent);

    void reject() override;

protected:
    void changeEvent(QEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void ShowWith(const QString& Caption, TInfoLabel* Archive, TInfoLabel* Current, const QString& Path);

    std::unique_ptr<TLongOperation> FOperation;
};

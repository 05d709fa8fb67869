// The dialogs of the update check: the first-start question how often to
// look, the update dialog of a newer version with its change notes and the
// download, and the settings dialog.
#pragma once

#include <QDate>
#include <QDialog>
#include <QTextBrowser>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

// Shows the server's change notes through the program's reader of their
// subset (NotesToHtml): links are not followed and no picture, style sheet
// or other resource is loaded.
class TUpdateNotesView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit TUpdateNotesView(QWidget* Parent = nullptr);
    // The notes, followed by the reason why they are incomplete when
    // Failure is not empty.
    void SetNotes(const QString& Notes, const QString& Failure = QString());
    QVariant loadResource(int Type, const QUrl& Name) override;
};

// The four intervals as radio buttons; the index is "Intervall" − 1.
class TUpdateIntervalGroup : public QWidget
{
    Q_OBJECT

public:
    explicit TUpdateIntervalGroup(QWidget* Parent = nullptr);
    int Index() const;
    void SetIndex(int Index);
    QRadioButton* Buttons[4];

private:
    QButtonGroup* FGroup;
};

class TDlgProgUpdateStart : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgProgUpdateStart(QWidget* Parent = nullptr);
    TUpdateIntervalGroup* RGIntervall;
    QPushButton* BtnOK;
};

class TDlgProgUpdate : public QDialog
{
    Q_OBJECT

public:
    TDlgProgUpdate(const QString& Version, QWidget* Parent = nullptr);

    QLabel* FLbText;
    QLabel* TxtDownloadPath;
    TUpdateNotesView* WBNotes;
    QPushButton* BtnUpdate;
    QPushButton* BtnDownloadPath;
    QPushButton* BtnHelp;
    QPushButton* BtnCancel;
    // The path of the last successful download (empty: none).
    QString Downloaded;

    void BtnUpdateClick();
    void BtnDownloadPathClick();

private:
    QString FVersion;
};

class TDlgProgUpdateEinst : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgProgUpdateEinst(QWidget* Parent = nullptr);
    QLabel* TxtLastSearch;
    QLabel* TxtDownloadPath;
    TUpdateIntervalGroup* RGIntervall;
    QPushButton* BtnDownloadPath;
    QPushButton* BtnUebernehmen;
    QPushButton* BtnVerwerfen;
};

// The first-start question of the interval; saves the choice.
void AskUpdateInterval();
// The update dialog of a newer version. The program never starts what it
// downloaded, so the result (end the program for the installer) is false.
bool ShowUpdateDialog(const QString& Version);
// The settings dialog of the check.
void ShowUpdateSettings();
// The text of the last search in the settings dialog.
QString LastSearchText(QDate Last, QDate Today);

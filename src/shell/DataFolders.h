// The user's data folders: the data root with its four folders, the dialog
// that chooses the root when it is missing, the general folder chooser, and
// moving the whole root to another place.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class TDirTreeView;

// The folder chosen in a folder tree, without a trailing "/" (empty: none).
QString SelectedFolder(const TDirTreeView& Tree);

// The four folders below the data root, in the order they are moved.
inline const char* const DataSubFolders[] = {"Layouts", "Daten", "Bilder", "Grafik"};

// The data-root dialog: shown when the data root or its data or layout
// folder is missing. It ends only with OK.
class TDlgDatenVerzeichnis : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgDatenVerzeichnis(const QString& Root, QWidget* Parent = nullptr);
    ~TDlgDatenVerzeichnis() override;

    TDirTreeView* DirTree;
    QLabel* TxtVerz;
    QPushButton* BtnNeu;
    QPushButton* BtnOK;
    // Folders made while the dialog was open, outermost first.
    QStringList Created;
    // Asks for a new folder and creates it with its missing parents.
    void NewFolderClick();
    // OK takes no folder whose name holds a control character, no
    // non-empty folder without "Layouts", and one in the program's folder
    // only when the user confirms it.
    void done(int Result) override;
};

// The data-root dialog on Root; Root becomes the chosen folder with "/".
// Folders made during the dialog and not chosen are removed again (when
// empty).
bool ChooseDataRoot(QString& Root);

// The general folder chooser.
class TDlgSelectDirectory : public QDialog
{
    Q_OBJECT

public:
    TDlgSelectDirectory(const QString& Prompt, const QString& Start, bool OfferNew, QWidget* Parent = nullptr);

    QLabel* LbInfo;
    TDirTreeView* DirTree;
    QPushButton* BtnNeu;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;
    void NewFolderClick();
    // OK takes no folder whose name holds a control character.
    void done(int Result) override;
};

// OK: true and Folder the chosen folder (without trailing "/"); Cancel:
// false and Folder unchanged.
bool SelectFolder(QWidget* Parent, const QString& Prompt, const QString& Start, QString& Folder, bool OfferNew);

// Moves the four data folders of OldRoot into NewRoot (both ending in "/"):
// every file is copied and its copy compared byte for byte by checksum;
// only when every file arrived does the caller's Switch run (the program
// takes the new root), and only then are the old files deleted. A failure
// before the switch deletes every copy made and leaves the old root as it
// was; the exception (with a German message) passes on. Status(text) is
// told at the start of each folder, Step() after each file.
void MoveDataRoot(const QString& OldRoot, const QString& NewRoot, const std::function<void()>& Switch,
                  const std::function<void(const QString&)>& Status = {}, const std::function<void()>& Step = {});

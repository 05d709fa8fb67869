// The two media pickers: TDlgKassOpen chooses one medium data file of the
// own data source to open; TDlgKassetten chooses any number of media of the
// current data source for series printing.
#pragma once
#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QListWidget;
class QPushButton;
class QRadioButton;
struct TKassInfo;

// The entry texts of the medium data files in Folder: each file name
// without "K_" and ".pvd", at most 99 characters.
QStringList MediumFileEntries(const QString& Folder);
// Sorts entries by their text without regard to case, or by their trailing
// numbers and then by text.
void SortMediumEntries(QStringList& Entries, bool ByPrefix);

class TDlgKassOpen : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgKassOpen(QWidget* Parent = nullptr);
    // True and FileName ("K_" + entry + ".pvd") when the user chose a medium;
    // MediumFolder then becomes Folder.
    static bool Execute(const QString& Folder, QString& FileName, QWidget* Parent = nullptr);

    void Fill(const QString& Folder);
    void Resort();
    // The chosen file name, empty without a selection.
    QString ChosenFileName() const;

    QRadioButton *RBSortPraefix, *RBSortZiffern;
    QListWidget* LVKassetten;
    QPushButton *BtnOK, *BtnCancel;

private:
    QString FFolder;
    QStringList FEntries;
};

// One medium of the series selection: its text and, for database media,
// the database's record.
struct TMediumChoice
{
    QString Text;
    TKassInfo* Info = nullptr;
    bool operator==(const TMediumChoice&) const = default;
};

class TDlgKassetten : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgKassetten(QWidget* Parent = nullptr);
    // On OK the selection holds the chosen media in list order; on Cancel
    // it is unchanged.
    static bool Execute(std::vector<TMediumChoice>& Selection, QWidget* Parent = nullptr);

    void Fill(const std::vector<TMediumChoice>& Selection);
    std::vector<TMediumChoice> Chosen() const;

    QListWidget* LVKassetten;
    QPushButton *BtnOK, *BtnCancel, *BtnAuswaehlen, *BtnEntfernen, *BtnUmdrehen;

private:
    std::vector<TMediumChoice> FItems;
};

// The number text of a database medium in its database's format; the
// database readers set it (a plain prefix and number until then).
extern std::function<QString(const TKassInfo& Info, int Source)> DatabaseMediumText;

/*
 * Builds the two modal lists in which the user picks media. Medium files are turned into entry
 * texts by cutting the ends off their names, and the open dialog adds the same ends again to get
 * back to a file name. The print dialog shows either such entries or the records of a database
 * list, depending on DatenQuelle, and keeps a vector parallel to its rows. In both dialogs Fill
 * must run before exec, as the static Execute functions do. They share MediumFolder: a successful
 * open sets it, and the print dialog lists the files found there.
 */
#include "datasources/KassOpenDlg.h"
#include "datasources/MediumData.h"
#include "datasources/MediumFiles.h"
#include "foundation/runtime/Basics.h"
#include "foundation/services/DataSourceServices.h"
#include "foundation/runtime/HelpContexts.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

// Ignores the source and joins prefix and number with an empty separator. A replacement must be
// callable, since Fill calls it for each database record and an empty std::function would throw.
std::function<QString(const TKassInfo& Info, int Source)> DatabaseMediumText = [](const TKassInfo& Info, int) {
    return JoinKassNr(Info.Prefix, QString(), QString::number(Info.Number));
};

QStringList MediumFileEntries(const QString& Folder)
{
    QStringList entries;
    const QDir dir(Folder);
    // QDir takes an empty path as the working directory, so without the first test an empty Folder
    // would list whatever lies there.
    if (Folder.isEmpty() || !dir.exists())
        return entries;
    // The order is left open here because the callers sort the entries themselves. Name filters
    // ignore case by default, so a file ending in ".PVD" is listed too.
    const QStringList files =
        dir.entryList({QStringLiteral("*.pvd")}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& f : files) {
        // Both ends are cut by length, not by content: "K_Krimi 12.pvd" becomes "K_Krimi 12" here
        // and "Krimi 12" below.
        QString base = f.left(f.size() - 4); // without ".pvd"
        entries << base.mid(2).left(99);
    }
    return entries;
}

void SortMediumEntries(QStringList& Entries, bool ByPrefix)
{
    auto byText = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    if (ByPrefix) {
        std::stable_sort(Entries.begin(), Entries.end(), byText);
        return;
    }
    // Equal numbers fall back to the text, so the order does not depend on how the directory was
    // read. "Band 10" and "Band 2" stand in this order by text, but 2 comes before 10 by number.
    std::stable_sort(Entries.begin(), Entries.end(), [&](const QString& a, const QString& b) {
        const int na = GetTrailingNumber(a), nb = GetTrailingNumber(b);
        return na != nb ? na < nb : byText(a, b);
    });
}

TDlgKassOpen::TDlgKassOpen(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Daten eines vorhandenen Mediums öffnen ..."));
    SetHelpContext(this, 607);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    RBSortPraefix = new QRadioButton(QStringLiteral("Nach &Präfix"));
    RBSortZiffern = new QRadioButton(QStringLiteral("Nach &Ziffern"));
    RBSortPraefix->setChecked(true);
    LVKassetten = new QListWidget;
    LVKassetten->setViewMode(QListView::ListMode);
    LVKassetten->setFlow(QListView::TopToBottom);
    LVKassetten->setWrapping(true);
    BtnOK = new QPushButton(QStringLiteral("OK"));
    BtnCancel = new QPushButton(QStringLiteral("Abbrechen"));
    BtnOK->setEnabled(false);
    BtnOK->setDefault(true);
    connect(RBSortPraefix, &QRadioButton::clicked, this, &TDlgKassOpen::Resort);
    connect(RBSortZiffern, &QRadioButton::clicked, this, &TDlgKassOpen::Resort);
    connect(LVKassetten, &QListWidget::itemSelectionChanged, this,
            [this] { BtnOK->setEnabled(!LVKassetten->selectedItems().isEmpty()); });
    // Closing with Escape gives QDialog's result 0, so Execute tests for 1 and treats any other
    // result as a cancel.
    connect(BtnOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(2); });
    auto* sort = new QHBoxLayout;
    sort->addWidget(new QLabel(QStringLiteral("Sortierung:")));
    sort->addWidget(RBSortPraefix);
    sort->addWidget(RBSortZiffern);
    sort->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    // Setting this layout on the dialog makes the dialog the parent of the widgets in it and in
    // the nested layouts, so they are deleted along with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sort);
    layout->addWidget(LVKassetten);
    layout->addLayout(buttons);
}

void TDlgKassOpen::Fill(const QString& Folder)
{
    FFolder = Folder;
    FEntries = MediumFileEntries(Folder);
    Resort();
}

void TDlgKassOpen::Resort()
{
    SortMediumEntries(FEntries, RBSortPraefix->isChecked());
    // The selection is remembered by text and read before clear(), which deletes the items; row
    // numbers would be useless after sorting.
    const auto selectedItems = LVKassetten->selectedItems();
    const QString selected = selectedItems.isEmpty() ? QString() : selectedItems.first()->text();
    LVKassetten->clear();
    LVKassetten->addItems(FEntries);
    if (!selected.isEmpty())
        if (const auto found = LVKassetten->findItems(selected, Qt::MatchExactly); !found.isEmpty())
            found.first()->setSelected(true);
    // After a refill from another folder the old entry may be gone; nothing is selected then and
    // OK stays disabled.
    BtnOK->setEnabled(!LVKassetten->selectedItems().isEmpty());
}

QString TDlgKassOpen::ChosenFileName() const
{
    const auto items = LVKassetten->selectedItems();
    return items.isEmpty() ? QString() : QStringLiteral("K_") + items.first()->text() + QStringLiteral(".pvd");
}

// The name comes back without its folder, which the caller finds in MediumFolder. On cancel both
// keep their old values.
bool TDlgKassOpen::Execute(const QString& Folder, QString& FileName, QWidget* Parent)
{
    TDlgKassOpen dlg(Parent);
    dlg.Fill(Folder);
    if (dlg.exec() != 1 || dlg.ChosenFileName().isEmpty())
        return false;
    FileName = dlg.ChosenFileName();
    MediumFolder = Folder;
    return true;
}

TDlgKassetten::TDlgKassetten(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Medien zum Drucken auswählen ..."));
    SetHelpContext(this, 143);
    auto* hint = new QLabel(QStringLiteral("Klicken Sie die gewünschte Medien-Nummer an.\n"
                                           "Wird dabei die Strg-Taste gedrückt, so wird die Auswahl entsprechend erweitet.\n"
                                           "Wird die Großschreib-Taste gedrückt gehalten, so werden alle Kassetten\n"
                                           "ab dem vorherigen Klick und dem aktuellen Klick ausgewählt."));
    hint->setAlignment(Qt::AlignCenter);
    LVKassetten = new QListWidget;
    LVKassetten->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LVKassetten->setFlow(QListView::TopToBottom);
    LVKassetten->setWrapping(true);
    BtnOK = new QPushButton(QStringLiteral("OK"));
    BtnCancel = new QPushButton(QStringLiteral("Abbrechen"));
    BtnAuswaehlen = new QPushButton(QStringLiteral("Alles auswählen "));
    BtnEntfernen = new QPushButton(QStringLiteral("Auswahl entfernen"));
    BtnUmdrehen = new QPushButton(QStringLiteral("Auswahl umdrehen"));
    connect(BtnAuswaehlen, &QPushButton::clicked, LVKassetten, &QListWidget::selectAll);
    connect(BtnEntfernen, &QPushButton::clicked, LVKassetten, &QListWidget::clearSelection);
    // Each row's new state depends on that row alone, which works because the extended mode lets
    // several rows be selected at once.
    connect(BtnUmdrehen, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < LVKassetten->count(); ++i)
            LVKassetten->item(i)->setSelected(!LVKassetten->item(i)->isSelected());
    });
    connect(BtnOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(2); });
    auto* select = new QHBoxLayout;
    for (QPushButton* b : {BtnAuswaehlen, BtnEntfernen, BtnUmdrehen})
        select->addWidget(b);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(LVKassetten);
    layout->addLayout(select);
    layout->addLayout(buttons);
}

// Rows are added in the order of FItems, and Chosen relies on equal indexes, so the widget must
// not be sorted or filtered on its own.
void TDlgKassetten::Fill(const std::vector<TMediumChoice>& Selection)
{
    FItems.clear();
    if (DatenQuelle == dqDateien) {
        QStringList entries = MediumFileEntries(MediumFolder);
        SortMediumEntries(entries, true);
        for (const QString& e : entries)
            FItems.push_back({e, nullptr});
    } else {
        TSortListT<TKassInfo>& media = DatenQuelle == dqKestrova ? KassInfosKSV() : KassInfosODR();
        // The choice keeps the list's own pointer, not a copy of the record, so it can be used
        // only as long as that record exists.
        for (int i = 0; i < media.Count(); ++i)
            FItems.push_back({DatabaseMediumText(*media[i], DatenQuelle), media[i]});
    }
    LVKassetten->setUpdatesEnabled(false);
    LVKassetten->clear();
    for (const TMediumChoice& item : FItems) {
        // Passing the list to the constructor appends the row and gives the list ownership. This
        // must come before setSelected, which has no effect on an item outside a list.
        auto* row = new QListWidgetItem(item.Text, LVKassetten);
        // Database media are matched by record pointer, so two records with the same text stay
        // distinct. File entries have no record and are matched by exact text, but only against
        // choices that have none either.
        const bool chosen = std::any_of(Selection.begin(), Selection.end(), [&](const TMediumChoice& s) {
            return item.Info ? s.Info == item.Info : (!s.Info && s.Text == item.Text);
        });
        row->setSelected(chosen);
    }
    LVKassetten->setUpdatesEnabled(true);
}

// Walks the rows from top to bottom, so the order of the clicks does not matter.
std::vector<TMediumChoice> TDlgKassetten::Chosen() const
{
    std::vector<TMediumChoice> chosen;
    for (int i = 0; i < LVKassetten->count() && i < int(FItems.size()); ++i)
        if (LVKassetten->item(i)->isSelected())
            chosen.push_back(FItems[size_t(i)]);
    return chosen;
}

// OK with nothing selected also returns true and leaves Selection empty, unlike the open dialog,
// which needs a chosen entry.
bool TDlgKassetten::Execute(std::vector<TMediumChoice>& Selection, QWidget* Parent)
{
    TDlgKassetten dlg(Parent);
    dlg.Fill(Selection);
    if (dlg.exec() != 1)
        return false;
    Selection = dlg.Chosen();
    return true;
}

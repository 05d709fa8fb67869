// The data-entry dialog and the media pickers, driven on the offscreen
// platform.
#include "datasources/DatenEingabe.h"
#include "datasources/KassOpenDlg.h"
#include "datasources/MediumFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MediumDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MediumFolder = Dir.path();
        CurrentMedium = TMediumData();
        DatenQuelle = dqDateien;
    }
    // The folder name is global, so it is emptied before the member Dir removes the directory
    // itself.
    void TearDown() override { MediumFolder.clear(); }

    // A medium AB-0042 with Count recordings titled "Film 1" ...
    void UseMedium(int Count)
    {
        // Sets only the number, the count and the titles; other fields keep what earlier steps put
        // there.
        CurrentMedium.KassPraefix = QStringLiteral("AB");
        CurrentMedium.KassTrenner = QStringLiteral("-");
        CurrentMedium.KassZiffern = QStringLiteral("0042");
        CurrentMedium.AufnAnzahl = Count;
        for (int i = 0; i < Count; ++i)
            CurrentMedium.AufnInfos[size_t(i)].Titel = QStringLiteral("Film %1").arg(i + 1);
    }
    // An empty file is enough, because the listing and the question about an existing number go by
    // the name.
    void Touch(const QString& Name)
    {
        QFile f(Dir.filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(MediumDialogs, RecordingTabsAddRemoveAndMove)
{
    UseMedium(16);
    TDlgDatenEingabe full;
    full.Prepare(false);
    EXPECT_EQ(full.TCAufnahmen->count(), 16);
    EXPECT_FALSE(full.BtnAufnNeu->isEnabled());
    EXPECT_EQ(full.TCAufnahmen->tabText(15), QStringLiteral("Aufnahme 16"));

    UseMedium(1);
    TDlgDatenEingabe one;
    one.Prepare(false);
    // Removing the last recording does not leave zero: one empty tab stays, and with one there is
    // nothing to put in order.
    one.RemoveRecording();
    EXPECT_EQ(one.TCAufnahmen->count(), 1);
    EXPECT_TRUE(one.MmAufnTitel->toPlainText().isEmpty());
    EXPECT_FALSE(one.BtnAufnReihenfolge->isEnabled());

    UseMedium(5);
    TDlgDatenEingabe five;
    five.Prepare(false);
    five.TCAufnahmen->setCurrentIndex(2);
    EXPECT_EQ(five.MmAufnTitel->toPlainText(), QStringLiteral("Film 3"));
    // Typed but not yet stored: the move must take the text over into the recording first, or it
    // would be lost or stay with another film.
    five.EdtRegie->setText(QStringLiteral("neu getippt"));
    // the menu offers positions 1, 2, 4 and the end, not its own
    EXPECT_EQ(five.OrderMenuTags(), (QList<int>{1, 2, 4, 15}));
    // Position 1 is index 0. The moved entry is taken out and put back in, not swapped, so Film 1
    // and Film 2 each move one place down.
    five.MoveShownTo(1);
    EXPECT_EQ(five.TCAufnahmen->currentIndex(), 0);
    const QStringList order = {five.Entry(0).Titel, five.Entry(1).Titel, five.Entry(2).Titel, five.Entry(3).Titel,
                               five.Entry(4).Titel};
    EXPECT_EQ(order, (QStringList{QStringLiteral("Film 3"), QStringLiteral("Film 1"), QStringLiteral("Film 2"),
                                  QStringLiteral("Film 4"), QStringLiteral("Film 5")}));
    EXPECT_EQ(five.Entry(0).Regie, QStringLiteral("neu getippt"));
    EXPECT_EQ(five.EdtRegie->text(), QStringLiteral("neu getippt"));
}

TEST_F(MediumDialogs, AcceptingWritesTheMediumAndAsksAboutNumbers)
{
    // a new medium with one empty recording
    TDlgDatenEingabe fresh;
    // Prepare(true) starts a new medium; Prepare(false) loads the current one.
    fresh.Prepare(true);
    EXPECT_FALSE(fresh.BtnUebernehmen->isEnabled());
    fresh.EdtKassPraefix->setText(QStringLiteral("XY"));
    fresh.EdtKassZiffern->setText(QStringLiteral("7"));
    EXPECT_TRUE(fresh.BtnUebernehmen->isEnabled());
    // Ticked boxes become a text joined with blanks: the two picture options give "S/W Breitbild",
    // and the sound text is kept apart.
    fresh.CBStereo->setChecked(true);
    fresh.CBSW->setChecked(true);
    fresh.CBBreitbild->setChecked(true);
    // AcceptCheck only decides and asks; Apply then takes the entries into the current medium and
    // writes its file.
    ASSERT_TRUE(fresh.AcceptCheck());
    fresh.Apply();
    EXPECT_EQ(CurrentMedium.AufnAnzahl, 1);
    EXPECT_EQ(DatKassNr, QStringLiteral("K_XY7.pvd"));
    EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("K_XY7.pvd"))));
    EXPECT_EQ(CurrentMedium.AufnInfos[0].BildInfos, QStringLiteral("S/W Breitbild"));
    EXPECT_EQ(CurrentMedium.AufnInfos[0].TonInfos, QStringLiteral("Stereo"));

    // only the separator changed: nothing is asked
    UseMedium(2);
    int asked = 0;
    TDlgDatenEingabe sep;
    sep.Prepare(false);
    // These callbacks stand in for the questions. The comma counts the call and then answers 1,
    // which means go on; 2, used further down, keeps the dialog open.
    sep.AskNewNumber = [&](const QString&, const QString&) { return ++asked, 1; };
    sep.AskNumberExists = [&](const QString&) { return ++asked, 1; };
    sep.EdtKassTrenner->setText(QStringLiteral("/"));
    // The separator is not part of the file name, so prefix and digits still name the same medium.
    EXPECT_TRUE(sep.AcceptCheck());
    EXPECT_EQ(asked, 0);

    // the digits of another existing medium: both questions; "Ändern" keeps
    // the dialog open with the focus on the prefix
    Touch(QStringLiteral("K_AB0043.pvd"));
    TDlgDatenEingabe other;
    other.Prepare(false);
    QStringList questions;
    other.AskNewNumber = [&](const QString& n, const QString& o) {
        questions << n + QStringLiteral(" <- ") + o;
        return 1;
    };
    other.AskNumberExists = [&](const QString& n) {
        questions << n;
        return 2;
    };
    other.show();
    other.EdtKassZiffern->setText(QStringLiteral("0043"));
    EXPECT_FALSE(other.AcceptCheck());
    // First comes the question about the changed number, new before old, then the one about the
    // number already taken by the file touched above.
    EXPECT_EQ(questions, (QStringList{QStringLiteral("AB-0043 <- AB-0042"), QStringLiteral("AB-0043")}));
    EXPECT_TRUE(other.EdtKassPraefix->hasFocus() || QApplication::focusWidget() == other.EdtKassPraefix
                || other.focusWidget() == other.EdtKassPraefix);
    // nothing changed before acceptance
    EXPECT_EQ(CurrentMedium.KassZiffern, QStringLiteral("0042"));
    other.hide();

    // a number that would leave the folder is not accepted
    TDlgDatenEingabe bad;
    bad.Prepare(true);
    bad.EdtKassZiffern->setText(QStringLiteral("1/2"));
    bad.AskNumberExists = [](const QString&) { return 1; };
    // the message is shown by the dialog; here only the refusal matters
    EXPECT_TRUE(MediumFileName(QString(), QStringLiteral("1/2")).isEmpty());
}

TEST_F(MediumDialogs, PickersListSortAndKeepTheSelection)
{
    for (const char* name : {"K_AB10.pvd", "K_AB9.pvd", "K_C1.pvd", "K_AB7.pvd", "K_B7.pvd", "other.txt"})
        Touch(QString::fromLatin1(name));
    // other.txt lacks the K_ and .pvd form and is left out; the entries are bare numbers such as
    // AB10.
    QStringList entries = MediumFileEntries(Dir.path());
    // True sorts as text, where "AB10" comes before "AB7" because 1 is below 7.
    SortMediumEntries(entries, true);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("AB10"), QStringLiteral("AB7"), QStringLiteral("AB9"),
                                    QStringLiteral("B7"), QStringLiteral("C1")}));
    // False sorts by the digits as a number: 1, 7, 7, 9, 10. For equal digits the prefix decides,
    // AB7 before B7.
    SortMediumEntries(entries, false);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("C1"), QStringLiteral("AB7"), QStringLiteral("B7"),
                                    QStringLiteral("AB9"), QStringLiteral("AB10")}));

    TDlgKassOpen open;
    open.Fill(Dir.path());
    EXPECT_FALSE(open.BtnOK->isEnabled());
    open.LVKassetten->item(0)->setSelected(true);
    EXPECT_TRUE(open.BtnOK->isEnabled());
    EXPECT_EQ(open.ChosenFileName(), QStringLiteral("K_AB10.pvd"));
    // Sorting moves C1 to row 0, but the selection stays with AB10 rather than with the row.
    open.RBSortZiffern->click();
    EXPECT_EQ(open.LVKassetten->item(0)->text(), QStringLiteral("C1"));
    EXPECT_EQ(open.ChosenFileName(), QStringLiteral("K_AB10.pvd"));

    // the series picker preselects what it returned before
    TDlgKassetten first;
    // The list comes from the fixture's folder; the argument is the earlier choice, here none.
    first.Fill({});
    first.LVKassetten->item(1)->setSelected(true);
    first.LVKassetten->item(3)->setSelected(true);
    const std::vector<TMediumChoice> chosen = first.Chosen();
    ASSERT_EQ(chosen.size(), 2u);
    TDlgKassetten again;
    again.Fill(chosen);
    EXPECT_EQ(again.Chosen(), chosen);
    // Two of five were chosen, so turning the selection round leaves 5 - 2 = 3.
    again.BtnUmdrehen->click();
    EXPECT_EQ(again.Chosen().size(), 3u);
    again.BtnEntfernen->click();
    EXPECT_TRUE(again.Chosen().empty());
    again.BtnAuswaehlen->click();
    EXPECT_EQ(again.Chosen().size(), 5u);
}

// The data-source panel: searching a database's media, navigation, the
// number edit's keys, the choice of the source at start and the file source.
#include "datasources/MediumFiles.h"
#include "shell/TDataSourcePanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// A key pressed and released on a widget (with its text for printable keys).
void Key(QWidget* W, int KeyCode, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = QString())
{
    // sendEvent delivers synchronously and does not take ownership, so the events can live on the
    // stack and the widget has handled both by the time this returns. They go straight to W, so
    // the panel need not be shown or have the focus.
    QKeyEvent press(QEvent::KeyPress, KeyCode, Mods, Text);
    QApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, KeyCode, Mods, Text);
    QApplication::sendEvent(W, &release);
}

// Sends one key per character: '7' becomes Qt::Key_0 + 7, which is Qt::Key_7, and '.' becomes
// Key_Period. Any other character goes out as Key_X but carries its own text.
void Type(QWidget* W, const QString& Text)
{
    for (QChar c : Text)
        Key(W, c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : (c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_X),
            Qt::NoModifier, QString(c));
}

// Media A1, A5, A12, A12.3, B2, B7 in the Kestrova list.
class DataSourcePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list, the chosen source and the medium folder are globals shared by the tests, so
        // each test starts by resetting them.
        KassInfosKSV().Clear();
        int key = 1;
        for (auto [prefix, number, sub] : {std::tuple{"A", 1, 0}, {"A", 5, 0}, {"A", 12, 0}, {"A", 12, 3},
                                            {"B", 2, 0}, {"B", 7, 0}}) {
            // Keys run from 1 to 6 in table order. A SubNumber of 0 stands for a medium without a
            // sub-number, so A12 and A12.3 are two separate entries.
            auto info = std::make_unique<TKassInfo>();
            info->Key = key++;
            info->Prefix = QString::fromLatin1(prefix);
            info->Number = number;
            info->SubNumber = sub;
            KassInfosKSV().Add(std::move(info));
        }
        DatenQuelle = dqDateien;
        DatKassNr.clear();
        // Medium files written by a test land in its own temporary directory.
        MediumFolder = Dir.path();
    }
    void TearDown() override
    {
        KassInfosKSV().Clear();
        MediumFolder.clear();
    }
    // Gives the found medium as text, for example "A12.3", or "A12" when the sub-number is 0. The
    // index is used unchecked, so the list must not be empty.
    QString Found(const char* Prefix, const char* Number)
    {
        const int i = FindKassIndex(KassInfosKSV(), QString::fromLatin1(Prefix), QString::fromLatin1(Number), false);
        const TKassInfo* m = KassInfosKSV()[i];
        return m->Prefix + QString::number(m->Number) + (m->SubNumber ? QStringLiteral(".%1").arg(m->SubNumber) : QString());
    }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(DataSourcePanelTest, SearchFindsTheMediumOrTheNearestBelow)
{
    EXPECT_EQ(Found("A", "12.3"), QStringLiteral("A12.3"));
    EXPECT_EQ(Found("A", "12"), QStringLiteral("A12"));
    // There is no A6, so the search falls back from 6 to 5, not forward to 12.
    EXPECT_EQ(Found("A", "6"), QStringLiteral("A5"));
    EXPECT_EQ(Found("A", "0"), QStringLiteral("A1")); // below the first
    // A number beyond the prefix's last medium stays within the prefix: A12.3, not B2.
    EXPECT_EQ(Found("A", "9999.99"), QStringLiteral("A12.3"));
    EXPECT_EQ(Found("B", "1"), QStringLiteral("B2")); // the next one of the prefix
    // No medium has the prefix C, and the search ends on the last entry of the list.
    EXPECT_EQ(Found("C", "1"), QStringLiteral("B7"));
    EXPECT_EQ(Found("A", "x"), QStringLiteral("A1"));
    TSortListT<TKassInfo> empty;
    // An empty list gives -1. The function is called directly here because Found would index the
    // list with that result.
    EXPECT_EQ(FindKassIndex(empty, QStringLiteral("A"), QStringLiteral("1"), false), -1);
}

TEST_F(DataSourcePanelTest, NavigationAndTheNumberEdit)
{
    TDataSourcePanel panel;
    // Must be set before ConnectDataSources, which otherwise falls back to the file source, as the
    // next test shows.
    panel.KSVConnected = true;
    panel.ConnectDataSources(dqKestrova, QString());
    EXPECT_EQ(DatenQuelle, dqKestrova);
    EXPECT_TRUE(panel.PnDQProgs->isEnabled());
    EXPECT_FALSE(panel.PnDQDatei->isEnabled());
    // at the first medium, prior and first are disabled
    EXPECT_EQ(panel.CurrentKass()->Number, 1);
    EXPECT_FALSE(panel.BtnKassNrFirst->isEnabled());
    EXPECT_FALSE(panel.BtnKassNrPrior->isEnabled());
    EXPECT_TRUE(panel.BtnKassNrNext->isEnabled());
    // Shift+Down still presses first, which keeps the medium
    Key(panel.EdtKassNr, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(panel.CurrentKass()->Number, 1);
    // Up moves to the next medium, A1 to A5, and with Shift it jumps to the last of the whole
    // list, B7, across the prefix.
    Key(panel.EdtKassNr, Qt::Key_Up);
    EXPECT_EQ(panel.CurrentKass()->Number, 5);
    Key(panel.EdtKassNr, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(panel.CurrentKass()->Prefix, QStringLiteral("B"));
    EXPECT_EQ(panel.CurrentKass()->Number, 7);
    EXPECT_FALSE(panel.BtnKassNrLast->isEnabled());
    // typing 12.3 and Enter in prefix A; a letter is dropped
    panel.CBKassPraefix->setCurrentIndex(panel.CBKassPraefix->findText(QStringLiteral("A")));
    // Typed characters would otherwise join the number already shown.
    panel.EdtKassNr->clear();
    Type(panel.EdtKassNr, QStringLiteral("1x2.3"));
    EXPECT_EQ(panel.EdtKassNr->text(), QStringLiteral("12.3"));
    Key(panel.EdtKassNr, Qt::Key_Return);
    // Only A12.3 has the sub-number 3, so this check alone identifies the medium.
    EXPECT_EQ(panel.CurrentKass()->SubNumber, 3);
    EXPECT_EQ(panel.EdtKassNr->text(), QStringLiteral("12.3"));
    // first of the prefix
    EXPECT_TRUE(panel.BtnKassPraeFirst->isEnabled());
    panel.BtnKassPraeFirst->click();
    EXPECT_EQ(panel.CurrentKass()->Number, 1);
}

TEST_F(DataSourcePanelTest, StartChoosesAnAvailableSourceAndTheFileSourceShowsItsMedium)
{
    // a stored database source without that database starts with the files
    TDataSourcePanel panel;
    // KSVConnected is left untouched here, and the named file does not exist in the fresh folder,
    // so no medium is selected either.
    panel.ConnectDataSources(dqKestrova, QStringLiteral("K_missing.pvd"));
    EXPECT_EQ(DatenQuelle, dqDateien);
    EXPECT_TRUE(panel.RBDatei->isChecked());
    EXPECT_FALSE(panel.RBKSV->isEnabled());
    EXPECT_TRUE(DatKassNr.isEmpty());
    EXPECT_FALSE(panel.BtnDQBearbeiten->isEnabled());

    CurrentMedium = TMediumData();
    CurrentMedium.KassPraefix = QStringLiteral("AB");
    CurrentMedium.KassTrenner = QStringLiteral("-");
    CurrentMedium.KassZiffern = QStringLiteral("0042");
    // Writes CurrentMedium, so its fields are filled first. The file name joins prefix and digits
    // without the separator, K_AB0042.pvd, while the panel shows AB-0042.
    WriteMediumFile();
    int changes = 0;
    panel.MediumChanged = [&] { ++changes; };
    panel.SelectDataFile(QStringLiteral("K_AB0042.pvd"));
    EXPECT_EQ(panel.TxtKassette->text(), QStringLiteral("AB-0042"));
    EXPECT_TRUE(panel.BtnDQLoeschen->isEnabled());
    EXPECT_GT(changes, 0);

    // deleting asks; "No" keeps the file
    panel.AskDelete = [](const QString&) { return false; };
    panel.BtnDQLoeschen->click();
    EXPECT_FALSE(DatKassNr.isEmpty());
    // Agrees only when asked about "AB-0042", so a wrong number passed to the callback would keep
    // the file and fail the checks below.
    panel.AskDelete = [](const QString& number) { return number == QStringLiteral("AB-0042"); };
    panel.BtnDQLoeschen->click();
    EXPECT_TRUE(DatKassNr.isEmpty());
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("K_AB0042.pvd"))));
    EXPECT_FALSE(panel.BtnDQBearbeiten->isEnabled());
}

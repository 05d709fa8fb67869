// The data backup as the user reaches it: the menu item "&Datensicherung" of
// the main window, a manual backup chosen in the file dialog, the restore
// from the list of backups, and the reminder of a due automatic backup at
// start.
#include "MainWindowFixture.h"

#include "backup/AutoBackup.h"
#include "backup/BackupCopyFrm.h"
#include "backup/BackupFrm.h"
#include "controls/Labels.h"
#include "common/Screenshot.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMap>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The title comes first and the body after ": ", so a test checks the title with startsWith and
// the message with contains. Without a child named "Text" only the title and ": " are left.
QString Texts(QWidget* W)
{
    QStringList Lines;
    if (const QWidget* T = W->findChild<QWidget*>(QStringLiteral("Text")))
        Lines << T->property("text").toString();
    return W->windowTitle() + QStringLiteral(": ") + Lines.join(QLatin1Char(' '));
}

// Ampersands are removed from a copy of the caption, so a button "&Ja" is found as "Ja" and keeps
// its own text. The result is null when no button matches, which the reminder test uses to tell
// dialogs apart.
QPushButton* ButtonCaptioned(QWidget* W, const QString& Caption)
{
    for (QPushButton* B : W->findChildren<QPushButton*>())
        if (B->text().remove(QLatin1Char('&')) == Caption)
            return B;
    return nullptr;
}

// Replaces what the file held and creates its folder first. The bytes are on disk on return,
// because F closes as it goes out of scope. A failed ASSERT_TRUE leaves only this helper; the
// calling test runs on with the failure recorded.
void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(Bytes);
}

// A missing file reads the same as an empty one. The tests compare with non-empty contents, so a
// file that is gone fails the comparison too.
QByteArray ReadFile(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// The target of a manual backup chosen as the user does: "Festlegen der
// Zieldatei" and the file in the file dialog.
void ChooseTargetFile(TDlgDatensicherung* D, const QString& Target)
{
    // The handler has to be in place before the click, because the click returns only when the
    // file dialog is closed again.
    WhenShown([Target](QDialog* F) {
        qobject_cast<QFileDialog*>(F)->selectFile(Target);
        F->accept();
    }, 5000, D);
    QTest::mouseClick(D->BtnZiel, Qt::LeftButton);
}

// "Einlesen der gesicherten Daten" of the backup selected in D, its question
// answered with "Ja"; the question and the one message after the restore
// go into Messages.
void StartRestore(TDlgDatensicherung* D, QStringList& Messages)
{
    // The handlers are nested in the order the dialogs appear: the one for the closing message is
    // set up before "Ja" is clicked, since that click starts the restore. Messages therefore holds
    // the question at index 0 and the result at index 1, and it must outlive both handlers.
    WhenShown([D, &Messages](QDialog* Q) {
        Messages << Texts(Q);
        WhenShown([&Messages](QDialog* M) {
            Messages << Texts(M);
            M->accept();
        }, 10000, D);
        QTest::mouseClick(ButtonCaptioned(Q, QStringLiteral("Ja")), Qt::LeftButton);
    }, 5000, D);
    QTest::mouseClick(D->BtnRestoreStart, Qt::LeftButton);
}

using BackupMenu = TMainWindowFixture;

TEST_F(BackupMenu, BackupAndRestoreThroughTheDialog)
{
    const QString Layout = ProgramSettings.RootPath + QStringLiteral("Layouts/Hülle vorn.mvk");
    WriteBytes(Layout, "Layout-Inhalt");
    const QString Target = Dir.path() + QStringLiteral("/Sicherungen/Meine Sicherung.MVL");
    // Only the folder is made, not the file: an existing target would bring up the question about
    // replacing it, and the count of one message below would no longer hold.
    QDir().mkpath(QFileInfo(Target).absolutePath());
    QStringList Messages;

    // Backup: the target from the file dialog, then "Sicherung starten".
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgDatensicherung*>(W);
        // A failed ASSERT in a handler leaves just the handler. Messages then stays empty, and the
        // size check after the trigger stops the test itself.
        ASSERT_NE(D, nullptr);
        EXPECT_EQ(D->PCAktion->currentWidget(), D->TSSicherung);
        // Starting is locked until a target is chosen; the same button is checked again after the
        // file dialog.
        EXPECT_FALSE(D->BtnBackupStart->isEnabled());
        SaveScreenshot(D, QStringLiteral("backup_dialog_sicherung"));
        // A look at the automatic backup's page and back, changing nothing,
        // asks nothing.
        QTest::mouseClick(D->PCAktion->tabBar(), Qt::LeftButton, {},
                          D->PCAktion->tabBar()->tabRect(D->PCAktion->indexOf(D->TSAutosicherung)).center());
        EXPECT_EQ(D->PCAktion->currentWidget(), D->TSAutosicherung);
        SaveScreenshot(D, QStringLiteral("backup_dialog_autosicherung"));
        QTest::mouseClick(D->PCAktion->tabBar(), Qt::LeftButton, {},
                          D->PCAktion->tabBar()->tabRect(D->PCAktion->indexOf(D->TSSicherung)).center());
        EXPECT_EQ(D->PCAktion->currentWidget(), D->TSSicherung);
        WhenShown([&](QDialog* F) {
            auto* Files = qobject_cast<QFileDialog*>(F);
            ASSERT_NE(Files, nullptr);
            EXPECT_EQ(Files->windowTitle(), "Zieldatei der Datensicherung festlegen");
            Files->selectFile(Target);
            F->accept();
        }, 5000, D);
        QTest::mouseClick(D->BtnZiel, Qt::LeftButton);
        EXPECT_EQ(D->LbZiel->text(), Target);
        ASSERT_TRUE(D->BtnBackupStart->isEnabled());
        WhenShown([&](QDialog* M) {
            Messages << Texts(M);
            M->accept();
        }, 10000, D);
        QTest::mouseClick(D->BtnBackupStart, Qt::LeftButton);
    });
    Main->Action(QStringLiteral("MIDatensicherung"))->trigger();
    // Exactly one message means that nothing was asked and no file was reported as left out.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("Die Sicherung der Datenbank")) << qPrintable(Messages[0]);
    EXPECT_TRUE(QFileInfo::exists(Target));
    EXPECT_EQ(SettingsStore()->ReadString(ManualBackupSection(1), QStringLiteral("Datei"), QString()), Target);

    // Restore: the backup is offered in the list; the user confirms.
    WriteBytes(Layout, "verändert");
    // Emptied so that the indices and the count below belong to the restore alone.
    Messages.clear();
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgDatensicherung*>(W);
        ASSERT_NE(D, nullptr);
        D->PCAktion->setCurrentWidget(D->TSWiederherstellen);
        // An ASSERT, because the next lines read entry 0. The item data is the bare path, while
        // the visible text may have something in front of it.
        ASSERT_EQ(D->CB_Backups->count(), 1);
        EXPECT_EQ(D->CB_Backups->itemData(0).toString(), Target);
        EXPECT_TRUE(D->CB_Backups->itemText(0).endsWith(Target));
        EXPECT_TRUE(D->BtnRestoreStart->isEnabled());
        SaveScreenshot(D, QStringLiteral("backup_dialog_wiederherstellen"));
        StartRestore(D, Messages);
    });
    Main->Action(QStringLiteral("MIDatensicherung"))->trigger();
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[0].startsWith("Wiederherstellen: ")) << qPrintable(Messages[0]);
    EXPECT_TRUE(Messages[0].contains("Daten, Programm-Einstellungen")) << qPrintable(Messages[0]);
    EXPECT_TRUE(Messages[1].contains("Die Wiederherstellung der Datenbank")) << qPrintable(Messages[1]);
    EXPECT_EQ(ReadFile(Layout), "Layout-Inhalt");
}

// A data folder with names that no backup can hold, a file that cannot be
// read and one that vanishes while the backup runs: the backup made from
// the menu leaves each out and names it, and its restore gives every other
// file back byte for byte.
TEST_F(BackupMenu, FilesABackupCannotHoldAreNamedAndTheRestRestoresByteForByte)
{
    const QString Pictures = ProgramSettings.RootPath + QStringLiteral("Bilder/");
    const QString Big = Pictures + QStringLiteral("Hülle groß.bmp");
    // 3 MiB, so that packing takes long enough for the timer below to act in the meantime. The
    // bytes may start uninitialized because the loop sets each one.
    QByteArray BigBytes(3 * 1024 * 1024, Qt::Uninitialized);
    // A repeatable pattern of values from 0 to 250: byte 0 is 0 and byte 1 is 7919 % 251 = 138.
    // The second term adds 104729 % 251 = 62 with each block of 512 bytes, so byte 512 is (125 +
    // 62) % 251 = 187.
    for (qsizetype I = 0; I < BigBytes.size(); ++I)
        BigBytes[I] = char((I * 7919 + (I >> 9) * 104729) % 251);
    WriteBytes(Big, BigBytes);
    // Path and contents of the files that must survive. The same map writes them, overwrites them
    // after the backup and checks them after the restore.
    const QMap<QString, QByteArray> Kept = {{Big, BigBytes},
                                            {Pictures + QStringLiteral("gut.png"), "Bild"},
                                            {ProgramSettings.RootPath + QStringLiteral("Layouts/Hülle.mvk"), "Layout"},
                                            {ProgramSettings.RootPath + QStringLiteral("Daten/k.pvd"), "Medien"}};
    for (auto It = Kept.cbegin(); It != Kept.cend(); ++It)
        WriteBytes(It.key(), It.value());
    // One name for each obstacle: a backslash, a colon and a line break. Linux allows all three in
    // a file name.
    const QStringList Odd = {Pictures + QStringLiteral("AC\\DC.jpg"), Pictures + QStringLiteral("Foto 12:30.jpg"),
                             Pictures + QStringLiteral("Zeile\nUmbruch.jpg")};
    for (const QString& F : Odd)
        WriteBytes(F, "seltsam");
    const QString Unreadable = Pictures + QStringLiteral("Lesefehler.jpg");
    // On Linux this link can be opened, but reading from its beginning fails, as nothing is mapped
    // at address 0. Unlike removed permissions, this also works when the tests run as root.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), Unreadable));
    const QString Vanishing = Pictures + QStringLiteral("verschwindet.jpg");
    WriteBytes(Vanishing, "gleich weg");
    const QString Target = Dir.path() + QStringLiteral("/Sicherungen/Sicherung.MVL");
    QDir().mkpath(QFileInfo(Target).absolutePath());
    QStringList Messages;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgDatensicherung*>(W);
        ASSERT_NE(D, nullptr);
        ChooseTargetFile(D, Target);
        // The vanishing file goes while the big one before it is packed.
        QTimer Watch;
        // With an interval of 0 the check runs whenever the event loop is idle, so it depends on
        // events being handled during packing. The label shows the current source relative to the
        // data root, with a backslash as separator. Removing the file again on a later tick does
        // nothing.
        QObject::connect(&Watch, &QTimer::timeout, [&] {
            if (D->FrmBackupCopy->LbQuelle->text() == QStringLiteral("Bilder\\Hülle groß.bmp"))
                QFile::remove(Vanishing);
        });
        Watch.start(0);
        WhenShown([&](QDialog* M) {
            Messages << Texts(M);
            SaveScreenshot(M, QStringLiteral("backup_skipped_files"));
            // Set up before the warning is accepted, because the success message follows once the
            // warning is closed.
            WhenShown([&](QDialog* N) {
                Messages << Texts(N);
                N->accept();
            }, 10000, D);
            M->accept();
        }, 10000, D);
        QTest::mouseClick(D->BtnBackupStart, Qt::LeftButton);
    });
    Main->Action(QStringLiteral("MIDatensicherung"))->trigger();
    ASSERT_EQ(Messages.size(), 2) << qPrintable(Messages.join(" | "));
    EXPECT_TRUE(Messages[0].startsWith("Warnung!")) << qPrintable(Messages[0]);
    // The message shows a line break in a name as "?", so "Zeile\nUmbruch.jpg" is looked for as
    // "Zeile?Umbruch.jpg". QString(F) makes a copy, since replace changes the string it is called
    // on.
    for (const QString& F : Odd + QStringList{Unreadable, Vanishing})
        EXPECT_TRUE(Messages[0].contains(QString(F).replace(QLatin1Char('\n'), QLatin1Char('?')))) << qPrintable(F);
    // One reason for each file left out, in the order of Odd, Unreadable and Vanishing.
    for (const char* Reason : {"umgekehrten Schrägstrich", "Doppelpunkt", "Steuerzeichen", "kann nicht gelesen werden",
                               "nicht mehr vorhanden"})
        EXPECT_TRUE(Messages[0].contains(QString::fromUtf8(Reason))) << Reason;
    EXPECT_TRUE(Messages[1].contains("Die Sicherung der Datenbank")) << qPrintable(Messages[1]);
    ASSERT_TRUE(QFileInfo::exists(Target));

    // Every file of the backup changed or gone; the restore from the menu
    // gives each back as it was, and leaves the others alone.
    for (auto It = Kept.cbegin(); It != Kept.cend(); ++It)
        WriteBytes(It.key(), "verändert");
    // One file is deleted instead of changed, so the restore has to create a file as well as
    // overwrite others.
    QFile::remove(Pictures + QStringLiteral("gut.png"));
    Messages.clear();
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgDatensicherung*>(W);
        ASSERT_NE(D, nullptr);
        D->PCAktion->setCurrentWidget(D->TSWiederherstellen);
        StartRestore(D, Messages);
    });
    Main->Action(QStringLiteral("MIDatensicherung"))->trigger();
    ASSERT_EQ(Messages.size(), 2) << qPrintable(Messages.join(" | "));
    EXPECT_TRUE(Messages[1].contains("Die Wiederherstellung der Datenbank")) << qPrintable(Messages[1]);
    for (auto It = Kept.cbegin(); It != Kept.cend(); ++It)
        EXPECT_EQ(ReadFile(It.key()), It.value()) << qPrintable(It.key());
    // These files were never in the backup, so their old contents show that the restore neither
    // removes nor touches them.
    for (const QString& F : Odd)
        EXPECT_EQ(ReadFile(F), "seltsam") << qPrintable(F);
    // The restore covers the program settings too; the data root must still be the folder of this
    // test afterwards.
    EXPECT_EQ(ProgramSettings.RootPath, Dir.path() + QStringLiteral("/Daten-Root/"));
}

// Both questions are answered with "Nein": the first keeps the old file, the second leaves the
// dialog without a backup. The unchanged contents at the end prove that nothing was written.
TEST_F(BackupMenu, ReplacingAnExistingBackupAsksFirst)
{
    const QString Target = Dir.path() + QStringLiteral("/vorhanden.MVL");
    WriteBytes(Target, "alte Sicherung");
    QStringList Messages;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgDatensicherung*>(W);
        ASSERT_NE(D, nullptr);
        ChooseTargetFile(D, Target);
        WhenShown([&](QDialog* Q) {
            Messages << Texts(Q);
            QTest::mouseClick(ButtonCaptioned(Q, QStringLiteral("Nein")), Qt::LeftButton);
        }, 5000, D);
        QTest::mouseClick(D->BtnBackupStart, Qt::LeftButton);
        // Leaving with a target chosen and no backup made asks once more.
        WhenShown([&](QDialog* Q) {
            Messages << Texts(Q);
            QTest::mouseClick(ButtonCaptioned(Q, QStringLiteral("Nein")), Qt::LeftButton);
        }, 5000, D);
        QTest::mouseClick(D->BtnClose_S, Qt::LeftButton);
    });
    Main->Action(QStringLiteral("MIDatensicherung"))->trigger();
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[0].startsWith("Warnung!")) << qPrintable(Messages[0]);
    EXPECT_TRUE(Messages[1].startsWith("Bestätigung")) << qPrintable(Messages[1]);
    EXPECT_EQ(ReadFile(Target), "alte Sicherung");
}

// Uses no fixture, because the automatic backup has to be switched on in the settings before the
// main window starts.
TEST(BackupReminder, ADueBackupIsOfferedAtStartAndMadeOnRequest)
{
    QTemporaryDir Dir;
    ResetShellSettings(Dir.path());
    // The closing slash matters: the check below appends the file name directly to this path.
    const QString Folder = Dir.path() + QStringLiteral("/Auto/");
    SettingsStore()->WriteInteger(AutoBackupSection, QStringLiteral("Aktiviert"), 1);
    SettingsStore()->WriteString(AutoBackupSection, QStringLiteral("Pfad"), Folder);
    SettingsStore()->UpdateFile();
    CloseSettings();
    QStringList Messages;
    QImage Progress;
    // The reminder, then the backup with its progress form, then its success.
    QTimer Poll;
    // The dialogs come up while StartMainWithNewDocument is still running, so a timer watches for
    // them. The progress form is searched among all top-level widgets, and the null check on
    // Progress keeps it to a single picture.
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        for (QWidget* Top : QApplication::topLevelWidgets())
            if (auto* F = qobject_cast<TFrmBackupCopy*>(Top); F && F->isVisible() && Progress.isNull())
                Progress = SaveScreenshot(F, QStringLiteral("backup_progress"));
        auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The dialog "DlgLayoutBlatt" is passed over: it is neither closed here nor entered in
        // Messages.
        if (!W || !W->isVisible() || W->objectName() == QLatin1String("DlgLayoutBlatt"))
            return;
        Messages << Texts(W);
        // Only a dialog with a button "Datensicherung" has it clicked, which requests the backup;
        // any other is simply accepted.
        if (QPushButton* B = ButtonCaptioned(W, QStringLiteral("Datensicherung")))
            QTest::mouseClick(B, Qt::LeftButton);
        else
            W->accept();
    });
    Poll.start(5);
    TFrmStatus Status;
    auto Main = StartMainWithNewDocument();
    Poll.stop();
    // At least two, as further dialogs during the start would be recorded as well. The reminder
    // and the success message must be the first two.
    ASSERT_GE(Messages.size(), 2);
    EXPECT_TRUE(Messages[0].startsWith("Automatische Datensicherung")) << qPrintable(Messages[0]);
    EXPECT_TRUE(Messages[0].contains("Bisher ist noch keine automatische")) << qPrintable(Messages[0]);
    EXPECT_TRUE(Messages[1].contains("Die Automatische Sicherung der Datenbank")) << qPrintable(Messages[1]);
    EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("Backup_1.MVL")));
    // The reminder said that no automatic backup had been made so far; now a date is recorded.
    EXPECT_GT(AutoBackupSettings.LastDate, 0);
    // The main window goes while Status and the temporary folder still exist.
    Main.reset();
}

} // namespace

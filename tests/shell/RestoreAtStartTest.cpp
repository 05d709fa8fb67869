// A restore stopped at any step, and the program started afterwards: the
// program runs with, and at its end writes back, the old data and settings
// or the new ones, never the new data with the old settings; and the data
// root stays the one in use.
#include "MainWindowFixture.h"

#include "backup/AutoBackup.h"
#include "backup/BackupFrm.h"
#include "backup/RestoreStage.h"

#include <QDirIterator>
#include <QMap>
#include <QProcess>

#include <csignal>
#include <iostream>

// A namespace of its own: the shell's tests are also compiled as one unit.
namespace StoppedRestore {

const QByteArray ChildDone = QByteArrayLiteral("RESTORE-DONE");

QByteArray ReadBytes(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(Bytes);
}

// Path -> contents of every file below Folder, hidden ones included.
QMap<QString, QByteArray> Snapshot(const QString& Folder)
{
    QMap<QString, QByteArray> Files;
    QDirIterator It(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QString P = It.next();
        Files.insert(QDir(Folder).relativeFilePath(P), ReadBytes(P));
    }
    return Files;
}

// The settings of one state: the rulers on or off and a probe value; no
// question at start.
QByteArray SettingsText(const QString& Root, bool Lineal, const char* Stand)
{
    return QStringLiteral("[Main]\r\nRootPath=%1\r\n[Status]\r\nLineal=%2\r\nWarnKeinDrucker=0\r\n"
                          "[Update]\r\nIntervall=4\r\n[Probe]\r\nStand=%3\r\n")
        .arg(Root)
        .arg(Lineal ? 1 : 0)
        .arg(QLatin1String(Stand))
        .toUtf8();
}

struct TState
{
    QMap<QString, QByteArray> Files; // below the data root
    bool Lineal;
    QString Stand;
};

// Writes the data folders and the settings file of a state.
void WriteState(const QString& Root, const QString& SettingsRoot, const TState& S)
{
    QDir(Root).removeRecursively();
    for (const char* F : {"Daten", "Layouts", "Bilder", "Grafik"})
        QDir().mkpath(Root + QLatin1String(F));
    for (auto It = S.Files.cbegin(); It != S.Files.cend(); ++It)
        WriteBytes(Root + It.key(), It.value());
    WriteBytes(SettingsFileName, SettingsText(SettingsRoot, S.Lineal, S.Stand.toLatin1().constData()));
}

struct TSeen
{
    QMap<QString, QByteArray> Files;
    bool Lineal;          // as the running program holds it
    QString Stand;        // in the running program's store
    QString RootPath;     // the running program's data root
    QStringList Messages; // what the start showed
    bool WrittenLineal;   // in the settings file written at the end
    QString WrittenStand;
};

// Starts the program as the user does, lets it come up and ends it.
TSeen StartProgram(const QString& Root)
{
    TSeen Seen;
    {
        TMessageWatch Watch;
        TFrmStatus Status;
        auto Main = StartMainWithNewDocument();
        Seen.Lineal = ProgramSettings.Lineal;
        Seen.RootPath = ProgramSettings.RootPath;
        Seen.Stand = SettingsStore()->ReadString(QStringLiteral("Probe"), QStringLiteral("Stand"), QString());
        Main.reset();
        for (const QString& T : Watch.Titles)
            if (T != QStringLiteral("Wählen Sie die gewünschte Blattart aus:"))
                Seen.Messages << T;
    }
    CloseSettings();
    Seen.Files = Snapshot(Root);
    const TMyMemIniFile Written(SettingsFileName);
    Seen.WrittenLineal = Written.ReadBool(QStringLiteral("Status"), QStringLiteral("Lineal"), true);
    Seen.WrittenStand = Written.ReadString(QStringLiteral("Probe"), QStringLiteral("Stand"), QString());
    return Seen;
}


TEST(RestoreAtStart, ARestoreStoppedAtEveryStepThenStartedGivesOldOrNewDataAndSettings)
{
    QTemporaryDir Dir;
    try {
        CloseSettings();
    } catch (const Exception&) {
    }
    const QString Root = Dir.path() + QStringLiteral("/Daten-Root/");
    const QString Archive = Dir.path() + QStringLiteral("/Sicherung.MVL");
    const QString SavedCommon = CommonFilesFolder;

    // The new state, backed up by the program; its settings name the data
    // root of another time.
    TState New{{{"Daten/k.pvd", "neu"}, {"Layouts/a.mvk", "neues Layout"}, {"Layouts/b.mvk", "noch eins"},
                {"Bilder/b.png", QByteArray(300000, 'n')}, {"Grafik/g.emf", "Grafik"}},
               false, QStringLiteral("neu")};
    WriteState(Root, QStringLiteral("/home/frueher/MVL-Daten/"), New);
    MediumDataFolder = Root + QStringLiteral("Daten/");
    LayoutsFolder = Root + QStringLiteral("Layouts/");
    PicturesFolder = Root + QStringLiteral("Bilder/");
    GraphicsFolder = Root + QStringLiteral("Grafik/");
    CommonFilesFolder.clear();
    {
        TMessageWatch Watch;
        TDlgDatensicherung D;
        ASSERT_TRUE(D.CreateBackup(Archive, Archive, TCompressionLevel::colDefault)) << qPrintable(Watch.Titles.join(" | "));
    }
    CommonFilesFolder = SavedCommon;
    const TState Old{{{"Daten/k.pvd", "alt"}, {"Daten/nur-alt.pvd", "bleibt"}, {"Layouts/a.mvk", "altes Layout"},
                      {"Bilder/b.png", QByteArray(200000, 'a')}},
                     true, QStringLiteral("alt")};
    // What a restore leaves: the data from the archive, the files that only
    // the old folders hold, and the data root in use.
    QMap<QString, QByteArray> NewFiles = Old.Files;
    for (auto It = New.Files.cbegin(); It != New.Files.cend(); ++It)
        NewFiles[It.key()] = It.value();

    QMap<QString, int> Outcomes;
    bool Finished = false;
    for (int Step = 1; Step < 200 && !Finished; ++Step) {
        SCOPED_TRACE(Step);
        WriteState(Root, Root, Old);
        QProcess Child;
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("MV_RESTORE_SETTINGS"), SettingsFileName);
        Env.insert(QStringLiteral("MV_RESTORE_ARCHIVE"), Archive);
        Env.insert(QStringLiteral("MV_RESTORE_STEP"), QString::number(Step));
        // The child's own temporary folders go with this test's.
        QDir().mkpath(Dir.path() + QStringLiteral("/tmp"));
        Env.insert(QStringLiteral("TMPDIR"), Dir.path() + QStringLiteral("/tmp"));
        Child.setProcessEnvironment(Env);
        Child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KilledRestoreAtStepChild.*")});
        ASSERT_TRUE(Child.waitForFinished(60000));
        const QByteArray Out = Child.readAllStandardOutput();
        Finished = Child.exitStatus() == QProcess::NormalExit;
        if (Finished) {
            ASSERT_TRUE(Out.contains(ChildDone)) << Out.toStdString();
        }
        const bool Staged = QFileInfo::exists(Root + QStringLiteral(".Wiederherstellung"));

        const TSeen Seen = StartProgram(Root);
        EXPECT_EQ(Seen.Messages, QStringList());
        EXPECT_EQ(Seen.RootPath, Root);
        EXPECT_FALSE(QFileInfo::exists(Root + QStringLiteral(".Wiederherstellung")));
        EXPECT_FALSE(QFileInfo::exists(SettingsFileName + QStringLiteral(".~wh")));
        const bool WhollyOld = Seen.Files == Old.Files && Seen.Lineal && Seen.Stand == "alt" && Seen.WrittenLineal
            && Seen.WrittenStand == "alt";
        const bool WhollyNew = Seen.Files == NewFiles && !Seen.Lineal && Seen.Stand == "neu" && !Seen.WrittenLineal
            && Seen.WrittenStand == "neu";
        EXPECT_TRUE(WhollyOld || WhollyNew)
            << "files " << (Seen.Files == Old.Files ? "old" : Seen.Files == NewFiles ? "new" : "mixed") << ", settings "
            << Seen.Stand.toStdString() << "/" << Seen.Lineal << ", written " << Seen.WrittenStand.toStdString() << "/"
            << Seen.WrittenLineal;
        Outcomes[WhollyNew ? (Staged ? "new, completed at start" : "new") : (Staged ? "old, stage removed" : "old")]++;
        if (Finished) {
            EXPECT_TRUE(WhollyNew);
        }
    }
    EXPECT_TRUE(Finished);
    EXPECT_GT(Outcomes.value("new, completed at start"), 0);
    EXPECT_GT(Outcomes.value("old, stage removed"), 0);
    std::cout << "stopped at:";
    for (auto It = Outcomes.cbegin(); It != Outcomes.cend(); ++It)
        std::cout << " " << It.key().toStdString() << " " << It.value() << ";";
    std::cout << std::endl;
    ResetShellSettings(Dir.path());
}

// The child of the test above: the program's restore of MV_RESTORE_ARCHIVE,
// data and settings, stopped dead at the MV_RESTORE_STEP-th step that is on
// the disk (or, past the restore, before the program ends and writes its
// settings); a restore that gets through ends as the program does.
TEST(KilledRestoreAtStepChild, RestoresUntilItsStep)
{
    const QString Settings = qEnvironmentVariable("MV_RESTORE_SETTINGS");
    if (Settings.isEmpty())
        return;
    TMessageWatch Watch;
    SettingsFileName = Settings;
    ReadBackupSettingsHook = LoadAutoBackupSettings;
    OpenSettings(SettingsFileName);
    const int StopAt = qEnvironmentVariableIntValue("MV_RESTORE_STEP");
    int Steps = 0;
    const auto Step = [&] {
        if (++Steps == StopAt)
            ::raise(SIGKILL);
    };
    RestoreStepHook = Step;
    TDlgDatensicherung::RestoreDataRoot = ProgramSettings.RootPath;
    {
        TDlgDatensicherung D;
        D.RestoreFromArchive(qEnvironmentVariable("MV_RESTORE_ARCHIVE"), true, true);
        EXPECT_FALSE(D.ErrorFlag()) << qPrintable(Watch.Titles.join(" | "));
    }
    RestoreStepHook = nullptr;
    Step();
    SaveSettings();
    CloseSettings();
    std::cout << ChildDone.constData() << " " << Steps << std::endl;
}

} // namespace StoppedRestore

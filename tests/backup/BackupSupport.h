// A private data root, settings file, common files folder and automatic
// backup folder for the backup tests, and a watcher that answers the
// messages of a backup or restore and keeps what they said.
#pragma once

#include "foundation/settings/SettingsStore.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <ostream>

// Strings and lists of strings as test failures show them.
inline void PrintTo(const QString& S, std::ostream* Out)
{
    *Out << '"' << S.toStdString() << '"';
}
inline void PrintTo(const QStringList& L, std::ostream* Out)
{
    *Out << '[' << L.join(QStringLiteral(" | ")).toStdString() << ']';
}

// Writes Bytes to Path, making its folder.
inline bool WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile F(Path);
    return F.open(QIODevice::WriteOnly | QIODevice::Truncate) && F.write(Bytes) == Bytes.size();
}

// The contents of Path; empty when it cannot be read.
inline QByteArray ReadFile(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// Size bytes that do not compress, the same for the same seed.
inline QByteArray Noise(int Size, quint32 Seed)
{
    QRandomGenerator R(Seed);
    QByteArray B(Size, Qt::Uninitialized);
    for (char& C : B)
        C = char(R.bounded(256));
    return B;
}

// Path -> contents of every file below Folder (hidden ones included); a
// pipe, socket or device file is there by its name alone (reading a pipe
// would wait for a writer).
inline QMap<QString, QByteArray> Snapshot(const QString& Folder)
{
    QMap<QString, QByteArray> Files;
    QDirIterator It(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QString P = It.next();
        const QFileInfo Info(P);
        Files.insert(QDir(Folder).relativeFilePath(P),
                     Info.isFile() ? ReadFile(P) : QByteArrayLiteral("(keine Datei)"));
    }
    return Files;
}

// Runs the tests Filter of this test program in a child process with the
// variables Env added, and waits until the child prints Mark (where the
// work that is to be killed begins). The child's temporary folders (its
// private home among them, which a killed child cannot remove) go into
// TempFolder.
inline QProcess* StartChildTest(const QString& Filter, const QMap<QString, QString>& Env, const QByteArray& Mark,
                                const QString& TempFolder)
{
    auto* P = new QProcess;
    QProcessEnvironment All = QProcessEnvironment::systemEnvironment();
    QDir().mkpath(TempFolder);
    All.insert(QStringLiteral("TMPDIR"), TempFolder);
    for (auto It = Env.cbegin(); It != Env.cend(); ++It)
        All.insert(It.key(), It.value());
    P->setProcessEnvironment(All);
    P->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + Filter});
    P->waitForStarted();
    QByteArray Out;
    while (!Out.contains(Mark) && P->waitForReadyRead(20000))
        Out += P->readAllStandardOutput();
    return P;
}

class TDlgDatensicherung;

// The stored names of the archive's entries, in order.
QStringList StoredNames(const QString& Archive);

// A manual backup through the form, as the user makes it: the target
// chosen in the file dialog, then "Sicherung starten".
void BackupThroughForm(TDlgDatensicherung& D, const QString& Target);
// A restore through the form: Archive chosen with "Andere Sicherungs-Datei
// auswählen", "Komplett" or the one part, then "Einlesen der gesicherten
// Daten" (the question that follows must be answered).
void RestoreThroughForm(TDlgDatensicherung& D, const QString& Archive, bool WithData = true, bool WithOptions = true);

// Points the program's folders at Root: the data folders, "MVL.opt", the
// common files folder and the automatic backups; opens the settings store.
void UseBackupFolders(const QString& Root);
// Closes the settings store again.
void ReleaseBackupFolders();

// A test with the program's folders in a temporary folder Root (see
// UseBackupFolders), its settings file written.
struct TBackupFolders : ::testing::Test
{
    QTemporaryDir Dir;
    QString Root;
    void SetUp() override
    {
        Root = Dir.path();
        UseBackupFolders(Root);
        SettingsStore()->UpdateFile();
    }
    void TearDown() override
    {
        if (SettingsStore())
            ReleaseBackupFolders();
    }
    // A path below the data root.
    QString Data(const QString& Rel) const { return Root + QStringLiteral("/root/") + Rel; }
};

// Answers every modal window with the button captioned Answer (or closes it)
// and keeps "title: text" of each.
struct TMessageLog
{
    QStringList Messages;
    QString Answer;
    QTimer Poll;
    explicit TMessageLog(const QString& Answer = QString()) : Answer(Answer)
    {
        QObject::connect(&Poll, &QTimer::timeout, [this] {
            auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!W || !W->isVisible())
                return;
            // A message's text is the widget "Text"; other windows keep their labels.
            QStringList Text;
            if (const QWidget* T = W->findChild<QWidget*>(QStringLiteral("Text")))
                Text << T->property("text").toString();
            else
                for (const QLabel* L : W->findChildren<QLabel*>())
                    Text << L->text();
            Messages << W->windowTitle() + QStringLiteral(": ") + Text.join(QLatin1Char(' '));
            for (QPushButton* B : W->findChildren<QPushButton*>())
                if (!this->Answer.isEmpty() && B->text().remove(QLatin1Char('&')) == this->Answer) {
                    B->click();
                    return;
                }
            W->done(QDialog::Rejected);
        });
        Poll.start(5);
    }
};

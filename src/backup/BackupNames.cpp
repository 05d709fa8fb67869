#include "backup/BackupNames.h"

#include "backup/ZipCompress.h"
#include "foundation/startup/ProductConstants.h"

#include <QDir>

const QStringList& BackupDataFolders()
{
    static const QStringList Folders = {QStringLiteral("Daten"), QStringLiteral("Layouts"), QStringLiteral("Bilder"),
                                        QStringLiteral("Grafik")};
    return Folders;
}

bool IsBackupFolderName(const QString& Name)
{
    if (BackupDataFolders().contains(Name, Qt::CaseInsensitive))
        return true;
    return !CommonFilesFolder.isEmpty() && Name.compare(QDir(CommonFilesFolder).dirName(), Qt::CaseInsensitive) == 0;
}

QString BackupNameProblem(const QString& StoredName)
{
    // Bytes of the file system's name that are no UTF-8 text.
    if (StoredName.contains(QChar::ReplacementCharacter))
        return QStringLiteral("Der Name enthält Zeichen, die kein gültiger Text (UTF-8) sind; die Datei kann nicht "
                              "gelesen werden.");
    for (const QChar C : StoredName)
        if (C.unicode() < 0x20 || C.unicode() == 0x7F)
            return QStringLiteral("Der Name enthält ein Steuerzeichen (etwa einen Tabulator oder einen "
                                  "Zeilenumbruch).");
    QStringList Steps;
    try {
        Steps = SplitStoredName(StoredName);
    } catch (const EYCInvalidName&) {
        // A ":" past a leading drive, or an empty, "." or ".." step.
        if (StoredName.mid(2).contains(QLatin1Char(':')))
            return QStringLiteral("Der Name enthält einen Doppelpunkt (:).");
        return QStringLiteral("Der Name ist in einer Sicherung nicht zulässig.");
    }
    if (const QString Problem = StoredNameProblem(StoredName); !Problem.isEmpty())
        return Problem + QLatin1Char('.');
    // A name of the program's own form is "Folder\Name"; only the full path
    // of an older archive, which starts with its drive, has more folders.
    const bool FullPath = StoredName.size() > 2 && StoredName.at(1) == QLatin1Char(':');
    if (Steps.size() > 2 && !FullPath)
        return QStringLiteral("Der Name enthält einen umgekehrten Schrägstrich (\\).");
    if (Steps.size() < 2 || !IsBackupFolderName(Steps.at(Steps.size() - 2)))
        return QStringLiteral("Die Datei gehört zu keinem Ordner der Datensicherung.");
    return QString();
}

QString ShownFileName(const QString& Path)
{
    QString Shown = Path;
    for (QChar& C : Shown)
        if (C.unicode() < 0x20 || C.unicode() == 0x7F)
            C = QLatin1Char('?');
    return Shown;
}

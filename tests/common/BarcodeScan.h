// Reading barcodes back with zbar's command-line scanner, as a person with a
// barcode reader would: what zbarimg finds in a picture or a picture file.
#pragma once
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What zbarimg reads in a picture file, each symbol on a line, without the
// line break after the last one; Finished tells whether the scanner ended
// within a minute.
inline QString ScannedCodesIn(const QString& File, bool* Finished = nullptr)
{
    QProcess Scanner;
    Scanner.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), File});
    const bool Done = Scanner.waitForFinished(60000);
    if (Finished)
        *Finished = Done;
    QString Out = QString::fromUtf8(Scanner.readAllStandardOutput());
    while (Out.endsWith(QLatin1Char('\n')))
        Out.chop(1);
    return Out;
}

// What zbarimg reads in a picture (saved as PNG for it).
inline QString ScannedCodes(const QImage& Picture)
{
    QTemporaryDir Folder;
    const QString File = Folder.filePath(QStringLiteral("code.png"));
    Picture.save(File);
    return ScannedCodesIn(File);
}

// Medium data files from outside (a medium folder the user picks, a restored
// backup): any bytes as a medium file are read into a medium or refused with
// the read error, leaving the medium as it was; never a crash. What was read
// is written back as the current medium's file and reads again the same.
#include "datasources/MediumData.h"
#include "datasources/MediumFiles.h"
#include "foundation/stream/TypedStream.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

bool SameRecordings(const TMediumData& A, const TMediumData& B)
{
    if (A.AufnAnzahl != B.AufnAnzahl)
        return false;
    for (int I = 0; I < A.AufnAnzahl; ++I) {
        const TAufnInfo &X = A.AufnInfos[size_t(I)], &Y = B.AufnInfos[size_t(I)];
        if (X.Titel != Y.Titel || X.Inhalt != Y.Inhalt || X.Wertung != Y.Wertung || X.Surround != Y.Surround
            || X.PersText != Y.PersText)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("K_fuzz.pvd"));
    {
        QFile F(Path);
        if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || F.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            return 0;
    }
    TMediumData Before;
    Before.KassTitel = QStringLiteral("unverändert");
    TMediumData Medium = Before;
    QString Error;
    if (!ReadMediumFileInto(Path, Medium, &Error)) {
        // Refused: a message, and the medium as it was.
        if (Error.isEmpty() || Medium.KassTitel != Before.KassTitel || Medium.AufnAnzahl != 0)
            __builtin_trap();
        return 0;
    }
    if (Medium.AufnAnzahl < 0 || Medium.AufnAnzahl > MaxAufnahmen)
        __builtin_trap();
    // Written back as the current medium's file where its number makes a
    // safe name, then read again.
    if (MediumFileName(Medium.KassPraefix, Medium.KassZiffern).isEmpty())
        return 0;
    MediumFolder = Dir.path();
    CurrentMedium = Medium;
    try {
        WriteMediumFile();
    } catch (const Exception&) {
        // a name the file system takes not (too long): refused with a message
        return 0;
    }
    TMediumData Again;
    const QString Written = Dir.filePath(MediumFileName(Medium.KassPraefix, Medium.KassZiffern));
    const bool ReadAgain = ReadMediumFileInto(Written, Again, &Error);
    DeleteMediumFile();
    if (!ReadAgain || Again.KassTitel != Medium.KassTitel || Again.KassStandort != Medium.KassStandort
        || !SameRecordings(Again, Medium))
        __builtin_trap();
    return 0;
}

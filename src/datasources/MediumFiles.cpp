/*
 * Saves a medium as a plain sequence of typed values and loads it again. A value is known only by
 * its position, so the writing and reading functions must name the same fields in the same order.
 * Loading fills a local record first and hands it over only when complete; saving and deleting
 * derive the file name from the number in CurrentMedium. Loading reports failure by its result and
 * an error text, saving by an exception.
 */
#include "datasources/MediumFiles.h"
#include "foundation/stream/TypedStream.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

QString MediumFolder;

namespace {

const QString kMagic = QStringLiteral("@@PVS-PVD@@");
// Accepted when reading but not written: a medium saved again carries kMagic.
const QString kOldMagic = QStringLiteral("@@MVL-MVD@@");

QString MsgBadName()
{
    return QStringLiteral("Die Medien-Nummer enthält Zeichen, die in einem Dateinamen nicht erlaubt sind.");
}

// A part of a file name that stays inside its folder.
bool SafeNamePart(const QString& Part)
{
    // Two dots are refused anywhere in the part, so "A..B" fails too. An empty part passes, which
    // lets a medium without a prefix have a file.
    if (Part.contains(QStringLiteral("..")))
        return false;
    for (QChar c : Part)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

// Adds the slash only when it is missing. With an empty MediumFolder the bare name remains and is
// resolved against the working directory.
QString InFolder(const QString& FileName)
{
    QString folder = MediumFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + FileName;
}

// Writes a part of the record; fields not listed, such as the optional flags, are empty after
// loading. A value inserted here moves all later ones, so ReadAufnInfo must change in step and
// existing files no longer fit.
void WriteAufnInfo(TWriter& W, const TAufnInfo& A)
{
    for (const QString* s : {&A.Titel, &A.Kategorie, &A.Klasse, &A.Zusatz, &A.Laenge, &A.TimeCode})
        W.WriteString(*s);
    for (bool b : {A.LongPlay, A.Werbung, A.SW, A.TeilwSW, A.Breitbild, A.Stereo, A.Surround, A.Zweikanal})
        W.WriteBoolean(b);
    for (const QString* s : {&A.Thema, &A.Land, &A.Jahr, &A.Fassung, &A.FilmLaenge})
        W.WriteString(*s);
    W.WriteInteger(A.Wertung);
    for (const QString* s : {&A.Regie, &A.Musik, &A.Darsteller, &A.Moderation, &A.PersBez[0], &A.PersText[0],
                             &A.PersBez[1], &A.PersText[1], &A.Inhalt})
        W.WriteString(*s);
}

// A text of a medium file as the file will hold it once written back: a
// damaged wide string may hold half of a surrogate pair, which no text can
// be written with; it reads as the writer would store it (a question mark),
// so that what was read writes back and reads again the same.
QString ReadText(TReader& R)
{
    const QString Text = R.ReadString();
    // Looks for a damaged place first, so that a sound text is returned without conversion.
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (!Text[I].isSurrogate())
            continue;
        if (Text[I].isHighSurrogate() && I + 1 < Text.size() && Text[I + 1].isLowSurrogate()) {
            // Steps onto the second half of a valid pair, and the loop then moves past it.
            // Otherwise that half would be taken for a lone one.
            ++I;
            continue;
        }
        return QString::fromUtf8(Text.toUtf8());
    }
    return Text;
}

void ReadAufnInfo(TReader& R, TAufnInfo& A)
{
    // Fields the file does not hold must not keep values from an earlier use of the record.
    ClearAufnInfo(A);
    for (QString* s : {&A.Titel, &A.Kategorie, &A.Klasse, &A.Zusatz, &A.Laenge, &A.TimeCode})
        *s = ReadText(R);
    for (bool* b : {&A.LongPlay, &A.Werbung, &A.SW, &A.TeilwSW, &A.Breitbild, &A.Stereo, &A.Surround, &A.Zweikanal})
        *b = R.ReadBoolean();
    for (QString* s : {&A.Thema, &A.Land, &A.Jahr, &A.Fassung, &A.FilmLaenge})
        *s = ReadText(R);
    A.Wertung = R.ReadInteger();
    for (QString* s : {&A.Regie, &A.Musik, &A.Darsteller, &A.Moderation, &A.PersBez[0], &A.PersText[0],
                       &A.PersBez[1], &A.PersText[1], &A.Inhalt})
        *s = ReadText(R);
}

} // namespace

QString MediumFileName(const QString& Prefix, const QString& Digits)
{
    if (!SafeNamePart(Prefix) || !SafeNamePart(Digits))
        return {};
    // The separator is not part of the name: prefix "A" and digits "0012" give "K_A0012.pvd".
    return QStringLiteral("K_") + Prefix + Digits + QStringLiteral(".pvd");
}

bool ReadMediumFileInto(const QString& Path, TMediumData& Medium, QString* Error)
{
    if (Error)
        Error->clear();
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The exception is created only for its text and is not thrown.
        if (Error)
            *Error = EReadError().Message();
        return false;
    }
    // Read into a copy: the medium is taken only when the whole file read.
    TMediumData read;
    try {
        TReader reader(file);
        // A foreign or newer file is refused with the read error as well.
        const QString magic = reader.ReadString();
        if (magic != kMagic && magic != kOldMagic)
            throw EReadError();
        if (reader.ReadInteger() != 1)
            throw EReadError();
        for (QString* s : {&read.KassPraefix, &read.KassTrenner, &read.KassZiffern, &read.KassTitel,
                           &read.KassLaenge, &read.KassVideonorm, &read.KassStandort})
            *s = ReadText(reader);
        // Checked before the loop because it limits the index into a fixed array: 0 and 16 are
        // valid, 17 is refused.
        const qint32 count = reader.ReadInteger();
        // more recordings than the table holds: the file is damaged
        if (count < 0 || count > MaxAufnahmen)
            throw EReadError();
        read.AufnAnzahl = count;
        for (int i = 0; i < count; ++i)
            ReadAufnInfo(reader, read.AufnInfos[size_t(i)]);
    } catch (const Exception& e) {
        if (Error)
            *Error = e.Message();
        return false;
    }
    Medium = std::move(read);
    return true;
}

bool ReadMediumFile(const QString& FileName, QString* Error)
{
    // The name is joined to the folder and so must not lead out of it. ReadMediumFileInto takes a
    // whole path and makes no such check.
    if (!SafeNamePart(FileName)) {
        if (Error)
            *Error = EReadError().Message();
        return false;
    }
    TMediumData medium;
    if (!ReadMediumFileInto(InFolder(FileName), medium, Error))
        return false;
    // Medium and data source change together, and only after a complete read.
    CurrentMedium = std::move(medium);
    DatenQuelle = dqDateien;
    return true;
}

void WriteMediumFile()
{
    const TMediumData& m = CurrentMedium;
    const QString name = MediumFileName(m.KassPraefix, m.KassZiffern);
    if (name.isEmpty())
        throw EWriteError(MsgBadName());
    // QSaveFile collects the data in a temporary file and replaces the target at commit, so an
    // exception before that leaves the old file as it was.
    QSaveFile file(InFolder(name));
    if (!file.open(QIODevice::WriteOnly))
        throw EWriteError();
    {
        // The writer has a block of its own, so it is flushed and gone before the commit closes
        // the file.
        TWriter writer(file);
        writer.WriteString(kMagic);
        writer.WriteInteger(1);
        for (const QString* s : {&m.KassPraefix, &m.KassTrenner, &m.KassZiffern, &m.KassTitel, &m.KassLaenge,
                                 &m.KassVideonorm, &m.KassStandort})
            writer.WriteString(*s);
        // Keeps the stored count equal to the records that follow and within what the reader
        // accepts: -1 becomes 0 and 20 becomes 16.
        const int count = std::clamp(m.AufnAnzahl, 0, MaxAufnahmen);
        writer.WriteInteger(count);
        for (int i = 0; i < count; ++i)
            WriteAufnInfo(writer, m.AufnInfos[size_t(i)]);
        writer.FlushBuffer();
    }
    if (!file.commit())
        throw EWriteError();
}

void DeleteMediumFile()
{
    const QString name = MediumFileName(CurrentMedium.KassPraefix, CurrentMedium.KassZiffern);
    // With an empty name the path would be that of the folder itself.
    if (!name.isEmpty())
        QFile::remove(InFolder(name));
}

/*
 * Builds archives in memory field by field, so a test can falsify one header field and keep the
 * rest consistent. GoodEntry compresses the content and leaves the size overrides unset; a case
 * then alters that entry, and BuildArchive derives what is still unset while it lays out headers
 * and data. HostileArchives collects the altered archives, and the restore tests also call the two
 * builders directly.
 */
#include "HostileArchives.h"

#include <QtEndian>
#include <zlib.h>

namespace {

// Callers name the type because it sets the field's width: Append<qint32>(B, 1) adds the bytes 01
// 00 00 00 on a host of either byte order.
template <typename T> void Append(QByteArray& B, T Value)
{
    char Bytes[sizeof(T)];
    qToLittleEndian(Value, Bytes);
    B.append(Bytes, sizeof(T));
}

QByteArray Deflate(const QByteArray& Plain)
{
    // compressBound is the worst case for this input; compress2 replaces Size with the length
    // used, and the resize drops the uninitialized rest.
    uLongf Size = compressBound(uLong(Plain.size()));
    QByteArray Out(qsizetype(Size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(Out.data()), &Size, reinterpret_cast<const Bytef*>(Plain.constData()),
              uLong(Plain.size()), 9);
    Out.resize(qsizetype(Size));
    return Out;
}

} // namespace

TRawEntry GoodEntry(const QByteArray& Name, const QByteArray& Plain)
{
    TRawEntry E;
    E.Name = Name;
    E.Plain = Plain;
    E.Data = Deflate(Plain);
    return E;
}

QByteArray BuildArchive(const std::vector<TRawEntry>& Entries, qint64 Count, int Spanned)
{
    QByteArray B;
    Append<qint32>(B, qint32(Count == -1 ? qint64(Entries.size()) : Count));
    B.append(char(Spanned));
    for (const TRawEntry& E : Entries) {
        const qint64 Pos = B.size();
        // The header below takes 168 bytes: 20 before the name, 104 for it, 44 after. The first
        // entry starts at 5, so its data start at 173; 36 bytes of data would end at 208, with the
        // next header at 209. Changing a field's width changes this number.
        const qint64 DataOffset = Pos + 168;
        const qint64 Compressed = E.CompressedSize < 0 ? E.Data.size() : E.CompressedSize;
        Append<qint32>(B, 1);
        Append<double>(B, 46000.5);
        Append<qint32>(B, 0);
        Append<qint32>(B, qint32(DataOffset + Compressed - 1));
        QByteArray Name(104, '\0');
        // A length byte, then at most 103 characters. The replacement is as long as what it
        // replaces, so the field stays 104 bytes.
        Name[0] = char(E.NameLength < 0 ? E.Name.size() : E.NameLength);
        Name.replace(1, std::min<qsizetype>(E.Name.size(), 103), E.Name.left(103));
        B.append(Name);
        Append<quint32>(B, quint32(DataOffset + Compressed + E.NextHeaderDelta));
        Append<qint32>(B, qint32(E.UncompressedSize < 0 ? E.Plain.size() : E.UncompressedSize));
        Append<qint32>(B, qint32(DataOffset));
        Append<quint32>(B, quint32(Compressed));
        Append<quint32>(B, 0);
        B.append(QByteArray(24, '\0'));
        B.append(E.Data);
    }
    return B;
}

std::vector<THostileArchive> HostileArchives()
{
    const TRawEntry Keep = GoodEntry("Daten\\keep.txt", GoodContent);
    const QByteArray Evil = QByteArrayLiteral("böser Inhalt\n");
    const auto Named = [&](const QByteArray& Name) { return BuildArchive({Keep, GoodEntry(Name, Evil)}); };
    std::vector<THostileArchive> Cases;
    Cases.push_back({"dot-dot steps", Named("..\\..\\evil.txt")});
    Cases.push_back({"dot-dot behind a folder", Named("Daten\\..\\..\\..\\evil.txt")});
    Cases.push_back({"dot-dot with slashes", Named("Daten/../../evil.txt")});
    Cases.push_back({"absolute path", Named("/tmp/evil.txt")});
    Cases.push_back({"absolute backslash path", Named("\\evil.txt")});
    Cases.push_back({"drive and dot-dot", Named("C:\\..\\evil.txt")});
    Cases.push_back({"drive inside the name", Named("Daten\\C:evil.txt")});
    Cases.push_back({"control character", Named(QByteArray("Daten\\ev\x01il.txt", 15))});
    Cases.push_back({"folder outside the backup", Named("C:\\Windows\\evil.ini"), false});
    Cases.push_back({"bare name without folder", Named("evil.txt"), false});
    {
        TRawEntry E = GoodEntry("Daten\\long.txt", Evil);
        // More than the 103 characters the name field can hold.
        E.NameLength = 200;
        Cases.push_back({"overlong name", BuildArchive({Keep, E})});
    }
    Cases.push_back({"huge count", BuildArchive({Keep}, 0x7FFFFFFF)});
    // Not -1, which would write the real count.
    Cases.push_back({"negative count", BuildArchive({Keep}, -5)});
    Cases.push_back({"count beyond the entries", BuildArchive({Keep}, 3)});
    {
        TRawEntry E = GoodEntry("Daten\\huge.txt", Evil);
        E.UncompressedSize = 0x7FFFFFF0;
        Cases.push_back({"huge uncompressed size", BuildArchive({Keep, E})});
    }
    {
        TRawEntry E = GoodEntry("Daten\\huge.txt", Evil);
        // BuildArchive cuts its sums to 32 bits, so the next header lands at DataOffset - 16,
        // inside this entry's own header.
        E.CompressedSize = 0xFFFFFFF0LL;
        Cases.push_back({"huge compressed size", BuildArchive({Keep, E})});
    }
    {
        TRawEntry E = GoodEntry("Daten\\bomb.txt", QByteArray(50 * 1024 * 1024, '\0'));
        E.UncompressedSize = 1000;
        Cases.push_back({"zip bomb beyond its stored size", BuildArchive({Keep, E})});
    }
    {
        TRawEntry E = GoodEntry("Daten\\short.txt", Evil);
        E.UncompressedSize = Evil.size() + 100;
        Cases.push_back({"stream shorter than its size", BuildArchive({Keep, E})});
    }
    {
        TRawEntry E = GoodEntry("Daten\\cut.txt", QByteArray(100000, 'x') + Evil.repeated(1000));
        E.Data.chop(E.Data.size() / 2);
        E.CompressedSize = E.Data.size();
        Cases.push_back({"stream without its end", BuildArchive({Keep, E})});
    }
    {
        QByteArray B = BuildArchive({Keep, GoodEntry("Daten\\truncated.txt", Evil.repeated(500))});
        // The last entry's header keeps its full size, so it now points 20 bytes past the end.
        B.chop(20);
        Cases.push_back({"truncated file", B});
    }
    {
        TRawEntry E = GoodEntry("Daten\\garbage.txt", Evil);
        // A zlib stream needs 8 in the low four bits of its first byte; 0x5A has 10. The length is
        // unchanged, so the sizes still match.
        E.Data = QByteArray(E.Data.size(), '\x5A');
        Cases.push_back({"data that is no zlib stream", BuildArchive({Keep, E})});
    }
    {
        TRawEntry K = Keep;
        // With 36 bytes of data the link becomes 209 - 200 = 9, inside this entry's own header.
        K.NextHeaderDelta = -200;
        Cases.push_back({"next header pointing backwards", BuildArchive({K, GoodEntry("Daten\\x.txt", Evil)})});
    }
    Cases.push_back({"spanned set with missing disks", BuildArchive({Keep}, -1, 1)});
    return Cases;
}

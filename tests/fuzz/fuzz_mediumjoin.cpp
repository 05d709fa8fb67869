// The sibling media databases joined into media: a database folder of
// Paradox tables from outside (and the newer versions' settings file and
// picture files) is checked, opened and its caches loaded as the connection
// does it; then every medium is loaded into the current medium from its
// record, its recordings, their broadcast, category and catalogue tables,
// and the first picture of each recording is loaded. A damaged folder is
// refused or read with the readers' exceptions, never a crash, a read beyond
// a buffer or a run without end.
//
// The input is one byte choosing the database (Kestrova 5, Ondrila 2,
// Kestrova 4, Ondrila 1) and then the folder's files, each as a byte giving
// the length of its name, the name, four bytes (low byte first) giving the
// length of its content, and the content. Names of other characters than
// letters, digits, "-", "_" and "." are left out; a length beyond the input
// takes the rest.
#include "FuzzGuiApp.h"

#include "datasources/DatabaseKSV.h"
#include "datasources/DatabaseODR.h"
#include "datasources/DatabaseSupport.h"
#include "datasources/MediumData.h"
#include "datasources/MyTables.h"
#include "datasources/PersonenKatalog.h"
#include "datasources/StichwortKatalog.h"
#include "foundation/services/DataSourceServices.h"
#include "foundation/services/TDataID.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

namespace {

// Seconds one input may take under the sanitizers.
constexpr int PerInputSeconds = 10;
// Media loaded of one input; each medium goes the same way.
constexpr int MaxMedia = 64;

struct TVariant
{
    TDatabaseLocation& Location;
    TNumberOptions& Options;
    const char* SettingsExtension; // none for the older versions
    bool MapFrameFormats;
    int (*Check)();
    bool (*Open)(int&, QString&);
    void (*LoadCaches)();
    TSortListT<TKassInfo>& (*Media)();
    void (*LoadMedium)(const TKassInfo*);
    int (*RecordingKey)(const TKassInfo*, int); // none without pictures
    bool (*Picture)(int, int, QImage&);
};

const TVariant Variants[] = {
    {KSVLocation, KSVOptions, ".ks5db", false, CheckKSV5, OpenKSV5Tables, LoadKSV5Caches, KassInfosKSV, LoadMediumFromKSV5,
     GetAufnahmeLfdNrKSV5, LoadAufnahmeBildKSV5},
    {ODRLocation, ODROptions, ".od2db", true, CheckODR2, OpenODR2Tables, LoadODR2Caches, KassInfosODR, LoadMediumFromODR2,
     nullptr, nullptr},
    {KSVLocation, KSVOptions, nullptr, false, CheckKSV4, OpenKSV4Tables, LoadKSV4Caches, KassInfosKSV, LoadMediumFromKSV4,
     GetAufnahmeLfdNrKSV4, LoadAufnahmeBildKSV4},
    {ODRLocation, ODROptions, nullptr, false, CheckODR1, OpenODR1Tables, LoadODR1Caches, KassInfosODR, LoadMediumFromODR1,
     nullptr, nullptr},
};

bool SafeName(const QByteArray& Name)
{
    if (Name.isEmpty() || Name.startsWith('.'))
        return false;
    return std::all_of(Name.begin(), Name.end(), [](char C) {
        return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' || C == '_'
               || C == '.';
    });
}

// Writes the input's files into Folder (emptied first); the name of the
// settings file among them, if any.
QString WriteFolder(const QString& Folder, const uint8_t* Data, size_t Size, const char* SettingsExtension)
{
    QDir Dir(Folder);
    for (const QString& Old : Dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        Dir.remove(Old);
    QString Settings;
    size_t At = 0;
    while (At < Size) {
        const size_t NameByte = Data[At++];
        const size_t NameLength = std::min(NameByte, Size - At);
        const QByteArray Name(reinterpret_cast<const char*>(Data + At), qsizetype(NameLength));
        At += NameLength;
        size_t Length = 0;
        for (int I = 0; I < 4 && At < Size; ++I)
            Length |= size_t(Data[At++]) << (8 * I);
        Length = std::min(Length, Size - At);
        const char* Content = reinterpret_cast<const char*>(Data + At);
        At += Length;
        if (!SafeName(Name))
            continue;
        QFile F(Dir.filePath(QString::fromLatin1(Name)));
        if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate) || F.write(Content, qint64(Length)) != qint64(Length))
            continue;
        if (SettingsExtension && Name.toLower().endsWith(SettingsExtension))
            Settings = F.fileName();
    }
    return Settings;
}

void Disconnect()
{
    CloseKSV();
    CloseODR();
    CloseStichwortKatalog();
    ClosePersonenKatalog();
    FreeAllTables();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzGuiApp("fuzz_mediumjoin", [] { InstallPlatformCodecs(); });
    if (size < 1)
        return 0;
    static QTemporaryDir Root;
    const auto start = std::chrono::steady_clock::now();
    const TVariant& V = Variants[data[0] % std::size(Variants)];
    const QString Settings = WriteFolder(Root.path(), data + 1, size - 1, V.SettingsExtension);

    // Located as the locating does it: tables and pictures in the folder.
    V.Location = TDatabaseLocation();
    V.Location.Name = QStringLiteral("Fuzz");
    V.Location.Folder = Root.path() + QLatin1Char('/');
    V.Location.TableFolder = Root.path();
    V.Location.PictureFolder = V.Location.Folder;
    V.Options = TNumberOptions();
    V.Options.Unique = !V.SettingsExtension;
    if (!Settings.isEmpty())
        ReadDatabaseSettings(Settings, V.MapFrameFormats, V.Options);

    // Connected as the connection does it: any exception leaves it
    // unconnected.
    bool Connected = false;
    try {
        int Kind = 0;
        QString Text;
        Connected = V.Check() == 0 && V.Open(Kind, Text);
        if (Connected)
            V.LoadCaches();
    } catch (const std::exception&) {
        Connected = false;
    }
    if (Connected) {
        const TSortListT<TKassInfo>& Media = V.Media();
        for (int M = 0; M < std::min(Media.Count(), MaxMedia); ++M) {
            const TKassInfo* Medium = Media[M];
            // A damaged record met while loading is reported by the
            // application's handler of exceptions.
            try {
                V.LoadMedium(Medium);
            } catch (const std::exception&) {
                continue;
            }
            if (CurrentMedium.AufnAnzahl < 0 || CurrentMedium.AufnAnzahl > MaxAufnahmen)
                __builtin_trap();
            if (!V.Picture)
                continue;
            for (int R = 1; R <= CurrentMedium.AufnAnzahl; ++R) {
                QImage Picture;
                V.Picture(V.RecordingKey(Medium, R), 1, Picture);
            }
        }
    }
    Disconnect();
    CurrentMedium = TMediumData();

    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (Seconds > PerInputSeconds) {
        std::fprintf(stderr, "fuzz_mediumjoin: a database took %.1f s\n", Seconds);
        std::abort();
    }
    return 0;
}

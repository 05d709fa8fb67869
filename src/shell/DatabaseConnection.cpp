/*
 * Tries the versions of two databases in turn, newer before older, and records the outcome in
 * global connection flags, the current media and the data-source panel. One generic routine runs
 * the same four steps for each version, and replaceable message functions ask the user when
 * opening fails. The flags then decide which version's functions load a medium or a recording's
 * picture. Series hooks give other code the panel's selection and that loader. Disconnecting takes
 * back the picture loader, closes the data and clears the flags and medium pointers; it does not
 * touch the series hooks.
 */
#include "shell/DatabaseConnection.h"
#include "datasources/DatabaseKSV.h"
#include "datasources/DatabaseODR.h"
#include "datasources/MyTables.h"
#include "datasources/PersonenKatalog.h"
#include "document/BlattDrawing.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/services/ShellServices.h"
#include "foundation/services/TDataID.h"
#include "foundation/settings/SettingsStore.h"
#include "pictures/TBild.h"
#include "shell/TDataSourcePanel.h"
#include "shell/TFrmStatus.h"

namespace {

// The Kestrova medium loaded last: its recordings' pictures are shown.
const TKassInfo* LastKSVMedium = nullptr;

// The empty second entry leaves a blank line between this sentence and the lines each dialog
// appends.
QStringList FoundLine(const QString& Product)
{
    return {QStringLiteral("Es wurde eine Datenbank von \"%1\" gefunden.").arg(Product), QString()};
}

// The steps of one version, run in the order Locate, Check, Open, Load; each runs only if the one
// before it succeeded.
struct TVersion
{
    const char* Product;
    bool (*Locate)();
    // 0 means the check passed; any other value drops this version without a message.
    int (*Check)();
    // On false, Kind selects the reaction: 0 gives up silently, 1 asks about a database in use, 2
    // reports damage.
    bool (*Open)(int& Kind, QString& Text);
    void (*Load)();
};

// Connects one database version; true when connected with media. Quit is
// set when the user chose to end the program.
bool ConnectVersion(QWidget* Parent, const TVersion& V, bool& Quit)
{
    const QString product = QString::fromUtf8(V.Product);
    if (!V.Locate())
        return false;
    if (TFrmStatus* status = StatusWindow())
        status->ShowStatus(QStringLiteral("Verbindung zur Datenbank von %1 wird aufgebaut ...").arg(product), false);
    // An exception from any step in here, Load included, counts as not connected. Locate runs
    // before the block, so its exceptions reach the caller.
    try {
        if (V.Check() != 0)
            return false;
        for (;;) {
            // Fresh for each attempt, so the kind of an earlier failure cannot decide a later one.
            int kind = 0;
            QString text;
            if (V.Open(kind, text))
                break;
            if (kind == 0)
                return false;
            if (kind == 1) {
                const int answer = DatabaseMessages().Locked(Parent, product);
                if (answer == 1)
                    continue;
                // Answer 3 ends the program; any other answer but 1 just goes on without this
                // version.
                Quit = answer == 3;
                return false;
            }
            if (kind == 2) {
                DatabaseMessages().Damaged(Parent, product);
                return false;
            }
        }
        V.Load();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace

TDatabaseMessages& DatabaseMessages()
{
    // One static object for the whole run, handed out by reference, so a function replaced once
    // stays replaced.
    static TDatabaseMessages messages{
        [](QWidget* Parent, const QString& Product) {
            TExtDialog dlg(Parent);
            dlg.Title = QStringLiteral("Datenbank gesperrt!");
            dlg.DialogType = mtWarning;
            dlg.Info = FoundLine(Product);
            dlg.Info << QStringLiteral("Diese wird aber im Moment von einem anderen Programm verwendet,")
                     << QStringLiteral("so dass ein Zugriff nicht möglich ist!") << QString()
                     << QStringLiteral("Wenn Sie dennoch diese Datenbank verwenden möchten, so beenden Sie")
                     << QStringLiteral("bitte zuerst das andere Programm und klicken dann auf \"Erneut Verbinden\".");
            dlg.SetBtnSystem(0);
            // Escape goes on without the database.
            dlg.DlgButtons = {TExtDlgButton{QStringLiteral("&Erneut verbinden")},
                              TExtDlgButton{.Caption = QStringLiteral("&Weiter (ohne Verbindung)"), .Cancel = true},
                              TExtDlgButton{QStringLiteral("&Programm beenden")}};
            dlg.SetBtnDefault(1);
            // The result goes straight back as the answer code of Locked, so the three buttons
            // must keep their order: 1 retry, 2 go on, 3 end.
            return dlg.Execute();
        },
        [](QWidget* Parent, const QString& Product) {
            TExtDialog dlg(Parent);
            dlg.Title = QStringLiteral("Datenbank-Fehler!");
            dlg.DialogType = mtError;
            dlg.Info = FoundLine(Product);
            dlg.Info << QStringLiteral("Es wurde allerdings eine beschädigte Index-Datei entdeckt.")
                     << QStringLiteral("Ein Zugriff ist somit nicht möglich. Eventuell kann der Fehler")
                     << QStringLiteral("durch das Programm \"%1\" behoben werden.").arg(Product) << QStringLiteral(" ");
            dlg.Execute();
        }};
    return messages;
}

void ConnectSiblingDatabases(QWidget* Parent, TDataSourcePanel& Panel, const std::function<void()>& Terminate)
{
    InstallPlatformCodecs();
    const TStatusHideGuard hide(StatusWindow(), true);
    bool quit = false;
    // The newer version first; the older one only when the newer is absent.
    const TVersion ksv5{"Varno's Kestrova 5", LocateKSV5Database, CheckKSV5, OpenKSV5Tables, LoadKSV5Caches};
    const TVersion ksv4{"Varno's Kestrova 4", LocateKSV4, CheckKSV4, OpenKSV4Tables, LoadKSV4Caches};
    const TVersion odr2{"Varno's Ondrila 2", LocateODR2Database, CheckODR2, OpenODR2Tables, LoadODR2Caches};
    const TVersion odr1{"Varno's Ondrila 1", LocateODR1, CheckODR1, OpenODR1Tables, LoadODR1Caches};
    // Example: version 5 is locked and the user answers 3. The flag stays false and quit becomes
    // true, so the three lines below skip their attempts. With answer 2 quit stays false, and
    // version 4 is tried next.
    KestrovaV5Connected = ConnectVersion(Parent, ksv5, quit);
    KestrovaV4Connected = !KestrovaV5Connected && !quit && ConnectVersion(Parent, ksv4, quit);
    OndrilaV2Connected = !quit && ConnectVersion(Parent, odr2, quit);
    OndrilaV1Connected = !OndrilaV2Connected && !quit && ConnectVersion(Parent, odr1, quit);
    // Connected and available differ: a database that opened but holds no media stays connected,
    // yet the panel is told it is not there.
    KestrovaAvailable = (KestrovaV5Connected || KestrovaV4Connected) && KassInfosKSV().Count() > 0;
    OndrilaAvailable = (OndrilaV2Connected || OndrilaV1Connected) && KassInfosODR().Count() > 0;
    Panel.KSVConnected = KestrovaAvailable;
    Panel.ODRConnected = OndrilaAvailable;
    // The media that were current at the last run, else the first ones.
    CurrentKassInfoKSV = KestrovaAvailable ? FindKassInfoKSV(ProgramSettings.KSVKassNr) : nullptr;
    // The saved number may no longer match a medium. Availability guarantees at least one, so the
    // first can stand in.
    if (KestrovaAvailable && !CurrentKassInfoKSV)
        CurrentKassInfoKSV = KassInfosKSV().GetFirst();
    CurrentKassInfoODR = OndrilaAvailable ? FindKassInfoODR(ProgramSettings.ODRKassNr) : nullptr;
    if (OndrilaAvailable && !CurrentKassInfoODR)
        CurrentKassInfoODR = KassInfosODR().GetFirst();
    Panel.KSVOptions = KSVOptions;
    Panel.ODROptions = ODROptions;
    // Pictures of recordings come from the Kestrova medium loaded last.
    SetDataSourcePictureLoader([](int Source, int Recording, int Picture) -> std::optional<QImage> {
        // This runs on later requests, not now, and reads the globals as they are then. It yields
        // no picture until a Kestrova medium has been loaded.
        if (Source != qaKestrova || !LastKSVMedium)
            return std::nullopt;
        QImage image;
        // The recording's number within the medium is first turned into the database's own running
        // number, which the picture lookup needs.
        const bool loaded =
            KestrovaV5Connected ? LoadAufnahmeBildKSV5(GetAufnahmeLfdNrKSV5(LastKSVMedium, Recording), Picture, image)
            : KestrovaV4Connected ? LoadAufnahmeBildKSV4(GetAufnahmeLfdNrKSV4(LastKSVMedium, Recording), Picture, image)
                                  : false;
        if (!loaded)
            return std::nullopt;
        return image;
    });
    // Comes last, so flags, current media and panel are already consistent when the program is
    // told to end. An empty function is skipped, since calling one would throw.
    if (quit && Terminate)
        Terminate();
}

void LoadDatabaseMedium(int Source, const TKassInfo* Medium)
{
    if (!Medium)
        return;
    if (Source == 1 && (KestrovaV5Connected || KestrovaV4Connected)) {
        if (KestrovaV5Connected)
            LoadMediumFromKSV5(Medium);
        else
            LoadMediumFromKSV4(Medium);
        // Only the pointer is kept, so the medium must outlive its use by the picture loader.
        // Loading an Ondrila medium leaves it unchanged.
        LastKSVMedium = Medium;
    } else if (Source == 2 && OndrilaV2Connected) {
        LoadMediumFromODR2(Medium);
    } else if (Source == 2 && OndrilaV1Connected) {
        LoadMediumFromODR1(Medium);
    }
}

QString DatabaseNumberText(int Source, const TKassInfo& Medium)
{
    // Any source other than 2 gets the Kestrova format.
    return Source == 2 ? KassNrTextODR(&Medium) : KassNrTextKSV(&Medium);
}

namespace {
// Not owned. The hooks read it at each call, so they must be reinstalled with nullptr before the
// panel is destroyed.
TDataSourcePanel* SeriesPanel = nullptr;
} // namespace

void InstallSerialMediaHooks(TDataSourcePanel* Panel)
{
    SeriesPanel = Panel;
    if (!Panel) {
        SerialMediaHooks = TSerialMediaHooks();
        return;
    }
    // Counted at each call, so a changed selection shows without installing the hooks again.
    SerialMediaHooks.SelectionCount = [] { return SeriesPanel ? int(SeriesPanel->SeriesMedia.size()) : 0; };
    SerialMediaHooks.SelectionItem = [](int Index) -> TKassInfo* {
        // With three media selected, indexes 0 to 2 are valid; 3 or -1 gives nullptr.
        if (!SeriesPanel || Index < 0 || Index >= int(SeriesPanel->SeriesMedia.size()))
            return nullptr;
        return SeriesPanel->SeriesMedia[size_t(Index)].Info;
    };
    SerialMediaHooks.LoadMedium = [](int Source, TKassInfo* Medium) { LoadDatabaseMedium(Source, Medium); };
}

void DisconnectSiblingDatabases()
{
    // Goes first, because the loader reads from the databases that are closed next.
    SetDataSourcePictureLoader(nullptr);
    CloseKSV();
    CloseODR();
    CloseStichwortKatalog();
    ClosePersonenKatalog();
    FreeAllTables();
    KestrovaV5Connected = KestrovaV4Connected = OndrilaV2Connected = OndrilaV1Connected = false;
    KestrovaAvailable = OndrilaAvailable = false;
    // These point into the media lists, so they must not outlast them.
    CurrentKassInfoKSV = CurrentKassInfoODR = nullptr;
    LastKSVMedium = nullptr;
}

/*
 * Holds the server address, reply key and pass phrase in one set of values for the program, read
 * from the settings store on first use. The two URL functions only append to Server and rely on
 * the "/" that LoadGallerySettings puts at its end.
 */
#include "pictures/gallery/GallerySettings.h"

#include "foundation/settings/SettingsStore.h"
#include "pictures/gallery/GalleryProtocol.h"

namespace {

const QString Section = QStringLiteral("Galerie");
const QString ServerKey = QStringLiteral("Server");
const QString ReplyKeyKey = QStringLiteral("Antwort");
const QString PassPhraseKey = QStringLiteral("Kennwort");

bool Loaded = false;
TGallerySettings Values;

} // namespace

TGallerySettings DefaultGallerySettings()
{
    return {QStringLiteral("https://lumirex.varno.de/"), QStringLiteral("ACK"),
            QStringLiteral("Varno-Lumirex-Bilder")};
}

void LoadGallerySettings()
{
    TGallerySettings S = DefaultGallerySettings();
    if (TMyMemIniFile* Ini = SettingsStore()) {
        // A stored value replaces the default; a missing one is written with its default, so the
        // entry then exists in the store.
        auto Take = [Ini](const QString& Key, QString& Value) {
            if (Ini->ValueExists(Section, Key))
                Value = Ini->ReadString(Section, Key, Value);
            else
                Ini->WriteString(Section, Key, Value);
        };
        Take(ServerKey, S.Server);
        Take(ReplyKeyKey, S.ReplyKey);
        Take(PassPhraseKey, S.PassPhrase);
    }
    if (!S.Server.endsWith(QLatin1Char('/')))
        S.Server += QLatin1Char('/');
    Values = S;
    // Set even when there was no store: the defaults then stay until LoadGallerySettings is called
    // directly.
    Loaded = true;
}

TGallerySettings& GallerySettings()
{
    if (!Loaded)
        LoadGallerySettings();
    // The shared values themselves: a change made through this reference holds for later callers
    // but is not written to the store.
    return Values;
}

QString GalleryBaseUrl()
{
    return GallerySettings().Server + GalleryProtocol::ScriptName;
}

QString GalleryDownloadPrefix()
{
    return GallerySettings().Server + GalleryProtocol::DownloadFolder;
}

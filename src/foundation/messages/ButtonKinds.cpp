/*
 * Answers questions about a button kind from one constant table, in which kind k has index k - 1.
 * Both lookups check the range before indexing, so bkCustom and values beyond the table yield an
 * empty caption or mrNone.
 */
#include "foundation/messages/ButtonKinds.h"

namespace {

struct TKindEntry
{
    // Not unique: bkDelete and bkErase both give 15, so a window cannot tell them apart by the
    // result.
    int ModalResult;
    const char* Caption;
};

// Kinds 1 to 77 in their order.
constexpr TKindEntry KindTable[ImgButtonKindCount] = {
    {1, "OK"}, {2, "Abbrechen"}, {11, "Hilfe"}, {6, "Ja"}, {7, "Nein"}, {12, "Schließen"},
    {3, "Abbrechen"}, {4, "Wiederholen"}, {5, "Ignorieren"}, {8, "Alle"}, {13, "Zurück"},
    {14, "Beenden"}, {15, "Entfernen"}, {15, "Löschen"}, {16, "Neu"}, {17, "Bearbeiten"},
    {18, "Infos"}, {11, "Hilfe"}, {19, "Farbe"}, {20, "Infos"},
    {21, ""}, {22, ""}, {23, ""}, {24, ""}, {25, ""}, {26, ""},
    {27, "Drucken"}, {28, "Drucker auswählen"}, {29, "Drucker einrichten"}, {30, "Druck starten"},
    {31, "Optionen"}, {32, "Schrift auswählen"}, {33, ""}, {34, ""},
    {35, "Neu"}, {36, "Öffnen... "}, {37, "Speichern"}, {38, "Speichern unter..."},
    {39, "Rückgängig"}, {40, "Ausschneiden"}, {41, "Kopieren"}, {42, "Einfügen"}, {43, ""}, {44, ""},
    {45, "Löschen"}, {46, "Wiederholen"}, {47, "Aktualisieren"}, {48, "Sortieren"},
    {49, "Neuen Ordner"}, {50, "Ordner auswählen"}, {51, "Hilfe-Inhalt"}, {52, "Optionen"},
    {53, "Optionen"}, {54, "Zurück"}, {55, "Bild"}, {56, "Bild hizufügen"}, {57, "Bild entfernen"},
    {58, "Bild bearbeiten"}, {59, "Scanner"}, {60, ""}, {61, ""}, {62, ""}, {63, ""},
    {64, "Hineinzoomen"}, {65, "Herauszoomen"}, {66, ""}, {67, ""},
    {68, "Aktualisieren"}, {69, "Aktualisieren"}, {70, "Ersetzen"}, {71, ""},
    {72, "Download"}, {73, "Download"}, {74, "Zustimmen"}, {75, "Ablehnen"},
    {76, "Werkzeuge"}, {77, "Ausführen"},
};

} // namespace

QString ImgButtonKindCaption(TImgButtonKind Kind)
{
    if (Kind <= bkCustom || Kind > ImgButtonKindCount)
        return QString();
    // bkHelp is 3 and reads index 2, "Hilfe". The captions contain umlauts, hence the UTF-8
    // conversion.
    return QString::fromUtf8(KindTable[Kind - 1].Caption);
}

int ImgButtonKindModalResult(TImgButtonKind Kind)
{
    if (Kind <= bkCustom || Kind > ImgButtonKindCount)
        return mrNone;
    return KindTable[Kind - 1].ModalResult;
}

TImgButtonKind ImgButtonKindFromInt(int Value)
{
    // Checked before the cast, so 78 or -1 never becomes an enumerator that does not exist.
    if (Value < 0 || Value > ImgButtonKindCount)
        return bkCustom;
    return static_cast<TImgButtonKind>(Value);
}
// Stops the build when a kind is added without raising the count; the order of the rows is not
// checked and must follow the enumeration by hand.
static_assert(bkAction == ImgButtonKindCount, "kind table and enumeration disagree");

#include "document/TFeldInspector.h"

TFeldInspector* FeldInspector = nullptr;

TFeldKategorie FeldKategorie(int kind)
{
    switch (kind) {
    case 1: return {QStringLiteral("Gruppen"), 10, 120};
    case 2: return {QStringLiteral("Texte"), 1, 53};
    case 3: return {QStringLiteral("Sammeltexte"), 2, 54};
    case 4: return {QStringLiteral("Bilder"), 4, 55};
    case 5: return {QStringLiteral("Flächen"), 5, 65};
    case 6: return {QStringLiteral("Formen"), 7, 66};
    case 7: return {QStringLiteral("Linien"), 8, 67};
    case 8: return {QStringLiteral("Grafiken"), 9, 68};
    case 9: return {QStringLiteral("Objekte"), 10, 69};
    case 10: return {QStringLiteral("Rahmen"), 6, 81};
    case 14: return {QStringLiteral("Tabellen"), 3, 149};
    case 15: return {QStringLiteral("Strichcodes"), 11, 154};
    case 18: return {QStringLiteral("Mengentexte"), 11, 217};
    case 19: return {QStringLiteral("Shapes"), 6, 197};
    case 20: return {QStringLiteral("Grafiktexte"), 2, 222};
    default: return {};
    }
}

int CategoryInsertPosition(const QList<int>& existingKeys, int orderKey)
{
    for (int i = 0; i < existingKeys.size(); ++i)
        if (existingKeys[i] > orderKey)
            return i;
    return int(existingKeys.size());
}

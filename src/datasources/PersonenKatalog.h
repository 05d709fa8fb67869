// The person catalogue of the sibling database in use: user-defined person
// categories, each with a pool (surname, first name) and a link table (which
// recording has which person in which function, with a role), and the
// comma-separated person text of one recording and function.
#pragma once

#include "datasources/StichwortKatalog.h"

struct TLookupInfo;

// As OpenStichwortKatalog, with the catalogue prefix Prefix + "Pers_".
void OpenPersonenKatalog(bool Reopen, const QString& DatabasePrefix);
void ClosePersonenKatalog();
TKatalog& PersonenKatalog();
TKatalogKategorie* FindPersKategorie(int Number);

// The persons of the recording Key with the function Function (its LfdNr)
// in Category, in link order, joined by ", " (", ..." after Limit persons);
// WithRoles adds each non-empty role in " (" ")" with its blanks made
// non-breaking.
QString PersText(TKatalogKategorie* Category, int Key, const TLookupInfo* Function, int Limit, bool WithRoles);
// The person Number of a pool: surname alone without a first name, else
// "Surname,\u00A0First" or "First\u00A0Surname"; empty when unknown.
QString PersName(TMyTable* Pool, int Number, bool SurnameFirst);

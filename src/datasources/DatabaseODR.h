// Reader of the Ondrila media database (version 2, tables "ODR2-..." below
// the database folder's "DB" folder), read only, step for step like the
// Kestrova reader: locate, check, open, load the caches, load a medium.
// Ondrila recordings have no pictures.
#pragma once

#include "datasources/DatabaseSupport.h"

extern TDatabaseLocation ODRLocation;
extern TNumberOptions ODROptions;

bool LocateODR2Database();
// 0 when the database is usable.
int CheckODR2();
// False with ErrorKind set (1 locked, 2 damaged) when a table cannot be opened.
bool OpenODR2Tables(int& ErrorKind, QString& ErrorText);
void LoadODR2Caches();
void CloseODR();

TDBKassInfo* FindKassInfoODRRecord(int Key);
QString KassNrTextODR(const TKassInfo* Info);
QString FormatKassNrODR(const QString& Prefix, int Number);
void LoadMediumFromODR2(const TKassInfo* Info);
const TKategorie& FindKategorieODR(int Number);
QString StandortNameODR(int Key);

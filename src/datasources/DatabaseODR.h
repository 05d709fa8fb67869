// Reader of the Ondrila media database, read only, in its two layouts:
// version 1 (tables "ODR_..." in the database folder, located through the
// product keys) and version 2 (tables "ODR2-..." below the database
// folder's "DB" folder). Step for step like the Kestrova reader: locate,
// check, open, load the caches, load a medium. Ondrila recordings have no
// pictures.
#pragma once

#include "datasources/DatabaseSupport.h"

extern TDatabaseLocation ODRLocation;
extern TNumberOptions ODROptions;

bool LocateODR1();
bool LocateODR2Database();
// 0 when the database is usable.
int CheckODR1();
int CheckODR2();
// False with ErrorKind set (1 locked, 2 damaged) when a table cannot be opened.
bool OpenODR1Tables(int& ErrorKind, QString& ErrorText);
bool OpenODR2Tables(int& ErrorKind, QString& ErrorText);
void LoadODR1Caches();
void LoadODR2Caches();
void CloseODR();

TDBKassInfo* FindKassInfoODRRecord(int Key);
QString KassNrTextODR(const TKassInfo* Info);
QString FormatKassNrODR(const QString& Prefix, int Number);
// Fills the current medium (version 1: at most 14 recordings); nothing
// happens for none or when the other version is connected.
void LoadMediumFromODR1(const TKassInfo* Info);
void LoadMediumFromODR2(const TKassInfo* Info);
const TKategorie& FindKategorieODR(int Number);
QString StandortNameODR(int Key);

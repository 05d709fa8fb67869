// Reader of the Kestrova media database, read only, in its two layouts:
// version 4 (tables "KSV_..." in the database folder, located through the
// product keys) and version 5 (tables "KSV5-..." below the database
// folder's "DB" folder, located through the product key and the descriptor
// file). Checking and opening its tables, the program-wide caches of its media, categories and storage
// locations, loading one medium with its recordings into the current
// medium, and the pictures of a recording.
#pragma once

#include "datasources/DatabaseSupport.h"

#include <QImage>
#include <QString>

// Connection state.
extern TDatabaseLocation KSVLocation;
extern TNumberOptions KSVOptions;

// The steps of connecting, in this order, for one version.
bool LocateKSV4();
bool LocateKSV5Database();
// 0 when the database is usable.
int CheckKSV4();
int CheckKSV5();
// False with ErrorKind set (1 locked, 2 damaged) when a table cannot be opened.
bool OpenKSV4Tables(int& ErrorKind, QString& ErrorText);
bool OpenKSV5Tables(int& ErrorKind, QString& ErrorText);
void LoadKSV4Caches();
void LoadKSV5Caches();
// Frees tables, lookup lists and caches (at exit and before a new connection).
void CloseKSV();

TDBKassInfo* FindKassInfoKSVRecord(int Key);
QString KassNrTextKSV(const TKassInfo* Info);
QString FormatKassNrKSV(const QString& Prefix, int Number, int SubNumber);
// Fills the current medium (version 4: at most 14 recordings); nothing
// happens for none or when the other version is connected.
void LoadMediumFromKSV4(const TKassInfo* Info);
void LoadMediumFromKSV5(const TKassInfo* Info);
// Key of the n-th recording (from 1) of the medium, or -1.
int GetAufnahmeLfdNrKSV4(const TKassInfo* Info, int N);
int GetAufnahmeLfdNrKSV5(const TKassInfo* Info, int N);
// Picture N (from 1; below 2 the first) of a recording, decoded from the
// picture table's bitmap within the picture decoder's limits. False when
// there is none or it cannot be decoded.
bool LoadAufnahmeBildKSV4(int RecordingKey, int N, QImage& Picture);
// Picture N (from 1; below 2 the first) of a recording, from the file named
// by the picture table, confined to the picture folder and decoded within
// the picture decoder's limits. False when there is none or it is refused.
bool LoadAufnahmeBildKSV5(int RecordingKey, int N, QImage& Picture);
const TKategorie& FindKategorieKSV(int Number);
QString StandortNameKSV(int Key);

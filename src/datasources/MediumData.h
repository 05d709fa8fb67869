// The print data of the current medium: one disc or cassette with its number,
// title, length, video norm, storage location and up to 16 recordings. The
// program keeps exactly one current medium; every data source fills it, and
// variable fields of a layout ask it for their values by data-field code.
#pragma once
#include <QImage>
#include <QString>

#include <array>

// One recording on the medium.
struct TAufnInfo
{
    QString Titel, Kategorie, Klasse, Zusatz, Laenge, TimeCode;
    bool LongPlay = false, Werbung = false;
    QString BildInfos;
    bool SW = false, TeilwSW = false, Breitbild = false;
    std::array<bool, 7> BildOpt{};
    QString TonInfos;
    bool Stereo = false, Surround = false, Zweikanal = false;
    std::array<bool, 7> TonOpt{};
    std::array<bool, 4> ExtraOpt{};
    QString Datum, Uhrzeit, Sender, Thema, Land, Jahr, Fassung, FilmLaenge;
    qint32 Wertung = 0; // 0 none, 1 "L", 2 "K", 3 "J"
    QString Regie, Musik, Darsteller, DarstellerRolle, Stamm, StammRolle, Gast, GastRolle, Moderation, Komponist,
        Interpret, Autor;
    std::array<QString, 6> PersBez, PersText; // user-defined person categories
    std::array<QString, 4> StwBez, StwText;   // keyword categories
    QString Inhalt, Kommentar, FSK, Staffel, FolgeNr;
};

inline constexpr int MaxAufnahmen = 16;

// The data of one medium.
struct TMediumData
{
    QString KassPraefix, KassTrenner, KassZiffern, KassTitel, KassLaenge, KassVideonorm, KassStandort;
    int AufnAnzahl = 0; // valid recordings; the entries behind it are empty
    std::array<TAufnInfo, MaxAufnahmen> AufnInfos;
};

// Data sources of the current medium.
enum TDatenQuelle : quint8
{
    dqDateien = 0,  // the program's own medium data files
    dqKestrova = 1, // the Kestrova database
    dqOndrila = 2,  // the Ondrila database
};

// The current medium, its data source and the file name of the current own
// medium ("K_" ... ".pvd"; empty when none).
extern TMediumData CurrentMedium;
extern quint8 DatenQuelle;
extern QString DatKassNr;

// Every text of the record empty, every flag false, Wertung 0.
void ClearAufnInfo(TAufnInfo& Info);

// The medium number as shown everywhere: Prefix + Separator + Digits when
// the prefix is not blank, else the digits alone.
QString JoinKassNr(const QString& Prefix, const QString& Separator, const QString& Digits);

// Value of a medium field (codes 0xF101 to 0xF110); an empty value gives
// Default. MultiLine: the asking field shows several lines.
QString GetKassInfoStr(int Code, bool MultiLine, const QString& Default = QString());
// Caption of a recording field; Index counts from 0.
QString GetAufnInfoLabel(int Code, int Index);
// Value of a recording field; an empty value gives Default.
QString GetAufnInfoStr(int Code, int Index, bool MultiLine, const QString& Default = QString());
// For a flag symbol code: the flag of the recording and, in Picture, the
// flag's symbol picture. False with no picture for other codes and for
// recordings beyond AufnAnzahl.
bool GetAufnahmeSymbol(int Code, int Index, QImage* Picture);

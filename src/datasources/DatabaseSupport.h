// What the readers of the two sibling databases share: the records of
// their caches (media, categories, storage locations), number and display
// options, locating a database through its descriptor file, reading its
// settings file, option rows, the texts of a category's person and keyword
// fields, and pictures confined to the database's folder.
#pragma once

#include "foundation/services/DataSourceServices.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct TAufnInfo;
struct TLookupInfo;
class TLookupClass;
class TMyTable;

// One medium of a sibling database.
struct TDBKassInfo : TKassInfo
{
    QString Title;
    int LengthSeconds = 0;
    int VideoNorm = 0;
    int Location = 0;
    bool ClassTitle = false; // the title is the first recording's class
    // The medium's recordings: "Index" - 1 in 6 digits -> recording key.
    std::map<QString, int> RecordingIndex;
};

// One category of recordings.
struct TKategorie
{
    int LfdNr = -1;
    int Basis = 0; // base type
    int Rang = 0;
    QString Name = QStringLiteral("<unbekannt>");
    QString Kurz = QStringLiteral("???");
    QString LbTitel = QStringLiteral("Titel");
    QString LbKlasse = QStringLiteral("Klassifizierung");
    int PicNr = 0;
    bool Flag3 = false, Flag1 = false, Flag0 = false, Flag4 = false;
    std::array<int, 4> StwKat{};
    std::array<int, 6> PersKat{};
    std::array<const TLookupInfo*, 6> PersFkt{};
};

// Number and display options of a database.
struct TNumberOptions
{
    int Digits = 3;
    bool LeadingZeros = true;
    bool UsePrefixes = true;
    QString Separator = QStringLiteral("-");
    int Length = 2;
    bool Unique = false;
    int TimeCodeFormat = 4;
    int LengthFormat = 3;
    // Numbers sort without their prefix.
    bool SortWithoutPrefix() const { return !UsePrefixes || Unique; }
};

// What locating a database found.
struct TDatabaseLocation
{
    QString Name;        // the database's name in the descriptor file
    QString Folder;      // the database folder, ending in "/"
    QString TableFolder; // Folder + "DB" (the older versions: Folder)
    QString PictureFolder;
};

// Prefix + separator (with prefixes on and a prefix), the number zero-padded
// to the digits with leading zeros on, "." + sub-number when above 0.
QString FormatDatabaseNumber(const TNumberOptions& Options, const QString& Prefix, int Number, int SubNumber);
// "HH:MM" of a time of day in seconds (modulo one day); empty when negative.
QString TimeText(int Seconds);
// A length in minutes as stored by the siblings, in seconds; bounded to the
// range of int instead of overflowing.
int MinutesToSeconds(int Minutes);
// Reads a descriptor file in place (the sibling's file is neither moved nor
// changed): the first line of section "Datenbanken" gives the name and the
// folder. False when the file or the folder is missing.
bool ReadDescriptorFile(const QString& File, TDatabaseLocation& Location);
// The descriptor file DescriptorName: in the program's data folder, else in
// the folder named by the product key's "Path"; the product key must exist.
// Empty when there is none.
QString FindDescriptorFile(int ProductCode, const QString& DescriptorName);
// Confines a picture path from a table to Folder: relative, no "..", a
// regular file inside Folder (after links are resolved). Empty when refused.
QString ConfinedPicturePath(const QString& Folder, const QString& Name);

// Program-wide caches of one database: categories and storage locations.
class TDbCaches
{
public:
    // The categories of Table: "LfdNr", "Rang", "Name", "Kurz", "LbTitel",
    // "LbKlasse", "PicNr", "System", four keyword and six person category
    // numbers ("StwGrp"/"PersGrp", or "StwArt"/"PersInfo" without Basis) and
    // six person functions (entries of Functions).
    void ReadKategorien(const QString& Table, bool WithBasis, TLookupClass* Functions);
    void ReadStandorte(const QString& Table);
    // The category of Number; the default category "<unbekannt>" when unknown.
    const TKategorie& Find(int Number) const;
    // The location's name; empty when unknown.
    QString Standort(int Key) const;
    void Clear();

private:
    std::map<int, TKategorie> FKategorien;
    std::map<int, QString> FStandorte;
    TKategorie FDefault;
};

// Locates a database: the descriptor file of the product (code), the
// database it names and its settings file Folder + Name + SettingsExtension.
// False (Location and Options reset) when any of them is missing.
bool LocateDatabase(int ProductCode, const QString& DescriptorName, const QString& SettingsExtension,
                    bool MapFrameFormats, TDatabaseLocation& Location, TNumberOptions& Options);
// Locates a database of the older versions through its product key (code),
// which is only read: the database folder "Datenbank" below
// HKEY_LOCAL_MACHINE; below HKEY_CURRENT_USER the display options
// ("Anzeige") and the number options ("Kassetten-Nummern", numbers unique
// by default). The tables lie in the database folder itself. False
// (Location and Options reset) when a key or the folder is missing.
bool LocateRegistryDatabase(int ProductCode, TDatabaseLocation& Location, TNumberOptions& Options);
// 0 when the first record of the category table names the keyword group
// Group; any error gives a non-zero result.
int CheckDatabase(const QString& TableFolder, const QString& CategoryTable, int Group);
// Reads a database's settings file (an ini file that is only read):
// "Medien-Nummern" and "Anzeige". False when it is missing or unreadable.
// UniqueDefault: the default of "Eindeutig". MapFrameFormats maps the display
// formats 8 to 11 to their forms without frames.
bool ReadDatabaseSettings(const QString& File, bool MapFrameFormats, TNumberOptions& Options);
// One row of an option table. A row in use (bit 1 of "System") has its
// "Text" as name and its "Symbol" picture, with fuchsia drawn transparent;
// a row not in use has neither.
struct TOptionRow
{
    QString Name;
    QImage Symbol;
};
// The rows of Table in table order (at most Count).
std::vector<TOptionRow> ReadOptionRows(const QString& Table, int Count);
// What a row of an option table stands for: the index of its name in
// OptionNames and of its picture in the flag symbols (-1: none).
struct TOptionTarget
{
    int Name;
    int Symbol;
};
// Gives the flag symbols their built-in pictures again, empties the option
// names and puts the rows' names and symbols in their places; a row without
// a symbol leaves the built-in picture.
void ApplyOptionRows(const std::vector<TOptionRow>& Rows, const std::vector<TOptionTarget>& Targets);
// The person and keyword fields of a recording from its category.
void FillCategoryTexts(const TKategorie& Category, int Key, TAufnInfo& Info);
// Opens the keyword and person catalogues of the database with this table
// prefix and folder unless they are open for it already.
void EnsureCatalogues(const QString& Prefix, const QString& Folder);
// Adds every recording of Recordings with a category above 0 to the index
// of its medium (Find gives the cached medium of a key), value "LfdNr". The
// newer layouts key it by "Index" - 1 in 6 digits within "MediumNr"; the
// older layouts (OlderLayout) by "Position" - 1 within "KassNr", where two
// recordings at the same position both stay, in table order.
void BuildRecordingIndex(TMyTable& Recordings, bool OlderLayout, TDBKassInfo* (*Find)(int Key));
// Raises ETabError kind 3 when the table lacks one of the fields.
void RequireFields(TMyTable& Table, std::initializer_list<const char*> Fields);
// Reads the media of a media table into List (emptied first, sorted after):
// for every record that Fill accepts, a medium with key "LfdNr", number
// "Nummer", prefix "Praefix", title "Titel" and location "Standort"; Fill
// adds what its database keeps besides.
using TFillMedium = std::function<bool(TMyTable& Media, TDBKassInfo& Medium)>;
void LoadMediaList(TMyTable& Media, TSortListT<TKassInfo>& List, const TFillMedium& Fill);
// Goes to the recording Key of Recordings and fills what both databases
// read alike: title, category (from Caches), class (from Classes),
// length and time code in the display formats, contents, comment, and the
// person and keyword fields of the category. False (Info untouched) when
// there is no such recording or its category is below 1. End: the end of
// the recording in seconds.
bool MapCommonRecording(TMyTable& Recordings, int Key, const TDbCaches& Caches, TLookupClass* Classes,
                        const TNumberOptions& Options, TAufnInfo& Info, int& End, const TKategorie*& Category);
// Fills the current medium from a cached medium: number, title, video norm
// and location texts, then at most Limit recordings in index order, each
// mapped by Map (false: not taken; End: its end in seconds). The length is
// the medium's own, else the end of the last recording read, else empty.
// With the class-title flag the first recording's class is the title.
using TMapRecording = bool (*)(int Key, TAufnInfo& Info, int& End);
void FillCurrentMedium(const TDBKassInfo& Medium, const TNumberOptions& Options, const QString& VideoNorm,
                       const QString& Location, TMapRecording Map, int Limit);
// Decodes the picture that Name (from a table) names inside Folder, refusing
// what ConfinedPicturePath refuses; within the picture decoder's limits.
bool LoadConfinedPicture(const QString& Folder, const QString& Name, QImage& Picture);

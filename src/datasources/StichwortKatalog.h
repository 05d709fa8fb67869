// The keyword catalogue of the sibling database in use: user-defined
// keyword categories, each with a pool table (the keywords) and a link
// table (which recording has which keywords), and the comma-separated
// keyword text of one recording. The category list itself (TKatalog) is
// shared with the person catalogue.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class TMyTable;

// One category of a catalogue: its pool and link tables are open while the
// catalogue is (none for LfdNr 0 and below).
struct TKatalogKategorie
{
    int LfdNr = -1;
    QString Name; // at most 20 characters
    bool System = false;
    TMyTable* Pool = nullptr;
    TMyTable* Links = nullptr;
    ~TKatalogKategorie();
};

// The categories of one catalogue: "<nicht verwendet>" (LfdNr -1) first,
// then those of the category table Prefix + "Infos"; pool Prefix + "P" + n
// and links Prefix + "L" + n, n with at least 4 digits.
class TKatalog
{
public:
    // Reads the categories in the default database folder; ETabError when a
    // table or a required field is missing. An earlier content is dropped.
    void Open(const QString& CatalogPrefix);
    void Clear();
    // The category of Number (a negative number counts as 0), else the none
    // category.
    TKatalogKategorie* Find(int Number);
    TKatalogKategorie* None() { return FNone.get(); }
    // The categories in name order (without regard to case).
    std::vector<TKatalogKategorie*> ByName() const;
    const QString& Prefix() const { return FPrefix; }
    bool IsOpen() const { return FOpen; }

private:
    QString FPrefix;
    bool FOpen = false;
    std::unique_ptr<TKatalogKategorie> FNone;
    std::vector<std::unique_ptr<TKatalogKategorie>> FByLfdNr;
};

// Opens the keyword catalogue with the table prefix of a database ("KSV5-",
// "ODR2-"; the catalogue prefix becomes Prefix + "Stw_"). An empty prefix
// keeps the one given before.
void OpenStichwortKatalog(bool Reopen, const QString& DatabasePrefix);
void CloseStichwortKatalog();
TKatalog& StichwortKatalog();
TKatalogKategorie* FindStwKategorie(int Number);

// The keywords of the recording Key in Category, in link order, joined by
// ", "; after Limit keywords ", ..." ends the text.
QString StwText(TKatalogKategorie* Category, int Key, int Limit);

// Structures: semi-transparent pictures of the structure folder
// ("Strukturen") laid over composite fills, held in the program-wide
// catalogue Strukturen(). Documents carry the structures their fills use.
#pragma once
#include "fills/TPictureCatalogue.h"

class TStruktur : public TTiledPicture
{
public:
    TStruktur() = default;
    // Name (file name with extension), bytes, checksum, brush; nullptr when
    // the file cannot be read.
    static std::unique_ptr<TStruktur> CreateFromFile(const QString& Path);
    // A structure record: Int64 checksum, Integer byte count, the raw bytes.
    static std::unique_ptr<TStruktur> CreateFromReader(TReader& Reader);

    QString SortName() const override { return Name; }
    void WriteRecord(TWriter& Writer) const;
    // Int64 checksum (taken unsigned), Int64 byte count.
    void WriteRef(TWriter& Writer) const;

    // Nothing for NoStructure() (or none at all); else the tiled picture.
    static void FillRect(const TStruktur* Structure, TGPGraphics& Graphics, const TGPRectF& Rect, bool Turned);

    // File name with extension; empty for structures that came from a document.
    QString Name;
};

class TStrukturen : public TPictureCatalogue<TStruktur>
{
public:
    // NoStructure() when either value is 0, else the structure of that
    // identity or NoStructure().
    TStruktur* FindById(qint32 Checksum, qint64 Size) const;
    TStruktur* FindEqual(const TStruktur& Structure) const { return FindById(Structure.Checksum, Structure.Size()); }
    // Int64 checksum (its low 32 bits), Integer byte count; FindById.
    TStruktur* ReadRef(TReader& Reader) const;
    TStruktur* AddFile(const QString& Path);
};

// The program-wide structure catalogue and the empty structure, which draws
// nothing. Both live to the end of the program.
TStrukturen& Strukturen();
// Strukturen() loads Folder (as LoadFolder does) when it is first used.
void LoadStructuresOnFirstUse(const QString& Folder, const QStringList& Extensions);
TStruktur* NoStructure();

// The structure section of layout documents: the document writer clears the
// used marks (PrepareStructureSection), lets every fill mark its structure
// and writes the marked ones.
void PrepareStructureSection();
void WriteStructureSection(TWriter& Writer);
void ReadStructureSection(TReader& Reader);
void CommitStructureSection();
void DiscardStructureSection();

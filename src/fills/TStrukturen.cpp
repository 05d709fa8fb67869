/*
 * Moves structure pictures between files, document streams and one shared catalogue, and draws
 * them. Files and records both end in MakeBrush, which judges the bytes without building a brush.
 * Lookups that fail give the NoStructure() object instead of null, and FillRect draws nothing for
 * that object. The section functions at the end pass on to the catalogue, where newly read
 * pictures stay staged until they are committed or discarded.
 */
#include "fills/TStrukturen.h"

#include <QFileInfo>

std::unique_ptr<TStruktur> TStruktur::CreateFromFile(const QString& Path)
{
    auto S = std::make_unique<TStruktur>();
    if (!S->LoadData(Path))
        return nullptr;
    S->Name = QFileInfo(Path).fileName();
    S->MakeBrush();
    return S;
}

std::unique_ptr<TStruktur> TStruktur::CreateFromReader(TReader& Reader)
{
    auto S = std::make_unique<TStruktur>();
    // The checksum is stored unsigned in 64 bits and narrowed back here: -1 is written as
    // 4294967295 and reads as -1 again.
    S->Checksum = qint32(quint32(quint64(Reader.ReadInt64())));
    S->ReadRawData(Reader);
    S->MakeBrush();
    return S;
}

void TStruktur::WriteRecord(TWriter& Writer) const
{
    Writer.WriteInt64(qint64(quint32(Checksum)));
    Writer.WriteInteger(qint32(Data.size()));
    Writer.Write(Data);
}

void TStruktur::WriteRef(TWriter& Writer) const
{
    Writer.WriteInt64(qint64(quint32(Checksum)));
    Writer.WriteInt64(Size());
}

void TStruktur::FillRect(const TStruktur* Structure, TGPGraphics& G, const TGPRectF& Rect, bool Turned)
{
    if (!Structure || Structure == NoStructure())
        return;
    // Qualified because the static FillRect of this class hides the inherited one.
    Structure->TTiledPicture::FillRect(G, Rect, Turned);
}

TStruktur* TStrukturen::FindById(qint32 Checksum, qint64 Size) const
{
    if (Checksum == 0 || Size == 0)
        return NoStructure();
    TStruktur* S = FindIdentity(Checksum, Size);
    return S ? S : NoStructure();
}

TStruktur* TStrukturen::ReadRef(TReader& Reader) const
{
    const qint64 Checksum = Reader.ReadInt64();
    const qint32 Size = Reader.ReadInteger();
    return FindById(qint32(quint32(quint64(Checksum))), Size);
}

TStruktur* TStrukturen::AddFile(const QString& Path)
{
    auto S = TStruktur::CreateFromFile(Path);
    if (!S)
        return nullptr;
    return Add(std::move(S));
}

namespace {

TStrukturen& StructureCatalogue()
{
    static TStrukturen Catalogue;
    return Catalogue;
}

} // namespace

TStrukturen& Strukturen()
{
    TStrukturen& Catalogue = StructureCatalogue();
    Catalogue.LoadPending();
    return Catalogue;
}

void LoadStructuresOnFirstUse(const QString& Folder, const QStringList& Extensions)
{
    // Goes past Strukturen(), which would first load a folder still pending from an earlier call,
    // only for it to be cleared here.
    StructureCatalogue().LoadFolderOnFirstUse(Folder, Extensions);
}

TStruktur* NoStructure()
{
    // Never freed: holders compare against it.
    static TStruktur* const None = new TStruktur;
    return None;
}

void PrepareStructureSection()
{
    Strukturen().ClearUsedMarks();
}

void WriteStructureSection(TWriter& Writer)
{
    Strukturen().WriteTo(Writer);
}

void ReadStructureSection(TReader& Reader)
{
    Strukturen().ReadFrom(Reader);
}

void CommitStructureSection()
{
    Strukturen().Commit();
}

void DiscardStructureSection()
{
    Strukturen().Discard();
}

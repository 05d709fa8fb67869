// The catalogue of textures or structures: owns the pictures in identity
// order (checksum, then byte count, both as signed 32-bit values) and lists
// them in name order. Pictures that a document brings along wait in a
// staging list until the document has been read completely.
#pragma once
#include "fills/TTiledPicture.h"
#include "foundation/runtime/TObjPool.h"
#include "foundation/stream/TypedStream.h"

#include <QCollator>
#include <QDir>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Name order of the catalogues: without regard to case, by the locale.
int CompareTiledPictureNames(const QString& A, const QString& B);

template <typename T>
class TPictureCatalogue
{
public:
    TPictureCatalogue()
        : ById([](const T* Item, const void* Key) { return CompareIds(Item, static_cast<const T*>(Key)); }, true),
          ByName([](const T* Item, const void* Key) {
              return CompareTiledPictureNames(Item->SortName(), static_cast<const T*>(Key)->SortName());
          }, false, [](const T* Item) { return Item->SortName(); })
    {
    }
    virtual ~TPictureCatalogue() = default;

    // Owning, by identity.
    TObjPoolT<T> ById;
    // Not owning, by name.
    TObjPoolT<T> ByName;

    int Count() const { return ById.Count(); }

    // Takes over the picture into both orderings.
    T* Add(std::unique_ptr<T> Picture)
    {
        T* P = Picture.get();
        ByName.Add(P);
        ById.Add(std::move(Picture));
        return P;
    }

    // The picture of that identity (the catalogue's or one of a document
    // being read), or nullptr.
    T* FindIdentity(qint32 Checksum, qint64 Size) const
    {
        for (T* P : ById)
            if (P->Checksum == Checksum && P->Size() == Size)
                return P;
        for (const auto& P : FStaged)
            if (P->Checksum == Checksum && P->Size() == Size)
                return P.get();
        return nullptr;
    }

    // Empties the catalogue, then adds every decodable file of Folder that
    // matches "*." + extension, extension by extension, files in name order.
    // Files that are no picture are left out (their headers decide; the
    // pictures are decoded when first drawn).
    void LoadFolder(const QString& Folder, const QStringList& Extensions)
    {
        Clear();
        const QDir Dir(Folder);
        for (const QString& Ext : Extensions) {
            const QStringList Files = Dir.entryList(QStringList{QStringLiteral("*.") + Ext},
                                                    QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
            for (const QString& File : Files) {
                auto P = T::CreateFromFile(Dir.filePath(File));
                if (P && P->IsPicture())
                    Add(std::move(P));
            }
        }
    }

    // The same as LoadFolder, done when LoadPending is first called: the
    // program-wide catalogues read their folders when first used, not while
    // the program starts.
    void LoadFolderOnFirstUse(const QString& Folder, const QStringList& Extensions)
    {
        Clear();
        FPendingFolder = Folder;
        FPendingExtensions = Extensions;
        FPending = true;
    }
    void LoadPending()
    {
        if (!FPending)
            return;
        FPending = false;
        LoadFolder(FPendingFolder, FPendingExtensions);
    }

    void Clear()
    {
        FPending = false;
        FStaged.clear();
        ByName.Clear();
        ById.Clear();
    }

    void ClearUsedMarks()
    {
        for (T* P : ById)
            P->Used = false;
    }

    // The section of a document: every used picture in identity order, each
    // after a Boolean True, then False.
    void WriteTo(TWriter& Writer) const
    {
        for (T* P : ById)
            if (P->Used) {
                Writer.WriteBoolean(true);
                P->WriteRecord(Writer);
            }
        Writer.WriteBoolean(false);
    }

    // Reads a section; nothing is decoded. Pictures the catalogue lacks are staged (references
    // read afterwards find them) and join the catalogue with Commit; Discard
    // drops them. A read that was neither committed nor discarded is
    // committed first.
    void ReadFrom(TReader& Reader)
    {
        Commit();
        while (Reader.ReadBoolean()) {
            std::unique_ptr<T> P = T::CreateFromReader(Reader);
            // A record without bytes holds no picture: nothing to list or to refer to. A record whose
            // checksum is not that of its bytes is damaged or forged and is dropped.
            if (P->Size() > 0 && P->ChecksumMatches() && !FindIdentity(P->Checksum, P->Size()))
                FStaged.push_back(std::move(P));
        }
    }
    void Commit()
    {
        for (auto& P : FStaged)
            Add(std::move(P));
        FStaged.clear();
    }
    void Discard() { FStaged.clear(); }

private:
    static int CompareIds(const T* A, const T* B)
    {
        if (A->Checksum != B->Checksum)
            return A->Checksum < B->Checksum ? -1 : 1;
        const qint32 SA = qint32(A->Size());
        const qint32 SB = qint32(B->Size());
        return SA < SB ? -1 : (SA > SB ? 1 : 0);
    }

    std::vector<std::unique_ptr<T>> FStaged;
    bool FPending = false;
    QString FPendingFolder;
    QStringList FPendingExtensions;
};

// The layout sheet as a section of the layout document and of undo
// snapshots. Reading goes into a layout of its own, against which the field
// records of the same stream look up their areas; only a complete read
// replaces the document's layout, so the fields read attach to the areas
// the document then holds and a failed read changes nothing.
#pragma once
#include "document/TLayoutDocument.h"

#include <memory>

class TFeldLayout;
class TLayoutBlatt;

class TLayoutSection : public TDocumentSection
{
public:
    explicit TLayoutSection(TLayoutBlatt& layout);
    ~TLayoutSection() override;

    // The layout marks the structures of its fills.
    void PrepareSave() override;
    void WriteTo(TWriter& writer) override;
    // Reads into the staged layout and lets field records find their areas
    // there; a layout that cannot be read raises EReadError.
    void ReadFrom(TReader& reader) override;
    // The staged layout's pages, areas and values become the document's.
    void Commit() override;
    void Discard() override;

private:
    void EndStaging();

    TLayoutBlatt& FLayout;
    std::unique_ptr<TLayoutBlatt> FStaged;
    TFeldLayout* FPrevious = nullptr;
};

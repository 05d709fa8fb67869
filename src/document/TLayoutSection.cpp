/*
 * Reads a layout sheet into a staged layout and points the global FeldLayout at it meanwhile.
 * Commit swaps the staged content into the document's layout; Discard, another read or destruction
 * drops it.
 */
#include "document/TLayoutSection.h"

#include "document/TFeldBereich.h"
#include "document/TLayoutBlatt.h"
#include "foundation/stream/TypedStream.h"

TLayoutSection::TLayoutSection(TLayoutBlatt& layout) : FLayout(layout) {}

TLayoutSection::~TLayoutSection()
{
    EndStaging();
}

void TLayoutSection::PrepareSave()
{
    FLayout.MarkStructuresUsed();
}

void TLayoutSection::WriteTo(TWriter& writer)
{
    FLayout.WriteTo(writer);
}

void TLayoutSection::ReadFrom(TReader& reader)
{
    EndStaging();
    FStaged = std::make_unique<TLayoutBlatt>(&FLayout.Pool());
    if (!FStaged->ReadFrom(reader)) {
        FStaged.reset();
        throw EReadError();
    }
    FPrevious = FeldLayout;
    FeldLayout = FStaged.get();
}

void TLayoutSection::Commit()
{
    if (!FStaged)
        return;
    FLayout.Swap(*FStaged);
    EndStaging();
}

void TLayoutSection::Discard()
{
    EndStaging();
}

void TLayoutSection::EndStaging()
{
    // FeldLayout is put back before the reset, which would leave it dangling, and only if it still
    // points there.
    if (FStaged && FeldLayout == FStaged.get())
        FeldLayout = FPrevious;
    FStaged.reset();
    FPrevious = nullptr;
}

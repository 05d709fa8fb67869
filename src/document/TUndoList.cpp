#include "document/TUndoList.h"

#include "document/TFeldBereich.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "document/TLayoutSection.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/runtime/TWaitCursor.h"
#include "foundation/stream/TypedStream.h"

#include <QBuffer>

#include <array>
#include <memory>

TUndoList* UndoList = nullptr;

TUndoList::TUndoList(TLayoutDocument& document) : FDocument(document) {}

void TUndoList::PushUndo(const QString& caption)
{
    TWaitCursor wait;
    TEntry entry{caption, QByteArray(), !FDocument.Modified, FDocument.SaveCount};
    {
        QBuffer buffer(&entry.Snapshot);
        buffer.open(QIODevice::WriteOnly);
        {
            TWriter writer(buffer, 1024);
            FDocument.Layout().WriteTo(writer);
            for (int kind = 0; kind < SheetKindCount; ++kind)
                FDocument.Felder(kind).WriteTo(writer);
            writer.FlushBuffer();
        }
        for (int kind = 0; kind < SheetKindCount; ++kind)
            FDocument.Felder(kind).WriteAppendix(buffer);
    }
    while (!FEntries.empty() && int(FEntries.size()) >= DepthLimit)
        FEntries.pop_front();
    FEntries.push_back(std::move(entry));
}

int TUndoList::PopUndo()
{
    if (FEntries.empty())
        return 0;
    TWaitCursor wait;
    QByteArray bytes = FEntries.back().Snapshot;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Snapshots are always written in the current form.
    SetLoadedVersions(LayoutFormatVersion, ContentVersion);

    TLayoutSection layout(FDocument.Layout());
    std::array<std::unique_ptr<TFelder>, SheetKindCount> fresh;
    for (int kind = 0; kind < SheetKindCount; ++kind)
        fresh[size_t(kind)] = std::make_unique<TFelder>(FDocument.Felder(kind).View);
    try {
        struct TListIndexScope
        {
            ~TListIndexScope() { ReadingListIndex = -1; }
        } listIndex;
        {
            TReader reader(buffer, 1024);
            layout.ReadFrom(reader);
            for (int kind = 0; kind < SheetKindCount; ++kind) {
                ReadingListIndex = kind;
                fresh[size_t(kind)]->ReadFrom(reader);
            }
        }
        for (auto& felder : fresh)
            felder->ReadAppendix(buffer);
    } catch (...) {
        layout.Discard();
        throw;
    }
    layout.Commit();
    for (int kind = 0; kind < SheetKindCount; ++kind)
        FDocument.Felder(kind).Swap(*fresh[size_t(kind)]);

    // Undoing past the oldest step kept (older ones were dropped) leaves a
    // changed document: it still needs its save question.
    const TEntry& restored = FEntries.back();
    FDocument.Modified = !(restored.Unmodified && restored.SaveCount == FDocument.SaveCount);
    FEntries.pop_back();
    return int(FEntries.size());
}

void TUndoList::DropLastUndo()
{
    if (!FEntries.empty())
        FEntries.pop_back();
}

void TUndoList::DropOldestUndo()
{
    if (!FEntries.empty())
        FEntries.pop_front();
}

void TUndoList::ClearUndo()
{
    FEntries.clear();
}

QString TUndoList::LastCaption() const
{
    return FEntries.empty() ? QString() : FEntries.back().Caption;
}

void TUndoList::SetLastCaption(const QString& caption)
{
    if (!FEntries.empty())
        FEntries.back().Caption = caption;
}

void PushUndo(const QString& caption)
{
    if (UndoList)
        UndoList->PushUndo(caption);
}

int PopUndo()
{
    return UndoList ? UndoList->PopUndo() : 0;
}

void DropLastUndo()
{
    if (UndoList)
        UndoList->DropLastUndo();
}

void DropOldestUndo()
{
    if (UndoList)
        UndoList->DropOldestUndo();
}

void ClearUndo()
{
    if (UndoList)
        UndoList->ClearUndo();
}

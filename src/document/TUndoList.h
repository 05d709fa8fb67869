// Undo by snapshots of the whole layout: before a change the caller saves
// the layout sheet and the seven field lists with a caption that names the
// change; undoing restores the newest snapshot and drops it. At most
// DepthLimit snapshots are kept, the oldest goes first. There is no redo.
#pragma once
#include <QByteArray>
#include <QString>

#include <deque>

class TLayoutDocument;

class TUndoList
{
public:
    explicit TUndoList(TLayoutDocument& document);

    // Saves a snapshot of the document with Caption; the oldest snapshot
    // goes when the list is full. A snapshot that cannot be written is not
    // added and the exception propagates.
    void PushUndo(const QString& caption);
    // Restores the newest snapshot and drops it; returns the number left.
    // The document changes only when the whole snapshot was read; a
    // snapshot that cannot be read stays and the exception propagates.
    // The document is unmodified afterwards only when the snapshot was
    // taken of the state saved last (or of the unchanged opened document).
    int PopUndo();
    // Drops the newest (a cancelled dialog) or the oldest snapshot.
    void DropLastUndo();
    void DropOldestUndo();
    void ClearUndo();

    int Count() const { return int(FEntries.size()); }
    bool IsEmpty() const { return FEntries.empty(); }
    // Caption of the newest snapshot (empty when there is none), shown in
    // the hint of the undo command.
    QString LastCaption() const;
    QString Caption(int index) const { return FEntries[size_t(index)].Caption; }
    // Renames the newest snapshot (a step whose change is named only after
    // its dialog); nothing without one.
    void SetLastCaption(const QString& caption);

    int DepthLimit = 20;

private:
    struct TEntry
    {
        QString Caption;
        QByteArray Snapshot;
        // The document was unmodified when the snapshot was taken, after
        // that many saves.
        bool Unmodified = false;
        int SaveCount = 0;
    };
    TLayoutDocument& FDocument;
    std::deque<TEntry> FEntries;
};

// The program's undo list, set by the main window (none before), and its
// operations; without a list they do nothing.
extern TUndoList* UndoList;
void PushUndo(const QString& caption);
int PopUndo();
void DropLastUndo();
void DropOldestUndo();
void ClearUndo();

// A scroll box with one row frame per item of a list the caller keeps,
// stacked in list order. Removing and moving items go through the caller's
// list; the frames are then bound to their items anew.
#pragma once

#include <QScrollArea>

#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;
class TFraStripeRow;

class TStripeRows : public QScrollArea
{
public:
    using TMakeFrame = std::function<TFraStripeRow*(QWidget* Parent)>;

    // Frames are named FramePrefix followed by their index.
    TStripeRows(const QString& FramePrefix, TMakeFrame MakeFrame, QWidget* Parent = nullptr);

    std::function<int()> Count;
    std::function<void*(int Index)> Item;
    std::function<void(int Index)> Delete;
    std::function<void(int Index1, int Index2)> Exchange;
    // After every change of an item or of the list.
    std::function<void()> OnChange;

    // Frees every frame and makes one per item.
    void Rebuild();
    // Binds frame j to item j.
    void Reload();
    // Lets AddItem append an item to the list, makes its frame, opens the
    // colour chooser of the new stripe (when stripes have colours) and
    // reports the change.
    void Append(const std::function<void()>& AddItem);

    const std::vector<TFraStripeRow*>& Frames() const { return FFrames; }

private:
    TFraStripeRow* AddFrame();
    void Changed();

    QString FFramePrefix;
    TMakeFrame FMakeFrame;
    QWidget* FHost = nullptr;
    QVBoxLayout* FList = nullptr;
    std::vector<TFraStripeRow*> FFrames;
};

// A copy of Last, the last item of a list; an item of the class's defaults
// when the list is empty (Last null), as a list read from a document may be.
template <class T>
std::unique_ptr<T> CopyOfLast(const T* Last)
{
    return Last ? T::CreateCopy(*Last) : std::make_unique<T>();
}

#include "dialogs/fill/TStripeRows.h"

#include "dialogs/fill/TFraStripeRow.h"

#include <QScrollBar>
#include <QVBoxLayout>

TStripeRows::TStripeRows(const QString& FramePrefix, TMakeFrame MakeFrame, QWidget* Parent)
    : QScrollArea(Parent), FFramePrefix(FramePrefix), FMakeFrame(std::move(MakeFrame))
{
    setWidgetResizable(true);
    FHost = new QWidget;
    FList = new QVBoxLayout(FHost);
    FList->setContentsMargins(0, 0, 0, 0);
    FList->setSpacing(0);
    FList->addStretch(1);
    setWidget(FHost);
}

void TStripeRows::Rebuild()
{
    for (TFraStripeRow* Frame : FFrames)
        delete Frame;
    FFrames.clear();
    for (int I = 0; I < Count(); ++I)
        AddFrame();
    Reload();
}

TFraStripeRow* TStripeRows::AddFrame()
{
    TFraStripeRow* Frame = FMakeFrame(FHost);
    Frame->setObjectName(FFramePrefix + QString::number(FFrames.size()));
    FList->insertWidget(FList->count() - 1, Frame);
    Frame->show();
    verticalScrollBar()->setSingleStep(Frame->sizeHint().height());
    FFrames.push_back(Frame);
    Frame->OnChange = [this] { Changed(); };
    Frame->OnDelete = [this](int Index) {
        if (Index < 0 || Index >= Count())
            return;
        Delete(Index);
        // Called from the button of a frame: freed once its handler is done.
        TFraStripeRow* Last = FFrames.back();
        FFrames.pop_back();
        Last->hide();
        Last->deleteLater();
        Reload();
        Changed();
    };
    const auto Move = [this](int Index, int To) {
        if (Index < 0 || To < 0 || Index >= Count() || To >= Count())
            return;
        Exchange(Index, To);
        Reload();
        Changed();
    };
    Frame->OnMoveUp = [Move](int Index) { Move(Index, Index - 1); };
    Frame->OnMoveDown = [Move](int Index) { Move(Index, Index + 1); };
    return Frame;
}

void TStripeRows::Reload()
{
    const int N = Count();
    for (int I = 0; I < int(FFrames.size()) && I < N; ++I)
        FFrames[size_t(I)]->LoadItem(Item(I), I, N);
}

void TStripeRows::Append(const std::function<void()>& AddItem)
{
    AddItem();
    TFraStripeRow* Frame = AddFrame();
    Reload();
    ensureWidgetVisible(Frame);
    // Cancelling keeps the colour of the copied stripe.
    Frame->PickColor();
    Changed();
}

void TStripeRows::Changed()
{
    if (OnChange)
        OnChange();
}

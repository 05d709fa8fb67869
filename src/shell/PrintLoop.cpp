#include "shell/PrintLoop.h"

#include "document/TBlattInfo.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/printer/TPrinter.h"
#include "pictures/OffThread.h"

#include <QStringList>
#include <algorithm>

int PrintSheetCountFor(int Items, int Positions)
{
    Positions = std::max(1, Positions);
    return Items <= 0 ? 0 : (Items + Positions - 1) / Positions;
}

TPrintLoop::TPrintLoop(TPrinter& Printer, const TBlattInfo& Info, const TLayoutDocument& Document,
                       const TBlattLinien& Lines)
    : FPrinter(Printer), FInfo(Info), FDocument(Document), FLines(Lines), FPositions(std::max(1, Info.ItemCount())),
      FCopies(std::make_unique<TKeptPictureCopies>())
{
}

TPrintLoop::~TPrintLoop() = default;

// The item source is asked once per index in a row: asking again for the
// same index (a series would load the medium again) gives the last answer.
bool TPrintLoop::Exists(int Index)
{
    if (Index != FAskedIndex) {
        FAskedIndex = Index;
        FAskedAnswer = ItemExists && ItemExists(Index);
    }
    return FAskedAnswer;
}

void TPrintLoop::Draw(TMyGraphics& Graphics, int Side, int Position)
{
    // Large pictures are made, and scaled to the printer's pixels, on
    // workers while the status window and the page view stay served; the
    // copies made for the printer serve every later sheet too.
    const TPicturesOffInterfaceThread OffThread(true, FCopies.get());
    FInfo.DrawItem(Graphics, FDocument, FLines, false, Side, Position);
}

void TPrintLoop::ShowStatus()
{
    if (Status)
        Status(QStringLiteral("Druck von Blatt %1 ...").arg(FSheet));
}

std::unique_ptr<TMyGraphics> TPrintLoop::CreateGraphics()
{
    auto Graphics = TMyGraphics::CreateForPrinter(FPrinter, true);
    // The job packs a picture's pixels (converts and compresses them) on a
    // worker while the status window and the page view stay served; no one
    // else draws on the job's page meanwhile.
    Graphics->SetPutPicture([](const std::function<void()>& Step) {
        TPicturesOffInterfaceThread* Scope = TPicturesOffInterfaceThread::Active();
        if (!Scope) {
            Step();
            return;
        }
        Scope->Run<bool>([&Step] {
            Step();
            return true;
        });
    });
    return Graphics;
}

// After a failure the pages printed so far still make a job; a second
// failure while ending it must not hide the first one.
void TPrintLoop::EndJobAfterError()
{
    if (!FPrinter.Printing())
        return;
    try {
        FPrinter.EndDoc();
    } catch (...) {
        try {
            FPrinter.Abort();
        } catch (...) {
        }
    }
}

void TPrintLoop::PrintPass(int Side)
{
    FPrinter.BeginDoc();
    std::unique_ptr<TMyGraphics> Graphics;
    try {
        Graphics = CreateGraphics();
        int Position = 0;
        while (Exists(FItem)) {
            if (Position == 0)
                ShowStatus();
            Draw(*Graphics, Side, Position);
            ++Position;
            ++FItem;
            if (Position >= FPositions && Exists(FItem)) {
                Graphics.reset();
                FPrinter.NewPage(true);
                Graphics = CreateGraphics();
                ++FSheet;
                Position = 0;
            }
        }
    } catch (...) {
        Graphics.reset();
        EndJobAfterError();
        throw;
    }
    Graphics.reset();
    FPrinter.EndDoc();
}

void TPrintLoop::PrintSheets(bool EachSheet)
{
    FAskedIndex = -1;
    if (!Exists(0))
        return;
    FSheet = 1;
    FItem = 0;
    if (!FInfo.IsTwoSided()) {
        PrintPass(0);
        return;
    }
    // A printer that prints both sides itself takes each back as the next
    // page of the same job; the paper is never turned by hand.
    const bool Duplex = FPrinter.GetDuplex() > 1;
    if (!EachSheet && !Duplex) {
        PrintPass(0);
        if (AskTurnSheets && !AskTurnSheets())
            return;
        FSheet = 1;
        FItem = 0;
        PrintPass(1);
        return;
    }

    FPrinter.BeginDoc();
    std::unique_ptr<TMyGraphics> Graphics;
    try {
        Graphics = CreateGraphics();
        int Side = 0, Position = 0, First = 0;
        bool More = true; // item FItem exists
        while (More) {
            if (Position == 0)
                ShowStatus();
            Draw(*Graphics, Side, Position);
            ++Position;
            ++FItem;
            More = Exists(FItem);
            if (More && Position < FPositions)
                continue;
            // This side of the sheet is complete.
            Graphics.reset();
            if (Side == 1) {
                if (!More)
                    break;
                FPrinter.NewPage(true);
                First = FItem;
                ++FSheet;
            } else {
                if (Duplex) {
                    FPrinter.NewPage(true);
                } else {
                    FPrinter.EndDoc();
                    if (AskTurnSheet && !AskTurnSheet(FSheet))
                        return;
                    FPrinter.BeginDoc();
                }
                // The same items again on the back.
                FItem = First;
                More = Exists(FItem);
            }
            Graphics = CreateGraphics();
            Position = 0;
            Side = 1 - Side;
        }
    } catch (...) {
        Graphics.reset();
        EndJobAfterError();
        throw;
    }
    Graphics.reset();
    FPrinter.EndDoc();
}

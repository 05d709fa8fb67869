// The page loop of the print command: items of the current sheet kind are
// placed on the positions of its sheet type one after another, a new sheet
// starts when the positions are used up. Two-sided kinds print their backs
// either sheet by sheet or in a second pass after all fronts; where the user
// has to turn the paper, the loop asks through a callback. A printer that
// prints both sides itself gets each back as the next page of the same job.
#pragma once
#include <QString>

#include <functional>
#include <memory>

class TBlattInfo;
class TBlattLinien;
class TKeptPictureCopies;
class TLayoutDocument;
class TMyGraphics;
class TPrinter;

// Sheets needed for Items items at Positions positions per sheet (rounded up).
int PrintSheetCountFor(int Items, int Positions);

class TPrintLoop
{
public:
    TPrintLoop(TPrinter& Printer, const TBlattInfo& Info, const TLayoutDocument& Document, const TBlattLinien& Lines);
    ~TPrintLoop();

    // Whether item Index (from 0) exists; prepares its contents (a series
    // loads the medium). Required.
    std::function<bool(int Index)> ItemExists;
    // "Blatt drehen!" after the front of sheet Sheet; false cancels.
    std::function<bool(int Sheet)> AskTurnSheet;
    // "Blätter drehen!" after all fronts; false prints no backs.
    std::function<bool()> AskTurnSheets;
    // The status line of the sheet being printed.
    std::function<void(const QString& Text)> Status;

    // The whole print: nothing when item 0 does not exist.
    void PrintSheets(bool EachSheet);
    // One pass over all items for one side (0 front, 1 back) as one job.
    void PrintPass(int Side);

    int SheetNumber() const { return FSheet; }

private:
    bool Exists(int Index);
    void Draw(TMyGraphics& Graphics, int Side, int Position);
    void ShowStatus();
    std::unique_ptr<TMyGraphics> CreateGraphics();
    void EndJobAfterError();

    TPrinter& FPrinter;
    const TBlattInfo& FInfo;
    const TLayoutDocument& FDocument;
    const TBlattLinien& FLines;
    int FPositions = 1;
    int FSheet = 1;
    int FItem = 0;
    int FAskedIndex = -1;
    bool FAskedAnswer = false;
    // The copies of pictures drawn for the printer, kept over all sheets.
    std::unique_ptr<TKeptPictureCopies> FCopies;
};

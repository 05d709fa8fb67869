// The thread page: size, count and shape of the randomly laid threads and
// their colour list. Every change lays the threads out anew.
#pragma once

#include "dialogs/fill/TPatternRowsPage.h"

class QPushButton;
class QTableWidget;
class TPatternThreads;
class TVarnColorBox;

class TThreadsPage : public TPatternRowsPage
{
public:
    explicit TThreadsPage(QWidget* Parent = nullptr);

    void LoadPattern(TPatternBasic& Pattern) override;

    QTableWidget* DGThreadsColors = nullptr;
    TVarnColorBox* CBThreadsCurrentColor = nullptr;
    QPushButton* BtnThreadsColorAppend = nullptr;
    QPushButton* BtnThreadsColorDelete = nullptr;
    QPushButton* BtnThreadsUpdate = nullptr;

private:
    TPatternThreads* Threads() const;
    void ShowColours(int Current);
    void Regenerate();
};

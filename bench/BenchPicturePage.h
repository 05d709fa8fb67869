// The page of the benchmarks of picture fields: an inlay card's outer side
// in a page view, with the field dialog's view on it.
#pragma once

#include "BenchPageView.h"
#include "dialogs/fields/TDlgFeldBild.h"
#include "document/TBlattInfo.h"
#include "document/TFeldBild.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/drawing/TMyGraphics.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QApplication>
#include <QPainter>

#include <sys/resource.h>

#include <memory>

// An inlay card's outer side in a page view, with the field dialog's view
// on it: the dialog's repaint draws the page at once, as the paint event
// that follows it does.
struct TPage : TFeldDialogView
{
    TLayoutDocument Doc;
    TLayoutWindow View;
    TLayoutBereich* Area = nullptr;
    int Draws = 0;

    TPage()
    {
        Area = ShowInlayPage(Doc, View, 1);
        View.OnPaint = [this](TLayoutWindow*, QPainter& Canvas) {
            TMyGraphics G(&Canvas, false, false);
            G.Clear(0xFFE0FFFFu);
            Area->DrawSheetShape(G, true);
            Area->DrawBackground(G, 0);
            Doc.Felder(skInlay).DrawFelder(G, Area);
        };
    }
    void RepaintPage() override
    {
        View.Preview()->InvalidatePage();
        View.Preview()->RenderPage();
        ++Draws;
    }
    QWidget* ViewWindow() const override { return const_cast<TLayoutWindow*>(&View); }

    // A new picture field without a picture, the only field of the page.
    TFeldBild* NewField()
    {
        Doc.Felder(skInlay).Clear();
        auto F = std::make_unique<TFeldBild>(Area, View.Preview(), 100, 100);
        F->PosX = 100;
        F->PosY = 100;
        F->Width = 500;
        F->Height = 400;
        F->IsNew = false;
        F->UpdateGeometry();
        return static_cast<TFeldBild*>(Doc.Felder(skInlay).AddFeld(std::move(F)));
    }
};

// The process's peak memory so far, in MB.
inline double PeakMB()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_maxrss) / 1024.0;
}

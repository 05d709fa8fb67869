// An inlay card's sheet in a page view, as the benchmarks of the page view
// and of the field dialogs show it.
#pragma once

#include "document/TBlattInfo.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/drawing/TMyGraphics.h"
#include "shell/TLayoutWindow.h"

#include <QApplication>

// Gives the document an inlay card's sheet, shows it in a page view of
// 1000 x 700 pixels at ten units a millimetre with the page the size of the
// area numbered AreaNumber, and gives that area.
inline TLayoutBereich* ShowInlayPage(TLayoutDocument& Doc, TLayoutWindow& View, int AreaNumber)
{
    const auto Info = TBlattInfo::CreateForKind(skInlay);
    Doc.Layout().ApplyBlattInfo(*Info);
    TLayoutBereich* Area = Doc.Layout().GetBereich(skInlay, AreaNumber);
    View.SetPrinterPage(false);
    View.SetLogicalUnitsPerMM(10);
    View.resize(1000, 700);
    View.show();
    QApplication::processEvents();
    View.SetUserPage(int(Area->Height / 10), int(Area->Width / 10), 0, 0);
    return Area;
}

// The view draws Area's sheet, its background and the fields of Doc's inlay
// card on it, as the main window does.
inline void DrawInlayFields(TLayoutDocument& Doc, TLayoutWindow& View, TLayoutBereich* Area)
{
    View.OnPaint = [&Doc, Area](TLayoutWindow*, QPainter& Canvas) {
        TMyGraphics G(&Canvas, false, false);
        G.Clear(0xFFE0FFFFu);
        Area->DrawSheetShape(G, true);
        Area->DrawBackground(G, 0);
        Doc.Felder(skInlay).DrawFelder(G, Area);
    };
}

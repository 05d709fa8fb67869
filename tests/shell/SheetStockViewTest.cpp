// The shipped landscape stock in the sheet dialog: the DVD case cover lies
// on a landscape A4 sheet in the preview and, once taken, as the booklet
// page of the document, with the cover inside the sheet.
#include "MainWindowFixture.h"
#include "common/ModalWindow.h"
#include "common/Screenshot.h"
#include "document/ShippedStockSupport.h"
#include "shell/TDlgLayoutBlatt.h"
#include "shell/TPreview.h"

#include <QAction>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using SheetStockView = TMainWindowFixture;

TEST_F(SheetStockView, TheDvdCoverLiesOnALandscapeSheet)
{
    TBlaetterPool Shipped;
    ASSERT_TRUE(ReadShippedStock(Shipped));
    for (int I = 1; I < Shipped.Count(); ++I)
        if (Shipped.Items(I)->Kind == skBooklet)
            BlaetterPool().Add(TBlattInfo::CreateCopy(Shipped.Items(I)));
    UseKinds({skBooklet});
    ASSERT_EQ(Main->CurrentBlattArt(), skBooklet);

    int PreviewW = 0, PreviewH = 0;
    QString Chosen;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgLayoutBlatt*>(W);
        ASSERT_NE(D, nullptr);
        QListWidgetItem* Cover = nullptr;
        for (int I = 0; I < D->LBBlaetter->count() && !Cover; ++I)
            if (D->LBBlaetter->item(I)->text().startsWith(QStringLiteral("DVD-Cover 273 x 183 mm")))
                Cover = D->LBBlaetter->item(I);
        ASSERT_NE(Cover, nullptr);
        D->LBBlaetter->scrollToItem(Cover);
        QTest::mouseClick(D->LBBlaetter->viewport(), Qt::LeftButton, {}, D->LBBlaetter->visualItemRect(Cover).center());
        Chosen = Cover->text();
        PreviewW = D->Preview->UserWidth();
        PreviewH = D->Preview->UserHeight();
        SaveScreenshot(D, QStringLiteral("sheet-dialog-dvd-cover"));
        QTest::mouseClick(D->BtnUebernehmen, Qt::LeftButton);
    });
    Main->Action(QStringLiteral("AcLayoutBlatt"))->trigger();
    EXPECT_EQ(PreviewW, 297);
    EXPECT_EQ(PreviewH, 210);
    const TBlattInfo* Info = Main->Document().Layout().GetBlattInfo(skBooklet);
    ASSERT_EQ(Info->Name, Chosen);
    const TLayoutBlattTyp* Page = Main->Document().Layout().GetSeite(skBooklet);
    EXPECT_FLOAT_EQ(Page->GetWidth(), 2970);
    EXPECT_FLOAT_EQ(Page->GetHeight(), 2100);
    // The cover with its bleed inside the sheet.
    EXPECT_GE(Info->Positions[0].X, StockBleed);
    EXPECT_LE(Info->Positions[0].X + 2 * Info->Booklet.PageWidth + StockBleed, Page->GetWidth());
    EXPECT_LE(Info->Positions[0].Y + Info->Booklet.PageHeight + StockBleed, Page->GetHeight());
    Main->show();
    RunUntil([this] { return Main->isVisible(); });
    SaveScreenshot(Main.get(), QStringLiteral("main-window-dvd-cover"));
}

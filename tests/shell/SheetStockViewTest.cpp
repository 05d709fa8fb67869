// The shipped case covers in the sheet dialog: under "Covercards", where a
// user looks for a cover, and not under "Booklets"; the DVD case cover lies
// on a landscape A4 sheet in the preview and, once taken, as the cover page
// of the document, with the cover and its bleed inside the sheet.
#include "MainWindowFixture.h"
#include "common/ModalWindow.h"
#include "common/Screenshot.h"
#include "document/ShippedStockSupport.h"
#include "shell/TDlgLayoutBlatt.h"
#include "shell/TPreview.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using SheetStockView = TMainWindowFixture;

namespace {

// Steps the dialog's kind list to Kind with the arrow keys; the names the
// sheet list then offers.
QStringList OfferedFor(TDlgLayoutBlatt* D, int Kind)
{
    D->CBBlattTyp->setFocus();
    QTest::keyClick(D->CBBlattTyp, Qt::Key_Home);
    for (int I = 0; I < D->CBBlattTyp->count() && D->CBBlattTyp->currentData().toInt() != Kind; ++I)
        QTest::keyClick(D->CBBlattTyp, Qt::Key_Down);
    QStringList Names;
    for (int I = 0; I < D->LBBlaetter->count(); ++I)
        Names << D->LBBlaetter->item(I)->text();
    return Names;
}

} // namespace

TEST_F(SheetStockView, CaseCoversAreCoverCardsOnALandscapeSheet)
{
    QStringList Booklets, Covers;
    int PreviewW = 0, PreviewH = 0;
    QString Chosen;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgLayoutBlatt*>(W);
        ASSERT_NE(D, nullptr);
        Booklets = OfferedFor(D, skBooklet);
        Covers = OfferedFor(D, skCover);
        SaveScreenshot(D, QStringLiteral("sheet-dialog-covercards"));
        QListWidgetItem* Cover = nullptr;
        for (int I = 0; I < D->LBBlaetter->count() && !Cover; ++I)
            if (D->LBBlaetter->item(I)->text().startsWith(QStringLiteral("DVD-Cover 273 x 183 mm")))
                Cover = D->LBBlaetter->item(I);
        if (!Cover) {
            ADD_FAILURE() << "no DVD case cover under Covercards";
            W->reject();
            return;
        }
        D->LBBlaetter->scrollToItem(Cover);
        QTest::mouseClick(D->LBBlaetter->viewport(), Qt::LeftButton, {}, D->LBBlaetter->visualItemRect(Cover).center());
        Chosen = Cover->text();
        PreviewW = D->Preview->UserWidth();
        PreviewH = D->Preview->UserHeight();
        SaveScreenshot(D, QStringLiteral("sheet-dialog-dvd-cover"));
        QTest::mouseClick(D->BtnUebernehmen, Qt::LeftButton);
    });
    Main->Action(QStringLiteral("AcBlattNeu"))->trigger();
    EXPECT_FALSE(Booklets.isEmpty());
    for (const char* Case : {"DVD-Cover 273 x 183 mm", "Blu-ray-Cover 273 x 150 mm", "Slim-DVD-Cover 266 x 183 mm"}) {
        EXPECT_TRUE(Booklets.filter(QString::fromUtf8(Case)).isEmpty()) << Case;
        QStringList Offered = Covers.filter(QString::fromUtf8(Case));
        Offered.removeDuplicates();
        EXPECT_EQ(Offered.size(), 2) << Case; // without and with inner side
    }
    EXPECT_EQ(PreviewW, 297);
    EXPECT_EQ(PreviewH, 210);
    ASSERT_EQ(Main->CurrentBlattArt(), skCover);
    const TBlattInfo* Info = Main->Document().Layout().GetBlattInfo(skCover);
    ASSERT_EQ(Info->Name, Chosen);
    const TLayoutBlattTyp* Page = Main->Document().Layout().GetSeite(skCover);
    EXPECT_FLOAT_EQ(Page->GetWidth(), 2970);
    EXPECT_FLOAT_EQ(Page->GetHeight(), 2100);
    // The cover with its bleed inside the sheet.
    EXPECT_GE(Info->Positions[0].X, StockBleed);
    EXPECT_GE(Info->Positions[0].Y, StockBleed);
    EXPECT_LE(Info->Positions[0].X + Info->Cover.Width + StockBleed, Page->GetWidth());
    EXPECT_LE(Info->Positions[0].Y + Info->Cover.Height + StockBleed, Page->GetHeight());
    Main->show();
    RunUntil([this] { return Main->isVisible(); });
    SaveScreenshot(Main.get(), QStringLiteral("main-window-dvd-cover"));
}

// The barcode field's dialog on the main window as the program starts it:
// a barcode field drawn on the page opens its dialog, the code typed there
// is what the page view shows as bars (read back by a barcode scanner from
// the view's picture), and a double click on the placed field opens the
// dialog again, whose "Verwerfen" leaves the field as it was.
#include "FieldPageFixture.h"
#include "common/BarcodeScan.h"
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/TLongLineEdit.h"
#include "dialogs/fields/TDlgFeldStrichcode.h"
#include "document/TFeldStrichcode.h"
#include "document/TUndoList.h"


namespace {

using TBarcodeFieldFixture = TFieldPageFixture;

} // namespace

TEST_F(TBarcodeFieldFixture, ACodeTypedInTheDialogIsWhatThePageShows)
{
    const int Count = List().Count();
    bool Done = false;
    WhenDialogShown<TDlgFeldStrichcode>(
        [&](TDlgFeldStrichcode* Dialog) {
            EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Eigenschaften des Strichcode-Feldes:"));
            ChooseComboItem(Dialog->CBBarcodeType, scCode128B);
            Dialog->EdtText->setFocus();
            Dialog->EdtText->selectAll();
            QTest::keyClicks(Dialog->EdtText, QStringLiteral("Mervalo-2026"));
            Done = true;
            Click(Dialog->FraDlgButtons->BtnUebernehmen);
        },
        10000, QStringLiteral("DlgFeldStrichcode"));
    DrawField(QStringLiteral("AcFelderStrichcode"), 100, 100, 400, 200, 700, 350);
    RunUntilClosed(Done);
    ASSERT_TRUE(Done);
    ASSERT_EQ(List().Count(), Count + 1);
    auto* Feld = static_cast<TFeldStrichcode*>(List().Items(List().Count() - 1));
    ASSERT_EQ(Feld->Typ, int(ftStrichcode));
    EXPECT_EQ(Feld->CodeText, QStringLiteral("Mervalo-2026"));
    EXPECT_EQ(Feld->Symbology, int(scCode128B));

    const QImage Page = SaveScreenshot(View(), QStringLiteral("hauptfenster-strichcode"));
    EXPECT_EQ(ScannedCodes(Page), QStringLiteral("Mervalo-2026"));

    // A double click opens the dialog again; what "Verwerfen" leaves is
    // the field as it was, and no undo step stays.
    const QByteArray Before = FeldRecord(*Feld);
    const int Steps = Main->Undo()->Count();
    bool Discarded = false;
    WhenDialogShown<TDlgFeldStrichcode>(
        [&](TDlgFeldStrichcode* Dialog) {
            EXPECT_EQ(Dialog->EdtText->text(), QStringLiteral("Mervalo-2026"));
            Dialog->EdtText->setFocus();
            QTest::keyClicks(Dialog->EdtText, QStringLiteral("X"));
            ChooseComboItem(Dialog->CBBarcodeType, scCode39);
            Discarded = true;
            Click(Dialog->FraDlgButtons->BtnVerwerfen);
        },
        10000, QStringLiteral("DlgFeldStrichcode"));
    Main->activateWindow();
    ClickAt(400, 220);
    DoubleClickAt(400, 220);
    RunUntilClosed(Discarded);
    ASSERT_TRUE(Discarded);
    EXPECT_EQ(FeldRecord(*Feld), Before);
    EXPECT_EQ(Main->Undo()->Count(), Steps);
    EXPECT_EQ(ScannedCodes(View()->grab().toImage()), QStringLiteral("Mervalo-2026"));
}

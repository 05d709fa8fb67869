// The print command as the user runs it, through its dialog, printed to the
// CUPS queue chosen before.
#pragma once
#include "common/ModalWindow.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "shell/PrintCommand.h"
#include "shell/TFrmMain.h"

#include <QAction>
#include <QSpinBox>
#include <QTest>

// "Drucken" answered with OK, with Copies typed first when it is above 0; a
// two-sided sheet type stops after the front. The PDF file the queue wrote
// of that job, empty when it wrote none within a minute.
inline QString PrintThroughCommand(TFrmMain& Main, int Copies = 0)
{
    const bool TwoSided = CurrentBlattInfo->IsTwoSided();
    WhenShown([Copies, TwoSided](QDialog* W) {
        auto* D = qobject_cast<TDlgDrucken*>(W);
        ASSERT_NE(D, nullptr);
        if (Copies > 0) {
            D->IIKopien->setFocus();
            D->IIKopien->selectAll();
            QTest::keyClicks(D->IIKopien, QString::number(Copies));
            EXPECT_EQ(D->IIKopien->value(), Copies);
        }
        if (TwoSided)
            WhenShown([](QDialog* Q) { Q->reject(); }, 30000, D);
        QTest::mouseClick(D->BtnOK, Qt::LeftButton);
    });
    Main.Action(QStringLiteral("AcDateiDrucken"))->trigger();
    return WaitForJobPdf(SharedPrinter().LastJobId());
}

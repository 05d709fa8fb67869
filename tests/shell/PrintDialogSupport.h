// The print command as the user answers it: OK in the print dialog.
#pragma once
#include "common/ModalWindow.h"
#include "shell/PrintCommand.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// OK in the print dialog once it shows (any other window fails the test and
// is closed); the printer the dialog shows is kept in Shown.
inline void OkInPrintDialog(QString& Shown, QWidget* Except = nullptr, int TimeoutMs = 5000)
{
    WhenShown(
        [&Shown](QDialog* D) {
            auto* Print = qobject_cast<TDlgDrucken*>(D);
            if (!Print) {
                ADD_FAILURE() << "not the print dialog: " << D->windowTitle().toStdString();
                D->done(QDialog::Rejected);
                return;
            }
            Shown = Print->TxtDrucker->text();
            QTest::mouseClick(Print->BtnOK, Qt::LeftButton);
        },
        TimeoutMs, Except);
}

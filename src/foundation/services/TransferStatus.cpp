/*
 * Shows a transfer in the status window, when there is one, and feeds it the progress of each
 * request passed through Watched. The window's button and the transfers meet in the one Cancel
 * object.
 */
#include "foundation/services/TransferStatus.h"

#include "foundation/services/ShellServices.h"

#include <cmath>

TTransferStatus::TTransferStatus(const QString& Text)
{
    if (FrmStatus) {
        FrmStatus->ShowTransfer(Text, [this] { Cancel.Cancel(); });
        FGuard.Status = FrmStatus;
    }
}

THttpRequest TTransferStatus::Watched(THttpRequest Request)
{
    // The callback holds this, so the object must outlive the request.
    Request.Progress = [this](qint64 Received, qint64 Total) { Progress(Received, Total); };
    return Request;
}

void TTransferStatus::Progress(qint64 Received, qint64 Total)
{
    if (!FGuard.Status || Total <= 0)
        return;
    // A known size shows the percentage, an unknown one the running bar.
    if (!FPercent) {
        FGuard.Status->ResetProgress(100);
        FPercent = true;
    }
    FGuard.Status->SetProgress(int(std::lround(double(Received) / double(Total) * 100.0)));
}

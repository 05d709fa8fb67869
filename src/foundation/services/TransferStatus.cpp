#include "foundation/services/TransferStatus.h"

#include "foundation/services/ShellServices.h"

#include <cmath>

TTransferStatus::TTransferStatus(const QString& Text)
{
    if (FrmStatus) {
        FrmStatus->ShowTransfer(Text, [this] { Cancel.Cancel(); });
        FShown = true;
    }
}

TTransferStatus::~TTransferStatus()
{
    Hide();
}

THttpRequest TTransferStatus::Watched(THttpRequest Request)
{
    Request.Progress = [this](qint64 Received, qint64 Total) { Progress(Received, Total); };
    return Request;
}

void TTransferStatus::Progress(qint64 Received, qint64 Total)
{
    if (!FShown || !FrmStatus || Total <= 0)
        return;
    // A known size shows the percentage, an unknown one the running bar.
    if (!FPercent) {
        FrmStatus->ResetProgress(100);
        FPercent = true;
    }
    FrmStatus->SetProgress(int(std::lround(double(Received) / double(Total) * 100.0)));
}

void TTransferStatus::Hide()
{
    if (FShown && FrmStatus)
        FrmStatus->HideStatus(true);
    FShown = false;
}

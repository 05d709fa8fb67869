// The status window while the user waits for a transfer: the text with a
// running bar that turns into a percentage once the size is known, and the
// button "Abbrechen", which ends the transfer. The window is modal while it
// shows, so that nothing else starts meanwhile; it hides when the scope
// ends. Without a status window the transfer still runs and can still be
// cancelled through Cancel.
#pragma once

#include "foundation/services/StatusHideGuard.h"
#include "platform/http/THttpClient.h"

#include <QString>

class TTransferStatus
{
public:
    explicit TTransferStatus(const QString& Text);
    TTransferStatus(const TTransferStatus&) = delete;
    TTransferStatus& operator=(const TTransferStatus&) = delete;

    // Bound to "Abbrechen"; give it to the transfers of this wait.
    THttpCancel Cancel;

    // The request with this window's progress.
    THttpRequest Watched(THttpRequest Request);
    void Progress(qint64 Received, qint64 Total);
    // Hides the window at once (before a message shows).
    void Hide() { FGuard.HideNow(); }

private:
    // Set to the window while it shows this transfer.
    TStatusHideGuard FGuard{nullptr, true};
    bool FPercent = false;
};

// The status's cancel object, or none without a status.
inline THttpCancel* CancelOf(TTransferStatus* Status)
{
    return Status ? &Status->Cancel : nullptr;
}

// The area field's property dialog ("Eigenschaften des Flächenfeldes:"):
// outline and fill, shadow, and position and size, each a shared frame on a
// page of its own, in the framework of TFramePagesDialog.
#pragma once

#include "dialogs/fields/FramePagesDialog.h"

class TDlgFeldFlaeche : public TFramePagesDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldFlaeche(QWidget* Parent = nullptr);
    ~TDlgFeldFlaeche() override;

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void ConnectFrames() override;
    void FillControls() override;
};

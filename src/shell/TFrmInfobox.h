// The information box: the program's name, picture, version and notice.
#pragma once

#include <QDialog>

class QPushButton;
class TLabel3D;

class TFrmInfobox : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmInfobox(QWidget* Parent = nullptr);

    TLabel3D* LbVersion;
    TLabel3D* LbNotice;
    QPushButton* BtnOK;
};

// Shows the information box, centred on the main window while one of the
// program's windows is active, else on the screen.
void ShowInfoBox();

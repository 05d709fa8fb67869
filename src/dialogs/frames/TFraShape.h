// The frame of a shape's adjustment values: one common value for all, or
// up to four separate values placed by the shape's adjust layout (left and
// right, top and bottom, the diagonals, the sides or the corners). The
// frame edits the shape object in place and reports each change through
// OnChange.
#pragma once

#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class TFloatInput;
class TGPExtPolygons;

class TFraShape : public QWidget
{
    Q_OBJECT

public:
    explicit TFraShape(QWidget* Parent = nullptr);

    // Pages of PCVerschieden.
    enum { tsLeftRight, tsTopBottom, tsTLBR, tsTRBL, tsSides, tsCorners };

    // Binds the frame to the shape object and shows its values.
    void LoadShape(TGPExtPolygons* Shape);
    // Places the inputs for the shape's adjust layout.
    void LayOut();

    QRadioButton* RBGleicheWerte = nullptr;
    TFloatInput* FIGleich = nullptr;
    QRadioButton* RBVerschieden = nullptr;
    QGroupBox* GBVerschieden = nullptr;
    QStackedWidget* PCVerschieden = nullptr;
    TFloatInput* FIValue[4] = {};

    std::function<void(QObject* Sender)> OnChange;
    // A value is being typed (not yet committed).
    std::function<void(QObject* Sender)> OnTextInput;

private:
    void SameClicked(bool Same);
    void DoChange();

    TGPExtPolygons* FShape = nullptr;
    bool FLoading = false;
    QWidget* FPages[6] = {};
    QLabel* FLabels[6][4] = {};
};

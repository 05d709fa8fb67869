// The outline frame: whether a field has an outline and its line
// description: width, dash style, dash caps, position against the edge, the
// line's fill, the fill of the gaps of a dashed line ("Inverse Füllung")
// and overlaid stripes ("Überlagerte Linien", one TFraMultiLine row each).
// Every change goes straight into the bound line description and is then
// reported through OnChange; the host stores LineEnabled in the field.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;
class TCheckPageControl;
class TCheckTabSheet;
class TColorBlend;
class TExtDialog;
class TFillLine;
class TFloatInput;
class TFraMultiLine;
class TGPHatchStyleBox;
class TGPMusterBox;
class TImgButton;
class TImgSpeedBtn;
class TLineInfo;
class TMyImageList;
class TVarnCheckPanel;
class TVarnColorBox;

// The controls of one fill page of the frame (line fill or gap fill).
struct TLineFillControls
{
    TCheckTabSheet* Page = nullptr;
    QRadioButton* RBVerlauf = nullptr;
    TColorBlend* CBVerlauf = nullptr;
    QRadioButton* RBMuster = nullptr;
    TGPMusterBox* MBMuster = nullptr;
    QRadioButton* RBSchraffur = nullptr;
    QWidget* PnSchraffur = nullptr;
    TGPHatchStyleBox* CBSchraffur = nullptr;
    TVarnColorBox* CBVGFarbe = nullptr;
    TVarnColorBox* CBHGFarbe = nullptr;
};

class TFraRahmen3 : public QWidget
{
    Q_OBJECT

public:
    explicit TFraRahmen3(QWidget* Parent = nullptr);
    ~TFraRahmen3() override;

    // Binds the frame to Line (not owned) and shows it; no OnChange.
    void LoadLine(bool Enabled, TLineInfo* Line);
    bool LineEnabled = false;

    TVarnCheckPanel* CPRahmen = nullptr;
    TFloatInput* FIDicke = nullptr;
    QComboBox* CBDashStyle = nullptr;
    TImgSpeedBtn* BtnLinePosCenter = nullptr;
    TImgSpeedBtn* BtnLinePosInner = nullptr;
    TImgSpeedBtn* BtnLinePosOuter = nullptr;
    QWidget* PnDashCaps = nullptr;
    TImgSpeedBtn* BtnDashCapNormal = nullptr;
    TImgSpeedBtn* BtnDashCapTriangle = nullptr;
    TImgSpeedBtn* BtnDashCapRound = nullptr;
    TCheckPageControl* CPCRahmen = nullptr;
    TLineFillControls Fuellung;
    TLineFillControls Inverse;
    TCheckTabSheet* TSMultiLines = nullptr;
    QScrollArea* SBMultiLines = nullptr;
    TImgButton* ImgButton1 = nullptr;
    const std::vector<TFraMultiLine*>& Rows() const { return FRows; }
    TExtDialog& MsgRangeError() const { return *FMsgRangeError; }

    // After every change (sender = the frame).
    std::function<void(QObject* Sender)> OnChange;

private:
    TLineFillControls MakeFillPage(const QString& Caption, const char* Prefix);
    void LoadFill(TLineFillControls& Page, TFillLine& Fill);
    void EnableFillPage(TLineFillControls& Page);
    void FillKindClicked(TLineFillControls& Page);
    void ShowGapPage();
    void BuildRows();
    void ReloadRows();
    void AddStripe();
    TFillLine* FillOf(const TLineFillControls& Page) const;
    void DoChange();

    TLineInfo* FLine = nullptr;
    std::vector<TFraMultiLine*> FRows;
    QWidget* FRowHost = nullptr;
    QVBoxLayout* FRowLayout = nullptr;
    TMyImageList* ImageList1 = nullptr;
    std::unique_ptr<TExtDialog> FMsgRangeError;
    bool FLoading = false;
};

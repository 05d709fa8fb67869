// The sheet types dialog: defines a new sheet type or changes one, on a
// private copy. One page per sheet kind holds the measures of the item
// (label, inlay card, cover card, booklet, sleeve or disc tray) and where
// the items lie on the sheet; a scaled preview shows the sheet with the item
// outlines and marks the measure being edited with a red dimension line. The
// outlines can be printed as a test page.
#pragma once

#include <QDialog>

#include <map>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TBlattInfo;
class TExtDialog;
class TFloatInput;
class TGPGraphics;
class TIntInput;
class TMyComboBox;
class TPreview;

class TDlgBlattTypen : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgBlattTypen(QWidget* Parent = nullptr);
    ~TDlgBlattTypen() override;

    // Edits Sheet through a private copy; true when the dialog closed with
    // "&Übernehmen" after a change, and Sheet then holds the edited values.
    // The caller stores the pool.
    static bool Execute(TBlattInfo& Sheet, QWidget* Parent = nullptr);
    // The same on this form.
    bool Run(TBlattInfo& Sheet);

    // The private copy being edited.
    const TBlattInfo& Copy() const { return *FCopy; }
    // The tag of the measure whose dimension the preview draws (0 none).
    int MeasureTag() const { return FMeasureTag; }
    // The input of a measure tag (1 to 41), or none.
    TFloatInput* MeasureInput(int Tag) const;
    // The dimension line of the measure tag on the copy, in tenths of a
    // millimetre of the sheet (for kind 5 before the turn of the opening).
    void DrawMeasure(TGPGraphics& Graphics, int Tag) const;

    QLineEdit* EdtBezeichnung = nullptr;
    QLabel* TxtBlattTyp = nullptr;
    TPreview* Preview = nullptr;
    QStackedWidget* PCBlattTyp = nullptr;
    QWidget* PnSeitenFormat = nullptr;
    QRadioButton *RB_DINA4 = nullptr, *RB_DINA5 = nullptr;
    QPushButton *BtnTestdruck = nullptr, *BtnUebernehmen = nullptr, *BtnVerwerfen = nullptr, *BtnHilfe = nullptr;
    TIntInput *IILabelAnzahl = nullptr, *IIInlayAnzahl = nullptr, *IICCardAnzahl = nullptr;
    QLabel* LblInlayAnzahl = nullptr;
    QComboBox* CBInlayInnen = nullptr;
    QRadioButton *RBCCardRueckNein = nullptr, *RBCCardRueckJa = nullptr;
    QRadioButton *RBBookletInnenNein = nullptr, *RBBookletInnenJa = nullptr;
    QComboBox* CBOeffnung = nullptr;
    TMyComboBox* CBLaschenForm = nullptr;
    QRadioButton *RBCDNormal = nullptr, *RBCDMiniDisk = nullptr;
    // The groups of the second and third item positions.
    QGroupBox *GBLabel2 = nullptr, *GBLabel3 = nullptr, *GBInlay2 = nullptr, *GBCCard2 = nullptr;

private:
    void BuildPages();
    void LoadKindPage();
    void UpdateEnabling();
    void StoreNameAndPaper();
    void SyncPreviewPaper();
    void MeasureEdited(int Tag, double Value);
    void SetMeasureTag(int Tag);
    void PaintPreview(QPainter& Canvas);
    void TestPrint();
    void Accept();
    float& Field(int Tag) const;

    std::unique_ptr<TBlattInfo> FCopy;
    const TBlattInfo* FOriginal = nullptr;
    int FMeasureTag = 0;
    bool FChanged = false;
    bool FLoading = false;
    std::map<int, TFloatInput*> FInputs;
    QWidget *PnInlay = nullptr, *PnCCard = nullptr;
    QGroupBox *GBKombiInlay = nullptr, *GBKombiCCard = nullptr;
    std::unique_ptr<TExtDialog> FMsgRangeError;
};

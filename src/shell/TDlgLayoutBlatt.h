// The sheet-layout dialog: sets up the page of one sheet kind of the open
// document: which sheet type (paper stock) it uses, the standard font of its
// fields, the preferred printer, the bleed of background fills and the cut
// lines, cut marks and fold lines. New sheet types are made and existing
// ones changed from here (through the sheet types dialog); the sheet-schema
// file is written after each of them.
//
// Three uses: choosing the first sheet kind of a new document (choose mode,
// all seven kinds offered), changing the page of the current kind, and
// adding another kind (only the kinds whose page has no sheet type yet).
#pragma once

#include "foundation/textpaths/TGPFontInfo.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TBlattInfo;
class TBlattLinien;
class TCBPenStyles;
class TExtDialog;
class TFloatInput;
class TLayoutBlatt;
class TPreview;
class TVarnColorBox;

class TDlgLayoutBlatt : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgLayoutBlatt(QWidget* Parent = nullptr);
    ~TDlgLayoutBlatt() override;

    // Shows the dialog for Layout. Sheet is the pool's empty default for
    // choose mode; otherwise the current sheet type, whose kind is the one
    // changed (AddNew false) or which stays as it is while another kind is
    // added (AddNew true). True after "&Übernehmen": the changes are in
    // Layout, and the chosen sheet type is the current sheet type.
    static bool Execute(TLayoutBlatt& Layout, TBlattInfo* Sheet, bool AddNew, QWidget* Parent = nullptr);
    // The same on this form.
    bool Run(TLayoutBlatt& Layout, TBlattInfo* Sheet, bool AddNew);

    // The kind whose page the dialog shows.
    int CurrentKind() const { return FKind; }
    // The sheet type selected in the list, or none.
    TBlattInfo* SelectedSheet() const { return FSelected; }
    bool ChooseMode() const { return FChoose; }
    const TGPFontInfo& FontCopy() const { return FFont; }

    QComboBox* CBBlattTyp = nullptr;
    QListWidget* LBBlaetter = nullptr;
    TPreview* Preview = nullptr;
    QPushButton *BtnNeu = nullptr, *BtnAendern = nullptr;
    QComboBox *CBFontName = nullptr, *CBFontStyle = nullptr;
    TFloatInput* FIFontSize = nullptr;
    TVarnColorBox* CBFontColor = nullptr;
    QPushButton* BtnSchrift = nullptr;
    QWidget* PBSchrift = nullptr;
    QComboBox* CBDrucker = nullptr;
    QLabel* LblZugabe = nullptr;
    TFloatInput* FIZugabe = nullptr;
    QCheckBox *CBSLPaint = nullptr, *CBSMPaint = nullptr, *CBKLPaint = nullptr;
    QWidget *PnSL = nullptr, *PnSM = nullptr, *PnKL = nullptr;
    TVarnColorBox *CBSLColor = nullptr, *CBSMColor = nullptr, *CBKLColor = nullptr;
    TCBPenStyles *CBSLStyle = nullptr, *CBSMStyle = nullptr, *CBKLStyle = nullptr;
    QComboBox *CBSMTyp = nullptr, *CBKLTyp = nullptr;
    TFloatInput *FISMLaenge = nullptr, *FIKLLaenge = nullptr;
    QPushButton *BtnUebernehmen = nullptr, *BtnVerwerfen = nullptr, *BtnHilfe = nullptr;

private:
    void FillSheetList();
    void UpdateSheetButtons();
    void LoadSheetLines();
    void StoreSheetLines();
    void UpdateLinePanels();
    void KindChanged();
    void FontNameChanged();
    void SelectFontStyle();
    void NewSheet();
    void ChangeSheet();
    void PaintSample();
    void Accept();
    // Writes the pool to the sheet-schema file; a failure goes to the
    // program's exception handler.
    void WriteSchema();

    TLayoutBlatt* FLayout = nullptr;
    TBlattInfo* FSheet = nullptr;
    TBlattInfo* FSelected = nullptr;
    int FKind = 0;
    bool FChoose = false;
    bool FAddNew = false;
    bool FLoading = false;
    TGPFontInfo FFont;
    std::unique_ptr<TExtDialog> FMsgRangeError;

    friend class TSampleBox;
};

// The object-layout dialog: the background fill and the font of one area of
// the page layout. The fill and the font are edited as copies and written
// to the area only when the dialog is closed with "&Übernehmen".
#pragma once

#include "text/TFontInfo.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;
class TFraFuellung3;
class TFraSchrift;
class TLayoutBereich;

class TDlgObjektLayout : public QDialog
{
    Q_OBJECT

public:
    // Adjusts the dialog for the area in place of the default captions.
    using TAdjust = std::function<void(TDlgObjektLayout& Dialog, TLayoutBereich& Bereich, void* Data)>;

    explicit TDlgObjektLayout(QWidget* Parent = nullptr);
    ~TDlgObjektLayout() override;

    // Edits the area's fill and font; true when "&Übernehmen" stored them
    // (the document is then marked modified).
    bool Execute(TLayoutBereich& Bereich, bool ShowAlleSeiten, const TAdjust& Adjust = {}, void* Data = nullptr);

    TFraFuellung3* FraFuellung = nullptr;
    TFraSchrift* FraSchrift = nullptr;
    QCheckBox* CBAlleSeiten = nullptr;
    QPushButton* BtnUebernehmen = nullptr;
    QPushButton* BtnVerwerfen = nullptr;
    QPushButton* BtnHilfe = nullptr;

private:
    TFontInfo FFont;
};

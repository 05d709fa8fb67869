// "Rahmen-Zeichen festlegen ...": the character of a symbol frame made of
// font characters: a symbol font, its size and colour, and one character
// of it picked from a grid of all its signs. The dialog works on its own
// copy and writes it back only on "&Übernehmen".
#pragma once

#include "document/TFeldRahmen.h"

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPainter;
class TDrawGrid;
class TExtDialog;
class TImgButton;
class TIntInput;
class TPaintBox;
class TVarnColorBox;

// Draws sign Code of the symbol font Family filled in Colour (ARGB), em
// size EmPixels, centred in Cell; false when no installed font has it.
bool DrawSymbolSign(QPainter& Canvas, const QRect& Cell, const QString& Family, quint8 Code, float EmPixels,
                    quint32 Colour);
// True when the symbol font Family (or a stand-in) has a sign for Code.
bool HasSymbolSign(const QString& Family, quint8 Code);

class TDlgRahmenZeichen : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgRahmenZeichen(QWidget* Parent = nullptr);
    ~TDlgRahmenZeichen() override;

    // Edits the record modally; true when the user took it over.
    static bool Execute(TRZeichenInfo& Zeichen, QWidget* Parent = nullptr);

    void Load(const TRZeichenInfo& Zeichen);
    // The record as the dialog now holds it.
    TRZeichenInfo Result() const { return FZeichen; }
    // The codes of the grid's cells, row by row.
    const std::vector<quint8>& CellCodes() const { return FCells; }

    QComboBox* CBFontName = nullptr;
    TVarnColorBox* CBFontColor = nullptr;
    TIntInput* IIFontSize = nullptr;
    TPaintBox* PnFontPreview = nullptr;
    TDrawGrid* SGZeichen = nullptr;
    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TImgButton* BtnHilfe = nullptr;

private:
    void ShowFont();
    void FillCharGrid();
    void CellClicked();

    TRZeichenInfo FZeichen;
    std::vector<quint8> FCells;
    std::unique_ptr<TExtDialog> FMsgRangeError;
};

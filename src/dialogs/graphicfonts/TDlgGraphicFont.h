// The chooser of a replacement for a graphic font that a document names
// but that this computer lacks ("Grafik-Schrift nicht gefunden!").
#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TGraphicFont;

class TDlgGraphicFont : public QDialog
{
    Q_OBJECT

public:
    TDlgGraphicFont(const QString& Missing, const QString& Text, QWidget* Parent = nullptr);

    QComboBox* CBSchrift = nullptr;
    QLabel* FLSchrift = nullptr;
    QPlainTextEdit* TBText = nullptr;
    QPushButton* BtnOK = nullptr;
};

// Asks which font of the pool to use in place of Missing, for a field
// showing Text; none when the pool is empty.
TGraphicFont* ChooseReplacementFont(const QString& Missing, const QString& Text, QWidget* Parent = nullptr);

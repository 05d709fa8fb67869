// The special-character picker: a font family (filtered by family kinds as
// in the font chooser) and a grid of its characters 32 to 255, of which the
// caller inserts the chosen one. In its symbol mode it starts on a symbol
// font and lists only symbol fonts. One instance is kept for the program's
// run.
#pragma once

#include <QDialog>

class TCharListBox;
class TExtDialog;
class TFontFamilyBox;
class TFontKindFilter;
class TImgButton;
class TMyRichEdit;

class TDlgSonderzeichen : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgSonderzeichen(QWidget* Parent = nullptr);
    ~TDlgSonderzeichen() override;

    static TDlgSonderzeichen& Instance();

    // Picks a character for a plain text input. 2: cancelled, nothing
    // changes; 1: insert Character; 6: insert Character and switch the
    // caller's font to FontName (the user agreed to take over the picked
    // character's font).
    static int Execute(QString& FontName, QString& Character, bool Symbols, bool FontSelectable);
    // Picks a character for a rich edit: on 1 the selection takes the
    // picked font and is replaced by the character.
    static int ExecuteRichEdit(TMyRichEdit& Edit, bool Symbols);

    // The picker itself; the modal result.
    int ShowPicker(const QString& FontName, bool Symbols, bool FontSelectable);
    const QString& CurrentFamily() const { return FFamily; }
    quint8 KindFilter = 0;

    TFontFamilyBox* CBFontname = nullptr;
    TFontKindFilter* GBFontFamilies = nullptr;
    TCharListBox* CharListBox1 = nullptr;
    TImgButton* BtnInsert = nullptr;
    TImgButton* BtnClose = nullptr;
    TImgButton* BtnHelp = nullptr;
    TExtDialog* DlgFontChanged = nullptr;

private:
    void FillFontList();
    QString FFamily;
};

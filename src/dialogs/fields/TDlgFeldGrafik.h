// The graphic field's property dialog ("Eigenschaften des Grafik-Feldes:"):
// where the field's metafile comes from (a file or the clipboard), whether
// it keeps its aspect ratio, the field's outline and fill, its shadow and
// its position and size, in the framework of TFramedFieldDialog. While it is open
// it watches the clipboard, so that "Grafik aus Zwischenablage" is enabled
// exactly while the clipboard offers a metafile. A field without a graphic
// asks for its file before the dialog shows, unless the clipboard offers
// one. Without an area the field has neither shadow nor position.
#pragma once

#include "dialogs/fields/FramedFieldDialog.h"

#include <memory>

class QPushButton;
class TExtDialog;

class TDlgFeldGrafik : public TFramedFieldDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldGrafik(QWidget* Parent = nullptr);
    ~TDlgFeldGrafik() override;

    // As TFeldDialog::Execute; a field without a graphic first asks for its
    // file when the clipboard offers no metafile.
    bool Execute(TFeldBasis* Feld, TFeldDialogView* View, int StartPage);
    // "Grafik aus Datei laden ...": an open dialog in the field's folder (or
    // the graphics folder); the chosen metafile becomes the field's. True
    // when one was taken; a file that is no metafile is reported and
    // changes nothing.
    bool ChooseGrafik();
    // "Grafik aus Zwischenablage": the clipboard's metafile, or the first
    // metafile of its file list.
    void PasteGrafik();

    QWidget* TSGrafikInfos = nullptr;
    QPushButton* BtnZwischenablage = nullptr;
    QPushButton* BtnDatei = nullptr;
    TExtDialog& MsgLoadError() const { return *FMsgLoadError; }

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void FillControls() override;

private:
    void ClipboardChanged();

    std::unique_ptr<TExtDialog> FMsgLoadError;
};

// The texture chooser: an owner-drawn list of the texture catalogue that
// shows each texture's picture beside its name, and a button that copies a
// chosen picture file into the texture folder and adds it to the catalogue
// for the rest of the program run.
#pragma once

#include "controls/ComboBoxes.h"
#include "controls/Panels.h"

#include <functional>

class TGPTexture;
class TImgButton;

class TGPMusterBox : public TVarnPanel
{
    Q_OBJECT

public:
    explicit TGPMusterBox(QWidget* Parent = nullptr);

    bool AutoLoad() const { return FAutoLoad; }
    void SetAutoLoad(bool Value) { FAutoLoad = Value; }
    int BtnWidth() const { return FBtnWidth; }
    void SetBtnWidth(int Value);
    // The folder new textures are copied into; empty: the button adds nothing.
    QString TargetFolder() const { return FTargetFolder; }
    void SetTargetFolder(const QString& Value) { FTargetFolder = Value; }
    int LastIndex() const { return FLastIndex; }

    // The selected texture, NoTexture() when nothing is selected.
    TGPTexture* GetTexture() const;
    QString GetTextureName() const;
    void SelectTextureName(const QString& Name);
    void SelectTexture(const TGPTexture* Texture);
    // Shows no texture; choosing any one then reports a change.
    void SelectNone();
    // The items become the catalogue's textures; the first is selected.
    void ReloadItems();
    // Adds a file already in the texture folder to the catalogue and the
    // list, selects it and reports the change. False when it is no picture.
    bool AddTextureFile(const QString& Path);
    // Takes a file the user chose: a picture outside the texture folder is
    // copied into it under a name of the chooser's making first. An
    // unreadable picture is refused with a message before anything is
    // copied. False when nothing was added.
    bool AddChosenFile(const QString& Path);

    // The button's action.
    void ClickButton();

    TMyComboBox* List() const { return FList; }
    TImgButton* Button() const { return FButton; }

    std::function<void(TGPMusterBox* Sender)> OnChange;
    std::function<void(TGPMusterBox* Sender)> OnBtnClick;
    // Asks the user for a picture file; empty when cancelled. The default is
    // the add-file dialog.
    std::function<QString(TGPMusterBox* Sender)> OnChooseFile;
    // Shows a failure; the default is the message component.
    std::function<void(const QString& Message)> OnError;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Arrange();
    void ItemClicked(int Index);
    void ShowError(const QString& Message);
    QString RunAddFileDialog();
    void DrawItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State);
    int InsertSorted(const QString& Name, TGPTexture* Texture);

    bool FAutoLoad = false;
    int FBtnWidth = 85;
    QString FTargetFolder;
    int FLastIndex = -1;
    bool FCreating = true;
    TMyComboBox* FList = nullptr;
    TImgButton* FButton = nullptr;
};

// A file name for a picture copied into Folder: letters, digits, spaces,
// "-" and "_" of the source's base name (else "Muster"), the extension of
// the decoded format, and 1, 2, 3 ... appended until the name is free.
QString MakeTextureFileName(const QString& Folder, const QString& SourceBaseName, const QByteArray& Format);

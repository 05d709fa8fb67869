// The one message and question component of the program. A form keeps a
// TExtDialog configured with title, text lines, dialog type, buttons and an
// optional check box; Execute or ExecuteFmt (which fills the format
// placeholders of the text through the program's Format) builds a modal
// window from these settings, shows it and returns the modal result of the
// pressed button: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No,
// 8 All, a custom button of its own kind the kind's result, a custom button
// without a kind its 1-based position among the custom buttons.
//
// The push buttons of the window come from the control library, which
// installs its image button at start-up (SetExtDialogButtonFactory); without
// it plain push buttons with the kinds' captions are made.
#pragma once

#include "foundation/messages/ButtonKinds.h"
#include "foundation/runtime/HelpContexts.h"
#include "foundation/runtime/RtlFunctions.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPushButton;
#include <QDialog>
class QWidget;
class TMyImageList;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
};
using TMsgDlgButtons = unsigned;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBtnSize { bsNeededSize, bsDefaultSize, bsSameSize };
enum TDlgBevel { bsNone, bsTextOnly, bsAll };
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };
enum TDlgPosition { poDefault, poScreenCenter, poAppCenter, poParentCenter, poActiveCenter };

// One additional button of a message.
class TExtDlgButton
{
public:
    QString Caption;
    bool DefaultImages = true;
    int DisabledIndex = -1;
    int EnabledIndex = -1;
    TImgButtonKind Kind = bkCustom;
    // The cancelling button of a message without Cancel and No: Escape and
    // the window's close button press it.
    bool Cancel = false;
    // The caption, or the collection's default name when it is empty.
    QString DisplayName() const { return Caption.isEmpty() ? QStringLiteral("TExtDlgButton") : Caption; }
};

// What the window asks of a button maker.
struct TExtDlgButtonSpec
{
    TImgButtonKind Kind = bkCustom;
    QString Caption;
    bool DefaultImages = true;
    TMyImageList* EnabledImages = nullptr;
    TMyImageList* DisabledImages = nullptr;
    int EnabledIndex = -1;
    int DisabledIndex = -1;
    bool Large = false; // the larger built-in pictures (NewStyle)
    QFont Font;
};
// Makes a button as a child of Parent; Width and Height receive the size the
// button's picture needs (0 without a picture).
using TExtDlgButtonFactory =
    std::function<QPushButton*(const TExtDlgButtonSpec& Spec, QWidget* Parent, int& PictureWidth, int& PictureHeight)>;
void SetExtDialogButtonFactory(TExtDlgButtonFactory Factory);


// Beeps of the messages, switched by the program (true at start-up).
extern bool DialogSoundsOn;

// The built-in symbol pictures of the new style (32 x 32).
QList<QImage>& SymbolImages();

class TExtDialog : public QObject
{
    Q_OBJECT

public:
    // Owner: the form that shows the message (may be null). Its font becomes
    // Font and BtnFont.
    explicit TExtDialog(QWidget* Owner = nullptr);
    ~TExtDialog() override;

    QWidget* Owner() const { return FOwner; }

    QString Title;
    QStringList Info;
    TMsgDlgType DialogType = mtCustom;
    TAlignment Alignment = taLeftJustify;
    bool ShowAccelChar = true;
    TBtnSize BtnSize = bsSameSize;
    int BtnMinWidth = 0;
    TMyImageList* EnabledImages = nullptr;
    TMyImageList* DisabledImages = nullptr;
    QString CheckBoxCaption;
    // Initial state of the check box; after the window closes, its final state.
    bool CheckBoxChecked = false;
    QImage Icon;
    bool NewStyle = false;
    QImage Symbol;
    int SymbolIndex = -1;
    TDlgBevel Bevel = bsNone;
    TBevelShape BevelShape = bsBox;
    TBevelStyle BevelStyle = bsLowered;
    TDlgPosition Position = poScreenCenter;
    bool Sound = true;
    bool ModulSound = true;
    int HelpContext = 0;
    QList<TExtDlgButton> DlgButtons;

    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& Value); // ParentFont becomes false
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    const QFont& BtnFont() const { return FBtnFont; }
    void SetBtnFont(const QFont& Value);
    bool BtnParentFont() const { return FBtnParentFont; }
    void SetBtnParentFont(bool Value);

    TMsgDlgButtons BtnSystem() const { return FBtnSystem; }
    // The default button is lowered to the number of buttons. An empty set
    // stays empty; a window with no buttons at all shows OK alone.
    void SetBtnSystem(TMsgDlgButtons Value);
    int BtnDefault() const { return FBtnDefault; }
    // Limited to 1 .. the number of buttons.
    void SetBtnDefault(int Value);
    // Standard and custom buttons (at least 1: the window then shows OK).
    int ButtonCount() const;

    // Shows Info as it is.
    int Execute();
    // Shows Format(Info, Args); a placeholder that does not fit its argument
    // throws EConvertError and no window is shown. The texts among Args are
    // names and reasons from outside: with ShowAccelChar their "&" is shown
    // as it is.
    int ExecuteFmt(const QList<TFormatArg>& Args);
    template <typename... A>
    int ExecuteFmtArgs(const A&... Args)
    {
        return ExecuteFmt(QList<TFormatArg>{TFormatArg(Args)...});
    }

    // The joined text of Info, every line followed by CR LF.
    QString InfoText() const;
    // The window while it is shown (for the program's own tests and the
    // global handler); null otherwise.
    QDialog* Window() const { return FWindow; }
    // The caption used for an empty Title.
    static QString DefaultCaption(TMsgDlgType Type);

private:
    int ShowText(const QString& Text);
    void Beep() const;

    QWidget* FOwner;
    QFont FFont;
    QFont FBtnFont;
    bool FParentFont = true;
    bool FBtnParentFont = true;
    TMsgDlgButtons FBtnSystem = mbOK;
    int FBtnDefault = 1;
    QPointer<QDialog> FWindow;
};

// A small text input box: Caption, a prompt, an edit with MaxLength (0: no
// limit) holding Value. OK is enabled only while the trimmed text is not
// empty. True and the new Value on OK; false and Value unchanged otherwise.
bool ExtInputQuery(const QString& Caption, const QString& Prompt, QString& Value, int MaxLength = 0, int MinWidth = 0);

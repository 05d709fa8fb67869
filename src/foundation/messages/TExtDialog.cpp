/*
 * Builds and runs a modal message window from the settings held in a TExtDialog, and a small text
 * input box beside it. Execute and ExecuteFmt prepare the text and hand it to ShowText, which
 * creates a fresh window for the call, lays it out by hand in pixels, runs it and removes it
 * again. Both windows get their push buttons through MakeButton, which asks one shared factory
 * first. The settings must be complete before Execute, because ShowText reads them once while it
 * builds the window; only the check box state is written back.
 */
#include "foundation/messages/TExtDialog.h"

#include "foundation/messages/LineEditLimit.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/OutsideText.h"
#include "foundation/drawing/TMyGraphics.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

bool DialogSoundsOn = true;

namespace {

// Holds the one factory shared by the message window and the input box. As a static inside the
// function it exists from the first use on, whatever the order of start-up code, and it is an
// empty function until one is installed.
TExtDlgButtonFactory& ButtonFactory()
{
    static TExtDlgButtonFactory Factory;
    return Factory;
}

// A plain push button with the kind's caption, used until the control
// library has installed its image button.
QPushButton* MakePlainButton(const TExtDlgButtonSpec& Spec, QWidget* Parent, int& PictureWidth, int& PictureHeight)
{
    auto* Button = new QPushButton(Parent);
    // Only bkCustom uses the caption of the Spec; another kind brings its own, so ShowText leaves
    // Spec.Caption empty for it.
    Button->setText(Spec.Kind == bkCustom ? Spec.Caption : ImgButtonKindCaption(Spec.Kind));
    Button->setFont(Spec.Font);
    // A size of 0 tells ShowText that there is no picture, so it adds neither picture width nor
    // spacing to the button.
    PictureWidth = 0;
    PictureHeight = 0;
    return Button;
}

// Tries the installed factory first. A factory may return null for a button it does not make, and
// the plain button takes its place, so callers get a button either way.
QPushButton* MakeButton(const TExtDlgButtonSpec& Spec, QWidget* Parent, int& PictureWidth, int& PictureHeight)
{
    if (ButtonFactory())
        if (QPushButton* Button = ButtonFactory()(Spec, Parent, PictureWidth, PictureHeight))
            return Button;
    return MakePlainButton(Spec, Parent, PictureWidth, PictureHeight);
}

// Line breaks of the joined text as the text drawing takes them: CR LF and a
// lone CR or LF each end a line.
QString DisplayText(const QString& Text)
{
    QString S = Text;
    // The pairs must go first: replacing lone CRs before them would turn each CR LF into two line
    // breaks.
    S.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    S.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // InfoText ends its last line with a break too, which would add an empty line to the measured
    // height. Only one is removed: "A\r\n\r\n" becomes "A\n", so an empty line put at the end of
    // Info on purpose stays.
    if (S.endsWith(QLatin1Char('\n')))
        S.chop(1);
    return S;
}

// ShowText measures with these flags and TTextBox paints with them. Both must use the same value,
// since wrapping and the "&" markers change the space a text takes.
int TextFlags(TAlignment Alignment, bool ShowAccelChar)
{
    int Flags = Qt::TextWordWrap | Qt::AlignTop;
    Flags |= Alignment == taRightJustify ? Qt::AlignRight : Alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    if (ShowAccelChar)
        Flags |= Qt::TextShowMnemonic;
    return Flags;
}

// Paints a picture with its alpha through the drawing surface.
class TSymbolBox : public QWidget
{
public:
    TSymbolBox(const QImage& Image, QWidget* Parent) : QWidget(Parent), FImage(Image)
    {
        // The widget is exactly as large as the picture, so paintEvent draws it unscaled from the
        // top left corner.
        setFixedSize(Image.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        TMyGraphics Graphics(static_cast<QPaintDevice*>(this), false, true);
        Graphics.DrawImage(TGPBitmap(FImage), 0, 0, float(FImage.width()), float(FImage.height()));
    }

private:
    QImage FImage;
};

// Draws the message text inside its own rectangle, with the font set on the widget and the flags
// given at construction. The text is aligned to the top, which leaves the lower part of the
// rectangle free for the check box.
class TTextBox : public QWidget
{
public:
    TTextBox(const QString& Text, int Flags, QWidget* Parent) : QWidget(Parent), FText(Text), FFlags(Flags) {}
    const QString& Text() const { return FText; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter Painter(this);
        Painter.setFont(font());
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.drawText(rect(), FFlags, FText);
    }

private:
    QString FText;
    int FFlags;
};

} // namespace

// The modal window of one message: Escape and closing press the cancelling
// button when there is one and do nothing otherwise.
class TExtDialogWindow : public QDialog
{
public:
    explicit TExtDialogWindow(QWidget* Parent) : QDialog(Parent) {}
    // Chosen by ShowText once the button row is complete. The window owns the button; null means
    // that the window cannot be cancelled.
    QPushButton* CancelButton = nullptr;

    // QDialog sends both Escape and a close request here. The inherited reject is not called: the
    // click runs the button's own handler, which ends the window with that button's result. With
    // no button, or a disabled one, nothing happens and the window stays open.
    void reject() override
    {
        if (CancelButton && CancelButton->isEnabled())
            CancelButton->click();
    }
};

void SetExtDialogButtonFactory(TExtDlgButtonFactory Factory)
{
    // Affects windows built from now on. An empty function brings back the plain buttons.
    ButtonFactory() = std::move(Factory);
}

QList<QImage>& SymbolImages()
{
    static QList<QImage> Images;
    // Filled on the first call that finds an application object, because the style is needed; an
    // earlier call returns the empty list and a later one tries again. Callers get the list
    // itself, not a copy.
    if (Images.isEmpty() && qApp) {
        // The symbols come from the installed style's artwork.
        static const QStyle::StandardPixmap Order[] = {
            QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
            QStyle::SP_MessageBoxQuestion, QStyle::SP_DialogApplyButton, QStyle::SP_DialogCancelButton,
            QStyle::SP_DialogOkButton, QStyle::SP_DialogYesButton, QStyle::SP_DialogNoButton,
            QStyle::SP_DialogHelpButton, QStyle::SP_DialogSaveButton, QStyle::SP_DialogOpenButton,
            QStyle::SP_DialogCloseButton, QStyle::SP_DialogResetButton, QStyle::SP_DialogDiscardButton,
            QStyle::SP_DriveFDIcon, QStyle::SP_DriveHDIcon, QStyle::SP_DriveCDIcon, QStyle::SP_DriveDVDIcon,
            QStyle::SP_DriveNetIcon, QStyle::SP_TrashIcon, QStyle::SP_ComputerIcon, QStyle::SP_DesktopIcon,
            QStyle::SP_DirIcon, QStyle::SP_DirOpenIcon, QStyle::SP_DirHomeIcon, QStyle::SP_FileIcon,
            QStyle::SP_FileLinkIcon, QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogDetailedView,
            QStyle::SP_BrowserReload, QStyle::SP_BrowserStop, QStyle::SP_MediaPlay, QStyle::SP_MediaStop,
            QStyle::SP_MediaPause, QStyle::SP_MediaVolume, QStyle::SP_ArrowUp, QStyle::SP_ArrowDown,
            QStyle::SP_ArrowLeft, QStyle::SP_ArrowRight, QStyle::SP_ArrowBack, QStyle::SP_ArrowForward,
            QStyle::SP_CommandLink,
        };
        for (QStyle::StandardPixmap Pixmap : Order) {
            QImage Image = QApplication::style()->standardIcon(Pixmap).pixmap(32, 32).toImage();
            // An icon may deliver another size than the one asked for, so the picture is brought
            // to exactly 32 by 32.
            if (Image.size() != QSize(32, 32))
                Image = Image.isNull() ? QImage(32, 32, QImage::Format_ARGB32) : Image.scaled(32, 32);
            if (Image.isNull())
                continue;
            if (Image.format() != QImage::Format_ARGB32)
                Image = Image.convertToFormat(QImage::Format_ARGB32);
            Images.append(Image);
        }
    }
    return Images;
}

// ---------------------------------------------------------------------------

TExtDialog::TExtDialog(QWidget* Owner) : QObject(Owner), FOwner(Owner)
{
    // Being a child of Owner, the component is deleted together with it, which keeps FOwner usable
    // for its lifetime. The fonts are copied here; a later font change of the owner is not
    // followed.
    FFont = Owner ? Owner->font() : QApplication::font();
    FBtnFont = FFont;
}

TExtDialog::~TExtDialog()
{
    delete FWindow.data();
}

void TExtDialog::SetFont(const QFont& Value)
{
    FFont = Value;
    FParentFont = false;
}

void TExtDialog::SetParentFont(bool Value)
{
    // Switching to true takes the owner's font as it is at this moment; switching to false keeps
    // the current font.
    FParentFont = Value;
    if (Value)
        FFont = FOwner ? FOwner->font() : QApplication::font();
}

void TExtDialog::SetBtnFont(const QFont& Value)
{
    FBtnFont = Value;
    FBtnParentFont = false;
}

void TExtDialog::SetBtnParentFont(bool Value)
{
    FBtnParentFont = Value;
    if (Value)
        FBtnFont = FOwner ? FOwner->font() : QApplication::font();
}

int TExtDialog::ButtonCount() const
{
    // Counts the custom buttons plus each set bit from mbYes (1) to mbAll (128). The help button
    // is not included. With no buttons the sum is 0, which is why the setters of the default
    // button apply qMax(1, ...) to it.
    int Count = DlgButtons.size();
    for (unsigned Bit = mbYes; Bit <= mbAll; Bit <<= 1)
        if (FBtnSystem & Bit)
            ++Count;
    return Count;
}

void TExtDialog::SetBtnSystem(TMsgDlgButtons Value)
{
    // The empty set stays empty: the program adds its own buttons after
    // setting it, and a window built with no button at all shows OK alone.
    FBtnSystem = Value;
    // A default of 3 with the new set mbYes | mbNo and no custom buttons becomes 2. A default that
    // still fits is kept.
    if (FBtnDefault > ButtonCount())
        FBtnDefault = qMax(1, ButtonCount());
}

void TExtDialog::SetBtnDefault(int Value)
{
    // The limit is the number of buttons present now, so fill DlgButtons and BtnSystem first: with
    // OK alone, a 3 given here is stored as 1. DlgButtons is a plain list, and changing it later
    // does not adjust the default.
    FBtnDefault = qBound(1, Value, qMax(1, ButtonCount()));
}

QString TExtDialog::InfoText() const
{
    QString Text;
    for (const QString& Line : Info)
        Text += Line + QStringLiteral("\r\n");
    return Text;
}

QString TExtDialog::DefaultCaption(TMsgDlgType Type)
{
    switch (Type) {
    case mtWarning: return QStringLiteral("Warnung!");
    case mtError: return QStringLiteral("Fehler!");
    case mtInformation: return QStringLiteral("Hinweis:");
    case mtConfirmation: return QStringLiteral("Bestätigung:");
    // mtCustom has no caption of its own and takes the general one below.
    case mtCustom: break;
    }
    return QStringLiteral("Information:");
}

int TExtDialog::Execute()
{
    return ShowText(InfoText());
}

int TExtDialog::ExecuteFmt(const QList<TFormatArg>& Args)
{
    // The texts that fill the placeholders are names and reasons from
    // outside: an "&" in them is shown as it is.
    if (!ShowAccelChar)
        return ShowText(FormatArgs(InfoText(), Args));
    // With accelerators on, a single "&" marks the next letter. String arguments therefore pass
    // through CaptionText, while the "&" written in Info itself keeps its meaning. Other kinds of
    // argument go in unchanged.
    QList<TFormatArg> Shown;
    Shown.reserve(Args.size());
    for (const TFormatArg& Arg : Args)
        Shown.append(Arg.kind() == TFormatArg::Kind::String ? TFormatArg(CaptionText(Arg.stringValue())) : Arg);
    return ShowText(FormatArgs(InfoText(), Shown));
}

void TExtDialog::Beep() const
{
    // One beep for every dialog type: the platform offers no typed sounds.
    if ((ModulSound && DialogSoundsOn) || (!ModulSound && Sound))
        QApplication::beep();
}

// Works in a fixed order, as each step needs the numbers of the one before: measure text and check
// box, derive the vertical positions, create the buttons, choose the cancelling one, size the row,
// widen the text area to the row, then place everything. Returns the result passed to done by the
// pressed button.
int TExtDialog::ShowText(const QString& RawText)
{
    const QString Text = DisplayText(RawText);
    QWidget* Parent = FOwner ? FOwner->window() : nullptr;
    auto* Window = new TExtDialogWindow(Parent);
    FWindow = Window;
    // Deletes the window on every way out, also when an exception leaves the method. FWindow is a
    // QPointer, so it turns null with the deletion, and deleting it is harmless if the window is
    // already gone.
    struct TWindowGuard
    {
        QPointer<QDialog>& W;
        ~TWindowGuard() { delete W.data(); }
    } Guard{FWindow};

    // CustomizeWindowHint drops the default title bar buttons. The close button is added further
    // down, only after a cancelling button has been found.
    Window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    Window->setWindowTitle(TitleText(Title.isEmpty() ? DefaultCaption(DialogType) : Title));
    Window->setFont(FFont);
    Window->setModal(true);
    // F1 and the help button show the message's topic.
    SetHelpContext(Window, HelpContext);

    // Symbol area.
    QImage SymbolPicture;
    // The first match wins: the message's own Symbol, then a built-in one by index, both only in
    // the new style. An index outside the list, such as the default -1, falls through to the
    // dialog type. For mtCustom a null Icon means no symbol, and the text moves to the left.
    if (NewStyle && !Symbol.isNull())
        SymbolPicture = Symbol;
    else if (NewStyle && SymbolIndex >= 0 && SymbolIndex < SymbolImages().size())
        SymbolPicture = SymbolImages().at(SymbolIndex);
    else if (DialogType == mtCustom)
        SymbolPicture = Icon;
    else {
        const QStyle::StandardPixmap Std = DialogType == mtWarning ? QStyle::SP_MessageBoxWarning
            : DialogType == mtError                                ? QStyle::SP_MessageBoxCritical
            : DialogType == mtInformation                          ? QStyle::SP_MessageBoxInformation
                                                                   : QStyle::SP_MessageBoxQuestion;
        SymbolPicture = QApplication::style()->standardIcon(Std).pixmap(32, 32).toImage();
    }
    const bool HasSymbol = !SymbolPicture.isNull();
    const int SW = HasSymbol ? SymbolPicture.width() : 0;
    const int SH = HasSymbol ? SymbolPicture.height() : 0;

    // Text area: word-wrapped within half the screen width.
    const QScreen* Screen = QApplication::primaryScreen();
    // A screen 1920 wide gives 960. Without a screen 1024 is assumed, and the limit never drops
    // below 100.
    const int MaxTextWidth = qMax(100, (Screen ? Screen->geometry().width() : 1024) / 2);
    const int Flags = TextFlags(Alignment, ShowAccelChar);
    const QFontMetrics FM(FFont);
    // The rectangle is made very high so that only its width restricts the text. An empty text is
    // not measured and counts as 0 by 0.
    const QRect Measured = Text.isEmpty() ? QRect() : FM.boundingRect(QRect(0, 0, MaxTextWidth, 1 << 20), Flags, Text);
    int W = Measured.width();
    int H = Measured.height();

    QCheckBox* CheckBox = nullptr;
    int CheckWidth = 0;
    int CheckHeight = 0;
    if (!CheckBoxCaption.isEmpty()) {
        CheckBox = new QCheckBox(CheckBoxCaption, Window);
        CheckBox->setObjectName(QStringLiteral("CheckBox"));
        CheckBox->setFont(FFont);
        CheckBox->setChecked(CheckBoxChecked);
        CheckWidth = qMax(FM.horizontalAdvance(CheckBoxCaption) + 19, CheckBox->sizeHint().width());
        CheckHeight = CheckBox->sizeHint().height();
        // The check box belongs to the text area: it can widen it, and its height plus 8 is added
        // to H. From here on H means text and check box together.
        W = qMax(W, CheckWidth);
        H += CheckHeight + 8;
    }

    const int ContentHeight = HasSymbol ? qMax(SH + 16, H + 10) : H + 10;

    // Vertical placement.
    int SymbolTop = 0;
    int TextTop = 10;
    int RowStart = H + 12;
    // The lower of the two is centred on the higher. A symbol of 32 beside a text of 16 gives
    // TextTop 8 + 8 = 16 and RowStart 48; beside a text of 60 the text stays at 10 and the symbol
    // goes to 10 + 14 = 24, with RowStart 72.
    if (HasSymbol && H < SH) {
        SymbolTop = 8;
        TextTop = SymbolTop + (SH - H) / 2;
        RowStart = SymbolTop + SH + 8;
    } else if (HasSymbol) {
        SymbolTop = TextTop + (H - SH) / 2;
    }
    const int TextLeft = HasSymbol ? 10 + SW + 10 : 10;

    // Buttons: the standard ones in their fixed order, then the custom ones.
    struct TRowButton
    {
        QPushButton* Button;
        int Result;
        TImgButtonKind Kind;
        int PictureWidth;
        int PictureHeight;
        bool Cancel = false;
    };
    QList<TRowButton> Row;
    // Appends a button to Row, whose order is the order on screen and the one FBtnDefault counts
    // in. Auto-default is switched off because QDialog would otherwise let Enter follow the focus
    // instead of staying with the chosen default button.
    auto Add = [&](const TExtDlgButtonSpec& Spec, int Result) {
        int PW = 0;
        int PH = 0;
        QPushButton* Button = MakeButton(Spec, Window, PW, PH);
        Button->setObjectName(QStringLiteral("Button%1").arg(Row.size() + 1));
        Button->setAutoDefault(false);
        Row.append({Button, Result, Spec.Kind, PW, PH});
    };
    static const struct
    {
        TMsgDlgBtn Bit;
        TImgButtonKind Kind;
    } Standard[] = {{mbYes, bkYes}, {mbNo, bkNo}, {mbOK, bkOK}, {mbCancel, bkCancel},
                    {mbAbort, bkAbort}, {mbRetry, bkRetry}, {mbIgnore, bkIgnore}, {mbAll, bkAll}};
    for (const auto& S : Standard) {
        if (!(FBtnSystem & S.Bit))
            continue;
        TExtDlgButtonSpec Spec;
        Spec.Kind = S.Kind;
        Spec.Large = NewStyle;
        Spec.Font = FBtnFont;
        Add(Spec, ImgButtonKindModalResult(S.Kind));
    }
    int CustomPosition = 0;
    for (const TExtDlgButton& B : DlgButtons) {
        // Counts every entry, also those with a kind of their own. In a list of custom, bkYes,
        // custom the results are 1, the result of bkYes, and 3.
        ++CustomPosition;
        TExtDlgButtonSpec Spec;
        Spec.Kind = B.Kind;
        Spec.Large = NewStyle;
        Spec.Font = FBtnFont;
        if (B.Kind == bkCustom) {
            Spec.Caption = B.Caption;
            Spec.DefaultImages = B.DefaultImages;
            Spec.EnabledImages = EnabledImages;
            Spec.DisabledImages = DisabledImages;
            Spec.EnabledIndex = B.EnabledIndex;
            Spec.DisabledIndex = B.DisabledIndex;
        }
        Add(Spec, B.Kind == bkCustom ? CustomPosition : ImgButtonKindModalResult(B.Kind));
        Row.last().Cancel = B.Cancel;
    }
    if (Row.isEmpty()) {
        TExtDlgButtonSpec Spec;
        Spec.Kind = bkOK;
        Spec.Large = NewStyle;
        Spec.Font = FBtnFont;
        Add(Spec, mrOk);
    }
    // Taken before the help button is added, so that this button neither ends the window nor
    // counts in the rules for the cancelling button.
    const int ResultButtons = Row.size();
    if (HelpContext != 0) {
        TExtDlgButtonSpec Spec;
        Spec.Kind = bkHelp;
        Spec.Large = NewStyle;
        Spec.Font = FBtnFont;
        Add(Spec, mrNone);
    }

    // The cancelling button: Cancel, else No, then the custom buttons alike,
    // else the custom button marked as cancelling, else the only button of a
    // message that has one (closing it is all it asks). Only a window with
    // one shows the close button in its title bar.
    for (const TRowButton& B : Row)
        if (B.Kind == bkCancel) {
            Window->CancelButton = B.Button;
            break;
        }
    if (!Window->CancelButton)
        for (const TRowButton& B : Row)
            if (B.Kind == bkNo) {
                Window->CancelButton = B.Button;
                break;
            }
    if (!Window->CancelButton)
        for (int I = 0; I < Row.size() && I < ResultButtons; ++I)
            if (Row.at(I).Cancel) {
                Window->CancelButton = Row.at(I).Button;
                break;
            }
    // Compares ResultButtons and not the row size: a lone OK can still be cancelled with Escape
    // when a help button stands beside it.
    if (!Window->CancelButton && ResultButtons == 1)
        Window->CancelButton = Row.first().Button;
    if (Window->CancelButton)
        Window->setWindowFlag(Qt::WindowCloseButtonHint, true);

    // Sizes and the row.
    const QFontMetrics BFM(FBtnFont);
    int Tallest = 29;
    int Widest = BtnMinWidth;
    // First pass: finds the largest width and height. A text of 40 with a picture of 16 needs 40 +
    // 16 + 8 + 4 + 8 = 76; without a picture the spacing falls away and it needs 56.
    for (TRowButton& B : Row) {
        Tallest = qMax(Tallest, B.PictureHeight);
        int Width;
        if (BtnSize == bsDefaultSize) {
            Width = qMax(75, BtnMinWidth);
        } else {
            const int TextWidth = BFM.horizontalAdvance(B.Button->text());
            const int Spacing = TextWidth > 0 && B.PictureWidth > 0 ? 4 : 0;
            Width = TextWidth + B.PictureWidth + 8 + Spacing + 8;
            if (BtnSize == bsSameSize)
                Width = qMax(Width, Widest);
        }
        Widest = qMax(Widest, Width);
        B.Button->resize(Width, Tallest);
    }
    int X = 15;
    const int ButtonTop = RowStart + 6;
    // A second pass is needed because Widest and Tallest are final only now. With bsSameSize and
    // needs of 60, 80 and 70 the first pass leaves 60, 80, 80; here all become 80.
    for (TRowButton& B : Row) {
        const int Width = BtnSize == bsSameSize ? Widest : B.Button->width();
        B.Button->setGeometry(X, ButtonTop, Width, Tallest);
        X += Width + 6;
    }
    // Takes back the gap after the last button. Two buttons of 80 cover 15 to 95 and 101 to 181,
    // so X ends at 187 and RowRight is 181.
    const int RowRight = X - 6;

    // Window size and centring of the row under a wider text.
    if (TextLeft + W < RowRight + 5)
        W = RowRight + 5 - TextLeft;
    const int TextRight = TextLeft + W;
    const int ClientWidth = qMax(TextRight + 10, RowRight + 15);
    const int ClientHeight = qMax(qMax(55, ContentHeight + 41), ButtonTop + Tallest + 6);
    // With TextRight 410 and RowRight 181 the client width is 420 and the shift (420 - 196) / 2 =
    // 112, which leaves 127 free on both sides of the row.
    if (TextRight > RowRight + 15) {
        const int Shift = (ClientWidth - (RowRight + 15)) / 2;
        for (TRowButton& B : Row)
            B.Button->move(B.Button->x() + Shift, B.Button->y());
    }

    // Bevel behind the contents.
    if (Bevel != bsNone) {
        auto* Frame = new QFrame(Window);
        Frame->setFrameShape(BevelShape == bsBox ? QFrame::Box : QFrame::StyledPanel);
        Frame->setFrameShadow(BevelStyle == bsLowered ? QFrame::Sunken : QFrame::Raised);
        // bsAll encloses symbol and text together. Without a symbol it gives the same frame as
        // bsTextOnly.
        if (HasSymbol && Bevel == bsAll)
            Frame->setGeometry(5, 5, ClientWidth - 10, RowStart - 5);
        else
            Frame->setGeometry(TextLeft - 5, TextTop - 5, W + 10, RowStart - TextTop + 5);
        // The buttons and the check box already exist, and a newer sibling would lie above them.
        Frame->lower();
    }

    if (HasSymbol) {
        auto* Box = new TSymbolBox(SymbolPicture, Window);
        Box->setObjectName(QStringLiteral("Symbol"));
        Box->move(10, SymbolTop);
    }
    auto* TextArea = new TTextBox(Text, Flags, Window);
    TextArea->setObjectName(QStringLiteral("Text"));
    // TTextBox is local to this file, so the property lets other code read the text through the
    // plain QWidget.
    TextArea->setProperty("text", Text);
    TextArea->setFont(FFont);
    TextArea->setGeometry(TextLeft, TextTop, W, H);
    if (CheckBox) {
        CheckBox->setGeometry(TextLeft + (W - CheckWidth) / 2, TextTop + H - CheckHeight - 4, CheckWidth, CheckHeight);
        // The text widget was created later and covers this area; without raising, it would lie
        // over the check box and take its mouse clicks.
        CheckBox->raise();
    }

    // Default button, results and the help button.
    for (int I = 0; I < Row.size(); ++I) {
        const TRowButton& B = Row.at(I);
        // FBtnDefault is 1-based and the row index 0-based.
        if (I + 1 == FBtnDefault) {
            B.Button->setDefault(true);
            B.Button->setFocus();
        }
        if (I >= ResultButtons) {
            ConnectHelpButton(B.Button);
        } else {
            const int Result = B.Result;
            QObject::connect(B.Button, &QPushButton::clicked, Window, [Window, Result] { Window->done(Result); });
        }
    }

    // Set before the positioning below, so that centring works with the final size.
    Window->setFixedSize(ClientWidth, ClientHeight);

    switch (Position) {
    case poDefault: break;
    case poScreenCenter: CenterFormOn(Window, 1); break;
    case poAppCenter: CenterFormOn(Window, 2); break;
    case poParentCenter: CenterFormOn(Window, 3); break;
    case poActiveCenter: CenterFormOn(Window, 4); break;
    }

    Beep();
    const int Result = Window->exec();
    // The check box is a child of the window. If the window was destroyed while exec ran, FWindow
    // is null and the pointer must not be used.
    if (CheckBox && FWindow)
        CheckBoxChecked = CheckBox->isChecked();
    return Result;
}

// ---------------------------------------------------------------------------

bool ExtInputQuery(const QString& Caption, const QString& Prompt, QString& Value, int MaxLength, int MinWidth)
{
    QWidget* Active = QApplication::activeWindow();
    // Lives on the stack and owns the label, the edit and the buttons as children, so each return
    // releases them.
    QDialog Form(Active);
    Form.setObjectName(QStringLiteral("TDlgForm"));
    Form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Form.setWindowTitle(TitleText(Caption));
    if (Active)
        Form.setFont(Active->font());
    const QFontMetrics FM(Form.font());

    const QRect PromptExtent = FM.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, Prompt);
    // The prompt is measured without wrapping, so one of 300 asks for 320 and still fits the
    // label's 304. The minimum of 232 leaves room for the two buttons, which take 110 + 8 + 110 =
    // 228.
    const int ClientWidth =
        qMax(qMax(MinWidth, 232), qMax(FM.horizontalAdvance(Caption) + 70, PromptExtent.width() + 20));

    auto* Label = NewPlainLabel(Prompt, &Form);
    Label->setWordWrap(true);
    Label->setObjectName(QStringLiteral("Prompt"));
    // heightForWidth gives no positive value when the label has no height depending on its width;
    // the size hint serves then.
    const int LabelHeight = Label->heightForWidth(ClientWidth - 16) > 0 ? Label->heightForWidth(ClientWidth - 16)
                                                                         : Label->sizeHint().height();
    Label->setGeometry(8, 8, ClientWidth - 16, LabelHeight);

    auto* Edit = new QLineEdit(&Form);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setFont(QFont(QStringLiteral("Arial"), 10));
    LimitLineEdit(Edit, MaxLength);
    Edit->setText(Value);
    Edit->selectAll();
    const int EditTop = 8 + LabelHeight + 8;
    Edit->setGeometry(8, EditTop, ClientWidth - 16, Edit->sizeHint().height());

    // MakeButton requires these, but the buttons here have a fixed size of 110 by 30, so the
    // values are not used.
    int PW = 0;
    int PH = 0;
    TExtDlgButtonSpec Spec;
    Spec.Font = Form.font();
    Spec.Kind = bkOK;
    QPushButton* Ok = MakeButton(Spec, &Form, PW, PH);
    Ok->setObjectName(QStringLiteral("Button1"));
    Spec.Kind = bkCancel;
    QPushButton* Cancel = MakeButton(Spec, &Form, PW, PH);
    Cancel->setObjectName(QStringLiteral("Button2"));
    const int ButtonTop = EditTop + Edit->height() + 8;
    const int Left = (ClientWidth - 228) / 2;
    Ok->setGeometry(Left, ButtonTop, 110, 30);
    Cancel->setGeometry(Left + 118, ButtonTop, 110, 30);
    Ok->setDefault(true);
    QObject::connect(Ok, &QPushButton::clicked, &Form, &QDialog::accept);
    QObject::connect(Cancel, &QPushButton::clicked, &Form, &QDialog::reject);
    auto UpdateOk = [Ok, Edit] { Ok->setEnabled(!Edit->text().trimmed().isEmpty()); };
    QObject::connect(Edit, &QLineEdit::textChanged, &Form, UpdateOk);
    // Needed once by hand, because the text was set before the signal was connected. An empty or
    // blank Value starts with OK disabled.
    UpdateOk();

    Form.setFixedSize(ClientWidth, ButtonTop + 30 + 8);
    CenterFormOn(&Form, 3);
    Edit->setFocus();
    if (Form.exec() != QDialog::Accepted)
        return false;
    // Trimming serves only the check for OK: " abc " is returned with its blanks.
    Value = Edit->text();
    return true;
}

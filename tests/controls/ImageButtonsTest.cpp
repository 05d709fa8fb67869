/*
 * Exercises picture lists, the speed and push buttons that draw from them, their layout and repeat
 * timer, and the message window built from such buttons. Mouse input goes straight to a widget as
 * synthetic events, so its effect can be checked on the next line. Modal dialogs block the test,
 * so WhenShown has to queue the steps before exec() or Execute() is called. The help handler, the
 * dialog button factory and the timer's simulated mode outlive a single test, and the tests that
 * use them reset them at the end.
 */
#include "controls/ButtonPictures.h"
#include "controls/ControlsStartup.h"
#include "controls/ImageButtons.h"
#include "controls/RepeatTimer.h"
#include "controls/TImgButton.h"
#include "controls/TMyImageList.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/stream/TypedStream.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

QImage Filled(int Size, QColor Color)
{
    // ARGB32 keeps the alpha of Color, which the half-transparent blue picture in the list test
    // depends on.
    QImage Image(Size, Size, QImage::Format_ARGB32);
    Image.fill(Color);
    return Image;
}

void SendMouse(QWidget* W, QEvent::Type Type, QPoint At = QPoint(5, 5))
{
    // The buttons argument holds what is still pressed after the event: nothing for a release, the
    // left button for a press, double click or move. A MouseMove sent here therefore counts as a
    // drag.
    QMouseEvent Event(Type, QPointF(At), W->mapToGlobal(QPointF(At)), Qt::LeftButton,
        Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W, &Event);
}

void ClickOn(QWidget* W)
{
    SendMouse(W, QEvent::MouseButtonPress);
    SendMouse(W, QEvent::MouseButtonRelease);
}

// Queues Action for the next modal dialog and returns at once. The zero timer first fires inside
// the dialog's own event loop, and the poll repeats every 5 ms until a visible modal QDialog is
// active. Action is copied, but whatever it captured by reference must live until the dialog has
// closed.
void WhenShown(std::function<void(QDialog*)> Action)
{
    // The function has to outlive this call and start itself again, so it sits behind a shared
    // pointer that it also captures.
    auto Poll = std::make_shared<std::function<void()>>();
    *Poll = [Action, Poll] {
        if (auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget()); W && W->isVisible())
            Action(W);
        else
            QTimer::singleShot(5, *Poll);
    };
    QTimer::singleShot(0, *Poll);
}

} // namespace

TEST(TMyImageList, DrawsScaledOrGreyAndStreamsItsPictures)
{
    TMyImageList List(nullptr, 22);
    EXPECT_EQ(List.AddPicture(Filled(32, QColor(255, 0, 0))), 0);
    EXPECT_EQ(List.AddPicture(Filled(22, QColor(0, 0, 255, 128))), 1);

    QImage Canvas(40, 40, QImage::Format_ARGB32);
    Canvas.fill(Qt::white);
    {
        QPainter P(&Canvas);
        // The 22 x 22 picture covers pixels 5 to 26 in both directions. Pixel 25 must be red,
        // while pixel 29 must stay white; it would be red if the 32 x 32 original were drawn
        // unscaled.
        List.Draw(P, 5, 5, 0, true);
        List.Draw(P, 5, 30, 0, false);
        List.Draw(P, 5, 5, 7, true); // no such picture: nothing
    }
    EXPECT_EQ(QColor(Canvas.pixel(5 + 20, 5 + 20)), QColor(255, 0, 0)); // scaled to 22 x 22
    EXPECT_EQ(QColor(Canvas.pixel(5 + 24, 5 + 10)), QColor(Qt::white));
    const QColor Grey(Canvas.pixel(10, 33));
    // Nearly equal channels mean grey, but the white canvas has equal channels too. The limit of
    // 200 proves that something was drawn there.
    EXPECT_NEAR(Grey.red(), Grey.green(), 8);
    EXPECT_NEAR(Grey.green(), Grey.blue(), 8);
    EXPECT_LT(Grey.red(), 200);

    QBuffer Buffer;
    Buffer.open(QIODevice::ReadWrite);
    {
        TWriter W(Buffer);
        List.WriteImages(W);
    }
    // Writer and reader share one buffer and one position, so it has to be rewound before reading.
    Buffer.seek(0);
    TMyImageList Read(nullptr, 22);
    {
        TReader R(Buffer);
        Read.ReadImages(R);
    }
    ASSERT_EQ(Read.Count(), 2);
    // The stream carries the original 32 x 32 picture, not the 22 x 22 one. Scaling belongs to
    // drawing and loses nothing in the list.
    EXPECT_EQ(Read.Picture(0)->GetQImage().size(), QSize(32, 32));
    EXPECT_EQ(QColor::fromRgba(Read.Picture(1)->GetQImage().pixel(3, 3)).alpha(), 128);
    EXPECT_TRUE(Read.SamePictures(List));

    // An item that is no binary block fails the reading and keeps the list.
    QBuffer Damaged;
    Damaged.open(QIODevice::ReadWrite);
    {
        TWriter W(Damaged);
        W.WriteListBegin();
        W.WriteInteger(5);
        W.WriteListEnd();
    }
    Damaged.seek(0);
    TReader R(Damaged);
    EXPECT_THROW(Read.ReadImages(R), EReadError);
    // The two pictures read before are still there, so ReadImages must not give up the old content
    // until the new one has been read completely.
    EXPECT_EQ(Read.Count(), 2);
}

TEST(ImageButtons, BuiltInSeriesAndPictureChoice)
{
    EXPECT_EQ(DefaultImages18(true).Count(), 44);
    EXPECT_EQ(DefaultImages18(false).Count(), 44);
    EXPECT_EQ(DefaultImageSeries(dsImages22).Count(), 77);
    EXPECT_EQ(DefaultImageSeries(dsImages32).Width(), 32);
    // Every kind has a visible picture of its own.
    for (int K = 1; K <= ImgButtonKindCount; ++K) {
        // At least 11 of the 484 pixels must be more than half opaque, so an empty or almost
        // transparent picture fails and its kind is printed.
        const QImage Image = DrawButtonKindPicture(ImgButtonKindFromInt(K), 22);
        int Opaque = 0;
        for (int Y = 0; Y < 22; ++Y)
            for (int X = 0; X < 22; ++X)
                Opaque += qAlpha(Image.pixel(X, Y)) > 128;
        EXPECT_GT(Opaque, 10) << K;
    }

    // Both lists stay empty. The choice returns a list and an index without needing a picture at
    // that index.
    TMyImageList Own(nullptr, 16);
    TMyImageList OwnOff(nullptr, 16);
    // A disabled button takes a separate disabled picture in full colour where there is one: from
    // the second 18-pixel list or from its own Disabled list. Otherwise it keeps the enabled list
    // and index with Colourful false. For example, bkCustom with indexes 3 and 9 gives OwnOff at
    // 9, but Own at 3 without colour when Disabled is null. bkOK and bkCancel ignore both indexes
    // and use 0 and 1 of the built-in series.
    const struct
    {
        TImgButtonKind Kind;
        TBtnDefaultSize Size;
        bool DefaultImages;
        TMyImageList* Disabled;
        bool ButtonDisabled;
        const TMyImageList* List;
        int Index;
        bool Colourful;
    } Cases[] = {
        {bkOK, dsImages18, false, nullptr, false, &DefaultImages18(true), 0, true},
        {bkOK, dsImages18, false, nullptr, true, &DefaultImages18(false), 0, true},
        {bkCancel, dsImages32, false, nullptr, true, &DefaultImageSeries(dsImages32), 1, false},
        {bkCustom, dsImages18, true, nullptr, false, &DefaultImages18(true), 3, true},
        {bkCustom, dsImages18, true, nullptr, true, &DefaultImages18(false), 9, true},
        {bkCustom, dsImages22, true, nullptr, true, &DefaultImageSeries(dsImages22), 3, false},
        {bkCustom, dsImages18, false, &OwnOff, true, &OwnOff, 9, true},
        {bkCustom, dsImages18, false, nullptr, true, &Own, 3, false},
        {bkCustom, dsImages18, false, &OwnOff, false, &Own, 3, true},
    };
    for (const auto& C : Cases) {
        const TButtonPicture P = ChooseButtonPicture(C.Kind, C.Size, C.DefaultImages, &Own, C.Disabled, 3, 9, C.ButtonDisabled);
        // Lists are compared by address, so the built-in series must be the same objects on each
        // call.
        EXPECT_EQ(P.List, C.List);
        EXPECT_EQ(P.Index, C.Index);
        EXPECT_EQ(P.Colourful, C.Colourful);
    }

    TImgSpeedBtn Button;
    Button.SetDefaultImages(true);
    Button.SetEnabledIndex(4);
    EXPECT_EQ(Button.DisabledIndex(), 4); // equal indexes move together
    // Once the two indexes differ, the disabled one is on its own: setting the enabled index to 5
    // leaves it at 6.
    Button.SetDisabledIndex(6);
    Button.SetEnabledIndex(5);
    EXPECT_EQ(Button.DisabledIndex(), 6);
    Button.setEnabled(false);
    EXPECT_EQ(Button.CurrentPicture().List, &DefaultImages18(false));
    EXPECT_EQ(Button.CurrentPicture().Index, 6);
}

TEST(ImageButtons, LayoutPlacesPictureAndCaption)
{
    TMyImageList List(nullptr, 18);
    const QFontMetrics FM(QApplication::font());
    QRect Text;
    QPoint Glyph;
    // Margin -1 centres the content. A picture of 18 in 100 x 30 lands at (100 - 18) / 2 = 41 and
    // (30 - 18) / 2 = 6.
    CalcImageButtonLayout(FM, &List, 0, Text, Glyph, false, 4, -1, blGlyphLeft, QString(), QPoint(0, 0), QRect(0, 0, 100, 30));
    EXPECT_EQ(Glyph, QPoint(41, 6));
    EXPECT_EQ(Text.size(), QSize(0, 0));

    const QString Caption = QStringLiteral("Speichern");
    // Measured with the mnemonic flag, since the expected positions hold only if the caption's
    // width is taken the same way as in the layout.
    const int W = FM.boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignHCenter | Qt::TextShowMnemonic, Caption).width();
    CalcImageButtonLayout(FM, &List, 0, Text, Glyph, false, 4, -1, blGlyphLeft, Caption, QPoint(1, 1), QRect(2, 2, 120, 30));
    // Picture, gap and caption are centred as one block, rounded up. With W = 58 the margin is
    // (120 - 80 + 1) / 2 = 20, which puts the picture at 2 + 20 + 1 = 23 and the caption at 45.
    // The 2 is the left edge of the rectangle, the last 1 the offset.
    const int Margin = (120 - (18 + 4 + W) + 1) / 2;
    EXPECT_EQ(Glyph.x(), 2 + Margin + 1);
    EXPECT_EQ(Text.left(), 2 + Margin + 18 + 4 + 1);

    // Spacing -2 centres the caption in the whole button.
    CalcImageButtonLayout(FM, &List, 0, Text, Glyph, false, -2, 4, blGlyphLeft, Caption, QPoint(0, 0), QRect(0, 0, 200, 30));
    EXPECT_EQ(Glyph.x(), 4);
    EXPECT_EQ(Text.left(), (200 - W) / 2);

    // With the picture on top, margin and spacing count downwards: picture at 3, caption at 3 + 18
    // + 4 = 25. Horizontally each is centred by itself.
    CalcImageButtonLayout(FM, &List, 0, Text, Glyph, false, 4, 3, blGlyphTop, Caption, QPoint(0, 0), QRect(0, 0, 100, 60));
    EXPECT_EQ(Glyph.y(), 3);
    EXPECT_EQ(Text.top(), 3 + 18 + 4);
    EXPECT_EQ(Glyph.x(), (100 - 18 + 1) / 2);
}

TEST(ImageButtons, GroupedSpeedButtonsReleaseEachOther)
{
    QWidget Parent;
    TImgSpeedBtn A(&Parent);
    TImgSpeedBtn B(&Parent);
    // Buttons form a group through the same parent and the same index other than 0.
    A.SetGroupIndex(1);
    B.SetGroupIndex(1);
    QList<std::pair<TCustomSpeedBtn*, bool>> Ups;
    for (TImgSpeedBtn* Btn : {&A, &B})
        QObject::connect(Btn, &TCustomSpeedBtn::BtnUp, [&](TCustomSpeedBtn* S, bool Clicked) { Ups.append({S, Clicked}); });
    int Clicks = 0;
    QObject::connect(&A, &TCustomSpeedBtn::Clicked, [&] { ++Clicks; });

    ClickOn(&A);
    EXPECT_TRUE(A.Down());
    EXPECT_EQ(Clicks, 1);
    ClickOn(&B);
    EXPECT_TRUE(B.Down());
    EXPECT_FALSE(A.Down());
    // B going down releases A, and A reports it once. The flag is true because a click caused it.
    ASSERT_EQ(Ups.size(), 1);
    EXPECT_EQ(Ups.at(0).first, &A);
    EXPECT_TRUE(Ups.at(0).second);
    ClickOn(&B); // AllowAllUp off: a down button stays down
    EXPECT_TRUE(B.Down());

    B.SetAllowAllUp(true);
    EXPECT_TRUE(A.AllowAllUp()); // the group takes the sender's value
    ClickOn(&B);
    EXPECT_FALSE(B.Down());

    // Without a group the button does not stay down.
    TImgSpeedBtn Single(&Parent);
    Single.SetDown(true);
    EXPECT_FALSE(Single.Down());
    // A release outside the button is no click.
    SendMouse(&A, QEvent::MouseButtonPress);
    // Clicks still holds the 1 from the first click on A.
    SendMouse(&A, QEvent::MouseButtonRelease, QPoint(-20, 5));
    EXPECT_EQ(Clicks, 1);
}

TEST(TImgButton, KindsGiveCaptionRoleAndResult)
{
    QDialog Form;
    TImgButton Button(&Form);
    Button.SetKind(bkOK);
    EXPECT_EQ(Button.text(), "OK");
    EXPECT_TRUE(Button.isDefault());
    EXPECT_EQ(Button.ModalResult(), 1);
    EXPECT_EQ(Button.GetImageWidth(), 18);
    // Taking away the default role contradicts bkOK, so the button falls back to bkCustom.
    Button.setDefault(false);
    EXPECT_EQ(Button.Kind(), bkCustom);

    TImgButton Loaded(&Form);
    Loaded.setText(QStringLiteral("Übernehmen"));
    // While loading, a kind must not replace the caption already set. Without this, stored
    // captions would be lost to the built-in ones.
    Loaded.SetLoading(true);
    Loaded.SetKind(bkOK);
    Loaded.SetLoading(false);
    EXPECT_EQ(Loaded.text(), "Übernehmen");
    EXPECT_EQ(Loaded.Kind(), bkOK);

    const struct
    {
        TImgButtonKind Kind;
        const char* Caption;
        int Result;
        bool Cancel;
    } Cases[] = {{bkCancel, "Abbrechen", 2, true}, {bkNo, "Nein", 7, true}, {bkYes, "Ja", 6, false},
                 {bkFileOpen, "Öffnen... ", 36, false}, {bkArrowUp, "", 23, false}, {bkAction, "Ausführen", 77, false}};
    for (const auto& C : Cases) {
        // A new button for each case, so that no role or caption of the kind before can carry
        // over.
        TImgButton B(&Form);
        B.SetKind(C.Kind);
        EXPECT_EQ(B.text(), QString::fromUtf8(C.Caption));
        EXPECT_EQ(B.ModalResult(), C.Result);
        EXPECT_EQ(B.Cancel(), C.Cancel);
        EXPECT_EQ(B.Kind(), C.Kind);
    }
}

TEST(TImgButton, ClicksCloseTheirDialogOrOpenHelp)
{
    int HelpShown = 0;
    SetHelpContextHandler([&](int Context) { HelpShown = Context; });
    QDialog Form;
    QWidget Page(&Form);
    // The context is set on the page, not on the button, so the help button has to find it through
    // its parent.
    Page.setProperty("HelpContext", 4711);
    TImgButton Help(&Page);
    Help.SetKind(bkHelp);
    TImgButton Cancel(&Form);
    Cancel.SetKind(bkCancel);

    WhenShown([&](QDialog*) {
        Help.click();
        EXPECT_TRUE(Form.isVisible());
        QKeyEvent Escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&Form, &Escape);
        // Escape may already have closed the form through the Cancel button. Either way exec()
        // must return that button's 2, not the 0 of a plain QDialog rejection.
        if (Form.isVisible())
            Cancel.click();
    });
    EXPECT_EQ(Form.exec(), 2);
    EXPECT_EQ(HelpShown, 4711);
    // The handler refers to the local HelpShown and must be gone before the test returns.
    SetHelpContextHandler(nullptr);

    // A double click counts as two clicks.
    int Clicks = 0;
    TImgButton Twice;
    Twice.resize(80, 25);
    QObject::connect(&Twice, &QPushButton::clicked, [&] { ++Clicks; });
    SendMouse(&Twice, QEvent::MouseButtonPress);
    SendMouse(&Twice, QEvent::MouseButtonRelease);
    // Qt sends a double click in place of the second press, so the button has to treat it as a
    // press for the second release to count.
    SendMouse(&Twice, QEvent::MouseButtonDblClick);
    SendMouse(&Twice, QEvent::MouseButtonRelease);
    EXPECT_EQ(Clicks, 2);
}

TEST(TImgButton, MessageWindowUsesImageButtons)
{
    InitControls();
    TExtDialog Dialog;
    Dialog.Sound = Dialog.ModulSound = false;
    Dialog.DialogType = mtConfirmation;
    Dialog.Info = {QStringLiteral("Änderungen speichern?")};
    // Yes, No and Cancel become Button1 to Button3, and the appended printer button becomes
    // Button4. Position 0 stands for Escape, which gives the same 2 as Cancel.
    Dialog.SetBtnSystem(mbYes | mbNo | mbCancel);
    TExtDlgButton Print;
    Print.Kind = bkPrinter;
    Dialog.DlgButtons.append(Print);
    Dialog.SetBtnDefault(1);
    for (const int Position : {1, 2, 4, 0}) {
        WhenShown([&](QDialog* W) {
            auto* Yes = W->findChild<TImgButton*>(QStringLiteral("Button1"));
            ASSERT_NE(Yes, nullptr);
            EXPECT_EQ(Yes->text(), "Ja");
            EXPECT_EQ(Yes->GetImageWidth(), 18);
            EXPECT_GE(Yes->height(), 29);
            EXPECT_TRUE(Yes->isDefault());
            if (Position == 0) {
                QKeyEvent Escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(W, &Escape);
            } else {
                W->findChild<TImgButton*>(QStringLiteral("Button%1").arg(Position))->click();
            }
        });
        const int Expected = Position == 1 ? 6 : Position == 2 ? 7 : Position == 4 ? 27 : 2;
        EXPECT_EQ(Dialog.Execute(), Expected);
    }
    // The factory is program-wide and would otherwise stay in force for the tests that follow.
    SetExtDialogButtonFactory(nullptr);
}

TEST(ImageButtons, HeldSpeedButtonRepeatsWhileThePointerIsOnIt)
{
    QWidget Parent;
    TImgSpeedBtn Button(&Parent);
    Button.SetAutoRepeat(true);
    int Clicks = 0;
    QObject::connect(&Button, &TCustomSpeedBtn::Clicked, [&] { ++Clicks; });
    // The program's one repeat timer, in simulated time.
    TRepeatTimer& Timer = TRepeatTimer::Instance();
    Timer.SetSimulated(true);
    SendMouse(&Button, QEvent::MouseButtonPress);
    EXPECT_EQ(Timer.Owner(), &Button);
    Timer.Advance(250);
    EXPECT_EQ(Clicks, 0); // the first repeat comes after 400 ms
    // Simulated time is now 750 ms, and the next repeat would be due at 800.
    Timer.Advance(500);
    EXPECT_EQ(Clicks, 4); // at 400, 500, 600 and 700 ms
    SendMouse(&Button, QEvent::MouseMove, QPoint(-30, 5)); // off the button: no clicks
    Timer.Advance(300);
    EXPECT_EQ(Clicks, 4);
    SendMouse(&Button, QEvent::MouseButtonRelease, QPoint(-30, 5));
    EXPECT_FALSE(Timer.Active());
    EXPECT_EQ(Clicks, 4);
    // The timer is shared by the whole program, so it has to go back to real time.
    Timer.SetSimulated(false);
}

TEST(ImageButtons, PreferredSizeOfPictureAndCaption)
{
    TImgSpeedBtn Button;
    Button.SetKind(bkOK);
    Button.SetCaption(QStringLiteral("OK"));
    const QSize Text = Button.fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), Qt::TextShowMnemonic, "OK").size();
    // The picture's 18, the gap of 4 and the caption add up in width, plus 8 for the edges. A
    // caption of 20 x 15 gives 50 x 26; below, with the picture on top and margin 0, it gives 20 x
    // 37.
    EXPECT_EQ(Button.GetPreferredSize(), QSize(18 + 4 + Text.width() + 8, qMax(18, Text.height()) + 8));
    Button.SetLayout(blGlyphTop);
    Button.SetMargin(0);
    EXPECT_EQ(Button.GetPreferredSize(), QSize(qMax(18, Text.width()), 18 + 4 + Text.height()));
    Button.SetAutoSize(true);
    EXPECT_EQ(Button.size(), Button.GetPreferredSize());
}

TEST(ImageButtons, ActionsDriveBothButtonClasses)
{
    QAction Action(QStringLiteral("Fett"));
    Action.setCheckable(true);
    Action.setProperty("ImageIndex", 12);
    QWidget Parent;
    TImgSpeedBtn Speed(&Parent);
    // A speed button stays down only in a group, and it can come up again by itself only with
    // AllowAllUp. A checkable action needs both.
    Speed.SetGroupIndex(3);
    Speed.SetAllowAllUp(true);
    Speed.SetAction(&Action);
    TImgButton Push(&Parent);
    Push.SetAction(&Action);
    EXPECT_EQ(Speed.EnabledIndex(), 12);
    EXPECT_EQ(Push.DisabledIndex(), 12);
    int Triggered = 0;
    QObject::connect(&Action, &QAction::triggered, [&] { ++Triggered; });
    ClickOn(&Speed);
    EXPECT_EQ(Triggered, 1);
    EXPECT_TRUE(Action.isChecked());
    EXPECT_TRUE(Speed.Down());
    // setChecked() changes the state without emitting triggered, so the count stays at 1 until the
    // push button is clicked.
    Action.setChecked(false);
    EXPECT_FALSE(Speed.Down());
    Action.setEnabled(false);
    EXPECT_FALSE(Speed.isEnabled());
    EXPECT_FALSE(Push.isEnabled());
    // click() does nothing on a disabled button, so the action is enabled first.
    Action.setEnabled(true);
    Push.click();
    EXPECT_EQ(Triggered, 2);
}

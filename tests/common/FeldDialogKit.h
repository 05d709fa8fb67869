// The test kit of the field property dialogs: opens a dialog on a field
// without a modal loop (Prepare, then show), drives it with real key and
// mouse events, ends it with a button of its bar as a user does, reads the
// field back as its record and grabs screenshots. Only for test binaries
// that link the dialogs.
//
//   TRecordingView View;                    // counts the page repaints
//   TOpenFeldDialog Open(Dialog, &Field, &View, 0);
//   Click(Open->FraDlgButtons->BtnZuweisen);
//   EXPECT_FALSE(Open.End(Open->FraDlgButtons->BtnVerwerfen));
//   EXPECT_EQ(FeldRecord(Field), Before);
#pragma once

#include "common/ModalWindow.h"
#include "common/RealFields.h"
#include "common/Screenshot.h"
#include "common/StreamTestSupport.h"
#include "common/TestSupport.h"
#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "controls/ImageButtons.h"
#include "controls/NumInputs.h"
#include "controls/TImgButton.h"
#include "controls/UpDowns.h"
#include "dialogs/fields/FeldDialogList.h"
#include "dialogs/framework/FeldDialogs.h"
#include "dialogs/framework/TFeldDialog.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "document/FeldFactory.h"
#include "document/TBlaetterPool.h"
#include "document/TFeldBasis.h"
#include "document/TFeldFlaeche.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/runtime/RtlFunctions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QLineEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

// The page view as a dialog sees it: counts the repaints it is asked for.
class TRecordingView : public TFeldDialogView
{
public:
    explicit TRecordingView(QWidget* Window = nullptr) : FWindow(Window) {}
    void RepaintPage() override { ++Repaints; }
    QWidget* ViewWindow() const override { return FWindow; }
    int Repaints = 0;

private:
    QWidget* FWindow;
};

// The field's whole record, as a document stores it.
inline QByteArray FeldRecord(TFeldBasis& Feld)
{
    return WriteTyped([&](TWriter& W) { Feld.WriteTo(W); });
}

// Runs events until Done holds or TimeoutMs have passed.
inline void RunEventsUntil(const std::function<bool()>& Done, int TimeoutMs = 5000)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done() && Clock.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A click with the left mouse button in the middle of a widget.
inline void Click(QWidget* W)
{
    ASSERT_TRUE(W->isVisible()) << W->objectName().toStdString() << " is not visible";
    QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, W->rect().center());
}

// Text with "," as the decimal separator in effect.
inline QString Decimal(const QString& Text)
{
    QString Result = Text;
    return Result.replace(QLatin1Char(','), FormatSettings().DecimalSeparator);
}

// Types Text over the value of a number input and leaves it with Tab, as a
// user does; "," stands for the decimal separator in effect. With Leave
// false the input keeps the focus and the text stays uncommitted.
inline void TypeInto(TCustomInput* Input, const QString& Text, bool Leave = true)
{
    // After a message the dialog may not be active yet: its input would
    // then not take the focus.
    QWidget* Window = Input->window();
    Window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Window, 2000));
    Input->setFocus();
    Input->Edit()->selectAll();
    QTest::keyClicks(Input->Edit(), Decimal(Text));
    if (Leave)
        QTest::keyClick(Input->Edit(), Qt::Key_Tab);
}

// Types Text into W key by key; characters without a key of their own
// (umlauts, ß) arrive as the text of a key event, as a keyboard layout
// that has them sends them.
inline void TypeText(QWidget* W, const QString& Text)
{
    for (const QChar C : Text) {
        if (C.unicode() < 128)
            QTest::keyClick(W, C.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, W, Qt::Key_unknown, QString(C), Qt::NoModifier);
    }
}

// Runs Action on the next modal window that shows over Dialog (a message
// or a sub-dialog of a dialog opened without a modal loop).
inline void WhenShownOver(QWidget* Dialog, std::function<void(QDialog*)> Action)
{
    WhenShown(std::move(Action), 5000, Dialog);
}

// Closes every modal window other than Over that shows while it lives (a
// message, a sub-dialog a control opened) and keeps the titles.
struct TOtherWindowWatch
{
    QStringList Titles;
    QTimer Poll;
    explicit TOtherWindowWatch(QWidget* Over)
    {
        QObject::connect(&Poll, &QTimer::timeout, [this, Over] {
            auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (W && W != Over && W->isVisible()) {
                Titles << W->windowTitle();
                W->done(QDialog::Rejected);
            }
        });
        Poll.start(5);
    }
};

// The text of a message window of the message component.
inline QString MessageWindowText(QDialog* M)
{
    QWidget* Text = M->findChild<QWidget*>(QStringLiteral("Text"));
    return Text ? Text->property("text").toString() : QString();
}

// Places Feld from the left and top margins at 10 mm, 15 mm with the size
// Width x Height (tenths of a millimetre).
inline void PlaceField(TFeldBasis& Feld, int Width, int Height)
{
    Feld.SetHorzAnchor(faRand);
    Feld.SetVertAnchor(faRand);
    Feld.SetX(100);
    Feld.SetY(150);
    Feld.SetWidth(Width);
    Feld.SetHeight(Height);
}

// The scene most dialog tests start from: a document whose cover card has
// a sheet type, an existing 30 x 20 mm area field in its first area placed
// from the left and top margins, a window standing in for the main window
// and a page view that counts repaints.
struct TAreaFieldScene
{
    TLayoutDocument Doc;
    TLayoutBereich* Area = nullptr;
    std::unique_ptr<TFeldFlaeche> Feld;
    QWidget Main;
    TRecordingView View{&Main};

    TAreaFieldScene()
    {
        ProgramSettings.DlgAutoUpdate = true;
        Doc.Layout().ApplyBlattInfo(*BlaetterPool().Add(TBlattInfo::CreateForKind(2)));
        Area = Doc.Layout().GetSeite(2)->GetBereich(0);
        Feld = std::make_unique<TFeldFlaeche>(Area, nullptr, 0, 0);
        PlaceField(*Feld, 300, 200);
        Feld->IsNew = false;
        Main.setGeometry(50, 50, 1000, 760);
        Main.show();
    }
};

// The field kinds that have a property dialog, each with its name.
struct TFeldKindCase
{
    int Kind;
    const char* Name;
};

inline const std::vector<TFeldKindCase>& FeldKindsWithDialog()
{
    static const std::vector<TFeldKindCase> Kinds = {
        {ftText, "Text"},         {ftSammel, "Sammel"},         {ftBild, "Bild"},
        {ftFlaeche, "Flaeche"},   {ftForm, "Form"},             {ftLinie, "Linie"},
        {ftGrafik, "Grafik"},     {ftObjekt, "Objekt"},         {ftRahmen, "Rahmen"},
        {ftTabelle, "Tabelle"},   {ftStrichcode, "Strichcode"}, {ftMengenText, "MengenText"},
        {ftShape, "Shape"},       {ftGrafikText, "GrafikText"},
    };
    return Kinds;
}

// Registers the field kinds and their dialogs, and checks that every kind
// with a dialog is in FeldKindsWithDialog.
inline void RegisterFeldKindsAndDialogs()
{
    RegisterStandardFeldKinds();
    RegisterFeldDialogs();
    for (int Kind = 0; Kind <= 30; ++Kind) {
        if (!FindFeldDialog(Kind))
            continue;
        bool Listed = false;
        for (const TFeldKindCase& Case : FeldKindsWithDialog())
            Listed = Listed || Case.Kind == Kind;
        EXPECT_TRUE(Listed) << "kind " << Kind << " has a dialog that FeldKindsWithDialog misses";
    }
}

// A new field of Kind in the scene's area, placed 60 x 30 mm, as an existing
// field; text-bearing kinds hold long German words, a graphic field a
// metafile.
inline TFeldBasis* AddRealFeld(TAreaFieldScene& Scene, int Kind)
{
    TFeldBasis* Feld = Scene.Doc.Felder(2).AddFeld(CreateNewFeld(Kind, Scene.Area, nullptr, 100, 150));
    if (!Feld)
        return nullptr;
    PlaceField(*Feld, 600, 300);
    GiveRealContent(*Feld, testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf")));
    Feld->IsNew = false;
    return Feld;
}

// One opening of a dialog without a modal loop: prepared and shown at
// construction; End presses a button of the bar and, when the dialog closed,
// finishes the opening with its result. A dialog still open at destruction
// is discarded.
class TOpenFeldDialog
{
public:
    TOpenFeldDialog(TFeldDialog& Dialog, TFeldBasis* Feld, TFeldDialogView* View, int StartPage = -1)
        : FDialog(Dialog)
    {
        Dialog.Prepare(Feld, View, StartPage);
        Dialog.show();
        Dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    }
    ~TOpenFeldDialog()
    {
        if (!FFinished) {
            Dialog().done(7);
            Dialog().Finish(7);
        }
    }
    TOpenFeldDialog(const TOpenFeldDialog&) = delete;
    TOpenFeldDialog& operator=(const TOpenFeldDialog&) = delete;

    TFeldDialog& Dialog() const { return FDialog; }
    TFeldDialog* operator->() const { return &FDialog; }

    // Presses Button; when the dialog closed, the result of Finish (nullopt
    // while it stays open).
    std::optional<bool> Press(TImgSpeedBtn* Button)
    {
        Click(Button);
        QApplication::processEvents();
        if (FDialog.isVisible())
            return std::nullopt;
        FFinished = true;
        return FDialog.Finish(FDialog.result());
    }
    // Presses the button, which must close the dialog; the result of Finish.
    bool End(TImgSpeedBtn* Button)
    {
        const std::optional<bool> Result = Press(Button);
        EXPECT_TRUE(Result.has_value()) << "the dialog stayed open";
        return Result.value_or(false);
    }
    // Closes by the window's close box.
    bool CloseBox()
    {
        FDialog.close();
        QApplication::processEvents();
        if (FDialog.isVisible())
            return false;
        FFinished = true;
        return FDialog.Finish(FDialog.result());
    }
    bool Finished() const { return FFinished; }

private:
    TFeldDialog& FDialog;
    bool FFinished = false;
};

// One row of a dialog's table of controls: opens the dialog on the field
// (which opening must not change), runs Do as the user's change, expects
// Reached, a changed record and "Übernehmen" offered, leaves with
// "Verwerfen" and expects the field back byte for byte.
inline void ExpectChangeThenDiscard(TFeldDialog& Dialog, TFeldBasis& Feld, TFeldDialogView& View, int StartPage,
                                    const std::function<void()>& Do, const std::function<bool()>& Reached)
{
    const QByteArray Before = FeldRecord(Feld);
    {
        TOpenFeldDialog Open(Dialog, &Feld, &View, StartPage);
        EXPECT_EQ(FeldRecord(Feld), Before);
        Do();
        EXPECT_TRUE(Reached());
        EXPECT_NE(FeldRecord(Feld), Before);
        EXPECT_TRUE(Dialog.FraDlgButtons->BtnUebernehmen->isEnabled());
        EXPECT_FALSE(Open.End(Dialog.FraDlgButtons->BtnVerwerfen));
    }
    EXPECT_EQ(FeldRecord(Feld), Before);
}

// A row of a dialog's table of controls: the user's change Do on the page
// Page and what the field then holds (Reached).
template <class TDlg, class TField>
struct TPageCase
{
    const char* Name;
    int Page;
    std::function<void(TDlg&)> Do;
    std::function<bool(const TField&)> Reached;
};

// Runs every row as ExpectChangeThenDiscard, each traced by its name.
template <class TDlg, class TField>
void ExpectEachChangeThenDiscard(TDlg& Dialog, TField& Feld, TFeldDialogView& View,
                                 const std::vector<TPageCase<TDlg, TField>>& Cases)
{
    for (const TPageCase<TDlg, TField>& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ExpectChangeThenDiscard(Dialog, Feld, View, Case.Page, [&] { Case.Do(Dialog); },
                                [&] { return Case.Reached(Feld); });
    }
}

// Chooses an entry of a combo box with the arrow keys, as a user does.
inline void ChooseComboItem(QComboBox* Box, int Index)
{
    Box->setFocus();
    const int Steps = Index - Box->currentIndex();
    for (int I = 0; I < std::abs(Steps); ++I)
        QTest::keyClick(Box, Steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(Box->currentIndex(), Index);
}

// Types a file's path into the open dialog's name and clicks its open
// button, as a user does; the completion list the typing opens is closed
// first.
inline void TypeFileName(QDialog* FileDialog, const QString& Path)
{
    auto* Name = FileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* Buttons = FileDialog->findChild<QDialogButtonBox*>();
    QPushButton* Open = Buttons ? Buttons->button(QDialogButtonBox::Open) : nullptr;
    if (!Name || !Open) {
        ADD_FAILURE() << "no file name or open button in " << FileDialog->objectName().toStdString();
        FileDialog->reject();
        return;
    }
    FileDialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(FileDialog, 2000));
    Name->setFocus();
    Name->selectAll();
    QTest::keyClicks(Name, Path);
    QApplication::processEvents();
    // The offscreen platform does not always hand typed keys to a file
    // dialog opened inside another modal loop: the name is set then.
    if (Name->text() != Path)
        Name->setText(Path);
    if (QCompleter* Completion = Name->completer(); Completion && Completion->popup()->isVisible())
        Completion->popup()->hide();
    QTest::mouseClick(Open, Qt::LeftButton);
    QApplication::processEvents();
    if (FileDialog->isVisible()) {
        ADD_FAILURE() << "the open dialog stayed open with " << Name->text().toStdString();
        FileDialog->reject();
    }
}

// Shows a page of the dialog by a click on its tab.
inline void ShowPage(TFeldDialog& Dlg, int Page)
{
    QTabBar* Bar = Dlg.PageControl1->tabBar();
    QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(Page).center());
    ASSERT_EQ(Dlg.PageControl1->currentIndex(), Page);
}

// The colour chooser of Box answers Colour at Alpha; then its button is
// clicked.
inline void AnswerColour(TVarnColorBox* Box, quint32 Colour, quint8 Alpha = 255)
{
    Box->OnBtnClick = [Colour, Alpha](QObject*, quint32& C, quint8& A, bool& Chosen) {
        C = Colour;
        A = Alpha;
        Chosen = true;
    };
    Click(Box->Button());
}

// Chooses pure blue in the colour chooser that the box's button opens; the
// chooser offers no "Transparent".
inline void ChooseBlue(TVarnColorBox* Box, QString* ShownFirst = nullptr)
{
    bool Seen = false;
    WhenShownOver(Box->window(), [&](QDialog* D) {
        auto* Colours = qobject_cast<TDlgColors*>(D);
        ASSERT_NE(Colours, nullptr);
        Seen = true;
        EXPECT_FALSE(Colours->TransparentBox()->isVisible());
        if (ShownFirst)
            *ShownFirst = Colours->ColorNameText();
        Colours->Pages()->setCurrentIndex(1);
        Colours->InputR()->SetValue(0);
        Colours->InputG()->SetValue(0);
        Colours->InputB()->SetValue(255);
        Colours->RGBInput();
        Click(Colours->OKButton());
    });
    Click(Box->Button());
    RunEventsUntil([&] { return Seen && QApplication::activeModalWidget() == Box->window(); });
    EXPECT_TRUE(Seen);
}

// Runs Open (the user's click that opens the picture dialog), then in the
// picture dialog chooses the file at Path through "Bild-Datei ..." and its
// open dialog and confirms with "Übernehmen" (or leaves with "Verwerfen").
// Over: a modal window already showing. True when the dialog showed.
inline bool ChooseInPictureDialog(QWidget* Over, const QString& Path, const std::function<void()>& Open,
                                  bool Confirm = true)
{
    bool Done = false;
    WhenShown(
        [&Done, Path, Confirm](QDialog* D) {
            auto* Pictures = qobject_cast<TDlgBilder*>(D);
            ASSERT_NE(Pictures, nullptr);
            EXPECT_EQ(Pictures->windowTitle(), QStringLiteral("Informationen zum Bild:"));
            WhenShown([Path](QDialog* Files) { TypeFileName(Files, Path); }, 5000, Pictures);
            Click(Pictures->BtnBQDatei);
            Pictures->activateWindow();
            Click(Confirm ? static_cast<QWidget*>(Pictures->BtnUebernehmen) : Pictures->BtnVerwerfen);
            Done = true;
        },
        5000, Over, QStringLiteral("DlgBilder"));
    Open();
    RunEventsUntil([&] { return Done; });
    return Done;
}

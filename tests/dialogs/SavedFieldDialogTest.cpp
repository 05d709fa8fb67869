// What the user sets in a field's dialog is what the field holds after it
// was saved and read again: every registered kind's dialog is opened on a
// real field of its kind, every control the user sees on every page is
// changed once as a user does, the change is taken over, and the dialog
// then shows the same on the field and on the field read back from its
// record. A control that showed a value the record cannot hold is found so.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "dialogs/frames/TFraLageGroesse.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

#include <map>

#include <gtest/gtest.h>

namespace {

template <class T>
T* Up(QWidget* W, QWidget* Root)
{
    for (QWidget* P = W; P && P != Root; P = P->parentWidget())
        if (auto* Found = qobject_cast<T*>(P))
            return Found;
    return nullptr;
}

// The controls that hold a value the user sets; the parts of a compound
// control (the edit of a number input or a combo box, the inside of a
// colour box) count as the control itself.
bool IsValueControl(QWidget* W, QWidget* Root)
{
    if (W->parentWidget() && (Up<TCustomInput>(W->parentWidget(), Root) || Up<QComboBox>(W->parentWidget(), Root) ||
                              Up<TVarnColorBox>(W->parentWidget(), Root) || Up<QAbstractItemView>(W->parentWidget(), Root)))
        return false;
    if (Up<TFraDlgButtons>(W, Root))
        return false;
    if (qobject_cast<TCustomInput*>(W) || qobject_cast<QComboBox*>(W) || qobject_cast<TVarnColorBox*>(W) ||
        qobject_cast<QAbstractSlider*>(W) || qobject_cast<QAbstractSpinBox*>(W) || qobject_cast<QPlainTextEdit*>(W) ||
        qobject_cast<QTextEdit*>(W))
        return true;
    if (auto* B = qobject_cast<QAbstractButton*>(W))
        return B->isCheckable();
    if (auto* E = qobject_cast<QLineEdit*>(W))
        return !E->isReadOnly();
    // A tab widget inside a page: the tab chosen may be what the field is
    // (the frame's kind).
    if (auto* T = qobject_cast<QTabWidget*>(W))
        return T != Root->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    return false;
}

// What a control shows, as a text.
QString ValueOf(QWidget* W)
{
    if (auto* I = qobject_cast<TCustomInput*>(W))
        return I->Edit()->text();
    if (auto* C = qobject_cast<QComboBox*>(W))
        return QString::number(C->currentIndex()) + QLatin1Char(' ') + C->currentText();
    if (auto* Box = qobject_cast<TVarnColorBox*>(W))
        return QString::number(Box->GetARGB(), 16);
    if (auto* S = qobject_cast<QAbstractSlider*>(W))
        return QString::number(S->value());
    if (auto* S = qobject_cast<QAbstractSpinBox*>(W))
        return S->text();
    if (auto* P = qobject_cast<QPlainTextEdit*>(W))
        return P->toPlainText();
    if (auto* T = qobject_cast<QTextEdit*>(W))
        return T->toPlainText();
    if (auto* B = qobject_cast<QAbstractButton*>(W))
        return B->isChecked() ? QStringLiteral("an") : QStringLiteral("aus");
    if (auto* E = qobject_cast<QLineEdit*>(W))
        return E->text();
    if (auto* T = qobject_cast<QTabWidget*>(W))
        return QString::number(T->currentIndex());
    return QString();
}

// The place of W in the dialog: the names of its parents, a class and its
// number among its like where a widget has no name.
QString PathOf(QWidget* W, QWidget* Root)
{
    QStringList Steps;
    for (QWidget* P = W; P && P != Root; P = P->parentWidget()) {
        QString Step = P->objectName();
        if (Step.isEmpty() || Step.startsWith(QLatin1String("qt_"))) {
            int Index = 0;
            if (QWidget* Parent = P->parentWidget())
                for (QObject* Sibling : Parent->children()) {
                    if (Sibling == P)
                        break;
                    if (Sibling->metaObject() == P->metaObject())
                        ++Index;
                }
            Step = QString::fromLatin1(P->metaObject()->className()) + QLatin1Char('#') + QString::number(Index);
        }
        Steps.prepend(Step);
    }
    return Steps.join(QLatin1Char('/'));
}

std::vector<QPointer<QWidget>> VisibleValueControls(TFeldDialog& Dialog)
{
    std::vector<QPointer<QWidget>> Result;
    for (QWidget* W : Dialog.PageControl1->currentWidget()->findChildren<QWidget*>())
        if (W->isVisibleTo(&Dialog) && IsValueControl(W, &Dialog))
            Result.emplace_back(W);
    return Result;
}

// Every value control the user sees on every page, each page shown in turn,
// by its place; the first page is shown again at the end.
std::map<QString, QString> Snapshot(TFeldDialog& Dialog)
{
    std::map<QString, QString> Values;
    for (int Page = 0; Page < Dialog.PageControl1->count(); ++Page) {
        if (!Dialog.PageControl1->isTabVisible(Page))
            continue;
        ShowPage(Dialog, Page);
        for (const QPointer<QWidget>& W : VisibleValueControls(Dialog))
            if (W)
                Values[Dialog.PageControl1->tabText(Page) + QStringLiteral(": ") + PathOf(W, &Dialog)] = ValueOf(W);
    }
    ShowPage(Dialog, 0);
    return Values;
}

// A number one step from the input's value, within its range, as typed.
QString NextNumber(TCustomInput* Input)
{
    if (auto* F = qobject_cast<TFloatInput*>(Input)) {
        const double Step = F->Increment() > 0 ? F->Increment() : 1;
        double V = F->Value() + Step <= F->Max() ? F->Value() + Step : F->Value() - Step;
        V = std::clamp(V, F->Min(), F->Max());
        return QString::number(V, 'f', F->Precision()).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    if (auto* I = qobject_cast<TIntInput*>(Input)) {
        const int Step = I->Increment() > 0 ? I->Increment() : 1;
        const int V = I->Value() + Step <= I->Max() ? I->Value() + Step : I->Value() - Step;
        return QString::number(std::clamp(V, I->Min(), I->Max()));
    }
    return QString();
}

// Types Text into Input as TypeInto does, once the input holds the focus: a
// page just shown may still move the focus to its tab when the events of
// its showing run.
void TypeIntoFocused(TCustomInput* Input, const QString& Text)
{
    // A sub-dialog just closed may have left the dialog inactive.
    Input->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Input->window(), 2000));
    QApplication::processEvents();
    Input->Edit()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(Input->Edit()->hasFocus()) << Input->objectName().toStdString();
    TypeInto(Input, Text);
    QApplication::processEvents();
}

// Changes W once as a user does; false when it takes no change.
bool Change(QWidget* W)
{
    if (!W->isEnabled())
        return false;
    if (auto* I = qobject_cast<TCustomInput*>(W)) {
        if (I->ReadOnly() || I->NoEditing())
            return false;
        const QString Next = NextNumber(I);
        if (Next.isEmpty())
            return false;
        TypeIntoFocused(I, Next);
        return true;
    }
    if (auto* C = qobject_cast<QComboBox*>(W)) {
        if (C->count() < 2)
            return false;
        const int Index = C->currentIndex() + 1 < C->count() ? C->currentIndex() + 1 : 0;
        ChooseComboItem(C, Index);
        if (C->isEditable() || C->currentIndex() == Index)
            QTest::keyClick(C, Qt::Key_Tab);
        return true;
    }
    if (qobject_cast<TVarnColorBox*>(W) || qobject_cast<QTabWidget*>(W))
        return false;
    if (auto* S = qobject_cast<QAbstractSlider*>(W)) {
        S->setFocus();
        QTest::keyClick(S, S->value() < S->maximum() ? Qt::Key_Right : Qt::Key_Left);
        return true;
    }
    if (auto* S = qobject_cast<QAbstractSpinBox*>(W)) {
        S->setFocus();
        QTest::keyClick(S, Qt::Key_Up);
        return true;
    }
    if (qobject_cast<QPlainTextEdit*>(W) || qobject_cast<QTextEdit*>(W)) {
        W->setFocus();
        QTest::keyClick(W, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(W, QStringLiteral(" Zug"));
        return true;
    }
    if (auto* B = qobject_cast<QAbstractButton*>(W)) {
        if (qobject_cast<QRadioButton*>(B) && B->isChecked())
            return false;
        Click(B);
        return true;
    }
    if (auto* E = qobject_cast<QLineEdit*>(W)) {
        E->setFocus();
        QTest::keyClick(E, Qt::Key_End);
        QTest::keyClicks(E, QStringLiteral("7"));
        QTest::keyClick(E, Qt::Key_Tab);
        return true;
    }
    return false;
}

// The tab widgets inside the page shown.
std::vector<QTabWidget*> InnerTabs(TFeldDialog& Dialog)
{
    std::vector<QTabWidget*> Result;
    for (QTabWidget* T : Dialog.PageControl1->currentWidget()->findChildren<QTabWidget*>())
        if (T->isVisibleTo(&Dialog))
            Result.push_back(T);
    return Result;
}

int VisibleTabs(QTabWidget* T)
{
    int N = 0;
    for (int I = 0; I < T->count(); ++I)
        N += T->isTabVisible(I) ? 1 : 0;
    return N;
}

void ShowInnerTab(QTabWidget* T, int Index)
{
    QTabBar* Bar = T->tabBar();
    QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(Index).center());
}

// Changes every control the user sees on every page; on the tabs of a tab
// widget inside a page each tab's controls, the tab shown at the end being
// the Final-th one (counted among the tabs shown). The number of controls
// changed.
int ChangeEveryControl(TFeldDialog& Dialog, int Final)
{
    int Changed = 0;
    const auto ChangeShown = [&] {
        for (const QPointer<QWidget>& W : VisibleValueControls(Dialog)) {
            if (!W || !W->isVisibleTo(&Dialog))
                continue;
            SCOPED_TRACE(PathOf(W, &Dialog).toStdString());
            Changed += Change(W) ? 1 : 0;
            if (QWidget* Popup = QApplication::activePopupWidget())
                Popup->close();
            QApplication::processEvents();
        }
    };
    for (int Page = 0; Page < Dialog.PageControl1->count() && Dialog.isVisible(); ++Page) {
        if (!Dialog.PageControl1->isTabVisible(Page))
            continue;
        ShowPage(Dialog, Page);
        const std::vector<QTabWidget*> Tabs = InnerTabs(Dialog);
        if (Tabs.empty()) {
            ChangeShown();
            continue;
        }
        for (QTabWidget* T : Tabs) {
            std::vector<int> Shown;
            for (int I = 0; I < T->count(); ++I)
                if (T->isTabVisible(I))
                    Shown.push_back(I);
            const int Last = Shown.at(size_t(std::min(Final, int(Shown.size()) - 1)));
            for (int I : Shown)
                if (I != Last) {
                    ShowInnerTab(T, I);
                    ChangeShown();
                }
            ShowInnerTab(T, Last);
            ChangeShown();
        }
    }
    return Changed;
}

// The most tabs a tab widget inside a page of the dialog shows.
int MostInnerTabs(TFeldDialog& Dialog)
{
    int Most = 1;
    for (QTabWidget* T : Dialog.findChildren<QTabWidget*>())
        if (T != Dialog.PageControl1)
            Most = std::max(Most, VisibleTabs(T));
    return Most;
}

// Runs Action on the kind's dialog opened on Feld as the main window opens
// it; other windows that show meanwhile are closed and named.
void WithDialog(const TFeldDialogEntry& Entry, TFeldBasis* Feld, TFeldDialogView& View,
                const std::function<void(TFeldDialog&)>& Action)
{
    bool Ran = false;
    WhenShown([&](QDialog* Shown) {
        auto* Dialog = qobject_cast<TFeldDialog*>(Shown);
        if (!Dialog) {
            ADD_FAILURE() << "no field dialog: " << Shown->windowTitle().toStdString();
            Shown->done(7);
            return;
        }
        Ran = true;
        // A sub-dialog a check box opens (the picture of a frame) is left
        // with its cancel.
        TOtherWindowWatch Others(Dialog);
        Action(*Dialog);
        Dialog->SelectPage(0);
        if (Dialog->isVisible())
            Click(Dialog->FraDlgButtons->BtnVerwerfen);
    });
    Entry.Execute(Feld, &View, 0);
    EXPECT_TRUE(Ran);
}

} // namespace

TEST(SavedFieldDialog, EveryControlOfEveryKindShowsTheSameAfterSavingAndReading)
{
    RegisterFeldKindsAndDialogs();
    TAreaFieldScene Scene;
    for (const TFeldKindCase& Case : FeldKindsWithDialog()) {
        const TFeldDialogEntry* Entry = FindFeldDialog(Case.Kind);
        ASSERT_NE(Entry, nullptr);
        int Variants = 1;
        for (int Variant = 0; Variant < Variants; ++Variant) {
            SCOPED_TRACE(std::string(Case.Name) + " " + std::to_string(Variant));
            TFeldBasis* Feld = AddRealFeld(Scene, Case.Kind);
            ASSERT_NE(Feld, nullptr);
            int Changed = 0;
            std::map<QString, QString> Before;
            WithDialog(*Entry, Feld, Scene.View, [&](TFeldDialog& Dialog) {
                Variants = MostInnerTabs(Dialog);
                Before = Snapshot(Dialog);
                Changed = ChangeEveryControl(Dialog, Variant);
                Dialog.SelectPage(0);
                if (Dialog.isVisible())
                    Click(Dialog.FraDlgButtons->BtnUebernehmen);
                EXPECT_FALSE(Dialog.isVisible()) << "Übernehmen left the dialog open";
            });
            std::map<QString, QString> Set;
            WithDialog(*Entry, Feld, Scene.View, [&](TFeldDialog& Dialog) { Set = Snapshot(Dialog); });
            EXPECT_GT(Changed, 3);
            EXPECT_NE(Set, Before);

            const QByteArray Record = FeldRecord(*Feld);
            QBuffer Buffer;
            Buffer.setData(Record);
            Buffer.open(QIODevice::ReadOnly);
            TReader Reader(Buffer);
            std::unique_ptr<TFeldBasis> Read;
            ASSERT_NO_THROW(Read = ReadFeldRecord(Reader, nullptr));
            ASSERT_NE(Read, nullptr);
            EXPECT_EQ(Reader.Remaining(), 0);
            TFeldBasis* Back = Scene.Doc.Felder(2).AddFeld(std::move(Read));
            std::map<QString, QString> Reopened;
            WithDialog(*Entry, Back, Scene.View, [&](TFeldDialog& Dialog) { Reopened = Snapshot(Dialog); });

            int Compared = 0;
            for (const auto& [Place, Value] : Set) {
                const auto Found = Reopened.find(Place);
                if (Found == Reopened.end()) {
                    ADD_FAILURE() << Place.toStdString() << " no longer shows";
                    continue;
                }
                ++Compared;
                EXPECT_EQ(Found->second.toStdString(), Value.toStdString())
                    << Place.toStdString() << " shows another value after reading";
            }
            for (const auto& [Place, Value] : Reopened)
                if (!Set.count(Place))
                    ADD_FAILURE() << Place.toStdString() << " shows only after reading: " << Value.toStdString();
            EXPECT_GT(Compared, 5);
        }
    }
}

// The position frame of a field's dialog, with its page shown.
TFraLageGroesse* ShowPositionFrame(TFeldDialog& Dialog)
{
    const QList<TFraLageGroesse*> Frames = Dialog.findChildren<TFraLageGroesse*>();
    if (Frames.size() != 1) {
        ADD_FAILURE() << Frames.size() << " position frames";
        return nullptr;
    }
    for (int Page = 0; Page < Dialog.PageControl1->count(); ++Page)
        if (Dialog.PageControl1->widget(Page)->isAncestorOf(Frames.first()))
            ShowPage(Dialog, Page);
    return Frames.first();
}

// Where the position page offers the inner margin, a margin typed there
// reaches the field and is still there when the field was saved and read.
TEST(SavedFieldDialog, AnInnerMarginOfferedIsKeptThroughSavingAndReading)
{
    RegisterFeldKindsAndDialogs();
    TAreaFieldScene Scene;
    int Offering = 0;
    for (const TFeldKindCase& Case : FeldKindsWithDialog()) {
        SCOPED_TRACE(Case.Name);
        const TFeldDialogEntry* Entry = FindFeldDialog(Case.Kind);
        ASSERT_NE(Entry, nullptr);
        TFeldBasis* Feld = AddRealFeld(Scene, Case.Kind);
        ASSERT_NE(Feld, nullptr);
        bool Offered = false;
        WithDialog(*Entry, Feld, Scene.View, [&](TFeldDialog& Dialog) {
            TFraLageGroesse* Frame = ShowPositionFrame(Dialog);
            Offered = Frame && !Frame->PnAbstand->isHidden();
            if (!Offered)
                return;
            TypeIntoFocused(Frame->FIAbstand, QStringLiteral("3,5"));
            Click(Dialog.FraDlgButtons->BtnUebernehmen);
        });
        if (!Offered)
            continue;
        ++Offering;
        const auto ShownMargin = [&](TFeldBasis* Shown) {
            double Margin = -1;
            WithDialog(*Entry, Shown, Scene.View, [&](TFeldDialog& Dialog) {
                if (TFraLageGroesse* Frame = ShowPositionFrame(Dialog))
                    Margin = Frame->FIAbstand->Value();
            });
            return Margin;
        };
        EXPECT_EQ(ShownMargin(Feld), 3.5) << "the margin typed did not reach the field";
        QByteArray Record = FeldRecord(*Feld);
        QBuffer Buffer(&Record);
        Buffer.open(QIODevice::ReadOnly);
        TReader Reader(Buffer);
        std::unique_ptr<TFeldBasis> Read = ReadFeldRecord(Reader, nullptr);
        ASSERT_NE(Read, nullptr);
        TFeldBasis* Back = Scene.Doc.Felder(2).AddFeld(std::move(Read));
        EXPECT_EQ(ShownMargin(Back), 3.5) << "the margin was lost by saving and reading";
    }
    EXPECT_GT(Offering, 3);
}

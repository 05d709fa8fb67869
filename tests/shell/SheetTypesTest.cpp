// The sheet types dialog, driven by keys and clicks: the rules of its kind
// pages, what counts as a change, the paper sizes, the dimension lines of
// the preview; and the road of a user who makes a sheet type of their own,
// finds it again after a restart and prints on it through the CUPS queue.
#include "MainWindowFixture.h"
#include "common/ModalWindow.h"
#include "common/PrintingRequired.h"
#include "common/Screenshot.h"
#include "controls/NumInputs.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TLayoutBlatt.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/runtime/RtlFunctions.h"
#include "shell/PrintCommand.h"
#include "shell/TDlgBlattTypen.h"
#include "shell/TDlgLayoutBlatt.h"
#include "shell/TPreview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <tuple>
#include <gtest/gtest.h>

namespace {

// Runs Action on the modal dialog of that object name once it shows.
void WhenDialog(const QString& Name, std::function<void(QDialog*)> Action)
{
    WhenShown(std::move(Action), 10000, nullptr, Name);
}

TFloatInput* Measure(TDlgBlattTypen* D, int Tag)
{
    return D->MeasureInput(Tag);
}

// Opens the dialog on Sheet, runs Steps in it and returns Execute's result.
bool EditSheet(TBlattInfo& Sheet, const std::function<void(TDlgBlattTypen*)>& Steps)
{
    WhenDialog(QStringLiteral("DlgBlattTypen"), [Steps](QDialog* W) {
        auto* D = qobject_cast<TDlgBlattTypen*>(W);
        // The user works in the active dialog, so leaving an input for a
        // button commits it.
        D->activateWindow();
        QApplication::setActiveWindow(D);
        RunUntil([D] { return D->isActiveWindow(); });
        Steps(D);
        if (D->isVisible())
            QTest::mouseClick(D->BtnUebernehmen, Qt::LeftButton);
    });
    return TDlgBlattTypen::Execute(Sheet);
}

// Bounding box of the dark pixels inside Band.
QRect DarkBoxIn(const QImage& Image, const QRect& Band)
{
    return DarkBox(Image.copy(Band)).translated(Band.topLeft());
}

} // namespace

// What counts as a change: an unchanged sheet type returns false; any edit,
// also a choice that is no measure, returns true with the value taken over.
TEST(SheetTypesDialog, OnlyARealChangeIsTakenOver)
{
    auto Sheet = TBlattInfo::CreateForKind(skCover);
    Sheet->Name = QStringLiteral("Covercards");
    Sheet->Id = 7;
    const TBlattInfo Before = *Sheet;
    QString Caption;
    EXPECT_FALSE(EditSheet(*Sheet, [&](TDlgBlattTypen* D) { Caption = D->windowTitle(); }));
    EXPECT_EQ(Caption, QStringLiteral("Blatt-Aufteilung ändern:"));
    EXPECT_TRUE(*Sheet == Before);
    // A value typed over with itself is no change either.
    EXPECT_FALSE(EditSheet(*Sheet, [](TDlgBlattTypen* D) { TypeInto(Measure(D, 17), QStringLiteral("120")); }));
    EXPECT_TRUE(EditSheet(*Sheet, [](TDlgBlattTypen* D) { QTest::mouseClick(D->RBCCardRueckJa, Qt::LeftButton); }));
    EXPECT_TRUE(Sheet->Cover.BackSide);
    EXPECT_TRUE(EditSheet(*Sheet, [](TDlgBlattTypen* D) { TypeInto(Measure(D, 17), QStringLiteral("121,5")); }));
    EXPECT_FLOAT_EQ(Sheet->Cover.Width, 1215);
    // Without a name nothing can be taken over.
    bool Off = false;
    EXPECT_FALSE(EditSheet(*Sheet, [&](TDlgBlattTypen* D) {
        D->EdtBezeichnung->setFocus();
        D->EdtBezeichnung->selectAll();
        QTest::keyClick(D->EdtBezeichnung, Qt::Key_Delete);
        Off = !D->BtnUebernehmen->isEnabled();
        QTest::mouseClick(D->BtnVerwerfen, Qt::LeftButton);
    }));
    EXPECT_TRUE(Off);
}

namespace {

// The layout below Root that holds W directly, or none.
QLayout* LayoutHolding(QLayout* Root, QWidget* W)
{
    if (!Root)
        return nullptr;
    if (Root->indexOf(W) >= 0)
        return Root;
    for (int I = 0; I < Root->count(); ++I)
        if (QLayout* Found = LayoutHolding(Root->itemAt(I)->layout(), W))
            return Found;
    return nullptr;
}

// The text of the widget beside W in its layout (Step -1 before, +1 after).
QString Beside(QWidget* W, int Step)
{
    QLayout* L = LayoutHolding(W->parentWidget()->layout(), W);
    if (!L)
        return QStringLiteral("<no layout>");
    QLayoutItem* Item = L->itemAt(L->indexOf(W) + Step);
    if (auto* Label = Item ? qobject_cast<QLabel*>(Item->widget()) : nullptr)
        return Label->text();
    return QStringLiteral("<no label>");
}

// The title of the group around W, empty outside a group.
QString GroupOf(QWidget* W)
{
    for (QWidget* P = W->parentWidget(); P; P = P->parentWidget())
        if (auto* G = qobject_cast<QGroupBox*>(P))
            return G->title();
    return QString();
}

// The kind page W lies on.
QString PageOf(QWidget* W)
{
    for (QWidget* P = W->parentWidget(); P; P = P->parentWidget())
        if (P->objectName().startsWith(QStringLiteral("TSBlattTyp")))
            return P->objectName();
    return QString();
}

} // namespace

// Every measure stands on its kind page with its caption, its unit and the
// group of the item it places; counts and yes/no choices have theirs.
TEST(SheetTypesDialog, MeasuresAndChoicesCarryTheirCaptions)
{
    struct TRow
    {
        int Tag;
        int Page;
        const char* Caption;
        const char* Group;
    };
    const char* Left = "Abstand vom linken Blattrand:";
    const char* Top = "Abstand vom oberen Blattrand:";
    const TRow Rows[] = {
        {1, 0, "Außen-Durchmesser:", ""},
        {2, 0, "Innen-Durchmesser:", ""},
        {3, 0, Left, "1. Etikett:"},
        {4, 0, Top, "1. Etikett:"},
        {5, 0, Left, "2. Etikett:"},
        {6, 0, Top, "2. Etikett:"},
        {7, 0, Left, "3. Etikett:"},
        {8, 0, Top, "3. Etikett:"},
        {9, 1, "Gesamt-Breite:", ""},
        {10, 1, "Gesamt-Höhe:", ""},
        {11, 1, "Breite der Schmalseite - links:", ""},
        {12, 1, "Breite der Schmalseite - rechts:", ""},
        {13, 1, Left, "1. Inlaycard:"},
        {14, 1, Top, "1. Inlaycard:"},
        {15, 1, Left, "2. Inlaycard:"},
        {16, 1, Top, "2. Inlaycard:"},
        {17, 2, "Gesamt-Breite:", ""},
        {18, 2, "Gesamt-Höhe:", ""},
        {19, 2, Left, "1. Covercard:"},
        {20, 2, Top, "1. Covercard:"},
        {21, 2, Left, "2. Covercard:"},
        {22, 2, Top, "2. Covercard:"},
        {23, 3, Left, "Covercard:"},
        {24, 3, Top, "Covercard:"},
        {25, 3, Left, "Inlaycard:"},
        {26, 3, Top, "Inlaycard:"},
        {27, 4, "Seiten-Breite:", ""},
        {28, 4, "Seiten-Höhe:", ""},
        {29, 4, Left, ""},
        {30, 4, Top, ""},
        {31, 5, "Hüllen-Breite:", ""},
        {32, 5, "Hüllen-Höhe:", ""},
        {33, 5, "Breite der Klebelaschen", ""},
        {34, 5, Left, ""},
        {35, 5, Top, ""},
        {36, 6, "Breite:", "Größe des CD-Fachs (CD-Tray):"},
        {37, 6, "Höhe:", "Größe des CD-Fachs (CD-Tray):"},
        {38, 6, "Abstand vom rechten Fachrand:", "Lage der CD(-Mitte) auf dem CD-Fach:"},
        {39, 6, "Abstand vom unteren Fachrand:", "Lage der CD(-Mitte) auf dem CD-Fach:"},
        {40, 6, "Außen-Durchmesser:", "Bedruckbarer Bereich:"},
        {41, 6, "Innen-Durchmesser:", "Bedruckbarer Bereich:"},
    };
    TDlgBlattTypen D;
    for (const TRow& R : Rows) {
        SCOPED_TRACE(R.Tag);
        TFloatInput* In = D.MeasureInput(R.Tag);
        ASSERT_NE(In, nullptr);
        EXPECT_EQ(PageOf(In), QStringLiteral("TSBlattTyp%1").arg(R.Page));
        EXPECT_EQ(Beside(In, -1), QString::fromUtf8(R.Caption));
        EXPECT_EQ(Beside(In, +1), QStringLiteral("mm"));
        EXPECT_EQ(GroupOf(In), QString::fromUtf8(R.Group));
    }
    EXPECT_EQ(Beside(D.IILabelAnzahl, -1), QStringLiteral("Anzahl der Etiketten:"));
    EXPECT_EQ(Beside(D.IIInlayAnzahl, -1), QStringLiteral("Anzahl der Inlaycards:"));
    EXPECT_EQ(Beside(D.IICCardAnzahl, -1), QStringLiteral("Anzahl der Covercards:"));
    EXPECT_EQ(D.GBLabel2->title(), QStringLiteral("2. Etikett:"));
    EXPECT_EQ(D.GBLabel3->title(), QStringLiteral("3. Etikett:"));
    EXPECT_EQ(D.GBInlay2->title(), QStringLiteral("2. Inlaycard:"));
    EXPECT_EQ(D.GBCCard2->title(), QStringLiteral("2. Covercard:"));
    for (auto [No, Yes, Caption] : {std::tuple{D.RBCCardRueckNein, D.RBCCardRueckJa, "Hat Rückseite:"},
                                    std::tuple{D.RBBookletInnenNein, D.RBBookletInnenJa, "Hat Innenseiten:"}}) {
        EXPECT_EQ(No->text(), QStringLiteral("Nein"));
        EXPECT_EQ(Yes->text(), QStringLiteral("Ja"));
        EXPECT_EQ(Beside(No, -1), QString::fromUtf8(Caption));
    }
    EXPECT_EQ(D.RBCCardRueckNein->objectName(), QStringLiteral("RBCCardRueckNein"));
    EXPECT_EQ(D.RBBookletInnenJa->objectName(), QStringLiteral("RBBookletInnenJa"));
    // The closing buttons, here and in the sheet layout dialog.
    TDlgLayoutBlatt Layout;
    for (auto [Apply, Discard, Help] : {std::tuple{D.BtnUebernehmen, D.BtnVerwerfen, D.BtnHilfe},
                                        std::tuple{Layout.BtnUebernehmen, Layout.BtnVerwerfen, Layout.BtnHilfe}}) {
        EXPECT_EQ(Apply->text(), QStringLiteral("&Übernehmen"));
        EXPECT_EQ(Apply->objectName(), QStringLiteral("BtnUebernehmen"));
        EXPECT_TRUE(Apply->isDefault());
        EXPECT_EQ(Discard->text(), QStringLiteral("&Verwerfen"));
        EXPECT_EQ(Discard->objectName(), QStringLiteral("BtnVerwerfen"));
        EXPECT_FALSE(Discard->isDefault());
        EXPECT_EQ(Help->text(), QStringLiteral("&Hilfe"));
        EXPECT_EQ(Help->objectName(), QStringLiteral("BtnHilfe"));
    }
}

// The rules of the kind pages.
TEST(SheetTypesDialog, KindPagesFollowTheirRules)
{
    // Inlay cards folded over make one item; "Nein" gives the count back.
    auto Inlay = TBlattInfo::CreateForKind(skInlay);
    Inlay->Name = QStringLiteral("Inlay");
    bool Forced = false, Back = false;
    EXPECT_TRUE(EditSheet(*Inlay, [&](TDlgBlattTypen* D) {
        EXPECT_EQ(D->CBInlayInnen->count(), 3);
        D->CBInlayInnen->setFocus();
        QTest::keyClick(D->CBInlayInnen, Qt::Key_End);
        Forced = D->Copy().Count == 1 && !D->IIInlayAnzahl->isEnabled() && !D->GBInlay2->isEnabled();
        QTest::keyClick(D->CBInlayInnen, Qt::Key_Home);
        Back = D->Copy().Count == 2 && D->IIInlayAnzahl->isEnabled() && D->GBInlay2->isEnabled();
        QTest::keyClick(D->CBInlayInnen, Qt::Key_End);
    }));
    EXPECT_TRUE(Forced);
    EXPECT_TRUE(Back);
    EXPECT_EQ(Inlay->Count, 1);
    EXPECT_EQ(Inlay->Inlay.InnerSideMode, 2);

    // The combination offers no folding over.
    auto Kombi = TBlattInfo::CreateForKind(skKombi);
    Kombi->Name = QStringLiteral("Kombi");
    int Items = 0;
    EditSheet(*Kombi, [&](TDlgBlattTypen* D) {
        Items = D->CBInlayInnen->count();
        QTest::mouseClick(D->BtnVerwerfen, Qt::LeftButton);
    });
    EXPECT_EQ(Items, 2);

    // Booklets are landscape; A4 and A5 take their sizes from the one size
    // of the paper formats, in the stored type and in the preview alike.
    auto Booklet = TBlattInfo::CreateForKind(skBooklet);
    Booklet->Name = QStringLiteral("Booklet");
    int PreviewW = 0, PreviewH = 0;
    EXPECT_TRUE(EditSheet(*Booklet, [&](TDlgBlattTypen* D) {
        QTest::mouseClick(D->RB_DINA5, Qt::LeftButton);
        PreviewW = D->Preview->UserWidth();
        PreviewH = D->Preview->UserHeight();
    }));
    EXPECT_EQ(Booklet->PaperFormat, 2);
    EXPECT_FLOAT_EQ(Booklet->Width, 1485);
    EXPECT_FLOAT_EQ(Booklet->Height, 2100);
    EXPECT_EQ(PreviewW, Round(Booklet->Width / 10.0));
    EXPECT_EQ(PreviewH, 210);
    EXPECT_TRUE(EditSheet(*Booklet, [](TDlgBlattTypen* D) { QTest::mouseClick(D->RB_DINA4, Qt::LeftButton); }));
    EXPECT_FLOAT_EQ(Booklet->Width, 2970);
    EXPECT_FLOAT_EQ(Booklet->Height, 2100);
    EXPECT_EQ(Booklet->Landscape, 1);

    // Stock of another paper (the shipped US Letter types) keeps its paper
    // through an edit until the user picks A4 or A5.
    auto Letter = TBlattInfo::CreateForKind(skBooklet);
    Letter->Name = QStringLiteral("Booklet US Letter");
    Letter->PaperFormat = 0;
    Letter->Width = 2794;
    Letter->Height = 2159;
    Letter->Landscape = 1;
    bool NoneChosen = false;
    EXPECT_TRUE(EditSheet(*Letter, [&](TDlgBlattTypen* D) {
        NoneChosen = !D->RB_DINA4->isChecked() && !D->RB_DINA5->isChecked();
        D->EdtBezeichnung->setFocus();
        QTest::keyClicks(D->EdtBezeichnung, QStringLiteral(" 2"));
    }));
    EXPECT_TRUE(NoneChosen);
    EXPECT_EQ(Letter->Name, QStringLiteral("Booklet US Letter 2"));
    EXPECT_EQ(Letter->PaperFormat, 0);
    EXPECT_FLOAT_EQ(Letter->Width, 2794);
    EXPECT_FLOAT_EQ(Letter->Height, 2159);
    EXPECT_TRUE(EditSheet(*Letter, [](TDlgBlattTypen* D) { QTest::mouseClick(D->RB_DINA4, Qt::LeftButton); }));
    EXPECT_EQ(Letter->PaperFormat, 1);
    EXPECT_FLOAT_EQ(Letter->Width, 2970);
    EXPECT_FLOAT_EQ(Letter->Height, 2100);

    // A sleeve opening at the top is portrait, at the left landscape, at once.
    auto Sleeve = TBlattInfo::CreateForKind(skSleeve);
    Sleeve->Name = QStringLiteral("Hülle");
    int TopW = 0, LeftW = 0;
    EXPECT_TRUE(EditSheet(*Sleeve, [&](TDlgBlattTypen* D) {
        TopW = D->Preview->UserWidth();
        D->CBOeffnung->setFocus();
        QTest::keyClick(D->CBOeffnung, Qt::Key_Home);
        LeftW = D->Preview->UserWidth();
        EXPECT_FLOAT_EQ(D->Copy().Width, 2970);
    }));
    EXPECT_EQ(TopW, 210);
    EXPECT_EQ(LeftW, 297);
    EXPECT_EQ(Sleeve->Sleeve.OpeningSide, 0);

    // A cover card wider than the upright sheet (a case cover) turns the
    // paper at once, and turns it back when it fits again.
    auto Cover = TBlattInfo::CreateForKind(skCover);
    Cover->Name = QStringLiteral("Hülle");
    int WideW = 0, NarrowW = 0;
    EXPECT_TRUE(EditSheet(*Cover, [&](TDlgBlattTypen* D) {
        TypeInto(Measure(D, 17), QStringLiteral("273"));
        TypeInto(Measure(D, 18), QStringLiteral("183"));
        WideW = D->Preview->UserWidth();
        TypeInto(Measure(D, 17), QStringLiteral("120"));
        TypeInto(Measure(D, 18), QStringLiteral("120"));
        NarrowW = D->Preview->UserWidth();
        TypeInto(Measure(D, 17), QStringLiteral("273"));
        TypeInto(Measure(D, 18), QStringLiteral("183"));
    }));
    EXPECT_EQ(WideW, 297);
    EXPECT_EQ(NarrowW, 210);
    EXPECT_EQ(Cover->Landscape, 1);
    EXPECT_FLOAT_EQ(Cover->Width, 2970);
    EXPECT_FLOAT_EQ(Cover->Height, 2100);

    // A mini disc limits the printable diameter to 79 mm.
    auto Tray = TBlattInfo::CreateForKind(skDisc);
    Tray->Name = QStringLiteral("Fach");
    double Normal = 0, Mini = 0;
    bool NoPaper = false;
    EditSheet(*Tray, [&](TDlgBlattTypen* D) {
        NoPaper = !D->PnSeitenFormat->isVisible();
        Normal = Measure(D, 40)->Max();
        QTest::mouseClick(D->RBCDMiniDisk, Qt::LeftButton);
        Mini = Measure(D, 40)->Max();
    });
    EXPECT_TRUE(NoPaper);
    EXPECT_EQ(Normal, 119);
    EXPECT_EQ(Mini, 79);
}

// Focusing the second label's distance from the left edge draws a red arrow
// from the sheet's left edge to that label at its centre height.
TEST(SheetTypesDialog, TheFocusedMeasureIsDrawnInRed)
{
    auto Sheet = TBlattInfo::CreateForKind(skLabel);
    Sheet->Name = QStringLiteral("Etiketten");
    int Tag = 0;
    int RedLeft = -1, RedRight = -1;
    int LabelLeft = 0, SheetLeft = 0;
    EditSheet(*Sheet, [&](TDlgBlattTypen* D) {
        Measure(D, 5)->setFocus();
        QCoreApplication::processEvents();
        Tag = D->MeasureTag();
        TPreview* P = D->Preview;
        const QImage Shot = P->grab().toImage();
        const TBlattInfo& S = D->Copy();
        const QTransform M = P->PageMapping();
        const QPointF Centre = M.map(QPointF(S.Positions[1].X, S.Positions[1].Y + S.Label.OuterDiameter / 2));
        LabelLeft = qRound(M.map(QPointF(S.Positions[1].X, 0)).x());
        SheetLeft = qRound(M.map(QPointF(0, 0)).x());
        const int Y = qRound(Centre.y());
        for (int X = 0; X < Shot.width(); ++X) {
            const QColor C = Shot.pixelColor(X, Y);
            if (C.red() > 200 && C.red() - C.green() > 60 && C.red() - C.blue() > 60) {
                if (RedLeft < 0)
                    RedLeft = X;
                RedRight = X;
            }
        }
        QTest::mouseClick(D->BtnVerwerfen, Qt::LeftButton);
    });
    EXPECT_EQ(Tag, 5);
    ASSERT_GE(RedLeft, 0) << "no red arrow";
    EXPECT_LE(RedLeft, SheetLeft + 3);
    EXPECT_NEAR(RedRight, LabelLeft, 3);
}

using SheetLayoutNew = TMainWindowFixture;

// "Neu" copies the selected sheet type under a name of its own; a copy of
// that name again gets a number.
TEST_F(SheetLayoutNew, TheCopyOfASheetTypeGetsANameOfItsOwn)
{
    QStringList Offered;
    QString Original;
    WhenDialog(QStringLiteral("DlgLayoutBlatt"), [&](QDialog* W) {
        auto* L = qobject_cast<TDlgLayoutBlatt*>(W);
        L->CBBlattTyp->setFocus();
        QTest::keyClick(L->CBBlattTyp, Qt::Key_Home);
        while (L->CBBlattTyp->currentData().toInt() != skCover)
            QTest::keyClick(L->CBBlattTyp, Qt::Key_Down);
        ASSERT_GT(L->LBBlaetter->count(), 0);
        for (int Round = 0; Round < 2; ++Round) {
            // The original each time: the first of the shipped types.
            QListWidgetItem* First = nullptr;
            for (int I = 0; I < L->LBBlaetter->count() && !First; ++I)
                if (L->LBBlaetter->item(I)->text().startsWith(QStringLiteral("Covercard Jewel-Case")))
                    First = L->LBBlaetter->item(I);
            ASSERT_NE(First, nullptr);
            Original = First->text();
            L->LBBlaetter->scrollToItem(First);
            QTest::mouseClick(L->LBBlaetter->viewport(), Qt::LeftButton, {},
                              L->LBBlaetter->visualItemRect(First).center());
            WhenDialog(QStringLiteral("DlgBlattTypen"), [&](QDialog* W2) {
                auto* D = qobject_cast<TDlgBlattTypen*>(W2);
                D->activateWindow();
                QApplication::setActiveWindow(D);
                RunUntil([D] { return D->isActiveWindow(); });
                Offered << D->EdtBezeichnung->text();
                SaveScreenshot(D, QStringLiteral("sheet-type-copy-%1").arg(Offered.size()));
                TypeInto(Measure(D, 18), QStringLiteral("119"));
                QTest::mouseClick(D->BtnUebernehmen, Qt::LeftButton);
            });
            QTest::mouseClick(L->BtnNeu, Qt::LeftButton);
        }
        QTest::mouseClick(L->BtnVerwerfen, Qt::LeftButton);
    });
    Main->Action(QStringLiteral("AcBlattNeu"))->trigger();
    ASSERT_EQ(Offered.size(), 2);
    EXPECT_EQ(Offered[0], Original + QStringLiteral(" (Kopie)"));
    EXPECT_EQ(Offered[1], Original + QStringLiteral(" (Kopie 2)"));
    // Both copies stay in the pool, each once.
    for (const QString& Name : Offered) {
        int Found = 0;
        for (int I = 0; I < BlaetterPool().Count(); ++I)
            if (BlaetterPool().Items(I)->Name == Name)
                ++Found;
        EXPECT_EQ(Found, 1) << Name.toStdString();
    }
}

using CupsSheetTypes = TMainWindowFixture;

// A user makes a label sheet of their own with three 80 mm labels 2 mm
// apart, finds it in the sheet-schema file as the next start reads it,
// uses it for a document and prints: the labels lie where the type puts
// them.
TEST_F(CupsSheetTypes, AUserMadeThreeUpLabelSheetPrintsItsLabelsInPlace)
{
    const QString Queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (Queue.isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftoppm"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm missing (poppler-utils)");
    const QString Name = QStringLiteral("Meine Mini-Etiketten, 3 je Blatt");
    const float Tops[] = {200, 1020, 1840}; // 80 mm labels, 2 mm gaps

    // The new type, made in the sheet-layout dialog's "Neu".
    WhenDialog(QStringLiteral("DlgLayoutBlatt"), [&](QDialog* W) {
        auto* L = qobject_cast<TDlgLayoutBlatt*>(W);
        L->CBBlattTyp->setFocus();
        QTest::keyClick(L->CBBlattTyp, Qt::Key_Home);
        while (L->CBBlattTyp->currentData().toInt() != skLabel)
            QTest::keyClick(L->CBBlattTyp, Qt::Key_Down);
        WhenDialog(QStringLiteral("DlgBlattTypen"), [&](QDialog* W2) {
            auto* D = qobject_cast<TDlgBlattTypen*>(W2);
            EXPECT_EQ(D->windowTitle(), QStringLiteral("Blatt-Aufteilung definieren:"));
            // The user types into the dialog once it is the active window,
            // so leaving an input commits it.
            D->activateWindow();
            QApplication::setActiveWindow(D);
            RunUntil([D] { return D->isActiveWindow(); });
            D->EdtBezeichnung->setFocus();
            D->EdtBezeichnung->selectAll();
            QTest::keyClicks(D->EdtBezeichnung, Name);
            TypeInto(Measure(D, 1), QStringLiteral("80"));
            TypeInto(Measure(D, 2), QStringLiteral("20"));
            TypeInto(D->IILabelAnzahl, QStringLiteral("3"));
            const char* Lefts[] = {"65", "65", "65"};
            for (int I = 0; I < 3; ++I) {
                TypeInto(Measure(D, 3 + 2 * I), QString::fromLatin1(Lefts[I]));
                TypeInto(Measure(D, 4 + 2 * I), QString::number(Tops[I] / 10, 'f', 1).replace('.', ','));
            }
            EXPECT_TRUE(D->GBLabel3->isEnabled());
            QTest::mouseClick(D->BtnUebernehmen, Qt::LeftButton);
        });
        QTest::mouseClick(L->BtnNeu, Qt::LeftButton);
        ASSERT_NE(L->LBBlaetter->currentItem(), nullptr);
        EXPECT_EQ(L->LBBlaetter->currentItem()->text(), Name);
        QTest::mouseClick(L->BtnUebernehmen, Qt::LeftButton);
    });
    Main->Action(QStringLiteral("AcBlattNeu"))->trigger();
    ASSERT_EQ(Main->CurrentBlattArt(), skLabel);
    ASSERT_EQ(CurrentBlattInfo->Name, Name);

    // What the next start reads from the sheet-schema file.
    TBlaetterPool Restarted;
    ASSERT_EQ(ReadSheetSchemaFile(Restarted, SheetSchemaPath), ssOk);
    const TBlattInfo* Read = nullptr;
    for (int I = 0; I < Restarted.Count(); ++I)
        if (Restarted.Items(I)->Name == Name)
            Read = Restarted.Items(I);
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->Count, 3);
    EXPECT_FLOAT_EQ(Read->Label.OuterDiameter, 800);
    for (int I = 0; I < 3; ++I) {
        EXPECT_FLOAT_EQ(Read->Positions[size_t(I)].X, 650) << I;
        EXPECT_FLOAT_EQ(Read->Positions[size_t(I)].Y, Tops[I]) << I;
    }

    // A black label, three copies, printed on the queue.
    AddArea(-10, -10, 820, 820, 0xFF000000u);
    SharedPrinter().SetPrinterName(Queue);
    WhenShown([](QDialog* W) {
        auto* P = qobject_cast<TDlgDrucken*>(W);
        ASSERT_NE(P, nullptr);
        P->IIKopien->setFocus();
        P->IIKopien->selectAll();
        QTest::keyClicks(P->IIKopien, QStringLiteral("3"));
        QTest::mouseClick(P->BtnOK, Qt::LeftButton);
    });
    Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
    const QString Pdf = WaitForJobPdf(SharedPrinter().LastJobId());
    ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file";
    const QImage Page = PdfPageImage(Pdf, 1, 300);
    ASSERT_FALSE(Page.isNull());
    if (const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR"); !Folder.isEmpty())
        Page.save(QDir(Folder).filePath(QStringLiteral("three-up-labels.png")));
    const double PxPerMm = 300 / 25.4;
    for (int I = 0; I < 3; ++I) {
        // Each label in its own band between the gaps.
        const int BandTop = int((Tops[I] / 10 - 1) * PxPerMm);
        const int BandBottom = int((Tops[I] / 10 + 81) * PxPerMm);
        const QRect Box = DarkBoxIn(Page, QRect(0, BandTop, Page.width(), BandBottom - BandTop));
        ASSERT_FALSE(Box.isNull()) << I;
        EXPECT_NEAR(PxToMm(Box.left()), 65, 0.2) << I;
        EXPECT_NEAR(PxToMm(Box.right() + 1), 145, 0.2) << I;
        EXPECT_NEAR(PxToMm(Box.top()), Tops[I] / 10, 0.2) << I;
        EXPECT_NEAR(PxToMm(Box.bottom() + 1), Tops[I] / 10 + 80, 0.2) << I;
    }
    QFile::remove(Pdf);
}

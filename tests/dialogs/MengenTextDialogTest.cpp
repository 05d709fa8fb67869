// The quantity-text field's dialog on a real quantity-text field, driven by
// clicks and keys: every control writes into the field and "Verwerfen"
// gives the field back byte for byte; the alignment and list buttons, the
// size box and the editor's background follow the rules of the tool bar;
// the rich-text font dialog shows mixed properties empty or grey and keeps
// them, its exclusive effects and its face box; an umlaut face name
// survives the field's record; screenshots of the pages and the font dialog.
#include "common/FeldDialogKit.h"
#include "common/LineBreakTable.h"
#include "common/ModalWindow.h"
#include "common/RtfLaidLines.h"
#include "common/StreamTestSupport.h"
#include "controls/NumInputs.h"
#include "controls/Panels.h"
#include "controls/TMyRichEdit.h"
#include "controls/TRichEditLayout.h"
#include "controls/TRichParaFormat.h"
#include "dialogs/fields/TDlgFeldMengenText.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/frames/TDlgRichEditFont.h"
#include "dialogs/frames/TDlgSonderzeichen.h"
#include "controls/TCharListBox.h"
#include "controls/TImgButton.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "document/TFeldMengenText.h"
#include "fills/TFeldSchatten.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "text/RtfLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QPainter>
#include <QAbstractTextDocumentLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFragment>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Two paragraphs: "Alpha" in Liberation Sans, underlined "Beta" in
// Liberation Serif, both at 12 points.
const char* const TwoFaces = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Liberation Sans;}{\\f1\\fnil Liberation Serif;}}"
                             "\\pard\\f0\\fs24 Alpha\\par\\f1\\ul Beta\\ul0\\par}";

struct TMengenTextDialogFixture : ::testing::Test, TAreaFieldScene
{
    std::unique_ptr<TFeldMengenText> Feld;
    std::unique_ptr<TDlgFeldMengenText> Dialog;
    int (*const OldSelectionCount)() = FeldHooks.SelectionCount;

    TMengenTextDialogFixture()
    {
        FeldHooks.SelectionCount = [] { return 1; };
        Feld = std::make_unique<TFeldMengenText>(Area, nullptr, 0, 0);
        PlaceField(*Feld, 600, 300);
        Feld->RtfText = QString::fromLatin1(TwoFaces);
        Feld->MitDrehen = false;
        Feld->IsNew = false;
        Dialog = std::make_unique<TDlgFeldMengenText>(&Main);
    }
    ~TMengenTextDialogFixture() override
    {
        Dialog.reset();
        FeldHooks.SelectionCount = OldSelectionCount;
    }

    void SelectAll() const
    {
        Dialog->REText->setFocus();
        QTest::keyClick(Dialog->REText, Qt::Key_A, Qt::ControlModifier);
    }
};

using TMengenTextCase = TPageCase<TMengenTextDialogFixture, TFeldMengenText>;

// The field's RTF holds the control word (not only a longer word that
// begins with it).
bool Has(const TFeldMengenText& F, const char* Word)
{
    return F.RtfText.contains(QRegularExpression(QRegularExpression::escape(QString::fromLatin1(Word)) +
                                                 QStringLiteral("(?![a-z])")));
}

} // namespace

TEST_F(TMengenTextDialogFixture, EveryControlWritesIntoTheFieldAndVerwerfenGivesItBackByteForByte)
{
    using D = TDlgFeldMengenText;
    using X = TMengenTextDialogFixture;
    using F = TFeldMengenText;
    const std::vector<TMengenTextCase> Cases = {
        {"typed text", D::pgTextInfos,
         [](X& T) {
             T.Dialog->REText->setFocus();
             QTest::keyClick(T.Dialog->REText, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(T.Dialog->REText, QStringLiteral("Gamma"));
             // the field takes the text when typing pauses
             RunEventsUntil([&] { return !T.Dialog->Timer1->isActive(); });
         },
         [](const F& G) { return Has(G, "Gamma"); }},
        {"bold", D::pgTextInfos, [](X& T) { T.SelectAll(); Click(T.Dialog->TBFett); },
         [](const F& G) { return Has(G, "\\b"); }},
        {"italic", D::pgTextInfos, [](X& T) { T.SelectAll(); Click(T.Dialog->TBKursiv); },
         [](const F& G) { return Has(G, "\\i"); }},
        {"centred", D::pgTextInfos, [](X& T) { T.SelectAll(); Click(T.Dialog->TBZentriert); },
         [](const F& G) { return Has(G, "\\qc"); }},
        {"bullets", D::pgTextInfos, [](X& T) { T.SelectAll(); Click(T.Dialog->TBBullet); },
         [](const F& G) { return Has(G, "\\pnlvlblt"); }},
        {"size by Enter", D::pgTextInfos,
         [](X& T) {
             T.SelectAll();
             QLineEdit* Size = T.Dialog->CBSize->lineEdit();
             Size->setFocus();
             Size->selectAll();
             QTest::keyClicks(Size, QStringLiteral("7"));
             QTest::keyClick(Size, Qt::Key_Return);
         },
         [](const F& G) { return Has(G, "\\fs14"); }},
        {"vertical alignment", D::pgTextInfos, [](X& T) { ChooseComboItem(T.Dialog->CBVertAusrichtung, 2); },
         [](const F& G) { return G.VertAlign == 2; }},
        {"rotate outline and fill", D::pgRahmenFuellung, [](X& T) { Click(T.Dialog->CBMitDrehen); },
         [](const F& G) { return G.MitDrehen; }},
        {"outline on", D::pgRahmenFuellung, [](X& T) { Click(T.Dialog->FraRahmen->CPRahmen->CheckBox()); },
         [](const F& G) { return G.LinieAn; }},
        {"shadow", D::pgSchatten, [](X& T) { ChooseComboItem(T.Dialog->FraSchatten->CBSchattenArt, 1); },
         [](const F& G) { return G.Schatten.Kind == 1; }},
        {"width", D::pgLageGroesse, [](X& T) { TypeInto(T.Dialog->FraLageGroesse->FIWidth, QStringLiteral("45")); },
         [](const F& G) { return G.Width == 450.0f; }},
        {"inner margin", D::pgLageGroesse,
         [](X& T) { TypeInto(T.Dialog->FraLageGroesse->FIAbstand, QStringLiteral("2")); },
         [](const F& G) { return G.Inset == 20.0f; }},
    };
    for (const TMengenTextCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ExpectChangeThenDiscard(*Dialog, *Feld, View, Case.Page, [&] { Case.Do(*this); },
                                [&] { return Case.Reached(*Feld); });
    }
}

TEST_F(TMengenTextDialogFixture, AlignmentAndListButtonsFollowTheirGroups)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
    SelectAll();
    Click(Dialog->TBZentriert);
    Click(Dialog->TBBlock);
    EXPECT_FALSE(Dialog->TBZentriert->isChecked());
    EXPECT_TRUE(Dialog->TBBlock->isChecked());
    EXPECT_FALSE(Dialog->TBLinks->isChecked());
    EXPECT_TRUE(Feld->RtfText.contains(QStringLiteral("\\qj")));
    Click(Dialog->TBBullet);
    Click(Dialog->TBNummern);
    EXPECT_FALSE(Dialog->TBBullet->isChecked());
    EXPECT_TRUE(Dialog->TBNummern->isChecked());
    Click(Dialog->TBNummern);
    EXPECT_FALSE(Dialog->TBBullet->isChecked());
    EXPECT_FALSE(Dialog->TBNummern->isChecked());
    EXPECT_EQ(Dialog->REText->Numbering(), TRichNumbering::rnNone);
}

TEST_F(TMengenTextDialogFixture, TheSizeBoxSetsTheTypedSizeOrEightWhenLeft)
{
    const std::vector<std::pair<QString, int>> Cases = {{QStringLiteral("7"), 7}, {QString(), 8}, {QStringLiteral("36"), 36}};
    for (const auto& [Typed, Size] : Cases) {
        SCOPED_TRACE(Typed.toStdString());
        TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
        SelectAll();
        QLineEdit* Box = Dialog->CBSize->lineEdit();
        Box->setFocus();
        Box->selectAll();
        QTest::keyClick(Box, Qt::Key_Backspace);
        QTest::keyClicks(Box, Typed + QStringLiteral("x"));
        // Leaving the box takes the size; the editor has the keys again.
        Dialog->REText->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(Dialog->REText->SelAttributes().Size(), Size);
        EXPECT_EQ(QApplication::focusWidget(), Dialog->REText);
    }
}

TEST_F(TMengenTextDialogFixture, LightTextIsShownOnDarkGrey)
{
    Feld->RtfText = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue0;}"
                                   "\\pard\\f0\\fs24\\cf1 Hell\\cf2  Dunkel\\par}");
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
    TMyRichEdit* E = Dialog->REText;
    E->setFocus();
    QTest::keyClick(E, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(E, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(E->palette().color(QPalette::Base), QColor(0x55, 0x55, 0x55));
    QTest::keyClick(E, Qt::Key_End);
    QTest::keyClick(E, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(E->SelText(), QStringLiteral("l"));
    EXPECT_EQ(E->palette().color(QPalette::Base), QColor(Qt::white)) << std::hex << E->SelAttributes().Color();
}

TEST_F(TMengenTextDialogFixture, ANewFieldOpensWithTheKeysInTheEditorAndShowsTheTextOnThePage)
{
    Feld->IsNew = true;
    Feld->RtfText = TFeldMengenText::DefaultRtfText();
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgSchatten);
    EXPECT_EQ(Dialog->PageControl1->currentIndex(), TDlgFeldMengenText::pgSchatten);
    Open->PageControl1->setCurrentIndex(TDlgFeldMengenText::pgTextInfos);
    Dialog->REText->setFocus();
    TypeText(Dialog->REText, QStringLiteral("Grüße"));
    RunEventsUntil([&] { return View.Repaints > 0; });
    EXPECT_GT(View.Repaints, 0);
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    TFeldMengenText Copy(nullptr, nullptr, 0, 0);
    Copy.Assign(*Feld);
    EXPECT_TRUE(Feld->RtfText.contains(QStringLiteral("Gr\\'fc\\'dfe")) ||
                Feld->RtfText.contains(QStringLiteral("Grüße")))
        << Feld->RtfText.toStdString();
}

TEST_F(TMengenTextDialogFixture, ThePickerOpensOnTheEditorsFontForTypedText)
{
    // A new field, some text typed, then "Sonderzeichen einfügen ...": the
    // picker starts on the font the typed text is shown in, with its list,
    // its grid and its font class; the picked character goes in after the
    // text.
    Feld->IsNew = true;
    Feld->RtfText = TFeldMengenText::DefaultRtfText();
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
    Dialog->REText->setFocus();
    TypeText(Dialog->REText, QStringLiteral("Grüße"));
    QString Family;
    int Listed = 0;
    int Ticked = 0;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgSonderzeichen*>(W);
        ASSERT_NE(D, nullptr);
        Family = D->CurrentFamily();
        Listed = D->CBFontname->Count();
        for (QCheckBox* Box : D->GBFontFamilies->Boxes)
            Ticked += Box->isChecked() ? 1 : 0;
        EXPECT_EQ(D->CBFontname->Family(), Family);
        EXPECT_EQ(D->CharListBox1->FontName(), Family);
        SaveScreenshot(D, QStringLiteral("special-characters-quantity-text"));
        // All font classes, the list opened: every family by its name.
        D->GBFontFamilies->BtnAllFamilies->click();
        D->CBFontname->showPopup();
        SaveScreenshot(D->CBFontname->view()->window(), QStringLiteral("special-characters-family-list"));
        D->CBFontname->hidePopup();
        EXPECT_EQ(D->CurrentFamily(), Family);
        const QPoint At = D->CharListBox1->CellRect(0xA9).center();
        QTest::mouseDClick(D->CharListBox1, Qt::LeftButton, Qt::NoModifier, At);
    });
    Click(Dialog->TBSonderzeichen);
    EXPECT_FALSE(Family.isEmpty());
    EXPECT_GT(Listed, 1);
    EXPECT_GE(Ticked, 1);
    EXPECT_EQ(Dialog->REText->toPlainText(), QString::fromUtf8("Grüße©"));
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    EXPECT_TRUE(Feld->RtfText.contains(QStringLiteral("\\'a9"))) << Feld->RtfText.toStdString();
}

// Typing does not turn the whole text into RTF on every key: the field
// takes the editor's text when typing pauses (and the page view shows it
// then), and at once when a button of the bar needs it: "Vorschau",
// "Zuweisen" and "Übernehmen" take what was just typed, "Verwerfen" and
// "Zurücksetzen" drop it.
TEST_F(TMengenTextDialogFixture, TypedTextReachesTheFieldWhenTypingPausesOrAButtonNeedsIt)
{
    const QString Before = Feld->RtfText;
    auto typeAtEnd = [&](const QString& Text) {
        Dialog->REText->setFocus();
        QTest::keyClick(Dialog->REText, Qt::Key_End, Qt::ControlModifier);
        TypeText(Dialog->REText, Text);
    };
    auto holds = [&](const char* Word) { return Feld->RtfText.contains(QString::fromUtf8(Word)); };
    {
        TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
        const int Repaints = View.Repaints;
        // key by key: the field keeps its text and the page is not drawn
        for (const QChar C : QStringLiteral("Delta")) {
            TypeText(Dialog->REText, QString(C));
            EXPECT_EQ(Feld->RtfText, Before);
            EXPECT_EQ(View.Repaints, Repaints);
        }
        EXPECT_TRUE(Dialog->FraDlgButtons->BtnUebernehmen->isEnabled());
        // the pause: once into the field, one repaint
        RunEventsUntil([&] { return View.Repaints > Repaints; });
        EXPECT_TRUE(holds("Delta"));
        EXPECT_EQ(View.Repaints, Repaints + 1);
        const QString Paused = Feld->RtfText;
        QTest::qWait(700);
        EXPECT_EQ(Feld->RtfText.constData(), Paused.constData()) << "taken once";

        // without a pause: "Vorschau" (offered when changes are not shown
        // at once) shows the text, "Zuweisen" applies it
        ProgramSettings.DlgAutoUpdate = false;
        typeAtEnd(QStringLiteral("Epsilon"));
        const int Shown = View.Repaints;
        Click(Dialog->FraDlgButtons->BtnVorschau);
        ProgramSettings.DlgAutoUpdate = true;
        EXPECT_TRUE(holds("Epsilon"));
        EXPECT_GT(View.Repaints, Shown);
        typeAtEnd(QStringLiteral("Zeta"));
        Click(Dialog->FraDlgButtons->BtnZuweisen);
        EXPECT_TRUE(holds("Zeta"));
        // "Zurücksetzen" goes back to what was applied, dropping what waits
        typeAtEnd(QStringLiteral("Omikron"));
        Click(Dialog->FraDlgButtons->BtnReset);
        QTest::qWait(700);
        EXPECT_FALSE(holds("Omikron"));
        EXPECT_FALSE(Dialog->REText->toPlainText().contains(QStringLiteral("Omikron")));
        // "Verwerfen" right after typing keeps what was applied
        typeAtEnd(QStringLiteral("Theta"));
        EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    }
    EXPECT_TRUE(holds("Zeta"));
    EXPECT_FALSE(holds("Theta"));
    // "Übernehmen" right after typing keeps it
    {
        TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
        typeAtEnd(QStringLiteral("Kappa"));
        EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    }
    EXPECT_TRUE(holds("Kappa"));
    // "Verwerfen" right after typing gives the text back
    const QString Kept = Feld->RtfText;
    {
        TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
        typeAtEnd(QStringLiteral("Lambda"));
        EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    }
    EXPECT_EQ(Feld->RtfText, Kept);
}

// The editor is as tall as its text inside the dialog's scroll box:
// PageDown and PageUp move the caret by the height the box shows (not to
// the end of the text), keep it in view and keep the selection's anchor
// with Shift; at the text's ends the caret stops on the first or last line.
TEST_F(TMengenTextDialogFixture, PageKeysMoveTheCaretByTheScrollBoxsHeight)
{
    QString Rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 ");
    for (int I = 0; I < 300; ++I)
        Rtf += QStringLiteral("Zeile %1\\par ").arg(I);
    Feld->RtfText = Rtf + QStringLiteral("Ende}");
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
    TMyRichEdit* E = Dialog->REText;
    QScrollArea* Box = Dialog->SBMengenText;
    E->setFocus();
    QTest::keyClick(E, Qt::Key_Home, Qt::ControlModifier);
    const int Page = Box->viewport()->height();
    const int Line = E->cursorRect().height();
    ASSERT_GT(E->height(), 10 * Page);
    auto caretY = [&] { return E->cursorRect().center().y(); };
    auto inView = [&] {
        const QRect Caret = E->cursorRect().translated(E->viewport()->mapTo(Box->widget(), QPoint()));
        const QRect Shown(Box->horizontalScrollBar()->value(), Box->verticalScrollBar()->value(),
                          Box->viewport()->width(), Box->viewport()->height());
        return Shown.contains(Caret);
    };
    struct TStep
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Pages; // the caret's move in pages
    };
    const TStep Steps[] = {{Qt::Key_PageDown, Qt::NoModifier, 1}, {Qt::Key_PageDown, Qt::NoModifier, 1},
                           {Qt::Key_PageDown, Qt::ShiftModifier, 1}, {Qt::Key_PageUp, Qt::ShiftModifier, -1},
                           {Qt::Key_PageUp, Qt::NoModifier, -1}};
    for (const TStep& S : Steps) {
        const int Before = caretY();
        const int Anchor = E->textCursor().anchor();
        QTest::keyClick(E, S.Key, S.Modifiers);
        EXPECT_NEAR(caretY() - Before, S.Pages * Page, Line) << S.Key << " " << S.Modifiers;
        EXPECT_TRUE(inView()) << S.Key;
        if (S.Modifiers & Qt::ShiftModifier)
            EXPECT_EQ(E->textCursor().anchor(), Anchor);
        else
            EXPECT_FALSE(E->textCursor().hasSelection());
    }
    QTest::keyClick(E, Qt::Key_PageUp);
    EXPECT_EQ(E->textCursor().block().blockNumber(), 0);
    for (int I = 0; I < 40; ++I)
        QTest::keyClick(E, Qt::Key_PageDown);
    EXPECT_TRUE(E->textCursor().block() == E->document()->lastBlock());
    EXPECT_TRUE(inView());
}

TEST_F(TMengenTextDialogFixture, ChangingTheWidthReWrapsTheEditor)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgLageGroesse);
    const int Before = Dialog->REText->width();
    TypeInto(Dialog->FraLageGroesse->FIWidth, QStringLiteral("30"));
    ShowPage(*Dialog, TDlgFeldMengenText::pgTextInfos);
    // 60 mm of content became 30 mm: the lines break at half the width.
    EXPECT_NEAR(Dialog->REText->viewport()->width(), Before / 2, 8);
    EXPECT_EQ(Dialog->RPFText->TextWidth(), Dialog->REText->viewport()->width());
}

// A field whose text is beyond what the reader takes: the editor shows why
// and takes no keys, the tool bar is off, and the field keeps its text
// through changes of other properties and "OK".
TEST_F(TMengenTextDialogFixture, ATextBeyondTheLimitsIsShownAsTheReasonAndKept)
{
    QString Huge = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 ");
    for (size_t I = 0; I < RtfMaxParagraphs; ++I)
        Huge += QStringLiteral("Zeile\\par ");
    Huge += QLatin1Char('}');
    Feld->RtfText = Huge;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
    EXPECT_EQ(Dialog->REText->toPlainText(),
              QStringLiteral("Der formatierte Text hat zu viele Absätze (höchstens 100.000)."));
    EXPECT_TRUE(Dialog->REText->isReadOnly());
    EXPECT_FALSE(Dialog->TBFett->isEnabled());
    Dialog->REText->setFocus();
    QTest::keyClicks(Dialog->REText, QStringLiteral("x"));
    ChooseComboItem(Dialog->CBVertAusrichtung, 2);
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    EXPECT_EQ(Feld->VertAlign, 2);
    EXPECT_EQ(Feld->RtfText, Huge);

    // the next field with a text within the limits is edited as ever
    Feld->RtfText = QString::fromLatin1(TwoFaces);
    TOpenFeldDialog Again(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
    EXPECT_FALSE(Dialog->REText->isReadOnly());
    EXPECT_TRUE(Dialog->TBFett->isEnabled());
    EXPECT_TRUE(Dialog->REText->toPlainText().startsWith(QStringLiteral("Alpha")));
}

// ---------------------------------------------------------------------------
// The rich-text font dialog

namespace {

struct TRichFontFixture : ::testing::Test
{
    TMyRichEdit Edit;
    TDlgRichEditFont Dialog;
    const QStringList Faces{QStringLiteral("Liberation Mono"), QStringLiteral("Liberation Sans"),
                            QStringLiteral("Liberation Serif"), QStringLiteral("Schönschrift")};

    TRichFontFixture()
    {
        Edit.SetRtfText(QString::fromLatin1(TwoFaces));
        Edit.selectAll();
    }
    void Open()
    {
        Dialog.LoadAttributes(Edit.SelAttributes(), Edit.textCursor().selectedText(), Faces);
        Dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    }
    // "Übernehmen": the face and the size go to the selection, then the
    // styles the dialog decided.
    void Take()
    {
        Dialog.StoreAttributes(Edit.SelAttributes());
        Dialog.ApplyResultStyle(Edit);
        Dialog.hide();
    }
    QString FaceAt(int Position)
    {
        QTextCursor C(Edit.document());
        C.setPosition(Position + 1);
        return C.charFormat().fontFamilies().toStringList().value(0);
    }
    bool UnderlinedAt(int Position)
    {
        QTextCursor C(Edit.document());
        C.setPosition(Position + 1);
        return C.charFormat().fontUnderline();
    }
};

} // namespace

TEST_F(TRichFontFixture, MixedFacesAndUnderlinesShowEmptyAndGreyAndStayAsTheyAre)
{
    Open();
    EXPECT_TRUE(Dialog.EdtArt->text().isEmpty());
    EXPECT_EQ(Dialog.CBUnderline->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Dialog.CBDotted->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Dialog.IIGrad->Text(), QStringLiteral("12"));
    EXPECT_TRUE(Dialog.BtnUebernehmen->isEnabled());
    // Only the size changes.
    QTest::mouseClick(Dialog.LBGrad->viewport(), Qt::LeftButton, {},
                      Dialog.LBGrad->visualItemRect(Dialog.LBGrad->item(15)).center());
    EXPECT_EQ(Dialog.IIGrad->Text(), QStringLiteral("48"));
    Take();
    EXPECT_EQ(FaceAt(0), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(FaceAt(7), QStringLiteral("Liberation Serif"));
    EXPECT_FALSE(UnderlinedAt(0));
    EXPECT_TRUE(UnderlinedAt(7));
    Edit.selectAll();
    EXPECT_EQ(Edit.SelAttributes().Size(), 48);
}

TEST_F(TRichFontFixture, UnderlineKindsAndScriptsExcludeEachOther)
{
    Open();
    struct TPair
    {
        QCheckBox* First;
        QCheckBox* Second;
    };
    for (const TPair& P : {TPair{Dialog.CBUnderline, Dialog.CBDotted}, TPair{Dialog.CBSuperScript, Dialog.CBSubScript}}) {
        SCOPED_TRACE(P.First->objectName().toStdString());
        Click(P.First);
        if (P.First->checkState() != Qt::Checked)
            Click(P.First);
        ASSERT_EQ(P.First->checkState(), Qt::Checked);
        Click(P.Second);
        if (P.Second->checkState() != Qt::Checked)
            Click(P.Second);
        EXPECT_EQ(P.Second->checkState(), Qt::Checked);
        EXPECT_EQ(P.First->checkState(), Qt::Unchecked);
    }
    Take();
    // Both kinds were decided: every piece takes the dotted underline and
    // the subscript.
    for (int Position : {1, 8}) {
        QTextCursor C(Edit.document());
        C.setPosition(Position);
        EXPECT_EQ(C.charFormat().underlineStyle(), QTextCharFormat::DotLine) << Position;
        EXPECT_EQ(C.charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript) << Position;
    }
}

TEST_F(TRichFontFixture, TheFaceBoxSelectsScrollsOrRefuses)
{
    Open();
    struct TCase
    {
        const char* Typed;
        const char* Selected; // nullptr: none
        bool Takeable;
    };
    const TCase Cases[] = {
        {"Liberation S", nullptr, false},
        {"liberation serif", "Liberation Serif", true},
        {"Zzz", nullptr, false},
        {"", nullptr, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Typed);
        Dialog.EdtArt->setFocus();
        Dialog.EdtArt->selectAll();
        QTest::keyClick(Dialog.EdtArt, Qt::Key_Backspace);
        QTest::keyClicks(Dialog.EdtArt, QString::fromUtf8(C.Typed));
        QListWidgetItem* Current = Dialog.LBArt->currentItem();
        const bool AnySelected = Current && Current->isSelected();
        if (C.Selected) {
            ASSERT_TRUE(AnySelected);
            EXPECT_EQ(Current->text(), QString::fromUtf8(C.Selected));
        } else {
            EXPECT_FALSE(AnySelected);
        }
        EXPECT_EQ(Dialog.BtnUebernehmen->isEnabled(), C.Takeable);
    }
}

TEST_F(TRichFontFixture, AnUmlautFaceNameSurvivesTheFieldsRecord)
{
    Open();
    const QList<QListWidgetItem*> Found = Dialog.LBArt->findItems(QStringLiteral("Schönschrift"), Qt::MatchExactly);
    ASSERT_EQ(Found.size(), 1);
    QTest::mouseClick(Dialog.LBArt->viewport(), Qt::LeftButton, {}, Dialog.LBArt->visualItemRect(Found.first()).center());
    EXPECT_EQ(Dialog.EdtArt->text(), QStringLiteral("Schönschrift"));
    SaveScreenshot(&Dialog, QStringLiteral("richedit-schrift"));
    Take();
    TFeldMengenText Feld(nullptr, nullptr, 0, 0);
    Feld.RtfText = Edit.RtfText();
    TFeldMengenText Read(nullptr, nullptr, 0, 0);
    ReadTyped(WriteTyped([&](TWriter& W) { Feld.WriteTo(W); }), [&](TReader& R) {
        R.ReadInteger();
        Read.ReadFrom(R);
    });
    TMyRichEdit Back;
    Back.SetRtfText(Read.RtfText);
    Back.selectAll();
    EXPECT_EQ(Back.SelAttributes().Name(), QStringLiteral("Schönschrift"));
}

namespace {

// The page's drawing of a text into Rect (tenths of a millimetre) on a
// white picture of Size at DotsPerMeter, with the lines it laid out.
QImage DrawnPage(const QString& Rtf, const TGPRectF& Rect, QSize Size, int DotsPerMeter,
                 std::vector<TRtfLaidLine>* Lines = nullptr)
{
    QImage Image(Size, QImage::Format_ARGB32);
    Image.fill(Qt::white);
    Image.setDotsPerMeterX(DotsPerMeter);
    Image.setDotsPerMeterY(DotsPerMeter);
    TGPGraphics G(&Image);
    G.SetPageUnit(TGPUnit::Millimeter);
    G.SetPageScale(0.1f);
    DrawRtfText(G, Rtf, Rect, 0, 0, Lines);
    return Image;
}

// The lines the page draws a text in: each line's text, trimmed, laid out
// in a rectangle Width tenths of a millimetre wide on a page of 10 pixels
// per millimetre.
QStringList PageLinesOf(const QString& Rtf, float Width)
{
    std::vector<TRtfLaidLine> Lines;
    DrawnPage(Rtf, TGPRectF(0, 0, Width, 1e7f), QSize(64, 64), 10000, &Lines);
    return RtfLineTexts(Lines);
}

// Where the page sets the text after the first tab of each line, in pixels
// from the line's left (-1 for a line without one).
std::vector<qreal> PageTabEnds(const QString& Rtf, float Width)
{
    std::vector<TRtfLaidLine> Lines;
    DrawnPage(Rtf, TGPRectF(0, 0, Width, 1e7f), QSize(64, 64), 10000, &Lines);
    std::vector<qreal> Ends;
    for (const TRtfLaidLine& L : Lines) {
        qreal End = -1;
        for (std::size_t I = 0; I + 1 < L.Pieces.size() && End < 0; ++I)
            if (L.Pieces[I].Text.isEmpty() && L.Pieces[I].Width > 0)
                End = L.Pieces[I + 1].X / 15; // twips to pixels
        Ends.push_back(End);
    }
    return Ends;
}

// The editor's lines, paragraph by paragraph.
std::vector<QStringList> EditorLinesOf(TMyRichEdit& Edit)
{
    std::vector<QStringList> Paragraphs;
    const auto* Layout = qobject_cast<const TRichEditLayout*>(Edit.document()->documentLayout());
    for (QTextBlock B = Edit.document()->begin(); B.isValid(); B = B.next()) {
        QStringList Lines;
        for (const auto& [Start, Length] : Layout->LineSpans(B))
            Lines << B.text().mid(Start, Length).remove(u'\t').trimmed(); // the page's pieces hold no tabs
        Paragraphs.push_back(Lines);
    }
    return Paragraphs;
}

// How far the editor draws a line's text past the field's edges: the
// largest distance, in pixels, by which a line of a paragraph reaches
// beyond the right edge or before the left one (its trailing blanks
// aside; a justified line but the last reaches as wide as it is
// stretched), with that line's text.
struct TOverEdge
{
    qreal Pixels = 0;
    QString Line;
};

// Whether a line holds what the editor still sets wider than the page: a
// combining mark, a character beyond the basic plane (emoji), or text in a
// symbol font (the page shows its own signs for it). Hebrew and Arabic are
// set within the field as the page sets them.
bool HoldsWhatIsSetApart(const QTextBlock& Block, int From, int Length)
{
    for (const QChar c : QStringView(Block.text()).mid(From, Length))
        if (c.isMark() || c.isSurrogate())
            return true;
    for (auto it = Block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const int start = f.position() - Block.position();
        if (start < From + Length && start + f.length() > From &&
            f.charFormat().fontFamilies().toStringList().contains(QStringLiteral("Symbol")))
            return true;
    }
    return false;
}

// Whether the text before a tab of a line ends within a pixel of a stop
// (the half inch), where a fraction of its width decides the stop: the
// editor does not yet take the page's stops.
bool EndsNearATabStop(const QTextLine& Line, int Offset, const QString& Text)
{
    const int from = Offset + Line.textStart();
    for (int tab = int(Text.indexOf(u'\t', from)); tab >= 0 && tab < from + Line.textLength();
         tab = int(Text.indexOf(u'\t', tab + 1))) {
        const qreal before = Line.x() + Line.cursorToX(tab - Offset);
        if (std::abs(before - 48 * std::round(before / 48)) < 1)
            return true;
    }
    return false;
}

TOverEdge EditorOverEdge(const TRichEditLayout& Layout, const QTextBlock& Block, qreal Width)
{
    TOverEdge over;
    const bool justified = Block.blockFormat().alignment() & Qt::AlignJustify;
    const QString text = Block.text();
    const int count = Layout.LineCount(Block);
    for (int i = 0; i < count; ++i) {
        int offset = 0; // the paragraph's position of the line's layout's start
        const QTextLine line = Layout.DrawnLine(Block, i, offset);
        const int from = offset + line.textStart();
        if (HoldsWhatIsSetApart(Block, from, line.textLength()) || EndsNearATabStop(line, offset, text))
            continue;
        // the glyphs' advances (a slanted last glyph's overhang aside), up
        // to the trailing blanks
        int end = from + line.textLength();
        while (end > from && end <= text.size() && text.at(end - 1).isSpace())
            --end;
        qreal left = line.naturalTextRect().left(), right = left;
        for (const QGlyphRun& run : line.glyphRuns(line.textStart(), end - from)) {
            const QList<QPointF> at = run.positions();
            const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
            for (qsizetype g = 0; g < at.size(); ++g) {
                left = std::min(left, at[g].x());
                right = std::max(right, at[g].x() + advances.value(g).x());
            }
        }
        // a justified line but the last reaches as wide as it is stretched
        // (the page stretches no line that holds a tab)
        if (justified && i + 1 < count && !text.mid(from, line.textLength()).contains(u'\t'))
            right = std::max(right, line.x() + line.width());
        const qreal past = std::max(right - Width, -left);
        if (past > over.Pixels) {
            over.Pixels = past;
            over.Line = text.mid(from, line.textLength());
        }
    }
    return over;
}

// The edit breaks its lines where the page does while the test runs, as
// in the program.
struct TPageLineStarts
{
    TPageLineStarts()
    {
        RegisterProgramFonts();
        TRichEditLayout::SetLineStarts(&RtfBlockLineStarts);
    }
    ~TPageLineStarts() { TRichEditLayout::SetLineStarts(nullptr); }
};

} // namespace

// The editor breaks its lines where the page breaks the field's text, for
// the generated table (the installed faces, four styles, 7 to 72 points,
// left aligned and justified, with tabs, hyphens, ligatures, combining
// marks, emoji, Hebrew, Arabic and a stretch in another face) at four
// widths of the field: one paragraph per face, style and size, the field's
// text holding them all. The same text keeps those lines through
// "Übernehmen" and a second opening and "Übernehmen".
TEST_F(TMengenTextDialogFixture, TheEditorBreaksEveryLineWhereThePageBreaksIt)
{
    const TPageLineStarts Starts;
    const TLineBreakTable Table;
    ASSERT_EQ(Table.Cases(), 960);
    const QString& Rtf = Table.Rtf;
    const QStringList& Names = Table.Names;

    // the page's lines of the stored text, each paragraph's in turn
    auto ExpectEditorAsPage = [&](const QString& Stored, float Width, const char* When) {
        const QStringList Page = PageLinesOf(Stored, Width);
        const std::vector<QStringList> Editor = EditorLinesOf(*Dialog->REText);
        ASSERT_GE(Editor.size(), std::size_t(Names.size())) << When;
        qsizetype At = 0;
        int Differing = 0;
        for (qsizetype P = 0; P < Names.size(); ++P) {
            const QStringList& Mine = Editor[std::size_t(P)];
            const QStringList Theirs = Page.mid(At, Mine.size());
            At += Mine.size();
            if (Mine != Theirs && ++Differing <= 5)
                ADD_FAILURE() << When << ", " << Width / 10 << " mm, " << Names[P].toStdString() << ":\n  editor "
                              << Mine.join(u'|').toStdString() << "\n  page   " << Theirs.join(u'|').toStdString();
        }
        EXPECT_EQ(Differing, 0) << When << ", " << Width / 10 << " mm";
        EXPECT_EQ(At, Page.size()) << When << ", " << Width / 10 << " mm";
        // the text after a tab stands where the page sets it, to the pixel
        // (in paragraphs read left to right)
        const std::vector<qreal> PageTabs = PageTabEnds(Stored, Width);
        const auto* tabLayout = qobject_cast<const TRichEditLayout*>(Dialog->REText->document()->documentLayout());
        int tabsApart = 0;
        std::size_t pageLine = 0;
        QTextBlock tabBlock = Dialog->REText->document()->begin();
        for (qsizetype P = 0; P < Names.size() && tabBlock.isValid(); ++P, tabBlock = tabBlock.next()) {
            const QString text = tabBlock.text();
            for (int I = 0; I < tabLayout->LineCount(tabBlock); ++I, ++pageLine) {
                int offset = 0;
                const QTextLine line = tabLayout->DrawnLine(tabBlock, I, offset);
                const int from = offset + line.textStart();
                const int tab = int(text.indexOf(u'\t', from));
                if (tab < 0 || tab + 1 >= from + line.textLength() || pageLine >= PageTabs.size() ||
                    tabBlock.textDirection() == Qt::RightToLeft || HoldsWhatIsSetApart(tabBlock, from, tab - from))
                    continue;
                if (EndsNearATabStop(line, offset, text))
                    continue;
                const qreal mine = line.x() + line.cursorToX(tab + 1 - offset);
                if (std::abs(mine - PageTabs[pageLine]) > 1 && ++tabsApart <= 5)
                    ADD_FAILURE() << When << ", " << Width / 10 << " mm, " << Names[P].toStdString()
                                  << ": the text after the tab at " << mine << " px, on the page at "
                                  << PageTabs[pageLine] << " px";
            }
        }
        EXPECT_EQ(tabsApart, 0) << When << ", " << Width / 10 << " mm: lines whose text after a tab stands apart";
        // and draws them within the field's width as the page does: every
        // line within a pixel (the lines holding what is still set apart
        // aside), justified lines cut inside a word too
        const auto* layout = qobject_cast<const TRichEditLayout*>(Dialog->REText->document()->documentLayout());
        int over = 0;
        QTextBlock block = Dialog->REText->document()->begin();
        for (qsizetype P = 0; P < Names.size() && block.isValid(); ++P, block = block.next()) {
            const TOverEdge past = EditorOverEdge(*layout, block, layout->TextWidth());
            if (past.Pixels > 1 && ++over <= 5)
                ADD_FAILURE() << When << ", " << Width / 10 << " mm, " << Names[P].toStdString() << ": "
                              << past.Pixels << " px past the edge in \"" << past.Line.toStdString() << "\"";
        }
        EXPECT_EQ(over, 0) << When << ", " << Width / 10 << " mm: paragraphs drawn past the edge";
    };

    // a letter typed at the end and taken back: the dialog takes the
    // editor's text and offers "Übernehmen"
    auto TypeAndTakeBack = [&] {
        Dialog->REText->setFocus();
        QTest::keyClick(Dialog->REText, Qt::Key_End, Qt::ControlModifier);
        TypeText(Dialog->REText, QStringLiteral("x"));
        QTest::keyClick(Dialog->REText, Qt::Key_Backspace);
    };

    const auto& Widths = TLineBreakTable::Widths; // of the content, tenths of a millimetre
    for (const float Width : Widths) {
        Feld->RtfText = Rtf;
        Feld->SetWidth(Feld->Width + (Width - Feld->GetContentWidth()));
        ASSERT_NEAR(Feld->GetContentWidth(), Width, 0.01);
        const QStringList Before = PageLinesOf(Rtf, Width);
        {
            TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
            ExpectEditorAsPage(Rtf, Width, "opened");
            if (Width == Widths[2])
                SaveScreenshot(Dialog.get(), QStringLiteral("mengentext-zeilen"));
            TypeAndTakeBack();
            EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
        }
        // what the dialog stored breaks as the text did before
        EXPECT_EQ(PageLinesOf(Feld->RtfText, Width), Before) << Width / 10 << " mm";
        {
            TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
            ExpectEditorAsPage(Feld->RtfText, Width, "opened again");
            TypeAndTakeBack();
            EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
        }
        EXPECT_EQ(PageLinesOf(Feld->RtfText, Width), Before) << Width / 10 << " mm, after the second opening";
    }
}

// A track list in one long paragraph (title, tab, playing time, over and
// over): a letter typed at its start can move every line after it, a tab
// taking the text after it on to the next stop. Each key breaks and shapes
// only a bounded stretch of the text; the lines it could not reach are
// broken again in later turns of the event loop, after which the editor's
// lines are the page's, as a fresh layout breaks them.
TEST_F(TMengenTextDialogFixture, AKeyInALongTrackListLaysOutABoundedStretchAndTheLinesEndAsThePages)
{
    const TPageLineStarts Starts;
    QString Rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Times New Roman;}}"
                                 "{\\colortbl ;\\red200\\green0\\blue0;}\\pard\\qj\\f0\\fs20 ");
    const QString Titles[] = {
        QStringLiteral("Die H\\'fclle f\\'fcr die neue Sammlung tr\\'e4gt den Titel \\b W\\'fcstenwind\\b0  und zeigt auf der "
                       "R\\'fcckseite alle St\\'fccke mit ihrer L\\'e4nge. "),
        QStringLiteral("Dazu kommen Fotos, Texte und ein \\i Verzeichnis\\i0  der Mitwirkenden, die an der Aufnahme "
                       "beteiligt waren. "),
        QStringLiteral("Die Donaudampfschifffahrtsgesellschaft l\\'e4dt zur \\cf1 Jubil\\'e4umsfahrt\\cf0  ein, Abfahrt um "
                       "acht Uhr am Anleger. "),
        QStringLiteral("\\f1 Gr\\'fc\\'dfe aus K\\'f6ln und vom Bodensee\\f0 , wo die Stra\\'dfen im Sommer voller G\\'e4ste "
                       "sind. ")};
    for (int N = 0; Rtf.size() < 300000; ++N)
        Rtf += Titles[N % 4] + QStringLiteral("\\tab %1:%2 ").arg(3 + N % 5).arg(N * 7 % 60, 2, 10, QLatin1Char('0'));
    Feld->RtfText = Rtf + QStringLiteral("\\par}");
    // 190 mm wide, where a letter at the start moves every line
    Feld->SetWidth(Feld->Width + (1900 - Feld->GetContentWidth()));
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
    TMyRichEdit* E = Dialog->REText;
    auto* Layout = qobject_cast<TRichEditLayout*>(E->document()->documentLayout());
    ASSERT_NE(Layout, nullptr);
    const QTextBlock Block = E->document()->begin();
    ASSERT_GT(Block.length(), 240000);
    ASSERT_TRUE(Layout->IsLong(Block));
    auto Settle = [&] {
        for (int I = 0; I < 10000 && Layout->HasUnsettledBreaks(); ++I)
            QApplication::processEvents();
        return !Layout->HasUnsettledBreaks();
    };
    ASSERT_TRUE(Settle());
    SaveScreenshot(Dialog.get(), QStringLiteral("mengentext-titelliste"));
    SaveScreenshotFile(DrawnPage(Feld->RtfText, TGPRectF(0, 0, 1900, 400), QSize(760, 160), 3780),
                       QStringLiteral("mengentext-titelliste-seite.png"));
    auto LineStarts = [&] {
        std::vector<int> Starts;
        for (const auto& [Start, Length] : Layout->LineSpans(E->document()->begin()))
            if (Start > 0)
                Starts.push_back(Start);
        return Starts;
    };
    E->setFocus();
    QTest::keyClick(E, Qt::Key_Home, Qt::ControlModifier);
    int Cut = 0;         // keys whose lines moved beyond what a key breaks
    int LinesMoved = 0; // the most lines a key moved
    for (int Key = 0; Key < 24; ++Key) {
        const std::vector<int> Before = LineStarts();
        const qint64 Broken = RtfLineBreakCharacters(), Shaped = Layout->ShapedCharacters();
        QTest::keyClick(E, Qt::Key_A);
        const qint64 BrokenByKey = RtfLineBreakCharacters() - Broken, ShapedByKey = Layout->ShapedCharacters() - Shaped;
        EXPECT_LT(BrokenByKey, 40000) << "key " << Key;
        EXPECT_LT(ShapedByKey, 40000) << "key " << Key;
        Cut += Layout->HasUnsettledBreaks() ? 1 : 0;
        ASSERT_TRUE(Settle()) << "key " << Key;
        // the lines after the key: the page's lines of the paragraph
        const std::vector<int> After = LineStarts();
        const QTextBlock Now = E->document()->begin();
        ASSERT_EQ(After, RtfBlockLineStarts(Now, Layout->TextWidth())) << "key " << Key;
        int Moved = 0; // lines that start where none started before
        for (const int At : After)
            Moved += std::binary_search(Before.begin(), Before.end(), At - 1) ? 0 : 1;
        LinesMoved = std::max(LinesMoved, Moved);
    }
    // the text moved lines far beyond a key's stretch, and keys met it
    EXPECT_GT(LinesMoved, 1000);
    EXPECT_GT(Cut, 0);
    EXPECT_EQ(E->document()->begin().text().left(24), QString(24, u'a'));
}

namespace {

// Where each of four colours' ink stands, left and right end in pixels
// (-1 where the colour does not show): red, green, blue, magenta.
struct TColourBoxes
{
    std::array<int, 4> Left{-1, -1, -1, -1}, Right{-1, -1, -1, -1};
};

TColourBoxes ColourBoxesOf(const QImage& Image)
{
    TColourBoxes boxes;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) {
            const QRgb C = Image.pixel(X, Y);
            const int R = qRed(C), G = qGreen(C), B = qBlue(C);
            int K = -1;
            if (R - G > 60 && R - B > 60)
                K = 0;
            else if (G - R > 60 && G - B > 60)
                K = 1;
            else if (B - R > 60 && B - G > 60)
                K = 2;
            else if (R - G > 60 && B - G > 60)
                K = 3;
            if (K < 0)
                continue;
            auto& L = boxes.Left[std::size_t(K)];
            auto& Rt = boxes.Right[std::size_t(K)];
            L = L < 0 ? X : std::min(L, X);
            Rt = std::max(Rt, X);
        }
    return boxes;
}

// The page's drawing of a text Width tenths of a millimetre wide at 96 dpi.
QImage PageAt96Dpi(const QString& Rtf, float Width)
{
    return DrawnPage(Rtf, TGPRectF(0, 0, Width, 300), QSize(int(std::ceil(Width / 254 * 96)) + 40, 120), 3780);
}

// The editor's own drawing of its text, from the text's corner.
QImage EditorDrawing(TMyRichEdit& Edit, int Width)
{
    QImage Image(Width + 40, 120, QImage::Format_ARGB32);
    Image.fill(Qt::white);
    QPainter P(&Image);
    QAbstractTextDocumentLayout::PaintContext Context;
    Context.cursorPosition = -1;
    Context.palette.setColor(QPalette::Text, Qt::black);
    Context.clip = QRectF(Image.rect());
    Edit.document()->documentLayout()->draw(&P, Context);
    return Image;
}

} // namespace

// A paragraph the RTF reads right to left stands so in the editor and on the
// page, and keeps its direction through "Übernehmen": its first word at the
// right, a Latin word and a number inside it read left to right, aligned
// from the right (its right alignment at the left) with its first-line
// indent at the right. Each word has its colour; the editor's words stand
// where the page's stand.
TEST_F(TMengenTextDialogFixture, AParagraphReadRightToLeftStandsSoInTheEditorAndOnThePage)
{
    const TPageLineStarts Starts;
    struct TCase
    {
        const char* Name;
        const char* Format; // the paragraph's format
        const char* Words;  // coloured 1 to 4, in their logical order
        std::array<int, 4> Order; // the colours from the left as they stand
    };
    const TCase Cases[] = {
        {"Hebrew, from the right", "\\rtlpar",
         "{\\cf1 \\u1513?\\u1500?\\u1493?\\u1501?} {\\cf2 \\u1506?\\u1493?\\u1500?\\u1501?} {\\cf3 2024} {\\cf4 Ende}",
         {3, 2, 1, 0}},
        {"Arabic, indented", "\\rtlpar\\fi1200",
         "{\\cf1 \\u1605?\\u1585?\\u1581?\\u1576?\\u1575?} {\\cf2 \\u1576?\\u1575?\\u1604?\\u1593?\\u1575?\\u1604?\\u1605?} "
         "{\\cf3 Hafen}",
         {2, 1, 0, -1}},
        {"Latin, aligned to its end at the left", "\\rtlpar\\qr", "{\\cf1 Eins} {\\cf2 zwei} {\\cf3 drei}.",
         {0, 1, 2, -1}},
        {"Hebrew, centred", "\\rtlpar\\qc", "{\\cf1 \\u1513?\\u1500?\\u1493?\\u1501?} {\\cf2 Mitte}", {1, 0, -1, -1}},
        {"left to right beside", "\\ltrpar",
         "{\\cf1 Ab} {\\cf2 \\u1513?\\u1500?\\u1493?\\u1501?} {\\cf3 \\u1506?\\u1493?\\u1500?\\u1501?} {\\cf4 zu}",
         {0, 2, 1, 3}},
    };
    const float Width = 873;
    const int Pixels = int(std::lround(Width / 254 * 96));
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QString Rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil DejaVu Sans;}}"
                                           "{\\colortbl ;\\red210\\green0\\blue0;\\red0\\green170\\blue0;"
                                           "\\red0\\green0\\blue230;\\red210\\green0\\blue210;}"
                                           "\\pard%1\\f0\\fs24 %2\\par}")
                                .arg(QString::fromLatin1(C.Format), QString::fromLatin1(C.Words));
        Feld->RtfText = Rtf;
        Feld->SetWidth(Feld->Width + (Width - Feld->GetContentWidth()));
        const QImage PageImage = PageAt96Dpi(Rtf, Width);
        SaveScreenshotFile(PageImage, QStringLiteral("mengentext-rtl-%1-seite.png").arg(&C - Cases));
        const TColourBoxes Page = ColourBoxesOf(PageImage);
        // the colours stand in the order the paragraph's direction gives
        std::vector<std::pair<int, int>> FromLeft;
        for (int K = 0; K < 4; ++K)
            if (Page.Left[std::size_t(K)] >= 0)
                FromLeft.push_back({Page.Left[std::size_t(K)], K});
        std::sort(FromLeft.begin(), FromLeft.end());
        std::array<int, 4> Order{-1, -1, -1, -1};
        for (std::size_t I = 0; I < FromLeft.size(); ++I)
            Order[I] = FromLeft[I].second;
        EXPECT_EQ(Order, C.Order) << "on the page";
        for (int Opening = 0; Opening < 2; ++Opening) {
            TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
            const QImage EditorImage = EditorDrawing(*Dialog->REText, Pixels);
            if (Opening == 0)
                SaveScreenshotFile(EditorImage, QStringLiteral("mengentext-rtl-%1-editor.png").arg(&C - Cases));
            const TColourBoxes Editor = ColourBoxesOf(EditorImage);
            for (std::size_t K = 0; K < 4; ++K) {
                EXPECT_NEAR(Editor.Left[K], Page.Left[K], 2) << "colour " << K << ", opening " << Opening;
                EXPECT_NEAR(Editor.Right[K], Page.Right[K], 2) << "colour " << K << ", opening " << Opening;
            }
            if (Opening == 0)
                SaveScreenshot(Dialog.get(), QStringLiteral("mengentext-rtl-%1").arg(&C - Cases));
            // a letter typed at the end and taken back: the dialog offers
            // "Übernehmen"
            Dialog->REText->setFocus();
            QTest::keyClick(Dialog->REText, Qt::Key_End, Qt::ControlModifier);
            TypeText(Dialog->REText, QStringLiteral("x"));
            QTest::keyClick(Dialog->REText, Qt::Key_Backspace);
            EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
            // what the dialog stored reads in the same direction
            EXPECT_EQ(Feld->RtfText.contains(QLatin1String("\\rtlpar")), QByteArray(C.Format).contains("rtlpar"));
            const TColourBoxes Stored = ColourBoxesOf(PageAt96Dpi(Feld->RtfText, Width));
            EXPECT_EQ(Stored.Left, Page.Left) << "after Übernehmen " << Opening + 1;
        }
    }
}

TEST_F(TMengenTextDialogFixture, ScreenshotsOfEveryPage)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    const char* Names[] = {"mengentext-text", "mengentext-rahmen", "mengentext-schatten", "mengentext-lage"};
    for (int Page = 0; Page < Dialog->PageControl1->count(); ++Page) {
        ShowPage(*Dialog, Page);
        ExpectShotShows(SaveScreenshot(Dialog.get(), QString::fromLatin1(Names[Page])), Dialog.get(),
                        Dialog->PageControl1->currentWidget(), QString::fromLatin1(Names[Page]));
    }
}

namespace {

// The editor's text as the reader gives it back: paragraphs joined by "\n",
// line breaks within them as "\n" too.
QString EditorText(const TMyRichEdit& Edit)
{
    QString Text = Edit.document()->toRawText();
    Text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    Text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return Text;
}

// Adds pieces From to To - 1 to the end of a document: piece N is Unit in
// format N of the formats, in turn (none given: the document's own format);
// a paragraph ends after each round of the formats.
void FillWith(QTextDocument& Document, const QString& Unit, const std::vector<QTextCharFormat>& Formats, qsizetype From,
              qsizetype To)
{
    QTextCursor Cursor(&Document);
    Cursor.movePosition(QTextCursor::End);
    Cursor.beginEditBlock();
    if (Formats.empty())
        Cursor.insertText(Unit.repeated(To - From));
    else
        for (qsizetype I = From; I < To; ++I) {
            Cursor.insertText(Unit, Formats[size_t(I) % Formats.size()]);
            if (size_t(I) % Formats.size() == Formats.size() - 1)
                Cursor.insertBlock();
        }
    Cursor.endEditBlock();
}

// Where two long texts part (a failure shows that place, not megabytes).
void ExpectSameText(const QString& Got, const QString& Want)
{
    qsizetype At = 0;
    while (At < Got.size() && At < Want.size() && Got[At] == Want[At])
        ++At;
    EXPECT_TRUE(At == Got.size() && At == Want.size())
        << "lengths " << Got.size() << " and " << Want.size() << ", first difference at " << At << ": \""
        << qPrintable(Got.mid(std::max<qsizetype>(0, At - 20), 40)) << "\" against \""
        << qPrintable(Want.mid(std::max<qsizetype>(0, At - 20), 40)) << "\"";
}

} // namespace

// The editor filled to the stored text's limit in German, in Chinese and in
// formats that change at every word (in short paragraphs: a long one is
// another test's matter): what "Übernehmen" takes reads back
// whole through the field, its record and the next opening; a few more
// letters pass the limit, and "Übernehmen" then names the limit and keeps
// the dialog open with every letter typed.
TEST_F(TMengenTextDialogFixture, WhatTheEditorTakesReadsBackWholeAndBeyondTheLimitItIsRefusedByName)
{
    std::vector<QTextCharFormat> Heavy;
    for (int I = 0; I < 24; ++I) {
        QTextCharFormat F;
        F.setFontWeight(I % 2 ? QFont::Bold : QFont::Normal);
        F.setFontItalic(I % 3 == 0);
        F.setFontUnderline(I % 5 == 0);
        F.setFontPointSize(8 + I);
        F.setForeground(QColor::fromHsv(I * 15, 255, 200));
        if (I % 4 == 0)
            F.setFontFamilies({QStringLiteral("Liberation Serif")});
        Heavy.push_back(F);
    }
    struct TCase
    {
        const char* Name;
        QString Unit;
        std::vector<QTextCharFormat> Formats;
    };
    const std::vector<TCase> Cases = {
        {"German", QStringLiteral("Die Größe der Hülle „Wüstenwind“\t– Übersicht für 12 €\n"), {}},
        {"Chinese", QStringLiteral("中文字符测试汉语我们你他的是在不了有和人这。\n"), {}},
        {"formats at every word", QStringLiteral("Wörter "), Heavy},
    };
    // 28 letters stored in four characters each
    const QString Beyond = QStringLiteral("ÄÖÜäöüß").repeated(4);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Feld->RtfText.clear();
        TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
        QTextDocument& Document = *Dialog->REText->document();
        // the stored size of a piece, measured on the first 240, then 40
        // characters of the stored text under the limit (the last ones
        // letters of one character each)
        // in rounds, each going nine tenths of the way left
        qsizetype Done = 0, Size = Dialog->REText->RtfText().size(), Most = 1;
        for (qsizetype Pieces = 240; Pieces > 0;) {
            FillWith(Document, Case.Unit, Case.Formats, Done, Done + Pieces);
            Done += Pieces;
            const qsizetype Was = std::exchange(Size, Dialog->REText->RtfText().size());
            Most = std::max(Most, (Size - Was) / Pieces + 1);
            const qsizetype Left = RtfMaxTextLength - 64 - Size;
            Pieces = Left < 3 * Most ? 0 : std::max<qsizetype>(1, Left * 9 / 10 / Most);
        }
        const qsizetype Gap = RtfMaxTextLength - Size - 40;
        ASSERT_GE(Gap, 0);
        ASSERT_LT(Gap, 1000);
        QTextCursor End(&Document);
        End.movePosition(QTextCursor::End);
        End.insertText(QString(Gap, QLatin1Char('x')));
        ASSERT_EQ(Dialog->REText->RtfText().size(), RtfMaxTextLength - 40);
        const QString Filled = EditorText(*Dialog->REText);
        ASSERT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
        TFeldMengenText Read(nullptr, nullptr, 0, 0);
        ReadTyped(FeldRecord(*Feld), [&](TReader& R) {
            R.ReadInteger();
            Read.ReadFrom(R);
        });
        EXPECT_EQ(Read.RtfText, Feld->RtfText);
        TMyRichEdit Back;
        Back.SetRtfText(Read.RtfText);
        ExpectSameText(EditorText(Back), Filled);
        EXPECT_EQ(Back.RtfText(), Feld->RtfText);
        const QString Accepted = Feld->RtfText;

        // opened again: the same text, and a few letters typed at its end
        TOpenFeldDialog Again(*Dialog, Feld.get(), &View, TDlgFeldMengenText::pgTextInfos);
        ExpectSameText(EditorText(*Dialog->REText), Filled);
        Dialog->REText->setFocus();
        QTest::keyClick(Dialog->REText, Qt::Key_End, Qt::ControlModifier);
        TypeText(Dialog->REText, Beyond);
        QString Told;
        WhenShown([&](QDialog* Message) {
            Told = MessageText(Message);
            Message->done(QDialog::Accepted);
        });
        EXPECT_FALSE(Again.Press(Dialog->FraDlgButtons->BtnUebernehmen).has_value()) << "the dialog closed";
        EXPECT_TRUE(Told.contains(QStringLiteral("höchstens 4 MB"))) << qPrintable(Told);
        ExpectSameText(EditorText(*Dialog->REText), Filled + Beyond);
        // "Zuweisen" is refused as well; "Verwerfen" keeps what was taken
        Told.clear();
        WhenShown([&](QDialog* Message) {
            Told = MessageText(Message);
            Message->done(QDialog::Accepted);
        });
        Click(Dialog->FraDlgButtons->BtnZuweisen);
        QApplication::processEvents();
        EXPECT_TRUE(Told.contains(QStringLiteral("höchstens 4 MB"))) << qPrintable(Told);
        EXPECT_FALSE(Again.End(Dialog->FraDlgButtons->BtnVerwerfen));
        EXPECT_EQ(Feld->RtfText, Accepted);
    }
}

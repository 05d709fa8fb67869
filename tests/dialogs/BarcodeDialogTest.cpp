// The barcode field's dialog on a real barcode field: every setting reaches
// the field and "Verwerfen" gives it back byte for byte; the symbology
// chooses between the EAN options and the plain-text line; the code text
// repaints once typing pauses; a margin beyond 100 mm is refused; a field
// outside any area opens without its position page.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/TLongLineEdit.h"
#include "dialogs/fields/TDlgFeldStrichcode.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraSchrift.h"
#include "document/TFeldStrichcode.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Members are destroyed from the last to the first: the dialog goes before the field it edits, and
// the field before the scene that holds its area. The scene is a member here, so Feld means the
// barcode field and not the scene's own.
struct TBarcodeDialogFixture : ::testing::Test
{
    TAreaFieldScene Scene;
    std::unique_ptr<TFeldStrichcode> Feld;
    std::unique_ptr<TDlgFeldStrichcode> Dialog;

    // The symbology is left as the constructor sets it; the tests below rely on that being an EAN
    // kind.
    void SetUp() override
    {
        Feld = std::make_unique<TFeldStrichcode>(Scene.Area, nullptr, 0, 0);
        PlaceField(*Feld, 500, 250);
        Feld->CodeText = QStringLiteral("4006381333931");
        Feld->IsNew = false;
        Dialog = std::make_unique<TDlgFeldStrichcode>(&Scene.Main);
    }
};

// The edit's text replaced by Text, typed key by key.
void ReplaceText(QWidget* Edit, const QString& Text)
{
    // Ctrl+A selects the old text and the first key typed replaces it. With an empty Text no key
    // follows, so the old text merely stays selected, ready to be overwritten by a paste.
    Edit->setFocus();
    QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Edit, Text);
}

using TBarcodeCase = TPageCase<TDlgFeldStrichcode, TFeldStrichcode>;

} // namespace

TEST_F(TBarcodeDialogFixture, EverySettingReachesTheFieldAndVerwerfenGivesItBackByteForByte)
{
    using D = TDlgFeldStrichcode;
    using F = const TFeldStrichcode&;
    // The plain-text controls sit on the notebook page that Code 39 brings up, so the rows that
    // use them choose this kind first. The lambda captures nothing and is copied into those rows.
    const auto Code39 = [](D& Dlg) { ChooseComboItem(Dlg.CBBarcodeType, scCode39); };
    // Margins are stored in tenths of a millimetre: "3,46" is 34.6 tenths and is rounded to 35,
    // and "100", the largest margin allowed, becomes 1000. The characters to drop lose their outer
    // blanks, so " -/ " arrives as "-/". Chosen colours carry a full alpha byte: 0xFF0000FF is
    // alpha FF, red 00, green 00 and blue FF.
    const std::vector<TBarcodeCase> Cases = {
        {"code text", D::pgStrichcodeInfos, [](D& Dlg) { ReplaceText(Dlg.EdtText, QStringLiteral("ABC-42")); },
         [](F f) { return f.CodeText == QStringLiteral("ABC-42"); }},
        {"kind", D::pgStrichcodeInfos, Code39, [](F f) { return f.Symbology == scCode39; }},
        {"horizontal margin rounded to tenths", D::pgStrichcodeInfos,
         [](D& Dlg) { TypeInto(Dlg.FIHorzAbstand, QStringLiteral("3,46")); }, [](F f) { return f.MarginH == 35.0f; }},
        {"vertical margin", D::pgStrichcodeInfos, [](D& Dlg) { TypeInto(Dlg.FIVertAbstand, QStringLiteral("100")); },
         [](F f) { return f.MarginV == 1000.0f; }},
        {"without blanks", D::pgStrichcodeInfos, [](D& Dlg) { Click(Dlg.CBOhneBlanks); },
         [](F f) { return f.RemoveSpaces; }},
        {"characters to drop, trimmed", D::pgStrichcodeInfos,
         [](D& Dlg) { ReplaceText(Dlg.EdtOhneTrenner, QStringLiteral(" -/ ")); },
         [](F f) { return f.StripChars == QStringLiteral("-/"); }},
        {"EAN standard height off", D::pgStrichcodeInfos, [](D& Dlg) { Click(Dlg.CBEANNormHoehe); },
         [](F f) { return !f.EANStandardHeight; }},
        {"EAN placement", D::pgStrichcodeInfos, [](D& Dlg) { ChooseComboItem(Dlg.CBEANVertLage, 2); },
         [](F f) { return f.EANVertAlign == 2; }},
        {"plain text off", D::pgStrichcodeInfos, [Code39](D& Dlg) { Code39(Dlg); Click(Dlg.CBTextAusgeben); },
         [](F f) { return !f.ShowText; }},
        {"text above", D::pgStrichcodeInfos, [Code39](D& Dlg) { Code39(Dlg); Click(Dlg.RBTextOben); },
         [](F f) { return f.TextAbove; }},
        {"text distance", D::pgStrichcodeInfos,
         [Code39](D& Dlg) { Code39(Dlg); TypeInto(Dlg.FIVertTextAbst, QStringLiteral("1,2")); },
         [](F f) { return f.TextDistance == 12.0f; }},
        {"text alignment", D::pgStrichcodeInfos, [Code39](D& Dlg) { Code39(Dlg); ChooseComboItem(Dlg.CBTextHorzAusr, 0); },
         [](F f) { return f.TextAlign == 0; }},
        {"bar colour opaque", D::pgStrichcodeInfos, [](D& Dlg) { ChooseBlue(Dlg.CBBarColor); },
         [](F f) { return f.BarColour == 0xFF0000FFu; }},
        {"background colour", D::pgStrichcodeInfos, [](D& Dlg) { ChooseBlue(Dlg.CBBackColor); },
         [](F f) { return f.BackColour == 0xFF0000FFu; }},
        {"own font", D::pgSchrift, [](D& Dlg) { Click(Dlg.FraSchrift->RBFontDefined); },
         [](F f) { return !f.UseAreaFont; }},
        {"own font size", D::pgSchrift,
         [](D& Dlg) {
             // The radio button comes first, since the size belongs to the field's own font; the
             // row then checks both the switch and the size.
             Click(Dlg.FraSchrift->RBFontDefined);
             TypeInto(Dlg.FraSchrift->FIFontSize, QStringLiteral("17"));
         },
         [](F f) { return !f.UseAreaFont && f.BarcodeFont.GetSize() == 17.0f; }},
        {"width", D::pgLageGroesse, [](D& Dlg) { TypeInto(Dlg.FraLageGroesse->FIWidth, QStringLiteral("61")); },
         [](F f) { return f.Width == 610.0f; }},
    };
    // The rows share one field and one dialog. Check boxes toggle, so a row that was not fully
    // taken back would turn a later click into its opposite.
    ExpectEachChangeThenDiscard(*Dialog, *Feld, Scene.View, Cases);
}

TEST_F(TBarcodeDialogFixture, TheKindChoosesBetweenTheEanOptionsAndThePlainTextLine)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    // No kind was chosen yet, so this also pins down that a new field starts with an EAN kind.
    EXPECT_EQ(Dialog->Notebook1->currentIndex(), int(TDlgFeldStrichcode::nbEAN));
    // The box starts checked. Clearing it must disable the placement panel and the combo box in
    // it, and the second click must enable the combo box again.
    Click(Dialog->CBEANNormHoehe);
    EXPECT_FALSE(Dialog->PnEANVertLage->isEnabled());
    EXPECT_FALSE(Dialog->CBEANVertLage->isEnabled());
    Click(Dialog->CBEANNormHoehe);
    EXPECT_TRUE(Dialog->CBEANVertLage->isEnabled());
    ChooseComboItem(Dialog->CBBarcodeType, scCode39);
    EXPECT_EQ(Dialog->Notebook1->currentIndex(), int(TDlgFeldStrichcode::nbNormal));
    // With the plain text switched off, its position can no longer be chosen.
    Click(Dialog->CBTextAusgeben);
    EXPECT_FALSE(Dialog->RBTextOben->isEnabled());
    // Going back to an EAN kind must bring its page forward even though the plain text was left
    // switched off.
    ChooseComboItem(Dialog->CBBarcodeType, scEAN8);
    EXPECT_EQ(Dialog->Notebook1->currentIndex(), int(TDlgFeldStrichcode::nbEAN));
    EXPECT_EQ(Dialog->CBBarcodeType->currentText(), QStringLiteral("EAN-Code 8"));
}

// The field takes the text at every key, while the repaint waits for a timer that each further key
// puts off. Eight keys therefore lead to one repaint and not to eight.
TEST_F(TBarcodeDialogFixture, TypingTheCodeRepaintsOnceHalfASecondAfterTheLastKey)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    ReplaceText(Dialog->EdtText, QStringLiteral("96385074"));
    EXPECT_EQ(Feld->CodeText, QStringLiteral("96385074"));
    // Zero also shows that opening the dialog does not repaint the view by itself.
    EXPECT_EQ(Scene.View.Repaints, 0);
    EXPECT_TRUE(Dialog->Timer1->isActive());
    // The 3000 ms are only an upper limit; the wait ends as soon as the first repaint is counted.
    RunEventsUntil([&] { return Scene.View.Repaints > 0; }, 3000);
    EXPECT_EQ(Scene.View.Repaints, 1);
    // 700 ms is longer than the half-second pause, so a timer that fired again would show up as a
    // second repaint.
    QTest::qWait(700);
    EXPECT_EQ(Scene.View.Repaints, 1);
    // Closing while the preview waits runs it while the field is bound.
    QTest::keyClicks(Dialog->EdtText, QStringLiteral("1"));
    // The "1" has started the timer again. Accepting at once must run the waiting repaint exactly
    // once, which takes the count from 1 to 2.
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    EXPECT_EQ(Scene.View.Repaints, 2);
    EXPECT_EQ(Feld->CodeText, QStringLiteral("963850741"));
}

// A code text pasted in of more than a line edit holds (32,767 characters),
// in mixed scripts, reaches the field whole with what is typed after it, and
// a key lays out only the part of the line that shows.
TEST_F(TBarcodeDialogFixture, ALongCodeTextPastedInIsKeptWholeAndAKeyLaysOutOnlyWhatShows)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    // The phrase mixes combining accents, right-to-left Arabic and a character outside the basic
    // plane. It is cut at 40,000 UTF-16 units, well beyond 32,767.
    QString Long = QString::fromUtf8("Köln e\u0301te\u0301 東京の歌 مرحبا Ελληνικά ща\u0301стье 🎵 ").repeated(1000).left(40000);
    // left() counts UTF-16 units and may cut the note symbol's surrogate pair in two. Half a pair
    // is not valid text, so it is dropped before the string serves as the expected value.
    if (Long.back().isHighSurrogate())
        Long.chop(1);
    QGuiApplication::clipboard()->setText(Long);
    // Looked up by name as a plain widget, so the text checks do not depend on the class of the
    // edit; the cast further down tests that separately.
    QWidget* Edit = Dialog->findChild<QWidget*>(QStringLiteral("EdtText"));
    ASSERT_NE(Edit, nullptr);
    // Only selects the old code, so the paste replaces it instead of being added to it.
    ReplaceText(Edit, QString());
    QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(Edit, QStringLiteral("X"));
    EXPECT_EQ(Feld->CodeText.size(), Long.size() + 1);
    // EXPECT_TRUE on the comparison keeps two texts of 40,000 characters out of a failure message.
    EXPECT_TRUE(Feld->CodeText == Long + QStringLiteral("X"));
    auto* Line = qobject_cast<TLongLineEdit*>(Edit);
    ASSERT_NE(Line, nullptr) << "the code text is laid out whole at every key";
    // The line now holds about 40,000 units, so a bound of 5000 can be met only if a part of it is
    // laid out.
    EXPECT_LE(Line->LaidOutLength(), 5000);
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    // Checked again after closing, as accepting must not shorten the text either.
    EXPECT_TRUE(Feld->CodeText == Long + QStringLiteral("X"));
}

TEST_F(TBarcodeDialogFixture, AMarginBeyondOneHundredMillimetresIsRefused)
{
    const QByteArray Before = FeldRecord(*Feld);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    QString Message;
    WhenShownOver(Dialog.get(), [&](QDialog* M) {
        Message = MessageWindowText(M);
        M->done(1);
    });
    // One tenth above the limit, and left in the input, so that pressing "Übernehmen" is what
    // triggers the check.
    TypeInto(Dialog->FIHorzAbstand, QStringLiteral("100,1"), false);
    EXPECT_FALSE(Open.Press(Dialog->FraDlgButtons->BtnUebernehmen).has_value());
    RunEventsUntil([&] { return !Message.isEmpty(); });
    EXPECT_TRUE(Message.contains(Decimal(QStringLiteral("zwischen 0,0 und 100,0 liegen!")))) << Message.toStdString();
    // 25 is the margin a new field has; the refused value never reached it.
    EXPECT_EQ(Feld->MarginH, 25.0f);
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

// One dialog object serves three openings in turn. The inner blocks end one opening before the
// next begins, and the page hidden for the field without an area has to come back afterwards.
TEST_F(TBarcodeDialogFixture, AFieldOutsideAnyAreaOpensWithoutThePositionPage)
{
    {
        // Leaves the position page current, so the next opening starts from a page that it has to
        // hide.
        TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, TDlgFeldStrichcode::pgLageGroesse);
        EXPECT_EQ(Dialog->PageControl1->currentIndex(), int(TDlgFeldStrichcode::pgLageGroesse));
        EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    }
    // The null first argument is the area, the one the fixture fills with Scene.Area.
    TFeldStrichcode Loose(nullptr, nullptr, 0, 0);
    Loose.IsNew = false;
    {
        // With -1 no page is asked for, and the dialog must come up on the first one rather than
        // on the hidden page used last.
        TOpenFeldDialog Open(*Dialog, &Loose, &Scene.View, -1);
        EXPECT_EQ(Dialog->PageControl1->currentIndex(), 0);
        EXPECT_FALSE(Dialog->PageControl1->isTabVisible(TDlgFeldStrichcode::pgLageGroesse));
    }
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, TDlgFeldStrichcode::pgLageGroesse);
    EXPECT_TRUE(Dialog->PageControl1->isTabVisible(TDlgFeldStrichcode::pgLageGroesse));
}

TEST_F(TBarcodeDialogFixture, ScreenshotsOfEveryPage)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    ExpectShotShows(SaveScreenshot(Dialog.get(), QStringLiteral("strichcode-ean")), Dialog.get(),
                    Dialog->PageControl1->currentWidget(), QStringLiteral("strichcode-ean"));
    // The same page again with a kind other than EAN, so the two shots differ in the controls for
    // the symbology.
    ChooseComboItem(Dialog->CBBarcodeType, scCode128B);
    ExpectShotShows(SaveScreenshot(Dialog.get(), QStringLiteral("strichcode-code128")), Dialog.get(),
                    Dialog->PageControl1->currentWidget(), QStringLiteral("strichcode-code128"));
    // Page 0 already has its two shots, so the names begin with page 1 and are read at Page - 1.
    const char* Names[] = {"strichcode-schrift", "strichcode-lage-groesse"};
    for (int Page = 1; Page < 3; ++Page) {
        ShowPage(*Dialog, Page);
        ExpectShotShows(SaveScreenshot(Dialog.get(), QString::fromLatin1(Names[Page - 1])), Dialog.get(),
                        Dialog->PageControl1->currentWidget(), QString::fromLatin1(Names[Page - 1]));
    }
}

// The memo of a field's text with a long text: a key, a paste and its undo
// lay out only the lines they move and the lines in view, never the whole
// paragraph, and the lines stay where a fresh memo breaks the same text; in
// the text field's dialog a key typed after a megabyte of one paragraph
// reaches the field whole.
#include "common/FeldDialogKit.h"
#include "dialogs/fields/TDlgFeldText.h"
#include "dialogs/frames/TFraText.h"
#include "dialogs/frames/TTextMemo.h"
#include "document/TFeldText.h"
#include "foundation/services/TDataID.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Characters a key may lay out: the lines it moves and the lines in view,
// with room to spare; the whole paragraph is hundreds of times more.
constexpr qsizetype KeyWork = 24000;

QString Repeated(const QString& Unit, qsizetype Size)
{
    return Unit.repeated(Size / Unit.size() + 1).left(Size);
}

struct TMemoText
{
    const char* Name;
    QString Text;
};

std::vector<TMemoText> MemoTexts()
{
    return {
        {"one paragraph", Repeated(QStringLiteral("Die Hülle für die neue Sammlung trägt den Titel Wüstenwind "), 1000000)},
        {"one paragraph with tabs",
         Repeated(QStringLiteral("Gesang der Dünen über dem stillen Wasser am Abend des langen Tages\t3:45 "), 400000)},
        {"many lines", Repeated(QStringLiteral("Die Hülle für die neue Sammlung trägt den Titel Wüstenwind\n"), 400000)},
        {"one word", Repeated(QStringLiteral("Wüstenwind"), 300000)},
        {"mixed scripts with combining marks",
         Repeated(QString::fromUtf8("Cafe\u0301 na\u0308ive 東京の夜 שלום עולם Ελληνικά x\u0323\u0307 "), 300000)},
    };
}

struct TShownMemo
{
    QWidget Window;
    TTextMemo* Memo = new TTextMemo(&Window);
    explicit TShownMemo(bool Wrap)
    {
        Memo->setGeometry(0, 0, 320, 200);
        // as the dialogs show it
        Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Memo->SetWrapping(Wrap);
        Window.resize(320, 200);
        Window.show();
        Memo->setFocus();
        QCoreApplication::processEvents();
    }
};

// The key's work done: the memo shown again at once; then the lines joined
// to old ones are broken again as the memo does while it waits for input.
qsizetype WorkShown(TTextMemo& Memo)
{
    Memo.viewport()->repaint();
    const qsizetype Work = Memo.LaidOutChars();
    while (!Memo.LinesSettled())
        QCoreApplication::processEvents();
    return Work;
}

// A memo of the same size given the text whole breaks its lines as Memo
// shows them; else where they part.
::testing::AssertionResult LinesAsFresh(const TTextMemo& Memo)
{
    TShownMemo Fresh(Memo.Wrapping());
    Fresh.Memo->setFont(Memo.font());
    Fresh.Memo->SetFieldText(Memo.FieldText());
    const std::vector<qsizetype>& A = Memo.LineStarts();
    const std::vector<qsizetype>& B = Fresh.Memo->LineStarts();
    if (A == B)
        return ::testing::AssertionSuccess();
    std::size_t I = 0;
    while (I < A.size() && I < B.size() && A[I] == B[I])
        ++I;
    auto Around = [I](const std::vector<qsizetype>& V) {
        std::string S;
        for (std::size_t K = I > 2 ? I - 2 : 0; K < V.size() && K < I + 4; ++K)
            S += std::to_string(V[K]) + " ";
        return S;
    };
    return ::testing::AssertionFailure() << "lines part at line " << I << " of " << A.size() << "/" << B.size()
                                         << ": shown " << Around(A) << "fresh " << Around(B);
}

} // namespace

TEST(TextMemo, KeysPastesAndUndoLayOutOnlyTheLinesTheyMoveAndTheLinesStayAsAFreshMemoBreaksThem)
{
    for (const bool Wrap : {true, false}) {
        for (const TMemoText& T : MemoTexts()) {
            SCOPED_TRACE(std::string(T.Name) + (Wrap ? ", wrapped" : ", not wrapped"));
            TShownMemo Shown(Wrap);
            TTextMemo& Memo = *Shown.Memo;
            Memo.SetFieldText(T.Text);
            QCoreApplication::processEvents();
            ASSERT_GT(Memo.LineCount(), 1000);
            QString Expected = T.Text;

            // a key at the end, then in the middle: a word typed, a letter
            // taken back
            QTest::keyClick(&Memo, Qt::Key_End, Qt::ControlModifier);
            Memo.ResetLaidOut();
            QTest::keyClicks(&Memo, QStringLiteral("x"));
            EXPECT_LE(WorkShown(Memo), KeyWork) << "a key at the end";
            Expected += QStringLiteral("x");
            const qsizetype Middle = Expected.size() / 2;
            Memo.SetCursorPosition(Middle);
            QCoreApplication::processEvents();
            Memo.ResetLaidOut();
            for (const QChar C : QStringLiteral("Wort ")) {
                Memo.ResetLaidOut();
                QTest::keyClicks(&Memo, QString(C));
                EXPECT_LE(WorkShown(Memo), KeyWork) << "a letter in the middle";
            }
            Memo.ResetLaidOut();
            QTest::keyClick(&Memo, Qt::Key_Backspace);
            EXPECT_LE(WorkShown(Memo), KeyWork) << "a backspace in the middle";
            Expected.insert(Middle, QStringLiteral("Wort"));
            ASSERT_TRUE(Memo.Text() == Expected);
            EXPECT_TRUE(LinesAsFresh(Memo));

            // 250 KB pasted in the middle costs what it brought; its undo
            // costs a key
            const QString Pasted = Repeated(QStringLiteral("Gesang der Dünen "), 250000);
            QGuiApplication::clipboard()->setText(Pasted);
            Memo.ResetLaidOut();
            QTest::keyClick(&Memo, Qt::Key_V, Qt::ControlModifier);
            EXPECT_LE(WorkShown(Memo), 2 * Pasted.size() + KeyWork) << "the paste";
            ASSERT_EQ(Memo.Text().size(), Expected.size() + Pasted.size());
            EXPECT_TRUE(LinesAsFresh(Memo));
            Memo.ResetLaidOut();
            QTest::keyClick(&Memo, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_LE(WorkShown(Memo), KeyWork) << "the paste's undo";
            ASSERT_TRUE(Memo.Text() == Expected);
            EXPECT_TRUE(LinesAsFresh(Memo));
            QString Stored = Expected;
            EXPECT_TRUE(Memo.FieldText() == Stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
        }
    }
}

TEST(TextMemo, AKeyAfterAMegabyteOfOneParagraphInTheTextFieldsDialogReachesTheFieldWhole)
{
    if (!ConstantTextField)
        BuildDataFieldCatalogue();
    TLayoutDocument Doc;
    Doc.Layout().ApplyBlattInfo(*BlaetterPool().Add(TBlattInfo::CreateForKind(2)));
    auto Feld = std::make_unique<TFeldText>(Doc.Layout().GetSeite(2)->GetBereich(0), nullptr, 0, 0);
    PlaceField(*Feld, 400, 200);
    Feld->IsNew = false;
    const QString Long = Repeated(QStringLiteral("Die Hülle für die neue Sammlung trägt den Titel Wüstenwind "), 1000000);
    Feld->SetText(Long);
    QWidget Main;
    Main.setGeometry(50, 50, 1000, 760);
    Main.show();
    TRecordingView View(&Main);
    TDlgFeldText Dialog(&Main);
    TOpenFeldDialog Open(Dialog, Feld.get(), &View, TDlgFeldText::pgTextInfos);
    QCoreApplication::processEvents();
    TTextMemo* Memo = Dialog.FraText->MmText;
    ASSERT_TRUE(Memo->isVisible());
    Memo->setFocus();
    QTest::keyClick(Memo, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    for (const QChar C : QStringLiteral("Ende")) {
        Memo->ResetLaidOut();
        QTest::keyClicks(Memo, QString(C));
        EXPECT_LE(WorkShown(*Memo), KeyWork);
    }
    // the end of the paragraph shows wrapped, a word selected
    QTest::keyClick(Memo, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    SaveScreenshot(&Dialog, QStringLiteral("textmemo-megabyte-paragraph"));
    EXPECT_EQ(Memo->SelectedText(), QStringLiteral("HülleEnde"));
    EXPECT_TRUE(Feld->Text == Long + QStringLiteral("Ende"));
}

// Opening a text of megabytes lays out the lines in view, not the whole
// text; the rest is broken a stretch at a time while the memo waits for
// input, each turn a key's worth, and a key typed meanwhile costs a key. Once
// all is broken the lines are where a memo breaks the text from its start.
TEST(TextMemo, OpeningALongTextBreaksTheLinesInViewAndTheRestAStretchAtATimeWhileItWaits)
{
    constexpr qsizetype OpenWork = 100000;
    const std::vector<TMemoText> Texts = {
        {"mixed scripts with combining marks",
         Repeated(QString::fromUtf8("Köln e\u0301te\u0301 na\u0308he 東京の歌 مرحبا بالعالم Ελληνικά ща\u0301стье "), 1000000)},
        {"one word", Repeated(QStringLiteral("Wüstenwind"), 1000000)},
        {"many lines", Repeated(QStringLiteral("Die Hülle für die neue Sammlung trägt den Titel Wüstenwind\n"), 1000000)},
    };
    for (const bool Wrap : {true, false}) {
        for (const TMemoText& T : Texts) {
            SCOPED_TRACE(std::string(T.Name) + (Wrap ? ", wrapped" : ", not wrapped"));
            TShownMemo Shown(Wrap);
            TTextMemo& Memo = *Shown.Memo;
            Memo.ResetLaidOut();
            Memo.SetFieldText(T.Text);
            Memo.SetCursorPosition(T.Text.size());
            Memo.viewport()->repaint();
            EXPECT_LE(Memo.LaidOutChars(), OpenWork) << "opened with the caret at the end";
            EXPECT_FALSE(Memo.LinesSettled());

            // a key while the lines are being broken, at the end and at the
            // start
            Memo.ResetLaidOut();
            QTest::keyClicks(&Memo, QStringLiteral("x"));
            Memo.viewport()->repaint();
            EXPECT_LE(Memo.LaidOutChars(), KeyWork) << "a key at the end";
            Memo.SetCursorPosition(0);
            Memo.ResetLaidOut();
            QTest::keyClicks(&Memo, QStringLiteral("y"));
            Memo.viewport()->repaint();
            EXPECT_LE(Memo.LaidOutChars(), KeyWork) << "a key at the start";
            qsizetype Turns = 0, Most = 0;
            while (!Memo.LinesSettled()) {
                Memo.ResetLaidOut();
                QCoreApplication::processEvents();
                Most = std::max(Most, Memo.LaidOutChars());
                ++Turns;
            }
            EXPECT_LE(Most, KeyWork) << "a turn of the event loop";
            EXPECT_GT(Turns, 10);
            ASSERT_TRUE(Memo.Text() == QStringLiteral("y") + T.Text + QStringLiteral("x"));
            EXPECT_TRUE(LinesAsFresh(Memo));
        }
    }
}

// Two long pastes, the second further on while the lines of the first are
// still being broken: once all is broken the lines of both are where a memo
// breaks the text from its start.
TEST(TextMemo, ASecondLongPasteWhileTheFirstIsBrokenLeavesNoLineGuessed)
{
    for (const bool Wrap : {true, false}) {
        SCOPED_TRACE(Wrap ? "wrapped" : "not wrapped");
        TShownMemo Shown(Wrap);
        TTextMemo& Memo = *Shown.Memo;
        Memo.SetFieldText(Repeated(QStringLiteral("Die Hülle für die neue Sammlung trägt den Titel Wüstenwind\n"), 400000));
        ASSERT_GT(Memo.LineCount(), 1000);
        const QString Pasted = Repeated(QString::fromUtf8("Gesang der Dünen 東京の歌 e\u0301te\u0301 "), 200000);
        QGuiApplication::clipboard()->setText(Pasted);
        Memo.SetCursorPosition(1000);
        QTest::keyClick(&Memo, Qt::Key_V, Qt::ControlModifier);
        EXPECT_FALSE(Memo.LinesSettled());
        Memo.SetCursorPosition(Memo.Text().size() - 1000);
        QTest::keyClick(&Memo, Qt::Key_V, Qt::ControlModifier);
        while (!Memo.LinesSettled())
            QCoreApplication::processEvents();
        EXPECT_TRUE(LinesAsFresh(Memo));
    }
}

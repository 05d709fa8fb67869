// The special-character picker as the text inputs open it: symbol mode
// starts on a symbol font with only symbol fonts listed, a character of the
// caller's own font is inserted without a question, one of another font
// asks whether that font is taken over, and cancelling inserts nothing.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/TCharListBox.h"
#include "controls/TImgButton.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/frames/TDlgSonderzeichen.h"
#include "text/TFontInfo.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace {

// Double-clicks the cell of Code in the picker's grid.
void PickCharacter(TDlgSonderzeichen* D, quint8 Code)
{
    const QPoint At = D->CharListBox1->CellRect(Code).center();
    QTest::mouseDClick(D->CharListBox1, Qt::LeftButton, Qt::NoModifier, At);
}

void ChooseFamily(TDlgSonderzeichen* D, const QString& Family)
{
    const int Index = D->CBFontname->findText(Family);
    ASSERT_GE(Index, 0) << Family.toStdString();
    D->CBFontname->setCurrentIndex(Index);
}

} // namespace

TEST(SonderzeichenTest, PickingFromTheOwnOrAnotherFont)
{
    struct TCase
    {
        const char* Name;
        const char* Picked;  // the family the character is picked from
        int Answer;          // to "Schriftart geändert ...", 0 when none comes
        int Result;
        const char* FontAfter;
    };
    const TCase Cases[] = {
        {"own font", "Liberation Sans", 0, 1, "Liberation Sans"},
        {"another font, keep own", "Liberation Serif", 7, 1, "Liberation Sans"},
        {"another font, take it", "Liberation Serif", 6, 6, "Liberation Serif"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        QString Font = QStringLiteral("Liberation Sans");
        QString Character;
        bool Asked = false;
        WhenShown([&](QDialog* W) {
            auto* D = static_cast<TDlgSonderzeichen*>(W);
            EXPECT_EQ(D->windowTitle(), QStringLiteral("Sonderzeichen einfügen:"));
            D->GBFontFamilies->BtnAllFamilies->click();
            ChooseFamily(D, QString::fromLatin1(C.Picked));
            if (C.Answer != 0)
                WhenShown([&](QDialog* M) {
                    Asked = true;
                    EXPECT_EQ(M->windowTitle(), QStringLiteral("Schriftart geändert ..."));
                    M->done(C.Answer);
                }, 5000, D);
            SaveScreenshot(D, QStringLiteral("special-characters"));
            PickCharacter(D, 0xA9);
        });
        EXPECT_EQ(TDlgSonderzeichen::Execute(Font, Character, false, true), C.Result);
        RunEventsUntil([&] { return C.Answer == 0 || Asked; });
        EXPECT_EQ(Character, QString::fromUtf8("©"));
        EXPECT_EQ(Font, QString::fromLatin1(C.FontAfter));
        EXPECT_EQ(Asked, C.Answer != 0);
    }
}

TEST(SonderzeichenTest, SymbolModeAndCancelling)
{
    QString Font = QStringLiteral("Liberation Sans");
    QString Character = QStringLiteral("x");
    WhenShown([&](QDialog* W) {
        auto* D = static_cast<TDlgSonderzeichen*>(W);
        EXPECT_EQ(D->windowTitle(), QStringLiteral("Symbol einfügen:"));
        EXPECT_FALSE(D->GBFontFamilies->isEnabled());
        EXPECT_EQ(D->KindFilter, 1 << FontKindSymbol);
        EXPECT_EQ(D->CurrentFamily(), QStringLiteral("Wingdings"));
        for (int I = 0; I < D->CBFontname->Count(); ++I)
            if (D->CBFontname->Item(I) != QStringLiteral("Wingdings"))
                EXPECT_EQ(D->CBFontname->Object(I), FontKindSymbol) << D->CBFontname->Item(I).toStdString();
        D->close();
    });
    EXPECT_EQ(TDlgSonderzeichen::Execute(Font, Character, true, true), 2);
    EXPECT_EQ(Character, QStringLiteral("x"));
    EXPECT_EQ(Font, QStringLiteral("Liberation Sans"));

    // Font not selectable (the separator edit): only the caller's font.
    WhenShown([&](QDialog* W) {
        auto* D = static_cast<TDlgSonderzeichen*>(W);
        EXPECT_FALSE(D->CBFontname->isEnabled());
        EXPECT_FALSE(D->GBFontFamilies->isEnabled());
        EXPECT_EQ(D->CBFontname->Text(), QStringLiteral("Liberation Sans"));
        D->BtnClose->click();
    });
    EXPECT_EQ(TDlgSonderzeichen::Execute(Font, Character, false, false), 2);
}

TEST(SonderzeichenTest, TheClosedFamilyBoxShowsTheChosenName)
{
    QString Font = QStringLiteral("Liberation Sans");
    QString Character;
    int Ink = -1;
    WhenShown([&](QDialog* W) {
        auto* D = static_cast<TDlgSonderzeichen*>(W);
        D->GBFontFamilies->BtnAllFamilies->click();
        ChooseFamily(D, QStringLiteral("Liberation Serif"));
        // The box keeps the focus after the choice.
        QApplication::setActiveWindow(D);
        D->CBFontname->setFocus();
        QCoreApplication::processEvents();
        const QImage Box = D->CBFontname->grab().toImage();
        SaveScreenshot(D->CBFontname, QStringLiteral("special-characters-closed-box"));
        // The name right of the kind icon, up to the arrow.
        Ink = 0;
        for (int Y = 2; Y < Box.height() - 2; ++Y)
            for (int X = 26; X < Box.width() - 30; ++X)
                Ink += qGray(Box.pixel(X, Y)) < 110 ? 1 : 0;
        D->BtnClose->click();
    });
    EXPECT_EQ(TDlgSonderzeichen::Execute(Font, Character, false, true), 2);
    EXPECT_GT(Ink, 30);
}

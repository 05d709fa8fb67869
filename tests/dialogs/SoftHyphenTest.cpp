// A field text keeps what the user typed: a real "¦" and "Þ" stay
// characters, Ctrl + minus gives a soft hyphen and a protected space stays
// protected, through the text memo, the field and the document file.
#include "common/FeldDialogKit.h"
#include "dialogs/frames/TTextMemo.h"
#include "document/TFeldText.h"
#include "document/FeldFactory.h"
#include "document/TFelder.h"
#include "platform/base/Cp1252.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SoftHyphenTest, TypedTextRoundTripsThroughMemoFieldAndDocumentFile)
{
    RegisterStandardFeldKinds();
    TAreaFieldScene Scene;
    TTextMemo Memo(&Scene.Main);
    Memo.setGeometry(10, 10, 300, 120);
    Memo.show();
    Memo.setFocus();
    QTest::keyClicks(&Memo, QString::fromUtf8("Pfeil¦Þorn"));
    QTest::keyClick(&Memo, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClicks(&Memo, QString::fromUtf8("blume\u00A0Nr."));
    QTest::keyClick(&Memo, Qt::Key_Return);
    QTest::keyClicks(&Memo, QStringLiteral("7"));
    const QString Typed = QString::fromUtf8("Pfeil¦Þorn\u00ADblume\u00A0Nr.\r\n7");
    ASSERT_EQ(Memo.FieldText(), Typed);

    QTemporaryDir Dir;
    const QString Base = Dir.filePath(QStringLiteral("Trennung"));
    {
        TLayoutDocument Doc;
        Doc.Layout().ApplyBlattInfo(*BlaetterPool().Add(TBlattInfo::CreateForKind(2)));
        auto F = std::make_unique<TFeldText>(Doc.Layout().GetSeite(2)->GetBereich(0), nullptr, 100, 100);
        F->SetText(Memo.FieldText());
        Doc.Felder(2).AddFeld(std::move(F));
        Doc.Save(Base, false);
    }
    TLayoutDocument Loaded;
    Loaded.Load(Base + QStringLiteral(".mvk"));
    ASSERT_EQ(Loaded.Felder(2).Count(), 1);
    const auto& F = dynamic_cast<TFeldText&>(*Loaded.Felder(2).Items(0));
    EXPECT_EQ(F.Text, Typed);
    // Shown again in the memo, the text is the same.
    Memo.SetFieldText(F.Text);
    EXPECT_EQ(Memo.FieldText(), Typed);
    EXPECT_EQ(Memo.FieldText().count(SoftHyphenChar), 1);
    EXPECT_EQ(Memo.FieldText().count(ProtectedSpaceChar), 1);
}

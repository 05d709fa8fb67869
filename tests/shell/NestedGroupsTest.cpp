// Groups nested far deeper than anyone groups by hand, from a document file
// and from the clipboard: the program reports a read error and keeps the
// open document as it was.
#include "MainWindowFixture.h"
#include "common/ModalWindow.h"
#include "document/FieldClipboard.h"
#include "document/TFeldGruppe.h"
#include "document/TUndoList.h"
#include "pictures/TExtClipboard.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TNestedGroupsFixture : TMainWindowFixture
{
    TFeldGruppe* GroupOf(TFeldBasis* Feld)
    {
        std::unique_ptr<TFeldGruppe> Group = TFeldGruppe::CreateFromList({Feld}, List());
        return static_cast<TFeldGruppe*>(List().AddFeld(std::move(Group)));
    }

    static QByteArray FileBytes(const QString& Path)
    {
        QFile F(Path);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }

    // Depth levels of groups: Two holds one level more than One; the bytes
    // of that level are repeated where they were inserted.
    static QByteArray Nested(const QByteArray& One, const QByteArray& Two, int Depth)
    {
        qsizetype At = 0;
        while (At < One.size() && One[At] == Two[At])
            ++At;
        const qsizetype Level = Two.size() - One.size();
        EXPECT_GT(Level, 0);
        EXPECT_EQ(Two.mid(At + Level), One.mid(At)) << "two levels are one level with one record inserted";
        QByteArray Out = One.left(At);
        Out.reserve(One.size() + Level * Depth);
        for (int I = 1; I < Depth; ++I)
            Out += Two.mid(At, Level);
        Out += One.mid(At);
        return Out;
    }
};

} // namespace

TEST_F(TNestedGroupsFixture, SixtyThousandNestedGroupsAreAReadErrorFromAFileAndFromTheClipboard)
{
    UseKinds({2});
    Main->activateWindow();
    QApplication::setActiveWindow(Main.get());
    TFeldGruppe* One = GroupOf(AddArea(100, 100, 200, 100, 0xFF3060C0u));
    const QByteArray ClipOne = WriteFieldClipboardData({One});
    Main->Document().Save(Dir.filePath(QStringLiteral("Eins")), false);
    TFeldGruppe* Two = GroupOf(One);
    const QByteArray ClipTwo = WriteFieldClipboardData({Two});
    Main->Document().Save(Dir.filePath(QStringLiteral("Zwei")), false);
    const QByteArray FileOne = FileBytes(Dir.filePath(QStringLiteral("Eins.mvk")));
    const QByteArray FileTwo = FileBytes(Dir.filePath(QStringLiteral("Zwei.mvk")));
    ASSERT_FALSE(FileOne.isEmpty());

    // Two levels still read back.
    const int Fields = List().Count();
    ASSERT_TRUE(Main->LoadLayout(Dir.filePath(QStringLiteral("Zwei.mvk"))));
    ASSERT_EQ(List().Count(), Fields);
    // The open's status window gives the keys back to the main window.
    RunUntil([this] { return QApplication::activeWindow() == Main.get(); });
    ASSERT_EQ(QApplication::activeWindow(), Main.get());

    // From the clipboard with Ctrl+Alt+V.
    ExtClipboard().SetFormatStream(ClipboardFormatWQSField(), Nested(ClipOne, ClipTwo, 60000));
    RunUntil([this] { return Main->Action(QStringLiteral("AcEditClipPaste"))->isEnabled(); });
    const int Steps = Main->Undo()->Count();
    {
        TMessageWatch Messages;
        QTest::keyClick(Main.get(), Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
        RunUntil([&Messages] { return !Messages.Titles.isEmpty(); });
        EXPECT_EQ(Messages.Titles.size(), 1);
    }
    EXPECT_EQ(List().Count(), Fields);
    EXPECT_EQ(Main->Undo()->Count(), Steps);

    // From a document file.
    const QString Deep = Dir.filePath(QStringLiteral("Tief.mvk"));
    {
        QFile F(Deep);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Nested(FileOne, FileTwo, 60000));
    }
    TMessageWatch Messages;
    EXPECT_FALSE(Main->LoadLayout(Deep));
    EXPECT_EQ(Messages.Titles, QStringList{MsgReadErrorTitle()});
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: Zwei"));
    EXPECT_EQ(List().Count(), Fields);
}

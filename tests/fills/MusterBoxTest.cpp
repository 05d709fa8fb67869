/*
 * Drives the pattern picker and the fill choosers through their public calls and callbacks. In the
 * first test, clicks and emitted signals go in, and the folder's files, the item list, the
 * selected name and counters raised by the callbacks show what came of them. Its steps share one
 * box, one folder and running counters, so each expectation builds on the steps before it and
 * their order matters. The second test sends blend and hatch values into choosers and reads them
 * back.
 */
#include "controls/ColorStuff.h"
#include "controls/TImgButton.h"
#include "fills/ChooserFills.h"
#include "fills/TBlendInfo.h"
#include "fills/TGPHatchInfo.h"
#include "fills/FillsStartup.h"
#include "fills/TGPMusterBox.h"
#include "fills/TGPTextures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The assertion ends only this helper, so a caller carries on after a failed save.
void WritePng(const QString& Path, QColor Color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Color);
    ASSERT_TRUE(image.save(Path, "PNG"));
}

} // namespace

TEST(MusterBox, AddsCopiesUnderItsOwnNameAndRefusesUnreadablePictures)
{
    InitFills();
    QTemporaryDir temp;
    const QString target = temp.filePath("Füllmuster");
    const QString source = temp.filePath("Quelle");
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QDir().mkpath(source));

    TGPMusterBox box;
    box.SetAutoLoad(true);
    QStringList errors;
    box.OnError = [&](const QString& Message) { errors << Message; };
    int changes = 0;
    box.OnChange = [&](TGPMusterBox*) { ++changes; };
    int buttonClicks = 0;
    box.OnBtnClick = [&](TGPMusterBox*) { ++buttonClicks; };
    QString chosen;
    int asked = 0;
    // Captures chosen by reference, so each click gets the path assigned last.
    box.OnChooseFile = [&](TGPMusterBox*) { ++asked; return chosen; };

    // Without a target folder the button opens no dialog, but reports.
    box.ClickButton();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(buttonClicks, 1);
    box.SetTargetFolder(target + "/");

    // A name that tries to leave the folder is not used as a path.
    const QString evil = source + "/..\\..\\böse Datei?.png";
    // Where backslash and question mark are ordinary file name characters, this is a single file
    // inside source; the copy's name drops them and the leading dots.
    WritePng(evil, Qt::red);
    chosen = evil;
    box.ClickButton();
    // The list was never cleared, so this also shows that the click without a folder raised only
    // OnBtnClick, not OnError.
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
    const QStringList files = QDir(target).entryList(QDir::Files);
    ASSERT_EQ(files, QStringList{"böse Datei.png"});
    EXPECT_EQ(box.GetTextureName(), "böse Datei");
    EXPECT_EQ(changes, 1);

    // The same picture again gets a free name.
    box.ClickButton();
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList({"böse Datei.png", "böse Datei1.png"}));
    EXPECT_EQ(changes, 2);

    // Bytes that are no picture: a German message, nothing copied or added.
    const QString broken = source + "/kaputt.png";
    {
        // The inner scope closes the file, so its bytes are on disk before the click reads them.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kein Bild");
    }
    const int items = box.List()->count();
    chosen = broken;
    box.ClickButton();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Die Datei \"kaputt.png\" kann nicht als Muster hinzugefügt werden")) << errors[0].toStdString();
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(box.List()->count(), items);

    // A file already in the folder is taken by its name.
    WritePng(target + "/Blau.png", Qt::blue);
    EXPECT_TRUE(box.AddChosenFile(target + "/Blau.png"));
    // Two copies plus Blau.png make three: no Blau1.png was created.
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(box.GetTextureName(), "Blau");
    EXPECT_NE(box.GetTexture(), NoTexture());

    // Choosing the selected item again reports nothing; another one does.
    const int before = changes;
    emit box.List()->activated(box.List()->currentIndex());
    EXPECT_EQ(changes, before);
    // Picks an index that differs from the current one: 1 when that is 0, otherwise 0.
    emit box.List()->activated(box.List()->currentIndex() == 0 ? 1 : 0);
    EXPECT_EQ(changes, before + 1);

    // Names of its own making.
    EXPECT_EQ(MakeTextureFileName(target, "../../..", "jpeg"), "Muster.jpg");
    // Separators vanish and the parts join, rather than only the last part being kept.
    EXPECT_EQ(MakeTextureFileName(target, "a/b\\c", "gif"), "abc.gif");
}

TEST(ChooserFills, BlendAndHatchPassThroughTheChoosers)
{
    TColorBlend chooser;
    // The two colours differ in alpha as well, so swapped colours or a lost alpha would show.
    LoadBlendInfo(chooser, TBlendInfo(bfVert, 0x80FF0000, 0xFF00FF00));
    EXPECT_EQ(chooser.BlendFill(), int(bfVert));
    EXPECT_EQ(chooser.Box1()->GetARGB(), 0x80FF0000u);
    TBlendInfo back;
    StoreBlendInfo(chooser, back);
    EXPECT_EQ(back.Color1, 0x80FF0000u);
    EXPECT_EQ(back.Color2, 0xFF00FF00u);
    EXPECT_EQ(back.Mode, bfVert);

    TGPHatchStyleBox box;
    AssignHatch(box, TGPHatchInfo(12, 0xFF112233, 0x80445566));
    EXPECT_EQ(box.GetHatchStyle(), 12);
    EXPECT_EQ(box.ForeARGB(), 0xFF112233u);
    EXPECT_EQ(box.BackARGB(), 0x80445566u);
}

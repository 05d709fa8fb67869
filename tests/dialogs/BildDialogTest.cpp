// The picture field's dialog on a real picture field, driven by clicks and
// keys: every setting reaches the field and "Verwerfen" gives the field back
// byte for byte; the vignette's controls, its typed values and their range;
// the picture chosen from a file (folders compared as the file system sees
// them); a field without an area; and screenshots of each page.
#include "common/CountingPictureFormat.h"
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/ColorStuff.h"
#include "controls/NumInputs.h"
#include "dialogs/fields/TDlgFeldBild.h"
#include "dialogs/frames/TFraBild.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraSchatten.h"
#include "document/TFeldBild.h"
#include "pictures/PictureSupport.h"
#include "pictures/TBild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// A picture file: a red left half and a blue right half.
QString MakePicture(const QString& Folder, const QString& Name, int W = 160, int H = 100)
{
    // Two plain colours make it easy to see in a shot which part of the picture is shown. At the
    // default width of 160, columns 80 to 159 become blue.
    QImage Picture(W, H, QImage::Format_RGB32);
    Picture.fill(QColor(220, 30, 30));
    for (int Y = 0; Y < H; ++Y)
        for (int X = W / 2; X < W; ++X)
            Picture.setPixel(X, Y, qRgb(30, 30, 220));
    const QString Path = QDir(Folder).filePath(Name);
    // The function returns a value, so only EXPECT can be used here; ASSERT needs a void function.
    EXPECT_TRUE(Picture.save(Path));
    return Path;
}

// The picture is a real file in a temporary folder, and the field is created from it as the
// program would do. Dir and Scene come before Feld and Dialog, so file, area and parent window
// exist before anything that uses them.
struct TBildDialogFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TAreaFieldScene Scene;
    std::unique_ptr<TFeldBild> Feld;
    std::unique_ptr<TDlgFeldBild> Dialog = std::make_unique<TDlgFeldBild>(&Scene.Main);
    QString PicturePath;

    void SetUp() override
    {
        PicturePath = MakePicture(Dir.path(), QStringLiteral("rot-blau.png"));
        Feld = TFeldBild::CreateFromFile(PicturePath, Scene.Area, nullptr, 0, 0);
        PlaceField(*Feld, 400, 400);
        Feld->IsNew = false;
        // The tests reach through the field's Bild pointer without checking it, so a picture that
        // failed to load must end the test here.
        ASSERT_TRUE(Feld->HasBild());
    }
    // The dialog goes first, while field and scene still exist. The standard picture folder is
    // shared by the whole process, so it is emptied again for the next test.
    void TearDown() override
    {
        Dialog.reset();
        PictureSupport::SetStandardPictureFolder(QString());
    }

    // Reads the pointer anew at every call, so it stays right when a test replaces Feld or the
    // field exchanges its picture.
    TBildInfo& Bild() const { return *Feld->Bild; }
    TFraBild* Fra() const { return Dialog->FraBild; }

    // Translates a shape's number into its row: the combo box lists the shapes in the order of
    // VignetteShapes().
    void ChooseShape(int Kind) { ChooseComboItem(Fra()->CBVerlauf, TFraBild::VignetteShapes().indexOf(Kind)); }

    // "Bild-Infos", then the file chosen in the picture dialog and
    // "Übernehmen" there.
    void ChooseFile(const QString& Path)
    {
        // The click is handed over as a function, because the helper has to be ready for the
        // picture dialog before the click opens it.
        EXPECT_TRUE(ChooseInPictureDialog(Dialog.get(), Path, [&] { Click(Fra()->BtnBild); }));
    }
};

// One setting changed the way a user does it, and what the field holds then.
struct TBildCase
{
    const char* Name;
    int Page;
    std::function<void(TBildDialogFixture&)> Do;
    std::function<bool(TBildDialogFixture&)> Reached;
};

// Built at the first call and then shared by the test that discards and the one that accepts, so
// both go through the same settings.
const std::vector<TBildCase>& Cases()
{
    static const std::vector<TBildCase> List = {
        {"vignette on", 0, [](TBildDialogFixture& T) { Click(T.Fra()->CBVignette); },
         [](TBildDialogFixture& T) { return T.Bild().Vignette; }},
        {"opacity typed", 0,
         [](TBildDialogFixture& T) {
             // The vignette comes first in this row and the following ones, because its inputs are
             // disabled while it is off. The row also checks that the transparency keeps its 100,
             // so the two inputs cannot be mixed up.
             Click(T.Fra()->CBVignette);
             TypeInto(T.Fra()->IIDeckung, QStringLiteral("40"));
         },
         [](TBildDialogFixture& T) { return T.Bild().Deckung == 40 && T.Bild().Transparenz == 100; }},
        {"transparency typed", 0,
         [](TBildDialogFixture& T) {
             Click(T.Fra()->CBVignette);
             TypeInto(T.Fra()->IITransparenz, QStringLiteral("30"));
         },
         [](TBildDialogFixture& T) { return T.Bild().Transparenz == 30 && T.Bild().Deckung == 100; }},
        {"fade to black", 0,
         [](TBildDialogFixture& T) {
             // The choice is stored as a number: 1 for black here, and 2 for the colour in the
             // test of the vignette's controls.
             Click(T.Fra()->CBVignette);
             Click(T.Fra()->RBSchwarz);
         },
         [](TBildDialogFixture& T) { return T.Bild().AusblendenNach == 1; }},
        {"shape circle", 0,
         [](TBildDialogFixture& T) {
             Click(T.Fra()->CBVignette);
             T.ChooseShape(16);
         },
         [](TBildDialogFixture& T) { return T.Bild().VignettenForm == 16; }},
        {"different widths", 0,
         [](TBildDialogFixture& T) {
             // "Gleich" is clicked before "Anders", so the second click is a change whatever the
             // field held at first; clicking a radio button that is already checked does nothing.
             // The width is typed in per cent and stored as a fraction, 60 as 0.6.
             Click(T.Fra()->CBVignette);
             T.ChooseShape(11);
             Click(T.Fra()->RBVerlGleich);
             Click(T.Fra()->RBVerlAnders);
             TypeInto(T.Fra()->IIVerlHorz, QStringLiteral("60"));
         },
         [](TBildDialogFixture& T) { return T.Bild().VerlaufAnders && qFuzzyCompare(T.Bild().VerlaufHorz, 0.6f); }},
        {"left edge", 1, [](TBildDialogFixture& T) { Click(T.Dialog->RBHAlign[0]); },
         [](TBildDialogFixture& T) { return T.Feld->HAlign == 0; }},
        {"bottom edge", 1, [](TBildDialogFixture& T) { Click(T.Dialog->RBVAlign[2]); },
         [](TBildDialogFixture& T) { return T.Feld->VAlign == 2; }},
        // Written at the click, not only when the dialog is accepted.
        {"align the picture", 1, [](TBildDialogFixture& T) { Click(T.Dialog->CBAlignPic); },
         [](TBildDialogFixture& T) { return !T.Feld->AlignPic; }},
        {"shadow", 2, [](TBildDialogFixture& T) { ChooseComboItem(T.Dialog->FraSchatten->CBSchattenArt, 1); },
         [](TBildDialogFixture& T) { return T.Feld->Schatten.Kind == 1; }},
        {"width", 3,
         [](TBildDialogFixture& T) {
             // The fixed width is chosen before a width is typed; "25,5" is then stored as 255
             // tenths.
             T.Dialog->FraLageGroesse->RBFesteBreite->click();
             TypeInto(T.Dialog->FraLageGroesse->FIWidth, QStringLiteral("25,5"));
         },
         [](TBildDialogFixture& T) { return qFuzzyCompare(T.Feld->Width, 255.0f); }},
    };
    return List;
}

} // namespace

// While the dialog is open the field already holds each change and the page view repaints, so
// "Verwerfen" has to restore something that was really altered. The record is compared three
// times: taken before, different after the change, equal at the end.
TEST_F(TBildDialogFixture, EverySettingReachesTheFieldAndVerwerfenGivesItBackByteForByte)
{
    for (const TBildCase& Case : Cases()) {
        SCOPED_TRACE(Case.Name);
        const QByteArray Before = FeldRecord(*Feld);
        // The counter only goes up, so each row compares it with its own start.
        const int Repaints = Scene.View.Repaints;
        {
            // The block closes this opening before the record is compared and before the next row
            // opens the same dialog.
            TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, Case.Page);
            ASSERT_EQ(Dialog->PageControl1->currentIndex(), Case.Page);
            Case.Do(*this);
            EXPECT_TRUE(Case.Reached(*this));
            EXPECT_GT(Scene.View.Repaints, Repaints) << "the page view did not follow";
            // Without this check a setting missing from the record would pass the byte comparison
            // below without being tested.
            EXPECT_NE(FeldRecord(*Feld), Before);
            EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
        }
        EXPECT_EQ(FeldRecord(*Feld), Before);
    }
}

TEST_F(TBildDialogFixture, EverySettingStaysWhenAccepted)
{
    // The check comes after closing, so it covers what accepting leaves in the field. The field is
    // then made anew from the file, as the toggles in the list need their starting state.
    for (const TBildCase& Case : Cases()) {
        SCOPED_TRACE(Case.Name);
        TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, Case.Page);
        Case.Do(*this);
        EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
        EXPECT_TRUE(Case.Reached(*this));
        // Back to the start for the next case.
        Feld = TFeldBild::CreateFromFile(PicturePath, Scene.Area, nullptr, 100, 150);
        Feld->SetWidth(400);
        Feld->SetHeight(400);
        Feld->IsNew = false;
    }
}

TEST_F(TBildDialogFixture, VignetteControlsFollowTheVignetteAndItsShape)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Eigenschaften des Bildfeldes:"));
    EXPECT_EQ(Dialog->PageCaptions(),
              (QStringList{QStringLiteral("Eigenschaften des Bildes"), QStringLiteral("Ausrichtung"),
                           QStringLiteral("Bildschatten"), QStringLiteral("Lage + Größe des Feldes")}));
    // Fatal on failure, because the last entry is read by its fixed index 28.
    ASSERT_EQ(Fra()->CBVerlauf->count(), 29);
    EXPECT_EQ(Fra()->CBVerlauf->itemText(0), QStringLiteral("vertikal"));
    EXPECT_EQ(Fra()->CBVerlauf->itemText(28), QStringLiteral("diag. von untenrechts"));
    // Off: nothing of the vignette can be changed.
    EXPECT_FALSE(Fra()->PnVignette->isEnabled());
    EXPECT_FALSE(Fra()->IIDeckung->isEnabled());
    EXPECT_FALSE(Fra()->GBVerlauf->isEnabled());
    // One click on the check box must release the inputs that were just found disabled.
    Click(Fra()->CBVignette);
    EXPECT_TRUE(Fra()->IIDeckung->isEnabled());
    // The colour only with "Farbe:".
    EXPECT_FALSE(Fra()->CBFarbe->isEnabled());
    Click(Fra()->RBFarbe);
    EXPECT_TRUE(Fra()->CBFarbe->isEnabled());
    EXPECT_EQ(Bild().AusblendenNach, 2);
    // Widths only for the shapes that grow from the centre.
    ChooseShape(16);
    EXPECT_TRUE(Fra()->GBVerlauf->isEnabled());
    ChooseShape(2);
    EXPECT_FALSE(Fra()->GBVerlauf->isEnabled());
    ChooseShape(6);
    EXPECT_TRUE(Fra()->GBVerlauf->isEnabled());
    // The two ways of giving widths exclude each other: choosing equal widths enables that panel,
    // disables the other and clears the flag in the field.
    Click(Fra()->RBVerlGleich);
    EXPECT_TRUE(Fra()->PnVerlGleich->isEnabled());
    EXPECT_FALSE(Fra()->PnVerlAnders->isEnabled());
    EXPECT_FALSE(Bild().VerlaufAnders);
    TypeInto(Fra()->IIVerlGleich, QStringLiteral("35"));
    // Per cent again become a fraction, 35 being stored as 0.35.
    EXPECT_FLOAT_EQ(Bild().VerlaufGleich, 0.35f);
    // The vignette drawn: the picture's corner fades towards white.
    const QImage Shown = SaveScreenshot(Dialog.get(), QStringLiteral("bild-vignette-an"));
    EXPECT_FALSE(Shown.isNull());
}

TEST_F(TBildDialogFixture, TypedOpacityIsStoredAfterAPauseAndOnlyWithinItsRange)
{
    // Set before opening, so the dialog starts with the opacity input enabled.
    Bild().Vignette = true;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    // Typing without leaving the input: the field follows once the typing
    // pauses for half a second.
    // A taken picture starts fully opaque and fully shown.
    EXPECT_EQ(Bild().Deckung, 100);
    EXPECT_EQ(Bild().Transparenz, 100);
    // The last argument keeps the cursor in the input, so only the pause in typing can store the
    // value. Directly afterwards the field must still hold 100.
    TypeInto(Fra()->IIDeckung, QStringLiteral("40"), false);
    EXPECT_EQ(Bild().Deckung, 100);
    const int Repaints = Scene.View.Repaints;
    // Ends as soon as the value arrives; 3000 ms is the limit for a slow machine.
    RunEventsUntil([&] { return Bild().Deckung == 40; }, 3000);
    EXPECT_EQ(Bild().Deckung, 40);
    EXPECT_GT(Scene.View.Repaints, Repaints);
    EXPECT_EQ(Bild().Transparenz, 100);

    // Above 100 % is refused with the range message and never stored.
    for (TIntInput* Input : {Fra()->IIDeckung, Fra()->IITransparenz}) {
        SCOPED_TRACE(Input->objectName().toStdString());
        // Noted for each input, since the opacity is 40 by now and no longer the 100 it started
        // with.
        const int Deckung = Bild().Deckung, Transparenz = Bild().Transparenz;
        QString Text;
        WhenShownOver(Dialog.get(), [&](QDialog* M) {
            Text = M->windowTitle() + QLatin1Char('|') + MessageWindowText(M);
            M->accept();
        });
        TypeInto(Input, QStringLiteral("150"), false);
        // 700 ms is longer than the half-second pause, so the delayed store has had its turn with
        // 150 before Tab makes the input check the value.
        QTest::qWait(700);
        QTest::keyClick(Input->Edit(), Qt::Key_Tab);
        RunEventsUntil([&] { return !Text.isEmpty(); });
        EXPECT_TRUE(Text.startsWith(QStringLiteral("Fehlerhafter Wert!|"))) << Text.toStdString();
        EXPECT_TRUE(Text.contains(QStringLiteral("zwischen 0 und 100 liegen!"))) << Text.toStdString();
        // Looks only at the value that belongs to the input under test.
        EXPECT_EQ(Input == Fra()->IIDeckung ? Bild().Deckung : Bild().Transparenz,
                  Input == Fra()->IIDeckung ? Deckung : Transparenz);
        // The refused 150 is still typed. It is taken back so that it is not checked again when
        // the next input gets the focus or the dialog closes.
        Input->RevertValue();
    }
}

TEST_F(TBildDialogFixture, ThePictureFolderIsComparedAsTheFileSystemSeesIt)
{
    // The standard picture folder, a link to it, and a folder whose name
    // differs only by case.
    const QString Standard = Dir.filePath(QStringLiteral("Bilder"));
    // Needs a file system that tells case apart, where "Bilder" and "bilder" are two folders.
    const QString Lower = Dir.filePath(QStringLiteral("bilder"));
    const QString Link = Dir.filePath(QStringLiteral("Verweis"));
    ASSERT_TRUE(QDir().mkpath(Standard));
    ASSERT_TRUE(QDir().mkpath(Lower));
    ASSERT_TRUE(QFile::link(Standard, Link));
    // The trailing slash is deliberate: it must make no difference to the comparison.
    PictureSupport::SetStandardPictureFolder(Standard + QLatin1Char('/'));
    MakePicture(Standard, QStringLiteral("foto.png"));
    MakePicture(Lower, QStringLiteral("foto2.png"));

    // KeepsFolder says whether the picture is expected to remember its folder. A picture from the
    // standard folder leaves Verzeichnis empty.
    struct TRow
    {
        QString Path;
        bool KeepsFolder;
    };
    // The link and the path with ".." both lead to the standard folder although their text differs
    // from it, so the folder is left out. "bilder" differs only by case but is another folder, so
    // it is kept.
    const TRow Rows[] = {
        {Link + QStringLiteral("/foto.png"), false},
        {Standard + QStringLiteral("/../Bilder/foto.png"), false},
        {Lower + QStringLiteral("/foto2.png"), true},
    };
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Path.toStdString());
        TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
        ChooseFile(Row.Path);
        EXPECT_EQ(Bild().Verzeichnis.isEmpty(), !Row.KeepsFolder) << Bild().Verzeichnis.toStdString();
        EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    }
}

TEST_F(TBildDialogFixture, AChosenPhotoIsDecodedOnceAndStoredAsTheFileHoldsIt)
{
    // The picture dialog decodes the file to show it; "Übernehmen" hands
    // that picture on, and the field shows it without decoding it again.
    CountingFormat::Register();
    // One plain colour, so a single pixel in the middle is enough to recognise the picture later.
    const QByteArray Bytes = CountingFormat::Bytes(120, 80, qRgb(0, 90, 200), 7);
    const QString Path = Dir.filePath(QStringLiteral("urlaub.jpg"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    // Closing writes out what is still buffered, so the dialog finds the complete file.
    File.close();
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    // The count runs on for the whole process, so only the difference from here is meaningful.
    const int Before = CountingFormat::Decodes();
    ChooseFile(Path);
    // Fatal, because the next lines read through the pointer.
    ASSERT_NE(Bild().Bitmap, nullptr);
    EXPECT_EQ(Bild().Bitmap->size(), QSize(120, 80));
    EXPECT_EQ(Bild().Bitmap->pixelColor(60, 40), QColor(0, 90, 200));
    // One decode in all: the picture dialog made it, and neither taking the picture over nor
    // showing it in the field added a second.
    EXPECT_EQ(CountingFormat::Decodes(), Before + 1);
    EXPECT_EQ(Bild().DateiName, QStringLiteral("urlaub.jpg"));
    // The stored data are the file's own bytes, so the picture was not encoded again on its way
    // into the field.
    EXPECT_EQ(Bild().MemBild->GetData(), Bytes);
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
}

TEST_F(TBildDialogFixture, AFileThatIsNoPictureIsReportedAndChangesNothing)
{
    const QString Bad = Dir.filePath(QStringLiteral("kaputt.jpg"));
    QFile File(Bad);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // Plain text under a picture's file name, so only reading the content can reveal that it is no
    // picture.
    File.write("kein Bild");
    File.close();
    const QByteArray Before = FeldRecord(*Feld);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    QString Title;
    // Three windows open one above the other: picture dialog, file dialog and message. Each
    // callback is armed before the click that brings up its window, and each waits only for a
    // window over the given parent.
    WhenShown(
        [&](QDialog* D) {
            auto* Pictures = qobject_cast<TDlgBilder*>(D);
            ASSERT_NE(Pictures, nullptr);
            // Pictures is captured by value, since it is a local variable of the enclosing
            // callback.
            WhenShown(
                [&, Pictures](QDialog* Files) {
                    TypeFileName(Files, Bad);
                    // The message comes over the picture dialog once the
                    // open dialog has closed.
                    WhenShown(
                        [&](QDialog* M) {
                            Title = M->windowTitle();
                            M->accept();
                        },
                        5000, Pictures);
                },
                5000, Pictures);
            Click(Pictures->BtnBQDatei);
            // The picture dialog still shows the picture it had.
            EXPECT_FALSE(Pictures->SourcePicture().isNull());
            Pictures->activateWindow();
            // Accepts the picture dialog although the file was refused. It hands back the picture
            // it had, and the field's record must come out unchanged.
            Click(Pictures->BtnUebernehmen);
        },
        5000, Dialog.get(), QStringLiteral("DlgBilder"));
    Click(Fra()->BtnBild);
    // Waits until the message was answered, so that its title can be compared.
    RunEventsUntil([&] { return !Title.isEmpty(); });
    EXPECT_EQ(Title, QStringLiteral("Fehler beim Laden!"));
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

TEST_F(TBildDialogFixture, AFieldWithoutAnAreaHasNeitherShadowNorPosition)
{
    // The null second argument stands where the fixture passes the scene's area.
    auto Loose = TFeldBild::CreateFromFile(PicturePath, nullptr, nullptr, 0, 0);
    Loose->IsNew = false;
    {
        // Page 3 is asked for but hidden for this field, so the first page must come up instead.
        TOpenFeldDialog Open(*Dialog, Loose.get(), &Scene.View, 3);
        EXPECT_EQ(Dialog->PageControl1->currentIndex(), 0);
        EXPECT_FALSE(Dialog->PageControl1->isTabVisible(2));
        EXPECT_FALSE(Dialog->PageControl1->isTabVisible(3));
        // The menu of pages has to follow the tabs: two entries without an area, four with one.
        EXPECT_EQ(Dialog->PMTabSheets->actions().size(), 2);
    }
    // The next field in an area shows them again.
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 3);
    EXPECT_EQ(Dialog->PageControl1->currentIndex(), 3);
    EXPECT_TRUE(Dialog->PageControl1->isTabVisible(2));
    EXPECT_EQ(Dialog->PMTabSheets->actions().size(), 4);
}

TEST_F(TBildDialogFixture, Screenshots)
{
    // Vignette, shape and shadow are set before opening, so the shots show their controls in use
    // and not disabled.
    Bild().Vignette = true;
    Bild().VignettenForm = 16;
    Feld->Schatten.Kind = 1;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    const char* Names[] = {"bild-eigenschaften", "bild-ausrichtung", "bild-schatten", "bild-lage-groesse"};
    for (int Page = 0; Page < 4; ++Page) {
        Dialog->SelectPage(Page);
        // Lets the page just selected lay itself out and paint before it is captured.
        QApplication::processEvents();
        ASSERT_EQ(Dialog->PageControl1->currentIndex(), Page);
        ExpectShotShows(SaveScreenshot(Dialog.get(), QString::fromLatin1(Names[Page])), Dialog.get(),
                        Dialog->PageControl1->currentWidget(), QString::fromLatin1(Names[Page]));
    }
    // The shape list dropped down.
    Fra()->CBVerlauf->setCurrentIndex(TFraBild::VignetteShapes().indexOf(16));
    // The combo box is on the first page, while the loop ended on the last; its list can drop down
    // only where it is visible.
    Dialog->SelectPage(0);
    Fra()->CBVerlauf->showPopup();
    QApplication::processEvents();
    // The dropped-down list is a window of its own, so it has to be captured separately from the
    // dialog.
    QWidget* Popup = Fra()->CBVerlauf->view()->window();
    const QImage Shot = SaveScreenshot(Popup, QStringLiteral("bild-vignetten-form"));
    ASSERT_FALSE(Shot.isNull());
    // The list shows its shapes: the chosen one's row is marked.
    const QRect Row = Fra()->CBVerlauf->view()->visualRect(Fra()->CBVerlauf->view()->currentIndex());
    ASSERT_TRUE(Row.isValid());
    // visualRect gives the row in coordinates of the view's viewport, while the shot covers the
    // whole popup window, so the point is mapped from one to the other.
    const QPoint InPopup = Fra()->CBVerlauf->view()->viewport()->mapTo(Popup, Row.center());
    // The shot is in device pixels: at a ratio of 2 the point (10, 20) is found at (20, 40). The
    // marked row is compared with a pixel near the corner, which is not part of the marking.
    EXPECT_NE(Shot.pixel(InPopup * Shot.devicePixelRatio()), Shot.pixel(QPoint(1, 1) * Shot.devicePixelRatio()));
    Fra()->CBVerlauf->hidePopup();
}

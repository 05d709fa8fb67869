// The picture dialog on a real picture object, driven by clicks and keys:
// every setting reaches the picture on "Übernehmen" and "Verwerfen" leaves
// it byte for byte; the crop band stays on the picture; the database source
// is taken only on confirmation; a picture beyond the decoder's limits is
// refused; screenshots of every page.
#include "common/BadPictures.h"
#include "common/CountingPictureFormat.h"
#include "common/FeldDialogKit.h"
#include "common/SaneTestSupport.h"
#include "common/ModalWindow.h"
#include "controls/ColorStuff.h"
#include "controls/NumInputs.h"
#include "dialogs/pictures/TBilderBox.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "foundation/runtime/TLongOperation.h"
#include "foundation/services/ShellServices.h"
#include "pictures/PictureFormats.h"
#include "pictures/PictureSupport.h"
#include "pictures/TBild.h"
#include "platform/base/PictureLimits.h"
#include "platform/scanner/TTwain32.h"

#include <QCheckBox>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The scanner of this program run sees only the backends a test names.
[[maybe_unused]] const bool SanePrivate = TSaneConfig::UsePrivateFolder();

// A picture file of one colour with a white bottom-left pixel.
QString MakePictureFile(const QString& Folder, const QString& Name, QColor Colour, int W, int H)
{
    QImage Picture(W, H, QImage::Format_RGB32);
    Picture.fill(Colour);
    Picture.setPixel(0, H - 1, qRgb(255, 255, 255));
    const QString Path = QDir(Folder).filePath(Name);
    EXPECT_TRUE(Picture.save(Path));
    return Path;
}

QByteArray Record(const TBildBasis& Picture)
{
    return WriteTyped([&](TWriter& W) { Picture.WriteTo(W, true); });
}

// One opening of the dialog without a modal loop, ended by a button as a
// user ends it.
class TOpenBilder
{
public:
    TOpenBilder(TBildBasis& Picture, bool FrameEditable = true) : D(TDlgBilder::Instance())
    {
        D.Open(&Picture, FrameEditable);
        D.show();
        D.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&D));
    }
    ~TOpenBilder()
    {
        if (!FFinished) {
            D.done(7);
            D.Finish(7);
        }
    }
    bool End(QPushButton* Button)
    {
        Click(Button);
        QApplication::processEvents();
        EXPECT_FALSE(D.isVisible());
        FFinished = true;
        return D.Finish(D.result());
    }
    void ShowPreview(QWidget* Page)
    {
        QTabBar* Bar = D.PCBild->tabBar();
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(D.PCBild->indexOf(Page)).center());
        ASSERT_EQ(D.PCBild->currentWidget(), Page);
    }
    void ShowSource(QWidget* Page)
    {
        QTabBar* Bar = D.PCBildQuelle->tabBar();
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier,
                          Bar->tabRect(D.PCBildQuelle->indexOf(Page)).center());
        ASSERT_EQ(D.PCBildQuelle->currentWidget(), Page);
    }
    // "Bild-Datei ...": Path typed into the open dialog, back in the
    // picture dialog once that has closed.
    void ChooseFile(const QString& Path)
    {
        bool Shown = false;
        WhenShownOver(&D, [&](QDialog* Files) {
            Shown = true;
            TypeFileName(Files, Path);
        });
        Click(D.BtnBQDatei);
        RunEventsUntil([&] { return Shown && QApplication::activeModalWidget() == &D; });
    }
    // Drags on the original picture with Button from one point of the box
    // to another, as the mouse does.
    void Drag(Qt::MouseButton Button, QPoint From, QPoint To)
    {
        TBilderBox* Box = D.PBOriginalBild;
        Box->repaint();
        QTest::mousePress(Box, Button, Qt::NoModifier, From);
        for (int Step = 1; Step <= 4; ++Step) {
            const QPoint At = From + (To - From) * Step / 4;
            QMouseEvent Move(QEvent::MouseMove, At, Box->mapToGlobal(At), Qt::NoButton, Button, Qt::NoModifier);
            QApplication::sendEvent(Box, &Move);
        }
        QTest::mouseRelease(Box, Button, Qt::NoModifier, To);
    }
    TDlgBilder& D;

private:
    bool FFinished = false;
};

void Key(QWidget* W, Qt::Key K)
{
    W->setFocus();
    QTest::keyClick(W, K);
}

// On the colour page one step brighter, then on the original the middle
// of the picture dragged as its section, and the preview shown.
void BrightenAndCropTheMiddle(TOpenBilder& Open)
{
    Open.ShowPreview(Open.D.TSFarbe);
    Key(Open.D.TBHelligkeit, Qt::Key_PageUp);
    Open.ShowPreview(Open.D.TSOriginal);
    Click(Open.D.RBBildAusschnitt);
    Open.D.PBOriginalBild->repaint();
    const QRect R = Open.D.OriginalDrawRect();
    Open.Drag(Qt::RightButton, R.topLeft() + QPoint(R.width() / 5, R.height() / 4),
              R.topLeft() + QPoint(R.width() * 4 / 5, R.height() * 3 / 4));
    Open.ShowPreview(Open.D.TSVorschau);
}

// Whether the interface thread served its events while the dialog read,
// decoded or processed a picture on a worker during Action: any event an
// event loop within Action delivers while a load runs counts (a timer's
// tick, a paint, the worker's own word that it has ended), where a load
// made on the interface thread would run no loop until it had ended. A
// timer's tick alone could miss a short load behind a long paint.
bool ServedWhileLoading(const TDlgBilder& D, const std::function<void()>& Action)
{
    struct TProbe : QObject
    {
        const TDlgBilder& D;
        const int Level = QThread::currentThread()->loopLevel();
        bool Served = false;
        explicit TProbe(const TDlgBilder& Dialog) : D(Dialog) {}
        bool eventFilter(QObject*, QEvent*) override
        {
            Served = Served || (D.Loading() && QThread::currentThread()->loopLevel() > Level);
            return false;
        }
    } Probe(D);
    qApp->installEventFilter(&Probe);
    QTimer Tick;
    Tick.setInterval(1);
    Tick.start();
    Action();
    qApp->removeEventFilter(&Probe);
    return Probe.Served;
}

// A photo of 3000 x 2000, larger than any preview, with detail in every
// pixel.
QImage DetailedPhoto()
{
    QImage Photo(3000, 2000, QImage::Format_RGB32);
    for (int Y = 0; Y < Photo.height(); ++Y)
        for (int X = 0; X < Photo.width(); ++X)
            Photo.setPixel(X, Y, qRgb((X * 7) & 255, (Y * 5) & 255, (X + Y) & 255));
    return Photo;
}

struct TPictureDialogFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TBild Picture;
    QString Green;

    void SetUp() override
    {
        PictureSupport::SetStandardPictureFolder(Dir.path() + QStringLiteral("/"));
        ASSERT_TRUE(Picture.LoadBildFile(MakePictureFile(Dir.path(), QStringLiteral("rot.png"), Qt::red, 160, 100)));
        Green = MakePictureFile(Dir.path(), QStringLiteral("gruen.png"), Qt::green, 50, 40);
    }
    void TearDown() override { PictureSupport::SetStandardPictureFolder(QString()); }
};

struct TSettingCase
{
    const char* Name;
    std::function<void(TOpenBilder&, TPictureDialogFixture&)> Do;
    std::function<bool(const TBild&)> Reached;
};

const std::vector<TSettingCase>& SettingCases()
{
    using O = TOpenBilder;
    using F = TPictureDialogFixture;
    static const std::vector<TSettingCase> Cases = {
        {"grey scale",
         [](O& T, F&) {
             T.ShowPreview(T.D.TSFarbe);
             Click(T.D.CBGraustufen);
         },
         [](const TBild& B) { return B.Graustufen; }},
        {"red, green and blue shares",
         [](O& T, F&) {
             T.ShowPreview(T.D.TSFarbe);
             Key(T.D.TBRot, Qt::Key_PageUp);
             Key(T.D.TBGruen, Qt::Key_PageDown);
             Key(T.D.TBBlau, Qt::Key_PageUp);
             Key(T.D.TBBlau, Qt::Key_PageUp);
         },
         [](const TBild& B) { return B.Rot == 25 && B.Gruen == -25 && B.Blau == 51; }},
        {"brightness, contrast, saturation",
         [](O& T, F&) {
             T.ShowPreview(T.D.TSFarbe);
             Key(T.D.TBHelligkeit, Qt::Key_PageUp);
             Key(T.D.TBKontrast, Qt::Key_PageDown);
             Key(T.D.TBSaettigung, Qt::Key_PageUp);
         },
         [](const TBild& B) { return B.Helligkeit == 25 && B.Kontrast == -25 && B.Saettigung == 281; }},
        {"effect and strength",
         [](O& T, F&) {
             T.ShowPreview(T.D.TSEffekte);
             ChooseComboItem(T.D.CBBildEffekt, 8);
             TypeInto(T.D.IIEffektStaerke, QStringLiteral("70"));
         },
         [](const TBild& B) { return B.Effekt == 8 && B.EffektStaerke == 70; }},
        {"opacity typed",
         [](O& T, F&) {
             T.ShowPreview(T.D.TSEffekte);
             TypeInto(T.D.IIDeckungsgrad, QStringLiteral("40"));
         },
         [](const TBild& B) { return B.Deckungsgrad == 102; }},
        {"transparency switches a filling format to the optimal size",
         [](O& T, F&) {
             Click(T.D.RBBildFormat[4]);
             T.ShowPreview(T.D.TSTransparent);
             Click(T.D.CBTransparent);
             TypeInto(T.D.IISchwelle, QStringLiteral("20"));
         },
         [](const TBild& B) { return B.Transparent && B.TransAuto && B.Schwelle == 20 && B.BildFormat == 3; }},
        {"fixed transparent colour",
         [](O& T, F&) {
             T.ShowPreview(T.D.TSTransparent);
             Click(T.D.CBTransparent);
             Click(T.D.RBTransFarbe);
             ChooseBlue(T.D.CBTransFarbe);
         },
         [](const TBild& B) { return B.Transparent && !B.TransAuto && B.TransFarbe == 0xFF0000FFu; }},
        {"picture format", [](O& T, F&) { Click(T.D.RBBildFormat[1]); },
         [](const TBild& B) { return B.BildFormat == 1; }},
        {"frame line",
         [](O& T, F&) {
             Click(T.D.RBRahmenMit);
             TypeInto(T.D.FIRahmenDicke, QStringLiteral("2,5"));
             ChooseBlue(T.D.CBRahmenFarbe);
         },
         [](const TBild& B) { return B.MitRahmen && B.RahmenDicke == 25 && B.RahmenFarbe == 0xFF0000u; }},
        {"crop drawn with the right button",
         [](O& T, F&) {
             T.ShowPreview(T.D.TSOriginal);
             Click(T.D.RBBildAusschnitt);
             T.D.PBOriginalBild->repaint();
             const QRect R = T.D.OriginalDrawRect();
             T.Drag(Qt::RightButton, R.topLeft() + QPoint(R.width() / 4, R.height() / 4),
                    R.topLeft() + QPoint(R.width() * 3 / 4, R.height() * 3 / 4));
         },
         [](const TBild& B) {
             const TAusschnitt& A = B.Ausschnitt;
             return !B.Komplett && std::abs(A.Left - 40) <= 1 && std::abs(A.Top - 25) <= 1
                    && std::abs(A.Right - 120) <= 1 && std::abs(A.Bottom - 75) <= 1 && B.Bitmap
                    && std::abs(B.Bitmap->width() - 80) <= 2;
         }},
        {"another file",
         [](O& T, F& Fx) {
             bool Shown = false;
             WhenShownOver(&T.D, [&](QDialog* D) {
                 Shown = true;
                 EXPECT_EQ(D->windowTitle(), QStringLiteral("Bild-Datei auswählen:"));
                 TypeFileName(D, Fx.Green);
             });
             Click(T.D.BtnBQDatei);
             RunEventsUntil([&] { return Shown && QApplication::activeModalWidget() == &T.D; });
             EXPECT_EQ(T.D.SourcePicture().size(), QSize(50, 40));
         },
         [](const TBild& B) {
             return B.DateiName == QStringLiteral("gruen.png") && B.Verzeichnis.isEmpty()
                    && B.Ausschnitt == TAusschnitt{0, 0, 50, 40} && B.GetSourceBitmap().pixelColor(10, 10) == Qt::green;
         }},
        {"a bitmap from the clipboard",
         [](O& T, F&) {
             QImage Blue(30, 20, QImage::Format_RGB32);
             Blue.fill(Qt::blue);
             QApplication::clipboard()->setImage(Blue);
             RunEventsUntil([&] { return T.D.BtnBQZwAblage->isEnabled(); });
             Click(T.D.BtnBQZwAblage);
         },
         [](const TBild& B) {
             return B.DateiName == QStringLiteral("(über Zwischenablage)") && B.GetSourceBitmap().size() == QSize(30, 20)
                    && B.GetSourceBitmap().pixelColor(5, 5) == Qt::blue;
         }},
    };
    return Cases;
}

} // namespace

TEST_F(TPictureDialogFixture, EverySettingReachesThePictureOnlyOnConfirmation)
{
    for (const TSettingCase& Case : SettingCases()) {
        SCOPED_TRACE(Case.Name);
        TBild Before;
        Before.Assign(Picture);
        const QByteArray Stored = Record(Picture);
        {
            TOpenBilder Open(Picture);
            Case.Do(Open, *this);
            EXPECT_FALSE(Open.End(Open.D.BtnVerwerfen));
        }
        EXPECT_EQ(Record(Picture), Stored);
        {
            TOpenBilder Open(Picture);
            Case.Do(Open, *this);
            EXPECT_TRUE(Open.End(Open.D.BtnUebernehmen));
        }
        Picture.UpdateDisplayBitmap(false);
        EXPECT_TRUE(Case.Reached(Picture));
        EXPECT_NE(Record(Picture), Stored);
        Picture.Assign(Before);
        QApplication::clipboard()->clear();
    }
}

TEST_F(TPictureDialogFixture, TheCropBandStaysOnThePicture)
{
    // Dragging a corner or the whole band past the picture's edges: the
    // band ends at the picture (it reached 5 pixels beyond it before).
    struct TRow
    {
        const char* Name;
        int Zone; // the grabbed point: 9 bottom-right corner, 1 top-left, 5 centre
        QPoint By;
        TAusschnitt Expected;
    };
    const TRow Rows[] = {
        {"corner past the bottom right", 9, {400, 400}, {0, 0, 160, 100}},
        {"corner past the top left", 1, {-400, -400}, {0, 0, 160, 100}},
        {"whole band to the right", 5, {400, 0}, {0, 0, 160, 100}},
    };
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        TOpenBilder Open(Picture);
        Open.ShowPreview(Open.D.TSOriginal);
        Click(Open.D.RBBildAusschnitt);
        Open.D.PBOriginalBild->repaint();
        const QRect R = Open.D.OriginalDrawRect();
        const QPoint Grab = Row.Zone == 9 ? R.bottomRight() : Row.Zone == 1 ? R.topLeft() : R.center();
        Open.Drag(Qt::LeftButton, Grab, Grab + Row.By);
        EXPECT_EQ(Open.D.Settings().Ausschnitt, Row.Expected);
        EXPECT_TRUE(Open.End(Open.D.BtnUebernehmen));
        EXPECT_EQ(Picture.Ausschnitt, Row.Expected);
    }
}

TEST_F(TPictureDialogFixture, TheDatabaseSourceIsTakenOnlyOnConfirmation)
{
    const bool WasAvailable = KestrovaAvailable;
    const bool WasConnected = KestrovaV5Connected;
    KestrovaAvailable = KestrovaV5Connected = true;
    SetDataSourcePictureLoader([](int Kind, int Recording, int Number) -> std::optional<QImage> {
        if (Kind != qaKestrova || Recording != 2 || Number != 1)
            return std::nullopt;
        QImage Yellow(64, 48, QImage::Format_RGB32);
        Yellow.fill(Qt::yellow);
        return Yellow;
    });
    const QByteArray Stored = Record(Picture);
    for (bool Confirm : {false, true}) {
        SCOPED_TRACE(Confirm ? "confirmed" : "cancelled");
        TOpenBilder Open(Picture);
        Open.ShowSource(Open.D.TSKSV);
        TypeInto(Open.D.NUDBQAufnNr, QStringLiteral("2"));
        EXPECT_EQ(Open.D.SourcePicture().size(), QSize(64, 48));
        EXPECT_EQ(Open.End(Confirm ? Open.D.BtnUebernehmen : Open.D.BtnVerwerfen), Confirm);
        if (!Confirm) {
            EXPECT_EQ(Record(Picture), Stored);
        }
    }
    EXPECT_EQ(Picture.QuellArt, qaKestrova);
    EXPECT_EQ(Picture.AufnNr, 2);
    EXPECT_EQ(Picture.BildNr, 1);
    EXPECT_FALSE(Picture.Eingebettet);
    EXPECT_EQ(Picture.GetSourceBitmap().pixelColor(3, 3), QColor(Qt::yellow));
    SetDataSourcePictureLoader(nullptr);
    KestrovaAvailable = WasAvailable;
    KestrovaV5Connected = WasConnected;
}

namespace {

// Answers the next message shown over Dialog, keeping its title and text.
void AnswerMessageOver(QWidget* Dialog, QString& Title, QString& Text)
{
    WhenShownOver(Dialog, [&Title, &Text](QDialog* M) {
        Title = M->windowTitle();
        Text = MessageWindowText(M);
        M->accept();
    });
}

} // namespace

// Files beyond the decoder's limits, damaged so that a reader would spend
// gigabytes or minutes on them, or of a format whose size shows only while
// it is decoded (named as a PNG), chosen as "Bild-Datei ...": each is
// reported over the dialog, which keeps its picture, and the picture object
// stays as it was.
TEST_F(TPictureDialogFixture, APictureBeyondTheDecoderLimitIsReportedAndChangesNothing)
{
    std::vector<BadPictures::TCase> Cases = BadPictures::Cases();
    // A PNG header that claims 100000 x 100000 pixels.
    QByteArray Png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000186a0000186a00806000000");
    Png += QByteArray(4, '\0');
    Cases.push_back(BadPictures::TooLarge("PNG of sides beyond the longest", ".png", Png, 100000, 100000));
    Cases.push_back(BadPictures::Damaged("PNG of 16 x 16 pixels with 1,000,000 gamma chunks", ".png",
                                         BadPictures::PngOfGammaChunks(16, 16, 1000000)));
    Cases.push_back(BadPictures::Damaged("text named like a PNG", ".png", "Kein Bild, nur ein Text.\n"));
    const QByteArray Stored = Record(Picture);
    TOpenBilder Open(Picture);
    for (const BadPictures::TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Files of the formats the dialog does not list go by a name it
        // lists: their content decides.
        const QString Extension = QString::fromLatin1(C.Extension);
        const bool Listed = QStringList{".jpg", ".bmp", ".png", ".vgf"}.contains(Extension);
        const QString Path = Dir.filePath(QStringLiteral("riesig") + (Listed ? Extension : QStringLiteral(".png")));
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(C.Bytes);
        File.close();
        bool Shown = false;
        QString Title, Text;
        WhenShownOver(&Open.D, [&](QDialog* D) {
            Shown = true;
            TypeFileName(D, Path);
            // The refusal is reported over the picture dialog.
            AnswerMessageOver(&Open.D, Title, Text);
        });
        Click(Open.D.BtnBQDatei);
        RunEventsUntil([&] { return !Title.isEmpty() && QApplication::activeModalWidget() == &Open.D; });
        EXPECT_EQ(Title, QStringLiteral("Fehler beim Laden!"));
        // The message names the file.
        EXPECT_TRUE(Text.contains(QFileInfo(Path).fileName())) << Text.toStdString();
        if (C.Status == TGPStatus::OutOfMemory) {
            EXPECT_TRUE(Text.contains(C.Message)) << Text.toStdString();
        } else {
            EXPECT_FALSE(Text.isEmpty());
        }
        // The dialog keeps the picture it had.
        EXPECT_EQ(Open.D.SourcePicture().size(), QSize(160, 100));
    }
    EXPECT_FALSE(Open.End(Open.D.BtnVerwerfen));
    EXPECT_EQ(Record(Picture), Stored);
}

// The box of "Original-Bild" fills its scroll area whenever its page shows,
// also after the dialog changed its size while another page showed (the
// area takes its size only with its page): the picture is drawn fitted
// into the whole area, never into a box of the area's size before.
TEST_F(TPictureDialogFixture, TheOriginalFillsItsAreaWhenItsPageShows)
{
    TOpenBilder Open(Picture);
    TDlgBilder& D = Open.D;
    const QSize Opened = D.size();
    for (const QSize Change : {QSize(240, 180), QSize(-120, -90)}) {
        Open.ShowPreview(D.TSVorschau);
        D.resize(D.size() + Change);
        QApplication::processEvents();
        Open.ShowPreview(D.TSOriginal);
        QApplication::processEvents();
        const QSize Area = D.SBOriginal->viewport()->size();
        EXPECT_EQ(D.PBOriginalBild->size(), Area - QSize(6, 6)) << Change.width();
        D.PBOriginalBild->repaint();
        // 160 x 100 fitted into the box: its full width or height.
        const QRect Drawn = D.OriginalDrawRect();
        EXPECT_TRUE(Drawn.width() >= Area.width() - 12 || Drawn.height() >= Area.height() - 12)
            << Drawn.width() << " x " << Drawn.height() << " in " << Area.width() << " x " << Area.height();
    }
    D.resize(Opened);
}

TEST_F(TPictureDialogFixture, Screenshots)
{
    Picture.Transparent = true;
    TOpenBilder Open(Picture);
    const std::pair<QWidget*, const char*> Pages[] = {{Open.D.TSVorschau, "bilder-vorschau"},
                                                      {Open.D.TSTransparent, "bilder-transparent"},
                                                      {Open.D.TSEffekte, "bilder-effekte"},
                                                      {Open.D.TSFarbe, "bilder-farbe"},
                                                      {Open.D.TSOriginal, "bilder-original"}};
    for (const auto& [Page, Name] : Pages) {
        Open.ShowPreview(Page);
        const QImage Shot = SaveScreenshot(&Open.D, QString::fromLatin1(Name));
        if (Page == Open.D.TSVorschau) {
            // The preview is the red picture, in the middle of the page.
            const QPoint Middle = Page->mapTo(&Open.D, Page->rect().center()) * Shot.devicePixelRatio();
            EXPECT_EQ(QColor(Shot.pixel(Middle)), QColor(Qt::red)) << Name;
        } else {
            ExpectShotShows(Shot, &Open.D, Page, QString::fromLatin1(Name));
        }
    }
    Open.ShowSource(Open.D.TSLMX);
    ExpectShotShows(SaveScreenshot(&Open.D, QStringLiteral("bilder-galerie")), &Open.D, Open.D.TSLMX,
                    QStringLiteral("bilder-galerie"));
}

TEST_F(TPictureDialogFixture, ALargePictureIsPreviewedSmallAndTakenPixelForPixel)
{
    // A photo larger than any preview, with detail in every pixel, chosen
    // as a file and pasted from the clipboard, made brighter and cut: the
    // previews work on a small picture, the picture object gets exactly
    // what the settings make of the whole photo.
    const QImage Photo = DetailedPhoto();
    const QString Path = Dir.filePath(QStringLiteral("foto.png"));
    ASSERT_TRUE(Photo.save(Path));
    struct TRow
    {
        const char* Name;
        bool FromFile;
    };
    TBild Before;
    Before.Assign(Picture);
    for (const TRow Row : {TRow{"file", true}, TRow{"clipboard", false}}) {
        SCOPED_TRACE(Row.Name);
        Picture.Assign(Before);
        {
            TOpenBilder Open(Picture);
            if (Row.FromFile) {
                Open.ChooseFile(Path);
            } else {
                QApplication::clipboard()->setImage(Photo);
                RunEventsUntil([&] { return Open.D.BtnBQZwAblage->isEnabled(); });
                Click(Open.D.BtnBQZwAblage);
            }
            ASSERT_EQ(Open.D.SourcePicture().size(), Photo.size());
            BrightenAndCropTheMiddle(Open);
            if (Row.FromFile)
                SaveScreenshot(&Open.D, QStringLiteral("bilder-grosses-foto"));
            const QImage Preview = Open.D.ProcessedPicture();
            EXPECT_FALSE(Preview.isNull());
            EXPECT_LT(Preview.width(), 1500);
            EXPECT_TRUE(Open.End(Open.D.BtnUebernehmen));
        }
        EXPECT_EQ(Picture.Helligkeit, 25);
        EXPECT_FALSE(Picture.Komplett);
        Picture.UpdateDisplayBitmap(false);
        ASSERT_NE(Picture.Bitmap, nullptr);
        TImageInfo Settings;
        Settings.AssignSettings(Picture);
        const QImage Expected = ProcessImage(AsDecodedPicture(Photo), Settings, true, RandSeed);
        ASSERT_EQ(Picture.Bitmap->size(), Expected.size());
        EXPECT_GT(Expected.width(), 1500);
        EXPECT_TRUE(Picture.Bitmap->convertToFormat(QImage::Format_ARGB32) == Expected.convertToFormat(QImage::Format_ARGB32));
        QApplication::clipboard()->clear();
    }
}

TEST_F(TPictureDialogFixture, ANoiseOnALargePictureDrawsFromTheSharedSeedAsItStoodOnTaking)
{
    // A large photo from a file with grey noise, made on a worker on
    // "Übernehmen": the object gets the noise the shared generator draws from
    // the seed it had then, and the generator goes on from where it ended.
    const QImage Photo = DetailedPhoto();
    const QString Path = Dir.filePath(QStringLiteral("rauschen.png"));
    ASSERT_TRUE(Photo.save(Path));
    {
        TOpenBilder Open(Picture);
        Open.ChooseFile(Path);
        ASSERT_EQ(Open.D.SourcePicture().size(), Photo.size());
        Open.ShowPreview(Open.D.TSEffekte);
        ChooseComboItem(Open.D.CBBildEffekt, 6);
        TypeInto(Open.D.IIEffektStaerke, QStringLiteral("40"));
        Open.ShowPreview(Open.D.TSVorschau);
        RandSeed = 4711;
        EXPECT_TRUE(Open.End(Open.D.BtnUebernehmen));
    }
    const quint32 SeedAfterTaking = RandSeed;
    ASSERT_EQ(Picture.Effekt, 6);
    Picture.UpdateDisplayBitmap(false);
    ASSERT_NE(Picture.Bitmap, nullptr);
    TImageInfo Settings;
    Settings.AssignSettings(Picture);
    quint32 Seed = 4711;
    const QImage Expected = BuildProcessedPicture(AsDecodedPicture(Photo), Settings, Seed);
    EXPECT_EQ(SeedAfterTaking, Seed);
    ASSERT_EQ(Picture.Bitmap->size(), Expected.size());
    EXPECT_TRUE(Picture.Bitmap->convertToFormat(QImage::Format_ARGB32) == Expected.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(TPictureDialogFixture, ANewSettingIsShownFromThePictureDecodedForTheDialog)
{
    // The dialog decodes the object's picture when it opens; the processed
    // picture of a new setting is made from that, not from another decoding.
    CountingFormat::Register();
    const QString Path = Dir.filePath(QStringLiteral("stored.jpg"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(CountingFormat::Bytes(90, 60, qRgb(100, 100, 100), 11));
    File.close();
    ASSERT_EQ(Picture.LoadFile(Path), 1);
    Picture.UpdateDisplayBitmap(false);
    const int Before = CountingFormat::Decodes();
    {
        TOpenBilder Open(Picture);
        EXPECT_EQ(Open.D.SourcePicture().size(), QSize(90, 60));
        Open.ShowPreview(Open.D.TSFarbe);
        Key(Open.D.TBHelligkeit, Qt::Key_PageUp);
        EXPECT_TRUE(Open.End(Open.D.BtnUebernehmen));
    }
    EXPECT_EQ(Picture.Helligkeit, 25);
    Picture.UpdateDisplayBitmap(false);
    ASSERT_NE(Picture.Bitmap, nullptr);
    EXPECT_EQ(Picture.Bitmap->size(), QSize(90, 60));
    EXPECT_EQ(CountingFormat::Decodes(), Before + 1);
}

TEST_F(TPictureDialogFixture, AClipboardOrScannedPictureBeyondTheLimitsIsReportedAndChangesNothing)
{
    // 70,000 pixels wide: more than the longest side a picture may have.
    struct TRow
    {
        const char* Name;
        QPushButton* TDlgBilder::*Button;
        QString Title;
    };
    const TRow Rows[] = {
        {"clipboard", &TDlgBilder::BtnBQZwAblage, QStringLiteral("Fehler beim Laden!")},
        {"scanner", &TDlgBilder::BtnBQScanner, QStringLiteral("Fehler!")},
    };
    QImage Wide(70000, 1, QImage::Format_RGB32);
    Wide.fill(Qt::blue);
    QApplication::clipboard()->setImage(Wide);
    // The test backend scans 1,500 x 1 mm at 1,200 dpi: 70,866 pixels wide.
    FreeSharedTwain();
    TSaneConfig Sane("test\n", "mode Color\ndepth 8\nthree-pass false\n",
                     "resolution 1200.0\ngeometry_max 2000.0\nbr_x 1500.0\nbr_y 1.0\n");
    CreateSharedTwain(QStringLiteral("Mervalo"));
    ASSERT_FALSE(SharedTwain().GetSources().isEmpty());
    const QByteArray Stored = Record(Picture);
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        TOpenBilder Open(Picture);
        QPushButton* Button = Open.D.*Row.Button;
        ASSERT_TRUE(Button->isEnabled());
        QString Title, Text;
        AnswerMessageOver(&Open.D, Title, Text);
        Click(Button);
        RunEventsUntil([&] { return !Title.isEmpty() && QApplication::activeModalWidget() == &Open.D; });
        EXPECT_EQ(Title, Row.Title);
        EXPECT_TRUE(Text.startsWith(QStringLiteral("Das Bild ist mit 70")) && Text.contains(QStringLiteral("zu groß")))
            << Text.toStdString();
        // The dialog keeps the picture it had, and so does the picture object.
        EXPECT_EQ(Open.D.SourcePicture().size(), QSize(160, 100));
        EXPECT_EQ(Open.D.TxtBQDatei->text(), Picture.Verzeichnis + Picture.DateiName);
        EXPECT_TRUE(Open.End(Open.D.BtnUebernehmen));
        EXPECT_EQ(Record(Picture), Stored);
    }
    QApplication::clipboard()->clear();
    FreeSharedTwain();
}

namespace {

// The status window as the scanner's waits use it: the texts it showed,
// whether it shows, the last percentage and its "Abbrechen".
struct TStatusSpy : TFrmStatusInterface
{
    QStringList Shown;
    bool Showing = false;
    int Percent = -1;
    std::function<void()> Cancel;
    TFrmStatusInterface* Before = FrmStatus;

    TStatusSpy() { FrmStatus = this; }
    ~TStatusSpy() override { FrmStatus = Before; }
    void ResetProgress(int) override { Percent = 0; }
    void ShowStatus(const QString& Text, bool) override { Show(Text); }
    void ShowProgress(const QString& Text, int) override { Show(Text); }
    void ShowTransfer(const QString& Text, std::function<void()> OnCancel) override
    {
        Show(Text);
        Cancel = std::move(OnCancel);
    }
    void SetProgress(int Position) override { Percent = Position; }
    void HideStatus(bool) override
    {
        Showing = false;
        Cancel = nullptr;
    }
    void Show(const QString& Text)
    {
        Shown << Text;
        Showing = true;
    }
};

} // namespace

// A scan of 200 x 200 mm at 600 dpi runs while the dialog serves its events,
// with the status window's percentage; "Abbrechen" ends it and leaves the
// dialog and the picture as they were. The next scan takes its picture.
TEST_F(TPictureDialogFixture, AScanRunsWhileTheDialogAnswersAndAbbrechenLeavesItAsItWas)
{
    FreeSharedTwain();
    std::optional<TSaneConfig> Sane;
    Sane.emplace("test\n", "mode Color\ndepth 8\nthree-pass false\n", "resolution 600.0\nbr_x 200.0\nbr_y 200.0\n");
    CreateSharedTwain(QStringLiteral("Mervalo"));
    ASSERT_FALSE(SharedTwain().GetSources().isEmpty());
    const QByteArray Stored = Record(Picture);
    TStatusSpy Status;
    {
        TOpenBilder Open(Picture);
        bool Cancelled = false;
        int Reached = -1;
        QTimer Driver;
        QObject::connect(&Driver, &QTimer::timeout, [&] {
            if (Cancelled || !Status.Showing || Status.Percent <= 0 || !Status.Cancel)
                return;
            Reached = Status.Percent;
            Cancelled = true;
            Status.Cancel();
        });
        Driver.start(10);
        Click(Open.D.BtnBQScanner);
        Driver.stop();
        EXPECT_TRUE(Cancelled) << "the scan held the dialog until it had ended";
        EXPECT_GT(Reached, 0);
        EXPECT_LT(Reached, 100);
        EXPECT_EQ(Status.Shown, QStringList{QStringLiteral("Einscannen ...")});
        EXPECT_FALSE(Status.Showing);
        EXPECT_EQ(Open.D.SourcePicture().size(), QSize(160, 100));
        EXPECT_EQ(Open.D.TxtBQDatei->text(), Picture.Verzeichnis + Picture.DateiName);
        EXPECT_EQ(QApplication::activeModalWidget(), &Open.D);
        EXPECT_TRUE(Open.End(Open.D.BtnUebernehmen));
    }
    EXPECT_EQ(Record(Picture), Stored);

    // The device scans again: 80 x 100 mm at 75 dpi, taken as the picture.
    FreeSharedTwain();
    Sane.reset();
    Sane.emplace("test\n");
    CreateSharedTwain(QStringLiteral("Mervalo"));
    {
        TOpenBilder Open(Picture);
        Click(Open.D.BtnBQScanner);
        RunEventsUntil([&] {
            return !Status.Showing && Open.D.TxtBQDatei->text() == QStringLiteral("(über Scanner/Twain)");
        });
        EXPECT_NEAR(Open.D.SourcePicture().width(), 80 / 25.4 * 75, 2);
        EXPECT_NEAR(Open.D.SourcePicture().height(), 100 / 25.4 * 75, 2);
        EXPECT_TRUE(Open.End(Open.D.BtnUebernehmen));
    }
    EXPECT_NE(Record(Picture), Stored);
    FreeSharedTwain();
}

// A scanner helper that ends in the middle of the scan, or sends what is no
// answer: the dialog says "Der Scanner antwortet nicht." and keeps its
// picture.
TEST_F(TPictureDialogFixture, AScannerHelperThatDiesOrSendsGarbageIsReportedAndChangesNothing)
{
    FreeSharedTwain();
    TTwain32::UseHelper(QStringLiteral(MV_FAKE_SCANNER_HELPER));
    const QByteArray Stored = Record(Picture);
    for (const char* Mode : {"dies", "garbage"}) {
        SCOPED_TRACE(Mode);
        qputenv("MV_FAKE_SCANNER", Mode);
        CreateSharedTwain(QStringLiteral("Mervalo"));
        {
            TOpenBilder Open(Picture);
            QString Title, Text;
            AnswerMessageOver(&Open.D, Title, Text);
            Click(Open.D.BtnBQScanner);
            RunEventsUntil([&] { return !Title.isEmpty() && QApplication::activeModalWidget() == &Open.D; });
            EXPECT_EQ(Title, QStringLiteral("Fehler!"));
            EXPECT_EQ(Text, TTwain32::MsgNoAnswer());
            EXPECT_EQ(Open.D.SourcePicture().size(), QSize(160, 100));
            EXPECT_EQ(Open.D.TxtBQDatei->text(), Picture.Verzeichnis + Picture.DateiName);
            EXPECT_TRUE(Open.End(Open.D.BtnUebernehmen));
        }
        FreeSharedTwain();
    }
    EXPECT_EQ(Record(Picture), Stored);
    qunsetenv("MV_FAKE_SCANNER");
    TTwain32::UseHelper(QString());
}

// A device search whose backend waits (as network backends wait for their
// discovery) runs while the dialog serves its events, with the status
// window; "Abbrechen" ends the wait and nothing else happens. The next click
// waits for the same search, which finds no device, and says so.
TEST_F(TPictureDialogFixture, ADeviceSearchThatWaitsShowsTheStatusAndAbbrechenEndsTheWait)
{
    FreeSharedTwain();
    UseSlowSearchBackend(2500);
    TSaneConfig Sane("slowsearch\n");
    CreateSharedTwain(QStringLiteral("Mervalo"));
    TStatusSpy Status;
    TOpenBilder Open(Picture);
    bool Cancelled = false;
    QTimer Driver;
    QObject::connect(&Driver, &QTimer::timeout, [&] {
        if (Cancelled || !Status.Showing || !Status.Cancel)
            return;
        Cancelled = true;
        Status.Cancel();
    });
    Driver.start(10);
    QString Title, Text;
    AnswerMessageOver(&Open.D, Title, Text);
    Click(Open.D.BtnBQScanner);
    Driver.stop();
    EXPECT_TRUE(Cancelled) << "the search held the dialog until it had ended";
    EXPECT_EQ(Status.Shown, QStringList{QStringLiteral("Suche nach Scannern und Kameras ...")});
    EXPECT_FALSE(Status.Showing);
    EXPECT_TRUE(Title.isEmpty()) << Text.toStdString();
    EXPECT_EQ(Open.D.SourcePicture().size(), QSize(160, 100));

    Click(Open.D.BtnBQScanner);
    RunEventsUntil([&] { return !Title.isEmpty() && QApplication::activeModalWidget() == &Open.D; });
    EXPECT_EQ(Title, QStringLiteral("Fehler!"));
    EXPECT_EQ(Text, TTwain32::MsgNoSource());
    EXPECT_EQ(Open.D.SourcePicture().size(), QSize(160, 100));
    FreeSharedTwain();
}

TEST_F(TPictureDialogFixture, ALargeJpegIsShownFromAPreviewDecodedForItsBoxes)
{
    // A photo chosen as a JPEG file larger than the dialog's boxes is shown
    // from a preview decoded at a fraction of its size; cutting and colours
    // work on that, in the photo's own pixels; it is decoded whole only for
    // the page that shows its pixels and for "Übernehmen".
    const QImage Photo = DetailedPhoto();
    const QString Path = Dir.filePath(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(Photo.save(Path, "JPEG", 90));
    {
        TOpenBilder Open(Picture);
        Open.ChooseFile(Path);
        EXPECT_EQ(Open.D.SourceSize(), Photo.size());
        EXPECT_FALSE(Open.D.SourceDecoded());
        EXPECT_LE(Open.D.PreviewSource().width(), 1500);
        BrightenAndCropTheMiddle(Open);
        EXPECT_FALSE(Open.D.SourceDecoded());
        EXPECT_NEAR(Open.D.CropRect().left(), 600, 20);
        EXPECT_NEAR(Open.D.CropRect().right(), 2400, 20);
        EXPECT_FALSE(Open.D.ProcessedPicture().isNull());
        // The page of the transparent colour shows the picture's pixels.
        Open.ShowPreview(Open.D.TSTransparent);
        EXPECT_TRUE(Open.D.SourceDecoded());
        EXPECT_EQ(Open.D.SourcePicture().size(), Photo.size());
        EXPECT_TRUE(Open.End(Open.D.BtnUebernehmen));
    }
    EXPECT_EQ(Picture.Helligkeit, 25);
    Picture.UpdateDisplayBitmap(false);
    ASSERT_NE(Picture.Bitmap, nullptr);
    EXPECT_NEAR(Picture.Bitmap->width(), 1800, 20);
    EXPECT_NEAR(Picture.Bitmap->height(), 1000, 20);
}

TEST_F(TPictureDialogFixture, ALargePhotoIsDecodedAndProcessedWhileTheDialogAnswers)
{
    // A photo chosen as a file shows from its preview. Where the dialog
    // needs it at its own size (the page of the transparent colour, the
    // original enlarged beyond the preview) and on "Übernehmen" it is
    // decoded and processed on a worker while the dialog serves its events;
    // the picture object gets the bitmap it shows, so that its first
    // display makes nothing.
    const QImage Photo = DetailedPhoto();
    const QString Path = Dir.filePath(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(Photo.save(Path, "JPEG", 90));
    struct TRow
    {
        const char* Name;
        std::function<void(TOpenBilder&)> Action;
    };
    const TRow Rows[] = {
        {"transparent page", [](TOpenBilder& Open) { Open.ShowPreview(Open.D.TSTransparent); }},
        {"original enlarged",
         [](TOpenBilder& Open) {
             Open.ShowPreview(Open.D.TSOriginal);
             Open.D.UDOrgZoom->setValue(4);
         }},
    };
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        {
            TOpenBilder Open(Picture);
            Open.ShowPreview(Open.D.TSVorschau);
            Open.ChooseFile(Path);
            ASSERT_FALSE(Open.D.SourceDecoded());
            EXPECT_TRUE(ServedWhileLoading(Open.D, [&] { Row.Action(Open); }));
            EXPECT_TRUE(Open.D.SourceDecoded());
            EXPECT_TRUE(ServedWhileLoading(Open.D, [&] { EXPECT_TRUE(Open.End(Open.D.BtnUebernehmen)); }));
        }
        ASSERT_TRUE(Picture.Image);
        ASSERT_TRUE(Picture.Image->HasBitmap());
        EXPECT_EQ(Picture.Image->Processed().size(), Photo.size());
    }
}

TEST_F(TPictureDialogFixture, AnotherProgramsLargePicturePastedIsDecodedWhileTheDialogPaints)
{
    // The paste button reads the picture another program offers on a
    // worker: the dialog goes on serving its timers (painting) meanwhile,
    // keeps the user's input back, and then holds the whole picture.
    QImage Large(6000, 4000, QImage::Format_RGB32);
    Large.fill(qRgb(30, 144, 200));
    QByteArray Png;
    {
        QBuffer Buffer(&Png);
        Buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Large.save(&Buffer, "PNG"));
    }
    {
        TOpenBilder Open(Picture);
        auto* Offered = new QMimeData;
        Offered->setData(QStringLiteral("image/png"), Png);
        QApplication::clipboard()->setMimeData(Offered);
        RunEventsUntil([&] { return Open.D.BtnBQZwAblage->isEnabled(); });
        // Timer ticks served while the input is held: the decode ran with
        // the dialog's events going on.
        int Served = 0;
        QTimer Tick;
        Tick.setInterval(0);
        QObject::connect(&Tick, &QTimer::timeout, [&] { Served += TLongOperation::Running(); });
        Tick.start();
        Click(Open.D.BtnBQZwAblage);
        Tick.stop();
        EXPECT_GT(Served, 0);
        EXPECT_EQ(Open.D.SourceSize(), Large.size());
        EXPECT_TRUE(Open.End(Open.D.BtnUebernehmen));
    }
    Picture.UpdateDisplayBitmap(false);
    ASSERT_NE(Picture.Bitmap, nullptr);
    EXPECT_EQ(Picture.Bitmap->size(), Large.size());
    QApplication::clipboard()->clear();
}

TEST_F(TPictureDialogFixture, APictureObjectsLargePhotoIsShownFromAPreviewReadWhileTheDialogRuns)
{
    // Opened on an object that shows a large photo, the dialog does not
    // decode it as it opens: the preview is read on a worker once the
    // dialog runs, the object's crop stays, and "Übernehmen" without a
    // change leaves the object's bitmap as it was.
    const QImage Photo = DetailedPhoto();
    const QString Path = Dir.filePath(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(Photo.save(Path, "JPEG", 90));
    ASSERT_EQ(Picture.LoadFile(Path), 1);
    Picture.Komplett = false;
    Picture.Ausschnitt = {300, 200, 2700, 1800};
    Picture.ReacquireImage();
    Picture.UpdateDisplayBitmap(false);
    ASSERT_NE(Picture.Bitmap, nullptr);
    const QImage Shown = *Picture.Bitmap;
    TDlgBilder& D = TDlgBilder::Instance();
    D.Open(&Picture, true);
    EXPECT_FALSE(D.SourceDecoded());
    EXPECT_EQ(D.SourceSize(), Photo.size());
    D.show();
    EXPECT_TRUE(ServedWhileLoading(D, [&] { RunEventsUntil([&] { return !D.PreviewSource().isNull() && !D.Loading(); }); }));
    EXPECT_FALSE(D.SourceDecoded());
    EXPECT_LT(D.PreviewSource().width(), Photo.width());
    EXPECT_EQ(D.CropRect(), QRect(QPoint(300, 200), QPoint(2699, 1799)));
    EXPECT_FALSE(D.ProcessedPicture().isNull());
    Click(D.BtnUebernehmen);
    QApplication::processEvents();
    ASSERT_TRUE(D.Finish(D.result()));
    EXPECT_EQ(Picture.Ausschnitt, (TAusschnitt{300, 200, 2700, 1800}));
    Picture.UpdateDisplayBitmap(false);
    ASSERT_NE(Picture.Bitmap, nullptr);
    EXPECT_EQ(Picture.Bitmap->size(), QSize(2400, 1600));
    EXPECT_TRUE(*Picture.Bitmap == Shown);
}

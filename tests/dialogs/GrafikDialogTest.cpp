// The graphic field's dialog on a real graphic field, driven by clicks and
// keys: every setting reaches the field and "Verwerfen" gives the field back
// byte for byte; the clipboard button follows the clipboard while the
// dialog is open; a file from the graphics folder is stored without its
// folder; a file that is no metafile changes nothing; a field without an
// area; and screenshots of each page.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "common/TestSupport.h"
#include "controls/Panels.h"
#include "dialogs/fields/TDlgFeldGrafik.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "document/TFeldGrafik.h"
#include "fills/TFillInfo.h"
#include "fills/TLineInfo.h"
#include "foundation/services/ShellServices.h"
#include "foundation/startup/ProductConstants.h"
#include "pictures/TExtClipboard.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// A file that cannot be opened gives an empty array and no failure here, so a missing fixture only
// shows in the comparison that uses the bytes.
QByteArray Fixture(const QString& Name)
{
    QFile F(testDataPath(QStringLiteral("metafiles/") + Name));
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// Copies a fixture into Folder under Name.
QString PlaceFixture(const QString& Fixture, const QString& Folder, const QString& Name)
{
    QDir().mkpath(Folder);
    const QString Path = QDir(Folder).filePath(Name);
    // QFile::copy does not overwrite, so a file left under the same name has to go first or the
    // copy would fail.
    QFile::remove(Path);
    EXPECT_TRUE(QFile::copy(testDataPath(QStringLiteral("metafiles/") + Fixture), Path));
    return Path;
}

void PutMetafileOnClipboard(const QByteArray& Bytes)
{
    // The bytes are stored under the clipboard format's name, the way a program offering an
    // enhanced metafile would announce it.
    ExtClipboard().SetFormatStream(NamedClipboardFormat(QStringLiteral("CF_ENHMETAFILE")), Bytes);
}

struct TGrafikDialogFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TAreaFieldScene Scene;
    std::unique_ptr<TFeldGrafik> Feld;
    // The dialog is created with the scene's main window as parent and declared after the scene
    // and the field. Members are destroyed in reverse order, so it goes before both.
    std::unique_ptr<TDlgFeldGrafik> Dialog = std::make_unique<TDlgFeldGrafik>(&Scene.Main);
    // These two members take the global values while the fixture is constructed, before SetUp
    // replaces them. Reading them any later would save the test's own values.
    QString OldGraphicsFolder = GraphicsFolder;
    int (*const OldSelectionCount)() = FeldHooks.SelectionCount;

    void SetUp() override
    {
        FeldHooks.SelectionCount = [] { return 1; };
        // The trailing slash belongs to the value: the tests append file names to it directly.
        GraphicsFolder = Dir.filePath(QStringLiteral("Grafik")) + QLatin1Char('/');
        PlaceFixture(QStringLiteral("inkscape-shapes.wmf"), GraphicsFolder, QStringLiteral("formen.wmf"));
        // The field starts with a file from outside the graphics folder, so a later change to an
        // empty folder is visible.
        const QString First =
            PlaceFixture(QStringLiteral("libreoffice-shapes.emf"), Dir.filePath(QStringLiteral("Eigene")),
                         QStringLiteral("erste.emf"));
        Feld = std::make_unique<TFeldGrafik>(Scene.Area, nullptr, 0, 0);
        PlaceField(*Feld, 400, 300);
        Feld->SetGrafikDatei(First);
        // Turning and filling start switched on because the cases for them click once and expect
        // the setting to be off afterwards.
        Feld->MitDrehen = true;
        Feld->Fuellung->Filled = true;
        Feld->IsNew = false;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // field whose picture did not load.
        ASSERT_TRUE(Feld->HasGrafik());
        // The clipboard is shared with the rest of the session. Clearing it gives each test a
        // dialog without a picture on offer.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // The dialog goes first, while the field, the scene and the replaced globals it may still
        // use are in place.
        Dialog.reset();
        GraphicsFolder = OldGraphicsFolder;
        FeldHooks.SelectionCount = OldSelectionCount;
        QGuiApplication::clipboard()->clear();
    }

    // "Grafik aus Datei laden ...", then the file typed into the open
    // dialog and its open button clicked.
    void ChooseFile(const QString& Path)
    {
        // The callback writes to this local by reference, so the function must not return before
        // the callback has run. The wait after the click sees to that.
        bool Shown = false;
        // The watcher is set before the click, because the file dialog opens from within the
        // click's handler and has to be answered there.
        WhenShownOver(Dialog.get(), [&](QDialog* D) {
            Shown = true;
            EXPECT_EQ(D->windowTitle(), QStringLiteral("Grafik aus Datei laden ..."));
            TypeFileName(D, Path);
        });
        Click(Dialog->BtnDatei);
        RunEventsUntil([&] { return Shown; });
        EXPECT_TRUE(Shown);
    }
};

// One row of the settings test: Do makes the change on the page with index Page, and Reached tells
// from the field alone whether it arrived.
struct TGrafikCase
{
    const char* Name;
    int Page;
    std::function<void(TGrafikDialogFixture&)> Do;
    std::function<bool(TGrafikDialogFixture&)> Reached;
};

} // namespace

TEST_F(TGrafikDialogFixture, EverySettingReachesTheFieldAndVerwerfenGivesItBackByteForByte)
{
    using T = TGrafikDialogFixture;
    const std::vector<TGrafikCase> Cases = {
        {"fill the field", 0, [](T& F) { Click(F.Dialog->RBStretch); }, [](T& F) { return F.Feld->Stretch; }},
        {"metafile from the clipboard", 0,
         [](T& F) {
             PutMetafileOnClipboard(Fixture(QStringLiteral("inkscape-gradclip.emf")));
             // The button reacts to the clipboard's change notice, which may only arrive with the
             // next events. Clicking straight away could hit a button that is still disabled.
             RunEventsUntil([&] { return F.Dialog->BtnZwischenablage->isEnabled(); });
             Click(F.Dialog->BtnZwischenablage);
         },
         [](T& F) {
             // The complete bytes are compared, so the picture must be stored as it was offered. A
             // clipboard picture has no file, so a fixed name stands in for the file name.
             return F.Feld->Data == Fixture(QStringLiteral("inkscape-gradclip.emf")) &&
                    F.Feld->FileName == QLatin1String(GrafikFromClipboardName);
         }},
        {"metafile from a file", 0, [](T& F) { F.ChooseFile(GraphicsFolder + QStringLiteral("formen.wmf")); },
         [](T& F) {
             return F.Feld->Data == Fixture(QStringLiteral("inkscape-shapes.wmf")) &&
                    F.Feld->FileName == QStringLiteral("formen.wmf") && F.Feld->Folder.isEmpty();
         }},
        {"turn with the field", 1, [](T& F) { Click(F.Dialog->CBMitDrehen); },
         [](T& F) { return !F.Feld->MitDrehen; }},
        {"outline on", 1, [](T& F) { Click(F.Dialog->FraRahmen->CPRahmen->CheckBox()); },
         [](T& F) { return F.Feld->LinieAn; }},
        {"outline width", 1,
         [](T& F) {
             // The outline is off in the prepared field, so this case switches it on before typing
             // a width. It cannot rely on the case before it, whose change was discarded.
             Click(F.Dialog->FraRahmen->CPRahmen->CheckBox());
             TypeInto(F.Dialog->FraRahmen->FIDicke, QStringLiteral("2,5"));
         },
         [](T& F) { return F.Feld->Linie->Width == 25.0f; }},
        {"fill off", 1, [](T& F) { Click(F.Dialog->FraFuellung->CPFuellung->CheckBox()); },
         [](T& F) { return !F.Feld->Fuellung->Filled; }},
        {"shadow", 2, [](T& F) { ChooseComboItem(F.Dialog->FraSchatten->CBSchattenArt, 2); },
         [](T& F) { return F.Feld->Schatten.Kind == 2; }},
        {"position", 3, [](T& F) { TypeInto(F.Dialog->FraLageGroesse->FIPosX, QStringLiteral("22")); },
         [](T& F) { return F.Feld->PosX == 220.0f; }},
        {"width", 3, [](T& F) { TypeInto(F.Dialog->FraLageGroesse->FIWidth, QStringLiteral("45")); },
         [](T& F) { return F.Feld->Width == 450.0f; }},
    };
    // The dialog is not shown yet, so plain visibility would be false for every child. isVisibleTo
    // asks whether the panel would appear once the dialog does.
    EXPECT_FALSE(Dialog->FraLageGroesse->PnAbstand->isVisibleTo(Dialog.get()));
    for (const TGrafikCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The counter runs on over all cases, so its value before each case is the one to compare
        // with.
        const int Repaints = Scene.View.Repaints;
        // Each case ends with its change discarded, so all of them start from the same field and
        // their order does not matter.
        ExpectChangeThenDiscard(*Dialog, *Feld, Scene.View, Case.Page, [&] { Case.Do(*this); },
                                [&] { return Case.Reached(*this); });
        EXPECT_GT(Scene.View.Repaints, Repaints) << "the page view did not follow";
        // The metafile put there by one case must not keep the clipboard button enabled for the
        // next.
        QGuiApplication::clipboard()->clear();
    }
}

TEST_F(TGrafikDialogFixture, TheClipboardButtonFollowsTheClipboardWhileTheDialogIsOpen)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Eigenschaften des Grafik-Feldes:"));
    EXPECT_FALSE(Dialog->BtnZwischenablage->isEnabled());
    // A metafile copied meanwhile enables it at once; text disables it.
    PutMetafileOnClipboard(Fixture(QStringLiteral("libreoffice-gradclip.emf")));
    // The wait may also end without the condition being met, so the state is checked again after
    // it.
    RunEventsUntil([&] { return Dialog->BtnZwischenablage->isEnabled(); });
    EXPECT_TRUE(Dialog->BtnZwischenablage->isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("kein Bild"));
    RunEventsUntil([&] { return !Dialog->BtnZwischenablage->isEnabled(); });
    EXPECT_FALSE(Dialog->BtnZwischenablage->isEnabled());
    // A copied metafile file counts as well and is loaded from its folder;
    // so does a metafile in the type Linux programs offer.
    const QString Copied = PlaceFixture(QStringLiteral("libreoffice-shapes.wmf"), Dir.filePath(QStringLiteral("Kopiert")),
                                        QStringLiteral("kopiert.wmf"));
    // The clipboard takes ownership of the object in setMimeData, so it is neither deleted nor
    // used again here.
    auto* Files = new QMimeData;
    Files->setUrls({QUrl::fromLocalFile(Copied)});
    QGuiApplication::clipboard()->setMimeData(Files);
    RunEventsUntil([&] { return Dialog->BtnZwischenablage->isEnabled(); });
    Click(Dialog->BtnZwischenablage);
    EXPECT_EQ(Feld->Data, Fixture(QStringLiteral("libreoffice-shapes.wmf")));
    EXPECT_EQ(Feld->FileName, QStringLiteral("kopiert.wmf"));
    // Both sides are resolved to their canonical path, because a temporary folder may be reached
    // through a link and the stored folder may end in a slash.
    EXPECT_EQ(QDir(Feld->Folder).canonicalPath(), QDir(Dir.filePath(QStringLiteral("Kopiert"))).canonicalPath());
    auto* Emf = new QMimeData;
    Emf->setData(QStringLiteral("image/x-emf"), Fixture(QStringLiteral("inkscape-shapes.emf")));
    QGuiApplication::clipboard()->setMimeData(Emf);
    RunEventsUntil([&] { return Dialog->BtnZwischenablage->isEnabled(); });
    Click(Dialog->BtnZwischenablage);
    EXPECT_EQ(Feld->Data, Fixture(QStringLiteral("inkscape-shapes.emf")));
}

TEST_F(TGrafikDialogFixture, AFileFromTheGraphicsFolderIsStoredWithoutItsFolder)
{
    // The graphics folder, a link to it, and a folder whose name differs
    // only by case.
    const QString Link = Dir.filePath(QStringLiteral("Verweis"));
    // The target folder exists already, since SetUp created it when placing formen.wmf there.
    ASSERT_TRUE(QFile::link(Dir.filePath(QStringLiteral("Grafik")), Link));
    // This expects a file system that tells "grafik" from "Grafik". Where case is ignored, both
    // names would lead to the same folder and the last row could not hold.
    const QString Lower = Dir.filePath(QStringLiteral("grafik"));
    PlaceFixture(QStringLiteral("inkscape-shapes.emf"), Lower, QStringLiteral("klein.emf"));
    struct TRow
    {
        QString Path;
        bool KeepsFolder;
    };
    // The second row spells a different path to the same place and still loses its folder, the
    // third looks almost the same but is another place and keeps it. What counts is where the
    // folder really is, not its text.
    const TRow Rows[] = {
        {GraphicsFolder + QStringLiteral("formen.wmf"), false},
        {Link + QStringLiteral("/formen.wmf"), false},
        {Lower + QStringLiteral("/klein.emf"), true},
    };
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Path.toStdString());
        // The dialog is opened anew for each row and accepted at the end, so a row starts with
        // what the previous one stored.
        TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
        ChooseFile(Row.Path);
        EXPECT_EQ(Feld->Folder.isEmpty(), !Row.KeepsFolder) << Feld->Folder.toStdString();
        EXPECT_EQ(Feld->FileName, QFileInfo(Row.Path).fileName());
        EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    }
}

TEST_F(TGrafikDialogFixture, AFileThatIsNoMetafileIsReportedAndChangesNothing)
{
    // The name ends like a metafile but the content is plain text, so the refusal has to come from
    // reading the file and not from its extension.
    const QString Bad = Dir.filePath(QStringLiteral("kaputt.emf"));
    QFile File(Bad);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("keine Grafik");
    File.close();
    const QByteArray Before = FeldRecord(*Feld);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    QString Title, Text;
    WhenShownOver(Dialog.get(), [&](QDialog* D) {
        TypeFileName(D, Bad);
        // The message comes over the graphic dialog once the open dialog
        // has closed; a watcher over the open dialog could take the graphic
        // dialog itself in between.
        WhenShownOver(Dialog.get(), [&](QDialog* M) {
            // Title and Text live in the test body, which outlasts both nested callbacks. The
            // title also ends the wait below, so it must not be empty.
            Title = M->windowTitle();
            Text = MessageWindowText(M);
            M->accept();
        });
    });
    Click(Dialog->BtnDatei);
    RunEventsUntil([&] { return !Title.isEmpty(); });
    EXPECT_EQ(Title, QStringLiteral("Fehler beim Laden!"));
    EXPECT_TRUE(Text.contains(QStringLiteral("kaputt.emf"))) << Text.toStdString();
    // The whole record is compared while the dialog is still open, so the refusal alone must have
    // left the field untouched, without help from a discard.
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

TEST_F(TGrafikDialogFixture, AFieldWithoutAnAreaHasNeitherShadowNorPosition)
{
    // The first argument is the area, null here. The picture data is copied over so that the field
    // differs from the usual one in its area and not by being empty.
    TFeldGrafik Loose(nullptr, nullptr, 0, 0);
    Loose.Data = Feld->Data;
    Loose.IsNew = false;
    {
        // Page 3 is asked for but hidden for this field, so the dialog falls back to page 0. The
        // braces close this session before the same dialog is opened for another field.
        TOpenFeldDialog Open(*Dialog, &Loose, &Scene.View, 3);
        EXPECT_EQ(Dialog->PageControl1->currentIndex(), 0);
        EXPECT_FALSE(Dialog->PageControl1->isTabVisible(2));
        EXPECT_FALSE(Dialog->PageControl1->isTabVisible(3));
        EXPECT_EQ(Dialog->PMTabSheets->actions().size(), 2);
    }
    // Reusing the dialog shows that the hidden pages and their menu entries return: two entries
    // before, four now.
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 3);
    EXPECT_EQ(Dialog->PageControl1->currentIndex(), 3);
    EXPECT_EQ(Dialog->PMTabSheets->actions().size(), 4);
    EXPECT_EQ(Dialog->PageCaptions(),
              (QStringList{QStringLiteral("Eigenschaften der Grafik"), QStringLiteral("Rahmen + Füllung"),
                           QStringLiteral("Feldschatten"), QStringLiteral("Lage + Größe des Feldes")}));
}

TEST_F(TGrafikDialogFixture, Screenshots)
{
    // Outline and shadow are switched on so that their pages are pictured with their settings in
    // use.
    Feld->LinieAn = true;
    Feld->Schatten.Kind = 1;
    // The clipboard is filled before the dialog opens, so that the first picture can show the
    // clipboard button enabled.
    PutMetafileOnClipboard(Fixture(QStringLiteral("inkscape-shapes.emf")));
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    // The names follow the page index, so a change in the order of the pages has to be made here
    // too.
    const char* Names[] = {"grafik-eigenschaften", "grafik-rahmen-fuellung", "grafik-schatten", "grafik-lage-groesse"};
    for (int Page = 0; Page < 4; ++Page) {
        Dialog->SelectPage(Page);
        QApplication::processEvents();
        // A page that did not come up stops the test, so no picture is saved under another page's
        // name.
        ASSERT_EQ(Dialog->PageControl1->currentIndex(), Page);
        ExpectShotShows(SaveScreenshot(Dialog.get(), QString::fromLatin1(Names[Page])), Dialog.get(),
                        Dialog->PageControl1->currentWidget(), QString::fromLatin1(Names[Page]));
    }
}

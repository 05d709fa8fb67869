// Graphic and object fields on the main window as the program starts it,
// driven by mouse and keys: a drawn graphic field asks for its metafile file
// first when the clipboard offers none and takes the clipboard's otherwise,
// then shows its dialog; a double click opens the graphic field's dialog;
// "Eigenschaften" on an object field lists its pages and opens its dialog.
#include "FieldPageFixture.h"
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "common/OleTestSupport.h"
#include "common/TestSupport.h"
#include "dialogs/fields/TDlgFeldGrafik.h"
#include "dialogs/fields/TDlgFeldObjekt.h"
#include "document/TFeldGrafik.h"
#include "document/TFeldObjekt.h"
#include "document/TUndoList.h"
#include "foundation/services/ShellServices.h"
#include "foundation/startup/ProductConstants.h"
#include "pictures/TExtClipboard.h"

#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Returns the bytes of a file from the test data's metafiles folder. A file that cannot be opened
// gives an empty array and reports nothing here.
QByteArray Metafile(const char* Name)
{
    QFile F(testDataPath(QStringLiteral("metafiles/") + QLatin1String(Name)));
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// The clipboard outlives a single test and decides whether a drawn graphic field asks for a file,
// so it is emptied before and after each test.
struct TGraphicFieldFixture : TFieldPageFixture
{
    void SetUp() override
    {
        TFieldPageFixture::SetUp();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the clipboard is cleared while the base fixture still stands.
        QGuiApplication::clipboard()->clear();
        TFieldPageFixture::TearDown();
    }

    // Drawing opens the dialogs, so a test has to register its WhenShown and WhenDialogShown
    // handlers before calling this.
    void DrawGraphicField()
    {
        DrawField(QStringLiteral("AcFelderGrafik"), 100, 100, 300, 250, 500, 400);
    }
};

} // namespace

TEST_F(TGraphicFieldFixture, ADrawnGraphicFieldAsksForItsFileUnlessTheClipboardOffersOne)
{
    struct TRow
    {
        const char* Name;
        bool OnClipboard;
    };
    // Both rows run in the same main window and the first row's field stays in the list, so the
    // checks below compare with counts taken at the start of each pass.
    for (const TRow& Row : {TRow{"empty clipboard", false}, TRow{"metafile on the clipboard", true}}) {
        SCOPED_TRACE(Row.Name);
        // The clipboard gets a different metafile from the one in the graphics folder, so the
        // comparison of Data further down tells which source the field really used.
        if (Row.OnClipboard)
            ExtClipboard().SetFormatStream(NamedClipboardFormat(QStringLiteral("CF_ENHMETAFILE")),
                                           Metafile("inkscape-shapes.emf"));
        QDir().mkpath(GraphicsFolder);
        // QFile::copy does not overwrite: on the second pass the copy made by the first one stays
        // in place.
        QFile::copy(testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf")),
                    GraphicsFolder + QStringLiteral("formen.emf"));
        const int Steps = Main->Undo()->Count();
        const int Count = List().Count();
        bool Asked = false, Accepted = false;
        QString StartFolder;
        // Only the row without a clipboard metafile expects the file dialog. StartFolder stays
        // empty if the window shown is not a QFileDialog, while Asked is set for whatever dialog
        // arrives under that name.
        if (!Row.OnClipboard)
            WhenShown(
                [&](QDialog* D) {
                    if (auto* Files = qobject_cast<QFileDialog*>(D))
                        StartFolder = Files->directory().absolutePath();
                    Asked = true;
                    TypeFileName(D, GraphicsFolder + QStringLiteral("formen.emf"));
                },
                5000, nullptr, QStringLiteral("DlgGrafikDatei"));
        WhenDialogShown<TDlgFeldGrafik>(
            [&](TDlgFeldGrafik* Dialog) {
                EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Eigenschaften des Grafik-Feldes:"));
                EXPECT_EQ(Dialog->BtnZwischenablage->isEnabled(), Row.OnClipboard);
                Dialog->SelectPage(0);
                Click(Dialog->RBStretch);
                // Set ahead of the click that takes the settings, so the flag shows that the
                // handler ran as far as its last step.
                Accepted = true;
                Click(Dialog->FraDlgButtons->BtnUebernehmen);
            },
            10000, QStringLiteral("DlgFeldGrafik"));
        DrawGraphicField();
        RunUntilClosed(Accepted);
        EXPECT_EQ(Asked, !Row.OnClipboard);
        EXPECT_TRUE(Accepted);
        if (!Row.OnClipboard) {
            // Canonical paths resolve symbolic links, so a folder reached through a link still
            // compares equal.
            EXPECT_EQ(QDir(StartFolder).canonicalPath(), QDir(GraphicsFolder).canonicalPath());
        }
        // Fatal on purpose: the next line takes the last list entry as the new field, which holds
        // only if exactly one was added.
        ASSERT_EQ(List().Count(), Count + 1);
        auto* Feld = static_cast<TFeldGrafik*>(List().Items(List().Count() - 1));
        // The type is settled before members particular to TFeldGrafik are read through the cast
        // pointer.
        ASSERT_EQ(Feld->Typ, int(ftGrafik));
        EXPECT_FALSE(Feld->IsNew);
        EXPECT_TRUE(Feld->Stretch);
        // The chosen file, from the graphics folder: stored without folder.
        EXPECT_EQ(Feld->Data, Metafile(Row.OnClipboard ? "inkscape-shapes.emf" : "libreoffice-shapes.emf"));
        // A clipboard graphic has no file of its own and carries the fixed name
        // GrafikFromClipboardName instead.
        EXPECT_EQ(Feld->FileName, Row.OnClipboard ? QString::fromLatin1(GrafikFromClipboardName)
                                                  : QStringLiteral("formen.emf"));
        EXPECT_TRUE(Feld->Folder.isEmpty());
        // Drawing and the dialog are one undo step.
        EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
        EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Neue Grafik"));
        // Leaves an empty clipboard, so a row does not depend on which one ran before it.
        QGuiApplication::clipboard()->clear();
        Main->activateWindow();
    }
    SaveScreenshot(Main.get(), QStringLiteral("hauptfenster-grafikfeld"));
}

TEST_F(TGraphicFieldFixture, ADoubleClickOpensTheGraphicFieldsDialog)
{
    auto Placed = std::make_unique<TFeldGrafik>(Main->CurrentBereich(), View(), 200, 200);
    Placed->Data = Metafile("libreoffice-shapes.emf");
    // Ownership moves into Place; the returned pointer is kept for the checks. The undo count is
    // read afterwards, so placing the field cannot count as the dialog's step.
    auto* Feld = Place(std::move(Placed), 400, 300);
    const int Steps = Main->Undo()->Count();
    bool Done = false;
    WhenDialogShown<TDlgFeldGrafik>(
        [&](TDlgFeldGrafik* Dialog) {
            Dialog->SelectPage(0);
            Click(Dialog->RBStretch);
            Done = true;
            Click(Dialog->FraDlgButtons->BtnUebernehmen);
        },
        10000, QStringLiteral("DlgFeldGrafik"));
    // The field starts at 200/200 and measures 400 x 300, so its centre is 200 + 400/2 = 400 and
    // 200 + 300/2 = 350.
    ClickAt(400, 350);
    // The single click must have selected the field first; otherwise the double click would be
    // testing something else.
    ASSERT_EQ(Main->CurrentFeld(), Feld);
    DoubleClickAt(400, 350);
    RunUntilClosed(Done);
    ASSERT_TRUE(Done);
    EXPECT_TRUE(Feld->Stretch);
    EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Änderung Grafikfeld"));
}

TEST_F(TGraphicFieldFixture, EigenschaftenOnAnObjectFieldListsItsPagesAndOpensItsDialog)
{
    auto Placed = std::make_unique<TFeldObjekt>(Main->CurrentBereich(), View(), 200, 200);
    // The class name given here is what the dialog's title has to show at the end of the test.
    Placed->Storage = TOleStorage{1, OleTest::CompoundFile(true, "Word.Document.8")};
    auto* Feld = Place(std::move(Placed), 400, 300);
    const QPoint P = PixelOfModelPoint(View(), 400, 350);
    RightClick(P);
    ASSERT_EQ(Main->CurrentFeld(), Feld);
    auto* Sub = PropertiesMenu();
    ASSERT_NE(Sub, nullptr);
    // The order matters beyond the comparison: entry 1, "Eigenschaften des Objektes", is triggered
    // by its index below.
    EXPECT_EQ(ItemTexts(Sub), (QStringList{QStringLiteral("Zuletzt ausgewählte Eigenschaft"),
                                  QStringLiteral("Eigenschaften des Objektes"), QStringLiteral("Rahmen + Füllung"),
                                  QStringLiteral("Feldschatten"), QStringLiteral("Lage + Größe des Feldes")}));
    Main->FieldPopup()->hide();

    // The object removed and discarded again leaves the field as it was.
    const QByteArray Before = FeldRecord(*Feld);
    // The object's bytes are kept besides the record, so they are compared directly as well.
    const QByteArray Object = Feld->Storage.Data;
    const int Steps = Main->Undo()->Count();
    QString Caption;
    bool Removed = false;
    WhenDialogShown<TDlgFeldObjekt>(
        [&](TDlgFeldObjekt* Dialog) {
            Caption = Dialog->windowTitle();
            Dialog->SelectPage(0);
            Click(Dialog->BtnLoeschen);
            // Read between deleting and discarding: the button already acts on the field itself
            // while the dialog is open, so discarding has to bring the object back.
            Removed = !Feld->HasObject();
            Click(Dialog->FraDlgButtons->BtnVerwerfen);
        },
        5000, QStringLiteral("DlgFeldObjekt"));
    Sub->actions().at(1)->trigger();
    EXPECT_EQ(Caption, QStringLiteral("Informationen zum Objekt: Word.Document.8"));
    EXPECT_TRUE(Removed);
    EXPECT_EQ(FeldRecord(*Feld), Before);
    EXPECT_EQ(Feld->Storage.Data, Object);
    // A discarded dialog leaves no undo step, even though the field changed in between.
    EXPECT_EQ(Main->Undo()->Count(), Steps);
}

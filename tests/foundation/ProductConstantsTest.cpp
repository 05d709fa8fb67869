/*
 * Checks the product's startup constants, its file name and colour helpers, older stream values,
 * first-run copies, and the message windows for exceptions and printers. Much of the tested code
 * works on global folders and hooks, so a test sets those it needs before the call, and several
 * put them back or clear them. ShownText drives the modal windows by closing them from a timer.
 * The printer notice runs against a TFakePrintDevice, with the shared printer freed around each
 * change of device.
 */
#include "foundation/startup/ProductConstants.h"

#include "foundation/runtime/Basics.h"
#include "foundation/services/ShellServices.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/stream/TypedStream.h"
#include "platform/paradox/TMyTable.h"

#include "PrintTestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE returns from the function it stands in, so this has to return void, and a failure
// here does not stop the calling test.
void Touch(const QString& Path)
{
    // Opening a file for writing does not create its folder, so the folders come first; callers
    // can name paths in folders that do not exist yet.
    QDir().mkpath(QFileInfo(Path).path());
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("x");
}

// The text the message window shows, read when it appears; the window is
// then closed with its first button.
QString ShownText(const std::function<void()>& Show)
{
    // Show has to open a modal window with children named "Text" and "Button1", because the poll
    // goes on until it sees one. A check that no window appears needs another way, as in the
    // printer notice test.
    QString Text;
    auto Poll = std::make_shared<std::function<void()>>();
    *Poll = [&Text, Poll] {
        QWidget* W = QApplication::activeModalWidget();
        if (!W || !W->isVisible()) {
            // The window may not be up yet on the first call, so the poll tries again every 5 ms.
            QTimer::singleShot(5, *Poll);
            return;
        }
        // The text is read before the click, since the click ends the window. Reading it as a
        // property works for any widget class that has a "text" property.
        Text = W->findChild<QWidget*>(QStringLiteral("Text"))->property("text").toString();
        W->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    };
    // The timer has to be set before Show runs: Show blocks in the window's own event loop, and
    // that loop is what fires the poll.
    QTimer::singleShot(0, *Poll);
    Show();
    return Text;
}

} // namespace

TEST(ProductConstants, ProductStartupSetsTheConstants)
{
    InitBasics();
    ProductStartup();
    EXPECT_EQ(ProductName, "Mervalo");
    EXPECT_EQ(VersionText, "2.02");
    EXPECT_EQ(ProductTitle, "Mervalo 2.02");
    EXPECT_EQ(BackupFilter, "MVL-Backup-Datei|*.MVL");
    EXPECT_EQ(BackupExtension, "MVL");
    EXPECT_EQ(SettingsFileName, GetLocalDataFolder() + "MVL.opt");
    EXPECT_TRUE(BackupFileListProvider != nullptr);
    EXPECT_EQ(LayoutFormatVersion, 13);
    EXPECT_EQ(ContentVersion, 27);
}

TEST(ProductConstants, FileNameHelpers)
{
    // A bare name gets this folder in front and the extension behind; a name with a path gets only
    // the extension.
    LayoutsFolder = QStringLiteral("/home/u/MVL-Daten/Layouts/");
    LayoutExtension = QStringLiteral(".mvk");
    EXPECT_EQ(MakeLayoutPath("Urlaub"), "/home/u/MVL-Daten/Layouts/Urlaub.mvk");
    // The extension is added, never put in place of a dot in the name.
    EXPECT_EQ(MakeLayoutPath("/alt/Urlaub.txt"), "/alt/Urlaub.txt.mvk");
    EXPECT_EQ(MakeLayoutPath("/alt/Fest.2026"), "/alt/Fest.2026.mvk");
    EXPECT_EQ(MakeLayoutPath("Fest.2026"), "/home/u/MVL-Daten/Layouts/Fest.2026.mvk");
    // History entries written with their extension open the same file.
    EXPECT_EQ(MakeLayoutPath("Urlaub.mvk"), "/home/u/MVL-Daten/Layouts/Urlaub.mvk");
    // ".pvl" also counts as a layout extension, so no ".mvk" is added to it.
    EXPECT_EQ(MakeLayoutPath("/alt/Urlaub.pvl"), "/alt/Urlaub.pvl");

    // The base path of a document keeps every dot of its name; only a
    // layout document's extension leaves it, a backup's only when asked.
    const struct
    {
        const char* Name;
        bool Backups;
        const char* Base;
    } Bases[] = {
        {"/d/Fest.2026", false, "/d/Fest.2026"},  {"/d/Urlaub.txt", false, "/d/Urlaub.txt"},
        {"/d/a.b.c", false, "/d/a.b.c"},          {"/d/a.b.mvk", false, "/d/a.b"},
        {"/d/Fest.MVK", false, "/d/Fest"},        {"/d/Alt.pvl", false, "/d/Alt"},
        {"/d/Fest.mvbak", false, "/d/Fest.mvbak"}, {"/d/Fest.mvbak", true, "/d/Fest"},
        {"/d/Alt.PVBAK", true, "/d/Alt"},         {"/d/.mvk", false, "/d/.mvk"},
        {"/d/Fest.mvk.mvk", false, "/d/Fest.mvk"}, {"Grüße v1.2 Ä", false, "Grüße v1.2 Ä"},
    };
    // Extensions match in either case, and only the last one goes: "/d/Fest.mvk.mvk" becomes
    // "/d/Fest.mvk". "/d/.mvk" stays whole, as nothing but the extension would be left to remove.
    // The names pass through fromUtf8 because some hold umlauts.
    for (const auto& B : Bases)
        EXPECT_EQ(LayoutBasePath(QString::fromUtf8(B.Name), B.Backups), QString::fromUtf8(B.Base)) << B.Name;

    QStringList Pictures, Metafiles;
    // The pictures come out in reverse order of the input, upper-case extensions count, and the
    // PDF goes into neither list.
    EXPECT_TRUE(SplitPictureFiles({"/d/a.JPG", "/d/b.emf", "/d/c.pdf", "/d/e.tiff", "/d/f.vgf"}, Pictures, Metafiles));
    EXPECT_EQ(Pictures, QStringList({"/d/f.vgf", "/d/e.tiff", "/d/a.JPG"}));
    EXPECT_EQ(Metafiles, QStringList({"/d/b.emf"}));
    // The lists still hold the files of the first call, so this also shows that they are cleared
    // when nothing fits.
    EXPECT_FALSE(SplitPictureFiles({"/d/c.pdf", "/d/ohne"}, Pictures, Metafiles));
    EXPECT_TRUE(Pictures.isEmpty());
}

// A history entry opens the layout document of its name first, then a file
// of exactly that name; neither there: the document's name for the message.
TEST(ProductConstants, AHistoryEntryOpensTheLayoutDocumentFirst)
{
    QTemporaryDir Dir;
    // The folder is a global that other tests use too; it is put back at the end, before the
    // temporary folder disappears.
    const QString Saved = LayoutsFolder;
    LayoutsFolder = Dir.path() + QStringLiteral("/Layouts/");
    LayoutExtension = QStringLiteral(".mvk");
    QDir().mkpath(LayoutsFolder);
    const QString Other = Dir.path() + QStringLiteral("/x/");
    QDir().mkpath(Other);
    for (const QString& File : {Other + "Fest.2026", Other + "Fest.2026.mvk", Other + "Nur.2026", Other + "Alt.pvl",
                                LayoutsFolder + "Fest.mvk", LayoutsFolder + "Fest.mvk.mvk", LayoutsFolder + "Alt.pvl"}) {
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    }
    // "Fest.2026" exists with and without ".mvk", and the one with it wins; "Nur.2026" exists only
    // as it stands. "Fest.mvk" opens "Fest.mvk.mvk" because the name with the extension added is
    // tried first. The two "Fort" entries exist nowhere and show the path used for the message.
    const struct
    {
        QString Entry;
        QString Opens;
    } Cases[] = {
        {Other + "Fest.2026", Other + "Fest.2026.mvk"},
        {Other + "Nur.2026", Other + "Nur.2026"},
        {Other + "Alt.pvl", Other + "Alt.pvl"},
        {"Fest", LayoutsFolder + "Fest.mvk"},
        {"Fest.mvk", LayoutsFolder + "Fest.mvk.mvk"},
        {"Alt.pvl", LayoutsFolder + "Alt.pvl"},
        {"Fort", LayoutsFolder + "Fort.mvk"},
        {Other + "Fort.pvl", Other + "Fort.pvl"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(HistoryEntryPath(C.Entry), C.Opens) << C.Entry.toStdString();
    LayoutsFolder = Saved;
}

TEST(ProductConstants, ColoursAndContrast)
{
    // The index is a position in the colour table, and -1 means the colour is not in it.
    EXPECT_EQ(IndexOfStdColor(0x1FFFFFFF), 16);
    EXPECT_EQ(IndexOfStdColor(0x123456), -1);
    EXPECT_EQ(IndexOfStdColor(0x000000), 0);
    EXPECT_STREQ(StdColors[17].Name, "Windows");
    EXPECT_EQ(ContrastBackgroundARGB(0xFF000000), 0xFFFFFFFFu);
    EXPECT_EQ(ContrastBackgroundARGB(0xFFFFFFFF), 0xFF808080u);
    // Full green still gets a white background, while the lighter 0xC0FFC0 gets the grey, so the
    // switch lies between the two.
    EXPECT_EQ(ContrastBackgroundARGB(0xFF00FF00), 0xFFFFFFFFu); // 153
    EXPECT_EQ(ContrastBackgroundARGB(0xFFC0FFC0), 0xFF808080u);

    TStringObjects Styles;
    // An unknown family still yields one style, so the list is never empty here.
    FillFontStyleList("Keine Solche Schrift 123", Styles);
    ASSERT_EQ(Styles.size(), 1);
    EXPECT_EQ(Styles.at(0).Text, "Standard");
    // The list is reused on purpose: its earlier "Standard" must not remain beside the new
    // entries. This part needs the Liberation Sans font to be installed.
    FillFontStyleList("Liberation Sans", Styles);
    QStringList Names;
    for (const auto& S : Styles)
        Names << S.Text;
    EXPECT_EQ(Names, QStringList({"Standard", "Fett", "Kursiv", "Fett Kursiv"}));
    // The pointer field carries the style number itself and not an address; 3 stands for bold and
    // italic together.
    EXPECT_EQ(quintptr(Styles.at(3).Object), 3u);
}

TEST(ProductConstants, OlderFontStreamValues)
{
    QBuffer Buffer;
    Buffer.open(QIODevice::ReadWrite);
    {
        TWriter W(Buffer);
        for (int Style = 0; Style <= 3; ++Style)
            WriteBoldItalic(W, Style);
        // 0.1f has no exact binary form, yet it must come back as the very same float, so the
        // stored value may not lose precision.
        WriteSingleArray(W, {1.5f, -2.25f, 0.1f});
    }
    Buffer.seek(0);
    TReader R(Buffer);
    for (int Style = 0; Style <= 3; ++Style)
        EXPECT_EQ(ReadBoldItalic(R), Style);
    QList<float> Values;
    ReadSingleArray(R, Values);
    EXPECT_EQ(Values, QList<float>({1.5f, -2.25f, 0.1f}));

    // A count larger than the data fails as a read error.
    QBuffer Damaged;
    Damaged.open(QIODevice::ReadWrite);
    {
        TWriter W(Damaged);
        // Announces a million values and supplies one, so the reader runs out of data or rejects
        // the count.
        W.WriteInteger(1000000);
        W.WriteFloat(1);
    }
    Damaged.seek(0);
    TReader D(Damaged);
    EXPECT_THROW(ReadSingleArray(D, Values), EReadError);
}

TEST(ProductConstants, FirstRunCopiesAndBackupFileList)
{
    QTemporaryDir Shipped, Common, User;
    SharedFilesFolder = Shipped.path() + "/";
    // The shipped side is set up with one file in each of three folders, while none of the target
    // folders exists yet.
    Touch(SharedFilesFolder + "Füllmuster/Holz.png");
    Touch(SharedFilesFolder + "Strukturen/Leinen.jpg");
    Touch(SharedFilesFolder + "R-Symbole/Stern.bmp");
    CommonFilesFolder = Common.path() + "/";
    PatternFolder = CommonFilesFolder + "Füllmuster/";
    StructureFolder = CommonFilesFolder + "Strukturen/";
    FrameSymbolFolder = CommonFilesFolder + "R-Symbole/";
    InstallCommonFiles();
    EXPECT_TRUE(QFile::exists(PatternFolder + "Holz.png"));
    EXPECT_TRUE(QFile::exists(StructureFolder + "Leinen.jpg"));
    EXPECT_TRUE(QFile::exists(FrameSymbolFolder + "Stern.bmp"));
    // With the pattern folder present nothing is copied again.
    QDir(StructureFolder).removeRecursively();
    // The pattern folder alone decides whether anything is copied, so the removed structure folder
    // does not come back.
    InstallCommonFiles();
    EXPECT_FALSE(FolderExists(StructureFolder));

    SettingsFileName = User.path() + "/MVL.opt";
    MediumDataFolder = User.path() + "/Daten/";
    LayoutsFolder = User.path() + "/Layouts/";
    PicturesFolder = User.path() + "/Bilder/";
    GraphicsFolder = User.path() + "/Grafik/";
    // "x.dat" is the one file here that must not turn up in the list.
    for (const char* F : {"/Daten/K_A1.pvd", "/Daten/notiz.txt", "/Daten/x.dat", "/Layouts/a.mvk", "/Layouts/b.pvl",
                          "/Bilder/c.vgf", "/Grafik/d.emf"})
        Touch(User.path() + QString::fromUtf8(F));
    Touch(CommonFilesFolder + "MVL-Blätter.mvl");
    QStringList Files;
    ListBackupFiles(Files);
    const QString U = User.path();
    // The order is part of the check: settings, data, layouts, pictures, graphics, then the common
    // sheets. Layouts are grouped by extension, which puts "b.pvl" before "a.mvk". The settings
    // file is listed although this test never creates it.
    EXPECT_EQ(Files, QStringList({U + "/MVL.opt", U + "/Daten/K_A1.pvd", U + "/Daten/notiz.txt", U + "/Layouts/b.pvl",
                                  U + "/Layouts/a.mvk", U + "/Bilder/c.vgf", U + "/Grafik/d.emf",
                                  CommonFilesFolder + "MVL-Blätter.mvl"}));
    // The temporary folders are deleted when the test ends, so these globals must not go on
    // pointing into them.
    MediumDataFolder = LayoutsFolder = PicturesFolder = GraphicsFolder = QString();
}

TEST(ProductConstants, ExceptionMessagesByClass)
{
    TExtDialog Dialog;
    Dialog.Sound = Dialog.ModulSound = false;
    // The three entries become the lines of the window: the message with its reason, the dashes,
    // and the advice.
    Dialog.Info = {QStringLiteral("%s"), QStringLiteral("--"), QStringLiteral("%s")};
    bool Terminated = false;
    // Replaces the real program end with a flag, so the cases that terminate can run inside the
    // test process.
    ProgramTerminator = [&] { Terminated = true; };

    const struct
    {
        // Each case throws for real, so ShowExceptionMessage receives the exception as a
        // std::exception reference and has to tell the class by its actual type.
        std::function<void()> Raise;
        const char* Expected;
        bool Ends;
    } Cases[] = {
        {[] { throw EOutOfResources("Systemressourcen erschöpft."); },
         "Systemressourcen erschöpft.\nGrund: Die in Windows verfügbaren Ressourcen sind erschöpft.\n--\n"
         "Beenden Sie ggf. andere Programme,\ndamit verwendete Ressourcen wieder freigegeben werden!",
         false},
        {[] { throw EOutOfMemory("Zu wenig Arbeitsspeicher"); },
         "Zu wenig Arbeitsspeicher\nGrund: Kein Arbeitsspeicher mehr verfügbar.\n--\nEs wird empfohlen, das Programm zu beenden!",
         false},
        {[] { throw ETabError("Tabelle defekt"); },
         "Der Zugriff auf die Datenbank erzeugte folgenden Fehler:\nTabelle defekt\n--\n"
         "Die gewünschten Daten werden vermutlich nicht\noder nicht vollständig zur Verfügung stehen!",
         false},
        {[] { throw EOSError("Zugriff verweigert", 5); }, "Zugriff verweigert\n--\nDas Programm wird automatisch beendet!", true},
        {[] { throw EOSError("Falscher Parameter", 87); },
         "Falscher Parameter\n--\n\nDie System-Ressourcen sind erschöpft!\nVermutlich sind zu viele Programme aktiv.\n\n"
         "Das Programm wird automatisch beendet!",
         true},
        {[] { throw Exception("Irgendwas"); }, "Irgendwas\n--\nEs wird empfohlen, das Programm zu beenden!", false},
    };
    // Of the six cases only the two EOSError ones end the program. Code 87 adds the text about
    // exhausted resources and code 5 does not.
    for (const auto& C : Cases) {
        Terminated = false;
        bool Ends = false;
        const QString Text = ShownText([&] {
            try {
                C.Raise();
            } catch (const std::exception& E) {
                // This call blocks until the poll has closed the window, so it has to run inside
                // the lambda given to ShownText; its result is there once ShownText returns.
                Ends = ShowExceptionMessage(Dialog, E);
            }
        });
        EXPECT_EQ(Text, QString::fromUtf8(C.Expected));
        EXPECT_EQ(Ends, C.Ends);
        EXPECT_EQ(Terminated, C.Ends);
    }

    // Printer errors take three arguments; the unusable-printer texts add
    // the network-printer hint.
    Dialog.Info = {QStringLiteral("%s|%s|%s")};
    // The bars in the template separate the three arguments, so the match shows the error text in
    // second place. Only the text for an unusable printer brings the network hint with it.
    for (const bool Known : {true, false}) {
        const QString Text = ShownText([&] {
            try {
                throw EPrinter(QString::fromUtf8(Known ? PrinterText::Invalid : "Papierstau"));
            } catch (const std::exception& E) {
                ShowExceptionMessage(Dialog, E);
            }
        });
        EXPECT_TRUE(Text.contains(Known ? "|Ausgewählter Drucker ist ungültig|" : "|Papierstau|")) << Text.toStdString();
        EXPECT_EQ(Text.contains("Netzwerk-Drucker"), Known);
    }
    // The hook set above refers to a local variable of this test, so it must be replaced before
    // the test returns.
    ProgramTerminator = [] { QCoreApplication::exit(1); };
    FreeSharedPrinter(); // the printer tests set up their own device
}

TEST(ProductConstants, UnusablePrinterNoticeNamesPrinterAndReason)
{
    // Frees a printer left by an earlier test, so that the shared printer is set up anew on the
    // fake device.
    FreeSharedPrinter();
    TFakePrintDevice Device;
    Device.Names = {QStringLiteral("Büro-FAX"), QStringLiteral("Tinte")};
    Device.Default = QStringLiteral("Büro-FAX");
    // Only "Tinte" gets capabilities. ReadCaps fails for "Büro-FAX", which makes the default
    // printer the unusable one.
    Device.Caps[QStringLiteral("Tinte")] = TestCaps();
    SetPrintDevice(&Device);

    TExtDialog Dialog;
    Dialog.Sound = Dialog.ModulSound = false;
    Dialog.Info = {QStringLiteral("%s: %s")};
    // With false the notice only recommends another printer; with true it selects one. The order
    // matters, because after the second call "Tinte" is the current printer.
    EXPECT_EQ(ShownText([&] { ReportUnusablePrinter(Dialog, false); }),
              "Büro-FAX: Es wird empfohlen einen anderen, verfügbaren Drucker auszuwählen!\n"
              "(Einige Funktionen des Programms könnten sonst fehlerhaft\noder überhaupt nicht funktionieren!)");
    EXPECT_EQ(ShownText([&] { ReportUnusablePrinter(Dialog, true); }),
              "Büro-FAX: Es wurde automatisch der Drucker \"Tinte\" ausgewählt.");
    // The usable printer is selected now: nothing to report.
    bool Shown = false;
    // ShownText would wait for a window that must not come, so a single timer shot looks for one,
    // at the latest during processEvents.
    QTimer::singleShot(0, [&] { Shown = QApplication::activeModalWidget() != nullptr; });
    ReportUnusablePrinter(Dialog, true);
    QApplication::processEvents();
    EXPECT_FALSE(Shown);

    // The selection of "Tinte" has to go before the list shrinks; with the fax alone there is
    // nothing to switch to, and the text changes accordingly.
    FreeSharedPrinter();
    Device.Names = {QStringLiteral("Büro-FAX")};
    EXPECT_EQ(ShownText([&] { ReportUnusablePrinter(Dialog, true); }),
              "Büro-FAX: Aus diesem Grund kann das Dialog-Fenster \"Drucker einrichten\" nicht angezeigt werden!");
    FreeSharedPrinter();
    // The device is a local object, so the printer using it is freed first and the pointer to it
    // is then cleared, both before it is destroyed.
    SetPrintDevice(nullptr);
}

TEST(ProductConstants, MoveFolderFilesEmptiesAndRemovesTheSource)
{
    QTemporaryDir Dir;
    const QString Source = Dir.path() + "/alt/";
    const QString Target = Dir.path() + "/neu/";
    // Touch creates the source folder along with its files; the target folder does not exist
    // before the move.
    Touch(Source + "a.pvd");
    Touch(Source + "b.txt");
    EXPECT_TRUE(MoveFolderFiles(Source, Target));
    EXPECT_FALSE(FolderExists(Source));
    EXPECT_TRUE(QFile::exists(Target + "a.pvd"));
    EXPECT_TRUE(QFile::exists(Target + "b.txt"));
}

// The start window, the information box and the data folders: the check at
// start, the data-root dialog and moving the data root, driven through the
// real main window and its menu items.
#include "MainWindowFixture.h"
#include "common/ModalWindow.h"
#include "common/Screenshot.h"
#include "controls/TDirTreeView.h"
#include "foundation/services/ShellServices.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/settings/TMyMemIniFile.h"
#include "platform/fonts/TFontCatalog.h"
#include "shell/DataFolders.h"
#include "shell/ProgramStartup.h"
#include "shell/TFrmInfobox.h"
#include "shell/TFrmWillkommen.h"
#include "shell/TLabel3D.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTreeView>

#include <cstdio>
#include <sched.h>

namespace {

QString Text(QDialog* W)
{
    return W->findChild<QWidget*>(QStringLiteral("Text"))->property("text").toString();
}

// Every file below Folder by its path relative to Folder, with its checksum.
QMap<QString, QByteArray> Checksums(const QString& Folder)
{
    QMap<QString, QByteArray> Result;
    QDirIterator It(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QString Path = It.next();
        QFile F(Path);
        EXPECT_TRUE(F.open(QIODevice::ReadOnly));
        Result.insert(Path.mid(Folder.size()), QCryptographicHash::hash(F.readAll(), QCryptographicHash::Sha256));
    }
    return Result;
}

void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
}

TEST(StartWindow, OffersTheLastDocumentByItsNameOnOneOrTwoLines)
{
    QTemporaryDir Dir;
    const QString Saved = LayoutsFolder;
    LayoutsFolder = Dir.path() + QStringLiteral("/");
    const QString Short = QStringLiteral("abcdefghijklmn"); // 14 characters
    const QString Long = QStringLiteral("abcdefghijklmno"); // 15 characters
    for (const QString& Name : {Short, Long})
        WriteFile(Dir.filePath(Name + LayoutExtension), "x");
    {
        TFrmWillkommen W(Short, 0);
        EXPECT_TRUE(W.RBLastLayout->isEnabled());
        EXPECT_TRUE(W.RBLastLayout->isChecked());
        EXPECT_FALSE(W.RBLastLayout->text().contains(QLatin1Char('\n')));
        EXPECT_TRUE(W.RBLastLayout->text().contains(QStringLiteral("\"abcdefghijklmn\"")));
        EXPECT_EQ(W.LbVersion->text(), QStringLiteral("Version ") + VersionText);
        EXPECT_EQ(W.LbNotice->text(), NoticeLine);
        EXPECT_EQ(W.LbVersion->ShadowColor(), QColor(Qt::black));
    }
    {
        TFrmWillkommen W(Long, 2);
        EXPECT_TRUE(W.RBLastLayout->text().contains(QLatin1Char('\n')));
        EXPECT_TRUE(W.RBNewLayout->isChecked());
    }
    {
        // A long path loses folders from its middle; the file name stays
        // whole.
        const QString Name = QStringLiteral("Sommerferien an der Ostsee") + LayoutExtension;
        const QString Path = Dir.filePath(QStringLiteral("Ein ziemlich langer Ordnername/noch ein langer Unterordner/"
                                                         "und noch einer mit einem langen Namen/")
                                          + Name);
        WriteFile(Path, "x");
        TFrmWillkommen W(Path, 0);
        const QString Caption = W.RBLastLayout->text();
        EXPECT_TRUE(Caption.contains(QStringLiteral(".../") + Name + QStringLiteral("\" starten?")))
            << Caption.toStdString();
        EXPECT_TRUE(Caption.startsWith(QStringLiteral("... mit der zuletzt gespeicherten Layout-Datei\n\"/")));
    }
    {
        // A document that is gone: the last-document choice becomes "choose".
        TFrmWillkommen W(QStringLiteral("weg.mvk"), 0);
        EXPECT_FALSE(W.RBLastLayout->isEnabled());
        EXPECT_TRUE(W.RBOldLayout->isChecked());
    }
    LayoutsFolder = Saved;
}

// Version and notice are light letters with a black shadow on the dark
// band below the picture: both colours show, apart and sharp.
TEST(StartWindow, VersionAndNoticeStandOutFromTheirShadow)
{
    TFrmWillkommen W(QString(), 2);
    W.adjustSize();
    W.show();
    QCoreApplication::processEvents();
    const QImage Shot = W.grab().toImage();
    SaveScreenshot(&W, QStringLiteral("start-window"));
    for (TLabel3D* L : {W.LbVersion, W.LbNotice}) {
        SCOPED_TRACE(L->text().toStdString());
        const QRect Area(L->mapTo(&W, QPoint(0, 0)), L->size());
        int Light = 0, Dark = 0;
        for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
            for (int X = Area.left(); X <= Area.right(); ++X) {
                const QColor C = Shot.pixelColor(X, Y);
                if (C.lightness() > 200)
                    ++Light;
                else if (C.lightness() < 60)
                    ++Dark;
            }
        EXPECT_GT(Light, 15);
        EXPECT_GT(Dark, Area.width() * Area.height() / 2);
        EXPECT_EQ(L->ShadowColor(), QColor(Qt::black));
    }
}

// The start window's shadow is the one Qt's drop-shadow effect (blur 12,
// offset 3) gives its border, on the window, on a small rectangle whose
// shadow has no stretched middle and on one of odd sides.
TEST(StartWindow, ItsShadowIsQtsDropShadowOfItsBorder)
{
    TFrmWillkommen W(QString(), 2);
    W.adjustSize();
    const auto* Border = W.findChild<QFrame*>(QStringLiteral("PnBorder"));
    ASSERT_NE(Border, nullptr);
    const auto Render = [](QWidget& Window) {
        QImage Image(Window.size(), QImage::Format_ARGB32_Premultiplied);
        Image.fill(Qt::transparent);
        Window.render(&Image, QPoint(), QRegion(), QWidget::DrawChildren);
        return Image;
    };
    const QImage Drawn = Render(W);
    SaveScreenshot(&W, QStringLiteral("start-window-shadow"));
    const QRect Inner = Border->geometry();
    for (const QSize Size : {W.size(), QSize(60, 40), QSize(301, 211)}) {
        SCOPED_TRACE(Size.width());
        const QRect Rect = Size == W.size() ? Inner : QRect(QPoint(0, 0), Size - QSize(8, 8));
        // Qt's effect on a plain opaque frame of the border's place.
        QWidget Reference;
        Reference.setAttribute(Qt::WA_TranslucentBackground);
        Reference.resize(Size);
        auto* Frame = new QFrame(&Reference);
        Frame->setAutoFillBackground(true);
        Frame->setGeometry(Rect);
        auto* Effect = new QGraphicsDropShadowEffect(Frame);
        Effect->setBlurRadius(12);
        Effect->setOffset(3, 3);
        Frame->setGraphicsEffect(Effect);
        const QImage Expected = Render(Reference);
        QImage Own(Size, QImage::Format_ARGB32_Premultiplied);
        Own.fill(Qt::transparent);
        {
            QPainter P(&Own);
            DrawDropShadow(P, Rect, Own.rect());
        }
        const QImage& Actual = Size == W.size() ? Drawn : Own;
        int Shaded = 0, Differing = 0;
        for (int Y = 0; Y < Size.height(); ++Y)
            for (int X = 0; X < Size.width(); ++X) {
                if (Rect.contains(X, Y))
                    continue;
                const QRgb E = Expected.pixel(X, Y), A = Actual.pixel(X, Y);
                if (qAlpha(E) > 20)
                    ++Shaded;
                if (std::abs(qAlpha(E) - qAlpha(A)) > 2 || std::abs(qRed(E) - qRed(A)) > 2)
                    ++Differing;
            }
        EXPECT_GT(Shaded, Size.width() + Size.height());
        EXPECT_EQ(Differing, 0);
    }
}

// The picture as the start window shows it.
QImage ShownPicture(TFrmWillkommen& W)
{
    const auto* Picture = W.findChild<QLabel*>(QStringLiteral("ImgProgram"));
    return Picture ? Picture->pixmap().toImage() : QImage();
}

// Shows the window until it has painted and done what follows its first
// paint, as the program's event loop does while the user reads it.
void ShowUntilSettled(TFrmWillkommen& W)
{
    W.adjustSize();
    W.show();
    for (int I = 0; I < 20; ++I)
        QCoreApplication::processEvents();
    W.hide();
}

// The start window draws its picture at the first start and keeps it once
// it has painted; a later start shows the kept picture, the one drawn, at
// once. A kept picture that differs from the one drawn now (the fonts have
// changed since) is shown first and replaced, on the window and in the
// file, once the window has painted.
TEST(StartWindow, KeepsItsPictureForTheNextStartAndShowsItAsDrawn)
{
    QFile::remove(ProgramPictureFile());
    const QImage Fresh = ProgramPicture().toImage();
    {
        TFrmWillkommen W(QString(), 2);
        EXPECT_EQ(ShownPicture(W), Fresh);
        EXPECT_FALSE(QFileInfo::exists(ProgramPictureFile()));
        ShowUntilSettled(W);
    }
    ASSERT_EQ(StoredProgramPicture(), Fresh);
    {
        TFrmWillkommen W(QString(), 2);
        EXPECT_EQ(ShownPicture(W), Fresh);
        ShowUntilSettled(W);
        SaveScreenshot(&W, QStringLiteral("start-window-kept-picture"));
    }
    QImage Stale = Fresh;
    {
        QPainter P(&Stale);
        P.fillRect(QRect(226, 30, 230, 60), QColor(0x16, 0x2a, 0x5c));
    }
    ASSERT_TRUE(StoreProgramPicture(Stale));
    {
        TFrmWillkommen W(QString(), 2);
        EXPECT_EQ(ShownPicture(W), Stale);
        ShowUntilSettled(W);
        EXPECT_EQ(ShownPicture(W), Fresh);
    }
    EXPECT_EQ(StoredProgramPicture(), Fresh);
}

// A kept picture that is damaged, cut, foreign or from another version of
// the program or of Qt is not shown: the window draws its picture and keeps
// that one in its place. A folder in the file's place is left, and the
// picture drawn at every start.
TEST(StartWindow, ADamagedOrForeignPictureFileIsDrawnAfreshAndReplaced)
{
    QFile::remove(ProgramPictureFile());
    const QImage Fresh = ProgramPicture().toImage();
    ASSERT_TRUE(StoreProgramPicture(Fresh));
    const QByteArray Good = FileBytes(ProgramPictureFile());
    ASSERT_GT(Good.size(), 460 * 150 * 4);
    const auto Flipped = [&Good](qsizetype At) {
        QByteArray Bytes = Good;
        Bytes[At] = char(Bytes[At] ^ 0x40);
        return Bytes;
    };
    QByteArray Random(Good.size(), Qt::Uninitialized);
    quint32 Seed = 4711;
    for (char& C : Random) {
        Seed = Seed * 1664525u + 1013904223u;
        C = char(Seed >> 24);
    }
    const struct
    {
        const char* Kind;
        QByteArray Bytes;
    } Cases[] = {
        {"empty", QByteArray()},
        {"its head only", Good.left(80)},
        {"cut short", Good.left(Good.size() / 2)},
        {"cut by one byte", Good.left(Good.size() - 1)},
        {"one byte more", Good + 'x'},
        {"a pixel changed", Flipped(Good.size() - 1001)},
        {"another version", Flipped(20)},
        {"not a picture", QByteArray(4000, 'x')},
        {"random bytes of its size", Random},
        {"8 MB of zeros", QByteArray(8 << 20, '\0')},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Kind);
        {
            QFile F(ProgramPictureFile());
            ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(F.write(C.Bytes), C.Bytes.size());
        }
        EXPECT_TRUE(StoredProgramPicture().isNull());
        TFrmWillkommen W(QString(), 2);
        EXPECT_EQ(ShownPicture(W), Fresh);
        ShowUntilSettled(W);
        EXPECT_EQ(FileBytes(ProgramPictureFile()), Good);
    }
    ASSERT_TRUE(QFile::remove(ProgramPictureFile()));
    ASSERT_TRUE(QDir().mkpath(ProgramPictureFile()));
    {
        EXPECT_TRUE(StoredProgramPicture().isNull());
        TFrmWillkommen W(QString(), 2);
        EXPECT_EQ(ShownPicture(W), Fresh);
        ShowUntilSettled(W);
        EXPECT_FALSE(StoreProgramPicture(Fresh));
        EXPECT_TRUE(QFileInfo(ProgramPictureFile()).isDir());
    }
    ASSERT_TRUE(QDir(ProgramPictureFile()).removeRecursively());
}

// The start window's texts measure the same whether the font database was
// filled on a thread of its own beside the start-up (two processors) or by
// the window's first text (one processor), in fresh processes of this test
// program; each ends cleanly, its filling thread ended with it.
TEST(StartWindow, ItsTextsMeasureTheSameWhenTheFontsAreFilledOnTheirOwnThread)
{
    cpu_set_t Allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof Allowed, &Allowed), 0);
    if (CPU_COUNT(&Allowed) < 2)
        GTEST_SKIP() << "the test runs on one processor only";
    QString Expected;
    for (int Run = 0; Run < 6; ++Run) {
        const int Cpus = 1 + Run % 2;
        SCOPED_TRACE(Cpus);
        QProcess Child;
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("MV_FONT_FILL_CPUS"), QString::number(Cpus));
        Child.setProcessEnvironment(Env);
        Child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FontFillChild.*")});
        ASSERT_TRUE(Child.waitForFinished(60000));
        const QString Out = QString::fromUtf8(Child.readAllStandardOutput());
        EXPECT_EQ(Child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Child.exitCode(), 0) << Out.toStdString();
        const QRegularExpressionMatch Line = QRegularExpression(QStringLiteral("FONT-FILL (\\d) (.*)")).match(Out);
        ASSERT_TRUE(Line.hasMatch()) << Out.toStdString();
        EXPECT_EQ(Line.captured(1), Cpus == 2 ? QStringLiteral("1") : QStringLiteral("0"));
        if (Expected.isEmpty())
            Expected = Line.captured(2);
        EXPECT_EQ(Line.captured(2), Expected);
    }
}

// Run by the test above in a process of its own: on as many processors as
// it names, the program's font step and then the start window's texts.
TEST(FontFillChild, MeasuresTheStartWindow)
{
    const int Cpus = qEnvironmentVariableIntValue("MV_FONT_FILL_CPUS");
    if (Cpus <= 0)
        return;
    cpu_set_t Allowed, Chosen;
    ASSERT_EQ(sched_getaffinity(0, sizeof Allowed, &Allowed), 0);
    CPU_ZERO(&Chosen);
    for (int Cpu = 0, Taken = 0; Cpu < CPU_SETSIZE && Taken < Cpus; ++Cpu)
        if (CPU_ISSET(Cpu, &Allowed)) {
            CPU_SET(Cpu, &Chosen);
            ++Taken;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof Chosen, &Chosen), 0);
    const bool Aside = StartFontDatabaseFill();
    TFrmWillkommen W(QString(), 2);
    W.adjustSize();
    QStringList Sizes{QStringLiteral("%1x%2").arg(W.width()).arg(W.height())};
    for (const QWidget* Part : W.findChildren<QWidget*>())
        Sizes << QStringLiteral("%1:%2x%3").arg(Part->objectName()).arg(Part->sizeHint().width()).arg(Part->sizeHint().height());
    std::printf("FONT-FILL %d %s\n", Aside ? 1 : 0, qPrintable(Sizes.join(QLatin1Char(' '))));
    std::fflush(stdout);
}

TEST(StartWindow, AClickOnAChoiceStartsAndBeendenEnds)
{
    int Choice = 0;
    WhenShown([](QDialog* W) { static_cast<TFrmWillkommen*>(W)->RBNewLayout->click(); });
    EXPECT_TRUE(ShowStartWindow(QString(), Choice));
    EXPECT_EQ(Choice, 2);
    WhenShown([](QDialog* W) { static_cast<TFrmWillkommen*>(W)->BtnBeenden->click(); });
    EXPECT_FALSE(ShowStartWindow(QString(), Choice));
}

// The program's own fonts are registered while the start window waits for
// the answer, so that the document it leads to finds the symbol fonts.
TEST(StartWindow, TheProgramsOwnFontsArriveWhileItWaitsForTheAnswer)
{
    bool Known = false;
    WhenShown([&Known](QDialog* W) {
        auto* Poll = new QTimer(W);
        auto Started = std::make_shared<QElapsedTimer>();
        Started->start();
        QObject::connect(Poll, &QTimer::timeout, W, [W, Poll, Started, &Known] {
            gdi::TFontMatch Match;
            Known = QFontDatabase::families().contains(QStringLiteral("Wingdings")) &&
                    gdi::TFontCatalog::Match(QStringLiteral("Wingdings"), false, false, Match) &&
                    Match.Family == QLatin1String("Wingdings");
            if (!Known && Started->elapsed() < 5000)
                return;
            Poll->stop();
            static_cast<TFrmWillkommen*>(W)->BtnBeenden->click();
        });
        Poll->start(10);
    });
    int Choice = 2;
    EXPECT_FALSE(ShowStartWindow(QString(), Choice));
    EXPECT_TRUE(Known);
    EXPECT_TRUE(SymbolFonts().contains(QStringLiteral("Wingdings"))) << qPrintable(SymbolFonts().join(" | "));
}

TEST(Label3D, GrowsByItsOffsetsAndNeverTakesANegativeOne)
{
    TLabel3D Plain(QStringLiteral("Version 2.02"));
    QLabel Reference(QStringLiteral("Version 2.02"));
    EXPECT_EQ(Plain.sizeHint(), Reference.sizeHint() + QSize(1, 1));
    Plain.SetShadowHorz(-4);
    EXPECT_EQ(Plain.ShadowHorz(), 0);
    Plain.SetShadowHorz(3);
    Plain.SetHighLightColor(Qt::white);
    EXPECT_EQ(Plain.sizeHint(), Reference.sizeHint() + QSize(6, 2));
}

using TInfoFixture = TMainWindowFixture;

TEST_F(TInfoFixture, InfoMenuItemShowsNameVersionAndNotice)
{
    QString Title, Version;
    WhenShown([&](QDialog* W) {
        auto* Box = qobject_cast<TFrmInfobox*>(W);
        ASSERT_NE(Box, nullptr);
        Title = Box->windowTitle();
        Version = Box->LbVersion->text();
        Box->BtnOK->click();
    });
    Main->Action(QStringLiteral("MIHilfeInfo"))->trigger();
    EXPECT_EQ(Title, ProductName);
    EXPECT_EQ(Version, QStringLiteral("Version ") + VersionText);
}

// The first start without a data root: the data-root dialog comes before
// the main window shows; a non-empty folder without "Layouts" is refused.
TEST(DataFolders, FirstStartAsksForTheRootAndMakesItsFourFolders)
{
    QTemporaryDir Dir;
    TFrmStatus Status;
    ResetToFirstStart(Dir.path());
    const QString Busy = Dir.filePath(QStringLiteral("Voll"));
    WriteFile(Busy + QStringLiteral("/irgendwas.txt"), "x");
    const QString Chosen = Dir.filePath(QStringLiteral("Meine Daten"));
    QDir().mkpath(Chosen);
    const QString Broken = Dir.filePath(QStringLiteral("Meine\nDaten"));
    QDir().mkpath(Broken);
    QString BrokenRefusal;

    auto Main = std::make_unique<TFrmMain>();
    Main->Terminate = [] {};
    Main->StartWindow = [](const QString&, int& Choice, const std::function<void()>&) {
        Choice = scNewLayout;
        return true;
    };
    bool Visible = true;
    QString Refusal;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgDatenVerzeichnis*>(W);
        ASSERT_NE(D, nullptr);
        Visible = Main->isVisible();
        // The proposed root was made for the dialog.
        EXPECT_TRUE(QFileInfo::exists(ProgramSettings.RootPath));
        D->DirTree->SetDirectory(Busy);
        WhenShown([&, D](QDialog* M) {
            Refusal = Text(M);
            M->accept();
            // A folder with a line break in its name: refused too.
            QTimer::singleShot(0, D, [&, D] {
                D->DirTree->SetDirectory(Broken);
                WhenShown([&, D](QDialog* M2) {
                    BrokenRefusal = Text(M2);
                    M2->accept();
                    QTimer::singleShot(0, D, [&, D] {
                        D->DirTree->SetDirectory(Chosen);
                        D->BtnOK->click();
                    });
                });
                D->BtnOK->click();
            });
        });
        D->BtnOK->click();
    });
    // The new document's sheet step follows the data root; it is left with
    // "Verwerfen".
    RunStartup(Main.get());
    EXPECT_FALSE(Visible);
    EXPECT_TRUE(Refusal.contains(QStringLiteral("ist nicht leer!")));
    EXPECT_TRUE(BrokenRefusal.contains(QStringLiteral("enthält ein Steuerzeichen"))) << BrokenRefusal.toStdString();
    EXPECT_EQ(ProgramSettings.RootPath, Chosen + QStringLiteral("/"));
    for (const char* Sub : DataSubFolders)
        EXPECT_TRUE(QFileInfo(Chosen + QLatin1Char('/') + QLatin1String(Sub)).isDir()) << Sub;
    EXPECT_EQ(LayoutsFolder, Chosen + QStringLiteral("/Layouts/"));
    EXPECT_EQ(MediumDataFolder, Chosen + QStringLiteral("/Daten/"));
    // The proposed root, made for the dialog and not chosen, is gone again.
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("Daten-Root"))));
    Main.reset();
}

struct TMoveFixture : TMainWindowFixture
{
    QString OldRoot;
    // The target on another file system when there is one.
    QTemporaryDir Target{QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/mvl-XXXXXX")
                                                                             : QString()};
    QString NewRoot;
    QMap<QString, QByteArray> Before;

    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        OldRoot = ProgramSettings.RootPath;
        NewRoot = Target.path() + QStringLiteral("/Neu/");
        QDir().mkpath(NewRoot);
        WriteFile(OldRoot + QStringLiteral("Layouts/cover.mvk"), QByteArray(5000, 'L'));
        WriteFile(OldRoot + QStringLiteral("Daten/K_A1.pvd"), "medium");
        WriteFile(OldRoot + QStringLiteral("Bilder/a.jpg"), QByteArray(70000, 'a'));
        WriteFile(OldRoot + QStringLiteral("Bilder/Urlaub/b.png"), "b");
        WriteFile(OldRoot + QStringLiteral("Bilder/c.jpg"), "c");
        WriteFile(OldRoot + QStringLiteral("Grafik/logo.emf"), "emf");
        Before = Checksums(OldRoot);
    }

    // Runs the menu item, choosing Folder in the folder chooser; the text of
    // the message that follows goes into Message.
    void Move(const QString& Folder, QString& Message)
    {
        WhenShown([&, Folder](QDialog* W) {
            auto* D = qobject_cast<TDlgSelectDirectory*>(W);
            ASSERT_NE(D, nullptr);
            EXPECT_TRUE(D->LbInfo->text().contains(QStringLiteral("Wählen Sie das neue Standard-Verzeichnis aus:")));
            D->DirTree->SetDirectory(Folder);
            WhenShown([&](QDialog* M) {
                Message = Text(M);
                M->accept();
            });
            D->BtnOK->click();
        });
        Main->Action(QStringLiteral("MIStdVerzVerschieben"))->trigger();
    }
};

TEST_F(TMoveFixture, EveryFileArrivesUnchangedAndTheProgramTakesTheNewRoot)
{
    Main->Document().BasePath = OldRoot + QStringLiteral("Layouts/cover");
    RecentFiles = {OldRoot + QStringLiteral("Layouts/cover.mvk")};
    QString Message;
    Move(NewRoot, Message);
    EXPECT_TRUE(Message.contains(QStringLiteral("ist beendet.")));
    EXPECT_EQ(Checksums(NewRoot), Before);
    EXPECT_FALSE(QFileInfo::exists(OldRoot));
    EXPECT_EQ(ProgramSettings.RootPath, NewRoot);
    EXPECT_EQ(LayoutsFolder, NewRoot + QStringLiteral("Layouts/"));
    EXPECT_EQ(PicturesFolder, NewRoot + QStringLiteral("Bilder/"));
    EXPECT_EQ(Main->Document().BasePath, NewRoot + QStringLiteral("Layouts/cover"));
    EXPECT_EQ(RecentFiles.value(0), NewRoot + QStringLiteral("Layouts/cover.mvk"));
    EXPECT_FALSE(StatusWindow()->Shown());
}

TEST_F(TMoveFixture, AFailureMidwayRollsBackAndKeepsTheOldRoot)
{
    // The new root already holds a picture of the same name: the copy stops
    // there, after the layouts and the data had been copied.
    WriteFile(NewRoot + QStringLiteral("Bilder/c.jpg"), "other");
    QString Message;
    Move(NewRoot, Message);
    EXPECT_TRUE(Message.contains(QStringLiteral("c.jpg")));
    EXPECT_EQ(Checksums(OldRoot), Before);
    // Only what was there before remains in the new root.
    const QMap<QString, QByteArray> Left = Checksums(NewRoot);
    ASSERT_EQ(Left.size(), 1);
    EXPECT_TRUE(Left.contains(QStringLiteral("Bilder/c.jpg")));
    EXPECT_FALSE(QFileInfo::exists(NewRoot + QStringLiteral("Layouts")));
    EXPECT_EQ(ProgramSettings.RootPath, OldRoot);
    EXPECT_EQ(LayoutsFolder, OldRoot + QStringLiteral("Layouts/"));
    EXPECT_FALSE(StatusWindow()->Shown());
}

// A folder whose name holds a line break or a tab is refused where it is
// chosen: the settings file could not keep it. The old root stays, in the
// program and in the settings file read back.
TEST_F(TMoveFixture, AFolderWithAControlCharacterIsRefusedAndTheRootKept)
{
    for (const char* Name : {"Neu\nZeile", "Neu\tTab"}) {
        SCOPED_TRACE(Name);
        const QString Folder = Target.path() + QLatin1Char('/') + QString::fromUtf8(Name);
        QDir().mkpath(Folder);
        // The folder is chosen with OK; every message that follows is
        // answered and kept, and the chooser, still open after the first,
        // is left with "Abbrechen".
        QStringList Messages;
        bool Chosen = false;
        bool StillOpen = false;
        QTimer Answer;
        QObject::connect(&Answer, &QTimer::timeout, [&] {
            auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!W || !W->isVisible())
                return;
            if (auto* D = qobject_cast<TDlgSelectDirectory*>(W)) {
                if (!Messages.isEmpty()) {
                    StillOpen = true;
                    D->BtnCancel->click();
                } else if (!Chosen) {
                    Chosen = true;
                    D->DirTree->SetDirectory(Folder);
                    // Clicked from the event loop: a message it shows is
                    // answered by this poll.
                    QTimer::singleShot(0, D->BtnOK, &QPushButton::click);
                }
                return;
            }
            Messages << Text(W);
            W->accept();
        });
        Answer.start(5);
        Main->Action(QStringLiteral("MIStdVerzVerschieben"))->trigger();
        Answer.stop();
        EXPECT_TRUE(StillOpen);
        ASSERT_EQ(Messages.size(), 1) << Messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(Messages[0].contains(QStringLiteral("enthält ein Steuerzeichen"))) << Messages[0].toStdString();
        EXPECT_TRUE(Messages[0].contains(QStringLiteral("/Neu?"))) << Messages[0].toStdString();
        EXPECT_EQ(ProgramSettings.RootPath, OldRoot);
        EXPECT_EQ(Checksums(OldRoot), Before);
        EXPECT_TRUE(QDir(Folder).isEmpty());
        SettingsStore()->UpdateFile();
        EXPECT_EQ(TMyMemIniFile(SettingsFileName).ReadString(QStringLiteral("Main"), QStringLiteral("RootPath"), QString()),
                  OldRoot);
    }
}

TEST_F(TMoveFixture, TheSameFolderMovesNothing)
{
    QString Message;
    Move(OldRoot, Message);
    EXPECT_TRUE(Message.contains(QStringLiteral("Es werden keinen Dateien verschoben!")));
    EXPECT_EQ(Checksums(OldRoot), Before);
    EXPECT_EQ(ProgramSettings.RootPath, OldRoot);
}

} // namespace

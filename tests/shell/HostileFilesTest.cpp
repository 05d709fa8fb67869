// Every hostile picture of the tests' corpus, and what is named like a
// picture but is none (a pipe, a socket, a folder, a device), fed through
// every way a picture comes in from outside: the library's readers, the main
// window's drops and pastes, the picture dialog's file, paste and gallery,
// a graphic font's character. Each is refused with a German message that
// names it, the picture or character there before stays, nothing is written,
// and the program's own PNG codec never reads a chunk of any of them.
#include "FieldPageFixture.h"
#include "common/BadPictures.h"
#include "common/CountingPictureFormat.h"
#include "common/DropFiles.h"
#include "common/FeldDialogKit.h"
#include "common/FifoSpy.h"
#include "common/GalleryChoice.h"
#include "common/GraphicFontFixtures.h"
#include "common/Screenshot.h"
#include "dialogs/graphicfonts/TDlgGraphicFonts.h"
#include "dialogs/graphicfonts/TFraGraphicsFonts.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "document/TFeldBild.h"
#include "document/TUndoList.h"
#include "pictures/PictureFormats.h"
#include "pictures/TBild.h"
#include "pictures/TMemBilder.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "text/graphicfonts/TGraphicFont.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// One row of the table: a file of hostile bytes, or a name that stands
// for no regular file.
struct THostile
{
    enum TKind
    {
        File,
        Pipe,
        Socket,
        Folder,
        Device
    };
    std::string Name;
    TKind Kind = File;
    // The file's name in the test's folder.
    QString FileName;
    QByteArray Bytes;
    // A text the refusal must hold (the decoder's own), or empty.
    QString Message;
};

std::vector<THostile> HostileRows()
{
    std::vector<BadPictures::TCase> Cases = BadPictures::Cases();
    Cases.push_back(BadPictures::Damaged("PNG of 16 x 16 pixels with 1,000,000 gamma chunks", ".png",
                                         BadPictures::PngOfGammaChunks(16, 16, 1000000)));
    Cases.push_back(BadPictures::Damaged("text named like a PNG", ".png", "Kein Bild, nur ein Text.\n"));
    Cases.push_back(BadPictures::Damaged("empty JPEG", ".jpg", QByteArray()));
    std::vector<THostile> Rows;
    int Number = 0;
    for (BadPictures::TCase& C : Cases) {
        // Formats the drops and the dialogs do not list go by a name they
        // list: their content decides.
        const QString Extension = QString::fromLatin1(C.Extension);
        const bool Listed = QStringList{".jpg", ".bmp", ".png"}.contains(Extension);
        Rows.push_back({C.Name, THostile::File,
                        QStringLiteral("feindlich%1").arg(++Number) + (Listed ? Extension : QStringLiteral(".png")),
                        std::move(C.Bytes),
                        C.Status == TGPStatus::OutOfMemory ? C.Message : QString()});
    }
    Rows.push_back({"pipe named like a picture", THostile::Pipe, QStringLiteral("rohr.png"), {}, {}});
    Rows.push_back({"socket named like a picture", THostile::Socket, QStringLiteral("steckdose.jpg"), {}, {}});
    Rows.push_back({"folder named like a picture", THostile::Folder, QStringLiteral("ordner.png"), {}, {}});
    Rows.push_back({"device named like a picture", THostile::Device, QStringLiteral("geraet.bmp"), {}, {}});
    return Rows;
}

// A message the user was shown: its title and text.
struct TShownMessage
{
    QString Title, Text;
};

// How many messages were kept as screenshots in this run.
int MessageShots = 0;

// Records every message window of the message component while it lives
// and closes it with its first button (a question's "Ja", an error's
// "OK"); other dialogs are left to the test.
struct TMessageRecorder
{
    std::vector<TShownMessage> Shown;
    QTimer Poll;
    TMessageRecorder()
    {
        QObject::connect(&Poll, &QTimer::timeout, [this] {
            auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!W || !W->isVisible())
                return;
            QWidget* Text = W->findChild<QWidget*>(QStringLiteral("Text"));
            if (!Text)
                return;
            Shown.push_back({W->windowTitle(), Text->property("text").toString()});
            // Where screenshots are asked for, each message is kept as the
            // user sees it.
            if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
                SaveScreenshot(W, QStringLiteral("hostile-message-%1").arg(++MessageShots, 4, 10, QLatin1Char('0')));
            if (auto* First = W->findChild<QPushButton*>(QStringLiteral("Button1")))
                First->click();
            else
                W->done(QDialog::Accepted);
        });
        Poll.start(5);
    }
};

// What a way made of a row: whether it took it, and the messages shown.
struct TOutcome
{
    bool Taken = false;
    std::vector<TShownMessage> Shown;
    // True when the way declined it before anything was read (a drag not
    // taken): no message then.
    bool Declined = false;
    // False for a way that has no text of its own why (the platform's
    // picture object gives a status only).
    bool Reasoned = true;
};

struct THostileFiles : TFieldPageFixture
{
    QTemporaryDir Files;
    std::unique_ptr<TFifoSpy> Pipe;
    int SocketFd = -1;
    TMessageRecorder Messages;

    void TearDown() override
    {
        if (SocketFd >= 0)
            ::close(SocketFd);
        QApplication::clipboard()->clear();
        TFieldPageFixture::TearDown();
    }

    // The row's file made in the test's folder; its path.
    QString Make(const THostile& Row)
    {
        const QString Path = Files.filePath(Row.FileName);
        if (QFileInfo::exists(Path) || QFileInfo(Path).isSymLink())
            return Path;
        switch (Row.Kind) {
        case THostile::File: {
            QFile F(Path);
            EXPECT_TRUE(F.open(QIODevice::WriteOnly));
            F.write(Row.Bytes);
            break;
        }
        case THostile::Pipe:
            Pipe = std::make_unique<TFifoSpy>(Path);
            EXPECT_TRUE(Pipe->Ready());
            break;
        case THostile::Socket: {
            SocketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            EXPECT_GE(SocketFd, 0);
            sockaddr_un Address{};
            Address.sun_family = AF_UNIX;
            const QByteArray Native = QFile::encodeName(Path);
            EXPECT_LT(size_t(Native.size()), sizeof Address.sun_path);
            std::memcpy(Address.sun_path, Native.constData(), size_t(Native.size()));
            EXPECT_EQ(::bind(SocketFd, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
            break;
        }
        case THostile::Folder:
            EXPECT_TRUE(QDir().mkpath(Path));
            break;
        case THostile::Device:
            EXPECT_TRUE(QFile::link(QStringLiteral("/dev/null"), Path));
            break;
        }
        return Path;
    }

    // Runs Act with the messages it shows recorded, until one was shown
    // and none is left open (the window that was modal before, a dialog
    // the way works in, is again).
    TOutcome Watch(const std::function<bool()>& Act)
    {
        Messages.Shown.clear();
        TOutcome Out;
        const QPointer<QWidget> Before = QApplication::activeModalWidget();
        Out.Taken = Act();
        RunUntil([this, Before] { return !Messages.Shown.empty() && QApplication::activeModalWidget() == Before; });
        Out.Shown = Messages.Shown;
        return Out;
    }

    static void OfferFiles(const QStringList& Paths)
    {
        auto* Data = new QMimeData;
        QList<QUrl> Urls;
        for (const QString& P : Paths)
            Urls << QUrl::fromLocalFile(P);
        Data->setUrls(Urls);
        QApplication::clipboard()->setMimeData(Data);
    }
    static void OfferBytes(const QByteArray& Bytes)
    {
        auto* Data = new QMimeData;
        Data->setData(QStringLiteral("image/png"), Bytes);
        QApplication::clipboard()->setMimeData(Data);
    }
};

// A way in: Begin sets it up once, Take feeds it one row, End checks that
// nothing of it was written. Ways of Bytes take the row's bytes without a
// file (another program's clipboard, a gallery download): only files.
struct THostileWay
{
    const char* Name;
    bool Bytes = false;
    std::function<void()> Begin;
    std::function<TOutcome(const THostile&, const QString& Path)> Take;
    // Whether what was there before is still there.
    std::function<bool()> Kept;
    std::function<void()> End;
    // The fewest bytes it carries (the gallery's client refuses a shorter
    // download as failed before the picture dialog sees it).
    qsizetype MinBytes = 1;
};

QByteArray HostilePictureRecord(const TBildBasis& Picture)
{
    return WriteTyped([&](TWriter& W) { Picture.WriteTo(W, true); });
}

// A reader's refusal as a way in shows it: the file's name and why.
TOutcome ReadOutcome(bool Taken, const QString& Path, const QString& Why)
{
    TOutcome Out;
    Out.Taken = Taken;
    Out.Shown.push_back({QString(), QStringLiteral("\"%1\": %2").arg(QFileInfo(Path).fileName(), Why)});
    return Out;
}

} // namespace

TEST_F(THostileFiles, EveryWayInRefusesEveryHostilePictureAndKeepsWhatItHad)
{
    const std::vector<THostile> Rows = HostileRows();
    TCountedPngCodec Codec;
    QAction* PasteAction = Main->Action(QStringLiteral("AcEditPasteBild"));
    const auto Paste = [PasteAction] {
        RunUntil([PasteAction] { return PasteAction->isEnabled(); });
        PasteAction->trigger();
        return false;
    };
    const auto NewFieldAdded = [this] { return List().Count() > 0 || Main->Undo()->Count() > 0; };
    const auto MainUnchanged = [this] {
        return List().Count() == 0 && Main->Undo()->Count() == 0 && !Main->DocumentModified();
    };

    // A picture field made from a sound picture, for the drop on it.
    TFeldBild* Field = nullptr;
    QByteArray FieldPicture;
    int FieldSteps = 0;
    // The picture dialog on a picture object.
    TBild Picture;
    QByteArray PictureRecord;
    std::unique_ptr<TTestGallery> Gallery;
    int GalleryNumber = 0;
    // A saved graphic font in its editor.
    QTemporaryDir FontFolder;
    std::unique_ptr<TGraphicFont> Font;
    std::unique_ptr<TDlgGraphicFonts> FontEditor;
    QString FontFile, FontFolderBefore = GraphicFontFolder();
    QByteArray Glyph;
    const int Slot = GraphicFontSlotOf(QLatin1Char('B'));
    TDlgBilder& Dialog = TDlgBilder::Instance();
    const auto OpenDialog = [&](QWidget* Page) {
        ASSERT_TRUE(Picture.LoadBildFile(Files.filePath(QStringLiteral("rot.png"))));
        PictureRecord = HostilePictureRecord(Picture);
        Dialog.Open(&Picture, true);
        Dialog.show();
        Dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
        QTabBar* Bar = Dialog.PCBildQuelle->tabBar();
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(Dialog.PCBildQuelle->indexOf(Page)).center());
    };
    const auto CloseDialog = [&] {
        Click(Dialog.BtnVerwerfen);
        QApplication::processEvents();
        EXPECT_FALSE(Dialog.isVisible());
        EXPECT_FALSE(Dialog.Finish(Dialog.result()));
        EXPECT_EQ(HostilePictureRecord(Picture), PictureRecord);
    };
    const auto DialogKept = [&] { return Dialog.SourcePicture().size() == QSize(160, 100); };
    const auto GalleryKept = [&] { return Dialog.SourcePicture().size() == QSize(40, 30); };
    {
        QImage Red(160, 100, QImage::Format_RGB32);
        Red.fill(Qt::red);
        ASSERT_TRUE(Red.save(Files.filePath(QStringLiteral("rot.png"))));
    }

    const std::vector<THostileWay> Ways = {
        // The library's readers, on which every other way stands.
        {"read whole (a file chosen, dropped or pasted)", false, nullptr,
         [](const THostile&, const QString& Path) {
             QString Why;
             const bool Taken = !ReadPictureFile(Path, &Why).Picture.isNull();
             return ReadOutcome(Taken, Path, Why);
         },
         nullptr, nullptr},
        {"read for the picture dialog's preview", false, nullptr,
         [](const THostile&, const QString& Path) {
             QString Why;
             const bool Taken = !ReadPictureFilePreview(Path, QSize(64, 64), &Why).Preview.isNull();
             return ReadOutcome(Taken, Path, Why);
         },
         nullptr, nullptr},
        {"a picture object's file", false, nullptr,
         [](const THostile&, const QString& Path) {
             TBildBasis Bild;
             const bool Taken = Bild.LoadBildFile(Path);
             return ReadOutcome(Taken, Path, Bild.LoadError());
         },
         nullptr, nullptr},
        {"a linked file in the picture store", false, nullptr,
         [](const THostile&, const QString& Path) {
             QString Why;
             const bool Taken = MemBilder().AddFile(Path, &Why) != nullptr;
             return ReadOutcome(Taken, Path, Why);
         },
         nullptr, nullptr},
        {"the one decoder's file (patterns, structures, database pictures)", false, nullptr,
         [](const THostile&, const QString& Path) {
             const TGPDecodeResult Read = TGPImageDecoder::DecodeFile(Path);
             return ReadOutcome(Read.Ok(), Path, Read.Message);
         },
         nullptr, nullptr},
        {"a platform picture of a file", false, nullptr,
         [](const THostile&, const QString& Path) {
             const auto Image = TGPImage::FromFile(Path);
             const bool Taken = Image && Image->GetLastStatus() == TGPStatus::Ok && Image->GetWidth() > 0;
             TOutcome Out = ReadOutcome(Taken, Path, TGPImageDecoder::MsgNoPicture());
             Out.Reasoned = false;
             return Out;
         },
         nullptr, nullptr},
        // The main window.
        {"file dropped on the page", false, nullptr,
         [&](const THostile&, const QString& Path) {
             return Watch([&] {
                 EXPECT_TRUE(DropFilesAt(View(), {Path}, PixelOfModelPoint(View(), 100, 100)));
                 return NewFieldAdded();
             });
         },
         MainUnchanged, nullptr},
        {"file list pasted on the page", false, nullptr,
         [&](const THostile&, const QString& Path) {
             OfferFiles({Path});
             return Watch([&] { return Paste() || NewFieldAdded(); });
         },
         MainUnchanged, nullptr},
        {"picture pasted on the page from another program", true, nullptr,
         [&](const THostile& Row, const QString&) {
             OfferBytes(Row.Bytes);
             return Watch([&] { return Paste() || NewFieldAdded(); });
         },
         MainUnchanged, nullptr},
        {"file dropped on a picture field (\"Bild ersetzen?\" answered \"Ja\")", false,
         [&] {
             ASSERT_TRUE(DropFilesAt(View(), {Files.filePath(QStringLiteral("rot.png"))},
                                     PixelOfModelPoint(View(), 200, 200)));
             RunUntil([this] { return List().Count() == 1; });
             ASSERT_EQ(List().Count(), 1);
             Field = static_cast<TFeldBild*>(List().Items(0));
             ASSERT_TRUE(Field->HasBild());
             FieldPicture = Field->Bild->MemBild->GetData();
             FieldSteps = Main->Undo()->Count();
         },
         [&](const THostile&, const QString& Path) {
             return Watch([&] {
                 EXPECT_TRUE(DropFilesAt(View(), {Path}, PixelOfModelPoint(View(), 220, 220)));
                 return Main->Undo()->Count() != FieldSteps;
             });
         },
         [&] {
             return List().Count() == 1 && Field->HasBild() && Field->Bild->MemBild->GetData() == FieldPicture
                 && Main->Undo()->Count() == FieldSteps;
         },
         nullptr},
        // The picture dialog.
        {"picture dialog: \"Bild-Datei ...\"", false, [&] { OpenDialog(Dialog.TSDatei); },
         [&](const THostile& Row, const QString& Path) {
             TOutcome Out;
             // The open dialog itself gives only regular files: it opens a
             // folder and stays open on a pipe, a socket or a device (the
             // dialog's paste of a file list hands those over, below).
             if (Row.Kind != THostile::File) {
                 Out.Declined = true;
                 return Out;
             }
             return Watch([&] {
                 WhenShown([Path](QDialog* Open) { TypeFileName(Open, Path); }, 5000, &Dialog,
                           QStringLiteral("OpenPictureDialog1"));
                 Click(Dialog.BtnBQDatei);
                 return !DialogKept();
             });
         },
         DialogKept, CloseDialog},
        {"picture dialog: file list pasted", false, [&] { OpenDialog(Dialog.TSDatei); },
         [&](const THostile&, const QString& Path) {
             OfferFiles({Path});
             return Watch([&] {
                 RunUntil([&] { return Dialog.BtnBQZwAblage->isEnabled(); });
                 Click(Dialog.BtnBQZwAblage);
                 return !DialogKept();
             });
         },
         DialogKept, CloseDialog},
        {"picture dialog: picture pasted from another program", true, [&] { OpenDialog(Dialog.TSDatei); },
         [&](const THostile& Row, const QString&) {
             OfferBytes(Row.Bytes);
             return Watch([&] {
                 RunUntil([&] { return Dialog.BtnBQZwAblage->isEnabled(); });
                 Click(Dialog.BtnBQZwAblage);
                 return !DialogKept();
             });
         },
         DialogKept, CloseDialog},
        {"picture dialog: gallery download", true,
         [&] {
             Gallery = std::make_unique<TTestGallery>(Files);
             OpenDialog(Dialog.TSLMX);
             // A sound gallery picture first: the one each refusal keeps.
             const int Number = ++GalleryNumber;
             Gallery->Server->Publish({{QStringLiteral("Prüfung"), QStringLiteral("pruefung"),
                                        {{Number, QStringLiteral("Bild %1").arg(Number), 1, Qt::green, {40, 30}}}}});
             ASSERT_TRUE(ChooseTheOnlyPicture(Dialog));
             RunUntil([&] { return GalleryKept(); });
             ASSERT_TRUE(GalleryKept());
         },
         [&](const THostile& Row, const QString&) {
             // A picture of its own number for each row, in a catalogue
             // loaded anew: nothing downloaded before stands in for it.
             const int Number = ++GalleryNumber;
             Gallery::GalleryCatalogue().reset();
             Gallery->Server->Publish({{QStringLiteral("Prüfung"), QStringLiteral("pruefung"),
                                        {{Number, QStringLiteral("Bild %1").arg(Number), 1, Qt::green, {40, 30}}}}});
             Gallery->Server->Serve(GalleryProtocol::PictureName(Number) + GalleryProtocol::PictureSuffix,
                                    TGalleryServer::PictureFile(Row.Bytes));
             return Watch([&] {
                 EXPECT_TRUE(ChooseTheOnlyPicture(Dialog));
                 return !GalleryKept();
             });
         },
         GalleryKept,
         [&] {
             CloseDialog();
             Gallery.reset();
         },
         GalleryProtocol::MinDownloadBytes},
        // A character of a saved graphic font, in the font's editor.
        {"graphic font: file chosen for a character", false,
         [&] {
             ASSERT_TRUE(QDir().mkpath(FontFolder.filePath(QStringLiteral("Grafik-Schriften"))));
             SetGraphicFontFolder(FontFolder.filePath(QStringLiteral("Grafik-Schriften")));
             GraphicFontPool().Clear();
             FontFile = GraphicFontFolder() + QStringLiteral("Fest.vif");
             Font = SolidFont(QStringLiteral("Fest"), QStringLiteral("ABC"));
             Font->SaveToFile(FontFile);
             Glyph = Font->Glyph(Slot)->Data();
             FontEditor = std::make_unique<TDlgGraphicFonts>();
             FontEditor->Load(*Font);
             FontEditor->show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(FontEditor.get()));
         },
         [&](const THostile&, const QString& Path) {
             // A character says only that the file holds no picture it can
             // show, whatever the decoder found.
             TOutcome Out = Watch([&] { return FontEditor->Cells[size_t(Slot)]->LoadFile(Path); });
             Out.Reasoned = false;
             return Out;
         },
         [&] { return FontEditor->Cells[size_t(Slot)]->Bytes() == Glyph && !FontEditor->Cells[size_t(Slot)]->Changed; },
         nullptr},
        {"graphic font: file dropped on a character", false, nullptr,
         [&](const THostile&, const QString& Path) {
             TOutcome Out;
             bool Accepted = true;
             Out = Watch([&] {
                 Accepted = DropFilesOnWidget(FontEditor->Cells[size_t(Slot)], {Path});
                 // a drag it does not take shows no message
                 if (!Accepted)
                     Messages.Shown.push_back({});
                 return FontEditor->Cells[size_t(Slot)]->Changed;
             });
             Out.Declined = !Accepted;
             if (Out.Declined)
                 Out.Shown.clear();
             Out.Reasoned = false;
             return Out;
         },
         [&] { return FontEditor->Cells[size_t(Slot)]->Bytes() == Glyph && !FontEditor->Cells[size_t(Slot)]->Changed; },
         [&] {
             // "Übernehmen" writes the font as it was: the letter stays.
             Click(FontEditor->BtnUebernehmen);
             RunUntil([&] { return !FontEditor->isVisible(); });
             EXPECT_TRUE(FontEditor->Saved);
             FontEditor.reset();
             TGraphicFont Read;
             Read.LoadFromFile(FontFile);
             ASSERT_NE(Read.Glyph(Slot), nullptr);
             EXPECT_EQ(Read.Glyph(Slot)->Data(), Glyph);
             EXPECT_EQ(Read.GlyphCount(), 3);
             GraphicFontPool().Clear();
             SetGraphicFontFolder(FontFolderBefore);
         }},
    };

    for (const THostileWay& Way : Ways) {
        SCOPED_TRACE(Way.Name);
        QElapsedTimer Clock;
        Clock.start();
        if (Way.Begin)
            Way.Begin();
        for (size_t Index = 0; Index < Rows.size(); ++Index) {
            const THostile& Row = Rows[Index];
            // (Another program offers no empty picture, and the gallery
            // sends none: its client refuses a download that short.)
            if (Way.Bytes && (Row.Kind != THostile::File || Row.Bytes.size() < Way.MinBytes))
                continue;
            SCOPED_TRACE(Row.Name);
            const QString Path = Make(Row);
            const int CodecReads = Codec.Reads;
            const TOutcome Out = Way.Take(Row, Path);
            // The own codec never read a chunk of a PNG the gate refused
            // (other bytes named .png it only looks at for its signature).
            if (Row.Bytes.startsWith("\x89PNG")) {
                EXPECT_EQ(Codec.Reads, CodecReads);
            }
            EXPECT_FALSE(Out.Taken);
            if (Out.Declined) {
                EXPECT_TRUE(Out.Shown.empty());
            } else {
                // One refusal, after a question at most; it names the file
                // (a picture from another program: the clipboard; a
                // download: its gallery theme), in German.
                EXPECT_FALSE(Out.Shown.empty());
                if (Out.Shown.empty())
                    continue;
                EXPECT_LE(Out.Shown.size(), 2u);
                const QString Text = Out.Shown.back().Text;
                const QString Named = Way.Bytes ? (QString::fromUtf8(Way.Name).contains(QStringLiteral("gallery"))
                                                       ? QStringLiteral("Prüfung: ")
                                                       : QStringLiteral("Zwischenablage"))
                                                : QLatin1Char('"') + Row.FileName + QLatin1Char('"');
                EXPECT_TRUE(Text.contains(Named)) << Text.toStdString();
                if (!Row.Message.isEmpty() && Out.Reasoned) {
                    EXPECT_TRUE(Text.contains(Row.Message)) << Text.toStdString();
                }
                EXPECT_FALSE(Text.endsWith(QStringLiteral(": "))) << Text.toStdString();
            }
            if (Way.Kept) {
                EXPECT_TRUE(Way.Kept());
            }
        }
        if (Way.End)
            Way.End();
        std::printf("%s: %lld ms\n", Way.Name, qint64(Clock.elapsed()));
    }
    EXPECT_FALSE(Pipe && Pipe->Opened());

    // A sound PNG of 60,000 empty texts and its image data in 60,000 pieces
    // passes every reader.
    const QString Sound = Files.filePath(QStringLiteral("stuecke.png"));
    {
        QFile F(Sound);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(BadPictures::PngInPieces(60000, 60000));
    }
    for (const THostileWay& Way : Ways)
        if (!Way.Kept) {
            SCOPED_TRACE(Way.Name);
            EXPECT_TRUE(Way.Take({"sound PNG in pieces", THostile::File, QStringLiteral("stuecke.png"), {}, {}}, Sound)
                            .Taken);
        }
}

// Files dropped on the page view of the main window and pictures pasted from
// the clipboard, driven by real drop events and the real actions.
#include "FieldPageFixture.h"
#include "common/BadPictures.h"
#include "common/ModalWindow.h"
#include "common/FeldDialogKit.h"
#include "common/LargeMetafile.h"
#include "common/PngBytes.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "document/TFeldBild.h"
#include "document/TFeldGrafik.h"
#include "document/TFeldText.h"
#include "document/TUndoList.h"
#include "fills/TFillBasic.h"
#include "pictures/TBild.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <functional>
#include <vector>

namespace {

struct TDropFixture : TFieldPageFixture
{
    // A picture file of one colour.
    QString Picture(const QString& Name, QColor Color = Qt::red) const
    {
        QImage Image(40, 30, QImage::Format_RGB32);
        Image.fill(Color);
        const QString Path = Dir.filePath(Name);
        const QString Format = QFileInfo(Name).suffix().toUpper() == QLatin1String("PNG") ? "PNG" : "JPG";
        EXPECT_TRUE(Image.save(Path, Format.toLatin1().constData()));
        return Path;
    }
    QString File(const QString& Name, const QByteArray& Bytes) const
    {
        QFile F(Dir.filePath(Name));
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
        return F.fileName();
    }

    // Drags the files over the page view and drops them at the model point,
    // as the file manager does; true when the view took the drag.
    bool Drop(const QStringList& Files, int X, int Y)
    {
        return DropFilesAt(View(), Files, PixelOfModelPoint(View(), X, Y));
    }

    std::vector<TFeldBasis*> Fields() const
    {
        std::vector<TFeldBasis*> Result;
        for (int I = 0; I < List().Count(); ++I)
            Result.push_back(List().Items(I));
        return Result;
    }
    // Presses the message's button with this caption when it shows; its text
    // goes into Text.
    void Answer(const QString& Button, QString* Text = nullptr)
    {
        WhenShown([Button, Text](QDialog* W) {
            if (Text)
                *Text = W->findChild<QWidget*>(QStringLiteral("Text"))->property("text").toString();
            for (QPushButton* B : W->findChildren<QPushButton*>())
                if (B->text().remove(QLatin1Char('&')) == Button) {
                    B->click();
                    return;
                }
            ADD_FAILURE() << "no button " << Button.toStdString();
            W->done(QDialog::Rejected);
        });
    }
};

TEST_F(TDropFixture, OnePictureWithACapitalExtensionBecomesAFieldAtTheDropPoint)
{
    const int UndoBefore = Main->Undo()->Count();
    ASSERT_TRUE(Drop({Picture(QStringLiteral("FOTO.PNG"))}, 200, 150));
    ASSERT_EQ(List().Count(), 1);
    auto* Feld = dynamic_cast<TFeldBild*>(List().Items(0));
    ASSERT_NE(Feld, nullptr);
    EXPECT_TRUE(Feld->HasBild());
    EXPECT_EQ(Feld->Bild->DateiName, QStringLiteral("FOTO.PNG"));
    EXPECT_FLOAT_EQ(Feld->GetAbsX(), 200);
    EXPECT_FLOAT_EQ(Feld->GetAbsY(), 150);
    EXPECT_FLOAT_EQ(Feld->Width, 500);
    EXPECT_FLOAT_EQ(Feld->Height, 500);
    EXPECT_EQ(Main->CurrentFeld(), Feld);
    EXPECT_NE(Feld->TreeNode, nullptr);
    EXPECT_EQ(Main->SelectedFelder(), std::vector<TFeldBasis*>{Feld});
    EXPECT_EQ(Main->EditZone(), 9);
    EXPECT_TRUE(Main->DocumentModified());
    EXPECT_EQ(Main->Undo()->Count(), UndoBefore + 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Neues Bildfeld"));
    // Undo takes the field away again.
    Main->Action(QStringLiteral("AcEditUndo"))->trigger();
    EXPECT_EQ(List().Count(), 0);
}

TEST_F(TDropFixture, FiveJpegsAreLaidOutInRowsAFieldHeightPlusOneMillimetreApart)
{
    // An area 30 cm square, so that two rows of 50 mm fit below each other.
    TLayoutBereich* Area = Main->CurrentBereich();
    Area->SetRect(true, Area->Rect.X, Area->Rect.Y, 3000, 3000);
    Area->ResetDrawRect();
    const QRectF Content = Area->GetContentRect();
    const QStringList Files = {Picture("a.jpg"), Picture("b.jpg", Qt::green), Picture("c.jpeg", Qt::blue),
                               Picture("d.jpg", Qt::yellow), Picture("e.JPG", Qt::cyan)};
    // Room for two fields in the first row.
    const int X = int(Content.right()) - 1100;
    const int Y = int(Content.top()) + 50;
    QString Question;
    Answer(QStringLiteral("Bildfelder erzeugen"), &Question);
    ASSERT_TRUE(Drop(Files, X, Y));
    EXPECT_TRUE(Question.contains(QStringLiteral("Sollen 5 Bildfelder erzeugt werden?")));
    const std::vector<TFeldBasis*> F = Fields();
    ASSERT_EQ(F.size(), 5u);
    // The files from the last to the first, each with its own undo step.
    const char* Names[] = {"e.JPG", "d.jpg", "c.jpeg", "b.jpg", "a.jpg"};
    for (int I = 0; I < 5; ++I) {
        auto* Bild = dynamic_cast<TFeldBild*>(F[size_t(I)]);
        ASSERT_NE(Bild, nullptr);
        EXPECT_EQ(Bild->Bild->DateiName, QString::fromLatin1(Names[I]));
    }
    EXPECT_EQ(Main->Undo()->Count(), 5);
    EXPECT_FLOAT_EQ(F[0]->GetAbsX(), float(X));
    EXPECT_FLOAT_EQ(F[0]->GetAbsY(), float(Y));
    EXPECT_FLOAT_EQ(F[1]->GetAbsX(), float(X + 510));
    EXPECT_FLOAT_EQ(F[1]->GetAbsY(), float(Y));
    // The next row starts at the left margin one field height and 1 mm lower.
    EXPECT_FLOAT_EQ(F[2]->GetAbsX(), float(Content.left()));
    EXPECT_FLOAT_EQ(F[2]->GetAbsY(), float(Y + 510));
    EXPECT_FLOAT_EQ(F[3]->GetAbsX(), float(Content.left() + 510));
    EXPECT_FLOAT_EQ(F[4]->GetAbsY(), float(Y + 510));
    // No two fields overlap.
    for (size_t I = 0; I < F.size(); ++I)
        for (size_t J = I + 1; J < F.size(); ++J)
            EXPECT_FALSE(F[I]->FeldRect.intersects(F[J]->FeldRect)) << I << " and " << J;
    // The last one is the only selected field.
    EXPECT_EQ(Main->CurrentFeld(), F.back());
    EXPECT_EQ(Main->SelectedFelder().size(), 1u);
    EXPECT_FALSE(StatusWindow()->Shown());
}

// "Abbrechen", Escape and the window's close button decline alike.
TEST_F(TDropFixture, DeclinedQuestionCreatesNothing)
{
    Answer(QStringLiteral("Abbrechen"));
    ASSERT_TRUE(Drop({Picture("a.jpg"), Picture("b.jpg")}, 100, 100));
    for (bool Close : {false, true}) {
        bool Open = true;
        WhenShown([&](QDialog* W) {
            if (Close)
                W->close();
            else
                QTest::keyClick(W, Qt::Key_Escape);
            Open = W->isVisible();
            if (Open)
                W->done(1);
        });
        ASSERT_TRUE(Drop({Picture("a.jpg"), Picture("b.jpg")}, 100, 100));
        EXPECT_FALSE(Open) << Close;
    }
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(Main->Undo()->Count(), 0);
    EXPECT_FALSE(Main->DocumentModified());
}

TEST_F(TDropFixture, TextFilesBecomeTextFields)
{
    // UTF-8 with a byte-order mark, an older file in Windows-1252 and a
    // "Unicode" file of a Windows editor (UTF-16 with its byte-order mark).
    const QString Utf8 = File("notiz.txt", "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\nZeile 2\n");
    const QString Ansi = File("ALT.TXT", "M\xE4rz\r\n");
    const QString Utf16 = File("unicode.txt", QByteArray("\xFF\xFE" "C\0a\0f\0\xE9\0", 10));
    ASSERT_TRUE(Drop({Utf8, Ansi, Utf16}, 100, 100));
    const std::vector<TFeldBasis*> F = Fields();
    ASSERT_EQ(F.size(), 3u);
    auto* First = dynamic_cast<TFeldText*>(F[0]);
    auto* Second = dynamic_cast<TFeldText*>(F[1]);
    auto* Third = dynamic_cast<TFeldText*>(F[2]);
    ASSERT_TRUE(First && Second && Third);
    EXPECT_EQ(First->TextQuelle, tqFest);
    EXPECT_EQ(First->Text, QStringLiteral("Grüße\r\nZeile 2"));
    EXPECT_EQ(Second->Text, QStringLiteral("März"));
    EXPECT_EQ(Third->Text, QStringLiteral("Café"));
    EXPECT_FLOAT_EQ(First->GetAbsX(), 100);
    EXPECT_FLOAT_EQ(Second->GetAbsX(), 610);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Neues Textfeld"));
}

TEST_F(TDropFixture, DroppedDocumentOpensAfterTheQuestionToSave)
{
    // A document with one area field, saved as a file of its own.
    AddArea(100, 100, 300, 200, 0xFF00FF00u);
    const QString Base = Dir.filePath(QStringLiteral("Anderes"));
    Main->Document().Save(Base, false);
    List().Clear();
    AddArea(50, 50, 100, 100, 0xFFFF0000u);
    AddArea(250, 50, 100, 100, 0xFFFF0000u);
    Main->SetDocumentModified(true);

    Answer(QStringLiteral("Nein"));
    ASSERT_TRUE(Drop({Picture("a.jpg"), Base + LayoutExtension}, 100, 100));
    EXPECT_EQ(Main->DocumentPath(), Base + LayoutExtension);
    EXPECT_EQ(List().Count(), 1);
    EXPECT_FALSE(Main->DocumentModified());
}

// Dropped metafiles become graphic fields, several in a row; beside a
// picture only the picture counts; a metafile dropped on a graphic field
// replaces its graphic only when confirmed; a file named .emf that is no
// metafile is reported and makes no field. Other files are left out.
TEST_F(TDropFixture, MetafilesBecomeGraphicFieldsAndOtherFilesAreLeftOut)
{
    QFile Source(testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf")));
    ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
    const QByteArray EmfBytes = Source.readAll();
    const QString Emf = File("logo.emf", EmfBytes);
    const QString Emf2 = File("zwei.emf", EmfBytes);
    const QString Pdf = File("x.pdf", "%PDF-1.4");
    ASSERT_TRUE(Drop({Pdf}, 100, 100));
    EXPECT_EQ(List().Count(), 0);

    ASSERT_TRUE(Drop({Emf, Pdf}, 100, 100));
    ASSERT_EQ(List().Count(), 1);
    auto* Grafik = dynamic_cast<TFeldGrafik*>(List().Items(0));
    ASSERT_NE(Grafik, nullptr);
    EXPECT_EQ(Grafik->Data, EmfBytes);
    EXPECT_EQ(Grafik->FileName, QStringLiteral("logo.emf"));
    EXPECT_FLOAT_EQ(Grafik->Width, 500);
    EXPECT_TRUE(Main->DocumentModified());

    // Dropped on the graphic field: No keeps it and pushes no step.
    const int Steps = Main->Undo()->Count();
    QString Question;
    Answer(QStringLiteral("Nein"), &Question);
    ASSERT_TRUE(Drop({Emf2}, 200, 200));
    EXPECT_TRUE(Question.contains(QStringLiteral("\"zwei.emf\"")));
    EXPECT_EQ(Grafik->FileName, QStringLiteral("logo.emf"));
    EXPECT_EQ(Main->Undo()->Count(), Steps);
    Answer(QStringLiteral("Ja"));
    ASSERT_TRUE(Drop({Emf2}, 200, 200));
    EXPECT_EQ(Grafik->FileName, QStringLiteral("zwei.emf"));
    EXPECT_EQ(List().Count(), 1);

    // Two metafiles on an empty spot: two fields in a row.
    ASSERT_TRUE(Drop({Emf, Emf2}, 50, 1200));
    EXPECT_EQ(List().Count(), 3);
    SaveScreenshot(Main.get(), QStringLiteral("graphic-fields-dropped"));
    // Beside a picture only the picture counts.
    ASSERT_TRUE(Drop({Emf, Picture("a.jpg")}, 50, 1800));
    ASSERT_EQ(List().Count(), 4);
    EXPECT_EQ(List().Items(3)->Typ, ftBild);

    const QString Fake = File("falsch.emf", "kein Metafile");
    QString Message;
    Answer(QStringLiteral("OK"), &Message);
    ASSERT_TRUE(Drop({Fake}, 650, 650));
    EXPECT_EQ(List().Count(), 4);
    EXPECT_TRUE(Message.contains(QStringLiteral("falsch.emf")));
}

// A file that is no picture is an ordinary error that names the file, not
// a program fault; the other dropped files still become fields.
TEST_F(TDropFixture, DamagedPicturesAreNamedAndTheOthersStillArrive)
{
    const QString Bad = File("kaputt.jpg", "\xFF\xD8\xFF\xE0 not a picture");
    const QString Folder = Dir.filePath(QStringLiteral("ordner.jpg"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    struct TShown
    {
        QString Title, Text;
    };
    QList<TShown> Shown;
    // Every message is recorded and closed with its first button (the
    // question's "Bildfelder erzeugen", the error's OK).
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&Shown] {
        auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!W || !W->isVisible())
            return;
        QWidget* Text = W->findChild<QWidget*>(QStringLiteral("Text"));
        Shown.append({W->windowTitle(), Text ? Text->property("text").toString() : QString()});
        static int Shots = 0;
        SaveScreenshot(W, QStringLiteral("drop-message-%1").arg(++Shots));
        if (auto* First = W->findChild<QPushButton*>(QStringLiteral("Button1")))
            First->click();
    });
    Watch.start(5);

    // One damaged picture alone: no field, no undo step, nothing changed.
    ASSERT_TRUE(Drop({Bad}, 100, 100));
    RunUntil([&Shown] { return !Shown.isEmpty(); });
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_EQ(Shown[0].Title, QStringLiteral("Fehler!"));
    EXPECT_TRUE(Shown[0].Text.contains(QStringLiteral("\"kaputt.jpg\"")));
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(Main->Undo()->Count(), 0);
    EXPECT_FALSE(Main->DocumentModified());

    // Among good pictures: the question, then one error naming both bad
    // ones; the good pictures become fields.
    Shown.clear();
    ASSERT_TRUE(Drop({Picture("gut.jpg"), Bad, Folder, Picture("auch gut.png", Qt::blue)}, 100, 100));
    RunUntil([&Shown] { return Shown.size() >= 2; });
    ASSERT_EQ(Shown.size(), 2);
    EXPECT_TRUE(Shown[0].Text.contains(QStringLiteral("Sollen 4 Bildfelder erzeugt werden?")));
    EXPECT_EQ(Shown[1].Title, QStringLiteral("Fehler!"));
    for (const char* Name : {"\"kaputt.jpg\"", "\"ordner.jpg\""})
        EXPECT_TRUE(Shown[1].Text.contains(QString::fromUtf8(Name))) << Shown[1].Text.toStdString();
    EXPECT_FALSE(Shown[1].Text.contains(QStringLiteral("beenden")));
    ASSERT_EQ(List().Count(), 2);
    EXPECT_EQ(static_cast<TFeldBild*>(List().Items(0))->Bild->DateiName, QStringLiteral("auch gut.png"));
    EXPECT_EQ(static_cast<TFeldBild*>(List().Items(1))->Bild->DateiName, QStringLiteral("gut.jpg"));
    EXPECT_EQ(Main->Undo()->Count(), 2);
    EXPECT_FALSE(StatusWindow()->Shown());

    // A damaged picture dropped on a picture field leaves its picture.
    Shown.clear();
    ASSERT_TRUE(Drop({Bad}, 150, 150));
    RunUntil([&Shown] { return Shown.size() >= 2; });
    ASSERT_EQ(Shown.size(), 2); // "Bild ersetzen?" answered "Ja", then the error
    EXPECT_EQ(Shown[1].Title, QStringLiteral("Fehler!"));
    EXPECT_EQ(List().Count(), 2);
    EXPECT_TRUE(static_cast<TFeldBild*>(List().Items(0))->HasBild());
    EXPECT_EQ(Main->Undo()->Count(), 2);
}

// Files that would cost a decoder gigabytes or minutes, dropped on the page
// (named as the pictures they claim to be, or as PNG files), and the same
// bytes pasted from another program's clipboard: each is refused with a
// message that says why, and nothing is added.
TEST_F(TDropFixture, EveryKindOfBombDroppedOrPastedIsRefusedWithItsMessage)
{
    QStringList Texts;
    int Shots = 0;
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&Texts, &Shots] {
        auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!W || !W->isVisible())
            return;
        QWidget* Text = W->findChild<QWidget*>(QStringLiteral("Text"));
        Texts.append(Text ? Text->property("text").toString() : W->windowTitle());
        if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
            SaveScreenshot(W, QStringLiteral("bomb-refused-%1").arg(++Shots));
        if (auto* First = W->findChild<QPushButton*>(QStringLiteral("Button1")))
            First->click();
        else
            W->done(QDialog::Accepted);
    });
    Watch.start(5);
    QAction* Paste = Main->Action(QStringLiteral("AcEditPasteBild"));
    for (const BadPictures::TCase& C : BadPictures::Cases()) {
        SCOPED_TRACE(C.Name);
        const QString Extension = QString::fromLatin1(C.Extension);
        const bool Listed = QStringList{".jpg", ".bmp", ".png", ".tif"}.contains(Extension);
        const QString Name = QStringLiteral("riesig") + (Listed ? Extension : QStringLiteral(".png"));
        Texts.clear();
        ASSERT_TRUE(Drop({File(Name, C.Bytes)}, 100, 100));
        RunUntil([&Texts] { return !Texts.isEmpty(); });
        ASSERT_EQ(Texts.size(), 1);
        EXPECT_TRUE(Texts[0].contains(QLatin1Char('"') + Name + QLatin1Char('"'))) << Texts[0].toStdString();
        if (C.Status == TGPStatus::OutOfMemory) {
            EXPECT_TRUE(Texts[0].contains(C.Message)) << Texts[0].toStdString();
        }
        EXPECT_EQ(List().Count(), 0);
        // Another program's picture on the clipboard.
        auto* Data = new QMimeData;
        Data->setData(QStringLiteral("image/png"), C.Bytes);
        QApplication::clipboard()->setMimeData(Data);
        RunUntil([Paste] { return Paste->isEnabled(); });
        Texts.clear();
        Paste->trigger();
        RunUntil([&Texts] { return !Texts.isEmpty(); });
        ASSERT_EQ(Texts.size(), 1);
        // reported as a picture that cannot be pasted, not as a fault of
        // the program
        EXPECT_TRUE(Texts[0].startsWith(QStringLiteral("Das Bild aus der Zwischenablage konnte nicht eingefügt werden:")))
            << Texts[0].toStdString();
        EXPECT_TRUE(Texts[0].contains(C.Message)) << Texts[0].toStdString();
        EXPECT_EQ(List().Count(), 0);
    }
    QApplication::clipboard()->clear();
    EXPECT_EQ(Main->Undo()->Count(), 0);
}

TEST_F(TDropFixture, PictureDroppedOnAPictureFieldReplacesItOnlyWhenConfirmed)
{
    ASSERT_TRUE(Drop({Picture("alt.png")}, 200, 200));
    auto* Feld = static_cast<TFeldBild*>(List().Items(0));
    const int Steps = Main->Undo()->Count();
    QString Question;
    Answer(QStringLiteral("Nein"), &Question);
    ASSERT_TRUE(Drop({Picture("neu.jpg", Qt::blue)}, 300, 300));
    EXPECT_TRUE(Question.contains(QStringLiteral("\"neu.jpg\"")));
    EXPECT_EQ(Feld->Bild->DateiName, QStringLiteral("alt.png"));
    EXPECT_EQ(Main->Undo()->Count(), Steps);
    EXPECT_EQ(List().Count(), 1);

    Answer(QStringLiteral("Ja"));
    ASSERT_TRUE(Drop({Picture("neu.jpg", Qt::blue)}, 300, 300));
    EXPECT_EQ(Feld->Bild->DateiName, QStringLiteral("neu.jpg"));
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Bild ersetzt"));
    EXPECT_EQ(List().Count(), 1);
}

TEST_F(TDropFixture, PictureDroppedOnAFilledAreaFieldBecomesItsFill)
{
    TFeldFlaeche* Area = AddArea(100, 100, 400, 300, 0xFF00FF00u);
    Main->SetDocumentModified(false);
    Answer(QStringLiteral("Ja"));
    ASSERT_TRUE(Drop({Picture("muster.png")}, 200, 200));
    EXPECT_NE(dynamic_cast<TFillImage*>(Area->Fuellung->FirstLayer()), nullptr);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Füllung durch Bild ersetzt"));
    EXPECT_TRUE(Main->DocumentModified());
    EXPECT_EQ(List().Count(), 1);
}

TEST_F(TDropFixture, DropsAreRefusedWhileATextToolIsOpen)
{
    Main->SetToolMode(true, false);
    Drop({Picture("a.jpg")}, 100, 100);
    EXPECT_EQ(List().Count(), 0);
    Main->SetToolMode(false, false);
    ASSERT_TRUE(Drop({Picture("a.jpg")}, 100, 100));
    EXPECT_EQ(List().Count(), 1);
}

TEST_F(TDropFixture, PastedBitmapBecomesAPictureFieldAtTheAreaMargins)
{
    QImage Image(20, 10, QImage::Format_RGB32);
    Image.fill(Qt::magenta);
    QApplication::clipboard()->setImage(Image);
    RunUntil([this] { return Main->Action(QStringLiteral("AcEditPasteBild"))->isEnabled(); });
    QAction* Paste = Main->Action(QStringLiteral("AcEditPasteBild"));
    ASSERT_TRUE(Paste->isEnabled());
    Paste->trigger();
    ASSERT_EQ(List().Count(), 1);
    auto* Feld = dynamic_cast<TFeldBild*>(List().Items(0));
    ASSERT_NE(Feld, nullptr);
    EXPECT_EQ(Feld->Bild->DateiName, QStringLiteral("(über Zwischenablage)"));
    EXPECT_FLOAT_EQ(Feld->GetAbsX(), float(Round(Main->CurrentBereich()->MarginLeft)));
    EXPECT_FLOAT_EQ(Feld->GetAbsY(), float(Round(Main->CurrentBereich()->MarginTop)));
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Neues Bildfeld (aus Zwischenablage)"));
    // The sheet popup has its own item, which pastes where it was opened.
    auto* Item = Main->SheetPopup()->findChild<QAction*>(QStringLiteral("PMEditPasteBild"));
    ASSERT_NE(Item, nullptr);
    EXPECT_TRUE(Main->SheetPopup()->actions().contains(Item));
    EXPECT_FALSE(Main->SheetPopup()->actions().contains(Paste));
    EXPECT_TRUE(Item->isEnabled());
    QApplication::clipboard()->clear();
    RunUntil([Paste] { return !Paste->isEnabled(); });
    EXPECT_FALSE(Item->isEnabled());
}

} // namespace

// Without OLE no object can be made: the new-object command stays off,
// while graphic fields can be drawn.
TEST_F(TDropFixture, NewObjectCommandStaysOffAndNewGraphicCommandIsOn)
{
    auto* Objekt = Main->findChild<QAction*>(QStringLiteral("AcFelderObjekt"));
    auto* Grafik = Main->findChild<QAction*>(QStringLiteral("AcFelderGrafik"));
    ASSERT_NE(Objekt, nullptr);
    ASSERT_NE(Grafik, nullptr);
    EXPECT_FALSE(Objekt->isEnabled());
    EXPECT_TRUE(Grafik->isEnabled());
}

// A large picture dropped, dropped on a picture field and pasted, and a
// large metafile dropped: once the work lasts, the status window shows its
// progress and "Abbrechen"; "Abbrechen" stops the decode and adds nothing,
// no undo step either, and the field dropped on keeps its picture. Without
// it the picture arrives; the metafile is read beside the interface and
// becomes a graphic field with its bytes.
TEST_F(TDropFixture, AbbrechenOfALargeDropOrPasteAddsNothing)
{
    const QString Big = File(QStringLiteral("riesig.png"), PlainPng(12000, 12000, qRgb(30, 140, 200)));
    const QString Emf = File(QStringLiteral("plan.emf"), LargeMetafile::Emf(200000));
    ShowSheet(100);
    auto Target = TFeldBild::CreateFromFile(Picture(QStringLiteral("alt.png")), Main->CurrentBereich(),
                                            View(), 0, 0);
    TFeldBild* Held = Place(std::move(Target), 300, 300);
    const QString HeldName = Held->Bild->DateiName;
    QAction* Paste = Main->Action(QStringLiteral("AcEditPasteBild"));
    const struct
    {
        const char* Name;
        std::function<void()> Act;
    } Cases[] = {
        {"abgelegt", [&] { Drop({Big}, 600, 100); }},
        {"auf ein Bildfeld", [&] {
             Main->SetCurrentFeld(Held);
             Answer(QStringLiteral("Ja"));
             Drop({Big}, 100, 100);
         }},
        {"eingefügt", [&] {
             auto* Data = new QMimeData;
             Data->setData(QStringLiteral("image/png"), PlainPng(12000, 12000, qRgb(30, 140, 200)));
             QApplication::clipboard()->setMimeData(Data);
             RunUntil([Paste] { return Paste->isEnabled(); });
             Paste->trigger();
         }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const int Count = List().Count();
        const int Undos = Main->Undo()->Count();
        int Percent = -1;
        bool Clicked = false;
        QTimer Stop;
        QObject::connect(&Stop, &QTimer::timeout, [&] {
            if (!StatusWindow()->Shown() || Clicked)
                return;
            Percent = StatusWindow()->ShownPercent();
            Clicked = true;
            StatusWindow()->CancelButton()->click();
        });
        Stop.start(50);
        C.Act();
        Stop.stop();
        EXPECT_TRUE(Clicked) << "no status window";
        EXPECT_GE(Percent, 0);
        EXPECT_FALSE(StatusWindow()->Shown());
        EXPECT_EQ(List().Count(), Count);
        EXPECT_EQ(Main->Undo()->Count(), Undos);
        EXPECT_EQ(Held->Bild->DateiName, HeldName);
    }
    QApplication::clipboard()->clear();

    // Without "Abbrechen" the picture and the metafile arrive.
    Drop({Big}, 600, 100);
    ASSERT_EQ(List().Count(), 2);
    EXPECT_EQ(dynamic_cast<TFeldBild*>(List().Items(1))->Bild->DateiName, QStringLiteral("riesig.png"));
    ASSERT_TRUE(DropFilesAt(View(), {Emf}, View()->PageMapping().map(QPoint(200, 700))));
    ASSERT_EQ(List().Count(), 3);
    auto* Grafik = dynamic_cast<TFeldGrafik*>(List().Items(2));
    ASSERT_NE(Grafik, nullptr);
    EXPECT_EQ(Grafik->FileName, QStringLiteral("plan.emf"));
    EXPECT_EQ(Grafik->Data.size(), QFileInfo(Emf).size());
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Neues Grafikfeld"));
}

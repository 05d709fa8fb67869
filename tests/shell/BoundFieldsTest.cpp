// Text fields bound to the values of the current medium, in the program as
// it starts with a document on its command line: every bound field keeps
// its data field when the document is opened and saved, shows the medium's
// values, and a series printed through the CUPS test queue holds the values
// of every medium.
#include "common/PrintingRequired.h"
#include "datasources/MediumFiles.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TFeldText.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/services/TDataID.h"
#include "foundation/startup/ProductConstants.h"
#include "MainWindowFixture.h"
#include "SeriesPrintSupport.h"

#include <QDateTime>
#include <QLabel>
#include "shell/TDataSourcePanel.h"
#include "datasources/KassOpenDlg.h"
#include "datasources/DatenEingabe.h"

namespace {

// The medium values, one medium a number.
void SetMedium(int N)
{
    CurrentMedium = TMediumData();
    CurrentMedium.KassPraefix = QStringLiteral("B");
    CurrentMedium.KassTrenner = QStringLiteral("-");
    CurrentMedium.KassZiffern = QString::number(N);
    CurrentMedium.KassTitel = QStringLiteral("Zauberflöte Teil %1").arg(N);
    CurrentMedium.KassLaenge = QStringLiteral("%1 min").arg(180 + N);
    CurrentMedium.KassVideonorm = QStringLiteral("SECAM%1").arg(N);
    CurrentMedium.KassStandort = QStringLiteral("Regal Nummer %1").arg(N);
    CurrentMedium.AufnAnzahl = 1;
    CurrentMedium.AufnInfos[0].Titel = QStringLiteral("Ouvertüre Aufnahme %1").arg(N);
    CurrentMedium.AufnInfos[0].Darsteller = QStringLiteral("Papageno Darsteller %1").arg(N);
}

// Clicks Entry in the list of the medium open dialog W, as the user chooses
// a medium; the dialog, or none when W is not that dialog.
TDlgKassOpen* ChooseMedium(QDialog* W, const QString& Entry)
{
    auto* D = qobject_cast<TDlgKassOpen*>(W);
    if (!D) {
        ADD_FAILURE() << "not the medium open dialog: " << W->windowTitle().toStdString();
        return nullptr;
    }
    const auto Found = D->LVKassetten->findItems(Entry, Qt::MatchExactly);
    EXPECT_EQ(Found.size(), 1) << Entry.toStdString();
    if (!Found.isEmpty())
        QTest::mouseClick(D->LVKassetten->viewport(), Qt::LeftButton, {},
                          D->LVKassetten->visualItemRect(Found.first()).center());
    return D;
}

// Every medium value and two recording values, each in a text field.
struct TBinding { int Code; quint8 Source; };
const TBinding kBindings[] = {
    {0xF101, tqMedium}, {0xF102, tqMedium}, {0xF103, tqMedium},   {0xF104, tqMedium},  {0xF105, tqMedium},
    {0xF106, tqMedium}, {0xF107, tqMedium}, {0xF201, tqAufnahme}, {0xF313, tqAufnahme},
};

struct BoundFields : ::testing::Test
{
    QTemporaryDir Dir;
    TFrmStatus Status;
    std::unique_ptr<TFrmMain> Main;
    QString Base;

    void SetUp() override
    {
        ResetShellSettings(Dir.path());
        // The document is written as a user's earlier run left it.
        Base = Dir.filePath(QStringLiteral("Gebunden"));
        {
            TLayoutDocument Doc;
            TBlattInfo* Info = BlaetterPool().Add(TBlattInfo::CreateForKind(skLabel));
            Doc.Layout().SetBlattInfo(skLabel, Info);
            Doc.Layout().ApplyBlattInfo(*Info);
            TLayoutBereich* Label = Doc.Layout().GetBereich(skLabel, 0);
            float Y = 150;
            for (const TBinding& B : kBindings) {
                auto F = std::make_unique<TFeldText>(Label, nullptr, 250, Y);
                F->TextQuelle = B.Source;
                F->DatenQuelle = FindDataField(B.Code);
                ASSERT_NE(F->DatenQuelle, nullptr) << B.Code;
                F->AufnAnz = 1;
                F->PosX = 250;
                F->PosY = Y;
                F->Width = 700;
                F->Height = 100;
                F->UpdateGeometry();
                Doc.Felder(skLabel).AddFeld(std::move(F));
                Y += 105;
            }
            // the preview a save makes shows the medium the program will
            // show
            SetMedium(1);
            // the document's data source: medium 1 of the medium files
            Doc.Layout().DataFileName = QStringLiteral("K_B1.pvd");
            Doc.Save(Base, false);
        }
        // Two media in the program's own medium files.
        WriteMediumFiles(Dir.path(), {1, 2}, SetMedium, QStringLiteral("K_B1.pvd"));
        // The program starts with the document on its command line.
        Main = StartMainWithDocument(Base + LayoutExtension);
    }
    void TearDown() override
    {
        Main.reset();
        MediumFolder.clear();
    }

    std::vector<TFeldText*> Fields() const
    {
        std::vector<TFeldText*> Out;
        TFelder& List = Main->Document().Felder(skLabel);
        for (int I = 0; I < List.Count(); ++I)
            if (auto* T = dynamic_cast<TFeldText*>(List.Items(I)))
                Out.push_back(T);
        return Out;
    }
};

} // namespace

TEST_F(BoundFields, KeepTheirDataFieldsShowTheMediumAndSaveByteForByte)
{
    QFile Saved(Base + LayoutExtension);
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    const QByteArray Before = Saved.readAll();
    Saved.close();

    ASSERT_TRUE(Main->WasShown());
    const std::vector<TFeldText*> Fields = this->Fields();
    ASSERT_EQ(Fields.size(), std::size(kBindings));
    // the stored medium of the file source is current
    EXPECT_EQ(CurrentMedium.KassTitel, QStringLiteral("Zauberflöte Teil 1"));
    const QString Expected[] = {QStringLiteral("B-1"), QStringLiteral("1"), QStringLiteral("B"),
                                QStringLiteral("Zauberflöte Teil 1"), QStringLiteral("181 min"), QStringLiteral("SECAM1"),
                                QStringLiteral("Regal Nummer 1"), QStringLiteral("Ouvertüre Aufnahme 1"),
                                QStringLiteral("Papageno Darsteller 1")};
    for (size_t I = 0; I < Fields.size(); ++I) {
        SCOPED_TRACE(kBindings[I].Code);
        EXPECT_EQ(Fields[I]->DatenCode(), kBindings[I].Code);
        EXPECT_TRUE(Fields[I]->GetText(0).contains(Expected[I])) << Fields[I]->GetText(0).toStdString();
        EXPECT_FALSE(Fields[I]->GetText(0).contains(QStringLiteral("???")));
    }

    ASSERT_TRUE(Main->SaveLayout(0));
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(Saved.readAll(), Before);
}

using CupsBoundFields = BoundFields;

// Series printing goes through the page loop with the data-source panel
// loading one medium after the other, as the print command does for a
// series.
TEST_F(CupsBoundFields, ASeriesPrintHoldsTheValuesOfEveryMedium)
{
    const QString Queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (Queue.isEmpty() || !SharedPrinter().GetPrinters().contains(Queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftotext"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftotext missing (poppler-utils)");
    ASSERT_NE(Main->DataSources(), nullptr);
    ASSERT_NE(Main->Document().Layout().GetBlattInfo(skLabel), nullptr);
    const QString Pdf = PrintLabelSeries(*Main, Queue, {QStringLiteral("B1"), QStringLiteral("B2")}, QStringLiteral("Serie"));
    ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file";
    const QString Text = PdfText(Pdf);
    QFile::remove(Pdf);
    for (int N : {1, 2})
        for (const QString& Value :
             {QStringLiteral("Zauberflöte Teil %1").arg(N), QStringLiteral("SECAM%1").arg(N),
              QStringLiteral("Regal Nummer %1").arg(N), QStringLiteral("Ouvertüre Aufnahme %1").arg(N),
              QStringLiteral("Papageno Darsteller %1").arg(N)})
            EXPECT_TRUE(Text.contains(Value)) << Value.toStdString() << "\n" << Text.toStdString();
    EXPECT_FALSE(Text.contains(QStringLiteral("GetKassInfoStr")));
}

// A series whose middle medium file cannot be read stops at it with the
// read error: the job holds the media before it and nothing of another
// medium in its place, and the panel's label and medium agree.
TEST_F(CupsBoundFields, ADamagedMediumStopsTheSeriesWithItsReadError)
{
    const QString Queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (Queue.isEmpty() || !SharedPrinter().GetPrinters().contains(Queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftotext"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftotext missing (poppler-utils)");
    ASSERT_TRUE(Main->WasShown());
    // Medium 3 beside the two, and medium 2's file from another program.
    {
        const TMediumData Shown = CurrentMedium;
        SetMedium(3);
        WriteMediumFile();
        CurrentMedium = Shown;
        QFile Foreign(Dir.filePath(QStringLiteral("Daten-Root/Daten/K_B2.pvd")));
        ASSERT_TRUE(Foreign.open(QIODevice::WriteOnly));
        Foreign.write("@@XYZ-ABC@@ fremde Datei");
    }
    TDataSourcePanel* Sources = Main->DataSources();
    QString Error;
    const QString Pdf = PrintLabelSeries(*Main, Queue, {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")},
                                         QStringLiteral("Abbruch"), &Error);
    EXPECT_TRUE(Error.contains(QStringLiteral("\"B2\""))) << Error.toStdString();
    EXPECT_TRUE(Error.contains(EReadError().Message())) << Error.toStdString();
    ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file";
    const QString Text = PdfText(Pdf);
    QFile::remove(Pdf);
    // medium 1 once, nothing of medium 2 and none of medium 3
    EXPECT_EQ(Text.count(QStringLiteral("Zauberflöte Teil 1")), 1) << Text.toStdString();
    EXPECT_EQ(Text.count(QStringLiteral("Regal Nummer 1")), 1) << Text.toStdString();
    EXPECT_FALSE(Text.contains(QStringLiteral("Teil 3"))) << Text.toStdString();
    // no medium file shown, and no medium either
    EXPECT_TRUE(DatKassNr.isEmpty());
    EXPECT_TRUE(Sources->TxtKassette->text().isEmpty());
    EXPECT_TRUE(CurrentMedium.KassTitel.isEmpty());
}

// The document keeps its data source: saved with medium 2 shown, it opens
// with medium 2 again, also in a program that remembers medium 1.
TEST_F(BoundFields, ADocumentOpensWithItsMediumFileAgain)
{
    ASSERT_TRUE(Main->WasShown());
    TDataSourcePanel* Sources = Main->DataSources();
    EXPECT_EQ(Sources->TxtKassette->text(), QStringLiteral("B-1"));
    // The user opens medium 2 and saves the document.
    WhenShown([](QDialog* W) {
        if (TDlgKassOpen* D = ChooseMedium(W, QStringLiteral("B2")))
            QTest::mouseClick(D->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(Sources->BtnDQOeffnen, Qt::LeftButton);
    RunUntil([] { return DatKassNr == QStringLiteral("K_B2.pvd"); });
    ASSERT_EQ(DatKassNr, QStringLiteral("K_B2.pvd"));
    ASSERT_TRUE(Main->SaveLayout(0));

    // medium 1 again, then the document is opened
    Sources->SelectDataFile(QStringLiteral("K_B1.pvd"));
    ASSERT_EQ(CurrentMedium.KassTitel, QStringLiteral("Zauberflöte Teil 1"));
    ASSERT_TRUE(Main->LoadLayout(Base + LayoutExtension));
    EXPECT_EQ(DatKassNr, QStringLiteral("K_B2.pvd"));
    EXPECT_EQ(Sources->TxtKassette->text(), QStringLiteral("B-2"));
    EXPECT_EQ(CurrentMedium.KassTitel, QStringLiteral("Zauberflöte Teil 2"));

    // A new start of the program that remembers medium 1, with the
    // document on its command line.
    Main.reset();
    ProgramSettings.DatKassNr = QStringLiteral("K_B1.pvd");
    SaveSettings();
    CurrentMedium = TMediumData();
    Main = StartMainWithDocument(Base + LayoutExtension);
    ASSERT_TRUE(Main->WasShown());
    EXPECT_EQ(DatKassNr, QStringLiteral("K_B2.pvd"));
    EXPECT_EQ(CurrentMedium.KassTitel, QStringLiteral("Zauberflöte Teil 2"));
    for (TFeldText* F : Fields())
        if (F->DatenCode() == 0xF104) {
            EXPECT_TRUE(F->GetText(0).contains(QStringLiteral("Teil 2")));
        }
}

// A medium file that is cut short, empty or not a medium file at all is
// told as a fault of that file, with its name and the reason, not as a
// fault of the program; the medium shown before stays.
TEST_F(BoundFields, ADamagedMediumFileIsToldWithItsName)
{
    ASSERT_TRUE(Main->WasShown());
    TDataSourcePanel* Sources = Main->DataSources();
    const QString File = Dir.filePath(QStringLiteral("Daten-Root/Daten/K_B2.pvd"));
    const QByteArray Whole = [&] {
        QFile F(File);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }();
    ASSERT_GT(Whole.size(), 40);
    QByteArray Binary(4096, Qt::Uninitialized);
    for (int I = 0; I < Binary.size(); ++I)
        Binary[I] = char((I * 7919 + 13) % 251);
    const struct
    {
        const char* What;
        QByteArray Bytes;
    } Cases[] = {{"cut short", Whole.left(Whole.size() / 2)}, {"empty", QByteArray()}, {"binary", Binary}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        {
            QFile F(File);
            ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
            F.write(C.Bytes);
        }
        QString Title, Text;
        bool Told = false;
        WhenShown([&](QDialog* W) {
            TDlgKassOpen* D = ChooseMedium(W, QStringLiteral("B2"));
            if (!D)
                return;
            WhenShown(
                [&](QDialog* M) {
                    Title = M->windowTitle();
                    Text = MessageText(M);
                    M->done(QDialog::Rejected);
                    Told = true;
                },
                5000, D);
            QTest::mouseClick(D->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(Sources->BtnDQOeffnen, Qt::LeftButton);
        RunUntil([&] { return Told; });
        EXPECT_EQ(Title, QStringLiteral("Fehler in Mediendatei!"));
        EXPECT_TRUE(Text.contains(QLatin1Char('"') + File + QLatin1Char('"'))) << Text.toStdString();
        EXPECT_TRUE(Text.contains(EReadError().Message())) << Text.toStdString();
        EXPECT_FALSE(Text.contains(QStringLiteral("beenden"))) << Text.toStdString();
        EXPECT_EQ(DatKassNr, QStringLiteral("K_B1.pvd"));
        EXPECT_EQ(Sources->TxtKassette->text(), QStringLiteral("B-1"));
    }
}

// A new medium typed in the data-entry dialog is written to the data root's
// "Daten" folder, not to the folder the program was started from, and the
// open dialog lists it.
TEST_F(BoundFields, ANewMediumIsWrittenToTheDataFolder)
{
    ASSERT_TRUE(Main->WasShown());
    const QString StartedIn = QDir::currentPath();
    QDir().mkpath(Dir.filePath(QStringLiteral("Arbeitsordner")));
    QDir::setCurrent(Dir.filePath(QStringLiteral("Arbeitsordner")));
    WhenShown([](QDialog* W) {
        auto* D = qobject_cast<TDlgDatenEingabe*>(W);
        ASSERT_NE(D, nullptr);
        QTest::keyClicks(D->EdtKassPraefix, QStringLiteral("N"));
        QTest::keyClicks(D->EdtKassZiffern, QStringLiteral("7"));
        QTest::keyClicks(D->MmKassTitel, QStringLiteral("Neues Medium"));
        QTest::mouseClick(D->BtnUebernehmen, Qt::LeftButton);
    });
    QTest::mouseClick(Main->DataSources()->BtnDQNeu, Qt::LeftButton);
    RunUntil([] { return DatKassNr == QStringLiteral("K_N7.pvd"); });
    QDir::setCurrent(StartedIn);
    EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("Daten-Root/Daten/K_N7.pvd"))));
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("Arbeitsordner/K_N7.pvd"))));
    EXPECT_TRUE(MediumFileEntries(Dir.filePath(QStringLiteral("Daten-Root/Daten"))).contains(QStringLiteral("N7")));
}

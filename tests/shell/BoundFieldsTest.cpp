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

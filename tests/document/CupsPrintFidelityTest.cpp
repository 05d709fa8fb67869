// What prints is what the page view shows: pages with a field of every kind
// at 0, 17, 45, 90, 180, 200 and 270 degrees, printed through the CUPS PDF
// queue of the private scheduler that scripts/test runs and rasterised at
// 300 dpi, beside the same pages drawn the way the page view draws them
// (page unit millimetre on a painter that maps 0.1 mm to the device) at
// 300 dpi. Each field is scored on its own part of the page: the edges of
// its ink within 0.1 mm, the screen's ink found in print within 0.1 mm and
// the other way round. The job as the program hands it to the printer
// system (before the queue turns it into PostScript) is scored the same way.
// The digits and text lines under the printed barcodes are read back from
// the PDF's text.
#include "CupsTestSupport.h"

#include "common/GraphicFontFixtures.h"
#include "common/TestSupport.h"
#include "datasources/MediumData.h"
#include "document/TFeldBild.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldForm.h"
#include "document/TFeldGrafik.h"
#include "document/TFeldGrafikText.h"
#include "document/TFeldLinie.h"
#include "document/TFeldMengenText.h"
#include "document/TFeldRahmen.h"
#include "document/TFeldSammel.h"
#include "document/TFeldShape.h"
#include "document/TFeldStrichcode.h"
#include "document/TFeldText.h"
#include "document/TMVL_FeldTabelle.h"
#include "document/TTabSpalte.h"
#include "fills/TFillInfo.h"
#include "fills/TLineInfo.h"
#include "foundation/services/TDataID.h"
#include "text/TFontInfo.h"
#include "text/TTextInfo.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <algorithm>
#include <iostream>
#include <random>

namespace {

constexpr double kDpi = 300;
constexpr double kPxPerMm = kDpi / 25.4;
// Where the sleeve's front lies on the sheet (0.1 mm), and its size.
constexpr float kLeft = 250, kTop = 200, kWidth = 1600, kHeight = 2600;

// One field of the page: its name in the score table, the text its PDF
// words must give (barcodes), and the part of the page it is scored on (mm).
struct TPlaced
{
    QString Name;
    QString Text;
    QRectF Part;
    bool Turned = false;
    // What the edges may lie apart beyond 0.1 mm (millimetres).
    double Slack = 0;
};

// Pixels that are not paper: any channel clearly below white.
bool Ink(QRgb P)
{
    return std::min({qRed(P), qGreen(P), qBlue(P)}) < 224;
}

// The ink of a part of a picture as a mask (one byte a pixel).
QImage InkMask(const QImage& Page, const QRect& Part)
{
    QImage Mask(Part.size(), QImage::Format_Grayscale8);
    Mask.fill(0);
    for (int Y = 0; Y < Part.height(); ++Y) {
        if (Part.top() + Y < 0 || Part.top() + Y >= Page.height())
            continue;
        const QRgb* Line = reinterpret_cast<const QRgb*>(Page.constScanLine(Part.top() + Y));
        uchar* Out = Mask.scanLine(Y);
        for (int X = 0; X < Part.width(); ++X) {
            const int PX = Part.left() + X;
            Out[X] = PX >= 0 && PX < Page.width() && Ink(Line[PX]) ? 255 : 0;
        }
    }
    return Mask;
}

// Pixels set in A, and the share of them that B (grown) holds too.
double Found(const QImage& A, const QImage& GrownB, int* Count = nullptr)
{
    int All = 0, Held = 0;
    for (int Y = 0; Y < A.height(); ++Y) {
        const uchar* In = A.constScanLine(Y);
        const uchar* Other = GrownB.constScanLine(Y);
        for (int X = 0; X < A.width(); ++X)
            if (In[X]) {
                ++All;
                Held += Other[X] ? 1 : 0;
            }
    }
    if (Count)
        *Count = All;
    return All ? double(Held) / All : 1.0;
}

QRect MaskBox(const QImage& Mask)
{
    QRect Box;
    for (int Y = 0; Y < Mask.height(); ++Y) {
        const uchar* In = Mask.constScanLine(Y);
        for (int X = 0; X < Mask.width(); ++X)
            if (In[X])
                Box |= QRect(X, Y, 1, 1);
    }
    return Box;
}

// A photo-like picture: soft colour gradients with noise and a dark disc.
QImage PhotoLike(int W, int H)
{
    QImage Image(W, H, QImage::Format_RGB32);
    std::mt19937 Random(17);
    std::uniform_int_distribution<int> Noise(-12, 12);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            const double DX = X - W * 0.6, DY = Y - H * 0.4;
            const bool Disc = DX * DX + DY * DY < W * H / 12.0;
            const int R = Disc ? 40 : 60 + 150 * X / W, G = Disc ? 30 : 90 + 120 * Y / H, B = Disc ? 60 : 170;
            Image.setPixel(X, Y, qRgb(std::clamp(R + Noise(Random), 0, 255), std::clamp(G + Noise(Random), 0, 255),
                                      std::clamp(B + Noise(Random), 0, 255)));
        }
    return Image;
}

// A page: a sleeve of 160 x 260 mm on an A4 sheet, its front holding
// fields placed row by row with 5 mm between their turned outlines.
struct TFidelityPage
{
    std::unique_ptr<TSheetFixture> S = std::make_unique<TSheetFixture>();
    TFeldBereich* Area = nullptr;
    std::vector<TPlaced> Placed;
    float X = 50, Y = 50, RowHeight = 0;

    TFidelityPage()
    {
        S->Lines.CutLinesOn = S->Lines.FoldLinesOn = false;
        S->Use(skSleeve, 2100, 2970);
        S->Info->Sleeve.Width = kWidth;
        S->Info->Sleeve.Height = kHeight;
        S->Info->Positions[0] = {kLeft, kTop};
        S->Doc.Layout().ApplyBlattInfo(*S->Info);
        S->Fill(skSleeve, 0, 0);
        Area = S->Doc.Layout().GetBereich(skSleeve, 0);
    }

    // The place of the next field whose turned outline is BW x BH, or
    // false when the page is full.
    bool Next(float BW, float BH, float& At, float& Top)
    {
        if (X + BW > kWidth - 50) {
            X = 50;
            Y += RowHeight + 50;
            RowHeight = 0;
        }
        if (Y + BH > kHeight - 50)
            return false;
        At = X;
        Top = Y;
        X += BW + 50;
        RowHeight = std::max(RowHeight, BH);
        return true;
    }

    // The sheet as the page view draws it, at 300 dpi on white.
    QImage Screen() const
    {
        QImage Image(int(std::ceil(210 * kPxPerMm)), int(std::ceil(297 * kPxPerMm)), QImage::Format_ARGB32);
        Image.fill(Qt::white);
        QPainter Painter(&Image);
        Painter.scale(kPxPerMm / 10, kPxPerMm / 10);
        TMyGraphics G(&Painter, false, false);
        S->Info->DrawItem(G, S->Doc, S->Lines, true, 0, 0);
        return Image;
    }
};

// The pages, filled one after the other.
struct TFidelityPages
{
    std::vector<std::unique_ptr<TFidelityPage>> Pages;

    TFidelityPages() { Pages.push_back(std::make_unique<TFidelityPage>()); }
    TFeldBereich* Area() const { return Pages.back()->Area; }

    // Adds Feld (made on the last page's area), W x H units, turned by Angle
    // degrees, at the next place; Text is what its PDF words must give.
    template <class TFeld> void Add(const std::function<std::unique_ptr<TFeld>(TFeldBereich*)>& Make,
                                    const QString& Name, float W, float H, float Angle = 0,
                                    const QString& Text = QString())
    {
        const double A = Angle * M_PI / 180;
        const float BW = float(std::abs(W * std::cos(A)) + std::abs(H * std::sin(A)));
        const float BH = float(std::abs(W * std::sin(A)) + std::abs(H * std::cos(A)));
        float X = 0, Y = 0;
        if (!Pages.back()->Next(BW, BH, X, Y)) {
            Pages.push_back(std::make_unique<TFidelityPage>());
            ASSERT_TRUE(Pages.back()->Next(BW, BH, X, Y));
        }
        TFidelityPage& P = *Pages.back();
        std::unique_ptr<TFeld> Feld = Make(P.Area);
        PlaceFeld(*Feld, X + BW / 2 - W / 2, Y + BH / 2 - H / 2, W, H);
        if (Angle != 0)
            Feld->SetAngle(Angle);
        // scored on its turned outline with 2 mm around it
        P.Placed.push_back({Name, Text,
                            QRectF((kLeft + X - 20) / 10.0, (kTop + Y - 20) / 10.0, (BW + 40) / 10.0, (BH + 40) / 10.0),
                            Angle != 0});
        P.S->Doc.Felder(skSleeve).AddFeld(std::move(Feld));
    }
};

template <class TFeld> std::unique_ptr<TFeld> Make(TFeldBereich* Area)
{
    return std::make_unique<TFeld>(Area, nullptr, 0, 0);
}

const TFontInfo& TextFont()
{
    static const TFontInfo Font(QStringLiteral("Arial"), 11, 0xFF000000u);
    return Font;
}

// A barcode at the nominal module of 0.33 mm: Modules wide, 1 mm margins,
// the text line in Arial 8.
std::unique_ptr<TFeldStrichcode> Barcode(TFeldBereich* Area, int Symbology, const QString& Code)
{
    auto F = Make<TFeldStrichcode>(Area);
    F->Symbology = Symbology;
    F->CodeText = Code;
    F->MarginH = F->MarginV = 10;
    F->UseAreaFont = false;
    F->BarcodeFont = TFontInfo(QStringLiteral("Arial"), 8, 0xFF000000u);
    return F;
}

// The angles every field kind is printed at: upright, turned by right
// angles (a spine text), by small and large angles, upside down.
constexpr float kAngles[] = {0, 17, 45, 90, 180, 200, 270};

// The kinds of field, each made on the area of the page it goes on.
struct TKind
{
    QString Name;
    std::function<void(TFidelityPages&, const QString& Name, float Angle)> Add;
};

// A picture (a photo, the glyphs of a graphic font) that is turned by an
// angle other than a right angle reaches the queue's PostScript through
// pdftocairo, which clips every such picture to its bounding box rounded to
// whole points: the printed PDF may miss up to half a point at the corners
// the rounding cuts off, though the job the program sends has them (a
// 200-degree photo comes back 0.17 mm short at one edge; Ghostscript on the
// same job keeps it). Only the queue's pages get that slack.
constexpr double kPictureCornerMm = 25.4 / 72 / 2;

template <class TFeld>
TKind Kind(const char* Name, float W, float H, std::function<std::unique_ptr<TFeld>(TFeldBereich*)> Make,
           bool Picture = false)
{
    return {QString::fromUtf8(Name), [Make, W, H, Picture](TFidelityPages& P, const QString& N, float Angle) {
                P.Add<TFeld>(Make, N, W, H, Angle);
                if (Picture && std::fmod(Angle, 90.0f) != 0)
                    P.Pages.back()->Placed.back().Slack = kPictureCornerMm;
            }};
}

std::vector<TKind> Kinds()
{
    std::vector<TKind> K;
    K.push_back(Kind<TFeldText>("Text", 360, 100, [](TFeldBereich* A) {
        auto F = Make<TFeldText>(A);
        F->BereichsSchrift = false;
        F->Font->Assign(TextFont());
        F->SetText(QStringLiteral("Druckprobe Größe"));
        return F;
    }));
    K.push_back(Kind<TFeldMengenText>("Mengentext", 380, 200, [](TFeldBereich* A) {
        auto F = Make<TFeldMengenText>(A);
        F->RtfText = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 {\\b Einkauf}\\par"
                                    "\\qc \\'c4pfel und Birnen\\par\\qr 12,50 \\u8364?\\par}");
        return F;
    }));
    K.push_back(Kind<TFeldSammel>("Sammelfeld", 300, 200, [](TFeldBereich* A) {
        auto F = Make<TFeldSammel>(A);
        F->BereichsSchrift = false;
        F->Font->Assign(TextFont());
        F->AddItem(FindDataField(0xF201), 0, 0, QStringLiteral("-"), 0, QString());
        return F;
    }));
    K.push_back(Kind<TFeldBild>(
        "Bild", 300, 200,
        [](TFeldBereich* A) { return TFeldBild::CreateFromBitmap(PhotoLike(480, 320), A, nullptr, 0, 0); }, true));
    K.push_back(Kind<TFeldFlaeche>("Fläche", 260, 180, [](TFeldBereich* A) {
        auto F = Make<TFeldFlaeche>(A);
        F->Fuellung = TFillInfo::CreateBlend(2, 0xFF00A000u, 0xFF0000C0u, true, 1);
        return F;
    }));
    K.push_back(Kind<TFeldLinie>("Linie", 300, 60, [](TFeldBereich* A) {
        auto F = Make<TFeldLinie>(A);
        F->LineBlend = {0x000000, 255, 0x000000, 255, 0, true};
        return F;
    }));
    K.push_back(Kind<TFeldGrafik>("Grafik", 320, 220, [](TFeldBereich* A) {
        QFile Source(testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf")));
        EXPECT_TRUE(Source.open(QIODevice::ReadOnly));
        auto F = Make<TFeldGrafik>(A);
        F->Stretch = true;
        F->Data = Source.readAll();
        return F;
    }));
    K.push_back(Kind<TFeldRahmen>("Rahmen", 320, 220, [](TFeldBereich* A) {
        auto F = Make<TFeldRahmen>(A);
        F->Lines = {{0x800000, 255, 10, 20, 2, 80}, {0x000080, 255, 10, 20, 0, 60}};
        return F;
    }));
    // the new table's fills, lines and heads
    K.push_back(Kind<TMVL_FeldTabelle>("Tabelle", 360, 240, [](TFeldBereich* A) {
        auto F = Make<TMVL_FeldTabelle>(A);
        F->UseAreaFont = false;
        F->TableFont->Assign(TextFont());
        while (F->GetSpaltenCount() < 2)
            F->AddSpalte();
        F->GetSpalte(0).Caption = QStringLiteral("Titel");
        F->GetSpalte(1).Caption = QString::fromUtf8("Länge");
        F->FixedContent = true;
        F->RowCount = 3;
        F->Cells = {{QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")},
                    {QStringLiteral("3:10"), QStringLiteral("4:20"), QStringLiteral("5:30")}};
        return F;
    }));
    K.push_back(Kind<TFeldShape>("Shape", 260, 200, [](TFeldBereich* A) {
        auto F = Make<TFeldShape>(A);
        F->SetOuterShape(22);
        return F;
    }));
    K.push_back(Kind<TFeldGrafikText>(
        "Grafiktext", 360, 180,
        [](TFeldBereich* A) {
            auto F = Make<TFeldGrafikText>(A);
            F->Text = QStringLiteral("ABC");
            F->FontName = QStringLiteral("Probe");
            return F;
        },
        true));
    return K;
}

void BuildPages(TFidelityPages& P)
{
    const std::vector<TKind> Fields = Kinds();
    // Forms of several kinds, with a text, one kind after the other.
    const int FormKinds[] = {fkAbgerundet, fkOval, fkTrapez, fkStern, fkAchteck, fkTafelErhoeht, fkStreifen};
    int Form = 0;
    for (const float Angle : kAngles) {
        const QString Turn = Angle == 0 ? QString() : QStringLiteral(" %1°").arg(Angle);
        for (const TKind& K : Fields)
            K.Add(P, K.Name + Turn, Angle);
        const int FormKind = FormKinds[size_t(Form++) % std::size(FormKinds)];
        P.Add<TFeldForm>(
            [FormKind](TFeldBereich* A) {
                auto F = Make<TFeldForm>(A);
                F->FormKind = quint8(FormKind);
                F->SetText(QStringLiteral("Form"));
                return F;
            },
            QStringLiteral("Form %1%2").arg(FormKindName(FormKind), Turn), 300, 200, Angle);
        // an EAN-13 and a Code 128 at every angle, at the nominal module
        P.Add<TFeldStrichcode>([](TFeldBereich* A) { return Barcode(A, scEAN13, QStringLiteral("590123412345?")); },
                               StrichcodeArtNames()[scEAN13].trimmed() + Turn, float(113 * 3.3 + 20), 240, Angle,
                               QStringLiteral("5901234123457"));
        P.Add<TFeldStrichcode>([](TFeldBereich* A) { return Barcode(A, scCode128B, QStringLiteral("Mervalo")); },
                               StrichcodeArtNames()[scCode128B].trimmed() + Turn, float(132 * 3.3 + 20), 240, Angle,
                               QStringLiteral("Mervalo"));
    }
    // A barcode of each other symbology at its nominal width, upright.
    const struct
    {
        int Symbology;
        const char* Code;
        int Modules;
        const char* Shown;
    } Codes[] = {
        {scEAN8, "9638507?", 81, "96385074"},
        {sc2of5Industrial, "1234", 75, "1234"},
        {sc2of5Interleaved, "12345678", 81, "12345678"},
        {scCode39, "ABC1", 95, "ABC1"},
        {scCode39Extended, "Ab1", 95, "Ab1"},
        {scCode128C, "123456", 88, "123456"},
        {scCode128Auto, "2026", 77, "2026"},
    };
    for (const auto& C : Codes)
        P.Add<TFeldStrichcode>([&C](TFeldBereich* A) { return Barcode(A, C.Symbology, QString::fromLatin1(C.Code)); },
                               StrichcodeArtNames()[C.Symbology].trimmed(), float(C.Modules * 3.3 + 20), 240, 0,
                               QString::fromLatin1(C.Shown));
}

} // namespace

TEST(CupsPrintFidelity, EveryFieldKindPrintsWhereThePageViewShowsIt)
{
    const QString Queue = CupsTestQueue();
    if (Queue.isEmpty())
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING(NoCupsTestQueue);
    if (!HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm or pdftotext missing (poppler-utils)");
    BuildDataFieldCatalogue();
    CurrentMedium = TMediumData();
    CurrentMedium.AufnAnzahl = 3;
    for (int I = 0; I < 3; ++I)
        CurrentMedium.AufnInfos[size_t(I)].Titel = QStringLiteral("Titel %1").arg(I + 1);
    GraphicFontPool().Clear();
    GraphicFontPool().Add(SolidFont(QStringLiteral("Probe"), QStringLiteral("ABC")));
    struct TCleanUp
    {
        ~TCleanUp()
        {
            GraphicFontPool().Clear();
            CurrentMedium = TMediumData();
        }
    } CleanUp;

    TFidelityPages P;
    BuildPages(P);
    const int Pages = int(P.Pages.size());
    // the page view shows the pages first, as it does before a print
    std::vector<QImage> Screens;
    for (const auto& Page : P.Pages)
        Screens.push_back(Page->Screen());
    // 0.1 mm in pixels at 300 dpi, rounded up.
    const int Near = int(std::ceil(0.1 * kPxPerMm));
    // Scores every field of the printed pages against the page view; the
    // pictures turned by other than right angles may miss the corners that
    // the queue's PostScript cuts off (WithQueue).
    const auto Score = [&](const QString& Pdf, const char* Path, bool WithQueue) {
        SCOPED_TRACE(Path);
        ASSERT_EQ(PdfPages(Pdf), Pages);
        const std::vector<TPdfWord> Words = PdfWords(Pdf);
        std::cout << Path << "\n"
                  << "field                              left    top  right bottom  screen>print  print>screen\n";
        for (int Page = 0; Page < Pages; ++Page) {
            const QImage& Screen = Screens[size_t(Page)];
            const QImage Printed =
                PdfPageImage(Pdf, Page + 1, int(kDpi), true).convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(Printed.isNull());
            if (const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR"); !Folder.isEmpty() && WithQueue) {
                Screen.save(QDir(Folder).filePath(QStringLiteral("druckbild-%1-bildschirm.png").arg(Page + 1)));
                Printed.save(QDir(Folder).filePath(QStringLiteral("druckbild-%1-pdf.png").arg(Page + 1)));
            }
            for (const TPlaced& F : P.Pages[size_t(Page)]->Placed) {
                SCOPED_TRACE(F.Name.toStdString());
                const double Slack = WithQueue ? F.Slack : 0;
                const QRect Part(int(F.Part.x() * kPxPerMm), int(F.Part.y() * kPxPerMm), int(F.Part.width() * kPxPerMm),
                                 int(F.Part.height() * kPxPerMm));
                const QImage S = InkMask(Screen, Part), Pr = InkMask(Printed, Part);
                int ScreenInk = 0, PrintInk = 0;
                const double ScreenFound = Found(S, Grown(Pr, Near), &ScreenInk);
                const double PrintFound = Found(Pr, Grown(S, Near), &PrintInk);
                const QRect SB = MaskBox(S), PB = MaskBox(Pr);
                auto Mm = [](int Px) { return Px / kPxPerMm; };
                const double DL = Mm(PB.left() - SB.left()), DT = Mm(PB.top() - SB.top()),
                             DR = Mm(PB.right() - SB.right()), DB = Mm(PB.bottom() - SB.bottom());
                std::cout << QStringLiteral("%1 %2 %3 %4 %5  %6  %7\n")
                                 .arg(F.Name, -32)
                                 .arg(DL, 6, 'f', 2)
                                 .arg(DT, 6, 'f', 2)
                                 .arg(DR, 6, 'f', 2)
                                 .arg(DB, 6, 'f', 2)
                                 .arg(ScreenFound * 100, 11, 'f', 2)
                                 .arg(PrintFound * 100, 11, 'f', 2)
                                 .toStdString();
                // the screen shows the field, and print has its ink where it does
                EXPECT_GT(ScreenInk, 100) << "nothing on screen";
                EXPECT_GT(PrintInk, 100) << "nothing printed";
                EXPECT_LE(std::abs(DL), 0.1 + Slack);
                EXPECT_LE(std::abs(DT), 0.1 + Slack);
                EXPECT_LE(std::abs(DR), 0.1 + Slack);
                EXPECT_LE(std::abs(DB), 0.1 + Slack);
                EXPECT_GE(ScreenFound, 0.99);
                EXPECT_GE(PrintFound, 0.99);
                // the text of a barcode comes out of the PDF as text: upright in
                // reading order, turned (where pdftotext cuts it into pieces in
                // an order of its own) character for character
                if (!F.Text.isEmpty()) {
                    QString Text;
                    for (const TPdfWord& W : Words)
                        if (W.Page == Page + 1 &&
                            F.Part.contains(QPointF((W.Left + W.Right) / 2, (W.Top + W.Bottom) / 2)))
                            Text += W.Text;
                    if (F.Turned) {
                        std::sort(Text.begin(), Text.end());
                        QString Wanted = F.Text;
                        std::sort(Wanted.begin(), Wanted.end());
                        EXPECT_EQ(Text, Wanted);
                    } else {
                        EXPECT_EQ(Text, F.Text);
                    }
                }
            }
        }
    };
    {
        const QString Pdf = PrintedPdf(
            Queue, QStringLiteral("Druckbild"),
            [&](TMyGraphics& G, int Page) {
                const TSheetFixture& S = *P.Pages[size_t(Page)]->S;
                S.Info->DrawItem(G, S.Doc, S.Lines, false, 0, 0);
            },
            Pages);
        ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file";
        Score(Pdf, "printed through the queue", true);
        QFile::remove(Pdf);
    }
    // The job the program hands to the printer system, before the queue
    // turns it into PostScript: every field within 0.1 mm.
    TFakePrintDevice Device;
    Device.Names = {QStringLiteral("Laser")};
    Device.Default = QStringLiteral("Laser");
    Device.Caps[QStringLiteral("Laser")] = TestCaps();
    FreeSharedPrinter();
    SetPrintDevice(&Device);
    {
        TPrinter& Printer = SharedPrinter();
        Printer.SetUnits(puTenthMM);
        Printer.SetOrientation(TPrinterOrientation::Portrait);
        Printer.BeginDoc();
        for (int Page = 0; Page < Pages; ++Page) {
            if (Page > 0)
                Printer.NewPage();
            const auto G = TMyGraphics::CreateForPrinter(Printer, false);
            const TSheetFixture& S = *P.Pages[size_t(Page)]->S;
            S.Info->DrawItem(*G, S.Doc, S.Lines, false, 0, 0);
        }
        Printer.EndDoc();
    }
    FreeSharedPrinter();
    SetPrintDevice(nullptr);
    ASSERT_EQ(Device.Jobs.size(), 1);
    Score(Device.Jobs[0], "the job as the program sends it", false);
}

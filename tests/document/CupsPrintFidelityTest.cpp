// What prints is what the page view shows: one page with a field of every
// kind, upright and turned, printed through the CUPS PDF queue of the
// private scheduler that scripts/test runs and rasterised at 300 dpi, beside
// the same page drawn the way the page view draws it (page unit millimetre
// on a painter that maps 0.1 mm to the device) at 300 dpi. Each field is
// scored on its own part of the page: the edges of its ink within 0.2 mm,
// the screen's ink found in print within 0.2 mm and the other way round.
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

void BuildPages(TFidelityPages& P)
{
    for (const float Angle : {0.0f, 30.0f}) {
        const QString Turn = Angle == 0 ? QString() : QStringLiteral(" %1°").arg(Angle);
        P.Add<TFeldText>(
            [](TFeldBereich* A) {
                auto F = Make<TFeldText>(A);
                F->BereichsSchrift = false;
                F->Font->Assign(TextFont());
                F->SetText(QStringLiteral("Druckprobe Größe"));
                return F;
            },
            QStringLiteral("Text") + Turn, 360, 100, Angle);
        P.Add<TFeldMengenText>(
            [](TFeldBereich* A) {
                auto F = Make<TFeldMengenText>(A);
                F->RtfText = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 {\\b Einkauf}\\par"
                                            "\\qc \\'c4pfel und Birnen\\par\\qr 12,50 \\u8364?\\par}");
                return F;
            },
            QStringLiteral("Mengentext") + Turn, 380, 200, Angle);
        P.Add<TFeldSammel>(
            [](TFeldBereich* A) {
                auto F = Make<TFeldSammel>(A);
                F->BereichsSchrift = false;
                F->Font->Assign(TextFont());
                F->AddItem(FindDataField(0xF201), 0, 0, QStringLiteral("-"), 0, QString());
                return F;
            },
            QStringLiteral("Sammelfeld") + Turn, 300, 200, Angle);
        P.Add<TFeldBild>([](TFeldBereich* A) { return TFeldBild::CreateFromBitmap(PhotoLike(480, 320), A, nullptr, 0, 0); },
                         QStringLiteral("Bild") + Turn, 300, 200, Angle);
        P.Add<TFeldFlaeche>(
            [](TFeldBereich* A) {
                auto F = Make<TFeldFlaeche>(A);
                F->Fuellung = TFillInfo::CreateBlend(2, 0xFF00A000u, 0xFF0000C0u, true, 1);
                return F;
            },
            QStringLiteral("Fläche") + Turn, 260, 180, Angle);
        P.Add<TFeldLinie>(
            [](TFeldBereich* A) {
                auto F = Make<TFeldLinie>(A);
                F->LineBlend = {0x000000, 255, 0x000000, 255, 0, true};
                return F;
            },
            QStringLiteral("Linie") + Turn, 300, 60, Angle);
        P.Add<TFeldGrafik>(
            [](TFeldBereich* A) {
                QFile Source(testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf")));
                EXPECT_TRUE(Source.open(QIODevice::ReadOnly));
                auto F = Make<TFeldGrafik>(A);
                F->Stretch = true;
                F->Data = Source.readAll();
                return F;
            },
            QStringLiteral("Grafik") + Turn, 320, 220, Angle);
        P.Add<TFeldRahmen>(
            [](TFeldBereich* A) {
                auto F = Make<TFeldRahmen>(A);
                F->Lines = {{0x800000, 255, 10, 20, 2, 80}, {0x000080, 255, 10, 20, 0, 60}};
                return F;
            },
            QStringLiteral("Rahmen") + Turn, 320, 220, Angle);
        P.Add<TMVL_FeldTabelle>(
            [](TFeldBereich* A) {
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
            },
            QStringLiteral("Tabelle") + Turn, 360, 240, Angle);
        P.Add<TFeldShape>(
            [](TFeldBereich* A) {
                auto F = Make<TFeldShape>(A);
                F->SetOuterShape(22);
                return F;
            },
            QStringLiteral("Shape") + Turn, 260, 200, Angle);
        P.Add<TFeldGrafikText>(
            [](TFeldBereich* A) {
                auto F = Make<TFeldGrafikText>(A);
                F->Text = QStringLiteral("ABC");
                F->FontName = QStringLiteral("Probe");
                return F;
            },
            QStringLiteral("Grafiktext") + Turn, 360, 180, Angle);
    }
    // Forms of several kinds at several angles, with a text.
    const struct
    {
        int Kind;
        float Angle;
    } Forms[] = {{fkAbgerundet, 0}, {fkAbgerundet, 10}, {fkOval, 30}, {fkTrapez, 10},
                 {fkStern, 45},     {fkAchteck, -20},   {fkTafelErhoeht, 20}, {fkStreifen, 30}};
    for (const auto& Form : Forms)
        P.Add<TFeldForm>(
            [&Form](TFeldBereich* A) {
                auto F = Make<TFeldForm>(A);
                F->FormKind = quint8(Form.Kind);
                F->SetText(QStringLiteral("Form"));
                return F;
            },
            QStringLiteral("Form %1 %2°").arg(FormKindName(Form.Kind)).arg(Form.Angle), 300, 200, Form.Angle);
    // A barcode of each symbology at its nominal width; an EAN-13 and a
    // Code 128 also turned.
    const struct
    {
        int Symbology;
        const char* Code;
        int Modules;
        const char* Shown;
        float Angle;
    } Codes[] = {
        {scEAN13, "400638133393?", 113, "4006381333931", 0},
        {scEAN8, "9638507?", 81, "96385074", 0},
        {sc2of5Industrial, "1234", 75, "1234", 0},
        {sc2of5Interleaved, "12345678", 81, "12345678", 0},
        {scCode39, "ABC1", 95, "ABC1", 0},
        {scCode39Extended, "Ab1", 95, "Ab1", 0},
        {scCode128B, "Mervalo", 132, "Mervalo", 0},
        {scCode128C, "123456", 88, "123456", 0},
        {scCode128Auto, "2026", 77, "2026", 0},
        {scEAN13, "590123412345?", 113, "5901234123457", 30},
        {scCode128B, "Mervalo", 132, "Mervalo", 30},
    };
    for (const auto& C : Codes) {
        const QString Name = StrichcodeArtNames()[C.Symbology].trimmed() +
                             (C.Angle == 0 ? QString() : QStringLiteral(" %1°").arg(C.Angle));
        P.Add<TFeldStrichcode>([&C](TFeldBereich* A) { return Barcode(A, C.Symbology, QString::fromLatin1(C.Code)); },
                               Name, float(C.Modules * 3.3 + 20), 240, C.Angle, QString::fromLatin1(C.Shown));
    }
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
    const QString Pdf = PrintedPdf(
        Queue, QStringLiteral("Druckbild"),
        [&](TMyGraphics& G, int Page) {
            const TSheetFixture& S = *P.Pages[size_t(Page)]->S;
            S.Info->DrawItem(G, S.Doc, S.Lines, false, 0, 0);
        },
        Pages);
    ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file";
    ASSERT_EQ(PdfPages(Pdf), Pages);
    const std::vector<TPdfWord> Words = PdfWords(Pdf);

    // 0.2 mm in pixels at 300 dpi, rounded up.
    const int Near = int(std::ceil(0.2 * kPxPerMm));
    std::cout << "field                              left    top  right bottom  screen>print  print>screen\n";
    for (int Page = 0; Page < Pages; ++Page) {
        const QImage& Screen = Screens[size_t(Page)];
        const QImage Printed = PdfPageImage(Pdf, Page + 1, int(kDpi), true).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(Printed.isNull());
        if (const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR"); !Folder.isEmpty()) {
            Screen.save(QDir(Folder).filePath(QStringLiteral("druckbild-%1-bildschirm.png").arg(Page + 1)));
            Printed.save(QDir(Folder).filePath(QStringLiteral("druckbild-%1-pdf.png").arg(Page + 1)));
        }
        for (const TPlaced& F : P.Pages[size_t(Page)]->Placed) {
            SCOPED_TRACE(F.Name.toStdString());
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
            EXPECT_LE(std::abs(DL), 0.2);
            EXPECT_LE(std::abs(DT), 0.2);
            EXPECT_LE(std::abs(DR), 0.2);
            EXPECT_LE(std::abs(DB), 0.2);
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
    QFile::remove(Pdf);
}

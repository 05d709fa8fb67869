// The program starts without rendering the shape picker's previews and
// without reading the texture and structure folders; the first use does
// that. On the main window as the program starts it, the shape dialog's
// picker shows the previews and an area filled with a texture paints the
// texture's picture.
#include "MainWindowFixture.h"
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/TBitmapGrid.h"
#include "controls/TZoomTrackBar.h"
#include "dialogs/fields/TDlgFeldShape.h"
#include "document/TFeldShape.h"
#include "fills/TFillBasic.h"
#include "fills/TGPTextures.h"
#include "fills/TStrukturen.h"
#include "platform/gdiplus/TGPImage.h"
#include "shapes/TGPPolygonBitmaps.h"
#include "shell/ProgramStartup.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <cstdlib>

namespace {

struct TFirstUseFixture : TMainWindowFixture
{
    // The program's steps for the fill and shape models, which the shell's
    // other tests leave out.
    void SetUp() override
    {
        StartFillsAndShapes();
        TMainWindowFixture::SetUp();
        UseKinds({2});
        Main->ZoomBar()->SetPosition(200);
        View()->SetScrollX(0);
        View()->SetScrollY(0);
    }

    void TearDown() override
    {
        TMainWindowFixture::TearDown();
        DoneShapeModel();
        Textures().Clear();
        Strukturen().Clear();
    }

    TPreview* View() const { return Main->PageView()->Preview(); }
};

QStringList PictureFiles(const QString& Folder)
{
    return QDir(Folder).entryList({"*.bmp", "*.jpg", "*.png", "*.gif"}, QDir::Files);
}

// Whether Colour is near a pixel of Image (the page scales the picture).
bool NearAPixelOf(QRgb Colour, const QImage& Image)
{
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) {
            const QRgb P = Image.pixel(X, Y);
            if (std::abs(qRed(P) - qRed(Colour)) + std::abs(qGreen(P) - qGreen(Colour))
                    + std::abs(qBlue(P) - qBlue(Colour))
                <= 24)
                return true;
        }
    return false;
}

} // namespace

TEST_F(TFirstUseFixture, ThePickerAndTheFillCataloguesServeTheirFirstUse)
{
    // The shape dialog's picker: its first cell shows the square of type 1.
    auto Made = std::make_unique<TFeldShape>(Main->CurrentBereich(), View(), 200, 200);
    Made->SetX(100);
    Made->SetY(100);
    Made->SetWidth(300);
    Made->SetHeight(200);
    Made->IsNew = false;
    TFeldBasis* Feld = List().AddFeld(std::move(Made));
    Main->UpdateActions();
    RunUntil([&] { return View()->isVisible(); });
    // The picker's first cell as the grid draws it: the square of type 1.
    int FirstType = 0;
    QRgb Cell = 0;
    bool Seen = false;
    WhenShown(
        [&](QDialog* D) {
            if (auto* Dlg = qobject_cast<TDlgFeldShape*>(D)) {
                TBitmapGrid* Grid = Dlg->BGOuterForm;
                FirstType = Grid->GetCellData(0, 0);
                QImage Drawn(40, 40, QImage::Format_ARGB32);
                Drawn.fill(Qt::black);
                {
                    QPainter P(&Drawn);
                    Grid->OnDrawCell(Grid, P, 0, 0, FirstType, QRect(0, 0, 40, 40), 0);
                }
                Cell = Drawn.pixel(20, 20);
                Seen = true;
            }
            D->reject();
        },
        10000, nullptr, QStringLiteral("DlgFeldShape"));
    Main->activateWindow();
    const QPoint Middle = View()->PageMapping().map(QPoint(250, 200));
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, Middle);
    ASSERT_EQ(Main->CurrentFeld(), Feld);
    QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, Middle);
    RunUntil([&] { return Seen && !QApplication::activeModalWidget(); });
    ASSERT_TRUE(Seen);
    EXPECT_EQ(FirstType, 1);
    EXPECT_EQ(Cell, PreviewColour);

    // The catalogues hold the pictures of their folders.
    const QStringList Textured = PictureFiles(PatternFolder);
    ASSERT_FALSE(Textured.isEmpty());
    EXPECT_EQ(Textures().Count(), Textured.size());
    EXPECT_EQ(Strukturen().Count(), PictureFiles(StructureFolder).size());

    // An area filled with the first texture paints its picture.
    const TGPTexture* Texture = Textures().FindByName(QFileInfo(Textured.first()).completeBaseName());
    ASSERT_NE(Texture, NoTexture());
    Main->activateWindow();
    TFeldFlaeche* Area = AddArea(600, 100, 400, 300, 0xFF000000);
    Area->Fuellung->SetTexture(*TFillTexture::CreateNamed(Texture->Name));
    Main->PageView()->InvalidatePage();
    const QImage Page = View()->grab().toImage();
    const QImage Picture = QImage::fromData(Texture->Data);
    ASSERT_FALSE(Picture.isNull());
    for (const QPoint Model : {QPoint(700, 200), QPoint(800, 250), QPoint(900, 300)}) {
        const QRgb Painted = Page.pixel(View()->PageMapping().map(Model));
        EXPECT_TRUE(NearAPixelOf(Painted, Picture)) << Model.x() << "," << Model.y() << " " << std::hex << Painted;
    }
}

/*
 * Shows a grid of the signs a symbol font has and turns a click on one into the character of a
 * frame. FZeichen is the working copy: Load fills it, the handlers change it field by field, and
 * the paint callbacks of grid and preview read it at each repaint. FCells ties grid to codes:
 * FillCharGrid collects them, and drawing and clicking both use row times columns plus column as
 * index into it. A new font name therefore needs FillCharGrid before the grid is used again.
 */
#include "dialogs/fields/TDlgRahmenZeichen.h"

#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "controls/TDrawGrid.h"
#include "controls/TImgButton.h"
#include "dialogs/fields/RecordDialogButtons.h"
#include "dialogs/framework/RangeMessage.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/frames/FrameControls.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/PlatformColors.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/startup/ProductConstants.h"
#include "platform/gdiplus/SymbolGlyphs.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Painting, clicking and filling all convert between cell and index with this number, so it has to
// stay the column count given to the grid.
constexpr int GridColumns = 10;
constexpr int CharCellSize = 34;
constexpr quint8 FirstCode = 33;

} // namespace

// Builds the outline only to learn whether AddSymbolCharacter reports a result; the size of 10
// never reaches the screen.
bool HasSymbolSign(const QString& Family, quint8 Code)
{
    TGPGraphicsPath Path;
    return !AddSymbolCharacter(Path, Family, Code, 10).isEmpty();
}

// Besides a missing sign, an outline without points also gives false, and then nothing is painted.
// The callers here ignore the result and simply leave the background.
bool DrawSymbolSign(QPainter& Canvas, const QRect& Cell, const QString& Family, quint8 Code, float EmPixels,
                    quint32 Colour)
{
    TGPGraphicsPath Path;
    if (AddSymbolCharacter(Path, Family, Code, EmPixels).isEmpty() || Path.GetPointCount() == 0)
        return false;
    const TGPRectF B = Path.GetBounds();
    TMyGraphics G(&Canvas, false, true);
    // Centres the drawn shape itself, not its character box, so signs with uneven margins still
    // sit in the middle. In a cell from x 0 to 33, center() is 16, so the target is 16.5; bounds
    // starting at 2 and 10 wide have their middle at 7, which gives a shift of 9.5.
    G.TranslateTransform(float(Cell.center().x()) + 0.5f - (B.X + B.Width / 2),
                         float(Cell.center().y()) + 0.5f - (B.Y + B.Height / 2));
    G.FillPath(TGPSolidBrush(Colour), Path);
    return true;
}

TDlgRahmenZeichen::TDlgRahmenZeichen(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgRahmenZeichen"));
    setWindowTitle(QStringLiteral("Rahmen-Zeichen festlegen ..."));
    // Has to exist before ReportRange below is handed the plain pointer; the dialog keeps the
    // ownership.
    FMsgRangeError = MakeRangeErrorMessage(this);
    FMsgRangeError->Position = poActiveCenter;

    auto* GBSchrift = new QGroupBox(QStringLiteral("Symbol-Schrift: "), this);
    CBFontName = new QComboBox(GBSchrift);
    CBFontName->setObjectName(QStringLiteral("CBFontName"));
    CBFontName->setEditable(false);
    CBFontName->addItems(SymbolFonts());
    CBFontColor = new TVarnColorBox(GBSchrift);
    CBFontColor->setObjectName(QStringLiteral("CBFontColor"));
    CBFontColor->setMinimumSize(90, 24);
    IIFontSize = MakeIntInput(GBSchrift, "IIFontSize", 0, 100, 1);
    ReportRange(IIFontSize, FMsgRangeError.get());
    auto* FontGrid = new QGridLayout(GBSchrift);
    FontGrid->addWidget(new QLabel(QStringLiteral("Art:"), GBSchrift), 0, 0);
    FontGrid->addWidget(CBFontName, 0, 1, 1, 3);
    FontGrid->addWidget(new QLabel(QStringLiteral("Farbe:"), GBSchrift), 1, 0);
    FontGrid->addWidget(CBFontColor, 1, 1);
    FontGrid->addWidget(new QLabel(QStringLiteral("Größe:"), GBSchrift), 1, 2, Qt::AlignRight);
    FontGrid->addWidget(IIFontSize, 1, 3);

    PnFontPreview = new TPaintBox(this, "PnFontPreview");
    PnFontPreview->OnPaint = [this](TPaintBox*, QPainter& P) {
        const QRect R = PnFontPreview->rect();
        P.fillRect(R, PnFontPreview->palette().color(QPalette::Window));
        // Points to pixels at 96 dpi: size 12 gives 16 pixels.
        const float Em = float(FZeichen.Size) * 96.0f / 72.0f;
        // Whole-number division: the minimum width of 400 gives eight places of 50, and at other
        // widths up to seven pixels on the right stay empty.
        const int Step = R.width() / 8;
        for (int I = 0; I < 8; ++I)
            DrawSymbolSign(P, QRect(R.left() + I * Step, R.top(), Step, R.height()), FZeichen.FontName,
                           FZeichen.Character, Em, ColorToARGB(FZeichen.Colour));
    };
    PnFontPreview->setMinimumSize(400, 60);

    SGZeichen = new TDrawGrid(this);
    SGZeichen->setObjectName(QStringLiteral("SGZeichen"));
    SGZeichen->SetFixedRows(0);
    SGZeichen->SetFixedCols(0);
    SGZeichen->SetDefaultColWidth(CharCellSize);
    SGZeichen->SetDefaultRowHeight(CharCellSize);
    SGZeichen->SetColCount(GridColumns);
    SGZeichen->SetRowCount(1);
    SGZeichen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGZeichen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room for ten columns and six rows of 35 pixels each, with 20 more in the width beside the
    // vertical scroll bar that is always on. Further rows are reached by scrolling.
    SGZeichen->setFixedSize(GridColumns * (CharCellSize + 1) + 2 * SGZeichen->frameWidth() + 20, 6 * (CharCellSize + 1) + 4);

    const TRecordDialogButtons Buttons = MakeRecordDialogButtons(this, 176);
    BtnUebernehmen = Buttons.BtnUebernehmen;
    BtnVerwerfen = Buttons.BtnVerwerfen;
    BtnHilfe = Buttons.BtnHilfe;
    // Comes after the buttons are made, because BtnVerwerfen is null until then.
    IIFontSize->SetCancelButton(BtnVerwerfen);

    auto* Outer = new QVBoxLayout(this);
    auto* Top = new QHBoxLayout;
    auto* Left = new QVBoxLayout;
    Left->addWidget(new QLabel(QStringLiteral("Symbol:"), this));
    Left->addWidget(SGZeichen);
    Top->addLayout(Left);
    auto* Right = new QVBoxLayout;
    Right->addWidget(GBSchrift);
    Right->addStretch(1);
    Top->addLayout(Right);
    Outer->addLayout(Top);
    Outer->addWidget(PnFontPreview);
    Outer->addLayout(Buttons.Row);

    SGZeichen->OnDrawCell = [this](TDrawGrid* G, QPainter& P, int Col, int Row, const QRect& R, unsigned State) {
        P.fillRect(R, G->palette().color((State & dgSelected) ? QPalette::Highlight : QPalette::Base));
        // The last row may be only partly filled; cells past the end of FCells get their
        // background and no sign. The signs keep the fixed size 22 here, as the chosen size
        // belongs to the preview.
        const size_t Index = size_t(Row * GridColumns + Col);
        if (Index < FCells.size())
            DrawSymbolSign(P, R, FZeichen.FontName, FCells[Index], 22,
                           (State & dgSelected) ? 0xFFFFFFFFu : 0xFF000000u);
    };
    SGZeichen->OnClick = [this](TDrawGrid*) { CellClicked(); };
    // QComboBox emits activated only for a choice by the user, so setCurrentIndex in ShowFont does
    // not come back here and refill the grid.
    connect(CBFontName, &QComboBox::activated, this, [this](int Index) {
        if (Index < 0)
            return;
        FZeichen.FontName = CBFontName->itemText(Index);
        FillCharGrid();
        PnFontPreview->update();
    });
    CBFontColor->OnBtnClick = [this](QObject*, quint32& Color, quint8&, bool& Chosen) {
        Chosen = TDlgColors::Execute(Color, false, this);
    };
    // Goes through ShowFont instead of a mere repaint, because the background of the preview has
    // to be matched anew to the changed colour.
    CBFontColor->OnChanged = [this](TVarnColorBox* Box) {
        FZeichen.Colour = Box->InnerColor();
        ShowFont();
    };
    IIFontSize->OnChangeValue = [this](QObject*) {
        FZeichen.Size = IIFontSize->Value();
        PnFontPreview->update();
    };
}

TDlgRahmenZeichen::~TDlgRahmenZeichen() = default;

bool TDlgRahmenZeichen::Execute(TRZeichenInfo& Zeichen, QWidget* Parent)
{
    TDlgRahmenZeichen Dialog(Parent);
    Dialog.Load(Zeichen);
    // Only the result 6 counts as taken over. QDialog::Accepted is 1 and would not pass, and with
    // any other result the caller's record stays as it was.
    if (Dialog.exec() != 6)
        return false;
    Zeichen = Dialog.Result();
    return true;
}

void TDlgRahmenZeichen::Load(const TRZeichenInfo& Zeichen)
{
    // The copy comes first, since ShowFont and FillCharGrid read their values from FZeichen and
    // not from the parameter.
    FZeichen = Zeichen;
    ShowFont();
    FillCharGrid();
    PnFontPreview->update();
}

void TDlgRahmenZeichen::ShowFont()
{
    // The preview panel stands out against the character's colour.
    QPalette Palette = PnFontPreview->palette();
    Palette.setColor(QPalette::WindowText, PlatformQColor(FZeichen.Colour));
    PnFontPreview->setPalette(Palette);
    SetContrastPanelColor(PnFontPreview);
    // A font that is not in the list gives -1, which leaves the box without a choice while
    // FZeichen keeps the name.
    CBFontName->setCurrentIndex(CBFontName->findText(FZeichen.FontName, Qt::MatchExactly));
    // The loading state brackets SetValue to mark the number as put in by the program, not typed.
    IIFontSize->SetLoading(true);
    IIFontSize->SetValue(FZeichen.Size);
    IIFontSize->SetLoading(false);
    CBFontColor->SetInnerColor(FZeichen.Colour);
    PnFontPreview->update();
}

void TDlgRahmenZeichen::FillCharGrid()
{
    FCells.clear();
    // Code is an int on purpose: a quint8 would wrap from 255 to 0 and the loop would never end.
    for (int Code = FirstCode; Code <= 255; ++Code)
        if (HasSymbolSign(FZeichen.FontName, quint8(Code)))
            FCells.push_back(quint8(Code));
    // Rounds up to whole rows: 95 signs give 104 / 10 = 10 rows. A font without signs still keeps
    // one empty row.
    SGZeichen->SetRowCount(std::max<int>(1, int((FCells.size() + GridColumns - 1) / GridColumns)));
    const auto At = std::find(FCells.begin(), FCells.end(), FZeichen.Character);
    // Puts the cursor on the current character, for example index 23 on column 3 of row 2; a
    // character the font lacks puts it on the first cell.
    const int Index = At == FCells.end() ? 0 : int(At - FCells.begin());
    SGZeichen->SetCurrent(Index % GridColumns, Index / GridColumns);
    SGZeichen->Invalidate();
}

void TDlgRahmenZeichen::CellClicked()
{
    // An empty cell after the last character gives code 0.
    const size_t Index = size_t(SGZeichen->Row() * GridColumns + SGZeichen->Col());
    // The grid's codes start at 33, so 0 cannot be mistaken for one of them. The comparison also
    // keeps the access inside FCells, which may even be empty.
    FZeichen.Character = Index < FCells.size() ? FCells[Index] : 0;
    PnFontPreview->update();
}

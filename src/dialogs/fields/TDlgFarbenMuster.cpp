#include "dialogs/fields/TDlgFarbenMuster.h"

#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "controls/TDrawGrid.h"
#include "controls/TImgButton.h"
#include "dialogs/fields/RecordDialogButtons.h"
#include "dialogs/framework/RangeMessage.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/frames/FrameControls.h"
#include "fills/GdiBlendFill.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/TRect.h"
#include "foundation/drawing/PlatformColors.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace {

// UpdateButtons disables the buttons at these limits, and AddColour and RemoveColour test them
// again, so the list cannot leave the range through either path.
constexpr int MinColours = 2;
constexpr int MaxColours = 8;

} // namespace

QList<quint32> ColourRun(const std::vector<quint32>& Colours, bool Oscillating)
{
    QList<quint32> Run(Colours.begin(), Colours.end());
    // The way back leaves out both ends because the run is painted cyclically: four colours A B C
    // D become A B C D C B, and the step from B to A closes the circle. Two colours need no way
    // back, since A B repeated already swings. The size test also keeps the unsigned subtraction
    // from wrapping on an empty list.
    if (Oscillating && Colours.size() >= 3)
        for (size_t I = Colours.size() - 2; I >= 1; --I)
            Run.append(Colours[I]);
    return Run;
}

void PaintColourRun(QPainter& Canvas, const QRect& Box, const QList<quint32>& Run, int Repeats)
{
    const int Count = int(Run.size()) * Repeats;
    if (Count <= 0 || Box.width() <= 0)
        return;
    // The segment width shrinks from 40 pixels until all segments fit. For 16 segments in a box
    // 300 wide it ends at 18, because 16 * 19 = 304 is too wide and 16 * 18 = 288 fits, and the
    // strip starts 6 pixels in. The width stops at 1, so a run with more segments than the box has
    // pixels extends past it on both sides.
    int Width = 40;
    while (Width > 1 && Count * Width > Box.width())
        --Width;
    const QRect Strip(Box.left() + (Box.width() - Count * Width) / 2, Box.top(), Count * Width, Box.height());
    int Index = 0;
    GdiBlendRunLeftToRight(Canvas, TRect::FromQRect(Strip), Run, float(Width), Count, Index);
}

TDlgFarbenMuster::TDlgFarbenMuster(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgFarbenMuster"));
    setWindowTitle(QStringLiteral("Verlaufs-Farbmuster bearbeiten ..."));
    FMsgRangeError = MakeRangeErrorMessage(this);
    FMsgRangeError->Position = poActiveCenter;

    auto* Panel = new QWidget(this);
    FIAbstand = MakeFloatInput(Panel, "FIAbstand", 1.0, 50.0, 1.0, 1);
    ReportRange(FIAbstand, FMsgRangeError.get());
    auto* Preview = new TPaintBox(Panel, "PBVorschau");
    Preview->OnPaint = [this](TPaintBox*, QPainter& P) { PaintPreview(P); };
    PBVorschau = Preview;
    PBVorschau->setFixedHeight(36);
    DGFarben = new TDrawGrid(Panel);
    DGFarben->setObjectName(QStringLiteral("DGFarben"));
    DGFarben->SetFixedCols(0);
    DGFarben->SetFixedRows(1);
    DGFarben->SetRowCount(2);
    DGFarben->SetDefaultColWidth(41);
    DGFarben->SetRowHeight(0, 20);
    DGFarben->SetRowHeight(1, 30);
    DGFarben->ColMoving = true;
    DGFarben->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DGFarben->setFixedHeight(20 + 30 + 2 + 2 * DGFarben->frameWidth() + 18);
    CBFarbe = new TVarnColorBox(Panel);
    CBFarbe->setObjectName(QStringLiteral("CBFarbe"));
    CBFarbe->setMinimumSize(90, 24);
    CBFarbe->OnBtnClick = [this](QObject*, quint32& Color, quint8&, bool& Chosen) {
        Chosen = TDlgColors::Execute(Color, false, this);
    };
    // The picker only hands back a colour; ColourChosen is what writes it into the list.
    CBFarbe->OnChanged = [this](TVarnColorBox*) { ColourChosen(); };
    CBOszilierend = new QCheckBox(QStringLiteral("Oszillierend"), Panel);
    CBOszilierend->setObjectName(QStringLiteral("CBOszilierend"));
    BtnHinzufuegen = new QPushButton(QStringLiteral("Farbe hinzufügen"), Panel);
    BtnHinzufuegen->setObjectName(QStringLiteral("BtnHinzufuegen"));
    BtnEinfuegen = new QPushButton(QStringLiteral("Farbe einfügen"), Panel);
    BtnEinfuegen->setObjectName(QStringLiteral("BtnEinfuegen"));
    BtnEntfernen = new QPushButton(QStringLiteral("Farbe entfernen"), Panel);
    BtnEntfernen->setObjectName(QStringLiteral("BtnEntfernen"));

    auto* Grid = new QGridLayout(Panel);
    Grid->addWidget(new QLabel(QStringLiteral("Abstand der einzelnen Farben:"), Panel), 0, 0);
    auto* DistanceRow = new QHBoxLayout;
    DistanceRow->addWidget(FIAbstand);
    DistanceRow->addWidget(new QLabel(QStringLiteral("mm"), Panel));
    DistanceRow->addStretch(1);
    DistanceRow->addWidget(CBOszilierend);
    Grid->addLayout(DistanceRow, 0, 1);
    Grid->addWidget(PBVorschau, 1, 0, 1, 2);
    Grid->addWidget(DGFarben, 2, 0, 1, 2);
    auto* ColourRow = new QHBoxLayout;
    ColourRow->addWidget(new QLabel(QStringLiteral("Aktuell ausgewählte Farbe:"), Panel));
    ColourRow->addWidget(CBFarbe);
    ColourRow->addStretch(1);
    Grid->addLayout(ColourRow, 3, 0, 1, 2);
    auto* ListButtons = new QHBoxLayout;
    ListButtons->addWidget(BtnHinzufuegen);
    ListButtons->addWidget(BtnEinfuegen);
    ListButtons->addWidget(BtnEntfernen);
    ListButtons->addStretch(1);
    Grid->addLayout(ListButtons, 4, 0, 1, 2);

    const TRecordDialogButtons Buttons = MakeRecordDialogButtons(this, 175);
    BtnUebernehmen = Buttons.BtnUebernehmen;
    BtnVerwerfen = Buttons.BtnVerwerfen;
    BtnHilfe = Buttons.BtnHilfe;
    FIAbstand->SetCancelButton(BtnVerwerfen);
    auto* Outer = new QVBoxLayout(this);
    Outer->addWidget(Panel);
    Outer->addLayout(Buttons.Row);
    resize(480, 330);

    DGFarben->OnDrawCell = [this](TDrawGrid* G, QPainter& P, int Col, int Row, const QRect& R, unsigned State) {
        if (Row == 0) {
            P.fillRect(R, G->palette().color(QPalette::Button));
            qDrawShadePanel(&P, R, G->palette(), false, 1);
            P.setPen(G->palette().color(QPalette::ButtonText));
            P.drawText(R, Qt::AlignCenter, QStringLiteral("%1.").arg(Col + 1));
            return;
        }
        P.fillRect(R, G->palette().color((State & dgSelected) ? QPalette::Highlight : QPalette::Base));
        const QRect White = R.adjusted(2, 2, -2, -2);
        P.fillRect(White, Qt::white);
        // RemoveColour shortens the list before the grid's column count follows, so a column
        // without a colour is left white instead of reading past the end.
        if (Col < int(FColours.size()))
            P.fillRect(White.adjusted(2, 2, -2, -2), PlatformQColor(FColours[size_t(Col)]));
    };
    DGFarben->OnSelectCell = [this](TDrawGrid*, int Col, int, bool&) {
        if (Col >= 0 && Col < int(FColours.size()))
            CBFarbe->SetInnerColor(FColours[size_t(Col)]);
    };
    // The grid has moved its column, and the list has to follow. To is the final position, so it
    // needs no correction after the erase: moving 0 to 2 in A B C D leaves B C D and then gives B
    // C A D. A move to the last position inserts at the end of the shortened list, which is valid.
    DGFarben->OnColumnMoved = [this](TDrawGrid*, int From, int To) {
        if (From < 0 || To < 0 || From >= int(FColours.size()) || To >= int(FColours.size()))
            return;
        const quint32 Moved = FColours[size_t(From)];
        FColours.erase(FColours.begin() + From);
        FColours.insert(FColours.begin() + To, Moved);
        DGFarben->SetCurrent(To, 1);
        CBFarbe->SetInnerColor(Moved);
        PBVorschau->update();
    };
    // Only a user's click arrives here; when Load sets the box, the repaint comes from
    // ShowColumns.
    connect(CBOszilierend, &QCheckBox::clicked, PBVorschau, qOverload<>(&QWidget::update));
    connect(BtnHinzufuegen, &QPushButton::clicked, this, [this] { AddColour(false); });
    connect(BtnEinfuegen, &QPushButton::clicked, this, [this] { AddColour(true); });
    connect(BtnEntfernen, &QPushButton::clicked, this, [this] { RemoveColour(); });
}

// Defined here and not in the header, because destroying FMsgRangeError needs the complete type
// TExtDialog, which the header only declares.
TDlgFarbenMuster::~TDlgFarbenMuster() = default;

bool TDlgFarbenMuster::Execute(std::vector<quint32>& Farben, qint32& Abstand, bool& Oszillierend, QWidget* Parent)
{
    TDlgFarbenMuster Dialog(Parent);
    Dialog.Load(Farben, Abstand, Oszillierend);
    // 6 is the result of "Übernehmen". "Verwerfen" gives 7 and Escape gives 0, and both leave the
    // caller's three variables as they were.
    if (Dialog.exec() != 6)
        return false;
    Farben = Dialog.Colours();
    Abstand = Dialog.Distance();
    Oszillierend = Dialog.CBOszilierend->isChecked();
    return true;
}

void TDlgFarbenMuster::Load(const std::vector<quint32>& Farben, qint32 Abstand, bool Oszillierend)
{
    // A list longer than MaxColours is kept whole; UpdateButtons then offers only removal until it
    // is short enough.
    FColours = Farben;
    // A damaged record with too few colours still gets a sequence to edit.
    while (FColours.size() < size_t(MinColours))
        FColours.push_back(0);
    // Abstand counts tenths of a millimetre while the input shows millimetres: 55 appears as 5.5,
    // and Distance turns it back into 55.
    FIAbstand->SetValue(Abstand / 10.0);
    CBOszilierend->setChecked(Oszillierend);
    UpdateButtons();
    // The columns must exist before one of them can be selected, so this comes ahead of
    // SetCurrent.
    ShowColumns();
    DGFarben->SetCurrent(0, 1);
    CBFarbe->SetInnerColor(FColours.front());
}

qint32 TDlgFarbenMuster::Distance() const
{
    // Rounded and not cut off, because a decimal fraction times ten can lie just below the whole
    // number.
    return qint32(Round(FIAbstand->Value() * 10));
}

QList<quint32> TDlgFarbenMuster::PreviewRun() const
{
    return ColourRun(FColours, CBOszilierend->isChecked());
}

void TDlgFarbenMuster::UpdateButtons()
{
    const int N = int(FColours.size());
    BtnHinzufuegen->setEnabled(N < MaxColours);
    BtnEinfuegen->setEnabled(N < MaxColours);
    BtnEntfernen->setEnabled(N > MinColours);
}

// Brings the column count into line with the list and repaints, but leaves the selection alone;
// callers set it afterwards, when the new columns exist.
void TDlgFarbenMuster::ShowColumns()
{
    DGFarben->SetColCount(int(FColours.size()));
    DGFarben->Invalidate();
    PBVorschau->update();
}

void TDlgFarbenMuster::ColourChosen()
{
    const int Col = DGFarben->Col();
    if (Col < 0 || Col >= int(FColours.size()))
        return;
    FColours[size_t(Col)] = CBFarbe->InnerColor();
    DGFarben->Invalidate();
    PBVorschau->update();
}

void TDlgFarbenMuster::AddColour(bool Insert)
{
    if (int(FColours.size()) >= MaxColours)
        return;
    // Inserting puts the new colour before the selected column, adding puts it behind the last.
    // With three colours and column 1 selected, inserting gives index 1 and moves the old colour
    // there to 2, while adding gives index 3.
    const int At = Insert ? std::clamp(DGFarben->Col(), 0, int(FColours.size())) : int(FColours.size());
    FColours.insert(FColours.begin() + At, 0);
    ShowColumns();
    DGFarben->SetCurrent(At, 1);
    CBFarbe->SetInnerColor(0);
    UpdateButtons();
    // The new colour is chosen at once; cancelling leaves it black.
    CBFarbe->ClickButton();
}

void TDlgFarbenMuster::RemoveColour()
{
    if (int(FColours.size()) <= MinColours)
        return;
    const int Col = std::clamp(DGFarben->Col(), 0, int(FColours.size()) - 1);
    FColours.erase(FColours.begin() + Col);
    ShowColumns();
    // The selection stays at the same position and so passes to the next colour. Removing the last
    // of four, column 3, selects the new last one, column 2.
    DGFarben->SetCurrent(std::min(Col, int(FColours.size()) - 1), 1);
    // Read back through the grid's current column, so it has to follow SetCurrent.
    CBFarbe->SetInnerColor(FColours[size_t(DGFarben->Col())]);
    UpdateButtons();
}

void TDlgFarbenMuster::PaintPreview(QPainter& Canvas)
{
    const QRect R = PBVorschau->rect();
    Canvas.fillRect(R, Qt::white);
    qDrawShadePanel(&Canvas, R, PBVorschau->palette(), true, 1);
    // Two repeats also show the blend from the last colour to the first. Three oscillating colours
    // make a run of four and thus eight segments.
    PaintColourRun(Canvas, R.adjusted(5, 5, -5, -5), PreviewRun(), 2);
}

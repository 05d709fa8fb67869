#include "dialogs/fields/TDlgFeldShape.h"

#include "controls/TBitmapGrid.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "dialogs/frames/TFraSchrift.h"
#include "dialogs/frames/TFraSchriftEffekte.h"
#include "dialogs/frames/TFraShape.h"
#include "dialogs/frames/TFraText.h"
#include "dialogs/frames/TFraTextInfos.h"
#include "document/TFeldShape.h"
#include "foundation/settings/SettingsStore.h"
#include "shapes/TGPExtPolygons.h"
#include "shapes/TGPPolygonBitmaps.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

TFeldDialogMemory ShapeMemory;

constexpr int CellSize = 40;

} // namespace

TDlgFeldShape::TDlgFeldShape(QWidget* Parent) : TFeldDialog(ShapeMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldShape"));
    setWindowTitle(QStringLiteral("Eigenschaften des Shapefeldes:"));
    SetHelpContext(this, 88);

    auto* TSOuterForm = new QWidget;
    TSOuterForm->setObjectName(QStringLiteral("TSOuterForm"));
    auto* GBUmriss = new QGroupBox(QStringLiteral("Umriss der äußeren Form:"), TSOuterForm);
    BGOuterForm = new TBitmapGrid(GBUmriss);
    BGOuterForm->setObjectName(QStringLiteral("BGOuterForm"));
    BGOuterForm->SetDefaultColWidth(CellSize);
    BGOuterForm->SetDefaultRowHeight(CellSize);
    BGOuterForm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BGOuterForm->setMinimumSize(12 * CellSize + 24, 6 * CellSize);
    (new QVBoxLayout(GBUmriss))->addWidget(BGOuterForm);
    GBOFAnpassungen = new QGroupBox(QStringLiteral("Anpassungen:"), TSOuterForm);
    GBOFAnpassungen->setObjectName(QStringLiteral("GBOFAnpassungen"));
    FraOFShape = new TFraShape(GBOFAnpassungen);
    FraOFShape->setObjectName(QStringLiteral("FraOFShape"));
    (new QVBoxLayout(GBOFAnpassungen))->addWidget(FraOFShape);
    auto* First = new QHBoxLayout(TSOuterForm);
    First->addWidget(GBUmriss, 1);
    First->addWidget(GBOFAnpassungen, 0, Qt::AlignTop);
    AddPage(TSOuterForm, QStringLiteral("Äußere Form"), 42);

    auto* TSTextSchrift = new QWidget;
    TSTextSchrift->setObjectName(QStringLiteral("TSTextSchrift"));
    FraText = new TFraText(TSTextSchrift);
    FraSchrift = new TFraSchrift(TSTextSchrift);
    auto* TextColumn = new QVBoxLayout(TSTextSchrift);
    TextColumn->addWidget(FraText, 1);
    TextColumn->addWidget(FraSchrift);
    AddPage(TSTextSchrift, QStringLiteral("Text + Schrift"), 44);
    FraTextInfos = new TFraTextInfos;
    AddPage(MakeFramePage("TSTextFormat", FraTextInfos), QStringLiteral("Textformatierung"), 62);
    FraSchriftEffekte = new TFraSchriftEffekte;
    AddPage(MakeFramePage("TSSchriftEffekte", FraSchriftEffekte), QStringLiteral("Schrifteffekte"), 98);
    FOutline = MakeOutlineFillPage(*this);
    CBMitDrehen = FOutline.CBMitDrehen;
    // A shape always turns its outline and fill with the field.
    CBMitDrehen->hide();
    FraRahmen = FOutline.FraRahmen;
    FraFuellung = FOutline.FraFuellung;
    AddPage(FOutline.Page, QStringLiteral("Rahmen + Füllung"), 88);
    FraSchatten = new TFraSchatten;
    AddPage(MakeFramePage("TSSchatten", FraSchatten), QStringLiteral("Formschatten"), 255);
    FraLageGroesse = new TFraLageGroesse;
    AddPage(MakeFramePage("TSLageGroesse", FraLageGroesse), QStringLiteral("Lage + Größe des Feldes"), 2);
    FText = {FraText, FraSchrift, FraSchriftEffekte, FraTextInfos};
    BuildTabMenu();
    resize(980, 640);

    BGOuterForm->OnDrawCell = [](TBitmapGrid*, QPainter& Canvas, int, int, int Data, const QRect& Rect, int) {
        if (TGPPolygonBitmaps* Previews = PolygonBitmaps())
            Previews->DrawBitmap(Canvas, Rect.adjusted(4, 4, -4, -4), Data);
    };
    BGOuterForm->OnSelectCell = [this](TBitmapGrid*, int, int, int Data) {
        if (Loading() || !Feld() || Data <= 0)
            return;
        // Text, fill and outline stay; the shape takes the new outline.
        Shape()->SetOuterShape(Data);
        UpdateAdjustments();
        Changed(ProgramSettings.DlgAutoUpdate);
    };
}

TDlgFeldShape::~TDlgFeldShape()
{
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

TFeldShape* TDlgFeldShape::Shape() const
{
    return static_cast<TFeldShape*>(Feld());
}

std::unique_ptr<TFeldBasis> TDlgFeldShape::CreateBackup() const
{
    return std::make_unique<TFeldShape>(nullptr, nullptr, 0, 0);
}

void TDlgFeldShape::FlushDelayedPreview()
{
    FraText->FlushChange();
    TFeldDialog::FlushDelayedPreview();
}

void TDlgFeldShape::UpdateAdjustments()
{
    const bool Adjustable = Shape()->OuterShape->GetAdjustLayout() != 0;
    GBOFAnpassungen->setEnabled(Adjustable);
    FraOFShape->setVisible(Adjustable);
    if (Adjustable)
        FraOFShape->LoadShape(Shape()->OuterShape.get());
}

void TDlgFeldShape::ConnectFrames()
{
    ConnectTextFrames(*this, FText);
    // The outline's width changes the room of the text too.
    FraRahmen->OnChange = [this](QObject*) {
        if (!Feld())
            return;
        Shape()->LinieAn = FraRahmen->LineEnabled;
        Shape()->SizeChanged();
        Shape()->TextChanged();
        Changed(ProgramSettings.DlgAutoUpdate);
    };
    const auto Report = [this](QObject*) {
        if (Feld())
            Changed(ProgramSettings.DlgAutoUpdate);
    };
    FraOFShape->OnChange = Report;
    FraOFShape->OnTextInput = [this](QObject*) { FraDlgButtons->SetState(true); };
    FraSchatten->OnChange = Report;
    FraFuellung->OnChange = Report;
    ConnectTextPositionFrame(*this, *FraLageGroesse, *FraSchrift, *FraText);
}

void TDlgFeldShape::FillControls()
{
    TFeldShape* F = Shape();
    if (!FGridFilled) {
        // The columns are set once, from the grid's width at the first
        // opening.
        const std::array<quint16, 411>& Order = ShapePickerOrder();
        // Before the first showing the grid has no laid-out width yet: its
        // least width stands in.
        const int Width = std::max(BGOuterForm->viewport()->width(),
                                   BGOuterForm->minimumWidth() - BGOuterForm->verticalScrollBar()->sizeHint().width());
        BGOuterForm->SetColCount(std::max(1, Width / CellSize));
        BGOuterForm->SetDataArray(QList<int>(Order.begin(), Order.end()));
        FGridFilled = true;
    }
    LoadTextFrames(FText, *F, tioArc | tioPath | tioFillShape | tioTall);
    BGOuterForm->SelectData(F->GetOuterShape());
    LoadOutlineFillPage(FOutline, *F);
    FraSchatten->LoadShadow(&F->Schatten);
    UpdateAdjustments();
    if (F->Bereich)
        FraLageGroesse->LoadFromField(F, false);
}

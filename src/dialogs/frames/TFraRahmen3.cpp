/*
 * Edits the outline of a field through controls that write directly into a line description owned
 * elsewhere. LoadLine binds the description and fills the controls with FLoading set, which keeps
 * the handlers from storing or reporting anything. After that, a user's edit updates the bound
 * line and ends in DoChange. The two fill pages share one set of methods, told apart by the
 * address of their control struct. The stripe rows mirror the stripe list by position, so a change
 * to the list must be followed by ReloadRows or BuildRows.
 */
#include "dialogs/frames/TFraRahmen3.h"

#include "controls/CheckPageControl.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/DlgColors.h"
#include "controls/ImageButtons.h"
#include "controls/NumInputs.h"
#include "controls/Panels.h"
#include "controls/TImgButton.h"
#include "controls/TMyImageList.h"
#include "dialogs/frames/FrameControls.h"
#include "dialogs/frames/TFraMultiLine.h"
#include "fills/TFillBasic.h"
#include "fills/TGPMusterBox.h"
#include "fills/TLineInfo.h"
#include "foundation/drawing/TGPExtPen.h"
#include "foundation/messages/TExtDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Pictures of the position and dash-cap buttons: a grey field edge with a
// black line across it (centred, inside, outside), then a dash with a flat,
// triangular or round end.
QImage PositionPicture(int Offset)
{
    QImage Picture(18, 18, QImage::Format_ARGB32_Premultiplied);
    Picture.fill(Qt::transparent);
    QPainter P(&Picture);
    P.fillRect(QRect(0, 9, 18, 9), QColor(170, 170, 170));
    P.setPen(QColor(0, 0, 255));
    P.drawLine(0, 9, 17, 9);
    // The edge lies at y = 9 with the field below it. Offset 0 gives a bar over rows 7 to 11,
    // centred on the edge; 3 gives rows 10 to 14, inside the field; -3 gives rows 4 to 8, outside
    // it.
    P.fillRect(QRect(0, 7 + Offset, 18, 5), QColor(0, 0, 0));
    return Picture;
}

// Cap takes the same codes as the line's DashCap: 2 is round, 3 is triangular and other values
// leave the dash flat. The dash ends at x = 11; the circle is centred there, so half of it sticks
// out.
QImage CapPicture(int Cap)
{
    QImage Picture(18, 18, QImage::Format_ARGB32_Premultiplied);
    Picture.fill(Qt::transparent);
    QPainter P(&Picture);
    P.setRenderHint(QPainter::Antialiasing);
    P.setBrush(QColor(0, 0, 0));
    P.setPen(Qt::NoPen);
    P.drawRect(QRectF(1, 6, 10, 6));
    if (Cap == 2)
        P.drawEllipse(QRectF(8, 6, 6, 6));
    else if (Cap == 3)
        P.drawPolygon(QPolygonF({QPointF(11, 6), QPointF(15, 9), QPointF(11, 12)}));
    return Picture;
}

// One item of the dash-style list: the style as a line across the middle.
QIcon DashStyleIcon(int Style)
{
    QPixmap Picture(120, 12);
    Picture.fill(Qt::white);
    QPainter P(&Picture);
    QPen Pen(QColor(0, 0, 0), 3, Qt::SolidLine, Qt::FlatCap);
    // An empty pattern leaves the pen solid. Qt measures dash lengths in pen widths, so with this
    // 3 pixel pen an entry of 2 draws 6 pixels.
    const std::vector<float> Pattern = LineStylePattern(Style);
    if (!Pattern.empty()) {
        QList<qreal> Dashes;
        for (float V : Pattern)
            Dashes << qreal(V);
        Pen.setDashPattern(Dashes);
    }
    P.setPen(Pen);
    P.drawLine(2, 6, 117, 6);
    return QIcon(Picture);
}

} // namespace

TFraRahmen3::TFraRahmen3(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FraRahmen"));
    FMsgRangeError = MakeFrameRangeMessage(this);
    ImageList1 = new TMyImageList(this, 18);
    // The order of these calls fixes the image numbers 0 to 5 that the buttons below use. For the
    // caps, the image order (flat, triangle, round) is not the order of the DashCap codes.
    ImageList1->AddPicture(PositionPicture(0));
    ImageList1->AddPicture(PositionPicture(3));
    ImageList1->AddPicture(PositionPicture(-3));
    ImageList1->AddPicture(CapPicture(0));
    ImageList1->AddPicture(CapPicture(3));
    ImageList1->AddPicture(CapPicture(2));

    CPRahmen = new TVarnCheckPanel(this);
    CPRahmen->setObjectName(QStringLiteral("CPRahmen"));
    CPRahmen->SetCaption(QStringLiteral("Rahmen:"));
    FIDicke = MakeFloatInput(CPRahmen, "FIDicke", 0.1, 20, 0.1, 1);
    // A width out of range is reported like every other value.
    ReportRange(FIDicke, FMsgRangeError.get());
    CBDashStyle = new QComboBox(CPRahmen);
    CBDashStyle->setObjectName(QStringLiteral("CBDashStyle"));
    CBDashStyle->setIconSize(QSize(120, 12));
    // Each style is stored as item data and also equals its item index. LoadLine relies on the
    // second when it selects by style number.
    for (int Style = 0; Style < LineStyleCount; ++Style)
        CBDashStyle->addItem(DashStyleIcon(Style), QString(), Style);
    BtnLinePosCenter = MakeGroupButton(CPRahmen, "BtnLinePosCenter", 1, ImageList1, 0);
    BtnLinePosInner = MakeGroupButton(CPRahmen, "BtnLinePosInner", 1, ImageList1, 1);
    BtnLinePosOuter = MakeGroupButton(CPRahmen, "BtnLinePosOuter", 1, ImageList1, 2);
    PnDashCaps = new QWidget(CPRahmen);
    PnDashCaps->setObjectName(QStringLiteral("PnDashCaps"));
    BtnDashCapNormal = MakeGroupButton(PnDashCaps, "BtnDashCapNormal", 2, ImageList1, 3);
    BtnDashCapTriangle = MakeGroupButton(PnDashCaps, "BtnDashCapTriangle", 2, ImageList1, 4);
    BtnDashCapRound = MakeGroupButton(PnDashCaps, "BtnDashCapRound", 2, ImageList1, 5);
    auto* Caps = new QHBoxLayout(PnDashCaps);
    Caps->setContentsMargins(0, 0, 0, 0);
    Caps->addWidget(BtnDashCapNormal);
    Caps->addWidget(BtnDashCapTriangle);
    Caps->addWidget(BtnDashCapRound);

    CPCRahmen = new TCheckPageControl(CPRahmen);
    CPCRahmen->setObjectName(QStringLiteral("CPCRahmen"));
    // The handlers made inside MakeFillPage work on this member, whose pointers are null until the
    // assignment is done.
    Fuellung = MakeFillPage(QStringLiteral("Linienfüllung"), "F");
    Fuellung.Page->setObjectName(QStringLiteral("TSFuellung"));
    Inverse = MakeFillPage(QStringLiteral("Inverse Füllung"), "I");
    Inverse.Page->setObjectName(QStringLiteral("TSInverse"));
    TSMultiLines = CPCRahmen->AddPage(QStringLiteral("Überlagerte Linien"));
    TSMultiLines->setObjectName(QStringLiteral("TSMultiLines"));
    TSMultiLines->SetAutoEnable(false);
    SBMultiLines = new QScrollArea(TSMultiLines);
    SBMultiLines->setObjectName(QStringLiteral("SBMultiLines"));
    SBMultiLines->setWidgetResizable(true);
    // Created without a parent because the scroll area takes ownership in setWidget.
    FRowHost = new QWidget;
    FRowLayout = new QVBoxLayout(FRowHost);
    FRowLayout->setContentsMargins(0, 0, 0, 0);
    FRowLayout->setSpacing(0);
    // The stretch stays the last layout item and keeps the rows at the top. BuildRows inserts the
    // rows in front of it.
    FRowLayout->addStretch(1);
    SBMultiLines->setWidget(FRowHost);
    ImgButton1 = new TImgButton(TSMultiLines);
    ImgButton1->setObjectName(QStringLiteral("ImgButton1"));
    ImgButton1->setText(QStringLiteral("Linie hinzufügen"));
    auto* StripeColumn = new QVBoxLayout(TSMultiLines);
    StripeColumn->addWidget(SBMultiLines, 1);
    StripeColumn->addWidget(ImgButton1, 0, Qt::AlignLeft);
    CPCRahmen->SetActivePage(Fuellung.Page);

    auto* Top = new QHBoxLayout;
    Top->addWidget(new QLabel(QStringLiteral("Dicke:"), CPRahmen));
    Top->addWidget(FIDicke);
    Top->addWidget(new QLabel(QStringLiteral("mm"), CPRahmen));
    Top->addSpacing(8);
    Top->addWidget(CBDashStyle);
    Top->addSpacing(8);
    Top->addWidget(BtnLinePosCenter);
    Top->addWidget(BtnLinePosInner);
    Top->addWidget(BtnLinePosOuter);
    Top->addSpacing(8);
    Top->addWidget(PnDashCaps);
    Top->addStretch(1);
    auto* Inner = new QVBoxLayout(CPRahmen);
    Inner->setContentsMargins(6, 22, 6, 6);
    Inner->addLayout(Top);
    Inner->addWidget(CPCRahmen, 1);
    CPCRahmen->setMinimumHeight(130);
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    Outer->addWidget(CPRahmen);

    // LineEnabled follows the check box during loading too; only the report is held back.
    connect(CPRahmen, &TVarnCheckPanel::CheckedChanged, this, [this] {
        // Only the field's outline flag: the line settings stay.
        LineEnabled = CPRahmen->Checked();
        if (!FLoading)
            DoChange();
    });
    FIDicke->OnChangeValue = [this](QObject*) {
        if (FLoading || !FLine)
            return;
        // The input shows millimetres and the line stores tenths of a millimetre: 1.5 becomes 15.
        // LoadLine divides by 10 again.
        FLine->Width = float(FIDicke->Value() * 10);
        DoChange();
    };
    // The gap page is updated before the guard, so it also follows a style selected by LoadLine.
    connect(CBDashStyle, &QComboBox::currentIndexChanged, this, [this](int Index) {
        ShowGapPage();
        if (FLoading || !FLine || Index < 0)
            return;
        FLine->LineStyle = quint8(CBDashStyle->itemData(Index).toInt());
        DoChange();
    });
    const std::pair<TImgSpeedBtn*, quint8> Positions[] = {
        {BtnLinePosCenter, 0}, {BtnLinePosInner, 1}, {BtnLinePosOuter, 2}};
    // The init-capture copies the value into each handler. A structured binding cannot be captured
    // by name before C++20, and the loop variable is gone when the button is clicked.
    for (const auto& [Button, Value] : Positions)
        connect(Button, &TCustomSpeedBtn::Clicked, this, [this, Value = Value] {
            if (FLoading || !FLine)
                return;
            FLine->LinePosition = Value;
            DoChange();
        });
    // The codes are not in button order: triangle is 3 and round is 2, as CapPicture and LoadLine
    // also read them.
    const std::pair<TImgSpeedBtn*, quint8> Caps3[] = {
        {BtnDashCapNormal, 0}, {BtnDashCapTriangle, 3}, {BtnDashCapRound, 2}};
    for (const auto& [Button, Value] : Caps3)
        connect(Button, &TCustomSpeedBtn::Clicked, this, [this, Value = Value] {
            if (FLoading || !FLine)
                return;
            FLine->DashCap = Value;
            DoChange();
        });
    // The page does not enable its contents by itself (SetAutoEnable(false)), so the rows and the
    // add button are switched here, before the guard. Unchecking clears Compound but keeps the
    // stripes in the list.
    TSMultiLines->OnClickCheck = [this](TCheckTabSheet*) {
        for (TFraMultiLine* Row : FRows)
            Row->SetEnabled(TSMultiLines->Checked());
        ImgButton1->setEnabled(TSMultiLines->Checked());
        if (FLoading || !FLine)
            return;
        FLine->Compound = TSMultiLines->Checked();
        DoChange();
    };
    connect(ImgButton1, &QPushButton::clicked, this, [this] { AddStripe(); });
}

// Defined here because the unique_ptr member needs the complete TExtDialog. The controls are
// deleted by their Qt parents.
TFraRahmen3::~TFraRahmen3() = default;

// Builds one fill page with its three kinds: gradient, texture and hatch. Prefix goes into the
// middle of the object names, so "F" gives "RBFVerlauf" and "I" gives "RBIVerlauf", and it also
// decides which member the handlers serve.
TLineFillControls TFraRahmen3::MakeFillPage(const QString& Caption, const char* Prefix)
{
    const auto Name = [Prefix](const char* Part, const char* Rest) {
        return QString::fromLatin1(Part) + QString::fromLatin1(Prefix) + QString::fromLatin1(Rest);
    };
    TLineFillControls C;
    C.Page = CPCRahmen->AddPage(Caption);
    C.Page->SetAutoEnable(false);
    C.RBVerlauf = new QRadioButton(C.Page);
    C.RBVerlauf->setObjectName(Name("RB", "Verlauf"));
    C.CBVerlauf = new TColorBlend(C.Page);
    C.CBVerlauf->setObjectName(Name("CB", "Verlauf"));
    C.CBVerlauf->setMinimumHeight(24);
    C.RBMuster = new QRadioButton(C.Page);
    C.RBMuster->setObjectName(Name("RB", "Muster"));
    C.MBMuster = new TGPMusterBox(C.Page);
    C.MBMuster->setObjectName(Name("MB", "Muster"));
    C.MBMuster->setMinimumHeight(24);
    C.RBSchraffur = new QRadioButton(C.Page);
    C.RBSchraffur->setObjectName(Name("RB", "Schraffur"));
    C.PnSchraffur = new QWidget(C.Page);
    C.PnSchraffur->setObjectName(Name("Pn", "Schraffur"));
    C.CBSchraffur = new TGPHatchStyleBox(C.PnSchraffur);
    C.CBSchraffur->setObjectName(Name("CB", "Schraffur"));
    C.CBSchraffur->FillItems();
    // The handlers must not refer to C, which is a local and ends with this call. They keep the
    // address of the member that receives the result, and FillOf uses that address to choose the
    // fill. A prefix that does not start with 'F' selects Inverse.
    TLineFillControls* Self = Prefix[0] == 'F' ? &Fuellung : &Inverse;
    C.CBVGFarbe = MakeColourBox(C.PnSchraffur, qPrintable(Name("CB", "VGFarbe")), [this, Self] {
        TFillLine* Fill = FillOf(*Self);
        if (FLoading || !Fill)
            return;
        // The colour is stored in the fill and then handed to the hatch list as well, so that both
        // hold the same foreground.
        Fill->HatchFill->Hatch.ForeColor = Self->CBVGFarbe->GetARGB();
        Self->CBSchraffur->SetForeARGB(Fill->HatchFill->Hatch.ForeColor);
        DoChange();
    });
    C.CBHGFarbe = MakeColourBox(C.PnSchraffur, qPrintable(Name("CB", "HGFarbe")), [this, Self] {
        TFillLine* Fill = FillOf(*Self);
        if (FLoading || !Fill)
            return;
        Fill->HatchFill->Hatch.BackColor = Self->CBHGFarbe->GetARGB();
        Self->CBSchraffur->SetBackARGB(Fill->HatchFill->Hatch.BackColor);
        DoChange();
    });
    auto* HatchRow = new QHBoxLayout(C.PnSchraffur);
    HatchRow->setContentsMargins(0, 0, 0, 0);
    HatchRow->addWidget(C.CBSchraffur, 1);
    HatchRow->addWidget(C.CBVGFarbe);
    HatchRow->addWidget(C.CBHGFarbe);
    auto* Grid = new QGridLayout(C.Page);
    Grid->addWidget(C.RBVerlauf, 0, 0);
    Grid->addWidget(C.CBVerlauf, 0, 1);
    Grid->addWidget(C.RBMuster, 1, 0);
    Grid->addWidget(C.MBMuster, 1, 1);
    Grid->addWidget(C.RBSchraffur, 2, 0);
    Grid->addWidget(C.PnSchraffur, 2, 1);
    Grid->setColumnStretch(1, 1);

    C.Page->OnClickCheck = [this, Self](TCheckTabSheet*) { FillKindClicked(*Self); };
    // Qt emits clicked for user clicks but not for setChecked, so LoadFill can set these buttons
    // without starting this handler.
    for (QRadioButton* B : {C.RBVerlauf, C.RBMuster, C.RBSchraffur})
        connect(B, &QRadioButton::clicked, this, [this, Self] { FillKindClicked(*Self); });
    C.CBVerlauf->OnChange = [this, Self](TColorBlend*) {
        TFillLine* Fill = FillOf(*Self);
        if (FLoading || !Fill)
            return;
        // StoreBlend returns both colours and the mode through its reference arguments. The stored
        // blend is then replaced as a whole.
        ARGB Color1 = 0, Color2 = 0;
        int Kind = 0;
        Self->CBVerlauf->StoreBlend(Color1, Color2, Kind);
        Fill->GradientFill->Blend = TBlendInfo(quint8(Kind), Color1, Color2);
        DoChange();
    };
    // Both colour boxes of the gradient get the same handler, assigned through pointers to the two
    // callback members. Colour and alpha are passed on by reference, and Chosen carries the
    // dialog's result back.
    for (auto Box : {&TColorBlend::OnColorBox1Click, &TColorBlend::OnColorBox2Click})
        C.CBVerlauf->*Box = [this](QObject*, quint32& Color, quint8& Alpha, bool& Chosen) {
            Chosen = TDlgColors::ExecuteWithAlpha(Color, Alpha, window());
        };
    C.MBMuster->OnChange = [this, Self](TGPMusterBox*) {
        TFillLine* Fill = FillOf(*Self);
        if (FLoading || !Fill)
            return;
        Fill->TextureFill->Texture = Self->MBMuster->GetTexture();
        DoChange();
    };
    // Unlike clicked, this signal also comes when code changes the index, so the FLoading guard
    // matters here while a hatch is being loaded.
    connect(C.CBSchraffur, &QComboBox::currentIndexChanged, this, [this, Self] {
        TFillLine* Fill = FillOf(*Self);
        if (FLoading || !Fill)
            return;
        Fill->HatchFill->Hatch.HatchStyle = Self->CBSchraffur->GetHatchStyle();
        DoChange();
    });
    // Returning by value copies only pointers; the widgets belong to the page.
    return C;
}

// Chooses by address, not by content: a copy of Fuellung would be taken for the gap page. Returns
// null until a line is bound, which the handlers use as their sign to do nothing.
TFillLine* TFraRahmen3::FillOf(const TLineFillControls& Page) const
{
    if (!FLine)
        return nullptr;
    return &Page == &Fuellung ? FLine->LineFill.get() : FLine->GapFill.get();
}

// Line must not be null and must stay alive while it is bound, since later edits write through the
// stored pointer.
void TFraRahmen3::LoadLine(bool Enabled, TLineInfo* Line)
{
    FLoading = true;
    // If a step throws, the flag is cleared before the exception goes on; otherwise the handlers
    // would stay silent from then on.
    try {
        FLine = Line;
        LineEnabled = Enabled;
        CPRahmen->SetChecked(Enabled);
        FIDicke->SetValue(Line->Width / 10);
        // An unknown style is shown as item 0, but the line keeps its own value until the user
        // picks another. The cap and position buttons below fall back in the same way, to flat and
        // centred.
        CBDashStyle->setCurrentIndex(Line->LineStyle < LineStyleCount ? Line->LineStyle : 0);
        (Line->DashCap == 2 ? BtnDashCapRound : Line->DashCap == 3 ? BtnDashCapTriangle : BtnDashCapNormal)
            ->SetDown(true);
        (Line->LinePosition == 1 ? BtnLinePosInner : Line->LinePosition == 2 ? BtnLinePosOuter : BtnLinePosCenter)
            ->SetDown(true);
        LoadFill(Fuellung, *Line->LineFill);
        LoadFill(Inverse, *Line->GapFill);
        // Called directly because the combo box sends no signal if its index does not change. A
        // first line with style 0 is such a case, and its gap tab would stay visible.
        ShowGapPage();
        TSMultiLines->SetChecked(Line->Compound);
        ImgButton1->setEnabled(Line->Compound);
        // The rows come after the page's check mark is set, because ReloadRows reads it to enable
        // them.
        BuildRows();
    } catch (...) {
        FLoading = false;
        throw;
    }
    FLoading = false;
}

void TFraRahmen3::LoadFill(TLineFillControls& Page, TFillLine& Fill)
{
    Page.Page->SetChecked(Fill.Filled);
    // The three buttons exclude each other as children of one page. Qt ignores switching off the
    // checked one directly, but checking the button of the new kind clears it, so the result is
    // right whatever was checked before.
    Page.RBVerlauf->setChecked(Fill.Kind == fkBlending);
    Page.RBMuster->setChecked(Fill.Kind == fkTexture);
    Page.RBSchraffur->setChecked(Fill.Kind == fkHatch);
    const TBlendInfo& Blend = Fill.GradientFill->Blend;
    Page.CBVerlauf->LoadBlend(Blend.Color1, Blend.Color2, Blend.Mode);
    // The list is refreshed before the selection, so that the name is looked up among the current
    // items.
    Page.MBMuster->ReloadItems();
    Page.MBMuster->SelectTextureName(Fill.TextureFill->GetTextureName());
    // The fill takes over the texture the box holds after the selection. This writes to the line
    // during loading, without a call of OnChange.
    Fill.TextureFill->Texture = Page.MBMuster->GetTexture();
    const TGPHatchInfo& Hatch = Fill.HatchFill->Hatch;
    Page.CBSchraffur->AssignHatch(Hatch.BackColor, Hatch.ForeColor, Hatch.HatchStyle);
    Page.CBVGFarbe->SetARGB(Hatch.ForeColor);
    Page.CBHGFarbe->SetARGB(Hatch.BackColor);
    // Comes last because it reads the check marks set above.
    EnableFillPage(Page);
}

// A control is usable only if the page is checked and its own kind is chosen. With the page
// checked and the texture kind selected, the three radio buttons and the texture box are enabled,
// while the gradient and hatch controls are not.
void TFraRahmen3::EnableFillPage(TLineFillControls& Page)
{
    const bool On = Page.Page->Checked();
    for (QRadioButton* B : {Page.RBVerlauf, Page.RBMuster, Page.RBSchraffur})
        B->setEnabled(On);
    Page.CBVerlauf->SetEnabled(On && Page.RBVerlauf->isChecked());
    Page.MBMuster->setEnabled(On && Page.RBMuster->isChecked());
    Page.PnSchraffur->setEnabled(On && Page.RBSchraffur->isChecked());
}

// Serves both the page's check mark and its radio buttons, so it reads the whole state again
// instead of asking what was clicked.
void TFraRahmen3::FillKindClicked(TLineFillControls& Page)
{
    EnableFillPage(Page);
    TFillLine* Fill = FillOf(Page);
    if (FLoading || !Fill)
        return;
    Fill->Filled = Page.Page->Checked();
    // The gradient is also the result when no radio button is checked.
    Fill->Kind = Page.RBMuster->isChecked() ? fkTexture : Page.RBSchraffur->isChecked() ? fkHatch : fkBlending;
    DoChange();
}

void TFraRahmen3::ShowGapPage()
{
    // The gaps of a solid line have nothing to fill.
    const bool Dashed = CBDashStyle->currentIndex() > 0;
    // Read before the tab is hidden, so the answer does not depend on what hiding does to the
    // active page.
    const bool WasActive = CPCRahmen->ActivePage() == Inverse.Page;
    Inverse.Page->SetTabVisible(Dashed);
    if (!Dashed && WasActive)
        CPCRahmen->SetActivePage(Fuellung.Page);
}

// Deletes the rows at once and makes one for each stripe. It must not be called from a row's own
// callback, since that row would be destroyed while its code is still running; the callbacks below
// use ReloadRows instead.
void TFraRahmen3::BuildRows()
{
    for (TFraMultiLine* Row : FRows)
        delete Row;
    FRows.clear();
    for (int I = 0; I < FLine->Stripes->Count(); ++I) {
        auto* Row = new TFraMultiLine(FRowHost);
        Row->setObjectName(QStringLiteral("TFraMultiLine%1").arg(I));
        // The last layout item is the stretch. With two rows present the count is 3, so the new
        // row goes to position 2, after the rows and before the stretch.
        FRowLayout->insertWidget(FRowLayout->count() - 1, Row);
        Row->OnChange = [this](QObject*) { DoChange(); };
        Row->OnMoveUp = [this](QObject*, int Index) {
            // Index - 1 stays valid because a row enables its up button only for an index above 0.
            // The down button is limited in the same way at the end of the list.
            FLine->Stripes->Exchange(Index, Index - 1);
            ReloadRows();
            DoChange();
        };
        Row->OnMoveDown = [this](QObject*, int Index) {
            FLine->Stripes->Exchange(Index, Index + 1);
            ReloadRows();
            DoChange();
        };
        Row->OnDelete = [this](QObject*, int Index) {
            // The last remaining stripe is never deleted here, which matches the row's own delete
            // button.
            if (FLine->Stripes->Count() <= 1)
                return;
            FLine->Stripes->Delete(Index);
            // Rows are bound by position, so it is the last widget that goes, whichever stripe was
            // deleted. Deleting stripe 1 of 0 to 2 moves stripe 2 to place 1, where row 1 shows it
            // after ReloadRows, and row 2 is dropped.
            TFraMultiLine* Last = FRows.back();
            FRows.pop_back();
            // The last row may be the one whose button was just clicked, so it is deleted only
            // once control is back in the event loop. Until then it is hidden.
            Last->deleteLater();
            Last->hide();
            ReloadRows();
            DoChange();
        };
        FRows.push_back(Row);
    }
    ReloadRows();
    // One scroll step moves by the height of one row, or by 20 pixels if there are no rows.
    SBMultiLines->verticalScrollBar()->setSingleStep(FRows.empty() ? 20 : FRows.front()->sizeHint().height());
}

void TFraRahmen3::ReloadRows()
{
    const int Count = int(FRows.size());
    for (int I = 0; I < Count; ++I) {
        FRows[size_t(I)]->LoadLine(FLine->Stripes->GetItem(I), I, Count);
        FRows[size_t(I)]->SetEnabled(TSMultiLines->Checked());
    }
}

void TFraRahmen3::AddStripe()
{
    if (!FLine)
        return;
    // A copy of the last stripe; an empty list gets the default stripe.
    if (FLine->Stripes->Count() > 0) {
        FLine->Stripes->Add(TMultiLineInfo::CreateCopy(*FLine->Stripes->GetItem(FLine->Stripes->Count() - 1)));
    } else {
        // A newly constructed list supplies the default as its item 0. It is copied because the
        // list ends with this block.
        const TMultiLineInfos Defaults;
        FLine->Stripes->Add(TMultiLineInfo::CreateCopy(*Defaults.GetItem(0)));
    }
    // The number of stripes has grown, so the rows are built anew. Each row blocks its own
    // handlers while it loads, which leaves the single report below.
    BuildRows();
    DoChange();
}

void TFraRahmen3::DoChange()
{
    if (OnChange)
        OnChange(this);
}

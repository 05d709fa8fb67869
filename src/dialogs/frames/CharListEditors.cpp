#include "dialogs/frames/CharListEditors.h"

#include "controls/ButtonPictures.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/DlgColors.h"
#include "controls/ImageButtons.h"
#include "controls/NumInputs.h"
#include "controls/Panels.h"
#include "dialogs/frames/FrameControls.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/NamedColors.h"
#include "foundation/runtime/RtlFunctions.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointF>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <type_traits>

float RandomSpread(float X)
{
    return float(Random(Round(double(X) * 20)) / 10.0 - double(X));
}

namespace {

class TCellDelegate : public QStyledItemDelegate
{
public:
    explicit TCellDelegate(TEntryGrid* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        if (FGrid->OnDrawCell)
            FGrid->OnDrawCell(*Painter, Option.rect, Index.row(), Index.column(), Index.column() == FGrid->Current());
    }

private:
    TEntryGrid* FGrid;
};

TGPPointF ToGP(const TGPPointF& P)
{
    return P;
}

TGPPointF ToGP(const QPointF& P)
{
    return TGPPointF(float(P.x()), float(P.y()));
}

TImgSpeedBtn* ListButton(QWidget* Parent, const QString& Name, TImgButtonKind Kind, const QString& Hint)
{
    auto* B = new TImgSpeedBtn(Parent);
    B->setObjectName(Name);
    B->SetEnabledImages(&DefaultImages18(true));
    B->SetEnabledIndex(Kind - 1);
    B->setFixedSize(26, 24);
    B->setToolTip(Hint);
    return B;
}

QPushButton* TextButton(QWidget* Parent, const QString& Name, const QString& Caption)
{
    auto* B = new QPushButton(Caption, Parent);
    B->setObjectName(Name);
    return B;
}

template <typename T>
void MoveEntry(std::vector<T>& List, int From, int To)
{
    if (From < 0 || To < 0 || From >= int(List.size()) || To >= int(List.size()) || From == To)
        return;
    const T Item = List[size_t(From)];
    List.erase(List.begin() + From);
    List.insert(List.begin() + To, Item);
}

} // namespace

TEntryGrid::TEntryGrid(QWidget* Parent, const char* Name, int Rows) : TEditGrid(Rows, 0, Parent)
{
    setObjectName(QString::fromLatin1(Name));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(40);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectColumns);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new TCellDelegate(this));
    setShowGrid(true);
    connect(this, &QTableWidget::currentCellChanged, this, [this] { viewport()->update(); });
}

void TEntryGrid::SetCurrent(int Column)
{
    if (Column >= 0 && Column < columnCount())
        setCurrentCell(0, Column);
}

void TEntryGrid::SetColumns(int Count, int RowSpace, bool AlwaysScrollBar)
{
    const int Was = currentColumn();
    setColumnCount(Count);
    const bool AllVisible = Count * horizontalHeader()->defaultSectionSize() <= viewport()->width();
    const int Bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int Space = (AlwaysScrollBar || !AllVisible) ? RowSpace - Bar : RowSpace;
    for (int Row = 0; Row < rowCount(); ++Row)
        setRowHeight(Row, Space / rowCount());
    setFixedHeight(RowSpace + 2 * frameWidth());
    if (Was >= Count)
        SetCurrent(Count - 1);
    viewport()->update();
}

void TEntryGrid::mousePressEvent(QMouseEvent* Event)
{
    QTableWidget::mousePressEvent(Event);
    FDragFrom = Event->button() == Qt::LeftButton ? columnAt(Event->position().toPoint().x()) : -1;
}

void TEntryGrid::mouseReleaseEvent(QMouseEvent* Event)
{
    const int To = columnAt(Event->position().toPoint().x());
    const int From = FDragFrom;
    FDragFrom = -1;
    QTableWidget::mouseReleaseEvent(Event);
    if (From >= 0 && To >= 0 && From != To && OnMoveEntry) {
        OnMoveEntry(From, To);
        SetCurrent(To);
    }
}

// ---------------------------------------------------------------------------

TColorListEditor::TColorListEditor(QWidget* Parent, const char* PanelName, const QString& Prefix) : QWidget(Parent)
{
    setObjectName(QString::fromLatin1(PanelName));
    Grid = new TEntryGrid(this, nullptr, 1);
    Grid->setObjectName(QStringLiteral("DG") + Prefix + QStringLiteral("Colors"));
    CBCurrentColor = MakeColourBox(this, "", [this] {
        if (FLoading || !FList || FList->empty())
            return;
        (*FList)[size_t(Grid->Current())] = CBCurrentColor->GetARGB();
        Grid->viewport()->update();
        Changed();
    });
    CBCurrentColor->setObjectName(QStringLiteral("CB") + Prefix + QStringLiteral("CurrentColor"));
    BtnInsert = ListButton(this, QStringLiteral("Btn") + Prefix + QStringLiteral("ColorInsert"), bkArrowDown,
                           QStringLiteral("Einfügen einer weiteren Farbe\nan die aktuell ausgewählte Stelle"));
    BtnAppend = ListButton(this, QStringLiteral("Btn") + Prefix + QStringLiteral("ColorAppend"), bkNew,
                           QStringLiteral("Hinzufügen einer weiteren Farbe"));
    BtnDelete = ListButton(this, QStringLiteral("Btn") + Prefix + QStringLiteral("ColorDelete"), bkDelete,
                           QStringLiteral("Entfernt die aktuelle Farbe"));
    CBOszilieren = new QCheckBox(QStringLiteral("Oszilierend"), this);
    CBOszilieren->setObjectName(QStringLiteral("CB") + Prefix + QStringLiteral("Oszilieren"));
    CBColorRange = new TDataComboBox(this);
    CBColorRange->setObjectName(QStringLiteral("CB") + Prefix + QStringLiteral("ColorRange"));
    CBColorRange->SetStyle(csDropDownList);
    QList<QPair<QString, int>> Classes;
    FillBrightnessFilterList(Classes);
    for (const auto& [Name, Class] : Classes)
        CBColorRange->AddItem(Name, Class);
    CBGrayAllowed = new QCheckBox(QStringLiteral("Graustufen erlaubt"), this);
    CBGrayAllowed->setObjectName(QStringLiteral("CB") + Prefix + QStringLiteral("GrayAllowed"));
    BtnAnzahl = TextButton(this, QStringLiteral("Btn") + Prefix + QStringLiteral("Anzahl"),
                           QStringLiteral("Farbenanzahl = Zeichenanzahl"));
    BtnZufall = TextButton(this, QStringLiteral("Btn") + Prefix + QStringLiteral("Zufall"),
                           QStringLiteral("Zufällige Farben"));

    auto* G = new QGridLayout(this);
    G->setContentsMargins(16, 2, 2, 2);
    G->addWidget(Grid, 0, 0, 1, 6);
    G->addWidget(new QLabel(QStringLiteral("Aktuell ausgewählt:"), this), 1, 0);
    G->addWidget(CBCurrentColor, 1, 1);
    G->addWidget(BtnInsert, 1, 2);
    G->addWidget(BtnAppend, 1, 3);
    G->addWidget(BtnDelete, 1, 4);
    G->addWidget(CBOszilieren, 1, 5);
    G->addWidget(new QLabel(QStringLiteral("Zufall:"), this), 2, 0);
    G->addWidget(CBColorRange, 2, 1, 1, 4);
    G->addWidget(CBGrayAllowed, 2, 5);
    G->addWidget(BtnAnzahl, 3, 0, 1, 2);
    G->addWidget(BtnZufall, 3, 2, 1, 4);
    G->setColumnStretch(5, 1);

    Grid->OnDrawCell = [this](QPainter& P, const QRect& Cell, int, int Column, bool Selected) {
        const QRect R = Cell.adjusted(-1, -1, 1, 1);
        P.fillRect(R, Qt::white);
        P.setPen(QPen(Selected ? palette().color(QPalette::Highlight) : QColor(Qt::lightGray), 2));
        P.drawRect(R.adjusted(3, 3, -3, -3));
        P.setPen(QPen(Qt::white, 2));
        P.drawRect(R.adjusted(5, 5, -5, -5));
        if (FList && Column < int(FList->size()))
            P.fillRect(R.adjusted(6, 6, -6, -6), QColor::fromRgba((*FList)[size_t(Column)]));
    };
    Grid->OnMoveEntry = [this](int From, int To) {
        if (!FList)
            return;
        MoveEntry(*FList, From, To);
        Grid->SetCurrent(To);
        ShowCurrent();
        Changed();
    };
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { ShowCurrent(); });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { CBCurrentColor->ClickButton(); });
    connect(BtnInsert, &TCustomSpeedBtn::Clicked, this, [this] { AddEntry(true); });
    connect(BtnAppend, &TCustomSpeedBtn::Clicked, this, [this] { AddEntry(false); });
    connect(BtnDelete, &TCustomSpeedBtn::Clicked, this, [this] {
        if (!FList || FList->size() <= 1)
            return;
        FList->erase(FList->begin() + Grid->Current());
        AfterCountChange();
        Changed();
    });
    connect(CBOszilieren, &QCheckBox::clicked, this, [this](bool On) {
        if (FLoading || !FOscillate)
            return;
        *FOscillate = On;
        Changed();
    });
    // The random settings only steer later random colours.
    connect(CBColorRange, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading && FRange)
            *FRange = quint8(CBColorRange->GetValue());
    });
    connect(CBGrayAllowed, &QCheckBox::clicked, this, [this](bool On) {
        if (!FLoading && FGrey)
            *FGrey = On;
    });
    connect(BtnAnzahl, &QPushButton::clicked, this, [this] {
        if (!FList)
            return;
        const int N = OnCharCount ? OnCharCount() : 4;
        if (N == int(FList->size()))
            return;
        const size_t Old = FList->size();
        FList->resize(size_t(N));
        for (size_t I = Old; I < FList->size(); ++I)
            (*FList)[I] = RandomOpaque();
        AfterCountChange();
        Changed();
    });
    connect(BtnZufall, &QPushButton::clicked, this, [this] {
        if (!FList)
            return;
        for (ARGB& C : *FList)
            C = RandomOpaque();
        ShowCurrent();
        Grid->viewport()->update();
        Changed();
    });
}

void TColorListEditor::Load(std::vector<ARGB>* List, bool* Oscillate, quint8* Range, bool* Grey)
{
    FLoading = true;
    FList = List;
    FOscillate = Oscillate;
    FRange = Range;
    FGrey = Grey;
    Grid->SetColumns(int(List->size()), 40, false);
    Grid->SetCurrent(0);
    CBOszilieren->setChecked(*Oscillate);
    CBColorRange->SetValue(*Range);
    CBGrayAllowed->setChecked(*Grey);
    ShowCurrent();
    FLoading = false;
}

ARGB TColorListEditor::RandomOpaque() const
{
    return 0xFF000000u | ColorToARGB(RandomColor(FRange ? *FRange : 0, FGrey && *FGrey));
}

void TColorListEditor::ShowCurrent()
{
    BtnDelete->setEnabled(isEnabled() && FList && FList->size() > 1);
    if (!FList || FList->empty())
        return;
    const bool Was = FLoading;
    FLoading = true;
    CBCurrentColor->SetARGB((*FList)[size_t(std::min<int>(Grid->Current(), int(FList->size()) - 1))]);
    FLoading = Was;
}

void TColorListEditor::AfterCountChange()
{
    Grid->SetColumns(int(FList->size()), 40, false);
    ShowCurrent();
}

void TColorListEditor::Changed()
{
    if (OnChange)
        OnChange();
}

void TColorListEditor::AddEntry(bool Insert)
{
    if (!FList)
        return;
    ARGB Colour = RandomOpaque();
    bool Chosen = false;
    if (OnChooseColour) {
        Chosen = OnChooseColour(Colour);
    } else {
        quint32 Classic = ARGBToColor(Colour);
        quint8 Alpha = 255;
        Chosen = TDlgColors::ExecuteWithAlpha(Classic, Alpha, window());
        Colour = (quint32(Alpha) << 24) | (ColorToARGB(Classic) & 0xFFFFFFu);
    }
    if (!Chosen)
        return;
    const int At = Grid->Current();
    if (Insert && !FList->empty())
        FList->insert(FList->begin() + At, Colour);
    else
        FList->push_back(Colour);
    Grid->SetColumns(int(FList->size()), 40, false);
    Grid->SetCurrent(Insert ? At : int(FList->size()) - 1);
    ShowCurrent();
    Changed();
}

void TColorListEditor::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange && BtnDelete)
        BtnDelete->setEnabled(isEnabled() && FList && FList->size() > 1);
}

// ---------------------------------------------------------------------------

template <class F> auto TCharTableEditor::WithPoints(F&& Do) const
{
    if (FQPoints)
        return Do(*FQPoints);
    return Do(*FPoints);
}

TCharTableEditor::TCharTableEditor(QWidget* Parent, bool Offsets, int CurrentDecimals, const QString& CurrentLabel)
    : QWidget(Parent), FOffsets(Offsets)
{
    Panel = new TVarnCheckPanel(this);
    Panel->setObjectName(Offsets ? QStringLiteral("CPOffset") : QStringLiteral("CPRotate"));
    Panel->SetCaption(Offsets ? QStringLiteral("Zeichen einzeln verschieben:") : QStringLiteral("Zeichen einzeln drehen:"));
    Grid = new TEntryGrid(Panel, Offsets ? "DGOffsets" : "DGRotates", Offsets ? 2 : 1);
    if (Offsets) {
        FIMax = MakeFloatInput(Panel, "FIMaxOffsetX", 0, 9.9, 0.1, 1);
        FIMaxY = MakeFloatInput(Panel, "FIMaxOffsetY", 0, 9.9, 0.1, 1);
        FIAkt = MakeFloatInput(Panel, "FIAktOffsetX", -9.9, 9.9, 0.1, 1);
        FIAktY = MakeFloatInput(Panel, "FIAktOffsetY", -9.9, 9.9, 0.1, 1);
    } else {
        FIMax = MakeFloatInput(Panel, "FIMaxRotate", 0, 25, 1, 0);
        FIAkt = MakeFloatInput(Panel, "FIAktRotate", -25, 25, 0.1, CurrentDecimals);
    }
    const QString P = Offsets ? QStringLiteral("Off") : QStringLiteral("Rot");
    BtnInsert = ListButton(Panel, QStringLiteral("Btn") + P + QStringLiteral("Insert"), bkArrowDown,
                           QStringLiteral("Einfügen eines weiteren Wertes\nan die aktuell ausgewählte Stelle"));
    BtnAdd = ListButton(Panel, QStringLiteral("Btn") + P + QStringLiteral("Add"), bkNew,
                        QStringLiteral("Hinzufügen eines weiteren Wertes"));
    BtnDelete = ListButton(Panel, QStringLiteral("Btn") + P + QStringLiteral("Delete"), bkDelete,
                           QStringLiteral("Entfernt den aktuellen Wert"));
    BtnAnzahl = TextButton(Panel, QStringLiteral("Btn") + P + QStringLiteral("Anzahl"),
                           QStringLiteral("Werteanzahl = Zeichenanzahl"));
    BtnZufall = TextButton(Panel, QStringLiteral("Btn") + P + QStringLiteral("Zufall"),
                           Offsets ? QStringLiteral("Zufälliger Versatz") : QStringLiteral("Zufällige Drehung"));

    auto* G = new QGridLayout(Panel);
    G->setContentsMargins(8, 22, 8, 8);
    G->addWidget(Grid, 0, 0, 1, 7);
    G->addWidget(new QLabel(Offsets ? QStringLiteral("Max. zufälliger Versatz (h/v):")
                                    : QStringLiteral("Max. zufällige Drehung"), Panel), 1, 0);
    G->addWidget(FIMax, 1, 1);
    if (Offsets)
        G->addWidget(FIMaxY, 1, 2);
    else
        G->addWidget(new QLabel(QStringLiteral("Grad"), Panel), 1, 2);
    G->addWidget(new QLabel(CurrentLabel, Panel), 1, 3);
    G->addWidget(FIAkt, 1, 4);
    if (Offsets)
        G->addWidget(FIAktY, 1, 5);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(BtnInsert);
    Buttons->addWidget(BtnAdd);
    Buttons->addWidget(BtnDelete);
    Buttons->addStretch(1);
    Buttons->addWidget(BtnAnzahl);
    Buttons->addWidget(BtnZufall);
    G->addLayout(Buttons, 2, 0, 1, 7);
    G->setColumnStretch(6, 1);
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    Outer->addWidget(Panel);

    for (TFloatInput* Input : {FIMax, FIMaxY, FIAkt, FIAktY})
        if (Input) {
            Input->SetAutoRange(false);
            Input->OnChangeText = [this](QObject*) {
                if (OnTextInput)
                    OnTextInput();
            };
        }

    Grid->OnDrawCell = [this](QPainter& Painter, const QRect& Cell, int Row, int Column, bool Selected) {
        const bool Enabled = Grid->isEnabled();
        const QPalette& Pal = Grid->palette();
        const bool Highlight = Enabled && Selected && (FOffsets || Row == 0);
        Painter.fillRect(Cell, Highlight ? Pal.color(QPalette::Highlight) : Pal.color(QPalette::Base));
        Painter.setPen(!Enabled ? QColor(Qt::gray) : Highlight ? Pal.color(QPalette::HighlightedText) : Pal.color(QPalette::Text));
        const TGPPointF V = Entry(Column);
        Painter.drawText(Cell.adjusted(2, 2, -2, -2), Qt::AlignRight | Qt::AlignVCenter,
                         Format("%.01f", double(Row == 0 ? V.X : V.Y)));
    };
    Grid->OnMoveEntry = [this](int From, int To) {
        if (FOffsets && HasPoints())
            WithPoints([&](auto& L) { MoveEntry(L, From, To); });
        else if (FAngles)
            MoveEntry(*FAngles, From, To);
        Grid->SetCurrent(To);
        ShowCurrent();
        Changed();
    };
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { ShowCurrent(); });
    connect(Panel, &TVarnCheckPanel::CheckedChanged, this, [this] {
        Grid->viewport()->update();
        BtnDelete->setEnabled(Panel->Checked() && Count() > 1);
        if (FLoading || !FUse)
            return;
        *FUse = Panel->Checked();
        Changed();
    });
    FIMax->OnChangeValue = [this](QObject*) {
        if (FLoading || !FMax)
            return;
        *FMax = float(FIMax->Value());
        if (OnMaxChange)
            OnMaxChange();
    };
    if (FIMaxY)
        FIMaxY->OnChangeValue = [this](QObject*) {
            if (FLoading || !FMaxY)
                return;
            *FMaxY = float(FIMaxY->Value());
            if (OnMaxChange)
                OnMaxChange();
        };
    const auto CurrentChanged = [this](QObject*) {
        if (FLoading || Count() == 0)
            return;
        SetEntry(Grid->Current(), TGPPointF(float(FIAkt->Value()), FIAktY ? float(FIAktY->Value()) : 0.0f));
        Grid->viewport()->update();
        Changed();
    };
    FIAkt->OnChangeValue = CurrentChanged;
    if (FIAktY)
        FIAktY->OnChangeValue = CurrentChanged;
    connect(BtnInsert, &TCustomSpeedBtn::Clicked, this, [this] { AddEntry(true); });
    connect(BtnAdd, &TCustomSpeedBtn::Clicked, this, [this] { AddEntry(false); });
    connect(BtnDelete, &TCustomSpeedBtn::Clicked, this, [this] {
        if (Count() <= 1)
            return;
        const int At = Grid->Current();
        if (FOffsets)
            WithPoints([At](auto& L) { L.erase(L.begin() + At); });
        else
            FAngles->erase(FAngles->begin() + At);
        AfterCountChange();
        Changed();
    });
    connect(BtnAnzahl, &QPushButton::clicked, this, [this] {
        if (!FAngles && !HasPoints())
            return;
        const int N = OnCharCount ? OnCharCount() : 4;
        const int Old = Count();
        if (N == Old)
            return;
        if (FOffsets)
            WithPoints([N](auto& L) { L.resize(size_t(N)); });
        else
            FAngles->resize(size_t(N));
        for (int I = Old; I < N; ++I)
            SetEntry(I, RandomEntry());
        AfterCountChange();
        Changed();
    });
    connect(BtnZufall, &QPushButton::clicked, this, [this] {
        for (int I = 0; I < Count(); ++I)
            SetEntry(I, RandomEntry());
        ShowCurrent();
        Grid->viewport()->update();
        Changed();
    });
}

void TCharTableEditor::LoadRotations(std::vector<float>* List, bool* Use, float* Max)
{
    FLoading = true;
    FAngles = List;
    FUse = Use;
    FMax = Max;
    Panel->SetChecked(*Use);
    // A panel checked while it was off stays off by itself.
    Panel->SetEnabled(true);
    FIMax->SetValue(*Max);
    AfterCountChange();
    Grid->SetCurrent(0);
    ShowCurrent();
    FLoading = false;
}

void TCharTableEditor::LoadOffsets(std::vector<TGPPointF>* List, bool* Use, float* MaxX, float* MaxY)
{
    FPoints = List;
    FQPoints = nullptr;
    LoadOffsetSettings(Use, MaxX, MaxY);
}

void TCharTableEditor::LoadOffsets(std::vector<QPointF>* List, bool* Use, float* MaxX, float* MaxY)
{
    FQPoints = List;
    FPoints = nullptr;
    LoadOffsetSettings(Use, MaxX, MaxY);
}

void TCharTableEditor::LoadOffsetSettings(bool* Use, float* MaxX, float* MaxY)
{
    FLoading = true;
    FUse = Use;
    FMax = MaxX;
    FMaxY = MaxY;
    Panel->SetChecked(*Use);
    // A panel checked while it was off stays off by itself.
    Panel->SetEnabled(true);
    FIMax->SetValue(*MaxX);
    FIMaxY->SetValue(*MaxY);
    AfterCountChange();
    Grid->SetCurrent(0);
    ShowCurrent();
    FLoading = false;
}

int TCharTableEditor::Count() const
{
    if (FOffsets)
        return HasPoints() ? WithPoints([](auto& L) { return int(L.size()); }) : 0;
    return FAngles ? int(FAngles->size()) : 0;
}

TGPPointF TCharTableEditor::RandomEntry() const
{
    if (FOffsets)
        return TGPPointF(RandomSpread(FMax ? *FMax : 0), RandomSpread(FMaxY ? *FMaxY : 0));
    return TGPPointF(RandomSpread(FMax ? *FMax : 0), 0);
}

TGPPointF TCharTableEditor::Entry(int Index) const
{
    if (Index < 0 || Index >= Count())
        return {};
    if (FOffsets)
        return WithPoints([Index](auto& L) { return ToGP(L[size_t(Index)]); });
    return TGPPointF((*FAngles)[size_t(Index)], 0);
}

void TCharTableEditor::SetEntry(int Index, const TGPPointF& V)
{
    if (Index < 0 || Index >= Count())
        return;
    if (FOffsets)
        WithPoints([Index, &V](auto& L) {
            using P = std::decay_t<decltype(L[0])>;
            L[size_t(Index)] = P(V.X, V.Y);
        });
    else
        (*FAngles)[size_t(Index)] = V.X;
}

void TCharTableEditor::ShowCurrent()
{
    BtnDelete->setEnabled(Panel->Checked() && Count() > 1);
    if (Count() == 0)
        return;
    const bool Was = FLoading;
    FLoading = true;
    const TGPPointF V = Entry(std::min(Grid->Current(), Count() - 1));
    FIAkt->SetValue(V.X);
    if (FIAktY)
        FIAktY->SetValue(V.Y);
    Grid->viewport()->update();
    FLoading = Was;
}

void TCharTableEditor::AfterCountChange()
{
    Grid->SetColumns(Count(), FOffsets ? 64 : 40, true);
    ShowCurrent();
}

void TCharTableEditor::Changed()
{
    if (OnChange)
        OnChange();
}

void TCharTableEditor::AddEntry(bool Insert)
{
    if (!FAngles && !HasPoints())
        return;
    const TGPPointF V = RandomEntry();
    const int At = Grid->Current();
    const bool InsertHere = Insert && Count() > 0;
    if (FOffsets) {
        WithPoints([&](auto& L) {
            using P = std::decay_t<decltype(L[0])>;
            if (InsertHere)
                L.insert(L.begin() + At, P(V.X, V.Y));
            else
                L.push_back(P(V.X, V.Y));
        });
    } else {
        if (InsertHere)
            FAngles->insert(FAngles->begin() + At, V.X);
        else
            FAngles->push_back(V.X);
    }
    Grid->SetColumns(Count(), FOffsets ? 64 : 40, true);
    Grid->SetCurrent(InsertHere ? At : Count() - 1);
    ShowCurrent();
    Changed();
}

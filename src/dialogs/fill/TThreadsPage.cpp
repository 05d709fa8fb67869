#include "dialogs/fill/TThreadsPage.h"
#include "controls/TEditGrid.h"

#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "fills/TPatternThreads.h"
#include "foundation/drawing/GdiPStuff.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

TPatternThreads& AsThreads(void* Target)
{
    return *static_cast<TPatternThreads*>(Target);
}

// An integer setting of the threads; the texture is laid out anew.
template <class V>
std::pair<TPatternRowsPage::TGet, TPatternRowsPage::TSet> Setting(V TPatternThreads::*Field)
{
    return {[Field](void* P) { return double(AsThreads(P).*Field); },
            [Field](void* P, double Value) {
                AsThreads(P).*Field = V(Value);
                AsThreads(P).Regenerate();
            }};
}

} // namespace

TThreadsPage::TThreadsPage(QWidget* Parent) : TPatternRowsPage(Parent)
{
    setObjectName(QStringLiteral("PageFaeden"));
    QGroupBox* Texture = AddGroup(QStringLiteral("Muster:"));
    const auto Int = [this](QGroupBox* G, const char* Name, const QString& Label, int Min, int Max, auto Field,
                            const QString& Unit = QString()) {
        auto [Get, Set] = Setting(Field);
        AddInt(G, Name, Label, Min, Max, Get, Set, Unit);
    };
    const QString Px = QStringLiteral("Px");
    Int(Texture, "IIThreadsGroesse", QStringLiteral("Mustergröße:"), 64, 1024, &TPatternThreads::Size, Px);
    Int(Texture, "IIThreadsLaenge", QStringLiteral("max. Fadenlänge:"), 50, 1000, &TPatternThreads::MaxLength, Px);
    Int(Texture, "IIThreadsAnzahl", QStringLiteral("Anzahl Fäden:"), 50, 10000, &TPatternThreads::Count);
    auto [BentGet, BentSet] = Setting(&TPatternThreads::Bent);
    AddChoice(Texture, QString(),
              {{"RBThreadsGerade", QStringLiteral("Gerade Fäden")}, {"RBThreadsGebogen", QStringLiteral("Gebogene Fäden")}},
              BentGet, BentSet);
    QGroupBox* Straight = AddGroup(QStringLiteral("Gerade Fäden:"));
    Straight->setObjectName(QStringLiteral("PnThreadsGerade"));
    AddInt(
        Straight, "IIThreadsDrehung", QStringLiteral("Drehung:"), 0, 360,
        [](void* P) { return double(qRound(double(AsThreads(P).Rotation))); },
        [](void* P, double V) {
            AsThreads(P).Rotation = V;
            AsThreads(P).Regenerate();
        });
    Int(Straight, "IIThreadsAbweichung", QStringLiteral("Abweichung:"), 0, 45, &TPatternThreads::Deviation);
    Int(Straight, "IIThreadsDicke", QStringLiteral("Fadendicke:"), 1, 10, &TPatternThreads::Thickness, Px);
    auto [CrossGet, CrossSet] = Setting(&TPatternThreads::Cross);
    AddCheck(Straight, "CBThreadsQuer", QStringLiteral("Querfäden"), CrossGet, CrossSet);
    auto [SpreadGet, SpreadSet] = Setting(&TPatternThreads::Spread);
    AddCheck(Straight, "CBThreadsZufall", QStringLiteral("Spreizung"), SpreadGet, SpreadSet);

    NewGroupRow();
    QGroupBox* Bent = AddGroup(QStringLiteral("Gebogene Fäden:"));
    Bent->setObjectName(QStringLiteral("PnThreadsGebogen"));
    Int(Bent, "IIThreadsRundung", QStringLiteral("Rundung:"), 0, 360, &TPatternThreads::Curvature);
    QGroupBox* Colours = AddGroup(QStringLiteral("Fädenfarbe(n):"));
    DGThreadsColors = new TEditGrid(1, 0, Colours);
    DGThreadsColors->setObjectName(QStringLiteral("DGThreadsColors"));
    DGThreadsColors->horizontalHeader()->setDefaultSectionSize(36);
    DGThreadsColors->verticalHeader()->hide();
    DGThreadsColors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DGThreadsColors->setFixedHeight(56);
    DGThreadsColors->setSelectionMode(QAbstractItemView::NoSelection);
    CBThreadsCurrentColor = new TVarnColorBox(Colours);
    CBThreadsCurrentColor->setObjectName(QStringLiteral("CBThreadsCurrentColor"));
    CBThreadsCurrentColor->setMinimumSize(90, 24);
    BtnThreadsColorAppend = new QPushButton(QStringLiteral("+"), Colours);
    BtnThreadsColorAppend->setObjectName(QStringLiteral("BtnThreadsColorAppend"));
    BtnThreadsColorAppend->setToolTip(QStringLiteral("Hinzufügen einer weiteren Farbe"));
    BtnThreadsColorDelete = new QPushButton(QStringLiteral("−"), Colours);
    BtnThreadsColorDelete->setObjectName(QStringLiteral("BtnThreadsColorDelete"));
    BtnThreadsColorDelete->setToolTip(QStringLiteral("Entfernt die aktuelle Farbe"));
    BtnThreadsUpdate = new QPushButton(QStringLiteral("Muster neu erzeugen"), Colours);
    BtnThreadsUpdate->setObjectName(QStringLiteral("BtnThreadsUpdate"));
    auto* Grid = static_cast<QGridLayout*>(Colours->layout());
    DGThreadsColors->setMinimumWidth(110);
    BtnThreadsColorAppend->setFixedWidth(28);
    BtnThreadsColorDelete->setFixedWidth(28);
    Grid->addWidget(DGThreadsColors, 0, 0, 2, 1);
    Grid->addWidget(BtnThreadsColorAppend, 0, 1);
    Grid->addWidget(BtnThreadsColorDelete, 1, 1);
    Grid->addWidget(new QLabel(QStringLiteral("Aktuell ausgewählte Farbe:"), Colours), 0, 2);
    Grid->addWidget(CBThreadsCurrentColor, 1, 2);
    Grid->addWidget(BtnThreadsUpdate, 0, 3, 2, 1);

    connect(DGThreadsColors, &QTableWidget::currentCellChanged, this, [this](int, int Column) {
        if (Threads() && Column >= 0)
            CBThreadsCurrentColor->SetARGB(Threads()->GetColor(Column));
    });
    connect(BtnThreadsColorAppend, &QPushButton::clicked, this, [this] {
        quint32 Colour = 0;
        if (!Threads() || !TDlgColors::Execute(Colour, false, window()))
            return;
        Threads()->AddColor(ColorToARGB(Colour));
        ShowColours(Threads()->ColorCount() - 1);
        Regenerate();
    });
    connect(BtnThreadsColorDelete, &QPushButton::clicked, this, [this] {
        const int Column = DGThreadsColors->currentColumn();
        if (!Threads() || Threads()->ColorCount() <= 1 || Column < 0)
            return;
        Threads()->DeleteColor(Column);
        ShowColours(std::min(Column, Threads()->ColorCount() - 1));
        Regenerate();
    });
    CBThreadsCurrentColor->OnBtnClick = [this](QObject*, quint32& Color, quint8&, bool& Chosen) {
        Chosen = TDlgColors::Execute(Color, false, window());
    };
    CBThreadsCurrentColor->OnChanged = [this](TVarnColorBox*) {
        const int Column = DGThreadsColors->currentColumn();
        if (!Threads() || Column < 0)
            return;
        Threads()->SetColor(Column, ColorToARGB(CBThreadsCurrentColor->GetARGB() & 0xFFFFFF));
        ShowColours(Column);
        Regenerate();
    };
    connect(BtnThreadsUpdate, &QPushButton::clicked, this, &TThreadsPage::Regenerate);
    OnUpdate = [this, Straight, Bent] {
        if (!Threads())
            return;
        Straight->setEnabled(!Threads()->Bent);
        Bent->setEnabled(Threads()->Bent);
        findChild<QWidget*>(QStringLiteral("CBThreadsZufall"))
            ->setEnabled(Threads()->Thickness >= 2 && Threads()->Deviation > 0);
    };
}

TPatternThreads* TThreadsPage::Threads() const
{
    return static_cast<TPatternThreads*>(Target());
}

void TThreadsPage::LoadPattern(TPatternBasic& Pattern)
{
    TPatternRowsPage::LoadPattern(Pattern);
    ShowColours(0);
}

void TThreadsPage::ShowColours(int Current)
{
    const QSignalBlocker Quiet(CBThreadsCurrentColor);
    DGThreadsColors->setColumnCount(Threads()->ColorCount());
    for (int I = 0; I < Threads()->ColorCount(); ++I) {
        auto* Cell = new QTableWidgetItem;
        const ARGB C = Threads()->GetColor(I);
        Cell->setBackground(QColor(qRed(C), qGreen(C), qBlue(C)));
        DGThreadsColors->setHorizontalHeaderItem(I, new QTableWidgetItem(QStringLiteral("%1.").arg(I + 1)));
        DGThreadsColors->setItem(0, I, Cell);
    }
    DGThreadsColors->setCurrentCell(0, Current);
    CBThreadsCurrentColor->SetARGB(Threads()->GetColor(Current));
    BtnThreadsColorDelete->setEnabled(Threads()->ColorCount() > 1);
}

void TThreadsPage::Regenerate()
{
    if (!Threads())
        return;
    Threads()->Regenerate();
    Changed();
}

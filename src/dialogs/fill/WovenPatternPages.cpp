#include "dialogs/fill/WovenPatternPages.h"

#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "dialogs/fill/TFraFuellungStoffStreifen.h"
#include "dialogs/fill/TFraFuellungTartanBand.h"
#include "dialogs/fill/TStripeRows.h"
#include "fills/TPatternVichy.h"
#include "foundation/messages/TExtDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TPatternVichy& AsVichy(void* Target)
{
    return *static_cast<TPatternVichy*>(Target);
}

TPatternTartan& AsTartan(void* Target)
{
    return *static_cast<TPatternTartan*>(Target);
}

// The weave buttons: hatch style of each, and the brush its picture shows.
struct TWeave
{
    const char* Suffix;
    int HatchStyle;
    Qt::BrushStyle Picture;
};
const TWeave Weaves[] = {
    {"Solid", 53, Qt::SolidPattern},     {"Hatch50", 12, Qt::Dense4Pattern}, {"Downward", 20, Qt::FDiagPattern},
    {"Upward", 21, Qt::BDiagPattern},    {"Vert", 26, Qt::VerPattern},       {"Horz", 27, Qt::HorPattern},
};

// The six weave buttons named Prefix followed by their suffix; a hatch style
// without a button leaves them all up.
void AddWeaveChoice(TPatternRowsPage* Page, QGroupBox* Group, const QString& Label, const QByteArray& Prefix)
{
    std::vector<QByteArray> Names;
    for (const TWeave& W : Weaves)
        Names.push_back(Prefix + W.Suffix);
    std::vector<std::pair<const char*, QString>> Buttons;
    for (const QByteArray& Name : Names)
        Buttons.emplace_back(Name.constData(), QString());
    Page->AddChoice(
        Group, Label, Buttons,
        [](void* P) {
            const int Style = static_cast<TPatternWoven*>(P)->HatchStyle;
            for (int I = 0; I < int(std::size(Weaves)); ++I)
                if (Weaves[I].HatchStyle == Style)
                    return double(I);
            return -1.0;
        },
        [](void* P, double V) {
            if (V >= 0 && V < double(std::size(Weaves)))
                static_cast<TPatternWoven*>(P)->HatchStyle = Weaves[int(V)].HatchStyle;
        });
    for (size_t I = 0; I < Names.size(); ++I) {
        auto* B = Group->findChild<QToolButton*>(QString::fromLatin1(Names[I]));
        QPixmap Picture(16, 16);
        Picture.fill(Qt::white);
        QPainter P(&Picture);
        P.fillRect(Picture.rect(), QBrush(Qt::black, Weaves[I].Picture));
        P.end();
        B->setIcon(QIcon(Picture));
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Gingham

TVichyPage::TVichyPage(QWidget* Parent) : TPatternRowsPage(Parent)
{
    setObjectName(QStringLiteral("PageVichy"));
    QGroupBox* Main = AddGroup(QStringLiteral("Muster:"));
    CBVichyMuster = AddList(
        Main, "CBVichyMuster", QStringLiteral("Musterart:"),
        {QStringLiteral("Nur horizontale Streifen"), QStringLiteral("Nur vertikale Streifen"),
         QStringLiteral("Karos nur mit horizontalen Streifen"), QStringLiteral("Karos nur mit vertikalen Streifen"),
         QStringLiteral("Karos mit horz. und vert. Streifen")},
        [](void* P) { return double(AsVichy(P).Mode); }, [](void* P, double V) { AsVichy(P).Mode = quint8(V); });
    AddWeaveChoice(this, Main, QStringLiteral("Streifen:"), "BtnVichy");
    QGroupBox* Turn = AddGroup(QStringLiteral("Drehung:"));
    FIVichyDrehung = AddFloat(
        Turn, "FIVichyDrehung", QStringLiteral("Drehung:"), -180, 180,
        [](void* P) { return double(AsVichy(P).Angle); }, [](void* P, double V) { AsVichy(P).Angle = float(V); },
        QStringLiteral("°"));
    FIVichyDrehung->SetPrecision(0);
    FIVichyDrehung->SetIncrement(3);
    AddValueButtons(Turn, FIVichyDrehung,
                    {{"BtnVichyDrehungM90", -90},
                     {"BtnVichyDrehungM45", -45},
                     {"BtnVichyDrehung0", 0},
                     {"BtnVichyDrehungP45", 45},
                     {"BtnVichyDrehungP90", 90}});
    AddCheck(
        Turn, "CBVichyOpaque", QStringLiteral("Ohne Transparenz"), [](void* P) { return double(AsVichy(P).Opaque); },
        [](void* P, double V) { AsVichy(P).Opaque = V != 0; });

    PCVichyStripes = new QTabWidget(this);
    PCVichyStripes->setObjectName(QStringLiteral("PCVichyStripes"));
    PCVichyStripes->setMinimumHeight(190);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, PCVichyStripes, 1);
    // One tab per stripe list; H selects the horizontal list's fields.
    const auto StripeTab = [this](bool H, TStripeRows*& Rows, QPushButton*& Add) {
        auto* Tab = new QWidget;
        const QString S = H ? QStringLiteral("H") : QStringLiteral("V");
        Tab->setObjectName(H ? QStringLiteral("TSVichyHStreifen") : QStringLiteral("TSVichyVStreifen"));
        PCVichyStripes->addTab(Tab, H ? QStringLiteral("Horizontale Streifen") : QStringLiteral("Vertikale Streifen"));
        auto* Row = new QHBoxLayout(Tab);
        Row->setContentsMargins(2, 2, 2, 2);
        QGroupBox* Common = AddGroup(QStringLiteral("Alle Streifen mit ..."), Row);
        const QByteArray N = S.toLatin1();
        AddCheck(
            Common, ("CPVichySameSizes" + N).constData(), QStringLiteral("gleicher Breite:"),
            [H](void* P) { return double(H ? AsVichy(P).HSameWidth : AsVichy(P).VSameWidth); },
            [H](void* P, double V) { (H ? AsVichy(P).HSameWidth : AsVichy(P).VSameWidth) = V != 0; });
        AddFloat(
            Common, ("FIVichySameSize" + N).constData(), QString(), 1, 100,
            [H](void* P) { return (H ? AsVichy(P).HCommonWidth : AsVichy(P).VCommonWidth) / 10.0; },
            [H](void* P, double V) { (H ? AsVichy(P).HCommonWidth : AsVichy(P).VCommonWidth) = float(V * 10); },
            QStringLiteral("mm"));
        AddCheck(
            Common, ("CPVichySameGaps" + N).constData(), QStringLiteral("gleichem Abstand:"),
            [H](void* P) { return double(H ? AsVichy(P).HSameGap : AsVichy(P).VSameGap); },
            [H](void* P, double V) { (H ? AsVichy(P).HSameGap : AsVichy(P).VSameGap) = V != 0; });
        AddFloat(
            Common, ("FIVichySameGap" + N).constData(), QString(), 0, 100,
            [H](void* P) { return (H ? AsVichy(P).HCommonGap : AsVichy(P).VCommonGap) / 10.0; },
            [H](void* P, double V) { (H ? AsVichy(P).HCommonGap : AsVichy(P).VCommonGap) = float(V * 10); },
            QStringLiteral("mm"));
        AddCheck(
            Common, ("CBVichyStartGap" + N).constData(), QStringLiteral("Mit Abstand beginnen"),
            [H](void* P) { return double(H ? AsVichy(P).HStartWithGap : AsVichy(P).VStartWithGap); },
            [H](void* P, double V) { (H ? AsVichy(P).HStartWithGap : AsVichy(P).VStartWithGap) = V != 0; });

        Rows = new TStripeRows(QStringLiteral("FraFuellungStoffStreifen") + S,
                               [](QWidget* P) { return new TFraFuellungStoffStreifen(P); }, Tab);
        Rows->setObjectName(QStringLiteral("SBVichyStripes") + S);
        Rows->Count = [this, H] { return H ? Vichy()->HStripeCount() : Vichy()->VStripeCount(); };
        Rows->Item = [this, H](int I) -> void* { return H ? Vichy()->GetHStripe(I) : Vichy()->GetVStripe(I); };
        Rows->Delete = [this, H](int I) { H ? Vichy()->DeleteHStripe(I) : Vichy()->DeleteVStripe(I); };
        Rows->Exchange = [this, H](int I, int J) {
            H ? Vichy()->ExchangeHStripes(I, J) : Vichy()->ExchangeVStripes(I, J);
        };
        Rows->OnChange = [this] { Changed(); };
        Add = new QPushButton(QStringLiteral("Weiteren Streifen hinzufügen"), Tab);
        Add->setObjectName(H ? QStringLiteral("BtnVichyHAdd") : QStringLiteral("BtnVichyAddV"));
        auto* List = new QVBoxLayout;
        List->addWidget(Rows, 1);
        List->addWidget(Add, 0, Qt::AlignLeft);
        Row->addLayout(List, 1);
        connect(Add, &QPushButton::clicked, this, [this, H, Rows] {
            if (!Vichy())
                return;
            Rows->Append([this, H] {
                if (H)
                    Vichy()->AddHStripe(CopyOfLast(Vichy()->GetHStripe(Vichy()->HStripeCount() - 1)));
                else
                    Vichy()->AddVStripe(CopyOfLast(Vichy()->GetVStripe(Vichy()->VStripeCount() - 1)));
            });
        });
        return Tab;
    };
    TSVichyHStreifen = StripeTab(true, SBVichyStripesH, BtnVichyHAdd);
    TSVichyVStreifen = StripeTab(false, SBVichyStripesV, BtnVichyAddV);
    OnUpdate = [this] { ShowStripeTabs(); };
}

TPatternVichy* TVichyPage::Vichy() const
{
    return static_cast<TPatternVichy*>(Target());
}

void TVichyPage::LoadPattern(TPatternBasic& Pattern)
{
    TPatternRowsPage::LoadPattern(Pattern);
    SBVichyStripesH->Rebuild();
    SBVichyStripesV->Rebuild();
}

void TVichyPage::ShowStripeTabs()
{
    if (!Vichy())
        return;
    const int Mode = Vichy()->Mode;
    const bool H = Mode != 1 && Mode != 3;
    const bool V = Mode != 0 && Mode != 2;
    PCVichyStripes->setTabVisible(0, H);
    PCVichyStripes->setTabVisible(1, V);
    if (!V)
        PCVichyStripes->setCurrentIndex(0);
    else if (!H)
        PCVichyStripes->setCurrentIndex(1);
}

// ---------------------------------------------------------------------------
// Tartan

TTartanPage::TTartanPage(QWidget* Parent) : TPatternRowsPage(Parent)
{
    setObjectName(QStringLiteral("PageTartan"));
    QGroupBox* Main = AddGroup(QStringLiteral("Drehung:"));
    FITartanAngle = AddFloat(
        Main, "FITartanAngle", QStringLiteral("Drehung:"), 0, 89, [](void* P) { return double(AsTartan(P).Angle); },
        [](void* P, double V) { AsTartan(P).Angle = float(V); }, QStringLiteral("°"));
    FITartanAngle->SetPrecision(0);
    AddValueButtons(Main, FITartanAngle, {{"BtnTartanAngle0", 0}, {"BtnTartanAngle45", 45}});
    QGroupBox* Weave = AddGroup(QStringLiteral("Muster:"));
    AddWeaveChoice(this, Weave, QStringLiteral("Musterung:"), "BtnTartan");
    AddCheck(
        Weave, "CBTartanOpaque", QStringLiteral("Ohne\nTransparenz"), [](void* P) { return double(AsTartan(P).Opaque); },
        [](void* P, double V) { AsTartan(P).Opaque = V != 0; });

    PCTartanBands = new QTabWidget(this);
    PCTartanBands->setObjectName(QStringLiteral("PCTartanBands"));
    TSTartanBandNew = new QWidget;
    TSTartanBandNew->setObjectName(QStringLiteral("TSTartanBandNew"));
    PCTartanBands->addTab(TSTartanBandNew, QStringLiteral("Band hinzufügen"));
    PCTartanBands->setMinimumHeight(200);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, PCTartanBands, 1);
    connect(PCTartanBands, &QTabWidget::currentChanged, this, [this](int Index) {
        if (FBuilding)
            return;
        if (PCTartanBands->widget(Index) == TSTartanBandNew)
            AskForNewBand();
        else
            FLastBandPage = Index;
    });

    FDlgDeleteTartanBand = std::make_unique<TExtDialog>(this);
    FDlgDeleteTartanBand->Title = QStringLiteral("Löschen?");
    FDlgDeleteTartanBand->Info = {QStringLiteral("Wollen Sie das angezeigte Band"), QStringLiteral("wirklich löschen?")};
    FDlgDeleteTartanBand->DialogType = mtConfirmation;
    FDlgDeleteTartanBand->SetBtnSystem(mbYes | mbNo);
    FDlgDeleteTartanBand->SetBtnDefault(2);
}

TTartanPage::~TTartanPage() = default;

TPatternTartan* TTartanPage::Tartan() const
{
    return static_cast<TPatternTartan*>(Target());
}

void TTartanPage::LoadPattern(TPatternBasic& Pattern)
{
    TPatternRowsPage::LoadPattern(Pattern);
    RebuildBands();
}

void TTartanPage::RebuildBands()
{
    FBuilding = true;
    PCTartanBands->setCurrentWidget(TSTartanBandNew);
    for (TFraFuellungTartanBand* Band : FBands)
        delete Band->parentWidget();
    FBands.clear();
    for (int I = 0; I < Tartan()->BandCount(); ++I)
        AddBandPage(I);
    ReloadBands();
    PCTartanBands->setCurrentIndex(0);
    FLastBandPage = 0;
    FBuilding = false;
}

TFraFuellungTartanBand* TTartanPage::AddBandPage(int Index)
{
    auto* Page = new QWidget;
    Page->setProperty("Tag", Index);
    auto* Frame = new TFraFuellungTartanBand(Page);
    Frame->setObjectName(QStringLiteral("FraTartanBand%1").arg(Index));
    auto* L = new QVBoxLayout(Page);
    L->setContentsMargins(0, 0, 0, 0);
    L->addWidget(Frame);
    PCTartanBands->insertTab(Index, Page, QStringLiteral("Band %1").arg(Index + 1));
    FBands.insert(FBands.begin() + Index, Frame);
    Frame->OnChange = [this] { Changed(); };
    const auto Move = [this](int From, int To) {
        if (From < 0 || To < 0 || From >= Tartan()->BandCount() || To >= Tartan()->BandCount())
            return;
        Tartan()->ExchangeBands(From, To);
        ReloadBands();
        Changed();
    };
    Frame->OnMoveLeft = [Move](int I) { Move(I, I - 1); };
    Frame->OnMoveRight = [Move](int I) { Move(I, I + 1); };
    Frame->OnDelete = [this](int I) {
        if (Tartan()->BandCount() <= 1 || FDlgDeleteTartanBand->Execute() != 6)
            return;
        // The band's frames go away with it: removed once the button's
        // handler has returned.
        QMetaObject::invokeMethod(this, [this, I] { DeleteBand(I); }, Qt::QueuedConnection);
    };
    return Frame;
}

void TTartanPage::ReloadBands()
{
    const int N = Tartan()->BandCount();
    for (int I = 0; I < int(FBands.size()) && I < N; ++I) {
        FBands[size_t(I)]->LoadBand(Tartan()->GetBand(I), I, N);
        PCTartanBands->setTabText(I, QStringLiteral("Band %1").arg(I + 1));
    }
}

void TTartanPage::DeleteBand(int Index)
{
    if (!Tartan() || Index < 0 || Index >= Tartan()->BandCount() || Tartan()->BandCount() <= 1)
        return;
    FBuilding = true;
    Tartan()->DeleteBand(Index);
    TFraFuellungTartanBand* Last = FBands.back();
    FBands.pop_back();
    delete Last->parentWidget();
    if (PCTartanBands->currentWidget() == TSTartanBandNew)
        PCTartanBands->setCurrentIndex(int(FBands.size()) - 1);
    FLastBandPage = PCTartanBands->currentIndex();
    FBuilding = false;
    ReloadBands();
    Changed();
}

void TTartanPage::AskForNewBand()
{
    if (!Tartan())
        return;
    const TPatternTartanBand* Last = Tartan()->LastBand();
    const ARGB Was = Last ? Last->Colour : TPatternTartanBand(0x90008000).Colour;
    quint32 Colour = ARGBToColor(Was);
    quint8 Alpha = quint8(Was >> 24);
    if (!TDlgColors::ExecuteWithAlpha(Colour, Alpha, window())) {
        FBuilding = true;
        PCTartanBands->setCurrentIndex(FLastBandPage);
        FBuilding = false;
        return;
    }
    const ARGB Chosen = MakeARGBFromColor(Alpha, Colour);
    Tartan()->AddBand(Last ? TPatternTartanBand::CreateCopyWithColor(*Last, Chosen)
                           : std::make_unique<TPatternTartanBand>(Chosen));
    FBuilding = true;
    TFraFuellungTartanBand* Frame = AddBandPage(Tartan()->BandCount() - 1);
    PCTartanBands->setCurrentWidget(Frame->parentWidget());
    FLastBandPage = PCTartanBands->currentIndex();
    FBuilding = false;
    ReloadBands();
    Changed();
}

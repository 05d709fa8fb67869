#include "dialogs/fields/TDlgFeldSammel.h"

#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "dialogs/fields/DialogWidgets.h"
#include "dialogs/fields/FeldDialogFrames.h"
#include "dialogs/fields/TDlgFeldSInhalte.h"
#include "dialogs/fill/TDlgFuellung.h"
#include "dialogs/frames/FrameControls.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraSchatten.h"
#include "dialogs/frames/TFraSchrift.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "document/TFeldSammel.h"
#include "fills/TFillInfo.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/settings/SettingsStore.h"
#include "text/TFontInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

TFeldDialogMemory SammelMemory;

// The preview of the field's fill; a double click asks for the fill.
class TFillPreview : public QWidget
{
public:
    TFillPreview(QWidget* Parent, std::function<const TFillInfo*()> Fill, std::function<void()> DoubleClicked)
        : QWidget(Parent), FFill(std::move(Fill)), FDoubleClicked(std::move(DoubleClicked))
    {
        setObjectName(QStringLiteral("PBPreview"));
        setFixedSize(120, 48);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter P(this);
        P.fillRect(rect(), Qt::white);
        TFillInfo::DrawPreview(FFill(), P, rect());
        P.setPen(palette().color(QPalette::Mid));
        P.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        if (isEnabled())
            FDoubleClicked();
    }

private:
    std::function<const TFillInfo*()> FFill;
    std::function<void()> FDoubleClicked;
};

} // namespace

TDlgFeldSammel::TDlgFeldSammel(QWidget* Parent) : TFeldDialog(SammelMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldSammel"));
    setWindowTitle(QStringLiteral("Eigenschaften des Sammelfeldes:"));
    SetHelpContext(this, 15);

    // Page 0: recordings and the separator between them.
    TSSammelInfos = new QWidget;
    TSSammelInfos->setObjectName(QStringLiteral("TSSammelInfos"));
    IIAufnAnz = MakeIntInput(TSSammelInfos, "IIAufnAnz", 0, 100, 1);
    FIAufnAbst = MakeFloatInput(TSSammelInfos, "FIAufnAbst", 0, 50, 0.1, 1);
    CBTrennLinie = new QCheckBox(QStringLiteral("Trennlinie:"), TSSammelInfos);
    CBTrennLinie->setObjectName(QStringLiteral("CBTrennLinie"));
    PnTrennerInfos = new QWidget(TSSammelInfos);
    PnTrennerInfos->setObjectName(QStringLiteral("PnTrennerInfos"));
    FITrennerDicke = MakeFloatInput(PnTrennerInfos, "FITrennerDicke", 0, 100, 0.1, 1);
    FITrennerLaenge = MakeFloatInput(PnTrennerInfos, "FITrennerLaenge", 30, 100, 1, 0);
    CBTrennerFarbe = MakePlainColourBox(PnTrennerInfos, "CBTrennerFarbe", true, [this] {
        if (Loading() || !Feld())
            return;
        Sammel()->TrennerFarbe = CBTrennerFarbe->GetARGB();
        Edited();
    });
    CBTrennerStil = MakeDashStyleBox(PnTrennerInfos, "CBTrennerStil");
    PnTrennerAusr = new QWidget(PnTrennerInfos);
    PnTrennerAusr->setObjectName(QStringLiteral("PnTrennerAusr"));
    CBTrennerAusr = new QComboBox(PnTrennerAusr);
    CBTrennerAusr->setObjectName(QStringLiteral("CBTrennerAusr"));
    CBTrennerAusr->addItems({QStringLiteral("linksbündig"), QStringLiteral("zentriert"), QStringLiteral("rechtsbündig")});
    BtnInhalte = new QPushButton(QStringLiteral("&Inhalte festlegen / bearbeiten"), TSSammelInfos);
    BtnInhalte->setObjectName(QStringLiteral("BtnInhalte"));

    QHBoxLayout* CountRow = MakeRecordingCountRow(TSSammelInfos, IIAufnAnz);
    auto* DistanceRow = new QHBoxLayout;
    DistanceRow->addWidget(Caption(QStringLiteral("Abstand zwischen den Aufnahme-Infos: "), TSSammelInfos));
    DistanceRow->addWidget(FIAufnAbst);
    DistanceRow->addWidget(Caption(QStringLiteral("mm"), TSSammelInfos));
    DistanceRow->addStretch(1);
    auto* AlignRow = new QHBoxLayout(PnTrennerAusr);
    AlignRow->setContentsMargins(0, 0, 0, 0);
    AlignRow->addWidget(Caption(QStringLiteral("Ausrichtung:"), PnTrennerAusr));
    AlignRow->addWidget(CBTrennerAusr);
    QGridLayout* SeparatorGrid = LayOutSeparatorSettings(PnTrennerInfos, FITrennerDicke, CBTrennerFarbe,
                                                         QStringLiteral("Länge :"), FITrennerLaenge, CBTrennerStil);
    SeparatorGrid->addWidget(PnTrennerAusr, 2, 3, 1, 2, Qt::AlignLeft);
    auto* First = new QVBoxLayout(TSSammelInfos);
    First->addLayout(CountRow);
    First->addLayout(DistanceRow);
    First->addWidget(CBTrennLinie, 0, Qt::AlignLeft);
    First->addWidget(PnTrennerInfos);
    First->addStretch(1);
    First->addWidget(BtnInhalte, 0, Qt::AlignLeft);
    AddPage(TSSammelInfos, QStringLiteral("Eigenschaften des Sammelfeldes"), 15);

    // Page 1: the font.
    FraSchrift = new TFraSchrift;
    TSSchrift = MakeFramePage("TSSchrift", FraSchrift);
    static_cast<QVBoxLayout*>(TSSchrift->layout())->addStretch(1);
    AddPage(TSSchrift, QStringLiteral("Schrift"), 8);

    // Page 2: frames and fills of the recordings.
    TSRahmenFuellung = new QWidget;
    TSRahmenFuellung->setObjectName(QStringLiteral("TSRahmenFuellung"));
    const QString FrameKinds[4] = {QStringLiteral("Ohne"), QStringLiteral("Nur Aufnahme"),
                                   QStringLiteral("Kompletter Text"), QStringLiteral("Wie angegebene Größe")};
    const QString FillKinds[4] = {QStringLiteral("Ohne"), QStringLiteral("Nur Aufnahme  "),
                                  QStringLiteral("Kompletter Text"), QStringLiteral("Wie angegebene Größe")};
    GBRahmen = new QGroupBox(QStringLiteral("Rahmen: "), TSRahmenFuellung);
    GBRahmen->setObjectName(QStringLiteral("GBRahmen"));
    auto* FrameRow = new QHBoxLayout;
    for (int Kind = 0; Kind < 4; ++Kind) {
        RBRahmen[Kind] = new QRadioButton(FrameKinds[Kind], GBRahmen);
        RBRahmen[Kind]->setObjectName(QStringLiteral("RBRahmen%1").arg(Kind));
        FrameRow->addWidget(RBRahmen[Kind]);
        connect(RBRahmen[Kind], &QRadioButton::clicked, this, [this, Kind] { FrameKindClicked(quint8(Kind)); });
    }
    FrameRow->addStretch(1);
    PnRahmen = new QWidget(GBRahmen);
    PnRahmen->setObjectName(QStringLiteral("PnRahmen"));
    FIRahmenDicke = MakeFloatInput(PnRahmen, "FIRahmenDicke", 0.1, 30, 0.1, 1);
    CBRahmenFarbe = MakePlainColourBox(PnRahmen, "CBRahmenFarbe", false, [this] {
        if (Loading() || !Feld())
            return;
        Sammel()->RahmenFarbe = CBRahmenFarbe->GetARGB();
        Edited();
    });
    auto* FrameSettings = new QHBoxLayout(PnRahmen);
    FrameSettings->setContentsMargins(0, 0, 0, 0);
    FrameSettings->addWidget(Caption(QStringLiteral("Dicke: "), PnRahmen));
    FrameSettings->addWidget(FIRahmenDicke);
    FrameSettings->addWidget(Caption(QStringLiteral("mm"), PnRahmen));
    FrameSettings->addSpacing(16);
    FrameSettings->addWidget(Caption(QStringLiteral("Farbe:"), PnRahmen));
    FrameSettings->addWidget(CBRahmenFarbe);
    FrameSettings->addStretch(1);
    auto* FrameColumn = new QVBoxLayout(GBRahmen);
    FrameColumn->addLayout(FrameRow);
    FrameColumn->addWidget(PnRahmen);

    GBFuellung = new QGroupBox(QStringLiteral("Füllung: "), TSRahmenFuellung);
    GBFuellung->setObjectName(QStringLiteral("GBFuellung"));
    auto* FillRow = new QHBoxLayout;
    for (int Kind = 0; Kind < 4; ++Kind) {
        RBFuellung[Kind] = new QRadioButton(FillKinds[Kind], GBFuellung);
        RBFuellung[Kind]->setObjectName(QStringLiteral("RBFuellung%1").arg(Kind));
        FillRow->addWidget(RBFuellung[Kind]);
        connect(RBFuellung[Kind], &QRadioButton::clicked, this, [this, Kind] { FillKindClicked(quint8(Kind)); });
    }
    FillRow->addStretch(1);
    PnFuellung = new QWidget(GBFuellung);
    PnFuellung->setObjectName(QStringLiteral("PnFuellung"));
    PBPreview = new TFillPreview(
        PnFuellung, [this]() -> const TFillInfo* { return Feld() ? Sammel()->Fuellung.get() : nullptr; },
        [this] { ChooseFill(); });
    BtnFuellung = new QPushButton(QStringLiteral("Füllung..."), PnFuellung);
    BtnFuellung->setObjectName(QStringLiteral("BtnFuellung"));
    PnFuellungAufn = new QWidget(PnFuellung);
    PnFuellungAufn->setObjectName(QStringLiteral("PnFuellungAufn"));
    RBJedeEinzeln = new QRadioButton(QStringLiteral("Jede einzeln"), PnFuellungAufn);
    RBJedeEinzeln->setObjectName(QStringLiteral("RBJedeEinzeln"));
    RBDurchgehend = new QRadioButton(QStringLiteral("Durchgehend"), PnFuellungAufn);
    RBDurchgehend->setObjectName(QStringLiteral("RBDurchgehend"));
    auto* EachColumn = new QVBoxLayout(PnFuellungAufn);
    EachColumn->setContentsMargins(0, 0, 0, 0);
    EachColumn->addWidget(RBJedeEinzeln);
    EachColumn->addWidget(RBDurchgehend);
    auto* FillSettings = new QHBoxLayout(PnFuellung);
    FillSettings->setContentsMargins(0, 0, 0, 0);
    FillSettings->addWidget(PBPreview);
    FillSettings->addWidget(BtnFuellung, 0, Qt::AlignTop);
    FillSettings->addSpacing(16);
    FillSettings->addWidget(PnFuellungAufn);
    FillSettings->addStretch(1);
    auto* FillColumn = new QVBoxLayout(GBFuellung);
    FillColumn->addLayout(FillRow);
    FillColumn->addWidget(PnFuellung);
    auto* Third = new QVBoxLayout(TSRahmenFuellung);
    Third->addWidget(GBRahmen);
    Third->addWidget(GBFuellung);
    Third->addStretch(1);
    AddPage(TSRahmenFuellung, QStringLiteral("Rahmen + Füllung"), 167);

    // Pages 3 and 4: shadow, position and size.
    FraSchatten = new TFraSchatten;
    TSSchatten = MakeFramePage("TSSchatten", FraSchatten);
    AddPage(TSSchatten, QStringLiteral("Feldschatten"), 0);
    FraLageGroesse = new TFraLageGroesse;
    TSLageGroesse = MakeFramePage("TSLageGroesse", FraLageGroesse);
    AddPage(TSLageGroesse, QStringLiteral("Lage + Größe des Feldes"), 2);
    BuildTabMenu();
    resize(800, 460);

    // Handlers.
    for (TCustomInput* Input : std::initializer_list<TCustomInput*>{IIAufnAnz, FIAufnAbst, FITrennerDicke,
                                                                    FITrennerLaenge, FIRahmenDicke}) {
        ReportRange(Input, &MsgRangeError());
        Input->OnChangeText = [this](QObject*) {
            if (!Loading())
                FraDlgButtons->SetState(true);
        };
    }
    IIAufnAnz->OnChangeValue = [this](QObject*) {
        if (Loading() || !Feld())
            return;
        Sammel()->AufnAnz = IIAufnAnz->Value();
        Edited();
    };
    // Distances and thicknesses are kept in whole tenths of a millimetre.
    const auto Tenths = [this](TFloatInput* Input, float TFeldSammel::*Member) {
        Input->OnChangeValue = [this, Input, Member](QObject*) {
            if (Loading() || !Feld())
                return;
            Sammel()->*Member = float(Round(Input->Value() * 10));
            Edited();
        };
    };
    Tenths(FIAufnAbst, &TFeldSammel::AufnAbst);
    Tenths(FITrennerDicke, &TFeldSammel::TrennerDicke);
    Tenths(FIRahmenDicke, &TFeldSammel::RahmenDicke);
    FITrennerLaenge->OnChangeValue = [this](QObject*) {
        if (Loading() || !Feld())
            return;
        Sammel()->TrennerLaenge = float(FITrennerLaenge->Value() / 100);
        UpdateSeparatorAlignment();
        Edited();
    };
    connect(CBTrennLinie, &QCheckBox::clicked, this, [this](bool Checked) {
        if (Loading() || !Feld())
            return;
        Sammel()->Trenner = Checked;
        PnTrennerInfos->setEnabled(Checked);
        UpdateSeparatorAlignment();
        Edited();
    });
    connect(CBTrennerStil, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (Loading() || !Feld() || Index < 0)
            return;
        Sammel()->TrennerStil = quint8(Index);
        Edited();
    });
    connect(CBTrennerAusr, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (Loading() || !Feld() || Index < 0)
            return;
        Sammel()->TrennerAusr = quint8(Index);
        Edited();
    });
    for (QRadioButton* Button : {RBJedeEinzeln, RBDurchgehend})
        connect(Button, &QRadioButton::clicked, this, [this, Button] {
            if (Loading() || !Feld())
                return;
            Sammel()->FuellEinzeln = Button == RBJedeEinzeln;
            Edited();
        });
    connect(BtnFuellung, &QPushButton::clicked, this, [this] { ChooseFill(); });
    connect(BtnInhalte, &QPushButton::clicked, this, [this] { OpenContents(); });
}

TDlgFeldSammel::~TDlgFeldSammel()
{
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

TFeldSammel* TDlgFeldSammel::Sammel() const
{
    return static_cast<TFeldSammel*>(Feld());
}

void TDlgFeldSammel::Edited()
{
    Changed(ProgramSettings.DlgAutoUpdate);
}

std::unique_ptr<TFeldBasis> TDlgFeldSammel::CreateBackup() const
{
    return std::make_unique<TFeldSammel>(nullptr, nullptr, 0, 0);
}

int TDlgFeldSammel::OpeningPage(int Page) const
{
    // A field without an area has no position page: the first page then.
    return Feld() && Feld()->Bereich ? Page : pgSammelInfos;
}

void TDlgFeldSammel::ConnectFrames()
{
    const auto Report = [this](QObject*) {
        if (Feld())
            Edited();
    };
    const auto Typing = [this](QObject*) { FraDlgButtons->SetState(true); };
    FraSchrift->OnTextInput = Typing;
    FraSchrift->OnChange = [this](QObject*) {
        if (!Feld())
            return;
        Sammel()->BereichsSchrift = FraSchrift->UseAreaFont;
        Edited();
    };
    FraSchatten->OnChange = Report;

    const bool HasArea = Feld() && Feld()->Bereich;
    PageControl1->setTabVisible(pgLageGroesse, HasArea);
    if (!HasArea)
        return;
    ConnectFontPositionFrame(*this, *FraLageGroesse, false, *FraSchrift,
                             [this]() -> const TFontInfo& { return Sammel()->GetBereichFont(); });
    // The collection field turns with nothing; the whole frame's geometry
    // is written on a change of size.
    FraLageGroesse->OnAngleChange = nullptr;
}

void TDlgFeldSammel::FillControls()
{
    TFeldSammel* F = Sammel();
    IIAufnAnz->SetValue(F->AufnAnz);
    FIAufnAbst->SetValue(F->AufnAbst / 10);
    CBTrennLinie->setChecked(F->Trenner);
    PnTrennerInfos->setEnabled(F->Trenner);
    FITrennerDicke->SetValue(F->TrennerDicke / 10);
    FITrennerLaenge->SetValue(double(F->TrennerLaenge) * 100);
    CBTrennerFarbe->SetARGB(F->TrennerFarbe);
    CBTrennerStil->setCurrentIndex(F->TrennerStil < DashStyleCount ? F->TrennerStil : 0);
    CBTrennerAusr->setCurrentIndex(F->TrennerAusr <= 2 ? F->TrennerAusr : 1);
    UpdateSeparatorAlignment();

    const int FrameKind = F->RahmenArt <= 3 ? F->RahmenArt : 0;
    RBRahmen[FrameKind]->setChecked(true);
    PnRahmen->setEnabled(FrameKind != 0);
    FIRahmenDicke->SetValue(F->RahmenDicke / 10);
    CBRahmenFarbe->SetARGB(F->RahmenFarbe);
    const int FillKind = F->FuellArt <= 3 ? F->FuellArt : 0;
    RBFuellung[FillKind]->setChecked(true);
    PnFuellung->setEnabled(FillKind != 0);
    PnFuellungAufn->setEnabled(FillKind == 1);
    (F->FuellEinzeln ? RBJedeEinzeln : RBDurchgehend)->setChecked(true);
    PBPreview->update();

    FraSchatten->LoadShadow(&F->Schatten);
    FraSchrift->LoadFont(F->Font.get(), &F->GetBereichFont(), F->BereichsSchrift, QString());
    if (F->Bereich)
        FraLageGroesse->LoadFromField(F, false);
}

void TDlgFeldSammel::UpdateSeparatorAlignment()
{
    // The alignment matters only for a separator shorter than the field.
    PnTrennerAusr->setEnabled(CBTrennLinie->isChecked() && FITrennerLaenge->Value() < 100);
}

void TDlgFeldSammel::FrameKindClicked(quint8 Kind)
{
    if (Loading() || !Feld())
        return;
    PnRahmen->setEnabled(Kind != 0);
    Sammel()->RahmenArt = Kind;
    Edited();
}

void TDlgFeldSammel::FillKindClicked(quint8 Kind)
{
    if (Loading() || !Feld())
        return;
    Sammel()->FuellArt = Kind;
    PnFuellung->setEnabled(Kind != 0);
    PnFuellungAufn->setEnabled(Kind == 1);
    Edited();
}

void TDlgFeldSammel::ChooseFill()
{
    if (!Feld())
        return;
    if (!TDlgFuellung::Execute(*Sammel()->Fuellung, nullptr, this))
        return;
    PBPreview->update();
    Edited();
}

void TDlgFeldSammel::OpenContents()
{
    if (!Feld())
        return;
    // The collection dialog steps aside while the contents are edited and
    // comes back however that ends. QDialog's own hide would end its modal
    // loop: the window alone is hidden.
    struct TStepAside
    {
        QDialog* Dialog;
        explicit TStepAside(QDialog* D) : Dialog(D) { Dialog->QWidget::setVisible(false); }
        ~TStepAside() { Dialog->QWidget::setVisible(true); }
    };
    bool Confirmed = false;
    {
        const TStepAside Aside(this);
        Confirmed = TDlgFeldSInhalte::Execute(Sammel(), View(), parentWidget());
    }
    if (Confirmed)
        FraDlgButtons->SetState(true);
}

#include "shell/TDlgLayoutBlatt.h"

#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "dialogs/framework/RangeMessage.h"
#include "dialogs/frames/TDlgSchriften.h"
#include "dialogs/layout/TDlgKlonen.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TBlattLinien.h"
#include "document/TLayoutBlatt.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/FitScrollArea.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/TList.h"
#include "foundation/startup/ProductConstants.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPPen.h"
#include "shell/ApplyButtons.h"
#include "shell/TDlgBlattTypen.h"
#include "shell/TPreview.h"
#include "text/TFontInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The font sample: the text in the font copy (size 7) on a background that
// contrasts with the font colour, in a grey frame.
class TSampleBox : public QWidget
{
public:
    TSampleBox(TDlgLayoutBlatt* Dialog, QWidget* Parent) : QWidget(Parent), FDialog(Dialog)
    {
        setObjectName(QStringLiteral("PBSchrift"));
        setMinimumSize(220, 34);
    }

protected:
    void paintEvent(QPaintEvent*) override { FDialog->PaintSample(); }

private:
    TDlgLayoutBlatt* FDialog;
};

namespace {

// The name of a copy: the original's with "(Kopie)", numbered where the
// pool holds that name already ("Kopie" alone for an unnamed original).
QString CopyName(const TBlaetterPool& Pool, const QString& Original)
{
    auto Taken = [&Pool](const QString& Name) {
        for (int I = 0; I < Pool.Count(); ++I)
            if (Pool.Items(I)->Name.compare(Name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const QString Base = Original.trimmed();
    auto Numbered = [&Base](int N) {
        const QString Copy = N == 1 ? QStringLiteral("Kopie") : QStringLiteral("Kopie %1").arg(N);
        return Base.isEmpty() ? Copy : Base + QStringLiteral(" (") + Copy + QLatin1Char(')');
    };
    QString Name = Numbered(1);
    for (int N = 2; Taken(Name); ++N)
        Name = Numbered(N);
    return Name;
}

// Which line kinds each sheet kind can switch: cut lines, cut marks, fold
// lines.
struct TLineKinds
{
    bool Cut, Marks, Fold;
};
TLineKinds SwitchableLines(int Kind)
{
    switch (Kind) {
    case skLabel:
        return {true, false, false};
    case skInlay:
    case skKombi:
    case skBooklet:
        return {true, true, true};
    case skCover:
        return {true, true, false};
    case skSleeve:
        return {true, false, true};
    default:
        return {false, false, false};
    }
}

TFloatInput* MakeFloat(QWidget* Parent, const char* Name, double Min, double Max, double Value)
{
    auto* Input = new TFloatInput(Parent);
    Input->setObjectName(QString::fromLatin1(Name));
    Input->SetPrecision(1);
    Input->SetIncrement(0.1);
    Input->SetMin(Min);
    Input->SetMax(Max);
    Input->SetValue(Value);
    Input->SetShowScrollbar(false);
    Input->setFixedSize(70, 22);
    return Input;
}

TVarnColorBox* MakeColorBox(QWidget* Parent, const char* Name)
{
    auto* Box = new TVarnColorBox(Parent);
    Box->setObjectName(QString::fromLatin1(Name));
    Box->setFixedSize(70, 22);
    // The colour dialog without the transparent choice.
    Box->OnBtnClick = [Parent](QObject*, quint32& Color, quint8&, bool& Changed) {
        Changed = TDlgColors::Execute(Color, false, Parent);
    };
    return Box;
}

TCBPenStyles* MakeStyleBox(QWidget* Parent, const char* Name)
{
    auto* Box = new TCBPenStyles(Parent);
    Box->setObjectName(QString::fromLatin1(Name));
    Box->SetShowNames(false);
    Box->setFixedWidth(80);
    return Box;
}

QComboBox* MakeTypeBox(QWidget* Parent, const char* Name, std::initializer_list<const char*> Items)
{
    auto* Box = new QComboBox(Parent);
    Box->setObjectName(QString::fromLatin1(Name));
    for (const char* Item : Items)
        Box->addItem(QString::fromUtf8(Item));
    return Box;
}

} // namespace

TDlgLayoutBlatt::TDlgLayoutBlatt(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgLayoutBlatt"));
    setWindowTitle(QStringLiteral("Infos zum kompletten Blatt"));
    SetHelpContext(this, 158);
    setModal(true);
    FMsgRangeError = MakeRangeErrorMessage(this);

    // --- sheet kind and sheet type
    auto* GBBlatt = new QGroupBox(QStringLiteral("Blattart:"), this);
    GBBlatt->setObjectName(QStringLiteral("GBBlatt"));
    CBBlattTyp = new QComboBox(GBBlatt);
    CBBlattTyp->setObjectName(QStringLiteral("CBBlattTyp"));
    LBBlaetter = new QListWidget(GBBlatt);
    LBBlaetter->setObjectName(QStringLiteral("LBBlaetter"));
    LBBlaetter->setSortingEnabled(true);
    LBBlaetter->setMinimumWidth(300);
    Preview = new TPreview(GBBlatt);
    Preview->SetPrinterPage(false);
    Preview->SetShowPrintRect(false);
    Preview->LogicalUnitsPerMM = 10;
    Preview->SetUserPage(297, 210, 0, 0);
    Preview->SetZoom(100);
    Preview->setFixedSize(170, 200);
    Preview->OnPaint = [this](TPreview*, QPainter& Canvas) {
        if (!FSelected)
            return;
        TMyGraphics G(&Canvas, false, false);
        FSelected->DrawPreview(G);
    };
    BtnNeu = new QPushButton(QStringLiteral("Neu"), GBBlatt);
    BtnNeu->setObjectName(QStringLiteral("BtnNeu"));
    BtnAendern = new QPushButton(QStringLiteral("Ändern"), GBBlatt);
    BtnAendern->setObjectName(QStringLiteral("BtnAendern"));
    {
        auto* Grid = new QGridLayout(GBBlatt);
        auto* TypeRow = new QHBoxLayout;
        TypeRow->addWidget(new QLabel(QStringLiteral("Typ:"), GBBlatt));
        TypeRow->addWidget(CBBlattTyp, 1);
        Grid->addLayout(TypeRow, 0, 0);
        Grid->addWidget(LBBlaetter, 1, 0);
        auto* Buttons = new QHBoxLayout;
        Buttons->addWidget(BtnNeu);
        Buttons->addWidget(BtnAendern);
        Buttons->addStretch(1);
        Grid->addLayout(Buttons, 2, 0);
        Grid->addWidget(Preview, 0, 1, 3, 1, Qt::AlignTop);
    }

    // --- standard font
    auto* GBSchrift = new QGroupBox(QStringLiteral(" Schrift: "), this);
    GBSchrift->setObjectName(QStringLiteral("GBSchrift"));
    CBFontName = new QComboBox(GBSchrift);
    CBFontName->setObjectName(QStringLiteral("CBFontName"));
    CBFontName->setMaxVisibleItems(12);
    CBFontName->addItems(FontNameList());
    CBFontStyle = new QComboBox(GBSchrift);
    CBFontStyle->setObjectName(QStringLiteral("CBFontStyle"));
    FIFontSize = MakeFloat(GBSchrift, "FIFontSize", 6, 72, 10);
    FIFontSize->SetIncrement(0.5);
    CBFontColor = MakeColorBox(this, "CBFontColor");
    CBFontColor->setParent(GBSchrift);
    BtnSchrift = new QPushButton(QStringLiteral("Schrift ..."), GBSchrift);
    BtnSchrift->setObjectName(QStringLiteral("BtnSchrift"));
    PBSchrift = new TSampleBox(this, GBSchrift);
    {
        auto* Grid = new QGridLayout(GBSchrift);
        Grid->addWidget(new QLabel(QStringLiteral("Schriftart:"), GBSchrift), 0, 0);
        Grid->addWidget(CBFontName, 0, 1, 1, 3);
        Grid->addWidget(new QLabel(QStringLiteral("Schnitt:"), GBSchrift), 1, 0);
        Grid->addWidget(CBFontStyle, 1, 1);
        Grid->addWidget(new QLabel(QStringLiteral("Größe:"), GBSchrift), 1, 2);
        Grid->addWidget(FIFontSize, 1, 3);
        Grid->addWidget(new QLabel(QStringLiteral("Farbe:"), GBSchrift), 2, 0);
        Grid->addWidget(CBFontColor, 2, 1);
        Grid->addWidget(BtnSchrift, 2, 3);
        Grid->addWidget(PBSchrift, 3, 0, 1, 4);
    }

    // --- printing
    auto* GBDruck = new QGroupBox(QStringLiteral("Druckausgabe:"), this);
    GBDruck->setObjectName(QStringLiteral("GBDruck"));
    CBDrucker = new QComboBox(GBDruck);
    CBDrucker->setObjectName(QStringLiteral("CBDrucker"));
    LblZugabe = new QLabel(QStringLiteral("Falls es der Platz zulässt, die Hintergrundfüllungen um\n"
                                          "den folgenden Wert über den Objektrand hinaus drucken:"),
                           GBDruck);
    LblZugabe->setObjectName(QStringLiteral("LblZugabe"));
    FIZugabe = MakeFloat(GBDruck, "FIZugabe", 0, 10, 0);
    CBSLPaint = new QCheckBox(QStringLiteral("Schnittlinien:"), GBDruck);
    CBSLPaint->setObjectName(QStringLiteral("CBSLPaint"));
    CBSMPaint = new QCheckBox(QStringLiteral("Schnittmarken:"), GBDruck);
    CBSMPaint->setObjectName(QStringLiteral("CBSMPaint"));
    CBKLPaint = new QCheckBox(QStringLiteral("Knicklinien:"), GBDruck);
    CBKLPaint->setObjectName(QStringLiteral("CBKLPaint"));
    auto MakePanel = [GBDruck](const char* Name) {
        auto* Panel = new QWidget(GBDruck);
        Panel->setObjectName(QString::fromLatin1(Name));
        auto* Row = new QHBoxLayout(Panel);
        Row->setContentsMargins(0, 0, 0, 0);
        return Panel;
    };
    PnSL = MakePanel("PnSL");
    PnSM = MakePanel("PnSM");
    PnKL = MakePanel("PnKL");
    CBSLColor = MakeColorBox(this, "CBSLColor");
    CBSMColor = MakeColorBox(this, "CBSMColor");
    CBKLColor = MakeColorBox(this, "CBKLColor");
    CBSLStyle = MakeStyleBox(PnSL, "CBSLStyle");
    CBSMStyle = MakeStyleBox(PnSM, "CBSMStyle");
    CBKLStyle = MakeStyleBox(PnKL, "CBKLStyle");
    CBSMTyp = MakeTypeBox(PnSM, "CBSMTyp", {"Außen", "Innen", "Kreuz"});
    CBKLTyp = MakeTypeBox(PnKL, "CBKLTyp", {"Außen", "Innen", "Überstehend"});
    FISMLaenge = MakeFloat(PnSM, "FISMLaenge", 0.3, 25, 5.0);
    FIKLLaenge = MakeFloat(PnKL, "FIKLLaenge", 0.3, 25, 25.0);
    auto Fill = [](QWidget* Panel, std::initializer_list<std::pair<const char*, QWidget*>> Items) {
        auto* Row = static_cast<QHBoxLayout*>(Panel->layout());
        for (const auto& Item : Items) {
            Item.second->setParent(Panel);
            Row->addWidget(new QLabel(QString::fromUtf8(Item.first), Panel));
            Row->addWidget(Item.second);
        }
        Row->addStretch(1);
    };
    Fill(PnSL, {{"Farbe:", CBSLColor}, {"Stil:", CBSLStyle}});
    Fill(PnSM, {{"Farbe:", CBSMColor}, {"Stil:", CBSMStyle}, {"Typ:", CBSMTyp}, {"Länge:", FISMLaenge}});
    Fill(PnKL, {{"Farbe:", CBKLColor}, {"Stil:", CBKLStyle}, {"Länge:", FIKLLaenge}, {"Typ:", CBKLTyp}});
    {
        auto* Grid = new QGridLayout(GBDruck);
        Grid->addWidget(new QLabel(QStringLiteral("Bevorzugter Drucker:"), GBDruck), 0, 0);
        Grid->addWidget(CBDrucker, 0, 1);
        auto* Bleed = new QHBoxLayout;
        Bleed->addWidget(LblZugabe);
        Bleed->addWidget(FIZugabe);
        Bleed->addWidget(new QLabel(QStringLiteral("mm"), GBDruck));
        Bleed->addStretch(1);
        Grid->addLayout(Bleed, 1, 0, 1, 2);
        Grid->addWidget(CBSLPaint, 2, 0);
        Grid->addWidget(PnSL, 2, 1);
        Grid->addWidget(CBSMPaint, 3, 0);
        Grid->addWidget(PnSM, 3, 1);
        Grid->addWidget(CBKLPaint, 4, 0);
        Grid->addWidget(PnKL, 4, 1);
    }

    // --- buttons
    const TApplyButtons Closing = MakeApplyButtons(this);
    BtnUebernehmen = Closing.Apply;
    BtnVerwerfen = Closing.Discard;
    BtnHilfe = Closing.Help;
    for (TFloatInput* Input : {FIFontSize, FIZugabe, FISMLaenge, FIKLLaenge}) {
        // Leaving with "&Verwerfen" does not check the input.
        Input->SetCancelButton(BtnVerwerfen);
        Input->OnRangeError = [this](QObject*, const QString& Min, const QString& Max, const QString&) {
            FMsgRangeError->ExecuteFmtArgs(Min, Max);
        };
    }
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(BtnUebernehmen);
    Buttons->addWidget(BtnVerwerfen);
    Buttons->addWidget(BtnHilfe);

    // On a screen too small for the groups they scroll; the buttons below
    // them stay in view.
    auto* Body = new QWidget(this);
    auto* Groups = new QVBoxLayout(Body);
    Groups->setContentsMargins(0, 0, 0, 0);
    Groups->addWidget(GBBlatt);
    Groups->addWidget(GBSchrift);
    Groups->addWidget(GBDruck);
    auto* Outer = new QVBoxLayout(this);
    Outer->addWidget(new TFitScrollArea(Body, this), 1);
    Outer->addLayout(Buttons);

    // The installed printers.
    try {
        QStringList Printers = SharedPrinter().GetPrinters();
        Printers.sort(Qt::CaseInsensitive);
        CBDrucker->addItems(Printers);
    } catch (const std::exception&) {
        // Without a printer system the list stays empty.
    }

    connect(CBBlattTyp, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading)
            KindChanged();
    });
    // A click makes the item current before it selects it: both changes
    // update the buttons.
    connect(LBBlaetter, &QListWidget::currentItemChanged, this, [this] {
        if (!FLoading)
            UpdateSheetButtons();
    });
    connect(LBBlaetter, &QListWidget::itemSelectionChanged, this, [this] {
        if (!FLoading)
            UpdateSheetButtons();
    });
    connect(LBBlaetter, &QListWidget::itemDoubleClicked, this, [this] {
        UpdateSheetButtons();
        if (BtnUebernehmen->isEnabled())
            Accept();
    });
    connect(BtnNeu, &QPushButton::clicked, this, &TDlgLayoutBlatt::NewSheet);
    connect(BtnAendern, &QPushButton::clicked, this, &TDlgLayoutBlatt::ChangeSheet);
    connect(CBFontName, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading)
            FontNameChanged();
    });
    connect(CBFontStyle, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (FLoading || Index < 0)
            return;
        FFont.SetStyle(quint8((FFont.GetStyle() & ~3) | (CBFontStyle->currentData().toInt() & 3)));
        PBSchrift->update();
    });
    CBFontColor->OnChanged = [this](TVarnColorBox*) {
        FFont.SetColor(CBFontColor->GetARGB());
        PBSchrift->update();
    };
    connect(BtnSchrift, &QPushButton::clicked, this, [this] {
        // The chooser shows the size set in the dialog, not the sample's.
        TGPFontInfo Chosen = FFont;
        Chosen.SetSize(float(FIFontSize->Value()));
        if (TDlgSchriften::Execute(QStringLiteral("Standardschrift für alle Blatttypen auswählen:"), Chosen,
                                   QString())) {
            FFont = Chosen;
            const float Size = FFont.GetSize();
            FLoading = true;
            CBFontName->setCurrentIndex(CBFontName->findText(FFont.GetName(), Qt::MatchFixedString));
            FLoading = false;
            FontNameChanged();
            CBFontColor->SetARGB(FFont.GetColor());
            FIFontSize->SetValue(Size);
            FFont.SetSize(7);
        }
        PBSchrift->update();
    });
    // Cut lines and cut marks exclude each other.
    connect(CBSLPaint, &QCheckBox::clicked, this, [this](bool On) {
        if (On)
            CBSMPaint->setChecked(false);
        UpdateLinePanels();
    });
    connect(CBSMPaint, &QCheckBox::clicked, this, [this](bool On) {
        if (On)
            CBSLPaint->setChecked(false);
        UpdateLinePanels();
    });
    connect(CBKLPaint, &QCheckBox::clicked, this, [this] { UpdateLinePanels(); });
    connect(BtnUebernehmen, &QPushButton::clicked, this, &TDlgLayoutBlatt::Accept);
    connect(BtnVerwerfen, &QPushButton::clicked, this, &QDialog::reject);
    ConnectHelpButton(BtnHilfe);
}

TDlgLayoutBlatt::~TDlgLayoutBlatt() = default;

bool TDlgLayoutBlatt::Execute(TLayoutBlatt& Layout, TBlattInfo* Sheet, bool AddNew, QWidget* Parent)
{
    TDlgLayoutBlatt Dialog(Parent);
    return Dialog.Run(Layout, Sheet, AddNew);
}

bool TDlgLayoutBlatt::Run(TLayoutBlatt& Layout, TBlattInfo* Sheet, bool AddNew)
{
    TBlaetterPool& Pool = Layout.Pool();
    FLayout = &Layout;
    FSheet = Sheet ? Sheet : Pool.EmptyDefault();
    FAddNew = AddNew;
    FChoose = FSheet == Pool.EmptyDefault();
    FLoading = true;

    unsigned Kinds = 0;
    if (FChoose) {
        setWindowTitle(QStringLiteral("Wählen Sie die gewünschte Blattart aus:"));
        Kinds = (1u << BlattKindCount) - 1;
        FSelected = nullptr;
    } else {
        setWindowTitle(QStringLiteral("Informationen zum kompletten Blatt:"));
        Kinds = Layout.GetEmptyKinds();
        if (AddNew) {
            FSelected = Pool.EmptyDefault();
        } else {
            FSelected = FSheet;
            FKind = FSheet->Kind;
            Kinds |= 1u << FKind;
        }
    }

    // The kind list; a new choice starts with its first entry.
    std::vector<TKindListItem> Items;
    ListKindNames(Items, Kinds);
    CBBlattTyp->clear();
    for (const TKindListItem& Item : Items)
        CBBlattTyp->addItem(Item.Name, Item.Kind);
    if (FChoose || AddNew) {
        CBBlattTyp->setCurrentIndex(Items.empty() ? -1 : 0);
        if (!Items.empty())
            FKind = Items.front().Kind;
    } else {
        CBBlattTyp->setCurrentIndex(CBBlattTyp->findData(FKind));
        CBBlattTyp->setEnabled(false);
    }

    // The kind's standard font, drawn at size 7 in the sample.
    if (const TFontInfo* Font = Layout.GetSeitenFont(FKind))
        FFont.Assign(*Font);
    CBFontName->setCurrentIndex(CBFontName->findText(FFont.GetName(), Qt::MatchFixedString));
    FLoading = false;
    FontNameChanged();
    FLoading = true;
    CBFontColor->SetARGB(FFont.GetColor());
    FIFontSize->SetValue(FFont.GetSize());
    FFont.SetSize(7);

    CBDrucker->setCurrentIndex(CBDrucker->findText(Layout.PreferredPrinter));
    FIZugabe->SetValue(Layout.GetZugabe(FKind) / 10.0);
    FLoading = false;

    KindChanged();
    if (Items.empty())
        UpdateSheetButtons();

    // Over the window it belongs to, whole on the screen with its frame.
    CenterFormOn(this, 3);
    const bool Accepted = exec() == QDialog::Accepted;
    return Accepted;
}

void TDlgLayoutBlatt::KindChanged()
{
    if (CBBlattTyp->currentIndex() >= 0)
        FKind = CBBlattTyp->currentData().toInt();
    // Printable discs take no bleed.
    LblZugabe->setEnabled(FKind != skDisc);
    FIZugabe->setEnabled(FKind != skDisc);
    FillSheetList();
    LoadSheetLines();
}

void TDlgLayoutBlatt::FillSheetList()
{
    FLoading = true;
    LBBlaetter->clear();
    QListWidgetItem* Current = nullptr;
    if (CBBlattTyp->currentIndex() >= 0) {
        std::vector<TBlattListItem> List;
        FLayout->Pool().ListByKind(List, FKind);
        for (const TBlattListItem& Entry : List) {
            if (Entry.Info == FLayout->Pool().EmptyDefault())
                continue;
            auto* Item = new QListWidgetItem(Entry.Name, LBBlaetter);
            Item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(Entry.Info)));
            if (Entry.Info == FSelected)
                Current = Item;
        }
    }
    LBBlaetter->setCurrentItem(Current);
    if (!Current)
        LBBlaetter->setCurrentRow(-1);
    FLoading = false;
    UpdateSheetButtons();
}

void TDlgLayoutBlatt::UpdateSheetButtons()
{
    QListWidgetItem* Item = LBBlaetter->currentItem();
    const bool Chosen = Item && Item->isSelected();
    if (Chosen) {
        FSelected = static_cast<TBlattInfo*>(Item->data(Qt::UserRole).value<void*>());
        Preview->SetUserPage(Round(FSelected->Height / 10.0), Round(FSelected->Width / 10.0), 0, 0);
        Preview->setVisible(true);
        Preview->InvalidatePage();
    } else {
        Preview->setVisible(false);
    }
    // The preview makes the dialog taller: it must still lie whole on its
    // screen, also once its scrolling part has taken the new size.
    if (isVisible()) {
        FitFormOnScreen(this);
        QTimer::singleShot(0, this, [this] { FitFormOnScreen(this); });
    }
    BtnAendern->setEnabled(Chosen);
    BtnUebernehmen->setEnabled(Chosen);
    BtnNeu->setEnabled(CBBlattTyp->currentIndex() >= 0);
}

void TDlgLayoutBlatt::LoadSheetLines()
{
    const TBlattLinien* Lines = FLayout->GetBlattLinien(FKind);
    if (!Lines)
        return;
    const TLineKinds Can = SwitchableLines(FKind);
    CBSLPaint->setChecked(Lines->CutLinesOn);
    CBSLColor->SetARGB(Lines->CutLineColor);
    CBSLStyle->SetPenStyle(TPenStyle(std::min<int>(Lines->CutLineStyle, psDashDotDot)));
    CBSMPaint->setChecked(Lines->CutMarksOn);
    CBSMColor->SetARGB(Lines->CutMarkColor);
    CBSMStyle->SetPenStyle(TPenStyle(std::min<int>(Lines->CutMarkStyle, psDashDotDot)));
    FISMLaenge->SetValue(Lines->CutMarkLength / 10.0);
    CBSMTyp->setCurrentIndex(std::min<int>(Lines->CutMarkKind, 2));
    CBKLPaint->setChecked(Lines->FoldLinesOn);
    CBKLColor->SetARGB(Lines->FoldLineColor);
    CBKLStyle->SetPenStyle(TPenStyle(std::min<int>(Lines->FoldLineStyle, psDashDotDot)));
    FIKLLaenge->SetValue(Lines->FoldLineLength / 10.0);
    CBKLTyp->setCurrentIndex(std::min<int>(Lines->FoldLineKind, 2));
    CBSLPaint->setEnabled(Can.Cut);
    CBSMPaint->setEnabled(Can.Marks);
    CBKLPaint->setEnabled(Can.Fold);
    UpdateLinePanels();
}

void TDlgLayoutBlatt::UpdateLinePanels()
{
    PnSL->setEnabled(CBSLPaint->isEnabled() && CBSLPaint->isChecked());
    PnSM->setEnabled(CBSMPaint->isEnabled() && CBSMPaint->isChecked());
    PnKL->setEnabled(CBKLPaint->isEnabled() && CBKLPaint->isChecked());
}

void TDlgLayoutBlatt::StoreSheetLines()
{
    TBlattLinien* Lines = FLayout->GetBlattLinien(FKind);
    if (!Lines)
        return;
    Lines->CutLinesOn = CBSLPaint->isChecked();
    Lines->CutLineColor = CBSLColor->GetARGB();
    Lines->CutLineStyle = quint8(CBSLStyle->GetPenStyle());
    Lines->CutMarksOn = CBSMPaint->isChecked();
    Lines->CutMarkColor = CBSMColor->GetARGB();
    Lines->CutMarkStyle = quint8(CBSMStyle->GetPenStyle());
    Lines->CutMarkLength = float(FISMLaenge->Value() * 10);
    Lines->CutMarkKind = quint8(std::max(0, CBSMTyp->currentIndex()));
    Lines->FoldLinesOn = CBKLPaint->isChecked();
    Lines->FoldLineColor = CBKLColor->GetARGB();
    Lines->FoldLineStyle = quint8(CBKLStyle->GetPenStyle());
    Lines->FoldLineLength = float(FIKLLaenge->Value() * 10);
    Lines->FoldLineKind = quint8(std::max(0, CBKLTyp->currentIndex()));
    Lines->UpdatePens();
}

void TDlgLayoutBlatt::FontNameChanged()
{
    const QString Name = CBFontName->currentText();
    TStringObjects Styles;
    FillFontStyleList(Name, Styles);
    FLoading = true;
    CBFontStyle->clear();
    for (const TStringObject& Style : Styles)
        CBFontStyle->addItem(Style.Text, int(reinterpret_cast<quintptr>(Style.Object)));
    if (!Name.isEmpty())
        FFont.SetName(Name);
    SelectFontStyle();
    FLoading = false;
    PBSchrift->update();
}

void TDlgLayoutBlatt::SelectFontStyle()
{
    // First the style of the bold flag alone, then one with bold and italic
    // when the family has it beyond its first style; else the first style.
    const int Bold = FFont.GetBold() ? 1 : 0;
    const int Both = Bold | (FFont.GetItalic() ? 2 : 0);
    int Index = CBFontStyle->findData(Bold);
    const int Full = CBFontStyle->findData(Both);
    if (Full > 0)
        Index = Full;
    if (Index < 0)
        Index = 0;
    CBFontStyle->setCurrentIndex(Index);
    if (Index >= 0 && CBFontStyle->count() > 0)
        FFont.SetStyle(quint8((FFont.GetStyle() & ~3) | (CBFontStyle->itemData(Index).toInt() & 3)));
}

void TDlgLayoutBlatt::PaintSample()
{
    TMyGraphics G(PBSchrift, false, true);
    const QRect R = PBSchrift->rect();
    G.Clear(ContrastBackgroundARGB(FFont.GetColor()));
    const TGPFontFamily Family(FFont.GetName());
    G.DrawFamilyTextPt(QStringLiteral("AaBbCc ÄäÖöÜüß 01234"), Family, FFont.GetFamilyStyle(), FFont.GetSize(), 1, 1,
                       TGPRectF(0, 0, float(R.width()), float(R.height())), FFont.GetColor() | 0xFF000000u);
    const TGPPen Frame(0xFF808080u, 1);
    G.DrawRectangle(Frame, 0.5f, 0.5f, float(R.width() - 1), float(R.height() - 1));
}

void TDlgLayoutBlatt::WriteSchema()
{
    WriteSheetSchemaFile(FLayout->Pool(), SheetSchemaPath);
}

void TDlgLayoutBlatt::NewSheet()
{
    if (CBBlattTyp->currentIndex() < 0)
        return;
    QListWidgetItem* Item = LBBlaetter->currentItem();
    const bool FromSelected = Item && Item->isSelected() && FSelected && FSelected->Kind == FKind;
    std::unique_ptr<TBlattInfo> Sheet =
        FromSelected ? TBlattInfo::CreateCopy(FSelected) : TBlattInfo::CreateForKind(FKind);
    // Not in the pool yet; a copy is told apart by its name.
    Sheet->Id = -1;
    if (FromSelected)
        Sheet->Name = CopyName(FLayout->Pool(), Sheet->Name);
    if (!TDlgBlattTypen::Execute(*Sheet, this))
        return;
    FSelected = FLayout->Pool().Add(std::move(Sheet));
    FillSheetList();
    WriteSchema();
}

void TDlgLayoutBlatt::ChangeSheet()
{
    if (!FSelected || FSelected == FLayout->Pool().EmptyDefault())
        return;
    if (!TDlgBlattTypen::Execute(*FSelected, this))
        return;
    FillSheetList();
    WriteSchema();
}

void TDlgLayoutBlatt::Accept()
{
    if (!CommitActiveInput(focusWidget()))
        return;
    if (!FSelected || FSelected == FLayout->Pool().EmptyDefault() || !BtnUebernehmen->isEnabled())
        return;
    TBlaetterPool& Pool = FLayout->Pool();
    if (FChoose)
        for (int Kind = 0; Kind < BlattKindCount; ++Kind)
            FLayout->SetBlattInfo(Kind, Pool.EmptyDefault());
    else if (!FAddNew && FSheet->Kind != FKind)
        FLayout->SetBlattInfo(FSheet->Kind, Pool.EmptyDefault());
    CurrentBlattInfo = FSelected;
    FLayout->SetBlattInfo(FKind, FSelected);
    FLayout->ApplyBlattInfo(*FSelected);
    if (TFontInfo* Font = FLayout->GetSeitenFont(FKind)) {
        FFont.SetSize(float(FIFontSize->Value()));
        Font->Assign(FFont);
    }
    FLayout->PreferredPrinter = CBDrucker->currentText();
    FLayout->SetZugabe(FKind, float(FIZugabe->Value() * 10));
    StoreSheetLines();
    accept();
}

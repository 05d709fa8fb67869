/*
 * Builds the property dialog of a text field and keeps its controls and the edited TFeldText in
 * step. The constructor lays out the pages and wires the source page, ConnectFrames wires the
 * frames, and FillControls copies the field into the controls. From then on a handler writes its
 * value into the field, calls TextChanged where the text is affected, and ends in Edited. The
 * writing handlers of the source page check Loading() and Feld() first, so filling the controls
 * does not count as an edit. The two data tabs share one settings panel, which moves to the tab
 * that becomes active.
 */
#include "dialogs/fields/TDlgFeldText.h"

#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/NumInputs.h"
#include "dialogs/fields/DialogWidgets.h"
#include "dialogs/fields/FeldDialogFrames.h"
#include "dialogs/frames/FrameControls.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "dialogs/frames/TFraSchrift.h"
#include "dialogs/frames/TFraSchriftEffekte.h"
#include "dialogs/frames/TFraText.h"
#include "dialogs/frames/TFraTextInfos.h"
#include "dialogs/frames/TTextMemo.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "document/TFeldText.h"
#include "fills/TLineInfo.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/TList.h"
#include "foundation/services/ShellServices.h"
#include "foundation/services/TDataID.h"
#include "foundation/settings/SettingsStore.h"
#include "text/TFontInfo.h"
#include "text/TTextInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lives outside the dialog, so what the base class keeps in it outlasts a single dialog object and
// is shared by the text field dialogs.
TFeldDialogMemory TextMemory;

// Help contexts of the source tabs, by tab.
constexpr int SourceHelp[3] = {152, 166, 111};
// Text sources of the source tabs, by tab.
constexpr quint8 SourceOfTab[3] = {tqFest, tqAufnahme, tqMedium};
// Distances up to this (mm) leave no room for a separator line.
constexpr double SeparatorMinDistance = 0.3;

} // namespace

// The pages are added in the order of the pg constants in the header, so that these match the page
// positions. The source tabs follow the tab constants in the same way, and those also index
// SourceHelp, SourceOfTab and FRememberedIndex. Adding a page or tab in between means changing the
// constants and the tables too.
TDlgFeldText::TDlgFeldText(QWidget* Parent) : TFramePagesDialog(TextMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldText"));
    setWindowTitle(QStringLiteral("Eigenschaften des Text-Feldes:"));

    // Page 0: the source of the text.
    TSTextInfos = new QWidget;
    TSTextInfos->setObjectName(QStringLiteral("TSTextInfos"));
    PCTextQuelle = new QTabWidget(TSTextInfos);
    PCTextQuelle->setObjectName(QStringLiteral("PCTextQuelle"));
    TSFixText = new QWidget;
    TSFixText->setObjectName(QStringLiteral("TSFixText"));
    FraText = new TFraText(TSFixText);
    FraText->setTitle(QString());
    FraText->setFlat(true);
    FraText->MmText->setObjectName(QStringLiteral("MmFixText"));
    FraText->MmText->SetPrompt(QStringLiteral("Geben Sie hier den statischen Text ein."));
    // A new field's memo has the keys at once and still shows the prompt.
    FraText->MmText->SetPromptFocused(true);
    FraText->MmText->SetWrapping(false);
    FraText->MmText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* FixColumn = new QVBoxLayout(TSFixText);
    FixColumn->setContentsMargins(2, 2, 2, 2);
    FixColumn->addWidget(FraText);
    TSTitelInfos = new QWidget;
    TSTitelInfos->setObjectName(QStringLiteral("TSTitelInfos"));
    TSMedInfos = new QWidget;
    TSMedInfos->setObjectName(QStringLiteral("TSMedInfos"));
    // The first tab added to an empty QTabWidget becomes current and emits currentChanged.
    // SourceTabChanged is connected further down, so nothing reacts to it here.
    PCTextQuelle->addTab(TSFixText, QStringLiteral("Festgelegter Text"));
    PCTextQuelle->addTab(TSTitelInfos, QStringLiteral("Titel-Infos"));
    PCTextQuelle->addTab(TSMedInfos, QStringLiteral("Medien-Infos"));

    // The data-field settings, shown on whichever data tab is active.
    PnDatenFeld = new QWidget(TSTitelInfos);
    PnDatenFeld->setObjectName(QStringLiteral("PnDatenFeld"));
    CBDatenQuelle = new TDataComboBox(PnDatenFeld);
    CBDatenQuelle->setObjectName(QStringLiteral("CBDatenQuelle"));
    CBDatenQuelle->setMinimumWidth(260);
    // The panels are nested: PnAbstand and PnTrenner sit in PnAnzAufn, PnTrennerInfos in
    // PnTrenner. Disabling an outer panel greys everything inside it, but an inner panel that was
    // disabled by itself stays so when the outer one is enabled again.
    PnAnzAufn = new QWidget(PnDatenFeld);
    PnAnzAufn->setObjectName(QStringLiteral("PnAnzAufn"));
    IIAufnAnz = MakeIntInput(PnAnzAufn, "IIAufnAnz", 0, 16, 1);
    PnAbstand = new QWidget(PnAnzAufn);
    PnAbstand->setObjectName(QStringLiteral("PnAbstand"));
    FIAufnAbst = MakeFloatInput(PnAbstand, "FIAufnAbst", 0, 20, 0.1, 1);
    PnTrenner = new QWidget(PnAnzAufn);
    PnTrenner->setObjectName(QStringLiteral("PnTrenner"));
    CBTrenner = new QCheckBox(QStringLiteral("Trennlinie:"), PnTrenner);
    CBTrenner->setObjectName(QStringLiteral("CBTrenner"));
    PnTrennerInfos = new QWidget(PnTrenner);
    PnTrennerInfos->setObjectName(QStringLiteral("PnTrennerInfos"));
    FITrennerDicke = MakeFloatInput(PnTrennerInfos, "FITrennerDicke", 0.1, 2.0, 0.1, 1);
    CBTrennerFarbe = MakeColourBox(PnTrennerInfos, "CBTrennerFarbe", [this] {
        if (Loading() || !Feld())
            return;
        Text()->TrennerFarbe = CBTrennerFarbe->GetARGB();
        Edited();
    });
    FITrennerLaenge = MakeFloatInput(PnTrennerInfos, "FITrennerLaenge", 30, 100, 1, 1);
    CBTrennerStil = MakeDashStyleBox(PnTrennerInfos, "CBTrennerStil");

    auto* SourceRow = new QHBoxLayout;
    SourceRow->addWidget(Caption(QStringLiteral("Text aus Feld:"), PnDatenFeld));
    SourceRow->addWidget(CBDatenQuelle, 1);
    QHBoxLayout* CountRow = MakeRecordingCountRow(PnAnzAufn, IIAufnAnz);
    auto* DistanceRow = new QHBoxLayout(PnAbstand);
    DistanceRow->setContentsMargins(0, 0, 0, 0);
    DistanceRow->addWidget(Caption(QStringLiteral("Abstand zwischen den Informationen der Aufnahmen: "), PnAbstand));
    DistanceRow->addWidget(FIAufnAbst);
    DistanceRow->addWidget(Caption(QStringLiteral("mm"), PnAbstand));
    DistanceRow->addStretch(1);
    LayOutSeparatorSettings(PnTrennerInfos, FITrennerDicke, CBTrennerFarbe, QStringLiteral("Länge:"), FITrennerLaenge,
                            CBTrennerStil);
    auto* SeparatorColumn = new QVBoxLayout(PnTrenner);
    SeparatorColumn->setContentsMargins(0, 0, 0, 0);
    SeparatorColumn->addWidget(CBTrenner, 0, Qt::AlignLeft);
    SeparatorColumn->addWidget(PnTrennerInfos);
    auto* RecordingColumn = new QVBoxLayout(PnAnzAufn);
    RecordingColumn->setContentsMargins(0, 8, 0, 0);
    RecordingColumn->addLayout(CountRow);
    RecordingColumn->addWidget(PnAbstand);
    RecordingColumn->addWidget(PnTrenner);
    auto* DataColumn = new QVBoxLayout(PnDatenFeld);
    DataColumn->addLayout(SourceRow);
    DataColumn->addWidget(PnAnzAufn);
    // Both data tabs get a column with nothing but a stretch, so PnDatenFeld can go in at position
    // 0 above it, here and in SourceTabChanged. The casts to QVBoxLayout rely on this layout.
    for (QWidget* Tab : {TSTitelInfos, TSMedInfos}) {
        auto* Column = new QVBoxLayout(Tab);
        Column->addStretch(1);
    }
    static_cast<QVBoxLayout*>(TSTitelInfos->layout())->insertWidget(0, PnDatenFeld);

    auto* First = new QVBoxLayout(TSTextInfos);
    First->addWidget(PCTextQuelle);
    // The first page shows the topic of its source tab; the shadow page has
    // none and shows the dialog's.
    SetHelpContext(this, 161);
    for (int Tab : {tabFixText, tabTitelInfos, tabMedInfos})
        SetHelpContext(PCTextQuelle->widget(Tab), SourceHelp[Tab]);
    AddPage(TSTextInfos, QStringLiteral("Eigenschaften des Textes"), 0);

    FraTextInfos = new TFraTextInfos;
    TSText = MakeFramePage("TSText", FraTextInfos);
    AddPage(TSText, QStringLiteral("Textformatierung"), 62);
    FraSchriftEffekte = new TFraSchriftEffekte;
    TSEffekte = MakeFramePage("TSEffekte", FraSchriftEffekte);
    AddPage(TSEffekte, QStringLiteral("Schrifteffekte"), 98);
    FraSchrift = new TFraSchrift;
    TSSchrift = MakeFramePage("TSSchrift", FraSchrift);
    // The stretch takes the spare height and keeps the font frame at the top. The cast relies on
    // MakeFramePage giving the page a vertical box layout.
    static_cast<QVBoxLayout*>(TSSchrift->layout())->addStretch(1);
    AddPage(TSSchrift, QStringLiteral("Schrift"), 8);
    AddFramePages(MakeOutlineFillPage(*this), MakeShadowPositionPages(true), QStringLiteral("Feldschatten"), 0);
    BuildTabMenu();
    resize(980, 600);

    // Handlers of the first page.
    connect(PCTextQuelle, &QTabWidget::currentChanged, this, &TDlgFeldText::SourceTabChanged);
    connect(CBDatenQuelle, &QComboBox::currentIndexChanged, this, [this] {
        if (Loading() || !Feld())
            return;
        // An entry carries its TDataID as the item's object. The text comes from that source,
        // hence TextChanged before the report.
        if (auto* Entry = reinterpret_cast<TDataID*>(CBDatenQuelle->GetSelectedObject())) {
            Text()->DatenQuelle = Entry;
            Feld()->TextChanged();
        }
        Edited();
    });
    // Typing sets the button state at once, before a value is accepted; the field is written by
    // the OnChangeValue handlers below.
    for (TCustomInput* Input : std::initializer_list<TCustomInput*>{IIAufnAnz, FIAufnAbst, FITrennerDicke,
                                                                    FITrennerLaenge}) {
        ReportRange(Input, &MsgRangeError());
        Input->OnChangeText = [this](QObject*) {
            if (!Loading())
                FraDlgButtons->SetState(true);
        };
    }
    IIAufnAnz->OnChangeValue = [this](QObject*) {
        if (Loading() || !Feld())
            return;
        // The rule reads the inputs and not the field, so it can run before AufnAnz is stored. It
        // may also switch the field's Trenner flag, which the same Edited() then reports.
        ApplyCountRule();
        Text()->AufnAnz = IIAufnAnz->Value();
        Edited();
    };
    FIAufnAbst->OnChangeValue = [this](QObject*) {
        if (Loading() || !Feld())
            return;
        ApplySeparatorRule(FIAufnAbst->Value());
        // The field counts in tenths of a millimetre: 1.5 mm in the input is stored as 15, and
        // FillControls divides by 10 again.
        Text()->AufnAbst = float(Round(FIAufnAbst->Value() * 10));
        Edited();
    };
    connect(CBTrenner, &QCheckBox::clicked, this, [this](bool Checked) {
        if (Loading() || !Feld())
            return;
        // The clicked signal comes from the user, not from setChecked in FillControls. The check
        // box sits in PnTrenner, which is disabled while the distance is too small, so the flag
        // can be stored without asking the rule again.
        PnTrennerInfos->setEnabled(Checked);
        Text()->Trenner = Checked;
        Edited();
    });
    FITrennerDicke->OnChangeValue = [this](QObject*) {
        if (Loading() || !Feld())
            return;
        Text()->TrennerDicke = float(Round(FITrennerDicke->Value() * 10));
        Edited();
    };
    FITrennerLaenge->OnChangeValue = [this](QObject*) {
        if (Loading() || !Feld())
            return;
        // The input shows percent, the field holds a fraction: 80 becomes 0.8.
        Text()->TrennerLaenge = float(FITrennerLaenge->Value() / 100);
        Edited();
    };
    connect(CBTrennerStil, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // An index of -1 means no selection and would turn into 255 as quint8.
        if (Loading() || !Feld() || Index < 0)
            return;
        Text()->TrennerStil = quint8(Index);
        Edited();
    });
}

TDlgFeldText::~TDlgFeldText()
{
    // The focus goes while the members of this class still exist. Qt deletes the child widgets
    // later, in the base destructor, when a handler triggered by the loss of focus could no longer
    // use them.
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

TFeldText* TDlgFeldText::Text() const
{
    // The cast is unchecked, so the dialog must be given TFeldText objects only. A null field
    // stays null, which is why the handlers test Feld() before they use this.
    return static_cast<TFeldText*>(Feld());
}

void TDlgFeldText::Edited()
{
    // Call this after the field has its new value, so that whatever Changed triggers already sees
    // it.
    Changed(ProgramSettings.DlgAutoUpdate);
}

std::unique_ptr<TFeldBasis> TDlgFeldText::CreateBackup() const
{
    // The blank field has the same class as the edited one; ownership passes to the caller.
    return std::make_unique<TFeldText>(nullptr, nullptr, 0, 0);
}

void TDlgFeldText::FlushDelayedPreview()
{
    // Typed text may still be waiting for the frame's timer. Flushing it first lets it report
    // through OnChange and Edited before the base class flushes its own pending preview.
    FraText->FlushChange();
    TFeldDialog::FlushDelayedPreview();
}

void TDlgFeldText::ConnectFrames()
{
    // The data-field choices are remembered for one opening only.
    std::fill(std::begin(FRememberedIndex), std::end(FRememberedIndex), -2);
    // Report just passes a change on, TextReport first tells the field that its text is affected.
    // Font, effects, text layout and size use TextReport; the shadow and the text entry use
    // Report.
    const auto Report = [this](QObject*) {
        if (Feld())
            Edited();
    };
    const auto TextReport = [this](QObject*) {
        if (!Feld())
            return;
        Feld()->TextChanged();
        Edited();
    };
    const auto Typing = [this](QObject*) { FraDlgButtons->SetState(true); };

    ConnectTextPositionFrame(*this, *FraLageGroesse, *FraSchrift, *FraText);
    // Assigned after ConnectTextPositionFrame, so this is the handler in force. The new size must
    // be in the field before TextChanged runs.
    FraLageGroesse->OnSizeChange = [this, TextReport](QObject* Sender) {
        if (!Feld())
            return;
        FraLageGroesse->StoreSize(Feld());
        TextReport(Sender);
    };
    FraSchrift->OnTextInput = Typing;
    FraSchriftEffekte->OnTextInput = Typing;
    FraTextInfos->OnTextInput = Typing;
    FraText->OnTextInput = Typing;
    FraSchrift->OnChange = [this, TextReport](QObject* Sender) {
        if (!Feld())
            return;
        // Stored first, so that the updates of the text entry frame and the report find the field
        // in its new state.
        Text()->BereichsSchrift = FraSchrift->UseAreaFont;
        FraText->UpdateStyleButtons();
        FraText->UpdateMemoFont();
        TextReport(Sender);
    };
    FraSchriftEffekte->OnChange = TextReport;
    FraSchriftEffekte->OnCharCount = [this](QObject*) {
        // Counts the characters above the space and reports at least 4: "Hallo Welt" gives 9,
        // while "a b" has 2 and gives 4.
        int Count = 0;
        for (const QChar C : FraText->MmText->FieldText())
            if (C.unicode() > 32)
                ++Count;
        return std::max(Count, 4);
    };
    FraTextInfos->OnChange = [this, TextReport](QObject* Sender) {
        FraText->UpdateAlignment();
        TextReport(Sender);
    };
    FraTextInfos->OnHintText = [this](QObject*, QWidget* Control, QString& Hint) {
        if (Feld() && Text()->TextQuelle == tqAufnahme && Control && !Control->isEnabled())
            Hint = QStringLiteral("Option ist bei Aufnahme-\nInfos nicht verfügbar!");
    };
    ConnectOutlineFillPage(*this, {TSRahmenFuellung, CBMitDrehen, FraRahmen, FraFuellung});
    FraSchatten->OnChange = Report;
    // Typing reports once its timer fired; the font buttons at once.
    FraText->OnChange = Report;
}

void TDlgFeldText::FillControls()
{
    TFeldText* F = Text();
    // The source tab; the tab change fills the data-field list without
    // writing into the field.
    const int Tab = F->TextQuelle == tqMedium ? tabMedInfos : (F->TextQuelle == tqAufnahme ? tabTitelInfos : tabFixText);
    // With -1 no tab counts as left, so no list index is remembered. setCurrentIndex emits nothing
    // if the tab is already current, therefore the handler is called directly in that case.
    FSourceTab = -1;
    if (PCTextQuelle->currentIndex() == Tab)
        SourceTabChanged(Tab);
    else
        PCTextQuelle->setCurrentIndex(Tab);

    CBTrenner->setChecked(F->Trenner);
    PnTrennerInfos->setEnabled(F->Trenner);
    FITrennerDicke->SetValue(F->TrennerDicke / 10);
    FITrennerLaenge->SetValue(F->TrennerLaenge * 100);
    CBTrennerFarbe->SetARGB(F->TrennerFarbe);
    // A stored style beyond the list is shown as the first entry.
    CBTrennerStil->setCurrentIndex(F->TrennerStil < DashStyleCount ? F->TrennerStil : 0);
    IIAufnAnz->SetValue(F->AufnAnz);
    FIAufnAbst->SetValue(F->AufnAbst / 10);
    // The tab change above ran these rules with the former contents of the inputs. They run again
    // now that count, distance and check box show the field's values.
    if (Tab == tabTitelInfos)
        ApplyCountRule();
    else if (Tab == tabMedInfos)
        SetRecordingPanels(false);

    FraRahmen->LoadLine(F->LinieAn, F->Linie.get());
    FraFuellung->LoadFill(F->Fuellung.get(), true);
    CBMitDrehen->setChecked(F->MitDrehen);
    FraSchatten->LoadShadow(&F->Schatten);
    FraSchrift->LoadFont(F->Font.get(), &F->GetBereichFont(), F->BereichsSchrift, QString());
    FraSchriftEffekte->LoadEffects(F->SchriftInfo.get());
    FraTextInfos->LoadTextInfo(F->TextInfo.get(), tioArc | tioPath);
    FraTextInfos->SetText(F->GetInspectorText());
    // The text entry works with the font and layout frames handed to it, so those are loaded
    // before it.
    FraText->LoadText(F, FraSchrift, FraTextInfos);
    FraLageGroesse->LoadFromField(F, false);
    // A new field waits for its text: the memo takes the keys at once.
    if (F->IsNew && Tab == tabFixText)
        FraText->MmText->setFocus();
}

void TDlgFeldText::SourceTabChanged(int Index)
{
    // The list index of a data tab is saved on leaving it, before the shared list is refilled.
    // Going from the recordings to the medium and back thus restores the earlier choice.
    const int Left = FSourceTab;
    FSourceTab = Index;
    if (!Loading() && (Left == tabTitelInfos || Left == tabMedInfos))
        FRememberedIndex[Left] = CBDatenQuelle->currentIndex();
    if (Index < 0 || Index > 2 || !Feld())
        return;
    TFeldText* F = Text();
    // A fixed text needs no data field: DatenQuelle keeps its value, and the settings panel stays
    // on the tab it was last on.
    if (Index == tabFixText) {
        if (!Loading()) {
            F->TextQuelle = tqFest;
            F->TextChanged();
            Edited();
        }
        return;
    }
    // The data-field settings move to the active tab.
    QWidget* Tab = PCTextQuelle->widget(Index);
    // Inserting the panel gives it a new parent, and Qt hides a widget whose parent changes, hence
    // the show() after it.
    static_cast<QVBoxLayout*>(Tab->layout())->insertWidget(0, PnDatenFeld);
    PnDatenFeld->show();
    if (Index == tabTitelInfos) {
        // The medium tab disables each recording panel by itself, so enabling the outer one is not
        // enough; ApplyCountRule decides about the inner ones.
        PnAnzAufn->setEnabled(true);
        ApplyCountRule();
    } else {
        SetRecordingPanels(false);
    }
    if (!Loading())
        F->TextQuelle = SourceOfTab[Index];
    FillDataFieldList(Index);
    if (Loading())
        return;
    auto* Entry = reinterpret_cast<TDataID*>(CBDatenQuelle->GetSelectedObject());
    // With nothing selected the field still gets an entry that fits its new source, the
    // placeholder of that group, instead of keeping one of the other group.
    if (!Entry)
        Entry = Index == tabTitelInfos ? NoSourceRecordingField : NoSourceMediumField;
    F->DatenQuelle = Entry;
    F->TextChanged();
    Edited();
}

void TDlgFeldText::FillDataFieldList(int Tab)
{
    // The global function collects the entries. It needs the leading :: because this member has
    // the same name and would hide it.
    TStringObjects Entries;
    ::FillDataFieldList(Entries, Tab == tabTitelInfos ? DataGroupRecording : DataGroupMedium, false, true,
                        KestrovaAvailable, OndrilaAvailable);
    // Sorted by the rules of the user's language. Remembered indexes refer to this sorted order.
    std::sort(Entries.begin(), Entries.end(),
              [](const TStringObject& A, const TStringObject& B) { return A.Text.localeAwareCompare(B.Text) < 0; });
    // Filling the list is no choice of the user.
    const QSignalBlocker Quiet(CBDatenQuelle);
    CBDatenQuelle->clear();
    for (const TStringObject& Entry : Entries)
        CBDatenQuelle->AddItem(Entry.Text, qintptr(Entry.Object));
    // -2 means the tab was not left yet during this opening, so the field's own entry is selected.
    // -1 is a remembered empty selection and is restored as such.
    const int Remembered = FRememberedIndex[Tab];
    if (Remembered != -2)
        CBDatenQuelle->setCurrentIndex(Remembered < CBDatenQuelle->count() ? Remembered : -1);
    else
        CBDatenQuelle->SelectObject(qintptr(Text()->DatenQuelle));
}

void TDlgFeldText::SetRecordingPanels(bool Enabled)
{
    PnAnzAufn->setEnabled(Enabled);
    PnAbstand->setEnabled(Enabled);
    PnTrenner->setEnabled(Enabled);
    PnTrennerInfos->setEnabled(Enabled);
}

void TDlgFeldText::ApplyCountRule()
{
    // A single recording has nothing to keep apart. The rule then passes 0 instead of the distance
    // shown, so with a count of 1 and 2.0 mm in the input the separator goes off as well.
    FDistanceEnabled = IIAufnAnz->Value() != 1;
    PnAbstand->setEnabled(FDistanceEnabled);
    ApplySeparatorRule(FDistanceEnabled ? FIAufnAbst->Value() : 0);
}

void TDlgFeldText::ApplySeparatorRule(double DistanceMm)
{
    // Exactly 0.3 mm gives no room, 0.4 mm does. The small addend keeps a 0.3 with a rounding
    // error from passing as larger.
    const bool Room = DistanceMm > SeparatorMinDistance + 1e-9;
    PnTrenner->setEnabled(Room);
    // The check box keeps its mark while there is no room, so going from 0.2 mm back to 1.0 mm
    // turns the separator on again. The field receives this combined state, not the mark alone.
    const bool On = Room && CBTrenner->isChecked();
    PnTrennerInfos->setEnabled(On);
    // Opening the dialog changes nothing in the field.
    if (!Loading() && Feld())
        Text()->Trenner = On;
}

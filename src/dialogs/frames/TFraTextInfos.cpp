/*
 * Builds the editor for one text layout: nine exclusive direction choices, alignment controls on
 * two tabs, and a stacked page with the extra settings of the chosen mode. The constructor creates
 * the widgets and connects them; LoadTextInfo then copies a layout into the widgets and keeps its
 * pointer, after which the handlers write straight into that object and call OnChange. FLoading
 * holds those handlers back while the code itself sets widgets, and a null FInfo makes them do
 * nothing. Which page is shown and which choices are enabled is derived from the widgets and the
 * text. SetText belongs after LoadTextInfo, because it rechecks the single-line choices against
 * the layout then bound.
 */
#include "dialogs/frames/TFraTextInfos.h"

#include "controls/ButtonPictures.h"
#include "controls/ComboBoxes.h"
#include "controls/HintWindow.h"
#include "controls/ImageButtons.h"
#include "controls/NumInputs.h"
#include "controls/Panels.h"
#include "dialogs/frames/FrameControls.h"
#include "dialogs/frames/TDlgSonderzeichen.h"
#include "text/TTextInfo.h"
#include "foundation/runtime/HelpContexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The fixed texts of one direction choice. Name is read as Latin-1 and becomes the object name;
// Caption and Hint are read as UTF-8, since they contain umlauts.
struct TModeEntry
{
    const char* Name;
    const char* Caption;
    const char* Hint;
};

// The row number is the layout mode: it serves as index into RBRichtung, as button id and as the
// value stored in LayoutMode, so the rows must keep their order. Clicking "Senkrecht", row 4,
// stores 4.
const TModeEntry Modes[9] = {
    {"RBRichtNormal", "Normal", "Text wird normal\ndargestellt"},
    {"RBRichtNachUnten", "Von oben nach unten", "Entspricht einer Drehung\ndes Textes um -90 Grad"},
    {"RBRichtNachOben", "Von unten nach oben", "Entspricht einer Drehung\ndes Textes um 90 Grad"},
    {"RBRichtGedreht", "Gedreht", "Text wird innerhalb des\nFeldes gedreht angezeigt"},
    {"RBRichtSenkrecht", "Senkrecht", "Der Text wird\nsenkrecht angezeigt"},
    {"RBRichtKreisfoermig", "Kreisförmig", "Text wird kreisförmig angeordnet"},
    {"RBRichtGeschwungen", "Geschwungen", "Der Text wird dem Verlauf\neiner geschwungenen Linie\nangepasst."},
    {"RBRichtFormFuellung", "Text füllt die Form aus",
     "Der Text wird so formatiert,\ndass dieser möglichst komplett\ndie aktuelle Form ausfüllt."},
    {"RBRichtDeformieren", "Text wird der Form angepasst",
     "Der Text wird - je nach der ausgewählten Form - \nhorizontal, vertikal oder in beide Richtung den \n"
     "Formrändern entsprechend verzerrt."},
};

// Numbers the items from 0 in list order, and these numbers are what the layout stores. {"Oben",
// "Mitte", "Unten"} gives 0, 1 and 2, so a changed order would change the meaning of existing
// layouts.
TDataComboBox* MakeValueBox(QWidget* Parent, const char* Name, std::initializer_list<const char*> Items)
{
    auto* Box = new TDataComboBox(Parent);
    Box->setObjectName(QString::fromLatin1(Name));
    Box->SetStyle(csDropDownList);
    int Value = 0;
    for (const char* Item : Items)
        Box->AddItem(QString::fromUtf8(Item), Value++);
    return Box;
}

// The button joins no group here. Qt makes radio buttons with the same parent exclude one another,
// which is what keeps the wrap, arc and course choices exclusive.
QRadioButton* MakeInfoRadio(QWidget* Parent, const char* Name, const char* Caption)
{
    auto* B = new QRadioButton(QString::fromUtf8(Caption), Parent);
    B->setObjectName(QString::fromLatin1(Name));
    return B;
}

QCheckBox* MakeCheck(QWidget* Parent, const char* Name, const char* Caption)
{
    auto* B = new QCheckBox(QString::fromUtf8(Caption), Parent);
    B->setObjectName(QString::fromLatin1(Name));
    return B;
}

// The stored rotation as the input shows it: -90 to 90.
double ShownRotation(float Rotation)
{
    // Angles above 180 are turns in the negative direction: 270 is shown as -90 and 300 as -60.
    // What falls outside the input's range is cut to its ends, so 200 (-160) shows as -90 and 120
    // as 90.
    if (Rotation > 180)
        return std::max(-90.0, double(Rotation) - 360.0);
    return std::min(90.0, double(Rotation));
}

} // namespace

// All widgets are built first and the change handlers connected last, so filling the boxes and
// adding the tabs here triggers none of them. Each widget belongs to a Qt parent, which deletes
// it.
TFraTextInfos::TFraTextInfos(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FraTextInfos"));
    SetHelpContext(this, 62);

    GBRichtung = new QGroupBox(QStringLiteral(" Text-Richtung: "), this);
    GBRichtung->setObjectName(QStringLiteral("GBRichtung"));
    auto* Directions = new QVBoxLayout(GBRichtung);
    Directions->setSpacing(2);
    // One group: the rotation's button sits in a panel of its own.
    auto* Exclusive = new QButtonGroup(this);
    for (int Mode = 0; Mode < 9; ++Mode) {
        QRadioButton* B = MakeInfoRadio(GBRichtung, Modes[Mode].Name, Modes[Mode].Caption);
        B->setToolTip(QString::fromUtf8(Modes[Mode].Hint));
        RBRichtung[size_t(Mode)] = B;
        Exclusive->addButton(B, Mode);
        // setChecked does not emit clicked, so LoadTextInfo can check a button without running
        // ModeClicked.
        connect(B, &QRadioButton::clicked, this, [this, Mode] { ModeClicked(Mode); });
        // The rotated choice shares a row with its angle. Adding the button to the row's layout
        // moves it from the group box into PnGedreht, so it has another parent than the other
        // eight buttons.
        if (Mode == 3) {
            PnGedreht = new QWidget(GBRichtung);
            PnGedreht->setObjectName(QStringLiteral("PnGedreht"));
            auto* Row = new QHBoxLayout(PnGedreht);
            Row->setContentsMargins(0, 0, 0, 0);
            FIGedreht = MakeFloatInput(PnGedreht, "FIGedreht", -90, 90, 1, 1);
            Row->addWidget(B);
            Row->addWidget(new QLabel(QStringLiteral("um"), PnGedreht));
            Row->addWidget(FIGedreht);
            Row->addWidget(new QLabel(QStringLiteral("Grad"), PnGedreht));
            Row->addStretch(1);
            Directions->addWidget(PnGedreht);
        } else {
            Directions->addWidget(B);
        }
    }
    Directions->addStretch(1);
    // The rotation's radio button sits in its panel but stays usable while
    // the panel is off.
    GBRichtung->installEventFilter(this);
    for (QRadioButton* B : RBRichtung)
        B->installEventFilter(this);
    // Without tracking, move events would arrive only while a mouse button is held, and hovering
    // over a disabled choice would bring up no hint.
    GBRichtung->setMouseTracking(true);

    PCAusrichtung = new QTabWidget(this);
    PCAusrichtung->setObjectName(QStringLiteral("PCAusrichtung"));
    auto* NewPage = new QWidget(PCAusrichtung);
    {
        auto* Group = new QGroupBox(QStringLiteral(" ... Text-Ausrichtung:"), NewPage);
        auto* G = new QGridLayout(Group);
        // The new scheme has five horizontal choices, kept in Alignment as 0 to 4. The old page
        // has three, kept in OldHorzAlign, so these two boxes are independent, unlike the two
        // vertical ones.
        CBNHorzAusrichtung = MakeValueBox(Group, "CBNHorzAusrichtung", {"Links", "Mitte", "Rechts", "Blocksatz", "Blockfüllung"});
        CBNVertAusrichtung = MakeValueBox(Group, "CBNVertAusrichtung", {"Oben", "Mitte", "Unten"});
        G->addWidget(new QLabel(QStringLiteral("Horizontal:"), Group), 0, 0);
        G->addWidget(CBNHorzAusrichtung, 0, 1);
        G->addWidget(new QLabel(QStringLiteral("Vertikal:"), Group), 1, 0);
        G->addWidget(CBNVertAusrichtung, 1, 1);
        CBVarCharWidth = MakeCheck(NewPage, "CBVarCharWidth", "Variable Zeichenbreite");
        CBTextFill = MakeCheck(NewPage, "CBTextFill", "Text wiederholen");
        CBAddDescent = MakeCheck(NewPage, "CBAddDescent", "Platz für Unterlängen immer berücksichtigen");
        auto* V = new QVBoxLayout(NewPage);
        V->addWidget(Group);
        V->addWidget(CBVarCharWidth);
        V->addWidget(CBTextFill);
        V->addWidget(CBAddDescent);
        V->addStretch(1);
    }
    auto* OldPage = new QWidget(PCAusrichtung);
    {
        auto* Group = new QGroupBox(QStringLiteral(" ... Text-Ausrichtung:"), OldPage);
        FOldAlignGroup = Group;
        auto* G = new QGridLayout(Group);
        CBAHorzAusrichtung = MakeValueBox(Group, "CBAHorzAusrichtung", {"Links", "Mitte", "Rechts"});
        CBAVertAusrichtung = MakeValueBox(Group, "CBAVertAusrichtung", {"Oben", "Mitte", "Unten"});
        LbVertAusrichtung = new QLabel(QStringLiteral("Vertikal:"), Group);
        LbVertAusrichtung->setObjectName(QStringLiteral("LbVertAusrichtung"));
        G->addWidget(new QLabel(QStringLiteral("Horizontal:"), Group), 0, 0);
        G->addWidget(CBAHorzAusrichtung, 0, 1);
        G->addWidget(LbVertAusrichtung, 1, 0);
        G->addWidget(CBAVertAusrichtung, 1, 1);
        auto* Wrap = new QGroupBox(QStringLiteral(" Zu langen Text ... "), OldPage);
        FWrapGroup = Wrap;
        RBAbschneiden = MakeInfoRadio(Wrap, "RBAbschneiden", "... abschneiden");
        RBUmbrechen = MakeInfoRadio(Wrap, "RBUmbrechen", "... auf mehrere Zeilen\numbrechen");
        auto* W = new QVBoxLayout(Wrap);
        W->addWidget(RBAbschneiden);
        W->addWidget(RBUmbrechen);
        auto* V = new QVBoxLayout(OldPage);
        V->addWidget(Group);
        V->addWidget(Wrap);
        V->addStretch(1);
    }
    // The tab order carries meaning: index 0 stands for NewScheme in the tab handler, in
    // LoadTextInfo and in UpdateModePages.
    PCAusrichtung->addTab(NewPage, QStringLiteral("Neue ..."));
    PCAusrichtung->addTab(OldPage, QStringLiteral("Alte ..."));

    PCTextRichtung = new QStackedWidget(this);
    PCTextRichtung->setObjectName(QStringLiteral("PCTextRichtung"));
    // The pages must be added in the order of pgEmpty, pgArc, pgPath and pgRepeat, since
    // UpdateModePages selects them by these numbers. This blank one is shown when there are no
    // extra settings.
    PCTextRichtung->addWidget(new QWidget(PCTextRichtung));
    GBKreis = new QGroupBox(QStringLiteral("Kreisförmiger Text:"), PCTextRichtung);
    GBKreis->setObjectName(QStringLiteral("GBKreis"));
    {
        RBHalbOben = MakeInfoRadio(GBKreis, "RBHalbOben", "im Halbkreis oben");
        RBHalbUnten = MakeInfoRadio(GBKreis, "RBHalbUnten", "im Halbkreis unten");
        RBVollkreis = MakeInfoRadio(GBKreis, "RBVollkreis", "ganzer Kreis");
        // Angles and course sit in a panel of their own so that they can be switched off together
        // when a half circle is chosen.
        PnVollkreis = new QWidget(GBKreis);
        PnVollkreis->setObjectName(QStringLiteral("PnVollkreis"));
        FIVonWinkel = MakeFloatInput(PnVollkreis, "FIVonWinkel", 0, 359, 1, 0);
        FIBisWinkel = MakeFloatInput(PnVollkreis, "FIBisWinkel", 0, 359, 1, 0);
        // As a separate parent, this group keeps the two course buttons from excluding the three
        // arc buttons.
        auto* Course = new QGroupBox(QStringLiteral("Text-Verlauf:"), PnVollkreis);
        RBNormal = MakeInfoRadio(Course, "RBNormal", "im Uhrzeigersinn");
        RBUmgekehrt = MakeInfoRadio(Course, "RBUmgekehrt", "gegen den Uhrzeigersinn");
        auto* C = new QVBoxLayout(Course);
        C->addWidget(RBNormal);
        C->addWidget(RBUmgekehrt);
        auto* P = new QGridLayout(PnVollkreis);
        P->setContentsMargins(16, 0, 0, 0);
        P->addWidget(new QLabel(QStringLiteral("Text beginnt bei:"), PnVollkreis), 0, 0);
        P->addWidget(FIVonWinkel, 0, 1);
        P->addWidget(new QLabel(QStringLiteral("Grad"), PnVollkreis), 0, 2);
        P->addWidget(new QLabel(QStringLiteral("Text endet bei:"), PnVollkreis), 1, 0);
        P->addWidget(FIBisWinkel, 1, 1);
        P->addWidget(new QLabel(QStringLiteral("Grad"), PnVollkreis), 1, 2);
        P->addWidget(Course, 0, 3, 2, 1);
        P->setColumnStretch(4, 1);
        auto* V = new QVBoxLayout(GBKreis);
        V->addWidget(RBHalbOben);
        V->addWidget(RBHalbUnten);
        V->addWidget(RBVollkreis);
        V->addWidget(PnVollkreis);
        V->addStretch(1);
    }
    PCTextRichtung->addWidget(GBKreis);
    auto* PathGroup = new QGroupBox(QStringLiteral("Geschwungener Text:"), PCTextRichtung);
    {
        CBTextPfadTyp = new TDataComboBox(PathGroup);
        CBTextPfadTyp->setObjectName(QStringLiteral("CBTextPfadTyp"));
        CBTextPfadTyp->SetStyle(csOwnerDrawFixed);
        CBTextPfadTyp->SetItemHeight(18);
        for (int Kind = 0; Kind < 9; ++Kind)
            CBTextPfadTyp->AddItem(PathKindNames()[Kind], Kind);
        // The item text is worked out at paint time because the name of a path kind depends on the
        // number of curve points in the bound layout. With no layout bound, 3 points are assumed.
        CBTextPfadTyp->OnDrawItem = [this](TMyComboBox* Box, QPainter& P, int Index, const QRect& R,
                                           TOwnerDrawState State) {
            const bool Selected = State & odSelected;
            P.fillRect(R, Box->palette().color(Selected ? QPalette::Highlight : QPalette::Base));
            P.setPen(Box->palette().color(Selected ? QPalette::HighlightedText : QPalette::Text));
            const int Points = FInfo ? int(FInfo->CurvePoints.size()) : 3;
            P.drawText(R.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                       PathKindName(int(Box->Object(Index)), Points));
        };
        CBRotateChars = MakeCheck(PathGroup, "CBRotateChars", "Zeichen werden entsprechend dem Pfadverlauf gedreht");
        auto* V = new QVBoxLayout(PathGroup);
        V->addWidget(new QLabel(QStringLiteral("Der Verlauf des Textes wird bestimmt durch:"), PathGroup));
        V->addWidget(CBTextPfadTyp);
        V->addWidget(CBRotateChars);
        V->addStretch(1);
    }
    PCTextRichtung->addWidget(PathGroup);
    auto* RepeatPage = new QWidget(PCTextRichtung);
    {
        CPTextFuellung = new TVarnCheckPanel(RepeatPage);
        CPTextFuellung->setObjectName(QStringLiteral("CPTextFuellung"));
        CPTextFuellung->SetCaption(QStringLiteral("Zeilentrenner werden ersetzt ..."));
        CPTextFuellung->SetChecked(true);
        EdtLFChars = new QLineEdit(CPTextFuellung);
        EdtLFChars->setObjectName(QStringLiteral("EdtLFChars"));
        BtnSonderzeichen = new TImgSpeedBtn(CPTextFuellung);
        BtnSonderzeichen->setObjectName(QStringLiteral("BtnSonderzeichen"));
        BtnSonderzeichen->SetEnabledImages(&DefaultImages18(true));
        BtnSonderzeichen->SetEnabledIndex(bkFont - 1);
        BtnSonderzeichen->setFixedSize(26, 24);
        BtnSonderzeichen->setToolTip(QStringLiteral("Sonderzeichen auswählen ..."));
        auto* G = new QGridLayout(CPTextFuellung);
        G->setContentsMargins(8, 22, 8, 8);
        G->addWidget(new QLabel(QStringLiteral("... durch folgende Zeichenfolge:"), CPTextFuellung), 0, 0, 1, 2);
        G->addWidget(EdtLFChars, 1, 0);
        G->addWidget(BtnSonderzeichen, 1, 1);
        auto* V = new QVBoxLayout(RepeatPage);
        V->addWidget(CPTextFuellung);
        V->addStretch(1);
    }
    PCTextRichtung->addWidget(RepeatPage);

    auto* Right = new QVBoxLayout;
    Right->addWidget(PCAusrichtung);
    Right->addWidget(PCTextRichtung, 1);
    auto* Outer = new QHBoxLayout(this);
    Outer->addWidget(GBRichtung);
    Outer->addLayout(Right, 1);

    // Handlers.
    FIGedreht->OnChangeValue = [this](QObject*) {
        Edit([this](TTextInfo& T) {
            // A negative angle is stored as its counterpart below 360: -90 becomes 270 and -30
            // becomes 330, while 45 stays 45. ShownRotation turns this back for display.
            const double V = FIGedreht->Value();
            T.Rotation = float(V < 0 ? V + 360 : V);
        });
    };
    // Typing in an angle input is reported apart from a change of its value. This report does not
    // go through Edit, so it neither alters the layout nor depends on FLoading.
    for (TFloatInput* Input : {FIGedreht, FIVonWinkel, FIBisWinkel})
        Input->OnChangeText = [this](QObject*) {
            if (OnTextInput)
                OnTextInput(this);
        };
    connect(PCAusrichtung, &QTabWidget::currentChanged, this, [this](int Index) {
        if (FLoading || !FInfo)
            return;
        // NewScheme is written before the refreshes, because UpdateSingleLineModes puts its
        // question to the layout and must find the new scheme there. The report comes last, when
        // frame and layout agree.
        FInfo->NewScheme = Index == 0;
        UpdateModePages();
        UpdateSingleLineModes();
        DoChange();
    });
    // Unlike clicked, currentIndexChanged is also emitted when code changes the selection. The
    // FLoading test in Edit keeps a load from being taken for a user's change.
    connect(CBNHorzAusrichtung, &QComboBox::currentIndexChanged, this,
            [this] { Edit([this](TTextInfo& T) { T.Alignment = quint8(CBNHorzAusrichtung->GetValue()); }); });
    connect(CBAHorzAusrichtung, &QComboBox::currentIndexChanged, this,
            [this] { Edit([this](TTextInfo& T) { T.OldHorzAlign = CBAHorzAusrichtung->GetValue(); }); });
    // Both pages show the same VertAlign, so a choice made on one is copied to the box on the
    // other.
    for (TDataComboBox* Box : {CBNVertAusrichtung, CBAVertAusrichtung}) {
        connect(Box, &QComboBox::currentIndexChanged, this, [this, Box] {
            Edit([this, Box](TTextInfo& T) {
                T.VertAlign = Box->GetValue();
                TDataComboBox* Other = Box == CBNVertAusrichtung ? CBAVertAusrichtung : CBNVertAusrichtung;
                // Without the blocker, setting the other box would run this same handler for it
                // and report the one change twice.
                const QSignalBlocker Block(Other);
                Other->SetValue(T.VertAlign);
            });
        });
    }
    for (QRadioButton* B : {RBAbschneiden, RBUmbrechen})
        connect(B, &QRadioButton::clicked, this, [this] {
            // The layout must have the new WordWrap before UpdateSingleLineModes asks it whether
            // the text is still a single line.
            Edit([this](TTextInfo& T) { T.WordWrap = RBUmbrechen->isChecked(); });
            if (!FLoading)
                UpdateSingleLineModes();
        });
    connect(CBVarCharWidth, &QCheckBox::clicked, this,
            [this](bool On) { Edit([On](TTextInfo& T) { T.ScaleJustify = On; }); });
    connect(CBAddDescent, &QCheckBox::clicked, this,
            [this](bool On) { Edit([On](TTextInfo& T) { T.DescentCompensation = On; }); });
    connect(CBTextFill, &QCheckBox::clicked, this, [this](bool On) {
        // The page is switched inside the edit, so the repeat settings are already visible when
        // OnChange runs. UpdateModePages reads the check box, not RepeatText.
        Edit([this, On](TTextInfo& T) {
            T.RepeatText = On;
            UpdateModePages();
        });
    });
    const auto ArcClicked = [this] {
        Edit([this](TTextInfo& T) {
            // ArcMode is 1 for the upper half circle, 2 for the lower one and 0 for the full
            // circle. Only the full circle uses the angles and the course, so their panel is
            // enabled for 0 alone.
            T.ArcMode = RBHalbOben->isChecked() ? 1 : RBHalbUnten->isChecked() ? 2 : 0;
            PnVollkreis->setEnabled(T.ArcMode == 0);
        });
    };
    for (QRadioButton* B : {RBHalbOben, RBHalbUnten, RBVollkreis})
        connect(B, &QRadioButton::clicked, this, ArcClicked);
    for (QRadioButton* B : {RBNormal, RBUmgekehrt})
        connect(B, &QRadioButton::clicked, this,
                [this] { Edit([this](TTextInfo& T) { T.ArcCounterClockwise = RBUmgekehrt->isChecked(); }); });
    FIVonWinkel->OnChangeValue = [this](QObject*) {
        Edit([this](TTextInfo& T) { T.ArcStart = float(FIVonWinkel->Value()); });
    };
    FIBisWinkel->OnChangeValue = [this](QObject*) {
        Edit([this](TTextInfo& T) { T.ArcEnd = float(FIBisWinkel->Value()); });
    };
    connect(CBTextPfadTyp, &QComboBox::currentIndexChanged, this, [this] {
        Edit([this](TTextInfo& T) {
            T.PathKind = quint8(CBTextPfadTyp->GetValue());
            UpdateModePages();
        });
    });
    connect(CBRotateChars, &QCheckBox::clicked, this,
            [this](bool On) { Edit([On](TTextInfo& T) { T.RotateChars = On; }); });
    connect(CPTextFuellung, &TVarnCheckPanel::CheckedChanged, this,
            [this] { Edit([this](TTextInfo& T) { T.ReplaceLineBreaks = CPTextFuellung->Checked(); }); });
    // The separator is kept as typed: blanks, protected spaces and every
    // other character stay what they are.
    connect(EdtLFChars, &QLineEdit::textChanged, this,
            [this](const QString& Text) { Edit([Text](TTextInfo& T) { T.Separator = Text; }); });
    connect(BtnSonderzeichen, &TCustomSpeedBtn::Clicked, this, [this] {
        // The picker for the edit's own font, which cannot be changed here.
        QString Font = EdtLFChars->font().family();
        QString Character;
        // A result of 2 from the dialog discards whatever it left in Character, so nothing is
        // inserted.
        if (OnPickCharacter)
            Character = OnPickCharacter(Font);
        else if (TDlgSonderzeichen::Execute(Font, Character, false, false) == 2)
            Character.clear();
        // The character goes in at the cursor, replacing a selection. This emits textChanged,
        // whose handler stores the new separator and reports it, so nothing more is needed here.
        if (!Character.isEmpty())
            EdtLFChars->insert(Character);
    });
}

// The layout is changed before the report, so a listener of OnChange already reads the new values.
// A handler that also refreshes pages can do so inside Change and have it done before the report.
void TFraTextInfos::Edit(const std::function<void(TTextInfo&)>& Change)
{
    if (FLoading || !FInfo)
        return;
    Change(*FInfo);
    DoChange();
}

void TFraTextInfos::DoChange()
{
    // Calling an empty std::function throws, so the report is skipped when no listener is set.
    if (OnChange)
        OnChange(this);
}

// TextInfo must not be null, as it is dereferenced at once. The frame does not own it and edits it
// later through FInfo, so it has to stay alive until another layout is loaded or the frame is no
// longer used.
void TFraTextInfos::LoadTextInfo(TTextInfo* TextInfo, int Options)
{
    FLoading = true;
    FInfo = TextInfo;
    // Clears FLoading however the function is left, by an exception as well. It sets false rather
    // than the earlier value, and it runs only after the final UpdateModePages.
    struct TReset
    {
        bool& Flag;
        ~TReset() { Flag = false; }
    } Reset{FLoading};
    TTextInfo& T = *TextInfo;
    // A plain alignment shows the old scheme's page alone, without tabs.
    const bool Plain = Options & tioPlainAlign;
    FPlainAlign = Plain;
    // The old page is shown first, because an earlier load with shape filling may have hidden it.
    // Hiding the new page before that could leave no visible tab to switch to.
    PCAusrichtung->setTabVisible(1, true);
    PCAusrichtung->setTabVisible(0, !Plain);
    PCAusrichtung->tabBar()->setVisible(!Plain);
    // A hidden bar takes no focus: the tab widget hands its focus to the bar,
    // and Tab would stop in front of the hidden bar for good.
    PCAusrichtung->tabBar()->setFocusPolicy(Plain ? Qt::NoFocus : Qt::TabFocus);
    FWrapGroup->setVisible(!Plain);
    FOldAlignGroup->setTitle(Plain ? QStringLiteral("Text-Ausrichtung:") : QStringLiteral(" ... Text-Ausrichtung:"));
    // A plain alignment uses the old page even when NewScheme is set. The tab handler is held back
    // here, so the switch itself leaves NewScheme as it was.
    PCAusrichtung->setCurrentIndex(T.NewScheme && !Plain ? 0 : 1);
    CBAHorzAusrichtung->SetValue(T.OldHorzAlign);
    CBAVertAusrichtung->SetValue(T.VertAlign);
    CBNVertAusrichtung->SetValue(T.VertAlign);
    CBNHorzAusrichtung->SetValue(T.Alignment);
    (T.WordWrap ? RBUmbrechen : RBAbschneiden)->setChecked(true);
    CBAddDescent->setChecked(T.DescentCompensation);
    CBVarCharWidth->setChecked(T.ScaleJustify);
    CBTextFill->setChecked(T.RepeatText);
    // Another value checks none.
    QButtonGroup* Group = RBRichtung[0]->group();
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // all nine are set. LayoutMode 4 then checks button 4 and clears the rest.
    Group->setExclusive(false);
    for (int Mode = 0; Mode < 9; ++Mode)
        RBRichtung[size_t(Mode)]->setChecked(Mode == T.LayoutMode);
    Group->setExclusive(true);
    // The cut to -90..90 affects the display only: a stored 120 shows as 90 and stays 120 until
    // the input is edited, because Edit ignores changes during a load.
    FIGedreht->SetValue(ShownRotation(T.Rotation));
    const bool Arc = Options & tioArc;
    RBRichtung[tlmArc]->setVisible(Arc);
    if (Arc) {
        (T.ArcMode == 1 ? RBHalbOben : T.ArcMode == 2 ? RBHalbUnten : RBVollkreis)->setChecked(true);
        PnVollkreis->setEnabled(T.ArcMode == 0);
        FIVonWinkel->SetValue(T.ArcStart);
        FIBisWinkel->SetValue(T.ArcEnd);
        (T.ArcCounterClockwise ? RBUmgekehrt : RBNormal)->setChecked(true);
    }
    const bool Path = Options & tioPath;
    RBRichtung[tlmPath]->setVisible(Path);
    if (Path) {
        CBTextPfadTyp->SetValue(T.PathKind);
        CBRotateChars->setChecked(T.RotateChars);
    }
    RBRichtung[tlmFillShape]->setVisible(Options & tioFillShape);
    // In the short layout the last choice lies below the group's edge.
    RBRichtung[tlmWarpShape]->setVisible(Options & tioTall);
    CPTextFuellung->SetChecked(T.ReplaceLineBreaks);
    CPTextFuellung->SetEnabled(true);
    EdtLFChars->setText(T.Separator);
    // This has to follow the setters above, since it goes by the state of the radio buttons, the
    // tab and CBTextFill and not by the layout.
    UpdateModePages();
}

// The text is kept because a later change of scheme or word wrap has to check it again.
void TFraTextInfos::SetText(const QString& Text)
{
    FText = Text;
    UpdateSingleLineModes();
}

// Works on the enabled state, whereas the options of LoadTextInfo decide visibility. 0x60 disables
// circular and path text and enables shape filling. UpdateSingleLineModes sets the path button as
// well, so the later of the two calls decides its state.
void TFraTextInfos::DisableModes(int Options)
{
    RBRichtung[tlmArc]->setEnabled(!(Options & tioArc));
    RBRichtung[tlmPath]->setEnabled(!(Options & tioPath));
    RBRichtung[tlmFillShape]->setEnabled(!(Options & tioFillShape));
}

// The button is already checked when clicked arrives, so UpdateModePages sees the new mode. It may
// also set NewScheme, which is why the report waits until it is done.
void TFraTextInfos::ModeClicked(int Mode)
{
    if (FLoading || !FInfo)
        return;
    FInfo->LayoutMode = quint8(Mode);
    UpdateModePages();
    DoChange();
}

// Brings pages and enabled states in line with the checked mode. It runs during a load as well as
// after a click, and it reports nothing itself; that is left to the caller.
void TFraTextInfos::UpdateModePages()
{
    const auto Checked = [this](int Mode) { return RBRichtung[size_t(Mode)]->isChecked(); };
    // The rotation input only; its radio button stays usable.
    FIGedreht->setEnabled(Checked(tlmRotated));
    // Circular, path and shape-filling text take no vertical alignment, so its boxes are disabled
    // on both tabs.
    const bool NoVertical = Checked(tlmArc) || Checked(tlmPath) || Checked(tlmFillShape);
    LbVertAusrichtung->setEnabled(!NoVertical);
    CBAVertAusrichtung->setEnabled(!NoVertical);
    CBNVertAusrichtung->setEnabled(!NoVertical);
    // The first match wins. The repeat page serves shape filling and also repeated text, the
    // latter only in the new scheme and not for stacked text. With mode 0 and "Text wiederholen"
    // checked, the new tab shows page 3 and the old tab page 0.
    if (Checked(tlmArc))
        PCTextRichtung->setCurrentIndex(pgArc);
    else if (Checked(tlmPath))
        PCTextRichtung->setCurrentIndex(pgPath);
    else if (Checked(tlmFillShape))
        PCTextRichtung->setCurrentIndex(pgRepeat);
    else if (!Checked(tlmStacked) && PCAusrichtung->currentIndex() == 0 && CBTextFill->isChecked())
        PCTextRichtung->setCurrentIndex(pgRepeat);
    else
        PCTextRichtung->setCurrentIndex(pgEmpty);
    // Filling the shape works in the new scheme only. FLoading keeps the tab switch from running
    // the tab handler, which would call this method again and report. The earlier value is
    // restored because during LoadTextInfo the flag must stay set.
    if (Checked(tlmFillShape)) {
        const bool Was = FLoading;
        FLoading = true;
        PCAusrichtung->setCurrentIndex(0);
        FLoading = Was;
        // The tab handler was held back, so the scheme is written here. FInfo can be null when no
        // layout has been loaded.
        if (FInfo)
            FInfo->NewScheme = true;
        // Hidden only after the switch to the new page, so the tab being hidden is not the current
        // one.
        PCAusrichtung->setTabVisible(1, false);
    } else {
        // Leaving shape filling makes the old page selectable again, but the new one stays current
        // until another is picked.
        PCAusrichtung->setTabVisible(1, true);
    }
}

// With no layout bound, both choices are enabled. For a plain alignment a single CR or LF counts
// as a break, so "A\nB" disables both; otherwise the layout decides through IsSingleLine.
// Disabling does not uncheck, so a mode already chosen stays chosen.
void TFraTextInfos::UpdateSingleLineModes()
{
    // A plain alignment (graphic text) asks the text itself for a break.
    const bool Single = !FInfo || (FPlainAlign ? !FText.contains(QLatin1Char('\r')) && !FText.contains(QLatin1Char('\n'))
                                               : FInfo->IsSingleLine(FText));
    RBRichtung[tlmStacked]->setEnabled(Single);
    RBRichtung[tlmPath]->setEnabled(Single);
}

bool TFraTextInfos::eventFilter(QObject* Watched, QEvent* Event)
{
    // A disabled choice tells why on a red hint.
    if (Event->type() == QEvent::MouseMove && Watched == GBRichtung) {
        const QPoint Pos = static_cast<QMouseEvent*>(Event)->position().toPoint();
        QWidget* Under = nullptr;
        // A button's geometry is relative to its parent, which for the rotated choice is PnGedreht
        // and not the group box. The mouse position is therefore mapped into that parent before
        // the test. Hidden choices are passed over.
        for (QRadioButton* B : RBRichtung)
            if (B->isVisible() && B->geometry().contains(B->parentWidget()->mapFrom(GBRichtung, Pos)))
                Under = B;
        TMyHintWindow* Hint = GlobalHintWindow();
        if (Hint) {
            // Moving over free space or a usable choice takes down a hint left from a disabled
            // one.
            if (!Under || Under->isEnabled()) {
                Hint->CancelHint();
            } else {
                QString Text = QStringLiteral("Option ist nur bei\neinzeiligem Text verfügbar!");
                // The listener gets the text by reference and can replace it, for example when a
                // choice is disabled for a reason other than line breaks.
                if (OnHintText)
                    OnHintText(this, Under, Text);
                Hint->ShowHintFor(Under, Text, 0xA6A6FFu);
            }
        }
    }
    // The event is passed on in every case, so the hint does not interfere with normal mouse
    // handling.
    return QWidget::eventFilter(Watched, Event);
}

/*
 * Builds, connects and loads the pages and frames that several field dialogs share. The Make
 * functions create widgets, the Connect functions set the frames' callbacks, and the Load
 * functions fill the frames from a field. A callback asks the dialog for its field anew on each
 * event and does nothing to it when there is none; otherwise it writes the value, lays the text
 * out again where needed, and calls Changed last, so that an automatic update meets a finished
 * field. Later Connect steps replace callbacks set by earlier ones, so their order matters.
 */
#include "dialogs/fields/FeldDialogFrames.h"

#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "dialogs/framework/TFeldDialog.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "dialogs/frames/TFraSchrift.h"
#include "dialogs/frames/TFraSchriftEffekte.h"
#include "dialogs/frames/TFraText.h"
#include "dialogs/frames/TFraTextInfos.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldTextBasis.h"
#include "foundation/drawing/TGPExtPen.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/settings/SettingsStore.h"
#include "pictures/PictureSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

void ConnectPositionFrame(TFeldDialog& Dialog, TFraLageGroesse& Frame)
{
    // The callbacks keep plain pointers to the dialog and the frame, so both must live as long as
    // the frame can report a change.
    TFeldDialog* D = &Dialog;
    TFraLageGroesse* F = &Frame;
    const auto Changed = [D] {
        if (D->Feld())
            D->Changed(ProgramSettings.DlgAutoUpdate);
    };
    Frame.OnBereichChange = [D, Changed](QObject*, TFeldBereich* Bereich) {
        if (D->Feld())
            D->Feld()->SetBereich(Bereich);
        Changed();
    };
    Frame.OnAngleChange = [D, Changed](QObject*, float Angle) {
        if (D->Feld())
            D->Feld()->SetAngle(Angle);
        Changed();
    };
    Frame.OnSizeChange = [D, F, Changed](QObject*) {
        if (D->Feld())
            F->StoreToField(D->Feld());
        Changed();
    };
    Frame.OnPositionChange = [D, F, Changed](QObject*) {
        if (D->Feld())
            F->StorePosition(D->Feld());
        Changed();
    };
    // Typing leaves the field as it is; the value is written once one of the change callbacks
    // above runs.
    Frame.OnTextInput = [D](QObject*) { D->FraDlgButtons->SetState(true); };
}

void ConnectMarginPositionFrame(TFeldDialog& Dialog, TFraLageGroesse& Frame, bool Relayout)
{
    ConnectPositionFrame(Dialog, Frame);
    TFeldDialog* D = &Dialog;
    Frame.OnAbstandChange = [D, Relayout](QObject*, float Abstand) {
        if (!D->Feld())
            return;
        D->Feld()->Abstand = Abstand;
        // The new margin must be in the field before the text is laid out, and the layout comes
        // before the report.
        if (Relayout)
            D->Feld()->TextChanged();
        D->Changed(ProgramSettings.DlgAutoUpdate);
    };
}

void ConnectFontPositionFrame(TFeldDialog& Dialog, TFraLageGroesse& Frame, bool Relayout, TFraSchrift& Font,
                              const std::function<const TFontInfo&()>& AreaFont,
                              const std::function<void()>& AreaChanged)
{
    // This comes first because it sets an OnBereichChange of its own, which is replaced below. In
    // the other order the plain handler would win and the font frame would keep the font of the
    // old area.
    ConnectMarginPositionFrame(Dialog, Frame, Relayout);
    TFeldDialog* D = &Dialog;
    TFraSchrift* F = &Font;
    // The two functions are captured by value, since the caller may pass temporaries that are gone
    // when this function returns.
    Frame.OnBereichChange = [D, F, AreaFont, AreaChanged](QObject*, TFeldBereich* Bereich) {
        if (!D->Feld())
            return;
        D->Feld()->SetBereich(Bereich);
        // AreaFont is asked after SetBereich, so it answers for the new area. It must return a
        // reference to a lasting font, as its address is passed on.
        F->SetParentFont(&AreaFont());
        if (AreaChanged)
            AreaChanged();
        D->Changed(ProgramSettings.DlgAutoUpdate);
    };
}

void ConnectTextPositionFrame(TFeldDialog& Dialog, TFraLageGroesse& Frame, TFraSchrift& Font, TFraText& Text)
{
    TFeldDialog* D = &Dialog;
    TFraText* T = &Text;
    // The cast is unchecked, so the dialog's field must be a TFeldTextBasis; a missing field is
    // caught before the lambda is called. The explicit return type keeps the reference: without it
    // the lambda would return a copy, and the font frame would get the address of a temporary.
    ConnectFontPositionFrame(
        Dialog, Frame, true, Font,
        [D]() -> const TFontInfo& { return static_cast<TFeldTextBasis*>(D->Feld())->GetBereichFont(); },
        [T] {
            T->UpdateStyleButtons();
            T->UpdateMemoFont();
        });
}

QWidget* MakeFramePage(const char* Name, QWidget* Frame)
{
    // The page has no parent yet, so it belongs to the caller until it is added to a tab widget or
    // another parent. Its layout makes Frame a child of the page.
    auto* Page = new QWidget;
    Page->setObjectName(QString::fromLatin1(Name));
    (new QVBoxLayout(Page))->addWidget(Frame);
    return Page;
}

TOutlineFillPage MakeOutlineFillPage(TFeldDialog& Dialog)
{
    TOutlineFillPage P;
    P.Page = new QWidget;
    P.Page->setObjectName(QStringLiteral("TSRahmenFuellung"));
    P.CBMitDrehen = new QCheckBox(QStringLiteral("Rahmen und Füllung mit dem Feld drehen"), P.Page);
    P.CBMitDrehen->setObjectName(QStringLiteral("CBMitDrehen"));
    P.FraRahmen = new TFraRahmen3(P.Page);
    P.FraFuellung = new TFraFuellung3(P.Page);
    auto* Column = new QVBoxLayout(P.Page);
    Column->addWidget(P.CBMitDrehen, 0, Qt::AlignLeft);
    // Outline and fill share the spare height 3 to 2: of 500 pixels about 300 go to the outline,
    // as far as the minimum sizes allow.
    Column->addWidget(P.FraRahmen, 3);
    Column->addWidget(P.FraFuellung, 2);
    TFeldDialog* D = &Dialog;
    // The signal is clicked, not toggled, so the setChecked in LoadOutlineFillPage does not write
    // to the field. With the dialog as context the connection ends when the dialog is destroyed.
    QObject::connect(P.CBMitDrehen, &QCheckBox::clicked, D, [D](bool Checked) {
        if (D->Loading() || !D->Feld())
            return;
        D->Feld()->MitDrehen = Checked;
        D->Changed(ProgramSettings.DlgAutoUpdate);
    });
    return P;
}

void ConnectOutlineFillPage(TFeldDialog& Dialog, const TOutlineFillPage& Page)
{
    TFeldDialog* D = &Dialog;
    TFraRahmen3* Rahmen = Page.FraRahmen;
    Rahmen->OnChange = [D, Rahmen](QObject*) {
        // The cast gives null both for a missing field and for one of another class, so one test
        // covers the two.
        auto* F = dynamic_cast<TFeldFlaeche*>(D->Feld());
        if (!F)
            return;
        F->LinieAn = Rahmen->LineEnabled;
        F->TextChanged();
        D->Changed(ProgramSettings.DlgAutoUpdate);
    };
    // The fill frame has already changed the field's fill in place, so only the report is left;
    // unlike the outline, a fill does not lay the text out again.
    Page.FraFuellung->OnChange = [D](QObject*) {
        if (D->Feld())
            D->Changed(ProgramSettings.DlgAutoUpdate);
    };
}

void ConnectTextFrames(TFeldDialog& Dialog, const TTextFrames& Frames)
{
    TFeldDialog* D = &Dialog;
    TFraText* Text = Frames.FraText;
    TFraSchrift* Schrift = Frames.FraSchrift;
    // Shared by the font, effects and layout callbacks, which each do their own part first and
    // then end here.
    const auto Relaid = [D] {
        if (!D->Feld())
            return;
        D->Feld()->TextChanged();
        D->Changed(ProgramSettings.DlgAutoUpdate);
    };
    const auto Typing = [D](QObject*) { D->FraDlgButtons->SetState(true); };
    Text->OnTextInput = Typing;
    Schrift->OnTextInput = Typing;
    Frames.FraSchriftEffekte->OnTextInput = Typing;
    Frames.FraTextInfos->OnTextInput = Typing;
    // Typing reports once its timer fired; the style buttons at once.
    Text->OnChange = [D](QObject*) {
        if (D->Feld())
            D->Changed(ProgramSettings.DlgAutoUpdate);
    };
    Schrift->OnChange = [D, Text, Schrift, Relaid](QObject*) {
        auto* F = dynamic_cast<TFeldTextBasis*>(D->Feld());
        if (!F)
            return;
        // The font mode is stored before the text frame is refreshed and the text laid out, so
        // both steps come after the new choice is in the field.
        F->BereichsSchrift = Schrift->UseAreaFont;
        Text->UpdateStyleButtons();
        Text->UpdateMemoFont();
        Relaid();
    };
    Frames.FraSchriftEffekte->OnChange = [Relaid](QObject*) { Relaid(); };
    Frames.FraSchriftEffekte->OnCharCount = [D](QObject*) {
        // Counts UTF-16 units above 32, so blanks, tabs and line breaks drop out: "Ab c" counts 3
        // and is raised to 4, "Hallo Welt" gives 9. A character outside the basic plane counts
        // twice, and a field without text gives 4.
        int Count = 0;
        if (auto* F = dynamic_cast<TFeldTextBasis*>(D->Feld()))
            for (const QChar C : F->Text)
                if (C.unicode() > 32)
                    ++Count;
        return std::max(Count, 4);
    };
    Frames.FraTextInfos->OnChange = [Text, Relaid](QObject*) {
        Text->UpdateAlignment();
        Relaid();
    };
}

void LoadTextFrames(const TTextFrames& Frames, TFeldTextBasis& Feld, int Options)
{
    Frames.FraSchrift->LoadFont(Feld.Font.get(), &Feld.GetBereichFont(), Feld.BereichsSchrift, Feld.Text,
                                QStringLiteral("Feldschrift auswählen:"));
    Frames.FraSchriftEffekte->LoadEffects(Feld.SchriftInfo.get());
    Frames.FraTextInfos->LoadTextInfo(Feld.TextInfo.get(), Options);
    Frames.FraTextInfos->SetText(Feld.GetInspectorText());
    // The text frame comes last because it is handed the font and layout frames, which are loaded
    // by then.
    Frames.FraText->LoadText(&Feld, Frames.FraSchrift, Frames.FraTextInfos);
}

TShadowPositionPages MakeShadowPositionPages(bool Margin)
{
    TShadowPositionPages P;
    // Both frames start without a parent; MakeFramePage puts each on its page, which then owns it.
    P.FraSchatten = new TFraSchatten;
    P.TSSchatten = MakeFramePage("TSSchatten", P.FraSchatten);
    P.FraLageGroesse = new TFraLageGroesse;
    P.TSLageGroesse = MakeFramePage("TSLageGroesse", P.FraLageGroesse);
    if (!Margin)
        P.FraLageGroesse->PnAbstand->setVisible(false);
    return P;
}

bool ConnectShadowPositionPages(TFeldDialog& Dialog, const TShadowPositionPages& Pages)
{
    TFeldDialog* D = &Dialog;
    Pages.FraSchatten->OnChange = [D](QObject*) {
        if (D->Feld())
            D->Changed(ProgramSettings.DlgAutoUpdate);
    };
    // The area is looked up once, at this call. When the dialog gets another field, the call must
    // be repeated, or the tabs keep the state of the old one.
    const bool InArea = Dialog.Feld() && Dialog.Feld()->Bereich;
    if (InArea)
        ConnectPositionFrame(Dialog, *Pages.FraLageGroesse);
    QTabWidget* Tabs = Dialog.PageControl1;
    // The pages must already be in the tab widget, since indexOf gives -1 for a page it does not
    // hold. Hiding a tab does not shift the indexes of the others.
    Tabs->setTabVisible(Tabs->indexOf(Pages.TSSchatten), InArea);
    Tabs->setTabVisible(Tabs->indexOf(Pages.TSLageGroesse), InArea);
    return InArea;
}

void PrepareMetafileDialog(QFileDialog& Dialog)
{
    // Set before the other properties, because Qt expects the choice of its own dialog first; a
    // native dialog need not honour the button texts below.
    Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // In Qt's own dialog this turns off renaming, deleting and creating folders.
    Dialog.setOption(QFileDialog::ReadOnly, true);
    Dialog.setFileMode(QFileDialog::ExistingFile);
    Dialog.setNameFilters({
        QStringLiteral("Alle (*.emf *.wmf)"),
        QStringLiteral("Erweiterte Metadateien (*.emf)"),
        QStringLiteral("Metadateien (*.wmf)"),
    });
    Dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Ö&ffnen"));
    Dialog.setLabelText(QFileDialog::Reject, QStringLiteral("&Abbrechen"));
}

int VisibleOpeningPage(const TFeldDialog& Dialog, int Page)
{
    // The range is tested before isTabVisible is asked. With 5 pages, -1 and 5 give 0, and so does
    // a hidden page 3; page 0 is returned without regard to its own visibility.
    return Page >= 0 && Page < Dialog.PageControl1->count() && Dialog.PageControl1->isTabVisible(Page) ? Page : 0;
}

TScaleGroup MakeScaleGroup(TFeldDialog& Dialog, QWidget* Parent, const QString& Title, const QString& StretchCaption,
                           const std::function<void(bool Stretch)>& Store)
{
    TScaleGroup G;
    G.Group = new QGroupBox(Title, Parent);
    G.RBScale = new QRadioButton(QStringLiteral("Seitenverhältnis beibehalten"), G.Group);
    G.RBScale->setObjectName(QStringLiteral("RBScale"));
    G.RBStretch = new QRadioButton(StretchCaption, G.Group);
    G.RBStretch->setObjectName(QStringLiteral("RBStretch"));
    auto* Column = new QVBoxLayout(G.Group);
    Column->addWidget(G.RBScale);
    Column->addWidget(G.RBStretch);
    TFeldDialog* D = &Dialog;
    QRadioButton* Stretch = G.RBStretch;
    // The two buttons exclude each other as children of one group box, so the state of RBStretch
    // alone tells the choice. Store is copied into the handler and runs before the change is
    // reported. A click on the button already chosen stores and reports again.
    const auto Clicked = [D, Stretch, Store] {
        if (D->Loading() || !D->Feld())
            return;
        Store(Stretch->isChecked());
        D->Changed(ProgramSettings.DlgAutoUpdate);
    };
    QObject::connect(G.RBScale, &QRadioButton::clicked, D, Clicked);
    QObject::connect(G.RBStretch, &QRadioButton::clicked, D, Clicked);
    return G;
}

void LoadOutlineFillPage(const TOutlineFillPage& Page, TFeldFlaeche& Feld)
{
    Page.FraRahmen->LoadLine(Feld.LinieAn, Feld.Linie.get());
    // The frame gets a borrowed pointer and edits the field's own fill, so the field must outlive
    // this binding.
    Page.FraFuellung->LoadFill(Feld.Fuellung.get(), true);
    Page.CBMitDrehen->setChecked(Feld.MitDrehen);
}

TAreaTextPages MakeAreaTextPages(TFeldDialog& Dialog)
{
    TAreaTextPages P;
    P.Outline = MakeOutlineFillPage(Dialog);
    // The margin panel stays visible, because these fields show a text.
    const TShadowPositionPages Pages = MakeShadowPositionPages(true);
    P.TSSchatten = Pages.TSSchatten;
    P.FraSchatten = Pages.FraSchatten;
    P.TSLageGroesse = Pages.TSLageGroesse;
    P.FraLageGroesse = Pages.FraLageGroesse;
    return P;
}

void ConnectAreaTextPages(TFeldDialog& Dialog, const TAreaTextPages& Pages,
                          const std::function<void(float Margin)>& SetMargin)
{
    TFeldDialog* D = &Dialog;
    ConnectPositionFrame(Dialog, *Pages.FraLageGroesse);
    // ConnectPositionFrame sets no margin callback, so it is added here. Changed is not called, as
    // SetMargin would otherwise lead to two reports for one change.
    Pages.FraLageGroesse->OnAbstandChange = [D, SetMargin](QObject*, float Margin) {
        if (D->Feld())
            SetMargin(Margin);
    };
    ConnectOutlineFillPage(Dialog, Pages.Outline);
    Pages.FraSchatten->OnChange = [D](QObject*) {
        if (D->Feld())
            D->Changed(ProgramSettings.DlgAutoUpdate);
    };
}

void LoadAreaTextPages(const TAreaTextPages& Pages, TFeldFlaeche& Feld)
{
    LoadOutlineFillPage(Pages.Outline, Feld);
    Pages.FraSchatten->LoadShadow(&Feld.Schatten);
    Pages.FraLageGroesse->LoadFromField(&Feld, false);
}

void LoadShadowPositionPages(const TShadowPositionPages& Pages, TFeldBasis& Feld)
{
    Pages.FraSchatten->LoadShadow(&Feld.Schatten);
    // Outside an area the position page is hidden and its frame unconnected, so it is not loaded
    // either.
    if (Feld.Bereich)
        Pages.FraLageGroesse->LoadFromField(&Feld, false);
}

QComboBox* MakeDashStyleBox(QWidget* Parent, const char* Name)
{
    auto* Box = new QComboBox(Parent);
    Box->setObjectName(QString::fromLatin1(Name));
    // The same size as the pictures below, so the samples are shown unscaled.
    Box->setIconSize(QSize(100, 14));
    for (int Style = 0; Style < DashStyleCount; ++Style) {
        QIcon Icon;
        // Each style gets two pictures in one icon, and Qt picks the one that fits the state of
        // the list; 5 styles make 10 pictures.
        for (const bool Enabled : {true, false}) {
            QPixmap Picture(100, 14);
            Picture.fill(Qt::white);
            QPainter P(&Picture);
            P.setBrush(Qt::white);
            DrawDashStyleSample(P, TGPDashStyle(Style), Picture.rect(), Enabled);
            // The painter must let go of the pixmap before the icon takes it over.
            P.end();
            Icon.addPixmap(Picture, Enabled ? QIcon::Normal : QIcon::Disabled);
        }
        // Items are added from 0 upwards without gaps, so index and stored data are both the
        // style.
        Box->addItem(Icon, QString(), Style);
    }
    return Box;
}

QHBoxLayout* MakeRecordingCountRow(QWidget* Parent, TIntInput* Count)
{
    // The row has no parent, so the caller must add it to a layout; the labels already belong to
    // Parent.
    auto* Row = new QHBoxLayout;
    Row->addWidget(new QLabel(QStringLiteral("nur die ersten "), Parent));
    Row->addWidget(Count);
    Row->addWidget(new QLabel(QStringLiteral("Aufnahmen berücksichtigen\n(0 = alle vorhandenen)"), Parent));
    Row->addStretch(1);
    return Row;
}

QGridLayout* LayOutSeparatorSettings(QWidget* Panel, TFloatInput* Thickness, TVarnColorBox* Colour,
                                     const QString& LengthCaption, TFloatInput* Length, QComboBox* Style)
{
    const auto Caption = [Panel](const QString& Text) { return new QLabel(Text, Panel); };
    // Built on Panel, the grid becomes its layout at once, so Panel must not have one yet. The
    // controls added below become children of Panel.
    auto* Grid = new QGridLayout(Panel);
    Grid->setContentsMargins(20, 0, 0, 0);
    Grid->addWidget(Caption(QStringLiteral("Dicke: ")), 0, 0);
    Grid->addWidget(Thickness, 0, 1);
    Grid->addWidget(Caption(QStringLiteral("mm")), 0, 2);
    Grid->addWidget(Caption(QStringLiteral("Farbe:")), 0, 3);
    Grid->addWidget(Colour, 0, 4);
    Grid->addWidget(Caption(LengthCaption), 1, 0);
    Grid->addWidget(Length, 1, 1);
    Grid->addWidget(Caption(QStringLiteral("in % der Feldbreite")), 1, 2);
    Grid->addWidget(Caption(QStringLiteral("Stil:")), 1, 3);
    Grid->addWidget(Style, 1, 4);
    // The empty sixth column takes the spare width, so the five used columns stay close together.
    Grid->setColumnStretch(5, 1);
    return Grid;
}


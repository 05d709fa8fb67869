// The document and edit commands of the main window: undo, the internal copy
// buffer, the system clipboard, cloning, groups, alignments, placements in
// the area, the drawing order and the object-layout dialog of the area
// shown. Each command is a thin handler over the edit commands of the
// document model; it then refreshes the actions, the selection panel and the
// page view.
#include "shell/TFrmMain.h"

#include "dialogs/layout/TDlgBereichLayout.h"
#include "dialogs/layout/TDlgEinfuegen.h"
#include "dialogs/layout/TDlgKlonen.h"
#include "dialogs/layout/TDlgObjektLayout.h"
#include "document/EditCommands.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/FieldClipboard.h"
#include "document/TFeldBasis.h"
#include "document/TFeldInspector.h"
#include "document/TFelder.h"
#include "document/TLayoutBasis.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "document/TUndoList.h"
#include "foundation/messages/TExtDialog.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>

#include <exception>
#include <functional>

namespace {

// The twelve group alignments: the operation and whether the selection
// panel shows changed sizes or places afterwards.
struct TGroupAlignment
{
    const char* Name;
    void (TEditCommands::*Operation)();
    bool Panel;
};

const TGroupAlignment GroupAlignments[] = {
    {"AcGruppeHLeft", &TEditCommands::AlignSelectionLeft, false},
    {"AcGruppeHCenter", &TEditCommands::AlignSelectionCenterH, false},
    {"AcGruppeHCentered", &TEditCommands::CenterSelectionHInBereich, true},
    {"AcGruppeHSame", &TEditCommands::SpaceSelectionH, true},
    {"AcGruppeHRight", &TEditCommands::AlignSelectionRight, false},
    {"AcGruppeVTop", &TEditCommands::AlignSelectionTop, false},
    {"AcGruppeVCenter", &TEditCommands::AlignSelectionCenterV, false},
    {"AcGruppeVCentered", &TEditCommands::CenterSelectionVInBereich, true},
    {"AcGruppeVSame", &TEditCommands::SpaceSelectionV, true},
    {"AcGruppeVBottom", &TEditCommands::AlignSelectionBottom, false},
    {"ACGruppeBreite", &TEditCommands::SameWidthSelection, true},
    {"AcGruppeHoehe", &TEditCommands::SameHeightSelection, true},
};

const std::pair<const char*, TBereichAlign> Placements[] = {
    {"AcPosBereichLeft", TBereichAlign::Left},  {"AcPosBereichHCenter", TBereichAlign::CenterH},
    {"AcPosBereichRight", TBereichAlign::Right}, {"AcPosBereichTop", TBereichAlign::Top},
    {"AcPosBereichVCenter", TBereichAlign::CenterV}, {"AcPosBereichBottom", TBereichAlign::Bottom},
};

} // namespace

void TFrmMain::ConnectEditCommands()
{
    FMsgKlone = std::make_unique<TExtDialog>(this);
    FMsgKlone->Title = MsgKloneTitle();
    FMsgKlone->DialogType = mtInformation;
    FMsgKlone->Position = poAppCenter;
    FDlgNotLayoutPath = std::make_unique<TExtDialog>(this);
    FDlgNotLayoutPath->Title = QStringLiteral("Bestätigung?");
    FDlgNotLayoutPath->DialogType = mtConfirmation;
    FDlgNotLayoutPath->Position = poAppCenter;
    FDlgNotLayoutPath->Info = {QStringLiteral("Das Layout soll in dem Ordner"), QStringLiteral("\"%s\""),
                               QStringLiteral("gespeichert werden, der nicht der Layout-Ordner"),
                               QStringLiteral("\"%s\""), QStringLiteral("ist."), QString(),
                               QStringLiteral("Soll das Layout trotzdem dort gespeichert werden?")};
    FDlgNotLayoutPath->SetBtnSystem(mbYes | mbNo);
    FDlgLayoutErsetzen = std::make_unique<TExtDialog>(this);
    FDlgLayoutErsetzen->Title = QStringLiteral("Ersetzen?");
    FDlgLayoutErsetzen->DialogType = mtConfirmation;
    FDlgLayoutErsetzen->Position = poAppCenter;
    FDlgLayoutErsetzen->Info = {QStringLiteral("Die Layout-Datei"), QStringLiteral("\"%s\""),
                                QStringLiteral("gibt es bereits."), QString(),
                                QStringLiteral("Soll sie ersetzt werden?")};
    FDlgLayoutErsetzen->SetBtnSystem(mbYes | mbNo);
    FDlgLayoutErsetzen->SetBtnDefault(2);

    auto Wire = [this](const char* Name, void (TFrmMain::*Handler)()) {
        const QString Key = QString::fromLatin1(Name);
        connect(Action(Key), &QAction::triggered, this, [this, Handler] { RunCommand([this, Handler] { (this->*Handler)(); }); });
        MarkBuilt(Key);
    };
    Wire("AcEditUndo", &TFrmMain::UndoLastStep);
    Wire("AcEditCut", &TFrmMain::CutFelder);
    Wire("AcEditCopy", &TFrmMain::CopyFelder);
    Wire("AcEditPaste", &TFrmMain::PasteFelder);
    Wire("AcEditDelete", &TFrmMain::DeleteFelder);
    Wire("AcEditDuplicate", &TFrmMain::DuplicateFelder);
    Wire("AcEditClone", &TFrmMain::CloneFelder);
    Wire("AcEditClipCopy", &TFrmMain::ClipboardCopyFelder);
    Wire("AcEditClipPaste", &TFrmMain::ClipboardPasteFelder);
    Wire("AcGruppeGruppiert", &TFrmMain::ToggleGroup);
    Wire("AcLayoutObjekt", &TFrmMain::EditObjektLayout);
    // The areas of the back side of inlays, and the pages of a booklet
    // (which two depends on the booklet's side shown).
    const std::pair<const char*, std::function<int()>> AreaLayouts[] = {
        {"AcLayoutSSeiteL", [] { return 0; }},
        {"AcLayoutSeiteM", [] { return 1; }},
        {"AcLayoutSSeiteR", [] { return 2; }},
        {"AcLayoutSeiteL", [this] { return FCurrentBereich && FCurrentBereich->Index == 4 ? 3 : 1; }},
        {"AcLayoutSeiteR", [this] { return FCurrentBereich && FCurrentBereich->Index == 4 ? 0 : 2; }},
    };
    for (const auto& Layout : AreaLayouts) {
        const QString Key = QString::fromLatin1(Layout.first);
        const std::function<int()> Index = Layout.second;
        connect(Action(Key), &QAction::triggered, this,
                [this, Index] { RunCommand([this, Index] { EditBereichLayout(Index()); }); });
        MarkBuilt(Key);
    }

    for (const TGroupAlignment& G : GroupAlignments) {
        const auto Operation = G.Operation;
        const bool Panel = G.Panel;
        connect(Action(QString::fromLatin1(G.Name)), &QAction::triggered, this, [this, Operation, Panel] {
            RunCommand([this, Operation, Panel] {
                TEditCommands& Edit = EditCommands();
                Edit.SetFocused(FCurrentFeld);
                (Edit.*Operation)();
                AfterSelectionChange(Panel);
            });
        });
        MarkBuilt(QString::fromLatin1(G.Name));
    }

    // Placements and spans in the area.
    for (const auto& [Name, Side] : Placements) {
        const TBereichAlign Align = Side;
        connect(Action(QString::fromLatin1(Name)), &QAction::triggered, this, [this, Align] {
            RunCommand([this, Align] {
                TEditCommands& Edit = EditCommands();
                Edit.SetFocused(FCurrentFeld);
                Edit.AlignSelectionInBereich(Align, QApplication::keyboardModifiers() & Qt::ShiftModifier);
                AfterSelectionChange(true);
            });
        });
        MarkBuilt(QString::fromLatin1(Name));
    }
    for (const auto& [Name, Width] : {std::pair{"AcPosBereichHAuto", true}, std::pair{"AcPosBereichVAuto", false}}) {
        const bool SpanWidth = Width;
        connect(Action(QString::fromLatin1(Name)), &QAction::triggered, this, [this, SpanWidth] {
            RunCommand([this, SpanWidth] {
                TEditCommands& Edit = EditCommands();
                Edit.SetFocused(FCurrentFeld);
                if (SpanWidth)
                    Edit.SpanSelectionWidth();
                else
                    Edit.SpanSelectionHeight();
                // The rulers show the field's new extent.
                LWPreview->update();
                AfterSelectionChange(true);
            });
        });
        MarkBuilt(QString::fromLatin1(Name));
    }

    // The drawing order of the current field.
    const std::pair<const char*, void (TFelder::*)(TFeldBasis*)> Orders[] = {
        {"AcAnordnenVorne", &TFelder::BringToFront},
        {"ACAnordnenHinten", &TFelder::SendToBack},
        {"AcAnordnen1Vorne", &TFelder::BringForward},
        {"AcAnordnen1Hinten", &TFelder::SendBackward},
    };
    for (const auto& [Name, Operation] : Orders) {
        const auto Op = Operation;
        connect(Action(QString::fromLatin1(Name)), &QAction::triggered, this, [this, Op] {
            TFelder& List = FDocument->Felder(FCurrentBlattArt);
            if (!FCurrentFeld || List.IndexOf(FCurrentFeld) < 0)
                return;
            (List.*Op)(FCurrentFeld);
            SetDocumentModified(true);
            LWPreview->InvalidatePage();
        });
        MarkBuilt(QString::fromLatin1(Name));
    }
    UpdateEditCommandStates();
}

void TFrmMain::RunCommand(const std::function<void()>& Command)
{
    try {
        Command();
    } catch (const std::exception& E) {
        HandleException(this, E);
        UpdateActions();
        LWPreview->InvalidatePage();
    }
}

void TFrmMain::AfterSelectionChange(bool Panel)
{
    // The current field is always also selected: the edit commands' focused
    // field takes its place when the selection changed under it.
    TEditCommands& Edit = EditCommands();
    if (!FCurrentFeld || !Edit.IsSelected(FCurrentFeld))
        FCurrentFeld = Edit.Focused();
    UpdateActions();
    if (Panel)
        UpdateSelectionInfo();
    LWPreview->InvalidatePage();
}

void TFrmMain::UpdateEditCommandStates()
{
    TEditCommands& Edit = EditCommands();
    const bool Area = FCurrentBereich != nullptr;
    SetEnabled(QStringLiteral("AcEditPaste"), Area && !Edit.Clipboard().empty());
    const bool InList = FCurrentFeld && FDocument->Felder(FCurrentBlattArt).IndexOf(FCurrentFeld) >= 0;
    for (const char* Name : {"AcAnordnenVorne", "ACAnordnenHinten", "AcAnordnen1Vorne", "AcAnordnen1Hinten"})
        SetEnabled(QString::fromLatin1(Name), Area && InList);
    const bool HasKind = CurrentBlattInfo && CurrentBlattInfo != FDocument->Layout().Pool().EmptyDefault();
    SetEnabled(QStringLiteral("AcLayoutObjekt"), HasKind && Area);
    for (const char* Name : {"AcLayoutSSeiteL", "AcLayoutSeiteM", "AcLayoutSSeiteR", "AcLayoutSeiteL", "AcLayoutSeiteR"})
        SetEnabled(QString::fromLatin1(Name), HasKind && Area);
    // The undo hint names the step that would be undone.
    if (QAction* Undo = Action(QStringLiteral("AcEditUndo"))) {
        const QString Hint = QStringLiteral("Rückgängig");
        Undo->setToolTip(FUndo && !FUndo->IsEmpty() ? Hint + QStringLiteral(": ") + FUndo->LastCaption() : Hint);
    }
}

// ---------------------------------------------------------------------------
// Undo

void TFrmMain::UndoLastStep()
{
    if (!FUndo || FUndo->IsEmpty())
        return;
    // Nothing refers to the fields of the lists that the snapshot replaces.
    EndSurfaceGesture();
    ClearSelection();
    if (FeldInspector)
        FeldInspector->Clear();
    FreeFadedPage();
    try {
        FUndo->PopUndo();
    } catch (...) {
        // The snapshot could not be read: the document is as it was.
        FDocument->Felder(FCurrentBlattArt).BuildInspectorTree();
        throw;
    }
    // The snapshot brought its own areas: the copy buffer follows them.
    EditCommands().RebindClipboard(&FDocument->Layout());
    BuildSheetTabs();
    BuildAreaTabs();
    SelectAreaTab();
    FDocument->Felder(FCurrentBlattArt).BuildInspectorTree();
    UpdateLayoutActions();
    LWPreview->InvalidatePage();
    UpdateActions();
}

// ---------------------------------------------------------------------------
// The internal copy buffer

void TFrmMain::CutFelder()
{
    FinishSurfaceGesture();
    TEditCommands& Edit = EditCommands();
    Edit.Felder = &FDocument->Felder(FCurrentBlattArt);
    Edit.CutSelection();
    FCurrentFeld = nullptr;
    LWPreview->Preview()->unsetCursor();
    AfterSelectionChange(true);
}

void TFrmMain::CopyFelder()
{
    EditCommands().CopySelection();
    UpdateActions();
}

void TFrmMain::PasteFelder()
{
    TEditCommands& Edit = EditCommands();
    if (Edit.Clipboard().empty() || !FCurrentBereich)
        return;
    // The target: the current field's area when the page view shows it, the
    // area shown when it takes fields, else the area the user picks.
    auto* FeldArea = FCurrentFeld ? dynamic_cast<TLayoutBereich*>(FCurrentFeld->Bereich) : nullptr;
    TLayoutBereich* Target = nullptr;
    if (FeldArea && FCurrentBereich->Contains(FeldArea)) {
        Target = FeldArea;
    } else if (FCurrentBereich->HoldsFields) {
        Target = FCurrentBereich;
    } else if (!PasteTargetDialog()->Execute(*FCurrentBereich, FeldArea, Edit.Clipboard().size() == 1, Target)) {
        return;
    }
    Edit.Felder = &FDocument->Felder(FCurrentBlattArt);
    Edit.PasteFelder(Target);
    FCurrentFeld = Edit.Focused();
    AfterSelectionChange(true);
}

void TFrmMain::DeleteFelder()
{
    FinishSurfaceGesture();
    TEditCommands& Edit = EditCommands();
    Edit.Felder = &FDocument->Felder(FCurrentBlattArt);
    Edit.DeleteSelection();
    FCurrentFeld = nullptr;
    LWPreview->Preview()->unsetCursor();
    AfterSelectionChange(true);
}

void TFrmMain::DuplicateFelder()
{
    TEditCommands& Edit = EditCommands();
    Edit.Felder = &FDocument->Felder(FCurrentBlattArt);
    Edit.DuplicateSelection();
    FCurrentFeld = Edit.Focused();
    AfterSelectionChange(true);
}

void TFrmMain::CloneFelder()
{
    TEditCommands& Edit = EditCommands();
    if (Edit.Selection().empty())
        return;
    TDlgKlonen* Dialog = CloneDialog();
    if (!Dialog->Execute())
        return;
    Edit.Felder = &FDocument->Felder(FCurrentBlattArt);
    const bool One = Edit.SelectionCount() == 1;
    const TCloneResult Result = Edit.CloneSelection(Dialog->Count, Dialog->Horizontal, float(Dialog->Distance));
    AfterSelectionChange(false);
    if (Result.Shortened) {
        FMsgKlone->Info = (One ? MsgKloneFeld(Result.Smallest) : MsgKloneGruppe(Result.Smallest)).split(QLatin1Char('\n'));
        FMsgKlone->Execute();
    }
}

// ---------------------------------------------------------------------------
// The system clipboard

void TFrmMain::ClipboardCopyFelder()
{
    CopySelectionToClipboard(SelectedFelder());
    UpdateActions();
}

void TFrmMain::ClipboardPasteFelder()
{
    if (!FCurrentBereich)
        return;
    TEditCommands& Edit = EditCommands();
    Edit.Felder = &FDocument->Felder(FCurrentBlattArt);
    if (!PasteFromClipboard(FDocument->Felder(FCurrentBlattArt), FCurrentBereich, Edit))
        return;
    FCurrentFeld = Edit.Selection().empty() ? nullptr : Edit.Selection().front();
    Edit.SetFocused(FCurrentFeld);
    AfterSelectionChange(true);
}

// ---------------------------------------------------------------------------
// Groups

void TFrmMain::ToggleGroup()
{
    FinishSurfaceGesture();
    TEditCommands& Edit = EditCommands();
    Edit.Felder = &FDocument->Felder(FCurrentBlattArt);
    // The command shows checked on a current group selected alone: it then
    // gives the members back, else it groups the selection.
    const bool Ungroup = FCurrentFeld && FCurrentFeld->Typ == ftGruppe && Edit.SelectionCount() <= 1;
    if (Ungroup) {
        Edit.SelectFeld(FCurrentFeld, true);
        Edit.UngroupSelection();
        FCurrentFeld = Edit.Selection().empty() ? nullptr : Edit.Selection().front();
    } else {
        Edit.GroupSelection();
        FCurrentFeld = Edit.Focused();
    }
    Edit.SetFocused(FCurrentFeld);
    AfterSelectionChange(true);
}

// ---------------------------------------------------------------------------
// The area's background and font

void TFrmMain::EditObjektLayout()
{
    if (FCurrentBereich)
        RunAreaDialog(*FCurrentBereich, [this](TLayoutBereich& Bereich) { return ObjektLayoutDialog()->Execute(Bereich, false); });
}

void TFrmMain::RunAreaDialog(TLayoutBereich& Bereich, const std::function<bool(TLayoutBereich&)>& Dialog)
{
    PushUndo(QStringLiteral("Änderungen ") + Bereich.Name);
    if (!Dialog(Bereich)) {
        DropLastUndo();
        UpdateActions();
        return;
    }
    SetDocumentModified(true);
    LWPreview->InvalidatePage();
    UpdateSelectionInfo();
    UpdateActions();
}

void TFrmMain::EditBereichLayout(int Index)
{
    TLayoutBlattTyp* Seite = FDocument->Layout().GetSeite(FCurrentBlattArt);
    TLayoutBereich* Bereich = Seite ? Seite->GetBereich(Index) : nullptr;
    if (!Bereich)
        return;
    if (!FDlgBereichLayout)
        FDlgBereichLayout = new TDlgBereichLayout(this);
    RunAreaDialog(*Bereich, [this](TLayoutBereich& B) { return FDlgBereichLayout->Execute(B); });
}

// ---------------------------------------------------------------------------
// Dialogs

TDlgKlonen* TFrmMain::CloneDialog()
{
    if (!FDlgKlonen)
        FDlgKlonen = new TDlgKlonen(this);
    return FDlgKlonen;
}

TDlgEinfuegen* TFrmMain::PasteTargetDialog()
{
    if (!FDlgEinfuegen)
        FDlgEinfuegen = new TDlgEinfuegen(this);
    return FDlgEinfuegen;
}

TDlgObjektLayout* TFrmMain::ObjektLayoutDialog()
{
    if (!FDlgObjektLayout)
        FDlgObjektLayout = new TDlgObjektLayout(this);
    return FDlgObjektLayout;
}

// Editing on the page view: new-field modes, selection, moving, sizing and
// turning fields with the mouse, and the keys of the main window.
//
// Positions arrive in model units (0.1 mm, the current area's top-left at
// 0/0). A gesture runs from the press to the release and records at most
// one undo snapshot: the press saves it, the edit operations are told that
// the step is saved, and the release drops it again when nothing changed.
// While the mouse drags, the fields keep their absolute rectangles, so the
// page is not drawn again until the release: only dotted frames move.
#include "shell/TFrmMain.h"

#include "shapes/TGPExtPolygons.h"

#include "document/EditCommands.h"
#include "document/FeldFactory.h"
#include "document/FieldHandles.h"
#include "document/TFeldGrafik.h"
#include "document/TFeldGrafikText.h"
#include "pictures/TExtClipboard.h"
#include "document/TFeldBasis.h"
#include "document/TFeldForm.h"
#include "document/TFeldInspector.h"
#include "document/TFelder.h"
#include "document/TLayoutBasis.h"
#include "document/TLayoutDocument.h"
#include "document/TUndoList.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/messages/TExtDialog.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainterPath>
#include <QPainter>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <cstdlib>

namespace {

// Cursor numbers of the page view: the standard ones negative as the
// platform numbered them, the program's own from 98.
enum : int
{
    crDefault = 0,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crDrag = -12,
    crHandPoint = -21,
    crSizeAll = -22,
    crHandZu = 98,
    crHand = 99,
    crRotate = 101,
};

QCursor CursorOf(int Number)
{
    switch (Number) {
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    case crDrag: return QCursor(Qt::DragCopyCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crSizeAll: return QCursor(Qt::SizeAllCursor);
    case crHandZu:
    case crHand:
    case crRotate: return ProgramCursor(Number);
    case crHSplit: return QCursor(Qt::SplitHCursor);
    case crVSplit: return QCursor(Qt::SplitVCursor);
    default: return Number >= 200 ? ProgramCursor(Number) : QCursor(Qt::ArrowCursor);
    }
}

// The cursor of an edit zone on an unturned field (zone 11 keeps the cursor).
int ZoneCursor(int Zone)
{
    static constexpr int Cursors[11] = {crDefault, crSizeNWSE, crSizeNS,   crSizeNESW, crSizeWE, crSizeAll,
                                        crSizeWE,  crSizeNESW, crSizeNS,   crSizeNWSE, crRotate};
    return Zone >= 0 && Zone <= 10 ? Cursors[Zone] : crDefault;
}

// The new-field actions, their kinds and the captions of their undo steps.
struct TNewFieldMode
{
    const char* Action;
    int Kind;
    const char* Caption;
};
constexpr TNewFieldMode NewFieldModes[] = {
    {"AcFelderText", ftText, "Neues Textfeld"},
    {"AcFelderSammel", ftSammel, "Neues Sammelfeld"},
    {"AcFelderBild", ftBild, "Neues Bildfeld"},
    {"AcFelderFlaeche", ftFlaeche, "Neue Fläche"},
    {"AcFelderForm", ftForm, "Neue Form"},
    {"AcFelderLinie", ftLinie, "Neue Linie"},
    {"AcFelderGrafik", ftGrafik, "Neue Grafik"},
    {"AcFelderObjekt", ftObjekt, "Neues Objekt"},
    {"AcFelderRahmen", ftRahmen, "Neues Rahmenfeld"},
    {"AcFelderTabelle", ftTabelle, "Neues Tabellenfeld"},
    {"AcFelderStrichcode", ftStrichcode, "Neues Strichcode-Feld"},
    {"AcFelderMengenText", ftMengenText, "Neues Mengentextfeld"},
    {"AcFelderShape", ftShape, "Neues Shape"},
    {"AcFelderGrafikText", ftGrafikText, "Neuer Grafiktext"},
};

// The five kinds that share the tool button of further fields.
constexpr const char* FurtherFields[] = {"AcFelderSammel", "AcFelderFlaeche", "AcFelderLinie", "AcFelderObjekt",
                                         "AcFelderStrichcode"};

QString NewFieldCaption(int Kind)
{
    for (const TNewFieldMode& M : NewFieldModes)
        if (M.Kind == Kind)
            return QString::fromUtf8(M.Caption);
    return QString();
}

bool IsArrowKey(int Key)
{
    return Key == Qt::Key_Left || Key == Qt::Key_Right || Key == Qt::Key_Up || Key == Qt::Key_Down;
}

// Controls that take Delete and Tab for their own text.
bool IsTextInput(const QWidget* W)
{
    if (!W)
        return false;
    if (qobject_cast<const QLineEdit*>(W) || qobject_cast<const QTextEdit*>(W) ||
        qobject_cast<const QPlainTextEdit*>(W) || qobject_cast<const QAbstractSpinBox*>(W))
        return true;
    const auto* Combo = qobject_cast<const QComboBox*>(W);
    return Combo && Combo->isEditable();
}

} // namespace

// The central data module's keyboard hook: every key event of the
// application passes here before any control sees it. While fields are
// selected, Ctrl with an arrow key moves them and Shift with an arrow key
// sizes them by 1 mm; those keys go no further. One press-and-hold is one
// undo step: auto-repeated presses continue it, a real release (or switching
// between moving and sizing) starts the next. The main window's own key
// handlers (FormKeyDown, FormKeyUp) see the other keys of its window first,
// as a form that previews its keys does.
//
// An X server repeats a held key as a release and a press with the same
// time, and the auto-repeat flag of that release is only a guess of the
// platform layer (it may not have read the press yet). So the release of an
// arrow key that moved fields is held back: a press of the same key with the
// same time continues the step, anything else (or a short wait) ends it.
class TDMZentral : public QObject
{
public:
    explicit TDMZentral(TFrmMain* Main)
        : QObject(Main), FMain(Main)
    {
        FReleaseWait.setSingleShot(true);
        FReleaseWait.setInterval(50);
        connect(&FReleaseWait, &QTimer::timeout, this, [this] { EndHeldRelease(); });
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        const QEvent::Type Type = Event->type();
        if ((Type != QEvent::KeyPress && Type != QEvent::KeyRelease) || !Watched->isWidgetType())
            return false;
        auto* W = static_cast<QWidget*>(Watched);
        // While a tool edits the current field, keys neither move, size,
        // delete nor change the fields.
        if (W->window() != FMain || FMain->FLocked)
            return false;
        // A key event that nobody took travels up to the parents; only its
        // first receiver counts.
        if (Event == FLastEvent && Type == FLastType && FLastReceiver && FLastReceiver != W &&
            W->isAncestorOf(FLastReceiver))
            return false;
        FLastEvent = Event;
        FLastType = Type;
        FLastReceiver = W;
        auto* Key = static_cast<QKeyEvent*>(Event);
        const Qt::KeyboardModifiers Shift = Key->modifiers();
        // Text being typed keeps its keys: arrows, Delete and Tab edit the
        // text there, not the fields.
        const bool Typing = IsTextInput(QApplication::focusWidget());
        if (Type == QEvent::KeyPress) {
            if (FReleaseHeld) {
                if (Key->key() == FHeldKey && Key->timestamp() != 0 && Key->timestamp() == FHeldTime) {
                    // The server's repeat of the key still held.
                    FReleaseHeld = false;
                    FReleaseWait.stop();
                } else {
                    EndHeldRelease();
                }
            }
            if (!Typing && IsArrowKey(Key->key()) && !EditCommands().Selection().empty() &&
                (Shift & (Qt::ShiftModifier | Qt::ControlModifier))) {
                FMain->KeyNudge(Key->key(), Shift);
                return true;
            }
            FMain->FormKeyDown(Key->key(), Shift);
            return false;
        }
        // Auto-repeat delivers releases between its presses: the key is
        // still held.
        if (Key->isAutoRepeat())
            return IsArrowKey(Key->key()) && FMain->FKeyEditPending;
        if (IsArrowKey(Key->key()) && FMain->FKeyEditPending && Key->timestamp() != 0) {
            EndHeldRelease();
            FReleaseHeld = true;
            FHeldKey = Key->key();
            FHeldTime = Key->timestamp();
            FHeldShift = Shift;
            FReleaseWait.start();
            return true;
        }
        EndHeldRelease();
        EditCommands().EndEditSequence();
        if (Typing && (Key->key() == Qt::Key_Delete || Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab))
            return false;
        FMain->FormKeyUp(Key->key(), Shift);
        return false;
    }

private:
    // The held-back release was a real one: the step ends.
    void EndHeldRelease()
    {
        if (!FReleaseHeld)
            return;
        FReleaseHeld = false;
        FReleaseWait.stop();
        EditCommands().EndEditSequence();
        FMain->FormKeyUp(FHeldKey, FHeldShift);
    }

    TFrmMain* FMain;
    const QEvent* FLastEvent = nullptr;
    QEvent::Type FLastType = QEvent::None;
    QPointer<QWidget> FLastReceiver;
    QTimer FReleaseWait;
    bool FReleaseHeld = false;
    int FHeldKey = 0;
    quint64 FHeldTime = 0;
    Qt::KeyboardModifiers FHeldShift;
};

void TFrmMain::ConnectSurface()
{
    TPreview* Preview = LWPreview->Preview();
    LWPreview->OnLayoutMouseDown = [this](TLayoutWindow*, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                          int Y) { LWPreviewLayoutMouseDown(Button, Shift, X, Y); };
    LWPreview->OnLayoutMouseMove = [this](TLayoutWindow*, Qt::KeyboardModifiers Shift, int X, int Y) {
        LWPreviewLayoutMouseMove(Shift, X, Y);
    };
    LWPreview->OnLayoutMouseUp = [this](TLayoutWindow*, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                        int Y) { LWPreviewLayoutMouseUp(Button, Shift, X, Y); };
    LWPreview->OnLayoutMouseLeaving = [this](TLayoutWindow*) { LWPreviewLayoutMouseLeaving(); };
    LWPreview->OnLayoutDblClick = [this](TLayoutWindow*) { LWPreviewLayoutDblClick(); };
    Preview->setMouseTracking(true);
    Preview->OnMarks = [this](TPreview*, std::vector<TOverlayMark>& Marks) { SelectionMarks(Marks); };

    // While the mouse drags, the fields hold absolute rectangles: a field
    // that asks to be drawn again is drawn at the release.
    FeldHooks.InvalidateFeld = [](TFeldBasis*) {
        if (!FrmMain || !FrmMain->PageView())
            return;
        if (FrmMain->FGesture)
            FrmMain->FViewDirty = true;
        else
            FrmMain->PageView()->InvalidatePage();
    };

    // The selection mode and the new-field modes.
    connect(Action(QStringLiteral("AcFelderPfeil")), &QAction::triggered, this, [this] {
        SetSurfaceCursor(crDefault);
        FNewFieldKind = 0;
        SetChecked(QStringLiteral("AcFelderPfeil"), true);
        for (const TNewFieldMode& M : NewFieldModes)
            SetChecked(QString::fromLatin1(M.Action), false);
    });
    MarkBuilt(QStringLiteral("AcFelderPfeil"));
    for (const TNewFieldMode& M : NewFieldModes) {
        QAction* A = Action(QString::fromLatin1(M.Action));
        const int Kind = M.Kind;
        connect(A, &QAction::triggered, this, [this, Kind] { ExecuteNewFieldAction(Kind); });
        // Kinds the program cannot make yet stay off; object fields need
        // OLE to make an object, which Linux lacks.
        if ((HasFeldCreator(Kind) && Kind != ftObjekt) || Kind == ftGrafikText)
            MarkBuilt(QString::fromLatin1(M.Action));
    }

    // Five kinds share one tool button: it carries the one used last, its
    // menu the other four. The button is as wide as the widest of the five,
    // so that taking another kind never moves a button of the tool bar.
    if (auto* Bar = findChild<QToolBar*>(QStringLiteral("TBFelder"))) {
        QAction* First = Action(QString::fromLatin1(FurtherFields[0]));
        // The button starts with the first kind the program can make.
        QAction* Default = nullptr;
        for (const char* Name : FurtherFields)
            if (QAction* A = Action(QString::fromLatin1(Name)); !Default && FBuilt.value(A))
                Default = A;
        PMFelder = new QMenu(this);
        PMFelder->setObjectName(QStringLiteral("PMFelder"));
        TBFeldWeitere = new QToolButton(Bar);
        TBFeldWeitere->setObjectName(QStringLiteral("TBFeldWeitere"));
        TBFeldWeitere->setPopupMode(QToolButton::MenuButtonPopup);
        TBFeldWeitere->setMenu(PMFelder);
        Bar->insertWidget(First, TBFeldWeitere);
        for (const char* Name : FurtherFields)
            Bar->removeAction(Action(QString::fromLatin1(Name)));
        QSize Widest;
        for (const char* Name : FurtherFields) {
            TBFeldWeitere->setDefaultAction(Action(QString::fromLatin1(Name)));
            Widest = Widest.expandedTo(TBFeldWeitere->sizeHint());
        }
        TBFeldWeitere->setMinimumSize(Widest);
        TBFeldWeitere->setDefaultAction(Default ? Default : First);
        connect(PMFelder, &QMenu::aboutToShow, this, [this] {
            PMFelder->clear();
            for (const char* Name : FurtherFields)
                if (QAction* A = Action(QString::fromLatin1(Name)); A != TBFeldWeitere->defaultAction())
                    PMFelder->addAction(A);
        });
        for (const char* Name : FurtherFields) {
            QAction* A = Action(QString::fromLatin1(Name));
            connect(A, &QAction::triggered, this, [this, A] {
                if (TBFeldWeitere->defaultAction() != A)
                    TBFeldWeitere->setDefaultAction(A);
                TBFeldWeitere->setMenu(PMFelder);
            });
        }
    }

    FDlgNoGraphicFont = std::make_unique<TExtDialog>(this);
    FDlgNoGraphicFont->Title = QStringLiteral("Grafiktext");
    FDlgNoGraphicFont->DialogType = mtInformation;
    FDlgNoGraphicFont->Info = {QStringLiteral("Keine Grafik-Schriften gefunden!")};
    FDlgNoGraphicFont->DlgButtons = {TExtDlgButton{.Caption = QStringLiteral("Schließen"), .Cancel = true},
                                     TExtDlgButton{QStringLiteral("Neue Grafik-Schrift ...")}};
    FDlgNoGraphicFont->Position = poAppCenter;

    // The keyboard hook of the whole application.
    auto* Hook = new TDMZentral(this);
    Hook->setObjectName(QStringLiteral("DMZentral"));
    qApp->installEventFilter(Hook);
    FKeyHook = Hook;
}

QLayout* TFrmMain::CreatePositionLabels(QWidget* Parent)
{
    auto* Row = new QHBoxLayout;
    Row->setContentsMargins(4, 0, 0, 0);
    Row->addWidget(new QLabel(QStringLiteral("Position (mm)  X: "), Parent));
    TxtPosX = new QLabel(Parent);
    TxtPosX->setObjectName(QStringLiteral("TxtPosX"));
    TxtPosX->setMinimumWidth(44);
    Row->addWidget(TxtPosX);
    Row->addWidget(new QLabel(QStringLiteral("Y:"), Parent));
    TxtPosY = new QLabel(Parent);
    TxtPosY->setObjectName(QStringLiteral("TxtPosY"));
    TxtPosY->setMinimumWidth(44);
    Row->addWidget(TxtPosY);
    return Row;
}

// ---------------------------------------------------------------------------
// Modes and cursors

void TFrmMain::ExecuteNewFieldAction(int Kind)
{
    if (Kind == ftGrafikText && (!GraphicFontCount || GraphicFontCount() <= 0)) {
        // Without a graphic font there is nothing to write with; the
        // second button leads to the graphic fonts.
        SetNewFieldMode(FNewFieldKind);
        if (FNewFieldKind == 0)
            SetChecked(QStringLiteral("AcFelderPfeil"), true);
        if (FDlgNoGraphicFont->Execute() == 2)
            if (QAction* A = Action(QStringLiteral("AcVerwGraphicFonts")); A && A->isEnabled())
                A->trigger();
        return;
    }
    SetNewFieldMode(Kind);
}

void TFrmMain::SetNewFieldMode(int Kind)
{
    FNewFieldKind = Kind;
    for (const TNewFieldMode& M : NewFieldModes)
        SetChecked(QString::fromLatin1(M.Action), M.Kind == Kind);
    SetChecked(QStringLiteral("AcFelderPfeil"), Kind == 0);
    SetSurfaceCursor(Kind == 0 ? crDefault : crDrag);
}

void TFrmMain::SetSurfaceCursor(int Cursor)
{
    FSurfaceCursor = Cursor;
    LWPreview->Preview()->setCursor(CursorOf(Cursor));
}

void TFrmMain::UpdateCursor(bool LeftDown)
{
    if (FCurrentFeld && FCurrentFeld->IsRotated && FEditZone != 0) {
        if (FEditZone == 5)
            SetSurfaceCursor(crSizeAll);
        else if (FEditZone == 10)
            SetSurfaceCursor(crRotate);
        else if (FEditZone != 11)
            SetSurfaceCursor(LeftDown ? crHandZu : crHand);
        return;
    }
    if (FEditZone == 11)
        return;
    if (FEditZone == 0)
        SetSurfaceCursor(FNewFieldKind != 0 ? crDrag : crDefault);
    else
        SetSurfaceCursor(ZoneCursor(FEditZone));
}

bool TFrmMain::InCurrentBereich(const TFeldBasis* Feld) const
{
    return Feld && FCurrentBereich && FCurrentBereich->Contains(Feld->Bereich);
}

// ---------------------------------------------------------------------------
// Selection

void TFrmMain::FocusFeld(TFeldBasis* Feld, int X, int Y)
{
    if (FCurrentFeld)
        FCurrentFeld->SetSelected(false);
    TEditCommands& Edit = EditCommands();
    Edit.Felder = &FDocument->Felder(FCurrentBlattArt);
    Edit.SelectFeld(Feld, true);
    FCurrentFeld = Feld;
    Edit.SetFocused(Feld);
    if (!Feld)
        return;
    Feld->SetSelected(true);
    ShowCurrentFeldInInspector();
    PlaceSelectionHandles();
    FEditZone = Feld->GetHandleAt(X, Y);
    if (FEditZone != 11)
        SetSurfaceCursor(FEditZone == 0 && FNewFieldKind != 0 ? crDrag : ZoneCursor(FEditZone));
    LWPreview->Preview()->update();
}

void TFrmMain::DrawRubberBand(int X, int Y)
{
    LWPreview->DrawRubberBand(QRect(QPoint(FBandStartX, FBandStartY), QPoint(X, Y)).normalized());
}

void TFrmMain::SelectBand(int X, int Y)
{
    // The band selects what it encloses, whichever way it was drawn.
    const QRectF Band = QRectF(QPointF(FBandStartX, FBandStartY), QPointF(X, Y)).normalized();
    TFelder& List = FDocument->Felder(FCurrentBlattArt);
    TEditCommands& Edit = EditCommands();
    for (int I = 0; I < List.Count(); ++I) {
        TFeldBasis* Feld = List.Items(I);
        if (Feld->Bereich != FCurrentBereich)
            continue;
        const bool Inside = Feld->IsRotated && Feld->Region ? Feld->IntersectsRect(Band)
                                                            : Band.contains(Feld->FeldRect.normalized());
        if (Inside)
            Edit.SelectFeld(Feld, false);
    }
    FCurrentFeld = Edit.Selection().empty() ? nullptr : Edit.Selection().front();
    Edit.SetFocused(FCurrentFeld);
}

void TFrmMain::PlaceSelectionHandles()
{
    const double PixelsPerUnit = LWPreview->Preview()->PageMapping().m11();
    const double UnitsPerPixel = PixelsPerUnit > 0 ? 1.0 / PixelsPerUnit : 1.0;
    for (TFeldBasis* Feld : SelectedFelder()) {
        const bool Rotate = Feld->RotateMode;
        PlaceHandles(*Feld, UnitsPerPixel);
        Feld->RotateMode = Rotate;
    }
}

void TFrmMain::SelectionMarks(std::vector<TOverlayMark>& Marks)
{
    // Inverted, so that they show on any content; their size is constant
    // on the screen.
    if (!FCurrentBereich || FEditingTextPath || FEditingTextRect || SelectedFelder().empty())
        return;
    PlaceSelectionHandles();
    const QTransform Map = LWPreview->Preview()->PageMapping();
    const auto Add = [&Marks](TOverlayMark::TKind Kind, const QRect& R, int Angle = 0) {
        TOverlayMark M;
        M.Kind = Kind;
        M.Rect = R;
        M.Angle = Angle;
        M.Color = Qt::black;
        M.Solid = true;
        Marks.push_back(M);
    };
    for (TFeldBasis* Feld : SelectedFelder()) {
        if (!InCurrentBereich(Feld))
            continue;
        for (int H = 0; H < 8; ++H) {
            const TRect& T = Feld->HandleRects[size_t(H)];
            if (T == NoHandleRect)
                continue;
            const QRect R = Map.mapRect(QRectF(T.ToQRect())).toRect();
            if (Feld->RotateMode) {
                // A quarter arc around the corner: the field turns here.
                static constexpr int Starts[4] = {90, 0, 270, 180};
                Add(TOverlayMark::mkArc, R.adjusted(2, 2, -2, -2), Starts[H / 2]);
                Add(TOverlayMark::mkArc, R.adjusted(3, 3, -3, -3), Starts[H / 2]);
                continue;
            }
            Add(TOverlayMark::mkRect, R);
            if (!Feld->Fixiert)
                Add(TOverlayMark::mkBox, R.adjusted(3, 3, -3, -3));
        }
    }
}

void TFrmMain::ShowDragFrames()
{
    // One dotted frame per selected field (the field being drawn included)
    // where it lies now.
    TPreview* Preview = LWPreview->Preview();
    Preview->ClearOverlay();
    FHoverMarks.clear();
    const QTransform Map = Preview->PageMapping();
    const auto Outline = [&](const QPainterPath& Path, const QColor& Color) {
        for (const QPolygonF& Figure : Path.toSubpathPolygons(Map))
            for (qsizetype I = 0; I + 1 < Figure.size(); ++I) {
                TOverlayMark M;
                M.Kind = TOverlayMark::mkLine;
                M.Color = Color;
                M.Rect = QRect(Figure[I].toPoint(), Figure[I + 1].toPoint());
                if (M.Rect.topLeft() != M.Rect.bottomRight())
                    Preview->ToggleOverlay(M);
            }
    };
    for (TFeldBasis* Feld : SelectedFelder()) {
        if (auto* Form = dynamic_cast<TFeldForm*>(Feld)) {
            // A form shows its own outline.
            Outline(Form->DragFrameOutline(), Qt::blue);
            continue;
        }
        if (Feld->IsRotated) {
            for (int I = 0; I < 4; ++I) {
                TOverlayMark M;
                M.Kind = TOverlayMark::mkLine;
                M.Color = Qt::blue;
                M.Rect = QRect(Map.map(Feld->Corners[size_t(I)]), Map.map(Feld->Corners[size_t((I + 1) % 4)]));
                Preview->ToggleOverlay(M);
            }
        } else {
            TOverlayMark M;
            M.Color = Qt::blue;
            M.Rect = Map.mapRect(Feld->FeldRect.normalized()).toRect();
            Preview->ToggleOverlay(M);
        }
        // Graphic text adds the frames of its placed glyphs in green.
        if (auto* Grafik = dynamic_cast<TFeldGrafikText*>(Feld))
            Outline(Grafik->DragFrameOutline(), Qt::green);
    }
}

void TFrmMain::BeginGestureUndo(const QString& Caption)
{
    PushUndo(Caption);
    FGestureUndo = true;
    // The gesture's step is saved: moving and sizing add none of their own.
    EditCommands().MoveUndoSaved = true;
    EditCommands().ResizeUndoSaved = true;
}

// ---------------------------------------------------------------------------
// Mouse

void TFrmMain::SelectionHover(Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!InCurrentBereich(FCurrentFeld)) {
        FEditZone = 0;
        if (FSurfaceCursor != crDrag && FSurfaceCursor != crDefault)
            UpdateCursor(false);
        return;
    }
    if (FNewFieldKind != 0) {
        if (FSurfaceCursor == crHandPoint)
            SetSurfaceCursor(crDrag);
        FEditZone = 0;
        return;
    }
    PlaceSelectionHandles();
    FEditZone = EditCommands().SelectionHandleAt(X, Y);
    MarkHoverHandle(FCurrentFeld, FEditZone);
    if (FEditZone == 5 && (Shift & Qt::ControlModifier))
        SetSurfaceCursor(crHandPoint);
    else if (FSurfaceCursor != crHandPoint || FEditZone == 0)
        UpdateCursor(FLeftButtonDown);
}

void TFrmMain::MarkHoverHandle(TFeldBasis* Feld, int Zone)
{
    // Only the sizing handles of a turned field get the mark: its squares
    // do not show which way they size.
    const bool Marked = Feld && Feld->IsRotated && !Feld->RotateMode && Zone != 5 && Zone < 10;
    std::vector<QRect> Marks;
    if (Marked) {
        const QTransform Map = LWPreview->Preview()->PageMapping();
        for (const QLineF& L : HoverArrowLines(*Feld, HandleOfHit(Zone)))
            Marks.emplace_back(Map.map(L.p1()).toPoint(), Map.map(L.p2()).toPoint());
    }
    if (Marks == FHoverMarks)
        return;
    // Drawing a mark a second time erases it.
    const auto Toggle = [this](const QRect& Line) {
        TOverlayMark M;
        M.Kind = TOverlayMark::mkLine;
        M.Solid = true;
        M.Color = Qt::black;
        M.Rect = Line;
        LWPreview->Preview()->ToggleOverlay(M);
    };
    for (const QRect& Line : FHoverMarks)
        Toggle(Line);
    for (const QRect& Line : Marks)
        Toggle(Line);
    FHoverMarks = std::move(Marks);
}

void TFrmMain::LWPreviewLayoutMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (FEditingTextPath || FEditingTextRect) {
        ToolMouseDown(Button, X, Y);
        return;
    }
    if (Button == Qt::LeftButton)
        FLeftButtonDown = true;
    FGestureEnded = false;
    // A press starts a gesture of its own: the release of an earlier double
    // click that went to the dialog it opened must not end this one.
    FDoubleClickRelease = false;
    if (!FCurrentBereich)
        return;
    FBandActive = false;
    FLastMouseX = X;
    FLastMouseY = Y;
    FHitFeld = nullptr;
    FHitKeptCurrent = false;
    FCycledFrom = nullptr;
    FGeometryChanged = FRotated = false;
    FGestureUndo = false;
    FLockX = FLockY = false;
    TFelder& List = FDocument->Felder(FCurrentBlattArt);
    TEditCommands& Edit = EditCommands();
    Edit.Felder = &List;

    if (FNewFeld) {
        // A field whose drawing never got its release: it goes unadded.
        ClearSelection();
        FNewFeld.reset();
        if (FUndo && !FUndo->IsEmpty())
            DropLastUndo();
        Edit.EndEditSequence();
    }
    if (FNewFieldKind != 0 && Button == Qt::LeftButton) {
        // A new field at the press point, sized from its bottom-right corner
        // while the mouse drags. It joins the list at the release.
        if (FCurrentFeld)
            FCurrentFeld->SetSelected(false);
        TLayoutBereich* Target = FCurrentBereich->SubBereichAt(float(X), float(Y));
        if (!Target)
            Target = FCurrentBereich;
        FModifiedBeforeNew = DocumentModified();
        std::unique_ptr<TFeldBasis> Feld = CreateNewFeld(FNewFieldKind, Target, LWPreview->Preview(), float(X),
                                                         float(Y));
        if (!Feld)
            return;
        // A new graphic field takes the clipboard's metafile at once.
        if (auto* Grafik = dynamic_cast<TFeldGrafik*>(Feld.get()); Grafik && ExtClipboard().HasMetafile())
            Grafik->PasteFromClipboard();
        BeginGestureUndo(NewFieldCaption(FNewFieldKind));
        FNewFeld = std::move(Feld);
        FCurrentFeld = FNewFeld.get();
        Edit.SelectFeld(FCurrentFeld, true);
        Edit.SetFocused(FCurrentFeld);
        FHitFeld = FCurrentFeld;
        FEditZone = 9;
        FGesture = true;
        FViewDirty = true;
        UpdateSelectionInfo();
        UpdateActions();
        return;
    }

    // What lies under the pointer decides: a zone of the current field's
    // handles, the field itself, another field or the empty sheet.
    SelectionHover(Shift, X, Y);
    if (FSurfaceCursor == crHand)
        SetSurfaceCursor(crHandZu);
    const bool Ctrl = Shift & Qt::ControlModifier;
    // A fixed field answers 11 everywhere: it keeps the pointer's cursor
    // and the press selects as elsewhere.
    const bool OnHandle = FEditZone != 0 && FEditZone != 5 && FEditZone != 11 && InCurrentBereich(FCurrentFeld);
    if (!OnHandle) {
        if (Button != Qt::MiddleButton && FCurrentFeld && (!Ctrl || Button == Qt::RightButton) &&
            InCurrentBereich(FCurrentFeld) && FCurrentFeld->HitTest(float(X), float(Y), FCurrentBereich)) {
            FHitFeld = FCurrentFeld;
            FHitWasSelected = true;
            FHitKeptCurrent = true;
        } else {
            FHitFeld = List.FeldAt(float(X), float(Y), FCurrentFeld, FCurrentBereich);
            FHitWasSelected = FHitFeld && Edit.IsSelected(FHitFeld);
            if (FHitFeld && FCurrentFeld && FHitFeld != FCurrentFeld && FCurrentFeld->HitTest(float(X), float(Y), FCurrentBereich))
                FCycledFrom = FCurrentFeld;
        }
        if (FHitFeld) {
            // Shift adds or removes at the release; otherwise a field not
            // yet selected becomes the only one.
            if (!FHitWasSelected && !(Shift & Qt::ShiftModifier))
                FocusFeld(FHitFeld, X, Y);
            else if (FHitWasSelected)
                FEditZone = FHitFeld->GetHandleAt(X, Y);
            UpdateCursor(false);
            if (Button != Qt::RightButton && FEditZone != 0 && FEditZone != 11 && Edit.IsSelected(FHitFeld))
                BeginGestureUndo(FHitFeld->GetTypName() +
                                 (FEditZone == 5 ? QStringLiteral(" - Position verändert")
                                                 : QStringLiteral(" - Größe verändert")));
        } else if (Button == Qt::LeftButton) {
            ClearSelection();
            UpdateActions();
            FBandActive = true;
            FBandStartX = X;
            FBandStartY = Y;
            FEditZone = 0;
            UpdateCursor(false);
            DrawRubberBand(X, Y);
        }
    } else if (Button != Qt::RightButton) {
        FHitFeld = FCurrentFeld;
        FHitWasSelected = true;
        if (FEditZone == 10) {
            FCurrentFeld->AngleDeg = FCurrentFeld->GetAngle();
            const QPointF C = FCurrentFeld->FeldRect.center();
            FRotateStartOffset = std::atan2(double(Y) - C.y(), double(X) - C.x()) - FCurrentFeld->AngleRad;
            BeginGestureUndo(FCurrentFeld->GetTypName() + QStringLiteral(" - Drehung verändert"));
        } else if (FEditZone != 11) {
            BeginGestureUndo(FCurrentFeld->GetTypName() + QStringLiteral(" - Größe verändert"));
        }
    }
    FGesture = Button == Qt::LeftButton && !FBandActive && FHitFeld;

    if (Button == Qt::RightButton) {
        const QPoint Global = QCursor::pos();
        if (FHitFeld) {
            PrepareFieldPopup();
            PMTxtFeld->popup(Global);
        } else {
            PrepareSheetPopup(QPoint(X, Y));
            PMBlatt->popup(Global);
        }
    }
    UpdateActions();
}

void TFrmMain::LWPreviewLayoutMouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (FEditingTextPath || FEditingTextRect) {
        ToolMouseMove(X, Y);
        return;
    }
    if (FBandActive) {
        DrawRubberBand(FLastMouseX, FLastMouseY);
        DrawRubberBand(X, Y);
        FLastMouseX = X;
        FLastMouseY = Y;
        return;
    }
    LWPreview->Preview()->SetMouseCapture(true);
    TxtPosX->setText(Format("%.1f", X / 10.0));
    TxtPosY->setText(Format("%.1f", Y / 10.0));
    if (!FCurrentBereich)
        return;
    if (!FLeftButtonDown) {
        SelectionHover(Shift, X, Y);
        return;
    }
    if (!FGesture || !FCurrentFeld || !InCurrentBereich(FCurrentFeld) || FEditZone == 0 || FEditZone == 11)
        return;
    TEditCommands& Edit = EditCommands();
    if (FEditZone == 5 && (Shift & Qt::ControlModifier) && FNewFieldKind == 0) {
        // The axis-locked move: the first clear step of more than 1 mm
        // chooses the axis.
        if (!FLockX && !FLockY) {
            if (std::abs(X - FLastMouseX) > 10)
                FLockX = true;
            else if (std::abs(Y - FLastMouseY) > 10)
                FLockY = true;
            else
                return;
        }
        const int Dx = FLockX ? X - FLastMouseX : 0;
        const int Dy = FLockY ? Y - FLastMouseY : 0;
        if (Dx != 0 || Dy != 0) {
            FCurrentFeld->MoveBy(float(Dx), float(Dy));
            FGeometryChanged = true;
            SetDocumentModified(true);
        }
        FLastMouseX = X;
        FLastMouseY = Y;
        FViewDirty = true;
        ShowDragFrames();
        UpdateSelectionInfo();
        return;
    }
    int Dx = X - FLastMouseX;
    int Dy = Y - FLastMouseY;
    // Nothing happens within half a millimetre of the press.
    if (!FGeometryChanged && !FRotated && std::abs(Dx) <= 5 && std::abs(Dy) <= 5)
        return;
    FLastMouseX = X;
    FLastMouseY = Y;
    if (FEditZone == 10) {
        FRotated = true;
        const QPointF C = FCurrentFeld->FeldRect.center();
        Edit.SetFocusedAngle(std::atan2(double(Y) - C.y(), double(X) - C.x()) - FRotateStartOffset);
    } else {
        FGeometryChanged = true;
        if (FCurrentFeld->KeepSquare && !FLockX && !FLockY) {
            if (std::abs(Dx) > std::abs(Dy))
                FLockX = true;
            else
                FLockY = true;
        }
        FHitFeld = FCurrentFeld;
        if (FEditZone == 5) {
            Edit.MoveSelectionBy(float(Dx), float(Dy), true);
        } else {
            if (FLockX || FLockY) {
                if (FEditZone == 1 || FEditZone == 9) {
                    if (FLockX)
                        Dy = Dx;
                    else
                        Dx = Dy;
                } else if (FEditZone == 3 || FEditZone == 7) {
                    if (FLockX)
                        Dy = -Dx;
                    else
                        Dx = -Dy;
                }
            }
            Edit.ResizeSelectionAtHandle(float(Dx), float(Dy), ResizeCodeOfHit(FEditZone));
        }
    }
    FViewDirty = true;
    ShowDragFrames();
    UpdateSelectionInfo();
}

void TFrmMain::LWPreviewLayoutMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Button == Qt::LeftButton)
        FLeftButtonDown = false;
    if (FEditingTextPath || FEditingTextRect) {
        LWPreview->InvalidatePage();
        return;
    }
    if (FDoubleClickRelease) {
        FDoubleClickRelease = false;
        return;
    }
    if (FGestureEnded) {
        FGestureEnded = false;
        return;
    }
    if (Button == Qt::RightButton || !FCurrentBereich)
        return;
    FGesture = false;
    LWPreview->Preview()->ClearOverlay();
    FHoverMarks.clear();
    TEditCommands& Edit = EditCommands();
    TFelder& List = FDocument->Felder(FCurrentBlattArt);
    const bool GestureChanged = FGeometryChanged || FRotated;

    if (FNewFieldKind == 0) {
        const bool Changed = FGeometryChanged || FRotated;
        if (FBandActive) {
            // The band went with the overlay above.
            SelectBand(X, Y);
            FBandActive = false;
            LWPreview->Preview()->update();
        } else if (!Changed && FHitFeld && (Shift & Qt::ShiftModifier)) {
            // Shift adds the field or takes it out again.
            if (Edit.IsSelected(FHitFeld)) {
                Edit.DeselectFeld(FHitFeld);
                if (FCurrentFeld == FHitFeld) {
                    FCurrentFeld = Edit.Selection().empty() ? nullptr : Edit.Selection().front();
                    Edit.SetFocused(FCurrentFeld);
                }
            } else {
                Edit.SelectFeld(FHitFeld, FCurrentFeld == nullptr);
                if (!FCurrentFeld) {
                    FCurrentFeld = FHitFeld;
                    Edit.SetFocused(FCurrentFeld);
                }
            }
            LWPreview->Preview()->update();
        } else if (!Changed && FHitKeptCurrent && !(Shift & Qt::ControlModifier)) {
            // A click on the current field passes on to the next field
            // below it; alone there, a turnable field switches between its
            // sizing and its turning handles.
            TFeldBasis* Next = List.FeldAt(float(X), float(Y), FCurrentFeld, FCurrentBereich);
            if (Next && Next != FCurrentFeld) {
                FCycledFrom = FCurrentFeld;
                FocusFeld(Next, X, Y);
            } else if (FCurrentFeld->CanRotate() && !FCurrentFeld->Fixiert) {
                FCurrentFeld->RotateMode = !FCurrentFeld->RotateMode;
                PlaceSelectionHandles();
                FEditZone = FCurrentFeld->GetHandleAt(X, Y);
                LWPreview->Preview()->update();
            }
            UpdateCursor(false);
        }
    }

    if (FCurrentFeld) {
        Edit.FinishSelectionEdit();
        UpdateSelectionInfo();
        if (FNewFeld && FNewFieldKind != 0) {
            // The new field joins the list on top; its one undo step is
            // the one saved at the press.
            TFeldBasis* Feld = List.AddFeld(std::move(FNewFeld));
            // The inspector lists the field at once, marked as the current one.
            if (FeldInspector)
                FeldInspector->AddFeld(Feld);
            ShowCurrentFeldInInspector();
            Edit.EndEditSequence();
            FGestureUndo = false;
            SetDocumentModified(true);
            LWPreview->InvalidatePage();
            FViewDirty = false;
            UpdateActions();
            FDrawnFeld = Feld;
            if (HasFieldDialog(Feld->Typ))
                EditFieldKind(Feld->Typ, -1);
            else
                // No dialog makes it final: it is an ordinary field from now on.
                Feld->IsNew = false;
            FDrawnFeld = nullptr;
            // Back to the selection mode.
            SetNewFieldMode(0);
        } else if (FGeometryChanged || FRotated) {
            Edit.EndEditSequence();
            SetDocumentModified(true);
            if (FRotated)
                FCurrentFeld->AngleDeg = FCurrentFeld->GetAngle();
            FRotated = false;
        }
    }
    if (FGestureUndo && !GestureChanged)
        // A click that changed nothing leaves no undo step.
        DropLastUndo();
    FGestureUndo = false;
    Edit.EndEditSequence();
    FGeometryChanged = false;
    FRotated = false;
    UpdateActions();
    if (FViewDirty) {
        LWPreview->InvalidatePage();
        FViewDirty = false;
    }
    UpdateSelectionInfo();
}

void TFrmMain::EndSurfaceGesture()
{
    // The field being drawn was never in the list; the step saved at its
    // press is the caller's to restore or to empty with the undo list.
    if (FNewFeld) {
        ClearSelection();
        FNewFeld.reset();
    }
    FDrawnFeld = nullptr;
    FHitFeld = nullptr;
    FCycledFrom = nullptr;
    FGesture = false;
    FGestureUndo = false;
    FBandActive = false;
    FGeometryChanged = FRotated = false;
    FEditZone = 0;
    FKeyEditPending = false;
    FHitKeptCurrent = FHitWasSelected = false;
    FGestureEnded = FLeftButtonDown;
    EditCommands().EndEditSequence();
    LWPreview->Preview()->ClearOverlay();
    FHoverMarks.clear();
}

void TFrmMain::FinishSurfaceGesture()
{
    // A command that removes fields while the mouse button is held: what the
    // gesture did so far is kept as its own undo step, a field being drawn
    // goes with the step of its press, and the release then acts on nothing.
    if (FNewFeld) {
        if (FGestureUndo && FUndo && !FUndo->IsEmpty())
            DropLastUndo();
        SetDocumentModified(FModifiedBeforeNew);
    } else if (FGestureUndo || FKeyEditPending) {
        if (FGeometryChanged || FRotated || FKeyEditPending) {
            EditCommands().FinishSelectionEdit();
            if (FRotated && FCurrentFeld)
                FCurrentFeld->AngleDeg = FCurrentFeld->GetAngle();
            SetDocumentModified(true);
        } else if (FGestureUndo) {
            DropLastUndo();
        }
    }
    if (FBandActive)
        LWPreview->Preview()->ClearOverlay();
    EndSurfaceGesture();
}

void TFrmMain::DiscardDrawnFeld()
{
    // The field just drawn goes again together with the undo step of its
    // creation: the document and the undo list are as before the gesture.
    TFeldBasis* Feld = FDrawnFeld;
    FDrawnFeld = nullptr;
    ClearSelection();
    std::unique_ptr<TFeldBasis> Gone = FDocument->Felder(FCurrentBlattArt).RemoveFeld(Feld);
    if (Gone && FUndo && !FUndo->IsEmpty() && FUndo->LastCaption() == NewFieldCaption(Gone->Typ))
        DropLastUndo();
    SetDocumentModified(FModifiedBeforeNew);
    UpdateActions();
}

void TFrmMain::LWPreviewLayoutMouseLeaving()
{
    MarkHoverHandle(nullptr, 0);
    if (FSurfaceCursor != crDrag)
        SetSurfaceCursor(crDefault);
    TxtPosX->clear();
    TxtPosY->clear();
}

void TFrmMain::LWPreviewLayoutDblClick()
{
    // The second press of a double click that draws a new field is a click
    // like any other: its release completes the field and opens its dialog.
    if (FNewFeld)
        return;
    // The double click's second press: its release ends there.
    FDoubleClickRelease = true;
    // The second press began a gesture step; its release is skipped, so a
    // step that saw no change goes here, before the dialog adds its own.
    if (FGestureUndo && !FGeometryChanged && !FRotated) {
        DropLastUndo();
        FGestureUndo = false;
    }
    if (FEditingTextPath || FEditingTextRect || FEditZone == 0)
        return;
    if (FCycledFrom && FCycledFrom != FCurrentFeld && FDocument->Felder(FCurrentBlattArt).IndexOf(FCycledFrom) >= 0) {
        // The first click passed on to the field below; the double click
        // means the field that was current.
        TFeldBasis* Feld = FCycledFrom;
        FocusFeld(Feld, FLastMouseX, FLastMouseY);
    }
    FCycledFrom = nullptr;
    UpdateActions();
    // The double click drags nothing, and the dialog it opens takes the
    // button's release.
    FLeftButtonDown = false;
    FGesture = false;
    EditFieldProperties(-1);
}

// ---------------------------------------------------------------------------
// Keys

void TFrmMain::KeyNudge(int Key, Qt::KeyboardModifiers Shift)
{
    TEditCommands& Edit = EditCommands();
    Edit.Felder = &FDocument->Felder(FCurrentBlattArt);
    const float Dx = Key == Qt::Key_Left ? -10.0f : Key == Qt::Key_Right ? 10.0f : 0.0f;
    const float Dy = Key == Qt::Key_Up ? -10.0f : Key == Qt::Key_Down ? 10.0f : 0.0f;
    if (Shift & Qt::ShiftModifier) {
        Edit.MoveUndoSaved = false;
        Edit.ResizeSelectionBy(Dx, Dy, true);
    } else {
        Edit.ResizeUndoSaved = false;
        Edit.MoveSelectionBy(Dx, Dy, true);
    }
    FKeyEditPending = true;
    FViewDirty = true;
    LWPreview->InvalidatePage();
    UpdateSelectionInfo();
    UpdateActions();
}

void TFrmMain::FormKeyDown(int /*Key*/, Qt::KeyboardModifiers Shift)
{
    if ((Shift & Qt::ControlModifier) && FSurfaceCursor == crSizeAll)
        SetSurfaceCursor(crHandPoint);
}

void TFrmMain::FormKeyUp(int Key, Qt::KeyboardModifiers Shift)
{
    const bool Ctrl = Shift & Qt::ControlModifier;
    if (FSurfaceCursor != crHandPoint || Ctrl) {
        if (Key == Qt::Key_Delete) {
            if (QAction* A = Action(QStringLiteral("AcEditDelete")); A && A->isEnabled())
                A->trigger();
        } else if (Ctrl && (Key == Qt::Key_Tab || Key == Qt::Key_Backtab)) {
            // Ctrl+Tab walks through the fields of the sheet kind, with
            // Shift backwards.
            if (Key == Qt::Key_Backtab || (Shift & Qt::ShiftModifier))
                FocusPreviousFeld();
            else
                FocusNextFeld();
        } else if (FKeyEditPending) {
            FKeyEditPending = false;
            EditCommands().FinishSelectionEdit();
            FViewDirty = false;
            LWPreview->InvalidatePage();
            UpdateSelectionInfo();
        }
    }
    if (FSurfaceCursor == crHandPoint && !Ctrl) {
        if (FNewFieldKind != 0)
            SetSurfaceCursor(crDefault);
        else
            UpdateCursor(false);
    }
}

// The selection of fields on the page view and the commands that act on it:
// moving and resizing by keys or handles, cut, copy, paste, delete,
// duplicate and clone through an internal field clipboard, alignment to the
// focused field, spacing, same size, alignment in the area and spanning the
// area. Every command that changes the document saves one undo snapshot with
// a German caption first and marks the document modified.
#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TFeldBasis;
class TFeldBereich;
class TFeldLayout;
class TFelder;

// Alignment of fields inside their area.
enum class TBereichAlign
{
    Left,
    CenterH,
    Right,
    Top,
    CenterV,
    Bottom
};

// What CloneSelection reports: whether some field got fewer copies than
// asked for, and the smallest number of copies made.
struct TCloneResult
{
    bool Shortened = false;
    int Smallest = 0;
};

class TEditCommands
{
public:
    TEditCommands();
    ~TEditCommands();
    TEditCommands(const TEditCommands&) = delete;
    TEditCommands& operator=(const TEditCommands&) = delete;

    // The field list of the current sheet kind; commands that add or remove
    // fields do nothing without one.
    TFelder* Felder = nullptr;
    // Whether drag frames are shown while fields move or change size.
    bool ShowDragFrames = false;
    // One undo step per key or handle sequence: set when the step was
    // saved, cleared by whoever ends the sequence (EndEditSequence).
    bool MoveUndoSaved = false;
    bool ResizeUndoSaved = false;
    void EndEditSequence() { MoveUndoSaved = ResizeUndoSaved = false; }

    // --- selection ----------------------------------------------------------
    const std::vector<TFeldBasis*>& Selection() const { return FSelection; }
    int SelectionCount() const { return int(FSelection.size()); }
    bool IsSelected(const TFeldBasis* feld) const;
    // The reference of the alignment commands: the first selected field.
    TFeldBasis* Focused() const { return FFocused; }
    void SetFocused(TFeldBasis* feld) { FFocused = feld; }
    // With Clear, the selection is emptied first; a field not yet selected
    // is appended. The first field of a selection becomes the focused one.
    void SelectFeld(TFeldBasis* feld, bool clear);
    // Removes the field from the selection; when it was focused, the next
    // first selected field (or none) becomes the focused one.
    void DeselectFeld(TFeldBasis* feld);
    void ClearSelection();
    // Forgets the selection without touching the fields (they were freed).
    void ForgetSelection();
    void FinishSelectionEdit();
    // "Type: count" for every kind of field selected, in kind order.
    void ListSelectionKinds(QStringList& strings) const;

    // --- keys and handles ---------------------------------------------------
    void MoveSelectionBy(float dx, float dy, bool saveUndo);
    void ResizeSelectionBy(float dw, float dh, bool saveUndo);
    void ResizeSelectionAtHandle(float dx, float dy, int handle);
    // The first hit code other than 0 of the selected fields at (X, Y).
    int SelectionHandleAt(int x, int y) const;
    // Turns the focused field while it is rotated with the mouse.
    void SetFocusedAngle(long double radians);

    // --- groups -------------------------------------------------------------
    // Makes one group of the selected fields that share the first one's area
    // and selects it (undo "Neue Gruppierung"); needs two such fields.
    void GroupSelection();
    // Gives the members of every selected group back to the list, selected
    // (undo "Gruppierung aufheben"), and frees the groups.
    void UngroupSelection();

    // --- internal clipboard -------------------------------------------------
    const std::vector<std::unique_ptr<TFeldBasis>>& Clipboard() const { return FClipboard; }
    void ClearFeldClipboard();
    void CopySelection();
    void CutSelection();
    // Pastes copies of the clipboard into Bereich (none: the fields' own
    // areas); copies into their own area are moved by 2 mm to the right and
    // down. The clipboard keeps its fields.
    void PasteFelder(TFeldBereich* bereich);
    // The clipboard's fields keep the sheet kind and number of the area they
    // came from; after the layout's areas were replaced (a document loaded
    // or created, an undo step restored) they refer to the areas of Layout
    // with those numbers (none without a layout).
    void RebindClipboard(TFeldLayout* layout);
    void DeleteSelection();
    void DuplicateSelection();
    // Count copies of every selected field side by side (Horizontal) or one
    // below the other, Distance apart; copies that would leave the area are
    // not made.
    TCloneResult CloneSelection(int count, bool horizontal, float distance);

    // --- alignment ----------------------------------------------------------
    void AlignSelectionLeft();
    void AlignSelectionCenterH();
    void AlignSelectionRight();
    void AlignSelectionTop();
    void AlignSelectionCenterV();
    void AlignSelectionBottom();
    void SameWidthSelection();
    void SameHeightSelection();
    void CenterSelectionHInBereich();
    void CenterSelectionVInBereich();
    void SpaceSelectionH();
    void SpaceSelectionV();
    // AlignContent (Shift held) also aligns the fields' contents.
    void AlignSelectionInBereich(TBereichAlign align, bool alignContent = false);
    void SpanSelectionWidth();
    void SpanSelectionHeight();

private:
    // The caption of a command on the selection: the type name and Suffix
    // for one field, else "Gruppe" and Suffix.
    QString SelectionCaption(const QString& suffix) const;
    // The selected fields after the focused one (the alignment's others).
    std::vector<TFeldBasis*> Others() const;
    // The fields the in-area commands act on.
    std::vector<TFeldBasis*> InBereichTargets() const;
    TFeldBasis* Append(std::unique_ptr<TFeldBasis> feld);
    bool CloneFeldRepeated(TFeldBasis& feld, int count, bool horizontal, float distance, int& smallest);

    std::vector<TFeldBasis*> FSelection; // not owned
    TFeldBasis* FFocused = nullptr;
    std::vector<std::unique_ptr<TFeldBasis>> FClipboard;
    // Sheet kind and number of each clipboard field's area (-1: none).
    struct TClipSource
    {
        int Kind = -1;
        int Index = -1;
    };
    std::vector<TClipSource> FClipSources;
    void AddToClipboard(std::unique_ptr<TFeldBasis> feld);
};

// The program's selection and internal field clipboard, made on first use
// and kept until exit.
TEditCommands& EditCommands();

// Messages of the clone command when some copies were not made.
QString MsgKloneFeld(int count);
QString MsgKloneGruppe(int count);
QString MsgKloneTitle();

/*
 * Keeps the set of selected page fields with one focused field as the reference, and runs the
 * editing commands on them. A structural command first checks that there is something to act on,
 * then pushes the undo snapshot, changes the fields or the field list, and reports the document as
 * modified; the snapshot has to come before the change because it holds the state to return to.
 * The selection holds plain pointers into fields owned by the list in Felder, so commands that
 * take fields out of that list must also drop them from the selection. The clipboard, in contrast,
 * owns its fields and records for each the numbers of the area it came from. Moves and resizes by
 * key or handle share one undo step per series through two flags, which stay set until
 * EndEditSequence clears them. The alignment commands are thin wrappers that pass accessors or
 * lambdas to a few shared helpers.
 */
#include "document/EditCommands.h"

#include "document/FeldFactory.h"
#include "document/TFeldBasis.h"
#include "document/TFeldBereich.h"
#include "document/TFeldGruppe.h"
#include "document/TFeldInspector.h"
#include "document/TFelder.h"
#include "document/TUndoList.h"
#include "foundation/runtime/RtlFunctions.h"

#include <algorithm>
#include <limits>

namespace {

// The hook is optional: without one the change still takes place and nobody is told.
void DocumentModified()
{
    if (FeldHooks.DocumentModified)
        FeldHooks.DocumentModified();
}

// Used after a change of the selected state. A field without a tree node has no entry to refresh,
// so it is passed over.
void ShowInInspector(TFeldBasis* feld)
{
    if (feld->TreeNode && FeldInspector)
        FeldInspector->UpdateFeld(feld);
}

void AddToInspector(TFeldBasis* feld)
{
    if (FeldInspector)
        FeldInspector->AddFeld(feld);
}

// Kind codes run from 0 to 21.
constexpr int KindCodeCount = 22;

// The first step of a move or resize series records the undo step; the
// series ends with EndEditSequence.
void PushUndoOnce(bool& saved, bool wanted, const char* caption)
{
    // Callers pass wanted as false for an empty selection. The flag then stays clear, so the first
    // step that really changes a field still records its undo snapshot.
    if (!wanted || saved)
        return;
    // The captions are narrow literals with umlauts, hence the conversion from UTF-8.
    PushUndo(QString::fromUtf8(caption));
    saved = true;
}

// Changes each of the fields, hiding its drag frame meanwhile when frames
// are shown, and reports the document as modified.
template <typename Change>
void ChangeFramed(const std::vector<TFeldBasis*>& fields, bool frames, Change change)
{
    // The vector is often FSelection itself, so the change must not select or deselect fields:
    // that would invalidate this loop.
    for (TFeldBasis* feld : fields) {
        // The frame is switched off while the field still has its old geometry and on again once
        // it has the new one, so the change must stay between the two calls.
        if (frames)
            feld->DrawDragFrame(false);
        change(*feld);
        if (frames)
            feld->DrawDragFrame(true);
    }
    DocumentModified();
}

} // namespace

TEditCommands::TEditCommands() = default;
TEditCommands::~TEditCommands() = default;

// Compares pointers only and never looks into the field, so null is simply not found.
bool TEditCommands::IsSelected(const TFeldBasis* feld) const
{
    return std::find(FSelection.begin(), FSelection.end(), feld) != FSelection.end();
}

void TEditCommands::SelectFeld(TFeldBasis* feld, bool clear)
{
    // Clearing comes before the test for null, so a null field with clear set just empties the
    // selection.
    if (clear)
        ClearSelection();
    if (!feld || IsSelected(feld))
        return;
    FSelection.push_back(feld);
    // An existing focused field is kept when more fields are added. Only when there is none does
    // the front of the selection take the role.
    if (!FFocused)
        FFocused = FSelection.front();
    feld->SetSelected(true);
    ShowInInspector(feld);
}

void TEditCommands::DeselectFeld(TFeldBasis* feld)
{
    // A field that is not selected, null included, ends here before it is dereferenced.
    auto it = std::find(FSelection.begin(), FSelection.end(), feld);
    if (it == FSelection.end())
        return;
    FSelection.erase(it);
    // The field is already erased at this point, so front() is the next remaining field. With A,
    // B, C selected and A focused, deselecting A focuses B; deselecting C leaves A focused.
    if (FFocused == feld)
        FFocused = FSelection.empty() ? nullptr : FSelection.front();
    feld->SetSelected(false);
    ShowInInspector(feld);
}

// Writes to each selected field, so all of them must still exist. Where they have been freed or
// handed over, ForgetSelection has to be used instead.
void TEditCommands::ClearSelection()
{
    for (TFeldBasis* feld : FSelection) {
        feld->SetSelected(false);
        ShowInInspector(feld);
    }
    FSelection.clear();
    FFocused = nullptr;
}

// The fields' own selected marks stay as they are; CutSelection, whose fields live on in the
// clipboard, resets the mark on each one itself.
void TEditCommands::ForgetSelection()
{
    FSelection.clear();
    FFocused = nullptr;
}

void TEditCommands::FinishSelectionEdit()
{
    for (TFeldBasis* feld : FSelection)
        feld->FinishEdit();
}

void TEditCommands::ListSelectionKinds(QStringList& strings) const
{
    // One counter per kind code, so the output is in kind order whatever the order of selection.
    // Fields of kinds 5, 2, 5 give the line for kind 2 with count 1, then the line for kind 5 with
    // count 2. Codes outside the table are left out rather than written past its end.
    int counts[KindCodeCount] = {};
    for (const TFeldBasis* feld : FSelection)
        if (feld->Typ >= 0 && feld->Typ < KindCodeCount)
            ++counts[feld->Typ];
    strings.clear();
    for (int kind = 0; kind < KindCodeCount; ++kind)
        if (counts[kind] > 0)
            strings.append(QStringLiteral("%1: %2").arg(FeldTypName(kind)).arg(counts[kind]));
}

// ---------------------------------------------------------------------------
// Keys and handles

void TEditCommands::MoveSelectionBy(float dx, float dy, bool saveUndo)
{
    // With saveUndo false the flag is untouched, so a later call in the same series can still
    // record the step.
    PushUndoOnce(MoveUndoSaved, saveUndo && !FSelection.empty(), "Änderung der Position");
    ChangeFramed(FSelection, ShowDragFrames, [&](TFeldBasis& feld) { feld.MoveBy(dx, dy); });
}

void TEditCommands::ResizeSelectionBy(float dw, float dh, bool saveUndo)
{
    PushUndoOnce(ResizeUndoSaved, saveUndo && !FSelection.empty(), "Änderung der Größe");
    ChangeFramed(FSelection, ShowDragFrames, [&](TFeldBasis& feld) {
        feld.SetWidth(feld.Width + dw);
        feld.SetHeight(feld.Height + dh);
        // Called after both dimensions are set, so the text is handled once, with the final size.
        feld.TextChanged();
    });
}

void TEditCommands::ResizeSelectionAtHandle(float dx, float dy, int handle)
{
    // Handle drags have no saveUndo parameter: the first one with a selection records the step.
    // The flag is shared with ResizeSelectionBy, so both count as one series until
    // EndEditSequence.
    PushUndoOnce(ResizeUndoSaved, !FSelection.empty(), "Änderung der Größe");
    ChangeFramed(FSelection, ShowDragFrames, [&](TFeldBasis& feld) {
        feld.ResizeBy(handle, dx, dy);
        feld.TextChanged();
    });
}

int TEditCommands::SelectionHandleAt(int x, int y) const
{
    // Fields are asked in the order they were selected; where handles of two fields overlap, the
    // one selected earlier wins.
    for (const TFeldBasis* feld : FSelection)
        if (const int code = feld->GetHandleAt(x, y))
            return code;
    return 0;
}

// Called repeatedly during a rotation and pushes no undo step itself, unlike the move and resize
// commands.
void TEditCommands::SetFocusedAngle(long double radians)
{
    if (!FFocused)
        return;
    ChangeFramed({FFocused}, ShowDragFrames, [radians](TFeldBasis& feld) { feld.SetAngleRad(radians); });
}

// ---------------------------------------------------------------------------
// Groups

void TEditCommands::GroupSelection()
{
    if (!Felder || FSelection.empty())
        return;
    // Only fields of one area make a group; the others stay where they are.
    std::vector<TFeldBasis*> members;
    // The first selected field, not the focused one, decides the area. Fields that the list does
    // not hold directly are left out too, since the group is built from that list.
    for (TFeldBasis* feld : FSelection)
        if (feld->Bereich == FSelection.front()->Bereich && Felder->IndexOf(feld) >= 0)
            members.push_back(feld);
    // Checked before the undo step is pushed, so a selection that cannot be grouped leaves no
    // trace in the undo list.
    if (members.size() < 2)
        return;
    PushUndo(QStringLiteral("Neue Gruppierung"));
    // Done while the members are still ordinary fields of the list, so that none of them stays in
    // the selection once it belongs to a group. The separate members vector survives the clearing.
    ClearSelection();
    std::unique_ptr<TFeldGruppe> group = TFeldGruppe::CreateFromList(members, *Felder);
    if (!group)
        return;
    TFeldBasis* added = Append(std::move(group));
    SelectFeld(added, true);
    DocumentModified();
}

void TEditCommands::UngroupSelection()
{
    if (!Felder)
        return;
    // Collected first because the selection is emptied below and then refilled with the released
    // members while the groups are being worked through. Selected fields that are not groups end
    // up deselected.
    std::vector<TFeldGruppe*> groups;
    for (TFeldBasis* feld : FSelection)
        if (feld->Typ == ftGruppe)
            groups.push_back(static_cast<TFeldGruppe*>(feld));
    if (groups.empty())
        return;
    PushUndo(QStringLiteral("Gruppierung aufheben"));
    ClearSelection();
    for (TFeldGruppe* group : groups) {
        // Holds the removed group alive while Dissolve hands its members back; the group is freed
        // at the end of this pass. Ignoring the returned owner would free it before the next line
        // uses it.
        std::unique_ptr<TFeldBasis> owned = Felder->RemoveFeld(group);
        // The selection was cleared, so the first member released becomes the focused field and
        // the rest are added to it, across all the groups.
        group->Dissolve(*Felder, [this](TFeldBasis* member) {
            AddToInspector(member);
            SelectFeld(member, false);
        });
    }
    DocumentModified();
}

// ---------------------------------------------------------------------------
// Internal clipboard

QString TEditCommands::SelectionCaption(const QString& suffix) const
{
    if (FSelection.size() == 1)
        return FSelection.front()->GetTypName() + suffix;
    return QStringLiteral("Gruppe") + suffix;
}

// Needs Felder to be set; the calling commands check that. Ownership goes to the list, and the
// returned plain pointer is what callers may select or clone from afterwards.
TFeldBasis* TEditCommands::Append(std::unique_ptr<TFeldBasis> feld)
{
    TFeldBasis* added = Felder->AddFeld(std::move(feld));
    AddToInspector(added);
    return added;
}

// The two vectors run in parallel, entry i of one describing entry i of the other, so they are
// always cleared and extended together.
void TEditCommands::ClearFeldClipboard()
{
    FClipboard.clear();
    FClipSources.clear();
}

void TEditCommands::AddToClipboard(std::unique_ptr<TFeldBasis> feld)
{
    TClipSource source;
    // The area's numbers are read now, while the area exists. A field without an area keeps -1,
    // which RebindClipboard turns into no area.
    if (feld->Bereich) {
        source.Kind = feld->Bereich->GetSheetKind();
        source.Index = feld->Bereich->GetIndex();
    }
    FClipSources.push_back(source);
    FClipboard.push_back(std::move(feld));
}

void TEditCommands::RebindClipboard(TFeldLayout* layout)
{
    // The old areas may be gone: only the recorded numbers are used.
    for (size_t i = 0; i < FClipboard.size() && i < FClipSources.size(); ++i) {
        const TClipSource& source = FClipSources[i];
        // Without a layout, or with a recorded kind of -1, the field is left with no area instead
        // of a pointer to the old one. PasteFelder compares these pointers, so they must be
        // renewed whenever the areas are replaced.
        TFeldBereich* bereich = layout && source.Kind >= 0 ? layout->GetBereich(source.Kind, source.Index) : nullptr;
        FClipboard[i]->SetBereich(bereich);
    }
}

void TEditCommands::CopySelection()
{
    ClearFeldClipboard();
    for (const TFeldBasis* feld : FSelection) {
        std::unique_ptr<TFeldBasis> copy = CloneFeld(*feld);
        // A field that cannot be cloned is skipped; the others are still copied.
        if (!copy)
            continue;
        // The clone comes from a selected field, but clipboard fields are not part of the
        // selection.
        copy->SetSelected(false);
        AddToClipboard(std::move(copy));
    }
}

void TEditCommands::CutSelection()
{
    if (!Felder || FSelection.empty())
        return;
    ClearFeldClipboard();
    PushUndo(SelectionCaption(QStringLiteral(" ausschneiden")));
    for (TFeldBasis* feld : FSelection) {
        // The field itself moves from the list to the clipboard, without a clone. Its address
        // stays the same, so the pointers in FSelection remain usable until the loop ends.
        std::unique_ptr<TFeldBasis> taken = Felder->RemoveFeld(feld);
        if (!taken)
            continue;
        taken->SetSelected(false);
        AddToClipboard(std::move(taken));
    }
    // ForgetSelection rather than ClearSelection: the fields now belong to the clipboard, and
    // their selected marks were reset above.
    ForgetSelection();
    DocumentModified();
}

void TEditCommands::PasteFelder(TFeldBereich* bereich)
{
    if (!Felder || FClipboard.empty())
        return;
    PushUndo(FClipboard.size() == 1 ? FClipboard.front()->GetTypName() + QStringLiteral(" einfügen")
                                    : QStringLiteral("Gruppe einfügen"));
    bool first = true;
    for (const std::unique_ptr<TFeldBasis>& source : FClipboard) {
        // The shift keeps a copy from covering a field at the same place in its own area; in a
        // different area it keeps its position. It counts from the clipboard's field, which never
        // moves: a field at 100 is pasted at 120 in its own area, and at 120 again the next time.
        const float offset = (!bereich || source->Bereich == bereich) ? 20.0f : 0.0f;
        std::unique_ptr<TFeldBasis> copy = CloneFeldMoved(*source, offset, offset);
        if (!copy)
            continue;
        if (bereich)
            copy->SetBereich(bereich);
        TFeldBasis* added = Append(std::move(copy));
        // The first pasted field replaces the old selection and the later ones are added, so
        // exactly the pasted fields end up selected.
        SelectFeld(added, first);
        if (first)
            FFocused = added;
        first = false;
    }
    DocumentModified();
}

void TEditCommands::DeleteSelection()
{
    if (!Felder || FSelection.empty())
        return;
    PushUndo(SelectionCaption(QStringLiteral(" löschen")));
    // A copy is needed because ForgetSelection empties the member. Forgetting first means that the
    // selection holds no pointer to a freed field while the list is being changed.
    const std::vector<TFeldBasis*> gone = FSelection;
    ForgetSelection();
    for (TFeldBasis* feld : gone)
        Felder->RemoveFeld(feld); // the returned owner frees the field
    DocumentModified();
}

void TEditCommands::DuplicateSelection()
{
    if (!Felder || FSelection.empty())
        return;
    PushUndo(SelectionCaption(QStringLiteral(" duplizieren")));
    std::vector<TFeldBasis*> copies;
    // Only the list grows here. The copies are selected after the loop, because SelectFeld would
    // change the very vector being iterated.
    for (const TFeldBasis* feld : FSelection)
        if (std::unique_ptr<TFeldBasis> copy = CloneFeldMoved(*feld, 20, 20))
            copies.push_back(Append(std::move(copy)));
    // If no copy could be made, the old selection stays.
    if (!copies.empty()) {
        ClearSelection();
        for (TFeldBasis* copy : copies)
            SelectFeld(copy, false);
        FFocused = copies.front();
    }
    DocumentModified();
}

// Makes up to count copies in a row and returns true when the area's edge cut the row short;
// smallest is then lowered to the number made, if that is less. Example across: position 50, width
// 200, distance 10, right edge 700. The step is 210; copy 1 tests 50 + 210 + 200 + 10 = 470 and
// copy 2 tests 680, both inside, while copy 3 tests 890 and stops the row, leaving 2.
bool TEditCommands::CloneFeldRepeated(TFeldBasis& feld, int count, bool horizontal, float distance, int& smallest)
{
    // Copies are compared with the area's rectangle in the same (absolute)
    // coordinates the field's position is given in.
    const QRectF area = feld.Bereich ? feld.Bereich->GetRect()
                                     : QRectF(-std::numeric_limits<float>::max() / 4, -std::numeric_limits<float>::max() / 4,
                                              std::numeric_limits<float>::max() / 2, std::numeric_limits<float>::max() / 2);
    TFeldBasis* previous = &feld;
    const float step = (horizontal ? feld.Width : feld.Height) + distance;
    for (int i = 1; i <= count; ++i) {
        bool outside;
        if (horizontal)
            outside = !(feld.GetAbsX() + step * float(i) + feld.Width + distance < float(area.right()));
        else
            outside = feld.GetAbsY() + step * float(i) + feld.Height + distance > float(area.bottom());
        // Tested before the copy is made, so i - 1 copies exist when the row ends here.
        if (outside) {
            smallest = std::min(smallest, i - 1);
            return true;
        }
        // Each copy is cloned from the one before, moved by a single step, so copy i lies i steps
        // from the original, which is the position tested above.
        std::unique_ptr<TFeldBasis> copy =
            horizontal ? CloneFeldMoved(*previous, step, 0) : CloneFeldMoved(*previous, 0, step);
        if (!copy)
            return false;
        copy->SetSelected(false);
        previous = Append(std::move(copy));
    }
    return false;
}

TCloneResult TEditCommands::CloneSelection(int count, bool horizontal, float distance)
{
    TCloneResult result;
    // Starts at the requested number because the rows can only lower it. With count 5, one field
    // getting all 5 and another only 2, the result is Shortened with Smallest 2.
    result.Smallest = count;
    if (!Felder || FSelection.empty() || count <= 0)
        return result;
    PushUndo(SelectionCaption(QStringLiteral(" klonen")));
    const std::vector<TFeldBasis*> originals = FSelection;
    for (TFeldBasis* feld : originals)
        if (CloneFeldRepeated(*feld, count, horizontal, distance, result.Smallest))
            result.Shortened = true;
    DocumentModified();
    return result;
}

// ---------------------------------------------------------------------------
// Alignment

std::vector<TFeldBasis*> TEditCommands::Others() const
{
    std::vector<TFeldBasis*> others;
    for (TFeldBasis* feld : FSelection)
        if (feld != FFocused)
            others.push_back(feld);
    return others;
}

namespace {

// The accessors of one axis: left, right, width and SetLeft across, top,
// bottom, height and SetTop down.
struct TAxis {
    bool Horizontal;
    float (TFeldBasis::*Low)() const;
    float (TFeldBasis::*High)() const;
    float (TFeldBasis::*Extent)() const;
    void (TFeldBasis::*SetLow)(float);
    float (TFeldBasis::*Abs)() const;
};

constexpr TAxis AcrossAxis{true, &TFeldBasis::GetLeft, &TFeldBasis::GetRight, &TFeldBasis::GetBoundsWidth,
                           &TFeldBasis::SetLeft, &TFeldBasis::GetAbsX};
constexpr TAxis DownAxis{false, &TFeldBasis::GetTop, &TFeldBasis::GetBottom, &TFeldBasis::GetBoundsHeight,
                         &TFeldBasis::SetTop, &TFeldBasis::GetAbsY};

// Moves the selection as one block along the axis so that the block is
// centred in the focused field's area.
void CenterInBereich(TFeldBasis* focused, const std::vector<TFeldBasis*>& selection, const TAxis& axis,
                     const char* caption)
{
    if (!focused || !focused->Bereich || selection.empty())
        return;
    PushUndo(QString::fromUtf8(caption));
    // Starts from the focused field's edges and widens to the outer edges of the whole selection.
    float low = (focused->*axis.Low)(), high = (focused->*axis.High)();
    for (const TFeldBasis* feld : selection) {
        low = std::min(low, (feld->*axis.Low)());
        high = std::max(high, (feld->*axis.High)());
    }
    const QRectF c = focused->Bereich->GetContentRect();
    const float middle = axis.Horizontal ? float(c.left() + c.width() / 2) : float(c.top() + c.height() / 2);
    // One shift for all fields, so their distances to each other are kept. A block from 100 to 300
    // in a content area from 0 to 1000 has its middle at 200; the shift is 500 - 200 = 300 and the
    // block ends up from 400 to 600.
    const float shift = middle - (low + high) / 2;
    for (TFeldBasis* feld : selection)
        (feld->*axis.SetLow)((feld->*axis.Low)() + shift);
    DocumentModified();
}

// Lays the focused field and the others out along the axis in the order of
// their positions with equal gaps between them, keeping the block's outer
// edges.
void SpaceEvenly(TFeldBasis* focused, const std::vector<TFeldBasis*>& others, const TAxis& axis, const char* caption)
{
    PushUndo(QString::fromUtf8(caption));
    std::vector<TFeldBasis*> sorted{focused};
    sorted.insert(sorted.end(), others.begin(), others.end());
    // Positions are compared rounded, and the sort is stable: fields whose rounded positions are
    // equal stay in the order inserted, the focused one first.
    std::stable_sort(sorted.begin(), sorted.end(), [&axis](const TFeldBasis* a, const TFeldBasis* b) {
        return Round((a->*axis.Abs)()) < Round((b->*axis.Abs)());
    });
    float low = (sorted.front()->*axis.Low)(), high = (sorted.front()->*axis.High)(), sum = 0;
    for (const TFeldBasis* feld : sorted) {
        low = std::min(low, (feld->*axis.Low)());
        high = std::max(high, (feld->*axis.High)());
        sum += (feld->*axis.Extent)();
    }
    // The space left over by the fields is shared among the gaps, one fewer than the fields.
    // Extents 100, 50 and 100 in a block from 0 to 400 leave 150, so each gap is 75 and the fields
    // start at 0, 175 and 300. If the fields need more room than the block has, the gap is
    // negative and they overlap evenly.
    const float gap = (high - low - sum) / float(sorted.size() - 1);
    float at = low;
    for (TFeldBasis* feld : sorted) {
        (feld->*axis.SetLow)(at);
        at += (feld->*axis.Extent)() + gap;
    }
    DocumentModified();
}

// Records the undo step of a change to the fields in the focused field's
// area (named after the field when it is the only one selected) and applies
// the change to each of them.
template <typename Apply>
void ChangeInBereich(const std::vector<TFeldBasis*>& targets, const TFeldBasis* focused, bool single,
                     const QString& singleSuffix, const char* plural, Apply apply)
{
    // This test also covers a missing focused field: InBereichTargets returns nothing then, so
    // focused can be dereferenced below.
    if (targets.empty())
        return;
    PushUndo(single ? focused->GetTypName() + singleSuffix : QString::fromUtf8(plural));
    for (TFeldBasis* feld : targets)
        apply(*feld);
    DocumentModified();
}

// Applies the change to every field but the focused one, which is passed as a const reference and
// stays put. With nothing to align it returns before an undo step is pushed.
template <typename Apply>
void AlignToFocused(TFeldBasis* focused, const std::vector<TFeldBasis*>& others, const char* caption, Apply apply)
{
    if (!focused || others.empty())
        return;
    PushUndo(QString::fromUtf8(caption));
    for (TFeldBasis* feld : others)
        apply(*feld, *focused);
    DocumentModified();
}

} // namespace

void TEditCommands::AlignSelectionLeft()
{
    AlignToFocused(FFocused, Others(), "Linksbündig ausrichten",
                   [](TFeldBasis& f, const TFeldBasis& r) { f.SetLeft(r.GetLeft()); });
}

void TEditCommands::AlignSelectionCenterH()
{
    AlignToFocused(FFocused, Others(), "Horz. zentrieren",
                   [](TFeldBasis& f, const TFeldBasis& r) { f.SetCenterX(r.GetCenterX()); });
}

void TEditCommands::AlignSelectionRight()
{
    AlignToFocused(FFocused, Others(), "Rechtsbündig ausrichten",
                   [](TFeldBasis& f, const TFeldBasis& r) { f.SetRight(r.GetRight()); });
}

void TEditCommands::AlignSelectionTop()
{
    AlignToFocused(FFocused, Others(), "Nach oben ausrichten",
                   [](TFeldBasis& f, const TFeldBasis& r) { f.SetTop(r.GetTop()); });
}

void TEditCommands::AlignSelectionCenterV()
{
    AlignToFocused(FFocused, Others(), "Vert. zentrieren",
                   [](TFeldBasis& f, const TFeldBasis& r) { f.SetCenterY(r.GetCenterY()); });
}

void TEditCommands::AlignSelectionBottom()
{
    AlignToFocused(FFocused, Others(), "Nach unten ausrichten",
                   [](TFeldBasis& f, const TFeldBasis& r) { f.SetBottom(r.GetBottom()); });
}

// Matches the width of the bounds, not the Width member that ResizeSelectionBy changes.
void TEditCommands::SameWidthSelection()
{
    AlignToFocused(FFocused, Others(), "Gleiche Breite",
                   [](TFeldBasis& f, const TFeldBasis& r) { f.SetBoundsWidth(r.GetBoundsWidth()); });
}

void TEditCommands::SameHeightSelection()
{
    AlignToFocused(FFocused, Others(), "Gleiche Höhe",
                   [](TFeldBasis& f, const TFeldBasis& r) { f.SetBoundsHeight(r.GetBoundsHeight()); });
}

// Unlike the align commands this moves the focused field too, and works with a single field
// selected.
void TEditCommands::CenterSelectionHInBereich()
{
    CenterInBereich(FFocused, FSelection, AcrossAxis, "Horz. im Bereich zentrieren");
}

void TEditCommands::CenterSelectionVInBereich()
{
    CenterInBereich(FFocused, FSelection, DownAxis, "Vert. im Bereich zentrieren");
}

void TEditCommands::SpaceSelectionH()
{
    if (FFocused && FSelection.size() >= 2)
        SpaceEvenly(FFocused, Others(), AcrossAxis, "Gleicher horz. Abstand");
}

void TEditCommands::SpaceSelectionV()
{
    if (FFocused && FSelection.size() >= 2)
        SpaceEvenly(FFocused, Others(), DownAxis, "Gleicher vert. Abstand");
}

std::vector<TFeldBasis*> TEditCommands::InBereichTargets() const
{
    // Returning nothing without a focused field is what ChangeInBereich relies on.
    if (!FFocused)
        return {};
    if (FSelection.size() == 1)
        return {FFocused};
    std::vector<TFeldBasis*> targets;
    // With several fields selected, those in other areas are left unchanged, as the command refers
    // to the focused field's area. The focused field itself is included.
    for (TFeldBasis* feld : FSelection)
        if (feld->Bereich == FFocused->Bereich)
            targets.push_back(feld);
    return targets;
}

void TEditCommands::AlignSelectionInBereich(TBereichAlign align, bool alignContent)
{
    // The caption names the field's type only when exactly one field is selected; if several are
    // selected but just one lies in the area, the plural caption is used.
    ChangeInBereich(InBereichTargets(), FFocused, FSelection.size() == 1, QStringLiteral(" - Position verändert"),
                    "Positionen verändert", [align, alignContent](TFeldBasis& feld) {
                        switch (align) {
                        case TBereichAlign::Left: feld.AlignLeftInBereich(alignContent); break;
                        case TBereichAlign::CenterH: feld.AlignCenterHInBereich(alignContent); break;
                        case TBereichAlign::Right: feld.AlignRightInBereich(alignContent); break;
                        case TBereichAlign::Top: feld.AlignTopInBereich(alignContent); break;
                        case TBereichAlign::CenterV: feld.AlignCenterVInBereich(alignContent); break;
                        case TBereichAlign::Bottom: feld.AlignBottomInBereich(alignContent); break;
                        }
                    });
}

void TEditCommands::SpanSelectionWidth()
{
    ChangeInBereich(InBereichTargets(), FFocused, FSelection.size() == 1, QStringLiteral(" - Größe verändert"),
                    "Größen verändert", [](TFeldBasis& feld) { feld.SpanBereichWidth(); });
}

void TEditCommands::SpanSelectionHeight()
{
    ChangeInBereich(InBereichTargets(), FFocused, FSelection.size() == 1, QStringLiteral(" - Größe verändert"),
                    "Größen verändert", [](TFeldBasis& feld) { feld.SpanBereichHeight(); });
}

TEditCommands& EditCommands()
{
    // Never destroyed: fields in the clipboard must not be freed by static
    // destruction after the picture pools and fills they refer to are gone;
    // ClearFeldClipboard frees them while those still exist.
    static TEditCommands* commands = new TEditCommands;
    return *commands;
}

QString MsgKloneTitle()
{
    return QStringLiteral("Hinweis zum Klonen:");
}

QString MsgKloneFeld(int count)
{
    return QStringLiteral("Es wurden nur %1 Kopien erstellt,\nda alle weiteren Kopien außerhalb\n"
                          "der betreffenden Seite liegen würden.")
        .arg(count);
}

// The count is a minimum over several fields, as in TCloneResult::Smallest, so the text says that
// at least one field got only this many; others may have more.
QString MsgKloneGruppe(int count)
{
    return QStringLiteral("Es wurden von mind. einem Feld der\nGruppe nur %1 Kopien erstellt,\n"
                          "da alle weiteren Kopien dieses Feldes\naußerhalb der betreffenden Seite liegen würden.")
        .arg(count);
}

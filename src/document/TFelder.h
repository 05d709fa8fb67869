// TFelder: the ordered list of the fields of one sheet kind; a document has
// seven. The list owns its fields. List order is drawing order: the first
// field is drawn first (bottom), the last one on top.
#pragma once
#include <QtGlobal>

#include <memory>
#include <vector>

class QIODevice;
class TFeldBasis;
class TFeldBereich;
class TMyGraphics;
class TPreview;
class TReader;
class TWriter;

class TFelder
{
public:
    explicit TFelder(TPreview* view = nullptr);
    ~TFelder();
    TFelder(const TFelder&) = delete;
    TFelder& operator=(const TFelder&) = delete;

    int Count() const { return int(FItems.size()); }
    // The field at Index; Index must lie in 0..Count()-1.
    TFeldBasis* Items(int index) const { return FItems[size_t(index)].get(); }
    int IndexOf(const TFeldBasis* feld) const;

    // Appends the field (top of the drawing order).
    TFeldBasis* AddFeld(std::unique_ptr<TFeldBasis> feld);
    // Takes the field out of the list (and the inspector) without freeing
    // it; none when it is not in the list.
    std::unique_ptr<TFeldBasis> RemoveFeld(TFeldBasis* feld);
    // Removes every field from the inspector and frees it.
    void Clear();
    // Exchanges the fields of two lists (the views stay).
    void Swap(TFelder& other);

    // Integer count, then the field records. Reading replaces the contents
    // only when the whole list was read.
    void ReadFrom(TReader& reader);
    void WriteTo(TWriter& writer) const;
    // The list's part of the raw appendix after the typed values.
    void ReadAppendix(QIODevice& stream);
    void WriteAppendix(QIODevice& stream) const;

    // The topmost field hit at (x, y) in Bereich (none: any area). When
    // Selected is given and hit, the next hit field below it, wrapping round
    // to the topmost: repeated clicks cycle through stacked fields.
    TFeldBasis* FeldAt(float x, float y, const TFeldBasis* selected, const TFeldBereich* bereich) const;

    void SendToBack(TFeldBasis* feld);
    void BringToFront(TFeldBasis* feld);
    void SendBackward(TFeldBasis* feld);
    void BringForward(TFeldBasis* feld);
    // The field after (before) the given one, wrapping; the first (last)
    // field when it is not in the list; none in an empty list.
    TFeldBasis* NextFeld(const TFeldBasis* feld) const;
    TFeldBasis* PriorFeld(const TFeldBasis* feld) const;

    void FlagUsedStrukturen();
    bool IsVariable() const;
    // Draws, in list order, every field that lies in Bereich or one of its
    // sub-areas. Sets the draft mode from DraftViewOption and
    // DrawingForOutput.
    void DrawFelder(TMyGraphics& graphics, const TFeldBereich* bereich) const;
    // Rebuilds the field inspector from this list.
    void BuildInspectorTree() const;

    TPreview* View;

private:
    std::vector<std::unique_ptr<TFeldBasis>> FItems;
};

// The view option "Entwurf" (draft view) and the flag that marks drawing for
// printing or a preview picture; together they decide the draft mode.
extern bool DraftViewOption;
extern bool DrawingForOutput;

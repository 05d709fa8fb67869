// The field factory: turns a record tag into an empty field of that kind,
// reads field records, and clones fields by kind. Field kinds register their
// constructor once at start-up (RegisterStandardFeldKinds).
#pragma once
#include <memory>

class TFeldBasis;
class TFeldBereich;
class TPreview;
class TReader;

// Constructor of a field kind: area (may be none), page view, page position.
using TFeldCreator = std::unique_ptr<TFeldBasis> (*)(TFeldBereich* bereich, TPreview* view, float x, float y);

// True for the kind codes the program knows: 1-10, 14, 15, 18, 19, 20.
bool IsFeldKind(int kind);

// Registers the constructor of a kind and returns the one registered before
// (none at first). Codes that are no field kind are ignored.
TFeldCreator RegisterFeldKind(int kind, TFeldCreator creator);

// Registers every field kind of the program; called once at start-up. Each
// kind's unit adds its registration here.
void RegisterStandardFeldKinds();

// An empty field of the tag's kind with no area, position (0, 0) and the
// given view, ready to read itself. Raises EReadError "Unbekannter
// Feldtyp!" for any other tag (or a kind without constructor).
std::unique_ptr<TFeldBasis> CreateFeldByTag(int tag, TPreview* view);

// Reads one field record: Integer tag, the field of that kind reading
// itself, then the conversion of old text fields.
std::unique_ptr<TFeldBasis> ReadFeldRecord(TReader& reader, TPreview* view);

// Old text fields (content version below 20) whose text content is of the
// quantity kind become quantity-text fields. The quantity-text field sets
// this converter; it returns the field itself or its replacement.
using TOldTextConverter = std::unique_ptr<TFeldBasis> (*)(std::unique_ptr<TFeldBasis> feld);
void SetOldTextConverter(TOldTextConverter converter);

// A copy of the field made by the kind's constructor (same area and view)
// and the kind's Assign; none for a code of no kind.
std::unique_ptr<TFeldBasis> CloneFeld(const TFeldBasis& feld);
// As CloneFeld, then offsets PosX + dx and PosY + dy; a delta of exactly -1
// stands for half the field's width (height).
std::unique_ptr<TFeldBasis> CloneFeldMoved(const TFeldBasis& feld, float dx, float dy);

// Whether the kind has a registered constructor.
bool HasFeldCreator(int kind);
// A new field of the kind drawn on the page: area, page view and page
// position of its top-left corner; none for a kind without constructor.
std::unique_ptr<TFeldBasis> CreateNewFeld(int kind, TFeldBereich* bereich, TPreview* view, float x, float y);

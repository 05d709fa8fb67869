// The numeric values of the stored records of tables, line fields, the
// outline of area fields, text fields (their font, text settings and letter
// effects), frames and form fields, each with the range its dialog gives it, in the
// record's own units. Readers bring a value that is no finite number to its
// default (see StoredRanges.h); finite values out of range are kept where a
// file may rely on them and bounded where they are drawn.
#pragma once
#include "foundation/stream/StoredRanges.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFeldBasis;
class TMyGraphics;

struct TFieldValue
{
    // The field kind (ftTabelle, ...) and the value's name.
    int Kind;
    const char* Name;
    TStoredRange Range;
    // Whether the record stores the value as a float, which may hold no
    // number: such a value reads as its default then.
    bool Float;
    // Sets the value of a field of Kind (and what makes it show).
    std::function<void(TFeldBasis&, double)> Set;
    // The value as the field holds it.
    std::function<double(const TFeldBasis&)> Get;
};

// Every listed numeric value of the records of those field kinds.
const std::vector<TFieldValue>& FieldValues();

// A new field of Kind with its defaults and some content (texts, cells,
// frame lines), 80 x 50 mm at 20 mm from the page's corner, in no area.
std::unique_ptr<TFeldBasis> NewFieldOfKind(int Kind);

// A field with one value at an extreme, read back through its record.
struct TFieldValueRow
{
    std::string Label;
    std::function<std::unique_ptr<TFeldBasis>()> Make;
};
// Every listed value alone at every extreme value (ExtremeValues()).
std::vector<TFieldValueRow> FieldValueRows();

// The field written to a record and read back through the field factory.
std::unique_ptr<TFeldBasis> FieldThroughRecord(TFeldBasis& Model);

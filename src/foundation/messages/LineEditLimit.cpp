/*
 * Enforces a length limit through a validator that shortens the input itself and then accepts it,
 * rather than refusing it.
 */
#include "foundation/messages/LineEditLimit.h"

#include "platform/base/Graphemes.h"

#include <QLineEdit>
#include <QValidator>

namespace {

class TWholeCharactersLimit : public QValidator
{
public:
    TWholeCharactersLimit(int MaxLength, QObject* Parent) : QValidator(Parent), FMax(MaxLength) {}

    State validate(QString& Input, int& Pos) const override
    {
        const qsizetype excess = Input.size() - FMax;
        if (excess <= 0)
            return Acceptable;
        // What came in last ends at the cursor: its end goes, in whole
        // characters.
        const qsizetype end = GraphemeCutAtOrBefore(Input, Pos);
        const qsizetype start = GraphemeCutAtOrBefore(Input, end - excess);
        // With limit 5, seven units and the cursor at 6, units 4 and 5 go and the cursor moves to
        // 4. Too little text before the cursor means cutting at the end instead.
        if (end - start >= excess) {
            Input.remove(start, end - start);
            Pos = int(start);
        } else {
            Input = LeftWhole(Input, FMax);
            Pos = int(std::min<qsizetype>(Pos, Input.size()));
        }
        return Acceptable;
    }

private:
    int FMax;
};

} // namespace

void LimitLineEdit(QLineEdit* Edit, int MaxLength)
{
    if (!Edit || MaxLength <= 0)
        return;
    // Edit is the parent, so the validator is deleted with it.
    Edit->setValidator(new TWholeCharactersLimit(MaxLength, Edit));
}

// Fields on the system clipboard as a typed value stream, under the program's
// own format "VRN: MVL-Field" (fields that show data fields of the data
// source) or the format it shares with its sibling program,
// "VRN: WQS-Field". The data is, for every field copied, Boolean True and
// the field record, then Boolean False; pictures travel inline.
#pragma once
#include <QByteArray>
#include <QString>

#include <vector>

class TEditCommands;
class TFeldBasis;
class TFeldBereich;
class TFelder;

// The format the fields go under: the own format when any of them uses data
// fields, else the shared one.
QString FieldClipboardFormat(const std::vector<TFeldBasis*>& felder);
// The clipboard data of the fields; object fields are left out.
QByteArray WriteFieldClipboardData(const std::vector<TFeldBasis*>& felder);
// Reads clipboard data into the list and Bereich: the selection is cleared,
// the undo step "Feld(er) aus Zwischenablage einfügen" saved, and every field
// read is appended, added to the inspector and selected. A read error raises
// the reader's exception; the fields read until then stay (with none, the
// undo step goes again).
void ReadFieldClipboardData(const QByteArray& data, TFelder& felder, TFeldBereich* bereich,
                            TEditCommands& selection);

// Copies the selected fields to the system clipboard; nothing without a
// selection.
void CopySelectionToClipboard(const std::vector<TFeldBasis*>& selection);
// Pastes fields from the system clipboard (the shared format first); false
// when it holds neither format.
bool PasteFromClipboard(TFelder& felder, TFeldBereich* bereich, TEditCommands& selection);

// The status window shown while fields are copied; either hook may be left
// empty.
struct TFieldClipboardHooks
{
    void (*BeginStatus)(const QString& text, int steps) = nullptr;
    void (*EndStatus)() = nullptr;
};
extern TFieldClipboardHooks FieldClipboardHooks;

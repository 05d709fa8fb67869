#include "document/FieldClipboard.h"

#include "document/EditCommands.h"
#include "document/FeldFactory.h"
#include "document/TFeldBasis.h"
#include "document/TFeldInspector.h"
#include "document/TFelder.h"
#include "document/TUndoList.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/TBildBasis.h"
#include "pictures/TExtClipboard.h"

#include <QBuffer>

TFieldClipboardHooks FieldClipboardHooks;

namespace {

// Sets a program-wide switch for its lifetime, also when an exception ends
// the operation.
struct TFlagScope
{
    explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
    ~TFlagScope() { Flag = false; }
    bool& Flag;
};

struct TStatusScope
{
    TStatusScope(const QString& text, int steps)
    {
        if (FieldClipboardHooks.BeginStatus)
            FieldClipboardHooks.BeginStatus(text, steps);
    }
    ~TStatusScope()
    {
        if (FieldClipboardHooks.EndStatus)
            FieldClipboardHooks.EndStatus();
    }
};

} // namespace

QString FieldClipboardFormat(const std::vector<TFeldBasis*>& felder)
{
    for (const TFeldBasis* feld : felder)
        if (feld->UsesDatenFelder())
            return ClipboardFormatMVLField();
    return ClipboardFormatWQSField();
}

QByteArray WriteFieldClipboardData(const std::vector<TFeldBasis*>& felder)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    TFlagScope full(WriteFullPictures);
    {
        TWriter writer(buffer, 2048);
        for (TFeldBasis* feld : felder) {
            if (feld->Typ == ftObjekt)
                continue;
            writer.WriteBoolean(true);
            feld->WriteTo(writer);
        }
        writer.WriteBoolean(false);
    }
    return data;
}

void ReadFieldClipboardData(const QByteArray& data, TFelder& felder, TFeldBereich* bereich,
                            TEditCommands& selection)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TFlagScope full(ReadFullPictures);
    TReader reader(buffer, 2048);
    SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    selection.ClearSelection();
    PushUndo(QStringLiteral("Feld(er) aus Zwischenablage einfügen"));
    bool any = false;
    while (reader.ReadBoolean()) {
        std::unique_ptr<TFeldBasis> feld;
        try {
            feld = ReadFeldRecord(reader, felder.View);
        } catch (...) {
            // Nothing pasted: no step to undo.
            if (!any)
                DropLastUndo();
            throw;
        }
        any = true;
        if (bereich)
            feld->SetBereich(bereich);
        TFeldBasis* added = felder.AddFeld(std::move(feld));
        if (FeldInspector)
            FeldInspector->AddFeld(added);
        selection.SelectFeld(added, false);
    }
    if (FeldHooks.DocumentModified)
        FeldHooks.DocumentModified();
}

void CopySelectionToClipboard(const std::vector<TFeldBasis*>& selection)
{
    if (selection.empty())
        return;
    const QString format = FieldClipboardFormat(selection);
    int steps = 0;
    for (const TFeldBasis* feld : selection)
        steps += feld->GetProgressSteps();
    QByteArray data;
    {
        TStatusScope status(QStringLiteral("Kopieren in Zwischenablage ..."), steps);
        data = WriteFieldClipboardData(selection);
    }
    ExtClipboard().SetFormatStream(format, data);
}

bool PasteFromClipboard(TFelder& felder, TFeldBereich* bereich, TEditCommands& selection)
{
    QByteArray data;
    if (!ExtClipboard().GetFormatStream(ClipboardFormatWQSField(), data)
        && !ExtClipboard().GetFormatStream(ClipboardFormatMVLField(), data))
        return false;
    ReadFieldClipboardData(data, felder, bereich, selection);
    return true;
}

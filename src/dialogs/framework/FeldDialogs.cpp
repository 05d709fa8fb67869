/*
 * Keeps one dialog entry per field kind in a hash shared by registration and lookup.
 */
#include "dialogs/framework/FeldDialogs.h"

#include <QHash>

namespace {

QHash<int, TFeldDialogEntry>& Entries()
{
    static QHash<int, TFeldDialogEntry> Registered;
    return Registered;
}

} // namespace

void RegisterFeldDialog(int Kind, const TFeldDialogEntry& Entry)
{
    if (Entry.Execute)
        Entries().insert(Kind, Entry);
    else
        Entries().remove(Kind);
}

const TFeldDialogEntry* FindFeldDialog(int Kind)
{
    const auto It = Entries().constFind(Kind);
    // Points into the hash, so a later registration may invalidate it.
    return It == Entries().constEnd() ? nullptr : &*It;
}

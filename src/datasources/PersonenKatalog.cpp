/*
 * Builds the person text of a recording by following its links into a pool of names. The catalogue
 * and its table prefix live in static objects shared by all callers, and it must be opened before
 * categories can be found. PersText limits the link table to one recording and function, then asks
 * PersName for the person of each link.
 */
#include "datasources/PersonenKatalog.h"
#include "datasources/MyTables.h"
#include "datasources/TLookupClass.h"

namespace {
QString& PersPrefix()
{
    static QString prefix;
    return prefix;
}
const QChar NonBreakingSpace(0x00A0);
} // namespace

TKatalog& PersonenKatalog()
{
    static TKatalog katalog;
    return katalog;
}

void OpenPersonenKatalog(bool /*Reopen*/, const QString& DatabasePrefix)
{
    // An empty prefix opens the catalogue again with the one used last.
    if (!DatabasePrefix.isEmpty())
        PersPrefix() = DatabasePrefix + QStringLiteral("Pers_");
    PersonenKatalog().Open(PersPrefix());
}

void ClosePersonenKatalog()
{
    PersonenKatalog().Clear();
}

TKatalogKategorie* FindPersKategorie(int Number)
{
    return PersonenKatalog().Find(Number);
}

QString PersName(TMyTable* Pool, int Number, bool SurnameFirst)
{
    // Field 0 of the pool is the key, field 1 the surname and field 2 the first name, hence at
    // least three fields.
    if (!Pool || Number <= 0 || Pool->FieldCount() < 3 || !Pool->FindKey(Pool->FieldNames().first(), Number))
        return QString();
    const QString surname = Pool->Fields(1).AsString();
    const QString first = Pool->Fields(2).AsString();
    if (first.isEmpty())
        return surname;
    return SurnameFirst ? surname + QLatin1Char(',') + NonBreakingSpace + first : first + NonBreakingSpace + surname;
}

QString PersText(TKatalogKategorie* Category, int Key, const TLookupInfo* Function, int Limit, bool WithRoles)
{
    if (!Function || Function->LfdNr < 0 || !Category || Category->LfdNr <= 0 || !Category->Links || !Category->Pool)
        return QString();
    TMyTable& links = *Category->Links;
    if (links.FieldCount() < 4)
        return QString();
    const QStringList names = links.FieldNames();
    // Moves the link table to the records of this recording and function; the caller's position in
    // that table is lost.
    links.SetRange({names[0], names[1]}, {Key, Function->LfdNr});
    QString text;
    int count = 0;
    for (; !links.Eof(); links.Next()) {
        QString item = PersName(Category->Pool, links.Fields(3).AsInteger(), false);
        if (WithRoles && links.FieldCount() >= 5) {
            // The role is optional in the table, so it is read only when a fifth field exists.
            QString role = links.Fields(4).AsString();
            if (!role.isEmpty())
                item += QStringLiteral(" (") + role.replace(QLatin1Char(' '), NonBreakingSpace) + QLatin1Char(')');
        }
        if (count > 0)
            text += QStringLiteral(", ");
        text += item;
        // Tested after adding, so even Limit 0 shows one person. The dots appear only when a
        // further link follows: with Limit 2, a second link that is also the last ends the text
        // without them.
        if (++count >= Limit && links.RecNo() + 1 < links.RecordCount()) {
            text += QStringLiteral(", ...");
            break;
        }
    }
    return text;
}

// Read-only access to the Paradox tables of the sibling media databases,
// used the way the program used its database table component: name the
// table and its folder, open it, walk the records from the first, read
// fields by name or position as integers or texts, restrict the walk to a
// range of key values or go to a key, close it.
//
// A table is read whole when it opens and its files are closed again at
// once: the table and its blob file (".MB", memo texts and binary values
// longer than a record holds) are opened read-only and shared, nothing is ever written to it or
// beside it (no lock or control files), so the sibling program and other
// readers use the same tables at the same time.
#pragma once

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A table that cannot be used. Kind: 0 table not found or another error,
// 1 table locked by another user, 2 index or format problem (a damaged
// table), 3 field missing.
class ETabError : public Exception
{
public:
    explicit ETabError(const QString& Message, int Kind = 0, const QString& TableName = QString(),
                       const QString& FieldName = QString())
        : Exception(Message), Kind(Kind), TableName(TableName), FieldName(FieldName)
    {
    }
    int Kind;
    QString TableName;
    QString FieldName;
};

class TMyTable;

// One field of the current record.
class TMyField
{
public:
    const QString& FieldName() const { return FName; }
    bool IsNull() const { return FNull; }
    // Numbers as they are (floats truncated), Booleans 0 or 1, texts as
    // decimal numbers (ETabError when the text is no number), null 0.
    int AsInteger() const;
    double AsFloat() const;
    // Texts decoded from Windows-1252; numbers in decimal; null empty.
    QString AsString() const;
    // The bytes of a text, memo or binary field as stored (memo and binary
    // values beyond the record come from the table's blob file); empty for
    // others.
    QByteArray AsBytes() const { return FNull ? QByteArray() : FText; }

private:
    friend class TMyTable;
    enum class TKind { Text, Integer, Float, Logical, Bytes, Other };
    QString FName;
    TKind FKind = TKind::Other;
    bool FNull = true;
    qint64 FInt = 0;
    double FFloat = 0.0;
    QByteArray FText;
};

class TMyTable
{
public:
    TMyTable();
    ~TMyTable();
    TMyTable(const TMyTable&) = delete;
    TMyTable& operator=(const TMyTable&) = delete;

    // The table's name; ".DB" is added when it has no extension.
    void SetTableName(const QString& Name) { FTableName = Name; }
    const QString& TableName() const { return FTableName; }
    // The folder of the table.
    void SetDatabaseName(const QString& Folder) { FDatabaseName = Folder; }
    const QString& DatabaseName() const { return FDatabaseName; }

    // Opens the table read-only and shared (the file name is found without
    // regard to case), reads its records and goes to the first one;
    // ETabError when it cannot be read: kind 0 when it is missing, kind 2
    // when it is damaged.
    void Open();
    void Close();
    bool Active() const;

    void First();
    void Next();
    bool Eof() const { return FEof; }
    // Records of the current range (all records without one).
    int RecordCount() const;
    int RecNo() const { return FRecNo; }

    // Restricts the walk to the records whose fields Keys (names) hold the
    // integer values Values, in the order of the fields OrderBy (then table
    // order), and goes to the first of them. Unknown fields: ETabError kind 3.
    void SetRange(const QStringList& Keys, const QList<int>& Values, const QStringList& OrderBy = QStringList());
    void CancelRange();
    // Goes to the first record of the current range whose field Key holds
    // Value; false (and Eof) when there is none.
    bool FindKey(const QString& Key, int Value);

    int FieldCount() const;
    // The field at a position of the current record (from 0).
    TMyField& Fields(int Index);

    // The field of the current record, nullptr when the table has none of
    // that name (compared without regard to case).
    TMyField* FindField(const QString& Name);
    // The same; ETabError "Feld 'x' nicht gefunden" when missing.
    TMyField& FieldByName(const QString& Name);
    QStringList FieldNames() const;

    // The file the table name stands for in Folder ("" when there is none).
    static QString FindTableFile(const QString& Folder, const QString& TableName);

    // Decoder of the tables' 8-bit texts; the foundation sets the
    // Windows-1252 codec at start-up (until then Latin-1 is used).
    static void SetAnsiDecoder(std::function<QString(const QByteArray&)> Decoder);
    static QString DecodeAnsi(const QByteArray& Bytes);

private:
    void LoadRecord();
    void ReadAll(const QString& File);
    void RequireOpen() const;
    int FieldPos(const QString& Name) const;

    QString FTableName;
    QString FDatabaseName;
    bool FActive = false;
    QStringList FNames;
    // Every record of the table, and the records of the current range.
    QList<QList<TMyField>> FRows;
    QList<int> FView;
    QList<TMyField> FFields;
    int FRecNo = 0;
    bool FEof = true;
};

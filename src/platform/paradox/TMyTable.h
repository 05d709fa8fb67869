// Read-only access to the Paradox tables of the sibling media databases,
// used the way the program used its database table component: name the
// table and its folder, open it, walk the records from the first, read
// fields by name or position as integers or texts, restrict the walk to a
// range of key values or go to a key, close it.
//
// A table's records are read when it opens and its file is closed again at
// once. Memo texts and binary values longer than a record holds lie in the
// table's blob file (".MB"): their places are checked when the table opens,
// and each value is read when its field is read, so an open table of many
// pictures holds little more than its records. Both files are opened
// read-only and shared, nothing is ever written to them or beside them (no
// lock or control files), so the sibling program and other readers use the
// same tables at the same time.
#pragma once

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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
class TBlobSource;

// One field of the current record.
class TMyField
{
public:
    const QString& FieldName() const { return FName; }
    // A memo text that waits in the blob file is read to tell.
    bool IsNull() const;
    // Numbers as they are (floats truncated), Booleans 0 or 1, texts as
    // decimal numbers (ETabError when the text is no number), null 0.
    int AsInteger() const;
    double AsFloat() const;
    // Texts decoded from Windows-1252; numbers in decimal; null empty.
    QString AsString() const;
    // The bytes of a text, memo or binary field as stored (memo and binary
    // values beyond the record are read from the table's blob file now,
    // ETabError kind 2 when it no longer holds them); empty for others.
    QByteArray AsBytes() const;

private:
    friend class TMyTable;
    enum class TKind { Text, Integer, Float, Logical, Bytes, Other };
    // Reads a value that waits in the blob file and keeps it with the field.
    void ReadPending() const;
    QString FName;
    TKind FKind = TKind::Other;
    mutable bool FNull = true;
    qint64 FInt = 0;
    double FFloat = 0.0;
    mutable QByteArray FText;
    // Set while the value waits in the blob file, at BlobPointer with
    // BlobLength bytes, of field type BlobType.
    mutable std::shared_ptr<const TBlobSource> FBlobs;
    quint32 FBlobPointer = 0;
    quint32 FBlobLength = 0;
    char FBlobType = 0;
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
    // The blob file the fields' values wait in.
    std::shared_ptr<const TBlobSource> FBlobs;
    // Every record of the table, and the records of the current range.
    QList<QList<TMyField>> FRows;
    QList<int> FView;
    QList<TMyField> FFields;
    int FRecNo = 0;
    bool FEof = true;
};

// Read-only access to the Paradox tables of the sibling media databases,
// used the way the program used its database table component: name the
// table and its folder, open it, walk the records from the first, read
// fields by name as integers or texts, close it.
#pragma once

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

MV_DECLARE_EXCEPTION(ETabError, Exception)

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

private:
    friend class TMyTable;
    enum class TKind { Text, Integer, Float, Logical, Other };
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

    // Opens the table read-only (the file name is found without regard to
    // case) and goes to the first record; ETabError when it cannot be read.
    void Open();
    void Close();
    bool Active() const;

    void First();
    void Next();
    bool Eof() const { return FEof; }
    int RecordCount() const;
    int RecNo() const { return FRecNo; }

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

    QString FTableName;
    QString FDatabaseName;
    struct TDoc;
    std::unique_ptr<TDoc> FDoc;
    QList<TMyField> FFields;
    int FRecNo = 0;
    bool FEof = true;
};

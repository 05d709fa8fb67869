// Writes small Paradox tables with pxlib for the tests of the table reader.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstring>

extern "C" {
#include <paradox.h>
}

struct TTestField
{
    const char* Name;
    char Type; // any pxf type
    int Length; // bytes in the record (17 for pxfBCD)
    int Decimals = 0; // pxfBCD only
};

// One value per field: QByteArray for texts and bytes, int for whole
// numbers, dates (days) and times (milliseconds), double for pxfNumber,
// pxfCurrency, pxfTimestamp and pxfBCD, bool for pxfLogical, an invalid
// QVariant for null. A memo text is kept in the record itself (at most the
// field's length - 10 bytes), so the table needs no blob file; the other
// blob fields stay empty.
inline bool WriteParadoxTable(const QString& fileName, const QList<TTestField>& fields,
                              const QList<QList<QVariant>>& records)
{
    PX_boot();
    pxdoc_t* doc = PX_new();
    if (!doc)
        return false;
    auto* pxf = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * fields.size(), "test fields"));
    int recordSize = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const size_t n = std::strlen(fields[i].Name) + 1;
        pxf[i].px_fname = static_cast<char*>(doc->malloc(doc, n, "test field name"));
        std::memcpy(pxf[i].px_fname, fields[i].Name, n);
        pxf[i].px_ftype = fields[i].Type;
        pxf[i].px_flen = fields[i].Length;
        pxf[i].px_fdc = fields[i].Decimals;
        recordSize += fields[i].Length;
    }
    if (PX_create_file(doc, pxf, static_cast<int>(fields.size()), QFile::encodeName(fileName).constData(),
                       pxfFileTypNonIndexDB) < 0) {
        PX_delete(doc);
        return false;
    }
    QByteArray data(recordSize, '\0');
    for (const QList<QVariant>& record : records) {
        data.fill('\0');
        int offset = 0;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QVariant& v = record.value(i);
            char* at = data.data() + offset;
            const int len = fields[i].Length;
            if (v.isValid()) {
                switch (fields[i].Type) {
                case pxfAlpha: {
                    QByteArray text = v.toByteArray();
                    PX_put_data_alpha(doc, at, len, text.data());
                    break;
                }
                case pxfBytes: {
                    QByteArray bytes = v.toByteArray().leftJustified(len, '\0', true);
                    PX_put_data_bytes(doc, at, len, bytes.data());
                    break;
                }
                case pxfShort: PX_put_data_short(doc, at, len, static_cast<short>(v.toInt())); break;
                case pxfLong:
                case pxfAutoInc:
                case pxfDate:
                case pxfTime: PX_put_data_long(doc, at, len, v.toInt()); break;
                case pxfNumber:
                case pxfCurrency:
                case pxfTimestamp: PX_put_data_double(doc, at, len, v.toDouble()); break;
                case pxfBCD: {
                    QByteArray digits = QByteArray::number(v.toDouble(), 'f', fields[i].Decimals);
                    PX_put_data_bcd(doc, at, fields[i].Decimals, digits.data());
                    break;
                }
                case pxfLogical: PX_put_data_byte(doc, at, len, v.toBool() ? 1 : 0); break;
                case pxfMemoBLOb: {
                    const QByteArray text = v.toByteArray().left(len - 10);
                    std::memcpy(at, text.constData(), size_t(text.size()));
                    // Behind the text: blob offset 0, the text's length, modification 0.
                    auto* tail = reinterpret_cast<unsigned char*>(at + len - 10);
                    tail[4] = static_cast<unsigned char>(text.size() & 0xFF);
                    tail[5] = static_cast<unsigned char>(text.size() >> 8);
                    break;
                }
                default: break;
                }
            }
            offset += len;
        }
        PX_put_record(doc, data.data());
    }
    PX_close(doc);
    PX_delete(doc);
    return true;
}

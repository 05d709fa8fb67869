// Writes small Paradox tables with pxlib for the tests of the table reader.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <algorithm>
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

// A memo or binary value that points to the same blob as the field of the
// record before (as no sound table does).
inline const QByteArray SameBlobAsBefore = QByteArrayLiteral("\x01same blob as before\x01");

// One value per field: QByteArray for texts and bytes, int for whole
// numbers, dates (days) and times (milliseconds), double for pxfNumber,
// pxfCurrency and pxfTimestamp, bool for pxfLogical, the 17 stored bytes
// (QByteArray) for pxfBCD, an invalid QVariant for null (its stored bytes
// all zero). A memo text or binary value (QByteArray) that fits in
// the record (the field's length - 10 bytes) is kept there; a longer one
// goes to the table's blob file (the table's name with ".MB"), which is
// written only when some value needs it. A picture field's value gets the
// 8 bytes that such a field keeps before the picture.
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
    bool needsBlobFile = false;
    for (const QList<QVariant>& record : records)
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const char t = fields[i].Type;
            if ((t == pxfMemoBLOb || t == pxfBLOb || t == pxfGraphic) && record.value(i).isValid()
                && record.value(i).toByteArray().size() + (t == pxfGraphic ? 8 : 0) > fields[i].Length - 10)
                needsBlobFile = true;
        }
    if (needsBlobFile) {
        QString blobName = fileName;
        blobName.replace(blobName.size() - 3, 3, QStringLiteral(".MB"));
        if (PX_set_blob_file(doc, QFile::encodeName(blobName).constData()) < 0) {
            PX_close(doc);
            PX_delete(doc);
            return false;
        }
    }
    QByteArray data(recordSize, '\0');
    QByteArray before(recordSize, '\0');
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
                    // Byte for byte as given, not through pxlib's encoder.
                    const QByteArray stored = v.toByteArray();
                    std::memcpy(at, stored.constData(), size_t(std::min<qsizetype>(stored.size(), len)));
                    break;
                }
                case pxfLogical: PX_put_data_byte(doc, at, len, v.toBool() ? 1 : 0); break;
                case pxfMemoBLOb:
                case pxfBLOb:
                case pxfGraphic: {
                    QByteArray value = v.toByteArray();
                    if (value == SameBlobAsBefore) {
                        std::memcpy(at, before.constData() + offset, size_t(len));
                        break;
                    }
                    if (fields[i].Type == pxfGraphic)
                        value.prepend(QByteArray(8, '\0'));
                    if (value.size() <= len - 10) {
                        std::memcpy(at, value.constData(), size_t(value.size()));
                        // Behind the value: blob offset 0, its length, modification 0.
                        auto* tail = reinterpret_cast<unsigned char*>(at + len - 10);
                        tail[4] = static_cast<unsigned char>(value.size() & 0xFF);
                        tail[5] = static_cast<unsigned char>(value.size() >> 8);
                    } else if (PX_put_data_blob(doc, at, len, value.data(), int(value.size())) < 0) {
                        PX_close(doc);
                        PX_delete(doc);
                        return false;
                    }
                    break;
                }
                default: break;
                }
            }
            offset += len;
        }
        PX_put_record(doc, data.data());
        before = data;
    }
    PX_close(doc);
    PX_delete(doc);
    return true;
}

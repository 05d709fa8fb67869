// Layout-sheet records of older documents, assembled value by value the way
// those versions stored them, for documents made by hand in the tests.
#pragma once
#include "document/TBlaetterPool.h"
#include "document/TLayoutBlatt.h"
#include "foundation/stream/TypedStream.h"

#include "common/StreamTestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A test of documents in a temporary folder of their own.
class TDocumentFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    static QByteArray ReadAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir dir;
};

// The rest of an empty picture record as content versions below 13 wrote
// it, after source, recording and picture number: not embedded (from
// version 8), folder, file, format, strip, number, frame, fill, cut-out,
// transparency, effect.
inline void WriteOldEmptyPicture(TWriter& w, int version)
{
    if (version >= 8)
        w.WriteBoolean(false);
    w.WriteString(QString());
    w.WriteString(QString());
    w.WriteInteger(0);
    w.WriteBoolean(false);
    w.WriteInteger(0);
    w.WriteBoolean(false);
    w.WriteInteger(0);
    w.WriteInteger(0);
    w.WriteBoolean(false);
    w.WriteInteger(0);
    w.WriteBoolean(true);
    for (int i = 0; i < 4; ++i)
        w.WriteInteger(0);
    w.WriteBoolean(false);
    w.WriteBoolean(true);
    w.WriteInteger(0);
    if (version >= 8) {
        w.WriteInteger(0);
        w.WriteInteger(50);
    }
}

// Old area record (content versions 10 to 12): a gradient fill when Filled,
// an old font record and an empty picture.
inline void WriteOldAreaRecord(TWriter& w, int width, int height, int margin, bool filled,
                               const QString& font = QStringLiteral("Arial"))
{
    w.WriteInteger(width);
    w.WriteInteger(height);
    w.WriteInteger(0);
    w.WriteInteger(0);
    w.WriteBoolean(false);
    w.WriteBoolean(true);
    for (int i = 0; i < 4; ++i)
        w.WriteInteger(margin + i);
    w.WriteInteger(filled ? 1 : 0); // old kind 1: gradient
    for (int v : {0x0000FF, 0xFF0000, 255, 255, 2}) // colour 1, colour 2, alphas, mode
        w.WriteInteger(v);
    w.WriteString(QString());        // texture name
    w.WriteBoolean(false);           // follows the parent font
    for (int v : {0, 0, 255, 0xFFFFFF, 255}) // hatch
        w.WriteInteger(v);
    w.WriteString(font);             // old font: name, size, colour, bold, italic
    w.WriteInteger(12);
    w.WriteInteger(0x000080);
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    // Picture of content version 12: source, recording, picture, not
    // embedded, folder, file, format, strip, number, frame, fill, cut-out,
    // transparency, effect.
    for (int v : {0, 0, 0})
        w.WriteInteger(v);
    WriteOldEmptyPicture(w, 12);
}

// Sheet lines of formats below 13: platform colours and integer lengths.
inline void WriteOldBlattLinien(TWriter& w, bool cutMarks)
{
    w.WriteBoolean(false);
    w.WriteInteger(0x808080);
    w.WriteInteger(2);
    w.WriteBoolean(cutMarks);
    w.WriteInteger(0x0000FF); // red as a platform colour
    w.WriteInteger(0);
    w.WriteInteger(80);
    w.WriteInteger(2);
    w.WriteBoolean(true);
    w.WriteInteger(0x0000FF);
    w.WriteInteger(1);
    w.WriteInteger(90);
    w.WriteInteger(1);
}

// The layout record of a format-12 document: six pages with the given
// sheet type identifiers; the page of kind K has its area records with
// width 100 * (K + 1) + slot.
inline QByteArray OldLayoutRecord(const std::array<int, 6>& ids)
{
    return WriteTyped([&](TWriter& w) {
        for (int kind = 0; kind < 6; ++kind) {
            w.WriteInteger(ids[size_t(kind)]);
            WriteOldBlattLinien(w, kind == 2);
        }
        TLayoutBlatt shape;
        for (int kind = 0; kind < 6; ++kind) {
            WriteOldAreaRecord(w, 1000 + kind, 900 + kind, 5, kind == 1, QStringLiteral("Seite %1").arg(kind));
            for (int slot = 0; slot < BereichSlotCount; ++slot)
                if (shape.GetBereich(kind, slot))
                    WriteOldAreaRecord(w, 100 * (kind + 1) + slot, 50, 20, slot == 0);
        }
        w.WriteInteger(1);
        w.WriteString(QStringLiteral("Filme.mvd"));
        w.WriteInteger(4711);
    });
}

// The layout record of a fresh layout as a document of content version
// Content (13 or later) stores it.
inline QByteArray LayoutRecordFor(int content)
{
    TLayoutBlatt layout;
    return WriteTyped([&](TWriter& w) {
        w.WriteFloat(layout.Value1);
        w.WriteFloat(layout.Value2);
        layout.StandardFont.WriteTo(w);
        if (content >= 20) {
            w.WriteBoolean(layout.PrintMarginFlag);
            for (float m : layout.PrintMargins)
                w.WriteFloat(m);
        }
        if (content >= 21)
            w.WriteBoolean(layout.OptionA);
        if (content >= 24) {
            if (content >= 27)
                w.WriteBoolean(layout.OptionC);
            w.WriteString(layout.PreferredPrinter);
            w.WriteInteger(layout.PrinterOption1);
            w.WriteInteger(layout.PrinterOption2);
            w.WriteBoolean(layout.OptionB);
            w.WriteColor(layout.LayoutColor);
        }
        for (int kind = 0; kind < layout.SeitenCount(); ++kind)
            layout.GetSeite(kind)->WriteTo(w);
        w.WriteInteger(layout.DataSourceKind);
        w.WriteString(layout.DataFileName);
        w.WriteInteger(layout.MediumKey);
    });
}

// The layout record a document of Format and Content holds.
inline QByteArray LayoutRecord(int format, int content)
{
    return format < 13 ? OldLayoutRecord({-1, -1, -1, -1, -1, -1}) : LayoutRecordFor(content);
}

// Helpers for tests of rich text: RTF files of tests/data/rtf read as the
// program reads RTF bytes, and the comparison of two documents read by the
// RTF reader (the same paragraphs, list texts, runs and formats).
#pragma once
#include "common/TestSupport.h"
#include "platform/base/Cp1252.h"
#include "platform/richedit/RtfReader.h"
#include "platform/richedit/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// The RTF files written by other programs.
inline QStringList RtfFixtureNames()
{
    return QDir(testDataPath(QStringLiteral("rtf"))).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
}

// A fixture's text: RTF is 8-bit Windows-1252 text.
inline QString ReadRtfFixture(const QString& Name)
{
    QFile f(testDataPath(QStringLiteral("rtf/") + Name));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return DecodeCp1252(f.readAll());
}

inline void ExpectSameRtfModel(const TRtfDocument& A, const TRtfDocument& B, const QString& What)
{
    ASSERT_EQ(RtfTextParagraphCount(B), RtfTextParagraphCount(A)) << qPrintable(What);
    for (size_t i = 0; i < RtfTextParagraphCount(A); ++i) {
        const TRtfParagraph& p = A.Paragraphs[i];
        const TRtfParagraph& q = B.Paragraphs[i];
        SCOPED_TRACE(qPrintable(QStringLiteral("%1, paragraph %2").arg(What).arg(i)));
        EXPECT_EQ(p.Alignment, q.Alignment);
        EXPECT_EQ(p.FirstIndent, q.FirstIndent);
        EXPECT_EQ(p.LeftIndent, q.LeftIndent);
        EXPECT_EQ(p.RightIndent, q.RightIndent);
        EXPECT_EQ(p.TabStops, q.TabStops);
        EXPECT_EQ(p.BulletText, q.BulletText);
        if (!p.BulletText.isEmpty() && !p.BulletText.front().isDigit()) {
            EXPECT_EQ(A.FontNameAt(p.BulletFont), B.FontNameAt(q.BulletFont));
        }
        const std::vector<TRtfRun> x = JoinRuns(p.Runs), y = JoinRuns(q.Runs);
        ASSERT_EQ(x.size(), y.size());
        for (size_t k = 0; k < x.size(); ++k) {
            EXPECT_EQ(x[k].Text, y[k].Text);
            EXPECT_EQ(x[k].Flags, y[k].Flags) << qPrintable(x[k].Text);
            EXPECT_EQ(A.FontNameAt(x[k].FontIndex), B.FontNameAt(y[k].FontIndex)) << qPrintable(x[k].Text);
            EXPECT_EQ(x[k].Size, y[k].Size) << qPrintable(x[k].Text);
            EXPECT_EQ(A.TextColorAt(x[k].ColorIndex), B.TextColorAt(y[k].ColorIndex)) << qPrintable(x[k].Text);
            EXPECT_EQ(x[k].HighlightIndex > 0, y[k].HighlightIndex > 0) << qPrintable(x[k].Text);
            if (x[k].HighlightIndex > 0) {
                EXPECT_EQ(A.HighlightColorAt(x[k].HighlightIndex), B.HighlightColorAt(y[k].HighlightIndex));
            }
        }
    }
}

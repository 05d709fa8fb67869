#include "platform/base/Graphemes.h"

#include <gtest/gtest.h>

// Cuts fall only between the characters the user sees: a character outside
// the basic plane, a letter with a combining mark, an emoji with a skin
// tone, a family joined by zero-width joiners and a flag stay whole.
TEST(Graphemes, CutsNeverHalveACharacter)
{
    const QString smile = QString::fromUtf8("\U0001F600");              // 2 units
    const QString accent = QString::fromUtf8("e\u0301");                // 2 units
    const QString thumb = QString::fromUtf8("\U0001F44D\U0001F3FD");    // 4 units
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // 8 units
    const QString flag = QString::fromUtf8("\U0001F1E9\U0001F1EA");     // 4 units
    struct Case
    {
        QString Text;
        qsizetype Max;
        QString Left;
    };
    const Case cases[] = {
        {QStringLiteral("12") + smile, 3, QStringLiteral("12")},
        {QStringLiteral("12") + smile, 4, QStringLiteral("12") + smile},
        {QStringLiteral("a") + accent + QStringLiteral("b"), 2, QStringLiteral("a")},
        {QStringLiteral("a") + thumb, 4, QStringLiteral("a")},
        {family + QStringLiteral("x"), 7, QString()},
        {family + QStringLiteral("x"), 8, family},
        {flag + flag, 6, flag},
        {QStringLiteral("abc"), 10, QStringLiteral("abc")},
        {QStringLiteral("abc"), -1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString() + " max " + std::to_string(c.Max));
        EXPECT_EQ(LeftWhole(c.Text, c.Max), c.Left);
    }

    const QString text = QStringLiteral("1") + smile + accent + family;
    EXPECT_EQ(GraphemeAt(text, 0), QStringLiteral("1"));
    EXPECT_EQ(GraphemeAt(text, 1), smile);
    EXPECT_EQ(GraphemeAt(text, 2), smile);
    EXPECT_EQ(GraphemeAt(text, 4), accent);
    EXPECT_EQ(GraphemeAt(text, 10), family);
    EXPECT_TRUE(GraphemeAt(text, text.size()).isEmpty());

    QString chopped = QStringLiteral("ab") + thumb;
    ChopLastGrapheme(chopped);
    EXPECT_EQ(chopped, QStringLiteral("ab"));
    ChopLastGrapheme(chopped);
    EXPECT_EQ(chopped, QStringLiteral("a"));
    QString empty;
    ChopLastGrapheme(empty);
    EXPECT_TRUE(empty.isEmpty());
}

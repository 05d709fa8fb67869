// The tool-bar pictures drawn from letters show their letters whole and
// centred, at every size a tool bar asks for.
#include "shell/ShellIcons.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(ShellIcons, LettersAreWholeAndCentred)
{
    for (const char* Key : {"text", "collection", "object", "graphictext"})
        for (int Size : {16, 20, 32}) {
            const QImage Picture = ShellIcon(QString::fromLatin1(Key)).pixmap(Size, Size).toImage();
            ASSERT_EQ(Picture.size(), QSize(Size, Size)) << Key;
            QRect Ink;
            for (int Y = 0; Y < Size; ++Y)
                for (int X = 0; X < Size; ++X)
                    if (qAlpha(Picture.pixel(X, Y)) > 64)
                        Ink |= QRect(X, Y, 1, 1);
            ASSERT_FALSE(Ink.isEmpty()) << Key << " " << Size;
            // Nothing cut at the edges, and the middle of the ink near the
            // middle of the picture.
            EXPECT_GT(Ink.left(), 0) << Key << " " << Size;
            EXPECT_GT(Ink.top(), 0) << Key << " " << Size;
            EXPECT_LT(Ink.right(), Size - 1) << Key << " " << Size;
            EXPECT_LT(Ink.bottom(), Size - 1) << Key << " " << Size;
            EXPECT_NEAR(Ink.center().x() + 0.5, Size / 2.0, Size / 10.0) << Key << " " << Size;
            EXPECT_NEAR(Ink.center().y() + 0.5, Size / 2.0, Size / 10.0) << Key << " " << Size;
        }
}

// A generated table of texts whose lines the page, the editor and every
// surface must break alike: the installed faces, four styles and sizes from
// 7 to 72 points, left aligned and justified, each paragraph holding a tab,
// soft and hard hyphens, words the faces set with ligatures (ff, fi, ffi,
// fl), letters with combining marks, emoji with a skin tone and joined of
// several, a character beyond the basic plane, Hebrew and Arabic (some
// paragraphs begin with them, a number inside), and a stretch in another
// face and size. One text holds one paragraph per face,
// style and size; it is laid out at four widths.
#pragma once
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <iterator>

struct TLineBreakTable
{
    QString Rtf;      // the whole text, one paragraph per case
    QStringList Names; // each paragraph's face, style and size

    static constexpr std::array<float, 4> Widths{500, 637, 873, 1234}; // tenths of a millimetre

    // The number of cases: paragraphs times widths.
    qsizetype Cases() const { return Names.size() * qsizetype(Widths.size()); }

    TLineBreakTable()
    {
        // the faces installed here (the mixed stretch also takes stand-ins,
        // symbol fonts and a face that is not installed)
        static const char* const Faces[] = {
            "C059",           "DejaVu Sans",          "DejaVu Sans Mono", "DejaVu Serif",  "Liberation Mono",
            "Liberation Sans", "Liberation Sans Narrow", "Liberation Serif", "Nimbus Mono PS", "Nimbus Roman",
            "Nimbus Sans",    "P052",                 "URW Bookman",      "URW Gothic",    "Z003"};
        static const char* const Mixed[] = {"Arial", "Times New Roman", "Wingdings", "Symbol", "Unbekannte Schrift",
                                            "Symbola"};
        static const char* const Styles[] = {"", "\\b", "\\i", "\\b\\i"};
        static const int HalfPoints[] = {14, 16, 19, 22, 24, 29, 36, 48, 72, 96, 120, 144};
        constexpr int FaceCount = int(std::size(Faces));
        constexpr int MixedCount = int(std::size(Mixed));
        Rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
        for (int f = 0; f < FaceCount; ++f)
            Rtf += QStringLiteral("{\\f%1\\fnil %2;}").arg(f).arg(QString::fromLatin1(Faces[f]));
        for (int m = 0; m < MixedCount; ++m)
            Rtf += QStringLiteral("{\\f%1\\fnil %2;}").arg(FaceCount + m).arg(QString::fromLatin1(Mixed[m]));
        Rtf += u'}';
        int n = 0;
        for (int f = 0; f < FaceCount; ++f)
            for (int s = 0; s < 4; ++s)
                for (int k = 0; k < 4; ++k, ++n) {
                    // every face meets small, middle and large sizes
                    const int size = HalfPoints[(k * 3 + (f + s) % 3) % int(std::size(HalfPoints))];
                    const int mixedSize = std::max(14, size * 2 / 3);
                    const QString sentence = QStringLiteral(
                        "Die Schifffahrt begann 1830;\\tab Flussschifffahrts\\-gesellschaften, See-Ufer-Stra\\'dfe, "
                        "Caf%1 und R%2sum%3 %4 %5 %6, %7 {\\f%8\\fs%9 Grenz\\'fcberg\\'e4nge hinweg} "
                        "Schifffahrtsoffiziersauffrischungsfortbildungsfinanzierungsfestlegungen%10"
                        "Rechtsschutzversicherungsgesellschaftenvorstandsvorsitzende, kurz.")
                        .arg(Escaped(QStringLiteral("e\u0301")), Escaped(QStringLiteral("e\u0301")),
                             Escaped(QStringLiteral("e\u0301")), Escaped(QStringLiteral("\U0001F44D\U0001F3FD")),
                             Escaped(QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001D11E")),
                             Escaped(QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD")),
                             Escaped(QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645")))
                        .arg(FaceCount + n % MixedCount)
                        .arg(mixedSize)
                        .arg(Escaped(n % 3 == 0 ? QStringLiteral("e\u0301\u0301") : QStringLiteral("")));
                    // every fifth paragraph begins in Hebrew or Arabic, with a
                    // number inside
                    const QString opening =
                        n % 5 != 2 ? QString()
                        : n % 2 == 0 ? Escaped(QStringLiteral("\u05D4\u05E1\u05E4\u05D9\u05E0\u05D4 2024 \u05D4\u05E4\u05DC\u05D9\u05D2\u05D4 "))
                                     : Escaped(QStringLiteral("\u0627\u0644\u0633\u0641\u064A\u0646\u0629 2024 \u0623\u0628\u062D\u0631\u062A "));
                    Rtf += QStringLiteral("\\pard%1\\plain\\f%2\\fs%3%4 %5%6\\par\r\n")
                               .arg(n % 2 == 1 ? QStringLiteral("\\qj") : QString())
                               .arg(f)
                               .arg(size)
                               .arg(QString::fromLatin1(Styles[s]), opening, sentence);
                    Names << QStringLiteral("%1 %2 %3 pt%4")
                                 .arg(QString::fromLatin1(Faces[f]), QString::fromLatin1(Styles[s]))
                                 .arg(size / 2.0)
                                 .arg(n % 2 == 1 ? QStringLiteral(" justified") : QString());
                }
        Rtf += u'}';
    }

    // Text written as RTF: "\uN?" for what is not ASCII.
    static QString Escaped(const QString& Text)
    {
        QString out;
        for (const QChar c : Text)
            if (c.unicode() < 0x80)
                out += c;
            else
                out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        return out;
    }
};

// Writes the graphic font shipped in data/Grafik-Schriften/: "Bauklötze",
// toy blocks in four colours, each with its character cut out in white. The
// pictures are drawn here; the character shapes come from Liberation Sans.
//   mv_make_graphic_fonts <data folder>
#include "text/graphicfonts/TGFCharInfo.h"
#include "text/graphicfonts/TGraphicFont.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int Width = 56;
constexpr int Height = 72;

// One block: a rounded body with a lighter top face and a shadow edge, the
// character centred on it.
QByteArray BlockPicture(QChar C, int Index)
{
    static const QColor Colors[4] = {QColor(0xD6, 0x2F, 0x2F), QColor(0x2F, 0x7D, 0xD6), QColor(0x2F, 0xA8, 0x4F),
                                     QColor(0xE8, 0xA3, 0x17)};
    const QColor Body = Colors[Index % 4];
    QImage Image(Width, Height, QImage::Format_ARGB32);
    Image.fill(Qt::transparent);
    {
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        P.setPen(Qt::NoPen);
        P.setBrush(Body.darker(150));
        P.drawRoundedRect(QRectF(3, 5, Width - 4, Height - 6), 6, 6);
        P.setBrush(Body);
        P.drawRoundedRect(QRectF(1, 1, Width - 6, Height - 6), 6, 6);
        P.setBrush(Body.lighter(135));
        P.drawRoundedRect(QRectF(4, 4, Width - 12, 8), 3, 3);

        QFont Font(QStringLiteral("Liberation Sans"));
        Font.setBold(true);
        Font.setPixelSize(40);
        QPainterPath Glyph;
        Glyph.addText(0, 0, Font, QString(C));
        const QRectF B = Glyph.boundingRect();
        const QRectF Face(1, 12, Width - 6, Height - 17);
        Glyph.translate(Face.center() - B.center());
        P.setBrush(Qt::white);
        P.setPen(QPen(Body.darker(170), 1.2));
        P.drawPath(Glyph);
    }
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG", 9);
    return Bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication App(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mv_make_graphic_fonts <data folder>\n");
        return 2;
    }
    const QString Folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Grafik-Schriften/");
    QDir().mkpath(Folder);
    TGraphicFont Font;
    Font.Name = QStringLiteral("Bauklötze");
    Font.SpaceWidthPercent = 60;
    Font.CharSpacingPercent = 5;
    for (int Slot = 0; Slot < GraphicFontCharCount; ++Slot) {
        auto Glyph = TGFCharInfo::CreateFromBytes(BlockPicture(GraphicFontChars()[size_t(Slot)], Slot));
        // The shadow edge lies right of the right guide line.
        Glyph->LeftPercent = 2;
        Glyph->RightPercent = 8;
        Font.SetGlyph(Slot, std::move(Glyph));
    }
    try {
        Font.SaveToFile(Folder + Font.Name + QStringLiteral(".vif"));
    } catch (const Exception& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
    return 0;
}

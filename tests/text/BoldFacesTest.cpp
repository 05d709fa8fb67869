// Bold text of every Windows family the program offers is bold: drawn by the
// GDI+ layer (screen and printer) and as outline text, bold has clearly
// more ink than regular, whether the family's bold face is a real one or is
// simulated, also where a family's bold file repeats its regular outlines.
#include "common/PixelSupport.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/fonts/TFontFace.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPImage.h"
#include "text/TGPGraphicsText.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The Windows families of the font lists: the names that metric twins
// answer and the families of the program's own font folder.
QStringList WindowsFamilies()
{
    RegisterProgramFonts();
    QStringList names;
    for (const auto& [windows, twin] : gdi::TFontCatalog::TwinFamilies())
        names << windows;
    for (const QString& folder : ProgramFontFolders())
        for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.ttf")}, QDir::Files))
            if (gdi::TFontCatalog::IsScalableFontFile(file.filePath()))
                if (const auto face = gdi::TFontFace::Open(file.filePath()))
                    names << face->FamilyName();
    names.removeDuplicates();
    return names;
}

// Characters that every one of these families draws (the symbol fonts
// their signs).
const QString kSample = QStringLiteral("Hamburg 0123 abcdefgh");

QImage DrawnString(const QString& Family, bool Bold)
{
    TGPBitmap bitmap(900, 90);
    {
        TGPGraphics g(&bitmap);
        g.Clear(0xFFFFFFFFu);
        const TGPFont font(TGPFontFamily(Family), 40, Bold ? FontStyleBold : FontStyleRegular, TGPUnit::Pixel);
        g.DrawString(kSample, font, TGPPointF(5, 5), nullptr, TGPSolidBrush(0xFF000000u));
    }
    return bitmap.GetQImage();
}

QImage OutlineGlyph(const QString& Family, bool Bold)
{
    TGPGraphicsText text;
    gdi::TLogFont lf;
    lf.Height = -40;
    lf.Weight = Bold ? 700 : 400;
    lf.FaceName = Family;
    text.SetFont(lf);
    TGPGraphicsPath path;
    TGPPointF pen(5, 50);
    text.AddLine(kSample, path, pen);
    QImage image(900, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath glyphs = path.ToQPainterPath();
    glyphs.setFillRule(Qt::WindingFill);
    p.fillPath(glyphs, Qt::black);
    return image;
}

} // namespace

TEST(BoldFaces, BoldOfEveryWindowsFamilyHasClearlyMoreInkThanRegular)
{
    const QStringList families = WindowsFamilies();
    ASSERT_TRUE(families.contains(QStringLiteral("Tahoma")));
    ASSERT_TRUE(families.contains(QStringLiteral("Arial")));
    const struct
    {
        const char* Path;
        QImage (*Draw)(const QString&, bool);
    } paths[] = {{"GDI+ text", &DrawnString}, {"outline text", &OutlineGlyph}};
    for (const QString& family : families)
        for (const auto& path : paths) {
            SCOPED_TRACE(family.toStdString() + ", " + path.Path);
            const double regular = Ink(path.Draw(family, false)), bold = Ink(path.Draw(family, true));
            ASSERT_GT(regular, 100);
            EXPECT_GT(bold / regular, 1.15);
        }
}

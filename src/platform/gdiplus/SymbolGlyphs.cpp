#include "platform/gdiplus/SymbolGlyphs.h"

#include "platform/base/Cp1252.h"
#include "platform/fonts/SymbolSigns.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPStringFormat.h"

#include <QRawFont>

namespace {

// The outline of Code in Family, its em cell's top at y = 0.
bool AddRawGlyph(TGPGraphicsPath& Path, const TGPFontFamily& Family, uint32_t Code, float EmSize)
{
    if (!(EmSize > 0) || !Family.IsAvailable())
        return false;
    const QRawFont raw = Family.MakeRawFont(FontStyleRegular, double(EmSize));
    if (!raw.isValid() || !raw.supportsCharacter(Code))
        return false;
    const char32_t c = Code;
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
    if (glyphs.size() != 1 || glyphs.front() == 0)
        return false;
    QPainterPath outline = raw.pathForGlyph(glyphs.front());
    if (outline.isEmpty())
        return false;
    outline.translate(0, raw.ascent());
    Path.AddPath(TGPGraphicsPath::FromQPainterPath(outline), false);
    return true;
}

} // namespace

QString AddSymbolCharacter(TGPGraphicsPath& Path, const QString& Family, uint8_t Byte, float EmSize)
{
    const QString text = DecodeCp1252(QByteArrayView(reinterpret_cast<const char*>(&Byte), 1));
    const TGPFontFamily own(Family);
    if (own.IsAvailable()) {
        const auto face = own.Face(FontStyleRegular);
        if (face && !text.isEmpty() && face->HasGlyphFor(text.at(0).unicode())) {
            const TGPStringFormat format = TGPStringFormat::GenericTypographic();
            Path.AddString(text, own, FontStyleRegular, EmSize, TGPPointF(0, 0), &format);
            return own.GetFaceName();
        }
    }
    const gdi::TSymbolStandIn standIn = gdi::SymbolSignStandIn(Family, Byte);
    if (standIn.Family.isEmpty())
        return QString();
    const TGPFontFamily stand(standIn.Family);
    return AddRawGlyph(Path, stand, standIn.Code, EmSize) ? stand.GetFaceName() : QString();
}

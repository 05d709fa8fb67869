#include "pictures/PictureFormats.h"

#include "pictures/PngStuff.h"
#include "pictures/VgfStuff.h"
#include "platform/gdiplus/TGPEncoders.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QFile>

#include <QBuffer>
#include <QImageReader>

#include <vector>

namespace {

void RegisterBuiltInPictureFormats()
{
    RegisterPngFormat();
    RegisterVgfFormat();
}

std::vector<TPictureFormat>& FormatList()
{
    static std::vector<TPictureFormat> formats;
    return formats;
}

// The registered formats; the program's own codecs take their places on
// first use, before any other registration (which may replace them).
std::vector<TPictureFormat>& Formats()
{
    static bool builtIn = false;
    if (!builtIn) {
        builtIn = true;
        RegisterBuiltInPictureFormats();
    }
    return FormatList();
}

} // namespace

void RegisterPictureFormat(const TPictureFormat& format)
{
    auto& formats = Formats();
    for (auto& f : formats) {
        if (f.Name.compare(format.Name, Qt::CaseInsensitive) == 0) {
            f = format;
            return;
        }
    }
    formats.push_back(format);
}

const TPictureFormat* FindPictureFormat(const QString& name)
{
    for (const auto& f : Formats())
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QImage DecodePicture(const QByteArray& data, QString* error)
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return QImage();
    };
    if (data.isEmpty())
        return fail(TGPImageDecoder::MsgNoPicture());
    QImage image;
    const TPictureFormat* codec = nullptr;
    for (const auto& f : Formats())
        if (f.Accepts && f.Decode && f.Accepts(data)) {
            codec = &f;
            break;
        }
    if (codec) {
        image = codec->Decode(data);
        if (image.isNull())
            return fail(TGPImageDecoder::MsgNoPicture());
        if (!TGPImageDecoder::SizeAllowed(image.width(), image.height()))
            return fail(TGPImageDecoder::MsgTooLarge(image.width(), image.height()));
    } else {
        TGPDecodeResult decoded = TGPImageDecoder::Decode(data);
        if (!decoded.Ok())
            return fail(decoded.Message);
        image = std::move(decoded.Image);
    }
    const QSize size = image.size();
    if (image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32); // in place where the depth allows
    if (image.isNull()) // no memory for the 32-bit copy
        return fail(TGPImageDecoder::MsgTooLarge(size.width(), size.height()));
    if (error)
        error->clear();
    return image;
}

bool IsOpaquePicture(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        return !argb.isNull() && IsOpaquePicture(argb);
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] >> 24) != 0xFF)
                return false;
    }
    return true;
}

QByteArray EncodePicturePNG(const QImage& bitmap)
{
    // An opaque picture is written without an alpha channel.
    const QImage picture =
        bitmap.hasAlphaChannel() && IsOpaquePicture(bitmap) ? bitmap.convertToFormat(QImage::Format_RGB32) : bitmap;
    if (const TPictureFormat* png = FindPictureFormat(QStringLiteral("PNG")); png && png->Encode)
        return png->Encode(picture);
    try {
        return TGPEncoders::Encode(picture, TGPImageFormat::Png);
    } catch (const EGPEncoderError&) {
        return {};
    }
}

bool CanDecodeExtension(const QString& extension)
{
    QString ext = extension.toLower();
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.isEmpty())
        return false;
    for (const auto& f : Formats())
        for (const auto& e : f.Extensions)
            if (e.compare(QLatin1Char('.') + ext, Qt::CaseInsensitive) == 0)
                return true;
    const auto supported = QImageReader::supportedImageFormats();
    return supported.contains(ext.toLatin1());
}

QImage LoadPictureFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? fileName.mid(dot).toLower() : QString();
    for (const auto& f : Formats())
        if (f.Decode && f.Extensions.contains(extension)) {
            QImage image = f.Decode(bytes);
            if (!image.isNull() && !TGPImageDecoder::SizeAllowed(image.width(), image.height()))
                return {};
            if (!image.isNull() && image.format() != QImage::Format_ARGB32)
                image = image.convertToFormat(QImage::Format_ARGB32);
            return image;
        }
    return DecodePicture(bytes);
}

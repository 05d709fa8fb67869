#include "pictures/PictureFormats.h"

#include "pictures/PngStuff.h"
#include "pictures/VgfStuff.h"
#include "platform/gdiplus/PictureHead.h"
#include "platform/gdiplus/TGPEncoders.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include "pictures/TMemBilder.h"

#include <QFileInfo>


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

namespace {

QImage Failed(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return QImage();
}

// A decoded picture as every caller gets it: within the limits, 32-bit ARGB.
QImage Finished(QImage image, QString* error)
{
    if (!TGPImageDecoder::SizeAllowed(image.width(), image.height()))
        return Failed(error, TGPImageDecoder::MsgTooLarge(image.width(), image.height()));
    const QSize size = image.size();
    if (image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32); // in place where the depth allows
    if (image.isNull()) // no memory for the 32-bit copy
        return Failed(error, TGPImageDecoder::MsgTooLarge(size.width(), size.height()));
    if (error)
        error->clear();
    return image;
}

// Decodes with a registered codec; a codec refuses a picture beyond the
// limits before it allocates anything for it. Refusal gets the codec's own
// text why it refused the bytes (empty when it gives none); Error the
// general text unless the picture is too large.
QImage DecodeWith(const TPictureFormat& codec, const QByteArray& data, QString* error, QString* refusal = nullptr,
                  QSize fitted = QSize())
{
    // Bytes of a format the one decoder knows pass its gate first, so that
    // a picture beyond the limits or bytes it finds unsound (parts beyond
    // their bounds, data that cannot make the picture) are refused before
    // the codec spends anything on them, alike as a file and from a
    // document; what else the codec finds damaged it says itself.
    PictureHead::THead head;
    const TGPDecodeResult gate = TGPImageDecoder::Check(data, &head);
    if (gate.Status == TGPStatus::OutOfMemory)
        return Failed(error, gate.Message);
    if (!gate.Ok() && !head.Format.isEmpty()) {
        if (refusal && codec.Recognises && codec.Recognises(data))
            *refusal = codec.DamagedText;
        return Failed(error, TGPImageDecoder::MsgNoPicture());
    }
    QImage image;
    try {
        image = fitted.isValid() ? codec.DecodeFitted(data, fitted) : codec.Decode(data);
    } catch (const TGPImageDecoder::EPictureTooLarge& E) {
        return Failed(error, E.Message());
    } catch (const Exception& E) {
        if (refusal)
            *refusal = E.Message();
        return Failed(error, TGPImageDecoder::MsgNoPicture());
    }
    if (image.isNull())
        return Failed(error, TGPImageDecoder::MsgNoPicture());
    return Finished(std::move(image), error);
}

// The first registered format that takes the bytes by their signature.
const TPictureFormat* ContentFormat(const QByteArray& data)
{
    for (const auto& f : Formats())
        if (f.Accepts && f.Decode && f.Accepts(data))
            return &f;
    return nullptr;
}

} // namespace

QImage DecodePicture(const QByteArray& data, QString* error)
{
    if (data.isEmpty())
        return Failed(error, TGPImageDecoder::MsgNoPicture());
    if (const TPictureFormat* codec = ContentFormat(data))
        return DecodeWith(*codec, data, error);
    TGPDecodeResult decoded = TGPImageDecoder::Decode(data);
    if (!decoded.Ok())
        return Failed(error, decoded.Message);
    return Finished(std::move(decoded.Image), error);
}

bool CheckPicture(const QByteArray& data, QString* error)
{
    if (data.isEmpty()) {
        Failed(error, TGPImageDecoder::MsgNoPicture());
        return false;
    }
    // A registered codec's own format says only by decoding.
    if (ContentFormat(data))
        return !DecodePicture(data, error).isNull();
    const TGPDecodeResult gate = TGPImageDecoder::Check(data);
    if (!gate.Ok()) {
        Failed(error, gate.Message);
        return false;
    }
    if (error)
        error->clear();
    return true;
}

QImage AsDecodedPicture(QImage image, QString* error)
{
    return Finished(std::move(image), error);
}

bool IsOpaquePicture(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        return !argb.isNull() && IsOpaquePicture(argb);
    }
    // A row is opaque when the AND of its pixels keeps every alpha bit: one
    // branch-free pass a row, which the compiler vectorises; a photo's
    // pixels are read at memory speed.
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        quint32 all = 0xFF000000u;
        for (int x = 0; x < width; ++x)
            all &= row[x];
        if (all != 0xFF000000u)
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
    return TGPImageDecoder::FileExtensions().contains(ext);
}

QImage DecodePictureFile(const QByteArray& bytes, const QString& fileName, QString* error, bool* storeBytes,
                         bool* asStored)
{
    if (storeBytes)
        *storeBytes = true;
    if (asStored)
        *asStored = true;
    const QString extension = QLatin1Char('.') + QFileInfo(fileName).suffix().toLower();
    for (const auto& f : Formats())
        if (f.Decode && f.Extensions.contains(extension)) {
            // Bytes of a codec that reads only by their name, where they may
            // be kept as they are: a document decodes kept bytes by their
            // content, so they are decoded that way first, once, and that
            // picture is the one they show. The codec reads them only when
            // their content does not decode (a PNG whose palette follows
            // its image data); its picture is then kept in their place.
            const bool mayKeepBytes = storeBytes && !f.Accepts && f.Recognises && f.Recognises(bytes);
            if (mayKeepBytes) {
                QImage stored = DecodePicture(bytes, error);
                if (!stored.isNull())
                    return stored;
            }
            QString codecError, refusal;
            QImage image = DecodeWith(f, bytes, &codecError, &refusal);
            // Bytes of the codec's own format that it refuses (a damaged
            // PNG) are refused with its text; no other decoder takes them.
            if (image.isNull() && f.Recognises && f.Recognises(bytes)) {
                if (error)
                    *error = refusal.isEmpty() ? codecError : refusal;
                return image;
            }
            if (!image.isNull() || codecError != TGPImageDecoder::MsgNoPicture()) {
                if (error)
                    *error = codecError;
                // Bytes that only this codec reads by their name are kept
                // as they are only when they decode by their content, as a
                // document decodes them later (a PNG whose palette follows
                // its image data does not); else the picture is kept.
                if (storeBytes && !image.isNull() && !f.Accepts)
                    *storeBytes = !mayKeepBytes && !DecodePicture(bytes).isNull();
                // the stored bytes are decoded by their content later on
                if (asStored)
                    *asStored = ContentFormat(bytes) == &f;
                return image;
            }
            // bytes that are not what the extension says: the content decides
            break;
        }
    return DecodePicture(bytes, error);
}

namespace {

// The file's bytes, within the size a picture file may have; false with
// the German text why otherwise.
bool ReadBytes(TPictureFile& read, QString* error)
{
    return TGPImageDecoder::ReadFileBytes(read.FileName, read.Bytes, error);
}

// The registered codec of a file's extension, or nullptr.
const TPictureFormat* FileFormat(const QString& fileName)
{
    const QString extension = QLatin1Char('.') + QFileInfo(fileName).suffix().toLower();
    for (const auto& f : Formats())
        if (f.Decode && f.Extensions.contains(extension))
            return &f;
    return nullptr;
}

// The registered codec that recognises the bytes and decodes them fitted,
// or nullptr.
const TPictureFormat* FittingFormat(const QByteArray& bytes)
{
    for (const auto& f : Formats())
        if (f.DecodeFitted && f.Recognises && f.Recognises(bytes))
            return &f;
    return nullptr;
}

// Whether the bytes of a file of that name are a JPEG that no registered
// codec takes: the platform's reader decodes it, at a fraction of its size
// where asked.
bool PlainJpeg(const QByteArray& bytes, const QString& fileName)
{
    return bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3)) && !ContentFormat(bytes) && !FileFormat(fileName);
}

} // namespace

namespace {

// The turn the orientation tag of a picture taken in asks for.
QImageIOHandler::Transformations UprightTurn(const TPictureFile& file)
{
    return file.Upright ? TGPImageDecoder::Orientation(file.Bytes) : QImageIOHandler::TransformationNone;
}

// A picture taken in, turned upright as its orientation tag says: its
// bytes no longer show what is kept, the turned picture is kept instead.
void TurnUpright(TPictureFile& file)
{
    if (file.Picture.isNull())
        return;
    const QImageIOHandler::Transformations turn = UprightTurn(file);
    if (turn == QImageIOHandler::TransformationNone)
        return;
    file.Picture = TGPImageDecoder::Turned(std::move(file.Picture), turn);
    file.StoreBytes = false;
    file.DecodedAsStored = false;
}

} // namespace

bool TurnsUpright(const TPictureFile& file)
{
    return UprightTurn(file) != QImageIOHandler::TransformationNone;
}

TPictureFile ReadPictureFile(const QString& fileName, QString* error)
{
    TPictureFile read;
    read.FileName = fileName;
    if (!ReadBytes(read, error))
        return read;
    read.Picture = DecodePictureFile(read.Bytes, fileName, error, &read.StoreBytes, &read.DecodedAsStored);
    if (read.Picture.isNull())
        read.Bytes.clear();
    TurnUpright(read);
    return read;
}

namespace {

// The preview of bytes read (see ReadPictureFilePreview).
void ReadPreview(TPictureFilePreview& read, QSize bound, QString* error)
{
    read.Preview = DecodeFilePreview(read.File, bound, error);
    if (!read.Preview.isNull()) {
        read.Size = TGPImageDecoder::PeekSize(read.File.Bytes);
        if (UprightTurn(read.File).testFlag(QImageIOHandler::TransformationRotate90))
            read.Size.transpose();
        return;
    }
    // Decoded whole.
    if (!DecodeReadFile(read.File, error)) {
        read.File.Bytes.clear();
        return;
    }
    read.Preview = read.File.Picture;
    read.Size = read.Preview.size();
}

} // namespace

TPictureFilePreview ReadPictureFilePreview(const QString& fileName, QSize bound, QString* error)
{
    TPictureFilePreview read;
    read.File.FileName = fileName;
    if (ReadBytes(read.File, error))
        ReadPreview(read, bound, error);
    return read;
}

TPictureFilePreview ReadPictureBytesPreview(const QByteArray& bytes, QSize bound, QString* error, bool upright)
{
    TPictureFilePreview read;
    read.File.Bytes = bytes;
    read.File.Upright = upright;
    if (bytes.isEmpty())
        Failed(error, TGPImageDecoder::MsgNoPicture());
    else
        ReadPreview(read, bound, error);
    return read;
}

QImage DecodeFilePreview(const TPictureFile& file, QSize bound, QString* error)
{
    const QImageIOHandler::Transformations turn = UprightTurn(file);
    if (turn == QImageIOHandler::TransformationNone)
        return DecodeFileAsPreview(file, bound, error);
    return TGPImageDecoder::Turned(DecodeFileAsPreview(file, bound, error), turn);
}

QImage DecodeFileAsPreview(const TPictureFile& file, QSize bound, QString* error)
{
    const QSize size = TGPImageDecoder::PeekSize(file.Bytes);
    if (!bound.isValid() || !size.isValid() || (size.width() <= bound.width() && size.height() <= bound.height()))
        return QImage();
    // A codec of the file's extension that decodes its own format fitted
    // (a PNG row by row) makes the preview as it would make the picture.
    // Bytes without a file name go by their content.
    const TPictureFormat* codec = file.FileName.isEmpty() ? FittingFormat(file.Bytes) : FileFormat(file.FileName);
    if (codec && codec->DecodeFitted && codec->Recognises && codec->Recognises(file.Bytes)) {
        QString why;
        QImage fitted = DecodeWith(*codec, file.Bytes, &why, nullptr, bound);
        if (fitted.isNull() && why != TGPImageDecoder::MsgNoPicture() && error)
            *error = why;
        return fitted;
    }
    if (!PlainJpeg(file.Bytes, file.FileName) || !TGPImageDecoder::Check(file.Bytes).Ok())
        return QImage();
    TGPDecodeResult preview = TGPImageDecoder::DecodeThumbnail(file.Bytes, bound);
    return preview.Ok() ? Finished(std::move(preview.Image), error) : QImage();
}

bool DecodeReadFile(TPictureFile& file, QString* error)
{
    if (!file.Picture.isNull())
        return true;
    if (file.Bytes.isEmpty()) {
        Failed(error, TGPImageDecoder::MsgNoPicture());
        return false;
    }
    file.Picture = DecodePictureFile(file.Bytes, file.FileName, error, &file.StoreBytes, &file.DecodedAsStored);
    TurnUpright(file);
    return !file.Picture.isNull();
}

QImage LoadPictureFile(const QString& fileName, QString* error)
{
    // Only the picture is wanted, not whether its bytes could be kept:
    // they are decoded once, by the codec of the file's name.
    TPictureFile read;
    read.FileName = fileName;
    if (!ReadBytes(read, error))
        return QImage();
    read.Picture = DecodePictureFile(read.Bytes, fileName, error);
    TurnUpright(read);
    return read.Picture;
}

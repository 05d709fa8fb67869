// The registry of picture formats: how encoded picture bytes become a bitmap
// and how bitmaps are encoded for the picture store. The platform's image
// readers (JPEG, PNG, BMP, GIF, TIFF, ICO) serve every format that no
// registered codec claims, behind the one decoder's gate, which the
// registered codecs pass as well; the program's own codecs (PNG, VGF,
// metafiles, the layout preview) register themselves here when they are
// built in.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

struct TPictureFormat
{
    // Short name, e.g. "PNG" or "VGF"; a later registration with the same
    // name replaces the earlier one.
    QString Name;
    // What the format is, for file dialogs, e.g. "Portable Network Graphics".
    QString Description;
    // File extensions in lower case with the dot, e.g. ".vgf".
    QStringList Extensions;
    // True when the bytes are of this format (signature test). Only formats
    // with a test decode picture bytes of documents; the others serve file
    // loads by extension.
    std::function<bool(const QByteArray&)> Accepts;
    // True when the bytes begin with the format's signature, for a format
    // that serves file loads only: bytes it recognises and refuses are
    // refused with its own text, never handed to another decoder.
    std::function<bool(const QByteArray&)> Recognises;
    // Decodes the bytes; a null image when they cannot be decoded, or an
    // Exception with the German text why.
    std::function<QImage(const QByteArray&)> Decode;
    // Decodes the bytes fitted into a bound at less cost than whole (for
    // previews); may be empty. Fails as Decode does.
    std::function<QImage(const QByteArray&, QSize)> DecodeFitted;
    // The codec's own text for bytes it recognises that the one decoder's
    // gate refuses as unsound before the codec reads them; may be empty.
    QString DamagedText;
    // Encodes a bitmap; may be empty when the format is read only.
    std::function<QByteArray(const QImage&)> Encode;
};

// The program's own codecs are registered on first use of the registry.
void RegisterPictureFormat(const TPictureFormat& format);
// The registered format of that name, or nullptr.
const TPictureFormat* FindPictureFormat(const QString& name);

// Decodes encoded picture bytes: a registered format that accepts them, else
// the platform's one decoder (TGPImageDecoder), within its limits. The result
// is 32-bit ARGB (straight alpha), or a null image when the bytes are no
// picture or too large; Error then gets the German text why.
QImage DecodePicture(const QByteArray& data, QString* error = nullptr);
// Whether DecodePicture takes the bytes, judged from their head where the
// one decoder's gate can (nothing is decoded then); Error gets the German
// text why not.
bool CheckPicture(const QByteArray& data, QString* error = nullptr);
// A bitmap in the form decoding gives it (32-bit ARGB, within the limits),
// without encoding and decoding it: a null image beyond the limits, with
// the German text in Error.
QImage AsDecodedPicture(QImage image, QString* error = nullptr);
// True when every pixel of the picture is opaque.
bool IsOpaquePicture(const QImage& image);
// Encodes a bitmap as PNG: the registered "PNG" codec when there is one,
// else the platform's writer. Opaque pictures are written without alpha.
QByteArray EncodePicturePNG(const QImage& bitmap);
// True when the extension (with dot, any case) belongs to a format that can
// be decoded: the platform's readers or a registered format.
bool CanDecodeExtension(const QString& extension);

// A picture file as read and decoded: its bytes, the picture and how the
// picture store may keep it.
struct TPictureFile
{
    QString FileName;
    // The file's bytes; empty when it could not be read or decoded.
    QByteArray Bytes;
    // The decoded picture; null on failure. Where the bytes can be kept,
    // it is the picture they show by their content (a PNG's alpha channel
    // included), else as LoadPictureFile gives it.
    QImage Picture;
    // Whether the bytes can be kept as the picture (a document decodes them
    // by their content later), or only the decoded bitmap can.
    bool StoreBytes = true;
    // Whether Picture is what decoding the bytes by their content gives,
    // the way stored bytes are decoded for display.
    bool DecodedAsStored = true;
    // Whether the picture is taken in from outside (a file, a drop, a
    // paste, the gallery): a camera's orientation tag turns it upright, and
    // the turned picture is kept in place of the bytes. Bytes already
    // stored in a document are shown as they are.
    bool Upright = true;
};
// Whether the file's picture is turned upright by its orientation tag.
bool TurnsUpright(const TPictureFile& file);

// Loads a picture file, the one way every picture file is read: the
// registered format of its extension when there is one (bytes it does not
// take go by their content), else the platform's one decoder. A null image
// when the file cannot be read or decoded; Error then gets the German text.
QImage LoadPictureFile(const QString& fileName, QString* error = nullptr);
// The same, keeping the file's bytes with the picture; bytes that may be
// kept as they are are decoded by their content, as a document shows them.
TPictureFile ReadPictureFile(const QString& fileName, QString* error = nullptr);
// A picture file read to be shown: its bytes and, where the decoder can
// make the picture smaller than it is (a JPEG larger than the bound, which
// decodes at a fraction of its size; a PNG, read row by row into the
// fitted picture), only a preview fitted into the bound; other files are
// decoded whole, as ReadPictureFile does.
struct TPictureFilePreview
{
    // The file; its Picture is null while only the preview is decoded.
    TPictureFile File;
    // The picture to show, fitted into the bound or whole; null when the
    // file cannot be read or decoded.
    QImage Preview;
    // The picture's own size.
    QSize Size;
};
TPictureFilePreview ReadPictureFilePreview(const QString& fileName, QSize bound, QString* error = nullptr);
// The same for picture bytes that come without a file (a gallery
// download): decoded by their content, as a document's bytes are. Upright
// as in TPictureFile (false for bytes a document holds).
TPictureFilePreview ReadPictureBytesPreview(const QByteArray& bytes, QSize bound, QString* error = nullptr,
                                            bool upright = true);
// Decodes the whole picture of a file read for a preview, once; false (the
// German text in Error) when it cannot.
bool DecodeReadFile(TPictureFile& file, QString* error = nullptr);
// The preview of a file read for a preview fitted into another bound, where
// the decoder makes it at a fraction of the picture's size; null otherwise.
// Turned upright as the picture is.
QImage DecodeFilePreview(const TPictureFile& file, QSize bound, QString* error = nullptr);
// The same as the bytes show it, not turned.
QImage DecodeFileAsPreview(const TPictureFile& file, QSize bound, QString* error = nullptr);
// The same for the bytes of a file already read. StoreBytes and AsStored
// are set as in TPictureFile.
QImage DecodePictureFile(const QByteArray& bytes, const QString& fileName, QString* error = nullptr,
                         bool* storeBytes = nullptr, bool* asStored = nullptr);

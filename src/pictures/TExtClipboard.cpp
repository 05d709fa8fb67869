/*
 * Answers what the clipboard offers and fetches it: encoded pictures, bitmaps, local file names
 * and streams of a named format. The queries look only at format names and file extensions, so a
 * yes does not promise that decoding will succeed. GetBitmap does the decoding, on the calling
 * thread or through the given TStatusWait, and leaves copied files to GetPictureFiles. Readers
 * fetch the clipboard's data afresh through Current, which yields null where there is no GUI
 * application, and they then report nothing found.
 */
#include "pictures/TExtClipboard.h"

#include "foundation/startup/ProductConstants.h"
#include "pictures/OffThread.h"
#include "pictures/PictureFormats.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

QString NamedFormat(const char* name)
{
    return NamedClipboardFormat(QLatin1String(name));
}

const QMimeData* Current()
{
    // QGuiApplication::clipboard needs a GUI application object; with a plain QCoreApplication, or
    // none yet, the cast gives null.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

bool HasExtension(const QString& fileName, const QString& extensions)
{
    const QString suffix = QFileInfo(fileName).suffix();
    // Without this test a name with no suffix would search for a lone "." and match the list.
    if (suffix.isEmpty())
        return false;
    return extensions.contains(QLatin1Char('.') + suffix.toLower());
}

// The encoded pictures on the clipboard, PNG first: the platform's formats
// that another program offers.
QStringList EncodedPictureFormats(const QMimeData& data)
{
    QStringList formats;
    for (const QString& format : data.formats())
        if (format.startsWith(QLatin1String("image/")) && !format.contains(QLatin1String("wmf")) &&
            !format.contains(QLatin1String("emf")))
            formats.append(format);
    // The comparison puts true before false, and the stable sort keeps the offered order
    // otherwise: jpeg, png, bmp becomes png, jpeg, bmp.
    std::stable_sort(formats.begin(), formats.end(), [](const QString& a, const QString& b) {
        return (a == QLatin1String("image/png")) > (b == QLatin1String("image/png"));
    });
    return formats;
}

} // namespace

QString ClipboardFormatWQSField()
{
    return NamedFormat("VRN: WQS-Field");
}

QString ClipboardFormatMVLField()
{
    return NamedFormat("VRN: MVL-Field");
}

const QString TExtClipboard::PictureExts = QStringLiteral(".bmp.png.jpg.jpeg.tif.tiff");
const QString TExtClipboard::MetafileExts = QStringLiteral(".wmf.emf");

bool TExtClipboard::IsPictureFile(const QString& fileName)
{
    return HasExtension(fileName, PictureExts);
}

bool TExtClipboard::IsMetafileFile(const QString& fileName)
{
    return HasExtension(fileName, MetafileExts);
}

QStringList TExtClipboard::GetFileNames() const
{
    QStringList names;
    const QMimeData* data = Current();
    if (!data || !data->hasUrls())
        return names;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            names.append(url.toLocalFile());
    // The first name goes to the end, so A, B, C becomes B, C, A. The size test also keeps an
    // empty list from being given the index -1.
    if (names.size() >= 2)
        names.move(0, names.size() - 1);
    return names;
}

bool TExtClipboard::GetPictureFiles(QStringList& files) const
{
    files = GetFileNames();
    // Running backwards keeps the indexes still to be visited valid after a removal.
    for (qsizetype i = files.size() - 1; i >= 0; --i)
        if (!IsPictureFile(files.at(i)))
            files.removeAt(i);
    return !files.isEmpty();
}

bool TExtClipboard::GetMetafileFiles(QStringList& files) const
{
    files = GetFileNames();
    for (qsizetype i = files.size() - 1; i >= 0; --i)
        if (!IsMetafileFile(files.at(i)))
            files.removeAt(i);
    return !files.isEmpty();
}

bool TExtClipboard::HasBitmap() const
{
    const QMimeData* data = Current();
    return data && (data->hasImage() || !EncodedPictureFormats(*data).isEmpty());
}

bool TExtClipboard::HasMetafilePicture() const
{
    const QMimeData* data = Current();
    if (!data)
        return false;
    for (const char* type : {"image/x-wmf", "image/wmf", "image/x-emf", "image/emf"})
        if (data->hasFormat(QLatin1String(type)))
            return true;
    return data->hasFormat(NamedFormat("CF_METAFILEPICT")) || data->hasFormat(NamedFormat("CF_ENHMETAFILE"));
}

bool TExtClipboard::HasPicture() const
{
    if (HasBitmap())
        return true;
    for (const QString& name : GetFileNames())
        if (IsPictureFile(name))
            return true;
    return false;
}

// A bitmap on the clipboard gives true with a count of 0, and copied files are then not counted. A
// count above 0 therefore means picture files.
bool TExtClipboard::CountPictures(int& count) const
{
    count = 0;
    if (HasBitmap())
        return true;
    QStringList files;
    GetPictureFiles(files);
    count = int(files.size());
    return count > 0;
}

bool TExtClipboard::HasMetafile() const
{
    if (HasMetafilePicture())
        return true;
    for (const QString& name : GetFileNames())
        if (IsMetafileFile(name))
            return true;
    return false;
}

QImage TExtClipboard::GetBitmap(QString* Error, TStatusWait* Wait) const
{
    if (Error)
        Error->clear();
    const QMimeData* data = Current();
    if (!data)
        return {};
    using TResult = std::pair<QImage, QString>;
    // Without Wait the work runs right here. With it, a run that yields no value becomes a null
    // image with an empty reason.
    const auto run = [Wait](std::function<TResult()> work) {
        if (!Wait)
            return work();
        return Wait->Run<TResult>(std::move(work)).value_or(TResult());
    };
    // Another program's picture is read from its bytes by the one decoder,
    // within its limits, never by the clipboard's own reader.
    QString refusal;
    const QStringList formats = EncodedPictureFormats(*data);
    for (const QString& format : formats) {
        // (The clipboard may have changed while a worker decoded.)
        data = Current();
        if (!data)
            return {};
        // The bytes are fetched into the capture before the work starts, so the work itself does
        // not touch the clipboard.
        auto [image, why] = run([bytes = data->data(format)] {
            QString why;
            // A picture taken in stands upright as its orientation tag says.
            QImage image = TGPImageDecoder::Turned(DecodePicture(bytes, &why), TGPImageDecoder::Orientation(bytes));
            return TResult{std::move(image), why};
        });
        if (!image.isNull())
            return image;
        // A broken wait ends the whole call, with Error still empty, instead of trying the next
        // format.
        if (Wait && Wait->Broken())
            return {};
        // The first reason given is kept, so a refused PNG is reported rather than a later format.
        if (refusal.isEmpty())
            refusal = why;
    }
    // A refusal with a reason also rules out the clipboard's own image below; that is reached only
    // if no format gave a reason.
    if (!refusal.isEmpty()) {
        if (Error)
            *Error = refusal;
        return {};
    }
    // A picture of this program is held as a bitmap.
    data = Current();
    if (!data || !data->hasImage())
        return {};
    QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull() || image.format() == QImage::Format_ARGB32)
        return image;
    // The conversion touches every pixel, so it goes through run as well; images already in ARGB32
    // were returned above.
    return run([image = std::move(image)]() mutable {
               image = image.convertToFormat(QImage::Format_ARGB32);
               return TResult{std::move(image), QString()};
           }).first;
}

bool TExtClipboard::GetFormatStream(const QString& format, QByteArray& stream) const
{
    // Clearing first means that a false result leaves no old bytes in the caller's array.
    stream.clear();
    const QMimeData* data = Current();
    if (!data || !data->hasFormat(format))
        return false;
    stream = data->data(format);
    return true;
}

void TExtClipboard::SetFormatStream(const QString& format, const QByteArray& stream)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    auto* data = new QMimeData;
    data->setData(format, stream);
    // The clipboard takes ownership of the data object, and its former content is replaced as a
    // whole.
    QGuiApplication::clipboard()->setMimeData(data);
}

TExtClipboard& ExtClipboard()
{
    static TExtClipboard clipboard;
    return clipboard;
}

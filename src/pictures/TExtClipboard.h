// The program's clipboard access beyond text: the field formats of the
// program and its sibling program, copied file lists filtered to picture or
// metafile files, and tests whether the clipboard offers a picture or a
// metafile in any of these forms.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class TStatusWait;

// The field formats as clipboard types. The names follow the platform
// integration's convention for named clipboard formats, so on a system with
// registered formats they are "VRN: WQS-Field" and "VRN: MVL-Field" exactly.
QString ClipboardFormatWQSField();
QString ClipboardFormatMVLField();

class TExtClipboard
{
public:
    static const QString PictureExts;  // ".bmp.png.jpg.jpeg.tif.tiff"
    static const QString MetafileExts; // ".wmf.emf"

    // True when the lower-case extension with its dot occurs anywhere in
    // PictureExts (so ".jpe" counts too); a name without extension is none.
    static bool IsPictureFile(const QString& fileName);
    static bool IsMetafileFile(const QString& fileName);

    // The local file names of a copied file list; with two or more, the
    // first one is moved to the end.
    QStringList GetFileNames() const;
    // The picture files of the file list; true when there are any.
    bool GetPictureFiles(QStringList& files) const;
    bool GetMetafileFiles(QStringList& files) const;
    // A bitmap, or a picture file in the file list.
    bool HasPicture() const;
    // With a bitmap: true and 0; otherwise the number of picture files.
    bool CountPictures(int& count) const;
    // A metafile picture, or a metafile in the file list.
    bool HasMetafile() const;
    // The clipboard's bitmap, or a null image. A picture another program
    // offers arrives as encoded bytes and is read by the one decoder; one
    // it refuses gives a null image and, in Error, the German text why.
    // With Wait the picture is decoded (or converted) on a worker within
    // the wait, which the user may break off (then a null image and no
    // Error).
    QImage GetBitmap(QString* Error = nullptr, TStatusWait* Wait = nullptr) const;

    // The data of a format; false and an empty stream when it is absent.
    bool GetFormatStream(const QString& format, QByteArray& stream) const;
    // Puts the data on the clipboard under the format, replacing what the
    // clipboard held.
    void SetFormatStream(const QString& format, const QByteArray& stream);

private:
    bool HasBitmap() const;
    bool HasMetafilePicture() const;
};

// The program's one clipboard object, made on first use.
TExtClipboard& ExtClipboard();

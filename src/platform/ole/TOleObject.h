// A stored OLE object, read without OLE: the compound file (structured
// storage) that holds the object is opened read-only through libgsf to find
// the picture the object's server cached of it ("\2OlePres000" and on: a
// metafile, a device-independent bitmap or an enhanced metafile, with its
// extent) and the object's type name ("\1CompObj"). Nothing is ever started:
// the object's class names a program on Windows, here it is only text. The
// bytes stay as they were read, so a document writes them back unchanged.
#pragma once
#include "platform/gdiplus/TGPImage.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <memory>

class TOleObject
{
public:
    // Reads the compound file's image. Damaged or foreign bytes give an
    // object without presentation and type; the bytes are kept all the same.
    explicit TOleObject(const QByteArray& CompoundFile);
    ~TOleObject();

    const QByteArray& Data() const { return FData; }
    // True when the bytes are a compound file libgsf could open.
    bool IsCompoundFile() const { return FCompound; }
    // The user type from "\1CompObj" ("Microsoft Word-Dokument", ...).
    const QString& TypeName() const { return FTypeName; }
    // The program identifier of the object's class as "\1CompObj" keeps it
    // ("Word.Document.8", ...); empty when the stream names none.
    const QString& ProgId() const { return FProgId; }
    // The class identifier of the compound file's root in registry form
    // ("{00020906-0000-0000-C000-000000000046}"); empty without one.
    const QString& ClassId() const { return FClassId; }
    // The cached presentation (a metafile or a bitmap), or null.
    const TGPImage* Presentation() const { return FPresentation.get(); }
    // The presentation's extent in hundredths of a millimetre (0 x 0 when
    // the stream gives none).
    QSizeF ExtentHimetric() const { return FExtent; }

private:
    QByteArray FData;
    bool FCompound = false;
    QString FTypeName;
    QString FProgId;
    QString FClassId;
    std::unique_ptr<TGPImage> FPresentation;
    QSizeF FExtent;

    void ReadPresentation(const QByteArray& Stream);
    void ReadCompObj(const QByteArray& Stream);
    // Storage: the compound file's root (a GsfInfileMSOle).
    void ReadClassId(void* Storage);
};

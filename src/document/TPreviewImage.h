// The preview picture of layout documents: a PNG of the main area of one
// sheet kind at one pixel per 0.2 mm, stored right after the version
// numbers, so that open dialogs can show a document without reading it.
#pragma once
#include "document/TLayoutDocument.h"
#include "platform/base/Exception.h"

#include <QImage>

#include <functional>

class QIODevice;
class TLayoutBereich;
class TMyGraphics;
class TReader;
class TWriter;

// A stored preview that cannot be shown ("Unbekannter Inhalt",
// "Frühere Datei-Version", "Kein Image vorhanden", "Fehler beim Lesen des
// Images").
class EInvalidGraphic : public Exception
{
public:
    using Exception::Exception;
};

// The area a preview shows: area 0 for kinds 0, 2, 4, 5 and 6, area 3 for
// kinds 1 and 3, none for any other kind.
TLayoutBereich* PreviewBereich(TLayoutBlatt& layout, int kind);

// Draws an area for the preview: its background, then the fields of its
// sheet kind that lie in it.
using TPreviewDrawer = std::function<void(TMyGraphics& graphics, TLayoutBereich& bereich)>;

// Boolean False for a kind without preview area; else Boolean True and the
// picture record of the area drawn at half resolution (RGB 5-6-5, PNG).
void WritePreviewPicture(TWriter& writer, int kind, TLayoutBlatt& layout, const TPreviewDrawer& draw);
// Reads the Boolean of a preview record and skips the picture after True.
void SkipPreviewRecord(TReader& reader);

// The preview of a layout document, read from the start of the file.
class TPreviewImage
{
public:
    // Raises EInvalidGraphic when the stream holds no preview; afterwards
    // the stream stands at its end.
    void LoadFromStream(QIODevice& stream);
    QImage Bitmap;
};

// Registers the picture format "mvk": open dialogs that show pictures show
// the stored preview of layout documents.
void RegisterPreviewImageFormat();

// The document's preview section. The sheet kind shown is the one of the
// main window's first sheet tab, asked through SheetKind; without it the
// first kind in list order that has a sheet type chosen.
class TPreviewSection : public TDocumentSection
{
public:
    explicit TPreviewSection(TLayoutDocument& document);
    void WriteTo(TWriter& writer) override;
    // A stored preview is not kept: it is made anew at every save.
    void ReadFrom(TReader& reader) override { SkipPreviewRecord(reader); }

    std::function<int()> SheetKind;
    // Draws an area; by default its background and the fields of its kind.
    TPreviewDrawer Draw;

private:
    TLayoutDocument& FDocument;
};

// The layout document "*.mvk": the seven field lists of the sheet kinds and
// the file format that holds them together with the sections other parts of
// the program own (preview picture, texture, structure and picture pools,
// layout sheet). Saving goes through a temporary file that replaces the
// document in one step; loading reads into fresh objects and changes the open
// document only when the whole file was read.
#pragma once
#include "document/TFelder.h"
#include "foundation/stream/TypedStream.h"

#include <QString>

#include <array>
#include <memory>

class QIODevice;
class TLayoutBlatt;
class TPreview;

// A section of the document written and read by its owner.
class TDocumentSection
{
public:
    virtual ~TDocumentSection() = default;
    // Before a save: e.g. the structure pool clears its used marks, the
    // layout marks the structures of its fills.
    virtual void PrepareSave() {}
    virtual void WriteTo(TWriter& writer) = 0;
    // Reads the section's record into a staging copy; what the open document
    // shows must not change yet. Throws on damaged data.
    virtual void ReadFrom(TReader& reader) = 0;
    // The whole document was read: the staged values take effect.
    virtual void Commit() {}
    // The document could not be read: the staged values are dropped.
    virtual void Discard() {}
};

// The owners register their sections here; a section left empty is written
// as an empty one (a Boolean False for the preview and the pools, nothing for
// the layout) and, when read, must be empty in the file.
struct TDocumentSections
{
    TDocumentSection* Preview = nullptr;    // Boolean, then one picture record when True
    // The three pools are the program's texture and structure catalogues and
    // its picture store unless replaced.
    TDocumentSection* Textures = nullptr;   // pool: True + entry ..., False
    TDocumentSection* Structures = nullptr; // the same form; only used structures
    TDocumentSection* Pictures = nullptr;   // the same form; only referenced pictures
    TDocumentSection* Layout = nullptr;     // the layout sheet
};

// A file that is no layout document, or whose layout sheet cannot be read.
class ELayoutError : public Exception
{
public:
    ELayoutError();
    explicit ELayoutError(const QString& message) : Exception(message) {}
};

// A file written by a newer program (format above 13 or content version
// above 27).
class ELayoutVersionError : public ELayoutError
{
public:
    ELayoutVersionError();
};

// A file that cannot be opened or whose typed values are damaged.
class ELayoutReadError : public EReadError
{
public:
    ELayoutReadError();
};

// Captions and texts of the two messages the main window shows for failed
// loads (ELayoutError and ELayoutReadError).
QString MsgLayoutErrorTitle();   // "Falsche Layout-Version"
QString MsgLayoutErrorText();
QString MsgReadErrorTitle();     // "Fehler in Layout-Datei!"
QString MsgReadErrorText();

// The magic string at the start of every layout document.
QString LayoutMagic();

inline constexpr int SheetKindCount = 7;

class TLayoutDocument
{
public:
    explicit TLayoutDocument(TPreview* view = nullptr);
    ~TLayoutDocument();

    // The document's layout sheet; its section is registered in Sections.
    // The first document made becomes the program's layout sheet and the
    // layout field records look their areas up in.
    TLayoutBlatt& Layout() const { return *FLayout; }

    TFelder& Felder(int sheetKind) { return *FFelder[size_t(sheetKind)]; }
    const TFelder& Felder(int sheetKind) const { return *FFelder[size_t(sheetKind)]; }

    TDocumentSections Sections;

    // Document name (file name without folder and extension), base path
    // (folder and name without extension) and the modified flag.
    QString DocumentName;
    QString BasePath;
    // The file the document was last read from or written to; empty for a
    // new document.
    QString FileName;
    bool Modified = false;
    // How often the document was saved: an undo step taken before the last
    // save does not bring back the saved state.
    int SaveCount = 0;

    // Saves as BasePath + ".mvk": writes BasePath + ".~mvk", flushes it to
    // disk and renames it over the document in one step. With KeepBackup the
    // previous document is kept as BasePath + ".mvbak". On failure the
    // previous document file is untouched, the temporary file is removed and
    // the exception propagates; so does EOperationCancelled, which the
    // progress step after a field (FeldHooks.ProgressStep) raises when the
    // user ended the save.
    void Save(const QString& basePath, bool keepBackup);

    // Opens a document (".mvk", ".pvl", ".mvbak", ".pvbak"). On success the
    // lists and sections hold the file's content, the name and base path are
    // the file's (without one of those extensions; any other name is kept
    // whole) and the document is unmodified. On failure the open
    // document stays exactly as it was and ELayoutError,
    // ELayoutVersionError or ELayoutReadError is raised for the message;
    // when the user ended the open at the progress step before a field
    // (FeldHooks.ProgressStep), it stays so too and EOperationCancelled
    // propagates.
    void Load(const QString& fileName);

    // The document's bytes without the file handling (used by Save, the
    // preview reader and the fuzz target).
    void WriteDocument(QIODevice& stream);
    void ReadDocument(QIODevice& stream);

private:
    // Declared first: fields refer to its areas until they are freed.
    std::unique_ptr<TLayoutBlatt> FLayout;
    std::unique_ptr<TDocumentSection> FLayoutSection;
    std::array<std::unique_ptr<TFelder>, SheetKindCount> FFelder;
    std::unique_ptr<TDocumentSection> FBilderPool, FTextures, FStrukturen, FPreviewSection;
};

// Object storages of the raw appendix: "BDOC", Int32 draw aspect, Int32 byte
// count N, N bytes (the compound-file image of the object), kept as opaque
// bytes. Reading checks the header and N against the bytes left and raises
// EReadError.
struct TOleStorage
{
    qint32 DrawAspect = 1;
    QByteArray Data;
};
TOleStorage ReadOleStorage(QIODevice& stream);
void WriteOleStorage(QIODevice& stream, const TOleStorage& storage);

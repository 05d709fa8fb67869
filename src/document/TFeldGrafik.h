// TFeldGrafik: the graphic field, an area field (fill, outline, shadow) that
// shows a Windows metafile (WMF or EMF) stretched or fitted into its
// rectangle. The metafile's bytes travel inside the field and the document;
// the field remembers the file and folder it came from. Older documents
// carry the metafile in their appendix, inline in groups, or only name its
// file: such a named file is read only from the graphics folder or the
// document's own folder and only when it is a metafile.
#pragma once
#include "document/PlayedPicture.h"
#include "document/TFeldFlaeche.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

class TFeldGrafik : public TFeldFlaeche
{
public:
    TFeldGrafik(TFeldBereich* bereich, TPreview* view, float x, float y);
    // A field for a metafile file the user chose or dropped, no longer a
    // new field; HasGrafik() is false when the file is no metafile.
    TFeldGrafik(const QString& fileName, float x, float y, TPreview* view, TFeldBereich* bereich);

    QString GetTypName() const override;
    void ReadFrom(TReader& reader) override;
    void ReadMemberFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    void Draw(TMyGraphics& graphics) override;
    void ClearFileFolders() override;
    void Assign(const TFeldBasis& other) override;
    // The metafile of an older document's appendix, at the stream's
    // position; for content versions 13 to 16 only when a metafile header
    // is there.
    void ReadAppendix(QIODevice& stream) override;
    // The metafile after a group member's record of an older document.
    void ReadMemberGrafik(TReader& reader);

    bool HasGrafik() const { return !Data.isEmpty(); }
    // FileName and Folder from the full name (Folder empty for the graphics
    // folder), then the file is loaded.
    void SetGrafikDatei(const QString& fullName);
    // The same with the bytes ReadGrafikFile read from it.
    void SetGrafikDatei(const QString& fullName, const QByteArray& bytes);
    // The bytes of a metafile file the user chose or dropped, read as
    // LoadGrafik reads a file (on a worker too); empty with the German
    // reason in Why when the file is no metafile or cannot be read.
    static QByteArray ReadGrafikFile(const QString& fullName, QString* why = nullptr);
    // Loads Folder (or the graphics folder) + FileName into Data when the
    // file is a metafile; true when it did. FromDocument: the name comes
    // from a document, so only the graphics folder and the document's own
    // folder are read and a refused file is noted for the user.
    bool LoadGrafik(bool FromDocument = false);
    // The clipboard's metafile, or its first metafile file.
    bool PasteFromClipboard();

    QByteArray Data;
    bool Embedded = true;
    bool Stretch = false;
    QString Folder;
    QString FileName;

    // Whether the last drawing showed the metafile played before instead
    // of playing it again.
    bool DrewPlayedMetafile() const { return FPlayed.Reused(); }
    // Whether the last drawing left the metafile to a worker (the page
    // view's drawing of a large one) and drew its place only.
    bool WaitedForPlayedMetafile() const { return FPlayed.Waiting(); }

private:
    void ReadMetafileValue(TReader& reader);
    void SetGrafikName(const QString& fullName);
    TPlayedPicture FPlayed;
};

// While a document file is read: its folder, from which metafiles that the
// document names may be read besides the graphics folder.
class TGrafikReadScope
{
public:
    explicit TGrafikReadScope(const QString& documentFile);
    ~TGrafikReadScope();
    TGrafikReadScope(const TGrafikReadScope&) = delete;
    TGrafikReadScope& operator=(const TGrafikReadScope&) = delete;

private:
    QString FPrevious;
};

// The files that documents named and that were refused since the last
// call, each with the reason, as German lines for the user.
QStringList TakeRefusedGrafikFiles();

// The name of a metafile pasted from the clipboard.
inline constexpr const char* GrafikFromClipboardName = "(Aus Zwischenablage)";

// Makes the field kind known to the field factory.
void RegisterGrafikFeld();

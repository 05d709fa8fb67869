#include "document/TFeldGrafik.h"

#include "document/FeldFactory.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/PictureRecords.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/services/ShellServices.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/TExtClipboard.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "platform/gdiplus/TGPMetafile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QtEndian>

namespace {

// The folder of the document being read, and what was refused.
QString ReadingDocumentFolder;
QStringList Refused;

qint64 MaxMetafileBytes()
{
    return qint64(TGPImageDecoder::AllocationLimitMB()) * 1024 * 1024;
}

bool SameFolder(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The length of the metafile whose header starts Head, by its own header:
// the EMF's byte count, or the WMF's size in words (after the placeable
// header when there is one); 0 when Head is no metafile header.
qint64 MetafileLength(const QByteArray& Head)
{
    if (!TGPMetafile::HasMetafileSignature(Head))
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(Head.constData());
    if (Head.size() >= 52 && qFromLittleEndian<quint32>(p) == 1)
        return qFromLittleEndian<quint32>(p + 48);
    const qint64 meta = qFromLittleEndian<quint32>(p) == 0x9AC6CDD7u ? 22 : 0;
    if (Head.size() < meta + 10)
        return 0;
    return meta + 2 * qint64(qFromLittleEndian<quint32>(p + meta + 6));
}

// Reads a metafile in its own stream form from the stream's position. The
// length its header claims is bounded by the bytes left (some writers count
// the placeable header into a WMF's size); a stream without a metafile
// there is a read error.
QByteArray ReadMetafileStreamForm(QIODevice& stream)
{
    const qint64 left = stream.size() - stream.pos();
    const qint64 length = std::min(MetafileLength(stream.peek(52)), left);
    if (length < 18 || length > MaxMetafileBytes())
        throw EReadError();
    QByteArray bytes = stream.read(length);
    if (bytes.size() != length)
        throw EReadError();
    return bytes;
}

} // namespace

TFeldGrafik::TFeldGrafik(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldFlaeche(bereich, view, x, y, false)
{
    Typ = ftGrafik;
    Drehbar = true;
}

TFeldGrafik::TFeldGrafik(const QString& fileName, float x, float y, TPreview* view, TFeldBereich* bereich)
    : TFeldGrafik(bereich, view, x, y)
{
    SetGrafikDatei(fileName);
    IsNew = false;
}

QString TFeldGrafik::GetTypName() const
{
    return FeldTypName(ftGrafik);
}

void TFeldGrafik::SetGrafikDatei(const QString& fullName)
{
    SetGrafikName(fullName);
    LoadGrafik();
}

void TFeldGrafik::SetGrafikDatei(const QString& fullName, const QByteArray& bytes)
{
    SetGrafikName(fullName);
    Data = bytes;
}

void TFeldGrafik::SetGrafikName(const QString& fullName)
{
    const QFileInfo info(fullName);
    FileName = info.fileName();
    Folder = info.absolutePath() + QLatin1Char('/');
    if (SameFolder(Folder, GraphicsFolder))
        Folder.clear();
}

QByteArray TFeldGrafik::ReadGrafikFile(const QString& fullName, QString* why)
{
    // A regular file only, never a pipe or device named like a metafile.
    QByteArray bytes;
    if (!TGPImageDecoder::ReadFileBytes(fullName, bytes) || bytes.size() > MaxMetafileBytes()) {
        if (why)
            *why = QStringLiteral("Die Datei kann nicht gelesen werden.");
        return {};
    }
    if (!TGPMetafile::HasMetafileSignature(bytes)) {
        if (why)
            *why = QStringLiteral("Die Datei ist keine Metadatei (WMF/EMF).");
        return {};
    }
    return bytes;
}

bool TFeldGrafik::LoadGrafik(bool FromDocument)
{
    // Older documents may name their folders the Windows way.
    QString dir = Folder.isEmpty() ? GraphicsFolder : QString(Folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString name = QString(FileName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || dir.isEmpty())
        return false;
    const QFileInfo info(QDir(dir).filePath(name));
    if (!info.exists())
        return false;
    auto refuse = [&](const QString& why) {
        if (FromDocument)
            Refused.append(QStringLiteral("Die Grafikdatei \"%1\" wurde nicht geladen: %2")
                               .arg(QDir::toNativeSeparators(info.absoluteFilePath()), why));
        return false;
    };
    if (FromDocument) {
        // A document may only pull metafiles from the graphics folder or its
        // own folder into itself, never any other file of the user.
        const QString folder = info.canonicalPath();
        if (!SameFolder(folder, GraphicsFolder) && !SameFolder(folder, ReadingDocumentFolder))
            return refuse(QStringLiteral("Ein Layout darf Grafiken nur aus dem Grafik-Ordner oder aus seinem eigenen "
                                         "Ordner laden."));
    }
    QString why;
    QByteArray bytes = ReadGrafikFile(info.absoluteFilePath(), &why);
    if (bytes.isEmpty())
        return refuse(why);
    Data = bytes;
    return true;
}

bool TFeldGrafik::PasteFromClipboard()
{
    // The Windows formats first, then the types the Linux programs offer
    // (the clipboard test counts those as a metafile too).
    QStringList formats{NamedClipboardFormat(QStringLiteral("CF_ENHMETAFILE")),
                        NamedClipboardFormat(QStringLiteral("CF_METAFILEPICT"))};
    for (const char* type : {"image/x-emf", "image/emf", "image/x-wmf", "image/wmf"})
        formats.append(QLatin1String(type));
    for (const QString& format : formats) {
        QByteArray bytes;
        if (ExtClipboard().GetFormatStream(format, bytes) && bytes.size() <= MaxMetafileBytes()
            && TGPMetafile::HasMetafileSignature(bytes)) {
            FileName = QLatin1String(GrafikFromClipboardName);
            Folder.clear();
            Embedded = true;
            Data = bytes;
            return true;
        }
    }
    QStringList files;
    if (!ExtClipboard().GetMetafileFiles(files) || files.isEmpty())
        return false;
    SetGrafikDatei(files.first());
    return HasGrafik();
}

// ----------------------------------------------------------------- reading

void TFeldGrafik::ReadFrom(TReader& reader)
{
    TFeldFlaeche::ReadFrom(reader);
    Embedded = LoadedContentVersion > 16 ? true : reader.ReadBoolean();
    Stretch = reader.ReadBoolean();
    FileName = reader.ReadString();
    Folder = reader.ReadString();
    Abstand = LoadedContentVersion < 13 ? float(reader.ReadInteger()) : float(reader.ReadFloat());
    if (LoadedContentVersion > 16) {
        Data.clear();
        const qint32 n = reader.ReadInteger();
        if (n < 0 || n > reader.Remaining())
            throw EReadError();
        Data = reader.ReadBytes(n);
    }
}

void TFeldGrafik::ReadMemberFrom(TReader& reader)
{
    if (LoadedContentVersion > 16) {
        ReadFrom(reader);
        return;
    }
    // The area's member record (its ReadMemberFrom would call ours).
    TFeldFlaeche::ReadFrom(reader);
    Embedded = reader.ReadBoolean();
    Stretch = reader.ReadBoolean();
    FileName = reader.ReadString();
    Folder = reader.ReadString();
    Abstand = float(reader.ReadFloat());
    ReadMetafileValue(reader);
}

void TFeldGrafik::ReadMetafileValue(TReader& reader)
{
    // A value of another type in place of the metafile is skipped whole,
    // so the reader stays in step with the record.
    if (reader.NextValue() != vaBinary) {
        reader.SkipValue();
        return;
    }
    // The block bounds the metafile; one that is damaged inside leaves the
    // field without a graphic and the rest of the document readable.
    reader.ReadBinaryValue([&](QIODevice& stream) {
        try {
            Data = ReadMetafileStreamForm(stream);
        } catch (const EReadError&) {
            Data.clear();
        }
    });
}

void TFeldGrafik::ReadMemberGrafik(TReader& reader)
{
    if (Embedded)
        ReadMetafileValue(reader);
    else
        LoadGrafik(true);
}

void TFeldGrafik::ReadAppendix(QIODevice& stream)
{
    if (!Embedded) {
        LoadGrafik(true);
        return;
    }
    // From content version 13 the entry is there only when the writer put
    // it there: its header tells.
    if (LoadedContentVersion >= 13 && MetafileLength(stream.peek(52)) == 0)
        return;
    Data = ReadMetafileStreamForm(stream);
}

void TFeldGrafik::WriteTo(TWriter& writer)
{
    writer.WriteInteger(FeldTagOf(ftGrafik));
    TFeldFlaeche::WriteTo(writer);
    writer.WriteBoolean(Stretch);
    writer.WriteString(FileName);
    writer.WriteString(Folder);
    writer.WriteFloat(Abstand);
    writer.WriteInteger(qint32(Data.size()));
    writer.Write(Data);
}

// ----------------------------------------------------------------- drawing

namespace {

// The metafile into Rect on Graphics: stretched or fitted.
void PlayInto(TGPGraphics& graphics, const TGPMetafile& meta, const TGPRectF& rect, bool stretch)
{
    graphics.DrawImage(meta, stretch ? rect : FitPictureProportional(meta.GetBounds(), rect));
}

} // namespace

void TFeldGrafik::Draw(TMyGraphics& graphics)
{
    TFeldFlaeche::Draw(graphics);
    const TGPGraphicsState state = BeginDraw(graphics);
    if (!FeldDraftMode && !Data.isEmpty()) {
        const QRectF r = AdjustContentRect(DrawRect);
        const TGPRectF rect(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
        if (AngleDeg != 0)
            graphics.RotateTransform(-AngleDeg);
        // Holds copies of what it reads: the page view may play a large
        // metafile on a worker.
        const auto play = [data = Data, rect, stretch = Stretch](TGPGraphics& on) {
            const TGPMetafile meta(data);
            if (meta.GetLastStatus() == TGPStatus::Ok)
                PlayInto(on, meta, rect, stretch);
            return !meta.PlayedOnBackground();
        };
        if (!FPlayed.Draw(graphics, rect, Data, Stretch ? 1 : 0, play, true))
            play(graphics);
    }
    graphics.Restore(state);
}

void TFeldGrafik::ClearFileFolders()
{
    TFeldFlaeche::ClearFileFolders();
    Folder.clear();
}

void TFeldGrafik::Assign(const TFeldBasis& other)
{
    TFeldFlaeche::Assign(other);
    if (const auto* o = dynamic_cast<const TFeldGrafik*>(&other)) {
        Data = o->Data;
        Folder = o->Folder;
        FileName = o->FileName;
        Embedded = o->Embedded;
        Stretch = o->Stretch;
        Abstand = o->Abstand;
    }
}

// ------------------------------------------------------------ read scope

TGrafikReadScope::TGrafikReadScope(const QString& documentFile) : FPrevious(ReadingDocumentFolder)
{
    ReadingDocumentFolder = QFileInfo(documentFile).absolutePath();
}

TGrafikReadScope::~TGrafikReadScope()
{
    ReadingDocumentFolder = FPrevious;
}

QStringList TakeRefusedGrafikFiles()
{
    QStringList out;
    out.swap(Refused);
    return out;
}

void RegisterGrafikFeld()
{
    RegisterFeldKind(ftGrafik, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldGrafik>(bereich, view, x, y);
    });
}

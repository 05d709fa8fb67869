#include "platform/ole/TOleObject.h"

#include "platform/base/Cp1252.h"
#include "platform/gdiplus/DibImage.h"
#include "platform/gdiplus/MetafileRecord.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "platform/gdiplus/TGPMetafile.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

namespace {

// Streams larger than this are not read for their picture.
qint64 MaxStreamBytes()
{
    return qint64(TGPImageDecoder::AllocationLimitMB()) * 1024 * 1024;
}

QByteArray ReadStream(GsfInput* Input)
{
    const gsf_off_t Size = gsf_input_size(Input);
    if (Size <= 0 || Size > MaxStreamBytes())
        return {};
    const guint8* Bytes = gsf_input_read(Input, size_t(Size), nullptr);
    return Bytes ? QByteArray(reinterpret_cast<const char*>(Bytes), qsizetype(Size)) : QByteArray();
}

// Whether the compound file's root entry has siblings. The root of the
// directory tree stands alone; libgsf reads the siblings of a damaged root
// as further roots that belong to nothing and are never freed, so such a
// file is refused before libgsf sees it. Where the root cannot be found
// here, libgsf refuses the file itself.
bool RootHasSiblings(const QByteArray& File)
{
    const auto U16 = [&](qint64 At) {
        return quint16(quint8(File[At]) | quint8(File[At + 1]) << 8);
    };
    const auto U32 = [&](qint64 At) { return quint32(U16(At)) | quint32(U16(At + 2)) << 16; };
    constexpr qint64 HeaderSize = 512;
    constexpr quint32 NoEntry = 0xFFFFFFFFu;
    if (File.size() < HeaderSize)
        return false;
    const int Shift = U16(0x1E);
    if (Shift < 6 || Shift >= 31)
        return false;
    // The directory's first sector holds the root as its first entry; the
    // siblings are at 0x44 and 0x48 of an entry.
    const qint64 Root = (qint64(U32(0x30)) + 1) << Shift;
    if (Root < 0 || Root + 0x4C > File.size())
        return false;
    return U32(Root + 0x44) != NoEntry || U32(Root + 0x48) != NoEntry;
}

} // namespace

TOleObject::TOleObject(const QByteArray& CompoundFile) : FData(CompoundFile)
{
    static const bool Initialised = [] {
        gsf_init();
        return true;
    }();
    (void)Initialised;
    if (FData.isEmpty() || RootHasSiblings(FData))
        return;
    GsfInput* Input = gsf_input_memory_new(reinterpret_cast<const guint8*>(FData.constData()), FData.size(), FALSE);
    if (!Input)
        return;
    GsfInfile* Ole = gsf_infile_msole_new(Input, nullptr);
    g_object_unref(Input);
    if (!Ole)
        return;
    FCompound = true;
    ReadClassId(Ole);
    // The first presentation that gives a picture wins.
    const int Count = gsf_infile_num_children(Ole);
    for (int I = 0; I < Count && I < 4096; ++I) {
        const char* Name = gsf_infile_name_by_index(Ole, I);
        if (!Name)
            continue;
        const QByteArray N(Name);
        const bool Pres = N.startsWith("\x02OlePres");
        const bool Comp = N == "\x01" "CompObj";
        if (!Pres && !Comp)
            continue;
        GsfInput* Child = gsf_infile_child_by_index(Ole, I);
        if (!Child)
            continue;
        const QByteArray Bytes = ReadStream(Child);
        g_object_unref(Child);
        if (Comp)
            ReadCompObj(Bytes);
        else if (!FPresentation)
            ReadPresentation(Bytes);
    }
    g_object_unref(Ole);
}

TOleObject::~TOleObject() = default;

void TOleObject::ReadPresentation(const QByteArray& Stream)
{
    const TMfRecord R{reinterpret_cast<const uchar*>(Stream.constData()), Stream.size()};
    // The clipboard format: none, a standard format number, or a name.
    qint64 At = 0;
    quint32 Format = 0;
    const quint32 Marker = R.U32(At);
    At += 4;
    if (Marker == 0xFFFFFFFFu || Marker == 0xFFFFFFFEu) {
        Format = R.U32(At);
        At += 4;
    } else if (Marker != 0) {
        if (!R.Has(At, Marker))
            return;
        At += Marker;
    } else {
        return;
    }
    // The target device, then aspect, index, flags, a reserved word, the
    // extent and the data's size.
    const quint32 TargetSize = R.U32(At);
    if (TargetSize < 4 || !R.Has(At, TargetSize))
        return;
    At += TargetSize;
    const quint32 Width = R.U32(At + 16), Height = R.U32(At + 20);
    const quint32 Size = R.U32(At + 24);
    At += 28;
    if (Size == 0 || !R.Has(At, Size))
        return;
    const QByteArray Data = Stream.mid(At, Size);
    std::unique_ptr<TGPImage> Picture;
    if (TGPMetafile::HasMetafileSignature(Data)) {
        Picture = std::make_unique<TGPMetafile>(Data);
    } else if (Format == 8) { // CF_DIB
        const QImage Dib = DibImage::DecodePacked(Data);
        if (!Dib.isNull())
            Picture = std::make_unique<TGPBitmap>(Dib);
    }
    if (!Picture || Picture->GetLastStatus() != TGPStatus::Ok)
        return;
    FPresentation = std::move(Picture);
    FExtent = QSizeF(Width, Height);
}

void TOleObject::ReadClassId(void* Storage)
{
    guint8 Id[16] = {};
    if (!gsf_infile_msole_get_class_id(static_cast<GsfInfileMSOle*>(Storage), Id))
        return;
    bool Any = false;
    for (const guint8 B : Id)
        Any = Any || B != 0;
    if (!Any)
        return;
    // The first three parts are little-endian numbers, the rest bytes.
    const auto Hex = [&](int From, int To, bool Reverse) {
        QString Part;
        for (int I = 0; I < To - From; ++I)
            Part += QStringLiteral("%1").arg(Id[Reverse ? To - 1 - I : From + I], 2, 16, QLatin1Char('0'));
        return Part.toUpper();
    };
    FClassId = QStringLiteral("{%1-%2-%3-%4-%5}")
                   .arg(Hex(0, 4, true), Hex(4, 6, true), Hex(6, 8, true), Hex(8, 10, false), Hex(10, 16, false));
}

void TOleObject::ReadCompObj(const QByteArray& Stream)
{
    // A 28-byte header, then length-prefixed ANSI strings counting their
    // terminating zero: the user type, the clipboard format (a number
    // after a marker of -1 or -2, none after 0, else a name) and the
    // program identifier (ignored when longer than 40).
    const TMfRecord R{reinterpret_cast<const uchar*>(Stream.constData()), Stream.size()};
    const auto Text = [&](qint64 At, quint32 Length) {
        QByteArray Name = Stream.mid(At, Length);
        const qsizetype End = Name.indexOf('\0');
        if (End >= 0)
            Name.truncate(End);
        return DecodeCp1252(Name);
    };
    qint64 At = 28;
    const quint32 Length = R.U32(At);
    if (Length == 0 || Length > 4096 || !R.Has(At + 4, Length))
        return;
    FTypeName = Text(At + 4, Length);
    At += 4 + Length;
    const quint32 Format = R.U32(At);
    if (!R.Has(At, 4))
        return;
    At += 4;
    if (Format == 0xFFFFFFFFu || Format == 0xFFFFFFFEu)
        At += 4;
    else if (Format > 4096 || !R.Has(At, Format))
        return;
    else
        At += Format;
    const quint32 ProgIdLength = R.U32(At);
    if (!R.Has(At, 4) || ProgIdLength == 0 || ProgIdLength > 40 || !R.Has(At + 4, ProgIdLength))
        return;
    FProgId = Text(At + 4, ProgIdLength);
}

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

} // namespace

TOleObject::TOleObject(const QByteArray& CompoundFile) : FData(CompoundFile)
{
    static const bool Initialised = [] {
        gsf_init();
        return true;
    }();
    (void)Initialised;
    if (FData.isEmpty())
        return;
    GsfInput* Input = gsf_input_memory_new(reinterpret_cast<const guint8*>(FData.constData()), FData.size(), FALSE);
    if (!Input)
        return;
    GsfInfile* Ole = gsf_infile_msole_new(Input, nullptr);
    g_object_unref(Input);
    if (!Ole)
        return;
    FCompound = true;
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

void TOleObject::ReadCompObj(const QByteArray& Stream)
{
    // A 28-byte header, then the user type as a length-prefixed ANSI
    // string counting its terminating zero.
    const TMfRecord R{reinterpret_cast<const uchar*>(Stream.constData()), Stream.size()};
    const quint32 Length = R.U32(28);
    if (Length == 0 || Length > 4096 || !R.Has(32, Length))
        return;
    QByteArray Name = Stream.mid(32, Length);
    const qsizetype End = Name.indexOf('\0');
    if (End >= 0)
        Name.truncate(End);
    FTypeName = DecodeCp1252(Name);
}

/*
 * Keeps a glyph's encoded picture bytes and gets the decoded picture and its pixel size from the
 * shared cache when they are first asked for. The cache refers to the glyph by address, so new
 * bytes and destruction both release the picture first. The pixel size stays behind when the cache
 * drops a picture, and a failed decoding is remembered until new bytes are set.
 */
#include "text/graphicfonts/TGFCharInfo.h"

#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "text/graphicfonts/TGFCharPool.h"


namespace {

// The largest picture a glyph may hold: what the decoder may allocate.
qint64 MaxGlyphBytes()
{
    return qint64(TGPImageDecoder::AllocationLimitMB()) * 1024 * 1024;
}

} // namespace

TGFCharInfo::TGFCharInfo() = default;

// The copy starts without a decoded picture, pixel size or cache entry and decodes for itself when
// asked. The layout's working values and Changed start at their defaults too.
TGFCharInfo::TGFCharInfo(const TGFCharInfo& Other)
    : BaselinePercent(Other.BaselinePercent), LeftPercent(Other.LeftPercent), RightPercent(Other.RightPercent),
      FData(Other.FData), FFileName(Other.FFileName)
{
}

TGFCharInfo::~TGFCharInfo()
{
    // The cache entry holds a plain pointer to this glyph and must go before the glyph does.
    if (FImage)
        GlyphPictureCache().Release(*this);
}

std::unique_ptr<TGFCharInfo> TGFCharInfo::CreateFromBytes(const QByteArray& Bytes)
{
    auto Glyph = std::make_unique<TGFCharInfo>();
    Glyph->FData = Bytes;
    return Glyph;
}

std::unique_ptr<TGFCharInfo> TGFCharInfo::CreateRead(TReader& Reader)
{
    auto Glyph = std::make_unique<TGFCharInfo>();
    Glyph->ReadFrom(Reader);
    return Glyph;
}

bool TGFCharInfo::ReadPictureFile(const QString& Path, QByteArray& Bytes, QString* Error)
{
    QByteArray Read;
    if (!TGPImageDecoder::ReadFileBytes(Path, Read, Error))
        return false;
    // Decoded as the glyph cache decodes it, so that what is taken shows.
    const std::unique_ptr<TGPImage> Picture = Read.isEmpty() ? nullptr : TGPImage::FromData(Read);
    if (!Picture || Picture->GetLastStatus() != TGPStatus::Ok || Picture->GetWidth() <= 0
        || Picture->GetHeight() <= 0) {
        if (Error)
            *Error = TGPImageDecoder::MsgNoPicture();
        return false;
    }
    // Bytes is assigned after the checks, so a failure leaves the caller's array as it was.
    Bytes = std::move(Read);
    return true;
}

void TGFCharInfo::SetFileName(const QString& Path)
{
    FFileName = Path;
    // Existing bytes win: a new path then changes the stored name, not the picture.
    if (!FData.isEmpty())
        return;
    QByteArray Bytes;
    if (ReadPictureFile(Path, Bytes))
        SetData(Bytes);
}

void TGFCharInfo::SetData(const QByteArray& Bytes)
{
    if (FImage)
        GlyphPictureCache().Release(*this);
    FData = Bytes;
    // A size of 0 makes the getters decode again, and the cleared failure mark gives the new bytes
    // their own try.
    FPixelHeight = FPixelWidth = 0;
    FDecodeFailed = false;
}

void TGFCharInfo::Decode()
{
    if (FImage || FDecodeFailed)
        return;
    if (!GlyphPictureCache().Acquire(*this))
        FDecodeFailed = true;
}

const TGPImage* TGFCharInfo::GetImage()
{
    // The pointer lasts until the bytes change or the cache drops the picture, which decoding
    // another glyph may cause.
    Decode();
    return FImage.get();
}

float TGFCharInfo::GetPixelHeight()
{
    if (FPixelHeight == 0)
        Decode();
    return FPixelHeight;
}

float TGFCharInfo::GetPixelWidth()
{
    if (FPixelWidth == 0)
        Decode();
    return FPixelWidth;
}

float TGFCharInfo::GetBaselineHeight()
{
    const float H = GetPixelHeight();
    if (BaselinePercent <= 0)
        return H;
    // A picture 200 pixels high with BaselinePercent 25 has 150 above the baseline.
    return H - H * BaselinePercent / 100;
}

void TGFCharInfo::ReadFrom(TReader& Reader)
{
    FFileName = Reader.ReadString();
    BaselinePercent = float(Reader.ReadFloat());
    LeftPercent = float(Reader.ReadFloat());
    RightPercent = float(Reader.ReadFloat());
    // The byte count comes from outside: it must fit the bytes that are
    // left and the bound of a picture before anything is allocated.
    const qint64 Count = Reader.ReadInt64();
    if (Count < 0 || Count > Reader.Remaining() || Count > MaxGlyphBytes())
        throw EReadError();
    SetData(Reader.ReadBytes(Count));
}

void TGFCharInfo::WriteTo(TWriter& Writer) const
{
    Writer.WriteString(FFileName);
    Writer.WriteFloat(BaselinePercent);
    Writer.WriteFloat(LeftPercent);
    Writer.WriteFloat(RightPercent);
    Writer.WriteInt64(FData.size());
    // The picture's bytes follow raw, outside the typed values.
    Writer.FlushBuffer();
    Writer.Write(FData);
}

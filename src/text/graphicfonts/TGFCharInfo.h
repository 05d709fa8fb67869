// TGFCharInfo: one glyph of a graphic font, a picture file kept as its
// bytes with three guide values that tell the layout how the picture stands
// on the line. The decoded picture is made on first use and handed back to
// the program-wide cache of decoded pictures (TGFCharPool), which frees the
// picture decoded longest ago when it holds too many.
#pragma once
#include <QByteArray>
#include <QString>

#include <memory>

class TGPImage;
class TReader;
class TWriter;

class TGFCharInfo
{
public:
    TGFCharInfo();
    // The picture bytes, the source file name and the three percents.
    explicit TGFCharInfo(const TGFCharInfo& Other);
    ~TGFCharInfo();
    TGFCharInfo& operator=(const TGFCharInfo&) = delete;

    // All bytes of a picture.
    static std::unique_ptr<TGFCharInfo> CreateFromBytes(const QByteArray& Bytes);
    // The picture file as a glyph's bytes: a regular file, within the size a
    // picture may have, that decodes as a glyph picture (a metafile, or a
    // picture the one decoder's gate lets through and its reader makes).
    // False with the German text why otherwise.
    static bool ReadPictureFile(const QString& Path, QByteArray& Bytes, QString* Error = nullptr);
    // One glyph entry of a graphic-font file (after its presence flag).
    static std::unique_ptr<TGFCharInfo> CreateRead(TReader& Reader);

    // Stores the path; when the glyph has no picture bytes yet and the file
    // is a picture ReadPictureFile takes, loads its bytes.
    void SetFileName(const QString& Path);
    const QString& FileName() const { return FFileName; }

    const QByteArray& Data() const { return FData; }
    // New picture bytes; the decoded picture is released.
    void SetData(const QByteArray& Bytes);

    // The decoded picture (through the cache); null when the bytes are no
    // picture the program can read.
    const TGPImage* GetImage();
    bool HasImage() const { return FImage != nullptr; }
    float GetPixelHeight();
    float GetPixelWidth();
    // The pixel height minus BaselinePercent of it; the full height when
    // the percent is not above 0.
    float GetBaselineHeight();

    // The glyph entry of a graphic-font file, without the presence flag.
    void ReadFrom(TReader& Reader);
    void WriteTo(TWriter& Writer) const;

    // Guide values in percent: the part of the height below the baseline,
    // the left line from the left edge, the right line from the right edge.
    float BaselinePercent = 0;
    float LeftPercent = 0;
    float RightPercent = 0;

    // Working values of the layout for the text height being laid out.
    float DrawnHeight = 0;
    float DrawnWidth = 0;
    float RequestedHeight = 0;
    float Advance = 0;
    float LeftOffset = 0;
    float RightOffset = 0;

    // Set by the editor on a glyph that was replaced there; not stored.
    bool Changed = false;

private:
    friend class TGFCharPool;
    void Decode();

    QByteArray FData;
    QString FFileName;
    // Owned by the glyph, but made and dropped only by the cache.
    std::unique_ptr<TGPImage> FImage;
    float FPixelHeight = 0;
    float FPixelWidth = 0;
    bool FDecodeFailed = false;
};

// TFeldRahmen: the frame field. It draws a decorative frame along the edges
// of its rectangle (nested lines with corner figures, a bevelled band,
// repeated symbols or periodic pattern bands) and can fill the area under
// or inside the frame with a fill and an extra picture.
#pragma once
#include "document/PlayedPicture.h"
#include "document/TFeldBasis.h"

#include <QByteArray>

#include <memory>
#include <vector>

class TBild;
class TFillInfo;
class TGPImage;

// Frame kinds.
enum : quint8 {
    rkLinien = 0,
    rkBilder = 1,
    rkSymbol = 2,
    rkMuster = 3,
    rkSchmuck = 4,
};

// Most lines and most pattern bands a frame holds: the frame dialog adds no
// more (and says so), a record with more is damaged. Every one of them is
// drawn; the densest bands the dialogs allow, each around the whole frame,
// cost far more than lines.
inline constexpr int MaxFrameLines = 20;
inline constexpr int MaxFrameBands = 12;

// One line of a line frame.
struct TRLinienInfo
{
    quint32 Colour = 0; // platform colour 0x00BBGGRR
    quint8 Alpha = 255;
    qint32 Thickness = 0;
    qint32 Distance = 0;
    quint8 CornerKind = 0;
    qint32 CornerSize = 0;
    bool operator==(const TRLinienInfo&) const = default;
};
using TRLinienInfos = std::vector<TRLinienInfo>;

// One band of a pattern frame.
struct TRMusterInfo
{
    quint8 PatternType = 0;
    quint32 Colour = 0;
    qint32 Thickness = 0;
    qint32 Distance = 0;
    bool Dynamic = false;
    qint32 HeightOut = 0;
    qint32 HeightIn = 0;
    qint32 Length = 0;
    std::array<qint32, 8> Parts{}; // A..H, percent of Length
    qint32 PartRest = 0;
    std::array<quint8, 4> Rises{}; // B, D, F, H
    bool UseColourSequence = false;
    bool Oscillating = false;
    std::vector<quint32> Colours;
    qint32 ColourSpacing = 0;
    bool operator==(const TRMusterInfo&) const = default;
};
using TRMusterInfos = std::vector<TRMusterInfo>;

// The symbol character of a symbol frame.
struct TRZeichenInfo
{
    QString FontName = QStringLiteral("Wingdings");
    qint32 Size = 20;
    quint32 Colour = 0;
    quint8 Character = '!'; // a Windows-1252 byte; symbol fonts address their signs by it
    bool operator==(const TRZeichenInfo&) const = default;
};

// A metafile symbol: the metafile's stored bytes and its size on the page.
struct TRSMetaInfo
{
    QByteArray Metafile;
    qint32 Height = 0;
    qint32 Width = 0;
    bool operator==(const TRSMetaInfo&) const = default;
};

class TFeldRahmen : public TFeldBasis
{
public:
    TFeldRahmen(TFeldBereich* bereich, TPreview* view, float x, float y);
    ~TFeldRahmen() override;

    QString GetTypName() const override;
    void ReadFrom(TReader& reader) override;
    void ReadMemberFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    void CollectFonts(QStringList& fonts) const override;
    bool HasFuellung() const override;
    void SetFuellungBild(const QString& fileName, const TDecodedPicture* decoded) override;
    void Draw(TMyGraphics& graphics) override;
    void FlagUsedStrukturen() override;
    void Assign(const TFeldBasis& other) override;

    void AddLinienInfos(int count);
    void AddMusterInfos(int count);
    void SetSymbolHorz(const QByteArray& metafile, qint32 width, qint32 height);
    void SetSymbolVert(const QByteArray& metafile, qint32 width, qint32 height);
    void ClearSymbolVert();
    // Sets the texture name; a name the texture list lacks is kept and
    // draws no texture.
    void SetBildDatei(const QString& name);

    // The frame in rect (the field's drawing rectangle).
    void DrawFrame(TGPGraphics& graphics, const TGPRectF& rect);
    // The fill, then the picture when it is shown, into rect.
    void DrawFill(TGPGraphics& graphics, const TGPRectF& rect);
    // The line frame in R; sets InnerRect.
    void DrawLinien(TGPGraphics& graphics, const TGPRectF& R);
    // The picture frame (a band with a light effect) in R; sets InnerRect.
    void DrawBilderRahmen(TGPGraphics& graphics, const TGPRectF& R);
    // The symbol frame in R; sets InnerRect.
    void DrawSymbole(TGPGraphics& graphics, const TGPRectF& R);
    // The pattern frame in R.
    void DrawMuster(TGPGraphics& graphics, const TGPRectF& R);

    quint8 FrameKind = rkLinien;
    TGPRectF InnerRect;
    bool FillInnerOnly = false;
    std::unique_ptr<TFillInfo> Fill;
    std::unique_ptr<TBild> Picture;
    bool PictureShown = false;
    bool FitToPicture = false;
    quint8 PictureAlignH = 1;
    quint8 PictureAlignV = 1;
    TRLinienInfos Lines;
    TRMusterInfos Patterns;
    quint8 BevelKind = 1;
    qint32 BandWidth = 50;
    quint8 BandFillKind = 1;
    quint32 BandColour = 0xC0C0C0;
    QString TextureName;
    const TGPImage* TextureImage = nullptr; // held by the texture list
    quint8 SymbolSource = 0;
    TRZeichenInfo SymbolChar;
    std::unique_ptr<TRSMetaInfo> SymbolHorz;
    std::unique_ptr<TRSMetaInfo> SymbolVert;
    bool SymbolTurn = true;
    qint32 SymbolDistance = 5;
    bool SymbolFixedDistance = false;
    quint8 SymbolVariation = 0;
    qint32 SymbolMinPercent = 50;

    // The metafile symbols played once a size for raster devices.
    TPlayedSizes& PlayedSymbols() const { return FPlayedSymbols; }

private:
    mutable TPlayedSizes FPlayedSymbols;

    void ReadCurrent(TReader& reader);
    void ReadOld(TReader& reader);
    void ReadLines(TReader& reader, bool corners, bool alpha);
    void ReadBandBlock(TReader& reader);
    void ReadSymbolBlock(TReader& reader);
    void ReadPatternBlock(TReader& reader);
    // Thickness of the frame that the picture adjustment keeps around the
    // picture.
    float FrameThickness() const;
};

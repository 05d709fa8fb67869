// The picture object that can also take its picture from the connected data
// source (pictures of a recording in a sibling database, the series-print
// file, gallery pictures), and TBildInfo, the picture of a picture field.
#pragma once
#include "pictures/TBildBasis.h"

#include <QImage>

#include <functional>
#include <optional>

// Source kinds (QuellArt).
enum : quint8 {
    qaDatei = 0,      // file, or the stored bytes
    qaKestrova = 1,   // recording picture of the Kestrova database
    qaOndrila = 2,    // recording picture of the Ondrila database
    qaSerienDruck = 3,
    qaGalerie = 4,
};

// Loads picture BildNr of recording AufnNr of the current medium from the
// connected database of the source kind; nothing when there is none. Set by
// the data sources at start.
using TDataSourcePictureLoader = std::function<std::optional<QImage>(int quellArt, int aufnNr, int bildNr)>;
void SetDataSourcePictureLoader(TDataSourcePictureLoader loader);
// The picture the data source supplies, or nothing (no loader, no picture).
std::optional<QImage> LoadDataSourcePicture(int quellArt, int aufnNr, int bildNr);

class TBild : public TBildBasis
{
public:
    TBild() = default;

    // Source kind 0: in data-source mode 1, else the file is loaded again.
    // Other kinds: the database picture of the current medium when the data
    // source supplies one (1), else 0 and the picture stays.
    int RefreshBild(bool dataSourceMode) override;
    void ReadFrom(TReader& reader, int contentVersion, bool withEffects) override;
    void WriteTo(TWriter& writer, bool withEffects) const override;
    void Assign(const TBildBasis& source) override;
    void Clear() override;
    // DateiName for files, else "AufnNr / BildNr".
    QString GetBildName() const override;

    int AufnNr = 0;
    int BildNr = 0;
};

class TBildInfo : public TBild
{
public:
    TBildInfo();
    using TBild::ReadFrom;
    using TBild::WriteTo;
    // Always with the vignette block.
    void ReadFrom(TReader& reader, int contentVersion) { ReadFrom(reader, contentVersion, true); }
    void WriteTo(TWriter& writer) const { WriteTo(writer, true); }
    // With the picture field's alignment and angle.
    void Draw(TGPGraphics& graphics, const TGPRectF& rect, int hAlign, int vAlign, float angle)
    {
        DrawEx(graphics, rect, hAlign, vAlign, angle);
    }
};

#include "text/TSchriftInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "foundation/ContentVersion.h"
#include "foundation/GdiPStuff.h"
#include "foundation/PictureRecords.h"
#include "foundation/ProductConstants.h"
#include "foundation/TypedStream.h"

#include <QList>

#include <algorithm>

namespace {

template <typename T>
void ListAdd(std::vector<T>& List, const T& Item)
{
    List.push_back(Item);
}

template <typename T>
void ListSetCount(std::vector<T>& List, int Count)
{
    List.resize(size_t(std::max(Count, 0)));
}

template <typename T>
void ListDelete(std::vector<T>& List, int Index)
{
    if (Index >= 0 && size_t(Index) < List.size())
        List.erase(List.begin() + Index);
}

template <typename T>
void ListInsert(std::vector<T>& List, int Index, const T& Item)
{
    if (Index >= 0 && size_t(Index) <= List.size())
        List.insert(List.begin() + Index, Item);
}

// The item leaves From and is inserted at To; the others keep their order.
template <typename T>
void ListMove(std::vector<T>& List, int From, int To)
{
    if (From < 0 || To < 0 || size_t(From) >= List.size() || size_t(To) >= List.size() || From == To)
        return;
    const T item = List[size_t(From)];
    List.erase(List.begin() + From);
    List.insert(List.begin() + To, item);
}

} // namespace

TSchriftInfo::TSchriftInfo(TBackgroundPainter Painter)
    : LetterFill(TFillInfo::CreateBlend(0, 0xFFFFFFFFu, 0xFFFFFF00u, true, 0)),
      FillColors{0xFF0000FFu, 0xFFFFA500u, 0xFF008000u, 0xFFFFFF00u, 0xFFFF0000u, 0xFFFF00FFu},
      OutlineColors{0xFFDA70D6u, 0xFF8B4513u, 0xFF48D1CCu, 0xFFC71585u},
      CharAngles{-5, 5},
      CharOffsets{{0, 2}, {0, -2}},
      BackgroundPainter(std::move(Painter))
{
}

TSchriftInfo::~TSchriftInfo() = default;

void TSchriftInfo::Assign(const TSchriftInfo& O)
{
    if (this == &O)
        return;
    EffectKind = O.EffectKind;
    FillKind = O.FillKind;
    OutlineKind = O.OutlineKind;
    BackgroundKind = O.BackgroundKind;
    BackgroundForm = O.BackgroundForm;
    BackgroundAllLines = O.BackgroundAllLines;
    FillRotation = O.FillRotation;
    EffectDirection = O.EffectDirection;
    ShadowColor = O.ShadowColor;
    ShadowStrength = O.ShadowStrength;
    ReliefLightColor = O.ReliefLightColor;
    ReliefDarkColor = O.ReliefDarkColor;
    ReliefStrength = O.ReliefStrength;
    ExtrusionColor = O.ExtrusionColor;
    ExtrusionDepth = O.ExtrusionDepth;
    GlowColor = O.GlowColor;
    GlowWidth = O.GlowWidth;
    SoftEdge = O.SoftEdge;
    LetterFill->Assign(O.LetterFill.get());
    FillColors = O.FillColors;
    FillColorsOscillate = O.FillColorsOscillate;
    FillColorRange = O.FillColorRange;
    FillGreyAllowed = O.FillGreyAllowed;
    OutlineColor = O.OutlineColor;
    OutlineWidth = O.OutlineWidth;
    InnerLineColor = O.InnerLineColor;
    InnerLineWidth = O.InnerLineWidth;
    GlowLineColor = O.GlowLineColor;
    GlowLineWidth = O.GlowLineWidth;
    GlowLineHaloColor = O.GlowLineHaloColor;
    GlowLineHaloWidth = O.GlowLineHaloWidth;
    OutlineColors = O.OutlineColors;
    OutlineColorsOscillate = O.OutlineColorsOscillate;
    OutlineColorRange = O.OutlineColorRange;
    OutlineGreyAllowed = O.OutlineGreyAllowed;
    RoundJoins = O.RoundJoins;
    RotateChars = O.RotateChars;
    MaxRotation = O.MaxRotation;
    CharAngles = O.CharAngles;
    OffsetChars = O.OffsetChars;
    MaxOffsetX = O.MaxOffsetX;
    MaxOffsetY = O.MaxOffsetY;
    CharOffsets = O.CharOffsets;
    BackgroundGlowColor = O.BackgroundGlowColor;
    BackgroundGlowStrength = O.BackgroundGlowStrength;
    OversizeColor = O.OversizeColor;
    OversizeStrength = O.OversizeStrength;
    BackgroundColor = O.BackgroundColor;
    BackgroundOverhangX = O.BackgroundOverhangX;
    BackgroundOverhangY = O.BackgroundOverhangY;
    BackgroundGradientWidth = O.BackgroundGradientWidth;
    RoundSize = O.RoundSize;
    CutSize = O.CutSize;
    HexaSize = O.HexaSize;
    BulgeSize = O.BulgeSize;
}

void TSchriftInfo::WriteTo(TWriter& W) const
{
    W.WriteInteger(EffectKind);
    W.WriteInteger(FillKind);
    W.WriteInteger(OutlineKind);
    W.WriteInteger(BackgroundKind);
    W.WriteInteger(BackgroundForm);
    W.WriteBoolean(BackgroundAllLines);
    W.WriteInteger(FillRotation);
    W.WriteInteger(EffectDirection);
    W.WriteColor(ShadowColor);
    W.WriteColor(ReliefLightColor);
    W.WriteColor(ReliefDarkColor);
    W.WriteColor(ExtrusionColor);
    W.WriteColor(GlowColor);
    W.WriteFloat(ShadowStrength);
    W.WriteFloat(ReliefStrength);
    W.WriteFloat(ExtrusionDepth);
    W.WriteFloat(GlowWidth);
    W.WriteBoolean(SoftEdge);
    WriteGPColorArray(W, FillColors);
    W.WriteBoolean(FillColorsOscillate);
    W.WriteInteger(FillColorRange);
    W.WriteBoolean(FillGreyAllowed);
    W.WriteColor(OutlineColor);
    W.WriteColor(InnerLineColor);
    W.WriteColor(GlowLineColor);
    W.WriteColor(GlowLineHaloColor);
    WriteGPColorArray(W, OutlineColors);
    W.WriteBoolean(OutlineColorsOscillate);
    W.WriteInteger(OutlineColorRange);
    W.WriteBoolean(OutlineGreyAllowed);
    W.WriteBoolean(RoundJoins);
    W.WriteFloat(OutlineWidth);
    W.WriteFloat(InnerLineWidth);
    W.WriteFloat(GlowLineWidth);
    W.WriteFloat(GlowLineHaloWidth);
    W.WriteBoolean(RotateChars);
    W.WriteFloat(MaxRotation);
    WriteSingleArray(W, QList<float>(CharAngles.begin(), CharAngles.end()));
    W.WriteBoolean(OffsetChars);
    W.WriteFloat(MaxOffsetX);
    W.WriteFloat(MaxOffsetY);
    WritePointFArray(W, CharOffsets);
    W.WriteColor(BackgroundGlowColor);
    W.WriteColor(OversizeColor);
    W.WriteColor(BackgroundColor);
    W.WriteFloat(BackgroundGlowStrength);
    W.WriteFloat(OversizeStrength);
    W.WriteFloat(BackgroundOverhangX);
    W.WriteFloat(BackgroundOverhangY);
    W.WriteFloat(BackgroundGradientWidth);
    W.WriteFloat(RoundSize);
    W.WriteFloat(CutSize);
    W.WriteFloat(HexaSize);
    W.WriteFloat(BulgeSize);
    LetterFill->WriteTo(W);
}

void TSchriftInfo::ReadFrom(TReader& R)
{
    if (LoadedContentVersion <= 22) {
        ReadFromOld(R);
        return;
    }
    auto byte = [&R] { return quint8(R.ReadInteger()); };
    auto single = [&R] { return float(R.ReadFloat()); };
    EffectKind = byte();
    FillKind = byte();
    OutlineKind = byte();
    BackgroundKind = byte();
    BackgroundForm = byte();
    BackgroundAllLines = R.ReadBoolean();
    FillRotation = byte();
    EffectDirection = byte();
    ShadowColor = R.ReadColor();
    ReliefLightColor = R.ReadColor();
    ReliefDarkColor = R.ReadColor();
    ExtrusionColor = R.ReadColor();
    GlowColor = R.ReadColor();
    ShadowStrength = single();
    ReliefStrength = single();
    ExtrusionDepth = single();
    GlowWidth = single();
    SoftEdge = R.ReadBoolean();
    FillColors = ReadGPColorArray(R);
    FillColorsOscillate = R.ReadBoolean();
    FillColorRange = byte();
    FillGreyAllowed = R.ReadBoolean();
    OutlineColor = R.ReadColor();
    InnerLineColor = R.ReadColor();
    GlowLineColor = R.ReadColor();
    GlowLineHaloColor = R.ReadColor();
    OutlineColors = ReadGPColorArray(R);
    OutlineColorsOscillate = R.ReadBoolean();
    OutlineColorRange = byte();
    OutlineGreyAllowed = R.ReadBoolean();
    RoundJoins = R.ReadBoolean();
    OutlineWidth = single();
    InnerLineWidth = single();
    GlowLineWidth = single();
    GlowLineHaloWidth = single();
    RotateChars = R.ReadBoolean();
    MaxRotation = single();
    QList<float> angles;
    ReadSingleArray(R, angles);
    CharAngles.assign(angles.begin(), angles.end());
    OffsetChars = R.ReadBoolean();
    MaxOffsetX = single();
    MaxOffsetY = single();
    CharOffsets = ReadPointFArray(R);
    BackgroundGlowColor = R.ReadColor();
    OversizeColor = R.ReadColor();
    BackgroundColor = R.ReadColor();
    BackgroundGlowStrength = single();
    OversizeStrength = single();
    BackgroundOverhangX = single();
    BackgroundOverhangY = single();
    BackgroundGradientWidth = single();
    RoundSize = single();
    CutSize = single();
    HexaSize = single();
    BulgeSize = single();
    LetterFill->ReadFrom(R);
}

void TSchriftInfo::ReadFromOld(TReader& R)
{
    const qint32 effect = R.ReadInteger();
    switch (effect) {
    case 1:
        EffectKind = 1;
        FillKind = 3;
        ShadowStrength = float(R.ReadInteger());
        break;
    case 2:
    case 3: {
        // Relief and engraving keep their numbers.
        EffectKind = quint8(effect);
        FillKind = 2;
        ReliefStrength = float(R.ReadInteger());
        break;
    }
    case 4:
        OutlineKind = 1;
        FillKind = 2;
        OutlineWidth = 0.1f;
        R.ReadInteger();
        break;
    default:
        R.ReadInteger();
        break;
    }
    const bool outline = R.ReadBoolean();
    OutlineColor = ColorToARGB(quint32(R.ReadInteger()));
    if (LoadedContentVersion >= 13) {
        const bool filled = R.ReadBoolean();
        if (filled && OutlineKind == 1)
            FillKind = 4;
        LetterFill->ReadFrom(R);
    } else {
        LetterFill->ReadOldWithPicture(R);
        if (LetterFill->FirstLayer() != NoFill() && OutlineKind == 1)
            FillKind = 4;
    }
    if (!outline)
        OutlineKind = 0;
}

void TSchriftInfo::MarkStructureUsed()
{
    if (FillKind == 4)
        LetterFill->MarkStructureUsed();
}

void TSchriftInfo::AddOffset(const TGPPointF& Offset) { ListAdd(CharOffsets, Offset); }
void TSchriftInfo::SetOffsetCount(int Count) { ListSetCount(CharOffsets, Count); }
void TSchriftInfo::DeleteOffset(int Index) { ListDelete(CharOffsets, Index); }
void TSchriftInfo::InsertOffset(int Index, const TGPPointF& Offset) { ListInsert(CharOffsets, Index, Offset); }
void TSchriftInfo::MoveOffset(int From, int To) { ListMove(CharOffsets, From, To); }
void TSchriftInfo::AddAngle(float Angle) { ListAdd(CharAngles, Angle); }
void TSchriftInfo::SetAngleCount(int Count) { ListSetCount(CharAngles, Count); }
void TSchriftInfo::DeleteAngle(int Index) { ListDelete(CharAngles, Index); }
void TSchriftInfo::InsertAngle(int Index, float Angle) { ListInsert(CharAngles, Index, Angle); }
void TSchriftInfo::MoveAngle(int From, int To) { ListMove(CharAngles, From, To); }
void TSchriftInfo::AddColor(std::vector<ARGB>& List, ARGB Color) { ListAdd(List, Color); }
void TSchriftInfo::SetColorCount(std::vector<ARGB>& List, int Count) { ListSetCount(List, Count); }
void TSchriftInfo::DeleteColor(std::vector<ARGB>& List, int Index) { ListDelete(List, Index); }
void TSchriftInfo::InsertColor(std::vector<ARGB>& List, int Index, ARGB Color) { ListInsert(List, Index, Color); }
void TSchriftInfo::MoveColor(std::vector<ARGB>& List, int From, int To) { ListMove(List, From, To); }

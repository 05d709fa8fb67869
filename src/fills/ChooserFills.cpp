#include "fills/ChooserFills.h"

#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "fills/TBlendInfo.h"
#include "fills/TGPHatchInfo.h"

void StoreBlendInfo(const TColorBlend& Chooser, TBlendInfo& Blend)
{
    ARGB c1, c2;
    int kind;
    Chooser.StoreBlend(c1, c2, kind);
    Blend.Color1 = c1;
    Blend.Color2 = c2;
    Blend.Mode = quint8(kind);
}

void LoadBlendInfo(TColorBlend& Chooser, const TBlendInfo& Blend)
{
    Chooser.LoadBlend(Blend.Color1, Blend.Color2, Blend.Mode);
}

void AssignHatch(TGPHatchStyleBox& Box, const TGPHatchInfo& Hatch)
{
    Box.AssignHatch(Hatch.BackColor, Hatch.ForeColor, Hatch.HatchStyle);
}

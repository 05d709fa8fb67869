// The fill descriptions handed to and taken from the choosers of the control
// library, which know only plain colours and kind numbers.
#pragma once

class TBlendInfo;
class TColorBlend;
class TGPHatchInfo;
class TGPHatchStyleBox;

// The gradient chooser's two colours as ARGB and its gradient kind.
void StoreBlendInfo(const TColorBlend& Chooser, TBlendInfo& Blend);
void LoadBlendInfo(TColorBlend& Chooser, const TBlendInfo& Blend);
// Background, hatch colour and style of a hatch into the style list.
void AssignHatch(TGPHatchStyleBox& Box, const TGPHatchInfo& Hatch);

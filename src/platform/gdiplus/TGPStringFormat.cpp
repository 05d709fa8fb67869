/*
 * Builds the default and the typographic text formats; only the latter sets FTypographic, which
 * has no public setter.
 */
#include "platform/gdiplus/TGPStringFormat.h"

TGPStringFormat TGPStringFormat::GenericDefault()
{
    return TGPStringFormat();
}

TGPStringFormat TGPStringFormat::GenericTypographic()
{
    TGPStringFormat f(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip);
    f.FTrimming = TGPStringTrimming::None;
    f.FTypographic = true;
    return f;
}

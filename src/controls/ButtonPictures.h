// The built-in picture series of the image buttons: picture i shows button
// kind i + 1. The pictures are drawn by the program itself at start-up: the
// 18-pixel series as an enabled and a disabled look (kinds 1 to 44), the 22-
// and 32-pixel series with all 77 kinds.
#pragma once

#include "foundation/messages/ButtonKinds.h"

#include <QImage>

class TMyImageList;

enum TBtnDefaultSize { dsImages18, dsImages22, dsImages32 };

// The 18-pixel series (44 pictures), enabled or disabled look.
TMyImageList& DefaultImages18(bool Enabled);
// The 22- or 32-pixel series (77 pictures); dsImages18 gives the 22 series.
TMyImageList& DefaultImageSeries(TBtnDefaultSize Size);

// One picture of a kind, Size x Size pixels; the disabled look is grey and
// lighter. bkCustom and values out of range give a transparent picture.
QImage DrawButtonKindPicture(TImgButtonKind Kind, int Size, bool Enabled = true);

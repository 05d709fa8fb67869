// Opaque colours that the drawing tests paint with and look for.
#pragma once
#include "platform/gdiplus/GPTypes.h"

inline constexpr ARGB Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, Black = 0xFF000000,
                      White = 0xFFFFFFFF;

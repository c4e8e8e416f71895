// Colours from hue, lightness and saturation: the colour of a glyph's mark.
#pragma once

#include "platform/gdi/gdi.h"

// Hue, lightness and saturation are fractions 0..1 (hue of the colour
// circle); red in the low byte, each channel value x 255 truncated.
COLORREF HlsToRgb(double hue, double lightness, double saturation);
// One channel's step of HlsToRgb.
double HueToChannel(double m1, double m2, double hue);

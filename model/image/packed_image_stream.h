// The stream form of a packed image, shared by the glyph's background image
// and its bitmaps: int width, int height, int n, then the n packed bytes.
#pragma once

#include <cstdint>

class BYTESTREAM;
class READ_CURSOR;
class IMAGE;

// Packs the image and writes its form.
void WritePackedImage(const IMAGE& image, BYTESTREAM& stream);

// Reads one packed image form. A count of 0 is an image without pixels and
// leaves the target alone. Otherwise the bytes are decoded in place and must
// fill an image of at most IMAGE::kMaxSide pixels a side exactly, with whole
// packets; the target then takes the new image. Answers 1 on success; 0 for
// a truncated stream, a negative or oversized count or side, or packed bytes
// that do not describe the image, and then the target is left as it was.
// The cursor form records the reason: at the form's first byte for a cut
// header or a side out of range, at the count for a count past the end,
// at the first packed byte for packets that do not fill the image.
int32_t ReadPackedImage(IMAGE& image, BYTESTREAM& stream);
int32_t ReadPackedImage(IMAGE& image, READ_CURSOR& cursor);

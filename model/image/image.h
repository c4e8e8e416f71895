// IMAGE: the program's one-bit bitmap (a glyph's background image, the
// source of tracing, what the raster readers fill).
//
// Pixel layout, identical to a monochrome device-dependent bitmap so that
// the buffer can be handed to the platform without conversion: rows follow
// each other from the top row, each padded to whole 16-pixel words; pixel
// (x, y) is bit 0x80 >> (x % 8) of byte y * rowBytes + x / 8. A set bit is
// paper (white), a clear bit ink (black). Pixels outside the image read as
// paper and writes outside it are ignored.
//
// An image is empty (all zero), attached (the buffer belongs to someone
// else, owns 0) or owning (owns 1). Operations that act on another image go
// through that image's virtual slots, so subclasses see them.
#pragma once

#include <cstdint>

class IMAGE {
 public:
  // The largest width and height an image may have. A 16384 x 16384 image
  // is 32 MB; larger sizes are refused, so that no count from a file can ask
  // for an unbounded allocation.
  static constexpr int32_t kMaxSide = 16384;

  int32_t owns = 0;      // 1 when the buffer was allocated here and is freed here
  int32_t width = 0;     // pixels per row
  int32_t height = 0;    // rows
  int32_t rowBytes = 0;  // (width + 15) / 16 * 2
  int32_t size = 0;      // height * rowBytes
  uint8_t* data = nullptr;

  IMAGE() = default;
  // A deep copy of other (through other's CopyTo).
  IMAGE(const IMAGE& other);
  IMAGE& operator=(const IMAGE&) = delete;

  virtual ~IMAGE();
  // Every field to zero; nothing is freed.
  virtual void Reset();
  // Deletes an owned buffer, then Reset.
  virtual void Free();
  // Stores width and height and computes rowBytes and size; allocates
  // nothing. A negative side counts as 0; sizes whose buffer would not fit
  // 32 bits leave every field zero.
  virtual void SetSize(int32_t width, int32_t height);
  // Free; then, for a buffer, SetSize and takes the buffer with the owns
  // flag given. The buffer must hold the size bytes the sides ask for.
  virtual void Attach(int32_t width, int32_t height, uint8_t* buffer, int32_t owns);
  // Free, SetSize, and an owned buffer of size bytes filled with 0x55 (ink
  // and paper alternating along each row, ink at x = 0). Sides outside 0 to
  // kMaxSide, or a failed allocation, leave the image empty and throw the
  // integer 2005. A 0-pixel image has no buffer.
  virtual void Create(int32_t width, int32_t height);
  // other becomes an independent deep copy of this image (its old buffer is
  // freed first).
  virtual void CopyTo(IMAGE& other) const;
  // other (freed first) takes this image's buffer and fields; this image is
  // reset without freeing.
  virtual void MoveTo(IMAGE& other);
  // 1 (paper) outside the image or without a buffer; else the bit.
  virtual int32_t GetPixel(int32_t x, int32_t y) const;
  // Sets the bit (paper) for a non-zero flag, clears it (ink) for zero.
  virtual void SetPixel(int32_t x, int32_t y, int32_t flag);

  // Becomes a deep copy of other; returns this.
  IMAGE* Assign(const IMAGE& other);

  // Every byte 0xFF (flag non-zero, all paper) or 0x00 (all ink).
  void Fill(int32_t flag);
  // Complements every byte, padding included.
  void Invert();
  // Sets or clears pixels x1 to x2 of row y, both clamped into the row;
  // nothing for a row outside the image or x2 < x1 after clamping.
  void FillSpan(int32_t x1, int32_t y, int32_t x2, int32_t flag);
  // The bounding box of the ink (columns; rows from the top), or 32767,
  // 32767, -32767, -32767 without ink. Padding bits do not count.
  void GetInkBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const;

  // Present in the glyph's sense: both sides and a buffer.
  bool IsPresent() const { return width != 0 && height != 0 && data != nullptr; }
};

// Raster operations of ImageBitBlt: the platform's codes, so that a caller
// may pass the drawing library's SRCCOPY and the rest. Kept in a namespace:
// the drawing library declares the same names globally.
namespace image_rop {
constexpr uint32_t SRCCOPY = 0x00CC0020;    // d = s
constexpr uint32_t SRCINVERT = 0x00660046;  // d = d xor s
constexpr uint32_t SRCAND = 0x008800C6;     // d = d and s
constexpr uint32_t SRCPAINT = 0x00EE0086;   // d = d or s
}  // namespace image_rop

// Combines the w x h rectangle of source at (sx, sy) into destination at
// (dx, dy) with one of the raster operations above; any other code, a
// missing image or one without a buffer does nothing. The rectangle is
// clipped to both images. Destination bits outside the rectangle keep their
// values, except that a copy of whole rows (w equal to both widths) combines
// the rows' padding too.
void ImageBitBlt(IMAGE* destination, int32_t dx, int32_t dy, int32_t w, int32_t h,
                 const IMAGE* source, int32_t sx, int32_t sy, uint32_t rasterOperation);

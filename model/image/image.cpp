/*
 * Keeps a one-bit image whose set bits are paper and clear bits are ink, with each row padded to
 * whole pairs of bytes and the leftmost pixel in a byte's high bit. An image frees its buffer only
 * when owns is set: Free releases an owned buffer and Reset merely forgets it, so MoveTo hands
 * over buffer and ownership without copying, and Attach can wrap a caller's buffer. Create and
 * CopyTo throw an int when the sides or the allocation fail, while the pixel, span, bounds and
 * blit routines ignore whatever lies outside the image.
 */
#include "model/image/image.h"

#include <algorithm>
#include <cstring>
#include <new>

IMAGE::IMAGE(const IMAGE& other) { other.CopyTo(*this); }

IMAGE::~IMAGE() {
  // The destructor cannot reach a subclass's Free; it frees what it owns.
  if (owns) delete[] data;
}

// Forgets the buffer without freeing it; MoveTo relies on this after handing the buffer on.
void IMAGE::Reset() {
  owns = 0;
  width = 0;
  height = 0;
  rowBytes = 0;
  size = 0;
  data = nullptr;
}

void IMAGE::Free() {
  if (owns) delete[] data;
  data = nullptr;
  Reset();
}

// Rows take whole pairs of bytes: width 17 gives (17 + 15) / 16 * 2 = 4 bytes. Negative sides
// count as 0, and a total beyond INT32_MAX leaves every side zero.
void IMAGE::SetSize(int32_t newWidth, int32_t newHeight) {
  int64_t w = std::max<int32_t>(newWidth, 0);
  int64_t h = std::max<int32_t>(newHeight, 0);
  int64_t row = (w + 15) / 16 * 2;
  if (row * h > INT32_MAX) {
    width = height = rowBytes = size = 0;
    return;
  }
  width = int32_t(w);
  height = int32_t(h);
  rowBytes = int32_t(row);
  size = int32_t(row * h);
}

// With newOwns 0 the buffer stays the caller's and is never deleted here; a null buffer leaves the
// image empty.
void IMAGE::Attach(int32_t newWidth, int32_t newHeight, uint8_t* buffer, int32_t newOwns) {
  Free();
  if (buffer == nullptr) return;
  SetSize(newWidth, newHeight);
  data = buffer;
  owns = newOwns ? 1 : 0;
}

// A zero size leaves data null without throwing. A new buffer is filled with the byte 0x55, not
// with plain ink or paper.
void IMAGE::Create(int32_t newWidth, int32_t newHeight) {
  Free();
  if (newWidth < 0 || newHeight < 0 || newWidth > kMaxSide || newHeight > kMaxSide) throw 2005;
  SetSize(newWidth, newHeight);
  if (size == 0) return;
  uint8_t* buffer = new (std::nothrow) uint8_t[size_t(size)];
  if (buffer == nullptr) {
    Reset();
    throw 2005;
  }
  std::memset(buffer, 0x55, size_t(size));
  data = buffer;
  owns = 1;
}

void IMAGE::CopyTo(IMAGE& other) const {
  if (&other == this) return;
  if (data == nullptr) {
    // Nothing to copy: the other keeps the sides only.
    other.Free();
    other.SetSize(width, height);
    return;
  }
  other.Free();
  other.Create(width, height);
  if (other.data != nullptr && other.size == size) std::memcpy(other.data, data, size_t(size));
}

void IMAGE::MoveTo(IMAGE& other) {
  if (&other == this) return;
  other.Free();
  other.data = data;
  other.width = width;
  other.height = height;
  other.rowBytes = rowBytes;
  other.size = size;
  other.owns = owns;
  Reset();
}

int32_t IMAGE::GetPixel(int32_t x, int32_t y) const {
  if (data == nullptr || x < 0 || x >= width || y < 0 || y >= height) return 1;
  // Pixel x sits in byte x / 8 under mask 0x80 >> x % 8, so x = 10 reads bit 0x20 of byte 1;
  // anything outside the image reads as paper.
  return (data[int64_t(y) * rowBytes + x / 8] & (0x80 >> (x % 8))) ? 1 : 0;
}

void IMAGE::SetPixel(int32_t x, int32_t y, int32_t flag) {
  if (data == nullptr || x < 0 || x >= width || y < 0 || y >= height) return;
  uint8_t& b = data[int64_t(y) * rowBytes + x / 8];
  uint8_t bit = uint8_t(0x80 >> (x % 8));
  if (flag)
    b |= bit;
  else
    b &= uint8_t(~bit);
}

IMAGE* IMAGE::Assign(const IMAGE& other) {
  other.CopyTo(*this);
  return this;
}

void IMAGE::Fill(int32_t flag) {
  if (data != nullptr) std::memset(data, flag ? 0xFF : 0x00, size_t(size));
}

void IMAGE::Invert() {
  if (data == nullptr) return;
  for (int32_t i = 0; i < size; i++) data[i] = uint8_t(~data[i]);
}

// Both ends are inclusive and clamped into the row. For x1 = 3 and x2 = 12, the head mask 0xFF >>
// 3 = 0x1F covers pixels 3 to 7 of byte 0, and the tail mask 0xFF << 3 = 0xF8 covers pixels 8 to
// 12 of byte 1.
void IMAGE::FillSpan(int32_t x1, int32_t y, int32_t x2, int32_t flag) {
  if (data == nullptr || y < 0 || y >= height || width <= 0) return;
  x1 = std::clamp(x1, 0, width - 1);
  x2 = std::clamp(x2, 0, width - 1);
  if (x2 < x1) return;
  uint8_t* row = data + int64_t(y) * rowBytes;
  int32_t first = x1 / 8, last = x2 / 8;
  uint8_t headMask = uint8_t(0xFF >> (x1 % 8));
  uint8_t tailMask = uint8_t(0xFF << (7 - x2 % 8));
  auto apply = [flag](uint8_t& b, uint8_t mask) {
    if (flag)
      b |= mask;
    else
      b &= uint8_t(~mask);
  };
  if (first == last) {
    apply(row[first], uint8_t(headMask & tailMask));
    return;
  }
  apply(row[first], headMask);
  if (last - first > 1) std::memset(row + first + 1, flag ? 0xFF : 0x00, size_t(last - first - 1));
  apply(row[last], tailMask);
}

// With no ink, or no pixels, the results stay at 32767 and -32767. Padding bits in the last used
// byte of a row are forced to paper so they never count as ink: width 20 uses 3 bytes, the last
// holding 4 pixels, so the padding is 0x0F. columns keeps the AND over all rows, so a clear bit
// marks a column with ink somewhere in it.
void IMAGE::GetInkBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
  x1 = y1 = 32767;
  x2 = y2 = -32767;
  if (data == nullptr || width <= 0 || height <= 0) return;
  int32_t n = (width + 7) / 8;
  int32_t lastPixels = width - (n - 1) * 8;  // pixels held by a row's last byte, 1 to 8
  uint8_t lastPadding = uint8_t(0xFF >> lastPixels);
  uint8_t* columns = new uint8_t[size_t(n)];
  std::memset(columns, 0xFF, size_t(n));
  for (int32_t i = 0; i < height; i++) {
    const uint8_t* row = data + int64_t(i) * rowBytes;
    for (int32_t j = 0; j < n; j++) {
      uint8_t b = row[j];
      if (j == n - 1) b |= lastPadding;
      if (b != 0xFF) {
        if (y1 == 32767) y1 = i;
        y2 = i;
      }
      columns[j] &= b;
    }
  }
  for (int32_t x = 0; x < width; x++) {
    if (!(columns[x / 8] & (0x80 >> (x % 8)))) {
      if (x1 == 32767) x1 = x;
      x2 = x;
    }
  }
  delete[] columns;
}

namespace {

enum class Op { kCopy, kXor, kAnd, kOr };

inline uint8_t Combine(Op op, uint8_t d, uint8_t s) {
  switch (op) {
    case Op::kCopy: return s;
    case Op::kXor: return uint8_t(d ^ s);
    case Op::kAnd: return uint8_t(d & s);
    case Op::kOr: return uint8_t(d | s);
  }
  return d;
}

// Combines n whole bytes; one loop per operation.
void CombineBytes(Op op, uint8_t* d, const uint8_t* s, size_t n) {
  switch (op) {
    case Op::kCopy: std::memmove(d, s, n); break;
    case Op::kXor: for (size_t i = 0; i < n; i++) d[i] ^= s[i]; break;
    case Op::kAnd: for (size_t i = 0; i < n; i++) d[i] &= s[i]; break;
    case Op::kOr: for (size_t i = 0; i < n; i++) d[i] |= s[i]; break;
  }
}

// The 8 source bits starting at bit position bit of a row (the position may
// lie before the row; bits outside the row read as 0).
inline uint8_t FetchBits(const uint8_t* row, int32_t rowBytes, int64_t bit) {
  // This is floor division for negative positions: bit -3 gives byte -1 and offset 5, so the
  // result is row[0] >> 3 with three leading zero bits.
  int64_t byte = bit >= 0 ? bit / 8 : -((-bit + 7) / 8);
  int32_t offset = int32_t(bit - byte * 8);
  uint32_t hi = (byte >= 0 && byte < rowBytes) ? row[byte] : 0;
  uint32_t lo = (byte + 1 >= 0 && byte + 1 < rowBytes) ? row[byte + 1] : 0;
  return uint8_t((((hi << 8) | lo) << offset) >> 8);
}

}  // namespace

void ImageBitBlt(IMAGE* destination, int32_t dx32, int32_t dy32, int32_t w32, int32_t h32,
                 const IMAGE* source, int32_t sx32, int32_t sy32, uint32_t rasterOperation) {
  Op op;
  switch (rasterOperation) {
    case image_rop::SRCCOPY: op = Op::kCopy; break;
    case image_rop::SRCINVERT: op = Op::kXor; break;
    case image_rop::SRCAND: op = Op::kAnd; break;
    case image_rop::SRCPAINT: op = Op::kOr; break;
    default: return;
  }
  if (destination == nullptr || source == nullptr || destination->data == nullptr ||
      source->data == nullptr)
    return;
  // Clipping in 64 bits: callers' extreme values must not overflow.
  int64_t dx = dx32, dy = dy32, w = w32, h = h32, sx = sx32, sy = sy32;
  // A negative source offset moves the destination start and shrinks the rectangle: sx = -3, dx =
  // 10, w = 20 become sx = 0, dx = 13, w = 17. A negative destination offset works the same way in
  // mirror.
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  if (dx < 0) { w += dx; sx -= dx; dx = 0; }
  if (dy < 0) { h += dy; sy -= dy; dy = 0; }
  w = std::min({w, int64_t(source->width) - sx, int64_t(destination->width) - dx});
  h = std::min({h, int64_t(source->height) - sy, int64_t(destination->height) - dy});
  if (w <= 0 || h <= 0) return;

  const int32_t sRow = source->rowBytes, dRow = destination->rowBytes;
  uint8_t* dBase = destination->data;
  const uint8_t* sBase = source->data;

  // Equal widths give equal rowBytes, so the h rows form one contiguous block in both images.
  if (w == source->width && w == destination->width) {
    // Whole rows, padding included, as one block (sx = dx = 0 here).
    CombineBytes(op, dBase + dy * dRow, sBase + sy * sRow, size_t(h) * size_t(dRow));
    return;
  }
  for (int64_t r = 0; r < h; r++) {
    uint8_t* d = dBase + (dy + r) * dRow;
    const uint8_t* s = sBase + (sy + r) * sRow;
    if (sx % 8 == 0 && dx % 8 == 0) {
      int64_t whole = w / 8;
      CombineBytes(op, d + dx / 8, s + sx / 8, size_t(whole));
      int32_t rest = int32_t(w % 8);
      if (rest) {
        // The partial byte keeps its bits outside the rectangle: w = 13 gives one whole byte and
        // mask 0xF8 over the next byte.
        uint8_t mask = uint8_t(0xFF << (8 - rest));
        uint8_t& db = d[dx / 8 + whole];
        uint8_t v = Combine(op, db, s[sx / 8 + whole]);
        db = uint8_t((db & ~mask) | (v & mask));
      }
      continue;
    }
    // Unaligned: each destination byte takes the 8 source bits that line up
    // with it, under a mask of the bits inside the rectangle.
    int64_t firstBit = dx, endBit = dx + w;  // [firstBit, endBit) in the destination row
    for (int64_t byte = firstBit / 8; byte * 8 < endBit; byte++) {
      int64_t lo = std::max(firstBit, byte * 8), hi = std::min(endBit, byte * 8 + 8);
      uint8_t mask = uint8_t((0xFF >> (lo - byte * 8)) & (0xFF << (byte * 8 + 8 - hi)));
      // For dx = 5, sx = 0, w = 10, byte 0 has mask 0x07 and fetches from source bit -5, so source
      // pixels 0 to 2 land on pixels 5 to 7; byte 1 has mask 0xFE and fetches from bit 3.
      uint8_t bits = FetchBits(s, sRow, byte * 8 - dx + sx);
      uint8_t& db = d[byte];
      uint8_t v = Combine(op, db, bits);
      db = uint8_t((db & ~mask) | (v & mask));
    }
  }
}

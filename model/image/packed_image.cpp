/*
 * Packs an IMAGE's whole buffer into the PACKEDIMAGE run-length packets and decodes them back.
 * Pack gathers runs of 1 or 2 bytes into pending literal stretches and writes repeats for longer
 * runs. It writes through a PackBuffer that grows with realloc and remembers failure, and it hands
 * the block to the object as owned bytes only when the pack succeeded. Unpack checks every packet
 * against both the input and the output that remain.
 */
#include "model/image/packed_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The growing output of Pack. Allocation failures are remembered rather
// than thrown: a failed pack simply has no data.
struct PackBuffer {
  uint8_t* bytes = nullptr;
  int64_t capacity = 0;
  int64_t used = 0;
  bool failed = false;

  ~PackBuffer() { std::free(bytes); }

  // Room for `more` further bytes; grows to max(needed, capacity + 4096).
  bool Reserve(int64_t more) {
    if (failed) return false;
    int64_t needed = used + more;
    if (needed <= capacity) return true;
    int64_t grown = std::max(needed, capacity + 4096);
    // Past the 32-bit limit the extra 4096 bytes are dropped; if even the exact need exceeds it,
    // the pack fails, so count always fits an int32_t.
    if (grown > INT32_MAX) grown = needed;
    if (grown > INT32_MAX) {
      failed = true;
      return false;
    }
    void* block = std::realloc(bytes, size_t(grown));
    if (block == nullptr) {
      failed = true;
      return false;
    }
    bytes = static_cast<uint8_t*>(block);
    capacity = grown;
    return true;
  }

  // Literal packets of at most 128 bytes.
  void Literal(const uint8_t* from, int64_t n) {
    // Reserves the data, one header per started 128-byte packet and a small margin. Example: n =
    // 300 gives packets of 128, 128 and 44 bytes with headers 127, 127 and 43.
    if (n <= 0 || !Reserve(n + (n + 127) / 128 + 3)) return;
    while (n > 0) {
      int64_t k = std::min<int64_t>(n, 128);
      bytes[used++] = uint8_t(k - 1);
      std::memcpy(bytes + used, from, size_t(k));
      used += k;
      from += k;
      n -= k;
    }
  }

  void Repeat(uint8_t value, int64_t k) {
    if (!Reserve(2 + 3)) return;
    // The header is 1 - k as a signed byte: k = 3 gives 0xFE, and k = 129 gives 0x80, which Unpack
    // reads as -128, a repeat of 129.
    bytes[used++] = uint8_t(int32_t(1 - k) & 0xFF);
    bytes[used++] = value;
  }
};

}  // namespace

PACKEDIMAGE::PACKEDIMAGE(const IMAGE& image) { Pack(image); }

PACKEDIMAGE::~PACKEDIMAGE() { Release(); }

void PACKEDIMAGE::Release() {
  // Owned bytes came from realloc, so they go back through free.
  if (owns) std::free(const_cast<uint8_t*>(packed));
  owns = 0;
  packed = nullptr;
}

void PACKEDIMAGE::SetData(int32_t newWidth, int32_t newHeight, const uint8_t* bytes,
                          int32_t newCount) {
  Release();
  width = newWidth;
  height = newHeight;
  packed = bytes;
  count = newCount;
}

void PACKEDIMAGE::Pack(const IMAGE& image) {
  Release();
  width = image.width;
  height = image.height;
  count = 0;
  if ((image.width == 0 && image.height == 0) || image.data == nullptr || image.size <= 0) return;

  const uint8_t* in = image.data;
  const int64_t size = image.size;
  PackBuffer out;
  if (!out.Reserve(std::max<int64_t>(size / 4, 16))) return;

  int64_t literalStart = 0;  // start of the pending literal stretch
  int64_t p = 0;
  while (p < size) {
    int64_t r = 1;
    while (p + r < size && in[p + r] == in[p]) r++;
    // A repeat packet takes 2 bytes, so a run of 1 or 2 is cheaper inside the literal stretch.
    if (r <= 2) {
      p += r;
      continue;
    }
    out.Literal(in + literalStart, p - literalStart);
    // Repeats while more than 2 bytes of the run remain; a remainder of 1 or
    // 2 bytes begins the next literal stretch.
    while (r > 2) {
      // Example: a run of 131 bytes gives one repeat of 129 and leaves 2 bytes, which the outer
      // loop then passes over into the next literal stretch.
      int64_t k = std::min<int64_t>(r, 129);
      out.Repeat(in[p], k);
      p += k;
      r -= k;
    }
    literalStart = p;
  }
  out.Literal(in + literalStart, size - literalStart);
  // On failure packed stays null and count 0, and the PackBuffer destructor frees the partial
  // block.
  if (out.failed) return;

  // Shrink to the count; should the heap refuse, the larger block serves.
  void* block = std::realloc(out.bytes, size_t(std::max<int64_t>(out.used, 1)));
  if (block != nullptr) out.bytes = static_cast<uint8_t*>(block);
  packed = out.bytes;
  out.bytes = nullptr;
  count = int32_t(out.used);
  owns = 1;
}

int32_t PACKEDIMAGE::Unpack(IMAGE& image) const {
  // Both refusals return before Create, so the target keeps its old contents.
  if (packed == nullptr || count <= 0) return kUnpackNothing;
  if (width < 0 || height < 0 || width > IMAGE::kMaxSide || height > IMAGE::kMaxSide)
    return kUnpackBadSize;
  image.Create(width, height);
  // Create leaves no buffer for a side of 0, and such an image cannot take any packet.
  if (image.data == nullptr) return kUnpackPartial;

  uint8_t* out = image.data;
  const int64_t outSize = image.size;
  int64_t in = 0, o = 0;
  while (in < count) {
    int32_t h = int8_t(packed[in++]);
    if (h >= 0) {
      int64_t k = int64_t(h) + 1;
      // A count that exceeds the remaining input or output stops decoding instead of reaching past
      // either buffer.
      if (count - in < k || outSize - o < k) return kUnpackPartial;
      std::memcpy(out + o, packed + in, size_t(k));
      in += k;
      o += k;
    } else {
      int64_t k = 1 - int64_t(h);
      if (count - in < 1 || outSize - o < k) return kUnpackPartial;
      std::memset(out + o, packed[in++], size_t(k));
      o += k;
    }
  }
  // The loop ends only when all input is used, so Exact also means no bytes were left over.
  // Packets that fill the image early fail at their next packet.
  return o == outSize ? kUnpackExact : kUnpackPartial;
}

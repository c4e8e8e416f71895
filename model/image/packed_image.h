// PACKEDIMAGE: the run-length packed copy of an IMAGE's whole pixel buffer,
// the form in which background images and bitmaps are stored in the native
// file, the clipboard and undo snapshots.
//
// The packing is a variant of PackBits over the whole buffer (all rows as one
// byte sequence, padding included). Each packet starts with a header byte h
// read as signed 8 bits: 0 to 127 copies the next h + 1 bytes; -1 to -128
// repeats the next byte 1 - h times (2 to 129; unlike Apple's PackBits, -128
// is a repeat and not a no-operation). The packer writes repeats of 3 to 129
// bytes only. The format binds stored files: it must not change.
#pragma once

#include <cstdint>

#include "model/image/image.h"

class PACKEDIMAGE {
 public:
  uint8_t owns = 0;            // 1 when the bytes were allocated by packing
  const uint8_t* packed = nullptr;  // the packed bytes, or none
  int32_t width = 0;
  int32_t height = 0;
  int32_t count = 0;           // number of packed bytes

  PACKEDIMAGE() = default;
  // Packs the image's buffer into owned bytes (Pack).
  explicit PACKEDIMAGE(const IMAGE& image);
  PACKEDIMAGE(const PACKEDIMAGE&) = delete;
  PACKEDIMAGE& operator=(const PACKEDIMAGE&) = delete;
  ~PACKEDIMAGE();

  // Points the object at bytes that stay the caller's (owns cleared); any
  // bytes owned before are released.
  virtual void SetData(int32_t width, int32_t height, const uint8_t* bytes, int32_t count);

  // Packs the image's whole buffer into newly allocated owned bytes. An
  // image without pixels, or a failed allocation, leaves no data and count 0.
  void Pack(const IMAGE& image);

  // Results of Unpack.
  enum : int32_t {
    kUnpackNothing = 0,  // no packed bytes: the target is left alone
    kUnpackExact = 1,    // every image byte decoded from whole packets, all input used
    kUnpackPartial = 2,  // the input ran out, or a packet did not fit: decoding stopped
    kUnpackBadSize = 3,  // sides outside 0 to IMAGE::kMaxSide: the target is left alone
  };
  // When there are packed bytes: the target is created at width x height
  // (filled with 0x55) and the packets decoded into it. Decoding never reads
  // past the packed bytes nor writes past the image: it stops at the first
  // packet that does not fit, leaving later image bytes at 0x55.
  int32_t Unpack(IMAGE& image) const;

 private:
  void Release();
};

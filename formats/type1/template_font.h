// The template font: small one-bit pictures of characters (24 x 24, row 0
// at the top, most significant bit leftmost, 0 ink and 1 paper), one per
// Unicode value, shown where a font has no glyph yet. Three sources: the
// compressed template file ("QVNwTmpl", its glyph table and bitmaps coded by
// CStCompression), the plain file of 74-byte records, and a BDF font (not
// read yet: LoadTemplateFont says so and takes the folder's file).
//
// Both files are outside data: every length is checked against the bytes
// left, a coded block is never read past its end, and a file that cannot be
// read whole loads nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

using TEMPLATE_IMAGE = std::array<uint8_t, 72>;

// All 72 bytes 0 (all ink).
void ClearTemplateImage(TEMPLATE_IMAGE& image);

// A picture of width x height pixels (rows top first, bytesPerRow each,
// 1 bits ink) placed in a template image: centred across, its lowest row
// bottomOffset above the baseline under row 18, cut at the image's edges.
TEMPLATE_IMAGE PlaceTemplatePicture(const uint8_t* rows, int32_t bytesPerRow, int32_t width, int32_t height,
                                    int32_t bottomOffset);

class TEMPLATE_SET {
 public:
  TEMPLATE_SET();
  void Clear();
  // The image for code (a later image for the same code wins).
  void Add(int32_t code, const TEMPLATE_IMAGE& image);
  // Orders the codes above 0xFFFF for lookups; after the last Add.
  void Finish();
  // Null for 0xFFFF, -1 and codes without an image.
  const TEMPLATE_IMAGE* Find(int32_t code) const;
  size_t Count() const { return images.size(); }

 private:
  std::vector<TEMPLATE_IMAGE> images;
  std::vector<uint16_t> map;                       // 65536 entries, 0xFFFF none
  std::vector<std::pair<int32_t, int32_t>> high;  // (code, image index)
};

// The background-byte bit-mask coding: the background byte, (n + 7) / 8
// mask bytes, then the literals of the set mask bits (bit 7 - i % 8 of mask
// byte i / 8). Decompress fills exactly n bytes and answers 0, or -1 when
// the coded block is shorter than its mask and literals need.
namespace CStCompression {
int32_t Decompress(std::span<const uint8_t> coded, uint8_t* out, size_t n);
// From the second byte up, each byte XORed with the restored one before it.
void DeltaDecode(uint8_t* data, size_t n);
}  // namespace CStCompression

// One glyph of the compressed file.
struct TEMPLATE_GLYPH {
  int32_t code = 0;
  uint8_t bytesPerRow = 0;
  int8_t bottomOffset = 0;
  uint8_t width = 0;
  uint8_t height = 0;
  size_t bitmap = 0;  // offset of its rows in the pool
};

// The reader of the compressed template file.
class STemplateFont {
 public:
  virtual ~STemplateFont() = default;
  // 1 when the whole file was read, else 0 (and nothing is kept).
  int32_t Read(const char* path);
  int32_t ReadBytes(std::span<const uint8_t> bytes);

  uint32_t version = 1;
  std::vector<std::string> texts;  // the three texts, then the further ones
  std::vector<TEMPLATE_GLYPH> glyphs;
  std::vector<uint8_t> pool;
};

// True when the file opens and begins with "QVNwTmpl".
bool IsTemplateFile(const char* path);

// Loads the folder's template file ("data/template5.dat"), or, with bit 4 of
// chartStyle, the BDF file bdfPath, which is not read yet: message gets
// 64206 and the folder's file is taken (chartStyle loses bit 4). A
// compressed file that cannot be read sets message 64204. 1 when a set was
// loaded.
int32_t LoadTemplateFont(const char* folder, TEMPLATE_SET& set, int32_t& chartStyle, const char* bdfPath,
                         int32_t* message);

// The plain template file: per image a little-endian uint16 code and the
// 72 bytes. Codes above 0xFFFF cannot be held and are left out. 0, or
// SaveFileSafely's negative code.
int32_t WritePlainTemplateFile(const char* path, const std::vector<std::pair<int32_t, TEMPLATE_IMAGE>>& records);

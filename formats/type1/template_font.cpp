// The template font and its codecs (see template_font.h).
#include "formats/type1/template_font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "model/base/bounded_count.h"
#include "platform/core/file_helpers.h"

namespace {

// The eight bytes that open a compressed template file; there is no terminating zero, so every
// check compares exactly eight bytes with memcmp.
constexpr char kMagic[8] = {'Q', 'V', 'N', 'w', 'T', 'm', 'p', 'l'};
constexpr int32_t kMessageCompressed = 64204;
constexpr int32_t kMessageNoBdf = 64206;

// Sets opened apart from the result, so a caller can tell a file that would not open from one that
// opened but is empty.
std::vector<uint8_t> ReadWholeFile(const char* path, bool* opened) {
  std::ifstream in(path, std::ios::binary);
  *opened = bool(in);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A cursor that never reads past its bytes.
struct CURSOR {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  bool ok = true;

  size_t Left() const { return bytes.size() - at; }
  bool Take(size_t n, const uint8_t** out) {
    // Once a read fails, ok stays false and every later Take fails too, so a chain of reads can be
    // checked once at its end.
    if (!ok || n > Left()) return ok = false;
    *out = bytes.data() + at;
    at += n;
    return true;
  }
  // Reads size bytes big-endian, e.g. 01 02 with size 2 gives 0x0102 = 258; answers 0 on a failed
  // read, which only ok tells apart from a real 0.
  uint32_t Big(int32_t size) {
    const uint8_t* p;
    if (!Take(size_t(size), &p)) return 0;
    uint32_t v = 0;
    for (int32_t i = 0; i < size; i++) v = v << 8 | p[i];
    return v;
  }
  uint32_t Little32() {
    const uint8_t* p;
    if (!Take(4, &p)) return 0;
    // The top byte is widened to uint32_t before the shift, since an int shifted left by 24 from a
    // byte of 0x80 or more would overflow.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
  }
  bool Text(std::string& out) {
    // A two-byte big-endian length, then that many bytes; if the length itself cannot be read, ok
    // is already false and the Take below fails.
    const uint32_t n = Big(2);
    const uint8_t* p;
    if (!Take(n, &p)) return false;
    out.assign(reinterpret_cast<const char*>(p), n);
    return true;
  }
};

}  // namespace

void ClearTemplateImage(TEMPLATE_IMAGE& image) { image.fill(0); }

TEMPLATE_IMAGE PlaceTemplatePicture(const uint8_t* rows, int32_t bytesPerRow, int32_t width, int32_t height,
                                    int32_t bottomOffset) {
  TEMPLATE_IMAGE image;
  image.fill(0xFF);
  // Centred across, e.g. width 10 gives left (24 - 10) / 2 = 7; a picture wider than 24 starts at
  // column 0 and is cut at the right edge.
  const int32_t left = std::max(0, (24 - width) / 2);
  // The lowest row lands on row 18 - bottomOffset, e.g. height 12 and offset 0 give top 7, rows 7
  // to 18.
  const int32_t top = 19 - height - bottomOffset;
  for (int32_t r = 0; r < height; r++) {
    const int32_t y = top + r;
    if (y < 0 || y >= 24) continue;
    for (int32_t c = 0; c < width && c < 8 * bytesPerRow; c++) {
      const int32_t x = left + c;
      if (x >= 24) break;
      const bool ink = (rows[size_t(r) * size_t(bytesPerRow) + size_t(c / 8)] >> (7 - c % 8)) & 1;
      // Each image row is three bytes; ink clears a bit of the all-paper 0xFF start, since 0 means
      // ink.
      if (ink) image[size_t(y * 3 + x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
    }
  }
  return image;
}

// All 65536 codes start with no image.
TEMPLATE_SET::TEMPLATE_SET() : map(65536, 0xFFFF) {}

void TEMPLATE_SET::Clear() {
  images.clear();
  std::fill(map.begin(), map.end(), uint16_t(0xFFFF));
  high.clear();
}

void TEMPLATE_SET::Add(int32_t code, const TEMPLATE_IMAGE& image) {
  // 0xFFFF marks an empty map entry, so that code can never be stored.
  if (code < 0 || code == 0xFFFF) return;
  const int32_t index = int32_t(images.size());
  if (code <= 0xFFFF) {
    // The map holds 16-bit indexes; 0xFFFF means none.
    if (index >= 0xFFFF) return;
    map[size_t(code)] = uint16_t(index);
  } else {
    high.push_back({code, index});
  }
  images.push_back(image);
}

void TEMPLATE_SET::Finish() {
  // A stable sort keeps equal codes in the order they were added, which lets Find take the last of
  // them.
  std::stable_sort(high.begin(), high.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  images.shrink_to_fit();
}

const TEMPLATE_IMAGE* TEMPLATE_SET::Find(int32_t code) const {
  if (code < 0 || code == 0xFFFF) return nullptr;
  // Lookups above 0xFFFF are right only after Finish has sorted high.
  if (code < 0xFFFF) {
    const uint16_t index = map[size_t(code)];
    return index == 0xFFFF ? nullptr : &images[index];
  }
  // The last of equal codes wins, as in the map.
  auto it = std::upper_bound(high.begin(), high.end(), code, [](int32_t c, const auto& p) { return c < p.first; });
  if (it == high.begin() || (it - 1)->first != code) return nullptr;
  return &images[size_t((it - 1)->second)];
}

int32_t CStCompression::Decompress(std::span<const uint8_t> coded, uint8_t* out, size_t n) {
  const size_t maskBytes = (n + 7) / 8;
  // Example with n 3: coded {0x20, 0xA0, 0x41, 0x42} gives {0x41, 0x20, 0x42}, as mask bits 7 and
  // 5 take the literals and bit 6 the background; bytes after the last literal used are ignored.
  if (coded.size() < 1 + maskBytes) return -1;
  const uint8_t background = coded[0];
  size_t literal = 1 + maskBytes;
  for (size_t i = 0; i < n; i++) {
    if ((coded[1 + i / 8] >> (7 - i % 8)) & 1) {
      if (literal >= coded.size()) return -1;
      out[i] = coded[literal++];
    } else {
      out[i] = background;
    }
  }
  return 0;
}

void CStCompression::DeltaDecode(uint8_t* data, size_t n) {
  // Running XOR in ascending order, so each byte is undone against an already restored one: {1, 3,
  // 4} becomes {1, 2, 6}.
  for (size_t i = 1; i < n; i++) data[i] ^= data[i - 1];
}

int32_t STemplateFont::Read(const char* path) {
  bool opened = false;
  const std::vector<uint8_t> bytes = ReadWholeFile(path, &opened);
  return opened ? ReadBytes(bytes) : 0;
}

int32_t STemplateFont::ReadBytes(std::span<const uint8_t> bytes) {
  CURSOR c{bytes};
  const uint8_t* p;
  if (!c.Take(8, &p) || std::memcmp(p, kMagic, 8) != 0) return 0;
  // Everything is read into made and moved into this object only at the end, so a failed read
  // keeps what was here.
  STemplateFont made;
  made.version = c.Big(4);
  for (int32_t i = 0; i < 3; i++) {
    std::string text;
    if (!c.Text(text)) return 0;
    made.texts.push_back(std::move(text));
  }
  if (!c.Take(2, &p)) return 0;
  // A negative count is checked as 0 and its loop runs no times.
  const int32_t more = int16_t(c.Big(2));
  // Each further text takes at least its two length bytes.
  if (!c.ok || !CountFits(more < 0 ? 0 : more, 2, int64_t(c.Left()), 32767)) return 0;
  for (int32_t i = 0; i < more; i++) {
    std::string text;
    if (!c.Text(text)) return 0;
    made.texts.push_back(std::move(text));
  }
  const uint32_t count = c.Big(4);
  // Four bytes are skipped; a file with no glyphs is refused.
  if (!c.Take(4, &p) || count == 0) return 0;
  // The glyph table is coded in at least one mask bit a byte: ten bytes a
  // glyph take at least ten bits of the file.
  const uint32_t tableSize = c.Little32();
  if (!c.ok || tableSize > c.Left() || !CountFits(count, 1, int64_t(tableSize), 1 << 24)) return 0;
  const uint8_t* table;
  c.Take(tableSize, &table);
  // Ten planes of count bytes each: plane k holds byte k of every glyph; planes 5 and 9 are not
  // read below.
  std::vector<uint8_t> planes(size_t(count) * 10);
  if (CStCompression::Decompress({table, tableSize}, planes.data(), planes.size()) != 0) return 0;
  // The delta runs over the whole buffer, across plane boundaries, as one stream.
  CStCompression::DeltaDecode(planes.data(), planes.size());
  const size_t n = count;
  made.glyphs.resize(n);
  uint64_t total = 0;
  for (size_t g = 0; g < n; g++) {
    TEMPLATE_GLYPH& glyph = made.glyphs[g];
    // Planes 0 to 3 give the code big-endian, e.g. bytes 00 00 00 41 give 0x41.
    glyph.code = int32_t(uint32_t(planes[g]) << 24 | uint32_t(planes[n + g]) << 16 | uint32_t(planes[2 * n + g]) << 8 |
                         planes[3 * n + g]);
    glyph.bytesPerRow = planes[4 * n + g];
    glyph.bottomOffset = int8_t(planes[6 * n + g]);
    glyph.width = planes[7 * n + g];
    glyph.height = planes[8 * n + g];
    // Glyphs without rows take no pool bytes and keep bitmap 0.
    if (glyph.bytesPerRow != 0) total += uint64_t(glyph.bytesPerRow) * glyph.height;
  }
  const uint32_t bitmapSize = c.Little32();
  if (!c.ok || bitmapSize > c.Left()) return 0;
  // Every pool byte takes a mask bit of the coded bitmaps.
  if (total > uint64_t(bitmapSize) * 8) return 0;
  const uint8_t* bitmaps;
  c.Take(bitmapSize, &bitmaps);
  made.pool.resize(size_t(total));
  if (CStCompression::Decompress({bitmaps, bitmapSize}, made.pool.data(), made.pool.size()) != 0) return 0;
  size_t at = 0;
  for (TEMPLATE_GLYPH& glyph : made.glyphs) {
    if (glyph.bytesPerRow == 0) continue;
    glyph.bitmap = at;
    uint8_t* rows = made.pool.data() + at;
    // Each row after the first was coded as its XOR with the row above, so rows are restored top
    // down.
    for (size_t r = 1; r < glyph.height; r++)
      for (size_t k = 0; k < glyph.bytesPerRow; k++) rows[r * glyph.bytesPerRow + k] ^= rows[(r - 1) * glyph.bytesPerRow + k];
    at += size_t(glyph.bytesPerRow) * glyph.height;
  }
  version = made.version;
  texts = std::move(made.texts);
  glyphs = std::move(made.glyphs);
  pool = std::move(made.pool);
  return 1;
}

bool IsTemplateFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  char head[8];
  return in && in.read(head, 8) && std::memcmp(head, kMagic, 8) == 0;
}

int32_t LoadTemplateFont(const char* folder, TEMPLATE_SET& set, int32_t& chartStyle, const char* bdfPath,
                         int32_t* message) {
  if (message != nullptr) *message = 0;
  std::string path = std::string(folder != nullptr ? folder : "");
  // e.g. folder "fonts" gives "fonts/data/template5.dat"; a null or empty folder gives
  // "data/template5.dat".
  if (!path.empty() && path.back() != '/') path += '/';
  path += "data/template5.dat";
  if ((chartStyle & 4) && bdfPath != nullptr && bdfPath[0] != '\0') {
    // BDF fonts are not read yet: the folder's own file is taken instead.
    if (message != nullptr) *message = kMessageNoBdf;
    chartStyle &= ~4;
  }
  bool opened = false;
  const std::vector<uint8_t> bytes = ReadWholeFile(path.c_str(), &opened);
  // Only a file that did not open leaves the set as it was; from here on it is cleared, so any
  // later failure leaves it empty.
  if (!opened) return 0;
  set.Clear();
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kMagic, 8) == 0) {
    STemplateFont font;
    if (!font.ReadBytes(bytes)) {
      if (message != nullptr) *message = kMessageCompressed;
      return 0;
    }
    for (const TEMPLATE_GLYPH& g : font.glyphs) {
      // Codes -1 and 0xFFFF have no place in the set, and glyphs without rows have no picture.
      if (g.bytesPerRow == 0 || g.code == -1 || g.code == 0xFFFF) continue;
      set.Add(g.code, PlaceTemplatePicture(font.pool.data() + g.bitmap, g.bytesPerRow, g.width, g.height,
                                           g.bottomOffset));
    }
    set.Finish();
    return 1;
  }
  if (bytes.empty()) return 0;
  // Records of 74 bytes: a little-endian code, then the 72 image bytes; a short tail after the
  // last whole record is ignored.
  for (size_t at = 0; at + 74 <= bytes.size(); at += 74) {
    TEMPLATE_IMAGE image;
    std::copy(bytes.begin() + long(at) + 2, bytes.begin() + long(at) + 74, image.begin());
    // e.g. bytes 41 00 give code 0x41.
    set.Add(bytes[at] | bytes[at + 1] << 8, image);
  }
  set.Finish();
  return 1;
}

int32_t WritePlainTemplateFile(const char* path, const std::vector<std::pair<int32_t, TEMPLATE_IMAGE>>& records) {
  std::string bytes;
  for (const auto& [code, image] : records) {
    // Only codes that fit the two code bytes are written, keeping each record at the 74 bytes the
    // reader steps by.
    if (code < 0 || code > 0xFFFF) continue;
    bytes += char(code & 0xFF);
    bytes += char(code >> 8);
    bytes.append(reinterpret_cast<const char*>(image.data()), image.size());
  }
  return SaveFileSafely(path, bytes);
}

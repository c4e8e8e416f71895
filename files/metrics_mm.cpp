// The multiple-master metrics files: the binary .mmm written from and read
// back into a font, and the text .amm with its per-master AFM files (see
// metrics_mm.h).
#include "files/metrics_mm.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "files/generation_helpers.h"
#include "files/metrics_data.h"
#include "files/metrics_internal.h"
#include "model/base/bounded_count.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "platform/core/file_helpers.h"

using namespace metrics_detail;

namespace {

// Writes exactly size bytes: at most size - 1 characters, then zeros, so the field always ends
// with a zero; "001.002" in an 8-byte field keeps one zero.
void PutText(std::string& out, const std::string& text, size_t size) {
  std::string field = text.substr(0, size - 1);
  field.resize(size, '\0');
  out += field;
}
// Overwrites two bytes already in out, filling slots reserved earlier; at + 1 must lie inside the
// string.
void Set16(std::string& out, size_t at, int32_t v) {
  out[at] = char(uint32_t(v) & 0xFF);
  out[at + 1] = char((uint32_t(v) >> 8) & 0xFF);
}
void Set32(std::string& out, size_t at, uint32_t v) {
  Set16(out, at, int32_t(v & 0xFFFF));
  Set16(out, at + 2, int32_t(v >> 16));
}
void PadTo(std::string& out, size_t multiple) {
  while (out.size() % multiple != 0) out += '\0';
}
// A real as Fixed 16.16, rounded to nearest with halves toward minus infinity.
int32_t ToFixed(double v) { return int32_t(std::clamp(std::ceil(v * 65536.0 - 0.5), -2147483648.0, 2147483647.0)); }
// Saturates rather than wraps: 40000 becomes 32767.
int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

// Folds only ASCII lowercase letters.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return text;
}

// 1 without a design space, else its master count held to 1 to 16.
int32_t Masters(const FONT& font) {
  return font.design_space != nullptr ? std::clamp(font.design_space->master_count, 1, 16) : 1;
}

WEIGHTVECTOR SingleMaster(int32_t masters, int32_t m) {
  WEIGHTVECTOR w(masters);
  w.SetSingleMaster(m);
  return w;
}

}  // namespace

// Returns -2 when the font has no encoding, else 0 with the whole file in out. UpdateMasterBounds
// and UpdateMasterWidths run before any master value is read. A 56-byte offset table at 320 closes
// a 376-byte header, and the body sections that follow record their offsets in that table as they
// are written.
int32_t FormatMMM(FONT& font, const char* path, std::string& out) {
  out.clear();
  if (font.encoding == nullptr) return -2;
  font.UpdateMasterBounds(-1, 1, 1);
  font.UpdateMasterWidths(-1);
  const int32_t Q = Masters(font);
  const MM_DESIGN_SPACE* space = font.design_space;
  const int32_t R = space != nullptr ? std::clamp(space->axis_count, 0, 4) : 0;
  // Codes.
  ENCODING working;
  // Encoding ids 1 and 2 use table 8, the table ReadMMMBytes always decodes codes with.
  FillEncoding(font.encoding_id == 1 || font.encoding_id == 2 ? 8 : font.encoding_id, &working, font.saved_encoding);
  std::unordered_map<std::string, int32_t> slotOf;
  // Walking the slots downward lets the lowest slot win when a name appears more than once.
  for (int32_t s = working.names.count - 1; s >= 0; s--)
    if (const char* name = working.GetName(s)) slotOf[name] = s;
  int32_t codeGlyph[256];
  std::fill(std::begin(codeGlyph), std::end(codeGlyph), -1);
  std::vector<int32_t> codeOf(size_t(font.GlyphCount()), -1);
  std::vector<int32_t> uncodedIndex(size_t(font.GlyphCount()), -1);
  std::vector<int32_t> uncoded;
  std::string pool;
  for (int32_t g = 0; g < font.GlyphCount(); g++) {
    const GLYPH* glyph = font.GetGlyph(g);
    if (glyph == nullptr || glyph->name == nullptr || std::strcmp(glyph->name, ".notdef") == 0) continue;
    const auto it = slotOf.find(glyph->name);
    // Slot 0 and slots from 256 up are never coded. A later glyph with the same slot takes it
    // over, and the earlier glyph loses its code without joining the uncoded list.
    if (it != slotOf.end() && it->second > 0 && it->second < 256) {
      if (codeGlyph[it->second] >= 0) codeOf[size_t(codeGlyph[it->second])] = -1;
      codeGlyph[it->second] = g;
      codeOf[size_t(g)] = it->second;
    } else if (uncoded.size() < 0xFFFF && pool.size() + std::strlen(glyph->name) + 1 <= 0xFFFF) {
      // The counts are 16-bit fields: glyphs past them stay out of the file.
      uncodedIndex[size_t(g)] = int32_t(uncoded.size());
      uncoded.push_back(g);
      pool += glyph->name;
      pool += '\0';
    }
  }
  // With no coded glyph, first stays 255 and last 0, so O is 0. Slot 0 is never coded, so
  // otherwise first is at least 1. Glyphs on codes 32 to 126 give O = 95.
  int32_t first = 255, last = 0;
  for (int32_t c = 0; c <= 254; c++)
    if (codeGlyph[c] >= 0) {
      first = c;
      break;
    }
  for (int32_t c = 255; c >= 1; c--)
    if (codeGlyph[c] >= 0) {
      last = c;
      break;
    }
  const int32_t O = std::max(0, last - first + 1);
  const int32_t G = int32_t(uncoded.size());
  int32_t defaultCode = 0;
  // The first of these names that the font has ends the search, even when its glyph is uncoded,
  // which leaves 0. The code is stored relative to first, so space on 32 with first 32 gives 0.
  for (const char* name : {static_cast<const char*>(font.default_character), "space", "bullet", "middot", "periodcentered"}) {
    int32_t g = -1;
    if (name == nullptr || !font.FindGlyph(name, &g) || g < 0) continue;
    if (codeOf[size_t(g)] >= 0) defaultCode = codeOf[size_t(g)] - first;
    break;
  }
  // Pairs: (left, right, glyph, pair index).
  struct PAIR {
    int32_t left, right, glyph, pair;
  };
  std::vector<PAIR> coded, uncodedPairs;
  // Coded pairs store both sides as codes, one byte each in the file, and keep the glyph and pair
  // index for the per-master value lookup. Pairs whose right glyph is uncoded are dropped, as are
  // pairs past 0xFFFF.
  for (int32_t c = first; c <= last; c++) {
    const GLYPH* glyph = font.GetGlyph(codeGlyph[c]);
    if (glyph == nullptr || glyph->kernValues == nullptr) continue;
    for (int32_t p = 0; p < glyph->kernPairs.count && coded.size() < 0xFFFF; p++) {
      const int32_t r = glyph->kernPairs.data[p];
      if (r >= 0 && r < font.GlyphCount() && codeOf[size_t(r)] >= 0) coded.push_back({c, codeOf[size_t(r)], codeGlyph[c], p});
    }
  }
  // Uncoded pairs use indices into the uncoded list, so both sides must be uncoded glyphs.
  for (int32_t u = 0; u < G; u++) {
    const GLYPH* glyph = font.GetGlyph(uncoded[size_t(u)]);
    if (glyph == nullptr || glyph->kernValues == nullptr) continue;
    for (int32_t p = 0; p < glyph->kernPairs.count && uncodedPairs.size() < 0xFFFF; p++) {
      const int32_t r = glyph->kernPairs.data[p];
      if (r >= 0 && r < font.GlyphCount() && uncodedIndex[size_t(r)] >= 0)
        uncodedPairs.push_back({u, uncodedIndex[size_t(r)], uncoded[size_t(u)], p});
    }
  }
  const int32_t Y = int32_t(coded.size());
  const int32_t Z = int32_t(uncodedPairs.size());
  // Instances: the default position, then the font's that differ.
  std::vector<std::array<double, 4>> positions;
  {
    // The default position is rounded to integers. Instances compare only on their first R
    // coordinates, so one that equals any earlier position is dropped.
    double design[4] = {};
    if (space != nullptr) space->WeightsToDesign(font.info.weight_vector, design);
    std::array<double, 4> p{};
    for (int32_t a = 0; a < 4; a++) p[size_t(a)] = RoundToInt(design[a]);
    positions.push_back(p);
    for (int32_t i = 0; i < font.instances.count && positions.size() < 0xFFFF; i++) {
      std::array<double, 4> q{};
      for (int32_t a = 0; a < 4; a++) q[size_t(a)] = font.instances.data[i].coordinates[a];
      bool same = false;
      for (const auto& known : positions) {
        bool equal = true;
        for (int32_t a = 0; a < R; a++) equal = equal && known[size_t(a)] == q[size_t(a)];
        same = same || equal;
      }
      if (!same) positions.push_back(q);
    }
  }
  const int32_t I = int32_t(positions.size());
  // Header.
  const FONT_INFO& info = font.info;
  out.reserve(4096);
  Put16(out, 263);
  Put16(out, 3 + (info.is_fixed_pitch ? 8 : 0) + (info.panose[1] == 4 || info.panose[1] == 5 ? 4 : 0));
  PutText(out, FitText(info.copyright, 72), 72);
  {
    char version[16];
    // Each part is taken modulo 1000 and written as three digits: 1 and 5 give "001.005".
    std::snprintf(version, sizeof version, "%03u.%03u", unsigned(info.version_major % 1000),
                  unsigned(info.version_minor % 1000));
    PutText(out, version, 8);
  }
  PutText(out, FirstSet({info.font_name, info.family_name, info.pref_family_name}), 80);
  uint32_t style = 0;
  if (space != nullptr && R > 0) {
    if (space->FindAxis("weight") >= 0) style |= 0x0200;
    if (space->FindAxis("serif") >= 0) style |= 0x0400;
    if (space->FindAxis("italic") >= 0) style |= 0x0100;
  }
  if (info.panose[2] >= 2 && info.panose[2] <= 10) style |= 0x0004;
  if (info.font_style & 0x01) style |= 0x0001;
  Put16(out, int32_t(style));
  // Ids 0 to 5 go to the high nibble, so 3 gives 0x30. ReadMMMBytes reads a nibble of 1 to 5 back
  // and maps anything else to 0.
  Put8(out, uint32_t(info.ms_id >= 0 && info.ms_id <= 5 ? info.ms_id * 16 : 0));
  Put8(out, 0);
  Put16(out, info.ms_charset);
  Put16(out, first);
  Put16(out, last);
  Put16(out, defaultCode);
  Put16(out, 0);
  Put16(out, Y);
  Put16(out, 0);
  Put16(out, G);
  Put16(out, int32_t(pool.size()));
  Put16(out, Z);
  Put16(out, info.upm);
  Put16(out, info.upm);
  Put32(out, 644);
  Put16(out, R);
  Put16(out, Q);
  Put16(out, I);
  {
    std::string extension;
    // Only a dot after the last slash starts an extension, cut to 4 characters with the dot:
    // "x.abcdef" gives ".abc", and "dir.d/x" gives none.
    const char* dot = path != nullptr ? std::strrchr(path, '.') : nullptr;
    const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
    if (dot != nullptr && (slash == nullptr || dot > slash)) extension = std::string(dot).substr(0, 4);
    std::string field = extension;
    field.resize(5, '\0');
    out += field;
  }
  Put8(out, 0);
  // ShortenName gets 27 for a single master, else 7.
  PutText(out, ShortenName(FirstSet({info.menu_name, info.family_name, info.pref_family_name, info.font_name}),
                           Q == 1 ? 27 : 7),
          32);
  out.append(80, '\0');
  // As sections are written, the table at 320 gets the offsets of the name pool (+0), coded pairs
  // (+4), uncoded pairs (+8), axes (+20), masters (+24) and instance names (+28). Other slots stay
  // zero, as does the slot of any empty section.
  const size_t offsetsAt = out.size();  // 320
  out.append(56, '\0');
  // Body.
  if (G > 0) {
    Set32(out, offsetsAt, uint32_t(out.size()));
    out += pool;
  }
  // Coded pairs start on an even offset, and the uncoded pairs and the axis table on multiples of
  // 4.
  PadTo(out, 2);
  if (Y > 0) {
    Set32(out, offsetsAt + 4, uint32_t(out.size()));
    for (const PAIR& p : coded) {
      Put8(out, uint32_t(p.left));
      Put8(out, uint32_t(p.right));
    }
  }
  PadTo(out, 4);
  if (Z > 0) {
    Set32(out, offsetsAt + 8, uint32_t(out.size()));
    for (const PAIR& p : uncodedPairs) {
      Put16(out, p.left);
      Put16(out, p.right);
    }
  }
  PadTo(out, 4);
  // Axes.
  Set32(out, offsetsAt + 20, uint32_t(out.size()));
  {
    // Axis offsets count from the table's start and skip its 4 * R offset bytes; R = 2 with map
    // sizes 2 and 3 gives 8 and 132.
    uint32_t at = 4 * uint32_t(R);
    for (int32_t a = 0; a < R; a++) {
      Put32(out, at);
      at += 108 + 8 * uint32_t(space->map_size[a]);
    }
    for (int32_t a = 0; a < R; a++) {
      const MM_AXIS& axis = *space->axes[a];
      const int32_t n = std::clamp(space->map_size[a], 0, 10);
      // Each record holds its size, the type at +2, the name at +34, the short name at +66, the
      // first and last design values at +72 and +74, the point count at +76, zeros, then the
      // points offset 108 at +100. Each point is a design value, two zero bytes and a Fixed mapped
      // value.
      Put16(out, 108 + 8 * n);
      PutText(out, axis.type, 32);
      PutText(out, axis.name, 32);
      // A space, at most three lowercased characters, a space and a zero: "Wght" becomes " wgh ".
      // ReadMMMBytes strips the spaces again.
      std::string shortName = " " + std::string(axis.short_name).substr(0, 3) + " ";
      for (char& c : shortName)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
      shortName.resize(6, '\0');
      out += shortName;
      Put16(out, Clamp16(int64_t(space->design_map[a][0].x)));
      Put16(out, Clamp16(int64_t(space->design_map[a][std::max(0, n - 1)].x)));
      Put16(out, n);
      out.append(22, '\0');
      Put32(out, 108);
      Put32(out, 0);
      for (int32_t i = 0; i < n; i++) {
        Put16(out, Clamp16(int64_t(space->design_map[a][i].x)));
        Put16(out, 0);
        // ToFixed turns 0.5 into 32768 and settles a half-unit tie downward, so 2.5/65536 becomes
        // 2 and -2.5/65536 becomes -3.
        Put32(out, uint32_t(ToFixed(space->design_map[a][i].y)));
      }
    }
  }
  // Masters.
  Set32(out, offsetsAt + 24, uint32_t(out.size()));
  // Each master record is 152 fixed bytes, R Fixed coordinates, R 16-bit design values, and one
  // 16-bit value per coded width, uncoded width and pair. The records follow Q offsets counted
  // from the table's start; Q = 2, R = 1, O = 95, G = 3, Y = 10 and Z = 0 give a block of 374 and
  // offsets 8 and 382.
  const uint32_t block = 152 + 4 * uint32_t(R) + 2 * uint32_t(R) + 2 * uint32_t(O + G + Y + Z);
  for (int32_t m = 0; m < Q; m++) Put32(out, 4 * uint32_t(Q) + block * uint32_t(m));
  for (int32_t m = 0; m < Q; m++) {
    const PS_HINTING& h = font.hinting_sets.masters[m];
    for (int32_t v : {int32_t(h.bbox.left), int32_t(h.bbox.top), int32_t(h.bbox.right), int32_t(h.bbox.bottom)})
      Put16(out, v);
    for (double v : h.font_matrix) Put32(out, uint32_t(ToFixed(v)));
    const int32_t upm = std::max<int32_t>(1, info.upm);
    // With upm 1000, bottom 900 and top -250, the sum is 900 + 250 - 1000 = 150, which scales to
    // 150 per thousand; a sum under upm gives 0.
    const int32_t leading =
        RoundToInt(std::max(0, h.bbox.bottom + std::max(0, -int32_t(h.bbox.top)) - upm) * 1000.0 / upm);
    // These are written as clamped 16-bit values, so the ascender lands at +32, cap height at +42,
    // x height at +44 and the negated descender at +48, where ReadMMMBytes reads them.
    for (int32_t v : {h.ascender, leading, h.force_bold ? 800 : 400, h.average_width, h.max_width, h.cap_height,
                      h.x_height, h.ascender, -h.descender, 0, h.std_vstem, 0, h.std_hstem, 0, -500, 250, 500, 500,
                      -int32_t(info.underline_position), int32_t(info.underline_thickness), 50, 100, 25, 25,
                      RoundToInt((h.x_height - info.underline_thickness) / 2.0), int32_t(info.underline_thickness)})
      Put16(out, Clamp16(v));
    out.append(40, '\0');
    // Offsets inside the record count from its start, and an empty section gets offset 0.
    const uint32_t widthsAt = 152 + 6 * uint32_t(R);
    Put32(out, 152);
    Put32(out, 152 + 4 * uint32_t(R));
    Put32(out, widthsAt);
    Put32(out, G > 0 ? widthsAt + 2 * uint32_t(O) : 0);
    Put32(out, Y > 0 ? widthsAt + 2 * uint32_t(O + G) : 0);
    Put32(out, Z > 0 ? widthsAt + 2 * uint32_t(O + G + Y) : 0);
    Put32(out, 0);
    double design[4] = {};
    // Design values of master m come from a weight vector with only that master. When written,
    // they are truncated toward zero and clamped to 16 bits.
    if (space != nullptr) space->WeightsToDesign(SingleMaster(Q, m), design);
    for (int32_t a = 0; a < R; a++) Put32(out, uint32_t(ToFixed(space->masters[m].coordinates[a])));
    for (int32_t a = 0; a < R; a++) Put16(out, Clamp16(int64_t(design[a])));
    auto width = [&](int32_t g) {
      const GLYPH* glyph = font.GetGlyph(g);
      // A glyph with fewer masters reuses its last one, and a missing glyph gives the average
      // width. Codes between first and last that have no glyph get the average width as well.
      return glyph != nullptr ? int32_t(glyph->advance[std::min(m, glyph->masterCount - 1)].x) : h.average_width;
    };
    for (int32_t c = first; c <= last; c++) Put16(out, codeGlyph[c] >= 0 ? width(codeGlyph[c]) : Clamp16(h.average_width));
    for (int32_t g : uncoded) Put16(out, width(g));
    // Values sit in rows of multiplicity entries per pair. Master m reads entry min(m,
    // min(masterCount, stride) - 1), so with stride 2, master 3 reads entry 1 of the row.
    auto value = [&](const PAIR& p) {
      const GLYPH* glyph = font.GetGlyph(p.glyph);
      const int32_t masters = glyph->masterCount;
      const int32_t stride = glyph->kernValues->multiplicity;
      return int32_t(glyph->kernValues->data[size_t(p.pair) * size_t(stride) + size_t(std::min(m, std::min(masters, stride) - 1))]);
    };
    for (const PAIR& p : coded) Put16(out, value(p));
    for (const PAIR& p : uncodedPairs) Put16(out, value(p));
  }
  // Instance names.
  Set32(out, offsetsAt + 28, uint32_t(out.size()));
  // Each position is turned into weights and a name joined by spaces, then uppercased into a
  // 32-byte field; without a design space the name is empty.
  for (const auto& p : positions) {
    WEIGHTVECTOR w(Q);
    char name[64] = {};
    if (space != nullptr) {
      space->DesignToWeights(p.data(), w);
      font.design_space->MakeInstanceName(name, sizeof name, nullptr, w, " ");
    }
    PutText(out, Upper(name), 32);
  }
  return 0;
}

// Returns FormatMMM's -2 for a font without encoding, 1 for a null path or a failed save, else 0.
int32_t WriteMMM(FONT& font, const char* path) {
  if (path == nullptr) return 1;
  std::string bytes;
  const int32_t result = FormatMMM(font, path, bytes);
  if (result != 0) return result;
  return SaveFileSafely(path, bytes) == kSaveFileOk ? 0 : 1;
}

namespace {

// Keeps a reference, so the string must outlive it. Has is written so that at + n cannot overflow,
// and the readers assume Has has already covered their bytes.
class MMM_BYTES {
 public:
  explicit MMM_BYTES(const std::string& b) : b_(b) {}
  bool Has(uint64_t at, uint64_t n) const { return at <= b_.size() && n <= b_.size() - at; }
  uint32_t U8(uint64_t at) const { return uint8_t(b_[size_t(at)]); }
  uint32_t U16(uint64_t at) const { return U8(at) | (U8(at + 1) << 8); }
  int32_t S16(uint64_t at) const { return int16_t(uint16_t(U16(at))); }
  uint32_t U32(uint64_t at) const { return U16(at) | (U16(at + 2) << 16); }
  int32_t S32(uint64_t at) const { return int32_t(U32(at)); }
  // A zero-terminated text inside a field of size bytes.
  std::string Field(uint64_t at, size_t size) const {
    std::string text = b_.substr(size_t(at), size);
    const size_t end = text.find('\0');
    return end == std::string::npos ? text : text.substr(0, end);
  }
  int64_t size() const { return int64_t(b_.size()); }

 private:
  const std::string& b_;
};

// A new pair with one value per master.
void AppendPair(GLYPH& glyph, int32_t right, const std::vector<int16_t>& row) {
  // When the kerning array's multiplicity is not the glyph's clamped master count, ClearKerning
  // runs before a fresh array is made, so the glyph's earlier pairs are gone. Values past the
  // row's length are zero.
  const int32_t k = std::clamp(glyph.masterCount, 1, 16);
  if (glyph.kernValues == nullptr || glyph.kernValues->multiplicity != k) {
    glyph.ClearKerning();
    glyph.kernValues = std::make_unique<EXARRAY<int16_t>>(k);
  }
  int16_t values[16] = {};
  for (int32_t m = 0; m < k && m < int32_t(row.size()); m++) values[m] = row[size_t(m)];
  glyph.kernPairs.Append(&right, 1);
  glyph.kernValues->Append(values, 1);
}

// Everything a file holds, checked before any of it reaches the font.
struct MMM_AXIS {
  std::string type, name, shortName;
  int32_t firstValue = 0, lastValue = 0;
  // Each point pairs a design value with its Fixed value converted to a real.
  std::vector<std::pair<int32_t, double>> points;
};
struct MMM_MASTER {
  uint64_t at = 0;  // the record's offset
  double coordinates[4] = {};
  uint64_t widths = 0, uncodedWidths = 0, codedValues = 0, uncodedValues = 0;
};

}  // namespace

// Returns -1 with error filled on any bad field, before the font is touched. Once every check
// passes, the flags select what is applied: 0x08 the menu name, charset, ms_id and master heights,
// 0x04 the axes and masters, 0x02 the widths, and 0x01 the kerning. Instances are always replaced.
int32_t ReadMMMBytes(FONT& font, const std::string& bytes, uint32_t flags, READ_ERROR* error) {
  const MMM_BYTES f(bytes);
  auto fail = [&](int32_t code, int64_t at, uint32_t reason, int32_t item = -1) {
    if (error != nullptr) error->Set(code, kReadPartFile, -1, at, item, reason);
    return -1;
  };
  if (bytes.empty()) return fail(kReadErrorBadData, 0, kReasonMetricsEmpty);
  if (!f.Has(0, 376)) return fail(kReadErrorCut, f.size(), kReasonMetricsShortHeader);
  const int32_t R = int32_t(f.U16(196));
  const int32_t Q = int32_t(f.U16(198));
  const int32_t I = int32_t(f.U16(200));
  // The file's master count must equal the font's, and with axes it must be 2 to the R, so R = 2
  // needs Q = 4.
  if (Q != Masters(font)) return fail(kReadErrorBadData, 198, kReasonMetricsMasterCount);
  if (R > 4 || (R > 0 && Q != (1 << R)) || Q > 16) return fail(kReadErrorBadData, 196, kReasonMetricsCounts);
  const int32_t first = int32_t(f.U16(170));
  const int32_t last = int32_t(f.U16(172));
  const int32_t O = std::max(0, last - first + 1);
  const int32_t Y = int32_t(f.U16(178));
  const int32_t G = int32_t(f.U16(182));
  const int32_t poolSize = int32_t(f.U16(184));
  const int32_t Z = int32_t(f.U16(186));
  // Uncoded names.
  std::vector<std::string> names;
  // The pool must hold G zero-terminated names within poolSize bytes; a missing terminator fails.
  if (G > 0) {
    const uint64_t at = f.U32(320);
    if (!f.Has(at, uint64_t(poolSize))) return fail(kReadErrorBadData, 320, kReasonMetricsNamePool);
    const std::string pool = bytes.substr(size_t(at), size_t(poolSize));
    size_t p = 0;
    while (int32_t(names.size()) < G) {
      const size_t end = pool.find('\0', p);
      if (end == std::string::npos) return fail(kReadErrorBadData, int64_t(at + p), kReasonMetricsNamePool);
      names.push_back(pool.substr(p, end - p));
      p = end + 1;
    }
  }
  const uint64_t codedAt = f.U32(324), uncodedAt = f.U32(328);
  if (Y > 0 && !CountFits(Y, 2, f.size() - int64_t(std::min<uint64_t>(codedAt, uint64_t(f.size())))))
    return fail(kReadErrorBadData, 324, kReasonMetricsPairs);
  if (Y > 0 && !f.Has(codedAt, 2 * uint64_t(Y))) return fail(kReadErrorBadData, 324, kReasonMetricsPairs);
  if (Z > 0 && !f.Has(uncodedAt, 4 * uint64_t(Z))) return fail(kReadErrorBadData, 328, kReasonMetricsPairs);
  // Axes.
  std::vector<MMM_AXIS> axes(static_cast<size_t>(R));
  const uint64_t axisTable = f.U32(340);
  if (R > 0 && !f.Has(axisTable, 4 * uint64_t(R))) return fail(kReadErrorBadData, 340, kReasonMetricsAxisTable);
  for (int32_t a = 0; a < R; a++) {
    // Axis records are found from offsets counted from the axis table, and their points from an
    // offset counted from the record. More than 10 points fail.
    const uint64_t at = axisTable + f.U32(axisTable + 4 * uint64_t(a));
    if (!f.Has(at, 108)) return fail(kReadErrorBadData, int64_t(axisTable + 4 * uint64_t(a)), kReasonMetricsAxisRecord, a);
    const int32_t points = int32_t(f.U16(at + 76));
    const uint64_t pointsAt = at + f.U32(at + 100);
    if (points > 10 || (points > 0 && !f.Has(pointsAt, 8 * uint64_t(points))))
      return fail(kReadErrorBadData, int64_t(at), kReasonMetricsAxisRecord, a);
    MMM_AXIS& axis = axes[size_t(a)];
    axis.type = f.Field(at + 2, 31);
    axis.name = f.Field(at + 34, 31);
    axis.shortName = f.Field(at + 66, 6);
    axis.firstValue = f.S16(at + 72);
    axis.lastValue = f.S16(at + 74);
    for (int32_t i = 0; i < points; i++)
      axis.points.push_back({f.S16(pointsAt + 8 * uint64_t(i)), f.S32(pointsAt + 8 * uint64_t(i) + 4) / 65536.0});
  }
  // Masters.
  std::vector<MMM_MASTER> masters(static_cast<size_t>(Q));
  const uint64_t masterTable = f.U32(344);
  if (!f.Has(masterTable, 4 * uint64_t(Q))) return fail(kReadErrorBadData, 344, kReasonMetricsMasterTable);
  for (int32_t m = 0; m < Q; m++) {
    MMM_MASTER& master = masters[size_t(m)];
    // Master records sit at offsets from the master table, and their section offsets count from
    // the record's start.
    master.at = masterTable + f.U32(masterTable + 4 * uint64_t(m));
    const int64_t named = int64_t(masterTable + 4 * uint64_t(m));
    if (!f.Has(master.at, 152)) return fail(kReadErrorBadData, named, kReasonMetricsMasterRecord, m);
    const uint64_t fixedAt = master.at + f.U32(master.at + 124);
    master.widths = master.at + f.U32(master.at + 132);
    master.uncodedWidths = master.at + f.U32(master.at + 136);
    master.codedValues = master.at + f.U32(master.at + 140);
    master.uncodedValues = master.at + f.U32(master.at + 144);
    if ((R > 0 && !f.Has(fixedAt, 4 * uint64_t(R))) || !f.Has(master.widths, 2 * uint64_t(O)) ||
        (G > 0 && !f.Has(master.uncodedWidths, 2 * uint64_t(G))) ||
        (Y > 0 && !f.Has(master.codedValues, 2 * uint64_t(Y))) ||
        (Z > 0 && !f.Has(master.uncodedValues, 2 * uint64_t(Z))))
      return fail(kReadErrorBadData, int64_t(master.at), kReasonMetricsMasterRecord, m);
    for (int32_t a = 0; a < R; a++) master.coordinates[a] = f.S32(fixedAt + 4 * uint64_t(a)) / 65536.0;
  }
  const uint64_t instancesAt = f.U32(348);
  if (I > 0 && !f.Has(instancesAt, 32 * uint64_t(I))) return fail(kReadErrorBadData, 348, kReasonMetricsCounts);
  // The file is whole: apply it.
  if (flags & 0x08) {
    StrAssign(&font.info.menu_name, f.Field(208, 32).c_str());
    font.info.ms_charset = uint16_t(f.U16(168));
    // A pitch nibble of 1 to 5 becomes ms_id and anything else 0, matching how FormatMMM stores
    // it.
    const uint32_t pitch = f.U8(166) & 0xF0;
    font.info.ms_id = pitch >= 0x10 && pitch <= 0x50 ? int32_t(pitch >> 4) : 0;
  }
  ENCODING codes;
  // Codes are always decoded with table 8. A code whose name the font lacks stays -1, and its
  // widths and pairs are skipped.
  FillEncoding(8, &codes, nullptr);
  std::vector<int32_t> codeGlyph(size_t(O), -1);
  for (int32_t i = 0; i < O; i++) {
    int32_t g = -1;
    if (const char* name = codes.GetName(first + i); name != nullptr && font.FindGlyph(name, &g)) codeGlyph[size_t(i)] = g;
  }
  std::vector<int32_t> uncodedGlyph(size_t(G), -1);
  for (int32_t u = 0; u < G; u++) {
    int32_t g = -1;
    if (font.FindGlyph(names[size_t(u)].c_str(), &g)) uncodedGlyph[size_t(u)] = g;
  }
  // space is non-null here, because R > 0 forces Q to be at least 2, and Q must equal
  // Masters(font), which is 1 without a design space.
  if ((flags & 0x04) && R > 0) {
    MM_DESIGN_SPACE* space = font.design_space;
    space->DeleteAxes();
    space->axis_count = 0;
    for (int32_t a = 0; a < R; a++) {
      const MMM_AXIS& axis = axes[size_t(a)];
      space->axes[a] = new MM_AXIS(axis.name.c_str());
      std::snprintf(space->axes[a]->type, sizeof space->axes[a]->type, "%s", axis.type.c_str());
      std::string shortName = axis.shortName;
      shortName.erase(std::remove(shortName.begin(), shortName.end(), ' '), shortName.end());
      if (!shortName.empty()) std::snprintf(space->axes[a]->short_name, sizeof space->axes[a]->short_name, "%s", shortName.c_str());
      // There are at least two entries. The ends get the first and last values at 0 and 1, then
      // the file's points overwrite from index 0, so three points replace all three entries and no
      // points leave just the ends.
      const int32_t n = std::max<int32_t>(2, int32_t(axis.points.size()));
      space->map_size[a] = n;
      space->design_map[a][0] = {double(axis.firstValue), 0.0};
      space->design_map[a][n - 1] = {double(axis.lastValue), 1.0};
      for (size_t i = 0; i < axis.points.size(); i++)
        space->design_map[a][i] = {double(axis.points[i].first), axis.points[i].second};
      space->axis_count = a + 1;
    }
    // The master count restarts at 0, and AddMaster in the loop below rebuilds it in file order.
    space->master_count = 0;
  }
  for (int32_t m = 0; m < Q; m++) {
    const MMM_MASTER& master = masters[size_t(m)];
    if (flags & 0x08) {
      PS_HINTING& h = font.hinting_sets.masters[m];
      // The ascender is read unsigned and the descender negated back, mirroring FormatMMM.
      h.ascender = int32_t(f.U16(master.at + 32));
      h.cap_height = f.S16(master.at + 42);
      h.x_height = f.S16(master.at + 44);
      h.descender = -f.S16(master.at + 48);
    }
    if ((flags & 0x04) && R > 0) font.design_space->AddMaster(master.coordinates);
    if (flags & 0x02) {
      auto setWidth = [&](int32_t g, int32_t w) {
        GLYPH* glyph = font.GetGlyph(g);
        // Only glyphs that have master m take the width, cast to 16 bits.
        if (glyph != nullptr && m < glyph->masterCount) {
          glyph->advance[m].x = int16_t(w);
          glyph->SetModified(1);
        }
      };
      for (int32_t i = 0; i < O; i++)
        if (codeGlyph[size_t(i)] >= 0) setWidth(codeGlyph[size_t(i)], f.S16(master.widths + 2 * uint64_t(i)));
      for (int32_t u = 0; u < G; u++)
        if (uncodedGlyph[size_t(u)] >= 0) setWidth(uncodedGlyph[size_t(u)], f.S16(master.uncodedWidths + 2 * uint64_t(u)));
    }
  }
  if (flags & 0x01) {
    // All kerning is cleared first. Codes are made relative to first, and pairs outside first to
    // last or on unmapped codes are skipped. A pair the glyph already has keeps its first values,
    // and masters beyond Q keep 0.
    font.ClearAllKerning();
    font.kerning_modified = 1;
    for (int32_t p = 0; p < Y; p++) {
      const int32_t l = int32_t(f.U8(codedAt + 2 * uint64_t(p))) - first;
      const int32_t r = int32_t(f.U8(codedAt + 2 * uint64_t(p) + 1)) - first;
      if (l < 0 || l >= O || r < 0 || r >= O || codeGlyph[size_t(l)] < 0 || codeGlyph[size_t(r)] < 0) continue;
      GLYPH* glyph = font.GetGlyph(codeGlyph[size_t(l)]);
      std::vector<int16_t> row(size_t(glyph->masterCount), 0);
      for (int32_t m = 0; m < glyph->masterCount && m < Q; m++)
        row[size_t(m)] = int16_t(f.S16(masters[size_t(m)].codedValues + 2 * uint64_t(p)));
      if (glyph->FindKerningPair(codeGlyph[size_t(r)]) < 0) {
        AppendPair(*glyph, codeGlyph[size_t(r)], row);
        glyph->SetModified(1);
      }
    }
    for (int32_t p = 0; p < Z; p++) {
      const int32_t l = int32_t(f.U16(uncodedAt + 4 * uint64_t(p)));
      const int32_t r = int32_t(f.U16(uncodedAt + 4 * uint64_t(p) + 2));
      // An index at or past G ends the reading of all remaining uncoded pairs, not just this one.
      if (l >= G || r >= G) break;
      if (uncodedGlyph[size_t(l)] < 0 || uncodedGlyph[size_t(r)] < 0) continue;
      GLYPH* glyph = font.GetGlyph(uncodedGlyph[size_t(l)]);
      std::vector<int16_t> row(size_t(glyph->masterCount), 0);
      for (int32_t m = 0; m < glyph->masterCount && m < Q; m++)
        row[size_t(m)] = int16_t(f.S16(masters[size_t(m)].uncodedValues + 2 * uint64_t(p)));
      if (glyph->FindKerningPair(uncodedGlyph[size_t(r)]) < 0) {
        AppendPair(*glyph, uncodedGlyph[size_t(r)], row);
        glyph->SetModified(1);
      }
    }
  }
  // Names are split on blanks, control characters and bytes from 0x80 up. Tokens 0, 2, 4 and 6 are
  // read as integers for axes 0 to 3, with a leading + skipped and an unreadable token giving 0,
  // so "12 A -34 B" gives 12 and -34. With a design space, the stored name is then rebuilt from
  // it.
  font.instances.RemoveAll();
  for (int32_t i = 0; i < I; i++) {
    const std::string name = f.Field(instancesAt + 32 * uint64_t(i), 32);
    PRIMARY_INSTANCE instance{};
    std::vector<std::string> tokens;
    for (size_t p = 0; p < name.size();) {
      while (p < name.size() && int8_t(name[p]) <= 32) p++;
      const size_t start = p;
      while (p < name.size() && int8_t(name[p]) > 32) p++;
      if (p > start) tokens.push_back(name.substr(start, p - start));
    }
    for (size_t t = 0, axis = 0; t < tokens.size() && axis < 4; t += 2, axis++) {
      int32_t v = 0;
      const auto r = std::from_chars(tokens[t].data() + (tokens[t][0] == '+' ? 1 : 0), tokens[t].data() + tokens[t].size(), v);
      instance.coordinates[axis] = r.ec == std::errc() ? v : 0;
    }
    WEIGHTVECTOR w(Q);
    if (font.design_space != nullptr) {
      font.design_space->DesignToWeights(instance.coordinates, w);
      char text[64] = {};
      font.design_space->MakeInstanceName(text, sizeof text, nullptr, w, " ");
      std::snprintf(instance.name, sizeof instance.name, "%s", text);
    }
    font.instances.Append(&instance, 1);
  }
  font.SetModified(1);
  return 0;
}

// Returns -1 when ReadMetricsFile fails, before any parsing.
int32_t ReadMMM(FONT& font, const char* path, uint32_t flags, READ_ERROR* error) {
  std::string bytes;
  if (ReadMetricsFile(path, bytes, error) != 0) return -1;
  return ReadMMMBytes(font, bytes, flags, error);
}

namespace {

// Fixed-point text with the given number of decimals: Fixed(-12.5, 2) gives "-12.50".
std::string Fixed(double v, int32_t digits) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, digits);
  return std::string(buffer, r.ptr);
}

}  // namespace

std::string FormatAMFM(FONT& font, uint32_t flags) {
  const bool mac = (flags & 0x2000) != 0;
  const char* eol = mac ? "\r" : "\r\n";
  const FONT_INFO& info = font.info;
  const MM_DESIGN_SPACE* space = font.design_space;
  const int32_t Q = Masters(font);
  const int32_t R = space != nullptr ? std::clamp(space->axis_count, 0, 4) : 0;
  // A record for the font's current weight vector supplies the bounding box and the vertical
  // metrics below.
  METRICS_DATA instance(&font, &info.weight_vector, 0);
  std::string out;
  auto line = [&](const std::string& text) { out.append(text).append(eol); };
  auto text = [](const char* t) { return std::string(t); };
  line("StartMasterFontMetrics 4.1");
  if (info.notice != nullptr) line("Comment Copyright " + text(info.notice));
  if (info.unique_id > 0) line("Comment UniqueID " + Num(info.unique_id));
  {
    std::string panose = "Comment Panose";
    for (uint8_t b : info.panose) panose.append(" ").append(Num(b));
    line(panose);
  }
  if (info.full_name != nullptr) line("FullName " + text(info.full_name));
  if (info.font_name != nullptr) line("FontName " + text(info.font_name));
  const char* family = info.family_name != nullptr ? info.family_name : info.pref_family_name;
  if (family != nullptr) line("FamilyName " + text(family));
  // Weight reads All when the space has a weight axis, else the font's weight, else Roman.
  line("Weight " + text(space != nullptr && space->FindAxis("weight") >= 0 ? "All"
                        : info.weight != nullptr                          ? info.weight
                                                                           : "Roman"));
  if (info.copyright != nullptr) line("Notice " + text(info.copyright));
  if (info.version != nullptr) line("Version " + text(info.version));
  line(text("IsFixedPitch ") + (info.is_fixed_pitch ? "true" : "false"));
  line("ItalicAngle " + Fixed(info.italic_angle, 2));
  const SHORTRECT& box = instance.hinting.bbox;
  line("FontBBox " + Num(box.left) + " " + Num(box.top) + " " + Num(box.right) + " " + Num(box.bottom));
  line("Ascender " + Num(instance.hinting.ascender));
  line("Descender " + Num(instance.hinting.descender));
  line("XHeight " + Num(instance.hinting.x_height));
  line("CapHeight " + Num(instance.hinting.cap_height));
  line("UnderlinePosition " + Num(info.underline_position));
  line("UnderlineThickness " + Num(info.underline_thickness));
  bool standard = false;
  // Encoding id 1 is standard except with 0x2000, id 2 always, and id 4 only with 0x2000. The low
  // two flag bits then override: 0 or 3 force FontSpecific, 1 forces standard, and 2 keeps the
  // choice. Charset 2 or 200 is FontSpecific whatever came before.
  switch (font.encoding_id) {
    case 1: standard = !mac; break;
    case 2: standard = true; break;
    case 4: standard = mac; break;
    default: break;
  }
  if ((flags & 3) == 0 || (flags & 3) == 3) standard = false;
  if ((flags & 3) == 1) standard = true;
  if (info.ms_charset == 2 || info.ms_charset == 200) standard = false;
  line(std::string("EncodingScheme ") + (standard ? "AdobeStandardEncoding" : "FontSpecific"));
  line("Masters " + Num(Q));
  line("Axes " + Num(R));
  {
    std::string v = "WeightVector [";
    // Masters past the vector's count repeat entry 0.
    for (int32_t m = 0; m < Q; m++)
      v += Fixed(m < info.weight_vector.count ? info.weight_vector.x[m] : info.weight_vector.x[0], 4) + " ";
    line(v + "]");
    std::string p = "BlendDesignPositions [";
    for (int32_t m = 0; m < Q; m++) {
      p += "[";
      for (int32_t a = 0; a < R; a++) p += Fixed(space->masters[m].coordinates[a], 4) + " ";
      p += "]";
    }
    line(p + "]");
    std::string map = "BlendDesignMap [";
    for (int32_t a = 0; a < R; a++) {
      map += "[";
      // At most 10 map entries per axis are written.
      for (int32_t i = 0; i < space->map_size[a] && i < 10; i++)
        map.append("[").append(Fixed(space->design_map[a][i].x, 2)).append(" ").append(Fixed(space->design_map[a][i].y, 2)).append(" ]");
      map += "]";
    }
    line(map + "]");
    std::string types = "BlendAxisTypes [";
    for (int32_t a = 0; a < R; a++) types += "/" + text(space->axes[a]->name) + " ";
    line(types + "]");
  }
  for (int32_t a = 0; a < R; a++) {
    line("StartAxis");
    line("AxisLabel " + text(space->axes[a]->name));
    line("AxisType " + text(space->axes[a]->type));
    line("EndAxis");
  }
  line("StartPrimaryFonts " + Num(font.instances.count));
  {
    std::string pcs;
    // All primary fonts share one line: each is "PC", R coordinates with one decimal, and "; ",
    // and the line ends in EndPrimaryFonts.
    for (int32_t i = 0; i < font.instances.count; i++) {
      pcs += "PC ";
      for (int32_t a = 0; a < R; a++) pcs += Fixed(font.instances.data[i].coordinates[a], 1) + " ";
      pcs += "; ";
    }
    line(pcs + "EndPrimaryFonts");
  }
  for (int32_t m = 0; m < Q; m++) {
    line("StartMaster");
    std::string v = "WeightVector [";
    // Each master block gets a unit weight vector. Its names are built for that master alone,
    // joined by "_" for FontName and by spaces for FullName, and only with a design space.
    for (int32_t k = 0; k < Q; k++) v += Fixed(k == m ? 1.0 : 0.0, 4) + " ";
    line(v + "]");
    const WEIGHTVECTOR single = SingleMaster(Q, m);
    char name[256];
    if (info.font_name != nullptr && space != nullptr) {
      font.design_space->MakeInstanceName(name, sizeof name, info.font_name, single, "_");
      line("FontName " + text(name));
    }
    if (info.full_name != nullptr && space != nullptr) {
      font.design_space->MakeInstanceName(name, sizeof name, info.full_name, single, " ");
      line("FullName " + text(name));
    }
    if (family != nullptr) line("FamilyName " + text(family));
    line("EndMaster");
  }
  line("EndMasterFontMetrics");
  return out;
}

int32_t WriteAMFM(FONT& font, const char* path, uint32_t flags) {
  if (path == nullptr) return 1;
  int32_t result = SaveFileSafely(path, FormatAMFM(font, flags)) == kSaveFileOk ? 0 : 1;
  // Flag 0x4000 stops after the .amm; otherwise one AFM per master follows.
  if (flags & 0x4000) return result;
  const std::string full = path;
  const size_t slash = full.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? full : full.substr(slash + 1);
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  // The base drops its extension and three more characters, then takes a two-digit master number:
  // "dir/MyFontXYZ.amm" gives "dir/MyFont00.afm", "dir/MyFont01.afm" and so on.
  base.resize(base.size() >= 3 ? base.size() - 3 : 0);
  const int32_t Q = Masters(font);
  for (int32_t m = 0; m < Q; m++) {
    const WEIGHTVECTOR single = SingleMaster(Q, m);
    METRICS_DATA record(&font, &single, 1);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", m);
    // A failed AFM sets the result to 1 without stopping the remaining masters.
    if (WriteAFM(record, (folder + base + digits + ".afm").c_str(), flags) != 0) result = 1;
  }
  return result;
}

// PFM files: the Windows printer font metrics of a Type 1 font (see
// metrics_data.h). Little-endian, field by field.
#include <algorithm>
#include <cstring>

#include "files/generation_helpers.h"
#include "files/metrics_data.h"
#include "files/metrics_internal.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/style_words.h"
#include "model/geometry/rounding.h"
#include "model/options/options.h"
#include "platform/core/file_helpers.h"

using namespace metrics_detail;

namespace {

// Writes a fixed-width field: the text is cut to `size` bytes and padded with zero bytes, so a
// text of exactly `size` bytes gets no terminator.
void PutText(std::string& out, const std::string& text, size_t size) {
  std::string field = text.substr(0, size);
  field.resize(size, '\0');
  out += field;
}

}  // namespace

// Builds the whole file in `out`, which is cleared first. Flag 0x1000 makes a preview with
// encoding 2 and charset 0. Otherwise the low two flag bits choose the encoding: 1 forces encoding
// 1, 0 or 3 never use it, and 2 uses it only for record encodings 1 and 2. Answers -2 when no code
// gets a character, leaving `out` empty, and 0 otherwise.
int32_t FormatPFM(const METRICS_DATA& record, uint32_t flags, std::string& out) {
  out.clear();
  const bool preview = (flags & 0x1000) != 0;
  // Encoding kind 0, or any nonzero Windows charset, keeps the record's own encoding instead of a
  // predefined one.
  bool fontSpecific = record.encoding_kind == 0 || record.ms_charset != 0;
  int32_t id = record.encoding_kind;
  if (!fontSpecific) {
    bool standard = record.encoding_kind == 1 || record.encoding_kind == 2;
    // Flag bits 1 and 2 both set count as neither, so they fall back to a non-standard encoding
    // like 0.
    if ((flags & 3) == 0 || (flags & 3) == 3) standard = false;
    if ((flags & 3) == 1) standard = true;
    if (standard) id = 1;
  }
  if (preview) {
    fontSpecific = false;
    id = 2;
  }
  ENCODING working;
  if (fontSpecific)
    working.Assign(&record.encoding);
  else
    FillEncoding(id, &working, nullptr);
  // As used here, placed[c] is the record's character index at code c (negative when empty), and
  // codeOf[i] is the code of character i.
  PLACEMENT placement;
  Place(record, working, placement);
  // The lowest placed code is looked for in 0..254 and the highest in 1..255, so a font whose only
  // code is 255 still gets first = last = 255; with nothing placed, first 255 > last 0.
  int32_t first = 255;
  for (int32_t c = 0; c <= 254; c++)
    if (placement.placed[c] >= 0) {
      first = c;
      break;
    }
  int32_t last = 0;
  for (int32_t c = 255; c >= 1; c--)
    if (placement.placed[c] >= 0) {
      last = c;
      break;
    }
  if (last < first) return -2;
  int32_t defaultCode = 0;
  if (!preview) {
    // The first of these names that the record has decides; when it has no code, the search still
    // stops and the default stays 0. The value is relative to first: space at 32 with first 32
    // gives 0.
    for (const char* name : {record.default_char.c_str(), "space", "bullet", "middot", "periodcentered"}) {
      const int32_t at = record.FindChar(name);
      if (at < 0) continue;
      if (placement.codeOf[size_t(at)] >= 0) defaultCode = placement.codeOf[size_t(at)] - first;
      break;
    }
  }
  struct PAIR {
    int32_t left, right, value;
  };
  std::vector<PAIR> pairs;
  // Pairs are kept only between placed codes; the kerning's right side is a character index,
  // turned into its code.
  for (int32_t c = first; c <= last; c++) {
    if (placement.placed[c] < 0) continue;
    for (const CHAR_METRICS::KERN& k : record.chars[size_t(placement.placed[c])]->kerning) {
      if (k.right < 0 || size_t(k.right) >= record.chars.size() || placement.codeOf[size_t(k.right)] < 0) continue;
      pairs.push_back({c, placement.codeOf[size_t(k.right)], k.value});
    }
  }
  // Ordered by right code, then left code; the stable sort keeps equal pairs in their kerning
  // order.
  std::stable_sort(pairs.begin(), pairs.end(), [](const PAIR& a, const PAIR& b) {
    return a.right != b.right ? a.right < b.right : a.left < b.left;
  });
  // A pair count beyond the 16-bit field cannot be written: keep the first.
  if (pairs.size() > 0xFFFF) pairs.resize(0xFFFF);
  const PS_HINTING& h = record.hinting;
  const std::string face =
      ShortenName(FirstSet({record.menu_name, record.family_name, record.pref_family_name, record.font_name}), 27);
  const std::string driver = FirstSet({record.font_name, record.family_name, record.pref_family_name});
  // The fixed part is a 117-byte header, a 30-byte extension and 52 bytes of extended metrics (199
  // in all), then "PostScript" with its zero, so the face starts at 210. Example: face "Foo" puts
  // the driver at 214, and driver "Foo-Bold" puts the widths at 223. With codes 32..255 there are
  // 224 widths, so the pairs start at 671 and size is 673 plus 4 per pair.
  const uint32_t faceAt = 210;
  const uint32_t driverAt = faceAt + uint32_t(face.size()) + 1;
  const uint32_t widthsAt = driverAt + uint32_t(driver.size()) + 1;
  const uint32_t pairsAt = widthsAt + 2 * uint32_t(last - first + 1);
  const uint32_t size = pairsAt + 2 + 4 * uint32_t(pairs.size());
  // Header.
  Put16(out, 0x0100);
  Put32(out, size);
  PutText(out, FitText(record.copyright, 60), 60);
  // Type 0x0081 tells the reader that the extension follows the header at 117 and that the width
  // table is found through its pointer.
  Put16(out, 0x0081);
  Put16(out, 10);
  Put16(out, 300);
  Put16(out, 300);
  Put16(out, h.bbox.bottom);
  Put16(out, record.line_gap);
  Put16(out, 0);
  Put8(out, (record.font_style & 0x01) ? 1 : 0);
  Put8(out, 0);
  Put8(out, 0);
  // A positive weight code is written as it stands; otherwise style bit 0x20 gives 700 and
  // anything else 400.
  Put16(out, record.weight_code > 0 ? record.weight_code : (record.font_style & 0x20) ? 700 : 400);
  uint32_t charset = record.ms_charset & 0xFF;
  if ((GlobalOptions().T1ExportCompatibleCyrillic && record.ms_charset == 204) || preview) charset = 0;
  Put8(out, charset);
  Put16(out, 0);
  Put16(out, int32_t(h.bbox.bottom) - h.bbox.top);
  // High nibble is ms_id times 16 for ids 0..5; low bit set means proportional. ms_id 2, not fixed
  // pitch, gives 0x21; ReadPFMBytes decodes it the same way.
  Put8(out, uint32_t((record.ms_id >= 0 && record.ms_id <= 5 ? record.ms_id * 16 : 0) + (record.is_fixed_pitch == 0 ? 1 : 0)));
  Put16(out, h.average_width);
  Put16(out, h.max_width);
  Put8(out, uint32_t(first));
  Put8(out, uint32_t(last));
  Put8(out, uint32_t(defaultCode));
  Put8(out, 0);
  Put16(out, 0);
  // Offset 199 is where "PostScript" lands; faceAt follows it.
  Put32(out, 199);
  Put32(out, faceAt);
  Put32(out, 0);
  Put32(out, 0);
  // Extension.
  Put16(out, 30);
  Put32(out, 147);
  Put32(out, widthsAt);
  Put32(out, 0);
  Put32(out, pairsAt);
  Put32(out, 0);
  Put32(out, driverAt);
  Put32(out, 0);
  // Extended text metrics.
  for (int32_t v : {52, 240, 0, 1000, 3, 1000, 1000}) Put16(out, v);
  Put16(out, h.cap_height);
  Put16(out, h.x_height);
  Put16(out, h.ascender);
  Put16(out, -h.descender);
  // Slant in tenths of a degree with the sign flipped: an italic angle of -12 gives 120.
  Put16(out, RoundToInt(-10.0 * record.italic_angle));
  for (int32_t v : {700, -100, 100, 100}) Put16(out, v);
  Put16(out, -record.underline_position);
  Put16(out, record.underline_thickness);
  for (int32_t v : {50, 100, 25, 25}) Put16(out, v);
  // Integer division: x height 500 and thickness 50 give 225.
  Put16(out, (h.x_height - record.underline_thickness) / 2);
  Put16(out, record.underline_thickness);
  // The pair count is written here and again before the pairs at pairsAt.
  Put16(out, int32_t(pairs.size()));
  Put16(out, 0);
  // Strings, widths, pairs.
  out += std::string("PostScript", 11);
  out += face + '\0';
  out += driver + '\0';
  // Codes inside first..last without a character get the average width.
  for (int32_t c = first; c <= last; c++)
    Put16(out, placement.placed[c] >= 0 ? record.chars[size_t(placement.placed[c])]->width : h.average_width);
  Put16(out, int32_t(pairs.size()));
  for (const PAIR& p : pairs) {
    Put8(out, uint32_t(p.left));
    Put8(out, uint32_t(p.right));
    Put16(out, p.value);
  }
  return 0;
}

// Answers 1 for a null path or a failed save, and otherwise FormatPFM's result, so -2 still saves
// the empty file.
int32_t WritePFM(const METRICS_DATA& record, const char* path, uint32_t flags) {
  if (path == nullptr) return 1;
  std::string bytes;
  const int32_t result = FormatPFM(record, flags, bytes);
  // Nothing to write leaves an empty file, as the format's writer does.
  if (SaveFileSafely(path, bytes) != kSaveFileOk) return 1;
  return result;
}

namespace {

// Reads little-endian values from a byte string held by reference, which must outlive this object.
// The getters check nothing, so callers test Has first.
class PFM_BYTES {
 public:
  explicit PFM_BYTES(const std::string& b) : b_(b) {}
  // Written as `n <= size - at` so that `at + n` cannot overflow.
  bool Has(uint64_t at, uint64_t n) const { return at <= b_.size() && n <= b_.size() - at; }
  uint32_t U8(uint64_t at) const { return uint8_t(b_[size_t(at)]); }
  uint32_t U16(uint64_t at) const { return U8(at) | (U8(at + 1) << 8); }
  int32_t S16(uint64_t at) const { return int16_t(uint16_t(U16(at))); }
  uint32_t U32(uint64_t at) const { return U16(at) | (U16(at + 2) << 16); }
  // A zero-terminated text of at most 254 characters at at; empty outside.
  std::string Text(uint64_t at) const {
    if (at >= b_.size()) return std::string();
    size_t end = size_t(at);
    while (end < b_.size() && b_[end] != 0 && end - size_t(at) < 254) end++;
    return b_.substr(size_t(at), end - size_t(at));
  }
  size_t size() const { return b_.size(); }

 private:
  const std::string& b_;
};

}  // namespace

// Answers 1 on a cut or damaged file (error set when given), -2 when last < first (error
// untouched), and 0 otherwise. A failure found after the names are read leaves the record partly
// filled.
int32_t ReadPFMBytes(METRICS_DATA& record, const std::string& bytes, READ_ERROR* error) {
  const PFM_BYTES f(bytes);
  auto fail = [&](int32_t result, int32_t code, int64_t at, uint32_t reason) {
    if (error != nullptr) error->Set(code, kReadPartFile, -1, at, -1, reason);
    return result;
  };
  // 117 bytes is the fixed header up to the extension.
  if (!f.Has(0, 117)) return fail(1, kReadErrorCut, int64_t(bytes.size()), kReasonMetricsShortHeader);
  const uint32_t type = f.U16(66);
  const int32_t first = int32_t(f.U8(95));
  const int32_t last = int32_t(f.U8(96));
  if (last < first) return -2;
  const int32_t n = last - first + 1;
  std::vector<int32_t> widths(size_t(n), 0);
  uint64_t extension = 0;
  bool hasExtension = false;
  // Any type other than 0x0080 and 0x0081 leaves every width 0 and has no extension, so the read
  // ends after the names.
  if (type == 0x0081) {
    extension = 117;
    if (!f.Has(extension, 30)) return fail(1, kReadErrorCut, int64_t(bytes.size()), kReasonMetricsShortHeader);
    hasExtension = true;
    const uint64_t widthsAt = f.U32(extension + 6);
    // The error points at 123, the width pointer field inside the extension.
    if (!f.Has(widthsAt, 2 * uint64_t(n))) return fail(1, kReadErrorBadData, 123, kReasonMetricsWidthTable);
    for (int32_t i = 0; i < n; i++) widths[size_t(i)] = f.S16(widthsAt + 2 * uint64_t(i));
  } else if (type == 0x0080) {
    // The table holds n widths; the last code's record keeps 0, as the
    // format's own reader takes only n - 1 of them.
    if (!f.Has(117, 2 * uint64_t(n))) return fail(1, kReadErrorBadData, 117, kReasonMetricsWidthTable);
    for (int32_t i = 0; i + 1 < n; i++) widths[size_t(i)] = f.S16(117 + 2 * uint64_t(i));
    extension = 117 + 2 * uint64_t(n);
    if (!f.Has(extension, 30)) return fail(1, kReadErrorCut, int64_t(bytes.size()), kReasonMetricsShortHeader);
    hasExtension = true;
  }
  // Header fields.
  StrAssign(&record.copyright, f.Text(6).substr(0, 60).c_str());
  // The ascent slot goes back into bbox.bottom, mirroring FormatPFM; a zero ascent leaves the
  // ascender unchanged.
  const int32_t ascent = f.S16(74);
  record.hinting.bbox.bottom = int16_t(ascent);
  if (ascent != 0) record.hinting.ascender = ascent;
  record.line_gap = f.S16(76);
  const bool italic = f.U8(80) != 0;
  record.italic_angle = italic ? -12.0 : 0.0;
  record.weight_code = int32_t(f.U16(83));
  // Bit 0x01 for italic and 0x20 for weight above 500; when neither is set the style is 64, so
  // weight 400 upright gives 64.
  record.font_style = uint16_t((italic ? 0x01 : 0) | (record.weight_code > 500 ? 0x20 : 0));
  if (record.font_style == 0) record.font_style = 64;
  {
    // A weight name of three or more characters gets a capital first letter and lowercase for the
    // rest; an unknown code gives an empty weight.
    std::string word = WeightCodeToName(record.weight_code) ? WeightCodeToName(record.weight_code) : "";
    if (word.size() > 2)
      for (size_t i = 0; i < word.size(); i++)
        word[i] = char(i == 0 ? std::toupper(static_cast<unsigned char>(word[i]))
                              : std::tolower(static_cast<unsigned char>(word[i])));
    StrAssign(&record.weight, word.c_str());
  }
  record.ms_charset = uint16_t(f.U8(85));
  const uint32_t pitch = f.U8(90);
  record.ms_id = (pitch & 0xF0) >= 0x10 && (pitch & 0xF0) <= 0x50 ? int32_t((pitch & 0xF0) >> 4) : 0;
  if ((pitch & 1) == 0) record.is_fixed_pitch = 1;
  const int32_t defaultIndex = int32_t(f.U8(97));
  // Records.
  for (int32_t i = 0; i < n; i++) {
    auto c = std::make_unique<CHAR_METRICS>();
    c->width = widths[size_t(i)];
    if (const char* name = record.encoding.GetName(first + i)) c->name = name;
    record.AddChar(std::move(c));
  }
  // The default index is relative to first; a default character without a name leaves default_char
  // unchanged.
  if (defaultIndex < n && !record.chars[size_t(defaultIndex)]->name.empty())
    record.default_char = record.chars[size_t(defaultIndex)]->name;
  const std::string face = f.Text(f.U32(105));
  const std::string driver = hasExtension ? f.Text(f.U32(extension + 22)) : std::string();
  record.upm = 1000;
  record.ParseCopyright();
  // The driver name fills the three PostScript-side names and the face name the three menu-side
  // ones.
  StrAssign(&record.font_name, driver.c_str());
  StrAssign(&record.full_name, driver.c_str());
  StrAssign(&record.mac_compatible, driver.c_str());
  StrAssign(&record.menu_name, face.c_str());
  StrAssign(&record.apple_name, face.c_str());
  StrAssign(&record.family_name, face.c_str());
  if (!hasExtension) return 0;
  // Pointer 0 means no extended metrics; otherwise all 52 bytes must be present. A zero field
  // leaves its value unchanged.
  const uint64_t metricsAt = f.U32(extension + 2);
  int32_t pairField = 0;
  if (metricsAt != 0) {
    if (!f.Has(metricsAt, 52)) return fail(1, kReadErrorBadData, int64_t(extension + 2), kReasonMetricsExtended);
    if (int32_t v = f.S16(metricsAt + 14); v != 0) record.hinting.cap_height = v;
    if (int32_t v = f.S16(metricsAt + 16); v != 0) record.hinting.x_height = v;
    if (int32_t v = f.S16(metricsAt + 18); v != 0) record.hinting.ascender = v;
    if (int32_t v = f.S16(metricsAt + 20); v != 0) record.hinting.descender = -v;
    if (int32_t v = f.S16(metricsAt + 32); v != 0) {
      // Negating -32768 gives 32768, which int16 cannot hold, hence the clamp. The thickness is
      // read only with a nonzero position.
      record.underline_position = int16_t(std::clamp(-v, -32768, 32767));
      record.underline_thickness = int16_t(f.S16(metricsAt + 34));
    }
    pairField = int32_t(f.U16(metricsAt + 48));
  }
  const uint64_t pairsAt = f.U32(extension + 14);
  if (pairsAt == 0) return 0;
  uint64_t count = 0;
  uint64_t firstPair = pairsAt;
  if (type == 0x0081) {
    if (!f.Has(pairsAt, 2)) return fail(1, kReadErrorBadData, int64_t(extension + 14), kReasonMetricsPairs);
    count = f.U16(pairsAt);
    firstPair = pairsAt + 2;
  } else {
    // For type 0x0080 no count word precedes the pairs; the field at +48 is divided by four, so 40
    // gives 10 pairs.
    count = uint64_t(pairField / 4);
  }
  if (!f.Has(firstPair, 4 * count)) return fail(1, kReadErrorBadData, int64_t(firstPair), kReasonMetricsPairs);
  for (uint64_t p = 0; p < count; p++) {
    const uint64_t at = firstPair + 4 * p;
    const int32_t left = int32_t(f.U8(at)) - first;
    const int32_t right = int32_t(f.U8(at + 1)) - first;
    // Pairs naming codes outside first..last are dropped; the others are stored between character
    // indexes code - first.
    if (left < 0 || left >= n || right < 0 || right >= n) continue;
    record.chars[size_t(left)]->SetKern(right, f.S16(at + 2));
  }
  return 0;
}

// A file that cannot be read answers 1, with the error set by ReadMetricsFile.
int32_t ReadPFM(METRICS_DATA& record, const char* path, READ_ERROR* error) {
  std::string bytes;
  if (ReadMetricsFile(path, bytes, error) != 0) return 1;
  return ReadPFMBytes(record, bytes, error);
}

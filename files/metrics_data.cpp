// The metrics record and its construction from a font (see metrics_data.h).
#include "files/metrics_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/encoding_list.h"
#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/hinting_params.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/options/options.h"
#include "platform/core/file_helpers.h"

void CHAR_METRICS::Reset() {
  bbox.SetEmpty();
  width = 0;
  name.clear();
  kerning.clear();
}

// Linear scan in stored order, so with duplicate right indices the earliest pair wins. The result
// is a position in kerning, not a record index.
int32_t CHAR_METRICS::FindKern(int32_t right) const {
  for (size_t i = 0; i < kerning.size(); i++)
    if (kerning[i].right == right) return int32_t(i);
  return -1;
}

// Through this path a right index keeps at most one pair and no zero pair is stored. For example,
// SetKern(5, 0) erases an existing {5, -40}, and does nothing when there is no pair for 5.
void CHAR_METRICS::SetKern(int32_t right, int32_t value) {
  const int32_t at = FindKern(right);
  if (at >= 0) {
    if (value == 0)
      kerning.erase(kerning.begin() + at);
    else
      kerning[size_t(at)].value = value;
  } else if (value != 0) {
    kerning.push_back({right, value});
  }
}

// Fills encoding id 1 and keeps its name count as encoding_size. The readers fill everything else.
METRICS_DATA::METRICS_DATA() {
  FillEncodingById(&encoding, 1, 1);
  encoding_size = encoding.names.count;
}

METRICS_DATA::METRICS_DATA(FONT* font, const WEIGHTVECTOR* weights, int32_t instanceNames) {
  FillEncodingById(&encoding, 1, 1);
  encoding_size = encoding.names.count;
  FromFont(font, weights, instanceNames, nullptr);
}

// Unlike the other font constructor, this leaves encoding_size at its default 0 and leaves the
// encoding to FromFont.
METRICS_DATA::METRICS_DATA(FONT* font, const WEIGHTVECTOR* weights, const int32_t* list) {
  FromFont(font, weights, 0, list);
}

// emplace never overwrites, so a later duplicate name gets its own index while FindChar keeps
// answering the first. Unnamed records are stored but not indexed.
int32_t METRICS_DATA::AddChar(std::unique_ptr<CHAR_METRICS> c) {
  const int32_t index = int32_t(chars.size());
  if (!c->name.empty()) names_.emplace(c->name, index);
  chars.push_back(std::move(c));
  return index;
}

int32_t METRICS_DATA::FindChar(const char* name) const {
  if (name == nullptr) return -1;
  return FindChar(std::string_view(name));
}

// The transparent hash and equal_to<> let find take the view directly, without building a
// std::string.
int32_t METRICS_DATA::FindChar(std::string_view name) const {
  if (name.empty()) return -1;
  const auto it = names_.find(name);
  return it == names_.end() ? -1 : it->second;
}

void METRICS_DATA::Reserve(size_t n) {
  chars.reserve(n);
  names_.reserve(n);
}

// Needed after names change in place or chars is reordered, because names_ holds indices. As in
// AddChar, the first of duplicate names wins.
void METRICS_DATA::Reindex() {
  names_.clear();
  for (size_t i = 0; i < chars.size(); i++)
    if (!chars[i]->name.empty()) names_.emplace(chars[i]->name, int32_t(i));
}

namespace {

// Scales, then rounds. For example, 250 units with scale 1000/2048 gives 122.07, stored as 122.
int32_t Scale(double v, double scale) { return RoundToInt(v * scale); }
// Saturates at the int16 range instead of wrapping.
int16_t Clamp16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

// The font's own hinting parameters, when present, override the global option.
bool UseOs2(const FONT& font) {
  if (font.hinting_params != nullptr) return font.hinting_params->T1UseOS2 != 0;
  return GlobalOptions().T1UseOS2 != 0;
}

}  // namespace

// Builds the record in this order: encoding; font info and hinting values scaled to 1000 units per
// em; instance names; one record per glyph with width and box blended at the weights; then kerning
// mapped from glyph indices to record indices. A null font leaves the record untouched.
void METRICS_DATA::FromFont(FONT* font, const WEIGHTVECTOR* weightsIn, int32_t instanceNames,
                            const int32_t* list) {
  if (font == nullptr) return;
  const WEIGHTVECTOR& weights = weightsIn != nullptr ? *weightsIn : font->info.weight_vector;
  // A zero upm falls back to scale 1 instead of dividing by zero. ttScale does the same for the
  // head table units and is used for the OS/2 values.
  const double scale = font->info.upm != 0 ? 1000.0 / font->info.upm : 1.0;
  const double ttScale = font->ttinfo.head_units_per_em != 0 ? 1000.0 / font->ttinfo.head_units_per_em : 1.0;
  // The encoding of the record.
  if (list != nullptr) {
    FillEncodingById(&encoding, 2, 1);
  } else if (font->mode == 1) {
    if (font->encoding != nullptr) encoding.Assign(font->encoding);
    encoding_kind = font->encoding_id;
  } else if (font->mode >= 2 && font->mode <= 4) {
    encoding.Reset();
    // Rebuilds a 256-code encoding from the font's code-to-glyph map. A code whose glyph is
    // negative, 0xFFFF, missing or unnamed stays empty.
    for (int32_t c = 0; c < 256; c++) {
      const int32_t g = font->GlyphForCode(c);
      if (g < 0 || g == 0xFFFF) continue;
      if (const GLYPH* glyph = font->GetGlyph(g); glyph != nullptr && glyph->name != nullptr)
        encoding.SetName(c, glyph->name);
    }
    encoding_kind = 0;
  }
  Assign(font->info);
  font->UpdateMasterWidths(-1);
  default_char = font->default_character != nullptr ? font->default_character : "";
  font->hinting_sets.Interpolate(hinting, weights);
  // Scales at most `most` entries. For example, blue_values_num 20 scales only the first 14
  // values.
  auto scaleArray = [&](int32_t* values, int32_t count, int32_t most) {
    for (int32_t i = 0; i < std::min(count, most); i++) values[i] = Scale(values[i], scale);
  };
  scaleArray(hinting.blue_values, blue_values_num, 14);
  scaleArray(hinting.other_blues, other_blues_num, 10);
  scaleArray(hinting.family_blues, family_blues_num, 14);
  scaleArray(hinting.family_other_blues, family_other_blues_num, 10);
  scaleArray(hinting.stem_snap_h, stem_snap_h_num, 12);
  scaleArray(hinting.stem_snap_v, stem_snap_v_num, 12);
  for (int32_t* v : {&hinting.std_hstem, &hinting.std_vstem, &hinting.average_width, &hinting.max_width,
                     &hinting.blue_shift, &hinting.blue_fuzz, &hinting.ascender, &hinting.descender,
                     &hinting.x_height, &hinting.cap_height})
    *v = Scale(*v, scale);
  // Uses the same factor, but without Scale's rounding.
  hinting.blue_scale *= scale;
  line_gap = Scale(font->ttinfo.os2_s_typo_line_gap, ttScale);
  // Replaces the names with instance names built at the weights: joined with '_' for the font,
  // menu and Apple names, and with a space for the full name.
  if (instanceNames != 0 && font->design_space != nullptr) {
    char text[256];
    font->design_space->MakeInstanceName(text, sizeof text, font->info.font_name, weights, "_");
    StrAssign(&font_name, text);
    StrAssign(&menu_name, text);
    StrAssign(&apple_name, text);
    font->design_space->MakeInstanceName(text, sizeof text, font->info.full_name, weights, " ");
    StrAssign(&full_name, text);
  }
  // Cleared so the unions below cover only this record's glyphs.
  hinting.bbox.SetEmpty();
  // The records.
  const int32_t n = list != nullptr ? std::max(0, list[0]) : font->GlyphCount();
  // Maps glyph index to record index, with -1 for skipped glyphs. It is filled only without a
  // list, and the kerning pass depends on it.
  std::vector<int32_t> recordOf(size_t(font->GlyphCount()), -1);
  std::unique_ptr<GLYPH> notdef;
  for (int32_t i = 0; i < n; i++) {
    const int32_t g = list != nullptr ? list[i + 1] : i;
    const GLYPH* glyph = nullptr;
    // The first listed slot becomes a one-master glyph whose advance is half the em, so upm 1000
    // gives width 500. list[1] is never looked up.
    if (list != nullptr && i == 0) {
      notdef = std::make_unique<GLYPH>(1);
      notdef->advance[0].x = Clamp16(RoundToInt(font->info.upm / 2.0));
      glyph = notdef.get();
    } else {
      glyph = font->GetGlyph(g);
    }
    // Missing glyphs produce no record, so record indices can drift from glyph indices.
    if (glyph == nullptr) continue;
    auto record = std::make_unique<CHAR_METRICS>();
    // Listed glyph i takes the encoding name at slot i + 62, so i 1 gets slot 63. An empty slot
    // leaves the name empty and unindexed.
    if (list != nullptr)
      record->name = i == 0 ? ".notdef" : (encoding.GetName(i + 62) ? encoding.GetName(i + 62) : "");
    else if (glyph->name != nullptr)
      record->name = glyph->name;
    WEIGHTVECTOR w = weights;
    // Truncating the weights to the glyph's master count keeps the blend inside its masters.
    if (glyph->masterCount < w.count) w.count = glyph->masterCount;
    // The SHORTPOINT stride makes BlendX step from one master's x advance to the next.
    record->width = Scale(w.BlendX(&glyph->advance[0].x, int32_t(sizeof(SHORTPOINT))), scale);
    SHORTRECT box;
    if (glyph->Present(0x21)) {
      VIEWPORT view(-1, &w, 0, nullptr, 0, 0);
      glyph->GetViewBounds(&view, box, font->glyphs, 0.0, 0);
    }
    record->bbox = SHORTRECT(Clamp16(Scale(box.left, scale)), Clamp16(Scale(box.top, scale)),
                             Clamp16(Scale(box.right, scale)), Clamp16(Scale(box.bottom, scale)));
    // The union of all record boxes becomes the font box unless the OS/2 branch below replaces its
    // vertical extent.
    hinting.bbox.Union(record->bbox);
    const int32_t at = AddChar(std::move(record));
    if (list == nullptr) recordOf[size_t(g)] = at;
  }
  // When enabled with a non-zero win ascent, bottom takes the scaled ascent and top takes the
  // negated scaled descent.
  if (UseOs2(*font) && font->ttinfo.os2_us_win_ascent != 0) {
    hinting.bbox.bottom = Clamp16(Scale(font->ttinfo.os2_us_win_ascent, ttScale));
    hinting.bbox.top = Clamp16(-Scale(font->ttinfo.os2_us_win_descent, ttScale));
  }
  // Listed records carry no kerning.
  if (list != nullptr) return;
  for (int32_t g = 0; g < font->GlyphCount(); g++) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (glyph == nullptr || recordOf[size_t(g)] < 0 || glyph->kernValues == nullptr) continue;
    CHAR_METRICS& left = *chars[size_t(recordOf[size_t(g)])];
    const int32_t masters = glyph->masterCount;
    WEIGHTVECTOR w = weights;
    // The weights are capped by both the glyph's masters and the values stored per pair.
    if (std::min(masters, glyph->kernValues->multiplicity) < w.count) w.count = std::min(masters, glyph->kernValues->multiplicity);
    for (int32_t p = 0; p < glyph->kernPairs.count; p++) {
      const int32_t r = glyph->kernPairs.data[p];
      // Right glyphs out of range or without a record are dropped, so every stored pair points at
      // a record.
      if (r < 0 || r >= font->GlyphCount() || recordOf[size_t(r)] < 0) continue;
      // Values run pair after pair, multiplicity values each. With multiplicity 2, pair 3 starts
      // at element 6.
      const int16_t* values = glyph->kernValues->data + size_t(p) * size_t(glyph->kernValues->multiplicity);
      // Appended directly, not through SetKern, so pairs that blend to zero are kept.
      left.kerning.push_back({recordOf[size_t(r)], Scale(w.BlendX(values, int32_t(sizeof(int16_t))), scale)});
    }
  }
}

// n is capped at 1023 and at most n - 1 characters are kept; n 1 gives an empty string. Text that
// did not fit is cut at the later of its last space or period, which is itself dropped. For
// example, "Bold Italic" with n 10 keeps "Bold Ital", then cuts to "Bold".
std::string FitText(const char* text, int32_t n) {
  if (text == nullptr || n <= 0) return std::string();
  const size_t most = size_t(std::min(n, 1023) - 1);
  const size_t length = std::strlen(text);
  std::string out(text, std::min(length, most));
  if (length >= size_t(n)) {
    const size_t space = out.rfind(' ');
    const size_t period = out.rfind('.');
    size_t cut = std::string::npos;
    if (space != std::string::npos) cut = space;
    if (period != std::string::npos && (cut == std::string::npos || period > cut)) cut = period;
    if (cut != std::string::npos) out.resize(cut);
  }
  return out;
}

// Only a dot after the last slash counts, so "a.b/font" gives "a.b/font.afm", while "dir/font.pfb"
// with ".afm" gives "dir/font.afm".
std::string ReplaceExtension(const std::string& path, const char* extension) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return base + extension;
}

int32_t ReadMetricsFile(const char* path, std::string& out, READ_ERROR* error) {
  return ReadFileBytes(path, out, kMetricsMaxFileBytes, kReasonMetricsFileTooLarge, error);
}

// The limit is checked against the bytes actually read, so a file that grows or reports a wrong
// size stays bounded.
int32_t ReadFileBytes(const char* path, std::string& out, size_t limit, uint32_t tooLarge, READ_ERROR* error) {
  out.clear();
  const int fd = path != nullptr ? OpenRegularFile(path, O_RDONLY, 0) : -1;
  if (fd < 0) {
    if (error != nullptr) error->Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
    return 1;
  }
  // The file's size, when it tells one, only reserves room.
  const off_t size = lseek(fd, 0, SEEK_END);
  if (size > 0 && size_t(size) <= limit) out.reserve(size_t(size));
  lseek(fd, 0, SEEK_SET);
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried, not treated as failure.
    if (got < 0 && errno == EINTR) continue;
    // A read failure reports cannot-open with reason 0. Going over the limit reports bad data with
    // tooLarge and the byte count reached. Both clear out.
    if (got < 0 || out.size() + size_t(got) > limit) {
      close(fd);
      if (error != nullptr)
        error->Set(got < 0 ? kReadErrorCannotOpen : kReadErrorBadData, kReadPartFile, -1, int64_t(out.size()),
                   -1, got < 0 ? 0 : tooLarge);
      out.clear();
      return 1;
    }
    if (got == 0) break;
    out.append(buffer, size_t(got));
  }
  close(fd);
  return 0;
}

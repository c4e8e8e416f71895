// Comparing a metrics record with a font and applying it to one master (see
// metrics_data.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "files/metrics_data.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"

namespace {

// Clamps master into the glyph's masters, so a glyph with fewer masters than asked for gives its
// last one.
int32_t MasterWidth(const GLYPH& glyph, int32_t master) {
  const int32_t m = std::clamp(master, 0, std::max(0, glyph.masterCount - 1));
  return glyph.advance[m].x;
}

}  // namespace

// Matches the font's glyphs to records by name, converting font widths to record units. Every
// counter except total is added to rather than reset. Example: font upm 2048 and record upm 1000
// turn a width of 1024 into 500; a record width of 520 makes d 20 and counts one wider.
void CompareMetrics(const METRICS_DATA& record, const FONT& font, int32_t master, METRICS_COMPARISON& out) {
  out.total = int32_t(record.chars.size());
  const double scale = font.info.upm != 0 ? double(record.upm) / font.info.upm : 1.0;
  int64_t differenceSum = 0, signedSum = 0, widthSum = 0;
  for (int32_t g = 0; g < font.GlyphCount(); g++) {
    const GLYPH* glyph = font.GetGlyph(g);
    if (glyph == nullptr) continue;
    const int32_t at = record.FindChar(glyph->name);
    if (at < 0) continue;
    out.matched++;
    const int32_t fontWidth = RoundToInt(MasterWidth(*glyph, master) * scale);
    const int64_t d = int64_t(record.chars[size_t(at)]->width) - fontWidth;
    // differenceSum gathers absolute differences and widthSum absolute font widths for the
    // similarity; signedSum gives the average.
    differenceSum += d < 0 ? -d : d;
    signedSum += d;
    widthSum += fontWidth < 0 ? -int64_t(fontWidth) : fontWidth;
    if (d > 0) out.wider++;
    if (d < 0) out.narrower++;
    // A pair counts as found when both names exist in the font, and as missing when the font glyph
    // has no pair with that right glyph.
    for (const CHAR_METRICS::KERN& k : record.chars[size_t(at)]->kerning) {
      if (k.right < 0 || size_t(k.right) >= record.chars.size()) continue;
      int32_t right = -1;
      if (!font.FindGlyph(record.chars[size_t(k.right)]->name.c_str(), &right) || right < 0) continue;
      out.pairs_found++;
      if (glyph->FindKerningPair(right) < 0) out.pairs_missing++;
    }
  }
  out.equal = out.matched - out.wider - out.narrower;
  if (out.matched > 0) {
    // Integer division truncates toward zero, so -7 over 2 matched gives -3. Similarity example:
    // differences 20 and 0 over font widths 500 and 600 give 1 - 20/1100, about 0.982.
    out.average_difference = int32_t(signedSum / out.matched);
    // With every matched width 0 nothing can be compared: similarity 0.
    out.similarity = widthSum > 0 ? std::clamp(1.0 - double(differenceSum) / double(widthSum), 0.0, 1.0) : 0.0;
  }
}

namespace {

// Keeps the undo step of the glyphs one application changes: the first
// change of each glyph saves its state and joins the step's group.
class UNDO_STEP {
 public:
  UNDO_STEP(FONT& font, int32_t expected, bool save) : font_(font), save_(save) {
    // The buffer keeps 256 records for the whole font: a change of more
    // glyphs than half of it drops their history instead (the batch rule of
    // the undo buffer), since a step that does not fit cannot be undone whole.
    drop_ = expected > UNDO_BUFFER::kCapacity / 2;
    if (!drop_ && font.undo != nullptr) group_ = font.undo->NewGroup();
    saved_.assign(size_t(font.GlyphCount()), false);
  }
  // Acts once per glyph; changed counts every first call, even when nothing is saved because save
  // is false or the font has no undo buffer.
  void Before(int32_t g) {
    if (saved_[size_t(g)]) return;
    saved_[size_t(g)] = true;
    changed++;
    if (font_.undo == nullptr || !save_) return;
    if (drop_) {
      font_.undo->Forget(g, 0);
      return;
    }
    // The first record carries the font context (vertical metrics of the
    // masters), so that undoing the step restores them too.
    font_.undo->SaveState(first_ ? &font_ : nullptr, font_.GetGlyph(g), g, UNDO_KIND_PLAIN);
    font_.undo->JoinGroup(g, group_);
    first_ = false;
  }
  int32_t changed = 0;

 private:
  FONT& font_;
  bool save_ = true;
  bool drop_ = false;
  bool first_ = true;
  int32_t group_ = 0;
  std::vector<bool> saved_;
};

// Clamps to int16 and counts each clamped value in *clamped, which feeds the report.
int16_t Clamp16(int64_t v, int32_t* clamped) {
  if (v < -32768 || v > 32767) {
    (*clamped)++;
    return int16_t(v < 0 ? -32768 : 32767);
  }
  return int16_t(v);
}

void TakeText(char** target, const char* source) { StrAssign(target, source); }

}  // namespace

// Applies to one master the parts of the record that the low 16 flag bits choose: 0x0200
// identification, 0x0100 general and vertical metrics, 0x0010 clearing the master's kerning,
// 0x0001 to 0x0008 widths, 0x0070 pairs. With no part chosen it returns 0 and changes nothing;
// otherwise it returns 1. Record units are scaled to the font's units per em, or to the head units
// for the OS/2 values.
int32_t ApplyMetrics(FONT& font, const METRICS_DATA& record, uint32_t flags, double tolerance, int32_t master,
                     METRICS_APPLY_REPORT* report, bool saveUndo) {
  if ((flags & 0xFFFF) == 0) return 0;
  METRICS_APPLY_REPORT local;
  METRICS_APPLY_REPORT& out = report != nullptr ? *report : local;
  const int32_t masters = font.design_space != nullptr ? std::max(1, font.design_space->master_count) : 1;
  // master is bounded by the design space's master count, which is taken as at least 1.
  master = std::clamp(master, 0, masters - 1);
  const double scale = record.upm != 0 ? double(font.info.upm) / record.upm : 1.0;
  const double ttScale = record.upm != 0 ? double(font.ttinfo.head_units_per_em) / record.upm : 1.0;
  FONT_INFO& info = font.info;
  if (flags & 0x0200) {
    info.weight_vector.Copy(&record.weight_vector);
    info.unique_id = record.unique_id;
    info.font_style = record.font_style;
    // Each listed text is taken from the record's field of the same member.
    for (char* FONT_INFO::*text :
         {&FONT_INFO::version, &FONT_INFO::notice, &FONT_INFO::font_name, &FONT_INFO::full_name,
          &FONT_INFO::mac_compatible, &FONT_INFO::family_name, &FONT_INFO::menu_name, &FONT_INFO::weight,
          &FONT_INFO::width, &FONT_INFO::copyright, &FONT_INFO::source, &FONT_INFO::license,
          &FONT_INFO::license_url, &FONT_INFO::trademark, &FONT_INFO::designer, &FONT_INFO::designer_url,
          &FONT_INFO::vendor_url, &FONT_INFO::style_name, &FONT_INFO::pref_style_name, &FONT_INFO::tt_version,
          &FONT_INFO::tt_u_id})
      TakeText(&(info.*text), record.*text);
    info.year = record.year;
    info.version_major = record.version_major;
    info.version_minor = record.version_minor;
    info.xuid_num = record.xuid_num;
    std::memcpy(info.xuid, record.xuid, sizeof info.xuid);
    std::memcpy(info.vendor, record.vendor, sizeof info.vendor);
    info.is_fixed_pitch = record.is_fixed_pitch;
    info.italic_angle = record.italic_angle;
  }
  // The glyphs the application changes, for the undo step.
  std::vector<int32_t> recordOf(size_t(font.GlyphCount()), -1);
  int32_t expected = 0;
  for (int32_t g = 0; g < font.GlyphCount(); g++) {
    const GLYPH* glyph = font.GetGlyph(g);
    if (glyph == nullptr) continue;
    recordOf[size_t(g)] = record.FindChar(glyph->name);
    // expected counts the glyphs a record names and, with 0x10, the glyphs whose kerning gets
    // cleared; UNDO_STEP uses it to choose between saving history and dropping it.
    if (recordOf[size_t(g)] >= 0 || ((flags & 0x10) && glyph->kernPairs.count > 0)) expected++;
  }
  UNDO_STEP step(font, expected, saveUndo);
  if (flags & 0x0100) {
    // The master's vertical metrics are part of the font context the first
    // saved glyph carries; save one before they change.
    for (int32_t g = 0; g < font.GlyphCount(); g++)
      if (font.GetGlyph(g) != nullptr && recordOf[size_t(g)] >= 0) {
        step.Before(g);
        break;
      }
    if (!record.default_char.empty()) StrAssign(&font.default_character, record.default_char.c_str());
    // Weight, style, menu and Apple names only fill fields that are null; the other values below
    // replace the font's.
    if (info.weight == nullptr) TakeText(&info.weight, record.weight);
    if (info.style_name == nullptr) TakeText(&info.style_name, record.style_name);
    if (info.menu_name == nullptr && record.menu_name != nullptr) TakeText(&info.menu_name, record.menu_name);
    if (info.apple_name == nullptr && record.apple_name != nullptr) TakeText(&info.apple_name, record.apple_name);
    info.font_style = record.font_style;
    info.pcl_id = record.pcl_id;
    info.vp_id = record.vp_id;
    info.ms_id = record.ms_id;
    TakeText(&info.pcl_chars_set, record.pcl_chars_set);
    info.ms_charset = record.ms_charset;
    info.underline_position = record.underline_position;
    info.underline_thickness = record.underline_thickness;
    if (record.weight_code >= 0) info.weight_code = record.weight_code;
    PS_HINTING& h = font.hinting_sets.masters[master];
    h.force_bold = record.hinting.force_bold;
    h.ascender = RoundToInt(record.hinting.ascender * scale);
    h.descender = RoundToInt(record.hinting.descender * scale);
    h.x_height = RoundToInt(record.hinting.x_height * scale);
    h.cap_height = RoundToInt(record.hinting.cap_height * scale);
    font.ttinfo.os2_s_typo_line_gap = Clamp16(RoundToInt(record.line_gap * ttScale), &out.clamped);
    // os2_us_win_ascent is set only from a positive bbox bottom, scaled to head units and clamped
    // to 0..65535.
    if (record.hinting.bbox.bottom > 0)
      font.ttinfo.os2_us_win_ascent = uint16_t(std::clamp(RoundToInt(record.hinting.bbox.bottom * ttScale), 0, 65535));
  }
  // The tolerance is relative to the old width and capped at 1. Example: old width 500, new 540
  // and tolerance 0.1 give 40/500 = 0.08, so the width is set.
  tolerance = std::min(tolerance, 1.0);
  // Record index to glyph index, for the pairs' right glyphs.
  std::vector<int32_t> glyphOf(record.chars.size(), -1);
  for (size_t i = 0; i < record.chars.size(); i++) {
    int32_t g = -1;
    if (!record.chars[i]->name.empty() && font.FindGlyph(record.chars[i]->name.c_str(), &g)) glyphOf[i] = g;
  }
  // The font is marked modified even when no glyph changes.
  font.SetModified(1);
  for (int32_t g = 0; g < font.GlyphCount(); g++) {
    GLYPH* glyph = font.GetGlyph(g);
    if (glyph == nullptr) continue;
    const int32_t m = std::min(master, glyph->masterCount - 1);
    // Each glyph is cleared before its own record pairs are set, so with 0x0010 those pairs
    // replace the master's pairs instead of merging with them.
    if (flags & 0x0010) {
      font.kerning_modified = 1;
      if (glyph->kernPairs.count > 0) step.Before(g);
      glyph->SetModified(1);
      glyph->ClearMasterKerning(m);
    }
    const int32_t at = recordOf[size_t(g)];
    if (at < 0) continue;
    const CHAR_METRICS& c = *record.chars[size_t(at)];
    // A glyph with maskEditing set is swapped with its mask before the changes and swapped back
    // after them; the two swaps must stay paired.
    const bool swapped = glyph->maskEditing != 0;
    if (swapped) glyph->SwapWithMask(0);
    const bool boxValid = c.bbox.right >= c.bbox.left && c.bbox.bottom >= c.bbox.top;
    const int32_t lsb = boxValid ? RoundToInt(c.bbox.left * scale) : 0;
    const int32_t newWidth = RoundToInt(c.width * scale);
    const int32_t oldWidth = glyph->advance[m].x;
    // 0x0001 always sets the width, 0x0002 only when it shrinks and 0x0004 only when it grows;
    // 0x0008 adds widths within the tolerance when the old width is not 0.
    bool setWidth = (flags & 0x0001) != 0 || ((flags & 0x0002) && newWidth < oldWidth) ||
                    ((flags & 0x0004) && newWidth > oldWidth);
    if (!setWidth && (flags & 0x0008) && oldWidth != 0)
      setWidth = std::abs(double(newWidth) - oldWidth) / std::abs(double(oldWidth)) <= tolerance;
    if (setWidth) {
      step.Before(g);
      glyph->advance[m].x = Clamp16(newWidth, &out.clamped);
      glyph->SetModified(1);
      // When the box has some extent, the outline is shifted so that its left bound equals the
      // record's scaled left side. Example: lsb 50 and a bound of 30 move it 20 units right.
      if (glyph->Present(0x21) && (c.bbox.right > c.bbox.left || c.bbox.bottom > c.bbox.top)) {
        WEIGHTVECTOR single(glyph->masterCount);
        single.SetSingleMaster(m);
        VIEWPORT view(m, &single, 0, nullptr, 0, 0);
        SHORTRECT box;
        glyph->GetViewBounds(&view, box, font.glyphs, 0.0, 0);
        const int32_t shift = lsb - box.left;
        if (shift != 0) {
          glyph->ShiftAll(m, SHORTPOINT(Clamp16(shift, &out.clamped), 0), 0, font.glyphs, nullptr);
          glyph->SetModified(1);
        }
      }
    }
    if (flags & 0x0070) {
      bool any = false;
      // Only pairs whose right glyph exists in the font are set, and the undo state is saved
      // before the first one.
      for (const CHAR_METRICS::KERN& k : c.kerning) {
        if (k.right < 0 || size_t(k.right) >= glyphOf.size() || glyphOf[size_t(k.right)] < 0) continue;
        if (!any) step.Before(g);
        any = true;
        const int16_t value = Clamp16(RoundToInt(k.value * scale), &out.clamped);
        // With 0x0010 or 0x0020 the scaled value is set; with only 0x0040 every pair is set to
        // 32767.
        if (flags & 0x0030)
          glyph->SetKerningPair(glyphOf[size_t(k.right)], value, m, 0, nullptr);
        else
          glyph->SetKerningPair(glyphOf[size_t(k.right)], 32767, m, 0, nullptr);
      }
      if (any) glyph->SetModified(1);
    }
    if (swapped) glyph->SwapWithMask(0);
  }
  out.changed = step.changed;
  return 1;
}

// Moves the weights along the width axis so that the glyph's blended advance nears the record
// width at index; other axes keep their design values. The advances at the axis ends give a
// fraction t, which the axis map turns into a design value. Example: ends 400 and 600 with width
// 550 give t 0.75, and a map from (100, 0) to (900, 1) gives 700.
void FitWidthAxis(FONT& font, WEIGHTVECTOR& weights, const GLYPH* glyph, const METRICS_DATA& record,
                  int32_t index) {
  if (glyph == nullptr || font.design_space == nullptr) return;
  MM_DESIGN_SPACE& space = *font.design_space;
  const int32_t axis = space.FindAxis("width");
  // Nothing changes without a width axis that has at least two map points.
  if (axis < 0 || space.map_size[axis] < 2) return;
  double design[4] = {};
  space.WeightsToDesign(weights, design);
  double low[4], high[4];
  std::copy(design, design + 4, low);
  std::copy(design, design + 4, high);
  low[axis] = space.design_map[axis][0].x;
  high[axis] = space.design_map[axis][space.map_size[axis] - 1].x;
  WEIGHTVECTOR wLow(weights.count), wHigh(weights.count);
  space.DesignToWeights(low, wLow);
  space.DesignToWeights(high, wHigh);
  WEIGHTVECTOR a = wLow, b = wHigh;
  // Only the glyph's own masters are blended; BlendX reads each master's advance x with a stride
  // of one SHORTPOINT.
  a.count = b.count = std::min(weights.count, glyph->masterCount);
  const int32_t widthLow = a.BlendX(&glyph->advance[0].x, int32_t(sizeof(SHORTPOINT)));
  const int32_t widthHigh = b.BlendX(&glyph->advance[0].x, int32_t(sizeof(SHORTPOINT)));
  double t = 0;
  // Equal end widths, index 0 or an index outside the records leave t at 0; t is then clamped to
  // 0..1.
  if (widthHigh != widthLow && index > 0 && size_t(index) < record.chars.size())
    t = (record.chars[size_t(index)]->width - widthLow) / double(widthHigh - widthLow);
  t = std::clamp(t, 0.0, 1.0);
  // The design value of position t, piecewise linear through the map and
  // extended by its last segment.
  const int32_t n = space.map_size[axis];
  const auto* map = space.design_map[axis];
  double value = map[n - 1].x;
  for (int32_t i = 1; i < n; i++) {
    // The last segment also takes any t beyond the map, because its test is forced true.
    if (t <= map[i].y || i == n - 1) {
      const double y0 = map[i - 1].y, y1 = map[i].y;
      value = y1 != y0 ? map[i - 1].x + (t - y0) * (map[i].x - map[i - 1].x) / (y1 - y0) : map[i].x;
      break;
    }
  }
  design[axis] = value;
  space.DesignToWeights(design, weights);
}

/*
 * Measures a glyph's optical side margins on a half-scale one-bit render and uses them for
 * automatic spacing, automatic kerning and short text profiles. HALF_SCALE_RENDER draws one
 * master, or a blend, through RenderMonochrome at half scale. GLYPH_PROFILE binds those bits, and
 * ScanRow records each row's first ink, last ink and ink count. Clamp then fills deep bays against
 * a sloped line. MeasureSides copies the clamped margins into MEASURED_SIDES, which
 * GLYPH_PROFILE_CACHE keeps per glyph pointer and master for AutoKern. During every operation
 * REAL_OUTLINE_IN_PLACE keeps the real outline in front of a mask being edited.
 */
#include "render/glyph_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "render/glyph_rasterizer.h"

namespace {

// round(v) as the measures take it: halves downward.
int32_t RoundHalfDown(double v) { return int32_t(std::ceil(v - 0.5)); }

// Keeps a value inside the int16_t range so the later casts cannot wrap, e.g. 40000 gives 32767
// and -40000 gives -32768.
int32_t ClampTo16(int64_t v) { return int32_t(std::clamp<int64_t>(v, -32768, 32767)); }

// While the mask is being edited, the real outline is put back in place
// for the measure and the change, and the mask in front again afterwards.
class REAL_OUTLINE_IN_PLACE {
 public:
  // Only a glyph in mask editing is remembered, and it is swapped here and swapped back in the
  // destructor. The swap is therefore undone on every return from the enclosing scope.
  explicit REAL_OUTLINE_IN_PLACE(GLYPH* glyph) : glyph_(glyph != nullptr && glyph->maskEditing ? glyph : nullptr) {
    if (glyph_ != nullptr) glyph_->SwapWithMask(0);
  }
  ~REAL_OUTLINE_IN_PLACE() {
    if (glyph_ != nullptr) glyph_->SwapWithMask(0);
  }
  // A copy's destructor would swap a second time and leave the mask in front.
  REAL_OUTLINE_IN_PLACE(const REAL_OUTLINE_IN_PLACE&) = delete;
  REAL_OUTLINE_IN_PLACE& operator=(const REAL_OUTLINE_IN_PLACE&) = delete;

 private:
  // Null when there is nothing to swap back.
  GLYPH* glyph_;
};

// The half-scale one-bit render of a master (or the blend by weights).
struct HALF_SCALE_RENDER {
  // Owned here; null when RenderMonochrome made nothing.
  std::unique_ptr<uint8_t[]> bits;
  // Filled by RenderMonochrome from the view, because fixedSize is 0.
  SHORTRECT bounds;

  HALF_SCALE_RENDER(const GLYPH_RASTERIZER& raster, int32_t master, const WEIGHTVECTOR* weights,
                    const GLYPH_LIST* glyphs) {
    SCALEMAP map;
    map.scaleX = 0.5;
    map.scaleY = 0.5;
    VIEWPORT view(master, weights, 0, &map, 0, 0);
    // Starting from null with capacity 0 makes RenderMonochrome allocate the buffer, which this
    // object then owns.
    uint8_t* made = nullptr;
    const int32_t size = raster.RenderMonochrome(view, &made, 0, bounds, 0, glyphs, 0.0);
    bits.reset(made);
    if (size <= 0) bits.reset();
  }
};

// A master count of 0 still gives one slot, and more than 16 is capped, e.g. 20 gives 16.
int32_t MasterSlots(const GLYPH* glyph) { return std::clamp(glyph->masterCount, 1, 16); }

// A pair still holding the value to be measured in master loses it: the
// master's value becomes 0, and a pair left without any value goes.
void DropUnmeasured(GLYPH* glyph, int32_t rightGlyph, int32_t master) {
  const int32_t pair = glyph->FindKerningPair(rightGlyph);
  if (pair < 0 || glyph->kernValues == nullptr || pair >= glyph->kernValues->count) return;
  const int32_t width = glyph->kernValues->multiplicity;
  if (master < 0 || master >= width) return;
  // kernValues holds `width` values per pair, one per master, so this pair's row starts at pair *
  // width.
  int16_t* row = glyph->kernValues->data + int64_t(pair) * width;
  if (row[master] != KERNING_TO_MEASURE) return;
  row[master] = 0;
  // Any real nonzero value at another master keeps the pair, while KERNING_TO_MEASURE counts as no
  // value.
  for (int32_t i = 0; i < width; i++)
    if (row[i] != 0 && row[i] != KERNING_TO_MEASURE) return;
  // Both arrays lose the same index so pairs and values stay aligned.
  glyph->kernPairs.Delete(pair, 1);
  glyph->kernValues->Delete(pair, 1);
}

}  // namespace

// ---- GLYPH_PROFILE ----

void GLYPH_PROFILE::Init(const uint8_t* bitmap, SHORTPOINT first, SHORTPOINT second) {
  // The bitmap is not copied and must outlive every later scan.
  bits = bitmap;
  bounds = SHORTRECT(first, second);
  // Value-initialised, so rows start at zero until scanned.
  rows.reset(new GLYPH_PROFILE_ROW[size_t(RowCount())]());
}

void GLYPH_PROFILE::ScanRow(int32_t r) {
  const int32_t width = Width();
  if (rows == nullptr || r < 0 || r >= RowCount()) return;
  GLYPH_PROFILE_ROW& out = rows[r];
  if (bits == nullptr || width <= 0) {
    // A row with no bitmap gets the no-ink margins: left = width, right = width - 1.
    out = {width - 1, width, 0};
    return;
  }
  // Rows lie CellRowBytes(width) bytes apart, and a set bit is paper.
  const uint8_t* row = bits + int64_t(r) * CellRowBytes(width);
  int32_t first = -1, last = 0, ink = 0;
  bool inRun = false;
  for (int32_t c = 0; c < width;) {
    // A whole byte at once, only when all its eight columns lie inside the
    // row: the padding after the last column is no ink.
    if ((c & 7) == 0 && c + 8 <= width) {
      const uint8_t byte = row[c >> 3];
      if (byte == 0xFF && !inRun) {
        c += 8;
        continue;
      }
      if (byte == 0x00 && inRun) {
        ink += 8;
        c += 8;
        continue;
      }
    }
    const bool isInk = (row[c >> 3] & (0x80 >> (c & 7))) == 0;
    if (isInk) {
      if (first < 0) first = c;
      inRun = true;
      ink++;
    } else if (inRun) {
      // `last` is overwritten by every run that ends, so it keeps the end of the rightmost run.
      // Example: width 10 with ink at columns 2..5 gives left 2, right 10-5-1 = 4 and ink 4.
      last = c - 1;
      inRun = false;
    }
    c++;
  }
  // A row ending in ink gets last = width, so its right margin is -1.
  if (inRun) last = width;
  if (first < 0) {
    first = width;
    last = 0;
  }
  out.left = first;
  out.right = width - last - 1;
  out.ink = ink;
}

void GLYPH_PROFILE::ScanAll() {
  for (int32_t r = 0; r < RowCount(); r++) ScanRow(r);
}

// Works over bounds.bottom - bounds.top rows, one fewer than RowCount, so the last row is neither
// averaged nor clamped.
void GLYPH_PROFILE::Clamp(int32_t offset, bool leftSide) {
  if (rows == nullptr) return;
  const int32_t count = int32_t(bounds.bottom) - bounds.top;
  const int32_t n = count / 6;
  // Too few rows for a top and a bottom sixth: nothing to straighten.
  if (n < 1) return;
  auto margin = [&](int32_t i) -> int32_t& { return leftSide ? rows[i].left : rows[i].right; };
  int64_t top = 0, bottom = 0;
  for (int32_t i = 0; i < n; i++) {
    top += margin(i);
    bottom += margin(count - n + i);
  }
  // Integer division truncates, and offset moves both ends of the line.
  const int64_t topAverage = top / n + offset;
  const int64_t bottomAverage = bottom / n + offset;
  for (int32_t i = 0; i < count; i++) {
    // The limit runs linearly from the top average to the bottom one. Example: averages 4 and 10
    // with count 12 give row 6 a limit of 4 + 3 = 7, so a margin of 9 there becomes 7.
    const int64_t limit = topAverage + RoundHalfDown(double(bottomAverage - topAverage) * i / count);
    // Margins only shrink, and a negative limit leaves the row alone.
    if (limit >= 0 && margin(i) > limit) margin(i) = int32_t(limit);
  }
}

void GLYPH_PROFILE::ClampLeft(int32_t offset) { Clamp(offset, true); }
void GLYPH_PROFILE::ClampRight(int32_t offset) { Clamp(offset, false); }

double GLYPH_PROFILE::SumLeft() const {
  double sum = 0;
  const int32_t count = int32_t(bounds.bottom) - bounds.top;
  for (int32_t i = 0; rows != nullptr && i < count; i++) sum += rows[i].left;
  return sum;
}

double GLYPH_PROFILE::SumRight() const {
  double sum = 0;
  const int32_t count = int32_t(bounds.bottom) - bounds.top;
  for (int32_t i = 0; rows != nullptr && i < count; i++) sum += rows[i].right;
  return sum;
}

int32_t GLYPH_PROFILE::Area() const {
  // Uses right - left and bottom - top, each one less than the pixel extent, so a bitmap one pixel
  // wide or high has area 0. The product is capped at INT32_MAX.
  const int64_t area = std::abs(int64_t(bounds.right) - bounds.left) * std::abs(int64_t(bounds.bottom) - bounds.top);
  return int32_t(std::min<int64_t>(area, INT32_MAX));
}

int32_t GLYPH_PROFILE::SideString(char* buffer, int32_t capacity, int32_t step, int32_t divisor, int32_t high,
                                  int32_t low, bool leftSide) const {
  if (buffer == nullptr || capacity <= 0) return 0;
  // The buffer is terminated as soon as any room exists, so every early return leaves it empty.
  buffer[0] = 0;
  if (low >= high || rows == nullptr) return 0;
  // A step or divisor of 0 (a small font's em over the groups) is one row.
  step = std::max(step, 1);
  divisor = std::max(divisor, 1);
  // Gives one character per group. Example: low 0, high 9, step 4 gives 13 / 4 = 3 groups (0..3,
  // 4..7, 8..9), capped at capacity - 1 to leave room for the terminator.
  const int64_t length = std::min<int64_t>((int64_t(high) + step - low) / step, capacity - 1);
  const int32_t top = bounds.top, bottom = bounds.bottom;
  // r is an absolute row, and rows[] is indexed from bounds.top.
  auto margin = [&](int32_t r) { return leftSide ? rows[r - top].left : rows[r - top].right; };
  int32_t smallest = 100000;
  // The smallest margin is taken only over rows inside both the range and the bounds.
  for (int32_t r = std::max(low, top); r <= std::min(high, bottom); r++) smallest = std::min(smallest, margin(r));
  bool anyInk = false;
  for (int64_t i = 0; i < length; i++) {
    const int64_t g0 = low + step * i;
    const int64_t g1 = std::min<int64_t>(g0 + step - 1, high);
    int64_t sum = 0;
    bool inside = false;
    for (int64_t r = std::max<int64_t>(g0, top); r <= std::min<int64_t>(g1, bottom); r++) {
      sum += margin(int32_t(r)) - smallest;
      inside = true;
    }
    if (!inside) {
      buffer[i] = ' ';
      continue;
    }
    // The sum is divided by the full group size even when part of the group lies outside the
    // bounds.
    const int64_t rowsInGroup = g1 - g0 + 1;
    // Rounds the average to nearest, then truncates by divisor. Example: sum 10 over 4 rows gives
    // (10 + 2) / 4 = 3, and divisor 2 gives 1, which becomes character 34.
    const int64_t d = (sum + rowsInGroup / 2) / rowsInGroup / divisor;
    buffer[i] = d < 96 ? char(d + 33) : char(128);
    anyInk = true;
  }
  if (!anyInk) {
    buffer[0] = 0;
    return 0;
  }
  buffer[length] = 0;
  return int32_t(length);
}

int32_t GLYPH_PROFILE::LeftString(char* buffer, int32_t capacity, int32_t step, int32_t divisor, int32_t high,
                                  int32_t low) const {
  return SideString(buffer, capacity, step, divisor, high, low, true);
}

int32_t GLYPH_PROFILE::RightString(char* buffer, int32_t capacity, int32_t step, int32_t divisor, int32_t high,
                                   int32_t low) const {
  return SideString(buffer, capacity, step, divisor, high, low, false);
}

// ---- GLYPH_PROFILE_CACHE ----

struct GLYPH_PROFILE_CACHE::TABLE {
  struct KEY_HASH {
    size_t operator()(const std::pair<const GLYPH*, int32_t>& k) const {
      // Mixes the pointer's hash with the master so one glyph's masters land apart.
      return std::hash<const void*>()(k.first) * 31 + size_t(k.second);
    }
  };
  // Keys hold glyph pointers without owning them, and an entry lives until Forget or Clear.
  std::unordered_map<std::pair<const GLYPH*, int32_t>, MEASURED_SIDES, KEY_HASH> entries;
};

GLYPH_PROFILE_CACHE::GLYPH_PROFILE_CACHE() : table_(std::make_unique<TABLE>()) {}
GLYPH_PROFILE_CACHE::~GLYPH_PROFILE_CACHE() = default;

const MEASURED_SIDES* GLYPH_PROFILE_CACHE::Find(const GLYPH* glyph, int32_t master) const {
  auto it = table_->entries.find({glyph, master});
  // The pointer into the map stays valid across later inserts and lasts until that entry is
  // erased.
  return it == table_->entries.end() ? nullptr : &it->second;
}

const MEASURED_SIDES* GLYPH_PROFILE_CACHE::Store(const GLYPH* glyph, int32_t master, MEASURED_SIDES sides) {
  // Creates the slot or replaces it in place, so a pointer handed out earlier for this key now
  // sees the new sides.
  auto& slot = table_->entries[{glyph, master}];
  slot = std::move(sides);
  return &slot;
}

void GLYPH_PROFILE_CACHE::Forget(const GLYPH* glyph) {
  for (auto it = table_->entries.begin(); it != table_->entries.end();)
    it = it->first.first == glyph ? table_->entries.erase(it) : std::next(it);
}

void GLYPH_PROFILE_CACHE::Clear() { table_->entries.clear(); }

int32_t GLYPH_PROFILE_CACHE::Count() const { return int32_t(table_->entries.size()); }

// ---- GLYPH_RASTERIZER's profile operations ----

MEASURED_SIDES GLYPH_RASTERIZER::MeasureSides(int32_t master, const GLYPH_LIST* glyphs) const {
  MEASURED_SIDES out;
  if (glyph == nullptr) return out;
  // Swapped before rendering, so the real outline is measured rather than the mask.
  REAL_OUTLINE_IN_PLACE real(glyph);
  HALF_SCALE_RENDER render(*this, master, nullptr, glyphs);
  if (render.bits == nullptr) return out;
  GLYPH_PROFILE profile;
  profile.Init(render.bits.get(), SHORTPOINT(render.bounds.left, render.bounds.top),
               SHORTPOINT(render.bounds.right, render.bounds.bottom));
  profile.ScanAll();
  profile.ClampLeft(0);
  profile.ClampRight(0);
  // The margins are copied because the profile's rows die with it, while out carries them on.
  const int32_t n = profile.RowCount();
  out.rendered = true;
  out.bounds = profile.bounds;
  out.left.reset(new int32_t[size_t(n)]);
  out.right.reset(new int32_t[size_t(n)]);
  for (int32_t i = 0; i < n; i++) {
    out.left[i] = profile.rows[i].left;
    out.right[i] = profile.rows[i].right;
  }
  return out;
}

int32_t GLYPH_RASTERIZER::GetProfileStrings(int32_t master, const WEIGHTVECTOR* weights, char* left,
                                            int32_t leftCapacity, char* right, int32_t rightCapacity,
                                            int32_t step, int32_t divisor, const GLYPH_LIST* glyphs, int32_t high,
                                            int32_t low) const {
  // Both strings are emptied first, so every return leaves them valid. The result is always 1.
  if (left != nullptr && leftCapacity > 0) left[0] = 0;
  if (right != nullptr && rightCapacity > 0) right[0] = 0;
  if (glyph == nullptr) return 1;
  REAL_OUTLINE_IN_PLACE real(glyph);
  if (!glyph->Present(0x21)) return 1;
  HALF_SCALE_RENDER render(*this, master, weights, glyphs);
  if (render.bits == nullptr) return 1;
  GLYPH_PROFILE profile;
  profile.Init(render.bits.get(), SHORTPOINT(render.bounds.left, render.bounds.top),
               SHORTPOINT(render.bounds.right, render.bounds.bottom));
  profile.ScanAll();
  // high and low are full-scale rows, so they are halved onto the half-scale render. Example: high
  // 701 gives 350 and low -5 gives -3.
  const int32_t highRow = RoundHalfDown(high * 0.5);
  const int32_t lowRow = RoundHalfDown(low * 0.5);
  profile.LeftString(left, leftCapacity, step, divisor, highRow, lowRow);
  profile.RightString(right, rightCapacity, step, divisor, highRow, lowRow);
  return 1;
}

int32_t GLYPH_RASTERIZER::AutoSpacing(const AUTOMETRICS_PARAMS& params, int32_t master, GLYPH_LIST* glyphs) const {
  if (glyph == nullptr) return 1;
  REAL_OUTLINE_IN_PLACE real(glyph);
  if (glyph->nodeCount <= 0) return 1;
  if (master < 0 || master >= MasterSlots(glyph)) return 0;
  // No weights and no scale map, so the bounds come in font units.
  VIEWPORT plain(master, nullptr, 0, nullptr, 0, 0);
  SHORTRECT box;
  glyph->GetViewBounds(&plain, box, glyphs, 0.0, 0);
  const int32_t xmin = box.left, xmax = box.right;
  int32_t lsb = params.left, rsb = params.right;
  if (params.inflate > 0) {
    HALF_SCALE_RENDER render(*this, master, nullptr, glyphs);
    if (render.bits != nullptr) {
      GLYPH_PROFILE profile;
      profile.Init(render.bits.get(), SHORTPOINT(render.bounds.left, render.bounds.top),
                   SHORTPOINT(render.bounds.right, render.bounds.bottom));
      profile.ScanAll();
      profile.ClampLeft(0);
      profile.ClampRight(0);
      // A bitmap one pixel wide or high has no white to weigh: the
      // targets stand.
      const int32_t area = profile.Area();
      if (area > 0) {
        // Weighs the side's average paper per pixel of area by inflate.
        const double wl = params.inflate * profile.SumLeft() / area;
        const double wr = params.inflate * profile.SumRight() / area;
        // More than 0.3 of white zeroes the target; below that the target scales by ((0.3 - white)
        // / 0.3)². Example: target 60 with white 0.15 gives f = 0.5 and 60 * 0.25 = 15.
        auto shrink = [](int32_t target, double white) {
          if (white > 0.3) return 0;
          const double f = (0.3 - white) / 0.3;
          return RoundHalfDown(target * f * f);
        };
        lsb = shrink(lsb, wl);
        rsb = shrink(rsb, wr);
      }
    }
  }
  const int32_t w = glyph->advance[master].x;
  // Sums the movement of both sidebearings relative to the advance, and a zero advance counts as
  // no change.
  const double change =
      w != 0 ? (std::abs(double(lsb) - xmin) + std::abs(double(w) - xmax - rsb)) / std::abs(double(w)) : 0.0;
  if (change < params.keep_tolerance) return 0;
  const int32_t dx = ClampTo16(int64_t(lsb) - xmin);
  // Shifts the outline so xmin lands on lsb. Example: xmin 30 and lsb 50 give dx = 20.
  if (dx != 0) glyph->ShiftAll(master, SHORTPOINT(int16_t(dx), 0), 0x02, glyphs, nullptr);
  // The new advance is lsb + outline width + rsb. Example: 50 + 500 + 40 = 590 for xmin 30, xmax
  // 530.
  glyph->advance[master].x = int16_t(ClampTo16(int64_t(lsb) + rsb + xmax - xmin));
  glyph->SetModified(1);
  return 1;
}

int32_t GLYPH_RASTERIZER::AutoKern(int32_t rightGlyph, const AUTOKERN_PARAMS& params, int32_t master,
                                   GLYPH_LIST* glyphs, GLYPH_PROFILE_CACHE* cache) const {
  if (glyph == nullptr || glyphs == nullptr || rightGlyph < 0 || rightGlyph >= glyphs->count) return 0;
  GLYPH* right = glyphs->data[rightGlyph];
  if (right == nullptr) return 0;
  if (master < 0 || master >= MasterSlots(glyph)) return 0;
  REAL_OUTLINE_IN_PLACE realLeft(glyph);
  // When the right glyph is the left one it is not swapped again, since a second swap would put
  // the mask back in front.
  REAL_OUTLINE_IN_PLACE realRight(right != glyph ? right : nullptr);
  // An empty outline on either side only drops a pending value at this master, and the call
  // returns 1.
  if (glyph->nodeCount <= 0 || right->nodeCount <= 0) {
    DropUnmeasured(glyph, rightGlyph, master);
    return 1;
  }
  // With a cache the stored sides are reused, so a glyph changed since it was stored must be
  // forgotten first. Without one, the caller's own record holds the result.
  auto sides = [&](GLYPH* g, MEASURED_SIDES& own) -> const MEASURED_SIDES* {
    if (cache != nullptr) {
      if (const MEASURED_SIDES* found = cache->Find(g, master)) return found;
      return cache->Store(g, master, GLYPH_RASTERIZER(g).MeasureSides(master, glyphs));
    }
    own = GLYPH_RASTERIZER(g).MeasureSides(master, glyphs);
    return &own;
  };
  MEASURED_SIDES ownLeft, ownRight;
  const MEASURED_SIDES* one = sides(glyph, ownLeft);
  // The right glyph is measured only when the left one drew something.
  const MEASURED_SIDES* two = one->rendered ? sides(right, ownRight) : nullptr;
  // Nothing drawn measures as empty: no rows in common.
  if (two == nullptr || !two->rendered) {
    DropUnmeasured(glyph, rightGlyph, master);
    return 0;
  }
  const int32_t f = std::max(one->bounds.top, two->bounds.top);
  // Each glyph's bottom row is left out, matching the rows Clamp and the sums use.
  const int32_t l = std::min(one->bounds.bottom - 1, two->bounds.bottom - 1);
  if (l < f) {
    DropUnmeasured(glyph, rightGlyph, master);
    return 0;
  }
  int64_t m = INT64_MAX;
  for (int32_t r = f; r <= l; r++)
    m = std::min<int64_t>(m, int64_t(one->right[r - one->bounds.top]) + two->left[r - two->bounds.top]);
  const int32_t halfWidth = glyph->advance[master].x / 2;
  // Doubles the gap terms off the half-scale view, and 2 * halfWidth stands near the advance.
  // Example: distance 100, m 20, two.left 5, halfWidth 250, one.right 240 give 100 - 2 * (16 + 5 +
  // 250 - 240) = 38.
  int64_t kerning = int64_t(params.distance) -
                    2 * (RoundHalfDown(0.8 * double(m)) + int64_t(two->bounds.left) + halfWidth - one->bounds.right);
  if (kerning > 0 && params.allow_positive == 0) kerning = 0;
  if (std::abs(kerning) < params.smallest) kerning = 0;
  // A pair value is 16 bits, and 22222 and 32767 are no values.
  kerning = std::clamp<int64_t>(kerning, -20000, 20000);
  const int32_t pair = glyph->FindKerningPair(rightGlyph);
  bool exists = pair >= 0;
  int32_t current = 0;
  if (exists && glyph->kernValues != nullptr && pair < glyph->kernValues->count &&
      master < glyph->kernValues->multiplicity) {
    current = glyph->kernValues->data[int64_t(pair) * glyph->kernValues->multiplicity + master];
    // A slot still holding KERNING_TO_MEASURE counts as no existing pair.
    if (current == KERNING_TO_MEASURE) exists = false;
  }
  double change = 0;
  if (exists) {
    const double difference = std::abs(double(kerning) - current);
    // A zero half-width makes any difference an infinite change.
    change = halfWidth != 0 ? difference / std::abs(double(halfWidth)) : (difference > 0 ? HUGE_VAL : 0.0);
  }
  // The value is written only when the change reaches keep_tolerance. Otherwise only a pending
  // value at this master is dropped.
  if (change < params.keep_tolerance) {
    DropUnmeasured(glyph, rightGlyph, master);
    return 0;
  }
  glyph->SetKerningPair(rightGlyph, int32_t(kerning), master, 0, nullptr);
  // Acts only if this master still holds KERNING_TO_MEASURE after the write.
  DropUnmeasured(glyph, rightGlyph, master);
  glyph->SetModified(1);
  return 1;
}

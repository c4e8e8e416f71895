/*
 * Holds a font's multiple-master design space: up to four axes, each with a design map and a y
 * map, and up to sixteen masters at the corners of the design cube. AddAxis doubles the masters by
 * copying each one to the far end of the new axis. Removing an axis takes two calls in order:
 * RemoveAxis shifts the axis records, then RemoveAxisMasters drops the masters at 1 and shifts
 * their coordinates. DesignToWeights maps each design value through ToPosition and MapY and
 * multiplies one factor per axis into each master's weight; WeightsToDesign goes back through
 * FromPosition. Stored counts are clamped with Points before any indexing.
 */
#include "model/font/mm_design_space.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "model/base/read_cursor.h"
#include "model/geometry/rounding.h"
#include "model/base/bytestream.h"
#include "model/base/strings.h"

namespace {

// Copies at most size - 1 bytes of text and a terminator.
void CopyCut(char* out, size_t size, const char* text) {
  // The trailing memset zero-fills the whole rest of the buffer. With size 6, "Weight" becomes
  // "Weigh" followed by one zero.
  size_t n = text ? strnlen(text, size - 1) : 0;
  std::memcpy(out, text ? text : "", n);
  std::memset(out + n, 0, size - n);
}

// Converts only ASCII capitals, so the current locale has no effect.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The usable points of a map whose stored size may be anything.
int32_t Points(int32_t size, int32_t capacity) {
  // Clamps a stored count into 0 to capacity: Points(-3, 16) is 0 and Points(20, 16) is 16.
  return size < 0 ? 0 : (size > capacity ? capacity : size);
}

// "%.0f" rounds to a whole number. Even the largest double has only 309 integer digits, so 400
// bytes always hold the result.
std::string FormatValue(double v) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", v);
  return buffer;
}

}  // namespace

// Matches the full names in any letter case. Any other name gives its first two characters, so
// "Contrast" gives "Co"; a null name gives an empty string.
void AxisShortName(char out[6], const char* name) {
  static const char* const kKnown[4][2] = {
      {"width", "Wd"}, {"weight", "Wt"}, {"opticalsize", "Op"}, {"serif", "Sr"}};
  for (auto& known : kKnown)
    if (name && StrIEqual(name, known[0], true)) {
      CopyCut(out, 6, known[1]);
      return;
    }
  // first holds at most two characters followed by a terminator.
  char first[3] = {0, 0, 0};
  if (name) std::memcpy(first, name, strnlen(name, 2));
  CopyCut(out, 6, first);
}

MM_AXIS::MM_AXIS(const char* axisName) {
  // name and type both take the full name cut to 31 characters, and the short name is derived from
  // that cut name.
  CopyCut(name, sizeof name, axisName);
  CopyCut(type, sizeof type, axisName);
  AxisShortName(short_name, name);
  const __POINT<int32_t, int32_t> identity[2] = {{0, 0}, {1000, 1000}};
  y_map.Append(identity, 2);
}

MM_DESIGN_SPACE::MM_DESIGN_SPACE() {
  axis_count = 0;
  for (auto& a : axes) a = nullptr;
  std::memset(map_size, 0, sizeof map_size);
  for (auto& map : design_map)
    for (auto& p : map) p = {0.0, 0.0};
  master_count = 1;
  // Resets all sixteen slots, so every unused slot has number 1, an empty name and zero
  // coordinates.
  for (int32_t j = 0; j < 16; ++j) ResetMaster(j);
  CopyCut(masters[0].name, sizeof masters[0].name, "Untitled");
}

MM_DESIGN_SPACE::~MM_DESIGN_SPACE() { DeleteAxes(); }

void MM_DESIGN_SPACE::ResetMaster(int32_t j) {
  std::memset(masters[j].name, 0, sizeof masters[j].name);
  masters[j].number = 1;
  for (double& c : masters[j].coordinates) c = 0;
}

void MM_DESIGN_SPACE::DeleteAxes() {
  for (auto& a : axes) {
    delete a;  // its y map goes with it
    a = nullptr;
  }
}

void MM_DESIGN_SPACE::Copy(const MM_DESIGN_SPACE& o) {
  // Without this guard, copying onto itself would delete its own axes before reading them.
  if (&o == this) return;
  DeleteAxes();
  master_count = Points(o.master_count, 16);
  if (master_count < 1) master_count = 1;
  std::memcpy(masters, o.masters, sizeof masters);
  // Slots past the clamped master count are reset rather than keeping whatever the other space
  // held there.
  for (int32_t j = master_count; j < 16; ++j) ResetMaster(j);
  axis_count = Points(o.axis_count, 4);
  for (int32_t i = 0; i < axis_count; ++i) {
    if (o.axes[i] == nullptr) continue;
    // Each axis is built anew, so the two spaces never share or double-delete an axis record. A
    // null source axis leaves this slot null.
    axes[i] = new MM_AXIS(o.axes[i]->name);
    axes[i]->y_map.Assign(&o.axes[i]->y_map);
  }
  std::memcpy(map_size, o.map_size, sizeof map_size);
  std::memcpy(design_map, o.design_map, sizeof design_map);
}

void MM_DESIGN_SPACE::AddAxis(const char* name) {
  if (axis_count >= 4 || axis_count < 0) return;
  int32_t a = axis_count;
  axes[a] = new MM_AXIS(name);
  axis_count = a + 1;
  map_size[a] = 2;
  design_map[a][0] = {0.0, 0.0};
  // The new axis maps design value 0 to position 0 and design value 1000 to position 1.
  design_map[a][1] = {1000.0, 1.0};
  int32_t m = master_count;
  if (m <= 1) {
    // A single master gets a partner at coordinates (1, 0, 0, 0). Master 0 is renamed because its
    // name now includes the axis.
    const double far[4] = {1, 0, 0, 0};
    AddMaster(far);
    MakeMasterName(0);
    return;
  }
  // Example: with two masters, (0,0) and (1,0), adding axis 1 appends (0,1) as master 2 and (1,1)
  // as master 3. Each original is set to 0 on the new axis and renamed. The loop also stops once
  // sixteen masters exist.
  for (int32_t j = 0; j < m && master_count < 16; ++j) {
    masters[j].coordinates[a] = 0;
    double c[4];
    std::memcpy(c, masters[j].coordinates, sizeof c);
    c[a] = 1;
    AddMaster(c);
    MakeMasterName(j);
  }
}

void MM_DESIGN_SPACE::AddMaster(const double coordinates[4]) {
  if (master_count >= 16 || master_count < 0) return;
  // number receives the count after the increment, so it is the 1-based order in which the master
  // was added.
  int32_t j = master_count++;
  std::memcpy(masters[j].coordinates, coordinates, sizeof masters[j].coordinates);
  masters[j].number = master_count;
  MakeMasterName(j);
}

int32_t MM_DESIGN_SPACE::RemoveAxis(int32_t axis) {
  if (axis < 0 || axis >= axis_count || axis >= 4) return 0;
  int32_t atZero = 0;
  // The count is taken before anything shifts. When coordinates are 0 or 1, it equals the number
  // of masters that RemoveAxisMasters will keep.
  for (int32_t j = 0; j < Points(master_count, 16); ++j)
    if (masters[j].coordinates[axis] == 0) ++atZero;
  delete axes[axis];
  for (int32_t i = axis; i < 3; ++i) {
    axes[i] = axes[i + 1];
    map_size[i] = map_size[i + 1];
    std::memcpy(design_map[i], design_map[i + 1], sizeof design_map[i]);
  }
  // The last slot is cleared so no axis pointer is held twice after the shift.
  axes[3] = nullptr;
  map_size[3] = 0;
  for (auto& p : design_map[3]) p = {0.0, 0.0};
  --axis_count;
  return atZero;
}

void MM_DESIGN_SPACE::RemoveAxisMasters(int32_t axis) {
  if (axis < 0 || axis >= 4) return;
  int32_t n = Points(master_count, 16);
  int32_t kept = 0;
  for (int32_t j = 0; j < n; ++j) {
    // Compacts the list in place and keeps the masters' order. If none remain, slot 0 has already
    // been reset and the count becomes 1.
    if (masters[j].coordinates[axis] == 1) continue;
    if (kept != j) masters[kept] = masters[j];
    ++kept;
  }
  for (int32_t j = kept; j < 16; ++j) ResetMaster(j);
  master_count = kept < 1 ? 1 : kept;
  for (int32_t j = 0; j < master_count; ++j) {
    double* c = masters[j].coordinates;
    for (int32_t i = axis; i < 3; ++i) c[i] = c[i + 1];
    c[3] = 0;
  }
  if (master_count == 1) {
    CopyCut(masters[0].name, sizeof masters[0].name, "Untitled");
  } else {
    for (int32_t j = 0; j < master_count; ++j) MakeMasterName(j);
  }
}

int32_t MM_DESIGN_SPACE::AxisMasterPairs(int32_t axis, int32_t pairs[16][2]) const {
  if (axis < 0 || axis >= 4) return 0;
  int32_t n = Points(master_count, 16);
  int32_t count = 0;
  for (int32_t j = 0; j < n; ++j) {
    const double* cj = masters[j].coordinates;
    if (cj[axis] != 0) continue;
    int32_t match = j;
    // The loop condition stops at the first match. Example: with masters (0,0), (1,0), (0,1),
    // (1,1) on axis 0, the pairs are (0,1) and (2,3).
    for (int32_t k = 0; k < n && match == j; ++k) {
      const double* ck = masters[k].coordinates;
      if (ck[axis] != 1) continue;
      bool same = true;
      for (int32_t i = 0; i < 4; ++i)
        if (i != axis && ck[i] != cj[i]) same = false;
      if (same) match = k;
    }
    pairs[count][0] = j;
    pairs[count][1] = match;
    ++count;
  }
  return count;
}

int32_t MM_DESIGN_SPACE::FindAxis(const char* name) const {
  for (int32_t i = 0; i < Points(axis_count, 4); ++i)
    if (axes[i] && name && StrIEqual(axes[i]->name, name, true)) return i;
  return -1;
}

void MM_DESIGN_SPACE::DesignToWeights(const double design[4], WEIGHTVECTOR& w) const {
  int32_t n = Points(master_count, 16);
  if (n < 1) n = 1;
  w.count = n;
  for (int32_t j = 0; j < n; ++j) w.x[j] = w.y[j] = 1;
  for (int32_t i = 0; i < Points(axis_count, 4); ++i) {
    double p = ToPosition(i, design[i]);
    double q = MapY(i, p);
    for (int32_t j = 0; j < n; ++j) {
      double c = masters[j].coordinates[i];
      // Example: with p = q = 0.25 on one axis, a master at 0 gets x = 0.75 and a master at 1 gets
      // 0.25, so the weights sum to 1.
      w.x[j] *= (1 - c) + (2 * c - 1) * p;
      w.y[j] *= c != 0 ? q : 1 - q;
    }
  }
}

void MM_DESIGN_SPACE::WeightsToDesign(const WEIGHTVECTOR& w, double design[4]) const {
  for (int32_t i = 0; i < 4; ++i) design[i] = 0;
  int32_t n = Points(master_count, 16);
  for (int32_t i = 0; i < Points(axis_count, 4); ++i) {
    for (int32_t j = 0; j < n; ++j) {
      // Masters beyond w.count reuse w.x[0]. The weighted sum of 0/1 coordinates is a position,
      // which FromPosition turns into a design value.
      double weight = j < w.count ? w.x[j] : w.x[0];
      design[i] += masters[j].coordinates[i] * weight;
    }
    design[i] = FromPosition(i, design[i]);
  }
}

double MM_DESIGN_SPACE::ToPosition(int32_t axis, double v) const {
  if (axis < 0 || axis >= 4) return 0;
  int32_t n = Points(map_size[axis], 10);
  const __POINT<double, double>* m = design_map[axis];
  if (n == 0) return 0;
  if (n == 1) return m[0].y;
  int32_t k = 1;
  while (k < n - 1 && !(v <= m[k].x)) ++k;
  double span = m[k].x - m[k - 1].x;
  if (span == 0) return m[k - 1].y;
  return m[k - 1].y + (v - m[k - 1].x) * (m[k].y - m[k - 1].y) / span;
}

double MM_DESIGN_SPACE::FromPosition(int32_t axis, double p) const {
  if (axis < 0 || axis >= 4) return 0;
  int32_t n = Points(map_size[axis], 10);
  const __POINT<double, double>* m = design_map[axis];
  if (n == 0) return 0;
  if (n == 1) return m[0].x;
  int32_t k = 1;
  while (k < n - 1 && !(p <= m[k].y)) ++k;
  double span = m[k].y - m[k - 1].y;
  if (span == 0) return m[k - 1].x;
  return m[k - 1].x + (p - m[k - 1].y) * (m[k].x - m[k - 1].x) / span;
}

double MM_DESIGN_SPACE::MapY(int32_t axis, double p) const {
  if (axis < 0 || axis >= 4 || axes[axis] == nullptr) return 0;
  const EXARRAY<__POINT<int32_t, int32_t>>& map = axes[axis]->y_map;
  int32_t n = map.count;
  if (n <= 0 || map.data == nullptr) return 0;
  const __POINT<int32_t, int32_t>* m = map.data;
  if (n < 2) return m[n - 1].y / 1000.0;
  // The y map works in thousandths. With the identity map, p = 0.4 gives b = 400, the output is
  // 400, and the result is 0.4. A one-point map gives a constant.
  int64_t b = RoundToInt(1000 * p);
  int32_t k = 1;
  while (k < n - 1 && !(b <= m[k].x)) ++k;
  // Wide enough that no difference or product of 32-bit values overflows.
  __int128 dx = __int128(m[k].x) - m[k - 1].x;
  if (dx == 0) return m[k - 1].y / 1000.0;
  __int128 v = m[k - 1].y + (__int128(b) - m[k - 1].x) * (__int128(m[k].y) - m[k - 1].y) / dx;
  return double(v) / 1000.0;
}

void MM_DESIGN_SPACE::MakeMasterName(int32_t j) {
  if (j < 0 || j >= 16) return;
  std::string text;
  for (int32_t i = 0; i < Points(axis_count, 4); ++i) {
    if (axes[i] == nullptr) continue;
    EnsureShortName(i);
    char shortName[7] = {};
    // The copy is bounded by 6, so an unterminated short name is still read safely.
    std::memcpy(shortName, axes[i]->short_name, strnlen(axes[i]->short_name, 6));
    text += shortName;
    // A master at (1, 0) on the axes Weight and Width gets the name "Wt1 Wd0 ", which CopyCut then
    // cuts to 39 characters.
    text += FormatValue(masters[j].coordinates[i]);
    text += ' ';
  }
  if (text.size() > 127) text.resize(127);
  CopyCut(masters[j].name, sizeof masters[j].name, text.c_str());
}

void MM_DESIGN_SPACE::MakeInstanceName(char* out, int32_t size, const char* base,
                                       const WEIGHTVECTOR& weights, const char* separator) {
  if (out == nullptr || size <= 0) return;
  std::string text = base ? base : "";
  // Axis values are appended only for a space with more than one master. The first axis is joined
  // with "_", and only when the text is not empty; each later axis is preceded by the separator.
  if (master_count > 1) {
    double design[4];
    WeightsToDesign(weights, design);
    const char* sep = separator ? separator : "";
    for (int32_t i = 0; i < Points(axis_count, 4); ++i) {
      if (axes[i] == nullptr) continue;
      EnsureShortName(i);
      std::string s;
      for (int32_t c = 0; c < 5 && axes[i]->short_name[c]; ++c)
        s += AsciiLower(axes[i]->short_name[c]);
      if (i == 0) {
        if (!text.empty()) text += '_';
      } else {
        text += sep;
      }
      text += FormatValue(design[i]);
      text += sep;
      text += s;
    }
  }
  CopyCut(out, size_t(size), text.c_str());
}

void MM_DESIGN_SPACE::EnsureShortName(int32_t axis) {
  if (axis < 0 || axis >= 4 || axes[axis] == nullptr) return;
  if (axes[axis]->short_name[0] == 0) AxisShortName(axes[axis]->short_name, axes[axis]->name);
}

int32_t PRIMARY_INSTANCE::Write(BYTESTREAM& stream) const {
  // The buffer is one byte longer than name, so a name filling all 32 bytes is still terminated.
  char text[sizeof name + 1] = {};
  std::memcpy(text, name, strnlen(name, sizeof name));
  stream.WriteString(text);
  // Coordinates are stored in ten-thousandths: 0.12345 is written as 1235.
  for (double c : coordinates) stream.WriteInt(RoundToInt(c * 10000));
  return stream.IsOverrun() ? 0 : 1;
}

int32_t PRIMARY_INSTANCE::Read(BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return Read(cursor);
}

int32_t PRIMARY_INSTANCE::Read(READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  // The mark is taken before anything is read, so an error points at the start of the record.
  const int32_t at = c.Mark();
  char text[sizeof name];
  stream.ReadString(text, int32_t(sizeof name) - 1);
  double read[4];
  for (double& v : read) v = stream.ReadInt() / 10000.0;
  if (!c.Check(kReasonInstance, at)) return 0;
  // Fields are committed only after Check passes, which keeps a failed read from changing the
  // record.
  std::memcpy(name, text, sizeof name);
  std::memcpy(coordinates, read, sizeof read);
  return 1;
}

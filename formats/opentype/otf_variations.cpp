/*
 * Reads a font's 'fvar' and 'gvar' tables into the model's design space and into the masters of
 * its glyphs. ReadVariations copies the directory entries into table objects and reads 'fvar'
 * first, so the axes exist and each axis's direction can be set, before it reads 'gvar'.
 * GVAR_TABLE::Read places a master at each corner of the design space, sums each tuple's deltas
 * scaled at every corner, infers the deltas of untouched points and writes the moved points into
 * the glyph's master points. It uses NodeSources to pair the model's nodes with the file's points.
 * Failures throw OT_EXCEPTION, and the fault goes into the caller's READ_ERROR.
 */
#include "formats/opentype/otf_variations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/ttf.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

// The table's bytes, read whole (the directory placed them inside the file).
std::vector<uint8_t> LoadBytes(TTF_FILE* stream, const OTF_TABLE& table, OT_BUFFER& buffer) {
  std::vector<uint8_t> bytes(table.length);
  int32_t got = 0;
  if (stream->Seek(int32_t(table.offset), kTtfSeekSet) == int32_t(table.offset) && table.length > 0)
    got = std::max(stream->Read(bytes.data(), int32_t(table.length)), 0);
  // Trimming to what was actually read makes a cut-off file give a shorter buffer, so the buffer
  // ends where the file's data ends rather than at the directory's length.
  bytes.resize(size_t(got));
  // The buffer points into the returned vector's storage, which moves with the vector, so callers
  // keep the returned bytes alive for as long as they read from the buffer.
  buffer.SetData(bytes.data(), uint32_t(bytes.size()), table.TagValue(), table.offset);
  return bytes;
}

// A variation table's common start: its set and font must be there, and its
// bytes come from the stream given or else the set's source.
std::vector<uint8_t> LoadVariationTable(const OTF_TABLE& table, const FONT* font, TTF_FILE* stream,
                                        OT_BUFFER& buffer) {
  if (table.owner == nullptr) throw OT_EXCEPTION{kOtErrNoOwner};
  if (font == nullptr) throw OT_EXCEPTION{kOtErrNoFont};
  // ReadVariations passes a null stream, so in this file the bytes always come from the owning
  // set's source.
  TTF_FILE* in = stream != nullptr ? stream : table.owner->source;
  if (in == nullptr) throw OT_EXCEPTION{kOtErrNoSource};
  return LoadBytes(in, table, buffer);
}

// Signed 2.14 fixed point: 0x4000 gives 1.0, 0xC000 gives -1.0 and 0x2000 gives 0.5.
double F2Dot14(uint16_t v) { return double(int16_t(v)) / 16384.0; }

// One node of the model outline as the TrueType importer made it from the
// file's points: a point, or the midpoint of two (a contour of off-curve
// points only starts at one).
struct NODE_SOURCE {
  // Index into the glyph's points.
  int32_t a;
  int32_t b;  // -1 for a single point
};

// The importer's point-for-point outline, node by node (TT_IMPORTER's
// BuildOutline without curve conversion or reversal).
std::vector<NODE_SOURCE> NodeSources(const TTGLYPH& glyph) {
  // Each contour starts at its first on-curve point (flag bit 1). For points 0..3 with only point
  // 0 off-curve, the nodes are 1, 2, 3, 0. A contour that is all off-curve starts with the
  // midpoint of its last and first points and then lists every point.
  std::vector<NODE_SOURCE> nodes;
  const auto& p = glyph.points;
  const int32_t n = int32_t(p.size());
  int32_t start = 0;
  for (uint16_t endValue : glyph.contourEnds) {
    const int32_t end = endValue;
    // A contour end that goes backwards or past the points stops the walk. The node count then
    // differs from the model's, and GVAR_TABLE::Read skips that glyph.
    if (end < start || end >= n) break;
    const int32_t count = end - start + 1;
    const int32_t s = start;
    start = end + 1;
    // Contours of one point yield no node, matching the model outline.
    if (count < 2) continue;
    std::vector<NODE_SOURCE> contour;
    int32_t first = 0;
    while (first < count && !(p[size_t(s + first)].flags & 1)) ++first;
    if (first == count) {
      contour.push_back({end, s});
      for (int32_t k = 0; k < count; ++k) contour.push_back({s + k, -1});
    } else {
      for (int32_t k = 0; k < count; ++k) contour.push_back({s + (first + k) % count, -1});
    }
    const NODE_SOURCE& closing = contour.back();
    const NODE_SOURCE& opening = contour.front();
    // A closing on-curve point that sits on the opening point is dropped as a duplicate node.
    if (closing.b < 0 && (p[size_t(closing.a)].flags & 1) && opening.b < 0 &&
        p[size_t(closing.a)].x == p[size_t(opening.a)].x && p[size_t(closing.a)].y == p[size_t(opening.a)].y)
      contour.pop_back();
    nodes.insert(nodes.end(), contour.begin(), contour.end());
  }
  return nodes;
}

// Deltas of the points a tuple leaves out, inferred from the touched points
// of the same contour (each coordinate on its own).
void InferUntouched(const TTGLYPH& glyph, std::vector<double>& dx, std::vector<double>& dy,
                    const std::vector<bool>& touched) {
  // Each untouched point takes, per coordinate, a delta from the nearest touched points before and
  // after it around the contour. Example: touched x=0 (delta 10) and x=100 (delta 30) give a point
  // at x=25 the delta 10+25*20/100=15, and a point at x=-5 the delta 10. Points outside every
  // contour, such as the phantoms, are left as they are.
  const auto& p = glyph.points;
  const int32_t n = int32_t(p.size());
  int32_t start = 0;
  for (uint16_t endValue : glyph.contourEnds) {
    const int32_t end = endValue;
    if (end < start || end >= n) break;
    std::vector<int32_t> marked;
    for (int32_t i = start; i <= end; ++i)
      if (touched[size_t(i)]) marked.push_back(i);
    if (marked.empty()) {
      // A contour with no touched point does not move.
      for (int32_t i = start; i <= end; ++i) dx[size_t(i)] = dy[size_t(i)] = 0;
    } else {
      const int32_t count = end - start + 1;
      for (size_t k = 0; k < marked.size(); ++k) {
        const int32_t i1 = marked[k];
        // With a single touched point, i2 equals i1, so the walk goes all the way round. Every
        // other point then takes that point's delta, because c1 equals c2 and d1 equals d2, and
        // the contour shifts as a whole.
        const int32_t i2 = marked[(k + 1) % marked.size()];
        // The untouched points after i1 up to i2, around the contour.
        for (int32_t step = 1;; ++step) {
          const int32_t i = start + (i1 - start + step) % count;
          if (i == i2) break;
          auto infer = [&](double c, double c1, double c2, double d1, double d2) {
            // Reference points at the same coordinate: their shared delta if they agree, else
            // none.
            if (c1 == c2) return d1 == d2 ? d1 : 0.0;
            if (c1 > c2) {
              std::swap(c1, c2);
              std::swap(d1, d2);
            }
            if (c <= c1) return d1;
            if (c >= c2) return d2;
            return d1 + (c - c1) * (d2 - d1) / (c2 - c1);
          };
          dx[size_t(i)] = infer(p[size_t(i)].x, p[size_t(i1)].x, p[size_t(i2)].x, dx[size_t(i1)], dx[size_t(i2)]);
          dy[size_t(i)] = infer(p[size_t(i)].y, p[size_t(i1)].y, p[size_t(i2)].y, dy[size_t(i1)], dy[size_t(i2)]);
        }
      }
    }
    start = end + 1;
  }
}

// How much of a tuple applies at a location (normalised coordinates).
double TupleScalar(const double* peak, const double* lower, const double* upper, const double* at, int32_t axes) {
  // The result is the product of the per-axis factors. An axis with peak 0, or with a region that
  // is inverted or straddles zero, adds no factor. Example: peak 1, lower 0, upper 1, location 0.5
  // gives 0.5; a location at or beyond either bound gives 0.
  double scalar = 1.0;
  for (int32_t k = 0; k < axes; ++k) {
    const double p = peak[k], lo = lower[k], hi = upper[k];
    if (p == 0.0 || lo > p || p > hi || (lo < 0.0 && hi > 0.0)) continue;
    const double v = at[k];
    if (v == p) continue;
    if (v <= lo || hi <= v) return 0.0;
    scalar *= v < p ? (v - lo) / (p - lo) : (v - hi) / (p - hi);
  }
  return scalar;
}

// Rounds halves upward (2.5 to 3, -2.5 to -2), then clamps to the int16 range.
int16_t RoundToShort(double v) { return int16_t(std::clamp(std::floor(v + 0.5), -32768.0, 32767.0)); }

}  // namespace

// A first byte of 0 means every point from 0 to pointCount-1. Otherwise the count is one byte, or
// two when the high bit is set. Runs follow: the low 7 bits of the control byte are the run length
// minus 1, and bit 7 selects 16-bit values. Values add to the previous point number, so bytes 03
// 02 05 01 02 give points 5, 6 and 8.
int32_t ReadPackedPoints(std::vector<uint16_t>& list, int32_t pointCount, OT_BUFFER& buffer) {
  list.clear();
  const uint8_t b = buffer.ReadByte();
  if (b == 0) {
    for (int32_t i = 0; i < pointCount; ++i) list.push_back(uint16_t(i));
    return int32_t(list.size());
  }
  const int32_t total = (b & 0x80) ? (b & 0x7F) << 8 | buffer.ReadByte() : b;
  buffer.CheckCount(total, 1);
  uint32_t point = 0;
  while (int32_t(list.size()) < total) {
    const uint8_t control = buffer.ReadByte();
    const int32_t run = (control & 0x7F) + 1;
    for (int32_t i = 0; i < run && int32_t(list.size()) < total; ++i) {
      // The running sum is 32-bit; the cast to uint16 keeps only its low 16 bits.
      point += (control & 0x80) ? buffer.ReadUShort() : buffer.ReadByte();
      list.push_back(uint16_t(point));
    }
  }
  return int32_t(list.size());
}

int32_t FVAR_TABLE::Read(TTF_FILE* stream) {
  OT_BUFFER& b = buffer;
  std::vector<uint8_t> bytes = LoadVariationTable(*this, font, stream, b);
  version = b.ReadULong();
  const uint16_t axesOffset = b.ReadUShort();
  b.ReadUShort();
  axis_count = b.ReadUShort();
  const uint16_t axisSize = b.ReadUShort();
  b.Seek(axesOffset);
  // An axis record holds a tag, three 16.16 values, flags and a name ID, which is 20 bytes at
  // least.
  if (axisSize < 20) throw OT_EXCEPTION{kOtErrPastEnd};
  b.CheckCount(axis_count, axisSize);
  state = kOtfTableInMemory;
  for (uint32_t i = 0; i < axis_count; ++i) {
    const uint32_t at = axesOffset + i * axisSize;
    char tag[5] = {};
    uint32_t position = at;
    ReadTag(tag, b, position);
    AXIS axis;
    // 16.16 fixed point read as signed: 0x00010000 gives 1.0 and 0xFFFF0000 gives -1.0.
    axis.minValue = int32_t(b.ReadULong()) / 65536.0;
    axis.defaultValue = int32_t(b.ReadULong()) / 65536.0;
    axis.maxValue = int32_t(b.ReadULong()) / 65536.0;
    // Past four axes (sixteen masters) the font takes no more.
    if (font->DefineAxis(tag) == 0) continue;
    // Only axes the font accepted are kept, so axes[k] lines up with the font's axis k, which is
    // what the directions in ReadVariations rely on.
    axes.push_back(axis);
  }
  font->info.weight_vector.SetEqual();
  return 0;
}

int32_t GVAR_TABLE::Read(TTF_FILE* stream) {
  OT_BUFFER& b = buffer;
  std::vector<uint8_t> bytes = LoadVariationTable(*this, font, stream, b);
  version = b.ReadULong();
  axis_count = b.ReadUShort();
  // The per-tuple arrays and the corners hold four axes, and the tuples must index the font's own
  // axes.
  if (axis_count != font->design_space->axis_count || axis_count > 4) throw OT_EXCEPTION{kOtErrAxisCount};
  const int32_t axes = axis_count;
  tuple_count = b.ReadUShort();
  const uint32_t sharedOffset = b.ReadULong();
  const uint16_t glyphCount = b.ReadUShort();
  const uint16_t flags = b.ReadUShort();
  const uint32_t dataOffset = b.ReadULong();
  const bool longOffsets = (flags & 1) != 0;
  b.CheckCount(int64_t(glyphCount) + 1, longOffsets ? 4 : 2);
  std::vector<uint64_t> offsets(size_t(glyphCount) + 1);
  // Short offsets are stored halved. Glyph j's data runs from offsets[j] to offsets[j+1], which is
  // why there is one more offset than glyphs.
  for (auto& o : offsets) o = uint64_t(dataOffset) + (longOffsets ? b.ReadULong() : uint32_t(b.ReadUShort()) * 2u);

  // Four axes give at most 16 corners, the size of the corner and scalar arrays.
  const int32_t masters = std::clamp(font->design_space->master_count, 1, 16);
  // The corner each master stands for.
  double corner[16][4] = {};
  for (int32_t m = 0; m < masters; ++m)
    for (int32_t k = 0; k < axes; ++k) corner[m][k] = (m >> k & 1) ? direction[k] : 0.0;

  std::vector<double> shared(size_t(tuple_count) * size_t(axes));
  tuple_master = std::make_unique<int32_t[]>(std::max<size_t>(tuple_count, 1));
  if (tuple_count > 0) {
    b.Seek(sharedOffset);
    b.CheckCount(int64_t(tuple_count) * axes, 2);
    for (auto& c : shared) c = F2Dot14(b.ReadUShort());
  }
  for (int32_t t = 0; t < tuple_count; ++t) {
    tuple_master[t] = -1;
    int32_t master = 0;
    bool corner_ = true;
    for (int32_t k = 0; k < axes; ++k) {
      const double c = shared[size_t(t) * axes + k];
      if (c == 0.0) continue;
      if (c != direction[k]) corner_ = false;
      master |= 1 << k;
    }
    // A shared tuple names master m when every nonzero coordinate equals that axis's direction,
    // with m as the mask of those axes. (0,-1) under directions (1,-1) gives 2, while (0.5,0) and
    // the all-zero tuple give -1.
    if (corner_ && master > 0 && master < masters) tuple_master[t] = master;
  }

  struct TUPLE {
    uint16_t size, index;
    bool known;  // its peak is in the table
    double peak[4], lower[4], upper[4];
  };
  std::vector<uint16_t> sharedPoints, ownPoints;
  const int32_t glyphs = std::min<int32_t>(glyphCount, font->GlyphCount());
  for (int32_t j = 0; j < glyphs; ++j) {
    if (offsets[size_t(j)] >= offsets[size_t(j) + 1]) continue;
    GLYPH* glyph = font->GetGlyph(j);
    TTGLYPH* source = outlines != nullptr ? outlines->GetGlyph(j) : nullptr;
    // Only glyphs of source kind 1 with a model glyph are changed, and only when the font has more
    // than one master.
    if (glyph == nullptr || source == nullptr || source->kind != 1 || masters < 2) continue;
    // The import left the body unloaded: it is read again for the glyph.
    const bool load = !source->resident && !source->loaded;
    if (load && source->Load(false) != 0) continue;
    // Every exit from this iteration, including continue and exceptions, unloads a body this
    // iteration loaded.
    struct UNLOAD {
      TTGLYPH* glyph;
      bool load;
      ~UNLOAD() {
        if (load) glyph->Unload();
      }
    } unload{source, load};
    if (source->points.empty()) continue;
    if (offsets[size_t(j)] > b.size) throw OT_EXCEPTION{kOtErrPastEnd};
    const uint32_t base = uint32_t(offsets[size_t(j)]);
    const int32_t points = int32_t(source->points.size());
    // The phantom points follow the outline's points: index points is the origin and points+1 is
    // the advance point.
    const int32_t n = points + 4;  // the four phantom points follow
    b.Seek(base);
    const uint16_t header = b.ReadUShort();
    const uint32_t serialized = base + b.ReadUShort();
    // The low 12 bits count the tuples. Bit 15 means shared point numbers start the serialized
    // data, and the second field places that data relative to the glyph's offset.
    const int32_t tupleCount = header & 0x0FFF;
    b.CheckCount(tupleCount, 4);
    std::vector<TUPLE> tuples(static_cast<size_t>(tupleCount));
    for (TUPLE& t : tuples) {
      t.size = b.ReadUShort();
      t.index = b.ReadUShort();
      t.known = true;
      const uint16_t shared_ = t.index & 0x0FFF;
      for (int32_t k = 0; k < 4; ++k) t.peak[k] = t.lower[k] = t.upper[k] = 0;
      // Bit 15 embeds the peak, bit 14 adds an intermediate region, and bit 13 gives the tuple its
      // own points.
      if (t.index & 0x8000) {
        for (int32_t k = 0; k < axes; ++k) t.peak[k] = F2Dot14(b.ReadUShort());
      } else if (shared_ < tuple_count) {
        for (int32_t k = 0; k < axes; ++k) t.peak[k] = shared[size_t(shared_) * axes + k];
      } else {
        t.known = false;  // a shared tuple the table does not have: applies nowhere
      }
      if (t.index & 0x4000) {
        for (int32_t k = 0; k < axes; ++k) t.lower[k] = F2Dot14(b.ReadUShort());
        for (int32_t k = 0; k < axes; ++k) t.upper[k] = F2Dot14(b.ReadUShort());
      } else {
        // Without a region, each axis spans from 0 to the peak: peak 0.5 gives [0, 0.5] and peak
        // -1 gives [-1, 0].
        for (int32_t k = 0; k < axes; ++k) {
          t.lower[k] = std::min(0.0, t.peak[k]);
          t.upper[k] = std::max(0.0, t.peak[k]);
        }
      }
    }
    if (header & 0x8000) {
      b.Seek(serialized);
      ReadPackedPoints(sharedPoints, n, b);
    }
    // Tuple data starts after the shared point numbers when they are present.
    uint32_t at = (header & 0x8000) ? b.position : serialized;
    // Per master the summed deltas of every point.
    std::vector<std::vector<double>> sumX(static_cast<size_t>(masters)), sumY(static_cast<size_t>(masters));
    for (int32_t m = 1; m < masters; ++m) sumX[size_t(m)].assign(size_t(n), 0.0), sumY[size_t(m)].assign(size_t(n), 0.0);
    bool changed = false;
    for (const TUPLE& t : tuples) {
      // Its data is passed over whether or not it applies.
      b.Seek(at);
      const uint32_t end = at + t.size;
      // The next tuple's start is set before any continue, so a skipped tuple does not shift the
      // ones after it.
      at = end;
      if (!t.known || t.size == 0) continue;
      // Only a tuple that reaches some corner is read further.
      double scalars[16] = {};
      bool reaches = false;
      // Master 0 is the default outline and never takes deltas.
      for (int32_t m = 1; m < masters; ++m) {
        scalars[m] = TupleScalar(t.peak, t.lower, t.upper, corner[m], axes);
        reaches = reaches || scalars[m] != 0.0;
      }
      if (!reaches) continue;
      const std::vector<uint16_t>* list = &sharedPoints;
      if (t.index & 0x2000) {
        ReadPackedPoints(ownPoints, n, b);
        list = &ownPoints;
      }
      const size_t count = list->size();
      std::vector<double> values;
      values.reserve(count * 2);
      // Control bit 7 means a run of zeros and bit 6 means 16-bit values, else bytes; the low 6
      // bits are the run length minus 1. The first count values are x deltas and the next count
      // are y deltas. Reading stops at this tuple's end.
      while (values.size() < count * 2 && b.position < end) {
        const uint8_t control = b.ReadByte();
        const int32_t run = (control & 0x3F) + 1;
        for (int32_t r = 0; r < run && values.size() < count * 2; ++r) {
          if (control & 0x80)
            values.push_back(0);
          else if (control & 0x40)
            values.push_back(int16_t(b.ReadUShort()));
          else
            values.push_back(int8_t(b.ReadByte()));
        }
      }
      // Deltas missing from the data: the tuple cannot be applied.
      if (values.size() < count * 2) continue;
      std::vector<double> dx(size_t(n), 0.0), dy(size_t(n), 0.0);
      std::vector<bool> touched(size_t(n), false);
      for (size_t k = 0; k < count; ++k) {
        const uint16_t p = (*list)[k];
        // Point numbers past the phantoms are ignored; repeated numbers add their deltas.
        if (p >= n) continue;
        dx[p] += values[k];
        dy[p] += values[count + k];
        touched[p] = true;
      }
      // Inference runs only when some outline point is untouched; phantom points are not part of
      // this check.
      if (!std::all_of(touched.begin(), touched.begin() + points, [](bool v) { return v; }))
        InferUntouched(*source, dx, dy, touched);
      for (int32_t m = 1; m < masters; ++m) {
        const double scalar = scalars[m];
        if (scalar == 0.0) continue;
        changed = true;
        for (int32_t i = 0; i < n; ++i) {
          sumX[size_t(m)][size_t(i)] += scalar * dx[size_t(i)];
          sumY[size_t(m)][size_t(i)] += scalar * dy[size_t(i)];
        }
      }
    }
    if (!changed) continue;
    const std::vector<NODE_SOURCE> nodes = NodeSources(*source);
    // A glyph whose nodes cannot be paired one-for-one with the file's points is left unchanged.
    if (int32_t(nodes.size()) != glyph->nodeCount) continue;
    const int32_t mc = glyph->masterCount;
    // The import places the outline by the glyph's side bearing: every
    // master moves with the default outline as it was placed.
    int32_t shiftX = 0, shiftY = 0;
    // The shift is taken only when the first node is a single point, so it can be compared
    // directly.
    if (const NODE* first = glyph->GetNode(0); first != nullptr && first->PointCount() >= 1 && nodes[0].b < 0) {
      shiftX = first->Point(mc, 0, 0).x - source->points[size_t(nodes[0].a)].x;
      shiftY = first->Point(mc, 0, 0).y - source->points[size_t(nodes[0].a)].y;
    }
    for (int32_t m = 1; m < masters && m < mc; ++m) {
      const auto& sx = sumX[size_t(m)];
      const auto& sy = sumY[size_t(m)];
      // The glyph's origin is the first phantom point: where a tuple moves
      // it, the outline moves the other way in the model.
      const double origin = sx[size_t(points)];
      auto px = [&](int32_t i) { return RoundToShort(source->points[size_t(i)].x + sx[size_t(i)] - origin + shiftX); };
      auto py = [&](int32_t i) { return RoundToShort(source->points[size_t(i)].y + sy[size_t(i)] + shiftY); };
      for (int32_t k = 0; k < int32_t(nodes.size()); ++k) {
        NODE* node = glyph->GetNode(k);
        if (node == nullptr || node->PointCount() < 1) continue;
        SHORTPOINT& point = node->Point(mc, 0, m);
        if (nodes[size_t(k)].b < 0) {
          point.x = px(nodes[size_t(k)].a);
          point.y = py(nodes[size_t(k)].a);
        } else {
          // A midpoint node averages its two moved points; the integer division truncates toward
          // zero.
          point.x = int16_t((int32_t(px(nodes[size_t(k)].a)) + px(nodes[size_t(k)].b)) / 2);
          point.y = int16_t((int32_t(py(nodes[size_t(k)].a)) + py(nodes[size_t(k)].b)) / 2);
        }
      }
      // The change in advance is the advance point's x delta less the origin's. For example, an
      // origin moved by +5 and an advance point moved by +25 widen the glyph by 20.
      const double advanceDelta = sx[size_t(points) + 1] - sx[size_t(points)];
      glyph->advance[m].x = RoundToShort(glyph->advance[0].x + advanceDelta);
    }
    // The glyph's points have changed, so its caches are freed.
    glyph->FreeCaches();
  }
  state = kOtfTableInMemory;
  return 0;
}

std::vector<int32_t> ReadVariations(OTF_FONT& set, FONT* font, const TTF* outlines, READ_ERROR& fault) {
  std::vector<int32_t> masterMap;
  const OTF_TABLE* fvarEntry = set.FindTable("fvar");
  if (fvarEntry == nullptr || font == nullptr) return masterMap;
  auto copyEntry = [&](OTF_TABLE& table, const OTF_TABLE& entry) {
    std::memcpy(table.tag, entry.tag, 4);
    table.offset = entry.offset;
    table.length = entry.length;
    table.checksum = entry.checksum;
    table.owner = &set;
  };
  // The axes the CFF reader made from 'fvar' are made again here.
  if (font->design_space->axis_count > 0 && font->design_space->master_count == 1) {
    font->design_space->DeleteAxes();
    font->design_space->axis_count = 0;
  }
  FVAR_TABLE fvar;
  copyEntry(fvar, *fvarEntry);
  fvar.font = font;
  // A past-end failure keeps the buffer's own fault (table and byte). Any other failure records
  // the table with a reason, which is kReasonGvarAxes for an axis-count mismatch. Both rethrow, so
  // the caller's catch ends the read.
  auto readNamed = [&](auto& table, uint32_t reason) {
    try {
      table.Read(nullptr);
    } catch (const OT_EXCEPTION& e) {
      if (table.buffer.Fault().IsSet() && e.code == kOtErrPastEnd) {
        const READ_ERROR& f = table.buffer.Fault();
        fault.Set(f.code, f.part, f.record, f.offset, f.item, f.reason);
        throw;
      }
      fault.Set(kReadErrorBadData, kReadPartTable, int32_t(table.TagValue()), table.offset, -1,
                e.code == kOtErrAxisCount ? kReasonGvarAxes : reason);
      throw;
    }
  };
  readNamed(fvar, kReasonGvarData);
  const OTF_TABLE* gvarEntry = set.FindTable("gvar");
  if (gvarEntry == nullptr) return masterMap;
  GVAR_TABLE gvar;
  copyEntry(gvar, *gvarEntry);
  gvar.font = font;
  gvar.outlines = outlines;
  for (size_t k = 0; k < fvar.axes.size() && k < 4; ++k)
    gvar.direction[k] = fvar.axes[k].maxValue > fvar.axes[k].defaultValue || fvar.axes[k].minValue >= fvar.axes[k].defaultValue ? 1 : -1;
  readNamed(gvar, kReasonGvarData);
  if (gvar.tuple_count > 0) {
    // Indexed by master, the value is the shared tuple that names it. Tuples are visited in order,
    // so a later tuple naming the same master replaces an earlier one.
    masterMap.assign(size_t(std::max(font->design_space->master_count, 1)), 0);
    for (int32_t t = 0; t < gvar.tuple_count; ++t) {
      const int32_t m = gvar.tuple_master[t];
      if (m >= 1 && m < int32_t(masterMap.size())) masterMap[size_t(m)] = t;
    }
  }
  return masterMap;
}

// One glyph of the file into a one-master GLYPH: metrics, components kept
// or decomposed, the TrueType data, and the outline as quadratic nodes or
// cubic curves.
#include <algorithm>
#include <cstring>

#include "formats/truetype/tt_device.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_import.h"
#include "model/base/arena.h"
#include "model/fitting/bspline_to_curve.h"
#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/iterators/simple_iterator.h"

namespace {

int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }
int16_t Scaled(double v, double s) { return Clamp16(RoundToInt(v * s)); }

bool OnPath(const std::vector<uint16_t>& path, uint16_t glyph) {
  return std::find(path.begin(), path.end(), glyph) != path.end();
}

}  // namespace

GLYPH* TT_IMPORTER::ImportGlyph(FONT* font, int32_t index, uint32_t options) {
  std::vector<uint16_t> path;
  std::vector<TTpoint> pointList;
  visits = 0;
  return ConvertGlyph(font, index, options, &pointList, path, false);
}

GLYPH* TT_IMPORTER::ConvertGlyph(FONT* font, int32_t index, uint32_t options, std::vector<TTpoint>* pointList,
                                 std::vector<uint16_t>& path, bool needPoints) {
  auto glyph = std::make_unique<GLYPH>(1);
  TTGLYPH* source = ttf ? ttf->GetGlyph(index) : nullptr;
  if (source == nullptr) return glyph.release();
  const bool loadedHere = !source->resident && !source->loaded;
  if (loadedHere) source->Load(true);

  glyph->advance[0].x = Scaled(source->advanceWidth, scale);
  if (source->advanceHeight != 0) {
    const int32_t top = int32_t(source->topSideBearing) + source->yMax;
    glyph->advance[0].y = Scaled(top, scale);
    glyph->vsb[0] = Scaled(top - int32_t(source->advanceHeight), scale);
  }
  if (source->kind == TT_GLYPH_EMPTY) {
    if (loadedHere && !source->resident) source->Unload();
    return glyph.release();
  }

  bool decompose = (options & TTI_DECOMPOSE) != 0;
  if (source->kind == TT_GLYPH_COMPOSITE && !decompose) {
    const int32_t glyphCount = ttf->GetGlyphCount();
    for (size_t k = 0; k < source->components.size() && !decompose; ++k) {
      const TTComponent& c = source->components[k];
      if (k == 0 && !(c.flags & ARGS_ARE_XY_VALUES)) decompose = true;
      if ((c.flags & WE_HAVE_A_TWO_BY_TWO) && (c.xFromY != 0 || c.yFromX != 0)) decompose = true;
      if (c.glyphIndex >= glyphCount) decompose = true;
    }
    if (!source->components.empty())
      glyph->status = (glyph->status & 0xFFFF0000u) |
                      (source->components[0].flags & (ROUND_XY_TO_GRID | WE_HAVE_INSTRUCTIONS));
    if (!decompose) {
      path.push_back(uint16_t(index));
      decompose = !ImportComponents(font, source, glyph.get(), options, pointList, path, needPoints);
      path.pop_back();
    }
  }
  if (decompose && source->kind == TT_GLYPH_COMPOSITE) {
    glyph->components.reset();
    source->Decompose();
  }

  if (options & TTI_KEEP_HINTS) ImportTTData(glyph.get(), source);
  BuildOutline(source, glyph.get(), options);
  // The kept points and instructions belong to this outline only.
  if (glyph->ttData != nullptr) glyph->ttData->outlineChecksum = glyph->TrueTypeOutlineChecksum();
  if (loadedHere && !source->resident) source->Unload();
  return glyph.release();
}

bool TT_IMPORTER::ImportComponents(FONT* font, TTGLYPH* source, GLYPH* glyph, uint32_t options,
                                   std::vector<TTpoint>* pointList, std::vector<uint16_t>& path, bool needPoints) {
  pointList->clear();
  // The placed points are gathered only for a composite that matches
  // points, or whose parent does.
  bool matching = needPoints;
  for (const TTComponent& c : source->components)
    if (!(c.flags & ARGS_ARE_XY_VALUES)) matching = true;
  glyph->components = std::make_unique<EXARRAY<SEACDATA>>();
  // Gathered first, then stored in a block of their exact size: an array
  // grown in steps leaves its outgrown blocks unused in the reader's arena.
  std::vector<SEACDATA> placed;
  placed.reserve(source->components.size());

  for (const TTComponent& c : source->components) {
    // A component naming a glyph already being converted, or past the
    // depth and visit limits, is skipped as a self-reference is.
    if (OnPath(path, c.glyphIndex) || int32_t(path.size()) >= kTtMaxComponentDepth ||
        ++visits > kTtMaxComponentVisits)
      continue;
    TTGLYPH* part = ttf->GetGlyph(c.glyphIndex);
    if (part == nullptr) continue;
    const int32_t dx0 = int32_t(part->xMin) - part->leftSideBearing;
    double sx = 1.0, sy = 1.0;
    if (c.flags & WE_HAVE_A_SCALE) {
      sx = sy = c.scale / 16384.0;
    } else if (c.flags & (WE_HAVE_AN_X_AND_Y_SCALE | WE_HAVE_A_TWO_BY_TWO)) {
      sx = c.xScale / 16384.0;
      sy = c.yScale / 16384.0;
    }
    const bool partLoaded = !part->resident && !part->loaded;
    if (matching && partLoaded) part->Load(true);
    int32_t dx = 0, dy = 0;
    if (c.flags & ARGS_ARE_XY_VALUES) {
      dx = c.argument1;
      dy = c.argument2;
    } else if (part->kind == TT_GLYPH_SIMPLE && c.argument1 >= 0 && c.argument2 >= 0 &&
               size_t(uint16_t(c.argument1)) < pointList->size() &&
               size_t(uint16_t(c.argument2)) < part->points.size()) {
      const TTpoint& a = (*pointList)[uint16_t(c.argument1)];
      const TTpoint& b = part->points[uint16_t(c.argument2)];
      dx = int32_t(a.x) - b.x;
      dy = int32_t(a.y) - b.y;
    }

    if (part->kind == TT_GLYPH_COMPOSITE) {
      // Each level keeps its own point list; the nested glyph's placed
      // points join this one's. The nested glyph lives only here: it comes
      // from the heap, whose room is used again, not from the arena.
      std::vector<TTpoint> nestedList;
      HEAP_SCOPE temporary;
      std::unique_ptr<GLYPH> inner(
          ConvertGlyph(font, c.glyphIndex, options & ~TTI_KEEP_HINTS, &nestedList, path, matching));
      if (partLoaded && !part->resident) part->Unload();
      if (inner->nodeCount > 0) return false;
      if (inner->components != nullptr) {
        for (int32_t k = 0; k < inner->components->count; ++k) {
          SEACDATA d = inner->components->data[k];
          d.scale[0].x *= sx;
          d.scale[0].y *= sy;
          d.shift[0].x = Clamp16(int32_t(d.shift[0].x) + RoundToInt(dx * scale));
          d.shift[0].y = Clamp16(int32_t(d.shift[0].y) + RoundToInt(dy * scale));
          placed.push_back(d);
        }
      }
      for (const TTpoint& p : nestedList) {
        TTpoint q;
        q.flags = p.flags;
        q.x = Clamp16(int64_t(RoundToInt(p.x * sx)) + dx + dx0);
        q.y = Clamp16(int64_t(RoundToInt(p.y * sy)) + dy);
        pointList->push_back(q);
      }
      continue;
    }

    SEACDATA d;
    d.glyphIndex = c.glyphIndex;
    d.scale[0] = {sx, sy};
    d.shift[0] = {Scaled(dx + dx0, scale), Scaled(dy, scale)};
    placed.push_back(d);
    if (matching && part->kind == TT_GLYPH_SIMPLE) {
      for (const TTpoint& p : part->points) {
        TTpoint q;
        q.flags = p.flags;
        q.x = Clamp16(int64_t(RoundToInt(p.x * sx)) + dx + dx0);
        q.y = Clamp16(int64_t(RoundToInt(p.y * sy)) + dy);
        pointList->push_back(q);
      }
    }
    if (partLoaded && !part->resident) part->Unload();
  }
  glyph->components->ReserveExact(int32_t(placed.size()));
  glyph->components->Append(placed.data(), int32_t(placed.size()));
  return true;
}

void TT_IMPORTER::BuildOutline(TTGLYPH* source, GLYPH* glyph, uint32_t options) {
  if (source->kind != TT_GLYPH_SIMPLE) return;
  const int32_t total = int32_t(source->points.size());
  if (total <= 0) return;
  // Sized by this glyph's counts: the midpoints added below live in the
  // per-contour scratch, never past the buffer.
  pointBuffer.resize(size_t(total));
  const int32_t n = source->GetScaledPoints(pointBuffer.data(), total);
  if (n <= 0) return;
  // Curves are fitted node by node into room reserved for them; point
  // nodes are added at once below, in a block of their exact size (a
  // larger one would leave its unused end in the reader's arena).
  if (options & TTI_CONVERT) glyph->Reserve(n + int32_t(source->contourEnds.size()));
  nodeHeaders.clear();
  nodePoints.clear();

  // The builder writes into the room reserved above (its own constructor
  // would reserve a block of its own size first).
  SIMPLE_ITERATOR builder;
  builder.target = glyph;
  int32_t start = 0;
  for (uint16_t endValue : source->contourEnds) {
    const int32_t end = endValue;
    if (end < start || end >= n) break;
    scratch.assign(pointBuffer.begin() + start, pointBuffer.begin() + end + 1);
    start = end + 1;
    const int32_t count = int32_t(scratch.size());
    if (count < 2) continue;  // a lone point makes no nodes
    int32_t first = 0;
    while (first < count && !(scratch[size_t(first)].flags & 1)) ++first;
    if (first == count) {
      TTpoint mid;
      mid.flags = 1;
      mid.x = int16_t((int32_t(scratch.back().x) + scratch.front().x) / 2);
      mid.y = int16_t((int32_t(scratch.back().y) + scratch.front().y) / 2);
      scratch.insert(scratch.begin(), mid);
    } else if (first > 0) {
      std::rotate(scratch.begin(), scratch.begin() + first, scratch.end());
    }
    const int32_t m = int32_t(scratch.size());
    auto at = [&](int32_t k) {
      const TTpoint& p = scratch[size_t(k)];
      return __POINT<int32_t, int32_t>(p.x, p.y);
    };
    const bool reverse = (options & TTI_REVERSE) != 0;
    auto order = [&](int32_t k) { return reverse ? m - k : k; };  // k = 1 .. m - 1
    if (options & TTI_CONVERT) {
      try {
        BSPLINE_TO_CURVE fitter;
        fitter.target = &builder;
        fitter.Start(at(0), 0);
        for (int32_t k = 1; k < m; ++k) fitter.AddPoint(at(order(k)), scratch[size_t(order(k))].flags & 1);
        fitter.Close();
      } catch (int) {
        // The fitting's buffer could not grow: the contour ends here.
      }
    } else {
      // A node per point: the start moves, the others are lines and
      // off-curve nodes. A last on-curve point on the start is the closing
      // segment the contour implies, so it makes no node.
      int32_t last = m - 1;
      const TTpoint& closing = scratch[size_t(order(last))];
      if ((closing.flags & 1) && closing.x == scratch[0].x && closing.y == scratch[0].y) --last;
      nodeHeaders.push_back(nMOVE);
      nodePoints.emplace_back(scratch[0].x, scratch[0].y);
      for (int32_t k = 1; k <= last; ++k) {
        const TTpoint& p = scratch[size_t(order(k))];
        nodeHeaders.push_back((p.flags & 1) ? nLINE : nOFF);
        nodePoints.emplace_back(p.x, p.y);
      }
    }
  }
  if (!nodeHeaders.empty())
    glyph->AddPointNodes(nodeHeaders.data(), nodePoints.data(), int32_t(nodeHeaders.size()));
  glyph->Compact(1);
}

int32_t TT_IMPORTER::ImportTTData(GLYPH* glyph, TTGLYPH* source) {
  if (glyph == nullptr || source == nullptr || source->kind == TT_GLYPH_EMPTY) return 0;
  glyph->FreeCaches();
  auto data = std::make_unique<GLYPH_TTDATA>();
  data->advanceWidth = source->advanceWidth;
  data->leftSideBearing = uint16_t(source->leftSideBearing);
  data->advanceHeight = int16_t(source->advanceHeight);
  data->topSideBearing = source->topSideBearing;
  data->yPels = source->yPel;
  data->boundingBox = SHORTRECT(source->xMin, source->yMin, source->xMax, source->yMax);
  data->contourCount = source->contourCount;
  const int32_t contours = int32_t(source->contourEnds.size());
  if (source->contourCount > 0 && contours > 0) {
    data->contourCount = int16_t(contours);
    data->endPoints = GLYPH_TTDATA::NewArray<uint16_t>(contours);
    std::copy(source->contourEnds.begin(), source->contourEnds.end(), data->endPoints);
  }
  const int32_t points = int32_t(source->points.size());
  if (points > 0 && points <= kTtMaxPoints) {
    data->pointCount = int16_t(points);
    data->points = GLYPH_TTDATA::NewArray<TTpoint>(points);
    std::copy(source->points.begin(), source->points.end(), data->points);
  }
  const int32_t instructions = int32_t(source->instructions.size());
  if (instructions > 0 && instructions < 30000) {
    data->instructionCount = instructions;
    data->instructions = GLYPH_TTDATA::NewArray<uint8_t>(instructions);
    std::memcpy(data->instructions, source->instructions.data(), size_t(instructions));
  }
  glyph->ttData = std::move(data);
  return 1;
}

void TT_IMPORTER::ImportHdmxWidths(FONT* font) {
  auto* hdmx = dynamic_cast<hdmxTABLE*>(Table(TT_KIND_hdmx));
  const int32_t sizes = font->ttinfo.hdmx_count;
  if (hdmx == nullptr || hdmx->records.empty() || sizes == 0 || font->ttinfo.hdmx == nullptr) return;
  const int32_t count = std::min<int32_t>(sizes, int32_t(hdmx->records.size()));
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* glyph = font->glyphs->data[i];
    if (glyph == nullptr || glyph->ttData == nullptr) continue;
    GLYPH_TTDATA* data = glyph->ttData.get();
    delete[] data->hdmx;
    data->hdmx = new uint8_t[size_t(count)];
    data->hdmxCount = uint8_t(count);
    for (int32_t j = 0; j < count; ++j) {
      const HDMX_RECORD& r = hdmx->records[size_t(j)];
      data->hdmx[j] = size_t(i) < r.widths.size() ? r.widths[size_t(i)] : 0;
    }
  }
}

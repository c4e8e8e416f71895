// Blending two fonts (see blend_fonts.h).
#include "outline/font/blend_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/contour_orientation.h"
#include "outline/blend/blend_outlines.h"
#include "outline/blend/contour_match.h"
#include "outline/fitting/outline_optimizer.h"
#include "outline/font/units_per_em.h"

namespace {

constexpr uint16_t kMarkBlended = 100;
constexpr uint16_t kMarkComponents = 170;
constexpr uint16_t kMarkFailed = 245;

// a + ceil((b - a) t - 0.5), kept in 16 bits.
int16_t Mix(int32_t a, int32_t b, double t) {
  const double v = a + std::ceil((b - a) * t - 0.5);
  return int16_t(std::clamp(v, -32768.0, 32767.0));
}

SHORTPOINT MixPoint(SHORTPOINT a, SHORTPOINT b, double rx, double ry) {
  return SHORTPOINT(Mix(a.x, b.x, rx), Mix(a.y, b.y, ry));
}

const char* NameAt(const FONT& font, int32_t index) {
  const GLYPH* g = font.GetGlyph(index);
  return g != nullptr ? g->name : nullptr;
}

// The glyph of the same name in the other font, -1 for none.
int32_t Partner(const FONT& font, const char* name) {
  int32_t index = -1;
  if (name == nullptr || !font.FindGlyph(name, &index) || index < 0 || font.GetGlyph(index) == nullptr) return -1;
  return index;
}

// The kerning of a one-master glyph by the name of its right glyph.
std::vector<std::pair<std::string, int32_t>> KerningByName(const GLYPH& g, const FONT& font) {
  std::vector<std::pair<std::string, int32_t>> out;
  for (int32_t p = 0; p < g.kernPairs.count; p++)
    if (const char* n = NameAt(font, g.kernPairs.data[p])) out.emplace_back(n, g.GetKerningValue(p, 0, nullptr));
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

// Components ordered by the names of their glyphs: shorter names first,
// equal lengths in byte order, a missing glyph first.
std::vector<SEACDATA> SortedComponents(const GLYPH& g, const FONT& font) {
  std::vector<SEACDATA> out(g.components->data, g.components->data + g.components->count);
  std::stable_sort(out.begin(), out.end(), [&](const SEACDATA& a, const SEACDATA& b) {
    const char* na = NameAt(font, a.glyphIndex);
    const char* nb = NameAt(font, b.glyphIndex);
    if (na == nullptr || nb == nullptr) return na == nullptr && nb != nullptr;
    const size_t la = std::strlen(na), lb = std::strlen(nb);
    return la != lb ? la < lb : std::strcmp(na, nb) < 0;
  });
  return out;
}

bool HasComponents(const GLYPH& g) { return g.components != nullptr && g.components->count > 0; }

// The nodes of a list of single contours, one after the other.
void Concatenate(const CONTOUR_LIST& list, CONTOUR& out) {
  out.Clear();
  for (const auto& c : list) out.AppendNodes(c.get(), 0, c->nodeCount);
}

// Whether two one-master outlines can blend node by node: the same node
// count and, node for node, both on the curve or both off it.
bool SameStructure(const CONTOUR& a, const CONTOUR& b) {
  if (a.nodeCount != b.nodeCount) return false;
  for (int32_t k = 0; k < a.nodeCount; k++) {
    const NODE* p = a.GetNode(k);
    const NODE* q = b.GetNode(k);
    if (p->IsType(nMOVE) != q->IsType(nMOVE) || p->IsType(nOFF) != q->IsType(nOFF)) return false;
  }
  return true;
}

// The three points of node k as a curve: a node that is not a curve lends
// the previous node's end point and its own end point as control points.
void CurvePoints(const CONTOUR& c, int32_t k, SHORTPOINT out[3]) {
  const NODE* n = c.GetNode(k);
  out[0] = n->Point(1, 0, 0);
  if (n->IsType(nCURVE)) {
    out[1] = n->Point(1, 1, 0);
    out[2] = n->Point(1, 2, 0);
  } else {
    out[1] = k > 0 ? c.GetNode(k - 1)->Point(1, 0, 0) : out[0];
    out[2] = out[0];
  }
}

// Node k of the result: a's type, a curve (no other header bits) when
// either node is one; every point blended.
std::unique_ptr<CONTOUR> BlendNodeByNode(const CONTOUR& a, const CONTOUR& b, double rx, double ry) {
  auto out = std::make_unique<CONTOUR>(1);
  for (int32_t k = 0; k < a.nodeCount; k++) {
    const NODE* p = a.GetNode(k);
    const NODE* q = b.GetNode(k);
    NODE_BUFFER buffer;
    if (p->IsType(nCURVE) || q->IsType(nCURVE)) {
      SHORTPOINT pa[3], pb[3];
      CurvePoints(a, k, pa);
      CurvePoints(b, k, pb);
      buffer->Set(1, nCURVE, nullptr);
      for (int32_t j = 0; j < 3; j++) buffer->Point(1, j, 0) = MixPoint(pa[j], pb[j], rx, ry);
    } else {
      buffer->Set(1, p->header, nullptr);
      buffer->Point(1, 0, 0) = MixPoint(p->Point(1, 0, 0), q->Point(1, 0, 0), rx, ry);
    }
    out->AddNode(buffer.Node());
  }
  return out;
}

// g1's contours made to follow g2's (order by matching unless declared
// compatible); null when the two cannot blend node by node.
std::unique_ptr<CONTOUR> MatchedFirst(const GLYPH& g1, const GLYPH& g2, bool compatible) {
  auto reordered = std::make_unique<CONTOUR>(1);
  if (compatible) {
    reordered->Copy(&g1);
  } else {
    CONTOUR_LIST list2, list1;
    if (!MatchContours(list2, list1, &g2, &g1, 0, 0)) return nullptr;
    Concatenate(list1, *reordered);
  }
  if (!SameStructure(*reordered, g2)) return nullptr;
  return reordered;
}

// The outline replaced, node references held as hints meanwhile.
void ReplaceOutline(GLYPH& d, const CONTOUR& outline) {
  d.BeginNodeRenumbering(0);
  d.Clear();
  d.AppendNodes(&outline, 0, outline.nodeCount);
  d.EndNodeRenumbering();
  d.OnOutlineChanged();
}

struct PENDING_KERN {
  int32_t glyph;       // destination glyph
  std::string right;   // name of the right glyph
  int16_t values[2];   // per master of the destination
};

}  // namespace

std::vector<int32_t> BlendFontsTargets(const FONT& first, const FONT& second, const FONT& dest,
                                       const BLEND_FONTS_OPTIONS& options) {
  std::vector<int32_t> out;
  if (options.buildMasters) return out;
  for (int32_t i = 0; i < first.GlyphCount(); i++) {
    const char* name = NameAt(first, i);
    if (Partner(second, name) < 0) continue;
    const int32_t d = Partner(dest, name);
    if (d < 0) continue;
    if (options.selected != nullptr && (size_t(d) >= options.selected->size() || !(*options.selected)[size_t(d)]))
      continue;
    out.push_back(d);
  }
  return out;
}

BLEND_FONTS_RESULT BlendFonts(const FONT& first, const FONT& second, FONT& dest,
                              const BLEND_FONTS_OPTIONS& options, const BLEND_FONTS_PROGRESS& progress) {
  BLEND_FONTS_RESULT result;
  const bool mm = options.buildMasters;
  const double rx = options.rx, ry = options.ry;
  const double upmFactor = second.info.upm > 0 ? double(first.info.upm) / double(second.info.upm) : 1.0;
  const int32_t total = first.GlyphCount();
  std::vector<PENDING_KERN> kerning;
  std::vector<int32_t> fixComponents;

  for (int32_t i = 0; i < total; i++) {
    if (progress && !progress(i, total)) {
      result.cancelled = true;
      break;
    }
    const GLYPH* G1 = first.GetGlyph(i);
    const char* name = NameAt(first, i);
    const int32_t j = Partner(second, name);
    if (j < 0) continue;
    int32_t d = mm ? -1 : Partner(dest, name);
    if (!mm && options.selected != nullptr &&
        (d < 0 || size_t(d) >= options.selected->size() || !(*options.selected)[size_t(d)]))
      continue;
    if (d >= 0 && dest.GetGlyph(d)->masterCount != 1) continue;

    std::unique_ptr<GLYPH> g1(GLYPH::ConstructFromMaster(G1, 0, nullptr));
    std::unique_ptr<GLYPH> g2(GLYPH::ConstructFromMaster(second.GetGlyph(j), 0, nullptr));
    g1->OnOutlineChanged();
    g2->OnOutlineChanged();

    // Components pair by the names of their glyphs, else both decompose.
    bool componentsMatch = false;
    std::vector<SEACDATA> c1, c2;
    if (HasComponents(*g1) && HasComponents(*g2) && g1->components->count == g2->components->count) {
      c1 = SortedComponents(*g1, first);
      c2 = SortedComponents(*g2, second);
      componentsMatch = true;
      for (size_t k = 0; k < c1.size() && componentsMatch; k++) {
        const char* a = NameAt(first, c1[k].glyphIndex);
        const char* b = NameAt(second, c2[k].glyphIndex);
        componentsMatch = a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
      }
      if (!componentsMatch) {
        g1->Decompose(first.glyphs, 7);
        g2->Decompose(second.glyphs, 7);
      }
    }

    // Every measure of the second glyph in the first font's units.
    if (upmFactor != 1.0) {
      const double params[2] = {upmFactor, upmFactor};
      g2->Scale(0, params, SHORTPOINT(0, 0), kScaleGlyphParts);
      for (SEACDATA& c : c2) c.shift[0] = SHORTPOINT(int16_t(std::lround(c.shift[0].x * upmFactor)),
                                                     int16_t(std::lround(c.shift[0].y * upmFactor)));
    }
    g1->ConvertToCurves();
    g2->ConvertToCurves();
    CorrectContourDirections(g1.get(), 1);
    CorrectContourDirections(g2.get(), 1);

    const auto k1 = KerningByName(*g1, first);
    const auto k2 = KerningByName(*g2, second);

    GLYPH* D = nullptr;
    if (mm) {
      std::unique_ptr<GLYPH> doubled = g2->AddAxis();
      if (doubled == nullptr) continue;
      D = doubled.release();
      D->advance[0] = g1->advance[0];
      D->advance[1] = g2->advance[0];
      D->ClearKerning();
      if (dest.AddGlyph(D, 0) < 0) continue;
      dest.InvalidateNameIndex();
      d = Partner(dest, name);
      if (d < 0) continue;
      D = dest.GetGlyph(d);
    } else {
      if (d < 0) {
        auto fresh = std::make_unique<GLYPH>(1);
        fresh->SetName(name, 0);
        fresh->CopyUnicodes(g1.get());
        GLYPH* raw = fresh.release();
        dest.glyphs->Append(&raw, 1);
        dest.InvalidateNameIndex();
        d = dest.GlyphCount() - 1;
      }
      D = dest.GetGlyph(d);
      D->advance[0] = MixPoint(g1->advance[0], g2->advance[0], rx, rx);
      D->ClearKerning();
    }

    // Kerning pairs present in both glyphs, by the right glyph's name.
    for (size_t a = 0, b = 0; a < k1.size() && b < k2.size();) {
      if (k1[a].first < k2[b].first) { a++; continue; }
      if (k2[b].first < k1[a].first) { b++; continue; }
      const int32_t v1 = k1[a].second, v2 = k2[b].second;
      if (mm) {
        if (v1 != 0 || v2 != 0) kerning.push_back({d, k1[a].first, {int16_t(v1), int16_t(v2)}});
      } else {
        const int16_t v = Mix(v1, v2, rx);
        if (v != 0) kerning.push_back({d, k1[a].first, {v, v}});
      }
      a++;
      b++;
    }

    if (componentsMatch) {
      D->mark = kMarkComponents;
      fixComponents.push_back(d);
      if (mm) {
        // D's components are g2's in its own order: master 0 takes g1's
        // placement of the component of the same glyph.
        for (int32_t k = 0; k < D->components->count; k++) {
          SEACDATA& dc = D->components->data[k];
          const char* n = NameAt(second, dc.glyphIndex);
          for (const SEACDATA& s : c1)
            if (n != nullptr && NameAt(first, s.glyphIndex) != nullptr && std::strcmp(n, NameAt(first, s.glyphIndex)) == 0) {
              dc.shift[0] = s.shift[0];
              dc.scale[0] = s.scale[0];
              break;
            }
        }
      } else {
        D->components = std::make_unique<EXARRAY<SEACDATA>>();
        for (size_t k = 0; k < c1.size(); k++) {
          SEACDATA c;
          c.glyphIndex = c2[k].glyphIndex;
          c.shift[0] = MixPoint(c1[k].shift[0], c2[k].shift[0], rx, ry);
          c.scale[0].x = c1[k].scale[0].x + (c2[k].scale[0].x - c1[k].scale[0].x) * rx;
          c.scale[0].y = c1[k].scale[0].y + (c2[k].scale[0].y - c1[k].scale[0].y) * ry;
          D->components->Append(&c, 1);
        }
      }
    }

    if (mm) {
      int32_t flags = 0;
      if (options.keepNodeTypes) flags = options.compatible ? 38 : 6;
      auto outline = std::make_unique<CONTOUR>(1);
      outline->Copy(g1.get());
      if (!D->SetMasterFromOutline(outline.get(), g1->advance[0], 0, flags)) result.failed++;
      D->OnOutlineChanged();
      continue;
    }

    // The two sources side by side in the mask for comparison, unless the
    // glyph has a mask of its own.
    if (D->mask == nullptr) {
      D->mask = std::make_unique<CONTOUR>(1);
      D->mask->AppendNodes(g1.get(), 0, g1->nodeCount);
      D->mask->AppendNodes(g2.get(), 0, g2->nodeCount);
    }
    D->mark = componentsMatch ? kMarkComponents : 0;
    if (g1->nodeCount == 0 && g2->nodeCount == 0) {
      ReplaceOutline(*D, *g1);
      D->mark = kMarkBlended;
      continue;
    }
    if (options.keepNodeTypes) {
      if (std::unique_ptr<CONTOUR> matched = MatchedFirst(*g1, *g2, options.compatible)) {
        ReplaceOutline(*D, *BlendNodeByNode(*matched, *g2, rx, ry));
        D->mark = kMarkBlended;
        continue;
      }
      if (options.compatible) {
        result.failed++;
        continue;
      }
    }
    int32_t ok = 0;
    std::unique_ptr<CONTOUR> blended = BlendGlyphs(ok, g1.get(), g2.get(), 0, 0, rx, ry);
    if (!ok || blended == nullptr) {
      D->mark = kMarkFailed;
      result.failed++;
      continue;
    }
    ReplaceOutline(*D, *blended);
    OUTLINE_OPTIMIZER optimizer;
    optimizer.params = OPTIMIZER_PARAMS::ForBlending();
    optimizer.SetGlyph(D);
    optimizer.Optimize(0);
    D->OnOutlineChanged();
  }

  // Components point to the second font's glyphs: each now points to the
  // destination glyph of the same name, or goes.
  for (int32_t d : fixComponents) {
    GLYPH* D = dest.GetGlyph(d);
    if (D == nullptr || D->components == nullptr) continue;
    for (int32_t k = D->components->count - 1; k >= 0; k--) {
      const int32_t to = Partner(dest, NameAt(second, D->components->data[k].glyphIndex));
      if (to < 0) D->components->Delete(k, 1);
      else D->components->data[k].glyphIndex = to;
    }
    if (D->components->count == 0) D->components.reset();
    D->OnOutlineChanged();
  }
  for (const PENDING_KERN& k : kerning) {
    GLYPH* D = dest.GetGlyph(k.glyph);
    const int32_t right = Partner(dest, k.right.c_str());
    if (D == nullptr || right < 0) continue;
    D->SetKerningPair(right, k.values[0], 0, D->masterCount == 1, D->masterCount == 1 ? nullptr : k.values);
  }
  dest.InvalidateNameIndex();
  dest.SetModified(1);
  return result;
}

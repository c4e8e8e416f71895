// The autohinter's pass over one master, and the glyph's entry point.
#include "model/hints/autohinter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"

namespace {

// Each hint row holds kSlots SHINTs, one per master; hRows_ and vRows_ are read in steps of
// kSlots, and the master count is clamped to 1..16.
constexpr int32_t kSlots = 16;
// GLYPH::Autohint leaves glyphs with more nodes untouched.
constexpr int32_t kMaxNodes = 1000;

int32_t Sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Two edges overlap when any of the 256 bins (32 bytes of 8 bits) is set in both masks.
bool ShareBin(const HINT_EDGE& a, const HINT_EDGE& b) {
  for (int32_t k = 0; k < 32; k++)
    if (a.mask[k] & b.mask[k]) return true;
  return false;
}

// AddGhosts writes -20 for a zone of height 0 or less and -21 otherwise. AddStem leaves these
// widths negative for horizontal hints.
bool IsGhostWidth(int32_t w) { return w == -21 || w == -20; }

}  // namespace

// Takes the eight length, width and ratio limits from the hinting parameters and the hint-removal
// switch from the global options.
AUTOHINT_SETTINGS AUTOHINT_SETTINGS::From(const HINTING_PARAMS& p) {
  return {p.AutohintingMinHLen,  p.AutohintingMinVLen,  p.AutohintingMinHWidth,
          p.AutohintingMinVWidth, p.AutohintingMaxHWidth, p.AutohintingMaxVWidth,
          p.AutohintingHRatio,   p.AutohintingVRatio,   GlobalOptions().AutohintingRemoveHints};
}

// tolerance_ is 1.2% of the em: 12 at 1000 upm, 24 at 2048 (24.576 truncated). master_ is clamped
// into [0, masters_ - 1].
AUTOHINTER::AUTOHINTER(GLYPH* glyph, int32_t master, const ZONE* zones, int32_t zoneCount,
                       int32_t unitsPerEm, const AUTOHINT_SETTINGS& settings)
    : glyph_(glyph),
      settings_(settings),
      upm_(unitsPerEm),
      tolerance_(int32_t(int64_t(unitsPerEm) * 12 / 1000)),
      masters_(std::clamp(glyph->masterCount, 1, kSlots)),
      master_(std::clamp(master, 0, std::clamp(glyph->masterCount, 1, kSlots) - 1)) {
  VIEWPORT view(master_, nullptr, 0, nullptr, 0, 0);
  glyph->GetViewBounds(&view, box_, nullptr, 0.0, 0);
  if (box_.IsEmpty()) box_ = SHORTRECT(0, 0, 0, 0);
  // Spreads the glyph's box over 256 bins per axis for the edge masks; a box 512 wide gives scaleX
  // 0.5, and a zero extent is treated as 1.
  map_.scaleX = 256.0 / std::max(1, int32_t(box_.right) - box_.left);
  map_.scaleY = 256.0 / std::max(1, int32_t(box_.bottom) - box_.top);
  map_.originX = -RoundToInt(box_.left * map_.scaleX);
  map_.originY = -RoundToInt(box_.top * map_.scaleY);
  // Leaves two slots free for the box zones that Run appends.
  if (zones != nullptr)
    for (int32_t i = 0; i < std::min(zoneCount, kMaxZones - 2); i++) zones_[zoneCount_++] = zones[i];
}

// Limits are in thousandths of an em, scaled to upm and truncated; 30 at 2048 upm gives 61.
int32_t AUTOHINTER::Threshold(double value) const {
  return TruncateToInt(upm_ / 1000.0 * value);
}

// WalkNodes and IsExtremum read j = 0 as a node's end point and 1 and 2 as its curve's first and
// second control points.
SHORTPOINT AUTOHINTER::Point(int32_t node, int32_t j) const {
  return glyph_->GetNode(node)->Point(glyph_->masterCount, j, master_);
}

void AUTOHINTER::Run() {
  GLYPH_HINTS* hints = glyph_->hints.get();
  if (settings_.removeHints && hints != nullptr) {
    hints->horizontalHints->RemoveAll();
    hints->verticalHints->RemoveAll();
    hints->horizontalLinks.reset();
    hints->verticalLinks.reset();
    hints->ClearReplaceTable();
  }
  if (glyph_->nodeCount == 0) return;
  // WalkNodes takes these as the last two zones, at zoneCount_ - 2 and zoneCount_ - 1, so they
  // must be added before it runs.
  zones_[zoneCount_++] = {box_.top, 1};
  zones_[zoneCount_++] = {box_.bottom, -1};

  int32_t hc = 0, vc = 0;
  if (hints != nullptr) hints->CountHints(hc, vc);
  // Existing hints fill rows of kSlots each, so AddGhosts can test new ghosts against them and
  // AddRow can extend them.
  hRows_.assign(size_t(hc) * kSlots, SHINT());
  vRows_.assign(size_t(vc) * kSlots, SHINT());
  if (hints != nullptr) {
    int32_t h = 0, v = 0;
    hints->CollectHints(glyph_, hRows_.data(), vRows_.data(), h, v, 0);
  }

  WalkNodes();
  auto shortOnes = [](std::vector<HINT_EDGE>& edges, int32_t least) {
    edges.erase(std::remove_if(edges.begin(), edges.end(),
                               [least](const HINT_EDGE& e) { return std::abs(e.length) < least; }),
                edges.end());
  };
  // Edges are dropped and sorted before pairing because Pair walks them in position order; the
  // stable sort keeps creation order on ties.
  shortOnes(hEdges_, Threshold(settings_.minHLen));
  shortOnes(vEdges_, Threshold(settings_.minVLen));
  auto byPosition = [](const HINT_EDGE& a, const HINT_EDGE& b) { return a.position < b.position; };
  std::stable_sort(hEdges_.begin(), hEdges_.end(), byPosition);
  std::stable_sort(vEdges_.begin(), vEdges_.end(), byPosition);
  Pair(vEdges_, true);
  Pair(hEdges_, false);
  AddGhosts();
  // Compacts the hint arrays after appending.
  if (glyph_->hints != nullptr) {
    glyph_->hints->horizontalHints->Compact(false);
    glyph_->hints->verticalHints->Compact(false);
  }
}

// The curve that follows curve node n at its end point, or -1.
int32_t AUTOHINTER::NextCurveAfter(int32_t n, int32_t contourStart) const {
  // Inside a contour, the next node counts only if it is not a move. At a contour's end, the walk
  // wraps to the node after the start only when the contour is closed and its start lies on n.
  const int32_t count = glyph_->nodeCount;
  if (n + 1 < count && !glyph_->GetNode(n + 1)->IsType(nMOVE))
    return glyph_->GetNode(n + 1)->IsType(nCURVE) ? n + 1 : -1;
  const NODE* start = glyph_->GetNode(contourStart);
  if ((start->header & nOPEN) || contourStart + 1 >= count) return -1;
  if (!start->SamePosition(glyph_->masterCount, glyph_->GetNode(n))) return -1;
  return glyph_->GetNode(contourStart + 1)->IsType(nCURVE) ? contourStart + 1 : -1;
}

// Whether the junction between curve `before` (ending there) and curve
// `after` (starting there) is an extremum of the outline.
bool AUTOHINTER::IsExtremum(int32_t before, int32_t after, SHORTPOINT j) const {
  // For a junction j = (0, 0) with controls (-10, 0) and (10, 0), the tangent is horizontal. Outer
  // controls at y = -30 and -20 give (-30) × (-20) > 0, so both lie on one side and the junction
  // is an extremum.
  if (before < 0 || after < 0 || !glyph_->GetNode(before)->IsType(nCURVE) ||
      !glyph_->GetNode(after)->IsType(nCURVE))
    return false;
  const SHORTPOINT inControl = Point(before, 2), outControl = Point(after, 1);
  const SHORTPOINT incoming(j.x - inControl.x, j.y - inControl.y);
  const SHORTPOINT outgoing(outControl.x - j.x, outControl.y - j.y);
  if (!incoming.IsCollinearWith(outgoing)) return false;
  const SHORTPOINT outerIn = Point(before, 1), outerOut = Point(after, 2);
  if (outControl.x == inControl.x && outControl.y != inControl.y)
    return (int32_t(outerIn.x) - j.x) * (int32_t(outerOut.x) - j.x) > 0;
  if (outControl.y == inControl.y && outControl.x != inControl.x)
    return (int32_t(outerIn.y) - j.y) * (int32_t(outerOut.y) - j.y) > 0;
  return false;
}

// Feeds every segment of each closed contour to AddSegment, and makes nodes lying on the box's top
// or bottom into ghost candidates.
void AUTOHINTER::WalkNodes() {
  const int32_t count = glyph_->nodeCount;
  const int32_t bottomZone = zoneCount_ - 2, topZone = zoneCount_ - 1;
  SHORTPOINT prev, start;
  int32_t contourStart = 0;
  // Starts as true so the first move emits no closing segment.
  bool contourOpen = true;  // nothing walked yet
  bool afterSpline = false;
  for (int32_t n = 0; n < count; n++) {
    const NODE* node = glyph_->GetNode(n);
    const SHORTPOINT p = Point(n, 0);
    if (p.y == box_.top) ghosts_.push_back({n, bottomZone});
    if (p.y == box_.bottom) ghosts_.push_back({n, topZone});
    if (node->IsType(nMOVE)) {
      // Closes the previous closed contour back to its start when it has more than one node after
      // its move.
      if (!contourOpen && n - contourStart > 1)
        AddSegment(prev, start, contourStart, afterSpline ? 2 : 0, false);
      // Sets n so that the loop's increment lands on the next move.
      if (node->header & nOPEN) {
        // An open contour adds nothing: on to the next contour.
        int32_t next = n + 1;
        while (next < count && !glyph_->GetNode(next)->IsType(nMOVE)) next++;
        contourOpen = true;
        contourStart = n;
        n = next - 1;
        continue;
      }
      contourOpen = false;
      contourStart = n;
      start = p;
      afterSpline = false;
    } else if (node->IsType(nLINE)) {
      AddSegment(prev, p, n, afterSpline ? 2 : 0, false);
      afterSpline = false;
    } else if (node->IsType(nCURVE)) {
      // A curve adds two stubs: one from the previous point toward its first control, and one from
      // its second control to its end. An extremum makes a stub longer (factor 2.3 instead of
      // 1.3).
      const bool startExtremum = n > 0 && IsExtremum(n - 1, n, prev);
      const bool endExtremum = IsExtremum(n, NextCurveAfter(n, contourStart), p);
      AddSegment(prev, Point(n, 1), n - 1, 1, startExtremum);
      AddSegment(Point(n, 2), p, n, 2, endExtremum);
      afterSpline = false;
    } else if (node->IsType(nOFF)) {
      // An off-curve node adds a stub at its start, and afterSpline makes the following segment
      // end in a mode 2 stub.
      AddSegment(prev, p, n, 1, false);
      afterSpline = true;
    }
    prev = p;
  }
  // Closes the last contour, which no later move closes.
  if (!contourOpen && contourStart < count - 1)
    AddSegment(prev, start, contourStart, afterSpline ? 2 : 0, false);
}

// A segment within about 4.6° of vertical (|ux| < 0.08) becomes a vertical edge at its x, and one
// near horizontal becomes a horizontal edge at its y. For mode 1 with dy = 100 and f = 1.3, the
// stub runs from a.y to a.y + 130.
void AUTOHINTER::AddSegment(SHORTPOINT a, SHORTPOINT b, int32_t node, int32_t mode,
                            bool extremum) {
  if (a == b) return;
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double ux = dx / length, uy = dy / length;
  const double f = extremum ? 2.3 : 1.3;
  // An edge runs along the segment's main axis; its position is taken across
  // it. Mode 1 starts a stub at a, mode 2 ends one at b, otherwise the whole
  // segment counts.
  struct AXIS_EDGE {
    int32_t position, from, to;
  };
  const auto edgeAlong = [&](int32_t acrossA, int32_t acrossB, int32_t alongA, int32_t alongB,
                             double delta) -> AXIS_EDGE {
    if (mode == 1) return {acrossA, alongA, alongA + RoundToInt(f * delta)};
    if (mode == 2) return {acrossB, alongB - RoundToInt(f * delta), alongB};
    return {(acrossA + acrossB) / 2, alongA, alongB};
  };
  if (std::fabs(ux) < 0.08 && uy != 0) {
    const AXIS_EDGE e = edgeAlong(a.x, b.x, a.y, b.y, dy);
    AddEdge(vEdges_, e.position, e.from, e.to, node, true);
  } else if (std::fabs(uy) < 0.08 && ux != 0) {
    const auto [position, from, to] = edgeAlong(a.y, b.y, a.x, b.x, dx);
    // Only an exactly level segment is tested, against the first zone whose span, from position to
    // position + height in either order, contains the edge.
    if (a.y == b.y)
      for (int32_t z = 0; z < zoneCount_; z++) {
        const int32_t lo = std::min(zones_[z].position, int16_t(zones_[z].position + zones_[z].height));
        const int32_t hi = std::max(zones_[z].position, int16_t(zones_[z].position + zones_[z].height));
        if (position >= lo && position <= hi) {
          ghosts_.push_back({node, z});
          break;
        }
      }
    AddEdge(hEdges_, position, from, to, node, false);
  }
}

// A segment joins the first edge with the same direction sign within tolerance_, or else starts a
// new edge. A longer contribution moves the edge's position; length adds up signed and node keeps
// the last contributor.
void AUTOHINTER::AddEdge(std::vector<HINT_EDGE>& edges, int32_t position, int32_t from,
                         int32_t to, int32_t node, bool vertical) {
  const int32_t direction = Sign(to - from);
  HINT_EDGE* edge = nullptr;
  for (HINT_EDGE& e : edges)
    if (e.length != 0 && Sign(e.length) == direction && std::abs(e.position - position) < tolerance_) {
      edge = &e;
      break;
    }
  if (edge == nullptr) {
    edges.push_back(HINT_EDGE{});
    edge = &edges.back();
    edge->position = position;
  } else if (std::abs(to - from) > std::abs(edge->length)) {
    edge->position = position;
  }
  // The extent in bins of the other axis.
  auto bin = [&](int32_t v) { return vertical ? map_.ToScreenY(v) : map_.ToScreenX(v); };
  int32_t lo = bin(from), hi = bin(to);
  if (lo > hi) std::swap(lo, hi);
  // Only bins strictly inside the span are marked: lo 10 and hi 20 mark 11..19, while lo 10 and hi
  // 12 mark none.
  if (lo + 1 < hi - 1)
    for (int32_t k = std::max(lo + 1, 0); k <= std::min(hi - 1, 255); k++)
      edge->mask[k / 8] |= uint8_t(0x80 >> (k % 8));
  edge->length += to - from;
  edge->node = node;
}

// Returns 0 for a stem, 1 when the pair is too narrow so Pair tries a farther partner, and 2 to
// give up on this edge. width / length is integer division before it is compared with the ratio.
int32_t AUTOHINTER::ClassifyPair(const HINT_EDGE& a, const HINT_EDGE& b, bool vertical) const {
  const int32_t width = std::abs(a.position - b.position);
  const int32_t length = std::max(std::abs(a.length), std::abs(b.length));
  const int32_t maxWidth = vertical ? settings_.maxVWidth : settings_.maxHWidth;
  const int32_t minWidth = vertical ? settings_.minVWidth : settings_.minHWidth;
  const double ratio = vertical ? settings_.vRatio : settings_.hRatio;
  if (width > Threshold(maxWidth)) return 2;
  if (width < Threshold(minWidth)) return 1;
  if (length == 0 || width / length > ratio) return 2;
  return 0;
}

// Sweeps upward, pairing each edge with the nearest later edge of opposite direction that shares a
// bin, then sweeps downward the same way. AddRow drops rows it already holds, so a stem found
// twice is stored once.
void AUTOHINTER::Pair(std::vector<HINT_EDGE>& edges, bool vertical) {
  const int32_t count = int32_t(edges.size());
  auto partner = [&](int32_t m, int32_t q) {
    return Sign(edges[size_t(q)].length) == -Sign(edges[size_t(m)].length) &&
           Sign(edges[size_t(m)].length) != 0 && ShareBin(edges[size_t(m)], edges[size_t(q)]);
  };
  auto sameDirection = [&](int32_t m, int32_t q) {
    return Sign(edges[size_t(q)].length) == Sign(edges[size_t(m)].length);
  };
  auto firstPartnerAfter = [&](int32_t m, int32_t from) {
    for (int32_t q = from + 1; q < count; q++)
      if (partner(m, q)) return q;
    return -1;
  };
  auto nearestPartnerBefore = [&](int32_t m, int32_t from) {
    for (int32_t q = from - 1; q >= 0; q--)
      if (partner(m, q)) return q;
    return -1;
  };

  int32_t m = 0;
  int32_t q = count > 0 ? firstPartnerAfter(m, m) : -1;
  while (m < count - 1 && q >= 0) {
    const int32_t rating = ClassifyPair(edges[size_t(m)], edges[size_t(q)], vertical);
    if (rating == 1) {
      q = firstPartnerAfter(m, q);
      continue;
    }
    if (rating == 0) AddStem(edges[size_t(m)], edges[size_t(q)], vertical);
    int32_t next = m + 1;
    while (next < count && !sameDirection(m, next)) next++;
    if (next >= count) break;
    m = next;
    q = firstPartnerAfter(m, m);
  }

  m = count - 1;
  q = count > 0 ? nearestPartnerBefore(m, m) : -1;
  while (m > 0 && q >= 0) {
    const int32_t rating = ClassifyPair(edges[size_t(m)], edges[size_t(q)], vertical);
    if (rating == 1) {
      q = nearestPartnerBefore(m, q);
      continue;
    }
    if (rating == 0) AddStem(edges[size_t(m)], edges[size_t(q)], vertical);
    int32_t next = m - 1;
    while (next >= 0 && !sameDirection(m, next)) next--;
    if (next < 0) break;
    m = next;
    q = nearestPartnerBefore(m, m);
  }
}

// With several masters, each master's positions come from the edge nodes. A negative width is
// flipped so the position is the lower side, except for a horizontal ghost width.
void AUTOHINTER::AddStem(const HINT_EDGE& a, const HINT_EDGE& b, bool vertical) {
  SHINT row[kSlots];
  for (int32_t m = 0; m < masters_; m++) {
    int32_t pa = a.position, pb = b.position;
    if (masters_ > 1) {
      const SHORTPOINT qa = glyph_->GetNode(a.node)->Point(glyph_->masterCount, 0, m);
      const SHORTPOINT qb = glyph_->GetNode(b.node)->Point(glyph_->masterCount, 0, m);
      pa = vertical ? qa.x : qa.y;
      pb = vertical ? qb.x : qb.y;
    }
    int32_t width = pb - pa;
    if (width < 0 && (vertical || !IsGhostWidth(width))) {
      pa += width;
      width = -width;
    }
    row[m] = SHINT(pa, width);
  }
  AddRow(row, vertical);
}

// New hint arrays start with step 100; otherwise a row that FindHint finds is skipped. The row is
// also appended to the buffer so AddGhosts sees the new stems.
void AUTOHINTER::AddRow(SHINT* row, bool vertical) {
  const int32_t direction = vertical ? 2 : 1;
  if (glyph_->hints == nullptr) {
    glyph_->hints = std::make_unique<GLYPH_HINTS>(glyph_->masterCount);
    glyph_->hints->horizontalHints->step = 100;
    glyph_->hints->verticalHints->step = 100;
  } else if (glyph_->hints->FindHint(direction, row) >= 0) {
    return;
  }
  EXARRAY<SHINT>* hints = glyph_->hints->Hints(direction);
  hints->Append(row, 1);
  std::vector<SHINT>& buffer = vertical ? vRows_ : hRows_;
  buffer.insert(buffer.end(), row, row + kSlots);
}

// Skips candidates whose y in the current master lies on a side of a horizontal hint. A top-zone
// node at y = 700 becomes SHINT(721, -21), whose position + width is 700.
void AUTOHINTER::AddGhosts() {
  for (const GHOST_CANDIDATE& candidate : ghosts_) {
    const int32_t y = Point(candidate.node, 0).y;
    bool onEdge = false;
    for (size_t r = 0; r + kSlots <= hRows_.size() && !onEdge; r += kSlots) {
      const SHINT& h = hRows_[r + size_t(master_)];
      onEdge = y == h.position || y == h.position + h.width;
    }
    if (onEdge) continue;
    const int32_t width = zones_[candidate.zone].height <= 0 ? -20 : -21;
    SHINT row[kSlots];
    for (int32_t m = 0; m < masters_; m++) {
      const int32_t ym = glyph_->GetNode(candidate.node)->Point(glyph_->masterCount, 0, m).y;
      row[m] = SHINT(width == -20 ? ym : ym + 21, width);
    }
    AddRow(row, false);
  }
}

void GLYPH::Autohint(int32_t master, const ZONE* zones, int32_t zoneCount, const GLYPH_LIST* glyphs,
                     int32_t unitsPerEm, const HINTING_PARAMS& params) {
  (void)glyphs;  // passed on by the callers; the hints come from the outline alone
  // Larger glyphs keep their hints and hint status.
  if (nodeCount > kMaxNodes) return;
  const int32_t m = std::clamp(master, 0, std::max(masterCount, 1) - 1);
  const bool splines = HasSplineNodes() != 0;
  const bool clockwise = IsTopmostContourClockwise(m);
  // The hints are found on a counter-clockwise cubic outline; the glyph
  // keeps its own outline.
  std::unique_ptr<GLYPH> original;
  if (splines || clockwise) {
    original = std::make_unique<GLYPH>(this);
    if (splines) ConvertToCurves();
    if (clockwise) ReverseAllContours(nullptr);
  }
  AUTOHINTER(this, m, zones, zoneCount, unitsPerEm, AUTOHINT_SETTINGS::From(params)).Run();
  if (HasHintConflicts()) AutoReplaceHints();
  // The hints found on the converted copy go onto the saved outline, which is then assigned back,
  // so the glyph keeps its own curves and direction.
  if (original != nullptr) {
    if (hints != nullptr) {
      if (original->hints == nullptr) original->hints = std::make_unique<GLYPH_HINTS>(masterCount);
      original->hints->Assign(hints.get());
    } else {
      original->hints.reset();
    }
    Assign(original.get());
  }
  UpdateHintStatus();
}

// Links resolved into hints and hints made into links one by one, shown and
// hit: the HLINK and GLYPH_HINTS operations that read an outline.
#include "model/glyph/glyph_links.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "model/outline/contour.h"

namespace {

constexpr int32_t kMaxMasters = kMaxLinkMasters;

// View layer bit: hints and links are shown (and so can be hit).
constexpr uint32_t kShowHintsLayer = 0x10000;

// Nothing lies this far from an edge: the start of every nearest search.
constexpr int32_t kNoDistance = 100000;

// Weight of an edge distance against the squared distance between the two
// nodes of a link when the best node pair is chosen.
constexpr int64_t kEdgeDistanceWeight = 100000000;

int32_t Coordinate(const SHORTPOINT& p, int32_t direction) { return direction == 1 ? p.y : p.x; }

// Node indexes move with 32-bit wrap-around: they may come from files.
int32_t AddWrapped(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

bool UsableOutline(const CONTOUR* outline) {
  return outline != nullptr && outline->masterCount >= 1 && outline->masterCount <= kMaxMasters;
}

int32_t NodesOf(const CONTOUR* outline) {
  return outline->data != nullptr && outline->nodeCount > 0 ? outline->nodeCount : 0;
}

// A node with its on-curve point: every node type has one.
bool HasPoint(const NODE* node) { return node != nullptr && node->PointCount() > 0; }

// The masters a search covers: the one given, or all for -1.
void MasterRange(int32_t masterCount, int32_t master, int32_t& from, int32_t& to) {
  from = master < 0 ? 0 : master;
  to = master < 0 ? masterCount - 1 : master;
}

// How well the node pairs with the reference points: the squared distance
// to them plus the edge distance, heavily weighted, summed over the masters
// asked. Each term is formed in 64 bits, so far nodes never wrap to a
// small score.
double PairScore(const NODE* node, int32_t masterCount, const SHORTPOINT* reference,
                 int32_t distance, int32_t from, int32_t to) {
  double score = 0;
  for (int32_t m = from; m <= to; m++) {
    const SHORTPOINT& p = node->Point(masterCount, 0, m);
    score += double(int64_t(p.DistanceSquared(reference[m])) + distance * kEdgeDistanceWeight);
  }
  return score;
}

}  // namespace

// Node tests

int32_t NodeOnHintEdge(const NODE* node, const int32_t* edge, int32_t direction,
                       int32_t masterCount, int32_t master) {
  if (!HasPoint(node) || node->IsType(nOFF)) return 0;
  int32_t from, to;
  MasterRange(masterCount, master, from, to);
  for (int32_t m = from; m <= to; m++)
    if (Coordinate(node->Point(masterCount, 0, m), direction) != edge[m]) return 0;
  return 1;
}

int32_t NodeDistanceToHintEdge(const NODE* node, const int32_t* edge, int32_t direction,
                               int32_t masterCount, int32_t master) {
  if (!HasPoint(node) || node->IsType(nOFF)) return -1;
  int32_t from, to;
  MasterRange(masterCount, master, from, to);
  int64_t best = kNoDistance;
  for (int32_t m = from; m <= to; m++) {
    int64_t d = std::llabs(int64_t(Coordinate(node->Point(masterCount, 0, m), direction)) - edge[m]);
    best = std::min(best, d);
  }
  return int32_t(best);
}

// HLINK

int32_t HLINK::ToHints(const CONTOUR* outline, SHINT* out, int32_t direction) const {
  if (!UsableOutline(outline)) return 0;
  const int32_t n = NodesOf(outline);
  if (first < 0 || first >= n || second >= n) return 0;
  const NODE* a = outline->GetNode(first);
  const NODE* b = second >= 0 ? outline->GetNode(second) : nullptr;
  if (!HasPoint(a) || (second >= 0 && !HasPoint(b))) return 0;
  const int32_t mc = outline->masterCount;
  for (int32_t m = 0; m < mc; m++) {
    const int32_t position = Coordinate(a->Point(mc, 0, m), direction);
    if (b != nullptr)
      out[m] = SHINT(position, Coordinate(b->Point(mc, 0, m), direction) - position);
    else if (second == -2)
      out[m] = SHINT(position, -20);
    else
      out[m] = SHINT(position + 21, -21);  // far edge at the node
  }
  return 1;
}

int32_t HLINK::ToHint(const EXARRAY<SHORTPOINT>* points, SHINT* out, int32_t direction) const {
  if (points == nullptr) return 0;
  if (first < 0 || first >= points->count) return 0;
  if (second < -2 || second >= points->count) return 0;
  const int32_t position = Coordinate(points->data[first], direction);
  if (second >= 0)
    *out = SHINT(position, Coordinate(points->data[second], direction) - position);
  else if (second == -2)
    *out = SHINT(position, -20);
  else
    *out = SHINT(position + 21, -21);
  return 1;
}

int32_t HLINK::FromHint(const CONTOUR* outline, const SHINT* hint, int32_t direction,
                        int32_t master) {
  if (!UsableOutline(outline) || hint == nullptr) return 0;
  const int32_t mc = outline->masterCount;
  if (master < -1 || master >= mc) return 0;
  int32_t from, to;
  MasterRange(mc, master, from, to);

  // The kind of hint is judged over every master, whatever was asked.
  bool ghostCandidate = true;
  bool topGhost = true;
  for (int32_t m = 0; m < mc; m++) {
    if (hint[m].width != -20 && hint[m].width != 20) ghostCandidate = false;
    if (hint[m].width != -21) topGhost = false;
  }

  const int32_t n = NodesOf(outline);
  const NODE* const nodes = n > 0 ? outline->GetNode(0) : nullptr;
  int32_t edge[kMaxMasters] = {};

  // The first node: one exactly on the first edge in every master asked,
  // else the nearest within the tolerance.
  for (int32_t m = from; m <= to; m++)
    edge[m] = topGhost ? hint[m].position + hint[m].width : hint[m].position;
  int32_t firstNode = -1;
  int32_t nearest = -1;
  int32_t nearestDistance = kNoDistance;
  const NODE* node = nodes;
  for (int32_t i = 0; i < n; i++, node = node->Next(mc)) {
    if (NodeOnHintEdge(node, edge, direction, mc, master)) {
      firstNode = i;
      break;
    }
    const int32_t d = NodeDistanceToHintEdge(node, edge, direction, mc, master);
    if (d >= 0 && d < nearestDistance) {
      nearestDistance = d;
      nearest = i;
    }
  }
  if (firstNode < 0 && nearest >= 0 && nearestDistance <= LINK_EDGE_TOLERANCE)
    firstNode = nearest;

  // Horizontal ghosts need one node only; a width of 20 may still find a
  // second node and become an ordinary link.
  bool ghostStored = false;
  if (direction == 1 && (ghostCandidate || topGhost)) {
    if (firstNode < 0) return 0;
    first = firstNode;
    second = hint[0].width == -20 ? -2 : -1;
    if (hint[0].width != 20) return 1;
    ghostStored = true;
  }
  if (firstNode < 0) return 0;

  // The second node: the one on the second edge nearest to the first node.
  SHORTPOINT reference[kMaxMasters];
  const NODE* firstPtr = outline->GetNode(firstNode);
  for (int32_t m = from; m <= to; m++) {
    edge[m] = hint[m].position + hint[m].width;
    reference[m] = firstPtr->Point(mc, 0, m);
  }
  double bestScore = 1e16;
  int32_t secondNode = -1;
  node = nodes;
  for (int32_t i = 0; i < n; i++, node = node->Next(mc)) {
    const int32_t d = NodeDistanceToHintEdge(node, edge, direction, mc, master);
    if (d < 0 || d > LINK_EDGE_TOLERANCE) continue;
    const double score = PairScore(node, mc, reference, d, from, to);
    if (score < bestScore) {
      bestScore = score;
      secondNode = i;
    }
  }
  if (secondNode < 0) return ghostStored ? 1 : 0;

  // The first node again, now nearest to the second one; it must beat the
  // pair found so far.
  const NODE* secondPtr = outline->GetNode(secondNode);
  for (int32_t m = from; m <= to; m++) {
    edge[m] = hint[m].position;
    reference[m] = secondPtr->Point(mc, 0, m);
  }
  node = nodes;
  for (int32_t i = 0; i < n; i++, node = node->Next(mc)) {
    const int32_t d = NodeDistanceToHintEdge(node, edge, direction, mc, master);
    if (d < 0 || d > LINK_EDGE_TOLERANCE) continue;
    const double score = PairScore(node, mc, reference, d, from, to);
    if (score < bestScore) {
      bestScore = score;
      firstNode = i;
    }
  }

  first = firstNode;
  second = secondNode;
  return 1;
}

void HLINK::OnNodesInserted(int32_t at, int32_t count) {
  if (first >= at) first = AddWrapped(first, count);
  if (second >= 0 && second >= at) second = AddWrapped(second, count);
}

int32_t HLINK::OnNodesDeleted(int32_t at, int32_t count) {
  if (count <= 0) return 0;
  auto deleted = [&](int32_t i) { return i >= at && int64_t(i) < int64_t(at) + count; };
  if (deleted(first) || (second >= 0 && deleted(second))) return 1;
  if (first > at) first = AddWrapped(first, -count);
  if (second >= 0 && second > at) second = AddWrapped(second, -count);
  return 0;
}

// GLYPH_HINTS: conversions

namespace link_detail {

void AppendHintUnlessFound(GLYPH_HINTS& hints, int32_t direction, const SHINT* buffer) {
  EXARRAY<SHINT>* array = hints.Hints(direction);
  if (array == nullptr || array->multiplicity > kMaxMasters) return;
  if (hints.FindHint(direction, buffer) < 0) array->Append(buffer, 1);
}

void AppendLinkUnlessFound(GLYPH_HINTS& hints, int32_t direction, const HLINK& link) {
  std::unique_ptr<EXARRAY<HLINK>>& links =
      direction == 1 ? hints.horizontalLinks : hints.verticalLinks;
  if (!links) links = std::make_unique<EXARRAY<HLINK>>();
  if (GLYPH_HINTS::FindLink(links.get(), link) < 0) links->Append(&link, 1);
}

void CopyHint(const EXARRAY<SHINT>& hints, int32_t index, SHINT* buffer) {
  const int32_t n = std::min(hints.multiplicity, kMaxLinkMasters);
  const SHINT* hint = hints.data + int64_t(index) * hints.multiplicity;
  std::copy(hint, hint + n, buffer);
}

}  // namespace link_detail

namespace {

using link_detail::AppendHintUnlessFound;
using link_detail::AppendLinkUnlessFound;
using link_detail::CopyHint;

// Direction codes of the hit tests: 1 horizontal, anything else vertical.
int32_t HitDirection(int32_t direction) { return direction == 1 ? 1 : 2; }

}  // namespace

int32_t GLYPH_HINTS::LinkToHint(const CONTOUR* outline, int32_t index, int32_t direction) {
  EXARRAY<HLINK>* links = Links(direction);
  if (links == nullptr || index < 0 || index >= links->count) return 0;
  SHINT buffer[kMaxMasters];
  // A link whose node is missing has no hint to leave behind.
  if (links->data[index].ToHints(outline, buffer, direction))
    AppendHintUnlessFound(*this, direction, buffer);
  links->Delete(index, 1, true);
  return 1;
}

int32_t GLYPH_HINTS::HintToLink(const CONTOUR* outline, int32_t index, int32_t direction,
                                int32_t doIt) {
  EXARRAY<SHINT>* hints = Hints(direction);
  if (hints == nullptr || index < 0 || index >= hints->count) return 0;
  SHINT buffer[kMaxMasters];
  CopyHint(*hints, index, buffer);
  HLINK link;
  if (!link.FromHint(outline, buffer, direction, -1)) return 0;
  if (!doIt) return 1;
  AppendLinkUnlessFound(*this, direction, link);
  hints->Delete(index, 1, true);
  ClearReplaceTable();
  return 1;
}

// GLYPH_HINTS: views and hit tests

void GLYPH_HINTS::GetShownHint(const VIEWPORT* view, SHINT* out, const SHINT* perMaster) {
  if (view == nullptr || out == nullptr || perMaster == nullptr) return;
  if (view->masterIndex >= 0) {
    if (view->masterIndex < kMaxMasters) *out = perMaster[view->masterIndex];
    return;
  }
  if (view->weights == nullptr) return;
  // Both values by the x weights, for horizontal hints too.
  out->position = int16_t(view->weights->BlendX(&perMaster[0].position, sizeof(SHINT)));
  out->width = int16_t(view->weights->BlendX(&perMaster[0].width, sizeof(SHINT)));
}

int32_t GLYPH_HINTS::HitHint(const VIEWPORT* view, int32_t tolerance, const SHORTPOINT& screen,
                             int32_t direction, int32_t& edge, int32_t* coordinate) const {
  if (view == nullptr || (view->layers & kShowHintsLayer) == 0) return -1;
  direction = HitDirection(direction);
  const EXARRAY<SHINT>* hints = Hints(direction);
  if (hints == nullptr) return -1;
  for (int32_t i = 0; i < hints->count; i++) {
    SHINT buffer[kMaxMasters];
    CopyHint(*hints, i, buffer);
    SHINT shown;
    GetShownHint(view, &shown, buffer);
    edge = view->HitHintEdge(shown, screen, direction, tolerance);
    if (edge >= 0) {
      if (coordinate != nullptr)
        *coordinate = edge == 0 ? shown.position : shown.position + shown.width;
      return i;
    }
  }
  return -1;
}

int32_t GLYPH_HINTS::HitLink(const VIEWPORT* view, const CONTOUR* outline, int32_t tolerance,
                             const SHORTPOINT& screen, int32_t direction, int32_t& edge,
                             int32_t* coordinate) const {
  if (view == nullptr || (view->layers & kShowHintsLayer) == 0) return -1;
  direction = HitDirection(direction);
  const EXARRAY<HLINK>* links = Links(direction);
  if (links == nullptr) return -1;
  for (int32_t i = 0; i < links->count; i++) {
    const HLINK& link = links->data[i];
    SHINT buffer[kMaxMasters];
    link.ToHints(outline, buffer, direction);
    SHINT shown;
    GetShownHint(view, &shown, buffer);
    edge = view->HitHintEdge(shown, screen, direction, tolerance);
    if (edge >= 0) {
      if (coordinate != nullptr)
        *coordinate = edge == 0 ? shown.position : shown.position + shown.width;
      // A ghost of width -21 keeps its node at the far edge: name the edge
      // from the node's side.
      if (link.second == -1) edge = std::abs(1 - edge);
      return i;
    }
  }
  return -1;
}

int32_t GLYPH_HINTS::HitLinkInPoints(const VIEWPORT* view, const EXARRAY<SHORTPOINT>* points,
                                     int32_t tolerance, const SHORTPOINT& screen,
                                     int32_t direction, int32_t& edge,
                                     int32_t* coordinate) const {
  if (view == nullptr || (view->layers & kShowHintsLayer) == 0) return -1;
  direction = HitDirection(direction);
  const EXARRAY<HLINK>* links = Links(direction);
  if (links == nullptr) return -1;
  for (int32_t i = 0; i < links->count; i++) {
    SHINT hint;
    links->data[i].ToHint(points, &hint, direction);
    edge = view->HitHintEdge(hint, screen, direction, tolerance);
    if (edge >= 0) {
      if (coordinate != nullptr)
        *coordinate = edge == 0 ? hint.position : hint.position + hint.width;
      return i;
    }
  }
  return -1;
}

int32_t GLYPH_HINTS::GetLinkEdge(const VIEWPORT* view, const CONTOUR* outline, int32_t index,
                                 int32_t secondEdge, int32_t direction, int32_t* out) const {
  const EXARRAY<HLINK>* links = Links(direction);
  if (links == nullptr || index < 0 || index >= links->count) return 0;
  SHINT buffer[kMaxMasters];
  links->data[index].ToHints(outline, buffer, direction);
  SHINT shown;
  GetShownHint(view, &shown, buffer);
  if (out != nullptr) *out = secondEdge ? shown.position + shown.width : shown.position;
  return 1;
}

int32_t GLYPH_HINTS::GetLinkEdgeInPoints(const EXARRAY<SHORTPOINT>* points, int32_t index,
                                         int32_t secondEdge, int32_t direction,
                                         int32_t* out) const {
  const EXARRAY<HLINK>* links = Links(direction);
  if (links == nullptr || index < 0 || index >= links->count) return 0;
  SHINT hint;
  links->data[index].ToHint(points, &hint, direction);
  if (out != nullptr) *out = secondEdge ? hint.position + hint.width : hint.position;
  return 1;
}

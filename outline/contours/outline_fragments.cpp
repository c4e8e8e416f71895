// Outline fragments: the selected run, signatures and insertion.
#include "outline/contours/outline_fragments.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"

// The first run of two or more consecutive selected nodes, in node order, as a new contour: a move
// at the run's first point in every master, then copies of the run's other nodes. Null when there
// is no such run or the copy fails.
std::unique_ptr<CONTOUR> ExtractSelectedRun(const CONTOUR* outline) {
  if (outline == nullptr || outline->nodeCount <= 0 || !outline->HasSelection()) return nullptr;
  const int32_t m = outline->masterCount;
  auto run = std::make_unique<CONTOUR>(m);
  int32_t length = 0;
  NODE_BUFFER start;
  const NODE* node = outline->GetNode(0);
  for (int32_t i = 0; i < outline->nodeCount; i++, node = node->Next(m)) {
    if (node->header & nSELECTED) {
      if (length == 0) {
        start->Set(m, nMOVE, nullptr);
        for (int32_t k = 0; k < m; k++) start->Point(m, 0, k) = node->Point(m, 0, k);
      } else {
        // The move goes in only when a second node joins the run, so a lone selected node adds
        // nothing.
        if (length == 1) run->AddNode(start.Node());
        run->AddNode(node);
      }
      length++;
      continue;
    }
    // A finished run of two or more ends the scan. A single selected node is dropped, and counting
    // starts over.
    if (length > 1) break;
    length = 0;
  }
  if (length < 2 || run->error != CONTOUR_NO_ERROR) return nullptr;
  return run;
}

namespace {

// The node letter, or 0 for a type that repeats the letter before it.
char Letter(const NODE* node) {
  switch (node->Type()) {
    case nMOVE: return 'm';
    case nLINE: return 'l';
    case nCURVE: return 'c';
    case nOFF: return 'o';
    default: return 0;
  }
}

void AppendNumber(std::string& text, int32_t v) {
  char buffer[16];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  text.append(buffer, r.ptr);
}

}  // namespace

// Each node is written as its letter. Then, for each of its points (a curve's two handles before
// its end point) and each master, comes the move from that master's previous point in grid units,
// written as "dx,dy!".
std::unique_ptr<char[]> OutlineSignature(const CONTOUR* outline, int32_t grid) {
  if (outline == nullptr || grid <= 0) return nullptr;
  const int32_t m = outline->masterCount;
  // The moves are taken in 64 bits: a grid of 1 and points at both ends of
  // the 16-bit range give moves of 17 bits.
  std::string text;
  std::vector<SHORTPOINT> prev(size_t(m), SHORTPOINT(0, 0));
  char letter = 'm';
  const NODE* node = outline->GetNode(0);
  for (int32_t i = 0; i < outline->nodeCount; i++, node = node->Next(m)) {
    // A type without a letter repeats the letter before it. Before any letter, the letter is 'm'.
    if (char c = Letter(node)) letter = c;
    text += letter;
    static const int32_t kCurveOrder[] = {1, 2, 0};
    static const int32_t kOneOrder[] = {0};
    const bool curve = node->IsType(nCURVE);
    const int32_t* order = curve ? kCurveOrder : kOneOrder;
    const int32_t points = curve ? 3 : 1;
    for (int32_t j = 0; j < points; j++) {
      for (int32_t k = 0; k < m; k++) {
        const SHORTPOINT p = node->Point(m, order[j], k);
        // Half a step is added before dividing. With grid 10 and previous x 0, x 14 gives
        // (5+14)/10 = 1 and x 16 gives 2. The previous point is kept unrounded, so rounding does
        // not build up along the outline.
        const int64_t dx = (int64_t(grid / 2) + p.x - prev[size_t(k)].x) / grid;
        const int64_t dy = (int64_t(p.y) + grid / 2 - prev[size_t(k)].y) / grid;
        AppendNumber(text, int32_t(dx));
        text += ',';
        AppendNumber(text, int32_t(dy));
        text += '!';
        prev[size_t(k)] = p;
      }
    }
  }
  auto out = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(out.get(), text.c_str(), text.size() + 1);
  return out;
}

// The number of node letters before position, which are the only bytes above 96. A position inside
// node n's numbers gives n+1. -1 when the text ends at or before position.
int32_t SignatureNodeCount(const char* text, int32_t position) {
  if (text == nullptr || position < 0) return -1;
  int32_t count = 0;
  for (int32_t i = 0; i < position; i++) {
    if (text[i] == 0) return -1;
    if (uint8_t(text[i]) > 96) count++;
  }
  if (text[position] == 0) return -1;
  return count;
}

// The position just after the n-th letter, where the numbers of node n-1 begin, or 0 for n = 0. In
// "m0,0!l5,0!", n = 2 gives 6, and SignatureNodeCount at 6 gives 2 back. -1 when the text has no
// character after that letter.
int32_t SignaturePosition(const char* text, int32_t n) {
  if (text == nullptr || n < 0) return -1;
  int32_t count = 0;
  for (int32_t p = 0; text[p] != 0; p++) {
    if (count == n) return p;
    if (uint8_t(text[p]) > 96) count++;
  }
  return -1;
}

// Replaces the first selected run with piece. Piece's first node is dropped, and its other nodes
// go in after the run's first node, shifted in each master so that piece's start lands on that
// node. The new nodes come out selected.
bool InsertOutlineAtSelection(CONTOUR* outline, const CONTOUR* piece) {
  if (outline == nullptr || piece == nullptr || piece->nodeCount <= 1 || outline->nodeCount <= 0 ||
      !outline->HasSelection() || piece->masterCount != outline->masterCount)
    return false;
  const int32_t m = outline->masterCount;
  int32_t first = -1, previous = -1, gap = -1, contour = -1;
  bool holdsMove = false;
  // The selected nodes up to the first break in their indexes must all lie in one contour. The
  // index after the break is kept as gap.
  for (int32_t i = 0; i < outline->nodeCount; i++) {
    const NODE* node = outline->GetNode(i);
    if (!(node->header & nSELECTED)) continue;
    if (node->IsType(nMOVE)) holdsMove = true;
    if (first < 0) {
      first = i;
      contour = outline->CountContours(i);
    } else {
      if (outline->CountContours(i) != contour) {
        std::fputs("Different contours\n", stderr);
        return false;
      }
      if (i != previous + 1) {
        gap = i;
        break;
      }
    }
    previous = i;
  }
  // Only a GLYPH is restarted at the gap, and only when a move node is among the selection.
  if (holdsMove && gap >= 0 && dynamic_cast<GLYPH*>(outline) != nullptr) {
    // A selection that wraps around the contour's start becomes one run.
    outline->SetStartNode(gap, nullptr);
  }
  first = -1;
  for (int32_t i = 0; i < outline->nodeCount && first < 0; i++)
    if (outline->GetNode(i)->header & nSELECTED) first = i;
  if (first < 0) return false;
  int32_t last = first;
  // The run stops before the next move node, so it never reaches into the following contour.
  while (last + 1 < outline->nodeCount && (outline->GetNode(last + 1)->header & nSELECTED) &&
         !outline->GetNode(last + 1)->IsType(nMOVE))
    last++;
  SHORTPOINT anchor[16], origin[16];
  for (int32_t k = 0; k < m; k++) {
    anchor[k] = outline->GetNode(first)->Point(m, 0, k);
    origin[k] = piece->GetNode(0)->Point(m, 0, k);
  }
  if (last > first) {
    outline->OnNodesDeleted(nullptr, first + 1, last - first);
    outline->DeleteNodes(first + 1, last - first);
  }
  const int32_t added = piece->nodeCount - 1;
  outline->OnNodesInserted(nullptr, first + 1, added);
  outline->InsertNodes(piece, first + 1, 1, added);
  for (int32_t i = first + 1; i <= first + added; i++) {
    NODE* node = outline->GetNode(i);
    if (node == nullptr) break;
    // For example, anchor (100,50), piece start (0,0) and piece node (10,20) put the node at
    // (110,70).
    for (int32_t k = 0; k < m; k++)
      node->OffsetMaster(m, k, SHORTPOINT(int32_t(anchor[k].x) - origin[k].x, int32_t(anchor[k].y) - origin[k].y));
    node->header |= nSELECTED;
  }
  return true;
}

// Expand Stroke and Parallel Path through the brush stroke builder.

#include "outline/stroke/expand_stroke.h"

#include "model/outline/node.h"
#include "outline/stroke/brush_stroke.h"

namespace {

// Nodes first..last of the outline, with the points of one master, as a
// one-master outline.
std::unique_ptr<CONTOUR> OneMaster(const CONTOUR& outline, int32_t master, int32_t first, int32_t last) {
  // The copy has a single master: each node keeps its header, and the chosen master's points are
  // written into master 0.
  auto work = std::make_unique<CONTOUR>(1);
  const int32_t mc = outline.masterCount;
  for (int32_t i = first; i <= last; i++) {
    const NODE* n = outline.GetNode(i);
    NODE_BUFFER b;
    b->Set(1, n->header, nullptr);
    for (int32_t j = 0; j < n->PointCount(); j++) b->Point(1, j, 0) = n->Point(mc, j, master);
    work->AddNode(b.Node());
  }
  return work;
}

void Stroke(BRUSH_STROKE& b, const CONTOUR& work, double w, double h, bool open) {
  b.SetContour(&work, 0);
  // Closed contours ask the builder to close its result; open ones are stroked as open paths.
  b.closeContours = open ? 0 : 1;
  b.width = w;
  b.height = h;
  b.style = 3;
  b.Build(0);
}

// Sign extension of each half: PackStrokeSize(-20, 30) gives a low half of 0xFFEC, read back as
// -20, and a high half read as 30.
double Horizontal(int32_t size) { return int16_t(uint32_t(size) & 0xFFFF); }
double Vertical(int32_t size) { return int16_t(uint32_t(size) >> 16); }

}  // namespace

std::unique_ptr<CONTOUR> ExpandStrokeContours(const CONTOUR& outline, int32_t master, int32_t size,
                                              int32_t flags) {
  if (master < 0 || master >= outline.masterCount) return nullptr;
  auto out = std::make_unique<CONTOUR>(1);
  CONTOUR singles(1);
  const bool all = (flags & 1) || !outline.HasSelection();
  for (int32_t s = 0; s < outline.nodeCount;) {
    const int32_t e = outline.GetContourEnd(s);
    // A contour whose end is its start is a lone node; it is gathered in singles so that it lands
    // after all the stroke outlines.
    if (e == s) {
      singles.AppendNodes(OneMaster(outline, master, s, s).get(), 0, 1);
    } else if (all || outline.ContourHasSelection(s)) {
      auto work = OneMaster(outline, master, s, e);
      const bool open = (work->GetNode(0)->header & nOPEN) != 0;
      BRUSH_STROKE b;
      Stroke(b, *work, Horizontal(size), Vertical(size), open);
      if (b.result->nodeCount > 0) {
        // The first side's result is written with nOPEN cleared on its first node.
        b.result->GetNode(0)->header &= uint16_t(~nOPEN);
        out->AppendNodes(b.result.get(), 0, b.result->nodeCount);
        // Stroking the reversed copy gives the offset on the other side: the inner offset of a
        // closed contour, or the return side of an open one.
        work->ReverseAllContours(nullptr);
        Stroke(b, *work, Horizontal(size), Vertical(size), open);
        if (open && b.result->nodeCount > 0) {
          NODE* first = b.result->GetNode(0);
          // The header becomes a plain nLINE, which drops nOPEN and every other flag, so the
          // return side carries on from the first side's nodes.
          first->header = nLINE;
        }
        out->AppendNodes(b.result.get(), 0, b.result->nodeCount);
      }
    }
    s = e + 1;
  }
  out->AppendNodes(&singles, 0, singles.nodeCount);
  return out;
}

std::unique_ptr<CONTOUR> ParallelPathContour(const CONTOUR& outline, int32_t master, int32_t node,
                                             int32_t size, int32_t flags) {
  if (node < 0 || node >= outline.nodeCount || master < 0 || master >= outline.masterCount)
    return nullptr;
  auto work = OneMaster(outline, master, outline.GetContourStart(node), outline.GetContourEnd(node));
  // Stroking the reversed contour puts the offset on the opposite side.
  if (flags & 2) work->ReverseAllContours(nullptr);
  const bool open = (work->GetNode(0)->header & nOPEN) != 0;
  BRUSH_STROKE b;
  Stroke(b, *work, Horizontal(size), Vertical(size), open);
  auto out = std::make_unique<CONTOUR>(1);
  out->Copy(b.result.get());
  return out;
}

// The runs of the engine: removing overlaps from one collected outline, and
// the union and subtraction of two engines' outlines.
#include <new>

#include "outline/overlap/overlap.h"

void OVERLAP::Resolve(int32_t mode) {
  if (contoursFresh && ContoursApart()) LinkContours();
  else Sweep();
  contoursFresh = false;
  Nest(mode);
}

void OVERLAP::Sweep() {
  // The edges stand on their own now: the flattened input is not needed
  // again, and large outlines need its memory for the sweeps.
  flat.RemoveAll();
  flatLinks.RemoveAll();
  flatContours.RemoveAll();
  chains.RemoveAll();
  QueueMadeEdges();
  SplitAll();
  LinkAtVertices();
  BuildRings();
}

void OVERLAP::Nest(int32_t mode) {
  for (int32_t i = 1; i <= rings.count; i++)
    if (!(rings[i].flags & OLCONTOUR_MEASURED)) rings[i].Measure();
  SortByArea();
  FindParents();
  Classify(mode);
}

namespace {

// Runs a step list, answering the code it throws (0 when none).
template <class F>
int32_t Guarded(F&& run) {
  try {
    run();
    return OVERLAP_OK;
  } catch (int code) {
    return code;
  } catch (const std::bad_alloc&) {
    return OVERLAP_NO_MEMORY;
  }
}

}  // namespace

// After a run, failed or not, the edges and the input are gone; only the
// result pool stays.
static void EndRun(OVERLAP& engine) {
  engine.active.Empty();
  engine.restart.Empty();
  engine.ending.Empty();
  engine.allEdges.Empty();
  engine.rings.Empty();
  engine.ringPoints.Empty();
  engine.ringsByArea.Empty();
  engine.events.Empty();
  engine.secondEvents.Empty();
  engine.boxes.Empty();
  engine.boxSpans.Empty();
  engine.finishedEnds.Empty();
  engine.contourEnds.Empty();
  engine.flat.Empty();
  engine.flatLinks.Empty();
  engine.flatContours.Empty();
  engine.contoursFresh = false;
  engine.madeFirst = 1;
  engine.madeLast = 0;
  engine.input.head = nullptr;
  engine.edgePool.FreeAll();
}

int32_t OVERLAP::RemoveOverlap(int32_t mode) {
  const int32_t code = Guarded([&] {
    // Contours that neither cross nor touch become their rings whole; the
    // others are cut into edges for the sweeps.
    FlattenInput();
    if (ContoursApart()) {
      RingsFromLinks();
    } else {
      EdgesFromFlat();
      Sweep();
    }
    contoursFresh = false;
    Nest(mode & (OVERLAP_EVEN_ODD | OVERLAP_NORMALISE));
    Output();
  });
  EndRun(*this);
  return code;
}

void OVERLAP::AppendRingEdges(OVERLAP& from) {
  for (int32_t i = 1; i <= from.ringsByArea.count; i++) {
    const OLCONTOUR* ring = from.ringsByArea[i];
    if (ring->flags & OLCONTOUR_DROPPED) continue;
    OLEDGE* e = ring->head;
    do {
      e->flags &= uint8_t(~(OLEDGE_REVERSED | OLEDGE_VISITED));
      if (OverlapKey(e->end) < OverlapKey(e->start)) e->Flip();
      e->flags = uint8_t((e->flags | OLEDGE_START_PENDING) & ~OLEDGE_END_SCHEDULED);
      events.Queue(OverlapKey(e->start), e);
      if (&from != this) allEdges.Add(e);
      e = e->next;
    } while (e != ring->head);
  }
  from.ClearRings();
}

void OVERLAP::MergeKept(OVERLAP& other) {
  events.Empty();
  contoursFresh = false;
  // Edges of zero-area rings and dropped rings stay marked visited in the
  // all-edges list and take no further part.
  AppendRingEdges(*this);
  AppendRingEdges(other);
  other.allEdges.Empty();
}

// Turns every kept ring so that the area on its left is filled: each
// filled region of the outline then has winding +1 and each hole 0. (Turning
// the whole nesting tree together leaves a filled region inside a hole of
// the opposite winding at -1, which a combination would count as a hole.)
static void FaceFilledLeft(OVERLAP& engine) {
  for (int32_t i = 1; i <= engine.ringsByArea.count; i++) {
    OLCONTOUR* ring = engine.ringsByArea[i];
    const bool filledInside = ring->winding != 0;
    if (!(ring->flags & OLCONTOUR_DROPPED) && filledInside == ((ring->flags & OLCONTOUR_NEGATIVE) != 0))
      ring->Reverse();
  }
}

int32_t OVERLAP::Combine(OVERLAP& other, int32_t mode, bool subtract) {
  const int32_t own = mode & OVERLAP_EVEN_ODD;
  const int32_t code = Guarded([&] {
    MakeEdges();
    other.MakeEdges();
    Resolve(own);
    other.Resolve(own);
    FaceFilledLeft(*this);
    FaceFilledLeft(other);
    if (subtract)
      for (int32_t i = 1; i <= other.ringsByArea.count; i++) other.ringsByArea[i]->Reverse();
    MergeKept(other);
    Resolve(0);
    if (subtract) {
      for (int32_t i = 1; i <= ringsByArea.count; i++) {
        OLCONTOUR* ring = ringsByArea[i];
        if (ring->winding <= 0 && (ring->parent == nullptr || ring->parent->winding <= 0))
          ring->flags |= OLCONTOUR_DROPPED;
      }
    }
    Output();
  });
  EndRun(*this);
  EndRun(other);
  return code;
}

int32_t OVERLAP::Union(OVERLAP& other, int32_t mode) { return Combine(other, mode, false); }

int32_t OVERLAP::Subtract(OVERLAP& other, int32_t mode) { return Combine(other, mode, true); }

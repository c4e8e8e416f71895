// Taking the selected part of an outline out as an outline of its own:
// the outline as a list of segments, an outline rebuilt from the segments
// of one kind, the copy of the selection and its duplicate in the glyph.
#include <cstring>
#include <memory>

#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/outline/outline_segment.h"

namespace {

bool SamePoints(const SHORTPOINT* a, const SHORTPOINT* b, int32_t masters) {
  for (int32_t k = 0; k < masters; k++)
    if (a[k] != b[k]) return false;
  return true;
}

void Put(SHORTPOINT* to, const SHORTPOINT* from, int32_t masters) {
  std::memcpy(to, from, sizeof(SHORTPOINT) * size_t(masters));
}

// Point j of a node in every master, in a row of 16.
void Take(SHORTPOINT* to, const NODE* node, int32_t masters, int32_t j) {
  for (int32_t k = 0; k < masters; k++) to[k] = node->Point(masters, j, k);
}

// The walk of CollectSegments: what it keeps from node to node.
class SEGMENT_COLLECTOR {
 public:
  SEGMENT_COLLECTOR(EXARRAY<OUTLINE_SEGMENT>* list, int32_t masters) : list_(list), m_(masters) {}

  void Node(const NODE* node) {
    const bool selected = (node->header & nSELECTED) != 0;
    const bool prevSelected = (prevHeader_ & nSELECTED) != 0;
    OUTLINE_SEGMENT s{};
    switch (node->Type()) {
      case nMOVE:
        Close();
        Take(start_, node, m_, 0);
        startHeader_ = node->header;
        segments_ = 0;
        open_ = (node->header & nOPEN) != 0;
        pending_ = false;
        break;
      case nCURVE:
        s.selected = selected && prevSelected;
        Put(s.start, prev_, m_);
        Take(s.end, node, m_, 0);
        Take(s.control1, node, m_, 1);
        Take(s.control2, node, m_, 2);
        s.type = SEGMENT_CURVE;
        Append(s);
        break;
      case nOFF:
        if (pending_) {
          s.selected = (pending_ || selected) && prevSelected;
          Put(s.start, quadStart_, m_);
          Put(s.control1, control_, m_);
          for (int32_t k = 0; k < m_; k++) {
            // The sums are taken in 32 bits: two far points must not wrap.
            const SHORTPOINT p = node->Point(m_, 0, k);
            s.end[k] = SHORTPOINT((int32_t(control_[k].x) + p.x) / 2, (int32_t(control_[k].y) + p.y) / 2);
          }
          s.implied = 1;
          s.type = SEGMENT_QUADRATIC;
          Append(s);
          Put(quadStart_, s.end, m_);
        } else {
          Put(quadStart_, prev_, m_);
          pending_ = true;
        }
        Take(control_, node, m_, 0);
        break;
      default:  // a straight segment, or the end of a quadratic run
        s.selected = (pending_ || selected) && prevSelected;
        Take(s.end, node, m_, 0);
        if (pending_) {
          Put(s.start, quadStart_, m_);
          Put(s.control1, control_, m_);
          s.type = SEGMENT_QUADRATIC;
        } else {
          Put(s.start, prev_, m_);
          s.type = SEGMENT_LINE;
        }
        Append(s);
        pending_ = false;
        break;
    }
    Take(prev_, node, m_, 0);
    prevHeader_ = node->header;
  }

  // Ends the contour at hand: its closing segment, when it has one.
  void Close() {
    OUTLINE_SEGMENT s{};
    s.selected = (prevHeader_ & nSELECTED) != 0 && (pending_ || (startHeader_ & nSELECTED) != 0);
    if (pending_) {
      Put(s.start, quadStart_, m_);
      Put(s.control1, control_, m_);
      Put(s.end, start_, m_);
      s.type = SEGMENT_QUADRATIC;
      Append(s);
    } else if (!open_ && segments_ >= 2 && !SamePoints(prev_, start_, m_)) {
      Put(s.start, prev_, m_);
      Put(s.end, start_, m_);
      s.type = SEGMENT_LINE;
      Append(s);
    }
    pending_ = false;
  }

 private:
  void Append(OUTLINE_SEGMENT& s) {
    s.open = open_ ? 1 : 0;
    list_->Append(&s, 1);
    segments_++;
  }

  EXARRAY<OUTLINE_SEGMENT>* list_;
  int32_t m_;
  SHORTPOINT prev_[16]{};
  uint16_t prevHeader_ = nMOVE;
  SHORTPOINT start_[16]{};
  uint16_t startHeader_ = nMOVE;
  SHORTPOINT quadStart_[16]{};
  SHORTPOINT control_[16]{};
  bool pending_ = false;
  int32_t segments_ = 0;
  bool open_ = false;
};

void AddOnePointNode(CONTOUR& c, uint16_t header, const SHORTPOINT* points) {
  NODE_BUFFER b;
  b->Set(c.masterCount, header, points);
  c.AddNode(b.Node());
}

}  // namespace

void CONTOUR::CollectSegments(EXARRAY<OUTLINE_SEGMENT>* list) const {
  if (list == nullptr || data == nullptr || nodeCount <= 0) return;
  // At most one segment per node and one closing segment per contour.
  list->ReserveExact(list->count + nodeCount + CountContours(-1) + 1);
  SEGMENT_COLLECTOR collector(list, masterCount);
  const NODE* node = GetNode(0);
  for (int32_t i = 0; i < nodeCount; i++, node = node->Next(masterCount)) collector.Node(node);
  collector.Close();
}

std::unique_ptr<CONTOUR> CONTOUR::FromSegments(int32_t masters, const EXARRAY<OUTLINE_SEGMENT>& list,
                                               int32_t selected) {
  auto out = std::make_unique<CONTOUR>(masters);
  const int32_t m = masters;
  int32_t move = -1;  // the current contour's move node in out
  bool sourceOpen = false;
  const SHORTPOINT* prevEnd = nullptr;
  // A straight end: none where it closes the contour on its start.
  auto lineTo = [&](const SHORTPOINT* end) {
    NODE* start = out->GetNode(move);
    SHORTPOINT startPoints[16];
    Take(startPoints, start, m, 0);
    if (!sourceOpen && SamePoints(end, startPoints, m)) {
      start->header = uint16_t(start->header & ~nOPEN);
      return;
    }
    AddOnePointNode(*out, nLINE, end);
  };
  for (int32_t i = 0; i < list.count; i++) {
    const OUTLINE_SEGMENT& s = list.data[i];
    if (s.selected != selected) continue;
    if (move < 0 || !SamePoints(s.start, prevEnd, m)) {
      AddOnePointNode(*out, uint16_t(nMOVE | nOPEN), s.start);
      move = out->nodeCount - 1;
      sourceOpen = false;
    }
    if (s.open) sourceOpen = true;
    if (s.type == SEGMENT_CURVE) {
      NODE_BUFFER b;
      b->Set(m, nCURVE, nullptr);
      for (int32_t k = 0; k < m; k++) {
        b->Point(m, 0, k) = s.end[k];
        b->Point(m, 1, k) = s.control1[k];
        b->Point(m, 2, k) = s.control2[k];
      }
      out->AddNode(b.Node());
      NODE* start = out->GetNode(move);
      SHORTPOINT startPoints[16];
      Take(startPoints, start, m, 0);
      if (!sourceOpen && SamePoints(s.end, startPoints, m)) start->header = uint16_t(start->header & ~nOPEN);
    } else if (s.type == SEGMENT_QUADRATIC) {
      AddOnePointNode(*out, nOFF, s.control1);
      // An implied midpoint between two off-curve points is not a node.
      const OUTLINE_SEGMENT* next = i + 1 < list.count ? &list.data[i + 1] : nullptr;
      const bool runGoesOn = s.implied && next != nullptr && next->selected == selected &&
                             next->type == SEGMENT_QUADRATIC && SamePoints(next->start, s.end, m);
      if (!runGoesOn) lineTo(s.end);
    } else {
      lineTo(s.end);
    }
    prevEnd = s.end;
    if (out->error != CONTOUR_NO_ERROR) return nullptr;
  }
  return out;
}

std::unique_ptr<CONTOUR> CONTOUR::CopySelection(int32_t wrapping) const {
  if (data == nullptr || nodeCount <= 0 || !HasSelection()) return nullptr;
  EXARRAY<OUTLINE_SEGMENT> list;
  if (wrapping) {
    // The starts move on a plain copy, so the outline and what points into
    // it stay as they are.
    CONTOUR work(masterCount);
    work.CONTOUR::Copy(this);
    work.StartsToSelection(1);
    work.CollectSegments(&list);
  } else {
    CollectSegments(&list);
  }
  std::unique_ptr<CONTOUR> out = FromSegments(masterCount, list, 1);
  if (out != nullptr) out->CheckConnection(nullptr);
  return out;
}

int32_t GLYPH::DuplicateSelection() {
  if (data == nullptr || nodeCount <= 0 || !HasSelection()) return 0;
  std::unique_ptr<CONTOUR> copy = CopySelection(1);
  if (copy == nullptr || copy->nodeCount <= 0) return 0;
  const OPTIONS& options = GlobalOptions();
  copy->OffsetNodes(-1, SHORTPOINT(options.DuplicateX, options.DuplicateY), 0, -1);
  copy->SelectAll();
  DeselectAll();
  copy->AppendNodes(this, 0, nodeCount);
  if (copy->error != CONTOUR_NO_ERROR) return 0;
  // The glyph's own nodes now follow the duplicate.
  OnNodesInserted(nullptr, 0, copy->nodeCount - nodeCount);
  CONTOUR::TakeOver(copy.get());
  return 1;
}

// CONTOUR: a glyph outline as one packed block of NODE records holding every
// contour of the outline for all of its masters (1, 2, 4, 8 or 16).
//
// A contour is an nMOVE node and every node up to the next nMOVE node or the
// end of the block. A contour whose move node lacks nOPEN is closed:
// explicitly when its last node's point 0 equals its move node's point 0 in
// every master, otherwise by an implicit straight segment back to its start.
//
// The block grows linearly (by at least `growStep` bytes). Random access goes
// through an index of node offsets, built on the first lookup that needs it
// and kept entry by entry by the single-node edits; the last node is cached
// for builders that append in order.
//
// Failures are reported through `error` (2 a node an operation needed does
// not exist, 3 out of memory, 4 master counts differ). The operations set it
// and never reset it; while it is not 0, additions change nothing. The owner
// clears it.
//
// Node pointers obtained from a contour are valid only until the next
// operation that grows, compacts or shifts the block.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "model/containers/exarray.h"
#include "model/geometry/point.h"
#include "model/outline/node.h"

class BYTESTREAM;
class READ_CURSOR;
class VIEWPORT;
class CONTOUR_ITERATOR;
class WEIGHTVECTOR;
struct SHORTRECT;
struct SHINT;
struct SHORTSPLINE;
struct OUTLINE_SEGMENT;


// A point function of the node transformations: the new point for p, from
// two parameters and a reference point r (twice the centre, or the offset
// of a move); see outline/contours/transform.h.
using POINT_FUNCTION = SHORTPOINT (*)(SHORTPOINT p, const double* params, SHORTPOINT r);

// One node's destination for CONTOUR::Interpolate.
struct NODE_MOVE {
  int32_t node;
  SHORTPOINT to;
};

// Values of CONTOUR::error.
inline constexpr int32_t CONTOUR_NO_ERROR = 0;
inline constexpr int32_t CONTOUR_MISSING_NODE = 2;
inline constexpr int32_t CONTOUR_NO_MEMORY = 3;
inline constexpr int32_t CONTOUR_MASTERS_DIFFER = 4;

// Whether the closed intervals a..b and c..d (either order) share a value.
bool RangesOverlap(int32_t a, int32_t b, int32_t c, int32_t d);

class CONTOUR {
 public:
  int32_t masterCount;    // masters per point: 1, 2, 4, 8 or 16
  int32_t nodeCount;      // nodes in the block
  uint8_t* data;          // the packed node block, or null
  mutable int32_t indexValid;  // nodeIndex holds one entry per node
  int32_t ownsData;       // this contour frees `data`
  uint32_t capacity;      // bytes allocated for `data`
  uint32_t used;          // bytes of `data` in use
  uint32_t growStep;      // least growth in bytes: master count x 32 + 8
  int32_t error;          // 0, or CONTOUR_MISSING_NODE, _NO_MEMORY, _MASTERS_DIFFER
  NODE* lastNode;         // node nodeCount - 1, cached, or null
  // Offset of each node from `data` in 16-bit units; owned. Null until the
  // first index is built (most contours are never looked into by number),
  // and empty while the index is not valid.
  mutable EXARRAY<int32_t>* nodeIndex;

  explicit CONTOUR(int32_t masterCount = 1);
  virtual ~CONTOUR();
  CONTOUR(const CONTOUR&) = delete;
  CONTOUR& operator=(const CONTOUR&) = delete;

  // Becomes a copy of the source's nodes and master count; `growStep` and
  // `error` stay. A null source or the contour itself changes nothing.
  virtual void Copy(const CONTOUR* source);
  // With equal master counts, Copy; otherwise every source node with its
  // point values of the source's master in every master of this contour.
  void CopyFromMaster(const CONTOUR* source, int32_t master);
  // Takes the donor's block without copying; the donor is left empty,
  // owning nothing, and is meant to be destroyed next. Null: Clear.
  void TakeOver(CONTOUR* donor);
  // Drops every node and the block; masterCount, growStep, ownsData and
  // error stay.
  void Clear();

  // Room for n more bytes. 1 when an existing block was reallocated (node
  // pointers taken before may have moved), else 0. Sets error 3 when the
  // memory is not available and keeps the block as it was.
  int32_t Grow(uint32_t n);
  void ReserveBytes(int32_t total);
  // Room for n nodes, estimated at 14 bytes per node and master.
  void Reserve(int32_t n);
  // Gives back spare capacity: with round, only when more than a growStep is
  // spare, keeping a multiple of growStep.
  void Compact(int32_t round);
  int32_t SetGrowStep(int32_t step);

  void BuildIndex() const;
  void DropIndex() const;

  // Node i: 0 gives the start of the block (also when it holds no node), a
  // negative index the first node, an index at or past the end null.
  NODE* GetNode(int32_t i) { return const_cast<NODE*>(std::as_const(*this).GetNode(i)); }
  const NODE* GetNode(int32_t i) const {
    // With the index every node costs the same. The index holds entries
    // only while it is valid (then one per node), and entry 0 is the start
    // of the block and the last entry the cached last node, so this answers
    // exactly what the lookup order below does.
    if (nodeIndex != nullptr && uint32_t(i) < uint32_t(nodeIndex->count))
      return reinterpret_cast<const NODE*>(data + 2 * int64_t(nodeIndex->data[i]));
    if (i == 0 || (i < 0 && data != nullptr)) return reinterpret_cast<const NODE*>(data);
    if (data == nullptr || i >= nodeCount) return nullptr;
    if (i == nodeCount - 1 && lastNode != nullptr) return lastNode;
    if (!indexValid) BuildIndex();
    if (!indexValid) return WalkTo(i);
    return reinterpret_cast<const NODE*>(data + 2 * int64_t(nodeIndex->data[i]));
  }

  // Editing. Every node argument is a complete node of this master count.

  // Appends a copy; the copy, or null when the error state is not 0.
  NODE* AddNode(const NODE* node);
  // Appends n nodes of one point each in one step: node k of headers[k]
  // (a one-point type) with points[k] in every master. False, adding
  // nothing, when the error state is or becomes not 0.
  bool AddPointNodes(const uint16_t* headers, const SHORTPOINT* points, int32_t n);
  // Inserts a copy before node i (an index at or past the end appends, a
  // negative one inserts first); the copy or null.
  NODE* InsertNode(const NODE* node, int32_t i);
  // Removes node i; nothing when it does not exist.
  void DeleteNode(int32_t i);
  void RemoveLastNode();
  // Appends source nodes first .. first + n - 1 (as far as they exist).
  void AppendNodes(const CONTOUR* source, int32_t first, int32_t n);
  // Inserts source nodes first .. first + n - 1 before node at.
  void InsertNodes(const CONTOUR* source, int32_t at, int32_t first, int32_t n);
  // Removes nodes at .. at + n - 1 (as far as they exist).
  void DeleteNodes(int32_t at, int32_t n);

  // Contours and navigation (contour_queries.cpp).

  // i = -1 (any negative): the number of contours; otherwise the 0-based
  // number of node i's contour (the last contour for i at or past the end).
  int32_t CountContours(int32_t i) const;
  int32_t GetContourStart(int32_t i) const;
  int32_t GetContourEnd(int32_t i) const;
  int32_t InDifferentContours(int32_t a, int32_t b) const;
  int32_t ContourHasSelection(int32_t i) const;
  // Contour selection (outline/edit/glyph_selection.cpp): 1 when every node
  // of node i's contour is selected; flipping or clearing the selection of
  // that contour resets the view's update rectangle to the contour.
  int32_t IsContourSelected(int32_t i) const;
  void ToggleContourSelection(VIEWPORT* view, int32_t i);
  void DeselectContour(VIEWPORT* view, int32_t i);
  // Whether the point at t on the segment ending at node n (both its ends)
  // or, with t = 1.0, node n (with whole, n and the node before) counts as
  // selected.
  int32_t IsSegmentSelected(int32_t n, int32_t whole, double t) const;
  // Non-zero (0x10000 | the header of the contour's last node) when node i's
  // contour has more than its move node and its last node's point 0 equals
  // its move node's point 0 in the master (every master for -1); else 0. The
  // given node, when not null, is node i and saves a lookup.
  int32_t IsClosedContour(int32_t master, int32_t i, const NODE* node) const;
  // The header of node i's contour's last node when it lies on the move
  // node's point (IsClosedContour without the marker bit), else 0.
  int32_t ClosingNodeOnStart(int32_t master, int32_t i, const NODE* node) const {
    return IsClosedContour(master, i, node) & 0xFFFF;
  }
  int32_t CountSegments() const;
  // Quadratic runs (outline/edit/segment_convert.cpp). RunStart: the last
  // index at or before i whose node is not an off-curve point (0 when none;
  // an index outside the outline searches from the last node). RunEnd: i
  // when node i is not an off-curve point, else the last off-curve node of
  // the unbroken run from i.
  int32_t GetSplineRunStart(int32_t i) const;
  int32_t GetSplineRunEnd(int32_t i) const;
  // Smoothing (outline/edit/node_smooth.cpp): node i's handles, or its
  // handle and straight segment, brought into one line in the view's master
  // (master 0 without a view; nothing for a blend), or in every master.
  // axisMode makes them horizontal or vertical and marks the node fixed.
  // The view's bounds only grow.
  void SmoothNode(VIEWPORT* view, int32_t i, int32_t axisMode);
  void SmoothNodeAllMasters(VIEWPORT* view, int32_t i, int32_t axisMode);
  // Toggles node i's smooth bit where a handle or a quadratic run meets it; 1.
  int32_t ToggleConnection(VIEWPORT* view, int32_t i);
  // On a GLYPH, during an Alt drag of node i's point in direction (dx, dy)
  // (y up): when the node has a collapsed or missing handle on the side the
  // drag points to, that handle is created (a straight segment becomes a
  // curve with its handles on its ends) or freed, the node becomes a corner
  // and a drag of the handle starts (outline/edit/node_pull_handle.cpp). 1
  // when a drag on a handle started, else 0 and nothing changed.
  int32_t PullOutHandle(VIEWPORT* view, int32_t i, double dx, double dy);

  // Dragging one point (outline/edit/node_move.cpp, node_move_rules.cpp),
  // on a GLYPH only (its `constraints` keeps the drag; a plain contour does
  // nothing). MoveNode starts a drag of point `part` of node i (t below 1.0
  // with part 0 or 3: the point at t on the node's segment) in the view's
  // master and chooses the rule by the neighbours, flags (MOVE_*) and the
  // options EditSmoothIsSmooth and EditBCPsFixed. A blend view, a missing
  // node or point, or t outside 0..1 starts nothing and ends any earlier
  // drag. ConstrainPoint moves the dragged point toward `to` by the rule and
  // answers the point reached; without a drag it answers `to` and changes
  // nothing. The view's bounds are reset to what changed.
  void MoveNode(VIEWPORT* view, int32_t i, int32_t part, double t, uint16_t flags);
  SHORTPOINT& ConstrainPoint(SHORTPOINT& out, VIEWPORT* view, SHORTPOINT to);
  // Several nodes moved by drags (outline/edit/node_align.cpp), so that
  // their handles follow by the rules; on a GLYPH only. AlignPoints puts
  // the selected points on the left edge of their box when it is taller
  // than wide, else on its bottom edge (master 0 for a blend view); 1 when
  // something was selected. MoveNodesWithEdge: the nodes lying within 1
  // unit of a horizontal (axis 1) or vertical (axis 2) hint or guide edge
  // follow it to its new place when it moved by at most tolerance; without
  // apply only whether one would. Ends any drag; 1 when a node moved.
  int32_t AlignPoints(VIEWPORT* view);
  int32_t MoveNodesWithEdge(VIEWPORT* view, const SHINT& oldEdge, const SHINT& newEdge,
                            int32_t axis, int32_t tolerance, int32_t apply);

  // Segment points (contour_segment_point.cpp), in font units for the view's
  // master or blend (master 0 without a view).
  // The point at t on the segment that ends at node i (the closing segment
  // for a move node); part 3 takes the straight chord whatever the segment.
  // t = 1.0 gives the node's point of the part unchanged. With normal (two
  // doubles), also the unit normal there ((dy, -dx) / length for a chord).
  // A node outside the outline gives (0, 0).
  SHORTPOINT& GetSegmentPoint(SHORTPOINT& out, const VIEWPORT* view, int32_t i, int32_t part,
                              double t, double* normal) const;
  // The quadratic segment that the off-curve node n controls, from the
  // on-curve point before it (or the midpoint with an off-curve node before)
  // to the one after it (the contour's start after its last node), for a
  // master or the blend by weights (master -1). 0 when n is the first node,
  // not an off-curve node, or the segment would end at a curve node.
  int32_t GetSplineSegment(SHORTSPLINE& out, int32_t n, int32_t master,
                           const WEIGHTVECTOR* weights = nullptr) const;

  // Selection, marks and node kinds.
  void SelectAll();
  void DeselectAll();
  void InvertSelection();
  int32_t HasSelection() const;
  int32_t HasUnselected() const;
  int32_t CountSelected(int32_t* lastSelected) const;
  int32_t HasMarkedContour() const;
  std::unique_ptr<CONTOUR> ExtractMarkedContours() const;
  void ClearOpenContourMarks();
  int32_t HasSplineNodes() const;
  int32_t HasCurveNodes() const;

  // Geometry and masters (contour_masters.cpp). Master -1 means every master;
  // to = -1 means the last node.
  void GetBounds(SHORTRECT* bounds, int32_t master) const;
  int32_t RemoveSmallContours(int32_t master, int32_t size);
  void ScaleNodes(int32_t master, double factor, int32_t from, int32_t to);
  void ScaleNodesXY(int32_t master, double fx, double fy, int32_t from, int32_t to);
  void OffsetNodes(int32_t master, SHORTPOINT offset, int32_t from, int32_t to);
  // Makes this contour anew as a one-master outline of the source's master,
  // or of the blend by the weights for master -1.
  void ConstructFromMaster(const CONTOUR& source, int32_t master, const WEIGHTVECTOR* weights);
  void CopyMasterToAll(int32_t master);
  // New master k takes old master order[k]; order has masterCount entries,
  // each a master of this outline (otherwise nothing changes).
  void PermuteMasters(const int32_t* order);
  // Point 0 of every node for a view's master, or its blend by the weights
  // for master -1 (a VIEWPORT's masterIndex and weights).
  void CollectPoints(int32_t master, const WEIGHTVECTOR* weights, EXARRAY<SHORTPOINT>* points) const;
  // The same for the view's master or blend. Any view type with a
  // masterIndex and weights serves (a VIEWPORT): the outline does not
  // depend on the glyph views that use it.
  template <class VIEW>
  void CollectPoints(const VIEW& view, EXARRAY<SHORTPOINT>* points) const {
    CollectPoints(view.masterIndex, view.weights, points);
  }

  // Transformations in a view (outline/contours/transform.cpp): master m of
  // the view (0 without one; nothing for a view of the blend), every node
  // (all) or the selected ones. A taking part node moves point 0, a curve
  // also its point 2, and a curve after it its point 1. The view's update
  // rectangle is reset to the nodes changed.
  void TransformInView(VIEWPORT* view, POINT_FUNCTION function, const double* params,
                       SHORTPOINT r, int32_t all);
  void ScaleInView(VIEWPORT* view, double sx, double sy, SHORTPOINT r, int32_t all);
  void RotateInView(VIEWPORT* view, double sine, double cosine, SHORTPOINT r, int32_t all);
  void SlantInView(VIEWPORT* view, double kx, double ky, SHORTPOINT r, int32_t all);
  void MirrorInView(VIEWPORT* view, double dx, double dy, SHORTPOINT r, int32_t all);
  void MoveInView(VIEWPORT* view, SHORTPOINT offset, int32_t all);
  // The drag of the selection by d; flag 0x01 keeps the handles of
  // unselected neighbours unless they are smooth.
  void MoveSelectionInView(VIEWPORT* view, SHORTPOINT d, int32_t flags);
  // Nodes not moved follow the moved ones (moves sorted in place), in
  // master m, from the positions in source (the outline before the moves).
  // Moves naming no node are left out; nothing happens when source's node
  // or master count differs or m is not a master.
  void Interpolate(NODE_MOVE* moves, int32_t count, int32_t m, const CONTOUR* source);

  // Comparisons.
  int32_t SameStructure(const CONTOUR& other) const;
  int32_t EqualPoints(const CONTOUR* other, int32_t a, int32_t b) const;

  // The outline stream (contour_stream.cpp).
  void Write(BYTESTREAM* stream) const;
  // Replaces the outline by the one read: 1. A stream that breaks the format
  // gives 0 and leaves the contour exactly as it was; the cursor form
  // records why and where (the header field, or the node by its number and
  // kind byte).
  int32_t Read(BYTESTREAM* stream);
  int32_t Read(READ_CURSOR& cursor);
  void ValidateAlignment();
  // One bit per node (selection), two per node (flags), in ints; a bitmap
  // the stream cuts short gives 0 and changes no node.
  int32_t WriteSelection(BYTESTREAM* stream) const;
  int32_t ReadSelection(BYTESTREAM* stream);
  int32_t ReadSelection(READ_CURSOR& cursor);
  int32_t WriteFlagBits(BYTESTREAM* stream) const;
  int32_t ReadFlagBits(BYTESTREAM* stream);
  int32_t ReadFlagBits(READ_CURSOR& cursor);

  // Walks one master segment by segment into an iterator (model/iterators/).
  int32_t Iterate(CONTOUR_ITERATOR* iterator, int32_t master, int32_t start, uint32_t flags) const;

  // Direction (contour_direction.cpp), by the signed area of the control
  // polygon in master m, y up. A contour of one node, a node or master
  // outside the outline: false. Topmost: the contour holding the highest
  // point of any kind (the earliest among equals).
  bool isContourClockwise(int32_t n, int32_t m) const;
  bool IsTopmostContourClockwise(int32_t m) const;
  // Orientation by nesting is the free CorrectContourDirections
  // (model/outline/contour_orientation.h).

  // Contour order, direction and start (contour_reverse_each.cpp,
  // contour_start.cpp). A node map has an entry per old node index, plus two
  // past the last node that keep their own values: map[old] is the new index.
  // The node index of contour k's move node: 0 for k = 0 (also on an empty
  // outline), -1 when there are fewer contours.
  int32_t FindContourStart(int32_t k) const;
  // Reverses node n's contour; the change of node count. With a map, it is
  // filled and the references are left to the caller; without, the owner's
  // references follow. 0 on an empty outline or a node outside it.
  int32_t ReverseContourNodes(int32_t n, int32_t* map);
  // Every contour reversed in place, the contour order kept; each contour
  // keeps its open mark and starts with its move node. With a map,
  // map[old] receives the new index; without, the owner's references follow.
  void ReverseAllContours(int32_t* map);
  // Makes node n the first node of its closed contour, or breaks an open
  // contour at it (BreakAtNode). change, when given, receives the change of
  // node count. 1 when done; 0 when n already starts its contour, cannot
  // start it, or lies outside the outline.
  int32_t SetStartNode(int32_t n, int32_t* change);
  // Opens a closed contour at node n (which becomes its first and, copied,
  // its last node), or splits an open contour at its inner node n into two
  // open contours; n follows its node. 1 when done or, with test, possible;
  // 0 for an end of an open contour or a node outside the outline.
  int32_t BreakAtNode(VIEWPORT* view, int32_t& n, int32_t test);
  // Joins two ends of open contours (contour_join.cpp): both ends of one
  // contour close it (a last node on the start merges with it); ends of two
  // contours make one open contour (the contour that needs it is reversed):
  // the last node of the one runs on into the other, whose first node goes.
  // p and q receive the joint's index. 1 when done or, with test, possible; 0 when p = q or
  // either is not an end of an open contour.
  int32_t JoinEnds(VIEWPORT* view, int32_t& p, int32_t& q, int32_t test);
  // The connection bits of every node from the view's master (master 0
  // without a view; nothing for a view of the blend).
  void CheckConnection(const VIEWPORT* view);

  // The editing commands on contour order and direction
  // (outline/contours/contour_order.cpp). The owner's node references
  // follow every renumbering. A node outside the outline changes nothing.
  // Node n's contour reversed; the change of node count.
  int32_t ReverseContour(int32_t n);
  void ReverseAll();
  // Every contour whose nodes are all selected; 1 when there was one.
  int32_t ReverseSelectedContours();
  // Node n's contour moved to contour position b (-1: last; a position past
  // the last contour: first); 1 when it moved.
  int32_t ReorderContour(int32_t n, int32_t b);
  // Clears node n's contour's open mark (a last curve within the hit
  // distance of the start in a master is pulled onto it); 0 when the
  // contour was not open.
  int32_t CloseAtNode(int32_t n);
  // The start of every closed contour of more than two nodes that takes
  // part (all, or one with a selected node) goes to the corner point nearest
  // the corner of its box in master m (0 top left, 1 top right, 2 bottom
  // right, else bottom left); 1 when a start moved or, checking only, would.
  int32_t RelocateStartPoints(int32_t m, int32_t corner, int32_t all, int32_t checkOnly);
  // The start of each closed contour goes to the edge of its selection.
  void StartsToSelection(int32_t wrapping);

  // The selection as an outline of its own (outline/contours/
  // selection_copy.cpp). CollectSegments appends every segment in outline
  // order, the closing ones included; a quadratic segment's implied end is
  // the midpoint of its two off-curve points. FromSegments builds an
  // outline from the segments whose selected value is `selected`, joined
  // where one ends on the next one's start, closed where a contour that was
  // not open returns to its start; null when memory runs out.
  // CopySelection: the selected segments (with wrapping, a run through a
  // contour's start is one piece); null without nodes or selection.
  void CollectSegments(EXARRAY<OUTLINE_SEGMENT>* list) const;
  static std::unique_ptr<CONTOUR> FromSegments(int32_t masters, const EXARRAY<OUTLINE_SEGMENT>& list,
                                               int32_t selected);
  std::unique_ptr<CONTOUR> CopySelection(int32_t wrapping) const;

  // Opening and closing contours (outline/contours/contour_open.cpp).
  // Deletes node n and both segments at it, its contour left open there;
  // the index from which a scan over the nodes continues.
  int32_t DeleteNodeAndOpen(int32_t n);
  // DeleteNodeAndOpen for every selected node; 1 when a node went.
  int32_t DeleteSelectedAndOpen(VIEWPORT* view);
  // Removes the segment that ends at node n, opening its contour there.
  void DeleteSegmentAndOpen(VIEWPORT* view, int32_t n);
  // Each selected end joins the first unselected end within tolerance
  // pixels of it in every master; 1 when something was joined.
  int32_t JoinSelectedEnds(VIEWPORT* view, int32_t tolerance);
  // Closes the open contours of more than two nodes (all, or those with a
  // selected node, or every one when nothing is selected), a last point
  // within the hit distance of the start pulled onto it; 1 when anything
  // changed.
  int32_t CloseAll(int32_t all);

  // Boolean operations on one outline (outline/contours/glyph_boolean.cpp).
  // Every master is resolved in its own engine and the other masters'
  // results are fitted to the given master's (GLYPH::SetMasterFromOutline);
  // 0, an engine code, or 10009 when a master's result
  // cannot be fitted. On any code the outline (and on a GLYPH its links,
  // selection and edit state) is left exactly as it was. Flags as
  // GLYPH::RemoveOverlap.
  // Only the parts covered twice or more are kept.
  int32_t GetIntersection(int32_t master, int32_t flags);
  // The union with the parts covered twice cut out.
  int32_t Xor(int32_t master, int32_t flags);
  // The other outline's area (its master, or its last master when it has
  // fewer) is cut out of every closed contour; with the option
  // EditNotFillOpen open contours stay as they are, after the result.
  int32_t SubtractOutline(const CONTOUR* other, int32_t master);
  // Deletes every line node on its on-curve predecessor's point and every
  // curve node on its predecessor's point whose handles lie there too, in
  // every master; 1 when a node went. The owner's references follow.
  int32_t RemoveZeroSegments();

  // Node commands (outline/edit/node_commands.cpp).
  // Puts the handle arriving at node n (which 1), leaving it (2) or both (3)
  // onto the node in the view's master (every master for a blend); with
  // apply 0 only answers whether some handle is off the node.
  int32_t RetractHandles(VIEWPORT* view, int32_t n, int32_t which, int32_t apply);
  // The segment leaving node n turned to stand square on the direction
  // arriving at it, in the view's master (nothing for a blend): its handle
  // or far point keeps its distance and is dragged by the drag rules. 1
  // when a corner was (or with apply 0 would be) made; 0 when the path runs
  // nearly straight on or back (sine of the turn below 0.15) or already
  // turns square.
  int32_t MakeCorner(VIEWPORT* view, int32_t n, int32_t apply);
  // A zero-length line after node n, at its point in every master.
  void DuplicateNode(VIEWPORT* view, int32_t n);

  // What the outline's owner keeps pointing at nodes follows the contour
  // operations through these; a plain outline keeps nothing. A GLYPH keeps
  // its handle and current node, a drag, its hints' links and replacement
  // table and its TrueType data.
  // Before count nodes are inserted at first, or removed from first.
  virtual void OnNodesInserted(VIEWPORT* view, int32_t first, int32_t count);
  virtual void OnNodesDeleted(VIEWPORT* view, int32_t first, int32_t count);
  // After the nodes were renumbered: map[old] is the new index, -1 removed.
  virtual void RemapNodeReferences(const int32_t* map, int32_t entries);
  // Around an operation that renumbers nodes: drops what is derived from the
  // node order (with clearTable also the hint replacement table) and holds
  // links as hints until the matching end. They nest.
  virtual void BeginNodeRenumbering(int32_t clearTable);
  virtual void EndNodeRenumbering();

  // Reversal, alignment, compatibility and clean-ups (contour_reverse.h).
  void ReverseNodes(int32_t* map);
  void DetectAlignment(int32_t master);
  int32_t UpdateAlignmentAt(int32_t master, int32_t i);
  int32_t IsCompatible(const CONTOUR* other, uint32_t flags) const;
  int32_t RemoveClosingNodes();
  void RemoveClosingLines();
  int32_t CurveToLine(int32_t i);
  void ConvertFlatCurves();

 private:
  const NODE* WalkTo(int32_t i) const;
  void RebuildIndex();
  void CopyBlock(const CONTOUR* source);
};

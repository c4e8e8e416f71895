// A glyph's stem hints, links and hint replacement table.
//
// A hint marks a stem by two edges in one direction and holds one SHINT per
// master. A link marks a stem by two node indexes of the outline, so that it
// follows the outline as it is edited. The replacement table divides the
// outline into runs of nodes and names the hints and links in force in each.
//
// Direction codes: 1 horizontal (the values are y), 2 vertical (x).
//
// Hint, link and master indexes given to the operations are the caller's to
// keep inside their arrays; an index past the end of a hint array grows it
// (EXARRAY::At). A master index outside the master count changes nothing.
// The stream readers trust nothing: they check every count against what the
// stream still holds and leave the object untouched when the input is bad.
#pragma once

#include <cstdint>
#include <memory>

#include "model/base/arena.h"
#include "model/containers/exarray.h"

class BYTESTREAM;
class READ_CURSOR;
class WEIGHTVECTOR;
class CONTOUR;
class GLYPH;
class VIEWPORT;
struct SHORTPOINT;

// One hint (or guide) in one master: it runs from position to position +
// width. Widths -21 and -20 are ghost widths: the single edge lies at
// position + width (-21) or at position (-20).
struct SHINT {
  int16_t position = 0;
  int16_t width = 21;

  constexpr SHINT() = default;
  // Each value stored in 16 bits.
  constexpr SHINT(int32_t position, int32_t width)
      : position(int16_t(position)), width(int16_t(width)) {}
  bool operator==(const SHINT&) const = default;

  // 1 when a and b have the same edges: equal, or a is b given from its far
  // edge (a.position = b.position + b.width and a.width = -b.width).
  static int32_t SameEdges(const SHINT& a, const SHINT& b);

  // A guide's position at coordinate c along the other axis (x for a
  // horizontal guide, y for a vertical one); its width is the slant in
  // 1/10000. Halves round down.
  static int32_t GuideOffsetAt(const SHINT& guide, int32_t c);
};

// A link between two nodes: first gives the hint's position, second its
// far edge; a second node of -1 or -2 makes a ghost edge of width -21 or -20.
struct HLINK {
  int32_t first = -1;
  int32_t second = -1;

  constexpr HLINK() = default;
  constexpr HLINK(int32_t first, int32_t second) : first(first), second(second) {}
  bool operator==(const HLINK&) const = default;

  // Exchanges the two nodes unless the link is a ghost (second below 0).
  void Swap();

  // ---- Link resolution (model/glyph/glyph_links.cpp) ----
  // Direction 1 takes the nodes' y values, any other direction their x.
  // The hint the link stands for in every master of the outline (out needs
  // one SHINT per master); 0 and out untouched when a node is missing.
  int32_t ToHints(const CONTOUR* outline, SHINT* out, int32_t direction) const;
  // The same for one view, from one point per node (CONTOUR::CollectPoints).
  int32_t ToHint(const EXARRAY<SHORTPOINT>* points, SHINT* out, int32_t direction) const;
  // Becomes the link of the nodes on the edges of the hint (one SHINT per
  // master of the outline) in master `master`, or in every master for -1;
  // 0 when no node lies within 3 units of an edge.
  int32_t FromHint(const CONTOUR* outline, const SHINT* hint, int32_t direction, int32_t master);
  // Node indexes kept right across an insertion or deletion of count nodes
  // at first. OnNodesDeleted answers 1 (link unchanged) when a node of the
  // link is among the deleted ones, so that the caller removes the link.
  void OnNodesInserted(int32_t first, int32_t count);
  int32_t OnNodesDeleted(int32_t first, int32_t count);
  // ---- end of link resolution ----
};

// One record of the replacement table. Kind 1 or 2: the hint or link index
// of that direction in force (an index at or past the hint count names link
// index - hint count). Kind 255 ends a group: the magnitude of index is the
// first node of the next group, its sign belongs to whoever built the table.
struct REPLACERECORD {
  static constexpr int16_t kHorizontal = 1;
  static constexpr int16_t kVertical = 2;
  static constexpr int16_t kGroupEnd = 255;

  int16_t kind = 0;
  int32_t index = 0;

  constexpr REPLACERECORD() = default;
  constexpr REPLACERECORD(int32_t kind, int32_t index) : kind(int16_t(kind)), index(index) {}
  bool operator==(const REPLACERECORD&) const = default;
};

class GLYPH_HINTS {
 public:
  int32_t masters;  // the glyph's master count, 1 to 16
  // The element a tool drags or removes, which the painters leave out; -1
  // when none.
  int32_t editedHorizontalHint;
  int32_t editedVerticalHint;
  int32_t editedHorizontalLink;
  int32_t editedVerticalLink;
  // Hint counts kept while links are shown as hints; -1 when nothing is kept.
  // (Beside the other 32-bit fields, so that the record has no padding.)
  int32_t savedHorizontalCount;
  int32_t savedVerticalCount;
  int32_t nestingDepth;
  // One SHINT per master in each element; always present.
  std::unique_ptr<EXARRAY<SHINT>> horizontalHints;
  std::unique_ptr<EXARRAY<SHINT>> verticalHints;
  // Null while there is no link of that direction (null and empty mean the
  // same).
  std::unique_ptr<EXARRAY<HLINK>> horizontalLinks;
  std::unique_ptr<EXARRAY<HLINK>> verticalLinks;
  EXARRAY<REPLACERECORD> replaceTable;

  explicit GLYPH_HINTS(int32_t masters);
  // Taken from the reader's arena while a font is read (model/base/arena.h).
  static void* operator new(size_t bytes) {
    if (void* block = arena::Allocate(bytes)) return block;
    throw std::bad_alloc();
  }
  static void operator delete(void* block, size_t bytes) { arena::Free(block, bytes); }
  // A one-master copy of other: master `master`, or with -1 the blend by
  // weights (with -1 and no weights, the links alone).
  GLYPH_HINTS(const GLYPH_HINTS& other, int32_t master, const WEIGHTVECTOR* weights);
  GLYPH_HINTS(const GLYPH_HINTS&) = delete;
  GLYPH_HINTS& operator=(const GLYPH_HINTS&) = delete;
  ~GLYPH_HINTS();

  // Empty hint arrays for masters, no links, nothing edited or saved. The
  // replacement table is left as it is.
  void Init(int32_t masters);

  // Becomes a copy of other. With none: one master, no hints, no links; the
  // replacement table is kept.
  void Assign(const GLYPH_HINTS* other);
  // For a glyph that gains an axis: twice the masters, the old values
  // repeated into the new half.
  std::unique_ptr<GLYPH_HINTS> AddAxis() const;
  // For a glyph that loses an axis: n masters, new master s interpolated
  // between old masters pairs[2s] and pairs[2s + 1] at factor t.
  std::unique_ptr<GLYPH_HINTS> RemoveAxis(int32_t n, const int32_t* pairs, double t) const;
  // New master i takes old master map[i].
  void ReorderMasters(const int32_t* map);
  void CopyMasterToAll(int32_t master);
  // Appends other's hints, links and replacement groups behind this object's
  // own, other's outline having been appended at node nodeOffset. Both must
  // have the same master count (else nothing changes).
  void AppendFrom(const GLYPH_HINTS* other, int32_t nodeOffset);

  // Gives the hint its edges from the other side in every master; answers 1.
  int32_t ReverseHint(int32_t index, int32_t direction);
  // 0 for a missing link array or a ghost link; else 1, and with doIt set
  // the link's nodes are exchanged.
  int32_t ReverseLink(int32_t index, int32_t direction, int32_t doIt);
  // Adds delta to the position of master in hints first..last (first < 0:
  // 0; last < 0: the last hint).
  void ShiftHorizontalHints(int32_t delta, int32_t first, int32_t last, int32_t master);
  void ShiftVerticalHints(int32_t delta, int32_t first, int32_t last, int32_t master);

  // The first hint of direction with the same edges in every master as
  // perMaster (one SHINT per master); -1 when none.
  int32_t FindHint(int32_t direction, const SHINT* perMaster) const;
  // The first link with the same two nodes in either order; -1 when none or
  // without an array.
  static int32_t FindLink(const EXARRAY<HLINK>* links, const HLINK& link);
  // Hints plus links of each direction.
  void CountHints(int32_t& horizontal, int32_t& vertical) const;

  void ClearReplaceTable();
  // From record first on, within that group (its end record included): the
  // first record of kind and index; -1 when none.
  int32_t FindReplaceRecord(int32_t kind, int32_t index, int32_t first) const;
  // The first group end at node (value node or -node); -1 when none.
  int32_t FindReplacePoint(int32_t node) const;
  // The first record of the group that covers node.
  int32_t FindReplaceGroup(int32_t node) const;

  // Hints of both directions and the replacement table (no links).
  void Write(BYTESTREAM& stream) const;
  // Reads what Write stores, for this object's master count, replacing the
  // hints and the table. Bad or truncated input answers false, with its
  // reason in the cursor, and changes nothing. The stream forms read over a
  // cursor of their own.
  bool Read(READ_CURSOR& cursor);
  bool Read(BYTESTREAM& stream);
  // Links of both directions.
  void WriteLinks(BYTESTREAM& stream) const;
  // Reads what WriteLinks stores, replacing the links; as Read on bad input.
  bool ReadLinks(READ_CURSOR& cursor);
  bool ReadLinks(BYTESTREAM& stream);

  // The hints or links of a direction; null for a direction other than 1
  // and 2 (and for a direction without links).
  EXARRAY<SHINT>* Hints(int32_t direction) const;
  EXARRAY<HLINK>* Links(int32_t direction) const;

  // ---- Links and hints turned into each other (model/glyph/glyph_links.cpp) ----
  // A glyph's links name nodes of its real outline: the operations taking
  // the glyph do nothing while its mask is being edited.
  // The link becomes a hint (unless the same hint exists) and is removed.
  int32_t LinkToHint(const CONTOUR* outline, int32_t index, int32_t direction);
  // The hint becomes a link when its edges meet nodes; without doIt only
  // the test.
  int32_t HintToLink(const CONTOUR* outline, int32_t index, int32_t direction, int32_t doIt);
  // Every link becomes a hint; the link arrays are deleted.
  int32_t ConvertLinksToHints(const GLYPH* glyph);
  // Hints from the given indexes on (-1: none of that direction) become
  // links where their edges meet nodes in master (-1 every master).
  int32_t ConvertHintsToLinks(const GLYPH* glyph, int32_t firstHorizontal, int32_t firstVertical,
                              int32_t master);
  // Bracket an outline operation that renumbers nodes: the links are held
  // as hints in between and made again afterwards. They nest.
  void BeginLinksAsHints(const GLYPH* glyph);
  void EndLinksAsHints(const GLYPH* glyph);
  // The hint as the view shows it: the view's master, or the blend by its
  // weights (untouched without weights). perMaster holds the view's master,
  // or every master the weights count.
  static void GetShownHint(const VIEWPORT* view, SHINT* out, const SHINT* perMaster);
  // The hint the view shows, from one SHINT per master of this object
  // (`masters` of them): the view's master, or the blend by its weights
  // (as GetShownHint). A master outside the masters, or a blend without
  // weights, gives master 0's.
  SHINT HintForView(const VIEWPORT& view, const SHINT* perMaster) const;
  // The hint or link of direction (1 horizontal, else vertical) whose edge
  // lies within tolerance of the screen point, -1 when none; edge receives
  // 0 or 1 (the edge hit), coordinate (when given) the edge's value.
  int32_t HitHint(const VIEWPORT* view, int32_t tolerance, const SHORTPOINT& screen,
                  int32_t direction, int32_t& edge, int32_t* coordinate) const;
  int32_t HitLink(const VIEWPORT* view, const CONTOUR* outline, int32_t tolerance,
                  const SHORTPOINT& screen, int32_t direction, int32_t& edge,
                  int32_t* coordinate) const;
  int32_t HitLinkInPoints(const VIEWPORT* view, const EXARRAY<SHORTPOINT>* points,
                          int32_t tolerance, const SHORTPOINT& screen, int32_t direction,
                          int32_t& edge, int32_t* coordinate) const;
  // The first (or with secondEdge the second) edge of a link as shown.
  int32_t GetLinkEdge(const VIEWPORT* view, const CONTOUR* outline, int32_t index,
                      int32_t secondEdge, int32_t direction, int32_t* out) const;
  int32_t GetLinkEdgeInPoints(const EXARRAY<SHORTPOINT>* points, int32_t index,
                              int32_t secondEdge, int32_t direction, int32_t* out) const;
  // Every hint and resolved link in rows of 16 SHINTs (the rows sized by
  // CountHints); normalise turns negative widths other than ghosts round.
  void CollectHints(const GLYPH* glyph, SHINT* horizontalRows, SHINT* verticalRows,
                    int32_t& horizontalCount, int32_t& verticalCount, int32_t normalise) const;
  // ---- end of links and hints turned into each other ----

 private:
  void ShiftHints(EXARRAY<SHINT>* hints, int32_t delta, int32_t first, int32_t last,
                  int32_t master);
  bool ValidMaster(int32_t master) const { return master >= 0 && master < masters; }
};

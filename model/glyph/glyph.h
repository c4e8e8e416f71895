// GLYPH: one glyph of a font. It is its own outline (a CONTOUR) and owns
// everything a designer attaches to it: name and Unicode values, per-master
// advance and vertical sidebearing, hints and links, guides, components,
// anchors, notes, kerning pairs, background image, mask outline, TrueType
// data and program, bitmaps, sketch points, custom data and status bits.
//
// What the glyph owns it holds in owning types (unique_ptr, EXARRAY), so
// that every release path frees each part once; `advance`, `vsb` and `name`
// are views into the glyph's own storage. While `maskEditing` is 1 the node stream holds
// the mask and `mask` holds the real outline; outline-change handling and the
// TrueType cache drops are suspended meanwhile.
//
// Files: glyph.cpp (record, release, status), glyph_copy.cpp (copying,
// one-master copies, pasting parts, mask exchange), glyph_components.cpp
// (components, decomposition, bounding box), glyph_edit.cpp (shifting, part
// queries, kerning lookups, node reference upkeep).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "model/base/arena.h"
#include "model/containers/exarray.h"
#include "model/containers/held_if_set.h"
#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "model/geometry/segment.h"
#include "model/geometry/weights.h"
#include "model/glyph/attachments.h"
#include "model/glyph/notes.h"
#include "model/image/image.h"
#include "model/glyph/fa_list.h"
#include "model/glyph/node_move_state.h"
#include "model/outline/contour.h"

class BYTESTREAM;
class READ_CURSOR;
class GLYPH;
class GLYPH_HINTS;
class GLYPH_GUIDES;
class GLYPH_ANCHORS;
class VIEWPORT;
class HINTING_PARAMS;
struct ZONE;

// The font's glyph list, indexed by glyph index; entries may be null.
using GLYPH_LIST = EXARRAY<GLYPH*>;

// Status bits kept by the glyph record itself.
inline constexpr uint32_t GLYPH_STATUS_INITIAL = 0xC0000004u;
inline constexpr uint32_t GLYPH_STATUS_MASK_NODES = 0x08000000u;       // outline and mask have nodes
inline constexpr uint32_t GLYPH_STATUS_MASK_COMPATIBLE = 0x04000000u;  // ... and as many contours
inline constexpr uint32_t GLYPH_STATUS_HINTS_OVERLAP = 0x10000000u;
inline constexpr uint32_t GLYPH_STATUS_HINTS_REPLACED = 0x20000000u;

// Mask metrics entry 0 with this x: no mask metrics set.
inline constexpr int16_t GLYPH_NO_MASK_METRICS = -32000;

// Flags of GLYPH::PasteParts (the low 16 bits count).
inline constexpr uint32_t PASTE_OUTLINE = 0x0001;
inline constexpr uint32_t PASTE_LEFT_SIDEBEARING = 0x0002;
inline constexpr uint32_t PASTE_RIGHT_SIDEBEARING = 0x0004;
inline constexpr uint32_t PASTE_METRICS = 0x0008;
inline constexpr uint32_t PASTE_GUIDES = 0x0040;
inline constexpr uint32_t PASTE_SKETCH = 0x0080;
inline constexpr uint32_t PASTE_BITMAPS = 0x0100;
inline constexpr uint32_t PASTE_IMAGE = 0x0200;
inline constexpr uint32_t PASTE_MASK = 0x0400;
inline constexpr uint32_t PASTE_AS_COMPONENT = 0x0800;
inline constexpr uint32_t PASTE_AT_HEIGHT = 0x1000;
inline constexpr uint32_t PASTE_KEEP_PROGRAM = 0x2000;
inline constexpr uint32_t PASTE_MARK = 0x8000;

// The record is allocated once per glyph of every font: its fields are
// ordered so that it has no padding to speak of.
class GLYPH : public CONTOUR {
 public:
  char nameBuffer[16];            // inline storage for names up to 15 characters
  char* name;                     // null, nameBuffer, or owned storage
  int32_t unicode;                // single form: the value (0 none); list form: the count
  int32_t unicodeConsistent;      // the Unicode values agree with the name
  std::unique_ptr<int32_t[]> unicodeList;  // 64 entries in list form, else null
  // `advance` and `vsb` of a glyph of one or two masters (most fonts), so
  // that they need no block of their own.
  static constexpr int32_t kInlineMetricsMasters = 2;
  SHORTPOINT inlineAdvance[kInlineMetricsMasters];
  int16_t inlineVsb[kInlineMetricsMasters];
  int32_t modified;               // set through SetModified
  char* note;                     // owned text
  HELD_IF_SET<EXARRAY<NOTE>> notes;  // positioned notes, each owning its text; held once one exists
  char* customDict;               // owned text
  SHORTPOINT* advance;            // per master: x advance width, y vertical advance
  int16_t* vsb;                   // per master: vertical sidebearing
  std::unique_ptr<GLYPH_HINTS> hints;
  std::unique_ptr<GLYPH_GUIDES> guides;
  std::unique_ptr<EXARRAY<SEACDATA>> components;
  std::unique_ptr<GLYPH_ANCHORS> anchors;
  EXARRAY<int32_t> classes;       // the font's glyph classes holding this glyph
  std::unique_ptr<FA_LIST> audit;
  void (*onModified)(GLYPH*);     // called by SetModified when the value changes
  IMAGE image;                    // background bitmap
  // Where the image lies, font units, y up: left and top the lower-left
  // corner (top the lowest y), right and bottom the upper-right.
  SHORTRECT imageRect;
  HELD_IF_SET<WEIGHTVECTOR> maskWeights;  // weights the mask was taken with; held once set
  std::unique_ptr<CONTOUR> mask;
  SHORTPOINT maskMetrics[16];     // the mask's own advances; [0].x -32000: none
  std::unique_ptr<CONTOUR> referenceCopy;  // one-master copy for the editing tools
  std::unique_ptr<uint8_t[]> cellBitmap;  // the font window cell's cached bitmap
  int32_t cellBitmapSize;
  SHORTPOINT cellBitmapOrigin;
  SHORTRECT cellBitmapRect;
  std::unique_ptr<GLYPH_TTDATA> ttData;
  std::unique_ptr<uint8_t[]> ttProgram;
  int32_t ttProgramLength;
  SHORTPOINT rpoint;
  GLYPH_BITMAPS bitmaps;
  uint32_t status;
  int32_t handleNode;
  int32_t handlePart;
  int32_t currentIndex;
  int16_t currentKind;            // 1/17 node, 2/3 guide, 4/5 hint, 12/13 link, 18 segment, 19 anchor
  int16_t currentPoint;
  int16_t maskEditing;            // 1 while the mask is edited in the outline's place
  uint16_t mark;
  EXARRAY<int32_t> kernPairs;     // right-hand glyph index per pair
  std::unique_ptr<EXARRAY<int16_t>> kernValues;  // one value per master for each pair
  int32_t customDataLength;
  int32_t sketchLength;
  std::unique_ptr<uint8_t[]> customData;
  std::unique_ptr<uint8_t[]> sketch;
  int32_t windowSlot;
  int32_t undoSlot;
  // The record of the drag in progress (CONTOUR::MoveNode), or null.
  std::unique_ptr<NODE_MOVE_STATE> constraints;

  explicit GLYPH(int32_t masterCount);
  // A one-master glyph, then Assign from the source when there is one.
  explicit GLYPH(const GLYPH* source);
  GLYPH(const GLYPH&) = delete;
  GLYPH& operator=(const GLYPH&) = delete;
  ~GLYPH() override;
  // While a font is read, its glyphs come from the reader's arena
  // (model/base/arena.h); otherwise from the heap.
  static void* operator new(size_t bytes) {
    if (void* block = arena::Allocate(bytes)) return block;
    throw std::bad_alloc();
  }
  static void operator delete(void* block, size_t bytes) { arena::Free(block, bytes); }

  // Frees the notes with their texts; none is held afterwards.
  void FreeNotes();

  // A one-master glyph holding master `master` of the source, or the blend
  // by the weights for -1. Null source: an empty one-master glyph.
  static GLYPH* ConstructFromMaster(const GLYPH* source, int32_t master,
                                    const WEIGHTVECTOR* weights);

  // Every field to its initial value for the master count. The owned parts
  // are released; the name, note and custom text are not (FreeParts).
  void InitFields(int32_t masterCount);
  // Releases every owned part; leaves an empty one-master glyph that keeps
  // its image, imageRect, bitmaps, classes and mask weights.
  void FreeParts();

  // Copying (glyph_copy.cpp).
  virtual void CopyAttributes(const GLYPH* source);
  virtual void Assign(const GLYPH* source);
  virtual void PasteParts(const GLYPH* source, uint32_t flags, int32_t sourceIndex,
                          const GLYPH_LIST* targetGlyphs, const GLYPH_LIST* sourceGlyphs,
                          int32_t sourceHeight, int32_t targetHeight);
  void SwapWithMask(int32_t exchange);

  // Outline changes and caches.
  void OnOutlineChanged();
  void FreeCaches();
  void FreeHintedCache();
  void FreeRenderCache();
  void FreeCellBitmap();
  void UpdateMaskStatus();
  void UpdateHintStatus();
  void SetModified(uint32_t value);
  SHORTPOINT& GetRPoint(SHORTPOINT& out) const;
  void MakeReferenceCopy(int32_t master, const WEIGHTVECTOR* weights);
  void FreeReferenceCopy();

  // Name and note setters (glyph_name_setters.cpp). SetName copies the text
  // before it frees the old name, so the glyph's own name is a valid
  // argument. The update flag asks for the Unicode status to be recomputed;
  // that rule comes with the name and Unicode operations.
  void SetName(const char* text, int32_t update);
  void SetNote(const char* text);
  // The Unicode values (single or list form) become the source's.
  void CopyUnicodes(const GLYPH* source);

  // Unicode values, case and digit classification, image removal and sketch
  // points (glyph_names.cpp).
  int32_t IsSmallCap() const;
  int32_t IsLowercase() const;
  int32_t IsUppercase() const;
  int32_t IsDigit() const;
  int32_t GetUnicode(int32_t index) const;
  int32_t SetUnicode(int32_t value, int32_t index);
  int32_t AddUnicode(int32_t value);
  int32_t RemoveUnicode(int32_t index);
  int32_t FindUnicode(int32_t value) const;
  void ClearUnicodes();
  void SetUnicodesFromName();
  void UpdateUnicodeStatus();
  int32_t IsUnicodeConsistent() const;
  int32_t DeleteImage();
  void SetSketchPoints(const EXARRAY<SKETCHPOINT>& points);
  void GetSketchPoints(EXARRAY<SKETCHPOINT>& points) const;

  // Node references kept right when nodes are inserted, deleted or
  // renumbered (glyph_node_references.cpp): the handle node, the current
  // item, a drag in progress, the stored TrueType program, and with hints
  // the links and the replacement table. While the mask is edited only the
  // handle, current item and drag follow.
  // Before count nodes are inserted at first: every index at or after first
  // grows by count. Insertion removes nothing, so the view gains no area.
  void OnNodesInserted(VIEWPORT* view, int32_t first, int32_t count) override;
  // Before count nodes are removed at first: indexes after the range shrink
  // by count; a current node inside it is cleared, a drag using it stops; a
  // program command or replacement group naming a removed node goes (the
  // whole program with the command); a link using one becomes a hint and
  // is added to the view's area when there is a view.
  void OnNodesDeleted(VIEWPORT* view, int32_t first, int32_t count) override;
  // After the nodes were permuted: map[old] is the new index, negative for
  // a removed node; entries is the map's length. An index the map does not
  // cover counts as removed.
  void RemapNodeReferences(const int32_t* map, int32_t entries) override;
  // Drops the TrueType record and program (and with clearTable the hint
  // replacement table) and holds the links as hints until the end.
  void BeginNodeRenumbering(int32_t clearTable) override;
  void EndNodeRenumbering() override;
  // 1 when the current item is a node or a segment (kinds 1, 17 and 18)
  // with an index.
  int32_t HasCurrentNode() const;

  // Edit state and part queries (glyph_edit.cpp).
  void ResetEditState();
  void ClearMask();
  int32_t Present(uint32_t kinds) const;
  int32_t HintsOverlap() const;

  // Kerning lookups.
  int32_t FindKerningPair(int32_t rightGlyph) const;
  int32_t GetKerningValue(int32_t pair, int32_t master, const WEIGHTVECTOR* weights) const;

  // ---- Masters and kerning clean-up (model/glyph/glyph_masters.cpp) ----
  // A copy with twice the masters, the new half repeating the old in every
  // part; none at 16 masters. A swapped-in mask is swapped back first.
  std::unique_ptr<GLYPH> AddAxis();
  // A copy with n masters, new master d blended from old masters pairs[2d]
  // and pairs[2d + 1] at t (v[a] + round(t (v[b] - v[a]))); none with fewer
  // than 2 masters, n outside 1 to the master count, or a pair index
  // outside the masters.
  std::unique_ptr<GLYPH> RemoveAxis(int32_t n, const int32_t* pairs, double t);
  // New master i takes old master map[i] in every part. 0, changing
  // nothing, when map is not a permutation of the masters.
  int32_t ReorderMasters(const int32_t* map);
  // All pairs and their value storage go.
  void ClearKerning();
  // One master: all pairs go; else the master's value of every pair is 0.
  void ClearMasterKerning(int32_t master);
  // Pairs whose value is 0 in every master go.
  void RemoveZeroKerningPairs();
  // The pair with right glyph r gets value v in master m. A new pair's row
  // is v in master m and 0 elsewhere; with `all` v in every master, else
  // with `values` (one per master) those in the other masters. An existing
  // pair changes only master m; a 0 removes it when the option
  // RemoveZeroKerning is on and (with `all`, or every other master is 0).
  // v 22222 changes nothing.
  void SetKerningPair(int32_t r, int32_t v, int32_t m, int32_t all, const int16_t* values);
  // Appends n new pairs (right glyphs this glyph has no pair with), each
  // value in every master: SetKerningPair's new pairs without a lookup each.
  void AppendKerningPairs(const int32_t* rights, const int16_t* values, int32_t n);
  // ---- end of masters and kerning clean-up ----

  // ---- Type 1 hints (model/hints/) ----
  // Replaces the hints of the master by ones found in the outline; zones
  // (at most 28) are the font's alignment zones of the master. A glyph of
  // more than 1000 nodes is left alone.
  void Autohint(int32_t master, const ZONE* zones, int32_t zoneCount, const GLYPH_LIST* glyphs,
                int32_t unitsPerEm, const HINTING_PARAMS& params);
  // Rebuilds the replacement table so that no group holds hints that
  // overlap, and refreshes the hint status.
  void AutoReplaceHints();
  // 1 when two hints of one direction overlap within a group of the table
  // (anywhere without a table).
  int32_t HasHintConflicts() const;
  // ---- end of Type 1 hints ----

  // ---- Snapshot and part forms (model/glyph/glyph_snapshot.cpp) ----
  // The longest name a snapshot carries; a longer one is cut on reading.
  static constexpr int32_t kSnapshotNameMax = 255;
  // The glyph's byte form for undo, the clipboard and the native file:
  // signature 1, 9, 7, 1, tagged sections, end tag 15. 1 when it all fitted
  // in the stream, else 0.
  int32_t WriteSnapshot(BYTESTREAM& stream) const;
  // Replaces the glyph by the snapshot read (its image, imageRect, bitmaps,
  // classes and mask weights stay, as FreeParts keeps them): 1. A foreign
  // signature, a truncated or malformed section gives 0 and leaves the glyph
  // exactly as it was. Bytes after the end tag are not read.
  int32_t ReadSnapshot(BYTESTREAM& stream);
  int32_t ReadSnapshot(READ_CURSOR& cursor);
  // The same for a glyph just made with GLYPH(1) that a file reader fills
  // in: it holds nothing to release, and its status bits are the reader's
  // to set (the hint status is not worked out).
  int32_t ReadNewSnapshot(BYTESTREAM& stream);
  // The same over a file's record: a refusal's reason and place go to the
  // cursor.
  int32_t ReadNewSnapshot(READ_CURSOR& cursor);
  // True when the snapshot's outline, after its name, declares 0 masters:
  // what a glyph without masters writes. ReadSnapshot refuses it; a reader
  // that keeps empty slots reads it as one.
  static bool SnapshotHasNoMasters(const uint8_t* bytes, int32_t length);
  // Per master int advance x, int advance y. The reader fills `advance` for
  // the current master count, or answers 0 and changes nothing.
  void WriteMetrics(BYTESTREAM& stream) const;
  int32_t ReadMetrics(BYTESTREAM& stream);
  // imageRect as four ints, then the packed image. The writer answers 0 and
  // writes nothing without an image; the reader answers 0 and changes
  // nothing on bad input.
  int32_t WriteImage(BYTESTREAM& stream) const;
  int32_t ReadImage(BYTESTREAM& stream);
  int32_t ReadImage(READ_CURSOR& cursor);
  // ---- end of snapshot ----

  // Moves the outline and attached parts of master m (-1: all) by d. Flag
  // 0x01 leaves the mask, 0x02 the components of other glyphs that refer to
  // this one; changed receives the indexes of those other glyphs.
  void ShiftAll(int32_t master, SHORTPOINT d, int32_t flags, GLYPH_LIST* glyphs,
                EXARRAY<int32_t>* changed);
  void ShiftReferringComponents(int32_t master, const SHORTPOINT* offsets, GLYPH_LIST* glyphs,
                                EXARRAY<int32_t>* changed);

  // Components (glyph_components.cpp).
  int32_t AddComponent(VIEWPORT* view, int32_t glyphIndex, const GLYPH_LIST* glyphs,
                       const SHORTPOINT* positions, int32_t flags);
  // Appends the components' outlines to the glyph's nodes; flag 0x01 then
  // removes the components, 0x04 carries their hints and links. Answers 0
  // when there are no components.
  int32_t Decompose(const GLYPH_LIST* glyphs, int32_t flags);
  // Replaces component `index` by its outline (skipped for a missing glyph
  // or another master count). 0 when there is no such component.
  int32_t DecomposeComponent(int32_t index, const GLYPH_LIST* glyphs);
  // Whether one of the components places the glyph of that index.
  bool HasComponentOf(int32_t glyphIndex) const;

  // Glyph-index references (kerning right glyphs, then components;
  // glyph_refs.cpp). Nothing is notified or saved for undo. A reference
  // outside a table's count is left as it is.
  void MoveGlyphRef(int32_t a, int32_t b);             // a becomes b
  void ShiftGlyphRefs(int32_t a, int32_t n);           // x >= a becomes x + n
  void RemapGlyphRefs(const int32_t* table, int32_t tableCount);
  void SwapGlyphRefs(int32_t a, int32_t b);
  // table[x] < 0 marks a deleted glyph, else x becomes table[x] (kept as it
  // is with flag 0x01). In both dropping forms a kerning pair on a deleted
  // glyph goes; a component of one is decomposed with flag 0x02 (the list
  // still holds the old glyphs, and the other components are renumbered
  // even with 0x01), else removed. 1 when a reference was dropped.
  int32_t RemapGlyphRefsDropping(const int32_t* table, int32_t tableCount,
                                 const GLYPH_LIST* glyphs, int32_t flags);
  // a <= x <= b is deleted; x > b is lowered by the range length.
  int32_t DeleteGlyphRefRange(int32_t a, int32_t b, const GLYPH_LIST* glyphs, int32_t flags);
  // The box of master m's outline and (one level of) components, slanted.
  // Flag 0x0001 measures the real outline while the mask is being edited.
  SHORTRECT& GetBoundingBox(int32_t master, SHORTRECT& out, const GLYPH_LIST* glyphs,
                            double slant, int32_t flags) const;

  // ---- Boxes as a view shows them (model/glyph/glyph_view_bounds.cpp) ----
  // The box of the outline and (one level of) components in the view's
  // master or blend and mapping, control points included; it is also left
  // in the view's update rectangle. Flag 0x0001 as in GetBoundingBox.
  SHORTRECT& GetBounds(VIEWPORT* view, SHORTRECT& out, const GLYPH_LIST* glyphs, double slant,
                       int32_t flags) const;
  using CONTOUR::GetBounds;
  // The union of GetBounds over the masters the view shows (its master and
  // the further masters), or the blend's box for a view of the blend. The
  // view itself is left unchanged.
  SHORTRECT& GetViewBounds(const VIEWPORT* view, SHORTRECT& out, const GLYPH_LIST* glyphs,
                           double slant, int32_t flags) const;
  // ---- end of boxes as a view shows them ----

  // ---- Transformations of a master (outline/contours/transform.cpp) ----
  // Every point of master m with the components' shifts, and by flags the
  // hints (0x01), metrics (0x02), guides (0x04), image rectangle (0x10) and
  // mask (0x40). The glyph operations first drop the TrueType record and
  // program unless flag 0x20 is given. params holds two values.
  void TransformMaster(int32_t m, POINT_FUNCTION function, const double* params, SHORTPOINT r,
                       int32_t flags);
  void Scale(int32_t m, const double* params, SHORTPOINT r, int32_t flags);
  void Rotate(int32_t m, const double* params, SHORTPOINT r, int32_t flags);
  void Slant(int32_t m, const double* params, SHORTPOINT r, int32_t flags);
  void Move(int32_t m, const double* params, SHORTPOINT offset, int32_t flags);
  // ---- end of transformations of a master ----

  // ---- Measures, selection and edit state (outline/edit/glyph_selection.cpp) ----
  // GetBoundingBox from the view's points (master or blend, mapped), then
  // slanted.
  SHORTRECT& GetBoundingBoxInView(const VIEWPORT* view, SHORTRECT& out, const GLYPH_LIST* glyphs,
                                  double slant, int32_t flags) const;
  // The box of the selected nodes in the view; a curve's handles count
  // only when the node before it is selected too. Left in the view's
  // update rectangle.
  SHORTRECT& GetSelectionBounds(VIEWPORT* view, SHORTRECT& out) const;
  // The components whose boxes in the view meet the rectangle; their count.
  int32_t ComponentsInRect(const VIEWPORT* view, const SHORTRECT& rect, EXARRAY<int32_t>& out,
                           const GLYPH_LIST* glyphs) const;
  // Nodes whose point lies in the rectangle toggle (add 1) or end selected
  // with all others unselected (add 0); with testOnly nothing changes. 1
  // when a node lies inside (or, with add 0, one was selected).
  int32_t SelectInRect(VIEWPORT* view, const SHORTRECT& rect, int32_t add, int32_t testOnly);
  // Whether a band of the glyph canvas (0x01 left, 0x02 right, 0x04 top,
  // 0x08 bottom) has something to show for the view's layers.
  int32_t HasEdgeMarks(const VIEWPORT* view, const GLYPH_GUIDES* fontGuides, int32_t bands) const;
  // The handle node and its part; the view collects the area to repaint.
  // 0 when nothing changed.
  int32_t SetHandleNode(VIEWPORT* view, int32_t index, int32_t part, int32_t force);
  // The current item; the view's update rectangle is reset to the old and
  // new item's areas, clipped by rect.
  int32_t SetCurrentItem(VIEWPORT* view, int32_t kind, int32_t index, int32_t point,
                         const LONGRECT& rect);
  // ---- end of measures, selection and edit state ----

  // ---- Inserting and deleting nodes (outline/edit/node_insert_delete.cpp) ----
  // The node references follow through OnNodesInserted and OnNodesDeleted;
  // the view collects the area to repaint.
  // A node on the segment ending at node i, at t in every master, keeping
  // the shape; mode 3 puts an off-curve point on a leg of a quadratic
  // control polygon. The index of the new on-curve node, i when nothing was
  // inserted, -1 without node i.
  int32_t InsertNode(VIEWPORT* view, int32_t i, double t, int32_t mode);
  // Removes node i keeping the shape as far as one segment allows; part 1
  // or 2 of a curve node straightens its segment instead.
  void DeleteNode(VIEWPORT* view, int32_t i, int32_t part);
  // The curve ending at node i becomes a straight segment; i may become one
  // lower. 0 for a move node or a missing node.
  int32_t CurveToLine(VIEWPORT* view, int32_t& i);
  using CONTOUR::CurveToLine;
  using CONTOUR::DeleteNode;
  using CONTOUR::InsertNode;
  // ---- end of inserting and deleting nodes ----

  // ---- Contours (outline/contours/contour_order.cpp) ----
  // Deletes node n's contour, its node references with it.
  void DeleteContourAt(int32_t n);
  // The contour whose flattened outline in the view passes nearest the
  // point (view coordinates), -1 when every one lies at a squared distance
  // of 32000 or more.
  int32_t FindNearestContour(VIEWPORT* view, SHORTPOINT p);
  // Joins every pair of open-contour ends that lie within tolerance pixels
  // of each other in every master; 1 when one was joined. Outlines of more
  // than 1000 nodes or with more than 100 ends are left alone.
  int32_t JoinAll(VIEWPORT* view, int32_t tolerance);
  // ---- end of contours ----

  // ---- Segment conversions (outline/edit/segment_convert.cpp) ----
  // The straight segment ending at node i (the closing one for a move node)
  // becomes a curve, its handles on the ends with mode 0x1, else at 0.3333
  // and 0.6666 of the chord; a line after off-curve points converts their
  // run instead. i follows the new curve. 0 when nothing changed.
  int32_t LineToCurve(VIEWPORT* view, int32_t& i, int32_t mode);
  // The run of off-curve points holding node i becomes cubic curves, each
  // master fitted on its own; 0 when node i is not an off-curve point, and
  // 0 with nothing changed when the masters' results differ node for node
  // or the fitting ran out of memory.
  int32_t SplineRunToCurves(VIEWPORT* view, int32_t i);
  // The handles of curve node i in the view's master turn toward a circular
  // arc; 1 when they changed. A view of a blend changes nothing.
  int32_t FitArcHandles(VIEWPORT* view, int32_t i);
  // ---- end of segment conversions ----

  // ---- Hit testing (outline/edit/hit_test.cpp) ----
  // Pointer position in screen pixels, tolerance in pixels (square tests).
  // HitContour: the node under the pointer (kind 0 its point, 1 and 2 its
  // control points) or the segment (kind 0, t set; kind 3 a leg of a
  // quadratic control polygon); flags 0x1 nodes, 0x2 segments, 0x4 only
  // selected ones; -1 for nothing. exclude is never reported as a node.
  int32_t HitContour(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point, int32_t flags,
                     int32_t* kind, double* t, int32_t exclude) const;
  // The handle node's own points and handles, when only it shows them.
  int32_t HitHandleNode(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point,
                        int32_t* kind) const;
  // The first component (its outline as placed) under the pointer; -1.
  int32_t HitComponent(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point,
                       const GLYPH_LIST* glyphs) const;
  // The first further master shown (the view's shownMasters) whose outline
  // or components lie under the pointer; -1.
  int32_t HitOtherMaster(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point,
                         const GLYPH_LIST* glyphs) const;
  // The first note within 4 pixels, anchor within 3/2 of the tolerance, or
  // ligature caret line within the tolerance; -1.
  int32_t HitNote(const VIEWPORT* view, SHORTPOINT point) const;
  int32_t HitOTAnchor(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point) const;
  int32_t HitCaret(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point) const;
  // Bits of the metric lines under the pointer: 0x1 x = 0, 0x2 the advance
  // width, 0x4 the baseline, 0x8 the advance height, 0x10 the vertical
  // value. 0 for a view of the blend.
  int32_t HitMetrics(const VIEWPORT* view, int16_t tolerance, SHORTPOINT point,
                     int32_t zeroLines) const;
  // ---- end of hit testing ----

  // ---- Placement in a view (model/glyph/glyph_placement.cpp) ----
  // The advance of master m, or for a negative m the blend by the weights
  // (x by the x weights, y by the y weights); (0, 0) for a master the glyph
  // lacks or a blend without weights.
  SHORTPOINT& GetAdvance(SHORTPOINT& out, int32_t master, const WEIGHTVECTOR* weights) const;
  // Sets map so that the glyph (with its advance for a zoom or VF_METRICS,
  // its image with VF_BITMAP, its mask with VF_MASK in a master view) fits
  // the target, and points the view at map. zoom 0 fits inset by 15 pixels,
  // a negative zoom is an absolute scale of -zoom / 1000, a positive one a
  // percentage of the band from the options FitDescender to FitAscender
  // (thousandths of em).
  void FitToRect(VIEWPORT* view, SCALEMAP& map, double zoom, const LONGRECT& target, const GLYPH_LIST* glyphs,
                 int32_t refit, int32_t em) const;
  // The fitting step of FitToRect for a design box.
  void FitBoundsToRect(VIEWPORT* view, SCALEMAP& map, const SHORTRECT& box, double zoom, const LONGRECT& target,
                       int32_t refit, int32_t em) const;
  // The kerning with the right glyph for the view's master or blend, scaled
  // by the view's x scale and rounded when it has a mapping; 22222 when
  // there is no pair.
  int32_t GetKerningInView(const VIEWPORT* view, int32_t rightGlyph) const;
  // ---- end of placement in a view ----

  // ---- Extent at a height (model/glyph/glyph_extent.cpp) ----
  // The leftmost and rightmost crossings of master's outline with the line
  // at height y, components included when the font's glyph list is given;
  // open contours count only while the option EditNotFillOpen is clear.
  // 0, left and right untouched, when the line meets nothing.
  int32_t GetExtentAtHeight(int32_t master, int32_t y, int32_t* left, int32_t* right,
                            const GLYPH_LIST* glyphs) const;
  // ---- end of extent at a height ----

  // ---- Same outline (model/glyph/glyph_same_outline.cpp) ----
  // 1 when both glyphs have nodes, the same node and master counts and node
  // types, and in every master each point's offset from the first point
  // differs between them by at most one unit (squared distance 1); else 0.
  int32_t SameOutline(const GLYPH* other) const;
  // A checksum of what a TrueType glyph record is made from: master 0's
  // node types and points and the components (glyph, master 0 shift and
  // scale). Never 0, which stands for no checksum.
  uint32_t TrueTypeOutlineChecksum() const;
  // ---- end of same outline ----

  // ---- Cutting curves (outline/contours/glyph_extremes.cpp, glyph_knife.cpp) ----
  // Nodes at the horizontal and vertical extremes of master's curves; a
  // tolerance other than 0 merges extremes close to each other. Every
  // master is cut at the walked master's parameters. 1 when the node count
  // changed; 0 otherwise, and 0 with nothing changed when the masters'
  // results do not match node for node.
  int32_t AddExtremes(int32_t master, double tolerance);
  // Cuts the outline where the knife crosses it in master (every master at
  // the same parameters). Flag 1 opens each cut contour at its cuts; flag 2
  // (without 1) with exactly two cuts separates a contour cut twice, or
  // joins two contours cut once each. 0 when the knife crosses nothing or
  // the masters' cuts do not match node for node (nothing changed), else
  // 1 when the node count changed and 0 when not.
  int32_t Knife(VIEWPORT* view, VECTOR knife, int32_t master, uint16_t flags);
  // The knife's contour surgery on the cut nodes (glyph_knife.cpp).
  void OpenAtCuts(VIEWPORT* view, const EXARRAY<int32_t>& cuts);
  void SeparateAtCuts(VIEWPORT* view, int32_t c0, int32_t c1);
  // ---- end of cutting curves ----

  // ---- Boolean operations (outline/contours/glyph_boolean.cpp) ----
  // The contours that take part (all with flag 0x1000 or without a
  // selection, else those with a selected node; open ones not while the
  // option EditNotFillOpen is on) lose their overlaps; the others stay as
  // they were, before the result. Flag bits 0x1 and 0x2 are the engine's
  // mode. Every master is resolved on its own, the given one first, and the
  // others fitted to it. 0, the engine's code, or 10009 (a master cannot be fitted);
  // on any code the glyph is left exactly as it was, and an outline found
  // unchanged keeps its nodes, selection and links. Never touches the mask.
  int32_t RemoveOverlap(int32_t master, int32_t flags);
  // Node's contour is removed and its area subtracted from the other
  // contours; on a code the glyph is left as it was, contour included.
  // -1 for a node outside the outline.
  int32_t SubtractContour(int32_t node, int32_t master);
  // 1 and the outline becomes saved again when it holds the same contours
  // (in any order) with the same node types and points in every master;
  // else 0, and the derived state is reset and the connections recomputed.
  int32_t RestoreIfUnchanged(int32_t master, const CONTOUR* saved);
  // ---- end of boolean operations ----

  // ---- Snapping nodes (outline/contours/glyph_snap_guides.cpp) ----
  // Every node's point in the view's master moves to the grid, then to a
  // hint edge, then to a guide within tolerance font units, as far as the
  // view shows and snaps to each (later ones win); moves follow the drag
  // rules. 1 when a node moved; 0 and nothing changed for a view of the
  // blend. A grid step of 0 or less snaps nothing on its axis.
  int32_t SnapToGuides(VIEWPORT* view, int32_t tolerance);
  // ---- end of snapping nodes ----

  // ---- Snapping a point (outline/edit/glyph_snap_point.cpp) ----
  // Moves the design point onto what the view shows near it, tolerance in
  // pixels, each target only when `what` asks for it and the view shows its
  // layer, in this order (a later one wins): grid 0x008, metric lines
  // 0x020, the font mask 0x040 and the glyph's mask 0x004 (under 500 nodes
  // each), hints and links 0x001, the glyph's then the font's guides 0x002,
  // the point list or without one the outline 0x010, anchors 0x200. The
  // font mask's nodes are borrowed and given back. A grid step of 0 or less
  // snaps nothing on its axis. Answers 0.
  int32_t SnapPoint(VIEWPORT* view, int32_t tolerance, int32_t what, SHORTPOINT& point,
                    const GLYPH_GUIDES* fontGuides, CONTOUR* fontMask,
                    const EXARRAY<SHORTPOINT>* points);
  // ---- end of snapping a point ----

  // ---- Deleting and copying selections (outline/edit/selection_delete.cpp,
  // outline/contours/selection_copy.cpp) ----
  // The selected nodes go; a curve node between two curves leaves one curve
  // fitted to both, a dropped move node passes its part to the next node.
  // Node references follow. 1 when a node went, else 0.
  int32_t DeleteSelectedNodes(VIEWPORT* view);
  // The selected segments go; the outline is rebuilt from the others.
  void CutSelection(VIEWPORT* view);
  // Every contour holding a selected node goes, its references with it; 1
  // when the node count changed.
  int32_t DeleteSelectedContours();
  // The selection copied, moved by the options DuplicateX and DuplicateY,
  // put first in node order and selected alone; 1 when made.
  int32_t DuplicateSelection();
  // ---- end of deleting and copying selections ----

  // ---- Extent in a band (model/glyph/glyph_extent.cpp) ----
  // How far master's outline reaches left and right between heights y0 and
  // y1 (components included with a glyph list; flag 0x0001 the real outline
  // while the mask is edited; open contours skipped while EditNotFillOpen
  // is on): (left, min(y0, y1), right, max(y0, y1)), or empty when nothing
  // crosses the band.
  void GetBandExtent(int32_t master, SHORTRECT& out, const GLYPH_LIST* glyphs, int16_t y0,
                     int16_t y1, int32_t flags) const;
  // ---- end of extent in a band ----

  // ---- Erasing in a rectangle (outline/edit/node_erase.cpp) ----
  // Every node point, and every control point the view shows, inside the
  // screen rectangle goes (GLYPH::DeleteNode: a control point straightens
  // its curve); links are held as hints meanwhile. The view collects the
  // area to repaint.
  void DeletePointsInRect(VIEWPORT* view, const SHORTRECT& rect);
  // ---- end of erasing in a rectangle ----

  // ---- Area a drag changes (model/glyph/glyph_drag_area.cpp) ----
  // The box, in font units, of every segment and handle of master `master`
  // that differs between the preview (the outline before the drag: a
  // one-master copy, or one of this glyph's master count) and this glyph,
  // before and after, with the segments around node `dragged` (-1 none)
  // whatever changed. A changed node structure gives both whole outlines.
  // 0 with out empty when there is no preview or nothing differs.
  int32_t DragChangedArea(int32_t master, const CONTOUR* preview, SHORTRECT& out,
                          int32_t dragged) const;
  // ---- end of area a drag changes ----

  // ---- Fitting masters (outline/contours/glyph_master_fit.cpp) ----
  // Reorders and restarts this glyph's contours to follow the reference's
  // (its master, or its last when it has fewer; this glyph's master m) so
  // that each is compatible by the flags (CONTOUR::IsCompatible). 1 when
  // done; 0 and unchanged otherwise.
  int32_t MatchToReference(const CONTOUR* reference, int32_t m, uint32_t flags);
  // Master m takes outline c's shape. Flags: 0x01 accept an outline that is
  // already compatible, 0x02 try to make the glyph compatible by matching,
  // 0x04 set the mark colour, 0x10 leave the advance alone, 0x20 no
  // matching, accept as 0x01. width.x -32000: advance unchanged. 1
  // replaced; 0 not: with 0x01 or 0x20 and an incompatible outline c goes
  // to the mask. Otherwise an outline that cannot be matched is fitted by
  // blending (outline/blend/blend_outlines.h): master m takes c's geometry,
  // the other masters cut compatibly; when the contours do not pair, c goes
  // to the mask and the answer is 0. The open marks of c may be cleared.
  int32_t SetMasterFromOutline(CONTOUR* c, SHORTPOINT width, int32_t m, int32_t flags);
  // Every master other than the reference made compatible with it
  // (MatchToReference per master). 0 when one cannot be matched (masters
  // unchanged), 1 changed, 2 unchanged (also for one master). Zero-length
  // segments are removed either way.
  int32_t MatchMasters(int32_t reference);
  // Master m takes the one-master blend of g by the weights, scaled by s,
  // through SetMasterFromOutline with the blend's advance; links are held
  // as hints meanwhile. The answer is SetMasterFromOutline's.
  int32_t AssignMaster(const GLYPH* g, int32_t m, const WEIGHTVECTOR* weights, double s,
                       int32_t flags);
  // Master m takes the mask (its advance only while the option MaskMetrics
  // is on). When the mask cannot be taken the glyph keeps its masters and
  // its mask: 0, else SetMasterFromOutline's answer.
  int32_t MaskToMaster(int32_t m, int32_t flags);
  // The mask becomes g's outline (blended by the weights, or its first
  // master when the master counts differ), scaled by s, with g's advances
  // as mask advances; no g clears the mask.
  void AssignMask(const GLYPH* g, const WEIGHTVECTOR* weights, double s);
  // ---- end of fitting masters ----

  // ---- Background image (outline/contours/image_fit.cpp) ----
  // The image rectangle so that the image's ink covers master's glyph box
  // (components through the list), proportions kept; without an outline the
  // image's full height becomes `height` at the origin. An image without
  // pixels changes nothing.
  void FitImage(int32_t master, const GLYPH_LIST* glyphs, int32_t height);
  // ---- end of background image ----

  // ---- Curve kinds (model/glyph/glyph_curve_kind.cpp) ----
  // Every run of quadratic off-curve points becomes cubic curves, each
  // master fitted on its own; node references follow. 1 when done; 0 and
  // nothing changed when the masters' results differ in node count or
  // types, or the fitting ran out of memory.
  int32_t ConvertToCurves();
  // Every cubic curve becomes quadratic points, within about 1.41 units;
  // several masters share the decisions, so their points match.
  void ConvertToSplines();
  // The curve node index becomes quadratic points in every master (the
  // masters share the decisions); 1 when done, 0 when node index is not a
  // curve node after another node.
  int32_t ConvertCurveToSplines(VIEWPORT* view, int32_t index);
  // ---- end of curve kinds ----

 private:
  // Storage of `advance` and `vsb` for more masters than the inline fields
  // hold, in one block:
  // the advances, then the sidebearings.
  std::unique_ptr<uint8_t[]> metricsBlock;
  // A zeroed block for count masters.
  static std::unique_ptr<uint8_t[]> NewMetricsBlock(int32_t count);
  // Points `advance` and `vsb` at fresh zeroed storage for count masters
  // (the inline fields for up to kInlineMetricsMasters), releasing the old
  // block.
  void SetMetricsBlocks(int32_t count);
  // The same with a block already made for count masters (more than
  // kInlineMetricsMasters).
  void AdoptMetricsBlocks(std::unique_ptr<uint8_t[]> block, int32_t count);
  // Back to the inline fields, zeroed.
  void FreeMetricsBlocks();
  // The guide object (glyph_guides.cpp).
  void FreeGuides();
  // A copy of the source's guides, none when it has none.
  void CopyGuides(const GLYPH* source);
  // One-master guides of the source's master or blend.
  void GuidesFromMaster(const GLYPH* source, int32_t master, const WEIGHTVECTOR* weights);
  int32_t GuideCount(int32_t direction) const;
  // Master k of every guide follows the glyph's move by d.
  void ShiftGuidesForGlyph(int32_t master, SHORTPOINT d);
  const CONTOUR* RealOutline() const { return maskEditing ? mask.get() : this; }
  // ReadSnapshot, or with fresh ReadNewSnapshot.
  int32_t ReadSnapshotInto(READ_CURSOR& cursor, bool fresh);
};

// The glyph a component stands for: the referenced glyph transformed by the
// component's per-master shift and scale. Null for a missing list or an
// index outside it. The caller owns the result.
GLYPH* MakeComponentGlyph(const SEACDATA& component, const GLYPH_LIST* glyphs);

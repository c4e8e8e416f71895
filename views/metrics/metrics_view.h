// WPREVIEW: the text view of the metrics window. It turns the frame's text
// into a sequence of glyphs of one font, works out the kerning of every
// adjacent pair (own pairs first, then the pairs of the glyphs' kerning
// classes), lays the glyphs out in lines through PaintGlyphPreview and
// keeps what the rest of the window needs: the layout of every glyph, the
// caret, the selection, the class relations and the bands above and below
// the text (the metrics table and the strip).
//
// Modes: 0 preview, 1 metrics (the caret glyph's sidebearings and width),
// 2 kerning (the pair at the caret), 3 text (an insertion point). Metrics
// and kerning show the current master; preview and text the blend of the
// window's design vector.
//
// Every per-glyph buffer is a member, so typing, dragging and stepping do
// not allocate; only the class tables and the pair index are rebuilt, and
// only by RebuildSequence. The object is large: make it on the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/containers/exarray.h"
#include "model/font/class_flags.h"
#include "model/geometry/rect.h"
#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "platform/host/wnd.h"
#include "render/glyph_run.h"
#include "views/metrics/metrics_edit.h"
#include "views/metrics/kern_pair_index.h"

class CANVAS;
class CMenu;
class FONT;
class GLYPH;
struct SHINT;

// The first row of the metrics table for a glyph: its name, or with
// showUnicode its Unicode value ("***" none; several: the first and an
// ellipsis), as Windows-1252 text.
void MetricsTableLabel(const FONT& font, int32_t glyph, int32_t showUnicode, char* out, size_t size);

// A glyph of a sequence. The view uses the run item's fields as: kernX
// the kerning shown (22222 none), reserved1 the own pair's value (22222
// none), flags 1 a class key of the kind the mode shows, 2 the left glyph
// of a class-kerned pair, 4 its right glyph.
using GLYPH_SLOT = GLYPH_RUN_ITEM;
// The laid-out place of one glyph (written by PaintGlyphPreview).
using LAYOUT_ITEM = GLYPH_RUN_LAYOUT;

inline constexpr int32_t kSlotOwnPairUnset = kRunNoKerning;

enum : uint16_t {
  SLOT_CLASS_KEY = 1,
  SLOT_CLASS_LEFT = 2,
  SLOT_CLASS_RIGHT = 4,
};

// The view's modes.
enum : int32_t {
  PREVIEW_MODE = 0,
  METRICS_MODE = 1,
  KERNING_MODE = 2,
  TEXT_MODE = 3,
};

// The record of QVFRAME_QUERY sub-code 1013 (feature processing): the
// main window runs the sample panel's features over glyphs[0 .. count)
// and answers the new count, writing at most capacity glyphs. An answer
// of 0 or less leaves the text unprocessed; a larger one than the capacity
// is cut to it.
struct METRICS_FEATURE_REQUEST {
  static constexpr int32_t kGlyphs = 16384;
  int32_t count = 0;
  int32_t capacity = kGlyphs;
  int32_t glyphs[kGlyphs] = {};
};
inline constexpr WPARAM kQueryProcessFeatures = 1013;

// The text edit the view asks of its frame (QVMETRICS_UPDATE with 64):
// glyph -1 deletes, -2 puts a line break; insert 1 inserts at the sequence
// index position, 0 replaces the glyph there; a selection is replaced as a
// whole. The frame rewrites its text and the view's before it returns.
struct METRICS_TEXT_EDIT {
  int32_t glyph;
  int32_t position;
  int32_t selectionStart;
  int32_t selectionEnd;
  int32_t insert;
};

// Applies the edit to a text whose glyphs begin at positions (count + 1
// entries, the last the text's length, as FONT::ParseGlyphTextW gives
// them): a glyph goes in as its character where that reads back as the
// glyph, else as "/name ". False, the text unchanged, for a position
// outside the text or a result longer than capacity.
bool ApplyMetricsTextEdit(const FONT& font, char16_t* text, int32_t capacity, const int32_t* positions, int32_t count,
                          const METRICS_TEXT_EDIT& edit);

// The commands of the class menus: each entry gets the next id from 6000
// on and the table keeps its class and kind, so that no two entries share
// an id however many classes there are (at most 2,000 entries a menu).
class CLASS_MENU_TABLE {
 public:
  static constexpr int32_t kFirst = 6000;
  static constexpr int32_t kLast = 7999;
  enum : int32_t { kKerning = 0, kMetrics = 1 };
  void Clear();
  // The command of a new entry, 0 when the table is full.
  UINT Add(int32_t classIndex, int32_t kind);
  bool Find(UINT command, int32_t* classIndex, int32_t* kind) const;

 private:
  struct ENTRY {
    int32_t classIndex;
    int32_t kind;
  };
  std::vector<ENTRY> entries_;
};

// The rows of the in-place value field.
enum : int32_t {
  EDIT_LSB = 201,
  EDIT_RSB = 202,
  EDIT_WIDTH = 203,
  EDIT_KERNING = 204,
};

// What a drag changes.
enum : int32_t {
  DRAG_LSB = 1,
  DRAG_WIDTH = 2,
  DRAG_KERNING = 3,
  DRAG_GLYPH_X = 4,
  DRAG_GLYPH_Y = 5,
  DRAG_TEXT = 7,
  DRAG_GUIDE = 10,
  DRAG_METRICS_LINE = 11,
};

// What the printing dialog is handed (built by WPREVIEW::BuildPrintRequest;
// printing itself is not there yet, so the command shows disabled).
struct METRICS_PRINT_REQUEST {
  FONT* font = nullptr;
  VIEWPORT view{0, nullptr, 0, nullptr, 0, 0};
  const char* text = nullptr;  // the main text in Windows-1252, kept in textStorage
  int32_t values[2] = {0, 0};
  int32_t size = 0;            // pixels of one em
  int32_t flags = 3;           // 1 text; with 8 underline, 0x80 strike-through; 4 metrics; 3 kerning
  std::string textStorage;
};

// The scroll position after a scroll-bar code over the range low..high:
// a line is a fiftieth of the range (at least 1), a page a tenth (at
// least 10); thumb codes take the thumb; the result stays in the range.
int32_t ScrollStep(UINT code, int32_t position, int32_t thumb, int32_t low, int32_t high);

// Hit codes of WPREVIEW::HitTest.
enum : int32_t {
  HIT_BODY = 0,
  HIT_LEFT_HANDLE = 1,
  HIT_RIGHT_HANDLE = 2,  // the advance, or the kerning handle in kerning mode
  HIT_LEFT_MARKER = 5,
  HIT_RIGHT_MARKER = 6,
  HIT_TABLE = 127,
  HIT_NOTHING = 128,
};

// Lines of WPREVIEW::HitMetricsLine.
enum : int32_t {
  LINE_MEASUREMENT = 0,
  LINE_ASCENDER = 2,
  LINE_DESCENDER = 3,
  LINE_X_HEIGHT = 4,
  LINE_CAPS_HEIGHT = 5,
};

class WPREVIEW : public CWnd {
 public:
  static constexpr int32_t kMaxText = 65536;
  static constexpr int32_t kMaxGlyphs = 16384;
  static constexpr int32_t kTableHeight = 70;
  static constexpr int32_t kTableColumnWidth = 52;

  WPREVIEW();
  ~WPREVIEW() override;

  // Makes the child window (both scroll bars) in the parent.
  BOOL CreateView(CWnd* parent, const RECT& rect, UINT id);

  // ---- Glyph sequence, classes and layout ----
  // The main text (at most 65,536 units kept); the frame's copy.
  void SetMainText(const char16_t* text);
  // The second-line text; call BuildSecondLine after.
  void SetSecondLineText(const char16_t* text);
  void RebuildSequence();
  // The class tables are rebuilt by the next RebuildSequence (glyph names
  // or the font's glyphs changed; class texts and flags are noticed alone).
  void InvalidateClasses();
  void Relayout();
  void CollectRelatedGlyphs();
  void BuildSecondLine();
  int32_t ShowsGlyph(int32_t glyph, int32_t* isCaret) const;
  void ValidateCaret();
  int32_t HasClassFlag(int32_t glyph, int32_t mask) const;
  int32_t IsBaseComponent(int32_t glyph) const;
  // The per-master values of the class pair that governs the pair at
  // index, or null.
  const int16_t* FindClassPair(int32_t index) const;
  int32_t IsLineStart(int32_t index) const;
  int32_t IsLineEnd(int32_t index, int32_t ignoreBreaks) const;
  int32_t MeasureTextWidth();
  int32_t CaretLineBaseline() const;
  // The kerning of (left, right) for the view record (master, or the blend
  // with master -1): 22222 when the left glyph has no such pair.
  int32_t PairKerning(int32_t left, int32_t right, const VIEWPORT& view) const;
  // The key glyph of the glyph's left (side 0) or right (side 1) kerning
  // class; the glyph itself when it is in none, or without class table.
  int32_t ClassKey(int32_t glyph, int32_t side) const;

  // ---- Bands, scale, zoom and scrolling ----
  void ComputeBands();
  void ShowTable(int32_t shown);
  void ShowStrip(int32_t shown);
  void ShiftTextArea(int32_t dy);
  void ApplyPointSize(int32_t resetX);
  void ZoomBy(double factor);
  void ZoomToFit(double factor, int32_t rebuild);
  void ResetOrigin(int32_t x, int32_t y);
  int32_t ContentHeight(int32_t lastItem) const;
  void UpdateScrollBars(int32_t recomputeVertical, int32_t resetHorizontal);

  // ---- Caret, keyboard and editing ----
  // -1, or an item that is a glyph (kerning mode: a pair of glyphs; text
  // mode: any, past the end the last with the after flag); another index
  // changes nothing. Flags 1 quiet, 4 no system caret.
  void SetCaret(int32_t index, int32_t flags);
  void MoveCaret(int32_t index, int32_t after, int32_t ignoreShift, int32_t quiet);
  // Shift (MK_SHIFT in mouseFlags; -1 reads as released) extends the
  // selection from the anchor to the caret, else clears it.
  void ExtendSelection(int32_t anchor, int32_t mouseFlags);
  // glyph -1 deletes at the caret, -2 before it.
  void ReplaceGlyph(int32_t glyph, int32_t insert, int32_t caretFlags);
  void TypeGlyphChar(int32_t code, int32_t insert);
  void TypeGlyphName(const char* letters, int32_t insert);
  void NextGlyphAtCaret();
  void PrevGlyphAtCaret();
  void InsertRightGlyphCopy();
  // A metrics step of the caret glyph or a kerning step of the caret pair;
  // tag -1 takes no undo point.
  void StepMetrics(int16_t dx, int16_t dy, int32_t ctrl, int32_t shift, int32_t tag, int32_t bothSides);
  void ClearPairMarker(int32_t index);
  // Where each glyph's notation begins in the main text (count + 1
  // entries); null after feature processing, which breaks the relation.
  const int32_t* TextPositions(int32_t* count) const;
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT code, UINT repeat, UINT flags);
  BOOL OnMouseWheel(UINT flags, int16_t delta, POINT point);

  // ---- Hit testing and positions (points: x low, y high 16 bits) ----
  int32_t HitTest(LPARAM point, int32_t* code, int32_t extend);
  int32_t PositionFromPoint(LPARAM point, int32_t line, int32_t extend);
  int32_t PositionOnOtherLine(int32_t delta, int32_t* after);
  int32_t HitGuide(LPARAM point) const;
  int32_t HitMetricsLine(LPARAM point) const;

  // ---- Mouse editing ----
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnRButtonDown(UINT flags, POINT point);
  void OnLButtonDblClk(UINT flags, POINT point);
  // The string id of the status prompt for the present state.
  int32_t GetPromptId() const;
  // The class menu of a marker (HIT_LEFT_MARKER or HIT_RIGHT_MARKER; the
  // glyph's menu in metrics mode); its commands are in classMenu.
  std::unique_ptr<CMenu> BuildClassMenu(int32_t marker);

  // ---- In-place value field ----
  // Opens the field on the table cell of the column at the pointer's y;
  // false when that cell takes no value (names row, no sidebearing, a
  // locked class pair).
  bool OpenEditor(int32_t column, int32_t y);
  void PlaceEditor();
  // Hands the field's value to the frame (QVFRAME_NOTIFY 2019); false,
  // the old value shown again, for a text that is no value.
  bool ApplyEditorValue();
  void MoveEditorRow(int32_t direction);
  void EditNextGlyph();
  void EditPrevGlyph();
  int32_t EditorRowValue(int32_t field, int32_t column) const;

  // ---- Guides, vertical-metrics lines and band gestures ----
  // The glyph point's y nearest to value's screen y within the tolerance
  // (with the option ContourSnapAllPoints); true when value changed.
  bool SnapToOutline(const GLYPH& glyph, int32_t& value, POINT point) const;
  // The XOR frame of where the dragged table band would go.
  void PaintDragFrame(CANVAS& canvas);

  // ---- Scrolling, panning, text caret and focus ----
  void ScrollBy(int32_t dx, int32_t dy);
  void ScrollToX(int32_t oldPosition, int32_t newPosition);
  // Scrolls the item into view (with the option PreviewAutoScroll); true
  // when the view moved.
  bool EnsureVisible(int32_t index);
  void RevealFirstChange();
  LRESULT OnVScrollMessage(WPARAM wparam, LPARAM lparam);
  LRESULT OnHScrollMessage(WPARAM wparam, LPARAM lparam);
  void ShowTextCaret();
  void RecreateCaret();
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);

  // ---- Drop target, context menus and printing ----
  // The text position under a point as text mode sees it (-1 off every
  // glyph); after takes the caret-after flag the hit gave.
  int32_t DropPositionAt(POINT point, int32_t* after);
  // The two-pixel XOR insertion bar (drawn twice it goes); without a
  // canvas one is attached to the window.
  void DrawDropMarker(CANVAS* canvas);
  LRESULT OnDragQuery(WPARAM wparam, LPARAM lparam);
  LRESULT OnDragEnter(WPARAM wparam, LPARAM lparam);
  LRESULT OnDragOver(WPARAM wparam, LPARAM lparam);
  LRESULT OnDragLeave(WPARAM wparam, LPARAM lparam);
  LRESULT OnDragEnd(WPARAM wparam, LPARAM lparam);
  LRESULT OnDragDrop(WPARAM wparam, LPARAM lparam);
  void OnContextMenu(CWnd* window, POINT screen);
  // The context menu of a mode: its menu resource and macro group.
  static void ContextMenuIds(int32_t forMode, UINT* menu, int32_t* macroGroup);
  // With keepSizeAndFlags (Ctrl held) the size and flags of the previous
  // request stay.
  const METRICS_PRINT_REQUEST& BuildPrintRequest(bool keepSizeAndFlags);

  // ---- Painting ----
  void PaintBands(CANVAS& canvas);
  // Metrics mode: bit 1 left handle and value, bit 2 right handle and
  // values; bits 4 and 8 leave out the left or right picture and stem.
  void PaintMetricsOverlay(CANVAS& canvas, int32_t flags);
  // Kerning mode: bit 4 leaves out the handle; 0x10 also marks the left
  // glyph's right edge.
  void PaintKerningOverlay(CANVAS& canvas, int32_t flags);
  // Text mode: inverts the items first to last (the selection when either
  // is negative).
  void PaintSelection(CANVAS& canvas, int32_t first, int32_t last);
  void InvalidateStrip();
  void InvalidateTextArea();
  // The whole picture into the canvas (the paint handler's work).
  void Paint(CANVAS& canvas);
  // The text area inset by 2 pixels.
  RECT TextArea() const;

  // The client rectangle (empty before the window exists).
  RECT ClientRect() const;
  // Font units per em, 1000 without a font (or a font without them).
  int32_t UnitsPerEm() const;

  // Text and sequences.
  char16_t mainText[kMaxText + 1] = {};
  char16_t secondText[kMaxText + 1] = {};
  GLYPH_SLOT sequence[kMaxGlyphs];
  int32_t sequenceCount = 0;
  GLYPH_SLOT secondSequence[kMaxGlyphs];
  int32_t secondCount = 0;
  LAYOUT_ITEM layout[kMaxGlyphs + 1];
  int32_t layoutCount = 0;
  int32_t firstChanged = -1;
  int32_t textWidth = 0;
  int32_t rightToLeft = 0;
  int32_t flipGlyphs = 0;

  // Font and view.
  FONT* font = nullptr;
  int32_t mode = METRICS_MODE;
  int32_t currentMaster = 0;
  WEIGHTVECTOR designWeights;
  std::unique_ptr<SCALEMAP> scaleMap;
  VIEWPORT view;
  double zoom = 1.0;
  int32_t pointSize = 72;
  int32_t handleDepth = 30;
  int32_t homeOriginY = 200;
  int32_t verticalBarShown = 0;
  int32_t horizontalBarShown = 0;
  int32_t verticalRange = 0, verticalPos = 0;
  int32_t horizontalMin = 0, horizontalMax = 0, horizontalPos = 0;
  uint32_t lockStyle = 0;  // the option PreviewLockStyle: 2 guides, 0x400 vertical metrics

  // Classes (RebuildSequence).
  std::vector<uint8_t> classFlagBytes;    // 1 left key, 2 right key, 4 metrics key
  std::vector<uint8_t> baseComponentBits;
  std::vector<uint16_t> glyphClassTable;  // two per glyph, empty while class kerning is off
  EXARRAY<int32_t> classKeys;
  EXARRAY<CLASS_KERNING_FLAGS> classFlagRecords;

  // Related glyphs (CollectRelatedGlyphs).
  EXARRAY<int32_t> leftKeyedClasses, rightKeyedClasses, leftMemberClasses, rightMemberClasses;
  EXARRAY<int32_t> leftClassMembers, rightClassMembers, rightMemberOffsets;
  LONGRECT leftMembersBounds, rightMembersBounds;

  // Caret and selection.
  int32_t caret = -1;
  int32_t caretAfter = 0;
  int32_t caretLine = 0;
  int32_t selectionStart = -1;
  int32_t selectionEnd = -1;
  int32_t keyStepRunning = 0;

  // Drag state.
  int32_t dragging = 0;
  int32_t dragKind = 0;
  int32_t pressX = 0, pressY = 0;  // pressX -200 once the pointer left the 2-pixel dead zone
  int32_t lastX = 0, lastY = 0;
  int32_t panX = 0, panY = 0;
  LAYOUT_ITEM dragSnapshot;
  int16_t grabDx = 0;
  int16_t grabY = 0;
  int32_t movedX = 0, movedY = 0;
  int32_t dragLine = -1;
  int32_t hoverMember = -1;
  CLASS_MENU_TABLE classMenu;
  int32_t dragTarget = -1;  // the guide or line dragged
  int32_t newGuide = 0;
  int32_t tableDrag = 0;
  int32_t tableDragOnTop = 1;
  int32_t panning = 0;

  // Drop state: the item a drop inserts at (-1 replaces the text), after it
  // or before, and whether the marker shows.
  int32_t dropIndex = -1;
  int32_t dropAfter = 0;
  int32_t dropMarkerOn = 0;
  METRICS_PRINT_REQUEST printRequest;

  // The text mode's caret, drawn by the view: created, shown, place.
  int32_t textCaretCreated = 0;
  int32_t textCaretVisible = 0;
  int32_t textCaretX = 0, textCaretY = 0, textCaretHeight = 0;

  // The in-place value field and its row.
  CMetricsEdit editor;
  int32_t editField = EDIT_WIDTH;

  // Bands.
  int32_t tableShown = 1;
  int32_t stripShown = 1;
  int32_t tableOnTop = 1;
  int32_t tableHeight = kTableHeight;
  int32_t tableY = 0;
  int32_t stripHeight = 1;
  int32_t stripY = 0;
  int32_t topMargin = 0;
  int32_t bottomMargin = 0;
  int32_t margins = 0;
  int32_t firstTableColumn = 0;
  int32_t labelRowHeight = 14;

  // Options the frame copies in.
  int32_t markClassKeys = 1;
  int32_t lockDependences = 2;
  int32_t showReferences = 1;
  int32_t processFeatures = 0;
  int32_t wrap = 1;
  int32_t kerningMarks = 1;
  int32_t underline = 0;
  int32_t strikethrough = 0;
  int32_t measurementLine = 0;
  int32_t namesShowUnicode = 0;

 protected:
  void OnSize(UINT type, int32_t cx, int32_t cy);
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void ComputeKerning(GLYPH_SLOT* slots, int32_t count);
  void RebuildClassTables();
  // round(UPM × FitAscender / 1000 × scale y): the first baseline's
  // distance from the top margin (negative).
  int32_t FitAscenderPixels() const;
  int32_t MarkerHit(int32_t index, int32_t x, int32_t y) const;
  bool ClassKernedAndLocked(int32_t index) const;
  void ClipTo(CANVAS& canvas, const RECT& r) const;
  LRESULT NotifyFrame(WPARAM bits, LPARAM record);
  void CaretLeftText();
  void CaretRightText();
  int32_t EndTarget(bool ctrl) const;
  void ScrollPage(bool horizontal, int32_t direction);
  void SaveReferrers(int32_t glyph, int32_t tag);
  void StartDrag(int32_t kind);
  void EndDrag();
  void NotifyProperties();
  void ClassMarkerPress(int32_t part, UINT flags, POINT point);
  void CommitKerning(bool allMasters);
  RECT DragArea(int32_t index) const;
  void InvalidateDragArea(const RECT& before, const RECT& after);
  int32_t* LineValue(int32_t code);
  SHINT* GuideRecord(int32_t index);
  void DrawGuideLine(int32_t y);
  void DrawMetricsLine(int32_t code, int32_t y);
  bool StartLineDrag(POINT point);
  void MoveLineDrag(POINT point);
  WPARAM LineChangeFlags() const;
  void EndLineDrag();
  void RestoreLineDrag();
  void XorDragFrame();
  void MoveTable(int32_t onTop);
  void TableDragMove(POINT point);
  void TableDragEnd();
  void NamesMenu(POINT point);
  int32_t OriginXForPosition(int32_t position) const;
  void ScrollArea(int32_t dx, int32_t dy);
  bool StartPanning(POINT point);
  void PanTo(POINT point);
  void EndPanning();
  void PlaceTextCaret();
  LRESULT PassToFrame(UINT message, WPARAM wparam, LPARAM lparam);
  void ShowModeMenu(POINT screen);
  // The view record of layout and painting: the current master in metrics
  // and kerning mode, else master 0 or the blend.
  VIEWPORT PaintView() const;
  void PaintKerningMarks(CANVAS& canvas) const;
  void PaintGuides(CANVAS& canvas) const;
  void PaintUnderlines(CANVAS& canvas) const;

  int32_t parsed_[kMaxGlyphs + 1];
  int32_t positions_[kMaxGlyphs + 2];
  int32_t positionCount_ = 0;
  bool positionsValid_ = false;
  int32_t editorOldValue_ = 0;
  char typeAhead_[64] = {};
  DWORD lastTyped_ = 0;
  std::unique_ptr<METRICS_FEATURE_REQUEST> featureRequest_;
  KERN_PAIR_INDEX pairIndex_;
  // What the class tables were built from: rebuilt only when it changes.
  uint64_t classSignature_ = 0;
  bool classTablesValid_ = false;
  RECT clientRect_{0, 0, 0, 0};
};

// The metrics text a new metrics window starts with for glyphs taken from
// the active window (at most 16,384): each glyph as the font's cell mode
// writes it: mode 1 its character when the font shows encoding 1 or 2 and
// its cell lies in 32..255; mode 3 the character of its cell in 32..255;
// mode 2 "\" and its first Unicode value in four hexadecimal digits;
// otherwise "/" and its name. A written "\" or "/" is doubled; a value or
// a name is ended by a blank, so that a following character is not read
// as part of it. Glyphs the font lacks are left out.
std::string NewMetricsWindowText(const FONT& font, const int32_t* glyphs, int32_t count);

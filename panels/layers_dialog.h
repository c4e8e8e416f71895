// The Editing Layers panel: what the active glyph window shows (paint
// word), what its tools snap to (snap word) and what they may not touch
// (lock word), as a grid of check boxes with an "all layers" box per
// column, or, compact, as a list of the five editable layers where the
// chosen one is the layer being edited. The main frame floats it in a
// mini frame and keeps it in step with the active glyph window; the panel
// reports every change with QVFRAME_SETSTATE 16 (paint), 17 (snap) and 18
// (lock).
#pragma once
#include <cstdint>
#include <memory>

#include "platform/host/dialog.h"
#include "platform/host/list_view.h"
#include "ui/panel_buttons.h"

class GLYPH;

// The bits the panel manages in each word.
constexpr uint32_t kLayersPaintRows = 0xBDF880;    // the twelve visibility rows
constexpr uint32_t kLayersPaintManaged = 0x04FDF983;  // rows and display toggles
constexpr uint32_t kLayersSnapRows = 0x3FF;
constexpr uint32_t kLayersLockRows = 0x7F7;        // never the grid (0x8)

// Paint, snap and lock bits of the layers the list and the locks name.
constexpr uint32_t kPaintGlyphMetrics = 0x800;
constexpr uint32_t kPaintVerticalMetrics = 0x1000;
constexpr uint32_t kPaintGuidelines = 0x40000;
constexpr uint32_t kPaintHints = 0x10000;
constexpr uint32_t kPaintMask = 0x100000;
constexpr uint32_t kPaintNodes = 0x1;
constexpr uint32_t kLockGuidelines = 0x2;
constexpr uint32_t kLockHints = 0x1;
constexpr uint32_t kLockVerticalMetrics = 0x400;
constexpr uint32_t kLockGlyphMetrics = 0x20;
constexpr uint32_t kLockOutline = 0x10;
constexpr uint32_t kLockComponents = 0x80;
constexpr uint32_t kLockZones = 0x200;
constexpr uint32_t kLockGlobalMask = 0x40;

// The layers of the list.
enum : int32_t { kLayerOutline = 0, kLayerMetrics, kLayerGuides, kLayerHints, kLayerMask, kLayerCount };

// QVFRAME_SETSTATE codes of the words.
constexpr WPARAM kStatePaintWord = 16;
constexpr WPARAM kStateSnapWord = 17;
constexpr WPARAM kStateLockWord = 18;

// The panel's logic over the three words, without controls.
class LAYERS_STATE {
 public:
  enum Column : int32_t { kPaint = 0, kSnap = 1, kLock = 2 };

  uint32_t words[3] = {0, 0, 0};
  // Per column: 0 none of its rows, 1 all, 2 some; and the rows as they
  // were when last mixed.
  int32_t columnState[3] = {0, 0, 0};
  uint32_t mixed[3] = {0, 0, 0};
  int32_t current = -1;  // the layer being edited, -1 before the first choice
  bool autoShown = false;
  bool autoSelect = false;

  static uint32_t Rows(int32_t column);
  // Takes the given words (null: unchanged) and works out their columns.
  void SetFlags(const uint32_t* paint, const uint32_t* snap, const uint32_t* lock);
  void Recompute(int32_t column);
  // The list's check of a layer.
  bool ItemChecked(int32_t layer) const;
  // Step of the list: the current layer after the words or the glyph
  // changed (the mask while the glyph shows its mask; else, when none or
  // the mask was current, the first unlocked layer). True when it changed.
  bool UpdateCurrentLayer(bool maskShown);
  // A column's all-layers box now in `state` (0, 1, 2): its rows become
  // none, all, or the remembered mix (a mix that is none or all flips the
  // rows instead); the column's other bits stay.
  void ClickAll(int32_t column, int32_t state);
  // The user chose the layer in the list. Answers whether the mask was
  // entered or left (the glyph's mask then swaps with its outline).
  bool ChooseLayer(int32_t layer);
  // A list item's check changed: the visibility of its layer, except that
  // the layer being edited stays visible. False when refused.
  bool CheckItem(int32_t layer, bool checked);
  // "Auto select layer": on clears every lock.
  void SetAutoSelect(bool on);
  // A tool asks for a layer: only with automatic selection; no lock
  // changes. True when the current layer changed.
  bool SelectLayer(int32_t layer);

 private:
  void SetBit(int32_t column, uint32_t bit, bool on) {
    words[column] = on ? (words[column] | bit) : (words[column] & ~bit);
  }
};

// The dialog's controls and commands.
constexpr UINT kLayersTemplate = 387;
constexpr int32_t kLayersList = 2038;
constexpr int32_t kLayersExpand = 1768;
constexpr int32_t kLayersAutoSelect = 2245;
constexpr int32_t kLayersAllPaint = 1753;
constexpr int32_t kLayersAllSnap = 1800;
constexpr int32_t kLayersAllLock = 1801;
constexpr int32_t kLayersOutlineLabel = 2129;
constexpr int32_t kLayersMaskLabel = 2130;
constexpr UINT ID_VIEW_EDIT_MASK = 33181;

// A check box of the grid or a display toggle: its word and bit (0: the
// box is always disabled).
struct LAYER_BOX {
  int32_t id;
  int32_t column;
  uint32_t bit;
};
// Every box of the grid and the display toggles, in template order.
const LAYER_BOX* LayerBoxes(int32_t* count);

class EditLayers : public CDialog {
 public:
  explicit EditLayers(CWnd* parent = nullptr);
  ~EditLayers() override;

  // The words from the main frame (null: unchanged): the boxes, the
  // all-layers boxes and the list follow.
  void SetFlags(const uint32_t* paint, const uint32_t* snap, const uint32_t* lock);
  void SelectLayer(int32_t layer);
  const LAYERS_STATE& State() const { return state_; }
  bool IsExpanded() const { return expanded_; }
  // The box's check as shown (0, 1, 2).
  int32_t BoxCheck(int32_t id) const;
  // As the user's actions: a box clicked to the check given; a list item
  // chosen; a list item's check box changed; the expand button.
  void ClickBox(int32_t id, int32_t check);
  void ChooseListItem(int32_t layer);
  void CheckListItem(int32_t layer, bool checked);
  void ToggleExpanded();
  void SetAutoSelect(bool on);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnOK() override {}
  void OnCancel() override {}
  DECLARE_MESSAGE_MAP()

 private:
  void ShowWords();
  void UpdateLayerList();
  void Send(int32_t column);
  void ApplyLayout();
  // The current glyph of the current font, or null.
  GLYPH* CurrentGlyph(int32_t* index, LPARAM* font) const;
  bool MaskShown() const;

  LAYERS_STATE state_;
  bool expanded_ = false;
  int32_t updating_ = 0;
  CListCtrl list_;
  CExpandButton expand_;
};

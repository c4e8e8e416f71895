// The anchors page of the property panel: every anchor of the glyph shown
// in the active glyph window by name and position, one of them picked for
// its position to be typed and its name edited in the list (F2). The
// position shown and written is the view's master's; a view of the blend
// shows blended positions and lets only names change. A change is one
// undo step of the glyph, and nothing is written while the anchors layer
// is locked.
#pragma once
#include <cstdint>
#include <string>

#include "panels/property_panel.h"
#include "platform/host/list_view.h"

constexpr UINT kAnchorsPageTemplate = 27311;
constexpr int32_t kAnchorsLabel = 1890;
constexpr int32_t kAnchorsList = 1891;
constexpr int32_t kAnchorX = 1141;
constexpr int32_t kAnchorY = 1142;
constexpr int32_t kAnchorXSpin = 1164;
constexpr int32_t kAnchorYSpin = 1165;

// The anchor list: F2 edits the name of the focused row; Enter is left to
// the page.
class CAnchorListCtrl : public CListCtrl {
 public:
  // True when the key was taken.
  bool HandleKey(UINT key);
};

class CPropAnchors : public CParentProperty {
 public:
  CPropAnchors();

  void Load(CEditFrame* frame, int32_t index, int32_t direction) override;
  void Apply(CEditFrame* frame, int32_t direction) override;
  // Enter: the anchor is written, the focus stays in the page.
  void Commit() override;
  BOOL PreTranslateMessage(MSG* message) override;

  // Makes anchor a the glyph's current element (writing the page into the
  // anchor current before first) and shows its position; -1 disables the
  // position fields.
  void SelectAnchor(int32_t a);
  // Writes the name of the anchor's row and the typed position into the
  // glyph's current anchor; true when the glyph changed.
  bool ApplyAnchor();
  // The selected row's position cell shows the typed position.
  void PreviewPosition();

  // The fields and the current anchor's name cell as last filled or
  // applied: the page writes only what was typed since (a page refilled
  // after an undo writes nothing back).
  struct FIELDS {
    std::string x, y, name;
    bool operator==(const FIELDS&) const = default;
  };
  FIELDS Capture(int32_t a) const;
  FIELDS settled;

  CAnchorListCtrl list;
  CEditFrame* frame = nullptr;  // the glyph window of the last Load
  bool loading = true;
  int32_t anchor_x = 0;
  int32_t anchor_y = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnEndLabelEdit(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  // The row carrying anchor a, or -1.
  int32_t RowOf(int32_t a) const;
  // The page's frame while it is still the active glyph window, else null.
  CEditFrame* LiveFrame() const;
};

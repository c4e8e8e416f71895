// CAddPairs: the Add Kerning Pairs dialog. The user types or loads pairs
// (pair_list.h); they show at once in a strip that can be dragged sideways
// (CKerningPairsPreview). The dialog changes nothing in the font: the
// caller takes `pairs` after OK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/dialog.h"
#include "platform/host/wnd.h"
#include "ui/qv_buttons.h"
#include "views/metrics/pair_list.h"

class FONT;
class CAddPairs;

// The strip's new scroll offset after a drag by dx: never right of its
// start (0), never so far left that the end leaves the window's right
// edge (-range); a range of 0 or less does not scroll.
int32_t DragStripOffset(int32_t offset, int32_t dx, int32_t range);

class CKerningPairsPreview : public CWnd {
 public:
  static constexpr int32_t kId = 2003;
  explicit CKerningPairsPreview(CAddPairs* owner) : owner_(owner) {}

  int32_t scrollOffset = 0;  // never above 0
  int32_t scrollRange = 0;   // set at each paint
  bool dragging = false;
  int32_t lastX = 0;

  // The drag steps, as the mouse gives them.
  void BeginDrag(int32_t x);
  void DragTo(int32_t x);
  void EndDrag();

 protected:
  void OnPaint();
  void OnLButtonDown(UINT keys, POINT point);
  void OnMouseMove(UINT keys, POINT point);
  void OnLButtonUp(UINT keys, POINT point);
  DECLARE_MESSAGE_MAP()

 private:
  CAddPairs* owner_;
};

class CAddPairs : public CDialog {
 public:
  static constexpr UINT kTemplate = 27445;
  enum : int32_t { kText = 1532, kOpen = 2096, kPlaceholder = 1674 };
  explicit CAddPairs(CWnd* parent = nullptr);

  FONT* font = nullptr;  // borrowed; none: nothing is parsed
  std::vector<ADDED_PAIR> pairs;
  std::string text;

  // Parses the edit's text into pairs and repaints the strip.
  void Parse();
  // Loads a pair list file into the text and parses it; false (text empty)
  // when it cannot be read.
  bool LoadPairList(const std::string& path);
  CKerningPairsPreview& Preview() { return preview_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnTextChange();
  void OnOpen();
  DECLARE_MESSAGE_MAP()

 private:
  CKerningPairsPreview preview_;
  CQVButton open_;
};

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
#include "views/metrics/drag_strip.h"
#include "views/metrics/pair_list.h"

class FONT;
class CAddPairs;

class CKerningPairsPreview : public CDragStrip {
 public:
  explicit CKerningPairsPreview(CAddPairs* owner) : owner_(owner) {}

 protected:
  void OnPaint();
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

// "Expand Kerning": the options of turning class kerning into plain pairs
// (which code pages or encodings the glyphs must come from, whether the
// existing pairs stay, a limit on the pairs). The choices are one set for
// the whole run, shared by every caller; the expansion is the caller's.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/host/dialog.h"
#include "ui/option_tree.h"

struct EXPAND_KERNING_OPTIONS {
  int32_t restrict_ = 0;  // only glyphs of the chosen sources
  int32_t keep = 0;       // existing pairs stay
  int32_t limit_on = 0;
  uint32_t limit = 0;
  // Chosen sources: 0 the cmap (1,0) table, 1 the font window's current
  // code page, 2 + i loaded code page i, 10000 + i loaded encoding file i.
  std::vector<int32_t> sources;
  // Handed to the expansion: 0x2 restrict, 0x4 source 0, 0x8 source 1,
  // 0x10 limit, 0x20 keep.
  int32_t flags = 0;

  // The start-up state from the stored options word and count.
  static EXPAND_KERNING_OPTIONS FromOptions(int32_t storedFlags, int32_t count);
};

// The run's options, taken from the options at first use.
EXPAND_KERNING_OPTIONS& ExpandKerningOptions();

class CMsgExpandKerning : public CDialog {
 public:
  static constexpr UINT kTemplate = 27451;
  enum : int32_t { kRestrict = 1473, kTree = 1722, kKeep = 1475, kLimitOn = 1474, kLimit = 2206 };
  static constexpr int32_t kEncodingBase = 10000;

  explicit CMsgExpandKerning(CWnd* parent = nullptr);

  std::vector<int32_t> chosen;  // the codes the last "Expand" collected

  CCustomTreeCtrl& Tree() { return tree_; }
  // The tree item of a source code (null when it has none).
  HTREEITEM ItemOf(int32_t code) const;
  void UpdateEnabling();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnBoxClicked();
  void OnTreeSelection(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void Collect(int32_t code);
  CCustomTreeCtrl tree_;
  std::vector<std::pair<HTREEITEM, int32_t>> codes_;
};

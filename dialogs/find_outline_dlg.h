// "Find Outline" (CFindDialog, template 358): finds a piece of outline, a
// run of nodes with their shapes, in the glyphs of a font wherever it lies,
// and replaces the selected run with another piece. The pieces come from
// the current glyph's selection or the clipboard. Glyphs are compared by
// their outline signatures (outline/contours/outline_fragments.h) on a
// 2-unit grid, the piece's first node left out, so that a search is a
// substring search.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/dialog.h"
#include "ui/qv_buttons.h"
#include "ui/sample_window.h"

class CONTOUR;
class FONT;
class GLYPH;

constexpr UINT IDD_FIND_OUTLINE = 358;
constexpr int32_t IDC_FIND_OUTLINE_REPLACE = 1706;
constexpr int32_t IDC_FIND_OUTLINE_REPLACE_FIND = 1708;
constexpr int32_t IDC_FIND_OUTLINE_PATTERN_PASTE = 1709;
constexpr int32_t IDC_FIND_OUTLINE_PATTERN_TAKE = 1710;
constexpr int32_t IDC_FIND_OUTLINE_REPLACEMENT_PASTE = 1711;
constexpr int32_t IDC_FIND_OUTLINE_REPLACEMENT_TAKE = 1712;
constexpr int32_t IDC_FIND_OUTLINE_PATTERN_SAMPLE = 1713;
constexpr int32_t IDC_FIND_OUTLINE_REPLACEMENT_SAMPLE = 1714;
constexpr int32_t IDC_FIND_OUTLINE_LOCAL = 1716;
constexpr int32_t IDC_FIND_OUTLINE_SELECT = 235;
constexpr int32_t IDC_FIND_OUTLINE_MARK = 4;

// The searches of the dialog, apart from its window.
class OUTLINE_FINDER {
 public:
  // The grid the signatures are quantised to.
  static constexpr int32_t kGrid = 2;
  // The answer of FindInFollowing when the walk was cancelled.
  static constexpr int32_t kCancelled = -2;
  // Asked every so many glyphs of a walk with (visited, total); false stops it.
  using KEEP_GOING = std::function<bool(int32_t, int32_t)>;
  static constexpr int32_t kReportEvery = 64;

  // The pattern's signature from its second node on; none for fewer than
  // two nodes.
  void SetPattern(const CONTOUR* pattern);
  bool HasPattern() const { return !text_.empty(); }
  const std::string& PatternText() const { return text_; }

  // 1: the next occurrence, after the selected one when there is a
  // selection (from the start with fromStart), is selected alone; 0: none
  // (the selection stays); -1: no pattern. With wrap a search begun after
  // a selection goes round to the glyph's start.
  int32_t SearchGlyph(GLYPH* glyph, bool wrap, bool fromStart = false) const;
  // 1 when the pattern occurs in the glyph, 0 when not or the glyph has no
  // nodes, -1 without a pattern.
  int32_t Contains(const GLYPH* glyph) const;
  // The glyphs after `current` (every glyph from 0 when it is -1), wrapping
  // after the last and stopping before `current`, are searched from their
  // start; the first that holds the pattern gets it selected and is
  // answered. -1 when none does, kCancelled when keepGoing stopped the walk
  // (nothing changed then).
  int32_t FindInFollowing(FONT* font, int32_t current, const KEEP_GOING& keepGoing) const;

 private:
  std::string text_;
  int32_t nodes_ = 0;
};

// Puts the first selected run of `source` into `piece` (its master count
// taken) and moves it so that its box on master 0 starts at x = 0, the
// advance of master 0 becoming the box's width. False, nothing changed,
// when the source has no run of two selected nodes.
bool TakeOutlinePiece(GLYPH& piece, const CONTOUR* source);

// Replaces the glyph's selected run by the replacement as one undo step of
// glyph `index` (QVGLYPH_SAVEUNDO, then QVGLYPH_UPDATE to the main window).
// A selection in several contours is refused before any undo point, with a
// message; false then and for a glyph without a selection or of another
// master count.
bool ReplaceOutlineSelection(FONT* font, int32_t index, const GLYPH* replacement);

class CFindDialog : public CDialog {
 public:
  explicit CFindDialog(CWnd* parent = nullptr);
  ~CFindDialog() override;

  void SetFont(FONT* newFont) { font_ = newFont; }
  const GLYPH& Pattern() const { return *pattern_; }
  const GLYPH& Replacement() const { return *replacement_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnPatternTake();
  void OnPatternPaste();
  void OnReplacementTake();
  void OnReplacementPaste();
  void OnReplace();
  void OnReplaceAndFind();
  void OnSelectGlyphs();
  void OnMarkGlyphs();
  DECLARE_MESSAGE_MAP()

 private:
  int32_t CurrentIndex() const;
  GLYPH* CurrentGlyph() const;
  void ReadControls();
  void UpdateButtons();
  void Take(GLYPH& piece, CSampleWnd& sample, const CONTOUR* source);
  // Every glyph's Contains answer, under the progress window; false when
  // cancelled.
  bool ContainingGlyphs(std::vector<uint8_t>& found);

  FONT* font_ = nullptr;
  std::unique_ptr<GLYPH> pattern_;
  std::unique_ptr<GLYPH> replacement_;
  OUTLINE_FINDER finder_;
  bool local_ = false;
  CSampleWnd pattern_sample_;
  CSampleWnd replacement_sample_;
  CQVButton buttons_[6];
};

// COneAction: one action applied to the glyphs chosen in the active window,
// without building a program. The user picks one of the action prototypes
// in a tree (each labelled with its current parameters), sets its
// parameters on its page and presses OK; the prototypes keep those
// parameters, which is what "Repeat Action" applies again later through
// ApplyToGlyphs on a dialog that is never shown.
//
// The glyphs are run through RunActions, so an application is one undo
// step (or, past the runner's limit, asked for and not undoable).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/dialog.h"
#include "platform/host/tree_view.h"

class FONT;

// The prototype the last OK applied; -1 at start and after a Cancel.
int32_t& LastAppliedAction();

class COneAction : public CDialog {
 public:
  static constexpr UINT kTemplate = 539;
  static constexpr int32_t kMasterLabel = 1432;
  static constexpr int32_t kMasterList = 1411;
  static constexpr int32_t kSelectLabel = 1944;
  static constexpr int32_t kTree = 1599;
  static constexpr int32_t kCurrentLabel = 1945;
  static constexpr int32_t kCurrentText = 1409;
  static constexpr int32_t kEntireFont = 2069;

  // Takes the current font and its index from the main window and makes
  // this dialog the owner of every prototype.
  explicit COneAction(CWnd* parent);
  ~COneAction() override;

  // The target, set by the caller before use. A font window gives a cell
  // range (and its selection; none: every cell of the range), a glyph or
  // metrics window its current glyph.
  int32_t firstCell = -1;
  int32_t lastCell = -1;
  int32_t currentGlyph = -1;
  const std::vector<uint32_t>* selection = nullptr;
  bool leaveMaskEditing = false;
  // 0 every master, m + 1 master m.
  int32_t masterChoice = 0;
  bool entireFont = false;

  FONT* font = nullptr;
  int32_t fontIndex = -1;

  // Applies prototype `index` to the chosen glyphs; the confirmation and
  // the progress window go over `parent`. Nothing for a negative index, no
  // font or no glyph. False when the user declined the question.
  bool ApplyToGlyphs(CWnd* parent, int32_t index);
  // The controls into the members; with a chosen prototype whose page
  // exists, the page into the prototype, and with `relabel` its tree item
  // shows its new description.
  void CommitPage(bool relabel);
  // Prototype i's item takes its description; its page is hidden (its
  // values kept in the prototype).
  void LeaveAction(int32_t index);

  // The tree item of a prototype (null before the dialog opens).
  HTREEITEM ItemOf(int32_t index) const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnSelectionChanged(NMHDR* header, LRESULT* result);
  LRESULT OnPageNotify(WPARAM wparam, LPARAM lparam);

 private:
  class CActionTree;
  void FillTree();
  void ShowChosen();
  void HideChosenPage();
  std::string DescriptionOf(int32_t index) const;

  std::unique_ptr<CActionTree> tree_;
  std::vector<HTREEITEM> items_;
  std::string current_;
  HFONT bold_ = nullptr;
  DECLARE_MESSAGE_MAP()
};

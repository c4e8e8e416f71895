// The base of every page of the Options dialog: which options record the
// page edits, the template it is made from, and the flow of the record's
// values into the page's controls and back.
//
// The dialog calls, in this order: construction (before any window), the
// record pointer; on first show the window from the template and
// OnInitDialog (the page's set-up, OptionsToControls, members into
// controls); on later shows OptionsToControls then members into controls;
// on leaving controls into members with validation and only on success
// ControlsToOptions; on a commit (OK, Apply, export) controls into members
// then ControlsToOptions whatever the validation gave; after a successful
// commit on OK and Apply OnOptionsApplied on every page with a window; on
// import and reset the record pointer again, then OptionsToControls and
// members into controls. Without a record the page neither reads nor
// writes. Enter inside a page is the dialog's OK, Escape its Cancel.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "dialogs/options/option_bindings.h"
#include "platform/host/ddx.h"
#include "ui/option_tree.h"
#include "ui/panel_dialog.h"
#include "ui/qv_buttons.h"

class OPTIONS;

// The hidden static of every page template that holds the page's heading.
constexpr int32_t kPrefPageHeading = 1922;

class CPref_Core : public CPanelDlg {
 public:
  CPref_Core(UINT templateId, CWnd* parent);

  OPTIONS* m_options = nullptr;  // not owned
  UINT m_templateId;

  virtual void OptionsToControls() {}
  virtual void OnOptionsApplied() {}
  virtual void ControlsToOptions() {}

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* message) override;
};

// A page whose controls are the binding table's rows of its page id: one
// member per row, moved by the table's conversions. Pages with more to do
// override the hooks and call the base. Colour rows get their colour
// buttons here; tree and check-list rows are the items the page registers
// (AddTreeItem, AddListEntry).
class CPref_Table : public CPref_Core {
 public:
  // The option tree and the check list of the pages that have one.
  static constexpr int32_t kOptionTree = 1936;
  static constexpr int32_t kCheckList = 1936;

  CPref_Table(int32_t pageId, UINT templateId, CWnd* parent);
  ~CPref_Table() override;

  int32_t PageId() const { return pageId_; }
  // The member of a check box, number or list row; of a text row.
  int32_t& Value(int32_t control) { return values_[control]; }
  std::string& TextValue(int32_t control) { return texts_[control]; }

  void OptionsToControls() override;
  void ControlsToOptions() override;

  // The tree item or list entry of a row (by its text's id); null or -1.
  HTREEITEM TreeItemOf(int32_t textId) const;
  int32_t ListEntryOf(int32_t textId) const;
  CCustomTreeCtrl& OptionTree() { return tree_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // After the members changed from the record, or before and after they go
  // into it.
  virtual void AfterOptionsToMembers() {}
  virtual void BeforeMembersToOptions() {}
  virtual void AfterMembersToOptions() {}
  // Makes the option tree's check item of a tree row under `parent`.
  HTREEITEM AddTreeItem(HTREEITEM parent, int32_t textId);
  // Appends the check list's entry of a list row.
  void AddListEntry(int32_t textId);
  // Enables the page's controls as its members say (after each transfer
  // into the controls).
  virtual void UpdateEnabling() {}
  void Enable(int32_t control, bool on);

 private:
  int32_t pageId_;
  std::map<int32_t, int32_t> values_;
  std::map<int32_t, std::string> texts_;
  std::map<int32_t, std::unique_ptr<CQVColorButton>> colors_;
  CCustomTreeCtrl tree_;
  std::map<int32_t, HTREEITEM> treeItems_;
  std::map<int32_t, int32_t> listEntries_;
};

// The text of the colour palettes' "Other..." entry.
constexpr uint32_t kStringOtherColor = 64826;

// "Kerning Information": the kerning pairs of a font as numbers, one
// master at a time. The list is an owner-data list: the dialog's own row
// table (left glyph and pair index, in the shown order) is the list, which
// holds only its count and asks for the texts of the rows it shows, so any
// glyph count works and a list of tens of thousands of pairs fills and
// sorts at once. Edits go into the font pair by pair, each one step of
// the metrics undo chain (typing a value into one pair is one step); OK
// removes the pairs that are 0 in every master and, on request,
// duplicated pairs, as one step over all the glyphs it changes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/dialog.h"
#include "platform/host/list_view.h"

class FONT;
class GLYPH;

class CKerningDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 338;
  enum : int32_t {
    kMasterLabel = 1610,
    kMaster = 1609,
    kList = 1607,
    kLeftName = 1655,
    kLeftCombo = 1617,
    kRightCombo = 1614,
    kValue = 1615,
    kSpin = 1616,
    kAdd = 1613,
    kDelete = 1612,
    kDeleteAll = 1608,
    kFirstCount = 1222,
    kSecondCount = 1223,
    kTotal = 1224,
    kCurrentOnly = 1656,
  };
  // The most glyph names each glyph combo lists; others are typed.
  static constexpr int32_t kComboNames = 500;

  explicit CKerningDialog(CWnd* parent = nullptr);

  // Set by the opener before the run.
  FONT* font = nullptr;
  int32_t current = -1;  // the current glyph at opening, -1 none
  int32_t master = 0;
  // The left glyph the dialog had last (read by the opener after the run).
  int32_t left = -1;
  int32_t right = -1;
  int32_t pair = -1;
  int32_t item = -1;
  int32_t value = 0;  // the value field

  // The check box's state, kept from one opening to the next in a run.
  static int32_t& CurrentOnly();

  CListCtrl& List() { return list_; }
  // Left glyph and pair index of a list row; {-1, -1} for none.
  struct ROW {
    int32_t left;
    int32_t pair;
  };
  ROW RowOf(int32_t listItem) const;
  // Whether a glyph's name is offered in the glyph combos.
  static bool Listable(const char* name);

  // The value field's text read as a kerning value: false for a text that
  // is no integer; a value outside the 16-bit range is clamped and
  // `clamped` set.
  static bool ParseValue(const std::string& text, int32_t* out, bool* clamped);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 public:
  // The controls' handlers (also driven by the tests).
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnColumnClick(NMHDR* header, LRESULT* result);
  void OnGetText(NMHDR* header, LRESULT* result);
  void OnValueChanged();
  void OnAddPair();
  void OnDeletePair();
  void OnMasterChanged();
  void OnCurrentGlyphOnly();
  void OnLeftEdit();
  void OnLeftSelect();
  void OnRightEdit();
  void OnRightSelect();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  GLYPH* Glyph(int32_t index) const;
  int32_t EffectiveLeft() const;
  int16_t* Values(int32_t left, int32_t pair) const;
  int32_t ValueOf(int32_t left, int32_t pair) const;
  void FillList();
  void SortList(int32_t column);
  int32_t InsertRow(int32_t at, int32_t left, int32_t pair);
  int32_t FindItem(int32_t left, int32_t pair) const;
  void SelectItem(int32_t index);
  void UpdateCounts();
  void ShowPair(bool updateRightCombo);
  // The left glyph's name in the name field and, unless only the current
  // glyph's pairs are listed, in the left combo box.
  void ShowLeftName();
  void UpdateControls();
  void SetLeftGlyph(const std::string& name);
  void SetRightGlyph(const std::string& name);
  void ShowValue();
  // The glyph's state before an edit, a step of the metrics undo chain
  // (joining the group when not 0).
  void SaveUndo(int32_t glyph, int32_t group);
  void Touched(int32_t glyph);
  std::string ComboText(int32_t id) const;
  int32_t RightOf(const ROW& row) const;

  CListCtrl list_;
  std::vector<ROW> rows_;  // the list's rows, in the order shown
  std::vector<int32_t> nameRank_;  // per glyph, its name's place in name order (SortList)
  std::string text_;       // a shown row text, kept while the list copies it
  ROW typing_{-1, -1};     // the pair whose value is being typed (one undo step)
  int32_t typingMaster_ = -1;
  int32_t sortColumn_ = 0;
  int32_t suppress_ = 0;
  int32_t initialised_ = 0;
  int32_t showing_ = 0;
};

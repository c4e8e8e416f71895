// "Find Glyph" (CGetGlyphDlg, template 322): the glyphs of one font that
// meet a criterion (name, code, character, Unicode value, width, bottom,
// top, components, glyph index) and a relation, listed sorted (600 rows at
// most), one chosen. The main frame's Find also creates the sought glyph
// when none is chosen and the create box is on; the action buttons select
// the found glyphs in the font window or mark them red.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/dialog.h"
#include "platform/host/list_view.h"
#include "ui/qv_buttons.h"

class FONT;

constexpr UINT IDD_FIND_GLYPH = 322;
constexpr int32_t IDC_FIND_CRITERION = 1521;
constexpr int32_t IDC_FIND_RELATION = 1679;
constexpr int32_t IDC_FIND_TEXT = 1522;
constexpr int32_t IDC_FIND_NUMBER = 1678;
constexpr int32_t IDC_FIND_LIST = 1680;
constexpr int32_t IDC_FIND_STATUS = 1959;
constexpr int32_t IDC_FIND_CREATE = 1651;
constexpr int32_t IDC_FIND_SELECT = 235;
constexpr int32_t IDC_FIND_MARK = 4;

enum FIND_CRITERION : int32_t {
  FIND_NAME = 0,
  FIND_CODE = 1,
  FIND_CHARACTER = 2,
  FIND_UNICODE = 3,
  FIND_WIDTH = 4,
  FIND_BOTTOM = 5,
  FIND_TOP = 6,
  FIND_COMPONENTS = 7,
  FIND_INDEX = 8,
};

// The criterion and relation, kept for the whole run.
struct FIND_GLYPH_SETTINGS {
  int32_t criterion = FIND_NAME;
  int32_t relation = 0;
};
FIND_GLYPH_SETTINGS& FindGlyphSettings();

// The relations a criterion offers (string ids, in list order).
std::vector<uint32_t> FindRelations(int32_t criterion);

struct FIND_RESULT {
  std::vector<int32_t> glyphs;
  std::vector<int32_t> values;
  int32_t sought = 0xffff;  // the Unicode value sought, 0xffff when none
};

// The search of the dialog: every glyph the acceptor lets in that meets the
// criterion, sorted (by name for names, by value for criteria 3 to 8, by
// index for codes). Criteria 0-3 read text, 4-8 number; a text that is no
// number for codes and Unicode values finds nothing.
FIND_RESULT SearchGlyphs(const FONT* font, int32_t criterion, int32_t relation, const std::string& text,
                         int32_t number, const std::function<bool(int32_t)>& accept = nullptr);

// The glyph the main frame's Find makes for an entry that found nothing
// (criteria 0 to 3): named, given its Unicode value, or built from
// components when the option ChartGenerate is on. Null when the text gives
// no name or value (the caller reports it).
class GLYPH;
GLYPH* MakeSoughtGlyph(const FONT* font, int32_t criterion, const std::string& text);

class CGetGlyphDlg : public CDialog {
 public:
  static constexpr int32_t kMaxRows = 600;
  explicit CGetGlyphDlg(CWnd* parent = nullptr);

  FONT* font = nullptr;  // not owned
  int32_t font_index = -1;
  int32_t result = -1;
  std::string caption;
  bool no_create = false;
  bool actions = false;
  bool m_create = false;
  std::string m_text;
  int32_t m_number = 0;
  const FIND_RESULT& Found() const { return found_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnTextChange();
  void OnNumberChange();
  void OnCriterionChange();
  void OnRelationChange();
  void OnCreateClicked();
  void OnSelectFound();
  void OnMarkFound();
  DECLARE_MESSAGE_MAP()

 private:
  void FillRelations();
  void ShowCriterionControls();
  void Refresh();
  void UpdateButtons();
  int32_t SelectedGlyph() const;

  FIND_RESULT found_;
  CQVButton select_button_;
  CQVButton mark_button_;
  bool filling_ = false;
};

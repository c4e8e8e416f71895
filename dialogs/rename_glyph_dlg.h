// "Rename Glyph" (CRenameGlyph, template 559): a new name and new Unicode
// values for one glyph, refused while another glyph has them unless
// replacing is allowed; the name can come from the values and the values
// from the name through the name table, and the glyph can be renamed in the
// class definitions and the feature code too. "Rename Next Glyph" applies
// and goes on to the next glyph. The dialog does its work itself.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/dialog.h"
#include "ui/qv_buttons.h"

class FONT;

constexpr UINT IDD_RENAME_GLYPH = 559;
constexpr int32_t IDC_RENAME_CURRENT_NAME = 1523;
constexpr int32_t IDC_RENAME_CURRENT_UNICODE = 1524;
constexpr int32_t IDC_RENAME_NAME = 1532;
constexpr int32_t IDC_RENAME_UNICODE = 1533;
constexpr int32_t IDC_RENAME_NAME_FROM_UNICODE = 1583;
constexpr int32_t IDC_RENAME_UNICODE_FROM_NAME = 1584;
constexpr int32_t IDC_RENAME_REPLACE = 1581;
constexpr int32_t IDC_RENAME_KEEP = 1582;
constexpr int32_t IDC_RENAME_CLASSES = 1969;
constexpr int32_t IDC_RENAME_FEATURES = 1970;
constexpr int32_t IDC_RENAME_NEXT = 1596;

// The dialog's settings, kept for the whole run.
struct RENAME_GLYPH_SETTINGS {
  bool replaceExisting = false;
  bool keepReplaced = true;
  bool inClasses = false;
  bool inFeatures = false;
};
RENAME_GLYPH_SETTINGS& RenameGlyphSettings();

// Hexadecimal values apart by blanks, commas or semicolons, from at most
// 511 characters: pieces that are no number are skipped, a value is taken
// once, at most 64 values.
std::vector<int32_t> ParseUnicodeList(const std::string& text);
// "%.4X" values apart by single blanks.
std::string UnicodeListText(const std::vector<int32_t>& values);

class CRenameGlyph : public CDialog {
 public:
  explicit CRenameGlyph(CWnd* parent = nullptr);

  FONT* font = nullptr;  // not owned
  int32_t font_index = -1;
  int32_t glyph_index = -1;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnEditChange();
  void OnNameFromUnicode();
  void OnUnicodeFromName();
  void OnRenameNext();
  DECLARE_MESSAGE_MAP()

 private:
  void ReadControls();
  void LoadFields();
  void Validate();
  bool InputValid() const;
  // Renames the glyph as the fields and settings say; false when nothing
  // could be done.
  bool Apply();

  std::string current_name_;
  std::string new_name_;
  std::string new_unicodes_;
  CQVButton name_button_;
  CQVButton unicode_button_;
  bool filling_ = false;
};

// The base of every page of the Font Info dialog: which font the page
// edits, the template it is made from, the flow of the font's values into
// the page's controls and back, the names check with its report, the copy
// of the page's values from another font, and what Enter, Escape and
// Ctrl+Tab do inside a page.
//
// The dialog calls, in this order: construction (before any window), the
// font pointer; on first show the window from the template and
// OnInitDialog (the page's set-up, FontToControls, members into controls);
// on later shows FontToControls then members into controls; on leaving
// controls into members with validation and only on success ControlsToFont
// and OnPageHidden; on a commit controls into members then ControlsToFont
// whatever the validation gave. FontToControls and ControlsToFont do
// nothing without a font.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/ddx.h"
#include "ui/panel_dialog.h"
#include "ui/qv_buttons.h"

class FONT;

// The commands a page posts to its dialog for Ctrl+Tab and Ctrl+Shift+Tab.
constexpr UINT kFontInfoNextPage = 1949;
constexpr UINT kFontInfoPreviousPage = 1950;
// The hidden static of every page template that holds the page's heading.
constexpr int32_t kFontInfoPageHeading = 1922;

class CTTO_Core : public CPanelDlg {
 public:
  CTTO_Core(UINT templateId, CWnd* parent);

  FONT* m_font = nullptr;  // not owned
  UINT m_templateId;

  virtual void OnPageHidden() {}
  // The page's problems, one line each ending in "\r\n"; nonzero when there
  // is anything to report.
  virtual int32_t CheckValues(std::string& text);
  virtual void FixValues() {}
  // The check-and-fix flow: the report and its Fix, or the no-problems
  // answer.
  void ValidatePage();
  virtual void FontToControls() {}
  virtual void ControlsToFont() {}
  // Copies the page's part of `other` into the page's font by the page's
  // own means; nonzero when it did (0: the dialog copies through the
  // page's members).
  virtual int32_t CopyFromFont(FONT* other, int32_t refresh);

 protected:
  BOOL OnInitDialog() override;
  // Per-master pages: the master list of combo `comboId` (one disabled
  // "single master" row for a font of one master), the first chosen.
  void FillMasterList(int32_t comboId);
  // Moves a per-master page to the master chosen in combo `comboId`: the
  // shown values are read and stored for `master` first; a refused field
  // keeps the page, and the combo, on its master.
  void ChooseMaster(int32_t comboId, int32_t& master);
  // Reads the shown values into the page's members; false when a field
  // was refused.
  virtual bool ReadShownValues() { return UpdateData(TRUE) != FALSE; }
  // Enter inside a page is the dialog's OK, Escape its Cancel.
  void OnOK() override;
  void OnCancel() override;
};

// Data exchange of a whole-number field between lo and hi that takes
// arithmetic: on saving, text that does not read, an expression that fails
// and a value out of range are refused with a message naming the field
// (string nameId), the field focused and the member unchanged.
void DDX_FieldInt(CDataExchange* dx, int32_t id, int32_t& value, int32_t lo, int32_t hi, uint32_t nameId);
// The same with the field's name given as text (fields of a numbered row).
void DDX_FieldIntNamed(CDataExchange* dx, int32_t id, int32_t& value, int32_t lo, int32_t hi,
                       const std::string& name);
// Model texts from a field: trailing characters below 32 dropped, an empty
// result leaving the member unset.
void StoreFieldText(char** member, const std::string& text);
std::string FieldTextOf(const char* member);

// The small picture buttons of a page or window: each made as a CQVButton
// over the template's push button, showing a bitmap resource.
class CPictureButtons {
 public:
  struct ITEM {
    int32_t id;
    UINT bitmap;
  };
  // Before the window is made.
  void Use(CDialog& dialog, std::initializer_list<ITEM> items);
  // Once it is made: the pictures.
  void Show();

 private:
  std::vector<ITEM> items_;
  std::vector<std::unique_ptr<CQVButton>> buttons_;
};

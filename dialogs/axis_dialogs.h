// The dialogs that define, rename and remove the axes of a multiple-master
// font. They only collect names and positions; the commands change the
// font (axis_commands.h).
#pragma once

#include <cstdint>
#include <string>

#include "model/font/mm_design_space.h"
#include "platform/gdi/gdi.h"
#include "platform/host/dialog.h"

class FONT;

// The short name proposed for an axis name typed or chosen (its first 63
// characters count).
std::string ProposedShortName(const std::string& fullName);

// Makes `to` a copy of `from`, axis short names and types included.
void CopyDesignSpaceWithNames(MM_DESIGN_SPACE& to, const MM_DESIGN_SPACE& from);

// The bold version of a dialog's font on its headings 1944-1946.
class CBoldHeadings {
 public:
  ~CBoldHeadings();
  void Apply(CDialog& dialog);

 private:
  HFONT bold_ = nullptr;
};

// Define New Axis: full name, short name, type, and whether hints become
// links first.
class CAddAxisDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 519;
  enum : int32_t { kFullName = 1312, kShortName = 1310, kRecalcShort = 1311, kType = 1313, kRecalcType = 1314,
                   kConvertHints = 1638 };
  explicit CAddAxisDlg(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}
  void SetFont(FONT* font) { font_ = font; }

  std::string fullName, shortName, type;
  int32_t convertHints = 1;

  // The proposal from the full name: its short name, and the first type
  // entry that begins with it.
  void FillFromFullName();
  void UpdateButtons();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnFieldsChanged();
  void OnFullNameChosen();
  void OnFullNameTyped();
  void OnRecalcShort();
  void OnRecalcType();
  DECLARE_MESSAGE_MAP()

 private:
  void ReadFields();
  // Fills the fields; their notifications meanwhile are not edits.
  void ShowFields();
  FONT* font_ = nullptr;
  CBoldHeadings headings_;
  bool filling_ = false;
};

// Modify Axis Names: the names of every axis, edited in a working copy of
// the design space that the command puts into the font.
class CEditAxisDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 521;
  enum : int32_t { kAxisList = 1321, kLabel = 1322, kFullName = 1316, kRecalc = 1324, kShortName = 1317,
                   kType = 1323, kStore = 1320 };
  explicit CEditAxisDlg(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}
  // Also copies the font's design space into the dialog.
  void SetFont(FONT* font);

  MM_DESIGN_SPACE working;
  int32_t changed = 0;
  std::string fullName, shortName, type;
  int32_t CurrentAxis() const { return axis_; }

  void LoadAxis();
  void StoreAxis();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnAxisChange();
  void OnFieldsChanged();
  void OnRecalc();
  void OnStore();
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateButtons();
  void ReadFields() { UpdateData(TRUE); }
  void ShowFields();
  FONT* font_ = nullptr;
  int32_t axis_ = -1;
  CBoldHeadings headings_;
  bool filling_ = false;
};

// Remove Axis: which axis, and the position on it where the remaining
// masters are blended.
class CRemoveAxisDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 518;
  enum : int32_t { kAxisList = 1303, kSelected = 1308, kPrompt = 1314, kBar = 1304, kStart = 1305, kEnd = 1306,
                   kPosition = 1315, kMasters = 1309 };
  explicit CRemoveAxisDlg(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}
  void SetFont(FONT* font) { font_ = font; }

  int32_t GetAxis() const { return axis_; }
  // The position through the chosen axis's map (extrapolated past its
  // ends); 0 without a font or axis.
  double GetNormalizedPosition() const;

  int32_t start = 0, end = 0, position = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnAxisChange();
  void OnPositionTyped();
  void OnHScroll(UINT code, UINT pos, CWnd* bar);
  DECLARE_MESSAGE_MAP()

 private:
  void EnableChoice(bool on);
  void ShowPosition(int32_t value, bool field);
  FONT* font_ = nullptr;
  int32_t axis_ = -1;
  CBoldHeadings headings_;
};

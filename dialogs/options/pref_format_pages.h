// The Options pages of the audit, the optimiser, opening and generating
// fonts, kerning export, the tracer, the user's folders and the glyph-name
// table. Each moves its options through the binding table
// (option_bindings.h); the code here is what a page does beyond the table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/options/name_tables.h"
#include "dialogs/options/pref_page.h"
#include "ui/qv_buttons.h"
#include "ui/static_ex.h"

// OpenType class code and the glyph-name table (chosen here, loaded by the
// dialog's name-table step).
class CPref_OpenType : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60435;
  explicit CPref_OpenType(CWnd* parent);
  const std::vector<NAME_TABLE_ENTRY>& Tables() const { return tables_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void BeforeMembersToOptions() override;
  void UpdateEnabling() override;
  void OnClasses();
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<NAME_TABLE_ENTRY> tables_;
  int32_t chosen_ = 0;
};

// The audit's problem classes (a check list) and its live run. Bits no
// entry stands for are always stored set.
class CPref_VudoVudez : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60427;
  explicit CPref_VudoVudez(CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  void BeforeMembersToOptions() override;
  void UpdateEnabling() override;
  void OnCheckChanged();
  void OnSelectAll();
  void OnUnselect();
  DECLARE_MESSAGE_MAP()

 private:
  void CheckAll(bool on);
  CQVButton selectAll_, unselect_;
};

class CPref_Optimize : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60428;
  explicit CPref_Optimize(CWnd* parent) : CPref_Table(kPageId, 27396, parent) {}
};

class CPref_T1Import : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60432;
  explicit CPref_T1Import(CWnd* parent) : CPref_Table(kPageId, 27407, parent) {}
};

class CPref_T1Export : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60433;
  explicit CPref_T1Export(CWnd* parent) : CPref_Table(kPageId, 27408, parent) {}
};

class CPref_T1Autohinting : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60441;
  explicit CPref_T1Autohinting(CWnd* parent) : CPref_Table(kPageId, 27405, parent) {}
};

class CPref_CFF : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60440;
  explicit CPref_CFF(CWnd* parent) : CPref_Table(kPageId, 27417, parent) {}
};

// Opening OpenType and TrueType: the layout boxes follow "Read OpenType
// layout tables" (and "Interpret"); the mort box stores 8 or 0.
class CPref_TTImport : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60434;
  explicit CPref_TTImport(CWnd* parent) : CPref_Table(kPageId, 27409, parent) {}

 protected:
  void AfterOptionsToMembers() override;
  void AfterMembersToOptions() override;
  void UpdateEnabling() override;
  void OnLayout();
  DECLARE_MESSAGE_MAP()
};

class CPref_TTF_Import : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60436;
  explicit CPref_TTF_Import(CWnd* parent) : CPref_Table(kPageId, 27412, parent) {}
};

// Generating OpenType and TrueType: the layout boxes follow "Export
// OpenType Layout tables".
class CPref_TTExport : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60437;
  explicit CPref_TTExport(CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  void UpdateEnabling() override;
  void OnLayout();
  DECLARE_MESSAGE_MAP()

 private:
  CStaticEx warning_;
};

// TrueType generation: hinting, bitmaps, the OS/2 version (3 or 2) and the
// device-metrics program (its path is an option an options file never
// sets).
class CPref_TTF_Export : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60438;
  explicit CPref_TTF_Export(CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  void AfterOptionsToMembers() override;
  void AfterMembersToOptions() override;
  void UpdateEnabling() override;
  void OnSwitch();
  void OnBrowse();
  DECLARE_MESSAGE_MAP()

 private:
  CQVButton browse_;
};

// TrueType autohinting: six bits and the link precision (the low byte).
class CPref_TTHinting : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60454;
  explicit CPref_TTHinting(CWnd* parent) : CPref_Table(kPageId, 27455, parent) {}
};

// The code page of the first 256 glyphs and of the cmap (1,0) subtable,
// listed from the loaded code pages (as many as there are).
class CPref_TTF_Enc : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60439;
  explicit CPref_TTF_Enc(CWnd* parent) : CPref_Table(kPageId, 27418, parent) {}
  // A code page's name as listed: each tab at position p becomes
  // 6 - p % 6 blanks (a tab at 0 is dropped).
  static std::string ListedName(const std::string& name);

 protected:
  BOOL OnInitDialog() override;
  void AfterOptionsToMembers() override;
  void AfterMembersToOptions() override;

 private:
  std::vector<int32_t> codePages_;  // the code-page index of each listed entry
};

// Kerning export: the old-style table, how class kerning is expanded into
// it, and the kern feature.
class CPref_KernExport : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60452;
  explicit CPref_KernExport(CWnd* parent) : CPref_Table(kPageId, 27443, parent) {}

 protected:
  BOOL OnInitDialog() override;
  void AfterOptionsToMembers() override;
  void AfterMembersToOptions() override;
  void UpdateEnabling() override;
  void OnSwitch();
  void OnCodePage();
  DECLARE_MESSAGE_MAP()

 private:
  std::string codePage_;
};

// The tracer: one of five presets, or tolerance, curve fit and straighten
// angle set one by one on scroll bars (each with a field) and two boxes.
class CPref_Trace : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60442;
  explicit CPref_Trace(CWnd* parent) : CPref_Table(kPageId, 27421, parent) {}
  ~CPref_Trace() override;

  int32_t Preset() const { return preset_; }
  int32_t Position(int32_t bar) const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void AfterOptionsToMembers() override;
  void AfterMembersToOptions() override;
  void OnHScroll(UINT code, UINT pos, CWnd* bar);
  void OnSwitch();
  void OnPreset();
  void OnToleranceChanged();
  void OnCurveFitChanged();
  void OnAngleChanged();
  void OnFieldLeft();
  DECLARE_MESSAGE_MAP()

 private:
  void ApplyPreset(int32_t preset);
  void MarkCustom();
  void FormatTexts();
  int32_t tolerance_ = 1, curveFit_ = 10, angle_ = 0;
  int32_t curves_ = 1, extremes_ = 1;
  int32_t preset_ = -1;
  std::string texts_[3];
  HFONT bold_ = nullptr;
  bool formatting_ = false;
};

// The user's application and shared folders (used from the next start):
// stored ending in '/', refused when they do not exist, and written to the
// profile with the other options on OK only, so Cancel undoes them.
class CPref_TracePath : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60456;
  explicit CPref_TracePath(CWnd* parent);
  // The folder as stored: ending in '/'; empty when it is no folder.
  static std::string NormalFolder(const std::string& text);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void AfterMembersToOptions() override;
  void OnBrowseShared();
  void OnBrowseApplication();
  DECLARE_MESSAGE_MAP()

 private:
  void Browse(int32_t field, uint32_t title, uint32_t prompt);
  // Whether the field differs from the folder stored.
  bool Changed(int32_t field);
  CQVButton browseShared_, browseApplication_;
  CStaticEx note_;
};

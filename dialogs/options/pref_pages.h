// The pages of the Options dialog built so far. Each moves its options
// through the binding table (option_bindings.h); the code here is what a
// page does beyond the table.
#pragma once
#include <cstdint>
#include <string>

#include "dialogs/options/pref_page.h"
#include "ui/font_preview_combo.h"
#include "ui/qv_buttons.h"

// General options: Unicode texts in dialogs, the output panel, the file
// dialogs' sample text (stored escaped). After the options are applied the
// main frame rebuilds its panel fonts.
class CPref_UI : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60443;
  explicit CPref_UI(CWnd* parent) : CPref_Table(kPageId, 27422, parent) {}
  void OnOptionsApplied() override;
};

// Autosave and backup: the box is on only while autosave is on with a
// positive number of minutes; at most 1000 minutes are stored.
class CPref_Save : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60421;
  explicit CPref_Save(CWnd* parent) : CPref_Table(kPageId, 27391, parent) {}

 protected:
  void AfterOptionsToMembers() override;
  void BeforeMembersToOptions() override;
};

// EPS fitting and the Create Bitmap height (10 to 3000).
class CPref_EPS : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60424;
  explicit CPref_EPS(CWnd* parent) : CPref_Table(kPageId, 27393, parent) {}
};

// Multiple-master extrapolation: a change is told to the main frame, which
// binds the multiple-master panel again.
class CPref_MM : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60431;
  explicit CPref_MM(CWnd* parent) : CPref_Table(kPageId, 27419, parent) {}
  void ControlsToOptions() override;
};

// The glyph window's visual ascender and descender, offsets, grid, snapping
// distance and keyboard step.
class CPref_Glyph_Dim : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60426;
  explicit CPref_Glyph_Dim(CWnd* parent) : CPref_Table(kPageId, 27402, parent) {}
};

// Hints and guides that follow the sidebearings; global guides follow only
// while guides do.
class CPref_Glyph_Tracking : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60430;
  explicit CPref_Glyph_Tracking(CWnd* parent) : CPref_Table(kPageId, 27404, parent) {}

 protected:
  void UpdateEnabling() override;
  void OnGuides();
  DECLARE_MESSAGE_MAP()
};

// Signing generated fonts: whether, with which certificate and key files,
// which digest, and the time stamp. The key's password is never stored:
// "use the following password" holds it in the live record for this run
// only (no profile, no export); the field never shows a held password, and
// an empty field with that choice keeps the one held. Choosing "request
// every time" wipes it.
class CPref_DSIG : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60444;
  static constexpr size_t kPasswordMost = 254;
  explicit CPref_DSIG(CWnd* parent) : CPref_Table(kPageId, 27423, parent) {}
  ~CPref_DSIG() override;

  // Whether the password field hides its characters: on at every start,
  // kept for the run.
  static int32_t& HidePassword();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void AfterOptionsToMembers() override;
  void BeforeMembersToOptions() override;
  void UpdateEnabling() override;
  void OnChange();
  void OnHide();
  void OnBrowseCertificate();
  void OnBrowseKey();
  DECLARE_MESSAGE_MAP()

 private:
  void Browse(int32_t field, uint32_t filter, const char* extension);
  int32_t storeChoice_ = 0;  // 0 ask every time, 1 hold the typed password
  std::string password_;
  int32_t hide_ = 1;
};

// The user interface's fonts: the code editors' and the output panel's
// monospaced families (a stored name stays until the user confirms another
// entry, so a family not installed here is kept), and four display fonts
// chosen in the font dialog ("name, size" shown; sizes in tenths of a
// point), used from the next start. After the options are applied the main
// frame rebuilds its panel fonts.
class CPref_Fonts : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60458;
  explicit CPref_Fonts(CWnd* parent);
  void OnOptionsApplied() override;
  // The field text of a display font: "name, 7.5".
  static std::string FontText(const std::string& name, int32_t tenths);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void AfterOptionsToMembers() override;
  void BeforeMembersToOptions() override;
  void OnEditorsChosen();
  void OnOutputChosen();
  void OnChooseRuler();
  void OnChoosePanel();
  void OnChooseSmall();
  void OnChooseTable();
  DECLARE_MESSAGE_MAP()

 private:
  void Choose(int32_t field);
  CMonoFontPreviewCombo editors_, output_;
  CQVButton choose_[4];
  std::string confirmed_[2];
};

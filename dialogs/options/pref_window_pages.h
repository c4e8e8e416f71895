// The Options pages of the font window, the glyph window and the metrics
// window. Each moves its options through the binding table
// (option_bindings.h); the code here is what a page does beyond the table.
#pragma once
#include <cstdint>
#include <string>

#include "dialogs/options/pref_page.h"
#include "ui/qv_buttons.h"
#include "ui/static_ex.h"

// A screen font chosen in the font dialog: its face, size in tenths of a
// point and character set. False when the dialog was cancelled.
bool ChooseScreenFont(CWnd* owner, std::string* face, int32_t* tenths, int32_t* charSet, uint32_t flags);

// The font window's behaviour: double-click, drag and drop, glyph creation,
// the order of unencoded glyphs. "Right-to-left ligatures" follows "Create
// Glyphs generates".
class CPref_FontWindow : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60422;
  explicit CPref_FontWindow(CWnd* parent) : CPref_Table(kPageId, 27399, parent) {}

 protected:
  void UpdateEnabling() override;
  void OnGenerate();
  DECLARE_MESSAGE_MAP()
};

// The glyph cells: size, caption and its font, information marks. The
// page owns the chart-style bits 0x1, 0x10, 0x40, 0x80, 0x100 and 0x800.
class CPref_FontCell : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60423;
  explicit CPref_FontCell(CWnd* parent);
  // The caption field's text: "name, points" (whole points).
  static std::string CaptionText(const std::string& name, int32_t tenths);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void AfterOptionsToMembers() override;
  void AfterMembersToOptions() override;
  void UpdateEnabling() override;
  void OnSwitch();
  void OnChooseFont();
  DECLARE_MESSAGE_MAP()

 private:
  CQVButton choose_;
  int32_t charSet_ = 0;
};

// The template font of new fonts and the template images of empty cells.
// Paths are stored only when they name an existing file; the radio group
// (default images, a bitmap font, an installed font) becomes
// ChartUseTemplate and the chart-style bit 0x4, falling back to the default
// images when its file or font is missing. The page owns the bits 0x2 and
// 0x4.
class CPref_Template : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60447;
  // The credit line's link (opened only after the font button is used).
  static constexpr const char* kCreditAddress = "https://dejavu-fonts.github.io/";
  explicit CPref_Template(CWnd* parent);
  static std::string FontText(const std::string& name, int32_t tenths);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void AfterOptionsToMembers() override;
  void AfterMembersToOptions() override;
  void UpdateEnabling() override;
  void OnSwitch();
  void OnBrowseTemplate();
  void OnBrowseBitmapFont();
  void OnChooseFont();
  DECLARE_MESSAGE_MAP()

 private:
  void Browse(int32_t field, uint32_t filter, const char* extension, const char* name);
  CQVButton browseTemplate_, browseBitmap_, choose_;
  CStaticEx restart_, credit_;
  int32_t charSet_ = 0;
};

// The glyph window's switches, one check item each in a tree under four
// headings. After the options are applied the node image follows "Small
// nodes".
class CPref_Glyph : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60425;
  explicit CPref_Glyph(CWnd* parent) : CPref_Table(kPageId, 27400, parent) {}
  void OnOptionsApplied() override;

 protected:
  BOOL OnInitDialog() override;
};

// The glyph window's colours and the opacity of control vectors (0-100).
// After the options are applied every view's pens and brushes follow.
class CPref_Glyph_Colors : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60429;
  explicit CPref_Glyph_Colors(CWnd* parent) : CPref_Table(kPageId, 27403, parent) {}
  void OnOptionsApplied() override;
};

// Neighbours and shape groups in the glyph window; "Edit Groups" opens the
// user's groups file (else the program's) in the desktop's editor.
class CPref_Glyph_Groups : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60453;
  explicit CPref_Glyph_Groups(CWnd* parent) : CPref_Table(kPageId, 27448, parent) {}
  // The groups file "Edit Groups" opens.
  std::string GroupsFile() const;

 protected:
  void UpdateEnabling() override;
  void OnUseMetrics();
  void OnEditGroups();
  DECLARE_MESSAGE_MAP()
};

// The metrics window's switches (eight top-level check items) and the
// order of its table.
class CPref_MetricsOptions : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60459;
  explicit CPref_MetricsOptions(CWnd* parent) : CPref_Table(kPageId, 27479, parent) {}
  void OnOptionsApplied() override;

 protected:
  BOOL OnInitDialog() override;
};

// The metrics window's colours and the font of its preview list (a name,
// stored as typed, at most 127 characters).
class CPref_MetricsColors : public CPref_Table {
 public:
  static constexpr int32_t kPageId = 60460;
  explicit CPref_MetricsColors(CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  void OnChooseFont();
  DECLARE_MESSAGE_MAP()

 private:
  CQVButton choose_;
};

// After the options are applied: the node image of the views follows
// "Small nodes".
void UpdateNodeImage();

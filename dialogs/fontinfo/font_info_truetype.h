// The Font Info pages of TrueType table settings: the gasp ranges, the
// head table's lowest size and direction hint, the hdmx sizes with the
// VDMX switch, and the stored binary tables the font keeps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/fontinfo/font_info_numbers.h"
#include "dialogs/fontinfo/font_info_page.h"

// The gasp ranges: split, merge, defaults, each range's end and behaviour.
class CTTO_Gasp : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27322;
  enum : int32_t {
    kList = 1571,
    kFrom = 1577,
    kTo = 1472,
    kSplit = 1572,
    kMerge = 1573,
    kDefaults = 1576,
    kInstructions = 1575,
    kSmoothing = 1473
  };
  explicit CTTO_Gasp(CWnd* parent);
  std::vector<GASP_RANGE> m_ranges;
  int32_t m_selected = -1;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  BOOL OnInitDialog() override;
  void OnSelect();
  void OnToEdited();
  void OnBehavior();
  void OnSplit();
  void OnMerge();
  void OnDefaults();
  DECLARE_MESSAGE_MAP()

 private:
  CPictureButtons pictures_;
  void FillRows();
  void ShowSelection();
  bool filling_ = false;
};

// A gasp range's row: its ppems, then "S" for smoothing and "G" for
// grid-fitting.
std::string GaspRangeText(int32_t from, const GASP_RANGE& range);

// The head table's lowest recommended size (at most 128) and direction
// hint.
class CTTO_Head : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27324;
  enum : int32_t { kLowest = 1761, kDirection = 1764 };
  explicit CTTO_Head(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  int32_t m_lowest = 0;
  std::string m_direction;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The hdmx sizes as a ranges text and the VDMX switch (head_flags bit 17).
class CTTO_Device : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27316;
  enum : int32_t { kSizes = 1708, kVdmx = 1671 };
  explicit CTTO_Device(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  std::string m_sizes;
  int32_t m_vdmx = 0;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The stored binary tables: the layout tables as one row, the TrueType
// hinting as one row, each other table by its tag. Deleted rows leave the
// font when the page is applied.
class CTTO_CustomTables : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27470;
  enum : int32_t { kList = 2194, kDelete = 1978 };
  static constexpr intptr_t kLayoutRow = -1, kHintingRow = -2, kPlaceholderRow = -100;
  explicit CTTO_CustomTables(CWnd* parent);
  void FontToControls() override;
  void ControlsToFont() override;
  int32_t CopyFromFont(FONT* other, int32_t refresh) override;

 protected:
  BOOL OnInitDialog() override;
  void OnDelete();
  void OnItemChanged(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  CPictureButtons pictures_;
  bool hadHinting_ = false;
};

// The description of a table tag (four characters), or empty.
std::string TableTagDescription(const char tag[4]);

// The font's own TrueType export options (its HINTING_PARAMS block, used
// while export_flags bit 0 is set), or the program's.
class CTTO_TTExport : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27344;
  enum : int32_t {
    kDefault = 1940,
    kHint = 1341,
    kVisual = 1340,
    kBitmaps = 1345,
    kKeep = 1339,
    kAutohint = 1344,
    kReorder = 1777,
    kCopyHdmx = 1346,
    kNames = 1909,
    kIgnoreUnicode = 1342,
    kCmap10 = 1544,
    kKernTable = 1373,
    kReset = 1939,
    kAutohintOptions = 1731
  };
  explicit CTTO_TTExport(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  int32_t m_default = 1;
  int32_t m_hint = 0, m_visual = 0, m_bitmaps = 0, m_keep = 0, m_autohint = 0, m_reorder = 1, m_copyHdmx = 0;
  int32_t m_names = 0, m_ignoreUnicode = 0, m_cmap10 = -1, m_kernTable = 1;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnDefault();
  void OnHint();
  void OnReset();
  DECLARE_MESSAGE_MAP()

 private:
  void Enable();
  int32_t listed_ = 0;  // the code pages the list holds
};

// A code page's name as the cmap(1,0) list shows it: a tab at position p
// becomes 6 - p mod 6 blanks (one at position 0 is dropped).
std::string CodePageListName(const char* name);

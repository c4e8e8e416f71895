// The Font Info pages of what a font maps and supports: the OS/2 Unicode
// ranges and code pages (each with Auto from the font's glyphs), the
// Windows character set, PFM default character and Mac script, the switch
// that adds the standard characters to the cmap, and the font's own list of
// cmap subtables.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/fontinfo/font_info_page.h"

class FONT;
struct CMAP_RECORD;

// The 128 Unicode range bits: one check per bit the range table lists.
class CTTO_Ranges : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27325;
  enum : int32_t { kList = 1766, kNone = 1768, kAuto = 1767 };
  explicit CTTO_Ranges(CWnd* parent);
  void FontToControls() override;
  void ControlsToFont() override;
  // Ticks the bits the font's glyphs cover by the option
  // UnicodeRangePercent; the font is written on apply only.
  void DetectRanges();

 protected:
  BOOL OnInitDialog() override;
  void OnNone();
  DECLARE_MESSAGE_MAP()
 private:
  CPictureButtons pictures_;
};

// The range bits a font's Unicode values cover: a bit whose ranges hold at
// least `percent` percent of their code points (any at all for 0); "Non-
// Plane 0" (bit 57) with any bit of a range beyond the BMP. Four words.
void DetectUnicodeRanges(const FONT& font, int32_t percent, uint32_t bits[4]);

// The 64 code-page bits in two lists, the Windows character set, the PFM
// default character, and the Mac script with its FOND ID.
class CTTO_Codepages : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27332;
  enum : int32_t {
    kAvailable = 1387,
    kSupported = 1388,
    kAdd = 1389,
    kDelete = 1390,
    kReset = 1391,
    kAuto = 1397,
    kCharset = 1398,
    kDefaultChar = 1725,
    kScript = 1399,
    kFondId = 1726
  };
  explicit CTTO_Codepages(CWnd* parent);

  uint32_t m_words[2] = {0, 0};
  int32_t m_charset = -1;
  std::string m_defaultChar;
  int32_t m_script = 0;
  int32_t m_fondId = 0;

  void FontToControls() override;
  void ControlsToFont() override;
  // Sets the bits of the code pages whose characters the font has (98%).
  void DetectCodePages();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnAdd();
  void OnDelete();
  void OnReset();
  void OnScriptChosen();
  void OnFondEdited();
  void UpdateButtons();
  DECLARE_MESSAGE_MAP()

 private:
  CPictureButtons pictures_;
  void FillLists();
  void ReadLists();
  bool filling_ = false;
};

// The code-page bits (of the 28 tables of GetRangeBitCodePage) whose
// characters the font's glyphs cover at 98% or more.
void DetectCodePageBits(const FONT& font, uint32_t words[2]);
// The 64 code-page bits in the order the lists show them, and a bit's text.
const std::vector<int32_t>& CodePageDisplayOrder();
std::string CodePageBitText(int32_t bit);
// The Mac script of a FOND ID (0 Roman ... 32), the range a script's new
// ID is drawn from (upper bound excluded), and a random ID of that range.
int32_t FondIdToScript(uint16_t id);
void FondIdRange(int32_t script, int32_t& low, int32_t& high);
int32_t RandomFondId(int32_t script);

// Whether generation adds ".null", "CR" and "space" to the cmap (head_flags
// bit 18).
class CTTO_Cmap : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27317;
  enum : int32_t { kAddCharacters = 1672 };
  explicit CTTO_Cmap(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  int32_t m_add = 0;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The font's own cmap subtables (used while FONT::switches bit 2 is set):
// each record edited in the font as its controls change.
class CTTO_CmapTables : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27437;
  enum : int32_t {
    kUse = 2195,
    kList = 2194,
    kAdd = 1975,
    kDelete = 1978,
    kAuto = 1767,
    kPlatform = 1904,
    kEncoding = 1907,
    kLanguage = 1905,
    kFormat = 1908,
    kContents = 1909
  };
  explicit CTTO_CmapTables(CWnd* parent);
  int32_t m_use = 0;

  void FontToControls() override;
  void ControlsToFont() override;
  int32_t CopyFromFont(FONT* other, int32_t refresh) override;
  // "Auto": the usual subtables for the font.
  void SetDefaultEncodings();
  int32_t SelectedRow() const { return selected_; }
  void SelectRow(int32_t row);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnUse();
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnColumnClick(NMHDR* header, LRESULT* result);
  void OnPlatformChosen();
  void OnNumberChosen();
  void OnNumberEdited();
  void OnRecordChosen();
  void OnAdd();
  void OnDelete();
  DECLARE_MESSAGE_MAP()

 private:
  CPictureButtons pictures_;
  void FillList();
  void RecordToControls();
  void ControlsToRecord();
  void UpdateRow(int32_t row);
  void FillEncodingLists(int32_t platform);
  void Enable();
  bool filling_ = false;
  int32_t selected_ = -1;
};

// The order of two subtable records by a column of the list: platform,
// encoding, language and format as numbers (columns 0-3); the contents
// (4) by kind (Unicode, code page, font window), then page name bytes.
int32_t CompareCmapRecords(const CMAP_RECORD& a, const CMAP_RECORD& b, int32_t column);

// The format list's item of a stored subtable format (-1: none), and the
// format of an item.
int32_t CmapFormatItem(int32_t format);
int32_t CmapItemFormat(int32_t item);

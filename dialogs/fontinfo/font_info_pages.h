// The Font Info pages of names, version, note and units per em.
#pragma once
#include <cstdint>
#include <string>

#include "dialogs/fontinfo/font_info_page.h"
#include "platform/host/menu.h"

class NAME_RECORD;

// "Names and Copyright": family, weight, width, style and the names built
// from them, the weight code and the style bits, with the names check.
class CTTO_KeyNames : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27328;
  explicit CTTO_KeyNames(CWnd* parent) : CTTO_Core(kTemplate, parent) {}

  std::string m_family, m_psName, m_fullName, m_menuName, m_fondName, m_styleName, m_weight, m_width,
      m_weightCode;
  int32_t m_italic = 0, m_bold = 0, m_underline = 0, m_outline = 0, m_negative = 0, m_strikeout = 0;

  void FontToControls() override;
  void ControlsToFont() override;
  int32_t CheckValues(std::string& text) override;
  void FixValues() override;
  void BuildStyleName();
  void BuildNames();
  // The menu name's limit: 27, or 7 on a font of several masters.
  int32_t MenuNameLimit() const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnBuildStyleName();
  void OnBuildNames();
  void OnValidate();
  void OnMoreStyles();
  void OnWeightSelected();
  void OnWeightEdited();
  void OnWidthSelected();
  void ShowWeightCode(const std::string& name);
  DECLARE_MESSAGE_MAP()

 private:
  CMenu styles_;
};

// The OpenType names: preferred family and style and the Mac name.
class CTTO_OTNames : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27329;
  explicit CTTO_OTNames(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  std::string m_family, m_style, m_mac;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnBuild();
  void OnRemove();
  DECLARE_MESSAGE_MAP()
};

// Copyright, trademark, notice, creator and year.
class CTTO_Copyright : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27330;
  explicit CTTO_Copyright(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  std::string m_source, m_copyright, m_trademark, m_notice, m_yearText;
  int32_t m_year = 0;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnBuild();
  DECLARE_MESSAGE_MAP()
};

// The designer and the designer's and vendor's addresses.
class CTTO_Designer : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27331;
  explicit CTTO_Designer(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  std::string m_designer, m_designerUrl, m_vendorUrl;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnDesignerLink();
  void OnVendorLink();
  DECLARE_MESSAGE_MAP()
};

// Version number, revision and the version texts.
class CTTO_Version : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27339;
  explicit CTTO_Version(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  int32_t m_major = 0, m_minor = 0;
  std::string m_version, m_ttVersion;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnNumberChanged();
  void OnAuto();
  DECLARE_MESSAGE_MAP()

 private:
  bool filling_ = false;
};

// The font's note.
class CTTO_Note : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27363;
  explicit CTTO_Note(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  std::string m_note;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The units per em the font is to take, and whether the glyphs scale.
class CTTO_UPM : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27335;
  explicit CTTO_UPM(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  int32_t m_upm = 1000;
  int32_t m_scale = 0;
  void FontToControls() override;
  void ControlsToFont() override;
  int32_t CopyFromFont(FONT* other, int32_t refresh) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// An address the link buttons may open: only a parsed http or https URL
// with a host (no blanks or control characters); empty otherwise.
std::string SafeWebAddress(const std::string& text);
// Opens a link text through the desktop only when it is such an address;
// anything else is named in a message and left alone.
void OpenLink(CWnd* owner, const std::string& text);
// A name cut to `limit` characters: blanks first, then lower-case vowels
// from the end, then the tail.
std::string AbbreviateName(const std::string& name, int32_t limit);
// The text "%u.%0.3u" of the two version numbers.
std::string FormatVersion(int32_t major, int32_t minor);

// The font's own name records: a row per record; the selected record's
// name id, platform, encoding, language and text written into it at every
// change (its text shown escaped, so it reads back unchanged).
class CTTO_Names : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27327;
  explicit CTTO_Names(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  void FontToControls() override;
  int32_t CopyFromFont(FONT* other, int32_t refresh) override;
  // The selected row (-1: none).
  int32_t SelectedRow() const { return selected_; }
  void SelectRow(int32_t row);
  // The column the rows are sorted by (0 name id, 1 platform, 2 encoding,
  // 3 language, 4 text), 0 at first and kept for the page's life; a fill
  // sorts by it too.
  int32_t SortColumn() const { return sortColumn_; }

 protected:
  BOOL OnInitDialog() override;
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnColumnClick(NMHDR* header, LRESULT* result);
  void OnFieldChanged();
  void OnPlatformChosen();
  void OnImport();
  void OnAdd();
  void OnRemove();
  void OnReset();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowRecord(int32_t row, bool refill);
  void FillLists(int32_t platform);
  void WriteRecord();
  void ShowRow(int32_t row);
  void UpdateButtons();
  // Orders the rows by the column (the records keep their order).
  void SortRows(int32_t column);
  bool filling_ = false;
  int32_t selected_ = -1;
  int32_t sortColumn_ = 0;
};

// The order of two name records by a column of the name list: the ids as
// numbers, the text (column 4) as UTF-16 code units, no text first.
int32_t CompareNameRecords(const NAME_RECORD& a, const NAME_RECORD& b, int32_t column);

// The name records made from the font's naming fields: each set through
// TT_INFO::SetName (a record of the same ids replaced, others kept).
void BuildNameRecords(FONT& font, int32_t smartMacNames, int32_t smartFontName);

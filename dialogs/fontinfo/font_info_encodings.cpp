/*
 * Implements the Font Info pages for Unicode ranges, code pages (with the Windows charset, default
 * character and FOND ID), the cmap add-characters switch, and the custom cmap subtable records,
 * plus the detectors and converters they use. Each page loads its controls from m_font in
 * FontToControls and writes them back in ControlsToFont. The ranges and code-page pages keep their
 * choices in controls or in m_words until ControlsToFont. The cmap-tables page edits the font's
 * CMAP_RECORD list in place as each control changes. A filling_ flag is raised while code sets
 * controls, so the change handlers ignore those changes.
 */
#include "dialogs/fontinfo/font_info_encodings.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <random>

#include "files/codepage_list.h"
#include "formats/truetype/tt_kinds.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "platform/host/list_view.h"

namespace {

constexpr uint32_t kStringAutoTip = 64709;
constexpr uint32_t kStringReservedBit = 64716;  // "Reserved bit %s"
constexpr uint32_t kStringNoneTip = 64717;
constexpr uint32_t kStringAddTip = 64718;
constexpr uint32_t kStringDeleteTip = 64719;
constexpr uint32_t kStringResetTip = 64720;
constexpr uint32_t kStringFondId = 64721;
constexpr uint32_t kStringUnicodeContents = 64722;
constexpr uint32_t kStringFontWindowContents = 64723;
constexpr uint32_t kStringAddRecordTip = 64724;
constexpr uint32_t kStringDeleteRecordTip = 64725;

// The Unicode-range bit that DetectUnicodeRanges also sets whenever a bit it turns on has its
// first catalogue record above U+FFFF.
constexpr uint32_t kNonPlane0Bit = 57;
constexpr uint16_t kNoBit = 0xFFFF;

// A code-page bit, its code-page number as text (empty for three of the rows), and its name.
struct NAMED_BIT {
  int32_t bit;
  const char* number;
  const char* name;
};

// Named bits appear first in the code-page lists, in this order; every other bit of 0..63 follows
// as a numbered reserved bit.
constexpr NAMED_BIT kNamedBits[] = {
    {0, "1252", "Latin 1"}, {1, "1250", "Latin 2: Eastern Europe"}, {2, "1251", "Cyrillic"},
    {3, "1253", "Greek"}, {4, "1254", "Turkish"}, {5, "1255", "Hebrew"}, {6, "1256", "Arabic"},
    {7, "1257", "Windows Baltic"}, {8, "1258", "Windows Vietnamese"}, {16, "874", "Thai"},
    {17, "932", "JIS/Japan"}, {18, "936", "Simplified Chinese"}, {19, "949", "Korean Wansung"},
    {20, "950", "Traditional Chinese"}, {21, "1361", "Korean Johab"},
    {29, "", "Macintosh Character Set (US Roman)"}, {30, "", "OEM Character Set"},
    {31, "", "Symbol Character Set"}, {48, "869", "IBM Greek"}, {49, "866", "MS-DOS Russian"},
    {50, "865", "MS-DOS Nordic"}, {51, "864", "Arabic"}, {52, "863", "MS-DOS Canadian French"},
    {53, "862", "Hebrew"}, {54, "861", "MS-DOS Icelandic"}, {55, "860", "MS-DOS Portuguese"},
    {56, "857", "IBM Turkish"}, {57, "855", "IBM Cyrillic; primarily Russian"}, {58, "852", "Latin 2"},
    {59, "775", "MS-DOS Baltic"}, {60, "737", "Greek; former 437 G"}, {61, "708", "Arabic; ASMO 708"},
    {62, "850", "WE/Latin 1"}, {63, "437", "US"},
};

// Precondition: bit is 0..63. Bit 40, for example, reads bit 8 of words[1].
bool BitSet(const uint32_t words[2], int32_t bit) { return (words[bit / 32] >> (bit % 32)) & 1u; }

// The number a text starts with, or false.
bool LeadingNumber(const std::string& text, int32_t& value) {
  // from_chars takes an optional minus sign and then digits, and stops at the first other
  // character, so "1033 English" gives 1033. It fails on leading blanks, a plus sign, no digits,
  // or a value that overflows int32.
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop != text.data();
}

std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

// A missing control is skipped without an error.
void EnableItem(CWnd* page, int32_t id, bool on) {
  if (CWnd* w = page->GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), on ? TRUE : FALSE);
}

}  // namespace

// ---- Unicode ranges ----

void DetectUnicodeRanges(const FONT& font, int32_t percent, uint32_t bits[4]) {
  // The 128 result bits are cleared first. total[bit] is the number of code points in all
  // catalogue records of a bit. Records starting at 0xFFFF add to that total, but they are left
  // out of the search list.
  std::fill(bits, bits + 4, 0u);
  int64_t total[128] = {}, count[128] = {};
  std::vector<const TT_UNICODE_RANGE*> ranges;
  for (int32_t row = 0; const TT_UNICODE_RANGE* r = GetUnicodeRange(row); row++) {
    if (r->bit >= 128) continue;
    total[r->bit] += int64_t(r->last) - int64_t(r->first) + 1;
    if (r->first != 0xFFFF) ranges.push_back(r);
  }
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    const GLYPH* glyph = font.glyphs->data[i];
    if (glyph == nullptr) continue;
    // With a unicodeList, the unicode field holds the count of code points, clamped to 0..64.
    // Otherwise the field is the single code point, and 0 means none. The code-page detector and
    // SetDefaultEncodings read glyphs the same way.
    const int32_t n = glyph->unicodeList != nullptr ? std::clamp<int32_t>(glyph->unicode, 0, 64)
                                                    : (glyph->unicode != 0 ? 1 : 0);
    for (int32_t k = 0; k < n; k++) {
      const uint32_t u = uint32_t(glyph->GetUnicode(k));
      // Each search record that contains the code point adds one to its bit's count.
      for (const TT_UNICODE_RANGE* r : ranges)
        if (u >= r->first && u <= r->last) count[r->bit]++;
    }
  }
  // "Non-Plane 0" goes with a bit whose list item, its first record, lies
  // beyond the BMP.
  bool beyondBmp = false, seen[128] = {};
  for (int32_t row = 0; const TT_UNICODE_RANGE* r = GetUnicodeRange(row); row++) {
    const int32_t bit = r->bit;
    if (bit >= 128 || seen[bit]) continue;
    seen[bit] = true;
    if (total[bit] == 0) continue;
    // A bit is judged once, at its first record. With percent 50 and a total of 128, it needs at
    // least 64 code points, since 64*100 >= 50*128. A percent of 0 turns the bit on for any single
    // code point.
    const bool on = percent != 0 ? count[bit] * 100 >= int64_t(percent) * total[bit] : count[bit] > 0;
    if (!on) continue;
    bits[bit / 32] |= 1u << (bit % 32);
    if (r->first > 0xFFFF) beyondBmp = true;
  }
  if (beyondBmp) bits[kNonPlane0Bit / 32] |= 1u << (kNonPlane0Bit % 32);
}

BEGIN_MESSAGE_MAP(CTTO_Ranges, CTTO_Core)
  ON_BN_CLICKED(CTTO_Ranges::kNone, OnNone)
  ON_BN_CLICKED(CTTO_Ranges::kAuto, DetectRanges)
END_MESSAGE_MAP()

BOOL CTTO_Ranges::OnInitDialog() {
  // Base initialisation must run before the controls are touched. Ctrl+Tab then moves to the next
  // or previous Font Info page.
  CPanelDlg::OnInitDialog();
  pictures_.Show();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  if (auto* list = Control<CListBox>(kList)) list->SetCheckStyle(true);
  if (auto* b = Control<CHostControl>(kAuto)) b->SetTooltip(Text(kStringAutoTip).c_str());
  if (auto* b = Control<CHostControl>(kNone)) b->SetTooltip(Text(kStringNoneTip).c_str());
  FontToControls();
  return TRUE;
}

void CTTO_Ranges::FontToControls() {
  auto* list = Control<CListBox>(kList);
  // Without a font, or without the list, the controls stay as they are.
  if (m_font == nullptr || list == nullptr) return;
  list->ResetContent();
  bool listed[128] = {};
  for (int32_t row = 0; const TT_UNICODE_RANGE* r = GetUnicodeRange(row); row++) {
    // One item per bit, taken from its first catalogue record. The item data is that record's row,
    // not the bit, so readers look the record up again.
    if (r->bit >= 128 || listed[r->bit]) continue;
    listed[r->bit] = true;
    const int32_t item = list->AddString((" " + std::string(r->name)).c_str());
    list->SetItemData(item, uintptr_t(row));
    list->SetCheck(item, (m_font->ttinfo.os2_ul_unicode_range[r->bit / 32] >> (r->bit % 32)) & 1u);
  }
}

void CTTO_Ranges::ControlsToFont() {
  auto* list = Control<CListBox>(kList);
  if (m_font == nullptr || list == nullptr) return;
  // All 128 bits are rebuilt from the checks. A bit that has no list item is written as 0,
  // whatever the font held.
  uint32_t words[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < list->GetCount(); i++) {
    const TT_UNICODE_RANGE* r = GetUnicodeRange(int32_t(list->GetItemData(i)));
    if (r != nullptr && r->bit < 128 && list->GetCheck(i)) words[r->bit / 32] |= 1u << (r->bit % 32);
  }
  std::copy(words, words + 4, m_font->ttinfo.os2_ul_unicode_range);
}

void CTTO_Ranges::OnNone() {
  // Clears the checks only. The font changes when ControlsToFont runs.
  if (auto* list = Control<CListBox>(kList))
    for (int32_t i = 0; i < list->GetCount(); i++) list->SetCheck(i, 0);
}

void CTTO_Ranges::DetectRanges() {
  auto* list = Control<CListBox>(kList);
  if (m_font == nullptr || list == nullptr) return;
  uint32_t bits[4];
  // Every check is replaced by the detection result at the program's percent option. Rows whose
  // record cannot be found are unchecked.
  DetectUnicodeRanges(*m_font, GlobalOptions().UnicodeRangePercent, bits);
  for (int32_t i = 0; i < list->GetCount(); i++) {
    const TT_UNICODE_RANGE* r = GetUnicodeRange(int32_t(list->GetItemData(i)));
    list->SetCheck(i, r != nullptr && r->bit < 128 && ((bits[r->bit / 32] >> (r->bit % 32)) & 1u));
  }
}

// ---- Code pages ----

const std::vector<int32_t>& CodePageDisplayOrder() {
  // Built once, on the first call: the 34 named bits in table order, then the other 30 bits in
  // ascending order, 64 entries in all. List items store a position in this order, not a bit.
  static const std::vector<int32_t> order = [] {
    std::vector<int32_t> out;
    bool named[64] = {};
    for (const NAMED_BIT& b : kNamedBits) {
      out.push_back(b.bit);
      named[b.bit] = true;
    }
    for (int32_t bit = 0; bit < 64; bit++)
      if (!named[bit]) out.push_back(bit);
    return out;
  }();
  return order;
}

std::string CodePageBitText(int32_t bit) {
  for (const NAMED_BIT& b : kNamedBits)
    if (b.bit == bit) return std::string(b.number) + "\t" + b.name;
  char digits[8];
  // "%.2d" pads to two digits, so bit 9 becomes "09" in the reserved-bit text.
  std::snprintf(digits, sizeof digits, "%.2d", bit);
  return FormatString(kStringReservedBit, {digits});
}

int32_t FondIdToScript(uint16_t id) {
  // The ID is read as signed 16-bit, so IDs below 0x4000 and all IDs from 0x8000 up give script 0.
  // Each later script spans 512 IDs: 0x4000 gives 1, 0x4200 gives 2, and 0x7FFF gives 32.
  const int16_t value = int16_t(id);
  return value < 0x4000 ? 0 : ((value - 0x4000) >> 9) + 1;
}

void FondIdRange(int32_t script, int32_t& low, int32_t& high) {
  // Script 0 spans 513..0x4000. Script 1 spans 16400..16896, whose upper end already reads as
  // script 2; RandomFondId stays below it.
  if (script <= 0) {
    low = 513;
    high = 0x4000;
  } else {
    low = 0x4000 + 512 * script - 496;
    high = 0x4000 + 512 * script;
  }
}

int32_t RandomFondId(int32_t script) {
  int32_t low = 0, high = 0;
  FondIdRange(script, low, high);
  static std::mt19937 random{std::random_device{}()};
  // The draw covers low through high-65, so script 1 gives 16400..16831, which all map back to
  // script 1. The generator is seeded once per process and shared by all calls.
  return std::uniform_int_distribution<int32_t>(low, high - 64 - 1)(random);
}

BEGIN_MESSAGE_MAP(CTTO_Codepages, CTTO_Core)
  ON_BN_CLICKED(CTTO_Codepages::kAdd, OnAdd)
  ON_LBN_DBLCLK(CTTO_Codepages::kAvailable, OnAdd)
  ON_BN_CLICKED(CTTO_Codepages::kDelete, OnDelete)
  ON_LBN_DBLCLK(CTTO_Codepages::kSupported, OnDelete)
  ON_BN_CLICKED(CTTO_Codepages::kReset, OnReset)
  ON_BN_CLICKED(CTTO_Codepages::kAuto, DetectCodePages)
  ON_LBN_SELCHANGE(CTTO_Codepages::kAvailable, UpdateButtons)
  ON_LBN_SELCHANGE(CTTO_Codepages::kSupported, UpdateButtons)
  ON_CBN_SELCHANGE(CTTO_Codepages::kScript, OnScriptChosen)
  ON_EN_CHANGE(CTTO_Codepages::kFondId, OnFondEdited)
END_MESSAGE_MAP()

BOOL CTTO_Codepages::OnInitDialog() {
  // The charset combo is filled before FontToControls because m_charset is an index into it.
  // UpdateData then pushes the members into the controls, after the lists were filled directly.
  CPanelDlg::OnInitDialog();
  pictures_.Show();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  if (auto* charsets = Control<CComboBox>(kCharset))
    for (int32_t i = 0; i < CharsetCount(); i++) charsets->AddString(CharsetName(i));
  const std::pair<int32_t, uint32_t> tips[] = {
      {kAdd, kStringAddTip}, {kDelete, kStringDeleteTip}, {kReset, kStringResetTip}, {kAuto, kStringAutoTip}};
  for (const auto& [id, tip] : tips)
    if (auto* b = Control<CHostControl>(id)) b->SetTooltip(Text(tip).c_str());
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_Codepages::DoDataExchange(CDataExchange* dx) {
  // filling_ is raised only while values go into the controls, so OnScriptChosen and OnFondEdited
  // ignore the changes DDX makes.
  filling_ = !dx->m_bSaveAndValidate;
  DDX_CBIndex(dx, kCharset, m_charset);
  DDX_CBString(dx, kDefaultChar, m_defaultChar);
  DDX_CBIndex(dx, kScript, m_script);
  // Both the signed and the unsigned forms of the 16-bit ID pass. ControlsToFont stores the value
  // as uint16, so -1 becomes 0xFFFF.
  DDX_FieldInt(dx, kFondId, m_fondId, -32768, 65535, kStringFondId);
  filling_ = false;
}

void CTTO_Codepages::FillLists() {
  auto* available = Control<CListBox>(kAvailable);
  auto* supported = Control<CListBox>(kSupported);
  if (available == nullptr || supported == nullptr) return;
  available->ResetContent();
  supported->ResetContent();
  const std::vector<int32_t>& order = CodePageDisplayOrder();
  for (size_t at = 0; at < order.size(); at++) {
    // Each of the 64 bits goes into exactly one list, according to m_words. Both lists start in
    // display order.
    CListBox* list = BitSet(m_words, order[at]) ? supported : available;
    list->SetItemData(list->AddString(CodePageBitText(order[at]).c_str()), at);
  }
  UpdateButtons();
}

void CTTO_Codepages::ReadLists() {
  // Only the supported list is read. Its item data is a display-order position, turned back into a
  // bit.
  m_words[0] = m_words[1] = 0;
  if (auto* supported = Control<CListBox>(kSupported))
    for (int32_t i = 0; i < supported->GetCount(); i++) {
      const int32_t bit = CodePageDisplayOrder()[supported->GetItemData(i)];
      m_words[bit / 32] |= 1u << (bit % 32);
    }
}

void CTTO_Codepages::FontToControls() {
  if (m_font == nullptr) return;
  m_words[0] = m_font->ttinfo.os2_ul_code_page_range1;
  m_words[1] = m_font->ttinfo.os2_ul_code_page_range2;
  // Stays -1 when the font's charset is not in the list. ControlsToFont then leaves the font's
  // charset untouched.
  m_charset = -1;
  for (int32_t i = 0; i < CharsetCount(); i++)
    if (CharsetValue(i) == m_font->info.ms_charset) {
      m_charset = i;
      break;
    }
  m_defaultChar = FieldTextOf(m_font->default_character);
  m_fondId = m_font->info.fond_id;
  m_script = FondIdToScript(m_font->info.fond_id);
  FillLists();
}

void CTTO_Codepages::ControlsToFont() {
  if (m_font == nullptr) return;
  // Add, Delete and Reset edit only the lists, so m_words is rebuilt from them before the font is
  // written.
  ReadLists();
  m_font->ttinfo.os2_ul_code_page_range1 = m_words[0];
  m_font->ttinfo.os2_ul_code_page_range2 = m_words[1];
  m_font->info.fond_id = uint16_t(m_fondId);
  if (m_charset >= 0) m_font->info.ms_charset = CharsetValue(m_charset);
  StoreFieldText(&m_font->default_character, m_defaultChar);
}

void CTTO_Codepages::UpdateButtons() {
  auto* available = Control<CListBox>(kAvailable);
  auto* supported = Control<CListBox>(kSupported);
  if (available == nullptr || supported == nullptr) return;
  // Add needs a selected available item, Delete a selected supported item, and Reset any supported
  // item.
  EnableItem(this, kAdd, available->GetCount() > 0 && available->GetCurSel() >= 0);
  EnableItem(this, kDelete, supported->GetCount() > 0 && supported->GetCurSel() >= 0);
  EnableItem(this, kReset, supported->GetCount() > 0);
}

void CTTO_Codepages::OnAdd() {
  auto* available = Control<CListBox>(kAvailable);
  auto* supported = Control<CListBox>(kSupported);
  const int32_t s = available->GetCurSel();
  if (s < 0) return;
  const uintptr_t at = available->GetItemData(s);
  available->DeleteString(s);
  // The moved item is appended at the end, so after Add the supported list may no longer be in
  // display order.
  supported->SetItemData(supported->AddString(CodePageBitText(CodePageDisplayOrder()[at]).c_str()), at);
  // The selection stays at the same position, or the new last item. When the list empties, min
  // gives -1 and there is no selection.
  available->SetCurSel(std::min(s, available->GetCount() - 1));
  supported->SetCurSel(supported->GetCount() - 1);
  UpdateButtons();
}

void CTTO_Codepages::OnDelete() {
  auto* available = Control<CListBox>(kAvailable);
  auto* supported = Control<CListBox>(kSupported);
  const int32_t s = supported->GetCurSel();
  if (s < 0) return;
  const uintptr_t at = supported->GetItemData(s);
  // Back in display order.
  int32_t place = available->GetCount();
  // The item is inserted before the first available item with a later position. With positions 0,
  // 3 and 7 available, position 5 goes in at index 2.
  for (int32_t i = 0; i < available->GetCount(); i++)
    if (available->GetItemData(i) > at) {
      place = i;
      break;
    }
  const int32_t row = available->InsertString(place, CodePageBitText(CodePageDisplayOrder()[at]).c_str());
  available->SetItemData(row, at);
  available->SetCurSel(row);
  supported->DeleteString(s);
  supported->SetCurSel(std::min(s, supported->GetCount() - 1));
  UpdateButtons();
}

void CTTO_Codepages::OnReset() {
  // Every bit returns to the available list. The font changes only in ControlsToFont.
  m_words[0] = m_words[1] = 0;
  FillLists();
}

void DetectCodePageBits(const FONT& font, uint32_t words[2]) {
  // Code points are gathered once for all the range checks. A check adds its code-page bit when
  // FontCoversRangeBit passes at 98.0.
  words[0] = words[1] = 0;
  // The font's values once, for every table.
  std::vector<int32_t> values;
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    const GLYPH* g = font.glyphs->data[i];
    if (g == nullptr) continue;
    const int32_t n = g->unicodeList != nullptr ? std::clamp<int32_t>(g->unicode, 0, 64) : (g->unicode != 0 ? 1 : 0);
    for (int32_t k = 0; k < n; k++) values.push_back(g->GetUnicode(k));
  }
  for (int32_t i = 0; i < 28; i++) {
    const int32_t* table = GetRangeBitCodePage(i);
    // The check is skipped when there is no table, or when its first entry is 0xFFFF or is not a
    // bit in 0..63.
    if (table == nullptr || table[0] == 0xFFFF || table[0] < 0 || table[0] > 63) continue;
    if (FontCoversRangeBit(i, values, 98.0)) words[table[0] / 32] |= 1u << (table[0] % 32);
  }
}

void CTTO_Codepages::DetectCodePages() {
  if (m_font == nullptr) return;
  // This replaces whatever the user moved between the lists.
  DetectCodePageBits(*m_font, m_words);
  FillLists();
}

void CTTO_Codepages::OnScriptChosen() {
  if (filling_) return;
  auto* scripts = Control<CComboBox>(kScript);
  if (scripts == nullptr || scripts->GetCurSel() < 0) return;
  // A new script draws a fresh random ID in its range. filling_ keeps the field's change notice
  // from deriving the script again.
  m_script = scripts->GetCurSel();
  m_fondId = RandomFondId(m_script);
  filling_ = true;
  if (CWnd* field = GetDlgItem(kFondId)) field->SetWindowText(std::to_string(m_fondId).c_str());
  filling_ = false;
}

void CTTO_Codepages::OnFondEdited() {
  if (filling_) return;
  // The script follows a typed ID as soon as it reads as one.
  int32_t id = 0;
  const std::string text = GetDlgItem(kFondId)->GetWindowText();
  // Only the plain decimal form counts, so "0123", "12a" and "" leave the script as it is. Typing
  // 16900 gives script ((16900-16384)>>9)+1 = 2, and 40000 reads as negative, giving script 0.
  if (!LeadingNumber(text, id) || std::to_string(id) != text || id < -32768 || id > 65535) return;
  m_fondId = id;
  m_script = FondIdToScript(uint16_t(id));
  filling_ = true;
  if (auto* scripts = Control<CComboBox>(kScript)) scripts->SetCurSel(m_script);
  filling_ = false;
}

// ---- Mapping ----

void CTTO_Cmap::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kAddCharacters, m_add); }

void CTTO_Cmap::FontToControls() {
  // Without a font, the program option gives the value shown. Otherwise the font's head_flags bit
  // decides.
  m_add = GlobalOptions().TTEAddCharacters != 0;
  if (m_font != nullptr) m_add = (m_font->ttinfo.head_flags & 0x40000) != 0;
}

// Only the font's switch: the program option (the default of new fonts) is
// not this page's to change.
void CTTO_Cmap::ControlsToFont() {
  if (m_font == nullptr) return;
  if (m_add) m_font->ttinfo.head_flags |= 0x40000;
  else m_font->ttinfo.head_flags &= ~0x40000u;
}

// ---- Custom cmap subtables ----

int32_t CmapFormatItem(int32_t format) {
  // Maps a format to its combo item. Formats 0-1 go to item 0, 2-3 to 1, 4-5 to 2, 6-11 to 3, and
  // 12 to 4. Negative formats and those above 12 have no item.
  if (format < 0) return -1;
  if (format <= 1) return 0;
  if (format <= 3) return 1;
  if (format <= 5) return 2;
  if (format <= 11) return 3;
  if (format == 12) return 4;
  return -1;
}

int32_t CmapItemFormat(int32_t item) {
  // The inverse keeps only the first format of each item, so format 5 becomes item 2 and is
  // written back as 4. Any other item gives 0.
  static const int32_t kFormats[] = {0, 2, 4, 6, 12};
  return item >= 0 && item < 5 ? kFormats[item] : 0;
}

BEGIN_MESSAGE_MAP(CTTO_CmapTables, CTTO_Core)
  ON_BN_CLICKED(CTTO_CmapTables::kUse, OnUse)
  ON_NOTIFY(LVN_ITEMCHANGED, CTTO_CmapTables::kList, OnItemChanged)
  ON_NOTIFY(LVN_COLUMNCLICK, CTTO_CmapTables::kList, OnColumnClick)
  ON_CBN_SELCHANGE(CTTO_CmapTables::kPlatform, OnPlatformChosen)
  ON_CBN_SELCHANGE(CTTO_CmapTables::kEncoding, OnNumberChosen)
  ON_CBN_SELCHANGE(CTTO_CmapTables::kLanguage, OnNumberChosen)
  ON_CBN_EDITCHANGE(CTTO_CmapTables::kEncoding, OnNumberEdited)
  ON_CBN_EDITCHANGE(CTTO_CmapTables::kLanguage, OnNumberEdited)
  ON_CBN_SELCHANGE(CTTO_CmapTables::kFormat, OnRecordChosen)
  ON_CBN_SELCHANGE(CTTO_CmapTables::kContents, OnRecordChosen)
  ON_BN_CLICKED(CTTO_CmapTables::kAdd, OnAdd)
  ON_BN_CLICKED(CTTO_CmapTables::kDelete, OnDelete)
  ON_BN_CLICKED(CTTO_CmapTables::kAuto, SetDefaultEncodings)
END_MESSAGE_MAP()

BOOL CTTO_CmapTables::OnInitDialog() {
  // The contents combo must be item 0 Unicode, item 1 the font window, and then the loaded code
  // pages. RecordToControls and ControlsToRecord rely on that layout, and they match code pages by
  // name.
  CPanelDlg::OnInitDialog();
  pictures_.Show();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  const std::pair<int32_t, uint32_t> tips[] = {
      {kAdd, kStringAddRecordTip}, {kDelete, kStringDeleteRecordTip}, {kAuto, kStringAutoTip}};
  for (const auto& [id, tip] : tips)
    if (auto* b = Control<CHostControl>(id)) b->SetTooltip(Text(tip).c_str());
  if (auto* contents = Control<CComboBox>(kContents)) {
    contents->AddString(Text(kStringUnicodeContents).c_str());
    contents->AddString(Text(kStringFontWindowContents).c_str());
    for (int32_t i = 0; i < GetCodePageCount(); i++)
      if (const char* name = GetCodePageName(i)) contents->AddString(name);
  }
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_CmapTables::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kUse, m_use); }

void CTTO_CmapTables::FontToControls() {
  if (m_font == nullptr) return;
  // Bit 4 of export_flags is the page's Use switch. Its check is set directly because FillList
  // runs before UpdateData.
  m_use = (m_font->export_flags & 4) != 0;
  if (auto* use = Control<CButton>(kUse)) use->SetCheck(m_use);
  FillList();
}

void CTTO_CmapTables::ControlsToFont() {
  // Only the Use switch is written here. The records themselves are changed in the font as the
  // controls change.
  if (m_font == nullptr) return;
  if (m_use) m_font->export_flags |= 4;
  else m_font->export_flags &= uint16_t(~4u);
}

int32_t CTTO_CmapTables::CopyFromFont(FONT* other, int32_t refresh) {
  if (m_font == nullptr || other == nullptr) return 1;
  // Replaces the records with copies of the other font's records. The Use switch is not copied.
  // The method answers 1 in every case.
  m_font->ttinfo.cmaptables.FreeData();
  for (int32_t i = 0; i < other->ttinfo.cmaptables.count; i++)
    m_font->ttinfo.cmaptables.Adopt(std::make_unique<CMAP_RECORD>(*other->ttinfo.cmaptables.data[i]));
  if (refresh) {
    FontToControls();
    UpdateData(FALSE);
  }
  return 1;
}

void CTTO_CmapTables::Enable() {
  const bool on = m_use != 0;
  // With Use off, every control but Use is disabled. Language also needs a selected record on
  // platform item 1, and Delete needs at least one record.
  for (int32_t id : {kList, kPlatform, kEncoding, kFormat, kContents, kAuto}) EnableItem(this, id, on);
  EnableItem(this, kLanguage, on && m_font != nullptr && selected_ >= 0 &&
                                  Control<CComboBox>(kPlatform)->GetCurSel() == 1);
  EnableItem(this, kAdd, on);
  EnableItem(this, kDelete, on && m_font != nullptr && m_font->ttinfo.cmaptables.count > 0);
}

void CTTO_CmapTables::OnUse() {
  m_use = Control<CButton>(kUse)->GetCheck();
  Enable();
}

void CTTO_CmapTables::FillList() {
  auto* list = Control<CListCtrl>(kList);
  if (list == nullptr) return;
  // Row i starts with item data i, the record index, which survives sorting. The first row is
  // selected while filling_ keeps OnItemChanged quiet.
  filling_ = true;
  list->DeleteAllItems();
  selected_ = -1;
  if (m_font != nullptr) {
    for (int32_t i = 0; i < m_font->ttinfo.cmaptables.count; i++) {
      list->InsertItem(i, "");
      list->SetItemData(i, uintptr_t(i));
      UpdateRow(i);
    }
    if (m_font->ttinfo.cmaptables.count > 0) {
      selected_ = 0;
      list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
  RecordToControls();
  filling_ = false;
  Enable();
}

int32_t CompareCmapRecords(const CMAP_RECORD& a, const CMAP_RECORD& b, int32_t column) {
  // Columns 0-3 compare pid, eid, lid and format. Column 4 and any other column compare the type,
  // then the page name within the array's size. The answer is -1, 0 or 1.
  auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (column) {
    case 0: return order(a.pid, b.pid);
    case 1: return order(a.eid, b.eid);
    case 2: return order(a.lid, b.lid);
    case 3: return order(a.format, b.format);
    default: break;
  }
  if (a.type != b.type) return order(a.type, b.type);
  const int c = std::strncmp(a.pagename, b.pagename, sizeof a.pagename);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void CTTO_CmapTables::OnColumnClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  auto* list = Control<CListCtrl>(kList);
  const int32_t column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
  if (filling_ || list == nullptr || m_font == nullptr || column < 0 || column > 4) return;
  // The comparator has no captures, so it converts to the callback. By lives on the stack for the
  // length of the sort, and its address is passed as data.
  struct By {
    const TT_INFO* info;
    int32_t column;
  } by{&m_font->ttinfo, column};
  // Only the rows move: each keeps its record's index as item data.
  list->SortItems(
      [](uintptr_t a, uintptr_t b, uintptr_t data) -> int32_t {
        const auto* s = reinterpret_cast<const By*>(data);
        const int32_t n = s->info->cmaptables.count;
        // An index outside the records compares as equal. Every click sorts ascending.
        if (a >= uintptr_t(n) || b >= uintptr_t(n)) return 0;
        return CompareCmapRecords(*s->info->cmaptables.data[a], *s->info->cmaptables.data[b], s->column);
      },
      reinterpret_cast<uintptr_t>(&by));
  // The rows moved, so the selected row is read again.
  selected_ = list->GetNextItem(-1, LVNI_SELECTED);
  if (selected_ >= 0) list->EnsureVisible(selected_, FALSE);
}

void CTTO_CmapTables::UpdateRow(int32_t row) {
  auto* list = Control<CListCtrl>(kList);
  if (list == nullptr || m_font == nullptr || row < 0) return;
  // The row's item data names the record; a row out of range is skipped.
  const int32_t index = int32_t(list->GetItemData(row));
  if (index < 0 || index >= m_font->ttinfo.cmaptables.count) return;
  const CMAP_RECORD& r = *m_font->ttinfo.cmaptables.data[index];
  char contents[64] = "";
  r.GetLabel(contents, sizeof contents);
  list->SetItemText(row, 0, std::to_string(r.pid).c_str());
  list->SetItemText(row, 1, std::to_string(r.eid).c_str());
  // The language column stays blank unless the platform is 1.
  list->SetItemText(row, 2, r.pid == 1 ? std::to_string(r.lid).c_str() : "");
  list->SetItemText(row, 3, std::to_string(r.format).c_str());
  list->SetItemText(row, 4, contents);
}

void CTTO_CmapTables::FillEncodingLists(int32_t platform) {
  auto* encodings = Control<CComboBox>(kEncoding);
  auto* languages = Control<CComboBox>(kLanguage);
  if (encodings == nullptr || languages == nullptr) return;
  // The numbers shown are read before the lists are cleared. The item beginning with the same
  // number and a space is then selected again, so 1 matches "1 ..." but not "10 ...".
  const std::string encodingText = encodings->GetAnswerValue(), languageText = languages->GetAnswerValue();
  encodings->ResetContent();
  languages->ResetContent();
  EnableItem(this, kLanguage, platform == 1);
  int32_t kept = 0;
  for (int32_t i = 0; const TT_CMAP_ENCODING* e = GetCmapEncoding(i); i++)
    if (e->platformID == platform)
      encodings->AddString((std::to_string(e->encodingID) + " " + e->encodingName).c_str());
  if (LeadingNumber(encodingText, kept)) encodings->SelectString(-1, (std::to_string(kept) + " ").c_str());
  // Other platforms leave the language list empty and disabled.
  if (platform != 1) return;
  for (int32_t i = 0; const TT_NAME_LANGUAGE* l = GetNameLanguage(i); i++)
    if (l->platformID == 1) languages->AddString((std::to_string(l->languageID) + " " + l->languageName).c_str());
  if (LeadingNumber(languageText, kept)) languages->SelectString(-1, (std::to_string(kept) + " ").c_str());
}

// Shows a number in an editable list: the item that begins with it, else
// the number typed into the field.
static void ShowListNumber(CComboBox* box, int32_t value) {
  if (box == nullptr) return;
  const std::string text = std::to_string(value);
  for (int32_t i = 0; i < box->GetCount(); i++) {
    std::string item;
    box->GetLBText(i, &item);
    // Matches the number followed by a space. When nothing matches, the list has no selection and
    // the number is typed into the field; an eid of 7 with no item shows "7".
    if (item.rfind(text + " ", 0) == 0) {
      box->SetCurSel(i);
      return;
    }
  }
  box->SetCurSel(-1);
  box->SetWindowText(text.c_str());
}

void CTTO_CmapTables::RecordToControls() {
  auto* list = Control<CListCtrl>(kList);
  auto* platform = Control<CComboBox>(kPlatform);
  auto* format = Control<CComboBox>(kFormat);
  auto* contents = Control<CComboBox>(kContents);
  if (list == nullptr || platform == nullptr || format == nullptr || contents == nullptr) return;
  // The flag is saved and restored rather than cleared, so a caller that already raised it, such
  // as FillList, keeps it raised.
  const bool was = filling_;
  filling_ = true;
  if (m_font == nullptr || selected_ < 0) {
    format->SetCurSel(-1);
    contents->SetCurSel(-1);
    for (int32_t id : {kLanguage, kEncoding})
      if (auto* box = Control<CComboBox>(id)) {
        box->SetCurSel(-1);
        box->SetWindowText("");
      }
    filling_ = was;
    return;
  }
  const CMAP_RECORD& r = *m_font->ttinfo.cmaptables.data[list->GetItemData(selected_)];
  // The encoding lists are rebuilt only when the platform changes. A platform above 4 shows no
  // item.
  if (platform->GetCurSel() != r.pid) {
    FillEncodingLists(r.pid);
    platform->SetCurSel(r.pid <= 4 ? r.pid : -1);
  }
  ShowListNumber(Control<CComboBox>(kEncoding), r.eid);
  ShowListNumber(Control<CComboBox>(kLanguage), r.lid);
  if (r.type == CMAPTYPE_UNICODE) contents->SetCurSel(0);
  else if (r.type == CMAPTYPE_FONTWINDOW) contents->SetCurSel(1);
  else contents->SetCurSel(-1);
  // A code page shows as its item; one not loaded shows no item.
  for (int32_t i = 2; r.type == CMAPTYPE_CODEPAGE && i < contents->GetCount(); i++) {
    std::string name;
    contents->GetLBText(i, &name);
    if (name == r.pagename) {
      contents->SetCurSel(i);
      break;
    }
  }
  format->SetCurSel(CmapFormatItem(r.format));
  filling_ = was;
}

void CTTO_CmapTables::ControlsToRecord() {
  auto* list = Control<CListCtrl>(kList);
  if (m_font == nullptr || list == nullptr || selected_ < 0) return;
  const int32_t index = int32_t(list->GetItemData(selected_));
  if (index < 0 || index >= m_font->ttinfo.cmaptables.count) return;
  CMAP_RECORD& r = *m_font->ttinfo.cmaptables.data[index];
  auto* contents = Control<CComboBox>(kContents);
  // With no contents item chosen, the type is left as it was.
  const int32_t item = contents->GetCurSel();
  if (item == 0) {
    r.type = CMAPTYPE_UNICODE;
  } else if (item == 1) {
    r.type = CMAPTYPE_FONTWINDOW;
  } else if (item > 1) {
    std::string name;
    contents->GetLBText(item, &name);
    r.type = CMAPTYPE_CODEPAGE;
    std::memset(r.pagename, 0, sizeof r.pagename);
    // The name is zero-filled and cut to leave a final zero.
    std::memcpy(r.pagename, name.data(), std::min<size_t>(name.size(), sizeof r.pagename - 1));
  }
  // The platform item index is the pid itself, as RecordToControls sets it.
  if (const int32_t p = Control<CComboBox>(kPlatform)->GetCurSel(); p >= 0) r.pid = uint16_t(p);
  r.format = uint16_t(CmapItemFormat(Control<CComboBox>(kFormat)->GetCurSel()));
  int32_t value = 0;
  // The leading number of the field, so "1033 English" gives 1033. No number, or one outside
  // 0..65535, leaves the value unchanged.
  if (LeadingNumber(Control<CComboBox>(kLanguage)->GetAnswerValue(), value) && value >= 0 && value <= 0xFFFF)
    r.lid = uint16_t(value);
  if (LeadingNumber(Control<CComboBox>(kEncoding)->GetAnswerValue(), value) && value >= 0 && value <= 0xFFFF)
    r.eid = uint16_t(value);
}

void CTTO_CmapTables::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (filling_) return;
  auto* change = reinterpret_cast<NMLISTVIEW*>(header);
  // Only a row gaining the selection counts; notices of deselection are ignored.
  if ((change->uNewState & LVIS_SELECTED) == 0 || change->iItem < 0) return;
  selected_ = change->iItem;
  RecordToControls();
  Enable();
}

void CTTO_CmapTables::SelectRow(int32_t row) {
  auto* list = Control<CListCtrl>(kList);
  if (list == nullptr) return;
  // Every row's selection is cleared first (item -1). selected_ is set by hand because the guarded
  // notices are ignored.
  filling_ = true;
  list->SetItemState(-1, 0, LVIS_SELECTED);
  if (row >= 0) list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  filling_ = false;
  selected_ = row;
  RecordToControls();
  Enable();
}

void CTTO_CmapTables::OnPlatformChosen() {
  if (filling_) return;
  filling_ = true;
  // The encoding lists are refilled for the new platform, and then all controls are written into
  // the record and its row is redrawn.
  FillEncodingLists(Control<CComboBox>(kPlatform)->GetCurSel());
  filling_ = false;
  ControlsToRecord();
  UpdateRow(selected_);
  Enable();
}

void CTTO_CmapTables::OnNumberChosen() {
  // Choosing or typing a number, a format or contents writes every control into the selected
  // record and redraws its row.
  if (filling_) return;
  ControlsToRecord();
  UpdateRow(selected_);
}

void CTTO_CmapTables::OnNumberEdited() {
  if (filling_) return;
  ControlsToRecord();
  UpdateRow(selected_);
}

void CTTO_CmapTables::OnRecordChosen() {
  if (filling_) return;
  ControlsToRecord();
  UpdateRow(selected_);
}

void CTTO_CmapTables::OnAdd() {
  auto* list = Control<CListCtrl>(kList);
  if (m_font == nullptr || list == nullptr) return;
  auto record = std::make_unique<CMAP_RECORD>();
  record->Init();
  // Adopt answers the new record's index. The row is appended with that index, so it works after
  // sorting too.
  const int32_t index = m_font->ttinfo.cmaptables.Adopt(std::move(record));
  const int32_t row = list->GetItemCount();
  filling_ = true;
  list->InsertItem(row, "");
  list->SetItemData(row, uintptr_t(index));
  filling_ = false;
  UpdateRow(row);
  SelectRow(row);
}

void CTTO_CmapTables::OnDelete() {
  auto* list = Control<CListCtrl>(kList);
  if (m_font == nullptr || list == nullptr || selected_ < 0) return;
  const int32_t index = int32_t(list->GetItemData(selected_));
  if (index < 0 || index >= m_font->ttinfo.cmaptables.count) return;
  // The record after the deleted one shifts down, so every row pointing past index is lowered by
  // one. Deleting record 2 of 5 makes rows for 3 and 4 point at 2 and 3.
  delete m_font->ttinfo.cmaptables.data[index];
  m_font->ttinfo.cmaptables.RemoveAt(index, 1);
  filling_ = true;
  list->DeleteItem(selected_);
  for (int32_t i = 0; i < list->GetItemCount(); i++)
    if (int32_t(list->GetItemData(i)) > index) list->SetItemData(i, list->GetItemData(i) - 1);
  filling_ = false;
  const int32_t n = list->GetItemCount();
  // The same row position stays selected, or the last row, or none when the list is empty.
  SelectRow(n == 0 ? -1 : std::min(selected_, n - 1));
}

void CTTO_CmapTables::SetDefaultEncodings() {
  if (m_font == nullptr) return;
  OWNED_PTR_ARRAY<CMAP_RECORD>& records = m_font->ttinfo.cmaptables;
  // All records are replaced. There is always (1,0) format 6 for the font window. A symbol charset
  // adds (3,0) format 0. Otherwise the page adds (3,1) and (0,3) format 4 Unicode, plus (3,10)
  // format 12 when any code point lies above U+FFFF.
  records.FreeData();
  auto add = [&records](uint16_t pid, uint16_t eid, uint16_t lid, uint16_t format, int32_t type) {
    auto r = std::make_unique<CMAP_RECORD>();
    r->Init();
    r->pid = pid;
    r->eid = eid;
    r->lid = lid;
    r->format = format;
    r->type = type;
    records.Adopt(std::move(r));
  };
  const bool symbol = m_font->info.ms_charset == 2;
  add(1, 0, 0, 6, CMAPTYPE_FONTWINDOW);
  if (symbol) {
    add(3, 0, 0, 0, CMAPTYPE_FONTWINDOW);
  } else {
    add(3, 1, 1033, 4, CMAPTYPE_UNICODE);
    add(0, 3, 1033, 4, CMAPTYPE_UNICODE);
    bool beyondBmp = false;
    // The scan stops at the first glyph with a code point above U+FFFF.
    for (int32_t i = 0; i < m_font->GlyphCount() && !beyondBmp; i++) {
      const GLYPH* g = m_font->glyphs->data[i];
      if (g == nullptr) continue;
      const int32_t n = g->unicodeList != nullptr ? std::clamp<int32_t>(g->unicode, 0, 64) : (g->unicode != 0 ? 1 : 0);
      for (int32_t k = 0; k < n; k++) beyondBmp = beyondBmp || uint32_t(g->GetUnicode(k)) > 0xFFFF;
    }
    if (beyondBmp) add(3, 10, 0, 12, CMAPTYPE_UNICODE);
  }
  FillList();
}

// The picture pairs are registered at construction and shown by pictures_.Show in OnInitDialog.
CTTO_Ranges::CTTO_Ranges(CWnd* parent) : CTTO_Core(kTemplate, parent) { pictures_.Use(*this, {{1768, 475}, {1767, 476}}); }

CTTO_Codepages::CTTO_Codepages(CWnd* parent) : CTTO_Core(kTemplate, parent) { pictures_.Use(*this, {{1389, 473}, {1390, 522}, {1391, 475}, {1397, 476}}); }

CTTO_CmapTables::CTTO_CmapTables(CWnd* parent) : CTTO_Core(kTemplate, parent) { pictures_.Use(*this, {{1975, 480}, {1978, 474}, {1767, 476}}); }

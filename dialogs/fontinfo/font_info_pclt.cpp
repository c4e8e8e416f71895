/*
 * Lets the user edit the font's PCLT data on several dialog pages: the export switch, the
 * identification numbers, the style and metrics, and the typeface, file name, symbol set and
 * complement. Each page works the same way. FontToControls unpacks the packed PCLT fields into
 * members, DoDataExchange moves the members to and from the controls, and ControlsToFont packs
 * them back. The Recalc buttons work the values out from the font's info, its space glyph and its
 * first hinting master. CTTO_PCL4 loads its symbol-set list from a data file, or from a built-in
 * table if that fails, and keeps the character-set edit and the list in step. Its filling_ flag
 * stops the two handlers from triggering each other.
 */
#include "dialogs/fontinfo/font_info_pclt.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "dialogs/fontinfo/font_info_pages.h"
#include "files/data_files.h"
#include "model/font/font.h"
#include "model/font/style_words.h"
#include "model/font/ps_hinting.h"
#include "model/glyph/glyph.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"

namespace {

// These ids are passed as the last argument of DDX_FieldInt for the unique code, family code,
// pitch, x-height and cap-height fields.
constexpr uint32_t kStringUniqueCode = 64745;
constexpr uint32_t kStringFamilyCode = 64746;
constexpr uint32_t kStringPitch = 64747;
constexpr uint32_t kStringXHeight = 64748;
constexpr uint32_t kStringCapHeight = 64749;

// Maps a width-type combo item to a PCLT width type: item i holds kWidthTypes[i], so item 6 is 2.
// The value 1 has no item.
constexpr int32_t kWidthTypes[8] = {-5, -4, -3, -2, -1, 0, 2, 3};

// The fallback list, used when pclset.dat is missing or parses to nothing. Entry 0 has an empty
// code; FindSymbolSet skips it when matching and returns it for any text it cannot match.
const CTTO_PCL4::SYMBOL_SET kBuiltInSets[] = {
    {"", "Undefined"},
    {"19M", "Adobe Symbol"},
    {"0V", "Arabic (McKay's)"},
    {"8V", "Arabic-8"},
    {"0Y", "Barcode 3 of 9"},
    {"1P", "Bit Paired APL"},
    {"5Y", "CODABAR Barcode"},
    {"7Y", "Code 11 Barcode"},
    {"9J", "Code Page 1004"},
    {"1R", "Cyrillic"},
    {"0R", "Cyrillic ASCII (113/86 8859/5)"},
    {"7J", "DeskTop"},
    {"10N", "ECMA-113/88 Ltn/Cyr (8859/5.2)"},
    {"5N", "ECMA-128 Latin 5 (8859/9)"},
    {"0N", "ECMA-94  Latin 1 (8859/1)"},
    {"2N", "ECMA-94  Latin 2 (8859/2)"},
    {"8G", "Greek-8"},
    {"1L", "HP Block Characters"},
    {"0G", "HP German"},
    {"1S", "HP Spanish"},
    {"5U", "HPL Set"},
    {"0H", "Hebrew-7"},
    {"8H", "Hebrew-8"},
    {"2U", "ISO 2: Int'l Reference Version"},
    {"1E", "ISO 4: United Kingdom"},
    {"0U", "ISO 6: ASCII"},
    {"3S", "ISO 10: Swedish"},
    {"0S", "ISO 11: Swedish"},
    {"1K", "ISO 13: Katakana"},
    {"0K", "ISO 14: JIS ASCII"},
    {"0I", "ISO 15: Italian"},
    {"4S", "ISO 16: Portuguese"},
    {"2S", "ISO 17: Spanish"},
    {"1G", "ISO 21: German"},
    {"0F", "ISO 25: French"},
    {"2K", "ISO 57: Chinese"},
    {"0D", "ISO 60: Danish/Norwegian"},
    {"1D", "ISO 61: Norwegian V2"},
    {"1F", "ISO 69: French"},
    {"5S", "ISO 84: Portuguese"},
    {"6S", "ISO 85: Spanish"},
    {"11L", "ITC Zapf Dingbats Series 100"},
    {"12L", "ITC Zapf Dingbats Series 200"},
    {"13L", "ITC Zapf Dingbats Series 300"},
    {"1Y", "Industrial 2 of 5 Barcode"},
    {"4Y", "Interleaved 2 of 5 Barcode"},
    {"8K", "Kana-8"},
    {"9K", "Korean-8"},
    {"1U", "Legal"},
    {"0B", "Line Draw-7"},
    {"0L", "Line Draw-7 (Same as 0B)"},
    {"8L", "Line Draw-8"},
    {"6Y", "MSI/Plessey Barcode"},
    {"12J", "Macintosh"},
    {"0A", "Math-7"},
    {"0M", "Math-7 (Same as 0A)"},
    {"8M", "Math-8"},
    {"2Y", "Matrix 2 of 5 Barcode"},
    {"6J", "Microsoft Publishing"},
    {"0O", "OCR-A"},
    {"1O", "OCR-B"},
    {"2O", "OCR-M"},
    {"7U", "OEM-1"},
    {"3R", "PC Cyrillic"},
    {"4Q", "PC Line"},
    {"10U", "PC-8"},
    {"11U", "PC-8 D/N"},
    {"12U", "PC-850"},
    {"17U", "PC-852"},
    {"10L", "PS ITC Zapf Dingbats"},
    {"5M", "PS Math"},
    {"10J", "PS Text(Std. Encoding)"},
    {"11J", "PS ISO Latin 1"},
    {"15U", "Pi Font"},
    {"0E", "Roman Extension"},
    {"8U", "Roman-8"},
    {"2L", "Tax Line Draw"},
    {"1M", "Tech-7"},
    {"0T", "Thai-8"},
    {"8T", "Turkish-8"},
    {"0P", "Typewriter APL"},
    {"8Y", "UPC/EAN Barcode"},
    {"15Y", "USPS Zip"},
    {"9L", "Ventura ITC Zapf Dingbats"},
    {"13J", "Ventura International"},
    {"6M", "Ventura Math"},
    {"14J", "Ventura US"},
    {"9U", "Windows"},
    {"19U", "Windows 3.1"},
};

// Only spaces are stripped, not tabs. For example, "  8U " gives "8U", and a string of only spaces
// gives "".
std::string Trimmed(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') a++;
  while (b > a && text[b - 1] == ' ') b--;
  return text.substr(a, b - a);
}

std::string Upper(std::string text) {
  // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The bytes of a fixed field up to its first zero.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

// ---- export switch ----

void CTTO_PCL1::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kExport, m_export); }

void CTTO_PCL1::FontToControls() {
  // Any nonzero present flag shows as checked.
  if (m_font != nullptr) m_export = m_font->pclt.present != 0;
}

// Stores exactly 1 or 0, whatever nonzero value was there before.
void CTTO_PCL1::ControlsToFont() {
  if (m_font != nullptr) m_font->pclt.present = m_export ? 1 : 0;
}

// ---- identification ----

BEGIN_MESSAGE_MAP(CTTO_PCL2, CTTO_Core)
  ON_BN_CLICKED(CTTO_PCL2::kCopyUid, OnCopyUid)
END_MESSAGE_MAP()

void CTTO_PCL2::DoDataExchange(CDataExchange* dx) {
  // The radio group starting at kNative gives m_format 0 or 1, which is the top bit of
  // font_number.
  DDX_Radio(dx, kNative, m_format);
  DDX_Text(dx, kVendorCode, m_vendorCode);
  DDX_FieldInt(dx, kUniqueCode, m_uniqueCode, 0, INT32_MAX, kStringUniqueCode);
  DDX_FieldInt(dx, kFamilyCode, m_familyCode, 0, INT32_MAX, kStringFamilyCode);
  DDX_CBIndex(dx, kFamilyVendor, m_familyVendor);
}

void CTTO_PCL2::FontToControls() {
  if (m_font == nullptr) return;
  const PCLT_INFO& p = m_font->pclt;
  // font_number holds the format in bit 31, a 7-bit vendor character in bits 24–30 and the unique
  // code in bits 0–23. For example, 0x80410005 gives format 1, vendor 'A' and unique code 5.
  m_format = (p.font_number >> 31) & 1;
  m_uniqueCode = int32_t(p.font_number & 0xFFFFFF);
  const char vendor = char((p.font_number >> 24) & 0x7F);
  // A zero vendor byte shows as an empty field rather than a NUL character.
  m_vendorCode = vendor != 0 ? std::string(1, vendor) : std::string();
  // type_family holds the family vendor index in its top 4 bits and the family code in the low 12.
  // For example, 0x1004 gives vendor 1 and code 4.
  m_familyVendor = (p.type_family >> 12) & 0xF;
  m_familyCode = p.type_family & 0xFFF;
}

void CTTO_PCL2::ControlsToFont() {
  if (m_font == nullptr) return;
  PCLT_INFO& p = m_font->pclt;
  // Only the first character of the vendor text is kept, masked to 7 bits; an empty field stores
  // 0.
  const uint32_t vendor = m_vendorCode.empty() ? 0 : uint32_t(uint8_t(m_vendorCode[0]) & 0x7F);
  // Masking keeps the three parts in separate bits, so the additions act as ORs. A unique code
  // wider than 24 bits loses its high bits, so 0x1000005 is stored as 5.
  p.font_number = (m_format == 1 ? 0x80000000u : 0) + (vendor << 24) + (uint32_t(m_uniqueCode) & 0xFFFFFF);
  p.type_family = uint16_t(((m_familyVendor & 0xF) << 12) + (m_familyCode & 0xFFF));
}

void CTTO_PCL2::OnCopyUid() {
  // Reading the controls first means the UpdateData(FALSE) below writes back the user's other
  // edits rather than stale members. If validation fails, nothing changes.
  if (m_font == nullptr || !UpdateData(TRUE)) return;
  // A negative unique_id is shown as 0, since the field accepts only 0 and above.
  m_uniqueCode = m_font->info.unique_id < 0 ? 0 : m_font->info.unique_id;
  UpdateData(FALSE);
}

// ---- metrics and description ----

int32_t PclWidthTypeItem(int32_t widthType) {
  // A width type that is not in the table, such as 1 or -6, gives -1, so the combo shows no
  // selection.
  for (int32_t i = 0; i < 8; i++)
    if (kWidthTypes[i] == widthType) return i;
  return -1;
}

// Any item outside 0–7, including -1 for no selection, stores -6.
int32_t PclItemWidthType(int32_t item) { return item >= 0 && item < 8 ? kWidthTypes[item] : -6; }

BEGIN_MESSAGE_MAP(CTTO_PCL3, CTTO_Core)
  ON_BN_CLICKED(CTTO_PCL3::kRecalcStyle, RecalcStyle)
  ON_BN_CLICKED(CTTO_PCL3::kRecalcMetrics, RecalcMetrics)
END_MESSAGE_MAP()

void CTTO_PCL3::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kWidth, m_width);
  DDX_CBIndex(dx, kPosture, m_posture);
  DDX_CBIndex(dx, kStructure, m_structure);
  DDX_CBIndex(dx, kStroke, m_stroke);
  DDX_CBIndex(dx, kSerif, m_serif);
  // The two radio buttons give m_serifKind 0 or 1; if neither is checked it is -1.
  if (dx->m_bSaveAndValidate) {
    m_serifKind = -1;
    for (int32_t i = 0; i < 2; i++)
      if (auto* b = Control<CButton>(kSansSerif + i); b != nullptr && b->GetCheck()) m_serifKind = i;
  } else {
    for (int32_t i = 0; i < 2; i++)
      if (auto* b = Control<CButton>(kSansSerif + i)) b->SetCheck(m_serifKind == i);
  }
  // The combo works by position, so the width type is turned into an item before the exchange and
  // turned back only when saving.
  int32_t widthItem = PclWidthTypeItem(m_widthType);
  DDX_CBIndex(dx, kWidthType, widthItem);
  if (dx->m_bSaveAndValidate) m_widthType = PclItemWidthType(widthItem);
  DDX_FieldInt(dx, kPitch, m_pitch, 0, 65535, kStringPitch);
  DDX_FieldInt(dx, kXHeight, m_xHeight, -32768, 65535, kStringXHeight);
  DDX_FieldInt(dx, kCapHeight, m_capHeight, 0, 65535, kStringCapHeight);
}

void CTTO_PCL3::FontToControls() {
  if (m_font == nullptr) return;
  const PCLT_INFO& p = m_font->pclt;
  // style holds the posture in bits 0–1, the width in bits 2–4 and the structure from bit 5 up.
  // For example, 37 gives posture 1, width 1 and structure 1.
  m_width = (p.style >> 2) & 7;
  m_structure = (p.style >> 5) & 0x1F;
  m_posture = p.style & 3;
  // Stroke weights -7 to 7 become combo items 0 to 14.
  m_stroke = p.stroke_weight + 7;
  m_widthType = p.width_type;
  m_serif = p.serif_style & 0x3F;
  const int32_t kind = (p.serif_style >> 6) & 3;
  // The top two bits of serif_style hold 1 for kind 0 and 2 for kind 1; any other value shows
  // neither button checked.
  m_serifKind = kind == 1 ? 0 : kind == 2 ? 1 : -1;
  m_pitch = p.pitch;
  m_xHeight = p.x_height;
  m_capHeight = p.cap_height;
}

void CTTO_PCL3::ControlsToFont() {
  if (m_font == nullptr) return;
  PCLT_INFO& p = m_font->pclt;
  p.pitch = uint16_t(m_pitch);
  p.x_height = uint16_t(m_xHeight);
  p.cap_height = uint16_t(m_capHeight);
  // A combo with no selection (-1) is packed as 0.
  p.style = uint16_t(std::max(m_structure, 0) * 32 + (std::max(m_width, 0) & 7) * 4 + (std::max(m_posture, 0) & 3));
  // With no stroke selected, 0 is stored rather than -7.
  p.stroke_weight = int8_t(m_stroke < 0 ? 0 : m_stroke - 7);
  p.width_type = int8_t(m_widthType);
  // A kind of -1, 0 or 1 puts 0, 64 or 128 in the top bits. For example, kind 1 with serif 3
  // stores 131.
  p.serif_style = uint8_t((m_serifKind + 1) * 64 + (std::max(m_serif, 0) & 0x3F));
}

void CTTO_PCL3::RecalcStyle() {
  if (m_font == nullptr) return;
  const FONT_INFO& info = m_font->info;
  // font_style bit 8 gives structure 1, otherwise bit 4 gives 16; bit 8 is tested first.
  m_structure = (info.font_style & 8) ? 1 : (info.font_style & 4) ? 16 : 0;
  static const int32_t kWidth[10] = {0, 4, 3, 1, 1, 0, 0, 6, 7, 7};
  static const int32_t kWidthType[10] = {0, -5, -4, -3, -2, 0, 2, 2, 3, 3};
  // The width code, clamped to 0–9, indexes both tables. For example, code 3 gives width 1 and
  // width type -3.
  const int32_t w = std::clamp(WidthNameToCode(info.width), 0, 9);
  m_width = kWidth[w];
  m_widthType = kWidthType[w];
  // A negative italic angle gives posture 1, a positive one 2, and zero 0.
  m_posture = info.italic_angle < 0 ? 1 : info.italic_angle > 0 ? 2 : 0;
  static const struct {
    const char* name;
    int32_t stroke;
  } kStrokes[] = {{"Thin", -7},      {"UltraLight", -5}, {"ExtraLight", -4}, {"Light", -3},     {"Book", 0},
                  {"Regular", 0},    {"Plain", 0},       {"Normal", 0},      {"Roman", 0},      {"Medium", 0},
                  {"Demi", 1},       {"DemiBold", 1},    {"SemiBold", 2},    {"Bold", 3},       {"ExtraBold", 4},
                  {"Heavy", 4},      {"Heavyface", 5},   {"Black", 5},       {"Ultra", 6},      {"UltraBlack", 6},
                  {"Fat", 7},        {"ExtraBlack", 7},  {"Obese", 7},       {"All", 0}};
  // A weight name outside the list keeps the stroke weight shown.
  for (const auto& s : kStrokes)
    if (info.weight != nullptr && Upper(info.weight) == Upper(s.name)) m_stroke = s.stroke + 7;
  const uint8_t* panose = info.panose;
  // A panose family of 2 maps the serif digit panose[1] through kText; 11 gives serif 0 with kind
  // 0, and 2 gives 4 with kind 1. A family of 3 maps panose[6] through kHand with kind 1. Any
  // other panose leaves the serif fields as they were.
  if (panose[0] == 2 && panose[1] <= 15) {
    static const int32_t kText[16] = {0, 0, 4, 4, 4, 4, 5, 2, 7, 4, 3, 0, 0, 0, 8, 1};
    m_serif = kText[panose[1]];
    m_serifKind = m_serif >= 2 ? 1 : 0;
  } else if (panose[0] == 3 && panose[6] <= 10) {
    static const int32_t kHand[11] = {10, 10, 9, 10, 11, 9, 10, 11, 9, 10, 11};
    m_serif = kHand[panose[6]];
    m_serifKind = 1;
  }
  // The controls take every member value, including the ones this method did not recalculate.
  UpdateData(FALSE);
}

void CTTO_PCL3::RecalcMetrics() {
  if (m_font == nullptr) return;
  FONT& font = *m_font;
  int32_t index = -1;
  // In Unicode mode the space is found as U+0020, or as U+F020 when ms_charset is 2; otherwise it
  // is found by the glyph name "space". If no glyph is found, the pitch keeps its value.
  if (font.IsUnicodeMode()) index = font.FindGlyphByUnicode(font.info.ms_charset == 2 ? 0xF020 : 0x20);
  else font.FindGlyph("space", &index, 0);
  if (const GLYPH* space = font.GetGlyph(index)) m_pitch = space->advance[0].x;
  // Both heights come from the first hinting master only.
  m_xHeight = font.hinting_sets.masters[0].x_height;
  m_capHeight = font.hinting_sets.masters[0].cap_height;
  UpdateData(FALSE);
}

// ---- typeface, file name, symbol set, complement ----

std::vector<CTTO_PCL4::SYMBOL_SET> BuiltInPclSets() {
  return std::vector<CTTO_PCL4::SYMBOL_SET>(std::begin(kBuiltInSets), std::end(kBuiltInSets));
}

BEGIN_MESSAGE_MAP(CTTO_PCL4, CTTO_Core)
  ON_EN_CHANGE(CTTO_PCL4::kCharacterSet, OnCharacterSetEdited)
  ON_CBN_SELCHANGE(CTTO_PCL4::kSymbolSets, OnSymbolSetChosen)
  ON_BN_CLICKED(CTTO_PCL4::kRecalc, RecalcTypeface)
END_MESSAGE_MAP()

BOOL CTTO_PCL4::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  std::string path;
  // The whole data file is read into one string for ParsePclSetList.
  if (FindDataFile(path, "data", "pclset.dat")) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    m_sets = ParsePclSetList(text.str());
  }
  if (m_sets.empty()) m_sets = BuiltInPclSets();
  if (auto* list = Control<CComboBox>(kSymbolSets))
    for (size_t i = 0; i < m_sets.size(); i++) list->SetItemData(list->AddString(m_sets[i].name.c_str()), i);
  // The fill comes after the list is built, so m_symbolSet selects an item that already exists.
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_PCL4::DoDataExchange(CDataExchange* dx) {
  // While the controls are being filled, the EN_CHANGE sent by DDX_Text must not re-run
  // OnCharacterSetEdited.
  filling_ = !dx->m_bSaveAndValidate;
  DDX_Text(dx, kTypeface, m_typeface);
  DDX_Text(dx, kFileName, m_fileName);
  DDX_Text(dx, kCharacterSet, m_characterSet);
  DDX_CBIndex(dx, kSymbolSets, m_symbolSet);
  DDX_Text(dx, kComplement, m_complement);
  filling_ = false;
}

int32_t CTTO_PCL4::FindSymbolSet(const std::string& text) const {
  // Matching ignores case and surrounding spaces, so " 8u" finds the "8U" entry. Empty or
  // unmatched text returns 0.
  const std::string wanted = Upper(Trimmed(text));
  for (size_t i = 1; i < m_sets.size(); i++)
    if (!wanted.empty() && Upper(Trimmed(m_sets[i].code)) == wanted) return int32_t(i);
  return 0;
}

void CTTO_PCL4::FontToControls() {
  if (m_font == nullptr) return;
  const PCLT_INFO& p = m_font->pclt;
  m_typeface = FieldText(p.typeface, sizeof p.typeface);
  m_fileName = FieldText(p.file_name, sizeof p.file_name);
  m_characterSet = PclSymbolSetText(p.symbol_set);
  m_symbolSet = FindSymbolSet(m_characterSet);
  m_complement.clear();
  // Each complement byte becomes two upper-case hex digits.
  for (char c : p.character_complement) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%2.2X", unsigned(uint8_t(c)));
    m_complement += hex;
  }
}

void CTTO_PCL4::ControlsToFont() {
  if (m_font == nullptr) return;
  PCLT_INFO& p = m_font->pclt;
  p.symbol_set = PclSymbolSetValue(m_characterSet);
  // The typeface is cut or padded with spaces to exactly 16 bytes and stored with no terminating
  // zero.
  std::string typeface = m_typeface.substr(0, 16);
  typeface.resize(16, ' ');
  std::memcpy(p.typeface, typeface.data(), 16);
  for (int32_t i = 0; i < 8; i++) {
    // Each pair of hex digits fills one byte. A missing, short or partly parsed pair stores 0, so
    // "FFx0" gives 0xFF and then 0.
    const std::string pair = m_complement.size() >= size_t(2 * i + 2) ? m_complement.substr(size_t(2 * i), 2) : "";
    uint32_t byte = 0;
    const auto [end, error] = std::from_chars(pair.data(), pair.data() + pair.size(), byte, 16);
    p.character_complement[i] = char(error == std::errc() && end == pair.data() + pair.size() && !pair.empty() ? byte : 0);
  }
  // The field is cleared first so a shorter name leaves zeros behind it. A name that fills the
  // field has no zero, which FieldText allows for.
  std::memset(p.file_name, 0, sizeof p.file_name);
  std::memcpy(p.file_name, m_fileName.data(), std::min<size_t>(m_fileName.size(), sizeof p.file_name));
}

void CTTO_PCL4::RecalcTypeface() {
  if (m_font == nullptr) return;
  const FONT_INFO& info = m_font->info;
  const std::string family = info.family_name != nullptr ? info.family_name : "";
  // The family is padded or cut to 12 characters, then "Bd" (style bit 0x20) and "It" (bit 0x01)
  // are added, then the result is padded to 16. For example, a bold italic "Garamond" gives
  // "Garamond    BdIt".
  std::string typeface = family.substr(0, 12);
  typeface.resize(12, ' ');
  if (info.font_style & 0x20) typeface += "Bd";
  if (info.font_style & 0x01) typeface += "It";
  typeface.resize(16, ' ');
  m_typeface = typeface;
  // An empty family gives just "R00".
  m_fileName = Upper((family.empty() ? std::string() : AbbreviateName(family, 3)) + "R00");
  UpdateData(FALSE);
}

void CTTO_PCL4::OnCharacterSetEdited() {
  if (filling_) return;
  m_characterSet = GetDlgItem(kCharacterSet)->GetWindowText();
  const int32_t found = FindSymbolSet(m_characterSet);
  auto* list = Control<CComboBox>(kSymbolSets);
  // The list changes only when the match differs, and filling_ keeps OnSymbolSetChosen from
  // rewriting the edit while it does.
  if (list != nullptr && found != list->GetCurSel()) {
    filling_ = true;
    list->SetCurSel(found);
    filling_ = false;
    m_symbolSet = found;
  }
}

void CTTO_PCL4::OnSymbolSetChosen() {
  if (filling_) return;
  auto* list = Control<CComboBox>(kSymbolSets);
  const int32_t row = list != nullptr ? list->GetCurSel() : -1;
  m_symbolSet = row;
  std::string code;
  // Spaces are removed from the chosen code. With no selection (-1), the character set becomes
  // empty.
  if (row >= 0 && size_t(row) < m_sets.size())
    for (char c : m_sets[size_t(row)].code)
      if (c != ' ') code += c;
  m_characterSet = code;
  // filling_ keeps the EN_CHANGE from this write from running the lookup again.
  filling_ = true;
  GetDlgItem(kCharacterSet)->SetWindowText(code.c_str());
  filling_ = false;
}

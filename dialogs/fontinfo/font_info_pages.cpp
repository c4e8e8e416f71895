#include "dialogs/fontinfo/font_info_pages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "dialogs/fontinfo/font_info_dlg.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "formats/truetype/tt_kinds.h"
#include "model/font/style_words.h"
#include "model/options/options.h"
#include "platform/host/list_view.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "platform/host/virtual_keys.h"
#include "platform/host/message_box.h"
#include "platform/host/shell.h"
#include "ui/expression.h"
#include "ui/res_string.h"

namespace {

constexpr uint32_t kStringUnits = 64560;
constexpr uint32_t kStringVersion = 64561;
constexpr uint32_t kStringRevision = 64562;
constexpr uint32_t kStringWeightValue = 64563;
constexpr uint32_t kStringYear = 64564;
constexpr uint32_t kStringReportFirst = 64580;  // the names report's lines, in order
constexpr uint32_t kStringAll = 64593;
constexpr uint32_t kStringItalic = 64594;
constexpr uint32_t kStringCopyright = 64595;
constexpr uint32_t kStringTrademark = 64596;
constexpr uint32_t kStringStyleTip = 64597;
constexpr uint32_t kStringNamesTip = 64598;
constexpr uint32_t kStringValidateTip = 64599;
constexpr uint32_t kStringNotOpened = 64603;
constexpr uint32_t kStringUntitled = 59299;

constexpr const char* kPsSet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890_-~.$#@";
constexpr const char* kFamilySet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890 ~.$#@_";

// More Styles menu items.
constexpr UINT kUnderlineItem = 33603;
constexpr UINT kOutlineItem = 33604;
constexpr UINT kNegativeItem = 33605;
constexpr UINT kStrikeoutItem = 33606;

// Fetches string-table text by id as a std::string.
std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

// Compares lengths first, then each character case-insensitively; for example, Regular matches
// regular, but Regular does not match Regula.
bool EqualsNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; i++)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A prefix longer than the text never matches; an empty prefix always does.
bool StartsNoCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); i++)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// A whole number with leading blanks, as the name fields read one.
bool ReadWhole(const std::string& text, int32_t* value) {
  // Skips leading spaces and tabs, then reads a decimal number with ScanInteger; text that is
  // empty or all blanks is refused.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
  if (i == text.size()) return false;
  return ScanInteger(text.substr(i), "%d", value) != 0;
}

std::string ItemText(CComboBox* box, int32_t index) {
  std::string text;
  // Reads an item's text into a string; a null box gives empty text.
  if (box != nullptr) box->GetLBText(index, &text);
  return text;
}

// The first item of a combo's list beginning with text (any case), or -1.
int32_t FindItem(CComboBox* box, const std::string& text, int32_t from) {
  // The search starts at from and wraps around, so with five items and from 1 the order is 1, 2,
  // 3, 4, 0; empty text or no box gives -1.
  if (box == nullptr || text.empty()) return -1;
  const int32_t n = box->GetCount();
  for (int32_t k = 0; k < n; k++) {
    const int32_t i = (from + k) % n;
    if (StartsNoCase(ItemText(box, i), text)) return i;
  }
  return -1;
}

// An editable combo's text: an empty one shows no item, another the item
// equal to it or else the text itself.
void DDX_ComboText(CDataExchange* dx, int32_t id, std::string& value) {
  auto* combo = dx->m_pDlgWnd != nullptr ? dynamic_cast<CComboBox*>(dx->m_pDlgWnd->GetDlgItem(id)) : nullptr;
  // An empty value clears both the selection and the edit text, so no stale item stays shown.
  if (combo != nullptr && !dx->m_bSaveAndValidate && value.empty()) {
    combo->SetCurSel(-1);
    combo->SetWindowText("");
    return;
  }
  DDX_CBStringExact(dx, id, value);
}

// c is checked against 0 because strchr finds the terminating zero of any set.
bool InSet(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

}  // namespace

// Major and minor are printed unsigned, the minor padded to three digits: FormatVersion(1, 5)
// gives 1.005.
std::string FormatVersion(int32_t major, int32_t minor) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%03u", unsigned(major), unsigned(minor));
  return text;
}

std::string SafeWebAddress(const std::string& text) {
  size_t start = 0, end = text.size();
  while (start < end && text[start] == ' ') start++;
  while (end > start && text[end - 1] == ' ') end--;
  const std::string url = text.substr(start, end - start);
  size_t rest = 0;
  if (StartsNoCase(url, "https://")) rest = 8;
  else if (StartsNoCase(url, "http://")) rest = 7;
  else return std::string();
  // A host of letters, digits, dots and hyphens (with an optional port);
  // nothing below 33 or above 126 anywhere.
  size_t hostEnd = rest;
  while (hostEnd < url.size() && url[hostEnd] != '/' && url[hostEnd] != '?' && url[hostEnd] != '#') hostEnd++;
  // The host runs up to the first slash, question mark or hash; an empty host is refused.
  if (hostEnd == rest) return std::string();
  for (size_t i = rest; i < hostEnd; i++) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '.' && c != '-' && c != ':') return std::string();
  }
  for (unsigned char c : url)
    if (c < 33 || c > 126 || c == '"' || c == '\\') return std::string();
  return url;
}

// Text within the limit is returned as it is; otherwise spaces are removed, then lowercase vowels
// are removed from the end backwards (never the first character) until the text fits, and finally
// it is cut to the limit.
std::string AbbreviateName(const std::string& name, int32_t limit) {
  std::string out = name;
  if (int32_t(out.size()) <= limit) return out;
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  // Example with limit 7: Helvetica Neue becomes HelveticaNeue (13 characters), and removing the
  // trailing e, u, e, then the a, i and e gives HelvtcN (7 characters).
  for (size_t i = out.size(); i > 1 && int32_t(out.size()) > limit; i--) {
    const char c = out[i - 1];
    if (std::strchr("aeiou", c) != nullptr) out.erase(i - 1, 1);
  }
  if (int32_t(out.size()) > limit) out.resize(size_t(std::max(limit, 0)));
  return out;
}

// ---------------------------------------------------------------- key names

BEGIN_MESSAGE_MAP(CTTO_KeyNames, CTTO_Core)
  ON_BN_CLICKED(1196, OnBuildStyleName)
  ON_BN_CLICKED(1201, OnBuildNames)
  ON_BN_CLICKED(1199, OnValidate)
  ON_BN_CLICKED(2045, OnMoreStyles)
  ON_CBN_SELCHANGE(1227, OnWeightSelected)
  ON_CBN_EDITCHANGE(1227, OnWeightEdited)
  ON_CBN_SELCHANGE(1229, OnWidthSelected)
END_MESSAGE_MAP()

int32_t CTTO_KeyNames::MenuNameLimit() const {
  // Menu names may have 7 characters in a font with more than one master, and 27 otherwise.
  return m_font != nullptr && m_font->design_space->master_count > 1 ? 7 : 27;
}

BOOL CTTO_KeyNames::OnInitDialog() {
  // The More Styles menu is built before the base set-up, which fills the controls and may be
  // asked to show the menu.
  styles_.AppendMenu(MF_STRING, kUnderlineItem, "&Underscored");
  styles_.AppendMenu(MF_STRING, kOutlineItem, "&Outline");
  styles_.AppendMenu(MF_STRING, kNegativeItem, "&Negative");
  styles_.AppendMenu(MF_STRING, kStrikeoutItem, "&Strikethrough");
  if (CWnd* hidden = GetDlgItem(1202)) hidden->ShowWindow(SW_HIDE);
  (void)kStringStyleTip;
  (void)kStringNamesTip;
  (void)kStringValidateTip;
  return CTTO_Core::OnInitDialog();
}

// Unlike the other fields, the weight-code field is a plain text member, so the range check is
// done here rather than by DDX_FieldInt.
void CTTO_KeyNames::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1193, m_family);
  DDX_ComboText(dx, 1227, m_weight);
  DDX_Text(dx, 1200, m_weightCode);
  // An empty weight code is allowed; otherwise it must read as a whole number from 0 to 5000, or
  // the exchange fails with the field focused.
  if (dx->m_bSaveAndValidate && !m_weightCode.empty()) {
    int32_t code = 0;
    if (!ReadWhole(m_weightCode, &code) || code < 0 || code > 5000) {
      dx->PrepareEditCtrl(1200);
      ShowExchangeMessage(64551, Text(kStringWeightValue), FormatString(64552, {"0", "5000"}));
      dx->Fail();
    }
  }
  DDX_ComboText(dx, 1229, m_width);
  DDX_Check(dx, 1228, m_italic);
  DDX_Check(dx, 1234, m_bold);
  DDX_ComboText(dx, 1194, m_styleName);
  DDX_Text(dx, 1195, m_psName);
  DDX_Text(dx, 1197, m_fullName);
  DDX_Text(dx, 1198, m_menuName);
  DDX_Text(dx, 1203, m_fondName);
  DDX_Check(dx, 1230, m_underline);
  DDX_Check(dx, 1231, m_outline);
  DDX_Check(dx, 1232, m_negative);
  DDX_Check(dx, 1233, m_strikeout);
}

void CTTO_KeyNames::FontToControls() {
  if (m_font == nullptr) return;
  const FONT_INFO& i = m_font->info;
  m_family = FieldTextOf(i.family_name);
  m_psName = FieldTextOf(i.font_name);
  m_menuName = FieldTextOf(i.menu_name);
  m_fondName = FieldTextOf(i.apple_name);
  m_fullName = FieldTextOf(i.full_name);
  m_styleName = FieldTextOf(i.style_name);
  m_weight = FieldTextOf(i.weight);
  m_width = FieldTextOf(i.width);
  // A negative stored code shows as an empty field; the field is disabled only for code 0.
  m_weightCode = i.weight_code < 0 ? std::string() : std::to_string(i.weight_code);
  if (CWnd* code = GetDlgItem(1200)) ::EnableWindow(code->GetSafeHwnd(), i.weight_code != 0);
  // The style bits are 1 italic, 2 underline, 4 negative, 8 outline, 16 strikeout and 32 bold, and
  // ControlsToFont writes them back with the same masks.
  m_italic = (i.font_style & 1) != 0;
  m_underline = (i.font_style & 2) != 0;
  m_negative = (i.font_style & 4) != 0;
  m_outline = (i.font_style & 8) != 0;
  m_strikeout = (i.font_style & 16) != 0;
  m_bold = (i.font_style & 32) != 0;
}

void CTTO_KeyNames::ControlsToFont() {
  if (m_font == nullptr) return;
  FONT_INFO& i = m_font->info;
  int32_t code = -1;
  // An empty or unreadable code is stored as -1, which FontToControls shows as empty; a readable
  // one is clamped, so 6000 is stored as 5000.
  if (!m_weightCode.empty() && ReadWhole(m_weightCode, &code)) code = std::clamp(code, 0, 5000);
  else code = -1;
  i.weight_code = code;
  StoreFieldText(&i.weight, m_weight);
  StoreFieldText(&i.width, m_width);
  StoreFieldText(&i.full_name, m_fullName);
  StoreFieldText(&i.font_name, m_psName);
  StoreFieldText(&i.style_name, m_styleName);
  StoreFieldText(&i.family_name, m_family);
  StoreFieldText(&i.menu_name, m_menuName);
  StoreFieldText(&i.apple_name, m_fondName);
  // A width name that WidthNameToCode maps to 0 is replaced by the All string.
  if (i.width != nullptr && WidthNameToCode(i.width) == 0) StrAssign(&i.width, Text(kStringAll).c_str());
  int32_t style = (m_italic ? 1 : 0) + (m_bold ? 32 : 0);
  // When the font is neither italic nor bold, 64 takes their place; for example, plain with
  // outline gives 64 + 8 = 72, and italic with underline gives 1 + 2 = 3.
  if (style == 0) style = 64;
  style += (m_outline ? 8 : 0) + (m_underline ? 2 : 0) + (m_strikeout ? 16 : 0) + (m_negative ? 4 : 0);
  i.font_style = uint16_t(style);
}

void CTTO_KeyNames::ShowWeightCode(const std::string& name) {
  CWnd* field = GetDlgItem(1200);
  if (field == nullptr) return;
  const int32_t c = WeightNameToCode(name.c_str());
  // A name that maps to code 0 shows 0 and locks the field; a negative code leaves the field empty
  // but editable; a positive code is shown.
  if (c == 0) {
    field->SetWindowText("0");
    ::EnableWindow(field->GetSafeHwnd(), FALSE);
    return;
  }
  ::EnableWindow(field->GetSafeHwnd(), TRUE);
  field->SetWindowText(c > 0 ? std::to_string(c).c_str() : "");
}

void CTTO_KeyNames::OnWeightSelected() {
  auto* box = Control<CComboBox>(1227);
  if (box == nullptr || box->GetCurSel() < 0) return;
  // The selected item's text is read from the list, because the combo's edit text may not be
  // updated yet when this runs.
  m_weight = ItemText(box, box->GetCurSel());
  ShowWeightCode(m_weight);
}

void CTTO_KeyNames::OnWeightEdited() {
  auto* box = Control<CComboBox>(1227);
  if (box == nullptr) return;
  m_weight = box->GetWindowText();
  // The search starts at item 1 and wraps round to item 0 last, and the weight code follows the
  // first item that begins with the typed text.
  const int32_t found = FindItem(box, m_weight, 1);
  if (found >= 0) ShowWeightCode(ItemText(box, found));
}

void CTTO_KeyNames::OnWidthSelected() {
  auto* box = Control<CComboBox>(1229);
  if (box != nullptr && box->GetCurSel() >= 0) m_width = ItemText(box, box->GetCurSel());
}

void CTTO_KeyNames::BuildStyleName() {
  std::string style;
  auto add = [&style](const std::string& word) {
    if (!style.empty()) style += ' ';
    style += word;
  };
  // The choice depends on list positions: a width found at positions 1 to 9, except 5, is added as
  // typed, and width text that is not found or is at position 0 or 5 adds nothing.
  const int32_t width = FindItem(Control<CComboBox>(1229), m_width, 0);
  if (width >= 1 && width <= 9 && width != 5) add(m_width);
  const int32_t weight = FindItem(Control<CComboBox>(1227), m_weight, 0);
  // A weight at positions 5 to 7 adds Regular only when the font is not italic; other positions
  // from 1 to 18 add the weight text; position 0 or no match adds nothing.
  if (weight >= 5 && weight <= 7) {
    if (!m_italic) add("Regular");
  } else if (weight >= 1 && weight <= 18) {
    add(m_weight);
  }
  if (m_italic) add(Text(kStringItalic));
  m_styleName = style;
}

void CTTO_KeyNames::OnBuildStyleName() {
  // Reads the controls, builds the style name from the current width, weight and italic values,
  // and shows the result.
  UpdateData(TRUE);
  BuildStyleName();
  UpdateData(FALSE);
}

void CTTO_KeyNames::BuildNames() {
  // With no family, the family is taken from the PostScript name up to its first hyphen, or else
  // its first underscore, or else the whole name; for example, Foo-Bold gives Foo.
  if (m_family.empty() && !m_psName.empty()) {
    size_t cut = m_psName.find('-');
    if (cut == std::string::npos) cut = m_psName.find('_');
    m_family = m_psName.substr(0, cut);
  }
  // Every later name starts from the family, so an empty family gets the Untitled text first.
  if (m_family.empty()) m_family = Text(kStringUntitled);
  if (m_styleName.empty()) BuildStyleName();
  m_psName = m_family;
  m_fullName = m_family;
  const bool regularCode = EqualsNoCase(m_weightCode, "400") || EqualsNoCase(m_weightCode, "book") ||
                           EqualsNoCase(m_weightCode, "regular") || EqualsNoCase(m_weightCode, "normal");
  // A style of Regular is added to the PostScript and full names only when the weight code text is
  // 400, book, regular or normal (any case); the FOND name never gets Regular.
  if (!m_styleName.empty() && (!EqualsNoCase(m_styleName, "regular") || regularCode)) {
    m_psName += "-" + m_styleName;
    m_fullName += " " + m_styleName;
  }
  m_fondName = m_family;
  if (!m_styleName.empty() && !EqualsNoCase(m_styleName, "regular")) m_fondName += " " + m_styleName;
  StripPSNameCharsKeepUnderscore(m_psName, false);
  m_menuName = AbbreviateName(m_family, MenuNameLimit());
  // FixValues also trims the names to their sets and shows the members, so OnBuildNames needs no
  // UpdateData(FALSE) of its own.
  FixValues();
}

void CTTO_KeyNames::OnBuildNames() {
  UpdateData(TRUE);
  BuildNames();
}

// Builds one line per problem, in a fixed order from consecutive string ids starting at
// kStringReportFirst, and returns 1 when any line was added.
int32_t CTTO_KeyNames::CheckValues(std::string& text) {
  text.clear();
  auto line = [&text](uint32_t id, const std::string& arg = std::string()) {
    text += arg.empty() ? Text(id) : FormatString(id, {arg});
    text += "\r\n";
  };
  const int32_t limit = MenuNameLimit();
  if (m_family.empty()) line(kStringReportFirst);
  if (m_family.size() > 27) line(kStringReportFirst + 1);
  if (m_weight.empty()) line(kStringReportFirst + 2);
  if (m_styleName.size() >= 32) line(kStringReportFirst + 3);
  if (m_psName.empty()) line(kStringReportFirst + 4);
  if (m_psName.size() >= 32) line(kStringReportFirst + 5);
  if (m_fullName.size() >= 64) line(kStringReportFirst + 6);
  // Only one menu-name line is possible: a name that is too long gets a line with the limit filled
  // in, and an empty name gets a different line.
  if (int32_t(m_menuName.size()) > limit) line(kStringReportFirst + 7, std::to_string(limit));
  else if (m_menuName.empty()) line(kStringReportFirst + 8);
  // The PostScript name is flagged if it starts with an underscore or has any character outside
  // kPsSet.
  bool badPs = !m_psName.empty() && m_psName[0] == '_';
  for (char c : m_psName) badPs = badPs || !InSet(c, kPsSet);
  if (badPs) line(kStringReportFirst + 9);
  bool badFamily = false;
  for (char c : m_family) badFamily = badFamily || !InSet(c, kFamilySet);
  if (badFamily) line(kStringReportFirst + 10);
  const size_t hyphen = m_psName.find('-');
  // A PostScript name with a second hyphen is reported.
  if (hyphen != std::string::npos && m_psName.find('-', hyphen + 1) != std::string::npos) line(kStringReportFirst + 11);
  int32_t code = 0;
  // A weight code that reads below 250 is reported, and FixValues raises it to exactly 250.
  if (ReadWhole(m_weightCode, &code) && code < 250) line(kStringReportFirst + 12);
  return text.empty() ? 0 : 1;
}

void CTTO_KeyNames::FixValues() {
  std::string family;
  for (char c : m_family) {
    // The family keeps at most 31 characters from kFamilySet, and a leading underscore is dropped.
    if (family.size() >= 31) break;
    if (InSet(c, kFamilySet) && !(c == '_' && family.empty())) family += c;
  }
  m_family = family;
  std::string ps;
  bool hyphen = false;
  for (char c : m_psName) {
    // The PostScript name keeps at most 31 characters from kPsSet, and any hyphen after the first
    // is dropped; for example, A-B-C becomes A-BC.
    if (ps.size() >= 31) break;
    if (!InSet(c, kPsSet)) continue;
    if (c == '-') {
      if (hyphen) continue;
      hyphen = true;
    }
    ps += c;
  }
  m_psName = ps;
  int32_t code = 0;
  if (ReadWhole(m_weightCode, &code) && code < 250) m_weightCode = "250";
  // The menu name is shortened to the limit with the same rule AbbreviateName applies in
  // BuildNames.
  m_menuName = AbbreviateName(m_menuName, MenuNameLimit());
  UpdateData(FALSE);
}

void CTTO_KeyNames::OnValidate() { ValidatePage(); }

void CTTO_KeyNames::OnMoreStyles() {
  auto* button = Control<CMFCMenuButton>(2045);
  UINT chosen = 0;
  // The check marks are set from the members first, so the menu shows the current state.
  styles_.CheckMenuItem(kUnderlineItem, MF_BYCOMMAND | (m_underline ? MF_CHECKED : MF_UNCHECKED));
  styles_.CheckMenuItem(kOutlineItem, MF_BYCOMMAND | (m_outline ? MF_CHECKED : MF_UNCHECKED));
  styles_.CheckMenuItem(kNegativeItem, MF_BYCOMMAND | (m_negative ? MF_CHECKED : MF_UNCHECKED));
  styles_.CheckMenuItem(kStrikeoutItem, MF_BYCOMMAND | (m_strikeout ? MF_CHECKED : MF_UNCHECKED));
  // A CMFCMenuButton shows the menu itself and leaves the chosen command in m_nMenuResult; any
  // other button gets a popup tracked below it, with the command returned directly.
  if (button != nullptr) {
    chosen = button->m_nMenuResult;
  } else if (CWnd* w = GetDlgItem(2045)) {
    RECT r;
    w->GetWindowRect(&r);
    chosen = styles_.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, r.left, r.bottom, nullptr);
  }
  // The controls are read before a style is toggled so other edits survive the UpdateData(FALSE)
  // that follows.
  UpdateData(TRUE);
  if (chosen == kUnderlineItem) m_underline = !m_underline;
  if (chosen == kOutlineItem) m_outline = !m_outline;
  if (chosen == kNegativeItem) m_negative = !m_negative;
  if (chosen == kStrikeoutItem) m_strikeout = !m_strikeout;
  UpdateData(FALSE);
}

// ---------------------------------------------------------- OpenType names

BEGIN_MESSAGE_MAP(CTTO_OTNames, CTTO_Core)
  ON_BN_CLICKED(1923, OnBuild)
  ON_BN_CLICKED(1924, OnRemove)
END_MESSAGE_MAP()

void CTTO_OTNames::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1200, m_family);
  DDX_Text(dx, 1202, m_style);
  DDX_Text(dx, 1203, m_mac);
}

void CTTO_OTNames::FontToControls() {
  if (m_font == nullptr) return;
  m_family = FieldTextOf(m_font->info.pref_family_name);
  m_style = FieldTextOf(m_font->info.pref_style_name);
  m_mac = FieldTextOf(m_font->info.mac_compatible);
}

void CTTO_OTNames::ControlsToFont() {
  if (m_font == nullptr) return;
  StoreFieldText(&m_font->info.pref_style_name, m_style);
  StoreFieldText(&m_font->info.pref_family_name, m_family);
  StoreFieldText(&m_font->info.mac_compatible, m_mac);
}

void CTTO_OTNames::OnBuild() {
  if (m_font == nullptr) return;
  // The names are taken from the stored font, not from the key-names page's unsaved controls:
  // family, style, and the full name as the Mac-compatible text.
  m_family = FieldTextOf(m_font->info.family_name);
  m_style = FieldTextOf(m_font->info.style_name);
  m_mac = FieldTextOf(m_font->info.full_name);
  UpdateData(FALSE);
}

void CTTO_OTNames::OnRemove() {
  // The members are cleared; when ControlsToFont stores them, StoreFieldText leaves the font's
  // fields unset.
  m_family.clear();
  m_style.clear();
  m_mac.clear();
  UpdateData(FALSE);
}

// ---------------------------------------------------------------- copyright

BEGIN_MESSAGE_MAP(CTTO_Copyright, CTTO_Core)
  ON_BN_CLICKED(1226, OnBuild)
END_MESSAGE_MAP()

namespace {

int32_t CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm_year counts years from 1900.
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

}  // namespace

BOOL CTTO_Copyright::OnInitDialog() {
  // This page does its own set-up instead of CTTO_Core's, so that the year combo can be filled
  // before the first FontToControls.
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  if (auto* box = Control<CComboBox>(1201)) {
    // The year list holds a single item: the current year.
    box->ResetContent();
    box->AddString(std::to_string(CurrentYear()).c_str());
  }
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_Copyright::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1199, m_source);
  // The year field takes whole numbers from 1 to 65535, which fit the uint16_t year in the font.
  DDX_FieldInt(dx, 1201, m_year, 1, 65535, kStringYear);
  DDX_Text(dx, 1198, m_copyright);
  DDX_Text(dx, 1202, m_trademark);
  DDX_Text(dx, 1200, m_notice);
}

void CTTO_Copyright::FontToControls() {
  if (m_font == nullptr) return;
  m_source = FieldTextOf(m_font->info.source);
  m_copyright = FieldTextOf(m_font->info.copyright);
  m_notice = FieldTextOf(m_font->info.notice);
  m_trademark = FieldTextOf(m_font->info.trademark);
  // A font without a year (0) shows the current year.
  m_year = m_font->info.year != 0 ? m_font->info.year : CurrentYear();
}

void CTTO_Copyright::ControlsToFont() {
  if (m_font == nullptr) return;
  StoreFieldText(&m_font->info.copyright, m_copyright);
  StoreFieldText(&m_font->info.notice, m_notice);
  StoreFieldText(&m_font->info.source, m_source);
  StoreFieldText(&m_font->info.trademark, m_trademark);
  // A font without a year keeps none while the field shows this year.
  if (m_font->info.year != 0 || m_year != CurrentYear()) m_font->info.year = uint16_t(m_year);
}

void CTTO_Copyright::OnBuild() {
  // Nothing is built when the controls are refused or there is no font.
  if (!UpdateData(TRUE) || m_font == nullptr) return;
  m_copyright = FormatString(kStringCopyright, {std::to_string(m_year), m_source});
  if (m_notice.empty()) m_notice = m_copyright;
  // The trademark names the font by its full name, then its PostScript name, then empty text.
  const char* name = m_font->info.full_name != nullptr ? m_font->info.full_name : m_font->info.font_name;
  m_trademark = FormatString(kStringTrademark, {name != nullptr ? name : "", m_source});
  UpdateData(FALSE);
}

// ----------------------------------------------------------------- designer

BEGIN_MESSAGE_MAP(CTTO_Designer, CTTO_Core)
  ON_BN_CLICKED(1985, OnDesignerLink)
  ON_BN_CLICKED(1677, OnVendorLink)
END_MESSAGE_MAP()

void CTTO_Designer::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1205, m_designer);
  DDX_Text(dx, 1203, m_designerUrl);
  DDX_Text(dx, 1204, m_vendorUrl);
}

void CTTO_Designer::FontToControls() {
  if (m_font == nullptr) return;
  m_designer = FieldTextOf(m_font->info.designer);
  m_designerUrl = FieldTextOf(m_font->info.designer_url);
  m_vendorUrl = FieldTextOf(m_font->info.vendor_url);
}

void CTTO_Designer::ControlsToFont() {
  if (m_font == nullptr) return;
  StoreFieldText(&m_font->info.designer_url, m_designerUrl);
  StoreFieldText(&m_font->info.vendor_url, m_vendorUrl);
  StoreFieldText(&m_font->info.designer, m_designer);
}

void OpenLink(CWnd* owner, const std::string& text) {
  // An address that SafeWebAddress refuses is not opened; a message quoting the raw text is shown
  // instead.
  const std::string url = SafeWebAddress(text);
  if (url.empty()) {
    AfxMessageBox(FormatString(kStringNotOpened, {text}).c_str(), MB_OK | MB_ICONEXCLAMATION);
    (void)owner;
    return;
  }
  ShellOpen(url);
}

void CTTO_Designer::OnDesignerLink() {
  // Reads the controls first so the link opened is the one currently typed.
  UpdateData(TRUE);
  OpenLink(this, m_designerUrl);
}

void CTTO_Designer::OnVendorLink() {
  UpdateData(TRUE);
  OpenLink(this, m_vendorUrl);
}

// ------------------------------------------------------------------ version

BEGIN_MESSAGE_MAP(CTTO_Version, CTTO_Core)
  ON_EN_CHANGE(1218, OnNumberChanged)
  ON_EN_CHANGE(1196, OnNumberChanged)
  ON_BN_CLICKED(1202, OnAuto)
END_MESSAGE_MAP()

void CTTO_Version::DoDataExchange(CDataExchange* dx) {
  // filling_ is set during the exchange so that the change notifications caused by setting the
  // number fields do not rewrite the version text.
  filling_ = true;
  try {
    DDX_FieldInt(dx, 1218, m_major, 0, 9999, kStringVersion);
    DDX_FieldInt(dx, 1196, m_minor, 0, 9999, kStringRevision);
    DDX_Text(dx, 1219, m_version);
    DDX_Text(dx, 1220, m_ttVersion);
  } catch (...) {
    filling_ = false;
    throw;
  }
  filling_ = false;
}

void CTTO_Version::FontToControls() {
  if (m_font == nullptr) return;
  m_major = m_font->info.version_major;
  m_minor = m_font->info.version_minor;
  // Without its own version text, the font shows the numbers as text, for example 2.010 for 2 and
  // 10.
  m_version = m_font->info.version != nullptr ? m_font->info.version : FormatVersion(m_major, m_minor);
  m_ttVersion = FieldTextOf(m_font->info.tt_version);
}

void CTTO_Version::ControlsToFont() {
  if (m_font == nullptr) return;
  // A font without its own version text keeps none while the field shows
  // the numbers' own text.
  const bool ownText = m_font->info.version != nullptr || m_version != FormatVersion(m_major, m_minor);
  m_font->info.version_major = uint16_t(m_major);
  m_font->info.version_minor = uint16_t(m_minor);
  if (ownText) StoreFieldText(&m_font->info.version, m_version);
  StoreFieldText(&m_font->info.tt_version, m_ttVersion);
}

void CTTO_Version::OnNumberChanged() {
  // Changes are ignored while the page fills its own fields and before set-up is complete.
  if (filling_ || !m_initialized) return;
  CWnd* majorField = GetDlgItem(1218);
  CWnd* minorField = GetDlgItem(1196);
  if (majorField == nullptr || minorField == nullptr) return;
  int32_t values[2] = {0, 0};
  bool clamped = false;
  CWnd* fields[2] = {majorField, minorField};
  for (int32_t k = 0; k < 2; k++) {
    int32_t v = 0;
    // An unreadable field counts as 0; each value goes through ClampValue with the range 0 to
    // 9999.
    if (!ReadWhole(fields[k]->GetWindowText(), &v)) v = 0;
    clamped = ClampValue(0, 9999, v) || clamped;
    values[k] = v;
  }
  m_version = FormatVersion(values[0], values[1]);
  filling_ = true;
  // When ClampValue reports a change, the members and both number fields are rewritten with the
  // values it returned, under filling_ so this handler is not entered again.
  if (clamped) {
    m_major = values[0];
    m_minor = values[1];
    if (CWnd* text = GetDlgItem(1219)) text->SetWindowText(m_version.c_str());
    majorField->SetWindowText(std::to_string(values[0]).c_str());
    minorField->SetWindowText(std::to_string(values[1]).c_str());
  } else if (CWnd* text = GetDlgItem(1219)) {
    text->SetWindowText(m_version.c_str());
  }
  filling_ = false;
}

void CTTO_Version::OnAuto() {
  if (!UpdateData(TRUE)) return;
  // Builds the TrueType version text from the version text shown, preceded by Version and a space.
  m_ttVersion = "Version " + m_version;
  UpdateData(FALSE);
}

// --------------------------------------------------------------------- note

void CTTO_Note::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 2042, m_note); }

void CTTO_Note::FontToControls() {
  // The note is copied only when there is a font.
  if (m_font != nullptr) m_note = FieldTextOf(m_font->note);
}

void CTTO_Note::ControlsToFont() {
  if (m_font != nullptr) StoreFieldText(&m_font->note, m_note);
}

// ------------------------------------------------------------ units per em

void CTTO_UPM::DoDataExchange(CDataExchange* dx) {
  DDX_FieldInt(dx, 1200, m_upm, 16, 16000, kStringUnits);
  DDX_Check(dx, 1637, m_scale);
}

void CTTO_UPM::FontToControls() {
  // A pending value above 0 takes precedence over the font's stored units; with no font, 1000 is
  // shown.
  m_upm = m_font != nullptr ? (m_font->pending_upm > 0 ? m_font->pending_upm : m_font->info.upm) : 1000;
  // The scale switch is shared by all fonts through CTrueTypeDlg, not stored in the font.
  m_scale = CTrueTypeDlg::ScaleSwitch();
}

void CTTO_UPM::ControlsToFont() {
  CTrueTypeDlg::ScaleSwitch() = m_scale;
  // The new units go to pending_upm, never below 16.
  if (m_font != nullptr) m_font->pending_upm = std::max(m_upm, 16);
}

int32_t CTTO_UPM::CopyFromFont(FONT* other, int32_t refresh) {
  if (other != nullptr && m_font != nullptr) {
    // Copies the other font's units as this font's pending value.
    m_font->pending_upm = other->info.upm;
    if (refresh) {
      FontToControls();
      UpdateData(FALSE);
    }
  }
  // Always returns 1, so the dialog does not also copy through the members.
  return 1;
}

// ------------------------------------------------------------- name records

BEGIN_MESSAGE_MAP(CTTO_Names, CTTO_Core)
  ON_NOTIFY(LVN_ITEMCHANGED, 1901, OnItemChanged)
  ON_NOTIFY(LVN_COLUMNCLICK, 1901, OnColumnClick)
  ON_EN_CHANGE(1906, OnFieldChanged)
  ON_CBN_EDITCHANGE(1903, OnFieldChanged)
  ON_CBN_SELCHANGE(1903, OnFieldChanged)
  ON_CBN_EDITCHANGE(1907, OnFieldChanged)
  ON_CBN_SELCHANGE(1907, OnFieldChanged)
  ON_CBN_EDITCHANGE(1905, OnFieldChanged)
  ON_CBN_SELCHANGE(1905, OnFieldChanged)
  ON_CBN_SELCHANGE(1904, OnPlatformChosen)
  ON_BN_CLICKED(33338, OnImport)
  ON_BN_CLICKED(33339, OnAdd)
  ON_BN_CLICKED(33340, OnRemove)
  ON_BN_CLICKED(33341, OnReset)
END_MESSAGE_MAP()

namespace {

// A number in C notation (0x hexadecimal, 0 octal) with blanks around.
bool ReadCNumber(const std::string& text, int32_t* value) {
  // Blanks are trimmed first; text that is all blanks is refused.
  size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') a++;
  while (b > a && text[b - 1] == ' ') b--;
  if (a == b) return false;
  const std::string t = text.substr(a, b - a);
  int32_t base = 10;
  size_t start = 0;
  // 0x1F reads as 31 and 017 as 15 (octal); a lone 0 stays decimal because octal needs more than
  // one character.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    start = 2;
  } else if (t.size() > 1 && t[0] == '0') {
    base = 8;
    start = 1;
  }
  int64_t v = 0;
  for (size_t i = start; i < t.size(); i++) {
    // A character that is not a digit for the base gets the marker 99 and is refused, so 09 fails
    // in octal.
    const int32_t d = std::isdigit(static_cast<unsigned char>(t[i])) ? t[i] - '0'
                      : std::isxdigit(static_cast<unsigned char>(t[i])) ? (std::tolower(t[i]) - 'a' + 10)
                                                                         : 99;
    if (d >= base) return false;
    v = v * base + d;
    // A value above 0xFFFF is refused as soon as it passes that limit, so it always fits a
    // uint16_t field.
    if (v > 0xFFFF) return false;
  }
  *value = int32_t(v);
  return true;
}

// The number a box shows: its text, or an item's leading number.
std::string ComboText(CWnd* page, int32_t id) {
  auto* box = page->GetDlgItem(id) != nullptr ? dynamic_cast<CComboBox*>(page->GetDlgItem(id)) : nullptr;
  if (box == nullptr) return std::string();
  // Only the text up to the first space after leading spaces is kept, so an item showing a number
  // and its name gives just the number.
  std::string text = box->GetAnswerValue();
  size_t a = 0;
  while (a < text.size() && text[a] == ' ') a++;
  const size_t space = text.find(' ', a);
  return space == std::string::npos ? text : text.substr(0, space);
}

// Selects the first item beginning with the decimal value, else shows it.
void ShowNumber(CComboBox* box, int32_t value) {
  if (box == nullptr) return;
  const std::string text = std::to_string(value);
  const int32_t n = box->GetCount();
  for (int32_t i = 0; i < n; i++) {
    const std::string item = ItemText(box, i);
    // An item matches when it equals the number or continues with a space, so 1 matches an item
    // starting 1 and a space, but not one starting 10.
    if (item.compare(0, text.size(), text) == 0 && (item.size() == text.size() || item[text.size()] == ' ')) {
      box->SetCurSel(i);
      return;
    }
  }
  // With no matching item, the selection is cleared and the number is shown as edit text.
  box->SetCurSel(-1);
  box->SetWindowText(text.c_str());
}

}  // namespace

BOOL CTTO_Names::OnInitDialog() {
  // Sets the page up without CTTO_Core's UpdateData(FALSE); this page has no member exchange, and
  // FontToControls writes the controls directly.
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  FontToControls();
  return TRUE;
}

void CTTO_Names::FontToControls() {
  auto* list = Control<CListCtrl>(1901);
  if (list == nullptr) return;
  // Rebuilds every row from the font, sorts by the column last used, selects the first row and
  // shows its record, with filling_ set so none of this is taken as user edits.
  filling_ = true;
  list->DeleteAllItems();
  selected_ = -1;
  if (m_font != nullptr) {
    for (int32_t i = 0; i < m_font->ttinfo.fontnames.count; i++) {
      list->InsertItem(i, "");
      // Each row's item data is its record's index in fontnames, and it stays attached to the row
      // when sorting moves the row.
      list->SetItemData(i, uintptr_t(i));
      ShowRow(i);
    }
    SortRows(sortColumn_);
    if (m_font->ttinfo.fontnames.count > 0) {
      selected_ = 0;
      list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
  ShowRecord(selected_, true);
  filling_ = false;
  UpdateButtons();
}

void CTTO_Names::ShowRow(int32_t row) {
  auto* list = Control<CListCtrl>(1901);
  if (list == nullptr || m_font == nullptr) return;
  // The row is mapped to its record through item data; an index out of range leaves the row
  // untouched.
  const int32_t index = int32_t(list->GetItemData(row));
  if (index < 0 || index >= m_font->ttinfo.fontnames.count) return;
  const NAME_RECORD& r = *m_font->ttinfo.fontnames.data[index];
  list->SetItemText(row, 0, std::to_string(r.nid).c_str());
  list->SetItemText(row, 1, std::to_string(r.pid).c_str());
  list->SetItemText(row, 2, std::to_string(r.eid).c_str());
  list->SetItemText(row, 3, std::to_string(r.lid).c_str());
  list->SetItemText(row, 4, r.EscapedText().c_str());
}

void CTTO_Names::FillLists(int32_t platform) {
  auto* encodings = Control<CComboBox>(1907);
  auto* languages = Control<CComboBox>(1905);
  if (encodings == nullptr || languages == nullptr) return;
  encodings->ResetContent();
  languages->ResetContent();
  for (int32_t i = 0; const TT_CMAP_ENCODING* e = GetCmapEncoding(i); i++)
    if (e->platformID == platform)
      encodings->AddString((std::to_string(e->encodingID) + " " + e->encodingName).c_str());
  for (int32_t i = 0; const TT_NAME_LANGUAGE* l = GetNameLanguage(i); i++)
    if (l->platformID == platform)
      languages->AddString((std::to_string(l->languageID) + " " + l->languageName).c_str());
}

void CTTO_Names::ShowRecord(int32_t row, bool refill) {
  auto* list = Control<CListCtrl>(1901);
  auto* platform = Control<CComboBox>(1904);
  // An empty field set is shown when there is no font, no list, or no valid row.
  const bool none = m_font == nullptr || list == nullptr || row < 0 || row >= list->GetItemCount();
  // The previous filling_ value is restored rather than cleared, so callers that have already set
  // it stay protected.
  const bool was = filling_;
  filling_ = true;
  if (none) {
    if (auto* box = Control<CComboBox>(1903)) {
      box->SetCurSel(-1);
      box->SetWindowText("");
    }
    if (platform != nullptr) platform->SetCurSel(-1);
    for (int32_t id : {1907, 1905})
      if (auto* box = Control<CComboBox>(id)) {
        box->SetCurSel(-1);
        box->SetWindowText("");
      }
    if (CWnd* text = GetDlgItem(1906)) text->SetWindowText("");
    filling_ = was;
    return;
  }
  const NAME_RECORD& r = *m_font->ttinfo.fontnames.data[list->GetItemData(row)];
  // The encoding and language lists are refilled only when asked or when the platform has changed,
  // because refilling resets them.
  if (refill || platform == nullptr || platform->GetCurSel() != r.pid) {
    FillLists(r.pid);
    // The platform combo's position equals the platform id for ids up to 4; higher ids leave it
    // unselected.
    if (platform != nullptr) platform->SetCurSel(r.pid <= 4 ? r.pid : -1);
  }
  ShowNumber(Control<CComboBox>(1903), r.nid);
  ShowNumber(Control<CComboBox>(1907), r.eid);
  ShowNumber(Control<CComboBox>(1905), r.lid);
  if (CWnd* text = GetDlgItem(1906)) text->SetWindowText(r.EscapedText().c_str());
  filling_ = was;
}

void CTTO_Names::WriteRecord() {
  auto* list = Control<CListCtrl>(1901);
  if (m_font == nullptr || list == nullptr || selected_ < 0) return;
  const int32_t index = int32_t(list->GetItemData(selected_));
  if (index < 0 || index >= m_font->ttinfo.fontnames.count) return;
  NAME_RECORD& r = *m_font->ttinfo.fontnames.data[index];
  // Each field is written only when it reads, so text that is not a number leaves that id as it
  // was.
  if (auto* platform = Control<CComboBox>(1904); platform != nullptr && platform->GetCurSel() >= 0)
    r.pid = uint16_t(platform->GetCurSel());
  int32_t value = 0;
  if (ReadCNumber(ComboText(this, 1903), &value)) r.nid = uint16_t(value);
  if (ReadCNumber(ComboText(this, 1905), &value)) r.lid = uint16_t(value);
  if (ReadCNumber(ComboText(this, 1907), &value)) r.eid = uint16_t(value);
  if (CWnd* text = GetDlgItem(1906)) {
    const std::string shown = text->GetWindowText();
    // Empty text clears the record's string instead of storing an empty one.
    r.SetString(shown.empty() ? nullptr : shown.c_str());
  }
  ShowRow(selected_);
}

void CTTO_Names::OnFieldChanged() {
  if (filling_ || !m_initialized) return;
  WriteRecord();
}

void CTTO_Names::OnPlatformChosen() {
  // Only user changes to a record that exists and is selected are handled.
  if (filling_ || !m_initialized || m_font == nullptr || selected_ < 0) return;
  auto* platform = Control<CComboBox>(1904);
  auto* list = Control<CListCtrl>(1901);
  if (platform == nullptr || list == nullptr) return;
  const int32_t p = platform->GetCurSel();
  const NAME_RECORD& r = *m_font->ttinfo.fontnames.data[list->GetItemData(selected_)];
  if (p < 0 || p == r.pid) return;
  // The new platform's own encoding, and the language when it lists it.
  const std::string language = ComboText(this, 1905);
  filling_ = true;
  FillLists(p);
  // The default encoding depends on the platform: 3 for platform 0, 0 for platform 1, 0 or 1 for
  // platform 3 depending on whether ms_charset is 2, and the record's own encoding otherwise.
  const int32_t encoding = p == 0 ? 3 : p == 1 ? 0 : p == 3 ? (m_font->info.ms_charset == 2 ? 0 : 1) : r.eid;
  ShowNumber(Control<CComboBox>(1907), encoding);
  int32_t lid = 0;
  const bool number = ReadCNumber(language.substr(0, language.find(' ')), &lid);
  auto* languages = Control<CComboBox>(1905);
  bool listed = false;
  for (int32_t i = 0; number && languages != nullptr && i < languages->GetCount(); i++)
    listed = listed || ItemText(languages, i).rfind(std::to_string(lid) + " ", 0) == 0;
  // The old language is kept if the new platform lists it; otherwise platform 1 gets 0, platform 3
  // gets 1033, and other platforms keep the old number.
  ShowNumber(languages, listed ? lid : p == 1 ? 0 : p == 3 ? 1033 : lid);
  filling_ = false;
  // WriteRecord runs once, after filling_ is cleared, so the platform, encoding and language are
  // stored together.
  WriteRecord();
}

void CTTO_Names::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (filling_) return;
  auto* change = reinterpret_cast<NMLISTVIEW*>(header);
  // Only changes that select a row are acted on; losing a selection does nothing.
  if ((change->uNewState & LVIS_SELECTED) == 0 || change->iItem < 0) return;
  selected_ = change->iItem;
  ShowRecord(selected_, false);
  UpdateButtons();
}

int32_t CompareNameRecords(const NAME_RECORD& a, const NAME_RECORD& b, int32_t column) {
  // Columns 0 to 3 compare ids as numbers; any other column compares the name text, with a null
  // name counting as empty.
  auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (column) {
    case 0: return order(a.nid, b.nid);
    case 1: return order(a.pid, b.pid);
    case 2: return order(a.eid, b.eid);
    case 3: return order(a.lid, b.lid);
    default: break;
  }
  const std::u16string_view x = a.name != nullptr ? std::u16string_view(a.name) : std::u16string_view();
  const std::u16string_view y = b.name != nullptr ? std::u16string_view(b.name) : std::u16string_view();
  return order(x, y);
}

void CTTO_Names::SortRows(int32_t column) {
  auto* list = Control<CListCtrl>(1901);
  if (list == nullptr || m_font == nullptr || column < 0 || column > 4) return;
  struct By {
    const TT_INFO* info;
    int32_t column;
  } by{&m_font->ttinfo, column};
  list->SortItems(
      [](uintptr_t a, uintptr_t b, uintptr_t data) -> int32_t {
        const auto* s = reinterpret_cast<const By*>(data);
        const int32_t n = s->info->fontnames.count;
        // The comparator receives item data (record indices); an index out of range counts as
        // equal.
        if (a >= uintptr_t(n) || b >= uintptr_t(n)) return 0;
        return CompareNameRecords(*s->info->fontnames.data[a], *s->info->fontnames.data[b], s->column);
      },
      reinterpret_cast<uintptr_t>(&by));
  sortColumn_ = column;
}

void CTTO_Names::OnColumnClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (filling_) return;
  auto* list = Control<CListCtrl>(1901);
  if (list == nullptr) return;
  SortRows(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
  // The selection moved with its row.
  selected_ = list->GetNextItem(-1, LVNI_SELECTED);
  if (selected_ >= 0) list->EnsureVisible(selected_, FALSE);
}

void CTTO_Names::SelectRow(int32_t row) {
  auto* list = Control<CListCtrl>(1901);
  if (list == nullptr) return;
  filling_ = true;
  // Index -1 applies the state change to all items, so every selection is cleared first; filling_
  // keeps OnItemChanged from reacting.
  list->SetItemState(-1, 0, LVIS_SELECTED);
  if (row >= 0) list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  filling_ = false;
  selected_ = row;
  ShowRecord(row, true);
  UpdateButtons();
}

void CTTO_Names::UpdateButtons() {
  const bool font = m_font != nullptr;
  for (int32_t id : {33338, 33339})
    if (CWnd* w = GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), font);
  // Remove needs a selected row, Reset needs at least one record, and Import and Add need only a
  // font.
  if (CWnd* w = GetDlgItem(33340)) ::EnableWindow(w->GetSafeHwnd(), font && selected_ >= 0);
  if (CWnd* w = GetDlgItem(33341)) ::EnableWindow(w->GetSafeHwnd(), font && m_font->ttinfo.fontnames.count > 0);
}

void CTTO_Names::OnAdd() {
  auto* list = Control<CListCtrl>(1901);
  if (m_font == nullptr || list == nullptr) return;
  // The new empty record is appended to fontnames, and its row goes at the end of the list
  // whatever the current sort order.
  const int32_t index = m_font->ttinfo.fontnames.Adopt(std::make_unique<NAME_RECORD>());
  const int32_t row = list->GetItemCount();
  filling_ = true;
  list->InsertItem(row, "");
  list->SetItemData(row, uintptr_t(index));
  filling_ = false;
  ShowRow(row);
  SelectRow(row);
}

void CTTO_Names::OnRemove() {
  auto* list = Control<CListCtrl>(1901);
  if (m_font == nullptr || list == nullptr || selected_ < 0) return;
  const int32_t index = int32_t(list->GetItemData(selected_));
  // The record is freed before its slot is removed from the array.
  delete m_font->ttinfo.fontnames.data[index];
  m_font->ttinfo.fontnames.RemoveAt(index, 1);
  filling_ = true;
  list->DeleteItem(selected_);
  // Indices after the removed one move down by one, so item data above the removed index is
  // lowered to match; for example, 3 becomes 2 after index 2 is removed.
  for (int32_t i = 0; i < list->GetItemCount(); i++)
    if (int32_t(list->GetItemData(i)) > index) list->SetItemData(i, list->GetItemData(i) - 1);
  filling_ = false;
  const int32_t n = list->GetItemCount();
  // The same row position is selected again, or the last row if the removed row was the last one.
  SelectRow(n == 0 ? -1 : std::min(selected_, n - 1));
}

void CTTO_Names::OnReset() {
  if (m_font == nullptr) return;
  // Drops all records, then rebuilds the empty list.
  m_font->ttinfo.fontnames.FreeData();
  FontToControls();
}

void CTTO_Names::OnImport() {
  if (m_font == nullptr) return;
  // The records are regenerated from the font's info using the two naming options.
  BuildNameRecords(*m_font, GlobalOptions().TTESmartMacNames, GlobalOptions().TTESmartFontName);
  FontToControls();
}

int32_t CTTO_Names::CopyFromFont(FONT* other, int32_t refresh) {
  if (other == nullptr || m_font == nullptr) return 1;
  // Replaces the records with copies of the other font's records, and always returns 1.
  m_font->ttinfo.fontnames.AssignCopies(other->ttinfo.fontnames);
  if (refresh) FontToControls();
  return 1;
}

void BuildNameRecords(FONT& font, int32_t smartMacNames, int32_t smartFontName) {
  const FONT_INFO& info = font.info;
  // Each name set by both goes to platform 1 (encoding 0, language 0) and to platform 3 (encoding
  // e, language 1033), where e is 0 when ms_charset is 2 and 1 otherwise; empty text is skipped.
  const int32_t e = info.ms_charset == 2 ? 0 : 1;
  auto both = [&](int32_t nid, const std::string& text) {
    if (text.empty()) return;
    font.ttinfo.SetName(1, 0, 0, nid, text.c_str());
    font.ttinfo.SetName(3, e, 1033, nid, text.c_str());
  };
  auto set = [](const char* t) { return t != nullptr && t[0] != 0; };
  const std::string family = set(info.family_name) ? info.family_name : Text(kStringUntitled);
  const std::string style = set(info.style_name) ? info.style_name : "Regular";
  std::string ps;
  if (set(info.font_name)) {
    ps = info.font_name;
  } else {
    // Without a PostScript name, one is made from the family by keeping characters from 33 to 127
    // that are not in the excluded punctuation list, so spaces are dropped.
    for (unsigned char c : family)
      if (c > 32 && c < 128 && std::strchr("_{}[]()`'\"?/\\", c) == nullptr) ps += char(c);
  }
  // The default full name joins family and style with no space between them.
  const std::string full = set(info.full_name) ? info.full_name : family + style;
  const bool sameAsPreferred = set(info.pref_family_name) && set(info.pref_style_name) &&
                               family == info.pref_family_name && style == info.pref_style_name;
  // With smart Mac names on, the Mac ids 1 and 2 get the preferred names and the Windows ids get
  // the family and style, unless the preferred names equal the family and style, in which case
  // both platforms get the same names.
  if (!smartMacNames || sameAsPreferred) {
    both(1, family);
    both(2, style);
  } else {
    font.ttinfo.SetName(1, 0, 0, 1, set(info.pref_family_name) ? info.pref_family_name : family.c_str());
    font.ttinfo.SetName(1, 0, 0, 2, set(info.pref_style_name) ? info.pref_style_name : style.c_str());
    font.ttinfo.SetName(3, e, 1033, 1, family.c_str());
    font.ttinfo.SetName(3, e, 1033, 2, style.c_str());
  }
  if (set(info.copyright)) both(0, info.copyright);
  if (set(info.tt_u_id)) {
    both(3, info.tt_u_id);
  } else {
    // Without a unique id, one is built from the source's characters 33 to 127, or else up to four
    // vendor characters, then the full or PostScript name, each followed by a colon and a space,
    // then the year if set; for example, source Ab Cd and full name Ab Sans give AbCd: Ab Sans:
    // then the year.
    std::string id;
    for (const char* p = info.source; p != nullptr && *p; p++)
      if (static_cast<unsigned char>(*p) > 32 && static_cast<unsigned char>(*p) < 128) id += *p;
    if (!id.empty()) id += ": ";
    else if (info.vendor[0] != 0) id = std::string(info.vendor, strnlen(info.vendor, 4)) + ": ";
    if (set(info.full_name)) id += std::string(info.full_name) + ": ";
    else if (set(info.font_name)) id += std::string(info.font_name) + ": ";
    if (info.year != 0) id += std::to_string(info.year);
    both(3, id);
  }
  // With smart font names on, Mac id 4 gets the full name and Windows id 4 gets the PostScript
  // name; otherwise both get the full name.
  if (smartFontName) {
    font.ttinfo.SetName(1, 0, 0, 4, full.c_str());
    font.ttinfo.SetName(3, e, 1033, 4, ps.c_str());
  } else {
    both(4, full);
  }
  // Id 5 takes the TrueType version text, or else the version text.
  if (set(info.tt_version)) both(5, info.tt_version);
  else if (set(info.version)) both(5, info.version);
  both(6, ps);
  const std::pair<int32_t, const char*> rest[] = {
      {7, info.trademark},    {9, info.designer},     {10, info.notice},          {11, info.vendor_url},
      {12, info.designer_url}, {13, info.license},    {14, info.license_url},     {16, info.pref_family_name},
      {17, info.pref_style_name}};
  // Each remaining id is written only when its info text is set.
  for (const auto& [nid, text] : rest)
    if (set(text)) both(nid, text);
  // Id 18 is written for the Mac platform only.
  if (set(info.mac_compatible)) font.ttinfo.SetName(1, 0, 0, 18, info.mac_compatible);
}

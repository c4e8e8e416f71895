/*
 * Backs the identifiers page. OnInitDialog reads the vendor list from a data file into m_vendors
 * and fills the vendor combo, with each item's data set to its list index. FontToControls copies
 * the Type 1 unique ID, the TrueType unique ID text, the XUID numbers, the four-byte vendor code
 * and the creation date into the member fields. ControlsToFont parses them back and can also set
 * the program's default vendor, which Cancel restores. ShowVendor keeps the vendor name label and
 * its link in step with the combo as the user picks or types a code.
 */
#include "dialogs/fontinfo/font_info_ident.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "dialogs/fontinfo/font_info_dlg.h"
#include "dialogs/fontinfo/font_info_numbers.h"
#include "files/data_files.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/mac_date.h"
#include "model/options/options.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "platform/host/date_time.h"
#include "platform/host/ddx.h"
#include "platform/host/shell.h"

namespace {

constexpr uint32_t kStringAutoTip = 64709;

std::string VendorText(const FONT_INFO& info) {
  // Exactly four bytes are copied, then trailing blanks and control bytes (32 or below) are
  // trimmed, so "AB" padded with spaces shows as "AB".
  std::string code(info.vendor, info.vendor + 4);
  while (!code.empty() && static_cast<unsigned char>(code.back()) <= 32) code.pop_back();
  return code;
}

// ASCII comparison that ignores case, so a typed "abcd" matches a list entry "ABCD".
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string VendorPageAddress(const std::string& code) {
  static const char* hex = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : code) {
    // Letters, digits and - . _ ~ pass through unchanged. Every other byte becomes % plus two
    // uppercase hex digits, high nibble first, so a space (0x20) becomes "%20".
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += char(c);
    } else {
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 15];
    }
  }
  return "https://www.microsoft.com/typography/links/vendor.aspx?VID=" + encoded;
}

BEGIN_MESSAGE_MAP(CTTO_Ident, CTTO_Core)
  ON_BN_CLICKED(CTTO_Ident::kAutoUid, OnAutoUid)
  ON_BN_CLICKED(CTTO_Ident::kNow, OnNow)
  ON_CBN_SELCHANGE(CTTO_Ident::kVendor, OnVendorChosen)
  ON_CBN_EDITCHANGE(CTTO_Ident::kVendor, OnVendorEdited)
  ON_STN_CLICKED(CTTO_Ident::kVendorName, OnLink)
END_MESSAGE_MAP()

BOOL CTTO_Ident::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  if (auto* time = Control<CDateTimeCtrl>(kTime)) time->SetFormat("HH:mm:ss");
  std::string path;
  // Without the data file the vendor list stays empty, and ShowVendor then finds no name and no
  // link for any code.
  if (FindDataFile(path, "data", "vendor.dat")) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    m_vendors = ParseVendorList(text.str());
  }
  if (auto* box = Control<CComboBox>(kVendor))
    for (size_t i = 0; i < m_vendors.size(); i++) box->SetItemData(box->AddString(m_vendors[i].code.c_str()), i);
  (void)kStringAutoTip;
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_Ident::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kTtUid, m_ttUid);
  DDX_Text(dx, kUid, m_uid);
  DDX_Text(dx, kXuid, m_xuid);
  DDX_CBString(dx, kVendor, m_vendor);
  DDX_Check(dx, kDefault, m_default);
  // The date and time pickers are exchanged by hand in both directions, reading on save and
  // writing on fill.
  if (auto* date = Control<CDateTimeCtrl>(kDate)) {
    if (dx->m_bSaveAndValidate) date->GetTime(&m_date);
    else date->SetTime(m_date);
  }
  if (auto* time = Control<CDateTimeCtrl>(kTime)) {
    if (dx->m_bSaveAndValidate) time->GetTime(&m_time);
    else time->SetTime(m_time);
  }
}

void CTTO_Ident::FontToControls() {
  if (m_font == nullptr) return;
  const FONT& font = *m_font;
  // A negative unique ID shows as an empty field. ControlsToFont turns empty or unparsable text
  // back into -1.
  m_uid = font.info.unique_id < 0 ? std::string() : std::to_string(font.info.unique_id);
  m_ttUid = font.info.tt_u_id != nullptr ? font.info.tt_u_id : "";
  m_vendor = VendorText(font.info);
  m_xuid.clear();
  // At most 20 XUID numbers are shown, as unsigned decimals separated by single spaces.
  for (int32_t i = 0; i < std::min<int32_t>(font.info.xuid_num, 20); i++)
    m_xuid += (i > 0 ? " " : "") + std::to_string(uint32_t(font.info.xuid[i]));
  const int64_t t = MacDateToTime(font.ttinfo.head_creation);
  // Both pickers get the same instant, and dates before the epoch become 0. shownWhen_ remembers
  // that instant so ControlsToFont can tell whether the user changed it.
  m_date = m_time = time_t(std::max<int64_t>(t, 0));
  shownWhen_ = int64_t(m_date);
  ShowVendor(m_vendor);
}

void CTTO_Ident::ControlsToFont() {
  if (m_font == nullptr) return;
  FONT& font = *m_font;
  // The code is cut to the four bytes the font stores. A shorter code is zero-padded by the memset
  // below.
  if (m_vendor.size() > 4) m_vendor.resize(4);
  int32_t xuid[20];
  // ParseXuid works on a copy prefilled with the current numbers, and the count it returns becomes
  // xuid_num.
  std::copy(font.info.xuid, font.info.xuid + 20, xuid);
  const int32_t n = ParseXuid(m_xuid, xuid);
  std::copy(xuid, xuid + 20, font.info.xuid);
  font.info.xuid_num = uint16_t(n);
  StoreFieldText(&font.info.tt_u_id, m_ttUid);
  int32_t uid = -1;
  const auto [end, error] = std::from_chars(m_uid.data(), m_uid.data() + m_uid.size(), uid);
  // Only a full parse of non-empty text is kept, so "12ab" or an empty field stores -1.
  font.info.unique_id = error == std::errc() && end == m_uid.data() + m_uid.size() && !m_uid.empty() ? uid : -1;
  std::memset(font.info.vendor, 0, 4);
  std::memcpy(font.info.vendor, m_vendor.data(), std::min<size_t>(m_vendor.size(), 4));
  if (m_default) {
    // The program's default vendor: an explicit choice, which Cancel takes
    // back.
    OPTIONS& options = GlobalOptions();
    const std::string before = options.VendorCode;
    // The restore lambda captures the previous code by value, so Cancel can put it back after the
    // options have changed.
    if (auto* dialog = dynamic_cast<CTrueTypeDlg*>(GetParent()))
      dialog->RestoreOnCancel(
          [before] { std::snprintf(GlobalOptions().VendorCode, sizeof GlobalOptions().VendorCode, "%s", before.c_str()); });
    std::snprintf(options.VendorCode, sizeof options.VendorCode, "%s", m_vendor.c_str());
  }
  // The date from the date picker, the time of day from the time picker.
  std::tm day{}, clock{};
  localtime_r(&m_date, &day);
  localtime_r(&m_time, &clock);
  day.tm_hour = clock.tm_hour;
  day.tm_min = clock.tm_min;
  day.tm_sec = clock.tm_sec;
  // Setting -1 lets mktime decide daylight saving for the combined date and time, not for either
  // picker's own moment.
  day.tm_isdst = -1;
  // An untouched pair of pickers recombines to the instant FontToControls gave them, which matches
  // shownWhen_.
  const time_t when = mktime(&day);
  // A date left as shown keeps what is stored (also no date at all).
  if (int64_t(when) != shownWhen_) MacDateFromTime(font.ttinfo.head_creation, int64_t(when));
}

void CTTO_Ident::BuildUniqueId() {
  if (m_font == nullptr) return;
  const FONT_INFO& info = m_font->info;
  std::string source;
  // Blanks and control bytes are dropped from the source. The text is the source, or the vendor
  // code if there is no source, then the full name or the font name, then the year unless it is 0.
  // For example, no source, vendor "ABCD", full name "Sans Bold" and year 0 give "ABCD: Sans Bold:
  // ".
  for (const char* p = info.source; p != nullptr && *p != 0; p++)
    if (static_cast<unsigned char>(*p) > 32) source += *p;
  std::string text;
  if (source.empty()) {
    if (!m_vendor.empty()) text += m_vendor + ": ";
  } else {
    text += source + ": ";
  }
  const char* name = info.full_name != nullptr && info.full_name[0] != 0 ? info.full_name : info.font_name;
  if (name != nullptr && name[0] != 0) text += std::string(name) + ": ";
  if (info.year != 0) text += std::to_string(info.year);
  m_ttUid = text;
}

void CTTO_Ident::OnAutoUid() {
  // The fields are read first so that BuildUniqueId uses the vendor code as currently typed.
  UpdateData(TRUE);
  BuildUniqueId();
  UpdateData(FALSE);
}

void CTTO_Ident::OnNow() {
  UpdateData(TRUE);
  // Both pickers get the current moment, and the date and time are split again on save.
  m_date = m_time = std::time(nullptr);
  UpdateData(FALSE);
}

void CTTO_Ident::ShowVendor(const std::string& code) {
  m_shownVendor = -1;
  // There is no break, so if a code appears twice the last matching entry wins.
  for (size_t i = 0; i < m_vendors.size(); i++)
    if (SameNoCase(m_vendors[i].code, code)) m_shownVendor = int32_t(i);
  m_link = m_shownVendor >= 0 ? VendorPageAddress(m_vendors[size_t(m_shownVendor)].code) : std::string();
  // When the code is not in the list, the label is cleared and m_link stays empty, so OnLink does
  // nothing.
  if (CWnd* name = GetDlgItem(kVendorName))
    name->SetWindowText(m_shownVendor >= 0 ? m_vendors[size_t(m_shownVendor)].name.c_str() : "");
}

void CTTO_Ident::OnVendorChosen() {
  auto* box = Control<CComboBox>(kVendor);
  const int32_t row = box != nullptr ? box->GetCurSel() : -1;
  // A selection change can arrive with no row selected, reported as -1.
  if (row < 0) return;
  std::string text;
  box->GetLBText(row, &text);
  ShowVendor(text);
}

void CTTO_Ident::OnVendorEdited() {
  // While the user types, the edit text is used, since no list row is selected.
  if (CWnd* box = GetDlgItem(kVendor)) ShowVendor(box->GetWindowText());
}

void CTTO_Ident::OnLink() {
  if (!m_link.empty()) ShellOpen(m_link);
}

/*
 * Implements the Font Info pages that edit a font's TrueType settings: the gasp ranges, the head
 * table's lowest size and direction hint, the hdmx sizes with the VDMX switch, the stored binary
 * tables, and the per-font TrueType export options. Each page copies font data into its member
 * fields in FontToControls and writes them back in ControlsToFont, so edits reach the font only
 * when the page is applied. The gasp page also keeps its list box, edit field and check boxes in
 * step through one selected row, with a filling_ flag that makes its handlers ignore changes the
 * page makes itself. The tables page marks each list row with a table index or a negative row
 * code, and ControlsToFont rebuilds the font's table array from the rows that remain.
 */
#include "dialogs/fontinfo/font_info_truetype.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "dialogs/fontinfo/font_info_dlg.h"
#include "files/codepage_list.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "model/font/font.h"
#include "model/font/tt_custom_table.h"
#include "model/glyph/glyph.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "platform/host/list_view.h"

namespace {

constexpr uint32_t kStringSplitTip = 64726;
constexpr uint32_t kStringMergeTip = 64727;
constexpr uint32_t kStringDefaultsTip = 64728;
constexpr uint32_t kStringLowest = 64729;
constexpr uint32_t kStringLayoutRow = 64730;
constexpr uint32_t kStringHintingRow = 64731;
constexpr uint32_t kStringNoTables = 64732;
constexpr uint32_t kStringDeleteTableTip = 64733;
constexpr uint32_t kStringMacRoman = 64734;
constexpr uint32_t kStringFontWindowPage = 64735;
// Bit 0 of the font's export_flags: while it is set, the font's own hinting_params block is used
// for TrueType export instead of the program options.
constexpr uint16_t kOwnTrueTypeOptions = 1;

struct TAG_TEXT {
  const char* tag;
  const char* text;
};

// Descriptions looked up by exact, case-sensitive four-byte tag; shorter tags are padded with a
// blank, as in "cvt ".
const TAG_TEXT kTagTexts[] = {
    {"acnt", "Accent attachment table"},
    {"avar", "Axis variation table"},
    {"bdat", "Bitmap data table"},
    {"bhed", "Bitmap font header table"},
    {"bloc", "Bitmap location table"},
    {"bsln", "Baseline table"},
    {"cmap", "Character code mapping table"},
    {"cvar", "CVT variation table"},
    {"cvt ", "Control value table"},
    {"EBSC", "Embedded bitmap scaling control table"},
    {"fdsc", "Font descriptor table"},
    {"feat", "Layout feature table"},
    {"fmtx", "Font metrics table"},
    {"fpgm", "Font program table"},
    {"fvar", "Font variation table"},
    {"gasp", "Grid-fitting and scan-conversion procedure table"},
    {"glyf", "Glyph outline table"},
    {"gvar", "Glyph variation table"},
    {"hdmx", "Horizontal device metrics table"},
    {"head", "Font header table"},
    {"hhea", "Horizontal header table"},
    {"hmtx", "Horizontal metrics table"},
    {"hsty", "Horizontal style table"},
    {"just", "Justification table"},
    {"kern", "Kerning table"},
    {"lcar", "Ligature caret table"},
    {"loca", "Glyph location table"},
    {"maxp", "Maximum profile table"},
    {"mort", "Metamorphosis table"},
    {"morx", "Extended metamorphosis table"},
    {"name", "Name table"},
    {"opbd", "Optical bounds table"},
    {"OS/2", "Compatibility table"},
    {"post", "Glyph name and PostScript compatibility table"},
    {"prep", "Control value program table"},
    {"prop", "Properties table"},
    {"trak", "Tracking table"},
    {"vhea", "Vertical header table"},
    {"vmtx", "Vertical metrics table"},
    {"Zapf", "Glyph reference table"},
    {"TSIV", "VOLT features table"},
    {"TSIS", "VOLT substitution table"},
    {"TSIP", "VOLT positioning table"},
    {"TSID", "VOLT definition table"},
    {"TSIB", "VOLT baseline table"},
    {"TSIJ", "VOLT justification table"},
    {"BASE", "Baseline data"},
    {"JSTF", "Justification data"},
    {"CFF ", "CFF font table"},
    {"VORG", "Vertical origin table"},
    {"EBDT", "Embedded bitmap data"},
    {"EBLC", "Embedded bitmap location data"},
    {"DSIG", "Digital signature table"},
    {"LTSH", "Linear threshold data table"},
    {"PCLT", "PCL 5 data"},
    {"VDMX", "Vertical device metrics table"},
    {"addg", "Added glyphs table"},
    {"ENCO", "Encoding table"},
    {"VFMX", "Vertical metrics table"},
    {"TYP1", "Type 1 data table"},
    {"SING", "SING table for glyphlets"},
    {"ROTA", "Rotation table"},
    {"OPBD", "Optical bound table"},
    {"MMVR", "Multiple master variation table"},
    {"MMSD", "Multiple master table"},
    {"METR", "Metric table"},
    {"META", "META table"},
    {"HFMX", "Horizontal font metrics table"},
    {"GLOB", "Global font information table"},
    {"FNTP", "Font protection table"},
    {"FNAM", "FOND name table"},
    {"CPNT", "Control point table"},
    {"CID ", "CID data table"},
    {"BLND", "Blend table"},
    {"BBOX", "Bounding box table"},
    {"ALMX", "Alternate metrics table"},
    {"WDTH", "Width table"},
    {"EULA", "Electronic EULA table"},
};

std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

void EnableItem(CWnd* page, int32_t id, bool on) {
  // A control missing from the page's template is skipped, so pages can share this helper whatever
  // controls they hold.
  if (CWnd* w = page->GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), on ? TRUE : FALSE);
}

std::string TagText(uint32_t tag) {
  // The lowest byte of the tag becomes the first character, the next byte the second, and so on
  // for all four bytes.
  std::string out(4, ' ');
  for (int32_t i = 0; i < 4; i++) out[size_t(i)] = char((tag >> (8 * i)) & 0xFF);
  return out;
}

bool IsLayoutTag(uint32_t tag) {
  const std::string t = TagText(tag);
  return t == "GDEF" || t == "GSUB" || t == "GPOS";
}

bool HasTrueTypeHinting(const FONT& font) {
  const TT_INFO& tt = font.ttinfo;
  // Any non-empty cvt, fpgm or prep block counts as hinting; failing that, the glyphs are checked
  // one by one.
  if ((tt.cvt != nullptr && tt.cvt_length > 0) || (tt.fpgm != nullptr && tt.fpgm_length > 0) ||
      (tt.prep != nullptr && tt.prep_length > 0))
    return true;
  // Null glyph slots are skipped; the first glyph for which Present(0x2000) holds ends the search.
  for (int32_t i = 0; i < font.GlyphCount(); i++)
    if (font.glyphs->data[i] != nullptr && font.glyphs->data[i]->Present(0x2000)) return true;
  return false;
}

}  // namespace

std::string TableTagDescription(const char tag[4]) {
  // A linear search over kTagTexts; a tag with no entry gives an empty string.
  for (const TAG_TEXT& t : kTagTexts)
    if (std::memcmp(t.tag, tag, 4) == 0) return t.text;
  return std::string();
}

// ---- gasp ----

std::string GaspRangeText(int32_t from, const GASP_RANGE& range) {
  // For example, from 9 with ppm 0xFFFF and behavior 3 the row reads "9\t-\t... \t\tSG", since
  // 0xFFFF is shown as "..." rather than as a number.
  std::string text = std::to_string(from) + "\t-\t";
  text += range.ppm == 0xFFFF ? std::string("...") : std::to_string(range.ppm);
  text += " \t\t";
  if (range.behavior & 2) text += "S";
  if (range.behavior & 1) text += "G";
  return text;
}

BEGIN_MESSAGE_MAP(CTTO_Gasp, CTTO_Core)
  ON_LBN_SELCHANGE(CTTO_Gasp::kList, OnSelect)
  ON_EN_CHANGE(CTTO_Gasp::kTo, OnToEdited)
  ON_BN_CLICKED(CTTO_Gasp::kInstructions, OnBehavior)
  ON_BN_CLICKED(CTTO_Gasp::kSmoothing, OnBehavior)
  ON_BN_CLICKED(CTTO_Gasp::kSplit, OnSplit)
  ON_BN_CLICKED(CTTO_Gasp::kMerge, OnMerge)
  ON_BN_CLICKED(CTTO_Gasp::kDefaults, OnDefaults)
END_MESSAGE_MAP()

BOOL CTTO_Gasp::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  pictures_.Show();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  const std::pair<int32_t, uint32_t> tips[] = {
      {kSplit, kStringSplitTip}, {kMerge, kStringMergeTip}, {kDefaults, kStringDefaultsTip}};
  for (const auto& [id, tip] : tips)
    if (auto* b = Control<CHostControl>(id)) b->SetTooltip(Text(tip).c_str());
  FontToControls();
  return TRUE;
}

void CTTO_Gasp::FontToControls() {
  if (m_font == nullptr) return;
  m_ranges.clear();
  const TT_INFO& tt = m_font->ttinfo;
  // The font's gasp array may be null even when gasp_count is non-zero, so the pointer is checked
  // on every pass.
  for (int32_t i = 0; tt.gasp != nullptr && i < tt.gasp_count; i++)
    m_ranges.push_back(GASP_RANGE{tt.gasp[i].ppm, tt.gasp[i].behavior});
  // A font with no gasp data shows the default ranges, so the list is never empty after loading.
  if (m_ranges.empty()) m_ranges = DefaultGaspRanges();
  m_selected = 0;
  FillRows();
}

void CTTO_Gasp::ControlsToFont() {
  if (m_font == nullptr) return;
  TT_INFO& tt = m_font->ttinfo;
  // The old array is freed before the count is set; when no ranges remain, gasp stays null with a
  // count of 0.
  delete[] tt.gasp;
  tt.gasp = nullptr;
  tt.gasp_count = int32_t(m_ranges.size());
  if (!m_ranges.empty()) {
    tt.gasp = new TT_GASP[m_ranges.size()];
    for (size_t i = 0; i < m_ranges.size(); i++) tt.gasp[i] = TT_GASP{m_ranges[i].ppm, m_ranges[i].behavior};
  }
}

void CTTO_Gasp::FillRows() {
  auto* list = Control<CListBox>(kList);
  if (list == nullptr) return;
  // While the rows are rebuilt, filling_ makes OnSelect ignore any selection notification the list
  // raises.
  filling_ = true;
  list->ResetContent();
  for (int32_t i = 0; i < int32_t(m_ranges.size()); i++)
    list->AddString(GaspRangeText(GaspRangeStart(m_ranges, i), m_ranges[size_t(i)]).c_str());
  // The selection is clamped to the last row after a merge or a shorter list; an empty list leaves
  // -1, so no row is selected.
  if (m_selected >= int32_t(m_ranges.size())) m_selected = int32_t(m_ranges.size()) - 1;
  list->SetCurSel(m_selected);
  filling_ = false;
  ShowSelection();
}

void CTTO_Gasp::ShowSelection() {
  const bool any = m_selected >= 0 && m_selected < int32_t(m_ranges.size());
  const bool last = any && m_selected == int32_t(m_ranges.size()) - 1;
  EnableItem(this, kInstructions, any);
  EnableItem(this, kSmoothing, any);
  // The last range's end is fixed, so its To field is disabled and shows 0 instead of the stored
  // ppm.
  EnableItem(this, kTo, any && !last);
  EnableItem(this, kMerge, any && m_ranges.size() >= 2);
  EnableItem(this, kSplit, any && CanSplitGaspRange(m_ranges, m_selected));
  if (!any) return;
  // Setting the field texts and check boxes raises change notifications; filling_ keeps OnToEdited
  // and OnBehavior from writing them back.
  filling_ = true;
  const GASP_RANGE& r = m_ranges[size_t(m_selected)];
  GetDlgItem(kFrom)->SetWindowText(std::to_string(GaspRangeStart(m_ranges, m_selected)).c_str());
  GetDlgItem(kTo)->SetWindowText(std::to_string(last ? 0 : int32_t(r.ppm)).c_str());
  Control<CButton>(kInstructions)->SetCheck(r.behavior & 1);
  Control<CButton>(kSmoothing)->SetCheck((r.behavior >> 1) & 1);
  filling_ = false;
}

void CTTO_Gasp::OnSelect() {
  if (filling_) return;
  m_selected = Control<CListBox>(kList)->GetCurSel();
  ShowSelection();
}

void CTTO_Gasp::OnToEdited() {
  // The last row is excluded, because its end cannot be edited.
  if (filling_ || m_selected < 0 || m_selected >= int32_t(m_ranges.size()) - 1) return;
  const std::string text = GetDlgItem(kTo)->GetWindowText();
  int32_t to = 0;
  // The whole text must parse as a number: "12a" or an empty field leaves the ranges unchanged.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), to);
  if (error != std::errc() || end != text.data() + text.size()) return;
  SetGaspRangeEnd(m_ranges, m_selected, to);
  // This row and the next (its start moved).
  auto* list = Control<CListBox>(kList);
  filling_ = true;
  // The next row is redrawn too, since GaspRangeStart derives its start from this row's new end;
  // the guard above ensures that row exists.
  for (int32_t i = m_selected; i <= m_selected + 1; i++) {
    list->DeleteString(i);
    list->InsertString(i, GaspRangeText(GaspRangeStart(m_ranges, i), m_ranges[size_t(i)]).c_str());
  }
  list->SetCurSel(m_selected);
  filling_ = false;
  // Only Split is refreshed here, because the new end can change whether the range can still be
  // split.
  EnableItem(this, kSplit, CanSplitGaspRange(m_ranges, m_selected));
}

void CTTO_Gasp::OnBehavior() {
  if (filling_ || m_selected < 0 || m_selected >= int32_t(m_ranges.size())) return;
  GASP_RANGE& r = m_ranges[size_t(m_selected)];
  // Bits above the two low ones are kept: 0x0A with Instructions checked and Smoothing cleared
  // becomes 0x09.
  r.behavior = uint16_t((r.behavior & ~3u) | (Control<CButton>(kInstructions)->GetCheck() ? 1 : 0) |
                        (Control<CButton>(kSmoothing)->GetCheck() ? 2 : 0));
  auto* list = Control<CListBox>(kList);
  filling_ = true;
  list->DeleteString(m_selected);
  list->InsertString(m_selected, GaspRangeText(GaspRangeStart(m_ranges, m_selected), r).c_str());
  list->SetCurSel(m_selected);
  filling_ = false;
}

void CTTO_Gasp::OnSplit() {
  if (m_font == nullptr || !SplitGaspRange(m_ranges, m_selected)) return;
  FillRows();
}

void CTTO_Gasp::OnMerge() {
  if (m_font == nullptr || !MergeGaspRange(m_ranges, m_selected)) return;
  // The selection moves one row up; FillRows clamps only the upper bound, so a selection of -1
  // leaves no row selected.
  m_selected--;
  FillRows();
}

void CTTO_Gasp::OnDefaults() {
  m_ranges = DefaultGaspRanges();
  m_selected = 0;
  FillRows();
}

// ---- head ----

void CTTO_Head::DoDataExchange(CDataExchange* dx) {
  // The field accepts 0 to 65535, but ControlsToFont stores at most 128.
  DDX_FieldInt(dx, kLowest, m_lowest, 0, 65535, kStringLowest);
  DDX_CBString(dx, kDirection, m_direction);
}

void CTTO_Head::FontToControls() {
  if (m_font == nullptr) return;
  m_lowest = m_font->ttinfo.head_lowest_rec_ppem;
  m_direction = std::to_string(m_font->ttinfo.head_font_direction_hint);
}

void CTTO_Head::ControlsToFont() {
  if (m_font == nullptr) return;
  // For example, 200 is stored as 128, and 40 is stored unchanged.
  m_font->ttinfo.head_lowest_rec_ppem = std::min(m_lowest, 128);
  int32_t hint = 0;
  const auto [end, error] = std::from_chars(m_direction.data(), m_direction.data() + m_direction.size(), hint);
  // Text that does not parse fully, or falls outside the signed 16-bit range (such as "70000"),
  // leaves the font's direction hint as it was.
  if (error == std::errc() && end == m_direction.data() + m_direction.size() && hint >= -32768 && hint <= 32767)
    m_font->ttinfo.head_font_direction_hint = hint;
}

// ---- device ----

void CTTO_Device::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kSizes, m_sizes);
  DDX_Check(dx, kVdmx, m_vdmx);
}

void CTTO_Device::FontToControls() {
  if (m_font == nullptr) return;
  const TT_INFO& tt = m_font->ttinfo;
  // A null hdmx array shows as an empty ranges text.
  m_sizes = FormatNumberRanges(tt.hdmx != nullptr ? std::vector<uint8_t>(tt.hdmx, tt.hdmx + tt.hdmx_count)
                                                  : std::vector<uint8_t>());
  m_vdmx = (tt.head_flags & 0x20000) != 0;
}

void CTTO_Device::ControlsToFont() {
  if (m_font == nullptr) return;
  TT_INFO& tt = m_font->ttinfo;
  const std::vector<uint8_t> sizes = ParseNumberRanges(m_sizes);
  // The old array is replaced by the parsed sizes; an empty text leaves hdmx null with a count of
  // 0.
  delete[] tt.hdmx;
  tt.hdmx = nullptr;
  tt.hdmx_count = uint8_t(sizes.size());
  if (!sizes.empty()) {
    tt.hdmx = new uint8_t[sizes.size()];
    std::memcpy(tt.hdmx, sizes.data(), sizes.size());
  }
  // head_flags bit 17 (0x20000) carries the VDMX switch in both directions.
  if (m_vdmx) tt.head_flags |= 0x20000;
  else tt.head_flags &= ~0x20000u;
}

// ---- stored tables ----

BEGIN_MESSAGE_MAP(CTTO_CustomTables, CTTO_Core)
  ON_BN_CLICKED(CTTO_CustomTables::kDelete, OnDelete)
  ON_NOTIFY(LVN_ITEMCHANGED, CTTO_CustomTables::kList, OnItemChanged)
END_MESSAGE_MAP()

CTTO_CustomTables::CTTO_CustomTables(CWnd* parent) : CTTO_Core(kTemplate, parent) {
  pictures_.Use(*this, {{1978, 474}});
  // The shared flag is cleared for each new page; ControlsToFont sets it only when the hinting row
  // has been removed.
  CTrueTypeDlg::TablesChanged() = 0;
}

BOOL CTTO_CustomTables::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  pictures_.Show();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  if (auto* b = Control<CHostControl>(kDelete)) b->SetTooltip(Text(kStringDeleteTableTip).c_str());
  FontToControls();
  return TRUE;
}

void CTTO_CustomTables::FontToControls() {
  auto* list = Control<CListCtrl>(kList);
  if (m_font == nullptr || list == nullptr) return;
  list->DeleteAllItems();
  // Each row's item data is a table index, or a negative row code for the layout, hinting and
  // placeholder rows.
  auto add = [list](const std::string& tag, const std::string& comment, intptr_t data) {
    const int32_t row = list->InsertItem(list->GetItemCount(), tag.c_str());
    list->SetItemText(row, 1, comment.c_str());
    list->SetItemData(row, uintptr_t(data));
  };
  // The OT row is listed only when DropLayoutTables(1) returns true.
  if (m_font->DropLayoutTables(1)) add("--OT", Text(kStringLayoutRow), kLayoutRow);
  hadHinting_ = HasTrueTypeHinting(*m_font);
  if (hadHinting_) add("--TT", Text(kStringHintingRow), kHintingRow);
  for (int32_t i = 0; i < m_font->truetypetables.count; i++) {
    const uint32_t tag = m_font->truetypetables.data[i]->tag;
    // GDEF, GSUB and GPOS appear only through the OT row, never as rows of their own.
    if (IsLayoutTag(tag)) continue;
    const std::string text = TagText(tag);
    add(text, TableTagDescription(text.c_str()), i);
  }
  const bool any = list->GetItemCount() > 0;
  // An empty list gets one placeholder row, and the list is disabled so it cannot be selected or
  // deleted.
  if (!any) add(" ", Text(kStringNoTables), kPlaceholderRow);
  EnableItem(this, kList, any);
  // Delete stays disabled until OnItemChanged finds a selected row.
  EnableItem(this, kDelete, false);
}

void CTTO_CustomTables::ControlsToFont() {
  auto* list = Control<CListCtrl>(kList);
  if (m_font == nullptr || list == nullptr) return;
  EXARRAY<TT_CUSTOM_TABLE*>& tables = m_font->truetypetables;
  bool layout = false, hinting = false;
  std::vector<bool> keep(size_t(tables.count), false);
  std::vector<TT_CUSTOM_TABLE*> next;
  for (int32_t row = 0; row < list->GetItemCount(); row++) {
    const intptr_t data = intptr_t(list->GetItemData(row));
    if (data == kLayoutRow) layout = true;
    if (data == kHintingRow) hinting = true;
    // The negative row codes fail the index test, and keep stops a repeated index from being added
    // twice.
    if (data >= 0 && data < tables.count && !keep[size_t(data)]) {
      keep[size_t(data)] = true;
      next.push_back(tables.data[data]);
    }
  }
  // The layout tables stay (after the others) while their row does.
  for (int32_t i = 0; i < tables.count; i++) {
    if (keep[size_t(i)]) continue;
    if (layout && IsLayoutTag(tables.data[i]->tag)) next.push_back(tables.data[i]);
    else delete tables.data[i];
  }
  // The array is emptied and refilled from next, which now holds every pointer that survives; the
  // others were freed in the loop above.
  tables.Delete(0, tables.count);
  if (!next.empty()) tables.Append(next.data(), int32_t(next.size()));
  // Only a hinting row the user deleted resets the font's TrueType data.
  if (hadHinting_ && !hinting) CTrueTypeDlg::TablesChanged() = 1;
  // The list is rebuilt from the new table array, so row indices match the font again.
  FontToControls();
}

int32_t CTTO_CustomTables::CopyFromFont(FONT* other, int32_t refresh) {
  // The list is refreshed only when both fonts exist and refresh is non-zero; the result is always
  // 1.
  if (m_font != nullptr && other != nullptr && refresh) FontToControls();
  return 1;
}

void CTTO_CustomTables::OnDelete() {
  auto* list = Control<CListCtrl>(kList);
  if (list == nullptr) return;
  // Rows are walked from the end, so deleting one does not shift the rows still to be checked. The
  // font changes only in ControlsToFont.
  for (int32_t row = list->GetItemCount() - 1; row >= 0; row--)
    if ((list->GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) &&
        intptr_t(list->GetItemData(row)) != kPlaceholderRow)
      list->DeleteItem(row);
  EnableItem(this, kDelete, false);
}

void CTTO_CustomTables::OnItemChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  auto* list = Control<CListCtrl>(kList);
  if (list == nullptr) return;
  // GetNextItem from -1 finds the first selected row, if any.
  EnableItem(this, kDelete, list->GetNextItem(-1, LVNI_SELECTED) >= 0);
}

// ---- TrueType export options ----

std::string CodePageListName(const char* name) {
  std::string out;
  for (int32_t p = 0; name != nullptr && name[p] != 0; p++) {
    // For example, "ab\tc" becomes "ab" plus 4 blanks plus "c", since p is 2 and 6 - 2 is 4. The
    // position counts input characters, not output ones.
    if (name[p] != '\t') out += name[p];
    else if (p > 0) out.append(size_t(6 - p % 6), ' ');
  }
  return out;
}

namespace {

HINTING_PARAMS ProgramExportParams() {
  HINTING_PARAMS params;
  // These are the program's global export settings, used to seed or reset a font's own block.
  params.FromOptions(GlobalOptions());
  return params;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTTO_TTExport, CTTO_Core)
  ON_BN_CLICKED(CTTO_TTExport::kDefault, OnDefault)
  ON_BN_CLICKED(CTTO_TTExport::kHint, OnHint)
  ON_BN_CLICKED(CTTO_TTExport::kReset, OnReset)
END_MESSAGE_MAP()

BOOL CTTO_TTExport::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  // The first two entries are fixed, so code page k among the listed names has combo index k + 2.
  if (auto* list = Control<CComboBox>(kCmap10)) {
    list->AddString(Text(kStringMacRoman).c_str());
    list->AddString(Text(kStringFontWindowPage).c_str());
    listed_ = 0;
    // listed_ counts only the code pages that have a name, matching the combo entries added.
    for (int32_t i = 0; i < GetCodePageCount(); i++)
      if (const char* name = GetCodePageName(i)) {
        list->AddString(CodePageListName(name).c_str());
        listed_++;
      }
  }
  FontToControls();
  UpdateData(FALSE);
  Enable();
  return TRUE;
}

void CTTO_TTExport::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kDefault, m_default);
  DDX_Check(dx, kHint, m_hint);
  DDX_Check(dx, kVisual, m_visual);
  DDX_Check(dx, kBitmaps, m_bitmaps);
  DDX_Check(dx, kKeep, m_keep);
  DDX_Check(dx, kAutohint, m_autohint);
  DDX_Check(dx, kReorder, m_reorder);
  DDX_Check(dx, kCopyHdmx, m_copyHdmx);
  DDX_CBIndex(dx, kNames, m_names);
  DDX_Check(dx, kIgnoreUnicode, m_ignoreUnicode);
  DDX_CBIndex(dx, kCmap10, m_cmap10);
  DDX_Check(dx, kKernTable, m_kernTable);
}

void CTTO_TTExport::Enable() {
  const bool own = !m_default;
  for (int32_t id : {kHint, kBitmaps, kReorder, kCopyHdmx, kNames, kIgnoreUnicode, kCmap10, kKernTable, kReset})
    EnableItem(this, id, own);
  for (int32_t id : {kVisual, kKeep, kAutohint}) EnableItem(this, id, own && m_hint);
  // The TrueType autohinting options have no dialog in this program yet.
  EnableItem(this, kAutohintOptions, false);
}

void CTTO_TTExport::FontToControls() {
  if (m_font == nullptr) return;
  const HINTING_PARAMS* params = m_font->hinting_params;
  // With no parameter block, or with the flag bit clear, the page shows the program defaults, and
  // the other fields keep whatever they held before.
  m_default = params == nullptr || !(m_font->export_flags & kOwnTrueTypeOptions);
  // Enable runs here for the default state, and again below once m_hint is loaded, because Visual,
  // Keep and Autohint depend on it.
  Enable();
  if (m_default) return;
  m_hint = params->TTEHint;
  m_visual = params->TTEVisual;
  m_bitmaps = params->TTEWriteBitmaps;
  m_keep = params->TTEKeep;
  m_autohint = params->TTEAutohint;
  // Some check boxes are the inverse of the stored values: Reorder is !TTENoReorder, and Ignore
  // Unicode means bit 0 of TTEExportUnicode is clear.
  m_reorder = !params->TTENoReorder;
  m_copyHdmx = params->CopyHDMXData;
  m_names = params->TTEFontNames;
  m_ignoreUnicode = (params->TTEExportUnicode & 1) == 0;
  m_kernTable = params->TTEWriteKernTable;
  // A choice past the code pages listed now (the list changed since) falls
  // back to Mac OS Roman.
  m_cmap10 = params->TTECmap10 >= 0 && params->TTECmap10 < listed_ + 2 ? params->TTECmap10 : 0;
  Enable();
}

void CTTO_TTExport::ControlsToFont() {
  if (m_font == nullptr) return;
  FONT& font = *m_font;
  if (m_default) {
    // Switching to the program options clears only the flag; the font's parameter block is kept as
    // it was.
    font.export_flags &= uint16_t(~kOwnTrueTypeOptions);
    return;
  }
  font.export_flags |= kOwnTrueTypeOptions;
  // A missing block is first filled from the program options, so fields with no control on this
  // page still get sensible values.
  if (font.hinting_params == nullptr) font.hinting_params = new HINTING_PARAMS(ProgramExportParams());
  HINTING_PARAMS& params = *font.hinting_params;
  params.TTEFontNames = m_names;
  // The combo box reports -1 when nothing is selected, which is stored as 0.
  params.TTECmap10 = std::max(m_cmap10, 0);
  // Only 0 or 1 is written, so any other bits in TTEExportUnicode are dropped.
  params.TTEExportUnicode = m_ignoreUnicode ? 0 : 1;
  params.TTEHint = m_hint;
  params.TTEAutohint = m_autohint;
  params.TTEKeep = m_keep;
  params.TTEVisual = m_visual;
  params.TTEWriteBitmaps = m_bitmaps;
  params.CopyHDMXData = m_copyHdmx;
  params.TTEWriteKernTable = m_kernTable;
  params.TTENoReorder = !m_reorder;
}

void CTTO_TTExport::OnDefault() {
  UpdateData(TRUE);
  Enable();
  if (m_font == nullptr) return;
  // The choice goes to the font's export flag right away, before the page is applied.
  if (m_default) {
    m_font->export_flags &= uint16_t(~kOwnTrueTypeOptions);
    return;
  }
  m_font->export_flags |= kOwnTrueTypeOptions;
  // When the font has no block yet, it is seeded from the program options and shown, so the
  // enabled controls start from those values.
  if (m_font->hinting_params == nullptr) {
    m_font->hinting_params = new HINTING_PARAMS(ProgramExportParams());
    FontToControls();
    UpdateData(FALSE);
  }
}

void CTTO_TTExport::OnHint() {
  UpdateData(TRUE);
  Enable();
}

void CTTO_TTExport::OnReset() {
  UpdateData(TRUE);
  if (m_font == nullptr) return;
  if (m_font->hinting_params == nullptr) m_font->hinting_params = new HINTING_PARAMS();
  *m_font->hinting_params = ProgramExportParams();
  FontToControls();
  UpdateData(FALSE);
}

// The picture buttons are bound to the Split, Merge and Defaults controls.
CTTO_Gasp::CTTO_Gasp(CWnd* parent) : CTTO_Core(kTemplate, parent) { pictures_.Use(*this, {{1572, 477}, {1573, 478}, {1576, 476}}); }

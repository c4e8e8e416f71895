/*
 * Edits the blue zones of a font's PostScript hinting, master by master, and copies family zones
 * to other open fonts. There are two sets, local and family, and each has a primary list of up to
 * seven bottom/top pairs and a secondary list of up to five. The lengths are stored once in
 * FONT_INFO, while the values sit in every master's PS_HINTING. The page caches the shown master's
 * pairs in m_lists and writes edits straight into the font. NormalizeZones puts pairs into a
 * common order and rejects overlaps when the page saves. CCopyFamilyZonesDlg picks target fonts by
 * index for OnCopyFamily.
 */
#include "dialogs/fontinfo/font_info_zones.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "dialogs/fontinfo/font_info_dlg.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "platform/host/message_box.h"
#include "ui/expression.h"
#include "ui/qv_buttons.h"

namespace {

constexpr WPARAM kQueryFontCount = 7;
constexpr uint32_t kStringSingleMaster = 64658;
constexpr uint32_t kStringProblemFont = 64570;
constexpr uint32_t kStringZoneFields = 64665;  // primary bottom, top, secondary bottom, top
constexpr uint32_t kStringListNames = 64669;   // primary, secondary, family primary, family secondary
constexpr uint32_t kStringOverlap = 64673;
constexpr uint32_t kStringAutoZones = 64674;
constexpr uint32_t kStringCopyZones = 64675;
constexpr uint32_t kStringMastersDiffer = 64676;
constexpr uint32_t kStringAddTip = 64677;
constexpr uint32_t kStringDeleteTip = 64678;

// Array lengths in values, indexed by list: 14 for primary and 10 for secondary, that is 7 and 5
// pairs.
constexpr int32_t kCapacity[2] = {14, 10};

// Set 0 selects the local lists and set 1 the family lists; list 0 is primary and list 1
// secondary.
int32_t* ZoneArray(PS_HINTING& h, int32_t set, int32_t list) {
  if (set == 0) return list == 0 ? h.blue_values : h.other_blues;
  return list == 0 ? h.family_blues : h.family_other_blues;
}

// Reuses the writable overload and returns its result as const.
const int32_t* ZoneArray(const PS_HINTING& h, int32_t set, int32_t list) {
  return ZoneArray(const_cast<PS_HINTING&>(h), set, list);
}

// Returned by reference because one length serves all masters and callers assign through it.
int32_t& ZoneLength(FONT_INFO& info, int32_t set, int32_t list) {
  if (set == 0) return list == 0 ? info.blue_values_num : info.other_blues_num;
  return list == 0 ? info.family_blues_num : info.family_other_blues_num;
}

// The pairs in use of a list: its length halved, within the array.
int32_t PairCount(const FONT& font, int32_t set, int32_t list) {
  // Example: a stored length of 9 gives 4 pairs, and a primary length of 20 is capped at 14,
  // giving 7.
  const int32_t n = ZoneLength(const_cast<FONT_INFO&>(font.info), set, list);
  return std::clamp(n, 0, kCapacity[list]) / 2;
}

// A count of 0 or less still yields one master, so master 0 is always visited; counts above 16 are
// capped.
int32_t Masters(const FONT& font) { return std::clamp(font.design_space->master_count, 1, 16); }

std::string PairText(int32_t bottom, int32_t top) { return std::to_string(bottom) + ", " + std::to_string(top); }

}  // namespace

// Stops at the first overlap and returns false. With apply 0 the font is only read. Otherwise
// pairs are rewritten bottom-first in a common order, and the sets and masters after a failure
// keep their old values. The problem is reported as set, list, pair index in the sorted order, and
// master.
bool NormalizeZones(FONT& font, int32_t apply, ZONE_PROBLEM* problem) {
  const int32_t masters = Masters(font);
  for (int32_t set = 0; set < 2; set++) {
    // Each list in the same order in every master: by the first master's
    // bottoms.
    int32_t order[2][7];
    int32_t pairs[2];
    for (int32_t list = 0; list < 2; list++) {
      pairs[list] = PairCount(font, set, list);
      const int32_t* first = ZoneArray(font.hinting_sets.masters[0], set, list);
      std::iota(order[list], order[list] + pairs[list], 0);
      // Pairs are ranked by their smaller value in master 0, and stable_sort keeps ties in stored
      // order. The same permutation is then applied to every master, so pair k names the same zone
      // in each master.
      std::stable_sort(order[list], order[list] + pairs[list], [&](int32_t a, int32_t b) {
        return std::min(first[2 * a], first[2 * a + 1]) < std::min(first[2 * b], first[2 * b + 1]);
      });
    }
    for (int32_t m = 0; m < masters; m++) {
      struct ZONE {
        int32_t bottom, top, list, zone;
      };
      std::vector<ZONE> all;
      for (int32_t list = 0; list < 2; list++) {
        int32_t* values = ZoneArray(font.hinting_sets.masters[m], set, list);
        int32_t sorted[14];
        for (int32_t k = 0; k < pairs[list]; k++) {
          const int32_t a = values[2 * order[list][k]];
          const int32_t b = values[2 * order[list][k] + 1];
          // Each pair is stored bottom first: (20, -10) becomes (-10, 20).
          sorted[2 * k] = std::min(a, b);
          sorted[2 * k + 1] = std::max(a, b);
          all.push_back(ZONE{sorted[2 * k], sorted[2 * k + 1], list, k});
        }
        if (apply) std::copy(sorted, sorted + 2 * pairs[list], values);
      }
      // Both lists of the set are merged and sorted by bottom, and each zone is compared only with
      // the zone just before it. A bottom equal to the previous top counts as an overlap: (-15, 0)
      // followed by (0, 10) fails.
      std::stable_sort(all.begin(), all.end(), [](const ZONE& a, const ZONE& b) { return a.bottom < b.bottom; });
      for (size_t i = 1; i < all.size(); i++) {
        if (all[i].bottom > all[i - 1].top) continue;
        if (problem != nullptr) *problem = ZONE_PROBLEM{set, all[i].list, all[i].zone, m};
        return false;
      }
    }
  }
  return true;
}

// Copies both family lengths and the whole family arrays, all 14 and 10 values, whatever the
// lengths. Equal master counts copy master by master. A single-master target gets the source
// interpolated at its default weight vector. Any other mismatch copies the source's first master
// into every target master.
void CopyFamilyZones(const FONT& source, FONT& target) {
  target.info.family_blues_num = source.info.family_blues_num;
  target.info.family_other_blues_num = source.info.family_other_blues_num;
  const int32_t from = Masters(source);
  const int32_t to = Masters(target);
  auto copy = [](const PS_HINTING& s, PS_HINTING& t) {
    std::copy(s.family_blues, s.family_blues + 14, t.family_blues);
    std::copy(s.family_other_blues, s.family_other_blues + 10, t.family_other_blues);
  };
  if (from == to) {
    for (int32_t m = 0; m < to; m++) copy(source.hinting_sets.masters[m], target.hinting_sets.masters[m]);
  } else if (to == 1) {
    PS_HINTING instance;
    source.hinting_sets.Interpolate(instance, source.info.weight_vector);
    copy(instance, target.hinting_sets.masters[0]);
  } else {
    for (int32_t m = 0; m < to; m++) copy(source.hinting_sets.masters[0], target.hinting_sets.masters[m]);
  }
}

// --------------------------------------------------------------- the page

BEGIN_MESSAGE_MAP(CTTO_Zones, CTTO_Core)
  ON_CBN_SELCHANGE(CTTO_Zones::kMaster, OnMasterChosen)
  ON_BN_CLICKED(CTTO_Zones::kLocal, OnSetChosen)
  ON_BN_CLICKED(CTTO_Zones::kFamily, OnSetChosen)
  ON_LBN_SELCHANGE(CTTO_Zones::kPrimaryList, OnPrimarySelected)
  ON_LBN_SELCHANGE(CTTO_Zones::kSecondaryList, OnSecondarySelected)
  ON_EN_CHANGE(CTTO_Zones::kPrimaryBottom, OnPrimaryEdited)
  ON_EN_CHANGE(CTTO_Zones::kPrimaryTop, OnPrimaryEdited)
  ON_EN_CHANGE(CTTO_Zones::kSecondaryBottom, OnSecondaryEdited)
  ON_EN_CHANGE(CTTO_Zones::kSecondaryTop, OnSecondaryEdited)
  ON_BN_CLICKED(CTTO_Zones::kPrimaryAdd, OnPrimaryAdd)
  ON_BN_CLICKED(CTTO_Zones::kPrimaryDelete, OnPrimaryDelete)
  ON_BN_CLICKED(CTTO_Zones::kSecondaryAdd, OnSecondaryAdd)
  ON_BN_CLICKED(CTTO_Zones::kSecondaryDelete, OnSecondaryDelete)
  ON_BN_CLICKED(CTTO_Zones::kAuto, OnAuto)
  ON_BN_CLICKED(CTTO_Zones::kCopyFamily, OnCopyFamily)
END_MESSAGE_MAP()

CTTO_Zones::CTTO_Zones(CWnd* parent) : CTTO_Core(kTemplate, parent) {
  // Binds the four add and delete buttons to CQVButton objects so OnInitDialog can give them
  // tooltips.
  UseControl(kPrimaryAdd, add_[0]);
  UseControl(kSecondaryAdd, add_[1]);
  UseControl(kPrimaryDelete, delete_[0]);
  UseControl(kSecondaryDelete, delete_[1]);
}

BOOL CTTO_Zones::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  FillMasterList(kMaster);
  for (CQVButton& b : add_) b.SetTooltipId(kStringAddTip);
  for (CQVButton& b : delete_) b.SetTooltipId(kStringDeleteTip);
  // Starts on master 0 so the lists first show the first master.
  m_master = 0;
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_Zones::DoDataExchange(CDataExchange* dx) {
  filling_ = !dx->m_bSaveAndValidate;
  DDX_Radio(dx, kLocal, m_set);
  DDX_LBIndex(dx, kPrimaryList, m_lists[0].selected);
  DDX_LBIndex(dx, kSecondaryList, m_lists[1].selected);
  // Each field is limited to the 16-bit signed range, and the message id steps by one per field.
  DDX_FieldInt(dx, kPrimaryBottom, m_lists[0].bottom, -32768, 32767, kStringZoneFields);
  DDX_FieldInt(dx, kPrimaryTop, m_lists[0].top, -32768, 32767, kStringZoneFields + 1);
  DDX_FieldInt(dx, kSecondaryBottom, m_lists[1].bottom, -32768, 32767, kStringZoneFields + 2);
  DDX_FieldInt(dx, kSecondaryTop, m_lists[1].top, -32768, 32767, kStringZoneFields + 3);
  filling_ = false;
  // The overlap check runs only when saving, with checkZones_ set and a font present; the check
  // itself leaves the font unchanged.
  if (!dx->m_bSaveAndValidate || !checkZones_ || m_font == nullptr) return;
  ZONE_PROBLEM p;
  if (NormalizeZones(*m_font, 0, &p)) return;
  // Named as the page lists it: after the pairs are put in order.
  FONT check(0);
  // Normalizing a full copy gives the pair values as the page will list them, without changing the
  // font.
  check.design_space->Copy(*m_font->design_space);
  check.info.Assign(m_font->info);
  check.hinting_sets = m_font->hinting_sets;
  NormalizeZones(check, 1, nullptr);
  const int32_t* values = ZoneArray(check.hinting_sets.masters[p.master], p.set, p.list);
  // A multi-master font names the master; a single-master font uses a fixed string instead.
  const std::string master = Masters(*m_font) > 1 ? std::string(m_font->design_space->masters[p.master].name)
                                                  : std::string(GetStringText(kStringSingleMaster));
  const std::string text = FormatString(
      kStringOverlap, {GetStringText(kStringListNames + uint32_t(2 * p.set + p.list)), std::to_string(p.zone + 1),
                       PairText(values[2 * p.zone], values[2 * p.zone + 1]), master});
  // Focus moves to the offending list, and Fail then aborts the exchange, so the save is rejected.
  dx->PrepareCtrl(p.list == 0 ? kPrimaryList : kSecondaryList);
  AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

// Reads the controls without the overlap check, so overlapping zones do not block a switch of
// sets; the flag is then restored. Returns false if a field fails its range check.
bool CTTO_Zones::ReadControls() {
  checkZones_ = false;
  const bool ok = UpdateData(TRUE) != 0;
  checkZones_ = true;
  return ok;
}

// Reloads one list of the current set from the shown master, with the index clamped to 0..15. The
// cache, list box and fields restart at the first pair, or at 0, 0 with nothing selected, and
// allMasters is cleared.
void CTTO_Zones::ListZones(int32_t list) {
  const int32_t listId = list == 0 ? kPrimaryList : kSecondaryList;
  auto* box = Control<CListBox>(listId);
  LIST& l = m_lists[list];
  filling_ = true;
  if (box != nullptr) box->ResetContent();
  l.count = 0;
  l.selected = -1;
  l.bottom = l.top = 0;
  l.allMasters = 0;
  if (m_font != nullptr) {
    const int32_t* values = ZoneArray(m_font->hinting_sets.masters[std::clamp(m_master, 0, 15)], m_set, list);
    l.count = PairCount(*m_font, m_set, list);
    for (int32_t k = 0; k < l.count; k++) {
      l.pairs[k][0] = values[2 * k];
      l.pairs[k][1] = values[2 * k + 1];
      if (box != nullptr) box->AddString(PairText(values[2 * k], values[2 * k + 1]).c_str());
    }
    if (l.count > 0) {
      l.selected = 0;
      l.bottom = l.pairs[0][0];
      l.top = l.pairs[0][1];
    }
  }
  filling_ = false;
  UpdateButtons();
}

void CTTO_Zones::UpdateButtons() {
  const int32_t add[2] = {kPrimaryAdd, kSecondaryAdd};
  const int32_t del[2] = {kPrimaryDelete, kSecondaryDelete};
  for (int32_t list = 0; list < 2; list++) {
    const LIST& l = m_lists[list];
    // Add stays enabled while there are fewer than 7 primary or 5 secondary pairs; Delete needs a
    // selected pair.
    if (CWnd* w = GetDlgItem(add[list])) ::EnableWindow(w->GetSafeHwnd(), l.count < kCapacity[list] / 2);
    if (CWnd* w = GetDlgItem(del[list])) ::EnableWindow(w->GetSafeHwnd(), l.count > 0 && l.selected >= 0);
  }
}

// The Auto button's label follows the set, matching the two branches of OnAuto.
void CTTO_Zones::FontToControls() {
  ListZones(0);
  ListZones(1);
  if (CWnd* button = GetDlgItem(kAuto))
    button->SetWindowText(std::string(GetStringText(m_set == 0 ? kStringAutoZones : kStringCopyZones)).c_str());
}

void CTTO_Zones::ControlsToFont() {
  // Every master, both sets: each pair bottom first, the pairs in order.
  if (m_font != nullptr) NormalizeZones(*m_font, 1, nullptr);
}

// Copies only from a font with the same master count; otherwise nothing changes, and a message is
// shown when refresh is set. Each master receives only the used values, capped at 14 or 10. Every
// path returns 1.
int32_t CTTO_Zones::CopyFromFont(FONT* other, int32_t refresh) {
  if (other == nullptr || m_font == nullptr) return 1;
  if (Masters(*other) != Masters(*m_font)) {
    if (refresh) AfxMessageBox(std::string(GetStringText(kStringMastersDiffer)).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }
  for (int32_t set = 0; set < 2; set++)
    for (int32_t list = 0; list < 2; list++) {
      ZoneLength(m_font->info, set, list) = ZoneLength(other->info, set, list);
      const int32_t n = std::clamp(ZoneLength(other->info, set, list), 0, kCapacity[list]);
      for (int32_t m = 0; m < Masters(*m_font); m++) {
        const int32_t* from = ZoneArray(other->hinting_sets.masters[m], set, list);
        std::copy(from, from + n, ZoneArray(m_font->hinting_sets.masters[m], set, list));
      }
    }
  if (refresh) {
    FontToControls();
    UpdateData(FALSE);
  }
  return 1;
}

void CTTO_Zones::OnMasterChosen() {
  ChooseMaster(kMaster, m_master);
}

void CTTO_Zones::OnSetChosen() {
  // Reads the new radio choice without the overlap check, then reloads both lists for the chosen
  // set.
  if (!ReadControls()) return;
  FontToControls();
  UpdateData(FALSE);
}

// Loads the clicked pair into the fields, or 0, 0 if the selection is out of range. allMasters is
// cleared, so later typing changes only the shown master.
void CTTO_Zones::Selected(int32_t list) {
  if (filling_) return;
  LIST& l = m_lists[list];
  l.allMasters = 0;
  auto* box = Control<CListBox>(list == 0 ? kPrimaryList : kSecondaryList);
  l.selected = box != nullptr ? box->GetCurSel() : -1;
  l.bottom = l.selected >= 0 && l.selected < l.count ? l.pairs[l.selected][0] : 0;
  l.top = l.selected >= 0 && l.selected < l.count ? l.pairs[l.selected][1] : 0;
  UpdateButtons();
  UpdateData(FALSE);
}

void CTTO_Zones::OnPrimarySelected() { Selected(0); }
void CTTO_Zones::OnSecondarySelected() { Selected(1); }

// Every keystroke rebuilds the selected pair from both fields, and a field that does not parse
// counts as 0. The row is replaced and reselected under filling_ and the cache is updated. The
// values go to the shown master, or to every master while allMasters is still set after Add.
void CTTO_Zones::Edited(int32_t list) {
  if (filling_) return;
  LIST& l = m_lists[list];
  auto* box = Control<CListBox>(list == 0 ? kPrimaryList : kSecondaryList);
  const int32_t row = box != nullptr ? box->GetCurSel() : -1;
  auto read = [&](int32_t id) {
    int32_t v = 0;
    const CWnd* field = GetDlgItem(id);
    if (field == nullptr || !ScanInteger(field->GetWindowText(), "%d", &v)) return 0;
    return v;
  };
  l.bottom = read(list == 0 ? kPrimaryBottom : kSecondaryBottom);
  l.top = read(list == 0 ? kPrimaryTop : kSecondaryTop);
  if (row < 0 || row >= l.count) return;
  filling_ = true;
  box->DeleteString(row);
  box->InsertString(row, PairText(l.bottom, l.top).c_str());
  box->SetCurSel(row);
  filling_ = false;
  l.selected = row;
  l.pairs[row][0] = l.bottom;
  l.pairs[row][1] = l.top;
  if (m_font == nullptr) return;
  for (int32_t m = 0; m < Masters(*m_font); m++) {
    if (!l.allMasters && m != m_master) continue;
    int32_t* values = ZoneArray(m_font->hinting_sets.masters[m], m_set, list);
    values[2 * row] = l.bottom;
    values[2 * row + 1] = l.top;
  }
}

void CTTO_Zones::OnPrimaryEdited() { Edited(0); }
void CTTO_Zones::OnSecondaryEdited() { Edited(1); }

// Appends a 0, 0 pair to the cache, the list box and every master. The insertion point is the
// stored length, clamped to leave room for one pair and rounded down to even: a primary length of
// 5 gives 4, and a length of 14 gives 12. allMasters is set so the next typed values reach every
// master.
void CTTO_Zones::Add(int32_t list) {
  LIST& l = m_lists[list];
  if (l.count >= kCapacity[list] / 2) return;
  l.pairs[l.count][0] = l.pairs[l.count][1] = 0;
  l.count++;
  if (m_font != nullptr) {
    int32_t& length = ZoneLength(m_font->info, m_set, list);
    const int32_t at = std::clamp(length, 0, kCapacity[list] - 2) & ~1;
    for (int32_t m = 0; m < Masters(*m_font); m++) {
      int32_t* values = ZoneArray(m_font->hinting_sets.masters[m], m_set, list);
      values[at] = values[at + 1] = 0;
    }
    length = at + 2;
  }
  auto* box = Control<CListBox>(list == 0 ? kPrimaryList : kSecondaryList);
  filling_ = true;
  if (box != nullptr) {
    box->AddString("0, 0");
    box->SetCurSel(box->GetCount() - 1);
  }
  filling_ = false;
  l.selected = l.count - 1;
  l.bottom = l.top = 0;
  l.allMasters = 1;
  UpdateButtons();
  UpdateData(FALSE);
}

// Removes the selected pair from the cache and from every master by shifting the later values left
// by two; the length drops by two but not below 0. The selection stays on the same row or the new
// last one: with three pairs, deleting the third selects the second.
void CTTO_Zones::Delete(int32_t list) {
  LIST& l = m_lists[list];
  auto* box = Control<CListBox>(list == 0 ? kPrimaryList : kSecondaryList);
  const int32_t row = box != nullptr ? box->GetCurSel() : -1;
  if (row < 0 || row >= l.count) return;
  std::copy(&l.pairs[row + 1][0], &l.pairs[l.count][0], &l.pairs[row][0]);
  l.count--;
  if (m_font != nullptr) {
    int32_t& length = ZoneLength(m_font->info, m_set, list);
    const int32_t n = std::clamp(length, 0, kCapacity[list]);
    for (int32_t m = 0; m < Masters(*m_font); m++) {
      int32_t* values = ZoneArray(m_font->hinting_sets.masters[m], m_set, list);
      std::copy(values + 2 * row + 2, values + n, values + 2 * row);
    }
    length = std::max(n - 2, 0);
  }
  filling_ = true;
  box->DeleteString(row);
  l.selected = l.count == 0 ? -1 : std::min(row, l.count - 1);
  box->SetCurSel(l.selected);
  filling_ = false;
  l.allMasters = 0;
  l.bottom = l.selected >= 0 ? l.pairs[l.selected][0] : 0;
  l.top = l.selected >= 0 ? l.pairs[l.selected][1] : 0;
  UpdateButtons();
  UpdateData(FALSE);
}

void CTTO_Zones::OnPrimaryAdd() { Add(0); }
void CTTO_Zones::OnSecondaryAdd() { Add(1); }
void CTTO_Zones::OnPrimaryDelete() { Delete(0); }
void CTTO_Zones::OnSecondaryDelete() { Delete(1); }

// For the local set, both local lengths are cleared and MeasureZones is called on the font. For
// the family set, each master's local values, capped at 14 and 10, are copied into its family
// arrays, and the lengths are copied too. Both branches reload the page.
void CTTO_Zones::OnAuto() {
  if (m_font == nullptr) return;
  FONT& font = *m_font;
  if (m_set == 0) {
    font.info.blue_values_num = 0;
    font.info.other_blues_num = 0;
    font.MeasureZones();
  } else {
    for (int32_t m = 0; m < Masters(font); m++) {
      PS_HINTING& h = font.hinting_sets.masters[m];
      std::copy(h.blue_values, h.blue_values + std::clamp(font.info.blue_values_num, 0, 14), h.family_blues);
      std::copy(h.other_blues, h.other_blues + std::clamp(font.info.other_blues_num, 0, 10), h.family_other_blues);
    }
    font.info.family_other_blues_num = font.info.other_blues_num;
    font.info.family_blues_num = font.info.blue_values_num;
  }
  FontToControls();
  UpdateData(FALSE);
}

void CTTO_Zones::OnCopyFamily() {
  if (m_font == nullptr) return;
  CCopyFamilyZonesDlg ask(this);
  // The dialog needs the source font to filter its list; it returns font indexes, and the main
  // window resolves each index to a font.
  ask.m_source = m_font;
  if (ask.DoModal() != IDOK) return;
  HWND main = GetMainWindow();
  for (int32_t index : ask.m_result) {
    FONT* target = main != nullptr ? reinterpret_cast<FONT*>(::SendMessage(main, QVFONT_GET, WPARAM(index), 0))
                                   : nullptr;
    // Missing fonts and the source font itself are skipped.
    if (target == nullptr || target == m_font) continue;
    // The dialog keeps the target's data for Cancel before it changes.
    if (auto* dialog = dynamic_cast<CTrueTypeDlg*>(GetParent())) dialog->TouchFont(index);
    CopyFamilyZones(*m_font, *target);
    // Each target is marked modified, and the main window is told which index changed.
    target->SetModified(1);
    ::SendMessage(main, QVFONT_CHANGED, WPARAM(index), 0);
  }
}

// ------------------------------------------------------ Copy Family Zones

BEGIN_MESSAGE_MAP(CCopyFamilyZonesDlg, CDialog)
  ON_CLBN_CHKCHANGE(CCopyFamilyZonesDlg::kList, OnCheckChange)
  ON_BN_CLICKED(CCopyFamilyZonesDlg::kCheckAll, OnCheckAll)
  ON_BN_CLICKED(CCopyFamilyZonesDlg::kUncheckAll, OnUncheckAll)
END_MESSAGE_MAP()

BOOL CCopyFamilyZonesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* list = Control<CListBox>(kList);
  if (list != nullptr) list->SetCheckStyle(true);
  HWND main = GetMainWindow();
  // The font count comes from the main window; without it, the list stays empty.
  const int32_t count = main != nullptr ? int32_t(::SendMessage(main, QVFRAME_QUERY, kQueryFontCount, 0)) : 0;
  for (int32_t i = 0; i < count && list != nullptr && m_source != nullptr; i++) {
    const FONT* font = reinterpret_cast<FONT*>(::SendMessage(main, QVFONT_GET, WPARAM(i), 0));
    if (font == nullptr || font == m_source) continue;
    const int32_t a = Masters(*font), b = Masters(*m_source);
    // Lists only fonts that CopyFamilyZones can handle: equal master counts, or one side with a
    // single master.
    if (a != b && a != 1 && b != 1) continue;
    // The name falls back from font name to full name to family name, then to a fixed string. Item
    // data holds the font index, because skipped fonts make row numbers and indexes differ.
    const char* name = font->info.font_name;
    if (name == nullptr) name = font->info.full_name;
    if (name == nullptr) name = font->info.family_name;
    const std::string text = " " + (name != nullptr ? std::string(name) : std::string(GetStringText(kStringProblemFont)));
    list->SetItemData(list->AddString(text.c_str()), uintptr_t(i));
  }
  if (list != nullptr && list->GetCount() > 0) list->SetCurSel(0);
  EnableButtons();
  return TRUE;
}

int32_t CCopyFamilyZonesDlg::CheckedCount() const {
  const auto* list = Control<CListBox>(kList);
  int32_t n = 0;
  for (int32_t i = 0; list != nullptr && i < list->GetCount(); i++) n += list->GetCheck(i) != 0 ? 1 : 0;
  return n;
}

// OK and Uncheck All need at least one checked row; Check All needs at least one unchecked row.
void CCopyFamilyZonesDlg::EnableButtons() {
  const auto* list = Control<CListBox>(kList);
  const int32_t rows = list != nullptr ? list->GetCount() : 0;
  const int32_t checked = CheckedCount();
  if (CWnd* w = GetDlgItem(IDOK)) ::EnableWindow(w->GetSafeHwnd(), checked > 0);
  if (CWnd* w = GetDlgItem(kCheckAll)) ::EnableWindow(w->GetSafeHwnd(), checked < rows);
  if (CWnd* w = GetDlgItem(kUncheckAll)) ::EnableWindow(w->GetSafeHwnd(), checked > 0);
}

void CCopyFamilyZonesDlg::OnCheckChange() { EnableButtons(); }

void CCopyFamilyZonesDlg::OnCheckAll() {
  auto* list = Control<CListBox>(kList);
  for (int32_t i = 0; list != nullptr && i < list->GetCount(); i++) list->SetCheck(i, 1);
  EnableButtons();
}

void CCopyFamilyZonesDlg::OnUncheckAll() {
  auto* list = Control<CListBox>(kList);
  for (int32_t i = 0; list != nullptr && i < list->GetCount(); i++) list->SetCheck(i, 0);
  EnableButtons();
}

// Records the current row and its font index, then collects the indexes of every checked row. With
// nothing checked, the current row's font is used alone, so m_result is empty only when no row is
// current.
void CCopyFamilyZonesDlg::OnOK() {
  const auto* list = Control<CListBox>(kList);
  m_row = list != nullptr ? list->GetCurSel() : -1;
  m_rowFont = m_row >= 0 ? int32_t(list->GetItemData(m_row)) : -1;
  m_result.clear();
  for (int32_t i = 0; list != nullptr && i < list->GetCount(); i++)
    if (list->GetCheck(i) != 0) m_result.push_back(int32_t(list->GetItemData(i)));
  if (m_result.empty() && m_rowFont >= 0) m_result.push_back(m_rowFont);
  EndDialog(IDOK);
}

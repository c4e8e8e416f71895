/*
 * Holds the arithmetic behind the automatic kerning and spacing dialogs, the search for pair-list
 * files, and the three option dialogs. DAKG and DAMG read their controls on OK and turn them into
 * a parameter record: the distance or sidebearing target is a base value divided by a divisor
 * picked by tightness. The scope index is shifted by one when the first scope entry was removed at
 * start for lack of a current pair or glyph. DAKG keeps the numbers the user types in the shared
 * Settings() record, while its combo indices are members of each dialog; DRESET only exchanges its
 * fields and moves the radio choice when one of its number edits gets the focus.
 */
#include "views/metrics/auto_dialogs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "model/options/options.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "ui/expr_ddx.h"

namespace {

// Indexed by tightness 0 .. 4. Example: base 100 and tightness 2 give 100 / 10 = 10; base 0 counts
// as 500 and gives 50.
constexpr int32_t kKernDivisors[5] = {25, 17, 10, 7, 5};
constexpr int32_t kMetricsDivisors[5] = {40, 25, 15, 8, 5};
constexpr double kInflation[5] = {0.1, 0.3, 0.55, 0.73, 1.0};
// The longest title kept; longer first lines are cut to this many characters.
constexpr size_t kTitleChars = 2047;

int32_t Base(int32_t base) { return base == 0 ? 500 : base; }

CComboBox* Combo(const CDialog& d, int32_t id) { return d.Control<CComboBox>(id); }

void Enable(const CDialog& d, int32_t id, bool on) {
  if (CWnd* w = d.GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), on);
}

}  // namespace

int32_t AutoKernDistance(int32_t base, int32_t tightness, int32_t custom) {
  // Custom is checked before the clamp, which would otherwise turn 5 into 4.
  if (tightness == kTightnessCustom) return custom;
  // The clamp maps any tightness out of 0 .. 4 to the nearest end: tightness 7 with base 0 gives
  // 500 / 5 = 100.
  return Base(base) / kKernDivisors[std::clamp(tightness, 0, 4)];
}

int32_t AutoMetricsTarget(int32_t base, int32_t tightness) {
  // Integer division: base 100 and tightness 0 give 100 / 40 = 2. Custom (5) clamps to 4 here, as
  // the caller handles custom values itself.
  return Base(base) / kMetricsDivisors[std::clamp(tightness, 0, 4)];
}

double AutoMetricsInflate(int32_t choice) { return kInflation[std::clamp(choice, 0, 4)]; }

std::vector<PAIR_LIST_FILE> FindPairListFiles(const std::vector<std::string>& folders) {
  std::vector<PAIR_LIST_FILE> out;
  for (const std::string& folder : folders) {
    std::error_code error;
    // The error_code overloads make a missing or unreadable folder end its loop without an
    // exception.
    const std::filesystem::path dir = std::filesystem::path(folder) / "kerning";
    std::vector<std::filesystem::path> files;
    // The walk stops at the first error and keeps the files found so far.
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
      if (it->path().extension() == ".txt" && it->is_regular_file(error)) files.push_back(it->path());
    // Directory order is not fixed, so the files are sorted by path.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      if (!in) continue;
      std::string title;
      std::getline(in, title);
      // Strips the carriage return of a CRLF line; an empty file gives an empty title.
      if (!title.empty() && title.back() == '\r') title.pop_back();
      if (title.size() > kTitleChars) title.resize(kTitleChars);
      // A title seen again keeps the place of its first entry but takes the later path. Example:
      // "Latin" in the user folder and again in the PC folder gives one entry at the first place
      // with the PC path.
      auto same = std::find_if(out.begin(), out.end(), [&](const PAIR_LIST_FILE& f) { return f.title == title; });
      if (same != out.end())
        same->path = file.string();
      else
        out.push_back({title, file.string()});
    }
  }
  return out;
}

// ---- DAKG ----

BEGIN_MESSAGE_MAP(DAKG, CDialog)
  ON_EN_SETFOCUS(DAKG::kKeepPercent, DAKG::OnKeepPercentFocus)
  ON_EN_SETFOCUS(DAKG::kCustom, DAKG::OnCustomFocus)
  ON_CBN_DROPDOWN(DAKG::kList, DAKG::OnListChosen)
  ON_CBN_SELCHANGE(DAKG::kList, DAKG::OnListChosen)
  ON_CBN_SELCHANGE(DAKG::kScope, DAKG::OnScopeChange)
END_MESSAGE_MAP()

DAKG::SETTINGS& DAKG::Settings() {
  static SETTINGS settings;
  return settings;
}

DAKG::DAKG(CWnd* parent) : CDialog(kTemplate, parent) {}

void DAKG::DoDataExchange(CDataExchange* dx) {
  // The typed numbers live in Settings(); the combo indices and the positive box are members, set
  // again by each caller.
  SETTINGS& s = Settings();
  DDX_CBIndex(dx, kScope, scope);
  DDX_CBIndex(dx, kList, listIndex);
  DDX_Check(dx, kRespectClasses, s.respectClasses);
  DDX_CBIndex(dx, kTightness, tightness);
  DDX_Text(dx, kCustom, s.custom);
  DDX_CBIndex(dx, kKeep, keepChoice);
  DDX_Text(dx, kKeepPercent, s.keepPercent);
  DDX_Check(dx, kAllowPositive, allowPositive);
  DDX_Text(dx, kMaxPairs, s.maxPairs);
  DDX_Text(dx, kSmallest, s.smallest);
}

BOOL DAKG::OnInitDialog() {
  // choice 1 means there is a current pair; otherwise the first scope entry is deleted and every
  // later entry moves up one, which noCurrentPair records.
  noCurrentPair = 0;
  if (params.choice != 1) {
    noCurrentPair = 1;
    if (CComboBox* c = Combo(*this, kScope)) c->DeleteString(0);
    scope = 1;
  }
  // Comes after the scope list is shortened and scope is set, so the base initialisation finds the
  // list already changed.
  CDialog::OnInitDialog();
  std::vector<std::string> folders = listFolders;
  if (folders.empty()) {
    const OPTIONS& o = GlobalOptions();
    // Folders in this order: application and shared folder of the user, then of the PC; a title
    // met in a later folder takes that folder's file.
    folders = {o.ApplicationPathUser, o.SharedPathUser, o.ApplicationPathPC, o.SharedPathPC};
  }
  paths.clear();
  CComboBox* list = Combo(*this, kList);
  // paths and the combo entries are appended in the same order, so a combo index is also an index
  // into paths.
  for (const PAIR_LIST_FILE& f : FindPairListFiles(folders)) {
    if (list != nullptr) list->AddString(f.title.c_str());
    paths.push_back(f.path);
  }
  if (!paths.empty()) {
    listIndex = 0;
    if (list != nullptr) list->SetCurSel(0);
    Enable(*this, kList, true);
  } else {
    Enable(*this, kList, false);
    // Without pair lists the last scope entry, the list entry, is removed and scope falls back to
    // the first entry.
    if (CComboBox* c = Combo(*this, kScope)) c->DeleteString(c->GetCount() - 1);
    scope = 0;
    if (CComboBox* c = Combo(*this, kScope)) c->SetCurSel(0);
  }
  EnableRespectClasses();
  return TRUE;
}

// ListEntry is the list entry's index in the scope combo: 2 with a current pair, 1 without.
void DAKG::EnableRespectClasses() { Enable(*this, kRespectClasses, !paths.empty() && scope == ListEntry()); }

void DAKG::OnKeepPercentFocus() {
  // Typing a percentage selects the matching keep entry, so the typed value is the one used.
  keepChoice = 1;
  if (CComboBox* c = Combo(*this, kKeep)) c->SetCurSel(1);
}

void DAKG::OnCustomFocus() {
  tightness = kTightnessCustom;
  if (CComboBox* c = Combo(*this, kTightness)) c->SetCurSel(kTightnessCustom);
}

void DAKG::OnListChosen() {
  if (paths.empty()) return;
  // Opening or changing the list combo also switches the scope to the list entry.
  scope = ListEntry();
  if (CComboBox* c = Combo(*this, kScope)) c->SetCurSel(scope);
  EnableRespectClasses();
}

void DAKG::OnScopeChange() {
  if (CComboBox* c = Combo(*this, kScope)) scope = c->GetCurSel();
  EnableRespectClasses();
}

void DAKG::OnOK() {
  if (!UpdateData(TRUE)) return;
  const SETTINGS& s = Settings();
  params = AUTOKERN_PARAMS();
  params.distance = AutoKernDistance(base, tightness, s.custom);
  // Only keep entry 1 uses the percentage: 10 becomes 0.1; any other entry gives 0.
  params.keep_tolerance = keepChoice == 1 ? s.keepPercent / 100.0 : 0.0;
  // Gives the choice in the full scope list: scope 0 gives 1 with a current pair and 2 without.
  params.choice = int16_t(scope + noCurrentPair + 1);
  params.list_index = listIndex;
  // Unsigned values above INT32_MAX become INT32_MAX instead of turning negative.
  params.max_pairs = int32_t(std::min<uint32_t>(s.maxPairs, INT32_MAX));
  params.allow_positive = allowPositive;
  params.smallest = int32_t(std::min<uint32_t>(s.smallest, INT32_MAX));
  EndDialog(IDOK);
}

// ---- DAMG ----

BEGIN_MESSAGE_MAP(DAMG, CDialog)
  ON_EN_SETFOCUS(DAMG::kKeepPercent, DAMG::OnKeepPercentFocus)
  ON_EN_SETFOCUS(DAMG::kCustomLeft, DAMG::OnCustomFocus)
  ON_EN_SETFOCUS(DAMG::kCustomRight, DAMG::OnCustomFocus)
END_MESSAGE_MAP()

DAMG::DAMG(CWnd* parent) : CDialog(kTemplate, parent) {}

void DAMG::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kScope, scope);
  DDX_CBIndex(dx, kTightness, tightness);
  DDX_ExprInt(dx, kCustomLeft, customLeft);
  DDX_ExprInt(dx, kCustomRight, customRight);
  DDX_CBIndex(dx, kKeep, keepChoice);
  DDX_ExprUInt(dx, kKeepPercent, keepPercent);
  DDX_CBIndex(dx, kInflate, inflateChoice);
}

BOOL DAMG::OnInitDialog() {
  // Same shift as in DAKG: without a current glyph the first scope entry is removed.
  noCurrentGlyph_ = params.choice != 1;
  if (noCurrentGlyph_)
    if (CComboBox* c = Combo(*this, kScope)) c->DeleteString(0);
  scope = 0;
  const OPTIONS& o = GlobalOptions();
  customLeft = o.AutoMetricsLeft;
  customRight = o.AutoMetricsRight;
  // A negative stored value counts as 0.
  keepPercent = uint32_t(std::max(o.AutoMetricsClose, 0));
  return CDialog::OnInitDialog();
}

void DAMG::OnKeepPercentFocus() {
  keepChoice = 1;
  if (CComboBox* c = Combo(*this, kKeep)) c->SetCurSel(1);
}

void DAMG::OnCustomFocus() {
  tightness = kTightnessCustom;
  if (CComboBox* c = Combo(*this, kTightness)) c->SetCurSel(kTightnessCustom);
}

void DAMG::OnOK() {
  if (!UpdateData(TRUE)) return;
  params = AUTOMETRICS_PARAMS();
  if (tightness == kTightnessCustom) {
    params.left = customLeft;
    params.right = customRight;
  } else {
    // A preset tightness gives both sides the same target.
    params.left = params.right = AutoMetricsTarget(base, tightness);
  }
  params.keep_tolerance = keepChoice == 1 ? keepPercent / 100.0 : 0.0;
  params.inflate = AutoMetricsInflate(inflateChoice);
  params.choice = int16_t(scope + 1 + (noCurrentGlyph_ ? 1 : 0));
  EndDialog(IDOK);
}

// ---- DRESET ----

BEGIN_MESSAGE_MAP(DRESET, CDialog)
  ON_EN_SETFOCUS(DRESET::kPairLimit, DRESET::OnPairLimitFocus)
  ON_EN_SETFOCUS(DRESET::kThreshold, DRESET::OnThresholdFocus)
END_MESSAGE_MAP()

DRESET::DRESET(CWnd* parent) : CDialog(kTemplate, parent) {}

void DRESET::DoDataExchange(CDataExchange* dx) {
  DDX_ExprUInt(dx, kPairLimit, pair_limit);
  DDX_ExprUInt(dx, kThreshold, threshold);
  // A radio group starting at kFirstChoice: reset_choice is the index of the checked button.
  DDX_Radio(dx, kFirstChoice, reset_choice);
  DDX_Check(dx, kAllMasters, all_masters);
}

BOOL DRESET::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  // The first choice can be picked only when the caller set reset_choice to 0.
  Enable(*this, kFirstChoice, reset_choice == 0);
  return result;
}

void DRESET::OnPairLimitFocus() {
  // Entering the pair-limit edit checks radio 3, and the threshold edit radio 4; UpdateData(FALSE)
  // shows it.
  reset_choice = 3;
  UpdateData(FALSE);
}

void DRESET::OnThresholdFocus() {
  reset_choice = 4;
  UpdateData(FALSE);
}

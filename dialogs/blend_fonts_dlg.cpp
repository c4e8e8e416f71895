// The Blend Fonts dialog (see blend_fonts_dlg.h).
#include "dialogs/blend_fonts_dlg.h"

#include <algorithm>
#include <string>

#include "dialogs/dialog_items.h"
#include "ui/open_fonts.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "ui/expr_ddx.h"
#include "ui/font_preview.h"
#include "ui/res_string.h"

namespace {

// Resource string ids for the sample text, the new-font row and the two captions of the
// destination list, followed by the child ids of the two preview windows.
constexpr uint32_t kStringSample = 20005;
constexpr uint32_t kStringNewFont = 56003;
constexpr uint32_t kStringDestinationLabel = 59557;
constexpr uint32_t kStringAxisLabel = 59558;
constexpr int32_t kSampleFirstId = 2001;
constexpr int32_t kSampleSecondId = 2002;

// The row whose text is the name, -1 for none (or no name).
int32_t RowNamed(const CListBox* list, const std::string& name) {
  // An empty name returns -1 without searching, so a cleared remembered name never selects a row.
  if (list == nullptr || name.empty()) return -1;
  return list->FindStringExact(-1, name.c_str());
}

// The row within the list: at most the last, none for an empty list.
int32_t Clamp(const CListBox* list, int32_t row) {
  // Example: with three rows, row 5 becomes 2 and row -1 becomes 0; an empty list gives -1, which
  // means no selection.
  const int32_t n = list != nullptr ? list->GetCount() : 0;
  return n > 0 ? std::clamp(row, 0, n - 1) : -1;
}

// Example: "Serif Bold" and "Serif Book" give 8, the length of "Serif Bo".
size_t CommonPrefix(const std::string& a, const std::string& b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) n++;
  return n;
}

}  // namespace

// The settings are static, so every dialog opened while the program runs starts from the last
// choices.
int32_t CBlendFontsDlg::mode = 0;
int32_t CBlendFontsDlg::scope = 0;
double CBlendFontsDlg::amount = 50;
double CBlendFontsDlg::verticalAmount = 50;
int32_t CBlendFontsDlg::uniform = 1;
int32_t CBlendFontsDlg::keepNodeTypes = 1;
int32_t CBlendFontsDlg::compatible = 0;
int32_t CBlendFontsDlg::remember = 0;
std::string CBlendFontsDlg::rememberedFirst;
std::string CBlendFontsDlg::rememberedSecond;
std::string CBlendFontsDlg::rememberedDestination;

BEGIN_MESSAGE_MAP(CBlendFontsDlg, CDialog)
  ON_LBN_SELCHANGE(CBlendFontsDlg::kFirst, CBlendFontsDlg::OnFirstChanged)
  ON_LBN_SELCHANGE(CBlendFontsDlg::kSecond, CBlendFontsDlg::OnSecondChanged)
  ON_LBN_SELCHANGE(CBlendFontsDlg::kDestination, CBlendFontsDlg::OnDestinationChanged)
  ON_BN_CLICKED(CBlendFontsDlg::kModeBlend, CBlendFontsDlg::OnModeChanged)
  ON_BN_CLICKED(CBlendFontsDlg::kModeMasters, CBlendFontsDlg::OnModeChanged)
  ON_BN_CLICKED(CBlendFontsDlg::kUniform, CBlendFontsDlg::OnOptionChanged)
  ON_BN_CLICKED(CBlendFontsDlg::kKeepNodeTypes, CBlendFontsDlg::OnOptionChanged)
END_MESSAGE_MAP()

CBlendFontsDlg::CBlendFontsDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

CBlendFontsDlg::~CBlendFontsDlg() = default;

std::unique_ptr<FONT> CBlendFontsDlg::MakeTarget(const FONT& first, bool twoMasters, const char* axis) {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = first.info.upm;
  StrAssign(&font->info.font_name, "Untitled");
  StrAssign(&font->info.family_name, "Untitled");
  if (twoMasters) {
    font->DefineAxis(axis != nullptr && *axis ? axis : "Weight");
    std::string family = first.info.family_name != nullptr && *first.info.family_name
                             ? std::string(first.info.family_name).substr(0, 254)
                             : std::string("Untitled");
    family += "MM";
    // The family name is stored before StripPSNameChars edits family, so the family keeps the
    // characters that the font name loses.
    StrAssign(&font->info.family_name, family.c_str());
    StripPSNameChars(family, true);
    StrAssign(&font->info.font_name, family.c_str());
  }
  return font;
}

void CBlendFontsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, kModeBlend, mode);
  DDX_Radio(dx, kScopeAll, scope);
  DDX_ExprFloat(dx, kAmount, amount);
  DDX_ExprFloat(dx, kVertical, verticalAmount);
  DDX_Check(dx, kUniform, uniform);
  DDX_Check(dx, kKeepNodeTypes, keepNodeTypes);
  DDX_Check(dx, kCompatible, compatible);
  DDX_Check(dx, kRemember, remember);
  DDX_CBString(dx, kAxis, axisName);
  if (dx->m_bSaveAndValidate) {
    // The amounts are clamped only after reading, so a typed 150 becomes 100 and -5 becomes 0,
    // matching the spin ranges.
    amount = std::clamp(amount, 0.0, 100.0);
    verticalAmount = std::clamp(verticalAmount, 0.0, 100.0);
  }
}

int32_t CBlendFontsDlg::RowData(int32_t id) const {
  const auto* list = Control<CListBox>(id);
  const int32_t row = list != nullptr ? list->GetCurSel() : -1;
  // Returns the row's item data, which is an open-font index, not the row number. The new-font row
  // stores uintptr_t(-1), which reads back as -1.
  return row >= 0 ? int32_t(list->GetItemData(row)) : -1;
}

void CBlendFontsDlg::FillFirst() {
  auto* list = Control<CListBox>(kFirst);
  if (list == nullptr) return;
  list->ResetContent();
  ListOpenFonts(list, nullptr);
  int32_t row = -1;
  // Without remember, the stored names are cleared so the later fills do not reuse them, and the
  // current font is preselected. With remember, a name that is no longer open leaves the list with
  // no selection.
  if (!remember) {
    rememberedFirst.clear();
    rememberedSecond.clear();
    rememberedDestination.clear();
    const int32_t current = CurrentFontIndex();
    for (int32_t r = 0; r < list->GetCount() && row < 0; r++)
      if (int32_t(list->GetItemData(r)) == current) row = r;
  } else {
    row = RowNamed(list, rememberedFirst);
  }
  list->SetCurSel(row);
  rowFirst_ = row;
}

void CBlendFontsDlg::FillSecond() {
  auto* list = Control<CListBox>(kSecond);
  if (list == nullptr) return;
  list->ResetContent();
  const int32_t first = RowData(kFirst);
  const int32_t destination = mode == 0 ? RowData(kDestination) : -1;
  const FONT* firstFont = first >= 0 ? OpenFontAt(first) : nullptr;
  for (int32_t r = 0; r < OpenFontCount(); r++) {
    const FONT* f = OpenFontAt(r);
    // The list leaves out the first font and, in blend mode, the chosen destination, so one font
    // cannot fill two roles.
    if (r == first || r == destination) continue;
    const int32_t row = list->AddString(FontListName(f).c_str());
    if (row >= 0) list->SetItemData(row, uintptr_t(r));
  }
  int32_t row = RowNamed(list, rememberedSecond);
  // best starts at 0, so a font sharing no start with the first never wins, and among ties the
  // earliest row is kept.
  if (row < 0 && !remember && firstFont != nullptr) {
    // The font whose name shares the longest start with the first's.
    const std::string name = FontListName(firstFont);
    size_t best = 0;
    for (int32_t r = 0; r < list->GetCount(); r++) {
      std::string text;
      list->GetText(r, &text);
      const size_t n = CommonPrefix(name, text);
      if (n > best) {
        best = n;
        row = r;
      }
    }
  }
  // If neither the remembered name nor the prefix rule finds a row, the previous row is used,
  // clamped to the new list length.
  if (row < 0) row = Clamp(list, rowSecond_);
  list->SetCurSel(row);
  rowSecond_ = row;
}

void CBlendFontsDlg::FillDestination() {
  auto* list = Control<CListBox>(kDestination);
  if (list == nullptr) return;
  list->ResetContent();
  const int32_t first = RowData(kFirst), second = RowData(kSecond);
  // The first row always stands for a new font, so the destination list is never empty.
  const int32_t fresh = list->AddString(GetResString(kStringNewFont).c_str());
  list->SetItemData(fresh, uintptr_t(-1));
  for (int32_t r = 0; r < OpenFontCount(); r++) {
    const FONT* f = OpenFontAt(r);
    // Fonts that are already first or second are left out, and so are fonts with two or more
    // masters.
    if (r == first || r == second || (f != nullptr && f->design_space->master_count >= 2)) continue;
    const int32_t row = list->AddString(FontListName(f).c_str());
    if (row >= 0) list->SetItemData(row, uintptr_t(r));
  }
  int32_t row = RowNamed(list, rememberedDestination);
  if (row < 0) row = Clamp(list, rowDestination_);
  list->SetCurSel(row);
  rowDestination_ = row;
}

void CBlendFontsDlg::UpdateSamples() {
  const int32_t first = RowData(kFirst), second = RowData(kSecond);
  for (auto [sample, index] : {std::pair{sampleFirst_.get(), first}, std::pair{sampleSecond_.get(), second}}) {
    if (sample == nullptr) continue;
    // An index of -1 attaches no font, so that sample shows nothing.
    sample->Attach(index >= 0 ? OpenFontAt(index) : nullptr, TRUE);
    if (sample->IsCreated()) sample->Invalidate(TRUE);
  }
}

void CBlendFontsDlg::ApplyLayout() {
  const bool blend = mode == 0;
  for (int32_t id : {int32_t(kScopeAll), int32_t(kAmount), int32_t(kAmountSpin),
                     int32_t(kUniform)})
    EnableDialogItem(*this, id, blend);
  ShowDialogItem(*this, kDestination, blend);
  ShowDialogItem(*this, kAxis, !blend);
  // "Selected destination glyphs" needs an existing font, so that choice is enabled only when a
  // real destination is chosen.
  EnableDialogItem(*this, kScopeSelected, blend && RowData(kDestination) >= 0);
  if (CWnd* w = GetDlgItem(kDestinationLabel))
    w->SetWindowText(GetResString(blend ? kStringDestinationLabel : kStringAxisLabel).c_str());
  // The separate vertical amount matters only when the blend is not uniform.
  EnableDialogItem(*this, kVertical, blend && !uniform);
  EnableDialogItem(*this, kVerticalSpin, blend && !uniform);
  EnableDialogItem(*this, kCompatible, keepNodeTypes != 0);
}

BOOL CBlendFontsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* axis = Control<CComboBox>(kAxis))
    for (const char* item : {"Weight", "Width", "OpticalSize", "Serif"}) axis->AddString(item);
  if (auto* spin = Control<CSpinButtonCtrl>(kAmountSpin)) spin->SetRange(0, 100);
  if (auto* spin = Control<CSpinButtonCtrl>(kVerticalSpin)) spin->SetRange(0, 100);
  const std::string sample = GetResString(kStringSample);
  RECT none{0, 0, 0, 0};
  sampleFirst_ = std::make_unique<CFontPreview>();
  sampleSecond_ = std::make_unique<CFontPreview>();
  if (sampleFirst_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kSampleFirstId))
    PlaceWindowOver(kSampleFirst, *sampleFirst_, 200, 50);
  if (sampleSecond_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kSampleSecondId))
    PlaceWindowOver(kSampleSecond, *sampleSecond_, 200, 50);
  sampleFirst_->SetText(sample.c_str());
  sampleSecond_->SetText(sample.c_str());
  // The fills run in an order that lets each one exclude the others' choices. Destination first,
  // then first, then second (which excludes the destination), then destination again (which
  // excludes the chosen second). With fewer than two open fonts the lists stay empty.
  if (OpenFontCount() >= 2) {
    rowDestination_ = 0;
    rowFirst_ = 0;
    rowSecond_ = 1;
    FillDestination();
    FillFirst();
    FillSecond();
    FillDestination();
    // A new-font destination cannot have selected glyphs, so the scope falls back to all.
    if (RowData(kDestination) < 0) scope = 0;
  }
  UpdateData(FALSE);
  UpdateSamples();
  ApplyLayout();
  return TRUE;
}

void CBlendFontsDlg::OnFirstChanged() {
  // Changing the first font drops the remembered second and destination, so the refills choose by
  // prefix or by the previous row.
  rememberedSecond.clear();
  rememberedDestination.clear();
  if (const auto* list = Control<CListBox>(kFirst)) rowFirst_ = list->GetCurSel();
  FillSecond();
  FillDestination();
  UpdateSamples();
  ApplyLayout();
}

void CBlendFontsDlg::OnSecondChanged() {
  rememberedDestination.clear();
  if (const auto* list = Control<CListBox>(kSecond)) rowSecond_ = list->GetCurSel();
  FillDestination();
  UpdateSamples();
  ApplyLayout();
}

void CBlendFontsDlg::OnDestinationChanged() {
  if (const auto* list = Control<CListBox>(kDestination)) rowDestination_ = list->GetCurSel();
  // For a new-font destination the radio buttons are set directly instead of through UpdateData,
  // so the other fields keep their unsaved text.
  if (RowData(kDestination) < 0) {
    scope = 0;
    if (auto* all = Control<CButton>(kScopeAll)) all->SetCheck(1);
    if (auto* selected = Control<CButton>(kScopeSelected)) selected->SetCheck(0);
  }
  ApplyLayout();
}

void CBlendFontsDlg::OnModeChanged() {
  const auto* masters = Control<CButton>(kModeMasters);
  mode = masters != nullptr && masters->GetCheck() ? 1 : 0;
  ApplyLayout();
}

void CBlendFontsDlg::OnOptionChanged() {
  if (const auto* box = Control<CButton>(kUniform)) uniform = box->GetCheck();
  if (const auto* box = Control<CButton>(kKeepNodeTypes)) keepNodeTypes = box->GetCheck();
  ApplyLayout();
}

void CBlendFontsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  firstIndex = RowData(kFirst);
  secondIndex = RowData(kSecond);
  destinationIndex = mode == 0 ? RowData(kDestination) : -1;
  // Without both sources the dialog still ends with IDOK, but with both indices -1, which the
  // caller treats as nothing chosen.
  if (firstIndex < 0 || secondIndex < 0) {
    firstIndex = secondIndex = -1;
    EndDialog(IDOK);
    return;
  }
  auto text = [this](int32_t id) {
    std::string s;
    const auto* list = Control<CListBox>(id);
    if (list != nullptr && list->GetCurSel() >= 0) list->GetText(list->GetCurSel(), &s);
    return s;
  };
  rememberedFirst = text(kFirst);
  rememberedSecond = text(kSecond);
  // A new-font destination is remembered as "Untitled", the name MakeTarget gives it.
  rememberedDestination = RowData(kDestination) < 0 ? std::string("Untitled") : text(kDestination);
  if (RowData(kDestination) < 0) scope = 0;
  EndDialog(IDOK);
}

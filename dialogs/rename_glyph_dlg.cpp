// The Rename Glyph dialog.
#include "dialogs/rename_glyph_dlg.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/check_boxes.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/text/nametable.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"

namespace {

constexpr UINT kStringNameTooltip = 56331;
constexpr UINT kStringUnicodeTooltip = 56332;
constexpr size_t kUnicodeTextMax = 511;
constexpr size_t kUnicodeMax = 64;

// With a list, unicode holds the count. Without a list, unicode is the single value itself, and 0
// means none.
int32_t GlyphUnicodeCount(const GLYPH* g) {
  return g == nullptr ? 0 : g->unicodeList != nullptr ? g->unicode : (g->unicode != 0 ? 1 : 0);
}

void SetText(const CDialog& d, int32_t id, const std::string& text) {
  if (CWnd* w = d.GetDlgItem(id)) w->SetWindowText(text.c_str());
}

std::string Text(const CDialog& d, int32_t id) {
  CWnd* w = d.GetDlgItem(id);
  return w != nullptr ? w->GetWindowText() : std::string();
}

}  // namespace

// A function-local static: one settings object is built on first use and shared by every dialog
// for the rest of the run.
RENAME_GLYPH_SETTINGS& RenameGlyphSettings() {
  static RENAME_GLYPH_SETTINGS settings;
  return settings;
}

std::vector<int32_t> ParseUnicodeList(const std::string& text) {
  std::vector<int32_t> values;
  // Text beyond 511 characters is dropped before splitting, so a value cut at the limit is read
  // from its first part.
  const std::string cut = text.substr(0, kUnicodeTextMax);
  std::string piece;
  auto take = [&]() {
    // Empty pieces from repeated separators are skipped, and once 64 values are taken every later
    // piece is ignored.
    if (piece.empty() || values.size() >= kUnicodeMax) return;
    unsigned value = 0;
    // %x reads leading hex digits, so "41z" gives 0x41 and "zz" gives nothing. Repeats and values
    // above 0x7FFFFFFF are dropped, so "41, 0041;42" gives 0x41 and 0x42.
    if (std::sscanf(piece.c_str(), " %x", &value) == 1 && value <= 0x7FFFFFFFu &&
        std::find(values.begin(), values.end(), int32_t(value)) == values.end())
      values.push_back(int32_t(value));
    piece.clear();
  };
  for (char c : cut) {
    if (c == ' ' || c == ',' || c == ';') take();
    else piece += c;
  }
  // The last piece has no separator after it.
  take();
  return values;
}

std::string UnicodeListText(const std::vector<int32_t>& values) {
  std::string out;
  for (int32_t v : values) {
    char hex[16];
    // %.4X pads to at least four digits: 0x41 becomes 0041, while 0x1F600 stays 1F600.
    std::snprintf(hex, sizeof hex, "%.4X", unsigned(v));
    if (!out.empty()) out += ' ';
    out += hex;
  }
  return out;
}

CRenameGlyph::CRenameGlyph(CWnd* parent) : CDialog(IDD_RENAME_GLYPH, parent) {
  UseControl(IDC_RENAME_NAME_FROM_UNICODE, name_button_);
  UseControl(IDC_RENAME_UNICODE_FROM_NAME, unicode_button_);
}

BOOL CRenameGlyph::OnInitDialog() {
  CDialog::OnInitDialog();
  name_button_.SetTooltipId(kStringNameTooltip);
  unicode_button_.SetTooltipId(kStringUnicodeTooltip);
  // The class and feature boxes are enabled only when the font has classes or feature code; their
  // stored settings are still checked into them below.
  const bool features = font != nullptr && font->layout != nullptr && font->layout->feature_texts.count > 0;
  if (CWnd* box = GetDlgItem(IDC_RENAME_FEATURES)) ::EnableWindow(box->GetSafeHwnd(), features);
  if (CWnd* box = GetDlgItem(IDC_RENAME_CLASSES)) ::EnableWindow(box->GetSafeHwnd(), font != nullptr && font->classes.count > 0);
  const RENAME_GLYPH_SETTINGS& s = RenameGlyphSettings();
  SetChecked(*this, IDC_RENAME_REPLACE, s.replaceExisting);
  SetChecked(*this, IDC_RENAME_KEEP, s.keepReplaced);
  SetChecked(*this, IDC_RENAME_CLASSES, s.inClasses);
  SetChecked(*this, IDC_RENAME_FEATURES, s.inFeatures);
  LoadFields();
  return 1;
}

void CRenameGlyph::LoadFields() {
  const GLYPH* g = font != nullptr ? font->GetGlyph(glyph_index) : nullptr;
  // A glyph without a name, or no glyph at all, shows an empty name.
  current_name_ = g != nullptr && g->name != nullptr ? g->name : "";
  std::vector<int32_t> values;
  for (int32_t u = 0; u < GlyphUnicodeCount(g); ++u) values.push_back(g->GetUnicode(u));
  new_name_ = current_name_;
  new_unicodes_ = UnicodeListText(values);
  // filling_ keeps the change notifications sent by SetText from reading half-filled fields back
  // into the members.
  filling_ = true;
  SetText(*this, IDC_RENAME_CURRENT_NAME, current_name_);
  // Here new_unicodes_ still holds the current values, so both fields show the same text.
  SetText(*this, IDC_RENAME_CURRENT_UNICODE, new_unicodes_);
  SetText(*this, IDC_RENAME_NAME, new_name_);
  SetText(*this, IDC_RENAME_UNICODE, new_unicodes_);
  filling_ = false;
  Validate();
}

// The check boxes go straight into the shared settings, so each change outlasts the dialog even
// without OK.
void CRenameGlyph::ReadControls() {
  new_name_ = Text(*this, IDC_RENAME_NAME);
  new_unicodes_ = Text(*this, IDC_RENAME_UNICODE);
  RENAME_GLYPH_SETTINGS& s = RenameGlyphSettings();
  s.replaceExisting = Checked(*this, IDC_RENAME_REPLACE);
  s.keepReplaced = Checked(*this, IDC_RENAME_KEEP);
  s.inClasses = Checked(*this, IDC_RENAME_CLASSES);
  s.inFeatures = Checked(*this, IDC_RENAME_FEATURES);
}

bool CRenameGlyph::InputValid() const {
  if (font == nullptr) return false;
  // With replacing allowed, clashes with other glyphs are accepted.
  if (RenameGlyphSettings().replaceExisting) return true;
  int32_t other = -1;
  // An empty name never clashes, and finding the glyph itself is not a clash.
  if (!new_name_.empty() && font->FindGlyph(new_name_.c_str(), &other) && other != glyph_index) return false;
  for (int32_t v : ParseUnicodeList(new_unicodes_)) {
    other = -1;
    // Only a value held by a different glyph index refuses the input.
    if (font->FindUnicode(v, &other) && other >= 0 && other != glyph_index) return false;
  }
  return true;
}

void CRenameGlyph::Validate() {
  const bool valid = InputValid();
  // OK and Rename Next follow validity, and OnOK and OnRenameNext check the input again through
  // InputValid.
  if (CWnd* ok = GetDlgItem(IDOK)) ::EnableWindow(ok->GetSafeHwnd(), valid);
  if (CWnd* next = GetDlgItem(IDC_RENAME_NEXT)) ::EnableWindow(next->GetSafeHwnd(), valid);
}

void CRenameGlyph::OnEditChange() {
  // Also runs when Replace is clicked, since that switch changes what is valid.
  if (filling_) return;
  ReadControls();
  Validate();
}

void CRenameGlyph::OnNameFromUnicode() {
  ReadControls();
  new_name_.clear();
  const NAMETABLE* table = CurrentNameTable();
  for (int32_t v : ParseUnicodeList(new_unicodes_)) {
    // 0xFFFF is skipped, and only the first other value gives the name: 41 gives the table's name
    // for it, or else uni0041. An empty list leaves the name empty.
    if (v == 0xffff) continue;
    char name[256];
    if (table != nullptr && table->UnicodeToName(name, sizeof name, v)) {
      new_name_ = name;
    } else {
      char uni[32];
      std::snprintf(uni, sizeof uni, "uni%.4X", unsigned(v));
      new_name_ = uni;
    }
    break;
  }
  filling_ = true;
  SetText(*this, IDC_RENAME_NAME, new_name_);
  filling_ = false;
  Validate();
}

void CRenameGlyph::OnUnicodeFromName() {
  ReadControls();
  std::vector<int32_t> values;
  const NAMETABLE* table = CurrentNameTable();
  EXARRAY<int32_t> codes;
  // With no table or an empty name, the Unicode field is emptied.
  if (table != nullptr && !new_name_.empty()) table->UnicodesOfName(new_name_.c_str(), &codes);
  for (int32_t i = 0; i < codes.count; ++i) values.push_back(codes.data[i]);
  new_unicodes_ = UnicodeListText(values);
  filling_ = true;
  SetText(*this, IDC_RENAME_UNICODE, new_unicodes_);
  filling_ = false;
  Validate();
}

bool CRenameGlyph::Apply() {
  if (font == nullptr || font->GetGlyph(glyph_index) == nullptr || !InputValid()) return false;
  const RENAME_GLYPH_SETTINGS& s = RenameGlyphSettings();
  const std::vector<int32_t> values = ParseUnicodeList(new_unicodes_);
  // Flag 8 is passed only when replacing is on and replaced glyphs are not kept.
  const int32_t flags = s.replaceExisting && !s.keepReplaced ? 8 : 0;
  // A deleted glyph before this one moves it down: follow it by its name.
  const std::string oldName = current_name_;
  font->RenameGlyph(glyph_index, new_name_.empty() ? nullptr : new_name_.c_str(), int32_t(values.size()),
                    values.data(), flags);
  int32_t moved = -1;
  // If the new name is not found, glyph_index stays as it was.
  if (!new_name_.empty() && font->FindGlyph(new_name_.c_str(), &moved, 0)) glyph_index = moved;
  font->UpdateCells();
  // Class and feature renaming needs both names, so a glyph that had no name is not renamed there.
  if (s.inClasses && !oldName.empty() && !new_name_.empty()) {
    for (int32_t i = 0; i < font->classes.count; ++i) {
      std::string replaced;
      // Only classes where ReplaceGlyphName reports a replacement are rewritten.
      if (font->classes.data[i] != nullptr && ReplaceGlyphName(font->classes.data[i], oldName.c_str(), new_name_.c_str(), replaced))
        StrAssign(&font->classes.data[i], replaced.c_str());
    }
  }
  if (s.inFeatures && font->layout != nullptr && !oldName.empty() && !new_name_.empty())
    font->layout->RenameGlyph(oldName.c_str(), new_name_.c_str());
  ::SendMessage(GetMainWindow(), QVFONT_CHANGED, WPARAM(font_index), 0);
  return true;
}

void CRenameGlyph::OnOK() {
  ReadControls();
  // Invalid input leaves the dialog open.
  if (!InputValid()) return;
  Apply();
  CDialog::OnOK();
}

void CRenameGlyph::OnRenameNext() {
  ReadControls();
  // When Apply fails, the dialog stays on the same glyph.
  if (!Apply()) return;
  // glyph_index, possibly moved by Apply, is the starting point for NextGlyph, and the fields are
  // then reloaded for that glyph.
  glyph_index = font->NextGlyph(glyph_index);
  LoadFields();
}

// Both edit fields and the Replace box revalidate on change. Keep, Classes and Features are read
// only when another handler calls ReadControls.
BEGIN_MESSAGE_MAP(CRenameGlyph, CDialog)
  ON_EN_CHANGE(IDC_RENAME_NAME, OnEditChange)
  ON_EN_CHANGE(IDC_RENAME_UNICODE, OnEditChange)
  ON_BN_CLICKED(IDC_RENAME_REPLACE, OnEditChange)
  ON_BN_CLICKED(IDC_RENAME_NAME_FROM_UNICODE, OnNameFromUnicode)
  ON_BN_CLICKED(IDC_RENAME_UNICODE_FROM_NAME, OnUnicodeFromName)
  ON_BN_CLICKED(IDC_RENAME_NEXT, OnRenameNext)
END_MESSAGE_MAP()

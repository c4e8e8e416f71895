// The Generate Glyphs dialog, its help window and the generation its
// command runs.
#include "dialogs/add_glyph_dlg.h"

#include <cstring>
#include <fstream>

#include "dialogs/check_boxes.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/string_table.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/controls.h"
#include "ui/font_preview.h"
#include "ui/last_folders.h"

namespace {

constexpr UINT kStringOpenTooltip = 15000;
constexpr UINT kStringHelpTooltip = 56001;
constexpr UINT kStringTextFilter = 59586;
constexpr int32_t kPreviewChildId = 2003;
constexpr uint16_t kNewGlyphMark = 100;
// The line cap counts every line read, empty ones included, because the loop's ++n still runs
// after a skipped line.
constexpr int32_t kListMaxLines = 10000;
constexpr size_t kListMaxLine = 1023;
const char* const kFolderKey = "GenerateGlyphs";

}  // namespace

// A function-local static: one settings object, made on first call, shared by every dialog opened
// in the run and by AddGeneratedGlyphs' callers, so the last choices come back next time.
ADD_GLYPH_SETTINGS& AddGlyphSettings() {
  static ADD_GLYPH_SETTINGS settings;
  return settings;
}

// Runs of separators make no empty entries, so "A+grave=Agrave;; f_f_l=ffl" gives two entries and
// empty text gives none; repeated entries are kept.
std::vector<std::string> SplitGlyphEntries(const std::string& text) {
  std::vector<std::string> entries;
  std::string piece;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == ',') {
      if (!piece.empty()) entries.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  // The last piece has no separator after it, so it is flushed here.
  if (!piece.empty()) entries.push_back(piece);
  return entries;
}

bool ReadGlyphListFile(const std::string& path, std::string* text) {
  text->clear();
  // Opened in binary mode, so a CR before each LF stays in the line and the next step strips it on
  // any platform.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  for (int32_t n = 0; n < kListMaxLines && std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line of only a CR is already empty by this point and is skipped.
    if (line.size() > kListMaxLine) line.resize(kListMaxLine);
    if (line.empty()) continue;
    text->append(line).append("\r\n");
  }
  return true;
}

int32_t AddGeneratedGlyphs(FONT* font, const std::string& text, const ADD_GLYPH_SETTINGS& settings,
                           std::vector<std::string>* problems) {
  if (font == nullptr) return 0;
  int32_t added = 0;
  for (const std::string& entry : SplitGlyphEntries(text)) {
    RECIPE_PROBLEM problem;
    GLYPH* glyph = font->GenerateGlyph(entry.c_str(), nullptr, settings.rightToLeft ? 1 : 0, settings.Flags(),
                                       nullptr, &problem);
    // A problem is recorded even when a glyph is still built, so the list can name entries that
    // were added.
    if (problem.reason != 0 && problems != nullptr) problems->push_back(RecipeProblemText(entry.c_str(), problem));
    if (glyph == nullptr) continue;
    if (settings.markNew) glyph->mark = kNewGlyphMark;
    int32_t existing = -1;
    // The lookup uses the built glyph's own name, not the entry text.
    if (!font->FindGlyph(glyph->name, &existing)) {
      if (font->AddGlyph(glyph, 0) >= 0) ++added;
    } else if (settings.createExisting) {
      if (font->AddGlyph(glyph, settings.replaceExisting ? 8 : 0) >= 0) ++added;
    } else {
      // A glyph not handed to the font is still owned here.
      delete glyph;
    }
  }
  return added;
}

// ---- CAddGlyph ----

CAddGlyph::CAddGlyph(CWnd* parent) : CDialog(IDD_ADD_GLYPH, parent) {
  UseControl(IDC_ADD_GLYPH_OPEN, open_button_);
  UseControl(IDC_ADD_GLYPH_HELP, help_button_);
}

CAddGlyph::~CAddGlyph() = default;

// Zero until OnInitDialog has created the preview.
int32_t CAddGlyph::PreviewCount() const { return preview_ != nullptr ? preview_->itemCount : 0; }

BOOL CAddGlyph::OnInitDialog() {
  CDialog::OnInitDialog();
  open_button_.SetTooltipId(kStringOpenTooltip);
  help_button_.SetTooltipId(kStringHelpTooltip);
  if (source != nullptr) {
    // The preview's own font: the source's font-wide data, none of its glyphs.
    preview_font_ = std::make_unique<FONT>(1);
    preview_font_->CopyFrom(source, 0);
  }
  preview_ = std::make_unique<CFontPreview>();
  RECT none{0, 0, 0, 0};
  if (preview_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kPreviewChildId))
    PlaceWindowOver(IDC_ADD_GLYPH_PREVIEW, *preview_, 320, 96);
  preview_->SetFont(preview_font_.get());
  // The controls are filled before the preview is built. filling_ makes OnTextChange ignore the
  // change SetWindowText raises, so the preview is built only once here.
  WriteControls();
  RefreshPreview();
  if (auto* edit = Control<CEdit>(IDC_ADD_GLYPH_TEXT)) {
    edit->SetFocus();
    edit->SetSel(int32_t(m_text.size()), -1);
  }
  // Zero tells the dialog framework that focus was already set by hand.
  return 0;
}

// The checkboxes go straight into the shared settings, so a right-to-left click changes them even
// if the dialog is then cancelled.
void CAddGlyph::ReadControls() {
  if (CWnd* edit = GetDlgItem(IDC_ADD_GLYPH_TEXT)) m_text = edit->GetWindowText();
  ADD_GLYPH_SETTINGS& s = AddGlyphSettings();
  s.decompose = Checked(*this, IDC_ADD_GLYPH_DECOMPOSE);
  s.rightToLeft = Checked(*this, IDC_ADD_GLYPH_RTL);
  s.createExisting = Checked(*this, IDC_ADD_GLYPH_EXISTING);
  s.markNew = Checked(*this, IDC_ADD_GLYPH_MARK);
  s.replaceExisting = Checked(*this, IDC_ADD_GLYPH_REPLACE);
}

void CAddGlyph::WriteControls() {
  filling_ = true;
  if (CWnd* edit = GetDlgItem(IDC_ADD_GLYPH_TEXT)) edit->SetWindowText(m_text.c_str());
  const ADD_GLYPH_SETTINGS& s = AddGlyphSettings();
  SetChecked(*this, IDC_ADD_GLYPH_DECOMPOSE, s.decompose);
  SetChecked(*this, IDC_ADD_GLYPH_RTL, s.rightToLeft);
  SetChecked(*this, IDC_ADD_GLYPH_EXISTING, s.createExisting);
  SetChecked(*this, IDC_ADD_GLYPH_MARK, s.markNew);
  SetChecked(*this, IDC_ADD_GLYPH_REPLACE, s.replaceExisting);
  filling_ = false;
}

void CAddGlyph::RefreshPreview() {
  if (source == nullptr || preview_font_ == nullptr) return;
  // Each refresh starts from an empty preview font.
  if (preview_font_->glyphs->count > 0) preview_font_->DeleteGlyphs(0, preview_font_->glyphs->count - 1);
  const ADD_GLYPH_SETTINGS& s = AddGlyphSettings();
  int32_t built = 0;
  for (const std::string& entry : SplitGlyphEntries(m_text)) {
    // Each entry is built against the source alone. Glyphs that earlier entries built go only into
    // the preview font, so here, unlike in AddGeneratedGlyphs, a later entry does not see them.
    GLYPH* glyph = source->GenerateGlyph(entry.c_str(), nullptr, s.rightToLeft ? 1 : 0, s.Flags(), nullptr);
    if (glyph == nullptr) continue;
    // It may not refer to the source's glyphs in the preview's font.
    glyph->Decompose(source->glyphs, 7);
    preview_font_->glyphs->Append(&glyph, 1);
    ++built;
  }
  std::vector<int32_t> cells;
  // All built glyphs stay in the preview font, but at most kMaxItems cells are shown.
  for (int32_t i = 0; i < built && i < CFontPreview::kMaxItems; ++i) cells.push_back(i);
  preview_->SetGlyphs(cells.data(), int32_t(cells.size()));
  preview_->Invalidate();
}

void CAddGlyph::OnTextChange() {
  // Skips the change notifications that WriteControls itself causes.
  if (filling_) return;
  if (CWnd* edit = GetDlgItem(IDC_ADD_GLYPH_TEXT)) m_text = edit->GetWindowText();
  RefreshPreview();
}

void CAddGlyph::OnRightToLeft() {
  // Reads the controls first, so Flags and rightToLeft reflect the click before the rebuild.
  ReadControls();
  RefreshPreview();
}

void CAddGlyph::OnOpenList() {
  CFileDialog dialog(TRUE, "txt", nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                     std::string(GetStringText(kStringTextFilter)).c_str(), this);
  dialog.m_ofn.lpstrInitialDir = GetLastFolder(kFolderKey);
  if (dialog.DoModal() != IDOK) return;
  const std::string path = dialog.GetPathName();
  SetLastFolder(path, kFolderKey);
  // The checkbox states are saved before WriteControls rewrites every control, so loading a list
  // keeps them.
  ReadControls();
  ReadGlyphListFile(path, &m_text);
  WriteControls();
  RefreshPreview();
}

void CAddGlyph::OnHelp() {
  CHelpMessageDlg help(this);
  help.DoModal();
}

void CAddGlyph::OnOK() {
  // Captures the final text and settings before closing, for the caller that runs
  // AddGeneratedGlyphs after OK.
  ReadControls();
  CDialog::OnOK();
}

BEGIN_MESSAGE_MAP(CAddGlyph, CDialog)
  ON_EN_CHANGE(IDC_ADD_GLYPH_TEXT, OnTextChange)
  ON_BN_CLICKED(IDC_ADD_GLYPH_RTL, OnRightToLeft)
  ON_BN_CLICKED(IDC_ADD_GLYPH_OPEN, OnOpenList)
  ON_BN_CLICKED(IDC_ADD_GLYPH_HELP, OnHelp)
END_MESSAGE_MAP()

// ---- CHelpMessageDlg ----

CHelpMessageDlg::CHelpMessageDlg(CWnd* parent) : CDialog(IDD_ADD_GLYPH_HELP, parent) {}

LRESULT CHelpMessageDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDOWN) {
    EndDialog(IDOK);
    // Returning here marks the click handled, so the base procedure does not also process it after
    // EndDialog.
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

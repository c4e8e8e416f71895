/*
 * Implements the Options pages for the font, glyph and metrics windows and for chart templates, on
 * top of CPref_Table. A shared helper opens the system font dialog from a face name and a size in
 * tenths of a point and writes the choice back. The cell and template pages keep such fonts in
 * members and write them after the table pass. The glyph and metrics pages build their option
 * trees before the base's first exchange, so the tree rows find their items. After options are
 * applied some pages refresh the shared view resources, and click handlers reread all members
 * before enabling again.
 */
#include "dialogs/options/pref_window_pages.h"

#include <cstring>

#include "model/options/options.h"
#include "platform/core/file_helpers.h"
#include "platform/core/string_table.h"
#include "platform/gdi/font_logfont.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/controls.h"
#include "platform/host/shell.h"
#include "platform/gdi/gdi.h"
#include "render/view_resources.h"

namespace {
constexpr uint32_t kStringChooseFont = 64796;
constexpr uint32_t kStringBrowse = 64793;
constexpr uint32_t kStringTemplateFilter = 64827;
constexpr uint32_t kStringBitmapFontFilter = 64828;
// Longest face name stored; longer names are cut.
constexpr size_t kFontNameMost = 79;

// The glyph window tree's headings and the first item under each (the
// items follow in the table's order up to the next heading).
struct HEADING {
  // String id of the heading's text.
  int32_t text;
  // Control id of the row that starts this heading's group.
  int32_t firstItem;
};
constexpr HEADING kGlyphHeadings[] = {{64930, 64931}, {64938, 64939}, {64952, 64953}, {64959, 64960}};

void SetText(CWnd* page, int32_t id, const std::string& text) {
  // Does nothing when the page has no such control.
  if (CWnd* w = page->GetDlgItem(id)) w->SetWindowText(text.c_str());
}

std::string Number(int32_t n) { return std::to_string(n); }
}  // namespace

// Returns false on cancel and leaves every output untouched; charSet is optional, and without it
// the character set is neither set nor returned.
bool ChooseScreenFont(CWnd* owner, std::string* face, int32_t* tenths, int32_t* charSet, uint32_t flags) {
  LOGFONTA initial;
  std::strncpy(initial.lfFaceName, face->c_str(), sizeof initial.lfFaceName - 1);
  // 120 tenths gives -(11520+360)/720 = -16, the pixel height of 12 points.
  initial.lfHeight = -(*tenths * 96 + 360) / 720;  // tenths of a point at 96 pixels an inch
  if (charSet != nullptr) initial.lfCharSet = uint8_t(*charSet);
  CFontDialog dialog(&initial, flags, owner);
  if (dialog.DoModal() != IDOK) return false;
  *face = dialog.GetFaceName().substr(0, kFontNameMost);
  *tenths = dialog.GetSize();
  // The chosen size comes back in tenths of a point, the unit of *tenths.
  if (charSet != nullptr) *charSet = dialog.GetCharSet();
  return true;
}

void UpdateNodeImage() {
  // Does nothing when there are no view resources.
  if (VIEW_RESOURCES* r = ViewResources()) r->UpdateNodeSheet();
}

// ---- Font window ----

BEGIN_MESSAGE_MAP(CPref_FontWindow, CPref_Table)
  ON_BN_CLICKED(1598, OnGenerate)
END_MESSAGE_MAP()

void CPref_FontWindow::UpdateEnabling() { Enable(2294, Value(1598) != 0); }

void CPref_FontWindow::OnGenerate() {
  // Enabling reads members, so the controls are read into them first.
  UpdateData(TRUE);
  UpdateEnabling();
}

// ---- Glyph cell ----

BEGIN_MESSAGE_MAP(CPref_FontCell, CPref_Table)
  ON_BN_CLICKED(1497, OnSwitch)
  ON_BN_CLICKED(1578, OnSwitch)
  ON_BN_CLICKED(1494, OnChooseFont)
END_MESSAGE_MAP()

CPref_FontCell::CPref_FontCell(CWnd* parent) : CPref_Table(kPageId, 27397, parent) { UseControl(1494, choose_); }

// Whole points only, rounded down: 95 tenths shows "name, 9". The size member is keyed by the
// choose button 1494.
std::string CPref_FontCell::CaptionText(const std::string& name, int32_t tenths) { return name + ", " + Number(tenths / 10); }

BOOL CPref_FontCell::OnInitDialog() {
  choose_.SetTooltipId(kStringChooseFont);
  return CPref_Table::OnInitDialog();
}

void CPref_FontCell::DoDataExchange(CDataExchange* dx) {
  CPref_Table::DoDataExchange(dx);
  // The caption field is formatted only on load; on save this override reads nothing back.
  if (dx->m_bSaveAndValidate) return;
  std::string text = CaptionText(TextValue(2295), Value(1494));
  DDX_Text(dx, 2295, text);
}

// Not a table row, so it is kept in a member between read and write.
void CPref_FontCell::AfterOptionsToMembers() { charSet_ = m_options->ChartCaptionFontCharSet; }

void CPref_FontCell::AfterMembersToOptions() {
  // Written after the table pass, so these values replace anything the table wrote under the same
  // options.
  WriteTextOption(*m_options, "ChartCaptionFontName", TextValue(2295).substr(0, kFontNameMost));
  m_options->ChartCaptionFontSize = Value(1494);
  m_options->ChartCaptionFontCharSet = uint8_t(charSet_);
}

void CPref_FontCell::UpdateEnabling() {
  // 1497 enables the choose button, and 1578 enables three other controls.
  Enable(1494, Value(1497) != 0);
  for (int32_t id : {1636, 1637, 1600}) Enable(id, Value(1578) != 0);
}

void CPref_FontCell::OnSwitch() {
  UpdateData(TRUE);
  UpdateEnabling();
}

void CPref_FontCell::OnChooseFont() {
  UpdateData(TRUE);
  // The helper writes straight into the members; on cancel nothing changes.
  if (!ChooseScreenFont(this, &TextValue(2295), &Value(1494), &charSet_, CF_SCREENFONTS)) return;
  SetText(this, 2295, CaptionText(TextValue(2295), Value(1494)));
}

// ---- Templates ----

BEGIN_MESSAGE_MAP(CPref_Template, CPref_Table)
  ON_BN_CLICKED(2145, OnSwitch)
  ON_BN_CLICKED(1475, OnSwitch)
  ON_BN_CLICKED(2286, OnSwitch)
  ON_BN_CLICKED(2284, OnSwitch)
  ON_BN_CLICKED(2285, OnSwitch)
  ON_BN_CLICKED(2147, OnBrowseTemplate)
  ON_BN_CLICKED(2043, OnBrowseBitmapFont)
  ON_BN_CLICKED(2287, OnChooseFont)
END_MESSAGE_MAP()

CPref_Template::CPref_Template(CWnd* parent) : CPref_Table(kPageId, 27466, parent) {
  // Buttons are registered before the window exists.
  UseControl(2147, browseTemplate_);
  UseControl(2043, browseBitmap_);
  UseControl(2287, choose_);
  UseControl(1945, restart_);
  UseControl(2298, credit_);
}

std::string CPref_Template::FontText(const std::string& name, int32_t tenths) {
  // Whole points rounded down: 105 tenths shows "name, 10pt".
  return name + ", " + Number(tenths / 10) + "pt";
}

BOOL CPref_Template::OnInitDialog() {
  // The restart control takes the system button-shadow colour.
  restart_.SetColor(GetSysColor(COLOR_BTNSHADOW));
  browseTemplate_.SetTooltipId(kStringBrowse);
  browseBitmap_.SetTooltipId(kStringBrowse);
  choose_.SetTooltipId(kStringChooseFont);
  return CPref_Table::OnInitDialog();
}

void CPref_Template::DoDataExchange(CDataExchange* dx) {
  CPref_Table::DoDataExchange(dx);
  // The font field is formatted only on load; on save this override reads nothing back.
  if (dx->m_bSaveAndValidate) return;
  std::string text = FontText(TextValue(2289), Value(2287));
  DDX_Text(dx, 2289, text);
}

void CPref_Template::AfterOptionsToMembers() {
  charSet_ = m_options->ChartTemplateFontCharSet;
  // Radio index: 2 when no template is used, else 1 when ChartStyle has bit 0x4, else 0;
  // UseTemplate 1 with ChartStyle 0x5 gives 1.
  Value(2286) = m_options->ChartUseTemplate == 0 ? 2 : (m_options->ChartStyle & 0x4) != 0 ? 1 : 0;
}

void CPref_Template::AfterMembersToOptions() {
  // Paths are kept only while they name a file.
  const std::string path = TextValue(2146);
  // A path naming no existing file is stored empty.
  WriteTextOption(*m_options, "Template_Path", FileExists(path.c_str()) ? path : std::string());
  const std::string bitmapFont = TextValue(2288);
  const bool bitmapExists = FileExists(bitmapFont.c_str());
  WriteTextOption(*m_options, "Template_BDF", bitmapExists ? bitmapFont : std::string());
  // The bit is cleared and set again only when radio 1 and the bitmap file exists; radio 1 with a
  // missing file therefore reads back as 0.
  m_options->ChartStyle &= ~0x4;
  m_options->ChartTemplateFontSize = Value(2287);
  WriteTextOption(*m_options, "ChartTemplateFontName", TextValue(2289).substr(0, kFontNameMost));
  m_options->ChartTemplateFontCharSet = uint8_t(charSet_);
  // Template use is always switched on, then off only for radio 2 with a non-empty font name;
  // radio 2 with no name stays on.
  m_options->ChartUseTemplate = 1;
  if (Value(2286) == 1 && bitmapExists) m_options->ChartStyle |= 0x4;
  if (Value(2286) == 2 && !TextValue(2289).empty()) m_options->ChartUseTemplate = 0;
}

void CPref_Template::UpdateEnabling() {
  Enable(2146, Value(2145) != 0);
  Enable(2147, Value(2145) != 0);
  const bool images = Value(1475) != 0;
  for (int32_t id : {2286, 2284, 2285, 1818}) Enable(id, images);
  // The radio member selects which group is live: 1 the bitmap font and restart note, 2 the screen
  // font, 0 the credit link.
  const int32_t radio = Value(2286);
  for (int32_t id : {2288, 2043, 1945}) Enable(id, images && radio == 1);
  for (int32_t id : {2289, 2287}) Enable(id, images && radio == 2);
  Enable(2298, radio == 0);
}

void CPref_Template::OnSwitch() {
  UpdateData(TRUE);
  UpdateEnabling();
}

void CPref_Template::Browse(int32_t field, uint32_t filter, const char* extension, const char* name) {
  // Members are read first, because UpdateData(FALSE) below rewrites every control from them.
  UpdateData(TRUE);
  CFileDialog dialog(TRUE, extension, name, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ENABLESIZING,
                     std::string(GetStringText(filter)).c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  TextValue(field) = dialog.GetPathName();
  UpdateData(FALSE);
}

// Default extension and initial file name for the file dialog.
void CPref_Template::OnBrowseTemplate() { Browse(2146, kStringTemplateFilter, "vfb", "template.vfb"); }
void CPref_Template::OnBrowseBitmapFont() { Browse(2288, kStringBitmapFontFilter, "dat", nullptr); }

void CPref_Template::OnChooseFont() {
  UpdateData(TRUE);
  credit_.SetUrl(kCreditAddress);
  credit_.linkCursor = 1;
  // On a choice the members are set and UpdateData(FALSE) shows the formatted name and size.
  if (!ChooseScreenFont(this, &TextValue(2289), &Value(2287), &charSet_, CF_SCREENFONTS | CF_EFFECTS)) return;
  UpdateData(FALSE);
}

// ---- Glyph window ----

BOOL CPref_Glyph::OnInitDialog() {
  CCustomTreeCtrl& tree = OptionTree();
  const std::vector<const OPTION_BINDING*> rows = PageBindings(kPageId);
  // Rows before the first heading go under the root; each heading is inserted when its first item
  // is met, and later rows go under it.
  HTREEITEM heading = TVI_ROOT;
  HTREEITEM first = nullptr;
  for (const OPTION_BINDING* row : rows) {
    for (const HEADING& h : kGlyphHeadings)
      if (h.firstItem == row->control) {
        heading = tree.InsertOption(TVI_ROOT, TVI_LAST, std::string(GetStringText(uint32_t(h.text))).c_str(), 0);
        // Only the first heading is expanded.
        if (first == nullptr) first = heading;
      }
    AddTreeItem(heading, row->control);
  }
  if (first != nullptr) tree.Expand(first, TVE_EXPAND);
  // The base runs after the tree exists, so its first exchange sets the items' checks.
  return CPref_Table::OnInitDialog();
}

// Refreshes the shared node images once the options are applied.
void CPref_Glyph::OnOptionsApplied() { UpdateNodeImage(); }

// ---- Glyph window colours ----

void CPref_Glyph_Colors::OnOptionsApplied() {
  // Refreshes the shared view colours once the options are applied.
  if (VIEW_RESOURCES* r = ViewResources()) r->UpdateColors();
}

// ---- Shape groups and neighbours ----

BEGIN_MESSAGE_MAP(CPref_Glyph_Groups, CPref_Table)
  ON_BN_CLICKED(2216, OnUseMetrics)
  ON_BN_CLICKED(2224, OnEditGroups)
END_MESSAGE_MAP()

void CPref_Glyph_Groups::UpdateEnabling() {
  // 2212 and 2217 are enabled only while 2216 is off.
  Enable(2212, Value(2216) == 0);
  Enable(2217, Value(2216) == 0);
}

void CPref_Glyph_Groups::OnUseMetrics() {
  UpdateData(TRUE);
  UpdateEnabling();
}

std::string CPref_Glyph_Groups::GroupsFile() const {
  // Without a page record the global options give the paths.
  const OPTIONS& o = m_options != nullptr ? *m_options : GlobalOptions();
  std::string path = std::string(o.ApplicationPathUser) + "data/groups.txt";
  // Falls back to the application path even when that file is missing too.
  if (!FileExists(path.c_str())) path = std::string(o.ApplicationPathPC) + "data/groups.txt";
  return path;
}

void CPref_Glyph_Groups::OnEditGroups() { ShellOpen(GroupsFile()); }

// ---- Metrics window ----

BOOL CPref_MetricsOptions::OnInitDialog() {
  for (const OPTION_BINDING* row : PageBindings(kPageId))
    if (row->kind == BindControl::TreeItem) AddTreeItem(TVI_ROOT, row->control);
  return CPref_Table::OnInitDialog();
}

void CPref_MetricsOptions::OnOptionsApplied() { UpdateNodeImage(); }

BEGIN_MESSAGE_MAP(CPref_MetricsColors, CPref_Table)
  ON_BN_CLICKED(1805, OnChooseFont)
END_MESSAGE_MAP()

CPref_MetricsColors::CPref_MetricsColors(CWnd* parent) : CPref_Table(kPageId, 27480, parent) {
  UseControl(1805, choose_);
}

BOOL CPref_MetricsColors::OnInitDialog() {
  choose_.SetTooltipId(kStringChooseFont);
  return CPref_Table::OnInitDialog();
}

void CPref_MetricsColors::OnChooseFont() {
  UpdateData(TRUE);
  std::string face = TextValue(1807);
  // The dialog always starts at 8 points, and only the chosen face is kept; its size is dropped.
  int32_t tenths = 80;
  if (!ChooseScreenFont(this, &face, &tenths, nullptr, CF_SCREENFONTS))
    return;
  // Stored only when the user confirms; UpdateData(FALSE) then shows it.
  TextValue(1807) = face;
  UpdateData(FALSE);
}

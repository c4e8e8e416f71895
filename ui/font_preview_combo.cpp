/*
 * Fills an owner-drawn combo box with the installed font families and paints each row according to
 * style_. Fill lists every family that IncludeFont accepts, stores its font type as item data, and
 * for styles 2 and 3 measures each name in the default GUI font. DrawItem asks FaceFont for the
 * row's face. FaceFont creates that face at fontHeight_ the first time it is needed and caches it
 * by name in faceFonts_ until Fill or the destructor clears the cache. Fonts already cached keep
 * the old height until a refill clears them.
 */
#include "ui/font_preview_combo.h"

#include <algorithm>
#include <cstring>

#include "platform/core/text.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"

namespace {
// Where the texts of an entry start, in pixels from its left edge.
constexpr int32_t kTextArea = 15;
constexpr int32_t kTextStart = 10;
constexpr int32_t kGap = 20;

// Returns the pixel width of the text in the given font, or in the DC's current font when font is
// null; the previous font is selected back afterwards.
int32_t TextWidth(HDC dc, HFONT font, const std::string& text) {
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, text.c_str(), int32_t(text.size()), &size);
  if (old != nullptr) SelectObject(dc, old);
  return size.cx;
}

// Draws one line, vertically centred in area. The text colour set here stays on the DC, so each
// call passes its own.
void DrawTextAt(HDC dc, HFONT font, const std::string& text, RECT area, COLORREF color) {
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetTextColor(dc, color);
  DrawText(dc, text.c_str(), int32_t(text.size()), &area, DT_VCENTER | DT_SINGLELINE);
  if (old != nullptr) SelectObject(dc, old);
}
}  // namespace

CFontPreviewCombo::CFontPreviewCombo() : m_sampleColor(GetSysColor(COLOR_WINDOWTEXT)) {}

CFontPreviewCombo::~CFontPreviewCombo() { ClearFaceFonts(); }

// Each cached face is a GDI object owned by the combo, so it is deleted before the map is emptied.
void CFontPreviewCombo::ClearFaceFonts() {
  for (auto& [name, font] : faceFonts_) DeleteObject(font);
  faceFonts_.clear();
}

bool CFontPreviewCombo::IncludeFont(const INSTALLED_FAMILY&) const { return true; }

bool CMonoFontPreviewCombo::IncludeFont(const INSTALLED_FAMILY& family) const {
  return family.monospaced && !family.name.empty() && family.name[0] != '@';
}

void CFontPreviewCombo::Fill() {
  ResetContent();
  ClearFaceFonts();
  // The widths are reset here because DrawItem only ever grows them.
  maxNameWidth_ = maxSampleWidth_ = 0;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT gui = HFONT(GetStockObject(DEFAULT_GUI_FONT));
  for (const INSTALLED_FAMILY& family : InstalledFontFamilies()) {
    if (!IncludeFont(family)) continue;
    const std::string name = Utf8ToCp1252(family.name);
    const int32_t index = AddString(name.c_str());
    if (index >= 0) SetItemData(index, uintptr_t(family.fontType));
    // Only the styles that put a second text after the name or sample need the widest name before
    // any row is drawn.
    if ((style_ == 2 || style_ == 3) && dc != nullptr) maxNameWidth_ = std::max(maxNameWidth_, TextWidth(dc, gui, name));
  }
  if (dc != nullptr) DeleteDC(dc);
  // An empty list keeps no selection.
  if (GetCount() > 0) SetCurSel(0);
}

void CFontPreviewCombo::SetFontHeight(int32_t height, bool refill) {
  if (height == fontHeight_) return;
  fontHeight_ = height;
  if (refill) Fill();
}

void CFontPreviewCombo::SetStyle(int32_t style, bool refill) {
  if (style == style_) return;
  style_ = style;
  if (refill) Fill();
}

HFONT CFontPreviewCombo::FaceFont(const std::string& name) {
  // Style 1 draws in the DC's font, so no face is made or cached.
  if (style_ == 1) return nullptr;
  auto it = faceFonts_.find(name);
  if (it != faceFonts_.end()) return it->second;
  LOGFONTA lf;
  lf.lfHeight = fontHeight_;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(lf.lfFaceName, name.c_str(), sizeof lf.lfFaceName - 1);
  HFONT font = CreateFontIndirectA(&lf);
  // A face that cannot be made is not cached; its row falls back to the DC's font and is tried
  // again on the next draw.
  if (font != nullptr) faceFonts_[name] = font;
  return font;
}

void CFontPreviewCombo::MeasureItem(MEASUREITEMSTRUCT* item) {
  // Every row is the face height and 4: no font is made to measure it.
  item->itemHeight = UINT(fontHeight_ + 4);
}

// Style 2 draws the name, then the sample; style 3 draws the sample, then the name; style 0 draws
// the name in its face; style 1 draws the name in the plain font; any other style draws the sample
// alone.
void CFontPreviewCombo::DrawItem(DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  // Skips the negative itemID sent for an empty list, and any id past the end.
  if (dc == nullptr || int32_t(item->itemID) < 0 || int32_t(item->itemID) >= GetCount()) return;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const COLORREF text = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
  // On a selected row the sample takes the highlight text colour; otherwise it uses m_sampleColor.
  const COLORREF sample = selected ? text : m_sampleColor;
  HBRUSH fill = CreateSolidBrush(selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW));
  FillRect(dc, &item->rcItem, fill);
  DeleteObject(fill);
  SetBkMode(dc, TRANSPARENT);
  std::string name;
  GetLBText(int32_t(item->itemID), &name);
  HFONT face = FaceFont(name);
  RECT area = item->rcItem;
  area.left += kTextArea + kTextStart;
  // The edit field shows a single entry, so its second text follows its own first text instead of
  // the list's widest column.
  const bool field = (item->itemState & ODS_COMBOBOXEDIT) != 0;
  switch (style_) {
    case 0: DrawTextAt(dc, face, name, area, text); break;
    case 1: DrawTextAt(dc, nullptr, name, area, text); break;
    case 2: {
      DrawTextAt(dc, nullptr, name, area, text);
      const int32_t nameWidth = TextWidth(dc, nullptr, name);
      const int32_t sampleWidth = TextWidth(dc, face, m_sampleText);
      // The widest widths only grow as rows are painted. Example: names 80 and 120 pixels wide put
      // the samples of later rows 140 pixels past the text start (120 + kGap).
      maxNameWidth_ = std::max(maxNameWidth_, nameWidth);
      maxSampleWidth_ = std::max(maxSampleWidth_, sampleWidth);
      RECT second = area;
      second.left += (field ? nameWidth : maxNameWidth_) + kGap;
      DrawTextAt(dc, face, m_sampleText, second, sample);
      break;
    }
    case 3: {
      DrawTextAt(dc, face, m_sampleText, area, sample);
      const int32_t sampleWidth = TextWidth(dc, face, m_sampleText);
      maxSampleWidth_ = std::max(maxSampleWidth_, sampleWidth);
      RECT second = area;
      second.left += (field ? sampleWidth : maxSampleWidth_) + kGap;
      DrawTextAt(dc, nullptr, name, second, text);
      break;
    }
    default: DrawTextAt(dc, face, m_sampleText, area, text); break;
  }
}

void DDX_FontPreviewCombo(CDataExchange* dx, int32_t id, std::string& faceName) {
  // A missing control, or one that is not a combo box, leaves faceName and the selection
  // untouched.
  auto* combo = dynamic_cast<CComboBox*>(dx->m_pDlgWnd != nullptr ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr);
  if (combo == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    const int32_t at = combo->GetCurSel();
    faceName.clear();
    if (at >= 0) combo->GetLBText(at, &faceName);
    return;
  }
  int32_t at = faceName.empty() ? CB_ERR : combo->FindString(-1, faceName.c_str());
  // An empty or unfound name falls back to the first entry; an empty list clears the selection.
  if (at == CB_ERR) at = 0;
  combo->SetCurSel(combo->GetCount() > 0 ? at : -1);
}

/*
 * Edits one component of the glyph in the active glyph window. Load fills the page from the
 * component at an index on the window's master, and ApplyComponent writes the page back into that
 * component. Load remembers the frame and index, and ApplyComponent writes only while the active
 * child is still that frame and the index still names a component. The glyph combo lists the
 * font's glyphs that have no components and have offered names, and row_of_glyph maps each glyph
 * index to its row; both are rebuilt when the font or its glyph count changes. A write comes after
 * an undo save and is followed by a change notice to the main window.
 */
#include "panels/component_page.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/containers/exarray.h"
#include "model/font/font.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"

namespace {

// Sub-code of QVFRAME_NOTIFY that Commit sends after it has applied the page.
constexpr WPARAM kNotifyFocusCanvas = 2006;
// Passed to ReadIntField together with the shift field ids and the 16-bit bounds.
constexpr uint32_t kStringShiftX = 65289;
constexpr uint32_t kStringShiftY = 65290;
// Load enables or disables these controls together, according to whether it was given an index.
constexpr int32_t kPageControls[] = {kComponentGlyph,      kComponentShiftX,     kComponentShiftY,
                                     kComponentScaleX,     kComponentScaleY,     kComponentShiftXSpin,
                                     kComponentShiftYSpin, kComponentScaleXSpin, kComponentScaleYSpin,
                                     kComponentApply};

bool HasComponents(const GLYPH* g) { return g->components && g->components->count > 0; }

// Null for a missing glyph, a glyph without components or an index outside 0..count-1, so callers
// test a single pointer.
SEACDATA* ComponentOf(GLYPH* g, int32_t c) {
  if (g == nullptr || !HasComponents(g) || c < 0 || c >= g->components->count) return nullptr;
  return &g->components->data[c];
}

// A percentage typed with a point or a comma; a text without a number is
// 100 %, and so is one too large to be a scale.
double ReadPercent(std::string text) {
  // The copy is changed in place, so "12,5" reads as 12.5; sscanf stops at the first character
  // that is not part of a number, so "80 %" gives 80.
  for (char& c : text)
    if (c == ',') c = '.';
  double v = 100.0;
  // If the scan finds no number, or the value is infinite, NaN or larger than 1e6 in magnitude,
  // the result is 100, so "abc" and "1e9" both give 100.
  if (std::sscanf(text.c_str(), "%lf", &v) != 1 || !std::isfinite(v) || std::fabs(v) > 1e6) return 100.0;
  return v;
}

std::string PercentText(double factor) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", factor * 100.0);
  return text;
}

}  // namespace

bool IsOfferedComponentName(const char* name) {
  if (name == nullptr || name[0] == 0 || name[0] == '_') return false;
  if (std::strcmp(name, ".notdef") == 0 || std::strcmp(name, ".null") == 0) return false;
  if (std::strncmp(name, "null", 4) == 0) return false;
  // Only the four characters after "uni" are tested, so "uni0041" and "uni00410042" are rejected,
  // while "unicorn" and "uni12" are offered.
  if (std::strncmp(name, "uni", 3) == 0 && std::strlen(name) >= 7) {
    bool hex = true;
    for (int32_t i = 3; i < 7; ++i) hex = hex && std::isxdigit(static_cast<unsigned char>(name[i])) != 0;
    if (hex) return false;
  }
  return true;
}

BEGIN_MESSAGE_MAP(CPropComponent, CParentProperty)
  ON_BN_CLICKED(kComponentApply, OnApply)
END_MESSAGE_MAP()

CPropComponent::CPropComponent() : CParentProperty(kComponentPageTemplate) { UseControl(kComponentGlyph, glyphs); }

BOOL CPropComponent::OnInitDialog() {
  CParentProperty::OnInitDialog();
  // These ranges bound only the arrows; ApplyComponent reads the field text, where shifts are
  // limited to 16-bit values and percents only by ReadPercent.
  for (int32_t id : {kComponentShiftXSpin, kComponentShiftYSpin})
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id))) spin->SetRange32(-10000, 10000);
  for (int32_t id : {kComponentScaleXSpin, kComponentScaleYSpin})
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id))) spin->SetRange32(-1000, 1000);
  HWND main = GetMainWindow();
  // At creation the list is filled from the main window's current font; Load refills it when the
  // glyph window shows another font.
  FillGlyphs(main != nullptr ? reinterpret_cast<const FONT*>(::SendMessage(main, QVFONT_GETCURRENT, 0, 0)) : nullptr);
  return 1;
}

void CPropComponent::FillGlyphs(const FONT* font) {
  glyphs.ResetContent();
  row_of_glyph.clear();
  listed_font = font;
  // With no font the list and map stay empty and listed_font is null, so a later Load with a font
  // refills them.
  if (font == nullptr) return;
  const int32_t count = font->GlyphCount();
  // One entry per glyph, -1 until a row is found, so Load can compare the map's size with the
  // font's glyph count.
  row_of_glyph.assign(size_t(count), -1);
  for (int32_t i = 0; i < count; ++i) {
    const GLYPH* g = font->GetGlyph(i);
    // Glyphs with components are left out, so a picked component never refers to another
    // composite; ApplyComponent checks the same rule.
    if (g == nullptr || HasComponents(g) || !IsOfferedComponentName(g->name)) continue;
    const int32_t row = glyphs.AddString(g->name);
    if (row >= 0) glyphs.SetItemData(row, uintptr_t(i));
  }
  // Rows are mapped only after every insertion, because an insertion into a sorted list can shift
  // rows added earlier; each row's item data gives its glyph.
  for (int32_t row = 0; row < glyphs.GetCount(); ++row) {
    const uintptr_t i = glyphs.GetItemData(row);
    if (i < row_of_glyph.size()) row_of_glyph[i] = row;
  }
}

void CPropComponent::Load(CEditFrame* f, int32_t a, int32_t) {
  CEditWnd* canvas = f != nullptr ? f->GetCanvas() : nullptr;
  GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  // Without a glyph, or before the dialog exists, the page keeps its previous frame and index.
  if (g == nullptr || !IsCreated()) return;
  frame = f;
  component_index = a;
  // The list follows the font shown, and its glyphs as they are now.
  if (canvas->m_font != listed_font || size_t(canvas->m_font ? canvas->m_font->GlyphCount() : 0) != row_of_glyph.size())
    FillGlyphs(canvas->m_font);
  // The page controls are enabled only for a non-negative index; the remembered frame and index
  // change either way.
  for (int32_t id : kPageControls) ::EnableWindow(::GetDlgItem(GetSafeHwnd(), id), a >= 0 ? 1 : 0);
  const SEACDATA* component = ComponentOf(g, a);
  if (component == nullptr) return;
  // PageMaster picks which master's scale and shift the page shows; ApplyComponent writes to the
  // same master.
  const int32_t m = PageMaster(canvas, g);
  const double scales[2] = {component->scale[m].x, component->scale[m].y};
  const int32_t fields[2] = {kComponentScaleX, kComponentScaleY};
  const int32_t spins[2] = {kComponentScaleXSpin, kComponentScaleYSpin};
  // The spin gets the percent rounded half up, so a scale of 1.234 gives ceil(122.9) = 123;
  // PercentText then replaces the field text with "123.4".
  for (int32_t k = 0; k < 2; ++k) {
    // The up-down first: it writes its whole number into the field.
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(spins[k])))
      spin->SetPos32(int32_t(std::ceil(scales[k] * 100.0 - 0.5)));
    ::SetWindowText(::GetDlgItem(GetSafeHwnd(), fields[k]), PercentText(scales[k]).c_str());
  }
  WriteIntField(kComponentShiftX, component->shift[m].x);
  WriteIntField(kComponentShiftY, component->shift[m].y);
  const int32_t target = component->glyphIndex;
  // A negative glyphIndex shows an empty choice. A glyph outside the list, such as a composite or
  // a uniXXXX name, appears as edit text with no row selected.
  if (target < 0) {
    glyphs.SetCurSel(-1);
    ::SetWindowText(glyphs.GetSafeHwnd(), "");
  } else {
    const int32_t row = size_t(target) < row_of_glyph.size() ? row_of_glyph[size_t(target)] : -1;
    if (row >= 0) {
      glyphs.SetCurSel(row);
    } else {
      glyphs.SetCurSel(-1);
      const GLYPH* referred = canvas->m_font != nullptr ? canvas->m_font->GetGlyph(target) : nullptr;
      if (referred != nullptr && referred->name != nullptr)
        ::SetWindowText(glyphs.GetSafeHwnd(), referred->name);
    }
  }
}

bool CPropComponent::ApplyComponent() {
  HWND main = GetMainWindow();
  if (main == nullptr || !IsCreated() || component_index < 0) return false;
  // The active child is fetched at apply time and must be the frame Load saw, so a page loaded for
  // one window never writes into another.
  auto* child = reinterpret_cast<CWnd*>(::SendMessage(main, QVFRAME_QUERY, kQueryActiveChild, 0));
  auto* f = dynamic_cast<CEditFrame*>(child);
  CEditWnd* canvas = f != nullptr ? f->GetCanvas() : nullptr;
  GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  FONT* font = canvas != nullptr ? canvas->m_font : nullptr;
  // Only the component the page was filled from, while it still exists.
  if (g == nullptr || font == nullptr || f != frame || ComponentOf(g, component_index) == nullptr) return false;
  int32_t shiftX = 0, shiftY = 0;
  // Both shifts must read as whole numbers in 16-bit range, as SHORTPOINT holds; if either read
  // fails, nothing is written.
  if (!ReadIntField(kComponentShiftX, kStringShiftX, INT16_MIN, INT16_MAX, &shiftX) ||
      !ReadIntField(kComponentShiftY, kStringShiftY, INT16_MIN, INT16_MAX, &shiftY))
    return false;
  int32_t target = -1;
  const std::string name = FieldText(kComponentGlyph);
  // A name equal to the edited glyph's own name leaves target at -1, as do an unknown name and a
  // glyph with components. This keeps a component from referring to its own glyph or to a
  // composite.
  if (g->name == nullptr || name != g->name) {
    int32_t found = -1;
    const GLYPH* referred = font->FindGlyph(name.c_str(), &found) != 0 ? font->GetGlyph(found) : nullptr;
    if (referred != nullptr && referred != g && !HasComponents(referred)) target = found;
  }
  // Scales become factors: "50" or "50,0" gives 0.5, and text without a number gives 1.
  const double sx = ReadPercent(FieldText(kComponentScaleX)) / 100.0;
  const double sy = ReadPercent(FieldText(kComponentScaleY)) / 100.0;
  if (target < 0) return false;
  const int32_t m = PageMaster(canvas, g);
  SEACDATA* component = ComponentOf(g, component_index);
  // If every value matches, the method returns before the undo save, so pressing Apply without
  // edits adds no undo step.
  if (component->glyphIndex == target && component->scale[m].x == sx && component->scale[m].y == sy &&
      component->shift[m].x == shiftX && component->shift[m].y == shiftY)
    return false;
  ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
  // The component is looked up again after the undo message, and nothing is written if its index
  // is no longer valid.
  component = ComponentOf(g, component_index);
  if (component == nullptr) return false;
  component->glyphIndex = target;
  component->scale[m] = __POINT<double, double>(sx, sy);
  component->shift[m] = SHORTPOINT(shiftX, shiftY);
  canvas->Invalidate(1);
  ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(canvas->m_glyphIndex), reinterpret_cast<LPARAM>(canvas));
  return true;
}

void CPropComponent::OnApply() { ApplyComponent(); }

// Sends kNotifyFocusCanvas whether or not ApplyComponent changed anything.
void CPropComponent::Commit() {
  ApplyComponent();
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVFRAME_NOTIFY, kNotifyFocusCanvas, 0);
}

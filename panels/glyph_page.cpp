/*
 * Fills and writes back the glyph page of the property panel. Load takes the current font and
 * glyph from the edit frame's canvas, or asks the main window for them when there is no canvas. It
 * fills every field and records class, components and note as settled. Each edit runs Validate,
 * which decides whether Apply is enabled. Write compares the fields with settled and with the
 * glyph, saves one undo group, changes the glyph and tells the main window the font changed. Apply
 * (a switch to another element) calls Write without rename, while the Apply button and Commit call
 * it with rename.
 */
#include "panels/glyph_page.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/geometry/rect.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "model/text/nametable.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"
#include "views/glyph/glyph_undo.h"

namespace {

// The Unicode field is read only up to this many characters; ValuesOf and ParseUnicodeField both
// stop at kMaxUnicodes values.
constexpr size_t kUnicodeFieldChars = 512;
constexpr size_t kMaxUnicodes = 64;
// Highest ligature component count, shared by the up-down range and the clamp in TypedCaretCount.
constexpr int32_t kMaxComponents = 100;
// Index of the ligature entry in the class combo; only this class shows and writes a component
// count.
constexpr int32_t kLigatureClass = 2;
// QVFRAME_NOTIFY code that Commit sends after Apply so the focus goes back to the glyph canvas.
constexpr WPARAM kNotifyFocusCanvas = 2006;

// With a list, g.unicode is taken as its length (capped at 64); without one it is the single
// value, and 0 means none. So unicode 0x41 with no list gives {0x41}.
std::vector<int32_t> ValuesOf(const GLYPH& g) {
  std::vector<int32_t> values;
  if (g.unicodeList != nullptr) {
    for (int32_t i = 0; i < std::min<int32_t>(g.unicode, int32_t(kMaxUnicodes)); i++) values.push_back(g.unicodeList[i]);
  } else if (g.unicode != 0) {
    values.push_back(g.unicode);
  }
  return values;
}

// Each value becomes upper-case hex of at least four digits, joined by single spaces: {0x41,
// 0x1F600} gives "0041 1F600", which ParseUnicodeField reads back unchanged.
std::string Hex(const std::vector<int32_t>& values) {
  std::string text;
  char buffer[16];
  for (int32_t v : values) {
    std::snprintf(buffer, sizeof buffer, "%.4X", unsigned(v));
    if (!text.empty()) text += ' ';
    text += buffer;
  }
  return text;
}

// The glyph other than self that carries the value, or -1.
int32_t OtherHolder(const FONT& font, int32_t value, int32_t self) {
  for (int32_t j = 0; j < font.GlyphCount(); j++) {
    const GLYPH* g = font.GetGlyph(j);
    if (j != self && g != nullptr && g->FindUnicode(value) >= 0) return j;
  }
  return -1;
}

// A failed lookup and a match on the glyph itself both answer -1, so a glyph keeping its own name
// is no conflict.
int32_t OtherNamed(const FONT& font, const std::string& name, int32_t self) {
  int32_t other = -1;
  if (!font.FindGlyph(name.c_str(), &other) || other == self) return -1;
  return other;
}

// SetText and Enable do nothing when the page has no control of that id.
void SetText(CWnd* page, int32_t id, const std::string& text) {
  if (HWND field = ::GetDlgItem(page->GetSafeHwnd(), id)) ::SetWindowText(field, text.c_str());
}

void Enable(CWnd* page, int32_t id, bool on) {
  if (HWND field = ::GetDlgItem(page->GetSafeHwnd(), id)) ::EnableWindow(field, on ? 1 : 0);
}

// The leading space is part of the shown text: Number(500) gives " 500", and Corner(10, -20) gives
// " (10, -20)".
std::string Number(int32_t v) { return " " + std::to_string(v); }
std::string Corner(int32_t x, int32_t y) { return " (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

// One flag for all glyph pages; Validate copies the checkbox into it on every edit.
bool CGlyphProp::replace_existing = false;

std::vector<int32_t> ParseUnicodeField(const std::string& field) {
  const std::string text = field.substr(0, kUnicodeFieldChars);
  std::vector<int32_t> values;
  size_t at = 0;
  // A trace of "41,,0x42;41 zz": the empty token is skipped. "0x42" passes, because strtoul in
  // base 16 takes the 0x prefix and '0' is a hex digit. The second 41 is dropped and "zz" is
  // skipped, giving {0x41, 0x42}.
  while (at < text.size() && values.size() < kMaxUnicodes) {
    // With no separator left, npos is clamped to the end, so the last token runs to the end and at
    // passes size, ending the loop.
    const size_t end = std::min(text.find_first_of(" ,;", at), text.size());
    const std::string token = text.substr(at, end - at);
    at = end + 1;
    if (token.empty()) continue;
    char* stop = nullptr;
    // strtoul would also accept a leading blank or sign; the first-character check below turns
    // away "-41" or "+41".
    const unsigned long v = std::strtoul(token.c_str(), &stop, 16);
    // A token that is no hexadecimal number, or no code point, is skipped.
    if (stop == token.c_str() || !std::isxdigit(static_cast<unsigned char>(token[0])) || v > 0x10FFFF) continue;
    if (std::find(values.begin(), values.end(), int32_t(v)) == values.end()) values.push_back(int32_t(v));
  }
  return values;
}

BEGIN_MESSAGE_MAP(CGlyphProp, CParentProperty)
  ON_BN_CLICKED(kGlyphApply, OnApplyButton)
  ON_BN_CLICKED(kGlyphAutoName, OnAutoName)
  ON_BN_CLICKED(kGlyphAutoUnicode, OnAutoUnicode)
  ON_BN_CLICKED(kGlyphReplace, Validate)
  ON_CONTROL(EN_CHANGE, kGlyphName, Validate)
  ON_CONTROL(EN_CHANGE, kGlyphUnicodes, Validate)
  ON_CBN_SELCHANGE(kGlyphClass, OnClassChange)
END_MESSAGE_MAP()

BOOL CGlyphProp::OnInitDialog() {
  CParentProperty::OnInitDialog();
  // 1 to 100 matches the clamp that TypedCaretCount applies to a typed count.
  if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(kGlyphComponentsSpin))) spin->SetRange32(1, kMaxComponents);
  return 1;
}

// The glyph is looked up from font and index on every call, so Write can fetch it again after its
// undo saves instead of holding the pointer.
GLYPH* CGlyphProp::Current() const { return font != nullptr ? font->GetGlyph(glyph_index) : nullptr; }

// The index and direction arguments are unused. Without a canvas or a main window, font stays null
// and glyph_index becomes -1, so every field is left blank and disabled.
void CGlyphProp::Load(CEditFrame* f, int32_t, int32_t) {
  if (!IsCreated()) return;
  HWND main = GetMainWindow();
  CEditWnd* canvas = f != nullptr ? f->GetCanvas() : nullptr;
  font = canvas != nullptr ? canvas->m_font
                           : main != nullptr ? reinterpret_cast<FONT*>(::SendMessage(main, QVFONT_GETCURRENT, 0, 0))
                                             : nullptr;
  glyph_index = canvas != nullptr ? canvas->m_glyphIndex
                                  : main != nullptr ? int32_t(::SendMessage(main, QVGLYPH_GETCURRENT, 0, 0)) : -1;
  GLYPH* g = Current();
  SetText(this, kGlyphFont, font != nullptr && font->info.font_name != nullptr ? font->info.font_name : "");
  // The fields are cleared first, so a missing glyph or statistic shows blank instead of the
  // previous glyph's value.
  for (int32_t id : {kGlyphName, kGlyphUnicodes, kGlyphComponents, kGlyphNote, kGlyphNodes, kGlyphContours,
                     kGlyphComponentCount, kGlyphLsb, kGlyphRsb, kGlyphAdvance, kGlyphLowCorner, kGlyphHighCorner,
                     kGlyphLineLsb, kGlyphLineRsb, kGlyphLineWidth})
    SetText(this, id, "");
  glyph_class = 0;
  if (g != nullptr) {
    int32_t components = -1;
    if (g->anchors) {
      // The class is clamped to the combo's five entries. A ligature shows carets + 1 components,
      // so 2 carets show 3.
      glyph_class = std::clamp<int32_t>(g->anchors->glyphClass, 0, 4);
      if (glyph_class == kLigatureClass) components = g->anchors->carets.count + 1;
    }
    if (components >= 0) SetText(this, kGlyphComponents, std::to_string(components));
    SetText(this, kGlyphName, g->name != nullptr ? g->name : "");
    SetText(this, kGlyphNote, g->note != nullptr ? g->note : "");
    SetText(this, kGlyphUnicodes, Hex(ValuesOf(*g)));
    // Statistics of the master shown (the first for a blend view).
    const int32_t m = canvas != nullptr ? PageMaster(canvas, g) : 0;
    const int32_t advance = g->advance[m].x;
    SHORTRECT box;
    g->GetBoundingBox(m, box, font->glyphs, 0, 0);
    // An empty box (no outline) shows side bearings of 0 and leaves both corner fields blank.
    const bool hasBox = !box.IsEmpty();
    if (hasBox) {
      // The extent is measured at font->measurement. With advance 600, left 50 and right 530, the
      // line fields show 50, 70 and 480; they stay blank when the call answers 0.
      int32_t left = 1000000, right = -1000000;
      if (g->GetExtentAtHeight(m, font->measurement, &left, &right, font->glyphs) != 0) {
        SetText(this, kGlyphLineLsb, Number(left));
        SetText(this, kGlyphLineRsb, Number(advance - right));
        SetText(this, kGlyphLineWidth, Number(right - left));
      }
      SetText(this, kGlyphLowCorner, Corner(box.left, box.top));
      SetText(this, kGlyphHighCorner, Corner(box.right, box.bottom));
    }
    SetText(this, kGlyphLsb, Number(hasBox ? box.left : 0));
    SetText(this, kGlyphRsb, Number(hasBox ? advance - box.right : 0));
    SetText(this, kGlyphAdvance, Number(advance));
    int32_t contours = 0;
    // One contour is counted for each node of type nMOVE.
    for (int32_t i = 0; i < g->nodeCount; i++) contours += g->GetNode(i)->IsType(nMOVE) ? 1 : 0;
    SetText(this, kGlyphNodes, g->nodeCount > 0 ? Number(g->nodeCount) : " -");
    SetText(this, kGlyphContours, g->nodeCount > 0 ? Number(contours) : " -");
    SetText(this, kGlyphComponentCount, Number(g->components ? g->components->count : 0));
  }
  ::SendMessage(::GetDlgItem(GetSafeHwnd(), kGlyphClass), CB_SETCURSEL, WPARAM(glyph_class), 0);
  SetChecked(kGlyphReplace, replace_existing);
  // Editing needs both a font and a glyph; the component field and its up-down also need the
  // ligature class.
  const bool single = font != nullptr && g != nullptr;
  for (int32_t id : {kGlyphName, kGlyphUnicodes, kGlyphReplace, kGlyphAutoName, kGlyphAutoUnicode, kGlyphClass,
                     kGlyphApply, kGlyphNote})
    Enable(this, id, single);
  Enable(this, kGlyphComponents, single && glyph_class == kLigatureClass);
  Enable(this, kGlyphComponentsSpin, single && glyph_class == kLigatureClass);
  Validate();
  // Capturing after filling means an element switch with no edit writes nothing.
  settled = Capture();
}

// Raw field text is compared, so " 3" and "3" count as different; Write still compares parsed
// values with the glyph before changing it.
CGlyphProp::FIELDS CGlyphProp::Capture() const {
  FIELDS f;
  f.glyph_class = int32_t(::SendMessage(::GetDlgItem(GetSafeHwnd(), kGlyphClass), CB_GETCURSEL, 0, 0));
  f.components = FieldText(kGlyphComponents);
  f.note = FieldText(kGlyphNote);
  return f;
}

// Non-ligature gives 0 carets, and an empty field gives -1 (keep the carets). Otherwise count
// minus 1 after the clamp: "3" gives 2, while "0" and "abc" give 0, and "250" gives 99.
int32_t CGlyphProp::TypedCaretCount() const {
  if (glyph_class != kLigatureClass) return 0;
  const std::string text = FieldText(kGlyphComponents);
  if (text.empty()) return -1;
  int32_t count = 1;
  if (std::sscanf(text.c_str(), " %d", &count) != 1) count = 1;
  // The carets split the advance: 1 to 100 components.
  return std::clamp(count, 1, kMaxComponents) - 1;
}

void CGlyphProp::Write(bool rename) {
  GLYPH* g = Current();
  HWND main = GetMainWindow();
  if (g == nullptr || main == nullptr) return;
  const FIELDS typed = Capture();
  // Only an element switch stops early here; the Apply button always goes on to compare with the
  // glyph.
  if (!rename && typed == settled) return;
  // Settled is updated before the comparisons, so the same edit is not tried again on the next
  // switch.
  settled = typed;
  glyph_class = int32_t(::SendMessage(::GetDlgItem(GetSafeHwnd(), kGlyphClass), CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL answers CB_ERR (-1) when nothing is selected, which the clamp turns into 0.
  glyph_class = std::clamp(glyph_class, 0, 4);
  const std::string note = FieldText(kGlyphNote);
  const int32_t carets = TypedCaretCount();
  const bool noteChanged = note != (g->note != nullptr ? g->note : "");
  const int32_t oldClass = g->anchors ? g->anchors->glyphClass : 0;
  const int32_t oldCarets = g->anchors ? g->anchors->carets.count : 0;
  // A glyph with no class record and class 0 stays without one. For example, no record, class 2
  // and "3" typed gives carets 2 and a change.
  const bool classChanged =
      (g->anchors || glyph_class != 0) && (oldClass != glyph_class || (carets >= 0 && carets != oldCarets));
  const std::string name = FieldText(kGlyphName);
  const std::vector<int32_t> values = ParseUnicodeField(FieldText(kGlyphUnicodes));
  // Values are compared as ordered lists, so retyping the same values in another order counts as a
  // rename.
  const bool renamed = rename && !name.empty() && (name != (g->name != nullptr ? g->name : "") || values != ValuesOf(*g));
  if (!noteChanged && !classChanged && !renamed) return;
  // One step: this glyph, and every glyph that gives up its name or a
  // value to it.
  GLYPH_UNDO_GROUP undo(*font);
  undo.Save(glyph_index);
  std::vector<int32_t> others;
  if (renamed) {
    // Another holder of the name and of each value is saved; sorting and unique keep each glyph
    // saved once.
    if (const int32_t other = OtherNamed(*font, name, glyph_index); other >= 0) others.push_back(other);
    for (int32_t v : values)
      if (const int32_t other = OtherHolder(*font, v, glyph_index); other >= 0) others.push_back(other);
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    for (int32_t other : others) undo.Save(other);
  }
  g = Current();
  // If the glyph is gone, the undo group holds the saves but nothing is changed.
  if (g == nullptr) return;
  if (noteChanged) g->SetNote(note.c_str());
  if (classChanged) {
    if (!g->anchors) g->anchors = std::make_unique<GLYPH_ANCHORS>();
    g->anchors->glyphClass = int16_t(glyph_class);
    // The carets are placed using the first master's advance, not the master shown.
    if (carets >= 0) g->anchors->SetComponentCount(carets + 1, g->advance[0].x);
  }
  if (renamed) {
    font->RenameGlyph(glyph_index, name.c_str(), int32_t(values.size()), values.data(), 0);
    // The glyphs that gave up their name or a value are each reported to the main window after the
    // cells are updated.
    font->UpdateCells();
    for (int32_t other : others) ::SendMessage(main, QVGLYPH_UPDATE, WPARAM(other), reinterpret_cast<LPARAM>(font));
  }
  const LRESULT current = ::SendMessage(main, QVFONT_GETCURRENTINDEX, 0, 0);
  ::SendMessage(main, QVFONT_CHANGED, WPARAM(current), 0);
}

void CGlyphProp::Apply(CEditFrame* f, int32_t) {
  if (f == nullptr || !IsCreated()) return;
  Write(false);
}

void CGlyphProp::OnApplyButton() {
  // The button's enabled state carries Validate's verdict, so Enter through Commit cannot write a
  // conflicting name or value.
  if (!IsCreated() || font == nullptr || !::IsWindowEnabled(::GetDlgItem(GetSafeHwnd(), kGlyphApply))) return;
  Write(true);
}

void CGlyphProp::Commit() {
  OnApplyButton();
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVFRAME_NOTIFY, kNotifyFocusCanvas, 0);
}

void CGlyphProp::Validate() {
  if (!IsCreated()) return;
  replace_existing = IsChecked(kGlyphReplace);
  const std::string name = FieldText(kGlyphName);
  bool valid = font != nullptr && Current() != nullptr && !name.empty();
  if (valid && !replace_existing) {
    // Unless replace is checked, Apply stays disabled while any other glyph has the typed name or
    // holds any typed value.
    valid = OtherNamed(*font, name, glyph_index) < 0;
    for (int32_t v : ParseUnicodeField(FieldText(kGlyphUnicodes)))
      valid = valid && OtherHolder(*font, v, glyph_index) < 0;
  }
  Enable(this, kGlyphApply, valid);
  Enable(this, kGlyphAutoName, font != nullptr && !name.empty());
  Enable(this, kGlyphAutoUnicode, font != nullptr && !name.empty());
}

// The name comes from only the first typed value, through a 64-byte buffer; nothing happens
// without a value or a name table.
void CGlyphProp::OnAutoName() {
  const std::vector<int32_t> values = ParseUnicodeField(FieldText(kGlyphUnicodes));
  const NAMETABLE* table = CurrentNameTable();
  if (values.empty() || table == nullptr) return;
  char name[64] = {};
  table->UnicodeToName(name, int32_t(sizeof name), values[0]);
  SetText(this, kGlyphName, name);
  Validate();
}

// Every value the table gives for the name replaces the field, in the same hex form Load uses.
void CGlyphProp::OnAutoUnicode() {
  const NAMETABLE* table = CurrentNameTable();
  if (table == nullptr) return;
  EXARRAY<int32_t> found;
  table->UnicodesOfName(FieldText(kGlyphName).c_str(), &found);
  std::vector<int32_t> values(found.data, found.data + found.count);
  SetText(this, kGlyphUnicodes, Hex(values));
  Validate();
}

void CGlyphProp::OnClassChange() {
  // glyph_class is updated at once so TypedCaretCount sees the new class before any write.
  glyph_class = int32_t(::SendMessage(::GetDlgItem(GetSafeHwnd(), kGlyphClass), CB_GETCURSEL, 0, 0));
  const bool ligature = font != nullptr && glyph_class == kLigatureClass;
  Enable(this, kGlyphComponents, ligature);
  Enable(this, kGlyphComponentsSpin, ligature);
  // Switching to ligature with an empty field offers 2 components (one caret).
  if (ligature && FieldText(kGlyphComponents).empty()) SetText(this, kGlyphComponents, "2");
}

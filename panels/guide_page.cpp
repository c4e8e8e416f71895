/*
 * Edits one guide on the property panel: CGuideProp uses the glyph's guides, and CGlobalGuideProp
 * the font's, differing only in Guides. A guide is stored per master as a SHINT of position and
 * width, where width is 10000 times the tangent of the slant. LoadGuide fills position, slant,
 * name and colour from the value on the master shown and records the fields as settled.
 * ApplyGuide, on an element switch, writes only when the fields differ from settled and from the
 * guide. It saves the glyph's undo step first, then moves the nodes lying on the guide with it.
 * The colour buttons and leaving the position or slant field send QVPROPERTIES_SYNC to the main
 * window.
 */
#include "panels/guide_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi_types.h"
#include "platform/host/controls.h"
#include "views/glyph/edit_wnd.h"
#include "tools/guides/node_tracking.h"
#include "views/glyph/frame.h"

namespace {

// While this bit of the canvas's layers3 is set, ApplyGuide writes nothing.
constexpr uint32_t kLockGuidesBit = 0x2;
constexpr uint32_t kStringGuidePosition = 65283;
constexpr uint32_t kStringHorizontalGuide = 59245;
constexpr uint32_t kStringVerticalGuide = 59246;
constexpr uint32_t kStringOtherColour = 56203;
// A slant of ±45 degrees keeps the width within ±10000, which fits the int16 it is stored in.
constexpr double kMaxSlant = 45.0;
constexpr double kPi = 3.14159265358979323846;
// These colours are shown when the guide has no colour of its own: red for a font guide, blue for
// a glyph guide.
constexpr COLORREF kFontGuideColour = RGB(255, 0, 0);
constexpr COLORREF kGlyphGuideColour = RGB(0, 0, 255);

CEditWnd* CanvasOf(CEditFrame* f) { return f != nullptr ? f->GetCanvas() : nullptr; }

// The guide's value on the master, and its record slot; null when the
// guide is none of the record's.
SHINT* GuideAt(GLYPH_GUIDES* guides, int32_t direction, int32_t index, int32_t master, GUIDE_EXTRA*** extra) {
  if (guides == nullptr) return nullptr;
  EXARRAY<SHINT>* values = direction == 1 ? guides->horizontalGuides.get() : guides->verticalGuides.get();
  EXARRAY<GUIDE_EXTRA*>& extras = direction == 1 ? guides->horizontalExtras : guides->verticalExtras;
  if (values == nullptr || index < 0 || index >= values->count || master < 0 || master >= values->multiplicity)
    return nullptr;
  if (extra != nullptr) {
    // One record slot per guide (records are optional).
    GUIDE_EXTRA* none = nullptr;
    while (extras.count <= index) extras.Append(&none, 1);
    *extra = &extras.data[index];
  }
  // Values are stored guide by guide, then master by master: multiplicity 2, guide 3 and master 1
  // give element 7.
  return &values->data[int64_t(index) * values->multiplicity + master];
}

}  // namespace

BEGIN_MESSAGE_MAP(CGuideProp, CParentProperty)
  ON_BN_CLICKED(kGuideDefaultColour, OnDefaultColour)
  ON_BN_CLICKED(kGuideColour, OnSync)
  ON_CONTROL(EN_KILLFOCUS, kGuidePosition, OnSync)
  ON_CONTROL(EN_KILLFOCUS, kGuideSlant, OnSync)
END_MESSAGE_MAP()

CGuideProp::CGuideProp() : CParentProperty(kGuidePageTemplate) { UseControl(kGuideColour, colour); }

BOOL CGuideProp::OnInitDialog() {
  CParentProperty::OnInitDialog();
  // These limits match the ranges used when reading the fields: position within int16, slant
  // within ±45.
  if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(kGuidePositionSpin))) spin->SetRange32(-10000, 10000);
  if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(kGuideSlantSpin))) spin->SetRange32(-45, 45);
  colour.EnableOtherButton(std::string(GetStringText(kStringOtherColour)).c_str());
  return 1;
}

// CGlobalGuideProp below differs only in taking the font's guides instead of the glyph's.
GLYPH_GUIDES* CGuideProp::Guides(CEditFrame* f) const {
  CEditWnd* canvas = CanvasOf(f);
  return canvas != nullptr && canvas->m_glyph != nullptr ? canvas->m_glyph->guides.get() : nullptr;
}

GLYPH_GUIDES* CGlobalGuideProp::Guides(CEditFrame* f) const {
  CEditWnd* canvas = CanvasOf(f);
  return canvas != nullptr && canvas->m_font != nullptr ? canvas->m_font->guides : nullptr;
}

void CGuideProp::Load(CEditFrame* f, int32_t i, int32_t d) { LoadGuide(f, Guides(f), d, i); }

void CGuideProp::Apply(CEditFrame* f, int32_t d) {
  if (f == nullptr || !IsCreated()) return;
  // The index remembered by the last LoadGuide is used, so only a guide the page was filled from
  // is written.
  ApplyGuide(f, Guides(f), d, index);
}

void CGuideProp::LoadGuide(CEditFrame* f, GLYPH_GUIDES* guides, int32_t d, int32_t i) {
  CEditWnd* canvas = CanvasOf(f);
  if (!IsCreated() || guides == nullptr || canvas == nullptr || canvas->m_glyph == nullptr) return;
  GUIDE_EXTRA** slot = nullptr;
  const SHINT* v = GuideAt(guides, d, i, PageMaster(canvas, canvas->m_glyph), &slot);
  // For a missing guide the page keeps its previous contents, index and direction.
  if (v == nullptr) return;
  index = i;
  direction = d;
  const GUIDE_EXTRA* extra = *slot;
  ::SetWindowText(::GetDlgItem(GetSafeHwnd(), kGuideName), extra != nullptr ? extra->name : "");
  // A colour of -1 means the default colour, and the colour button is disabled while the default
  // is checked.
  const bool byDefault = extra == nullptr || extra->colour == -1;
  SetChecked(kGuideDefaultColour, byDefault);
  ::EnableWindow(colour.GetSafeHwnd(), byDefault ? 0 : 1);
  const bool fontGuides = canvas->m_font != nullptr && guides == canvas->m_font->guides;
  colour.SetColor(!byDefault ? COLORREF(extra->colour) : fontGuides ? kFontGuideColour : kGlyphGuideColour);
  WriteIntField(kGuidePosition, v->position);
  // The slant in degrees is atan2(width, 10000): width 10000 shows 45.0 and width 1763 shows about
  // 10.0.
  const double angle = std::atan2(double(v->width), 10000.0) * 180.0 / kPi;
  // The up-down first: it writes its whole degrees into the field.
  if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(kGuideSlantSpin))) spin->SetPos32(int32_t(angle));
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", angle);
  ::SetWindowText(::GetDlgItem(GetSafeHwnd(), kGuideSlant), text);
  ::SetWindowText(::GetDlgItem(GetSafeHwnd(), kGuideLabel),
                  std::string(GetStringText(d == 1 ? kStringHorizontalGuide : kStringVerticalGuide)).c_str());
  // Settled holds what was filled, so a switch with no edit writes nothing.
  settled = Capture();
}

CGuideProp::FIELDS CGuideProp::Capture() const {
  return FIELDS{FieldText(kGuidePosition), FieldText(kGuideSlant), FieldText(kGuideName),
                IsChecked(kGuideDefaultColour), colour.GetColor()};
}

void CGuideProp::ApplyGuide(CEditFrame* f, GLYPH_GUIDES* guides, int32_t d, int32_t i) {
  CEditWnd* canvas = CanvasOf(f);
  HWND main = GetMainWindow();
  if (guides == nullptr || canvas == nullptr || canvas->m_glyph == nullptr || main == nullptr) return;
  if ((canvas->m_view.layers3 & kLockGuidesBit) != 0) return;
  // Only the guide the page was filled from, while it still exists.
  if (d != direction || canvas->m_glyph->currentIndex != i) return;
  const int32_t m = PageMaster(canvas, canvas->m_glyph);
  GUIDE_EXTRA** slot = nullptr;
  SHINT* v = GuideAt(guides, d, i, m, &slot);
  if (v == nullptr) return;
  const FIELDS typed = Capture();
  if (typed == settled) return;
  std::string slantText = FieldText(kGuideSlant);
  // A comma is accepted as the decimal mark, so "12,5" reads as 12.5.
  std::replace(slantText.begin(), slantText.end(), ',', '.');
  float slant = 0;
  // An unreadable slant writes nothing and leaves settled as it was, so the next switch tries
  // again.
  if (std::sscanf(slantText.c_str(), " %f", &slant) != 1 || !std::isfinite(slant)) return;
  int32_t position = 0;
  if (!ReadIntField(kGuidePosition, kStringGuidePosition, -32768, 32767, &position)) return;
  const double s = std::clamp(double(slant), -kMaxSlant, kMaxSlant) * kPi / 180.0;
  // The slant is rounded half up to width: 10 degrees gives 1763.27, which ceil(1762.77) makes
  // 1763.
  const int32_t width = int32_t(std::ceil(10000.0 * std::sin(s) / std::cos(s) - 0.5));
  const bool byDefault = IsChecked(kGuideDefaultColour);
  const int32_t c = byDefault ? -1 : int32_t(colour.GetColor());
  const std::string name = FieldText(kGuideName).substr(0, GUIDE_EXTRA::kNameChars);
  GUIDE_EXTRA* extra = *slot;
  // A guide without a record counts as having an empty name and the default colour.
  const bool sameName = extra == nullptr ? name.empty() : name == extra->name;
  const bool sameColour = extra == nullptr ? byDefault : extra->colour == c;
  // From here the typed fields count as written, even when they match the guide and nothing
  // changes.
  settled = typed;
  if (v->position == position && v->width == width && sameName && sameColour) return;
  // The glyph's undo step keeps the font's guides with it.
  ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
  // The guide is fetched again after the undo message rather than keeping the earlier pointers
  // across it.
  v = GuideAt(guides, d, i, m, &slot);
  if (v == nullptr) return;
  // A record is made only for a name or an own colour; an existing record is always updated, even
  // back to empty and default.
  if (!name.empty() || !byDefault || *slot != nullptr) {
    if (*slot == nullptr) *slot = new GUIDE_EXTRA();
    std::snprintf((*slot)->name, sizeof (*slot)->name, "%s", name.c_str());
    (*slot)->colour = c;
  }
  // The old value is passed to TrackNodes so nodes on the old line can be found.
  const SHINT before = *v;
  *v = SHINT(int16_t(position), int16_t(width));
  TrackNodes(canvas, guides, before, *v, d);
  canvas->Invalidate(1);
  ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(canvas->m_glyphIndex), reinterpret_cast<LPARAM>(canvas));
}

// Nodes lying on the guide follow it (within the tracking distance), in
// the undo step just saved; a font guide carries the nodes of every glyph
// when the option asks for it. Ctrl held moves the guide alone.
void CGuideProp::TrackNodes(CEditWnd* canvas, GLYPH_GUIDES* guides, const SHINT& before, const SHINT& after,
                            int32_t d) {
  const OPTIONS& o = GlobalOptions();
  FONT* font = canvas->m_font;
  if (!(o.TrackingMode & 2) || font == nullptr || (GetKeyState(VK_CONTROL) & 0x8000) != 0) return;
  // The tracking distance is per mille of the em: upm 2048 and distance 5 give 10 units.
  const int32_t distance = int32_t(int64_t(font->info.upm) * o.TrackingDistance / 1000);
  if (guides == font->guides && (o.TrackingMode & 4)) {
    guide_tools::TrackNodesInFont(canvas, before, after, d, distance);
    return;
  }
  // Otherwise only the current glyph's nodes follow the guide.
  canvas->m_glyph->MoveNodesWithEdge(&canvas->m_view, before, after, d, distance, 1);
}

// The colour button follows the checkbox before the panel is synchronised.
void CGuideProp::OnDefaultColour() {
  ::EnableWindow(colour.GetSafeHwnd(), IsChecked(kGuideDefaultColour) ? 0 : 1);
  OnSync();
}

void CGuideProp::OnSync() {
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVPROPERTIES_SYNC, 0, 0);
}

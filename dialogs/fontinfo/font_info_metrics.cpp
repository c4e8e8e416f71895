/*
 * Holds the shared field helpers used by these pages: lenient number parsing, %.15g formatting, a
 * real-valued DDX with range messages, and rounding in which halves go down. It also holds three
 * Font Info pages. The key dimensions page edits one master's vertical values and drives a sample
 * glyph view, which draws a horizontal or slanted guide for the field that has focus. The
 * subscript and TrueType vertical metrics pages show OS/2 and hhea values, scaled from the
 * TrueType em to the font's em when a switch is on. They remember what each field showed and write
 * back only fields that changed, so that scaling there and back does not drift. Each page's
 * switches live in function-local statics, so their state outlives the page.
 */
#include "dialogs/fontinfo/font_info_metrics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "platform/core/text.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "render/canvas.h"
#include "ui/expression.h"

namespace {

constexpr uint32_t kStringSubFirst = 64640;  // the eight sub- and superscript fields, in field order
constexpr uint32_t kStringAscender = 64648;
constexpr uint32_t kStringDescender = 64649;
constexpr uint32_t kStringCaps = 64650;
constexpr uint32_t kStringXHeight = 64651;
constexpr uint32_t kStringLineGap = 64652;
constexpr uint32_t kStringItalic = 64653;
constexpr uint32_t kStringSlant = 64654;
constexpr uint32_t kStringUnderline = 64655;
constexpr uint32_t kStringThickness = 64656;
constexpr uint32_t kStringNumberRange = 64657;
constexpr uint32_t kStringBox = 64659;
constexpr uint32_t kStringRangeEnds = 64552;
constexpr uint32_t kStringNumber = 64679;
constexpr uint32_t kStringTtUnits = 64684;
constexpr uint32_t kStringVMetricsFirst = 64685;  // the eleven fields, in field order

constexpr double kPi = 3.14159265358979323846;

// The key dimensions page's controls.
enum : int32_t {
  kMaster = 1217,
  kAscender = 1213,
  kDescender = 1201,
  kCaps = 1202,
  kXHeight = 1203,
  kTrueTypeCopy = 1983,
  kLineGap = 1215,
  kItalic = 1206,
  kSlant = 1214,
  kSlantCopy = 1661,
  kUnderline = 1207,
  kThickness = 1218,
  kMono = 1662,
  kAuto = 1216,
  kSamplePlace = 1493,
  kBox = 1992,
  kSampleId = 2001,
};

enum : int32_t { kStemSample, kAscenderSample, kDescenderSample, kCapsSample, kXHeightSample };

// Candidate glyph names for each sample kind, tried in order until one exists in the font. Each
// row ends with nullptr.
constexpr const char* kSampleNames[5][8] = {
    {"I", "H", "T", "one", "Iota", "afii10026", nullptr},
    {"b", "d", "afii10066", "delta", nullptr},
    {"g", "eta", "afii10085", nullptr},
    {"H", "I", "K", "L", "afii10031", "E", "Epsilon", nullptr},
    {"x", "y", "v", "w", "kappa", "afii10087", nullptr},
};

// The OS/2 fields of the sub- and superscript page, in field order.
constexpr int32_t kSubFields[8] = {1204, 1209, 1207, 1211, 1205, 1210, 1208, 1212};
// Member pointers in the same order as kSubFields, so one loop can read or write all eight OS/2
// values.
int32_t TT_INFO::* const kSubValues[8] = {
    &TT_INFO::os2_y_subscript_x_offset,   &TT_INFO::os2_y_subscript_y_offset,
    &TT_INFO::os2_y_subscript_x_size,     &TT_INFO::os2_y_subscript_y_size,
    &TT_INFO::os2_y_superscript_x_offset, &TT_INFO::os2_y_superscript_y_offset,
    &TT_INFO::os2_y_superscript_x_size,   &TT_INFO::os2_y_superscript_y_size,
};

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }

// The value is clamped to the signed 16-bit range before rounding, so 40000.4 gives 32767 and
// -40000 gives -32768.
int32_t ClampToShort(double v) {
  return RoundHalfDown(std::min(std::max(v, -32768.0), 32767.0));
}

}  // namespace

// ceil(x - 0.5) rounds halves toward minus infinity: 2.5 gives 2, -2.5 gives -3, and 2.6 gives 3.
int32_t RoundHalfDown(double x) { return int32_t(std::ceil(x - 0.5)); }

bool ReadFieldNumber(std::string text, double* value, bool single) {
  // Commas are accepted as the decimal mark. Leading spaces and tabs and one plus sign are
  // skipped, because from_chars rejects them.
  std::replace(text.begin(), text.end(), ',', '.');
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
  if (i < text.size() && text[i] == '+') i++;
  double read = 0;
  // In single mode the text is parsed as a float, so the value is what a float field will hold;
  // "0.1" becomes about 0.10000000149.
  if (single) {
    float f = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), f);
    if (error != std::errc()) return false;
    read = f;
  } else {
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), read);
    if (error != std::errc()) return false;
  }
  // from_chars also accepts "inf" and "nan", and those are rejected here.
  if (!std::isfinite(read)) return false;
  *value = read;
  return true;
}

std::string FormatFieldNumber(double value) {
  char buffer[40];
  // Up to 15 significant digits are written, so 12.5 gives "12.5" and 1e20 gives "1e+20".
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text = buffer;
  // The C library may use the locale's decimal mark.
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

void DDX_FieldReal(CDataExchange* dx, int32_t id, double& value, double lo, double hi, uint32_t nameId, bool single) {
  CWnd* field = dx->m_pDlgWnd != nullptr ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr;
  if (field == nullptr) return;
  if (!dx->m_bSaveAndValidate) {
    field->SetWindowText(FormatFieldNumber(value).c_str());
    return;
  }
  double read = 0;
  // Passing lo greater than hi turns the range check off, and the message then says only that the
  // text is not a number.
  const bool ranged = lo <= hi;
  if (!ReadFieldNumber(field->GetWindowText(), &read, single) || (ranged && (read < lo || read > hi))) {
    // Focus goes back to the bad field and Fail aborts the exchange, so value is never assigned
    // from a rejected field.
    dx->PrepareEditCtrl(id);
    if (ranged)
      ShowExchangeMessage(kStringNumberRange, std::string(GetStringText(nameId)),
                          FormatString(kStringRangeEnds, {FormatFieldNumber(lo), FormatFieldNumber(hi)}));
    else
      ShowExchangeMessage(kStringNumber, std::string(GetStringText(nameId)));
    dx->Fail();
  }
  value = read;
}

int32_t TrueTypeUnitsPerEm(const FONT& font) {
  // A zero head_units_per_em falls back to the font's own em.
  return font.ttinfo.head_units_per_em != 0 ? font.ttinfo.head_units_per_em : font.info.upm;
}

// ------------------------------------------------------------------ sample

void CTTO_DimSample::DrawOverlay(CANVAS& canvas, const LONGRECT& client) {
  if (!guideShown || font == nullptr) return;
  // Any cached pixel copy is stored and released before the overlay is drawn over it.
  if (canvas.pixels) {
    canvas.StorePixels();
    canvas.FreePixels();
  }
  // In the unslanted case, a one-pixel row across the whole client area is inverted at
  // guideHeight.
  if (!guideSlanted) {
    const int32_t y = viewport.ToScreenY(guideHeight);
    canvas.InvertRect(RECT{client.left, y, client.right, y + 1});
    return;
  }
  // Through the origin, from below the descender to above the ascender.
  const int32_t low = -int32_t(font->info.upm);
  const int32_t high = int32_t(font->info.upm) * 2;
  const double t = std::tan(guideAngle);
  canvas.MoveTo(viewport.ToScreenX(RoundHalfDown(t * low)), viewport.ToScreenY(low));
  canvas.LineTo(viewport.ToScreenX(RoundHalfDown(t * high)), viewport.ToScreenY(high));
}

// ---------------------------------------------------------- key dimensions

BEGIN_MESSAGE_MAP(CTTO_Dimensions, CTTO_Core)
  ON_CBN_SELCHANGE(kMaster, OnMasterChosen)
  ON_BN_CLICKED(kAuto, OnAuto)
  ON_BN_CLICKED(kSlantCopy, OnSlantCopy)
  ON_EN_SETFOCUS(kAscender, OnAscenderFocus)
  ON_EN_SETFOCUS(kCaps, OnCapsFocus)
  ON_EN_SETFOCUS(kDescender, OnDescenderFocus)
  ON_EN_SETFOCUS(kLineGap, OnDescenderFocus)
  ON_EN_SETFOCUS(kXHeight, OnXHeightFocus)
  ON_EN_SETFOCUS(kItalic, OnItalicFocus)
  ON_EN_SETFOCUS(kSlant, OnSlantFocus)
  ON_EN_CHANGE(kAscender, OnAscenderChanged)
  ON_EN_CHANGE(kCaps, OnCapsChanged)
  ON_EN_CHANGE(kXHeight, OnXHeightChanged)
  ON_EN_CHANGE(kDescender, OnDescenderChanged)
  ON_EN_CHANGE(kLineGap, OnDescenderChanged)
  ON_EN_CHANGE(kItalic, OnItalicChanged)
  ON_EN_CHANGE(kSlant, OnSlantChanged)
END_MESSAGE_MAP()

int32_t& CTTO_Dimensions::SlantCopySwitch() {
  // These are function-local statics, so the checkbox state is shared by every key dimensions page
  // and survives closing it.
  static int32_t on = 1;
  return on;
}

int32_t& CTTO_Dimensions::TrueTypeCopySwitch() {
  static int32_t on = 0;
  return on;
}

CTTO_Dimensions::~CTTO_Dimensions() {
  if (sample_.GetSafeHwnd() != nullptr) sample_.DestroyWindow();
}

BOOL CTTO_Dimensions::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  FillMasterList(kMaster);
  RECT none{0, 0, 0, 0};
  // The sample window is created at zero size and then placed over the placeholder control.
  if (sample_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kSampleId))
    PlaceWindowOver(kSamplePlace, sample_, 120, 120);
  sample_.SetFont(m_font);
  m_master = 0;
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_Dimensions::DoDataExchange(CDataExchange* dx) {
  // Fields being filled are not read back as typed text.
  filling_ = !dx->m_bSaveAndValidate;
  // With the TrueType copy on, a value must also fit the typographic
  // metrics' 16 bits once scaled to the TrueType units per em.
  double r = 1;
  if (m_font != nullptr && TrueTypeCopySwitch() && m_font->info.upm != 0)
    r = double(TrueTypeUnitsPerEm(*m_font)) / m_font->info.upm;
  const int32_t lo = std::max(-10000, int32_t(std::ceil(-32768.0 / r)));
  const int32_t hi = std::min(10000, int32_t(std::floor(32767.0 / r)));
  DDX_FieldInt(dx, kAscender, m_ascender, lo, hi, kStringAscender);
  DDX_FieldInt(dx, kDescender, m_descender, lo, hi, kStringDescender);
  DDX_FieldInt(dx, kCaps, m_caps, -10000, 10000, kStringCaps);
  DDX_FieldInt(dx, kXHeight, m_xHeight, -10000, 10000, kStringXHeight);
  DDX_Check(dx, kTrueTypeCopy, TrueTypeCopySwitch());
  DDX_FieldInt(dx, kLineGap, m_lineGap, lo, hi, kStringLineGap);
  DDX_FieldReal(dx, kItalic, m_italic, -90, 90, kStringItalic, true);
  DDX_FieldReal(dx, kSlant, m_slant, -90, 90, kStringSlant, true);
  DDX_Check(dx, kSlantCopy, SlantCopySwitch());
  DDX_FieldInt(dx, kUnderline, m_underline, -10000, 10000, kStringUnderline);
  DDX_FieldInt(dx, kThickness, m_thickness, 0, 10000, kStringThickness);
  DDX_Check(dx, kMono, m_mono);
  DDX_Text(dx, kBox, m_bbox);
  filling_ = false;
}

void CTTO_Dimensions::FontToControls() {
  // The sample pointers are cleared before the null check, so a page without a font holds no
  // glyphs.
  for (GLYPH*& g : m_samples) g = nullptr;
  sample_.SetFont(m_font);
  if (m_font == nullptr) return;
  FONT& font = *m_font;
  // The master index is clamped to 0..15 wherever the hinting set is indexed.
  const int32_t master = std::min(std::max(m_master, 0), 15);
  const PS_HINTING& h = font.hinting_sets.masters[master];
  m_ascender = h.ascender;
  m_descender = h.descender;
  m_xHeight = h.x_height;
  m_caps = h.cap_height;
  m_italic = font.info.italic_angle;
  // The slant's sign is flipped between the model and the field, and zero stays plain 0.
  m_slant = font.info.slant_angle == 0 ? 0 : -font.info.slant_angle;
  m_underline = font.info.underline_position;
  m_thickness = font.info.underline_thickness;
  m_mono = font.info.is_fixed_pitch != 0;
  // The line gap is stored in TrueType units and shown in font units. For example, a gap of 184
  // with 2048 TrueType units and upm 1000 gives 89.84, which shows as 90.
  m_lineGap = RoundHalfDown(double(font.ttinfo.os2_s_typo_line_gap) * font.info.upm / TrueTypeUnitsPerEm(font));
  WEIGHTVECTOR weights(font.design_space->master_count);
  weights.SetSingleMaster(master);
  sample_.SetDesignVector(&weights);
  for (int32_t s = 0; s < 5; s++)
    for (const char* const* name = kSampleNames[s]; *name != nullptr && m_samples[s] == nullptr; name++)
      m_samples[s] = font.GetGlyphByName(*name);
  // The master's box, shown only: the generators measure their own.
  SHORTRECT box(SHORTRECT::kEmptyMin, SHORTRECT::kEmptyMin, SHORTRECT::kEmptyMax, SHORTRECT::kEmptyMax);
  bool any = false;
  // The shown box is the union of every glyph's non-empty box. It is seeded from the first such
  // box, so the empty sentinel never takes part in the min and max.
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    const GLYPH* g = font.GetGlyph(i);
    if (g == nullptr) continue;
    SHORTRECT b;
    g->GetBoundingBox(master, b, font.glyphs, 0.0, 1);
    if (b.IsEmpty()) continue;
    if (!any) box = b;
    box.left = std::min(box.left, b.left);
    box.top = std::min(box.top, b.top);
    box.right = std::max(box.right, b.right);
    box.bottom = std::max(box.bottom, b.bottom);
    any = true;
  }
  // If no glyph has an outline, the box shows as zeros.
  if (!any) box = SHORTRECT();
  m_bbox = FormatString(kStringBox, {std::to_string(box.left), std::to_string(box.top), std::to_string(box.right),
                                     std::to_string(box.bottom)});
  sample_.SetGlyph(m_samples[kStemSample]);
  sample_.Paint();
}

void CTTO_Dimensions::ControlsToFont() {
  if (m_font == nullptr) return;
  FONT& font = *m_font;
  PS_HINTING& h = font.hinting_sets.masters[std::min(std::max(m_master, 0), 15)];
  h.ascender = Clamp(m_ascender, -16000, 16000);
  h.descender = Clamp(m_descender, -16000, 16000);
  // With the TrueType copy on, the ascender, descender and line gap are scaled into the OS/2 typo
  // fields. The line gap field has no other place it is stored on this page.
  if (TrueTypeCopySwitch() && font.info.upm != 0) {
    const double r = double(TrueTypeUnitsPerEm(font)) / font.info.upm;
    font.ttinfo.os2_s_typo_ascender = ClampToShort(h.ascender * r);
    font.ttinfo.os2_s_typo_descender = ClampToShort(h.descender * r);
    font.ttinfo.os2_s_typo_line_gap = ClampToShort(m_lineGap * r);
  }
  h.x_height = Clamp(m_xHeight, -16000, 16000);
  h.cap_height = Clamp(m_caps, -16000, 16000);
  font.info.is_fixed_pitch = m_mono != 0;
  // panose[3] is set to 9 when monospaced. When the box is cleared, it is reset to 0 only if it
  // was 9, and other values are kept.
  if (m_mono)
    font.info.panose[3] = 9;
  else if (font.info.panose[3] == 9)
    font.info.panose[3] = 0;
  font.info.italic_angle = m_italic;
  font.info.slant_angle = m_slant == 0 ? 0 : -m_slant;
  font.info.underline_position = int16_t(Clamp(m_underline, -16000, 16000));
  font.info.underline_thickness = int16_t(Clamp(m_thickness, 0, 16000));
}

void CTTO_Dimensions::OnMasterChosen() {
  ChooseMaster(kMaster, m_master);
}

void CTTO_Dimensions::OnAuto() {
  if (m_font == nullptr) return;
  // The measurement writes into the master's hinting values, which FontToControls then reads back.
  // The italic angle is then set from bit 0 of font_style: -12 if set, otherwise 0.
  m_font->MeasureVerticalMetrics(std::min(std::max(m_master, 0), 15), 15);
  FontToControls();
  m_italic = (m_font->info.font_style & 1) ? -12 : 0;
  UpdateData(FALSE);
  Guide(0, 0, 0, 0, kStemSample);
}

void CTTO_Dimensions::OnSlantCopy() {
  if (!UpdateData(TRUE)) return;
  // With the copy switch on, the italic angle follows the slant.
  if (SlantCopySwitch() && m_slant != m_italic) m_italic = m_slant;
  UpdateData(FALSE);
}

void CTTO_Dimensions::Guide(int32_t shown, int32_t slanted, int32_t height, double angle, int32_t sample) {
  sample_.guideShown = shown;
  sample_.guideSlanted = slanted;
  sample_.guideHeight = height;
  sample_.guideAngle = angle;
  sample_.SetGlyph(m_samples[sample]);
  sample_.Paint();
}

void CTTO_Dimensions::OnAscenderFocus() { Guide(1, 0, m_ascender, 0, kAscenderSample); }
void CTTO_Dimensions::OnCapsFocus() { Guide(1, 0, m_caps, 0, kCapsSample); }
void CTTO_Dimensions::OnDescenderFocus() { Guide(1, 0, m_descender, 0, kDescenderSample); }
void CTTO_Dimensions::OnXHeightFocus() { Guide(1, 0, m_xHeight, 0, kXHeightSample); }
// The angle is negated and converted to radians, so italic -12 gives 0.2094.
void CTTO_Dimensions::OnItalicFocus() { Guide(1, 1, 0, -m_italic * kPi / 180, kStemSample); }
void CTTO_Dimensions::OnSlantFocus() { Guide(0, 0, 0, 0, kStemSample); }

int32_t CTTO_Dimensions::FieldNumber(int32_t id) const {
  const CWnd* field = GetDlgItem(id);
  int32_t value = 0;
  // Unparsable text counts as 0 for the live guide. Range checks happen only in DoDataExchange.
  if (field == nullptr || !ScanInteger(field->GetWindowText(), "%d", &value)) return 0;
  return value;
}

void CTTO_Dimensions::OnAscenderChanged() {
  if (filling_) return;
  m_ascender = FieldNumber(kAscender);
  sample_.guideHeight = m_ascender;
  sample_.Redraw();
}

void CTTO_Dimensions::OnCapsChanged() {
  if (filling_) return;
  m_caps = FieldNumber(kCaps);
  sample_.guideHeight = m_caps;
  sample_.Redraw();
}

void CTTO_Dimensions::OnXHeightChanged() {
  if (filling_) return;
  m_xHeight = FieldNumber(kXHeight);
  sample_.guideHeight = m_xHeight;
  sample_.Redraw();
}

// The line gap field shares this handler, so both values are read, and the guide follows the
// descender.
void CTTO_Dimensions::OnDescenderChanged() {
  if (filling_) return;
  m_descender = FieldNumber(kDescender);
  m_lineGap = FieldNumber(kLineGap);
  sample_.guideHeight = m_descender;
  sample_.Redraw();
}

void CTTO_Dimensions::OnItalicChanged() {
  if (filling_) return;
  const CWnd* field = GetDlgItem(kItalic);
  double value = 0;
  // Half-typed text such as "-" fails to parse and leaves the last angle in place.
  if (field == nullptr || !ReadFieldNumber(field->GetWindowText(), &value, true)) return;
  m_italic = value;
  sample_.guideAngle = -m_italic * kPi / 180;
  sample_.Redraw();
}

void CTTO_Dimensions::OnSlantChanged() {
  if (filling_) return;
  const CWnd* field = GetDlgItem(kSlant);
  double value = 0;
  if (field == nullptr || !ReadFieldNumber(field->GetWindowText(), &value, true)) return;
  m_slant = value;
  if (SlantCopySwitch()) {
    m_italic = value;
    // The italic field gets the slant text exactly as typed.
    if (CWnd* italic = GetDlgItem(kItalic)) italic->SetWindowText(field->GetWindowText().c_str());
  }
  // The slant is written into the font at once, ahead of ControlsToFont.
  if (m_font != nullptr) m_font->info.slant_angle = m_slant == 0 ? 0 : -m_slant;
  sample_.Redraw();
}

// -------------------------------------------------- subscript, superscript

BEGIN_MESSAGE_MAP(CTTO_Superscript, CTTO_Core)
  ON_BN_CLICKED(2128, OnScale)
END_MESSAGE_MAP()

int32_t& CTTO_Superscript::ScaleSwitch() {
  static int32_t on = 1;
  return on;
}

void CTTO_Superscript::DoDataExchange(CDataExchange* dx) {
  // Each value must fit its 16-bit field once divided by q.
  const int32_t lo = int32_t(std::ceil(-32768.0 * m_q));
  const int32_t hi = int32_t(std::floor(32767.0 * m_q));
  for (int32_t i = 0; i < 8; i++) DDX_FieldInt(dx, kSubFields[i], m_values[i], lo, hi, kStringSubFirst + uint32_t(i));
}

void CTTO_Superscript::FontToControls() {
  if (m_font == nullptr) return;
  const FONT& font = *m_font;
  const int32_t ttUpm = TrueTypeUnitsPerEm(font);
  CWnd* box = GetDlgItem(2128);
  // When the two ems match, the scale box is hidden and values are shown unscaled.
  if (font.info.upm == ttUpm) {
    if (box != nullptr) {
      ::EnableWindow(box->GetSafeHwnd(), FALSE);
      box->ShowWindow(SW_HIDE);
    }
    m_q = 1;
  } else {
    if (box != nullptr) {
      ::EnableWindow(box->GetSafeHwnd(), TRUE);
      box->ShowWindow(SW_SHOW);
      box->SendMessage(BM_SETCHECK, ScaleSwitch() ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    m_q = ScaleSwitch() && font.info.upm != 0 ? double(font.info.upm) / ttUpm : 1;
  }
  for (int32_t i = 0; i < 8; i++) {
    // For example, a stored 1331 times 0.48828 gives 649.9, which shows as 650. shown_ keeps 650
    // so an untouched field writes nothing back.
    m_values[i] = RoundHalfDown(font.ttinfo.*kSubValues[i] * m_q);
    shown_[i] = m_values[i];
  }
}

void CTTO_Superscript::ControlsToFont() {
  if (m_font == nullptr) return;
  // A value left as shown keeps its stored value: scaling there and back
  // may move it by a unit.
  for (int32_t i = 0; i < 8; i++)
    if (m_values[i] != shown_[i]) m_font->ttinfo.*kSubValues[i] = ClampToShort(m_values[i] / m_q);
}

void CTTO_Superscript::OnScale() {
  if (m_font == nullptr) return;
  CWnd* box = GetDlgItem(2128);
  // Clicking to the state already in force changes nothing.
  const int32_t on = box != nullptr && box->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (on == ScaleSwitch()) return;
  // If a field fails validation, the checkbox goes back to its previous state and nothing changes.
  if (!UpdateData(TRUE)) {
    if (box != nullptr) box->SendMessage(BM_SETCHECK, ScaleSwitch() ? BST_CHECKED : BST_UNCHECKED, 0);
    return;
  }
  // The order matters: values are stored with the old q, the switch is flipped, and then they are
  // shown again with the new q.
  ControlsToFont();
  ScaleSwitch() = on;
  FontToControls();
  UpdateData(FALSE);
}

// ---------------------------------------------------- TrueType metrics

namespace {

// Control IDs listed in the same order as the ModelValue and StoreModelValue indices 0 to 10.
constexpr int32_t kVFields[11] = {1677, 1678, 1673, 1666, 1667, 1671, 1672, 1676, 1700, 1472, 1701};

// A field's value in the model, before scaling (the win descent negative).
int32_t ModelValue(const TT_INFO& tt, int32_t i) {
  switch (i) {
    case 0: return tt.os2_s_typo_ascender;
    case 1: return tt.os2_s_typo_descender;
    case 2: return tt.os2_s_typo_line_gap;
    case 3: return tt.os2_us_win_ascent;
    // The win descent is stored positive but shown negative, so all descents on the page read the
    // same way.
    case 4: return -int32_t(tt.os2_us_win_descent);
    case 5: return tt.hhea_ascender;
    case 6: return tt.hhea_descender;
    case 7: return tt.hhea_line_gap;
    case 8: return tt.os2_y_strikeout_position;
    case 9: return tt.os2_y_strikeout_size;
    default: return tt.os2_x_avg_width;
  }
}

void StoreModelValue(TT_INFO& tt, int32_t i, int32_t v) {
  switch (i) {
    case 0: tt.os2_s_typo_ascender = Clamp(v, -32768, 32767); break;
    case 1: tt.os2_s_typo_descender = Clamp(v, -32768, 32767); break;
    case 2: tt.os2_s_typo_line_gap = Clamp(v, -32768, 32767); break;
    // The unsigned win fields are clamped to 0..65535, and the descent is negated back before
    // storing.
    case 3: tt.os2_us_win_ascent = uint16_t(Clamp(v, 0, 65535)); break;
    case 4: tt.os2_us_win_descent = uint16_t(Clamp(-v, 0, 65535)); break;
    case 5: tt.hhea_ascender = int16_t(Clamp(v, -32768, 32767)); break;
    case 6: tt.hhea_descender = int16_t(Clamp(v, -32768, 32767)); break;
    case 7: tt.hhea_line_gap = int16_t(Clamp(v, -32768, 32767)); break;
    case 8: tt.os2_y_strikeout_position = Clamp(v, -32768, 32767); break;
    case 9: tt.os2_y_strikeout_size = Clamp(v, 0, 32767); break;
    default: tt.os2_x_avg_width = Clamp(v, 0, 32767); break;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CTTO_VMetrics, CTTO_Core)
  ON_BN_CLICKED(CTTO_VMetrics::kAutomatic, OnModeClicked)
  ON_BN_CLICKED(CTTO_VMetrics::kCustom, OnModeClicked)
  ON_EN_SETFOCUS(CTTO_VMetrics::kTypoAscender, OnValueFocus)
  ON_EN_SETFOCUS(CTTO_VMetrics::kTypoDescender, OnValueFocus)
  ON_EN_SETFOCUS(CTTO_VMetrics::kTypoLineGap, OnValueFocus)
  ON_EN_SETFOCUS(CTTO_VMetrics::kWinAscent, OnValueFocus)
  ON_EN_SETFOCUS(CTTO_VMetrics::kWinDescent, OnValueFocus)
  ON_EN_SETFOCUS(CTTO_VMetrics::kAscender, OnValueFocus)
  ON_EN_SETFOCUS(CTTO_VMetrics::kDescender, OnValueFocus)
  ON_EN_SETFOCUS(CTTO_VMetrics::kLineGap, OnValueFocus)
  ON_BN_CLICKED(CTTO_VMetrics::kRecalculate, OnRecalculate)
  ON_BN_CLICKED(CTTO_VMetrics::kRecalcStrikeout, OnRecalcStrikeout)
  ON_BN_CLICKED(CTTO_VMetrics::kScale, OnScaleClicked)
END_MESSAGE_MAP()

int32_t& CTTO_VMetrics::ScaleSwitch() {
  static int32_t on = 1;
  return on;
}

BOOL CTTO_VMetrics::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  FontToControls();
  UpdateData(FALSE);
  EnableCustomArea();
  return TRUE;
}

void CTTO_VMetrics::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kAutomatic, m_mode);
  // The page's ranges, narrowed to what still fits the 16-bit fields once
  // divided by the scale.
  auto lo = [&](int32_t page, int32_t field) { return std::max(page, int32_t(std::ceil(field * m_s))); };
  auto hi = [&](int32_t page, int32_t field) { return std::min(page, int32_t(std::floor(field * m_s))); };
  for (int32_t i = 0; i < 11; i++) {
    int32_t l = lo(-10000, -32768), h = hi(10000, 32767);
    // Win ascent must be at least 0, win descent at most 0, and strikeout size and average width
    // at least 0.
    if (i == 3) l = 0, h = hi(10000, 65535);
    if (i == 4) l = lo(-10000, -65535), h = 0;
    if (i == 9 || i == 10) l = 0;
    DDX_FieldInt(dx, kVFields[i], m_values[i], l, h, kStringVMetricsFirst + uint32_t(i));
  }
  DDX_Check(dx, kVmtx, m_vmtx);
}

void CTTO_VMetrics::FontToControls() {
  if (m_font == nullptr) return;
  const FONT& font = *m_font;
  const int32_t ttUpm = TrueTypeUnitsPerEm(font);
  // An em change held in pending_upm, when positive, is used in place of the font's current em.
  const int32_t edited = font.pending_upm > 0 ? font.pending_upm : font.info.upm;
  CWnd* box = GetDlgItem(kScale);
  if (ttUpm == edited) {
    if (box != nullptr) {
      ::EnableWindow(box->GetSafeHwnd(), FALSE);
      box->ShowWindow(SW_HIDE);
    }
    m_s = 1;
  } else {
    if (box != nullptr) {
      ::EnableWindow(box->GetSafeHwnd(), TRUE);
      box->ShowWindow(SW_SHOW);
      box->SendMessage(BM_SETCHECK, ScaleSwitch() ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    m_s = ScaleSwitch() ? double(edited) / ttUpm : 1;
  }
  for (int32_t i = 0; i < 11; i++) {
    const int32_t m = ModelValue(font.ttinfo, i);
    // An average width of 0 or less shows as 0.
    m_values[i] = i == 10 && m <= 0 ? 0 : RoundHalfDown(m * m_s);
    shown_[i] = m_values[i];
  }
  if (CWnd* units = GetDlgItem(kUnits))
    units->SetWindowText(FormatString(kStringTtUnits, {std::to_string(font.ttinfo.head_units_per_em)}).c_str());
  // Custom mode and the vmtx box are each read from their own head_flags bit.
  m_mode = (font.ttinfo.head_flags & 0x10000) != 0;
  m_vmtx = (font.ttinfo.head_flags & 0x100000) != 0;
}

void CTTO_VMetrics::ControlsToFont() {
  if (m_font == nullptr) return;
  TT_INFO& tt = m_font->ttinfo;
  // A value left as shown keeps its stored value: scaling there and back
  // may move it by a unit.
  auto store = [&](int32_t i) {
    if (m_values[i] != shown_[i]) StoreModelValue(tt, i, RoundHalfDown(m_values[i] / m_s));
  };
  // The mode bit is cleared and set again only in custom mode. In automatic mode only strikeout
  // and average width are stored.
  tt.head_flags &= ~0x10000u;
  if (m_mode == 1) {
    tt.head_flags |= 0x10000u;
    for (int32_t i : {5, 6, 7, 0, 1, 2}) store(i);
    // The device metrics are dropped only when the win ascent or win descent field actually
    // changed.
    if (m_values[3] != shown_[3] || m_values[4] != shown_[4]) {
      store(3);
      store(4);
      // The device metrics were made for the old ascent and descent.
      delete[] tt.vdmx;
      tt.vdmx = nullptr;
      tt.vdmx_count = 0;
    }
  }
  store(8);
  store(9);
  if (m_values[10] >= 0) store(10);
  if (m_vmtx)
    tt.head_flags |= 0x100000u;
  else
    tt.head_flags &= ~0x100000u;
}

void CTTO_VMetrics::EnableCustomArea() {
  for (int32_t id : {kTypoAscender, kTypoDescender, kTypoLineGap, kWinAscent, kWinDescent, kAscender, kDescender,
                     kLineGap, kRecalculate})
    if (CWnd* w = GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), m_mode == 1);
}

void CTTO_VMetrics::OnModeClicked() {
  CWnd* automatic = GetDlgItem(kAutomatic);
  m_mode = automatic != nullptr && automatic->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED ? 0 : 1;
  EnableCustomArea();
}

// Focusing any value field switches the page to custom mode and checks the custom radio button.
void CTTO_VMetrics::OnValueFocus() {
  if (m_mode == 1) return;
  m_mode = 1;
  if (CWnd* custom = GetDlgItem(kCustom)) custom->SendMessage(BM_SETCHECK, BST_CHECKED, 0);
  if (CWnd* automatic = GetDlgItem(kAutomatic)) automatic->SendMessage(BM_SETCHECK, BST_UNCHECKED, 0);
  EnableCustomArea();
}

void CTTO_VMetrics::Recalculate() {
  if (m_font == nullptr) return;
  FONT& font = *m_font;
  int32_t ascent = 0, descent = 0;
  auto measure = [&](const GLYPH* g) {
    if (g == nullptr) return;
    SHORTRECT box;
    g->GetBoundingBox(0, box, font.glyphs, 0.0, 1);
    if (box.IsEmpty()) return;
    // Ascent is the highest box bottom value and descent the deepest negated top. Both start at 0,
    // so neither can go negative.
    ascent = std::max<int32_t>(ascent, box.bottom);
    descent = std::max<int32_t>(descent, -box.top);
  };
  // With ms_charset 2, the characters measured are U+F020..F0FF. Otherwise they are code page 1252
  // characters 32..255.
  const bool symbol = font.info.ms_charset == 2;
  if (font.IsUnicodeMode()) {
    // With a full 65536-entry table, each character is looked up directly. Otherwise each glyph's
    // code points are scanned, and one match is enough to measure it.
    if (font.unicode_table.size() == 65536) {
      for (int32_t c = 32; c < 256; c++) {
        const uint16_t u = symbol ? uint16_t(0xF000 + c) : uint16_t(Cp1252ToUnicode(uint8_t(c)));
        const uint16_t g = font.unicode_table.data()[u];
        if (g != 0xFFFF && g < font.GlyphCount()) measure(font.GetGlyph(g));
      }
    } else {
      for (int32_t i = 0; i < font.GlyphCount(); i++) {
        const GLYPH* g = font.GetGlyph(i);
        if (g == nullptr) continue;
        // A glyph without a unicode list is treated as having a single code point.
        const int32_t count = g->unicodeList != nullptr ? g->unicode : 1;
        for (int32_t k = 0; k < count; k++) {
          const int32_t u = g->GetUnicode(k);
          if (u == 0xFFFF) continue;
          if (symbol ? (u >= 0xF020 && u <= 0xF0FF) : UnicodeToCp1252(char32_t(u)) >= 0) {
            measure(g);
            break;
          }
        }
      }
    }
  } else {
    if (font.cells == nullptr || font.cells->count == 0) return;
    // In cell mode, cells 32 up to the smaller of the cell count and 255 are measured.
    for (int32_t c = 32; c <= std::min(font.cells->count, 255); c++) measure(font.GetCellGlyph(c));
  }
  // For example, ascent 900 and descent 250 give win values 900 and -250, the same hhea ascender
  // and descender, and an hhea line gap of RoundHalfDown(24.7), which is 25.
  m_values[3] = ascent;
  m_values[4] = -descent;
  m_values[6] = m_values[4];
  m_values[5] = m_values[3];
  // Both line gaps from the ascent plus the descent as shown (negative).
  m_values[7] = RoundHalfDown(0.038 * (m_values[3] + m_values[4]));
  PS_HINTING& h = font.hinting_sets.masters[0];
  // Measuring master 0 overwrites its hinting values. The kept ascender and descender and the
  // modified state are restored, so only the page fields change.
  const int32_t keptAscender = h.ascender, keptDescender = h.descender;
  const int32_t modified = font.modified;
  font.MeasureVerticalMetrics(0, 3);
  m_values[0] = h.ascender;
  m_values[1] = h.descender;
  h.ascender = keptAscender;
  h.descender = keptDescender;
  font.SetModified(modified);
  // With the same numbers, the typo line gap is RoundHalfDown(48.75), which is 49.
  m_values[2] = RoundHalfDown(0.075 * (m_values[3] + m_values[4]));
}

void CTTO_VMetrics::OnRecalculate() {
  if (m_font == nullptr) return;
  // The fields not measured keep what is typed in them.
  UpdateData(TRUE);
  Recalculate();
  m_mode = 1;
  UpdateData(FALSE);
  EnableCustomArea();
}

void CTTO_VMetrics::OnRecalcStrikeout() {
  if (m_font == nullptr || !UpdateData(TRUE)) return;
  const int32_t upm = m_font->pending_upm > 0 ? m_font->pending_upm : m_font->info.upm;
  // For example, with an em of 1000 the strikeout size is 50 and its position 250.
  m_values[9] = RoundHalfDown(upm * 0.05);
  m_values[8] = RoundHalfDown(upm * 0.25);
  UpdateData(FALSE);
}

void CTTO_VMetrics::OnScaleClicked() {
  if (m_font == nullptr) return;
  CWnd* box = GetDlgItem(kScale);
  const int32_t on = box != nullptr && box->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (on == ScaleSwitch()) return;
  if (!UpdateData(TRUE)) {
    if (box != nullptr) box->SendMessage(BM_SETCHECK, ScaleSwitch() ? BST_CHECKED : BST_UNCHECKED, 0);
    return;
  }
  // Values are stored with the old scale and then shown again with the new one, so untouched
  // fields stay as stored.
  ControlsToFont();
  ScaleSwitch() = on;
  FontToControls();
  UpdateData(FALSE);
}

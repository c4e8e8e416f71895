#include "dialogs/options/option_bindings.h"

#include <algorithm>
#include <cstring>

#include "model/text/escape_text.h"
#include "platform/core/text.h"

namespace {

using C = BindControl;
using V = BindConversion;

constexpr int32_t kMin32 = INT32_MIN;
constexpr int32_t kMax32 = INT32_MAX;
// Tenths of a percent in 32 bits: the whole percent shown stays within this.
constexpr int32_t kPercentMost = 214748364;

// Page ids.
constexpr int32_t kGeneral = 60443;
constexpr int32_t kSave = 60421;
constexpr int32_t kEps = 60424;
constexpr int32_t kMultipleMaster = 60431;
constexpr int32_t kDimensions = 60426;
constexpr int32_t kTracking = 60430;
constexpr int32_t kSignature = 60444;
constexpr int32_t kFonts = 60458;

OPTION_BINDING Check(int32_t page, int32_t control, const char* key, V conversion = V::Plain, uint32_t bit = 0) {
  return {page, control, key, C::Check, conversion, bit, 0, 1, kMin32, kMax32, 0};
}
OPTION_BINDING Number(int32_t page, int32_t control, const char* key, int32_t lo, int32_t hi, uint32_t name,
                      V conversion = V::Plain, int32_t clampLo = kMin32, int32_t clampHi = kMax32) {
  return {page, control, key, C::Number, conversion, 0, lo, hi, clampLo, clampHi, name};
}
OPTION_BINDING Text(int32_t page, int32_t control, const char* key, C kind = C::Text) {
  return {page, control, key, kind, V::Plain, 0, 0, 0, kMin32, kMax32, 0};
}

std::vector<OPTION_BINDING> BuildTable() {
  return {
      // General options.
      Check(kGeneral, 1574, "UnicodeStrings"),
      Check(kGeneral, 1575, "OpenOutput"),
      Text(kGeneral, 1865, "FileOpenSample", C::Escaped),
      // Open and save: the box is on only while autosave is on with a
      // positive number of minutes (the page's own code).
      Check(kSave, 1800, "AutoSave", V::Special),
      Number(kSave, 1801, "AutoSaveTick", kMin32, kMax32, 64800, V::Plain, kMin32, 1000),
      Check(kSave, 1573, "Backup"),
      // EPS and bitmap background.
      Check(kEps, 1742, "EditScaleEPS"),
      Number(kEps, 2082, "BitmapSize", 0, kMax32, 64801, V::Plain, 10, 3000),
      // Multiple master (a change is told to the main frame).
      Check(kMultipleMaster, 1575, "MMExtrapolation"),
      // Glyph window dimensions: the 16-bit options take only 16-bit values.
      Number(kDimensions, 1003, "FitAscender", -kPercentMost, kPercentMost, 64802, V::PercentX10),
      Number(kDimensions, 1004, "FitDescender", -kPercentMost, kPercentMost, 64803, V::PercentX10),
      Number(kDimensions, 1005, "DuplicateX", INT16_MIN, INT16_MAX, 64804),
      Number(kDimensions, 1006, "DuplicateY", INT16_MIN, INT16_MAX, 64805),
      Number(kDimensions, 1008, "PasteX", INT16_MIN, INT16_MAX, 64806),
      Number(kDimensions, 1009, "PasteY", INT16_MIN, INT16_MAX, 64807),
      Number(kDimensions, 1001, "EditGridX", INT16_MIN, INT16_MAX, 64808, V::Plain, 1, INT16_MAX),
      Number(kDimensions, 1002, "EditGridY", INT16_MIN, INT16_MAX, 64809, V::Plain, 1, INT16_MAX),
      Number(kDimensions, 1010, "EditHitDistance", kMin32, kMax32, 64810, V::Plain, 1, 50),
      Number(kDimensions, 1011, "Shift10", kMin32, kMax32, 64811, V::Plain, 0, kMax32),
      // Tracking: three bits of a 16-bit word and a distance in tenths of a
      // percent.
      Check(kTracking, 1570, "TrackingMode", V::Bit, 0x1),
      Number(kTracking, 1007, "TrackingDistance", 0, kPercentMost, 64812, V::PercentX10),
      Check(kTracking, 1571, "TrackingMode", V::Bit, 0x2),
      Check(kTracking, 1572, "TrackingMode", V::Bit, 0x4),
      // Digital signature (the password is held for the run only, by the
      // page's own code; it is no stored option).
      Check(kSignature, 2141, "DSIG_Use"),
      Text(kSignature, 2142, "DSIG_SertPath"),
      Text(kSignature, 1473, "DSIG_KeyPath"),
      {kSignature, 2146, "DSIG_Digest", C::DropList, V::IndexPlusOne, 0, 0, 1, 1, 2, 0},
      Check(kSignature, 2145, "DSIG_TimeStamp"),
      // User-interface fonts: the editors' and output panel's families (only
      // a confirmed choice is stored), and four display fonts, each a name
      // (its field) and a size in tenths of a point (its button).
      {kFonts, 2249, "MacroFontName", C::FontList, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2250, "OutputFontName", C::FontList, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2317, "FontRulerName", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2318, "FontRulerSize", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2319, "FontPanelName", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2320, "FontPanelSize", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2323, "FontSmallName", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2324, "FontSmallSize", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2321, "FontTableName", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
      {kFonts, 2322, "FontTableSize", C::FontChoice, V::Special, 0, 0, 0, kMin32, kMax32, 0},
  };
}

const OPTIONS::Key* IntKey(const char* key) {
  const OPTIONS::Key* k = OPTIONS::FindKey(key);
  if (k == nullptr) return nullptr;
  switch (k->kind) {
    case OPTIONS::Kind::Int32:
    case OPTIONS::Kind::Color:
    case OPTIONS::Kind::Int16:
    case OPTIONS::Kind::UInt16:
    case OPTIONS::Kind::UInt8: return k;
    default: return nullptr;
  }
}

int32_t Clamp(const OPTION_BINDING& row, int64_t v) {
  return int32_t(std::clamp<int64_t>(v, row.clampLo, row.clampHi));
}

}  // namespace

const std::vector<OPTION_BINDING>& OptionBindings() {
  static const std::vector<OPTION_BINDING> table = BuildTable();
  return table;
}

std::vector<const OPTION_BINDING*> PageBindings(int32_t page) {
  std::vector<const OPTION_BINDING*> rows;
  for (const OPTION_BINDING& row : OptionBindings())
    if (row.page == page) rows.push_back(&row);
  return rows;
}

bool ReadIntOption(OPTIONS& options, const char* key, int64_t* value) {
  const OPTIONS::Key* k = IntKey(key);
  if (k == nullptr) return false;
  void* field = k->field(options);
  switch (k->kind) {
    case OPTIONS::Kind::Int16: *value = *static_cast<int16_t*>(field); break;
    case OPTIONS::Kind::UInt16: *value = *static_cast<uint16_t*>(field); break;
    case OPTIONS::Kind::UInt8: *value = *static_cast<uint8_t*>(field); break;
    default: *value = *static_cast<int32_t*>(field); break;
  }
  return true;
}

bool WriteIntOption(OPTIONS& options, const char* key, int64_t value) {
  const OPTIONS::Key* k = IntKey(key);
  if (k == nullptr) return false;
  void* field = k->field(options);
  switch (k->kind) {
    case OPTIONS::Kind::Int16: *static_cast<int16_t*>(field) = int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); break;
    case OPTIONS::Kind::UInt16: *static_cast<uint16_t*>(field) = uint16_t(std::clamp<int64_t>(value, 0, UINT16_MAX)); break;
    case OPTIONS::Kind::UInt8: *static_cast<uint8_t*>(field) = uint8_t(std::clamp<int64_t>(value, 0, UINT8_MAX)); break;
    default: *static_cast<int32_t*>(field) = int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); break;
  }
  return true;
}

bool ReadTextOption(OPTIONS& options, const char* key, std::string* text) {
  const OPTIONS::Key* k = OPTIONS::FindKey(key);
  if (k == nullptr || k->kind != OPTIONS::Kind::Text) return false;
  const char* field = static_cast<const char*>(k->field(options));
  *text = std::string(field, strnlen(field, k->size));
  return true;
}

bool WriteTextOption(OPTIONS& options, const char* key, const std::string& text) {
  const OPTIONS::Key* k = OPTIONS::FindKey(key);
  if (k == nullptr || k->kind != OPTIONS::Kind::Text || k->size == 0) return false;
  char* field = static_cast<char*>(k->field(options));
  std::memset(field, 0, k->size);
  std::memcpy(field, text.data(), std::min<size_t>(text.size(), k->size - 1));
  return true;
}

int32_t OptionToControl(const OPTION_BINDING& row, OPTIONS& options) {
  int64_t v = 0;
  if (!ReadIntOption(options, row.key, &v)) return 0;
  switch (row.conversion) {
    case V::Bit: return (uint64_t(v) & row.bit) != 0;
    case V::Inverted: return v == 0;
    case V::PercentX10: return int32_t(v / 10);
    case V::IndexPlusOne: return std::clamp<int32_t>(int32_t(v) - 1, row.lo, row.hi);
    default: return row.kind == C::Check ? v != 0 : int32_t(v);
  }
}

void ControlToOption(const OPTION_BINDING& row, OPTIONS& options, int32_t value) {
  int64_t v = 0;
  if (!ReadIntOption(options, row.key, &v)) return;
  switch (row.conversion) {
    case V::Bit: v = value ? (v | row.bit) : (v & ~int64_t(row.bit)); break;
    case V::Inverted: v = value ? 0 : 1; break;
    case V::PercentX10: v = Clamp(row, int64_t(value) * 10); break;
    case V::IndexPlusOne: v = Clamp(row, int64_t(value) + 1); break;
    default: v = row.kind == C::Check ? (value != 0) : Clamp(row, value); break;
  }
  WriteIntOption(options, row.key, v);
}

std::string OptionToText(const OPTION_BINDING& row, OPTIONS& options) {
  std::string stored;
  if (!ReadTextOption(options, row.key, &stored)) return {};
  if (row.kind != C::Escaped) return stored;
  // At most 512 characters come back from the escaped form.
  std::u16string wide(513, u'\0');
  const int32_t n = UnescapeText(stored.c_str(), wide.data(), 512);
  wide.resize(size_t(std::clamp<int32_t>(n, 0, 512)));
  return Utf16ToCp1252(wide);
}

void TextToOption(const OPTION_BINDING& row, OPTIONS& options, const std::string& text) {
  if (row.kind != C::Escaped) {
    WriteTextOption(options, row.key, text);
    return;
  }
  const OPTIONS::Key* k = OPTIONS::FindKey(row.key);
  if (k == nullptr || k->kind != OPTIONS::Kind::Text) return;
  std::u16string wide = Cp1252ToUtf16(text.substr(0, 512));
  std::string escaped(k->size, '\0');
  EscapeText(wide.c_str(), escaped.data(), int32_t(k->size));
  WriteTextOption(options, row.key, std::string(escaped.c_str()));
}

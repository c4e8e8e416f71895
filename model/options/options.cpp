/*
 * Holds the program options as one OPTIONS object whose fields are described by a key table built
 * from the macro list in option_list.h. BuildKeys turns each list entry into a Key with a name, a
 * storage kind, flags and an accessor that returns the field's address, and Keys builds that table
 * once. Init expands the same list again to assign the defaults. Load, Save and Assign walk the
 * table and switch on the kind to convert each field to or from the profile's integers and texts.
 * Assign also copies a fixed set of fields by name, and Load ends by clamping two values. Load and
 * Save without an argument use the profile given to SetOptionsProfile and do nothing until one is
 * set.
 */
#include "model/options/options.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "model/options/options_profile.h"
#include "platform/core/folders.h"

namespace {

// The profile used by the argument-less Load and Save; while it is null, those calls do nothing.
OptionsProfile* installedProfile = nullptr;

using Kind = OPTIONS::Kind;

// Copies at most size - 1 bytes and always terminates, so with size 4, "abcdef" is stored as
// "abc". The size must be at least 1.
void SetText(char* field, uint32_t size, std::string_view text) {
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

// The length is bounded by size, so a full field with no terminator is still read within its
// buffer.
std::string_view TextOf(const char* field, uint32_t size) { return std::string_view(field, strnlen(field, size)); }

// Appends '/' unless the text is empty or already ends in one: "fonts" in a buffer of 8 becomes
// "fonts/".
void EndWithSlash(char* field, uint32_t size) {
  size_t n = strnlen(field, size);
  if (n == 0 || field[n - 1] == '/') return;
  if (n + 1 < size) {
    field[n] = '/';
    field[n + 1] = 0;
  } else {
    field[n - 1] = '/';  // a path at the buffer's limit loses its last byte to the slash
  }
}

// A real to a scaled 32-bit integer, truncated toward zero; values beyond
// the 32-bit range are clamped and a NaN writes 0 (the conversion of such a
// value is undefined in C++).
int32_t Scaled(double value, double factor) {
  // Truncates rather than rounds: 1.2345 times 1000 gives 1234, and -0.0015 times 1000 gives -1.
  double v = std::trunc(value * factor);
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// "%.2f" without the C locale: a comma never becomes the decimal separator.
std::string TwoDecimals(double value) {
  if (!std::isfinite(value)) value = 0;
  char buf[64];
  // Fixed format with two decimals, so 2.5 gives "2.50"; any error code from to_chars falls back
  // to "0.00".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  return ec == std::errc() ? std::string(buf, end) : std::string("0.00");
}

// The leading decimal number of a text, commas read as points; nothing for a
// text without a finite number.
std::optional<double> ParseDecimal(std::string text) {
  for (char& c : text)
    if (c == ',') c = '.';
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // from_chars takes no leading plus sign, so it is skipped here; a minus sign is read by
  // from_chars itself.
  if (i < text.size() && text[i] == '+') ++i;
  double v = 0;
  // Fixed format only: no exponent is read and trailing text is ignored, so " 3,5 cm" gives 3.5.
  auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::fixed);
  if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Defines each QV_ macro to push one Key and expands option_list.h, so the table follows the
// list's order.
std::vector<OPTIONS::Key> BuildKeys() {
  std::vector<OPTIONS::Key> keys;
  using O = OPTIONS;
  constexpr uint8_t kKeptWhenEmpty = O::kKeptWhenEmpty;
  constexpr uint8_t kEmptiedWhenEmpty = O::kEmptiedWhenEmpty;
  constexpr uint8_t kWrittenWhenNotEmpty = O::kWrittenWhenNotEmpty;
  constexpr uint8_t kKeptOnImport = O::kKeptOnImport;
// A captureless lambda, turned into a plain function pointer by the unary plus, that returns the
// address of the named member of a given OPTIONS.
#define FIELD(expr) +[](OPTIONS& o) -> void* { return &o.expr; }
#define QV_INT(n, d) keys.push_back({#n, Kind::Int32, 0, FIELD(n), 0, int64_t(d), 0, nullptr});
#define QV_COLOR(n, d) keys.push_back({#n, Kind::Color, 0, FIELD(n), 0, int64_t(d), 0, nullptr});
#define QV_INT16(n, d) keys.push_back({#n, Kind::Int16, 0, FIELD(n), 0, int64_t(d), 0, nullptr});
#define QV_UINT16(n, d) keys.push_back({#n, Kind::UInt16, 0, FIELD(n), 0, int64_t(d), 0, nullptr});
#define QV_UINT8(n, d) keys.push_back({#n, Kind::UInt8, 0, FIELD(n), 0, int64_t(d), 0, nullptr});
#define QV_REAL_X10000(n, d) keys.push_back({#n, Kind::RealX10000, 0, FIELD(n), 0, 0, double(d), nullptr});
#define QV_REAL_X1000(n, d) keys.push_back({#n, Kind::RealX1000, 0, FIELD(n), 0, 0, double(d), nullptr});
#define QV_REAL_TEXT(n, d) keys.push_back({#n, Kind::RealText, 0, FIELD(n), 0, 0, double(d), nullptr});
#define QV_TEXT(n, size, d, flags) \
  keys.push_back({#n, Kind::Text, uint8_t(flags), FIELD(n), size, 0, 0, d});
// Folder keys use 2048-byte buffers and are kept when empty, kept on import and given a trailing
// slash on load.
#define QV_FOLDER(n, d)                                                                                \
  keys.push_back({#n, Kind::Text, uint8_t(O::kKeptWhenEmpty | O::kKeptOnImport | O::kFolder), FIELD(n), \
                  2048, 0, 0, nullptr});
#define QV_CUSTOM_DICT(n) keys.push_back({#n, Kind::CustomDict, 0, FIELD(n), 0, 0, 0, nullptr});
// Expands to sixteen Int32 keys, four for each mode from 0 to 3, named with the mode digit and
// defaulting to 1, 0, 1, 0.
#define QV_METRICS_PANELS(n)                                                                       \
  {                                                                                                \
    static const char* const names[4][4] = {                                                       \
        {"MetricsBottomBar0", "MetricsShowTable0", "MetricsShowBar0", "MetricsBarExpanded0"},     \
        {"MetricsBottomBar1", "MetricsShowTable1", "MetricsShowBar1", "MetricsBarExpanded1"},     \
        {"MetricsBottomBar2", "MetricsShowTable2", "MetricsShowBar2", "MetricsBarExpanded2"},     \
        {"MetricsBottomBar3", "MetricsShowTable3", "MetricsShowBar3", "MetricsBarExpanded3"}};    \
    static void* (*const fields[4][4])(OPTIONS&) = {                                               \
        {FIELD(n[0].BottomBar), FIELD(n[0].ShowTable), FIELD(n[0].ShowBar), FIELD(n[0].BarExpanded)}, \
        {FIELD(n[1].BottomBar), FIELD(n[1].ShowTable), FIELD(n[1].ShowBar), FIELD(n[1].BarExpanded)}, \
        {FIELD(n[2].BottomBar), FIELD(n[2].ShowTable), FIELD(n[2].ShowBar), FIELD(n[2].BarExpanded)}, \
        {FIELD(n[3].BottomBar), FIELD(n[3].ShowTable), FIELD(n[3].ShowBar), FIELD(n[3].BarExpanded)}}; \
    static const int64_t defaults[4] = {1, 0, 1, 0};                                               \
    for (int mode = 0; mode < 4; ++mode)                                                           \
      for (int k = 0; k < 4; ++k)                                                                  \
        keys.push_back({names[mode][k], Kind::Int32, 0, fields[mode][k], 0, defaults[k], 0, nullptr}); \
  }
#include "model/options/option_list.h"
#undef FIELD
  return keys;
}

// Equality that ignores case for ASCII letters only; bytes outside A to Z are compared as they
// are.
bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void SetOptionsProfile(OptionsProfile* profile) { installedProfile = profile; }
OptionsProfile* GetOptionsProfile() { return installedProfile; }

const std::vector<OPTIONS::Key>& OPTIONS::Keys() {
  // Built once, on first use. The accessors take the object as an argument, so one table serves
  // every OPTIONS.
  static const std::vector<Key> keys = BuildKeys();
  return keys;
}

const OPTIONS::Key* OPTIONS::FindKey(std::string_view name) {
  // An exact, case-sensitive match, unlike IsKeptOnImport, which uses SameKey.
  for (const Key& k : Keys())
    if (name == k.name) return &k;
  return nullptr;
}

bool OPTIONS::IsKeptOnImport(std::string_view name) {
  // The signing password is no stored option at all; an options file that
  // names it does not set it either.
  if (SameKey(name, "DSIG_Password")) return true;
  // Any key whose flags include kKeptOnImport counts, and that includes every folder key.
  for (const Key& k : Keys())
    if ((k.flags & kKeptOnImport) && SameKey(name, k.name)) return true;
  return false;
}

OPTIONS::OPTIONS() { Init(); }

OPTIONS::~OPTIONS() {
  // Do not leave the password behind in freed memory.
  volatile char* p = DSIG_Password;
  // Writes through a volatile pointer may not be left out, so the zeroing happens even though the
  // object is about to end.
  for (size_t i = 0; i < sizeof DSIG_Password; ++i) p[i] = 0;
}

// Copy construction goes through Assign without Init; Assign sets every field in the key table and
// the fixed set copied by name.
OPTIONS::OPTIONS(const OPTIONS& other) { Assign(other); }

OPTIONS& OPTIONS::operator=(const OPTIONS& other) { return Assign(other); }

// Redefines each QV_ macro as an assignment of its default and expands the list again, so the
// list's defaults come from option_list.h.
void OPTIONS::Init() {
#define QV_INT(n, d) n = int32_t(d);
#define QV_COLOR(n, d) n = int32_t(d);
#define QV_INT16(n, d) n = int16_t(d);
#define QV_UINT16(n, d) n = uint16_t(d);
#define QV_UINT8(n, d) n = uint8_t(d);
#define QV_REAL_X10000(n, d) n = d;
#define QV_REAL_X1000(n, d) n = d;
#define QV_REAL_TEXT(n, d) n = d;
#define QV_TEXT(n, size, d, flags) SetText(n, size, d);
#define QV_FOLDER(n, d) SetText(n, sizeof n, d);
#define QV_CUSTOM_DICT(n) n.reset();
#define QV_METRICS_PANELS(n) \
  for (METRICS_PANEL_STATE & s : n) s = {1, 0, 1, 0};
#include "model/options/option_list.h"

  // These fields get fixed values after the list's defaults, and Assign copies each of them by
  // name.
  TracingAvailable = 1;
  ATMAvailable = 0;  // there is no Adobe Type Manager on this system
  SigningAvailable = 1;
  Windows4OrLater = 1;
  ToolbarsInMainFrame = 1;
  FlipReversesContours = 1;
  HGuideSlant = 0;
  VGuideSlant = 0;
  PropertyPanelKeepPage = 1;
  VudoVudezTolerance = 3;
  subToolsInPanel = 1;
  TTEKeepSymbolCodes = 0;
  SetText(FontSmallestName, sizeof FontSmallestName, "Small Fonts");
  FontSmallestSize = 60;
  std::memset(DSIG_Password, 0, sizeof DSIG_Password);
}

OPTIONS& OPTIONS::Assign(const OPTIONS& other) {
  // Self-assignment returns at once, so the memcpy calls below never copy a buffer onto itself.
  if (this == &other) return *this;
  for (const Key& k : Keys()) {
    void* to = k.field(*this);
    // The accessors take a non-const OPTIONS; other is only read through the pointer they return.
    const void* from = k.field(const_cast<OPTIONS&>(other));
    switch (k.kind) {
      case Kind::Int32:
      case Kind::Color: *static_cast<int32_t*>(to) = *static_cast<const int32_t*>(from); break;
      case Kind::Int16: *static_cast<int16_t*>(to) = *static_cast<const int16_t*>(from); break;
      case Kind::UInt16: *static_cast<uint16_t*>(to) = *static_cast<const uint16_t*>(from); break;
      case Kind::UInt8: *static_cast<uint8_t*>(to) = *static_cast<const uint8_t*>(from); break;
      case Kind::RealX10000:
      case Kind::RealX1000:
      case Kind::RealText: *static_cast<double*>(to) = *static_cast<const double*>(from); break;
      // Copies the whole buffer of k.size bytes, including the terminator and any bytes after it.
      case Kind::Text: std::memcpy(to, from, k.size); break;
      case Kind::CustomDict: {
        const auto& src = *static_cast<const std::optional<std::string>*>(from);
        auto& dst = *static_cast<std::optional<std::string>*>(to);
        // An empty dictionary text is copied as no dictionary, so the copy's Save writes "*" for
        // it.
        if (src && !src->empty())
          dst = *src;
        else
          dst.reset();
        break;
      }
    }
  }
  TracingAvailable = other.TracingAvailable;
  ATMAvailable = other.ATMAvailable;
  SigningAvailable = other.SigningAvailable;
  Windows4OrLater = other.Windows4OrLater;
  ToolbarsInMainFrame = other.ToolbarsInMainFrame;
  FlipReversesContours = other.FlipReversesContours;
  HGuideSlant = other.HGuideSlant;
  VGuideSlant = other.VGuideSlant;
  PropertyPanelKeepPage = other.PropertyPanelKeepPage;
  VudoVudezTolerance = other.VudoVudezTolerance;
  subToolsInPanel = other.subToolsInPanel;
  TTEKeepSymbolCodes = other.TTEKeepSymbolCodes;
  std::memcpy(FontSmallestName, other.FontSmallestName, sizeof FontSmallestName);
  FontSmallestSize = other.FontSmallestSize;
  std::memcpy(DSIG_Password, other.DSIG_Password, sizeof DSIG_Password);
  return *this;
}

void OPTIONS::Load() {
  if (installedProfile) Load(*installedProfile);
}

void OPTIONS::Save() {
  if (installedProfile) Save(*installedProfile);
}

void OPTIONS::Load(OptionsProfile& profile) {
  for (const Key& k : Keys()) {
    void* field = k.field(*this);
    switch (k.kind) {
      case Kind::Int32:
      case Kind::Color: {
        auto& f = *static_cast<int32_t*>(field);
        // The current value is passed as the default, so a name missing from the profile leaves
        // the field unchanged.
        f = profile.GetOptionInt(k.name, f);
        break;
      }
      case Kind::Int16: {
        auto& f = *static_cast<int16_t*>(field);
        // Keeps the low 16 bits: a stored 70000 becomes 4464, and 65535 becomes -1.
        f = int16_t(uint16_t(uint32_t(profile.GetOptionInt(k.name, f))));
        break;
      }
      case Kind::UInt16: {
        auto& f = *static_cast<uint16_t*>(field);
        f = uint16_t(uint32_t(profile.GetOptionInt(k.name, f)));
        break;
      }
      case Kind::UInt8: {
        auto& f = *static_cast<uint8_t*>(field);
        f = uint8_t(uint32_t(profile.GetOptionInt(k.name, f)));
        break;
      }
      case Kind::RealX10000:
      case Kind::RealX1000: {
        double factor = k.kind == Kind::RealX10000 ? 10000.0 : 1000.0;
        auto& f = *static_cast<double*>(field);
        // The current real, scaled, is the default, and the integer read is scaled back: with
        // RealX1000, a stored 1234 gives 1.234.
        f = profile.GetOptionInt(k.name, Scaled(f, factor)) / factor;
        break;
      }
      case Kind::RealText: {
        // With an empty default, a missing or empty entry, or a text with no leading number,
        // leaves the field as it was.
        std::string text = profile.GetOptionString(k.name, "");
        if (!text.empty())
          if (std::optional<double> v = ParseDecimal(text)) *static_cast<double*>(field) = *v;
        break;
      }
      case Kind::Text: {
        char* f = static_cast<char*>(field);
        std::string text = profile.GetOptionString(k.name, TextOf(f, k.size));
        // An empty text keeps the old buffer unless the key has kEmptiedWhenEmpty; a longer text
        // is cut to k.size - 1 bytes.
        if (!text.empty() || (k.flags & kEmptiedWhenEmpty)) SetText(f, k.size, text);
        if (k.flags & kFolder) EndWithSlash(f, k.size);
        break;
      }
      case Kind::CustomDict: {
        auto& f = *static_cast<std::optional<std::string>*>(field);
        std::string text = profile.GetOptionString(k.name, f ? std::string_view(*f) : std::string_view());
        // Capped at 32767 bytes. The text "*" means no dictionary, matching what Save writes when
        // there is none.
        if (text.size() > 32767) text.resize(32767);
        if (text == "*")
          f.reset();
        else
          f = std::move(text);
        break;
      }
    }
  }
  // Clamps applied after every key is read: PreviewListWidth is at least 20, and bit 3 of
  // PaintStyleEx is always cleared.
  if (PreviewListWidth < 20) PreviewListWidth = 20;
  PaintStyleEx &= ~int32_t(8);
}

void OPTIONS::Save(OptionsProfile& profile) {
  for (const Key& k : Keys()) {
    void* field = k.field(*this);
    switch (k.kind) {
      case Kind::Int32:
      case Kind::Color: profile.WriteOptionInt(k.name, *static_cast<int32_t*>(field)); break;
      case Kind::Int16: profile.WriteOptionInt(k.name, *static_cast<int16_t*>(field)); break;
      case Kind::UInt16: profile.WriteOptionInt(k.name, *static_cast<uint16_t*>(field)); break;
      case Kind::UInt8: profile.WriteOptionInt(k.name, *static_cast<uint8_t*>(field)); break;
      // The scaled kinds are written as truncated integers, so 1.23456 written as RealX1000 stores
      // 1234 and loads back as 1.234.
      case Kind::RealX10000: profile.WriteOptionInt(k.name, Scaled(*static_cast<double*>(field), 10000.0)); break;
      case Kind::RealX1000: profile.WriteOptionInt(k.name, Scaled(*static_cast<double*>(field), 1000.0)); break;
      // Written with two decimals and a point, so 3.14159 is stored as "3.14".
      case Kind::RealText: profile.WriteOptionString(k.name, TwoDecimals(*static_cast<double*>(field))); break;
      case Kind::Text: {
        std::string_view text = TextOf(static_cast<char*>(field), k.size);
        // An empty text of a key with kWrittenWhenNotEmpty is not written at all; other keys write
        // empty texts too.
        if (!text.empty() || !(k.flags & kWrittenWhenNotEmpty)) profile.WriteOptionString(k.name, text);
        break;
      }
      case Kind::CustomDict: {
        const auto& f = *static_cast<std::optional<std::string>*>(field);
        // No dictionary is written as "*", which Load turns back into none.
        profile.WriteOptionString(k.name, f ? std::string_view(*f) : std::string_view("*"));
        break;
      }
    }
  }
  profile.OptionsWritten();
}

// One process-wide OPTIONS, built with the defaults on the first call; nothing is loaded here.
OPTIONS& GlobalOptions() {
  static OPTIONS options;
  return options;
}

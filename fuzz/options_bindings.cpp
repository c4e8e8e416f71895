// The Options dialog's binding conversions on options read from hostile
// files: every bound key shows a value its control can hold (check boxes,
// the option trees' and check lists' items 0 or 1, list indexes in range,
// colours in 24 bits), and what the control gives back is stored whole, in
// the key's range, changing only the bits the row owns, and shows the same
// again; texts come back unchanged after one round.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/app_profile.h"
#include "dialogs/options/option_bindings.h"
#include "model/options/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static AppProfile app("/nonexistent-fuzz-folder/");
  app.ImportOptionsText(std::string_view(reinterpret_cast<const char*>(data), size));
  OPTIONS o;
  o.Load(app);
  app.ClearImportedOptions();
  for (const OPTION_BINDING& row : OptionBindings()) {
    std::string stored;
    if (ReadTextOption(o, row.key, &stored)) {
      // A font name or a path: stored whole within its field.
      if (row.kind != BindControl::Text && row.kind != BindControl::Escaped) continue;
      const std::string shown = OptionToText(row, o);
      TextToOption(row, o, shown);
      const std::string again = OptionToText(row, o);
      TextToOption(row, o, again);
      if (OptionToText(row, o) != again) std::abort();
      continue;
    }
    int64_t before = 0, after = 0;
    if (!ReadIntOption(o, row.key, &before)) {
      // A fractional option (the tracer's curve fit) is its page's own.
      if (row.conversion == BindConversion::Special) continue;
      std::abort();
    }
    const int32_t shown = OptionToControl(row, o);
    const bool box = row.kind == BindControl::Check || row.kind == BindControl::TreeItem || row.kind == BindControl::ListItem;
    if (box && shown != 0 && shown != 1) std::abort();
    if (row.kind == BindControl::DropList && row.hi > row.lo && (shown < row.lo || shown > row.hi)) std::abort();
    if (row.kind == BindControl::Color && (shown < 0 || shown > 0xFFFFFF)) std::abort();
    if (row.conversion == BindConversion::Special) continue;
    ControlToOption(row, o, shown);
    if (!ReadIntOption(o, row.key, &after)) std::abort();
    const int64_t bit = row.bit;
    const auto othersKept = [&](int64_t mask) { return (after & ~mask) == (before & ~mask); };
    bool good = true;
    switch (row.conversion) {
      case BindConversion::Bit:
      case BindConversion::WordBit:
      case BindConversion::WordAnyBit: good = othersKept(bit) && ((after & bit) != 0) == (shown != 0); break;
      case BindConversion::InvertedBit: good = othersKept(bit) && ((after & bit) == 0) == (shown != 0); break;
      case BindConversion::HighFlag:
        good = (after & 0xFFFFFF) == (before & 0xFFFFFF) && (after & ~int64_t(0xFFFFFF) & ~bit) == 0 &&
               ((after & bit) != 0) == (shown != 0);
        break;
      case BindConversion::Low24: good = othersKept(0xFFFFFF) && (after & 0xFFFFFF) == shown; break;
      case BindConversion::LowByte: good = othersKept(0xFF) && (after & 0xFF) == shown; break;
      case BindConversion::EqualsOne: good = after == shown; break;
      case BindConversion::Inverted: good = after == (before != 0 ? 1 : 0); break;
      case BindConversion::Plain:
        if (box) good = after == (before != 0);
        else if (row.kind == BindControl::Color) good = after == shown;
        else if (row.kind == BindControl::DropList) good = row.hi <= row.lo || (after >= row.lo && after <= row.hi);
        else good = after >= row.clampLo && after <= row.clampHi;
        break;
      default: good = after >= row.clampLo && after <= row.clampHi; break;
    }
    if (!good) std::abort();
    // What was stored shows the same again (numbers may have been brought
    // into their range).
    if (row.kind != BindControl::Number && OptionToControl(row, o) != shown) std::abort();
  }
  return 0;
}

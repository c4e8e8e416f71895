// The Options dialog's binding conversions on options read from hostile
// files: every bound key shows a value its control can hold, and what the
// control gives back is stored whole, in the key's range, leaving the other
// bits of a bit word alone; texts come back unchanged after one round.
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
    if (!ReadIntOption(o, row.key, &before)) std::abort();
    const int32_t shown = OptionToControl(row, o);
    if (row.kind == BindControl::Check && shown != 0 && shown != 1) std::abort();
    if (row.kind == BindControl::DropList && (shown < row.lo || shown > row.hi)) std::abort();
    if (row.conversion == BindConversion::Special) continue;
    ControlToOption(row, o, shown);
    if (!ReadIntOption(o, row.key, &after)) std::abort();
    switch (row.conversion) {
      case BindConversion::Bit:
        if ((after & ~int64_t(row.bit)) != (before & ~int64_t(row.bit)) || ((after & row.bit) != 0) != (shown != 0))
          std::abort();
        break;
      case BindConversion::Plain:
        if (row.kind == BindControl::Check ? (after != (before != 0))
                                           : (after < row.clampLo || after > row.clampHi))
          std::abort();
        break;
      default:
        if (after < row.clampLo || after > row.clampHi) std::abort();
        break;
    }
  }
  return 0;
}

// The texts of the Font Info pages on hostile bytes: XUID tokens, ppem
// range lists (read, written and read again to the same list), the gasp
// range edits driven by the bytes, which keep every list ascending, below
// 64 ranges and inside 16 bits, PCL symbol sets (whose text reads back to
// the same value) and the vendor and symbol set list files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/fontinfo/font_info_numbers.h"

namespace {

void CheckGasp(const std::vector<GASP_RANGE>& ranges) {
  if (ranges.empty() || int32_t(ranges.size()) > kMaxGaspRanges) __builtin_trap();
  for (size_t i = 1; i < ranges.size(); i++)
    if (ranges[i].ppm <= ranges[i - 1].ppm) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int32_t xuid[20] = {};
  const int32_t n = ParseXuid(text, xuid);
  if (n < 0 || n > 20) __builtin_trap();

  const std::vector<uint8_t> numbers = ParseNumberRanges(text);
  for (size_t i = 0; i < numbers.size(); i++)
    if (numbers[i] > 254 || (i > 0 && numbers[i] <= numbers[i - 1])) __builtin_trap();
  if (ParseNumberRanges(FormatNumberRanges(numbers)) != numbers) __builtin_trap();

  const uint16_t set = PclSymbolSetValue(text);
  if (set != 0 && PclSymbolSetValue(PclSymbolSetText(set)) != set) __builtin_trap();
  for (const CODED_NAME& vendor : ParseVendorList(text))
    if (vendor.code.empty() || vendor.code.size() > 4) __builtin_trap();
  for (const CODED_NAME& symbols : ParsePclSetList(text))
    if (symbols.code.size() > 4 || symbols.name.size() > 127) __builtin_trap();

  // Each pair of bytes is an edit: split, merge or a new end for a range.
  std::vector<GASP_RANGE> ranges = DefaultGaspRanges();
  for (size_t i = 0; i + 2 < size; i += 3) {
    const int32_t at = data[i + 1] % int32_t(ranges.size());
    switch (data[i] % 3) {
      case 0: SplitGaspRange(ranges, at); break;
      case 1: MergeGaspRange(ranges, at); break;
      default: SetGaspRangeEnd(ranges, at, int32_t(data[i + 2]) * 257); break;
    }
    CheckGasp(ranges);
  }
  return 0;
}

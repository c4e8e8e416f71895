/*
 * Forwards code page lookups to a service table installed at run time and held in one file-local
 * pointer. Each lookup checks both the table and its function pointer, answering -1 or null when
 * either is missing; only the range-bit lookup falls back to built-in tables.
 */
#include "formats/truetype/tt_codepage_services.h"

#include "model/data/codepage.h"

namespace {
const TT_CODEPAGE_SERVICES* installed = nullptr;
}  // namespace

// Only the pointer is kept, so the table must stay valid while lookups run; passing null
// uninstalls it.
void SetCodePageServices(const TT_CODEPAGE_SERVICES* services) { installed = services; }

int32_t FindCodePageByNumber(int32_t number) {
  return installed && installed->find_by_number ? installed->find_by_number(number) : -1;
}

int32_t GetSymbolCodePageIndex() {
  return installed && installed->symbol_index ? installed->symbol_index() : -1;
}

int32_t GetMacRomanCodePageIndex() {
  return installed && installed->mac_roman_index ? installed->mac_roman_index() : -1;
}

const CODEPAGE* LoadedCodePage(int32_t index) {
  return installed && installed->get ? installed->get(index) : nullptr;
}

const int32_t* RangeBitCodePage(int32_t number) {
  if (installed && installed->range_bit_table) return installed->range_bit_table(number);
  return BuiltInRangeTable(number);
}

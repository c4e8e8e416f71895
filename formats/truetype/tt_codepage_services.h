// What the TrueType import needs of the application's code page list, which
// files/ loads from the data folders above this layer; files/ installs the
// service (InstallCodePageServices). Without it no code page is loaded:
// FindCodePageByNumber answers -1 and RangeBitCodePage the built-in tables.
#pragma once
#include <cstdint>

class CODEPAGE;

struct TT_CODEPAGE_SERVICES {
  // The index of the loaded code page of a Windows code page number, -1.
  int32_t (*find_by_number)(int32_t number);
  // The loaded code page of an index, null past the end.
  const CODEPAGE* (*get)(int32_t index);
  // The 257-value table of OS/2 code-page position 0 to 27, null above.
  const int32_t* (*range_bit_table)(int32_t number);
  // The indexes of the loaded code pages named "MS Windows Symbol" and
  // "MacOS Roman", -1 when not loaded.
  int32_t (*symbol_index)();
  int32_t (*mac_roman_index)();
};
void SetCodePageServices(const TT_CODEPAGE_SERVICES* services);

// The index of the loaded code page named for a Windows code page number
// (1252, 1250, 1251, 1253 to 1258, 874, 932, 936, 949, 950); -1 otherwise,
// when it is not loaded or without the service.
int32_t FindCodePageByNumber(int32_t number);
// The index of the loaded "MS Windows Symbol" or "MacOS Roman" code page;
// -1 when it is not loaded or without the service.
int32_t GetSymbolCodePageIndex();
int32_t GetMacRomanCodePageIndex();
// The loaded code page of an index; null past the end or without the service.
const CODEPAGE* LoadedCodePage(int32_t index);
// The code page table of OS/2 position 0 to 27 (item 0 the bit, then the
// Unicode value of each byte): the loaded file standing in for it, else the
// built-in table; null outside 0 to 27.
const int32_t* RangeBitCodePage(int32_t number);

// The global code page list (every .cpg file of the "codepage" folders) and
// the global Unicode range list (the ranges file of the "data" folders).
#pragma once
#include <cstdint>
#include <vector>

#include "model/containers/exarray.h"
#include "model/data/codepage.h"

class FONT;

// 0 when folder (ending in '/') has no "codepage" sub-folder; else 1 after
// loading its files (one of the same name, ignoring case, is replaced in its
// place) and sorting the list.
int32_t LoadCodePages(const char* folder);
void ClearCodePages();
// Empties the list and loads SharedPathUser, ApplicationPathUser,
// SharedPathPC, ApplicationPathPC in that order (later files win).
void LoadCodePagesFromDataFolders();

int32_t GetCodePageCount();
const CODEPAGE* GetCodePage(int32_t index);
const char* GetCodePageLabel(int32_t index);
// Its name, or null past the end (the code page names for
// HINTING_PARAMS::FromOptions).
const char* GetCodePageName(int32_t index);
const int32_t* GetCodePageTable(int32_t index, int32_t lead);
// prefix 0: whole name ignoring case; 1: the first 15 characters.
int32_t FindCodePage(const char* name, int32_t prefix);
int32_t FindWindowsCodePage(int32_t number);
// Gives the TrueType import this list (FindWindowsCodePage, GetCodePage,
// GetRangeBitCodePage) through formats/' code page services. Start-up calls
// it once.
void InstallCodePageServices();
int32_t SymbolCodePageIndex();
int32_t MacRomanCodePageIndex();

// The range table of number 0 to 27: a loaded code page of the built-in's
// name (its item 0 set to the built-in bit) or the built-in table; null
// above 27.
const int32_t* GetRangeBitCodePage(int32_t number);
// The coverage test for a font given as its Unicode values (one per value
// per glyph).
int32_t FontCoversRangeBit(int32_t number, const std::vector<int32_t>& fontUnicodes, double percent);
// The same over every Unicode value of every glyph of a font; 0 for no font.
int32_t FontCoversRangeBit(int32_t number, const FONT* font, double percent);

// Reads a Unicode ranges file into the global range list (emptied first).
// 0 when it cannot be read or lacks the header.
int32_t LoadUnicodeRanges(const char* path);
// Finds the option RangesFileName in the "data" folders and loads it.
int32_t LoadUnicodeRangesFromDataFolders();
const EXARRAY<UNICODE_RANGE>& UnicodeRanges();

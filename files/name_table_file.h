// The glyph-name table's file side: finding and loading a name table file
// in the "mapping" folders of the data folders, and saving the table into
// the "mapping" folder of SharedPathUser.
#pragma once
#include <cstdint>
#include <string>

#include "model/text/nametable.h"

// Finds fileName in the "mapping" folders and reads it into table. 0 when it
// is not found or is not a name table (the reader's complaints go to
// DataFileWarnings()).
int32_t LoadNameTable(NAMETABLE& table, const char* fileName);
// The file's text: the header, then one line per named entry in code order
// and, for one code, name order ("0x%.4X", a space, "!" for an alternative,
// the name), lines ending in CR LF.
std::string FormatNameTable(const NAMETABLE& table);
// Writes the table to <SharedPathUser>mapping/<fileName> (the folder is made
// when missing; the file is replaced in one step). 1 on success.
int32_t SaveNameTable(const NAMETABLE& table, const char* fileName);
// Start-up: when the option NamesFileName is not a safe name or is not found
// in the "mapping" folders, it becomes "STANDARD.NAM". Answers whether the
// option was changed (the caller stores it in the profile).
bool SettleNamesFileName();

// The user's message for a failed read: what went wrong with which file,
// in which record and at which byte, from the texts of the string table.
#pragma once
#include <string>
#include <vector>

#include "model/base/read_error.h"

// The message for reading path that failed as error says (Windows-1252, as
// every model text; path is the file system's UTF-8 and is converted).
// Offsets are written with thousands separators.
std::string ReadErrorText(const char* path, const READ_ERROR& error);

// 18432 as "18,432": the separator is fixed, not the locale's.
std::string GroupThousands(int64_t value);

// The warning for a font that opened without some of its glyphs (a Type 1
// font whose charstrings for them were damaged), naming them.
std::string DroppedGlyphsText(const char* path, const std::vector<std::string>& names);

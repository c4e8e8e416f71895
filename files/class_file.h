// Class files on disk: the font's classes with their flags read from and
// saved to a path (class files, assistance files and class lists read; class
// files written). A failure leaves the font, or the file on disk, as it was
// and answers the user's message naming the file (and the line).
#pragma once
#include <cstdint>
#include <string>

#include "model/font/font.h"

// 0 when the file was taken; -1 with message set when it could not be read
// or is none of the three kinds.
int32_t OpenClassFile(FONT& font, const char* path, const MISSING_GLYPHS_CALLBACK& missing, std::string* message);
// 0 when saved; else the negative code of SaveFileSafely with message set.
int32_t SaveClassFile(const FONT& font, const char* path, std::string* message);

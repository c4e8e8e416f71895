// The metrics files of a multiple-master font: the binary file (.mmm),
// written from and read back into the font itself, and the text file (.amm)
// with one AFM file per master.
#pragma once
#include <cstdint>
#include <string>

class FONT;
struct READ_ERROR;

// 0 written, 1 cannot be written (the old file stays), -2 the font has no
// encoding.
int32_t WriteMMM(FONT& font, const char* path);
int32_t FormatMMM(FONT& font, const char* path, std::string& out);
// Flags: 0x01 kerning, 0x02 widths, 0x04 design space and masters, 0x08
// names and vertical metrics. The whole file is checked before the font
// changes: -1 empty, unreadable, damaged (error says where) or with another
// master count than the font's, and the font is then as it was; else 0.
int32_t ReadMMM(FONT& font, const char* path, uint32_t flags, READ_ERROR* error = nullptr);
int32_t ReadMMMBytes(FONT& font, const std::string& bytes, uint32_t flags, READ_ERROR* error = nullptr);
// The text file and, unless flag 0x4000, the per-master AFM files beside it
// ("<name less its last three characters>NN.afm"). 0 written, 1 a file
// could not be written.
int32_t WriteAMFM(FONT& font, const char* path, uint32_t flags);
std::string FormatAMFM(FONT& font, uint32_t flags);

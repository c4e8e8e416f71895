// The font files the sample panes show before they are opened: read whole
// (up to a cap), and the structure FreeType cannot name for us checked
// first, so that a failure says which table and which byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "model/base/read_error.h"

// The most bytes of a file a sample pane reads: as much as its FreeType
// budget may hold (platform/gdi/file_sample.h).
inline constexpr size_t kSampleMaxFileBytes = size_t(64) << 20;
// "the file is larger than the sample pane reads"
inline constexpr uint32_t kReasonSampleFileTooLarge = 65032;

// The whole file; 1 with error set when it cannot be read or is larger.
int32_t ReadFontSampleFile(const char* path, std::string& out, READ_ERROR* error);

// An sfnt's (or a collection's first font's) table directory: the header
// whole (else cut, where the bytes end), as many entries as it counts
// (else cut), every table inside the bytes (else cut in that table, where
// the bytes end), and head's units per em not 0 (else bad data in head at
// that field's byte). Other bytes pass: FreeType tells their format. True
// when nothing was found wrong.
bool CheckFontSampleBytes(std::span<const uint8_t> bytes, READ_ERROR* error);

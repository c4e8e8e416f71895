// A whole font to and from a native font file on disk.
//
// VFB_WRITER::WriteFont and VFB_READER::ReadFont do the work over any
// stream; these two calls are what the save and open paths use for a file.
#pragma once
#include <cstdint>

#include "model/base/read_error.h"

class FONT;
class GLYPH;
class TTF_FILE;

// A caller's visit of each glyph a read leaves in the font, made as soon as
// the glyph's records are read and its own repairs done, while it is still
// in the cache: once per glyph, in index order (empty slots and dropped
// glyphs are not visited). References to later glyphs may still be dropped
// after it, and a read that fails afterwards deletes the font.
struct VFB_GLYPH_VISIT {
  void (*visit)(FONT* font, GLYPH* glyph, int32_t index, void* context) = nullptr;
  void* context = nullptr;
};

// Results of SaveFontFile.
constexpr int32_t kSaveFontOk = 0;
constexpr int32_t kSaveFontCannotCreate = -1;  // no temporary file beside the target
constexpr int32_t kSaveFontWriteFailed = -2;   // writing or syncing the temporary file failed
constexpr int32_t kSaveFontRenameFailed = -3;  // it could not replace the target
constexpr int32_t kSaveFontReadOnly = -4;      // the target is read-only and saveFlags did not allow it
constexpr int32_t kSaveFontLinked = -5;        // the target has other hard links

// Writes the font to a temporary file in the target's folder, syncs it and
// renames it over the target in one step (SaveFileSafely, with its
// saveFlags). On any failure the temporary file is removed and the target
// is left exactly as it was. stamp is the view stamp of the file (-1 for
// none).
int32_t SaveFontFile(const char* path, FONT* font, int32_t stamp = -1, uint32_t saveFlags = 0);

// Results of ReadFontFile, as the open path reports them.
constexpr int32_t kReadFontOk = 0;
constexpr int32_t kReadFontCannotOpen = -10;  // missing, unreadable
constexpr int32_t kReadFontCorrupted = -11;   // not a font file, or a damaged one

// Reads a native font file into a new font in *font (and a second font
// found in the file into *secondFont when given). On failure nothing is
// left in either slot, and *reason, when given, says why (ReadErrorText
// makes the user's message of it). *stamp, when given, receives the kept
// view stamp. visit, when given, sees each glyph of *font as it is read.
int32_t ReadFontFile(const char* path, FONT** font, FONT** secondFont = nullptr,
                     int32_t* stamp = nullptr, READ_ERROR* reason = nullptr,
                     const VFB_GLYPH_VISIT* visit = nullptr);
// The same over a native file held in a stream (the payload a font file
// carries in its private table); offsets count from the stream's start.
int32_t ReadFontStream(TTF_FILE* stream, FONT** font, FONT** secondFont = nullptr,
                       int32_t* stamp = nullptr, READ_ERROR* reason = nullptr,
                       const VFB_GLYPH_VISIT* visit = nullptr);

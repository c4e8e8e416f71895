// The undo snapshot: the byte block one undo step keeps. It holds every part
// of one glyph that an edit can change (the glyph snapshot followed by the
// selection, mask, image, texts, anchors, notes and the other per-glyph
// values) and then the font context: the font-level values that the glyph
// window edits directly (the font guides, the alignment zones and vertical
// metrics of every master, the measurement line, the global mask).
//
// Snapshots live in memory only. They are still read as untrusted bytes:
// every count and length is checked against the bytes left, and a damaged or
// short block gives no glyph and leaves the font exactly as it was.
#pragma once

#include <cstdint>

class BYTESTREAM;
class FONT;
class GLYPH;
class READ_CURSOR;
struct READ_ERROR;

// Change bits reported by restoring a font context.
inline constexpr uint16_t UNDO_CHANGED_GUIDES = 0x08;       // font guides created, removed or different
inline constexpr uint16_t UNDO_CHANGED_MEASUREMENT = 0x10;  // the measurement line moved
inline constexpr uint16_t UNDO_CHANGED_GLOBAL_MASK = 0x20;  // the global mask created, removed or different
inline constexpr uint16_t UNDO_CHANGED_ZONES = 0x80;        // blue values, other blues or vertical metrics

// The glyph part and the font context of a glyph, as a new block (release
// it with delete[]) of *length bytes. A null glyph, or memory running out,
// gives null and length 0. The font may be null (no context is stored).
uint8_t* WriteUndoSnapshot(const FONT* font, const GLYPH* glyph, int32_t* length);

// A new glyph read from the block, with the font context written back into
// the font (when the font is given and has the master count the snapshot
// was taken with). *changes (may be null) receives the change bits. A null
// or damaged block gives null, changes 0, and leaves the font untouched;
// *error (may be null) then receives why and where (offsets count from the
// block's first byte). The caller owns the result.
GLYPH* ReadUndoSnapshot(FONT* font, const uint8_t* block, int32_t length, uint16_t* changes,
                        READ_ERROR* error = nullptr);

// The font context alone: presence byte 0 for a null font.
void WriteFontContext(const FONT* font, BYTESTREAM& stream);
// Reads a context written by WriteFontContext and stores it into the font
// (a null font reads and stores nothing). False for a damaged or short
// context, and then the font is unchanged. A context of another master
// count than the font's is read but not stored. *changes (may be null) is
// set to the bits of the values that changed.
bool ReadFontContext(FONT* font, BYTESTREAM& stream, uint16_t* changes);
// The same over a cursor, which records why and where a context fails.
bool ReadFontContext(FONT* font, READ_CURSOR& cursor, uint16_t* changes);

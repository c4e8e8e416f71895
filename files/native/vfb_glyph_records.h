// The glyph records of the native font file. A glyph slot is either record
// 2001 (the glyph snapshot) followed by the part records the snapshot does
// not carry (2007 to 2034, 1250, 1253), or the empty record 2006. The older
// form, a group 1236 (or 1239 for a second font) ... 1231 of records that
// hold parts as they once lay in memory, is still read, and is written for a
// second font.
//
// The whole-font reader and writer frame these records: the writer calls
// VfbWriteGlyphRecords at the glyph records' place; the reader hands every
// record for which VFB_GLYPH_RECORDS_READER::IsGlyphRecord answers true to
// ReadRecord, and an older group's begin record to VfbReadGlyphGroup.
//
// Reading treats the file as hostile: every count is bounded by the bytes
// of its record, fixed-size records must have their size, node references
// of links are checked against the outline, and a bad record fails the read
// (the reader's error is set) without storing anything past what it owns.
// The scripts' dictionary text (2034) is carried as opaque bytes.
#pragma once

#include <cstdint>

#include "model/glyph/glyph.h"

class VFB_READER;
class VFB_WRITER;

// Record tags of the glyph records.
inline constexpr uint16_t kVfbGlyphSnapshot = 2001;
inline constexpr uint16_t kVfbGlyphEmpty = 2006;
inline constexpr uint16_t kVfbGlyphGroupBegin = 1236;
inline constexpr uint16_t kVfbSecondGlyphGroupBegin = 1239;
inline constexpr uint16_t kVfbGlyphGroupEnd = 1231;

// Writes one glyph. Main form: record 2001 with its snapshot, then
// VfbWriteGlyphParts. Second-font form: the older group 1239 ... 1231 with
// outline, metrics, name and components. A glyph being edited in mask mode
// is written with outline and mask in their normal places; the glyph itself
// is not changed. 0 for a null glyph or a failed record.
int32_t VfbWriteGlyph(VFB_WRITER& writer, const GLYPH* glyph, bool secondFontForm);

// The part records of a glyph after its 2001, in the file's order. 0 at the
// first record that fails, else 1.
int32_t VfbWriteGlyphParts(VFB_WRITER& writer, const GLYPH& glyph);

// Every slot of the list in order. Main form: VfbWriteGlyph for a glyph,
// 2006 for an empty slot. Second-font form: the older group for each glyph,
// empty slots left out. 0 at the first failure, else 1.
int32_t VfbWriteGlyphRecords(VFB_WRITER& writer, const GLYPH_LIST& glyphs, bool secondFontForm);

// The glyph records of one whole-font read. The part records apply to the
// current glyph: the one the last 2001 made; a 2006 clears it.
class VFB_GLYPH_RECORDS_READER {
 public:
  // True for 2001, 2006, 2007 to 2034, 1250 and 1253.
  static bool IsGlyphRecord(uint16_t tag);

  // Reads the payload of a record whose header (tag, length) the caller has
  // just read, and applies it: 2001 appends a new glyph to glyphs and makes
  // it current, 2006 appends an empty slot; the others change the current
  // glyph. A part record without a current glyph, without the holder it
  // needs, of a wrong fixed length or with bad contents fails the reader.
  // Answers the reader's IsGood().
  bool ReadRecord(VFB_READER& reader, uint16_t tag, uint32_t length, GLYPH_LIST& glyphs);

  // The glyph the part records apply to (owned by the glyph list), or null.
  GLYPH* current = nullptr;
  // Set after a glyph without masters: its part records are skipped.
  bool skipParts = false;
};

// Once every glyph record is read: drops each kerning pair whose right-hand
// glyph is not a glyph of the list (a negative index, one past the end or an
// empty slot), with its values, so that no pair names a glyph the font does
// not have.
void VfbDropDanglingKerningPairs(GLYPH_LIST& glyphs);

// Reads an older-form glyph group after its begin record (1236 or 1239) up
// to its end record 1231. On success *slot receives the new glyph (owned by
// the caller) and the answer is true; on failure *slot is null, nothing is
// kept and the reader has failed.
bool VfbReadGlyphGroup(VFB_READER& reader, GLYPH** slot);

// GLYPH_COLLECTION: copies of glyphs on their way from one font to another
// through the clipboard, in this program or another running instance.
//
// Inside a collection a glyph's references to other glyphs (component base
// glyphs, kerning right glyphs) cannot keep the source font's indexes. They
// become collection references: a value below GLYPH_COLLECTION_SELF is an
// index into the collection's name list (looked up by name in the
// destination font); GLYPH_COLLECTION_SELF + k names the k-th collected
// glyph, which the paste command maps to the index that glyph receives.
//
// Two clipboard blocks: "QV4 Glyph Collection" (written and read) and the
// older "QV Glyph Collection" (read only, source indexes kept). The block
// comes from any process and is read as hostile input: every count is
// bounded by the bytes left, master counts are 1, 2, 4, 8 or 16, every
// reference must name a listed name or a collected glyph, and a bad block
// gives an error code and leaves the collection exactly as it was.
//
// The block carries no address: the writing program is identified by a
// random token drawn once per process, the source font by a random token per
// font (GlyphCollectionModuleToken, GlyphCollectionFontToken).
#pragma once

#include <cstdint>
#include <memory>

#include "model/base/read_error.h"
#include "model/containers/exarray.h"

class BYTESTREAM;
class FONT;
class GLYPH;
class READ_CURSOR;

// Collection references from this value on name collected glyphs.
inline constexpr int32_t GLYPH_COLLECTION_SELF = 100000;

// Results of the readers.
enum : int32_t {
  GLYPH_COLLECTION_OK = 0,
  GLYPH_COLLECTION_NO_BLOCK = -1,       // no bytes, or a negative length
  GLYPH_COLLECTION_TRUNCATED = -2,      // the block ends inside a field
  GLYPH_COLLECTION_BAD_MASTERS = -3,    // a master count other than 1, 2, 4, 8, 16, or mixed
  GLYPH_COLLECTION_BAD_COUNT = -4,      // a count that is negative or beyond the bytes left
  GLYPH_COLLECTION_BAD_RECORD = -5,     // a glyph record that cannot be read
  GLYPH_COLLECTION_BAD_TRAILER = -6,    // a trailer shorter than its master count needs
  GLYPH_COLLECTION_BAD_REFERENCE = -7,  // a reference to no listed name or collected glyph
  GLYPH_COLLECTION_BAD_COMPOSITE = -8,  // a composite without its decomposed copy
};

// Header fields H1 to H5, common to both blocks.
struct GLYPH_COLLECTION_HEADER {
  int32_t records = 0;      // glyph records that follow
  int32_t masters = 1;      // master count of the first glyph
  int32_t moduleToken = 0;  // identifies the writing program instance
  int32_t fontToken = 0;    // identifies the source font within it
  int32_t units = 0;        // the source font's units per em
};

// The random token of this process, drawn on first use and never 0.
int32_t GlyphCollectionModuleToken();
// A random token for the font, the same for the same font object for the
// life of the process; 0 for none.
int32_t GlyphCollectionFontToken(const FONT* font);

class GLYPH_COLLECTION {
 public:
  EXARRAY<GLYPH*> glyphs;          // owned while owns is set
  EXARRAY<int32_t> sourceCells;    // parallel to glyphs
  EXARRAY<char*> names;            // owned texts; glyphs outside the collection
  EXARRAY<int32_t> recordMap;      // after Read: per block record, its glyph's position or -1
  EXARRAY<int32_t> destinationMap; // filled by the paste command
  EXARRAY<GLYPH*> pending;         // glyphs still holding collection references
  int32_t owns;
  // After Read or ReadPlain answered an error code: why and where (offsets
  // count from the block's first byte; item the block record's number).
  READ_ERROR readError;

  GLYPH_COLLECTION();
  ~GLYPH_COLLECTION();
  GLYPH_COLLECTION(const GLYPH_COLLECTION&) = delete;
  GLYPH_COLLECTION& operator=(const GLYPH_COLLECTION&) = delete;

  // Deletes every collected glyph; the glyph and cell lists become empty.
  void DeleteGlyphs();
  // Appends a copy of the glyph and its source cell. A glyph whose mask is
  // swapped in for editing is copied with outline and mask in their normal
  // places; the glyph itself is not touched.
  void AddGlyph(const GLYPH* glyph, int32_t sourceCell);

  // The "QV4 Glyph Collection" block, or null (length 0) when memory ran
  // out. Inserts a decomposed copy after every composite and rewrites the
  // references of the collected glyphs, which stay in the collection: a
  // collection is written once.
  std::unique_ptr<uint8_t[]> Write(int32_t* length, int32_t moduleToken, const FONT* source);

  // Fills the collection from a "QV4 Glyph Collection" block. The block is
  // from the same source when its module token is ownModuleToken and its
  // units per em are the destination's; composites from elsewhere arrive
  // decomposed. GLYPH_COLLECTION_OK, or an error code with the collection
  // unchanged.
  int32_t Read(const uint8_t* block, int32_t length, int32_t ownModuleToken,
               const FONT* destination);
  // Fills the collection from a "QV Glyph Collection" block (glyph records
  // with the source font's indexes); header values go to *header when given.
  // As Read on failure.
  int32_t ReadPlain(const uint8_t* block, int32_t length, GLYPH_COLLECTION_HEADER* header);
  // Reads H1 to H5 (at most 25 bytes, never past length), so that a paste
  // command can refuse a block before reading it whole. Checks the master
  // count and that the record count fits the block.
  static int32_t ReadHeader(const uint8_t* block, int32_t length, GLYPH_COLLECTION_HEADER& out);

  // The glyph at the position (still owned by the collection) with its
  // name references resolved into the destination font's indexes; those the
  // font lacks lose their component or kerning pair. Collection references
  // stay, and each kerning pair holding one appends the glyph to pending.
  // Null for a position outside the list. Call once per position.
  GLYPH* Resolve(int32_t position, const FONT* destination);

  // One glyph record. ReadGlyphRecord answers a new glyph, or null for a
  // record that cannot be read (the cursor form records why and where).
  static GLYPH* ReadGlyphRecord(BYTESTREAM& stream, int32_t* sourceCell);
  static GLYPH* ReadGlyphRecord(READ_CURSOR& cursor, int32_t* sourceCell);
  void WriteGlyphRecord(BYTESTREAM& stream, int32_t position) const;

  // After the paste command filled destinationMap (the destination index
  // each collected glyph received, -1 for none): the glyph's collection
  // references become those indexes; a component or kerning pair whose
  // glyph received none goes. Other references stay.
  void RenumberCollectionReferences(GLYPH* glyph) const;

  // Position of the exactly equal name in the names list, or -1.
  int32_t FindName(const char* name) const;
  // Position of the name, appended as an owned copy when absent.
  int32_t AddName(const char* name);
  // GLYPH_COLLECTION_SELF + the position of the first collected glyph with
  // exactly that name, or -1 (also for an empty name).
  int32_t FindInCollection(const char* name) const;
  // The destination font's index of the glyph named at that position of
  // the names list; -1 when the font has no such glyph.
  int32_t LookUpName(int32_t position, const FONT* font) const;

 private:
  // Appends an exact copy of the name (none for an empty one).
  int32_t AppendName(const char* name);
  void FreeNames();
  void Clear();
  void Swap(GLYPH_COLLECTION& other);
};

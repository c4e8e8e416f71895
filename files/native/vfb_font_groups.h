// The font-level groups of the native file beside the header group: the
// encoding group (262, or 268 for a second font, to 518) with the glyph
// names of the encoding slots; the design-space group (271 to 527) with the
// axes, masters, named instances and per-master PostScript hinting records;
// and the older kerning group (272 to 528), which is read only.
//
// Readers take one record at a time (ReadXxxRecord, given the tag and the
// whole payload) or a whole group from a VFB_RECORD_SOURCE. Every count,
// length and index is checked: a bad record fails the read and nothing is
// stored past a member. Kerning pairs whose glyphs do not exist are dropped
// here, not by a later step.
#pragma once
#include <cstdint>

#include "model/containers/exarray.h"

class FONT;
class VFB_READER;
class VFB_RECORD_SINK;
class VFB_RECORD_SOURCE;
class VFB_WRITER;
struct PS_HINTING;

enum : int32_t {
  VFB_TAG_ENCODING_BEGIN = 262,
  VFB_TAG_SECOND_ENCODING_BEGIN = 268,
  VFB_TAG_ENCODING_END = 518,
  VFB_TAG_DESIGN_SPACE_BEGIN = 271,
  VFB_TAG_DESIGN_SPACE_END = 527,
  VFB_TAG_KERNING_BEGIN = 272,
  VFB_TAG_KERNING_END = 528,
  VFB_PS_HINTING_SIZE = 400,  // a master's hinting record as stored (1536)
};

// ---- Encoding group ----

// Writes 262 (268 with secondFont, which leaves out the saved encoding) to
// 518. 1 when every record was written.
int32_t WriteEncodingGroup(VFB_RECORD_SINK& sink, const FONT& font, int32_t secondFont = 0);

// Before the records: the font's encoding is emptied, or an empty one made
// when it has none (0 when it cannot be made).
int32_t BeginEncodingGroup(FONT& font);
// One record. oldNames, given in the earlier version's mode, receives the
// names of slots above 255 at slot - 256. 1 taken or skipped, 0 bad.
int32_t ReadEncodingRecord(FONT& font, int32_t tag, const uint8_t* payload, int32_t length,
                           EXARRAY<char*>* oldNames = nullptr);
// After 518: the encoding's Unicode values from its names.
void EndEncodingGroup(FONT& font);
// The whole group after its begin record, until 518 (or the end record 2,
// reported in endTag). 1 on success.
int32_t ReadEncodingGroup(VFB_RECORD_SOURCE& source, FONT& font,
                          EXARRAY<char*>* oldNames = nullptr, int32_t* endTag = nullptr);

// ---- Design-space group ----

// What the reader keeps while it reads one design-space group.
struct VFB_DESIGN_STATE {
  int32_t axes_expected = 0;  // 1514 records still owed after 1513
  int32_t master = 0;         // the master the next 1504 and 1505 fill
  int32_t hinting_master = 0; // the master the next 1536 fills
};

int32_t WriteDesignSpaceGroup(VFB_RECORD_SINK& sink, const FONT& font);
void BeginDesignSpaceGroup(FONT& font, VFB_DESIGN_STATE& state);
// A record refused by a model reader (the instances of 1254) leaves that
// reader's fault in source's `fault`, when a source is given.
int32_t ReadDesignSpaceRecord(FONT& font, VFB_DESIGN_STATE& state, int32_t tag,
                              const uint8_t* payload, int32_t length, VFB_RECORD_SOURCE* source = nullptr);
// After 527: 0 when 1514 records are still owed or a design map is out of
// its bounds or order (its sizes 2 to 10 for an axis that exists, at most 10
// for the others; its values finite, its design values ascending).
int32_t EndDesignSpaceGroup(FONT& font, const VFB_DESIGN_STATE& state);
int32_t ReadDesignSpaceGroup(VFB_RECORD_SOURCE& source, FONT& font, int32_t* endTag = nullptr);

// The 400-byte stored form of a master's PostScript hinting values.
void StorePsHinting(const PS_HINTING& h, uint8_t out[VFB_PS_HINTING_SIZE]);
void LoadPsHinting(PS_HINTING& h, const uint8_t in[VFB_PS_HINTING_SIZE]);

// ---- Kerning group (read only) ----

// One 1410 record: glyph index, right glyph index, one value per master of
// the design space. A pair whose glyph or right glyph is not in the glyph
// list is dropped. 0 when the length is not 8 + 2 x masters.
int32_t ReadKerningRecord(FONT& font, int32_t tag, const uint8_t* payload, int32_t length);
int32_t ReadKerningGroup(VFB_RECORD_SOURCE& source, FONT& font, int32_t* endTag = nullptr);

// ---- The file forms, which the whole-font reader and writer call ----
// Writers fail the writer at the first record that fails; readers are called
// after the group's begin record, read until its end (or the end record 2)
// and fail the reader on a bad record. All answer IsGood().
int32_t WriteEncoding(VFB_WRITER& writer, const FONT& font, int32_t secondFont = 0);
int32_t ReadEncoding(VFB_READER& reader, FONT& font, EXARRAY<char*>* oldNames = nullptr);
int32_t WriteDesignSpace(VFB_WRITER& writer, const FONT& font);
int32_t ReadDesignSpace(VFB_READER& reader, FONT& font);
int32_t ReadKerningGroup(VFB_READER& reader, FONT& font);

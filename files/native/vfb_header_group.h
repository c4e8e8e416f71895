// The font header group of the native file (records 257 to 513): the naming
// and PostScript fields of FONT_INFO, the TrueType and OpenType values of
// TT_INFO with its stems, zones, name and cmap records, the PCL values, the
// glyph collection, custom tables, the feature code, the class definitions
// and the font-wide blobs.
//
// One table names every record once, with its storage form and field, and
// drives both directions; records of another form have their reader and
// writer beside it. The writer emits the records in the table's order; the
// reader takes them in any order, one at a time, and skips tags it does
// not know. Every count, length and index of a record is checked against
// the record and the member it fills, and nothing is stored past a member.
// A fixed-size record of another length, or a count its array cannot hold,
// is skipped; only the records the format names (and packed payloads that
// run out) fail the read.
// The scripts' custom dictionary (2033) is carried as opaque text.
#pragma once
#include <cstdint>
#include <vector>

class FONT;
class VFB_READER;
class VFB_RECORD_SINK;
class VFB_RECORD_SOURCE;
class VFB_WRITER;

enum : int32_t {
  VFB_TAG_HEADER_BEGIN = 257,
  VFB_TAG_HEADER_END = 513,
  VFB_TAG_END_OF_FILE = 2,
  // The writer option that emits the naming and PostScript fields (1503 to
  // 1068); bit value 1 is the encoding group's.
  VFB_OPTION_ENCODING = 1,
  VFB_OPTION_NAMES = 4,
  VFB_OPTIONS_DEFAULT = 7,
};

// What the reader keeps while it reads one header group, and what the
// whole-font reader consults afterwards.
struct VFB_HEADER_STATE {
  int32_t master_count = 1;     // from 1503; the length of 1517's weights
  int32_t hinting_metrics = 0;  // 1278 or 1279 was read
  int32_t zones = 0;            // 1255 was read
  int32_t stem_names = 0;       // 1269 was read
};

// Writes the group, 257 to 513, through the sink. options: VFB_OPTION_*.
// 1 when every record was written, 0 at the first that failed.
int32_t WriteHeaderGroup(VFB_RECORD_SINK& sink, const FONT& font,
                         int32_t options = VFB_OPTIONS_DEFAULT);

// The records of the group's table: those the writer writes (in writing
// order; some only with an option or when their field is set) and those
// only read (older forms).
void HeaderGroupTags(std::vector<int32_t>* written, std::vector<int32_t>* readOnly);

// Before the group's records: the design space gets one master.
void BeginHeaderGroup(FONT& font, VFB_HEADER_STATE& state);
// One record of the group (not 257 or 513). 1 when it was taken or skipped,
// 0 when it is bad: the read fails.
int32_t ReadHeaderRecord(FONT& font, VFB_HEADER_STATE& state, int32_t tag,
                         const uint8_t* payload, int32_t length);
// After record 513: the saved weight vector, glyph classes, zone deltas
// that name no zone, the default font style.
void EndHeaderGroup(FONT& font, const VFB_HEADER_STATE& state);

// Reads records after 257 until 513 (or the end record 2, which the caller
// then sees in endTag): BeginHeaderGroup, ReadHeaderRecord for each,
// EndHeaderGroup. 1 on success, 0 when a record could not be read or was
// bad.
int32_t ReadHeaderGroup(VFB_RECORD_SOURCE& source, FONT& font, VFB_HEADER_STATE& state,
                        int32_t* endTag = nullptr);

// The file forms, which the whole-font reader and writer call.
// WriteFontHeader writes the group with the writer's options and fails the
// writer at the first record that fails. ReadFontHeader is called after the
// reader met 257: it reads until 513 (or the end record 2), keeps the
// per-read flags in the reader (hinting metrics, stem names, TrueType
// zones) and fails the reader on a bad record. Both answer IsGood().
int32_t WriteFontHeader(VFB_WRITER& writer, const FONT& font);
int32_t ReadFontHeader(VFB_READER& reader, FONT& font);

// The small value records of a font's TrueType data: alignment zones and
// their per-size shifts, the cmap subtables to generate, and the 'gasp' and
// 'VDMX' records. Each is a plain record, copied byte for byte (they are the
// items of EXARRAYs).
#pragma once
#include <cstdint>

// True when two (position, width) pairs describe the same two edges: equal,
// or the one given from the other side (position + width, -width).
bool SameEdges(int32_t positionA, int32_t widthA, int32_t positionB, int32_t widthB);

// One alignment zone of the visual TrueType hinting. position is the zone's
// reference edge: the lower edge of a top zone, the upper edge of a bottom
// zone.
struct TT_ZONE {
  int16_t position;
  int16_t width;
  char name[64];  // zero-terminated

  void Clear();
  int32_t Equals(const TT_ZONE& other) const;
};

// The shift of one zone at one size. zone counts the bottom zones first,
// then the top zones. A font keeps at most one record per (zone, ppm) and
// none with delta 0 (TT_INFO::SetZoneDelta).
struct ZONE_DELTA {
  int16_t zone = -1;
  int16_t ppm = 0;
  int16_t delta = 0;

  void Set(int32_t zone, int32_t ppm, int32_t delta);
  void Copy(const ZONE_DELTA& other);
  // The whole record: a changed delta is a change of the font.
  int32_t Equals(const ZONE_DELTA& other) const;
  // Whether the record is the shift of this zone at this size.
  int32_t Is(int32_t zone, int32_t ppm) const;
};

// Where a generated cmap subtable takes its mapping from.
enum : int32_t {
  CMAPTYPE_UNICODE = 0,     // the glyphs' Unicode values
  CMAPTYPE_CODEPAGE = 1,    // the code page named by pagename
  CMAPTYPE_FONTWINDOW = 2,  // the order of the font window
};

// One cmap subtable that generation builds.
struct CMAP_RECORD {
  int16_t reserved;  // kept with the record, not otherwise used
  uint16_t pid;
  uint16_t eid;
  uint16_t lid;
  uint16_t format;
  int32_t type;       // CMAPTYPE_*
  char pagename[64];  // zero-terminated

  // The defaults: (0, 3, 1, 1033, format 4, CMAPTYPE_UNICODE, no page).
  void Init();
  // The text lists show: "[Unicode]", the page name or "[Font window]", cut
  // to size - 1 characters and terminated. Another type leaves the buffer
  // as it is; so does a size of 0 or a null buffer.
  void GetLabel(char* buffer, int32_t size) const;
  // Everything but reserved; the format counts, since a user's change of it
  // must mark the font modified.
  int32_t Equals(const CMAP_RECORD& other) const;
};

// One 'gasp' range: the upper size limit and its behaviour flags.
struct TT_GASP {
  uint16_t ppm;
  uint16_t behavior;
};

// One 'VDMX' record.
struct TT_VDMX {
  int16_t y_pel_height;
  int16_t y_max;
  int16_t y_min;
};

// Constant reference tables of the sfnt classes, each read by row index
// until the accessor returns none: the table kinds with their tags, the OS/2
// Unicode ranges, the known cmap encodings and the name-table languages.
#pragma once
#include <cstdint>

struct TT_TABLE_TAG {
  char tag[4];
  const char* description;
};

struct TT_UNICODE_RANGE {
  uint16_t bit;  // the ulUnicodeRange bit; top bit set ends the list
  uint32_t first;
  uint32_t last;
  const char* name;
};

struct TT_CMAP_ENCODING {
  uint16_t platformID;
  uint16_t encodingID;
  uint16_t defaultFormat;
  const char* platformName;
  const char* encodingName;
};

struct TT_NAME_LANGUAGE {
  uint16_t platformID;
  uint16_t languageID;
  const char* platformName;
  const char* languageName;
};

// Table kinds, the row indexes of GetTableTag.
enum TT_TABLE_KIND : int32_t {
  TT_KIND_EBDT = 0, TT_KIND_EBLC, TT_KIND_EBSC, TT_KIND_GDEF, TT_KIND_GPOS, TT_KIND_GSUB,
  TT_KIND_LTSH, TT_KIND_OS2, TT_KIND_PCLT, TT_KIND_VDMX, TT_KIND_bdat, TT_KIND_bloc,
  TT_KIND_cmap, TT_KIND_cvt, TT_KIND_fpgm, TT_KIND_gasp, TT_KIND_glyf, TT_KIND_hdmx,
  TT_KIND_head, TT_KIND_bhed, TT_KIND_hhea, TT_KIND_hmtx, TT_KIND_kern, TT_KIND_loca,
  TT_KIND_maxp, TT_KIND_mort, TT_KIND_name, TT_KIND_post, TT_KIND_prep, TT_KIND_vhea,
  TT_KIND_vmtx, TT_KIND_COUNT
};

const TT_TABLE_TAG* GetTableTag(int32_t kind);
const TT_UNICODE_RANGE* GetUnicodeRange(int32_t row);
const TT_CMAP_ENCODING* GetCmapEncoding(int32_t row);
const TT_NAME_LANGUAGE* GetNameLanguage(int32_t row);

// A tag's four characters as one value, the first in the high byte.
uint32_t TagValue(const char tag[4]);
// The first row of the table-tag accessor whose tag equals value, or -1.
int32_t FindTableEntry(uint32_t value, const TT_TABLE_TAG* (*accessor)(int32_t));
// The first cmap-encoding row with that platform and encoding, or -1.
int32_t FindCmapEncoding(uint16_t platform, uint16_t encoding);

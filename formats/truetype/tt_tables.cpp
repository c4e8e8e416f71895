// Which class reads each table kind.
#include "formats/truetype/tt_bitmaps.h"
#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/tt_device.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_kern.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/tt_name.h"
#include "formats/truetype/tt_os2.h"
#include "formats/truetype/tt_post.h"
#include "formats/truetype/ttf.h"

// Turns a table kind into the class that reads and writes it, passing on the directory length,
// checksum and offset unchanged. TTF::Reset and TTF::ReadDirectory both create their tables
// through this switch.
std::unique_ptr<TTF_TABLE> CreateTable(int32_t kind, TTF* font, int32_t length, uint32_t sum, int32_t offset) {
  switch (kind) {
    case TT_KIND_EBDT: return std::make_unique<ebdtTABLE>(font, length, sum, offset);
    case TT_KIND_EBLC: return std::make_unique<eblcTABLE>(font, length, sum, offset);
    case TT_KIND_EBSC: return std::make_unique<ebscTABLE>(font, length, sum, offset);
    // bdat and bloc share the EBDT and EBLC classes and differ only in the tag passed, which is
    // the tag written back; ReadDirectory also maps them onto the EBDT and EBLC kinds.
    case TT_KIND_bdat: return std::make_unique<ebdtTABLE>(font, length, sum, offset, "bdat");
    case TT_KIND_bloc: return std::make_unique<eblcTABLE>(font, length, sum, offset, "bloc");
    case TT_KIND_LTSH: return std::make_unique<ltshTABLE>(font, length, sum, offset);
    case TT_KIND_OS2: return std::make_unique<OS2TABLE>(font, length, sum, offset);
    case TT_KIND_PCLT: return std::make_unique<pcltTABLE>(font, length, sum, offset);
    case TT_KIND_VDMX: return std::make_unique<vdmxTABLE>(font, length, sum, offset);
    case TT_KIND_cmap: return std::make_unique<cmapTABLE>(font, length, sum, offset);
    case TT_KIND_cvt: return std::make_unique<cvtTABLE>(font, length, sum, offset);
    case TT_KIND_fpgm: return std::make_unique<fpgmTABLE>(font, length, sum, offset);
    case TT_KIND_gasp: return std::make_unique<gaspTABLE>(font, length, sum, offset);
    case TT_KIND_glyf: return std::make_unique<glyfTABLE>(font, length, sum, offset);
    case TT_KIND_hdmx: return std::make_unique<hdmxTABLE>(font, length, sum, offset);
    case TT_KIND_head: return std::make_unique<headTABLE>(font, length, sum, offset);
    case TT_KIND_hhea: return std::make_unique<hheaTABLE>(font, length, sum, offset);
    case TT_KIND_hmtx: return std::make_unique<hmtxTABLE>(font, length, sum, offset);
    case TT_KIND_kern: return std::make_unique<kernTABLE>(font, length, sum, offset);
    case TT_KIND_loca: return std::make_unique<locaTABLE>(font, length, sum, offset);
    case TT_KIND_maxp: return std::make_unique<maxpTABLE>(font, length, sum, offset);
    case TT_KIND_name: return std::make_unique<nameTABLE>(font, length, sum, offset);
    case TT_KIND_post: return std::make_unique<postTABLE>(font, length, sum, offset);
    case TT_KIND_prep: return std::make_unique<prepTABLE>(font, length, sum, offset);
    case TT_KIND_vhea: return std::make_unique<vheaTABLE>(font, length, sum, offset);
    case TT_KIND_vmtx: return std::make_unique<vmtxTABLE>(font, length, sum, offset);
    // Kinds with no case here, such as mort, GDEF, GPOS and GSUB, fall through to a plain table.
    default: break;
  }
  // Kinds without a class of their own keep their bytes.
  const TT_TABLE_TAG* row = GetTableTag(kind);
  // A kind with no tag row gets a tag of four spaces, so its directory entry still has four tag
  // bytes.
  return std::make_unique<TTF_TABLE>(row ? row->tag : "    ", font, length, sum, offset);
}

// Reads a TrueType font fully, runs the header updates a generator runs,
// and writes it again: tt_roundtrip <in> <out>. Exit status 1 on any error.
#include <cstdio>

#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/ttf.h"
#include "formats/truetype/ttf_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tt_roundtrip <in> <out>\n");
    return 2;
  }
  TTF_FILE_BUFFERED in(argv[1], kTtfOpenRead);
  TTF font;
  if (font.Read(&in) != TT_ERR_NONE) {
    std::fprintf(stderr, "%s: read error %d\n", argv[1], font.error);
    return 1;
  }
  static_cast<headTABLE*>(font.GetHead())->UpdateFromGlyphs();
  static_cast<hheaTABLE*>(font.GetTable(TT_KIND_hhea))->UpdateFromGlyphs();
  static_cast<maxpTABLE*>(font.GetTable(TT_KIND_maxp))->UpdateFromGlyphs();
  TTF_FILE_BUFFERED out(argv[2], kTtfOpenWrite);
  if (!out.IsOk() || font.Write(&out) != TT_ERR_NONE || !out.Flush()) {
    std::fprintf(stderr, "%s: write error %d\n", argv[2], font.error);
    return 1;
  }
  out.Close();
  return 0;
}

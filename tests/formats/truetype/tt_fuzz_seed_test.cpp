// The sfnt fuzz targets reach the table they name: each target's seed, put
// into the targets' base font, is read by that table's own reader without
// error, and so is every other table of the font (a base table that fails
// would stop the read before the fuzzed one).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fuzz/tt_fuzz_font.h"
#include "tests/support/temp_files.h"

using test_files::ReadFile;

namespace {

std::string Seed(const std::string& target, const char* file = "seed") {
  return ReadFile(std::string(QUORVIN_SOURCE_DIR) + "/fuzz/corpus/" + target + "/" + file);
}

}  // namespace

TEST(TtFuzzSeeds, EachTableTargetReadsItsTableOnTheSeed) {
  struct Case {
    const char* target;
    const char* tag;
  } cases[] = {
      {"sfnt_cmap", "cmap"}, {"sfnt_cvt", "cvt "}, {"sfnt_gasp", "gasp"}, {"sfnt_glyf", "glyf"},
      {"sfnt_hdmx", "hdmx"}, {"sfnt_head", "head"}, {"sfnt_hhea", "hhea"}, {"sfnt_hmtx", "hmtx"},
      {"sfnt_kern", "kern"}, {"sfnt_loca", "loca"}, {"sfnt_ltsh", "LTSH"}, {"sfnt_maxp", "maxp"},
      {"sfnt_name", "name"}, {"sfnt_os2", "OS/2"}, {"sfnt_pclt", "PCLT"}, {"sfnt_post", "post"},
      {"sfnt_vdmx", "VDMX"}, {"sfnt_vhea", "vhea"}, {"sfnt_vmtx", "vmtx"},
  };
  for (const Case& c : cases) {
    const std::string seed = Seed(c.target);
    ASSERT_FALSE(seed.empty()) << c.target;
    const std::vector<uint8_t> bytes =
        tt_fuzz::FontWith(c.tag, reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
    for (uint32_t options : {0u, TTF_LAZY_GLYPHS}) {
      SCOPED_TRACE(std::string(c.target) + (options ? " lazy" : ""));
      TTF_FILE_RAM in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
      TTF font(options);
      EXPECT_EQ(font.Read(&in), TT_ERR_NONE);
      EXPECT_FALSE(font.readError.IsSet()) << font.readError.record << " " << font.readError.reason;
      const TTF_TABLE* table = nullptr;
      for (int32_t i = 0; i < font.GetChildCount() && table == nullptr; ++i) {
        const auto* child = dynamic_cast<const TTF_TABLE*>(font.GetChild(i));
        if (child != nullptr && std::memcmp(child->tag, c.tag, 4) == 0) table = child;
      }
      ASSERT_NE(table, nullptr);
      // Read by its own class, not kept as raw bytes.
      EXPECT_STRNE(table->GetTypeName(), "type_TTF_TABLE");
      EXPECT_NE(table->state, TT_STATE_UNREAD);
      EXPECT_EQ(table->error, TT_ERR_NONE);
      EXPECT_EQ(font.GetGlyphCount(), 4);
    }
  }
}

TEST(TtFuzzSeeds, WholeFontSeedsReadCleanly) {
  for (const char* file : {"seed.ttf", "bitmaps.ttf"}) {
    SCOPED_TRACE(file);
    const std::string seed = Seed("sfnt_read", file);
    ASSERT_FALSE(seed.empty());
    TTF_FILE_RAM in(static_cast<const void*>(seed.data()), static_cast<int32_t>(seed.size()));
    TTF font(0);
    EXPECT_EQ(font.Read(&in), TT_ERR_NONE);
    EXPECT_FALSE(font.readError.IsSet());
    EXPECT_GT(font.GetGlyphCount(), 0);
  }
}

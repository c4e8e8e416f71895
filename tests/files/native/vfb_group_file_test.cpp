// The font-level groups written and read through the native file's writer
// and reader over a memory stream, as the whole-font reader and writer call
// them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "files/native/vfb_font_groups.h"
#include "files/native/vfb_header_group.h"
#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/base/strings.h"
#include "tests/files/native/vfb_test_support.h"

namespace {

struct VfbGroupFile : ::testing::Test {
  void SetUp() override { SetFontEncodingServices(nullptr); }  // the built-in encodings only
  void TearDown() override { SetFontEncodingServices(nullptr); }  // the built-in encodings only
};

std::vector<uint8_t> WriteGroups(const FONT& font, int16_t options = 7) {
  TTF_FILE_RAM ram(64);
  VFB_WRITER writer(&ram);
  writer.options = options;
  EXPECT_TRUE(writer.WriteHeader());
  EXPECT_EQ(1, WriteEncoding(writer, font));
  EXPECT_EQ(1, WriteFontHeader(writer, font));
  EXPECT_EQ(1, WriteDesignSpace(writer, font));
  EXPECT_TRUE(writer.WriteRecord(5, nullptr, 0));
  EXPECT_TRUE(writer.WriteRecord(2, nullptr, 0));
  return std::vector<uint8_t>(ram.GetData(), ram.GetData() + ram.Length());
}

// Reads the groups as the whole-font reader dispatches them; 1 when the
// end records were reached with the reader good.
int32_t ReadGroups(const std::vector<uint8_t>& file, FONT& font) {
  TTF_FILE_RAM ram(static_cast<const void*>(file.data()), int32_t(file.size()));
  VFB_READER reader(&ram);
  if (!reader.CheckHeader()) return 0;
  for (;;) {
    uint16_t tag;
    uint32_t length;
    if (!reader.ReadTag(tag, length)) return 0;
    if (tag == 2 || tag == 5) break;
    int32_t ok = 1;
    switch (tag) {
      case 257: ok = ReadFontHeader(reader, font); break;
      case 262: ok = ReadEncoding(reader, font); break;
      case 271: ok = ReadDesignSpace(reader, font); break;
      case 272: ok = ReadKerningGroup(reader, font); break;
      default: reader.Skip(length);
    }
    if (!ok) return 0;
  }
  return reader.IsGood() ? 1 : 0;
}

TEST_F(VfbGroupFile, GroupsRoundTripThroughTheFile) {
  FONT font(0);
  font.encoding = new ENCODING;
  StrAssign(font.encoding->names.At(65), "A");
  StrAssign(&font.info.font_name, "File-Regular");
  font.info.xuid_num = 2;
  font.design_space->AddAxis("Weight");
  font.info.weight_vector.count = 2;
  font.ttinfo.hhea_ascender = 812;
  font.hinting_sets.masters[1].cap_height = 711;
  std::vector<uint8_t> file = WriteGroups(font);

  FONT back(0);
  ASSERT_EQ(1, ReadGroups(file, back));
  EXPECT_STREQ("File-Regular", back.info.font_name);
  EXPECT_STREQ("A", back.encoding->GetName(65));
  EXPECT_EQ(2, back.design_space->master_count);
  EXPECT_EQ(1, back.design_space->axis_count);
  EXPECT_EQ(711, back.hinting_sets.masters[1].cap_height);
  EXPECT_EQ(812, back.ttinfo.hhea_ascender);
  EXPECT_EQ(file, WriteGroups(back));
}

TEST_F(VfbGroupFile, ReaderKeepsTheHeaderFlags) {
  FONT font(0);
  std::vector<uint8_t> file = WriteGroups(font);
  TTF_FILE_RAM ram(static_cast<const void*>(file.data()), int32_t(file.size()));
  VFB_READER reader(&ram);
  ASSERT_TRUE(reader.CheckHeader());
  uint32_t length;
  ASSERT_TRUE(reader.FindTag(257, length));
  FONT back(0);
  ASSERT_EQ(1, ReadFontHeader(reader, back));
  EXPECT_TRUE(reader.hintingMetricsPresent);
  EXPECT_TRUE(reader.stemNamesPresent);
  EXPECT_TRUE(reader.ttZonesPresent);
}

TEST_F(VfbGroupFile, NamingOptionOffLeavesTheNames) {
  FONT font(0);
  StrAssign(&font.info.copyright, "(c)");
  std::vector<uint8_t> file = WriteGroups(font, 1);
  FONT back(0);
  ASSERT_EQ(1, ReadGroups(file, back));
  EXPECT_EQ(nullptr, back.info.copyright);
}

TEST_F(VfbGroupFile, CutOrDamagedFilesFailTheReader) {
  FONT font(0);
  font.encoding = new ENCODING;
  StrAssign(font.encoding->names.At(65), "A");
  std::vector<uint8_t> file = WriteGroups(font);
  // Cut anywhere inside the groups: the read fails, never crashes.
  for (size_t cut = 45; cut + 8 < file.size(); cut += 7) {
    std::vector<uint8_t> part(file.begin(), file.begin() + long(cut));
    FONT back(0);
    EXPECT_EQ(0, ReadGroups(part, back)) << cut;
  }
  // A master count of 3 in the header group fails the reader.
  std::vector<uint8_t> bad = file;
  for (size_t i = 44; i + 6 <= bad.size(); ++i)
    if (bad[i] == 0xDF && bad[i + 1] == 0x05 && bad[i + 2] == 2 && bad[i + 3] == 0) {  // 1503
      bad[i + 4] = 3;
      break;
    }
  FONT back(0);
  EXPECT_EQ(0, ReadGroups(bad, back));
}

}  // namespace

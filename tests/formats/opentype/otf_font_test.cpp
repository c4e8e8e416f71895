// The OpenType table set (directory, writer) and the reader's road through
// it: outlines, a CFF font's vertical metrics, faults named by table and
// byte, and the variation tables against fontTools' instancer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/opentype/otf_font.h"
#include "formats/opentype/otf_reader.h"
#include "formats/opentype/otf_variations.h"
#include "formats/truetype/tt_import.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/options/options.h"
#include "tests/formats/opentype/otf_fixtures.h"
#include "tests/support/options_guard.h"
#include "tests/support/temp_files.h"

namespace {

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

using otf_test::Fixtures;

// Reads a big-endian 32-bit value at byte `at`. Each byte is cast through uint8_t first so bytes
// above 0x7F don't sign-extend into the higher bits. There is no bounds check, so the caller must
// keep at + 3 inside the string. For example, the bytes 00 01 00 00 give 0x00010000.
uint32_t Get32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint8_t(b[at + 3]);
}
// The 16-bit form of Get32: high byte first. The outer cast keeps only the low 16 bits of the int
// the shift makes.
uint16_t Get16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1])); }
// Overwrites four existing bytes with v, high byte first: i = 0 shifts by 24, i = 3 by 0. The
// string never grows, so `at + 3` must already lie inside it.
void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (24 - 8 * i));
}
// Overwrites two existing bytes with v, high byte first. Like Put32, it needs the bytes to exist
// already.
void Put16(std::string& b, size_t at, uint16_t v) {
  b[at] = char(v >> 8);
  b[at + 1] = char(v);
}

// One table record for MakeSfnt: its tag, where the table starts and how long it is.
struct ENTRY {
  std::string tag;
  uint32_t offset;  // 0xFFFFFFFF: placed after the directory
  uint32_t length;
};

// An sfnt whose tables are the given entries; placed tables hold bytes
// 'a', 'b', ... and tail bytes follow them.
std::string MakeSfnt(const std::vector<ENTRY>& entries, size_t tail = 0) {
  // The header and every record start as zeros and are filled in place, while table bytes are
  // appended after them in entry order with no padding. Example: maxp placed with 6 bytes and then
  // name gives 12 + 2 * 16 = 44, so maxp sits at 44 and the file is 50 bytes long.
  std::string b(12 + 16 * entries.size(), '\0');
  // Only the version and table count are set; the three search fields stay zero.
  Put32(b, 0, 0x00010000);
  Put16(b, 4, uint16_t(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const ENTRY& e = entries[i];
    uint32_t offset = e.offset;
    // A placed table starts at the current end of the string, so its offset depends on the entries
    // placed before it.
    if (offset == 0xFFFFFFFF) {
      offset = uint32_t(b.size());
      // Each placed table is filled with its own letter so tables are told apart by their bytes.
      b.append(e.length, char('a' + i % 26));
    }
    // Record layout: tag at 0, checksum at 4 (left zero), offset at 8, length at 12.
    std::memcpy(&b[12 + 16 * i], e.tag.data(), 4);
    Put32(b, 12 + 16 * i + 8, offset);
    Put32(b, 12 + 16 * i + 12, e.length);
  }
  // The tail bytes let a directory with no records still have bytes after its 12-byte header.
  b.append(tail, '\0');
  return b;
}

// Answers the table count on success, or the code an OT_EXCEPTION carries, so one column of
// expected values covers both outcomes.
int32_t ReadDirectoryCode(const std::string& bytes, OTF_READER& set) {
  TTF_FILE_RAM file(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  set.source = &file;
  int32_t code = 0;
  try {
    code = set.ReadDirectory();
  } catch (const OT_EXCEPTION& e) {
    code = e.code;
  }
  // The file is a local that dies on return; clearing source keeps the set from pointing at it
  // while the test inspects the tables and the fault.
  set.source = nullptr;
  return code;
}

// Each case reads a hand-built directory through ReadDirectoryCode and checks either the table
// count or the recorded fault.
TEST(OtfTableSet, DirectoryEdgeCases) {
  std::vector<ENTRY> many;
  // The tags run "t100" to "t354": four distinct bytes each, and 4 placed bytes each. With maxp
  // added there are exactly 256 entries.
  for (int i = 0; i < 255; ++i) many.push_back({"t" + std::to_string(100 + i).substr(0, 3), 0xFFFFFFFF, 4});
  many.push_back({"maxp", 0xFFFFFFFF, 6});
  std::vector<ENTRY> tooMany = many;
  // One more entry than the 256 that are accepted.
  tooMany.push_back({"zzzz", 0xFFFFFFFF, 4});
  struct CASE {
    const char* name;
    std::string bytes;
    int32_t code;  // the table count, or the exception's code
  };
  // The length of a file of two entries with only maxp's 6 bytes placed.
  const uint32_t fileLength = 12 + 2 * 16 + 6;
  // With fileLength 50: offset 50 and length 0 is accepted, while offset 40 with length 51 is
  // refused. Offset 40 plus length 30 reaches 70, past the end. 0xFFFFFFF0 + 0x20 wraps to 0x10 in
  // 32 bits, which would seem inside the file.
  const CASE cases[] = {
      {"256 tables", MakeSfnt(many), 256},
      {"257 tables", MakeSfnt(tooMany), kOtErrDirectory},
      {"no tables", MakeSfnt({}, 16), kOtErrDirectory},
      {"empty file", std::string(), kOtErrNoSource},
      {"offset at the file's end", MakeSfnt({{"maxp", 0xFFFFFFFF, 6}, {"name", fileLength, 0}}), 2},
      {"length past the file", MakeSfnt({{"maxp", 0xFFFFFFFF, 6}, {"name", 40, fileLength + 1}}), kOtErrDirectory},
      // Each inside the file, together past it: checked in 64 bits.
      {"offset plus length past the file", MakeSfnt({{"maxp", 0xFFFFFFFF, 6}, {"name", 40, fileLength - 20}}),
       kOtErrDirectory},
      {"sum wrapping 32 bits", MakeSfnt({{"maxp", 0xFFFFFFFF, 6}, {"name", 0xFFFFFFF0u, 0x20}}), kOtErrDirectory},
  };
  // A fresh set for every case, so no table or fault carries over between them.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    OTF_READER set;
    EXPECT_EQ(ReadDirectoryCode(c.bytes, set), c.code);
    // A positive code must match the number of tables listed, each still marked as held in the
    // source. Codes of zero or below must leave a fault set.
    if (c.code > 0) {
      EXPECT_EQ(int32_t(set.tables.size()), c.code);
      for (const auto& t : set.tables) EXPECT_EQ(t->state, kOtfTableInSource);
    } else {
      EXPECT_TRUE(set.fault().IsSet());
    }
  }
  // The entry that reaches past the file is named, with its directory byte.
  OTF_READER set;
  // The fault offset 12 + 16 = 28 is where the second record, the one for name, begins.
  ReadDirectoryCode(MakeSfnt({{"maxp", 0xFFFFFFFF, 6}, {"name", 40, fileLength - 20}}), set);
  EXPECT_EQ(set.fault().part, kReadPartTable);
  EXPECT_EQ(uint32_t(set.fault().record), OtfTagValue("name"));
  EXPECT_EQ(set.fault().offset, 12 + 16);
}

// Writes the set to memory and answers the bytes.
std::string WriteSet(OTF_FONT& set, int32_t forceCff = 0) {
  // The buffer starts at 4096 bytes. A throw becomes a test failure, and whatever was written so
  // far is still returned.
  TTF_FILE_RAM out(4096);
  set.output = &out;
  try {
    set.Write(forceCff);
  } catch (const OT_EXCEPTION& e) {
    ADD_FAILURE() << "Write threw " << e.code;
  }
  // out is local, so the set must not keep it once this returns.
  set.output = nullptr;
  return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.Length()));
}

// Copies the bytes into a new array. release() drops the unique_ptr's hold, so the array lives on
// under the table's control.
std::unique_ptr<OTF_BINARY_TABLE> Binary(const char* tag, const std::string& bytes) {
  auto data = std::make_unique<uint8_t[]>(bytes.size());
  std::memcpy(data.get(), bytes.data(), bytes.size());
  return std::make_unique<OTF_BINARY_TABLE>(tag, data.release(), uint32_t(bytes.size()), 1);
}

// Five 5-byte tables, added out of both tag order and data order.
TEST(OtfTableSet, WriterHeaderOrderAndPadding) {
  OTF_FONT set;
  // Added in an order that is neither the tag order nor the data order.
  for (const char* tag : {"CFF ", "DSIG", "zzzz", "name", "cmap"}) set.AddTable(Binary(tag, std::string(5, tag[0])));
  const std::string file = WriteSet(set);
  EXPECT_EQ(Get32(file, 0), 0x4F54544Fu);  // 'OTTO' for the CFF table, force 0
  EXPECT_EQ(Get16(file, 4), 5);
  // The header's search fields are 16 times 4 (the largest power of two up to 5), then log2 of 4,
  // then 5 * 16 - 64.
  EXPECT_EQ(Get16(file, 6), 64);  // searchRange
  EXPECT_EQ(Get16(file, 8), 2);   // entrySelector
  EXPECT_EQ(Get16(file, 10), 16); // rangeShift
  std::vector<std::string> tags;
  std::vector<uint32_t> offsets;
  for (int i = 0; i < 5; ++i) {
    tags.push_back(file.substr(12 + 16 * size_t(i), 4));
    offsets.push_back(Get32(file, 12 + 16 * size_t(i) + 8));
    // Each table's length is the unpadded 5 bytes.
    EXPECT_EQ(Get32(file, 12 + 16 * size_t(i) + 12), 5u);  // length without padding
  }
  // Records are sorted by tag bytes. ASCII puts the uppercase tags before the lowercase ones, and
  // "CFF " before "DSIG".
  EXPECT_EQ(tags, (std::vector<std::string>{"CFF ", "DSIG", "cmap", "name", "zzzz"}));
  // Data order: name, cmap, DSIG, then the unlisted tags.
  auto at = [&](const char* tag) {
    for (size_t i = 0; i < tags.size(); ++i)
      if (tags[i] == tag) return offsets[i];
    return 0u;
  };
  // Tables named in the writer's order come first in the data; the others follow DSIG.
  EXPECT_LT(at("name"), at("cmap"));
  EXPECT_LT(at("cmap"), at("DSIG"));
  EXPECT_LT(at("DSIG"), at("CFF "));
  EXPECT_LT(at("DSIG"), at("zzzz"));
  // Every table starts on a 4-byte boundary, and its 5 bytes are followed by 3 zero bytes of
  // padding.
  for (uint32_t offset : offsets) {
    EXPECT_EQ(offset % 4, 0u);
    EXPECT_EQ(file.substr(offset + 5, 3), std::string(3, '\0'));  // zero padding
  }
  // No head: no adjustment written.
  EXPECT_EQ(set.adjustment_position, 0u);
  // With no GPOS in the set, no empty GSUB is added.
  EXPECT_EQ(set.AddEmptyGSUB(), 0);  // no GPOS
}

// An empty GSUB is added only when GPOS is present and GSUB is not.
TEST(OtfTableSet, EmptyGsubOnlyBesideGposWithoutGsub) {
  OTF_FONT set;
  set.AddTable(Binary("GPOS", "xx"));
  EXPECT_EQ(set.AddEmptyGSUB(), 1);
  // The first call added GSUB, so the second finds one and adds nothing.
  EXPECT_EQ(set.AddEmptyGSUB(), 0);
  uint32_t length = 0;
  // The empty GSUB must be exactly these 16 bytes.
  const auto bytes = MakeEmptyGSUB(length);
  EXPECT_EQ(length, 16u);
  const uint8_t expected[16] = {0, 1, 0, 0, 0, 0x0A, 0, 0x0C, 0, 0x0E, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.get(), expected, 16), 0);
  const std::string file = WriteSet(set);
  // Without a CFF table the file takes the TrueType version number rather than 'OTTO'.
  EXPECT_EQ(Get32(file, 0), 0x00010000u);
}

// A font file copied through the set, with a table of its own added, is a
// font fontTools reads, and its whole-file checksum is 0xB1B0AFBA.
TEST(OtfTableSet, CopiedFontChecksumsAsFontToolsReads) {
  // Copies every table of the fixture through the directory, adds one table of its own and writes
  // the result.
  const std::string source = ReadFile(Fixtures() + "simple.ttf");
  TTF_FILE_RAM in(static_cast<const void*>(source.data()), int32_t(source.size()));
  OTF_READER set;
  set.source = &in;
  ASSERT_GT(set.ReadDirectory(), 0);
  set.AddTable(Binary("QVxx", "own table"));
  TempFolder folder;
  const std::string path = folder.Path() + "copy.ttf";
  WriteFile(path, WriteSet(set));
  const std::string command = std::string(QUORVIN_PYTHON) +
                              " -c \"import sys, struct; from fontTools.ttLib import TTFont\n"
                              "data = open(sys.argv[1], 'rb').read()\n"
                              "data += bytes(-len(data) % 4)\n"
                              "total = sum(struct.unpack('>%dI' % (len(data) // 4), data)) & 0xFFFFFFFF\n"
                              "f = TTFont(sys.argv[1], checkChecksums=2)\n"
                              "f.ensureDecompiled()\n"
                              "print('%08X %s' % (total, ''.join(sorted(f.keys()))))\" " +
                              path;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[512] = {};
  // Only the first output line is read: the sum and the tags.
  ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_EQ(std::string(line).substr(0, 8), "B1B0AFBA");
  EXPECT_NE(std::string(line).find("QVxx"), std::string::npos);
}

// ---- The reader ----

// Stands in for the CFF reader: five glyphs, glyph i a box from
// (50, -100 + 10 i) to (500, 600 + 20 i), advance y 777 and vsb 77.
class BOX_CFF : public CFF_OUTLINES {
public:
  // Adds no axes, leaving the font without variations.
  int32_t ReadFvar(TTF_FILE*, uint32_t, uint32_t, FONT*) override { return 0; }
  // Appends five glyphs, each a closed box of one move and three lines. For glyph 4 the box runs
  // from y = -60 to 680.
  int32_t Read(TTF_FILE*, uint32_t, uint32_t, FONT* font, const TT_IMPORT_PROGRESS&, int32_t) override {
    for (int32_t i = 0; i < 5; ++i) {
      auto* glyph = new GLYPH(1);
      const int16_t y0 = int16_t(-100 + 10 * i), y1 = int16_t(600 + 20 * i);
      const uint16_t headers[4] = {nMOVE, nLINE, nLINE, nLINE};
      const SHORTPOINT points[4] = {{50, y0}, {50, y1}, {500, y1}, {500, y0}};
      glyph->AddPointNodes(headers, points, 4);
      glyph->advance[0] = SHORTPOINT(600, 777);
      glyph->vsb[0] = 77;
      font->glyphs->Append(&glyph, 1);
    }
    return 0;
  }
  // Adds no multiple-master data.
  int32_t ReadMMFX(TTF_FILE*, uint32_t, uint32_t, FONT*) override { return 0; }
};

// Each Read replaces data, file, font and why, so a test can read several inputs in turn.
class OtfRead : public ::testing::Test {
protected:
  void TearDown() override { SetCffOutlinesFactory(nullptr); }
  // Reads the bytes; the result, the font in font, the reason in why.
  int32_t Read(const std::string& bytes, uint32_t flags = TTI_KEEP_HINTS) {
    // The bytes are kept in data because the file reads from data's buffer. data is assigned
    // before the file is made over it.
    data = bytes;
    file = std::make_unique<TTF_FILE_RAM>(static_cast<const void*>(data.data()), int32_t(data.size()));
    font = std::make_unique<FONT>();
    OTF_READER reader;
    // why is cleared so a reason from an earlier read can't pass as this read's reason.
    why = READ_ERROR();
    return reader.Read(file.get(), font.get(), nullptr, 0, flags, &why);
  }
  std::string data;
  std::unique_ptr<TTF_FILE_RAM> file;
  std::unique_ptr<FONT> font;
  READ_ERROR why;
};

TEST_F(OtfRead, TrueTypeOutlinesAndKerningToMissingGlyphsDropped) {
  ASSERT_EQ(Read(ReadFile(Fixtures() + "simple.ttf")), 0) << why.reason;
  ASSERT_EQ(font->GlyphCount(), 4);
  EXPECT_EQ(font->GetGlyph(1)->nodeCount, 4);
  // Glyph 1 keeps both of its pairs, since both name glyphs that exist.
  EXPECT_EQ(font->GetGlyph(1)->kernPairs.count, 2);
  // Glyph 2's only pair names glyph 999.
  EXPECT_EQ(font->GetGlyph(2)->kernPairs.count, 0);
}

// Of the four right glyphs, 1 exists, 7 is past the count of 3, 2 is an emptied slot and -3 is
// negative. Only the pair to glyph 1 may stay.
TEST(OtfReader, KerningPairsToMissingGlyphsGo) {
  FONT font;
  for (int i = 0; i < 3; ++i) {
    auto* g = new GLYPH(1);
    font.glyphs->Append(&g, 1);
  }
  GLYPH* left = font.GetGlyph(0);
  const int32_t rights[4] = {1, 7, 2, -3};
  const int16_t values[4] = {-10, -20, -30, -40};
  left->AppendKerningPairs(rights, values, 4);
  // The count stays 3, but index 2 no longer holds a glyph.
  delete font.glyphs->data[2];
  font.glyphs->data[2] = nullptr;  // an empty slot
  DropKerningToMissingGlyphs(&font);
  ASSERT_EQ(left->kernPairs.count, 1);
  EXPECT_EQ(left->kernPairs.data[0], 1);
  // The kept pair keeps its own value of -10 at its new index 0.
  EXPECT_EQ(left->GetKerningValue(0, 0, nullptr), -10);
}

TEST_F(OtfRead, CffWithoutItsReaderAndCff2AreRefusedByName) {
  // A factory that answers nullptr leaves the reader with nothing to read CFF outlines.
  SetCffOutlinesFactory([]() -> std::unique_ptr<CFF_OUTLINES> { return nullptr; });
  EXPECT_EQ(Read(ReadFile(Fixtures() + "cff_vertical.otf")), -1);
  EXPECT_EQ(uint32_t(why.record), OtfTagValue("CFF "));
  EXPECT_EQ(why.reason, kReasonCffFailed);
  // The CFF2 font fails with a reason of its own, naming its own table.
  EXPECT_EQ(Read(ReadFile(Fixtures() + "cff2.otf")), -1);
  EXPECT_EQ(uint32_t(why.record), OtfTagValue("CFF2"));
  EXPECT_EQ(why.reason, kReasonCff2);
}

TEST_F(OtfRead, CffVerticalMetrics) {
  // BOX_CFF supplies known outlines, so the metrics from vhea and vmtx can be worked out by hand.
  SetCffOutlinesFactory([]() -> std::unique_ptr<CFF_OUTLINES> { return std::make_unique<BOX_CFF>(); });
  struct EXPECTED {
    int16_t advanceY, vsb;
  };
  // vmtx: advance heights 0 and 900 for glyphs 0 and 1 (two long metrics),
  // top side bearings 100 + 10 i; glyph i's top is 600 + 20 i.
  auto vertical = [](int i) {
    // Glyph 0 has advance 0 and expects zeros. Glyph 1 has tsb 110 and top 620, giving advance y
    // 730 and vsb 730 - 900 = -170. Glyphs 2 to 4 reuse the last long advance, 900.
    const int advance = i == 0 ? 0 : 900;
    const int tsb = 100 + 10 * i, top = 600 + 20 * i;
    return advance == 0 ? EXPECTED{0, 0} : EXPECTED{int16_t(tsb + top), int16_t(tsb + top - advance)};
  };
  struct CASE {
    const char* file;
    bool vertical;
  };
  // Only the font with both vhea and vmtx takes vertical metrics. A font with just one of them
  // keeps BOX_CFF's 777 and 77.
  for (const CASE& c : {CASE{"cff_vertical.otf", true}, CASE{"cff_vhea_only.otf", false},
                        CASE{"cff_vmtx_only.otf", false}}) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(Read(ReadFile(Fixtures() + c.file)), 0) << why.reason;
    ASSERT_EQ(font->GlyphCount(), 5);
    // The other tables reached the CFF glyphs without replacing them.
    EXPECT_EQ(font->GetGlyph(1)->unicode, 0x61);
    EXPECT_EQ(font->GetGlyph(1)->nodeCount, 4);
    for (int i = 0; i < 5; ++i) {
      const GLYPH* g = font->GetGlyph(i);
      const EXPECTED e = c.vertical ? vertical(i) : EXPECTED{777, 77};
      EXPECT_EQ(g->advance[0].y, e.advanceY) << i;
      EXPECT_EQ(g->vsb[0], e.vsb) << i;
    }
  }
}

// Puts a table's directory length to a new value.
std::string WithTableLength(std::string bytes, const char* tag, uint32_t length) {
  // Rewrites the length of every record whose tag matches, on a copy. An absent tag leaves the
  // bytes unchanged.
  const uint16_t n = Get16(bytes, 4);
  for (size_t i = 0; i < n; ++i)
    if (bytes.compare(12 + 16 * i, 4, tag) == 0) Put32(bytes, 12 + 16 * i + 12, length);
  return bytes;
}

// Answers the first matching record's offset, or 0 when the tag is absent; the tests treat 0 as
// "not found".
uint32_t TableOffset(const std::string& bytes, const char* tag) {
  const uint16_t n = Get16(bytes, 4);
  for (size_t i = 0; i < n; ++i)
    if (bytes.compare(12 + 16 * i, 4, tag) == 0) return Get32(bytes, 12 + 16 * i + 8);
  return 0;
}

TEST_F(OtfRead, FaultsInsideTheReaderBecomeCodesNamingTableAndByte) {
  SetCffOutlinesFactory([]() -> std::unique_ptr<CFF_OUTLINES> { return std::make_unique<BOX_CFF>(); });
  const std::string cff = ReadFile(Fixtures() + "cff_vertical.otf");
  // A vhea too short for its metric count: the read past it is caught.
  EXPECT_EQ(Read(WithTableLength(cff, "vhea", 20)), -1);
  EXPECT_EQ(uint32_t(why.record), OtfTagValue("vhea"));
  EXPECT_EQ(why.offset, TableOffset(cff, "vhea") + 20);
  // The directory's codes: 1 for a bad directory, 2 for an empty file.
  EXPECT_EQ(Read(std::string(cff.substr(0, 4)) + std::string(8, '\0')), 1);
  EXPECT_EQ(Read(std::string()), 2);
  // A file cut inside its tables is refused with a reason.
  const std::string simple = ReadFile(Fixtures() + "simple.ttf");
  // Half the file keeps its directory but cuts into the tables it lists.
  EXPECT_NE(Read(simple.substr(0, simple.size() / 2)), 0);
  EXPECT_TRUE(why.IsSet());
}

// ---- Variations ----

TEST(OtfVariations, PackedPointNumbers) {
  struct CASE {
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> points;
  };
  // The point numbers are differences added up: 1, 1 + 2 = 3, 3 + 3 = 6. A lone 0x00 stands for
  // every point, 0 to 5 for a count of 6. 0x81 starts a run of two 16-bit numbers: 0x0100 = 256,
  // then 256 + 2 = 258.
  const CASE cases[] = {
      {{0x03, 0x01, 1, 2, 0x00, 3}, {1, 3, 6}},          // two runs, (1, 2) and (3)
      {{0x00}, {0, 1, 2, 3, 4, 5}},                      // every point of 2 plus 4 phantoms
      {{0x02, 0x81, 0x01, 0x00, 0x00, 0x02}, {256, 258}},  // 16-bit numbers
  };
  for (const CASE& c : cases) {
    OT_BUFFER b;
    b.SetData(c.bytes.data(), uint32_t(c.bytes.size()));
    std::vector<uint16_t> list;
    // The 6 is the point count used when the data says "every point". The result is how many
    // numbers were listed.
    EXPECT_EQ(ReadPackedPoints(list, 6, b), int32_t(c.points.size()));
    EXPECT_EQ(list, c.points);
  }
  // A total larger than the bytes left is refused before anything is read.
  const uint8_t tooMany[] = {0x7F, 0x00, 1};
  OT_BUFFER b;
  b.SetData(tooMany, 3);
  std::vector<uint16_t> list;
  EXPECT_THROW(ReadPackedPoints(list, 6, b), OT_EXCEPTION);
}

// Imports through TT_IMPORTER and hands back the font it made, which is null if the import made
// none.
std::unique_ptr<FONT> ImportFile(const std::string& path) {
  TT_IMPORTER importer(path.c_str());
  FONT* font = nullptr;
  EXPECT_EQ(importer.ImportFont(&font, nullptr, TTI_KEEP_HINTS), 0);
  return std::unique_ptr<FONT>(font);
}

// Each master of the variable font is compared node by node with corner_m.ttf, the fixture
// instanced at that master's corner.
TEST_F(OtfRead, VariableFontMastersEqualTheInstancesAtTheCorners) {
  ASSERT_EQ(Read(ReadFile(Fixtures() + "variable.ttf")), 0) << why.reason;
  ASSERT_EQ(font->design_space->axis_count, 2);
  EXPECT_STREQ(font->design_space->axes[0]->name, "wght");
  EXPECT_STREQ(font->design_space->axes[1]->name, "wdth");
  ASSERT_EQ(font->design_space->master_count, 4);
  for (int32_t m = 0; m < 4; ++m) {
    SCOPED_TRACE("master " + std::to_string(m));
    auto corner = ImportFile(Fixtures() + "corner_" + std::to_string(m) + ".ttf");
    ASSERT_NE(corner, nullptr);
    ASSERT_EQ(corner->GlyphCount(), font->GlyphCount());
    for (int32_t i = 0; i < font->GlyphCount(); ++i) {
      GLYPH* ours = font->GetGlyph(i);
      GLYPH* theirs = corner->GetGlyph(i);
      ASSERT_EQ(ours->nodeCount, theirs->nodeCount) << i;
      for (int32_t k = 0; k < ours->nodeCount; ++k) {
        // Master m of the variable font against the single master of the corner font.
        const SHORTPOINT a = ours->GetNode(k)->Point(ours->masterCount, 0, m);
        const SHORTPOINT b = theirs->GetNode(k)->Point(theirs->masterCount, 0, 0);
        EXPECT_EQ(a.x, b.x) << "glyph " << i << " node " << k;
        EXPECT_EQ(a.y, b.y) << "glyph " << i << " node " << k;
      }
      EXPECT_EQ(ours->advance[m].x, theirs->advance[0].x) << "glyph " << i;
    }
  }
}

TEST_F(OtfRead, VariationsFollowTheFlagsAndTheAxisCount) {
  const std::string variable = ReadFile(Fixtures() + "variable.ttf");
  // Converted or scaled outlines take no variations.
  for (uint32_t flags : {uint32_t(TTI_CONVERT | TTI_REVERSE), uint32_t(TTI_SCALE_1000)}) {
    ASSERT_EQ(Read(variable, flags), 0);
    EXPECT_EQ(font->design_space->axis_count, 0);
    EXPECT_EQ(font->design_space->master_count, 1);
  }
  // A gvar for another number of axes than fvar's is refused by name.
  std::string other = variable;
  // The 16-bit field 4 bytes into gvar is its axis count. It is set to 3 while fvar has 2.
  Put16(other, TableOffset(other, "gvar") + 4, 3);
  EXPECT_EQ(Read(other), -1);
  EXPECT_EQ(uint32_t(why.record), OtfTagValue("gvar"));
  EXPECT_EQ(why.reason, kReasonGvarAxes);
}

}  // namespace

namespace {

// Where glyph 1's variation data begins in the file.
size_t GlyphOneVariations(const std::string& bytes) {
  // The gvar header holds the flags at 14 and the data array offset at 16; the per-glyph offsets
  // start at 20. With flag bit 0 the offsets are 32-bit. Without it they are 16-bit and stored
  // halved, so they are doubled here.
  const size_t gvar = TableOffset(bytes, "gvar");
  const uint16_t flags = Get16(bytes, gvar + 14);
  const uint32_t array = Get32(bytes, gvar + 16);
  const uint32_t offset = (flags & 1) ? Get32(bytes, gvar + 20 + 4) : uint32_t(Get16(bytes, gvar + 20 + 2)) * 2;
  return gvar + array + offset;
}

TEST_F(OtfRead, DamagedTuplesChangeNothingAndFailNothing) {
  const std::string variable = ReadFile(Fixtures() + "variable.ttf");
  const size_t at = GlyphOneVariations(variable);
  // The low 12 bits are the tuple count; the high bits are flags.
  const uint16_t count = Get16(variable, at) & 0x0FFF;
  ASSERT_EQ(count, 3);
  // The tuple headers: glyph A's wght tuple first, its both-axes tuple last.
  std::string badIndex = variable;
  // The first tuple header starts at at + 4; its second field is the tuple index. The flag bits
  // are kept, and the index is set to 0x0FFF, past every shared tuple.
  Put16(badIndex, at + 4 + 2, uint16_t((Get16(variable, at + 4 + 2) & 0xF000) | 0x0FFF));
  std::string shortData = variable;
  // This assumes 4-byte headers, so the third header starts at at + 12 and its first field, the
  // size of its data, becomes 1.
  Put16(shortData, at + 4 + 4 * 2, 1);  // the last tuple's deltas cut to one byte
  struct CASE {
    const char* name;
    std::string bytes;
    bool masterOneIsDefault;  // else it is the instance at its corner
  };
  // A bad shared index leaves master 1 at the default outline. The cut deltas still leave master 1
  // equal to the instance at its corner.
  const CASE cases[] = {{"shared tuple index past the tuples", badIndex, true},
                        {"deltas missing from the data", shortData, false}};
  auto corner = ImportFile(Fixtures() + "corner_1.ttf");
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Read(c.bytes), 0) << why.reason;
    GLYPH* a = font->GetGlyph(1);
    GLYPH* theirs = corner->GetGlyph(1);
    for (int32_t k = 0; k < a->nodeCount; ++k) {
      const SHORTPOINT ours = a->GetNode(k)->Point(a->masterCount, 0, 1);
      const SHORTPOINT expected = c.masterOneIsDefault ? a->GetNode(k)->Point(a->masterCount, 0, 0)
                                                       : theirs->GetNode(k)->Point(theirs->masterCount, 0, 0);
      EXPECT_EQ(ours.x, expected.x) << k;
      EXPECT_EQ(ours.y, expected.y) << k;
    }
  }
}

}  // namespace

namespace {

// Inputs the fuzzing found, each read to its end (the sanitizer build
// checks that nothing overflows on the way): the first byte is the flags.
TEST(OtfFuzzFindings, ReadToTheirEnd) {
  // The first byte is taken as the read flags, with TTI_AUTOHINT cleared; the rest is the font
  // file.
  for (const char* name : {"head_date_extreme.bin"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFile(std::string(QUORVIN_TEST_DATA) + "/" + name);
    ASSERT_FALSE(bytes.empty());
    TTF_FILE_RAM in(static_cast<const void*>(bytes.data() + 1), int32_t(bytes.size() - 1));
    OTF_READER reader;
    FONT font;
    READ_ERROR why;
    const int32_t result = reader.Read(&in, &font, nullptr, 0, uint8_t(bytes[0]) & ~TTI_AUTOHINT, &why);
    // Each input must either read or fail with a reason set.
    EXPECT_TRUE(result == 0 || why.IsSet());
  }
}


// A font made by fontTools feaLib with GDEF, GPOS and GSUB.
std::string LayoutFont(const test_files::TempFolder& folder) {
  // The font is built with the glyph order given on the command line, so acutecomb is glyph 5. An
  // empty string stands for a failed build.
  test_files::WriteFile(folder.Path() + "in.fea",
                        "languagesystem DFLT dflt;\n"
                        "markClass acutecomb <anchor 250 0> @TOP;\n"
                        "feature mark { pos base a <anchor 250 500> mark @TOP; } mark;\n"
                        "feature liga { sub f i by f_i; } liga;\n");
  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                              "/tests/model/layout/layout_fixture.py .notdef,a,f,i,f_i,acutecomb " + folder.Path() +
                              "in.fea " + folder.Path();
  if (std::system(command.c_str()) != 0) return std::string();
  return ReadFile(folder.Path() + "font.ttf");
}

TEST_F(OtfRead, LayoutTablesComeIntoTheLayoutData) {
  test_files::TempFolder folder;
  std::string bytes = LayoutFont(folder);
  ASSERT_FALSE(bytes.empty());
  struct Case {
    const char* name;
    uint32_t flags;
    bool damagedGdef;
    int32_t lookups;
    int16_t markClass;
  };
  // A full read gives the mark and liga lookups and mark class 3 for acutecomb. With layout
  // reading off, neither is read. A damaged GDEF loses only the class.
  const Case cases[] = {
      {"read", TTI_KEEP_HINTS | TTI_READ_BINARY_OT, false, 2, 3},
      {"layout reading off", TTI_KEEP_HINTS, false, 0, 0},
      {"a damaged GDEF keeps GPOS and GSUB and says where", TTI_KEEP_HINTS | TTI_READ_BINARY_OT, true, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string input = bytes;
    if (c.damagedGdef) {
      const uint32_t gdef = TableOffset(input, "GDEF");
      ASSERT_NE(0u, gdef);
      // GDEF's GlyphClassDef offset starts 4 bytes in; setting its high byte to 0x7F makes the
      // offset at least 0x7F00.
      input[gdef + 4] = char(0x7F);  // the GlyphClassDef offset, far past the table
    }
    data = input;
    file = std::make_unique<TTF_FILE_RAM>(static_cast<const void*>(data.data()), int32_t(data.size()));
    font = std::make_unique<FONT>();
    OT_DATA layout;
    OTF_READER reader;
    reader.layout = &layout;
    ASSERT_EQ(0, reader.Read(file.get(), font.get(), nullptr, 0, c.flags, &why));
    EXPECT_EQ(c.lookups, layout.lookups.count);
    EXPECT_EQ(0, layout.classes.count);
    const GLYPH* mark = font->GetGlyph(5);
    ASSERT_NE(nullptr, mark);
    // A glyph without an anchor holder counts as class 0.
    EXPECT_EQ(c.markClass, mark->anchors ? mark->anchors->glyphClass : 0);
    if (c.damagedGdef) {
      EXPECT_TRUE(layout.read_fault.IsSet());
      EXPECT_EQ(int32_t(0x47444546), layout.read_fault.record);  // 'GDEF'
    }
    if (c.lookups > 0) {
      EXPECT_STREQ("b001", layout.lookups.data[0]->text);
      EXPECT_STREQ("l002", layout.lookups.data[1]->text);
      const GLYPH* a = font->GetGlyph(1);
      ASSERT_TRUE(a != nullptr && a->anchors != nullptr);
      // The base anchor the mark lookup gives glyph a is its first anchor, named mark0.
      EXPECT_EQ(0, a->anchors->FindAnchor("mark0", 0));
    }
  }
}

// Reading a font's layout makes its feature texts: an aalt feature first
// listing the features of alternates, one block per feature, the classes in
// the font's class list and the prefix of class definitions and language
// systems.
TEST_F(OtfRead, LayoutBecomesFeatureTexts) {
  test_files::TempFolder folder;
  test_files::WriteFile(folder.Path() + "in.fea",
                        "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nlanguagesystem latn TRK;\n"
                        "feature smcp { sub [a b c d e f g h i] by [A B C D E F G H I]; } smcp;\n"
                        "feature liga { sub f i by f_i; } liga;\n"
                        "feature kern { pos A V -80; } kern;\n");
  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                              "/tests/model/layout/layout_fixture.py .notdef,a,b,c,d,e,f,g,h,i,A,B,C,D,E,F,G,H,I,V,f_i " +
                              folder.Path() + "in.fea " + folder.Path();
  // The glyph order puts f_i last and the nine lowercase letters before their capitals.
  ASSERT_EQ(0, std::system(command.c_str()));
  const std::string bytes = ReadFile(folder.Path() + "font.ttf");
  // Both settings must give the same features and font classes; only where the class definitions
  // are written differs.
  for (const bool addClasses : {false, true}) {
    SCOPED_TRACE(addClasses ? "classes written beside the features" : "classes in the prefix");
    OptionsGuard options;
    options->OTAddClasses = addClasses;
    options->TTIGenerateNames = 1;
    data = bytes;
    file = std::make_unique<TTF_FILE_RAM>(static_cast<const void*>(data.data()), int32_t(data.size()));
    font = std::make_unique<FONT>();
    OT_DATA layout;
    OTF_READER reader;
    reader.layout = &layout;
    ASSERT_EQ(0, reader.Read(file.get(), font.get(), nullptr, 0, TTI_KEEP_HINTS | TTI_READ_BINARY_OT, &why));
    std::vector<std::string> tags;
    for (int32_t i = 0; i < layout.feature_texts.count; i++)
      tags.emplace_back(layout.feature_texts.data[i]->tag, 4);
    // The expected order is not the order the features were written in the source text.
    EXPECT_EQ(tags, (std::vector<std::string>{"aalt", "kern", "smcp", "liga"}));
    ASSERT_EQ(4, layout.feature_texts.count);
    // aalt lists smcp alone; the ligature and kerning features have no place in it.
    EXPECT_STREQ("feature aalt{\n  feature smcp;\n} aalt;", layout.feature_texts.data[0]->text);
    EXPECT_NE(nullptr, std::strstr(layout.feature_texts.data[1]->text, "lookup kern0 {"));
    EXPECT_NE(nullptr, std::strstr(layout.feature_texts.data[2]->text, "sub @smcp1 by @smcp2;"));
    EXPECT_NE(nullptr, std::strstr(layout.feature_texts.data[3]->text, "sub f i by f_i;"));
    ASSERT_NE(nullptr, layout.prefix_text);
    const std::string prefix = layout.prefix_text;
    EXPECT_NE(std::string::npos, prefix.find("languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
                                             "languagesystem latn TRK ;"));
    // With classes in the prefix, the first class definition opens it; with classes written beside
    // the features, it is absent from the prefix.
    EXPECT_EQ(addClasses ? std::string::npos : 0u, prefix.find("@smcp1 = [a b c d e f g h i];\n"));
    EXPECT_EQ(nullptr, layout.langsys_text);
    EXPECT_EQ(0, layout.classes.count);
    std::vector<std::string> classes;
    for (int32_t i = 0; i < font->classes.count; i++) classes.emplace_back(font->classes.data[i]);
    // The font's classes are stored as "name: glyphs", whichever way they are written.
    EXPECT_EQ(classes, (std::vector<std::string>{"smcp1: a b c d e f g h i", "smcp2: A B C D E F G H I"}));
  }
}

}  // namespace

namespace {

// A feaLib font whose GDEF holds classes, attachment points and carets of
// formats 1 and 2. Every glyph is one closed three-node contour whose node
// 1 lies at (50, 100) and node 2 at (100, 100), advance 500.
std::string GdefFont(const test_files::TempFolder& folder) {
  // Glyph order: .notdef, a, f, i, f_i, ffi, acutecomb, so f_i is 4, ffi is 5 and acutecomb is 6.
  test_files::WriteFile(folder.Path() + "in.fea",
                        "languagesystem DFLT dflt;\n"
                        "feature liga { sub f i by f_i; sub f f i by ffi; } liga;\n"
                        "table GDEF {\n"
                        "  GlyphClassDef [a], [f_i ffi], [acutecomb], ;\n"
                        "  Attach a 1 3 4;\n"
                        "  Attach acutecomb 9;\n"
                        "  LigatureCaretByPos f_i 300 600;\n"
                        "  LigatureCaretByIndex ffi 2;\n"
                        "} GDEF;\n");
  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                              "/tests/model/layout/layout_fixture.py .notdef,a,f,i,f_i,ffi,acutecomb " +
                              folder.Path() + "in.fea " + folder.Path();
  if (std::system(command.c_str()) != 0) return std::string();
  return ReadFile(folder.Path() + "font.ttf");
}

// The GDEF bytes' place: the CaretValue formats follow feaLib's layout, so
// the test finds them by walking the table as the reader does.
uint32_t CaretValueOffset(const std::string& font, uint32_t gdef, int entry, int caret) {
  // The LigCaretList offset sits 8 bytes into GDEF. The LigGlyph offsets follow its coverage
  // offset and count, and the CaretValue offsets follow a LigGlyph's caret count. Entry 0 is f_i,
  // the lower glyph id.
  const uint32_t list = gdef + Get16(font, gdef + 8);
  const uint32_t ligGlyph = list + Get16(font, list + 4 + 2 * entry);
  return ligGlyph + Get16(font, ligGlyph + 2 + 2 * caret);
}

TEST_F(OtfRead, GdefAttachmentPointsAndCaretsGoToTheGlyphs) {
  test_files::TempFolder folder;
  const std::string bytes = GdefFont(folder);
  ASSERT_FALSE(bytes.empty());
  const uint32_t gdef = TableOffset(bytes, "GDEF");
  ASSERT_NE(0u, gdef);
  OT_DATA layout;
  // Each call replaces the file and font but reads into the same layout.
  auto read = [&](const std::string& input) {
    data = input;
    file = std::make_unique<TTF_FILE_RAM>(static_cast<const void*>(data.data()), int32_t(data.size()));
    font = std::make_unique<FONT>();
    OTF_READER reader;
    reader.layout = &layout;
    return reader.Read(file.get(), font.get(), nullptr, 0, TTI_KEEP_HINTS | TTI_READ_BINARY_OT, &why);
  };
  ASSERT_EQ(0, read(bytes)) << why.reason;
  EXPECT_FALSE(layout.read_fault.IsSet());
  const GLYPH* a = font->GetGlyph(1);
  ASSERT_TRUE(a != nullptr && a->anchors != nullptr);
  ASSERT_EQ(3, a->nodeCount);
  struct AnchorCase {
    const char* name;
    int32_t x, y;
  };
  // Point 1 is node 1; 3, the node count, the origin; 4 the advance.
  const AnchorCase anchors[] = {{"x1", 50, 100}, {"x3", 0, 0}, {"x4", 500, 0}};
  for (const AnchorCase& c : anchors) {
    SCOPED_TRACE(c.name);
    const int32_t k = a->anchors->FindAnchor(c.name, 0);
    ASSERT_GE(k, 0);
    const OTANCHOR& anchor = a->anchors->anchors.data[k];
    EXPECT_EQ(c.x, anchor.x.value);
    EXPECT_EQ(c.y, anchor.y.value);
    for (int32_t m = 0; m < OTANCHOR::kMasters; ++m) EXPECT_EQ(c.x, anchor.positions[m].x);
  }
  // A point past every node and the advance lies at the origin.
  const GLYPH* mark = font->GetGlyph(6);
  ASSERT_TRUE(mark != nullptr && mark->anchors != nullptr);
  // acutecomb is in the third list of GlyphClassDef, so its class is 3.
  EXPECT_EQ(3, mark->anchors->glyphClass);
  const int32_t x9 = mark->anchors->FindAnchor("x9", 0);
  ASSERT_GE(x9, 0);
  EXPECT_EQ(0, mark->anchors->anchors.data[x9].x.value);
  // Class 0 and no GDEF entry: no holder.
  EXPECT_EQ(nullptr, font->GetGlyph(3)->anchors);

  struct CaretCase {
    int32_t glyph;
    std::vector<int32_t> values;
    std::vector<int32_t> points;
  };
  // f_i's carets are positions with no contour point, shown as -1. ffi's caret is contour point 2,
  // whose node lies at x = 100.
  const CaretCase carets[] = {{4, {300, 600}, {-1, -1}}, {5, {100}, {2}}};
  for (const CaretCase& c : carets) {
    SCOPED_TRACE(c.glyph);
    const GLYPH* g = font->GetGlyph(c.glyph);
    ASSERT_TRUE(g != nullptr && g->anchors != nullptr);
    EXPECT_EQ(2, g->anchors->glyphClass);
    ASSERT_EQ(int32_t(c.values.size()), g->anchors->carets.count);
    for (size_t k = 0; k < c.values.size(); ++k) {
      EXPECT_EQ(c.values[k], g->anchors->carets.data[k].value);
      EXPECT_EQ(c.points[k], g->anchors->carets.data[k].contourPoint);
    }
  }

  // Damaged entries, each read alone.
  struct DamageCase {
    const char* name;
    std::function<void(std::string&)> damage;
    bool fault;
    int32_t caretValue;  // f_i's first caret
    int16_t ligatureClass;
  };
  // Cases in order: caret format 7 gives a caret at 0 and sets no fault. A caret list offset of
  // 0xFFF0 drops every caret but keeps the classes. A caret count of 0x7FFF in f_i's LigGlyph also
  // drops the carets.
  const DamageCase damages[] = {
      {"a caret of an unknown format is a caret at 0",
       [&](std::string& b) { Put16(b, CaretValueOffset(b, gdef, 0, 0), 7); }, false, 0, 2},
      {"a caret list past the table keeps the classes and anchors",
       [&](std::string& b) { Put16(b, gdef + 8, 0xFFF0); }, true, -1, 2},
      {"a caret count past the table",
       [&](std::string& b) {
         const uint32_t list = gdef + Get16(b, gdef + 8);
         // f_i's LigGlyph starts with its caret count, which is set past the table's end.
         Put16(b, list + Get16(b, list + 4), 0x7FFF);
       },
       true, -1, 2},
  };
  for (const DamageCase& c : damages) {
    SCOPED_TRACE(c.name);
    std::string input = bytes;
    c.damage(input);
    // A fresh layout for each case, so no fault from an earlier case is seen.
    OT_DATA fresh;
    data = input;
    file = std::make_unique<TTF_FILE_RAM>(static_cast<const void*>(data.data()), int32_t(data.size()));
    font = std::make_unique<FONT>();
    OTF_READER reader;
    reader.layout = &fresh;
    ASSERT_EQ(0, reader.Read(file.get(), font.get(), nullptr, 0, TTI_KEEP_HINTS | TTI_READ_BINARY_OT, &why));
    EXPECT_EQ(c.fault, fresh.read_fault.IsSet());
    if (c.fault) EXPECT_EQ(int32_t(0x47444546), fresh.read_fault.record);  // 'GDEF'
    const GLYPH* fi = font->GetGlyph(4);
    ASSERT_TRUE(fi != nullptr && fi->anchors != nullptr);
    EXPECT_EQ(c.ligatureClass, fi->anchors->glyphClass);
    if (c.caretValue >= 0) {
      ASSERT_EQ(2, fi->anchors->carets.count);
      EXPECT_EQ(c.caretValue, fi->anchors->carets.data[0].value);
      EXPECT_EQ(-1, fi->anchors->carets.data[0].contourPoint);
    } else {
      EXPECT_EQ(0, fi->anchors->carets.count);
    }
    // The attachment points before the carets were read; GSUB after.
    EXPECT_GE(font->GetGlyph(1)->anchors->FindAnchor("x1", 0), 0);
    // Damage in GDEF does not stop GSUB from being read: its single liga lookup is there.
    EXPECT_EQ(1, fresh.lookups.count);
  }
}

}  // namespace

// The sample panes' reading of a font file: the whole file up to the cap,
// and the table directory checked so that a damaged file names its table
// and byte. DejaVu Sans, damaged in memory, is the fixture.
#include "files/font_sample_read.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

uint32_t Big(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void PutBig(uint8_t* p, uint32_t v) {
  for (int b = 0; b < 4; ++b) p[b] = uint8_t(v >> (24 - 8 * b));
}

TEST(FontSampleRead, DirectoryFaultsNameTheirTableAndByte) {
  std::string file;
  ASSERT_EQ(ReadFontSampleFile(kDejaVu, file, nullptr), 0);
  const std::vector<uint8_t> dejavu(file.begin(), file.end());
  ASSERT_GT(dejavu.size(), size_t(1000));
  const int64_t size = int64_t(dejavu.size());
  const size_t tables = size_t(dejavu[4]) << 8 | dejavu[5];

  std::vector<uint8_t> noEm = dejavu;       // head.unitsPerEm 0
  std::vector<uint8_t> tableOut = dejavu;   // the last table one byte past the end
  std::vector<uint8_t> manyTables = dejavu; // more entries than the file holds
  manyTables[4] = manyTables[5] = 0xFF;
  int64_t unitsAt = -1;
  int32_t lastTag = 0;
  for (size_t t = 0; t < tables; ++t) {
    const uint8_t* entry = dejavu.data() + 12 + t * 16;
    const uint32_t offset = Big(entry + 8);
    if (std::string(reinterpret_cast<const char*>(entry), 4) == "head") {
      noEm[offset + 18] = noEm[offset + 19] = 0;
      unitsAt = int64_t(offset) + 18;
    }
    if (t + 1 == tables) {
      lastTag = int32_t(Big(entry));
      PutBig(tableOut.data() + 12 + t * 16 + 12, uint32_t(dejavu.size() - offset + 1));
    }
  }
  std::vector<uint8_t> garbage(dejavu.begin(), dejavu.begin() + 12);  // entries of 0xEE
  garbage.resize(600, 0xEE);
  const std::vector<uint8_t> cut(dejavu.begin(), dejavu.begin() + 8);
  // A collection whose first font is DejaVu (its table offsets moved on by
  // the collection's header, as they count from the file's start) with its
  // last table one byte past the end, and a collection that counts no font.
  std::vector<uint8_t> collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16};
  collection.insert(collection.end(), dejavu.begin(), dejavu.end());
  for (size_t t = 0; t < tables; ++t) {
    uint8_t* entry = collection.data() + 16 + 12 + t * 16;
    PutBig(entry + 8, Big(entry + 8) + 16);
    if (t + 1 == tables) PutBig(entry + 12, uint32_t(collection.size() - Big(entry + 8) + 1));
  }
  std::vector<uint8_t> emptyCollection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16};
  const std::vector<uint8_t> notSfnt(600, 0x20);
  const int32_t head = int32_t(Big(reinterpret_cast<const uint8_t*>("head")));

  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;
    READ_ERROR want;  // code, part, record, offset; none set: accepted
  } cases[] = {
      {"a whole font", &dejavu, {}},
      {"not an sfnt: left to FreeType", &notSfnt, {}},
      {"header cut", &cut, {kReadErrorCut, kReadPartFile, -1, 8}},
      {"65,535 tables", &manyTables, {kReadErrorCut, kReadPartFile, -1, size}},
      {"table past the end", &tableOut, {kReadErrorCut, kReadPartTable, lastTag, size}},
      {"entries of garbage", &garbage, {kReadErrorCut, kReadPartTable, int32_t(0xEEEEEEEEu), 600}},
      {"units per em 0", &noEm, {kReadErrorBadData, kReadPartTable, head, unitsAt}},
      {"collection: its first font checked", &collection,
       {kReadErrorCut, kReadPartTable, lastTag, int64_t(collection.size())}},
      {"collection of no font", &emptyCollection, {kReadErrorBadData, kReadPartFile, -1, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    READ_ERROR error;
    EXPECT_EQ(CheckFontSampleBytes(*c.bytes, &error), !c.want.IsSet());
    EXPECT_EQ(error.code, c.want.code);
    EXPECT_EQ(error.part, c.want.part);
    EXPECT_EQ(error.record, c.want.record);
    EXPECT_EQ(error.offset, c.want.offset);
  }
}

// Files the pane cannot take: none there, a folder, one over the cap
// (sparse, so it takes no disk).
TEST(FontSampleRead, FilesItCannotTake) {
  char path[] = "/tmp/qv_sample_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t(kSampleMaxFileBytes) + 1), 0);
  close(fd);
  struct Case {
    const char* name;
    std::string path;
    int32_t code;
    uint32_t reason;
  } cases[] = {
      {"missing", "/nonexistent/x.ttf", kReadErrorCannotOpen, 0},
      {"a folder", "/usr/share/fonts", kReadErrorCannotOpen, 0},
      {"over the cap", path, kReadErrorBadData, kReasonSampleFileTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = "old";
    READ_ERROR error;
    EXPECT_EQ(ReadFontSampleFile(c.path.c_str(), bytes, &error), 1);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.reason, c.reason);
  }
  unlink(path);
}

}  // namespace

/*
 * Checks HINTING_PARAMS's stored form, a run of key bytes each followed by one encoded number and
 * ended by byte 100, against an encoder written here. Write fills a BYTESTREAM. Read takes a
 * stream or a READ_CURSOR, and the cursor records the key and offset where a cut payload fails.
 * The tests cover defaults, round trips of edge values, partial, cut and unknown-key payloads,
 * 16-bit truncation, filling fields from OPTIONS, and the report callback.
 */
#include "model/options/hinting_params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/options/options.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

// The charstring number encoding, written out here independently of the
// stream so that the stored bytes are checked against the format itself.
void Encode(std::vector<uint8_t>& out, int32_t v) {
  // Values -107..107 take one byte offset by 139: 50 becomes 189 (0xBD) and -20 becomes 119
  // (0x77).
  if (v >= -107 && v <= 107) {
    out.push_back(uint8_t(v + 139));
  } else if (v >= 108 && v <= 1131) {
    // Values 108..1131 take two bytes: 200 gives 247 + 92 / 256 = 247, then 92.
    out.push_back(uint8_t(247 + (v - 108) / 256));
    out.push_back(uint8_t((v - 108) % 256));
  } else if (v >= -1131 && v <= -108) {
    // Values -1131..-108 mirror this with leads 251..254: -400 gives 251 + 292 / 256 = 252, then
    // 292 % 256 = 36.
    out.push_back(uint8_t(251 + (-v - 108) / 256));
    out.push_back(uint8_t((-v - 108) % 256));
  } else {
    // Anything else takes 255 followed by the 32-bit value, high byte first.
    uint32_t u = uint32_t(v);
    out.insert(out.end(), {255, uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
  }
}

// A growable stream holds the whole form. A false Write also fails the calling test.
std::vector<uint8_t> Written(const HINTING_PARAMS& p) {
  BYTESTREAM s;
  s.growable = 1;
  EXPECT_TRUE(p.Write(s));
  return std::vector<uint8_t>(s.GetStart(), s.GetStart() + s.GetLength());
}

bool ReadBytes(HINTING_PARAMS& p, const std::vector<uint8_t>& bytes, HINTING_PARAMS_READ_ERROR* error = nullptr) {
  BYTESTREAM s;
  s.OpenRead(bytes.data(), int32_t(bytes.size()));
  return p.Read(s, error);
}

TEST(HintingParams, DefaultsAndTheirStoredForm) {
  HINTING_PARAMS p;
  EXPECT_EQ(1000, p.FitAscender);
  EXPECT_EQ(-400, p.FitDescender);
  EXPECT_EQ(100, p.PasteX);
  EXPECT_EQ(100, p.DuplicateY);
  EXPECT_EQ(0xFF07, p.TTHHintingOptions);
  EXPECT_EQ(2.0, p.AutohintingVRatio);
  EXPECT_EQ(6, p.ExpandKernFlags);
  EXPECT_EQ(-1, p.ExpandKernCodepageIndex);

  // Every key in the writer's order with its default; 38 twice; then 100.
  const int32_t pairs[][2] = {
      {1, 1000}, {2, -400}, {3, 30},     {4, 30},    {5, 10},     {6, 70},    {7, 70},   {8, 20},
      {9, 20},   {10, 200}, {11, 200},   {12, 20000}, {13, 20000}, {14, 100},  {114, 100}, {15, 100},
      {115, 100}, {16, 0},  {17, 0},     {18, 1},    {19, 64},    {20, 0xFF07}, {21, 1}, {22, 1},
      {23, 1},   {24, 1},   {25, 1},     {26, 1},    {27, 1},     {28, 1},    {29, 0},   {30, 0},
      {44, 1},   {51, 0},   {31, 1},     {32, 0},    {33, 1},     {42, 1},    {34, 0},   {35, 1},
      {36, 1},   {47, 0},   {37, 1},     {38, 1},    {39, 2},     {40, 2},    {41, 2},   {43, 1},
      {45, 1},   {46, 1},   {38, 1},     {48, 6},    {50, 2048},  {49, -1}};
  // Each of the 54 pairs adds its key byte and then its value in the encoding above.
  std::vector<uint8_t> expected;
  for (const auto& kv : pairs) {
    expected.push_back(uint8_t(kv[0]));
    Encode(expected, kv[1]);
  }
  // Byte 100 ends the form, and keys above it (114, 115) appear only before it.
  expected.push_back(100);
  EXPECT_EQ(expected, Written(p));
}

HINTING_PARAMS Unusual() {
  HINTING_PARAMS p;
  p.FitAscender = 123456789;
  p.FitDescender = -250;
  // -1131 and 1131 are the limits of the two-byte forms, and -108 is the negative value with the
  // smallest magnitude that needs two bytes. The INT32 extremes below need five bytes.
  p.AutoMetricsLeft = -1131;
  p.AutoMetricsRight = 1131;
  p.AutoMetricsClose = INT32_MIN;
  p.AutohintingMinHLen = INT32_MAX;
  p.AutohintingMaxVWidth = -108;
  p.AutohintingHRatio = 1.5;
  p.AutohintingVRatio = -0.25;
  p.DuplicateX = -32768;
  p.DuplicateY = -20;
  p.PasteX = 32767;
  p.PasteY = 0;
  p.TTEExportUnicode = 65535;
  p.TTHHintingOptions = 0x3B07;
  p.T1Encoding = 0;
  p.TTEDecompose = 1;
  p.T1Unicode = 0;
  p.ExpandKernFlags = 0x8001;
  p.ExpandKernCodepageIndex = 7;
  p.ExpandKernCount = 10920;
  p.OptimizeReduce = 0;
  return p;
}

TEST(HintingParams, WriteThenReadGivesBackEveryField) {
  const HINTING_PARAMS p = Unusual();
  std::vector<uint8_t> bytes = Written(p);
  HINTING_PARAMS back;
  HINTING_PARAMS_READ_ERROR error = HINTING_PARAMS_READ_TRUNCATED;
  ASSERT_TRUE(ReadBytes(back, bytes, &error));
  EXPECT_EQ(HINTING_PARAMS_READ_OK, error);
  // Equals gives 1 only when every field matches. The second write must reproduce the first byte
  // for byte.
  EXPECT_EQ(1, back.Equals(p));
  EXPECT_EQ(1.5, back.AutohintingHRatio);
  EXPECT_EQ(-20, back.DuplicateY);
  EXPECT_EQ(0, HINTING_PARAMS().Equals(p));
  EXPECT_EQ(bytes, Written(back));

  // Ratios keep four decimals, halves rounded down.
  HINTING_PARAMS r;
  r.AutohintingHRatio = 0.03125;  // 312.5 ten-thousandths
  r.AutohintingVRatio = -0.03125;
  HINTING_PARAMS rb;
  ASSERT_TRUE(ReadBytes(rb, Written(r)));
  EXPECT_DOUBLE_EQ(0.0312, rb.AutohintingHRatio);
  EXPECT_DOUBLE_EQ(-0.0313, rb.AutohintingVRatio);
  // 1.23456 is 12345.6 ten-thousandths, which is not a half, so it rounds up to 1.2346.
  r.AutohintingHRatio = 1.23456;
  ASSERT_TRUE(ReadBytes(rb, Written(r)));
  EXPECT_DOUBLE_EQ(1.2346, rb.AutohintingHRatio);
}

TEST(HintingParams, ReadsPartialPayloads) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t minHLen;
    int16_t duplicateY;
  } cases[] = {
      {{}, 70, 100},
      {{100}, 70, 100},
      {{0x06, 0xBD, 0x64}, 50, 100},                // key 6, value 50
      {{0x06, 0xBD}, 50, 100},                      // no end byte
      {{114, 0x77, 100}, 70, -20},                  // key 114, value -20
      {{114, 0x77, 100, 60, 0x8B}, 70, -20},         // nothing after the end byte is read
      {{6, 5, 100}, 5, 100},                        // a byte below 32 reads as itself
      {{6, 255, 0, 0, 1, 0, 6, 0xBD}, 50, 100},     // the last value of a key wins
  };
  // Each read starts from defaults and must succeed. The two listed fields take the given values,
  // and every other field keeps its default. An empty payload also succeeds.
  for (const Case& c : cases) {
    HINTING_PARAMS p;
    ASSERT_TRUE(ReadBytes(p, c.bytes)) << c.bytes.size();
    EXPECT_EQ(c.minHLen, p.AutohintingMinHLen);
    EXPECT_EQ(c.duplicateY, p.DuplicateY);
    HINTING_PARAMS expected;
    expected.AutohintingMinHLen = c.minHLen;
    expected.DuplicateY = c.duplicateY;
    EXPECT_EQ(1, p.Equals(expected));
  }
}

TEST(HintingParams, CutPayloadFailsKeepingTheKeysReadBeforeTheCut) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t minHLen;  // what AutohintingMinHLen holds afterwards
    int32_t key, at;  // the key cut short and where it begins
  } cases[] = {
      {{6}, INT32_MAX, 6, 0},                  // key without value: nothing read
      {{6, 0xBD, 7, 248}, 50, 7, 2},           // two-byte value cut after key 6 = 50
      {{6, 0xBD, 7, 255, 0, 0, 1}, 50, 7, 2},  // five-byte value cut
  };
  for (const Case& c : cases) {
    // Starting from Unusual shows that a failed read changes only the keys fully read before the
    // cut.
    HINTING_PARAMS p = Unusual();
    HINTING_PARAMS_READ_ERROR error = HINTING_PARAMS_READ_OK;
    BYTESTREAM s;
    s.OpenRead(c.bytes.data(), int32_t(c.bytes.size()));
    // The error offset is the base 300 plus the cut key's position: 302 for key 7 in the later two
    // cases.
    READ_CURSOR cursor(s, kReadPartRecord, 1747, 300);  // a record at byte 300
    EXPECT_FALSE(p.Read(cursor, &error)) << c.bytes.size();
    EXPECT_EQ(HINTING_PARAMS_READ_TRUNCATED, error);
    EXPECT_EQ(cursor.Error().reason, kReasonHintingParam);
    EXPECT_EQ(cursor.Error().item, c.key);
    EXPECT_EQ(cursor.Error().offset, 300 + c.at);
    HINTING_PARAMS expected = Unusual();
    expected.AutohintingMinHLen = c.minHLen;
    EXPECT_EQ(1, p.Equals(expected)) << c.bytes.size();
  }
}

TEST(HintingParams, UnknownKeyEndsTheReadingKeepingWhatWasRead) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t minHLen, minVLen;
  } cases[] = {
      {{6, 0xBD, 60, 0x8B, 7, 0xBD}, 50, 70},  // key 60 read with its value; key 7 never read
      {{0, 0x8B, 6, 0xBD}, 70, 70},
      {{6, 0xBD, 255, 0x8B}, 50, 70},
      {{101, 0xBD}, 70, 70},
  };
  // Read returns true and stops at the unknown key. Fields read before it keep their new values,
  // and the rest keep defaults, so in the last case nothing is read.
  for (const Case& c : cases) {
    HINTING_PARAMS p;
    HINTING_PARAMS_READ_ERROR error = HINTING_PARAMS_READ_OK;
    BYTESTREAM s;
    s.OpenRead(c.bytes.data(), int32_t(c.bytes.size()));
    READ_CURSOR cursor(s);
    EXPECT_TRUE(p.Read(cursor, &error)) << int(c.bytes[0]);
    EXPECT_EQ(HINTING_PARAMS_READ_UNKNOWN_KEY, error);
    EXPECT_FALSE(cursor.Failed()) << "a newer writer's key is no fault";
    HINTING_PARAMS expected;
    expected.AutohintingMinHLen = c.minHLen;
    expected.AutohintingMinVLen = c.minVLen;
    EXPECT_EQ(1, p.Equals(expected)) << int(c.bytes[0]);
  }
}

TEST(HintingParams, SixteenBitFieldsTakeTheLowSixteenBits) {
  HINTING_PARAMS p;
  // Each value uses the five-byte or one-byte form. The field keeps only the low 16 bits, taken as
  // signed or unsigned according to the field's type.
  ASSERT_TRUE(ReadBytes(p, {14, 255, 0, 0, 0x80, 0x00,        // 32768 -> -32768
                            115, 255, 0xFF, 0xFF, 0x7F, 0xFF,  // -32769 -> 32767
                            18, 0x8A,                          // -1 -> 65535
                            114, 255, 0, 1, 0, 5,              // 65541 -> 5
                            49, 0x89}));                       // code page index -2
  EXPECT_EQ(-32768, p.DuplicateX);
  EXPECT_EQ(32767, p.PasteY);
  EXPECT_EQ(65535, p.TTEExportUnicode);
  EXPECT_EQ(5, p.DuplicateY);
  // An index below -1 names no code page: it reads as none.
  EXPECT_EQ(-1, p.ExpandKernCodepageIndex);
}

TEST(HintingParams, WriteReportsAFullStream) {
  // The default form takes at least 109 bytes (54 keys of two or more bytes each, plus the end
  // byte), so a stream made with 20 bytes fills and Write returns false.
  BYTESTREAM small(20);
  EXPECT_FALSE(HINTING_PARAMS().Write(small));
}

// Indexes 1 and 2 differ only by case, so the match must be exact to give 2.
const char* const kPages[] = {"MS Windows 1250 Eastern European", "ms windows 1252 latin 1",
                              "MS Windows 1252 Latin 1"};
// The code-page name source for FromOptions: a name for 0..2, and null outside that range.
const char* PageName(int32_t i) { return i >= 0 && i < 3 ? kPages[i] : nullptr; }

TEST(HintingParams, FromOptions) {
  OPTIONS o;
  HINTING_PARAMS p;
  // Preset to 5 so that the -1 below shows FromOptions overwrote it.
  p.ExpandKernCodepageIndex = 5;
  p.FromOptions(o, PageName);
  EXPECT_EQ(o.FitDescender, p.FitDescender);
  EXPECT_EQ(60, p.AutohintingMinHLen);
  EXPECT_EQ(250, p.AutohintingMaxVWidth);
  EXPECT_EQ(0, p.PasteX);
  EXPECT_EQ(3, p.T1Autohint);
  EXPECT_EQ(0x3B07, p.TTHHintingOptions);
  EXPECT_EQ(10920, p.ExpandKernCount);
  EXPECT_EQ(0x35, p.ExpandKernFlags);
  EXPECT_EQ(-1, p.ExpandKernCodepageIndex);  // bit 2 is set

  std::strcpy(o.ExpandKernCodepage, "MS Windows 1252 Latin 1");
  o.AutohintingHRatio = 1.75;
  o.DuplicateY = -5;
  struct Case {
    uint16_t flags;
    CODEPAGE_NAME_SOURCE names;
    int32_t index;
  } cases[] = {{0x01, PageName, 2},  // case counts: index 1 is not it
               {0x03, PageName, 2}, {0x00, PageName, -1}, {0x05, PageName, -1},
               {0x09, PageName, -1}, {0x01, nullptr, -1}};
  // In these cases an index is found only with bit 0 set, bits 2 and 3 clear, a non-null name
  // source and an exact-case match. Otherwise the index is -1.
  for (const Case& c : cases) {
    o.ExpandKernFlags = c.flags;
    p.FromOptions(o, c.names);
    EXPECT_EQ(c.index, p.ExpandKernCodepageIndex) << c.flags;
  }
  // The loop's calls still copied the other option fields whatever the flags were.
  EXPECT_EQ(1.75, p.AutohintingHRatio);
  EXPECT_EQ(-5, p.DuplicateY);
  std::strcpy(o.ExpandKernCodepage, "MS Windows 1251");
  o.ExpandKernFlags = 1;
  p.FromOptions(o, PageName);
  // A name that is not in the list gives -1 even with bit 0 set.
  EXPECT_EQ(-1, p.ExpandKernCodepageIndex);
}

TEST(HintingParams, ReportCallbackIgnoresItsMessage) {
  char message[] = "report";
  // The callback accepts both a message and a null pointer, and the message text is left
  // unchanged.
  AutoColorReportCallback(message);
  AutoColorReportCallback(nullptr);
  EXPECT_STREQ("report", message);
}

}  // namespace

// The Type 1 route of the dispatcher: PFB and PFA written through the
// writer into the target, a failed write leaving the target as it was, and
// the flags composed from the parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "files/metrics_data.h"
#include "files/type1_route.h"
#include "formats/type1/t1_reader.h"
#include "formats/type1/t1_writer.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "tests/support/temp_files.h"

namespace {

// Reads Nimbus Sans from the system's URW font folder. A ReadFont result other than 1 gives null,
// on which each test stops at ASSERT_NE; otherwise the unique_ptr takes over the FONT.
std::unique_ptr<FONT> ReadUrw() {
  T1_READER reader("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  FONT* font = nullptr;
  if (reader.ReadFont(&font) != 1) return nullptr;
  return std::unique_ptr<FONT>(font);
}

}  // namespace

TEST(Type1Route, WritesPfbAndPfaThatReadBack) {
  std::unique_ptr<FONT> font = ReadUrw();
  ASSERT_NE(font, nullptr);
  test_files::TempFolder folder;
  struct Case {
    int32_t format;
    const char* name;
    bool hex;
  };
  const Case cases[] = {{kFormatType1Binary, "out.pfb", false}, {kFormatType1Hex, "out.pfa", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GENERATE_JOB job;
    job.font = font.get();
    job.path = folder.Path() + c.name;
    job.format = c.format;
    uint32_t message = 0;
    // On success the message stays 0.
    ASSERT_EQ(GenerateType1(job, &message), kGenerateOk);
    EXPECT_EQ(message, 0u);
    // The metrics files beside it, by the options: AFM, INF and PFM.
    for (const char* extension : {".afm", ".inf", ".pfm"})
      EXPECT_TRUE(std::filesystem::exists(folder.Path() + "out" + extension)) << extension;
    METRICS_DATA metrics;
    ASSERT_EQ(ReadAFM(metrics, (folder.Path() + "out.afm").c_str()), 0);
    // The AFM lists every glyph but .notdef.
    EXPECT_EQ(int32_t(metrics.chars.size()), font->GlyphCount() - 1);  // all but .notdef
    const std::string bytes = test_files::ReadFile(job.path);
    ASSERT_FALSE(bytes.empty());
    // A PFB begins with the 0x80 segment marker and a PFA does not, which tells the two formats
    // apart.
    EXPECT_EQ(uint8_t(bytes[0]) == 0x80, !c.hex);
    // t1disasm must take the file and exit with 0.
    EXPECT_EQ(std::system(("t1disasm " + job.path + " >/dev/null 2>&1").c_str()), 0);
    T1_READER reader(job.path.c_str());
    FONT* back = nullptr;
    ASSERT_EQ(reader.ReadFont(&back), 1);
    std::unique_ptr<FONT> owned(back);
    EXPECT_EQ(back->GlyphCount(), font->GlyphCount());
    EXPECT_STREQ(back->info.font_name, font->info.font_name);
  }
}

TEST(Type1Route, FailedWriteKeepsTheTarget) {
  std::unique_ptr<FONT> font = ReadUrw();
  ASSERT_NE(font, nullptr);
  // Two glyphs whose names meet at the same PostScript name.
  font->GetGlyph(1)->SetName("A B", 0);
  font->GetGlyph(2)->SetName("A C", 0);
  font->InvalidateNameIndex();
  test_files::TempFolder folder;
  GENERATE_JOB job;
  job.font = font.get();
  job.path = folder.Path() + "kept.pfb";
  job.format = kFormatType1Binary;
  test_files::WriteFile(job.path, "old bytes");
  uint32_t message = 0;
  // The writer gives up with kGenerateCancelled and message 64201.
  EXPECT_EQ(GenerateType1(job, &message), kGenerateCancelled);
  EXPECT_EQ(message, 64201u);
  // The target still holds its old bytes, so nothing was written over it before the failure.
  EXPECT_EQ(test_files::ReadFile(job.path), "old bytes");
}

TEST(Type1Route, FlagsFromTheParameters) {
  FONT font;
  GENERATE_JOB job;
  job.font = &font;
  job.params.T1Encoding = 3;
  job.params.T1Autohint = 1;
  job.params.T1FSType = 1;
  job.params.T1Sort = 1;
  font.info.auto_flex = 1;
  font.mode = 2;
  // In the first call every switch is on, so the result holds the encoding bits 3 together with
  // all five flags.
  EXPECT_EQ(Type1WriteFlags(job, 3), 3u | kT1WriteFlex | kT1Autohint | kT1WriteFSType | kT1SkipMarkedContours |
                                         kT1SortCharStrings);
  font.mode = 1;  // names: choice 3 becomes 2
  // params goes back to its defaults, so nothing from the first call carries over.
  job.params = HINTING_PARAMS();
  job.params.T1Encoding = 3;
  job.params.T1Autohint = 0;
  job.params.T1FSType = 0;
  job.params.T1Sort = 0;
  font.info.auto_flex = 0;
  // With every switch off, only the encoding bits remain, and under mode 1 they are 2.
  EXPECT_EQ(Type1WriteFlags(job, 1), 2u);
}

TEST(Type1Route, MultipleMasterFlagWritesEveryMaster) {
  std::unique_ptr<FONT> font = ReadUrw();
  ASSERT_NE(font, nullptr);
  // With one axis defined, a read-back file holds two masters when multipleMaster is set and one
  // when it is not.
  ASSERT_EQ(font->DefineAxis("Weight"), 1);
  test_files::TempFolder folder;
  for (int32_t multipleMaster : {1, 0}) {
    SCOPED_TRACE(multipleMaster);
    GENERATE_JOB job;
    job.font = font.get();
    job.path = folder.Path() + "mm.pfb";
    job.format = kFormatType1Binary;
    job.multipleMaster = multipleMaster;
    ASSERT_EQ(GenerateType1(job), kGenerateOk);
    T1_READER reader(job.path.c_str());
    FONT* back = nullptr;
    ASSERT_EQ(reader.ReadFont(&back), 1);
    std::unique_ptr<FONT> owned(back);
    EXPECT_EQ(back->design_space->master_count, multipleMaster ? 2 : 1);
    EXPECT_EQ(back->GlyphCount(), font->GlyphCount());
  }
}

// Which metrics files follow the font, by "T1AFM", "T1PFM" and the
// multiple-master flag.
TEST(Type1Route, MetricsFilesBesideTheFont) {
  std::unique_ptr<FONT> font = ReadUrw();
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->DefineAxis("Weight"), 1);
  struct Case {
    const char* what;
    int32_t afm, pfm, multipleMaster;
    std::vector<std::string> files;
  };
  // The INF is written even when neither AFM nor PFM is asked for. With all masters only an .mmm
  // file follows the font: no INF, AFM or PFM.
  const Case cases[] = {
      {"neither AFM nor PFM still writes the INF", 0, 0, 0, {"f.inf", "f.pfb"}},
      {"PFM only", 0, 1, 0, {"f.inf", "f.pfb", "f.pfm"}},
      {"all masters: the multiple-master file", 1, 1, 1, {"f.mmm", "f.pfb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own folder, so files from an earlier case never mix into the list.
    test_files::TempFolder folder;
    GENERATE_JOB job;
    job.font = font.get();
    job.path = folder.Path() + "f.pfb";
    job.format = kFormatType1Binary;
    job.multipleMaster = c.multipleMaster;
    job.params.T1AFM = c.afm;
    job.params.T1PFM = c.pfm;
    // Starting at 1 shows that GenerateType1 sets the message to 0 on success.
    uint32_t message = 1;
    ASSERT_EQ(GenerateType1(job, &message), kGenerateOk);
    EXPECT_EQ(message, 0u);
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) found.push_back(e.path().filename());
    // Sorting the names removes any dependence on the order in which the directory is listed.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.files);
  }
}

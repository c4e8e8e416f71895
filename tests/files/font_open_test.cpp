// Opening a font file by its format: the extension table, the codes of the
// formats not read here, the repairs of a native read, and the
// already-open test on canonical paths.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "files/font_list.h"
#include "files/read_error_text.h"
#include "files/native/vfb_font.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/read_error.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "tests/files/native/rich_font.h"
#include "tests/support/recording_window.h"
#include "tests/support/temp_files.h"

namespace {

using test_files::TempFolder;
using test_files::WriteFile;

TEST(FontFormat, FromExtension) {
  struct CASE {
    const char* path;
    int32_t code;
  };
  const CASE cases[] = {
      {"/f/a.vfb", 0},  {"/f/A.VFB", 0},  {"/f/a.pfb", 1},     {"/f/a.pfa", 2},  {"/f/a.ps", 2},
      {"/f/a.ttf", 3},  {"/f/a.vfa", 4},  {"/f/a.cid", 5},     {"/f/a.otf", 6},  {"/f/a.qvw", 7},
      {"/f/a.ik", 8},   {"/f/a.pnt", 9},  {"/f/a.tte", 10},    {"/f/a.ttc", 11}, {"/f/a.vlm", 12},
      {"/f/a.vfb.bak", 0}, {"/f/a.Bak", 0}, {"/f/a", -1},      {"/f.d/a", -1},   {"/f/a.txt", -1},
      {"/f/a.vfbx", -1}, {"/f/a.", -1},   {nullptr, -1},
  };
  for (const CASE& c : cases) EXPECT_EQ(FONT_LIST::FormatFromExtension(c.path), c.code) << (c.path ? c.path : "null");
}

class FontOpen : public ::testing::Test {
 protected:
  void SetUp() override { dir = folder.Path(); }
  void TearDown() override {
    list.Clear();
    SetMainWindow(nullptr);
  }
  void Write(const std::string& name, FONT* font) { ASSERT_EQ(SaveFontFile((dir + name).c_str(), font), kSaveFontOk); }
  TempFolder folder;
  std::string dir;
  FONT_LIST list;
};

TEST_F(FontOpen, FormatsNotReadHereAnswerTheirCodesWithoutTouchingTheFile) {
  struct CASE {
    const char* name;
    int32_t code;
  };
  const CASE cases[] = {{"a.cid", -16}, {"a.ttc", -17}, {"a.vlm", -32}, {"a.txt", -1}};
  for (const CASE& c : cases) {
    // Not even there: the code comes from the extension alone.
    int32_t index = 5;
    EXPECT_EQ(list.OpenPath((dir + c.name).c_str(), &index), c.code) << c.name;
    EXPECT_EQ(index, -1);
  }
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(FontOpen, ProjectFilesGoToTheMainWindowAndOpenNothing) {
  RecordingWindow frame;
  SetMainWindow(frame.GetHandle());
  std::string seen;
  frame.OnMessage([&](const RecordingWindow::Message& m) {
    if (m.message == QVMACRO_RUNFILE) seen = reinterpret_cast<const char*>(m.lparam);
  });
  WriteFile(dir + "p.qvw", "print(1)");
  int32_t code = 0;
  EXPECT_EQ(list.OpenFile((dir + "p.qvw").c_str(), &code), nullptr);
  EXPECT_EQ(code, -64);
  EXPECT_EQ(seen, dir + "p.qvw");
}

TEST_F(FontOpen, NativeReadFailuresSayWhy) {
  int32_t code = 0;
  READ_ERROR reason;
  EXPECT_EQ(list.OpenFile((dir + "missing.vfb").c_str(), &code, &reason), nullptr);
  EXPECT_EQ(code, -10);
  EXPECT_EQ(reason.code, kReadErrorCannotOpen);
  WriteFile(dir + "bad.vfb", "not a font file at all");
  EXPECT_EQ(list.OpenFile((dir + "bad.vfb").c_str(), &code, &reason), nullptr);
  EXPECT_EQ(code, -11);
  EXPECT_TRUE(reason.IsSet());
}

TEST_F(FontOpen, TrueTypeFilesImportAndRefusalsSayWhy) {
  const std::string liberation = test_files::ReadFile("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
  WriteFile(dir + "Sans.ttf", liberation);
  int32_t code = 1;
  READ_ERROR reason;
  std::unique_ptr<FONT> font(list.OpenFile((dir + "Sans.ttf").c_str(), &code, &reason));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(font->GlyphCount(), 681);
  EXPECT_STREQ(font->info.family_name, "Liberation Sans");
  // The font window shows it: its glyphs stand in the cells of its encoding.
  int32_t a = -1;
  ASSERT_EQ(font->FindGlyph("A", &a), 1);
  bool shown = false;
  for (int32_t cell = 0; cell < font->cells->count && !shown; ++cell) shown = font->cells->data[cell] == a;
  EXPECT_TRUE(shown);

  struct CASE {
    const char* name;
    std::string bytes;
    int32_t code;
    const char* text;
  } cases[] = {
      {"missing.ttf", "", -10, "could not be opened."},
      {"empty.ttf", "", -14, "is not a font file this program reads."},
      {"text.tte", "root:x:0:0:root:/root:/bin/bash\n", -14, "is not a font file this program reads."},
      {"cut.ttf", liberation.substr(0, 12), -14, "ends inside the file header at byte 12: the file is incomplete."},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + c.name;
    if (c.code != -10) WriteFile(path, c.bytes);
    reason = READ_ERROR();
    EXPECT_EQ(list.OpenFile(path.c_str(), &code, &reason), nullptr);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ReadErrorText(path.c_str(), reason), path + "\n" + c.text);
  }
}

TEST_F(FontOpen, ComponentsOfCompositeGlyphsAreDropped) {
  // Alike whether the open maps the cells (names mode) or not (a Unicode
  // mode with a view stamp).
  struct CASE {
    int32_t mode;
    int32_t stamp;
  };
  for (const CASE& c : {CASE{1, -1}, CASE{2, 0}}) {
    SCOPED_TRACE(c.mode);
    auto font = rich_font::Make(1);
    // Glyph 4 (Agrave) is composite; a new glyph refers to it and to A.
    GLYPH* nested = rich_font::OutlineGlyph(1, "nested", 0xE000, 1);
    nested->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA onComposite, onSimple;
    onComposite.glyphIndex = 4;
    onSimple.glyphIndex = 0;
    nested->components->Append(&onComposite, 1);
    nested->components->Append(&onSimple, 1);
    font->glyphs->Append(&nested, 1);
    // The glyphs settle in order: "lone" loses its one component, on a
    // composite, and is no composite for "onLone" after it.
    GLYPH* lone = rich_font::OutlineGlyph(1, "lone", 0xE001, 2);
    lone->components = std::make_unique<EXARRAY<SEACDATA>>();
    lone->components->Append(&onComposite, 1);
    font->glyphs->Append(&lone, 1);
    GLYPH* onLone = rich_font::OutlineGlyph(1, "onLone", 0xE002, 3);
    onLone->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA onPrevious;
    onPrevious.glyphIndex = font->GlyphCount() - 1;
    onLone->components->Append(&onPrevious, 1);
    font->glyphs->Append(&onLone, 1);
    font->mode = c.mode;
    ASSERT_EQ(SaveFontFile((dir + "n.vfb").c_str(), font.get(), c.stamp), kSaveFontOk);
    int32_t code = 0;
    std::unique_ptr<FONT> read(list.OpenFile((dir + "n.vfb").c_str(), &code));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read->mode, c.mode);
    EXPECT_EQ(read->cells_valid, c.mode == 1 ? 1 : 0);
    const int32_t last = read->GlyphCount() - 1;
    const GLYPH* back = read->GetGlyph(last - 2);
    ASSERT_NE(back->components, nullptr);
    ASSERT_EQ(back->components->count, 1);
    EXPECT_EQ(back->components->data[0].glyphIndex, 0);
    EXPECT_EQ(read->GetGlyph(last - 1)->components->count, 0);
    ASSERT_EQ(read->GetGlyph(last)->components->count, 1);
    EXPECT_EQ(read->GetGlyph(last)->components->data[0].glyphIndex, last - 1);
    // The composite itself keeps both of its components.
    EXPECT_EQ(read->GetGlyph(4)->components->count, 2);
    for (int32_t i = 0; i < read->GlyphCount(); ++i)
      if (const GLYPH* g = read->GetGlyph(i)) EXPECT_EQ(g->modified, 0) << i;
  }
}

// Names mode's cells and the names it gives, whichever encoding the file's
// view stamp leaves: the file's own, or another one in its place (the
// slots a glyph has in the file's encoding no longer count).
TEST_F(FontOpen, CellsFollowTheEncodingTheViewStampLeaves) {
  struct CASE {
    const char* name;
    int32_t stamp;
    bool standardInFile;  // else the filler names of encoding 1
  };
  const CASE cases[] = {
      {"the file's encoding", -1, true},
      {"the stamp's encoding in its place", 2, false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = std::make_unique<FONT>(1);
    if (c.standardInFile) font->encoding->SetStandard();
    ASSERT_STREQ(font->encoding->GetName(65), c.standardInFile ? "A" : "_0065");
    for (const char* name : {"A", "null", "", "quotedbl", "_0065", "zzz", "B"}) {
      GLYPH* g = rich_font::OutlineGlyph(1, name, -1, 0);
      font->glyphs->Append(&g, 1);
    }
    ASSERT_EQ(SaveFontFile((dir + "cells.vfb").c_str(), font.get(), c.stamp), kSaveFontOk);
    int32_t code = 0;
    std::unique_ptr<FONT> read(list.OpenFile((dir + "cells.vfb").c_str(), &code));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mode, 1);
    EXPECT_STREQ(read->encoding->GetName(65), "A");
    EXPECT_EQ(read->fixed_cells, 256);
    EXPECT_EQ(read->cells->data[65], 0);
    EXPECT_EQ(read->cells->data[34], 3);
    EXPECT_EQ(read->cells->data[66], 6);
    EXPECT_EQ(std::vector<int32_t>(read->cells->data + 256, read->cells->data + read->last_cell + 1),
              (std::vector<int32_t>{1, 2, 4, 5}));
    EXPECT_STREQ(read->GetGlyph(1)->name, "_1");
    EXPECT_STREQ(read->GetGlyph(2)->name, "_2");
  }
}

TEST_F(FontOpen, OpenPathEntersAnUnmodifiedFontAndFindsItAgain) {
  auto font = rich_font::Make(1);
  for (int32_t i = 0; i < font->GlyphCount(); ++i)
    if (GLYPH* g = font->GetGlyph(i)) g->SetModified(1);
  Write("a.vfb", font.get());
  ASSERT_EQ(::symlink((dir + "a.vfb").c_str(), (dir + "link.vfb").c_str()), 0);
  int32_t index = 7;
  ASSERT_EQ(list.OpenPath((dir + "a.vfb").c_str(), &index), 0);
  EXPECT_EQ(index, -1);
  ASSERT_EQ(list.Count(), 1);
  FONT* opened = list.GetFont(0);
  EXPECT_EQ(opened->modified, 0);
  for (int32_t i = 0; i < opened->GlyphCount(); ++i)
    if (const GLYPH* g = opened->GetGlyph(i)) EXPECT_EQ(g->modified, 0) << i;
  EXPECT_STREQ(opened->file_name, (dir + "a.vfb").c_str());
  EXPECT_EQ(list.entries[0]->path, dir + "a.vfb");
  // Found again through a link, a "..", but not in another case.
  for (const std::string& again : {dir + "link.vfb", dir + "../" + dir.substr(dir.rfind('/', dir.size() - 2) + 1) + "a.vfb"}) {
    EXPECT_EQ(list.OpenPath(again.c_str(), &index), -64) << again;
    EXPECT_EQ(index, 0);
  }
  EXPECT_EQ(list.FindOpenPath((dir + "A.vfb").c_str()), -1);
  EXPECT_EQ(list.Count(), 1);
  char name[8] = {};
  EXPECT_EQ(ReadFontFileInfo((dir + "a.vfb").c_str(), name, int32_t(sizeof name)), 1);
  EXPECT_STREQ(name, "Rich-Re");  // cut to the buffer
  EXPECT_EQ(ReadFontFileInfo((dir + "a.ttf").c_str(), name, int32_t(sizeof name)), 0);
  EXPECT_STREQ(name, "");
}

// A file's font name is the whole header group's last name record, however
// far into the file the group runs: names before, after and across the
// first 16 KB, a second name past them, a group without its end.
TEST(FontFileInfo, NameIsTheHeaderGroupsLastWhereverItLies) {
  struct Record {
    uint16_t tag;
    std::string text;  // written as is; a filler of fill bytes when empty
    uint32_t fill;
  };
  struct Case {
    const char* what;
    std::vector<Record> records;  // after the header group's start
    bool end;                     // the group's end and the file's end marks follow
    const char* name;
  };
  const uint16_t kName = 1026, kClass = 1277, kGroupEnd = 513;
  // The file's start, its marks and the group's start take 56 bytes, a
  // record's header 4. After a filler of 16,384 - 66 bytes a name's header
  // ends 2 bytes before the 16 KB mark, so that its text crosses the mark;
  // after an 8-byte name and a filler of 16,384 - 72 bytes the group's end
  // ends at the mark.
  const Case cases[] = {
      {"a name, then a long group", {{kName, "Early", 0}, {kClass, "", 20000}}, true, "Early"},
      {"the name after the first 16 KB", {{kClass, "", 20000}, {kName, "Late", 0}}, true, "Late"},
      {"a second name after the first 16 KB", {{kName, "First", 0}, {kClass, "", 20000}, {kName, "Second", 0}}, true,
       "Second"},
      {"the name across the 16 KB mark", {{kClass, "", 16384 - 66}, {kName, "Across", 0}}, true, "Across"},
      {"the group's end at the 16 KB mark", {{kName, "Edge", 0}, {kClass, "", 16384 - 72}}, true, "Edge"},
      {"no end after a long group", {{kName, "Open", 0}, {kClass, "", 20000}}, false, "Open"},
      {"a short file", {{kName, "Short", 0}}, true, "Short"},
      {"a name after the group", {{kName, "Inside", 0}, {kGroupEnd, "", 0}, {kName, "After", 0}}, true, "Inside"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    TTF_FILE_RAM ram(256);
    VFB_WRITER w(&ram);
    ASSERT_TRUE(w.WriteHeader()) << c.what;
    w.WriteRecord(1, nullptr, 0);
    w.WriteRecord(4, nullptr, 0);
    w.WriteRecord(257, nullptr, 0);
    ASSERT_EQ(ram.Length(), 56) << c.what;
    for (const Record& r : c.records) {
      if (!r.text.empty()) {
        w.WriteStringRecord(r.tag, r.text.c_str());
      } else {
        const std::string filler(r.fill, 'x');
        w.WriteRecord(r.tag, filler.data(), r.fill);
      }
    }
    if (c.end) {
      w.WriteRecord(kGroupEnd, nullptr, 0);
      w.WriteRecord(5, nullptr, 0);
      w.WriteRecord(2, nullptr, 0);
    }
    const std::string path = folder.Path() + "font.vfb";
    WriteFile(path, std::string(reinterpret_cast<const char*>(ram.GetData()), size_t(ram.Length())));
    char name[64] = {};
    EXPECT_EQ(ReadFontFileInfo(path.c_str(), name, int32_t(sizeof name)), 1) << c.what;
    EXPECT_STREQ(name, c.name) << c.what;
  }
}

}  // namespace

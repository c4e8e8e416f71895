// The font file preview pane on the headless host: its pictures for each
// kind of file (native, TrueType, Type 1, one-bit strikes, none, unreadable),
// the sample text's escapes and slashes, and a font in memory in grey.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/native/vfb_font.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/gdi/gdi.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/support/outline_text.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/picture_options.h"
#include "ui/font_file_preview.h"

namespace {

namespace fs = std::filesystem;

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kType1 = "/usr/share/fonts/X11/Type1/C059-Bold.pfb";
const std::string kStrike = std::string(QUORVIN_SOURCE_DIR) + "/tests/platform/gdi/data/strike.bdf";

std::string Golden(const char* name) { return std::string(QUORVIN_TEST_DATA) + "/" + name + ".png"; }

// 1000 units per em: "A" a box 100..500 by 0..700, "B" a low box, "slash" a
// thin bar, each 600 wide.
std::unique_ptr<FONT> MakeBoxFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  struct Box {
    const char* name;
    int32_t code, left, right, top;
  } boxes[] = {{"A", 'A', 100, 500, 700}, {"B", 'B', 100, 500, 300}, {"slash", '/', 250, 350, 700}};
  for (const Box& b : boxes) {
    auto* g = new GLYPH(1);
    for (std::string line : {"M " + std::to_string(b.left) + " 0", "L " + std::to_string(b.right) + " 0",
                             "L " + std::to_string(b.right) + " " + std::to_string(b.top),
                             "L " + std::to_string(b.left) + " " + std::to_string(b.top)})
      AddOutlineTextNode(*g, line.c_str());
    g->advance[0] = SHORTPOINT(600, 0);
    g->SetName(b.name, 0);
    g->AddUnicode(b.code);
    font->glyphs->Append(&g, 1);
  }
  font->InvalidateNameIndex();
  return font;
}

// The pane's bitmap as blue-green-red-x rows.
std::vector<uint8_t> Pixels(HBITMAP bitmap) {
  DIBSECTION section{};
  if (!bitmap || GetObject(bitmap, sizeof section, &section) == 0 || !section.dsBm.bmBits) return {};
  const auto* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
  return std::vector<uint8_t>(bits, bits + size_t(section.dsBm.bmWidthBytes) * size_t(section.dsBm.bmHeight));
}

bool AllOf(const std::vector<uint8_t>& pixels, uint8_t grey, bool onlyThatAndWhite) {
  bool found = false;
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const uint8_t b = pixels[i];
    if (pixels[i + 1] != b || pixels[i + 2] != b) return false;
    if (b == grey) found = true;
    else if (onlyThatAndWhite && b != 255) return false;
  }
  return found;
}

class FilePreviewTest : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    resources = host_test::UsePictureOptions();
    InitPreviewFreeType();
    dir = fs::temp_directory_path() / ("qv_file_preview_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    box = MakeBoxFont();
    native = (dir / "Boxes.VFB").string();
    ASSERT_EQ(SaveFontFile(native.c_str(), box.get()), 0);
    host_test::CreateShown(parent, RECT{0, 0, 300, 100});
    ASSERT_TRUE(pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 240, 60}, &parent, 10));
  }
  void TearDown() override {
    if (pane.IsCreated()) pane.DestroyWindow();
    if (parent.IsCreated()) parent.DestroyWindow();
    SetViewResources(nullptr);
    resources.reset();
    DonePreviewFreeType();
    fs::remove_all(dir);
    HostTest::TearDown();
  }
  void Show(const std::string& path, const std::string& text) {
    pane.filePath = path;
    pane.sampleText = text;
    pane.Update();
    pane.Invalidate();
    host_test::RunUntilIdle();
  }
  std::unique_ptr<VIEW_RESOURCES> resources;
  CWnd parent;
  fs::path dir;
  std::unique_ptr<FONT> box;
  std::string native;
  CFontFilePreview pane;
};

// Each kind of file as the pane shows it; a file drawn clears the font in
// memory the owner had set.
TEST_F(FilePreviewTest, PicturesOfEachKindOfFile) {
  const std::string broken = (dir / "broken.ttf").string();
  std::FILE* f = std::fopen(broken.c_str(), "wb");
  std::fputs("not a font at all", f);
  std::fclose(f);
  struct Case {
    const char* golden;
    std::string path;
    bool drawn;
  } cases[] = {
      {"file_preview_native", native, true},     {"file_preview_truetype", kDejaVu, true},
      {"file_preview_type1", kType1, true},      {"file_preview_strike", kStrike, true},
      {"file_preview_none", "", false},          {"file_preview_unreadable", broken, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    FONT* other = box.get();
    pane.fontModel = c.path.empty() ? nullptr : other;
    Show(c.path, "ABRaeg/1");
    EXPECT_EQ(pane.sampleBitmap != nullptr, c.drawn);
    if (c.drawn) EXPECT_EQ(pane.fontModel, nullptr);
    EXPECT_TRUE(host_test::MatchesGolden(pane.GetSafeHwnd(), Golden(c.golden)));
  }
}

// FreeType samples read "\\" and hexadecimal digits as that character and
// a doubled backslash as one; model samples draw a slash as itself.
TEST_F(FilePreviewTest, SampleTextEscapesAndSlashes) {
  struct Case {
    std::string path, text, same;
  } cases[] = {
      {kDejaVu, "\\0041x", "Ax"},
      {kDejaVu, "x\\\\y", "x\\y"},
      {native, "A/B", "A/B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Show(c.path, c.text);
    const std::vector<uint8_t> escaped = Pixels(pane.sampleBitmap);
    Show(c.path, c.same);
    EXPECT_EQ(escaped, Pixels(pane.sampleBitmap));
    EXPECT_FALSE(AllOf(escaped, 255, true));  // something was drawn
  }
  // The slash glyph takes its place between "A" and "B".
  Show(native, "AB");
  const std::vector<uint8_t> without = Pixels(pane.sampleBitmap);
  Show(native, "A/B");
  EXPECT_NE(without, Pixels(pane.sampleBitmap));
}

// A font in memory is drawn in grey, or in black; without units per em
// nothing is drawn.
TEST_F(FilePreviewTest, FontInMemoryGreyOrBlack) {
  pane.pointSize = 20;
  for (int32_t gray : {1, 0}) {
    SCOPED_TRACE(gray);
    pane.fontModel = box.get();
    pane.grayText = gray;
    Show("", "AB");
    EXPECT_TRUE(AllOf(Pixels(pane.sampleBitmap), gray ? 0x80 : 0x00, false));
  }
  box->info.upm = 0;
  pane.fontModel = box.get();
  Show("", "AB");
  EXPECT_TRUE(AllOf(Pixels(pane.sampleBitmap), 255, true));
}

}  // namespace

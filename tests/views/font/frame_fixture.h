// A font window in the headless host under a test main frame that answers
// the font queries and records what the window tells it; the program's
// code pages, encodings and Unicode ranges from the source tree's data.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/codepage_list.h"
#include "files/encoding_list.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/dragdrop.h"
#include "platform/host/mdi.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/files/native/rich_font.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"
#include "views/font/bottom_bar.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"
#include "tests/support/options_guard.h"

namespace font_frame_test {

using host_test::Sent;

// The program's main frame as far as font windows talk to it: it also
// records the selection notices and lets every font close.
class MainFrame : public host_test::RecordingMainFrame {
 public:
  // Called with every recorded message before it is answered (tests that
  // act while a command runs).
  std::function<void(UINT, WPARAM, LPARAM)> onAnswer;

 protected:
  bool Records(UINT message) const override {
    return RecordingMainFrame::Records(message) || message == QVGLYPHS_SELCHANGED || message == WM_DROPFILES;
  }
  LRESULT Answer(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (onAnswer) onAnswer(message, wparam, lparam);
    if (message == QVFONT_CLOSE) return 1;
    // Files dropped on the frame: the drop is finished as the program's frame does.
    if (message == WM_DROPFILES) {
      DragFinish(reinterpret_cast<HDROP>(wparam));
      return 0;
    }
    return RecordingMainFrame::Answer(message, wparam, lparam);
  }
};

// A glyph of one master: a box from (x0, y0) to (x1, y1), a name and its
// Unicode values.
inline GLYPH* Box(const char* name, std::vector<int32_t> unicodes, int32_t x0 = 50, int32_t y0 = 0, int32_t x1 = 450,
                  int32_t y1 = 650) {
  GLYPH* g = new GLYPH(1);
  if (name != nullptr) g->SetName(name, 0);
  g->AddNode(rich_font::Node(1, nMOVE, x0, y0).Node());
  g->AddNode(rich_font::Node(1, nLINE, x1, y0).Node());
  g->AddNode(rich_font::Node(1, nLINE, x1, y1).Node());
  g->AddNode(rich_font::Node(1, nLINE, x0, y1).Node());
  g->advance[0] = SHORTPOINT(int16_t(x1 + 50), 0);
  for (int32_t u : unicodes) g->AddUnicode(u);
  return g;
}

// A font of the given glyphs, in glyph-index mode.
inline std::unique_ptr<FONT> MakeFont(const char* name, std::vector<GLYPH*> glyphs) {
  auto font = std::make_unique<FONT>(1);
  if (name != nullptr) StrAssign(&font->info.full_name, name);
  font->info.upm = 1000;
  for (GLYPH* g : glyphs) font->glyphs->Append(&g, 1);
  font->mode = 4;
  font->MapIndexCells();
  return font;
}

// A, B, C (C places A as a component), space, Aring.
inline std::unique_ptr<FONT> LatinFont(const char* name = "Test Sans") {
  GLYPH* c = Box("C", {0x43}, 0, 0, 10, 10);
  c->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 0;
  c->components->Append(&component, 1);
  return MakeFont(name, {Box("A", {0x41}), Box("B", {0x42}), c, Box("space", {0x20}), Box("Aring", {0xC5})});
}

class FontFrameTest : public host_test::HostTest {
 protected:
  void SetUp() override {
    host_test::HostTest::SetUp();
    GlobalOptions().FontExpanded = 0;
    GlobalOptions().ChartSampleSize = 2;
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    const std::string data = std::string(QUORVIN_SOURCE_DIR) + "/data/";
    ClearCodePages();
    LoadCodePages(data.c_str());
    EncodingList().Clear();
    EncodingList().Scan(data.c_str());
    InstallFontEncodingServices();
    LoadUnicodeRanges((data + "data/uranges.dat").c_str());
    ResetUntitledNumbers();
    ASSERT_TRUE(main.Start());
  }
  void TearDown() override {
    main.Close();
    SetViewResources(nullptr);
    resources.reset();
    fonts.clear();
    EncodingList().Clear();
    ClearCodePages();
    host_test::HostTest::TearDown();
  }

  // Adds a font to the main frame's list; answers its index.
  int32_t AddFont(std::unique_ptr<FONT> font) {
    main.fonts.push_back(font.get());
    fonts.push_back(std::move(font));
    return int32_t(main.fonts.size()) - 1;
  }
  // A font window as the main frame opens it.
  FCHART* Open(int32_t fontIndex) {
    auto* frame = new FCHART;
    EXPECT_TRUE(frame->Create(nullptr, &main));
    frame->SendMessage(QVWINDOW_SETFONT, WPARAM(fontIndex), 0);
    host_test::RunUntilIdle();
    return frame;
  }
  // A window in names mode (the standard encoding's cells) on the font,
  // which comes in glyph-index mode; an empty font of 1000 units per em
  // when none is given.
  FCHART* OpenInNamesMode(std::unique_ptr<FONT> font = nullptr) {
    if (font == nullptr) {
      font = std::make_unique<FONT>(1);
      font->info.upm = 1000;
      font->mode = 4;
      font->MapIndexCells();
    }
    FCHART* frame = Open(AddFont(std::move(font)));
    frame->SendMessage(WM_COMMAND, ID_FONT_MODE_NAMES, 0);
    host_test::RunUntilIdle();
    return frame;
  }
  static HWND H(CWnd* w) { return w->GetSafeHwnd(); }
  // The centre of a cell as the chart shows it now.
  static POINT At(CFontChart* chart, int32_t cell) {
    RECT r;
    chart->GetCellRect(cell, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + 4};
  }

  OptionsGuard options;
  std::unique_ptr<VIEW_RESOURCES> resources;
  std::vector<std::unique_ptr<FONT>> fonts;
  MainFrame main;
};

}  // namespace font_frame_test

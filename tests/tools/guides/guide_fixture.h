// The guide, hint and link tools' tests: a real glyph window (FGEDIT with
// its canvas and rulers) in a test main frame that keeps undo points as the
// program's main frame does, a bottom tool that stacks the drag tools at a
// press as the edit tool does, and mouse input injected into the windows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/font/undo_snapshot.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/profile.h"
#include "platform/host/resources.h"
#include "render/canvas.h"
#include "render/view_resources.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"
#include "tools/guides/guide_tools.h"
#include "views/glyph/edit_frame.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_profile.h"
#include "views/glyph/guide_tool_hooks.h"
#include "views/glyph/tool.h"
#include "tests/support/options_guard.h"

namespace guide_test {

using host_test::Sent;

// The main frame as far as glyph windows and tools talk to it: it records
// the program's messages and records undo points in the font's buffer.
class MainFrame : public host_test::RecordingMainFrame {
 public:
  MainFrame() { keepsUndo = true; }
};

// The tool at the bottom of the chain: a press calls `onPress` (which
// stacks a drag tool as the edit tool would); results are recorded.
class BottomTool : public TOOL {
 public:
  std::vector<int32_t> results;
  std::function<void(int32_t x, int32_t y)> onPress;

  explicit BottomTool(CEditWnd* canvas) : TOOL(canvas, nullptr) {}
  void OnLButtonDown(UINT, int32_t x, int32_t y) override {
    if (onPress) onPress(x, y);
  }
  int32_t OnToolResult(int32_t code, void* data) override {
    results.push_back(code);
    return TOOL::OnToolResult(code, data);
  }
};

// Square nodes of one glyph: a box of one node per corner in every master.
inline GLYPH* BoxGlyph(const char* name, int32_t masters, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  auto* g = new GLYPH(masters);
  g->SetName(name, 0);
  const int32_t corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int32_t i = 0; i < 4; i++) {
    NODE_BUFFER b;
    b.node.header = uint16_t(i == 0 ? nMOVE : nLINE);
    for (int32_t m = 0; m < masters; m++) b.points[m] = SHORTPOINT(corners[i][0], corners[i][1]);
    g->AddNode(b.Node());
  }
  for (int32_t m = 0; m < masters; m++) g->advance[m] = SHORTPOINT(int16_t(x1 + 50), 0);
  return g;
}

class GuideToolTest : public host_test::HostTest {
 protected:
  // The view: design (x, y) shows at (kOriginX + x / 4, kOriginY - y / 4).
  static constexpr int32_t kOriginX = 40;
  static constexpr int32_t kOriginY = 300;
  static constexpr double kScale = 0.25;

  void SetUp() override {
    host_test::HostTest::SetUp();
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    // Feedback drawn outside painting goes to the window's back buffer.
    InstallCanvasWindowDCs(CANVAS_WINDOW_DCS{&GetDC, &ReleaseDC});
    profile = std::make_unique<Profile>(folder.Path());
    SetGlyphWindowProfile(profile.get(), "Werkal 5");
    MakeFont(2);
    ASSERT_TRUE(main.Start());
    guide_tools::InstallGuideToolHooks();
    Open(0);
  }
  void TearDown() override {
    main.Close();
    SetGuideToolHooks(GUIDE_TOOL_HOOKS{});
    SetGlyphWindowProfile(nullptr, std::string());
    InstallCanvasWindowDCs(CANVAS_WINDOW_DCS{});
    SetViewResources(nullptr);
    resources.reset();
    host_test::HostTest::TearDown();
  }

  // Glyphs "a" (box 100,0 to 500,700), "b" (box 0,0 to 300,500) and "c"
  // (box 40,100 to 200,300), each of `masters` masters.
  void MakeFont(int32_t masters) {
    font = std::make_unique<FONT>(1);
    if (masters >= 2) font->design_space->AddAxis("Weight");
    font->design_space->master_count = masters;
    font->info.upm = 1000;
    WEIGHTVECTOR weights(masters);
    font->info.weight_vector.Copy(&weights);
    GLYPH* glyphs[3] = {BoxGlyph("a", masters, 100, 0, 500, 700), BoxGlyph("b", masters, 0, 0, 300, 500),
                        BoxGlyph("c", masters, 40, 100, 200, 300)};
    for (GLYPH* g : glyphs) font->glyphs->Append(&g, 1);
    font->MapIndexCells();
    main.fonts = {font.get()};
  }

  // The glyph window on glyph `index`, with the test's view and a bottom
  // tool.
  void Open(int32_t index) {
    frame = new FGEDIT;
    frame->m_fontIndex = 0;
    ASSERT_TRUE(frame->Create("Glyph", &main));
    frame->SendMessage(QVWINDOW_SETFONT, 0, 0);
    frame->SendMessage(QVWINDOW_SETGLYPH, WPARAM(index), 0);
    frame->MoveWindow(0, 0, 640, 560, 1);
    host_test::RunUntilIdle();
    canvas = frame->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    canvas->DeleteTools();
    bottom = new BottomTool(canvas);
    canvas->m_tool = bottom;
    SCALEMAP& map = canvas->ScaleMap();
    map.originX = kOriginX;
    map.originY = kOriginY;
    map.scaleX = kScale;
    map.scaleY = -kScale;
    canvas->m_view.masterIndex = 0;
    canvas->m_view.layers |= 0x40000 | 0x10000 | 0x1;
    canvas->m_view.layers2 = 0;  // no snapping unless a test asks
    canvas->Invalidate(1);
    host_test::RunUntilIdle();
    main.sent.clear();
  }

  GLYPH* Glyph() const { return canvas->m_glyph; }
  RECT Client() const {
    RECT c;
    canvas->GetClientRect(&c);
    return c;
  }
  static int32_t X(int32_t designX) { return kOriginX + int32_t(designX * kScale); }
  static int32_t Y(int32_t designY) { return kOriginY - int32_t(designY * kScale); }

  HWND Canvas() const { return canvas->GetSafeHwnd(); }
  void Press(int32_t x, int32_t y, WPARAM keys = 0) {
    host_test::MouseDown(Canvas(), POINT{x, y}, host_test::Button::Left, keys);
    host_test::RunUntilIdle();
  }
  void Move(int32_t x, int32_t y, WPARAM keys = 0) {
    host_test::MouseMove(Canvas(), POINT{x, y}, keys);
    host_test::RunUntilIdle();
  }
  void Release(int32_t x, int32_t y, WPARAM keys = 0) {
    host_test::MouseUp(Canvas(), POINT{x, y}, host_test::Button::Left, keys);
    host_test::RunUntilIdle();
  }
  void RightPress(int32_t x, int32_t y) {
    host_test::MouseDown(Canvas(), POINT{x, y}, host_test::Button::Right);
    host_test::MouseUp(Canvas(), POINT{x, y}, host_test::Button::Right);
    host_test::RunUntilIdle();
  }
  // A drag from (x0, y0) through `via` to (x1, y1), released there.
  void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, WPARAM keys = 0) {
    Move(x0, y0, keys);
    Press(x0, y0, keys);
    Move((x0 + x1) / 2, (y0 + y1) / 2 + 5, keys);
    Move(x1, y1, keys);
    Release(x1, y1, keys);
  }

  // Glyph `index` and the font context as an undo step keeps them.
  // Without the font context: the glyph alone.
  std::vector<uint8_t> Bytes(int32_t index, bool withFont = true) const {
    int32_t length = 0;
    uint8_t* block = WriteUndoSnapshot(withFont ? font.get() : nullptr, font->GetGlyph(index), &length);
    std::vector<uint8_t> out(block, block + length);
    delete[] block;
    return out;
  }
  size_t Count(UINT message) const { return main.Of(message).size(); }

  // A horizontal (1) or vertical guide of the holder, the same in every
  // master; its index.
  static int32_t AddGuide(GLYPH_GUIDES& holder, int32_t direction, int32_t position, int32_t slant) {
    SHINT values[16];
    for (int32_t m = 0; m < holder.masters; m++) values[m] = SHINT(position, slant);
    holder.Guides(direction)->Append(values, 1);
    GUIDE_EXTRA* none = nullptr;
    holder.Extras(direction).Append(&none, 1);
    return holder.Guides(direction)->count - 1;
  }
  GLYPH_GUIDES& GlyphGuides() {
    if (Glyph()->guides == nullptr) Glyph()->guides = std::make_unique<GLYPH_GUIDES>(Glyph()->masterCount);
    return *Glyph()->guides;
  }
  GLYPH_GUIDES& FontGuides() {
    if (font->guides == nullptr) font->guides = new GLYPH_GUIDES(font->design_space->master_count);
    return *font->guides;
  }
  GLYPH_HINTS& Hints() {
    if (Glyph()->hints == nullptr) Glyph()->hints = std::make_unique<GLYPH_HINTS>(Glyph()->masterCount);
    return *Glyph()->hints;
  }
  static SHINT GuideAt(const GLYPH_GUIDES& holder, int32_t direction, int32_t index, int32_t master = 0) {
    const EXARRAY<SHINT>* a = holder.Guides(direction);
    return a->data[int64_t(index) * a->multiplicity + master];
  }

  OptionsGuard options;
  std::unique_ptr<VIEW_RESOURCES> resources;
  test_files::TempFolder folder;
  std::unique_ptr<Profile> profile;
  std::unique_ptr<FONT> font;
  MainFrame main;
  FGEDIT* frame = nullptr;
  CEditWnd* canvas = nullptr;
  BottomTool* bottom = nullptr;
};

}  // namespace guide_test

// The tool tests' set-up: a glyph window (FGEDIT) of a small font inside a
// main frame that answers the font queries, keeps the font's undo buffer
// (QVGLYPH_SAVEUNDO, QVGLYPH_UNDO) and records what the windows tell it;
// the tool makers installed; a recording bottom tool made by the frame's
// edit-tool choice.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/undo_buffer.h"
#include "model/font/undo_snapshot.h"
#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/host/resources.h"
#include "render/canvas.h"
#include "render/view_resources.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"
#include "tools/base/tool_hooks.h"
#include "views/glyph/edit_frame.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_tool_hooks.h"
#include "views/glyph/tool.h"
#include "tests/support/options_guard.h"

namespace tool_test {

using host_test::Sent;

// The program's main frame as far as glyph windows and tools talk to it:
// it keeps undo points and passes QVGLYPH_UNDO to the glyph window.
class MainFrame : public host_test::RecordingMainFrame {
 public:
  CEditFrame* glyphWindow = nullptr;

  MainFrame() { keepsUndo = true; }

 protected:
  LRESULT Answer(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVGLYPH_UNDO && glyphWindow != nullptr) glyphWindow->Undo();
    return RecordingMainFrame::Answer(message, wparam, lparam);
  }
};

// The glyph window, logging the program's own messages it gets (the
// tools' requests, meter records, ruler marks).
class GlyphWindow : public FGEDIT, public host_test::SentLog {
 public:
  METER_INFO lastMeter;
  std::vector<METER_INFO> meters;
  CONTEXT_MENU_REQUEST lastMenu{};
  int32_t menus = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (IsProgramMessage(message)) {
      sent.push_back({message, wparam, lparam});
      if (message == QVTOOL_METER && lparam != 0) {
        lastMeter = *reinterpret_cast<const METER_INFO*>(lparam);
        meters.push_back(lastMeter);
      }
    }
    // A context menu request is kept, not tracked (no modal loop here).
    if (message == QVFRAME_REQUEST && wparam == WPARAM(kFrameRequestContextMenu)) {
      if (lparam != 0) lastMenu = *reinterpret_cast<const CONTEXT_MENU_REQUEST*>(lparam);
      ++menus;
      return 0;
    }
    return FGEDIT::WindowProc(message, wparam, lparam);
  }
};

// The bottom tool: records the results handed to it (their codes and data)
// and answers as the test sets; the frame's edit-tool choice makes it.
class BottomTool : public TOOL {
 public:
  std::vector<std::string>* log;
  int32_t answer = 1;
  SHORTRECT lastBox;
  int32_t lastData[4] = {0, 0, 0, 0};
  bool passToBase = false;  // let the base handle the results as well

  BottomTool(CEditWnd* view, TOOL* previous, std::vector<std::string>* log) : TOOL(view, previous), log(log) {
    is_edit_tool = 1;
  }
  int32_t OnToolResult(int32_t code, void* data) override {
    log->push_back("result " + std::to_string(code));
    if (data != nullptr && (code == 1 || code == 100 || code == 202)) lastBox = *static_cast<SHORTRECT*>(data);
    if (data != nullptr && code == 201) std::copy_n(static_cast<int32_t*>(data), 4, lastData);
    if (data != nullptr && code == 203) std::copy_n(static_cast<int32_t*>(data), 2, lastData);
    if (passToBase) return TOOL::OnToolResult(code, data);
    return answer;
  }
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override {
    log->push_back("press " + std::to_string(flags) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  void DoCommand(UINT id, int32_t) override { log->push_back("command " + std::to_string(id)); }
  void OnGlyphChanging(int32_t index) override { log->push_back("changing " + std::to_string(index)); }
  void OnGlyphChanged() override { log->push_back("changed"); }
};

// Glyph 0: two closed squares of one master, x 100..500 and 600..700
// (y 0..400); glyph 1: a square; glyph 2: no outline.
inline GLYPH* SquaresGlyph(const char* name, int32_t squares) {
  GLYPH* g = new GLYPH(1);
  g->SetName(name, 0);
  const int16_t boxes[2][4] = {{100, 0, 500, 400}, {600, 0, 700, 400}};
  for (int32_t s = 0; s < squares; s++) {
    const int16_t* b = boxes[s];
    const int16_t corners[4][2] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
    for (int32_t i = 0; i < 4; i++) {
      NODE_BUFFER n;
      n.node.header = uint16_t(i == 0 ? nMOVE : nLINE);
      n.points[0] = SHORTPOINT(corners[i][0], corners[i][1]);
      g->AddNode(n.Node());
    }
  }
  g->advance[0] = SHORTPOINT(800, 0);
  return g;
}

inline std::unique_ptr<FONT> MakeFont() {
  auto font = std::make_unique<FONT>(1);
  font->design_space->master_count = 1;
  font->info.upm = 1000;
  WEIGHTVECTOR weights(1);
  font->info.weight_vector.Copy(&weights);
  font->hinting_sets.masters[0].ascender = 750;
  font->hinting_sets.masters[0].descender = -250;
  GLYPH* glyphs[3] = {SquaresGlyph("a", 2), SquaresGlyph("b", 1), SquaresGlyph("c", 0)};
  for (GLYPH* g : glyphs) font->glyphs->Append(&g, 1);
  font->MapIndexCells();
  return font;
}

// The glyph's undo snapshot: equal bytes, equal glyph.
inline std::vector<uint8_t> Bytes(const FONT* font, const GLYPH* glyph) {
  int32_t length = 0;
  uint8_t* block = WriteUndoSnapshot(font, glyph, &length);
  std::vector<uint8_t> out(block, block + (block != nullptr ? length : 0));
  delete[] block;
  return out;
}

class ToolTest : public host_test::HostTest {
 protected:
  static std::vector<std::string>* currentLog;
  static TOOL* MakeBottom(CEditWnd* canvas, TOOL* previous) { return new BottomTool(canvas, previous, currentLog); }

  void SetUp() override {
    host_test::HostTest::SetUp();
    GlobalOptions().EditZoomMode = 1;
    // The shared view objects, as the main window makes them at start-up.
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    currentLog = &log;
    InstallToolHooks();
    TEMPORARY_TOOL_HOOKS hooks = TemporaryToolHooks();
    hooks.makeEdit = &ToolTest::MakeBottom;
    SetTemporaryToolHooks(hooks);
    font = MakeFont();
    main.fonts = {font.get()};
    ASSERT_TRUE(main.Start());
    frame = new GlyphWindow;
    frame->m_fontIndex = 0;
    ASSERT_TRUE(frame->Create("Glyph", &main));
    main.glyphWindow = frame;
    frame->SendMessage(QVWINDOW_SETFONT, 0, 0);
    frame->SendMessage(QVWINDOW_SETGLYPH, 0, 0);
    frame->SendMessage(QVFRAME_NOTIFY, 2006, 0);
    frame->MoveWindow(0, 0, 860, 640);
    host_test::RunUntilIdle();
    canvas = frame->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    if (canvas->m_tool == nullptr) frame->SelectEditTool(-1);
    bottom = dynamic_cast<BottomTool*>(canvas->m_tool);
    ASSERT_NE(bottom, nullptr);
    OneUnitPerPixel();
    RECT client;
    canvas->GetClientRect(&client);
    ASSERT_GE(client.bottom, 520);  // design y -60 to 460 in view
    ASSERT_GE(client.right, 760);  // x -20 to 740
    log.clear();
    main.sent.clear();
  }
  void TearDown() override {
    main.Close();
    SetTemporaryToolHooks(TEMPORARY_TOOL_HOOKS{});
    SetFrameToolHooks(FRAME_TOOL_HOOKS{});
    InstallCanvasWindowDCs(CANVAS_WINDOW_DCS{});
    SetViewResources(nullptr);
    resources.reset();
    host_test::HostTest::TearDown();
  }

  HWND Canvas() const { return canvas->GetSafeHwnd(); }
  // One font unit per pixel, design y up, the origin at (20, 460).
  void OneUnitPerPixel() {
    SCALEMAP& map = canvas->ScaleMap();
    map.scaleX = 1.0;
    map.scaleY = -1.0;
    map.originX = 20;
    map.originY = 460;
    canvas->Invalidate(1);
    host_test::RunUntilIdle();
  }
  // Input through the host, as the user gives it, each handled at once.
  void Press(POINT p, WPARAM keys = 0, host_test::Button button = host_test::Button::Left) {
    host_test::MouseDown(Canvas(), p, button, keys);
    host_test::RunUntilIdle();
  }
  void Move(POINT p, WPARAM keys = 0) {
    host_test::MouseMove(Canvas(), p, keys);
    host_test::RunUntilIdle();
  }
  void Release(POINT p, WPARAM keys = 0, host_test::Button button = host_test::Button::Left) {
    host_test::MouseUp(Canvas(), p, button, keys);
    host_test::RunUntilIdle();
  }
  GLYPH* Glyph() const { return canvas->m_glyph; }
  // Makes the tool current over the current one.
  template <typename T>
  T* Stack(T* tool) {
    canvas->m_tool = tool;
    return tool;
  }
  // Client point of a design point.
  POINT At(int32_t x, int32_t y) const {
    return POINT{canvas->ScaleMap().ToScreenX(x), canvas->ScaleMap().ToScreenY(y)};
  }

  OptionsGuard options;
  std::unique_ptr<VIEW_RESOURCES> resources;
  std::unique_ptr<FONT> font;
  MainFrame main;
  GlyphWindow* frame = nullptr;
  CEditWnd* canvas = nullptr;
  BottomTool* bottom = nullptr;
  std::vector<std::string> log;
};

inline std::vector<std::string>* ToolTest::currentLog = nullptr;

}  // namespace tool_test

// The canvas tests' set-up: a glyph canvas (WGEDIT) as the child of a
// logging frame window, a recording main window, the view resources, and a
// tool that records every call the canvas makes on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/host/resources.h"
#include "render/view_flags.h"
#include "render/view_resources.h"
#include "tests/support/recording_window.h"
#include "tests/support_host/host_harness.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/tool.h"
#include "tests/support/options_guard.h"

namespace canvas_test {

// Records the calls it gets, by name with their arguments; answers as the
// test sets.
class RecordingTool : public TOOL {
 public:
  std::vector<std::string>* log;
  BOOL wantsRButton = 0;
  BOOL takesTimer = 0;
  int32_t prompt = 777;
  bool canSwitch = false;
  int* deleted = nullptr;

  RecordingTool(CEditWnd* view, TOOL* previous, std::vector<std::string>* log) : TOOL(view, previous), log(log) {}
  ~RecordingTool() override {
    if (deleted != nullptr) ++*deleted;
  }

  void Add(const std::string& s) { log->push_back(s); }
  static std::string Xy(const char* name, UINT flags, int32_t x, int32_t y) {
    return std::string(name) + " " + std::to_string(flags) + " " + std::to_string(x) + "," + std::to_string(y);
  }

  BOOL CanSwitchToEditTool() override {
    Add("CanSwitchToEditTool");
    return canSwitch;
  }
  BOOL OnTimer(UINT_PTR id) override {
    Add("OnTimer " + std::to_string(id));
    return takesTimer;
  }
  void OnLButtonDown(UINT f, int32_t x, int32_t y) override { Add(Xy("OnLButtonDown", f, x, y)); }
  void OnLButtonUp(UINT f, int32_t x, int32_t y) override { Add(Xy("OnLButtonUp", f, x, y)); }
  void OnLButtonDblClk(UINT f, int32_t x, int32_t y) override { Add(Xy("OnLButtonDblClk", f, x, y)); }
  void OnMouseMove(UINT f, int32_t x, int32_t y) override { Add(Xy("OnMouseMove", f, x, y)); }
  void AfterMouseMove(UINT f, int32_t x, int32_t y) override { Add(Xy("AfterMouseMove", f, x, y)); }
  void OnRButtonDown(UINT f, int32_t x, int32_t y) override { Add(Xy("OnRButtonDown", f, x, y)); }
  void OnRButtonUp(UINT f, int32_t x, int32_t y) override { Add(Xy("OnRButtonUp", f, x, y)); }
  void OnRButtonDblClk(UINT f, int32_t x, int32_t y) override { Add(Xy("OnRButtonDblClk", f, x, y)); }
  void OnKeyDown(UINT key, UINT, UINT) override { Add("OnKeyDown " + std::to_string(key)); }
  void OnKeyUp(UINT key, UINT, UINT) override { Add("OnKeyUp " + std::to_string(key)); }
  BOOL WantsRButton(UINT, int32_t, int32_t) override { return wantsRButton; }
  BOOL OnMouseWheel(UINT f, int32_t delta, int32_t x, int32_t y) override {
    Add("OnMouseWheel " + std::to_string(f) + " " + std::to_string(delta) + " " + std::to_string(x) + "," +
        std::to_string(y));
    return TOOL::OnMouseWheel(f, delta, x, y);
  }
  void OnSuspend() override { Add("OnSuspend"); }
  void Draw(CANVAS&) override { Add("Draw"); }
  void DoCommand(UINT id, int32_t code) override { Add("DoCommand " + std::to_string(id) + " " + std::to_string(code)); }
  void Accept() override { Add("Accept"); }
  void Cancel() override { Add("Cancel"); }
  void UpdatePrompt() override {
    Add("UpdatePrompt");
    TOOL::UpdatePrompt();
  }
  int32_t GetPromptId() override { return prompt; }
};

// A font of three glyphs: "base" (a square), "ab" and "abc", each of two
// masters; "ab" holds one node per corner of a square.
inline std::unique_ptr<FONT> SmallFont() {
  auto font = std::make_unique<FONT>();
  for (const char* name : {"base", "ab", "abc"}) {
    auto* g = new GLYPH(2);
    g->SetName(name, 0);
    NODE_BUFFER b;
    const int16_t square[4][2] = {{100, 0}, {500, 0}, {500, 400}, {100, 400}};
    for (int i = 0; i < 4; i++) {
      b.node.header = uint16_t(i == 0 ? nMOVE : nLINE);
      for (int m = 0; m < 2; m++) b.points[m] = SHORTPOINT(int16_t(square[i][0] + 20 * m), square[i][1]);
      g->AddNode(b.Node());
    }
    for (int m = 0; m < 2; m++) g->advance[m] = SHORTPOINT(int16_t(600 + 40 * m), 0);
    font->AddGlyph(g, 0);
  }
  return font;
}

// The frame: logs its messages and keeps a copy of the last context-menu
// record, of the last meter record and (when asked) of the last drag-leave
// point, which live only while they are sent; it takes the drag kinds the
// test lists.
class Frame : public host_test::LoggedWindow {
 public:
  CONTEXT_MENU_REQUEST lastMenu{};
  METER_INFO lastMeter;
  bool keepsLeavePoint = false;
  POINT lastLeave{-1, -1};
  std::vector<WPARAM> acceptedKinds;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVFRAME_REQUEST && wparam == WPARAM(kFrameRequestContextMenu) && lparam != 0)
      lastMenu = *reinterpret_cast<const CONTEXT_MENU_REQUEST*>(lparam);
    if (message == QVTOOL_METER && lparam != 0) lastMeter = *reinterpret_cast<const METER_INFO*>(lparam);
    if (message == QVDRAG_LEAVE && keepsLeavePoint && lparam != 0) lastLeave = *reinterpret_cast<const POINT*>(lparam);
    const LRESULT result = LoggedWindow::WindowProc(message, wparam, lparam);
    if (message == QVDRAG_QUERY)
      for (WPARAM kind : acceptedKinds)
        if (kind == wparam) return QVDRAG_ACCEPT;
    return result;
  }
};

class CanvasTest : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    GlobalOptions().Init();
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    SetMainWindow(mainWindow.GetHandle());
    host_test::CreateShown(frame, RECT{0, 0, 260, 220});
    canvas = new WGEDIT;
    host_test::CreateShown(*canvas, RECT{0, 0, 240, 200}, &frame, 1, WS_CHILD | WS_VISIBLE);
    host_test::RunUntilIdle();
    frame.ClearLog();
    mainWindow.Clear();
  }
  void TearDown() override {
    frame.DestroyWindow();  // the canvas goes with it and deletes itself
    host_test::RunUntilIdle();
    SetMainWindow(nullptr);
    SetTemporaryToolHooks(TEMPORARY_TOOL_HOOKS{});
    SetViewResources(nullptr);
    resources.reset();
    HostTest::TearDown();
  }

  // Shows glyph i of the font as the frame does.
  void Show(FONT* f, int32_t i) {
    canvas->m_font = f;
    canvas->m_glyphIndex = i;
    canvas->m_glyph = f != nullptr ? f->GetGlyph(i) : nullptr;
    canvas->m_designVector = WEIGHTVECTOR(canvas->m_glyph != nullptr ? canvas->m_glyph->masterCount : 1);
    canvas->m_rasterizer.SetGlyph(canvas->m_glyph);
  }
  RecordingTool* InstallTool() {
    auto* t = new RecordingTool(canvas, canvas->m_tool, &calls);
    canvas->m_tool = t;
    calls.clear();
    return t;
  }
  LRESULT Send(UINT message, WPARAM w, LPARAM l) { return ::SendMessage(canvas->GetSafeHwnd(), message, w, l); }
  // The ids of the status prompts the main window got.
  std::vector<WPARAM> Prompts() const {
    std::vector<WPARAM> ids;
    for (const auto& m : mainWindow.MessagesOf(QVSTATUS_SETTEXT)) ids.push_back(m.wparam);
    return ids;
  }

  OptionsGuard options;
  std::unique_ptr<VIEW_RESOURCES> resources;
  RecordingWindow mainWindow;
  Frame frame;
  WGEDIT* canvas = nullptr;
  std::vector<std::string> calls;
};

}  // namespace canvas_test

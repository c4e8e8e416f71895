// The edit tool's tests: an EDITTOOL as the bottom tool of a real glyph
// canvas (WGEDIT) in a logging frame, with a font whose undo buffer takes
// the undo points the tool sends, and small glyphs of known geometry. The
// canvas shows font units at half size with y up: design (x, y) lies at
// pixel (50 + x / 2, 350 - y / 2).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/base/bytestream.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/core/keyboard.h"
#include "render/canvas.h"
#include "render/view_flags.h"
#include "tests/views/glyph/canvas_fixture.h"
#include "tools/edit/edit_tool.h"

namespace edit_test {

using Bytes = std::vector<uint8_t>;

inline Bytes SnapshotOf(const GLYPH& g) {
  BYTESTREAM s;
  s.growable = 1;
  g.WriteSnapshot(s);
  return Bytes(s.GetStart(), s.GetStart() + s.GetLength());
}

struct PT {
  int16_t x, y;
};

// One contour: a move node then lines or curves; a curve takes three
// points (its two handles, then its end).
struct CONTOUR_SPEC {
  std::vector<PT> points;
  std::vector<char> kinds;  // 'l' line, 'c' curve, for each node after the first
  bool open = false;
};

inline void AddContour(GLYPH* g, const CONTOUR_SPEC& spec) {
  size_t at = 0;
  for (size_t k = 0; k <= spec.kinds.size(); ++k) {
    NODE_BUFFER b;
    const bool curve = k > 0 && spec.kinds[k - 1] == 'c';
    b.node.header = uint16_t(k == 0 ? (nMOVE | (spec.open ? nOPEN : 0)) : curve ? nCURVE : nLINE);
    for (int32_t m = 0; m < g->masterCount; ++m) {
      if (curve) {
        // Points: 0 the end, 1 the handle leaving the previous node, 2 the
        // handle entering this one.
        b.points[0 * g->masterCount + m] = SHORTPOINT(spec.points[at + 2].x, spec.points[at + 2].y);
        b.points[1 * g->masterCount + m] = SHORTPOINT(spec.points[at].x, spec.points[at].y);
        b.points[2 * g->masterCount + m] = SHORTPOINT(spec.points[at + 1].x, spec.points[at + 1].y);
      } else {
        b.points[m] = SHORTPOINT(spec.points[at].x, spec.points[at].y);
      }
    }
    at += curve ? 3 : 1;
    g->AddNode(b.Node());
  }
}

inline SHORTPOINT At(const GLYPH* g, int32_t node, int32_t point = 0, int32_t master = 0) {
  return g->GetNode(node)->Point(g->masterCount, point, master);
}

class EditToolTest : public canvas_test::CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    frame.MoveWindow(0, 0, 420, 420, 1);
    canvas->MoveWindow(0, 0, 400, 400, 1);
    edit_mode = EDITMODE_EDIT;
    // The XOR feedback draws straight on the window, through its DC.
    InstallCanvasWindowDCs(CANVAS_WINDOW_DCS{&GetDC, &ReleaseDC});
    mainWindow.OnMessage([this](const RecordingWindow::Message& m) {
      if (m.message == QVGLYPH_SAVEUNDO && font != nullptr) {
        snapshots.push_back(SnapshotOf(*font->GetGlyph(int32_t(m.wparam))));
        font->undo->SaveState(font.get(), font->GetGlyph(int32_t(m.wparam)), int32_t(m.wparam), int32_t(m.lparam));
      }
    });
  }
  void TearDown() override {
    canvas->DeleteTools();
    Show(nullptr, -1);
    SetKeyState(VK_MENU, false);
    edit_mode = EDITMODE_EDIT;
    InstallCanvasWindowDCs(CANVAS_WINDOW_DCS{});
    CanvasTest::TearDown();
  }

  // A one-master glyph of the contours, shown on the canvas with the edit
  // tool as its bottom tool; nodes and handles shown, nothing snapped.
  GLYPH* Start(const std::vector<CONTOUR_SPEC>& contours, int32_t masters = 1) {
    font = std::make_unique<FONT>();
    auto* g = new GLYPH(masters);
    g->SetName("test", 0);
    for (const auto& c : contours) AddContour(g, c);
    for (int32_t m = 0; m < masters; ++m) g->advance[m] = SHORTPOINT(600, 0);
    font->AddGlyph(g, 0);
    Show(font.get(), 0);
    canvas->ScaleMap().originX = 50;
    canvas->ScaleMap().originY = 350;
    canvas->ScaleMap().scaleX = 0.5;
    canvas->ScaleMap().scaleY = -0.5;
    canvas->m_view.masterIndex = 0;
    canvas->m_view.layers = VF_NODES | VF_VECTORS;
    canvas->m_view.layers2 = 0;
    canvas->m_view.layers3 = 0;
    tool = new EDITTOOL(canvas, nullptr);
    canvas->m_tool = tool;
    host_test::RunUntilIdle();
    mainWindow.Clear();
    frame.ClearLog();
    snapshots.clear();
    return g;
  }
  GLYPH* Glyph() const { return font->GetGlyph(0); }
  HWND Hwnd() const { return canvas->GetSafeHwnd(); }
  static POINT Px(int32_t x, int32_t y) { return POINT{50 + x / 2, 350 - y / 2}; }

  // Injected input, each delivered before the call returns.
  void Down(POINT p, WPARAM keys = 0, host_test::Button b = host_test::Button::Left, DWORD time = 0) {
    host_test::MouseDown(Hwnd(), p, b, keys, time);
    host_test::RunUntilIdle();
  }
  void Move(POINT p, WPARAM keys = 0) {
    host_test::MouseMove(Hwnd(), p, keys);
    host_test::RunUntilIdle();
  }
  void Up(POINT p, WPARAM keys = 0, host_test::Button b = host_test::Button::Left) {
    host_test::MouseUp(Hwnd(), p, b, keys);
    host_test::RunUntilIdle();
  }
  // A drag through the harness: press, the moves, release.
  void Drag(POINT from, std::vector<POINT> path, WPARAM keys = 0) {
    Down(from, keys);
    for (POINT p : path) Move(p, keys);
    Up(path.empty() ? from : path.back(), keys);
  }
  size_t Count(UINT message) const { return mainWindow.MessagesOf(message).size(); }
  std::vector<LPARAM> UndoKinds() const {
    std::vector<LPARAM> kinds;
    for (const auto& m : mainWindow.MessagesOf(QVGLYPH_SAVEUNDO)) kinds.push_back(m.lparam);
    return kinds;
  }

  std::unique_ptr<FONT> font;
  EDITTOOL* tool = nullptr;
  std::vector<Bytes> snapshots;
};

// A closed square of four lines: (100,0) (500,0) (500,400) (100,400).
inline CONTOUR_SPEC Square() { return {{{100, 0}, {500, 0}, {500, 400}, {100, 400}}, {'l', 'l', 'l'}, false}; }

}  // namespace edit_test

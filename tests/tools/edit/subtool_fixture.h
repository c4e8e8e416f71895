// The sub-tool tests' set-up: the canvas fixture of the glyph window with a
// font whose glyph "a" (two masters, a box, an anchor, a caret, a note) is
// placed by glyph "c" as a component, a canvas of 600 by 500 pixels with y
// up (design (x, y) at client (100 + x, 400 - y)), and a main window that
// keeps a real undo buffer for every QVGLYPH_SAVEUNDO.
#pragma once

#include <cstring>
#include <memory>

#include "model/base/strings.h"
#include "model/font/undo_buffer.h"
#include "model/font/undo_snapshot.h"
#include "model/glyph/anchors.h"
#include "platform/host/wnd.h"
#include "render/canvas.h"
#include "tests/views/glyph/canvas_fixture.h"

namespace subtool_test {

using canvas_test::CanvasTest;

constexpr int32_t kOriginX = 100;
constexpr int32_t kOriginY = 400;

inline int32_t ScreenX(int32_t x) { return kOriginX + x; }
inline int32_t ScreenY(int32_t y) { return kOriginY - y; }

inline GLYPH* BoxGlyph(const char* name, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  auto* g = new GLYPH(2);
  g->SetName(name, 0);
  NODE_BUFFER b;
  const int32_t box[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int i = 0; i < 4; i++) {
    b.node.header = uint16_t(i == 0 ? nMOVE : nLINE);
    for (int m = 0; m < 2; m++) b.points[m] = SHORTPOINT(int16_t(box[i][0] + 10 * m), int16_t(box[i][1]));
    g->AddNode(b.Node());
  }
  for (int m = 0; m < 2; m++) g->advance[m] = SHORTPOINT(int16_t(x1 + 40), 0);
  return g;
}

class SubToolTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // The feedback drawn outside a paint goes through the window's DC.
    InstallCanvasWindowDCs(CANVAS_WINDOW_DCS{&GetDC, &ReleaseDC});
    font = std::make_unique<FONT>();
    GLYPH* a = BoxGlyph("a", 40, 0, 120, 100);
    a->anchors = std::make_unique<GLYPH_ANCHORS>();
    OTANCHOR anchor;
    std::strcpy(anchor.name, "top");
    anchor.positions[0] = {80, 120};
    anchor.positions[1] = {85, 120};
    anchor.x.value = 80;
    anchor.y.value = 120;
    a->anchors->anchors.Append(&anchor, 1);
    ANCHOR_COORD caret;
    caret.value = 70;
    a->anchors->carets.Append(&caret, 1);
    NOTE note;
    note.positions[0] = {60, 60};
    note.positions[1] = {65, 60};
    note.text = StrDup("see here");
    a->notes.Edit().Append(&note, 1);
    a->rpoint = SHORTPOINT(10, 10);
    font->AddGlyph(a, 0);
    GLYPH* c = BoxGlyph("c", 0, 0, 10, 10);
    c->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA component;
    component.glyphIndex = 0;
    c->components->Append(&component, 1);
    font->AddGlyph(c, 0);
    font->measurement = 50;
    Show(font.get(), 0);
    frame.MoveWindow(0, 0, 620, 520, 0);
    canvas->MoveWindow(0, 0, 600, 500, 0);
    host_test::RunUntilIdle();
    SCALEMAP& map = canvas->ScaleMap();
    map.originX = kOriginX;
    map.originY = kOriginY;
    map.scaleX = 1.0;
    map.scaleY = -1.0;
    canvas->m_view.masterIndex = 0;
    canvas->m_view.layers2 = 0;  // nothing to snap to unless a test asks
    // The main window records an undo point as the program's does.
    mainWindow.OnMessage([this](const RecordingWindow::Message& m) {
      if (m.message == QVGLYPH_SAVEUNDO)
        font->undo->SaveState(font.get(), font->GetGlyph(int32_t(m.wparam)), int32_t(m.wparam), int32_t(m.lparam));
    });
    InstallTool();
    mainWindow.Clear();
    frame.ClearLog();
  }
  void TearDown() override {
    mainWindow.OnMessage(nullptr);
    canvas->DeleteTools();
    CanvasTest::TearDown();
    InstallCanvasWindowDCs(CANVAS_WINDOW_DCS{});
    font.reset();
  }

  GLYPH* A() { return font->GetGlyph(0); }
  GLYPH* C() { return font->GetGlyph(1); }

  void Move(int32_t x, int32_t y, WPARAM keys = MK_LBUTTON) { Send(WM_MOUSEMOVE, keys, MAKELPARAM(x, y)); }
  void Up(int32_t x, int32_t y) { Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
  void RightDown(int32_t x, int32_t y) { Send(WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, MAKELPARAM(x, y)); }

  size_t Count(UINT message) const { return mainWindow.MessagesOf(message).size(); }
  std::vector<LPARAM> UndoKinds() const {
    std::vector<LPARAM> kinds;
    for (const auto& m : mainWindow.MessagesOf(QVGLYPH_SAVEUNDO)) kinds.push_back(m.lparam);
    return kinds;
  }
  // The glyph's snapshot bytes, to compare states exactly.
  static std::vector<uint8_t> Bytes(const GLYPH* g) {
    int32_t length = 0;
    uint8_t* block = WriteUndoSnapshot(nullptr, g, &length);
    std::vector<uint8_t> out(block, block + length);
    delete[] block;
    return out;
  }
  // One undo of glyph i as the glyph window does it for a plain step.
  bool UndoGlyph(int32_t i) {
    uint16_t changes = 0;
    GLYPH* s = font->undo->Undo(font.get(), font->GetGlyph(i), i, &changes);
    if (s == nullptr) return false;
    font->GetGlyph(i)->Assign(s);
    font->GetGlyph(i)->handleNode = s->handleNode;
    font->GetGlyph(i)->handlePart = s->handlePart;
    delete s;
    return true;
  }

  std::unique_ptr<FONT> font;
};

}  // namespace subtool_test

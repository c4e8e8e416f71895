// The edit modes' tests: the sub-tool fixture with the edit tool as the
// canvas's bottom tool, outlines built node by node, and presses, moves and
// releases injected as mouse messages in font units.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/tools/edit/subtool_fixture.h"
#include "tools/edit/edit_tool.h"

namespace subtool_test {

// One node as a test writes it: the type, then point 0 (and for a curve
// points 1 and 2) in every master, master k shifted by k * dx.
struct N {
  uint16_t header;
  int16_t x, y;
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class ModeTest : public SubToolTest {
 protected:
  void SetUp() override {
    SubToolTest::SetUp();
    savedMode = edit_mode;
    canvas->DeleteTools();
    tool = new EDITTOOL(canvas, nullptr);
    canvas->m_tool = tool;
    canvas->m_view.layers |= 0x1 | 0x2;  // every node and control point shown
    mainWindow.Clear();
  }
  void TearDown() override {
    edit_mode = savedMode;
    SubToolTest::TearDown();
  }

  // Glyph "a" becomes the outline given (two masters, master 1 moved by dx).
  void Outline(std::initializer_list<N> nodes, int16_t dx = 0) {
    GLYPH* g = A();
    g->Clear();
    for (const N& n : nodes) {
      NODE_BUFFER b;
      b.node.Set(2, n.header, nullptr);
      for (int m = 0; m < 2; m++) {
        const int16_t d = int16_t(dx * m);
        b.node.Point(2, 0, m) = SHORTPOINT(int16_t(n.x + d), n.y);
        if ((n.header & nTYPE) == nCURVE) {
          b.node.Point(2, 1, m) = SHORTPOINT(int16_t(n.x1 + d), n.y1);
          b.node.Point(2, 2, m) = SHORTPOINT(int16_t(n.x2 + d), n.y2);
        }
      }
      g->AddNode(b.Node());
    }
    g->currentKind = 0;
    g->currentIndex = -1;
    font->undo->Clear();
    mainWindow.Clear();
  }

  void Down(int32_t x, int32_t y, WPARAM keys = 0) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(ScreenX(x), ScreenY(y)));
  }
  void Drag(int32_t x, int32_t y, WPARAM keys = 0) { Move(ScreenX(x), ScreenY(y), MK_LBUTTON | keys); }
  void Release(int32_t x, int32_t y) { Up(ScreenX(x), ScreenY(y)); }
  void Gesture(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Down(x0, y0);
    Drag((x0 + x1) / 2, (y0 + y1) / 2);
    Drag(x1, y1);
    Release(x1, y1);
  }

  SHORTPOINT P(int32_t node, int32_t point, int32_t master = 0) {
    return A()->GetNode(node)->Point(A()->masterCount, point, master);
  }
  uint16_t Header(int32_t node) { return A()->GetNode(node)->header; }
  // The outline's bytes alone, to compare shapes exactly.
  std::vector<uint8_t> OutlineBytes() {
    const GLYPH* g = A();
    std::vector<uint8_t> out(g->data, g->data + g->used);
    return out;
  }

  EDITTOOL* tool = nullptr;
  int32_t savedMode = 0;
};

}  // namespace subtool_test

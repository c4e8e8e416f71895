// The glyph window's editing commands on a real glyph window (FGEDIT) in a
// test main frame that keeps the font's undo buffer: the enable rules as
// docs/architecture.md tables them, one undo step per command, and the
// outline clipboard's blocks across fonts and master counts.
#include "views/glyph/edit_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/base/bytestream.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/glyph_collection.h"
#include "model/font/undo_buffer.h"
#include "model/font/undo_snapshot.h"
#include "model/glyph/clipboard_blocks.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "outline/stroke/change_weight.h"
#include "platform/core/messages.h"
#include "platform/host/clipboard.h"
#include "platform/host/cmd_target.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/modal_script.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/files/native/rich_font.h"
#include "tests/support/options_guard.h"
#include "tests/support_host/host_harness.h"
#include "tests/support_host/recording_main_frame.h"
#include "ui/note_dlg.h"
#include "views/glyph/background_clipboard.h"
#include "views/font/drag_wnd.h"
#include "platform/core/keyboard.h"
#include "views/glyph/commands.h"
#include "views/glyph/edit_frame.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/glyphs_bar.h"
#include "views/glyph/frame_tool_hooks.h"
#include "views/glyph/note_window.h"
#include "views/glyph/tool.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---- The table of docs/architecture.md ----

struct TABLE_ROW {
  // Command id from the table's first column.
  UINT id;
  // Second column. Besides naming the row in traces, a name containing "(checked while kind N"
  // makes the enable test expect a check while tool kind N is current.
  std::string name;
  // Third column: comma-separated words that RuleHolds evaluates.
  std::string rule;
};

// Only lines between the two marker lines are read. A row is a line starting with '|' whose third
// character is a digit, which skips header and separator rows. A missing file yields no rows,
// which the enable test's size check catches.
std::vector<TABLE_ROW> ReadCommandTable() {
  std::ifstream in(std::string(QUORVIN_SOURCE_DIR) + "/docs/architecture.md");
  std::vector<TABLE_ROW> rows;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == "<!-- edit-command-table -->") inside = true;
    else if (line == "<!-- end of edit-command-table -->") break;
    else if (inside && line.size() > 2 && line[0] == '|' && std::isdigit(static_cast<unsigned char>(line[2]))) {
      std::vector<std::string> cells;
      // Splitting starts after the leading '|', so the first cell is the id.
      std::stringstream ss(line.substr(1));
      std::string cell;
      while (std::getline(ss, cell, '|')) {
        const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
        // Spaces are trimmed at both ends; a cell of only spaces becomes empty instead of being
        // cut at npos.
        cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
      }
      // Rows with fewer than three cells are dropped.
      if (cells.size() >= 3) rows.push_back({UINT(std::stoul(cells[0])), cells[1], cells[2]});
    }
  }
  return rows;
}

// ---- The window ----

GLYPH* Squares(const char* name, int32_t masters, int32_t count) {
  // Returns a new glyph holding `count` of the two boxes (0 gives an empty glyph). Each box is a
  // move and three lines at (left, bottom), (right, bottom), (right, top), (left, top). With both
  // boxes, nodes 0 to 3 run (100, 0), (500, 0), (500, 400), (100, 400), and nodes 4 to 7 span 600
  // to 700.
  GLYPH* g = new GLYPH(masters);
  g->SetName(name, 0);
  const int16_t boxes[2][4] = {{100, 0, 500, 400}, {600, 0, 700, 400}};
  for (int32_t s = 0; s < count; s++) {
    const int16_t* b = boxes[s];
    const int16_t corners[4][2] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
    for (int32_t i = 0; i < 4; i++) {
      NODE_BUFFER n;
      n.node.header = uint16_t(i == 0 ? nMOVE : nLINE);
      // Master m lies 10 m units further right, so masters can be told apart.
      for (int32_t m = 0; m < masters; m++) n.points[m] = SHORTPOINT(int16_t(corners[i][0] + 10 * m), corners[i][1]);
      g->AddNode(n.Node());
    }
  }
  // Every master advances 800, the width the global-mask test expects the glyph's mask to take.
  for (int32_t m = 0; m < masters; m++) g->advance[m] = SHORTPOINT(800, 0);
  return g;
}

// Glyph 0 "a": two squares; 1 "b": empty; 2 "c": a component of "a".
std::unique_ptr<FONT> MakeFont(int32_t masters, int32_t units) {
  // A Weight axis is added only from two masters on. Glyph "c" gets one component pointing at
  // glyph index 0, and the cells are mapped only after all three glyphs are appended.
  auto font = std::make_unique<FONT>(1);
  if (masters >= 2) font->design_space->AddAxis("Weight");
  font->design_space->master_count = masters;
  font->info.upm = units;
  WEIGHTVECTOR weights(masters);
  font->info.weight_vector.Copy(&weights);
  for (int32_t m = 0; m < masters; m++) {
    // The same ascender 750 and descender -250 in every master.
    font->hinting_sets.masters[m].ascender = 750;
    font->hinting_sets.masters[m].descender = -250;
  }
  GLYPH* glyphs[3] = {Squares("a", masters, 2), Squares("b", masters, 0), Squares("c", masters, 0)};
  glyphs[2]->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 0;
  glyphs[2]->components->Append(&component, 1);
  for (GLYPH* g : glyphs) font->glyphs->Append(&g, 1);
  font->MapIndexCells();
  return font;
}

// Returns the undo snapshot of the glyph as bytes, so tests can compare states byte for byte. A
// null block gives an empty vector, and the block is freed with delete[].
Bytes Snapshot(const FONT* font, const GLYPH* glyph) {
  int32_t length = 0;
  uint8_t* block = WriteUndoSnapshot(font, glyph, &length);
  Bytes out(block, block + (block != nullptr ? length : 0));
  delete[] block;
  return out;
}

// Appends a contour with one quadratic off-curve point.
void AddQuadratic(GLYPH* g) {
  const struct {
    uint16_t header;
    SHORTPOINT p;
  } nodes[] = {{nMOVE, {0, -200}}, {nOFF, {50, -100}}, {nLINE, {100, -200}}};
  for (const auto& n : nodes) {
    NODE_BUFFER b;
    b.node.header = n.header;
    for (int32_t m = 0; m < g->masterCount; m++) b.points[m] = n.p;
    g->AddNode(b.Node());
  }
}

// Appends a contour of a line and a cubic curve back to its start.
void AddCubic(GLYPH* g) {
  const int32_t n = g->masterCount;
  NODE_BUFFER b;
  b.node.header = nMOVE;
  for (int32_t m = 0; m < n; m++) b.points[m] = SHORTPOINT(0, -300);
  g->AddNode(b.Node());
  b.node.header = nLINE;
  for (int32_t m = 0; m < n; m++) b.points[m] = SHORTPOINT(300, -300);
  g->AddNode(b.Node());
  NODE_BUFFER c;
  c.node.header = nCURVE;
  const SHORTPOINT points[3] = {{0, -300}, {300, -100}, {0, -100}};  // end, then its two handles
  for (int32_t j = 0; j < 3; j++)
    for (int32_t m = 0; m < n; m++) c.points[j * n + m] = points[j];
  g->AddNode(c.Node());
}

// A horizontal hint over the squares' height, a vertical link across the
// first square (nodes 0 and 1) and a guide of each direction; `horizontal`
// false leaves out the horizontal hint and guide.
void AddHintParts(GLYPH* g, bool horizontal = true) {
  // The horizontal hint spans 0 to 400 in every master. Every guide gets a null extra record
  // beside it, so the guide and extra counts stay equal, which the guide-removal test reads back.
  const int32_t n = g->masterCount;
  g->hints = std::make_unique<GLYPH_HINTS>(n);
  std::vector<SHINT> row(size_t(n), SHINT(0, 400));
  if (horizontal) g->hints->horizontalHints->Append(row.data(), 1);
  g->hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(0, 1);
  g->hints->verticalLinks->Append(&link, 1);
  // The records live in a temporary vector that lasts to the end of the statement, long enough for
  // Append to read them.
  g->hints->replaceTable.Append(std::vector<REPLACERECORD>{{1, 0}, {255, 3}}.data(), 2);
  g->guides = std::make_unique<GLYPH_GUIDES>(n);
  std::vector<SHINT> guide(size_t(n), SHINT(300, 0));
  if (horizontal) {
    g->guides->horizontalGuides->Append(guide.data(), 1);
    GUIDE_EXTRA* none = nullptr;
    g->guides->horizontalExtras.Append(&none, 1);
  }
  g->guides->verticalGuides->Append(guide.data(), 1);
  GUIDE_EXTRA* none = nullptr;
  g->guides->verticalExtras.Append(&none, 1);
}

void AddImage(GLYPH* g) {
  // A 16 by 8 bitmap placed over a 160 by 80 rectangle.
  g->image.Create(16, 8);
  g->imageRect = SHORTRECT(0, 0, 160, 80);
}

// Returns a new three-node open path: a move at (0, 0) and lines to (50, 0) and (50, 50). The undo
// test recognises the restored global mask by its count of 3.
CONTOUR* GlobalSquare(int32_t masters) {
  auto* c = new CONTOUR(masters);
  for (const SHORTPOINT p : {SHORTPOINT(0, 0), SHORTPOINT(50, 0), SHORTPOINT(50, 50)}) {
    NODE_BUFFER n;
    n.node.header = uint16_t(c->nodeCount == 0 ? nMOVE : nLINE);
    for (int32_t m = 0; m < masters; m++) n.points[m] = p;
    c->AddNode(n.Node());
  }
  return c;
}

// A tool with a kind number of its own, stacked to test "kind 0".
class KindTool : public TOOL {
 public:
  // Only sets tool_id, so GetToolKind reports `kind`; `previous` lets a maker stack the new tool
  // over the current one.
  KindTool(CEditWnd* canvas, int32_t kind, TOOL* previous = nullptr) : TOOL(canvas, previous) { tool_id = kind; }
};

// One function per kind, with the hook signature, so a plain function pointer fits in
// FRAME_TOOL_HOOKS.
template <int32_t Kind>
TOOL* MakeKindTool(CEditWnd* canvas, TOOL* previous) {
  return new KindTool(canvas, Kind, previous);
}

// Every tool maker of the frame's tool commands, each making a tool of its kind.
FRAME_TOOL_HOOKS KindToolMakers() {
  // Starts from the current hooks, so any maker not listed keeps its value.
  FRAME_TOOL_HOOKS hooks = FrameToolHooks();
  hooks.makeTransform = &MakeKindTool<13>;
  hooks.makeInterpolate = &MakeKindTool<17>;
  hooks.makeHintReplace = &MakeKindTool<12>;
  hooks.makeTrueType = &MakeKindTool<15>;
  hooks.makeBitmap = &MakeKindTool<19>;
  hooks.makeEnvelope = &MakeKindTool<20>;
  hooks.makeSimplify = &MakeKindTool<21>;
  hooks.makeMoveNode = &MakeKindTool<22>;
  hooks.makeComposite = &MakeKindTool<4>;
  return hooks;
}

class EditCommands : public host_test::HostTest {
 public:
  void SetUp() override {
    host_test::HostTest::SetUp();
    // Zoom mode 1 and undo selection 1 are set before any window opens.
    GlobalOptions().EditZoomMode = 1;
    GlobalOptions().EditUndoSelection = 1;
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    // The main frame keeps the undo buffer, so Undo and Redo work and each QVGLYPH_SAVEUNDO it
    // receives is recorded.
    main.keepsUndo = true;
    // Saved for TearDown, because several tests replace the tool makers.
    savedToolHooks = FrameToolHooks();
    ASSERT_TRUE(main.Start());
  }
  void TearDown() override {
    // Hooks are restored and the main frame closed before modal answers are cleared and the view
    // resources unset.
    SetFrameToolHooks(savedToolHooks);
    main.Close();
    ClearModalAnswers();
    SetViewResources(nullptr);
    resources.reset();
    host_test::HostTest::TearDown();
  }

  // A glyph window on glyph `index` of a font of that many masters.
  void Open(int32_t masters, int32_t index = 0, int32_t units = 1000) {
    // The previous window is destroyed, and its messages run, before `font` is reassigned and the
    // old font it points at is freed.
    if (frame != nullptr) {
      frame->DestroyWindow();
      host_test::RunUntilIdle();
    }
    font = MakeFont(masters, units);
    main.fonts = {font.get()};
    frame = new FGEDIT;
    frame->m_fontIndex = 0;
    ASSERT_TRUE(frame->Create("Glyph", &main));
    // Font 0, then glyph `index`, with an idle run so the canvas shows that glyph before it is
    // fetched.
    frame->SendMessage(QVWINDOW_SETFONT, 0, 0);
    frame->SendMessage(QVWINDOW_SETGLYPH, WPARAM(index), 0);
    host_test::RunUntilIdle();
    canvas = frame->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    // Master 0 shown, no layer locked, and the sends from opening cleared, so undo points from
    // opening are not counted.
    canvas->m_view.masterIndex = 0;
    canvas->m_view.layers3 = 0;
    main.sent.clear();
  }
  GLYPH* Glyph() const { return canvas->m_glyph; }
  // Clears every selection, then sets the flag on each listed node index; each index must exist.
  void Select(std::initializer_list<int32_t> nodes) {
    Glyph()->DeselectAll();
    for (int32_t n : nodes) Glyph()->GetNode(n)->header |= nSELECTED;
  }
  CCmdUI Update(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    // Starts at -1, so a handler that never sets it reads as enabled in the `!= 0` checks.
    ui.m_enabled = -1;
    EXPECT_TRUE(RouteGlyphCommand(*frame, id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    return ui;
  }
  void Run(UINT id) {
    ASSERT_TRUE(RouteGlyphCommand(*frame, id, CN_COMMAND, nullptr, nullptr)) << id;
    host_test::RunUntilIdle();
  }
  // QVGLYPH_SAVEUNDO messages the main frame has received since `sent` was last cleared.
  size_t UndoPoints() const { return main.Of(QVGLYPH_SAVEUNDO).size(); }
  Bytes Now() const { return Snapshot(font.get(), Glyph()); }

  // Format 0 only empties the clipboard, giving the empty-clipboard case; otherwise one format's
  // bytes replace whatever was there.
  static void Put(UINT format, const Bytes& bytes) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    if (format != 0) SetClipboardData(format, bytes.data(), bytes.size());
    CloseClipboard();
  }
  // Copies the selected nodes, then writes them as a selection block with `master` passed to the
  // writer.
  static Bytes SelectionOf(const GLYPH& g, int32_t master) {
    auto piece = g.CopySelection(1);
    return WriteSelectionBlock(*piece, master);
  }

  OptionsGuard options;
  FRAME_TOOL_HOOKS savedToolHooks;
  std::unique_ptr<VIEW_RESOURCES> resources;
  std::unique_ptr<FONT> font;
  host_test::RecordingMainFrame main;
  // Not held by a smart pointer; Open destroys the previous one with DestroyWindow.
  FGEDIT* frame = nullptr;
  CEditWnd* canvas = nullptr;
};

// ---- The table's words, read from the window as it stands ----

bool Word(EditCommands* t, CEditWnd* canvas, const std::string& word) {
  // Answers one word of the table for the window as it stands; the test pointer is unused.
  const GLYPH* g = canvas->m_glyph;
  const bool glyph = g != nullptr;
  auto avail = [](UINT f) { return f != 0 && IsClipboardFormatAvailable(f) != 0; };
  (void)t;
  // "glyph" and "never" are answered first. Every later word is false without a glyph, so rules
  // need not repeat "glyph".
  if (word == "glyph") return glyph;
  if (word == "never") return false;
  if (!glyph) return false;
  // Lock bits of layers3 as these words read them: 0x1 hints, 0x2 guides, 0x4 mask, 0x10 outline,
  // 0x20 metrics, 0x40 global mask, 0x80 components.
  const uint32_t lock = canvas->m_view.layers3;
  if (word == "nodes") return g->nodeCount > 0;
  if (word == "selection") return g->HasSelection() != 0;
  if (word == "unselected") return g->HasUnselected() != 0;
  if (word == "unlocked") return (lock & 0x10) == 0;
  if (word == "components unlocked") return (lock & 0x80) == 0;
  if (word == "metrics unlocked") return (lock & 0x20) == 0;
  if (word == "mask unlocked") return (lock & 0x4) == 0;
  // A stacked tool of any nonzero kind makes "kind 0" false.
  if (word == "kind 0") return canvas->GetToolKind() == 0;
  if (word == "masters>1") return g->masterCount > 1;
  if (word == "master view") return canvas->m_view.masterIndex >= 0;
  if (word == "components") return g->components != nullptr && g->components->count > 0;
  if (word == "mask") return g->mask != nullptr && g->mask->nodeCount > 0;
  if (word == "any mask") return g->mask != nullptr;
  // Needs a mask, and its first width must differ from -32000.
  if (word == "mask set") return g->mask != nullptr && g->maskMetrics[0].x != -32000;
  if (word == "mask edited") return g->maskEditing != 0;
  if (word == "mask metrics") return GlobalOptions().MaskMetrics != 0;
  if (word == "splines") return g->HasSplineNodes() != 0;
  if (word == "curves") return g->HasCurveNodes() != 0;
  if (word == "marked") return g->HasMarkedContour() != 0;
  if (word == "selection or current node") return g->HasSelection() != 0 || g->HasCurrentNode() != 0;
  if (word == "hints unlocked") return (lock & 0x1) == 0;
  if (word == "guides unlocked") return (lock & 0x2) == 0;
  if (word == "global mask unlocked") return (lock & 0x40) == 0;
  const GLYPH_HINTS* h = g->hints.get();
  auto count = [](const auto* array) { return array != nullptr ? array->count : 0; };
  // A missing GLYPH_HINTS or missing array counts as zero. "hints", "H hints" and "V hints" count
  // hints and links together, while "hint elements" and "links" count one kind each.
  const int32_t hHints = h ? count(h->horizontalHints.get()) : 0, vHints = h ? count(h->verticalHints.get()) : 0;
  const int32_t hLinks = h ? count(h->horizontalLinks.get()) : 0, vLinks = h ? count(h->verticalLinks.get()) : 0;
  if (word == "hints") return hHints + vHints + hLinks + vLinks > 0;
  if (word == "H hints") return hHints + hLinks > 0;
  if (word == "V hints") return vHints + vLinks > 0;
  if (word == "hint elements") return hHints + vHints > 0;
  if (word == "links") return hLinks + vLinks > 0;
  const GLYPH_GUIDES* guides = g->guides.get();
  // Guides(1) is the horizontal list and Guides(2) the vertical one, as the H and V words use
  // them.
  const int32_t hGuides = guides ? guides->Guides(1)->count : 0, vGuides = guides ? guides->Guides(2)->count : 0;
  if (word == "guides") return hGuides + vGuides > 0;
  if (word == "H guides") return hGuides > 0;
  if (word == "V guides") return vGuides > 0;
  if (word == "image") return g->image.IsPresent();
  if (word == "two nodes") return g->nodeCount >= 2;
  if (word == "edit tool chosen") return canvas->m_toolChoice == 1;
  if (word == "one selected") return g->CountSelected(nullptr) == 1;
  if (word == "kind 0 or 12") return canvas->GetToolKind() == 0 || canvas->GetToolKind() == 12;
  if (word == "global mask") return canvas->m_font != nullptr && canvas->m_font->global_mask != nullptr;
  if (word == "units per em") return canvas->m_font != nullptr && canvas->m_font->info.upm > 0;
  if (word == "mask source") return g->maskEditing != 0 || g->mask != nullptr;
  // "maker transform" and the like hold when the current hooks have that maker. A name missing
  // from the map records a failure, so a typo in the table cannot pass quietly.
  if (word.rfind("maker ", 0) == 0) {
    const FRAME_TOOL_HOOKS& k = FrameToolHooks();
    const std::map<std::string, TOOL* (*)(CEditWnd*, TOOL*)> makers = {
        {"transform", k.makeTransform}, {"interpolate", k.makeInterpolate}, {"hint replace", k.makeHintReplace},
        {"truetype", k.makeTrueType},   {"bitmap", k.makeBitmap},           {"envelope", k.makeEnvelope},
        {"simplify", k.makeSimplify},   {"move node", k.makeMoveNode},      {"composite", k.makeComposite}};
    const auto it = makers.find(word.substr(6));
    if (it == makers.end()) ADD_FAILURE() << "unknown maker in the command table: " << word;
    return it != makers.end() && it->second != nullptr;
  }
  // A format of 0 is never counted as available; "clip outline" holds for any of four formats.
  if (word == "clip selection") return avail(GlyphSelectionFormat());
  if (word == "clip glyph") return avail(GlyphFormat());
  if (word == "clip outline")
    return avail(GlyphCollectionFormat()) || avail(GlyphSelectionFormat()) || avail(ComponentFormat()) ||
           avail(ComponentsFormat());
  // Any unrecognised word fails the test rather than matching by accident.
  ADD_FAILURE() << "unknown word in the command table: " << word;
  return false;
}

// Drops everything from the first " (" on, then requires every comma-separated part to hold; a
// part starting "not " must fail instead. For "selection, not unlocked" on a locked outline with a
// selection, both parts pass; clearing the lock makes the second fail.
bool RuleHolds(EditCommands* t, CEditWnd* canvas, const std::string& rule) {
  std::string r = rule;
  const size_t paren = r.find(" (");
  if (paren != std::string::npos) r = r.substr(0, paren);
  std::stringstream ss(r);
  std::string part;
  while (std::getline(ss, part, ',')) {
    const size_t a = part.find_first_not_of(' ');
    part = part.substr(a);
    bool negate = false;
    if (part.rfind("not ", 0) == 0) {
      negate = true;
      part = part.substr(4);
    }
    // Word equal to negate is the failing case for both plain and negated parts.
    if (Word(t, canvas, part) == negate) return false;
  }
  return true;
}

TEST_F(EditCommands, EveryCommandIsEnabledAsTheTableSays) {
  const std::vector<TABLE_ROW> rows = ReadCommandTable();
  // At least 40 rows, so an unread or truncated table fails here instead of checking nothing.
  ASSERT_GE(rows.size(), 40u);
  struct State {
    const char* name;
    int32_t masters;
    int32_t glyph;
    std::function<void(EditCommands&)> set;
  };
  // Set once for all states, so "mask metrics" holds throughout.
  GlobalOptions().MaskMetrics = 1;
  const State states[] = {
      {"no glyph", 1, 0, [](EditCommands& t) { t.canvas->m_glyph = nullptr; }},
      {"empty glyph", 1, 1, [](EditCommands&) {}},
      {"nodes, none selected", 1, 0, [](EditCommands&) {}},
      {"a selection", 1, 0, [](EditCommands& t) { t.Select({0, 1}); }},
      {"all selected", 1, 0, [](EditCommands& t) { t.Glyph()->SelectAll(); }},
      {"locked outline", 1, 0,
       [](EditCommands& t) {
         t.Select({0});
         // 0x10 locks the outline.
         t.canvas->m_view.layers3 = 0x10;
       }},
      {"a temporary tool", 1, 0,
       [](EditCommands& t) {
         t.Select({0});
         // A stacked kind 4 tool makes "kind 0" false.
         t.canvas->m_tool = new KindTool(t.canvas, 4);
       }},
      {"four masters, a selection", 4, 0, [](EditCommands& t) { t.Select({1, 2}); }},
      {"four masters, blend view", 4, 0,
       [](EditCommands& t) {
         t.Select({1});
         // -1 shows the blend instead of a master, making "master view" false.
         t.canvas->m_view.masterIndex = -1;
       }},
      {"components", 1, 2, [](EditCommands&) {}},
      {"locked components", 1, 2, [](EditCommands& t) { t.canvas->m_view.layers3 = 0x80; }},
      {"a mask with widths", 1, 0,
       [](EditCommands& t) {
         // A copy of the outline as the mask, with a first width of 640 so "mask set" holds.
         t.Glyph()->mask = std::make_unique<CONTOUR>(1);
         t.Glyph()->mask->Copy(t.Glyph());
         t.Glyph()->maskMetrics[0] = SHORTPOINT(640, 0);
       }},
      {"splines", 1, 0, [](EditCommands& t) { AddQuadratic(t.Glyph()); }},
      {"mask edited", 1, 0, [](EditCommands& t) { t.Glyph()->SwapWithMask(0); }},
      {"mask locked", 1, 0, [](EditCommands& t) { t.canvas->m_view.layers3 = 0x4; }},
      {"hints, links and guides", 1, 0, [](EditCommands& t) { AddHintParts(t.Glyph()); }},
      {"vertical links and guides only", 1, 0, [](EditCommands& t) { AddHintParts(t.Glyph(), false); }},
      {"hints and guides locked", 1, 0,
       [](EditCommands& t) {
         AddHintParts(t.Glyph());
         // 0x3 locks both hints and guides.
         t.canvas->m_view.layers3 = 0x3;
       }},
      {"hints, mask edited", 1, 0,
       [](EditCommands& t) {
         AddHintParts(t.Glyph());
         t.Glyph()->SwapWithMask(0);
       }},
      {"tools, one node selected", 1, 0,
       [](EditCommands& t) {
         // The makers are replaced after Open; each combination first restores the saved hooks, so
         // the next state starts clean.
         SetFrameToolHooks(KindToolMakers());
         t.Select({0});
       }},
      {"tools, the Type 1 hinting tool current", 1, 0,
       [](EditCommands& t) {
         SetFrameToolHooks(KindToolMakers());
         // The Type 1 hinting tool's kind, 12, is current, which "kind 0 or 12" accepts.
         t.canvas->m_tool = new KindTool(t.canvas, 12);
       }},
      {"tools, the envelope tool current", 4, 0,
       [](EditCommands& t) {
         SetFrameToolHooks(KindToolMakers());
         t.Select({0, 1});
         // Kind 20 over four masters with two nodes selected.
         t.canvas->m_tool = new KindTool(t.canvas, 20);
       }},
      {"tools, another base tool", 1, 0,
       [](EditCommands& t) {
         SetFrameToolHooks(KindToolMakers());
         // Choice 3 makes "edit tool chosen" false.
         t.canvas->m_toolChoice = 3;
       }},
      {"tools, components", 1, 2, [](EditCommands&) { SetFrameToolHooks(KindToolMakers()); }},
      {"tools, an image, mask edited", 1, 0,
       [](EditCommands& t) {
         SetFrameToolHooks(KindToolMakers());
         AddImage(t.Glyph());
         t.Glyph()->SwapWithMask(0);
       }},
      {"an image and the global mask", 1, 0,
       [](EditCommands& t) {
         AddImage(t.Glyph());
         // The font holds the new global mask through a raw pointer.
         t.font->global_mask = GlobalSquare(1);
       }},
      {"global mask locked", 1, 0,
       [](EditCommands& t) {
         t.font->global_mask = GlobalSquare(1);
         t.Glyph()->mask = std::make_unique<CONTOUR>(1);
         // 0x40 locks the global mask, next to an empty glyph mask.
         t.canvas->m_view.layers3 = 0x40;
       }},
  };
  struct Clip {
    const char* name;
    std::function<void(EditCommands&)> put;
  } clips[] = {
      {"empty clipboard", [](EditCommands&) { Put(0, {}); }},
      {"a selection block",
       [](EditCommands& t) {
         // A one-master copy of glyph "a", all selected, written as a selection block for master
         // 0.
         GLYPH g(1);
         g.Copy(t.font->GetGlyph(0));
         g.SelectAll();
         Put(GlyphSelectionFormat(), SelectionOf(g, 0));
       }},
      {"a glyph block", [](EditCommands&) { Put(GlyphFormat(), Bytes{1, 2, 3}); }},
  };
  for (const State& s : states) {
    for (const Clip& c : clips) {
      SCOPED_TRACE(std::string(s.name) + ", " + c.name);
      // Restored before Open, so a tools state does not leak its makers into the next combination.
      SetFrameToolHooks(savedToolHooks);
      Open(s.masters, s.glyph);
      c.put(*this);
      s.set(*this);
      for (const TABLE_ROW& row : rows) {
        SCOPED_TRACE(row.name);
        // The enabled state must match the row's rule for this exact combination.
        const CCmdUI ui = Update(row.id);
        EXPECT_EQ(ui.m_enabled != 0, RuleHolds(this, canvas, row.rule)) << row.id << " " << row.rule;
        // Outside the kind rows, only 33181 and 33617 are checked, and only while the mask is
        // being edited.
        bool checked = (row.id == 33181 || row.id == 33617) && canvas->m_glyph != nullptr &&
                       canvas->m_glyph->maskEditing != 0;
        // 20 is the length of "(checked while kind ", so stoi reads the number after it.
        const size_t kindAt = row.name.find("(checked while kind ");
        if (kindAt != std::string::npos)
          checked = canvas->m_glyph != nullptr && canvas->GetToolKind() == std::stoi(row.name.substr(kindAt + 20));
        EXPECT_EQ(ui.m_check, checked ? 1 : 0) << row.id;
      }
      // The no-glyph state's null is undone and stacked tools are deleted before the next Open
      // destroys this window.
      if (canvas->m_glyph == nullptr) canvas->m_glyph = font->GetGlyph(s.glyph);
      canvas->DeleteTools();
    }
  }
}

// Each command that changes the glyph: one undo point, undo gives the
// glyph back byte for byte, redo the changed one.
TEST_F(EditCommands, EachChangeIsOneUndoStepUndoneAndRedoneExactly) {
  struct Case {
    UINT id;
    int32_t masters;
    int32_t glyph;
    std::function<void(EditCommands&)> set;
  } cases[] = {
      {32873, 1, 0, [](EditCommands& t) { t.Select({0}); }},
      {32895, 1, 0, [](EditCommands& t) { t.Select({0}); }},
      {32875, 1, 0, [](EditCommands& t) { t.Select({0}); }},
      {32872, 4, 0, [](EditCommands& t) { t.Select({0, 1}); }},
      {32908, 4, 0, [](EditCommands& t) { t.Select({4, 5, 6, 7}); }},
      {32909, 1, 0, [](EditCommands&) {}},
      {32926, 1, 0, [](EditCommands&) {}},
      {32890, 1, 0, [](EditCommands&) {}},
      {32892, 1, 0, [](EditCommands& t) { AddQuadratic(t.Glyph()); }},
      {32891, 1, 0, [](EditCommands& t) { AddCubic(t.Glyph()); }},
      {32910, 1, 0, [](EditCommands&) {}},
      {32925, 1, 2, [](EditCommands&) {}},
      {33624, 4, 0, [](EditCommands& t) { t.canvas->m_view.masterIndex = 2; }},
      {33158, 1, 0,
       [](EditCommands& t) {
         // MaskMetrics on and a mask with width 640, so 33158 is enabled.
         GlobalOptions().MaskMetrics = 1;
         t.Glyph()->mask = std::make_unique<CONTOUR>(1);
         t.Glyph()->mask->Copy(t.Glyph());
         t.Glyph()->maskMetrics[0] = SHORTPOINT(640, 0);
       }},
      {33724, 1, 0, [](EditCommands&) {}},
      {33725, 1, 0, [](EditCommands&) {}},
      {33428, 1, 0, [](EditCommands&) {}},
      {33507, 1, 0, [](EditCommands&) {}},
      {33927, 1, 0, [](EditCommands&) {}},
      {33917, 4, 0, [](EditCommands&) {}},
      {32906, 1, 0,
       [](EditCommands& t) {
         t.Glyph()->mask = std::make_unique<CONTOUR>(1);
         t.Glyph()->mask->Copy(t.Glyph());
       }},
      {32907, 1, 0,
       [](EditCommands& t) {
         t.Glyph()->mask = std::make_unique<CONTOUR>(1);
         t.Glyph()->mask->Copy(t.Glyph());
       }},
      {32846, 1, 0, [](EditCommands&) {}},
      {32874, 1, 0, [](EditCommands&) {}},
      {32812, 1, 0, [](EditCommands& t) { t.Select({0, 1}); }},
      {32871, 1, 0, [](EditCommands& t) { t.canvas->SetCurrentElement(17, 5, 0, 0); }},
      {32904, 1, 0, [](EditCommands& t) { t.Select({0, 1}); }},
      {33625, 4, 0, [](EditCommands& t) { t.canvas->m_view.masterIndex = 2; }},
      {33181, 1, 0, [](EditCommands&) {}},
      {33617, 1, 2, [](EditCommands&) {}},
      {57635, 4, 0, [](EditCommands& t) { t.Select({0, 1, 2}); }},
      {57637, 4, 0,
       [](EditCommands& t) {
         // A one-master selection on the clipboard, pasted into four masters.
         GLYPH g(1);
         g.Copy(t.font->GetGlyph(0));
         g.SelectAll();
         Put(GlyphSelectionFormat(), SelectionOf(g, 0));
       }},
      {33183, 1, 0,
       [](EditCommands& t) {
         // An open three-node path on the clipboard, with nodes 1 and 2 of the first square
         // selected.
         CONTOUR path(1);
         for (const SHORTPOINT p : {SHORTPOINT(0, 0), SHORTPOINT(50, 80), SHORTPOINT(100, 0)}) {
           NODE_BUFFER n;
           n.node.header = uint16_t(path.nodeCount == 0 ? nMOVE | nOPEN : nLINE);
           n.points[0] = p;
           path.AddNode(n.Node());
         }
         Put(GlyphSelectionFormat(), WriteSelectionBlock(path, 0));
         t.Select({1, 2});
       }},
      {32815, 1, 0, [](EditCommands& t) { AddHintParts(t.Glyph()); }},
      {32896, 2, 0, [](EditCommands& t) { AddHintParts(t.Glyph()); }},
      {32897, 1, 0, [](EditCommands& t) { AddHintParts(t.Glyph()); }},
      {32898, 1, 0, [](EditCommands& t) { AddHintParts(t.Glyph()); }},
      {32899, 4, 0, [](EditCommands& t) { AddHintParts(t.Glyph()); }},
      {32900, 1, 0, [](EditCommands& t) { AddHintParts(t.Glyph(), false); }},
      {32816, 1, 0, [](EditCommands&) {}},
      {33079, 1, 0, [](EditCommands& t) { AddHintParts(t.Glyph()); }},
      {32960, 1, 0, [](EditCommands& t) { AddHintParts(t.Glyph()); }},
      {32961, 2, 0, [](EditCommands& t) { AddHintParts(t.Glyph()); }},
      {32989, 1, 0, [](EditCommands& t) { AddImage(t.Glyph()); }},
      {32988, 1, 0, [](EditCommands&) {}},
      {32884, 4, 0,
       [](EditCommands& t) {
         // Gives the glyph every part 32884 removes, so the undo snapshot must bring each back.
         AddHintParts(t.Glyph());
         t.Glyph()->components = std::make_unique<EXARRAY<SEACDATA>>();
         SEACDATA component;
         component.glyphIndex = 1;
         t.Glyph()->components->Append(&component, 1);
         t.Glyph()->SetNote("a note");
         t.Glyph()->SetUnicode(0x41, 0);
         t.Glyph()->mask = std::make_unique<CONTOUR>(4);
         t.Glyph()->mask->Copy(t.font->GetGlyph(0));
       }},
      {33532, 1, 0, [](EditCommands& t) { t.canvas->m_clickPoint = SHORTPOINT(12, 34); }},
      {33182, 1, 0, [](EditCommands& t) { t.Select({4, 5, 6, 7}); }},
      {33187, 4, 0,
       [](EditCommands& t) {
         t.Glyph()->mask = std::make_unique<CONTOUR>(4);
         t.Glyph()->mask->Copy(t.font->GetGlyph(0));
       }},
      {33186, 1, 0, [](EditCommands& t) { t.font->global_mask = GlobalSquare(1); }},
      {33188, 1, 0,
       [](EditCommands& t) {
         // A global mask, with the outline swapped into the mask.
         t.font->global_mask = GlobalSquare(1);
         t.Glyph()->SwapWithMask(0);
       }},
      {34083, 1, 0, [](EditCommands& t) { t.Select({0, 1}); }},
      {34085, 1, 0,
       [](EditCommands& t) {
         t.Select({0});
         // 0x300 marks on the selected node, which 34085 clears.
         t.Glyph()->GetNode(0)->header |= 0x300;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A fresh window per case, so earlier changes and undo history cannot leak between cases.
    Open(c.masters, c.glyph);
    c.set(*this);
    // A disabled command would make the undo check vacuous, so enabled is asserted first.
    ASSERT_TRUE(Update(c.id).m_enabled) << c.id;
    const Bytes before = Now();
    // Cleared after the snapshot, so only the command's own undo points count.
    main.sent.clear();
    Run(c.id);
    // The anchor's name field, opened by Add Anchor, closed unchanged.
    canvas->m_anchorEdit.Close(false);
    EXPECT_EQ(UndoPoints(), 1u);
    const Bytes after = Now();
    // Undo and Redo go through the frame to the kept buffer; idle runs let the messages settle
    // before each snapshot.
    frame->Undo();
    host_test::RunUntilIdle();
    EXPECT_TRUE(Now() == before) << "undo";
    frame->Redo();
    host_test::RunUntilIdle();
    EXPECT_TRUE(Now() == after) << "redo";
  }
}

}  // namespace

namespace {

// Point of `node` in `master`, read with the glyph's master count; 0 selects the node's first
// point.
SHORTPOINT At(const GLYPH* g, int32_t node, int32_t master) { return g->GetNode(node)->Point(g->masterCount, 0, master); }

// A one-master copy pasted into a four-master glyph: every master the
// same, moved by (PasteX, PasteY), selected alone.
TEST_F(EditCommands, OneMasterSelectionFillsEveryMasterOfTheGlyph) {
  Open(1);
  Select({0, 1, 2, 3});
  // Copies the first square of the one-master glyph.
  Run(ID_EDIT_COPY);
  Open(4);
  // With offset (7, -3), node 2 of the square, (500, 400), lands at (507, 397). A one-master
  // source has no per-master shift, so all four masters match.
  GlobalOptions().PasteX = 7;
  GlobalOptions().PasteY = -3;
  // 8 nodes before the paste, so the pasted ones are 8 to 11.
  const int32_t before = Glyph()->nodeCount;
  Run(ID_EDIT_PASTE);
  ASSERT_EQ(Glyph()->nodeCount, before + 4);
  EXPECT_EQ(UndoPoints(), 1u);
  for (int32_t m = 0; m < 4; m++) EXPECT_EQ(At(Glyph(), before + 2, m), SHORTPOINT(507, 397)) << m;
  // Only the pasted nodes end up selected.
  for (int32_t i = 0; i < Glyph()->nodeCount; i++)
    EXPECT_EQ((Glyph()->GetNode(i)->header & nSELECTED) != 0, i >= before) << i;
}

// A two-master copy into a one-master glyph of a two-master font widens
// the glyph first, inside the paste's one undo step.
TEST_F(EditCommands, WideningTheGlyphIsPartOfThePastesUndoStep) {
  Open(2);
  Select({0, 1, 2, 3});
  // The first square of the two-master glyph, passed to the writer with master 1.
  const Bytes block = SelectionOf(*Glyph(), 1);
  auto narrow = std::make_unique<GLYPH>(1);
  narrow->SetName("n", 0);
  GLYPH* raw = narrow.release();
  font->glyphs->Append(&raw, 1);
  // Glyph 3, "n", has one master in a two-master font.
  frame->SendMessage(QVWINDOW_SETGLYPH, 3, 0);
  host_test::RunUntilIdle();
  ASSERT_EQ(Glyph()->masterCount, 1);
  const Bytes before = Now();
  Put(GlyphSelectionFormat(), block);
  main.sent.clear();
  Run(ID_EDIT_PASTE);
  EXPECT_EQ(UndoPoints(), 1u);
  ASSERT_EQ(Glyph()->masterCount, 2);
  ASSERT_EQ(Glyph()->nodeCount, 4);
  // Node 1 of the source, (500, 0), shifted 10 in master 1.
  EXPECT_EQ(At(Glyph(), 1, 1), SHORTPOINT(510, 0));
  frame->Undo();
  host_test::RunUntilIdle();
  // Undo also narrows the glyph back.
  EXPECT_EQ(Glyph()->masterCount, 1);
  EXPECT_TRUE(Now() == before);
}

// Blocks the paste cannot use change nothing and record nothing; master
// counts that cannot be reconciled are also said.
TEST_F(EditCommands, UnusableBlocksPasteNothing) {
  Open(4);
  Select({0, 1, 2, 3});
  const Bytes fourMasters = SelectionOf(*Glyph(), 0);
  Bytes trailing = fourMasters;
  // One extra byte after a complete block.
  trailing.push_back(0x8B);
  COMPONENT_BLOCK foreign;
  // A module token differing in its low bit, so the block reads as coming from another process.
  foreign.moduleToken = GlyphCollectionModuleToken() ^ 1;
  foreign.fontToken = GlyphCollectionFontToken(font.get());
  foreign.units = 1000;
  foreign.masters = 1;
  foreign.entries.resize(1);
  foreign.entries[0].name = "a";
  foreign.entries[0].record.glyphIndex = 0;
  foreign.entries[0].outline = std::make_unique<CONTOUR>(1);
  struct Case {
    const char* name;
    int32_t masters;
    UINT format;
    Bytes block;
    bool said;  // the masters message is shown
  } cases[] = {
      {"four masters into two", 2, GlyphSelectionFormat(), fourMasters, true},
      {"a byte after the master", 4, GlyphSelectionFormat(), trailing, false},
      {"cut short", 4, GlyphSelectionFormat(), Bytes(fourMasters.begin(), fourMasters.end() - 9), false},
      {"components of another process", 1, ComponentFormat(), WriteComponentBlock(foreign, false), false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.masters);
    Put(c.format, c.block);
    ClearModalRequests();
    // One OK answer for a message box; only the master mismatch should use it, and the answers are
    // cleared after each case.
    PushModalAnswer({IDOK, {}, "messagebox", 0});
    const Bytes before = Now();
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(UndoPoints(), 0u);
    EXPECT_TRUE(Now() == before);
    EXPECT_EQ(GetModalRequests().size(), c.said ? 1u : 0u);
    if (c.said && !GetModalRequests().empty())
      EXPECT_NE(GetModalRequests()[0].text.find("different number of masters"), std::string::npos);
    ClearModalAnswers();
  }
}

// Components from this font come back as components of the named glyphs;
// from another font, as their outlines scaled by the units per em.
TEST_F(EditCommands, ComponentsPasteAsComponentsHereAndAsOutlineElsewhere) {
  // Glyph "b" is empty, so everything counted afterwards comes from the paste.
  Open(1, 1);
  COMPONENT_BLOCK block;
  block.moduleToken = GlyphCollectionModuleToken();
  block.fontToken = GlyphCollectionFontToken(font.get());
  // Block units 500 against the font's 1000 give a scale of 2, so the shift (10, 20) becomes (20,
  // 40).
  block.units = 500;
  block.masters = 1;
  block.entries.resize(1);
  block.entries[0].name = "a";
  block.entries[0].record.shift[0] = SHORTPOINT(10, 20);
  block.entries[0].outline = std::make_unique<CONTOUR>(1);
  block.entries[0].outline->Copy(font->GetGlyph(0));
  Put(ComponentFormat(), WriteComponentBlock(block, false));
  Run(ID_EDIT_PASTE);
  ASSERT_NE(Glyph()->components, nullptr);
  ASSERT_EQ(Glyph()->components->count, 1);
  EXPECT_EQ(Glyph()->components->data[0].glyphIndex, 0);
  EXPECT_EQ(Glyph()->components->data[0].shift[0], SHORTPOINT(20, 40));
  EXPECT_EQ(Glyph()->nodeCount, 0);
  // The same block in another font: the outline, twice as large.
  Open(1, 1);
  Put(ComponentFormat(), WriteComponentBlock(block, false));
  Run(ID_EDIT_PASTE);
  EXPECT_EQ(Glyph()->components, nullptr);
  ASSERT_EQ(Glyph()->nodeCount, 8);
  EXPECT_EQ(At(Glyph(), 2, 0), SHORTPOINT(1000, 800));
}

// Copy Glyph in a 1000-unit one-master font, Paste Glyph in a 2048-unit
// four-master font: scaled, widened, the shown glyph's name kept.
TEST_F(EditCommands, PasteGlyphScalesAndWidensAndKeepsTheName) {
  Open(1);
  Run(ID_COPY_GLYPH);
  // 1000 to 2048 scales by 2.048: (500, 400) becomes (1024, 819.2), stored as (1024, 819). The
  // one-master copy fills all four masters, and the target keeps the name "b".
  Open(4, 1, 2048);
  Run(ID_PASTE_GLYPH);
  EXPECT_EQ(UndoPoints(), 1u);
  ASSERT_EQ(Glyph()->masterCount, 4);
  ASSERT_EQ(Glyph()->nodeCount, 8);
  EXPECT_STREQ(Glyph()->name, "b");
  for (int32_t m = 0; m < 4; m++) EXPECT_EQ(At(Glyph(), 2, m), SHORTPOINT(1024, 819)) << m;
}

// A copy far beyond any fixed buffer pastes whole.
TEST_F(EditCommands, ALargeSelectionCopiesAndPastesWhole) {
  Open(1, 1);
  // 200,000 selected nodes with a new contour every fourth; coordinates wrap below 1000 and 700,
  // so each fits in 16 bits.
  constexpr int32_t kNodes = 200000;
  for (int32_t i = 0; i < kNodes; i++) {
    NODE_BUFFER n;
    n.node.header = uint16_t((i % 4 == 0 ? nMOVE : nLINE) | nSELECTED);
    n.points[0] = SHORTPOINT(int16_t(i % 1000), int16_t((i / 4) % 700));
    Glyph()->AddNode(n.Node());
  }
  Run(ID_EDIT_COPY);
  Open(1, 1);
  Run(ID_EDIT_PASTE);
  EXPECT_EQ(Glyph()->nodeCount, kNodes);
}

// Insert refuses a selection in two contours without an undo point.
TEST_F(EditCommands, InsertAcrossTwoContoursRecordsNothing) {
  Open(1);
  CONTOUR path(1);
  for (const SHORTPOINT p : {SHORTPOINT(0, 0), SHORTPOINT(50, 80)}) {
    NODE_BUFFER n;
    n.node.header = uint16_t(path.nodeCount == 0 ? nMOVE | nOPEN : nLINE);
    n.points[0] = p;
    path.AddNode(n.Node());
  }
  // An open two-node path on the clipboard.
  Put(GlyphSelectionFormat(), WriteSelectionBlock(path, 0));
  // Node 1 is in the first square and node 5 in the second.
  Select({1, 5});
  const Bytes before = Now();
  Run(ID_EDIT_INSERT);
  EXPECT_EQ(UndoPoints(), 0u);
  EXPECT_TRUE(Now() == before);
}

TEST_F(EditCommands, InterpolationMarksToggleEachNodeAndShowMixedState) {
  Open(1);
  Select({0, 1});
  // Node 0 marked and node 1 not, so the check reads 2, a mixed state.
  Glyph()->GetNode(0)->header |= 0x100;
  EXPECT_EQ(Update(34083).m_check, 2);
  EXPECT_TRUE(Update(34085).m_enabled);
  // Each node toggles on its own: node 0 loses 0x100 and node 1 gains it, rather than both taking
  // one value.
  Run(34083);
  EXPECT_EQ(UndoPoints(), 1u);
  EXPECT_EQ(Glyph()->GetNode(0)->header & 0x100, 0);
  EXPECT_EQ(Glyph()->GetNode(1)->header & 0x100, 0x100);
  // 34085 clears 0x300 on the selection; with nothing left to clear, it disables.
  Run(34085);
  EXPECT_EQ(Glyph()->GetNode(1)->header & 0x300, 0);
  EXPECT_FALSE(Update(34085).m_enabled);
}

TEST_F(EditCommands, MarkColoursStoreTheirValueAndTheSameValueSendsNothing) {
  Open(1);
  const struct {
    UINT id;
    uint16_t value;
  } cases[] = {{33509, 1}, {33510, 170}, {33511, 80}, {33512, 210}, {33513, 130}, {33508, 0}};
  // Each id stores its value in `mark` and sends one QVGLYPH_CHANGED but no undo point. Running it
  // again with that value already set sends nothing; 33508 stores 0 last.
  for (const auto& c : cases) {
    main.sent.clear();
    Run(c.id);
    EXPECT_EQ(Glyph()->mark, c.value) << c.id;
    EXPECT_EQ(main.Of(QVGLYPH_CHANGED).size(), 1u) << c.id;
    EXPECT_EQ(UndoPoints(), 0u);
    main.sent.clear();
    Run(c.id);
    EXPECT_TRUE(main.Of(QVGLYPH_CHANGED).empty()) << c.id;
  }
}

}  // namespace

namespace {

// A glyph collection from the font window: its first glyph is appended,
// selected, scaled to the font's units and widened to its masters; a
// collection of another master count is refused with the message.
TEST_F(EditCommands, ACollectionsFirstGlyphPastesScaledAndWidened) {
  struct Case {
    const char* name;
    int32_t sourceMasters, sourceUnits, masters, units;
    bool pasted;
  } cases[] = {
      {"one master of 1000 units into four of 2048", 1, 1000, 4, 2048, true},
      {"same masters and units", 2, 1000, 2, 1000, true},
      {"two masters into four", 2, 1000, 4, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = MakeFont(c.sourceMasters, c.sourceUnits);
    GLYPH_COLLECTION collection;
    collection.AddGlyph(source->GetGlyph(0), 0);
    int32_t length = 0;
    // Written with this process's module token and the source font.
    std::unique_ptr<uint8_t[]> block = collection.Write(&length, GlyphCollectionModuleToken(), source.get());
    ASSERT_NE(block, nullptr);
    // Target glyph "b" is empty, so the 8 nodes counted are all pasted.
    Open(c.masters, 1, c.units);
    Put(GlyphCollectionFormat(), Bytes(block.get(), block.get() + length));
    ClearModalRequests();
    PushModalAnswer({IDOK, {}, "messagebox", 0});
    const Bytes before = Now();
    Run(ID_EDIT_PASTE);
    ClearModalAnswers();
    // A refused collection records no undo point, leaves the glyph unchanged and shows one
    // message.
    if (!c.pasted) {
      EXPECT_EQ(UndoPoints(), 0u);
      EXPECT_TRUE(Now() == before);
      EXPECT_EQ(GetModalRequests().size(), 1u);
      continue;
    }
    EXPECT_EQ(UndoPoints(), 1u);
    ASSERT_EQ(Glyph()->nodeCount, 8);
    // Expected coordinates round x * f to nearest with ceil(x * f - 0.5), a half going down. For
    // 1000 into 2048, (500, 400) gives (1024, 819) in every master. For two masters into two,
    // master 1 expects (510, 400).
    const double f = double(c.units) / c.sourceUnits;
    for (int32_t m = 0; m < c.masters; m++) {
      const int32_t shift = c.sourceMasters == 1 ? 0 : 10 * m;
      EXPECT_EQ(At(Glyph(), 2, m), SHORTPOINT(int16_t(std::ceil((500 + shift) * f - 0.5)), int16_t(std::ceil(400 * f - 0.5))))
          << m;
    }
    // The pasted glyph's nodes come first here, so node 0 must be selected.
    EXPECT_TRUE(Glyph()->GetNode(0)->header & nSELECTED);
  }
}

}  // namespace

namespace {

TEST_F(EditCommands, CopyMasterToMaskFillsEveryMasterFromTheShownOne) {
  Open(4);
  // With master 2 shown and its advance set to 777, every mask master copies master 2. Node 1 is
  // (500 + 20, 0) = (520, 0), every width is 777, and bit 0x100000 of the layer word is set.
  Glyph()->advance[2] = SHORTPOINT(777, 0);
  canvas->m_view.masterIndex = 2;
  Run(33625);
  ASSERT_NE(Glyph()->mask, nullptr);
  ASSERT_EQ(Glyph()->mask->nodeCount, 8);
  for (int32_t m = 0; m < 4; m++) {
    EXPECT_EQ(Glyph()->mask->GetNode(1)->Point(4, 0, m), SHORTPOINT(520, 0)) << m;
    EXPECT_EQ(Glyph()->maskMetrics[m].x, 777) << m;
  }
  EXPECT_NE(canvas->m_view.layers & 0x100000, 0u);
}

TEST_F(EditCommands, EditMaskTwiceBringsTheOutlineBack) {
  Open(1);
  // The first run moves the outline into the mask, leaving no nodes and the command checked; the
  // second brings all 8 back, with one undo point per run.
  Run(33181);
  EXPECT_EQ(Glyph()->maskEditing, 1);
  EXPECT_EQ(Glyph()->nodeCount, 0);
  EXPECT_EQ(Update(33181).m_check, 1);
  Run(33181);
  EXPECT_EQ(Glyph()->maskEditing, 0);
  EXPECT_EQ(Glyph()->nodeCount, 8);
  EXPECT_EQ(UndoPoints(), 2u);
}

}  // namespace

namespace {

// Remove horizontal hints on a glyph with horizontal links but no hints:
// the links go with the replacement table; the vertical hints stay.
TEST_F(EditCommands, RemoveHorizontalHintsTakesTheLinksAndTheTable) {
  Open(1);
  GLYPH* g = Glyph();
  // Horizontal links but no horizontal hints, one vertical hint and two replacement records.
  g->hints = std::make_unique<GLYPH_HINTS>(1);
  g->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(1, 2);
  g->hints->horizontalLinks->Append(&link, 1);
  const SHINT stem(100, 400);
  g->hints->verticalHints->Append(&stem, 1);
  g->hints->replaceTable.Append(std::vector<REPLACERECORD>{{2, 0}, {255, 3}}.data(), 2);
  Run(32896);
  EXPECT_EQ(UndoPoints(), 1u);
  // The links array itself goes and the table is emptied, while the vertical hint stays; with
  // nothing left, the command disables.
  EXPECT_EQ(g->hints->horizontalLinks, nullptr);
  EXPECT_EQ(g->hints->replaceTable.count, 0);
  EXPECT_EQ(g->hints->verticalHints->count, 1);
  EXPECT_FALSE(Update(32896).m_enabled);
}

// Remove guides (both) on a glyph whose guides are all vertical: removed
// with their extra records, the change reported; without a guide holder the
// command is off and records nothing.
TEST_F(EditCommands, RemoveGuidesEmptiesTheGlyphsOwnGuidesOnly) {
  Open(1);
  // Only vertical guides on the glyph; the font holds a horizontal guide of its own, which must
  // survive.
  AddHintParts(Glyph(), false);
  font->guides = new GLYPH_GUIDES(1);
  const SHINT fontGuide(250, 0);
  font->guides->horizontalGuides->Append(&fontGuide, 1);
  GUIDE_EXTRA* none = nullptr;
  font->guides->horizontalExtras.Append(&none, 1);
  Run(32898);
  EXPECT_EQ(UndoPoints(), 1u);
  EXPECT_EQ(main.Of(QVGLYPH_CHANGED).size(), 1u);
  EXPECT_EQ(Glyph()->guides->verticalGuides->count, 0);
  EXPECT_EQ(Glyph()->guides->verticalExtras.count, 0);
  EXPECT_EQ(font->guides->horizontalGuides->count, 1);
  // Without a guides object the command is disabled, and running it anyway records no undo point.
  Glyph()->guides.reset();
  main.sent.clear();
  EXPECT_FALSE(Update(32898).m_enabled);
  Run(32898);
  EXPECT_EQ(UndoPoints(), 0u);
}

// The tool toggles: the same command again returns to the edit tool (the
// TrueType and Type 1 hinting tools are finished instead, the TrueType one
// reporting no tool change); another tool is finished first.
TEST_F(EditCommands, ToolTogglesFinishTheOtherToolAndSwitchOffTheirOwn) {
  // Every tool maker makes a KindTool, so the current tool is identified by its kind.
  SetFrameToolHooks(KindToolMakers());
  Open(1);
  Run(33048);  // Move Node
  ASSERT_EQ(canvas->GetToolKind(), 22);
  Run(32994);  // Envelope over it: Move Node finished first
  ASSERT_EQ(canvas->GetToolKind(), 20);
  // Null `previous`: Move Node was finished, not left stacked under Envelope.
  EXPECT_EQ(canvas->m_tool->previous, nullptr);
  EXPECT_EQ(Update(32994).m_check, 1);
  Run(32994);
  EXPECT_EQ(canvas->GetToolKind(), 0);

  Run(32831);  // TrueType hinting
  ASSERT_EQ(canvas->GetToolKind(), 15);
  // Cleared so that only the second 32831's messages are checked.
  main.sent.clear();
  Run(32831);
  EXPECT_EQ(canvas->GetToolKind(), 0);
  EXPECT_TRUE(main.Of(QVFRAME_SETSTATE).empty());

  Run(32822);  // Type 1 hinting, twice
  ASSERT_EQ(canvas->GetToolKind(), 12);
  Run(32822);
  EXPECT_EQ(canvas->GetToolKind(), 0);

  // Without a maker the command stays off and does nothing.
  FRAME_TOOL_HOOKS none = KindToolMakers();
  // With the envelope maker removed, "maker envelope" fails.
  none.makeEnvelope = nullptr;
  SetFrameToolHooks(none);
  EXPECT_FALSE(Update(32994).m_enabled);
  Run(32994);
  EXPECT_EQ(canvas->GetToolKind(), 0);
}

// Copy Outline to Global Mask replaces the global mask by the selection;
// the glyph's mask keeps its shape and takes the advances as widths. Undo
// brings the old global mask back.
TEST_F(EditCommands, CopyOutlineToGlobalMaskReplacesItAndUndoBringsItBack) {
  Open(1);
  // The old global mask has 3 nodes, and the glyph's mask has width 123.
  font->global_mask = GlobalSquare(1);
  Glyph()->mask = std::make_unique<CONTOUR>(1);
  Glyph()->mask->Copy(font->GetGlyph(0));
  Glyph()->maskMetrics[0] = SHORTPOINT(123, 0);
  const int32_t maskNodes = Glyph()->mask->nodeCount;
  // The second square, whose first node (600, 0) becomes the global mask's node 0.
  Select({4, 5, 6, 7});
  Run(33182);
  EXPECT_EQ(UndoPoints(), 1u);
  ASSERT_NE(font->global_mask, nullptr);
  ASSERT_EQ(font->global_mask->nodeCount, 4);
  EXPECT_EQ(font->global_mask->GetNode(0)->Point(1, 0, 0), SHORTPOINT(600, 0));
  EXPECT_EQ(Glyph()->mask->nodeCount, maskNodes);
  // The mask's shape is kept and its width becomes the glyph's advance, 800; bit 0x2000 of the
  // layer word is set.
  EXPECT_EQ(Glyph()->maskMetrics[0].x, 800);
  EXPECT_NE(canvas->m_view.layers & 0x2000, 0u);
  frame->Undo();
  host_test::RunUntilIdle();
  ASSERT_NE(font->global_mask, nullptr);
  // Undo brings back the 3-node global mask and width 123.
  EXPECT_EQ(font->global_mask->nodeCount, 3);
  EXPECT_EQ(Glyph()->maskMetrics[0].x, 123);
}

// Create Glyphs on a four-master glyph: an empty four-master glyph of the
// same name, its Unicode values, hints, components, anchors, note and mask
// gone.
TEST_F(EditCommands, CreateGlyphsEmptiesTheGlyphAndKeepsNameAndMasters) {
  // Glyph "c" in four masters, loaded with every removable part.
  Open(4, 2);
  AddHintParts(Glyph());
  Glyph()->SetNote("a note");
  Glyph()->SetUnicode(0x41, 0);
  Glyph()->anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR anchor;
  Glyph()->anchors->anchors.Append(&anchor, 1);
  Glyph()->mask = std::make_unique<CONTOUR>(4);
  Run(32884);
  const GLYPH* g = Glyph();
  EXPECT_EQ(g->masterCount, 4);
  EXPECT_STREQ(g->name, "c");
  EXPECT_EQ(g->GetUnicode(0), 0xFFFF);  // none
  EXPECT_EQ(g->hints, nullptr);
  EXPECT_EQ(g->guides, nullptr);
  EXPECT_EQ(g->components, nullptr);
  EXPECT_EQ(g->anchors, nullptr);
  EXPECT_EQ(g->note, nullptr);
  EXPECT_EQ(g->mask, nullptr);
  EXPECT_EQ(g->nodeCount, 0);
}

// Add Anchor before any right press: at (0, 0) in every master; with the
// anchor layer hidden it asks the main frame to show anchors.
TEST_F(EditCommands, AddAnchorPlacesItAtTheLastRightPressAndShowsTheLayer) {
  GlobalOptions().PaintStyleEx = 0x30143811;  // without 0x800000
  Open(4);
  Run(33532);  // no right press yet
  // Closed unchanged, so each anchor keeps an empty name.
  canvas->m_anchorEdit.Close(false);
  ASSERT_NE(Glyph()->anchors, nullptr);
  ASSERT_EQ(Glyph()->anchors->anchors.count, 1);
  EXPECT_STREQ(Glyph()->anchors->anchors.data[0].name, "");
  for (int32_t m = 0; m < 4; m++) EXPECT_EQ(Glyph()->anchors->anchors.data[0].positions[m].x, 0) << m;
  // A right press recorded at (12, 34) places the next anchor there in all four masters.
  canvas->m_clickPoint = SHORTPOINT(12, 34);
  Run(33532);
  canvas->m_anchorEdit.Close(false);
  ASSERT_EQ(Glyph()->anchors->anchors.count, 2);
  for (int32_t m = 0; m < 4; m++) {
    EXPECT_EQ(Glyph()->anchors->anchors.data[1].positions[m].x, 12) << m;
    EXPECT_EQ(Glyph()->anchors->anchors.data[1].positions[m].y, 34) << m;
  }
  bool asked = false;
  // Looks for a state request 16 whose value has 0x800000 set.
  for (const auto& message : main.Of(QVFRAME_SETSTATE))
    if (message.wparam == 16 && (uint32_t(message.lparam) & 0x800000) != 0) asked = true;
  EXPECT_TRUE(asked);
}

// Tab with a tool that does not take it opens or closes the glyph strip.
TEST_F(EditCommands, TabThatNoToolTakesTogglesTheStrip) {
  Open(1);
  // A stacked kind 0 tool, one that does not take Tab.
  canvas->m_tool = new KindTool(canvas, 0);
  // Recorded so the test can check that the strip flips either way.
  const int32_t open = frame->StripOpen();
  Run(33731);
  host_test::RunUntilIdle();
  EXPECT_NE(frame->StripOpen(), open);
}

}  // namespace

namespace {

// Create (background) renders the glyph into its background image and
// shows the Background layer.
TEST_F(EditCommands, RenderingIntoTheBackgroundMakesTheImageAndShowsIt) {
  GlobalOptions().BitmapSize = 100;
  Open(1);
  // Cleared first, so the command must turn the Background layer bit back on.
  canvas->m_view.layers &= ~0x80u;
  Run(32988);
  EXPECT_TRUE(Glyph()->image.IsPresent());
  EXPECT_FALSE(Glyph()->imageRect.IsEmpty());
  EXPECT_NE(canvas->m_view.layers & 0x80u, 0u);
  EXPECT_EQ(UndoPoints(), 1u);
}

}  // namespace

namespace {

// A 32-bit bitmap of w x h on the clipboard: colour `ink` on the left
// half, white on the right.
void PutBitmap(int32_t w, int32_t h, uint32_t ink) {
  // Columns below w / 2 are `ink`: for width 24 that is columns 0 to 11.
  HBITMAP bitmap = BitmapOfPixels(w, h, [&](int32_t x, int32_t) { return x < w / 2 ? ink : 0x00FFFFFFu; });
  ASSERT_NE(bitmap, nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardBitmap(bitmap);
  CloseClipboard();
  // The local bitmap is deleted once it is on the clipboard.
  DeleteObject(bitmap);
}

TEST_F(EditCommands, APastedBitmapBecomesTheOneBitBackgroundInOneUndoStep) {
  Open(1);
  // 24 by 10, with the left 12 columns dark.
  PutBitmap(24, 10, 0x00204080u);  // a dark blue: ink
  ASSERT_TRUE(Update(ID_EDIT_PASTE).m_enabled);
  const Bytes before = Now();
  Run(ID_EDIT_PASTE);
  EXPECT_EQ(UndoPoints(), 1u);
  const IMAGE& image = Glyph()->image;
  ASSERT_TRUE(image.IsPresent());
  EXPECT_EQ(image.width, 24);
  EXPECT_EQ(image.height, 10);
  // In the one-bit image ink reads 0 and white 1, checked at the boundary columns 11 and 12 on
  // both the first and last rows.
  for (int32_t y : {0, 9})
    for (int32_t x : {0, 11, 12, 23}) EXPECT_EQ(image.GetPixel(x, y), x < 12 ? 0 : 1) << x << "," << y;
  EXPECT_NE(canvas->m_view.layers & 0x80u, 0u);  // the Background layer shows it
  frame->Undo();
  host_test::RunUntilIdle();
  EXPECT_TRUE(Now() == before);
}

TEST_F(EditCommands, ABitmapPastSixteenThousandPixelsASidePastesNothing) {
  struct Case {
    int32_t w, h;
  };
  // One past kMaxSide in width, then in height.
  for (const Case& c : {Case{IMAGE::kMaxSide + 1, 1}, Case{1, IMAGE::kMaxSide + 1}}) {
    SCOPED_TRACE(c.w);
    Open(1);
    PutBitmap(c.w, c.h, 0);
    // The paste is enabled because a bitmap is present; only running it finds the size out of
    // range.
    ASSERT_TRUE(Update(ID_EDIT_PASTE).m_enabled);  // a bitmap is there
    ClearModalRequests();
    PushModalAnswer({IDOK, {}, "messagebox", 0});
    const Bytes before = Now();
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(UndoPoints(), 0u);
    EXPECT_TRUE(Now() == before);
    // The user is told why.
    ASSERT_EQ(GetModalRequests().size(), 1u);
    EXPECT_NE(GetModalRequests()[0].text.find("outside 1 to 16,384 pixels"), std::string::npos)
        << GetModalRequests()[0].text;
    ClearModalAnswers();
  }
}

TEST_F(EditCommands, BackgroundCopyPutsTheImageOnTheClipboardForPaste) {
  Open(1);
  EXPECT_FALSE(Update(33045).m_enabled);  // no image yet
  Glyph()->image.Create(20, 3);  // ink and paper alternating
  const IMAGE original(Glyph()->image);
  ASSERT_TRUE(Update(33045).m_enabled);
  Run(33045);
  // Copying records no undo point.
  EXPECT_EQ(UndoPoints(), 0u);
  // Deleted so the paste must rebuild the image from the clipboard.
  Glyph()->DeleteImage();
  Run(ID_EDIT_PASTE);
  const IMAGE& image = Glyph()->image;
  ASSERT_EQ(image.width, 20);
  ASSERT_EQ(image.height, 3);
  // Every pixel must match the original.
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(image.GetPixel(x, y), original.GetPixel(x, y)) << x << "," << y;
}

// The glyph note's icon in the canvas's top-right corner: a double click
// edits the note (one undo step), a right click shows it read-only; a
// click beside the icon, or on a glyph without a note, opens nothing.
TEST_F(EditCommands, TheGlyphNoteIconOpensTheNote) {
  struct Case {
    const char* name;
    bool noted;
    UINT message;
    int32_t dx, dy;  // from the icon's middle (5 reaches its right and bottom edges, outside)
    bool opened;
    bool stored;
  } cases[] = {
      {"double click on the icon", true, WM_LBUTTONDBLCLK, 0, 0, true, true},
      {"double click on its last pixel", true, WM_LBUTTONDBLCLK, 4, 4, true, true},
      {"right click on the icon: shown only", true, WM_RBUTTONDOWN, 0, 0, true, false},
      {"double click left of the icon", true, WM_LBUTTONDBLCLK, -6, 0, false, false},
      {"double click below the icon", true, WM_LBUTTONDBLCLK, 0, 5, false, false},
      {"double click where a glyph without a note has none", false, WM_LBUTTONDBLCLK, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(1);
    if (c.noted) Glyph()->SetNote("a note");
    ClearModalRequests();
    // The dialog answers OK with new text in every case; only a double click on a noted glyph's
    // icon stores it.
    host_test::AnswerDialog(kNoteDialogTemplate, IDOK, {{ID_NOTE_EDIT, "check the bowl"}});
    const RECT icon = GlyphNoteIcon(*canvas);
    // The click point is the icon's middle plus the case's offset.
    const int32_t x = (icon.left + icon.right) / 2 + c.dx, y = (icon.top + icon.bottom) / 2 + c.dy;
    ::SendMessage(canvas->GetSafeHwnd(), c.message, c.message == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON,
                  MAKELPARAM(x, y));
    host_test::RunUntilIdle();
    size_t dialogs = 0;
    for (const ModalRequest& r : GetModalRequests()) dialogs += r.templateId == kNoteDialogTemplate ? 1 : 0;
    EXPECT_EQ(dialogs, c.opened ? 1u : 0u);
    EXPECT_EQ(UndoPoints(), c.stored ? 1u : 0u);
    const std::string note = Glyph()->note != nullptr ? Glyph()->note : "";
    // The new text when stored, the old note when only shown or missed, and empty without a note.
    EXPECT_EQ(note, c.stored ? "check the bowl" : c.noted ? "a note" : "");
    ClearModalAnswers();
  }
}

TEST_F(EditCommands, AddGlyphNoteStoresAChangedTextInOneUndoStep) {
  Open(1);
  // An empty answer on a glyph with no note is no change: no undo point, and the note stays null.
  host_test::AnswerDialog(kNoteDialogTemplate, IDOK, {{ID_NOTE_EDIT, ""}});
  Run(33265);
  EXPECT_EQ(UndoPoints(), 0u);
  EXPECT_EQ(Glyph()->note, nullptr);
  const Bytes before = Now();
  host_test::AnswerDialog(kNoteDialogTemplate, IDOK, {{ID_NOTE_EDIT, "check the bowl"}});
  Run(33265);
  EXPECT_EQ(UndoPoints(), 1u);
  ASSERT_NE(Glyph()->note, nullptr);
  EXPECT_STREQ(Glyph()->note, "check the bowl");
  frame->Undo();
  host_test::RunUntilIdle();
  EXPECT_TRUE(Now() == before);
}

// A drag source that names its font (QVWINDOW_GETFONT) as the font window does.
class FontSource : public CWnd {
 public:
  // Returned as the answer to QVWINDOW_GETFONT; the test sets -1, 0 or 1 per case.
  int32_t fontIndex = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVWINDOW_GETFONT) return fontIndex;
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

TEST_F(EditCommands, DropsShowTheGlyphAddAComponentOrSwitchTheFont) {
  FontSource source;
  host_test::CreateShown(source, RECT{0, 0, 20, 20});
  std::unique_ptr<FONT> other = MakeFont(1, 2048);
  struct Case {
    const char* name;
    WPARAM kind;
    LPARAM value;
    int32_t sourceFont;  // -1: no source announced; -2: a handle that is no window
    bool ctrl;
    int32_t shownGlyph;
    bool otherFont;
    size_t undoPoints;
    size_t components;
  } cases[] = {
      {"a glyph, no source", 3, 1, -1, false, 1, false, 0, 0},
      {"a cell of an unknown source: the window's font", 2, 2, -2, false, 2, false, 0, 0},
      {"the window on the other font, an unknown source: it stays", 2, 1, -2, false, 1, true, 0, 0},
      {"a cell of this font", 2, 1, 0, false, 1, false, 0, 0},
      {"a cell of another font", 2, 1, 1, false, 1, true, 0, 0},
      {"ctrl: another font only beeps", 3, 1, 1, true, 0, false, 0, 0},
      {"ctrl: the glyph onto itself beeps", 3, 0, 0, true, 0, false, 0, 0},
      {"ctrl: a component", 3, 1, 0, true, 0, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(1);
    main.fonts = {font.get(), other.get()};
    // Only this case first switches the window to the other font.
    if (std::string(c.name).find("window on the other font") != std::string::npos) {
      frame->SendMessage(QVWINDOW_SETFONT, 1, 0);
      host_test::RunUntilIdle();
      ASSERT_EQ(canvas->m_font, other.get());
    }
    // The components of glyph 0, the glyph shown before the drop.
    auto componentsOfA = [&] {
      const GLYPH* a = font->GetGlyph(0);
      return a->components ? size_t(a->components->count) : size_t(0);
    };
    const size_t componentsBefore = componentsOfA();
    source.fontIndex = c.sourceFont;
    if (c.sourceFont != -1) {
      const LPARAM from = c.sourceFont == -2 ? LPARAM(0x5EED) : DragSourceParam(source.GetSafeHwnd());
      // The drag source is announced before the query and drop.
      frame->SendMessage(QVDRAG_END, 0, from);
    }
    EXPECT_EQ(frame->SendMessage(QVDRAG_QUERY, c.kind, 0), QVDRAG_ACCEPT);
    // Ctrl is held only across the drop and released before the window's messages run.
    SetKeyState(VK_CONTROL, c.ctrl);
    frame->SendMessage(QVDRAG_DROP, c.kind, c.value);
    SetKeyState(VK_CONTROL, false);
    host_test::RunUntilIdle();
    EXPECT_EQ(canvas->m_font, c.otherFont ? other.get() : font.get());
    EXPECT_EQ(canvas->m_glyphIndex, c.shownGlyph);
    EXPECT_EQ(UndoPoints(), c.undoPoints);
    // Only the ctrl drop of glyph 1 from this font adds a component to glyph 0, with one undo
    // point.
    EXPECT_EQ(componentsOfA() - componentsBefore, c.components);
  }
  // After the loop, a query of kind DRAGKIND_GLYPH returns 0.
  EXPECT_EQ(frame->SendMessage(QVDRAG_QUERY, DRAGKIND_GLYPH, 0), 0);
  source.DestroyWindow();
}

TEST_F(EditCommands, StripCommandsAreEnabledAndCheckedByTheStripsState) {
  Open(1);
  CGlyphsBar* strip = frame->GetStrip();
  ASSERT_NE(strip, nullptr);
  auto update = [&](UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    // Starts at -1, so a handler that leaves the check alone never reads as 1.
    ui.m_check = -1;
    // Goes through the frame's own OnCmdMsg, not the glyph route.
    EXPECT_TRUE(static_cast<CCmdTarget*>(frame)->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    return std::pair<int32_t, int32_t>(ui.m_enabled ? 1 : 0, ui.m_check);
  };
  using State = std::pair<int32_t, int32_t>;  // enabled, checked
  struct Case {
    const char* name;
    int32_t captions;
    int32_t current;  // the strip's current cell: 0 "a", 1 "b" (empty glyph), 99 none
    UINT id;
    State want;
  } cases[] = {
      {"caption mode, captions off: disabled, still checked", 0, 0, 33318, {0, 1}},
      {"caption mode, the current one", 1, 0, 33318, {1, 1}},
      {"caption mode, another", 1, 0, 33326, {1, 0}},
      {"key caption", 1, 0, 34068, {1, 0}},
      {"show caption", 1, 0, ID_STRIP_SHOW_CAPTION, {1, 1}},
      {"show caption off", 0, 0, ID_STRIP_SHOW_CAPTION, {1, 0}},
      {"add note on a glyph", 0, 1, ID_STRIP_ADD_NOTE, {1, 0}},
      {"add note on no cell", 0, 99, ID_STRIP_ADD_NOTE, {0, 0}},
      {"open in new window on no cell", 0, 99, ID_STRIP_OPEN_NEW_WINDOW, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    strip->m_showCaptions = c.captions;
    // Name mode in every case, so the name caption command 33318 reads as the current one.
    strip->m_captionMode = CAPTION_NAME;
    strip->m_current = c.current;
    const State got = update(c.id);
    EXPECT_EQ(got.first != 0, c.want.first != 0);
    EXPECT_EQ(got.second == 1, c.want.second == 1);
  }
  // A caption command sets its mode; Show Marks toggles.
  strip->m_showCaptions = 1;
  // 33320 switches the caption mode to hex.
  frame->SendMessage(WM_COMMAND, 33320, 0);
  EXPECT_EQ(strip->m_captionMode, CAPTION_HEX);
  const int32_t marks = strip->m_showMarks;
  // Show Marks flips the strip's mark flag.
  frame->SendMessage(WM_COMMAND, ID_STRIP_SHOW_MARKS, 0);
  EXPECT_EQ(strip->m_showMarks, !marks);
}

// What the fake prompt returns; false makes the command stop with no change.
bool weightAnswer = false;
// Starts at -2, so a prompt that was never called shows up.
int32_t weightGlyphAsked = -2;

// Records the glyph index, sets amount 40 with the three options off, and returns the current
// answer.
bool FakeWeightPrompt(CWnd*, FONT*, int32_t glyphIndex, CHANGE_WEIGHT_SETTINGS& settings) {
  weightGlyphAsked = glyphIndex;
  settings.amount = 40;
  settings.keepHeight = settings.keepWidth = settings.smartScaling = 0;
  return weightAnswer;
}

TEST_F(EditCommands, ChangeWeightReplacesTheGlyphInOneUndoStep) {
  Open(1);
  SetChangeWeightPrompt(FakeWeightPrompt);
  const Bytes before = Now();
  weightAnswer = false;
  // Declined: the prompt was asked about glyph 0, yet no undo point is recorded and the glyph is
  // unchanged.
  Run(34058);
  EXPECT_EQ(weightGlyphAsked, 0);
  EXPECT_EQ(UndoPoints(), 0u);
  EXPECT_EQ(Now(), before);
  weightAnswer = true;
  Run(34058);
  EXPECT_EQ(UndoPoints(), 1u);
  SHORTRECT box;
  // Accepted: each edge moves out by 20 units, left 100 to 80 and right 700 to 720, and the low
  // edge 0 to -20 in the field named top.
  Glyph()->GetBoundingBox(0, box, nullptr, 0.0, 0);
  EXPECT_EQ(box.left, 80);
  EXPECT_EQ(box.right, 720);
  EXPECT_EQ(box.top, -20);
  // Cleared so later tests do not reach the fake prompt.
  SetChangeWeightPrompt(nullptr);
}

}  // namespace

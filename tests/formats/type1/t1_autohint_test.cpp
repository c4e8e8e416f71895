// The autohinting bridge: psautohint in a helper process, against
// psautohint run directly on the same bez texts, and the fallbacks.
#include "formats/type1/t1_autohint.h"

#include <sys/wait.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/truetype/tt_import.h"
#include "formats/type1/t1_reasons.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "platform/core/child_process.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "tests/support/options_guard.h"
#include "tests/support/recording_window.h"
#include "tests/support/temp_files.h"

namespace {

using Lines = std::vector<std::string>;

// The bridge script the settings point at, and a separate script that runs psautohint on bez files
// without the bridge, so its answers can serve as the expected hints; both paths are joined to the
// source-folder macro as adjacent string literals.
const std::string kScript = QUORVIN_SOURCE_DIR "/data/helpers/psautohint_bridge.py";
const std::string kDirect = QUORVIN_SOURCE_DIR "/tests/formats/type1/psautohint_direct.py";
const std::string kPython = QUORVIN_PYTHON;

// Puts the bridge's settings back when the test ends.
class BridgeGuard {
 public:
  // The current settings are copied into saved_ in the initializer, before they are overwritten.
  // The defaults are the real script, the configured interpreter and a 30000 ms timeout; the
  // fallback test passes a missing interpreter, a broken script or a 300 ms timeout instead.
  explicit BridgeGuard(const std::string& script = kScript, const std::string& python = kPython,
                       int32_t timeoutMs = 30000)
      : saved_(AutohintBridgeSettings()) {
    AUTOHINT_BRIDGE_SETTINGS s;
    s.python = python;
    s.script = script;
    s.timeoutMs = timeoutMs;
    SetAutohintBridgeSettings(s);
  }
  // Restoring here lets each test change the process-wide bridge settings without leaking them
  // into later tests.
  ~BridgeGuard() { SetAutohintBridgeSettings(saved_); }

 private:
  AUTOHINT_BRIDGE_SETTINGS saved_;
};

// Runs a program to its end; its exit code, -1 when it did not run.
int32_t RunProgram(const std::vector<std::string>& argv) {
  // The child gets only LC_ALL=C and a fixed PATH as its environment, so its output does not
  // depend on the caller's locale or search path.
  CHILD_PROCESS p;
  if (p.Start(argv, {"LC_ALL=C", "PATH=/usr/bin:/bin"}) != 0) return -1;
  // The value is treated as a wait status: a negative value, or one that is not a normal exit
  // (such as death by a signal), is also reported as -1.
  const int32_t status = p.Finish(50000);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A font of 1 or 2 masters with zones baseline, x-height and cap height, a
// descender zone and one stem of each direction.
std::unique_ptr<FONT> MakeFont(int32_t masters) {
  // The axis is added only for two masters. Per master m, the H stem snap is 50 + 30*m and the V
  // stem snap is 80 + 60*m, so master 0 has 50/80 and master 1 has 80/140.
  auto font = std::make_unique<FONT>(0);
  if (masters > 1) font->design_space->AddAxis("Weight");
  font->info.upm = 1000;
  font->info.blue_values_num = 6;
  font->info.other_blues_num = 2;
  font->info.stem_snap_h_num = 1;
  font->info.stem_snap_v_num = 1;
  for (int32_t m = 0; m < masters; m++) {
    PS_HINTING& h = font->hinting_sets.masters[m];
    // Three zone pairs: -15..0 around the baseline, 500..515 at the x-height and 700..715 at the
    // cap height; other_blues adds the -215..-200 descender zone.
    const int32_t blues[6] = {-15, 0, 500, 515, 700, 715};
    std::copy(blues, blues + 6, h.blue_values);
    h.other_blues[0] = -215;
    h.other_blues[1] = -200;
    h.stem_snap_h[0] = 50 + 30 * m;
    h.stem_snap_v[0] = 80 + 60 * m;
  }
  return font;
}

// An outline per master from "M x y", "L x y", "Q x y" (an off-curve
// point) and "C x1 y1 x2 y2 x y" words; every master's text has the same
// nodes.
std::unique_ptr<GLYPH> MakeGlyph(const std::vector<std::string>& perMaster, const char* name = "test") {
  // Each master's text gets its own stream. Master 0's stream drives the loop; for the other
  // masters the operator word is read and dropped, which relies on every text having the same
  // nodes.
  const int32_t n = int32_t(perMaster.size());
  auto g = std::make_unique<GLYPH>(n);
  g->SetName(name, 0);
  std::vector<std::istringstream> in;
  for (const std::string& t : perMaster) in.emplace_back(t);
  std::string op;
  while (in[0] >> op) {
    // Any word other than M, C or Q becomes a line node, so a misspelt operator silently adds a
    // line.
    const int32_t points = op == "C" ? 3 : 1;
    NODE_BUFFER b;
    b->Set(n, op == "M" ? nMOVE : op == "C" ? nCURVE : op == "Q" ? nOFF : nLINE, nullptr);
    for (int32_t m = 0; m < n; m++) {
      // m starts at 1 here because master 0's operator was already read by the while condition.
      if (m > 0) in[size_t(m)] >> op;
      int32_t v[6] = {};
      for (int32_t i = 0; i < points * 2; i++) in[size_t(m)] >> v[i];
      if (points == 1) {
        b->Point(n, 0, m) = SHORTPOINT(v[0], v[1]);
      } else {
        // For a curve the two control points go to indices 1 and 2 and the end point to index 0,
        // the same index that a one-point node uses.
        b->Point(n, 1, m) = SHORTPOINT(v[0], v[1]);
        b->Point(n, 2, m) = SHORTPOINT(v[2], v[3]);
        b->Point(n, 0, m) = SHORTPOINT(v[4], v[5]);
      }
    }
    g->AddNode(b.Node());
  }
  return g;
}

// The output panel: the texts written to it while it lives.
class OutputPanel {
 public:
  // The recording window becomes the main window, so messages sent to the main window while the
  // panel lives reach the lambda; the destructor clears it again, and the lambda's captured this
  // is not used after that.
  OutputPanel() {
    window_.OnMessage([this](const RecordingWindow::Message& m) {
      // Only writes with wparam 0 are kept, and lparam is read as a NUL-terminated text.
      if (m.message == QVOUTPUT_WRITE && m.wparam == 0) texts_.emplace_back(reinterpret_cast<const char*>(m.lparam));
    });
    SetMainWindow(window_.GetHandle());
  }
  ~OutputPanel() { SetMainWindow(nullptr); }
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  RecordingWindow window_;
  std::vector<std::string> texts_;
};

// The glyph's hints of master m in the direct script's lines.
Lines HintLines(const GLYPH& g, int32_t m) {
  // A glyph without hints gives no lines. Stems come first, horizontal (direction 1) before
  // vertical, each as "H position width" or "V position width".
  Lines out;
  if (g.hints == nullptr) return out;
  auto stem = [&](int32_t direction, int32_t index) {
    const EXARRAY<SHINT>* h = g.hints->Hints(direction);
    // Hint values are interleaved by master: stem index times multiplicity, plus the master.
    const SHINT& s = h->data[int64_t(index) * h->multiplicity + m];
    return std::string(direction == 1 ? "H " : "V ") + std::to_string(s.position) + " " + std::to_string(s.width);
  };
  for (int32_t d = 1; d <= 2; d++)
    for (int32_t i = 0; i < g.hints->Hints(d)->count; i++) out.push_back(stem(d, i));
  // A group-end record opens a line "S index " with a trailing space, and the following records
  // append their stems to that line. For example, group end 2, then H 100 80, then V 21 -21 gives
  // "S 2 H 100 80,V 21 -21": the trailing space suppresses the first comma.
  const EXARRAY<REPLACERECORD>& t = g.hints->replaceTable;
  for (int32_t r = 0; r < t.count; r++) {
    if (t.data[r].kind == REPLACERECORD::kGroupEnd) {
      out.push_back("S " + std::to_string(t.data[r].index) + " ");
    } else if (!out.empty()) {
      std::string& set = out.back();
      if (set.back() != ' ') set += ",";
      set += stem(t.data[r].kind, t.data[r].index);
    }
  }
  return out;
}

// psautohint run directly on the glyphs' bez texts (all masters), as the
// direct script's lines of each glyph and master; "refused" for a glyph it
// refuses.
std::vector<std::vector<Lines>> DirectHints(const std::vector<const GLYPH*>& glyphs, const FONT* font) {
  // The master count is taken from the first glyph, so every glyph passed in must have as many
  // masters. The zones of master 0 alone go into info.txt.
  test_files::TempFolder folder;
  const int32_t masters = glyphs[0]->masterCount;
  std::vector<std::string> args{kPython, "-I", kDirect, folder.Path() + "out.txt", folder.Path() + "info.txt"};
  test_files::WriteFile(folder.Path() + "info.txt", AutohintFontInfo(AutohintZonesOf(font, 0), font->info.upm));
  for (int32_t m = 0; m < masters; m++) {
    std::string texts;
    // One bez file per master holds all glyphs' texts joined by "=====" lines; the script writes
    // its answer for glyph k as a block headed "glyph k master m".
    for (size_t k = 0; k < glyphs.size(); k++) texts += (k > 0 ? "=====\n" : "") + GlyphToBez(glyphs[k], m, nullptr);
    const std::string path = folder.Path() + "m" + std::to_string(m) + ".bez";
    test_files::WriteFile(path, texts);
    args.push_back(path);
  }
  EXPECT_EQ(RunProgram(args), 0);
  std::vector<std::vector<Lines>> out(glyphs.size(), std::vector<Lines>(size_t(masters)));
  std::istringstream in(test_files::ReadFile(folder.Path() + "out.txt"));
  std::string line;
  Lines* current = nullptr;
  while (std::getline(in, line)) {
    int32_t k = 0, m = 0;
    // A "glyph k refused" line matches only one number of this pattern, so it falls through to the
    // next test. Lines before the first header are dropped.
    if (std::sscanf(line.c_str(), "glyph %d master %d", &k, &m) == 2) {
      current = &out[size_t(k)][size_t(m)];
    } else if (std::sscanf(line.c_str(), "glyph %d refused", &k) == 1) {
      // A refusal marks only master 0's slot and stops collecting until the next header.
      out[size_t(k)][0] = {"refused"};
      current = nullptr;
    } else if (current != nullptr) {
      current->push_back(line);
    }
  }
  return out;
}

// An H whose stems are 80 wide (x 100..180 and 420..500) and whose crossbar is 50 high (y
// 320..370), matching master 0's stem snaps of MakeFont.
const char* kH =
    "M 100 0 L 180 0 L 180 320 L 420 320 L 420 0 L 500 0 L 500 700 L 420 700 L 420 370 L 180 370 "
    "L 180 700 L 100 700";
// An o whose outer contour overshoots to -15 and 515, inside both zones; its horizontal strokes
// are 50 thick (-15..35) and its vertical strokes 80 (40..120).
const char* kO =
    "M 250 -15 C 380 -15 460 100 460 250 C 460 400 380 515 250 515 C 120 515 40 400 40 250 "
    "C 40 100 120 -15 250 -15 M 250 35 C 160 35 120 130 120 250 C 120 370 160 465 250 465 "
    "C 340 465 380 370 380 250 C 380 130 340 35 250 35";
// Hints that must be replaced: the arm's top and the dot overlap.
const char* kK =
    "M 100 0 L 180 0 L 180 300 L 200 320 L 400 0 L 500 0 L 260 380 L 460 560 L 360 560 L 180 390 "
    "L 180 700 L 100 700 M 300 600 L 380 600 L 380 650 L 300 650 M 130 620 L 210 620 L 210 680 "
    "L 130 680";

// Each case lists lines that must appear and keys that must not. Zones are given as upper zones,
// lower zones, H stems and V stems. In the last case, the lower zone -215..-200 gives
// DescenderHeight -200 and DescenderOvershoot -15, and -100..-95 gives Baseline5 -95 with
// overshoot -5.
TEST(AutohintFontInfo, ItemsFromTheZones) {
  struct Case {
    const char* name;
    AUTOHINT_ZONES zones;
    Lines present;
    Lines absent;
  };
  const Case cases[] = {
      {"no zones", {},
       {"BaselineOvershoot -250", "BaselineYCoord -250", "CapHeight 1100", "AscenderHeight 1100",
        "DominantH []", "StemSnapV []"},
       {"LcHeight", "FigHeight", "CapOvershoot"}},
      {"two upper zones", {{{-15, 0}, {500, 515}}, {}, {80, 92}, {}},
       {"BaselineOvershoot -15", "BaselineYCoord 0", "LcHeight 500", "LcOvershoot 15", "CapOvershoot 0",
        "DominantH [80 92 ]", "StemSnapH [80 92 ]"},
       {"CapHeight", "AscenderHeight"}},
      {"five upper, three lower",
       {{{-15, 0}, {500, 515}, {700, 712}, {750, 760}, {680, 690}},
        {{-215, -200}, {-100, -95}, {300, 290}},
        {},
        {75}},
       {"CapHeight 700", "CapOvershoot 12", "AscenderHeight 750", "FigHeight 680", "FigOvershoot 10",
        "DescenderHeight -200", "DescenderOvershoot -15", "Baseline5 -95", "Baseline5Overshoot -5",
        "SuperiorBaseline 290", "DominantV [75 ]"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The leading newline lets the first line be found as "\n...\n" like every other line.
    const std::string info = "\n" + AutohintFontInfo(c.zones, 1000);
    EXPECT_NE(info.find("\nOrigEmSqUnits 1000\n"), std::string::npos);
    EXPECT_NE(info.find("\nFlexOK false\n"), std::string::npos);
    for (const std::string& line : c.present) EXPECT_NE(info.find("\n" + line + "\n"), std::string::npos) << line;
    // Absent keys are searched with a trailing space, so "Cap" keys such as CapOvershoot do not
    // hide a missing CapHeight or vice versa.
    for (const std::string& key : c.absent) EXPECT_EQ(info.find("\n" + key + " "), std::string::npos) << key;
  }
}

TEST(ParseHintedBez, SetsStartAtTheNodeAfterTheirBlock) {
  const char* text =
      "% k\n100 80 ry\n21 -21 rb % 0 1\nsc\n100 0 mt\n180 0 dt\nbeginsubr snc\n100 80 ry\n"
      "620 80 rb\nendsubr enc\nnewcolors\n180 700 dt\n1 2 3 4 5 6 ct\ncp\ned\n";
  BEZ_ANSWER a;
  ASSERT_TRUE(ParseHintedBez(text, 0, a, nullptr));
  ASSERT_EQ(a.sets.size(), 2u);
  // The first set precedes the path, so it starts at node 0; the second follows mt and one dt, so
  // it starts at node 2, the dt after newcolors.
  EXPECT_EQ(a.sets[0].node, 0);
  EXPECT_EQ(a.sets[0].stems, (std::vector<BEZ_STEM>{{100, 80, true}, {21, -21, false}}));
  EXPECT_EQ(a.sets[1].node, 2);
  EXPECT_EQ(a.sets[1].stems, (std::vector<BEZ_STEM>{{100, 80, true}, {620, 80, false}}));
  // Comments, hint words and subroutine markers are not path elements: mt, two dt, ct and cp make
  // five, with ct of kind 2 and cp of kind 3.
  ASSERT_EQ(a.path.size(), 5u);
  EXPECT_EQ(a.path[3], (BEZ_ELEMENT{2, {1, 2, 3, 4, 5, 6}}));
  EXPECT_EQ(a.path[4].kind, 3);
}

// The offset is the byte position of the word that fails. In the stack case, "17" starts at byte
// 39: the 16 numbers before it fit and the 17th does not.
TEST(ParseHintedBez, RefusesWhatPsautohintDoesNotWrite) {
  struct Case {
    const char* text;
    uint32_t reason;
    int64_t offset;
  };
  const Case cases[] = {
      {"sc 100 0 mt 5 rb", kT1ReasonBezOperands, 14},
      {"sc 100 0 mt 1 2 foo", kT1ReasonBezWord, 16},
      {"sc 40000 0 mt", kT1ReasonBezRange, 3},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 mt", kT1ReasonBezStack, 39},
      {"sc 1 0 div", kT1ReasonBezOperands, 7},
      {"sc nan 0 mt", kT1ReasonBezWord, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BEZ_ANSWER a;
    READ_ERROR error;
    EXPECT_FALSE(ParseHintedBez(c.text, 3, a, &error));
    EXPECT_EQ(error.code, kReadErrorBadData);
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_EQ(error.offset, c.offset);
    EXPECT_EQ(error.item, 3);
  }
}

// A record is a 4-byte big-endian length, then a kind byte, a 4-byte field count and
// length-prefixed fields; the length parser is given the first four bytes and the record parser
// the rest.
TEST(BridgeRecord, RoundTripAndHostileRecordsRefused) {
  const std::string record = MakeBridgeRecord('H', {"abc", "", "de"});
  uint32_t length = 0;
  ASSERT_TRUE(ParseBridgeRecordLength(reinterpret_cast<const uint8_t*>(record.data()), length, nullptr));
  ASSERT_EQ(length, record.size() - 4);
  BRIDGE_RECORD r;
  ASSERT_TRUE(ParseBridgeRecord({reinterpret_cast<const uint8_t*>(record.data()) + 4, length}, r, nullptr));
  EXPECT_EQ(r.kind, 'H');
  EXPECT_EQ(r.fields, (std::vector<std::string>{"abc", "", "de"}));

  struct Case {
    const char* name;
    std::string body;  // after the length
    int32_t code;
    uint32_t reason;
  };
  const std::string good = record.substr(4);
  // A field count of 0xFFFFFFFF with only four bytes behind it is refused as bad data, whereas a
  // single field claiming 0xFFFFFFF0 bytes is refused as cut.
  const Case cases[] = {
      {"cut inside a field", good.substr(0, good.size() - 1), kReadErrorCut, kT1ReasonBridgeCut},
      {"cut inside the count", good.substr(0, 3), kReadErrorCut, kT1ReasonBridgeCut},
      {"huge field count", std::string("H\xff\xff\xff\xff", 5) + "xxxx", kReadErrorBadData, kT1ReasonBridgeFields},
      {"huge field length", std::string("H\0\0\0\1\xff\xff\xff\xf0", 9) + "ab", kReadErrorCut, kT1ReasonBridgeCut},
      {"bytes after the last field", good + "z", kReadErrorBadData, kT1ReasonBridgeTrailing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BRIDGE_RECORD out;
    out.kind = 'x';
    READ_ERROR error;
    EXPECT_FALSE(ParseBridgeRecord({reinterpret_cast<const uint8_t*>(c.body.data()), c.body.size()}, out, &error));
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.reason, c.reason);
    // A refused record leaves the output untouched, neither its kind nor any field.
    EXPECT_EQ(out.kind, 'x');  // nothing taken
    EXPECT_TRUE(out.fields.empty());
  }
  // Too large lengths and the length 4 are all refused at the prefix, before any body is read.
  for (const uint32_t huge : {0xFFFFFFFFu, kBridgeRecordLimit + 1, 4u}) {
    const uint8_t head[4] = {uint8_t(huge >> 24), uint8_t(huge >> 16), uint8_t(huge >> 8), uint8_t(huge)};
    READ_ERROR error;
    EXPECT_FALSE(ParseBridgeRecordLength(head, length, &error));
    EXPECT_EQ(error.reason, kT1ReasonBridgeLength);
  }
}

TEST(ApplyBezAnswers, AnswerForAnotherPathChangesNothing) {
  auto font = MakeFont(1);
  auto g = MakeGlyph({kH});
  g->hints = std::make_unique<GLYPH_HINTS>(1);
  const SHINT old(300, 40);
  g->hints->Hints(1)->Append(&old, 1);
  std::vector<BEZ_ELEMENT> sent;
  GlyphToBez(g.get(), 0, &sent);
  BEZ_ANSWER a;
  // This answer's path has only a move and one line, unlike the twelve points sent for the H, so
  // it must be refused and the existing hint H 300 40 must remain.
  ASSERT_TRUE(ParseHintedBez("100 80 ry sc 100 0 mt 1 1 dt cp ed", 0, a, nullptr));
  READ_ERROR error;
  EXPECT_FALSE(ApplyBezAnswers(g.get(), {a}, sent, 0, false, true, &error));
  EXPECT_EQ(error.reason, kT1ReasonBezPath);
  EXPECT_EQ(HintLines(*g, 0), (Lines{"H 300 40"}));
}

// The bridge's hints equal psautohint's own on the same bez texts: stems,
// their order, and the replacement sets where there are several.
TEST(AutohintBridge, HintsEqualPsautohintRunDirectly) {
  // All three glyphs go through one direct run and one hinter, so the helper is reused across
  // glyphs; an empty HelperFailure means it served all of them.
  BridgeGuard bridge;
  auto font = MakeFont(1);
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  for (const char* outline : {kH, kO, kK}) glyphs.push_back(MakeGlyph({outline}));
  std::vector<const GLYPH*> view;
  for (auto& g : glyphs) view.push_back(g.get());
  const auto expected = DirectHints(view, font.get());
  CAutoHint hinter(1, font.get());
  for (size_t k = 0; k < glyphs.size(); k++) {
    SCOPED_TRACE(k);
    ASSERT_EQ(hinter.Run(0, glyphs[k].get()), 0);
    EXPECT_EQ(HintLines(*glyphs[k], 0), expected[k][0]);
  }
  EXPECT_EQ(hinter.HelperFailure(), "");
  // The k needs replacement: psautohint's sets became the table.
  EXPECT_GT(glyphs[2]->hints->replaceTable.count, 0);
}

TEST(AutohintBridge, ClockwiseOutlineIsKept) {
  BridgeGuard bridge;
  auto font = MakeFont(1);
  // The o drawn clockwise outside, counter-clockwise inside.
  auto clockwise = MakeGlyph({kO});
  // Reversal makes the outer contour clockwise; the expected hints come from an untouched
  // counter-clockwise copy, so the bridge must give the same hints either way while leaving the
  // nodes as they were.
  clockwise->ReverseAllContours(nullptr);
  ASSERT_TRUE(clockwise->IsTopmostContourClockwise(0));
  GLYPH before(clockwise.get());
  auto counter = MakeGlyph({kO});
  const auto expected = DirectHints({counter.get()}, font.get());
  CAutoHint hinter(1, font.get());
  ASSERT_EQ(hinter.Run(0, clockwise.get()), 0);
  EXPECT_TRUE(clockwise->IsTopmostContourClockwise(0));
  ASSERT_EQ(clockwise->nodeCount, before.nodeCount);
  for (int32_t i = 0; i < before.nodeCount; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(clockwise->GetNode(i)->header, before.GetNode(i)->header);
    EXPECT_EQ(clockwise->GetNode(i)->Point(1, 0, 0), before.GetNode(i)->Point(1, 0, 0));
  }
  EXPECT_EQ(HintLines(*clockwise, 0), expected[0][0]);
}

TEST(AutohintBridge, MastersGetCompatibleHints) {
  BridgeGuard bridge;
  auto font = MakeFont(2);
  // Master 1 is bolder: stems 140 wide instead of 80.
  auto g = MakeGlyph({kH,
                      "M 100 0 L 240 0 L 240 300 L 360 300 L 360 0 L 500 0 L 500 700 L 360 700 L 360 390 "
                      "L 240 390 L 240 700 L 100 700"});
  // The copy is taken before Run, because Run replaces g's hints.
  auto copy = std::make_unique<GLYPH>(g.get());
  const auto expected = DirectHints({copy.get()}, font.get());
  CAutoHint hinter(1, font.get());
  ASSERT_EQ(hinter.Run(0, g.get()), 0);
  EXPECT_EQ(HintLines(*g, 0), expected[0][0]);
  EXPECT_EQ(HintLines(*g, 1), expected[0][1]);
  // The masters' stems differ in width (80 against 140), so their lines differ, yet each master
  // has the same number of stems.
  EXPECT_NE(HintLines(*g, 0), HintLines(*g, 1));
  // The same number of hints in each master, by construction of the rows.
  EXPECT_EQ(HintLines(*g, 1).size(), HintLines(*g, 0).size());
}

TEST(AutohintBridge, QuadraticOutlineIsKept) {
  BridgeGuard bridge;
  auto font = MakeFont(1);
  // A rounded box of quadratic corners, counter-clockwise.
  const char* outline =
      "M 150 0 L 450 0 Q 500 0 L 500 50 L 500 650 Q 500 700 L 450 700 L 150 700 Q 100 700 L 100 650 "
      "L 100 50 Q 100 0";
  auto g = MakeGlyph({outline});
  ASSERT_TRUE(g->HasSplineNodes());
  GLYPH before(g.get());
  // psautohint receives cubic curves, so the expected hints come from a copy converted to curves,
  // while the hinted glyph must keep its quadratic nodes unchanged.
  GLYPH cubic(g.get());
  ASSERT_NE(cubic.ConvertToCurves(), 0);
  const auto expected = DirectHints({&cubic}, font.get());
  CAutoHint hinter(1, font.get());
  ASSERT_EQ(hinter.Run(0, g.get()), 0);
  ASSERT_EQ(g->nodeCount, before.nodeCount);
  for (int32_t i = 0; i < before.nodeCount; i++) {
    EXPECT_EQ(g->GetNode(i)->header, before.GetNode(i)->header) << i;
    EXPECT_EQ(g->GetNode(i)->Point(1, 0, 0), before.GetNode(i)->Point(1, 0, 0)) << i;
  }
  EXPECT_EQ(HintLines(*g, 0), expected[0][0]);
  EXPECT_FALSE(HintLines(*g, 0).empty());
}

TEST(AutohintBridge, KeptHintsAreJoinedByNewOnes) {
  BridgeGuard bridge;
  OptionsGuard options;
  // 0 keeps a glyph's existing hints instead of removing them before autohinting.
  options->AutohintingRemoveHints = 0;
  auto font = MakeFont(1);
  auto fresh = MakeGlyph({kH});
  CAutoHint first(1, font.get());
  ASSERT_EQ(first.Run(0, fresh.get()), 0);
  // A first run on a fresh H learns psautohint's hints; V 100 80 is the left stem of the H at x
  // 100, 80 wide.
  const Lines hinted = HintLines(*fresh, 0);
  ASSERT_NE(std::find(hinted.begin(), hinted.end(), "V 100 80"), hinted.end());
  // An old hint of its own, and one psautohint gives too.
  auto g = MakeGlyph({kH});
  g->hints = std::make_unique<GLYPH_HINTS>(1);
  const SHINT own(250, 30), same(100, 80);
  g->hints->Hints(1)->Append(&own, 1);
  g->hints->Hints(2)->Append(&same, 1);
  CAutoHint hinter(1, font.get());
  ASSERT_EQ(hinter.Run(0, g.get()), 0);
  // Expected order: the kept horizontal hint, then the new horizontal ones, then the kept V 100 80
  // once, not twice, then the other new vertical ones.
  Lines expected{"H 250 30"};
  for (const std::string& line : hinted)
    if (line[0] == 'H') expected.push_back(line);
  expected.push_back("V 100 80");
  for (const std::string& line : hinted)
    if (line[0] == 'V' && line != "V 100 80") expected.push_back(line);
  Lines got = HintLines(*g, 0);
  // Replacement-set lines are removed; only the stems and their order are compared.
  got.erase(std::remove_if(got.begin(), got.end(), [](const std::string& l) { return l[0] == 'S'; }), got.end());
  EXPECT_EQ(got, expected);
}

// No BridgeGuard is used: engines 2 and 3 give -1 and leave the glyph without hints.
TEST(AutohintBridge, EnginesTwoAndThreeDoNothing) {
  auto font = MakeFont(1);
  for (int32_t engine : {2, 3}) {
    auto g = MakeGlyph({kH});
    CAutoHint hinter(engine, font.get());
    EXPECT_EQ(hinter.Run(0, g.get()), -1);
    EXPECT_EQ(g->hints, nullptr);
  }
}

TEST(AutohintBridge, OneMasterGlyphOfATwoMasterFont) {
  BridgeGuard bridge;
  auto font = MakeFont(2);
  auto g = MakeGlyph({kH});
  auto copy = std::make_unique<GLYPH>(g.get());
  CAutoHint hinter(1, font.get());
  // Master 1 is the font's; the glyph has master 0 only.
  ASSERT_EQ(hinter.Run(1, g.get()), 0);
  // The hints get the glyph's single master, not the font's two.
  EXPECT_EQ(g->hints->masters, 1);
  EXPECT_FALSE(HintLines(*g, 0).empty());
  EXPECT_EQ(hinter.HelperFailure(), "");
}

TEST(AutohintBridge, GlyphPsautohintRefusesKeepsItsHints) {
  BridgeGuard bridge;
  auto font = MakeFont(1);
  OutputPanel panel;
  // Thousands of zigzag lines: more than psautohint makes room for.
  std::string outline = "M 0 0";
  // 7999 line segments zigzag across the box, so psautohint refuses the glyph.
  for (int32_t i = 1; i < 8000; i++) outline += " L " + std::to_string(i % 500) + " " + std::to_string(i * 7 % 700);
  auto g = MakeGlyph({outline});
  g->hints = std::make_unique<GLYPH_HINTS>(1);
  const SHINT old(300, 40);
  g->hints->Hints(1)->Append(&old, 1);
  CAutoHint hinter(1, font.get());
  EXPECT_EQ(hinter.Run(0, g.get()), -1);
  EXPECT_EQ(HintLines(*g, 0), (Lines{"H 300 40"}));
  // A refused glyph is not a helper failure: the failure text stays empty, the old hint is kept,
  // and the same helper hints the next glyph.
  EXPECT_EQ(hinter.HelperFailure(), "");
  // The helper still serves the next glyph.
  auto h = MakeGlyph({kH});
  EXPECT_EQ(hinter.Run(0, h.get()), 0);
  EXPECT_FALSE(HintLines(*h, 0).empty());
  ASSERT_EQ(panel.Texts().size(), 1u);
  // The one panel message names the refused glyph in quotes; "test" is MakeGlyph's default name.
  EXPECT_NE(panel.Texts()[0].find("\"test\""), std::string::npos) << panel.Texts()[0];
}

// When the helper does not serve, the own autohinter hints the glyph, and
// the output panel says why, once a batch.
TEST(AutohintBridge, WithoutTheHelperTheOwnAutohinterRunsAndSaysWhy) {
  // Each case breaks the helper in one way; the bridge must then hint like engine 0 and write one
  // message for both glyphs of the batch.
  test_files::TempFolder folder;
  // An interpreter without psautohint: a virtual environment of the system's.
  const std::string venv = folder.Path() + "venv";
  // A venv made without pip has the system interpreter but no psautohint; that case is added only
  // when making it succeeds.
  const bool haveVenv = RunProgram({kPython, "-m", "venv", "--without-pip", venv}) == 0;
  const std::string hang = folder.Path() + "hang.py";
  test_files::WriteFile(hang, "import time\ntime.sleep(30)\n");
  const std::string huge = folder.Path() + "huge.py";
  // The four 0xff bytes are read as a length prefix of 0xFFFFFFFF, which the length check refuses.
  test_files::WriteFile(huge, "import sys\nsys.stdout.buffer.write(b'\\xff\\xff\\xff\\xff')\nsys.stdout.flush()\n");
  const std::string cut = folder.Path() + "cut.py";
  // The first record has length 5: the kind byte R and a zero field count. The second claims 40
  // bytes but sends 12 and exits, so the stream ends inside a record.
  test_files::WriteFile(cut,
                        "import sys, struct\n"
                        "sys.stdout.buffer.write(struct.pack('>I', 5) + b'R' + struct.pack('>I', 0))\n"
                        "sys.stdout.flush()\nsys.stdin.buffer.read(4)\n"
                        "sys.stdout.buffer.write(struct.pack('>I', 40) + b'H\\0\\0\\0\\1\\0\\0\\0\\x20abc')\n"
                        "sys.stdout.flush()\n");
  const std::string other = folder.Path() + "other.py";
  // After the same R record, this script answers with a record of kind X.
  test_files::WriteFile(other,
                        "import sys, struct\n"
                        "sys.stdout.buffer.write(struct.pack('>I', 5) + b'R' + struct.pack('>I', 0))\n"
                        "sys.stdout.flush()\nsys.stdin.buffer.read(4)\n"
                        "sys.stdout.buffer.write(struct.pack('>I', 5) + b'X' + struct.pack('>I', 0))\n"
                        "sys.stdout.flush()\nsys.stdin.buffer.read()\n");
  struct Case {
    const char* name;
    std::string python;
    std::string script;
    int32_t timeoutMs;
    uint32_t text;  // the reason's text, found in the message
  };
  // A text of 0 means only the formatted message is checked, with no particular reason text in it.
  std::vector<Case> cases = {
      {"no interpreter", folder.Path() + "nowhere/python3", kScript, 30000, 0},
      {"no script", kPython, "", 30000, kT1TextBridgeNoScript},
      {"no answer in time", kPython, hang, 300, 0},
      {"a huge length", kPython, huge, 30000, kT1ReasonBridgeLength},
      {"a cut record", kPython, cut, 30000, kT1TextBridgeEnded},
      {"an answer of another kind", kPython, other, 30000, kT1ReasonBridgeKind},
  };
  if (haveVenv) cases.push_back({"no psautohint", venv + "/bin/python3", kScript, 30000, 0});
  auto font = MakeFont(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BridgeGuard bridge(c.script, c.python, c.timeoutMs);
    OutputPanel panel;
    auto g = MakeGlyph({kH});
    auto own = MakeGlyph({kH});
    // Engine 0 on an identical glyph gives the hints the fallback must produce.
    CAutoHint ownHinter(0, font.get());
    ASSERT_EQ(ownHinter.Run(0, own.get()), 0);
    CAutoHint hinter(1, font.get());
    EXPECT_EQ(hinter.Run(0, g.get()), 0);
    EXPECT_EQ(HintLines(*g, 0), HintLines(*own, 0));
    EXPECT_FALSE(HintLines(*g, 0).empty());
    auto second = MakeGlyph({kO});
    EXPECT_EQ(hinter.Run(0, second.get()), 0);
    // The second glyph is hinted too, but the failure is reported once for the hinter.
    ASSERT_EQ(panel.Texts().size(), 1u);  // once for the batch
    const std::string& text = panel.Texts()[0];
    EXPECT_EQ(text, FormatString(kT1TextBridgeFallback, {hinter.HelperFailure()}));
    if (c.text != 0) EXPECT_NE(text.find(GetStringText(c.text)), std::string::npos) << text;
  }
}

// Skipped where venv cannot be made; otherwise the failure text must name the missing psautohint.
TEST(AutohintBridge, NoPsautohintIsNamedInTheMessage) {
  test_files::TempFolder folder;
  const std::string venv = folder.Path() + "venv";
  if (RunProgram({kPython, "-m", "venv", "--without-pip", venv}) != 0) GTEST_SKIP() << "no venv module";
  BridgeGuard bridge(kScript, venv + "/bin/python3");
  auto font = MakeFont(1);
  auto g = MakeGlyph({kH});
  CAutoHint hinter(1, font.get());
  EXPECT_EQ(hinter.Run(0, g.get()), 0);
  EXPECT_NE(hinter.HelperFailure().find("psautohint"), std::string::npos) << hinter.HelperFailure();
}

// A sample of a real font's glyphs, each hinted through one helper, against
// psautohint on the same texts.
TEST(AutohintBridge, DejaVuSansSampleEqualsPsautohint) {
  // An empty or missing file reads as no bytes, and the test is skipped.
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!test_files::ReadFile(path).size()) GTEST_SKIP() << "no DejaVu Sans";
  BridgeGuard bridge;
  FONT* raw = nullptr;
  TT_IMPORTER importer(path);
  ASSERT_EQ(importer.ImportFont(&raw, nullptr, TTI_DECOMPOSE | TTI_CONVERT | TTI_REVERSE), 0);
  std::unique_ptr<FONT> font(raw);
  // Zones and standard stems are measured first, since the font info and the hinter read them from
  // the font.
  font->MeasureZones();
  font->ComputeStandardStems(0, 6, 6, 0);
  std::vector<std::unique_ptr<GLYPH>> sample;
  // Every 23rd glyph is taken; glyphs that are empty, have fewer than two nodes, have quadratic
  // nodes or a clockwise topmost contour are skipped, and more than 100 must remain.
  for (int32_t i = 0; i < font->GlyphCount(); i += 23) {
    const GLYPH* g = font->glyphs->data[i];
    if (g == nullptr || g->nodeCount < 2 || g->HasSplineNodes() || g->IsTopmostContourClockwise(0)) continue;
    sample.push_back(std::make_unique<GLYPH>(g));
  }
  ASSERT_GT(sample.size(), 100u);
  std::vector<const GLYPH*> view;
  for (auto& g : sample) view.push_back(g.get());
  const auto expected = DirectHints(view, font.get());
  CAutoHint hinter(1, font.get());
  int32_t compared = 0;
  for (size_t k = 0; k < sample.size(); k++) {
    SCOPED_TRACE(sample[k]->name);
    // Glyphs psautohint refuses are left out, and more than 100 others must still be compared.
    if (expected[k][0] == Lines{"refused"}) continue;
    ASSERT_EQ(hinter.Run(0, sample[k].get()), 0);
    EXPECT_EQ(HintLines(*sample[k], 0), expected[k][0]);
    compared++;
  }
  // One helper served the whole sample without a failure.
  EXPECT_EQ(hinter.HelperFailure(), "");
  EXPECT_GT(compared, 100);
}

}  // namespace

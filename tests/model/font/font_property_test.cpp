// Random sequences of glyph-list operations in every cell mode and every
// "ChartSorting": after each step names are unique, in the Unicode modes
// each value is on one glyph and the Unicode map agrees, every kerning
// pair, component, collection entry and undo record points at its glyph,
// and the observer's events replayed on a mirror give the glyph list.
#include <memory>
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "tests/model/font/font_fixture.h"
#include "tests/support/options_guard.h"

namespace {

// The mirror a window would keep: glyph by index, moved by the events.
struct Mirror {
  std::map<int32_t, GLYPH*> at;
  bool renumbered = false;  // moves that follow a renumbering repeat it
  // Observe is a plain function pointer with no context argument, so the running test's mirror is
  // reached through this static slot.
  static Mirror*& Current() {
    static Mirror* current = nullptr;
    return current;
  }
  // On a removal, `value` is the removed index and every higher index drops by one: removing 1
  // from {0:a, 1:b, 2:c} leaves {0:a, 1:c}. On a move, `value` points at a from/to pair, and a
  // negative `to` drops the glyph. On a renumbering, it points at a table from old to new indexes,
  // and entries outside the table or mapped below 0 are dropped.
  static void Observe(int32_t event, FONT*, intptr_t value) {
    Mirror& m = *Current();
    if (event == FONT_EVENT_REMOVED) {
      const int32_t i = int32_t(value);
      std::map<int32_t, GLYPH*> next;
      for (auto [k, g] : m.at)
        if (k != i) next[k > i ? k - 1 : k] = g;
      m.at.swap(next);
    } else if (event == FONT_EVENT_MOVED && !m.renumbered) {
      const int32_t* pair = reinterpret_cast<const int32_t*>(value);
      auto it = m.at.find(pair[0]);
      if (it == m.at.end()) return;
      GLYPH* g = it->second;
      m.at.erase(it);
      if (pair[1] >= 0) m.at[pair[1]] = g;
    } else if (event == FONT_EVENT_RENUMBERED) {
      const auto* renumbering = reinterpret_cast<const GLYPH_RENUMBERING*>(value);
      std::map<int32_t, GLYPH*> next;
      for (auto [k, g] : m.at)
        if (k < renumbering->count && renumbering->table[k] >= 0) next[renumbering->table[k]] = g;
      m.at.swap(next);
      m.renumbered = true;
    }
  }
};

// Builds a 12-glyph font with cross references, maps its cells in one of four modes, and hooks the
// mirror to its events. Each Step then applies one random edit and checks every reference.
class RandomRun {
 public:
  RandomRun(int32_t mode, uint32_t seed) : random_(seed) {
    for (int32_t i = 0; i < 256; i++) page_[i] = i;
    // page_ is the identity except at 0x80 and 0x90, and mode 3 maps its cells through it.
    page_[0x80] = 0x20AC;
    page_[0x90] = 0x410;
    font_.encoding->SetStandard();
    static const char* const names[] = {"A", "B", "space", "eacute", "zz", "g1", "Euro", "a", "b", "c", "d", "e"};
    // A code of 0 adds no Unicode value, so "zz", "c" and "e" start without one.
    static const int32_t codes[] = {0x41, 0x42, 0x20, 0xE9, 0, 0x1F600, 0x20AC, 0x61, 0x62, 0, 0x410, 0};
    for (int32_t i = 0; i < 12; i++) {
      GLYPH* g = font_test::MakeGlyph(names[i]);
      if (codes[i] != 0) g->AddUnicode(codes[i]);
      font_.glyphs->Append(&g, 1);
      Tag(g);
    }
    // Kerning pairs and components whose values name their targets.
    for (int32_t i = 0; i < 12; i++) {
      GLYPH* g = font_.glyphs->data[i];
      g->kernValues = std::make_unique<EXARRAY<int16_t>>(1);
      for (int32_t k = 0; k < 3; k++) {
        const int32_t right = Pick(12);
        // Each kerning value is the tag of its right glyph, so Check can see whether the index
        // still names the same glyph after glyphs move.
        const int16_t value = tags_[font_.glyphs->data[right]];
        g->kernPairs.Append(&right, 1);
        g->kernValues->Append(&value, 1);
      }
      // Glyphs 0, 3, 6 and 9 get one component, pointing four places on (9 points at 1), with the
      // target's tag in its x shift.
      if (i % 3 == 0) {
        g->components = std::make_unique<EXARRAY<SEACDATA>>();
        SEACDATA c;
        c.glyphIndex = (i + 4) % 12;
        c.shift[0].x = tags_[font_.glyphs->data[c.glyphIndex]];
        g->components->Append(&c, 1);
      }
    }
    for (int32_t e : {1, 4, 7, 10}) {
      font_.collection.Append(&e, 1);
      // collection_ keeps the glyph pointers in collection order, so the expected order survives
      // index changes.
      collection_.push_back(font_.glyphs->data[e]);
    }
    for (int32_t e : {2, 5, 8}) font_.undo->SaveState(&font_, font_.glyphs->data[e], e, 0);
    // undone_ maps each record's snapshot pointer to its glyph, so later checks can tell whether
    // record.glyph still names that glyph.
    for (int32_t r = 0; r < font_.undo->count; r++)
      undone_[font_.undo->records[r].snapshot] = font_.glyphs->data[font_.undo->records[r].glyph];
    switch (mode) {
      case 1: font_.MapEncoding(); break;
      case 2: font_.MapUnicodeCells(0x20, 0x7F, nullptr); break;
      case 3: font_.MapUnicodeCells(0, 0, page_); break;
      default: font_.mode = 4; font_.MapIndexCells(); break;
    }
    // The mirror is filled before the observer is installed, so it starts from the same list the
    // events will change.
    for (int32_t i = 0; i < font_.GlyphCount(); i++) mirror_.at[i] = font_.glyphs->data[i];
    Mirror::Current() = &mirror_;
    font_.observer = &Mirror::Observe;
  }
  ~RandomRun() {
    // The observer and the static slot are cleared so no later font reports into this destroyed
    // mirror.
    font_.observer = nullptr;
    Mirror::Current() = nullptr;
  }

  void Step(int32_t step) {
    mirror_.renumbered = false;
    const int32_t n = font_.GlyphCount();
    // Picks below use cells + 3 or cells + 2, so some target cells lie past the last one.
    const int32_t cells = font_.last_cell + 1;
    std::string what;
    switch (Pick(10)) {
      case 0: {
        GLYPH* g = NewGlyph();
        what = "add";
        font_.AddGlyph(g, Pick(2) ? 0 : 0x10);
        break;
      }
      case 1: {
        PLACE_REQUEST request = {Pick(cells + 3), NewGlyph(), 0, -1};
        what = "place " + std::to_string(request.cell);
        font_.PlaceGlyph(&request);
        break;
      }
      case 2: {
        static const int32_t flags[] = {0, 0x01, 0x02, 0x03, 0x20, 0x21};
        const int32_t from = Pick(cells), to = Pick(cells + 2), f = flags[Pick(6)];
        what = "move cell " + std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(f);
        font_.MoveCellGlyph(from, to, f);
        break;
      }
      case 3: {
        const int32_t cell = Pick(cells);
        what = "delete cell " + std::to_string(cell);
        font_.DeleteCellGlyphs(cell, cell, nullptr);
        font_.UpdateCells();
        break;
      }
      case 4: {
        if (n == 0) return;
        static const char* const names[] = {"A", "B", "n1", "n2", "Euro", "space"};
        const int32_t codes[2] = {Code(), Code()};
        // When both codes are equal the count is held at 1, so a glyph never gets the same value
        // twice. Otherwise it is 0, 1 or 2.
        const int32_t count = codes[0] == codes[1] ? 1 : Pick(3);
        const int32_t index = Pick(n);
        what = "rename " + std::to_string(index);
        font_.RenameGlyph(index, names[Pick(6)], count, codes, 0);
        font_.UpdateCells();
        break;
      }
      case 5:
        if (n == 0) return;
        what = "swap";
        font_.SwapGlyphs(Pick(n), Pick(n));
        break;
      case 6:
        if (n == 0) return;
        what = "move";
        font_.MoveGlyph(Pick(n), Pick(n));
        break;
      case 7: {
        std::vector<int32_t> order(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; i++) order[size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), random_);
        what = "reorder";
        font_.ReorderGlyphs(order.data(), n);
        // Windows that sort tell the moves themselves; the mirror follows.
        std::map<int32_t, GLYPH*> next;
        // order[i] is the old index of the glyph that goes to i, so new slot i takes what the
        // mirror held at order[i].
        for (int32_t i = 0; i < n; i++) next[i] = mirror_.at[order[size_t(i)]];
        mirror_.at.swap(next);
        font_.UpdateCells();
        break;
      }
      case 8: {
        int32_t page[256];
        // Each byte keeps its own code about three times in four. Otherwise it gets one of 0x100
        // to 0x103, so several bytes can share a code.
        for (int32_t i = 0; i < 256; i++) page[i] = Pick(4) ? i : 0x100 + Pick(4);
        what = "code page";
        if (font_.IsUnicodeMode()) font_.ApplyCodePage(page, Pick(2) ? 0 : 0x20);
        font_.UpdateCells();
        break;
      }
      default: {
        std::vector<const char*> names(static_cast<size_t>(std::max(font_.fixed_cells, 1)), nullptr);
        static const char* const pool[] = {"A", "B", "zz", "x1"};
        // Later pool names can overwrite earlier ones in the same slot, so a list may hold fewer
        // than four names.
        for (int32_t k = 0; k < 4; k++) names[size_t(Pick(int32_t(names.size())))] = pool[k];
        what = "name list";
        if (font_.mode == 1) font_.ApplyNameList(names.data(), Pick(2));
        font_.UpdateCells();
        break;
      }
    }
    Check(step, what);
  }

 private:
  // Returns 0 when n is 0 or less, so an empty font or cell range still gives a usable index.
  int32_t Pick(int32_t n) { return n <= 0 ? 0 : int32_t(random_() % uint32_t(n)); }
  int32_t Code() {
    static const int32_t codes[] = {0x20, 0x41, 0x42, 0x43, 0x61, 0xE9, 0x410, 0x20AC, 0x1F600, 0x1F601};
    return codes[Pick(10)];
  }
  // Tags count up from 1, and each one is stored in an int16_t kerning value or x shift.
  void Tag(GLYPH* g) { tags_[g] = int16_t(++lastTag_); }
  GLYPH* NewGlyph() {
    // Two of the seven choices give a null name, which exercises glyphs the font must name itself.
    static const char* const names[] = {"A", "B", "new", "zz", "a", nullptr, nullptr};
    GLYPH* g = font_test::MakeGlyph(names[Pick(7)]);
    for (int32_t k = Pick(3); k > 0; k--) {
      const int32_t v = Code();
      if (g->FindUnicode(v) < 0) g->AddUnicode(v);
    }
    Tag(g);
    return g;
  }

  void Check(int32_t step, const std::string& what) {
    SCOPED_TRACE("mode " + std::to_string(font_.mode) + " step " + std::to_string(step) + ": " + what);
    const int32_t n = font_.GlyphCount();
    std::set<GLYPH*> alive;
    std::set<std::string> names;
    std::map<int32_t, int32_t> carrier;
    for (int32_t i = 0; i < n; i++) {
      GLYPH* g = font_.glyphs->data[i];
      ASSERT_NE(nullptr, g);
      alive.insert(g);
      ASSERT_NE(nullptr, g->name);
      ASSERT_TRUE(names.insert(g->name).second) << "two glyphs named " << g->name;
      // In the Unicode modes a value may sit on only one glyph, and the map must return that
      // glyph. carrier is filled in every mode for the index-mode check below.
      for (int32_t v : font_test::Codes(g)) {
        if (font_.IsUnicodeMode()) {
          ASSERT_EQ(0u, carrier.count(v)) << "two glyphs carry " << v;
          EXPECT_EQ(i, font_.FindGlyphByUnicode(v)) << v;
        }
        carrier[v] = i;
      }
      for (int32_t k = 0; k < g->kernPairs.count; k++) {
        const int32_t r = g->kernPairs.data[k];
        ASSERT_TRUE(r >= 0 && r < n) << r;
        EXPECT_EQ(g->kernValues->data[k], tags_[font_.glyphs->data[r]]);
      }
      for (int32_t k = 0; g->components != nullptr && k < g->components->count; k++) {
        const int32_t r = g->components->data[k].glyphIndex;
        ASSERT_TRUE(r >= 0 && r < n) << r;
        EXPECT_EQ(g->components->data[k].shift[0].x, tags_[font_.glyphs->data[r]]);
      }
    }
    // Glyph-index mode keeps the map too (values may repeat there): every
    // carried value leads to a glyph that carries it.
    const bool indexMap = font_.mode == 4 && font_.cells_valid && !font_.unicode_table.empty();
    if (indexMap)
      for (auto [v, i] : carrier) {
        const int32_t g = font_.FindGlyphByUnicode(v);
        ASSERT_TRUE(g >= 0 && g < n) << "the map lost " << v;
        EXPECT_GE(font_.glyphs->data[g]->FindUnicode(v), 0) << "map gives " << v << " to " << g;
      }
    // Every slot of the table other than 0xffff, and every pair, must lead to a glyph that still
    // carries that value.
    if (font_.IsUnicodeMode() || indexMap) {
      for (int32_t u = 0; u < font_.unicode_table.size(); u++) {
        const uint16_t g = font_.unicode_table[u];
        if (g == 0xffff) continue;
        ASSERT_LT(int32_t(g), n);
        EXPECT_GE(font_.glyphs->data[g]->FindUnicode(u), 0) << "map gives " << u << " to " << g;
      }
      for (int32_t i = 0; i < font_.unicode_pairs.count; i++) {
        const UNICODE_PAIR p = font_.unicode_pairs.data[i];
        ASSERT_TRUE(p.glyph >= 0 && p.glyph < n);
        EXPECT_GE(font_.glyphs->data[p.glyph]->FindUnicode(p.unicode), 0);
      }
    }
    std::vector<GLYPH*> expected, actual;
    // The expected collection is the previous one minus deleted glyphs, in the same order. Storing
    // it back lets later deletions build on it.
    for (GLYPH* g : collection_)
      if (alive.count(g)) expected.push_back(g);
    collection_ = expected;
    for (int32_t i = 0; i < font_.collection.count; i++) {
      const int32_t e = font_.collection.data[i];
      ASSERT_TRUE(e >= 0 && e < n);
      actual.push_back(font_.glyphs->data[e]);
    }
    EXPECT_EQ(expected, actual);
    for (int32_t r = 0; r < font_.undo->count; r++) {
      const UNDO_RECORD& record = font_.undo->records[r];
      auto it = undone_.find(record.snapshot);
      // Records with a negative glyph or an unknown snapshot are skipped. Any other record must
      // still name its original glyph.
      if (record.glyph < 0 || it == undone_.end()) continue;
      ASSERT_TRUE(alive.count(it->second)) << "a record of a deleted glyph was kept";
      ASSERT_LT(record.glyph, n);
      EXPECT_EQ(it->second, font_.glyphs->data[record.glyph]);
    }
    for (auto [k, g] : mirror_.at) {
      ASSERT_LT(k, n);
      EXPECT_EQ(font_.glyphs->data[k], g) << "mirror at " << k;
    }
    // Indexes the events did not mention hold glyphs new to the mirror.
    for (int32_t i = 0; i < n; i++)
      if (!mirror_.at.count(i)) {
        // A glyph at an index the events never reported must not already sit elsewhere in the
        // mirror. It is then adopted so later steps can check it.
        EXPECT_EQ(0, int32_t(std::count_if(mirror_.at.begin(), mirror_.at.end(),
                                           [&](auto& e) { return e.second == font_.glyphs->data[i]; })));
        mirror_.at[i] = font_.glyphs->data[i];
      }
  }

  FONT font_;
  std::mt19937 random_;
  int32_t page_[256];
  std::map<GLYPH*, int16_t> tags_;
  int32_t lastTag_ = 0;
  std::vector<GLYPH*> collection_;
  std::map<const uint8_t*, GLYPH*> undone_;
  Mirror mirror_;
};

// The sanitizer build, many times slower, runs fewer random sequences.
#ifdef QUORVIN_SANITIZE
constexpr uint32_t kSeeds = 2;
#else
constexpr uint32_t kSeeds = 6;
#endif

TEST(FontProperty, RandomSequencesKeepEveryReference) {
  OptionsGuard options;
  for (int32_t sorting = 0; sorting < 4; sorting++) {
    options->ChartSorting = sorting;
    for (int32_t mode = 1; mode <= 4; mode++) {
      for (uint32_t seed = 1; seed <= kSeeds; seed++) {
        // The seed mixes seed, mode and sorting, so every combination runs a different sequence:
        // sorting 0, mode 1, seed 1 gives 7919 + 31 = 7950.
        RandomRun run(mode, seed * 7919u + uint32_t(mode) * 31u + uint32_t(sorting));
        // Stepping stops at the first failure, so the report below names the sequence that caused
        // it.
        for (int32_t step = 0; step < 120 && !HasFailure(); step++) run.Step(step);
        if (HasFailure()) {
          ADD_FAILURE() << "sorting " << sorting << " mode " << mode << " seed " << seed;
          return;
        }
      }
    }
  }
}

}  // namespace

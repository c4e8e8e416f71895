// The ligature search of an AAT 'morx' ligature subtable, converted into a
// GSUB ligature lookup (OT_DATA::ConvertMorph), on synthetic machines of
// 500 candidate glyphs:
//   chained: every candidate may follow every other for three components,
//     so the search fans out 500 ways per level and ends at its work budget
//     (the worst case a font can ask for);
//   pairs: one lead glyph and 500 second glyphs, 500 two-glyph ligatures
//     (a search that ends on its own);
//   none: sixteen distinct states deep and no action, so only the budget of
//     candidates tried ends the search.
// Counters: explored (candidates tried), ligatures (kept), cut (1 when the
// budget ended it) and peak_kb (growth of the process's peak resident size
// over the run; 0 when an earlier run already reached it).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "model/font/font.h"
#include "model/layout/aat_morph.h"
#include "model/layout/aat_morph_convert.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_subtables.h"
#include "tests/model/layout/aat_morph_fixture.h"

namespace {

using namespace morph_test;

constexpr int kCandidates = 500;

// Glyphs 1..500 are the candidates, each its own class from 4 on; glyph
// 501 is the ligature.
Machine Chained() {
  Machine m;
  m.firstGlyph = 1;
  m.classCount = 4 + kCandidates;
  for (int g = 0; g < kCandidates; g++) m.glyphClasses.push_back(uint8_t(0));
  std::vector<uint16_t> toOne(m.classCount, 1), toTwo(m.classCount, 2), act(m.classCount, 3);
  for (int k = 0; k < 4; k++) toOne[k] = toTwo[k] = act[k] = 0;
  m.rows = {toOne, toOne, act};
  m.rows[1] = toTwo;
  m.entries = {{0, false, {}}, {1, true, {}}, {2, true, {}}, {0, true, {0, 0, 0}}};
  m.components.assign(kCandidates + 2, 0);
  m.ligatures = {uint16_t(kCandidates + 1)};
  return m;
}

// Glyph 1 leads; glyphs 2..501 follow, each making its own ligature
// (glyphs 502 on).
Machine Pairs() {
  Machine m;
  m.firstGlyph = 1;
  m.classCount = 5 + kCandidates;
  for (int g = 0; g <= kCandidates; g++) m.glyphClasses.push_back(uint8_t(0));
  std::vector<uint16_t> start(m.classCount, 0), second(m.classCount, 0);
  start[4] = 1;
  m.entries = {{0, false, {}}, {1, true, {}}};
  for (int i = 0; i < kCandidates; i++) {
    second[5 + i] = uint16_t(2 + i);
    // Component of the second glyph: its ligature's index; the lead adds 0.
    m.entries.push_back({0, true, {0, 0}});
  }
  m.rows = {start, start, second};
  m.rows[1] = second;
  m.components.assign(2 + kCandidates + 1, 0);
  for (int i = 0; i < kCandidates; i++) m.components[size_t(2 + i)] = uint16_t(i);
  for (int i = 0; i < kCandidates; i++) m.ligatures.push_back(uint16_t(kCandidates + 2 + i));
  return m;
}

// Every candidate pushes and leads one state further, sixteen distinct
// states deep, and no entry acts: the search only ends at its budget.
Machine Deep() {
  Machine m;
  m.firstGlyph = 1;
  m.classCount = 4 + kCandidates;
  for (int g = 0; g < kCandidates; g++) m.glyphClasses.push_back(uint8_t(0));
  m.entries = {{0, false, {}}};
  for (int s = 0; s < 16; s++) {
    std::vector<uint16_t> row(m.classCount, uint16_t(s + 1));
    for (int k = 0; k < 4; k++) row[size_t(k)] = 0;
    m.rows.push_back(row);
    m.entries.push_back({uint16_t(s + 1 < 16 ? s + 1 : 15), true, {}});
  }
  m.components = {0};
  m.ligatures = {0};
  return m;
}

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The morx form needs 16-bit classes; the fixture's class bytes are
// replaced by one class per candidate here.
Bytes MorxWithClasses(Machine m, int firstClass) {
  Bytes data = MorxLigature(m);
  // The format 8 class lookup follows the 28-byte header: format, first
  // glyph, count, then one 16-bit class per glyph.
  for (size_t g = 0; g < m.glyphClasses.size(); g++) {
    const uint32_t k = uint32_t(firstClass + int(g));
    data.b[28 + 6 + 2 * g] = uint8_t(k >> 8);
    data.b[28 + 6 + 2 * g + 1] = uint8_t(k);
  }
  return data;
}

void Run(benchmark::State& state, const Machine& m, int firstClass) {
  FONT font(0);
  for (int g = 0; g < 2 * kCandidates + 8; g++) font.NewGlyph(("g" + std::to_string(g)).c_str());
  const Bytes table = Table(true, {Chain(true, 0, {{1, 2, 1, 0}}, {{2, 1, MorxWithClasses(m, firstClass)}})});
  const long before = PeakKb();
  int32_t cut = 0;
  int32_t ligatures = 0;
  for (auto _ : state) {
    OT_DATA layout;
    cut = layout.ConvertMorph(&font, table.b.data(), table.size(), 1, kMorphOpenFlags);
    ligatures = 0;
    if (layout.lookups.count > 0)
      if (const auto* l = dynamic_cast<const OT_LSS_LIGATURE*>(layout.lookups.data[0]->subtables.data[0]))
        ligatures = l->ligatures.Count();
    benchmark::DoNotOptimize(ligatures);
  }
  CMORPH probe(&font, true);
  probe.Read(table.b.data(), table.size(), true, kMorphOpenFlags);
  MORPH_HANDLERS quiet;
  quiet.start = [](uint16_t, uint16_t, uint32_t, int32_t, void*) { return int32_t(0); };
  probe.handlers = quiet;
  probe.Process();
  state.counters["explored"] = double(probe.chains[0]->subtables[0]->explored);
  state.counters["ligatures"] = ligatures;
  state.counters["cut"] = cut;
  state.counters["peak_kb"] = double(PeakKb() - before);
}

void BM_MorxLigaturesChained(benchmark::State& state) { Run(state, Chained(), 4); }
void BM_MorxLigaturesPairs(benchmark::State& state) { Run(state, Pairs(), 4); }
void BM_MorxLigaturesNone(benchmark::State& state) { Run(state, Deep(), 4); }

}  // namespace

BENCHMARK(BM_MorxLigaturesChained)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MorxLigaturesPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MorxLigaturesNone)->Unit(benchmark::kMillisecond);

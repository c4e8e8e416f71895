// The packed contour beside a plain byte vector with an offset table doing
// the same work: appending 20,000 nodes, inserting and deleting nodes at
// random places of a 20,000-node outline, and looking nodes up, at 1 and 16
// masters. Compare each Contour* line with its Baseline* line.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "model/outline/contour.h"

namespace {

// Each Fill* call appends all 20,000 nodes, and every insert or delete benchmark starts from an
// outline of this size.
constexpr int32_t kNodes = 20000;
// Edits per timed iteration. Places() also uses this count to bound its positions, so each edit
// stays in range.
constexpr int32_t kEdits = 500;

// Every third node a curve, the rest lines, after one move.
NODE_BUFFER NodeFor(int32_t i, int32_t masters) {
  NODE_BUFFER b;
  // Node 0 is the only move. For example, i = 3 or 6 gives a curve, and i = 4 or 5 gives a line.
  b.node.header = i == 0 ? nMOVE : (i % 3 == 0 ? nCURVE : nLINE);
  // Fills PointCount() points for every master, each point tagged with its node and slot. A curve
  // at 16 masters gets its 3 × 16 = 48 slots filled.
  for (int32_t k = 0; k < b.node.PointCount() * masters; k++) b.points[k] = SHORTPOINT(i, k);
  return b;
}

// The baseline: node bytes in a vector, byte offsets of the nodes in another.
struct Baseline {
  // Every node's byte size comes from this master count, so it must match the count that built the
  // nodes.
  int32_t masters;
  std::vector<uint8_t> bytes;
  std::vector<int32_t> offsets;

  // The new node's offset is the byte length before the append, so offsets stay ascending with no
  // gaps.
  void Add(const NODE* node) {
    const int32_t size = node->Size(masters);
    offsets.push_back(int32_t(bytes.size()));
    const auto* p = reinterpret_cast<const uint8_t*>(node);
    bytes.insert(bytes.end(), p, p + size);
  }
  // i must name an existing node, because its offset becomes the insertion point. Appending at the
  // end is not possible here.
  void Insert(const NODE* node, int32_t i) {
    const int32_t size = node->Size(masters);
    const int32_t at = offsets[size_t(i)];
    const auto* p = reinterpret_cast<const uint8_t*>(node);
    bytes.insert(bytes.begin() + at, p, p + size);
    offsets.insert(offsets.begin() + i, at);
    // Every node after the insertion point moves by the inserted size, which is a linear walk on
    // each insert.
    for (size_t k = size_t(i) + 1; k < offsets.size(); k++) offsets[k] += size;
  }
  void Delete(int32_t i) {
    const int32_t at = offsets[size_t(i)];
    // The size must be read before the bytes are erased, while Get(i) still points at the node.
    const int32_t size = Get(i)->Size(masters);
    bytes.erase(bytes.begin() + at, bytes.begin() + at + size);
    offsets.erase(offsets.begin() + i);
    for (size_t k = size_t(i); k < offsets.size(); k++) offsets[k] -= size;
  }
  // The pointer goes into the byte vector, so any later Add, Insert or Delete can invalidate it.
  const NODE* Get(int32_t i) const {
    return reinterpret_cast<const NODE*>(bytes.data() + offsets[size_t(i)]);
  }
};

std::vector<NODE_BUFFER> Nodes(int32_t masters) {
  std::vector<NODE_BUFFER> nodes;
  for (int32_t i = 0; i < kNodes; i++) nodes.push_back(NodeFor(i, masters));
  return nodes;
}

void FillContour(CONTOUR& c, const std::vector<NODE_BUFFER>& nodes) {
  for (const NODE_BUFFER& n : nodes) c.AddNode(n.Node());
}

void FillBaseline(Baseline& b, const std::vector<NODE_BUFFER>& nodes) {
  for (const NODE_BUFFER& n : nodes) b.Add(n.Node());
}

void ContourAppend(benchmark::State& state) {
  const int32_t masters = int32_t(state.range(0));
  const auto nodes = Nodes(masters);
  for (auto _ : state) {
    // A fresh contour each iteration means the timed work includes every growth of its storage.
    CONTOUR c(masters);
    FillContour(c, nodes);
    benchmark::DoNotOptimize(c.data);
  }
  // The rate is nodes appended per second.
  state.SetItemsProcessed(state.iterations() * kNodes);
}

void BaselineAppend(benchmark::State& state) {
  const int32_t masters = int32_t(state.range(0));
  const auto nodes = Nodes(masters);
  for (auto _ : state) {
    Baseline b{masters, {}, {}};
    FillBaseline(b, nodes);
    benchmark::DoNotOptimize(b.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
}

// Random places, the same sequence for both.
std::vector<int32_t> Places(int32_t seed) {
  std::mt19937 random{uint32_t(seed)};
  std::vector<int32_t> places;
  // Places fall in [0, 19,500). After 499 deletes the outline still has 19,501 nodes, so every
  // delete and insert index stays valid.
  for (int32_t k = 0; k < kEdits; k++) places.push_back(int32_t(random() % uint32_t(kNodes - kEdits)));
  return places;
}

void ContourInsert(benchmark::State& state) {
  const int32_t masters = int32_t(state.range(0));
  const auto nodes = Nodes(masters);
  const auto places = Places(1);
  for (auto _ : state) {
    // The outline is rebuilt untimed each iteration, because the edits change it.
    state.PauseTiming();
    CONTOUR c(masters);
    FillContour(c, nodes);
    // The contour's index is built before timing starts, so only the edits are measured.
    c.BuildIndex();
    state.ResumeTiming();
    // k % 3 + 1 cycles through nodes 1, 2 and 3, which are two lines and a curve. The move at node
    // 0 is never inserted.
    for (int32_t k = 0; k < kEdits; k++) c.InsertNode(nodes[size_t(k % 3 + 1)].Node(), places[size_t(k)]);
    benchmark::DoNotOptimize(c.data);
  }
  state.SetItemsProcessed(state.iterations() * kEdits);
}

void BaselineInsert(benchmark::State& state) {
  const int32_t masters = int32_t(state.range(0));
  const auto nodes = Nodes(masters);
  const auto places = Places(1);
  for (auto _ : state) {
    state.PauseTiming();
    Baseline b{masters, {}, {}};
    FillBaseline(b, nodes);
    // The baseline needs no index step, because Add keeps its offsets current.
    state.ResumeTiming();
    for (int32_t k = 0; k < kEdits; k++) b.Insert(nodes[size_t(k % 3 + 1)].Node(), places[size_t(k)]);
    benchmark::DoNotOptimize(b.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * kEdits);
}

void ContourDelete(benchmark::State& state) {
  const int32_t masters = int32_t(state.range(0));
  const auto nodes = Nodes(masters);
  const auto places = Places(2);
  for (auto _ : state) {
    state.PauseTiming();
    CONTOUR c(masters);
    FillContour(c, nodes);
    c.BuildIndex();
    state.ResumeTiming();
    for (int32_t k = 0; k < kEdits; k++) c.DeleteNode(places[size_t(k)]);
    benchmark::DoNotOptimize(c.data);
  }
  state.SetItemsProcessed(state.iterations() * kEdits);
}

void BaselineDelete(benchmark::State& state) {
  const int32_t masters = int32_t(state.range(0));
  const auto nodes = Nodes(masters);
  const auto places = Places(2);
  for (auto _ : state) {
    state.PauseTiming();
    Baseline b{masters, {}, {}};
    FillBaseline(b, nodes);
    state.ResumeTiming();
    for (int32_t k = 0; k < kEdits; k++) b.Delete(places[size_t(k)]);
    benchmark::DoNotOptimize(b.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * kEdits);
}

std::vector<int32_t> LookupOrder() {
  std::mt19937 random{3};
  std::vector<int32_t> order;
  // Indices fall in [0, 20,000) and may repeat. Seed 3 gives the same order to both lookup
  // benchmarks.
  for (int32_t k = 0; k < kNodes; k++) order.push_back(int32_t(random() % uint32_t(kNodes)));
  return order;
}

void ContourLookup(benchmark::State& state) {
  const int32_t masters = int32_t(state.range(0));
  CONTOUR c(masters);
  FillContour(c, Nodes(masters));
  const auto order = LookupOrder();
  for (auto _ : state) {
    int32_t sum = 0;
    // Summing the headers makes each lookup read its node, and DoNotOptimize keeps the sum from
    // being discarded.
    for (int32_t i : order) sum += c.GetNode(i)->header;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
}

void BaselineLookup(benchmark::State& state) {
  const int32_t masters = int32_t(state.range(0));
  Baseline b{masters, {}, {}};
  FillBaseline(b, Nodes(masters));
  const auto order = LookupOrder();
  for (auto _ : state) {
    int32_t sum = 0;
    for (int32_t i : order) sum += b.Get(i)->header;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
}

}  // namespace

// Each benchmark runs at 1 master and at 16 masters. The larger nodes show how node size changes
// the cost of moving bytes.
BENCHMARK(ContourAppend)->Arg(1)->Arg(16);
BENCHMARK(BaselineAppend)->Arg(1)->Arg(16);
BENCHMARK(ContourInsert)->Arg(1)->Arg(16);
BENCHMARK(BaselineInsert)->Arg(1)->Arg(16);
BENCHMARK(ContourDelete)->Arg(1)->Arg(16);
BENCHMARK(BaselineDelete)->Arg(1)->Arg(16);
BENCHMARK(ContourLookup)->Arg(1)->Arg(16);
BENCHMARK(BaselineLookup)->Arg(1)->Arg(16);

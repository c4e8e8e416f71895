/*
 * Tests CONTOUR, which keeps nodes of different sizes back to back in one byte block (`data`,
 * `used`, `capacity`), together with an optional node index (`indexValid`), a cached pointer to
 * the last node (`lastNode`), an error state that blocks additions, and a flag for whether it owns
 * its block. The parameterised suite runs every edit in `EditCases` on a fresh six-node contour,
 * once with the index built and once with the cache cleared, then checks the ids, the index and
 * cache flags, and `ExpectConsistent`. The other tests cover these areas in turn: lookup order,
 * growth and compaction sizes, bounds checks on runs, edits that read from the contour itself, and
 * how Copy, CopyFromMaster and TakeOver treat masters, grow step, error state and ownership.
 */
#include "model/outline/contour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/model/outline/contour_fixture.h"

using namespace contour_test;

namespace {

using Ids_t = std::vector<int32_t>;

// What an edit is expected to leave of the index and the last-node cache.
enum class Expect { Kept, Dropped, Any };

// One row of the edit table. When `index` or `cache` is Any, the test checks neither outcome for
// that field.
struct EditCase {
  const char* name;
  // Receives the contour under test and the shared second contour. Edits only read from `other`,
  // so one filled copy serves every row.
  std::function<void(CONTOUR&, const CONTOUR& other)> edit;
  Ids_t expected;      // ids after the edit, starting from 10, 11, ..., 15
  Expect index;        // given a valid index before the edit
  Expect cache;        // given a cached last node before the edit
};

// Every kind of edit, starting from six nodes 10..15 of mixed sizes; `other`
// holds 20..24 with the same master count.
std::vector<EditCase> EditCases(int32_t masters) {
  // Lines and curves have different sizes, so inserting both kinds checks that the nodes after the
  // insertion point are shifted by the right number of bytes.
  auto node = [masters](int32_t id) { return MakeNode(masters, nLINE, id, 0); };
  auto curve = [masters](int32_t id) { return MakeNode(masters, nCURVE, id, 0); };
  return {
      {"AddNode", [=](CONTOUR& c, const CONTOUR&) { auto b = node(99); c.AddNode(b.Node()); },
       {10, 11, 12, 13, 14, 15, 99}, Expect::Kept, Expect::Kept},
      {"AddPointNodes", [](CONTOUR& c, const CONTOUR&) {
         // Three one-point headers; the x of each point becomes the id of its node, giving 97, 98
         // and 99.
         const uint16_t headers[] = {nLINE, nOFF, nMOVE};
         const SHORTPOINT points[] = {{97, 1}, {98, 2}, {99, 3}};
         c.AddPointNodes(headers, points, 3);
       },
       {10, 11, 12, 13, 14, 15, 97, 98, 99}, Expect::Kept, Expect::Kept},
      {"InsertNodeFirst", [=](CONTOUR& c, const CONTOUR&) { auto b = curve(99); c.InsertNode(b.Node(), 0); },
       {99, 10, 11, 12, 13, 14, 15}, Expect::Kept, Expect::Kept},
      {"InsertNodeMiddle", [=](CONTOUR& c, const CONTOUR&) { auto b = node(99); c.InsertNode(b.Node(), 3); },
       {10, 11, 12, 99, 13, 14, 15}, Expect::Kept, Expect::Kept},
      {"InsertNodeBeforeLast", [=](CONTOUR& c, const CONTOUR&) { auto b = curve(99); c.InsertNode(b.Node(), 5); },
       {10, 11, 12, 13, 14, 99, 15}, Expect::Kept, Expect::Kept},
      {"InsertNodeAtEnd", [=](CONTOUR& c, const CONTOUR&) { auto b = node(99); c.InsertNode(b.Node(), 6); },
       {10, 11, 12, 13, 14, 15, 99}, Expect::Kept, Expect::Kept},
      {"InsertNodeNegative", [=](CONTOUR& c, const CONTOUR&) { auto b = node(99); c.InsertNode(b.Node(), -4); },
       {99, 10, 11, 12, 13, 14, 15}, Expect::Kept, Expect::Kept},
      {"DeleteNodeFirst", [](CONTOUR& c, const CONTOUR&) { c.DeleteNode(0); },
       {11, 12, 13, 14, 15}, Expect::Kept, Expect::Any},
      {"DeleteNodeMiddle", [](CONTOUR& c, const CONTOUR&) { c.DeleteNode(2); },
       {10, 11, 13, 14, 15}, Expect::Kept, Expect::Any},
      {"DeleteNodeLastButOne", [](CONTOUR& c, const CONTOUR&) { c.DeleteNode(4); },
       {10, 11, 12, 13, 15}, Expect::Kept, Expect::Dropped},
      {"DeleteNodeLast", [](CONTOUR& c, const CONTOUR&) { c.DeleteNode(5); },
       {10, 11, 12, 13, 14}, Expect::Kept, Expect::Dropped},
      {"DeleteNodeMissing", [](CONTOUR& c, const CONTOUR&) { c.DeleteNode(6); c.DeleteNode(-1); },
       {10, 11, 12, 13, 14, 15}, Expect::Kept, Expect::Kept},
      {"RemoveLastNode", [](CONTOUR& c, const CONTOUR&) { c.RemoveLastNode(); },
       {10, 11, 12, 13, 14}, Expect::Kept, Expect::Dropped},
      {"AppendNodes", [](CONTOUR& c, const CONTOUR& o) { c.AppendNodes(&o, 1, 3); },
       {10, 11, 12, 13, 14, 15, 21, 22, 23}, Expect::Kept, Expect::Dropped},
      {"AppendNodesPastEnd", [](CONTOUR& c, const CONTOUR& o) { c.AppendNodes(&o, 3, 10); },
       {10, 11, 12, 13, 14, 15, 23, 24}, Expect::Kept, Expect::Dropped},
      {"AppendOneNode", [](CONTOUR& c, const CONTOUR& o) { c.AppendNodes(&o, 4, 1); },
       {10, 11, 12, 13, 14, 15, 24}, Expect::Kept, Expect::Kept},
      {"InsertNodes", [](CONTOUR& c, const CONTOUR& o) { c.InsertNodes(&o, 2, 0, 2); },
       {10, 11, 20, 21, 12, 13, 14, 15}, Expect::Kept, Expect::Dropped},
      {"InsertNodesFirst", [](CONTOUR& c, const CONTOUR& o) { c.InsertNodes(&o, 0, 3, 5); },
       {23, 24, 10, 11, 12, 13, 14, 15}, Expect::Kept, Expect::Dropped},
      {"InsertNodesAtEnd", [](CONTOUR& c, const CONTOUR& o) { c.InsertNodes(&o, 6, 0, 2); },
       {10, 11, 12, 13, 14, 15, 20, 21}, Expect::Kept, Expect::Dropped},
      {"DeleteNodes", [](CONTOUR& c, const CONTOUR&) { c.DeleteNodes(1, 3); },
       {10, 14, 15}, Expect::Kept, Expect::Dropped},
      {"DeleteNodesPastEnd", [](CONTOUR& c, const CONTOUR&) { c.DeleteNodes(3, 100); },
       {10, 11, 12}, Expect::Kept, Expect::Dropped},
      {"DeleteNodesAll", [](CONTOUR& c, const CONTOUR&) { c.DeleteNodes(0, 6); },
       {}, Expect::Any, Expect::Dropped},
      {"DeleteOneNodeByRun", [](CONTOUR& c, const CONTOUR&) { c.DeleteNodes(5, 1); },
       {10, 11, 12, 13, 14}, Expect::Kept, Expect::Dropped},
      {"Compact", [](CONTOUR& c, const CONTOUR&) { c.Compact(0); },
       {10, 11, 12, 13, 14, 15}, Expect::Kept, Expect::Any},
      {"Copy", [](CONTOUR& c, const CONTOUR& o) { c.Copy(&o); },
       {20, 21, 22, 23, 24}, Expect::Dropped, Expect::Dropped},
      {"CopyFromMasterSameCount", [](CONTOUR& c, const CONTOUR& o) { c.CopyFromMaster(&o, 0); },
       {20, 21, 22, 23, 24}, Expect::Dropped, Expect::Dropped},
      {"Clear", [](CONTOUR& c, const CONTOUR&) { c.Clear(); },
       {}, Expect::Dropped, Expect::Dropped},
      {"TakeOver", [masters](CONTOUR& c, const CONTOUR& o) {
         // TakeOver is given a private copy of `other` rather than `other` itself, so that the
         // shared contour keeps its block for the rows that follow.
         CONTOUR donor(masters);
         donor.Copy(&o);
         c.TakeOver(&donor);
       },
       {20, 21, 22, 23, 24}, Expect::Kept, Expect::Dropped},
  };
}

// Parameterised by master count, which changes how many bytes each node takes.
class ContourEdits : public ::testing::TestWithParam<int32_t> {};

// After every kind of edit the block walks to `used`, a valid index names
// every node, the cached last node is the last node, and GetNode agrees;
// the index and the cache are kept or dropped as the edit promises. Run with
// and without a valid index and cached last node before the edit.
TEST_P(ContourEdits, IndexAndLastNodeCacheStayTrue) {
  const int32_t masters = GetParam();
  // Filled once and shared read-only by every case and both passes.
  CONTOUR other(masters);
  Fill(other, {20, 21, 22, 23, 24});
  for (const EditCase& e : EditCases(masters)) {
    // Pass 0 clears the cache and has no index; pass 1 builds the index first and leaves the cache
    // that Fill set.
    for (int prepared = 0; prepared < 2; prepared++) {
      SCOPED_TRACE(std::string(e.name) + (prepared ? " with index" : " without index"));
      CONTOUR c(masters);
      Fill(c, {10, 11, 12, 13, 14, 15});  // leaves the last node cached
      if (prepared) {
        c.BuildIndex();
        ASSERT_TRUE(c.indexValid);
      } else {
        // Without a cache, there is nothing that a Kept expectation could check.
        c.lastNode = nullptr;
      }
      e.edit(c, other);
      EXPECT_EQ(c.error, 0);
      EXPECT_EQ(Ids(c), e.expected);
      // Kept is only checked when something existed to keep. Dropped is checked on both passes,
      // because an edit must not create the index or the cache either.
      if (prepared && e.index == Expect::Kept) {
        EXPECT_TRUE(c.indexValid);
      }
      if (e.index == Expect::Dropped) {
        EXPECT_FALSE(c.indexValid);
      }
      if (prepared && e.cache == Expect::Kept) {
        EXPECT_NE(c.lastNode, nullptr);
      }
      if (e.cache == Expect::Dropped) {
        EXPECT_EQ(c.lastNode, nullptr);
      }
      ExpectConsistent(c);
    }
  }
}

// With 1 master a line is 6 bytes and a curve 14; with 16 masters both are much larger. This
// exercises offset arithmetic at two scales.
INSTANTIATE_TEST_SUITE_P(Masters, ContourEdits, ::testing::Values(1, 16));

// A run of one-point nodes is the block that adding them one by one makes;
// a run holding a node of another size, or a contour in its error state,
// adds nothing.
TEST(Contour, PointNodeRunsMatchSingleAdds) {
  // For every master count, the block built from one AddPointNodes call must match byte for byte
  // the block built by five AddNode calls.
  for (int32_t masters : {1, 2, 16}) {
    SCOPED_TRACE(masters);
    // nSELECTED is a flag bit and does not change the node's size, so the fourth header still
    // counts as a one-point node.
    const uint16_t headers[] = {nMOVE, nOFF, nLINE, nOFF | nSELECTED, nLINE};
    // Includes the int16 extremes, so that no coordinate is clipped on the way in.
    const SHORTPOINT points[] = {{1, 2}, {-300, 4}, {32767, -32768}, {0, 0}, {5, 6}};
    CONTOUR single(masters), run(masters);
    Fill(single, {10, 11});
    Fill(run, {10, 11});
    for (int32_t k = 0; k < 5; k++) {
      NODE_BUFFER b = Flat(masters, headers[k], points[k].x, points[k].y);
      ASSERT_NE(single.AddNode(b.Node()), nullptr);
    }
    ASSERT_TRUE(run.AddPointNodes(headers, points, 5));
    ASSERT_EQ(run.nodeCount, single.nodeCount);
    ASSERT_EQ(run.used, single.used);
    EXPECT_EQ(std::vector<uint8_t>(run.data, run.data + run.used),
              std::vector<uint8_t>(single.data, single.data + single.used));
    ExpectConsistent(run);

    // nCURVE has more than one point, so the whole run is refused. This is not treated as an
    // error: nodeCount stays the same and `error` stays 0.
    const uint16_t mixed[] = {nLINE, nCURVE};
    EXPECT_FALSE(run.AddPointNodes(mixed, points, 2));
    EXPECT_EQ(run.nodeCount, single.nodeCount);
    EXPECT_EQ(run.error, 0);
    // With the error state forced on, even a run that would otherwise be valid adds nothing.
    run.error = CONTOUR_NO_MEMORY;
    EXPECT_FALSE(run.AddPointNodes(headers, points, 1));
    EXPECT_EQ(run.nodeCount, single.nodeCount);
  }
}

TEST(Contour, ConstructionSetsFields) {
  CONTOUR c(4);
  EXPECT_EQ(c.masterCount, 4);
  EXPECT_EQ(c.nodeCount, 0);
  EXPECT_EQ(c.error, 0);
  EXPECT_EQ(c.data, nullptr);
  EXPECT_EQ(c.lastNode, nullptr);
  EXPECT_FALSE(c.indexValid);
  EXPECT_TRUE(c.ownsData);
  // The grow step is masters * 32 + 8 bytes, here 4 * 32 + 8 = 136.
  EXPECT_EQ(c.growStep, 4u * 32 + 8);
  EXPECT_EQ(c.nodeIndex, nullptr);  // made by the first lookup that needs it
}

TEST(Contour, GetNodeLookupOrder) {
  CONTOUR empty(1);
  // An empty contour returns null for every index, including 0 and negative ones.
  for (int32_t i : {-3, 0, 1}) EXPECT_EQ(empty.GetNode(i), nullptr);

  CONTOUR c(1);
  Fill(c, {10, 11, 12});
  // A negative index is served as the first node, which is the start of the block.
  EXPECT_EQ(c.GetNode(-3), reinterpret_cast<NODE*>(c.data));
  // An index equal to nodeCount is past the end and returns null.
  EXPECT_EQ(c.GetNode(3), nullptr);
  EXPECT_FALSE(c.indexValid) << "the first and the cached last node need no index";
  EXPECT_EQ(c.GetNode(2), c.lastNode);
  EXPECT_FALSE(c.indexValid);
  // Only a lookup that is neither the first node nor the cached last node builds the index.
  EXPECT_EQ(c.GetNode(1)->Points()[0].x, 11);
  EXPECT_TRUE(c.indexValid) << "the first other lookup builds the index";
}

// Removing the only node keeps the allocation and sets `used` to 0. GetNode(0) still returns the
// start of the block.
TEST(Contour, RemovingTheOnlyNodeKeepsTheBlock) {
  CONTOUR c(1);
  Fill(c, {10});
  c.RemoveLastNode();
  EXPECT_EQ(c.nodeCount, 0);
  EXPECT_EQ(c.used, 0u);
  ASSERT_NE(c.data, nullptr);
  EXPECT_EQ(c.GetNode(0), reinterpret_cast<NODE*>(c.data));
  c.DeleteNode(0);  // node 0 of an empty contour is no node
  EXPECT_EQ(c.nodeCount, 0);
  EXPECT_EQ(c.used, 0u);
}

// For 1 master the step is 40. Reserving 180 leaves 80 spare bytes over 100, so Compact(1) shrinks
// the block to 120, the next multiple of 40. Reserving 140 leaves exactly one step spare, so the
// block is kept. Compact(0) always trims to `used`.
TEST(Contour, CompactWithRoundingKeepsOneStepOfSlack) {
  struct Case { int32_t reserved; uint32_t roundedCapacity; };
  for (Case k : {Case{180, 120}, Case{140, 140}}) {
    CONTOUR c(1);
    // ReserveBytes sets the capacity to exactly the requested number of bytes, with no rounding to
    // the step.
    c.ReserveBytes(k.reserved);
    ASSERT_EQ(c.capacity, uint32_t(k.reserved));
    // 2 curves of 14 bytes and 12 lines of 6 bytes: 100 bytes.
    for (int i = 0; i < 14; i++) {
      auto b = MakeNode(1, i == 0 ? nMOVE : (i < 3 ? nCURVE : nLINE), i, 0);
      c.AddNode(b.Node());
    }
    ASSERT_EQ(c.used, 100u);
    ASSERT_EQ(c.capacity, uint32_t(k.reserved));
    c.Compact(1);
    EXPECT_EQ(c.capacity, k.roundedCapacity);
    c.Compact(0);
    EXPECT_EQ(c.capacity, 100u);
    ExpectConsistent(c);
  }
}

// Grow returns 0 when nothing is reallocated (a first allocation, or a request that fits) and 1 on
// reallocation. For 1 master the capacity goes 40, then 80 (one more step), then 200, because a
// request of 3 * 40 bytes is larger than one step and is added whole.
TEST(Contour, GrowthIsLinear) {
  for (int32_t masters : {1, 16}) {
    CONTOUR c(masters);
    const uint32_t step = uint32_t(masters) * 32 + 8;
    EXPECT_EQ(c.Grow(1), 0) << "a first block is allocated, not reallocated";
    EXPECT_EQ(c.capacity, step);
    EXPECT_EQ(c.Grow(step), 0) << "fits";
    // `used` is set by hand to mark the block as full; no nodes are written.
    c.used = step;
    EXPECT_EQ(c.Grow(1), 1) << "reallocated";
    EXPECT_EQ(c.capacity, 2 * step);
    EXPECT_EQ(c.Grow(3 * step), 1);
    EXPECT_EQ(c.capacity, 2 * step + 3 * step) << "a larger request grows by itself";
    // Sets `used` back to 0 before the contour goes out of scope, since no real nodes were ever
    // written.
    c.used = 0;
  }
}

TEST(Contour, ExhaustedMemoryKeepsTheNodesAndBlocksAdditions) {
  CONTOUR c(1);
  Fill(c, {10, 11, 12});
  uint8_t* block = c.data;
  const uint32_t capacity = c.capacity;
  // An allocation that fails returns 0 and sets CONTOUR_NO_MEMORY. The block, its capacity and its
  // nodes all stay as they were.
  EXPECT_EQ(c.Grow(0xffffffffu), 0);
  EXPECT_EQ(c.error, CONTOUR_NO_MEMORY);
  EXPECT_EQ(c.data, block);
  EXPECT_EQ(c.capacity, capacity);
  EXPECT_EQ(Ids(c), (Ids_t{10, 11, 12}));
  c.error = 0;
  // Reserve estimates the byte count from the node count, so INT32_MAX nodes cannot be allocated
  // and the same error results.
  c.Reserve(INT32_MAX);
  EXPECT_EQ(c.error, CONTOUR_NO_MEMORY);
  EXPECT_EQ(Ids(c), (Ids_t{10, 11, 12}));
  ExpectConsistent(c);
}

// While the error state is set, additions and multi-node deletions change
// nothing; single deletions and copies work; clearing it restores additions.
TEST(Contour, ErrorStateBlocksAdditionsUntilCleared) {
  CONTOUR c(1), twoMasters(2), source(1);
  Fill(c, {10, 11, 12, 13});
  Fill(twoMasters, {1, 2});
  Fill(source, {20, 21, 22});
  // Appending from a contour with a different master count sets CONTOUR_MASTERS_DIFFER, which puts
  // the contour into its error state.
  c.AppendNodes(&twoMasters, 0, 2);
  ASSERT_EQ(c.error, CONTOUR_MASTERS_DIFFER);

  auto b = MakeNode(1, nLINE, 99, 0);
  EXPECT_EQ(c.AddNode(b.Node()), nullptr);
  EXPECT_EQ(c.InsertNode(b.Node(), 1), nullptr);
  EXPECT_EQ(c.InsertNode(b.Node(), 10), nullptr);
  // None of these four calls changes anything, including the one-node append and the multi-node
  // deletion.
  c.AppendNodes(&source, 0, 2);
  c.AppendNodes(&source, 0, 1);
  c.InsertNodes(&source, 1, 0, 2);
  c.DeleteNodes(0, 2);
  EXPECT_EQ(Ids(c), (Ids_t{10, 11, 12, 13}));
  ExpectConsistent(c);

  // A deletion run of one node counts as a single deletion and still works: 13 is removed, then 10
  // with DeleteNode(0), then 12 as the last node, leaving only 11.
  c.DeleteNodes(3, 1);
  c.DeleteNode(0);
  c.RemoveLastNode();
  EXPECT_EQ(Ids(c), (Ids_t{11}));
  ExpectConsistent(c);

  c.error = 0;
  EXPECT_NE(c.AddNode(b.Node()), nullptr);
  EXPECT_EQ(Ids(c), (Ids_t{11, 99}));

  // Copy overwrites the nodes even while an error is set.
  c.error = CONTOUR_MISSING_NODE;
  c.Copy(&source);
  EXPECT_EQ(Ids(c), (Ids_t{20, 21, 22}));
  EXPECT_EQ(c.error, CONTOUR_MISSING_NODE) << "copying leaves the error state alone";
}

TEST(Contour, RunOperationsReportMissingNodesAndChangeNothing) {
  CONTOUR c(1), source(1), emptySource(1);
  Fill(c, {10, 11});
  Fill(source, {20, 21, 22, 23, 24});
  struct Case { const char* name; std::function<void()> run; int32_t error; };
  // A run must start at an existing node of its source. A count that reaches past the end is
  // clamped in other tests, but a first index at or past nodeCount, or below 0, sets
  // CONTOUR_MISSING_NODE. A null source and a count of zero or less are silently ignored.
  const std::vector<Case> cases = {
      {"append past end", [&] { c.AppendNodes(&source, 5, 2); }, CONTOUR_MISSING_NODE},
      {"append one past end", [&] { c.AppendNodes(&source, 5, 1); }, CONTOUR_MISSING_NODE},
      {"append negative first", [&] { c.AppendNodes(&source, -1, 3); }, CONTOUR_MISSING_NODE},
      {"append from empty", [&] { c.AppendNodes(&emptySource, 0, 2); }, CONTOUR_MISSING_NODE},
      {"insert past end", [&] { c.InsertNodes(&source, 0, 7, 2); }, CONTOUR_MISSING_NODE},
      {"delete past end", [&] { c.DeleteNodes(2, 3); }, CONTOUR_MISSING_NODE},
      {"delete negative", [&] { c.DeleteNodes(-1, 3); }, CONTOUR_MISSING_NODE},
      {"null source", [&] { c.AppendNodes(nullptr, 0, 2); c.InsertNodes(nullptr, 0, 0, 2); }, 0},
      {"empty run", [&] { c.AppendNodes(&source, 0, 0); c.DeleteNodes(0, -2); }, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Clears the error before each case, so that each case reports only its own outcome.
    c.error = 0;
    k.run();
    EXPECT_EQ(c.error, k.error);
    EXPECT_EQ(Ids(c), (Ids_t{10, 11}));
    ExpectConsistent(c);
  }
}

TEST(Contour, EdgeCasesOfRuns) {
  CONTOUR c(1), source(1);
  Fill(source, {20, 21, 22, 23, 24});
  Fill(c, {10});
  // The count of 10 is clamped to the three nodes from index 2 to the end.
  c.AppendNodes(&source, 2, 10);
  EXPECT_EQ(Ids(c), (Ids_t{10, 22, 23, 24}));

  CONTOUR six(1);
  Fill(six, {0, 1, 2, 3, 4, 5});
  six.DeleteNodes(3, 100);
  EXPECT_EQ(Ids(six), (Ids_t{0, 1, 2}));
}

// An empty contour takes a run whole; its last node is then the run's last.
TEST(Contour, AppendingARunToAnEmptyContourCachesNoStaleLastNode) {
  CONTOUR c(1), source(1);
  Fill(source, {20, 21, 22});
  // Reserving 400 bytes means the block never moves during the append, so a wrong `lastNode` could
  // not be hidden by a reallocation.
  c.ReserveBytes(400);  // no reallocation while appending
  c.AppendNodes(&source, 0, 3);
  EXPECT_EQ(Ids(c), (Ids_t{20, 21, 22}));
  // Index 2 is the last node, so this lookup is answered from the cache, which must point at the
  // run's last node.
  EXPECT_EQ(c.GetNode(2)->Points()[0].x, 22);
  ExpectConsistent(c);
}

TEST(Contour, DeletingTheLastNodeOfMixedSizesFindsTheNewLast) {
  CONTOUR c(2);
  Fill(c, {10, 11, 12});  // move, curve, line
  // The new last node is a curve, larger than the line that was removed, so the cache must point
  // at the start of the curve.
  c.DeleteNode(2);
  const NODE* last = c.GetNode(c.nodeCount - 1);
  EXPECT_TRUE(last->IsType(nCURVE));
  EXPECT_EQ(last->Points()[0].x, 11);
}

TEST(Contour, InsertNodeBeforeFirstMovesTheCachedLastNode) {
  CONTOUR c(1);
  Fill(c, {10, 11});
  ASSERT_NE(c.lastNode, nullptr);
  auto b = MakeNode(1, nCURVE, 99, 0);
  // Inserting at 0 shifts every existing byte up. The cached last node must move with them and
  // still name node 11.
  NODE* added = c.InsertNode(b.Node(), 0);
  EXPECT_EQ(added, reinterpret_cast<NODE*>(c.data));
  ASSERT_NE(c.lastNode, nullptr);
  EXPECT_EQ(c.lastNode->Points()[0].x, 11);
  auto e = MakeNode(1, nLINE, 98, 0);
  // Inserting at index nodeCount appends the node.
  c.InsertNode(e.Node(), c.nodeCount);
  EXPECT_EQ(Ids(c), (Ids_t{99, 10, 11, 98}));
  ExpectConsistent(c);
}

// A node taken from the contour itself is copied before the block moves.
TEST(Contour, AddingOrInsertingOwnNodesAndRuns) {
  CONTOUR c(16);
  Fill(c, {10, 11, 12});
  // After Compact(0) the next addition must reallocate, so the source pointer taken with GetNode
  // points into the old block.
  c.Compact(0);  // no spare room: the next addition reallocates
  c.AddNode(c.GetNode(1));
  c.Compact(0);
  c.InsertNode(c.GetNode(3), 0);
  EXPECT_EQ(Ids(c), (Ids_t{11, 10, 11, 12, 11}));
  // Inserts this contour's own nodes 2 and 3 (ids 11 and 12) at index 1: {11, 10, 11, 12, 11}
  // becomes {11, 11, 12, 10, 11, 12, 11}.
  c.InsertNodes(&c, 1, 2, 2);
  EXPECT_EQ(Ids(c), (Ids_t{11, 11, 12, 10, 11, 12, 11}));
  c.AppendNodes(&c, 0, 3);
  EXPECT_EQ(Ids(c), (Ids_t{11, 11, 12, 10, 11, 12, 11, 11, 11, 12}));
  EXPECT_EQ(c.error, 0);
  ExpectConsistent(c);
}

// Copy takes the source's master count and bytes. The grow step stays at the 1-master value, 1 *
// 32 + 8 = 40, and the error state is unchanged.
TEST(Contour, CopyTakesMastersButKeepsStepAndError) {
  CONTOUR four(4), one(1);
  Fill(four, {10, 11, 12});
  one.error = CONTOUR_MISSING_NODE;
  one.Copy(&four);
  EXPECT_EQ(one.masterCount, 4);
  EXPECT_EQ(one.nodeCount, 3);
  EXPECT_EQ(one.growStep, 40u);
  EXPECT_EQ(one.error, CONTOUR_MISSING_NODE);
  EXPECT_EQ(std::vector<uint8_t>(one.data, one.data + one.used),
            std::vector<uint8_t>(four.data, four.data + four.used));
}

TEST(Contour, CopyFromMasterSpreadsOneMasterOverAll) {
  CONTOUR two(2), four(4);
  Fill(two, {10, 11, 12});
  // Flag bits set here must be carried over unchanged in the copied header.
  two.GetNode(1)->header |= nSELECTED | nSMOOTH;
  four.CopyFromMaster(&two, 1);
  ASSERT_EQ(four.nodeCount, 3);
  EXPECT_EQ(four.masterCount, 4);
  for (int32_t i = 0; i < 3; i++) {
    const NODE* s = two.GetNode(i);
    const NODE* d = four.GetNode(i);
    EXPECT_EQ(d->header, s->header);
    for (int32_t j = 0; j < s->PointCount(); j++)
      for (int32_t m = 0; m < 4; m++) EXPECT_EQ(d->Point(4, j, m), s->Point(2, j, 1));
  }
  // A null source leaves the contour unchanged.
  four.CopyFromMaster(nullptr, 0);
  EXPECT_EQ(four.nodeCount, 3);
}

TEST(Contour, TakeOverLeavesTheDonorNothingToRelease) {
  CONTOUR receiver(1);
  Fill(receiver, {1});
  receiver.BuildIndex();
  auto donor = std::make_unique<CONTOUR>(2);
  Fill(*donor, {20, 21, 22});
  uint8_t* block = donor->data;
  receiver.TakeOver(donor.get());
  EXPECT_EQ(receiver.data, block);
  EXPECT_EQ(receiver.masterCount, 2);
  // The receiver ends with a valid index for the nodes it took over, while the donor's index is
  // marked invalid.
  EXPECT_TRUE(receiver.indexValid);
  EXPECT_FALSE(donor->ownsData);
  EXPECT_FALSE(donor->indexValid);
  EXPECT_EQ(donor->data, nullptr) << "the donor forgets the block";
  EXPECT_EQ(donor->nodeCount, 0);
  donor.reset();  // must release nothing (ASan catches a double free)
  EXPECT_EQ(Ids(receiver), (Ids_t{20, 21, 22}));
  ExpectConsistent(receiver);

  CONTOUR plain(1);
  Fill(plain, {5});
  // TakeOver from null empties the receiver and leaves it with no block.
  plain.TakeOver(nullptr);
  EXPECT_EQ(plain.nodeCount, 0);
  EXPECT_EQ(plain.data, nullptr);
}

// A donor that is edited after its block was taken starts a block of its
// own instead of shifting the nodes it gave away.
TEST(Contour, DonorEditedAfterTakeOverKeepsItsHandsOffTheBlock) {
  CONTOUR receiver(1);
  CONTOUR donor(1);
  Fill(donor, {20, 21});
  receiver.TakeOver(&donor);
  // The donor is already empty here, so both deletions do nothing. The AddNode that follows
  // allocates a new block that the donor owns.
  donor.DeleteNode(0);
  donor.DeleteNodes(0, 2);
  auto b = MakeNode(1, nMOVE, 22, 0);
  donor.AddNode(b.Node());
  EXPECT_NE(donor.data, receiver.data);
  EXPECT_TRUE(donor.ownsData);
  EXPECT_EQ(Ids(donor), (Ids_t{22}));
  EXPECT_EQ(Ids(receiver), (Ids_t{20, 21}));
}

TEST(Contour, ReserveEstimatesFourteenBytesPerNodeAndMaster) {
  CONTOUR c(2);
  c.Reserve(10);
  // The estimate is 10 nodes * 2 masters * 14 bytes = 280.
  EXPECT_EQ(c.capacity, 280u);
  // SetGrowStep returns the previous step, 2 * 32 + 8 = 72, and stores the new one.
  EXPECT_EQ(c.SetGrowStep(100), 2 * 32 + 8);
  EXPECT_EQ(c.growStep, 100u);
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>

#include "model/containers/owned_ptr_array.h"

namespace {

int g_live = 0;

// A record that counts how many of it exist; copying can be made to fail.
struct Counted {
  static inline int copiesLeft = 1000;
  int value;
  explicit Counted(int v) : value(v) { ++g_live; }
  Counted(const Counted& other) : value(other.value) {
    if (copiesLeft-- <= 0) throw 7;
    ++g_live;
  }
  ~Counted() { --g_live; }
};

TEST(OwnedPtrArray, EveryRecordIsDeletedOnceWhateverReleasesIt) {
  g_live = 0;
  {
    OWNED_PTR_ARRAY<Counted> a(0, 2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Adopt(std::make_unique<Counted>(i)), i);
    EXPECT_EQ(g_live, 5);
    a.Replace(1, std::make_unique<Counted>(10));
    EXPECT_EQ(g_live, 5);
    EXPECT_EQ(a.data[1]->value, 10);

    OWNED_PTR_ARRAY<Counted> b(0, 2);
    b.AssignCopies(a);
    EXPECT_EQ(g_live, 10);
    EXPECT_NE(b.data[0], a.data[0]);  // copies, not shared records
    a.Clear();
    EXPECT_EQ(g_live, 5);
    EXPECT_EQ(b.data[4]->value, 4);
  }
  EXPECT_EQ(g_live, 0);  // the destructor released b's records
}

TEST(OwnedPtrArray, ACopyThatFailsHalfwayLeaksNothing) {
  g_live = 0;
  {
    OWNED_PTR_ARRAY<Counted> source(0, 4);
    for (int i = 0; i < 4; ++i) source.Adopt(std::make_unique<Counted>(i));
    OWNED_PTR_ARRAY<Counted> target(0, 4);
    target.Adopt(std::make_unique<Counted>(99));
    Counted::copiesLeft = 2;
    EXPECT_THROW(target.AssignCopies(source), int);
    Counted::copiesLeft = 1000;
    EXPECT_EQ(target.count, 2);  // the records copied before the failure
    EXPECT_EQ(g_live, 6);
  }
  EXPECT_EQ(g_live, 0);
}

}  // namespace

// Orders instructions that each move one point and may depend on the final
// place of one or two other points, so that each comes after the ones that
// place the points it depends on. Owners derive from it, add instructions,
// call Sort and collect the order through OnEmit; a point met again while
// its own dependencies are followed is a loop, reported through OnCycle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct INSTRUCTION {
  int32_t value;       // what the owner wants back
  int32_t kind;        // orders the instructions of one point (0 first)
  int32_t firstRef;    // point that must be placed first, or -1
  int32_t secondRef;   // second such point, or -1
  int32_t state;       // 0 not handled, 1 being followed, 2 emitted
};

class CTTInstructionSorter {
 public:
  explicit CTTInstructionSorter(int32_t points);
  virtual ~CTTInstructionSorter() = default;
  CTTInstructionSorter(const CTTInstructionSorter&) = delete;
  CTTInstructionSorter& operator=(const CTTInstructionSorter&) = delete;

  virtual void OnCycle(int32_t /*point*/) {}
  virtual void OnEmit(const INSTRUCTION& /*instruction*/) {}

  // A point outside 0 .. points - 1 registers nothing.
  void AddPointInstruction(int32_t value, int32_t p);
  void AddLinkInstruction(int32_t value, int32_t p, int32_t a, int32_t b);
  void AddSingleRefInstruction(int32_t value, int32_t p, int32_t a);
  void AddSharedInstruction(int32_t value, int32_t a, int32_t b);
  void Register(int32_t point, int32_t instruction);
  void SortPoint(int32_t p);
  void Sort();

  static int32_t IntMax(int32_t a, int32_t b) { return a > b ? a : b; }
  static int32_t IntMin(int32_t a, int32_t b) { return a < b ? a : b; }
  static int16_t Abs16(int16_t v) { return int16_t(v < 0 ? -v : v); }
  static void SwapInts(int32_t& a, int32_t& b) {
    const int32_t t = a;
    a = b;
    b = t;
  }

 protected:
  struct POINT_LIST {
    std::vector<int32_t> items;  // instruction indexes ordered by kind
    int32_t visiting = 0;
  };
  int32_t count_;
  std::vector<INSTRUCTION> instructions_;
  std::vector<POINT_LIST> lists_;

 private:
  int32_t Append(int32_t value, int32_t kind, int32_t a, int32_t b);
};

// ENCODING_SLOTS: an encoding's slots by glyph name, as names mode places
// glyphs (a name's slot is the first slot holding it). It keeps its own copy
// of the names, so it stays valid while the encoding changes, and tells
// whether an encoding still holds the same names.
// GLYPH_SLOTS: the slots of a font's glyphs learnt before its names-mode
// map is made (the open route learns each as the reader completes the
// glyph, while its record is in the cache), so that the map need not visit
// the records again: most glyphs have no slot, and only those that have one
// are kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/text/name_slots.h"

class ENCODING;

class ENCODING_SLOTS {
 public:
  ENCODING_SLOTS() = default;
  ENCODING_SLOTS(const ENCODING_SLOTS&) = delete;
  ENCODING_SLOTS& operator=(const ENCODING_SLOTS&) = delete;

  void Assign(const ENCODING& encoding);
  bool IsSet() const { return set_; }
  // The slot of the name, -1 when no slot holds it. Most glyph names name
  // no slot: a name no slot name shares its first two bytes with is not
  // looked up at all.
  int32_t Find(const char* name) const { return MayHold(name) ? FindOfShape(name) : -1; }
  // False when the name is sure to have no slot.
  bool MayHold(const char* name) const {
    return name == nullptr || name[0] == 0 || !set_ || shapes_[Shape(name, 1)] != 0;
  }
  // The encoding holds the names these slots were made from, slot by slot.
  bool Holds(const ENCODING& encoding) const;

 private:
  // A name's shape: its first two bytes (the first twice for an empty name).
  static size_t Shape(const char* name, size_t length) {
    return (size_t(uint8_t(name[0])) * 31 + uint8_t(name[length > 0 ? 1 : 0])) & 1023;
  }
  int32_t FindOfShape(const char* name) const;

  std::string text_;             // the names, each ended by a zero byte
  std::vector<int32_t> starts_;  // per slot, where its name begins in text_; -1 for none
  NAME_SLOTS slots_;             // over text_
  // Per shape (a name's first two bytes), a bit per name length (mod 64)
  // that some slot name of that shape has.
  std::vector<uint64_t> shapes_;
  bool set_ = false;
};

struct GLYPH_SLOTS {
  // The glyph is looked at again when the map is made.
  static constexpr int32_t kAsk = -2;
  struct FOUND {
    int32_t glyph;
    int32_t slot;  // or kAsk
  };
  ENCODING_SLOTS encoding;  // the slots found, made from the encoding at the first glyph
  // In glyph order, the glyphs learnt that have a slot or are left to the
  // map; every other glyph learnt has none.
  std::vector<FOUND> found;
  int32_t learnt = 0;   // glyphs learnt
  bool lost = false;    // a glyph came without an encoding: nothing holds

  // Learns the slot of the glyph at `index` named `name`, the glyphs coming
  // in index order, in the encoding current now. A glyph whose name the map
  // replaces is left to the map.
  void Learn(const ENCODING* current, int32_t index, const char* name) {
    if (!LearnUsual(current, name)) LearnSlot(current, index, name);
  }
  // Learns the usual glyph, whose name needs no replacing and shares its
  // first two bytes with no slot name: it has no slot. False, with nothing
  // learnt, for any other.
  bool LearnUsual(const ENCODING* current, const char* name) {
    if (current == nullptr || !encoding.IsSet() || NeedsCellName(name) || encoding.MayHold(name)) return false;
    learnt++;
    return true;
  }

  // Learn's other cases: the first glyph, a glyph left to the map, one
  // that may have a slot.
  void LearnSlot(const ENCODING* current, int32_t index, const char* name);

  // The map gives a glyph of this name the name "_<index>" instead: none,
  // empty or "null".
  static bool NeedsCellName(const char* name) {
    // "null" compared byte by byte: no call on the way of most names.
    return name == nullptr || name[0] == 0 ||
           (name[0] == 'n' && name[1] == 'u' && name[2] == 'l' && name[3] == 'l' && name[4] == 0);
  }
};

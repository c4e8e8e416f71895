// Hand-made 'mort' and 'morx' tables for the morph reader and conversion
// tests: chains of feature entries and subtables, noncontextual lookups and
// ligature state machines laid out byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morph_test {

struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint32_t v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  Bytes& u16(uint32_t v) { return u8(v >> 8).u8(v); }
  Bytes& u32(uint32_t v) { return u16(v >> 16).u16(v); }
  Bytes& add(const Bytes& o) {
    b.insert(b.end(), o.b.begin(), o.b.end());
    return *this;
  }
  uint32_t size() const { return uint32_t(b.size()); }
  void Pad(uint32_t n) {
    while (b.size() < n) b.push_back(0);
  }
};

struct Feature {
  uint16_t type, selector;
  uint32_t enable, disable;
};

struct Subtable {
  uint32_t coverage;  // 'mort': 16-bit coverage; 'morx': 32-bit
  uint32_t flags;     // sub-feature flags
  Bytes data;
};

// A chain; extra bytes beyond what it needs are declared in its length.
inline Bytes Chain(bool morx, uint32_t defaultFlags, const std::vector<Feature>& features,
                   const std::vector<Subtable>& subtables, uint32_t extra = 0) {
  Bytes body;
  for (const Feature& f : features) body.u16(f.type).u16(f.selector).u32(f.enable).u32(f.disable);
  for (const Subtable& s : subtables) {
    if (morx) body.u32(12 + s.data.size()).u32(s.coverage).u32(s.flags).add(s.data);
    else body.u16(8 + s.data.size()).u16(s.coverage).u32(s.flags).add(s.data);
  }
  body.Pad(body.size() + extra);
  Bytes chain;
  const uint32_t header = morx ? 16 : 12;
  chain.u32(defaultFlags).u32(header + body.size());
  if (morx) chain.u32(uint32_t(features.size())).u32(uint32_t(subtables.size()));
  else chain.u16(uint32_t(features.size())).u16(uint32_t(subtables.size()));
  return chain.add(body);
}

inline Bytes Table(bool morx, const std::vector<Bytes>& chains) {
  Bytes t;
  t.u32(morx ? 0x00020000 : 0x00010000).u32(uint32_t(chains.size()));
  for (const Bytes& c : chains) t.add(c);
  return t;
}

// A format 6 lookup (single table) of glyph -> value, with the terminator.
inline Bytes Lookup6(const std::vector<std::pair<uint16_t, uint16_t>>& pairs) {
  Bytes l;
  l.u16(6).u16(4).u16(uint32_t(pairs.size()) + 1).u16(0).u16(0).u16(0);
  for (const auto& p : pairs) l.u16(p.first).u16(p.second);
  l.u16(0xFFFF).u16(0);
  return l;
}

// A ligature machine. Entries name the state they lead to, whether they
// push the glyph, and their action: the component offsets of an action
// list (last one marked), or none.
struct Entry {
  uint16_t state;
  bool set;
  std::vector<int32_t> actions;  // one per component consumed, the current one first
};

struct Machine {
  uint16_t firstGlyph;
  std::vector<uint8_t> glyphClasses;       // from firstGlyph on
  uint32_t classCount;                     // at least 4
  std::vector<std::vector<uint16_t>> rows;  // per state, an entry index per class
  std::vector<Entry> entries;
  std::vector<uint16_t> components;        // component table values
  std::vector<uint16_t> ligatures;         // ligature table
};

// The 'mort' form: 16-bit header of seven offsets from its start, class
// bytes, row bytes, entries with the new state as a byte offset and the
// action list offset in the flags, component values added as byte offsets.
inline Bytes MortLigature(const Machine& m) {
  const uint32_t header = 14;
  const uint32_t classTable = header;
  const uint32_t stateArray = classTable + 4 + uint32_t(m.glyphClasses.size());
  const uint32_t entryTable = stateArray + uint32_t(m.rows.size()) * m.classCount;
  const uint32_t actions = entryTable + 4 * uint32_t(m.entries.size());
  uint32_t actionCount = 0;
  for (const Entry& e : m.entries) actionCount += uint32_t(e.actions.size());
  uint32_t componentTable = actions + 4 * actionCount;
  componentTable += componentTable & 1;
  const uint32_t ligatureTable = componentTable + 2 * uint32_t(m.components.size());
  Bytes d;
  d.u16(m.classCount).u16(classTable).u16(stateArray).u16(entryTable).u16(actions).u16(componentTable).u16(ligatureTable);
  d.u16(m.firstGlyph).u16(uint32_t(m.glyphClasses.size()));
  for (uint8_t c : m.glyphClasses) d.u8(c);
  for (const auto& row : m.rows)
    for (uint32_t k = 0; k < m.classCount; k++) d.u8(k < row.size() ? row[k] : 0);
  uint32_t nextAction = actions;
  for (const Entry& e : m.entries) {
    const uint32_t actionOffset = e.actions.empty() ? 0 : nextAction;
    nextAction += 4 * uint32_t(e.actions.size());
    d.u16(stateArray + e.state * m.classCount).u16((e.set ? 0x8000 : 0) | actionOffset);
  }
  for (const Entry& e : m.entries)
    for (size_t i = 0; i < e.actions.size(); i++)
      d.u32((i + 1 == e.actions.size() ? 0x80000000u : 0) | (uint32_t(e.actions[i]) & 0x3FFFFFFF));
  d.Pad(componentTable);
  for (uint16_t c : m.components) d.u16(c);
  for (uint16_t l : m.ligatures) d.u16(l);
  return d;
}

// The 'morx' form: 32-bit header, a format 8 class lookup, 16-bit rows,
// 6-byte entries with an action index; component values index the
// ligature table.
inline Bytes MorxLigature(const Machine& m) {
  const uint32_t header = 28;
  const uint32_t classTable = header;
  const uint32_t stateArray = classTable + 6 + 2 * uint32_t(m.glyphClasses.size());
  const uint32_t entryTable = stateArray + 2 * uint32_t(m.rows.size()) * m.classCount;
  const uint32_t actions = entryTable + 6 * uint32_t(m.entries.size());
  uint32_t actionCount = 0;
  for (const Entry& e : m.entries) actionCount += uint32_t(e.actions.size());
  const uint32_t componentTable = actions + 4 * actionCount;
  const uint32_t ligatureTable = componentTable + 2 * uint32_t(m.components.size());
  Bytes d;
  d.u32(m.classCount).u32(classTable).u32(stateArray).u32(entryTable).u32(actions).u32(componentTable).u32(ligatureTable);
  d.u16(8).u16(m.firstGlyph).u16(uint32_t(m.glyphClasses.size()));
  for (uint8_t c : m.glyphClasses) d.u16(c);
  for (const auto& row : m.rows)
    for (uint32_t k = 0; k < m.classCount; k++) d.u16(k < row.size() ? row[k] : 0);
  uint32_t nextAction = 0;
  for (const Entry& e : m.entries) {
    d.u16(e.state).u16((e.set ? 0x8000 : 0) | (e.actions.empty() ? 0 : 0x2000)).u16(e.actions.empty() ? 0 : nextAction);
    nextAction += uint32_t(e.actions.size());
  }
  for (const Entry& e : m.entries)
    for (size_t i = 0; i < e.actions.size(); i++)
      d.u32((i + 1 == e.actions.size() ? 0x80000000u : 0) | (uint32_t(e.actions[i]) & 0x3FFFFFFF));
  for (uint16_t c : m.components) d.u16(c);
  for (uint16_t l : m.ligatures) d.u16(l);
  return d;
}

// Glyphs 3 (A) and 4 (B) of classes 4 and 5: A leads from state 0 to 1
// pushing it, B from state 1 back to 0 pushing it and acting on both; the
// ligature is glyph 5. In 'mort' the component values are byte offsets
// into the data; in 'morx' indexes of the ligature table.
inline Machine TwoGlyphLigature(bool morx) {
  Machine m;
  m.firstGlyph = 3;
  m.glyphClasses = {4, 5};
  m.classCount = 6;
  m.rows = {{0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 2}};
  m.entries = {{0, false, {}}, {1, true, {}}, {0, true, {}}};
  m.components = {0, 0};  // A's value, B's value
  m.ligatures = {5};
  // B is consumed first (component 1), then A (component 0).
  if (morx) {
    m.entries[2].actions = {1 - 4, 0 - 3};
  } else {
    m.entries[2].actions = {0, 0};  // set once the layout is known
    const Bytes probe = MortLigature(m);
    const uint32_t componentTable = uint32_t(probe.b[10] << 8 | probe.b[11]);
    const uint32_t ligatureTable = uint32_t(probe.b[12] << 8 | probe.b[13]);
    m.entries[2].actions = {int32_t(componentTable / 2 + 1) - 4, int32_t(componentTable / 2) - 3};
    m.components = {uint16_t(ligatureTable), 0};
  }
  return m;
}

}  // namespace morph_test

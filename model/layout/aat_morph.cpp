// Reading 'mort' and 'morx' tables, walking their noncontextual subtables
// and exploring their ligature state machines.
#include "model/layout/aat_morph.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/aat_feature_map.h"

namespace {

// Reads a big-endian 16-bit value from two bytes, which the caller must have checked exist; bytes
// 0x01 0x02 give 0x0102, 258.
uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats printf-style into a 512-byte buffer; vsnprintf cuts longer text short and always ends it
// with a terminator. The attribute above lets the compiler check the arguments against the format.
std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// The dump handlers: a readable text of what the walk finds.
void DumpPair(uint16_t glyph, uint16_t substitute, void* context) {
  // The context these handlers receive is the CMORPH whose constructor installed them.
  const auto* table = static_cast<const CMORPH*>(context);
  table->Dump(Format(" %i(%s) => %i(%s)\n", glyph, table->GetGlyphName(glyph).c_str(), substitute,
                     table->GetGlyphName(substitute).c_str()));
}

void DumpLigature(const uint16_t* components, uint16_t ligature, void* context) {
  const auto* table = static_cast<const CMORPH*>(context);
  std::string line;
  // The component list ends at its first 0, which Report writes after the last component.
  for (int i = 0; components[i] != 0; i++)
    line += Format("%i(%s) ", components[i], table->GetGlyphName(components[i]).c_str());
  line += Format("=> %i(%s)\n", ligature, table->GetGlyphName(ligature).c_str());
  table->Dump(line);
}

void DumpPartialLigature(const uint16_t* components, const uint8_t* marks, uint16_t ligature, void* context) {
  const auto* table = static_cast<const CMORPH*>(context);
  std::string line;
  for (int i = 0; components[i] != 0; i++)
    line += Format("%i(%s%s) ", components[i], table->GetGlyphName(components[i]).c_str(), marks[i] ? "'" : "");
  line += Format("=> %i(%s)\n", ligature, table->GetGlyphName(ligature).c_str());
  table->Dump(line);
}

// Answering 0 lets Process walk the subtable, since it skips a subtable whose start handler
// answers nonzero.
int32_t DumpSubtableStart(uint16_t, uint16_t, uint32_t, int32_t, void*) { return 0; }
void DumpSubtableEnd(void*) {}
void DumpCut(void* context) {
  static_cast<const CMORPH*>(context)->Dump("Exploration cut: its work budget ran out\n");
}

}  // namespace

// Answers 0 without a font.
int32_t MorphFontGlyphCount(const FONT* font) { return font != nullptr ? font->GlyphCount() : 0; }

// ---- Chain features and subtables ----

int32_t CMORPH_CHAIN_FEATURE::Read(const uint8_t* bytes) {
  // Reads one 12-byte feature record: 16-bit type and selector, then 32-bit enable and disable
  // flags. The caller checks that 12 bytes are there, and the return value is how far it moves on.
  type = Be16(bytes);
  selector = Be16(bytes + 2);
  enable_flags = Be32(bytes + 4);
  disable_flags = Be32(bytes + 8);
  return 12;
}

// Both accessors answer 0 when Has rejects the range, so a stored zero and a field outside the
// data look the same to callers.
uint16_t CMORPH_CHAIN_SUBTABLE::U16(uint64_t at) const { return Has(at, 2) ? Be16(data.data() + at) : 0; }
uint32_t CMORPH_CHAIN_SUBTABLE::U32(uint64_t at) const { return Has(at, 4) ? Be32(data.data() + at) : 0; }

bool CMORPH_CHAIN_SUBTABLE::HasContent() const {
  // Only a ligature subtable (type 2) with ligatures or a noncontextual subtable (type 4) with
  // pairs counts as having content; every other type never does.
  return (Type() == 2 && !ligatures.empty()) || (Type() == 4 && !pairs.empty());
}

int32_t CMORPH_CHAIN_SUBTABLE::AddPair(uint16_t glyph, uint16_t substitute) {
  // On any other type nothing is added and the type number is answered instead of a count.
  if (Type() != 4) return int32_t(Type());
  pairs.push_back({glyph, substitute});
  return int32_t(pairs.size());
}

int32_t CMORPH_CHAIN_SUBTABLE::AddLigature(const uint16_t* components, uint16_t ligature) {
  if (Type() != 2) return int32_t(Type());
  stLigature record{0, {}, ligature};
  // Copies the components up to the first 0, at most 16 of them; a null list gives a ligature with
  // no components.
  for (int i = 0; components != nullptr && components[i] != 0 && i < 16; i++) record.components.push_back(components[i]);
  record.count = uint16_t(record.components.size());
  ligatures.push_back(std::move(record));
  return int32_t(ligatures.size());
}

int32_t CMORT_CHAIN_SUBTABLE::Read(const uint8_t* bytes, uint32_t available) {
  // The header is checked against the bytes available before anything is
  // copied from them.
  if (available < 8) return -1;
  // The 'mort' subtable header is 8 bytes: 16-bit length, 16-bit coverage, 32-bit feature flags.
  // The length covers the header and must leave a nonempty body inside the bytes available.
  const uint16_t length = Be16(bytes);
  const uint16_t cover = Be16(bytes + 2);
  if (length > available || length <= 8) return -1;
  std::memcpy(header, bytes, std::min<size_t>(sizeof header, length));
  sub_feature_flags = Be32(bytes + 4);
  // Repacks the coverage so its top three bits sit at bits 29 to 31 and the type stays in the low
  // nibble, like 'morx' coverage: 0x4002 becomes 0x40000002, so the 0x40000000 test in
  // CMORPH_CHAIN::Process serves both tables.
  coverage = uint32_t(cover & 0xE000) << 16 | (cover & 0x000F);
  data.assign(bytes + 8, bytes + length);
  return length;
}

// The 'morx' subtable header is 12 bytes of 32-bit length, coverage and feature flags. The length
// is capped at INT32_MAX so it fits the answer, which is how many bytes the chain moves on.
int32_t CMORX_CHAIN_SUBTABLE::Read(const uint8_t* bytes, uint32_t available) {
  if (available < 12) return -1;
  const uint32_t length = Be32(bytes);
  if (length > available || length <= 12 || length > uint32_t(INT32_MAX)) return -1;
  std::memcpy(header, bytes, std::min<size_t>(sizeof header, length));
  coverage = Be32(bytes + 4);
  sub_feature_flags = Be32(bytes + 8);
  data.assign(bytes + 12, bytes + length);
  return int32_t(length);
}

// ---- Chains and the table ----

int32_t CMORPH_CHAIN::Read(const uint8_t* bytes, uint32_t available) {
  // A 'morx' chain header has 32-bit feature and subtable counts (16 bytes in all); a 'mort' one
  // has 16-bit counts (12 bytes).
  const uint32_t headerSize = morx ? 16 : 12;
  if (available < headerSize) return -1;
  default_flags = Be32(bytes);
  chain_length = Be32(bytes + 4);
  feature_count = morx ? Be32(bytes + 8) : Be16(bytes + 8);
  subtable_count = morx ? Be32(bytes + 12) : Be16(bytes + 10);
  if (chain_length > uint32_t(INT32_MAX)) return -1;
  // Features and subtables are read only within both the chain's declared length and the bytes
  // given.
  const uint64_t limit = std::min<uint64_t>(available, chain_length);
  uint64_t p = headerSize;
  for (uint32_t i = 0; i < feature_count; i++) {
    if (p + 12 > limit) return -1;
    CMORPH_CHAIN_FEATURE feature;
    p += uint64_t(feature.Read(bytes + p));
    features.push_back(feature);
  }
  for (uint32_t i = 0; i < subtable_count; i++) {
    std::unique_ptr<CMORPH_CHAIN_SUBTABLE> subtable;
    if (morx) subtable = std::make_unique<CMORX_CHAIN_SUBTABLE>(font);
    else subtable = std::make_unique<CMORT_CHAIN_SUBTABLE>(font);
    // Each subtable is offered only what remains of the limit, so its own length check keeps it
    // inside the chain.
    if (p >= limit) return -1;
    const int32_t length = subtable->Read(bytes + p, uint32_t(limit - p));
    if (length < 0) return -1;
    p += uint64_t(length);
    if (p > limit) return -1;
    subtables.push_back(std::move(subtable));
  }
  // Answers the declared chain length, not the bytes read; the caller moves on by it and rejects
  // 0.
  return int32_t(chain_length);
}

int32_t CMORPH_CHAIN::Process(CMORPH& table) {
  // In dump mode every subtable is walked and described; otherwise the start handler decides, and
  // a subtable is skipped when there is no start handler or it answers nonzero.
  const bool dumping = table.DefaultHandlers();
  if (dumping) {
    std::string list;
    for (size_t i = 0; i < features.size(); i++)
      list += Format("%2d type: %.8X, select: %.8X, enable: %.8X, disable: %.8X\n", int(i), features[i].type,
                     features[i].selector, features[i].enable_flags, features[i].disable_flags);
    table.Dump(list + "\n");
  }
  for (auto& subtable : subtables) {
    uint16_t type = 0;
    uint16_t selector = 0;
    // The subtable's feature is the first one whose enable flags share a bit with its feature
    // flags; with none, type and selector stay 0.
    for (const CMORPH_CHAIN_FEATURE& feature : features)
      if ((feature.enable_flags & subtable->GetSubFeatureFlags()) != 0) {
        type = feature.type;
        selector = feature.selector;
        break;
      }
    const int32_t descending = (subtable->GetCoverage() & 0x40000000) != 0 ? 1 : 0;
    if (dumping) {
      // AATFeatureTag answers 0 when the type and selector map to no tag; a tag is printed from
      // its high byte down as four characters.
      const uint32_t tag = AATFeatureTag(type, selector);
      const char* direction = descending ? "RTL" : "LTR";
      if (tag == 0)
        table.Dump(Format("No definition found for %.8X (%s)\n", subtable->GetSubFeatureFlags(), direction));
      else
        table.Dump(Format("%.8X (%s) as '%c%c%c%c'\n", subtable->GetSubFeatureFlags(), direction, char(tag >> 24),
                          char(tag >> 16), char(tag >> 8), char(tag)));
    } else if (table.handlers.start == nullptr ||
               table.handlers.start(type, selector, subtable->GetCoverage(), descending, table.handlers.context) != 0) {
      continue;
    }
    // Each subtable starts with the table's whole budget; explorations do not share it.
    subtable->budget = table.budget;
    subtable->Process(table.handlers, dumping ? &table.dump : nullptr);
    if (subtable->cut && table.handlers.cut != nullptr) table.handlers.cut(table.handlers.context);
    // The end handler follows every walked subtable, cut or not, after the cut handler.
    if (table.handlers.end != nullptr) table.handlers.end(table.handlers.context);
  }
  return 0;
}

CMORPH::CMORPH(FONT* f, bool isMorx) : font(f), morx(isMorx) {
  // The dump handlers are installed by default, with this table as their context; DefaultHandlers
  // recognises dump mode by the pair handler alone.
  handlers.pair = DumpPair;
  handlers.ligature = DumpLigature;
  handlers.partial = DumpPartialLigature;
  handlers.start = DumpSubtableStart;
  handlers.end = DumpSubtableEnd;
  handlers.cut = DumpCut;
  handlers.context = this;
}

bool CMORPH::DefaultHandlers() const { return handlers.pair == DumpPair; }

int32_t CMORPH::Read(const uint8_t* bytes, uint32_t length, bool isMorx, uint32_t flags) {
  morx = isMorx;
  handlers.flags = flags;
  // Flags and the table kind are set even when the read fails; chains read before a failure stay
  // in chains.
  if (bytes == nullptr || length < 8) return -1;
  version = Be32(bytes);
  chain_count = Be32(bytes + 4);
  uint64_t p = 8;
  for (uint32_t i = 0; i < chain_count; i++) {
    if (p >= length) return -1;
    auto chain = std::make_unique<CMORPH_CHAIN>(font, morx);
    const int32_t result = chain->Read(bytes + p, uint32_t(length - p));
    // The chain's answer is its declared length, which must fit in what remains of the table.
    if (result < 0 || p + uint64_t(result) > length) return -1;
    // A chain that declares no length would be read again and again.
    if (result == 0) return -1;
    p += uint64_t(result);
    chains.push_back(std::move(chain));
  }
  return 0;
}

int32_t CMORPH::Process() {
  // Chains are walked in table order; their results are ignored and 0 is always answered.
  for (auto& chain : chains) chain->Process(*this);
  return 0;
}

std::string CMORPH::GetGlyphName(int32_t glyph) const {
  // Placeholders mark a missing font or a glyph the font does not have; a glyph without a name
  // gives an empty string.
  if (font == nullptr) return "???NO FONT???";
  const GLYPH* g = font->GetGlyph(glyph);
  if (g == nullptr) return "???ORPHAN???";
  return g->name != nullptr ? g->name : "";
}

// ---- Walking ----

int32_t CMORPH_CHAIN_SUBTABLE::Process(const MORPH_HANDLERS& handlers,
                                       const std::function<void(const std::string&)>* dump) {
  // Text is written only when a dump target is given and holds a callable.
  auto write = [&](const std::string& text) {
    if (dump != nullptr && *dump) (*dump)(text);
  };
  if (morx)
    write(Format("Coverage: %.8X, flags: %.8X\n", coverage, sub_feature_flags));
  else
    write(Format("Coverage: %i, flags: %.8X\n", int(coverage & 0xFF), sub_feature_flags));
  int32_t result = 0;
  // Ligature subtables explore their state machine; noncontextual ones enumerate the lookup at the
  // data's start and pass each glyph and substitute to the pair handler; any other type answers -1
  // unwalked.
  if (Type() == 2) {
    result = ExploreStates(handlers);
  } else if (Type() == 4) {
    // The lookup's first 16-bit value is its format.
    write(Format("Format: %i\n", int(U16(0))));
    EnumerateLookup(0, [&](uint16_t glyph, uint16_t value) {
      if (handlers.pair != nullptr) handlers.pair(glyph, value, handlers.context);
    });
  } else {
    result = -1;
  }
  write("\n");
  return result;
}

// ---- Ligature state machine exploration ----

namespace {

// Bounds the state path and component arrays; the deepest path allowed by depth_ stays under it.
constexpr int32_t kMaxPath = 16;

struct ENTRY {
  uint16_t new_state;
  uint16_t flags;
  uint16_t action;  // 'morx': ligature action index
};

// The machine of one ligature subtable, every access checked against the
// subtable's data.
class LIGATURE_MACHINE {
 public:
  // The subtable data begins with seven header fields, 32-bit in 'morx' and 16-bit in 'mort'
  // (whose class count is their low byte): class count, class table, state array, entry table,
  // ligature actions, components and ligatures.
  LIGATURE_MACHINE(const CMORPH_CHAIN_SUBTABLE& s, const MORPH_HANDLERS& h) : sub_(s), handlers_(h) {
    const bool morx = s.morx;
    auto field = [&](int32_t i) -> uint32_t { return morx ? s.U32(4 * uint64_t(i)) : s.U16(2 * uint64_t(i)); };
    class_count_ = morx ? field(0) : (field(0) & 0xFF);
    class_table_ = field(1);
    state_array_ = field(2);
    entry_table_ = field(3);
    action_table_ = field(4);
    component_table_ = field(5);
    ligature_table_ = field(6);
    // Step stops at a path of depth_ states, so a ligature has at most 4 components in 'mort' and
    // 15 in 'morx'.
    depth_ = morx ? 16 : 5;
    PrepareCandidates();
  }

  void Explore() {
    // Without classes no state row can be read; otherwise the walk starts in state 0.
    if (class_count_ == 0) return;
    path_[0] = 0;
    Step(1);
  }
  int64_t explored() const { return explored_; }
  bool cut() const { return cut_; }

 private:
  void PrepareCandidates() {
    // Only glyphs whose class is 4 or more become candidates, since classes 0 to 3 are the
    // reserved classes. Without a font the glyph range is capped at 0xFFFF.
    const int32_t glyphs = sub_.font != nullptr ? MorphFontGlyphCount(sub_.font) : 0xFFFF;
    if (sub_.morx) {
      std::vector<uint16_t> classes;
      // The 'morx' class table is a lookup; classes are gathered by glyph, so candidates come in
      // glyph order and a later value for the same glyph replaces an earlier one.
      sub_.EnumerateLookup(class_table_, [&](uint16_t glyph, uint16_t value) {
        if (glyph == 0xFFFF || glyph >= glyphs) return;
        if (classes.size() <= glyph) classes.resize(size_t(glyph) + 1, 0);
        classes[glyph] = value;
      });
      for (size_t g = 0; g < classes.size(); g++)
        if (classes[g] >= 4) candidates_.push_back({uint16_t(g), classes[g]});
    } else {
      // The 'mort' class table holds a first glyph, a glyph count and one class byte per glyph:
      // first 10 and bytes 1, 5, 4 give candidates 11 (class 5) and 12 (class 4). Reading stops at
      // the data's end or the font's glyph count.
      const uint16_t first = sub_.U16(class_table_);
      const uint16_t count = sub_.U16(uint64_t(class_table_) + 2);
      for (uint32_t i = 0; i < count && sub_.Has(uint64_t(class_table_) + 4 + i, 1); i++) {
        const uint32_t g = uint32_t(first) + i;
        if (g >= uint32_t(glyphs) || g > 0xFFFF) break;
        const uint8_t k = sub_.data[size_t(class_table_) + 4 + i];
        if (k >= 4) candidates_.push_back({uint16_t(g), k});
      }
    }
  }

  // The entry for class k in state s; false when any part lies outside
  // the data or the class outside the row.
  bool Entry(uint32_t s, uint32_t k, ENTRY& e) const {
    if (k >= class_count_) return false;
    uint32_t index = 0;
    if (sub_.morx) {
      // A 'morx' state row holds class_count_ 16-bit entry indices; each entry is 6 bytes of new
      // state, flags and ligature action index.
      const uint64_t at = uint64_t(state_array_) + (uint64_t(s) * class_count_ + k) * 2;
      if (!sub_.Has(at, 2)) return false;
      index = sub_.U16(at);
      const uint64_t entry = uint64_t(entry_table_) + 6 * uint64_t(index);
      if (!sub_.Has(entry, 6)) return false;
      e = {sub_.U16(entry), sub_.U16(entry + 2), sub_.U16(entry + 4)};
    } else {
      // A 'mort' state row holds one entry-index byte per class; each entry is 4 bytes of
      // new-state offset and flags.
      const uint64_t at = uint64_t(state_array_) + uint64_t(s) * class_count_ + k;
      if (!sub_.Has(at, 1)) return false;
      index = sub_.data[size_t(at)];
      const uint64_t entry = uint64_t(entry_table_) + 4 * uint64_t(index);
      if (!sub_.Has(entry, 4)) return false;
      // 'mort' holds the new state as a byte offset of its row.
      const uint16_t offset = sub_.U16(entry);
      if (offset < state_array_) return false;
      // The new state is the row of that offset: with the state array at 100 and 8 classes, offset
      // 116 gives state 2. The result is kept to a byte.
      e = {uint16_t(((offset - state_array_) / class_count_) & 0xFF), sub_.U16(entry + 2), 0};
    }
    return true;
  }

  bool Repeats(int32_t m) const {
    // Reports whether the state path ending at m repeats an earlier run of 2 or more states, or is
    // back at state 0 after 7 or more steps. For states 0, 3, 4, 3, 4 and m = 4, the run 3, 4
    // recurs two places back, so it repeats.
    const int32_t h = (m + 1) / 2;
    if (h < 2) return false;
    if (m >= 7 && path_[m] == 0) return true;
    for (int32_t length = 2; length <= h; length++)
      for (int32_t d = length; m - d - length + 1 >= 0; d++) {
        bool same = true;
        for (int32_t j = 0; j < length && same; j++) same = path_[m - j] == path_[m - d - j];
        if (same) return true;
      }
    return false;
  }

  static int32_t Offset30(uint32_t action) {
    // Sign-extends the low 30 bits from bit 29: 0x3FFFFFFF gives -1.
    int32_t o = int32_t(action & 0x3FFFFFFF);
    if ((action & 0x20000000) != 0) o -= 0x40000000;
    return o;
  }

  // The ligature of components C[0..n-1] and the marks of those consumed;
  // false when an action, component value or the ligature lies outside the
  // data (nothing is reported then).
  bool Ligature(uint32_t actionStart, int32_t n, uint8_t* marks, uint16_t& ligature) const {
    // Actions run from the last component backwards, marking each one consumed, until an action
    // carries the last bit 0x80000000 or the first component is reached. Each action's offset plus
    // the glyph locates a component value, and the sum of those values locates the ligature.
    std::fill(marks, marks + n, uint8_t(0));
    int64_t sum = 0;
    int32_t i = n;
    if (sub_.morx) {
      uint64_t a = actionStart;
      for (int32_t taken = 0; taken < 64; taken++) {
        const uint64_t at = uint64_t(action_table_) + 4 * a++;
        if (!sub_.Has(at, 4)) return false;
        const uint32_t action = sub_.U32(at);
        i--;
        marks[i] = 1;
        // In 'morx' the component table is indexed in 16-bit units and the ligature table by the
        // sum: component values 0 and 3 give the ligature at the ligature table plus 6.
        const int64_t index = int64_t(Offset30(action)) + components_[i];
        if (index < 0 || !sub_.Has(uint64_t(component_table_) + 2 * uint64_t(index), 2)) return false;
        sum += sub_.U16(uint64_t(component_table_) + 2 * uint64_t(index));
        if ((action & 0x80000000) != 0 || i == 0) break;
      }
      const uint64_t at = uint64_t(ligature_table_ & ~1u) + 2 * uint64_t(sum);
      if (!sub_.Has(at, 2)) return false;
      ligature = sub_.U16(at);
      return true;
    }
    uint64_t at = actionStart;
    for (int32_t taken = 0; taken < 63; taken++, at += 4) {
      if (!sub_.Has(at, 4)) return false;
      const uint32_t action = sub_.U32(at);
      i--;
      marks[i] = 1;
      // In 'mort' the doubled offset plus glyph, and the sum, are byte positions in the data.
      const int64_t position = 2 * (int64_t(Offset30(action)) + components_[i]);
      if (position < 0 || !sub_.Has(uint64_t(position), 2)) return false;
      sum += sub_.U16(uint64_t(position));
      if ((action & 0x80000000) != 0 || i == 0) break;
    }
    if (!sub_.Has(uint64_t(sum), 2)) return false;
    ligature = sub_.U16(uint64_t(sum));
    return true;
  }

  void Report(int32_t n, uint16_t ligature, const uint8_t* marks) {
    // Once the reported count reaches kMorphLigatureLimit, the cut stops Step after this report.
    if (++reported_ >= kMorphLigatureLimit) cut_ = true;
    uint16_t components[kMaxPath + 1];
    std::copy(components_, components_ + n, components);
    components[n] = 0;
    // The marks run without gaps from the last component, so a set first mark means every
    // component was consumed and a full ligature is reported; a partial one goes to the partial
    // handler unless kMorphNoPartialLigatures is set.
    if (marks[0] == 1) {
      if (handlers_.ligature != nullptr) handlers_.ligature(components, ligature, handlers_.context);
    } else if ((handlers_.flags & kMorphNoPartialLigatures) == 0 && handlers_.partial != nullptr) {
      handlers_.partial(components, marks, ligature, handlers_.context);
    }
  }

  // Path of n states; n - 1 components.
  void Step(int32_t n) {
    // Tries every candidate as component n - 1 from the last state of the path; each try costs one
    // unit of the subtable's budget, which is shared by the whole exploration.
    if (n >= depth_) return;
    const uint16_t s = path_[n - 1];
    for (const CANDIDATE& c : candidates_) {
      if (explored_ >= sub_.budget) {
        cut_ = true;
        return;
      }
      explored_++;
      ENTRY e{};
      if (!Entry(s, c.glyph_class, e)) continue;
      path_[n] = e.new_state;
      // A repeating path ends this whole level, not only this candidate.
      if (Repeats(n)) return;
      const bool set = (e.flags & 0x8000) != 0;
      components_[n - 1] = c.glyph;
      if (sub_.morx) {
        // In 'morx' the perform-action flag 0x2000 ends the path with a ligature; otherwise the
        // set-component flag 0x8000 lets it grow.
        if ((e.flags & 0x2000) != 0) {
          uint8_t marks[kMaxPath];
          uint16_t ligature = 0;
          if (Ligature(e.action, n, marks, ligature)) Report(n, ligature, marks);
        } else if (set) {
          Step(n + 1);
        }
      } else {
        // In 'mort' only entries with the set-component flag count; an action offset of 0 in the
        // low 14 bits grows the path, any other ends it with a ligature.
        if (!set) continue;
        const uint32_t actionOffset = e.flags & 0x3FFF;
        if (actionOffset == 0) {
          Step(n + 1);
        } else {
          uint8_t marks[kMaxPath];
          uint16_t ligature = 0;
          if (Ligature(actionOffset, n, marks, ligature)) Report(n, ligature, marks);
        }
      }
      if (cut_) return;
    }
  }

  struct CANDIDATE {
    uint16_t glyph;
    uint32_t glyph_class;
  };
  const CMORPH_CHAIN_SUBTABLE& sub_;
  const MORPH_HANDLERS& handlers_;
  uint32_t class_count_ = 0, class_table_ = 0, state_array_ = 0, entry_table_ = 0;
  uint32_t action_table_ = 0, component_table_ = 0, ligature_table_ = 0;
  int32_t depth_ = 5;
  std::vector<CANDIDATE> candidates_;
  // path_ holds the state after each component, starting with state 0; components_ holds the
  // glyphs tried.
  uint16_t path_[kMaxPath + 1] = {};
  uint16_t components_[kMaxPath + 1] = {};
  int64_t explored_ = 0;
  int64_t reported_ = 0;
  bool cut_ = false;
};

}  // namespace

int32_t CMORPH_CHAIN_SUBTABLE::ExploreStates(const MORPH_HANDLERS& handlers) {
  // The budget comes from the subtable, set by CMORPH_CHAIN::Process; the work done and whether it
  // was cut stay on the subtable, and 0 is always answered.
  LIGATURE_MACHINE machine(*this, handlers);
  machine.Explore();
  explored = machine.explored();
  cut = machine.cut();
  return 0;
}

// ---- Writing ----

namespace {

// Appends the low 16 bits big-endian.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v);
}

// Overwrites four bytes already present in out.
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v >> 24);
  out[at + 1] = uint8_t(v >> 16);
  out[at + 2] = uint8_t(v >> 8);
  out[at + 3] = uint8_t(v);
}

}  // namespace

std::vector<uint8_t> CMORPH_CHAIN_SUBTABLE::SerializePairs() const {
  // A binary-search table: its units in glyph order.
  std::vector<stPair> sorted(pairs);
  // A stable sort keeps pairs for the same glyph in the order they were added.
  std::stable_sort(sorted.begin(), sorted.end(), [](const stPair& a, const stPair& b) { return a.glyph < b.glyph; });
  // Writes a lookup of format 6 with 4-byte units and its binary-search header. Five pairs give
  // selector 2, search range 16 and range shift 4. A terminating unit of glyph 0xFFFF follows, and
  // the unit count leaves it out.
  const uint32_t units = uint32_t(std::min<size_t>(sorted.size(), 0xFFFE));
  uint32_t selector = 0;
  while (units >> (selector + 1) != 0) selector++;
  const uint32_t range = units == 0 ? 0 : 4u << selector;
  std::vector<uint8_t> out;
  out.reserve(16 + 4 * size_t(units));
  Put16(out, 6);
  Put16(out, 4);
  Put16(out, units);
  Put16(out, range);
  Put16(out, selector);
  Put16(out, 4 * units - range);
  for (uint32_t i = 0; i < units; i++) {
    Put16(out, sorted[i].glyph);
    Put16(out, sorted[i].substitute);
  }
  Put16(out, 0xFFFF);
  Put16(out, 0);
  return out;
}

int32_t CMORPH_CHAIN_SUBTABLE::Serialize() {
  serialized.clear();
  std::vector<uint8_t> body;
  // Any other type, or an empty body, writes nothing and answers 0 with serialized left empty.
  if (Type() == 2) body = SerializeLigatures();
  else if (Type() == 4) body = SerializePairs();
  if (body.empty()) return 0;
  // data takes the new body before the size check below.
  data = body;
  const size_t headerSize = morx ? 12 : 8;
  const size_t total = headerSize + data.size();
  // 'mort' lengths are 16-bit: a longer subtable has no written form.
  if (!morx && total > 0xFFFF) return 0;
  if (morx) {
    Put32(serialized, uint32_t(total));
    Put32(serialized, coverage);
    Put32(serialized, sub_feature_flags);
  } else {
    Put16(serialized, uint32_t(total));
    // The 'mort' coverage: the direction bits and the type.
    Put16(serialized, (coverage >> 16 & 0xE000) | (coverage & 0x000F));
    Put32(serialized, sub_feature_flags);
  }
  serialized.insert(serialized.end(), data.begin(), data.end());
  return int32_t(total);
}

CMORPH_CHAIN_SUBTABLE* CMORPH_CHAIN::AddSubtable(std::unique_ptr<CMORPH_CHAIN_SUBTABLE> subtable) {
  // The chain owns the subtable; the pointer answered is only for access. subtable_count changes
  // only in Serialize.
  if (subtable == nullptr) return nullptr;
  subtables.push_back(std::move(subtable));
  return subtables.back().get();
}

bool CMORPH_CHAIN::IsComplete() const {
  // A chain is complete with at least one feature and one subtable, and every subtable having
  // content.
  if (features.empty() || subtables.empty()) return false;
  for (const auto& subtable : subtables)
    if (!subtable->HasContent()) return false;
  return true;
}

int32_t CMORPH_CHAIN::Serialize() {
  serialized.clear();
  std::vector<uint8_t> out;
  Put32(out, default_flags);
  // The placeholder length is patched by Set32 once every subtable is written.
  Put32(out, 0);  // the length, set below
  if (morx) {
    Put32(out, uint32_t(features.size()));
    Put32(out, uint32_t(subtables.size()));
  } else {
    if (features.size() > 0xFFFF || subtables.size() > 0xFFFF) return 0;
    Put16(out, uint32_t(features.size()));
    Put16(out, uint32_t(subtables.size()));
  }
  for (const CMORPH_CHAIN_FEATURE& f : features) {
    Put16(out, f.type);
    Put16(out, f.selector);
    Put32(out, f.enable_flags);
    Put32(out, f.disable_flags);
  }
  for (const auto& subtable : subtables) {
    // One subtable that cannot be written makes the whole chain answer 0 with serialized empty.
    if (subtable->Serialize() <= 0) return 0;
    out.insert(out.end(), subtable->serialized.begin(), subtable->serialized.end());
  }
  if (out.size() > size_t(INT32_MAX)) return 0;
  Set32(out, 4, uint32_t(out.size()));
  // The header fields are brought up to date only after a successful write.
  chain_length = uint32_t(out.size());
  feature_count = uint32_t(features.size());
  subtable_count = uint32_t(subtables.size());
  serialized = std::move(out);
  return int32_t(serialized.size());
}

CMORPH_CHAIN* CMORPH::AddChain(uint32_t defaultFlags) {
  // The chain shares the table's font and kind; chain_count follows the list.
  chains.push_back(std::make_unique<CMORPH_CHAIN>(font, morx));
  chains.back()->default_flags = defaultFlags;
  chain_count = uint32_t(chains.size());
  return chains.back().get();
}

bool CMORPH::IsComplete() const {
  if (chains.empty()) return false;
  for (const auto& chain : chains)
    if (!chain->IsComplete()) return false;
  return true;
}

int32_t CMORPH::Serialize() {
  serialized.clear();
  std::vector<uint8_t> out;
  // The version is 2 for 'morx' and 1 for 'mort'; the chain count written is the list's size. Any
  // chain that fails to write, or a total over INT32_MAX, answers 0 with serialized empty.
  Put32(out, morx ? 0x00020000 : 0x00010000);
  Put32(out, uint32_t(chains.size()));
  for (const auto& chain : chains) {
    if (chain->Serialize() <= 0) return 0;
    out.insert(out.end(), chain->serialized.begin(), chain->serialized.end());
    if (out.size() > size_t(INT32_MAX)) return 0;
  }
  serialized = std::move(out);
  return int32_t(serialized.size());
}

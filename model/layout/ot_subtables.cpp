/*
 * Reads OpenType GSUB and GPOS subtables into glyph lists, applies them to preview glyph
 * sequences, and writes them back out as feature-file text or as VOLT text. Each subtable class
 * keeps its rules as parallel OT_COVERAGE lists: input glyph i pairs with output, sequence,
 * ligature or value i. Read fills those lists and must run first. RegisterClasses,
 * MarkClassesWithFeature and BindToFont then visit the same lists, and the writers and Apply walk
 * them by index. Contextual rules keep lookup indices relative to lookup_base and resolve them
 * through OT_DATA::lookups when they are applied or written. Anchors found while reading mark and
 * cursive subtables are also copied onto the font's glyphs.
 */
#include "model/layout/ot_subtables.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_buffer.h"
#include "model/layout/ot_data.h"

namespace {

// Deletes every pointer the list owns and then empties it, so the list must not share pointers
// with any other owner.
template <class T>
void DeleteAll(EXARRAY<T*>& list) {
  for (int32_t i = 0; i < list.count; i++) delete list.data[i];
  list.RemoveAll();
}

// Hands ownership of item to the list: the raw pointer is appended before release, and the same
// pointer is returned so the caller can keep filling the object.
template <class T>
T* AppendOwned(EXARRAY<T*>& list, std::unique_ptr<T> item) {
  T* raw = item.get();
  list.Append(&raw, 1);
  item.release();
  return raw;
}

// Writes value in decimal with std::to_chars. The 16-byte buffer fits the longest int32_t, which
// is 11 characters with the sign.
void AppendNumber(std::string& out, int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Tags the class that list was registered as with feature, unless the class already has one; the
// first feature to mark a class keeps it. A list with no class index, or one past data->classes,
// is skipped.
void MarkList(OT_DATA* data, const OT_COVERAGE& list, int32_t feature) {
  if (data == nullptr || list.class_index < 0 || list.class_index >= data->classes.count) return;
  OT_CLASS& record = data->classes.data[list.class_index];
  if (record.feature == -1) record.feature = feature;
}

// Reads a glyph id list of count items as font glyphs.
void ReadGlyphs(OT_BUFFER& reader, OT_COVERAGE& list, uint32_t count, FONT* font) {
  // Bounds-checks count two-byte ids before reading any of them; each id is then turned into a
  // font glyph through MapGlyph.
  reader.CheckCount(count, 2);
  for (uint32_t i = 0; i < count; i++) list.AddGlyph(font, reader.MapGlyph(reader.ReadUShort()));
}

}  // namespace

// ---- Single substitution ----

void OT_LSS_SINGLE::Read(OT_DATA& reader, uint32_t offset, FONT* font) {
  // Both formats keep the coverage offset at byte 2 and their own data at byte 4. The output list
  // ends up index-aligned with the covered input glyphs.
  format = reader.ReadUShort(offset);
  const uint16_t coverageOffset = reader.ReadUShort();
  if (format != 1 && format != 2) reader.Fail(kOtErrFormat, kReasonOtSubtableFormat);
  input.Read(reader, offset + coverageOffset, font);
  if (format == 1) {
    // Worked example: stored id 65535 with delta 2 gives (65535 + 2) & 0xFFFF = 1. The sum wraps
    // modulo 65536 before being mapped back to a font glyph.
    const int16_t delta = int16_t(reader.ReadUShort(offset + 4));
    // The delta applies to the ids as stored (a glyph map translates both).
    for (int32_t i = 0; i < input.Count(); i++)
      output.AddGlyph(font, reader.MapGlyph(uint16_t((reader.UnmapGlyph(uint16_t(input.At(i).glyph_index)) + delta) & 0xFFFF)));
  } else {
    // A substitute count larger than the coverage is clamped to it, so output never holds more
    // entries than input.
    uint32_t count = reader.ReadUShort(offset + 4);
    if (count > uint32_t(input.Count())) count = uint32_t(input.Count());
    ReadGlyphs(reader, output, count, font);
  }
}

// Writes one "sub" statement per group of up to four input/output pairs, or a single
// class-to-class statement when either list is a registered class.
void OT_LSS_SINGLE::WriteFeatureText(std::string& out, OT_DATA* data) {
  // Rules pair up to the shorter list: a short output list leaves the
  // last input glyphs without a rule.
  const int32_t n = std::min(input.Count(), output.Count());
  if (n == 0) return;
  // A class is written whole on both sides, so when only one list is a class the counts on the two
  // sides can differ.
  if (input.class_index >= 0 || output.class_index >= 0) {
    out += "    sub ";
    input.WriteText(out, data, 0, -1, 1);
    out += " by ";
    output.WriteText(out, data, 0, -1, 1);
    out += ";\n";
    return;
  }
  // Example: 10 rules give groups of 4, 4 and 2 (k = 0, 4, 8). Each line writes the same slice of
  // the input and output lists.
  for (int32_t k = 0; k < n; k += 4) {
    const int32_t group = std::min(4, n - k);
    out += "    sub ";
    input.WriteText(out, data, k, group, 1);
    out += " by ";
    output.WriteText(out, data, k, group, 1);
    out += ";\n";
  }
}

// Replaces the glyph at p with output k when it is input glyph k, and advances p by one. It
// returns 0 and leaves p unchanged when p is out of range, the glyph is not covered, or k has no
// output.
int32_t OT_LSS_SINGLE::Apply(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA*, int32_t& p) {
  if (p < 0 || p >= in.Count()) return 0;
  const int32_t k = input.IndexOf(in.At(p));
  if (k < 0 || k >= output.Count()) return 0;
  out.Add(output.At(k));
  p++;
  return 1;
}

void OT_LSS_SINGLE::CollectInputGlyphs(OT_COVERAGE& list) { list.AppendRange(input, 0, input.Count()); }

void OT_LSS_SINGLE::RegisterClasses(OT_DATA* data) {
  data->AddClass(&input, false);
  data->AddClass(&output, false);
}

// Marks both lists, so the input class and the output class carry the same feature.
void OT_LSS_SINGLE::MarkClassesWithFeature(OT_DATA* data, int32_t feature) {
  MarkList(data, input, feature);
  MarkList(data, output, feature);
}

void OT_LSS_SINGLE::BindToFont(FONT* font) {
  input.BindToFont(font);
  output.BindToFont(font);
}

// ---- Multiple and alternate substitution ----

OT_LSS_MULTIPLE::~OT_LSS_MULTIPLE() { DeleteAll(sequences); }

// Sequence offsets start at byte 6 and are relative to the subtable. Each sequence becomes an
// owned list whose index matches its covered input glyph.
void OT_LSS_MULTIPLE::Read(OT_DATA& reader, uint32_t offset, FONT* font) {
  format = reader.ReadUShort(offset);
  if (format != 1) reader.Fail(kOtErrFormat, kReasonOtSubtableFormat);
  const uint16_t coverageOffset = reader.ReadUShort();
  const uint16_t count = reader.ReadUShort();
  input.Read(reader, offset + coverageOffset, font);
  // More sequences than covered glyphs is reported as a failure; fewer is accepted, and RuleCount
  // then decides how many rules the writers visit.
  if (count > input.Count()) reader.Fail(kOtErrSequences, kReasonOtSequences);
  reader.Seek(offset + 6);
  reader.CheckCount(count, 2);
  for (uint32_t i = 0; i < count; i++) {
    // The offset is read at an absolute position each time; the glyphs that ReadGlyphs reads move
    // the reader's position in between.
    const uint16_t at = reader.ReadUShort(offset + 6 + 2 * i);
    auto sequence = std::make_unique<OT_COVERAGE>();
    const uint16_t glyphs = reader.ReadUShort(offset + at);
    ReadGlyphs(reader, *sequence, glyphs, font);
    AppendOwned(sequences, std::move(sequence));
  }
}

// Each covered glyph is written by name followed by its whole sequence. Passing -1 as the length
// writes the full list.
void OT_LSS_MULTIPLE::WriteFeatureText(std::string& out, OT_DATA* data) {
  for (int32_t i = 0; i < RuleCount(); i++) {
    out += "    sub ";
    input.At(i).WriteName(out);
    out += " by ";
    sequences.data[i]->WriteText(out, data, 0, -1, 0);
    out += ";\n";
  }
}

// Appends the whole sequence for the covered glyph at p and advances p by one. The return value is
// the number of glyphs produced, so an empty sequence returns 0 even though p has moved.
int32_t OT_LSS_MULTIPLE::Apply(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA*, int32_t& p) {
  if (p < 0 || p >= in.Count()) return 0;
  const int32_t k = input.IndexOf(in.At(p));
  if (k < 0 || k >= sequences.count) return 0;
  const OT_COVERAGE& sequence = *sequences.data[k];
  out.AppendRange(sequence, 0, sequence.Count());
  p++;
  return sequence.Count();
}

// Only the first sequence's length is reported as what this subtable produces; with no sequences
// it reports 1. OT_CONTEXT::LookupAt uses this value to advance its sequence index.
void OT_LSS_MULTIPLE::GetLengths(int32_t* consumed, int32_t* produced) const {
  if (consumed != nullptr) *consumed = 1;
  if (produced != nullptr) *produced = sequences.count > 0 ? sequences.data[0]->Count() : 1;
}

void OT_LSS_MULTIPLE::CollectInputGlyphs(OT_COVERAGE& list) { list.AppendRange(input, 0, input.Count()); }

void OT_LSS_MULTIPLE::RegisterClasses(OT_DATA* data) {
  data->AddClass(&input, false);
  for (int32_t i = 0; i < sequences.count; i++) data->AddClass(sequences.data[i], false);
}

void OT_LSS_MULTIPLE::MarkClassesWithFeature(OT_DATA* data, int32_t feature) {
  MarkList(data, input, feature);
  for (int32_t i = 0; i < sequences.count; i++) MarkList(data, *sequences.data[i], feature);
}

void OT_LSS_MULTIPLE::BindToFont(FONT* font) {
  input.BindToFont(font);
  for (int32_t i = 0; i < sequences.count; i++) sequences.data[i]->BindToFont(font);
}

// An alternate set with one member is written with "by"; a larger set is written with "from" and
// the whole set.
void OT_LSS_ALTERNATE::WriteFeatureText(std::string& out, OT_DATA* data) {
  for (int32_t i = 0; i < RuleCount(); i++) {
    const OT_COVERAGE& set = *sequences.data[i];
    out += "    sub ";
    input.At(i).WriteName(out);
    out += set.Count() == 1 ? " by " : " from ";
    set.WriteText(out, data, 0, -1, 1);
    out += ";\n";
  }
}

// Always substitutes the first alternate of the set. A covered glyph whose set is empty is left
// alone and returns 0.
int32_t OT_LSS_ALTERNATE::Apply(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA*, int32_t& p) {
  if (p < 0 || p >= in.Count()) return 0;
  const int32_t k = input.IndexOf(in.At(p));
  if (k < 0 || k >= sequences.count || sequences.data[k]->Count() == 0) return 0;
  out.Add(sequences.data[k]->At(0));
  p++;
  return 1;
}

// ---- Ligature substitution ----

OT_LSS_LIGATURE::~OT_LSS_LIGATURE() { DeleteAll(components); }

// Ligature set i belongs to covered first glyph i. Each ligature becomes one components list,
// starting with that first glyph, plus one entry in ligatures at the same index.
void OT_LSS_LIGATURE::Read(OT_DATA& reader, uint32_t offset, FONT* font) {
  format = reader.ReadUShort(offset);
  if (format != 1) reader.Fail(kOtErrFormat, kReasonOtSubtableFormat);
  const uint16_t coverageOffset = reader.ReadUShort();
  const uint16_t setCount = reader.ReadUShort();
  OT_COVERAGE first;
  first.Read(reader, offset + coverageOffset, font);
  reader.Seek(offset + 6);
  reader.CheckCount(setCount, 2);
  // Sets past the end of the coverage are ignored, because they have no first glyph to start their
  // components list.
  for (uint32_t i = 0; i < setCount && int32_t(i) < first.Count(); i++) {
    const uint32_t set = offset + reader.ReadUShort(offset + 6 + 2 * i);
    const uint16_t count = reader.ReadUShort(set);
    reader.CheckCount(count, 2);
    for (uint32_t j = 0; j < count; j++) {
      const uint32_t at = set + reader.ReadUShort(set + 2 + 2 * j);
      const uint16_t ligature = reader.ReadUShort(at);
      const uint16_t componentCount = reader.ReadUShort();
      auto sequence = std::make_unique<OT_COVERAGE>();
      // The stored component count includes the first glyph, so only componentCount - 1 more ids
      // follow in the data. Example: a count of 3 means the first glyph plus 2 read ids.
      sequence->Add(first.At(int32_t(i)));
      if (componentCount > 1) ReadGlyphs(reader, *sequence, componentCount - 1u, font);
      // ligatures and components are appended in the same step, which keeps ligature i tied to
      // components list i.
      ligatures.AddGlyph(font, reader.MapGlyph(ligature));
      AppendOwned(components, std::move(sequence));
    }
  }
}

// Each line lists the components in order, then names the ligature glyph.
void OT_LSS_LIGATURE::WriteFeatureText(std::string& out, OT_DATA* data) {
  for (int32_t i = 0; i < ligatures.Count() && i < components.count; i++) {
    out += "    sub ";
    components.data[i]->WriteText(out, data, 0, -1, 0);
    out += " by ";
    ligatures.At(i).WriteName(out);
    out += ";\n";
  }
}

// Tries the rules in stored order, and the first whose components all match from p wins. Example:
// components [f, f, i] matching at p = 2 emit the ligature and move p to 5. It returns 0 when no
// rule matches.
int32_t OT_LSS_LIGATURE::Apply(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA*, int32_t& p) {
  for (int32_t i = 0; i < ligatures.Count() && i < components.count; i++) {
    const OT_COVERAGE& sequence = *components.data[i];
    if (sequence.Count() == 0 || !sequence.MatchesAt(in, p, sequence.Count())) continue;
    out.Add(ligatures.At(i));
    p += sequence.Count();
    return 1;
  }
  return 0;
}

// Reports the first rule's component count as the glyphs consumed and 1 as produced; LookupAt uses
// the consumed count as the span of input positions one lookup covers.
void OT_LSS_LIGATURE::GetLengths(int32_t* consumed, int32_t* produced) const {
  if (consumed != nullptr) *consumed = components.count > 0 ? components.data[0]->Count() : 1;
  if (produced != nullptr) *produced = 1;
}

// Gathers every component of every rule, duplicates included. The chained writer uses this to fill
// an empty input position.
void OT_LSS_LIGATURE::CollectInputGlyphs(OT_COVERAGE& list) {
  for (int32_t i = 0; i < components.count; i++) list.AppendRange(*components.data[i], 0, components.data[i]->Count());
}

void OT_LSS_LIGATURE::BindToFont(FONT* font) {
  ligatures.BindToFont(font);
  for (int32_t i = 0; i < components.count; i++) components.data[i]->BindToFont(font);
}

// ---- Contextual substitution ----

OT_CONTEXT::~OT_CONTEXT() {
  DeleteAll(backtrack);
  DeleteAll(input);
  DeleteAll(lookahead);
}

// Linear search; when two records share a sequence index, the first one wins.
int32_t OT_CONTEXT::FindRecord(int32_t sequenceIndex) const {
  for (int32_t i = 0; i < records.count; i++)
    if (records.data[i].sequence_index == sequenceIndex) return i;
  return -1;
}

// Finds which lookup acts on input position a. Records are keyed by sequence index, and that index
// moves by what earlier lookups produce. Example: with 3 inputs, where record 0 is a ligature
// lookup whose first rule has 2 components (span 2, move 1), positions 0 and 1 map to that lookup.
// The walk then continues at k = 2 with sequence index 1. Returns -1 when no record or no existing
// lookup covers a.
int32_t OT_CONTEXT::LookupAt(int32_t a, OT_DATA* data) const {
  if (a < 0 || a >= input.count || data == nullptr) return -1;
  int32_t k = 0;
  int32_t s = 0;
  while (k < input.count) {
    const int32_t r = FindRecord(s);
    const int32_t l = r >= 0 ? records.data[r].lookup_index + lookup_base : -1;
    if (l < 0 || l >= data->lookups.count) {
      k++;
      s++;
      continue;
    }
    const OT_LOOKUP* lookup = data->lookups.data[l];
    int32_t span = 1;
    int32_t move = 1;
    // A lookup with type 4 and kind 2 is taken to span every remaining input position, so its
    // first matched position claims the rest of the input.
    if (lookup->type == 4 && lookup->kind == 2) {
      span = input.count - k;
    } else if (lookup->subtables.count > 0) {
      lookup->subtables.data[0]->GetLengths(&span, &move);
    }
    // A span or move of 0 would never end the walk.
    if (span < 1) span = 1;
    if (move < 1) move = 1;
    if (a >= k && a < k + span) return l;
    k += span;
    s += move;
  }
  return -1;
}

// Checks that each list contains the glyph at the matching position from start onward. When
// reversed is set, lists are taken from the last to the first, so the list at index 0 is checked
// against the last glyph of the run.
bool OT_CONTEXT::MatchList(const OT_COVERAGE& sequence, int32_t start, const EXARRAY<OT_COVERAGE*>& lists,
                           bool reversed) {
  const int32_t n = lists.count;
  // The sum is done in 64 bits so that start + n cannot overflow before it is compared with the
  // length.
  if (start < 0 || int64_t(sequence.Count()) < int64_t(start) + n) return false;
  for (int32_t i = 0; i < n; i++) {
    const OT_COVERAGE* list = lists.data[reversed ? n - 1 - i : i];
    if (list->IndexOf(sequence.At(start + i)) < 0) return false;
  }
  return true;
}

// Backtrack is matched ending just before p, with backtrack entry 0 against the glyph at p - 1.
// Input is matched from p, and lookahead starts right after the input.
bool OT_CONTEXT::Matches(const OT_COVERAGE& sequence, OT_DATA*, int32_t p) const {
  // This only guards the backtrack room and the glyph at p. Room for the input and lookahead
  // together is checked by the MatchList calls.
  if (p < backtrack.count || p >= sequence.Count() - lookahead.count) return false;
  return MatchList(sequence, p - backtrack.count, backtrack, true) && MatchList(sequence, p, input, false) &&
         MatchList(sequence, p + input.count, lookahead, false);
}

// Rewrites the matched input at p into output. Positions with no lookup are copied through, and
// consecutive positions that map to the same lookup are run through it as one part. Returns how
// many glyphs were appended, which can differ from input.count.
int32_t OT_CONTEXT::Apply(const OT_COVERAGE& sequence, OT_COVERAGE& output, OT_DATA* data, int32_t& p) const {
  const int32_t before = output.Count();
  for (int32_t k = 0; k < input.count;) {
    const int32_t l = LookupAt(k, data);
    if (l < 0) {
      output.Add(sequence.At(p + k));
      k++;
      continue;
    }
    // Example: if LookupAt gives [L, L, -1], positions 0 and 1 go to L together and position 2 is
    // copied through.
    int32_t span = 1;
    while (k + span < input.count && LookupAt(k + span, data) == l) span++;
    OT_COVERAGE part;
    part.AppendRange(sequence, p + k, span);
    OT_COVERAGE result;
    data->lookups.data[l]->Apply(part, result, data, 0);
    output.AppendRange(result, 0, result.Count());
    k += span;
  }
  // p always advances by the whole input length, whatever the lookups produced.
  p += input.count;
  return output.Count() - before;
}

OT_LSS_CHAINED_CONTEXT::~OT_LSS_CHAINED_CONTEXT() { DeleteAll(rules); }

// Creates an empty rule owned by rules and returns it for the reader to fill.
OT_CONTEXT* OT_LSS_CHAINED_CONTEXT::AddRule() { return AppendOwned(rules, std::make_unique<OT_CONTEXT>()); }

namespace {

// count Coverage offsets from the reader's position, each read as a list.
void ReadCoverageArray(OT_DATA& reader, uint32_t subtable, EXARRAY<OT_COVERAGE*>& lists, uint16_t count,
                       bool reversed, FONT* font) {
  // All count offsets are bounds-checked before any list is read.
  reader.CheckCount(count, 2);
  const uint32_t first = reader.position;
  // Every list is created before any is read, so a reversed read can place item i at count - 1 - i
  // before the lower slots are filled.
  for (uint32_t i = 0; i < count; i++) AppendOwned(lists, std::make_unique<OT_COVERAGE>());
  for (uint32_t i = 0; i < count; i++) {
    const uint16_t at = reader.ReadUShort(first + 2 * i);
    lists.data[reversed ? count - 1 - i : i]->Read(reader, subtable + at, font);
  }
  // Reading a Coverage table moves the reader, so the position is restored to just past the offset
  // array, where the next count is stored.
  reader.Seek(first + 2 * count);
}

// Reads count four-byte records from the reader's current position: a sequence index, then a
// lookup index.
void ReadRecords(OT_DATA& reader, OT_CONTEXT& rule, uint16_t count) {
  reader.CheckCount(count, 4);
  for (uint32_t i = 0; i < count; i++) {
    OT_CONTEXT::RECORD record;
    record.sequence_index = reader.ReadUShort();
    record.lookup_index = reader.ReadUShort();
    rule.records.Append(&record, 1);
  }
}

}  // namespace

// Only format 3 is read; any other format leaves the subtable with no rules. The counts and offset
// arrays are read one after another from byte 2.
void OT_LSS_CHAINED_CONTEXT::Read(OT_DATA& reader, uint32_t offset, FONT* font) {
  format = reader.ReadUShort(offset);
  if (format != 3) return;
  OT_CONTEXT* rule = AddRule();
  rule->lookup_base = reader.lookup_base;
  // Bit 0 of the reader flags decides whether backtrack lists are stored in reverse reading order.
  // Matches always checks backtrack entry 0 against the glyph just before p.
  const bool reversed = (reader.flags & 1) != 0;
  uint16_t count = reader.ReadUShort();
  ReadCoverageArray(reader, offset, rule->backtrack, count, reversed, font);
  count = reader.ReadUShort();
  ReadCoverageArray(reader, offset, rule->input, count, false, font);
  count = reader.ReadUShort();
  ReadCoverageArray(reader, offset, rule->lookahead, count, false, font);
  ReadRecords(reader, *rule, reader.ReadUShort());
}

// Reads contextual subtables in all three formats into the same OT_CONTEXT rules that the chained
// reader produces, with empty backtrack and lookahead lists.
void OT_LSS_CONTEXT::Read(OT_DATA& reader, uint32_t offset, FONT* font) {
  format = reader.ReadUShort(offset);
  if (format == 1) {
    const uint16_t coverageOffset = reader.ReadUShort();
    const uint16_t setCount = reader.ReadUShort();
    OT_COVERAGE first;
    first.Read(reader, offset + coverageOffset, font);
    // Reading the coverage moved the reader, so it is reset to the rule-set offset array before
    // that array is bounds-checked.
    reader.Seek(offset + 6);
    reader.CheckCount(setCount, 2);
    for (uint32_t i = 0; i < setCount && int32_t(i) < first.Count(); i++) {
      const uint16_t setOffset = reader.ReadUShort(offset + 6 + 2 * i);
      if (setOffset == 0) continue;
      const uint32_t set = offset + setOffset;
      const uint16_t ruleCount = reader.ReadUShort(set);
      reader.CheckCount(ruleCount, 2);
      for (uint32_t j = 0; j < ruleCount; j++) {
        const uint32_t at = set + reader.ReadUShort(set + 2 + 2 * j);
        const uint16_t glyphCount = reader.ReadUShort(at);
        const uint16_t substCount = reader.ReadUShort();
        OT_CONTEXT* rule = AddRule();
        rule->lookup_base = reader.lookup_base;
        auto head = std::make_unique<OT_COVERAGE>();
        // The first input position of every rule in set i is covered glyph i; the following
        // positions are single glyphs read from the rule.
        head->Add(first.At(int32_t(i)));
        AppendOwned(rule->input, std::move(head));
        // glyphCount includes the first position, which is not stored, so only glyphCount - 1 ids
        // are checked and read.
        if (glyphCount > 1) reader.CheckCount(glyphCount - 1, 2);
        for (uint32_t g = 1; g < glyphCount; g++) {
          auto next = std::make_unique<OT_COVERAGE>();
          next->AddGlyph(font, reader.MapGlyph(reader.ReadUShort()));
          AppendOwned(rule->input, std::move(next));
        }
        ReadRecords(reader, *rule, substCount);
      }
    }
  } else if (format == 2) {
    const uint16_t classDefOffset = reader.ReadUShort(offset + 4);
    const uint16_t setCount = reader.ReadUShort();
    OT_CLASSDEFINITION classes;
    classes.Read(reader, offset + classDefOffset, font);
    // Format 2 keeps its rule-set offsets at byte 8. The class-definition read moved the reader,
    // so it is reset to that point.
    reader.Seek(offset + 8);
    reader.CheckCount(setCount, 2);
    for (uint32_t i = 0; i < setCount; i++) {
      const uint16_t setOffset = reader.ReadUShort(offset + 8 + 2 * i);
      if (setOffset == 0) continue;
      const uint32_t set = offset + setOffset;
      const uint16_t ruleCount = reader.ReadUShort(set);
      reader.CheckCount(ruleCount, 2);
      for (uint32_t j = 0; j < ruleCount; j++) {
        const uint32_t at = set + reader.ReadUShort(set + 2 + 2 * j);
        const uint16_t glyphCount = reader.ReadUShort(at);
        const uint16_t substCount = reader.ReadUShort();
        OT_CONTEXT* rule = AddRule();
        rule->lookup_base = reader.lookup_base;
        auto head = std::make_unique<OT_COVERAGE>();
        // Set i belongs to class i, so the first input list holds every glyph that the class
        // definition puts in class i.
        classes.GlyphsOfClass(*head, uint16_t(i));
        AppendOwned(rule->input, std::move(head));
        if (glyphCount > 1) reader.CheckCount(glyphCount - 1, 2);
        for (uint32_t g = 1; g < glyphCount; g++) {
          auto next = std::make_unique<OT_COVERAGE>();
          classes.GlyphsOfClass(*next, reader.ReadUShort());
          AppendOwned(rule->input, std::move(next));
        }
        ReadRecords(reader, *rule, substCount);
      }
    }
  } else if (format == 3) {
    // The reader is at byte 2, right after the format, so the two counts are read first and the
    // coverage offsets follow from byte 6.
    const uint16_t glyphCount = reader.ReadUShort();
    const uint16_t substCount = reader.ReadUShort();
    OT_CONTEXT* rule = AddRule();
    rule->lookup_base = reader.lookup_base;
    ReadCoverageArray(reader, offset, rule->input, glyphCount, false, font);
    ReadRecords(reader, *rule, substCount);
  }
}

// The first rule, in stored order, that has input and matches at p is applied. Returns 0 with p
// unchanged when none matches.
int32_t OT_LSS_CHAINED_CONTEXT::Apply(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data, int32_t& p) {
  for (int32_t i = 0; i < rules.count; i++) {
    const OT_CONTEXT* rule = rules.data[i];
    if (rule->input.count == 0 || !rule->Matches(in, data, p)) continue;
    return rule->Apply(in, out, data, p);
  }
  return 0;
}

// Writes each rule as one "sub" or "ignore sub" statement: backtrack, then marked input, then
// lookahead, then the glyphs its lookups produce.
void OT_LSS_CHAINED_CONTEXT::WriteFeatureText(std::string& out, OT_DATA* data) {
  if (data == nullptr) return;
  for (int32_t r = 0; r < rules.count; r++) {
    OT_CONTEXT& rule = *rules.data[r];
    // 1. Marked positions; an empty one takes the glyphs its lookup acts on.
    int32_t marked = 0;
    bool lastIsLigature = false;
    for (int32_t k = 0; k < rule.input.count; k++) {
      const int32_t l = rule.LookupAt(k, data);
      if (l < 0) continue;
      marked++;
      const OT_LOOKUP* lookup = data->lookups.data[l];
      lastIsLigature = lookup->kind == 2 && lookup->type == 4;
      // Filling an empty position changes the rule itself, so later writes and applies see the
      // collected glyphs.
      if (rule.input.data[k]->Count() == 0)
        for (int32_t s = 0; s < lookup->subtables.count; s++)
          lookup->subtables.data[s]->CollectInputGlyphs(*rule.input.data[k]);
    }
    // A rule whose records name no lookup that exists matches and changes
    // nothing: written as an ignore rule ("by" with nothing after it is no
    // statement).
    const bool ignore = rule.records.count == 0 || marked == 0;
    out += ignore ? "    ignore sub" : "    sub";
    for (int32_t b = rule.backtrack.count - 1; b >= 0; b--) {
      out += ' ';
      rule.backtrack.data[b]->WriteText(out, data, 0, -1, 1);
    }
    for (int32_t k = 0; k < rule.input.count; k++) {
      out += ' ';
      rule.input.data[k]->WriteText(out, data, 0, -1, 1);
      // An ignore rule marks only its first input position. Otherwise every position that some
      // lookup acts on is marked.
      if ((ignore && k == 0) || (!ignore && rule.LookupAt(k, data) >= 0)) out += '\'';
    }
    for (int32_t a = 0; a < rule.lookahead.count; a++) {
      out += ' ';
      rule.lookahead.data[a]->WriteText(out, data, 0, -1, 1);
    }
    // Runs of consecutive positions with the same lookup are handled together, as
    // OT_CONTEXT::Apply does.
    if (!ignore) {
      out += " by";
      for (int32_t k = 0; k < rule.input.count;) {
        const int32_t l = rule.LookupAt(k, data);
        if (l < 0) {
          k++;
          continue;
        }
        int32_t span = 1;
        while (k + span < rule.input.count && rule.LookupAt(k + span, data) == l) span++;
        // Glyph m of each position (the last one of a shorter list), run
        // through the lookup as applying runs it.
        OT_COVERAGE gathered;
        const OT_COVERAGE& head = *rule.input.data[k];
        for (int32_t m = 0; m < head.Count(); m++) {
          OT_COVERAGE sequence;
          for (int32_t j = 0; j < span; j++) {
            const OT_COVERAGE& list = *rule.input.data[k + j];
            if (list.Count() == 0) continue;
            // Example: run lists [a, b] and [c] give the sequences {a, c} for m = 0 and {b, c} for
            // m = 1. Only the head list's length sets how many sequences are built.
            sequence.Add(list.At(m < list.Count() ? m : list.Count() - 1));
          }
          OT_COVERAGE result;
          data->lookups.data[l]->Apply(sequence, result, data, 0);
          gathered.AppendRange(result, 0, result.Count());
        }
        out += ' ';
        // With more than one marked position, when the last marked lookup is the ligature kind,
        // only the first gathered glyph is written and the replacement stops there.
        if (marked > 1 && lastIsLigature) {
          if (gathered.Count() > 0) gathered.At(0).WriteName(out);
          break;
        }
        gathered.WriteText(out, data, 0, -1, 1);
        k += span;
      }
    }
    out += ";\n";
  }
}

// Registers each list the rule passes to ForEachList as a class.
void OT_LSS_CHAINED_CONTEXT::RegisterClasses(OT_DATA* data) {
  for (int32_t i = 0; i < rules.count; i++) rules.data[i]->ForEachList([&](OT_COVERAGE* l) { data->AddClass(l, false); });
}

// Marks with feature every class of every rule, visited the same way as in RegisterClasses.
void OT_LSS_CHAINED_CONTEXT::MarkClassesWithFeature(OT_DATA* data, int32_t feature) {
  for (int32_t i = 0; i < rules.count; i++)
    rules.data[i]->ForEachList([&](OT_COVERAGE* l) { MarkList(data, *l, feature); });
}

void OT_LSS_CHAINED_CONTEXT::BindToFont(FONT* font) {
  for (int32_t i = 0; i < rules.count; i++) rules.data[i]->ForEachList([&](OT_COVERAGE* l) { l->BindToFont(font); });
}

// ---- Single positioning ----

OT_LSP_SINGLE::~OT_LSP_SINGLE() { DeleteAll(values); }

// Format 1 holds one value record at byte 6. Format 2 holds a count at byte 6 and one record per
// covered glyph from byte 8, with the count clamped to the coverage size.
void OT_LSP_SINGLE::Read(OT_DATA& reader, uint32_t offset, FONT* font) {
  format = reader.ReadUShort(offset);
  const uint16_t coverageOffset = reader.ReadUShort();
  value_format = reader.ReadUShort();
  if (format != 1 && format != 2) return;
  coverage.Read(reader, offset + coverageOffset, font);
  uint32_t count = 1;
  uint32_t at = offset + 6;
  if (format == 2) {
    count = reader.ReadUShort(offset + 6);
    if (count > uint32_t(coverage.Count())) count = uint32_t(coverage.Count());
    at = offset + 8;
  }
  reader.Seek(at);
  // Each set bit in the low twelve bits of the value format stands for one two-byte field.
  // Example: a format with 2 such bits needs 4 bytes per record.
  reader.CheckCount(count, 2 * __builtin_popcount(value_format & 0x0FFF));
  for (uint32_t i = 0; i < count; i++) {
    auto value = std::make_unique<OT_VALUE>();
    value->Read(reader, at, value_format);
    at = reader.position;
    AppendOwned(values, std::move(value));
  }
}

// Adds the covered glyph's value to the record at p, and only at p; p itself is not moved.
void OT_LSP_SINGLE::ApplyPositions(const OT_COVERAGE& sequence, OT_PREVIEW_POSITION* records, int32_t,
                                   OT_DATA*, int32_t& p) {
  if (p < 0 || p >= sequence.Count()) return;
  const int32_t k = coverage.FindGlyphIndex(sequence.At(p).glyph_index);
  if (k < 0) return;
  const OT_VALUE* value = nullptr;
  // A format 1 subtable with its single value applies that value to every covered glyph. Otherwise
  // value k belongs to covered glyph k, and glyphs without a value are left alone.
  if (format == 1 && values.count == 1) value = values.data[0];
  else if (k < values.count) value = values.data[k];
  if (value == nullptr) return;
  records[p].x_placement += value->x_placement;
  records[p].y_placement += value->y_placement;
  records[p].x_advance += value->x_advance;
  records[p].y_advance += value->y_advance;
}

void OT_LSP_SINGLE::RegisterClasses(OT_DATA* data) { data->AddClass(&coverage, false); }
void OT_LSP_SINGLE::MarkClassesWithFeature(OT_DATA* data, int32_t feature) { MarkList(data, coverage, feature); }
void OT_LSP_SINGLE::BindToFont(FONT* font) { coverage.BindToFont(font); }

// ---- Pair positioning ----

OT_LSP_PAIR::~OT_LSP_PAIR() { DeleteAll(pairs); }

namespace {

// Packs both glyph ids into one sortable key, first in the high 32 bits. Example: (3, 7) gives 3
// << 32 | 7.
uint64_t PairKey(int32_t first, int32_t second) { return uint64_t(uint32_t(first)) << 32 | uint32_t(second); }

}  // namespace

// Builds one OT_PAIR rule per non-empty glyph pair (format 1) or per non-empty class pair (format
// 2), then sorts the rules so glyph pairs come before class pairs.
void OT_LSP_PAIR::Read(OT_DATA& reader, uint32_t offset, FONT* font) {
  format = reader.ReadUShort(offset);
  const uint16_t coverageOffset = reader.ReadUShort();
  value_format1 = reader.ReadUShort();
  value_format2 = reader.ReadUShort();
  if (format != 1 && format != 2) return;
  OT_COVERAGE firsts;
  firsts.Read(reader, offset + coverageOffset, font);
  coverage.CopyFrom(firsts);
  // One pair value record holds the first value's fields followed by the second's. In format 1 a
  // two-byte second glyph id also comes before them.
  const int32_t recordBytes = 2 * (__builtin_popcount(value_format1 & 0x0FFF) + __builtin_popcount(value_format2 & 0x0FFF));
  if (format == 1) {
    uint32_t setCount = reader.ReadUShort(offset + 8);
    if (setCount > uint32_t(firsts.Count())) setCount = uint32_t(firsts.Count());
    reader.Seek(offset + 10);
    reader.CheckCount(setCount, 2);
    for (uint32_t i = 0; i < setCount; i++) {
      const uint32_t set = offset + reader.ReadUShort(offset + 10 + 2 * i);
      const uint16_t count = reader.ReadUShort(set);
      reader.CheckCount(count, 2 + recordBytes);
      uint32_t at = set + 2;
      for (uint32_t j = 0; j < count; j++) {
        const uint16_t second = reader.ReadUShort(at);
        auto pair = std::make_unique<OT_PAIR>();
        pair->value1.Read(reader, reader.position, value_format1);
        pair->value2.Read(reader, reader.position, value_format2);
        at = reader.position;
        // Records whose two values are both empty are dropped. The reading position has already
        // moved past them.
        if (pair->value1.IsEmpty() && pair->value2.IsEmpty()) continue;
        pair->first.Add(firsts.At(int32_t(i)));
        pair->second.AddGlyph(font, reader.MapGlyph(second));
        AppendOwned(pairs, std::move(pair));
      }
    }
  } else {
    const uint16_t class1Offset = reader.ReadUShort(offset + 8);
    const uint16_t class2Offset = reader.ReadUShort();
    const uint16_t class1Count = reader.ReadUShort();
    const uint16_t class2Count = reader.ReadUShort();
    OT_CLASSDEFINITION classes1;
    OT_CLASSDEFINITION classes2;
    classes1.Read(reader, offset + class1Offset, font);
    classes2.Read(reader, offset + class2Offset, font);
    // Class 0 of the first glyphs: the covered glyphs ClassDef1 leaves out.
    OT_COVERAGE class0;
    // Class 0 of ClassDef1 is not listed in the definition, so it is built as the covered first
    // glyphs that no class item equals.
    for (int32_t i = 0; i < firsts.Count(); i++) {
      bool listed = false;
      for (int32_t k = 0; k < classes1.items.count && !listed; k++)
        listed = classes1.items.data[k].Equals(firsts.At(i));
      if (!listed) class0.Add(firsts.At(i));
    }
    reader.Seek(offset + 16);
    // The class1Count by class2Count matrix is checked as one block. The product is formed in 64
    // bits so it cannot overflow.
    reader.CheckCount(int64_t(class1Count) * class2Count, recordBytes);
    uint32_t at = offset + 16;
    for (uint32_t i = 0; i < class1Count; i++) {
      for (uint32_t j = 0; j < class2Count; j++) {
        OT_VALUE value1;
        OT_VALUE value2;
        value1.Read(reader, at, value_format1);
        value2.Read(reader, reader.position, value_format2);
        at = reader.position;
        // Records are laid out row by row and all of them are read to keep at in step. Column 0
        // (second class 0) and empty records make no rule.
        if (j == 0 || (value1.IsEmpty() && value2.IsEmpty())) continue;
        auto pair = std::make_unique<OT_PAIR>();
        // Row 0 uses the covered glyphs that ClassDef1 leaves out, built above; every other row
        // takes its glyphs from the class definition.
        if (i == 0)
          pair->first.AppendRange(class0, 0, class0.Count());
        else
          classes1.GlyphsOfClass(pair->first, uint16_t(i));
        classes2.GlyphsOfClass(pair->second, uint16_t(j));
        if (pair->first.Count() == 0 || pair->second.Count() == 0) continue;
        pair->value1 = value1;
        pair->value2 = value2;
        AppendOwned(pairs, std::move(pair));
      }
    }
  }
  // Glyph pairs first, then by first glyph, then by second glyph.
  std::stable_sort(pairs.data, pairs.data + pairs.count, [](const OT_PAIR* a, const OT_PAIR* b) {
    const bool singleA = a->first.Count() == 1 && a->second.Count() == 1;
    const bool singleB = b->first.Count() == 1 && b->second.Count() == 1;
    if (singleA != singleB) return singleA;
    if (a->first.At(0).glyph_index != b->first.At(0).glyph_index)
      return a->first.At(0).glyph_index < b->first.At(0).glyph_index;
    return a->second.At(0).glyph_index < b->second.At(0).glyph_index;
  });
}

// Builds the lookup caches for FindPair and Covers. If the pairs expand to at most kPairIndexLimit
// glyph pairs, every (first, second, rule) triple is indexed. Otherwise only (first glyph, rule)
// is indexed and the second glyph is searched per rule. The rule count, array pointer and coverage
// size are recorded so a change to any of them triggers a rebuild.
void OT_LSP_PAIR::MakeIndex() const {
  pair_index_.clear();
  first_index_.clear();
  covered_.clear();
  size_t expanded = 0;
  for (int32_t i = 0; i < pairs.count; i++)
    expanded += size_t(pairs.data[i]->first.Count()) * size_t(pairs.data[i]->second.Count());
  // Example: a class pair of 30 first glyphs and 20 second glyphs alone expands to 600 entries.
  if (expanded <= kPairIndexLimit) {
    pair_index_.reserve(expanded);
    for (int32_t i = 0; i < pairs.count; i++) {
      const OT_COVERAGE& a = pairs.data[i]->first;
      const OT_COVERAGE& b = pairs.data[i]->second;
      for (int32_t j = 0; j < a.Count(); j++)
        for (int32_t k = 0; k < b.Count(); k++)
          pair_index_.emplace_back(PairKey(a.At(j).glyph_index, b.At(k).glyph_index), i);
    }
    // Sorted by pair, then rule: the first entry of a pair is its first rule.
    std::sort(pair_index_.begin(), pair_index_.end());
  } else {
    // This index is sorted by glyph and then by rule, so a scan for one first glyph meets its
    // rules in stored order.
    for (int32_t i = 0; i < pairs.count; i++) {
      const OT_COVERAGE& list = pairs.data[i]->first;
      for (int32_t k = 0; k < list.Count(); k++) first_index_.emplace_back(list.At(k).glyph_index, i);
    }
    std::sort(first_index_.begin(), first_index_.end());
  }
  for (int32_t k = 0; k < coverage.Count(); k++) covered_.push_back(coverage.At(k).glyph_index);
  std::sort(covered_.begin(), covered_.end());
  // These three values are what FindPair and Covers compare against to decide whether the caches
  // are stale.
  indexed_rules_ = pairs.count;
  indexed_data_ = pairs.data;
  indexed_coverage_ = coverage.Count();
}

// Returns the index of the earliest rule, in the sorted order Read left, that covers the glyph
// pair, or -1 when there is none.
int32_t OT_LSP_PAIR::FindPair(int32_t first, int32_t second) const {
  if (indexed_rules_ != pairs.count || indexed_data_ != pairs.data || indexed_coverage_ != coverage.Count())
    MakeIndex();
  if (indexed_rules_ == 0) return -1;
  if (first_index_.empty()) {
    const uint64_t key = PairKey(first, second);
    // Searching with INT32_MIN as the rule lands on the smallest rule index stored for this key,
    // which is the first matching rule.
    const auto at = std::lower_bound(pair_index_.begin(), pair_index_.end(), std::make_pair(key, INT32_MIN));
    return at != pair_index_.end() && at->first == key ? at->second : -1;
  }
  // Fallback for large tables: walk the rules that list this first glyph, in rule order, until
  // one's second list holds the second glyph.
  auto at = std::lower_bound(first_index_.begin(), first_index_.end(), std::make_pair(first, INT32_MIN));
  for (; at != first_index_.end() && at->first == first; ++at)
    if (pairs.data[at->second]->second.FindGlyphIndex(second) >= 0) return at->second;
  return -1;
}

// Answers from the sorted copy of the coverage that MakeIndex builds; it rebuilds first if the
// subtable has changed.
bool OT_LSP_PAIR::Covers(int32_t glyph) const {
  if (indexed_rules_ != pairs.count || indexed_data_ != pairs.data || indexed_coverage_ != coverage.Count())
    MakeIndex();
  return std::binary_search(covered_.begin(), covered_.end(), glyph);
}

// Kerns each adjacent pair of records from p up to the smaller of end and the sequence length,
// using the records' glyphs. On return p is one past the first glyph of the last pair handled, or
// unchanged if no pair was handled.
void OT_LSP_PAIR::ApplyPositions(const OT_COVERAGE& sequence, OT_PREVIEW_POSITION* records, int32_t end,
                                 OT_DATA*, int32_t& p) {
  const int32_t last = std::min(end, sequence.Count());
  // The loop stops at last - 1 because the second glyph of each pair is read from records[i + 1].
  for (int32_t i = p; i >= 0 && i + 1 < last; i++) {
    const int32_t r = FindPair(records[i].glyph, records[i + 1].glyph);
    if (r >= 0) {
      // Each value is added only when its format is non-zero, so a format of 0 never touches its
      // glyph.
      p = i + 1;
      const OT_PAIR& pair = *pairs.data[r];
      if (value_format1 != 0) {
        records[i].x_placement += pair.value1.x_placement;
        records[i].y_placement += pair.value1.y_placement;
        records[i].x_advance += pair.value1.x_advance;
        records[i].y_advance += pair.value1.y_advance;
      }
      if (value_format2 != 0) {
        records[i + 1].x_placement += pair.value2.x_placement;
        records[i + 1].y_placement += pair.value2.y_placement;
        records[i + 1].x_advance += pair.value2.x_advance;
        records[i + 1].y_advance += pair.value2.y_advance;
      }
    } else if (format == 2 && Covers(records[i].glyph)) {
      // In format 2, a covered first glyph with no matching rule still counts as handled and moves
      // p past it.
      p = i + 1;
    }
  }
}

// Only lists with more than one glyph become classes, and they are registered with the flag set to
// true, unlike the other subtables here.
void OT_LSP_PAIR::RegisterClasses(OT_DATA* data) {
  for (int32_t i = 0; i < pairs.count; i++) {
    if (pairs.data[i]->first.Count() > 1) data->AddClass(&pairs.data[i]->first, true);
    if (pairs.data[i]->second.Count() > 1) data->AddClass(&pairs.data[i]->second, true);
  }
}

void OT_LSP_PAIR::BindToFont(FONT* font) {
  for (int32_t i = 0; i < pairs.count; i++) {
    pairs.data[i]->first.BindToFont(font);
    pairs.data[i]->second.BindToFont(font);
  }
}

// ---- Anchors ----

void ReadAnchor(OT_BUFFER& reader, uint32_t position, OTANCHOR& anchor) {
  // Starts from a freed, default anchor with an empty name. Formats outside 1 to 3 leave the
  // coordinates at their defaults.
  anchor.Free();
  anchor = OTANCHOR();
  anchor.name[0] = 0;
  const uint16_t format = reader.ReadUShort(position);
  if (format >= 1 && format <= 3) {
    anchor.x.value = int16_t(reader.ReadUShort());
    anchor.y.value = int16_t(reader.ReadUShort());
    // Format 2 reads one contour point and stores it on both axes.
    if (format == 2) {
      anchor.x.contourPoint = int16_t(reader.ReadUShort());
      anchor.y.contourPoint = anchor.x.contourPoint;
    }
  }
  // positions[0] mirrors the coordinates just read, with no other changes.
  anchor.positions[0].x = anchor.x.value;
  anchor.positions[0].y = anchor.y.value;
}

// Writes "x y" with the contour point appended when it is not negative. An anchor that MarkAbsent
// flagged with -2 is written as 0.
void WriteAnchor(const OTANCHOR& anchor, std::string& out) {
  if (anchor.x.contourPoint == -2) {
    out += '0';
    return;
  }
  AppendNumber(out, anchor.x.value);
  out += ' ';
  AppendNumber(out, anchor.y.value);
  if (anchor.x.contourPoint >= 0) {
    out += ' ';
    AppendNumber(out, anchor.x.contourPoint);
  }
}

namespace {

// Builds prefix plus number, for example "_mark" and 2 give "_mark2". The name is cut to
// kNameChars, and the terminator goes at that index, so the name buffer must have room for it.
void NameAnchor(OTANCHOR& anchor, const char* prefix, int32_t n) {
  std::string name = prefix;
  AppendNumber(name, n);
  const size_t length = std::min<size_t>(name.size(), OTANCHOR::kNameChars);
  std::memcpy(anchor.name, name.data(), length);
  anchor.name[length] = 0;
}

// An anchor that is not there: the contour point says so.
void MarkAbsent(OTANCHOR& anchor) {
  anchor = OTANCHOR();
  anchor.x.contourPoint = -2;
  anchor.y.contourPoint = -2;
}

// Frees each anchor before emptying the list, because RemoveAll alone does not call Free.
void FreeAnchors(EXARRAY<OTANCHOR>& list) {
  for (int32_t i = 0; i < list.count; i++) list.data[i].Free();
  list.RemoveAll();
}

}  // namespace

// Copies anchor onto glyph n, replacing the glyph's anchor of the same name or appending a new
// one; glyphs are given an anchor store when they first need one. Missing fonts or glyphs are
// skipped.
void AddAnchorToGlyph(FONT* font, int32_t n, const OTANCHOR& anchor) {
  GLYPH* glyph = font != nullptr ? font->GetGlyph(n) : nullptr;
  if (glyph == nullptr) return;
  if (glyph->anchors == nullptr) glyph->anchors = std::make_unique<GLYPH_ANCHORS>();
  EXARRAY<OTANCHOR>& list = glyph->anchors->anchors;
  const int32_t found = glyph->anchors->FindAnchor(anchor.name, 0);
  OTANCHOR* target;
  if (found >= 0) {
    target = &list.data[found];
  } else {
    OTANCHOR blank;
    target = list.Append(&blank, 1);
  }
  target->Copy(anchor);
  // The copied anchor is set to apply in all masters.
  target->SetAllMasters();
}

OT_LSP_CURSIVE::~OT_LSP_CURSIVE() {
  for (int32_t i = 0; i < entry_exit.count; i++) {
    entry_exit.data[i].entry.Free();
    entry_exit.data[i].exit.Free();
  }
  entry_exit.RemoveAll();
}

// Reads one entry/exit anchor pair per covered glyph. Present anchors are named "cursive" and
// "_cursive" plus the coverage index, so glyph 3's become cursive3 and _cursive3, and are copied
// onto the glyph.
void OT_LSP_CURSIVE::Read(OT_DATA& reader, uint32_t offset, FONT* font) {
  format = reader.ReadUShort(offset);
  const uint16_t coverageOffset = reader.ReadUShort();
  const uint16_t count = reader.ReadUShort();
  coverage.Read(reader, offset + coverageOffset, font);
  reader.Seek(offset + 6);
  reader.CheckCount(count, 4);
  // One pair per covered glyph, present in the font or not, so that pair i
  // stays glyph i's.
  for (int32_t i = 0; i < int32_t(count) && i < coverage.Count(); i++) {
    // Each record is four bytes, entry then exit offset, read from an absolute position for each
    // i.
    const uint16_t entryOffset = reader.ReadUShort(offset + 6 + 4 * uint32_t(i));
    const uint16_t exitOffset = reader.ReadUShort();
    ENTRY_EXIT pair;
    MarkAbsent(pair.entry);
    MarkAbsent(pair.exit);
    const int32_t glyph = coverage.At(i).glyph_index;
    const bool exists = font != nullptr && font->GetGlyph(glyph) != nullptr;
    if (entryOffset != 0) {
      ReadAnchor(reader, offset + entryOffset, pair.entry);
      // Anchors with a zero offset stay marked absent and are neither named nor copied onto the
      // glyph.
      NameAnchor(pair.entry, "cursive", i);
      if (exists) AddAnchorToGlyph(font, glyph, pair.entry);
    }
    if (exitOffset != 0) {
      ReadAnchor(reader, offset + exitOffset, pair.exit);
      NameAnchor(pair.exit, "_cursive", i);
      if (exists) AddAnchorToGlyph(font, glyph, pair.exit);
    }
    entry_exit.Append(&pair, 1);
  }
}

void OT_LSP_CURSIVE::RegisterClasses(OT_DATA* data) { data->AddClass(&coverage, false); }
void OT_LSP_CURSIVE::BindToFont(FONT* font) { coverage.BindToFont(font); }

OT_LSP_MARKTOBASE::~OT_LSP_MARKTOBASE() {
  for (int32_t i = 0; i < mark_records.count; i++) mark_records.data[i].anchor.Free();
  mark_records.RemoveAll();
  FreeAnchors(base_anchors);
}

// Mark anchors are named "_mark" plus their class and base anchors "mark" plus the class, so a
// base's mark1 pairs with marks whose anchor is _mark1. Both are copied onto the font's glyphs as
// they are read.
void OT_LSP_MARKTOBASE::Read(OT_DATA& reader, uint32_t offset, FONT* font) {
  format = reader.ReadUShort(offset);
  const uint16_t markCoverage = reader.ReadUShort();
  const uint16_t baseCoverage = reader.ReadUShort();
  class_count = reader.ReadUShort();
  const uint32_t markArray = offset + reader.ReadUShort();
  const uint32_t baseArray = offset + reader.ReadUShort();
  marks.Read(reader, offset + markCoverage, font);
  bases.Read(reader, offset + baseCoverage, font);
  const uint16_t markCount = reader.ReadUShort(markArray);
  reader.CheckCount(markCount, 4);
  // Mark records are four bytes each: class, then anchor offset relative to the mark array.
  for (int32_t i = 0; i < int32_t(markCount) && i < marks.Count(); i++) {
    MARK_RECORD record;
    record.mark_class = reader.ReadUShort(markArray + 2 + 4 * uint32_t(i));
    const uint16_t anchorOffset = reader.ReadUShort();
    ReadAnchor(reader, markArray + anchorOffset, record.anchor);
    // Marks of the same class all get the same anchor name, so each mark glyph holds one anchor
    // for its class.
    NameAnchor(record.anchor, "_mark", record.mark_class);
    mark_records.Append(&record, 1);
    AddAnchorToGlyph(font, marks.At(i).glyph_index, record.anchor);
  }
  const uint16_t baseCount = reader.ReadUShort(baseArray);
  reader.CheckCount(int64_t(baseCount) * class_count, 2);
  // Every base keeps its row, so that base i's anchors stay at i times the
  // class count; an offset of 0 is no anchor, and marked absent.
  for (int32_t i = 0; i < int32_t(baseCount) && i < bases.Count(); i++) {
    for (uint32_t k = 0; k < class_count; k++) {
      // Base i, class k is at row-major index i times class_count plus k. Example: with 2 classes,
      // base 1 class 1 is entry 3, at baseArray + 8.
      const uint16_t anchorOffset = reader.ReadUShort(baseArray + 2 + 2 * (uint32_t(i) * class_count + k));
      OTANCHOR anchor;
      if (anchorOffset == 0) {
        MarkAbsent(anchor);
      } else {
        ReadAnchor(reader, baseArray + anchorOffset, anchor);
        NameAnchor(anchor, "mark", int32_t(k));
        AddAnchorToGlyph(font, bases.At(i).glyph_index, anchor);
      }
      base_anchors.Append(&anchor, 1);
    }
  }
}

void OT_LSP_MARKTOBASE::RegisterClasses(OT_DATA* data) {
  data->AddClass(&marks, false);
  data->AddClass(&bases, false);
}

void OT_LSP_MARKTOBASE::BindToFont(FONT* font) {
  marks.BindToFont(font);
  bases.BindToFont(font);
}

// ---- Positioning as feature-file text ----

void OT_LSP_SINGLE::WriteFeatureText(std::string& out, OT_DATA* data) {
  // A format 1 subtable, or any subtable with one value, writes that value for all covered glyphs.
  // Otherwise each covered glyph gets its own line with its own value.
  if (values.count == 0) return;
  if (format == 1 || values.count == 1) {
    // One value for all glyphs: groups of four unless the list is a class.
    const int32_t n = coverage.Count();
    // A class coverage is written as one statement with step n; n of 0 gives step 1, which stops
    // the loop at once. Other coverages go in groups of four.
    const int32_t step = coverage.class_index >= 0 ? (n > 0 ? n : 1) : 4;
    for (int32_t k = 0; k < n; k += step) {
      out += "    pos ";
      coverage.WriteText(out, data, k, step, 1);
      out += ' ';
      values.data[0]->WriteFull(out);
      out += ";\n";
    }
    return;
  }
  for (int32_t i = 0; i < coverage.Count() && i < values.count; i++) {
    out += "    pos ";
    coverage.At(i).WriteName(out);
    out += ' ';
    values.data[i]->WriteFull(out);
    out += ";\n";
  }
}

// Writes each pair rule as one "pos" line, commented out when comment_out is set. Once a subtable
// holds 15,000 rules a break is inserted.
void OT_LSP_PAIR::WriteFeatureText(std::string& out, OT_DATA* data) {
  const OT_COVERAGE* reference = nullptr;
  int32_t n = 0;
  for (int32_t r = 0; r < pairs.count; r++) {
    const OT_PAIR& pair = *pairs.data[r];
    // A subtable break after 15,000 rules, at the next change of first list.
    if (n > 14999) {
      // Example: the rule at n = 15000 becomes the reference. The first later rule with a
      // different first list gets " subtable;" before it, and counting restarts.
      reference = &pair.first;
      n = 0;
    }
    if (reference != nullptr && !pair.first.Equals(*reference)) {
      out += " subtable;\n";
      reference = nullptr;
      n = 0;
    }
    // Mode 2 is passed when the subtable is class-based or either list has more than one glyph;
    // plain glyph pairs pass 0.
    const int32_t mode = (format == 2 || pair.first.Count() > 1 || pair.second.Count() > 1) ? 2 : 0;
    // A first list registered under the class name "_space", with more than 100 glyphs and fewer
    // than 4 second glyphs, is not written, though it still counts toward the subtable break.
    const bool spaceClass = pair.first.class_index >= 0 && data != nullptr &&
                            pair.first.class_index < data->classes.count &&
                            std::strcmp(data->classes.data[pair.first.class_index].name, "_space") == 0 &&
                            pair.first.Count() > 100 && pair.second.Count() < 4;
    if (!spaceClass) {
      out += comment_out ? "#    pos " : "    pos ";
      pair.first.WriteText(out, data, 0, -1, mode);
      out += ' ';
      pair.second.WriteText(out, data, 0, -1, mode);
      if (value_format1 != 0) {
        out += ' ';
        pair.value1.WriteCompact(out);
      }
      if (value_format2 != 0) {
        out += ' ';
        // The second value is written in compact form when a first value is present, and as an
        // advance alone when it is not.
        if (value_format1 != 0)
          pair.value2.WriteCompact(out);
        else
          pair.value2.WriteAdvance(out);
      }
      out += ";\n";
    }
    n++;
  }
}

// One line per covered glyph, with its entry and exit anchors; absent anchors are written as 0.
void OT_LSP_CURSIVE::WriteFeatureText(std::string& out, OT_DATA*) {
  for (int32_t i = 0; i < coverage.Count() && i < entry_exit.count; i++) {
    out += "    pos cursive ";
    coverage.At(i).WriteName(out);
    out += ' ';
    WriteAnchor(entry_exit.data[i].entry, out);
    out += ", ";
    WriteAnchor(entry_exit.data[i].exit, out);
    out += ";\n";
  }
}

// For each mark class, lists that class's marks with their anchors, then one line per base with
// the base's anchor for that class.
void OT_LSP_MARKTOBASE::WriteFeatureText(std::string& out, OT_DATA* data) {
  // A reminder only, as comments: the attachments live in the glyphs' anchors.
  for (uint32_t k = 0; k < class_count; k++) {
    OT_COVERAGE ofClass;
    for (int32_t m = 0; m < marks.Count() && m < mark_records.count; m++) {
      if (mark_records.data[m].mark_class != k) continue;
      out += "#    mark ";
      marks.At(m).WriteName(out);
      out += ' ';
      WriteAnchor(mark_records.data[m].anchor, out);
      out += ";\n";
      ofClass.Add(marks.At(m));
    }
    // The same mark list stands on every base's line: written once.
    std::string marksText;
    ofClass.WriteText(marksText, data, 0, -1, 1);
    for (int32_t j = 0; j < bases.Count(); j++) {
      // Stops at the first base whose row has no stored anchor, which happens when the base array
      // was shorter than the coverage.
      const int64_t at = int64_t(j) * class_count + k;
      if (at >= base_anchors.count) break;
      out += "#    pos ";
      bases.At(j).WriteName(out);
      out += " mark ";
      out += marksText;
      out += ' ';
      WriteAnchor(base_anchors.data[at], out);
      out += ";\n";
    }
  }
}

// ---- Naming substituted glyphs ----

bool IsAutoGlyphName(const GLYPH* glyph) {
  // A glyph counts as automatically named when its name is empty or is an underscore followed only
  // by digits. Examples: "_12" is, "_" and "_1a" are not. A null glyph is not.
  if (glyph == nullptr) return false;
  const char* name = glyph->name;
  if (name == nullptr || name[0] == 0) return true;
  if (name[0] != '_' || name[1] == 0) return false;
  for (const char* p = name + 1; *p != 0; p++)
    if (*p < '0' || *p > '9') return false;
  return true;
}

namespace {

// Treats a FindGlyph result of 0 as no glyph already holding that name.
bool NameFree(const FONT* font, const std::string& name) {
  int32_t index = -1;
  return font->FindGlyph(name.c_str(), &index, 0) == 0;
}

// The name index is invalidated after renaming, so the next NameFree lookup does not use the index
// built before this name existed.
void Rename(FONT* font, GLYPH* glyph, const std::string& name) {
  glyph->SetName(name.c_str(), 0);
  font->InvalidateNameIndex();
}

}  // namespace

// Gives each auto-named output glyph a name built from its input glyph's name and up to four
// characters of tag. Input glyphs that are themselves auto-named are skipped.
void OT_LSS_SINGLE::NameOutputGlyphs(OT_DATA*, const char* tag, FONT* font, OT_PROGRESS progress) {
  if (font == nullptr) return;
  std::string t;
  // Copies at most four characters of the tag, stopping early at its end; a null tag gives an
  // empty suffix.
  for (int i = 0; i < 4 && tag != nullptr && tag[i] != 0; i++) t += tag[i];
  for (int32_t i = 0; i < input.Count() && i < output.Count(); i++) {
    GLYPH* from = font->GetGlyph(input.At(i).glyph_index);
    GLYPH* to = font->GetGlyph(output.At(i).glyph_index);
    if (from == nullptr || to == nullptr || IsAutoGlyphName(from) || !IsAutoGlyphName(to)) continue;
    std::string b(from->name);
    if (b.size() > 255) b.resize(255);
    std::string taken;
    // Example with tag "smcp": "a.sc" first tries "a.smcp". If that is taken, no later dot exists,
    // so the fallback gives "a.sc_smcp". A dotless "a" goes straight to "a.smcp".
    const size_t first = b.find('.');
    if (first != std::string::npos) {
      if (NameFree(font, b.substr(0, first) + "." + t)) {
        taken = b.substr(0, first) + "." + t;
      } else {
        // Each later dot is tried as a "_tag" split point. A taken candidate turns that dot into
        // '_' before the next try, so "a.sc.alt" tries "a.sc_smcp" and then ends with
        // "a.sc_alt_smcp".
        for (size_t dot = b.find('.', first + 1); dot != std::string::npos && taken.empty();
             dot = b.find('.', dot + 1)) {
          const std::string candidate = b.substr(0, dot) + "_" + t;
          if (NameFree(font, candidate))
            taken = candidate;
          else
            b[dot] = '_';
        }
      }
    }
    if (taken.empty()) {
      // The separator is '_' when the possibly rewritten base still has a dot and '.' when it has
      // none. If this name is taken too, the glyph keeps its name.
      const std::string candidate = b + (b.find('.') != std::string::npos ? "_" : ".") + t;
      if (NameFree(font, candidate)) taken = candidate;
    }
    if (!taken.empty()) {
      Rename(font, to, taken);
      // The rule's own copy of the glyph name is updated so written text uses the new name.
      output.items.data[i].SetName(to->name);
    }
    // Progress is reported once for each rule considered past the skip check, whether or not a
    // name was found.
    if (progress != nullptr) progress(0, 0);
  }
}

// Names each auto-named ligature after its components joined with '_', so f and i give "f_i". The
// name is not given if any component is missing or auto-named, or if the name is taken.
void OT_LSS_LIGATURE::NameOutputGlyphs(OT_DATA*, const char*, FONT* font, OT_PROGRESS progress) {
  if (font == nullptr) return;
  for (int32_t i = 0; i < ligatures.Count() && i < components.count; i++) {
    GLYPH* ligature = font->GetGlyph(ligatures.At(i).glyph_index);
    if (ligature == nullptr || !IsAutoGlyphName(ligature)) continue;
    if (progress != nullptr) progress(0, 0);
    std::string joined;
    bool usable = true;
    const OT_COVERAGE& parts = *components.data[i];
    // The loop stops at the first unusable component, which leaves usable false and skips the
    // rule.
    for (int32_t k = 0; k < parts.Count() && usable; k++) {
      const GLYPH* part = font->GetGlyph(parts.At(k).glyph_index);
      usable = part != nullptr && !IsAutoGlyphName(part);
      if (!usable) break;
      if (k > 0) joined += '_';
      joined += part->name;
    }
    // Longer names than the name buffer's are refused.
    if (!usable || joined.empty() || joined.size() > 511 || !NameFree(font, joined)) continue;
    Rename(font, ligature, joined);
    ligatures.items.data[i].SetName(ligature->name);
  }
}

// Runs NameOutputGlyphs on every subtable of each lookup the rules refer to, so the substitutions
// reached through contexts get names too. Lookups of type 5 are skipped.
void OT_LSS_CHAINED_CONTEXT::NameOutputGlyphs(OT_DATA* data, const char* tag, FONT* font, OT_PROGRESS progress) {
  if (data == nullptr) return;
  for (int32_t r = 0; r < rules.count; r++) {
    const OT_CONTEXT* rule = rules.data[r];
    for (int32_t k = 0; k < rule->records.count; k++) {
      const int32_t l = rule->records.data[k].lookup_index + rule->lookup_base;
      if (l < 0 || l >= data->lookups.count) continue;
      const OT_LOOKUP* lookup = data->lookups.data[l];
      if (lookup->type == 5) continue;
      // The same visited set and depth as applying: mutually referring
      // rules end.
      EXARRAY<const OT_LOOKUP*>& on = data->applying;
      // A lookup already on the applying stack, or a stack at kOtApplyDepth, is skipped, so
      // lookups that refer to each other cannot recurse without end.
      bool seen = on.count >= kOtApplyDepth;
      for (int32_t i = 0; i < on.count && !seen; i++) seen = on.data[i] == lookup;
      if (seen) continue;
      on.Append(&lookup, 1);
      for (int32_t s = 0; s < lookup->subtables.count; s++)
        lookup->subtables.data[s]->NameOutputGlyphs(data, tag, font, progress);
      // Pops the lookup pushed above, so the stack holds only the chain of lookups being visited.
      on.Delete(on.count - 1, 1, false);
    }
  }
}

// ---- Substitutions as VOLT text (lines end with a carriage return) ----

namespace {

// Writes the glyph name inside double quotes after the GLYPH keyword.
void VoltRef(std::string& out, const OT_GLYPH& glyph) {
  out += "GLYPH \"";
  out += glyph.name;
  out += '"';
}

// One SUB/WITH/END_SUB block with each part on its own carriage-return line.
void VoltSingle(std::string& out, const OT_GLYPH& from, const OT_GLYPH& to) {
  out += "SUB ";
  VoltRef(out, from);
  out += "\rWITH ";
  VoltRef(out, to);
  out += "\rEND_SUB\r";
}

}  // namespace

// One block per input/output pair, up to the shorter of the two lists.
void OT_LSS_SINGLE::WriteVOLT(std::string& out, OT_DATA*, int32_t) {
  for (int32_t i = 0; i < input.Count() && i < output.Count(); i++) VoltSingle(out, input.At(i), output.At(i));
}

// A single block per rule, with every glyph of the sequence after WITH, separated by spaces.
void OT_LSS_MULTIPLE::WriteVOLT(std::string& out, OT_DATA*, int32_t) {
  for (int32_t i = 0; i < RuleCount(); i++) {
    out += "SUB ";
    VoltRef(out, input.At(i));
    out += "\rWITH";
    const OT_COVERAGE& sequence = *sequences.data[i];
    for (int32_t g = 0; g < sequence.Count(); g++) {
      out += ' ';
      VoltRef(out, sequence.At(g));
    }
    out += "\rEND_SUB\r";
  }
}

// One single-glyph block for each alternate, so a set of three alternates writes three blocks for
// the same input glyph.
void OT_LSS_ALTERNATE::WriteVOLT(std::string& out, OT_DATA*, int32_t) {
  for (int32_t i = 0; i < RuleCount(); i++)
    for (int32_t a = 0; a < sequences.data[i]->Count(); a++) VoltSingle(out, input.At(i), sequences.data[i]->At(a));
}

// All components follow SUB in order and the ligature follows WITH.
void OT_LSS_LIGATURE::WriteVOLT(std::string& out, OT_DATA*, int32_t) {
  for (int32_t i = 0; i < ligatures.Count() && i < components.count; i++) {
    out += "SUB";
    const OT_COVERAGE& parts = *components.data[i];
    for (int32_t k = 0; k < parts.Count(); k++) {
      out += ' ';
      VoltRef(out, parts.At(k));
    }
    out += "\rWITH ";
    VoltRef(out, ligatures.At(i));
    out += "\rEND_SUB\r";
  }
}

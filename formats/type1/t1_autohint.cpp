/*
 * Bridges a glyph's outline to psautohint in a helper process and back, with the program's own
 * autohinter as the fallback. AutohintZonesOf and AutohintFontInfo turn a master's blue zones and
 * stem snaps into "key value" font information, and GlyphToBez writes each master's outline as a
 * bez text, keeping the reference master's path elements. AUTOHINT_HELPER frames each request and
 * answer as a length-prefixed record (MakeBridgeRecord, ParseBridgeRecordLength,
 * ParseBridgeRecord) over the child's pipes. ParseHintedBez reads each hinted answer, and
 * ApplyBezAnswers checks that the masters agree before it writes hints and a replacement table.
 * CAutoHint owns one helper for its lifetime, starts it at its first psautohint glyph and, once
 * the helper fails, keeps to its own engine.
 */
#include "formats/type1/t1_autohint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "formats/type1/t1_reasons.h"
#include "model/base/bounded_count.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/hints/zone.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "platform/core/child_process.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window.h"

namespace {

// A function-local static, so the settings exist at first use; SetAutohintBridgeSettings
// overwrites them whole, and RunLibrary reads them when it starts a helper.
AUTOHINT_BRIDGE_SETTINGS& Settings() {
  static AUTOHINT_BRIDGE_SETTINGS settings;
  return settings;
}

// Master slots: zone sets, answers and hint rows are clamped to indexes 0..15.
constexpr int32_t kSlots = 16;
// The most values a hinted bez text stacks before an operator takes them.
constexpr size_t kBezStack = 16;
// The most stems of one set and the most sets a glyph's answer may hold.
constexpr size_t kBezStemLimit = 1024;
constexpr size_t kBezSetLimit = 4096;
// The most fields of a record: a font information text and 16 masters.
constexpr int64_t kBridgeFieldLimit = 1 + kSlots;

// Writes the decimal digits of value; the longest int32 takes 11 chars with its sign, so 16 never
// run short.
void Append(std::string& out, int32_t value) {
  char buffer[16];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}

// One font information line: Line(t, "OrigEmSqUnits", 1000) appends "OrigEmSqUnits 1000\n".
void Line(std::string& out, const char* key, int32_t value) {
  out += key;
  out += ' ';
  Append(out, value);
  out += '\n';
}

void Line(std::string& out, const char* key, const char* value) {
  out += key;
  out += ' ';
  out += value;
  out += '\n';
}

// A bracketed list with a space after every value: {80, 92} gives "[80 92 ]", and an empty list
// gives "[]".
std::string StemList(const std::vector<int32_t>& values) {
  std::string text = "[";
  for (int32_t v : values) {
    Append(text, v);
    text += ' ';
  }
  return text + "]";
}

// Big-endian: 0x00000102 becomes the bytes 0, 0, 1, 2, the order GetU32 reads back.
void PutU32(std::string& out, uint32_t v) {
  const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  out.append(bytes, 4);
}

uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Every error here is filed as a record part; a null error leaves the caller with only the false
// return.
void Fail(READ_ERROR* error, int32_t code, int64_t at, int32_t item, uint32_t reason) {
  if (error != nullptr) error->Set(code, kReadPartRecord, -1, at, item, reason);
}

// A bez word: a number (to the nearest whole unit) or an operator.
bool ParseNumber(std::string_view word, double& value) {
  // from_chars takes no leading '+', so it is skipped; the whole word must be read and the result
  // finite, so "12x", "inf" and "nan" are not numbers and go on to the operator checks.
  const char* first = word.data();
  const char* last = first + word.size();
  if (first != last && *first == '+') ++first;
  const auto r = std::from_chars(first, last, value);
  return r.ec == std::errc() && r.ptr == last && std::isfinite(value);
}

// A linear match of the word against a short list of operator names.
bool IsOperator(std::string_view w, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (w == n) return true;
  return false;
}

}  // namespace

// A helper already started keeps the timeout it read at Start; only helpers started later see the
// change.
void SetAutohintBridgeSettings(const AUTOHINT_BRIDGE_SETTINGS& settings) { Settings() = settings; }
const AUTOHINT_BRIDGE_SETTINGS& AutohintBridgeSettings() { return Settings(); }

// ---- Zones and font information ----

AUTOHINT_ZONES AutohintZonesOf(const FONT* font, int32_t master) {
  // A null font gives empty zones, which AutohintFontInfo turns into its fixed defaults.
  AUTOHINT_ZONES z;
  if (font == nullptr) return z;
  // The master is clamped into the 16 slots, so a negative index reads slot 0 and one too large
  // reads slot 15.
  const PS_HINTING& h = font->hinting_sets.masters[std::clamp(master, 0, kSlots - 1)];
  // Counts are clamped to the array sizes and halved into pairs: 7 BlueValues give 3 pairs, and
  // the odd value is dropped.
  const int32_t blues = std::clamp(font->info.blue_values_num, 0, 14) / 2;
  const int32_t others = std::clamp(font->info.other_blues_num, 0, 10) / 2;
  for (int32_t i = 0; i < blues; i++) z.upper.push_back({h.blue_values[2 * i], h.blue_values[2 * i + 1]});
  for (int32_t i = 0; i < others; i++) z.lower.push_back({h.other_blues[2 * i], h.other_blues[2 * i + 1]});
  // Each stem snap list keeps at most 12 values, in the font's order.
  for (int32_t i = 0; i < std::clamp(font->info.stem_snap_h_num, 0, 12); i++) z.stemSnapH.push_back(h.stem_snap_h[i]);
  for (int32_t i = 0; i < std::clamp(font->info.stem_snap_v_num, 0, 12); i++) z.stemSnapV.push_back(h.stem_snap_v[i]);
  return z;
}

// Zones map by position: upper[0] baseline, [1] lowercase, [2] caps, [3] ascender, [4] figures;
// lower[0..2] descender, Baseline5 and superior. Zones past these are not sent.
std::string AutohintFontInfo(const AUTOHINT_ZONES& z, int32_t upm) {
  std::string t;
  Line(t, "OrigEmSqUnits", upm);
  // The name and the flex setting are fixed, the same for every glyph and master.
  Line(t, "FontName", "Anonymous");
  Line(t, "FlexOK", "false");
  const auto& u = z.upper;
  if (!u.empty()) {
    // psautohint takes the baseline zone as its top and the overshoot below.
    Line(t, "BaselineOvershoot", u[0].first - u[0].second);
    // The pair (-12, 0) gives BaselineOvershoot -12 and BaselineYCoord 0.
    Line(t, "BaselineYCoord", u[0].second);
    if (u.size() >= 2) {
      Line(t, "LcHeight", u[1].first);
      // An upper zone's overshoot is top minus bottom: (500, 512) gives LcHeight 500 and
      // LcOvershoot 12.
      Line(t, "LcOvershoot", u[1].second - u[1].first);
    }
    if (u.size() < 3) {
      // Without a cap zone the overshoot is still written, as 0, and CapHeight is left out.
      Line(t, "CapOvershoot", 0);
    } else {
      Line(t, "CapHeight", u[2].first);
      Line(t, "CapOvershoot", u[2].second - u[2].first);
    }
    if (u.size() >= 4) {
      Line(t, "AscenderHeight", u[3].first);
      Line(t, "AscenderOvershoot", u[3].second - u[3].first);
    }
    if (u.size() >= 5) {
      Line(t, "FigHeight", u[4].first);
      Line(t, "FigOvershoot", u[4].second - u[4].first);
    }
  } else {
    // With no upper zones at all, fixed values stand in, so the text still carries a baseline and
    // heights.
    Line(t, "BaselineOvershoot", -250);
    Line(t, "BaselineYCoord", -250);
    Line(t, "CapHeight", 1100);
    Line(t, "AscenderHeight", 1100);
  }
  const auto& l = z.lower;
  if (!l.empty()) {
    // A lower zone gives its top as the height and bottom minus top as the overshoot: (-250, -240)
    // gives DescenderHeight -240 and DescenderOvershoot -10.
    Line(t, "DescenderHeight", l[0].second);
    Line(t, "DescenderOvershoot", l[0].first - l[0].second);
  }
  if (l.size() >= 2) {
    Line(t, "Baseline5", l[1].second);
    Line(t, "Baseline5Overshoot", l[1].first - l[1].second);
  }
  if (l.size() >= 3) {
    Line(t, "SuperiorBaseline", l[2].second);
    Line(t, "SuperiorOvershoot", l[2].first - l[2].second);
  }
  const std::string h = StemList(z.stemSnapH);
  const std::string v = StemList(z.stemSnapV);
  // The same list is sent as both the dominant stems and the snap stems of its direction.
  Line(t, "DominantH", h.c_str());
  Line(t, "StemSnapH", h.c_str());
  Line(t, "DominantV", v.c_str());
  Line(t, "StemSnapV", v.c_str());
  return t;
}

// ---- Bez texts ----

std::string GlyphToBez(const GLYPH* glyph, int32_t master, std::vector<BEZ_ELEMENT>* path) {
  // The text is a comment line naming the glyph, then sc, the path and ed, which are the words
  // ParseHintedBez accepts back.
  std::string t = "% ";
  // The name only labels the text: anything but plain ASCII becomes '_'.
  const char* name = glyph->name != nullptr && glyph->name[0] != 0 ? glyph->name : "glyph";
  // Spaces, control chars and non-ASCII bytes become '_', so "a b" becomes "a_b".
  for (const char* p = name; *p != 0; ++p) t += (*p > ' ' && *p < 127) ? *p : '_';
  t += "\nsc\n";
  const int32_t n = glyph->masterCount;
  const int32_t m = std::clamp(master, 0, n - 1);
  // open: a contour has been started and needs its cp before the next mt or at the end.
  bool open = false;
  // Writes 2*points coordinates and then the operator, and records the element when path is
  // wanted; a close element carries all-zero points, so it equals the cp that ParseHintedBez
  // reads.
  auto add = [&](BEZ_ELEMENT e, int32_t points, const char* op) {
    for (int32_t i = 0; i < points * 2; i++) {
      Append(t, e.points[i]);
      t += ' ';
    }
    t += op;
    t += '\n';
    if (path != nullptr) path->push_back(e);
  };
  for (int32_t i = 0; i < glyph->nodeCount; i++) {
    const NODE* node = glyph->GetNode(i);
    BEZ_ELEMENT e;
    // Point 0 is written last on curves, after points 1 and 2, so a ct line reads c1, c2, end.
    const SHORTPOINT p0 = node->Point(n, 0, m);
    if (node->IsType(nMOVE)) {
      // A move closes the contour before it.
      if (open) add(BEZ_ELEMENT{3, {}}, 0, "cp");
      e.kind = 0;
      e.points[0] = p0.x;
      e.points[1] = p0.y;
      add(e, 1, "mt");
      open = true;
    } else if (node->IsType(nCURVE)) {
      const SHORTPOINT c1 = node->Point(n, 1, m);
      const SHORTPOINT c2 = node->Point(n, 2, m);
      e.kind = 2;
      const int32_t v[6] = {c1.x, c1.y, c2.x, c2.y, p0.x, p0.y};
      std::copy(v, v + 6, e.points);
      add(e, 3, "ct");
    } else {
      // Any node that is neither a move nor a curve is sent as a line.
      e.kind = 1;
      e.points[0] = p0.x;
      e.points[1] = p0.y;
      add(e, 1, "dt");
    }
  }
  // The last contour is closed too.
  if (open) add(BEZ_ELEMENT{3, {}}, 0, "cp");
  t += "ed\n";
  return t;
}

// Splits words at whitespace and '%', stacks numbers, and lets each operator take its operands.
// The answer starts with one set at node 0, so stems given before the first snc land there.
bool ParseHintedBez(std::string_view text, int32_t master, BEZ_ANSWER& out, READ_ERROR* error) {
  out = BEZ_ANSWER();
  out.sets.push_back(BEZ_HINT_SET{});
  std::vector<double> stack;
  // The count of move, line and curve elements read so far, which is the node a new set starts at.
  int32_t nodes = 0;
  size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '%') {  // a comment runs to the line's end
      while (at < text.size() && text[at] != '\n' && text[at] != '\r') at++;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      at++;
      continue;
    }
    const size_t start = at;
    while (at < text.size() && !std::strchr(" \t\r\n%", text[at])) at++;
    const std::string_view w = text.substr(start, at - start);
    // An error names the word's first byte in the text and gives the master as item.
    auto fail = [&](uint32_t reason) {
      Fail(error, kReadErrorBadData, int64_t(start), master, reason);
      return false;
    };
    double value = 0;
    if (ParseNumber(w, value)) {
      // Over 16 stacked values, or a magnitude past 32767, is refused before anything is rounded.
      if (stack.size() >= kBezStack) return fail(kT1ReasonBezStack);
      if (std::fabs(value) > 32767.0) return fail(kT1ReasonBezRange);
      stack.push_back(value);
      continue;
    }
    // Values to whole units, halves up.
    auto take = [&](size_t count, int32_t* values) {
      // Takes the top count values in stack order, so the first of ct's six is c1.x; -2.5 rounds
      // to -2 and 2.5 to 3.
      if (stack.size() < count) return false;
      for (size_t i = 0; i < count; i++) values[i] = int32_t(std::floor(stack[stack.size() - count + i] + 0.5));
      stack.resize(stack.size() - count);
      return true;
    };
    // The stem operators take a position and a width; ry and rm mark vertical stems, and rb and rv
    // horizontal ones.
    if (IsOperator(w, {"rb", "ry", "rm", "rv"})) {
      if (stack.size() < 2) return fail(kT1ReasonBezOperands);
      const double position = stack[stack.size() - 2];
      const double width = stack.back();
      stack.resize(stack.size() - 2);
      // A stem's two edges are rounded, so that a half-unit position moves
      // the stem and keeps its width; ghost widths stay as they are.
      const int32_t low = int32_t(std::floor(position + 0.5));
      const bool ghost = width == -20 || width == -21;
      // Position 10.5 with width 20 gives low 11 and a top edge of floor(31) = 31, so size 20; a
      // width of -20 or -21 is kept as it is.
      const int32_t size = ghost ? int32_t(width) : int32_t(std::floor(position + width + 0.5)) - low;
      // Both the top edge and the width must fit in 16 bits.
      if (std::fabs(double(low) + size) > 32767.0 || std::abs(size) > 32767) return fail(kT1ReasonBezRange);
      BEZ_HINT_SET& set = out.sets.back();
      // Too many stems, or too many sets, is reported with the stack reason.
      if (set.stems.size() >= kBezStemLimit) return fail(kT1ReasonBezStack);
      set.stems.push_back(BEZ_STEM{low, size, w == "ry" || w == "rm"});
    } else if (w == "snc") {
      // A new set from the next node on; one that would start where the
      // current one starts takes its place.
      if (out.sets.back().node == nodes) {
        // Two snc with no node between leave one emptied set rather than two at the same node.
        out.sets.back().stems.clear();
      } else {
        if (out.sets.size() >= kBezSetLimit) return fail(kT1ReasonBezStack);
        out.sets.push_back(BEZ_HINT_SET{nodes, {}});
      }
    } else if (IsOperator(w, {"mt", "dt", "ct", "cp"})) {
      BEZ_ELEMENT e;
      // Operand counts: six for ct, none for cp, two for mt and dt; cp is the only element not
      // counted as a node.
      const size_t count = w == "ct" ? 6 : w == "cp" ? 0 : 2;
      if (!take(count, e.points)) return fail(kT1ReasonBezOperands);
      e.kind = w == "mt" ? 0 : w == "dt" ? 1 : w == "ct" ? 2 : 3;
      if (e.kind != 3) nodes++;
      out.path.push_back(e);
    } else if (w == "div") {
      // Divides the next-to-top value by the top one, so "3 2 div" leaves 1.5; a zero divisor is
      // refused.
      if (stack.size() < 2 || stack.back() == 0) return fail(kT1ReasonBezOperands);
      const double d = stack.back();
      stack.pop_back();
      stack.back() /= d;
    } else if (IsOperator(w, {"sc", "ed", "beginsubr", "endsubr", "enc", "newcolors"})) {
      // Structure only: the sets are told by snc.
    } else {
      return fail(kT1ReasonBezWord);
    }
  }
  // A set that starts after the last node holds nothing.
  if (out.sets.size() > 1 && out.sets.back().node >= nodes) out.sets.pop_back();
  return true;
}

// ---- Records ----

std::string MakeBridgeRecord(char kind, const std::vector<std::string_view>& fields) {
  // The body is the kind byte, a 4-byte field count, then each field as a 4-byte length and its
  // bytes, with the body's length in front: 'G' with fields "ab" and "" gives length 1 + 4 + 6 + 4
  // = 15.
  std::string body(1, kind);
  PutU32(body, uint32_t(fields.size()));
  for (std::string_view f : fields) {
    PutU32(body, uint32_t(f.size()));
    body.append(f);
  }
  std::string record;
  PutU32(record, uint32_t(body.size()));
  return record + body;
}

// Five bytes is the least body, a kind byte and a field count.
bool ParseBridgeRecordLength(const uint8_t head[4], uint32_t& length, READ_ERROR* error) {
  length = GetU32(head);
  if (length < 5 || length > kBridgeRecordLimit) {
    Fail(error, kReadErrorBadData, 0, -1, kT1ReasonBridgeLength);
    return false;
  }
  return true;
}

// Parses into a local record and moves it out only on success, so out keeps its earlier value on
// every failure.
bool ParseBridgeRecord(std::span<const uint8_t> body, BRIDGE_RECORD& out, READ_ERROR* error) {
  BRIDGE_RECORD record;
  // Offsets count from the record's first byte, its length included.
  if (body.size() < 5) {
    // A cut body is reported at its end, with the 4 length bytes counted.
    Fail(error, kReadErrorCut, 4 + int64_t(body.size()), -1, kT1ReasonBridgeCut);
    return false;
  }
  record.kind = char(body[0]);
  const uint32_t count = GetU32(body.data() + 1);
  size_t at = 5;
  // The count is checked with CountFits against the bytes left, at 4 per field, and against
  // kBridgeFieldLimit before any field is read.
  if (!CountFits(count, 4, int64_t(body.size() - at), kBridgeFieldLimit)) {
    Fail(error, kReadErrorBadData, 4 + 1, -1, kT1ReasonBridgeFields);
    return false;
  }
  for (uint32_t i = 0; i < count; i++) {
    // Each field head needs 4 more bytes.
    if (body.size() - at < 4) {
      Fail(error, kReadErrorCut, 4 + int64_t(body.size()), int32_t(i), kT1ReasonBridgeCut);
      return false;
    }
    const uint32_t length = GetU32(body.data() + at);
    if (!CountFits(length, 1, int64_t(body.size() - at - 4))) {
      Fail(error, kReadErrorCut, 4 + int64_t(at), int32_t(i), kT1ReasonBridgeCut);
      return false;
    }
    at += 4;
    // Fields are copied into strings, so the record outlives body.
    record.fields.emplace_back(reinterpret_cast<const char*>(body.data() + at), length);
    at += length;
  }
  // Bytes left after the counted fields make the record invalid.
  if (at != body.size()) {
    Fail(error, kReadErrorBadData, 4 + int64_t(at), -1, kT1ReasonBridgeTrailing);
    return false;
  }
  out = std::move(record);
  return true;
}

// ---- Answers onto the glyph ----

bool ApplyBezAnswers(GLYPH* glyph, const std::vector<BEZ_ANSWER>& answers,
                     const std::vector<BEZ_ELEMENT>& sentPath, int32_t reference, bool keepHints,
                     bool useSets, READ_ERROR* error) {
  // Masters are clamped to 1..16, and exactly one answer per master is needed.
  const int32_t masters = std::clamp(glyph->masterCount, 1, kSlots);
  if (answers.size() != size_t(masters)) {
    Fail(error, kReadErrorBadData, 0, -1, kT1ReasonBezMasters);
    return false;
  }
  // A reference out of range falls back to master 0.
  if (reference < 0 || reference >= masters) reference = 0;
  const BEZ_ANSWER& first = answers[size_t(reference)];
  for (size_t m = 0; m < answers.size(); m++) {
    const BEZ_ANSWER& a = answers[m];
    // The reference master's path is the one sent; the others keep its shape.
    bool samePath = a.path.size() == sentPath.size();
    for (size_t i = 0; samePath && i < a.path.size(); i++)
      samePath = int32_t(m) == reference ? a.path[i] == sentPath[i] : a.path[i].kind == sentPath[i].kind;
    if (!samePath) {
      Fail(error, kReadErrorBadData, 0, int32_t(m), kT1ReasonBezPath);
      return false;
    }
    // Every master must hold the reference's sets: the same start nodes, stem counts and
    // directions, while positions and widths may differ.
    bool sameSets = a.sets.size() == first.sets.size();
    for (size_t s = 0; sameSets && s < a.sets.size(); s++) {
      sameSets = a.sets[s].node == first.sets[s].node && a.sets[s].stems.size() == first.sets[s].stems.size();
      for (size_t k = 0; sameSets && k < a.sets[s].stems.size(); k++)
        sameSets = a.sets[s].stems[k].vertical == first.sets[s].stems[k].vertical;
    }
    if (!sameSets) {
      Fail(error, kReadErrorBadData, 0, int32_t(m), kT1ReasonBezMasters);
      return false;
    }
  }

  // Hints are built aside and copied to the glyph only after every check has passed, so a failure
  // above leaves the glyph as it was.
  auto result = std::make_unique<GLYPH_HINTS>(masters);
  // With keepHints the old hints are copied first, so a new stem equal to one of them is found by
  // FindHint and not added twice.
  if (keepHints && glyph->hints != nullptr) result->Assign(glyph->hints.get());
  result->ClearReplaceTable();
  // Sets become groups only when they are asked for, when old hints are not kept, and when there
  // are at least two sets.
  const bool replace = useSets && !keepHints && first.sets.size() > 1;
  for (size_t s = 0; s < first.sets.size(); s++) {
    if (replace) {
      // Each group opens with a kGroupEnd record holding the set's start node, followed by the
      // records of its stems.
      const REPLACERECORD point(REPLACERECORD::kGroupEnd, first.sets[s].node);
      result->replaceTable.Append(&point, 1);
    }
    const size_t setStart = size_t(result->replaceTable.count);
    for (size_t k = 0; k < first.sets[s].stems.size(); k++) {
      // One row holds the stem in every master, taken at the same set and index, which the checks
      // above ensure exist.
      SHINT row[kSlots];
      for (int32_t m = 0; m < masters; m++) {
        const BEZ_STEM& stem = answers[size_t(m)].sets[s].stems[k];
        row[m] = SHINT(stem.position, stem.width);
      }
      // Direction is 2 for vertical stems and 1 for horizontal ones, in FindHint, in Hints and in
      // the records.
      const int32_t direction = first.sets[s].stems[k].vertical ? 2 : 1;
      // A row already present is reused by its index, so a stem found in several sets is stored
      // once.
      int32_t index = result->FindHint(direction, row);
      if (index < 0) {
        index = result->Hints(direction)->count;
        result->Hints(direction)->Append(row, 1);
      }
      if (!replace) continue;
      const REPLACERECORD record(direction, index);
      bool listed = false;
      // Only this set's records from setStart on are searched, so a stem repeated within a set
      // gets one record, yet it can appear in several sets.
      for (size_t r = setStart; r < size_t(result->replaceTable.count) && !listed; r++)
        listed = result->replaceTable.data[r] == record;
      if (!listed) result->replaceTable.Append(&record, 1);
    }
  }
  // A table of fewer than two records is dropped.
  if (result->replaceTable.count < 2) result->ClearReplaceTable();
  if (glyph->hints == nullptr) glyph->hints = std::make_unique<GLYPH_HINTS>(masters);
  glyph->hints->Assign(result.get());
  // Sets that cannot be used (another outline was hinted, or old hints
  // joined the new ones) give way to groups built from the overlaps.
  if (!replace && glyph->HasHintConflicts()) glyph->AutoReplaceHints();
  glyph->UpdateHintStatus();
  return true;
}

// ---- The helper process ----

class AUTOHINT_HELPER {
 public:
  // Results of Hint.
  static constexpr int32_t kHinted = 0;
  static constexpr int32_t kRefused = 1;  // psautohint could not hint the glyph
  static constexpr int32_t kBroken = 2;   // the helper is of no more use: why says

  // Starts the helper and reads its greeting; false with why when it does
  // not serve.
  bool Start(const AUTOHINT_BRIDGE_SETTINGS& settings, std::string& why) {
    // This timeout bounds the greeting and every later write and read.
    timeoutMs_ = settings.timeoutMs;
    if (settings.script.empty()) {
      why = FormatString(kT1TextBridgeNoScript, {});
      return false;
    }
    // Python runs isolated (-I) with a fixed locale and search path; a nonzero result is an errno,
    // shown through strerror.
    const int32_t started = process_.Start({settings.python, "-I", settings.script}, {"LC_ALL=C", "PATH=/usr/bin:/bin"});
    if (started != 0) {
      why = FormatString(kT1TextBridgeNotStarted, {PathToScreenText(settings.python), std::strerror(started)});
      return false;
    }
    BRIDGE_RECORD hello;
    if (!ReadRecord(hello, why)) return false;
    // Greeting kinds: 'R' is ready; 'E' carries a code and a text, where code "1" picks the
    // missing-library message; any other kind is unexpected.
    if (hello.kind == 'R') return true;
    if (hello.kind == 'E' && hello.fields.size() >= 2) {
      why = FormatString(hello.fields[0] == "1" ? kT1TextBridgeNoLibrary : kT1TextBridgeFailed, {hello.fields[1]});
      return false;
    }
    return UnexpectedKind(why);
  }

  int32_t Hint(const std::string& info, const std::vector<std::string>& bez, std::vector<std::string>& hinted,
               std::string& why) {
    // Request fields: the font information first, then one bez text per master in the order given.
    std::vector<std::string_view> fields{info};
    for (const std::string& b : bez) fields.push_back(b);
    const std::string request = MakeBridgeRecord('G', fields);
    const int32_t w = process_.Write(request.data(), request.size(), timeoutMs_);
    if (w != CHILD_PROCESS::kDone) {
      why = w == CHILD_PROCESS::kTimedOut ? TimedOut() : FormatString(kT1TextBridgeEnded, {});
      return kBroken;
    }
    BRIDGE_RECORD answer;
    if (!ReadRecord(answer, why)) return kBroken;
    // 'H' must hold exactly one hinted text per bez sent; a count mismatch ends in the
    // unexpected-kind message.
    if (answer.kind == 'H' && answer.fields.size() == bez.size()) {
      hinted = std::move(answer.fields);
      return kHinted;
    }
    if (answer.kind == 'E' && answer.fields.size() >= 2) {
      // Error code "2" refuses only this glyph and keeps the helper; any other code ends it.
      if (answer.fields[0] == "2") {
        why = answer.fields[1];
        return kRefused;
      }
      why = FormatString(kT1TextBridgeFailed, {answer.fields[1]});
      return kBroken;
    }
    UnexpectedKind(why);
    return kBroken;
  }

  void Stop() { process_.Kill(); }

 private:
  CHILD_PROCESS process_;
  int32_t timeoutMs_ = 30000;
  int64_t replyBytes_ = 0;   // bytes read so far, to name where a fault lies
  int64_t recordStart_ = 0;  // where the last record read began

  bool UnexpectedKind(std::string& why) const {
    std::string at;
    // The offset given lies just past the length head of the offending record.
    Append(at, int32_t(std::min<int64_t>(recordStart_ + 4, INT32_MAX)));
    why = FormatString(kT1TextBridgeRefusedReply, {GetStringText(kT1ReasonBridgeKind), at});
    return false;
  }

  std::string TimedOut() const {
    std::string seconds;
    // Whole seconds, at least 1: 30000 ms gives 30, and 500 ms gives 1.
    Append(seconds, std::max(1, timeoutMs_ / 1000));
    return FormatString(kT1TextBridgeTimedOut, {seconds});
  }

  bool ReadRecord(BRIDGE_RECORD& record, std::string& why) {
    // Set before reading, so that errors point into this record.
    recordStart_ = replyBytes_;
    uint8_t head[4];
    int32_t r = process_.Read(head, 4, timeoutMs_);
    if (r == CHILD_PROCESS::kDone) {
      READ_ERROR error;
      uint32_t length = 0;
      // The length is checked before the body is allocated, so no more than kBridgeRecordLimit
      // bytes are taken.
      if (!ParseBridgeRecordLength(head, length, &error)) return Refuse(error, why);
      std::vector<uint8_t> body(length);
      r = process_.Read(body.data(), length, timeoutMs_);
      if (r == CHILD_PROCESS::kDone) {
        if (!ParseBridgeRecord(body, record, &error)) return Refuse(error, why);
        // replyBytes_ grows only for records read in full and valid.
        replyBytes_ += 4 + int64_t(length);
        return true;
      }
    }
    // When either read fails, a timeout gives the seconds message and anything else says the
    // helper ended.
    why = r == CHILD_PROCESS::kTimedOut ? TimedOut() : FormatString(kT1TextBridgeEnded, {});
    return false;
  }

  bool Refuse(const READ_ERROR& error, std::string& why) {
    std::string at;
    // Error offsets count from the record's start, which replyBytes_ still marks here.
    Append(at, int32_t(std::min<int64_t>(replyBytes_ + error.offset, INT32_MAX)));
    why = FormatString(kT1TextBridgeRefusedReply, {GetStringText(error.reason), at});
    return false;
  }
};

// ---- CAutoHint ----

CAutoHint::CAutoHint(int32_t flags, FONT* font)
    : upm_(font != nullptr && font->info.upm != 0 ? font->info.upm : 1000), flags_(flags), font_(font) {}

CAutoHint::~CAutoHint() = default;

// Zones are reloaded only on a master change; flag 0x10 leaves them empty, which gives the font
// information defaults.
void CAutoHint::SetMaster(int32_t master) {
  if (master == master_) return;
  master_ = master;
  zones_ = (flags_ & 0x10) ? AUTOHINT_ZONES() : AutohintZonesOf(font_, master);
}

// A nonnegative master is clamped to the font's design-space masters or, without a font, to the
// glyph's; a negative one keeps master_, which is 0 at first use.
int32_t CAutoHint::Run(int32_t master, GLYPH* glyph, int32_t, void*) {
  if (glyph == nullptr) return -1;
  if (master >= 0) {
    const int32_t masters = font_ != nullptr ? font_->design_space->master_count : glyph->masterCount;
    SetMaster(std::clamp(master, 0, std::max(masters, 1) - 1));
  } else if (master_ < 0) {
    SetMaster(0);
  }
  int32_t result = -1;
  // The low two bits choose the engine: 0 own, 1 psautohint; 2 and 3 return -1 without hinting.
  switch (flags_ & 3) {
    case 0: result = RunOwn(master_, glyph); break;
    case 1: result = RunLibrary(master_, glyph); break;
    default: return -1;
  }
  // UpdateHintStatus runs only after a success.
  if (result == 0) glyph->UpdateHintStatus();
  return result;
}

int32_t CAutoHint::RunOwn(int32_t master, GLYPH* glyph) {
  // Parameters come from the font when it has them, else from the global options.
  HINTING_PARAMS params;
  if (font_ != nullptr && font_->hinting_params != nullptr)
    params = *font_->hinting_params;
  else
    params.FromOptions(GlobalOptions());
  // Up to 16 zones; flag 0x10, or no font, leaves count at 0.
  ZONE zones[16];
  int32_t count = 0;
  if (font_ != nullptr && !(flags_ & 0x10)) font_->GetMasterZones(zones, count, master);
  glyph->BuildIndex();
  glyph->Autohint(master, zones, count, font_ != nullptr ? font_->glyphs : nullptr, upm_, params);
  // The own engine reports success whenever it is reached.
  return 0;
}

// Stops and drops the helper and marks it given up for the rest of the batch, keeps why for
// HelperFailure, and writes the fallback message to the output panel when there is a main window;
// RunLibrary calls this only while the helper has not yet been given up.
void CAutoHint::GiveUpHelper(std::string why) {
  if (helper_ != nullptr) helper_->Stop();
  helper_.reset();
  helperGivenUp_ = true;
  helperFailure_ = why;
  const std::string text = FormatString(kT1TextBridgeFallback, {why});
  if (HWND main = GetMainWindow()) SendMessage(main, QVOUTPUT_WRITE, 0, LPARAM(text.c_str()));
}

// ---- CAutoColor ----

CAutoColor::CAutoColor(const AUTOHINT_ZONES& zones, int32_t upm, int32_t flags, AUTOHINT_HELPER& helper)
    : info_(AutohintFontInfo(zones, upm)), flags_(flags), helper_(helper) {}

// Sends the reference master first and the others after it, then puts the answers back in master
// order before applying them.
int32_t CAutoColor::Run(int32_t master, const GLYPH* source, GLYPH* target) {
  const int32_t masters = std::clamp(target->masterCount, 1, kSlots);
  master = std::clamp(master, 0, masters - 1);
  // The requested master is psautohint's reference; the others are hinted
  // to match it.
  std::vector<int32_t> order{master};
  // Master 2 of 4 gives the order 2, 0, 1, 3.
  for (int32_t m = 0; m < masters; m++)
    if (m != master) order.push_back(m);
  std::vector<std::string> bez;
  std::vector<BEZ_ELEMENT> sentPath;
  // Only the reference's path is kept, for ApplyBezAnswers' exact check.
  for (int32_t m : order) bez.push_back(GlyphToBez(source, m, m == master ? &sentPath : nullptr));

  std::vector<std::string> hinted;
  const int32_t r = helper_.Hint(info_, bez, hinted, why_);
  // A refusal maps to -1, with why from the helper; any other helper failure maps to
  // kHelperFailed.
  if (r == AUTOHINT_HELPER::kRefused) return -1;
  if (r != AUTOHINT_HELPER::kHinted) return kHelperFailed;
  // Answers in the glyph's master order.
  std::vector<BEZ_ANSWER> answers(static_cast<size_t>(masters));
  READ_ERROR error;
  // Parsing stops at the first bad answer, whose error carries its master.
  for (size_t k = 0; k < order.size() && !error.IsSet(); k++)
    ParseHintedBez(hinted[k], order[k], answers[size_t(order[k])], &error);
  if (error.IsSet()) {
    std::string at;
    Append(at, int32_t(std::min<int64_t>(error.offset, INT32_MAX)));
    why_ = FormatString(kT1TextBridgeRefusedReply, {GetStringText(error.reason), at});
    return kHelperFailed;
  }
  // Node numbers of another outline than the glyph's cannot place sets.
  if (!ApplyBezAnswers(target, answers, sentPath, master, (flags_ & 2) != 0, source == target, &error)) {
    // An answer that does not fit the glyph refuses only this glyph; the helper stays in use.
    why_ = GetStringText(error.reason);
    return -1;
  }
  return 0;
}

// ---- CAutoHint's engines ----

int32_t CAutoHint::RunLibrary(int32_t master, GLYPH* glyph) {
  // The helper starts at the first psautohint glyph; if the start fails it is given up at once,
  // and this glyph and the rest go to the own engine.
  if (!helperGivenUp_ && helper_ == nullptr) {
    helper_ = std::make_unique<AUTOHINT_HELPER>();
    std::string why;
    if (!helper_->Start(AutohintBridgeSettings(), why)) GiveUpHelper(why);
  }
  if (helperGivenUp_) return RunOwn(master, glyph);
  // An empty glyph is refused without asking the helper.
  if (glyph->nodeCount == 0) return -1;

  // psautohint sees cubic outlines whose outer contours run counter-
  // clockwise; a copy is changed for it, and the glyph keeps its own.
  const GLYPH* source = glyph;
  std::unique_ptr<GLYPH> work;
  master = std::clamp(master, 0, std::clamp(glyph->masterCount, 1, kSlots) - 1);
  if (glyph->HasSplineNodes() || glyph->IsTopmostContourClockwise(master)) {
    work = std::make_unique<GLYPH>(glyph);
    // If ConvertToCurves returns 0 or spline nodes remain, the glyph is refused and left as it
    // was.
    if (work->HasSplineNodes() && (work->ConvertToCurves() == 0 || work->HasSplineNodes())) return -1;
    if (work->IsTopmostContourClockwise(master)) work->ReverseAllContours(nullptr);
    source = work.get();
  }
  // Engine flags: 1 when 0x20 asks for library reports, 2 when the options keep hints instead of
  // removing them.
  const int32_t flags = ((flags_ & 0x20) ? 1 : 0) | (GlobalOptions().AutohintingRemoveHints == 0 ? 2 : 0);
  CAutoColor color(zones_, upm_, flags, *helper_);
  // The source is the glyph or its converted copy; sets are used only when it is the glyph itself.
  const int32_t r = color.Run(master, source, glyph);
  // On a helper failure the helper is given up and the own engine hints this glyph, so the batch
  // goes on.
  if (r == CAutoColor::kHelperFailed) {
    GiveUpHelper(color.Why());
    return RunOwn(master, glyph);
  }
  // Any other nonzero result is written to the output panel for this glyph and then returned; a
  // nameless glyph prints an empty name.
  if (r != 0) {
    const std::string text = FormatString(kT1TextBridgeGlyphRefused, {glyph->name != nullptr ? glyph->name : "", color.Why()});
    if (HWND main = GetMainWindow()) SendMessage(main, QVOUTPUT_WRITE, 0, LPARAM(text.c_str()));
  }
  return r;
}

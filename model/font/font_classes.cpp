// The font's glyph classes: "name: members" texts. A name beginning with
// "_" is a kerning class, with "." a metrics class; a member ending in an
// apostrophe is the class's key glyph.
#include <algorithm>
#include <cstring>
#include <string>

#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/class_keys.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"

namespace {

// Comma, blank, semicolon, tab, CR and LF part members; the apostrophe is no separator, so a key
// mark stays on the end of its member.
bool MemberSeparator(char c) {
  return c == ',' || c == ' ' || c == ';' || c == '\t' || c == '\n' || c == '\r';
}

// Calls visit(start, length) for each member of the text after the colon.
template <typename VISIT>
void ForEachMember(const char* members, VISIT visit) {
  // Runs of separators are skipped, so "a,, b" gives two members; `visit` answers false to stop
  // the walk early.
  const char* p = members;
  while (*p != 0) {
    while (*p != 0 && MemberSeparator(*p)) p++;
    const char* start = p;
    while (*p != 0 && !MemberSeparator(*p)) p++;
    if (p > start && !visit(start, size_t(p - start))) return;
  }
}

// A lone apostrophe is a member, not a mark: "b'" is marked, "'" is not.
bool Marked(const char* member, size_t length) { return length > 1 && member[length - 1] == '\''; }

// Capacity must be at least 1; at most capacity-1 bytes are copied and the text is always ended
// with a zero, e.g. capacity 4 and "kerning" give "ker".
void CopyCut(char* out, int32_t capacity, const char* text, size_t length) {
  const size_t n = std::min(length, size_t(capacity - 1));
  std::memcpy(out, text, n);
  out[n] = 0;
}

}  // namespace

// The name is what precedes the first colon; a null text or one without a colon leaves `out`
// empty.
void FONT::GetClassName(char* out, int32_t capacity, const char* text) {
  if (out == nullptr || capacity <= 0) return;
  out[0] = 0;
  const char* colon = text != nullptr ? std::strchr(text, ':') : nullptr;
  if (colon != nullptr) CopyCut(out, capacity, text, size_t(colon - text));
}

// Each name is read into 255 bytes, so only its first 254 bytes are compared and a longer `name`
// never matches; empty slots are skipped.
int32_t FONT::FindClass(const char* name) const {
  if (name == nullptr) return -1;
  char found[255];
  for (int32_t i = 0; i < classes.count; i++) {
    if (classes.data[i] == nullptr) continue;
    GetClassName(found, sizeof found, classes.data[i]);
    if (std::strcmp(found, name) == 0) return i;
  }
  return -1;
}

// Answers 1 with the key glyph's name, without its apostrophe, in `out`, or 0 when the text has no
// colon or no members.
int32_t FONT::GetClassKeyGlyph(char* out, int32_t capacity, const char* text) {
  if (out == nullptr || capacity <= 0 || text == nullptr) return 0;
  const char* colon = std::strchr(text, ':');
  if (colon == nullptr) return 0;
  // The marked member is found from its apostrophe: one that ends a member
  // longer than the mark. A read looks up every class's key, so this skips
  // straight over the unmarked members.
  const char* members = colon + 1;
  for (const char* mark = std::strchr(members, '\''); mark != nullptr; mark = std::strchr(mark + 1, '\'')) {
    // An apostrophe marks only when a non-separator stands before it and the text ends or a
    // separator follows, e.g. "_A: a b' c" gives "b".
    if (mark == members || MemberSeparator(mark[-1]) || (mark[1] != 0 && !MemberSeparator(mark[1]))) continue;
    const char* start = mark;
    while (start > members && !MemberSeparator(start[-1])) start--;
    CopyCut(out, capacity, start, size_t(mark - start));
    return 1;
  }
  // Without a marked member, the first member stands as key, cut to 127 bytes and to the capacity.
  int32_t written = 0;
  ForEachMember(members, [&](const char* m, size_t length) {
    CopyCut(out, capacity, m, std::min<size_t>(length, 127));
    written = 1;
    return false;
  });
  return written;
}

// Appends the glyph index of each member the font has and answers the key's position in `out`,
// counted from what `out` already held. A marked member that is missing clears the key, and a
// later mark overrides an earlier one. For "a b' c" with all three found, the key is 1; with b
// missing, it falls back to 0.
int32_t FONT::ParseClassMembers(EXARRAY<int32_t>* out, const char* members) const {
  if (members == nullptr || members[0] == 0) return 0;
  int32_t key = -1;
  std::string name;
  ForEachMember(members, [&](const char* m, size_t length) {
    const bool marked = Marked(m, length);
    name.assign(m, marked ? length - 1 : length);
    if (marked) key = out->count;
    int32_t index = -1;
    if (FindGlyph(name.c_str(), &index, 1)) out->Append(&index, 1);
    else if (marked) key = -1;
    return true;
  });
  // With no marked member found, the first appended member is the key; with none found, -1.
  if (key == -1 && out->count > 0) key = 0;
  return key;
}

// `out` is emptied first. Plain classes still fill `out` but answer -1, as does a text without a
// colon.
int32_t FONT::GetClassMembers(EXARRAY<int32_t>* out, const char* text) const {
  out->RemoveAll();
  const char* colon = text != nullptr ? std::strchr(text, ':') : nullptr;
  if (colon == nullptr) return -1;
  const int32_t key = ParseClassMembers(out, colon + 1);
  return text[0] == '_' || text[0] == '.' ? key : -1;
}

// Answers a pointer into `text` at the member equal to `name`, or null. Here apostrophes and
// colons also end a member, so "b'" matches "b". `className` gets the name before the colon, cut
// to capacity-1.
const char* FindClassMember(const char* name, const char* text, char* className, int32_t capacity) {
  if (name == nullptr || text == nullptr) return nullptr;
  const char* colon = std::strchr(text, ':');
  if (colon == nullptr) return nullptr;
  if (className != nullptr && capacity > 0) CopyCut(className, capacity, text, size_t(colon - text));
  auto separator = [](char c) { return c == '\'' || c == ':' || MemberSeparator(c); };
  const size_t wanted = std::strlen(name);
  const char* p = colon + 1;
  while (*p != 0) {
    while (*p != 0 && separator(*p)) p++;
    const char* start = p;
    while (*p != 0 && !separator(*p)) p++;
    if (p > start && size_t(p - start) == wanted && std::memcmp(start, name, wanted) == 0) return start;
  }
  return nullptr;
}

// Compares the whole member text, after leading blanks and colons, with `members` byte for byte.
// With both filters set, no class can pass, since a text cannot begin with both '_' and '.'.
int32_t FONT::FindClassByMembers(const char* members, int32_t kerningOnly, int32_t metricsOnly) const {
  if (members == nullptr) return -1;
  for (int32_t i = 0; i < classes.count; i++) {
    const char* text = classes.data[i];
    if (text == nullptr) continue;
    if (kerningOnly && text[0] != '_') continue;
    if (metricsOnly && text[0] != '.') continue;
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) continue;
    const char* p = colon + 1;
    while (*p == ' ' || *p == ':') p++;
    if (std::strcmp(p, members) == 0) return i;
  }
  return -1;
}

// Only classes whose first byte equals `kind` are looked at. `keys` gets each class whose key is
// the glyph, and `members` gets each class that holds it as another member, once per occurrence.
// Since plain classes have no key, `keys` stays empty for other kinds. A negative glyph leaves
// both lists empty.
void FONT::FindGlyphClasses(EXARRAY<int32_t>* keys, int32_t glyph, EXARRAY<int32_t>* members, char kind) const {
  keys->RemoveAll();
  if (members != nullptr) members->RemoveAll();
  if (glyph < 0) return;
  EXARRAY<int32_t> list;
  for (int32_t i = 0; i < classes.count; i++) {
    const char* text = classes.data[i];
    if (text == nullptr || text[0] != kind) continue;
    const int32_t key = GetClassMembers(&list, text);
    if (key >= 0 && key < list.count && list.data[key] == glyph) keys->Append(&i, 1);
    if (members == nullptr) continue;
    for (int32_t k = 0; k < list.count; k++)
      if (k != key && list.data[k] == glyph) members->Append(&i, 1);
  }
}

// Each glyph's list is emptied before Assign appends the key classes; without this, a second call
// would list a class twice.
void FONT::UpdateGlyphClasses() {
  // The lists are emptied and the keys' glyphs found on one walk.
  CLASS_KEYS keys(*this);
  for (int32_t i = 0; i < GlyphCount(); i++) {
    GLYPH* glyph = glyphs->data[i];
    if (glyph == nullptr) continue;
    glyph->classes.RemoveAll();
    keys.Note(i, glyph);
  }
  keys.Assign();
}

// Unlike UpdateGlyphClasses, this leaves the glyphs' lists as they are, so Assign appends to what
// they hold.
void FONT::AssignGlyphClasses() {
  CLASS_KEYS keys(*this);
  if (keys.WantsGlyphs())
    for (int32_t i = 0; i < GlyphCount(); i++) keys.Note(i, glyphs->data[i]);
  keys.Assign();
}

// Only kerning and metrics classes with a key are kept. Key names go back to back into `names_`,
// each ended by a zero and read at its offset; pointers would not survive the string's growth. The
// 127-byte buffer cuts a name to 126 bytes.
CLASS_KEYS::CLASS_KEYS(FONT& font) : font_(font) {
  char key[127];
  for (int32_t i = 0; i < font.classes.count; i++) {
    const char* text = font.classes.data[i];
    if (text == nullptr || (text[0] != '_' && text[0] != '.')) continue;
    if (!FONT::GetClassKeyGlyph(key, sizeof key, text)) continue;
    keys_.push_back({i, names_.size(), int32_t(keys_.size())});
    names_.append(key, std::strlen(key) + 1);
  }
  if (keys_.empty() || !font.use_name_index || !font.name_index.empty()) return;
  // Without a name index, sorting every name for a few thousand lookups
  // costs more than the lookups: the keys go into a small table that each
  // glyph's name is looked up in. A key that several glyphs carry is left
  // to FindGlyph, whose choice among them the sorted index decides.
  slots_.Reset(keys_.size());
  // One result per key: -1 while no glyph had the name, a glyph index after one, -2 after several.
  found_.assign(keys_.size(), -1);
  for (KEY& k : keys_) {
    const char* name = names_.data() + k.at;
    // Keys with the same name share the slot of the first one, so their results are looked up and
    // stored under that key's `first`.
    const int32_t first = slots_.Find(name);
    if (first >= 0) k.first = first;
    else slots_.Add(name, k.first);
  }
}

// Empty names and names without a slot are ignored. A result goes from -1 to the index; the same
// index again keeps it, and another index sets -2, which then stays -2.
void CLASS_KEYS::NoteName(int32_t index, const GLYPH* glyph) {
  if (glyph == nullptr || glyph->name == nullptr || glyph->name[0] == 0) return;
  const int32_t k = slots_.Find(glyph->name);
  if (k < 0) return;
  int32_t& found = found_[size_t(k)];
  found = found == -1 || found == index ? index : -2;
}

// Appends each key class's index to its key glyph's list.
void CLASS_KEYS::Assign() {
  for (const KEY& k : keys_) {
    const char* name = names_.data() + k.at;
    int32_t glyph = -1;
    // Without a table, each key is looked up by FindGlyph alone.
    if (slots_.Empty()) {
      if (!font_.FindGlyph(name, &glyph, 1)) glyph = -1;
    } else {
      int32_t& found = found_[size_t(k.first)];
      // A shared name (-2) is resolved once by FindGlyph, and the answer is written back, so later
      // keys in that slot reuse it.
      if (found == -2 && !font_.FindGlyph(name, &found, 1)) found = -1;
      glyph = found;
    }
    GLYPH* g = glyph >= 0 ? font_.glyphs->data[glyph] : nullptr;
    if (g != nullptr) g->classes.Append(&k.klass, 1);
  }
}

// Writes one "@name=[members];" line per class and answers how many were written, e.g. "_A: a b'"
// becomes "@_A=[a b ];". Metrics classes are written only when the option is on. A class whose
// members are only blanks or control bytes is skipped. Names are cut to 511 bytes, and apostrophes
// become blanks so the key mark is dropped.
int32_t FONT::WriteFeatureClasses(std::string& out) const {
  int32_t written = 0;
  for (int32_t i = 0; i < classes.count; i++) {
    const char* text = classes.data[i];
    if (text == nullptr) continue;
    if (text[0] == '.' && !GlobalOptions().OTAddMetricsClasses) continue;
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) continue;
    const std::string name(text, std::min<size_t>(size_t(colon - text), 511));
    const char* p = colon + 1;
    // Bytes from 128 up count as below "!" (compared as signed).
    while (*p != 0 && static_cast<signed char>(*p) < '!') p++;
    if (*p == 0) continue;
    std::string members = p;
    for (char& c : members)
      if (c == '\'') c = ' ';
    out += "@" + name + "=[" + members + "];\n";
    written++;
  }
  return written;
}

namespace {

// The kind bit of a class text: 2 kerning, 4 metrics, 1 plain.
int32_t ClassKind(const char* text) { return text[0] == '_' ? 2 : text[0] == '.' ? 4 : 1; }

}  // namespace

// Without bit 0x1000, the classes of the kinds set in `flags` are merged. With it, every class and
// both flag blocks are replaced by copies of the source's. An empty source leaves the font with no
// classes and no blocks.
void FONT::CopyClasses(const FONT* source, int32_t flags, const MISSING_GLYPHS_CALLBACK& missing) {
  if (source == nullptr) return;
  if (!(flags & 0x1000)) {
    MergeClasses(source, flags, missing);
    return;
  }
  class_flags.Free();
  class_metrics_flags.Free();
  for (int32_t i = 0; i < classes.count; i++) StrFree(&classes.data[i]);
  classes.RemoveAll();
  if (source->classes.count == 0) return;
  for (int32_t i = 0; i < source->classes.count; i++) {
    char* copy = StrDup(source->classes.data[i]);
    classes.Append(&copy, 1);
  }
  class_flags.Assign(source->class_flags.data(), source->class_flags.size());
  class_metrics_flags.Assign(source->class_metrics_flags.data(), source->class_metrics_flags.size());
}

// The records are read before any class is deleted, so their indices stay aligned with `classes`.
// `kinds` holds ClassKind bits: 1 plain, 2 kerning, 4 metrics.
void FONT::MergeClasses(const FONT* source, int32_t kinds, const MISSING_GLYPHS_CALLBACK& missing) {
  EXARRAY<CLASS_KERNING_FLAGS> kerning, sourceKerning;
  EXARRAY<CLASS_METRICS_FLAGS> metrics, sourceMetrics;
  GetClassFlags(&kerning);
  GetClassMetricsFlags(&metrics);
  source->GetClassFlags(&sourceKerning);
  source->GetClassMetricsFlags(&sourceMetrics);

  // The font's classes of the chosen kinds go, with their records.
  for (int32_t i = classes.count - 1; i >= 0; i--) {
    char* text = classes.data[i];
    // The walk runs backwards so deletions do not shift the classes still to be visited. Empty
    // slots are removed too.
    if (text != nullptr && !(ClassKind(text) & kinds)) continue;
    StrFree(&classes.data[i]);
    classes.Delete(i, 1);
    kerning.Delete(i, 1);
    metrics.Delete(i, 1);
  }
  // Classes from `base` on are the ones this merge appends; `found` is indexed from there.
  const int32_t base = classes.count;

  std::vector<std::string> missingNames;
  std::vector<std::pair<bool, std::string>> found;  // per class added from base on
  EXARRAY<int32_t> members;
  char name[255];
  // Each class is rebuilt from the source's glyph names, with an apostrophe after the key. `have`
  // keeps only the members this font has, and each missing name is collected once.
  for (int32_t i = 0; i < source->classes.count; i++) {
    const char* text = source->classes.data[i];
    if (text == nullptr || !(ClassKind(text) & kinds)) continue;
    const int32_t key = source->GetClassMembers(&members, text);
    if (members.count == 0) continue;
    GetClassName(name, sizeof name, text);
    std::string full = std::string(name) + ": ";
    std::string have = full;
    bool any = false;
    for (int32_t k = 0; k < members.count; k++) {
      const GLYPH* g = source->GetGlyph(members.data[k]);
      const std::string member = g != nullptr && g->name != nullptr ? std::string(g->name).substr(0, 255) : "";
      const std::string written = member + (k == key ? "' " : " ");
      full += written;
      if (FindGlyph(member.c_str(), nullptr)) {
        have += written;
        any = true;
      } else if (std::find(missingNames.begin(), missingNames.end(), member) == missingNames.end()) {
        missingNames.push_back(member);
      }
    }
    // Every member was written with a trailing blank, which is dropped here. `full` always holds
    // at least one member, since empty classes were skipped.
    full.pop_back();
    have.pop_back();
    const CLASS_KERNING_FLAGS k = sourceKerning.data[i];
    const CLASS_METRICS_FLAGS m = sourceMetrics.data[i];
    // A class of the same name, whether one kept from another kind or one added earlier in this
    // loop, is overwritten along with its records. Only classes at or past `base` track what was
    // found.
    const int32_t at = FindClass(name);
    if (at < 0) {
      char* copy = StrDup(full.c_str());
      classes.Append(&copy, 1);
      kerning.Append(&k, 1);
      metrics.Append(&m, 1);
      found.emplace_back(any, have);
    } else {
      StrAssign(&classes.data[at], full.c_str());
      kerning.data[at] = k;
      metrics.data[at] = m;
      if (at >= base) found[size_t(at - base)] = {any, have};
    }
  }

  // An answer of 1 creates the missing glyphs. An answer of 6 cuts each added class to the members
  // found and drops added classes without any; overwritten older classes keep their full text.
  if (!missingNames.empty() && missing) {
    const int32_t answer = missing(missingNames);
    if (answer == 1) {
      CreateMissingClassGlyphs(missingNames);
    } else if (answer == 6) {
      for (int32_t i = classes.count - 1; i >= base; i--) {
        const auto& [any, have] = found[size_t(i - base)];
        if (any) {
          StrAssign(&classes.data[i], have.c_str());
          continue;
        }
        StrFree(&classes.data[i]);
        classes.Delete(i, 1);
        kerning.Delete(i, 1);
        metrics.Delete(i, 1);
      }
    }
  }
  // The records go back into the blocks before the glyphs' class lists are rebuilt from the new
  // texts.
  SetClassFlags(kerning);
  SetClassMetricsFlags(metrics);
  UpdateGlyphClasses();
}

// Mark 245 labels the glyphs made here. Earlier 245 marks are cleared first, so only this call's
// glyphs carry it.
void FONT::CreateMissingClassGlyphs(const std::vector<std::string>& names) {
  for (int32_t i = 0; i < GlyphCount(); i++)
    if (glyphs->data[i] != nullptr && glyphs->data[i]->mark == 245) glyphs->data[i]->mark = 0;
  for (const std::string& n : names) {
    // A glyph of that name, with the Unicode values the name gives.
    GLYPH* glyph = new GLYPH(design_space->master_count);
    glyph->SetName(n.c_str(), 0);
    InvalidateNameIndex();
    AssignUnicodesFromName(glyph);
    glyph->mark = 245;
    AddGlyph(glyph, 0);
  }
  SetModified(1);
}

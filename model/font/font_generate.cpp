// New glyphs built from other glyphs of the font by a short recipe: a base
// with accents placed by anchors or alignment rules, the parts of a
// ligature side by side, a suffixed copy of a plain glyph, or the recipe
// the alias table gives for a name.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "model/data/glyph_data_tables.h"
#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "platform/core/string_table.h"

namespace {

// Longer recipe text is cut to this many bytes before it is read. The alias buffer holds this many
// bytes plus a terminator.
constexpr size_t kMaxRecipe = 255;
// Characters of a part name beyond this length are dropped, but the rest of the name is still
// consumed.
constexpr size_t kMaxPartName = 127;
// Digits past this value only mark the number as too large: the value is
// kept from growing without bound and then cut.
constexpr int64_t kNumberCeiling = int64_t(1) << 40;

// Saturates instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768.
int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

// The NUL check is needed because strchr also finds the set's own terminator, which would make the
// end of the text look like a member.
bool InSet(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// The first "=" outside a quoted name, or npos.
size_t FindNameMark(const std::string& recipe) {
  // Each quote flips the state. In a+'x=y'=b the = inside the quotes is passed over, and the one
  // at offset 7 is returned.
  bool quoted = false;
  for (size_t i = 0; i < recipe.size(); i++) {
    if (recipe[i] == '\'') quoted = !quoted;
    if (recipe[i] == '=' && !quoted) return i;
  }
  return std::string::npos;
}

// The alignment of one accent, as its modifiers set it.
struct ACCENT_PLACING {
  char horizontal = ':';  // ':' centre, '<' left edges, '>' right edges, '|' none
  char vertical = 0;      // 0 automatic, '^' raise, '~' none
  int64_t h = 0;          // thousandths of an em, then font units
  int64_t v = 0;
  int32_t scalePercent = 100;
};

// Reads the recipe's parts and builds the glyph. The problem keeps the
// first number that had to be limited.
class RECIPE_READER {
 public:
  // The recipe is held by reference, so the reader must not outlive the string it is given.
  RECIPE_READER(FONT& font, GLYPH& glyph, const std::string& recipe, int32_t rightToLeft, int32_t flags,
                const char* anchorName, RECIPE_PROBLEM* problem)
      : font_(font), glyph_(glyph), text_(recipe), rightToLeft_(rightToLeft), flags_(flags),
        anchorName_(anchorName), problem_(problem) {
    // The cap keeps the per-master arrays, indexed up to masters_, within SEACDATA::kMasters
    // entries.
    masters_ = std::min(glyph.masterCount, SEACDATA::kMasters);
  }

  // Reads a base part, then parts each led by '+' (an accent, which may carry modifiers) or '_' (a
  // ligature part). For e+^acute: e is placed, '+' is consumed, '^' is read with no number, acute
  // is placed, and the end of the text stops the loop.
  void Run() {
    char separator = 0;  // 0 for the base
    while (true) {
      ACCENT_PLACING placing;
      // Only accents read modifiers. After the base or a '_', modifier characters become part of
      // the name.
      if (separator == '+') ReadModifiers(placing);
      const std::string part = ReadPart();
      Place(separator, part, placing);
      const char c = Peek();
      if (c == 0) break;
      if (c == '+' || c == '_') {
        separator = c;
        pos_++;
        continue;
      }
      if (c == '%') {
        decompose_ = true;
        pos_++;
        if (Peek() == '=') Rename(pos_ + 1);
        break;
      }
      if (c == '=') {
        Rename(pos_ + 1);
        break;
      }
      // Anything else right after a part (past a closing quote) is skipped;
      // the next part keeps the last separator's role.
      pos_++;
    }
    if (decompose_) glyph_.Decompose(font_.glyphs, 7);
    // The pen position becomes every master's advance. Masters past index 15 reuse the value at
    // 15.
    for (int32_t m = 0; m < glyph_.masterCount; m++) glyph_.advance[m].x = Clamp16(running_[std::min(m, 15)]);
    placeholder_.reset();
    font_.AssignUnicodesFromName(&glyph_);
  }

 private:
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : 0; }

  // Only the first problem is kept. at is a byte offset into the recipe, which RecipeProblemText
  // shows 1-based.
  void Note(uint32_t reason, size_t at) {
    if (problem_ != nullptr && problem_->reason == 0) {
      problem_->reason = reason;
      problem_->at = int32_t(at);
    }
  }

  // An optional minus sign (unless digitsOnly) and digits; false when there
  // are no digits. A value past the ceiling stays at the ceiling.
  bool ReadNumber(int64_t& out, bool digitsOnly) {
    bool negative = false;
    size_t p = pos_;
    if (!digitsOnly && p < text_.size() && text_[p] == '-') {
      negative = true;
      p++;
    }
    // The cursor moves only on success. A lone '-' stays in the text, where the modifier loop
    // stops and ReadPart takes it into the name.
    if (p >= text_.size() || text_[p] < '0' || text_[p] > '9') return false;
    int64_t value = 0;
    while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') {
      // Digits past the ceiling keep the value there: 99999999999999 reads as 1099511627776, which
      // the callers then limit and report.
      value = std::min(value * 10 + (text_[p] - '0'), kNumberCeiling);
      p++;
    }
    pos_ = p;
    out = negative ? -value : value;
    return true;
  }

  // A number of thousandths of an em in font units, cut to 16 bits.
  int64_t EmUnits(int64_t thousandths, size_t at) {
    // Integer division truncates toward zero: with upm 2048, 250 gives 512 and -1 gives -2.
    const int64_t units = thousandths * font_.info.upm / 1000;
    if (units < -32768 || units > 32767) Note(kRecipeShiftOutOfRange, at);
    return std::clamp<int64_t>(units, -32768, 32767);
  }

  // A later modifier of the same kind replaces an earlier one. :50<20 ends as left alignment
  // shifted by 20 thousandths.
  void ReadModifiers(ACCENT_PLACING& placing) {
    while (InSet(Peek(), "<^>~|:%*")) {
      const size_t at = pos_;
      const char c = text_[pos_++];
      int64_t number = 0;
      switch (c) {
        case ':':
        case '<':
        case '>':
        case '|':
          placing.horizontal = c;
          if (ReadNumber(number, false)) placing.h = EmUnits(number, at);
          break;
        case '^':
        case '~':
          placing.vertical = c;
          if (ReadNumber(number, false)) placing.v = EmUnits(number, at);
          break;
        case '*':
          // Scale takes digits only. With *-50 the scale stays at 100 and the '-' starts the part
          // name.
          if (ReadNumber(number, true)) {
            if (number > kRecipeMaxScalePercent) Note(kRecipeScaleOutOfRange, at);
            placing.scalePercent = int32_t(std::min<int64_t>(number, kRecipeMaxScalePercent));
          }
          break;
        // A '%' here is consumed and has no effect, so it does not end the recipe as it does after
        // a part.
        default:
          break;
      }
    }
  }

  std::string ReadPart() {
    std::string name;
    // A quoted name may hold + _ = and %. An unclosed quote takes the rest of the text as the
    // name.
    if (Peek() == '\'') {
      pos_++;
      while (pos_ < text_.size() && text_[pos_] != '\'') {
        if (name.size() < kMaxPartName) name += text_[pos_];
        pos_++;
      }
      if (pos_ < text_.size()) pos_++;  // the closing quote
      return name;
    }
    while (pos_ < text_.size() && !InSet(text_[pos_], "+_=%")) {
      if (name.size() < kMaxPartName) name += text_[pos_];
      pos_++;
    }
    return name;
  }

  void Rename(size_t from) {
    // Everything after the '=' becomes the name, quotes included. An '=' at the very end gives an
    // empty name.
    const std::string name = from < text_.size() ? text_.substr(from) : std::string();
    glyph_.SetName(name.c_str(), 0);
    font_.AssignUnicodesFromName(&glyph_);
  }

  // The first Place always sets either baseIndex_ or the placeholder, so each accent has a base to
  // measure against.
  const GLYPH* Base() const { return baseIndex_ >= 0 ? font_.GetGlyph(baseIndex_) : placeholder_.get(); }

  void Place(char separator, const std::string& part, const ACCENT_PLACING& placing) {
    int32_t index = -1;
    const bool found = !part.empty() && font_.FindGlyph(part.c_str(), &index) && font_.GetGlyph(index) != nullptr;
    if (separator == 0) {
      if (!found) {
        // With the base missing, an empty placeholder with the glyph's master count is made. No
        // component is added, and the pen stays at 0 until an accent sets it.
        placeholder_ = std::make_unique<GLYPH>(glyph_.masterCount);
        return;
      }
      baseIndex_ = index;
      previous_ = index;
      glyph_.AddComponent(nullptr, index, font_.glyphs, nullptr, 0);
      const GLYPH* base = font_.GetGlyph(index);
      // Masters the base lacks use the advance of its last master.
      for (int32_t m = 0; m < masters_; m++) running_[m] += base->advance[std::min(m, base->masterCount - 1)].x;
      return;
    }
    if (!found) return;  // later missing parts add nothing
    if (separator == '+')
      PlaceAccent(index, placing);
    else
      PlaceLigaturePart(index);
  }

  bool HasComponents() const { return glyph_.components != nullptr && glyph_.components->count > 0; }

  static bool HasAnchors(const GLYPH* g) {
    return g != nullptr && g->anchors != nullptr && g->anchors->anchors.count > 0;
  }

  void PlaceAccent(int32_t index, const ACCENT_PLACING& placing) {
    const GLYPH* accent = font_.GetGlyph(index);
    const double scale = placing.scalePercent / 100.0;
    // This runs only while the base is missing and nothing has been added. The pen takes the
    // accent's scaled advance rounded with halves going down (301 at 50% gives 150). The
    // placeholder takes the unscaled advance, which the centre rule then uses.
    if (placeholder_ != nullptr && !HasComponents()) {
      for (int32_t m = 0; m < masters_; m++) {
        const SHORTPOINT adv = accent->advance[std::min(m, accent->masterCount - 1)];
        running_[m] = int64_t(std::ceil(adv.x * scale - 0.5));
        if (m < placeholder_->masterCount) placeholder_->advance[m] = adv;
      }
    }
    SHORTPOINT shifts[SEACDATA::kMasters] = {};
    const GLYPH* base = Base();
    bool anchored = false;
    // Anchors are tried only once the glyph has a component (a real base or an earlier accent) and
    // both glyphs have anchors.
    if (HasComponents() && HasAnchors(base) && HasAnchors(accent)) {
      SHORTRECT box;
      accent->GetBoundingBox(0, box, font_.glyphs, 0.0, 0);
      // The accent's box picks the name. With upm 1000, a box from -200 to -50 sums to -250, which
      // is below 250, so _bottom is tried. After that the caller's name is tried, then each of the
      // accent's own anchors.
      const char* name = (int32_t(box.top) + box.bottom) < font_.info.upm / 4 ? "_bottom" : "_top";
      anchored = font_.AnchorShift(base, accent, name, shifts, masters_) != 0;
      if (!anchored && anchorName_ != nullptr)
        anchored = font_.AnchorShift(base, accent, anchorName_, shifts, masters_) != 0;
      for (int32_t a = 0; !anchored && a < accent->anchors->anchors.count; a++)
        anchored = font_.AnchorShift(base, accent, accent->anchors->anchors.data[a].name, shifts, masters_) != 0;
    }
    if (!anchored)
      for (int32_t m = 0; m < masters_; m++) shifts[m] = AlignedShift(base, accent, m, placing);
    const int32_t before = HasComponents() ? glyph_.components->count : 0;
    glyph_.AddComponent(nullptr, index, font_.glyphs, nullptr, 0);
    const int32_t after = glyph_.components != nullptr ? glyph_.components->count : 0;
    // AddComponent may add several entries, and each new one gets the scale and its shift added to
    // whatever it already has.
    for (int32_t c = before; c < after; c++) {
      SEACDATA& made = glyph_.components->data[c];
      for (int32_t m = 0; m < masters_; m++) {
        made.scale[m] = {scale, scale};
        made.shift[m] = SHORTPOINT(Clamp16(int64_t(made.shift[m].x) + shifts[m].x),
                                   Clamp16(int64_t(made.shift[m].y) + shifts[m].y));
      }
    }
  }

  SHORTPOINT AlignedShift(const GLYPH* base, const GLYPH* accent, int32_t m, const ACCENT_PLACING& placing) const {
    SHORTRECT a;
    accent->GetBoundingBox(m, a, font_.glyphs, 0.0, 0);
    // With a placeholder base the box stays the accent's own, so '<' and '>' only move the accent
    // by the number given.
    SHORTRECT b = a;
    if (baseIndex_ >= 0) base->GetBoundingBox(m, b, font_.glyphs, 0.0, 0);
    const bool empty = a.IsEmpty() != 0;
    int64_t dx = placing.h;
    if (!empty) {
      const int64_t width = base->advance[std::min(m, base->masterCount - 1)].x;
      // '<' lines up left edges and then moves left by h; '>' lines up right edges and moves right
      // by h. The centre rule takes base width 500 and a box from 20 to 180 to a shift of 150, so
      // the accent spans 170 to 330.
      switch (placing.horizontal) {
        case '<': dx = int64_t(b.left) - a.left - placing.h; break;
        case '>': dx = int64_t(b.right) + placing.h - a.right; break;
        case '|': dx = placing.h; break;
        default: dx = (width - a.left - a.right) / 2 + placing.h; break;
      }
    }
    const PS_HINTING& metrics = font_.hinting_sets.masters[m];
    // With cap height 700 and x height 500, '^' raises by 200 plus v. With no modifier, a
    // lowercase accent whose top is above 250 rises by 200 over an uppercase base.
    const int64_t raise = int64_t(metrics.cap_height) - metrics.x_height;
    int64_t dy = 0;
    if (placing.vertical == '^')
      dy = raise + placing.v;
    else if (placing.vertical == '~')
      dy = placing.v;
    else if (!empty && base->IsUppercase() && !accent->IsUppercase() && 2 * int64_t(a.top) > metrics.x_height)
      dy = raise;
    return SHORTPOINT(Clamp16(dx), Clamp16(dy));
  }

  void PlaceLigaturePart(int32_t index) {
    const GLYPH* part = font_.GetGlyph(index);
    int64_t kern[SEACDATA::kMasters] = {};
    if (const GLYPH* previous = font_.GetGlyph(previous_)) {
      const int32_t pair = previous->FindKerningPair(index);
      if (pair >= 0)
        for (int32_t m = 0; m < masters_; m++) kern[m] = previous->GetKerningValue(pair, m, nullptr);
    }
    SHORTPOINT at[SEACDATA::kMasters] = {};
    // Left to right, the part goes at the pen plus the kern: a base advance of 600 and a kern of
    // -40 put it at 560.
    if (!rightToLeft_) {
      for (int32_t m = 0; m < masters_; m++) {
        running_[m] += kern[m];
        at[m] = SHORTPOINT(Clamp16(running_[m]), 0);
      }
    } else {
      // Right to left, what is already built moves right by the part's advance plus the kern, and
      // the part goes at 0.
      const bool asComponents = (flags_ & 1) != 0;
      if (!asComponents) glyph_.Decompose(font_.glyphs, 1);
      for (int32_t m = 0; m < masters_; m++) {
        const int64_t move = part->advance[std::min(m, part->masterCount - 1)].x + kern[m];
        if (asComponents && glyph_.components != nullptr)
          for (int32_t c = 0; c < glyph_.components->count; c++) {
            SHORTPOINT& s = glyph_.components->data[c].shift[m];
            s.x = Clamp16(s.x + move);
          }
        if (glyph_.nodeCount > 0 && m < glyph_.masterCount)
          glyph_.OffsetNodes(m, SHORTPOINT(Clamp16(move), 0), 0, -1);
      }
    }
    // Flag 1 keeps the part as a component. Otherwise the glyph is flattened and the part's
    // outline is appended at the same place.
    if (flags_ & 1) {
      glyph_.AddComponent(nullptr, index, font_.glyphs, at, 0);
    } else {
      glyph_.Decompose(font_.glyphs, 1);
      AppendOutline(part, at);
    }
    for (int32_t m = 0; m < masters_; m++) running_[m] += part->advance[std::min(m, part->masterCount - 1)].x;
    previous_ = index;
  }

  // The part's outline with its components, moved, after the glyph's nodes.
  void AppendOutline(const GLYPH* part, const SHORTPOINT* at) {
    // A part with a different master count, or with no nodes once its components are flattened,
    // adds nothing.
    if (part->masterCount != glyph_.masterCount) return;
    GLYPH copy(glyph_.masterCount);
    copy.Assign(part);
    copy.Decompose(font_.glyphs, 1);
    if (copy.nodeCount == 0) return;
    for (int32_t m = 0; m < masters_; m++) copy.OffsetNodes(m, at[m], 0, -1);
    glyph_.AppendNodes(&copy, 0, copy.nodeCount);
    glyph_.OnOutlineChanged();
  }

  FONT& font_;
  GLYPH& glyph_;
  const std::string& text_;
  int32_t rightToLeft_;
  int32_t flags_;
  const char* anchorName_;
  RECIPE_PROBLEM* problem_;
  int32_t masters_ = 1;
  size_t pos_ = 0;
  bool decompose_ = false;
  int32_t baseIndex_ = -1;
  // Index of the last placed part, used for kerning with the next ligature part; it stays -1 while
  // the base is missing.
  int32_t previous_ = -1;
  // Pen position per master, in font units. It is 64 bits wide so that sums stay exact until
  // Clamp16.
  int64_t running_[SEACDATA::kMasters] = {};
  std::unique_ptr<GLYPH> placeholder_;
};

}  // namespace

// Returns an empty string when nothing was noted. Otherwise the reason selects the message, filled
// with the entry and the 1-based position.
std::string RecipeProblemText(const char* entry, const RECIPE_PROBLEM& problem) {
  if (problem.reason == 0) return std::string();
  const std::string at = std::to_string(problem.at + 1);
  return FormatString(problem.reason, {entry != nullptr ? entry : "", at});
}

// Makes a full copy of the glyph at index under the new name, with its unicodes set from that
// name. Returns 0 when either glyph is missing.
int32_t FONT::CopyGlyphAs(GLYPH* target, const char* name, int32_t index) {
  const GLYPH* source = GetGlyph(index);
  if (target == nullptr || source == nullptr) return 0;
  target->Assign(source);
  target->SetName(name, 0);
  AssignUnicodesFromName(target);
  return 1;
}

// Returns 1 only if there is at least one name and every name, split on + _ ^ ~ < > | space and
// tab, is found in the font. A+acute needs both A and acute.
int32_t FONT::AliasPartsExist(const char* recipe) const {
  if (recipe == nullptr) return 0;
  int32_t tokens = 0;
  const char* p = recipe;
  while (*p != 0) {
    while (*p != 0 && InSet(*p, "+_^~<>| \t")) p++;
    const char* start = p;
    while (*p != 0 && !InSet(*p, "+_^~<>| \t")) p++;
    if (p == start) break;
    const std::string token(start, size_t(p - start));
    int32_t index = -1;
    if (!FindGlyph(token.c_str(), &index)) return 0;
    tokens++;
  }
  return tokens > 0 ? 1 : 0;
}

// The first alias whose parts all exist wins; if none does, the first one listed is used. The
// result is cut to size-1 bytes. Without a buffer, the return only tells whether an alias exists.
int32_t FONT::FindAliasRecipe(const char* name, char* out, int32_t size) const {
  const ALIAS_TABLE* table = CurrentAliasTable();
  if (table == nullptr || name == nullptr) return 0;
  int32_t chosen = -1;
  for (int32_t i = table->FindAlias(name, 0); i >= 0; i = table->FindAlias(name, i + 1)) {
    if (chosen < 0) chosen = i;
    if (AliasPartsExist(table->pairs.data[i].alias)) {
      chosen = i;
      break;
    }
  }
  if (chosen < 0) return 0;
  if (out != nullptr && size > 0) {
    const char* alias = table->pairs.data[chosen].alias;
    const size_t n = std::min(std::strlen(alias), size_t(size - 1));
    std::memcpy(out, alias, n);
    out[n] = 0;
  }
  return 1;
}

int32_t FONT::AnchorShift(const GLYPH* base, const GLYPH* accent, const char* anchorName, SHORTPOINT* shifts,
                          int32_t masters) const {
  // Only names starting with '_' are accepted. The accent's _top is matched with the base's top.
  if (base == nullptr || accent == nullptr || anchorName == nullptr || anchorName[0] != '_') return 0;
  if (base->anchors == nullptr || accent->anchors == nullptr) return 0;
  const int32_t a = accent->anchors->FindAnchor(anchorName, 0);
  const int32_t b = base->anchors->FindAnchor(anchorName + 1, 0);
  if (a < 0 || b < 0) return 0;
  const OTANCHOR& from = accent->anchors->anchors.data[a];
  const OTANCHOR& to = base->anchors->anchors.data[b];
  // Base top at (250, 700) and accent _top at (100, 0) give a shift of (150, 700).
  for (int32_t m = 0; m < std::min(masters, OTANCHOR::kMasters); m++)
    shifts[m] = SHORTPOINT(Clamp16(int64_t(to.positions[m].x) - from.positions[m].x),
                           Clamp16(int64_t(to.positions[m].y) - from.positions[m].y));
  return 1;
}

// Returns the first glyph, other than skip and the glyph itself, whose outline is the same, or -1.
// An empty outline, or a master count unlike the design space's, finds nothing.
int32_t FONT::FindSameOutline(const GLYPH* glyph, int32_t skip, SHORTPOINT* offsets) const {
  if (glyph == nullptr || glyph->nodeCount == 0 || glyph->masterCount != design_space->master_count) return -1;
  for (int32_t i = 0; i < GlyphCount(); i++) {
    const GLYPH* other = glyphs->data[i];
    if (i == skip || other == nullptr || other == glyph || !glyph->SameOutline(other)) continue;
    if (offsets != nullptr) {
      // The offsets are how far this glyph's first node lies from the match's first node, per
      // master.
      const NODE* mine = glyph->GetNode(0);
      const NODE* theirs = other->GetNode(0);
      for (int32_t m = 0; m < glyph->masterCount; m++) {
        const SHORTPOINT& p = mine->Point(glyph->masterCount, 0, m);
        const SHORTPOINT& q = theirs->Point(other->masterCount, 0, m);
        offsets[m] = SHORTPOINT(Clamp16(int64_t(p.x) - q.x), Clamp16(int64_t(p.y) - q.y));
      }
    }
    return i;
  }
  return -1;
}

GLYPH* FONT::GenerateGlyph(const char* recipeText, const char* name, int32_t rightToLeft, int32_t flags,
                           const char* anchorName, RECIPE_PROBLEM* problem) {
  if (recipeText == nullptr) return nullptr;
  std::string recipe(recipeText, std::min(std::strlen(recipeText), kMaxRecipe));
  std::string target;
  // A+acute=Aacute gives the recipe A+acute and the name Aacute. With an explicit name, any '='
  // stays in the recipe, and the reader's rename then replaces the name.
  if (name != nullptr) {
    target = name;
  } else if (const size_t mark = FindNameMark(recipe); mark != std::string::npos) {
    target = recipe.substr(mark + 1);
    recipe.resize(mark);
  } else {
    target = recipe;
  }

  auto glyph = std::make_unique<GLYPH>(design_space->master_count);
  // The glyph is not in the font yet: naming it leaves the name index as it is.
  glyph->SetName(target.c_str(), 0);
  AssignUnicodesFromName(glyph.get());

  // Without flag 2, an existing glyph is copied at once, and nothing is made when the target is
  // its own name. With flag 2 an alias is preferred, and the glyph is only a fallback.
  if (recipe.find('+') == std::string::npos) {
    int32_t remembered = -1;
    int32_t index = -1;
    if (FindGlyph(recipe.c_str(), &index) && GetGlyph(index) != nullptr) {
      if (!(flags & 2)) {
        if (target == recipe) return nullptr;
        return CopyGlyphAs(glyph.get(), target.c_str(), index) ? glyph.release() : nullptr;
      }
      remembered = index;
    }
    char alias[kMaxRecipe + 1];
    if (FindAliasRecipe(recipe.c_str(), alias, int32_t(sizeof alias))) {
      recipe = alias;
    } else if (remembered >= 0) {
      return CopyGlyphAs(glyph.get(), target.c_str(), remembered) ? glyph.release() : nullptr;
    }
    if (recipe.find('+') == std::string::npos && (flags & 2) && FindGlyph(recipe.c_str(), &index) &&
        GetGlyph(index) != nullptr)
      return CopyGlyphAs(glyph.get(), target.c_str(), index) ? glyph.release() : nullptr;
  }

  // A suffixed name starts as an outline copy of the plain glyph.
  const size_t dot = recipe.rfind('.');
  // a.sc is cut to a. If a exists with the same master count, its nodes and advances are copied
  // and the glyph is returned. Otherwise the reader runs on the shortened name.
  if (dot != std::string::npos && recipe.find_first_of("+_") == std::string::npos) {
    recipe.resize(dot);
    int32_t index = -1;
    if (FindGlyph(recipe.c_str(), &index)) {
      if (const GLYPH* plain = GetGlyph(index); plain != nullptr && plain->masterCount == glyph->masterCount) {
        glyph->AppendNodes(plain, 0, plain->nodeCount);
        for (int32_t m = 0; m < glyph->masterCount; m++) glyph->advance[m] = plain->advance[m];
        glyph->OnOutlineChanged();
        return glyph.release();
      }
    }
  }

  // The reader reads recipe through a reference, which is valid because the reader lives only for
  // this statement. The glyph is returned even when no part was found.
  RECIPE_READER(*this, *glyph, recipe, rightToLeft, flags, anchorName, problem).Run();
  return glyph.release();
}

#include "model/layout/ot_object.h"

#include <algorithm>
#include <cstring>

#include "model/base/strings.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_glyphs.h"

OT_OBJECT::~OT_OBJECT() { StrFree(&text); }

OT_TAGOBJECT::~OT_TAGOBJECT() { StrFree(&comment); }

OT_FEATURE_INFO::OT_FEATURE_INFO(const char* tagText) {
  for (int i = 0; i < 4 && tagText != nullptr && tagText[i] != 0; i++) tag[i] = tagText[i];
}

OT_FEATURE_INFO::OT_FEATURE_INFO(const char* tagText, const char* featureText)
    : OT_FEATURE_INFO(tagText) {
  text = StrDup(featureText);
}

OT_FEATURE_INFO::OT_FEATURE_INFO(const OT_FEATURE_INFO& other) {
  std::memcpy(tag, other.tag, 4);
  text = StrDup(other.text);
  comment = StrDup(other.comment);
}

void OT_FEATURE_INFO::SetText(const char* featureText) { StrAssign(&text, featureText); }

void OT_TAGOBJECT::SetText(const char* commentText) {
  StrFree(&comment);
  if (commentText != nullptr) comment = StrDup(commentText);
}

OT_SCRIPT::~OT_SCRIPT() {
  for (int32_t i = 0; i < languages.count; i++) delete languages.data[i];
  languages.RemoveAll();
  delete default_language;
}

void OT_LOOKUP_SUBTABLE::GetLengths(int32_t* consumed, int32_t* produced) const {
  if (consumed != nullptr) *consumed = 1;
  if (produced != nullptr) *produced = 1;
}

OT_LOOKUP::~OT_LOOKUP() {
  for (int32_t i = 0; i < subtables.count; i++) delete subtables.data[i];
  subtables.RemoveAll();
}

void OT_LOOKUP_SUBTABLE::WriteFeatureText(std::string&, OT_DATA*) {}
void OT_LOOKUP_SUBTABLE::WriteVOLT(std::string&, OT_DATA*, int32_t) {}
int32_t OT_LOOKUP_SUBTABLE::Apply(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA*, int32_t&) { return 0; }
void OT_LOOKUP_SUBTABLE::ApplyPositions(const OT_COVERAGE&, OT_PREVIEW_POSITION*, int32_t, OT_DATA*, int32_t&) {}
void OT_LOOKUP_SUBTABLE::CollectInputGlyphs(OT_COVERAGE&) {}
void OT_LOOKUP_SUBTABLE::RegisterClasses(OT_DATA*) {}
void OT_LOOKUP_SUBTABLE::MarkClassesWithFeature(OT_DATA*, int32_t) {}
void OT_LOOKUP_SUBTABLE::NameOutputGlyphs(OT_DATA*, const char*, FONT*, OT_PROGRESS) {}

bool OT_LOOKUP::Skips(uint16_t glyphClass) const {
  return (glyphClass == 1 && (flags & 2)) || (glyphClass == 2 && (flags & 4)) || (glyphClass == 3 && (flags & 8));
}

namespace {

// Marks a lookup as being applied for as long as the guard lives; refuses
// (Entered false) a lookup already on the way or one too many deep.
class APPLY_GUARD {
 public:
  APPLY_GUARD(OT_DATA* data, const OT_LOOKUP* lookup) : data_(data) {
    if (data_ == nullptr) return;
    EXARRAY<const OT_LOOKUP*>& applying = data_->applying;
    if (applying.count >= kOtApplyDepth) return;
    for (int32_t i = 0; i < applying.count; i++)
      if (applying.data[i] == lookup) return;
    applying.Append(&lookup, 1);
    entered_ = true;
  }
  ~APPLY_GUARD() {
    if (entered_) data_->applying.Delete(data_->applying.count - 1, 1, false);
  }
  APPLY_GUARD(const APPLY_GUARD&) = delete;
  APPLY_GUARD& operator=(const APPLY_GUARD&) = delete;
  bool Entered() const { return entered_ || data_ == nullptr; }

 private:
  OT_DATA* data_;
  bool entered_ = false;
};

bool Offered(const OT_LOOKUP& lookup, const OT_COVERAGE& sequence, int32_t i, const OT_DATA* data, int32_t mask) {
  if (lookup.Skips(sequence.At(i).glyph_class)) return false;
  if (mask == 0) return true;
  const int32_t separator = data != nullptr ? data->separator_glyph : 0;
  return (sequence.PositionClass(i, separator) & mask) != 0;
}

}  // namespace

void OT_LOOKUP::Apply(const OT_COVERAGE& input, OT_COVERAGE& output, OT_DATA* data, int32_t mask) {
  // One buffer, the output's own storage (kept, not freed, so that a caller
  // applying lookup after lookup allocates once), changed in place where a
  // subtable acts: contextual rules look back at glyphs already substituted
  // and the rest of the sequence is moved once per change, not copied.
  OT_COVERAGE& work = output;
  if (&output != &input) {
    work.items.Delete(0, work.Count(), false);
    work.items.Append(input.items.data, input.Count());
  }
  APPLY_GUARD guard(data, this);
  if (guard.Entered()) {
    OT_COVERAGE made;
    int32_t i = 0;
    while (i < work.Count()) {
      int32_t acted = 0;
      // A sequence grown this long (rules making glyphs within rules) is
      // passed through from here on.
      if (work.Count() <= kOtApplyMaxGlyphs && Offered(*this, work, i, data, mask)) {
        for (int32_t s = 0; s < subtables.count && acted <= 0; s++) {
          int32_t p = i;
          made.items.Delete(0, made.Count(), false);
          acted = subtables.data[s]->Apply(work, made, data, p);
          if (acted > 0) {
            // What the subtable consumed becomes what it made; the next
            // offered position is the one after the glyphs it made.
            const int32_t consumed = std::clamp(p - i, 0, work.Count() - i);
            work.items.Delete(i, consumed, false);
            work.items.Insert(made.items.data, i, made.Count());
            i += made.Count();
          }
        }
      }
      if (acted <= 0) i++;
    }
  }
  output.class_index = -1;
}

void OT_LOOKUP::ApplyPositions(const OT_COVERAGE& sequence, OT_PREVIEW_POSITION* records, OT_DATA* data,
                               int32_t mask) {
  if (records == nullptr) return;
  for (int32_t i = 0; i < sequence.Count(); i++) {
    if (!Offered(*this, sequence, i, data, mask)) continue;
    for (int32_t s = 0; s < subtables.count; s++) {
      int32_t p = i;
      subtables.data[s]->ApplyPositions(sequence, records, i + 2, data, p);
      if (p != i) break;
    }
  }
}

/*
 * Manages the lifetime and ownership of the layout data. The destructor and both transfers go
 * through DropBinaryModel. TakeFrom moves the owned arrays and the two text pointers from another
 * instance by swapping them. Assign replaces this data's texts with deep copies of another's. The
 * Find methods are linear searches by tag that return the first match.
 */
#include "model/layout/ot_data.h"

#include <utility>

#include "model/layout/ot_tag.h"
#include "model/base/strings.h"

OT_DATA::~OT_DATA() {
  DropBinaryModel();
  DeleteFeatureTexts();
  StrFree(&prefix_text);
  StrFree(&langsys_text);
}

void OT_DATA::DropBinaryModel() {
  // The class records point into subtables: forget them first.
  classes.RemoveAll();
  for (int32_t i = 0; i < scripts.count; i++) delete scripts.data[i];
  scripts.RemoveAll();
  for (int32_t i = 0; i < features.count; i++) delete features.data[i];
  features.RemoveAll();
  for (int32_t i = 0; i < lookups.count; i++) delete lookups.data[i];
  lookups.RemoveAll();
}

void OT_DATA::DeleteFeatureTexts() {
  for (int32_t i = 0; i < feature_texts.count; i++) delete feature_texts.data[i];
  feature_texts.RemoveAll();
}

// DropBinaryModel has just emptied this data's arrays, so each swap leaves the other holding an
// empty array.
void OT_DATA::TakeFrom(OT_DATA* other, bool withTexts) {
  if (other == nullptr || other == this) return;
  DropBinaryModel();
  // The arrays change hands whole: the objects (and the glyph lists the
  // class records point into) now belong to this data.
  scripts.Swap(other->scripts);
  features.Swap(other->features);
  lookups.Swap(other->lookups);
  classes.Swap(other->classes);
  feature_map.Swap(other->feature_map);
  // DropBinaryModel never empties feature_map, so the swap hands this data's old map to the other;
  // emptying it leaves the other without one.
  other->feature_map.RemoveAll();
  feature_base = other->feature_base;
  lookup_base = other->lookup_base;
  // Without texts, each data keeps its own feature texts, prefix text and language-system text.
  if (!withTexts) return;
  DeleteFeatureTexts();
  feature_texts.Swap(other->feature_texts);
  StrFree(&prefix_text);
  StrFree(&langsys_text);
  prefix_text = other->prefix_text;
  langsys_text = other->langsys_text;
  // The pointers now belong to this data; nulling them keeps the other's StrFree calls from
  // freeing them a second time.
  other->prefix_text = nullptr;
  other->langsys_text = nullptr;
}

void OT_DATA::Assign(const OT_DATA* other) {
  if (other == nullptr || other == this) return;
  DropBinaryModel();
  // Replacing, not appending: the copy must not keep this data's old texts
  // beside the other's.
  DeleteFeatureTexts();
  for (int32_t i = 0; i < other->feature_texts.count; i++) {
    const OT_FEATURE_INFO* source = other->feature_texts.data[i];
    // Null entries are skipped, so the copy can hold fewer texts than the other.
    if (source == nullptr) continue;
    OT_FEATURE_INFO* copy = new OT_FEATURE_INFO(*source);
    // Until Append succeeds the array does not own the copy, so a throwing Append must delete it
    // before passing the exception on.
    try {
      feature_texts.Append(&copy, 1);
    } catch (...) {
      delete copy;
      throw;
    }
  }
  StrAssign(&prefix_text, other->prefix_text);
  StrAssign(&langsys_text, other->langsys_text);
}

int32_t OT_DATA::FindFeatureInfo(const char* tag) const {
  for (int32_t i = 0; i < feature_texts.count; i++) {
    const OT_FEATURE_INFO* info = feature_texts.data[i];
    if (info != nullptr && MatchTag(info->tag, tag)) return i;
  }
  return -1;
}

int32_t OT_DATA::FindFeature(const char* tag) const {
  for (int32_t i = 0; i < features.count; i++) {
    const OT_FEATURE* feature = features.data[i];
    if (feature != nullptr && MatchTag(feature->tag, tag)) return i;
  }
  return -1;
}

// The "kern" feature text remade from the font's kerning.
#include "model/layout/kern_feature_rebuild.h"

#include <memory>

#include "model/font/font.h"
#include "model/layout/kern_feature.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_object.h"

// Makes the feature from the font's kerning and its class flags, then swaps the text into the
// font's "kern" feature.
bool RebuildKernFeature(FONT* font, int32_t master, const WEIGHTVECTOR* weights) {
  if (font == nullptr) return false;
  EXARRAY<CLASS_KERNING_FLAGS> flags;
  font->GetClassFlags(&flags);
  // A negative master with no weights takes the font's current weight vector.
  if (master < 0 && weights == nullptr) weights = &font->info.weight_vector;
  std::unique_ptr<OT_FEATURE_INFO> made = MakeKernFeature(font, &flags, master, weights);
  if (made == nullptr) return false;
  if (font->layout == nullptr) font->layout = new OT_DATA();
  const int32_t at = font->layout->FindFeatureInfo("kern");
  if (at >= 0 && font->layout->feature_texts.data[at] != nullptr) {
    // An existing "kern" text is replaced in place.
    font->layout->feature_texts.data[at]->SetText(made->text);
  } else {
    // Otherwise the new feature's ownership passes to the layout's feature_texts array.
    OT_FEATURE_INFO* info = made.release();
    font->layout->feature_texts.Append(&info, 1);
  }
  return true;
}

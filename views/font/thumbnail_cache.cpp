/*
 * The cache keeps recency with a list plus a map from glyph to its list node, so finding, moving
 * and evicting an entry never searches the list. Shown removes any old entry, puts the glyph at
 * the front and evicts from the back through drop_. Forget and Clear remove entries without
 * calling drop_, since those thumbnails are already gone. bytes_ is always the sum of the listed
 * entries.
 */
#include "views/font/thumbnail_cache.h"

void THUMBNAIL_CACHE::Shown(int32_t glyph, int64_t bytes) {
  // A negative size counts as 0, so the total can never be driven below the sum of real sizes.
  if (bytes < 0) bytes = 0;
  auto found = index_.find(glyph);
  if (found != index_.end()) {
    bytes_ -= found->second->bytes;
    entries_.erase(found->second);
  }
  entries_.push_front(ENTRY{glyph, bytes});
  index_[glyph] = entries_.begin();
  bytes_ += bytes;
  // The thumbnail just shown always stays, even when it alone is over the limit.
  while (bytes_ > limit_ && entries_.size() > 1) {
    ENTRY oldest = entries_.back();
    entries_.pop_back();
    index_.erase(oldest.glyph);
    bytes_ -= oldest.bytes;
    // Only evicted thumbnails reach drop_.
    if (drop_) drop_(oldest.glyph);
  }
}

void THUMBNAIL_CACHE::Forget(int32_t glyph) {
  auto found = index_.find(glyph);
  if (found == index_.end()) return;
  bytes_ -= found->second->bytes;
  entries_.erase(found->second);
  index_.erase(found);
}

void THUMBNAIL_CACHE::Clear() {
  entries_.clear();
  index_.clear();
  bytes_ = 0;
}

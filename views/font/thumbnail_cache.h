// The record of which glyph thumbnails the font window holds, bounded by
// memory: each shown thumbnail is noted with its bytes, most recently shown
// first, and while the total is over the limit the least recently shown one
// is dropped (its owner frees it and draws it again when it is next shown).
// A font of tens of thousands of glyphs at large cells so never holds more
// than the limit, however far the window scrolls.
#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>

class THUMBNAIL_CACHE {
 public:
  static constexpr int64_t kDefaultLimit = int64_t{64} << 20;  // 64 MiB

  // `drop` frees the thumbnail of a glyph index.
  explicit THUMBNAIL_CACHE(std::function<void(int32_t glyph)> drop, int64_t limit = kDefaultLimit)
      : drop_(std::move(drop)), limit_(limit) {}

  // A thumbnail of `bytes` was shown (drawn or reused) for the glyph.
  void Shown(int32_t glyph, int64_t bytes);
  // The glyph's thumbnail was freed elsewhere (the glyph changed or went).
  void Forget(int32_t glyph);
  void Clear();

  int64_t Bytes() const { return bytes_; }
  int32_t Count() const { return int32_t(entries_.size()); }
  int64_t Limit() const { return limit_; }
  bool Holds(int32_t glyph) const { return index_.count(glyph) != 0; }

 private:
  struct ENTRY {
    int32_t glyph;
    int64_t bytes;
  };
  std::function<void(int32_t)> drop_;
  int64_t limit_;
  int64_t bytes_ = 0;
  std::list<ENTRY> entries_;  // most recently shown first
  std::unordered_map<int32_t, std::list<ENTRY>::iterator> index_;
};

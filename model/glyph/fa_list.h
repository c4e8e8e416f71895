// The glyph's list of audit problems. The audit builds the problem classes
// on FA_BASE; the glyph only releases the list.
#pragma once

#include "model/containers/exarray.h"

class FA_BASE {
 public:
  virtual ~FA_BASE() = default;
};

class FA_LIST : public EXARRAY<FA_BASE*> {
 public:
  FA_LIST() = default;
  FA_LIST(const FA_LIST&) = delete;
  FA_LIST& operator=(const FA_LIST&) = delete;
  ~FA_LIST() { Free(); }
  // Deletes every problem and releases the storage.
  void Free() {
    for (int32_t i = 0; i < count; i++) delete data[i];
    RemoveAll();
  }
};

// Helpers of the action tests that work on one action class directly: a new
// action with its parameter text read, and a glyph master's bounding box.
#pragma once

#include <cstdint>
#include <memory>

#include "model/glyph/glyph.h"

namespace action_test {

// A new action of class T with the text read (none when null).
template <typename T>
std::unique_ptr<T> Make(const char* params) {
  auto action = std::make_unique<T>(nullptr);
  if (params != nullptr) action->ParseParams(params);
  return action;
}

// The bounding box of master `m` of the glyph.
inline SHORTRECT Box(const GLYPH& g, int32_t m) {
  SHORTRECT box;
  g.GetBoundingBox(m, box, nullptr, 0.0, 0);
  return box;
}

}  // namespace action_test

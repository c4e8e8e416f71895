// Shared set-up of the render tests: the view resources made from the
// program's sprite sheets, options at their defaults, and a paint record
// over a memory DC.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "model/options/options.h"
#include "platform/host/resources.h"
#include "render/canvas.h"
#include "render/view_resources.h"
#include "tests/platform/gdi/gdi_test_util.h"
#include "tests/support/options_guard.h"

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalOptions().Init();
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
  }
  void TearDown() override {
    SetViewResources(nullptr);
    resources.reset();
  }
  // A paint record over the surface with that update rectangle.
  static CANVAS_PAINT Paint(const TestCanvas& surface, RECT update) {
    CANVAS_PAINT p;
    p.hdc = surface.dc;
    p.rcPaint = update;
    return p;
  }
  OptionsGuard options;
  std::unique_ptr<VIEW_RESOURCES> resources;
};

// Channel values of a COLORREF read back from a surface.
inline int Red(COLORREF c) { return c & 0xFF; }
inline int Green(COLORREF c) { return (c >> 8) & 0xFF; }
inline int Blue(COLORREF c) { return (c >> 16) & 0xFF; }

// Golden pictures of the render tests: a surface compared pixel for pixel
// with a PNG in tests/render/data, which QUORVIN_UPDATE_GOLDEN rewrites
// (scripts/update_render_goldens.sh); a differing picture is left beside
// the test binary as <name>.actual.png. The Golden fixture draws texts in a
// face every test machine has.
#pragma once

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tests/render/render_fixture.h"
#include "tests/support_host/picture_options.h"

inline ::testing::AssertionResult MatchesGolden(const TestCanvas& t, const std::string& name) {
  QImage actual(t.width, t.height, QImage::Format_RGB888);
  for (int y = 0; y < t.height; y++)
    for (int x = 0; x < t.width; x++) {
      COLORREF c = t.At(x, y);
      actual.setPixel(x, y, qRgb(Red(c), Green(c), Blue(c)));
    }
  std::string path = std::string(QUORVIN_TEST_DATA) + "/" + name + ".png";
  if (std::getenv("QUORVIN_UPDATE_GOLDEN")) {
    if (!actual.save(QString::fromStdString(path))) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  QImage golden(QString::fromStdString(path));
  std::string saved = std::string(QUORVIN_TEST_OUTPUT) + "/" + name + ".actual.png";
  if (golden.isNull()) {
    actual.save(QString::fromStdString(saved));
    return ::testing::AssertionFailure() << "no golden " << path << "; the picture is in " << saved;
  }
  golden = golden.convertToFormat(QImage::Format_RGB888);
  if (golden.size() != actual.size() || golden != actual) {
    actual.save(QString::fromStdString(saved));
    return ::testing::AssertionFailure() << name << " differs from its golden; the picture is in " << saved;
  }
  return ::testing::AssertionSuccess();
}

class Golden : public RenderTest {
 protected:
  void SetUp() override {
    resources = host_test::UsePictureOptions();
  }
};

// Shared by the OpenType tests: the small fonts fontTools builds at test
// time (make_otf_fixtures.py, once per test program), and a font file given
// a private table holding the program's own native data.
#pragma once
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "formats/opentype/otf_font.h"
#include "formats/truetype/ttf_file.h"
#include "tests/support/temp_files.h"

namespace otf_test {

// The folder holding the fixtures, with a trailing slash.
inline std::string Fixtures() {
  static const test_files::TempFolder own;
  static const std::string folder = [] {
    const std::string dir = own.Path();
    const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                                "/tests/formats/opentype/make_otf_fixtures.py " + dir;
    EXPECT_EQ(std::system(command.c_str()), 0);
    return dir;
  }();
  return folder;
}

// The font file with a private table 'QVVF' holding payload, written
// through the table set.
inline std::string WithPrivateTable(const std::string& font, const std::string& payload) {
  TTF_FILE_RAM in(static_cast<const void*>(font.data()), int32_t(font.size()));
  OTF_READER set;
  set.source = &in;
  set.ReadDirectory();
  auto bytes = std::make_unique<uint8_t[]>(payload.size());
  std::memcpy(bytes.get(), payload.data(), payload.size());
  set.AddTable(std::make_unique<OTF_BINARY_TABLE>("QVVF", bytes.release(), uint32_t(payload.size()), 1));
  TTF_FILE_RAM out(4096);
  set.output = &out;
  set.Write(0);
  return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.Length()));
}

}  // namespace otf_test

// Renames a glyph in feature text made of arbitrary bytes: the first line
// is the old name, the second the new one, the rest the text. No read may
// leave its bounds; a name renamed to itself changes nothing; and when the
// new name holds no delimiter and is not in the text, renaming it back
// gives the text again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/layout/ot_data.h"

namespace {

bool HasDelimiter(const std::string& name) {
  for (char c : name)
    if (std::strchr(" \t\n\r[];,'\\-={", c) != nullptr || c == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t first = input.find('\n');
  if (first == std::string::npos) return 0;
  const size_t second = input.find('\n', first + 1);
  if (second == std::string::npos) return 0;
  const std::string from = input.substr(0, first);
  const std::string to = input.substr(first + 1, second - first - 1);
  // The model's texts end at a zero byte.
  std::string text = input.substr(second + 1);
  text = text.substr(0, std::strlen(text.c_str()));
  if (from.find('\0') != std::string::npos || to.find('\0') != std::string::npos) return 0;

  std::string same;
  if (ReplaceGlyphName(text.c_str(), from.c_str(), from.c_str(), same) && same != text) std::abort();
  std::string renamed;
  const bool made = ReplaceGlyphName(text.c_str(), from.c_str(), to.c_str(), renamed);
  if (made && !from.empty() && !to.empty() && !HasDelimiter(from) && !HasDelimiter(to) &&
      text.find(to) == std::string::npos) {
    std::string back;
    if (!ReplaceGlyphName(renamed.c_str(), to.c_str(), from.c_str(), back) && renamed != text) std::abort();
    if (renamed != text && back != text) std::abort();
  }

  // The same through the layout data's texts.
  OT_DATA layout;
  ParseFeatureText(&layout, text.data(), int32_t(text.size()));
  layout.RenameGlyph(from.c_str(), to.c_str());
  std::string written;
  layout.WriteFeaturesWithTag(written, "");
  return 0;
}

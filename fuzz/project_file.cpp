// A project file as Open Project reads it: any bytes are either refused
// with the line named, or read as fonts whose paths the writer writes back
// to the same lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "files/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<PROJECT_ENTRY> entries(1);
  READ_ERROR error;
  std::string bad;
  if (!ParseProject(text, &entries, &error, &bad)) {
    if (entries.size() != 1 || error.code != kReadErrorBadData || error.record < 1 || bad.size() > 200) std::abort();
    return 0;
  }
  // Read back as the writer would write them, the same fonts come out.
  std::string again;
  for (const PROJECT_ENTRY& e : entries) {
    if (e.path.empty() || e.path.find('\0') != std::string::npos || e.state < 0 || e.state > 2) std::abort();
    again += "qv.Open(" + ProjectPathLiteral(e.path) + ")\n";
    if (e.hasWindow)
      again += "qv.SetFontWindow(-1,  Rect(" + std::to_string(e.left) + ", " + std::to_string(e.top) + ", " +
               std::to_string(e.right) + ", " + std::to_string(e.bottom) + "), " + std::to_string(e.state) + ")\n";
  }
  std::vector<PROJECT_ENTRY> second;
  if (!ParseProject(again, &second, &error) || second.size() != entries.size()) std::abort();
  for (size_t k = 0; k < second.size(); ++k)
    if (second[k].path != entries[k].path || second[k].hasWindow != entries[k].hasWindow ||
        second[k].left != entries[k].left || second[k].state != entries[k].state)
      std::abort();
  return 0;
}

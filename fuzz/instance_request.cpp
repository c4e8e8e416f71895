// A later launch's handover request, as the running editor reads it: any
// bytes are either refused or read as paths that write back to exactly the
// same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/instance_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> paths{"untouched"};
  if (!ParseInstanceRequest(data, size, &paths)) {
    if (paths.size() != 1 || paths[0] != "untouched") std::abort();
    return 0;
  }
  if (paths.empty() || paths.size() > kInstanceMaxPaths) std::abort();
  for (const std::string& p : paths)
    if (p.empty() || p.size() > kInstanceMaxPathLength || p[0] != '/' || p.find('\0') != std::string::npos) std::abort();
  const std::string again = FormatInstanceRequest(paths);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
  return 0;
}

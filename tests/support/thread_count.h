// The number of threads this process runs now, for tests of code that
// starts helper threads and must end them.
#pragma once

#include <cstdint>
#include <cstdio>

namespace test_threads {

// -1 when it cannot be told.
inline int32_t ThreadCount() {
  int32_t threads = -1;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr)
      if (std::sscanf(line, "Threads: %d", &threads) == 1) break;
    std::fclose(f);
  }
  return threads;
}

}  // namespace test_threads

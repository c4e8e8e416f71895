// The number of threads this process runs now, for tests of code that
// starts helper threads and must end them.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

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

// The count once it reaches `expected`, or after two seconds whatever it is
// then. A joined thread wakes its joiner before the kernel has finished
// reaping it, so right after a join the count can still include it.
inline int32_t ThreadCountSettlingAt(int32_t expected) {
  int32_t threads = ThreadCount();
  for (int32_t i = 0; i < 2000 && threads != expected; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    threads = ThreadCount();
  }
  return threads;
}

}  // namespace test_threads

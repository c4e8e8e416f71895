// The progress window as long model operations see it. The user interface
// installs its progress window through SetProgressServices; until then (and
// in tools without a window) every call does nothing and nothing is
// cancelled.
#pragma once
#include <cstdint>

struct PROGRESS_SERVICES {
  // kind 1: the progress position becomes value. Answers the cancel flag.
  int32_t (*callback)(int32_t kind, int32_t value);
  // 1 once the user asked to cancel.
  int32_t (*is_cancelled)();
  void (*set_percent)(int32_t percent);
};

// Installs the services (null removes them); answers the ones before.
const PROGRESS_SERVICES* SetProgressServices(const PROGRESS_SERVICES* services);

int32_t ProgressCallback(int32_t kind, int32_t value);
int32_t ProgressIsCancelled();
void ProgressSetPercent(int32_t percent);

/*
 * Forwards the model's progress calls to whichever PROGRESS_SERVICES table was installed last,
 * held in one file-wide pointer. Each call checks both the table and its own function pointer, so
 * a missing table or entry answers 0 (not cancelled) or does nothing.
 */
#include "model/base/progress.h"

namespace {
// Only the pointer is stored, not the table, so an installed table must outlive its installation.
const PROGRESS_SERVICES* g_services = nullptr;
}

const PROGRESS_SERVICES* SetProgressServices(const PROGRESS_SERVICES* services) {
  // Handing back the table before lets a caller install its own and later restore the earlier one.
  const PROGRESS_SERVICES* previous = g_services;
  g_services = services;
  return previous;
}

int32_t ProgressCallback(int32_t kind, int32_t value) {
  return g_services != nullptr && g_services->callback != nullptr ? g_services->callback(kind, value)
                                                                  : 0;
}

int32_t ProgressIsCancelled() {
  return g_services != nullptr && g_services->is_cancelled != nullptr ? g_services->is_cancelled()
                                                                      : 0;
}

void ProgressSetPercent(int32_t percent) {
  if (g_services != nullptr && g_services->set_percent != nullptr) g_services->set_percent(percent);
}

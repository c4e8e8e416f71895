// The benchmarks that run beside `fc-list` on 3,000 installed families
// (benchmarks/make_families.py, a private fontconfig file): the host
// started once on them, and wall-clock milliseconds.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>

#include "benchmarks/support/made_font.h"
#include "platform/host/host_app.h"

namespace bench {

// Makes the families (once), points fontconfig at them and starts the host
// on Qt's offscreen platform unless QT_QPA_PLATFORM names another; false
// when the families could not be made.
inline bool StartWithFamilies() {
  static bool started = [] {
    const std::string conf = MadeFont("qv_options_families", "make_families.py");
    if (conf.empty()) return false;
    setenv("FONTCONFIG_FILE", (conf + "/fonts.conf").c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    StartHost();
    return true;
  }();
  return started;
}

inline double WallMs(const std::chrono::steady_clock::time_point& from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace bench

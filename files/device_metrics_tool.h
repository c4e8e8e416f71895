// The external device-metrics tool of TrueType output: it reads the font
// the exporter wrote and writes a copy with the 'hdmx', 'LTSH' and 'VDMX'
// tables named by its options. It runs only when the option "CacheTTUse" is
// on and "CacheTTPath" names an existing file; without it the exporter's
// file is used as it is.
//
// The tool is started with posix_spawn and an argument vector (never a
// shell): the tool path, the option words, the input font, the output font
// and the settings file. It is polled every 100 ms; a cancel or the time
// limit ends it with SIGTERM and, when it does not stop within the grace
// time, SIGKILL.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The settings file's text: "[hdmxPointSizes]" and one line of the sizes,
// runs of consecutive sizes as "first-last", separated by ", "; each line
// ends in CR LF. No sizes: empty.
std::string DeviceMetricsSettings(const uint8_t* sizes, int32_t count);

// The tool's option words, in order: "-Thdmx" and "-TLTSH" with device
// sizes, "-TVDMX" with the VDMX switch, "-U" for a symbol font.
std::vector<std::string> DeviceMetricsOptions(bool hdmx, bool vdmx, bool symbol);

// Results of RunDeviceMetricsTool.
constexpr int32_t kToolOk = 0;
constexpr int32_t kToolNotStarted = -1;  // the program could not be started
constexpr int32_t kToolFailed = -2;      // it ended with another exit code or a signal
constexpr int32_t kToolCancelled = -3;   // cancelled, or over the time limit: it was ended

struct TOOL_RUN {
  int32_t pollMs = 100;         // wait between polls
  int32_t timeoutMs = 600000;   // the longest run allowed
  int32_t graceMs = 2000;       // after SIGTERM, before SIGKILL
  // Called after each poll with the poll count; non-zero cancels.
  std::function<int32_t(int32_t count)> poll;
  // Set when the run was ended: the signal that ended it (SIGTERM or
  // SIGKILL), else 0.
  int32_t endedBy = 0;
};

// Runs argv[0] with argv; answers kToolOk when it exited with 0.
int32_t RunDeviceMetricsTool(const std::vector<std::string>& argv, TOOL_RUN& run);

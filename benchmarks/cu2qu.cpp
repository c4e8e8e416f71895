// Cubic to quadratic conversion over every glyph of a CFF font, ours beside
// fontTools' cu2qu in the same run.
//
//   bench_cu2qu: Quorvin is one conversion of all the font's cubics
//   (TO_BSPLINE::AddCurve into a receiver that keeps the points); fontTools
//   is cu2qu's curve_to_quadratic over the same cubics from Python, its
//   max_err the largest deviation our conversion reached (so both meet the
//   same error), timed as ours is: the mean of five passes, its garbage
//   collector off. Counters: curves; points after each cubic's start;
//   max_deviation, the largest distance between a cubic and its conversion
//   measured by independent sampling (benchmarks/cu2qu.py); per_curve; and
//   on the fontTools row, times_slower, its time over ours.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/fitting/to_bspline.h"

namespace {

using IP = __POINT<int32_t, int32_t>;

const char* const kFont = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";

struct Cubics {
  std::string dir;  // scratch folder with the exported cubics
  std::vector<CURVE> curves;
  std::string error;

  ~Cubics() {
    if (dir.empty()) return;
    std::remove((dir + "/cubics.txt").c_str());
    std::remove((dir + "/quadratics.txt").c_str());
    rmdir(dir.c_str());
  }
};

std::string Script() { return std::string(QUORVIN_SOURCE_DIR) + "/benchmarks/cu2qu.py"; }

// Runs the script with the arguments (paths we made, quoted) and answers its
// standard output; empty on failure.
std::string RunScript(const std::string& args) {
  std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + Script() + "' " + args;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pclose(pipe) != 0) return {};
  return out.empty() ? std::string(" ") : out;
}

const Cubics& Load() {
  static const Cubics cubics = [] {
    Cubics c;
    if (access(kFont, R_OK) != 0) {
      c.error = std::string("missing ") + kFont;
      return c;
    }
    char pattern[] = "/tmp/quorvin_cu2qu_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      c.error = "no scratch folder";
      return c;
    }
    c.dir = pattern;
    const std::string path = c.dir + "/cubics.txt";
    if (RunScript(std::string("export '") + kFont + "' '" + path + "'").empty()) {
      c.error = "export failed";
      return c;
    }
    std::FILE* in = std::fopen(path.c_str(), "r");
    char line[512];
    while (in != nullptr && std::fgets(line, sizeof line, in) != nullptr) {
      int32_t v[8];
      if (std::strncmp(line, "C ", 2) == 0 &&
          std::sscanf(line + 2, "%d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4],
                      &v[5], &v[6], &v[7]) == 8)
        c.curves.emplace_back(IP(v[0], v[1]), IP(v[2], v[3]), IP(v[4], v[5]), IP(v[6], v[7]));
    }
    if (in != nullptr) std::fclose(in);
    if (c.curves.empty()) c.error = "no cubics read";
    return c;
  }();
  return cubics;
}

// Keeps the points of one cubic, as a receiver building an outline would.
class Receiver : public TO_BSPLINE {
 public:
  std::vector<IP> points;
  std::vector<int8_t> onCurve;
  void AddPoint(const IP& p, int32_t on) override {
    points.push_back(p);
    onCurve.push_back(int8_t(on));
  }
};

double gOurSeconds = 0;
double gOurDeviation = 0;

void Quorvin(benchmark::State& state) {
  const Cubics& cubics = Load();
  if (!cubics.error.empty()) {
    state.SkipWithError(cubics.error.c_str());
    return;
  }
  Receiver r;
  r.points.reserve(64);
  r.onCurve.reserve(64);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    size_t total = 0;
    for (const CURVE& c : cubics.curves) {
      r.points.clear();
      r.onCurve.clear();
      r.lastPoint = c.p0;
      r.AddCurve(c);
      total += r.points.size();
    }
    benchmark::DoNotOptimize(total);
  }
  gOurSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                double(state.iterations());

  // The points written out and measured, outside the timing.
  const std::string path = cubics.dir + "/quadratics.txt";
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    state.SkipWithError("cannot write the quadratics");
    return;
  }
  for (const CURVE& c : cubics.curves) {
    r.points.clear();
    r.onCurve.clear();
    r.lastPoint = c.p0;
    r.AddCurve(c);
    std::fputc('Q', out);
    for (size_t i = 0; i < r.points.size(); i++)
      std::fprintf(out, " %d %d %d", r.points[i].x, r.points[i].y, r.onCurve[i]);
    std::fputc('\n', out);
  }
  std::fclose(out);
  long points = 0;
  double deviation = 0;
  std::string result =
      RunScript("measure '" + cubics.dir + "/cubics.txt' '" + path + "'");
  if (std::sscanf(result.c_str(), "%ld %lf", &points, &deviation) != 2) {
    state.SkipWithError("measuring failed");
    return;
  }
  state.counters["curves"] = double(cubics.curves.size());
  state.counters["points"] = double(points);
  state.counters["max_deviation"] = deviation;
  gOurDeviation = deviation;
  state.counters["per_curve"] = benchmark::Counter(
      double(cubics.curves.size()) * double(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void FontTools(benchmark::State& state) {
  const Cubics& cubics = Load();
  if (!cubics.error.empty()) {
    state.SkipWithError(cubics.error.c_str());
    return;
  }
  double seconds = 0, deviation = 0;
  long points = 0;
  for (auto _ : state) {
    char maxErr[32];
    // The same error as ours; sqrt 2 (our tolerance) if ours did not run.
    std::snprintf(maxErr, sizeof maxErr, "%.17g", gOurDeviation > 0 ? gOurDeviation : std::sqrt(2.0));
    std::string result = RunScript("fonttools '" + cubics.dir + "/cubics.txt' " + maxErr);
    if (std::sscanf(result.c_str(), "%lf %ld %lf", &seconds, &points, &deviation) != 3) {
      state.SkipWithError("fontTools' cu2qu failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["curves"] = double(cubics.curves.size());
  state.counters["points"] = double(points);
  state.counters["max_deviation"] = deviation;
  state.counters["per_curve"] = benchmark::Counter(seconds / double(cubics.curves.size()));
  if (gOurSeconds > 0) state.counters["times_slower"] = seconds / gOurSeconds;
}

}  // namespace

BENCHMARK(Quorvin)->Name("CubicToQuadratic/Quorvin")->Unit(benchmark::kMillisecond);
BENCHMARK(FontTools)
    ->Name("CubicToQuadratic/fontTools_cu2qu")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

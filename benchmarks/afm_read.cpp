// Reading an AFM file of 65,535 glyphs and 100,000 kerning pairs (made once
// into the temporary folder) into a METRICS_DATA, beside fontTools' afmLib
// parsing the same file. Each side reads the file once per round, in turn,
// the order turning each round (QUORVIN_AFM_ROUNDS, 5 by default); the
// peer runs in its own Python process and reports its processor time for
// the parse alone. Counters: ours_ms, afmlib_ms (medians) and afmlib_x
// (how many times faster ours is).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/metrics_data.h"

namespace {

double CpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

std::string Fixture() {
  const std::string path = (std::filesystem::temp_directory_path() / "quorvin-bench-65535.afm").string();
  if (std::filesystem::exists(path)) return path;
  std::ofstream out(path, std::ios::binary);
  out << "StartFontMetrics 2.0\nFontName Bench\nStartCharMetrics 65535\n";
  for (int32_t i = 0; i < 65535; i++)
    out << "C -1 ; WX " << (300 + i % 500) << " ; N g" << i << " ; B 10 0 " << (290 + i % 500) << " 700 ;\n";
  out << "EndCharMetrics\nStartKernData\nStartKernPairs 100000\n";
  for (int32_t i = 0; i < 100000; i++)
    out << "KPX g" << (i % 65535) << " g" << ((i / 65535) * 7 + 1 + i % 997) << " -" << (1 + i % 90) << "\n";
  out << "EndKernPairs\nEndKernData\nEndFontMetrics\n";
  return path;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.empty() ? 0 : v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

double Ours(const std::string& path) {
  const double start = CpuMs();
  METRICS_DATA record;
  if (ReadAFM(record, path.c_str()) != 0 || record.chars.size() != 65535) return -1;
  return CpuMs() - start;
}

double Peer(const std::string& path) {
  const std::string command =
      std::string("'") + QUORVIN_PYTHON +
      "' -c \"import sys,time\nfrom fontTools import afmLib\nt=time.process_time()\na=afmLib.AFM(sys.argv[1])\n"
      "print((time.process_time()-t)*1000, len(a._chars))\" '" + path + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double ms = -1;
  int chars = 0;
  const int got = std::fscanf(pipe, "%lf %d", &ms, &chars);
  return pclose(pipe) == 0 && got == 2 && chars == 65535 ? ms : -1;
}

void BM_AfmRead(benchmark::State& state) {
  const std::string path = Fixture();
  const char* text = std::getenv("QUORVIN_AFM_ROUNDS");
  const int32_t rounds = std::max(text != nullptr ? std::atoi(text) : 5, 1);
  std::vector<double> ours, peer;
  for (auto _ : state) {
    for (int32_t round = 0; round < rounds; ++round)
      for (int32_t turn = 0; turn < 2; ++turn) {
        const bool oursFirst = (round + turn) % 2 == 0;
        const double ms = oursFirst ? Ours(path) : Peer(path);
        if (ms < 0) {
          state.SkipWithError(oursFirst ? "our read failed" : "afmLib failed");
          return;
        }
        (oursFirst ? ours : peer).push_back(ms);
      }
  }
  state.counters["ours_ms"] = Median(ours);
  state.counters["afmlib_ms"] = Median(peer);
  state.counters["afmlib_x"] = Median(peer) / std::max(Median(ours), 1e-9);
}

BENCHMARK(BM_AfmRead)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Signing a 20 MB font (DejaVu Sans with a 19 MB private table) beside
// `openssl dgst -sha1` of the same file, interleaved, wall time of each
// (the peer is a child process), median against median. Ours reads the font
// twice, writes it twice (memory, then the file), hashes it and signs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/support/alternate.h"
#include "formats/opentype/otf_font.h"
#include "formats/sign/dsig.h"
#include "formats/truetype/ttf_file.h"

namespace {

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

struct SETUP {
  std::string dir, font, out;
  SIGN_REQUEST request;
  bool ok = false;
  SETUP() {
    char folder[] = "/tmp/quorvin-sign-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    dir = std::string(folder) + "/";
    font = dir + "big.ttf";
    out = dir + "signed.ttf";
    ok = Run("openssl genrsa -out " + dir + "key.pem 2048 2>/dev/null") &&
         Run("openssl req -x509 -new -key " + dir + "key.pem -subj /CN=Bench -days 2 -outform DER -out " + dir +
             "cert.der") &&
         Run("openssl rsa -provider legacy -provider default -in " + dir +
             "key.pem -outform PVK -passout pass:secret -out " + dir + "key.pvk 2>/dev/null");
    request.use = true;
    request.certificatePath = dir + "cert.der";
    request.keyPath = dir + "key.pvk";
    // The font: DejaVu Sans and a table of 19 MB of random bytes.
    TTF_FILE_PC source("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", kTtfOpenRead, 0);
    TTF_FILE_BUFFERED target(font.c_str(), kTtfOpenWrite);
    OTF_FONT set;
    set.source = &source;
    set.output = &target;
    auto* bytes = new uint8_t[19 << 20];
    std::mt19937 random(7);
    for (size_t i = 0; i < (19u << 20); ++i) bytes[i] = uint8_t(random());
    try {
      set.ReadDirectory();
      set.AddTable(std::make_unique<OTF_BINARY_TABLE>("zzzz", bytes, 19u << 20, 1));
      set.Write(0);
    } catch (const OT_EXCEPTION&) {
      ok = false;
    }
    target.Flush();
    target.Close();
  }
  ~SETUP() {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

void BM_SignBesideDigest(benchmark::State& state) {
  static SETUP setup;
  if (!setup.ok) {
    state.SkipWithError("no fixtures");
    return;
  }
  std::vector<double> ours, peer;
  const std::string digest = "openssl dgst -sha1 " + setup.font + " > /dev/null";
  auto time = [](std::vector<double>& into, auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    into.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  };
  for (auto _ : state) {
    auto sign = [&] {
      if (sign::SignFontFile(setup.font, setup.out, setup.request, "secret", nullptr) != 0)
        state.SkipWithError("signing failed");
    };
    auto dgst = [&] { Run(digest); };
    if (ours.size() % 2 == 0) {
      time(ours, sign);
      time(peer, dgst);
    } else {
      time(peer, dgst);
      time(ours, sign);
    }
    state.SetIterationTime(ours.back() / 1000);
  }
  const double o = bench::MedianOf(ours), p = bench::MedianOf(peer);
  state.counters["ours_ms"] = o;
  state.counters["peer_ms"] = p;
  state.counters["ours_over_peer"] = p > 0 ? o / p : 0;
}

}  // namespace

BENCHMARK(BM_SignBesideDigest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

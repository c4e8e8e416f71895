// Generating an OpenType CFF font of DejaVu Sans's glyph set with its
// kerning as a feature file: ours (File > Generate Font's route: the Type 1
// program, makeotfexe through the host, the merge), beside makeotfexe alone
// on the same Type 1 program and feature file, fontmake on an equivalent UFO
// (-o otf, overlaps kept) and fontTools (fontBuilder with setupCFF, feaLib,
// TTFont.save). Each side runs once per round in a fresh process; the sides
// take turns (QUORVIN_OTF_ROUNDS rounds, 5 by default) and each figure is
// the median of its rounds: processor time with the children's, clock time
// and peak growth (a peer program's own peak).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "benchmarks/support/child_process.h"
#include "benchmarks/support/fresh_rounds.h"
#include "files/feature_compiler_host.h"
#include "files/font_list.h"
#include "files/generate.h"
#include "files/opentype_route.h"
#include "formats/type1/t1_writer.h"
#include "model/font/font.h"
#include "model/layout/ot_data.h"
#include "model/options/options.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

double ChildrenCpu() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6 + double(usage.ru_stime.tv_sec) +
         double(usage.ru_stime.tv_usec) * 1e-6;
}

std::string Folder() {
  static const std::string folder = [] {
    const std::string f = std::filesystem::temp_directory_path().string() + "/quorvin-bench-otf/";
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::unique_ptr<FONT> OpenWithFeatures(FONT_LIST& list) {
  int32_t code = 0;
  std::unique_ptr<FONT> font(list.OpenFile(kDejaVu, &code));
  if (font == nullptr) return nullptr;
  font->DropLayoutTables(0);
  delete font->layout;
  font->layout = new OT_DATA();
  const std::string text = ReadText(Folder() + "kern.fea");
  ParseFeatureText(font->layout, text.c_str(), int32_t(text.size()));
  return font;
}

// The child: one generation of ours, or the preparation of makeotfexe's
// inputs (QUORVIN_OTF_CHILD "prepare").
struct ChildMode {
  ChildMode() {
    const char* mode = std::getenv("QUORVIN_OTF_CHILD");
    if (mode == nullptr) return;
    // The program's default options, as the editor starts with them.
    GlobalOptions().Init();
    // The Type 1 program is not autohinted, as makeotfexe alone gets it.
    GlobalOptions().T1Autohint = 1;
    FONT_LIST list;
    if (std::string(mode) == "prepare") {
      // The pairs of glyphs both readings name alike: one feature file for
      // every side.
      {
        int32_t code = 0;
        std::unique_ptr<FONT> plain(list.OpenFile(kDejaVu, &code));
        if (plain == nullptr) ::_exit(1);
        std::istringstream in(ReadText(Folder() + "kern.fea"));
        std::string kept;
        for (std::string line; std::getline(in, line);) {
          std::istringstream words(line);
          std::string pos, left, right;
          int32_t a = -1, b = -1;
          if ((words >> pos >> left >> right) && pos == "pos" &&
              (!plain->FindGlyph(left.c_str(), &a) || !plain->FindGlyph(right.c_str(), &b)))
            continue;
          kept += line + "\n";
        }
        std::ofstream(Folder() + "kern.fea") << kept;
      }
      std::unique_ptr<FONT> font = OpenWithFeatures(list);
      if (font == nullptr) ::_exit(1);
      std::unique_ptr<FONT> copy = CopyFontForGeneration(*font);
      copy->PrepareForGeneration(0x38);
      T1ESTREAM stream(false);
      if (stream.WriteFont(copy.get(), kT1LongMatrix | kT1WriteFSType | kT1Compatible, nullptr) != 1) ::_exit(1);
      std::ofstream(Folder() + "font.pfb", std::ios::binary)
          .write(reinterpret_cast<const char*>(stream.Bytes().data()), long(stream.Bytes().size()));
      std::ofstream(Folder() + "GlyphOrderAndAliasDB") << GlyphOrderDatabase(*copy, {});
      std::ofstream(Folder() + "FontMenuNameDB") << FontMenuNameDatabase(*copy, Type1FontName(stream.Bytes()));
      std::printf("ok\n");
      std::fflush(stdout);
      ::_exit(0);
    }
    RegisterOpenTypeRoute();
    const long before = bench::CurrentRssKb();
    const double cpu = bench::Seconds(CLOCK_PROCESS_CPUTIME_ID) + ChildrenCpu();
    const double wall = bench::Seconds(CLOCK_MONOTONIC);
    std::unique_ptr<FONT> font = OpenWithFeatures(list);
    const int32_t glyphs = font != nullptr ? font->GlyphCount() : 0;
    const int32_t r = font != nullptr ? GenerateFont(&list, font.get(), (Folder() + "ours.otf").c_str(), 0,
                                                     kFormatOpenType, -1)
                                      : -1;
    const double took = bench::Seconds(CLOCK_PROCESS_CPUTIME_ID) + ChildrenCpu() - cpu;
    if (r == 0)
      std::printf("%f %f %f %d\n", took, bench::Seconds(CLOCK_MONOTONIC) - wall, bench::PeakGrowthMb(before), glyphs);

    std::fflush(stdout);
    ::_exit(0);
  }
};

ChildMode childMode;

bool Python(const std::vector<std::string>& arguments) {
  std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR + "/benchmarks/otf_generate.py'";
  for (const std::string& a : arguments) command += " '" + a + "'";
  command += " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

void BM_OtfGenerate(benchmark::State& state) {
  if (FindFeatureCompilerProgram().empty() || !std::filesystem::exists(kDejaVu)) {
    state.SkipWithError("makeotfexe or DejaVu Sans is missing");
    return;
  }
  const std::string d = Folder();
  if (!Python({"kernfea", kDejaVu, d + "kern.fea"}) ||
      bench::RunChild("bench_otf_generate", {{"QUORVIN_OTF_CHILD", "prepare"}}).rfind("ok", 0) != 0 ||
      !Python({"ufo", kDejaVu, d + "kern.fea", d + "DejaVuSans.ufo"})) {
    state.SkipWithError("the inputs could not be made");
    return;
  }
  const std::vector<bench::SIDE> sides = {
      {"", "our generation failed",
       [](bench::FIGURES& f) {
         const std::string line = bench::RunChild("bench_otf_generate", {{"QUORVIN_OTF_CHILD", "ours"}});
         return std::sscanf(line.c_str(), "%lf %lf %lf %lf", &f.cpu, &f.wall, &f.peak, &f.glyphs) == 4;
       }},
      {"makeotfexe_", "makeotfexe failed",
       [d](bench::FIGURES& f) { return bench::PythonPeer("otf_generate.py", {"makeotf", d, d + "m.otf"}, f); }},
      {"fontmake_", "fontmake failed",
       [d](bench::FIGURES& f) {
         return bench::PythonPeer("otf_generate.py", {"fontmake", d + "DejaVuSans.ufo", d + "fm.otf"}, f);
       }},
      {"fonttools_", "fontTools failed",
       [d](bench::FIGURES& f) {
         return bench::PythonPeer("otf_generate.py", {"fonttools", kDejaVu, d + "kern.fea", d + "ft.otf"}, f);
       }},
  };
  if (!bench::RunSides(state, sides, "QUORVIN_OTF_ROUNDS")) return;
  for (const char* peer : {"makeotfexe_", "fontmake_", "fonttools_"})
    state.counters[std::string(peer) + "x"] = bench::TimesFaster(state, peer);
}

BENCHMARK(BM_OtfGenerate)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

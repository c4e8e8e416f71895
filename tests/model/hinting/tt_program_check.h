// Instruction bytes as the tests write and check them: a word's two bytes,
// and fontTools' disassembly of whole programs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/font/tt_info.h"
#include "tests/support/temp_files.h"

namespace tt_check {

using Bytes = std::vector<uint8_t>;

// Appends bytes; words as two bytes, high first.
inline Bytes& operator<<(Bytes& b, std::initializer_list<int32_t> bytes) {
  for (int32_t v : bytes) b.push_back(uint8_t(v));
  return b;
}
inline Bytes W(std::initializer_list<int32_t> words) {
  Bytes b;
  for (int32_t w : words) b << std::initializer_list<int32_t>{int32_t(uint32_t(w) >> 8 & 0xFF), w & 0xFF};
  return b;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
inline Bytes B(std::initializer_list<int32_t> bytes) {
  Bytes b;
  b << bytes;
  return b;
}

// fontTools' answer for each program: "OK " and its instructions, or
// "ERROR " and the reason.
inline std::vector<std::string> Disassemble(const std::vector<Bytes>& programs) {
  test_files::TempFolder folder;
  std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR + "/tests/model/hinting/tt_disassemble.py";
  for (size_t i = 0; i < programs.size(); i++) {
    const std::string path = folder.Path() + std::to_string(i) + ".bin";
    test_files::WriteFile(path, std::string(programs[i].begin(), programs[i].end()));
    command += " '" + path + "'";
  }
  command += " 2>&1";
  std::vector<std::string> answers;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return answers;
  std::string line;
  char chunk[4096];
  while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) {
    line += chunk;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      answers.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) answers.push_back(line);
  ::pclose(pipe);
  return answers;
}

// Hinting data of a font, added as the tests describe it.
inline void AddStem(EXARRAY<TT_STEM>& list, int32_t width, std::initializer_list<int32_t> ppm2To6, int32_t ppm1 = 0) {
  TT_STEM s;
  s.Clear();
  s.width = uint16_t(width);
  int16_t* sizes[] = {&s.ppm2, &s.ppm3, &s.ppm4, &s.ppm5, &s.ppm6};
  size_t k = 0;
  for (int32_t v : ppm2To6) *sizes[k++] = int16_t(v);
  s.ppm1 = int16_t(ppm1);
  list.Append(&s, 1);
}
inline void AddZone(EXARRAY<TT_ZONE>& list, int32_t position, int32_t width, const char* name = "") {
  TT_ZONE z;
  z.Clear();
  z.position = int16_t(position);
  z.width = int16_t(width);
  std::snprintf(z.name, sizeof z.name, "%s", name);
  list.Append(&z, 1);
}
inline void AddZoneDelta(TT_INFO& info, int32_t zone, int32_t ppm, int32_t delta) {
  ZONE_DELTA d;
  d.Set(zone, ppm, delta);
  info.zone_deltas.Append(&d, 1);
}

}  // namespace tt_check

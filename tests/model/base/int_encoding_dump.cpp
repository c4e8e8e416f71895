// Helper of the number-encoding cross-check (check_int_encoding.py).
//   int_encoding_dump encode   reads decimal values, prints "value hex"
//   int_encoding_dump decode   reads hex byte strings, prints
//                              "value used overrun" as ReadInt sees them
#include "model/base/bytestream.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Encode() {
  long long value;
  while (std::cin >> value) {
    BYTESTREAM s(8);
    s.WriteInt(int32_t(value));
    std::printf("%lld ", value);
    for (int32_t i = 0; i < s.GetLength(); ++i) std::printf("%02x", s.GetStart()[i]);
    std::printf("\n");
  }
  return 0;
}

int Decode() {
  std::string hex;
  while (std::cin >> hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    BYTESTREAM r;
    r.OpenRead(bytes.data(), int32_t(bytes.size()));
    int32_t v = r.ReadInt();
    std::printf("%d %d %d\n", v, r.GetLength(), r.IsOverrun() ? 1 : 0);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "encode") == 0) return Encode();
  if (argc == 2 && std::strcmp(argv[1], "decode") == 0) return Decode();
  std::fprintf(stderr, "usage: %s encode|decode\n", argv[0]);
  return 2;
}

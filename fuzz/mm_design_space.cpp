// A design space whose maps, master coordinates and sizes come from the
// input, as a damaged font file could give them, run through every mapping
// and naming operation; then the rest of the input read as primary
// instances. Nothing may be read outside the records or the stream, no
// integer may overflow and no division by zero may occur.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/font/mm_design_space.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

struct Input {
  const uint8_t* p;
  size_t left;
  template <class T>
  T Take() {
    T v{};
    size_t n = left < sizeof v ? left : sizeof v;
    std::memcpy(&v, p, n);
    p += n;
    left -= n;
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  Input in{data, size};
  MM_DESIGN_SPACE s;
  const char* names[4] = {"Weight", "Width", "OpticalSize", "Serif"};
  int axes = in.Take<uint8_t>() % 5;
  for (int i = 0; i < axes; ++i) s.AddAxis(names[i]);
  for (int i = 0; i < 4; ++i) {
    s.map_size[i] = in.Take<int8_t>();
    for (auto& point : s.design_map[i]) point = {in.Take<double>(), in.Take<double>()};
    if (s.axes[i]) {
      int n = in.Take<uint8_t>() % 12;
      s.axes[i]->y_map.RemoveAll();
      for (int k = 0; k < n; ++k) {
        __POINT<int32_t, int32_t> point(in.Take<int32_t>(), in.Take<int32_t>());
        s.axes[i]->y_map.Append(&point, 1);
      }
    }
  }
  s.master_count = in.Take<int8_t>();
  for (auto& m : s.masters)
    for (double& c : m.coordinates) c = in.Take<double>();

  double design[4];
  for (double& d : design) d = in.Take<double>();
  for (int i = -1; i <= 4; ++i) {
    s.ToPosition(i, design[0]);
    s.FromPosition(i, design[1]);
    s.MapY(i, design[2]);
  }
  WEIGHTVECTOR w;
  s.DesignToWeights(design, w);
  s.WeightsToDesign(w, design);
  char name[96];
  s.MakeInstanceName(name, sizeof name, "Base", w, " ");
  for (int j = -1; j <= 16; ++j) s.MakeMasterName(j);
  int32_t pairs[16][2];
  for (int i = -1; i <= 4; ++i) s.AxisMasterPairs(i, pairs);
  MM_DESIGN_SPACE copy;
  copy.Copy(s);
  s.RemoveAxis(in.Take<uint8_t>() % 6 - 1);
  s.RemoveAxisMasters(in.Take<uint8_t>() % 6 - 1);

  std::vector<uint8_t> rest(in.p, in.p + in.left);
  BYTESTREAM stream;
  stream.OpenRead(rest.data(), int32_t(rest.size()));
  PRIMARY_INSTANCE instance;
  READ_CURSOR cursor(stream);
  while (instance.Read(cursor)) {
  }
  // Instances are read until one is refused, which names its reason.
  if (!cursor.Failed()) std::abort();
  return 0;
}

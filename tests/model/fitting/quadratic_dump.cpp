// Converts the cubics of a text file (see cubic_quadratic.py) to quadratic
// points with TO_BSPLINE::AddCurve and writes one Q line per cubic.
//
//   quadratic_dump CUBICS OUT
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/fitting/to_bspline.h"

namespace {

using IP = __POINT<int32_t, int32_t>;

// Collector keeps each point that AddCurve reports, with its on-curve flag, in two parallel
// vectors; index i of one matches index i of the other.
class Collector : public TO_BSPLINE {
 public:
  std::vector<IP> points;
  std::vector<int32_t> onCurve;
  void AddPoint(const IP& p, int32_t on) override {
    points.push_back(p);
    onCurve.push_back(on);
  }
};

}  // namespace

// Exits with 2 for wrong arguments or unopenable files, 1 for a malformed C line or a failed close
// of the output, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quadratic_dump CUBICS OUT\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "r");
  std::FILE* out = std::fopen(argv[2], "w");
  if (in == nullptr || out == nullptr) {
    std::fprintf(stderr, "quadratic_dump: cannot open the files\n");
    return 2;
  }
  char line[512];
  long curves = 0;
  while (std::fgets(line, sizeof line, in) != nullptr) {
    if (std::strncmp(line, "C ", 2) != 0) continue;
    int32_t v[8];
    if (std::sscanf(line + 2, "%d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                    &v[6], &v[7]) != 8) {
      std::fprintf(stderr, "quadratic_dump: bad line %s", line);
      return 1;
    }
    const CURVE c(IP(v[0], v[1]), IP(v[2], v[3]), IP(v[4], v[5]), IP(v[6], v[7]));
    Collector q;
    // Setting lastPoint to the start keeps AddCurve from reporting p0 again, so each Q line holds
    // only the points after the start.
    q.lastPoint = c.p0;
    q.AddCurve(c);
    std::fputc('Q', out);
    for (size_t i = 0; i < q.points.size(); i++)
      std::fprintf(out, " %d %d %d", q.points[i].x, q.points[i].y, q.onCurve[i]);
    std::fputc('\n', out);
    curves++;
  }
  std::fclose(in);
  // Buffered writes may fail only when flushed, so the output's close is checked.
  if (std::fclose(out) != 0) return 1;
  std::printf("%ld curves\n", curves);
  return 0;
}

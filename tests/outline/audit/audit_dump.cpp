// Helper of the independent extremum check (check_audit_extrema_fonttools.py):
// reads glyph outlines (tests/support/outline_text.h) from standard input,
// audits each for extrema without nodes only, and prints per glyph
// "glyph NAME", one "x NODE T WEAK" line per problem (WEAK 1 for an
// unnecessary extremum, T with 17 digits), and "end".
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "outline/audit/audit_problems.h"
#include "tests/support/outline_text.h"

namespace {

void Report(const std::string& name, const std::vector<std::string>& lines) {
  GLYPH g(1);
  for (const std::string& line : lines)
    if (!AddOutlineTextNode(g, line)) std::cerr << "bad line in " << name << ": " << line << '\n';
  FA_LIST list;
  list.Audit(0, &g, nullptr);
  std::cout << "glyph " << name << '\n';
  for (int32_t i = 0; i < list.count; i++) {
    char row[96];
    std::snprintf(row, sizeof row, "x %d %.17g %d\n", list.data[i]->node, list.data[i]->t,
                  list.data[i]->title == 45026 ? 1 : 0);
    std::cout << row;
  }
  std::cout << "end\n";
}

}  // namespace

int main() {
  GlobalOptions().VudoVudez = audit_bits::kExtrema | audit_bits::kWeakExtrema;
  GlobalOptions().VudoVudezTolerance = 3;
  ForEachOutlineTextGlyph(std::cin, Report);
  return 0;
}

// Reads one expression per line and prints "ok <value>" or "fail" for each,
// as EvaluateExpression sees it (tests/ui/expression_check.py drives it).
#include <iostream>
#include <string>

#include "ui/expression.h"

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::string value;
    if (TryEvaluateExpression(line, &value))
      std::cout << "ok " << value << '\n';
    else
      std::cout << "fail\n";
  }
  return 0;
}

// korvel: builds tree-ring chronologies (program entry).
#include <cstdio>

int main() {
  std::printf(" korvel\n");
  return 0;
}

#include <cstdio>

int main() {
  std::puts("batterycare");
  return 0;
}

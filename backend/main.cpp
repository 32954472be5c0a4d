#include <cstdio>

int main() {
  std::puts("vellora-backend");
  return 0;
}

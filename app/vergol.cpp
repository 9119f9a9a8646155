// The program entry: takes the place of the windowed entry of the original.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("VERGOL");
  return 0;
}

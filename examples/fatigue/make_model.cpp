// Writes a results file of the bundled fatigue example: make_model FILE
// [ELEMENTS | minimal] [wide]. The example itself by default; ELEMENTS
// elements of it; "minimal" the smallest complete case; "wide" with its
// stresses in double-width words. Exit status 0 when the file was written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "examples/fatigue/example_model.h"

int main(int argc, char** argv) {
  const bool wide = argc > 2 && std::strcmp(argv[argc - 1], "wide") == 0;
  const int given = argc - (wide ? 1 : 0);
  if (given < 2 || given > 3) {
    std::fprintf(stderr, "usage: make_model FILE [ELEMENTS | minimal] [wide]\n");
    return 2;
  }
  example::ModelOptions o = example::ExampleOptions();
  if (given > 2 && std::strcmp(argv[2], "minimal") == 0) {
    o = example::MinimalOptions();
  } else if (given > 2) {
    char* end = nullptr;
    const long n = std::strtol(argv[2], &end, 10);
    if (*end != 0 || n < 1 || n > 1000000) {
      std::fprintf(stderr, "make_model: ELEMENTS must be 1 to 1000000\n");
      return 2;
    }
    o.elements = static_cast<int>(n);
  }
  o.wide_stresses = wide;
  if (!example::kf::WriteFile(argv[1], example::kf::KinBytes(example::FatigueModel(o)))) {
    std::fprintf(stderr, "make_model: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

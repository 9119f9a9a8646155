// Writes the bundled fatigue example's results file: make_model FILE
// [ELEMENTS]. Exit status 0 when the file was written.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "examples/fatigue/example_model.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_model FILE [ELEMENTS]\n");
    return 2;
  }
  example::ModelOptions o;
  if (argc > 2) o.elements = std::atoi(argv[2]);
  if (o.elements < 1 || o.elements > 1000000) {
    std::fprintf(stderr, "make_model: ELEMENTS must be 1 to 1000000\n");
    return 2;
  }
  if (!example::kf::WriteFile(argv[1], example::kf::KinBytes(example::FatigueModel(o)))) {
    std::fprintf(stderr, "make_model: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

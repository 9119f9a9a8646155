// Writes the hydrodynamic results file of the DALMURIN example, formatted:
// make_hydro FILE [second-order]. The first-order results by default; with
// "second-order" also the difference-frequency excitation. Exit status 0
// when the file was written.
#include <cstdio>
#include <cstring>

#include "examples/dalmurin/ship_model.h"

int main(int argc, char** argv) {
  const bool second = argc == 3 && std::strcmp(argv[2], "second-order") == 0;
  if (argc < 2 || argc > 3 || (argc == 3 && !second)) {
    std::fprintf(stderr, "usage: make_hydro FILE [second-order]\n");
    return 2;
  }
  namespace kf = kif::fixture;
  if (!kf::WriteFile(argv[1], kf::KifText(kf::HydroResults(example::ship::Model(second))))) {
    std::fprintf(stderr, "make_hydro: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

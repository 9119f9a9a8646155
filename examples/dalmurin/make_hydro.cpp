// Writes the hydrodynamic results file of the DALMURIN example: make_hydro
// FILE [second-order] [wide]. The first-order results by default; with
// "second-order" also the difference-frequency excitation; with "wide" the
// first-order results in double-width words. FILE's extension gives the
// form: ".KIN" direct access, ".KIU" unformatted, any other formatted. Exit
// status 0 when the file was written.
#include <cstdio>
#include <cstring>
#include <string>

#include "examples/dalmurin/ship_model.h"

int main(int argc, char** argv) {
  bool second = false, wide = false, usage = argc < 2 || argc > 4;
  for (int a = 2; a < argc && !usage; ++a) {
    if (std::strcmp(argv[a], "second-order") == 0 && !second && !wide) {
      second = true;
    } else if (std::strcmp(argv[a], "wide") == 0 && !wide) {
      wide = true;
    } else {
      usage = true;
    }
  }
  if (usage) {
    std::fprintf(stderr, "usage: make_hydro FILE [second-order] [wide]\n");
    return 2;
  }
  namespace kf = kif::fixture;
  kf::HydroModel h = example::ship::Model(second);
  h.wide = wide;
  const kf::Model m = kf::HydroResults(h);
  const std::string file = argv[1];
  const std::string ext = file.size() >= 4 ? file.substr(file.size() - 4) : "";
  const bool written = ext == ".KIN"   ? kf::WriteFile(file, kf::KinBytes(m))
                       : ext == ".KIU" ? kf::WriteFile(file, kf::KiuBytes(m))
                                       : kf::WriteFile(file, kf::KifText(m));
  if (!written) {
    std::fprintf(stderr, "make_hydro: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

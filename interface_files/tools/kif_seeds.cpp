// Writes the seed corpus of the fuzz target into the folder given: small
// results files of the fixture writer in the formatted and the unformatted
// form, each behind its form byte, a direct-access file with a
// double-precision record holding a number beyond single precision, one
// with a single-precision coordinate that is not a number, and a
// two-line formatted file whose record has a reference beyond the bound of
// a one-reference table.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "interface_files/tests/kif_fixture.h"

using namespace kif::fixture;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kif_seeds FOLDER\n");
    return 2;
  }
  std::string dir = argv[1];
  Model one = SmallShellSolidModel(1, 2);
  Model two = SmallShellSolidModel(2, 1);
  two.superelements[0].groups.pop_back();
  two.superelements.push_back(two.superelements[0]);
  two.superelements[1].number = 2;
  int n = 0;
  for (const Model* m : {&one, &two}) {
    std::string kif = KifText(*m);
    std::vector<std::uint8_t> f(1, 0);
    f.insert(f.end(), kif.begin(), kif.end());
    std::vector<std::uint8_t> u(1, 1);
    std::vector<std::uint8_t> kiu = KiuBytes(*m);
    u.insert(u.end(), kiu.begin(), kiu.end());
    std::vector<std::uint8_t> d(1, 2);
    std::vector<std::uint8_t> kin = KinBytes(*m, {.via_iext = n == 1});
    d.insert(d.end(), kin.begin(), kin.end());
    std::vector<std::uint8_t> c = f;
    c[0] = 3;
    bool ok = WriteFile(dir + "/seed" + std::to_string(n) + "_kif", f) &&
              WriteFile(dir + "/seed" + std::to_string(n) + "_kif2kin", c) &&
              WriteFile(dir + "/seed" + std::to_string(n) + "_kiu", u) &&
              WriteFile(dir + "/seed" + std::to_string(n) + "_kin", d);
    if (!ok) return 1;
    ++n;
  }
  // The last value of a double-precision record beyond single precision.
  Model damaged = SmallShellSolidModel(1, 2);
  for (Group& g : damaged.superelements[0].groups)
    if (g.is_double() && !g.records.empty()) g.records.back().words.back() = 1.0e99;
  std::vector<std::uint8_t> d(1, 2);
  const std::vector<std::uint8_t> kin = KinBytes(damaged);
  d.insert(d.end(), kin.begin(), kin.end());
  if (!WriteFile(dir + "/seed_damaged_double_kin", d)) return 1;
  // A coordinate of a single-precision record that is not a number.
  Model nan = SmallShellSolidModel(1, 2);
  for (Group& g : nan.superelements[0].groups)
    if (g.name == "GCOORD" && !g.records.empty()) g.records.back().words.back() = std::nan("");
  std::vector<std::uint8_t> n1(1, 2);
  const std::vector<std::uint8_t> nkin = KinBytes(nan);
  n1.insert(n1.end(), nkin.begin(), nkin.end());
  if (!WriteFile(dir + "/seed_damaged_single_kin", n1)) return 1;
  // Two lines whose one record has a reference far beyond the bound of a
  // one-reference table, copied into a direct-access file.
  const std::string far = std::string(1, '\3') +
                          "RDBIGREF  4.00000000E+00  2.00000000E+09  1.00000000E+00  2.00000000E+00\n"
                          "IEND                4.00\n";
  if (!WriteFile(dir + "/seed_far_reference_kif2kin", std::vector<std::uint8_t>(far.begin(), far.end()))) return 1;
  return 0;
}

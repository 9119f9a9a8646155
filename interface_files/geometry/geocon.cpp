/*
 * Holds the shared state of the geometry routines, fills and reads its constant table, and prints
 * matrices in blocks of columns. GCON30 copies the fixed values into the state, and Con reads them
 * back by a number counted from 1. Until GCON30 has run, Con returns 0 for each valid number, so
 * it must come before routines that depend on the table. The printers take matrices stored column
 * by column and write through WriteFormatted.
 */
#include "interface_files/geometry/geocon.h"

#include <algorithm>

#include "interface_files/geometry/geo_internal.h"
#include "interface_files/geometry/geo_output.h"
#include "numerics/machine.h"

namespace {

constexpr double kValues[91] = {3.141592653589793,
                                0.0,
                                1.0,
                                2.0,
                                3.0,
                                4.0,
                                5.0,
                                6.0,
                                7.0,
                                8.0,  // 1-10
                                9.0,
                                0.5,
                                0.3333333333333333,
                                0.25,
                                0.2,
                                0.16666666666666666,
                                0.125,
                                0.06666666666666667,  // 11-18
                                0.05,
                                0.6,
                                1.5,
                                0.5555555555555556,
                                0.8888888888888888,
                                0.075,
                                0.225,  // 19-25
                                0.041666666666666664,
                                0.4,
                                0.1,
                                0.01,
                                0.001,
                                0.0001,
                                1e-05,
                                1e-06,
                                1e-07,
                                1e-08,  // 26-35
                                1e-10,
                                1e-12,
                                1e-15,
                                1e-17,
                                1e-20,
                                10.0,
                                100.0,
                                1000.0,
                                100000.0,  // 36-44
                                0.585410196625,
                                0.138196601125,
                                0.5773502691896257,
                                1.0,
                                0.7745966692414834,
                                0.0,  // 45-50
                                0.5555555555555556,
                                0.8888888888888888,
                                0.8611363115940526,
                                0.33998104358485626,  // 51-54
                                0.34785484513745385,
                                0.6521451548625461,
                                0.906179845938664,
                                0.5384693101056831,
                                0.0,  // 55-59
                                0.23692688505618908,
                                0.47862867049936647,
                                0.5688888888888889,
                                0.30864197530864196,  // 60-63
                                0.49382716049382713,
                                0.7901234567901234,
                                0.2604166666666667,
                                0.28125,
                                -0.5625,  // 64-68
                                0.5208333333333334,
                                0.65902762,
                                0.23193337,
                                0.10903901,
                                0.3,
                                0.03333333333333333,  // 69-74
                                0.8168475729804585,
                                0.09157621350977073,
                                0.1081030181680702,
                                0.4459484909159649,  // 75-78
                                0.1099517436553218,
                                0.2233815896780115,
                                0.375,
                                0.7367125,
                                0.23793237,
                                0.02535513,  // 79-84
                                0.10416666666666667,
                                0.7974269853530873,
                                0.10128650732345634,
                                0.12593918054482714,  // 85-88
                                0.05971587178976982,
                                0.4701420641051151,
                                0.1323941527885062};  // 89-91

}  // namespace

// The static object is created on the first call, so it is ready even if another static
// initializer asks for it. Every caller gets the same object, and access to its contents is not
// synchronized.
geo::GeoState& geo::State() {
  static GeoState s;
  return s;
}

// Clears the constant table together with the tetrahedron count, so GCON30 has to run again before
// Con gives its values.
void geo::ResetForTests() { State() = GeoState(); }

// Calling it again just writes the same 91 values and leaves the tetrahedron count alone.
void GCON30() { std::copy(kValues, kValues + 91, geo::State().constants.begin()); }

double geo::Con(int i) { return geo::State().constants[static_cast<size_t>(i - 1)]; }

// Computed from DMACHC on each call, so it does not need GCON30. CHLR30 compares its scalar
// product with it directly, without scaling by element size.
double geo::DetTolerance() { return 100.0 * DMACHC(4); }

void MPRT30(const double* a, int n, int m, int iw) {
  if (m < 1) return;
  // Rounds up so that a last, narrower block is included: 9 columns give 14 / 6 = 2 blocks, with 6
  // and 3 columns.
  int blocks = (m + 5) / 6;
  for (int b = 0; b < blocks; ++b) {
    int j0 = 6 * b, cols = std::min(6, m - j0);
    std::vector<geo::Item> head;
    for (int j = 0; j < cols; ++j) head.emplace_back(j0 + j + 1);
    geo::WriteFormatted(iw, "/6I21", head);
    for (int i = 0; i < n; ++i) {
      // The braces make a list with one Item, the row number; they do not set the size of the
      // vector.
      std::vector<geo::Item> row{i + 1};
      // Columns are stored one after another. With N = 3, row 3 of column 8 is at 7 * 3 + 2 =
      // index 23. The cast makes the product use long arithmetic.
      for (int j = 0; j < cols; ++j) row.emplace_back(a[static_cast<long>(j0 + j) * n + i]);
      geo::WriteFormatted(iw, "I5,1P6E21.13", row);
    }
  }
}

void geo::PrintNumbered(const double* a, int n, int m, int number, int iw) {
  // The title is written before the check on M, so a matrix without columns still leaves its
  // number in the output.
  WriteFormatted(iw, "\"    MATRIX NUMBER   \",I5", {number});
  if (m < 1) return;
  // Nine columns fit in a block, so the NND by 9 matrix from RCOS30 prints as one block, and 10
  // columns would need two. Column headings continue across blocks, so the second starts at 10.
  int blocks = (m + 8) / 9;
  for (int b = 0; b < blocks; ++b) {
    int j0 = 9 * b, cols = std::min(9, m - j0);
    WriteFormatted(iw, "\"0\"");
    std::vector<Item> head;
    for (int j = 0; j < cols; ++j) head.emplace_back(j0 + j + 1);
    WriteFormatted(iw, "\"     \",9I13", head);
    for (int i = 0; i < n; ++i) {
      std::vector<Item> row{i + 1};
      for (int j = 0; j < cols; ++j) row.emplace_back(a[static_cast<long>(j0 + j) * n + i]);
      WriteFormatted(iw, "I6,3X,1P9E13.5", row);
    }
  }
}

// Same layout as PrintNumbered, with the output fixed to unit 6.
void MPRN30(const double* a, int n, int m, int number) { geo::PrintNumbered(a, n, m, number, 6); }

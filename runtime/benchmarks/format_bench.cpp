// Formatting and reading of interface-file style records, and the Pretty form.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/text/format.h"
#include "runtime/text/wf_padded.h"

namespace {

// The format is parsed outside the loop, so the timing covers only the writing of one 72-column
// record (8 + 4 * 16).
void BM_WriteRecordParsedOnce(benchmark::State& state) {
  rt::Format f("(A8,4E16.8)");
  std::vector<std::string> recs;
  float v = 1.2345678f;
  for (auto _ : state) {
    recs.clear();
    rt::FmtValue items[] = {"GCOORD  ", v, -v, v * 1e-5f, v * 1e7f};
    f.Write(items, recs);
    benchmark::DoNotOptimize(recs.data());
    // A changing value keeps the digits from being the same in each pass.
    v += 1.0f;
  }
}
BENCHMARK(BM_WriteRecordParsedOnce);

// Eight fields of 12 columns make a 96-column record of doubles in fixed point.
void BM_WriteFixedPoint(benchmark::State& state) {
  rt::Format f("(8F12.4)");
  std::vector<std::string> recs;
  double v = 0.1;
  for (auto _ : state) {
    recs.clear();
    rt::FmtValue items[] = {v, v * 2, v * 3, v * 4, v * 5, v * 6, v * 7, v * 8};
    f.Write(items, recs);
    benchmark::DoNotOptimize(recs.data());
    v += 0.37;
  }
}
BENCHMARK(BM_WriteFixedPoint);

void BM_ReadRecord(benchmark::State& state) {
  rt::Format f("(8X,4E24.16)");
  // Writing uses 1P for one digit before the point; reading needs no scale factor, since the
  // fields carry exponents.
  std::string rec = rt::FormatRecord("(8X,1P,4E24.16)", {0.1, -1.0 / 3.0, 1e-300, 6.02214076e23});
  double a = 0, b = 0, c = 0, d = 0;
  for (auto _ : state) {
    rt::FmtRef t[] = {a, b, c, d};
    benchmark::DoNotOptimize(f.Read(rec, t));
  }
}
BENCHMARK(BM_ReadRecord);

void BM_PrettyDouble(benchmark::State& state) {
  char buf[40];
  int len = 0;
  double v = 3.14159;
  for (auto _ : state) {
    WFDTOC(v, "L", "Pretty", 0, buf, 40, len);
    benchmark::DoNotOptimize(buf);
    v *= 1.7;
    // Starting again after about 130 steps keeps the values between 3.14159 and 1e30, a wide span
    // of magnitudes.
    if (v > 1e30) v = 3.14159;
  }
}
BENCHMARK(BM_PrettyDouble);

}  // namespace

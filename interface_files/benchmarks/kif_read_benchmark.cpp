// Reading every RVSTRESS record of a direct-access results file by
// reference (10^5 elements x 100 result cases unless KIF_BENCH_ELEMENTS and
// KIF_BENCH_CASES say otherwise), record by record and in runs, in file
// order and element by element (also through tiles read in file order),
// side by side with a plain sequential read of the same file. Records per
// second and bytes per second are reported.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dhs/dhs.h"
#include "interface_files/geometry/geo_output.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"

namespace {

constexpr int kValues = 24;          // complex stresses of 4 points x 3 components
constexpr int kWords = 3 + kValues;  // count, case, element, values

int Env(const char* name, int def) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : def;
}

struct File {
  std::string path;
  std::int64_t nelem = 0, ncase = 0;
  std::int64_t bytes = 0;
};

// Writes the results file: directory, the list of one table, the table of
// case x element entries and the records, 8-byte words and 4-byte singles.
class Writer {
 public:
  explicit Writer(const std::string& path) : f_(std::fopen(path.c_str(), "wb")) {}
  ~Writer() {
    if (f_) std::fclose(f_);
  }
  void I32(std::int32_t v) { Put(&v, 4); }
  void I64(std::int64_t v) { Put(&v, 8); }
  void F32(float v) { Put(&v, 4); }
  void Name(const char* n) {
    char c[8];
    std::memset(c, ' ', 8);
    std::memcpy(c, n, std::strlen(n));
    I32(256 * 8 + 3);
    Put(c, 8);
  }
  void Pad(std::int64_t to) {
    static const char zero[4096] = {};
    while (pos_ < to) Put(zero, static_cast<size_t>(std::min<std::int64_t>(4096, to - pos_)));
  }
  std::int64_t pos() const { return pos_; }
  bool ok() const { return f_ != nullptr && ok_; }

 private:
  void Put(const void* p, size_t n) {
    if (f_ && std::fwrite(p, 1, n, f_) != n) ok_ = false;
    pos_ += static_cast<std::int64_t>(n);
  }
  std::FILE* f_;
  std::int64_t pos_ = 0;
  bool ok_ = true;
};

// The file is removed when the benchmark program ends.
struct Made {
  File f;
  ~Made() {
    if (!f.path.empty()) std::filesystem::remove(f.path);
  }
};

File MakeFile() {
  static Made owner;
  File& made = owner.f;
  File f;
  f.nelem = Env("KIF_BENCH_ELEMENTS", 100000);
  f.ncase = Env("KIF_BENCH_CASES", 100);
  if (!made.path.empty() && made.nelem == f.nelem && made.ncase == f.ncase) return made;
  f.path = (std::filesystem::temp_directory_path() / ("kif_bench_" + std::to_string(getpid()) + ".KIN")).string();
  const std::int64_t block = 1024 * 8;
  const std::int64_t list = 2 * 1024 + 1;      // integer address of the list
  const std::int64_t head = list + 3 + 5 + 2;  // integer address of the table header
  const std::int64_t iptab = head + 3 + 7;
  const std::int64_t entries = f.nelem * f.ncase;
  const std::int64_t first = (iptab + entries) * 2 + 1;  // single address of the first record
  const std::int64_t end = (first - 1) * 4 + entries * kWords * 4;
  const std::int64_t words = (end + block - 1) / block * block / 8;
  {
    Writer w(f.path);
    w.Name("TIRPEL");
    for (std::int32_t v :
         {7, 0, 1, 2, static_cast<std::int32_t>(words & 0xffffffff), static_cast<std::int32_t>(words >> 32), 0})
      w.I32(v);
    w.Name("RESULTS");
    for (std::int32_t v : {4, 1, static_cast<std::int32_t>(list), 0}) w.I32(v);
    w.Name("IEND");
    for (std::int32_t v : {5, 0, 0, 0, 0}) w.I32(v);
    w.Pad((list - 1) * 8);
    w.Name("PTAB");
    w.I32(0), w.I32(0), w.I32(0);
    for (std::int64_t v :
         {std::int64_t{5}, std::int64_t{1}, list + 8, std::int64_t{1}, std::int64_t{1}, std::int64_t{0}, head})
      w.I64(v);
    w.Pad((head - 1) * 8);
    w.Name("RVSTRESS");
    w.I32(0), w.I32(0), w.I32(0);
    w.I64(7);
    w.I64(2);
    w.I64(iptab);
    w.I64(f.ncase);
    w.I64(f.ncase);
    w.I64(f.nelem);
    w.I64(f.nelem);
    w.I64(0);
    for (std::int64_t e = 0; e < entries; ++e) w.I64(first + e * kWords);
    for (std::int64_t c = 1; c <= f.ncase; ++c)
      for (std::int64_t e = 1; e <= f.nelem; ++e) {
        w.F32(kWords);
        w.F32(static_cast<float>(c));
        w.F32(static_cast<float>(e));
        for (int k = 0; k < kValues; ++k) w.F32(0.001f * static_cast<float>(k + c));
      }
    w.Pad(words * 8);
    if (!w.ok()) return f;
  }
  f.bytes = words * 8;
  made = f;
  return f;
}

void Start() {
  static bool done = [] {
    rt::SetOutputHook([](int, std::string_view) {});
    rt::SetLineWriter([](int, std::string_view) {});
    int lun = 0, nstars = 5, mstaru = 2;
    MESSAG(lun, nstars, mstaru);
    rt::UnitOpen o;
    o.file = "/dev/null";
    rt::OpenUnit(66, o);
    int ncda = 10, cd[2] = {10, 11}, md[1] = {12}, ierr = 0;
    KIFTOL(66, -1, ncda, cd, 1, md, ierr);
    return ierr == 0;
  }();
  (void)done;
}

// A run of N records of RVSTRESS from REF on, reference VARY counting up,
// record i at BUF + i*STRIDE; IERR the first flag that is not 0.
void ReadRecordRunChecked(const int* ref, int vary, int n, float* buf, std::ptrdiff_t stride, int mxbuf,
                          std::vector<int>& nw, std::vector<int>& flag, int& ierr) {
  const int got = kif::ReadRecordRun("RVSTRESS", ref, 2, vary, n, buf, stride, mxbuf, nw.data(), flag.data());
  ierr = got == n ? 0 : -1;
  for (int i = 0; i < got && ierr == 0; ++i) ierr = flag[static_cast<size_t>(i)];
}

// The sum of the first values of N records of kWords words from BUF, as a
// reader would use them.
double FirstValues(const float* buf, std::int64_t n) {
  double sum = 0;
  for (std::int64_t i = 0; i < n; ++i) sum += buf[i * kWords + 3];
  return sum;
}

// The file opened anew as input and its superelement selected.
bool OpenAndSelect(const File& f) {
  int ierr = 0;
  CLOS73(0, ierr);
  std::string st = "READ   ";
  OPEN73(1, "", f.path, "", FText(st));
  int isup = 0;
  CSEL73(isup, ierr);
  return ierr == 0;
}

// Order 0: file order (case by case); order 1: element by element, all
// cases of an element together, as the fatigue check reads them. Record by
// record with GRES73, or in runs (kif::ReadRecordRun): 1000 elements of a
// case in file order, all cases of an element element by element.
void ReadByReference(benchmark::State& state, int order, bool runs) {
  File f = MakeFile();
  if (f.bytes == 0) {
    state.SkipWithError("the results file cannot be written");
    return;
  }
  Start();
  const std::int64_t run = runs ? (order == 0 ? std::min<std::int64_t>(1000, f.nelem) : f.ncase) : 1;
  std::vector<float> buf(static_cast<size_t>(run * kWords + 1100));
  std::vector<int> nw(static_cast<size_t>(run)), flag(static_cast<size_t>(run));
  std::int64_t records = 0;
  for (auto _ : state) {
    if (!OpenAndSelect(f)) {
      state.SkipWithError("superelement not selected");
      return;
    }
    int ierr = 0;
    double sum = 0;
    const std::int64_t outer_n = order == 0 ? f.ncase : f.nelem, inner_n = order == 0 ? f.nelem : f.ncase;
    for (std::int64_t outer = 1; outer <= outer_n; ++outer)
      for (std::int64_t inner = 1; inner <= inner_n; inner += run) {
        int ref[2] = {static_cast<int>(order == 0 ? outer : inner), static_cast<int>(order == 0 ? inner : outer)};
        const int n = static_cast<int>(std::min(run, inner_n - inner + 1));
        if (runs) {
          ReadRecordRunChecked(ref, order == 0 ? 2 : 1, n, buf.data(), kWords, 1100, nw, flag, ierr);
        } else {
          GRES73("RVSTRESS", nw[0], ref, 2, buf.data(), 1100, ierr);
        }
        if (ierr != 0) {
          state.SkipWithError("a record did not read");
          return;
        }
        sum += FirstValues(buf.data(), n);
      }
    benchmark::DoNotOptimize(sum);
    records += f.nelem * f.ncase;
  }
  state.SetItemsProcessed(records);
  state.SetBytesProcessed(records * kWords * 4);
}
void BM_ReadByReference(benchmark::State& state) { ReadByReference(state, 0, false); }
void BM_ReadByReferenceElementMajor(benchmark::State& state) { ReadByReference(state, 1, false); }
void BM_ReadRunsByReference(benchmark::State& state) { ReadByReference(state, 0, true); }
void BM_ReadRunsByReferenceElementMajor(benchmark::State& state) { ReadByReference(state, 1, true); }
BENCHMARK(BM_ReadByReference)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadByReferenceElementMajor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadRunsByReference)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadRunsByReferenceElementMajor)->Unit(benchmark::kMillisecond)->Iterations(1);

// Element by element through tiles of 1000 elements: each case's run of the
// tile is read in file order and its records placed with all cases of an
// element together, from where they are taken element by element.
void BM_ReadTilesByReferenceElementMajor(benchmark::State& state) {
  File f = MakeFile();
  if (f.bytes == 0) {
    state.SkipWithError("the results file cannot be written");
    return;
  }
  Start();
  const std::int64_t tile = std::min<std::int64_t>(1000, f.nelem);
  const std::ptrdiff_t stride = f.ncase * kWords;  // from an element's record of a case to the next element's
  std::vector<float> buf(static_cast<size_t>(tile * stride));
  std::vector<int> nw(static_cast<size_t>(tile)), flag(static_cast<size_t>(tile));
  std::int64_t records = 0;
  for (auto _ : state) {
    if (!OpenAndSelect(f)) {
      state.SkipWithError("superelement not selected");
      return;
    }
    double sum = 0;
    for (std::int64_t first = 1; first <= f.nelem; first += tile) {
      const int n = static_cast<int>(std::min(tile, f.nelem - first + 1));
      for (std::int64_t c = 1; c <= f.ncase; ++c) {
        int ref[2] = {static_cast<int>(c), static_cast<int>(first)}, ierr = 0;
        ReadRecordRunChecked(ref, 2, n, buf.data() + (c - 1) * kWords, stride, kWords, nw, flag, ierr);
        if (ierr != 0) {
          state.SkipWithError("a record did not read");
          return;
        }
      }
      sum += FirstValues(buf.data(), n * f.ncase);
    }
    benchmark::DoNotOptimize(sum);
    records += f.nelem * f.ncase;
  }
  state.SetItemsProcessed(records);
  state.SetBytesProcessed(records * kWords * 4);
}
BENCHMARK(BM_ReadTilesByReferenceElementMajor)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainSequentialRead(benchmark::State& state) {
  File f = MakeFile();
  if (f.bytes == 0) {
    state.SkipWithError("the results file cannot be written");
    return;
  }
  std::vector<char> chunk(1 << 20);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::FILE* in = std::fopen(f.path.c_str(), "rb");
    size_t n;
    std::uint64_t x = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0) {
      bytes += static_cast<std::int64_t>(n);
      x += static_cast<unsigned char>(chunk[n / 2]);
    }
    std::fclose(in);
    benchmark::DoNotOptimize(x);
  }
  state.SetBytesProcessed(bytes);
  // Records of the same file, for comparison with the read by reference.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * f.nelem * f.ncase);
}
BENCHMARK(BM_PlainSequentialRead)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Word-read throughput of MD-files through the buffer pool, side by side with
// plain pread of the same bytes, on a 1 GB file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dhs/dhs.h"

namespace {

// Times the same word ranges read through MARI02 and through plain pread, both in sequence and at
// random places. The first benchmark to call TheFile builds the data file with MAOP02, MAWI02 and
// MACL02, reopens it as OLD and opens a second, read-only descriptor for pread. The benchmarks
// share that one file and only read it, so their order does not matter. An exit handler closes
// both sides and removes the file.
constexpr DhsInt kWords = DhsInt{1} << 27;  // 1 GB of 8-byte words
constexpr DhsInt kNwr = 1024;
constexpr DhsInt kFirst = kNwr + 1;  // first data word after the header block

struct File {
  std::string path;
  int fd = -1;
};

void SetParam(const char* name, DhsInt v) { IDHS00(name, v, 1); }

// Built on the first call, which each benchmark makes before its timing loop, so the set-up cost
// is not measured.
File& TheFile() {
  static File f = [] {
    File file;
    const char* tmp = std::getenv("TMPDIR");
    file.path = std::string(tmp && *tmp ? tmp : "/tmp") + "/dhs_bench_" + std::to_string(::getpid()) + ".kin";
    for (const char* p : {"IPSWMD", "IPSWAL", "IPSWCD", "IPSWSA"}) SetParam(p, -1);
    DhsInt nsf = 0, nwr = kNwr, mnws[1] = {1}, mmdfu[1] = {0}, mcdfu[2] = {61, 62};
    OPEN00(10, 1, nsf, nwr, nullptr, mnws, mcdfu, mmdfu, nullptr);
    DhsInt nws = 1;
    char status[8] = {'N', 'E', 'W', ' ', ' ', ' ', ' ', ' '};
    MAOP02(1, nws, 60, file.path, FText(status, 8));
    std::vector<DhsInt> chunk(1 << 20);
    // The chunk length 2^20 divides kWords = 2^27 exactly, giving 128 full writes; another length
    // must also divide kWords or the last write runs past it.
    for (DhsInt at = 0; at < kWords; at += static_cast<DhsInt>(chunk.size())) {
      for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = at + static_cast<DhsInt>(i);
      DhsInt ipt = kFirst + at;
      MAWI02(1, ipt, static_cast<DhsInt>(chunk.size()), chunk.data());
    }
    MACL02(1);
    // The file is closed and opened again as OLD, so the reads go to a finished file; all eight
    // characters of the status are refilled.
    std::char_traits<char>::copy(status, "OLD     ", 8);
    MAOP02(1, nws, 60, file.path, FText(status, 8));
    DhsInt ierr = 0;
    IDHS00("IERR", ierr, 2);
    if (ierr != 0) std::fprintf(stderr, "DHS set-up failed: %lld\n", static_cast<long long>(ierr));
    file.fd = ::open(file.path.c_str(), O_RDONLY);
    return file;
  }();
  // Registered once the file exists, so it runs before the file record goes.
  static const bool cleanup = [] {
    std::atexit([] {
      MACL02(0);
      ::close(TheFile().fd);
      std::remove(TheFile().path.c_str());
    });
    return true;
  }();
  (void)cleanup;
  return f;
}

void BM_PoolSequential(benchmark::State& state) {
  TheFile();
  const DhsInt n = state.range(0);
  std::vector<DhsInt> buf(static_cast<size_t>(n));
  DhsInt at = 0;
  for (auto _ : state) {
    // Starts over at the first data word when the next read would pass the last one.
    if (at + n > kWords) at = 0;
    DhsInt ipt = kFirst + at;
    MARI02(1, ipt, n, buf.data());
    benchmark::DoNotOptimize(buf.data());
    at += n;
  }
  state.SetBytesProcessed(state.iterations() * n * 8);
}

void BM_PreadSequential(benchmark::State& state) {
  int fd = TheFile().fd;
  const DhsInt n = state.range(0);
  std::vector<DhsInt> buf(static_cast<size_t>(n));
  DhsInt at = 0;
  for (auto _ : state) {
    if (at + n > kWords) at = 0;
    // MARI02 counts words from 1, pread counts bytes from 0: at = 0 is word 1025, which is byte
    // 1024 * 8 = 8192.
    benchmark::DoNotOptimize(::pread(fd, buf.data(), static_cast<size_t>(n) * 8, (kFirst - 1 + at) * 8));
    at += n;
  }
  state.SetBytesProcessed(state.iterations() * n * 8);
}

void BM_PoolRandom(benchmark::State& state) {
  TheFile();
  const DhsInt n = state.range(0);
  std::vector<DhsInt> buf(static_cast<size_t>(n));
  std::mt19937_64 rng(1);
  for (auto _ : state) {
    DhsInt at = static_cast<DhsInt>(rng() % static_cast<std::uint64_t>(kWords - n));
    DhsInt ipt = kFirst + at;
    MARI02(1, ipt, n, buf.data());
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(state.iterations() * n * 8);
}

void BM_PreadRandom(benchmark::State& state) {
  int fd = TheFile().fd;
  const DhsInt n = state.range(0);
  std::vector<DhsInt> buf(static_cast<size_t>(n));
  // The same seed as in BM_PoolRandom, so for equal n both read the same sequence of places.
  std::mt19937_64 rng(1);
  for (auto _ : state) {
    DhsInt at = static_cast<DhsInt>(rng() % static_cast<std::uint64_t>(kWords - n));
    benchmark::DoNotOptimize(::pread(fd, buf.data(), static_cast<size_t>(n) * 8, (kFirst - 1 + at) * 8));
  }
  state.SetBytesProcessed(state.iterations() * n * 8);
}

BENCHMARK(BM_PoolSequential)->Arg(1)->Arg(64)->Arg(512);
BENCHMARK(BM_PreadSequential)->Arg(1)->Arg(64)->Arg(512);
BENCHMARK(BM_PoolRandom)->Arg(1)->Arg(64);
BENCHMARK(BM_PreadRandom)->Arg(1)->Arg(64)->Arg(1024);  // 1024: the cost of one block

}  // namespace

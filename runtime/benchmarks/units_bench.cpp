// Record reads and writes of the unit layer: direct access with database-sized
// records (4096 words) and formatted lines.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "runtime/system/units.h"

namespace {

// A word is 4 bytes here, so a record is 16384 bytes and the 256 records make a 4 MiB file.
constexpr int kWords = 4096;
constexpr int kRecords = 256;

std::string TempFile(const char* name) {
  std::string dir = (std::filesystem::temp_directory_path() / "units-bench-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the path needs its own writable string. On
  // failure the result is empty.
  if (!::mkdtemp(dir.data())) return {};
  return dir + "/" + name;
}

// Deletes the whole directory around the file, so pass only paths made by TempFile. Errors go to
// ec and are dropped.
void RemoveTemp(const std::string& file) {
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(file).parent_path(), ec);
}

void BM_DirectRead(benchmark::State& state) {
  const std::string f = TempFile("db.bin");
  rt::UnitOpen spec;
  spec.file = f;
  spec.status = rt::UnitStatus::kNew;
  spec.form = rt::UnitForm::kUnformatted;
  spec.access = rt::UnitAccess::kDirect;
  spec.recl = kWords;
  rt::OpenUnit(40, spec);
  std::vector<std::int32_t> rec(kWords, 7);
  // Each record is written beforehand, so the timed reads find existing data.
  for (int r = 1; r <= kRecords; ++r) rt::WriteDirect(40, r, std::as_bytes(std::span(rec)));
  std::int64_t r = 1;
  for (auto _ : state) {
    int s = rt::ReadDirect(40, r, std::as_writable_bytes(std::span(rec)));
    benchmark::DoNotOptimize(s);
    // Steps through the file out of order, 1, 38, 127 and so on, staying within 1..256 and
    // visiting each record once per 256 steps.
    r = r * 37 % kRecords + 1;
  }
  state.SetBytesProcessed(state.iterations() * kWords * 4);
  rt::CloseUnit(40);
  RemoveTemp(f);
}
BENCHMARK(BM_DirectRead);

void BM_DirectWrite(benchmark::State& state) {
  const std::string f = TempFile("db.bin");
  rt::UnitOpen spec;
  spec.file = f;
  spec.status = rt::UnitStatus::kNew;
  spec.form = rt::UnitForm::kUnformatted;
  spec.access = rt::UnitAccess::kDirect;
  spec.recl = kWords;
  rt::OpenUnit(41, spec);
  std::vector<std::int32_t> rec(kWords, 7);
  std::int64_t r = 1;
  // Starts on a new file, so the first 256 passes create records and later ones overwrite them.
  for (auto _ : state) {
    int s = rt::WriteDirect(41, r, std::as_bytes(std::span(rec)));
    benchmark::DoNotOptimize(s);
    r = r * 37 % kRecords + 1;
  }
  state.SetBytesProcessed(state.iterations() * kWords * 4);
  rt::CloseUnit(41);
  RemoveTemp(f);
}
BENCHMARK(BM_DirectWrite);

// Appends 100-character lines, so the file grows with the iteration count until RemoveTemp.
void BM_WriteLine(benchmark::State& state) {
  const std::string f = TempFile("print.lis");
  rt::UnitOpen spec;
  spec.file = f;
  spec.status = rt::UnitStatus::kNew;
  rt::OpenUnit(42, spec);
  const std::string line(100, 'x');
  for (auto _ : state) {
    int s = rt::WriteLine(42, line);
    benchmark::DoNotOptimize(s);
  }
  rt::CloseUnit(42);
  RemoveTemp(f);
}
BENCHMARK(BM_WriteLine);

}  // namespace

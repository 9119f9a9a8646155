// A picture of a million vectors written to each plot-file format, beside a
// plain buffered write of the same number of bytes: vectors/s and MB/s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "graphics/drivers/drivers.h"
#include "graphics/drivers/system_interface.h"
#include "graphics/kernel/driver_protocol.h"
#include "runtime/system/units.h"

namespace {

constexpr int kVectors = 1000000;
// Serves as the unit number for record formats, where it is also the handle given to the driver;
// byte files replace it with the handle from VXSOPN.
constexpr int kUnit = 41;

// One benchmark case: the driver entry with the settings Draw puts into the control packet and the
// way its output must be opened.
struct Format {
  const char* name;
  gk::DriverEntry entry;
  int type;
  int encoding;  // option 3
  bool record;   // a record unit, else a byte file
  bool unformatted;
};

const Format kFormats[] = {
    {"PostScript", DRVEPSF, 90, 0, false, false}, {"CGM character", DRVCGMF, 35, 2, false, false},
    {"CGM binary", DRVCGMF, 35, 3, false, false}, {"CGM clear text", DRVCGMF, 35, 4, true, false},
    {"HP-GL/2", DRVHGL2, 93, 0, false, false},    {"HP-GL plotter", DRVHGL80, 80, 1, false, false},
    {"neutral", DRVNEUT, 13, 0, true, true},
};

// The process number keeps two runs at the same time from writing to one file.
std::string Scratch() { return "/tmp/vergol_drivers_bench_" + std::to_string(::getpid()); }

// Sends one order. The count includes the order word itself, so a vector with three coordinates
// has a count of 4.
void Send(gk::DriverEntry entry, int word, std::initializer_list<std::int32_t> data) {
  gk::OrderPacket& o = gk::Order();
  o.w[gk::kOrderStatus] = 0;
  o.w[gk::kOrderCount] = static_cast<int>(data.size()) + 1;
  o.w[gk::kOrderWord] = word;
  int i = gk::kOrderData;
  for (std::int32_t d : data) o.w[i++] = d;
  entry(gk::kCallOrder);
}

// Orders carry reals as the bit pattern of a 32-bit integer, not as a converted value.
std::int32_t R(float v) { return std::bit_cast<std::int32_t>(v); }

// Draws the picture to F's file; the bytes written.
std::uintmax_t Draw(const Format& f) {
  const std::string path = Scratch();
  int handle = kUnit;
  if (f.record) {
    rt::UnitOpen spec;
    spec.file = path;
    spec.form = f.unformatted ? rt::UnitForm::kUnformatted : rt::UnitForm::kFormatted;
    rt::OpenUnit(kUnit, spec);
  } else {
    std::vector<std::int32_t> name(path.begin(), path.end());
    handle = VXSOPN(name.data(), static_cast<int>(name.size()));
  }
  gk::ControlPacket& c = gk::Control();
  // The packet is cleared so that options of the previous format do not carry over, and filled
  // before the open call, which reads it.
  c = gk::ControlPacket{};
  c.w[0] = 64 + 16 * 256;
  c.w[3] = f.type * 256 + 2;
  c.w[7] = handle;
  c.w[9] = f.encoding;
  f.entry(gk::kCallOpen);
  f.entry(gk::kCallControl);
  // Order words hold the operation in the low four bits and the class above it: 26 begins, 21 is a
  // move and 53 = 3 * 16 + 5 a draw.
  Send(f.entry, 10 + 16, {});
  Send(f.entry, 21, {R(0), R(0), R(0)});
  for (int i = 1; i <= kVectors; ++i) {
    // A zigzag over the page: short strokes of varying direction.
    const float x = static_cast<float>(i % 1000) * 0.001f;
    // For i = 2503, x is 0.503 and y is 0.002 + 4 * 0.0003 = 0.0032.
    const float y = static_cast<float>((i / 1000) % 1000) * 0.001f + static_cast<float>(i % 7) * 0.0003f;
    Send(f.entry, 53, {R(x), R(y), R(0)});
  }
  Send(f.entry, 10, {});
  // Class 4 of operation 8 with 255 in the high part ends the plot file. The file is measured
  // after release and close, when buffered output has been written.
  Send(f.entry, 8 + 64 + 256 * 255, {});
  f.entry(gk::kCallRelease);
  if (f.record) {
    rt::CloseUnit(kUnit);
  } else {
    VXSCLS(handle);
  }
  const std::uintmax_t bytes = std::filesystem::file_size(path);
  std::filesystem::remove(path);
  return bytes;
}

// Shared by both benchmarks, so that the plain write of a format uses the size its driver
// produced.
std::map<std::string, std::uintmax_t>& Sizes() {
  static std::map<std::string, std::uintmax_t> s;
  return s;
}

void Rates(benchmark::State& state, std::uintmax_t bytes) {
  // The totals cover all iterations, because a rate counter divides by the elapsed time of the
  // whole run. MB means a million bytes.
  const double n = static_cast<double>(state.iterations());
  state.counters["vectors/s"] = benchmark::Counter(n * kVectors, benchmark::Counter::kIsRate);
  state.counters["MB/s"] = benchmark::Counter(n * static_cast<double>(bytes) / 1.0e6, benchmark::Counter::kIsRate);
  state.counters["MB"] = static_cast<double>(bytes) / 1.0e6;
}

void BM_Driver(benchmark::State& state, const Format* f) {
  dv::BindDrivers();
  std::uintmax_t bytes = 0;
  for (auto _ : state) bytes = Draw(*f);
  Sizes()[f->name] = bytes;
  Rates(state, bytes);
}

// The same number of bytes through a plain buffered write.
void BM_PlainWrite(benchmark::State& state, const Format* f) {
  // When a filter leaves out the Draw case, the picture is drawn once here, outside the timed
  // loop.
  if (Sizes().count(f->name) == 0) Sizes()[f->name] = Draw(*f);
  const std::uintmax_t bytes = Sizes()[f->name];
  const std::vector<char> chunk(65536, 'x');
  for (auto _ : state) {
    FILE* out = std::fopen(Scratch().c_str(), "wb");
    for (std::uintmax_t left = bytes; left > 0;) {
      // The last piece is the remainder, so the byte count matches exactly.
      const std::size_t n = static_cast<std::size_t>(std::min<std::uintmax_t>(left, chunk.size()));
      std::fwrite(chunk.data(), 1, n, out);
      left -= n;
    }
    std::fclose(out);
  }
  std::filesystem::remove(Scratch());
  Rates(state, bytes);
}

// Registration runs during static initialisation. The address of f stays valid because it refers
// to an element of the static table.
const int kRegistered = [] {
  for (const Format& f : kFormats) {
    benchmark::RegisterBenchmark((std::string("Draw/") + f.name).c_str(), BM_Driver, &f)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("PlainWrite/") + f.name).c_str(), BM_PlainWrite, &f)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}();

}  // namespace

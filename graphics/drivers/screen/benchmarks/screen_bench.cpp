// Lines and polygons per second through the kernel into the headless
// screen (device 72) beside the discard device (type 1), at growing counts.
#include <benchmark/benchmark.h>

#include "graphics/drivers/screen/screen.h"
#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_testing.h"
#include "windowing/window.h"

namespace {

// DEVICE 72 the headless screen, 1 the discard device; a window of 0..100.
void Start(int device) {
  // Kernel, window and screen state is cleared so that a run does not inherit it from the one
  // before; the drivers are bound before NITDEV selects a device.
  gk::ResetForTests();
  win::ResetForTests();
  scr::ResetForTests();
  scr::BindScreenDrivers();
  NITDEV(device);
  const float w[4] = {0, 100, 0, 100};
  WINDW(w);
}

// Start runs outside the timed loop, so only whole pictures are measured.
void BM_Lines(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Start(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    BGNPIC(1);
    LINE3(10, 10, 0, 0);
    // x stays within 2-98 and y takes 5, 25, 45, 65 or 85, so the lines lie inside the window.
    for (int i = 0; i < n; ++i) LINE3(static_cast<float>(i % 97) + 2, static_cast<float>(i % 5) * 20 + 5, 0, 1);
    ENDPIC();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Lines)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 72}})
    ->ArgNames({"lines", "device"})
    ->Unit(benchmark::kMillisecond);

void BM_Polygons(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Start(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    BGNPIC(1);
    for (int i = 0; i < n; ++i) {
      // x reaches 99 + 9 = 108, past the window's edge at 100, so some polygons cross it; y ends
      // at 97.
      const float x = static_cast<float>(i % 100), y = static_cast<float>(i % 89);
      const float xs[4] = {x, x + 8, x + 9, x}, ys[4] = {y, y, y + 7, y + 9};
      // The colour changes before each polygon, cycling through 2-17.
      COTIND(2 + i % 16);
      POLY(xs, ys, 4, 1);
    }
    ENDPIC();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Polygons)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 72}})
    ->ArgNames({"polygons", "device"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

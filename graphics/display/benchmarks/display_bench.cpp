// Model drawing time: a generated model of 8-node shells and 20-node bricks
// drawn element by element on a 3D display, with and without the hidden
// display, into the headless screen (device 72) and into the discard device
// (a driver that takes every order and does nothing, device 2). Counters give elements per
// second; the sizes 10^4, 10^5 and 10^6 show the growth side by side.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/drawing.h"
#include "graphics/display/elements.h"
#include "graphics/display/primitives.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/screen/screen.h"
#include "graphics/kernel/driver_protocol.h"
#include "graphics/kernel/kernel_testing.h"
#include "runtime/messages/messag.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace {

// The discard device: a driver at a spare position of the device table.
constexpr int kDiscard = 2;
void Discard(int) {}

// Node coordinates of element E of a grid: even elements are 8-node shells
// on the top face of a cell, odd ones 20-node bricks filling the cell.
void Element(int e, int side, std::vector<float>& c, int& type) {
  const float x0 = static_cast<float>(e % side), y0 = static_cast<float>((e / side) % side);
  const float z0 = static_cast<float>(e / (side * side));
  c.clear();
  auto add = [&](float x, float y, float z) {
    c.push_back(x0 + x);
    c.push_back(y0 + y);
    c.push_back(z0 + z);
  };
  if (e % 2 == 0) {
    type = 28;
    const float ring[8][2] = {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}};
    for (const auto& p : ring) add(p[0], p[1], 1);
    return;
  }
  // Bottom ring (corners and mid-sides), the vertical mid-sides, the top ring.
  type = 20;
  const float ring[8][2] = {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}};
  for (const auto& p : ring) add(p[0], p[1], 0);
  for (int k = 0; k < 8; k += 2) add(ring[k][0], ring[k][1], 0.5f);
  for (const auto& p : ring) add(p[0], p[1], 1);
}

void DrawModel(benchmark::State& state, int device, bool hidden) {
  const int n = static_cast<int>(state.range(0));
  int side = 1;
  while (side * side * side < n) ++side;
  int lun = 6, stars = 5, level = 2;
  MESSAG(lun, stars, level);
  MSGLVL("OFF", 1);
  gk::ResetForTests();
  win::ResetForTests();
  win::SetBackend(win::headless::MakeBackend());
  dv::ResetForTests();
  dv::BindDrivers();
  scr::ResetForTests();
  scr::BindScreenDrivers();
  gk::BindDriver(gk::TablePosition(kDiscard), Discard);
  dw::ResetForTests();
  int status = 0;
  DWINIT("BENCH", "1.0", "", 30, status);
  DWSDEV(device, status);
  DWNDIS("3D", "Model", status);
  const float s = static_cast<float>(side);
  const float win[6] = {-1, s + 1, -1, s + 1, -1, s + 1};
  DWSWIN("3D", "Model", win, status);
  std::vector<float> c;
  const int ids[20] = {};
  for (auto _ : state) {
    DWBDRW(status);
    DWBDIS("3D", "Model", status);
    if (hidden) DWSHID("ON", 1.0f, status);
    for (int e = 0; e < n; ++e) {
      int type = 0;
      Element(e, side, c, type);
      DWDELE(e + 1, 0, ids, c.data(), type, status);
    }
    if (hidden) DWBHID();
    DWEDIS(status);
    DWEDRW(status);
  }
  state.counters["elements/s"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  DWEXIT();
}

void ScreenPlain(benchmark::State& s) { DrawModel(s, 72, false); }
void ScreenHidden(benchmark::State& s) { DrawModel(s, 72, true); }
void DiscardPlain(benchmark::State& s) { DrawModel(s, kDiscard, false); }
void DiscardHidden(benchmark::State& s) { DrawModel(s, kDiscard, true); }

BENCHMARK(ScreenPlain)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ScreenHidden)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DiscardPlain)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DiscardHidden)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

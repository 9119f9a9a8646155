// Device lists and the driver inquiry of the graphics kernel.
#include "graphics/kernel/devlst.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"
#include "runtime/text/ftext.h"

namespace {

struct Candidate {
  int number;
  const char* name;
};

// Row order is preference: Build makes the first candidate whose driver answers the default of its
// kind, so moving rows changes the defaults.
constexpr Candidate kDisplay[] = {{72, "WINDOWS"}, {1, "DUMMY"}};
constexpr Candidate kHardcopy[] = {{13, "KALIX-NEUTRAL"},
                                   {90, "POSTSCRIPT"},
                                   {80, "HPGL-7550"},
                                   {6, "WINDOWS-PRINTER"},
                                   {93, "HPGL-2"},
                                   {87, "LN03-PLUS"},
                                   {235, ""},
                                   {335, "CGM-BINARY"},
                                   {435, ""}};

struct Entry {
  int number;
  std::string name;
};

// The generation starts at -1 while the binding counter starts at 0 and counts up, so the first
// Build makes the lists.
struct DeviceState {
  int generation = -1;  // of the driver binding the lists were made for
  std::vector<Entry> display, hardcopy;
  int display_default = 0, hardcopy_default = 0;
};

DeviceState& G() {
  static DeviceState s;
  return s;
}

// Remakes both lists only when the driver bindings have changed since the last call. A remake also
// replaces the defaults chosen through DEVLST.
void Build() {
  DeviceState& g = G();
  if (g.generation == gk::BindingGeneration()) return;
  g.generation = gk::BindingGeneration();
  auto make = [](const auto& candidates, std::vector<Entry>& list) {
    list.clear();
    for (const Candidate& c : candidates) {
      if (c.name[0] == '\0') continue;
      int answer = 0;
      // The inquiry takes the type without its variant: 335 asks about type 35, while the list
      // keeps 335.
      INQDRV(c.number % 100, answer);
      if (answer == 1) list.push_back({c.number, c.name});
    }
  };
  make(kDisplay, g.display);
  make(kHardcopy, g.hardcopy);
  // When no driver answers there is still a default number, 72 here and 13 for hardcopy, though
  // the empty list has no name for it.
  g.display_default = g.display.empty() ? kDisplay[0].number : g.display.front().number;
  g.hardcopy_default = g.hardcopy.empty() ? 13 : g.hardcopy.front().number;
}

FText Name(char* names, int lname, int k) { return FText(names + static_cast<std::ptrdiff_t>(k) * lname, lname); }

// The result points into the list and holds until Build next clears it.
const Entry* Seek(const std::vector<Entry>& list, int number) {
  for (const Entry& e : list) {
    if (e.number == number) return &e;
  }
  return nullptr;
}

void List(const std::vector<Entry>& list, int def, char* names, int lname, int* numbers, int maxn, int& n,
          int& status) {
  const int count = static_cast<int>(list.size());
  n = std::clamp(count, 0, std::max(maxn, 0));
  status = 1;
  for (int k = 0; k < n; ++k) {
    Name(names, lname, k).assign(list[static_cast<std::size_t>(k)].name);
    numbers[k] = list[static_cast<std::size_t>(k)].number;
    // Status 1 also stands for no match yet, so the first match decides: a default in the third
    // slot gives 3.
    if (numbers[k] == def && status == 1) status = k + 1;
  }
  // Overflow wins over the position: three devices with MAXN 2 fill two slots and give -1.
  if (count > maxn) status = -1;
}

void Default(const std::vector<Entry>& list, int& def, char* names, int lname, int* numbers, int& status) {
  if (numbers[0] >= 1) {
    // The number is stored before it is looked up, so it becomes the default even when the status
    // is -2.
    def = numbers[0];
  } else {
    numbers[0] = def;
  }
  const Entry* e = Seek(list, def);
  Name(names, lname, 0).assign(e ? e->name : "UNKNOWN");
  status = e ? 0 : -2;
}

}  // namespace

void DEVLST(std::string_view key, char* names, int lname, int* numbers, int maxn, int& n, int& status) {
  Build();
  DeviceState& g = G();
  if (FEqual(key, "DISPLAY-LIST")) {
    List(g.display, g.display_default, names, lname, numbers, maxn, n, status);
  } else if (FEqual(key, "HARDCOPY-LIST")) {
    List(g.hardcopy, g.hardcopy_default, names, lname, numbers, maxn, n, status);
  } else if (FEqual(key, "DISPLAY-DEFAULT")) {
    Default(g.display, g.display_default, names, lname, numbers, status);
  } else if (FEqual(key, "HARDCOPY-DEFAULT")) {
    Default(g.hardcopy, g.hardcopy_default, names, lname, numbers, status);
  } else if (FEqual(key, "DEVICE-NAME")) {
    const Entry* e = Seek(g.display, numbers[0]);
    status = 1;
    if (!e) {
      e = Seek(g.hardcopy, numbers[0]);
      status = 2;
    }
    if (!e) status = -3;
    Name(names, lname, 0).assign(e ? e->name : "UNKNOWN");
  } else {
    status = -99;
  }
}

namespace gk {

void ResetDeviceLists() { G() = DeviceState{}; }

}  // namespace gk

void VXSCPY(int n, const void* x, int incx, void* y, int incy) {
  if (n < 1) return;
  const auto* from = static_cast<const std::uint32_t*>(x);
  auto* to = static_cast<std::uint32_t*>(y);
  // With N = 3 and INCX = -2 the start is (1 - 3) * -2 = 4, so words 4, 2 and 0 are read in turn.
  // An increment of 0 stays on one word.
  std::int64_t ix = incx < 0 ? static_cast<std::int64_t>(1 - n) * incx : 0;
  std::int64_t iy = incy < 0 ? static_cast<std::int64_t>(1 - n) * incy : 0;
  for (int i = 0; i < n; ++i, ix += incx, iy += incy) to[iy] = from[ix];
}

// The packets, the device table and its driver binding, the word stores
// reached by handle and the behaviour of a position without its driver.
#include "graphics/kernel/driver_protocol.h"

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"

namespace gk {

namespace {

// Device types of the 64 positions, in position order.
constexpr int kTable[kTablePositions] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                         16, 18, 19, 20, 21, 22, 31, 33, 40, 41, 51, 52, 53, 54, 55, 57,
                                         58, 59, 61, 62, 63, 64, 65, 66, 67, 68, 69, 80, 81, 82, 83, 84,
                                         85, 86, 87, 70, 88, 71, 89, 35, 72, 90, 74, 92, 91, 34, 93, 46};

// Lent words, not owned here: the lender must keep them alive until the store is forgotten. A null
// base marks a forgotten slot. The handle is the slot's index plus 1.
struct Store {
  std::int32_t* base = nullptr;
  int n = 0;
};

// The list-head word lives here and is itself reached as a store; handle 0 means it has not been
// registered yet.
struct Protocol {
  OrderPacket order{};
  ControlPacket control{};
  DriverEntry entries[kTablePositions] = {};
  int generation = 0;
  std::vector<Store> stores;
  std::int32_t list_head[1] = {0};
  int list_head_handle = 0;
  FileOpener opener = nullptr;
};

Protocol& P() {
  static Protocol p;
  return p;
}

}  // namespace

OrderPacket& Order() { return P().order; }
ControlPacket& Control() { return P().control; }

int TableType(int position) { return position >= 1 && position <= kTablePositions ? kTable[position - 1] : -1; }

// Type 18 is found at index 17 and gives position 18; type 17 is not in the table and gives 0.
int TablePosition(int type) {
  const int* end = std::end(kTable);
  const int* it = std::find(std::begin(kTable), end, type);
  return it == end ? 0 : static_cast<int>(it - std::begin(kTable)) + 1;
}

void BindDriver(int position, DriverEntry entry) {
  if (position < 1 || position > kTablePositions) return;
  P().entries[position - 1] = entry;
  // The count rises on an unbind too; the device lists compare it to see that they are stale.
  ++P().generation;
}

DriverEntry BoundDriver(int position) {
  return position >= 1 && position <= kTablePositions ? P().entries[position - 1] : nullptr;
}

int BindingGeneration() { return P().generation; }

void ResetBindings() {
  std::fill(std::begin(P().entries), std::end(P().entries), nullptr);
  P().opener = nullptr;
  ++P().generation;
}

void DriverNotLoaded(int kind, std::string_view code) {
  OrderPacket& o = Order();
  if (kind == kCallOpen) VXPMSG(std::string(code) + "-Driver not impl. or at least not loaded", 0);
  // The empty order gets its answer in the order packet and leaves the control packet alone.
  if (kind == kCallOrder && o.w[kOrderWord] == 0) {
    o.w[kOrderWord] = -1;
    return;
  }
  Control().w[1] = 133;
  // Code 134 splits into error 13, severity 4, which is fatal, so control word 1 is set before the
  // call.
  if (kind == kCallOrder) VXERR(134, kind);
}

void SetFileOpener(FileOpener opener) { P().opener = opener; }
FileOpener CurrentFileOpener() { return P().opener; }

void VXDOPT(int* iopt, int ni, float* ropt, int nr, int* lens, char* texts, int ltext, int nt) {
  const Kernel& k = K();
  for (int i = 0; i < std::min(ni, 20); ++i) iopt[i] = k.iopt[i];
  for (int i = 0; i < std::min(nr, 20); ++i) ropt[i] = k.ropt[i];
  for (int i = 0; i < std::min(nt, 10); ++i) {
    // The stored length is reported even when the field is shorter: length 12 with LTEXT 8 gives
    // 12 and eight characters.
    const int len = std::clamp(k.tlen[i], 0, 40);
    lens[i] = len;
    char* field = texts + static_cast<std::ptrdiff_t>(i) * ltext;
    for (int c = 0; c < ltext; ++c) field[c] = c < len ? k.topt[i][c] : ' ';
  }
}

// ---- Word stores ----

int RegisterStore(std::int32_t* p, int n) {
  P().stores.push_back({p, n});
  return static_cast<int>(P().stores.size());
}

void ForgetStore(int handle) {
  if (handle >= 1 && handle <= static_cast<int>(P().stores.size())) P().stores[handle - 1] = Store{};
}

std::int32_t* StoreWords(int handle, int& nwords) {
  nwords = 0;
  if (handle < 1 || handle > static_cast<int>(P().stores.size())) return nullptr;
  const Store& s = P().stores[handle - 1];
  nwords = s.base ? s.n : 0;
  return s.base;
}

// Slots are emptied, not removed, so old handles reach nothing and are not given to later stores.
// The list-head store stays, with its word set to 0.
void ForgetLentStores() {
  Protocol& pr = P();
  for (size_t i = 0; i < pr.stores.size(); ++i) {
    if (static_cast<int>(i) + 1 != pr.list_head_handle) pr.stores[i] = Store{};
  }
  pr.list_head[0] = 0;
}

int StoreOf(const std::int32_t* p) {
  // Forgotten slots hold a null base, so a null pointer would otherwise match one of them.
  if (!p) return 0;
  for (size_t i = 0; i < P().stores.size(); ++i) {
    if (P().stores[i].base == p) return static_cast<int>(i) + 1;
  }
  return 0;
}

int ListHeadStore() {
  Protocol& pr = P();
  if (pr.list_head_handle == 0) pr.list_head_handle = RegisterStore(pr.list_head, 1);
  return pr.list_head_handle;
}

void SetListHead(int handle) { P().list_head[0] = handle; }

void ResetStores() {
  Protocol& pr = P();
  pr.stores.clear();
  pr.list_head[0] = 0;
  // Clearing the stores makes handles start at 1 again, so a kept list-head handle could reach
  // another store.
  pr.list_head_handle = 0;
  pr.order = OrderPacket{};
  pr.control = ControlPacket{};
}

}  // namespace gk

// The probe of the state check (testing/state_probe.cmake): the kinds of
// writable data the check must find, beside constants it must pass. Each
// mutable is written, so that no optimisation level can prove it constant
// and move it to a read-only section. Kept out of testing/*.cpp, which
// every test program links.
#include <string_view>
#include <vector>

namespace probe {

struct State {
  int calls = 0;
};

// The module's state object: on the probe's allow-list.
State& S() {
  static State s;
  return s;
}

namespace {

int g_counter = 0;                                 // a namespace-scope mutable
const char* kNames[] = {"ONE", "TWO"};             // a table of mutable pointers
constexpr std::string_view kKinds[] = {"A", "B"};  // a constant table: passes

}  // namespace

int Next() { return ++g_counter + ++S().calls; }

const char* Name(int k) { return kNames[k & 1]; }

void Rename(int k, const char* name) { kNames[k & 1] = name; }

std::string_view Kind(int k) { return kKinds[k & 1]; }

// A function-local cache.
int Last(int k) {
  static std::vector<int> last;
  if (k > 0) last.push_back(k);
  return last.empty() ? 0 : last.back();
}

}  // namespace probe

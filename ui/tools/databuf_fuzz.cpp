// Fuzz target: the input is a data-buffer text file, read into a fresh
// buffer with BfBufRead. When it reads without a failure, the buffer is
// written with BfBufWrite and read back into a second buffer, which must hold
// the same entries, types and values (doubles to the 15 digits written).
//
// Rate: about 140 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root) and run:
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime ui -name '*.cpp' | grep -v -e /tests/ -e /tools/ -e /benchmarks/) \
//     ui/tools/databuf_fuzz.cpp -o /tmp/databuf_fuzz
//   mkdir -p /tmp/databuf_corpus && /tmp/databuf_fuzz -timeout=10 -rss_limit_mb=2048 \
//     -max_total_time=300 -detect_leaks=0 /tmp/databuf_corpus
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "testing/fuzz_scratch.h"
#include "ui/databuf/databuf.h"

namespace {

std::string g_dir;

struct Value {
  int type = 0;
  std::string key;
  std::vector<std::string> texts;
  std::vector<double> nums;
};

std::vector<Value> Snapshot() {
  std::vector<Value> v;
  int type = 0;
  for (char* k = BfFirstKey(type); k; k = BfNextKey(type)) {
    Value e;
    e.type = type;
    e.key = k;
    std::free(k);
    int n = 0;
    if (type == kBfTxt || type == kBfTvc) {
      char** t = nullptr;
      BfGetTvc(e.key.c_str(), 0, 0, n, t);
      for (int i = 0; i < n; ++i) e.texts.push_back(t[i] ? t[i] : "<absent>");
      if (t) WfStrVecFree(n, t);
    } else if (type == kBfInt || type == kBfIvc) {
      int* p = nullptr;
      BfGetIvc(e.key.c_str(), 0, 0, n, p);
      for (int i = 0; i < n; ++i) e.nums.push_back(p[i]);
      std::free(p);
    } else if (type == kBfRea || type == kBfRvc) {
      float* p = nullptr;
      BfGetRvc(e.key.c_str(), 0, 0, n, p);
      for (int i = 0; i < n; ++i) e.nums.push_back(p[i]);
      std::free(p);
    } else {
      double* p = nullptr;
      BfGetDvc(e.key.c_str(), 0, 0, n, p);
      for (int i = 0; i < n; ++i) e.nums.push_back(p[i]);
      std::free(p);
    }
    v.push_back(e);
  }
  return v;
}

bool Same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (a == b) return true;
  return std::fabs(a - b) <= 1e-14 * std::fmax(std::fabs(a), std::fabs(b));
}

// Texts that the line format cannot carry: a line end, or white space other
// than blanks and tabs (which the writer does not quote).
bool Representable(const std::string& t) {
  for (char c : t)
    if (c == '\n' || c == '\r' || c == '\0' || (c != ' ' && c != '\t' && std::isspace(static_cast<unsigned char>(c))))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = vtest::FuzzScratch() + "databuf_fuzz_XXXXXX";
  g_dir = ::mkdtemp(tmpl.data());
  rt::SetOutputHook([](int, std::string_view) {});
  MSGICK(0);
  MSGCST();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string in = g_dir + "/in.dat", out = g_dir + "/out.dat";
  std::FILE* f = std::fopen(in.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ui::databuf::ResetForTests();
  MSGCST();
  BfSelectBuffer("A");
  BfBufRead(in.c_str());
  bool failed = MsgStatusCode() != 0;
  while (char* l = MsgGetLine(0)) std::free(l);
  if (!failed) {
    std::vector<Value> a = Snapshot();
    bool checkable = true;
    for (const Value& e : a) {
      checkable = checkable && Representable(e.key);
      for (const std::string& t : e.texts)
        checkable = checkable && Representable(t) && t.find('"') == std::string::npos;
    }
    BfBufWrite(out.c_str());
    BfSelectBuffer("B");
    MSGCST();
    BfBufRead(out.c_str());
    if (checkable && MsgStatusCode() != 0) __builtin_trap();
    std::vector<Value> b = Snapshot();
    if (checkable) {
      if (a.size() != b.size()) __builtin_trap();
      for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type || a[i].key != b[i].key || a[i].texts != b[i].texts ||
            a[i].nums.size() != b[i].nums.size())
          __builtin_trap();
        for (size_t k = 0; k < a[i].nums.size(); ++k)
          if (!Same(a[i].nums[k], b[i].nums[k])) __builtin_trap();
      }
    }
    while (char* l = MsgGetLine(0)) std::free(l);
  }
  MSGCST();
  return 0;
}

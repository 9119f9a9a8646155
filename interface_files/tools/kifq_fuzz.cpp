// Fuzz target of the model queries: the small shell and solid fixture model
// is damaged by the input (record words set, records cut or lengthened,
// bytes of the written direct-access file overwritten), written, selected
// as the input file and queried: hierarchy walks, element properties,
// stress points, result references, keyed search, the nodal transformation,
// element type tables and component names.
//
// Rate: about 130 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, scratch files under /tmp):
//   SRCS=$(find runtime print dhs numerics interface_files -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools)/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp interface_files/tools/kifq_fuzz.cpp -o /tmp/kifq_fuzz
//   mkdir -p /tmp/kifq_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./kifq_fuzz -max_total_time=300 -max_len=512 kifq_corpus
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dhs/dhs.h"
#include "interface_files/geometry/geo_output.h"
#include "interface_files/tables/cmpnam.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/toolkit/kif_internal.h"
#include "interface_files/toolkit/kif_queries.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "interface_files/tools/fuzz_start.h"
#include "print/page_print.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_scratch.h"

namespace {

using namespace kif::fixture;

struct Input : vtest::FuzzInput {
  // A value likely to matter: small, negative, a boundary or any 32 bits.
  double value() {
    static constexpr double kSpecial[] = {0,
                                          -1,
                                          1,
                                          2,
                                          4,
                                          8,
                                          20,
                                          21,
                                          24,
                                          70,
                                          100,
                                          163,
                                          199,
                                          201,
                                          420,
                                          999,
                                          1000,
                                          1001,
                                          20201,
                                          99999,
                                          -2147483647.0,
                                          2147483647.0,
                                          1e30,
                                          -1e30};
    std::uint8_t k = byte();
    if (k < 128) return static_cast<int>(k) - 16;
    if (k < 128 + std::size(kSpecial)) return kSpecial[k - 128];
    return int32();
  }
};

Model Base() {
  Model m = SmallShellSolidModel(1, 2);
  Superelement& se = m.superelements[0];
  // Hierarchy of three levels, a node with a transformed system.
  for (Group& g : se.groups)
    if (g.name == "HIERARCH") {
      g.records = {Numbers({1, 0, 0, 0, 0, 0, 2, 2, 3}), Numbers({2, 0, 0, 1, 0, 1, 1, 4}),
                   Numbers({3, 0, 0, 1, 0, 1, 0}), Numbers({4, 0, 0, 1, 0, 2, 0})};
    }
  Group dof;
  dof.name = "BNDOF";
  dof.code = 21;
  dof.predefined = true;
  dof.records = {Numbers({1, 6, 1, 1, 1, 1, 1, 1}), Numbers({2, 6, 0, 1, 1, 1, 1, 1})};
  Group tr;
  tr.name = "BNTRCOS";
  tr.code = 21;
  tr.predefined = true;
  tr.records = {Numbers({1, 0, 1, 0, -1, 0, 0, 0, 0, 1})};
  se.groups.push_back(dof);
  se.groups.push_back(tr);
  return m;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void Queries(Input& in) {
  // Hierarchy.
  std::array<int, 8> list{};
  int n = 0, ierr = 0;
  for (int iha : {1, 2, 4, 0, -1}) {
    GESLST(iha, list.data(), static_cast<int>(list.size()), n, ierr);
    Check(n >= 0 && n <= 8);
  }
  for (int isup : {4, 3, 2, 0, 7}) {
    for (int mode : {0, 1}) {
      KIFHIE(isup, 0, mode, list.data(), static_cast<int>(list.size()), n, ierr);
      Check(n >= 0 && n <= 8);
    }
  }
  // Element properties.
  static constexpr const char* kOpt[] = {"MATNO",    "ADDNO", "INTNO", "MINTNO", "STRANO", "STRENO",
                                         "STREPONO", "GEONO", "FIXNO", "ECCNO",  "TRANSNO"};
  std::array<int, 30> ival{};
  for (int el : {1, 2, 3, 0, 4, -1}) {
    for (const char* o : kOpt) {
      int mx = 1 + in.byte() % 30, nval = 0;
      KIFGF1(o, el, mx, nval, ival.data(), ierr);
      Check(nval >= 0 && nval <= mx);
      el = 0;
    }
  }
  // Stress points.
  for (int el : {1, 2, 3}) {
    int iv[4], nx = 1 + in.byte() % 4, ny = 1 + in.byte() % 4, nz = 0, mxz = 1 + in.byte() % 3;
    int mxpt = in.byte() % 10;
    std::vector<int> ipt(static_cast<std::size_t>(nx * ny * mxz));
    std::vector<float> coord(static_cast<std::size_t>(3 * mxpt) + 1);
    KIFDPT(el, 1, iv[0], iv[1], iv[2], iv[3], nx, ny, nz, ipt.data(), mxz, coord.data(), mxpt, ierr);
  }
  // Result references.
  for (int ref : {0, 1, 2}) {
    int r = ref, nval = 0, mx = in.byte() % 12;
    std::vector<int> v(static_cast<std::size_t>(mx) + 1);
    KIFRES("RDSTRESS", r, 1, v.data(), mx, nval, ierr);
    Check(nval >= 0 && nval <= mx);
    r = ref;
    KIFRES("RDRESREF", r, 1, v.data(), mx, nval, ierr);
  }
  // Keyed search.
  for (const char* g : {"GELMNT1", "GNODE", "GCOORD", "RVSTRESS", "RDPOINTS", "BNLOAD"}) {
    int key[3] = {in.byte() % 16, in.byte() % 16, 1}, nw = 0, irec = 0;
    int mx = in.byte() % 40;
    std::vector<float> buf(static_cast<std::size_t>(mx) + 1);
    KIFFRK(g, nw, key, 1 + in.byte() % 3, buf.data(), mx, irec, ierr);
  }
  // Nodal transformation.
  for (int node : {1, 2, 3}) {
    int dof[6] = {1, 2, 3, 4, 5, 6};
    float val[12] = {};
    TRNDIS(node, node == 2, dof, 6, val, ierr);
  }
  // Element tables and component names on whatever the element records hold.
  for (int el : {1, 2, 3}) {
    std::vector<float> w(64);
    int nw = 0;
    GRES73("GELMNT1", nw, &el, 1, w.data(), 64, ierr);
    if (ierr != 0 && ierr != 7304) continue;
    Check(nw >= 0 && nw <= 64);
    int type = nw >= 4 ? kif::Nint(w[3]) : 0, nn = 0, e = 0, cls = 0, dim = 0, nl = 0, nodl = 0;
    ELTCHK(type, e);
    ELTNND(type, nn, e);
    ELTCLS(type, cls, e);
    ELTDIM(type, dim, e);
    ELTNDR(type, nl, e);
    int l3[3];
    for (int j = -1; j <= nl + 1 && j < 40; ++j) {
      ELTDRN(type, j, nodl, e);
      ELTDRL(type, j, nodl, l3, e);
    }
    int nf = ELTNSU(type), l8[8];
    for (int f = -1; f <= nf + 1 && f < 10; ++f) ELBNSD(type, f, nodl, l8, e);
    int nface = 0;
    ELTNFT(type, nface, e);
    if (e == 0) Check(nface >= 0);
    // The node list as far as the record and the type agree.
    std::vector<int> lin, lout(32);
    for (int k = 5; k <= nw && lin.size() < 27; ++k) lin.push_back(kif::Nint(w[static_cast<std::size_t>(k - 1)]));
    int nout = 0;
    ELTRNM(type, lin.data(), static_cast<int>(lin.size()), lout.data(), nout);
    Check(nout >= 0 && nout <= static_cast<int>(lin.size()));
    int comp[3] = {kif::Nint(w[1]), in.byte() % 40 - 5, in.byte()};
    std::string nm[3] = {std::string(8, ' '), std::string(8, ' '), std::string(8, ' ')};
    FText names[3] = {FText(nm[0]), FText(nm[1]), FText(nm[2])};
    CMPNAM(type % 9, 3, comp, names, e);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartUp();
  static const std::string path = vtest::FuzzScratch() + "kifq_fuzz_" + std::to_string(getpid()) + ".KIN";
  Input in{data, size};
  Model m = Base();
  std::vector<Group>& groups = m.superelements[0].groups;
  // Record damage: up to 16 operations.
  int ops = in.byte() % 17;
  for (int i = 0; i < ops && !in.empty(); ++i) {
    Group& g = groups[in.byte() % groups.size()];
    if (g.records.empty()) continue;
    Record& r = g.records[in.byte() % g.records.size()];
    std::uint8_t what = in.byte();
    std::size_t at = in.byte() % (r.words.size() + 2);
    // The words that place a record in its table stay: the fixture writer
    // sizes the tables by them.
    if (at < ReferenceWordsEnd(g)) continue;
    if (what % 8 == 0) {
      r.words.erase(r.words.begin() + static_cast<std::ptrdiff_t>(std::min(at, r.words.size())), r.words.end());
    } else if (what % 8 == 1) {
      int extra = in.byte() % 40;
      for (int k = 0; k < extra; ++k) r.words.emplace_back(in.value());
    } else {
      if (at >= r.words.size()) r.words.resize(at + 1, Word(0.0));
      r.words[at] = Word(in.value());
    }
  }
  KinLayout layout;
  std::vector<std::uint8_t> bytes = KinBytes(m, {}, &layout);
  // Byte damage: up to 4 patches of 4 bytes anywhere.
  int patches = in.byte() % 5;
  for (int i = 0; i < patches && !in.empty(); ++i) {
    std::size_t at = (static_cast<std::size_t>(in.byte()) << 8 | in.byte()) * 4 % bytes.size();
    for (int k = 0; k < 4 && at + k < bytes.size(); ++k) bytes[at + k] = in.byte();
  }
  if (!WriteFile(path, bytes)) return 0;
  DhsInt zero = 0;
  IDHS00("IERR", zero, 1);
  std::string st = "READ   ";
  OPEN73(1, "", path, "", FText(st));
  int isup = 0, ierr = 0;
  CSEL73(isup, ierr);
  if (ierr >= 0) Queries(in);
  CLOS73(0, ierr);
  std::remove(path.c_str());
  return 0;
}

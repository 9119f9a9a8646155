// Transfer of the 6 x 6 hydrodynamic matrices of one body, or of the
// matrices coupling two bodies, from the open interface file.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "response/app/file_read.h"
#include "response/app/file_read_internal.h"
#include "response/store/matrices.h"
#include "response/store/transfer_functions.h"

namespace {

// Links the type code in a file record to the name under which the matrix is stored, with the
// description and unit for its control record.
struct MatrixType {
  int code;
  const char* kind;
  const char* text;
  const char* unit;
};
constexpr MatrixType kTypes[] = {
    {11, "BODYMASS", "Body mass and inertia matrix", "Mass"},
    {31, "RESTORIN", "Hydrostatic restoring matrix", "Force"},
    {22, "VISCOUS", "Viscous damping matrix", "Damping"},
    {32, "ANCHORIN", "Anchoring restoring matrix", "Force"},
    {12, "ADDMASS", "Added mass matrix", "Mass"},
    {21, "POTENTIA", "Potential damping matrix", "Damping"},
};

// Writes the control record of one matrix kind: description and unit as two fields of 72
// characters, and eight parameters, so par must hold eight values.
void Control(const std::string& owner, const char* kind, const char* text, const char* unit, float* par) {
  std::string txt = FPadded(text, 72) + FPadded(unit, 72);
  int npar = 8, st = 0;
  MACACC("PUT", owner, kind, FText(txt), npar, par, st);
}

}  // namespace

void TRAMAT(int body1, int body2, const int* conds1, const int* conds2, float depth, int& status) {
  status = 0;
  float par[8] = {};
  int size = 0;
  const int nrec = resp::rif::Count("W1MATRIX", &size);
  if (nrec == 0) return;
  std::string owner = "     ";
  if (body1 != body2) {
    char b[16];
    // Always five characters, like the blank owner of a single body: bodies 1 and 2 give " 1. 2".
    // The remainder by 100 keeps each number to two digits.
    std::snprintf(b, sizeof b, "%2d.%2d", body1 % 100, body2 % 100);
    owner = b;
  }
  bool viscous = false, potential = false;
  bool started[2] = {false, false};  // control records of ADDMASS and POTENTIA
  // A damaged table that names one record many times is read no further
  // than its count of records.
  for (int ref = 1; ref <= std::min(size, nrec); ++ref) {
    const resp::rif::Rec r = resp::rif::Read("W1MATRIX", {ref});
    if (!r.found()) break;
    // Only records whose two conditions match the first entry of each list are taken.
    if (r.i(3) != conds1[0] || r.i(4) != conds2[0]) continue;
    const int code = r.i(6);
    const MatrixType* t = nullptr;
    for (const MatrixType& m : kTypes)
      if (m.code == code) t = &m;
    if (t == nullptr) continue;
    std::array<float, 36> v;
    for (int e = 0; e < 36; ++e) v[static_cast<std::size_t>(e)] = r.at(7 + e);
    int st = 0;
    if (code == 12 || code == 21) {
      const resp::rif::Rec ref5 = resp::rif::Read("WDRESREF", {r.i(5)});
      if (!ref5.found()) continue;
      float freq = 0;
      const int n = std::max(ref5.i(4), 0);
      // The entries are triples of type, a middle item and value, and type 2 carries the
      // frequency: for e = 1 the type is item 8 and the value item 10. The count comes from the
      // file, so the record length bounds the loop as well.
      for (int e = 0; e < n && 5 + 3 * e + 2 <= static_cast<int>(ref5.w.size()); ++e)
        if (ref5.i(5 + 3 * e) == 2) freq = ref5.at(7 + 3 * e);
      // Added mass and potential damping come once per frequency, but their control record is
      // written only before the first matrix of each kind.
      bool& first = started[code == 12 ? 0 : 1];
      if (!first) {
        par[0] = depth;
        Control(owner, t->kind, t->text, t->unit, par);
        first = true;
      }
      PUTMAT(owner, t->kind, freq, 6, 6, v.data(), st);
      if (code == 21) potential = true;
      continue;
    }
    if (code == 22 || code == 32) par[0] = depth;
    Control(owner, t->kind, t->text, t->unit, par);
    PUTMAT(owner, t->kind, 0.0f, 6, 6, v.data(), st);
    if (code == 22) viscous = true;
  }
  // The total is viscous plus potential damping, so it is formed only when both were transferred.
  if (!viscous || !potential) return;
  par[0] = depth;
  Control(owner, "DAMPING", "Total damping matrix", "Damping", par);
  std::array<float, 36> vis;
  int nrow = 6, ncol = 6, st = 0;
  // The viscous matrix was stored once, at frequency 0, and the same values are added to the
  // potential damping at every frequency.
  GETMAT(owner, "VISCOUS", 0.0f, nrow, ncol, vis.data(), st);
  if (st != 0) return;
  std::vector<float> frq(resp::kMaxFrequencies);
  int nf = static_cast<int>(frq.size());
  MATFRQ(owner, "POTENTIA", nf, frq.data(), st);
  for (int k = 0; k < nf; ++k) {
    std::array<float, 36> pot;
    // Set again on each turn, because the call receives them as variables. A frequency whose
    // matrix cannot be read is skipped and the others still get their total.
    nrow = ncol = 6;
    GETMAT(owner, "POTENTIA", frq[static_cast<std::size_t>(k)], nrow, ncol, pot.data(), st);
    if (st != 0) continue;
    for (int e = 0; e < 36; ++e) pot[static_cast<std::size_t>(e)] += vis[static_cast<std::size_t>(e)];
    PUTMAT(owner, "DAMPING", frq[static_cast<std::size_t>(k)], 6, 6, pot.data(), st);
  }
}

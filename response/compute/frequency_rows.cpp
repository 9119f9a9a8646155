#include "response/compute/frequency_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "response/compute/compute_internal.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"

namespace resp::compute {

namespace {

std::string FrequencyText(float w) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(w));
  return text;
}

// The identifiers of the field "TAB.FLD" KEY; false when it is not defined.
bool Field(std::string_view key, int& tab, int& fld) {
  int kind = 0, st = 0;
  DSNAME(FPadded(key, 16), tab, fld, kind, st);
  return st == 0;
}

std::vector<float> List(int tab, int rec, int fld) {
  int n = 0;
  DEDYNE(tab, rec, fld, n);
  std::vector<float> v(static_cast<std::size_t>(std::max(n, 0)));
  if (n > 0) DEDYAR(JGET, tab, rec, fld, 1, n, std::span<float>(v));
  v.resize(static_cast<std::size_t>(std::max(n, 0)));
  return v;
}

// Whether transfer function NAME holds a data record for DIR (degrees) and
// FRO, matched as its store matches them.
bool HoldsPair(std::string_view name, float dir, float fro) {
  int tab = 0, key = 0, tab2 = 0, fdir = 0, ffws = 0;
  if (!Field("TRC.NAM", tab, key) || !Field("TRC.DIR", tab2, fdir) || !Field("TRC.FWS", tab2, ffws)) return false;
  int pos = 0, rec = JNOADR;
  DSFCKY(tab, key, FPadded(name, 8), pos, rec);
  if (rec == JNOADR) return false;
  const std::vector<float> dirs = List(tab, rec, fdir), fros = List(tab, rec, ffws);
  const float tdir = RealSetting("TOLER DIR DEG", 0.005f), tfro = RealSetting("TOLER FROUDE", 0.0005f);
  for (std::size_t i = 0; i < std::min(dirs.size(), fros.size()); ++i)
    if (std::fabs(dir - dirs[i] * kRadToDeg) <= tdir && std::fabs(fro - fros[i]) <= tfro) return true;
  return false;
}

}  // namespace

float FrequencyTolerance() { return RealSetting("TOLERANCE FR", 0.001f); }

std::optional<float> RepeatedFrequency(std::vector<float> w, float tol) {
  std::sort(w.begin(), w.end());
  for (std::size_t i = 1; i < w.size(); ++i)
    if (std::fabs(w[i] - w[i - 1]) <= tol) return w[i - 1];
  return std::nullopt;
}

JoinedRows JoinTypedRows(const std::vector<KeyedRow>& stored, const std::vector<KeyedRow>& given, float tol) {
  std::vector<bool> used(stored.size(), false), typed(given.size(), true);
  for (std::size_t g = 0; g < given.size(); ++g) {
    for (std::size_t s = 0; s < stored.size() && typed[g]; ++s) {
      if (used[s] || !(stored[s] == given[g])) continue;
      used[s] = true;
      typed[g] = false;
    }
  }
  JoinedRows out;
  std::vector<float> typedW;
  for (std::size_t g = 0; g < given.size(); ++g)
    if (typed[g]) typedW.push_back(given[g].w);
  out.repeated = RepeatedFrequency(typedW, tol);
  if (out.repeated) return out;
  std::vector<bool> replaced(given.size(), false);
  for (std::size_t t = 0; t < given.size(); ++t) {
    if (!typed[t]) continue;
    std::optional<float> first;
    for (std::size_t g = 0; g < given.size(); ++g) {
      if (typed[g] || std::fabs(given[g].w - given[t].w) > tol) continue;
      replaced[g] = true;
      if (!first) first = given[g].w;
    }
    if (first) out.replaced.push_back(*first);
  }
  for (std::size_t g = 0; g < given.size(); ++g)
    if (!replaced[g]) out.rows.push_back(given[g]);
  return out;
}

void SayReplaced(const std::vector<float>& w) {
  for (float f : w) {
    MSGPUT("Row at " + FrequencyText(f) + " replaced");
    MSGUSE(0);
  }
}

void RefuseRepeated(float w, std::initializer_list<std::string_view> then) {
  MSGPUT("Frequency " + FrequencyText(w) + " is given twice");
  for (std::string_view l : then) MSGPUT(l);
  MSGUSE(2);
}

std::vector<KeyedRow> StoredRows(std::string_view name, float dir, float fro) {
  std::vector<KeyedRow> rows;
  if (!HoldsPair(name, dir, fro)) return rows;
  std::vector<float> w(kGridPoints), re(kGridPoints), im(kGridPoints);
  int n = 0, st = 0;
  GETTRD(FPadded(name, 8), dir, fro, n, w, re, im, st);
  if (st != 0) return rows;
  for (int i = 0; i < std::clamp(n, 0, kGridPoints); ++i) rows.push_back({w[i], re[i], im[i]});
  return rows;
}

}  // namespace resp::compute

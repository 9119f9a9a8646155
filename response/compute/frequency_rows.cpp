/*
 * Applies the shared keyed-row rules of env to frequencies, adding the tolerance setting, three
 * decimals and the wording of messages. StoredRows reads a transfer function back as rows, but
 * only after HoldsPair has found the direction and Froude number through Field and List.
 * HeadingDegrees feeds HeadingText, which together with TooManyFrequencies words the refusal in
 * RefuseTooMany. No state is kept here between calls.
 */
#include "response/compute/frequency_rows.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "response/compute/compute_internal.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace resp::compute {

namespace {

// The identifiers of the field "TAB.FLD" KEY; false when it is not defined.
bool Field(std::string_view key, int& tab, int& fld) {
  int kind = 0, st = 0;
  DSNAME(FPadded(key, 16), tab, fld, kind, st);
  return st == 0;
}

// Asks for the element count first and sizes the buffer from it; a count of zero or below gives an
// empty list without reading the array.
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
  // The reads below go through tab with fdir and ffws, so the three fields must belong to one
  // table; tab2 is only a throwaway output.
  if (!Field("TRC.NAM", tab, key) || !Field("TRC.DIR", tab2, fdir) || !Field("TRC.FWS", tab2, ffws)) return false;
  int pos = 0, rec = JNOADR;
  DSFCKY(tab, key, FPadded(name, 8), pos, rec);
  if (rec == JNOADR) return false;
  const std::vector<float> dirs = List(tab, rec, fdir), fros = List(tab, rec, ffws);
  const float tdir = RealSetting("TOLER DIR DEG", 0.005f), tfro = RealSetting("TOLER FROUDE", 0.0005f);
  // Directions are stored in radians, and entry i of both lists forms one pair, so both tests must
  // pass at the same i. With the default tolerances, a stored 3.14159 becomes 180.0 and matches
  // 180.004, but not 180.01.
  for (std::size_t i = 0; i < std::min(dirs.size(), fros.size()); ++i)
    if (std::fabs(dir - dirs[i] * kRadToDeg) <= tdir && std::fabs(fro - fros[i]) <= tfro) return true;
  return false;
}

}  // namespace

float FrequencyTolerance() { return RealSetting("TOLERANCE FR", 0.001f); }

std::optional<float> RepeatedFrequency(std::vector<float> w, float tol) { return env::RepeatedKey(std::move(w), tol); }

void SayReplaced(const std::vector<float>& w) { env::SayReplaced(w, 3); }

void RefuseRepeated(float w, std::initializer_list<std::string_view> then) {
  env::RefuseRepeated("Frequency", w, 3, then);
}

std::string HeadingDegrees(float heading) {
  std::string h = env::KeyText(heading, 2);
  // Drops one zero at most: 180.00 becomes 180.0, while 22.25 stays whole.
  if (h.ends_with('0')) h.pop_back();
  return h;
}

std::string HeadingText(std::string_view whose, float heading, std::optional<float> froude) {
  std::string at = std::string(whose) + ", heading " + HeadingDegrees(heading);
  if (froude) at += ", Froude number " + env::KeyText(*froude, 4);
  return at;
}

std::string TooManyFrequencies(int count) {
  return std::to_string(count) + " frequencies, at most " + std::to_string(kMaxFrequencies) + " can be stored";
}

void RefuseTooMany(std::string_view whose, float heading, std::optional<float> froude, int count,
                   std::string_view then) {
  MSGPUT(HeadingText(whose, heading, froude) + ":");
  MSGPUT(TooManyFrequencies(count));
  MSGPUT(then);
  MSGUSE(2);
}

void KeyFrequencyTables() {
  // Passed as a callable, so the setting is read when the tolerance is asked for, not fixed at
  // declaration.
  const auto frequency = [] { return static_cast<double>(FrequencyTolerance()); };
  const auto run = [] { return static_cast<double>(kUserRowTolerance); };
  ui::KeyTable({{"Freq", frequency, 3}}, {"RPart", "IPart"});
  ui::KeyTable({{"Freq", frequency, 3}}, {"Dens"});
  ui::KeyTable({{"UDir", run, 2}, {"UFreq", frequency, 3}}, {"Real", "Imag"});
  ui::KeyTable({{"SFronu", run, 4}, {"SUDir", run, 2}, {"SUFreq", frequency, 3}}, {"SReal", "SImag"});
}

std::vector<KeyedRow> StoredRows(std::string_view name, float dir, float fro) {
  std::vector<KeyedRow> rows;
  // An absent pair ends here quietly, before GETTRD is called.
  if (!HoldsPair(name, dir, fro)) return rows;
  std::vector<float> w(kGridPoints), re(kGridPoints), im(kGridPoints);
  int n = 0, st = 0;
  GETTRD(FPadded(name, 8), dir, fro, n, w, re, im, st);
  if (st != 0) return rows;
  // The clamp keeps the index inside the kGridPoints buffers and turns a negative count into no
  // rows.
  for (int i = 0; i < std::clamp(n, 0, kGridPoints); ++i) rows.push_back({w[i], re[i], im[i]});
  return rows;
}

}  // namespace resp::compute

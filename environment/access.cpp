/*
 * Serves existence tests, name lists, control data, function values, scatter matrices and
 * direction spectra from database tables whose field numbers are looked up by name in the current
 * directory on each call. A call resolves its fields, finds the record by its key, where -1 means
 * none, and then moves scalars through the env helpers or arrays through DEDYAR and DEDYIA. The
 * FUN and DWC control records share one routine behind two thin wrappers. A directional spectrum
 * spans two tables: its DWC record holds parallel lists of directions and record numbers, and each
 * number leads to a DWF record with the values. Control data must be stored first, because the
 * routines that store values refuse a name without a record.
 */
#include "environment/access.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/settings/zenfor.h"
#include "environment/env_internal.h"
#include "environment/helpers.h"
#include "runtime/messages/messag.h"

namespace {

// True when TYPE (a record's type) begins with PREFIX over the prefix's
// trimmed length, at most 16 characters.
bool BeginsWith(std::string_view type, std::string_view prefix) {
  // Trailing blanks of the prefix do not count, so a padded "WAV-SPC" compares seven characters. A
  // record type shorter than that is no match, and a blank prefix matches any type.
  const std::size_t n = static_cast<std::size_t>(std::min(FUsedLength(prefix), 16));
  return n <= type.size() && n <= prefix.size() && type.substr(0, n) == prefix.substr(0, n);
}

// The type field of key field FIELD: its first four characters and "TYP".
env::Field TypeField(std::string_view field) {
  // "FUN.NAM" becomes "FUN.TYP". The cut after four characters relies on a table name of three
  // letters and its dot.
  return env::Lookup(std::string(field.substr(0, std::min<std::size_t>(field.size(), 4))) + "TYP");
}

}  // namespace

bool EFFEXT(std::string_view field, std::string_view type, std::string_view name) {
  const env::Field key = env::Lookup(field);
  if (!key.found) return false;
  const bool any_type = FUsedLength(type) == 0, any_name = FUsedLength(name) == 0;
  env::Field typ;
  if (!any_type) {
    typ = TypeField(field);
    if (!typ.found) return false;
  }
  // A given name settles the answer with one key search. The type, when given too, is then tested
  // on that record alone.
  if (!any_name) {
    const int a = env::FindByName(key.tab, key.fld, name);
    if (a == -1) return false;
    return any_type || BeginsWith(env::GetText(key.tab, a, typ.fld, 80), type);
  }
  int nrec = 0;
  DSNREC(key.tab, nrec);
  if (any_type) return nrec > 0;
  for (int i = 1; i <= nrec; ++i) {
    int a = -1;
    // Position i of the key order, counted from 1, is turned into the record number a that the
    // text fetch needs.
    DSADIX(key.tab, key.fld, JNONE, i, a);
    if (BeginsWith(env::GetText(key.tab, a, typ.fld, 80), type)) return true;
  }
  return false;
}

void EFFLNA(std::string_view field, std::string_view prefix, int capacity, int& n, char* names, int len) {
  n = 0;
  const env::Field key = env::Lookup(field);
  if (!key.found) return;
  const bool all = FUsedLength(prefix) == 0;
  env::Field typ;
  if (!all) {
    typ = TypeField(field);
    if (!typ.found) return;
  }
  int nrec = 0;
  DSNREC(key.tab, nrec);
  for (int i = 1; i <= nrec; ++i) {
    int a = -1;
    DSADIX(key.tab, key.fld, JNONE, i, a);
    if (!all && !BeginsWith(env::GetText(key.tab, a, typ.fld, 80), prefix)) continue;
    // The test follows the type filter, so exactly CAPACITY matches give no message. With room for
    // 3 and a fourth match the message shows 4 and 3, whatever the full number is, because the
    // loop ends here.
    if (n >= capacity) {
      MSGPUT("Number of names in field $$$$$$$ is greater");
      MSGTXT(FTrim(field));
      MSGPUT("than declared array in the application");
      MSGPUT("S/R EFFLNA: NTXT= $$$$ , MTXT= $$$$ ");
      MSGINT(n + 1);
      MSGINT(capacity);
      MSGUSE(2);
      break;
    }
    const std::string k = env::GetText(key.tab, a, key.fld, len);
    // Name n starts at byte n * len, so with len 8 the third begins at 16. No terminating null is
    // written.
    k.copy(names + static_cast<std::size_t>(n) * static_cast<std::size_t>(len), static_cast<std::size_t>(len));
    ++n;
  }
  // Sorting comes after the cut at CAPACITY, so a full list holds the first names in key order,
  // rearranged, and not the first in natural order.
  if (FTrim(field) == "FUN.NAM" && FTrim(prefix) == "WAV-SPC") EFNAMC(n, names, len);
}

namespace {

// The control data of a FUN or DWC record (TABLE "FUN" or "DWC").
void ControlData(std::string_view table, std::string_view action, std::string_view name, FText type, FText text,
                 int* scale, int& npar, float* par, int& status) {
  // Status ends as 0 when done, -1 for a refused store and 1 for a fetch without a record. The
  // value 1 is kept apart so that the callers can choose whether to report it.
  status = 0;
  const std::string t(table);
  const env::Field nam = env::Lookup(t + ".NAM"), typ = env::Lookup(t + ".TYP"), txt = env::Lookup(t + ".TXT"),
                   scl = env::Lookup(t + ".SCL"), prm = env::Lookup(t + ".PAR");
  const int tab = nam.tab;
  int a = env::FindByName(tab, nam.fld, name);
  // TEXT holds three lines of equal length, so 240 characters give lines of 80. Fewer than 3
  // characters give 0, and the text is then skipped both ways.
  const int line = text.size() / 3;
  if (FTrim(action) == "PUT") {
    if (a == -1) {
      int ierr = 0, room = std::max(npar, 0);
      // The room for parameters is settled when the record is made. A later PUT with more of them
      // is refused below, so the first NPAR sets the limit.
      DERECV(tab, 1, &room, &prm.fld, a, ierr);
      if (ierr != 0) {
        status = -1;
        return;
      }
      env::PutText(tab, a, nam.fld, name, 8);
    } else {
      int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
      DSFLDL(tab, a, prm.fld, lamax, laused, lsmax, lsused);
      // Tested before the first write, so a refused store leaves the type, text, scale and
      // parameters of the record as they were.
      if (npar > lamax) {
        MSGPUT("Function $$$$$$$$ has room for $$$$ parameters, not $$$$");
        MSGTXT(FTrim(name));
        MSGINT(lamax);
        MSGINT(npar);
        MSGUSE(2);
        status = -1;
        return;
      }
    }
    env::PutText(tab, a, typ.fld, type.view(), type.size());
    if (line > 0) {
      // At most 72 characters a line are stored while the distance between lines stays at the
      // caller's length: lines of 80 pass 72 characters each.
      int nused = 3, nchar = std::min(line, 72);
      DSCAR1(JPUT, tab, a, txt.fld, text.data(), line, 3, nused, nchar);
    }
    int two = 2;
    DSIAR1(JPUT, tab, a, scl.fld, scale, 2, two);
    env::PutReals(tab, a, prm.fld, par, std::max(npar, 0));
    return;
  }
  // Type, text, scale and parameters of the caller stay untouched here; NPAR 0 and the status are
  // the only results.
  if (a == -1) {
    npar = 0;
    status = 1;
    return;
  }
  type.assign(env::GetText(tab, a, typ.fld, type.size()));
  if (line > 0) {
    int nused = 0, nchar = 0;
    DSCAR1(JGET, tab, a, txt.fld, text.data(), line, 3, nused, nchar);
  }
  int two = 0;
  DSIAR1(JGET, tab, a, scl.fld, scale, 2, two);
  npar = env::GetReals(tab, a, prm.fld, par, std::max(npar, 0));
}

}  // namespace

void EFPFUN(std::string_view action, std::string_view name, FText type, FText text, int* scale, int& npar, float* par,
            int& status) {
  ControlData("FUN", action, name, type, text, scale, npar, par, status);
  // A refused PUT arrives with -1 and passes by, so the message about fetching appears for a
  // missing name alone.
  if (status == 1) {
    MSGPUT("Function named $$$$$$$$ does not exist");
    MSGTXT(FTrim(name));
    MSGPUT("No function control data return");
    MSGUSE(2);
    status = -1;
  }
}

void EFPDWC(std::string_view action, std::string_view name, FText type, FText text, int* scale, int& npar, float* par,
            int& status) {
  ControlData("DWC", action, name, type, text, scale, npar, par, status);
}

namespace {

constexpr int kMaxPoints = 201;
constexpr int kMaxCells = 625;
constexpr int kMaxDirections = 360;

// Stores N values into a dynamic real field from position 1, replacing
// what it held.
void Replace(int tab, int rec, int fld, const float* v, int n) {
  // The present length picks the action: a field that already holds values takes action 5, an
  // empty one a plain JPUT.
  int count = 0;
  DEDYNE(tab, rec, fld, count);
  int m = n;
  // DEDYAR takes the same writable span for fetch and store, so the const of the source has to be
  // cast away.
  std::span<float> s(const_cast<float*>(v), static_cast<std::size_t>(std::max(n, 0)));
  DEDYAR(count > 0 ? 5 : JPUT, tab, rec, fld, 1, m, s);
}

}  // namespace

namespace {

// The function record of NAME with its abscissa and ordinate fields; rec
// -1 when there is none.
struct FunctionValues {
  env::Field nam = env::Lookup("FUN.NAM"), frq = env::Lookup("FUN.FRQ"), amp = env::Lookup("FUN.AMP");
  // Members are initialised in the order they are declared, so rec must stay below nam, whose
  // table and field its search uses.
  int rec;
  explicit FunctionValues(std::string_view name) : rec(env::FindByName(nam.tab, nam.fld, name)) {}
};

}  // namespace

int env::FunctionPoints(std::string_view name, int room, float* x, float* y) {
  const FunctionValues f(name);
  if (f.rec == -1) return -1;
  int nx = 0, ny = 0;
  const std::size_t r = static_cast<std::size_t>(std::max(room, 0));
  DEDYAR(JGET, f.nam.tab, f.rec, f.frq.fld, 0, nx, std::span<float>(x, r));
  DEDYAR(JGET, f.nam.tab, f.rec, f.amp.fld, 0, ny, std::span<float>(y, r));
  // The smallest number wins, so that each returned abscissa has an ordinate: 10 abscissas and 8
  // ordinates give 8 points.
  return std::min({nx, ny, room});
}

void EFGFRA(std::string_view name, int& n, float* x, float* y, int& status) {
  n = env::FunctionPoints(name, kMaxPoints, x, y);
  // The status is taken from the negative count before the next line raises it to 0; swapped, a
  // missing function would look like an empty one.
  status = n < 0 ? -1 : 0;
  n = std::max(n, 0);
}

void EFGFRD(std::string_view name, int n, const float* x, const float* y, int& status) {
  status = 0;
  const FunctionValues f(name);
  if (f.rec == -1) {
    status = -1;
    return;
  }
  Replace(f.nam.tab, f.rec, f.frq.fld, x, n);
  Replace(f.nam.tab, f.rec, f.amp.fld, y, n);
}

void EFGWSC(std::string_view name, int rowcap, float tolhs, float toltz, int& nhs, float* hs, int& ntz, float* tz,
            float* p, int& status) {
  status = 0;
  const env::Field nam = env::Lookup("WST.NAM"), hsi = env::Lookup("WST.HSI"), tzi = env::Lookup("WST.TZI"),
                   prb = env::Lookup("WST.PRB");
  const int a = env::FindByName(nam.tab, nam.fld, name);
  if (a == -1) {
    status = -1;
    return;
  }
  std::vector<float> ch(kMaxCells), ct(kMaxCells), cp(kMaxCells);
  int nh = 0, nt = 0, np = 0;
  DEDYAR(JGET, nam.tab, a, tzi.fld, 0, nt, ct);
  DEDYAR(JGET, nam.tab, a, hsi.fld, 0, nh, ch);
  DEDYAR(JGET, nam.tab, a, prb.fld, 0, np, cp);
  const int n = std::min({nh, nt, np});
  // A record without cells returns status 0 with both counts 0 and P untouched.
  nhs = ntz = 0;
  if (n < 1) return;
  for (int k = 0; k < n; ++k) {
    // A value joins the list when EFFTOL finds no entry for it within the tolerance. Hs values
    // 1.0, 1.0 and 2.0 with tolerance 0.01 leave 1.0 and 2.0.
    if (EFFTOL(ch[k], hs, nhs, tolhs) == -1) hs[nhs++] = ch[k];
    if (EFFTOL(ct[k], tz, ntz, toltz) == -1) tz[ntz++] = ct[k];
  }
  std::vector<int> index(kMaxCells);
  // P is indexed by sorted position, so both lists must be in final order before the cells are
  // placed. The index array is work space whose content is not used.
  EFISRT(1, nhs, hs, index.data());
  EFISRT(1, ntz, tz, index.data());
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < nhs && i < rowcap; ++i) {
      // A cell goes to each row and column within tolerance, which can be more than one: 1.4 lies
      // within 0.5 of both 1.0 and 1.8. When cells share an entry the last one stands.
      if (std::fabs(hs[i] - ch[k]) > tolhs) continue;
      for (int j = 0; j < ntz; ++j)
        if (std::fabs(tz[j] - ct[k]) <= toltz) p[i + static_cast<std::ptrdiff_t>(j) * rowcap] = cp[k];
    }
}

namespace {

// The DWC record of NAME and its per-direction records with their
// directions in degrees; the record is -1 (after the warning) when none.
struct DirectionalSpectrum {
  env::Field nam, dir, wfd, frq, dns;
  int rec = -1;
  std::vector<int> wfds;
  std::vector<float> degrees;

  DirectionalSpectrum(std::string_view name, const char* failure) {
    nam = env::Lookup("DWC.NAM");
    dir = env::Lookup("DWC.DIR");
    wfd = env::Lookup("DWC.WFD");
    frq = env::Lookup("DWF.FRQ");
    dns = env::Lookup("DWF.DNS");
    rec = env::FindByName(nam.tab, nam.fld, name);
    if (rec == -1) {
      MSGPUT("Directional wave spectrum named $$$$$$$$ does not exist");
      MSGTXT(FTrim(name));
      MSGPUT(failure);
      MSGUSE(2);
      return;
    }
    wfds.resize(kMaxDirections);
    degrees.resize(kMaxDirections);
    int nw = 0, nd = 0;
    DEDYIA(JGET, nam.tab, rec, wfd.fld, 0, nw, wfds);
    if (nw > 0) DEDYAR(JGET, nam.tab, rec, dir.fld, 0, nd, degrees);
    // Direction i belongs to record number i, so both lists are cut to the shorter one to keep the
    // pairs complete.
    const int n = std::min(nw, nd);
    wfds.resize(static_cast<std::size_t>(std::max(n, 0)));
    degrees.resize(wfds.size());
    // Directions are stored in radians, and 57.29578 is 180 / pi: a stored 1.570796 becomes 90.
    for (float& d : degrees) d *= 57.29578f;
  }
  // The per-direction record of DIRDEG, -1 when no stored direction lies
  // within the tolerance.
  int Find(float dirdeg) const {
    float tol = 0.005f;
    DAGERC("TOLER DIR DEG", tol);
    // The first direction within the tolerance wins. The difference is not taken around the
    // circle, so 0 and 360 are different directions.
    for (std::size_t i = 0; i < degrees.size(); ++i)
      if (std::fabs(degrees[i] - dirdeg) <= tol) return wfds[i];
    return -1;
  }
};

}  // namespace

void EFPDWS(std::string_view name, int n, float dirdeg, const float* x, const float* y, int& status) {
  status = 0;
  DirectionalSpectrum d(name, "No Directional wave spectrum data stored");
  if (d.rec == -1) {
    status = -1;
    return;
  }
  int w = d.Find(dirdeg);
  if (w == -1) {
    // The constructor reads no more than 360 directions, so one stored beyond that could not be
    // found again.
    if (static_cast<int>(d.wfds.size()) >= kMaxDirections) {
      MSGPUT("Directional wave spectrum $$$$$$$$ holds 360 directions already");
      MSGTXT(FTrim(name));
      MSGPUT("No Directional wave spectrum data stored");
      MSGUSE(2);
      status = -1;
      return;
    }
    int ierr = 0;
    DERECN(d.frq.tab, w, ierr);
    if (ierr != 0) {
      status = -1;
      return;
    }
    float rad = dirdeg * 0.017453292f;
    int one = 1;
    // The angle and the record number are appended one after the other, which gives them the same
    // position in both lists.
    DEDYAR(JAPP, d.nam.tab, d.rec, d.dir.fld, 1, one, std::span<float>(&rad, 1));
    one = 1;
    DEDYIA(JAPP, d.nam.tab, d.rec, d.wfd.fld, 1, one, std::span<int>(&w, 1));
  }
  Replace(d.frq.tab, w, d.frq.fld, x, n);
  Replace(d.frq.tab, w, d.dns.fld, y, n);
}

void EFGDWS(std::string_view name, float dirdeg, int& n, float* x, float* y, int& status) {
  status = 0;
  DirectionalSpectrum d(name, "No Directional wave spectrum data fetched");
  if (d.rec == -1) {
    status = -1;
    return;
  }
  const int w = d.Find(dirdeg);
  // Status stays 0 and N still holds the caller's room, so neither of them shows that X and Y were
  // left unwritten.
  if (w == -1) return;
  if (n < 1) return;
  const auto room = static_cast<std::size_t>(n);
  int nx = 0, ny = 0;
  DEDYAR(JGET, d.frq.tab, w, d.frq.fld, 0, nx, std::span<float>(x, room));
  DEDYAR(JGET, d.frq.tab, w, d.dns.fld, 0, ny, std::span<float>(y, room));
  n = std::min(nx, ny);
}

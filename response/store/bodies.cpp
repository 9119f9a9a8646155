/*
 * Finds, opens and selects the directories of the body data sets through table SUP of directory 1,
 * and builds and resolves the names of matrix owners. The current directory is the state these
 * functions share: SETBOD and RSOPDS switch to directory 1 for the lookup and then either stay in
 * the data set found or go back. SETBOD accepts only a directory that is already open, so on an
 * old database RSOPDS has to run first; it ends by calling SETBOD itself. BODPAI joins body names
 * into pairs, and BODLST takes such a pair apart again.
 */
#include "response/store/bodies.h"

#include <algorithm>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "response/store/store_internal.h"
#include "runtime/messages/messag.h"

void PUTSUP(std::string_view nam, int typ, int idx, std::string_view txt, int hie, int dds, std::string_view dat,
            int rif, int& status) {
  status = 0;
  static resp::Fields sup({"SUP.NAM", "SUP.TYP", "SUP.IDX", "SUP.TXT", "SUP.HIE", "SUP.DDS", "SUP.DAT", "SUP.RIF"});
  if (!sup.Ready()) {
    status = -1;
    return;
  }
  const int tab = sup.tab(0);
  int a = JNOADR;
  DSRECN(tab, a, status);
  // A failed creation leaves here, before any field is written through the address.
  if (status != 0) return;
  resp::PutText(tab, a, sup.fld(0), nam);
  DSIVA1(JPUT, tab, a, sup.fld(1), typ);
  DSIVA1(JPUT, tab, a, sup.fld(2), idx);
  resp::PutText(tab, a, sup.fld(3), txt);
  DSIVA1(JPUT, tab, a, sup.fld(4), hie);
  DSIVA1(JPUT, tab, a, sup.fld(5), dds);
  resp::PutText(tab, a, sup.fld(6), dat);
  DSIVA1(JPUT, tab, a, sup.fld(7), rif);
}

void SETBOD(std::string_view name, int& status) {
  status = 0;
  int unit = 0, dir = 0;
  DSCDIR(unit, dir);
  int st = 0;
  SETCDR(1, st);
  static resp::Fields sup({"SUP.NAM", "SUP.DDS"});
  // An undefined SUP table gives the same result as an unknown name, STATUS 1.
  const int a = sup.Ready() ? resp::FindByKey(sup.tab(0), sup.fld(0), name, 16) : JNOADR;
  if (a == JNOADR) {
    status = 1;
  } else {
    int dds = 0;
    DSIVA1(JGET, sup.tab(0), a, sup.fld(1), dds);
    if (resp::DirectoryOpen(dds)) {
      SETCDR(dds, st);
      return;
    }
    resp::ReportDamaged("Data set", name, "its directory number " + std::to_string(dds) + " is no open directory");
    status = resp::kDamagedStatus;
  }
  // Reached only when no directory was selected; success returns above with the new directory
  // current. A number below 1 means there was none to go back to.
  if (dir >= 1) DSDIRC(unit, dir, st);
}

void RSOPDS(int& status) {
  status = 0;
  int st = 0, entry = 1;
  GETCDR(entry);
  SETCDR(1, st);
  static resp::Fields sup({"SUP.NAM", "SUP.DDS"});
  if (!sup.Ready()) {
    SETCDR(entry, st);
    return;
  }
  // The numbers are gathered before the first directory is opened, so the whole scan of SUP runs
  // with directory 1 current.
  std::vector<int> dirs;
  int n = 0;
  DSNREC(sup.tab(0), n);
  for (int k = 1; k <= n; ++k) {
    int a = JNOADR, dds = 0;
    DSADIX(sup.tab(0), sup.fld(0), JNONE, k, a);
    if (a == JNOADR) continue;
    DSIVA1(JGET, sup.tab(0), a, sup.fld(1), dds);
    if (dds > 1 && !resp::DirectoryOpen(dds)) dirs.push_back(dds);
  }
  for (int dds : dirs) {
    std::string title(72, ' ');
    int mxtab = 96, mxfld = 288, msdir = 0, ierr = 0;
    DSDIRO(db::ModelDatabaseUnit(), dds, JOLDRW, 0, JCOMON, FText(title), mxtab, mxfld, msdir, ierr);
    if (ierr == 0) DEDIDT(ierr);
    if (ierr == 0) DEDYDF(ierr);
    // The first failure is kept while the loop goes on to the remaining directories.
    if (ierr != 0 && status == 0) status = ierr;
  }
  SETCDR(1, st);
  std::string body(16, ' ');
  DAGETC("BODY NAME", FText(body));
  const int a = resp::FindByKey(sup.tab(0), sup.fld(0), body, 16);
  // The value 1 stands for the common area and for an unknown body alike; both skip SETBOD and end
  // in the directory current on entry.
  int dds = 1;
  if (a != JNOADR) DSIVA1(JGET, sup.tab(0), a, sup.fld(1), dds);
  if (dds > 1) {
    SETBOD(body, st);
    if (st == 0) return;
  }
  SETCDR(entry, st);
}

namespace {

// Text K of an array of texts of LEN characters.
std::string_view Element(const char* names, int len, int k) {
  return {names + static_cast<std::ptrdiff_t>(k) * len, static_cast<std::size_t>(len)};
}

// Removes the first name equal to "COMMON".
void RemoveCommon(char* names, int len, int& n) {
  for (int k = 0; k < n; ++k) {
    if (!FEqual(Element(names, len, k), "COMMON")) continue;
    const std::size_t from = static_cast<std::size_t>(k + 1) * static_cast<std::size_t>(len);
    const std::size_t to = static_cast<std::size_t>(n) * static_cast<std::size_t>(len);
    // The later names move down one place. With COMMON, A, B of length 17, characters 17 to 50
    // move to 0 and N becomes 2; the old last element keeps its text but no longer counts.
    std::copy(names + from, names + to, names + from - static_cast<std::size_t>(len));
    --n;
    return;
  }
}

// Two body numbers written as I2, ".", I2.
std::string OwnerCode(int a, int b) {
  auto i2 = [](int v) {
    // Only -9 to 99 fit two characters, and other numbers become "**". Bodies 3 and 12 give "
    // 3.12".
    if (v < -9 || v > 99) return std::string("**");
    const std::string s = std::to_string(v);
    return s.size() < 2 ? " " + s : s;
  };
  return i2(a) + "." + i2(b);
}

}  // namespace

void BODPAI(int max, char* names, int len, int& n, int& status) {
  status = 0;
  max = std::max(max, 0);
  n = std::clamp(n, 0, max);
  RemoveCommon(names, len, n);
  int multiple = 0;
  DAGEIC("MULTIPLE BODY", multiple);
  if (multiple != 1) return;
  // N grows as pairs are appended, so the loops run over the count of single names taken here.
  const int m = n;
  std::vector<std::string> bodies;
  for (int k = 0; k < m; ++k) bodies.emplace_back(FTrim(Element(names, len, k)));
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) {
      // Names are compared, not positions, so a name listed twice is not paired with itself.
      if (bodies[static_cast<std::size_t>(i)] == bodies[static_cast<std::size_t>(j)]) continue;
      // Counting goes on when the room is used up. With A, B, C and MAX 5, A-B and A-C are stored
      // and STATUS ends at 4.
      if (n >= max) {
        ++status;
        continue;
      }
      FText(names + static_cast<std::ptrdiff_t>(n) * len, len)
          .assign(bodies[static_cast<std::size_t>(i)] + "-" + bodies[static_cast<std::size_t>(j)]);
      ++n;
    }
  }
}

void BODLST(std::string_view owner, FText code, FText body1, FText body2, int& status) {
  status = 0;
  body1.fill();
  body2.fill();
  code.fill();
  constexpr int kRoom = 10, kLen = 17;
  std::string list(kRoom * kLen, ' ');
  int n = 0;
  {
    resp::CommonDirectory common;
    EFFLNA("SUP.NAM", " ", kRoom, n, list.data(), kLen);
  }
  RemoveCommon(list.data(), kLen, n);
  std::vector<std::string> bodies;
  for (int k = 0; k < n; ++k) bodies.emplace_back(FTrim(Element(list.data(), kLen, k)));
  // The body number of a name, 0 for none.
  auto number = [&](std::string_view name) {
    for (std::size_t k = 0; k < bodies.size(); ++k) {
      if (!bodies[k].empty() && FEqual(bodies[k], name)) return static_cast<int>(k) + 1;
    }
    return 0;
  };
  const std::string_view own = FTrim(owner);
  // A body name as a whole.
  if (number(own) != 0) {
    body1.assign(own);
    code.assign(owner);
    return;
  }
  // A pair split at a "-" between two body names.
  for (std::size_t p = own.find('-'); p != std::string_view::npos; p = own.find('-', p + 1)) {
    const int k1 = number(own.substr(0, p)), k2 = number(own.substr(p + 1));
    if (k1 != 0 && k2 != 0) {
      body1.assign(own.substr(0, p));
      body2.assign(own.substr(p + 1));
      code.assign(OwnerCode(k1, k2));
      return;
    }
  }
  // Otherwise the first listed body that begins the owner, and the rest
  // after one separator character.
  int k1 = 0;
  for (std::size_t k = 0; k < bodies.size() && k1 == 0; ++k) {
    if (!bodies[k].empty() && owner.starts_with(bodies[k])) k1 = static_cast<int>(k) + 1;
  }
  if (k1 == 0) {
    status = -1;
    return;
  }
  const std::string& first = bodies[static_cast<std::size_t>(k1 - 1)];
  body1.assign(first);
  // The size test also keeps substr from throwing when the owner is no longer than the body name.
  const std::string_view rest = owner.size() > first.size() + 1 ? owner.substr(first.size() + 1) : std::string_view();
  int k2 = 0;
  for (std::size_t k = 0; k < bodies.size() && k2 == 0; ++k) {
    if (FPadded(rest, kLen) == FPadded(bodies[k], kLen)) k2 = static_cast<int>(k) + 1;
  }
  if (k2 == 0) {
    code.assign(owner);
    return;
  }
  body2.assign(FTrim(rest));
  code.assign(OwnerCode(k1, k2));
}

// Database access administration: one record of the table ADM per use of a
// database.
#include <algorithm>
#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "runtime/system/dates.h"
#include "runtime/system/sysinfo.h"
#include "runtime/text/wf_padded.h"

namespace {

struct Adm {
  int tab = 0, inx = 0, apn = 0, dbv = 0, apv = 0, dsv = 0, usr = 0, dta = 0, dte = 0, ttl = 0;
};

// The numbers of ADM; false when the current directory has no such table.
// The table is found through its fields: a table of the database's own
// kind has no entry of its own in the name index.
bool Look(Adm& adm) {
  int kind = 0, status = 0;
  DSNAME("ADM.INX", adm.tab, adm.inx, kind, status);
  if (status != 0) return false;
  const struct {
    const char* name;
    int* id;
  } fields[] = {{"ADM.APN", &adm.apn}, {"ADM.DBV", &adm.dbv}, {"ADM.APV", &adm.apv}, {"ADM.DSV", &adm.dsv},
                {"ADM.USR", &adm.usr}, {"ADM.DTA", &adm.dta}, {"ADM.DTE", &adm.dte}, {"ADM.TTL", &adm.ttl}};
  int t = 0;
  for (const auto& f : fields) {
    DSNAME(f.name, t, *f.id, kind, status);
    if (status != 0) return false;
  }
  return true;
}

// Writes TEXT with its used length (at least 1).
void PutText(const Adm& adm, int a, int field, std::string_view text) {
  std::string buf(text);
  int nchar = std::max(WFLENT(buf), 1);
  DSCVA1(JPUT, adm.tab, a, field, FText(buf), nchar);
}

// Reads a text field; the words after a shorter text written into a fresh
// record hold zeros, which come back as blanks.
void GetText(const Adm& adm, int a, int field, FText text) {
  int nchar = 0;
  DSCVA1(JGET, adm.tab, a, field, text, nchar);
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '\0') text[i] = ' ';
  }
}

}  // namespace

void DADADM(int& status) {
  status = 0;
  int tab = 0;
  DSTAB(tab, "ADM             ", JINIT, "Data Base Administration");
  auto field = [](const char* name, int kind, int keytab, int block, int lsfld, const char* text) {
    int id = 0, kt = keytab;
    DSFLD(id, name, kind, kt, block, JNONE, lsfld, text);
  };
  field("ADM.INX", JIKEY, 0, 100, JNONE, "Session index");
  field("ADM.APN", JCKEY, 0, 100, 16, "Application name");
  field("ADM.DBV", JIVAR, JNONE, JNONE, JNONE, "Application data structure version");
  field("ADM.APV", JCVAF, JNONE, JNONE, 16, "Application version identification");
  field("ADM.DSV", JCVAF, JNONE, JNONE, 16, "Version id of file handling system (DS)");
  field("ADM.USR", JCVAF, JNONE, JNONE, 72, "User names");
  field("ADM.DTA", JCVAF, JNONE, JNONE, 24, "Database access date");
  field("ADM.DTE", JCVAF, JNONE, JNONE, 24, "Database exit date");
  field("ADM.TTL", JCVAF, JNONE, JNONE, 72, "Database title");
}

void DACADM(std::string_view action, FText apn, FText apv, int& dbv, FText ttl, int& status) {
  status = 0;
  std::string user(72, ' '), when(24, ' '), exit_text = "*** NOT CLOSED ***";
  exit_text.resize(24, ' ');
  Adm adm;
  if (!Look(adm)) {
    status = -1;
    return;
  }
  int nrec = 0;
  DSNREC(adm.tab, nrec);
  BRUSER(FText(user));
  BRDATE(FText(when).sub(1, 12));
  BRTIME(FText(when).sub(13, 24));
  auto last = [&] {
    int a = JNOADR;
    DSADAD(adm.tab, JALLPV, a);
    return a;
  };
  // A new record with index INX and the given identity.
  auto add = [&](int inx) {
    int a = JNOADR;
    DERECN(adm.tab, a, status);
    if (status != 0) return;
    int v = dbv;
    DSIVA2(JPUT, adm.tab, a, adm.inx, inx, adm.dbv, v);
    PutText(adm, a, adm.apn, apn.view());
    PutText(adm, a, adm.apv, apv.view());
    PutText(adm, a, adm.usr, user);
    PutText(adm, a, adm.dta, when);
    PutText(adm, a, adm.dte, exit_text);
    PutText(adm, a, adm.ttl, ttl.view());
  };
  const bool init = FEqual(action, "INIT");
  const bool known =
      init || FEqual(action, "CHANGE") || FEqual(action, "ENTER") || FEqual(action, "LAST") || FEqual(action, "EXIT");
  if (!known) {
    status = -4;
    return;
  }
  if (init) {
    if (nrec > 0) {
      status = -2;
      return;
    }
    add(1);
    return;
  }
  if (nrec == 0) {
    status = -3;
    return;
  }
  const int a = last();
  if (FEqual(action, "EXIT")) {
    PutText(adm, a, adm.dte, when);
    return;
  }
  int inx = 0;
  DSIVA1(JGET, adm.tab, a, adm.inx, inx);
  if (FEqual(action, "ENTER") || FEqual(action, "LAST")) {
    DSIVA1(JGET, adm.tab, a, adm.dbv, dbv);
    GetText(adm, a, adm.apn, apn);
    GetText(adm, a, adm.apv, apv);
    GetText(adm, a, adm.ttl, ttl);
    if (FEqual(action, "LAST")) return;
  }
  add(inx + 1);
}

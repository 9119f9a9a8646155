#include "environment/assign.h"

#include <cmath>
#include <string>
#include <string_view>

#include "database/access/ds_access.h"
#include "environment/env_internal.h"
#include "environment/spreading.h"
#include "environment/tables.h"
#include "runtime/messages/messag.h"
#include "ui/appif.h"

namespace {

void NotBuiltYet(std::string_view routine) {
  MSGPUT(std::string(routine) + " not built yet");
  MSGUSE(2);
}

// The record of FWD whose direction key is that of the angle under
// "WavDir"; -1 with a message when there is none, -2 when the item cannot
// be read.
int ChosenDirection(const env::Field& dir) {
  float deg = 0;
  int st = 0;
  XSGREA("WavDir", deg, st);
  if (st != 0) return -2;
  int ipos = 0, a = -1;
  if (dir.found) DSFIKY(dir.tab, dir.fld, static_cast<int>(std::lround(100.0 * deg)) + 36000, ipos, a);
  if (a < 0) {
    MSGPUT("Wave direction $$$$$$$F$$$ does not exist");
    MSGREA(deg);
    MSGUSE(2);
    return -1;
  }
  return a;
}

}  // namespace

void EFAWDP(FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  const env::Field dir = env::Lookup("FWD.DIR"), prb = env::Lookup("FWD.PRB");
  if (act == "Ass+WDP+Dir+Fil") {
    float angles[1000];
    int n = 0, left = 0, stored = 0, st = 0;
    EFGDIR(1000, n, angles, left);
    XSPRVC("WavDir", angles, n, stored, st);
    status = st != 0 ? 1 : 0;
    return;
  }
  if (act != "Ass+WDP+Dir+Upd" && act != "Ass+WDP+Acc") {
    env::Illegal("EFAWDP", act);
    status = 1;
    return;
  }
  const int a = ChosenDirection(dir);
  if (a < 0) {
    status = 1;
    return;
  }
  float p = 0;
  int st = 0;
  if (act == "Ass+WDP+Dir+Upd") {
    DSRVA1(JGET, dir.tab, a, prb.fld, p);
    XSPREA("Prob", p, st);
  } else {
    XSGREA("Prob", p, st);
    if (st == 0) DSRVA1(JPUT, dir.tab, a, prb.fld, p);
  }
  status = st != 0 ? 1 : 0;
}

void EFAWST(FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  if (act != "Ass+WSt+Dir+Upd" && act != "Ass+WSt+Acc") {
    env::Illegal("EFAWST", act);
    status = 1;
    return;
  }
  const env::Field dir = env::Lookup("FWD.DIR"), sta = env::Lookup("FWD.STA");
  const int a = ChosenDirection(dir);
  if (a < 0) {
    status = 1;
    return;
  }
  int st = 0;
  if (act == "Ass+WSt+Dir+Upd") {
    const std::string name = env::GetText(dir.tab, a, sta.fld, 8);
    if (name == "UNDEFINE" || FTrim(name) == "$NONE")
      XSUNDF("StaNam", st);
    else
      XSPTXT("StaNam", name, st);
  } else {
    std::string name(8, ' ');
    XSGTXT("StaNam", FText(name), st);
    if (st == 0) env::PutText(dir.tab, a, sta.fld, name, 8);
  }
  status = st != 0 ? 1 : 0;
}

void EFCASS(FText action, int& status) {
  status = 0;
  int dst = 0;
  EFSDIR("EF", dst);
  const std::string_view act = FTrim(action);
  const std::string_view code = act.size() >= 7 ? act.substr(4, 3) : std::string_view();
  if (code == "WDP") {
    EFAWDP(action, status);
  } else if (code == "WSt") {
    EFAWST(action, status);
  } else if (code == "EqD" || code == "EqS" || code == "WSS" || code == "WSF" || code == "IWa" || code == "SNT" ||
             act.starts_with("Def+")) {
    NotBuiltYet("EFCASS " + std::string(code));
    status = 1;
  } else {
    env::Illegal("EFCASS", act);
    status = 1;
  }
  EFSDIR("RESET", dst);
}

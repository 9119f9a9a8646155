/*
 * Runs the dialog that creates and changes S-N curves. EFCSNC picks the step from the action code:
 * an update resets or loads the one static working copy and Fill shows it, while an accept reads
 * the dialog back, checks it and writes the record. The working copy lives on between these calls
 * and carries values the dialog does not show, so an accept relies on the update before it. Accept
 * applies the tail options first, then checks, then derives the intercepts, since each step uses
 * the results of the one before.
 */
#include "environment/sn_command.h"

#include <cmath>
#include <string>

#include "database/access/ds_access.h"
#include "environment/env_internal.h"
#include "numerics/machine.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace {

// The curve between the fill of the dialog and its accept.
struct WorkingCopy {
  std::string name = std::string(8, ' ');
  std::string text = FPadded("NONE", 72);
  std::string type = FPadded("User", 20);
  std::string opt1 = FPadded("Arbitrary tail", 20);
  std::string opt2 = FPadded("Aligned with second", 20);
  // In the order m0, S0, logN0, logA0, m1, S1, logN1, logA1, m2, logA2, as Accept names them. Zero
  // stands for a value not given.
  float par[10] = {3.0f, 0, 7.0f, 0, 5.0f, 0, 0, 0, 0, 0};
  // Thickness correction, not shown in the dialog: a changed curve keeps what Load read, a new one
  // stores zeros, which EFSNTK takes as no correction.
  float thi[3] = {0, 0, 0};
};

WorkingCopy& Copy() {
  static WorkingCopy c;
  return c;
}

// The dialog Idents of the parameters M0, S0, logN0, logA0, M1, logN1, M2
// and their places in SNC.PAR.
struct Item {
  const char* ident;
  int index;
};
// Places 5, 7 and 9 are left out because Accept derives S1, logA1 and logA2.
constexpr Item kItems[] = {{"M0", 0}, {"S0", 1}, {"logN0", 2}, {"logA0", 3}, {"M1", 4}, {"logN1", 6}, {"M2", 8}};

// The stochastic items are not offered: invalid where the dialog has them.
bool DisableStochastic() {
  for (const char* key : {"Stochastic", "Uncertainty"}) {
    if (!XSTEST("IDENT", key)) continue;
    int st = 0;
    XSVALD(key, 0, st);
    if (st != 0) return false;
  }
  return true;
}

// Puts V under KEY, or marks KEY undefined when V is not positive.
bool PutValue(const std::string& key, float v) {
  int st = 0;
  if (v <= SMACHC(1))
    XSUNDF(key, st);
  else
    XSPREA(key, v, st);
  return st == 0;
}

// Fills both sets of items, the plain one and the one prefixed with A for type LOGA, so the dialog
// can switch between them; Accept reads just one. A failure returns at once and leaves the dialog
// partly filled.
int Fill() {
  WorkingCopy& c = Copy();
  if (!DisableStochastic()) return 1;
  int st = 0;
  XSPTXT("Descr", c.text, st);
  if (st != 0) return 1;
  std::string type = c.type;
  // Works on a local copy, so the type in the working copy keeps its spelling.
  WFEDIT(FText(type), "Initial");
  XSPALT("Curvtype", type, st);
  if (st != 0) return 1;
  for (const char* key : {"Dir2segm", "ADir2segm"}) {
    XSPALT(key, c.opt1, st);
    if (st != 0) return 1;
  }
  for (const char* key : {"Dir3segm", "ADir3segm"}) {
    XSPALT(key, c.opt2, st);
    if (st != 0) return 1;
  }
  // With the defaults M0 3, logN0 7 and M1 5 are shown, while S0, logA0, logN1 and M2 are 0 and so
  // marked undefined.
  for (const Item& it : kItems)
    for (const std::string& key : {std::string(it.ident), "A" + std::string(it.ident)})
      if (XSTEST("IDENT", key) && !PutValue(key, c.par[it.index])) return 1;
  for (const char* key : {"logN1h", "AlogN1h"})
    if (!PutValue(key, c.par[6])) return 1;
  return 0;
}

// Loads the stored curve named in the dialog into the working copy: 0
// loaded, 1 failed, 2 no curve chosen yet.
int Load() {
  std::string name(8, ' ');
  int st = 0;
  XSGTXT("Name", FText(name), st);
  if (st == 1) {
    DisableStochastic();
    return 2;
  }
  if (st != 0) return 1;
  const env::SncFields f;
  const int a = env::FindByName(f.nam.tab, f.nam.fld, name);
  if (a == -1) return 1;
  WorkingCopy& c = Copy();
  c.name = env::GetText(f.nam.tab, a, f.nam.fld, 8);
  c.text = env::GetText(f.nam.tab, a, f.txt.fld, 72);
  c.type = env::GetText(f.nam.tab, a, f.typ.fld, 20);
  // Two lines of 20 characters in one string: the second segment's option, then the third's.
  std::string opt(40, ' ');
  int nused = 0, nchar = 0;
  DSCAR1(JGET, f.nam.tab, a, f.opt.fld, opt.data(), 20, 2, nused, nchar);
  c.opt1 = opt.substr(0, 20);
  c.opt2 = opt.substr(20, 20);
  env::GetReals(f.nam.tab, a, f.par.fld, c.par, 10);
  env::GetReals(f.nam.tab, a, f.thi.fld, c.thi, 3);
  return 0;
}

// Adds the line of a failed check on QUANTITY with VALUE.
void Inconsistent(const char* line, const char* quantity, float value) {
  MSGPUT(line);
  MSGTXT(quantity);
  MSGREA(value);
}

// Returns 0 when the curve is stored and 1 otherwise. Name, type and options must be readable; a
// description that is not becomes blank.
int Accept(bool create) {
  WorkingCopy& c = Copy();
  int st = 0;
  std::string name(8, ' '), type(20, ' '), text(72, ' ');
  XSGTXT("Name", FText(name), st);
  if (st != 0) return 1;
  XSGALT("Curvtype", FText(type), st);
  if (st != 0) return 1;
  WFEDIT(FText(type), "Upper");
  const std::string_view t = FTrim(type);
  if (t == "STOCHASTIC" || t == "UNCERTAINTY") {
    MSGPUT("Stochastic curves are currently not allowed");
    MSGUSE(2);
    XSNTRY(1);
    return 1;
  }
  const bool loga = t == "LOGA";
  const std::string a = loga ? "A" : "";
  XSGTXT("Descr", FText(text), st);
  if (st != 0) text.assign(72, ' ');
  std::string opt1(20, ' '), opt2(20, ' ');
  XSGALT(a + "Dir2segm", FText(opt1), st);
  if (st != 0) return 1;
  XSGALT(a + "Dir3segm", FText(opt2), st);
  if (st != 0) return 1;
  if (t == "LIBRARY") {
    MSGPUT("Library curves may not be created by the user");
    MSGUSE(2);
    XSNTRY(1);
    return 1;
  }
  // Points into the working copy, so the values read below stay there even when the checks refuse
  // the curve.
  float* par = c.par;
  for (const Item& it : kItems) {
    const std::string key = a + it.ident;
    // An item absent from the dialog keeps the value of the working copy; one that is present but
    // cannot be read becomes 0.
    if (!XSTEST("IDENT", key)) continue;
    float v = 0;
    XSGREA(key, v, st);
    par[it.index] = st == 0 ? v : 0.0f;
  }
  const std::string_view o1 = FTrim(opt1), o2 = FTrim(opt2);
  // With this option the end of the second segment has its own item, which replaces the logN1 read
  // above.
  if (o2 == "Horisontal tail") {
    float v = 0;
    XSGREA(a + "logN1h", v, st);
    par[6] = st == 0 ? v : 0.0f;
  }
  float &m0 = par[0], &s0 = par[1], &logn0 = par[2], &loga0 = par[3], &m1 = par[4], &s1 = par[5], &logn1 = par[6],
        &loga1 = par[7], &m2 = par[8], &loga2 = par[9];
  // The options fix the slopes: the default tail turns m0 = 3 into m1 = 5. Clearing logN1 and m2
  // leaves no third segment, whatever its option says. The option texts must match the dialog's
  // spelling exactly.
  if (o1 == "Default tail") {
    m1 = 2 * m0 - 1;
    logn1 = m2 = 0;
  } else if (o1 == "Aligned with first") {
    m1 = m0;
    logn1 = m2 = 0;
  } else if (o1 == "Horisontal tail") {
    m1 = logn1 = m2 = 0;
  } else if (o1 == "Arbitrary tail") {
    if (o2 == "Aligned with second")
      m2 = m1;
    else if (o2 == "Horisontal tail")
      m2 = 0;
  }
  bool bad = false;
  if (loga) {
    if (loga0 <= 0) {
      Inconsistent("Non-consistent value of $$$$$$$$ = $$$$$$G$$$", "logA0", loga0);
      bad = true;
    } else if (m0 > 0) {
      // S0 follows from the intercept: logA0 12, logN0 7 and m0 3 give 10^(5/3), about 46.4.
      s0 = std::pow(10.0f, (loga0 - logn0) / m0);
    }
  }
  // All checks run before the refusal, so one message lists every failure. A zero logN1, m1 or m2
  // means absent and passes. Equal slopes pass as well, because the aligned options produce them.
  if (s0 <= 0) Inconsistent("Non-consistent value of $$$$$$$$ = $$$$$$G$$$", "S0", s0), bad = true;
  if (logn0 <= 0) Inconsistent("Non-consistent value of $$$$$$$$ = $$$$$$G$$$", "logN0", logn0), bad = true;
  if (logn1 > 0 && logn1 <= logn0)
    Inconsistent("Non-consistent value of $$$$$$$$ = $$$$$$G$$$ <= logN0", "logN1", logn1), bad = true;
  if (m1 > 0 && m1 < m0) Inconsistent("Non-consistent value of $$$$$$$$ = $$$$$$G$$$ <= m0", "M1", m1), bad = true;
  if (m2 > 0 && m2 < m1) Inconsistent("Non-consistent value of $$$$$$$$ = $$$$$$G$$$ <= m1", "M2", m2), bad = true;
  if (bad) {
    MSGPUT(create ? "SN-curve $$$$$$$$$$$$ is NOT created" : "SN-curve $$$$$$$$$$$$ is NOT modified");
    MSGTXT(FTrim(name));
    MSGUSE(2);
    return 1;
  }
  const float log_s0 = std::log10(s0);
  // Neighbouring segments meet at their common stress. S0 100, logN0 7 and m0 3 give logA0 13; m1
  // 5 gives logA1 13 + 2 * 2 = 17, which is again logN 7 at S0. With logN1 12, S1 is 10^(2 - 5/5)
  // = 10, and m2 7 gives logA2 17 + 2 * 1 = 19.
  loga0 = logn0 + m0 * log_s0;
  loga1 = m1 > 0 ? loga0 + (m1 - m0) * log_s0 : 0.0f;
  s1 = m1 > 0 && logn1 > 0 ? std::pow(10.0f, log_s0 - (logn1 - logn0) / m1) : 0.0f;
  loga2 = m2 > 0 && s1 > 0 ? loga1 + (m2 - m1) * std::log10(s1) : 0.0f;
  c.name = name;
  c.text = text;
  c.type = type;
  c.opt1 = opt1;
  c.opt2 = opt2;

  const env::SncFields f;
  int rec = env::FindByName(f.nam.tab, f.nam.fld, name);
  // Creating needs a free name and changing an existing one; otherwise it is refused here without
  // a message, before the database is touched.
  if ((rec != -1) == create) return 1;
  if (create) {
    DSRECN(f.nam.tab, rec, st);
    if (st != 0) {
      MSGPUT("Cannot establish SN-curve $$$$$$$$$$$$$$$ status $$$$$$$$");
      MSGTXT(FTrim(name));
      MSGINT(st);
      MSGUSE(2);
      return 1;
    }
  }
  const int tab = f.nam.tab;
  env::PutText(tab, rec, f.nam.fld, name, 8);
  env::PutText(tab, rec, f.txt.fld, text, 72);
  env::PutText(tab, rec, f.typ.fld, type, 20);
  std::string options = opt1 + opt2;
  int two = 2, nchar = 20;
  DSCAR1(JPUT, tab, rec, f.opt.fld, options.data(), 20, 2, two, nchar);
  env::PutReals(tab, rec, f.par.fld, par, 10);
  env::PutReals(tab, rec, f.thi.fld, c.thi, 3);
  // SLK is optional in the table; where it exists, each accept resets it to zero.
  if (f.slk.found) {
    float zero = 0;
    DSRVA1(JPUT, tab, rec, f.slk.fld, zero);
  }
  MSGPUT(create ? "SN-curve $$$$$$$$$$$$ created" : "SN-curve $$$$$$$$$$$$ modified");
  MSGTXT(FTrim(name));
  MSGUSE(0);
  // Called after the whole record is written, and only for a change, so the hook finds the new
  // values.
  if (!create) env::CallHook("SNMCSN", name);
  return 0;
}

}  // namespace

void env::ResetSnCommandForTests() { Copy() = WorkingCopy{}; }

void EFCSNC(FText action, int& status) {
  const std::string_view act = action.trimmed();
  if (act == "Cre+SNC+Upd") {
    // Starts from the defaults, so nothing of an earlier curve gets into a new one.
    Copy() = WorkingCopy{};
    status = Fill();
  } else if (act == "Cha+SNC+Upd" || act == "Cha+SNC+Nam+Upd") {
    // The dialog opens before its curve is chosen.
    const int loaded = Load();
    // No curve chosen yet is fine when the dialog opens, but refused for the action that follows a
    // choice of name.
    status = loaded == 0 ? Fill() : loaded == 2 && act == "Cha+SNC+Upd" ? 0 : 1;
  } else if (act == "Cre+SNC+Acc" || act == "Cha+SNC+Acc") {
    status = Accept(act[0] == 'C' && act[1] == 'r');
  } else {
    MSGPUT("Callback to S/R EFCSNC is illegal. Action code:");
    MSGPUT(action.view());
    MSGUSE(5);
    status = 1;
  }
}

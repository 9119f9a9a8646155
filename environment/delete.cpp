/*
 * Runs five delete dialogs through one shared routine. Each public callback passes its own
 * constant Kind to Run, which compares the action text and then blanks the name field, fills the
 * list or deletes the chosen records. Fill and Accept share a flag in the kept state, so a list
 * that a deletion has just emptied is refilled without a complaint.
 */
#include "environment/delete.h"

#include <string>
#include <string_view>
#include <vector>

#include "database/ds.h"
#include "environment/env_internal.h"
#include "runtime/messages/messag.h"
#include "ui/appif.h"

namespace {

struct Kind {
  const char* routine;
  const char* code;    // "EqD", ...
  const char* field;   // key field of the table
  const char* prefix;  // type prefix of the listed records
  const char* hook;    // called with the name before a record goes
  const char* none1;   // the message of an empty list (none: the list is put)
  const char* none2;
  // Must be set wherever none1 is set, because Fill goes through it without a test.
  bool env::Kept::*deleted;  // the last accept deleted: the next empty fill is quiet
};

const Kind kDamping = {"EFDLQD", "EqD", "FUN.NAM", "EQU-DMP", nullptr, nullptr, nullptr, nullptr};
const Kind kSpectrum = {"EFDLQS", "EqS", "FUN.NAM", "EQU-SPC", nullptr, nullptr, nullptr, nullptr};
const Kind kSpreading = {"EFDLSP",
                         "Spr",
                         "FUN.NAM",
                         "WAV-SPR",
                         nullptr,
                         "No wave spreading function",
                         "exist, thus none can be deleted.",
                         &env::Kept::spreading_deleted};
const Kind kStatistics = {"EFDLWS",
                          "WaS",
                          "WST.NAM",
                          "",
                          "WSSDEN",
                          "No wave statistics exist,",
                          "thus none can be deleted.",
                          &env::Kept::statistics_deleted};
const Kind kCurves = {"EFDLSN", "SNC", "SNC.NAM", "", "SNMDSN", nullptr, nullptr, nullptr};

int Fill(const Kind& k) {
  const std::vector<std::string> names = env::NameList(k.field, k.prefix, 1000);
  if (!names.empty() || !k.none1) return env::PutNameList("Name", names);
  int st = 0;
  XSUNDF("Name", st);
  // Quiet once only: after an accept the first empty fill clears the flag and returns 0, and a
  // second one puts the message and returns 1.
  if (env::KeptState().*k.deleted) {
    env::KeptState().*k.deleted = false;
    return 0;
  }
  MSGPUT(k.none1);
  MSGATX(1, k.none2);
  MSGUSE(1);
  return 1;
}

int Accept(const Kind& k) {
  // Room for 1000 names of 8 characters, the same limit that Fill gives the list.
  std::vector<char> buf(1000 * 8, ' ');
  int n = 0, st = 0;
  XSGTVC("Name", buf.data(), 8, 1000, n, st);
  // Status 1 counts as no names chosen, so the accept succeeds without deleting a record; other
  // nonzero codes fail.
  if (st == 1) n = 0, st = 0;
  if (st != 0) return 1;
  const env::Field f = env::Lookup(k.field);
  for (int i = 0; i < n; ++i) {
    std::string name(buf.data() + 8 * i, 8);
    name = FPadded(FTrimBoth(name), 8);
    const int a = env::FindByName(f.tab, f.fld, name);
    // A name without a record, such as one repeated in the selection, is passed over and does not
    // fail the accept.
    if (a == -1) continue;
    // The hook runs while the record still exists, so it must stay ahead of DEDELR.
    if (k.hook) env::CallHook(k.hook, name);
    DEDELR(f.tab, a);
    if (&k == &kCurves) {
      MSGPUT("SN-curve $$$$$$$$$$$$$ deleted");
      MSGTXT(FTrim(name));
      MSGUSE(0);
    }
  }
  if (k.deleted) env::KeptState().*k.deleted = true;
  return 0;
}

void Run(const Kind& k, FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  const std::string head = std::string("Del+") + k.code;
  // Kinds are told apart by address, so K has to refer to one of the constants above; a copy would
  // miss these exceptions.
  if (act == head + "+Upd" && &k != &kDamping && &k != &kSpectrum) {
    int st = 0;
    XSUNDF("Name", st);
    status = st != 0 ? 1 : 0;
  } else if (act == head + "+Nam+Fil" && &k != &kCurves) {
    status = Fill(k);
  } else if (act == head + "+Acc") {
    status = Accept(k);
  } else {
    env::Illegal(k.routine, act);
    status = 1;
  }
}

}  // namespace

void EFDLQD(FText action, int& status) { Run(kDamping, action, status); }
void EFDLQS(FText action, int& status) { Run(kSpectrum, action, status); }
void EFDLSP(FText action, int& status) { Run(kSpreading, action, status); }
void EFDLWS(FText action, int& status) { Run(kStatistics, action, status); }
void EFDLSN(FText action, int& status) { Run(kCurves, action, status); }

/*
 * Serves the delete dialogs by action code: an update action puts the name of a run into the data
 * buffer as a proposal, and an accept action reads the name back, finds the run and has FRMRUN
 * delete it. Both work in the run data set, and the caller's data set is restored when the
 * function returns.
 */
#include <string>

#include "database/ds.h"
#include "frame/commands.h"
#include "frame/frame_internal.h"
#include "frame/helpers.h"
#include "frame/runs.h"
#include "frame/state.h"
#include "runtime/messages/messag.h"
#include "ui/appif.h"

namespace {

void BufferError(int st, int& status) {
  MSGPUT("FCDELU Error from Glimro  STATUS: $$$$$$$$");
  MSGINT(st);
  MSGUSE(2);
  status = 1;
}

std::string CheckType(const std::string& name) {
  int run = -1;
  return frm::RunCheckType(name, run);
}

}  // namespace

void FCDELU(FText action, int& status) {
  status = 0;
  FCHSUP(status);
  if (status == 1) return;
  const std::string a(action.trimmed());
  // The switch must come before the lookup, which answers for the current data set.
  frm::DataSetSwitch sw(frm::kRunDataSet);
  const frm::Field nam = frm::Lookup("RUN.NAM");
  int st = 0;
  if (a == "Del+Chk+Upd" || a == "Del+Fcf+Upd") {
    const bool fatigue = a == "Del+Fcf+Upd";
    int found = -1;
    // DSADAD moves R on from -1 and gives -1 again after the last run. The first run is proposed
    // for a code check, the first of type "FATIGUE" for the fatigue action. Without a RUN.NAM
    // field the loop is skipped and the refusal below follows.
    for (int r = -1; nam.found;) {
      DSADAD(nam.tab, JALLNX, r);
      if (r == -1) break;
      if (!fatigue || CheckType(frm::GetText(nam.tab, r, nam.fld, 8)) == "FATIGUE") {
        found = r;
        break;
      }
    }
    if (found == -1) {
      MSGPUT(fatigue ? "No Fatigue Check Results exist." : "No Code Check Results exist.");
      MSGUSE(1);
      status = 1;
      return;
    }
    XSPTXT("RunNam", frm::GetText(nam.tab, found, nam.fld, 8), st);
    if (st < 0) BufferError(st, status);
    return;
  }
  if (a == "Del+Run+Acc" || a == "Del+Chk+Acc" || a == "Del+Ucf+Acc" || a == "Del+Fcf+Acc") {
    std::string name(8, ' ');
    FGTXTR("RunNam", FText(name), st);
    if (st < 0) {
      BufferError(st, status);
      return;
    }
    // A missing run table is treated like an unknown name, so the user gets the same message.
    const int run = nam.found ? frm::FindByKey(nam.tab, nam.fld, name) : -1;
    if (run == -1) {
      MSGPUT(" ");
      MSGUSE(0);
      MSGPUT("The Run Name you have given does not exist. Please try again");
      MSGPUT("If in doubt use command : PRINT RUN to see all existing runs");
      MSGPUT(" ");
      MSGUSE(1);
      status = 1;
      return;
    }
    // A run that cannot be deleted is not reported deleted.
    int ierr = 0;
    FRMRUN(name, ierr);
    if (ierr != 0) status = 1;
    return;
  }
  MSGPUT("Callback to S/R FCDELU is illegal. Action code:");
  MSGPUT(a);
  MSGUSE(5);
  status = 1;
}

/*
 * Puts the program's routines into the name registry and keeps a small store of numbered real
 * arrays. StartVergol calls PRGREG before it asks for the program's name, which comes from a
 * version routine, and before it parses the command line. The store is independent of that:
 * ArrayStoreArray opens a row of it, while ARRCOM and AR3COM copy from it and report a bad number
 * through ierr and the message module.
 */
#include "app/main_unit.h"

#include <cmath>

#include "app/versions.h"
#include "database/access/ds_access.h"
#include "database/sets/travem.h"
#include "database/settings/zenfor.h"
#include "environment/commands.h"
#include "environment/tables.h"
#include "fatigue/core/install.h"
#include "fatigue/core/parameters.h"
#include "fatigue/core/session.h"
#include "fatigue/core/transfer.h"
#include "fatigue/hotspots/install.h"
#include "fatigue/output/install.h"
#include "fatigue/reports/install.h"
#include "fatigue/run/command.h"
#include "fatigue/run/install.h"
#include "fatigue/run_store/install.h"
#include "frame/commands.h"
#include "frame/display.h"
#include "frame/install.h"
#include "graphics/display/display.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/screen/screen.h"
#include "numerics/machine.h"
#include "numerics/matrix.h"
#include "print/page_print.h"
#include "print/table_print.h"
#include "response/app/commands.h"
#include "response/app/display.h"
#include "response/app/install.h"
#include "response/store/tables.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/registry/version.h"
#include "settings_dialogs/setdlg.h"
#include "ui/env.h"

namespace {

// Program-wide store of numbered arrays: word 1 of an array is its length as
// a real, words 2 to 100 its values; and numbered triples.
struct ArrayStore {
  float arrays[20][100] = {};
  float triples[10][3] = {};
};

// Built zeroed on the first call and kept until the process ends, so pointers into it stay valid.
ArrayStore& Store() {
  static ArrayStore s;
  return s;
}

void ReportArrayError(const char* head, const char* line, int value) {
  MSGPUT(head);
  MSGPUT(line);
  MSGINT(value);
  MSGUSE(-1);
}

}  // namespace

// Returns the live row, not a copy: what is written through it, the length in word 1 included, is
// what ARRCOM later hands out.
float* vergol::ArrayStoreArray(int ipoint) { return Store().arrays[ipoint - 1]; }

void PRGREG() {
  int lun = 6, nstars = 5, mstaru = 2;
  MESSAG(lun, nstars, mstaru);
  MSGDSU(2);

// The number is pasted into both symbol and text: n = 3 registers VERSION_3 under "VERSION_3".
#define VERGOL_REGISTER_VERSION(n) AIRGCB(1, rt::AsRoutine(&VERSION_##n), "VERSION_" #n);
  VERGOL_REGISTER_VERSION(0)
  VERGOL_REGISTER_VERSION(1)
  VERGOL_REGISTER_VERSION(2)
  VERGOL_REGISTER_VERSION(3)
  VERGOL_REGISTER_VERSION(4)
  VERGOL_REGISTER_VERSION(5)
  VERGOL_REGISTER_VERSION(6)
  VERGOL_REGISTER_VERSION(7)
  VERGOL_REGISTER_VERSION(8)
  VERGOL_REGISTER_VERSION(9)
  VERGOL_REGISTER_VERSION(10)
  VERGOL_REGISTER_VERSION(11)
  VERGOL_REGISTER_VERSION(12)
  VERGOL_REGISTER_VERSION(13)
  VERGOL_REGISTER_VERSION(14)
  VERGOL_REGISTER_VERSION(15)
  VERGOL_REGISTER_VERSION(16)
  VERGOL_REGISTER_VERSION(17)
  VERGOL_REGISTER_VERSION(18)
#undef VERGOL_REGISTER_VERSION

  // Each library registers its own callbacks.
  sf::InstallCore();
  sf::InstallRun();
  frm::InstallFrame();
  resp::InstallResponse();
  sf::InstallHotspots();
  // A fatal error saves the model database before the program stops.
  rt::SetWindupRoutine(WINDUP);

  DAREGC();
  EFCREG();
  sf::InstallRunStore();
  sf::InstallReports();
  sf::InstallOutput();
  dv::BindDrivers();
  scr::BindScreenDrivers();
}

// With ierr = -1 neither n nor values is written; with -2, n holds the oversized count and values
// is untouched. The caller's buffer needs room for up to 99 floats.
void ARRCOM(int ipoint, float* values, int& n, int& ierr) {
  ierr = 0;
  if (ipoint > 20) {
    ierr = -1;
    ReportArrayError("ERROR IN SUBROUTINE ARRCOM, ", "      POINTER TO ARRACM TOO HIGH, IPOINT=$$$$", ipoint);
    return;
  }
  if (ipoint < 1) {
    ierr = -1;
    ReportArrayError("ERROR IN SUBROUTINE ARRCOM, ", "      POINTER TO ARRACM TOO LOW, IPOINT=$$$$", ipoint);
    return;
  }
  const float* a = Store().arrays[ipoint - 1];
  // The length is stored as a real and rounded: 3.0 gives n = 3 and copies words 2 to 4; a row
  // never filled gives n = 0 without an error.
  n = static_cast<int>(std::lround(a[0]));
  // With n = 99 the last word read is a[99], the end of the row.
  if (n > 99) {
    ierr = -2;
    ReportArrayError("ERROR IN SUBROUTINE ARRCOM, ", "      ARRAY TOO LONG, NR=$$$$", n);
    return;
  }
  for (int i = 0; i < n; ++i) values[i] = a[i + 1];
}

// A refused number leaves xyz as it was: 11 is reported as too high, 0 as too low.
void AR3COM(int ipoint, float* xyz, int& ierr) {
  ierr = 0;
  if (ipoint > 10 || ipoint < 1) {
    ierr = -1;
    ReportArrayError(
        "ERROR IN SUBROUTINE AR3COM, ",
        ipoint > 10 ? "      POINTER TO ARR3CM TOO HIGH, IPOINT=$$$$" : "      POINTER TO ARR3CM TOO LOW, IPOINT=$$$$",
        ipoint);
    return;
  }
  for (int i = 0; i < 3; ++i) xyz[i] = Store().triples[ipoint - 1][i];
}
